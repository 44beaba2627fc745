/*
 * Keeps a single map from wrapper type, keyed by the type's address, to the function that makes
 * its pool.
 */
#include "framework/objectpool/ObjectPoolFactory.h"

#include <unordered_map>

namespace VovavAzurav {

namespace {

std::unordered_map<const engine::Type*, ObjectPoolFactory::Create>& Factories() {
    // Built on first use, so static initialisers in other files can register whatever their order.
    static std::unordered_map<const engine::Type*, ObjectPoolFactory::Create> factories;
    return factories;
}

} // namespace

void ObjectPoolFactory::Register(const engine::Type& objectType, Create create) { Factories()[&objectType] = create; }

ObjectPoolFactory::Create ObjectPoolFactory::Find(const engine::Type& objectType) {
    auto it = Factories().find(&objectType);
    return it != Factories().end() ? it->second : nullptr;
}

} // namespace VovavAzurav
