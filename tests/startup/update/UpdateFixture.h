#pragma once
// A frame-driven fixture for the update screen and the dialogs: the demo's data folder (its built-in
// "MessageBox" template and its "Init" scene) and a clean dialog registry and server type per test.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/Provider.h"
#include "startup/update/MessageBox.h"
#include "tests/support/PlayerFixture.h"

namespace update_test {

inline std::filesystem::path DemoDataFolder() {
    if (const char* fromTest = std::getenv("CLIENT_TEST_DATA")) return fromTest;
    return (std::filesystem::path(__FILE__).parent_path() / "../../../demo/Data").lexically_normal();
}

// The demo's "Init" scene file as JSON.
inline nlohmann::json DemoInitScene() {
    std::ifstream file(DemoDataFolder() / "Scenes" / "Init.scene.json");
    if (!file) throw std::runtime_error("no demo Init scene");
    return nlohmann::json::parse(file);
}

// The root object of the demo's "Init" scene with this name.
inline nlohmann::json DemoInitObject(const std::string& name) {
    const nlohmann::json scene = DemoInitScene();
    for (const auto& object : scene.at("objects")) {
        if (object.value("name", "") == name) return object;
    }
    throw std::runtime_error("the demo Init scene has no object " + name);
}

class UpdateFixture : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SetDataFolder(DemoDataFolder().string());
        Provider::ResetForTests();
        MessageBox::Dispose();
    }
    void TearDown() override {
        MessageBox::Dispose();
        PlayerFixture::TearDown();
        Provider::ResetForTests();
    }

    static engine::Text* TextAt(MessageBox* box, const char* path) {
        engine::Transform* t = box->gameObject()->transform()->Find(path);
        return t != nullptr ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    }
    static engine::Button* ButtonAt(MessageBox* box, const char* path) {
        engine::Transform* t = box->gameObject()->transform()->Find(path);
        return t != nullptr ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    }
    static bool ClickOk(MessageBox* box) { return ButtonAt(box, "BG/btn_yes")->Click(); }
    static bool ClickNo(MessageBox* box) { return ButtonAt(box, "BG/btn_no")->Click(); }
};

} // namespace update_test
