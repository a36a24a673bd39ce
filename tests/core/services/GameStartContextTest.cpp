/*
 * Checks that a GameStartContext clamps the requested level to at least 1, reports level 0 for an
 * infinite match, and drops the committed life whenever a new mode is chosen.
 */
#include "core/services/GameStartContext.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;

TEST(GameStartContext, LevelsCountFromOneAndAnInfiniteMatchHasNoLevel) {
    struct Case {
        int32_t requested;
        int32_t expected;
    };
    for (const Case& c : {Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{7, 7}}) {
        GameStartContext context;
        // Set before SetLevel, so the false expected below can only come from SetLevel clearing
        // it.
        context.SetCurrentRunLifeCommitted(true);
        context.SetLevel(c.requested);
        EXPECT_EQ(context.LevelId(), c.expected) << c.requested;
        EXPECT_EQ(context.Mode(), EGameMode::Level);
        EXPECT_EQ(context.EntryPoint(), EMainMenuEntryPoint::LevelButton);
        EXPECT_FALSE(context.HasCommittedLifeForCurrentRun());
    }

    GameStartContext context;
    context.SetLevel(7, EMainMenuEntryPoint::PlayButton);
    context.SetCurrentRunLifeCommitted(true);
    context.SetInfinite();
    EXPECT_EQ(context.Mode(), EGameMode::Infinite);
    EXPECT_EQ(context.LevelId(), 0);
    // SetInfinite leaves the entry point given to the earlier SetLevel.
    EXPECT_EQ(context.EntryPoint(), EMainMenuEntryPoint::PlayButton);
    EXPECT_FALSE(context.HasCommittedLifeForCurrentRun());
}

}  // namespace
