#pragma once
// Waiting for several tasks at once. The combined task holds the given tasks; the ones still running
// when it completes are detached with it (see Task.h).

#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "packages/tasks/Task.h"

namespace tasks {
namespace detail {

// Waits in one frame for several tasks: for all of them (stopping at the first that fails) or for any.
template <class T> class MultiAwaiter final : public Completion {
public:
    enum class Mode { All, Any };

    // `decisive` receives the index of the task that ended the wait (the first to complete, or the first to
    // fail), or -1 when all succeeded.
    MultiAwaiter(std::vector<Task<T>>& tasks, Mode mode, long* decisive) noexcept
        : m_tasks(tasks), m_mode(mode), m_decisive(decisive) {
        *m_decisive = -1;
    }
    // Before it is awaited.
    MultiAwaiter(MultiAwaiter&& other) noexcept
        : m_tasks(other.m_tasks), m_mode(other.m_mode), m_decisive(other.m_decisive) {}
    MultiAwaiter(const MultiAwaiter&) = delete;
    MultiAwaiter& operator=(const MultiAwaiter&) = delete;
    ~MultiAwaiter() { DetachAll(); }

    bool await_ready() noexcept {
        size_t done = 0;
        for (size_t i = 0; i < m_tasks.size(); ++i) {
            const TaskStatus status = m_tasks[i].Status();
            if (status == TaskStatus::Pending) continue;
            ++done;
            if (m_mode == Mode::Any || status != TaskStatus::Succeeded) {
                *m_decisive = static_cast<long>(i);
                return true;
            }
        }
        return done == m_tasks.size();
    }
    template <TaskPromiseType P> void await_suspend(std::coroutine_handle<P> handle) {
        for (auto& task : m_tasks) {
            PromiseBase* promise = TaskAccess::Promise(task);
            if (promise != nullptr && promise->Status() == TaskStatus::Pending && promise->waiter != nullptr) {
                throw std::logic_error("A task can be awaited by one awaiter at a time.");
            }
        }
        m_awaiting = &handle.promise();
        for (auto& task : m_tasks) {
            PromiseBase* promise = TaskAccess::Promise(task);
            if (promise == nullptr || promise->Status() != TaskStatus::Pending) continue;
            promise->waiter = this;
            promise->parent = m_awaiting;
            ++m_pending;
        }
        m_awaiting->OnSuspend();
    }
    void await_resume() noexcept {
        if (m_awaiting != nullptr) m_awaiting->OnResume();
    }

    std::coroutine_handle<> OnTaskCompleted(PromiseBase& task) noexcept override {
        task.parent = nullptr;
        --m_pending;
        const bool decisive = m_mode == Mode::Any || task.status != TaskStatus::Succeeded;
        if (!decisive && m_pending > 0) return std::noop_coroutine();
        if (decisive) *m_decisive = IndexOf(task);
        DetachAll();
        return ContinueTransfer(*m_awaiting);
    }

private:
    long IndexOf(const PromiseBase& task) const noexcept {
        for (size_t i = 0; i < m_tasks.size(); ++i) {
            if (TaskAccess::Promise(m_tasks[i]) == &task) return static_cast<long>(i);
        }
        return -1;
    }
    void DetachAll() noexcept {
        for (auto& task : m_tasks) {
            PromiseBase* promise = TaskAccess::Promise(task);
            if (promise == nullptr || promise->waiter != this) continue;
            promise->waiter = nullptr;
            promise->parent = nullptr;
        }
    }

    std::vector<Task<T>>& m_tasks;
    Mode m_mode;
    PromiseBase* m_awaiting = nullptr;
    size_t m_pending = 0;
    long* m_decisive;
};

template <class... Tasks> std::vector<Task<>> CollectVoidTasks(Tasks&&... tasks) {
    std::vector<Task<>> all;
    all.reserve(sizeof...(Tasks));
    (all.push_back(std::move(tasks)), ...);
    return all;
}

} // namespace detail

// Completes when every task has succeeded, with their results in order; completes at once with the first
// task's exception (or cancellation) that ends one of them. An empty list completes at once.
template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    long failed = -1;
    co_await detail::MultiAwaiter<T>(tasks, detail::MultiAwaiter<T>::Mode::All, &failed);
    if (failed >= 0) tasks[static_cast<size_t>(failed)].GetResult(); // raises its exception
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& task : tasks)
        results.push_back(task.GetResult());
    co_return results;
}

inline Task<> WhenAll(std::vector<Task<>> tasks) {
    long failed = -1;
    co_await detail::MultiAwaiter<void>(tasks, detail::MultiAwaiter<void>::Mode::All, &failed);
    if (failed >= 0) tasks[static_cast<size_t>(failed)].GetResult(); // raises its exception
}

template <class... Tasks>
requires(sizeof...(Tasks) > 0 &&
         (std::is_same_v<std::remove_cvref_t<Tasks>, Task<>> && ...)) Task<> WhenAll(Tasks&&... tasks) {
    return WhenAll(detail::CollectVoidTasks(std::forward<Tasks>(tasks)...));
}

// Completes when the first task completes, with its index (and result); the first task's exception or
// cancellation is raised. An empty list fails the task with std::invalid_argument.
template <class T>
requires(!std::is_void_v<T>) Task<std::pair<size_t, T>> WhenAny(std::vector<Task<T>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    long first = -1;
    co_await detail::MultiAwaiter<T>(tasks, detail::MultiAwaiter<T>::Mode::Any, &first);
    const auto winner = static_cast<size_t>(first);
    co_return std::pair<size_t, T>(winner, tasks[winner].GetResult());
}

inline Task<size_t> WhenAny(std::vector<Task<>> tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    long first = -1;
    co_await detail::MultiAwaiter<void>(tasks, detail::MultiAwaiter<void>::Mode::Any, &first);
    const auto winner = static_cast<size_t>(first);
    tasks[winner].GetResult();
    co_return winner;
}

template <class... Tasks>
requires(sizeof...(Tasks) > 0 &&
         (std::is_same_v<std::remove_cvref_t<Tasks>, Task<>> && ...)) Task<size_t> WhenAny(Tasks&&... tasks) {
    return WhenAny(detail::CollectVoidTasks(std::forward<Tasks>(tasks)...));
}

} // namespace tasks
