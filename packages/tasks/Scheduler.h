#pragma once
// The scheduler resumes waiting tasks at the frame stages. It registers its stage hooks with
// engine::Player on first use; they persist across Player::Reset, so tests call Scheduler::Reset after
// Player::Reset to drop what is still pending.

#include <cstddef>

namespace tasks {

class Scheduler {
public:
    // Drops every pending continuation, routine and CancelAfter timer. Waiting frames are freed (with the
    // running tasks whose Tasks they hold) and never resumed; a waiting task whose Task someone still holds
    // reports Canceled and is freed with that Task. Throws std::logic_error inside a frame or a task.
    static void Reset();

    // Waits listed at the frame stages (diagnostics and tests).
    static size_t PendingCount();
    // Task frames alive, running or waiting or completed and still held (diagnostics and tests).
    static size_t LiveTaskCount();
};

} // namespace tasks
