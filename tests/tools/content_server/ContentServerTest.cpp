// The content server on 127.0.0.1 (port 0) against curl and a raw socket client: the files of a packed root,
// the server list, the login, persistent connections, request paths that try to leave the root, and every
// kind of injected fault, stop and restart included.

#include "tools/content_server/lib/ContentServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace content_server {
namespace {

namespace fs = std::filesystem;

// Runs a real server inside the test process and checks its answers from outside, over TCP. The
// fixture fills a folder, starts the server on it and hands out URLs; the tests then go through
// curl where a normal client is enough, or through a raw socket where exact bytes or a
// half-finished answer matter. Faults are set and cleared on the running server between requests,
// so the order of requests within a test is part of what it checks. Two tests need no server and
// call the path splitter and the fault parser directly from tables of cases.
constexpr int kWaitMs = 10'000;                   // upper bound for any wait on the network, never a timing assert
constexpr int kQuietMs = 300;                     // "nothing more arrives" is checked over this long
constexpr std::size_t kBigFileBytes = 200 * 1024; // more than one send chunk
constexpr const char* kVersionPath = "/mirel/Android/DefaultPackage.version";
constexpr const char* kBigPath = "/mirel/Android/big_0123.bundle";
constexpr const char* kSecret = "the secret outside the root";

// Byte i is (i * 131 + 7) mod 256: 7, 138, 13 and so on. 131 is odd, so each run of 256 bytes
// holds every value once and neighbours always differ. The content can be computed again wherever
// a test needs it for comparison.
std::string BigContent() {
    std::string bytes(kBigFileBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return bytes;
}

// ---- clients ----------------------------------------------------------------------------------------------

struct Fetched {
    CURLcode code = CURLE_OK;
    // Stays 0 when no response arrived. An HTTP error such as 503 still leaves `code` at CURLE_OK,
    // because curl is not told to fail on error statuses; tests therefore check the two fields
    // separately.
    long status = 0;
    std::string body;
    std::string headers;
};

// Serves as both the body and the header callback, with the target string passed through `out`.
// Curl treats any return value other than size * count as a write error and aborts the transfer.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Takes the caller's handle so that several requests can reuse its open connection. The handle
// keeps pointers to this call's local strings after the return, which is why the write targets are
// set again on every call before performing.
Fetched Fetch(CURL* curl, const std::string& url, const std::string* postBody = nullptr, long timeoutMs = kWaitMs) {
    Fetched f;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &f.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &f.headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Keeps curl from using signals for timeouts, which matters because one test runs a fetch on a
    // second thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (postBody) {
        // Curl does not copy this buffer, so `postBody` has to live until the perform call
        // returns. Setting it also turns the request into a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    } else {
        // Puts the handle back to GET in case an earlier request on it was a POST.
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    f.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &f.status);
    return f;
}

// Uses a fresh handle, and so a new connection, for each request. Tests that count connections
// need the overload above.
Fetched Fetch(const std::string& url, const std::string* postBody = nullptr, long timeoutMs = kWaitMs) {
    CURL* curl = curl_easy_init();
    Fetched f = Fetch(curl, url, postBody, timeoutMs);
    curl_easy_cleanup(curl);
    return f;
}

// A connection that sends exactly the bytes it is given: curl would tidy up paths before sending them.
class RawClient {
public:
    // A failed connect is recorded without ending the test, since the fatal gtest assertions
    // return from the function and cannot be used in a constructor.
    explicit RawClient(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "connect";
    }
    ~RawClient() { ::close(m_fd); }

