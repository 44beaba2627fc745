#pragma once
// Asset bundles: files of named assets in the project's own format (engine/bundle/BundleFormat.h),
// read from a file (at an offset), from memory or from a caller's stream. Main thread only.
//
// Ownership: a loaded bundle belongs to the engine's list of loaded bundles until Unload, which frees
// it (pointers to it dangle, Refs read null). Assets loaded from a bundle belong to the bundle: they
// are cached by name, and Unload(true) frees them; Unload(false) leaves them alive until
// UnloadDetachedAssets. Keep assets and bundles across frames only through Ref<T>.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace detail {
class BundleSource;
}

class AssetBundle;

// A pending LoadAssetAsync: done at the early-update stage of the next frame.
class AssetBundleRequest final : public AsyncOperation {
public:
    // The loaded asset once done; null while loading, on failure (see error()) and after it is freed.
    Object* asset() const { return m_asset.Get(); }

private:
    friend class AssetBundle;
    Ref<Object> m_asset;
};

class AssetBundle final : public Object {
    ENGINE_TYPE(AssetBundle)
public:
    // Entry type names of the assets this engine reads; other registered type names may be added with
    // RegisterLoader (the format keeps the type open).
    static constexpr const char* kTextAssetType = "engine.TextAsset"; // UTF-8 text, loads as TextAsset
    static constexpr const char* kBinaryAssetType = "engine.Binary";  // raw bytes, loads as TextAsset
    static constexpr const char* kTemplateType = "engine.GameObject"; // template JSON (SceneFile form)
    static constexpr const char* kSceneType = "engine.Scene";         // scene JSON; see LoadSceneJson

    // Turns a payload into an asset named `name`; throws std::exception with a reason on bad data.
    // `source` names the bundle and the entry for messages.
    using Loader =
        std::function<std::unique_ptr<Object>(std::string name, std::string payload, const std::string& source)>;

    AssetBundle(const AssetBundle&) = delete;
    ~AssetBundle() override;

    // Reads the bundle that starts `offset` bytes into the file. With a non-zero `crc`, the CRC-32 of the
    // bundle's bytes (from `offset` to the end of the file) must match. Null on any failure, with an error
    // naming the file logged (see LastError); also null when a bundle of the same name is already loaded.
    static AssetBundle* LoadFromFile(const std::filesystem::path& path, std::uint32_t crc = 0,
                                     std::uint64_t offset = 0);
    // The same for bytes held in memory (the bundle keeps them).
    static AssetBundle* LoadFromMemory(std::vector<std::uint8_t> bytes, std::uint32_t crc = 0);
    // The same for a caller's stream (the bundle keeps it and reads payloads from it on demand; a stream
    // that cannot seek is read whole at once). Null stream: null result.
    static AssetBundle* LoadFromStream(std::unique_ptr<std::istream> stream, std::uint32_t crc = 0);
    // Why the last load on the main thread failed; empty after a successful one.
    static const std::string& LastError();

    // Every loaded bundle, in load order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    // Unloads every loaded bundle (see Unload); with true, also frees the detached assets.
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // Frees the assets that Unload(false) left alive; Refs to them read null.
    static void UnloadDetachedAssets();

    // Makes entries of `entryType` loadable as objects of `produces`. Replaces an earlier loader.
    static void RegisterLoader(std::string entryType, const Type& produces, Loader loader);
    // Why an entry of `entryType` with this payload would not load (no loader for the type, or the loader's
    // reason), or empty when it loads: what content tools check before they pack. `source` names the entry.
    static std::string CheckEntry(std::string_view entryType, const std::string& name, const std::string& payload,
                                  const std::string& source);

    // Name() is the bundle's name from its header, or the file name when the header has none: what
    // identifies it for "loaded once at a time" (a nameless bundle from memory or a stream is never refused).
    // Where the bundle was read from, for messages: the file path, "<memory>" or "<stream>".
    const std::string& source() const { return m_source; }

    // True when the bundle has an entry with exactly this name (names are case-sensitive).
    bool Contains(std::string_view name) const;
    // Entry names in the order of the bundle's table.
    std::vector<std::string> GetAllAssetNames() const;
    // Names of the scene entries, in table order.
    std::vector<std::string> GetAllScenePaths() const;
    // The registered type name stored for an entry; empty when there is none.
    std::string GetAssetType(std::string_view name) const;

    // The asset `name` as a T (cached: the same object until it is freed). Null when the entry is missing
    // or is not a T (silently), or when it cannot be read (error logged).
    template <class T> T* LoadAsset(std::string_view name) { return static_cast<T*>(LoadAsset(name, &TypeOf<T>())); }
    // The asset as an object of `type` or a subclass; null `type`: any type.
    Object* LoadAsset(std::string_view name, const Type* type = nullptr);
    // Loads at the early-update stage of the next frame; the request fails when the asset is missing, of
    // another type, unreadable, or when the bundle is unloaded first.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const Type* type = nullptr);
    template <class T> std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name) {
        return LoadAssetAsync(name, &TypeOf<T>());
    }
    // The verified payload of any entry (the raw bytes of a binary asset); none when missing or unreadable.
    std::optional<std::string> ReadBytes(std::string_view name);
    // The parsed JSON of a scene entry, for SceneManager::LoadSceneFromJson; none when missing or broken.
    std::optional<nlohmann::json> LoadSceneJson(std::string_view name);
    // Frees one asset loaded from this bundle (Refs read null); a later LoadAsset reads it again.
    // False when the object was not loaded from this bundle.
    bool UnloadAsset(Object* asset);

    // Unloads the bundle and frees this object. With true, every asset loaded from it is freed too;
    // with false they stay alive (detached) until UnloadDetachedAssets. Pending async loads fail.
    void Unload(bool unloadAllLoadedObjects);

protected:
    void DestroyNow() override; // Object::DestroyImmediate(bundle) is Unload(true)

private:
    struct Entry {
        std::string name;
        std::string type;
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
    };

    AssetBundle(std::string source, std::unique_ptr<detail::BundleSource> data);
    static AssetBundle* Open(std::string source, std::unique_ptr<detail::BundleSource> data, std::uint32_t crc,
                             std::string fallbackName);
    void ReadTable();                            // throws BundleError
    std::string ReadPayload(const Entry& entry); // throws BundleError
    const Entry* FindEntry(std::string_view name) const;
    Object* LoadEntry(const Entry& entry, const Type* type, std::string* error);
    static void ProcessPendingRequests();

    std::string m_source;
    std::unique_ptr<detail::BundleSource> m_data;
    std::vector<Entry> m_entries;                            // table order
    std::map<std::string, std::size_t, std::less<>> m_index; // name -> position in m_entries
    std::map<std::string, std::unique_ptr<Object>, std::less<>> m_loaded;
};

} // namespace engine
