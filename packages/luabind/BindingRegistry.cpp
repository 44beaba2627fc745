/*
 * Collects binding functions, mostly from static initialisers, and runs them on a Lua state by
 * ascending order number. Add only stores an entry; sorting happens when BindAll or Names is
 * called, so a later registration does not reach states already bound.
 */
#include "packages/luabind/BindingRegistry.h"

#include <algorithm>

#include "packages/luabind/EngineBindings.h"

namespace luabind {
namespace {

struct Entry {
    std::string name;
    int order;
    BindFunction bind;
};

// Function-local: registrations run during static initialisation, in any order of translation units.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

bool BindingRegistry::Add(const char* name, int order, BindFunction bind) {
    auto& entries = Entries();
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    if (!known) entries.push_back({name, order, bind});
    return true;
}

static std::vector<Entry> Ordered() {
    // Sorting a copy keeps the stored list in registration order, which the stable sort preserves
    // for ties: A(100), B(0), C(100) run as B, A, C.
    std::vector<Entry> ordered = Entries();
    std::stable_sort(ordered.begin(), ordered.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    return ordered;
}

void BindingRegistry::BindAll(LuaState& state) {
    for (const Entry& entry : Ordered()) entry.bind(state);
}

std::vector<std::string> BindingRegistry::Names() {
    std::vector<std::string> names;
    for (const Entry& entry : Ordered()) names.push_back(entry.name);
    return names;
}

// The engine's own classes come first.
LUABIND_BINDINGS(BindEngineClasses, kEngineBindingOrder) { BindEngine(state); }

} // namespace luabind
