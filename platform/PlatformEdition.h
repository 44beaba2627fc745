#pragma once
// The edition key that the device bridges act on: the build's compile-time platform key
// (Provider.Platform_channel: "varnea", "tolbrook", "quick"), or the key a test put in its place.

#include <optional>
#include <string>

class PlatformEdition {
public:
    // The key in force.
    static const std::string& Key();
    // Tests: acts as the edition `key` until cleared with nullopt.
    static void SetForTests(std::optional<std::string> key);
};
