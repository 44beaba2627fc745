#pragma once
// Marks a separator in the content of a GridLayoutGroupWithSeparator: when enabled it renames its object to
// kName, the name by which the grid and the recycling scroll views tell separators from cells.

#include "engine/core/Behaviour.h"

class GridSeparator : public engine::Behaviour {
    ENGINE_TYPE(GridSeparator)
public:
    static constexpr const char* kName = "@GridSeparator";

    void OnEnable() override;
};
