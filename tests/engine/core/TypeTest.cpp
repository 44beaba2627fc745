/*
 * Checks the runtime type registry: look-up by name, base and interface relations, flags, creation
 * and cloning, and the mask of frame callbacks a type overrides. The small classes below are
 * registered at namespace scope, and the tests then read their Type records through TypeOf or
 * Type::Find. Records are compared by address, since a type has a single record however it is
 * reached.
 */
#include "engine/core/Type.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine_test {

class IShape {
    ENGINE_INTERFACE(IShape)
public:
    virtual ~IShape() = default;
};

// An interface with a base of its own, so that a class naming only this one must still count as an
// IShape.
class IRoundShape : public IShape {
    ENGINE_INTERFACE(IRoundShape)
};

class TypeBase : public engine::Reflected {
    ENGINE_TYPE(TypeBase)
};

// Combines a reflected base with an interface, which gives the tests two separate paths for
// assignability and flags.
class TypeCircle : public TypeBase, public IRoundShape {
    ENGINE_TYPE(TypeCircle)
};

// The pure virtual function keeps the type from being instantiated, though it can still be
// registered and queried.
class TypeAbstract : public engine::Reflected {
    ENGINE_TYPE(TypeAbstract)
public:
    virtual void Pure() = 0;
};

class TypeUpdating : public engine::Behaviour {
    ENGINE_TYPE(TypeUpdating)
public:
    void Update() override {}
    void OnGUI() override {}
};

// Overrides a single callback itself, so its mask is right only if it also includes those
// overridden by its base.
class TypeUpdatingChild : public TypeUpdating {
    ENGINE_TYPE(TypeUpdatingChild)
public:
    void FixedUpdate() override {}
};

// Awake is overridden but is not a frame callback, so this type must end up with an empty mask.
class TypeQuiet : public engine::Behaviour {
    ENGINE_TYPE(TypeQuiet)
public:
    void Awake() override {}
};

} // namespace engine_test

// The string is the exact key for Type::Find, and the types after it are the base and the direct
// interfaces. TypeCircle doesn't list IShape, which it reaches through IRoundShape. The two flags
// are put on TypeBase and IShape alone, so finding them on TypeCircle proves that they are
// inherited.
ENGINE_REGISTER_TYPE(engine_test::IShape, "engine_test.IShape")
ENGINE_REGISTER_TYPE(engine_test::IRoundShape, "engine_test.IRoundShape", engine_test::IShape)
ENGINE_REGISTER_TYPE(engine_test::TypeBase, "engine_test.TypeBase", engine::Reflected)
ENGINE_REGISTER_TYPE(engine_test::TypeCircle, "engine_test.TypeCircle", engine_test::TypeBase, engine_test::IRoundShape)
ENGINE_REGISTER_TYPE(engine_test::TypeAbstract, "engine_test.TypeAbstract", engine::Reflected)
ENGINE_REGISTER_TYPE(engine_test::TypeUpdating, "engine_test.TypeUpdating", engine::Behaviour)
ENGINE_REGISTER_TYPE(engine_test::TypeUpdatingChild, "engine_test.TypeUpdatingChild", engine_test::TypeUpdating)
ENGINE_REGISTER_TYPE(engine_test::TypeQuiet, "engine_test.TypeQuiet", engine::Behaviour)
ENGINE_TYPE_FLAG(engine_test::TypeBase, "engine_test.Marked")
ENGINE_TYPE_FLAG(engine_test::IShape, "engine_test.ShapeFlag")

