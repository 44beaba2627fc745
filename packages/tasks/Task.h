#pragma once
// Task<T>: a coroutine on the engine's frame loop.
//
// - Eager start: calling a task coroutine runs its body at once, up to its first real suspension, and
//   returns the Task that follows it from there.
// - A Task is the single, movable handle of its coroutine. Awaiting it from another task (co_await) gives
//   its result or raises its exception in the awaiter; one awaiter at a time.
// - Destroying or Forget()ing a Task that is still running detaches it: it runs on and frees itself when
//   done. The exception of a detached or never-awaited task that faults goes to the unobserved-exception
//   handler (when it completes, or when its last handle goes); a canceled task is never reported.
// - Exception: frames that a stopped routine or Scheduler::Reset frees take the running tasks whose Tasks
//   they hold with them (see Routine.h and Scheduler.h).
// Main thread only.

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "packages/tasks/Awaitables.h"
#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/detail/Core.h"

namespace tasks {

template <class T = void> class Task;

// Replaces the handler of unobserved task exceptions; null restores the default, which logs the exception
// through engine::Debug::LogException. An exception escaping the handler is logged.
void SetUnobservedExceptionHandler(std::function<void(std::exception_ptr)> handler);

namespace detail {

template <class T> struct TaskPromise;

template <class T> struct ResultStorage : PromiseBase {
    void return_value(const T& value) { result.emplace(value); }
    void return_value(T&& value) { result.emplace(std::move(value)); }
    std::optional<T> result;
};

template <> struct ResultStorage<void> : PromiseBase {
    void return_void() noexcept {}
};

template <class T> struct TaskPromise final : ResultStorage<T> {
    Task<T> get_return_object() noexcept;
    InitialAwaiter initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }

    // `co_await operation` for an engine operation; everything else is awaited as it is. Awaiters are handed
    // on by value (moved before they are used): GCC 12 copies an awaiter that this returns by reference.
    template <class A> auto await_transform(A&& awaitable) {
        if constexpr (kIsOperationPointer<std::remove_cvref_t<A>>) {
            return OperationAwaiter(std::forward<A>(awaitable), {});
        } else if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
            return std::forward<A>(awaitable).operator co_await();
        } else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); }) {
            return operator co_await(std::forward<A>(awaitable));
        } else {
            return std::remove_cvref_t<A>(std::forward<A>(awaitable));
        }
    }
};

// Marks the result taken and hands it out: the value (copied or moved), or the task's exception.
template <class T> T TakeResult(TaskPromise<T>* promise, bool copy) {
    if (promise == nullptr) {
        if constexpr (std::is_void_v<T>) {
            return;
        } else {
            throw std::logic_error("The task is empty.");
        }
    }
    if (promise->Status() == TaskStatus::Pending) throw std::logic_error("The task has not completed.");
    promise->observed = true;
    if (promise->exception) std::rethrow_exception(promise->exception);
    if (promise->abandoned) throw OperationCanceledException();
    if constexpr (!std::is_void_v<T>) {
        if constexpr (std::is_copy_constructible_v<T>) {
            if (copy) return *promise->result;
        }
        return std::move(*promise->result);
    }
}

template <class T> class TaskAwaiter final : public Completion {
public:
    TaskAwaiter(TaskPromise<T>* task, bool copy) noexcept : m_task(task), m_copy(copy) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    // The awaiting frame is freed while it waits: the task goes on without it.
    ~TaskAwaiter() {
        if (m_awaiting != nullptr && m_task != nullptr) LetGo(*m_task, *this);
    }

    bool await_ready() const noexcept { return m_task == nullptr || m_task->Status() != TaskStatus::Pending; }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> handle) {
        if (m_task->waiter != nullptr) throw std::logic_error("A task can be awaited by one awaiter at a time.");
        m_awaiting = &handle.promise();
        m_task->waiter = this;
        m_task->parent = m_awaiting;
        m_task->awaited = true;
        m_awaiting->OnSuspend();
    }
    T await_resume() {
        PromiseBase* awaiting = std::exchange(m_awaiting, nullptr);
        if (awaiting == nullptr) return TakeResult(m_task, m_copy);
        awaiting->OnResume();
        if (m_task == nullptr) throw OperationCanceledException(); // freed by a teardown before completing
        // Lets go once the result is out (or on its way out as an exception).
        struct Release {
            TaskAwaiter& self;
            ~Release() { LetGo(*self.m_task, self); }
        } release{*this};
        return TakeResult(m_task, m_copy);
    }

    std::coroutine_handle<> OnTaskCompleted(PromiseBase& task) noexcept override {
        task.parent = nullptr;
        return ContinueTransfer(*m_awaiting);
    }
    void OnTaskGone() noexcept override {
        m_task = nullptr;
        // The awaiter learns it at the next update stage, as OperationCanceledException.
        if (!m_awaiting->abandoned) Park(m_awaiting->resumeNode, *m_awaiting, kUpdateStage);
    }

