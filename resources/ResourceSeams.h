#pragma once
// Steps of the resource system that belong to pieces built later. A step nobody installed falls back to
// the plain behaviour named beside it.

#include <functional>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace VovavAzurav {

class IResourceManager;

struct ResourceSeams {
    // Clones a pooled template under `parent` and binds the clone so that destroying it gives one spawn of
    // the template back to the Asset Pool (AssetsReference::Instantiate). Not installed: a plain copy, whose
    // spawn is never given back. Returns the clone.
    static inline std::function<engine::GameObject*(engine::GameObject& source, engine::Transform* parent,
                                                    IResourceManager& resourceManager)>
        instantiateTemplate;
};

} // namespace VovavAzurav
