#pragma once
// Keeps the components bound in a template, by index. Filled by the template data.

#include <string>
#include <vector>

#include "engine/console/Debug.h"
#include "engine/core/Behaviour.h"

class ComponentAutoBindTool : public engine::Behaviour {
    ENGINE_TYPE(ComponentAutoBindTool)
public:
    static constexpr const char* kInvalidIndex = "索引无效"; // logged for an index outside the list
    static constexpr const char* kInvalidType = "类型无效";  // logged for a missing or mistyped component

    std::vector<engine::Ref<engine::Component>> bindComponents;

    // The component at `index` when it is a T; null otherwise, with kInvalidIndex or kInvalidType on the
    // error channel.
    template <class T> T* GetBindComponent(int index) const {
        if (index < 0 || index >= static_cast<int>(bindComponents.size())) {
            engine::Debug::LogError(kInvalidIndex);
            return nullptr;
        }
        T* typed = dynamic_cast<T*>(bindComponents[static_cast<size_t>(index)].Get());
        if (typed == nullptr) engine::Debug::LogError(kInvalidType);
        return typed;
    }

    // Resolves the entries.
    void Awake() override;
    // "bindComponents": an array of { "path": object path below this object ("." for itself), "type":
    // registered component type name }. An entry that resolves to nothing is kept as a missing component so
    // the indices stay those of the template.
    void LoadSettings(const engine::Settings& settings) override;

private:
    struct Entry {
        std::string path, type;
    };
    std::vector<Entry> m_entries;
};
