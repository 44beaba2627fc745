#pragma once
// Steps of the framework's teardown and low-memory handling that belong to
// services built on top of the module system. Each service installs its step
// here when it starts; a step nobody installed does nothing.

#include <functional>

namespace VovavAzurav {

struct FrameworkSeams {
    static inline std::function<void()> releaseUnusedObjectPools; // release what no pool uses (low memory)
    static inline std::function<void()> requestResourceUnload;   // set the resource module's unload flags (low memory)

    static void Run(const std::function<void()>& step) {
        if (step) step();
    }
};

} // namespace VovavAzurav
