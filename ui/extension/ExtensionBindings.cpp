// Script bindings of the UI extensions.
//
// [SECTION] colours as tables
// [SECTION] ToUIExtension
// [SECTION] AudioMgr and the sound components
// [SECTION] SetSpriteExtensions

#include <lua.hpp>

#include <stdexcept>
#include <vector>

#include "engine/assets/SpriteRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/LuaBind.h"
#include "ui/extension/AudioMgr.h"
#include "ui/extension/SetSpriteExtensions.h"
#include "ui/extension/SoundButtonExtension.h"
#include "ui/extension/SoundToggleExtension.h"
#include "ui/extension/ToUIExtension.h"

namespace {

// ---- [SECTION] colours as tables -------------------------------------------------------------------------------

constexpr const char* kChannels[] = {"r", "g", "b", "a"};

// Leaves exactly one new table on the stack, so a binding that ends with it returns 1. Each
// lua_setfield pops the number pushed just before it, which keeps the table at index -2 on every
// pass.
void PushColor(lua_State* L, engine::Color color) {
    const float values[] = {color.r, color.g, color.b, color.a};
    lua_createtable(L, 0, 4);
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(L, values[i]);
        lua_setfield(L, -2, kChannels[i]);
    }
}

// A table { r, g, b [, a] } (a defaults to 1).
engine::Color CheckColor(lua_State* L, int index) {
    // Tested before the first lua_getfield, which on a value that cannot be indexed would raise
    // Lua's own error instead of this argument message.
    if (!lua_istable(L, index)) luabind::detail::ThrowArgumentError(L, index, "colour table {r, g, b, a}");
    float values[] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        lua_getfield(L, index, kChannels[i]);
        // lua_isnumber also accepts a string that converts to a number, so r = "0.5" is read as
        // 0.5. Nothing is clamped here: a channel of 2 passes through and is limited to 255 only
        // when ToHtmlString turns it into text.
        if (lua_isnumber(L, -1)) {
            values[i] = static_cast<float>(lua_tonumber(L, -1));
        } else if (!lua_isnil(L, -1) || i < 3) {
            // Reached when r, g or b is missing, or when a channel holds something that is not a
            // number. Only an absent a gets past, keeping the 1 set in `values`. The pop drops the
            // refused value before the error is raised.
            lua_pop(L, 1);
            luabind::detail::ThrowArgumentError(L, index, "colour table {r, g, b, a}");
        }
        lua_pop(L, 1);
    }
    return {values[0], values[1], values[2], values[3]};
}

// ---- [SECTION] ToUIExtension ---------------------------------------------------------------------------------------

ToUIExtension* NewExtension() { return ToUIExtension::Shared(); }

// A text that does not parse comes back as a table of four zeros, not as nil or an error, so a
// script cannot tell it from "#00000000".
int ColorToRGBA(lua_State* L) {
    return luabind::detail::Guarded(L, [L] {
        auto* self = luabind::Stack<ToUIExtension*>::CheckSelf(L, 1);
        PushColor(L, self->ColorToRGBA(luabind::Stack<std::string>::Check(L, 2)));
        return 1;
    });
}

// The colour arrives as a table, so the argument goes through CheckColor. For example {r = 1, g =
// 0.5, b = 0} gets a = 1 and gives "FF8000FF", since 0.5 * 255 = 127.5 rounds to 128, which is 80
// in hex.
int RGBAToColor(lua_State* L) {
    return luabind::detail::Guarded(L, [L] {
        auto* self = luabind::Stack<ToUIExtension*>::CheckSelf(L, 1);
        return luabind::Stack<std::string>::Push(L, self->RGBAToColor(CheckColor(L, 2)));
    });
}

// The alpha does not appear in the result, but CheckColor still reads it, so a table with a = "x"
// is refused here too.
int RGBToColor(lua_State* L) {
    return luabind::detail::Guarded(L, [L] {
        auto* self = luabind::Stack<ToUIExtension*>::CheckSelf(L, 1);
        return luabind::Stack<std::string>::Push(L, self->RGBToColor(CheckColor(L, 2)));
    });
}

// ---- [SECTION] AudioMgr and the sound components ---------------------------------------------------------------

