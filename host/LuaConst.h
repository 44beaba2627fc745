#pragma once
// Where the development-mode scripts live.

#include <string>

class LuaConst {
public:
    static constexpr const char* osDir = "Android"; // the platform folder under the persistent-data folder

    // "<persistent-data folder>/Android/Lua", read from the engine on each call (tests move the folder).
    static std::string luaResDir();
};