namespace engine_test {
namespace {

using engine::Type;
using engine::TypeOf;

TEST(Type, FindsByFullNameAndByNameWithModule) {
    struct Case {
        const char* query;
        const Type* expected;
    };
    // A query is a full name, optionally followed by a comma and a module name; spaces around
    // either part are ignored. When a module is given it must be the one that registered the type,
    // otherwise the result is null even for a known name.
    const Case cases[] = {
        {"engine_test.TypeCircle", &TypeOf<TypeCircle>()},
        {"engine.GameObject", &TypeOf<engine::GameObject>()},
        {"engine.GameObject, engine", &TypeOf<engine::GameObject>()},
        {"engine.GameObject,engine", &TypeOf<engine::GameObject>()},
        {"engine.GameObject , engine ", &TypeOf<engine::GameObject>()},
        {"engine_test.TypeCircle, client", &TypeOf<TypeCircle>()},
        {"engine.GameObject, client", nullptr}, // registered by another module
        {"GameObject", nullptr},                // the short name is not a key
        {"engine.gameobject", nullptr},         // case-sensitive
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Type::Find(c.query), c.expected) << c.query;
}

TEST(Type, SplitsNamesAndRecordsModules) {
    const Type& circle = TypeOf<TypeCircle>();
    EXPECT_EQ(circle.FullName(), "engine_test.TypeCircle");
    EXPECT_EQ(circle.Name(), "TypeCircle");
    EXPECT_EQ(circle.Namespace(), "engine_test");
    EXPECT_EQ(TypeOf<engine::Behaviour>().Module(), "engine");
    EXPECT_EQ(circle.BaseType(), &TypeOf<TypeBase>());
    // Only directly registered interfaces are listed; IShape is absent although the circle is
    // assignable to it.
    ASSERT_EQ(circle.Interfaces().size(), 1u);
    EXPECT_EQ(circle.Interfaces()[0], &TypeOf<IRoundShape>());
    EXPECT_TRUE(TypeOf<IShape>().IsInterface());
    EXPECT_FALSE(circle.IsInterface());

    const auto modules = Type::Modules();
    // Searches for one entry and doesn't compare whole lists, because other code linked into the
    // program registers types too.
    EXPECT_NE(std::find(modules.begin(), modules.end(), "engine"), modules.end());
    const auto all = Type::All();
    EXPECT_NE(std::find(all.begin(), all.end(), &circle), all.end());
}

TEST(Type, IsAssignableFromThroughBasesAndInterfaces) {
    struct Case {
        // Held by reference, so a case points at the registered record itself.
        const Type& target;
        const Type& source;
        bool expected;
    };
    // Read each row as: can a target variable hold a source object? The false rows ask the
    // relation backwards or between unrelated types, which catches a check that ignores direction.
    const Case cases[] = {
        {TypeOf<TypeCircle>(), TypeOf<TypeCircle>(), true},
        {TypeOf<TypeBase>(), TypeOf<TypeCircle>(), true},
        {TypeOf<engine::Reflected>(), TypeOf<TypeCircle>(), true},
        {TypeOf<IRoundShape>(), TypeOf<TypeCircle>(), true},
        {TypeOf<IShape>(), TypeOf<TypeCircle>(), true}, // through the interface's own base
        {TypeOf<IShape>(), TypeOf<IRoundShape>(), true},
        {TypeOf<TypeCircle>(), TypeOf<TypeBase>(), false},
        {TypeOf<IRoundShape>(), TypeOf<IShape>(), false},
        {TypeOf<IShape>(), TypeOf<TypeBase>(), false},
        {TypeOf<engine::Component>(), TypeOf<engine::Transform>(), true},
        {TypeOf<engine::Behaviour>(), TypeOf<engine::Transform>(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.target.IsAssignableFrom(c.source), c.expected)
            << c.target.FullName() << " <- " << c.source.FullName();
    }
    EXPECT_TRUE(TypeOf<TypeCircle>().IsSubclassOf(TypeOf<TypeBase>()));
    // A type is assignable from itself but is not its own subclass.
    EXPECT_FALSE(TypeOf<TypeCircle>().IsSubclassOf(TypeOf<TypeCircle>()));
}

TEST(Type, FlagsAreInheritedFromBasesAndInterfaces) {
    EXPECT_TRUE(TypeOf<TypeBase>().HasFlag("engine_test.Marked"));
    EXPECT_TRUE(TypeOf<TypeCircle>().HasFlag("engine_test.Marked"));
    EXPECT_TRUE(TypeOf<TypeCircle>().HasFlag("engine_test.ShapeFlag"));
    // Flags pass down to derived types, never up to the base.
    EXPECT_FALSE(TypeOf<engine::Reflected>().HasFlag("engine_test.Marked"));
    EXPECT_FALSE(TypeOf<TypeAbstract>().HasFlag("engine_test.Marked"));
}

TEST(Type, CreatesAndClonesOnlyWhatItCan) {
    EXPECT_FALSE(TypeOf<TypeCircle>().IsAbstract());
    auto instance = TypeOf<TypeCircle>().CreateInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(&instance->GetType(), &TypeOf<TypeCircle>());
    // The clone is a temporary, but its type record belongs to the registry, so the address stays
    // valid for the comparison.
    EXPECT_EQ(&TypeOf<TypeCircle>().Clone(*instance)->GetType(), &TypeOf<TypeCircle>());

    EXPECT_TRUE(TypeOf<TypeAbstract>().IsAbstract());
    // A type that can't be built gives null and doesn't throw, so callers have to test the result.
    EXPECT_EQ(TypeOf<TypeAbstract>().CreateInstance(), nullptr);
    EXPECT_EQ(TypeOf<IShape>().CreateInstance(), nullptr);
}

TEST(Type, CallbackMaskNamesTheOverriddenFrameCallbacks) {
    using engine::kCallbackFixedUpdate;
    using engine::kCallbackOnGUI;
    using engine::kCallbackUpdate;
    // The masks are compared for equality, so a bit too many fails just like a missing one.
    EXPECT_EQ(TypeOf<TypeUpdating>().CallbackMask(), kCallbackUpdate | kCallbackOnGUI);
    EXPECT_EQ(TypeOf<TypeUpdatingChild>().CallbackMask(), kCallbackUpdate | kCallbackOnGUI | kCallbackFixedUpdate);
    EXPECT_EQ(TypeOf<TypeQuiet>().CallbackMask(), 0u);
    EXPECT_EQ(TypeOf<engine::Behaviour>().CallbackMask(), 0u);
    // A type that isn't a Behaviour can be asked as well and has no bits set.
    EXPECT_EQ(TypeOf<TypeBase>().CallbackMask(), 0u);
}

} // namespace
} // namespace engine_test
