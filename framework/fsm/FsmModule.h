#pragma once
// The scene component that fronts the state-machine manager; every call forwards to it unchanged.

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/fsm/IFsmManager.h"
#include "framework/module/Module.h"

namespace VovavAzurav {

class FsmModule : public Module {
    ENGINE_TYPE(FsmModule)
public:
    // Registers, then fetches the manager (creating FsmManager); none logs fatal "FSM manager is invalid.".
    void Awake() override;

    // The manager; raises "FSM manager is invalid." before Awake.
    IFsmManager& Manager() const;

    int Count() const { return Manager().Count(); }
    template <class T> bool HasFsm(std::string_view name = {}) const { return Manager().template HasFsm<T>(name); }
    bool HasFsm(const engine::Type* ownerType, std::string_view name = {}) const {
        return Manager().HasFsm(ownerType, name);
    }
    template <class T> IFsm<T>* GetFsm(std::string_view name = {}) const { return Manager().template GetFsm<T>(name); }
    FsmBase* GetFsm(const engine::Type* ownerType, std::string_view name = {}) const {
        return Manager().GetFsm(ownerType, name);
    }
    std::vector<FsmBase*> GetAllFsms() const { return Manager().GetAllFsms(); }
    void GetAllFsms(std::vector<FsmBase*>& results) const { Manager().GetAllFsms(results); }
    // Any of the manager's CreateFsm forms: (owner, states...), (name, owner, states...), with a States list.
    template <class T, class... Args> std::shared_ptr<IFsm<T>> CreateFsm(Args&&... args) {
        return Manager().template CreateFsm<T>(std::forward<Args>(args)...);
    }
    template <class T> bool DestroyFsm(std::string_view name = {}) { return Manager().template DestroyFsm<T>(name); }
    bool DestroyFsm(const engine::Type* ownerType, std::string_view name = {}) {
        return Manager().DestroyFsm(ownerType, name);
    }
    bool DestroyFsm(FsmBase* fsm) { return Manager().DestroyFsm(fsm); }
    template <class T> bool DestroyFsm(const std::shared_ptr<IFsm<T>>& fsm) { return Manager().DestroyFsm(fsm); }

private:
    IFsmManager* _fsmManager = nullptr; // owned by ModuleImpSystem
};

} // namespace VovavAzurav
