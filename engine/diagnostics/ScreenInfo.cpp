/*
 * Holds one shared set of screen facts that callers read, replace whole or reset, and combines it
 * with the live size from Screen to describe display modes.
 */
#include "engine/diagnostics/ScreenInfo.h"

#include "engine/app/Application.h"

namespace engine {

const char* EnumName(FullScreenMode value) {
    switch (value) {
    case FullScreenMode::ExclusiveFullScreen:
        return "ExclusiveFullScreen";
    case FullScreenMode::FullScreenWindow:
        return "FullScreenWindow";
    case FullScreenMode::MaximizedWindow:
        return "MaximizedWindow";
    case FullScreenMode::Windowed:
        return "Windowed";
    }
    return nullptr;
}

const char* EnumName(CursorLockMode value) {
    switch (value) {
    case CursorLockMode::None:
        return "None";
    case CursorLockMode::Locked:
        return "Locked";
    case CursorLockMode::Confined:
        return "Confined";
    }
    return nullptr;
}

namespace {

ScreenFacts& S() {
    static ScreenFacts facts;
    return facts;
}

} // namespace

const ScreenFacts& ScreenInfo::facts() { return S(); }
void ScreenInfo::SetFacts(ScreenFacts value) { S() = std::move(value); }
void ScreenInfo::Reset() { S() = ScreenFacts(); }

// The size is read from Screen at each call, so only the refresh rate comes from the stored facts.
Resolution ScreenInfo::currentResolution() { return {Screen::width(), Screen::height(), S().refreshRate}; }

std::vector<Resolution> ScreenInfo::resolutions() {
    // An empty list stands for the current mode alone, so callers get at least one entry. Once a
    // list is set it is returned as given, and the current mode is not added to it.
    if (S().resolutions.empty()) return {currentResolution()};
    return S().resolutions;
}

} // namespace engine
