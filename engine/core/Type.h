#pragma once
// Run-time type registry: full names, bases, factories and per-type flags.
// A class declares ENGINE_TYPE(Class) in its body and registers itself with
// one ENGINE_REGISTER_TYPE line in its .cpp (libraries are linked whole-archive).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

class Reflected;
class Type;

// Root of every class that can be created or looked up by name.
class Reflected {
public:
    virtual ~Reflected() = default;
    virtual const Type& GetType() const = 0; // the most derived registered type
    static const Type& StaticType();
};

class Type {
public:
    using Factory = std::unique_ptr<Reflected> (*)();
    using Cloner = std::unique_ptr<Reflected> (*)(const Reflected&);

    const std::string& FullName() const { return m_fullName; }   // "VovavAzurav.RootModule"
    const std::string& Name() const { return m_name; }           // "RootModule"
    const std::string& Namespace() const { return m_namespace; } // "VovavAzurav"; empty for global types
    const std::string& Module() const { return m_module; }       // code module (library) that registered it
    const Type* BaseType() const { return m_base; }              // null for roots and interfaces without bases
    std::span<const Type* const> Interfaces() const { return m_interfaces; }
    bool IsInterface() const { return m_isInterface; }
    bool IsAbstract() const { return m_factory == nullptr; }

    // True when a value of `other` can be used as this type (same type, subclass or implementer).
    bool IsAssignableFrom(const Type& other) const;
    bool IsSubclassOf(const Type& base) const { return this != &base && base.IsAssignableFrom(*this); }

    // A new instance made with the parameterless constructor; null when the type has none.
    std::unique_ptr<Reflected> CreateInstance() const { return m_factory ? m_factory() : nullptr; }
    // A copy of `source` (which must be of this type); falls back to CreateInstance for non-copyable types.
    std::unique_ptr<Reflected> Clone(const Reflected& source) const;

    // Flags are inherited: a flag set on a base type is seen on every subclass.
    bool HasFlag(std::string_view flag) const;
    void AddFlag(std::string flag);

    // Bit mask of engine callbacks a behaviour type overrides (see Behaviour).
    uint32_t CallbackMask() const { return m_callbackMask; }
    // The C++ class registered under this name.
    std::type_index TypeIndex() const { return m_typeIndex; }
    // The callback mask for an object of this type, or every callback when the object's class is an
    // unregistered subclass (its overrides cannot be known).
    uint32_t CallbackMaskFor(const Reflected& obj) const {
        return std::type_index(typeid(obj)) == m_typeIndex ? m_callbackMask : ~0u;
    }

    // Look-up by full name, or by "Full.Name, Module".
    static const Type* Find(std::string_view fullName);
    static std::vector<const Type*> All();     // in registration order
    static std::vector<std::string> Modules(); // code modules in first-registration order

    // Registration; used through ENGINE_REGISTER_TYPE.
    static Type& Register(std::string fullName, std::string module, const Type* base,
                          std::vector<const Type*> interfaces, bool isInterface, Factory factory, Cloner cloner,
                          uint32_t callbackMask, std::type_index typeIndex = typeid(void));

    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

private:
    Type() = default;
    std::string m_fullName;
    std::string m_name;
    std::string m_namespace;
    std::string m_module;
    const Type* m_base = nullptr;
    std::vector<const Type*> m_interfaces;
    std::vector<std::string> m_flags;
    bool m_isInterface = false;
    Factory m_factory = nullptr;
    Cloner m_cloner = nullptr;
    uint32_t m_callbackMask = 0;
    std::type_index m_typeIndex = typeid(void);
};

template <class T> const Type& TypeOf() { return T::StaticType(); }

// The registered type of an object, or null for a null pointer.
inline const Type* TypeOfObject(const Reflected* obj) { return obj ? &obj->GetType() : nullptr; }

namespace detail {

template <class C> std::unique_ptr<Reflected> MakeInstance() {
    if constexpr (std::is_abstract_v<C> || !std::is_default_constructible_v<C>) {
        return nullptr;
    } else {
        return std::unique_ptr<Reflected>(new C());
    }
}

template <class C> std::unique_ptr<Reflected> CloneInstance(const Reflected& source) {
    if constexpr (std::is_abstract_v<C> || !std::is_copy_constructible_v<C>) {
        return MakeInstance<C>();
    } else {
        return std::unique_ptr<Reflected>(new C(static_cast<const C&>(source)));
    }
}

template <class C> constexpr uint32_t CallbackMaskOf() {
    if constexpr (requires { C::template ComputeCallbackMask<C>(); }) {
        return C::template ComputeCallbackMask<C>();
    } else {
        return 0;
    }
}

template <class C, class Base = void, class... Interfaces>
const Type& RegisterClass(const char* fullName, const char* module) {
    const Type* base = nullptr;
    if constexpr (!std::is_void_v<Base>) base = &Base::StaticType();
    std::vector<const Type*> interfaces{&Interfaces::StaticType()...};
    constexpr bool isInterface = !std::is_base_of_v<Reflected, C>;
    Type::Factory factory = nullptr;
    Type::Cloner cloner = nullptr;
    if constexpr (!isInterface) {
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) factory = &MakeInstance<C>;
        cloner = &CloneInstance<C>;
    }
    return Type::Register(fullName, module, base, std::move(interfaces), isInterface, factory, cloner,
                          CallbackMaskOf<C>(), typeid(C));
}

} // namespace detail
} // namespace engine

#define ENGINE_DETAIL_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT2(a, b)

#ifndef ENGINE_MODULE_NAME
#define ENGINE_MODULE_NAME "client"
#endif

// In a class body that derives (directly or not) from engine::Reflected.
#define ENGINE_TYPE(Class)                                                                                             \
public:                                                                                                                \
    static const ::engine::Type& StaticType();                                                                         \
    const ::engine::Type& GetType() const override { return Class::StaticType(); }                                     \
                                                                                                                       \
private:

// In the body of an interface (abstract class not derived from engine::Reflected).
#define ENGINE_INTERFACE(Class)                                                                                        \
public:                                                                                                                \
    static const ::engine::Type& StaticType();                                                                         \
                                                                                                                       \
private:

// In a .cpp file at namespace scope: ENGINE_REGISTER_TYPE(ns::Class, "ns.Class", ns::Base, ns::IInterface...).
// The first type after the name is the base class; the rest are interfaces.
#define ENGINE_REGISTER_TYPE(Class, FullName, ...)                                                                     \
    const ::engine::Type& Class::StaticType() {                                                                        \
        static const ::engine::Type& type =                                                                            \
            ::engine::detail::RegisterClass<Class __VA_OPT__(, ) __VA_ARGS__>(FullName, ENGINE_MODULE_NAME);           \
        return type;                                                                                                   \
    }                                                                                                                  \
    [[maybe_unused]] static const ::engine::Type& ENGINE_DETAIL_CONCAT(s_engineRegisteredType_, __LINE__) =            \
        Class::StaticType();

// Adds a flag to a registered type at start-up: ENGINE_TYPE_FLAG(ns::Class, "UpdateModule").
#define ENGINE_TYPE_FLAG(Class, Flag)                                                                                  \
    [[maybe_unused]] static const bool ENGINE_DETAIL_CONCAT(s_engineTypeFlag_, __LINE__) =                             \
        (const_cast<::engine::Type&>(Class::StaticType()).AddFlag(Flag), true);
