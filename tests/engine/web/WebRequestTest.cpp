/*
 * Runs web requests end to end against a loopback HTTP server, with transfers on a worker thread
 * and outcomes handed over in a frame stage. A test sends, then alternates frames and short sleeps
 * through RunUntilDone before it reads the result; it calls WaitFor without frames where delivery
 * must not happen yet. The fixture's routes answer with what they received, and the stall route
 * blocks while the server is held, so that a test can act in the middle of a transfer.
 */
#include "engine/web/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "packages/tasks/Tasks.h"
#include "packages/tasks/WebRequestAwaiter.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::WebRequest;
using engine::WebRequestResult;
using test_support::HttpAnswer;
using test_support::HttpRequestSeen;

constexpr double kMaxWaitSeconds = 10; // upper bound for a wait on the network, never a timing assert

// Sleeps on the wall clock until `condition` holds; false when kMaxWaitSeconds ran out.
bool WaitFor(const std::function<bool()>& condition) {
    // The steady clock keeps a change of the system time from shortening or stretching the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
    // The condition is tested before the deadline, so one that already holds returns without
    // sleeping, and one that runs frames does so at least once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class WebRequestTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The lookup uses a lower-case name although the tests send "X-Name". Without that header
        // the answer is "hello " with its trailing space, which the task test relies on.
        server.Handle("GET", "/hello", [](const HttpRequestSeen& r) {
            return HttpAnswer{200, "hello " + r.Header("x-name"), {{"X-Answer", "42"}}};
        });
        server.Handle("POST", "/echo", [](const HttpRequestSeen& r) {
            return HttpAnswer{200, r.Header("content-type") + "|" + r.body};
        });
        // Once Hold is called, this handler blocks until Release. HeldCount tells a test that its
        // request has really arrived here.
        server.Handle("GET", "/stall", [this](const HttpRequestSeen&) {
            server.WaitWhileHeld();
            return HttpAnswer{200, "late"};
        });
        server.Start();
    }
    void TearDown() override {
        // Release comes first because a test may end with the server still held, as the time-out
        // test does, and a handler would otherwise stay blocked while the rest is torn down.
        server.Release();
        WebRequest::ShutdownAll();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
    }

    // Runs frames (sleeping a little between them) until the request is done.
    bool RunUntilDone(const WebRequest& request) {
        // A frame has to run on each pass because isDone changes only within a frame; the sleep in
        // WaitFor gives the worker time in between.
        return WaitFor([&] {
            RunFrames(1);
            return request.isDone();
        });
    }

    test_support::LoopbackHttpServer server;
};

