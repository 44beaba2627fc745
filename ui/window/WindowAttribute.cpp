/*
 * Keeps one table from window class to its display settings, filled by Register and searched by
 * Get. Entries are keyed by the address of the type object, so both sides must use the same object
 * for a class.
 */
#include "ui/window/WindowAttribute.h"

#include <unordered_map>
#include <utility>

namespace VovavAzurav {

namespace {
// A function-local static is built on first use, so registrations made during static
// initialisation of other source files find a ready table whatever their order.
std::unordered_map<const engine::Type*, WindowAttribute>& Attributes() {
    static std::unordered_map<const engine::Type*, WindowAttribute> attributes;
    return attributes;
}
} // namespace

WindowAttribute::WindowAttribute(int layer, std::string location, bool fullScreen, int hideTimeToClose)
    : WindowLayer(layer), Location(std::move(location)), FullScreen(fullScreen), HideTimeToClose(hideTimeToClose) {}

WindowAttribute::WindowAttribute(UILayer layer, std::string location, bool fullScreen, int hideTimeToClose)
    : WindowAttribute(static_cast<int>(layer), std::move(location), fullScreen, hideTimeToClose) {}

WindowAttribute::WindowAttribute(UILayer layer, bool fromResources, bool fullScreen, int hideTimeToClose)
    : WindowLayer(static_cast<int>(layer)), FullScreen(fullScreen), FromResources(fromResources),
      HideTimeToClose(hideTimeToClose) {}

WindowAttribute::WindowAttribute(UILayer layer, bool fromResources, std::string location, bool fullScreen,
                                 int hideTimeToClose)
    : WindowLayer(static_cast<int>(layer)), Location(std::move(location)), FullScreen(fullScreen),
      FromResources(fromResources), HideTimeToClose(hideTimeToClose) {}

const WindowAttribute* WindowAttribute::Get(const engine::Type& type) {
    const auto& attributes = Attributes();
    // Starts at the class itself, so its own entry wins over an inherited one; with entries on a
    // class and its grandparent, the parent gets the grandparent's.
    for (const engine::Type* t = &type; t != nullptr; t = t->BaseType()) {
        if (auto it = attributes.find(t); it != attributes.end()) return &it->second;
    }
    return nullptr;
}

bool WindowAttribute::Register(const engine::Type& type, WindowAttribute attribute) {
    Attributes().insert_or_assign(&type, std::move(attribute));
    // The constant result gives UI_WINDOW_ATTRIBUTE a value to initialise its static with, which
    // is what triggers the call.
    return true;
}

} // namespace VovavAzurav
