/*
 * Checks that type names lose their namespaces, enclosing classes and class or struct keywords,
 * both for real types and for fixed spellings that the current compiler need not produce.
 */
#include "engine/di/TypeName.h"

#include <gtest/gtest.h>

#include <map>

namespace Game::States {
struct InitializeState {};
template <typename T>
struct Receiver {};
struct Outer {
    struct Inner {};
};
}  // namespace Game::States

namespace {
struct Hidden {};
}  // namespace

TEST(TypeName, GivesTheSimpleNameAtEveryLevel) {
    using namespace Game::States;
    EXPECT_EQ(Engine::TypeName<InitializeState>(), "InitializeState");
    EXPECT_EQ(Engine::TypeName<Receiver<InitializeState>>(), "Receiver<InitializeState>");
    EXPECT_EQ(Engine::TypeName<Outer::Inner>(), "Inner");
    EXPECT_EQ(Engine::TypeName<Hidden>(), "Hidden");
    EXPECT_EQ(Engine::TypeName<int>(), "int");
}

// Qualifiers go inside template arguments too: "struct Engine::Deps<class A::B, struct C::D>"
// becomes "Deps<B, D>". Spacing such as "> >" is kept, and "Subclass" guards against cutting
// "class" out of a longer identifier.
TEST(TypeName, StripsQualifiersOfEveryToolchainSpelling) {
    const std::map<std::string, std::string> cases = {
        {"ZAV::Runtime::Core::LoginState", "LoginState"},
        {"class ZAV::Runtime::Core::LoginState", "LoginState"},
        {"struct Engine::Deps<class A::B, struct C::D>", "Deps<B, D>"},
        {"(anonymous namespace)::Fake", "Fake"},
        {"`anonymous namespace'::Fake", "Fake"},
        {"ns::Outer<ns::X>::Inner", "Inner"},
        {"std::vector<ns::Item, std::allocator<ns::Item> >", "vector<Item, allocator<Item> >"},
        {"Subclass", "Subclass"},
    };
    for (const auto& [demangled, expected] : cases)
        EXPECT_EQ(Engine::StripQualifiers(demangled), expected) << demangled;
}
