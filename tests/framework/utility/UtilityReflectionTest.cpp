/*
 * Covers finding, reading, writing and calling members by name on a short chain of types: Hero,
 * its base Creature, and engine::Reflected above that. The types are registered at namespace
 * scope, and the suite then adds their members once, before the first test. A lookup starts at the
 * given type, or at the object's own, and goes on to the base types, except that InvokeMethod on a
 * bare object starts one step higher. A missing object or member raises MissingMemberException,
 * while a null type or an empty name raises ArgumentNullException.
 */
#include "framework/utility/UtilityReflection.h"

#include <gtest/gtest.h>

#include <functional>

namespace reflection_test {

// The base type of the chain offers an instance field, a static field, properties and methods, so
// inherited lookups can be tried for each kind. The member level is reached by name through the
// Level property, not as a field.
class Creature : public engine::Reflected {
    ENGINE_TYPE(Creature)
public:
    int m_Health = 10;
    int level = 1;
    std::string Describe() const { return "creature " + std::to_string(level); }
    // Shared by all objects and not reset between tests, so a value written by one test is still
    // there in the next.
    static inline int s_Count = 0;
};

// Adds one field and one method of its own, which lets the tests tell a type's own members from
// inherited ones.
class Hero : public Creature {
    ENGINE_TYPE(Hero)
public:
    std::string m_Name = "hero";
    std::string Shout() const { return m_Name + "!"; }
};

// Registered without a base type.
class Rootless : public engine::Reflected {
    ENGINE_TYPE(Rootless)
};

} // namespace reflection_test

// The last argument links a type to its base, and without that link a lookup from Hero could not
// reach Creature's members. The string is the name that appears in the error messages checked
// below.
ENGINE_REGISTER_TYPE(reflection_test::Creature, "VovavAzuravTest.ReflectionCreature", engine::Reflected)
ENGINE_REGISTER_TYPE(reflection_test::Hero, "VovavAzuravTest.ReflectionHero", reflection_test::Creature)
ENGINE_REGISTER_TYPE(reflection_test::Rootless, "VovavAzuravTest.ReflectionRootless")

namespace {

namespace Reflection = VovavAzurav::Utility::Reflection;
using Reflection::ArgumentNullException;
using Reflection::MissingMemberException;
using reflection_test::Creature;
using reflection_test::Hero;

class UtilityReflection : public ::testing::Test {
protected:
    // Runs once for the suite because the member tables belong to the types, not to a test's
    // objects. The listing test expects the names of a type in the order they are added here, so
    // moving these calls changes its result.
    static void SetUpTestSuite() {
        const engine::Type& creature = Creature::StaticType();
        // The member pointer carries its class, so the owner need not be given. A pointer to a
        // static member is a plain int pointer without that information, which is why the next
        // call names the type.
        Reflection::AddField("m_Health", &Creature::m_Health);
        Reflection::AddStaticField(creature, "s_Count", &Creature::s_Count);
        // The false marks Level as a property that needs an object.
        Reflection::AddProperty(creature,
                                {"Level", typeid(int), false,
                                 [](engine::Reflected* obj) -> std::any { return dynamic_cast<Creature&>(*obj).level; },
                                 [](engine::Reflected* obj, const std::any& value) {
                                     // The cast accepts exactly an int and throws
                                     // std::bad_any_cast for other held types, even a long, so
                                     // callers must pass the property's own type.
                                     dynamic_cast<Creature&>(*obj).level = std::any_cast<int>(value);
                                 }});
        // The true lets Kind be read without an object, and its getter ignores the pointer. The
        // empty setter makes it read-only.
        Reflection::AddProperty(creature, {"Kind",
                                           typeid(std::string),
                                           true,
                                           [](engine::Reflected*) -> std::any { return std::string("beast"); },
                                           {}});
        Reflection::AddMethod(creature, {"Describe", false, [](engine::Reflected* obj, const std::vector<std::any>&) {
                                             return std::any(dynamic_cast<Creature&>(*obj).Describe());
                                         }});
        // A static method ignores the object. With fewer than two arguments, at() throws
        // std::out_of_range instead of reading past the end.
        Reflection::AddMethod(creature, {"Add", true, [](engine::Reflected*, const std::vector<std::any>& p) {
                                             return std::any(std::any_cast<int>(p.at(0)) + std::any_cast<int>(p.at(1)));
                                         }});
        Reflection::AddField("m_Name", &Hero::m_Name);
        Reflection::AddMethod(Hero::StaticType(),
                              {"Shout", false, [](engine::Reflected* obj, const std::vector<std::any>&) {
                                   return std::any(dynamic_cast<Hero&>(*obj).Shout());
                               }});
    }

