#pragma once
// Drives the immediate-mode GUI's pointer from tests: each step is one engine frame, as a finger or mouse
// would act between frames. Widgets are found in the record of the last frame.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/app/Player.h"
#include "engine/gui/GUIRecord.h"

namespace gui_test {

inline void RunFrame() { engine::Player::Instance().RunFrames(1); }

// Press at `point` in one frame, release there in the next (the frame in which a button answers true).
inline void Click(engine::Vector2 point) {
    engine::GUIInput::SetMousePosition(point);
    engine::GUIInput::SetMouseButton(true);
    RunFrame();
    engine::GUIInput::SetMouseButton(false);
    RunFrame();
}

// The widget of the last frame with this type and text; fails the test when there is none.
inline const engine::GUIDrawnWidget* Widget(engine::GUIWidgetType type, std::string_view text) {
    const engine::GUIDrawnWidget* widget = engine::GUIRecord::Find(type, text);
    if (widget == nullptr) {
        ADD_FAILURE() << "no " << engine::ToString(type) << " \"" << text << "\" was drawn in the last frame";
    }
    return widget;
}

// Clicks the centre of the widget; false (and a test failure) when it was not drawn.
inline bool ClickWidget(engine::GUIWidgetType type, std::string_view text) {
    const engine::GUIDrawnWidget* widget = Widget(type, text);
    if (widget == nullptr) return false;
    Click(widget->Center());
    return true;
}

// Clicks the first toolbar cell drawn with exactly `cellText`.
inline bool ClickToolbarCell(std::string_view cellText) {
    for (const engine::GUIDrawnWidget* toolbar : engine::GUIRecord::FindAll(engine::GUIWidgetType::Toolbar)) {
        for (size_t i = 0; i < toolbar->texts.size(); ++i) {
            if (toolbar->texts[i] != cellText) continue;
            const engine::Rect cell = toolbar->cells[i];
            Click({cell.x + cell.width / 2, cell.y + cell.height / 2});
            return true;
        }
    }
    ADD_FAILURE() << "no toolbar cell \"" << cellText << "\" was drawn in the last frame";
    return false;
}

// Press at `from`, move to `to` in the next frame, release in the one after.
inline void Drag(engine::Vector2 from, engine::Vector2 to) {
    engine::GUIInput::SetMousePosition(from);
    engine::GUIInput::SetMouseButton(true);
    RunFrame();
    engine::GUIInput::SetMousePosition(to);
    RunFrame();
    engine::GUIInput::SetMouseButton(false);
    RunFrame();
}

// Puts the pointer back off screen and up.
inline void ReleasePointer() {
    engine::GUIInput::SetMouseButton(false);
    engine::GUIInput::ClearMousePosition();
}

} // namespace gui_test
