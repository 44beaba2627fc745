#pragma once
// A text or byte asset from a bundle: the payload exactly as it was stored (no decoding, no BOM removal).

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class TextAsset final : public Object {
    ENGINE_TYPE(TextAsset)
public:
    TextAsset() = default;
    TextAsset(std::string name, std::string content) : Object(std::move(name)), m_content(std::move(content)) {}

    // The content as text (UTF-8 when the asset is text; any bytes for a byte asset).
    const std::string& text() const { return m_content; }
    // The same content as bytes; valid while the asset lives.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(m_content.data()), m_content.size()};
    }
    std::string ToString() const override { return m_content; }

private:
    std::string m_content;
};

} // namespace engine