TEST_F(WebRequestTest, GetDeliversBodyStatusAndHeadersOnceAtAFrameStage) {
    auto request = WebRequest::Get(server.Url("/hello"));
    request->SetRequestHeader("X-Name", "curl");
    int completions = 0;
    bool onMainThreadInFrame = false;
    const auto mainThread = std::this_thread::get_id();
    request->completed().Add([&](WebRequest* r) {
        ++completions;
        onMainThreadInFrame = std::this_thread::get_id() == mainThread && player().InFrame() && r == request.get();
    });
    request->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(*request));
    // Two more frames give a repeated completion event the chance to appear before the count is
    // checked.
    RunFrames(2);

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMainThreadInFrame);
    EXPECT_EQ(request->result(), WebRequestResult::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "hello curl");
    EXPECT_EQ(request->data().size(), request->text().size());
    EXPECT_EQ(request->GetResponseHeader("x-answer"), "42");
    EXPECT_EQ(request->error(), "");
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, EachPostFormSendsItsBodyAndContentType) {
    engine::WebForm textForm;
    textForm.AddField("name", "a b&c");
    textForm.AddField("count", 3);
    engine::WebForm fileForm;
    fileForm.AddField("note", "hi");
    // The explicit length of 3 keeps the zero byte; built from the literal alone, the string would
    // end after its first byte.
    fileForm.AddBinaryData("blob", std::string("\x01\x00\x02", 3), "b.bin");
    // Three letters, a zero byte and five letters make 9, so the body also shows that uploads go
    // by length and do not stop at a zero.
    const std::string rawBody("raw\0bytes", 9);

    struct Case {
        const char* name;
        std::unique_ptr<WebRequest> request;
        std::string expected;
    };
    // Each expected text has the form of the echo route's answer: the content type, a bar, then
    // the body.
    std::vector<Case> cases;
    cases.push_back({"raw", WebRequest::Post(server.Url("/echo"), rawBody, "application/x-thing"),
                     "application/x-thing|" + rawBody});
    cases.push_back({"raw default type", WebRequest::Post(server.Url("/echo"), "x", ""), "application/octet-stream|x"});
    auto untyped = std::make_unique<WebRequest>(server.Url("/echo"), WebRequest::kHttpVerbPOST);
    untyped->SetUploadData("{}", ""); // libcurl's form type must not be added
    cases.push_back({"raw without a type", std::move(untyped), "|{}"});
    cases.push_back({"text", WebRequest::PostText(server.Url("/echo"), "{\"k\":\"é\"}"),
                     "text/plain; charset=utf-8|{\"k\":\"é\"}"});
    // The fields are given as b, a but expected in key order. The space becomes %20, and the two
    // UTF-8 bytes of the accented letter become %C3%A9.
    cases.push_back({"fields", WebRequest::PostForm(server.Url("/echo"), {{"b", "2 3"}, {"a", "é"}}),
                     "application/x-www-form-urlencoded|a=%C3%A9&b=2%203"});
    // A WebForm keeps the order in which fields were added, so name stays before count; the
    // ampersand inside the value is escaped as %26 and cannot split the field.
    cases.push_back({"form", WebRequest::PostForm(server.Url("/echo"), textForm),
                     "application/x-www-form-urlencoded|name=a%20b%26c&count=3"});
    // Adding binary data turns the form into multipart. The expected text is read from the form
    // itself, so its content type and data must stay the same from one call to the next.
    cases.push_back({"multipart", WebRequest::PostForm(server.Url("/echo"), fileForm),
                     fileForm.ContentType() + "|" + fileForm.data()});
    // All seven requests are sent before the first is awaited, so their transfers may overlap and
    // must not mix up their answers.
    for (auto& c : cases)
        c.request->SendWebRequest();
    for (auto& c : cases) {
        ASSERT_TRUE(RunUntilDone(*c.request)) << c.name;
        EXPECT_EQ(c.request->result(), WebRequestResult::Success) << c.name << ": " << c.request->error();
        EXPECT_EQ(c.request->text(), c.expected) << c.name;
    }
    EXPECT_NE(fileForm.data().find("filename=\"b.bin\""), std::string::npos);
    EXPECT_NE(fileForm.data().find(std::string("\x01\x00\x02", 3)), std::string::npos);
}

