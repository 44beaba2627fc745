/*
 * Serves files, a server list and a login over HTTP on the loopback address, and can spoil chosen
 * answers with injected faults. A request runs through Handle: TakeFault counts it and picks a
 * fault, Route builds an Answer, and Send writes it while applying the fault; a Status fault
 * instead replaces the Answer before Send. Request handling shares the server list, faults,
 * counts, stopping flag and clear generation with the control methods under m_mutex. Stop and the
 * two clear methods change that state first and then wake the requests waiting in Hold.
 */
#include "tools/content_server/lib/ContentServer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "packages/assetpkg/Manifest.h"
#include "startup/config/ConfigKeys.h"

namespace content_server {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSendChunkBytes = 64 * 1024;  // bytes of a file read and sent at a time
constexpr std::size_t kTokenBytes = 16;             // random bytes of a login token
constexpr std::string_view kTimesPrefix = "times:"; // of a fault's request count
constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kJsonType = "application/json";
constexpr const char* kBinaryType = "application/octet-stream";

std::string_view FaultName(FaultKind kind) {
    switch (kind) {
    case FaultKind::Status:
        return "status";
    case FaultKind::Stall:
        return "stall";
    case FaultKind::Truncate:
        return "truncate";
    case FaultKind::CutOff:
        return "cutoff";
    case FaultKind::FlipByte:
        return "flip";
    }
    return "?";
}

// Accepts the text only when the number fills all of it and fits T: "12x", " 12", "+12" and an
// empty text give none, as does "-1" for an unsigned type.
template <class T> std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string ContentTypeOf(const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".json") return kJsonType;
    if (extension == ".txt" || extension == ".version" || extension == ".sig") return kTextType;
    return kBinaryType;
}

std::string RandomToken() {
    std::random_device device;
    std::string token;
    constexpr const char* kHex = "0123456789abcdef";
    for (std::size_t i = 0; i < kTokenBytes; ++i) {
        const auto byte = static_cast<unsigned>(device() & 0xFF);
        token += kHex[byte >> 4];
        token += kHex[byte & 0xF];
    }
    return token;
}

// Compares whole path elements, so "/srv/content2" is not under "/srv/content", though a plain
// text prefix test would say so. Elements are compared as written, so both paths must already be
// canonical. The root counts as under itself.
bool IsUnder(const fs::path& path, const fs::path& root) {
    const auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end();
}

} // namespace

// ---- [SECTION] faults, paths and the server list ------------------------------------------------------------

std::optional<Fault> ParseFault(std::string_view text) {
    // Reads "<kind>:<value>" with an optional ",times:<n>" of at least 1. "status:503,times:2"
    // gives a 503 with Times 2; "stall:500@1024" holds for 500 ms after 1024 body bytes, and
    // without the '@' part StallAfterBytes is not set here; "truncate", "cutoff" and "flip" take a
    // byte count.
    Fault fault;
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        const std::string_view times = text.substr(comma + 1);
        if (!times.starts_with(kTimesPrefix)) return std::nullopt;
        const auto n = ParseNumber<int>(times.substr(kTimesPrefix.size()));
        if (!n || *n < 1) return std::nullopt;
        fault.Times = *n;
        text = text.substr(0, comma);
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view kind = text.substr(0, colon);
    const std::string_view value = text.substr(colon + 1);
    if (kind == "status") {
        const auto status = ParseNumber<int>(value);
        // 1xx and 2xx are not faults; and three digits is all HTTP has.
        if (!status || *status < 300 || *status > 599) return std::nullopt;
        fault.Kind = FaultKind::Status;
        fault.Status = *status;
        return fault;
    }
    if (kind == "stall") {
        const std::size_t at = value.find('@');
        const auto ms = ParseNumber<long long>(value.substr(0, at));
        if (!ms || *ms < 0) return std::nullopt;
        fault.Kind = FaultKind::Stall;
        fault.StallFor = std::chrono::milliseconds(*ms);
        if (at != std::string_view::npos) {
            const auto bytes = ParseNumber<std::uint64_t>(value.substr(at + 1));
            if (!bytes) return std::nullopt;
            fault.StallAfterBytes = *bytes;
        }
        return fault;
    }
    const auto bytes = ParseNumber<std::uint64_t>(value);
    if (!bytes) return std::nullopt;
    fault.Bytes = *bytes;
    if (kind == "truncate")
        fault.Kind = FaultKind::Truncate;
    else if (kind == "cutoff")
        fault.Kind = FaultKind::CutOff;
    else if (kind == "flip")
        fault.Kind = FaultKind::FlipByte;
    else
        return std::nullopt;
    return fault;
}

