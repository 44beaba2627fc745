#pragma once
// The scripts' asset loader (bound for the scripts as `LuaResource`; Provider::GetLuaResource holds it):
// turns short script paths into asset locations under "Assets/Art/", loads through the resource module from
// the default package and hands each result to the script's callback, once, on the main thread. It also
// keeps, per scene name, ten layer roots under which UI templates are placed when they arrive.
//
// Loads named "...Async" run as fire-and-forget routines on the frame loop: an error of the resource module
// ends the routine (reported as an unobserved task exception) and the callback is not called; a load that
// gives nothing calls back with null. Every load raises "Resource component is invalid." at once when no
// resource module is registered. Main thread only.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class LuaResource final : public engine::Object {
    ENGINE_TYPE(LuaResource)
public:
    static constexpr int LayerCount = 10; // layer roots per scene: layers 0 to 9
    static constexpr const char* ArtRoot = "Assets/Art/";
    static constexpr const char* SpriteAtlasFolder = "Assets/Art/UI/SpriteAtlases/";
    static constexpr const char* SpriteAtlasExtension = ".spriteatlas";
    static constexpr const char* LayerErrorSuffix = " layer is error";
    static constexpr const char* ComponentInvalidText = "Resource component is invalid.";

    // The loaded object (null when the load gave nothing). Borrowed: it belongs to the Asset Pool or, for
    // instances, to its scene.
    using LoadCallback = std::function<void(engine::Object* asset)>;
    // The local path of a raw file.
    using TextCallback = std::function<void(const std::string& text)>;

    // The loader, made on first use; it lives for the process.
    static LuaResource& Instance();

    LuaResource(const LuaResource&) = delete;
    LuaResource& operator=(const LuaResource&) = delete;

    // The full location of a script path: "Assets/Art/" put in front unless the path contains it, and the
    // extension of its folder appended unless the path already contains it: "/Atlases" or "/Textures" give
    // ".png", "/Materials" ".mat", "/Prefabs" ".prefab", "/Sounds" ".mp3" (tested in that order); a path that
    // names none of these folders only gets the prefix.
    static std::string FullPath(std::string_view path);
    // The last "/"-separated part of `path` without its extension (from its last '.').
    static std::string FileNameWithoutExtension(std::string_view path);
    // The atlas location and sprite name that LoadSprite uses for `path`.
    static std::string SpriteAtlasLocation(std::string_view path);
    // The atlas location and sprite name that LoadSpriteAsync uses: the second-to-last and the last
    // "/"-separated parts (every ".png" removed from the last); a path without "/" raises std::out_of_range.
    static std::string SpriteAtlasLocationAsync(std::string_view path);
    static std::string SpriteNameAsync(std::string_view path);
    // Local scale (1, 1, 1), local position (0, 0, 0), identity rotation; a rect transform's offsets become
    // (0, 0). Null does nothing.
    static void ResetObject(engine::Transform* transform);

    // Loads the atlas of SpriteAtlasLocation(path) now and calls back with its sprite named
    // FileNameWithoutExtension(path) (null when the atlas has none). A location the resource module cannot
    // load raises its error to the caller.
    void LoadSprite(std::string_view path, LoadCallback callback);
    // The same in a later frame, with the atlas and sprite of SpriteAtlasLocationAsync and SpriteNameAsync.
    void LoadSpriteAsync(std::string_view path, LoadCallback callback);
    // Typed loads of FullPath(path).
    void LoadTextureAsync(std::string_view path, LoadCallback callback);
    void LoadMaterialAsync(std::string_view path, LoadCallback callback);
    void LoadAudioClipAsync(std::string_view path, LoadCallback callback);
    void LoadAnimClipAsync(std::string_view path, LoadCallback callback);
    void LoadAnimControllerAsync(std::string_view path, LoadCallback callback);
    // An instance of the template at FullPath(path), made by the resource module at the scene root.
    void LoadUIObjectAsync(std::string_view path, LoadCallback callback);
    // An instance of the template at FullPath(path), named FileNameWithoutExtension(path), parented under
    // the layer root `layer` of `sceneName`, reset (ResetObject), deactivated, then handed to the callback.
    // When that root is missing the instance is not kept: "<name> layer is error" is logged at the error
    // level, the instance is destroyed (its template spawn comes back) and the callback is not called. A scene
    // never registered with InitLayer, or a layer outside 0 to 9, destroys the instance too and then ends the
    // routine with std::out_of_range.
    void LoadUIPrefabAsync(std::string_view path, std::string_view sceneName, int layer, LoadCallback callback);
    // The resource module's raw-file load of `path` as given; the callback gets the file's local path.
    void LoadVideoAsync(std::string_view path, TextCallback callback);
    // Registers `root` as layer `layer` of `sceneName` (a later registration of the slot replaces it; null
    // empties it). A layer outside 0 to 9 raises std::out_of_range.
    void InitLayer(std::string_view sceneName, int layer, engine::Transform* root);
    // True once InitLayer registered a layer of the scene.
    bool HasScene(std::string_view sceneName) const;
    // The registered root; null when unregistered or destroyed (and for a layer outside 0 to 9).
    engine::Transform* LayerRoot(std::string_view sceneName, int layer) const;

    // Tests: forgets every layer root.
    void ResetForTests() { sceneRoots.clear(); }

private:
    using LayerRoots = std::array<engine::Ref<engine::Transform>, LayerCount>;

    LuaResource() : engine::Object("LuaResource") {}
    static void CheckLayer(int layer);
    template <class T> void LoadTyped(std::string location, LoadCallback callback);

    std::map<std::string, LayerRoots, std::less<>> sceneRoots;
};
