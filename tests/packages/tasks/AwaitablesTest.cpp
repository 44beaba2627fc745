/*
 * Steps coroutine tasks through simulated frames and checks where their waits resume, covering
 * stage yields, frame counts, delays, predicates and engine operations. A helper coroutine runs as
 * soon as it is called, up to its first suspension, and reports through pointers to the test's
 * locals, so those locals have to outlive the waiting task. The test then advances time with
 * Frames and compares a log or a frame number. Logged frame numbers are absolute and start from 0
 * before the first frame, so frames run earlier in a test are part of the expected values.
 */
#include "packages/tasks/Awaitables.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "tests/packages/tasks/TasksFixture.h"

namespace tasks_test {
namespace {

using tasks::Task;
using tasks::Timing;

class AwaitablesStageProbe : public engine::Behaviour {
    ENGINE_TYPE(AwaitablesStageProbe)
public:
    // Update and LateUpdate dereference this unchecked, so it has to be set before the first frame
    // that runs the component.
    Log* log = nullptr;
    void Update() override { log->push_back("Update callbacks"); }
    void LateUpdate() override { log->push_back("LateUpdate callbacks"); }
};

} // namespace
} // namespace tasks_test

ENGINE_REGISTER_TYPE(tasks_test::AwaitablesStageProbe, "tests.tasks.AwaitablesStageProbe", engine::Behaviour)

