#pragma once
// A typed event handler with an identity.
//
// A handler takes 0 to MaxParameters parameters (by value or by const reference). It reaches only
// sends whose argument types, after decay, equal its parameter types: a handler of (std::string,
// float) is not called by a send of (std::string, int). Texts given as string literals are sent as
// std::string.
//
// Two handlers are equal (for duplicate checks and removal) when they have the same parameter types
// and the same identity:
//   - Bind(receiver, &Class::Method): the same receiver and the same member function;
//   - Function(&freeFunction): the same function;
//   - Keyed(owner, key, callable): the same owner pointer and the same caller-chosen key;
//   - Unique(callable): only copies of that very handler (keep it to remove it later).

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace VovavAzurav {

namespace detail {
// The type a sent argument is matched and passed as.
template <class T> struct EventArg { using type = std::decay_t<T>; };
template <> struct EventArg<const char*> { using type = std::string; };
template <> struct EventArg<char*> { using type = std::string; };
template <class T> using EventArgT = typename EventArg<std::decay_t<T>>::type;
} // namespace detail

class EventHandler {
public:
    static constexpr int MaxParameters = 6; // most parameters a handler may take

    // An empty handler: reaches nothing, equals only other empty handlers.
    EventHandler() = default;

    // A member function of `receiver` (borrowed: it must outlive the registration).
    template <class R, class... Args> static EventHandler Bind(R* receiver, void (R::*method)(Args...)) {
        return Make<Args...>(
            Kind::Member, receiver, KeyOf(method),
            [receiver, method](const detail::EventArgT<Args>&... args) { (receiver->*method)(args...); });
    }
    template <class R, class... Args> static EventHandler Bind(const R* receiver, void (R::*method)(Args...) const) {
        return Make<Args...>(
            Kind::Member, receiver, KeyOf(method),
            [receiver, method](const detail::EventArgT<Args>&... args) { (receiver->*method)(args...); });
    }
    // A free or static function.
    template <class... Args> static EventHandler Function(void (*function)(Args...)) {
        return Make<Args...>(Kind::Function, nullptr, KeyOf(function),
                             [function](const detail::EventArgT<Args>&... args) { function(args...); });
    }
    // Any callable with a fixed signature (a lambda without auto parameters), identified by owner and key.
    template <class F> static EventHandler Keyed(const void* owner, std::uintptr_t key, F&& callable) {
        return FromStdFunction(Kind::Keyed, owner, KeyOf(key), std::function(std::forward<F>(callable)));
    }
    // Any callable with a fixed signature; its identity is new and shared only by copies of the result.
    template <class F> static EventHandler Unique(F&& callable) {
        return FromStdFunction(Kind::Unique, nullptr, KeyOf(NextUniqueKey()), std::function(std::forward<F>(callable)));
    }

    // False for an empty handler.
    explicit operator bool() const { return static_cast<bool>(m_invoker); }
    // The decayed parameter types as std::tuple<...>.
    std::type_index Signature() const { return m_signature; }
    // The receiver or owner given when the handler was made; null for functions and unique handlers.
    const void* Receiver() const { return m_receiver; }

    // True when this handler takes exactly the decayed types of Args.
    template <class... Args> bool Accepts() const {
        return m_signature == std::type_index(typeid(std::tuple<detail::EventArgT<Args>...>));
    }
    // Calls the handler; only valid when Accepts<Args...>() is true.
    template <class... Args> void Invoke(const Args&... args) const {
        using Call = std::function<void(const detail::EventArgT<Args>&...)>;
        (*static_cast<const Call*>(m_invoker.get()))(args...);
    }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.m_kind == b.m_kind && a.m_receiver == b.m_receiver && a.m_key == b.m_key &&
               a.m_signature == b.m_signature;
    }

private:
    enum class Kind : uint8_t { Empty, Member, Function, Keyed, Unique };
    static constexpr size_t KeySize = 2 * sizeof(void*); // a member function pointer fits in two words
    using Key = std::array<unsigned char, KeySize>;

    template <class P> static Key KeyOf(const P& pointer) {
        static_assert(sizeof(P) <= KeySize, "handler key too large");
        Key key{};
        std::memcpy(key.data(), &pointer, sizeof(P));
        return key;
    }
    static std::uintptr_t NextUniqueKey();

    template <class... Args, class Call>
    static EventHandler Make(Kind kind, const void* receiver, const Key& key, Call&& call) {
        static_assert(sizeof...(Args) <= MaxParameters, "an event handler takes at most 6 parameters");
        using Stored = std::function<void(const detail::EventArgT<Args>&...)>;
        EventHandler handler;
        handler.m_kind = kind;
        handler.m_receiver = receiver;
        handler.m_key = key;
        handler.m_signature = typeid(std::tuple<detail::EventArgT<Args>...>);
        handler.m_invoker = std::make_shared<Stored>(std::forward<Call>(call));
        return handler;
    }
    template <class... Args>
    static EventHandler FromStdFunction(Kind kind, const void* receiver, const Key& key,
                                        std::function<void(Args...)> function) {
        return Make<Args...>(
            kind, receiver, key,
            [function = std::move(function)](const detail::EventArgT<Args>&... args) { function(args...); });
    }

    Kind m_kind = Kind::Empty;
    const void* m_receiver = nullptr;
    Key m_key{};
    std::type_index m_signature = typeid(void);
    std::shared_ptr<const void> m_invoker; // std::function<void(const Args&...)> of the signature
};

} // namespace VovavAzurav
