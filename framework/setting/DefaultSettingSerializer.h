#pragma once
// The settings file format: "BRS", version byte 0, then the store's payload (DefaultSetting::Serialize).

#include <cstdint>
#include <span>

#include "framework/serializer/VovavAzuravSerializer.h"
#include "framework/setting/DefaultSetting.h"

namespace VovavAzurav {

class DefaultSettingSerializer : public VovavAzuravSerializer<DefaultSetting> {
public:
    static constexpr Header HeaderBytes = {'B', 'R', 'S'}; // the file's first three bytes
    static constexpr uint8_t Version = 0;                  // the only version written and read

    // The three bytes "BRS".
    static constexpr Header GetHeaderBytes() { return HeaderBytes; }
    Header GetHeader() const override { return HeaderBytes; }

    // Reads a whole settings file image into `setting` with a serializer that has version 0 registered
    // as the default helper registers it. Raises on a wrong header or version and on damaged content;
    // `setting` then holds the pairs read before the damage.
    static void ReadFile(std::span<const uint8_t> bytes, DefaultSetting& setting);
    // Registers the version 0 callbacks on `serializer`, reading into and writing from `setting`.
    static void RegisterCallbacks(DefaultSettingSerializer& serializer, DefaultSetting& setting);
};

} // namespace VovavAzurav
