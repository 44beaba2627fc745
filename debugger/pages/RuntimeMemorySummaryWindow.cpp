/*
 * Groups the live engine objects by type name and shows one row per group. TakeSample rebuilds the
 * records and the overall totals in a single walk, then sorts them; drawing only reads that stored
 * result, apart from starting a new sample when the button is pressed. The sort has to wait until
 * the walk is over, since counts and sizes change with each object.
 */
#include "debugger/pages/RuntimeMemorySummaryWindow.h"

#include <algorithm>

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/LiveObjects.h"
#include "engine/diagnostics/Profiler.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {
constexpr float kButtonHeight = 30; // GUI units
constexpr float kColumnWidth = 120; // GUI units: the count and size columns
} // namespace

// With equal sizes, the type with fewer and therefore larger objects comes first: 2 objects
// totalling 800 bytes precede 8 objects totalling 800.
bool RuntimeMemorySummaryWindow::RecordComparer::operator()(const Record& a, const Record& b) const {
    if (a.Size() != b.Size()) return a.Size() > b.Size();
    if (a.Count() != b.Count()) return a.Count() < b.Count();
    return CompareText(a.Name(), b.Name()) < 0;
}

void RuntimeMemorySummaryWindow::TakeSample() {
    m_Records.clear();
    m_SampleTime = std::chrono::system_clock::now();
    m_SampleCount = 0;
    m_SampleSize = 0;
    for (const engine::Object* object : engine::LiveObjects::FindObjectsOfType<engine::Object>()) {
        const int64_t size = engine::Profiler::GetRuntimeMemorySizeLong(*object);
        const std::string& name = object->GetType().Name();
        ++m_SampleCount;
        m_SampleSize += size;
        // One record per type, so the search stays short.
        auto record =
            std::find_if(m_Records.begin(), m_Records.end(), [&](const Record& r) { return r.Name() == name; });
        // The iterator returned by insert replaces the old one, which may be invalid once the
        // vector grows. The new record starts at zero and is then counted like an existing one:
        // objects A of 10 bytes, B of 5 and A of 20 end as A with 2 and 30, B with 1 and 5.
        if (record == m_Records.end()) record = m_Records.insert(m_Records.end(), Record(name));
        record->SetCount(record->Count() + 1);
        record->SetSize(record->Size() + size);
    }
    std::stable_sort(m_Records.begin(), m_Records.end(), m_RecordComparer);
}

void RuntimeMemorySummaryWindow::OnDrawScrollableWindow() {
    TitledBox box("<b>Runtime Memory Summary</b>");
    if (engine::GUILayout::Button("Take Sample", {engine::GUILayout::Height(kButtonHeight)})) TakeSample();
    // The minimum time marks that no sample exists yet, so the summary and table are left out.
    if (m_SampleTime <= DateTime::min()) {
        engine::GUILayout::Label("<b>Please take sample first.</b>");
        return;
    }
    engine::GUILayout::Label(Utility::Text::Format("<b>{0} Objects ({1}) obtained at {2:yyyy-MM-dd HH:mm:ss}.</b>",
                                                   m_SampleCount, GetByteLengthString(m_SampleSize), m_SampleTime));
    {
        Row header;
        engine::GUILayout::Label("<b>Type</b>");
        engine::GUILayout::Label("<b>Count</b>", {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label("<b>Size</b>", {engine::GUILayout::Width(kColumnWidth)});
    }
    // There is no cap on rows here, as the list grows with the number of type names and not with
    // the number of objects.
    for (const Record& record : m_Records) {
        Row row;
        engine::GUILayout::Label(record.Name());
        engine::GUILayout::Label(Text(record.Count()), {engine::GUILayout::Width(kColumnWidth)});
        engine::GUILayout::Label(GetByteLengthString(record.Size()), {engine::GUILayout::Width(kColumnWidth)});
    }
}

} // namespace VovavAzurav
