/*
 * Draws one box that mixes three sources: the profiler's switches and limits, a set of memory
 * figures taken at the start of the pass, and a size kept by the framework's own Marshal utility.
 * The page keeps no state, so each pass shows newly fetched values.
 */
#include "debugger/pages/ProfilerInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/Profiler.h"
#include "framework/utility/UtilityMarshal.h"

namespace VovavAzurav {

using namespace pages_detail;

void ProfilerInformationWindow::OnDrawScrollableWindow() {
    const engine::ProfilerFacts& profiler = engine::Profiler::facts();
    // Held by value and fetched once, so the memory rows below come from the same reading and can
    // be compared with each other.
    const engine::MemoryFigures memory = engine::Profiler::memory();
    TitledBox box("<b>Profiler Information</b>");
    DrawItem("Supported", YesNo(profiler.supported));
    DrawItem("Enabled", YesNo(profiler.enabled));
    // The log file is named only while the binary log is on; otherwise the row is a plain "False".
    DrawItem("Enable Binary Log",
             profiler.enableBinaryLog ? Utility::Text::Format("True, {0}", profiler.logFile) : std::string("False"));
    DrawItem("Enable Allocation Callstacks", YesNo(profiler.enableAllocationCallstacks));
    DrawItem("Area Count", Text(profiler.areaCount));
    DrawItem("Max Used Memory", GetByteLengthString(profiler.maxUsedMemory));
    DrawItem("Managed Used Size", GetByteLengthString(memory.managedUsedSize));
    DrawItem("Managed Heap Size", GetByteLengthString(memory.managedHeapSize));
    DrawItem("Used Heap Size", GetByteLengthString(memory.usedHeapSize));
    DrawItem("Total Allocated Memory", GetByteLengthString(memory.totalAllocatedMemory));
    DrawItem("Total Reserved Memory", GetByteLengthString(memory.totalReservedMemory));
    DrawItem("Total Unused Reserved Memory", GetByteLengthString(memory.totalUnusedReservedMemory));
    DrawItem("Allocated Memory For Graphics Driver", GetByteLengthString(memory.allocatedMemoryForGraphicsDriver));
    DrawItem("Temp Allocator Size", GetByteLengthString(memory.tempAllocatorSize));
    // Asked of Utility::Marshal directly, as it is not one of the figures in the memory reading
    // above.
    DrawItem("Marshal Cached HGlobal Size", GetByteLengthString(Utility::Marshal::CachedHGlobalSize()));
}

} // namespace VovavAzurav
