#pragma once
// Small key-value store kept in "PlayerPrefs.json" in the persistent-data folder.

#include <string>

namespace engine {

class PlayerPrefs {
public:
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store (to a temporary file, then renamed over the old one).
    static void Save();
    // Forgets the in-memory store so the next use reads the file again (tests, folder changes).
    static void Unload();
};

} // namespace engine
