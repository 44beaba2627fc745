/*
 * Tests the registry that creates framework modules on request, keeps them ordered by priority,
 * updates the marked ones and shuts them all down. The small modules defined first write to one
 * journal when they are updated or shut down, and the tests compare that journal with the expected
 * order. They are registered under the framework's namespace and looked up by name, so class names
 * and registered names have to agree. The fixture shuts the registry down around each test,
 * because its instances are shared by the whole process.
 */
#include "framework/module/ModuleImpSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/base/VovavAzuravException.h"
#include "tests/framework/module/FrameworkTestScene.h"

// Test implementations live in the framework's namespace, as the name rule requires.
namespace VovavAzurav {

// The registry creates the modules itself and hands them nothing from the test, so they write to
// this shared list. As a local static it is constructed on first use.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

template <int P>
class TestPriorityImp : public ModuleImp {
public:
    // Fixed by the template argument, so modules with equal priorities, such as TestZeroA and
    // TestZeroB, can be declared to test ties.
    int Priority() const override { return P; }
    // GetType gives the concrete class, so one base can journal the right name for each module.
    void Update(float, float) override { Journal().push_back("update " + GetType().Name()); }
    void Shutdown() override { Journal().push_back("shutdown " + GetType().Name()); }
};

// Each module has to be a class of its own with its own ENGINE_TYPE, because the registry tells
// modules apart by type.
#define TEST_IMP(Name, P)                                                                                             \
    class Name : public TestPriorityImp<P> {                                                                          \
        ENGINE_TYPE(Name)                                                                                             \
    };
// All of these but TestUnmarked get UpdateModuleAttribute below. TestUnmarked should appear in the
// module list and in the shutdown, but not in an update pass.
TEST_IMP(TestZeroA, 0)
TEST_IMP(TestZeroB, 0)
TEST_IMP(TestSix, 6)
TEST_IMP(TestOne, 1)
TEST_IMP(TestMinusOne, -1)
TEST_IMP(TestUnmarked, 3)
#undef TEST_IMP

ENGINE_REGISTER_TYPE(VovavAzurav::TestZeroA, "VovavAzurav.TestZeroA", VovavAzurav::ModuleImp)
ENGINE_REGISTER_TYPE(VovavAzurav::TestZeroB, "VovavAzurav.TestZeroB", VovavAzurav::ModuleImp)
ENGINE_REGISTER_TYPE(VovavAzurav::TestSix, "VovavAzurav.TestSix", VovavAzurav::ModuleImp)
ENGINE_REGISTER_TYPE(VovavAzurav::TestOne, "VovavAzurav.TestOne", VovavAzurav::ModuleImp)
ENGINE_REGISTER_TYPE(VovavAzurav::TestMinusOne, "VovavAzurav.TestMinusOne", VovavAzurav::ModuleImp)
ENGINE_REGISTER_TYPE(VovavAzurav::TestUnmarked, "VovavAzurav.TestUnmarked", VovavAzurav::ModuleImp)
ENGINE_TYPE_FLAG(VovavAzurav::TestZeroA, VovavAzurav::UpdateModuleAttribute)
ENGINE_TYPE_FLAG(VovavAzurav::TestZeroB, VovavAzurav::UpdateModuleAttribute)
ENGINE_TYPE_FLAG(VovavAzurav::TestSix, VovavAzurav::UpdateModuleAttribute)
ENGINE_TYPE_FLAG(VovavAzurav::TestOne, VovavAzurav::UpdateModuleAttribute)
ENGINE_TYPE_FLAG(VovavAzurav::TestMinusOne, VovavAzurav::UpdateModuleAttribute)

// Requested by interface: "ITestWidgetManager" resolves to "TestWidgetManager".
class ITestWidgetManager {
    ENGINE_INTERFACE(ITestWidgetManager)
public:
    virtual ~ITestWidgetManager() = default;
    virtual int Widgets() const = 0;
};
class TestWidgetManager : public ModuleImp, public ITestWidgetManager {
    ENGINE_TYPE(TestWidgetManager)
public:
    // A fixed number that shows a call through the interface reaching this class.
    int Widgets() const override { return 3; }
    void Shutdown() override {}
};
// The implementation lists the interface among its bases, and the two names differ only by the
// leading I, which is how one is found from the other.
ENGINE_REGISTER_TYPE(VovavAzurav::ITestWidgetManager, "VovavAzurav.ITestWidgetManager")
ENGINE_REGISTER_TYPE(VovavAzurav::TestWidgetManager, "VovavAzurav.TestWidgetManager", VovavAzurav::ModuleImp,
                     VovavAzurav::ITestWidgetManager)

// An interface whose implementation does not exist: the fallback finds the interface itself,
// which cannot be created.
class ITestMissing {
    ENGINE_INTERFACE(ITestMissing)
};
ENGINE_REGISTER_TYPE(VovavAzurav::ITestMissing, "VovavAzurav.ITestMissing")

// Creates another marked implementation from inside the update pass.
class TestSpawner : public ModuleImp {
    ENGINE_TYPE(TestSpawner)
public:
    // Higher than the other modules here, so the new module is created while the rest of the pass
    // is still to come.
    int Priority() const override { return 10; }
    void Update(float, float) override {
        Journal().push_back("update TestSpawner");
        // On later passes this finds the existing TestZeroA and creates nothing.
        ModuleImpSystem::GetModule<TestZeroA>();
    }
    void Shutdown() override {}
};
ENGINE_REGISTER_TYPE(VovavAzurav::TestSpawner, "VovavAzurav.TestSpawner", VovavAzurav::ModuleImp)
ENGINE_TYPE_FLAG(VovavAzurav::TestSpawner, VovavAzurav::UpdateModuleAttribute)

class TestFailingShutdown : public ModuleImp {
    ENGINE_TYPE(TestFailingShutdown)
public:
    // Throws so that a test can show the remaining modules still being shut down.
    void Shutdown() override { throw std::runtime_error("broken"); }
};
ENGINE_REGISTER_TYPE(VovavAzurav::TestFailingShutdown, "VovavAzurav.TestFailingShutdown", VovavAzurav::ModuleImp)

} // namespace VovavAzurav

