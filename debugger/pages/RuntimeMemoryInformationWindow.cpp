/*
 * Samples the live objects of one kind on request and draws the stored result on later passes.
 * TakeSample collects names, types, sizes and totals, sorts them, then marks repeats by comparing
 * neighbours, so the marking depends on the sort. Drawing handles the button first, then picks
 * between a prompt, a summary line alone, and a summary with a capped table.
 */
#include "debugger/pages/RuntimeMemoryInformationWindow.h"

#include <algorithm>

#include "debugger/pages/detail/PageText.h"
#include "engine/diagnostics/LiveObjects.h"
#include "engine/diagnostics/Profiler.h"

namespace VovavAzurav {

using namespace pages_detail;

namespace {

constexpr float kButtonHeight = 30; // GUI units
constexpr float kTypeWidth = 240;   // GUI units
constexpr float kSizeWidth = 80;    // GUI units

// Wraps the text in rich-text colour tags when asked; the row calls it for each of its three
// cells, so a possible duplicate is yellow all the way across.
std::string Flagged(const std::string& text, bool highlight) {
    return highlight ? Utility::Text::Format("<color=yellow>{0}</color>", text) : text;
}

} // namespace

// Each key is consulted only when the ones before it tie. Sizes 4096 and 1024 are settled at once,
// with 4096 first; two objects of 1024 bytes go on to type, then name. Full ties return false both
// ways, as a sort's ordering must.
bool RuntimeMemoryInformationWindow::SampleComparer::operator()(const Sample& a, const Sample& b) const {
    if (a.Size() != b.Size()) return a.Size() > b.Size();
    if (const int byType = CompareText(a.Type(), b.Type()); byType != 0) return byType < 0;
    return CompareText(a.Name(), b.Name()) < 0;
}

RuntimeMemoryInformationWindow::RuntimeMemoryInformationWindow(std::string kindName, std::string kindTypeName)
    : m_KindName(std::move(kindName)), m_KindTypeName(std::move(kindTypeName)) {}

void RuntimeMemoryInformationWindow::TakeSample() {
    // Set even if no object is found, which lets the page tell an empty sample from one never
    // taken.
    m_SampleTime = std::chrono::system_clock::now();
    // The totals are built up by addition below, so they must start from zero or a second sample
    // would add to the first.
    m_SampleSize = 0;
    m_DuplicateSampleSize = 0;
    m_DuplicateSimpleCount = 0;
    m_Samples.clear();
    for (const engine::Object* object : engine::LiveObjects::FindObjectsOfType(m_KindTypeName)) {
        // The size and names are stored as plain data; the object pointer is not kept beyond this
        // loop.
        const int64_t size = engine::Profiler::GetRuntimeMemorySizeLong(*object);
        m_SampleSize += size;
        m_Samples.emplace_back(object->Name(), object->GetType().Name(), size);
    }
    std::stable_sort(m_Samples.begin(), m_Samples.end(), m_SampleComparer);
    // Starts at 1 because each sample is compared with the one before it. The first of a run stays
    // unmarked: three identical objects of 100 bytes give a duplicate count of 2 and a duplicate
    // size of 200.
    for (size_t i = 1; i < m_Samples.size(); ++i) {
        const Sample& previous = m_Samples[i - 1];
        Sample& sample = m_Samples[i];
        if (sample.Name() == previous.Name() && sample.Type() == previous.Type() && sample.Size() == previous.Size()) {
            sample.SetHighlight(true);
            m_DuplicateSampleSize += sample.Size();
            ++m_DuplicateSimpleCount;
        }
    }
}

void RuntimeMemoryInformationWindow::OnDrawScrollableWindow() {
    TitledBox box(Utility::Text::Format("<b>{0} Runtime Memory Information</b>", m_KindName));
    if (engine::GUILayout::Button(Utility::Text::Format("Take Sample for {0}", m_KindName),
                                  {engine::GUILayout::Height(kButtonHeight)})) {
        // Sampling before the text below is drawn lets the new result appear in the same pass as
        // the press.
        TakeSample();
    }
    if (m_SampleTime <= DateTime::min()) {
        engine::GUILayout::Label(Utility::Text::Format("<b>Please take sample for {0} first.</b>", m_KindName));
        return;
    }
    const int count = static_cast<int>(m_Samples.size());
    if (m_DuplicateSimpleCount > 0) {
        engine::GUILayout::Label(Utility::Text::Format(
            "<b>{0} {1}s ({2}) obtained at {3:yyyy-MM-dd HH:mm:ss}, while {4} {1}s ({5}) might be duplicated.</b>",
            count, m_KindName, GetByteLengthString(m_SampleSize), m_SampleTime, m_DuplicateSimpleCount,
            GetByteLengthString(m_DuplicateSampleSize)));
    } else {
        engine::GUILayout::Label(Utility::Text::Format("<b>{0} {1}s ({2}) obtained at {3:yyyy-MM-dd HH:mm:ss}.</b>",
                                                       count, m_KindName, GetByteLengthString(m_SampleSize),
                                                       m_SampleTime));
    }
    // An empty sample ends with its summary line, without table headings.
    if (count == 0) return;
    {
        Row header;
        engine::GUILayout::Label(Utility::Text::Format("<b>{0} Name</b>", m_KindName));
        engine::GUILayout::Label("<b>Type</b>", {engine::GUILayout::Width(kTypeWidth)});
        engine::GUILayout::Label("<b>Size</b>", {engine::GUILayout::Width(kSizeWidth)});
    }
    // Only the rows are capped: with 450 samples the summary still reports 450 while the 300 first
    // in sort order are listed.
    const int shown = std::min(count, ShowSampleCount);
    for (int i = 0; i < shown; ++i) {
        const Sample& sample = m_Samples[static_cast<size_t>(i)];
        Row row;
        engine::GUILayout::Label(Flagged(sample.Name(), sample.Highlight()));
        engine::GUILayout::Label(Flagged(sample.Type(), sample.Highlight()), {engine::GUILayout::Width(kTypeWidth)});
        engine::GUILayout::Label(Flagged(GetByteLengthString(sample.Size()), sample.Highlight()),
                                 {engine::GUILayout::Width(kSizeWidth)});
    }
}

} // namespace VovavAzurav
