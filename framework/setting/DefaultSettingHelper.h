#pragma once
// The setting helper used by default: the store lives in memory and persists in "BraskoSetting.dat"
// in the persistent data folder.

#include <memory>
#include <string>

#include "framework/setting/DefaultSetting.h"
#include "framework/setting/DefaultSettingSerializer.h"
#include "framework/setting/SettingHelperBase.h"

namespace VovavAzurav {

class DefaultSettingHelper : public SettingHelperBase {
    ENGINE_TYPE(DefaultSettingHelper)
public:
    static constexpr const char* SettingFileName = "BraskoSetting.dat";
    static constexpr const char* TemporaryFileSuffix = ".tmp"; // the save is written here, then renamed
    static constexpr const char* DamagedFileSuffix = ".bad";   // a file that failed to load is kept here

    DefaultSettingHelper() = default;
    // A copy has the same path and settings; it gets its own serializer when it wakes.
    DefaultSettingHelper(const DefaultSettingHelper& other);

    // Sets the file path and makes the empty store and its serializer.
    void Awake() override;

    // The settings file's path, with '/' separators; empty before Awake.
    const std::string& FilePath() const { return m_FilePath; }
    const DefaultSetting& Setting() const { return m_Settings; }
    // Null before Awake.
    DefaultSettingSerializer* Serializer() const { return m_Serializer.get(); }

    int Count() const override { return m_Settings.Count(); }
    // No file: true, store unchanged. A file that can not be read, has another header or version or is
    // damaged: warns "Load settings failure with exception '{0}'.", keeps a copy of the file next to it
    // (FilePath() + DamagedFileSuffix, said in a second warning) and gives false; the store holds what was
    // read before the damage.
    bool Load() override;
    // Writes the whole file to FilePath() + TemporaryFileSuffix, flushes it to the disk and renames it over
    // the settings file, so the old file stays whole until the new one is. Any failure warns "Save settings
    // failure with exception '{0}'." and gives false.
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
    using ISettingHelper::GetObject;
    using ISettingHelper::SetObject;

protected:
    // Puts the written temporary file in place of the settings file (an atomic rename). Raises on failure.
    virtual void ReplaceSettingFile(const std::string& temporaryPath, const std::string& filePath);

private:
    void EnsureSerializer();
    void KeepDamagedFile();

    std::string m_FilePath;
    DefaultSetting m_Settings;
    std::unique_ptr<DefaultSettingSerializer> m_Serializer;
};

} // namespace VovavAzurav
