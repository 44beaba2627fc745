#pragma once
// The engine's garbage collection. C++ frees an object when its owner lets it go, so there is no heap to
// trace; what a collection does here is free what owners let go of but the engine still keeps: the assets
// that bundles unloaded with Unload(false) left detached (AssetBundle::UnloadDetachedAssets). Then it raises
// `collecting` so that caches can drop what they keep for reuse. Every run is counted. Main thread only.

#include "engine/core/Event.h"

namespace engine {

class GC {
public:
    // One full collection, now.
    static void Collect();
    // Collections since the process started.
    static int CollectionCount();
    // Raised by every Collect after the detached assets are freed.
    static Event<>& collecting();
};

} // namespace engine
