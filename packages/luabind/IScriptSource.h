#pragma once
// Where bundle-mode scripts come from: a code bundle of text assets. The host adapts the engine's asset
// bundle to it; tests give their own.

#include <optional>
#include <string>

namespace luabind {

class IScriptSource {
public:
    virtual ~IScriptSource() = default;
    // The bytes of the text asset `assetName` ("Assets/Art/_Lua/Init.lua"); none when the bundle has no
    // such asset. The source unloads the asset object itself once the bytes are taken.
    virtual std::optional<std::string> LoadText(const std::string& assetName) = 0;
    // Unloads the bundle together with every object loaded from it.
    virtual void Unload() = 0;
};

} // namespace luabind
