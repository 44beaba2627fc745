// The session's HTTP road: a JSON text posted as it is, the reply to "_G.OnReceiveMessageByHttp", and the
// retry-or-quit dialog on failure, against a loopback HTTP server.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/LoopbackTcpPeer.h"
#include "tests/net/session/SessionFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace session_test {

using namespace test_support;
namespace {

using test_support::HttpAnswer;
using test_support::HttpRequestSeen;

constexpr const char* kConnectFailedText = "连接服务器失败,请重试";

// Each route handler records the request before it answers, so a test can compare what the server
// got with what the scripts were told. Tests post through Lua, run frames until a reply lands in
// the Lua table httpReplies or a dialog appears, and then read Seen() or the request count.
class GameSessionHttpTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        server.Handle("POST", "/login", [this](const HttpRequestSeen& r) {
            Record(r);
            return HttpAnswer{200, "reply:" + r.body};
        });
        server.Handle("POST", "/fail", [this](const HttpRequestSeen& r) {
            Record(r);
            return HttpAnswer{500, "oops"};
        });
        // Fails the first time only.
        server.Handle("POST", "/flaky", [this](const HttpRequestSeen& r) {
            Record(r);
            // The counter is raised before the comparison: call 1 gives 503, call 2 and later give
            // 200. The prefix "second:" lets a test tell this answer from the one of /login.
            return HttpAnswer{++m_flakyCalls == 1 ? 503 : 200, "second:" + r.body};
        });
        server.Handle("POST", "/stall", [this](const HttpRequestSeen& r) {
            Record(r);
            // The request is already recorded here, so a held one still shows up in Seen().
            server.WaitWhileHeld();
            return HttpAnswer{200, "late"};
        });
        server.Start();
    }
    void TearDown() override {
        // The time-out case leaves the server held, so a /stall handler may still be waiting. It
        // is let go before the base fixture is torn down.
        server.Release();
        SessionFixture::TearDown();
    }

    void Record(const HttpRequestSeen& r) {
        std::lock_guard lock(m_mutex);
        m_seen.push_back(r);
    }
    // Returns a copy made under the lock, so a test can index it while handlers go on appending.
    std::vector<HttpRequestSeen> Seen() {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    // luaJson is Lua source pasted into the call, not the text itself: the caller brings the
    // quotes, as in "'{}'", or passes nil for no body.
    void Post(const std::string& url, const std::string& luaJson) {
        Lua("GameSession.Instance:SendHttpJson('" + url + "', " + luaJson + ")");
    }
    // Waits for exactly one dialog, so any dialog left from an earlier step must be closed first.
    bool RunUntilDialog() {
        return RunFramesUntil([] { return MessageBox::Showed().size() == 1; });
    }
    static std::string TextAt(MessageBox& box, const char* path) {
        return box.gameObject()->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
    }
    // ASSERT_TRUE needs a function returning void. Its failure leaves only Press; the calling test
    // runs on.
    static void Press(MessageBox& box, const char* path) {
        ASSERT_TRUE(box.gameObject()->transform()->Find(path)->gameObject()->GetComponent<engine::Button>()->Click());
    }

    test_support::LoopbackHttpServer server;

private:
    std::mutex m_mutex;
    std::vector<HttpRequestSeen> m_seen;
    std::atomic<int> m_flakyCalls{0};
};

