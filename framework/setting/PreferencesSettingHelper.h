#pragma once
// A setting helper over the engine's player preferences instead of the settings file; used when a
// scene names it. The preferences can not list their keys, so Count is -1 and no names are given.

#include "framework/setting/SettingHelperBase.h"

namespace VovavAzurav {

class PreferencesSettingHelper : public SettingHelperBase {
    ENGINE_TYPE(PreferencesSettingHelper)
public:
    static constexpr int UnknownCount = -1;

    int Count() const override { return UnknownCount; }
    bool Load() override { return true; } // the preferences load themselves
    bool Save() override;                 // flushes the preferences
    // Warns "GetAllSettingNames is not supported." and gives none.
    std::optional<std::vector<std::string>> GetAllSettingNames() const override;
    // Null raises "Results is invalid."; otherwise empties the list and warns as above.
    void GetAllSettingNames(std::vector<std::string>* results) const override;
    bool HasSetting(const std::string& settingName) const override;
    bool RemoveSetting(const std::string& settingName) override; // false when absent
    void RemoveAllSettings() override;
    // Absent names give false / 0 / 0 / an empty text, as the preferences do.
    bool GetBool(const std::string& settingName) const override;
    bool GetBool(const std::string& settingName, bool defaultValue) const override;
    void SetBool(const std::string& settingName, bool value) override; // the integer 1 or 0
    int GetInt(const std::string& settingName) const override;
    int GetInt(const std::string& settingName, int defaultValue) const override;
    void SetInt(const std::string& settingName, int value) override;
    float GetFloat(const std::string& settingName) const override;
    float GetFloat(const std::string& settingName, float defaultValue) const override;
    void SetFloat(const std::string& settingName, float value) override;
    std::optional<std::string> GetString(const std::string& settingName) const override;
    std::string GetString(const std::string& settingName, const std::string& defaultValue) const override;
    void SetString(const std::string& settingName, const std::string& value) override;
    std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType,
                                                 const std::string& settingName) const override;
    std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType, const std::string& settingName,
                                                 std::unique_ptr<engine::Reflected> defaultValue) const override;
    void SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj) override;
    using ISettingHelper::GetObject;
    using ISettingHelper::SetObject;
};

} // namespace VovavAzurav
