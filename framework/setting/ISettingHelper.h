#pragma once
// What a setting helper offers: a store of named settings whose values are kept as text, with its
// own way of loading and saving them. Names are non-empty UTF-8 texts; callers check them first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Type.h"
#include "framework/utility/UtilityJson.h"

namespace VovavAzurav {

class ISettingHelper {
    ENGINE_INTERFACE(ISettingHelper)
public:
    virtual ~ISettingHelper() = default;

    // Number of settings held; -1 when the store can not tell.
    virtual int Count() const = 0;
    // Fills the store from its persistent form; false (with a warning) when that failed.
    virtual bool Load() = 0;
    // Writes the store to its persistent form; false (with a warning) when that failed.
    virtual bool Save() = 0;
    // The names in the store's order; none when the store can not list them.
    virtual std::optional<std::vector<std::string>> GetAllSettingNames() const = 0;
    // Empties `results`, then fills it with the names; null raises "Results is invalid.".
    virtual void GetAllSettingNames(std::vector<std::string>* results) const = 0;
    virtual bool HasSetting(const std::string& settingName) const = 0;
    // True when the setting was there.
    virtual bool RemoveSetting(const std::string& settingName) = 0;
    virtual void RemoveAllSettings() = 0;
    // The forms without a default warn "Setting '{0}' is not exist." for an absent name and give
    // false / 0 / 0 / none; the typed getters raise FormatException for a text of another kind.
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
    // A new object of `objectType` read from the setting's JSON text; raises as Utility::Json::ToObject.
    virtual std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType,
                                                         const std::string& settingName) const = 0;
    // As above, or `defaultValue` when the setting is absent.
    virtual std::unique_ptr<engine::Reflected> GetObject(const engine::Type* objectType, const std::string& settingName,
                                                         std::unique_ptr<engine::Reflected> defaultValue) const = 0;
    // Stores the JSON text of `obj`.
    virtual void SetObject(const std::string& settingName, const Utility::Json::IJsonSerializable& obj) = 0;

    // The setting's JSON text read as a T; an absent setting reads the text "" and raises.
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
        SetString(settingName, Utility::Json::ToJson(obj));
    }
};

} // namespace VovavAzurav
