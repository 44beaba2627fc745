/*
 * Converts server-list rows between JSON and ServerInfo. Reading overwrites only members whose key
 * is present and not null, so a reused object keeps its earlier values for the rest, while writing
 * puts out all six keys, defaults included.
 */
#include "startup/config/ServerInfo.h"

namespace {
template <class T>
void ReadKey(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    out = it->get<T>();
}
} // namespace

void from_json(const nlohmann::json& j, ServerInfo& info) {
    ReadKey(j, "Platform", info.Platform);
    ReadKey(j, "ServerIp", info.ServerIp);
    ReadKey(j, "ServerType", info.ServerType);
    ReadKey(j, "IsOpenHotfix", info.IsOpenHotfix);
    ReadKey(j, "TexNum", info.TexNum);
    ReadKey(j, "UseTex", info.UseTex);
}

void to_json(nlohmann::json& j, const ServerInfo& info) {
    j = nlohmann::json{{"Platform", info.Platform}, {"ServerIp", info.ServerIp}, {"ServerType", info.ServerType},
                       {"IsOpenHotfix", info.IsOpenHotfix}, {"TexNum", info.TexNum}, {"UseTex", info.UseTex}};
}
