#include "tests/support/ProbeBehaviour.h"

#include "engine/scene/Settings.h"

ENGINE_REGISTER_TYPE(test_support::ProbeBehaviour, "test_support.ProbeBehaviour", engine::Behaviour)

namespace test_support {

std::vector<std::string>& ProbeBehaviour::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

std::vector<std::string> ProbeBehaviour::JournalOf(std::initializer_list<std::string_view> callbacks) {
    std::vector<std::string> result;
    for (const auto& entry : Journal()) {
        const std::string_view callback = std::string_view(entry).substr(entry.find('.') + 1);
        for (std::string_view wanted : callbacks) {
            if (callback == wanted) result.push_back(entry);
        }
    }
    return result;
}

int ProbeBehaviour::Count(std::string_view label, std::string_view callback) {
    const std::string wanted = std::string(label) + "." + std::string(callback);
    int n = 0;
    for (const auto& entry : Journal())
        n += entry == wanted ? 1 : 0;
    return n;
}

void ProbeBehaviour::LoadSettings(const engine::Settings& settings) {
    settings.Get("label", label);
    settings.Get("frameCallbacks", frameCallbacks);
}

void ProbeBehaviour::Record(const char* callback, bool journal) {
    if (journal) Journal().push_back((label.empty() ? ObjectName() : label) + "." + callback);
    if (auto it = actions.find(std::string_view(callback)); it != actions.end()) {
        // A copy: the action may replace itself.
        auto action = it->second;
        action(*this);
    }
}

} // namespace test_support
