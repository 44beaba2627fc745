/*
 * Builds and prints a key of type plus name. Constructors that take a type check it in the
 * initializer list, so a null throws before a pair exists; a default-built pair skips that check,
 * which is why ToString tests again.
 */
#include "framework/base/TypeNamePair.h"

#include <utility>

#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

namespace {
const engine::Type* CheckedType(const engine::Type* type) {
    if (type == nullptr) throw VovavAzuravException("Type is invalid.");
    return type;
}
} // namespace

TypeNamePair::TypeNamePair(const engine::Type* type) : m_type(CheckedType(type)) {}

// Constructing std::string from a null pointer is undefined, so null becomes "" first.
TypeNamePair::TypeNamePair(const engine::Type* type, const char* name)
    : m_type(CheckedType(type)), m_name(name != nullptr ? name : "") {}

TypeNamePair::TypeNamePair(const engine::Type* type, std::string_view name) : m_type(CheckedType(type)), m_name(name) {}

TypeNamePair::TypeNamePair(const engine::Type* type, std::string name)
    : m_type(CheckedType(type)), m_name(std::move(name)) {}

std::string TypeNamePair::ToString() const {
    if (m_type == nullptr) throw VovavAzuravException("Type is invalid.");
    if (m_name.empty()) return m_type->FullName();
    return Utility::Text::Format("{0}.{1}", m_type->FullName(), m_name);
}

std::size_t TypeNamePair::Hash() const {
    // Equal pairs hash alike, as equality compares the same two fields.
    return std::hash<const engine::Type*>{}(m_type) ^ std::hash<std::string>{}(m_name);
}

} // namespace VovavAzurav