    // Made anew for each test, so changes to its fields do not carry over, unlike those to
    // s_Count.
    Hero hero;
    const engine::Type* heroType = &Hero::StaticType();
    const engine::Type* creatureType = &Creature::StaticType();
};

TEST_F(UtilityReflection, ReadsAndWritesOwnAndInheritedMembersByName) {
    Reflection::SetFieldValue(&hero, "m_Name", std::string("Ada"));
    // The field is declared in Creature, so the search has to go on past Hero's own table.
    Reflection::SetFieldValue(&hero, "m_Health", 25);
    Reflection::SetPropertyValue(&hero, "Level", 4);
    EXPECT_EQ(hero.m_Name, "Ada");
    EXPECT_EQ(std::any_cast<int>(Reflection::GetFieldValue(&hero, "m_Health")), 25);
    EXPECT_EQ(std::any_cast<int>(Reflection::GetPropertyValue(&hero, "Level")), 4);

    // The type may be a base of the object's type: the search starts at Creature while the object
    // is a Hero.
    Reflection::SetPropertyValue(creatureType, &hero, "Level", 5);
    Reflection::SetFieldValue(creatureType, nullptr, "s_Count", 3); // a static field takes no object
    EXPECT_EQ(hero.level, 5);
    EXPECT_EQ(Creature::s_Count, 3);
    // The search starts at Hero, finds Kind in the base and needs no object to read it.
    EXPECT_EQ(std::any_cast<std::string>(Reflection::GetNonInstancePropertyValue(heroType, "Kind")), "beast");
    EXPECT_EQ(Reflection::GetProperty(heroType, "Level").type, typeid(int));
}

TEST_F(UtilityReflection, InvokeOnAnObjectSearchesTheBaseOfItsType) {
    hero.level = 2;
    // The object is a Hero, so the search starts at Creature, where both Describe and Add are
    // found.
    EXPECT_EQ(std::any_cast<std::string>(Reflection::InvokeMethod(&hero, "Describe", {})), "creature 2");
    EXPECT_EQ(std::any_cast<int>(Reflection::InvokeMethod(&hero, "Add", {2, 3})), 5);
    EXPECT_THROW(Reflection::InvokeMethod(&hero, "Shout", {}), MissingMemberException); // Hero's own method
    // Giving the type starts the search at Hero itself, so the method that was missing a line
    // earlier is found.
    EXPECT_EQ(std::any_cast<std::string>(Reflection::InvokeMethod(heroType, &hero, "Shout", {})), "hero!");
}

TEST_F(UtilityReflection, ArgumentsAndMissingMembersRaiseTheirMessages) {
    // Both exception types carry a text, so the expected one is noted separately and a right
    // message in the wrong type still fails.
    enum class Kind { MissingMember, ArgumentNull };
    struct Case {
        std::function<void()> call;
        Kind kind;
        std::string message;
    };
    // Having no base, it leaves InvokeMethod on a bare object with no type to search.
    reflection_test::Rootless rootless;
    Hero* h = &hero;
    // Rows with two bad arguments fix the order of the tests. Without a type argument, the object
    // comes before the name; with one, the type comes first, then the name, then the object. A
    // not-found message names the type where the search began, so "Fly" is reported against
    // Creature but "Speed" against Hero.
    const Case cases[] = {
        {[] { Reflection::InvokeMethod(nullptr, "", {}); }, Kind::MissingMember, "Obj is invalid !"},
        {[h] { Reflection::InvokeMethod(h, "", {}); }, Kind::ArgumentNull, "MethodName is invalid !"},
        {[&] { Reflection::InvokeMethod(&rootless, "x", {}); }, Kind::ArgumentNull, "BaseType is invalid !"},
        {[h] { Reflection::InvokeMethod(h, "Fly", {}); }, Kind::MissingMember,
         "Type : VovavAzuravTest.ReflectionCreature can not find method : Fly !"},
        {[h] { Reflection::InvokeMethod(nullptr, h, "", {}); }, Kind::ArgumentNull, "Type is invalid !"},
        {[this] { Reflection::InvokeMethod(heroType, nullptr, "Shout", {}); }, Kind::MissingMember, "Obj is invalid !"},
        {[] { Reflection::SetPropertyValue(nullptr, "", 1); }, Kind::MissingMember, "Obj is invalid !"},
        {[h] { Reflection::SetPropertyValue(h, "", 1); }, Kind::ArgumentNull, "PropertyName is invalid !"},
        {[h] { Reflection::SetPropertyValue(h, "Speed", 1); }, Kind::MissingMember,
         "Type : VovavAzuravTest.ReflectionHero can not find prop: Speed !"},
        {[h] { Reflection::SetPropertyValue(nullptr, h, "Level", 1); }, Kind::ArgumentNull, "Type is invalid !"},
        {[this] { Reflection::SetPropertyValue(heroType, nullptr, "Level", 1); }, Kind::MissingMember,
         "Obj is invalid !"},
        {[] { Reflection::SetFieldValue(nullptr, nullptr, "x", 1); }, Kind::ArgumentNull, "Type is invalid !"},
        {[this] { Reflection::SetFieldValue(heroType, nullptr, "", 1); }, Kind::ArgumentNull, "FieldName is invalid !"},
        {[this] { Reflection::SetFieldValue(heroType, nullptr, "m_Name", 1); }, Kind::MissingMember,
         "Obj is invalid !"}, // an instance field needs its object
        {[h] { Reflection::SetFieldValue(h, "m_Mana", 1); }, Kind::MissingMember,
         "Type : VovavAzuravTest.ReflectionHero can not find field: m_Mana !"},
        {[] { Reflection::SetFieldValue(nullptr, "m_Name", 1); }, Kind::MissingMember, "Obj is invalid !"},
        {[h] { Reflection::GetFieldValue(h, ""); }, Kind::ArgumentNull, "FieldName is invalid !"},
        {[h] { Reflection::GetFieldValue(h, "m_Mana"); }, Kind::MissingMember,
         "Type : VovavAzuravTest.ReflectionHero can not find field: m_Mana !"},
        {[] { Reflection::GetPropertyValue(nullptr, "Level"); }, Kind::MissingMember, "Obj is invalid !"},
        {[h] { Reflection::GetPropertyValue(h, "Speed"); }, Kind::MissingMember,
         "Type : VovavAzuravTest.ReflectionHero can not find property: Speed !"},
        {[this] { Reflection::GetNonInstancePropertyValue(heroType, "Level"); }, Kind::MissingMember,
         "Type : VovavAzuravTest.ReflectionHero can not find property: Level !"}, // an instance property
        {[this] { Reflection::GetProperty(creatureType, "Speed"); }, Kind::MissingMember,
         "Type : VovavAzuravTest.ReflectionCreature can not find property: Speed !"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Records the failure and goes on, so one silent row does not hide the rows after it.
            ADD_FAILURE() << "no exception for: " << c.message;
        } catch (const MissingMemberException& e) {
            EXPECT_EQ(c.kind, Kind::MissingMember) << c.message;
            EXPECT_EQ(e.what(), c.message);
        } catch (const ArgumentNullException& e) {
            EXPECT_EQ(c.kind, Kind::ArgumentNull) << c.message;
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST_F(UtilityReflection, AWrongObjectOrValueIsRefusedBeforeTheMemberIsTouched) {
    Creature creature;
    // A plain Creature is not a Hero. The refusal has to come before the registered function runs,
    // since its reference cast would throw std::bad_cast, not std::invalid_argument.
    EXPECT_THROW(Reflection::InvokeMethod(heroType, &creature, "Shout", {}), std::invalid_argument);
    // The field holds a string and the value an int, so the write fails and the old name stays.
    EXPECT_THROW(Reflection::SetFieldValue(&hero, "m_Name", 5), std::bad_any_cast);
    EXPECT_EQ(hero.m_Name, "hero");
    // Kind was registered without a setter, so even a value of the right type is refused.
    EXPECT_THROW(Reflection::SetPropertyValue(heroType, &hero, "Kind", std::string("x")), std::logic_error);
}

TEST_F(UtilityReflection, ListsMemberNamesAndTypesIncludingInheritedOnes) {
    // A type's own fields come first and those of its base follow, although m_Name was added after
    // both Creature fields.
    EXPECT_EQ(Reflection::GetTypeAllFields<Hero>(), (std::vector<std::string>{"m_Name", "m_Health", "s_Count"}));
    EXPECT_EQ(Reflection::GetTypeAllProperties<Hero>(), (std::vector<std::string>{"Level", "Kind"}));
    EXPECT_EQ(Reflection::GetTypeAllFields<Creature>(), (std::vector<std::string>{"m_Health", "s_Count"}));
    const auto fields = Reflection::GetTypeFieldsNameAndTypeMapping(heroType);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields.at("m_Name"), typeid(std::string));
    EXPECT_EQ(fields.at("m_Health"), typeid(int));
    EXPECT_EQ(Reflection::GetTypePropertyNameAndTypeMapping(heroType).at("Kind"), typeid(std::string));
    EXPECT_THROW(Reflection::GetTypeAllFields(nullptr), ArgumentNullException);
}

} // namespace
