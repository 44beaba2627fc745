/*
 * Keeps a two-way table of event names and int ids, filled by ToRuntimeId on first sight of a name
 * and read back by ToString.
 */
#include "framework/event/RuntimeId.h"

#include <functional>
#include <unordered_map>

namespace VovavAzurav {

namespace {
// Being transparent, together with std::equal_to<>, lets find() take a string_view without
// building a std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct NameTable {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> _eventString2RuntimeMap;
    std::unordered_map<int, std::string> _eventRuntimeToStringMap;
    int _currentRuntimeId = 0;
};

NameTable& Table() {
    static NameTable table;
    return table;
}
} // namespace

int RuntimeId::ToRuntimeId(std::string_view name) {
    NameTable& table = Table();
    if (auto it = table._eventString2RuntimeMap.find(name); it != table._eventString2RuntimeMap.end()) {
        return it->second;
    }
    // After two names the counter is 2, so a third name gets 3, and asking for it again returns 3
    // from the lookup above.
    const int id = ++table._currentRuntimeId;
    table._eventString2RuntimeMap.emplace(std::string(name), id);
    table._eventRuntimeToStringMap.emplace(id, std::string(name));
    return id;
}

std::string RuntimeId::ToString(int id) {
    NameTable& table = Table();
    auto it = table._eventRuntimeToStringMap.find(id);
    return it != table._eventRuntimeToStringMap.end() ? it->second : std::string();
}

} // namespace VovavAzurav
