/*
 * Turns a bundle entry's JSON text into an AnimationClip, checking its timing before the object is
 * built. A static initializer registers FromPayload with AssetBundle under the clip's bundle type,
 * so loading needs no explicit setup call.
 */
#include "engine/assets/AnimationClip.h"

#include "engine/assets/AssetPayload.h"
#include "engine/bundle/AssetBundle.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::AnimationClip, "engine.AnimationClip", engine::Object)

namespace payload = asset_payload;

std::unique_ptr<AnimationClip> AnimationClip::FromPayload(std::string name, std::string_view text,
                                                          const std::string& source) {
    const nlohmann::json data = payload::ParseObject(text, source);
    const float length = payload::Float(data, "length", 0, source);
    const float frameRate = payload::Float(data, "frameRate", kDefaultFrameRate, source);
    if (length < 0) payload::Fail(source, "length", "0 or more seconds");
    // Written as a negated comparison so that NaN fails too; frameRate <= 0 would let it through.
    // A length of 0 is accepted and is the default.
    if (!(frameRate > 0)) payload::Fail(source, "frameRate", "greater than 0");
    return std::make_unique<AnimationClip>(std::move(name), length, frameRate,
                                           payload::Bool(data, "loop", false, source));
}

namespace {
// The constant exists only to run the registration during static initialization. Inside the
// loader, the payload parameter hides the namespace alias of the same name.
[[maybe_unused]] const bool kAnimationClipLoader = [] {
    AssetBundle::RegisterLoader(AnimationClip::kBundleType, TypeOf<AnimationClip>(),
                                [](std::string name, std::string payload, const std::string& source) {
                                    return std::unique_ptr<Object>(
                                        AnimationClip::FromPayload(std::move(name), payload, source));
                                });
    return true;
}();
} // namespace

} // namespace engine
