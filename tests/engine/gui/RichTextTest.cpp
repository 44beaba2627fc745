#include "engine/gui/RichText.h"

#include <gtest/gtest.h>

namespace {

using engine::Color32;
using engine::RichText;
using engine::RichTextRun;

RichTextRun MakeRun(std::string text, std::optional<Color32> color = std::nullopt, bool bold = false,
                    std::optional<int> size = std::nullopt) {
    RichTextRun run;
    run.text = std::move(text);
    run.color = color;
    run.bold = bold;
    run.size = size;
    return run;
}

TEST(RichTextTest, ParsesNestedTagsIntoRuns) {
    // The log line form of the framework: colour around bold around text, then a second coloured run.
    const auto runs = RichText::Parse("<color=gray><b>[INFO] ► </b></color> - <color=#FF9400>x</color>");
    const Color32 gray{128, 128, 128, 255}, orange{255, 148, 0, 255};
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], MakeRun("[INFO] ► ", gray, true));
    EXPECT_EQ(runs[1], MakeRun(" - "));
    EXPECT_EQ(runs[2], MakeRun("x", orange));
    EXPECT_EQ(RichText::Strip("<color=#ffeb04ff>[12:00:00.000][3] hi</color>"), "[12:00:00.000][3] hi");
}

TEST(RichTextTest, UnknownOrUnmatchedTagsStayAsText) {
    struct Case {
        const char* text;
        const char* stripped;
    };
    const Case cases[] = {
        {"a < b", "a < b"},                                 // no tag at all
        {"<u>x</u>", "<u>x</u>"},                           // unknown tag
        {"x</b>", "x</b>"},                                 // an end tag with nothing open
        {"<color=nope>x</color>", "<color=nope>x</color>"}, // not a colour: the end tag has nothing open
        {"<color=#12345>x", "<color=#12345>x"},             // five digits are not a colour
        {"<size=0>x</size>", "<size=0>x</size>"},           // sizes start at 1
        {"<b>open", "open"},                                // an open tag that is never closed
        {"<b><i>x</b></i>", "x"},                           // end tags close their own kind
        {"<size=20>big</size>", "big"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichText::Strip(c.text), c.stripped) << c.text;
    EXPECT_EQ(RichText::Parse("<size=20>big</size>")[0].size, 20);
}

TEST(RichTextTest, ParsesColourTexts) {
    EXPECT_EQ(RichText::ParseColor("#b23333ff"), Color32(178, 51, 51, 255));
    EXPECT_EQ(RichText::ParseColor("#B23333"), Color32(178, 51, 51, 255));
    EXPECT_EQ(RichText::ParseColor("#ff000080"), Color32(255, 0, 0, 128));
    EXPECT_EQ(RichText::ParseColor("yellow"), Color32(255, 255, 0, 255));
    for (const char* bad : {"", "#", "#gg0000", "#ff00", "#ff0000ff00", "Red", "#+f0000"}) {
        EXPECT_FALSE(RichText::ParseColor(bad).has_value()) << bad;
    }
}

} // namespace
