/*
 * Looks up fields in a JSON object and converts them to C++ values. Get in the header calls Find
 * first and goes on to a Read overload only for a value that exists, so missing fields never reach
 * the conversions. The overloads here check the kind before they assign, which leaves the caller's
 * variable unchanged when they throw. Fail composes the message from the names given at
 * construction.
 */
#include "engine/scene/Settings.h"

namespace engine {

// Only a reference to `data` is kept, so the JSON must outlive this object; the three names are
// stored as its own strings.
Settings::Settings(const nlohmann::json& data, std::string source, std::string objectPath, std::string componentType)
    : m_data(data), m_source(std::move(source)), m_objectPath(std::move(objectPath)),
      m_componentType(std::move(componentType)) {}

const Settings& Settings::Empty() {
    // Declared before `settings`, which refers to it.
    static const nlohmann::json empty = nlohmann::json::object();
    static const Settings settings(empty, "", "", "");
    return settings;
}

bool Settings::Has(const std::string& field) const { return Find(field) != nullptr; }

const nlohmann::json* Settings::Find(const std::string& field) const {
    if (!m_data.is_object()) return nullptr;
    auto it = m_data.find(field);
    // An explicit null counts as missing: "layer": null keeps the caller's default, and Has
    // returns false.
    if (it == m_data.end() || it->is_null()) return nullptr;
    return &*it;
}

void Settings::Fail(const std::string& field, const std::string& expected) const {
    throw SettingsError("'" + m_source + "': object '" + m_objectPath + "', component '" + m_componentType +
                        "': field '" + field + "' must be " + expected);
}

void Settings::Read(const std::string& f, const nlohmann::json& v, bool& out) const {
    if (!v.is_boolean()) Fail(f, "true or false");
    out = v.get<bool>();
}

void Settings::Read(const std::string& f, const nlohmann::json& v, std::string& out) const {
    if (!v.is_string()) Fail(f, "a text");
    out = v.get<std::string>();
}

void Settings::Read(const std::string& f, const nlohmann::json& v, float& out) const {
    // Whole numbers pass as well, so 2 reads as 2.0.
    if (!v.is_number()) Fail(f, "a number");
    out = v.get<float>();
}

void Settings::Read(const std::string& f, const nlohmann::json& v, double& out) const {
    if (!v.is_number()) Fail(f, "a number");
    out = v.get<double>();
}

namespace {
bool IsNumberArray(const nlohmann::json& v, size_t minSize, size_t maxSize) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    for (const auto& e : v) {
        if (!e.is_number()) return false;
    }
    return true;
}
} // namespace

void Settings::Read(const std::string& f, const nlohmann::json& v, Vector2& out) const {
    if (!IsNumberArray(v, 2, 2)) Fail(f, "an array of 2 numbers");
    out = {v[0].get<float>(), v[1].get<float>()};
}

void Settings::Read(const std::string& f, const nlohmann::json& v, Vector3& out) const {
    if (!IsNumberArray(v, 2, 3)) Fail(f, "an array of 3 numbers");
    // Two numbers are enough, with z then 0: [4, 5] gives (4, 5, 0).
    out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
}

void Settings::Read(const std::string& f, const nlohmann::json& v, Color& out) const {
    if (!IsNumberArray(v, 3, 4)) Fail(f, "an array of 3 or 4 numbers (r, g, b[, a])");
    // Alpha defaults to 1, so [1, 0, 0] reads as (1, 0, 0, 1).
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
}

void Settings::Read(const std::string& f, const nlohmann::json& v, std::vector<std::string>& out) const {
    if (!v.is_array()) Fail(f, "an array of texts");
    // Collected aside so that a bad entry midway leaves `out` untouched. A good array replaces the
    // old contents, and an empty one clears them.
    std::vector<std::string> result;
    for (const auto& e : v) {
        if (!e.is_string()) Fail(f, "an array of texts");
        result.push_back(e.get<std::string>());
    }
    out = std::move(result);
}

} // namespace engine
