#pragma once
// HTTP requests on libcurl with buffered responses. Transfers run on one worker thread per process, so they
// never block the frame; everything a request reports (isDone, result, response, progress, the completed
// event) changes only at the frame loop's early-update stage, on the main thread. TLS certificates are
// always verified. Only http and https URLs are fetched (also across redirects).
//
// Failures: a network error, a time-out and an abort are ConnectionError; a completed answer whose final
// status code is not 2xx is ProtocolError (its code, body and headers are kept); a body that cannot be
// decoded or stored is DataProcessingError. Only a 2xx answer is Success.
// Main thread only, apart from ShutdownAll's join with the worker.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/web/WebForm.h"

namespace engine {

namespace detail {
struct WebTransfer;
}

enum class WebRequestResult {
    InProgress,         // not sent yet, or still running
    Success,            // a 2xx answer arrived whole
    ConnectionError,    // no answer: network or TLS failure, time-out, abort
    ProtocolError,      // an answer with a status code outside 2xx
    DataProcessingError // the answer could not be decoded or stored
};

class WebRequest {
public:
    static constexpr const char* kHttpVerbGET = "GET";
    static constexpr const char* kHttpVerbPOST = "POST";
    static constexpr int kRedirectLimit = 32; // redirects followed before failing
    static constexpr const char* kTextContentType = "text/plain; charset=utf-8";
    static constexpr const char* kRawContentType = "application/octet-stream";
    static constexpr const char* kAbortedError = "Request aborted"; // error() after Abort or ShutdownAll
    static constexpr const char* kTimeoutError = "Request timeout"; // error() after the time-out

    // A request without a body; `method` is an HTTP token ("GET", "POST", "PUT", ...).
    WebRequest(std::string url, std::string method);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    // Aborts a running transfer; no completed event is raised for it.
    ~WebRequest();

    // GET of `url`.
    static std::unique_ptr<WebRequest> Get(std::string url);
    // POST of raw bytes with the given content type (empty: "application/octet-stream").
    static std::unique_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
    // POST of a text as its UTF-8 bytes, unchanged, as "text/plain; charset=utf-8".
    static std::unique_ptr<WebRequest> PostText(std::string url, std::string text);
    // POST of form fields, URL-encoded in name order ("application/x-www-form-urlencoded").
    static std::unique_ptr<WebRequest> PostForm(std::string url, const std::map<std::string, std::string>& fields);
    // POST of a prepared form with its own content type.
    static std::unique_ptr<WebRequest> PostForm(std::string url, const WebForm& form);

    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }

    // Sets (or replaces, names compared without case) a request header before sending. Throws
    // std::invalid_argument for a name that is not an HTTP token or a value holding CR, LF or NUL, and
    // std::logic_error once sent.
    void SetRequestHeader(std::string_view name, std::string_view value);
    // The header's value, or none.
    std::optional<std::string> GetRequestHeader(std::string_view name) const;
    // Sets the body and its "Content-Type" header before sending (an empty type sends no such header: a
    // request carries no content type it was not given); std::logic_error once sent.
    void SetUploadData(std::string body, std::string contentType);
    const std::string& uploadData() const { return m_body; }

    // Whole-request time-out in seconds (connect, send and receive); 0 means none. Set before sending.
    int timeout() const { return m_timeout; }
    void SetTimeout(int seconds);

    // Hands the request to the transfer thread; std::logic_error when sent before or disposed.
    void SendWebRequest();
    bool IsSent() const { return m_sent; }
    // Stops a running transfer (or one not sent yet); it completes as ConnectionError "Request aborted" at
    // the next early-update stage. Nothing happens once the request is done.
    void Abort();
    // Aborts and frees the buffers; the request reports nothing more and raises no event. Safe to repeat.
    void Dispose();
    bool IsDisposed() const { return m_disposed; }

    // ---- results, changed only at the early-update stage ----
    bool isDone() const { return m_isDone; }
    WebRequestResult result() const { return m_result; }
    // The final HTTP status code; 0 when no answer came.
    long responseCode() const { return m_responseCode; }
    // Why the request failed; empty while running and on success.
    const std::string& error() const { return m_error; }
    // The buffered response body (also for a ProtocolError).
    const std::string& text() const { return m_response; }
    std::span<const uint8_t> data() const {
        return {reinterpret_cast<const uint8_t*>(m_response.data()), m_response.size()};
    }
    // Headers of the final answer, in arrival order.
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return m_responseHeaders; }
    // First response header of that name (compared without case), or none.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    // 0 to 1; 0 while the total is unknown; 1 once a request succeeded.
    float uploadProgress() const;
    float downloadProgress() const;
    uint64_t uploadedBytes() const { return m_uploaded; }
    uint64_t downloadedBytes() const { return m_downloaded; }

    // Raised once when the request is done (not for a disposed or destroyed request), at the early-update
    // stage. A handler may destroy the request.
    Event<WebRequest*>& completed() { return *m_completed; }

    // Stops the transfer thread: running transfers complete as aborted at the next early-update stage. The
    // next request starts it again. For tests and program exit.
    static void ShutdownAll();
    // Transfers handed to the thread whose outcome the main thread has not taken yet (diagnostics, tests).
    static size_t PendingTransferCount();
    // Transfers the thread is still working on (diagnostics, tests).
    static size_t RunningTransferCount();

private:
    friend struct WebRequestAccess;
    void ThrowIfSent(const char* what) const;
    void TakeProgress();
    void Complete(detail::WebTransfer& transfer);
    static void DeliverCompletions();

    std::string m_url;
    std::string m_method;
    std::string m_body;
    std::vector<std::pair<std::string, std::string>> m_headers;
    int m_timeout = 0; // seconds; 0 = none
    bool m_sent = false;
    bool m_disposed = false;
    std::shared_ptr<detail::WebTransfer> m_transfer;                                          // while the worker has it
    std::shared_ptr<Event<WebRequest*>> m_completed = std::make_shared<Event<WebRequest*>>(); // outlives an invoke

    bool m_isDone = false;
    WebRequestResult m_result = WebRequestResult::InProgress;
    long m_responseCode = 0;
    std::string m_error;
    std::string m_response;
    std::vector<std::pair<std::string, std::string>> m_responseHeaders;
    uint64_t m_uploaded = 0, m_uploadTotal = 0, m_downloaded = 0, m_downloadTotal = 0;
};

} // namespace engine
