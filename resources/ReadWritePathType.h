#pragma once
// Which of the application's writable folders holds the package sandbox.

#include <cstdint>

namespace VovavAzurav {

enum class ReadWritePathType : std::uint8_t {
    Unspecified = 0,    // becomes PersistentData when the resource component starts
    TemporaryCache = 1, // engine::Application::temporaryCachePath()
    PersistentData = 2, // engine::Application::persistentDataPath()
};

} // namespace VovavAzurav
