#pragma once
// The framework's state machine for an owner of type T. Machines are not pooled: each CreateFsm makes a new
// object, held through std::shared_ptr by the manager and by whoever keeps the handle. A handle kept after
// the machine's destruction stays valid and inert (IsDestroyed() true), so it can never stand for a newer
// machine filed under the same key.

#include <any>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/fsm/FsmState.h"
#include "framework/fsm/IFsm.h"
#include "framework/fsm/detail/FsmChecks.h"

namespace VovavAzurav {

template <class T> class Fsm final : public IFsm<T>, public std::enable_shared_from_this<Fsm<T>> {
    struct PrivateTag {};

public:
    using States = std::vector<std::unique_ptr<FsmState<T>>>;

    // Use Create.
    explicit Fsm(PrivateTag) {}

    // A new machine that owns `states` and runs each state's OnInit as it is filed, in the given order; not
    // started. Raises "FSM owner is invalid." (null owner), "FSM states is invalid." (no states, a null entry),
    // "State type '{0}' is invalid." (a state of an unregistered class) and "FSM '{0}' state '{1}' is already
    // exist." (two states of one class); states filed before a bad entry have had their OnInit.
    static std::shared_ptr<Fsm> Create(std::string_view name, T* owner, States states);

    using IFsm<T>::Start;
    using IFsm<T>::HasState;
    using IFsm<T>::GetState;
    using IFsm<T>::GetData;
    using IFsm<T>::SetData;

    const engine::Type& OwnerType() const override { return T::StaticType(); }
    int FsmStateCount() const override { return static_cast<int>(_states.size()); }
    bool IsRunning() const override { return _currentState != nullptr; }
    bool IsDestroyed() const override { return _isDestroyed; }
    std::string CurrentStateName() const override {
        return _currentState != nullptr ? _currentState->GetType().FullName() : std::string();
    }
    float CurrentStateTime() const override { return _currentStateTime; }
    T* Owner() const override { return _owner; }
    FsmState<T>* CurrentState() const override { return _currentState; }

    void Start(const engine::Type* stateType) override;
    bool HasState(const engine::Type* stateType) const override {
        return FindState(CheckedStateType(stateType)) != nullptr;
    }
    FsmState<T>* GetState(const engine::Type* stateType) const override {
        return FindState(CheckedStateType(stateType));
    }
    std::vector<FsmState<T>*> GetAllStates() const override;
    void GetAllStates(std::vector<FsmState<T>*>& results) const override;

    bool HasData(std::string_view name) const override;
    std::any GetData(std::string_view name) const override;
    void SetData(std::string_view name, std::any data) override;
    bool RemoveData(std::string_view name) override;

    // Leaves the current state, resets the state time and enters the state of class TState. Raises "Current
    // state is invalid." while not running and "FSM '{0}' can not change state to '{1}' which is not exist."
    // for a class without a filed state; refused while the machine is being destroyed.
    template <class TState> void ChangeState() { ChangeStateExact(IFsm<T>::template ExactStateType<TState>()); }
    // Same by class; also raises "State type is invalid." / "State type '{0}' is invalid.".
    void ChangeState(const engine::Type* stateType);

    void Update(float elapseSeconds, float realElapseSeconds) override;
    void Shutdown() override;

protected:
    void StartExact(const engine::Type& stateType) override;
    FsmState<T>* FindState(const engine::Type& stateType) const override;

private:
    struct StateEntry {
        const engine::Type* type; // the concrete class the state is filed under
        std::unique_ptr<FsmState<T>> state;
    };

    static const engine::Type& CheckedStateType(const engine::Type* stateType) {
        return detail::FsmCheckStateType(stateType, FsmState<T>::StaticType());
    }
    std::string KeyText() const { return detail::FsmKeyText(OwnerType(), this->Name()); }
    void ChangeStateExact(const engine::Type& stateType);
    void Enter(FsmState<T>& state);
    void Clear();

    T* _owner = nullptr;
    std::vector<StateEntry> _states; // filing order; machines have few states, so look-ups are linear
    // States of a destroyed machine live on with the machine object: a hook may still be running in one
    // (a state that destroys its own machine).
    std::vector<StateEntry> _retiredStates;
    std::map<std::string, std::any, std::less<>> _dataMap;
    FsmState<T>* _currentState = nullptr;
    float _currentStateTime = 0; // seconds of game time
    bool _isDestroyed = true;
    bool _isDestroying = false; // between the start and the end of Shutdown
};

// ---------------------------------------------------------------------------------------------------------------

template <class T> std::shared_ptr<Fsm<T>> Fsm<T>::Create(std::string_view name, T* owner, States states) {
    if (owner == nullptr) detail::FsmRaise("FSM owner is invalid.");
    if (states.empty()) detail::FsmRaise("FSM states is invalid.");
    auto fsm = std::make_shared<Fsm>(PrivateTag{});
    fsm->SetName(name);
    fsm->_owner = owner;
    fsm->_isDestroyed = false;
    fsm->_states.reserve(states.size());
    for (auto& state : states) {
        if (state == nullptr) detail::FsmRaise("FSM states is invalid.");
        const engine::Type& type = state->GetType();
        if (type.TypeIndex() != std::type_index(typeid(*state))) {
            detail::FsmRaise("State type '{0}' is invalid.", type.FullName());
        }
        if (fsm->FindState(type) != nullptr) {
            detail::FsmRaise("FSM '{0}' state '{1}' is already exist.", fsm->KeyText(), type.FullName());
        }
        FsmState<T>* filed = state.get();
        fsm->_states.push_back({&type, std::move(state)});
        filed->OnInit(fsm.get());
    }
    return fsm;
}

template <class T> void Fsm<T>::Start(const engine::Type* stateType) {
    if (IsRunning()) detail::FsmRaise("FSM is running, can not start again.");
    StartExact(CheckedStateType(stateType));
}

template <class T> void Fsm<T>::StartExact(const engine::Type& stateType) {
    if (IsRunning()) detail::FsmRaise("FSM is running, can not start again.");
    if (_isDestroying) detail::FsmRaise("FSM '{0}' can not start while it is being destroyed.", KeyText());
    FsmState<T>* state = FindState(stateType);
    if (state == nullptr) {
        detail::FsmRaise("FSM '{0}' can not start state '{1}' which is not exist.", KeyText(), stateType.FullName());
    }
    auto keepAlive = this->shared_from_this(); // OnEnter may destroy this machine
    Enter(*state);
}

template <class T> FsmState<T>* Fsm<T>::FindState(const engine::Type& stateType) const {
    for (const StateEntry& entry : _states) {
        if (entry.type == &stateType) return entry.state.get();
    }
    return nullptr;
}

template <class T> std::vector<FsmState<T>*> Fsm<T>::GetAllStates() const {
    std::vector<FsmState<T>*> results;
    GetAllStates(results);
    return results;
}

template <class T> void Fsm<T>::GetAllStates(std::vector<FsmState<T>*>& results) const {
    results.clear();
    results.reserve(_states.size());
    for (const StateEntry& entry : _states)
        results.push_back(entry.state.get());
}

template <class T> bool Fsm<T>::HasData(std::string_view name) const {
    detail::FsmCheckDataName(name);
    return _dataMap.find(name) != _dataMap.end();
}

template <class T> std::any Fsm<T>::GetData(std::string_view name) const {
    detail::FsmCheckDataName(name);
    auto it = _dataMap.find(name);
    return it != _dataMap.end() ? it->second : std::any();
}

template <class T> void Fsm<T>::SetData(std::string_view name, std::any data) {
    detail::FsmCheckDataName(name);
    auto it = _dataMap.find(name);
    if (it != _dataMap.end()) {
        it->second = std::move(data);
    } else {
        _dataMap.emplace(std::string(name), std::move(data));
    }
}

template <class T> bool Fsm<T>::RemoveData(std::string_view name) {
    detail::FsmCheckDataName(name);
    auto it = _dataMap.find(name);
    if (it == _dataMap.end()) return false;
    _dataMap.erase(it);
    return true;
}

template <class T> void Fsm<T>::ChangeState(const engine::Type* stateType) {
    if (_isDestroying) detail::FsmRaise("FSM '{0}' can not change state while it is being destroyed.", KeyText());
    if (_currentState == nullptr) detail::FsmRaise("Current state is invalid.");
    ChangeStateExact(CheckedStateType(stateType));
}

template <class T> void Fsm<T>::ChangeStateExact(const engine::Type& stateType) {
    // Checked first: OnLeave(isShutdown true) and OnDestroy run with the current state still set.
    if (_isDestroying) detail::FsmRaise("FSM '{0}' can not change state while it is being destroyed.", KeyText());
    if (_currentState == nullptr) detail::FsmRaise("Current state is invalid.");
    FsmState<T>* target = FindState(stateType);
    if (target == nullptr) {
        detail::FsmRaise("FSM '{0}' can not change state to '{1}' which is not exist.", KeyText(),
                         stateType.FullName());
    }
    auto keepAlive = this->shared_from_this(); // the hooks may destroy this machine
    _currentState->OnLeave(this, false);
    // A machine destroyed by OnLeave has nothing left to enter.
    if (_isDestroyed || _isDestroying) return;
    Enter(*target);
}

template <class T> void Fsm<T>::Enter(FsmState<T>& state) {
    _currentStateTime = 0;
    _currentState = &state;
    state.OnEnter(this);
}

template <class T> void Fsm<T>::Update(float elapseSeconds, float realElapseSeconds) {
    if (_currentState == nullptr || _isDestroying) return;
    _currentStateTime += elapseSeconds;
    _currentState->OnUpdate(this, elapseSeconds, realElapseSeconds);
}

template <class T> void Fsm<T>::Shutdown() {
    if (_isDestroyed || _isDestroying) return;
    auto keepAlive = this->shared_from_this();
    _isDestroying = true;
    std::exception_ptr firstError;
    auto run = [&firstError](auto&& hook) {
        try {
            hook();
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    };
    if (_currentState != nullptr) run([this] { _currentState->OnLeave(this, true); });
    for (StateEntry& entry : _states)
        run([this, &entry] { entry.state->OnDestroy(this); });
    Clear();
    if (firstError) std::rethrow_exception(firstError);
}

template <class T> void Fsm<T>::Clear() {
    this->SetName({});
    _owner = nullptr;
    for (StateEntry& entry : _states)
        _retiredStates.push_back(std::move(entry));
    _states.clear();
    _dataMap.clear();
    _currentState = nullptr;
    _currentStateTime = 0;
    _isDestroyed = true;
    _isDestroying = false;
}

// ---------------------------------------------------------------------------------------------------------------
// FsmState's change requests, which need the machine's class.

namespace detail {
template <class T> Fsm<T>& FsmOfState(IFsm<T>* fsm) {
    if (fsm == nullptr) FsmRaise("FSM is invalid.");
    auto* machine = dynamic_cast<Fsm<T>*>(fsm);
    if (machine == nullptr) throw std::bad_cast();
    return *machine;
}
} // namespace detail

template <class T> template <class TState> void FsmState<T>::ChangeState(IFsm<T>* fsm) {
    detail::FsmOfState(fsm).template ChangeState<TState>();
}

template <class T> void FsmState<T>::ChangeState(IFsm<T>* fsm, const engine::Type* stateType) {
    detail::FsmOfState(fsm).ChangeState(stateType);
}

} // namespace VovavAzurav
