/*
 * Resolves calls, static field reads and object creation against the definitions installed in
 * JavaBridge at that moment, and turns whatever is not found into a JavaException. Objects and
 * class handles remember their class by name, not by pointer, so a definition changed between two
 * calls takes effect at the next one. The header's templates pack native arguments, go through the
 * untyped functions here and convert the result back.
 */
#include "engine/device/JavaObject.h"

#include "engine/device/JavaBridge.h"

namespace engine {

namespace {

const JavaClassDefinition& RequireClass(const std::string& className) {
    const JavaClassDefinition* definition = JavaBridge::FindClass(className);
    if (definition == nullptr) throw JavaException("java.lang.ClassNotFoundException: " + className);
    return *definition;
}

} // namespace

const char* JavaTypeName(const JavaValue& value) {
    // The order must match the alternatives of JavaValue, because index() selects the name: an
    // int32_t is alternative 2 and gives "int".
    static constexpr const char* kNames[] = {"null", "boolean", "int", "long", "float", "double", "String", "Object"};
    // A null object pointer still has the index of the object alternative and would read "Object",
    // so it is caught first and named like monostate.
    if (const auto* object = std::get_if<JavaObjectPtr>(&value); object != nullptr && *object == nullptr)
        return kNames[0];
    return kNames[value.index()];
}

// ---- objects ---------------------------------------------------------------

JavaObjectPtr JavaObject::New(const std::string& className) {
    // Called only for its exception. The public constructor does not check the class, so an object
    // made directly fails at its first Invoke instead.
    RequireClass(className);
    return std::make_shared<JavaObject>(className);
}

JavaValue JavaObject::Invoke(const std::string& method, const JavaArgs& args) {
    const JavaClassDefinition& definition = RequireClass(m_className);
    const JavaClassDefinition::InstanceHandler* handler = definition.FindMethod(method);
    if (handler == nullptr || !*handler)
        throw JavaException("java.lang.NoSuchMethodError: no method " + method + " in class " + m_className);
    // A copy: the handler may install other handlers of this class while it runs.
    const JavaClassDefinition::InstanceHandler call = *handler;
    return call(*this, args);
}

JavaValue JavaObject::GetValue(const std::string& field) const {
    // Fields live in the object itself and exist from their first Set; the class definition is not
    // consulted.
    auto it = m_fields.find(field);
    if (it == m_fields.end())
        throw JavaException("java.lang.NoSuchFieldError: no field " + field + " in class " + m_className);
    return it->second;
}

// ---- class handles ---------------------------------------------------------

JavaClass::JavaClass(std::string className) : m_className(std::move(className)) {
    // Must come before HandleOpened: if it throws, the destructor does not run, so a count already
    // raised would never be lowered.
    RequireClass(m_className);
    JavaBridge::HandleOpened();
}

void JavaClass::Dispose() {
    if (m_disposed) return;
    // The flag makes the release happen once: after an explicit Dispose, the destructor's call
    // returns early and the count is not lowered a second time.
    m_disposed = true;
    JavaBridge::HandleReleased();
}

void JavaClass::CheckOpen() const {
    if (m_disposed) throw JavaException("java.lang.IllegalStateException: class " + m_className + " was released");
}

JavaValue JavaClass::InvokeStatic(const std::string& method, const JavaArgs& args) {
    CheckOpen();
    const JavaClassDefinition::StaticHandler* handler = RequireClass(m_className).FindStatic(method);
    if (handler == nullptr || !*handler)
        throw JavaException("java.lang.NoSuchMethodError: no static method " + method + " in class " + m_className);
    // Copied as in Invoke: a static handler that reinstalls its own name would otherwise destroy
    // the function object it is running from.
    const JavaClassDefinition::StaticHandler call = *handler;
    return call(args);
}

JavaValue JavaClass::GetStaticValue(const std::string& field) const {
    CheckOpen();
    const JavaValue* value = RequireClass(m_className).FindStaticField(field);
    if (value == nullptr)
        throw JavaException("java.lang.NoSuchFieldError: no static field " + field + " in class " + m_className);
    return *value;
}

} // namespace engine
