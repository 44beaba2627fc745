#pragma once
// Cancellation tokens: the observing side of a CancellationTokenSource. Main thread only.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Event.h"

namespace tasks {

namespace detail {
// What a source and its tokens share.
struct CancelState {
    bool cancelled = false;
    bool disposed = false; // the source was disposed: it can no longer cancel
    engine::Event<> callbacks;
    // CancelAfter, counted at the update stage of each frame after the one that set it.
    bool timerActive = false;
    bool timerListed = false; // in the scheduler's timer list
    bool timerUnscaled = false;
    float timerSeconds = 0;
    double timerElapsed = 0;
    int timerStartFrame = 0;
};
void Cancel(CancelState& state);
// Puts a source with a running CancelAfter into the scheduler's timer list.
void ListTimer(const std::shared_ptr<CancelState>& state);
} // namespace detail

class CancellationToken;

// A callback registered on a token; Dispose() removes it. Destroying the registration keeps the callback.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    // Removes the callback if it has not run yet; safe to call more than once.
    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancelState> state, engine::EventHandle handle)
        : m_state(std::move(state)), m_handle(handle) {}
    std::weak_ptr<detail::CancelState> m_state;
    engine::EventHandle m_handle = 0;
};

// Observes a source. The default token is never cancelled. Copies observe the same source.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return m_state && m_state->cancelled; }
    // False for the default token: nothing can ever cancel it.
    bool CanBeCanceled() const { return m_state != nullptr; }
    // Throws OperationCanceledException carrying this token when cancellation was requested.
    void ThrowIfCancellationRequested() const;
    // Calls `callback` once when the source cancels (at once when it already has), on the main thread, in
    // the order of registration. An exception from a callback is logged and the other callbacks still run.
    CancellationRegistration Register(std::function<void()> callback) const;

    // Tokens of the same source are equal; all default tokens are equal.
    bool operator==(const CancellationToken& other) const { return m_state == other.m_state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::CancelState> m_state;
};

// Raised into a task whose wait was cancelled; a task that ends with it is Canceled, not Faulted.
class OperationCanceledException : public std::runtime_error {
public:
    explicit OperationCanceledException(CancellationToken token = {});
    OperationCanceledException(const std::string& message, CancellationToken token);
    // The token whose cancellation raised this; the default token when unknown.
    const CancellationToken& Token() const { return m_token; }

private:
    CancellationToken m_token;
};

} // namespace tasks
