// Utility::Text::Format with the default helper installed against std::snprintf producing the same
// text, for a typical log line of three arguments (int, text, float with F2). Each side returns a
// std::string, as a log call needs. The "ratio" counter of the Format run is its time per line
// divided by snprintf's, measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/utility/DefaultTextHelper.h"
#include "framework/utility/UtilityText.h"

namespace {

constexpr const char* TextFormat = "Load asset '{1}' finished in {2:F2} ms (request {0}).";
constexpr const char* PrintfFormat = "Load asset '%s' finished in %.2f ms (request %d).";
constexpr int RequestId = 4711;
constexpr const char* AssetName = "Assets/Art/UI/MainWindow.prefab";
constexpr float ElapsedMilliseconds = 12.3456f;
constexpr int CalibrationLines = 200000;

std::string WithSnprintf(int id, const std::string& name, float ms) {
    char buffer[256];
    const int length = std::snprintf(buffer, sizeof(buffer), PrintfFormat, name.c_str(), static_cast<double>(ms), id);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string WithFormat(int id, const std::string& name, float ms) {
    return VovavAzurav::Utility::Text::Format(TextFormat, id, name, ms);
}

void InstallDefaultHelper() {
    if (VovavAzurav::Utility::Text::GetTextHelper() == nullptr)
        VovavAzurav::Utility::Text::SetTextHelper(std::make_unique<VovavAzurav::DefaultTextHelper>());
}

// Nanoseconds per line of `format`, timed over a fixed number of lines.
template <class F> double NanosecondsPerLine(F format, const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < CalibrationLines; ++i)
        benchmark::DoNotOptimize(format(RequestId + i, name, ElapsedMilliseconds));
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / CalibrationLines;
}

void BM_Snprintf(benchmark::State& state) {
    const std::string name = AssetName;
    int id = RequestId;
    for (auto _ : state)
        benchmark::DoNotOptimize(WithSnprintf(id++, name, ElapsedMilliseconds));
}
BENCHMARK(BM_Snprintf);

void BM_TextFormat(benchmark::State& state) {
    InstallDefaultHelper();
    const std::string name = AssetName;
    if (WithFormat(RequestId, name, ElapsedMilliseconds) != WithSnprintf(RequestId, name, ElapsedMilliseconds)) {
        state.SkipWithError("Format and snprintf disagree");
        return;
    }
    int id = RequestId;
    for (auto _ : state)
        benchmark::DoNotOptimize(WithFormat(id++, name, ElapsedMilliseconds));
    const double formatNs = NanosecondsPerLine(WithFormat, name);
    const double snprintfNs = NanosecondsPerLine(WithSnprintf, name);
    state.counters["ratio"] = formatNs / snprintfNs;
}
BENCHMARK(BM_TextFormat);

} // namespace
