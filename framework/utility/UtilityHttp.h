#pragma once
// Utility::Http: awaitable GET and POST requests that end with the response text.
//
// - Time-out: `timeout` seconds of unscaled frame time, counted at the update stage of each frame, so a
//   paused game (time scale 0) still times out. A cancelled or timed-out request logs the warning
//   "HttpPost " + url + " be canceled!" and ends with empty text.
// - Failures: a network error (also a transfer time-out of the engine) and an answer whose status code is
//   not 2xx end the task with HttpRequestException; only a 2xx answer gives its text.
// - Each call owns its request and releases it exactly once when it ends, however it ends.
// Main thread only.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/Task.h"

namespace VovavAzurav::Utility {

// A request that ended without a 2xx answer. The message reads "HttpRequest <url> failed: <error>".
class HttpRequestException : public std::runtime_error {
public:
    HttpRequestException(const std::string& url, engine::WebRequestResult result, long responseCode,
                         const std::string& error);
    engine::WebRequestResult Result() const { return m_result; }
    long ResponseCode() const { return m_responseCode; } // 0 when no answer came

private:
    engine::WebRequestResult m_result;
    long m_responseCode;
};

class Http {
public:
    static constexpr const char* CanceledPrefix = "HttpPost "; // warning prefix for GET and POST alike
    static constexpr const char* CanceledSuffix = " be canceled!";

    // GET of `url`.
    static tasks::Task<std::string> Get(std::string url, float timeout);
    // POST of a text as its UTF-8 bytes ("text/plain; charset=utf-8").
    static tasks::Task<std::string> Post(std::string url, std::string postData, float timeout);
    // POST of form fields, URL-encoded.
    static tasks::Task<std::string> Post(std::string url, std::map<std::string, std::string> formFields, float timeout);
    // POST of a prepared form.
    static tasks::Task<std::string> Post(std::string url, engine::WebForm formData, float timeout);
    // Sends a prepared request (sent here when not sent yet) and ends with its text; `token` cancels it.
    static tasks::Task<std::string> SendWebRequest(std::unique_ptr<engine::WebRequest> request,
                                                   tasks::CancellationToken token);
};

} // namespace VovavAzurav::Utility