TEST_F(WebRequestTest, OnlyTwoHundredsSucceedAndOtherCodesAreProtocolErrors) {
    struct Case {
        int status;
        WebRequestResult result;
        const char* error;
    };
    // A protocol error keeps its response code and reports the status line as its error, whereas a
    // connection error has the code 0.
    const Case cases[] = {{200, WebRequestResult::Success, ""},
                          {204, WebRequestResult::Success, ""},
                          {404, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found"},
                          {500, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"}};
    for (const Case& c : cases) {
        // No route is added for 404, so that answer comes from the server's own handling of an
        // unknown path. The others copy their status into the handler, because the server keeps it
        // longer than this local table lives.
        if (c.status != 404) {
            server.Handle("GET", "/code" + std::to_string(c.status), [status = c.status](const HttpRequestSeen&) {
                // HTTP allows no body in a 204 answer.
                return HttpAnswer{status, status == 204 ? "" : "body"};
            });
        }
    }
    for (const Case& c : cases) {
        auto request = WebRequest::Get(server.Url(c.status == 404 ? "/missing" : "/code" + std::to_string(c.status)));
        request->SendWebRequest();
        ASSERT_TRUE(RunUntilDone(*request)) << c.status;
        EXPECT_EQ(request->result(), c.result) << c.status;
        EXPECT_EQ(request->responseCode(), c.status);
        EXPECT_EQ(request->error(), c.error);
    }
}

TEST_F(WebRequestTest, NetworkFailuresAndOtherSchemesAreConnectionErrors) {
    int closedPort;
    {
        // Starting a server and destroying it yields a port that was free a moment ago and has no
        // listener now, so the connection should be refused.
        test_support::LoopbackHttpServer gone;
        gone.Start();
        closedPort = gone.port();
    }
    // The file URL has to fail because of its scheme, even on a machine where the file exists. All
    // three must end through the normal completion path and not throw from Get or SendWebRequest.
    const std::string urls[] = {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "file:///etc/hostname",
                                "not a url"};
    for (const std::string& url : urls) {
        auto request = WebRequest::Get(url);
        request->SendWebRequest();
        ASSERT_TRUE(RunUntilDone(*request)) << url;
        EXPECT_EQ(request->result(), WebRequestResult::ConnectionError) << url;
        EXPECT_EQ(request->responseCode(), 0) << url;
        EXPECT_FALSE(request->error().empty()) << url;
        EXPECT_EQ(request->text(), "") << url;
    }
}

TEST_F(WebRequestTest, TimeOutEndsAStalledAnswer) {
    // The held answer never arrives, so only the time-out can complete the request. It counts as a
    // connection error and is told apart from others by its fixed error text.
    server.Hold();
    auto request = WebRequest::Get(server.Url("/stall"));
    request->SetTimeout(1);
    request->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error(), WebRequest::kTimeoutError);
}

TEST_F(WebRequestTest, FramesRunOnWhileARequestStalls) {
    server.Hold();
    auto request = WebRequest::Get(server.Url("/stall"));
    request->SendWebRequest();
    // No frames run in this wait. It ends once the handler holds the request, so the 200 frames
    // below surely run during a stalled transfer.
    ASSERT_TRUE(WaitFor([&] { return server.HeldCount() == 1; }));
    const int before = engine::Time::frameCount();
    EXPECT_EQ(RunFrames(200), 200);
    EXPECT_EQ(engine::Time::frameCount(), before + 200);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::InProgress);

    server.Release();
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->text(), "late");
}

TEST_F(WebRequestTest, OutcomeChangesOnlyAtTheNextFrameStage) {
    auto request = WebRequest::Get(server.Url("/hello"));
    request->SendWebRequest();
    // The worker has finished the transfer, yet nothing shows until a frame runs.
    ASSERT_TRUE(WaitFor([] { return WebRequest::RunningTransferCount() == 0; }));
    // The running count drops when the worker finishes, the pending count only when a frame has
    // delivered the outcome. Running 0 with pending 1 is the gap between the two.
    EXPECT_EQ(WebRequest::PendingTransferCount(), 1u);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->result(), WebRequestResult::InProgress);
    EXPECT_EQ(request->text(), "");
    RunFrames(1);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(WebRequest::PendingTransferCount(), 0u);
}

