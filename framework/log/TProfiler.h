#pragma once
// Nesting counter for profiling samples; records and writes nothing else.

#include <string_view>

namespace VovavAzurav {

class TProfiler {
public:
    static void SetProfileLevel(int level); // depth limit; -1 = no limit
    static void BeginFirstSample(std::string_view name);
    static void EndFirstSample();
    static void BeginSample(std::string_view name);
    static void EndSample();

    static int ProfileLevel() { return _profileLevel; }
    static int CurrentLevel() { return _currLevel; }
    static int SampleLevel() { return _sampleLevel; }

private:
    static inline int _profileLevel = -1; // depth limit
    static inline int _currLevel = 0;     // current nesting depth
    static inline int _sampleLevel = 0;   // open samples within the limit
};

} // namespace VovavAzurav
