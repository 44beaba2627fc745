/*
 * Tests looking up reflected types by name and listing them by module. A lookup takes either a
 * full type name or a name followed by a comma and a module, and hits are remembered while misses
 * are not. The listing tests compare the types with the module list, so they hold whatever else is
 * registered.
 */
#include "framework/utility/UtilityAssembly.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/base/VovavAzuravException.h"
#include "framework/module/DefaultJsonHelper.h"
#include "framework/utility/DefaultTextHelper.h"

namespace {

namespace Assembly = VovavAzurav::Utility::Assembly;

TEST(UtilityAssembly, FindsTypesByFullNameOrByNameAndModule) {
    const engine::Type* json = &VovavAzurav::DefaultJsonHelper::StaticType();
    EXPECT_EQ(Assembly::GetType("VovavAzurav.DefaultJsonHelper"), json);
    EXPECT_EQ(Assembly::GetType("VovavAzurav.DefaultJsonHelper"), json); // again, from the cache
    EXPECT_EQ(Assembly::GetType("VovavAzurav.DefaultTextHelper"), &VovavAzurav::DefaultTextHelper::StaticType());
    EXPECT_EQ(Assembly::GetType("VovavAzurav.DefaultJsonHelper, client"), json);
    // The type exists, but in another module, so the qualified lookup must fail and not fall back
    // to the bare name.
    EXPECT_EQ(Assembly::GetType("VovavAzurav.DefaultJsonHelper, engine"), nullptr);
    EXPECT_EQ(Assembly::GetType("vovavazurav.defaultjsonhelper"), nullptr); // names are case-sensitive
}

TEST(UtilityAssembly, AMissIsNotCachedSoALaterTypeIsFound) {
    constexpr const char* name = "VovavAzuravTest.AssemblyLateType";
    // Registration lasts for the whole process, so when the tests are repeated the name is already
    // known and the initial misses can't be reproduced.
    if (engine::Type::Find(name) != nullptr) GTEST_SKIP() << "registered by an earlier repetition";
    EXPECT_EQ(Assembly::GetType(name), nullptr);
    // Two misses in a row come before the registration; if either were remembered, the lookup
    // after it would still return null.
    EXPECT_EQ(Assembly::GetType(name), nullptr);
    const engine::Type& late = engine::Type::Register(name, "client", nullptr, {}, true, nullptr, nullptr, 0);
    EXPECT_EQ(Assembly::GetType(name), &late);
}

TEST(UtilityAssembly, AnEmptyNameRaises) {
    try {
        Assembly::GetType("");
        FAIL() << "no exception";
    } catch (const VovavAzurav::VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Type name is invalid.");
    }
}

TEST(UtilityAssembly, TypesComeModuleByModuleInCaptureOrder) {
    const std::vector<std::string>& modules = Assembly::GetAssemblies();
    EXPECT_NE(std::find(modules.begin(), modules.end(), "engine"), modules.end());
    EXPECT_NE(std::find(modules.begin(), modules.end(), "client"), modules.end());

    const std::vector<const engine::Type*> types = Assembly::GetTypes();
    // The index of each type's module in the module list may never decrease. That proves the types
    // are grouped by module and follow the list's order, without fixing how many there are.
    size_t previousModule = 0;
    for (const engine::Type* type : types) {
        const size_t module = std::find(modules.begin(), modules.end(), type->Module()) - modules.begin();
        ASSERT_LT(module, modules.size()) << type->FullName();
        EXPECT_GE(module, previousModule) << type->FullName();
        previousModule = module;
    }
    EXPECT_NE(std::find(types.begin(), types.end(), &VovavAzurav::DefaultJsonHelper::StaticType()), types.end());

    // The vector starts with two null entries, so the comparison fails if the call appends instead
    // of clearing first.
    std::vector<const engine::Type*> results{nullptr, nullptr};
    Assembly::GetTypes(results);
    EXPECT_EQ(results, types); // emptied first, then filled
}

} // namespace
