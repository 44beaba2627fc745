/*
 * Checks how messages given to Debug travel to two outputs: the logMessageReceived event and the
 * sink. The fixture subscribes one listener that stores each message with its type and the thread
 * it arrived on, while the inherited Messages, Logged and Logs helpers show the other side. Tests
 * then log from the main thread, from a worker, through SafeCall and from inside listeners or
 * sinks, and compare what came out with what went in.
 */
#include "engine/console/Debug.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Object.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {

// Sits outside the unnamed namespace so that its qualified name is plainly
// engine_test::CustomFailure, which the exception test expects to see with a dot in the message.
struct CustomFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace {

using engine::Debug;
using engine::LogType;

struct Received {
    std::string message;
    LogType type;
    std::thread::id thread;
};

class DebugTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The lambda captures this, so the handle must be kept: the subscription has to end before
        // the fixture object does.
        handle = engine::Application::logMessageReceived().Add(
            [this](const std::string& message, const std::string&, LogType type) {
                received.push_back({message, type, std::this_thread::get_id()});
            });
    }
    void TearDown() override {
        // Unsubscribes before the base class tears down, so nothing logged during that step
        // reaches this listener.
        engine::Application::logMessageReceived().Remove(handle);
        PlayerFixture::TearDown();
    }
    engine::EventHandle handle = 0;
    std::vector<Received> received;
};

TEST_F(DebugTest, ChannelsReachTheEventAndTheSinkWithTheirTypes) {
    Debug::Log("plain");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    Debug::Write(LogType::Assert, "asserted");
    ASSERT_EQ(received.size(), 4u);
    const std::pair<const char*, LogType> expected[] = {{"plain", LogType::Log},
                                                        {"careful", LogType::Warning},
                                                        {"broken", LogType::Error},
                                                        {"asserted", LogType::Assert}};
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].message, expected[i].first);
        EXPECT_EQ(received[i].type, expected[i].second);
    }
    EXPECT_EQ(Messages(LogType::Warning), std::vector<std::string>{"careful"});
}

TEST_F(DebugTest, MessageFromAnotherThreadArrivesOnTheMainThreadAtTheNextFrame) {
    std::thread::id worker;
    std::jthread thread([&worker] {
        worker = std::this_thread::get_id();
        Debug::LogWarning("from the worker");
    });
    // An explicit join is needed, since jthread would join only at the end of the scope. After it,
    // worker can be read without a race and the message has certainly been logged.
    thread.join();
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(Logged(LogType::Warning, "from the worker")); // the console line is written at once
    RunFrames(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, "from the worker");
    EXPECT_EQ(received[0].type, LogType::Warning);
    EXPECT_EQ(received[0].thread, std::this_thread::get_id());
    EXPECT_NE(received[0].thread, worker);
}

TEST_F(DebugTest, ExceptionMessagesNameTheExceptionType) {
    struct Case {
        std::function<void()> raise;
        const char* expected;
    };
    // Standard library exceptions get the plain prefix "Exception", other classes their qualified
    // name with dots, and a thrown value that is no std::exception a fixed text.
    const Case cases[] = {
        {[] { throw std::runtime_error("plain"); }, "Exception: plain"},
        {[] { throw std::out_of_range("range"); }, "Exception: range"},
        {[] { throw CustomFailure("custom"); }, "engine_test.CustomFailure: custom"},
        {[] { throw engine::MissingReferenceError("gone"); }, "engine.MissingReferenceError: gone"},
        {[] { throw 42; }, "Exception: unknown exception"},
    };
    for (const auto& c : cases) {
        received.clear();
        engine::Player::SafeCall(c.raise);
        ASSERT_EQ(received.size(), 1u) << c.expected;
        EXPECT_EQ(received[0].message, c.expected);
        EXPECT_EQ(received[0].type, LogType::Exception);
    }
}

TEST_F(DebugTest, DisabledConsoleDropsMessages) {
    Debug::SetLogEnabled(false);
    Debug::LogError("dropped");
    // Switched back on before the checks, because the setting belongs to Debug and not to this
    // test.
    Debug::SetLogEnabled(true);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(Logs().empty());
}

TEST_F(DebugTest, ListenerThatFailsOrLogsDoesNotBreakTheConsole) {
    const auto thrower = engine::Application::logMessageReceived().Add(
        [](const std::string&, const std::string&, LogType) { throw std::runtime_error("listener failed"); });
    // The recording listener was added first, in SetUp. The exception from the second one must not
    // escape Log, nor show up as a further received message.
    Debug::Log("first");
    engine::Application::logMessageReceived().Remove(thrower);
    const auto echo =
        engine::Application::logMessageReceived().Add([](const std::string& m, const std::string&, LogType) {
            // The comparison ends the recursion: the echoed text passes through this same listener
            // but does not match.
            if (m == "second") Debug::Log("echo of second");
        });
    Debug::Log("second");
    engine::Application::logMessageReceived().Remove(echo);
    std::vector<std::string> messages;
    for (const auto& r : received)
        messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"first", "second", "echo of second"}));
}

TEST_F(DebugTest, SinkMayLog) {
    int depth = 0;
    Debug::SetSink([&depth](LogType, const std::string& message) {
        // The outer message finds depth 0 and logs again; the nested call finds 1 and only counts,
        // which leaves depth at 2.
        if (depth++ == 0) Debug::Log("from the sink: " + message);
    });
    Debug::Log("outer");
    Debug::SetSink(nullptr); // the sink refers to this test's locals
    EXPECT_EQ(depth, 2);
}

} // namespace
} // namespace engine_test
