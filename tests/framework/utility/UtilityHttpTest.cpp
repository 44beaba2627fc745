#include "framework/utility/UtilityHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/app/Clock.h"
#include "packages/tasks/Tasks.h"
#include "tests/framework/module/FrameworkTestScene.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using test_support::HttpAnswer;
using test_support::HttpRequestSeen;
using VovavAzurav::Utility::Http;
using VovavAzurav::Utility::HttpRequestException;

constexpr double kMaxWaitSeconds = 10; // bound for network waits, never a timing assert

class UtilityHttpTest : public framework_test::FrameworkTestScene {
protected:
    void SetUp() override {
        FrameworkTestScene::SetUp();
        server.Handle("GET", "/text", [](const HttpRequestSeen&) { return HttpAnswer{200, "plain answer"}; });
        server.Handle("POST", "/echo", [](const HttpRequestSeen& r) { return HttpAnswer{200, r.body}; });
        server.Handle("GET", "/stall", [this](const HttpRequestSeen&) {
            server.WaitWhileHeld();
            return HttpAnswer{200, "late"};
        });
        server.Start();
    }
    void TearDown() override {
        server.Release();
        engine::WebRequest::ShutdownAll();
        FrameworkTestScene::TearDown();
        tasks::Scheduler::Reset();
    }
    // Runs frames, sleeping a little between them, until the task has ended.
    template <class T> bool RunUntilCompleted(const tasks::Task<T>& task) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
        while (!task.IsCompleted()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::Player::Instance().RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool WaitUntilHeld() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
        while (server.HeldCount() == 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test_support::LoopbackHttpServer server;
};

TEST_F(UtilityHttpTest, EachFormEndsWithTheResponseText) {
    engine::WebForm form;
    form.AddField("k", "v w");
    struct Case {
        const char* name;
        tasks::Task<std::string> task;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back({"get", Http::Get(server.Url("/text"), 5), "plain answer"});
    cases.push_back({"text", Http::Post(server.Url("/echo"), std::string("{\"a\":\"é\"}"), 5), "{\"a\":\"é\"}"});
    cases.push_back({"fields",
                     Http::Post(server.Url("/echo"), std::map<std::string, std::string>{{"x", "1"}, {"y", "2"}}, 5),
                     "x=1&y=2"});
    cases.push_back({"form", Http::Post(server.Url("/echo"), form, 5), "k=v%20w"});
    for (auto& c : cases) {
        ASSERT_TRUE(RunUntilCompleted(c.task)) << c.name;
        ASSERT_TRUE(c.task.IsCompletedSuccessfully()) << c.name;
        EXPECT_EQ(c.task.GetResult(), c.expected) << c.name;
    }
}

TEST_F(UtilityHttpTest, ErrorStatusesAndNetworkErrorsFailTheTask) {
    int closedPort;
    {
        test_support::LoopbackHttpServer gone;
        gone.Start();
        closedPort = gone.port();
    }
    struct Case {
        std::string url;
        engine::WebRequestResult result;
        long code;
    };
    const Case cases[] = {
        {server.Url("/missing"), engine::WebRequestResult::ProtocolError, 404},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", engine::WebRequestResult::ConnectionError, 0}};
    for (const Case& c : cases) {
        auto task = Http::Get(c.url, 5);
        ASSERT_TRUE(RunUntilCompleted(task)) << c.url;
        ASSERT_TRUE(task.IsFaulted()) << c.url;
        try {
            task.GetResult();
        } catch (const HttpRequestException& e) {
            EXPECT_EQ(e.Result(), c.result) << c.url;
            EXPECT_EQ(e.ResponseCode(), c.code) << c.url;
            EXPECT_NE(std::string(e.what()).find(c.url), std::string::npos);
        }
    }
}

TEST_F(UtilityHttpTest, TimeOutCountsUnscaledFrameTimeEvenWhenPaused) {
    server.Hold();
    engine::Time::SetTimeScale(0); // a paused game
    const float timeout = 0.5f;
    const std::string url = server.Url("/stall");
    auto task = Http::Get(url, timeout);
    ASSERT_TRUE(WaitUntilHeld());
    // The manual clock gives 1/60 s per frame: counted in frames, not in wall-clock time.
    const int framesForTimeout = static_cast<int>(timeout * 60);
    engine::Player::Instance().RunFrames(framesForTimeout - 2);
    EXPECT_FALSE(task.IsCompleted());
    engine::Player::Instance().RunFrames(4);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), "");
    EXPECT_TRUE(Logged(engine::LogType::Warning, framework_test::WarningLine("HttpPost " + url + " be canceled!")));
}

TEST_F(UtilityHttpTest, CancellationEndsWithEmptyTextAndReleasesTheRequest) {
    server.Hold();
    const std::string url = server.Url("/stall");
    tasks::CancellationTokenSource source;
    auto task = Http::SendWebRequest(engine::WebRequest::Get(url), source.Token());
    ASSERT_TRUE(WaitUntilHeld());
    engine::Player::Instance().RunFrames(2);
    source.Cancel();
    ASSERT_TRUE(RunUntilCompleted(task));
    EXPECT_EQ(task.GetResult(), "");
    EXPECT_TRUE(Logged(engine::LogType::Warning, framework_test::WarningLine("HttpPost " + url + " be canceled!")));
    // The request is gone and its transfer stopped: nothing is left to deliver.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
    while (engine::WebRequest::PendingTransferCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        engine::Player::Instance().RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(engine::WebRequest::PendingTransferCount(), 0u);
}

} // namespace
