/*
 * Carries out a package's work: bringing up a manifest, updating it from the remote host, loading
 * assets, raw files, scenes and code bundles, and cleaning the cache. An asynchronous Package call
 * makes an operation or handle, wraps it in a Job and gives it to the shared PackageState; a Step
 * that returns true has finished its operation, while false asks to be called again. Jobs keep
 * their place in a phase number and often run through several phases in one Step when nothing has
 * to be waited for. Manifest, cache table, loaded bundles and generation counter live in
 * PackageState, which the jobs and handles share. Initialisation must succeed before version,
 * manifest or code bundle calls are accepted. Synchronous loads run the same LoadSteps directly,
 * but fail where an asynchronous load would download.
 */
#include "packages/assetpkg/Package.h"

// Sections: [jobs: text fetch] [jobs: initialisation] [jobs: version and manifest] [jobs: loads]
//           [jobs: code bundle, cache clearing] [Package]

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/web/WebRequest.h"
#include "packages/assetpkg/BuildConfig.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/assetpkg/PackageSystem.h"
#include "packages/assetpkg/detail/PackageState.h"

namespace assetpkg {

namespace cf = content_format;
namespace fs = std::filesystem;
using detail::Job;
using detail::PackageState;

namespace {

// Each fetching load makes its own downloader with this setting, so it is no limit for the whole
// package: two such loads may ask for eight transfers together.
constexpr int kOnDemandParallel = 4; // transfers of a load that fetches its own bundles
// Counts the attempts after the first one, so a file is tried at most four times before the load
// fails.
constexpr int kOnDemandTryAgain = 3; // its retries per file
constexpr double kOnDemandStallSeconds = 60;
constexpr float kDownloadShareOfLoad = 0.9f; // a fetching load's progress while it downloads

// Gives nullopt when the file cannot be opened, which callers take as "not there". An empty file
// is no failure: it gives an empty string, and the parser or check that follows has to refuse it.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

// Writes the bytes to a file beside the target, named with the staging suffix, and then renames it
// over the target. A reader therefore finds the old content or the whole new content, not a
// half-written file. The temporary file has to lie in the target's folder because a rename does
// not work across file systems.
bool WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    const fs::path temp = target.string() + cf::kStagingSuffix;
    {
        // The inner scope closes the stream before the rename. Closing flushes the buffered bytes,
        // and Windows does not let a file be renamed while it is open this way.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

double Now() { return engine::Time::realtimeSinceStartup(); }

// ---- [SECTION] jobs: text fetch ---------------------------------------------------------------------------

// GET of one small file, trying each URL in turn, each request limited as a whole to the time-out.
class TextFetch {
public:
    using Check = std::function<std::optional<std::string>(const std::string& body)>; // error text, or none

    // The URLs are tried in the given order. The time-out holds for each URL and not for the whole
    // fetch: two URLs with 60 seconds each can take about 120 seconds before the fetch fails.
    TextFetch(std::vector<std::string> urls, int timeoutSeconds, Check check = {})
        : m_urls(std::move(urls)), m_timeout(timeoutSeconds), m_check(std::move(check)) {}

    // True once finished: then ok(), body() or error().
    bool Step() {
        // The loop lets a failed URL be followed by the next request within the same Step, so no
        // frame is lost between them. It ends by sending a request, by finding one still running,
        // or with a result. Do not call Step again after a success: m_request is empty then and
        // m_index still names the same URL, so the request would be sent anew.
        while (true) {
            if (!m_request) {
                // Past the last URL the fetch is over, and m_error holds the reason of the last
                // one tried. It can be empty here only when the list had no URL at all.
                if (m_index >= m_urls.size()) {
                    if (m_error.empty()) m_error = "no remote host is set";
                    return true;
                }
                m_request = engine::WebRequest::Get(m_urls[m_index]);
                m_request->SendWebRequest();
                // A time-out of zero or less means no limit: the deadline becomes infinity, which
                // the clock does not reach.
                m_deadline = m_timeout > 0 ? Now() + m_timeout : std::numeric_limits<double>::infinity();
                return false;
            }
            const std::string& url = m_urls[m_index];
            // Completion is looked at before the deadline, so an answer that arrived during a long
            // frame still counts even if the time-out has passed meanwhile.
            if (m_request->isDone()) {
                if (m_request->result() == engine::WebRequestResult::Success) {
                    // A transfer that succeeded can still carry the wrong content, such as an HTML
                    // page sent with status 200. The check turns that into a failure of this URL,
                    // so the next one gets its turn.
                    std::optional<std::string> bad = m_check ? m_check(m_request->text()) : std::nullopt;
                    if (!bad) {
                        m_body = m_request->text();
                        m_ok = true;
                        m_request.reset();
                        return true;
                    }
                    m_error = url + ": " + *bad;
                } else {
                    m_error = url + ": " + m_request->error();
                    // The response code is 0 when no HTTP answer came, for example when the
                    // connection failed, so the code is added only when the server did answer.
                    if (m_request->responseCode() != 0)
                        m_error += " (HTTP " + std::to_string(m_request->responseCode()) + ")";
                }
                NextUrl();
                continue;
            }
            if (Now() >= m_deadline) {
                m_error = url + ": " + engine::WebRequest::kTimeoutError + " after " + std::to_string(m_timeout) + " s";
                NextUrl();
                continue;
            }
            return false;
        }
    }
    bool ok() const { return m_ok; }
    const std::string& body() const { return m_body; }
    const std::string& error() const { return m_error; }

private:
    // Needs a live request. Dispose comes first so that a transfer that ran out of time is given
    // up before the next URL is asked; the empty m_request then makes the loop in Step send the
    // next one.
    void NextUrl() {
        m_request->Dispose();
        m_request.reset();
        ++m_index;
    }

    std::vector<std::string> m_urls;
    int m_timeout;
    Check m_check;
    std::unique_ptr<engine::WebRequest> m_request;
    std::size_t m_index = 0;
    double m_deadline = 0;
    bool m_ok = false;
    std::string m_body, m_error;
};

// ---- [SECTION] jobs: initialisation ------------------------------------------------------------------------

class InitJob final : public Job {
public:
    InitJob(PackageState& state, std::shared_ptr<InitializeOperation> op, std::string simulateManifest)
        : m_state(state), m_op(std::move(op)), m_simulateManifest(std::move(simulateManifest)) {}

    // Phase 0 runs once and picks the manifest, phase 1 verifies the cache over as many frames as
    // it takes, and the end publishes the result. Offline and editor simulation leave m_toCheck
    // empty, so they succeed in the first Step.
    bool Step() override {
        if (m_phase == 0) {
            std::string error;
            if (!TakeManifest(error)) {
                Abort(error);
                return true;
            }
            if (m_state.mode == PlayMode::Host || m_state.mode == PlayMode::Web) {
                // Has to run before the CheckCached calls, because it fills the cache table from
                // the disk. Only the files the manifest names are checked then, and without a
                // manifest there is nothing to check.
                PrepareSandbox();
                if (m_state.manifest) m_toCheck = m_state.manifest->Bundles;
            }
            m_phase = 1;
        }
        if (m_phase == 1) {
            // Cache verification may hash many files: spread it over frames.
            while (m_next < m_toCheck.size()) {
                // At least one file is checked in each Step, even when the time slice is already
                // used up, so verification cannot stand still. With four files the progress reads
                // 0.25 after the first. After the last file the job goes on to succeed instead of
                // waiting another frame.
                m_state.CheckCached(m_toCheck[m_next++]);
                m_op->SetProgress(static_cast<float>(m_next) / static_cast<float>(m_toCheck.size()));
                if (PackageSystem::IsTimeSliceUsedUp() && m_next < m_toCheck.size()) {
                    // Tells this pause, where work is ready and only the time ran out, from a Step
                    // that returns false because it waits for something.
                    wantsMore = true;
                    return false;
                }
            }
        }
        // The package's status and the version are set before Succeed, because completing the
        // operation can wake code that reads both at once.
        m_state.initStatus = OperationStatus::Succeeded;
        m_op->SetPackageVersion(m_state.manifest ? m_state.manifest->PackageVersion : std::string());
        m_op->Succeed();
        return true;
    }
    void Abort(const std::string& why) override {
        m_state.initStatus = OperationStatus::Failed;
        m_op->FailWith(why);
    }
    OperationBase* Operation() override { return m_op.get(); }

private:
    // Chooses and activates the start manifest by play mode. False comes with a text in error and
    // fails the initialisation. True does not promise a manifest: in Host and Web mode a package
    // with neither a saved nor a built-in version starts without one and gets it from a later
    // manifest update.
    bool TakeManifest(std::string& error) {
        PackageState& s = m_state;
        switch (s.mode) {
        case PlayMode::EditorSimulation: {
            const fs::path path = m_simulateManifest;
            if (path.empty()) {
                error = "Editor simulation needs the manifest file of a content build";
                return false;
            }
            const auto bytes = ReadWholeFile(path);
            if (!bytes) {
                error = "The simulated manifest " + path.string() + " cannot be read";
                return false;
            }
            // The signature lies beside the manifest under the same name plus the signature
            // suffix. A missing signature file is passed on as nullopt, leaving the decision to
            // CheckSignature. The check takes the raw bytes and comes before Parse, so nothing in
            // a refused file is interpreted.
            if (auto bad = s.CheckSignature(*bytes, ReadWholeFile(path.string() + cf::kSignatureSuffix),
                                            path.filename().string())) {
                error = *bad;
                return false;
            }
            try {
                PackageManifest m = PackageManifest::Parse(*bytes);
                // The path comes from the caller and may point at the build of another package,
                // whose manifest would parse just as well. The name is compared before activation,
                // so the state is not touched by a wrong one.
                if (m.PackageName != s.name) {
                    error = "The simulated manifest is of package " + m.PackageName;
                    return false;
                }
                s.Activate(std::move(m));
            } catch (const std::exception& e) {
                error = e.what();
                return false;
            }
            s.simulateFolder = path.parent_path();
            return true;
        }
        case PlayMode::Offline: {
            // Offline mode has no other source than the built-in folder, so a missing version file
            // is an error here, while Host and Web mode go on without it.
            const auto version = ReadVersionIn(s.buildinFolder);
            if (!version) {
                error =
                    "The offline package " + s.name + " has no built-in version file in " + s.buildinFolder.string();
                return false;
            }
            auto m = s.ReadManifestFrom(s.buildinFolder, *version, error);
            if (!m) return false;
            s.Activate(std::move(*m));
            return true;
        }
        case PlayMode::Host:
        case PlayMode::Web: {
            // The saved version is tried first, as it may be newer than the one shipped with the
            // application. Its failure text goes into the local variable why and only into a
            // warning, so error stays empty while the built-in manifest can still be used.
            if (const auto saved = ReadVersionIn(s.ManifestFolder())) {
                std::string why;
                if (auto m = s.ReadManifestFrom(s.ManifestFolder(), *saved, why)) {
                    s.Activate(std::move(*m));
                    return true;
                }
                // A damaged saved state must not block the start: forget it and fall back.
                PackageSystem::Warning("The saved manifest of " + s.name + " is not usable (" + why +
                                       "); falling back to the built-in one");
                // Only the version file is removed. Without it the next start goes straight to the
                // built-in manifest, until a manifest update saves a version again.
                std::error_code ec;
                fs::remove(s.ManifestFolder() / VersionFileName(s.name), ec);
            }
            // No built-in version file is fine, but one whose manifest cannot be read fails the
            // initialisation, since there is nothing further to fall back on.
            if (const auto builtIn = ReadVersionIn(s.buildinFolder)) {
                auto m = s.ReadManifestFrom(s.buildinFolder, *builtIn, error);
                if (!m) return false;
                s.Activate(std::move(*m));
            }
            return true;
        }
        }
        error = "Unknown play mode";
        return false;
    }

    // Returns nullopt alike for an empty folder path, an unreadable file and a text that is not a
    // plain version. Only the last is logged, because a missing version file is normal on a first
    // start.
    std::optional<std::string> ReadVersionIn(const fs::path& folder) const {
        if (folder.empty()) return std::nullopt;
        const fs::path path = folder / VersionFileName(m_state.name);
        const auto text = ReadWholeFile(path);
        if (!text) return std::nullopt;
        auto version = ParseVersionFile(*text);
        if (!version) PackageSystem::Warning("The version file " + path.string() + " does not hold a plain version");
        return version;
    }

    void PrepareSandbox() {
        PackageState& s = m_state;
        std::error_code ec;
        // Leftovers of a process that stopped mid-download are never content.
        fs::remove_all(s.StagingFolder(), ec);
        // The staging folder was removed just before with all it held, so it has to be made again
        // here. create_directories also makes the missing parents, and does no harm when a folder
        // exists.
        fs::create_directories(s.StagingFolder(), ec);
        fs::create_directories(s.CacheFolder(), ec);
        s.cache.clear();
        for (const auto& entry : fs::directory_iterator(s.CacheFolder(), ec)) {
            const std::string fileName = entry.path().filename().string();
            std::error_code e2;
            // The cache folder is flat and holds plain file names only. Anything else, such as a
            // subfolder, is deleted, so every key of the table is a name that can be joined to the
            // folder path.
            if (!entry.is_regular_file(e2) || !IsPlainFileName(fileName)) {
                fs::remove_all(entry.path(), e2);
                continue;
            }
            // Records only that the file is there and how large it is. The content is not judged
            // here; the CheckCached calls of phase 1 do that for the files of the manifest.
            s.cache[fileName] = detail::CacheEntry{entry.file_size(e2), false};
        }
    }

    PackageState& m_state;
    std::shared_ptr<InitializeOperation> m_op;
    std::string m_simulateManifest;
    int m_phase = 0;
    // A copy of the records, because the verification can last many frames and should not depend
    // on the manifest object staying in place.
    std::vector<BundleRecord> m_toCheck;
    std::size_t m_next = 0;
};

// ---- [SECTION] jobs: version and manifest ----------------------------------------------------------------

class VersionJob final : public Job {
public:
    VersionJob(PackageState& state, std::shared_ptr<UpdatePackageVersionOperation> op, bool appendTicks, int timeout)
        : m_state(state), m_op(std::move(op)), m_appendTicks(appendTicks), m_timeout(timeout) {}

    // An empty m_fetch marks the first Step, which either answers at once or builds the request;
    // later Steps only advance the fetch.
    bool Step() override {
        if (!m_fetch) {
            // The modes without a remote host answer with the version that is already active, or
            // an empty one without a manifest. An update flow of version first and manifest second
            // can thus run unchanged in them.
            if (m_state.mode != PlayMode::Host && m_state.mode != PlayMode::Web) {
                m_op->SetPackageVersion(m_state.manifest ? m_state.manifest->PackageVersion : std::string());
                m_op->Succeed();
                return true;
            }
            std::vector<std::string> urls = m_state.RemoteUrls(VersionFileName(m_state.name));
            if (m_appendTicks) {
                // The changing number makes each request a new URL, so an HTTP cache on the way
                // does not answer with an older version file. With a count of 17, "v.txt" becomes
                // "v.txt?t=17" and "v.txt?a=1" becomes "v.txt?a=1&t=17".
                const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
                for (auto& url : urls)
                    url += (url.find('?') == std::string::npos ? "?t=" : "&t=") + std::to_string(ticks);
            }
            // With the check inside the fetch, a host that answers with something other than a
            // version counts as failed and the next URL is tried.
            m_fetch.emplace(std::move(urls), m_timeout, [](const std::string& body) -> std::optional<std::string> {
                if (ParseVersionFile(body)) return std::nullopt;
                return std::string("the version file does not hold a plain version");
            });
        }
        if (!m_fetch->Step()) return false;
        if (!m_fetch->ok()) {
            Abort("Failed to update the package version of " + m_state.name + ": " + m_fetch->error());
            return true;
        }
        // Can be dereferenced without a test, because the fetch reports ok only after the same
        // parser accepted this body.
        m_op->SetPackageVersion(*ParseVersionFile(m_fetch->body()));
        m_op->Succeed();
        return true;
    }
    void Abort(const std::string& why) override { m_op->FailWith(why); }
    OperationBase* Operation() override { return m_op.get(); }

private:
    PackageState& m_state;
    std::shared_ptr<UpdatePackageVersionOperation> m_op;
    bool m_appendTicks;
    int m_timeout;
    std::optional<TextFetch> m_fetch;
};

// Brings one named version into use, from memory, from the manifest folder or from the remote
// host, in that order. Phase 1 fetches the manifest and phase 2 its signature; the rest runs in
// one go once the needed texts are there.
class ManifestJob final : public Job {
public:
    ManifestJob(PackageState& state, std::shared_ptr<UpdatePackageManifestOperation> op, std::string version,
                bool autoSave, int timeout)
        : m_state(state), m_op(std::move(op)), m_version(std::move(version)), m_autoSave(autoSave), m_timeout(timeout) {
    }

    bool Step() override {
        PackageState& s = m_state;
        if (m_phase == 0) {
            // The version becomes part of file names and URLs, so it must be a plain name before
            // any path is built from it.
            if (!IsPlainFileName(m_version)) return Fail("the version '" + m_version + "' is not a plain name");
            // Stands before the mode test, so asking for the active version succeeds in every
            // mode. An offline package at "1.2" accepts "1.2" and refuses "1.3".
            if (s.manifest && s.manifest->PackageVersion == m_version) return Done();
            if (s.mode != PlayMode::Host && s.mode != PlayMode::Web)
                return Fail("only the Host and Web modes update their manifest");
            std::string why;
            // A manifest of this version stored earlier saves the download. If it cannot be read
            // or used, the reason is dropped and the remote host is asked instead.
            if (auto saved = s.ReadManifestFrom(s.ManifestFolder(), m_version, why)) {
                s.Activate(std::move(*saved));
                return Done();
            }
            m_manifestFetch.emplace(s.RemoteUrls(ManifestFileName(s.name, m_version)), m_timeout);
            m_phase = 1;
        }
        if (m_phase == 1) {
            if (!m_manifestFetch->Step()) return false;
            if (!m_manifestFetch->ok()) return Fail(m_manifestFetch->error());
            // Without a public key there is nothing to check a signature with, so it is not
            // requested, and a host without signature files can still be used.
            if (s.publicKeyHex.empty()) {
                m_phase = 3;
            } else {
                m_signatureFetch.emplace(s.RemoteUrls(SignatureFileName(s.name, m_version)), m_timeout);
                m_phase = 2;
            }
        }
        if (m_phase == 2) {
            if (!m_signatureFetch->Step()) return false;
            if (!m_signatureFetch->ok())
                return Fail("the manifest signature cannot be fetched: " + m_signatureFetch->error());
            m_phase = 3;
        }
        // Nothing of the manifest is read before its signature holds.
        const std::string& bytes = m_manifestFetch->body();
        // Stays nullopt when no signature was fetched, which CheckSignature can tell from one that
        // was fetched but is empty.
        const std::optional<std::string> sig =
            m_signatureFetch ? std::optional<std::string>(m_signatureFetch->body()) : std::nullopt;
        if (auto bad = s.CheckSignature(bytes, sig, ManifestFileName(s.name, m_version))) return Fail(*bad);
        PackageManifest manifest;
        try {
            manifest = PackageManifest::Parse(bytes);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        // The file name proves nothing about the content: a host may serve another package's or
        // another version's manifest under it. Activating that would leave the package with a
        // version other than the one asked for.
        if (manifest.PackageName != s.name || manifest.PackageVersion != m_version)
            return Fail("the manifest is of " + manifest.PackageName + " " + manifest.PackageVersion);
        std::error_code ec;
        fs::create_directories(s.ManifestFolder(), ec);
        // The signature is written before the manifest. If the process stops in between, a
        // signature without a manifest remains, which the next update replaces, and not a manifest
        // that lacks its signature.
        if (sig) WriteFileAtomically(s.ManifestFolder() / SignatureFileName(s.name, m_version), *sig);
        // A manifest that cannot be stored is only worth a warning, since the parsed one in memory
        // is enough for this run.
        if (!WriteFileAtomically(s.ManifestFolder() / ManifestFileName(s.name, m_version), bytes))
            PackageSystem::Warning("The manifest " + ManifestFileName(s.name, m_version) + " cannot be stored");
        s.Activate(std::move(manifest));
        return Done();
    }
    void Abort(const std::string& why) override { m_op->FailWith(why); }
    OperationBase* Operation() override { return m_op.get(); }

private:
    bool Fail(const std::string& why) {
        Abort("Failed to update the manifest " + ManifestFileName(m_state.name, m_version) + ": " + why);
        return true;
    }
    // Bind comes first, because the operation needs the package and the version for saving. Saving
    // comes after Succeed, because SavePackageVersion returns false before success. The operation
    // gets only a weak reference, so holding it does not keep the package's state alive.
    bool Done() {
        m_op->Bind(m_state.weak_from_this(), m_version);
        m_op->Succeed();
        if (m_autoSave) m_op->SavePackageVersion();
        return true;
    }

    PackageState& m_state;
    std::shared_ptr<UpdatePackageManifestOperation> m_op;
    std::string m_version;
    bool m_autoSave;
    int m_timeout;
    int m_phase = 0;
    std::optional<TextFetch> m_manifestFetch, m_signatureFetch;
};

// ---- [SECTION] jobs: loads ---------------------------------------------------------------------------------

enum class LoadKind { Asset, Raw, Scene };

// The shared steps of asset, raw-file and scene loads; a sync load runs them at once without downloads.
class LoadSteps {
public:
    LoadSteps(PackageState& state, std::shared_ptr<HandleBase> handle, LoadKind kind)
        : m_state(state), m_handle(std::move(handle)), m_kind(kind) {}

    // Fails the handle (giving its bundle references back); always true, for `return Fail(...)`.
    bool Fail(const std::string& why) {
        // References are given back only while the handle is of the current generation. After a
        // forced unload the table was emptied, and its counts belong to newer handles: if such a
        // handle holds a bundle once, an old handle's return would bring the count to 0 and let
        // the bundle be unloaded in use.
        if (m_handle->generation == m_state.generation) m_state.DropReferences(m_handle->Bundles());
        // Clearing the list makes a second Fail harmless for the counts, as there is nothing left
        // to give back.
        m_handle->SetBundles({});
        m_handle->FailWith("Failed to load '" + m_handle->GetAssetInfo().Location + "': " + why);
        return true;
    }

    // Bundles (or the raw file) that are not local yet.
    std::vector<const BundleRecord*> Missing() {
        // Needs an active manifest. The pointers lead into that manifest's records, so they are
        // for immediate use and must not be kept once another manifest is activated.
        std::vector<const BundleRecord*> out;
        const AssetInfo& info = m_handle->GetAssetInfo();
        for (const BundleRecord* r : m_state.manifest->BundleWithDependencies(info.BundleName)) {
            if (!m_state.LocalPath(*r)) out.push_back(r);
        }
        return out;
    }

    // Everything local: finishes raw files and assets, starts scenes. True when the handle is done.
    bool Finish(const engine::Type* type, engine::LoadSceneMode mode, bool suspend) {
        const AssetInfo& info = m_handle->GetAssetInfo();
        const BundleRecord* main = m_state.manifest->FindBundle(info.BundleName);
        if (m_kind == LoadKind::Raw) {
            if (main->Kind != BundleKind::Raw) return Fail("the asset is not a raw file");
            const auto path = m_state.LocalPath(*main);
            if (!path) return Fail("the raw file is not on this device");
            auto& raw = static_cast<RawFileHandle&>(*m_handle);
            raw.SetPath(*path);
            raw.MarkLoaded();
            raw.Succeed();
            return true;
        }
        engine::AssetBundle* bundle = nullptr;
        for (const BundleRecord* r : m_state.manifest->BundleWithDependencies(info.BundleName)) {
            // A raw file is no engine bundle and cannot be loaded as one, so raw dependencies only
            // have to be on the device.
            if (r->Kind == BundleKind::Raw) continue;
            std::string error;
            engine::AssetBundle* b = m_state.LoadBundle(*r, error);
            if (b == nullptr) return Fail(error);
            // Compares addresses, which works because the list and FindBundle both give pointers
            // to the records of the same manifest. The dependencies are loaded too, but the asset
            // is taken from its own bundle.
            if (r == main) bundle = b;
        }
        // Reached with null when the asset's own bundle is of the Raw kind, because the loop
        // skipped it. Such content has to be asked for with the raw-file calls.
        if (bundle == nullptr) return Fail("the asset lies in a raw file, not in a bundle");
        if (m_kind == LoadKind::Asset) {
            auto& h = static_cast<AssetHandle&>(*m_handle);
            engine::Object* asset = bundle->LoadAsset(info.AssetPath, type);
            if (asset == nullptr) {
                return Fail(bundle->Contains(info.AssetPath) ? "the asset is not of the asked type or is unreadable"
                                                             : "the bundle does not hold the asset");
            }
            h.SetAsset(asset);
            h.MarkLoaded();
            h.Succeed();
            return true;
        }
        auto& h = static_cast<SceneHandle&>(*m_handle);
        auto json = bundle->LoadSceneJson(info.AssetPath);
        if (!json) return Fail("the bundle does not hold a readable scene");
        h.SetSceneName(engine::SceneManager::SceneNameFromPath(info.AssetPath));
        h.SetMode(mode);
        h.engineOperation =
            engine::SceneManager::LoadSceneFromJsonAsync(std::move(*json), h.SceneName(), info.AssetPath, mode);
        // A suspended load gets everything ready but does not activate the scene. The job stays
        // alive meanwhile, because the engine's operation is not done until the activation is
        // allowed.
        h.engineOperation->allowSceneActivation = !suspend;
        h.suspended = suspend;
        return false;
    }

    // A started scene load: true once it is done.
    bool PollScene() {
        auto& h = static_cast<SceneHandle&>(*m_handle);
        // A copy of the pointer, so that the engine's operation can still be asked for its error
        // after the handle's own reference is cleared.
        const auto op = h.engineOperation;
        h.SetProgress(op->progress());
        if (!op->isDone()) return false;
        h.engineOperation.reset();
        if (!op->error().empty()) return Fail(op->error());
        // The scene can be looked up only after the engine has finished, because it is not there
        // before the activation.
        h.SetScene(engine::SceneManager::GetSceneByName(h.SceneName()));
        h.MarkLoaded();
        h.Succeed();
        return true;
    }

    PackageState& m_state;
    std::shared_ptr<HandleBase> m_handle;
    LoadKind m_kind;
};

// Phase 0 looks for missing bundles, phase 1 waits for their download, phase 2 loads from local
// files and phase 3 follows a scene. With everything local an asset or raw file is finished in the
// first Step.
class LoadJob final : public Job {
public:
    LoadJob(PackageState& state, std::shared_ptr<HandleBase> handle, LoadKind kind, const engine::Type* type,
            engine::LoadSceneMode mode, bool suspend)
        : m_steps(state, std::move(handle), kind), m_type(type), m_mode(mode), m_suspend(suspend) {}

    bool Step() override {
        PackageState& s = m_steps.m_state;
        HandleBase& h = *m_steps.m_handle;
        if (h.IsDone()) return true; // released while loading
        // Checked in every Step, so a load that was waiting for a download during a forced unload
        // ends here and does not fill the emptied table again.
        if (h.generation != s.generation) return m_steps.Fail("the package unloaded all assets");
        if (m_phase == 0) {
            if (h.GetAssetInfo().IsInvalid()) return m_steps.Fail(h.GetAssetInfo().Error);
            if (!s.manifest) return m_steps.Fail("the package has no manifest");
            const auto missing = m_steps.Missing();
            // Phase 2 is the default when nothing is missing; starting a download sets it back to
            // 1.
            m_phase = 2;
            if (!missing.empty()) {
                // Only Host and Web mode can fetch. Elsewhere a missing bundle is final, and the
                // text names the first one.
                if (s.mode != PlayMode::Host && s.mode != PlayMode::Web)
                    return m_steps.Fail("the bundle " + missing.front()->FileName + " is missing");
                m_download =
                    s.MakeDownloader(missing, {kOnDemandParallel, kOnDemandTryAgain, kOnDemandStallSeconds}, s.owner);
                m_download->BeginDownload();
                m_phase = 1;
            }
        }
        if (m_phase == 1) {
            // The download fills the first nine tenths of the bar: half of the bytes fetched shows
            // as 0.45. The rest is left for the loading from disk.
            h.SetProgress(m_download->Progress() * kDownloadShareOfLoad);
            if (!m_download->IsDone()) return false;
            if (m_download->Status() != OperationStatus::Succeeded) return m_steps.Fail(m_download->Error());
            m_phase = 2;
        }
        if (m_phase == 2) {
            // Asked again because frames may have passed since phase 0, and starting a new
            // initialisation drops the manifest.
            if (!s.manifest) return m_steps.Fail("the package has no manifest");
            if (m_steps.Finish(m_type, m_mode, m_suspend)) return true;
            m_phase = 3;
        }
        return m_steps.PollScene();
    }
    void Abort(const std::string& why) override {
        // Stops the transfers that were started for this load before the handle fails, since
        // nobody waits for them any more.
        if (m_download) m_download->CancelDownload();
        m_steps.Fail(why);
    }
    OperationBase* Operation() override { return m_steps.m_handle.get(); }

private:
    LoadSteps m_steps;
    const engine::Type* m_type;
    engine::LoadSceneMode m_mode;
    bool m_suspend;
    int m_phase = 0;
    std::shared_ptr<ResourceDownloaderOperation> m_download;
};

// ---- [SECTION] jobs: code bundle, cache clearing -------------------------------------------------------

class CodeBundleJob final : public Job {
public:
    CodeBundleJob(PackageState& state, std::shared_ptr<CodeBundleOperation> op, int tryAgain, int timeout)
        : m_state(state), m_op(std::move(op)), m_tryAgain(tryAgain), m_timeout(timeout) {}

    bool Step() override {
        PackageState& s = m_state;
        // Looked up anew in every Step and not kept in a field. The manifest can be replaced while
        // the download runs, which would leave a kept pointer dangling; if the bundle is gone from
        // the new one, the job fails instead.
        const BundleRecord* record = s.manifest ? s.manifest->FindBundle(m_op->BundleName()) : nullptr;
        if (record == nullptr || record->Kind != BundleKind::Code)
            return Fail("it is not a code bundle of the active manifest");
        if (m_phase == 0) {
            m_phase = 2;
            if (!s.LocalPath(*record)) {
                if (s.mode != PlayMode::Host && s.mode != PlayMode::Web) return Fail("the file is missing");
                // One transfer is enough for one file. The time-out is used as the stall limit, so
                // a slow download that keeps receiving data may take longer than that in total.
                m_download = s.MakeDownloader({record}, {1, m_tryAgain, static_cast<double>(m_timeout)}, s.owner);
                m_download->BeginDownload();
                m_phase = 1;
            }
        }
        if (m_phase == 1) {
            m_op->SetProgress(m_download->Progress() * kDownloadShareOfLoad);
            if (!m_download->IsDone()) return false;
            if (m_download->Status() != OperationStatus::Succeeded) return Fail(m_download->Error());
        }
        // The path is asked for after the download, as the file may have been put into the cache
        // only now.
        const auto path = s.LocalPath(*record);
        if (!path) return Fail("the file is missing");
        // The bytes that are checked are the bytes that are loaded: no window for a swap on disk.
        const auto bytes = ReadWholeFile(*path);
        if (!bytes || bytes->size() != record->Size || Sha256Hex(*bytes) != record->Sha256) {
            // Only a cached copy is dropped, so that a later try can fetch it again. A mismatching
            // file in the built-in folder is left alone, because it is part of the installed
            // application.
            if (path->parent_path() == s.CacheFolder()) s.ForgetCached(record->FileName, true);
            return Fail("the file does not match the manifest's size and SHA-256");
        }
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(
            std::vector<std::uint8_t>(bytes->begin(), bytes->end()), record->Crc32Value());
        if (bundle == nullptr) return Fail(engine::AssetBundle::LastError());
        // The bundle has to be in the operation before Succeed, which may wake the waiting caller.
        // From then on the caller is to unload it; it is not entered in the package's table of
        // loaded bundles, so the unload calls of the package do not reach it.
        m_op->SetBundle(bundle);
        m_op->Succeed();
        return true;
    }
    void Abort(const std::string& why) override {
        if (m_download) m_download->CancelDownload();
        m_op->FailWith(why);
    }
    OperationBase* Operation() override { return m_op.get(); }

private:
    bool Fail(const std::string& why) {
        Abort("Failed to load the code bundle " + m_op->BundleName() + ": " + why);
        return true;
    }

    PackageState& m_state;
    std::shared_ptr<CodeBundleOperation> m_op;
    int m_tryAgain, m_timeout;
    int m_phase = 0;
    std::shared_ptr<ResourceDownloaderOperation> m_download;
};

// Finishes in a single Step. Without a sandbox, or when only unused files are asked for and there
// is no manifest to tell which those are, it succeeds with a count of 0. With a, b and c cached
// and only a in the manifest, the unused files are b and c and the count is 2.
class ClearCacheJob final : public Job {
public:
    ClearCacheJob(PackageState& state, std::shared_ptr<ClearCacheFilesOperation> op, bool all)
        : m_state(state), m_op(std::move(op)), m_all(all) {}

    bool Step() override {
        PackageState& s = m_state;
        int deleted = 0;
        // Before any initialisation there is no sandbox: never resolve a cache folder against the cwd.
        if (!s.sandbox.empty() && (m_all || s.manifest)) {
            std::error_code ec;
            // The paths are collected first and removed afterwards, because it is unspecified
            // whether a directory iterator sees changes made to the folder while it runs.
            std::vector<fs::path> doomed;
            for (const auto& entry : fs::directory_iterator(s.CacheFolder(), ec)) {
                const std::string fileName = entry.path().filename().string();
                if (m_all || s.manifest->FindBundle(fileName) == nullptr) doomed.push_back(entry.path());
            }
            for (const auto& path : doomed) {
                std::error_code e2;
                // remove_all returns how many entries it deleted, so a folder with ten files still
                // counts as one here, and an entry that had already gone counts as none.
                if (fs::remove_all(path, e2) > 0) ++deleted;
                s.cache.erase(path.filename().string());
            }
        }
        m_op->SetDeletedCount(deleted);
        m_op->Succeed();
        return true;
    }
    void Abort(const std::string& why) override { m_op->FailWith(why); }
    OperationBase* Operation() override { return m_op.get(); }

private:
    PackageState& m_state;
    std::shared_ptr<ClearCacheFilesOperation> m_op;
    bool m_all;
};

} // namespace

// ---- [SECTION] Package ---------------------------------------------------------------------------------------

Package::Package(std::string name) : m_state(std::make_shared<PackageState>(std::move(name))) { m_state->owner = this; }

// The order matters. Downloaders are silenced first, so that they do not call back into a package
// that is going away. The jobs are aborted while the table and generation are still valid, so
// their handles give references back normally. Only then are the bundles unloaded and the
// generation raised, which makes the remaining handles invalid. PackageState can outlive the
// package through handles that share it, so its owner pointer is cleared.
Package::~Package() {
    PackageState& s = *m_state;
    for (auto& weak : s.downloaders) {
        if (auto d = weak.lock()) d->Abandon();
    }
    s.AbortAll("The package was destroyed");
    for (auto& [name, loaded] : s.loaded) {
        if (auto* b = loaded.bundle.Get()) b->Unload(true);
    }
    s.loaded.clear();
    ++s.generation;
    s.owner = nullptr;
}

const std::string& Package::PackageName() const { return m_state->name; }
OperationStatus Package::InitializeStatus() const { return m_state->initStatus; }
PlayMode Package::Mode() const { return m_state->mode; }

void Package::Tick() {
    auto state = m_state; // the package may be destroyed by a callback inside
    state->Tick();
}

// A call during a running initialisation gets that same operation, and its parameters are ignored.
// After a success a new call fails without touching the package; after a failure it starts over
// with the new parameters.
std::shared_ptr<InitializeOperation> Package::InitializeAsync(InitializeParameters p) {
    PackageState& s = *m_state;
    if (s.initOperation && !s.initOperation->IsDone()) return s.initOperation;
    auto op = std::make_shared<InitializeOperation>();
    op->SetProcessing();
    if (s.initStatus == OperationStatus::Succeeded) {
        op->FailWith("Package is already initialised: " + s.name);
        return op;
    }
    // Set together with the operation and before the job is added, so a second call in the same
    // frame already finds the initialisation running.
    s.initStatus = OperationStatus::Processing;
    s.initOperation = op;
    s.mode = p.Mode;
    s.verifyLevel = p.CacheVerifyLevel;
    // Empty paths stand for the engine's own folders. Both get a fixed subfolder and the package
    // name, so packages with different names do not share files.
    const std::string readOnly = p.ReadOnlyPath.empty() ? engine::Application::streamingAssetsPath() : p.ReadOnlyPath;
    const std::string readWrite = p.ReadWritePath.empty() ? engine::Application::persistentDataPath() : p.ReadWritePath;
    s.buildinFolder = fs::path(readOnly) / cf::kBuildinFolderName / s.name;
    s.sandbox = fs::path(readWrite) / cf::kSandboxFolderName / s.name;
    s.reader = std::move(p.BundleReadService);
    s.buildinQuery = std::move(p.BuildinQueryServices);
    s.remote = std::move(p.RemoteServices);
    // A key given in the parameters takes the place of the one compiled into the build.
    s.publicKeyHex =
        p.ManifestPublicKeyHex ? *p.ManifestPublicKeyHex : std::string(build_config::kManifestPublicKeyHex);
    // Drops what a failed earlier attempt may have left, so the job starts without a manifest.
    s.manifest.reset();
    if (s.publicKeyHex.empty())
        PackageSystem::Warning("Manifest signatures are not checked: this build has no public key");
    s.AddJob(std::make_unique<InitJob>(s, op, p.SimulateManifestFilePath));
    return op;
}

std::string Package::GetPackageVersion() const {
    return m_state->manifest ? m_state->manifest->PackageVersion : std::string();
}

std::shared_ptr<UpdatePackageVersionOperation> Package::UpdatePackageVersionAsync(bool appendTimeTicks,
                                                                                  int timeoutSeconds) {
    auto op = std::make_shared<UpdatePackageVersionOperation>();
    op->SetProcessing();
    // The operation is returned already failed and no job is added, so the caller handles this
    // like any other failure and does not have to expect a null pointer.
    if (!IsInitialized()) {
        op->FailWith("Package is not initialised: " + PackageName());
        return op;
    }
    m_state->AddJob(std::make_unique<VersionJob>(*m_state, op, appendTimeTicks, timeoutSeconds));
    return op;
}

std::shared_ptr<UpdatePackageManifestOperation>
Package::UpdatePackageManifestAsync(std::string_view packageVersion, bool autoSaveVersion, int timeoutSeconds) {
    auto op = std::make_shared<UpdatePackageManifestOperation>();
    op->SetProcessing();
    if (!IsInitialized()) {
        op->FailWith("Package is not initialised: " + PackageName());
        return op;
    }
    m_state->AddJob(
        std::make_unique<ManifestJob>(*m_state, op, std::string(packageVersion), autoSaveVersion, timeoutSeconds));
    return op;
}

// The pointer leads into the package's state and null means there is no manifest. Do not keep it
// across an initialisation or a manifest update, which replace the object behind it.
const PackageManifest* Package::ActiveManifest() const { return m_state->manifest ? &*m_state->manifest : nullptr; }

std::vector<std::string> Package::GetManifestAssetPaths() const {
    return m_state->manifest ? m_state->manifest->AssetPaths() : std::vector<std::string>{};
}

std::optional<std::string> Package::GetBundleNameOfAssetPath(std::string_view assetPath) const {
    return m_state->manifest ? m_state->manifest->BundleOfAssetPath(assetPath) : std::nullopt;
}

// Returns a copy, which stays usable after the active manifest changes, unlike a pointer into it.
std::optional<BundleRecord> Package::GetBundleRecord(std::string_view fileName) const {
    if (!m_state->manifest) return std::nullopt;
    const BundleRecord* r = m_state->manifest->FindBundle(fileName);
    if (r == nullptr) return std::nullopt;
    return *r;
}

std::shared_ptr<ResourceDownloaderOperation> Package::CreateResourceDownloader(int downloadingMaxNumber,
                                                                               int failedTryAgain, int timeoutSeconds) {
    // Stays empty without a manifest, so the caller still gets a downloader, one with nothing to
    // fetch.
    std::vector<const BundleRecord*> records;
    if (m_state->manifest) {
        for (const auto& b : m_state->manifest->Bundles)
            records.push_back(&b);
    }
    return m_state->MakeDownloader(records, {downloadingMaxNumber, failedTryAgain, static_cast<double>(timeoutSeconds)},
                                   this);
}

std::shared_ptr<ResourceDownloaderOperation> Package::CreateResourceDownloader(const std::vector<std::string>& tags,
                                                                               int downloadingMaxNumber,
                                                                               int failedTryAgain, int timeoutSeconds) {
    std::vector<const BundleRecord*> records;
    // The manifest is used without a test inside the loop because GetAssetInfos gives an empty
    // list when there is none. Dependencies are added too, since an asset cannot be loaded without
    // them. A bundle shared by two tagged assets is listed twice and passed on like that.
    for (const AssetInfo& info : GetAssetInfos(tags)) {
        for (const BundleRecord* r : m_state->manifest->BundleWithDependencies(info.BundleName))
            records.push_back(r);
    }
    return m_state->MakeDownloader(records, {downloadingMaxNumber, failedTryAgain, static_cast<double>(timeoutSeconds)},
                                   this);
}

std::shared_ptr<CodeBundleOperation> Package::LoadCodeBundleAsync(std::string_view bundleName, int failedTryAgain,
                                                                  int timeoutSeconds) {
    auto op = std::make_shared<CodeBundleOperation>(std::string(bundleName));
    op->SetProcessing();
    if (!IsInitialized()) {
        op->FailWith("Package is not initialised: " + PackageName());
        return op;
    }
    m_state->AddJob(std::make_unique<CodeBundleJob>(*m_state, op, failedTryAgain, timeoutSeconds));
    return op;
}

// Does not ask for an initialised package, as the job itself copes with a missing sandbox or
// manifest.
std::shared_ptr<ClearCacheFilesOperation> Package::ClearUnusedCacheFilesAsync() {
    auto op = std::make_shared<ClearCacheFilesOperation>();
    op->SetProcessing();
    m_state->AddJob(std::make_unique<ClearCacheJob>(*m_state, op, false));
    return op;
}

std::shared_ptr<ClearCacheFilesOperation> Package::ClearAllCacheFilesAsync() {
    auto op = std::make_shared<ClearCacheFilesOperation>();
    op->SetProcessing();
    m_state->AddJob(std::make_unique<ClearCacheJob>(*m_state, op, true));
    return op;
}

bool Package::ClearSandbox() {
    // The path is empty before the first initialisation, and then there is nothing to clear.
    if (m_state->sandbox.empty()) return true;
    std::error_code ec;
    fs::remove_all(m_state->sandbox, ec);
    // The table is emptied along with the files, so the package does not take deleted files for
    // cached ones.
    m_state->cache.clear();
    if (ec) PackageSystem::Error("Cannot clear the sandbox " + m_state->sandbox.string() + ": " + ec.message());
    return !ec;
}

fs::path Package::SandboxRoot() const { return m_state->sandbox; }
fs::path Package::CacheRoot() const { return m_state->CacheFolder(); }

bool Package::CheckLocationValid(std::string_view location) const {
    return !location.empty() && m_state->manifest && m_state->manifest->FindAsset(location) != nullptr;
}

AssetInfo Package::GetAssetInfo(std::string_view location) const { return m_state->MakeInfo(location); }

std::vector<AssetInfo> Package::GetAssetInfos(std::string_view tag) const {
    return GetAssetInfos(std::vector<std::string>{std::string(tag)});
}

// An asset needs only one of the given tags. With the tags "ui" and "hud", an asset that has both
// is listed once, because the loop goes over the assets and not the tags. An empty tag list
// matches nothing.
std::vector<AssetInfo> Package::GetAssetInfos(const std::vector<std::string>& tags) const {
    std::vector<AssetInfo> out;
    if (!m_state->manifest) return out;
    for (const auto& a : m_state->manifest->Assets) {
        const bool tagged = std::any_of(a.Tags.begin(), a.Tags.end(), [&](const std::string& t) {
            return std::find(tags.begin(), tags.end(), t) != tags.end();
        });
        if (tagged) out.push_back(m_state->MakeInfo(a.Path));
    }
    return out;
}

bool Package::IsNeedDownloadFromRemote(std::string_view location) const {
    return IsNeedDownloadFromRemote(GetAssetInfo(location));
}

bool Package::IsNeedDownloadFromRemote(const AssetInfo& info) const {
    // Modes without a remote host have nowhere to download from, so the answer is no even for a
    // file that is missing; loading it then fails.
    if (m_state->mode != PlayMode::Host && m_state->mode != PlayMode::Web) return false;
    return m_state->NeedsDownload(info);
}

namespace {

// Gives every handle the same start. The generation is stamped so that LoadSteps::Fail can tell
// whether the references still count. They are taken before any loading begins, so
// UnloadUnusedAssets does not drop the bundles while the load is under way.
template <class H> std::shared_ptr<H> NewHandle(const std::shared_ptr<PackageState>& state, AssetInfo info) {
    auto h = std::make_shared<H>(state, std::move(info));
    h->generation = state->generation;
    h->SetProcessing();
    h->SetBundles(state->BundlesFor(h->GetAssetInfo()));
    state->AddReferences(h->Bundles());
    return h;
}

} // namespace

std::shared_ptr<AssetHandle> Package::LoadAssetSync(std::string_view location, const engine::Type* type) {
    return LoadAssetSync(GetAssetInfo(location), type);
}

// The handle is already finished or failed when it is returned; no job is added and nothing is
// downloaded. The scene mode and suspend arguments passed to Finish have no effect for assets.
std::shared_ptr<AssetHandle> Package::LoadAssetSync(const AssetInfo& info, const engine::Type* type) {
    auto h = NewHandle<AssetHandle>(m_state, info);
    h->requestedType = type;
    LoadSteps steps(*m_state, h, LoadKind::Asset);
    if (info.IsInvalid()) {
        steps.Fail(info.Error);
    } else if (!m_state->manifest) {
        steps.Fail("the package has no manifest");
    } else if (auto missing = steps.Missing(); !missing.empty()) {
        steps.Fail("the bundle " + missing.front()->FileName + " must be downloaded first");
    } else {
        steps.Finish(type, engine::LoadSceneMode::Single, false);
    }
    return h;
}

std::shared_ptr<AssetHandle> Package::LoadAssetAsync(std::string_view location, const engine::Type* type,
                                                     std::uint32_t priority) {
    return LoadAssetAsync(GetAssetInfo(location), type, priority);
}

std::shared_ptr<AssetHandle> Package::LoadAssetAsync(const AssetInfo& info, const engine::Type* type,
                                                     std::uint32_t priority) {
    auto h = NewHandle<AssetHandle>(m_state, info);
    h->requestedType = type;
    auto job = std::make_unique<LoadJob>(*m_state, h, LoadKind::Asset, type, engine::LoadSceneMode::Single, false);
    // Has to be set before AddJob, since the job pointer is moved away there and is null
    // afterwards.
    job->priority = priority;
    m_state->AddJob(std::move(job));
    return h;
}

// Like the synchronous asset load, this only finds what is already on the device. The result is a
// path to the file and not a loaded object, so no engine bundle is opened.
std::shared_ptr<RawFileHandle> Package::LoadRawFileSync(std::string_view location) {
    auto h = NewHandle<RawFileHandle>(m_state, GetAssetInfo(location));
    LoadSteps steps(*m_state, h, LoadKind::Raw);
    const AssetInfo& info = h->GetAssetInfo();
    if (info.IsInvalid()) {
        steps.Fail(info.Error);
    } else if (auto missing = steps.Missing(); !missing.empty()) {
        steps.Fail("the file " + missing.front()->FileName + " must be downloaded first");
    } else {
        steps.Finish(nullptr, engine::LoadSceneMode::Single, false);
    }
    return h;
}

std::shared_ptr<RawFileHandle> Package::LoadRawFileAsync(std::string_view location, std::uint32_t priority) {
    auto h = NewHandle<RawFileHandle>(m_state, GetAssetInfo(location));
    auto job = std::make_unique<LoadJob>(*m_state, h, LoadKind::Raw, nullptr, engine::LoadSceneMode::Single, false);
    job->priority = priority;
    m_state->AddJob(std::move(job));
    return h;
}

std::shared_ptr<SceneHandle> Package::LoadSceneAsync(std::string_view location, engine::LoadSceneMode mode,
                                                     bool suspendLoad, std::uint32_t priority) {
    auto h = NewHandle<SceneHandle>(m_state, GetAssetInfo(location));
    // Set at once so that the handle tells the right mode while the load is still waiting or
    // downloading; Finish sets it again when the scene starts.
    h->SetMode(mode);
    auto job = std::make_unique<LoadJob>(*m_state, h, LoadKind::Scene, nullptr, mode, suspendLoad);
    job->priority = priority;
    m_state->AddJob(std::move(job));
    return h;
}

void Package::UnloadUnusedAssets() {
    auto& loaded = m_state->loaded;
    // The iterator moves by hand, because erase makes the current one invalid and returns the
    // next.
    for (auto it = loaded.begin(); it != loaded.end();) {
        // Held entries stay, also those whose load is still in flight.
        if (it->second.references > 0) {
            ++it;
            continue;
        }
        // The bundle behind the reference can be null, when it was never loaded or has been
        // destroyed elsewhere. The entry is erased in either case.
        if (auto* b = it->second.bundle.Get()) b->Unload(true);
        it = loaded.erase(it);
    }
}

void Package::ForceUnloadAllAssets() {
    // Must go up along with the clearing of the table: bundles loaded afterwards get fresh counts,
    // which handles of the old generation must not lower. If it goes from 3 to 4, a handle stamped
    // 3 no longer gives anything back.
    ++m_state->generation; // every handle so far is invalid; running loads fail at their next step
    for (auto& [name, loaded] : m_state->loaded) {
        if (auto* b = loaded.bundle.Get()) b->Unload(true);
    }
    m_state->loaded.clear();
}

std::vector<std::string> Package::LoadedBundleNames() const {
    std::vector<std::string> out;
    for (const auto& [name, loaded] : m_state->loaded) {
        // An entry can exist before its bundle is loaded, because handles take their references
        // first. Those are left out, so the list names only bundles that are in memory.
        if (loaded.bundle.Get() != nullptr) out.push_back(name);
    }
    return out;
}

} // namespace assetpkg
