#pragma once
// A state machine as its states and its owner's code see it. T is the owner type, a registered type
// (ENGINE_TYPE or ENGINE_INTERFACE); its states are FsmState<T> objects of distinct registered classes.

#include <any>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/fsm/FsmBase.h"
#include "framework/fsm/detail/FsmChecks.h"

namespace VovavAzurav {

template <class T> class FsmState;

template <class T> class IFsm : public FsmBase {
public:
    // The owner given at creation (borrowed); null once destroyed.
    virtual T* Owner() const = 0;
    // The current state (owned by the machine); null while not running.
    virtual FsmState<T>* CurrentState() const = 0;

    // Enters the state of class TState; raises when running or when no such state is filed.
    template <class TState> void Start() { StartExact(ExactStateType<TState>()); }
    // Enters the state of that exact class; raises on a running machine, a null class, a class that is not a
    // state over T and a class without a filed state.
    virtual void Start(const engine::Type* stateType) = 0;

    // True when a state of exactly class TState is filed.
    template <class TState> bool HasState() const { return FindState(ExactStateType<TState>()) != nullptr; }
    // Same by class; raises for a null class or one that is not a state over T.
    virtual bool HasState(const engine::Type* stateType) const = 0;

    // The state of exactly class TState (owned by the machine); null when absent.
    template <class TState> TState* GetState() const {
        return static_cast<TState*>(FindState(ExactStateType<TState>()));
    }
    // Same by class; raises as HasState does.
    virtual FsmState<T>* GetState(const engine::Type* stateType) const = 0;

    // Every state in filing order (owned by the machine).
    virtual std::vector<FsmState<T>*> GetAllStates() const = 0;
    // Empties `results`, then fills it as GetAllStates() does.
    virtual void GetAllStates(std::vector<FsmState<T>*>& results) const = 0;

    // Named data. Names are compared ordinally; an empty name raises "Data name is invalid.".
    // True when a value (possibly an empty std::any) is stored under the name.
    virtual bool HasData(std::string_view name) const = 0;
    // The stored value; an empty std::any when nothing is stored.
    virtual std::any GetData(std::string_view name) const = 0;
    // A copy of the stored value as D; nullopt when nothing (or an empty value) is stored;
    // std::bad_any_cast when the stored value is not a D.
    template <class D> std::optional<D> GetData(std::string_view name) const {
        std::any value = GetData(name);
        if (!value.has_value()) return std::nullopt;
        return std::any_cast<D>(std::move(value));
    }
    // Stores or replaces the value under the name; a std::any is stored as it stands.
    virtual void SetData(std::string_view name, std::any data) = 0;
    template <class D>
    requires(!std::is_same_v<std::remove_cvref_t<D>, std::any>) void SetData(std::string_view name, D&& data) {
        SetData(name, std::any(std::forward<D>(data)));
    }
    // True when a value was removed.
    virtual bool RemoveData(std::string_view name) = 0;

protected:
    // The registered type of a state class named as a template argument.
    template <class TState> static const engine::Type& ExactStateType() {
        static_assert(std::is_base_of_v<FsmState<T>, TState>, "TState must be a state over T");
        return detail::FsmExactType<TState>("State type '{0}' is invalid.");
    }
    // Start without the class checks (the class is known to be a state over T).
    virtual void StartExact(const engine::Type& stateType) = 0;
    // The state filed under exactly that class; null when absent.
    virtual FsmState<T>* FindState(const engine::Type& stateType) const = 0;
};

} // namespace VovavAzurav
