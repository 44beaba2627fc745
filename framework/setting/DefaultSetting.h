#pragma once
// The settings store of the default helper: setting names to value texts, in ordinal order (UTF-16
// code units, case-sensitive), and its payload form in the settings file.

#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace VovavAzurav {

class DefaultSetting {
public:
    // Ordinal order of UTF-8 texts as their UTF-16 code units compare; bytes that are not UTF-8 sort
    // after every character, by value.
    struct OrdinalLess {
        bool operator()(std::string_view a, std::string_view b) const;
        using is_transparent = void;
    };
    using SettingMap = std::map<std::string, std::string, OrdinalLess>;

    int Count() const { return static_cast<int>(m_Settings.size()); }
    // A new list of the names in order.
    std::vector<std::string> GetAllSettingNames() const;
    // Empties `results` and fills it with the names in order; null raises "Results is invalid.".
    void GetAllSettingNames(std::vector<std::string>* results) const;
    bool HasSetting(const std::string& settingName) const;
    bool RemoveSetting(const std::string& settingName); // true when it was there
    void RemoveAllSettings() { m_Settings.clear(); }

    // Absent names warn "Setting '{0}' is not exist." and give false / 0 / 0 / none. A text that is not
    // a number raises FormatException.
    bool GetBool(const std::string& settingName) const;
    bool GetBool(const std::string& settingName, bool defaultValue) const;
    void SetBool(const std::string& settingName, bool value); // "1" or "0"
    int GetInt(const std::string& settingName) const;
    int GetInt(const std::string& settingName, int defaultValue) const;
    void SetInt(const std::string& settingName, int value); // decimal text
    float GetFloat(const std::string& settingName) const;
    float GetFloat(const std::string& settingName, float defaultValue) const;
    void SetFloat(const std::string& settingName, float value); // up to 7 significant digits, '.' always
    std::optional<std::string> GetString(const std::string& settingName) const;
    std::string GetString(const std::string& settingName, const std::string& defaultValue) const;
    void SetString(const std::string& settingName, const std::string& value);

    const SettingMap& Settings() const { return m_Settings; }

    // The count and the key/value strings (7-bit lengths, UTF-8 bytes) in order; raises
    // StreamWriteException when the stream refuses bytes.
    void Serialize(std::ostream& stream) const;
    // Empties the store, then adds the pairs read. Damage (a count or length that is negative, does not
    // end, or needs more bytes than are left; a key met twice; a short stream) raises after the pairs
    // before it were added. Never allocates more than the bytes the stream holds.
    void Deserialize(std::istream& stream);

    // Value texts of the typed setters and their parsing; invariant culture. Parsing raises FormatException.
    static std::string FormatBool(bool value) { return value ? "1" : "0"; }
    static std::string FormatInt(int value);
    static std::string FormatFloat(float value);
    static int ParseInt(std::string_view text);
    static float ParseFloat(std::string_view text);

private:
    const std::string* Find(const std::string& settingName) const;
    static void WarnAbsent(const std::string& settingName);

    SettingMap m_Settings;
};

} // namespace VovavAzurav