// Outside the framework's namespace.
namespace outside {
class IForeignManager {
    ENGINE_INTERFACE(IForeignManager)
};
// Registered on purpose, so that the request fails because of the namespace and not because the
// type is unknown.
ENGINE_REGISTER_TYPE(outside::IForeignManager, "outside.IForeignManager")
} // namespace outside

namespace {

using namespace VovavAzurav;

class ModuleImpSystemTest : public framework_test::FrameworkTestScene {
protected:
    void SetUp() override {
        FrameworkTestScene::SetUp();
        // Drops instances left from earlier. The journal is cleared afterwards because this call
        // may itself write shutdown entries.
        ModuleImpSystem::Shutdown();
        Journal().clear();
    }
    void TearDown() override {
        // Runs before the base teardown so that the modules shut down while the player and the
        // console capture are still in place.
        ModuleImpSystem::Shutdown();
        FrameworkTestScene::TearDown();
    }
};

TEST_F(ModuleImpSystemTest, InterfaceAndClassRequestsShareOneInstance) {
    ITestWidgetManager* byInterface = ModuleImpSystem::GetModule<ITestWidgetManager>();
    ASSERT_NE(byInterface, nullptr);
    EXPECT_EQ(byInterface->Widgets(), 3);
    TestWidgetManager* byClass = ModuleImpSystem::GetModule<TestWidgetManager>();
    // The two pointers have different static types and may differ in address, so the interface
    // pointer is cast to the class before comparing.
    EXPECT_EQ(dynamic_cast<TestWidgetManager*>(byInterface), byClass);
    ModuleImpSystem::GetModule<ITestWidgetManager>();
    // Three requests through two types leave one module.
    EXPECT_EQ(ModuleImpSystem::Count(), 1);
}

TEST_F(ModuleImpSystemTest, BadRequestsRaiseTheirExactMessages) {
    try {
        ModuleImpSystem::GetModule<outside::IForeignManager>();
        // Reached only if nothing was raised; without it a missing exception would pass unnoticed.
        FAIL();
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "You must get a Framework module, but 'outside.IForeignManager' is not.");
    }
    try {
        ModuleImpSystem::GetModule<ITestMissing>();
        FAIL();
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Can not create module 'VovavAzurav.ITestMissing'.");
    }
    // Neither failed request may leave an entry behind.
    EXPECT_EQ(ModuleImpSystem::Count(), 0);
}

