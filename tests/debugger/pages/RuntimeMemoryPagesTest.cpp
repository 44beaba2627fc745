// The memory pages: sampling live objects by kind, ordering, duplicate flags and the drawn tables.

#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "debugger/pages/DebuggerPages.h"
#include "debugger/pages/RuntimeMemoryInformationWindow.h"
#include "debugger/pages/RuntimeMemorySummaryWindow.h"
#include "tests/debugger/pages/PageTestScene.h"
#include "tests/engine/gui/GUITestDriver.h"

namespace pages_test {

// Objects of kinds only these tests make, each with the size it reports.
class SizedAsset : public engine::Object {
    // The size is whatever the test passes in, and it reaches the pages through the provider that
    // the fixture's SetUp registers.
    ENGINE_TYPE(SizedAsset)
public:
    SizedAsset(std::string name, int64_t size) : Object(std::move(name)), size(size) {}
    SizedAsset() = default;
    int64_t size = 0;
};
// Registered with SizedAsset as its base, so a sample of SizedAsset picks it up too, while its
// rows show its own type name.
class OtherSizedAsset final : public SizedAsset {
    ENGINE_TYPE(OtherSizedAsset)
public:
    using SizedAsset::SizedAsset;
    OtherSizedAsset() = default;
};

} // namespace pages_test

ENGINE_REGISTER_TYPE(pages_test::SizedAsset, "pages_test.SizedAsset", engine::Object)
ENGINE_REGISTER_TYPE(pages_test::OtherSizedAsset, "pages_test.OtherSizedAsset", pages_test::SizedAsset)

namespace pages_test {
namespace {

using engine::GUIWidgetType;
using VovavAzurav::RuntimeMemoryInformationWindow;
using VovavAzurav::RuntimeMemorySummaryWindow;

class RuntimeMemoryPagesTest : public PageTestScene {
protected:
    void SetUp() override {
        PageTestScene::SetUp();
        // Set after the base SetUp, because that resets the Profiler and would drop the provider
        // again. It serves OtherSizedAsset as well, which is why the cast goes to the common base.
        engine::Profiler::SetRuntimeMemorySizeProvider(engine::TypeOf<SizedAsset>(), [](const engine::Object& o) {
            return static_cast<const SizedAsset&>(o).size;
        });
    }
    // The fixture owns the object and the returned pointer is borrowed. It stays valid while
    // `assets` grows, since the vector moves the unique_ptrs and not the objects, and ends with
    // assets.clear().
    template <class T = SizedAsset> SizedAsset* Make(std::string name, int64_t size) {
        assets.push_back(std::make_unique<T>(std::move(name), size));
        return assets.back().get();
    }
    // The label texts after `header`, in groups of `columns`.
    static std::vector<std::vector<std::string>> TableAfter(const std::string& header, size_t columns) {
        // Expects the table to be the last thing drawn: whatever follows the header row is cut
        // into groups of `columns`, and a remainder too short for a row is dropped. With 3
        // columns, 18 labels after the header give 6 rows. A missing header gives no rows.
        const std::vector<std::string> labels = Labels();
        std::vector<std::vector<std::string>> rows;
        auto it = std::find(labels.begin(), labels.end(), header);
        if (it == labels.end()) return rows;
        it += static_cast<std::ptrdiff_t>(columns); // past the header row
        while (static_cast<size_t>(labels.end() - it) >= columns) {
            rows.emplace_back(it, it + static_cast<std::ptrdiff_t>(columns));
            it += static_cast<std::ptrdiff_t>(columns);
        }
        return rows;
    }
    // The label that describes the last sample; empty when none was drawn.
    static std::string SampleLabel() {
        // Both pages use this wording in their sample line, so one search serves both. The first
        // match is returned.
        for (const std::string& label : Labels()) {
            if (label.find(" obtained at ") != std::string::npos) return label;
        }
        return {};
    }
    // Owns the sampled objects. Clearing it destroys them, which is how a test takes them out of
    // the next sample.
    std::vector<std::unique_ptr<SizedAsset>> assets;
};

TEST_F(RuntimeMemoryPagesTest, BeforeTheFirstSampleThePagesAskForOne) {
    std::unique_ptr<VovavAzurav::IDebuggerWindow> texture =
        VovavAzurav::DebuggerPages::Create("Profiler/Memory/Texture");
    ASSERT_NE(texture, nullptr);
    Show(*texture);
    EXPECT_TRUE(Drew(GUIWidgetType::Label, "<b>Texture Runtime Memory Information</b>"));
    EXPECT_TRUE(Drew(GUIWidgetType::Button, "Take Sample for Texture"));
    // The prompt being the last label also shows that no table follows it.
    EXPECT_EQ(Labels().back(), "<b>Please take sample for Texture first.</b>");

    RuntimeMemorySummaryWindow summary;
    // Replaces the probe's drawing action, so the last frame holds the summary page and no longer
    // the texture page.
    Show(summary);
    EXPECT_TRUE(Drew(GUIWidgetType::Label, "<b>Runtime Memory Summary</b>"));
    EXPECT_EQ(Labels().back(), "<b>Please take sample first.</b>");
    EXPECT_FALSE(Drew(GUIWidgetType::Label, "<b>Type</b>"));
}

TEST_F(RuntimeMemoryPagesTest, SamplesAreOrderedBySizeTypeAndNameAndCopiesAreFlagged) {
    // Created out of order on purpose, so the expected order can't come from creation order. The
    // three "icons" agree in name, type and size, which is what makes copies.
    Make("icons", 64);
    Make("bg", 128);
    Make("icons", 64);
    Make<OtherSizedAsset>("a", 64);
    Make("icons", 64);
    Make("Icons", 64); // differs in case only: not a copy, and read after the lower-case name
    RuntimeMemoryInformationWindow page("SizedAsset", "pages_test.SizedAsset");
    Show(page);
    // Samples through the drawn button, so the click has to reach the page before anything below
    // has data.
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Take Sample for SizedAsset"));

    std::vector<std::string> order;
    std::vector<bool> flags;
    for (const auto& sample : page.Samples()) {
        order.push_back(sample.Type() + ":" + sample.Name());
        flags.push_back(sample.Highlight());
    }
    // The largest, bg with 128, leads. Among the five of 64, OtherSizedAsset sorts before
    // SizedAsset, and the name decides the rest.
    EXPECT_EQ(order, (std::vector<std::string>{"SizedAsset:bg", "OtherSizedAsset:a", "SizedAsset:icons",
                                               "SizedAsset:icons", "SizedAsset:icons", "SizedAsset:Icons"}));
    // The first "icons" counts as the original and stays unflagged. The two after it are the
    // copies, giving a count of 2 and a size of 2 * 64 = 128.
    EXPECT_EQ(flags, (std::vector<bool>{false, false, false, true, true, false}));
    EXPECT_EQ(page.DuplicateSampleCount(), 2);
    EXPECT_EQ(page.DuplicateSampleSize(), 128);
    EXPECT_EQ(page.SampleSize(), 128 + 5 * 64);

    const std::string summary = SampleLabel();
    // Position 0 means the label starts with this text. The time in the middle is unknown, so the
    // parts before and after it are checked separately.
    EXPECT_EQ(summary.find("<b>6 SizedAssets (448 Bytes) obtained at "), 0u) << summary;
    EXPECT_NE(summary.find(", while 2 SizedAssets (128 Bytes) might be duplicated.</b>"), std::string::npos) << summary;
    const auto rows = TableAfter("<b>SizedAsset Name</b>", 3);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"bg", "SizedAsset", "128 Bytes"}));
    // Row 3 is the second "icons", the first flagged sample, and each of its cells is coloured.
    EXPECT_EQ(rows[3], (std::vector<std::string>{"<color=yellow>icons</color>", "<color=yellow>SizedAsset</color>",
                                                 "<color=yellow>64 Bytes</color>"}));
    const engine::GUIDrawnWidget* type = gui_test::Widget(GUIWidgetType::Label, "<b>Type</b>");
    ASSERT_NE(type, nullptr);
    EXPECT_FLOAT_EQ(type->rect.width, 240);
}

