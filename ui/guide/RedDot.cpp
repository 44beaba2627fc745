/*
 * Loads the node's names, leaf flag and trigger ids from the settings, checking the ids one by
 * one.
 */
#include "ui/guide/RedDot.h"

#include <limits>

#include "engine/scene/Settings.h"

ENGINE_REGISTER_TYPE(::RedDot, "RedDot", engine::Behaviour)

void RedDot::LoadSettings(const engine::Settings& settings) {
    settings.Get("rootName", rootName);
    settings.Get("dotName", dotName);
    settings.Get("parentName", parentName);
    settings.Get("isLeaf", isLeaf);
    // Without the key, the present ids are kept; an empty array clears them.
    if (!settings.Has("triggerIds")) return;
    nlohmann::json ids;
    settings.Get("triggerIds", ids);
    if (!ids.is_array()) settings.Fail("triggerIds", "an array of integers");
    triggerIds.clear();
    for (const nlohmann::json& id : ids) {
        if (!id.is_number_integer()) settings.Fail("triggerIds", "an array of integers");
        // Read in the wider type so the range can be tested before narrowing: 3000000000 fails
        // instead of wrapping to a negative id.
        const auto n = id.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            settings.Fail("triggerIds", "an array of integers in range");
        triggerIds.push_back(static_cast<int>(n));
    }
}
