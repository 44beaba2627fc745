#pragma once
// Animator controllers as bundle assets. Headless: the states a controller plays (by clip name) and its
// default state; nothing is evaluated.
//
// Bundle entry type "engine.AnimatorController", payload (every field optional):
//   { "clips": [ "Idle", "Run" ], "defaultState": "Idle" }
// The default state, when given, must be one of the clips; without one it is the first clip.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Base of every controller kind; what an animator accepts.
class RuntimeAnimatorController : public Object {
    ENGINE_TYPE(RuntimeAnimatorController)
public:
    RuntimeAnimatorController() = default;
    explicit RuntimeAnimatorController(std::string name) : Object(std::move(name)) {}

    // The names of the clips the controller plays, in payload order.
    const std::vector<std::string>& animationClipNames() const { return m_clipNames; }

protected:
    std::vector<std::string> m_clipNames;
};

class AnimatorController final : public RuntimeAnimatorController {
    ENGINE_TYPE(AnimatorController)
public:
    static constexpr const char* kBundleType = "engine.AnimatorController";

    AnimatorController() = default;
    AnimatorController(std::string name, std::vector<std::string> clipNames, std::string defaultState = {});

    // The state entered first; empty for a controller without clips.
    const std::string& defaultState() const { return m_defaultState; }

    // Builds the asset from its bundle payload; throws asset_payload::AssetPayloadError on bad data.
    static std::unique_ptr<AnimatorController> FromPayload(std::string name, std::string_view payload,
                                                           const std::string& source);

private:
    std::string m_defaultState;
};

} // namespace engine