// Modules are requested out of order with priorities 0, -1, 1, 0, 3, 6 and must be listed as 6, 3,
// 1, 0, 0, -1. The tie at 0 keeps TestZeroA ahead of TestZeroB because it was created first.
TEST_F(ModuleImpSystemTest, OrdersByDescendingPriorityWithTiesInCreationOrder) {
    ModuleImpSystem::GetModule<TestZeroA>();
    ModuleImpSystem::GetModule<TestMinusOne>();
    ModuleImpSystem::GetModule<TestOne>();
    ModuleImpSystem::GetModule<TestZeroB>();
    ModuleImpSystem::GetModule<TestUnmarked>();
    ModuleImpSystem::GetModule<TestSix>();

    std::vector<std::string> order;
    for (ModuleImp* m : ModuleImpSystem::Modules()) order.push_back(m->GetType().Name());
    EXPECT_EQ(order, (std::vector<std::string>{"TestSix", "TestUnmarked", "TestOne", "TestZeroA", "TestZeroB",
                                                "TestMinusOne"}));

    ModuleImpSystem::Update(0.1f, 0.2f);
    // TestUnmarked has priority 3 but is missing between TestSix and TestOne, since it does not
    // carry the update flag.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"update TestSix", "update TestOne", "update TestZeroA",
                                                    "update TestZeroB", "update TestMinusOne"}));

    Journal().clear();
    ModuleImpSystem::Shutdown();
    // Shutdown is the exact reverse of the list, so a module can still use those of higher
    // priority while it closes. It includes the unmarked one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"shutdown TestMinusOne", "shutdown TestZeroB",
                                                    "shutdown TestZeroA", "shutdown TestOne", "shutdown TestUnmarked",
                                                    "shutdown TestSix"}));
    EXPECT_EQ(ModuleImpSystem::Count(), 0);
    // The update list is separate from the module list and has to be emptied too, or it would hold
    // pointers to modules that are gone.
    EXPECT_TRUE(ModuleImpSystem::UpdateModules().empty());
}

// Inserting into the ordered list during the pass must not disturb the walk through it: TestZeroB
// still gets exactly one update.
TEST_F(ModuleImpSystemTest, CreatingAMarkedModuleMidPassNeitherSkipsNorRepeats) {
    ModuleImpSystem::GetModule<TestSpawner>();
    ModuleImpSystem::GetModule<TestZeroB>();
    ModuleImpSystem::Update(0, 0);
    // TestZeroA comes into being during the pass: it waits for the next one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"update TestSpawner", "update TestZeroB"}));
    Journal().clear();
    ModuleImpSystem::Update(0, 0);
    // TestZeroA now takes its place after TestZeroB, having the same priority but a later
    // creation.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"update TestSpawner", "update TestZeroB", "update TestZeroA"}));
}

TEST_F(ModuleImpSystemTest, AFailingShutdownIsLoggedAndTheOthersStillShutDown) {
    ModuleImpSystem::GetModule<TestSix>();
    ModuleImpSystem::GetModule<TestFailingShutdown>();
    ModuleImpSystem::GetModule<TestMinusOne>();
    ModuleImpSystem::Shutdown();
    // The exception is contained in the module that raised it: both others have their entries, and
    // the count still drops to 0.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"shutdown TestMinusOne", "shutdown TestSix"}));
    EXPECT_EQ(ModuleImpSystem::Count(), 0);
    EXPECT_TRUE(LoggedContaining(engine::LogType::Error, "VovavAzurav.TestFailingShutdown"));
    // The next start creates fresh instances.
    EXPECT_NE(ModuleImpSystem::GetModule<TestSix>(), nullptr);
    // The failed shutdown leaves nothing behind, so only the new module is counted.
    EXPECT_EQ(ModuleImpSystem::Count(), 1);
}

} // namespace
