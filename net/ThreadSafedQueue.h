#pragma once
// A queue and a stack that lock their container on every change. Count and
// TryPeek read without the lock (a snapshot for statistics only).

#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Net {

template <class T>
class ThreadSafedQueue {
public:
    // T must be nullable-testable (a pointer or a class with an explicit bool); a null item is refused.
    void Enqueue(T item) {
        if (!item) throw std::invalid_argument("Items added to a ThreadSafedQueue cannot be null.");
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(item));
    }
    bool TryDequeue(T& item) {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) return false;
        item = std::move(m_queue.front());
        m_queue.pop_front();
        return true;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }
    std::mutex& SyncRoot() { return m_mutex; }

private:
    mutable std::mutex m_mutex;
    std::deque<T> m_queue;
};

template <class T>
class ThreadSafedStack {
public:
    void Push(T item) {
        if (!item) throw std::invalid_argument("Items added to a ThreadSafedStack cannot be null.");
        std::lock_guard lock(m_mutex);
        m_stack.push_back(std::move(item));
    }
    bool TryPop(T& item) {
        std::lock_guard lock(m_mutex);
        if (m_stack.empty()) return false;
        item = std::move(m_stack.back());
        m_stack.pop_back();
        return true;
    }
    bool TryPeek(T& item) const {
        std::lock_guard lock(m_mutex);
        if (m_stack.empty()) return false;
        item = m_stack.back();
        return true;
    }
    bool Contains(const T& item) const {
        std::lock_guard lock(m_mutex);
        for (const auto& e : m_stack) {
            if (e == item) return true;
        }
        return false;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_stack.clear();
    }
    size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_stack.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<T> m_stack;
};

} // namespace Net
