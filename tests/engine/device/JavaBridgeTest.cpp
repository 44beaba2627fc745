#include "engine/device/JavaBridge.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"

namespace {

// Records every message it receives as "<object>.<method>(<text>)"; answers only the methods it knows.
class MessageProbe : public engine::Behaviour, public engine::IMessageReceiver {
    ENGINE_TYPE(MessageProbe)
public:
    // One list for all probes, which keeps the order of arrival across objects. It outlives a
    // test, so SetUp has to clear it.
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    std::vector<std::string> known{"OnAnswer", "Boom"};
    // Returns false for an unknown method before recording anything, which makes the bridge report
    // that there was no receiver. Boom is recorded before it throws, so the list shows that the
    // message did arrive.
    bool ReceiveMessage(const std::string& method, const std::string& text) override {
        if (std::find(known.begin(), known.end(), method) == known.end()) return false;
        Seen().push_back(gameObject()->Name() + "." + method + "(" + text + ")");
        if (method == "Boom") throw std::runtime_error("receiver failed");
        return true;
    }
};

} // namespace

// Placed outside the unnamed namespace, like the registrations of other types; MessageProbe is
// still visible here because this is the same source file.
ENGINE_REGISTER_TYPE(MessageProbe, "MessageProbe", engine::Behaviour)

namespace {

class JavaBridgeTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, and TearDown undoes the steps in reverse.
        PlayerFixture::SetUp();
        engine::JavaBridge::Reset();
        MessageProbe::Seen().clear();
    }
    void TearDown() override {
        engine::JavaBridge::Reset();
        PlayerFixture::TearDown();
    }
};

TEST_F(JavaBridgeTest, StaticCallsReachTheInstalledHandlerWithTheirArgumentsAndResult) {
    // Filled by the handler through a reference capture, so the test can inspect what really
    // arrived.
    engine::JavaArgs seen;
    engine::JavaBridge::DefineClass("com.example.Helper")
        .StaticMethod("sum",
                      [&](const engine::JavaArgs& args) {
                          seen = args;
                          return engine::JavaValue(int32_t{7});
                      })
        .StaticField("version", engine::JavaValue(std::string("1.2")));

    engine::JavaClass helper("com.example.Helper");
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 1);
    // One argument of each supported primitive kind, plus a literal that must arrive as a
    // std::string. The 64-bit value is 2 to the power of 40, which would be lost if it were
    // narrowed to 32 bits. 2.5 and 0.25 are exact in binary, so they can be compared without a
    // tolerance.
    EXPECT_EQ(helper.CallStaticResult<int32_t>("sum", "text", 3, int64_t{1} << 40, true, 2.5f, 0.25), 7);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(std::get<std::string>(seen[0]), "text");
    EXPECT_EQ(std::get<int32_t>(seen[1]), 3);
    EXPECT_EQ(std::get<int64_t>(seen[2]), int64_t{1} << 40);
    EXPECT_EQ(std::get<bool>(seen[3]), true);
    EXPECT_EQ(std::get<float>(seen[4]), 2.5f);
    EXPECT_EQ(std::get<double>(seen[5]), 0.25);
    EXPECT_EQ(helper.GetStatic<std::string>("version"), "1.2");

    helper.Dispose();
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0);
    EXPECT_THROW(helper.CallStatic("sum"), engine::JavaException) << "a released handle cannot be used";
    // Disposing again has to be harmless: a count lowered twice would read -1 here.
    helper.Dispose();
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0) << "a second Dispose releases nothing more";
}

TEST_F(JavaBridgeTest, WhatNobodyInstalledIsAJavaExceptionAndLeavesNoHandleOpen) {
    // The class exists but has only this one static method, so the member cases below fail on the
    // member and not on the class.
    engine::JavaBridge::DefineClass("com.example.Helper").StaticMethod("flag", [](const engine::JavaArgs&) {
        return engine::JavaValue(true);
    });
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    };
    // Each act fails at a different step: finding the class, finding the member, or converting the
    // result. The flag method runs and returns a boolean, and it is the request for a string that
    // throws.
    const Case cases[] = {
        {"unknown class", [] { engine::JavaClass c("com.example.Missing"); },
         "java.lang.ClassNotFoundException: "
         "com.example.Missing"},
        {"unknown static method", [] { engine::JavaClass("com.example.Helper").CallStatic("other"); },
         "java.lang.NoSuchMethodError"},
        {"unknown static field", [] { engine::JavaClass("com.example.Helper").GetStatic<int32_t>("x"); },
         "java.lang.NoSuchFieldError"},
        {"result of another kind",
         [] { engine::JavaClass("com.example.Helper").CallStaticResult<std::string>("flag"); },
         "java.lang.ClassCastException: flag gave boolean, not String"},
        {"new of an unknown class", [] { engine::JavaObject::New("com.example.Missing"); },
         "java.lang.ClassNotFoundException"},
        {"unknown instance method", [] { engine::JavaObject::New("com.example.Helper")->Call("run"); },
         "java.lang.NoSuchMethodError: no method run in class com.example.Helper"},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": nothing was thrown";
        } catch (const engine::JavaException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // The temporary JavaClass is destroyed as the exception unwinds and must give its handle
        // back. If the constructor itself throws, no destructor runs, so it must not have counted
        // a handle at all.
        EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0) << c.what;
    }
}

