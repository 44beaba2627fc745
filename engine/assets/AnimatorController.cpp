/*
 * Builds an AnimatorController from a bundle entry's JSON: a list of clip names and the state to
 * start from. FromPayload validates both and the constructor fills in a missing default state. A
 * static initializer registers the loader with AssetBundle.
 */
#include "engine/assets/AnimatorController.h"

#include <algorithm>

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::RuntimeAnimatorController, "engine.RuntimeAnimatorController", engine::Object)
ENGINE_REGISTER_TYPE(engine::AnimatorController, "engine.AnimatorController", engine::RuntimeAnimatorController)

namespace payload = asset_payload;

AnimatorController::AnimatorController(std::string name, std::vector<std::string> clipNames, std::string defaultState)
    : RuntimeAnimatorController(std::move(name)), m_defaultState(std::move(defaultState)) {
    m_clipNames = std::move(clipNames);
    // With clips {"Idle", "Run"} and no default state, this picks "Idle"; with no clips it stays
    // empty. A given state is not checked against the clips here, only in FromPayload.
    if (m_defaultState.empty() && !m_clipNames.empty()) m_defaultState = m_clipNames.front();
}

std::unique_ptr<AnimatorController> AnimatorController::FromPayload(std::string name, std::string_view text,
                                                                    const std::string& source) {
    const nlohmann::json data = payload::ParseObject(text, source);
    std::vector<std::string> clips;
    if (auto it = data.find("clips"); it != data.end()) {
        if (!it->is_array()) payload::Fail(source, "clips", "an array of clip names");
        for (const auto& clip : *it) {
            if (!clip.is_string() || clip.get<std::string>().empty())
                payload::Fail(source, "clips", "an array of clip names");
            clips.push_back(clip.get<std::string>());
        }
    }
    std::string defaultState = payload::String(data, "defaultState", source);
    // An empty state skips the check and is left to the constructor. A named state without a clips
    // array fails, since the search runs over an empty list.
    if (!defaultState.empty() && std::find(clips.begin(), clips.end(), defaultState) == clips.end())
        payload::Fail(source, "defaultState", "one of the clips");
    return std::make_unique<AnimatorController>(std::move(name), std::move(clips), std::move(defaultState));
}

namespace {
// Runs once during static initialization; the value itself is unused, hence maybe_unused.
[[maybe_unused]] const bool kAnimatorControllerLoader = [] {
    AssetBundle::RegisterLoader(AnimatorController::kBundleType, TypeOf<AnimatorController>(),
                                [](std::string name, std::string payload, const std::string& source) {
                                    return std::unique_ptr<Object>(
                                        AnimatorController::FromPayload(std::move(name), payload, source));
                                });
    return true;
}();
} // namespace

} // namespace engine
