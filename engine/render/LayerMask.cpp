/*
 * Translates between layer names and numbers by searching one table, and combines names into a
 * mask.
 */
#include "engine/render/LayerMask.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<int, std::string_view>, 2> kNamedLayers{{
    {LayerMask::kDefaultLayer, "Default"},
    {LayerMask::kUILayer, "UI"},
}};
} // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
    for (const auto& [layer, name] : kNamedLayers) {
        if (name == layerName) return layer;
    }
    // -1 marks an unknown name, since 0 and up are layer numbers.
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    for (const auto& [named, name] : kNamedLayers) {
        if (named == layer) return std::string(name);
    }
    return {};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    // Each name ORs in its bit, so duplicates change nothing and an empty list gives kNothing.
    int mask = kNothing;
    for (std::string_view name : layerNames)
        mask |= Bit(NameToLayer(name));
    return mask;
}

} // namespace engine
