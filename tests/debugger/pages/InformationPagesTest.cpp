// The information pages: the value texts they build, and what each page draws from the engine's facts.

#include <gtest/gtest.h>

#include "debugger/pages/EnvironmentInformationWindow.h"
#include "debugger/pages/GraphicsInformationWindow.h"
#include "debugger/pages/InputAccelerationInformationWindow.h"
#include "debugger/pages/InputCompassInformationWindow.h"
#include "debugger/pages/InputGyroscopeInformationWindow.h"
#include "debugger/pages/InputLocationInformationWindow.h"
#include "debugger/pages/InputSummaryInformationWindow.h"
#include "debugger/pages/InputTouchInformationWindow.h"
#include "debugger/pages/PathInformationWindow.h"
#include "debugger/pages/ProfilerInformationWindow.h"
#include "debugger/pages/QualityInformationWindow.h"
#include "debugger/pages/SceneInformationWindow.h"
#include "debugger/pages/ScreenInformationWindow.h"
#include "debugger/pages/SystemInformationWindow.h"
#include "debugger/pages/TimeInformationWindow.h"
#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/ui/PointerInput.h"
#include "framework/module/Version.h"
#include "framework/utility/UtilityConverter.h"
#include "tests/debugger/pages/PageTestScene.h"
#include "tests/engine/gui/GUITestDriver.h"