TEST_F(WebRequestTest, AbortCompletesAsAbortedAtTheNextStage) {
    server.Hold();
    auto running = WebRequest::Get(server.Url("/stall"));
    running->SendWebRequest();
    // This one is never sent, yet Abort has to complete it in a frame with the same error as the
    // running one, and it can't be sent afterwards.
    auto unsent = WebRequest::Get(server.Url("/hello"));
    ASSERT_TRUE(WaitFor([&] { return server.HeldCount() == 1; }));
    int completions = 0;
    running->completed().Add([&](WebRequest*) { ++completions; });
    running->Abort();
    unsent->Abort();
    EXPECT_FALSE(running->isDone());
    EXPECT_FALSE(unsent->isDone());
    ASSERT_TRUE(RunUntilDone(*running));
    // RunUntilDone watched only the running request, so one more frame makes sure that the unsent
    // one has had its stage too.
    RunFrames(1);
    for (WebRequest* r : {running.get(), unsent.get()}) {
        EXPECT_TRUE(r->isDone());
        EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(r->error(), WebRequest::kAbortedError);
    }
    EXPECT_EQ(completions, 1);
    EXPECT_THROW(unsent->SendWebRequest(), std::logic_error);
    running->Abort(); // done: nothing more happens
    RunFrames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRequestTest, ProgressFollowsTheTransfer) {
    const std::string big(200000, 'x');
    server.Handle("GET", "/big", [&](const HttpRequestSeen&) {
        HttpAnswer answer{200, big};
        // The body pauses after 100000 of its 200000 bytes, which gives the test a steady point at
        // which to read the progress.
        answer.holdAfterBytes = static_cast<long>(big.size() / 2);
        return answer;
    });
    server.Handle("POST", "/upload", [](const HttpRequestSeen& r) {
        return HttpAnswer{200, std::to_string(r.body.size())};
    });
    server.Hold();
    auto download = WebRequest::Get(server.Url("/big"));
    download->SendWebRequest();
    ASSERT_TRUE(WaitFor([&] {
        RunFrames(1);
        return download->downloadedBytes() >= big.size() / 2;
    }));
    EXPECT_FALSE(download->isDone());
    // 100000 / 200000 is 0.5, and the tolerance of 0.01 allows for 2000 bytes either way.
    EXPECT_NEAR(download->downloadProgress(), 0.5f, 0.01f);
    server.Release();
    ASSERT_TRUE(RunUntilDone(*download));
    EXPECT_EQ(download->downloadedBytes(), big.size());
    EXPECT_FLOAT_EQ(download->downloadProgress(), 1.0f);

    auto upload = WebRequest::Post(server.Url("/upload"), big, "");
    upload->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(*upload));
    // The upload route answers with the length of the body it received, so "200000" shows that the
    // whole body arrived.
    EXPECT_EQ(upload->text(), std::to_string(big.size()));
    EXPECT_EQ(upload->uploadedBytes(), big.size());
    EXPECT_FLOAT_EQ(upload->uploadProgress(), 1.0f);
}

TEST_F(WebRequestTest, HeadersAreCheckedAndFixedOnceSent) {
    WebRequest request(server.Url("/hello"), "GET");
    // A line break in a value would begin a second header line in the request, so it is refused
    // when set and not when sent.
    EXPECT_THROW(request.SetRequestHeader("X-Bad", "a\r\nInjected: 1"), std::invalid_argument);
    EXPECT_THROW(request.SetRequestHeader("Bad Name", "v"), std::invalid_argument);
    // A space in the method would spill into the rest of the request line, so the constructor
    // takes a single word only.
    EXPECT_THROW(WebRequest(server.Url("/"), "GET /x"), std::invalid_argument);
    request.SetRequestHeader("X-Name", "one");
    // Header names compare without regard to case, so this replaces "one", and the server sees
    // "two".
    request.SetRequestHeader("x-name", "two");
    EXPECT_EQ(request.GetRequestHeader("X-NAME"), "two");
    request.SendWebRequest();
    // Once sent, the settings are frozen: a change throws logic_error for the wrong state, unlike
    // the invalid_argument for a bad value above.
    EXPECT_THROW(request.SetRequestHeader("X-Name", "three"), std::logic_error);
    EXPECT_THROW(request.SetTimeout(3), std::logic_error);
    EXPECT_THROW(request.SendWebRequest(), std::logic_error);
    ASSERT_TRUE(RunUntilDone(request));
    EXPECT_EQ(request.text(), "hello two");
}

TEST_F(WebRequestTest, ReleasingIsSafeAtAnyPoint) {
    server.Hold();
    // Destroyed while running: no event, nothing delivered to freed memory.
    bool raised = false;
    {
        auto request = WebRequest::Get(server.Url("/stall"));
        request->completed().Add([&](WebRequest*) { raised = true; });
        request->SendWebRequest();
    }
    auto disposed = WebRequest::Get(server.Url("/stall"));
    disposed->completed().Add([&](WebRequest*) { raised = true; });
    disposed->SendWebRequest();
    disposed->Dispose();
    // A second Dispose must do nothing.
    disposed->Dispose();
    EXPECT_TRUE(disposed->IsDisposed());
    // The server still holds its answers, so the count can reach zero only if releasing a request
    // cancels its transfer without waiting for the reply.
    ASSERT_TRUE(WaitFor([] { return WebRequest::RunningTransferCount() == 0; }));
    RunFrames(2);
    EXPECT_FALSE(raised);
    // A disposed request never becomes done, whereas an aborted one does at the next frame stage.
    EXPECT_FALSE(disposed->isDone());
    EXPECT_EQ(WebRequest::PendingTransferCount(), 0u);

    // Destroyed by its own completed handler.
    auto owned = WebRequest::Get(server.Url("/hello"));
    WebRequest* raw = owned.get();
    bool destroyedInHandler = false;
    // Resetting the owner here destroys the request while it is raising this very event, so the
    // code that raises it must not touch the request afterwards. The wait below uses a separate
    // flag because isDone can no longer be asked.
    raw->completed().Add([&](WebRequest*) {
        owned.reset();
        destroyedInHandler = true;
    });
    raw->SendWebRequest();
    ASSERT_TRUE(WaitFor([&] {
        RunFrames(1);
        return destroyedInHandler;
    }));
}

