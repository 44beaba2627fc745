#pragma once
// A component's settings as written in a scene or template file. A missing
// field keeps the caller's default; a field of the wrong kind is an error that
// names the scene, the object and the field.

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    // `source` names the file (scene or template); `objectPath` the object within it.
    Settings(const nlohmann::json& data, std::string source, std::string objectPath, std::string componentType);
    static const Settings& Empty();

    bool Has(const std::string& field) const;
    const nlohmann::json& Raw() const { return m_data; }
    const std::string& Source() const { return m_source; }
    const std::string& ObjectPath() const { return m_objectPath; }

    // Reads a field into `out` when present; throws SettingsError when it has the wrong kind.
    template <class T> void Get(const std::string& field, T& out) const {
        const nlohmann::json* value = Find(field);
        if (value == nullptr) return;
        Read(field, *value, out);
    }

    // Error naming this component's field.
    [[noreturn]] void Fail(const std::string& field, const std::string& expected) const;

private:
    const nlohmann::json* Find(const std::string& field) const;

    void Read(const std::string& f, const nlohmann::json& v, bool& out) const;
    void Read(const std::string& f, const nlohmann::json& v, std::string& out) const;
    void Read(const std::string& f, const nlohmann::json& v, float& out) const;
    void Read(const std::string& f, const nlohmann::json& v, double& out) const;
    void Read(const std::string& f, const nlohmann::json& v, Vector2& out) const;
    void Read(const std::string& f, const nlohmann::json& v, Vector3& out) const;
    void Read(const std::string& f, const nlohmann::json& v, Color& out) const;
    void Read(const std::string& f, const nlohmann::json& v, std::vector<std::string>& out) const;
    void Read(const std::string& f, const nlohmann::json& v, nlohmann::json& out) const {
        (void)f;
        out = v;
    }
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void Read(const std::string& f, const nlohmann::json& v,
                                                                          T& out) const {
        if (!v.is_number_integer()) Fail(f, "an integer");
        const auto n = v.get<long long>();
        if (n < static_cast<long long>(std::numeric_limits<T>::min()) ||
            (n > 0 &&
             static_cast<unsigned long long>(n) > static_cast<unsigned long long>(std::numeric_limits<T>::max()))) {
            Fail(f, "an integer in range");
        }
        out = static_cast<T>(n);
    }
    template <class T>
    requires std::is_enum_v<T>
    void Read(const std::string& f, const nlohmann::json& v, T& out) const {
        std::underlying_type_t<T> n{};
        Read(f, v, n);
        out = static_cast<T>(n);
    }

    const nlohmann::json& m_data;
    std::string m_source;
    std::string m_objectPath;
    std::string m_componentType;
};

} // namespace engine