namespace {

using namespace VovavAzurav;
using engine::GUIWidgetType;

// ---- value texts ----

TEST(InformationPageTextTest, ShaderLevelsSleepTimeoutsTimeScalesAndBatteryLevels) {
    // The level is split into tens and units: 45 gives 4 and 5, and 50 gives 5 and 0. Zero is not
    // a special case and prints as 0.0.
    EXPECT_EQ(GraphicsInformationWindow::GetShaderLevelString(45), "Shader Model 4.5");
    EXPECT_EQ(GraphicsInformationWindow::GetShaderLevelString(50), "Shader Model 5.0");
    EXPECT_EQ(GraphicsInformationWindow::GetShaderLevelString(0), "Shader Model 0.0");

    // Only the two negative constants have words; a positive timeout is printed as its plain
    // number.
    EXPECT_EQ(ScreenInformationWindow::GetSleepTimeoutDescription(-1), "Never Sleep");
    EXPECT_EQ(ScreenInformationWindow::GetSleepTimeoutDescription(-2), "System Setting");
    EXPECT_EQ(ScreenInformationWindow::GetSleepTimeoutDescription(30), "30");

    struct Scale {
        float scale;
        const char* description;
    };
    // The values sit close to both borders: zero and below is a pause, anything between 0 and 1 is
    // slower, and only 1 itself is normal. 0.999 and 1.001 make sure that near values are not
    // rounded to normal.
    for (const Scale& c : {Scale{0, "Pause"}, Scale{-1, "Pause"}, Scale{0.5f, "Slower"}, Scale{0.999f, "Slower"},
                           Scale{1, "Normal"}, Scale{1.001f, "Faster"}, Scale{2, "Faster"}}) {
        EXPECT_EQ(TimeInformationWindow::GetTimeScaleDescription(c.scale), c.description) << c.scale;
    }

    struct Battery {
        float level;
        const char* text;
    };
    // Any negative level means that there is no reading, however small it is, while 0 is a real
    // reading of an empty battery. Other levels become whole percentages, so 0.333 * 100 = 33.3
    // prints as 33.
    for (const Battery& c : {Battery{0.85f, "85"}, Battery{-1, "Unavailable"}, Battery{-0.01f, "Unavailable"},
                             Battery{0, "0"}, Battery{1, "100"}, Battery{0.333f, "33"}}) {
        EXPECT_EQ(SystemInformationWindow::GetBatteryLevelString(c.level), c.text) << c.level;
    }
}

TEST(InformationPageTextTest, ListsAreJoinedWithSemicolonsAndEmptyWithoutItems) {
    EXPECT_EQ(InputTouchInformationWindow::GetTouchesString({}), "");
    // The leading id does not appear in the text: the touches with ids 3 and 4 in a later test
    // print the same 1 near the end as this one with id 0.
    engine::Touch first{0, {10, 20}, {1, 2}, engine::TouchPhase::Moved};
    engine::Touch second{1, {30, 40}, {0, 0}, engine::TouchPhase::Began};
    EXPECT_EQ(InputTouchInformationWindow::GetTouchString(first),
              "(10.00, 20.00), (1.00, 2.00), (10.00, 20.00), 1, Moved");
    // The expected text is built from the single-touch function, so this checks only the order and
    // the separator, which stands between items and not after the last. The format of one touch is
    // pinned just above.
    EXPECT_EQ(InputTouchInformationWindow::GetTouchesString({first, second}),
              InputTouchInformationWindow::GetTouchString(first) + "; " +
                  InputTouchInformationWindow::GetTouchString(second));

    // Each event prints its vector and then its time, both with two decimals; the comma binds the
    // parts of one event and the semicolon separates events.
    EXPECT_EQ(
        InputAccelerationInformationWindow::GetAccelerationEventsString({{{0, -1, 0}, 0.02f}, {{0.5f, 0, 0}, 0.01f}}),
        "(0.00, -1.00, 0.00), 0.02; (0.50, 0.00, 0.00), 0.01");

    EXPECT_EQ(ScreenInformationWindow::GetResolutionsString({{1080, 1920, 60}, {720, 1280, 30}}),
              "1080 x 1920 @ 60Hz; 720 x 1280 @ 30Hz");
    // The fractional height 50.5 shows that sides are padded to two decimals and not cut to whole
    // pixels.
    EXPECT_EQ(ScreenInformationWindow::GetCutoutsString({{0, 0, 100, 50}, {980, 0, 100, 50.5f}}),
              "(x:0.00, y:0.00, width:100.00, height:50.00); (x:980.00, y:0.00, width:100.00, height:50.50)");
    EXPECT_EQ(ScreenInformationWindow::GetCutoutsString({}), "");
}

// ---- pages as drawn ----

class InformationPagesTest : public pages_test::PageTestScene {};

TEST_F(InformationPagesTest, SystemPageShowsTheDeviceFacts) {
    // Only the facts checked below are set; the others keep their defaults. They are installed
    // before the page is shown because its rows are built from them when it draws.
    engine::DeviceFacts device;
    device.deviceName = "Pixel héllo";
    device.deviceType = engine::DeviceType::Handheld;
    device.processorCount = 8;
    device.processorFrequency = 2400;
    device.systemMemorySize = 8192;
    device.operatingSystemFamily = engine::OperatingSystemFamily::Linux;
    device.batteryStatus = engine::BatteryStatus::Discharging;
    device.batteryLevel = 0.85f;
    device.supportsGyroscope = true;
    engine::SystemInfo::SetDevice(device);
    SystemInformationWindow page;
    Show(page);
    EXPECT_TRUE(Drew(GUIWidgetType::Label, "<b>System Information</b>"));
    EXPECT_TRUE(Drew(GUIWidgetType::Box, ""));
    EXPECT_EQ(Value("Device Name"), "Pixel héllo");
    EXPECT_EQ(Value("Device Type"), "Handheld");
    EXPECT_EQ(Value("Processor Count"), "8");
    EXPECT_EQ(Value("Processor Frequency"), "2400 MHz");
    EXPECT_EQ(Value("System Memory Size"), "8192 MB");
    EXPECT_EQ(Value("Operating System Family"), "Linux");
    EXPECT_EQ(Value("Battery Status"), "Discharging");
    EXPECT_EQ(Value("Battery Level"), "85");
    EXPECT_EQ(Value("Supports Gyroscope"), "True");
    // Vibration was left unset above, so this row shows the default and the other spelling of a
    // flag.
    EXPECT_EQ(Value("Supports Vibration"), "False");
    // Just ten rows are checked by value, so the total catches a row that was dropped or added
    // among the rest.
    EXPECT_EQ(RowTitles().size(), 17u);
}

TEST_F(InformationPagesTest, GraphicsPageDrawsEveryRowInOrderWithItsValueForm) {
    engine::GraphicsFacts graphics;
    graphics.graphicsMemorySize = 2048;
    graphics.graphicsShaderLevel = 45;
    graphics.hdrDisplaySupportFlags = engine::HDRDisplaySupportFlags::Supported;
    graphics.supportsTextureWrapMirrorOnce = 2;
    graphics.supportedMultisampledTextures = 4;
    graphics.supportsInstancing = true;
    graphics.globalRenderPipeline = "Universal";
    engine::SystemInfo::SetGraphics(graphics);
    GraphicsInformationWindow page;
    Show(page);
    // The whole list is compared, so a missing, extra, renamed or moved row fails. A row added to
    // the page needs its title here at the same position.
    const std::vector<std::string> expected = {"Device ID",
                                               "Device Name",
                                               "Device Vendor ID",
                                               "Device Vendor",
                                               "Device Type",
                                               "Device Version",
                                               "Memory Size",
                                               "Multi Threaded",
                                               "Rendering Threading Mode",
                                               "HRD Display Support Flags",
                                               "Shader Level",
                                               "Global Maximum LOD",
                                               "Global Render Pipeline",
                                               "Min OpenGLES Version",
                                               "Active Tier",
                                               "Active Color Gamut",
                                               "Preserve Frame Buffer Alpha",
                                               "NPOT Support",
                                               "Max Texture Size",
                                               "Supported Render Target Count",
                                               "Supported Random Write Target Count",
                                               "Copy Texture Support",
                                               "Uses Reversed ZBuffer",
                                               "Max Cubemap Size",
                                               "Graphics UV Starts At Top",
                                               "Constant Buffer Offset Alignment",
                                               "Has Hidden Surface Removal On GPU",
                                               "Has Dynamic Uniform Array Indexing In Fragment Shaders",
                                               "Has Mip Max Level",
                                               "Uses Load Store Actions",
                                               "Max Compute Buffer Inputs Compute",
                                               "Max Compute Buffer Inputs Domain",
                                               "Max Compute Buffer Inputs Fragment",
                                               "Max Compute Buffer Inputs Geometry",
                                               "Max Compute Buffer Inputs Hull",
                                               "Max Compute Buffer Inputs Vertex",
                                               "Max Compute Work Group Size",
                                               "Max Compute Work Group Size X",
                                               "Max Compute Work Group Size Y",
                                               "Max Compute Work Group Size Z",
                                               "Supports Sparse Textures",
                                               "Supports 3D Textures",
                                               "Supports Shadows",
                                               "Supports Raw Shadow Depth Sampling",
                                               "Supports Compute Shader",
                                               "Supports Instancing",
                                               "Supports 2D Array Textures",
                                               "Supports Motion Vectors",
                                               "Supports Cubemap Array Textures",
                                               "Supports 3D Render Textures",
                                               "Supports Texture Wrap Mirror Once",
                                               "Supports Graphics Fence",
                                               "Supports Async Compute",
                                               "Supports Multi-sampled Textures",
                                               "Supports Async GPU Readback",
                                               "Supports 32bits Index Buffer",
                                               "Supports Hardware Quad Topology",
                                               "Supports Mip Streaming",
                                               "Supports Multi-sample Auto Resolve",
                                               "Supports Separated Render Targets Blend",
                                               "Supports Set Constant Buffer",
                                               "Supports Geometry Shaders",
                                               "Supports Ray Tracing",
                                               "Supports Tessellation Shaders",
                                               "Supports Compressed 3D Textures",
                                               "Supports Conservative Raster",
                                               "Supports GPU Recorder",
                                               "Supports Multi-sampled 2D Array Textures",
                                               "Supports Multiview",
                                               "Supports Render Target Array Index From Vertex Shader"};
    EXPECT_EQ(RowTitles(), expected);
    EXPECT_EQ(Value("Memory Size"), "2048 MB");
    EXPECT_EQ(Value("Shader Level"), "Shader Model 4.5");
    EXPECT_EQ(Value("HRD Display Support Flags"), "Supported");
    // The device type was not set above; its default prints as the text "Null".
    EXPECT_EQ(Value("Device Type"), "Null");
    // This fact and the next are numbers, not flags, so despite their "Supports" titles the rows
    // show the number instead of True or False.
    EXPECT_EQ(Value("Supports Texture Wrap Mirror Once"), "2");
    EXPECT_EQ(Value("Supports Multi-sampled Textures"), "4");
    EXPECT_EQ(Value("Supports Instancing"), "True");
    EXPECT_EQ(Value("Global Render Pipeline"), "Universal");
}

// The converter keeps a DPI of its own, apart from the screen's. The first drives the inch and
// centimetre values and the second the "Screen DPI" row, so the test sets both.
TEST_F(InformationPagesTest, ScreenPageConvertsSidesAndDescribesTheScreen) {
    const float savedDpi = Utility::Converter::ScreenDpi();
    Utility::Converter::SetScreenDpi(100);
    engine::Screen::SetDpi(100);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Screen::SetSafeArea({0, 80, 1080, 1800});
    engine::ScreenFacts facts;
    facts.cutouts = {{490, 0, 100, 80}};
    facts.brightness = 0.5f;
    engine::ScreenInfo::SetFacts(facts);
    ScreenInformationWindow page;
    Show(page);
    // The converter's DPI is static and outlives the test, so it is put back. That is possible
    // before the checks because they read rows that were already drawn.
    Utility::Converter::SetScreenDpi(savedDpi);
    EXPECT_EQ(Value("Current Resolution"), "1080 x 1920 @ 60Hz");
    // 1080 px / 100 DPI = 10.80 in, and 10.8 * 2.54 = 27.432, shown as 27.43 cm. The height goes
    // the same way: 19.2 * 2.54 = 48.768, rounded up to 48.77.
    EXPECT_EQ(Value("Screen Width"), "1080 px / 10.80 in / 27.43 cm");
    EXPECT_EQ(Value("Screen Height"), "1920 px / 19.20 in / 48.77 cm");
    EXPECT_EQ(Value("Screen DPI"), "100.00");
    EXPECT_EQ(Value("Screen Orientation"), "Portrait");
    EXPECT_EQ(Value("Sleep Timeout"), "Never Sleep");
    EXPECT_EQ(Value("Brightness"), "0.50");
    EXPECT_EQ(Value("Safe Area"), "(x:0.00, y:80.00, width:1080.00, height:1800.00)");
    EXPECT_EQ(Value("Cutouts"), "(x:490.00, y:0.00, width:100.00, height:80.00)");
    EXPECT_EQ(Value("Support Resolutions"), "1080 x 1920 @ 60Hz");
}

TEST_F(InformationPagesTest, EnvironmentPageWithoutAResourceVersionShowsUnknown) {
    // The framework has to run before the page's Initialize below, which is where the page looks
    // for its modules.
    StartFramework(nlohmann::json::object(), {"VovavAzurav.ResourceModule"});
    engine::ApplicationFacts app;
    app.companyName = "Orbeck";
    app.systemLanguage = engine::SystemLanguage::ChineseSimplified;
    engine::ApplicationInfo::SetFacts(app);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EnvironmentInformationWindow page;
    page.Initialize({});
    Show(page);
    EXPECT_EQ(Value("VovavAzurav Version"), "2024.03.18");
    // The expected text is put together from the live getters, so this checks the "game
    // (internal)" form without fixing either version.
    EXPECT_EQ(Value("Game Version"), Version::GameVersion() + " (" + Version::InternalGameVersion() + ")");
    // The resource module is present here but has been given no version; the next test gets the
    // same text with no module at all.
    EXPECT_EQ(Value("Resource Version"), "Unknown");
    EXPECT_EQ(Value("Company Name"), "Orbeck");
    EXPECT_EQ(Value("System Language"), "ChineseSimplified");
    EXPECT_EQ(Value("Platform"), "Android");
    // This follows from the Android platform set above, not from a fact of its own.
    EXPECT_EQ(Value("Is Mobile Platform"), "True");
    EXPECT_EQ(Value("Engine Version"), engine::Application::engineVersion());
    EXPECT_EQ(RowTitles().size(), 27u);
}

// Initializes one page twice, first with no framework and then with a root but no resource module,
// to see which lookup fails each time.
TEST_F(InformationPagesTest, EnvironmentPageReportsEachMissingModuleAsFatalAndStillDraws) {
    EnvironmentInformationWindow page;
    page.Initialize({});
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Base component is invalid."));
    // With no root the page reports that alone and goes no further, so the resource module is not
    // named even though it is missing too.
    EXPECT_FALSE(Logged(engine::LogType::Exception, "Resource component is invalid."));

    StartFramework(); // a root but no resource module
    // Starting the framework can log the same message from the overlay's own pages, so the log is
    // emptied to make sure that the next one comes from this page.
    ClearLogs();
    page.Initialize({});
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Resource component is invalid."));
    // A failed Initialize must leave the page drawable, with a fallback text where the module
    // would have supplied one.
    Show(page);
    EXPECT_EQ(Value("Resource Version"), "Unknown");
}

TEST_F(InformationPagesTest, TouchAndAccelerationPagesListTheFramesReadings) {
    engine::InputFacts input;
    input.touchSupported = true;
    input.acceleration = {0, -1, 0};
    input.inputString = "é";
    engine::InputInfo::SetFacts(input);
    InputTouchInformationWindow touch;
    Show(touch);
    EXPECT_EQ(Value("Touch Count"), "0");
    EXPECT_EQ(Value("Touches"), "");
    engine::PointerInput::BeginTouch(3, {10, 20});
    engine::PointerInput::BeginTouch(4, {30, 40});
    // The touches began after the page was first drawn; the recorded rows still hold the empty
    // list until another frame draws them.
    RunFrames(1);
    EXPECT_EQ(Value("Touch Supported"), "True");
    EXPECT_EQ(Value("Touch Count"), "2");
    // Both touches are new, so their movement is zero and their phase is Began. They are listed in
    // the order in which they started.
    EXPECT_EQ(Value("Touches"), "(10.00, 20.00), (0.00, 0.00), (10.00, 20.00), 1, Began; "
                                "(30.00, 40.00), (0.00, 0.00), (30.00, 40.00), 1, Began");

    InputAccelerationInformationWindow acceleration;
    Show(acceleration);
    EXPECT_EQ(Value("Acceleration"), "(0.00, -1.00, 0.00)");
    // The acceleration vector and the list of events are separate facts: the vector was set above
    // and the events were not, so a reading can stand beside a count of zero.
    EXPECT_EQ(Value("Acceleration Event Count"), "0");
    EXPECT_EQ(Value("Acceleration Events"), "");

    // The pointer is placed and pressed before the page is shown, so the frame that draws the page
    // already sees both.
    engine::PointerInput::SetMousePosition({5, 6});
    engine::PointerInput::PressMouseButton(0);
    InputSummaryInformationWindow summary;
    Show(summary);
    EXPECT_EQ(Value("Mouse Position"), "(5.00, 6.00)");
    EXPECT_EQ(Value("Any Key"), "True"); // a held mouse button counts
    EXPECT_EQ(Value("Input String"), "é");
    EXPECT_EQ(Value("IME Composition Mode"), "Auto");
}

// Takes the service through its states with the page's own buttons: stopped, failed for lack of
// permission, running, and stopped again. The reading rows belong to the running state alone.
TEST_F(InformationPagesTest, LocationRowsAppearOnlyWhileTheServiceRuns) {
    InputLocationInformationWindow page;
    Show(page);
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Is Enabled By User", "Status"}));
    EXPECT_EQ(Value("Status"), "Stopped");
    const engine::GUIDrawnWidget* enable = gui_test::Widget(GUIWidgetType::Button, "Enable");
    ASSERT_NE(enable, nullptr);
    EXPECT_FLOAT_EQ(enable->rect.height, 30);

    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Enable")); // the user has not allowed it
    // No frame is run here between the click and the check, so the row must already show the new
    // status when ClickWidget returns.
    EXPECT_EQ(Value("Status"), "Failed");
    EXPECT_EQ(RowTitles().size(), 2u);

    // Permission and readings are in place before the second press. The earlier failure does not
    // stick, so the same button can start the service now.
    engine::LocationService::SetEnabledByUser(true);
    engine::LocationService::SetLastData({31.5f, 121.25f, 4, 10, 3, 1700000000.5});
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Enable"));
    EXPECT_EQ(Value("Status"), "Running");
    EXPECT_EQ(RowTitles(),
              (std::vector<std::string>{"Is Enabled By User", "Status", "Horizontal Accuracy", "Vertical Accuracy",
                                        "Longitude", "Latitude", "Altitude", "Timestamp"}));
    // Coordinates are printed without fixed decimals, unlike the vectors on other pages. Both
    // numbers are exact in binary, so no rounding digits show up. The latitude comes first in the
    // data but second among the rows.
    EXPECT_EQ(Value("Latitude"), "31.5");
    EXPECT_EQ(Value("Longitude"), "121.25");

    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Disable"));
    EXPECT_EQ(Value("Status"), "Stopped");
    EXPECT_EQ(RowTitles().size(), 2u);
}

TEST_F(InformationPagesTest, GyroscopeAndCompassShowReadingsOnlyWhileOn) {
    engine::Gyroscope::Readings gyro;
    // The attitude is a quaternion, but its row is expected to show Euler angles in degrees, so a
    // turn of 90 about y reads back as (0.00, 90.00, 0.00).
    gyro.attitude = engine::Quaternion::Euler(0, 90, 0);
    gyro.gravity = {0, -1, 0};
    engine::Gyroscope::SetReadings(gyro);
    InputGyroscopeInformationWindow gyroscope;
    Show(gyroscope);
    // Readings are already set at this point, so it is the switch and not the lack of data that
    // hides the rows.
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Enabled"}));
    EXPECT_EQ(Value("Enabled"), "False");
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Enable"));
    // The button turns on the engine's gyroscope itself and not just a flag of the page.
    EXPECT_TRUE(engine::Gyroscope::enabled());
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Enabled", "Update Interval", "Attitude", "Gravity",
                                                     "Rotation Rate", "Rotation Rate Unbiased", "User Acceleration"}));
    EXPECT_EQ(Value("Attitude"), "(0.00, 90.00, 0.00)");
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Disable"));
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Enabled"}));

    // The compass follows the same pattern: one row while it is off, and the readings once its
    // button is pressed.
    InputCompassInformationWindow compass;
    Show(compass);
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Enabled"}));
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Enable"));
    EXPECT_EQ(RowTitles(), (std::vector<std::string>{"Enabled", "Heading Accuracy", "Magnetic Heading", "Raw Vector",
                                                     "Timestamp", "True Heading"}));
}

