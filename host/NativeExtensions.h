#pragma once
// Small helpers for the scripts (bound as the table `NativeExtensions`): typed views of loaded objects,
// tolerant number parsing, console output and destruction of engine objects. Instantiate and As<T> are for
// native callers only. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/AnimatorController.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"

class NativeExtensions {
public:
    // `obj` when it is exactly that kind (not a subclass of it); otherwise null.
    static engine::Sprite* AsSprite(engine::Object* obj);
    static engine::GameObject* AsGameObject(engine::Object* obj);
    static engine::AudioClip* AsAudioClip(engine::Object* obj);
    static engine::AnimationClip* AsAnimClip(engine::Object* obj);
    // `obj` when it is that kind or a kind derived from it; otherwise null.
    static engine::Texture* AsTexture(engine::Object* obj);
    static engine::Material* AsMaterial(engine::Object* obj);
    static engine::RuntimeAnimatorController* AsAnimController(engine::Object* obj);

    // The text as a signed 32-bit, unsigned 32-bit or signed 64-bit integer; 0 when it does not parse (none,
    // empty, not all digits, out of range). Accepted: optional spaces and tabs around, one '+' or '-' sign,
    // then ASCII digits only ("-0" is 0 for the unsigned form too).
    static std::int32_t IntValue(const std::optional<std::string>& text);
    static std::uint32_t UIntValue(const std::optional<std::string>& text);
    static std::int64_t Int64Value(const std::optional<std::string>& text);

    // The text on the engine's normal, warning and error channel.
    static void Log(std::string_view text);
    static void LogW(std::string_view text);
    static void LogE(std::string_view text);

    // Destroys the object at the end of the frame; null does nothing.
    static void Destroy(engine::Object* obj);
    // A clone of the scene object at the active scene's root; null for null.
    static engine::GameObject* Instantiate(engine::GameObject* obj);
    // `obj` as a T (or a kind derived from it); otherwise null.
    template <class T> static T* As(engine::Object* obj) { return dynamic_cast<T*>(obj); }
};
