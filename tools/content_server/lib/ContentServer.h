#pragma once
// The development content server: on 127.0.0.1 it serves what the client fetches at start-up and what the
// demo scripts call over HTTP.
//
//   GET  /ServerPathJson/<channel key>.txt   the server list (a JSON array of server rows)
//   GET  /<folders>/<file>                   a file of the packed content root (the hot-update root lies at
//                                            "<sub-channel>/Android/", as the content packer writes it)
//   POST /login                              the demo's login: JSON text in, JSON text out (LoginAnswer)
//
// Request paths are taken only when every segment is a plain name (assetpkg::IsPlainFileName): no "..", no
// empty segment, no percent-encoding, no backslash, origin form only; a query is ignored. Anything else is
// 400. A file that resolves (through links) outside the root is 403.
//
// Faults for end-to-end tests: SetFault makes a path answer an error status, hold its answer, send it short,
// cut the transfer off or flip one byte, for a number of requests or until cleared.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "startup/config/ServerInfo.h"
#include "tools/content_server/lib/HttpServer.h"

namespace content_server {

inline constexpr int kDefaultPort = 8088;      // the port of the client's default base URL
inline constexpr int kDefaultGamePort = 19090; // the demo game server's default port
inline constexpr const char* kServerListFolder = "ServerPathJson";
inline constexpr const char* kServerListSuffix = ".txt";
inline constexpr const char* kLoginPath = "/login";
inline constexpr std::size_t kMaxAccountBytes = 64; // longest account name the login takes (UTF-8 bytes)
inline constexpr std::uint8_t kFlipMask = 0xFF;     // a flipped byte is XORed with this
inline constexpr int kLoginOk = 0;                  // login answer codes
inline constexpr int kLoginBadRequest = 1;          //   the body is not a JSON object
inline constexpr int kLoginBadAccount = 2;          //   "account" missing, not a text, empty or too long

// What can go wrong with one path's answer.
enum class FaultKind {
    Status,   // answers `Status` with a short text body instead
    Stall,    // holds the answer for `StallFor` (before anything, or after `StallAfterBytes` of the body)
    Truncate, // a complete answer whose body is only the first `Bytes` bytes (Content-Length says so)
    CutOff,   // announces the whole length, sends the first `Bytes` bytes and closes the connection
    FlipByte, // the byte at `Bytes` (the last one when the body is shorter) is XORed with kFlipMask
};

struct Fault {
    FaultKind Kind = FaultKind::Status;
    int Status = 500;                             // Status: the answer's status code
    std::chrono::milliseconds StallFor{60'000};   // Stall: how long; ends early on ClearFault(s) and Stop
    std::optional<std::uint64_t> StallAfterBytes; // Stall: none holds before the status line
    std::uint64_t Bytes = 0;                      // Truncate, CutOff: bytes sent; FlipByte: the offset
    int Times = 0;                                // requests it applies to, then it is gone; 0: until cleared
};

// A fault as the command line writes it: "status:503", "stall:2000" (ms), "stall:2000@100" (ms after 100 body
// bytes), "truncate:100", "cutoff:100", "flip:12", each optionally followed by ",times:N". None when malformed.
std::optional<Fault> ParseFault(std::string_view text);

// The path segments of a request target when it may be mapped onto the content root; none (with `why`)
// otherwise. "/a/b.txt?t=1" gives {"a", "b.txt"}; "/" gives no segments.
std::optional<std::vector<std::string>> SplitRequestPath(std::string_view target, std::string* why = nullptr);

// The default server list: one "Android" row.
struct ServerListRow {
    std::string ServerIp = kLoopbackAddress; // the game server's address for the client
    int ServerType = 2;                      // 1 hides version details on the update screen
    bool IsOpenHotfix = true;
    int TexNum = 1;
    std::string UseTex;
};
// The JSON text of a list holding that one row (the client's reader maps it onto ServerInfo).
std::string MakeServerList(const ServerListRow& row);
// Checks a server list text as the client maps it: a JSON array of objects whose known keys have the right
// kinds. Throws std::runtime_error saying what is wrong.
std::vector<ServerInfo> CheckServerList(std::string_view json);

struct ContentServerConfig {
    std::filesystem::path Root;                  // the packed content root; empty: no files are served
    std::string Channel;                         // the channel key of the server list path (default: the build's)
    std::string ServerList;                      // the server list's body; empty: MakeServerList({})
    std::string GameServerIp = kLoopbackAddress; // named in the login answer
    int GameServerPort = kDefaultGamePort;       // named in the login answer
};

class ContentServer {
public:
    using LogSink = std::function<void(const std::string& line)>; // called on connection threads

    // Nothing is bound until Start. Throws std::invalid_argument when the root is given but is not a folder.
    explicit ContentServer(ContentServerConfig config, LogSink log = {});
    // Stop().
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Listens on 127.0.0.1:`port` (0: pick a free port). Throws std::system_error when the port cannot be
    // bound. Starting again after Stop serves the same content and faults ("the server came back").
    void Start(int port = 0);
    // Ends held answers, closes every connection and joins the threads; safe to repeat.
    void Stop();
    int Port() const { return m_http.Port(); }
    // "http://127.0.0.1:<port>/": the client's content-server base URL (its "--oss-path").
    std::string BaseUrl() const;
    // The server list's path: "/ServerPathJson/<channel>.txt".
    std::string ServerListPath() const;

    // Replaces the server list body as is (unchecked, so a test can serve a broken one).
    void SetServerList(std::string body);
    // Makes `path` (the request path without its query, e.g. "/mirel/Android/DefaultPackage.version")
    // answer with `fault`; a path ending in "*" matches every path with that prefix. Replaces an earlier
    // fault of the same path.
    void SetFault(std::string path, Fault fault);
    void ClearFault(const std::string& path);
    void ClearFaults();
    // Requests seen for a path (without query), faulty ones included.
    int RequestCount(const std::string& path) const;
    // Connections accepted since construction (persistent connections carry several requests).
    int ConnectionsAccepted() const { return m_http.ConnectionsAccepted(); }

private:
    struct Answer;

    void Handle(const HttpRequest& request, ResponseWriter& writer);
    Answer Route(const HttpRequest& request, const std::string& path) const;
    Answer ServeFile(const std::vector<std::string>& segments) const;
    Answer Login(const HttpRequest& request) const;
    // The fault that applies to this request (counted), and the path's request count.
    std::optional<Fault> TakeFault(const std::string& path);
    void Send(const HttpRequest& request, const Answer& answer, const std::optional<Fault>& fault,
              ResponseWriter& writer);
    // Waits up to `duration`; false when the server stops meanwhile.
    bool Hold(std::chrono::milliseconds duration);
    void Log(const std::string& line) const;

    ContentServerConfig m_config;
    std::filesystem::path m_canonicalRoot;
    LogSink m_log;
    HttpServer m_http;

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::uint64_t m_clearGeneration = 0; // changes on every ClearFault(s): held answers go on then
    std::string m_serverList;
    std::map<std::string, Fault> m_faults;
    std::map<std::string, int> m_requestCounts;
};

} // namespace content_server