TEST_F(InformationPagesTest, SceneAndPathPagesShowTheLoadedSceneAndForwardSlashes) {
    engine::GameObject::Create("a");
    engine::GameObject::Create("b");
    SceneInformationWindow scene;
    Show(scene); // the probe's object is a third root
    EXPECT_EQ(Value("Active Scene Name"), "Test");
    EXPECT_EQ(Value("Active Scene Root Count"), "3");
    EXPECT_EQ(Value("Active Scene Is Valid"), "True");
    EXPECT_EQ(Value("Active Scene Is Loaded"), "True");
    EXPECT_EQ(Value("Scene Count"), "1");

    engine::ApplicationFacts app;
    // The escaped literal holds single backslashes, C:\logs\console.log, and each must come out as
    // a forward slash.
    app.consoleLogPath = "C:\\logs\\console.log";
    engine::ApplicationInfo::SetFacts(app);
    PathInformationWindow path;
    Show(path);
    EXPECT_EQ(Value("Console Log Path"), "C:/logs/console.log");
    EXPECT_EQ(Value("Persistent Data Path"), engine::Application::persistentDataPath());
    EXPECT_EQ(RowTitles(),
              (std::vector<std::string>{"Current Directory", "Data Path", "Persistent Data Path",
                                        "Streaming Assets Path", "Temporary Cache Path", "Console Log Path"}));
}