TEST_F(WebRequestTest, ShutdownAllAbortsRunningTransfersAndTheNextRequestRestartsTheThread) {
    server.Hold();
    auto stalled = WebRequest::Get(server.Url("/stall"));
    stalled->SendWebRequest();
    ASSERT_TRUE(WaitFor([&] { return server.HeldCount() == 1; }));
    // The transfer is stopped when this returns, but the outcome stays hidden until a frame
    // delivers it as aborted.
    WebRequest::ShutdownAll();
    EXPECT_FALSE(stalled->isDone());
    RunFrames(1);
    EXPECT_EQ(stalled->error(), WebRequest::kAbortedError);

    // The server is still held, but the hello route does not wait on that, so this request can
    // finish.
    auto next = WebRequest::Get(server.Url("/hello"));
    next->SendWebRequest();
    ASSERT_TRUE(RunUntilDone(*next));
    EXPECT_EQ(next->result(), WebRequestResult::Success);
}

// ---- awaiting from a task -----------------------------------------------------------------------------

tasks::Task<std::string> FetchText(WebRequest* request, tasks::CancellationToken token) {
    // The coroutine keeps only a pointer, so the caller must hold the request until the task ends.
    // The wait sends the request itself, and cancelling leaves the coroutine here, before the text
    // is read.
    co_await tasks::WaitForWebRequest(*request, token);
    co_return request->text();
}

TEST_F(WebRequestTest, TaskAwaitsTheRequestAndItsTokenAbortsIt) {
    auto request = WebRequest::Get(server.Url("/hello"));
    // The task runs at once up to its first suspension, so the request is already sent when
    // FetchText returns, before any frame.
    auto task = FetchText(request.get(), {});
    EXPECT_TRUE(request->IsSent()); // sent by the wait
    ASSERT_TRUE(WaitFor([&] {
        RunFrames(1);
        return task.IsCompleted();
    }));
    EXPECT_EQ(task.GetResult(), "hello ");

    server.Hold();
    auto stalled = WebRequest::Get(server.Url("/stall"));
    tasks::CancellationTokenSource source;
    auto canceled = FetchText(stalled.get(), source.Token());
    ASSERT_TRUE(WaitFor([&] { return server.HeldCount() == 1; }));
    RunFrames(3);
    EXPECT_FALSE(canceled.IsCompleted());
    source.Cancel();
    ASSERT_TRUE(WaitFor([&] {
        RunFrames(1);
        // Both are awaited, since the task and the request need not finish in the same frame.
        return canceled.IsCompleted() && stalled->isDone();
    }));
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_EQ(stalled->error(), WebRequest::kAbortedError);

    // A token cancelled before the wait never sends.
    auto never = WebRequest::Get(server.Url("/hello"));
    // Earlier parts of this test have already reached the server, so the count is compared with
    // its value at this point and not with zero.
    const int requestsBefore = server.RequestCount();
    tasks::CancellationTokenSource early;
    early.Cancel();
    auto none = FetchText(never.get(), early.Token());
    // The task is already cancelled when FetchText returns; the request itself is aborted and
    // reports that within the next two frames.
    EXPECT_TRUE(none.IsCanceled());
    RunFrames(2);
    EXPECT_EQ(never->error(), WebRequest::kAbortedError);
    EXPECT_EQ(server.RequestCount(), requestsBefore);
}

} // namespace
