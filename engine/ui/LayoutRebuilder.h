#pragma once
// Runs the layout of UI trees. A rebuild of a root rect walks its tree four times: the horizontal inputs of
// every layout element (children before parents), the horizontal layout of every controller (self
// controllers, then groups; parents before children), then the same two walks for the vertical axis. A
// subtree whose object has no enabled layout element (resp. controller) is not entered.
//
// Layout components mark their layout when something that changes it happens; the marked layouts are rebuilt
// once per frame, right after the late updates (the canvases have sized their roots by then), shallowest root
// first. Marks made while that pass runs (a size change answered by a new layout) are rebuilt in the same
// frame, for at most kMaxPassesPerFrame passes; what is still marked then waits for the next frame. Main
// thread only.

#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutRebuilder {
public:
    static constexpr int kMaxPassesPerFrame = 8; // bounds a layout that keeps marking itself

    // Marks the layout that `rect` belongs to: the outermost of the chain of enabled layout groups above it,
    // or `rect` itself when it has an enabled layout controller. Nothing for a null rect or a rect outside any
    // layout.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds the tree of `layoutRoot` now (all four walks), marked or not. Nothing for null.
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    // Rebuilds every marked layout now; the frame loop calls this after the late updates.
    static void RebuildMarkedLayouts();
    // True while a rebuild runs.
    static bool IsRebuildingLayout();
    // True when `rect` is marked as a layout root waiting for its rebuild.
    static bool IsMarked(const RectTransform* rect);
};

} // namespace engine
