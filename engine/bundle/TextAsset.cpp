/*
 * Registers the text asset type with Object as its base.
 */
#include "engine/bundle/TextAsset.h"

namespace engine {
ENGINE_REGISTER_TYPE(engine::TextAsset, "engine.TextAsset", engine::Object)
} // namespace engine
