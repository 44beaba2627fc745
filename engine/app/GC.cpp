/*
 * Counts the run first, then frees detached assets, then notifies, so a `collecting` listener
 * already sees the new count.
 */
#include "engine/app/GC.h"

#include "engine/bundle/AssetBundle.h"

namespace engine {

namespace {
int s_collections = 0;
}

void GC::Collect() {
    ++s_collections;
    AssetBundle::UnloadDetachedAssets();
    collecting().Invoke();
}

int GC::CollectionCount() { return s_collections; }

Event<>& GC::collecting() {
    static Event<> event;
    return event;
}

} // namespace engine
