#pragma once
// The settings service: validates its arguments and forwards to the setting helper that was set.
// Every operation raises VovavAzuravException "Setting helper is invalid." while no live helper is
// set, and those that take a name raise "Setting name is invalid." for an empty one.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Type.h"
#include "framework/utility/UtilityJson.h"

namespace VovavAzurav {

class SettingHelperBase;

class ISettingManager {
    ENGINE_INTERFACE(ISettingManager)
public:
    virtual ~ISettingManager() = default;

    // Number of settings; -1 when the helper can not tell.
    virtual int Count() const = 0;
    // The helper component to forward to, held weakly; null raises "Setting helper is invalid.".
    virtual void SetSettingHelper(SettingHelperBase* settingHelper) = 0;
    virtual bool Load() = 0; // false when the helper could not load (it warned)
    virtual bool Save() = 0; // false when the helper could not save (it warned)
    virtual std::optional<std::vector<std::string>> GetAllSettingNames() const = 0;
    // Null raises "Results is invalid.".
    virtual void GetAllSettingNames(std::vector<std::string>* results) const = 0;
    virtual bool HasSetting(const std::string& settingName) const = 0;
    virtual bool RemoveSetting(const std::string& settingName) = 0; // true when it was there
    virtual void RemoveAllSettings() = 0;
    // As the helper's getters: the forms without a default warn for an absent name.
    virtual bool GetBool(const std::string& settingName) const = 0;
    virtual bool GetBool(const std::string& settingName, bool defaultValue) const = 0;
    virtual void SetBool(const std::string& settingName, bool value) = 0;
    virtual int GetInt(const std::string& settingName) const = 0;
    virtual int GetInt(const std::string& settingName, int defaultValue) const = 0;
    virtual void SetInt(const std::string& settingName, int value) = 0;
    virtual float GetFloat(const std::string& settingName) const = 0;
    virtual float GetFloat(const std::string& settingName, float defaultValue) const = 0;
    virtual void SetFloat(const std::string& settingName, float value) = 0;
    virtual std::optional<std::string> GetString(const std::string& settingName) const = 0;
    virtual std::string GetString(const std::string& settingName, const std::string& defaultValue) const = 0;
    virtual void SetString(const std::string& settingName, const std::string& value) = 0;
    // A null type raises "Object type is invalid." (before the name is checked).
    virtual std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType,
                                                         const std::string& settingName) const = 0;
    virtual std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType, const std::string& settingName,
                                                         std::unique_ptr<engine::Reflected> defaultValue) const = 0;
    virtual void SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj) = 0;

    // The setting's JSON text read as a T; raises as Utility::Json::ToObject.
    template <class T> T GetObject(const std::string& settingName) const {
        return Utility::Json::ToObject<T>(GetString(settingName).value_or(std::string()));
    }
    // The setting read as a T, or `defaultValue` when it is absent.
    template <class T> T GetObject(const std::string& settingName, T defaultValue) const {
        if (!HasSetting(settingName)) return defaultValue;
        return GetObject<T>(settingName);
    }
    // Stores the JSON text of `obj`.
    template <class T> void SetObject(const std::string& settingName, const T& obj) {
        HasSetting(settingName); // the checks come before the conversion
        SetString(settingName, Utility::Json::ToJson(obj));
    }
};

} // namespace VovavAzurav
