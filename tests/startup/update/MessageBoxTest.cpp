/*
 * Checks the dialogs through what a caller can see: their texts, their visibility, the Showed and
 * Hidden lists and the callbacks that run. Show puts a dialog into Showed; an answer or CloseAll
 * moves it to the end of Hidden, and a later Show takes it back from the front instead of making a
 * new one. The lists are static and outlive a single test, so the fixture empties them with
 * Dispose before and after each one.
 */
#include "startup/update/MessageBox.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/startup/update/UpdateFixture.h"
#include "tests/support/TempFolder.h"

namespace update_test {
namespace {

using engine::GameObject;

class MessageBoxTest : public UpdateFixture {};

TEST_F(MessageBoxTest, ShowFillsTheTemplateTextsAndSurvivesASceneLoad) {
    // A null callback is allowed: the click at the end of this test must still succeed with
    // nothing to call.
    MessageBox* box = MessageBox::Show("UpdateVersion", "更新版本信息失败", nullptr, "重试", "退出");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->gameObject(), nullptr);
    EXPECT_EQ(TextAt(box, "BG/Title/label_title")->text(), "UpdateVersion");
    EXPECT_EQ(TextAt(box, "BG/label_des")->text(), "更新版本信息失败");
    EXPECT_EQ(TextAt(box, "BG/btn_yes/text")->text(), "重试");
    EXPECT_EQ(TextAt(box, "BG/btn_no/text")->text(), "退出");
    EXPECT_TRUE(box->Visible());
    EXPECT_TRUE(box->MoveNext());
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_EQ(MessageBox::Showed(), std::vector<MessageBox*>{box});

    box->SetContent("new text");
    EXPECT_EQ(TextAt(box, "BG/label_des")->text(), "new text");

    // The Ref compares equal to nullptr once its object is destroyed, so it shows whether the
    // dialog outlived the scene change without reading a dead pointer.
    engine::Ref<GameObject> object(box->gameObject());
    ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array({{{"name", "other"}}})), "Game"), nullptr);
    RunFrames(2);
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(box->Visible());
    EXPECT_TRUE(ClickOk(box));
}

TEST_F(MessageBoxTest, EachButtonAnswersOnceAndHidesTheDialog) {
    struct Case {
        bool clickOk;
        bool expected;
    };
    // The first field picks the button, the second is the answer it must give: {true, true} clicks
    // btn_yes and leaves {true} in answers, {false, false} clicks btn_no and leaves {false}.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        std::vector<bool> answers;
        MessageBox* box = MessageBox::Show(
            "t", "c", [&](bool isOk) { answers.push_back(isOk); }, "ok", "no");
        EXPECT_TRUE(c.clickOk ? ClickOk(box) : ClickNo(box));
        EXPECT_EQ(answers, std::vector<bool>{c.expected});
        EXPECT_EQ(box->ok(), c.expected);
        EXPECT_FALSE(box->Visible());
        EXPECT_FALSE(box->MoveNext());
        EXPECT_FALSE(box->gameObject()->activeSelf());
        EXPECT_TRUE(MessageBox::Showed().empty());
        EXPECT_EQ(MessageBox::Hidden(), std::vector<MessageBox*>{box});
        // A hidden dialog takes no clicks, and a direct second answer finds no callback left.
        EXPECT_FALSE(ClickOk(box));
        // Goes around the button straight to the answer. In the {false, false} case this is even
        // the opposite answer, and the count must still stay at 1.
        box->HandleEvent(true);
        EXPECT_EQ(answers.size(), 1u);
        // Empties both lists, so the second case runs on a newly made dialog and not on the reused
        // one from the first.
        MessageBox::Dispose();
    }
}

TEST_F(MessageBoxTest, TwoFailuresShowTwoDialogsAndTheFirstHiddenIsReusedFirst) {
    std::vector<int> calls;
    MessageBox* first = MessageBox::Show(
        "a", "1", [&](bool) { calls.push_back(1); }, "ok", "no");
    MessageBox* second = MessageBox::Show(
        "b", "2", [&](bool) { calls.push_back(2); }, "ok", "no");
    ASSERT_NE(first, second);
    EXPECT_NE(first->gameObject(), second->gameObject());
    EXPECT_EQ(MessageBox::Showed(), (std::vector<MessageBox*>{first, second}));

    // The click order sets the order in Hidden, and Show takes the front entry: with {first,
    // second} hidden, the third Show returns first and leaves {second}.
    ClickOk(first);
    ClickNo(second);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(MessageBox::Hidden(), (std::vector<MessageBox*>{first, second}));

    MessageBox* third = MessageBox::Show(
        "c", "3", [&](bool) { calls.push_back(3); }, "ok", "no");
    EXPECT_EQ(third, first);
    EXPECT_TRUE(third->gameObject()->activeSelf());
    EXPECT_EQ(TextAt(third, "BG/label_des")->text(), "3");
    EXPECT_EQ(MessageBox::Hidden(), std::vector<MessageBox*>{second});
    EXPECT_EQ(MessageBox::Showed(), std::vector<MessageBox*>{third});
    ClickOk(third);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

// A retry that shows its next dialog from inside the answer gets this very dialog back; the new callback
// must survive the return of the old one, or the player is stuck with buttons that do nothing.
TEST_F(MessageBoxTest, ACallbackThatShowsADialogKeepsTheNewCallback) {
    std::vector<std::string> calls;
    MessageBox* again = nullptr;
    MessageBox* box = MessageBox::Show(
        "t", "first",
        [&](bool) {
            calls.push_back("first");
            again = MessageBox::Show(
                "t", "second", [&](bool isOk) { calls.push_back(isOk ? "ok" : "no"); }, "ok", "no");
        },
        "ok", "no");
    ClickOk(box);
    // Holds only if the dialog was already in Hidden when its callback ran; otherwise the inner
    // Show would have made a second dialog.
    ASSERT_EQ(again, box);
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(TextAt(box, "BG/label_des")->text(), "second");
    EXPECT_TRUE(ClickNo(box));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "no"}));
}

