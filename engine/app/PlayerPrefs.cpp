/*
 * Keeps a small key-value store as one JSON object in memory, shared by the whole process and
 * guarded by one mutex. Reads, writes and deletions first pull the file in through EnsureLoaded,
 * then work on memory alone and mark the store dirty when they change it. Changes reach the disk
 * only through Save, so a caller that skips it loses them when the process ends or Unload runs.
 */
#include "engine/app/PlayerPrefs.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"

namespace engine {
namespace {

constexpr const char* kFileName = "PlayerPrefs.json";

struct Store {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    nlohmann::json values = nlohmann::json::object(); // key -> {"s": text} | {"i": int} | {"f": float}
};

Store& S() {
    static Store store;
    return store;
}

std::filesystem::path FilePath() { return std::filesystem::path(Application::persistentDataPath()) / kFileName; }

// Messages are logged after the store's lock is released: a log listener may use the store.
struct Deferred {
    // Declare this before the lock guard: locals are destroyed in reverse order, so the mutex is
    // released before this destructor logs. Swapped, a listener that reads the store would lock
    // the same non-recursive mutex again.
    std::string warning, error;
    ~Deferred() {
        if (!warning.empty()) Debug::LogWarning(warning);
        if (!error.empty()) Debug::LogError(error);
    }
};

// Call with the mutex held. The loaded flag is set before reading, so a missing or damaged file
// gives an empty store and is not tried again until Unload.
void EnsureLoaded(Store& s, Deferred& log) {
    if (s.loaded) return;
    s.loaded = true;
    s.values = nlohmann::json::object();
    std::ifstream in(FilePath(), std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        auto parsed = nlohmann::json::parse(buffer.str());
        if (parsed.is_object()) {
            s.values = std::move(parsed);
            return;
        }
        log.warning = "PlayerPrefs: '" + FilePath().string() + "' is damaged and was ignored: not a JSON object";
    } catch (const std::exception& e) {
        log.warning = "PlayerPrefs: '" + FilePath().string() + "' is damaged and was ignored: " + e.what();
    }
}

// Replaces the whole entry, so a key holds one kind at a time. After SetInt("a", 3) and
// SetFloat("a", 1.5) the entry is {"f": 1.5}, and GetInt("a", 7) returns 7.
template <class T> void Set(const std::string& key, const char* kind, T value) {
    Deferred log;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s, log);
    s.values[key] = nlohmann::json{{kind, value}};
    s.dirty = true;
}

template <class T> T Get(const std::string& key, const char* kind, T defaultValue) {
    Deferred log;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s, log);
    auto it = s.values.find(key);
    if (it == s.values.end() || !it->is_object() || !it->contains(kind)) return defaultValue;
    // A hand-edited file can hold the right kind with the wrong JSON type, such as {"i": "x"}; the
    // conversion then throws and the default is returned.
    try {
        return (*it)[kind].template get<T>();
    } catch (const std::exception&) {
        return defaultValue;
    }
}

} // namespace

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, "s", value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, "s", defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, "i", value); }
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, "i", defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, "f", value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, "f", defaultValue); }

bool PlayerPrefs::HasKey(const std::string& key) {
    Deferred log;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s, log);
    return s.values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Deferred log;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s, log);
    if (s.values.erase(key) > 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    Deferred log;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // Loading first sets the loaded flag; without it Save would return early and the old file
    // would survive.
    EnsureLoaded(s, log);
    s.values = nlohmann::json::object();
    s.dirty = true;
}

void PlayerPrefs::Save() {
    Deferred log;
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty) return;
    const auto target = FilePath();
    auto temp = target;
    temp += ".tmp";
    std::error_code ec;
    {
        // Texts that are not valid UTF-8 are stored with replacement characters rather than failing the save.
        const std::string text = s.values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing pushes buffered text out now, so a full disk shows up in the check below and
        // not unseen in the destructor.
        out.flush();
        if (!out) {
            log.error = "PlayerPrefs: cannot write '" + temp.string() + "'";
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // The stream's scope has ended, so the temporary file is closed before it is renamed. On
    // failure dirty stays true and a later Save tries again.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        log.error = "PlayerPrefs: cannot replace '" + target.string() + "': " + ec.message();
        std::filesystem::remove(temp, ec);
        return;
    }
    s.dirty = false;
}

void PlayerPrefs::Unload() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    // Unsaved changes are dropped here, not written.
    s.dirty = false;
    s.values = nlohmann::json::object();
}

} // namespace engine