TEST_F(InformationPagesTest, TimePageReadsTheEngineClock) {
    TimeInformationWindow page;
    // Frames still run and draw at a time scale of 0, so the page can show the pause.
    engine::Time::SetTimeScale(0);
    Show(page);
    EXPECT_EQ(Value("Time Scale"), "0 [Pause]");
    engine::Time::SetTimeScale(0.5f);
    // The row keeps the text of the last drawn frame, so a changed scale appears only after
    // another one.
    RunFrames(1);
    EXPECT_EQ(Value("Time Scale"), "0.5 [Slower]");
    // The counter is read after the frame has finished and before the next one starts, so it
    // equals the number that the page drew.
    EXPECT_EQ(Value("Frame Count"), std::to_string(engine::Time::frameCount()));
    EXPECT_EQ(Value("In Fixed Time Step"), "False");
    EXPECT_EQ(RowTitles().size(), 19u);
    // The time scale is engine-wide and would otherwise stay at 0.5 for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST_F(InformationPagesTest, ChoosingAQualityLevelInTheGridChangesItWithTheToggleSetting) {
    QualityInformationWindow page;
    Show(page);
    EXPECT_EQ(Value("Current Quality Level"), "Ultra");
    for (const char* title : {"<b>Quality Level</b>", "<b>Rendering Information</b>", "<b>Shadows Information</b>",
                              "<b>Other Information</b>"}) {
        EXPECT_TRUE(Drew(GUIWidgetType::Label, title)) << title;
    }
    const engine::GUIDrawnWidget* grid = engine::GUIRecord::FindAll(GUIWidgetType::SelectionGrid).at(0);
    EXPECT_EQ(grid->texts, engine::QualitySettings::names());
    // Levels are numbered from 0 in the order of the names, so 5 is "Ultra" here, and the cells
    // used below are 1 for "Low" and 3 for "High".
    EXPECT_EQ(grid->selected, 5);
    // Cells 0 and 2 share a row while cell 3 starts the next, and y grows downwards, so the two
    // checks together fix the width of the grid at three.
    EXPECT_FLOAT_EQ(grid->cells[0].y, grid->cells[2].y); // three per row
    EXPECT_GT(grid->cells[3].y, grid->cells[0].y);

    // The rectangle is copied out before the click, because the click draws new frames and with
    // them a new grid. The grid is looked up again before the second click for the same reason.
    const engine::Rect low = grid->cells[1];
    gui_test::Click({low.x + low.width / 2, low.y + low.height / 2});
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    // The toggle starts switched off, so the first change is made without the expensive part.
    EXPECT_FALSE(engine::QualitySettings::lastApplyExpensiveChanges());
    EXPECT_EQ(Value("Current Quality Level"), "Ultra"); // the row was drawn before the grid answered
    RunFrames(1);
    EXPECT_EQ(Value("Current Quality Level"), "Low");

    // The toggle only stores the choice; it is handed to the engine with the next change of level,
    // which is why another cell has to be clicked after it.
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Toggle, "Apply expensive changes on quality level change."));
    const engine::GUIDrawnWidget* again = engine::GUIRecord::FindAll(GUIWidgetType::SelectionGrid).at(0);
    const engine::Rect high = again->cells[3];
    gui_test::Click({high.x + high.width / 2, high.y + high.height / 2});
    RunFrames(1);
    EXPECT_EQ(Value("Current Quality Level"), "High");
    EXPECT_TRUE(engine::QualitySettings::lastApplyExpensiveChanges());
    // These values belong to the "High" level, so they show that the other rows follow the new
    // level and not just its name.
    EXPECT_EQ(Value("Anti Aliasing"), "2");
    EXPECT_EQ(Value("Async Upload Time Slice"), "2 ms");
    EXPECT_EQ(Value("Async Upload Buffer Size"), "16 MB");
}

