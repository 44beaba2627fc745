#pragma once
// A component whose cancellation token fires when its object is destroyed: loads started for a UI element
// stop when the element's object goes.

#include "engine/core/Component.h"
#include "packages/tasks/CancellationToken.h"
#include "packages/tasks/CancellationTokenSource.h"

namespace engine {
class GameObject;
}

namespace VovavAzurav {

class DestroyCancellation : public engine::Component {
    ENGINE_TYPE(DestroyCancellation)
public:
    DestroyCancellation() = default;
    // A copy (its object was cloned) has a source of its own.
    DestroyCancellation(const DestroyCancellation& other) : engine::Component(other) {}
    // Cancels the token.
    ~DestroyCancellation() override;

    // Cancelled when the object is destroyed.
    tasks::CancellationToken Token() const { return m_source.Token(); }
    // The token of the object (the component is added on first use); a token that never fires for null.
    static tasks::CancellationToken TokenFor(engine::GameObject* go);

private:
    tasks::CancellationTokenSource m_source;
};

} // namespace VovavAzurav
