// The pages of this folder inside the overlay: every path gets its page, and a page that finds no module
// does not stop the overlay from starting.

#include "debugger/pages/DebuggerPages.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "debugger/pages/EnvironmentInformationWindow.h"
#include "debugger/pages/GraphicsInformationWindow.h"
#include "debugger/pages/InputAccelerationInformationWindow.h"
#include "debugger/pages/InputCompassInformationWindow.h"
#include "debugger/pages/InputGyroscopeInformationWindow.h"
#include "debugger/pages/InputLocationInformationWindow.h"
#include "debugger/pages/InputSummaryInformationWindow.h"
#include "debugger/pages/InputTouchInformationWindow.h"
#include "debugger/pages/MemoryPoolPoolInformationWindow.h"
#include "debugger/pages/ObjectPoolInformationWindow.h"
#include "debugger/pages/PathInformationWindow.h"
#include "debugger/pages/ProfilerInformationWindow.h"
#include "debugger/pages/QualityInformationWindow.h"
#include "debugger/pages/RuntimeMemoryInformationWindow.h"
#include "debugger/pages/RuntimeMemorySummaryWindow.h"
#include "debugger/pages/SceneInformationWindow.h"
#include "debugger/pages/ScreenInformationWindow.h"
#include "debugger/pages/SystemInformationWindow.h"
#include "debugger/pages/TimeInformationWindow.h"
#include "engine/assets/Texture.h"
#include "tests/debugger/pages/PageTestScene.h"

