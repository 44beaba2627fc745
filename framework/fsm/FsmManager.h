#pragma once
// The implementation module that keeps and updates every state machine.

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/base/TypeNamePair.h"
#include "framework/fsm/IFsmManager.h"
#include "framework/module/ModuleImp.h"

namespace VovavAzurav {

class FsmManager : public ModuleImp, public IFsmManager {
    ENGINE_TYPE(FsmManager)
public:
    static constexpr int FsmManagerPriority = 1;
    // Rounds of module shutdown: hooks that run during it may create machines, which the next round destroys.
    static constexpr int MaxShutdownRounds = 8;

    using IFsmManager::DestroyFsm;
    using IFsmManager::GetFsm;
    using IFsmManager::HasFsm;

    int Priority() const override { return FsmManagerPriority; }
    // One pass over the machines filed when it begins, in filing order. Machines destroyed during the pass are
    // skipped; machines created during it are first updated in the next pass. A nested call does nothing.
    void Update(float elapseSeconds, float realElapseSeconds) override;
    // Destroys every machine (each one's hooks run; a failing machine is logged and the rest go on), then
    // empties the registry.
    void Shutdown() override;

    int Count() const override { return static_cast<int>(_fsmList.size()); }
    bool HasFsm(const engine::Type* ownerType, std::string_view name = {}) const override;
    FsmBase* GetFsm(const engine::Type* ownerType, std::string_view name = {}) const override;
    std::vector<FsmBase*> GetAllFsms() const override;
    void GetAllFsms(std::vector<FsmBase*>& results) const override;
    bool DestroyFsm(const engine::Type* ownerType, std::string_view name = {}) override;
    bool DestroyFsm(FsmBase* fsm) override;

protected:
    void FileFsm(const TypeNamePair& key, std::shared_ptr<FsmBase> fsm) override;

private:
    struct Entry {
        TypeNamePair key;
        std::shared_ptr<FsmBase> fsm;
    };
    using EntryList = std::list<Entry>;

    static TypeNamePair CheckedKey(const engine::Type* ownerType, std::string_view name);
    bool InternalHasFsm(const TypeNamePair& key) const { return _fsmMap.find(key) != _fsmMap.end(); }
    FsmBase* InternalGetFsm(const TypeNamePair& key) const;
    bool InternalDestroyFsm(const TypeNamePair& key);

    EntryList _fsmList; // filing order
    std::unordered_map<TypeNamePair, EntryList::iterator> _fsmMap;
    // The machines of the running pass (borrowed). A machine that leaves the registry during the pass is kept in
    // _leftDuringPass until the pass ends, so that every pointer here stays valid.
    std::vector<FsmBase*> _tempFsmList;
    std::vector<std::shared_ptr<FsmBase>> _leftDuringPass;
    bool _isUpdating = false;
};

} // namespace VovavAzurav