TEST_F(RuntimeMemoryPagesTest, ASampleKeepsNamesAndSizesNotTheObjects) {
    Make("only", 2048);
    RuntimeMemoryInformationWindow page("SizedAsset", "pages_test.SizedAsset");
    // Sampled without a click and before the page is drawn, so the objects can be destroyed
    // between sampling and drawing.
    page.TakeSample();
    assets.clear(); // the objects are gone
    Show(page);
    const auto rows = TableAfter("<b>SizedAsset Name</b>", 3);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"only", "SizedAsset", "2.00 KB"}));
    // regex_match has to cover the whole label, so the full stop right after the time leaves no
    // room for a duplicates clause. 2048 bytes read as 2.00 KB.
    EXPECT_TRUE(std::regex_match(SampleLabel(), std::regex(R"(<b>1 SizedAssets \(2\.00 KB\) obtained at )"
                                                           R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.</b>)")))
        << SampleLabel();
    EXPECT_EQ(SampleLabel().find("might be duplicated"), std::string::npos);

    page.TakeSample(); // a new sample sees the objects as they are now
    RunFrames(1);
    // The new sample replaces the old one instead of adding to it, and an empty sample draws no
    // table header.
    EXPECT_TRUE(page.Samples().empty());
    EXPECT_FALSE(Drew(GUIWidgetType::Label, "<b>SizedAsset Name</b>"));
}

TEST_F(RuntimeMemoryPagesTest, AtMost300RowsAreDrawnWhileTheTotalsCoverEverySample) {
    // One object more than the row limit. The sizes run from 1000 to 1300 without repeats, so size
    // alone settles the order.
    for (int i = 0; i < 301; ++i)
        Make("item" + std::to_string(i), 1000 + i);
    RuntimeMemoryInformationWindow page("SizedAsset", "pages_test.SizedAsset");
    page.TakeSample();
    Show(page);
    const auto rows = TableAfter("<b>SizedAsset Name</b>", 3);
    ASSERT_EQ(rows.size(), 300u);
    EXPECT_EQ(rows.front()[0], "item300");
    EXPECT_EQ(rows.back()[0], "item1"); // the smallest, item0, is not drawn
    EXPECT_EQ(page.Samples().size(), 301u);
    // Comes to 301 * 1000 + 45150 = 346150, which includes the 1000 of the undrawn item0.
    int64_t total = 0;
    for (int i = 0; i < 301; ++i)
        total += 1000 + i;
    EXPECT_EQ(page.SampleSize(), total);
}

TEST_F(RuntimeMemoryPagesTest, TheSummaryCountsAndSizesEveryObjectByType) {
    Make("a", 300);
    Make("b", 300);
    Make<OtherSizedAsset>("c", 600);
    // Adds an engine object next to the test's own kinds. The probe's GameObject is alive too, so
    // no exact count is expected for this type.
    engine::GameObject::Create("go");
    RuntimeMemorySummaryWindow page;
    Show(page);
    ASSERT_TRUE(gui_test::ClickWidget(GUIWidgetType::Button, "Take Sample"));

    // Equal sizes: the smaller count first.
    const auto& records = page.Records();
    // Returns an iterator that may be end(), hence the three assertions before it is dereferenced.
    auto find = [&](const std::string& name) {
        return std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.Name() == name; });
    };
    ASSERT_NE(find("SizedAsset"), records.end());
    ASSERT_NE(find("OtherSizedAsset"), records.end());
    ASSERT_NE(find("GameObject"), records.end());
    // Objects are counted under their exact type: "c" is a SizedAsset by inheritance but goes to
    // the OtherSizedAsset record.
    EXPECT_EQ(find("SizedAsset")->Count(), 2);
    EXPECT_EQ(find("SizedAsset")->Size(), 600);
    // Both total 600, with counts of 1 and 2, so OtherSizedAsset must stand directly before
    // SizedAsset.
    EXPECT_EQ(find("OtherSizedAsset") - records.begin() + 1, find("SizedAsset") - records.begin());
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_GE(records[i - 1].Size(), records[i].Size());

    // Summed from the records, because live objects that this test did not make are part of the
    // sample as well.
    int count = 0;
    int64_t size = 0;
    for (const auto& record : records) {
        count += record.Count();
        size += record.Size();
    }
    EXPECT_EQ(page.SampleCount(), count);
    EXPECT_EQ(page.SampleSize(), size);
    const auto rows = TableAfter("<b>Type</b>", 3);
    ASSERT_EQ(rows.size(), records.size());
    // Rows and records share the same order, so the record's index also finds its row.
    EXPECT_EQ(rows[static_cast<size_t>(find("SizedAsset") - records.begin())],
              (std::vector<std::string>{"SizedAsset", "2", "600 Bytes"}));
    EXPECT_EQ(SampleLabel().find("<b>" + std::to_string(count) + " Objects ("), 0u);
}

