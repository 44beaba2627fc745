#pragma once
// Names a node of the scripts' notification tree: its root, its own name, its parent, whether it is a leaf
// and the ids that trigger it. Data only; the scripts read it.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class RedDot : public engine::Behaviour {
    ENGINE_TYPE(RedDot)
public:
    std::string rootName;
    std::string dotName;
    std::string parentName;
    bool isLeaf = false;
    std::vector<int> triggerIds;

    const std::string& GetRootName() const { return rootName; }
    const std::string& GetName() const { return dotName; }
    const std::string& GetParentName() const { return parentName; }
    const std::vector<int>& GetTriggerIds() const { return triggerIds; }

    // "rootName", "dotName", "parentName", "isLeaf", "triggerIds" (array of integers).
    void LoadSettings(const engine::Settings& settings) override;
};
