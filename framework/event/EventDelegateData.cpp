#include "framework/event/EventDelegateData.h"

#include <algorithm>

#include "framework/event/RuntimeId.h"
#include "framework/log/Log.h"

namespace VovavAzurav {

namespace {
bool RemoveFirst(std::vector<EventHandler>& list, const EventHandler& handler) {
    auto it = std::find(list.begin(), list.end(), handler);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
} // namespace

std::ptrdiff_t EventDelegateData::EffectiveCount(const EventHandler& handler) const {
    // Pending additions apply before pending removals, and a removal is queued only for a handler
    // that is there to remove, so this is exactly what the list will hold.
    return std::count(_listExist.begin(), _listExist.end(), handler) +
           std::count(_addList.begin(), _addList.end(), handler) -
           std::count(_deleteList.begin(), _deleteList.end(), handler);
}

bool EventDelegateData::AddHandler(const EventHandler& handler) {
    if (EffectiveCount(handler) > 0) {
        Log::Fatal("Repeated Add Handler");
        return false;
    }
    if (IsExecute()) {
        _addList.push_back(handler);
        _dirty = true;
    } else {
        _listExist.push_back(handler);
    }
    return true;
}

bool EventDelegateData::RmvHandler(const EventHandler& handler, bool mustExist) {
    if (IsExecute()) {
        // Queuing the removal of a handler that will not be there would later swallow a re-add.
        if (EffectiveCount(handler) <= 0) return false;
        _deleteList.push_back(handler);
        _dirty = true;
        return true;
    }
    if (RemoveFirst(_listExist, handler)) return true;
    if (mustExist) Log::Fatal("Delete handle failed, not exist, EventId: {0}", RuntimeId::ToString(_eventType));
    return false;
}

void EventDelegateData::CheckModify() {
    if (!_dirty) return;
    _dirty = false;
    for (auto& handler : _addList)
        _listExist.push_back(std::move(handler));
    _addList.clear();
    for (const auto& handler : _deleteList)
        RemoveFirst(_listExist, handler);
    _deleteList.clear();
}

} // namespace VovavAzurav
