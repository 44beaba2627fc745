// [SECTION] paths          full locations and atlas / sprite names from script paths
// [SECTION] loads          the typed loads and the template placements
// [SECTION] bindings       the script-visible class `LuaResource`

#include "host/LuaResource.h"

#include <stdexcept>
#include <utility>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/ModuleSystem.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/ClassBinding.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceModule.h"

// Turns the short asset paths of scripts into full locations, loads from them through the resource
// module and hands each result to a callback. The path helpers are pure string functions. The load
// methods build owned strings from them, check that the module exists while the caller can still
// catch the error, then start a detached routine; LoadSprite and LoadVideoAsync start none. UI
// templates take one more step: their routine looks up a parent in sceneRoots, which InitLayer
// must have filled by the time the instance arrives. The binding block at the end exposes the
// class to Lua.
ENGINE_REGISTER_TYPE(LuaResource, "LuaResource", engine::Object)

namespace {

// One rule of FullPath: a path that contains `folder` gets `extension`. The leading slash makes
// the folder match only at the start of a path part.
struct FolderExtension {
    const char* folder;
    const char* extension;
};
// Tested in this order: the first folder the path names decides.
constexpr FolderExtension kFolderExtensions[] = {
    {"/Atlases", ".png"}, {"/Textures", ".png"}, {"/Materials", ".mat"}, {"/Prefabs", ".prefab"}, {"/Sounds", ".mp3"},
};
constexpr std::string_view kPngExtension = ".png";

VovavAzurav::ResourceModule& RequireResourceModule() {
    auto* module = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>();
    // Throwing here lets every caller use the reference without a null test of its own.
    if (module == nullptr) throw VovavAzurav::VovavAzuravException(LuaResource::ComponentInvalidText);
    return *module;
}

// The "/"-separated parts of a path, empty parts kept.
std::vector<std::string_view> SplitPath(std::string_view path) {
    // The result has at least one part, so back() is valid on it: "" gives one empty part, and
    // "a//b" gives "a", "" and "b". The parts are views into `path` and must not outlive its text.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

std::string RemoveAll(std::string text, std::string_view what) {
    // The search resumes at the cut, where the following text has moved up: "a.png.png" becomes
    // "a.png", then "a".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
    return text;
}

// Hands the instance back to its template's pool: hidden at once, destroyed at the end of the frame.
void Discard(engine::GameObject* instance) {
    instance->SetActive(false);
    engine::Object::Destroy(instance);
}

} // namespace

LuaResource& LuaResource::Instance() {
    // Never freed: Provider and the scripts' userdata point at it for the life of the process.
    static LuaResource* const instance = new LuaResource();
    return *instance;
}

// ---- [SECTION] paths ------------------------------------------------------------------------------------------

std::string LuaResource::FullPath(std::string_view path) {
    std::string full(path);
    // The prefix must come before the folder test, because it supplies the slash the rules look
    // for: "Textures/hero" matches "/Textures" only as "Assets/Art/Textures/hero", and then
    // becomes "Assets/Art/Textures/hero.png".
    if (full.find(ArtRoot) == std::string::npos) full.insert(0, ArtRoot);
    for (const FolderExtension& rule : kFolderExtensions) {
        if (full.find(rule.folder) == std::string::npos) continue;
        if (full.find(rule.extension) == std::string::npos) full += rule.extension;
        // Returns even when nothing was appended, so a later rule cannot add a second extension.
        return full;
    }
    return full;
}

// The folder part is cut off first, so a dot in a folder name does not count: "UI.v2/gold" gives
// "gold". Only the last extension goes: "Icons/gold.v2.png" gives "gold.v2". A path ending in "/"
// gives an empty name.
std::string LuaResource::FileNameWithoutExtension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

// Here the atlas is named after the file itself: "Icons/gold.png" gives
// "Assets/Art/UI/SpriteAtlases/gold.spriteatlas", and LoadSprite then asks that atlas for the
// sprite "gold".
std::string LuaResource::SpriteAtlasLocation(std::string_view path) {
    return SpriteAtlasFolder + FileNameWithoutExtension(path) + SpriteAtlasExtension;
}

// Here the atlas is named after the folder that holds the file: "UI/Icons/gold.png" gives
// "Assets/Art/UI/SpriteAtlases/Icons.spriteatlas". The same path therefore leads to a different
// atlas than in SpriteAtlasLocation.
std::string LuaResource::SpriteAtlasLocationAsync(std::string_view path) {
    const std::vector<std::string_view> parts = SplitPath(path);
    // Without this test, size() - 2 would wrap around for a single part and index far outside the
    // vector.
    if (parts.size() < 2) throw std::out_of_range("Index was outside the bounds of the array.");
    return SpriteAtlasFolder + std::string(parts[parts.size() - 2]) + SpriteAtlasExtension;
}

// Unlike FileNameWithoutExtension, this removes only ".png": "Icons/gold.png" gives "gold", while
// "Icons/gold.tga" keeps its extension.
std::string LuaResource::SpriteNameAsync(std::string_view path) {
    const std::vector<std::string_view> parts = SplitPath(path);
    if (parts.size() < 2) throw std::out_of_range("Index was outside the bounds of the array.");
    return RemoveAll(std::string(parts.back()), kPngExtension);
}

void LuaResource::ResetObject(engine::Transform* transform) {
    if (transform == nullptr) return;
    transform->SetLocalScale(engine::Vector3::One());
    transform->SetLocalPosition(engine::Vector3());
    transform->SetLocalRotation(engine::Quaternion());
    // The offsets are written after the local position because both describe where a rect sits;
    // this way the zero offsets are what remains.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform)) {
        rect->SetOffsetMin(engine::Vector2());
        rect->SetOffsetMax(engine::Vector2());
    }
}