namespace tasks_test {
namespace {

class AwaitablesTest : public TasksFixture {};

// The frame number ties an entry to a frame as well as to a position, so an entry in the right
// order but one frame late still fails the comparison.
std::string At(const char* what) { return std::string(what) + " " + std::to_string(engine::Time::frameCount()); }

// The stages from EarlyUpdateEnd to PostFrame follow one another inside a frame, so a single frame
// carries the task through five waits. The last wait names EarlyUpdateEnd again, which has already
// run by then, so it resumes one frame later.
Task<> WalkStages(Log* log) {
    co_await tasks::Yield(Timing::EarlyUpdateEnd);
    log->push_back(At("EarlyUpdateEnd"));
    co_await tasks::Yield(Timing::NextUpdate);
    log->push_back(At("NextUpdate"));
    co_await tasks::Yield(Timing::LateUpdate);
    log->push_back(At("LateUpdate"));
    co_await tasks::WaitForEndOfFrame();
    log->push_back(At("EndOfFrame"));
    co_await tasks::Yield(Timing::PostFrame);
    log->push_back(At("PostFrame"));
    co_await tasks::Yield(Timing::EarlyUpdateEnd);
    log->push_back(At("EarlyUpdateEnd"));
}

TEST_F(AwaitablesTest, StagesResumeInFrameOrderAfterTheEngineCallbacks) {
    LoadEmptyScene();
    Log log;
    auto* probe = engine::GameObject::Create("probe")->AddComponent<AwaitablesStageProbe>();
    probe->log = &log;
    Task<> task = WalkStages(&log);
    Frames(1);
    // Loading the scene took frame 1, so this is frame 2. The engine's own Update and LateUpdate
    // calls come before the tasks waiting for the matching stage.
    EXPECT_EQ(log, (Log{"EarlyUpdateEnd 2", "Update callbacks", "NextUpdate 2", "LateUpdate callbacks", "LateUpdate 2",
                        "EndOfFrame 2", "PostFrame 2"}));
    Frames(1);
    // The first frame left seven entries, 0 to 6. Index 7 is the first entry of the next frame,
    // ahead of that frame's Update callback.
    EXPECT_EQ(log.at(7), "EarlyUpdateEnd 3");
    EXPECT_TRUE(task.IsCompleted());
}

enum class Wait { YieldEarly, YieldUpdate, YieldEnd, YieldPost, NextFrame, DelayFrameOne, DelayFrameZero };

// The opening yield brings the task to a known stage before the start frame is read, so the
// difference between the two frames depends on the stage and the wait, not on how many frames
// earlier cases used.
Task<> WaitFrom(Timing from, Wait wait, int* startFrame, int* resumeFrame) {
    co_await tasks::Yield(from);
    *startFrame = engine::Time::frameCount();
    switch (wait) {
    case Wait::YieldEarly:
        co_await tasks::Yield(Timing::EarlyUpdateEnd);
        break;
    case Wait::YieldUpdate:
        co_await tasks::Yield(Timing::NextUpdate);
        break;
    case Wait::YieldEnd:
        co_await tasks::Yield(Timing::EndOfFrame);
        break;
    case Wait::YieldPost:
        co_await tasks::Yield(Timing::PostFrame);
        break;
    case Wait::NextFrame:
        co_await tasks::NextFrame();
        break;
    case Wait::DelayFrameOne:
        co_await tasks::DelayFrame(1);
        break;
    case Wait::DelayFrameZero:
        co_await tasks::DelayFrame(0);
        break;
    }
    *resumeFrame = engine::Time::frameCount();
}

TEST_F(AwaitablesTest, WaitsResumeAtTheNextRunOfTheirStage) {
    struct Case {
        Timing from;
        Wait wait;
        // 0 when the awaited stage is still to come in the current frame, 1 when it has passed or
        // is the one now running. NextUpdate to PostFrame gives 0; NextUpdate to NextUpdate gives
        // 1.
        int framesLater;
    };
    const Case cases[] = {
        {Timing::EarlyUpdateEnd, Wait::YieldUpdate, 0},    {Timing::EarlyUpdateEnd, Wait::YieldEnd, 0},
        {Timing::EarlyUpdateEnd, Wait::YieldEarly, 1},     {Timing::NextUpdate, Wait::YieldUpdate, 1},
        {Timing::NextUpdate, Wait::YieldPost, 0},          {Timing::EndOfFrame, Wait::YieldUpdate, 1},
        {Timing::EarlyUpdateEnd, Wait::NextFrame, 1},      {Timing::EarlyUpdateEnd, Wait::DelayFrameOne, 1},
        {Timing::EarlyUpdateEnd, Wait::DelayFrameZero, 0}, {Timing::PostFrame, Wait::NextFrame, 1},
    };
    for (const Case& c : cases) {
        int start = -1;
        int resume = -1;
        Task<> task = WaitFrom(c.from, c.wait, &start, &resume);
        // One frame reaches the starting stage and the second covers a wait that crosses into the
        // next frame.
        Frames(2);
        // If the task never ran, start and resume would both still be -1 and their difference 0,
        // which would match the zero cases. This check rules that out.
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_EQ(resume - start, c.framesLater)
            << "from timing " << static_cast<int>(c.from) << ", wait " << static_cast<int>(c.wait);
    }
}

Task<> DelayThenRecord(float seconds, bool ignoreTimeScale, int* resumeFrame) {
    co_await tasks::Delay(seconds, ignoreTimeScale);
    *resumeFrame = engine::Time::frameCount();
}

TEST_F(AwaitablesTest, DelaysCountScaledOrUnscaledFrameTime) {
    constexpr int kNever = -1;
    // Twice the longest finite wait in the table, so kNever means no resumption within 120 frames.
    constexpr int kFrameLimit = 120;
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        float seconds;
        int resumeFrame;
    };
    // At scale 1, half a second takes 30 frames, so a frame lasts 1/60 s. Scale 0.5 adds 1/120 s a
    // frame and needs 60 frames, scale 2 needs 15, and scale 0 adds nothing unless scaling is
    // ignored. A delay of 0 seconds still waits for frame 1.
    const Case cases[] = {
        {1, false, 0.5f, 30}, {0, false, 0.5f, kNever}, {0, true, 0.5f, 30}, {0.5f, false, 0.5f, 60},
        {2, false, 0.5f, 15}, {0.5f, true, 0.5f, 30},   {1, false, 0, 1},    {1, false, 1.0f, 60},
    };
    for (const Case& c : cases) {
        // The table holds absolute frame numbers, so the count has to start again for each case.
        engine::Player::Reset();
        SetTimeScale(c.timeScale);
        int resume = kNever;
        Task<> task = DelayThenRecord(c.seconds, c.ignoreTimeScale, &resume);
        Frames(kFrameLimit);
        EXPECT_EQ(resume, c.resumeFrame) << "scale " << c.timeScale << (c.ignoreTimeScale ? " unscaled " : " scaled ")
                                         << c.seconds << " s";
        // At scale 0 the delay is still pending here, so the scheduler is reset before the next
        // case runs its frames.
        tasks::Scheduler::Reset();
    }
}

Task<> DelayDuringFrame(int* resumeFrame) {
    co_await tasks::Yield(Timing::EarlyUpdateEnd);
    co_await tasks::Delay(2 * kFrameSeconds);
    *resumeFrame = engine::Time::frameCount();
}

// The delay starts inside frame 1, whose time is not counted. Frames 2 and 3 make up the two frame
// lengths; counting frame 1 as well would resume the task in frame 2.
TEST_F(AwaitablesTest, DelayBegunDuringAFrameCountsFromTheNextFrame) {
    int resume = -1;
    Task<> task = DelayDuringFrame(&resume);
    Frames(3);
    EXPECT_EQ(resume, 3);
}

Task<> WaitForFlag(bool* flag, bool until, Timing timing, Log* log) {
    if (until) {
        // The lambda captures the pointer, not the value, so a change the test makes between
        // frames is seen the next time the predicate is asked.
        co_await tasks::WaitUntil([flag] { return *flag; }, timing);
    } else {
        co_await tasks::WaitWhile([flag] { return *flag; }, timing);
    }
    log->push_back(At("done"));
}

TEST_F(AwaitablesTest, PredicateWaitsAskAtEachRunOfTheirStage) {
    bool ready = true;
    Log log;
    Task<> alreadyTrue = WaitForFlag(&ready, true, Timing::NextUpdate, &log);
    EXPECT_FALSE(alreadyTrue.IsCompleted()) << "the predicate is first asked at the next stage run";
    Frames(1);
    EXPECT_EQ(log, Log{"done 1"});

    log.clear();
    bool busy = true;
    Task<> whileBusy = WaitForFlag(&busy, false, Timing::EndOfFrame, &log);
    // Frames 2 to 4 find the flag still set. Clearing it does not resume the task by itself; the
    // stage run in frame 5 does.
    Frames(3);
    EXPECT_TRUE(log.empty());
    busy = false;
    Frames(1);
    EXPECT_EQ(log, Log{"done 5"});
}

Task<> WaitThrowing() {
    co_await tasks::WaitUntil([]() -> bool { throw std::runtime_error("predicate failed"); });
}

Task<> WaitEmpty() { co_await tasks::WaitWhile(nullptr); }

TEST_F(AwaitablesTest, PredicateFailuresEndTheWaitingTask) {
    Task<> throwing = WaitThrowing();
    Frames(1);
    ASSERT_TRUE(throwing.IsFaulted());
    EXPECT_EQ(MessageOf(throwing.Exception()), "predicate failed");

    // A null predicate faults the task during the call, with no frame run, whereas a throwing one
    // fails only when its stage first asks it.
    Task<> empty = WaitEmpty();
    ASSERT_TRUE(empty.IsFaulted());
    EXPECT_THROW(empty.GetResult(), std::invalid_argument);
}

Task<> AwaitOperation(std::shared_ptr<engine::AsyncOperation> operation, Log* log) {
    co_await operation;
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    log->push_back(At(active != nullptr ? active->Name().c_str() : "no scene"));
}

TEST_F(AwaitablesTest, OperationResumesWhenItCompletes) {
    Log log;
    Task<> load = AwaitOperation(
        engine::SceneManager::LoadSceneFromJsonAsync(nlohmann::json{{"objects", nlohmann::json::array()}}, "Loaded", "",
                                                     engine::LoadSceneMode::Single),
        &log);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log, Log{"Loaded 1"}) << "resumed in the load's own frame, with the scene in place";

    log.clear();
    auto manual = std::make_shared<engine::AsyncOperation>();
    Task<> waiting = AwaitOperation(manual, &log);
    // No frame runs between here and the check, so the entry can only come from inside Complete.
    // The frame is still 1 and the scene unchanged, which is why the text equals the earlier entry
    // and the log had to be cleared first.
    manual->Complete();
    EXPECT_EQ(log, Log{"Loaded 1"}) << "resumed inside the completed event";
    EXPECT_EQ(manual->completed.Count(), 0u);

    log.clear();
    Task<> done = AwaitOperation(manual, &log);
    EXPECT_EQ(log, Log{"Loaded 1"}) << "a finished operation does not suspend";

    // A null operation also goes through the task: the call itself returns, and the error appears
    // when the result is read.
    Task<> none = AwaitOperation(nullptr, &log);
    EXPECT_THROW(none.GetResult(), std::invalid_argument);
}

} // namespace
} // namespace tasks_test
