#pragma once
// Debugger pages "Profiler/Memory/<Kind>": on request, every live engine object of one kind with its name,
// type and size, largest first, flagging the objects that look like copies of the one before them (same
// name, type and size). A sample walks all objects, so it is taken only when the page's button is pressed.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"

namespace VovavAzurav {

class RuntimeMemoryInformationWindow : public ScrollableDebuggerWindowBase {
public:
    using DateTime = std::chrono::system_clock::time_point; // UTC
    static constexpr int ShowSampleCount = 300;             // most rows drawn

    // One object of a sample.
    class Sample {
    public:
        Sample(std::string name, std::string type, int64_t size)
            : m_Name(std::move(name)), m_Type(std::move(type)), m_Size(size) {}
        const std::string& Name() const { return m_Name; } // the object's name
        const std::string& Type() const { return m_Type; } // short name of its concrete type
        int64_t Size() const { return m_Size; }            // bytes
        bool Highlight() const { return m_Highlight; }     // a possible duplicate of the sample before it
        void SetHighlight(bool value) { m_Highlight = value; }

    private:
        std::string m_Name;
        std::string m_Type;
        int64_t m_Size;
        bool m_Highlight = false;
    };

    // Larger size first; equal sizes by type, then by name, as people read them.
    struct SampleComparer {
        bool operator()(const Sample& a, const Sample& b) const;
    };

    // `kindName` is the short name shown in the texts ("Texture"); `kindTypeName` the registered full name
    // of the kind's type ("engine.Texture"); a kind that no type is registered for samples nothing.
    RuntimeMemoryInformationWindow(std::string kindName, std::string kindTypeName);

    // Replaces the last sample with one of every live object of the kind, now.
    void TakeSample();

    const std::string& KindName() const { return m_KindName; }
    const std::string& KindTypeName() const { return m_KindTypeName; }
    // The last sample in display order; empty before the first.
    const std::vector<Sample>& Samples() const { return m_Samples; }
    DateTime SampleTime() const { return m_SampleTime; }                  // DateTime::min() before the first sample
    int64_t SampleSize() const { return m_SampleSize; }                   // bytes of all samples
    int64_t DuplicateSampleSize() const { return m_DuplicateSampleSize; } // bytes of the flagged ones
    int DuplicateSampleCount() const { return m_DuplicateSimpleCount; }

protected:
    void OnDrawScrollableWindow() override;

private:
    std::string m_KindName;
    std::string m_KindTypeName;
    std::vector<Sample> m_Samples;
    SampleComparer m_SampleComparer;
    DateTime m_SampleTime = DateTime::min();
    int64_t m_SampleSize = 0;
    int64_t m_DuplicateSampleSize = 0;
    int m_DuplicateSimpleCount = 0;
};

} // namespace VovavAzurav