TEST_F(MessageBoxTest, CloseAllHidesWithoutAnsweringAndShowReplacesTheOldCallback) {
    std::vector<int> calls;
    MessageBox* a = MessageBox::Show(
        "a", "", [&](bool) { calls.push_back(1); }, "ok", "no");
    MessageBox* b = MessageBox::Show(
        "b", "", [&](bool) { calls.push_back(2); }, "ok", "no");
    MessageBox::CloseAll();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_TRUE(MessageBox::Showed().empty());
    EXPECT_EQ(MessageBox::Hidden(), (std::vector<MessageBox*>{a, b}));

    // Dialog a was closed with its callback never run. The click below must add 3 alone; a 1 in
    // calls would mean that the old callback was kept.
    MessageBox* reused = MessageBox::Show(
        "c", "", [&](bool) { calls.push_back(3); }, "ok", "no");
    EXPECT_EQ(reused, a);
    ClickOk(reused);
    EXPECT_EQ(calls, std::vector<int>{3});
}

TEST_F(MessageBoxTest, DisposeDestroysEveryDialogObject) {
    MessageBox* shown = MessageBox::Show("a", "", nullptr, "ok", "no");
    MessageBox* hidden = MessageBox::Show("b", "", nullptr, "ok", "no");
    // Leaves one dialog in each list, so Dispose has to go through both.
    ClickOk(hidden);
    engine::Ref<GameObject> shownObject(shown->gameObject());
    engine::Ref<GameObject> hiddenObject(hidden->gameObject());
    MessageBox::Dispose();
    EXPECT_EQ(shownObject, nullptr);
    EXPECT_EQ(hiddenObject, nullptr);
    EXPECT_TRUE(MessageBox::Showed().empty());
    EXPECT_TRUE(MessageBox::Hidden().empty());
}

// A hidden dialog whose object was destroyed from outside (a reset of the player) is not shown again.
TEST_F(MessageBoxTest, AHiddenDialogWithoutItsObjectIsNotReused) {
    MessageBox* old = MessageBox::Show("a", "", nullptr, "ok", "no");
    ClickOk(old);
    engine::Object::DestroyImmediate(old->gameObject());

    bool answered = false;
    MessageBox* box = MessageBox::Show(
        "b", "", [&](bool) { answered = true; }, "ok", "no");
    ASSERT_NE(box->gameObject(), nullptr);
    // Show must drop the entry that lost its object, not just pass over it, or it would come up
    // again at each later Show.
    EXPECT_TRUE(MessageBox::Hidden().empty());
    EXPECT_TRUE(ClickOk(box));
    EXPECT_TRUE(answered);
}

TEST_F(MessageBoxTest, AMissingOrIncompleteTemplateIsAnErrorNotACrash) {
    test_support::TempFolder data;
    SetDataFolder(data.str());
    // The temporary folder is still empty here, so there is no template at all.
    EXPECT_THROW(MessageBox::Show("a", "", nullptr, "ok", "no"), std::runtime_error);

    // A template without the second button: the half-made dialog must not stay behind.
    nlohmann::json broken = nlohmann::json::parse(R"({"object": {"name": "MessageBox", "children": [
        {"name": "BG", "children": [
            {"name": "Title", "children": [{"name": "label_title", "components": [{"type": "engine.Text"}]}]},
            {"name": "label_des", "components": [{"type": "engine.Text"}]},
            {"name": "btn_yes", "components": [{"type": "engine.Button"}],
             "children": [{"name": "text", "components": [{"type": "engine.Text"}]}]}]}]}})");
    // Goes into the data folder that is already set, so the next Show must look for the file again
    // instead of remembering the earlier miss.
    data.Write("Resources/MessageBox.json", broken.dump());
    try {
        MessageBox::Show("a", "", nullptr, "ok", "no");
        ADD_FAILURE() << "no error for an incomplete template";
    } catch (const std::runtime_error& e) {
        // The title, the description and the first button are present, so the message has to name
        // the one text path that is missing.
        EXPECT_NE(std::string(e.what()).find("BG/btn_no/text"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(MessageBox::Showed().empty());
    // Looks for the copy and for the template object by name, since a dialog that failed halfway
    // is in neither list and Dispose could not find it.
    EXPECT_EQ(engine::GameObject::Find("MessageBox(Clone)"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("MessageBox"), nullptr);
}

} // namespace
} // namespace update_test