// Splits the part before '?' into names: "/a/b?x=1" gives "a" and "b", and "/" alone gives an
// empty list, which is not an error. `why` may be null and is set only on refusal.
std::optional<std::vector<std::string>> SplitRequestPath(std::string_view target, std::string* why) {
    const auto refuse = [&](std::string reason) -> std::optional<std::vector<std::string>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.empty() || path.front() != '/') return refuse("not a path starting with '/'");
    std::vector<std::string> segments;
    if (path.size() == 1) return segments;
    std::size_t at = 1;
    // The `<=` lets a trailing '/' give one last empty segment, so "/a/" is refused; with `<` it
    // would pass as "/a".
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(at, end - at);
        // The plain-name rule leaves out '%', '\\', ':' and every control byte, so nothing can be decoded or
        // read as a separator later, and it refuses "." and ".." outright.
        if (segment.empty()) return refuse("empty path segment");
        if (!assetpkg::IsPlainFileName(segment))
            return refuse("path segment '" + std::string(segment) + "' is not a plain name");
        segments.emplace_back(segment);
        at = end + 1;
    }
    return segments;
}

std::string MakeServerList(const ServerListRow& row) {
    ServerInfo info;
    info.Platform = PlatformStr::adr;
    info.ServerIp = row.ServerIp;
    info.ServerType = row.ServerType;
    info.IsOpenHotfix = row.IsOpenHotfix;
    info.TexNum = row.TexNum;
    info.UseTex = row.UseTex;
    return nlohmann::json::array({nlohmann::json(info)}).dump() + "\n";
}

std::vector<ServerInfo> CheckServerList(std::string_view json) {
    const nlohmann::json list = nlohmann::json::parse(json, nullptr, false);
    if (list.is_discarded()) throw std::runtime_error("the server list is not JSON");
    if (!list.is_array()) throw std::runtime_error("the server list is not a JSON array");
    std::vector<ServerInfo> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object()) throw std::runtime_error("row " + std::to_string(i) + " is not a JSON object");
        try {
            rows.push_back(list[i].get<ServerInfo>());
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("row " + std::to_string(i) + ": " + e.what());
        }
    }
    return rows;
}

// ---- [SECTION] the server -----------------------------------------------------------------------------------

struct ContentServer::Answer {
    int status = 200;
    std::string contentType = kTextType;
    std::string body;                    // when no file
    std::shared_ptr<std::ifstream> file; // the body, when set
    std::uint64_t size = 0;              // bytes of the body
    std::vector<std::pair<std::string, std::string>> headers;

    static Answer Text(int status, std::string text) {
        Answer a;
        a.status = status;
        a.body = std::move(text);
        a.size = a.body.size();
        return a;
    }
    static Answer Json(int status, const nlohmann::json& json) {
        Answer a = Text(status, json.dump() + "\n");
        a.contentType = kJsonType;
        return a;
    }
};

ContentServer::ContentServer(ContentServerConfig config, LogSink log)
    : m_config(std::move(config)), m_log(std::move(log)),
      m_http([this](const HttpRequest& request, ResponseWriter& writer) { Handle(request, writer); }) {
    if (m_config.Channel.empty()) m_config.Channel = BuildKeys::Channel;
    if (!m_config.Root.empty()) {
        std::error_code ec;
        if (!fs::is_directory(m_config.Root, ec))
            throw std::invalid_argument("content root '" + m_config.Root.string() + "' is not a folder");
        // Resolved once here because ServeFile compares resolved file paths with it. It stays
        // empty without a root, and ServeFile then answers 404.
        m_canonicalRoot = fs::canonical(m_config.Root);
    }
    m_serverList = m_config.ServerList.empty() ? MakeServerList({}) : m_config.ServerList;
}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Start(int port) {
    {
        std::lock_guard lock(m_mutex);
        // Cleared before listening, since a flag left by an earlier Stop would make Hold return
        // false and Send abandon each stalled response.
        m_stopping = false;
    }
    m_http.Start(port);
}

void ContentServer::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // Set and announced before the HTTP server is stopped, so a request waiting in Hold gives
        // up at once and does not sit out its full stall.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_http.Stop();
}

std::string ContentServer::BaseUrl() const {
    return "http://" + std::string(kLoopbackAddress) + ":" + std::to_string(Port()) + "/";
}

std::string ContentServer::ServerListPath() const {
    return "/" + std::string(kServerListFolder) + "/" + m_config.Channel + kServerListSuffix;
}

void ContentServer::SetServerList(std::string body) {
    std::lock_guard lock(m_mutex);
    m_serverList = std::move(body);
}

void ContentServer::SetFault(std::string path, Fault fault) {
    std::lock_guard lock(m_mutex);
    m_faults[std::move(path)] = fault;
}

// Removes just the fault stored under this exact key; a wildcard that also covers the path stays.
// The new generation ends every hold in progress, on other paths too, since holds do not record
// their path.
void ContentServer::ClearFault(const std::string& path) {
    {
        std::lock_guard lock(m_mutex);
        m_faults.erase(path);
        ++m_clearGeneration;
    }
    m_wake.notify_all();
}

