#pragma once
// One row of the server list; the member names are the JSON keys.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct ServerInfo {
    std::string Platform; // platform the row is for ("Android" rows are taken)
    std::string ServerIp; // game-server address
    int ServerType = 0;   // 1 hides version details on the loading screens
    bool IsOpenHotfix = false;
    int TexNum = 0;
    std::string UseTex;
};

// Reads a row; a missing key keeps the member's default, a key of the wrong kind throws
// nlohmann::json::type_error naming it.
void from_json(const nlohmann::json& j, ServerInfo& info);
void to_json(nlohmann::json& j, const ServerInfo& info);

// One entry of the sensitive-word list.
struct WordsData {
    int id = 0;
    std::string word;
};
