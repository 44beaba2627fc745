#pragma once
// The profiler's switches and the process's memory figures, and the runtime memory size of each engine
// object. Memory figures are measured from this process when asked (the C heap's statistics and the
// resident set from /proc/self/status) unless a test set fixed ones. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class Object;
class Type;

struct ProfilerFacts {
    bool supported = false; // the engine has no sampling profiler
    bool enabled = false;
    bool enableBinaryLog = false;
    std::string logFile; // the binary log's file while enableBinaryLog
    bool enableAllocationCallstacks = false;
    int areaCount = 0;
    int64_t maxUsedMemory = 0; // bytes the profiler may use; 0 when it has no limit
};

// Bytes. The system's own code and the engine share one native heap (there is no garbage-collected heap
// of their own), so the "managed" figures are that heap's in-use and reserved bytes too.
struct MemoryFigures {
    int64_t managedUsedSize = 0;                  // heap bytes in use
    int64_t managedHeapSize = 0;                  // heap bytes reserved from the system
    int64_t usedHeapSize = 0;                     // resident bytes of the process
    int64_t totalAllocatedMemory = 0;             // heap bytes in use
    int64_t totalReservedMemory = 0;              // heap bytes reserved from the system
    int64_t totalUnusedReservedMemory = 0;        // reserved heap bytes not in use
    int64_t allocatedMemoryForGraphicsDriver = 0; // headless: 0
    int64_t tempAllocatorSize = 0;                // the engine has no frame allocator: 0
};

class Profiler {
public:
    static const ProfilerFacts& facts();
    static void SetFacts(ProfilerFacts value);

    // The set figures, else a measurement made now.
    static MemoryFigures memory();
    // Fixed figures for tests; none goes back to measuring.
    static void SetMemory(std::optional<MemoryFigures> value);
    static MemoryFigures MeasureMemory();

    // Estimated bytes that an object holds: its own record and name plus what its kind keeps (texture
    // pixels at 4 bytes each, audio samples at 4 bytes per channel, the bytes of a text asset). A provider
    // set for the object's type or its nearest base wins.
    static int64_t GetRuntimeMemorySizeLong(const Object& object);
    using SizeProvider = std::function<int64_t(const Object&)>;
    // Installs the size of objects of `type` and its subclasses; null removes it.
    static void SetRuntimeMemorySizeProvider(const Type& type, SizeProvider provider);

    // Facts, fixed figures and providers back to their defaults.
    static void Reset();
};

} // namespace engine
