#pragma once
// The cancelling side: owns the cancellation state that its tokens observe. Main thread only.

#include <memory>

#include "packages/tasks/CancellationToken.h"

namespace tasks {

class CancellationTokenSource {
public:
    CancellationTokenSource();
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    CancellationTokenSource(CancellationTokenSource&&) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    // Disposes: a pending CancelAfter never fires. Tokens stay valid and keep their state.
    ~CancellationTokenSource();

    // A token that observes this source (valid after the source is gone).
    CancellationToken Token() const;
    bool IsCancellationRequested() const;
    // Requests cancellation: runs the registered callbacks now; waits observe it at their next stage.
    // Nothing happens when already cancelled or disposed.
    void Cancel();
    // Cancels after `seconds` of frame time, counted at the update stage of each frame after this one;
    // scaled time stands still while the time scale is 0. A second call restarts the count.
    void CancelAfter(float seconds, bool ignoreTimeScale = false);
    // Stops a pending CancelAfter and drops the callbacks; the source can no longer cancel.
    void Dispose();

private:
    std::shared_ptr<detail::CancelState> m_state;
};

} // namespace tasks
