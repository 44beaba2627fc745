#pragma once
// Event names turned into int ids. Name ids start at 1 and share the int space with ids given as
// numbers: the name that received id 1 and the raw id 1 are the same event. Names are never forgotten.

#include <string>
#include <string_view>

namespace VovavAzurav {

class RuntimeId {
public:
    // The name's id; a name seen for the first time gets the next number (the first name gets 1).
    static int ToRuntimeId(std::string_view name);
    // The name that received `id`, or "" when no name did.
    static std::string ToString(int id);
};

} // namespace VovavAzurav
