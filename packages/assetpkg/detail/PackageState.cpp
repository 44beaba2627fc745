/*
 * Holds the working state behind one package: running jobs, active manifest, cache index and
 * loaded bundles. Tick steps the jobs within the frame's time slice and defers additions and
 * aborts made from inside a step. MakeInfo turns a location into a manifest record, BundlesFor and
 * NeedsDownload widen it to the bundle with its dependencies, and LocalPath decides by play mode
 * where a file is. LoadBundle builds on LocalPath, which may verify and delete cached files, so
 * asking for a path can change the cache.
 */
#include "packages/assetpkg/detail/PackageState.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "packages/assetpkg/BuildConfig.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/assetpkg/PackageSystem.h"

namespace assetpkg::detail {

namespace cf = content_format;
namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

bool IsUsableUrl(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

} // namespace

fs::path PackageState::CacheFolder() const { return sandbox / cf::kCacheFolderName; }
fs::path PackageState::StagingFolder() const { return sandbox / cf::kStagingFolderName; }
fs::path PackageState::ManifestFolder() const { return sandbox / cf::kManifestFolderName; }

// ---- jobs -------------------------------------------------------------------------------------------------

void PackageState::AddJob(std::unique_ptr<Job> job) {
    // Tick indexes jobs and its finished flags in parallel, so an insertion now would shift them
    // against each other. The job waits in newJobs and takes its first step in a later tick.
    if (ticking) {
        newJobs.push_back(std::move(job));
        return;
    }
    // Higher priority first; equal priorities keep their order.
    auto at = std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) { return j->priority < job->priority; });
    // With priorities 5, 3, 3 in the list, a 4 lands before the first 3 and another 3 lands at the
    // end.
    jobs.insert(at, std::move(job));
}

void PackageState::Tick() {
    // Keeps this state alive even if a callback destroys the package.
    auto self = shared_from_this();
    ticking = true;
    std::vector<bool> finished(jobs.size(), false);
    const auto step = [&](std::size_t i) {
        Job& job = *jobs[i];
        // A job has to ask for another step each time; a stale true would keep the loop below
        // stepping it.
        job.wantsMore = false;
        try {
            finished[i] = job.Step();
        } catch (const std::exception& e) {
            try {
                PackageSystem::Exception(e);
            } catch (...) {
                // A fatal sink throws; this job ends here and the others go on.
            }
            // A throwing job counts as finished, so it is dropped after this tick, with the
            // exception's text as its reason.
            job.Abort(e.what());
            finished[i] = true;
        }
    };
    // The first round ignores the time slice, so a job late in the list still moves one step per
    // tick when earlier ones used the slice up. Only a pending abort cuts the round short.
    for (std::size_t i = 0; i < jobs.size() && !pendingAbort; ++i)
        step(i);
    bool more = true;
    // Further rounds step only unfinished jobs that asked for more. They end when a round steps
    // nothing, the slice is used up or an abort is pending.
    while (more && !pendingAbort && !PackageSystem::IsTimeSliceUsedUp()) {
        more = false;
        for (std::size_t i = 0; i < jobs.size() && !pendingAbort && !PackageSystem::IsTimeSliceUsedUp(); ++i) {
            if (finished[i] || !jobs[i]->wantsMore) continue;
            step(i);
            more = true;
        }
    }
    // Must be cleared before AddJob and AbortAll are called below, which would otherwise defer
    // their work again.
    ticking = false;
    std::vector<std::unique_ptr<Job>> kept;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!finished[i]) kept.push_back(std::move(jobs[i]));
    }
    jobs = std::move(kept);
    auto added = std::move(newJobs);
    newJobs.clear();
    for (auto& j : added)
        AddJob(std::move(j));
    if (pendingAbort) {
        const std::string why = *pendingAbort;
        pendingAbort.reset();
        // Jobs added during this tick were merged above and so are aborted too; finished ones are
        // already gone.
        AbortAll(why);
    }
}

void PackageState::AbortAll(const std::string& why) {
    if (ticking) {
        // Tick stops stepping and carries this out at its end. A second call in the same tick
        // replaces the reason.
        pendingAbort = why;
        return;
    }
    // Both lists are emptied before the first Abort, so a job added by an abort callback joins a
    // fresh list and is not aborted with the rest.
    auto pending = std::move(jobs);
    jobs.clear();
    for (auto& j : newJobs)
        pending.push_back(std::move(j));
    newJobs.clear();
    for (auto& j : pending)
        j->Abort(why);
}

// ---- manifests ------------------------------------------------------------------------------------------

std::optional<std::string> PackageState::CheckSignature(const std::string& manifestBytes,
                                                        const std::optional<std::string>& sig,
                                                        const std::string& what) const {
    // The result is an error text, so nothing means accepted. Without a configured public key no
    // signature is asked for, and a missing one does not matter.
    if (publicKeyHex.empty()) return std::nullopt;
    if (!sig) return "the manifest signature is missing (" + what + ")";
    if (!VerifyEd25519(publicKeyHex, manifestBytes, *sig)) return "the manifest signature is invalid (" + what + ")";
    return std::nullopt;
}