TEST_F(GameSessionHttpTest, PostsTheTextAsItIsWithoutContentTypeAndHandsTheReplyToTheScripts) {
    struct Case {
        const char* name;
        std::string luaJson;
        std::string body; // what the server must see
    };
    const Case cases[] = {
        {"with a body", "'{\"name\":\"张三\",\"n\":1}'", "{\"name\":\"张三\",\"n\":1}"},
        {"without a body", "nil", ""},
    };
    // Replies pile up in httpReplies over the cases: the first goes from 0 to 1, the second from 1
    // to 2.
    int expectedReplies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Post(server.Url("/login"), c.luaJson);
        EXPECT_EQ(Eval("#httpReplies"), std::to_string(expectedReplies)); // it returns at once
        ++expectedReplies;
        ASSERT_TRUE(RunFramesUntil([&] { return Eval("#httpReplies") == std::to_string(expectedReplies); }));
        EXPECT_EQ(Eval("httpReplies[#httpReplies]"), "reply:" + c.body);

        // The reply has arrived, so its request is recorded, and as the cases run one after
        // another it is the last entry.
        const HttpRequestSeen seen = Seen().back();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.path, "/login");
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.headers.count("content-type"), 0u) << seen.Header("content-type");
        // The length counts bytes, not characters: the first body has 19 characters but 23 bytes
        // in UTF-8. A nil body must give "0".
        EXPECT_EQ(seen.Header("content-length"), std::to_string(c.body.size()));
    }
    EXPECT_TRUE(MessageBox::Showed().empty());
}

TEST_F(GameSessionHttpTest, AFailureIsLoggedAndOffersRetryOrQuitWithoutTellingTheScripts) {
    struct Case {
        const char* name;
        std::string url;
        const char* logged; // part of the error line
    };
    const Case cases[] = {
        {"error status", server.Url("/fail"), "500"},
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/login", "Couldn't connect"},
        {"time-out", server.Url("/stall"), engine::WebRequest::kTimeoutError},
    };
    // Only /stall waits on the hold; /fail still answers at once. The hold lasts until TearDown.
    server.Hold();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise an error line of an earlier case could satisfy the check below.
        ClearLogs();
        Post(c.url, "'{}'");
        ASSERT_TRUE(RunUntilDialog());
        EXPECT_TRUE(Logged(engine::LogType::Error, c.logged));
        MessageBox& box = *MessageBox::Showed().front();
        EXPECT_EQ(TextAt(box, "BG/Title/label_title"), "");
        EXPECT_EQ(TextAt(box, "BG/label_des"), kConnectFailedText);
        EXPECT_EQ(TextAt(box, "BG/btn_yes/text"), "重试");
        EXPECT_EQ(TextAt(box, "BG/btn_no/text"), "退出");
        EXPECT_EQ(Eval("#httpReplies"), "0");
        // With the old dialog still open, the next RunUntilDialog would succeed at once and the
        // checks would read the wrong box.
        MessageBox::CloseAll();
    }
}

TEST_F(GameSessionHttpTest, RetrySendsTheSameRequestAgain) {
    Post(server.Url("/flaky"), "'{\"retry\":true}'");
    ASSERT_TRUE(RunUntilDialog());
    Press(*MessageBox::Showed().front(), "BG/btn_yes");
    // The failed first try adds no reply, so entry 1 can only come from the retry.
    ASSERT_TRUE(RunFramesUntil([&] { return Eval("#httpReplies") == "1"; }));
    EXPECT_EQ(Eval("httpReplies[1]"), "second:{\"retry\":true}");
    const auto seen = Seen();
    // Stops the test here if a request is lacking, since seen[1] is read next.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].path, seen[0].path);
    EXPECT_EQ(seen[1].body, seen[0].body);
    EXPECT_TRUE(MessageBox::Showed().empty());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

TEST_F(GameSessionHttpTest, QuitEndsTheApplication) {
    Post(server.Url("/fail"), "nil");
    ASSERT_TRUE(RunUntilDialog());
    Press(*MessageBox::Showed().front(), "BG/btn_no");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // Gives an unwanted second request or a late reply a few frames to show up before the counts
    // are checked.
    RunFrames(3);
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(Eval("#httpReplies"), "0");
}

TEST_F(GameSessionHttpTest, WithoutACoroutineStarterTheScriptGetsAnError) {
    Provider::SetCoroutineStarter(nullptr);
    EXPECT_NE(LuaError("GameSession.Instance:SendHttpJson('" + server.Url("/login") + "', '{}')")
                  .find("no coroutine starter"),
              std::string::npos);
    // The error is raised before anything goes out, so the server has seen no request.
    EXPECT_EQ(server.RequestCount(), 0);
}

} // namespace
} // namespace session_test
