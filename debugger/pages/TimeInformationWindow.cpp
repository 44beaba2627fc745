/*
 * Draws one debugger page from values read afresh on each draw, so the page keeps no state of its
 * own. The numbers come from the static Time view, from TimeInfo and its facts, and, for the
 * fixed-step flag, from the player's clock directly. Each is turned into text and drawn as a row
 * inside one framed box.
 */
#include "debugger/pages/TimeInformationWindow.h"

#include "debugger/pages/detail/PageText.h"
#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/diagnostics/TimeInfo.h"

namespace VovavAzurav {

using namespace pages_detail;

// The order of the tests covers the whole range: 0.5 passes the first test and gives "Slower", 2
// gives "Faster", and what matches none, such as 1, falls through to "Normal".
std::string TimeInformationWindow::GetTimeScaleDescription(float timeScale) {
    if (timeScale <= 0) return "Pause";
    if (timeScale < 1) return "Slower";
    if (timeScale > 1) return "Faster";
    return "Normal";
}

void TimeInformationWindow::OnDrawScrollableWindow() {
    const engine::TimeFacts& facts = engine::TimeInfo::facts();
    // Read once so that the number and the word beside it describe the same value.
    const float timeScale = engine::Time::timeScale();
    // Its destructor closes the frame at the end of the method, so rows must be drawn while it is
    // in scope.
    TitledBox box("<b>Time Information</b>");
    DrawItem("Time Scale", Utility::Text::Format("{0} [{1}]", timeScale, GetTimeScaleDescription(timeScale)));
    DrawItem("Realtime Since Startup", Text(engine::Time::realtimeSinceStartup()));
    DrawItem("Time Since Level Load", Text(engine::TimeInfo::timeSinceLevelLoad()));
    DrawItem("Time", Text(engine::Time::time()));
    DrawItem("Fixed Time", Text(engine::Time::fixedTime()));
    DrawItem("Unscaled Time", Text(engine::Time::unscaledTime()));
    DrawItem("Fixed Unscaled Time", Text(engine::TimeInfo::fixedUnscaledTime()));
    DrawItem("Delta Time", Text(engine::Time::deltaTime()));
    DrawItem("Fixed Delta Time", Text(engine::Time::fixedDeltaTime()));
    DrawItem("Unscaled Delta Time", Text(engine::Time::unscaledDeltaTime()));
    DrawItem("Fixed Unscaled Delta Time", Text(engine::TimeInfo::fixedUnscaledDeltaTime()));
    DrawItem("Smooth Delta Time", Text(engine::TimeInfo::smoothDeltaTime()));
    DrawItem("Maximum Delta Time", Text(engine::Time::maximumDeltaTime()));
    DrawItem("Maximum Particle Delta Time", Text(facts.maximumParticleDeltaTime));
    DrawItem("Frame Count", Text(engine::Time::frameCount()));
    DrawItem("Rendered Frame Count", Text(engine::TimeInfo::renderedFrameCount()));
    DrawItem("Capture Framerate", Text(facts.captureFramerate));
    DrawItem("Capture Delta Time", Text(facts.captureDeltaTime));
    // True between EnterFixedStep and ExitFixedStep, when the clock's time and delta time give the
    // fixed values instead.
    DrawItem("In Fixed Time Step", YesNo(engine::Player::Instance().clock().inFixedTimeStep()));
}

} // namespace VovavAzurav