    void Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return; otherwise SIGPIPE could
        // end the whole test process. A failed assertion here leaves only this method, and the
        // calling test goes on.
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size());
    }
    // What arrives within `waitMs` (until `count` bytes or the peer closes).
    std::string Receive(std::size_t count, int waitMs = kWaitMs) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (got.size() < count) {
            // Recomputed on each round, so `waitMs` bounds the whole call and not each single
            // read. The cast drops fractions, so less than one millisecond left counts as time
            // over.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{m_fd, POLLIN, 0};
            // A timeout (0) and a poll error (-1) both end the loop with the bytes collected so
            // far, and neither marks the connection as closed.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char chunk[16384];
            // Never reads past `count`: with 100 wanted and 60 received, at most 40 more are taken
            // and the rest stays in the socket for the next call.
            const ssize_t n = ::recv(m_fd, chunk, std::min(sizeof chunk, count - got.size()), 0);
            // 0 is an orderly close by the peer and a negative value is an error such as a reset;
            // both count as closed.
            if (n <= 0) {
                m_closed = true;
                break;
            }
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }
    // Ends when the peer closes or after kWaitMs. On a connection the server keeps open it would
    // take the full ten seconds, so requests read this way ask for a close or are expected to
    // cause one.
    std::string ReceiveAll() { return Receive(SIZE_MAX); }
    bool Closed() const { return m_closed; }

private:
    int m_fd = -1;
    // Set only when a read meets the end of the stream. A Receive that stops at its count or its
    // time limit leaves it false, even if the peer has closed meanwhile.
    bool m_closed = false;
};

// The prefix is 9 characters long, so "HTTP/1.1 404 Not Found" gives the three digits at 9, 404.
// An empty or different answer gives 0, which matches no expected status.
int StatusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(response.substr(9, 3));
}

// Returns the bytes after the blank line exactly as received. A missing blank line and an empty
// body both give an empty string, so a test that must tell them apart checks for the separator
// itself.
std::string BodyOf(const std::string& response) {
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

std::string Get(const std::string& target) {
    // The target goes in unescaped and unnormalised. "Connection: close" is what lets ReceiveAll
    // return as soon as the answer is complete.
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
}

// ---- fixture ----------------------------------------------------------------------------------------------

class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Write("mirel/Android/DefaultPackage.version", "1.0.0\n");
        root.Write("mirel/Android/big_0123.bundle", BigContent());
        outside.Write("secret.txt", kSecret);
        // Comes after the writes because the link needs its folder to exist. It gives the root an
        // entry with a harmless name whose content lies in the other folder.
        fs::create_symlink(outside.path() / "secret.txt", root.path() / "mirel" / "Android" / "link.txt");
        ContentServerConfig config;
        config.Root = root.path();
        // Nothing listens here; the login test expects this number back as "serverPort".
        config.GameServerPort = 19191;
        server = std::make_unique<ContentServer>(config);
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The real
        // number is known from Port() only after the start, and Url() relies on that.
        server->Start(0);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server->Port()) + path;
    }

    // Declared before `server` so that, with members destroyed in reverse order, the server goes
    // first and the folders are still there while it exists.
    test_support::TempFolder root, outside;
    std::unique_ptr<ContentServer> server;
};

// ---- files, server list, login ----------------------------------------------------------------------------

TEST_F(ContentServerTest, ServesRootFilesAndTheServerListOnPersistentConnections) {
    // All three requests go through this one handle; with a handle for each, the connection count
    // checked below would be 3 and not 1.
    CURL* curl = curl_easy_init();
    const Fetched version = Fetch(curl, Url(std::string(kVersionPath) + "?t=638000000000"));
    const Fetched big = Fetch(curl, Url(kBigPath));
    const Fetched list = Fetch(curl, Url("/ServerPathJson/mirel_wendle.txt"));
    curl_easy_cleanup(curl);

    EXPECT_EQ(version.code, CURLE_OK);
    EXPECT_EQ(version.status, 200);
    EXPECT_EQ(version.body, "1.0.0\n");
    EXPECT_EQ(big.status, 200);
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print 200 KB of binary data.
    EXPECT_TRUE(big.body == BigContent()) << "a file of several send chunks came back changed";
    EXPECT_NE(big.headers.find("Content-Type: application/octet-stream"), std::string::npos);
    ASSERT_EQ(list.status, 200);
    const std::vector<ServerInfo> rows = CheckServerList(list.body);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Platform, "Android");
    EXPECT_EQ(rows[0].ServerIp, "127.0.0.1");
    EXPECT_TRUE(rows[0].IsOpenHotfix);
    EXPECT_EQ(server->ConnectionsAccepted(), 1) << "the three requests should share one connection";
    EXPECT_EQ(server->RequestCount(kVersionPath), 1) << "counted without the query";
    EXPECT_EQ(server->ServerListPath(), "/ServerPathJson/mirel_wendle.txt");
    EXPECT_EQ(server->BaseUrl(), "http://127.0.0.1:" + std::to_string(server->Port()) + "/");
}

