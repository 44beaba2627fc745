/*
 * Shows the strict check setting and a table of memory pool counters for each code library. Every
 * pass fetches all pool infos, sorts them into groups by library, then orders each group by the
 * name form the toggle selects and draws it. The grouping and the short names both depend on
 * looking the record type up by name in the engine's type registry, with fallbacks for types not
 * found there.
 */
#include "debugger/pages/MemoryPoolPoolInformationWindow.h"

#include <algorithm>

#include "debugger/pages/detail/PageText.h"
#include "engine/core/Type.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {

constexpr float kCounterWidth = 60;                            // GUI units
constexpr const char* kSystemLibraryName = ENGINE_MODULE_NAME; // the library this page is built into

} // namespace

std::string MemoryPoolPoolInformationWindow::SystemLibraryName() { return kSystemLibraryName; }

// An unregistered type and a registered one with an empty module name both fall into the system
// library's group.
std::string MemoryPoolPoolInformationWindow::GetAssemblyName(const MemoryPoolInfo& memoryPoolInfo) {
    const engine::Type* type = engine::Type::Find(memoryPoolInfo.Type());
    return type != nullptr && !type->Module().empty() ? type->Module() : kSystemLibraryName;
}

std::string MemoryPoolPoolInformationWindow::GetShortClassName(const MemoryPoolInfo& memoryPoolInfo) {
    if (const engine::Type* type = engine::Type::Find(memoryPoolInfo.Type())) return type->Name();
    // Not registered: the C++ name ("ns::Record").
    const std::string& full = memoryPoolInfo.Type();
    // Searches from the end so nested namespaces are dropped too: in "a::b::C" the last "::" is at
    // 4, and the text from 6 on is "C". A name without "::" is returned whole.
    const size_t colons = full.rfind("::");
    return colons == std::string::npos ? full : full.substr(colons + 2);
}

// Must be strict: equal names give false both ways, as the sort requires. Each comparison looks up
// both types again.
bool MemoryPoolPoolInformationWindow::NormalClassNameComparer::operator()(const MemoryPoolInfo& a,
                                                                          const MemoryPoolInfo& b) const {
    return CompareText(GetShortClassName(a), GetShortClassName(b)) < 0;
}

bool MemoryPoolPoolInformationWindow::FullClassNameComparer::operator()(const MemoryPoolInfo& a,
                                                                        const MemoryPoolInfo& b) const {
    return CompareText(a.Type(), b.Type()) < 0;
}

void MemoryPoolPoolInformationWindow::OnDrawScrollableWindow() {
    {
        TitledBox box("<b>Memory Pool Information</b>");
        DrawItem("Enable Strict Check", YesNo(MemoryPool::EnableStrictCheck()));
        DrawItem("Memory Pool Count", Text(MemoryPool::Count()));
    }
    // Read before the headers and the sort, so a click changes titles, order and names together in
    // this pass.
    m_ShowFullClassName = engine::GUILayout::Toggle(m_ShowFullClassName, "Show Full Class Name");

    m_MemoryPoolInfos.clear();
    for (MemoryPoolInfo& info : MemoryPool::GetAllMemoryPoolInfos()) {
        // Has to come before the move below, which may leave the info without its type name.
        const std::string group = GetAssemblyName(info);
        // A linear search over a vector, not a map, keeps the groups in order of first appearance.
        auto it = std::find_if(m_MemoryPoolInfos.begin(), m_MemoryPoolInfos.end(),
                               [&](const auto& entry) { return entry.first == group; });
        // The iterator is taken from insert because growing the vector may invalidate older ones.
        if (it == m_MemoryPoolInfos.end()) it = m_MemoryPoolInfos.insert(m_MemoryPoolInfos.end(), {group, {}});
        it->second.push_back(std::move(info));
    }

    for (auto& [group, infos] : m_MemoryPoolInfos) {
        TitledBox box(Utility::Text::Format("<b>Assembly: {0}</b>", group));
        {
            // The inner braces end the header row before the data rows begin.
            Row header;
            engine::GUILayout::Label(m_ShowFullClassName ? "<b>Full Class Name</b>" : "<b>Class Name</b>");
            for (const char* title :
                 {"<b>Unused</b>", "<b>Using</b>", "<b>Acquire</b>", "<b>Release</b>", "<b>Add</b>", "<b>Remove</b>"}) {
                engine::GUILayout::Label(title, {engine::GUILayout::Width(kCounterWidth)});
            }
        }
        if (m_ShowFullClassName) {
            // A stable sort leaves pools with equal names in the order they were fetched.
            std::stable_sort(infos.begin(), infos.end(), m_FullClassNameComparer);
        } else {
            std::stable_sort(infos.begin(), infos.end(), m_NormalClassNameComparer);
        }
        for (const MemoryPoolInfo& info : infos)
            DrawMemoryPoolInfo(info);
    }
}

void MemoryPoolPoolInformationWindow::DrawMemoryPoolInfo(const MemoryPoolInfo& memoryPoolInfo) {
    Row row;
    engine::GUILayout::Label(m_ShowFullClassName ? memoryPoolInfo.Type() : GetShortClassName(memoryPoolInfo));
    // The order must match the column titles in OnDrawScrollableWindow; nothing else ties a number
    // to its heading.
    for (int counter :
         {memoryPoolInfo.UnusedMemoryCount(), memoryPoolInfo.UsingMemoryCount(), memoryPoolInfo.AcquireMemoryCount(),
          memoryPoolInfo.ReleaseMemoryCount(), memoryPoolInfo.AddMemoryCount(), memoryPoolInfo.RemoveMemoryCount()}) {
        engine::GUILayout::Label(Text(counter), {engine::GUILayout::Width(kCounterWidth)});
    }
}

} // namespace VovavAzurav
