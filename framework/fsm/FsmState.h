#pragma once
// Base of the states of machines owned by a T. Each state class is registered
// (ENGINE_TYPE in the class, ENGINE_REGISTER_TYPE(MyState, "MyState", VovavAzurav::FsmState<Owner>) in its .cpp):
// a machine files one state per concrete class and looks states up by that class.

#include <string>
#include <typeinfo>

#include "engine/core/Type.h"
#include "framework/fsm/IFsm.h"

namespace VovavAzurav {

template <class T> class Fsm;

template <class T> class FsmState : public engine::Reflected {
public:
    // The registered base type of every state over T ("VovavAzurav.FsmState`1[<T's full name>]").
    static const engine::Type& StaticType();

protected:
    friend class Fsm<T>;

    // Hooks, all empty by default; `fsm` is the machine that runs the hook (borrowed for the call).
    // Once, when the state is filed at the machine's creation.
    virtual void OnInit(IFsm<T>* fsm) { (void)fsm; }
    // When the state becomes current; the state time is 0.
    virtual void OnEnter(IFsm<T>* fsm) { (void)fsm; }
    // Every update of the machine while current; times in seconds, the state time already includes this frame.
    virtual void OnUpdate(IFsm<T>* fsm, float elapseSeconds, float realElapseSeconds) {
        (void)fsm;
        (void)elapseSeconds;
        (void)realElapseSeconds;
    }
    // When the state stops being current; isShutdown is true when the machine is being destroyed.
    virtual void OnLeave(IFsm<T>* fsm, bool isShutdown) {
        (void)fsm;
        (void)isShutdown;
    }
    // Once, when the machine is destroyed.
    virtual void OnDestroy(IFsm<T>* fsm) { (void)fsm; }

    // Moves `fsm` to its state of class TState (leave, reset time, enter). A null machine raises
    // "FSM is invalid."; a machine that is not the framework's Fsm<T> raises std::bad_cast; a machine
    // being destroyed refuses the change with VovavAzuravException.
    template <class TState> void ChangeState(IFsm<T>* fsm);
    // Same by class; also raises for a null class or one that is not a state over T.
    void ChangeState(IFsm<T>* fsm, const engine::Type* stateType);
};

template <class T> const engine::Type& FsmState<T>::StaticType() {
    // Registered on first use, once per owner type; it has no factory (states are made by their own classes).
    static const engine::Type& type =
        engine::Type::Register("VovavAzurav.FsmState`1[" + T::StaticType().FullName() + "]", ENGINE_MODULE_NAME,
                               &engine::Reflected::StaticType(), {}, false, nullptr, nullptr, 0, typeid(FsmState<T>));
    return type;
}

} // namespace VovavAzurav

// The machine completes this header: ChangeState needs Fsm<T>.
#include "framework/fsm/Fsm.h"
