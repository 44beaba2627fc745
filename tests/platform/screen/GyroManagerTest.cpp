/*
 * Tests GyroManager's notch check and its rotation switch. A Java class defined by the test stands
 * in for the device's helper; the manager asks it when it starts and keeps the answer in a static
 * flag, which Provider also exposes to the scripts. The helper must be defined before the frame in
 * which the component starts, otherwise that start fails.
 */
#include "platform/screen/GyroManager.h"

#include "engine/core/GameObject.h"
#include "tests/platform/PlatformFixture.h"

namespace platform_test {
namespace {

class GyroManagerTest : public PlatformFixture {
protected:
    // Installs the notch helper answering `answer`, counting the calls.
    void InstallHelper(bool answer) {
        // Installing again replaces the answer, while the count goes on, because both versions add
        // to the same fixture member.
        engine::JavaBridge::DefineClass(GyroManager::kNotchHelperClass)
            .StaticMethod(GyroManager::kHasNotchMethod, [this, answer](const engine::JavaArgs& args) {
                ++asked;
                EXPECT_TRUE(args.empty());
                return engine::JavaValue(answer);
            });
    }
    GyroManager* StartGyro() {
        auto* gyro = engine::GameObject::Create("Gyro")->AddComponent<GyroManager>();
        // The helper is asked during the start, which happens in this frame and not in
        // AddComponent.
        RunFrames(1);
        return gyro;
    }
    int asked = 0;
};

TEST_F(GyroManagerTest, AsksTheJavaHelperWhenItStartsAndKeepsTheAnswer) {
    EXPECT_TRUE(GyroManager::Notch()) << "a device never asked counts as notched";
    EXPECT_TRUE(Provider::HasNotch());
    InstallHelper(false);
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);

    GyroManager* gyro = StartGyro();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(GyroManager::Notch());
    EXPECT_FALSE(Provider::HasNotch()) << "the scripts read the same flag";
    EXPECT_EQ(gyro->curOrientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(Logged(engine::LogType::Log, "------- CurOrientation ... LandscapeLeft"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "是否为刘海屏: False"));
    // The class handle opened for the question has been released by the time the start is over.
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0);

    InstallHelper(true);
    gyro->CheckNotch();
    EXPECT_TRUE(GyroManager::Notch());
    EXPECT_TRUE(Logged(engine::LogType::Log, "是否为刘海屏: True"));
    RunFrames(2);
    EXPECT_EQ(asked, 2) << "asked once at start, and again only when told";
}

TEST_F(GyroManagerTest, WithoutTheHelperTheStartFailsAndTheFlagStaysTrue) {
    StartGyro();
    // The missing class makes the start throw, and the engine turns that into a log entry, so the
    // frame itself completes.
    EXPECT_TRUE(Logged(engine::LogType::Exception,
                       "java.lang.ClassNotFoundException: " + std::string(GyroManager::kNotchHelperClass)));
    EXPECT_TRUE(GyroManager::Notch());

    // A helper that throws on the call: the handle is released and the flag keeps its value.
    engine::JavaBridge::DefineClass(GyroManager::kNotchHelperClass)
        .StaticMethod(GyroManager::kHasNotchMethod, [](const engine::JavaArgs&) -> engine::JavaValue {
            throw engine::JavaException("java.lang.SecurityException: denied");
        });
    // The failed start leaves the object and its component in place, so the check can be repeated
    // on them.
    auto* gyro = engine::GameObject::Find("Gyro")->GetComponent<GyroManager>();
    // Called directly, outside the engine's start, the exception reaches the caller.
    EXPECT_THROW(gyro->CheckNotch(), engine::JavaException);
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0);
    EXPECT_TRUE(GyroManager::Notch());
}

TEST_F(GyroManagerTest, TheGyroLockSetsAllFourRotationPermissions) {
    InstallHelper(true);
    GyroManager* gyro = StartGyro();
    // The argument is written unchanged to the permissions, so true allows rotation to all four
    // orientations. Trying both values catches a permission that is left unset, since it would be
    // wrong in one of the passes.
    for (bool isLock : {false, true}) {
        gyro->SetGyroLock(isLock);
        EXPECT_EQ(engine::Screen::autorotateToLandscapeLeft, isLock);
        EXPECT_EQ(engine::Screen::autorotateToLandscapeRight, isLock);
        EXPECT_EQ(engine::Screen::autorotateToPortrait, isLock);
        EXPECT_EQ(engine::Screen::autorotateToPortraitUpsideDown, isLock);
    }
}

} // namespace
} // namespace platform_test
