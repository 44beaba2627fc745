/*
 * Sends GET and POST requests as awaitable tasks that yield the response body as text. Get and the
 * Post overloads build a request and pass it to SendWithTimeout, which ties it to a timed
 * cancellation token. SendWebRequest then waits and ends in one of three ways: the body, an empty
 * string after its own cancellation, or an HttpRequestException.
 */
#include "framework/utility/UtilityHttp.h"

#include "framework/log/Log.h"
#include "packages/tasks/CancellationTokenSource.h"
#include "packages/tasks/WebRequestAwaiter.h"

namespace VovavAzurav::Utility {

namespace {

// Owns the call's request; releasing it twice is harmless.
class RequestHolder {
public:
    explicit RequestHolder(std::unique_ptr<engine::WebRequest> request) : m_request(std::move(request)) {}
    engine::WebRequest* get() const { return m_request.get(); }
    void Release() { m_request.reset(); }

private:
    std::unique_ptr<engine::WebRequest> m_request;
};

tasks::Task<std::string> SendWithTimeout(std::unique_ptr<engine::WebRequest> request, float timeout) {
    // Lives in the coroutine's frame, so the source outlasts the wait below; returning the inner
    // task without awaiting it would end the source too early.
    tasks::CancellationTokenSource source;
    // Unscaled: a paused game must not leave a request hanging for ever.
    source.CancelAfter(timeout, true);
    co_return co_await Http::SendWebRequest(std::move(request), source.Token());
}

} // namespace

// Result and response code are stored as copies because the request is already released when a
// caller catches this.
HttpRequestException::HttpRequestException(const std::string& url, engine::WebRequestResult result, long responseCode,
                                           const std::string& error)
    : std::runtime_error("HttpRequest " + url + " failed: " + error), m_result(result), m_responseCode(responseCode) {}

tasks::Task<std::string> Http::Get(std::string url, float timeout) {
    return SendWithTimeout(engine::WebRequest::Get(std::move(url)), timeout);
}

tasks::Task<std::string> Http::Post(std::string url, std::string postData, float timeout) {
    return SendWithTimeout(engine::WebRequest::PostText(std::move(url), std::move(postData)), timeout);
}

tasks::Task<std::string> Http::Post(std::string url, std::map<std::string, std::string> formFields, float timeout) {
    return SendWithTimeout(engine::WebRequest::PostForm(std::move(url), formFields), timeout);
}

tasks::Task<std::string> Http::Post(std::string url, engine::WebForm formData, float timeout) {
    return SendWithTimeout(engine::WebRequest::PostForm(std::move(url), formData), timeout);
}

tasks::Task<std::string> Http::SendWebRequest(std::unique_ptr<engine::WebRequest> request,
                                              tasks::CancellationToken token) {
    RequestHolder holder(std::move(request));
    // The request must not be null, as it is dereferenced here. This reference is invalid once
    // holder.Release has run.
    engine::WebRequest& web = *holder.get();
    const std::string url = web.url();
    bool canceled = false;
    try {
        co_await tasks::WaitForWebRequest(web, token);
    } catch (const tasks::OperationCanceledException& e) {
        // Only the call's own cancellation is reported here; another token's passes on.
        if (!(e.Token() == token)) throw;
        canceled = true;
    }
    if (canceled) {
        Log::Warning(std::string(CanceledPrefix) + url + CanceledSuffix);
        holder.Release();
        // Cancellation, including a timeout, does not raise: the caller gets the same value as for
        // an empty reply.
        co_return std::string();
    }
    if (web.result() != engine::WebRequestResult::Success) {
        // Built before the release because its details are read from the request.
        HttpRequestException failure(url, web.result(), web.responseCode(), web.error());
        holder.Release();
        throw failure;
    }
    // The body is copied out first, since releasing the request ends the object it is read from.
    std::string text = web.text();
    holder.Release();
    co_return text;
}

} // namespace VovavAzurav::Utility
