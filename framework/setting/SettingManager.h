#pragma once
// The settings implementation module: checks arguments, then forwards to the helper component. It
// holds the helper weakly, so a helper destroyed with its object is never used afterwards.

#include "engine/core/Object.h"
#include "framework/module/ModuleImp.h"
#include "framework/setting/ISettingManager.h"
#include "framework/setting/SettingHelperBase.h"

namespace VovavAzurav {

class SettingManager : public ModuleImp, public ISettingManager {
    ENGINE_TYPE(SettingManager)
public:
    int Priority() const override { return 0; }
    // Saves through the helper when it is still alive; nothing when it is gone.
    void Shutdown() override;

    int Count() const override;
    void SetSettingHelper(SettingHelperBase* settingHelper) override;
    // The helper set, or null when none is set or it was destroyed.
    SettingHelperBase* SettingHelper() const { return m_SettingHelper.Get(); }
    bool Load() override;
    bool Save() override;
    std::optional<std::vector<std::string>> GetAllSettingNames() const override;
    void GetAllSettingNames(std::vector<std::string>* results) const override;
    bool HasSetting(const std::string& settingName) const override;
    bool RemoveSetting(const std::string& settingName) override;
    void RemoveAllSettings() override;
    bool GetBool(const std::string& settingName) const override;
    bool GetBool(const std::string& settingName, bool defaultValue) const override;
    void SetBool(const std::string& settingName, bool value) override;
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
    using ISettingManager::GetObject;
    using ISettingManager::SetObject;

private:
    // The live helper; raises "Setting helper is invalid." when there is none.
    SettingHelperBase& Helper() const;
    // As Helper(), after raising "Setting name is invalid." for an empty name.
    SettingHelperBase& Helper(const std::string& settingName) const;

    engine::Ref<SettingHelperBase> m_SettingHelper;
};

} // namespace VovavAzurav
