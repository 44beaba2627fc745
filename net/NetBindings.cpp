// The scripts' view of the server session: GameSession, CS2LuaProtocol, GameSessionState and Utils.
// Received payloads reach the scripts as plain records { Id = 1, Data = "<payload bytes>" }: the session
// keeps its batches only until the next GetProtocols, while a script may keep a record as long as it likes.

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "net/CS2LuaProtocol.h"
#include "net/GameSession.h"
#include "net/GameSessionState.h"
#include "net/Utils.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/ClassBinding.h"
#include "packages/luabind/Stack.h"

namespace {

constexpr int kByteSwapDefaultBits = 32;
constexpr double kTwoTo64 = 18446744073709551616.0; // 2^64

void PushRecord(lua_State* L, int id, const std::vector<uint8_t>& data) {
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, id);
    lua_setfield(L, -2, "Id");
    lua_pushlstring(L, reinterpret_cast<const char*>(data.data()), data.size());
    lua_setfield(L, -2, "Data");
}

// ---- [SECTION] GameSession -------------------------------------------------------------------------------

void SendHttpJson(GameSession* session, std::string url, std::optional<std::string> json) {
    session->SendHttpJson(url, json);
}

void SendProtocol(GameSession* session, int id, std::optional<std::vector<uint8_t>> bytes) {
    session->SendProtocol(id, bytes ? &*bytes : nullptr);
}

// session:SendHttpProtocal(url, protoId, protoData): accepted and ignored.
int SendHttpProtocal(lua_State* L) {
    return luabind::detail::Guarded(L, [L] {
        luabind::Stack<GameSession*>::CheckSelf(L, 1);
        return 0;
    });
}

// session:GetProtocols(): a list of records, in arrival order.
int GetProtocols(lua_State* L) {
    return luabind::detail::Guarded(L, [L] {
        GameSession* session = luabind::Stack<GameSession*>::CheckSelf(L, 1);
        const std::vector<CS2LuaProtocol>& batch = session->GetProtocols();
        lua_createtable(L, static_cast<int>(batch.size()), 0);
        for (size_t i = 0; i < batch.size(); ++i) {
            PushRecord(L, batch[i].Id(), batch[i].Data());
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
        return 1;
    });
}

// ---- [SECTION] CS2LuaProtocol ----------------------------------------------------------------------------

// CS2LuaProtocol.New(id, bytes): a record like the received ones.
int NewProtocol(lua_State* L) {
    return luabind::detail::Guarded(L, [L] {
        const int id = luabind::Stack<int>::Check(L, 1);
        const std::vector<uint8_t> data = luabind::Stack<std::vector<uint8_t>>::Check(L, 2);
        const CS2LuaProtocol protocol(id, data);
        PushRecord(L, protocol.Id(), protocol.Data());
        return 1;
    });
}

// ---- [SECTION] Utils -------------------------------------------------------------------------------------

// Utils.ByteSwap(value [, bits]): bits 16, 32 (default) or 64; value a whole number that fits the width.
double ByteSwap(double value, std::optional<int> bits) {
    const int width = bits.value_or(kByteSwapDefaultBits);
    if (width != 16 && width != 32 && width != 64) {
        throw std::invalid_argument("Utils.ByteSwap: bits must be 16, 32 or 64, got " + std::to_string(width));
    }
    const double limit = width == 64 ? kTwoTo64 : std::ldexp(1.0, width);
    if (!(value >= 0 && value < limit) || std::floor(value) != value) {
        throw std::invalid_argument("Utils.ByteSwap: " + std::to_string(value) + " is not an unsigned " +
                                    std::to_string(width) + "-bit whole number");
    }
    if (width == 16) return Utils::ByteSwap(static_cast<uint16_t>(value));
    if (width == 32) return Utils::ByteSwap(static_cast<uint32_t>(value));
    const uint64_t swapped = Utils::ByteSwap(static_cast<uint64_t>(value));
    // A Lua number would round a larger result: refuse it rather than hand back another value.
    const double result = static_cast<double>(swapped);
    if (result >= kTwoTo64 || static_cast<uint64_t>(result) != swapped) {
        throw std::range_error("Utils.ByteSwap: the 64-bit result " + std::to_string(swapped) +
                               " cannot be held exactly by a Lua number");
    }
    return result;
}

} // namespace

LUABIND_BINDINGS(BindGameSession, luabind::kSystemBindingOrder) {
    luabind::Class<GameSession, engine::Object>(state, "GameSession")
        .StaticProperty<&GameSession::Instance>("Instance")
        .Method<&SendHttpJson>("SendHttpJson")
        .RawMethod("SendHttpProtocal", &SendHttpProtocal)
        .Method<&GameSession::ConnectSocket>("ConnectSocket")
        .Method<&SendProtocol>("SendProtocol")
        .Method<&GameSession::Update>("Update")
        .RawMethod("GetProtocols", &GetProtocols)
        .Method<&GameSession::ClearReceivedProtocols>("ClearReceivedProtocols")
        .Method<&GameSession::IsConnecting>("IsConnecting")
        .Method<&GameSession::IsConnected>("IsConnected")
        .Method<&GameSession::CloseSocket>("CloseSocket")
        .Method<&GameSession::Dispose>("Dispose")
        .Property<&GameSession::Ip, &GameSession::SetIp>("Ip")
        .Property<&GameSession::Port, &GameSession::SetPort>("Port");
    luabind::Class<CS2LuaProtocol>(state, "CS2LuaProtocol").RawFunction("New", &NewProtocol);
    luabind::Class<GameSessionState>(state, "GameSessionState")
        .Constant("DEFAULT", static_cast<int>(GameSessionState::DEFAULT))
        .Constant("CONNECTED", static_cast<int>(GameSessionState::CONNECTED))
        .Constant("CONNECT_FAILED", static_cast<int>(GameSessionState::CONNECT_FAILED))
        .Constant("DISCONNECT", static_cast<int>(GameSessionState::DISCONNECT));
    luabind::Class<Utils>(state, "Utils").Function<&ByteSwap>("ByteSwap");
}
