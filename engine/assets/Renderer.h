#pragma once
// Base of the components that draw an object with a material (sprite and mesh renderers). Headless:
// they hold what they would draw.
//
// Materials: the shared material is an asset that many renderers may show (borrowed; kept by Ref). A
// renderer may own an instance of its own, a copy that only it shows; material() answers that instance
// when there is one, else the shared material.

#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/Component.h"

namespace engine {

class Renderer : public Component {
    ENGINE_TYPE(Renderer)
public:
    Renderer() = default;
    // A copy shares the shared material and owns a copy of the own instance.
    Renderer(const Renderer& other);
    ~Renderer() override;

    // The shared material; null when none is set or it was destroyed.
    Material* sharedMaterial() const { return m_SharedMaterial.Get(); }
    // Shows `value` (borrowed); drops the own instance.
    void SetSharedMaterial(Material* value);
    // The own instance when there is one, else the shared material; null for none.
    Material* material() const;
    // As SetSharedMaterial: the renderer shows `value`.
    void SetMaterial(Material* value) { SetSharedMaterial(value); }
    // Makes a copy of `source` that this renderer owns and shows; returns it (destroyed with the renderer or
    // with the next material set).
    Material* InstantiateMaterial(const Material& source);
    // True while the renderer shows an instance of its own.
    bool HasMaterialInstance() const { return m_MaterialInstance != nullptr; }
    // Drawing order within the renderer's sorting layer: higher draws later (on top).
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int value) { m_SortingOrder = value; }

private:
    int m_SortingOrder = 0;
    Ref<Material> m_SharedMaterial;
    std::unique_ptr<Material> m_MaterialInstance;
};

} // namespace engine
