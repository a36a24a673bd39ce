/*
 * Checks that tokens are independent of their owner's memory: copies stay usable after the owner
 * is destroyed and report it as gone, whether it was ended explicitly or just destroyed.
 */
#include "engine/async/Lifetime.h"

#include <gtest/gtest.h>

#include <memory>

namespace Engine {
namespace {

TEST(Lifetime, TokensOutliveTheOwnerAndSeeItGoneFromTheEndOn) {
    auto owner = std::make_unique<Lifetime>();
    LifetimeToken kept = owner->Token();
    LifetimeToken copy = kept;
    EXPECT_TRUE(kept.IsAlive());
    EXPECT_TRUE(copy);

    owner->End();
    EXPECT_FALSE(owner->IsAlive()) << "ended before the owner is destroyed, as destructors do first";
    EXPECT_FALSE(kept);
    EXPECT_FALSE(owner->Token()) << "a token taken after the end is born ended";

    // This owner is never ended by hand, so its token shows that destruction alone is enough.
    auto other = std::make_unique<Lifetime>();
    LifetimeToken survivor = other->Token();
    other.reset();
    owner.reset();
    EXPECT_FALSE(survivor.IsAlive()) << "destroying the owner ends it";
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_FALSE(LifetimeToken().IsAlive()) << "a token of no owner";
}

}  // namespace
}  // namespace Engine
