/*
 * Joins the persistent-data folder and the platform folder, so "/data" gives "/data/Android/Lua".
 */
#include "host/LuaConst.h"

#include "engine/app/Application.h"
#include "framework/utility/UtilityText.h"

namespace {
constexpr const char* kLuaResDirFormat = "{0}/{1}/Lua";
}

std::string LuaConst::luaResDir() {
    return VovavAzurav::Utility::Text::Format(kLuaResDirFormat, engine::Application::persistentDataPath(), osDir);
}
