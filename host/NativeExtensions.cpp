// [SECTION] views and parsers
// [SECTION] bindings       `NativeExtensions` and the loadable asset classes the scripts receive

#include "host/NativeExtensions.h"

#include <charconv>
#include <limits>

#include <lua.hpp>

#include "engine/assets/SpriteAtlas.h"
#include "engine/console/Debug.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/ClassBinding.h"

// ---- [SECTION] views and parsers ------------------------------------------------------------------------------

namespace {

// Gives Lua scripts typed views of engine objects, lenient number parsing, logging and object
// destruction, and binds the asset classes that loads return. A script typically receives a plain
// Object from a load callback and narrows it with one of the As functions, which answer null on a
// mismatch. The integer functions share one parser and turn its failure into 0. The log functions
// pass through a raw Lua wrapper that first converts the value to text.
template <class T> T* Exactly(engine::Object* obj) {
    // Compares the type descriptors by address, so an object of a derived class gives null as
    // well. The static_cast relies on this test.
    return obj != nullptr && &obj->GetType() == &engine::TypeOf<T>() ? static_cast<T*>(obj) : nullptr;
}

// The integer in `text` as .NET's integer parsing reads it (leading/trailing white space, a sign, digits);
// none when it does not parse or does not fit.
template <class T> std::optional<T> ParseInteger(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string_view s = *text;
    constexpr std::string_view kWhite = " \t\n\v\f\r";
    const std::size_t first = s.find_first_not_of(kWhite);
    // Catches empty text and text of nothing but white space; past this line find_last_not_of is
    // sure to find a character.
    if (first == std::string_view::npos) return std::nullopt;
    // For " 42 " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    s = s.substr(first, s.find_last_not_of(kWhite) - first + 1);
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        // Just one sign is taken off. from_chars accepts no sign for an unsigned type and skips no
        // white space, so "+-5" and "- 5" both fail below.
        s.remove_prefix(1);
    }
    // Text that was only a sign, such as "-", ends here.
    if (s.empty()) return std::nullopt;
    // Magnitude first, in the widest unsigned type, so "-0" and the minimum values parse too.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    // The second test demands that every character was used: "12x" stops at the "x" and is refused
    // instead of being read as 12. A number too large for 64 bits comes back as an error.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (!negative) {
        // Without this test the cast would silently wrap: 2147483648 does not fit std::int32_t and
        // gives none.
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(magnitude);
    }
    // Zero leaves before the signed branch, which subtracts 1 from the magnitude and would wrap.
    // It also lets an unsigned type accept "-0", although "-1" gives none.
    if (magnitude == 0) return T(0);
    if constexpr (std::is_unsigned_v<T>) {
        return std::nullopt;
    } else {
        // The size of the minimum value, found without negating the minimum itself, which would
        // overflow. For std::int32_t: -(-2147483648 + 1) is 2147483647, plus 1 is 2147483648.
        const auto limit = static_cast<std::uint64_t>(-(std::numeric_limits<T>::min() + 1)) + 1;
        if (magnitude > limit) return std::nullopt;
        // Subtracts 1 before negating and again after, so that the minimum never passes through a
        // positive value that does not fit: 2147483648 becomes 2147483647, then -2147483647, then
        // -2147483648.
        return static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
    }
}

} // namespace

engine::Sprite* NativeExtensions::AsSprite(engine::Object* obj) { return Exactly<engine::Sprite>(obj); }
engine::GameObject* NativeExtensions::AsGameObject(engine::Object* obj) { return Exactly<engine::GameObject>(obj); }
engine::AudioClip* NativeExtensions::AsAudioClip(engine::Object* obj) { return Exactly<engine::AudioClip>(obj); }
engine::AnimationClip* NativeExtensions::AsAnimClip(engine::Object* obj) { return Exactly<engine::AnimationClip>(obj); }
// Textures go through As rather than Exactly: an exact match on Texture would refuse a Texture2D,
// whose own type is the derived one.
engine::Texture* NativeExtensions::AsTexture(engine::Object* obj) { return As<engine::Texture>(obj); }
engine::Material* NativeExtensions::AsMaterial(engine::Object* obj) { return As<engine::Material>(obj); }
engine::RuntimeAnimatorController* NativeExtensions::AsAnimController(engine::Object* obj) {
    // An exact match would likewise refuse an AnimatorController, which derives from this type.
    return As<engine::RuntimeAnimatorController>(obj);
}

// Missing, malformed and out-of-range text all give 0, so a caller cannot tell "abc" from "0".
std::int32_t NativeExtensions::IntValue(const std::optional<std::string>& text) {
    return ParseInteger<std::int32_t>(text).value_or(0);
}
// Negative text gives 0 instead of wrapping to a large number; "4294967295" is the largest value
// that gets through.
std::uint32_t NativeExtensions::UIntValue(const std::optional<std::string>& text) {
    return ParseInteger<std::uint32_t>(text).value_or(0);
}
std::int64_t NativeExtensions::Int64Value(const std::optional<std::string>& text) {
    return ParseInteger<std::int64_t>(text).value_or(0);
}

