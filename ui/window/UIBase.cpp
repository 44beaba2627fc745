/*
 * Gives windows and widgets path lookups, pooled event registration and a per-frame update that
 * skips idle children. SetUpdateDirty and UpdateChildrenAndSelf work through m_updateListValid:
 * the first clears it up the parent chain, the second rebuilds its child list when it finds the
 * flag cleared.
 */
#include "ui/window/UIBase.h"

#include <algorithm>

#include "framework/event/GameEventMgr.h"
#include "framework/memory/MemoryPool.h"
#include "ui/widget/UIWidget.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::UIBase, "VovavAzurav.UIBase", engine::Reflected)

UIBase::~UIBase() {
    if (_eventMgr != nullptr) MemoryPool::Release(std::exchange(_eventMgr, nullptr));
}

engine::Transform* UIBase::FindChild(std::string_view path) const {
    return EngineExtension::FindChild(rectTransform(), path);
}

engine::Transform* UIBase::FindChild(const engine::Transform* trans, std::string_view path) const {
    return EngineExtension::FindChild(trans, path);
}

GameEventMgr* UIBase::EventMgr() {
    if (_eventMgr == nullptr) _eventMgr = MemoryPool::Acquire<GameEventMgr>();
    return _eventMgr;
}

void UIBase::AddUIEvent(int eventType, const EventHandler& handler) { EventMgr()->AddEvent(eventType, handler); }

void UIBase::RemoveAllUIEvent() {
    // The member is nulled before the release runs, so neither a second call nor the destructor
    // can give the same record back twice.
    if (_eventMgr != nullptr) MemoryPool::Release(std::exchange(_eventMgr, nullptr));
}

void UIBase::SetUpdateDirty() {
    for (UIBase* element = this; element != nullptr; element = element->Parent())
        element->m_updateListValid = false;
}

bool UIBase::UpdateChildrenAndSelf() {
    if (!m_updateListValid) {
        // Marked valid before the walk: a child that creates or destroys widgets while it updates marks the
        // chain again, and the list is rebuilt on the next frame instead of missing that change.
        m_updateListValid = true;
        m_listUpdateChild.clear();
        // Indexed walks with a held reference: a child's update may create or destroy widgets.
        for (size_t i = 0; i < m_listChild.size(); ++i) {
            std::shared_ptr<UIWidget> child = m_listChild[i];
            if (child != nullptr && child->InternalUpdate()) m_listUpdateChild.push_back(std::move(child));
        }
    } else {
        // Results are ignored on this path: a child that no longer needs updates stays listed
        // until the next rebuild.
        for (size_t i = 0; i < m_listUpdateChild.size(); ++i) {
            std::shared_ptr<UIWidget> child = m_listUpdateChild[i];
            if (child != nullptr) child->InternalUpdate();
        }
    }
    if (!m_listUpdateChild.empty()) {
        OnUpdate();
        return true;
    }
    // OnUpdate answers through this flag: the base version clears it, while an override that skips
    // the base leaves it true. With updating children the answer is true either way, so the branch
    // above ignores the flag.
    HasOverrideUpdate = true;
    OnUpdate();
    return HasOverrideUpdate;
}

bool UIBase::RemoveChild(const UIWidget* child) {
    auto it = std::find_if(m_listChild.begin(), m_listChild.end(),
                           [child](const std::shared_ptr<UIWidget>& c) { return c.get() == child; });
    if (it == m_listChild.end()) return false;
    m_listChild.erase(it);
    return true;
}

void UIBase::ResetLocalPosition(engine::Transform* target) {
    if (target == nullptr) return;
    target->SetLocalPosition(engine::Vector3{});
    if (auto* rect = dynamic_cast<engine::RectTransform*>(target)) {
        const engine::Vector3 local = rect->LayoutLocalPosition();
        // Shifts the anchored position by the remaining local offset: anchored (3, 2) with local
        // (10, 5) becomes (-7, -3).
        rect->SetAnchoredPosition(rect->anchoredPosition() - engine::Vector2{local.x, local.y});
    }
}

} // namespace VovavAzurav