TEST_F(InformationPagesTest, ProfilerPageShowsTheBinaryLogAndByteSizes) {
    engine::MemoryFigures memory;
    // 1024 * 1024 bytes is exactly 1.00 MB, and 1023 on the next line is the largest count still
    // shown in bytes. Sizes not set here stay at zero and print as "0 Bytes".
    memory.usedHeapSize = 1024 * 1024;
    memory.managedUsedSize = 1023;
    engine::Profiler::SetMemory(memory);
    ProfilerInformationWindow page;
    Show(page);
    EXPECT_EQ(Value("Enable Binary Log"), "False");
    EXPECT_EQ(Value("Used Heap Size"), "1.00 MB");
    EXPECT_EQ(Value("Managed Used Size"), "1023 Bytes");
    EXPECT_EQ(Value("Temp Allocator Size"), "0 Bytes");

    engine::ProfilerFacts facts;
    facts.enableBinaryLog = true;
    facts.logFile = "/tmp/profile.raw";
    engine::Profiler::SetFacts(facts);
    // The facts were replaced while the page was on show, so one more frame is enough to see them;
    // the page need not be shown again.
    RunFrames(1);
    // The log file is appended after a comma while the log is on; with it off, the row above was a
    // bare "False".
    EXPECT_EQ(Value("Enable Binary Log"), "True, /tmp/profile.raw");
    EXPECT_EQ(RowTitles().size(), 15u);
}

} // namespace
