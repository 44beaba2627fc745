/*
 * Binds a small native class to Lua and checks what a script can do with it. The fixture registers
 * the class with its base, creates one live object and stores it in the Lua global counter. The
 * tests run script against that object or its class and compare the outcome with the native
 * fields. Errors are caught in script with pcall and read back through the globals ok and err. The
 * last test keeps using the global after the native object is destroyed.
 */
#include "packages/luabind/ClassBinding.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "tests/packages/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// A native class with every kind of member a binding has.
class Counter : public engine::Behaviour {
    ENGINE_TYPE(Counter)
public:
    int Add(int amount) { return value += amount; }
    void Fail() { throw std::runtime_error("native failure"); }
    int Value() const { return value; }
    void SetValue(int v) { value = v; }
    static int Twice(int x) { return 2 * x; }
    static std::string Join(std::string_view a, const std::string& b) { return std::string(a) + b; }
    // A zero and a byte above 127 are included, since those are lost or changed when bytes are
    // treated as C strings or as UTF-8 text.
    static std::vector<uint8_t> Bytes() { return {0, 255, 'a'}; }
    static size_t Size(const std::vector<uint8_t>& bytes) { return bytes.size(); }
    // Static, so a value set by one test would still be there in the next; SetUp puts it back to
    // 10.
    static inline int s_limit = 10;
    static int Limit() { return s_limit; }
    static void SetLimit(int v) { s_limit = v; }
    int value = 0;
};

// A free function bound as a method: its first parameter receives the object, so counter:Reset(3)
// stores 3 and returns it.
int Reset(Counter* self, int to) {
    self->value = to;
    return to;
}

} // namespace
} // namespace luabind_test

// Used at global scope, so both namespaces are closed before it and opened again after it.
ENGINE_REGISTER_TYPE(luabind_test::Counter, "tests.luabind.Counter", engine::Behaviour)

namespace luabind_test {
namespace {

using luabind::LuaException;

class ClassBindingTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        // Counter names Behaviour as its base and Behaviour names Component. Members such as
        // gameObject and name reach a counter through this chain.
        luabind::Class<engine::Behaviour, engine::Component>(*state, "Behaviour");
        luabind::Class<Counter, engine::Behaviour>(*state, "Counter")
            .Method<&Counter::Add>("Add")
            .Method<&Counter::Fail>("Fail")
            .Method<&Reset>("Reset")
            .Property<&Counter::Value, &Counter::SetValue>("value")
            .Property<&Counter::Value>("readOnly")
            .Function<&Counter::Twice>("Twice")
            .Function<&Counter::Join>("Join")
            .Function<&Counter::Bytes>("Bytes")
            .Function<&Counter::Size>("Size")
            .StaticProperty<&Counter::Limit, &Counter::SetLimit>("limit")
            .Constant("Max", 99);
        Counter::s_limit = 10;
        counter = engine::GameObject::Create("counter")->AddComponent<Counter>();
        // Handing the object to a Lua function is how the native pointer becomes the global that
        // the scripts use.
        Run("function Take(c) counter = c end");
        state->GetFunction("Take").Call(counter);
    }
    Counter* counter = nullptr;
};

TEST_F(ClassBindingTest, CallsMethodsPropertiesAndStatics) {
    Run("counter:Add(5); counter:Add(2)");
    EXPECT_EQ(counter->value, 7);
    EXPECT_EQ(Eval<int>("counter.value"), 7);
    Run("counter.value = 40");
    EXPECT_EQ(counter->value, 40);
    EXPECT_EQ(Eval<int>("counter:Reset(3)"), 3);
    EXPECT_EQ(Eval<int>("Counter.Twice(21)"), 42);
    EXPECT_EQ(Eval<std::string>("Counter.Join('ab', 'cd')"), "abcd");
    EXPECT_EQ(Eval<int>("Counter.Max"), 99);
    EXPECT_EQ(Eval<int>("Counter.limit"), 10);
    Run("Counter.limit = 12");
    EXPECT_EQ(Counter::s_limit, 12);
    EXPECT_EQ(Eval<std::string>("counter.name"), "counter") << "inherited from Object";
    EXPECT_EQ(Eval<std::string>("counter.gameObject.name"), "counter") << "inherited from Component";
    // Both names give the same function value, so the derived class finds the static of its base
    // and not a copy.
    EXPECT_EQ(Eval<bool>("Counter.Destroy == Object.Destroy"), true) << "statics are inherited";
}

