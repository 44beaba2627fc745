/*
 * Stands between callers and the setting helper component, keeping nothing but a weak reference to
 * it. The forwarding calls first resolve that reference through one of the two Helper overloads,
 * so a helper destroyed between calls raises an exception instead of being used. SetSettingHelper
 * has to come before the other operations; Shutdown is the exception, as it tolerates a missing
 * helper.
 */
#include "framework/setting/SettingManager.h"

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ISettingManager, "VovavAzurav.ISettingManager")
ENGINE_REGISTER_TYPE(VovavAzurav::SettingManager, "VovavAzurav.SettingManager", VovavAzurav::ModuleImp,
                     VovavAzurav::ISettingManager)

SettingHelperBase& SettingManager::Helper() const {
    // Resolved anew on each call; the returned reference must not be stored, as the component can
    // be destroyed later.
    SettingHelperBase* helper = m_SettingHelper.Get();
    if (helper == nullptr) throw VovavAzuravException("Setting helper is invalid.");
    return *helper;
}

SettingHelperBase& SettingManager::Helper(const std::string& settingName) const {
    // The helper is checked ahead of the name, so with no helper and an empty name the helper
    // error is the one raised.
    SettingHelperBase& helper = Helper();
    if (settingName.empty()) throw VovavAzuravException("Setting name is invalid.");
    return helper;
}

// Tests the reference itself rather than calling Helper(), which would raise during shutdown; the
// result of Save is dropped.
void SettingManager::Shutdown() {
    // The helper's object may have gone before the module system shut down.
    if (SettingHelperBase* helper = m_SettingHelper.Get()) helper->Save();
}

int SettingManager::Count() const { return Helper().Count(); }

void SettingManager::SetSettingHelper(SettingHelperBase* settingHelper) {
    // A destroyed component can still be a non-null pointer, so both are tested. On failure the
    // helper set before stays in place.
    if (settingHelper == nullptr || settingHelper->IsDestroyed())
        throw VovavAzuravException("Setting helper is invalid.");
    // Replaces an earlier helper without saving it first.
    m_SettingHelper.Reset(settingHelper);
}

bool SettingManager::Load() { return Helper().Load(); }
bool SettingManager::Save() { return Helper().Save(); }
std::optional<std::vector<std::string>> SettingManager::GetAllSettingNames() const {
    return Helper().GetAllSettingNames();
}
void SettingManager::GetAllSettingNames(std::vector<std::string>* results) const {
    // The null check on the list is left to the helper, so a missing helper is reported first.
    Helper().GetAllSettingNames(results);
}
bool SettingManager::HasSetting(const std::string& settingName) const {
    return Helper(settingName).HasSetting(settingName);
}
bool SettingManager::RemoveSetting(const std::string& settingName) {
    return Helper(settingName).RemoveSetting(settingName);
}
void SettingManager::RemoveAllSettings() { Helper().RemoveAllSettings(); }
bool SettingManager::GetBool(const std::string& settingName) const { return Helper(settingName).GetBool(settingName); }
bool SettingManager::GetBool(const std::string& settingName, bool defaultValue) const {
    return Helper(settingName).GetBool(settingName, defaultValue);
}
void SettingManager::SetBool(const std::string& settingName, bool value) {
    Helper(settingName).SetBool(settingName, value);
}
int SettingManager::GetInt(const std::string& settingName) const { return Helper(settingName).GetInt(settingName); }
int SettingManager::GetInt(const std::string& settingName, int defaultValue) const {
    return Helper(settingName).GetInt(settingName, defaultValue);
}
void SettingManager::SetInt(const std::string& settingName, int value) {
    Helper(settingName).SetInt(settingName, value);
}
float SettingManager::GetFloat(const std::string& settingName) const {
    return Helper(settingName).GetFloat(settingName);
}
float SettingManager::GetFloat(const std::string& settingName, float defaultValue) const {
    return Helper(settingName).GetFloat(settingName, defaultValue);
}
void SettingManager::SetFloat(const std::string& settingName, float value) {
    Helper(settingName).SetFloat(settingName, value);
}
std::optional<std::string> SettingManager::GetString(const std::string& settingName) const {
    return Helper(settingName).GetString(settingName);
}
std::string SettingManager::GetString(const std::string& settingName, const std::string& defaultValue) const {
    return Helper(settingName).GetString(settingName, defaultValue);
}
void SettingManager::SetString(const std::string& settingName, const std::string& value) {
    Helper(settingName).SetString(settingName, value);
}

std::unique_ptr<engine::Reflected> SettingManager::GetObject(const engine::Type* objectType,
                                                             const std::string& settingName) const {
    // Called for its check alone, to fix the order of errors: helper, then type, then name. A null
    // type with an empty name therefore raises the object type error.
    Helper();
    if (objectType == nullptr) throw VovavAzuravException("Object type is invalid.");
    return Helper(settingName).GetObject(objectType, settingName);
}

std::unique_ptr<engine::Reflected> SettingManager::GetObject(const engine::Type* objectType,
                                                             const std::string& settingName,
                                                             std::unique_ptr<engine::Reflected> defaultValue) const {
    Helper();
    if (objectType == nullptr) throw VovavAzuravException("Object type is invalid.");
    // The default is move-only, so it is handed on, and the helper decides whether it is returned.
    return Helper(settingName).GetObject(objectType, settingName, std::move(defaultValue));
}

void SettingManager::SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj) {
    Helper(settingName).SetObject(settingName, obj);
}

} // namespace VovavAzurav
