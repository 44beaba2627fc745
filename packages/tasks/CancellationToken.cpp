/*
 * Runs callbacks when a shared CancelState is cancelled, and lets tokens poll that state or raise
 * it as an exception. Registrations hold the state weakly, so keeping one does not keep the state
 * alive. Once cancelled or disposed, the state takes no further callbacks.
 */
#include "packages/tasks/CancellationToken.h"

#include "engine/app/Player.h"

namespace tasks {
namespace {
constexpr const char* kCanceledMessage = "The operation was canceled.";
} // namespace

namespace detail {

void Cancel(CancelState& state) {
    if (state.cancelled || state.disposed) return;
    // Set before the callbacks run, so a nested Cancel returns at once and a callback registered
    // meanwhile runs immediately instead of joining the list.
    state.cancelled = true;
    state.timerActive = false;
    state.callbacks.Invoke();
    state.callbacks.Clear();
}

} // namespace detail

void CancellationRegistration::Dispose() {
    if (auto state = m_state.lock()) state->callbacks.Remove(m_handle);
    // With the reference dropped, a second call finds no state to touch.
    m_state.reset();
    m_handle = 0;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!m_state || !callback) return {};
    if (m_state->cancelled) {
        engine::Player::SafeCall(callback);
        return {};
    }
    if (m_state->disposed) return {};
    // Each callback runs guarded, so that one failing callback does not keep the others from running.
    const engine::EventHandle handle =
        m_state->callbacks.Add([callback = std::move(callback)] { engine::Player::SafeCall(callback); });
    return CancellationRegistration(m_state, handle);
}

OperationCanceledException::OperationCanceledException(CancellationToken token)
    : std::runtime_error(kCanceledMessage), m_token(std::move(token)) {}

OperationCanceledException::OperationCanceledException(const std::string& message, CancellationToken token)
    : std::runtime_error(message), m_token(std::move(token)) {}

} // namespace tasks
