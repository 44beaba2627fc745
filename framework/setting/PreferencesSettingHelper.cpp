/*
 * Adapts the setting helper operations to the engine's PlayerPrefs store. The class keeps no
 * setting values of its own: reads and writes go straight to PlayerPrefs, and Save asks it to
 * flush. Booleans travel as the integers 1 and 0, and objects as JSON text stored like any string.
 * Listing names has no backing here and answers with a warning.
 */
#include "framework/setting/PreferencesSettingHelper.h"

#include "engine/app/PlayerPrefs.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::PreferencesSettingHelper, "VovavAzurav.PreferencesSettingHelper",
                     VovavAzurav::SettingHelperBase)

using engine::PlayerPrefs;

bool PreferencesSettingHelper::Save() {
    PlayerPrefs::Save();
    // PlayerPrefs::Save gives no result that is looked at here, so callers get true however the
    // flush went.
    return true;
}

std::optional<std::vector<std::string>> PreferencesSettingHelper::GetAllSettingNames() const {
    Log::Warning("GetAllSettingNames is not supported.");
    // No value, as opposed to an empty list, tells the caller that the names are unknown rather
    // than that there are none.
    return std::nullopt;
}

void PreferencesSettingHelper::GetAllSettingNames(std::vector<std::string>* results) const {
    if (results == nullptr) throw VovavAzuravException("Results is invalid.");
    // Emptied before the warning, so names left from an earlier call can not pass for an answer.
    results->clear();
    Log::Warning("GetAllSettingNames is not supported.");
}

bool PreferencesSettingHelper::HasSetting(const std::string& settingName) const {
    return PlayerPrefs::HasKey(settingName);
}

bool PreferencesSettingHelper::RemoveSetting(const std::string& settingName) {
    if (!PlayerPrefs::HasKey(settingName)) return false;
    PlayerPrefs::DeleteKey(settingName);
    return true;
}

// Takes no name filter, so it is not limited to names written through this helper.
void PreferencesSettingHelper::RemoveAllSettings() { PlayerPrefs::DeleteAll(); }

bool PreferencesSettingHelper::GetBool(const std::string& settingName) const {
    // Any non-zero integer reads as true: a 5 stored by SetInt under this name gives true.
    return PlayerPrefs::GetInt(settingName) != 0;
}
bool PreferencesSettingHelper::GetBool(const std::string& settingName, bool defaultValue) const {
    return PlayerPrefs::GetInt(settingName, defaultValue ? 1 : 0) != 0;
}
void PreferencesSettingHelper::SetBool(const std::string& settingName, bool value) {
    PlayerPrefs::SetInt(settingName, value ? 1 : 0);
}
int PreferencesSettingHelper::GetInt(const std::string& settingName) const { return PlayerPrefs::GetInt(settingName); }
int PreferencesSettingHelper::GetInt(const std::string& settingName, int defaultValue) const {
    return PlayerPrefs::GetInt(settingName, defaultValue);
}
void PreferencesSettingHelper::SetInt(const std::string& settingName, int value) {
    PlayerPrefs::SetInt(settingName, value);
}
float PreferencesSettingHelper::GetFloat(const std::string& settingName) const {
    return PlayerPrefs::GetFloat(settingName);
}
float PreferencesSettingHelper::GetFloat(const std::string& settingName, float defaultValue) const {
    return PlayerPrefs::GetFloat(settingName, defaultValue);
}
void PreferencesSettingHelper::SetFloat(const std::string& settingName, float value) {
    PlayerPrefs::SetFloat(settingName, value);
}
std::optional<std::string> PreferencesSettingHelper::GetString(const std::string& settingName) const {
    return PlayerPrefs::GetString(settingName);
}
std::string PreferencesSettingHelper::GetString(const std::string& settingName, const std::string& defaultValue) const {
    return PlayerPrefs::GetString(settingName, defaultValue);
}
void PreferencesSettingHelper::SetString(const std::string& settingName, const std::string& value) {
    PlayerPrefs::SetString(settingName, value);
}

std::unique_ptr<engine::Reflected> PreferencesSettingHelper::GetObject(const engine::Type* objectType,
                                                                       const std::string& settingName) const {
    // An absent name is not caught here: its empty text goes to ToObject as it is.
    return Utility::Json::ToObject(objectType, PlayerPrefs::GetString(settingName));
}

std::unique_ptr<engine::Reflected>
PreferencesSettingHelper::GetObject(const engine::Type* objectType, const std::string& settingName,
                                    std::unique_ptr<engine::Reflected> defaultValue) const {
    // The default covers an absent name only, and its ownership then goes back to the caller. Text
    // that is present but does not convert is left to ToObject.
    if (!PlayerPrefs::HasKey(settingName)) return defaultValue;
    return GetObject(objectType, settingName);
}

void PreferencesSettingHelper::SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj) {
    PlayerPrefs::SetString(settingName, Utility::Json::ToJson(obj));
}

} // namespace VovavAzurav
