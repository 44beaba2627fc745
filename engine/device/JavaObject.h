#pragma once
// The Java side of the device, as the native code sees it: values that cross the bridge, handles on Java
// classes (static methods and fields) and Java objects (instance methods and fields). What a class answers
// is installed by the build or by a test (JavaBridge.h); a class, method or field that nobody installed is
// a JavaException, as on a device whose application package lacks it. Main thread only.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class JavaObject;
using JavaObjectPtr = std::shared_ptr<JavaObject>; // shared by the Java side and every native holder

// One value crossing the bridge; monostate is Java's null (and a void result).
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObjectPtr>;
using JavaArgs = std::vector<JavaValue>;

// An error raised on the Java side or by the bridge itself; the message starts with the Java exception's
// class name ("java.lang.ClassNotFoundException: a.b.C").
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kind of a value in messages: "null", "boolean", "int", "long", "float", "double", "String", "Object".
const char* JavaTypeName(const JavaValue& value);

namespace detail {

// The kind name of the native type R, as JavaTypeName gives it for a value of that kind.
template <class R> constexpr const char* JavaTypeNameOf() {
    if constexpr (std::is_same_v<R, bool>)
        return "boolean";
    else if constexpr (std::is_same_v<R, int32_t>)
        return "int";
    else if constexpr (std::is_same_v<R, int64_t>)
        return "long";
    else if constexpr (std::is_same_v<R, float>)
        return "float";
    else if constexpr (std::is_same_v<R, double>)
        return "double";
    else if constexpr (std::is_same_v<R, std::string>)
        return "String";
    else
        return "Object";
}

// A native argument as a bridge value: texts become String, integers int (up to 32 bits) or long.
template <class T> JavaValue ToJava(T&& value) {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, JavaValue>) {
        return value;
    } else if constexpr (std::is_same_v<V, bool>) {
        return JavaValue(value);
    } else if constexpr (std::is_integral_v<V> && sizeof(V) <= sizeof(int32_t)) {
        return JavaValue(static_cast<int32_t>(value));
    } else if constexpr (std::is_integral_v<V>) {
        return JavaValue(static_cast<int64_t>(value));
    } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
        return JavaValue(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return JavaValue(std::string(std::string_view(value)));
    } else if constexpr (std::is_same_v<V, JavaObjectPtr> || std::is_same_v<V, std::nullptr_t>) {
        return JavaValue(JavaObjectPtr(value));
    } else {
        static_assert(sizeof(V) == 0, "this type cannot cross the Java bridge");
    }
}

template <class... A> JavaArgs Pack(A&&... args) {
    JavaArgs packed;
    packed.reserve(sizeof...(A));
    (packed.push_back(ToJava(std::forward<A>(args))), ...);
    return packed;
}

// The result as R; throws JavaException "java.lang.ClassCastException: ..." when it is of another kind.
// An object result also accepts null.
template <class R> R FromJava(const JavaValue& value, std::string_view what) {
    if constexpr (std::is_same_v<R, JavaValue>) {
        return value;
    } else if constexpr (std::is_same_v<R, JavaObjectPtr>) {
        if (std::holds_alternative<std::monostate>(value)) return nullptr;
    }
    if constexpr (!std::is_same_v<R, JavaValue>) {
        if (const R* v = std::get_if<R>(&value)) return *v;
        throw JavaException("java.lang.ClassCastException: " + std::string(what) + " gave " + JavaTypeName(value) +
                            ", not " + JavaTypeNameOf<R>());
    }
}

} // namespace detail

// An instance of a Java class. Its methods are those installed on its class; its fields start empty.
class JavaObject {
public:
    // A new instance of `className` (Java's `new`); throws JavaException when the class is unknown.
    static JavaObjectPtr New(const std::string& className);
    explicit JavaObject(std::string className) : m_className(std::move(className)) {}

    const std::string& className() const { return m_className; }

    // Calls an instance method; the result is dropped.
    template <class... A> void Call(const std::string& method, A&&... args) {
        Invoke(method, detail::Pack(std::forward<A>(args)...));
    }
    // Calls an instance method returning R (bool, int32_t, int64_t, float, double, std::string, JavaObjectPtr).
    template <class R, class... A> R CallResult(const std::string& method, A&&... args) {
        return detail::FromJava<R>(Invoke(method, detail::Pack(std::forward<A>(args)...)), method);
    }
    // The method's raw result; throws JavaException "java.lang.NoSuchMethodError: ..." when the class has no
    // such instance method, and whatever the method itself throws.
    JavaValue Invoke(const std::string& method, const JavaArgs& args);

    // An instance field; "java.lang.NoSuchFieldError: ..." when it was never set.
    template <class R> R Get(const std::string& field) const { return detail::FromJava<R>(GetValue(field), field); }
    JavaValue GetValue(const std::string& field) const;
    template <class V> void Set(const std::string& field, V&& value) {
        m_fields[field] = detail::ToJava(std::forward<V>(value));
    }

private:
    std::string m_className;
    std::unordered_map<std::string, JavaValue> m_fields;
};

// A handle on a Java class, held from construction until Dispose (or destruction): the bridge counts the
// open handles (JavaBridge::OpenClassHandles), so code that forgets to release one is seen.
class JavaClass {
public:
    // Opens the class; throws JavaException "java.lang.ClassNotFoundException: <name>" (no handle is held).
    explicit JavaClass(std::string className);
    ~JavaClass() { Dispose(); }
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    const std::string& className() const { return m_className; }
    // Releases the handle; later calls throw JavaException. Safe to call again.
    void Dispose();
    bool IsDisposed() const { return m_disposed; }

    // Calls a static method; the result is dropped.
    template <class... A> void CallStatic(const std::string& method, A&&... args) {
        InvokeStatic(method, detail::Pack(std::forward<A>(args)...));
    }
    // Calls a static method returning R.
    template <class R, class... A> R CallStaticResult(const std::string& method, A&&... args) {
        return detail::FromJava<R>(InvokeStatic(method, detail::Pack(std::forward<A>(args)...)), method);
    }
    // The static method's raw result; "java.lang.NoSuchMethodError: ..." when there is none of that name.
    JavaValue InvokeStatic(const std::string& method, const JavaArgs& args);

    // A static field; "java.lang.NoSuchFieldError: ..." when the class has none of that name.
    template <class R> R GetStatic(const std::string& field) const {
        return detail::FromJava<R>(GetStaticValue(field), field);
    }
    JavaValue GetStaticValue(const std::string& field) const;

private:
    void CheckOpen() const;

    std::string m_className;
    bool m_disposed = false;
};

} // namespace engine