void ContentServer::ClearFaults() {
    {
        std::lock_guard lock(m_mutex);
        m_faults.clear();
        ++m_clearGeneration;
    }
    m_wake.notify_all();
}

int ContentServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_requestCounts.find(path);
    return it == m_requestCounts.end() ? 0 : it->second;
}

// Counts the request, then picks the fault; an exact key beats a wildcard. A limited fault is used
// up here, whatever becomes of the request: with Times 2, the first call leaves 1 and the second
// erases the entry.
std::optional<Fault> ContentServer::TakeFault(const std::string& path) {
    std::lock_guard lock(m_mutex);
    ++m_requestCounts[path];
    auto match = m_faults.find(path);
    if (match == m_faults.end()) {
        // The longest wildcard prefix wins.
        std::size_t best = 0;
        for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
            const std::string& key = it->first;
            if (key.empty() || key.back() != '*') continue;
            const std::string_view prefix(key.data(), key.size() - 1);
            if (path.starts_with(prefix) && prefix.size() + 1 > best) {
                best = prefix.size() + 1;
                match = it;
            }
        }
    }
    if (match == m_faults.end()) return std::nullopt;
    const Fault fault = match->second;
    if (match->second.Times > 0 && --match->second.Times == 0) m_faults.erase(match);
    return fault;
}

// Waits until the time is up, faults are cleared or the server stops, and returns false only for
// the stop. After a clear, Send therefore goes on with the answer; after a stop it abandons it.
bool ContentServer::Hold(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // Remembered under the lock that the clear methods take, so a later clear cannot slip by
    // before the wait begins, and an earlier one does not end this hold.
    const std::uint64_t generation = m_clearGeneration;
    m_wake.wait_for(lock, duration, [&] { return m_stopping || m_clearGeneration != generation; });
    return !m_stopping;
}

void ContentServer::Log(const std::string& line) const {
    if (m_log) m_log(line);
}

// The path is counted and matched as sent, without its query, before Route checks it, so refused
// requests count too. The log line comes after sending and shows the size of the whole answer, not
// the bytes a fault let through.
void ContentServer::Handle(const HttpRequest& request, ResponseWriter& writer) {
    const std::string path(std::string_view(request.target).substr(0, request.target.find('?')));
    const std::optional<Fault> fault = TakeFault(path);
    Answer answer = Route(request, path);
    if (fault && fault->Kind == FaultKind::Status) answer = Answer::Text(fault->Status, "injected fault\n");
    Send(request, answer, fault, writer);
    Log(request.method + " " + request.target + " " + std::to_string(answer.status) + " " +
        std::to_string(answer.size) + (fault ? " fault " + std::string(FaultName(fault->Kind)) : ""));
}

// A malformed path gets 400 whatever the method; then the login path takes POST alone, and other
// paths take GET and HEAD alone. The server list is matched before files, so a file with the same
// path under the content root is hidden.
ContentServer::Answer ContentServer::Route(const HttpRequest& request, const std::string& path) const {
    std::string why;
    const auto segments = SplitRequestPath(request.target, &why);
    if (!segments) return Answer::Text(400, "refused: " + why + "\n");
    const bool read = request.method == "GET" || request.method == "HEAD";
    if (path == kLoginPath) {
        if (request.method != "POST") {
            Answer a = Answer::Text(405, "POST only\n");
            a.headers.emplace_back("Allow", "POST");
            return a;
        }
        return Login(request);
    }
    if (!read) {
        Answer a = Answer::Text(405, "GET and HEAD only\n");
        a.headers.emplace_back("Allow", "GET, HEAD");
        return a;
    }
    if (path == ServerListPath()) {
        std::lock_guard lock(m_mutex);
        Answer a = Answer::Text(200, m_serverList);
        a.contentType = kJsonType;
        return a;
    }
    return ServeFile(*segments);
}

ContentServer::Answer ContentServer::ServeFile(const std::vector<std::string>& segments) const {
    if (m_canonicalRoot.empty() || segments.empty()) return Answer::Text(404, "not found\n");
    fs::path file = m_canonicalRoot;
    for (const auto& s : segments)
        file /= s;
    std::error_code ec;
    // Follows links and fails for a missing file, so the checks below and the open use the real
    // target, not the name asked for.
    const fs::path resolved = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(resolved, ec)) return Answer::Text(404, "not found\n");
    // Links inside the root may point anywhere; only what really lies under it is served.
    if (!IsUnder(resolved, m_canonicalRoot)) return Answer::Text(403, "outside the content root\n");
    auto stream = std::make_shared<std::ifstream>(resolved, std::ios::binary);
    if (!*stream) return Answer::Text(404, "not found\n");
    stream->seekg(0, std::ios::end);
    const std::streamoff size = stream->tellg();
    stream->seekg(0, std::ios::beg);
    if (size < 0) return Answer::Text(500, "cannot read\n");
    Answer a;
    a.contentType = ContentTypeOf(resolved);
    a.file = std::move(stream);
    a.size = static_cast<std::uint64_t>(size);
    return a;
}