std::optional<PackageManifest> PackageState::ReadManifestFrom(const fs::path& folder, const std::string& version,
                                                              std::string& error) const {
    const std::string fileName = ManifestFileName(name, version);
    const auto bytes = ReadWholeFile(folder / fileName);
    if (!bytes) {
        error = "the manifest " + (folder / fileName).string() + " cannot be read";
        return std::nullopt;
    }
    const auto sig = ReadWholeFile(folder / SignatureFileName(name, version));
    // Checked on the raw bytes before they are parsed, so a manifest whose signature fails does
    // not reach Parse.
    if (auto bad = CheckSignature(*bytes, sig, fileName)) {
        error = *bad;
        return std::nullopt;
    }
    try {
        PackageManifest m = PackageManifest::Parse(*bytes);
        // A file can bear the right name and hold another package or version; the content must
        // agree with what was asked for.
        if (m.PackageName != name || m.PackageVersion != version) {
            error = "the manifest " + fileName + " is of " + m.PackageName + " " + m.PackageVersion;
            return std::nullopt;
        }
        return m;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

void PackageState::Activate(PackageManifest m) { manifest = std::move(m); }

// Writes a temporary file and renames it over the target, so the old version stays until the new
// one replaces it. Failure is logged and returned, not thrown.
bool PackageState::SaveVersion(const std::string& version) {
    std::error_code ec;
    fs::create_directories(ManifestFolder(), ec);
    const fs::path target = ManifestFolder() / VersionFileName(name);
    const fs::path temp = target.string() + cf::kStagingSuffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << version << "\n";
        if (!out) {
            PackageSystem::Error("Cannot save the package version to " + target.string());
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        PackageSystem::Error("Cannot save the package version to " + target.string() + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// ---- files --------------------------------------------------------------------------------------------------

bool PackageState::IsBuiltIn(const BundleRecord& record) const {
    if (!buildinQuery || buildinFolder.empty()) return false;
    if (!buildinQuery->Query(name, record.FileName, record.Crc32)) return false;
    std::error_code ec;
    return fs::is_regular_file(buildinFolder / record.FileName, ec);
}

std::optional<fs::path> PackageState::LocalPath(const BundleRecord& record) {
    std::error_code ec;
    switch (mode) {
    case PlayMode::EditorSimulation: {
        const fs::path p = simulateFolder / record.FileName;
        if (fs::is_regular_file(p, ec)) return p;
        return std::nullopt;
    }
    case PlayMode::Offline: {
        const fs::path p = buildinFolder / record.FileName;
        if (fs::is_regular_file(p, ec)) return p;
        return std::nullopt;
    }
    case PlayMode::Host:
    case PlayMode::Web:
        // Built-in files come first, so a shipped bundle is neither looked up in the cache nor
        // counted as a download.
        if (IsBuiltIn(record)) return buildinFolder / record.FileName;
        if (CheckCached(record)) return CacheFolder() / record.FileName;
        return std::nullopt;
    }
    return std::nullopt;
}

bool PackageState::CheckFile(const fs::path& path, const BundleRecord& record, VerifyLevel level) const {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    // The levels build on each other, from existence through size to digest, and the cheaper
    // checks run first.
    if (level >= VerifyLevel::Middle && fs::file_size(path, ec) != record.Size) return false;
    if (ec) return false;
    if (level >= VerifyLevel::High) {
        const auto digest = Sha256HexOfFile(path);
        if (!digest || *digest != record.Sha256) return false;
    }
    return true;
}

bool PackageState::CheckCached(const BundleRecord& record) {
    auto it = cache.find(record.FileName);
    // Only files listed in the cache index count; one that merely lies in the folder is treated as
    // absent.
    if (it == cache.end()) return false;
    // Verification has to pass once per entry, as the High level reads the whole file for its
    // digest.
    if (it->second.checked) return true;
    if (CheckFile(CacheFolder() / record.FileName, record, verifyLevel)) {
        it->second.checked = true;
        return true;
    }
    PackageSystem::Warning("Deleting cached file that failed verification: " + record.FileName);
    ForgetCached(record.FileName, true);
    return false;
}

// The fileName argument must not refer to the key inside cache: it is still read after the erase
// when the file is deleted too.
void PackageState::ForgetCached(const std::string& fileName, bool deleteFile) {
    cache.erase(fileName);
    if (!deleteFile) return;
    std::error_code ec;
    fs::remove(CacheFolder() / fileName, ec);
}

void PackageState::NoteDownloaded(const BundleRecord& record) {
    // Marked as checked, so CheckCached will not verify the file; call this only once the
    // downloaded file is in place and verified.
    cache[record.FileName] = CacheEntry{record.Size, true};
}

std::vector<std::string> PackageState::RemoteUrls(const std::string& fileName) const {
    std::vector<std::string> urls;
    if (!remote || !IsPlainFileName(fileName)) return urls;
    std::string main = remote->GetRemoteMainURL(fileName);
    std::string fallback = remote->GetRemoteFallbackURL(fileName);
    // An unset host gives an empty or relative URL: skip it rather than ask curl for it.
    if (IsUsableUrl(main)) urls.push_back(std::move(main));
    if (IsUsableUrl(fallback)) urls.push_back(std::move(fallback));
    return urls;
}

// ---- bundles ------------------------------------------------------------------------------------------------

engine::AssetBundle* PackageState::LoadBundle(const BundleRecord& record, std::string& error) {
    auto it = loaded.find(record.FileName);
    // An entry may exist without a bundle, since AddReferences creates entries by name, so the
    // pointer is tested as well.
    if (it != loaded.end() && it->second.bundle.Get() != nullptr) return it->second.bundle.Get();
    if (record.Kind == BundleKind::Raw) {
        error = record.FileName + " is a raw file, not a bundle";
        return nullptr;
    }
    const auto path = LocalPath(record);
    if (!path) {
        error = "the bundle " + record.FileName + " is not on this device: download it first";
        return nullptr;
    }
    engine::AssetBundle* bundle = nullptr;
    if (record.Kind == BundleKind::Code) {
        bundle = engine::AssetBundle::LoadFromFile(*path, record.Crc32Value());
    } else {
        BundleFileInfo info{name, record.FileName, *path, record.Crc32Value(), record.Kind};
        if (reader) {
            bundle = reader->LoadAssetBundle(info);
        } else {
            // The fallback knows only the build's key; Assets bundles packed with another key need
            // a reader of their own.
            XorBundleReadService fallback(build_config::kBundleXorKey);
            bundle = fallback.LoadAssetBundle(info);
        }
    }
    if (bundle == nullptr) {
        error = "the bundle " + record.FileName + " cannot be loaded: " + engine::AssetBundle::LastError();
        // A damaged cached copy is dropped so that the next download replaces it.
        if (path->parent_path() == CacheFolder()) ForgetCached(record.FileName, true);
        return nullptr;
    }
    // Keeps a reference count that AddReferences may have put into this entry earlier.
    loaded[record.FileName].bundle = bundle;
    return bundle;
}

void PackageState::AddReferences(const std::vector<std::string>& bundleNames) {
    for (const auto& n : bundleNames)
        ++loaded[n].references;
}

void PackageState::DropReferences(const std::vector<std::string>& bundleNames) {
    for (const auto& n : bundleNames) {
        auto it = loaded.find(n);
        // Counts stop at zero and unknown names are skipped. Reaching zero unloads nothing here;
        // the entry and its bundle stay in loaded.
        if (it != loaded.end() && it->second.references > 0) --it->second.references;
    }
}

// ---- records ------------------------------------------------------------------------------------------------

AssetInfo PackageState::MakeInfo(std::string_view location) const {
    AssetInfo info;
    info.PackageName = name;
    info.Location = std::string(location);
    if (location.empty()) {
        info.Error = "The location is empty";
        return info;
    }
    if (!manifest) {
        info.Error = "The package " + name + " has no manifest";
        return info;
    }
    const AssetRecord* a = manifest->FindAsset(location);
    if (a == nullptr) {
        info.Error = "The location '" + std::string(location) + "' is not in the manifest of " + name;
        return info;
    }
    info.AssetPath = a->Path;
    info.Address = a->Address;
    info.AssetType = a->Type;
    info.BundleName = a->Bundle;
    info.Tags = a->Tags;
    return info;
}

std::vector<std::string> PackageState::BundlesFor(const AssetInfo& info) const {
    std::vector<std::string> out;
    if (!manifest || info.IsInvalid()) return out;
    for (const BundleRecord* r : manifest->BundleWithDependencies(info.BundleName))
        out.push_back(r->FileName);
    return out;
}

// True as soon as the bundle or one dependency has no local file. An unknown location gives false,
// so false alone does not mean the asset can be loaded.
bool PackageState::NeedsDownload(const AssetInfo& info) {
    if (!manifest || info.IsInvalid()) return false;
    for (const BundleRecord* r : manifest->BundleWithDependencies(info.BundleName)) {
        if (!LocalPath(*r)) return true;
    }
    return false;
}

std::shared_ptr<ResourceDownloaderOperation>
PackageState::MakeDownloader(const std::vector<const BundleRecord*>& records,
                             ResourceDownloaderOperation::Settings settings, Package*) {
    std::vector<std::string> files;
    std::int64_t bytes = 0;
    std::set<std::string> seen;
    for (const BundleRecord* r : records) {
        // A shared dependency can come up more than once; counting it once keeps the byte total
        // right. A record of 100 bytes, the same one again and a local one of 50 give one file and
        // 100 bytes.
        if (!seen.insert(r->FileName).second) continue;
        if (LocalPath(*r)) continue;
        files.push_back(r->FileName);
        bytes += static_cast<std::int64_t>(r->Size);
    }
    // The operation gets a weak reference, so it does not keep the package state alive through it.
    // The downloaders list holds weak ones too and does not keep operations alive; expired entries
    // are swept out here.
    auto op = std::make_shared<ResourceDownloaderOperation>(weak_from_this(), std::move(files), bytes, settings);
    std::erase_if(downloaders, [](const auto& w) { return w.expired(); });
    downloaders.push_back(op);
    return op;
}

} // namespace assetpkg::detail
