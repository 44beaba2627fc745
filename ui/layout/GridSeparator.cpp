#include "ui/layout/GridSeparator.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"

ENGINE_REGISTER_TYPE(GridSeparator, "GridSeparator", engine::Behaviour)

void GridSeparator::OnEnable() {
    gameObject()->SetName(kName);
    // The grid above now lays this object out as a separator.
    engine::LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<engine::RectTransform*>(transform()));
}