TEST_F(ContentServerTest, AnswersHeadWithoutBodyAndRefusesOtherMethods) {
    // Read over the raw socket so that body bytes wrongly sent after a HEAD answer would show up.
    // The length announced must still be that of the full file, 204800.
    RawClient head(server->Port());
    head.Send("HEAD " + std::string(kBigPath) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string headAnswer = head.ReceiveAll();
    EXPECT_EQ(StatusOf(headAnswer), 200);
    EXPECT_NE(headAnswer.find("Content-Length: " + std::to_string(kBigFileBytes)), std::string::npos);
    EXPECT_EQ(BodyOf(headAnswer), "");

    RawClient put(server->Port());
    put.Send("PUT " + std::string(kVersionPath) +
             " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi");
    const std::string putAnswer = put.ReceiveAll();
    EXPECT_EQ(StatusOf(putAnswer), 405);
    EXPECT_NE(putAnswer.find("Allow: GET, HEAD"), std::string::npos);
}

TEST_F(ContentServerTest, LoginAnswersJsonForGoodAndBadRequests) {
    const std::string good = R"({"account":"player1","password":"x"})";
    const Fetched ok = Fetch(Url("/login"), &good);
    ASSERT_EQ(ok.status, 200);
    const auto answer = nlohmann::json::parse(ok.body);
    EXPECT_EQ(answer["code"], kLoginOk);
    EXPECT_EQ(answer["account"], "player1");
    EXPECT_EQ(answer["token"].get<std::string>().size(), 32u);
    EXPECT_EQ(answer["serverIp"], "127.0.0.1");
    EXPECT_EQ(answer["serverPort"], 19191);

    // The HTTP status tells whether the body was a JSON object at all, and the code inside tells
    // what was wrong with the account. "[1,2]" is valid JSON but no object, so it gets 400, while
    // "{}" gets 200 with kLoginBadAccount. The last row is one byte over the account limit.
    struct Case {
        std::string body;
        long status;
        int code;
    };
    const Case cases[] = {
        {"not json", 400, kLoginBadRequest},
        {"[1,2]", 400, kLoginBadRequest},
        {"{}", 200, kLoginBadAccount},
        {R"({"account":7})", 200, kLoginBadAccount},
        {R"({"account":""})", 200, kLoginBadAccount},
        {R"({"account":")" + std::string(kMaxAccountBytes + 1, 'a') + "\"}", 200, kLoginBadAccount},
    };
    for (const Case& c : cases) {
        const Fetched f = Fetch(Url("/login"), &c.body);
        EXPECT_EQ(f.status, c.status) << c.body;
        // With exceptions turned off, bad JSON gives a discarded value that is not an object, so
        // the assertion below reports the answer instead of the parser throwing.
        const auto json = nlohmann::json::parse(f.body, nullptr, false);
        ASSERT_TRUE(json.is_object()) << c.body << " answered " << f.body;
        EXPECT_EQ(json["code"], c.code) << c.body;
        EXPECT_TRUE(json["msg"].is_string()) << c.body;
    }
    EXPECT_EQ(Fetch(Url("/login")).status, 405) << "GET of the login";
}

TEST_F(ContentServerTest, ServesAnUncheckedServerListGivenAtRunTime) {
    server->SetServerList("{broken");
    EXPECT_EQ(Fetch(Url("/ServerPathJson/mirel_wendle.txt")).body, "{broken");
    EXPECT_EQ(Fetch(Url("/ServerPathJson/mirel_other.txt")).status, 404) << "another channel's list";
}

// ---- request paths --------------------------------------------------------------------------------------

