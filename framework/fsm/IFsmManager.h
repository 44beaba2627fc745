#pragma once
// The registry of every state machine, keyed by (owner type, name); the empty name is the owner type's
// unnamed machine. Machines are updated once per frame by the implementation's update pass.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/base/TypeNamePair.h"
#include "framework/fsm/Fsm.h"
#include "framework/fsm/FsmBase.h"
#include "framework/fsm/IFsm.h"
#include "framework/fsm/detail/FsmChecks.h"

namespace VovavAzurav {

class IFsmManager {
    ENGINE_INTERFACE(IFsmManager)
public:
    virtual ~IFsmManager() = default;

    // Number of filed machines.
    virtual int Count() const = 0;

    // True when a machine is filed under (T, name).
    template <class T> bool HasFsm(std::string_view name = {}) const { return HasFsm(&OwnerTypeOf<T>(), name); }
    // Same by owner type; a null type raises "Owner type is invalid.".
    virtual bool HasFsm(const engine::Type* ownerType, std::string_view name = {}) const = 0;

    // The machine filed under (T, name), borrowed (valid until it is destroyed); null when none.
    template <class T> IFsm<T>* GetFsm(std::string_view name = {}) const {
        // Only CreateFsm<T> files under T's type, so the machine is an IFsm<T>.
        return static_cast<IFsm<T>*>(GetFsm(&OwnerTypeOf<T>(), name));
    }
    // Same by owner type; a null type raises "Owner type is invalid.".
    virtual FsmBase* GetFsm(const engine::Type* ownerType, std::string_view name = {}) const = 0;

    // Every machine in filing order (borrowed).
    virtual std::vector<FsmBase*> GetAllFsms() const = 0;
    // Empties `results`, then fills it as GetAllFsms() does.
    virtual void GetAllFsms(std::vector<FsmBase*>& results) const = 0;

    // Creates and files a machine under (T, name) that owns `states` (OnInit runs for each); not started.
    // Raises "Already exist FSM '{0}'." when the key is taken (before any OnInit) and the Fsm::Create errors;
    // a failed creation files nothing. The handle shares the machine with the manager: after DestroyFsm it
    // stays valid and reports IsDestroyed().
    template <class T>
    std::shared_ptr<IFsm<T>> CreateFsm(std::string_view name, T* owner, typename Fsm<T>::States states) {
        const TypeNamePair key(&OwnerTypeOf<T>(), name);
        if (HasFsm(key.Type(), key.Name())) RaiseAlreadyExist(key);
        std::shared_ptr<Fsm<T>> fsm = Fsm<T>::Create(name, owner, std::move(states));
        // An OnInit hook may have filed the key meanwhile; the filing refuses it then.
        FileFsm(key, fsm);
        return fsm;
    }
    template <class T> std::shared_ptr<IFsm<T>> CreateFsm(T* owner, typename Fsm<T>::States states) {
        return CreateFsm<T>(std::string_view(), owner, std::move(states));
    }
    // The same with the states as arguments: CreateFsm(owner, std::make_unique<A>(), std::make_unique<B>()).
    template <class T, class... TStates>
    std::shared_ptr<IFsm<T>> CreateFsm(std::string_view name, T* owner, std::unique_ptr<TStates>... states) {
        typename Fsm<T>::States list;
        list.reserve(sizeof...(TStates));
        (list.push_back(std::move(states)), ...);
        return CreateFsm<T>(name, owner, std::move(list));
    }
    template <class T, class... TStates>
    std::shared_ptr<IFsm<T>> CreateFsm(T* owner, std::unique_ptr<TStates>... states) {
        return CreateFsm<T>(std::string_view(), owner, std::move(states)...);
    }

    // Destroys the machine filed under (T, name) (OnLeave with isShutdown true, every OnDestroy) after taking
    // it out of the registry; false when none is filed. A hook's exception is raised again once the machine
    // is gone.
    template <class T> bool DestroyFsm(std::string_view name = {}) { return DestroyFsm(&OwnerTypeOf<T>(), name); }
    // Same by owner type; a null type raises "Owner type is invalid.".
    virtual bool DestroyFsm(const engine::Type* ownerType, std::string_view name = {}) = 0;
    // Destroys exactly this machine; null raises "FSM is invalid."; false when this machine is not the one filed
    // under its key (already destroyed, or a stale handle whose key now holds another machine).
    virtual bool DestroyFsm(FsmBase* fsm) = 0;
    template <class T> bool DestroyFsm(IFsm<T>* fsm) { return DestroyFsm(static_cast<FsmBase*>(fsm)); }
    template <class T> bool DestroyFsm(const std::shared_ptr<IFsm<T>>& fsm) {
        return DestroyFsm(static_cast<FsmBase*>(fsm.get()));
    }

protected:
    // Files a machine made by CreateFsm; raises "Already exist FSM '{0}'." when the key is taken.
    virtual void FileFsm(const TypeNamePair& key, std::shared_ptr<FsmBase> fsm) = 0;
    [[noreturn]] static void RaiseAlreadyExist(const TypeNamePair& key) {
        detail::FsmRaise("Already exist FSM '{0}'.", key.ToString());
    }

private:
    template <class T> static const engine::Type& OwnerTypeOf() {
        return detail::FsmExactType<T>("Owner type is invalid.");
    }
};

} // namespace VovavAzurav
