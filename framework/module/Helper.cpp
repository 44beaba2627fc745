/*
 * Tells CreateHelper whether a custom helper sits in a scene; a null object, no scene or an
 * unnamed scene gives false.
 */
#include "framework/module/Helper.h"

#include "engine/scene/Scene.h"

namespace VovavAzurav {

bool Helper::InLoadedScene(const engine::GameObject* go) {
    return go != nullptr && go->scene() != nullptr && !go->scene()->Name().empty();
}

} // namespace VovavAzurav
