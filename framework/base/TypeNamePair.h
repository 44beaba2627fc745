#pragma once
// A value key made of a registered type and a name; the empty name stands for the unnamed instance.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Type.h"

namespace VovavAzurav {

class TypeNamePair {
public:
    // A pair without a type; only assignment, comparison and hashing are meaningful on it.
    TypeNamePair() = default;
    // The type with the empty name; a null type raises VovavAzuravException "Type is invalid.".
    explicit TypeNamePair(const engine::Type* type);
    // The type with `name`; a null `name` is stored as the empty text.
    TypeNamePair(const engine::Type* type, const char* name);
    TypeNamePair(const engine::Type* type, std::string_view name);
    TypeNamePair(const engine::Type* type, std::string name);

    // The type; null only in a default-constructed pair.
    const engine::Type* Type() const { return m_type; }
    // The name; empty when none was given.
    const std::string& Name() const { return m_name; }

    // The type's full name, followed by "." and the name when there is one;
    // raises VovavAzuravException "Type is invalid." on a default-constructed pair.
    std::string ToString() const;

    // Same type object and ordinal-equal names.
    bool operator==(const TypeNamePair& other) const = default;

    // The type's hash XOR the name's hash.
    std::size_t Hash() const;

private:
    const engine::Type* m_type = nullptr;
    std::string m_name;
};

} // namespace VovavAzurav

template <> struct std::hash<VovavAzurav::TypeNamePair> {
    std::size_t operator()(const VovavAzurav::TypeNamePair& pair) const noexcept { return pair.Hash(); }
};
