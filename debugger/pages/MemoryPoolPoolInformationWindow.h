#pragma once
// Debugger page "Profiler/Reference Pool": the reference pool's strict mode and the counters of every
// per-type pool, grouped by the code library that registered the record type, read afresh on every pass.

#include <string>
#include <utility>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"
#include "framework/memory/MemoryPool.h"

namespace VovavAzurav {

class MemoryPoolPoolInformationWindow : public ScrollableDebuggerWindowBase {
public:
    // The name of the system's own code library ("client").
    static std::string SystemLibraryName();
    // Group of a record type: the code library that registered it, else the system library's name.
    static std::string GetAssemblyName(const MemoryPoolInfo& memoryPoolInfo);
    // The record type's short name ("GameEventMgr" for "VovavAzurav.GameEventMgr").
    static std::string GetShortClassName(const MemoryPoolInfo& memoryPoolInfo);

    // Ascending by short class name, as people read it.
    struct NormalClassNameComparer {
        bool operator()(const MemoryPoolInfo& a, const MemoryPoolInfo& b) const;
    };
    // Ascending by full class name, as people read it.
    struct FullClassNameComparer {
        bool operator()(const MemoryPoolInfo& a, const MemoryPoolInfo& b) const;
    };

protected:
    void OnDrawScrollableWindow() override;

private:
    // One row: the class name, then the six counters.
    void DrawMemoryPoolInfo(const MemoryPoolInfo& memoryPoolInfo);

    // Groups in order of first appearance, rebuilt on every pass.
    std::vector<std::pair<std::string, std::vector<MemoryPoolInfo>>> m_MemoryPoolInfos;
    NormalClassNameComparer m_NormalClassNameComparer;
    FullClassNameComparer m_FullClassNameComparer;
    bool m_ShowFullClassName = false;
};

} // namespace VovavAzurav