TEST_F(JavaBridgeTest, ObjectsAnswerTheirClassMethodsAndKeepTheirOwnFields) {
    engine::JavaBridge::DefineClass("com.example.Activity")
        .Method("greet", [](engine::JavaObject& self, const engine::JavaArgs& args) {
            // Stores the name on the instance that was called, not on the class, which is what the
            // two objects below tell apart.
            self.Set("last", std::get<std::string>(args.at(0)));
            return engine::JavaValue("hello " + std::get<std::string>(args.at(0)));
        });
    engine::JavaObjectPtr a = engine::JavaObject::New("com.example.Activity");
    engine::JavaObjectPtr b = engine::JavaObject::New("com.example.Activity");
    EXPECT_EQ(a->CallResult<std::string>("greet", "ann"), "hello ann");
    b->Call("greet", std::string("bob"));
    // Read after b's call: had the field been shared by the class, this would give bob.
    EXPECT_EQ(a->Get<std::string>("last"), "ann");
    EXPECT_EQ(b->Get<std::string>("last"), "bob");
    EXPECT_THROW(a->Get<std::string>("unset"), engine::JavaException);

    // An object result may be null.
    engine::JavaBridge::DefineClass("com.example.Activity").StaticMethod("getInstance", [](const engine::JavaArgs&) {
        // A default JavaValue plays the part of Java's null; asked for as an object pointer it
        // becomes nullptr and isn't a failed cast.
        return engine::JavaValue();
    });
    EXPECT_EQ(engine::JavaClass("com.example.Activity").CallStaticResult<engine::JavaObjectPtr>("getInstance"),
              nullptr);
}

TEST_F(JavaBridgeTest, TheCurrentActivityIsThePlayerClassField) {
    EXPECT_THROW(engine::JavaBridge::CurrentActivity(), engine::JavaException) << "no player class installed";
    // Looking up the activity must not leave a class handle open, whether it throws as here or
    // succeeds as below.
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0);
    engine::JavaBridge::DefineClass("com.example.Activity");
    engine::JavaObjectPtr activity = engine::JavaObject::New("com.example.Activity");
    engine::JavaBridge::SetCurrentActivity(activity);
    // Compares pointers, so it must be the very object that was set and not a copy.
    EXPECT_EQ(engine::JavaBridge::CurrentActivity(), activity);
    EXPECT_EQ(engine::JavaBridge::OpenClassHandles(), 0);
}

TEST_F(JavaBridgeTest, MessagesArriveOnTheMainThreadAtTheNextFrameInOrder) {
    engine::GameObject::Create("SDKControl")->AddComponent<MessageProbe>();
    engine::JavaBridge::SendMessage("SDKControl", "OnAnswer", "first");
    std::thread javaThread([] { engine::JavaBridge::SendMessage("SDKControl", "OnAnswer", "from another thread"); });
    // Joining before going on puts the second message behind the first for certain and makes sure
    // it is queued before the frame runs.
    javaThread.join();
    EXPECT_TRUE(MessageProbe::Seen().empty()) << "nothing is delivered before a frame runs";

    RunFrames(1);
    EXPECT_EQ(MessageProbe::Seen(),
              (std::vector<std::string>{"SDKControl.OnAnswer(first)", "SDKControl.OnAnswer(from another thread)"}));
    // The frame empties the queue, so nothing is delivered again in a later one.
    EXPECT_EQ(engine::JavaBridge::PendingMessages(), 0u);
}

TEST_F(JavaBridgeTest, UndeliverableMessagesAreWarnedAndAFailingReceiverDoesNotStopTheRest) {
    engine::GameObject* control = engine::GameObject::Create("SDKControl");
    control->AddComponent<MessageProbe>();
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->AddComponent<MessageProbe>();
    hidden->SetActive(false);

    // The first three messages fail in different ways: no such object, an inactive object, and a
    // receiver that doesn't know the method. The first two give the same warning because the
    // look-up sees active objects only.
    engine::JavaBridge::SendMessage("Nowhere", "OnAnswer", "x");
    engine::JavaBridge::SendMessage("Hidden", "OnAnswer", "x");
    engine::JavaBridge::SendMessage("SDKControl", "Unknown", "x");
    engine::JavaBridge::SendMessage("SDKControl", "Boom", "y");
    // Queued behind the failing one, so its arrival shows that the exception was caught per
    // message and not around the whole queue.
    engine::JavaBridge::SendMessage("SDKControl", "OnAnswer", "after");
    RunFrames(1);

    EXPECT_TRUE(Logged(engine::LogType::Warning, "no active object named 'Nowhere'"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "no active object named 'Hidden'"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Java message Unknown on 'SDKControl' has no receiver"));
    EXPECT_TRUE(Logged(engine::LogType::Exception, "receiver failed"));
    EXPECT_EQ(MessageProbe::Seen(), (std::vector<std::string>{"SDKControl.Boom(y)", "SDKControl.OnAnswer(after)"}));
}

TEST_F(JavaBridgeTest, AMessageForAnObjectDestroyedBeforeDeliveryIsOnlyWarned) {
    engine::GameObject* control = engine::GameObject::Create("SDKControl");
    control->AddComponent<MessageProbe>();
    // A message carries the object's name, which is looked up only on delivery. Destroying the
    // target in between therefore ends in a failed look-up, not in a stale pointer.
    engine::JavaBridge::SendMessage("SDKControl", "OnAnswer", "late");
    engine::Object::DestroyImmediate(control);
    RunFrames(1);
    EXPECT_TRUE(MessageProbe::Seen().empty());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "no active object named 'SDKControl'"));
}

} // namespace