void NativeExtensions::Log(std::string_view text) { engine::Debug::Log(text); }
void NativeExtensions::LogW(std::string_view text) { engine::Debug::LogWarning(text); }
// Script errors go to the error channel, so that they are counted and shown as errors.
void NativeExtensions::LogE(std::string_view text) { engine::Debug::LogError(text); }

void NativeExtensions::Destroy(engine::Object* obj) {
    if (obj != nullptr) engine::Object::Destroy(obj);
}

engine::GameObject* NativeExtensions::Instantiate(engine::GameObject* obj) {
    return obj != nullptr ? engine::Instantiate(*obj) : nullptr;
}

// ---- [SECTION] bindings ---------------------------------------------------------------------------------------

namespace {

// Log(obj), LogW(obj), LogE(obj): any Lua value, written as tostring(value).
template <void (*Write)(std::string_view)> int LogValue(lua_State* L) {
    // Going through the script's global tostring honours __tostring metamethods and any
    // replacement the scripts installed. An error raised in it passes on to the Lua caller.
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    size_t size = 0;
    // The pointer belongs to the Lua string on the stack, which stays there until Write has
    // finished. The explicit size keeps text with embedded zero bytes whole.
    const char* text = lua_tolstring(L, -1, &size);
    // The text is null when tostring returned neither a string nor a number, which a replaced
    // tostring can do.
    Write(text != nullptr ? std::string_view(text, size) : std::string_view("nil"));
    return 0;
}

int TextureWidth(engine::Texture* texture) { return texture->width(); }
int TextureHeight(engine::Texture* texture) { return texture->height(); }
// rect() returns a whole struct; these wrappers pick one field each, so that scripts read it as a
// plain property.
float SpriteWidth(engine::Sprite* sprite) { return sprite->rect().width; }
float SpriteHeight(engine::Sprite* sprite) { return sprite->rect().height; }

} // namespace

// The asset classes that loads hand to the scripts: bound so that they travel as objects.
LUABIND_BINDINGS(BindEngineAssets, luabind::kEngineUiBindingOrder) {
    luabind::Class<engine::Texture, engine::Object>(state, "Texture")
        .Property<&TextureWidth>("width")
        .Property<&TextureHeight>("height");
    // Adds no members of its own; naming Texture as the base is what gives scripts its width and
    // height.
    luabind::Class<engine::Texture2D, engine::Texture>(state, "Texture2D");
    luabind::Class<engine::Sprite, engine::Object>(state, "Sprite")
        .Property<&SpriteWidth>("width")
        .Property<&SpriteHeight>("height");
    luabind::Class<engine::SpriteAtlas, engine::Object>(state, "SpriteAtlas")
        .Method<&engine::SpriteAtlas::GetSprite>("GetSprite")
        .Property<&engine::SpriteAtlas::spriteCount>("spriteCount");
    luabind::Class<engine::Material, engine::Object>(state, "Material").Property<&engine::Material::shader>("shader");
    luabind::Class<engine::AudioClip, engine::Object>(state, "AudioClip")
        .Property<&engine::AudioClip::length>("length");
    luabind::Class<engine::AnimationClip, engine::Object>(state, "AnimationClip")
        .Property<&engine::AnimationClip::length>("length");
    luabind::Class<engine::RuntimeAnimatorController, engine::Object>(state, "RuntimeAnimatorController");
    luabind::Class<engine::AnimatorController, engine::RuntimeAnimatorController>(state, "AnimatorController");
}

LUABIND_BINDINGS(BindNativeExtensions, luabind::kSystemBindingOrder) {
    // The log functions are bound raw because they read any Lua value straight from the stack; the
    // others have fixed C++ parameter types.
    luabind::Class<NativeExtensions>(state, "NativeExtensions")
        .Function<&NativeExtensions::AsSprite>("AsSprite")
        .Function<&NativeExtensions::AsGameObject>("AsGameObject")
        .Function<&NativeExtensions::AsAudioClip>("AsAudioClip")
        .Function<&NativeExtensions::AsAnimClip>("AsAnimClip")
        .Function<&NativeExtensions::AsTexture>("AsTexture")
        .Function<&NativeExtensions::AsMaterial>("AsMaterial")
        .Function<&NativeExtensions::AsAnimController>("AsAnimController")
        .Function<&NativeExtensions::IntValue>("IntValue")
        .Function<&NativeExtensions::UIntValue>("UIntValue")
        .Function<&NativeExtensions::Int64Value>("Int64Value")
        .RawFunction("Log", &LogValue<&NativeExtensions::Log>)
        .RawFunction("LogW", &LogValue<&NativeExtensions::LogW>)
        .RawFunction("LogE", &LogValue<&NativeExtensions::LogE>)
        .Function<&NativeExtensions::Destroy>("Destroy");
}