TEST(RuntimeMemoryComparerTest, EqualSizesGoByCountOrTypeThenByName) {
    using Record = RuntimeMemorySummaryWindow::Record;
    auto record = [](const char* name, int count, int64_t size) {
        Record r(name);
        r.SetCount(count);
        r.SetSize(size);
        return r;
    };
    const RuntimeMemorySummaryWindow::RecordComparer byRecord;
    // Count and name both favour the second record, so passing shows that size is compared first.
    EXPECT_TRUE(byRecord(record("z", 9, 200), record("a", 1, 100)));
    EXPECT_TRUE(byRecord(record("z", 1, 100), record("a", 2, 100)));
    // By character code "B" comes before "a", so this holds only if letter case is ignored at
    // first.
    EXPECT_TRUE(byRecord(record("apple", 1, 100), record("Banana", 1, 100)));
    // Equal records must not precede each other, as std::sort requires of a comparer.
    EXPECT_FALSE(byRecord(record("a", 1, 100), record("a", 1, 100)));

    using Sample = RuntimeMemoryInformationWindow::Sample;
    const RuntimeMemoryInformationWindow::SampleComparer bySample;
    EXPECT_TRUE(bySample(Sample("z", "Texture2D", 10), Sample("a", "Texture2D", 5)));
    // The type decides before the name: "Cubemap" comes first although "z" follows "a".
    EXPECT_TRUE(bySample(Sample("z", "Cubemap", 5), Sample("a", "Texture2D", 5)));
    EXPECT_TRUE(bySample(Sample("a", "Texture2D", 5), Sample("B", "Texture2D", 5)));
    // When names differ in case alone, the lower-case one goes first, which puts "icons" before
    // "Icons" in the sample test above.
    EXPECT_TRUE(bySample(Sample("b", "Texture2D", 5), Sample("B", "Texture2D", 5)));
}

} // namespace
} // namespace pages_test
