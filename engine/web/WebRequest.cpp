/*
 * Runs HTTP transfers on one libcurl worker thread and reports their outcomes on the main thread.
 * SendWebRequest copies the request into a shared WebTransfer and submits it to WebWorker, which
 * drives it through a multi handle while the curl callbacks fill in the answer. The finished
 * transfer goes into a locked queue, and the early-update hook calls DeliverCompletions, which
 * moves the answer into the owning WebRequest and raises its event. Abort and Dispose just set an
 * atomic flag and wake the worker, so curl handles are touched by the worker alone while its
 * thread runs.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <new>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <unordered_map>

#include "engine/app/Player.h"

namespace engine {

// ---- [SECTION] shared transfer state -------------------------------------------------------------------

namespace detail {

// One transfer. The main thread fills the request part before handing it over and reads the answer part only
// after the worker handed it back through the finished queue (whose lock orders the two).
struct WebTransfer {
    // request
    std::string url, method, body;
    // Complete "Name: value" lines, built by SendWebRequest and handed to curl as they are.
    std::vector<std::string> headerLines;
    long timeoutSeconds = 0;
    // answer, written by the worker
    CURLcode code = CURLE_OK;
    // Kept apart from the curl code because a transfer aborted before it reached curl still has
    // CURLE_OK as its code. Complete therefore tests this flag first.
    bool aborted = false;
    // Stays 0 when no answer arrived, for example after a failed connection.
    long status = 0;
    std::string statusLine;
    std::string response;
    std::vector<std::pair<std::string, std::string>> headers;
    // libcurl writes here while the easy handle exists, so the buffer lives in the transfer, which
    // outlasts the handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // worker-owned handles
    CURL* easy = nullptr;
    // libcurl keeps a pointer to this list instead of copying it, so it is freed after the easy
    // handle.
    curl_slist* headerList = nullptr;
    // both threads
    std::atomic<bool> abortRequested{false};
    // Independent counters for display. They are read and written with relaxed order, so a reader
    // may briefly see a new total beside an old count.
    std::atomic<uint64_t> uploadNow{0}, uploadTotal{0}, downloadNow{0}, downloadTotal{0};
    // main thread only: the request to tell, null once it is gone
    WebRequest* owner = nullptr;
};

} // namespace detail

using detail::WebTransfer;

namespace {

constexpr long kPollMilliseconds = 100; // longest worker sleep when nothing wakes it
constexpr long kVerifyHostStrict = 2;   // the certificate must name the host
constexpr const char* kAllowedProtocols = "http,https";
constexpr int kStatusSuccessFirst = 200;
constexpr int kStatusSuccessLast = 299;
constexpr std::string_view kContentTypePrefix = "content-type:";

// Lowers the text but not the prefix, so the prefix must already be lower case: "Content-Type: a"
// matches "content-type:", but would not match "Content-Type:".
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) return false;
    }
    return true;
}

// ---- [SECTION] finished queue (worker to main thread) -------------------------------------------------

struct FinishedQueue {
    std::mutex mutex;
    std::vector<std::shared_ptr<WebTransfer>> items;
};

FinishedQueue& Finished() {
    static auto* queue = new FinishedQueue; // outlives every static that may still hold a request
    return *queue;
}

// A transfer that has finished but waits in the queue counts as 1 pending and 0 running. A request
// aborted before it was sent raises the pending count alone, since the worker never sees it.
std::atomic<size_t> g_pendingTransfers{0}; // handed over, outcome not taken by the main thread yet
std::atomic<size_t> g_runningTransfers{0}; // handed to the worker, not finished there yet

// Called by the worker, and by the main thread for a request aborted before sending. The lock also
// makes the answer fields written before the push visible to the thread that takes the items.
void PushFinished(std::shared_ptr<WebTransfer> transfer) {
    std::lock_guard lock(Finished().mutex);
    Finished().items.push_back(std::move(transfer));
}

// ---- [SECTION] curl callbacks (worker thread) ---------------------------------------------------------

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    // An exception must not travel through libcurl's C code, so running out of memory becomes a
    // short count. That gives CURLE_WRITE_ERROR, which Complete reports as DataProcessingError.
    try {
        t->response.append(data, size * count);
    } catch (const std::bad_alloc&) {
        return 0; // curl ends the transfer with a write error
    }
    return size * count;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

// Called by libcurl once per header line, line ending included. The line is split at its first
// colon, so "X-Time: 10:30" gives "X-Time" and "10:30". The blank line that ends the headers has
// no colon and is skipped. The full size must be returned, or libcurl fails the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or a 100 Continue): only the final one's headers count.
        t->statusLine = Trim(line);
        t->headers.clear();
        return size * count;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos)
        t->headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return size * count;
}

// Publishes the byte counts for TakeProgress and doubles as the abort check inside a perform call:
// a nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<WebTransfer*>(user);
    t->downloadTotal.store(static_cast<uint64_t>(dlTotal), std::memory_order_relaxed);
    t->downloadNow.store(static_cast<uint64_t>(dlNow), std::memory_order_relaxed);
    t->uploadTotal.store(static_cast<uint64_t>(ulTotal), std::memory_order_relaxed);
    t->uploadNow.store(static_cast<uint64_t>(ulNow), std::memory_order_relaxed);
    return t->abortRequested.load(std::memory_order_relaxed) ? 1 : 0;
}

// ---- [SECTION] the transfer thread --------------------------------------------------------------------

class WebWorker {
public:
    WebWorker() : m_multi(curl_multi_init()) {
        if (m_multi == nullptr) throw std::runtime_error("WebRequest: curl_multi_init failed");
        // Started in the body, after the multi handle was checked, because Run uses that handle at
        // once.
        m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    // The order matters. The wakeup ends a poll that could otherwise sleep on for up to 100 ms,
    // and the join must come before the multi handle is freed, since Run uses it until it returns.
    ~WebWorker() {
        m_thread.request_stop();
        curl_multi_wakeup(m_multi);
        m_thread.join();
        curl_multi_cleanup(m_multi);
    }

    // Main thread side of the handover. The transfer is queued before the wakeup, so the loop pass
    // that the wakeup triggers finds it.
    void Submit(std::shared_ptr<WebTransfer> transfer) {
        {
            std::lock_guard lock(m_mutex);
            m_incoming.push_back(std::move(transfer));
        }
        Wake();
    }
    // curl_multi_wakeup may be called from another thread while the worker uses the handle. A
    // wakeup that arrives outside a poll makes the next poll return at once, so it is not lost.
    void Wake() { curl_multi_wakeup(m_multi); }

private:
    // Each pass takes new transfers, drops aborted ones, lets curl work, collects what finished
    // and then sleeps until there is socket activity, a curl timer, a wakeup or 100 ms have
    // passed.
    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            AdoptIncoming();
            ReapAborted();
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Finish removes the easy handle, which invalidates msg, so the handle and the
                // result are passed by value and msg is not used afterwards.
                Finish(msg->easy_handle, msg->data.result, false);
            }
            curl_multi_poll(m_multi, nullptr, 0, kPollMilliseconds, nullptr);
        }
        // Transfers submitted just before the stop are adopted too, so they also get an outcome
        // instead of staying pending. Finish erases the entry it is given, which is what ends the
        // loop below.
        AdoptIncoming();
        while (!m_active.empty())
            Finish(m_active.begin()->first, CURLE_ABORTED_BY_CALLBACK, true);
    }

    void AdoptIncoming() {
        std::vector<std::shared_ptr<WebTransfer>> incoming;
        {
            std::lock_guard lock(m_mutex);
            // Swapping empties the shared list under a short lock, and the curl calls that follow
            // run without it, so Submit does not wait for them.
            incoming.swap(m_incoming);
        }
        for (auto& t : incoming) {
            // An abort requested before adoption skips curl entirely and leaves the easy handle
            // null. When Start fails, the handle may exist already and is then freed here, because
            // the transfer never enters m_active and Finish will not see it.
            if (t->abortRequested.load() || !Start(*t)) {
                t->aborted = t->abortRequested.load();
                if (t->easy != nullptr) Cleanup(*t);
                PushFinished(std::move(t));
                --g_runningTransfers;
                continue;
            }
            // From here m_active shares ownership of the transfer, which keeps the buffers and the
            // callback pointers given to curl valid even if the request is destroyed.
            m_active.emplace(t->easy, std::move(t));
        }
    }

    // Catches aborts of transfers for which curl makes no progress call at the moment. The handles
    // are collected first because Finish erases from m_active, which would break the iteration.
    void ReapAborted() {
        std::vector<CURL*> aborted;
        for (auto& [easy, t] : m_active) {
            if (t->abortRequested.load()) aborted.push_back(easy);
        }
        for (CURL* easy : aborted)
            Finish(easy, CURLE_ABORTED_BY_CALLBACK, true);
    }

    // Configures the easy handle and adds it; false (with the code set) when curl refuses it.
    bool Start(WebTransfer& t) {
        t.easy = curl_easy_init();
        if (t.easy == nullptr) {
            t.code = CURLE_FAILED_INIT;
            return false;
        }
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(WebRequest::kRedirectLimit));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, kVerifyHostStrict);
        // Keeps libcurl from using signals for its time-outs, which does not work reliably in a
        // process with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        // Zero, the value for a request without a time-out, also means no limit to libcurl.
        curl_easy_setopt(e, CURLOPT_TIMEOUT, t.timeoutSeconds);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // libcurl calls the progress function only when this is switched off, and aborts during a
        // perform call depend on it.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);

        // A POST counts as having a body even when that is empty. Without POSTFIELDS, libcurl
        // would ask its read callback for the data, which by default reads standard input.
        const bool hasBody = !t.body.empty() || t.method == WebRequest::kHttpVerbPOST;
        // HEAD needs its own option: sent as a mere custom method name, it would leave libcurl
        // waiting for a body that the server does not send.
        if (t.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (t.method == WebRequest::kHttpVerbGET && !hasBody) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            // CURLOPT_CUSTOMREQUEST replaces just the method word, so PUT or DELETE, or a GET with
            // a body, take this path and get their body from the options below.
            if (t.method == WebRequest::kHttpVerbPOST)
                curl_easy_setopt(e, CURLOPT_POST, 1L);
            else
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
            if (hasBody) {
                // libcurl does not copy these bytes, so t.body must stay unchanged until the
                // handle is gone. The explicit size lets the body contain NUL bytes.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
            }
        }
        // A list entry with nothing after the colon tells libcurl to leave out its own header of
        // that name. The two fixed entries added after the loop rely on this.
        bool hasContentType = false;
        for (const std::string& line : t.headerLines) {
            t.headerList = curl_slist_append(t.headerList, line.c_str());
            if (StartsWithNoCase(line, kContentTypePrefix)) hasContentType = true;
        }
        // libcurl would label a body without a type as a form ("application/x-www-form-urlencoded").
        if (!hasContentType) t.headerList = curl_slist_append(t.headerList, "Content-Type:");
        // No "Expect: 100-continue" round trip before a large body.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);

        if (CURLMcode mc = curl_multi_add_handle(m_multi, e); mc != CURLM_OK) {
            t.code = CURLE_FAILED_INIT;
            // libcurl fills the error buffer for transfer errors but not for a refused add, so the
            // text is written here for Complete to append.
            std::snprintf(t.errorBuffer, sizeof t.errorBuffer, "%s", curl_multi_strerror(mc));
            return false;
        }
        return true;
    }

    // Expects a handle that is not, or no longer, part of the multi handle.
    static void Cleanup(WebTransfer& t) {
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
    }

    // Ends an adopted transfer on the worker, whether it completed, failed or was aborted. A
    // handle that is no longer in m_active is ignored, so a transfer is not finished twice.
    void Finish(CURL* easy, CURLcode code, bool aborted) {
        auto it = m_active.find(easy);
        if (it == m_active.end()) return;
        // Takes over the reference before the erase, which could otherwise destroy the transfer
        // while it is still needed.
        std::shared_ptr<WebTransfer> t = std::move(it->second);
        m_active.erase(it);
        t->code = code;
        t->aborted = aborted || code == CURLE_ABORTED_BY_CALLBACK;
        // The status has to be read before Cleanup frees the handle, and the handle must leave the
        // multi handle before it is freed.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->status);
        curl_multi_remove_handle(m_multi, easy);
        Cleanup(*t);
        PushFinished(std::move(t));
        // Lowered after the push, so once the running count reaches 0 the outcomes are already in
        // the queue and the next DeliverCompletions takes them.
        --g_runningTransfers;
    }

    CURLM* m_multi;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<WebTransfer>> m_incoming;             // guarded by m_mutex
    std::unordered_map<CURL*, std::shared_ptr<WebTransfer>> m_active; // worker thread only
    std::jthread m_thread;                                            // last: it starts after everything it uses
};

// ---- [SECTION] main-thread bookkeeping ----------------------------------------------------------------

WebWorker* g_worker = nullptr;      // running transfer thread, or null
std::vector<WebRequest*> g_running; // sent requests that are not done yet
bool g_hookRegistered = false;

struct WorkerExitGuard {
    ~WorkerExitGuard() { WebRequest::ShutdownAll(); }
};

// Creates the thread on first use and again after ShutdownAll. curl_global_init runs once, before
// the first worker exists, and stays in effect across such restarts.
WebWorker& Worker() {
    if (g_worker == nullptr) {
        static std::once_flag curlInit;
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        static WorkerExitGuard exitGuard; // joins the thread at program exit
        g_worker = new WebWorker;
    }
    return *g_worker;
}

// The characters HTTP allows in a method or header name. Spaces, colons and line breaks are not
// among them, so a checked name cannot split the line it is put in.
bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return IsTokenChar(c); });
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives 0.25 for 50 of 200 and 0 while the total is unknown. A count at or past the total, as a
// mixed read of the counters can produce, is held at 1.
float Ratio(uint64_t now, uint64_t total) {
    if (total == 0) return 0;
    return now >= total ? 1.0f : static_cast<float>(static_cast<double>(now) / static_cast<double>(total));
}

} // namespace

// DeliverCompletions is private, and the hook's lambda is not a member of WebRequest. This friend
// forwards the call, and it sits outside the unnamed namespace so that it is the type the friend
// declaration names.
struct WebRequestAccess {
    static void Deliver() { WebRequest::DeliverCompletions(); }
};

namespace {
// Registers once per process. The hook is not removed by ShutdownAll, because the transfers
// aborted there are still delivered through it.
void EnsureHook() {
    if (g_hookRegistered) return;
    g_hookRegistered = true;
    Player::AddStageHook(FrameStage::EarlyUpdate, [] { WebRequestAccess::Deliver(); });
}
} // namespace

// ---- [SECTION] WebRequest ------------------------------------------------------------------------------

WebRequest::WebRequest(std::string url, std::string method) : m_url(std::move(url)), m_method(std::move(method)) {
    if (!IsToken(m_method))
        throw std::invalid_argument("WebRequest: the method '" + m_method + "' is not an HTTP token");
}

WebRequest::~WebRequest() { Dispose(); }

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_unique<WebRequest>(std::move(url), kHttpVerbGET);
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::make_unique<WebRequest>(std::move(url), kHttpVerbPOST);
    request->SetUploadData(std::move(body), contentType.empty() ? kRawContentType : std::move(contentType));
    return request;
}

std::unique_ptr<WebRequest> WebRequest::PostText(std::string url, std::string text) {
    return Post(std::move(url), std::move(text), kTextContentType);
}

std::unique_ptr<WebRequest> WebRequest::PostForm(std::string url, const std::map<std::string, std::string>& fields) {
    WebForm form;
    // The map iterates in name order, which fixes the order of the encoded fields.
    for (const auto& [name, value] : fields)
        form.AddField(name, value);
    return PostForm(std::move(url), form);
}

std::unique_ptr<WebRequest> WebRequest::PostForm(std::string url, const WebForm& form) {
    return Post(std::move(url), form.data(), form.ContentType());
}

// A disposed request is refused as well, even if it was never sent.
void WebRequest::ThrowIfSent(const char* what) const {
    if (m_sent || m_disposed)
        throw std::logic_error(std::string("WebRequest: ") + what + " after the request was sent");
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    ThrowIfSent("SetRequestHeader");
    if (!IsToken(name))
        throw std::invalid_argument("WebRequest: the header name '" + std::string(name) + "' is not an HTTP token");
    // CR or LF would end the header line early, and NUL would cut it off where it is passed on as
    // a C string. The length 3 is needed because a view built from the literal alone would stop
    // before its NUL.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw std::invalid_argument("WebRequest: the value of header '" + std::string(name) + "' holds CR, LF or NUL");
    for (auto& [n, v] : m_headers) {
        if (EqualsNoCase(n, name)) {
            v = std::string(value);
            return;
        }
    }
    m_headers.emplace_back(std::string(name), std::string(value));
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [n, v] : m_headers) {
        if (EqualsNoCase(n, name)) return v;
    }
    return std::nullopt;
}

void WebRequest::SetUploadData(std::string body, std::string contentType) {
    ThrowIfSent("SetUploadData");
    // Set before the body, so a content type that is rejected with an exception leaves the old
    // body in place.
    if (!contentType.empty()) SetRequestHeader("Content-Type", contentType);
    m_body = std::move(body);
}

void WebRequest::SetTimeout(int seconds) {
    ThrowIfSent("SetTimeout");
    m_timeout = seconds > 0 ? seconds : 0;
}

void WebRequest::SendWebRequest() {
    ThrowIfSent("SendWebRequest");
    EnsureHook();
    auto transfer = std::make_shared<WebTransfer>();
    transfer->url = m_url;
    transfer->method = m_method;
    // The worker gets its own copy, so uploadData() stays readable and Dispose can clear m_body
    // while the transfer runs.
    transfer->body = m_body;
    transfer->timeoutSeconds = m_timeout;
    for (const auto& [n, v] : m_headers)
        transfer->headerLines.push_back(n + ": " + v);
    transfer->owner = this;
    m_sent = true;
    m_transfer = transfer;
    g_running.push_back(this);
    // Both counts go up before the handover, since the worker may finish and lower the running
    // count before Submit returns.
    ++g_pendingTransfers;
    ++g_runningTransfers;
    Worker().Submit(std::move(transfer));
}

// A sent request is just flagged here. Its result changes later in Complete, so callers do not see
// isDone() turn true inside this call.
void WebRequest::Abort() {
    if (m_isDone || m_disposed) return;
    if (!m_sent) {
        // Never sent: it completes as aborted at the next stage like any other aborted request.
        EnsureHook();
        auto transfer = std::make_shared<WebTransfer>();
        transfer->aborted = true;
        transfer->owner = this;
        m_sent = true;
        m_transfer = transfer;
        g_running.push_back(this);
        ++g_pendingTransfers;
        PushFinished(std::move(transfer));
        return;
    }
    if (!m_transfer) return;
    m_transfer->abortRequested = true;
    if (g_worker != nullptr) g_worker->Wake();
}

// Clearing the owner makes DeliverCompletions discard the outcome when it arrives, though the
// transfer counts as pending until then. Inside a completed handler m_transfer is already null, so
// the first block is skipped.
void WebRequest::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    if (m_transfer) {
        m_transfer->abortRequested = true;
        m_transfer->owner = nullptr;
        if (g_worker != nullptr) g_worker->Wake();
        m_transfer.reset();
    }
    // DeliverCompletions calls TakeProgress through the pointers in this list, so a request must
    // leave it before it is destroyed.
    std::erase(g_running, this);
    m_body.clear();
    m_response.clear();
    m_responseHeaders.clear();
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [n, v] : m_responseHeaders) {
        if (EqualsNoCase(n, name)) return v;
    }
    return std::nullopt;
}

float WebRequest::uploadProgress() const {
    // Success reports 1 even when no total was ever known, as with a GET that uploads nothing or
    // an answer without a stated length.
    if (m_result == WebRequestResult::Success) return 1;
    return Ratio(m_uploaded, m_uploadTotal);
}

float WebRequest::downloadProgress() const {
    if (m_result == WebRequestResult::Success) return 1;
    return Ratio(m_downloaded, m_downloadTotal);
}

// Copies the worker's counters into the request, so the values seen by callers stay the same
// between early-update stages.
void WebRequest::TakeProgress() {
    if (!m_transfer) return;
    m_uploaded = m_transfer->uploadNow.load(std::memory_order_relaxed);
    m_uploadTotal = m_transfer->uploadTotal.load(std::memory_order_relaxed);
    m_downloaded = m_transfer->downloadNow.load(std::memory_order_relaxed);
    m_downloadTotal = m_transfer->downloadTotal.load(std::memory_order_relaxed);
}

// The caller must hold its own reference to t, because m_transfer is dropped here before the
// fields of t are read.
void WebRequest::Complete(WebTransfer& t) {
    TakeProgress();
    t.owner = nullptr;
    m_transfer.reset();
    std::erase(g_running, this);
    m_responseCode = t.status;
    m_response = std::move(t.response);
    m_responseHeaders = std::move(t.headers);
    if (t.aborted) {
        m_result = WebRequestResult::ConnectionError;
        m_error = kAbortedError;
    } else if (t.code == CURLE_OK) {
        // 204 is a Success, while 304 or 404 is a ProtocolError whose text is the status line,
        // such as "HTTP/1.1 404 Not Found".
        if (m_responseCode >= kStatusSuccessFirst && m_responseCode <= kStatusSuccessLast) {
            m_result = WebRequestResult::Success;
        } else {
            m_result = WebRequestResult::ProtocolError;
            m_error = t.statusLine.empty() ? "HTTP " + std::to_string(m_responseCode) : t.statusLine;
        }
    } else if (t.code == CURLE_WRITE_ERROR || t.code == CURLE_BAD_CONTENT_ENCODING) {
        m_result = WebRequestResult::DataProcessingError;
        m_error = curl_easy_strerror(t.code);
    } else if (t.code == CURLE_OPERATION_TIMEDOUT) {
        m_result = WebRequestResult::ConnectionError;
        m_error = kTimeoutError;
    } else {
        m_result = WebRequestResult::ConnectionError;
        m_error = curl_easy_strerror(t.code);
        if (t.errorBuffer[0] != '\0') m_error += std::string(": ") + t.errorBuffer;
    }
    // Set before the handlers run, so they see a finished request. After the call below no member
    // may be touched, since the request may be gone.
    m_isDone = true;
    // The handlers may destroy this request (and its event) while they run.
    auto handlers = m_completed;
    Player::SafeCall([&] { handlers->Invoke(this); });
}

void WebRequest::DeliverCompletions() {
    // Runs before any handler, because handlers can send or destroy requests and so change
    // g_running during the loop.
    for (WebRequest* request : g_running)
        request->TakeProgress();
    std::vector<std::shared_ptr<WebTransfer>> finished;
    {
        std::lock_guard lock(Finished().mutex);
        // With the items swapped out, handlers run without the lock. One that aborts an unsent
        // request can push to the queue without a deadlock, and that outcome is delivered at the
        // next stage.
        finished.swap(Finished().items);
    }
    for (auto& t : finished) {
        --g_pendingTransfers;
        // A handler of an earlier completion may have destroyed this one's request: owner is null then.
        if (t->owner != nullptr) t->owner->Complete(*t);
    }
}

// The pointer is cleared first, then the destructor joins the thread. The aborted outcomes stay in
// the queue for the next DeliverCompletions. Without a running worker this does nothing.
void WebRequest::ShutdownAll() { delete std::exchange(g_worker, nullptr); }

size_t WebRequest::PendingTransferCount() { return g_pendingTransfers.load(); }

size_t WebRequest::RunningTransferCount() { return g_runningTransfers.load(); }

} // namespace engine