// ---- [SECTION] loads ------------------------------------------------------------------------------------------

namespace {

// The strings and the callback are taken by value because the routine outlives the call that
// started it; a view of the script's path could be gone when the load completes.
tasks::Task<> LoadSpriteRoutine(std::string atlasLocation, std::string spriteName, LuaResource::LoadCallback callback) {
    auto load = RequireResourceModule().LoadAssetAsync<engine::SpriteAtlas>(std::move(atlasLocation));
    engine::SpriteAtlas* atlas = co_await std::move(load);
    // A missing atlas and a missing sprite both end as null, and the callback still runs, so the
    // script gets an answer either way.
    engine::Sprite* sprite = atlas != nullptr ? atlas->GetSprite(spriteName) : nullptr;
    if (callback) callback(sprite);
}

template <class T> tasks::Task<> LoadTypedRoutine(std::string location, LuaResource::LoadCallback callback) {
    auto load = RequireResourceModule().LoadAssetAsync<T>(std::move(location));
    T* asset = co_await std::move(load);
    if (callback) callback(asset);
}

tasks::Task<> LoadInstanceRoutine(std::string location, LuaResource::LoadCallback callback) {
    auto load = RequireResourceModule().LoadGameObjectAsync(std::move(location));
    engine::GameObject* instance = co_await std::move(load);
    if (callback) callback(instance);
}

} // namespace

template <class T> void LuaResource::LoadTyped(std::string location, LoadCallback callback) {
    // Called only for its exception: raised here it reaches the caller, whereas inside the
    // forgotten routine it would end up as an unobserved task error.
    RequireResourceModule();
    LoadTypedRoutine<T>(std::move(location), std::move(callback)).Forget();
}

// Runs without a routine, so the callback is called before this method returns.
void LuaResource::LoadSprite(std::string_view path, LoadCallback callback) {
    engine::SpriteAtlas* atlas = RequireResourceModule().LoadAsset<engine::SpriteAtlas>(SpriteAtlasLocation(path));
    engine::Sprite* sprite = atlas != nullptr ? atlas->GetSprite(FileNameWithoutExtension(path)) : nullptr;
    if (callback) callback(sprite);
}

