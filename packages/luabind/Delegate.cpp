/*
 * Keeps a process-wide, mutex-guarded map from callback signature to readable name, which the
 * std::function converter consults before it accepts a Lua function. The adapter itself is a
 * template in the header; an entry here only admits its signature.
 */
#include "packages/luabind/Delegate.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace luabind {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::string> names;
    std::vector<std::string> order;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string Demangle(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The text is copied first because the
    // buffer comes from malloc and is freed below.
    std::string result = status == 0 && readable != nullptr ? readable : name;
    std::free(readable);
    return result;
}

} // namespace

void DelegateRegistry::Add(std::type_index signature, const std::string& name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // The first name for a signature wins, and repeats do not lengthen the order list.
    if (registry.names.emplace(signature, name).second) registry.order.push_back(name);
}

const std::string* DelegateRegistry::NameOf(std::type_index signature) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.names.find(signature);
    // The pointer outlives the lock: entries are not erased, and unordered_map keeps its elements
    // in place when it rehashes.
    return it != registry.names.end() ? &it->second : nullptr;
}

std::vector<std::string> DelegateRegistry::Names() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.order;
}

void DelegateRegistry::RegisterDefaults() {
    Register<>("Action");
    Register<bool>("Action<bool>");
    Register<int>("Action<int>");
    Register<float>("Action<float>");
    Register<double>("Action<double>");
    Register<const std::string&>("Action<string>");
}

namespace detail {
void ThrowNoAdapter(std::type_index signature) {
    throw ArgumentError("no delegate adapter is registered for " + Demangle(signature.name()));
}
} // namespace detail

} // namespace luabind
