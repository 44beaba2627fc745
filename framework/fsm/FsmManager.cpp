#include "framework/fsm/FsmManager.h"

#include <exception>
#include <string>

#include "framework/log/Log.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::IFsmManager, "VovavAzurav.IFsmManager")
ENGINE_REGISTER_TYPE(VovavAzurav::FsmManager, "VovavAzurav.FsmManager", VovavAzurav::ModuleImp,
                     VovavAzurav::IFsmManager)
ENGINE_TYPE_FLAG(VovavAzurav::FsmManager, VovavAzurav::UpdateModuleAttribute)

TypeNamePair FsmManager::CheckedKey(const engine::Type* ownerType, std::string_view name) {
    if (ownerType == nullptr) detail::FsmRaise("Owner type is invalid.");
    return TypeNamePair(ownerType, name);
}

void FsmManager::Update(float elapseSeconds, float realElapseSeconds) {
    if (_isUpdating) return;
    _tempFsmList.clear();
    if (_fsmList.empty()) return;
    for (const Entry& entry : _fsmList)
        _tempFsmList.push_back(entry.fsm.get());
    _isUpdating = true;
    // Also on a throwing hook: the next pass starts clean and the machines of this one are let go.
    struct PassGuard {
        FsmManager& manager;
        ~PassGuard() {
            manager._isUpdating = false;
            manager._tempFsmList.clear();
            manager._leftDuringPass.clear();
        }
    } guard{*this};
    for (FsmBase* fsm : _tempFsmList) {
        if (fsm->IsDestroyed()) continue;
        fsm->Update(elapseSeconds, realElapseSeconds);
    }
}

void FsmManager::Shutdown() {
    for (int round = 0; round < MaxShutdownRounds && !_fsmList.empty(); ++round) {
        // A copy: the hooks may destroy and create machines while this walks.
        std::vector<std::shared_ptr<FsmBase>> machines;
        machines.reserve(_fsmList.size());
        for (const Entry& entry : _fsmList)
            machines.push_back(entry.fsm);
        for (const std::shared_ptr<FsmBase>& fsm : machines) {
            const std::string name = fsm->FullName();
            try {
                DestroyFsm(fsm.get());
            } catch (const std::exception& e) {
                Log::Error("Shutdown of FSM '{0}' failed: {1}", name, e.what());
            }
        }
    }
    for (const Entry& entry : _fsmList) {
        Log::Error("FSM '{0}' was created during shutdown and is dropped without its hooks.", entry.key.ToString());
    }
    if (_isUpdating) {
        for (Entry& entry : _fsmList)
            _leftDuringPass.push_back(std::move(entry.fsm));
    }
    _fsmMap.clear();
    _fsmList.clear();
    // A shutdown from inside a pass leaves the pass its list; the pass clears it when it ends.
    if (!_isUpdating) _tempFsmList.clear();
}

bool FsmManager::HasFsm(const engine::Type* ownerType, std::string_view name) const {
    return InternalHasFsm(CheckedKey(ownerType, name));
}

FsmBase* FsmManager::GetFsm(const engine::Type* ownerType, std::string_view name) const {
    return InternalGetFsm(CheckedKey(ownerType, name));
}

std::vector<FsmBase*> FsmManager::GetAllFsms() const {
    std::vector<FsmBase*> results;
    GetAllFsms(results);
    return results;
}

void FsmManager::GetAllFsms(std::vector<FsmBase*>& results) const {
    results.clear();
    results.reserve(_fsmList.size());
    for (const Entry& entry : _fsmList)
        results.push_back(entry.fsm.get());
}

bool FsmManager::DestroyFsm(const engine::Type* ownerType, std::string_view name) {
    return InternalDestroyFsm(CheckedKey(ownerType, name));
}

bool FsmManager::DestroyFsm(FsmBase* fsm) {
    if (fsm == nullptr) detail::FsmRaise("FSM is invalid.");
    // A destroyed machine has lost its name; its key would name another machine.
    if (fsm->IsDestroyed()) return false;
    const TypeNamePair key(&fsm->OwnerType(), fsm->Name());
    if (InternalGetFsm(key) != fsm) return false;
    return InternalDestroyFsm(key);
}

void FsmManager::FileFsm(const TypeNamePair& key, std::shared_ptr<FsmBase> fsm) {
    if (InternalHasFsm(key)) RaiseAlreadyExist(key);
    _fsmList.push_back({key, std::move(fsm)});
    _fsmMap.emplace(key, std::prev(_fsmList.end()));
}

FsmBase* FsmManager::InternalGetFsm(const TypeNamePair& key) const {
    auto it = _fsmMap.find(key);
    return it != _fsmMap.end() ? it->second->fsm.get() : nullptr;
}

bool FsmManager::InternalDestroyFsm(const TypeNamePair& key) {
    auto it = _fsmMap.find(key);
    if (it == _fsmMap.end()) return false;
    // Taken out before its hooks run, so that they may file a new machine under the same key.
    std::shared_ptr<FsmBase> fsm = std::move(it->second->fsm);
    _fsmList.erase(it->second);
    _fsmMap.erase(it);
    if (_isUpdating) _leftDuringPass.push_back(fsm);
    fsm->Shutdown();
    return true;
}

} // namespace VovavAzurav
