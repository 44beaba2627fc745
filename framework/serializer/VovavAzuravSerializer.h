#pragma once
// Versioned binary serializer: three header bytes (GetHeader), one version byte, then the payload
// that the callback registered for that version writes. A concrete format derives from it, gives
// its header and registers its callbacks once after creation. Not safe for concurrent use.

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

template <class T> class VovavAzuravSerializer {
public:
    static constexpr std::size_t HeaderLength = 3;
    using Header = std::array<uint8_t, HeaderLength>;

    // Writes `data` after the header and version; true on success.
    using SerializeCallback = std::function<bool(std::ostream& stream, const T& data)>;
    // Reads the payload after the header and version.
    using DeserializeCallback = std::function<T(std::istream& stream)>;
    // Looks up one key in the payload; sets `value` and returns true when found.
    using TryGetValueCallback = std::function<bool(std::istream& stream, const std::string& key, std::any& value)>;

    VovavAzuravSerializer() = default;
    virtual ~VovavAzuravSerializer() = default;

    // The three header bytes of the concrete format.
    virtual Header GetHeader() const = 0;

    // Store a callback under `version`, replacing an earlier one. An empty callback raises
    // VovavAzuravException "Serialize callback is invalid." (and the like for the other two).
    void RegisterSerializeCallback(uint8_t version, SerializeCallback callback) {
        if (!callback) throw VovavAzuravException("Serialize callback is invalid.");
        _serializeCallbacks[version] = std::move(callback);
        if (version > _latestSerializeCallbackVersion) _latestSerializeCallbackVersion = version;
    }
    void RegisterDeserializeCallback(uint8_t version, DeserializeCallback callback) {
        if (!callback) throw VovavAzuravException("Deserialize callback is invalid.");
        _deserializeCallbacks[version] = std::move(callback);
    }
    void RegisterTryGetValueCallback(uint8_t version, TryGetValueCallback callback) {
        if (!callback) throw VovavAzuravException("Try get value callback is invalid.");
        _tryGetValueCallbacks[version] = std::move(callback);
    }

    // Serialize at the highest version that has a serialize callback; none registered raises
    // VovavAzuravException "No serialize callback registered.".
    bool Serialize(std::ostream& stream, const T& data) {
        if (_serializeCallbacks.empty()) throw VovavAzuravException("No serialize callback registered.");
        return Serialize(stream, data, _latestSerializeCallbackVersion);
    }

    // Header, version, then the version's callback; its result, false when the stream refused a
    // byte. A version without a callback raises VovavAzuravException "Serialize callback '{0}' is not
    // exist." before anything is written, so no header-only file is left behind.
    bool Serialize(std::ostream& stream, const T& data, uint8_t version) {
        auto it = _serializeCallbacks.find(version);
        if (it == _serializeCallbacks.end())
            throw VovavAzuravException(Utility::Text::Format("Serialize callback '{0}' is not exist.", version));
        const Header header = GetHeader();
        stream.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
        stream.put(static_cast<char>(version));
        if (stream.fail()) return false;
        const bool written = it->second(stream, data);
        return written && !stream.fail();
    }

    // The payload read by the callback of the stream's version. A different header raises
    // VovavAzuravException "Header is invalid, need '{0}{1}{2}', current '{3}{4}{5}'." (a byte past
    // the end shows as the character 255); a version without a callback raises "Deserialize callback
    // '{0}' is not exist.".
    T Deserialize(std::istream& stream) {
        const Header header = GetHeader();
        const Header read = ReadHeader(stream);
        if (read != header) {
            throw VovavAzuravException(Utility::Text::Format(
                "Header is invalid, need '{0}{1}{2}', current '{3}{4}{5}'.", AsChar(header[0]), AsChar(header[1]),
                AsChar(header[2]), AsChar(read[0]), AsChar(read[1]), AsChar(read[2])));
        }
        const uint8_t version = ReadByteOr255(stream);
        auto it = _deserializeCallbacks.find(version);
        if (it == _deserializeCallbacks.end())
            throw VovavAzuravException(Utility::Text::Format("Deserialize callback '{0}' is not exist.", version));
        return it->second(stream);
    }

    // Looks `key` up through the callback of the stream's version. `value` is reset first; false on
    // another header or a version without a try-get-value callback.
    bool TryGetValue(std::istream& stream, const std::string& key, std::any& value) {
        value.reset();
        if (ReadHeader(stream) != GetHeader()) return false;
        const uint8_t version = ReadByteOr255(stream);
        auto it = _tryGetValueCallbacks.find(version);
        if (it == _tryGetValueCallbacks.end()) return false;
        return it->second(stream, key, value);
    }

private:
    static constexpr uint8_t PastEndByte = 255;

    static uint8_t ReadByteOr255(std::istream& stream) {
        const auto c = stream.get();
        return c == std::istream::traits_type::eof() ? PastEndByte : static_cast<uint8_t>(c);
    }
    static Header ReadHeader(std::istream& stream) {
        Header header{};
        for (auto& b : header)
            b = ReadByteOr255(stream);
        return header;
    }
    // A byte shown as the character of the same number (Latin-1).
    static char16_t AsChar(uint8_t b) { return static_cast<char16_t>(b); }

    std::map<uint8_t, SerializeCallback> _serializeCallbacks;
    std::map<uint8_t, DeserializeCallback> _deserializeCallbacks;
    std::map<uint8_t, TryGetValueCallback> _tryGetValueCallbacks;
    uint8_t _latestSerializeCallbackVersion = 0; // highest version with a serialize callback
};

} // namespace VovavAzurav
