#pragma once
// Debugger page "Profiler/Memory/Summary": on request, every live engine object counted and sized by its
// type. A sample walks all objects, so it is taken only when the page's button is pressed.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class RuntimeMemorySummaryWindow : public ScrollableDebuggerWindowBase {
public:
    using DateTime = std::chrono::system_clock::time_point; // UTC

    // The objects of one type in a sample.
    class Record {
    public:
        explicit Record(std::string name) : m_Name(std::move(name)) {}
        const std::string& Name() const { return m_Name; } // the type's short name
        int Count() const { return m_Count; }
        void SetCount(int value) { m_Count = value; }
        int64_t Size() const { return m_Size; } // bytes
        void SetSize(int64_t value) { m_Size = value; }

    private:
        std::string m_Name;
        int m_Count = 0;
        int64_t m_Size = 0;
    };

    // Larger size first; equal sizes by smaller count; then by name as people read it.
    struct RecordComparer {
        bool operator()(const Record& a, const Record& b) const;
    };

    // Replaces the last sample with one of every live engine object, now.
    void TakeSample();

    // The last sample's records in display order; empty before the first sample.
    const std::vector<Record>& Records() const { return m_Records; }
    // When the last sample was taken; DateTime::min() before the first.
    DateTime SampleTime() const { return m_SampleTime; }
    int SampleCount() const { return m_SampleCount; }   // objects in the last sample
    int64_t SampleSize() const { return m_SampleSize; } // their bytes

protected:
    void OnDrawScrollableWindow() override;

private:
    std::vector<Record> m_Records;
    RecordComparer m_RecordComparer;
    DateTime m_SampleTime = DateTime::min();
    int m_SampleCount = 0;
    int64_t m_SampleSize = 0;
};

} // namespace VovavAzurav
