/*
 * Cancels a CancelState shared with its tokens, at once or through a timer the scheduler ticks.
 * Disposal blocks both. A moved-from source has no state, so cancelling it does nothing and Token
 * gives a default token.
 */
#include "packages/tasks/CancellationTokenSource.h"

#include "engine/app/Clock.h"

namespace tasks {

CancellationTokenSource::CancellationTokenSource() : m_state(std::make_shared<detail::CancelState>()) {}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_state = std::move(other.m_state);
    }
    return *this;
}

CancellationTokenSource::~CancellationTokenSource() { Dispose(); }

CancellationToken CancellationTokenSource::Token() const { return CancellationToken(m_state); }

bool CancellationTokenSource::IsCancellationRequested() const { return m_state && m_state->cancelled; }

void CancellationTokenSource::Cancel() {
    if (m_state) detail::Cancel(*m_state);
}

void CancellationTokenSource::CancelAfter(float seconds, bool ignoreTimeScale) {
    if (!m_state || m_state->cancelled || m_state->disposed) return;
    m_state->timerActive = true;
    m_state->timerUnscaled = ignoreTimeScale;
    // Negative or NaN input becomes 0. Calling with 2, then with 1 after 1.5 seconds, cancels
    // about 1 second after the second call, as the elapsed time restarts.
    m_state->timerSeconds = seconds > 0 ? seconds : 0;
    m_state->timerElapsed = 0;
    m_state->timerStartFrame = engine::Time::frameCount();
    detail::ListTimer(m_state);
}

void CancellationTokenSource::Dispose() {
    if (!m_state || m_state->disposed) return;
    m_state->disposed = true;
    // The next timer tick drops inactive entries from its list.
    m_state->timerActive = false;
    m_state->callbacks.Clear();
}

} // namespace tasks
