#include "framework/setting/DefaultSettingSerializer.h"

#include <sstream>
#include <string>

namespace VovavAzurav {

void DefaultSettingSerializer::RegisterCallbacks(DefaultSettingSerializer& serializer, DefaultSetting& setting) {
    serializer.RegisterSerializeCallback(Version, [](std::ostream& stream, const DefaultSetting& data) {
        data.Serialize(stream);
        return true;
    });
    // Reads into the given store itself, so that a damaged file leaves it as far as it was read.
    serializer.RegisterDeserializeCallback(Version, [&setting](std::istream& stream) {
        setting.Deserialize(stream);
        return setting;
    });
}

void DefaultSettingSerializer::ReadFile(std::span<const uint8_t> bytes, DefaultSetting& setting) {
    DefaultSettingSerializer serializer;
    RegisterCallbacks(serializer, setting);
    std::istringstream stream(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), std::ios::binary);
    serializer.Deserialize(stream);
}

} // namespace VovavAzurav