void LuaResource::LoadSpriteAsync(std::string_view path, LoadCallback callback) {
    // Both names are worked out before the routine starts, so a path without "/" raises its
    // std::out_of_range to the caller, even ahead of the module check.
    std::string atlas = SpriteAtlasLocationAsync(path);
    std::string sprite = SpriteNameAsync(path);
    RequireResourceModule();
    LoadSpriteRoutine(std::move(atlas), std::move(sprite), std::move(callback)).Forget();
}

void LuaResource::LoadTextureAsync(std::string_view path, LoadCallback callback) {
    LoadTyped<engine::Texture>(FullPath(path), std::move(callback));
}

void LuaResource::LoadMaterialAsync(std::string_view path, LoadCallback callback) {
    LoadTyped<engine::Material>(FullPath(path), std::move(callback));
}

void LuaResource::LoadAudioClipAsync(std::string_view path, LoadCallback callback) {
    LoadTyped<engine::AudioClip>(FullPath(path), std::move(callback));
}

void LuaResource::LoadAnimClipAsync(std::string_view path, LoadCallback callback) {
    LoadTyped<engine::AnimationClip>(FullPath(path), std::move(callback));
}

void LuaResource::LoadAnimControllerAsync(std::string_view path, LoadCallback callback) {
    // Asks for the base type, which AnimatorController derives from.
    LoadTyped<engine::RuntimeAnimatorController>(FullPath(path), std::move(callback));
}

// The instance is handed over just as the module made it; naming, parenting and resetting are done
// only by LoadUIPrefabAsync.
void LuaResource::LoadUIObjectAsync(std::string_view path, LoadCallback callback) {
    RequireResourceModule();
    LoadInstanceRoutine(FullPath(path), std::move(callback)).Forget();
}

namespace {

// The raw loader pointer stays valid across the wait because the one LuaResource is never freed.
tasks::Task<> LoadUIPrefabRoutine(LuaResource* loader, std::string location, std::string name, std::string sceneName,
                                  int layer, LuaResource::LoadCallback callback) {
    auto load = RequireResourceModule().LoadGameObjectAsync(std::move(location));
    engine::GameObject* instance = co_await std::move(load);
    // Must come before the first use of the instance. Nothing was created, so there is nothing to
    // discard.
    if (instance == nullptr) {
        if (callback) callback(nullptr);
        co_return;
    }
    instance->SetName(name);
    // The scene and layer are checked only after the load, so a root registered while the load was
    // under way still counts. Each failing branch below discards the instance first, or it would
    // stay in the scene without an owner.
    if (!loader->HasScene(sceneName)) {
        Discard(instance);
        throw std::out_of_range("No layer roots are registered for the scene '" + sceneName + "'.");
    }
    // LayerRoot answers null for a bad layer too; testing the range first keeps a wrong number (an
    // exception) apart from an empty or destroyed root (a logged error).
    if (layer < 0 || layer >= LuaResource::LayerCount) {
        Discard(instance);
        throw std::out_of_range("Layer " + std::to_string(layer) + " is outside 0 to " +
                                std::to_string(LuaResource::LayerCount - 1) + ".");
    }
    engine::Transform* root = loader->LayerRoot(sceneName, layer);
    if (root == nullptr) {
        VovavAzurav::Log::Error(name + LuaResource::LayerErrorSuffix);
        Discard(instance);
        co_return;
    }
    instance->transform()->SetParent(root, false);
    // Must follow SetParent, since the values being reset are relative to the new parent.
    LuaResource::ResetObject(instance->transform());
    // The callback receives an inactive instance, so the script can fill it in before showing it.
    instance->SetActive(false);
    if (callback) callback(instance);
}

} // namespace

