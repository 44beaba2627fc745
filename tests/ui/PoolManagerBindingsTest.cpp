/*
 * Drives the object pools from Lua scripts and checks what the scripts get back: clones, booleans,
 * callbacks and raised errors. Run executes a chunk that leaves its results in Lua globals, Eval
 * reads such globals back as C++ values, and the C++ side looks at the same manager through
 * PoolManager::Instance(). Globals such as pm last from one Run to the next, because a test keeps
 * one Lua state throughout. Objects are destroyed as frames run, so tests run a frame before
 * expecting one to be gone.
 */
#include "ui/PoolManager.h"

#include <memory>
#include <optional>
#include <string>

#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/LuaBind.h"
#include "tests/support/PlayerFixture.h"

namespace {

using engine::GameObject;

// A real state with every registered binding, as the host builds it.
class PoolManagerBindingsTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        state = std::make_unique<luabind::LuaState>();
        luabind::BindingRegistry::BindAll(*state);
    }
    void TearDown() override {
        // The manager goes before the Lua state, because it can still hold script callbacks that
        // wait for a pool, such as those given to InitPoolAsync. HasInstance is asked first since
        // Instance() would make a new manager just to dispose of it.
        if (PoolManager::HasInstance()) PoolManager::Instance().Dispose();
        state.reset();
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
        PlayerFixture::TearDown();
    }

    // A chunk name starting with '=' is used by Lua as it stands, so errors begin with "test:" and
    // the line number.
    void Run(const std::string& code) { state->DoString(code, "=test"); }
    // Wraps the expression in a function so that its result can be fetched as an R. The tests
    // compare the optional directly, and an empty one equals no value.
    template <class R> std::optional<R> Eval(const std::string& expression) {
        state->DoString("__eval = function() return " + expression + " end", "=eval");
        return state->GetFunction("__eval").Call<R>();
    }

    std::unique_ptr<luabind::LuaState> state;
};

TEST_F(PoolManagerBindingsTest, ScriptsPoolAndReturnClonesThroughTheInstance) {
    GameObject::Create("Bullet");
    // The pool starts with two clones and both are taken, one active and one not. The first is
    // then moved out from under the pool's root.
    Run(R"(
        pm = PoolManager.Instance
        assert(rawequal(pm, PoolManager.Instance))
        assert(PoolInflationType.INCREMENT == 0 and PoolInflationType.DOUBLE == 1)
        made = pm:InitPool("bullet", GameObject.Find("Bullet"), 2, PoolInflationType.DOUBLE, true)
        seen = nil
        a = pm:GetObjectFromPool("bullet", true, 0, function(go) seen = go end)
        b = pm:GetObjectFromPool("bullet", false, 0)
        a.transform:SetParent(nil)
    )");
    ASSERT_TRUE(PoolManager::HasInstance());
    const Pool* pool = PoolManager::Instance().FindPool("bullet");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(Eval<bool>("made"), true);
    // The callback and the return value have to give the script the very same object, not two
    // wrappers for it.
    EXPECT_EQ(Eval<bool>("rawequal(a, seen)"), true);
    EXPECT_EQ(Eval<std::string>("a.name"), "bullet");
    EXPECT_EQ(Eval<bool>("a.activeSelf"), true);
    EXPECT_EQ(Eval<bool>("b.activeSelf"), false);
    EXPECT_EQ(pool->InUsed(), 2);

    // Both forms of Collect, twice each, and the receiver-less static form.
    EXPECT_EQ(Eval<bool>("pm:Collect(a)"), true);
    EXPECT_EQ(Eval<bool>("pm:Collect(a)"), true);
    EXPECT_EQ(Eval<bool>("pm:Collect(b.transform)"), true);
    EXPECT_EQ(Eval<bool>("PoolManager.Collect(b.transform)"), true);
    // Four successful returns of two objects bring the count from 2 to 0 and not below: a repeated
    // return answers true but changes nothing.
    EXPECT_EQ(pool->InUsed(), 0);
    EXPECT_EQ(pool->StoredCount(), 2);
    EXPECT_EQ(Eval<bool>("PoolManager.IsPoolExist('bullet')"), true);
    EXPECT_EQ(Eval<bool>("pm:IsPoolExist('shell')"), false);
}

