// What the scripts see of the session's small types: GameSessionState, CS2LuaProtocol records and
// Utils.ByteSwap, and the C++ byte swaps behind it.

#include <gtest/gtest.h>

#include "net/Utils.h"
#include "tests/net/session/SessionFixture.h"

namespace session_test {
namespace {

class NetBindingsTest : public SessionFixture {};

TEST(UtilsTest, ByteSwapReversesTheBytesOfEachWidth) {
    static_assert(Utils::ByteSwap(uint16_t{0x1234}) == 0x3412);
    EXPECT_EQ(Utils::ByteSwap(uint16_t{0x00FF}), 0xFF00);
    EXPECT_EQ(Utils::ByteSwap(uint32_t{0x11223344}), 0x44332211u);
    EXPECT_EQ(Utils::ByteSwap(uint32_t{3}), 0x03000000u); // a frame length of 3 in the link's byte order
    EXPECT_EQ(Utils::ByteSwap(uint64_t{0x0102030405060708}), 0x0807060504030201u);
    EXPECT_EQ(Utils::ByteSwap(Utils::ByteSwap(uint64_t{0xDEADBEEF00C0FFEE})), 0xDEADBEEF00C0FFEEu);
}

TEST_F(NetBindingsTest, ByteSwapFromLuaTakesTheWidthAndRefusesWhatItCannotSwapExactly) {
    struct Case {
        const char* call;
        const char* result; // null: raises
    };
    const Case cases[] = {
        {"Utils.ByteSwap(0x1234, 16)", "13330"},      // 0x3412
        {"Utils.ByteSwap(0x11223344)", "1144201745"}, // 0x44332211, 32 bits by default
        {"Utils.ByteSwap(0x11223344, 32)", "1144201745"},
        {"Utils.ByteSwap(1, 64)", "72057594037927936"},         // 2^56
        {"Utils.ByteSwap(0xFFFF, 64)", "18446462598732840960"}, // 0xFFFF000000000000, exact in a double
        {"Utils.ByteSwap(70000, 16)", nullptr},
        {"Utils.ByteSwap(-1)", nullptr},
        {"Utils.ByteSwap(1.5)", nullptr},
        {"Utils.ByteSwap(1, 8)", nullptr},
        {"Utils.ByteSwap(0x1FFFFFFFFFFFFF, 64)", nullptr}, // the swap needs 56 bits of precision
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        if (c.result == nullptr) {
            EXPECT_NE(LuaError(std::string("return ") + c.call).find("Utils.ByteSwap"), std::string::npos);
        } else {
            EXPECT_EQ(Eval(std::string("string.format('%.0f', ") + c.call + ")"), c.result);
        }
    }
}

TEST_F(NetBindingsTest, StatesAndRecordsAreVisibleToTheScripts) {
    EXPECT_EQ(Eval("GameSessionState.DEFAULT .. GameSessionState.CONNECTED .. GameSessionState.CONNECT_FAILED .. "
                   "GameSessionState.DISCONNECT"),
              "0123");
    Lua("p = CS2LuaProtocol.New(5, 'a\\0b')");
    EXPECT_EQ(Eval("p.Id .. ':' .. #p.Data .. ':' .. (p.Data == 'a\\0b' and 'same' or 'other')"), "5:3:same");
    EXPECT_NE(LuaError("CS2LuaProtocol.New(5)").find("bad argument #2"), std::string::npos);
    // Accepted for compatibility; sends nothing.
    EXPECT_EQ(LuaError("GameSession.Instance:SendHttpProtocal('http://127.0.0.1:1/', 3, 'x')"), "");
    EXPECT_EQ(Eval("GameSession.Instance:IsConnecting()"), "false");
}

TEST_F(NetBindingsTest, IpAndPortAreReadableAndWritable) {
    Lua("GameSession.Instance.Ip = '10.0.0.9' GameSession.Instance.Port = 4321");
    EXPECT_EQ(session().Ip(), "10.0.0.9");
    EXPECT_EQ(Eval("GameSession.Instance.Port"), "4321");
}

} // namespace
} // namespace session_test
