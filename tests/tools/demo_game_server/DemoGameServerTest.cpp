// The demo game server against plain blocking sockets: echo of every frame however the bytes arrive, the
// closing payload, refused lengths, and its command line.

#include <gtest/gtest.h>

#include <sstream>

#include "net/Protocol.h"
#include "tools/demo_game_server/lib/DemoGameServer.h"

namespace demo_game_server {
namespace {

// Builds the bytes of one frame as they travel on the wire, using the length-prefixing serializer
// of the net library, so the test does not carry its own copy of the format.
std::vector<uint8_t> Frame(const std::string& payload) {
    return PB::Protocol::SerializeWithLength(0, std::vector<uint8_t>(payload.begin(), payload.end()));
}

// Joins the frames with nothing between them, so the receiver can tell where one ends by its
// length prefix alone.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class DemoGameServerTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test has its own server and a frame count
    // of its own.
    void SetUp() override { server.Start(); }

    // Uses blocking calls, which work without running the io_context. A failed connect throws and
    // so fails the test.
    asio::ip::tcp::socket Connect() {
        asio::ip::tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.Port())});
        return socket;
    }
    static std::vector<uint8_t> ReadExactly(asio::ip::tcp::socket& socket, size_t count) {
        std::vector<uint8_t> bytes(count);
        // Blocks until the whole count has arrived and throws if the connection ends first, so a
        // cut-off echo cannot pass as a short result.
        asio::read(socket, asio::buffer(bytes));
        return bytes;
    }
    // True when the server closed the connection without sending anything more.
    static bool ClosedByServer(asio::ip::tcp::socket& socket) {
        uint8_t byte = 0;
        std::error_code ec;
        // Waits for a byte or the end of the connection. A reset counts as closing too, because a
        // socket closed while it still has unread input may send a reset instead of an orderly
        // end.
        const size_t n = socket.read_some(asio::buffer(&byte, 1), ec);
        return n == 0 && (ec == asio::error::eof || ec == asio::error::connection_reset);
    }

    // Port 0 lets the system pick a free port, which Port() then reports, so parallel runs do not
    // collide.
    DemoGameServer server{0};
    asio::io_context io;
};

TEST_F(DemoGameServerTest, EchoesEveryFrameWholeAndInOrderHoweverItArrives) {
    const std::vector<uint8_t> big(70000, 0x5A);
    // The frames cover an ordinary payload, an empty one, one longer than 65535 bytes, and one
    // that starts with a zero byte. The explicit size 2 keeps that zero byte, which would
    // otherwise end the string at once.
    const auto frames =
        Concat({Frame("abc"), Frame(""), Frame(std::string(big.begin(), big.end())), Frame(std::string("\0z", 2))});
    struct Case {
        const char* name;
        std::vector<size_t> cuts; // write boundaries inside `frames`
    };
    // With a four-byte length before each payload, "abc" ends at byte 7 and the empty frame at 11,
    // so the second case splits both at each byte. Cuts 20 and 40000 both fall inside the big
    // payload, which starts at 15.
    const Case cases[] = {
        {"all in one write", {}},
        {"byte by byte through the first frames", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"split inside the big payload", {20, 40000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = Connect();
        // Start of the part not yet sent. The cuts have to rise and stay within the frames,
        // because cut - from is unsigned and would wrap.
        size_t from = 0;
        for (size_t cut : c.cuts) {
            asio::write(socket, asio::buffer(frames.data() + from, cut - from));
            from = cut;
        }
        // Sends what is left after the last cut; without cuts this is the single write of
        // everything.
        asio::write(socket, asio::buffer(frames.data() + from, frames.size() - from));
        // One comparison against the joined input checks content, order and frame boundaries
        // together.
        EXPECT_EQ(ReadExactly(socket, frames.size()), frames);
    }
}

TEST_F(DemoGameServerTest, EchoesByeAndThenClosesTheConnection) {
    auto socket = Connect();
    const auto bye = Frame(kClosePayload);
    asio::write(socket, asio::buffer(bye));
    // The closing frame is echoed in full before the connection ends, and ClosedByServer then
    // fails if any further byte follows.
    EXPECT_EQ(ReadExactly(socket, bye.size()), bye);
    EXPECT_TRUE(ClosedByServer(socket));
    // Other connections go on.
    auto other = Connect();
    const auto hi = Frame("hi");
    asio::write(other, asio::buffer(hi));
    EXPECT_EQ(ReadExactly(other, hi.size()), hi);
}

TEST_F(DemoGameServerTest, ALengthOutsideTheLimitsClosesTheConnection) {
    // Just the four length bytes are sent, highest byte first, so the server has to refuse on the
    // length without waiting for a payload. The last one is 0xA0 * 65536 + 1, one more than 10
    // MiB.
    const std::vector<uint8_t> prefixes[] = {
        {0xFF, 0xFF, 0xFF, 0xFF}, // -1
        {0x80, 0x00, 0x00, 0x00}, // the most negative length
        {0x00, 0xA0, 0x00, 0x01}, // 10485761
    };
    for (const auto& prefix : prefixes) {
        auto socket = Connect();
        asio::write(socket, asio::buffer(prefix));
        EXPECT_TRUE(ClosedByServer(socket));
    }
    // None of the three refused connections may count as an echoed frame.
    EXPECT_EQ(server.FramesEchoed(), 0);
}

TEST_F(DemoGameServerTest, StopClosesTheConnectionsAndTheListener) {
    auto socket = Connect();
    const auto hi = Frame("hi");
    asio::write(socket, asio::buffer(hi));
    // The echo proves that the server has taken up this connection, so Stop has a live one to
    // close and not one still waiting to be accepted.
    ASSERT_EQ(ReadExactly(socket, hi.size()), hi);
    const int port = server.Port();
    server.Stop();
    EXPECT_TRUE(ClosedByServer(socket));
    asio::ip::tcp::socket late(io);
    std::error_code ec;
    // The overload with an error code reports the refused connect as a value instead of throwing.
    late.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    EXPECT_TRUE(ec);
}

TEST(DemoGameServerProgram, ParsesItsCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool valid;
        int port;
        bool help;
    };
    // The port and help columns of refused rows are never compared. 65536 is one past the highest
    // port.
    const Case cases[] = {
        {{}, true, kDefaultPort, false},
        {{"--port", "0"}, true, 0, false},
        {{"--port", "4000"}, true, 4000, false},
        {{"--help"}, true, kDefaultPort, true},
        {{"--port"}, false, 0, false},
        {{"--port", "65536"}, false, 0, false},
        {{"--port", "-1"}, false, 0, false},
        {{"--port", "12ab"}, false, 0, false},
        {{"--address", "0.0.0.0"}, false, 0, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = ParseArguments(c.args, error);
        // The empty argument list needs its own label, since back() on an empty vector is
        // undefined.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        // Has to end the test on a mismatch, because the options are dereferenced below.
        ASSERT_EQ(options.has_value(), c.valid) << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->port, c.port);
        EXPECT_EQ(options->help, c.help);
    }

    std::ostringstream out, err;
    EXPECT_EQ(RunMain({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("--port N"), std::string::npos);
    EXPECT_EQ(RunMain({"--bogus"}, out, err), 2);
    EXPECT_NE(err.str().find("unknown argument '--bogus'"), std::string::npos);
}

} // namespace
} // namespace demo_game_server
