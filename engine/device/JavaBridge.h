#pragma once
// The device bridge: the Java classes this device offers, installed by the build (or a test) as handlers,
// and the messages that the Java side sends to a named scene object, the way a native SDK answers the
// game. Messages may be sent from any thread; they are delivered on the main thread at the early update of
// the next frame, in the order sent.

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/device/JavaObject.h"

namespace engine {

// Installed behaviour of one Java class. Main thread only.
class JavaClassDefinition {
public:
    using StaticHandler = std::function<JavaValue(const JavaArgs& args)>;
    using InstanceHandler = std::function<JavaValue(JavaObject& self, const JavaArgs& args)>;

    explicit JavaClassDefinition(std::string name) : m_name(std::move(name)) {}
    const std::string& name() const { return m_name; }

    // Answers the static method `method` (every overload: the handler sees the arguments); replaces an
    // earlier handler of that name.
    JavaClassDefinition& StaticMethod(const std::string& method, StaticHandler handler);
    // Answers the instance method `method` on every object of this class.
    JavaClassDefinition& Method(const std::string& method, InstanceHandler handler);
    // Sets a static field.
    JavaClassDefinition& StaticField(const std::string& field, JavaValue value);

    // Null when not installed.
    const StaticHandler* FindStatic(const std::string& method) const;
    const InstanceHandler* FindMethod(const std::string& method) const;
    const JavaValue* FindStaticField(const std::string& field) const;

private:
    std::string m_name;
    std::unordered_map<std::string, StaticHandler> m_statics;
    std::unordered_map<std::string, InstanceHandler> m_methods;
    std::unordered_map<std::string, JavaValue> m_staticFields;
};

// A component that accepts messages from the Java side. A message goes to every receiver on the object.
class IMessageReceiver {
public:
    virtual ~IMessageReceiver() = default;
    // Handles `method` with its one text; false when this receiver has no such method.
    virtual bool ReceiveMessage(const std::string& method, const std::string& text) = 0;
};

class JavaBridge {
public:
    // The engine's player class on the Java side, whose static field holds the current activity.
    static constexpr const char* kPlayerClass = "engine.device.PlayerActivityHolder";
    static constexpr const char* kCurrentActivityField = "currentActivity";

    // The definition of `className`, created empty on first use. The reference stays valid until Reset.
    static JavaClassDefinition& DefineClass(const std::string& className);
    // Null when the class is not installed.
    static const JavaClassDefinition* FindClass(const std::string& className);

    // The activity the player class holds (null when none was installed); the player class is opened and
    // released like any other class, so a device without it throws JavaException.
    static JavaObjectPtr CurrentActivity();
    // Installs the player class with `activity` as its current activity.
    static void SetCurrentActivity(JavaObjectPtr activity);

    // Class handles opened and not yet released.
    static int OpenClassHandles();

    // The Java side calls the method `method` of the components on the active object named `objectName` with
    // one text. Thread-safe.
    static void SendMessage(std::string objectName, std::string method, std::string text);
    // Delivers every queued message (main thread; the frame loop calls it each frame). A missing object or
    // receiver is a console warning; a receiver's exception is logged and the next message still goes out.
    static void DeliverMessages();
    // Messages sent and not yet delivered.
    static size_t PendingMessages();

    // Forgets every class, the open-handle count and the queued messages (tests).
    static void Reset();

private:
    friend class JavaClass;
    static void HandleOpened();
    static void HandleReleased();
};

} // namespace engine