// mgr:SetSourcePool({ source, ... }): the effect sources (AudioSource components).
int SetSourcePool(lua_State* L) {
    return luabind::detail::Guarded(L, [L] {
        auto* self = luabind::Stack<AudioMgr*>::CheckSelf(L, 1);
        if (!lua_istable(L, 2)) luabind::detail::ThrowArgumentError(L, 2, "table of AudioSource");
        // Filled completely before the manager is touched, so an entry that makes CheckSelf throw
        // leaves the current pool as it was. An empty table hands over an empty vector.
        std::vector<engine::AudioSource*> sources;
        const int count = static_cast<int>(lua_objlen(L, 2));
        // Lua lists start at 1, so the range is 1 to count inclusive.
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, 2, i);
            // The entry just pushed is on top, and lua_gettop gives its absolute index. The pop
            // that follows keeps the stack from growing with the length of the table.
            sources.push_back(luabind::Stack<engine::AudioSource*>::CheckSelf(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        self->SetSourcePool(std::move(sources));
        return 0;
    });
}

// ---- [SECTION] SetSpriteExtensions ---------------------------------------------------------------------------------

// SetSpriteExtensions.SetSprite(image, location [, setNativeSize]) or (spriteRenderer, location).
int SetSprite(lua_State* L) {
    // One script name stands for two C++ overloads, and the runtime type of the first argument
    // picks between them. The location is read before that type is tested.
    return luabind::detail::Guarded(L, [L] {
        engine::Object* target = luabind::detail::CheckObject(L, 1, false);
        const std::string location = luabind::Stack<std::string>::Check(L, 2);
        if (auto* image = dynamic_cast<engine::Image*>(target)) {
            // A missing third argument counts as false. In Lua only nil and false are false, so
            // passing 0 turns the native size on. The sprite renderer branch does not look at a
            // third argument.
            SetSpriteExtensions::SetSprite(image, location, lua_toboolean(L, 3) != 0);
        } else if (auto* renderer = dynamic_cast<engine::SpriteRenderer*>(target)) {
            SetSpriteExtensions::SetSprite(renderer, location);
        } else {
            // A null target ends here as well, because dynamic_cast of a null pointer gives null
            // in both tests.
            luabind::detail::ThrowArgumentError(L, 1, "Image or SpriteRenderer");
        }
        return 0;
    });
}

} // namespace

// The names given as strings are what scripts call, so renaming one breaks them even though the
// C++ still builds. "New" creates nothing: it returns the shared ToUIExtension each time. The
// colour methods and SetSourcePool are raw because they read or build Lua tables themselves.
LUABIND_BINDINGS(BindUIExtensions, luabind::kSystemBindingOrder) {
    luabind::DelegateRegistry::RegisterDefaults();
    luabind::Class<ToUIExtension, engine::Object>(state, "ToUIExtension")
        .Function<&NewExtension>("New")
        .Method<&ToUIExtension::FilterChatWord>("FilterChatWord")
        .Method<&ToUIExtension::CheckChatWord>("CheckChatWord")
        .Method<&ToUIExtension::FilterChatHref>("FilterChatHref")
        .Method<&ToUIExtension::CapScreenToRawImage>("CapScreenToRawImage")
        .Method<&ToUIExtension::ToWaitEndFrame>("ToWaitEndFrame")
        .Method<&ToUIExtension::YieldFrame>("YieldFrame")
        .RawMethod("ColorToRGBA", &ColorToRGBA)
        .RawMethod("RGBAToColor", &RGBAToColor)
        .RawMethod("RGBToColor", &RGBToColor)
        .Method<&ToUIExtension::RestartGame>("RestartGame")
        .Method<&ToUIExtension::SetString>("SetString")
        .Method<&ToUIExtension::GetString>("GetString");

    // PlayBtnSound and PlayBtnSoundByType are bound as plain functions without a manager instance,
    // while the other entries need one as self.
    luabind::Class<AudioMgr, engine::Component>(state, "AudioMgr")
        .Function<&AudioMgr::PlayBtnSound>("PlayBtnSound")
        .Function<&AudioMgr::PlayBtnSoundByType>("PlayBtnSoundByType")
        .Method<&AudioMgr::PlayEffect>("PlayEffect")
        .Method<&AudioMgr::PauseAllOthers>("PauseAllOthers")
        .Method<&AudioMgr::PlayMusic>("PlayMusic")
        .Method<&AudioMgr::StopMusic>("StopMusic")
        .Method<&AudioMgr::RePlayMusic>("RePlayMusic")
        .Method<&AudioMgr::MuteMusic>("MuteMusic")
        .Method<&AudioMgr::MuteEffect>("MuteEffect")
        .Method<&AudioMgr::MusicVolume>("MusicVolume")
        .Method<&AudioMgr::EffectVolume>("EffectVolume")
        .Method<&AudioMgr::ChangeAudioSpeed>("ChangeAudioSpeed")
        .RawMethod("SetSourcePool", &SetSourcePool);
    luabind::Class<SoundButtonExtension, engine::Component>(state, "SoundButtonExtension")
        .Method<&SoundButtonExtension::PlaySound>("PlaySound");
    luabind::Class<SoundToggleExtension, engine::Component>(state, "SoundToggleExtension")
        .Method<&SoundToggleExtension::PlaySound>("PlaySound");
    // Bound as a function without self, so the image or renderer is argument 1, as SetSprite
    // expects.
    luabind::Class<SetSpriteExtensions>(state, "SetSpriteExtensions").RawFunction("SetSprite", &SetSprite);
}