TEST_F(ContentServerTest, RefusesRequestPathsThatCouldLeaveTheRoot) {
    // Several targets name a file that does exist in the root, only in another spelling: doubled
    // slash, "/./", encoded slash, backslash, absolute URL. Their 400 shows that the form of the
    // path is refused before any lookup; a path that was merely not found would give 404.
    const char* targets[] = {
        "/../secret.txt",
        "/mirel/../../secret.txt",
        "/mirel/Android/../../../secret.txt",
        "/%2e%2e/secret.txt",
        "/mirel%2FAndroid%2FDefaultPackage.version",
        "/mirel/Android/..%2F..%2Fsecret.txt",
        "/mirel/Android/%2e%2e%5c%2e%2e%5csecret.txt",
        "/mirel\\Android\\DefaultPackage.version",
        "//etc/passwd",
        "/mirel//Android/DefaultPackage.version",
        "/./mirel/Android/DefaultPackage.version",
        "/.hidden",
        "http://127.0.0.1/mirel/Android/DefaultPackage.version",
        "*",
        "/mirel/Android/DefaultPackage.version%00",
        "/C:/Windows",
    };
    for (const char* target : targets) {
        RawClient client(server->Port());
        client.Send(Get(target));
        const std::string answer = client.ReceiveAll();
        EXPECT_EQ(StatusOf(answer), 400) << target;
        EXPECT_EQ(answer.find(kSecret), std::string::npos) << target;
    }
    const Fetched link = Fetch(Url("/mirel/Android/link.txt"));
    // The path itself is plain and passes the form check, so this refusal depends on where the
    // link leads, hence 403 and not 400.
    EXPECT_EQ(link.status, 403) << "a link inside the root to a file outside it";
    EXPECT_EQ(link.body.find(kSecret), std::string::npos);
    EXPECT_EQ(Fetch(Url("/mirel/Android")).status, 404) << "a folder";
    EXPECT_EQ(Fetch(Url("/")).status, 404);
    EXPECT_EQ(Fetch(Url("/mirel/Android/missing.bundle")).status, 404);
}

