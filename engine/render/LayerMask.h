#pragma once
// Object layers by name, and masks of layers (bit n set: layer n included). The engine names two layers:
// "Default" (0) and "UI" (5, the layer that UI cameras draw).

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;  // layers 0..31
    static constexpr int kDefaultLayer = 0; // "Default"
    static constexpr int kUILayer = 5;      // "UI"
    static constexpr int kNothing = 0;      // mask of no layer
    static constexpr int kEverything = ~0;  // mask of every layer

    // The layer with this name; -1 when no layer has it.
    static int NameToLayer(std::string_view layerName);
    // The name of the layer; empty for an unnamed layer or one outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    // The mask bit of one layer; 0 outside 0..31.
    static constexpr int Bit(int layer) {
        return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
    }
};

} // namespace engine
