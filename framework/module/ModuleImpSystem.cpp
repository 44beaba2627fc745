/*
 * Runs the life cycle of the implementation modules on one shared Registry. A typed request goes
 * through ResolveImplementationType to a lookup in moduleMaps and, on a miss, to CreateModule. The
 * map owns the objects, while both linked lists and updateExecuteList hold plain pointers to them,
 * so all four are emptied together. Update walks the flat execute list, and a module created
 * during a pass joins it only when the outermost pass ends. Shutdown moves the objects to retired,
 * where they stay until the next Shutdown.
 */
#include "framework/module/ModuleImpSystem.h"

#include "framework/log/Log.h"
#include "framework/memory/MemoryPool.h"
#include "framework/utility/UtilityMarshal.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ModuleImp, "VovavAzurav.ModuleImp", engine::Reflected)

namespace {

struct Registry {
    std::unordered_map<const engine::Type*, std::unique_ptr<ModuleImp>> moduleMaps;
    VovavAzuravLinkedList<ModuleImp*> modules;
    VovavAzuravLinkedList<ModuleImp*> updateModules;
    std::vector<ModuleImp*> updateExecuteList;
    // Shut-down implementations stay allocated for one more generation: components destroyed
    // later in the same teardown may still hold them.
    std::vector<std::unique_ptr<ModuleImp>> retired;
    // Counts nested Update calls; above zero, updateExecuteList must not be rebuilt.
    int passDepth = 0;
    bool rebuildPending = false;

    Registry() {
        moduleMaps.reserve(ModuleImpSystem::DesignModuleCount);
        updateExecuteList.reserve(ModuleImpSystem::DesignModuleCount);
    }
};

Registry& R() {
    static Registry registry;
    return registry;
}

// Inserts before the first entry of lower priority: equal priorities keep creation order.
void InsertByPriority(VovavAzuravLinkedList<ModuleImp*>& list, ModuleImp* module) {
    const int priority = module->Priority();
    // With priorities 10, 5 and 0 in the list, a new 5 stops at the 0 and lands behind the
    // existing 5; a new -1 finds nothing lower and is appended.
    for (auto* node = list.First(); node != nullptr; node = node->Next()) {
        if (node->Value()->Priority() < priority) {
            list.AddBefore(node, module);
            return;
        }
    }
    list.AddLast(module);
}

} // namespace

const engine::Type& ModuleImpSystem::ResolveImplementationType(const engine::Type& requested) {
    const std::string& fullName = requested.FullName();
    // The prefix ends in a dot, so a namespace that merely starts with the same letters does not
    // match.
    if (fullName.compare(0, std::char_traits<char>::length(ModuleRootNameSpace), ModuleRootNameSpace) != 0) {
        throw VovavAzuravException(Utility::Text::Format("You must get a Framework module, but '{0}' is not.", fullName));
    }
    const std::string& shortName = requested.Name();
    // Drops the first character whatever it is: a request for VovavAzurav.IFsmManager looks up
    // VovavAzurav.FsmManager. A class requested by its own name normally finds nothing under the
    // shortened name and is matched by the second lookup. A one-letter name leaves nothing after
    // the dot.
    const std::string interfaceName =
        Utility::Text::Format("{0}.{1}", requested.Namespace(), shortName.size() > 1 ? shortName.substr(1) : "");
    if (const engine::Type* type = engine::Type::Find(interfaceName)) return *type;
    const std::string className = Utility::Text::Format("{0}.{1}", requested.Namespace(), shortName);
    if (const engine::Type* type = engine::Type::Find(className)) return *type;
    throw VovavAzuravException(Utility::Text::Format("Can not find VovavAzurav module type '{0}'.", className));
}

ModuleImp* ModuleImpSystem::GetModule(const engine::Type& implementationType) {
    auto& maps = R().moduleMaps;
    if (auto it = maps.find(&implementationType); it != maps.end()) return it->second.get();
    return CreateModule(implementationType);
}

