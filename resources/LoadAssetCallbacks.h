#pragma once
// The callback set of a callback-style asset load. The success callback is required; failure and update
// may be empty. User data is the caller's value, handed back untouched.

#include <any>
#include <functional>
#include <string>

#include "resources/LoadResourceStatus.h"

namespace engine {
class Object;
}

namespace VovavAzurav {

// (asset name, asset, duration in seconds since the load started, user data). The asset belongs to the
// Asset Pool; keep it across frames only through engine::Ref and give it back with UnloadAsset.
using LoadAssetSuccessCallback =
    std::function<void(const std::string& assetName, engine::Object* asset, float duration, const std::any& userData)>;
// (asset name, status, error message, user data).
using LoadAssetFailureCallback = std::function<void(const std::string& assetName, LoadResourceStatus status,
                                                    const std::string& errorMessage, const std::any& userData)>;
// (asset name, progress 0..1, user data), once per frame while the load runs.
using LoadAssetUpdateCallback =
    std::function<void(const std::string& assetName, float progress, const std::any& userData)>;

class LoadAssetCallbacks {
public:
    // An empty success callback raises "Load asset success callback is invalid.".
    explicit LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback);
    LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback,
                       VovavAzurav::LoadAssetFailureCallback loadAssetFailureCallback);
    LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback,
                       VovavAzurav::LoadAssetUpdateCallback loadAssetUpdateCallback);
    LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback,
                       VovavAzurav::LoadAssetFailureCallback loadAssetFailureCallback,
                       VovavAzurav::LoadAssetUpdateCallback loadAssetUpdateCallback);

    const VovavAzurav::LoadAssetSuccessCallback& LoadAssetSuccessCallback() const { return m_LoadAssetSuccessCallback; }
    // Empty when the caller gave none.
    const VovavAzurav::LoadAssetFailureCallback& LoadAssetFailureCallback() const { return m_LoadAssetFailureCallback; }
    // Empty when the caller gave none.
    const VovavAzurav::LoadAssetUpdateCallback& LoadAssetUpdateCallback() const { return m_LoadAssetUpdateCallback; }

private:
    VovavAzurav::LoadAssetSuccessCallback m_LoadAssetSuccessCallback;
    VovavAzurav::LoadAssetFailureCallback m_LoadAssetFailureCallback;
    VovavAzurav::LoadAssetUpdateCallback m_LoadAssetUpdateCallback;
};

} // namespace VovavAzurav
