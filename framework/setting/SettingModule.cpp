/*
 * Ties the settings to the lifetime of a scene object and offers the manager's operations to game
 * code. LoadSettings supplies the helper type name, Awake resolves the manager, creates the helper
 * and connects the two, Start loads the stored values, and OnDestroy saves them. The remaining
 * methods go through Manager(), which guards against a missing manager, while checks on names and
 * on the helper are left to the manager.
 */
#include "framework/setting/SettingModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Settings.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/Helper.h"
#include "framework/module/ModuleImpSystem.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::SettingModule, "VovavAzurav.SettingModule", VovavAzurav::Module)

SettingModule* GameModule::Setting() { return Cached<SettingModule>(Accessor::Setting); }

void SettingModule::LoadSettings(const engine::Settings& settings) {
    // The name is used when Awake creates the helper; changing it afterwards does not replace a
    // helper already made.
    settings.Get("m_SettingHelperTypeName", m_SettingHelperTypeName);
}

void SettingModule::Awake() {
    Module::Awake();
    m_SettingManager = ModuleImpSystem::GetModule<ISettingManager>();
    // With no manager the helper is not made either, so Start and OnDestroy do nothing and the
    // forwarding calls raise.
    if (m_SettingManager == nullptr) {
        Log::Fatal("Setting manager is invalid.");
        return;
    }
    SettingHelperBase* helper =
        Helper::CreateHelper<SettingHelperBase>(m_SettingHelperTypeName, m_CustomSettingHelper.Get());
    // On this path the manager is kept but gets no helper from here, so Start skips loading rather
    // than let the manager raise.
    if (helper == nullptr) {
        Log::Error("Can not create setting helper.");
        return;
    }
    helper->gameObject()->SetName(SettingHelperObjectName);
    helper->transform()->SetParent(transform());
    // Local scale is relative to the parent, so it is set after attaching.
    helper->transform()->SetLocalScale(engine::Vector3::One());
    // The helper is referenced twice: this reference lets Start and OnDestroy test for it, the
    // manager's serves the calls.
    m_settingHelper.Reset(helper);
    m_SettingManager->SetSettingHelper(helper);
}

void SettingModule::Start() {
    if (m_SettingManager == nullptr || m_settingHelper == nullptr) return;
    if (!m_SettingManager->Load()) Log::Error("Load settings failure.");
}

void SettingModule::OnDestroy() {
    // The helper child may be destroyed before this component; the save is then skipped here,
    // since the manager would raise out of OnDestroy.
    if (m_SettingManager == nullptr || m_settingHelper == nullptr) return;
    m_SettingManager->Save();
}

ISettingManager& SettingModule::Manager() const {
    // The pointer is null before Awake as well as when Awake found no manager, so early calls
    // raise instead of dereferencing null.
    if (m_SettingManager == nullptr) throw VovavAzuravException("Setting manager is invalid.");
    return *m_SettingManager;
}

bool SettingModule::Save() { return Manager().Save(); }
int SettingModule::Count() const { return Manager().Count(); }
std::optional<std::vector<std::string>> SettingModule::GetAllSettingNames() const {
    return Manager().GetAllSettingNames();
}
void SettingModule::GetAllSettingNames(std::vector<std::string>* results) const {
    Manager().GetAllSettingNames(results);
}
bool SettingModule::HasSetting(const std::string& settingName) const { return Manager().HasSetting(settingName); }
bool SettingModule::RemoveSetting(const std::string& settingName) { return Manager().RemoveSetting(settingName); }
void SettingModule::RemoveAllSettings() { Manager().RemoveAllSettings(); }
bool SettingModule::GetBool(const std::string& settingName) const { return Manager().GetBool(settingName); }
bool SettingModule::GetBool(const std::string& settingName, bool defaultValue) const {
    return Manager().GetBool(settingName, defaultValue);
}
void SettingModule::SetBool(const std::string& settingName, bool value) { Manager().SetBool(settingName, value); }
int SettingModule::GetInt(const std::string& settingName) const { return Manager().GetInt(settingName); }
int SettingModule::GetInt(const std::string& settingName, int defaultValue) const {
    return Manager().GetInt(settingName, defaultValue);
}
void SettingModule::SetInt(const std::string& settingName, int value) { Manager().SetInt(settingName, value); }
float SettingModule::GetFloat(const std::string& settingName) const { return Manager().GetFloat(settingName); }
float SettingModule::GetFloat(const std::string& settingName, float defaultValue) const {
    return Manager().GetFloat(settingName, defaultValue);
}
void SettingModule::SetFloat(const std::string& settingName, float value) { Manager().SetFloat(settingName, value); }
std::optional<std::string> SettingModule::GetString(const std::string& settingName) const {
    return Manager().GetString(settingName);
}
std::string SettingModule::GetString(const std::string& settingName, const std::string& defaultValue) const {
    return Manager().GetString(settingName, defaultValue);
}
void SettingModule::SetString(const std::string& settingName, const std::string& value) {
    Manager().SetString(settingName, value);
}
std::unique_ptr<engine::Reflected> SettingModule::GetObject(const engine::Type* objectType,
                                                            const std::string& settingName) const {
    return Manager().GetObject(objectType, settingName);
}
std::unique_ptr<engine::Reflected> SettingModule::GetObject(const engine::Type* objectType,
                                                            const std::string& settingName,
                                                            std::unique_ptr<engine::Reflected> defaultValue) const {
    // Ownership of the default passes on through the manager to the helper.
    return Manager().GetObject(objectType, settingName, std::move(defaultValue));
}
void SettingModule::SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj) {
    Manager().SetObject(settingName, obj);
}

} // namespace VovavAzurav
