#pragma once
// The immediate-mode GUI: widgets are drawn and answered in the same call, from the engine's GUI pass
// (engine::Behaviour::OnGUI). It is built on Dear ImGui and runs without a renderer: each engine frame
// that draws builds one GUI frame, finished at the end of the GUI pass; GUIRecord keeps what it drew.
// Positions and sizes are GUI units; the GUI matrix maps them to screen pixels (its x scale is used for
// both axes, and its translation is honoured). Main thread only.
//
// GUI holds the absolutely placed parts (windows, drag regions, skin, matrix); GUILayout the widgets
// placed one after another (engine/gui/GUILayout.h).

#include <functional>
#include <string_view>

#include "engine/gui/GUISkin.h"
#include "engine/gui/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace engine {

class GUI {
public:
    // The content of a window, called with the window's id while the window is open.
    using WindowFunction = std::function<void(int windowId)>;

    // The skin for the draws that follow; null (the default) is the built-in look. Not owned.
    static GUISkin* skin();
    static void SetSkin(GUISkin* value);
    // The GUI matrix for the draws that follow; identity by default.
    static const Matrix4x4& matrix();
    static void SetMatrix(const Matrix4x4& value);

    // A window of exactly `rect`, titled `title` (rich text), whose content `func` draws. Returns the
    // rectangle it should have next frame: `rect` moved by any drag of its drag region this frame.
    // An exception from `func` closes the window and goes on to the caller.
    static Rect Window(int id, Rect rect, const WindowFunction& func, std::string_view title);
    // Inside a window: `position` (window-local GUI units, cut to the window) becomes a region by which
    // the pointer drags the window. Widgets drawn in the window take their presses first.
    static void DragWindow(Rect position);

    // Forgets every GUI state (windows, presses, scroll positions) and the record; the next draw starts
    // afresh. Also happens by itself when the engine's frame count goes back (a reset Player).
    static void ResetState();
};

} // namespace engine
