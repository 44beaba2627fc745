/*
 * Exercises the text helper that the general Format function delegates to once it is installed.
 * The fixture installs a new helper before each test and removes it afterwards, because the helper
 * is global state that other tests would otherwise inherit. The tests aim at the helper's
 * per-thread buffer: formatting nested inside formatting, a call that throws midway, and two
 * threads working at once. The final test creates the helper through the type registry instead.
 */
#include "framework/utility/DefaultTextHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "framework/base/TypeNamePair.h"

namespace {

using namespace VovavAzurav;
using Utility::Text::Format;

class DefaultTextHelperTest : public testing::Test {
protected:
    void SetUp() override { Utility::Text::SetTextHelper(std::make_unique<DefaultTextHelper>()); }
    void TearDown() override { Utility::Text::SetTextHelper(nullptr); }
};

TEST_F(DefaultTextHelperTest, NestedFormatOfAnArgumentKeepsBothResultsWhole) {
    const TypeNamePair pair(&engine::TypeOf<engine::Object>(), "x");
    // Turning the pair into text may format again while the outer call is still under way. A
    // buffer shared carelessly would lose the words before the argument or mix up those after it.
    const std::string withHelper = Format("Already exist FSM '{0}' and {1}.", pair, "more text after it");

    Utility::Text::SetTextHelper(nullptr);
    const std::string withoutHelper = Format("Already exist FSM '{0}' and {1}.", pair, "more text after it");

    EXPECT_EQ(withHelper, "Already exist FSM 'engine.Object.x' and more text after it.");
    EXPECT_EQ(withHelper, withoutHelper);
}

TEST_F(DefaultTextHelperTest, ThreadBufferSurvivesAFailedCall) {
    // The second argument is missing, so the call throws after formatting has begun. The next
    // results must show no leftover from it.
    EXPECT_THROW(Format("{0} {1}", 1), FormatException);
    EXPECT_EQ(Format("{0}-{1}", 1, 2), "1-2");
    EXPECT_EQ(Format("[{0}]", TypeNamePair(&engine::TypeOf<engine::Object>(), "y")), "[engine.Object.y]");
}

TEST_F(DefaultTextHelperTest, ThreadsFormattingAtOnceGetTheirOwnResults) {
    constexpr int threadCount = 2;
    constexpr int callsPerThread = 20000;
    // Each thread writes only its own element and the main thread reads them after joining, so no
    // lock is needed.
    std::vector<int> mismatches(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &mismatches] {
            // The names differ in length and letter, 40 times "a" and 65 times "b", so text
            // leaking from one thread into the other changes the result.
            const std::string name(static_cast<std::size_t>(40 + t * 25), static_cast<char>('a' + t));
            for (int i = 0; i < callsPerThread; ++i) {
                const std::string text = Format("thread {0} call {1}: {2} {3:F2}", t, i, name, i * 0.5);
                // The expected text is built without Format. Half of i has an exact decimal form,
                // so i = 3 gives "1" and ".50".
                const std::string expected = "thread " + std::to_string(t) + " call " + std::to_string(i) + ": " +
                                             name + " " + std::to_string(i / 2) + (i % 2 ? ".50" : ".00");
                if (text != expected) ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

TEST_F(DefaultTextHelperTest, AbsentFormatIsInvalidInTheHelperToo) {
    DefaultTextHelper helper;
    try {
        // A default string_view has a null data pointer, which stands for an absent format.
        helper.Format(std::string_view(), {});
        FAIL() << "expected an exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Format is invalid.");
    }
}

TEST(DefaultTextHelperType, IsCreatedByNameAsATextHelper) {
    const engine::Type* type = engine::Type::Find("VovavAzurav.DefaultTextHelper");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(engine::TypeOf<Utility::Text::ITextHelper>().IsAssignableFrom(*type));
    std::unique_ptr<engine::Reflected> instance = type->CreateInstance();
    auto* helper = dynamic_cast<Utility::Text::ITextHelper*>(instance.get());
    ASSERT_NE(helper, nullptr);
    const Utility::Text::FormatArg args[] = {Utility::Text::FormatArg::Signed(12, sizeof(int))};
    // The width of 4 pads "12" on the left with two spaces.
    EXPECT_EQ(helper->Format("<{0,4}>", args), "<  12>");
}

} // namespace