private:
    TaskPromise<T>* m_task;
    PromiseBase* m_awaiting = nullptr; // set while suspended on the task
    bool m_copy;
};

struct TaskAccess;

} // namespace detail

template <class T> class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "a task's result is a value");

public:
    using promise_type = detail::TaskPromise<T>;
    using ValueType = T; // the result; void for none

    // An empty task: counts as completed successfully; awaiting an empty Task<T> with a result raises
    // std::logic_error.
    Task() noexcept = default;
    Task(Task&& other) noexcept : m_promise(std::exchange(other.m_promise, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            m_promise = std::exchange(other.m_promise, nullptr);
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // Detaches a running task (see the top of this file); frees a completed one.
    ~Task() { Release(); }

    // False for an empty task (default-constructed, moved from or forgotten).
    bool IsValid() const noexcept { return m_promise != nullptr; }
    // Pending until the task ends; an empty task is Succeeded.
    TaskStatus Status() const noexcept { return m_promise ? m_promise->Status() : TaskStatus::Succeeded; }
    // True once the task has ended in any way: succeeded, faulted or canceled.
    bool IsCompleted() const noexcept { return Status() != TaskStatus::Pending; }
    bool IsCompletedSuccessfully() const noexcept { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const noexcept { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const noexcept { return Status() == TaskStatus::Canceled; }

    // The exception the task ended with, or null; taking it counts as observing it.
    std::exception_ptr Exception() const noexcept {
        if (!m_promise || !m_promise->exception) return nullptr;
        m_promise->observed = true;
        return m_promise->exception;
    }
    // The result of a completed task (copied when it can be, else moved out), or its exception raised;
    // std::logic_error while it is still pending.
    T GetResult() { return detail::TakeResult(m_promise, true); }

    // Lets the task run on by itself; its unobserved fault goes to the unobserved-exception handler.
    void Forget() noexcept {
        if (auto* promise = std::exchange(m_promise, nullptr)) detail::ForgetHandle(*promise);
    }

    // Awaiting an lvalue copies the result when it can; awaiting an rvalue moves it.
    detail::TaskAwaiter<T> operator co_await() & noexcept { return {m_promise, true}; }
    detail::TaskAwaiter<T> operator co_await() && noexcept { return {m_promise, false}; }

private:
    friend struct detail::TaskPromise<T>;
    friend struct detail::TaskAccess;
    explicit Task(detail::TaskPromise<T>* promise) noexcept : m_promise(promise) {}
    void Release() noexcept {
        if (auto* promise = std::exchange(m_promise, nullptr)) detail::ReleaseHandle(*promise);
    }

    detail::TaskPromise<T>* m_promise = nullptr;
};

namespace detail {

template <class T> Task<T> TaskPromise<T>::get_return_object() noexcept {
    this->self = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return Task<T>(this);
}

struct TaskAccess {
    template <class T> static TaskPromise<T>* Promise(const Task<T>& task) noexcept { return task.m_promise; }
};

} // namespace detail

// A task that has completed with `value`.
template <class T> Task<T> FromResult(T value) { co_return std::move(value); }

// Awaits the task and reports its cancellation as true instead of raising it; other exceptions pass on.
inline Task<bool> SuppressCancellationThrow(Task<> task) {
    try {
        co_await std::move(task);
    } catch (const OperationCanceledException&) {
        co_return true;
    }
    co_return false;
}

// As above, with the task's result (a default value when canceled).
template <class T>
requires std::is_default_constructible_v<T> Task<std::pair<bool, T>> SuppressCancellationThrow(Task<T> task) {
    try {
        T result = co_await std::move(task);
        co_return std::pair<bool, T>(false, std::move(result));
    } catch (const OperationCanceledException&) {
    }
    co_return std::pair<bool, T>(true, T{});
}

} // namespace tasks