TEST_F(PoolManagerBindingsTest, ScriptsWaitForAPoolThatIsMadeLater) {
    GameObject::Create("Shell");
    // The first two calls wait for "shell". The call for "none" passes 0 as its third argument, so
    // it neither waits nor ever runs its callback.
    Run(R"(
        pm = PoolManager.Instance
        order = {}
        pm:InitPoolAsync("shell", 0, function() order[#order + 1] = "init" end, PoolInflationType.INCREMENT)
        pm:GetObjectFromPoolAsync("shell", true, 1, function(go) order[#order + 1] = go.name end)
        pm:GetObjectFromPoolAsync("none", true, 0, function() order[#order + 1] = "never" end)
    )");
    EXPECT_EQ(Eval<int>("#order"), 0);
    // Making the pool serves the waiting callbacks in the order they were added, before this call
    // returns.
    Run("pm:InitPool('shell', GameObject.Find('Shell'), 1, PoolInflationType.INCREMENT, false)");
    EXPECT_EQ(Eval<std::string>("table.concat(order, ',')"), "init,shell");
    // The pool exists by now, so the callback runs inside the call.
    Run("pm:InitPoolAsync('shell', 0, function() order[#order + 1] = 'again' end, PoolInflationType.INCREMENT)");
    EXPECT_EQ(Eval<std::string>("table.concat(order, ',')"), "init,shell,again");
}

TEST_F(PoolManagerBindingsTest, ScriptErrorsCarryTheFixedTextsAndTheScriptLine) {
    GameObject::Create("Gone");
    Run(R"(
        pm = PoolManager.Instance
        local function message(f) local ok, err = pcall(f); return not ok and err or "no error" end
        nilCollect = message(function() pm:Collect(nil) end)
        incr = message(function() pm:InitIncreamentPool("x", 3) end)
        noObject = message(function() pm:InitPool("x", 3, PoolInflationType.INCREMENT, false) end)
        autoCreate = message(function() pm:GetObjectFromPool("x", true, 1) end)
        gone = GameObject.Find("Gone")
        GameObject.Destroy(gone)
    )");
    EXPECT_EQ(Eval<std::string>("nilCollect"), "test:4: GameObject to collect cannot be null.");
    EXPECT_EQ(Eval<std::string>("incr"), "test:5: 这个 InitPoll 不能用......");
    EXPECT_EQ(Eval<std::string>("noObject"), "test:6: 这个 InitPoll 不能用......");
    EXPECT_EQ(Eval<std::string>("autoCreate"), "test:7: 这个 InitPoll 不能用......");
    // With 0 instead of 1 as the last argument, a missing pool gives nil and raises nothing.
    EXPECT_EQ(Eval<bool>("pm:GetObjectFromPool('x', true, 0) == nil"), true);

    // Lets the destruction take effect. The script still holds its reference to the object, and
    // InitPool has to treat that like a nil template.
    RunFrames(1);
    EXPECT_EQ(Eval<bool>("pm:InitPool('gone', gone, 1, PoolInflationType.INCREMENT, false)"), false);
    EXPECT_EQ(Eval<bool>("pm:InitPool('none', nil, 1, PoolInflationType.INCREMENT, false)"), false);
    EXPECT_EQ(Messages(engine::LogType::Error),
              (std::vector<std::string>{"InitPool failed, cause cannot find prefab :gone",
                                        "InitPool failed, cause cannot find prefab :none"}));
    EXPECT_EQ(Eval<bool>("pm:IsPoolExist('gone') or pm:IsPoolExist('none')"), false);
}

TEST_F(PoolManagerBindingsTest, ScriptsClearAndDispose) {
    GameObject::Create("Bullet");
    // Both pools may share one template object, because a pool works with clones of it.
    Run(R"(
        pm = PoolManager.Instance
        pm:InitPool("bullet", GameObject.Find("Bullet"), 1, PoolInflationType.INCREMENT, false)
        pm:InitPool("shell", GameObject.Find("Bullet"), 1, PoolInflationType.INCREMENT, false)
        pm:ClearPool("bullet")
    )");
    EXPECT_EQ(Messages(engine::LogType::Log), std::vector<std::string>{"--- 缓存池 清理 .. bullet"});
    EXPECT_EQ(Eval<bool>("pm:IsPoolExist('bullet')"), false);
    Run("pm:ClearPool()");
    EXPECT_EQ(Eval<bool>("pm:IsPoolExist('shell')"), false);

    Run("pm:InitPool('shell', GameObject.Find('Bullet'), 1, PoolInflationType.INCREMENT, false)");
    // A Ref compares equal to null once its object is destroyed, so it can show later that the old
    // root is gone.
    const engine::Ref<GameObject> oldRoot = PoolManager::Instance().Root();
    Run("PoolManager.Dispose()");
    // Asked before anything calls Instance(), which would create the next manager.
    EXPECT_FALSE(PoolManager::HasInstance());
    RunFrames(1);
    EXPECT_EQ(oldRoot, nullptr);
    // The same Instance table reaches the fresh manager.
    EXPECT_EQ(Eval<bool>("pm:IsPoolExist('shell')"), false);
    EXPECT_EQ(Eval<bool>("rawequal(pm, PoolManager.Instance)"), true);
    ASSERT_TRUE(PoolManager::HasInstance());
    EXPECT_NE(PoolManager::Instance().Root(), nullptr);
}

} // namespace
