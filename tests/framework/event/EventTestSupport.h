#pragma once
// Shared pieces of the event tests: fresh ids (the event table lives for the whole process) and the
// default log helper, whose fatal level raises.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console/Debug.h"
#include "framework/log/DefaultLogHelper.h"
#include "framework/memory/MemoryPool.h"

namespace event_test {

class EventFixture : public ::testing::Test {
protected:
    void SetUp() override {
        VovavAzurav::MemoryPool::ClearAll();
        VovavAzurav::MemoryPool::SetEnableStrictCheck(true);
        VovavAzurav::VovavAzuravLog::SetLogHelper(std::make_unique<VovavAzurav::DefaultLogHelper>());
        engine::Debug::SetSink([this](engine::LogType type, const std::string& message) {
            console.push_back({type, message});
        });
    }
    void TearDown() override {
        engine::Debug::SetSink(nullptr);
        VovavAzurav::MemoryPool::SetEnableStrictCheck(false);
        VovavAzurav::MemoryPool::ClearAll();
    }

    // An id no other test has used.
    static int FreshId() {
        static int next = 1'000'000;
        return ++next;
    }
    // The text of what `action` raised, or "(nothing raised)".
    static std::string Raised(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(nothing raised)";
    }
    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    std::vector<std::string> ConsoleTexts(engine::LogType type) const {
        std::vector<std::string> result;
        for (const auto& [lineType, text] : console) {
            if (lineType == type) result.push_back(text);
        }
        return result;
    }

    std::vector<std::pair<engine::LogType, std::string>> console;
    std::vector<std::string> calls;
};

} // namespace event_test
