#pragma once
// The scene component of the settings: makes the setting helper when woken, loads the settings when
// started and saves them when destroyed. Everything else forwards to ISettingManager.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/module/Module.h"
#include "framework/setting/ISettingManager.h"
#include "framework/setting/SettingHelperBase.h"

namespace VovavAzurav {

class SettingModule : public Module {
    ENGINE_TYPE(SettingModule)
public:
    static constexpr const char* SettingHelperObjectName = "Setting Helper";

    // Reads "m_SettingHelperTypeName" (empty: use the custom helper).
    void LoadSettings(const engine::Settings& settings) override;
    // Registers, fetches the manager ("Setting manager is invalid." is fatal) and makes the helper
    // ("Can not create setting helper." when none comes back) on a child of this object.
    void Awake() override;
    // Loads the settings; logs "Load settings failure." when that failed.
    void Start() override;
    // Saves the settings while the helper is alive.
    void OnDestroy() override;

    const std::string& SettingHelperTypeName() const { return m_SettingHelperTypeName; }
    void SetSettingHelperTypeName(std::string value) { m_SettingHelperTypeName = std::move(value); }
    // A helper component to use in place of one made by type name (with an empty type name); held weakly.
    SettingHelperBase* CustomSettingHelper() const { return m_CustomSettingHelper.Get(); }
    void SetCustomSettingHelper(SettingHelperBase* value) { m_CustomSettingHelper.Reset(value); }
    // The helper in use; null before Awake, when none could be made or once it was destroyed.
    SettingHelperBase* SettingHelper() const { return m_settingHelper.Get(); }

    // The manager's operations; without a manager each raises "Setting manager is invalid.".
    bool Save();
    int Count() const;
    std::optional<std::vector<std::string>> GetAllSettingNames() const;
    void GetAllSettingNames(std::vector<std::string>* results) const;
    bool HasSetting(const std::string& settingName) const;
    bool RemoveSetting(const std::string& settingName);
    void RemoveAllSettings();
    bool GetBool(const std::string& settingName) const;
    bool GetBool(const std::string& settingName, bool defaultValue) const;
    void SetBool(const std::string& settingName, bool value);
    int GetInt(const std::string& settingName) const;
    int GetInt(const std::string& settingName, int defaultValue) const;
    void SetInt(const std::string& settingName, int value);
    float GetFloat(const std::string& settingName) const;
    float GetFloat(const std::string& settingName, float defaultValue) const;
    void SetFloat(const std::string& settingName, float value);
    std::optional<std::string> GetString(const std::string& settingName) const;
    std::string GetString(const std::string& settingName, const std::string& defaultValue) const;
    void SetString(const std::string& settingName, const std::string& value);
    std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType, const std::string& settingName) const;
    std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType, const std::string& settingName,
                                                 std::unique_ptr<engine::Reflected> defaultValue) const;
    void SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj);
    template <class T> T GetObject(const std::string& settingName) const { return Manager().GetObject<T>(settingName); }
    template <class T> T GetObject(const std::string& settingName, T defaultValue) const {
        return Manager().GetObject<T>(settingName, std::move(defaultValue));
    }
    template <class T> void SetObject(const std::string& settingName, const T& obj) {
        Manager().SetObject<T>(settingName, obj);
    }

private:
    ISettingManager& Manager() const;

    ISettingManager* m_SettingManager = nullptr; // owned by ModuleImpSystem
    std::string m_SettingHelperTypeName = "VovavAzurav.DefaultSettingHelper";
    engine::Ref<SettingHelperBase> m_CustomSettingHelper;
    engine::Ref<SettingHelperBase> m_settingHelper;
};

} // namespace VovavAzurav
