#pragma once
// Owner types and recording states shared by the state-machine tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/fsm/FsmState.h"

namespace fsm_test {

// An owner type of the machines under test.
class Owner {
    ENGINE_INTERFACE(Owner)
public:
    int id = 0;
};

// A second owner type, so that keys differ by type.
class OtherOwner {
    ENGINE_INTERFACE(OtherOwner)
};

// "<label>.<Hook>" lines of every recording state, in call order.
std::vector<std::string>& Journal();

// Records its hooks and then runs the action a test attached to the hook.
class Recorder : public VovavAzurav::FsmState<Owner> {
public:
    using Fsm = VovavAzurav::IFsm<Owner>;

    std::function<void(Fsm*)> onInit, onEnter, onDestroy;
    std::function<void(Fsm*, float, float)> onUpdate;
    std::function<void(Fsm*, bool)> onLeave;
    int updates = 0;

    // The state's own change request, for actions.
    template <class TState> void Change(Fsm* fsm) { ChangeState<TState>(fsm); }
    void Change(Fsm* fsm, const engine::Type* type) { ChangeState(fsm, type); }

protected:
    void OnInit(Fsm* fsm) override { Run("OnInit", onInit, fsm); }
    void OnEnter(Fsm* fsm) override { Run("OnEnter", onEnter, fsm); }
    void OnUpdate(Fsm* fsm, float elapse, float realElapse) override {
        ++updates;
        Journal().push_back(Label() + ".OnUpdate");
        if (onUpdate) onUpdate(fsm, elapse, realElapse);
    }
    void OnLeave(Fsm* fsm, bool isShutdown) override {
        Journal().push_back(Label() + (isShutdown ? ".OnLeave(true)" : ".OnLeave(false)"));
        if (onLeave) onLeave(fsm, isShutdown);
    }
    void OnDestroy(Fsm* fsm) override { Run("OnDestroy", onDestroy, fsm); }

private:
    std::string Label() const { return GetType().Name(); }
    void Run(const char* hook, const std::function<void(Fsm*)>& action, Fsm* fsm) {
        Journal().push_back(Label() + "." + hook);
        if (action) action(fsm);
    }
};

#define FSM_TEST_STATE(Name)                                                                                           \
    class Name : public Recorder {                                                                                     \
        ENGINE_TYPE(Name)                                                                                              \
    };
FSM_TEST_STATE(A)
FSM_TEST_STATE(B)
FSM_TEST_STATE(C)
#undef FSM_TEST_STATE

// A subclass of a filed state: look-ups by A must not find it, nor it by A.
class DerivedA : public A {
    ENGINE_TYPE(DerivedA)
};

// A subclass that is not registered: it would pass for an A.
class UnregisteredA : public A {};

// A registered class that is no state.
class NotAState : public engine::Reflected {
    ENGINE_TYPE(NotAState)
};

// A state over another owner type.
class OtherOwnerState : public VovavAzurav::FsmState<OtherOwner> {
    ENGINE_TYPE(OtherOwnerState)
};

// Makes a state and keeps a borrowed pointer to it for the test to configure.
template <class S> std::unique_ptr<S> Make(S*& borrowed) {
    auto state = std::make_unique<S>();
    borrowed = state.get();
    return state;
}

} // namespace fsm_test