void LuaResource::LoadUIPrefabAsync(std::string_view path, std::string_view sceneName, int layer,
                                    LoadCallback callback) {
    RequireResourceModule();
    LoadUIPrefabRoutine(this, FullPath(path), FileNameWithoutExtension(path), std::string(sceneName), layer,
                        std::move(callback))
        .Forget();
}

// The path goes to the module unchanged: no "Assets/Art/" prefix and no extension are added.
void LuaResource::LoadVideoAsync(std::string_view path, TextCallback callback) {
    RequireResourceModule().LoadRawFileAsync(path, [callback = std::move(callback)](const std::string& localPath) {
        if (callback) callback(localPath);
    });
}

void LuaResource::CheckLayer(int layer) {
    if (layer < 0 || layer >= LayerCount) {
        throw std::out_of_range("Layer " + std::to_string(layer) + " is outside 0 to " +
                                std::to_string(LayerCount - 1) + ".");
    }
}

void LuaResource::InitLayer(std::string_view sceneName, int layer, engine::Transform* root) {
    // Checked before the map is touched, so a bad layer does not leave an empty entry that would
    // make HasScene answer true.
    CheckLayer(layer);
    auto it = sceneRoots.find(sceneName);
    // A new scene starts with ten empty slots; the other nine stay null until they are registered
    // themselves.
    if (it == sceneRoots.end()) it = sceneRoots.emplace(std::string(sceneName), LayerRoots{}).first;
    it->second[static_cast<std::size_t>(layer)] = root;
}

// Tells only that the scene has an entry. It stays true when all its roots are null or destroyed,
// so LayerRoot's result still needs a null test.
bool LuaResource::HasScene(std::string_view sceneName) const { return sceneRoots.find(sceneName) != sceneRoots.end(); }

engine::Transform* LuaResource::LayerRoot(std::string_view sceneName, int layer) const {
    if (layer < 0 || layer >= LayerCount) return nullptr;
    auto it = sceneRoots.find(sceneName);
    return it != sceneRoots.end() ? it->second[static_cast<std::size_t>(layer)].Get() : nullptr;
}

// ---- [SECTION] bindings ---------------------------------------------------------------------------------------

namespace {
LuaResource* InstancePointer() { return &LuaResource::Instance(); }
} // namespace

LUABIND_BINDINGS(BindLuaResource, luabind::kSystemBindingOrder) {
    // These two signatures are those of LoadCallback and TextCallback, the callback parameters of
    // the methods bound below.
    luabind::DelegateRegistry::Register<engine::Object*>("Action<Object>");
    luabind::DelegateRegistry::Register<const std::string&>("Action<string>");
    // Function binds the static helpers, while Method binds members that scripts call on
    // `LuaResource.Instance`. HasScene and LayerRoot are left to C++ callers.
    luabind::Class<LuaResource, engine::Object>(state, "LuaResource")
        .StaticProperty<&InstancePointer>("Instance")
        .Function<&LuaResource::FullPath>("FullPath")
        .Function<&LuaResource::ResetObject>("ResetObject")
        .Method<&LuaResource::LoadSprite>("LoadSprite")
        .Method<&LuaResource::LoadSpriteAsync>("LoadSpriteAsync")
        .Method<&LuaResource::LoadTextureAsync>("LoadTextureAsync")
        .Method<&LuaResource::LoadMaterialAsync>("LoadMaterialAsync")
        .Method<&LuaResource::LoadAudioClipAsync>("LoadAudioClipAsync")
        .Method<&LuaResource::LoadAnimClipAsync>("LoadAnimClipAsync")
        .Method<&LuaResource::LoadAnimControllerAsync>("LoadAnimControllerAsync")
        .Method<&LuaResource::LoadUIObjectAsync>("LoadUIObjectAsync")
        .Method<&LuaResource::LoadUIPrefabAsync>("LoadUIPrefabAsync")
        .Method<&LuaResource::LoadVideoAsync>("LoadVideoAsync")
        .Method<&LuaResource::InitLayer>("InitLayer");
}