TEST_F(ClassBindingTest, ByteArraysTravelAsStrings) {
    // The length is given because the text starts with a zero byte. The literal is split before
    // the a, which would otherwise be read as a further hex digit of \xff.
    EXPECT_EQ(Eval<std::string>("Counter.Bytes()"), std::string("\0\xff"
                                                                "a",
                                                                3));
    EXPECT_EQ(Eval<int>("#Counter.Bytes()"), 3);
    // Lua sees a, zero, b, zero, which makes four bytes. A length taken up to the first zero would
    // be 1.
    EXPECT_EQ(Eval<int>("Counter.Size('a\\0b\\0')"), 4);
}

TEST_F(ClassBindingTest, TheSameObjectIsTheSameUserdata) {
    Run("function Same(c) return rawequal(c, counter) end");
    // The pointer is passed in a second time and has to arrive as the userdata already stored.
    // rawequal ignores metamethods, so two wrappers that merely compare equal would not pass.
    EXPECT_EQ(state->GetFunction("Same").Call<bool>(counter), true);
    // Reaches the game object by two routes, directly and through the transform.
    EXPECT_EQ(Eval<bool>("rawequal(counter.gameObject, counter.transform.gameObject)"), true);
}

TEST_F(ClassBindingTest, ErrorsInBoundCallsAreLuaErrors) {
    struct Case {
        const char* code;
        const char* message;
    };
    // Argument numbers include the object itself as the first, so the 'x' in counter:Add('x') is
    // reported as argument 2. The calls written with a dot pass a wrong object in that first
    // place.
    const Case cases[] = {
        {"counter:Fail()", "native failure"},
        {"counter:Add('x')", "bad argument #2 (number expected, got string)"},
        {"counter.Add(nil, 1)", "bad argument #1 (object expected, got nil)"},
        {"counter.Add(counter.gameObject, 1)", "bad argument #1 (Counter expected, got GameObject)"},
        {"counter.readOnly = 1", "property 'readOnly' of Counter is read-only"},
        {"counter.unknown = 1", "cannot set field 'unknown' of Counter"},
    };
    for (const Case& c : cases) {
        Run(std::string("ok, err = pcall(function() ") + c.code + " end)");
        EXPECT_EQ(Eval<bool>("ok"), false) << c.code;
        const std::string err = Eval<std::string>("tostring(err)").value_or("");
        EXPECT_NE(err.find(c.message), std::string::npos) << c.code << " -> " << err;
        EXPECT_NE(err.find("test:1:"), std::string::npos) << "the error names the script line: " << err;
    }
    try {
        // Without a pcall in the script the same native failure leaves DoString as a C++
        // exception.
        state->DoString("counter:Fail()", "=script");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("native failure"), std::string::npos) << e.message();
    }
    ExpectBalanced();
    // The value goes from 0 to 1, so the failed calls above have not changed it either.
    Run("counter:Add(1)");
    EXPECT_EQ(counter->value, 1) << "the state stays usable";
}

TEST_F(ClassBindingTest, DestroyedObjectsRaiseAClearError) {
    engine::Object::Destroy(counter);
    EXPECT_EQ(Eval<int>("counter:Add(1)"), 1) << "destruction waits for the end of the frame";
    // From here on the native object is gone while the Lua global still holds its userdata. Each
    // use has to be refused before the old pointer is followed.
    RunFrames(1);
    // A method call, a property read and a property write, as these are separate ways into the
    // binding.
    for (const char* code : {"counter:Add(1)", "return counter.value", "counter.value = 2"}) {
        Run(std::string("ok, err = pcall(function() ") + code + " end)");
        EXPECT_EQ(Eval<std::string>("tostring(err)").value_or("").find("Counter has been destroyed") !=
                      std::string::npos,
                  true)
            << code;
    }
    // Printing is still allowed and gives the class name and the state instead of raising an
    // error.
    EXPECT_EQ(Eval<std::string>("tostring(counter)"), "Counter (destroyed)");
    EXPECT_THROW(Eval<bool>("counter.gameObject"), luabind::LuaException) << "an error, not nil";
    ExpectBalanced();
}

} // namespace
} // namespace luabind_test
