#pragma once
// Awaiting an engine web request from a task:
//
//   co_await tasks::WaitForWebRequest(*request, token);
//
// sends the request when it has not been sent yet and resumes once it is done (inside its completed event,
// at the early-update stage), whatever its result: the caller reads result() and error(). A token that is
// cancelled aborts the transfer and resumes the task with OperationCanceledException carrying the token (at
// once when it was cancelled before the wait, else at the next update stage or at the abort's completion,
// whichever comes first). The request must outlive the wait. Main thread only.

#include <coroutine>
#include <utility>

#include "engine/web/WebRequest.h"
#include "packages/tasks/Awaitables.h"
#include "packages/tasks/CancellationToken.h"

namespace tasks {
namespace detail {

class WebRequestAwaiter final : public Node {
public:
    WebRequestAwaiter(engine::WebRequest& request, CancellationToken token)
        : Node(&Poll), m_request(&request), m_token(std::move(token)) {}
    // Awaiters move before they are parked, never after.
    WebRequestAwaiter(WebRequestAwaiter&& other) noexcept
        : Node(std::move(other)), m_request(other.m_request), m_token(std::move(other.m_token)), m_done(other.m_done),
          m_canceled(other.m_canceled) {}
    ~WebRequestAwaiter() { Unsubscribe(); }

    bool await_ready() {
        if (m_token.IsCancellationRequested()) {
            m_request->Abort();
            m_canceled = true;
            return true;
        }
        if (!m_request->IsSent()) m_request->SendWebRequest();
        return m_request->isDone();
    }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> handle) {
        Park(*this, handle.promise(), kUpdateStage);
        Subscribe();
        handle.promise().OnSuspend();
    }
    void await_resume() {
        if (promise != nullptr) promise->OnResume();
        Unsubscribe();
        if (m_canceled || m_token.IsCancellationRequested()) throw OperationCanceledException(m_token);
    }

private:
    static bool Poll(Node& node) noexcept {
        auto& self = static_cast<WebRequestAwaiter&>(node);
        if (self.m_done) return true;
        if (!self.m_token.IsCancellationRequested()) return false;
        self.m_canceled = true;
        self.m_request->Abort();
        return true;
    }
    void Subscribe() {
        m_subscription = m_request->completed().Add([this](engine::WebRequest*) { OnCompleted(); });
        if (m_token.CanBeCanceled()) {
            engine::WebRequest* request = m_request;
            m_registration = m_token.Register([request] { request->Abort(); });
        }
    }
    void Unsubscribe() noexcept {
        m_registration.Dispose();
        if (m_subscription == 0) return;
        m_request->completed().Remove(m_subscription);
        m_subscription = 0;
    }
    void OnCompleted() noexcept {
        Unsubscribe();
        m_done = true;
        Fire(*this); // may resume the task, which ends this awaiter
    }

    engine::WebRequest* m_request;
    CancellationToken m_token;
    CancellationRegistration m_registration; // aborts the transfer when the token cancels
    engine::EventHandle m_subscription = 0;
    bool m_done = false;
    bool m_canceled = false;
};

} // namespace detail

// Sends the request if needed and waits until it is done; see the top of this file.
inline detail::WebRequestAwaiter WaitForWebRequest(engine::WebRequest& request, CancellationToken token = {}) {
    return {request, std::move(token)};
}

} // namespace tasks