namespace {

using namespace VovavAzurav;
using engine::GUIWidgetType;

class DebuggerPagesTest : public pages_test::PageTestScene {};

// Both extra modules are needed here because some pages look them up while the overlay starts and
// log an exception when one is absent, as the last test of this file shows.
TEST_F(DebuggerPagesTest, EveryInformationProfilerAndPoolPathGetsItsPage) {
    StartFramework(nlohmann::json::object(), {"VovavAzurav.ObjectPoolModule", "VovavAzurav.ResourceModule"});
    ASSERT_NE(debugger, nullptr);
    EXPECT_FALSE(Logged(engine::LogType::Exception, "is invalid."));
    struct Case {
        const char* path;
        // A std::type_info cannot be copied, so the table keeps a reference; the object typeid
        // yields lives until the program ends.
        const std::type_info& page;
    };
    const Case cases[] = {
        {"Information/System", typeid(SystemInformationWindow)},
        {"Information/Environment", typeid(EnvironmentInformationWindow)},
        {"Information/Screen", typeid(ScreenInformationWindow)},
        {"Information/Graphics", typeid(GraphicsInformationWindow)},
        {"Information/Input/Summary", typeid(InputSummaryInformationWindow)},
        {"Information/Input/Touch", typeid(InputTouchInformationWindow)},
        {"Information/Input/Location", typeid(InputLocationInformationWindow)},
        {"Information/Input/Acceleration", typeid(InputAccelerationInformationWindow)},
        {"Information/Input/Gyroscope", typeid(InputGyroscopeInformationWindow)},
        {"Information/Input/Compass", typeid(InputCompassInformationWindow)},
        {"Information/Other/Scene", typeid(SceneInformationWindow)},
        {"Information/Other/Path", typeid(PathInformationWindow)},
        {"Information/Other/Time", typeid(TimeInformationWindow)},
        {"Information/Other/Quality", typeid(QualityInformationWindow)},
        {"Profiler/Summary", typeid(ProfilerInformationWindow)},
        {"Profiler/Memory/Summary", typeid(RuntimeMemorySummaryWindow)},
        {"Profiler/Object Pool", typeid(ObjectPoolInformationWindow)},
        {"Profiler/Reference Pool", typeid(MemoryPoolPoolInformationWindow)},
    };
    for (const Case& c : cases) {
        IDebuggerWindow* page = debugger->GetDebuggerWindow(c.path);
        // This has to stop the test on null, because typeid of a dereferenced null pointer throws
        // std::bad_typeid.
        ASSERT_NE(page, nullptr) << c.path;
        // Dereferencing gives the dynamic type behind the interface. The comparison is exact, so a
        // class derived from the expected page would not pass.
        EXPECT_EQ(typeid(*page), c.page) << c.path;
    }

    struct Kind {
        const char* path;
        const char* kindName;
        const char* kindTypeName;
    };
    // These paths share one page class and differ only in the kind it was made for, so the kind's
    // names are checked instead of the class. The kind name equals the last part of the path
    // except for "All", whose kind is "Object".
    const Kind kinds[] = {
        {"Profiler/Memory/All", "Object", "engine.Object"},
        {"Profiler/Memory/Texture", "Texture", "engine.Texture"},
        {"Profiler/Memory/Mesh", "Mesh", "engine.Mesh"},
        {"Profiler/Memory/Material", "Material", "engine.Material"},
        {"Profiler/Memory/Shader", "Shader", "engine.Shader"},
        {"Profiler/Memory/AnimationClip", "AnimationClip", "engine.AnimationClip"},
        {"Profiler/Memory/AudioClip", "AudioClip", "engine.AudioClip"},
        {"Profiler/Memory/Font", "Font", "engine.Font"},
        {"Profiler/Memory/TextAsset", "TextAsset", "engine.TextAsset"},
        {"Profiler/Memory/ScriptableObject", "ScriptableObject", "engine.ScriptableObject"},
    };
    for (const Kind& k : kinds) {
        // The cast also yields null when the path has no page at all, so the one assertion below
        // covers both a missing page and a page of another class.
        auto* page = dynamic_cast<RuntimeMemoryInformationWindow*>(debugger->GetDebuggerWindow(k.path));
        ASSERT_NE(page, nullptr) << k.path;
        EXPECT_EQ(page->KindName(), k.kindName);
        EXPECT_EQ(page->KindTypeName(), k.kindTypeName);
    }
    EXPECT_EQ(DebuggerPages::Create("Console"), nullptr); // the core's own pages are not made here
    EXPECT_EQ(DebuggerPages::Create("Information"), nullptr);
}

// Walks the sampling page through its two states: first only drawn, with a prompt and no sample,
// then sampled by a press of its button.
TEST_F(DebuggerPagesTest, TheOverlayDrawsTheSelectedPageAndSamplesOnlyWhenAsked) {
    StartFramework(nlohmann::json::object(), {"VovavAzurav.ObjectPoolModule", "VovavAzurav.ResourceModule"});
    auto* texture =
        dynamic_cast<RuntimeMemoryInformationWindow*>(debugger->GetDebuggerWindow("Profiler/Memory/Texture"));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(debugger->SelectDebuggerWindow("Profiler/Memory/Texture"));
    debugger->SetWindowScale(1);
    debugger->SetShowFullWindow(true);
    RunFrames(2);
    EXPECT_TRUE(Drew(GUIWidgetType::Label, "<b>Texture Runtime Memory Information</b>"));
    EXPECT_TRUE(Drew(GUIWidgetType::Label, "<b>Please take sample for Texture first.</b>"));
    // Further frames draw the page again without a press, so a sample taken merely by drawing
    // would move the time away from DateTime::min(), the value that stands for no sample yet.
    RunFrames(3);
    EXPECT_EQ(texture->SampleTime(), RuntimeMemoryInformationWindow::DateTime::min()); // never on its own

    // The texture must exist before the button is pressed and stay alive while the sample is
    // taken. It is the one texture the sample is expected to find, so another one left alive by
    // the scene would break the count below.
    engine::Texture2D icon("icon", 8, 8);
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Take Sample for Texture"));
    ASSERT_EQ(texture->Samples().size(), 1u);
    EXPECT_EQ(texture->Samples()[0].Name(), "icon");
    // The page samples the kind Texture, yet the entry carries the object's own type: derived
    // types are included and keep their name.
    EXPECT_EQ(texture->Samples()[0].Type(), "Texture2D");
}

TEST_F(DebuggerPagesTest, PagesWithoutTheirModulesReportFatalButTheOverlayStartsWhole) {
    // The settings module is still added by default; only the modules that pages look up are left
    // out.
    StartFramework(); // neither an object-pool nor a resource module
    ASSERT_NE(debugger, nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Resource component is invalid."));
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Object pool component is invalid."));
    // Looking for a page registered after the failing ones shows that registration went on past
    // the logged exceptions instead of ending at the first.
    EXPECT_NE(debugger->GetDebuggerWindow("Other/Operations"), nullptr); // registered after both
    EXPECT_TRUE(debugger->ActiveWindow());                               // and the activation was applied
}

} // namespace
