#pragma once
// One payload of the game-server link as the scripts see it.

#include <cstdint>
#include <vector>

class CS2LuaProtocol {
public:
    static constexpr int ReceivedId = 1; // the id of every received payload (the link carries no id)

    // Keeps its own copy of `data`.
    CS2LuaProtocol(int id, std::vector<uint8_t> data) : m_id(id), m_data(std::move(data)) {}

    int Id() const { return m_id; }
    // The whole payload of one frame; may be empty.
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    int m_id;
    std::vector<uint8_t> m_data;
};
