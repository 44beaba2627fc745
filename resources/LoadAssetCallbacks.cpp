/*
 * Builds the callback set of a load from a required success callback and optional failure and
 * update callbacks. The shorter constructors delegate to the full one with empty functions for
 * what was left out, so storing and checking happen in one place. Empty failure and update
 * callbacks are accepted, so code that calls them must test them first.
 */
#include "resources/LoadAssetCallbacks.h"

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav {

LoadAssetCallbacks::LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback)
    : LoadAssetCallbacks(std::move(loadAssetSuccessCallback), VovavAzurav::LoadAssetFailureCallback(),
                         VovavAzurav::LoadAssetUpdateCallback()) {}

LoadAssetCallbacks::LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback,
                                       VovavAzurav::LoadAssetFailureCallback loadAssetFailureCallback)
    : LoadAssetCallbacks(std::move(loadAssetSuccessCallback), std::move(loadAssetFailureCallback),
                         VovavAzurav::LoadAssetUpdateCallback()) {}

// Only the type of the second argument separates this form from the one taking a failure callback.
LoadAssetCallbacks::LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback,
                                       VovavAzurav::LoadAssetUpdateCallback loadAssetUpdateCallback)
    : LoadAssetCallbacks(std::move(loadAssetSuccessCallback), VovavAzurav::LoadAssetFailureCallback(),
                         std::move(loadAssetUpdateCallback)) {}

LoadAssetCallbacks::LoadAssetCallbacks(VovavAzurav::LoadAssetSuccessCallback loadAssetSuccessCallback,
                                       VovavAzurav::LoadAssetFailureCallback loadAssetFailureCallback,
                                       VovavAzurav::LoadAssetUpdateCallback loadAssetUpdateCallback)
    : m_LoadAssetSuccessCallback(std::move(loadAssetSuccessCallback)),
      m_LoadAssetFailureCallback(std::move(loadAssetFailureCallback)),
      m_LoadAssetUpdateCallback(std::move(loadAssetUpdateCallback)) {
    // Tests the member because the parameter has already been moved from.
    if (!m_LoadAssetSuccessCallback) throw VovavAzuravException("Load asset success callback is invalid.");
}

} // namespace VovavAzurav
