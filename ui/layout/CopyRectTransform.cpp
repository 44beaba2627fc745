/*
 * Works in two passes: Collect walks the whole canvas tree and only fills AllRect, then Start
 * writes the layouts group by group. Because nothing is moved during the walk, the first member of
 * each group still has its own layout when it is read as the model.
 */
#include "ui/layout/CopyRectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/layout/CopyRectTransformItem.h"

ENGINE_REGISTER_TYPE(CopyRectTransform, "CopyRectTransform", engine::Behaviour)

void CopyRectTransform::Collect(engine::GameObject* go) {
    for (const auto& child : go->transform()->Children()) {
        engine::GameObject* descendant = child.get();
        // Skips the whole subtree, since the recursion below is not reached either.
        if (!descendant->activeInHierarchy()) continue;
        auto* rect = dynamic_cast<engine::RectTransform*>(descendant->transform());
        const auto* image = descendant->GetComponent<engine::Image>();
        // An object failing one of these tests is only left out itself; its children are still
        // visited. Filing it before the recursion puts a parent ahead of its descendants in the
        // group.
        if (rect != nullptr && image != nullptr && !image->sprite().empty() &&
            descendant->GetComponent<CopyRectTransformItem>() != nullptr)
            AllRect[image->sprite()].emplace_back(rect);
        Collect(descendant);
    }
}

void CopyRectTransform::Start() {
    AllRect.clear();
    engine::GameObject* canvas = engine::GameObject::Find(kCanvasName);
    if (canvas == nullptr) return;
    Collect(canvas);
    for (auto& [sprite, members] : AllRect) {
        engine::RectTransform* model = members.empty() ? nullptr : members.front().Get();
        if (model == nullptr) continue;
        // The model's values are read once: it copies itself too, which changes nothing.
        const engine::Vector2 pivot = model->pivot();
        const engine::Vector2 anchorMin = model->anchorMin();
        const engine::Vector2 anchorMax = model->anchorMax();
        const engine::Vector2 offsetMin = model->offsetMin();
        const engine::Vector2 offsetMax = model->offsetMax();
        const engine::Vector2 anchoredPosition = model->anchoredPosition();
        const float width = model->sizeDelta().x;
        for (auto& member : members) {
            engine::RectTransform* rect = member.Get();
            if (rect == nullptr) continue;
            // Pivot and anchors go first because the offsets, anchored position and size delta are
            // measured against them.
            rect->SetPivot(pivot);
            rect->SetAnchorMin(anchorMin);
            rect->SetAnchorMax(anchorMax);
            rect->SetOffsetMin(offsetMin);
            rect->SetOffsetMax(offsetMax);
            rect->SetAnchoredPosition(anchoredPosition);
            // Only the width is forced to the model's; the height is read back after the setters
            // above have run.
            rect->SetSizeDelta({width, rect->sizeDelta().y});
        }
    }
}
