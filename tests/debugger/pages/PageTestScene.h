#pragma once
// Draws one debugger page inside a large window from a probe's GUI pass, and reads its rows back from the
// GUI record. The overlay, when a test starts it, has this folder's pages. The device, quality, input and
// profiler facts are put back to their defaults around each test.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/IDebuggerWindow.h"
#include "debugger/pages/DebuggerPages.h"
#include "engine/diagnostics/ApplicationInfo.h"
#include "engine/diagnostics/InputInfo.h"
#include "engine/diagnostics/Profiler.h"
#include "engine/diagnostics/QualitySettings.h"
#include "engine/diagnostics/ScreenInfo.h"
#include "engine/diagnostics/SystemInfo.h"
#include "engine/diagnostics/TimeInfo.h"
#include "engine/gui/GUILayout.h"
#include "engine/gui/GUIRecord.h"
#include "engine/ui/PointerInput.h"
#include "tests/debugger/DebuggerTestScene.h"
#include "tests/support/ProbeBehaviour.h"

namespace pages_test {

inline void ResetDiagnostics() {
    engine::SystemInfo::Reset();
    engine::ApplicationInfo::Reset();
    engine::InputInfo::Reset();
    engine::Profiler::Reset();
    engine::QualitySettings::Reset();
    engine::ScreenInfo::Reset();
    engine::TimeInfo::Reset();
    engine::PointerInput::Reset();
}

class PageTestScene : public debugger_test::DebuggerTestScene {
protected:
    static constexpr int kPageWindowId = 9;
    // Right of the overlay's own icon, inside the default 1080 x 1920 screen.
    static constexpr engine::Rect kPageWindowRect{300, 0, 760, 1900};

    void SetUp() override {
        DebuggerTestScene::SetUp(); // leaves the overlay with empty pages
        VovavAzurav::DebuggerPages::InstallFactories();
        ResetDiagnostics();
    }
    void TearDown() override {
        if (m_probe != nullptr) m_probe->actions.clear();
        DebuggerTestScene::TearDown();
        ResetDiagnostics();
    }

    // From now on, every frame draws `page` (which must outlive the test's frames); runs two frames, since
    // the GUI takes presses on a new window only from its second frame on.
    void Show(VovavAzurav::IDebuggerWindow& page) {
        if (m_probe == nullptr) {
            m_probe = engine::GameObject::Create("page")->AddComponent<test_support::ProbeBehaviour>();
        }
        m_probe->actions["OnGUI"] = [&page](test_support::ProbeBehaviour&) {
            engine::GUILayout::Window(
                kPageWindowId, kPageWindowRect, [&page](int) { page.OnDraw(); }, "");
        };
        RunFrames(2);
    }

    // The content of the row titled `title` in the last frame; none when no such row was drawn.
    static std::optional<std::string> Value(std::string_view title) {
        const std::vector<engine::GUIDrawnWidget>& widgets = engine::GUIRecord::LastFrame();
        for (size_t i = 0; i + 1 < widgets.size(); ++i) {
            const engine::GUIDrawnWidget& content = widgets[i + 1];
            if (widgets[i].type == engine::GUIWidgetType::Label && widgets[i].text == title &&
                content.type == engine::GUIWidgetType::Button && content.style == "label") {
                return content.text;
            }
        }
        return std::nullopt;
    }

    // The row titles of the last frame, in drawing order.
    static std::vector<std::string> RowTitles() {
        std::vector<std::string> titles;
        const std::vector<engine::GUIDrawnWidget>& widgets = engine::GUIRecord::LastFrame();
        for (size_t i = 0; i + 1 < widgets.size(); ++i) {
            if (widgets[i].type == engine::GUIWidgetType::Label &&
                widgets[i + 1].type == engine::GUIWidgetType::Button && widgets[i + 1].style == "label") {
                titles.push_back(widgets[i].text);
            }
        }
        return titles;
    }

    // The texts of every label of the last frame, in drawing order.
    static std::vector<std::string> Labels() {
        std::vector<std::string> texts;
        for (const engine::GUIDrawnWidget* label : engine::GUIRecord::FindAll(engine::GUIWidgetType::Label)) {
            texts.push_back(label->text);
        }
        return texts;
    }

    static bool Drew(engine::GUIWidgetType type, std::string_view text) {
        return engine::GUIRecord::Find(type, text) != nullptr;
    }

private:
    test_support::ProbeBehaviour* m_probe = nullptr;
};

} // namespace pages_test