// Bad JSON gets HTTP 400, but an unusable account gets HTTP 200 with an error in "code", so a
// client must look at both. The token is made anew for each successful login and is not stored.
ContentServer::Answer ContentServer::Login(const HttpRequest& request) const {
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return Answer::Json(400, {{"code", kLoginBadRequest}, {"msg", "the body is not a JSON object"}});
    const auto account = body.find("account");
    if (account == body.end() || !account->is_string() || account->get_ref<const std::string&>().empty() ||
        account->get_ref<const std::string&>().size() > kMaxAccountBytes) {
        return Answer::Json(
            200, {{"code", kLoginBadAccount},
                  {"msg", "\"account\" must be a text of 1 to " + std::to_string(kMaxAccountBytes) + " bytes"}});
    }
    return Answer::Json(200, {{"code", kLoginOk},
                              {"msg", "ok"},
                              {"account", *account},
                              {"token", RandomToken()},
                              {"serverIp", m_config.GameServerIp},
                              {"serverPort", m_config.GameServerPort}});
}

void ContentServer::Send(const HttpRequest& request, const Answer& answer, const std::optional<Fault>& fault,
                         ResponseWriter& writer) {
    const FaultKind kind = fault ? fault->Kind : FaultKind::Status;
    const bool stall = fault && kind == FaultKind::Stall;
    // A stall without a byte offset holds before the head, so the client gets no status line until
    // it ends.
    if (stall && !fault->StallAfterBytes && !Hold(fault->StallFor)) return writer.Abandon();

    std::uint64_t declared = answer.size;  // what Content-Length says
    std::uint64_t sendLimit = answer.size; // what is really sent
    std::optional<std::uint64_t> flipAt;
    // For a body of 1000 bytes and a fault of 100, Truncate declares and sends 100, a complete but
    // short answer, while CutOff declares 1000 and sends 100. Values past the end are brought
    // back: a flip at 5000 changes byte 999.
    if (fault && kind == FaultKind::Truncate) declared = sendLimit = std::min(fault->Bytes, answer.size);
    if (fault && kind == FaultKind::CutOff) sendLimit = std::min(fault->Bytes, answer.size);
    if (fault && kind == FaultKind::FlipByte && answer.size > 0) flipAt = std::min(fault->Bytes, answer.size - 1);
    bool holdPending = stall && fault->StallAfterBytes.has_value(); // a hold after some body bytes
    // Limited to what is sent, or an offset past the end would never be met; the hold then comes
    // after the last byte.
    const std::uint64_t holdAt = holdPending ? std::min(*fault->StallAfterBytes, sendLimit) : 0;

    std::vector<std::pair<std::string, std::string>> headers = answer.headers;
    headers.insert(headers.begin(), {"Content-Type", answer.contentType});
    if (!writer.WriteHead(answer.status, headers, declared, request.KeepAlive())) return writer.Abandon();

    std::string chunk;
    std::uint64_t sent = 0;
    // The second condition keeps the loop going for a hold at the very end or on an empty body,
    // where no bytes are left to send.
    while (sent < sendLimit || (holdPending && holdAt == sent)) {
        if (holdPending && holdAt == sent) {
            holdPending = false;
            if (!Hold(fault->StallFor)) return writer.Abandon();
            continue;
        }
        std::uint64_t count = std::min<std::uint64_t>(kSendChunkBytes, sendLimit - sent);
        // Shortens the block to end exactly at the hold: for a stall at 100000 of a longer body,
        // 65536 and 34464 bytes go out before the wait.
        if (holdPending) count = std::min(count, holdAt - sent);
        if (answer.file) {
            chunk.resize(count);
            answer.file->read(chunk.data(), static_cast<std::streamsize>(count));
            if (static_cast<std::uint64_t>(answer.file->gcount()) != count) return writer.Abandon(); // file shrank
        } else {
            chunk.assign(answer.body, sent, count);
        }
        // Turns the offset in the body into one in this block: 70000 falls in the second full
        // block, at 4464.
        if (flipAt && *flipAt >= sent && *flipAt < sent + count) chunk[*flipAt - sent] ^= static_cast<char>(kFlipMask);
        if (!writer.WriteBody(chunk)) return writer.Abandon();
        sent += count;
    }
    // The client still expects the missing bytes; on a connection kept open it would take the next
    // answer for them.
    if (sendLimit < declared) writer.CloseAfter();
}

} // namespace content_server
