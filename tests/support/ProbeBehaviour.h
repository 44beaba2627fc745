#pragma once
// A behaviour that records its lifecycle callbacks in a shared journal and runs the actions a test attaches
// to them. Registered as "test_support.ProbeBehaviour"; in a scene file its settings are
// { "label": "A", "frameCallbacks": false }.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace test_support {

class ProbeBehaviour : public engine::Behaviour {
    ENGINE_TYPE(ProbeBehaviour)
public:
    // "<label>.<Callback>" in call order, for every probe; PlayerFixture clears it before each test.
    static std::vector<std::string>& Journal();
    // The journal restricted to the given callbacks ("Awake", "Start", ...).
    static std::vector<std::string> JournalOf(std::initializer_list<std::string_view> callbacks);
    // How often the probe labelled `label` recorded `callback`.
    static int Count(std::string_view label, std::string_view callback);

    std::string label;          // journal label; empty: the object's name
    bool frameCallbacks = true; // also record FixedUpdate, Update, LateUpdate and OnGUI
    // Run inside the named callback, after it is recorded; an action may throw.
    std::map<std::string, std::function<void(ProbeBehaviour&)>, std::less<>> actions;

    void LoadSettings(const engine::Settings& settings) override;

    void Awake() override { Record("Awake", true); }
    void OnEnable() override { Record("OnEnable", true); }
    void Start() override { Record("Start", true); }
    void FixedUpdate() override { Record("FixedUpdate", frameCallbacks); }
    void Update() override { Record("Update", frameCallbacks); }
    void LateUpdate() override { Record("LateUpdate", frameCallbacks); }
    void OnGUI() override { Record("OnGUI", frameCallbacks); }
    void OnDisable() override { Record("OnDisable", true); }
    void OnDestroy() override { Record("OnDestroy", true); }
    void OnApplicationQuit() override { Record("OnApplicationQuit", true); }
    void OnApplicationFocus(bool hasFocus) override {
        Record(hasFocus ? "OnApplicationFocus(true)" : "OnApplicationFocus(false)", true);
    }
    void OnApplicationPause(bool paused) override {
        Record(paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)", true);
    }

private:
    void Record(const char* callback, bool journal);
};

} // namespace test_support
