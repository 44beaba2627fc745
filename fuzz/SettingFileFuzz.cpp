// libFuzzer entry for the settings-file reader: any bytes must give a store or a clean refusal, never a
// crash, a leak or an allocation beyond the input's size.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "framework/setting/DefaultSetting.h"
#include "framework/setting/DefaultSettingSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VovavAzurav::DefaultSetting setting;
    try {
        VovavAzurav::DefaultSettingSerializer::ReadFile(std::span<const uint8_t>(data, size), setting);
    } catch (const std::exception&) {
        // Refused or damaged: the store keeps what was read, which must still be a valid store.
    }
    std::size_t bytes = 0;
    for (const auto& [name, value] : setting.Settings())
        bytes += name.size() + value.size();
    if (bytes > size) __builtin_trap(); // more text than the file held
    return 0;
}