TEST(ContentServerPaths, SplitsOnlyPlainOriginFormPaths) {
    struct Case {
        const char* target;
        // nullopt means refused, which differs from an empty list: "/" is accepted with no
        // segments, while "/a/" is refused for its empty last segment. The query is cut off before
        // the checks, so "/../" after the "?" does no harm, yet ".." inside a name, as in "/a..b",
        // is enough to refuse.
        std::optional<std::vector<std::string>> segments;
    };
    const Case cases[] = {
        {"/a/b.txt", std::vector<std::string>{"a", "b.txt"}},
        {"/a/b.txt?t=1&x=/../", std::vector<std::string>{"a", "b.txt"}},
        {"/", std::vector<std::string>{}},
        {"/a/", std::nullopt},
        {"a/b", std::nullopt},
        {"", std::nullopt},
        {"/a/..", std::nullopt},
        {"/a/.", std::nullopt},
        {"/a..b", std::nullopt},
        {"/a%20b", std::nullopt},
        {"/a b", std::nullopt},
        {"/a:b", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto got = SplitRequestPath(c.target, &why);
        EXPECT_EQ(got, c.segments) << c.target;
        if (!c.segments) {
            EXPECT_FALSE(why.empty()) << c.target;
        }
    }
}

TEST_F(ContentServerTest, RefusesOversizedAndUnframedRequests) {
    struct Case {
        std::string request;
        int status;
    };
    // The 413 row sends only the head, so the server has to decide from the announced length
    // without waiting for a body. The 431 row exceeds the limit because the header value alone
    // already fills it.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nX-Long: " + std::string(kMaxHeaderBytes, 'a') + "\r\n\r\n", 431},
        {"POST /login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501},
        {"POST /login HTTP/1.1\r\nContent-Length: " + std::to_string(kMaxBodyBytes + 1) + "\r\n\r\n", 413},
        {"POST /login HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"GET /x HTTP/2.0\r\n\r\n", 400},
        {"GET /x HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {"GET /x HTTP/1.1\r\n folded: line\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        RawClient client(server->Port());
        client.Send(c.request);
        EXPECT_EQ(StatusOf(client.ReceiveAll()), c.status) << c.request.substr(0, 60);
        // None of these requests asks for a close, so this shows the server ending the connection
        // itself. After a request it cannot frame, it could not tell where the next one starts.
        EXPECT_TRUE(client.Closed());
    }
}

// ---- faults ---------------------------------------------------------------------------------------------

TEST_F(ContentServerTest, InjectedFaultsChangeOnlyTheirPathAndEndAfterTheirCount) {
    const std::string big = BigContent();
    const std::uint64_t kFlipOffset = 70'000; // inside the second send chunk

    Fault status;
    status.Kind = FaultKind::Status;
    status.Status = 503;
    // Only requests for the fault's own path use up the count: the fetch of the big file in
    // between does not, so the second version request still gets 503 and the third gets the file.
    status.Times = 2;
    server->SetFault(kVersionPath, status);
    EXPECT_EQ(Fetch(Url(kVersionPath)).status, 503);
    EXPECT_EQ(Fetch(Url(kBigPath)).status, 200) << "another path";
    EXPECT_EQ(Fetch(Url(kVersionPath)).status, 503);
    EXPECT_EQ(Fetch(Url(kVersionPath)).body, "1.0.0\n") << "the fault ends after two requests";

    Fault truncate;
    truncate.Kind = FaultKind::Truncate;
    truncate.Bytes = 1000;
    server->SetFault(kBigPath, truncate);
    const Fetched shortBody = Fetch(Url(kBigPath));
    // Truncate announces the shortened length, so curl sees a complete 1000-byte answer. The
    // cut-off below announces more than it sends, which curl reports as CURLE_PARTIAL_FILE with
    // the same 1000 bytes received.
    EXPECT_EQ(shortBody.code, CURLE_OK) << "a short file, but a complete answer";
    EXPECT_EQ(shortBody.body, big.substr(0, 1000));

    Fault cutOff;
    cutOff.Kind = FaultKind::CutOff;
    cutOff.Bytes = 1000;
    // Setting a fault on a path that already has one replaces it; the partial-file result below
    // could not come from the truncation.
    server->SetFault(kBigPath, cutOff);
    const Fetched cut = Fetch(Url(kBigPath));
    EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body, big.substr(0, 1000));

    Fault flip;
    flip.Kind = FaultKind::FlipByte;
    flip.Bytes = kFlipOffset;
    server->SetFault(kBigPath, flip);
    const Fetched flipped = Fetch(Url(kBigPath));
    ASSERT_EQ(flipped.body.size(), big.size());
    // Collects every differing position, so the check proves both that the chosen byte changed and
    // that no other did.
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < big.size(); ++i) {
        if (flipped.body[i] != big[i]) differ.push_back(i);
    }
    EXPECT_EQ(differ, std::vector<std::size_t>{kFlipOffset});

    server->ClearFault(kBigPath);
    EXPECT_TRUE(Fetch(Url(kBigPath)).body == big) << "cleared";
}

TEST_F(ContentServerTest, AWildcardFaultCoversEveryPathUnderItsPrefix) {
    Fault down;
    down.Kind = FaultKind::Status;
    down.Status = 502;
    server->SetFault("/mirel/Android/*", down);
    EXPECT_EQ(Fetch(Url(kVersionPath)).status, 502);
    EXPECT_EQ(Fetch(Url(kBigPath)).status, 502);
    EXPECT_EQ(Fetch(Url("/ServerPathJson/mirel_wendle.txt")).status, 200);
    server->ClearFaults();
    EXPECT_EQ(Fetch(Url(kVersionPath)).status, 200);
}

TEST_F(ContentServerTest, AStallHoldsTheAnswerUntilItIsCleared) {
    Fault stall;
    stall.Kind = FaultKind::Stall;
    stall.StallFor = std::chrono::minutes(10);
    server->SetFault(kVersionPath, stall);
    // With no byte count set, even the head is held back, so curl runs into its 300 ms limit. The
    // hold is far longer, so the timeout cannot be mistaken for a slow answer.
    EXPECT_EQ(Fetch(Url(kVersionPath), nullptr, kQuietMs).code, CURLE_OPERATION_TIMEDOUT) << "nothing before the hold";

    // Held after 100 body bytes: the head and those bytes arrive, then nothing until the fault is cleared.
    stall.StallAfterBytes = 100;
    server->SetFault(kBigPath, stall);
    RawClient client(server->Port());
    client.Send(Get(kBigPath));
    // Asks for everything but gives up after kQuietMs, so it returns what came before the hold.
    // The connection stays open, and the rest is read from it later and appended.
    std::string got = client.Receive(SIZE_MAX, kQuietMs);
    ASSERT_NE(got.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(BodyOf(got), BigContent().substr(0, 100));
    server->ClearFaults();
    got += client.ReceiveAll();
    EXPECT_TRUE(BodyOf(got) == BigContent()) << "the rest follows once the fault is gone";
}

TEST_F(ContentServerTest, StopEndsHeldAnswersAndTheServerComesBackOnItsPort) {
    Fault stall;
    stall.Kind = FaultKind::Stall;
    stall.StallFor = std::chrono::minutes(10);
    server->SetFault(kVersionPath, stall);
    // Saved before the stop because the restart has to ask for this exact port.
    const int port = server->Port();
    auto held = std::async(std::launch::async, [&] { return Fetch(Url(kVersionPath)); });
    // The stop must not wait for the ten minutes of the hold.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    // Waits until the server has counted the request, so that the stop meets an answer already
    // being held and not a client still connecting.
    while (server->RequestCount(kVersionPath) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server->Stop();
    ASSERT_EQ(held.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    EXPECT_NE(held.get().code, CURLE_OK);
    EXPECT_EQ(Fetch(Url(kVersionPath)).code, CURLE_COULDNT_CONNECT) << "server down";

    // Cleared before the restart so that the next fetch cannot run into the ten-minute stall.
    server->ClearFaults();
    server->Start(port);
    EXPECT_EQ(Fetch(Url(kVersionPath)).body, "1.0.0\n") << "back on the same port";
}

TEST(ContentServerFaults, ParsesTheCommandLineForms) {
    // For rows with `ok` false the last three fields are placeholders and are not compared. Times
    // 0 is what a text without "times" yields, yet writing "times:0" is refused.
    struct Case {
        const char* text;
        bool ok;
        FaultKind kind;
        std::uint64_t bytes;
        int times;
    };
    const Case cases[] = {
        {"status:503", true, FaultKind::Status, 0, 0},
        {"status:404,times:3", true, FaultKind::Status, 0, 3},
        {"truncate:100", true, FaultKind::Truncate, 100, 0},
        {"cutoff:0", true, FaultKind::CutOff, 0, 0},
        {"flip:12,times:1", true, FaultKind::FlipByte, 12, 1},
        {"stall:2000", true, FaultKind::Stall, 0, 0},
        {"status:200", false, {}, 0, 0},
        {"status:abc", false, {}, 0, 0},
        {"flip:-1", false, {}, 0, 0},
        {"stall:10@", false, {}, 0, 0},
        {"boom:1", false, {}, 0, 0},
        {"truncate:5,times:0", false, {}, 0, 0},
        {"truncate:5,often", false, {}, 0, 0},
        {"", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto fault = ParseFault(c.text);
        ASSERT_EQ(fault.has_value(), c.ok) << c.text;
        if (!fault) continue;
        EXPECT_EQ(fault->Kind, c.kind) << c.text;
        EXPECT_EQ(fault->Bytes, c.bytes) << c.text;
        EXPECT_EQ(fault->Times, c.times) << c.text;
    }
    // The number before "@" is the hold in milliseconds and the one after it the body bytes sent
    // first. They have fields of their own, which is why the stall row in the table expects Bytes
    // to be 0.
    const auto stall = ParseFault("stall:1500@64");
    ASSERT_TRUE(stall);
    EXPECT_EQ(stall->StallFor, std::chrono::milliseconds(1500));
    EXPECT_EQ(stall->StallAfterBytes, 64u);
    EXPECT_EQ(ParseFault("status:503")->Status, 503);
}

} // namespace
} // namespace content_server
