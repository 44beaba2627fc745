#pragma once
// Multicast callback list. A handler removed during an invoke is not called
// afterwards; one added during an invoke waits for the next invoke.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventHandle = uint64_t; // 0 is never a valid handle

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // Copies carry no handlers: a cloned component starts without listeners.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    EventHandle Add(Handler handler) {
        const EventHandle handle = ++m_lastHandle;
        m_entries.push_back(Entry{handle, std::make_shared<Handler>(std::move(handler))});
        return handle;
    }

    // Removes the handler; false when the handle is unknown or already removed.
    bool Remove(EventHandle handle) {
        for (auto& e : m_entries) {
            if (e.handle == handle) {
                e.handle = 0;
                m_dirty = true;
                if (m_invokeDepth == 0) Compact();
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : m_entries)
            e.handle = 0;
        m_dirty = true;
        if (m_invokeDepth == 0) Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (const auto& e : m_entries)
            n += e.handle != 0 ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    // Calls every handler in the order added. An exception from a handler propagates
    // to the caller after the list is left consistent.
    void Invoke(Args... args) {
        const size_t count = m_entries.size();
        ++m_invokeDepth;
        struct Guard {
            Event* self;
            ~Guard() {
                if (--self->m_invokeDepth == 0 && self->m_dirty) self->Compact();
            }
        } guard{this};
        for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
            if (m_entries[i].handle == 0) continue;
            // Hold a reference: the handler may add to the list (moving the storage) or remove itself.
            std::shared_ptr<Handler> handler = m_entries[i].handler;
            (*handler)(args...);
        }
    }

    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventHandle handle;
        std::shared_ptr<Handler> handler; // shared so an invoke needs no copy of the callable

    };

    void Compact() {
        std::erase_if(m_entries, [](const Entry& e) { return e.handle == 0; });
        m_dirty = false;
    }

    std::vector<Entry> m_entries;
    EventHandle m_lastHandle = 0;
    int m_invokeDepth = 0;
    bool m_dirty = false;
};

} // namespace engine