ModuleImp* ModuleImpSystem::CreateModule(const engine::Type& implementationType) {
    std::unique_ptr<engine::Reflected> instance = implementationType.CreateInstance();
    if (!instance) {
        throw VovavAzuravException(
            Utility::Text::Format("Can not create module '{0}'.", implementationType.FullName()));
    }
    auto* module = dynamic_cast<ModuleImp*>(instance.get());
    if (module == nullptr) {
        throw VovavAzuravException(Utility::Text::Format("Module type '{0}' is not a framework module.",
                                                         implementationType.FullName()));
    }
    // Ownership is given up only after the cast has succeeded, so on either exception above the
    // unique_ptr still frees the object; from here the map entry owns it.
    instance.release();
    Registry& r = R();
    r.moduleMaps.emplace(&implementationType, std::unique_ptr<ModuleImp>(module));
    InsertByPriority(r.modules, module);
    if (implementationType.HasFlag(UpdateModuleAttribute)) {
        InsertByPriority(r.updateModules, module);
        // Rebuilding mid-pass would shift the positions the pass walks: wait for it to end.
        if (r.passDepth > 0) {
            r.rebuildPending = true;
        } else {
            RebuildExecuteList();
        }
    }
    return module;
}

void ModuleImpSystem::RebuildExecuteList() {
    Registry& r = R();
    r.updateExecuteList.clear();
    for (ModuleImp* m : r.updateModules) r.updateExecuteList.push_back(m);
    r.rebuildPending = false;
}

void ModuleImpSystem::Update(float elapseSeconds, float realElapseSeconds) {
    Registry& r = R();
    struct PassGuard {
        Registry& r;
        // As a destructor this also runs when a module's Update throws, which keeps passDepth
        // balanced. Only the outermost pass rebuilds, since an inner one would change the list its
        // caller is still walking.
        ~PassGuard() {
            if (--r.passDepth == 0 && r.rebuildPending) RebuildExecuteList();
        }
    } guard{r};
    ++r.passDepth;
    const size_t count = r.updateExecuteList.size();
    // The second bound is read again on each step because a module may call Shutdown from its
    // Update, which empties the list; the loop then ends instead of reading past it.
    for (size_t i = 0; i < count && i < r.updateExecuteList.size(); ++i) {
        r.updateExecuteList[i]->Update(elapseSeconds, realElapseSeconds);
    }
}

void ModuleImpSystem::Shutdown() {
    Registry& r = R();
    // Frees the generation kept by the previous Shutdown; the current one takes its place below.
    r.retired.clear();
    // Every implementation gets its shutdown even when one fails, so the next start begins from empty registries.
    for (auto* node = r.modules.Last(); node != nullptr; node = node->Previous()) {
        ModuleImp* module = node->Value();
        try {
            module->Shutdown();
        } catch (const std::exception& e) {
            Log::Error("Shutdown of module '{0}' failed: {1}", module->GetType().FullName(), e.what());
        }
    }
    // The objects must be moved out before moduleMaps is cleared, or clearing it would delete
    // them.
    for (auto& [type, module] : r.moduleMaps) r.retired.push_back(std::move(module));
    r.modules.Clear();
    r.moduleMaps.clear();
    r.updateModules.Clear();
    r.updateExecuteList.clear();
    r.rebuildPending = false;
    MemoryPool::ClearAll();
    Utility::Marshal::FreeCachedHGlobal();
}

int ModuleImpSystem::Count() { return R().modules.Count(); }

std::vector<ModuleImp*> ModuleImpSystem::Modules() {
    std::vector<ModuleImp*> result;
    for (ModuleImp* m : R().modules) result.push_back(m);
    return result;
}

std::vector<ModuleImp*> ModuleImpSystem::UpdateModules() {
    // Reads the linked list, not updateExecuteList, so a marked module created during a pass is
    // listed here before its first update.
    std::vector<ModuleImp*> result;
    for (ModuleImp* m : R().updateModules) result.push_back(m);
    return result;
}

} // namespace VovavAzurav
