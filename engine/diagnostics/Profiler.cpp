/*
 * Answers memory questions from one shared state: fixed figures win over a fresh measurement, and
 * a provider installed for an object's type wins over the built-in estimate. That estimate adds
 * the object's own record to the payload of the asset kinds known here.
 */
#include "engine/diagnostics/Profiler.h"

#include <malloc.h>

#include <map>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/Object.h"
#include "engine/diagnostics/detail/ProcFiles.h"

namespace engine {

namespace {

constexpr int64_t kBytesPerPixel = 4;  // RGBA32
constexpr int64_t kBytesPerSample = 4; // one float per channel
constexpr int64_t kBytesPerKilobyte = 1024;

struct State {
    ProfilerFacts facts;
    std::optional<MemoryFigures> memory;
    std::map<const Type*, Profiler::SizeProvider> providers;
};

State& S() {
    static State state;
    return state;
}

// Counts sizeof(Object), not the derived class's own fields, and the name's capacity rather than
// its length, since the capacity is what the string has reserved.
int64_t OwnSize(const Object& object) {
    return static_cast<int64_t>(sizeof(Object)) + static_cast<int64_t>(object.Name().capacity());
}

// What the engine's own asset kinds hold beyond the object record.
int64_t PayloadSize(const Object& object) {
    // Widening the first factor makes the whole product 64-bit: a 32768 x 32768 texture gives
    // 4294967296 bytes, more than an int holds.
    if (const auto* texture = dynamic_cast<const Texture*>(&object)) {
        return static_cast<int64_t>(texture->width()) * texture->height() * kBytesPerPixel;
    }
    if (const auto* clip = dynamic_cast<const AudioClip*>(&object)) {
        return static_cast<int64_t>(clip->samples()) * clip->channels() * kBytesPerSample;
    }
    if (const auto* text = dynamic_cast<const TextAsset*>(&object)) {
        return static_cast<int64_t>(text->text().size());
    }
    return 0;
}

} // namespace

const ProfilerFacts& Profiler::facts() { return S().facts; }
void Profiler::SetFacts(ProfilerFacts value) { S().facts = std::move(value); }

// Fixed figures are returned whole; a zero among them is not filled in by measuring.
MemoryFigures Profiler::memory() { return S().memory ? *S().memory : MeasureMemory(); }
void Profiler::SetMemory(std::optional<MemoryFigures> value) { S().memory = value; }

MemoryFigures Profiler::MeasureMemory() {
    MemoryFigures figures;
    const struct mallinfo2 heap = mallinfo2();
    // Blocks mapped on their own (hblkhd) lie outside the arena, so both sums add them. With arena
    // 10, uordblks 6, fordblks 4 and hblkhd 3, in use is 9, reserved 13 and unused 4.
    const int64_t inUse = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
    const int64_t reserved = static_cast<int64_t>(heap.arena + heap.hblkhd);
    figures.managedUsedSize = inUse;
    figures.managedHeapSize = reserved;
    figures.totalAllocatedMemory = inUse;
    figures.totalReservedMemory = reserved;
    figures.totalUnusedReservedMemory = static_cast<int64_t>(heap.fordblks);
    // The kernel gives VmRSS in kilobytes, so 2048 becomes 2097152. If the line can't be read or
    // parsed, usedHeapSize stays 0.
    if (auto rss = diagnostics_detail::ReadKeyValue("/proc/self/status", "VmRSS")) {
        if (auto kb = diagnostics_detail::ParseLong(*rss)) figures.usedHeapSize = *kb * kBytesPerKilobyte;
    }
    return figures;
}

int64_t Profiler::GetRuntimeMemorySizeLong(const Object& object) {
    const auto& providers = S().providers;
    if (!providers.empty()) {
        // Walks from the object's exact type towards its bases, so the nearest provider is found
        // first. Its result replaces the whole estimate, record and name included.
        for (const Type* type = &object.GetType(); type != nullptr; type = type->BaseType()) {
            if (auto it = providers.find(type); it != providers.end()) return it->second(object);
        }
    }
    return OwnSize(object) + PayloadSize(object);
}

void Profiler::SetRuntimeMemorySizeProvider(const Type& type, SizeProvider provider) {
    // An empty function is erased rather than stored, because the lookup calls whatever it finds
    // and calling an empty std::function throws.
    if (provider) {
        S().providers[&type] = std::move(provider);
    } else {
        S().providers.erase(&type);
    }
}

void Profiler::Reset() { S() = State(); }

} // namespace engine
