/*
 * Checks three small helpers: random enum draws, a session tracker and size measurements of scene
 * objects. The enum helper draws from a value list that this code specialises for its own enum.
 * The tracker reads its time from an injected function, so the test moves time by assigning a
 * variable. The measurements run on a scaled parent and child in a scene host.
 */
#include "core/utils/EnumUtils.h"
#include "core/utils/PlaySessionTracker.h"
#include "core/utils/SceneObjectExtensions.h"
#include "support/SceneHost.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <set>

namespace {

enum class Suit { Hearts, Spades, Clubs };

}  // namespace

// A specialisation must sit in a namespace enclosing the template, so the unnamed namespace closes
// before it and reopens after it.
template <>
struct ZAV::Runtime::Utils::EnumValues<Suit> {
    static constexpr std::array values{Suit::Hearts, Suit::Spades, Suit::Clubs};
};

namespace {

using namespace ZAV::Runtime;

TEST(EnumUtils, DrawsEveryValueAndNothingElse) {
    // The fixed seed makes each run draw the same sequence.
    Engine::Random random(7);
    std::set<Suit> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Utils::EnumUtils::GetRandom<Suit>(random));
    EXPECT_EQ(seen, (std::set<Suit>{Suit::Hearts, Suit::Spades, Suit::Clubs}));
}

TEST(PlaySessionTracker, CountsAndTimesOnlyWhileRunning) {
    double now = 10.0;
    // The lambda captures now by reference, so later assignments move the tracker's clock.
    Core::PlaySessionTracker tracker([&] { return now; });
    tracker.IncrementMove();
    EXPECT_EQ(tracker.MoveCount(), 0);
    EXPECT_EQ(tracker.Duration(), 0.f);

    Engine::LogCapture log;
    tracker.StartSession();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Log, "[PlaySessionTracker] Session Started"));
    tracker.IncrementMove();
    tracker.IncrementMove();
    now = 12.5;
    EXPECT_FLOAT_EQ(tracker.Duration(), 2.5f);

    tracker.StopSession();
    tracker.IncrementMove();
    EXPECT_EQ(tracker.MoveCount(), 2) << "the count stays after stopping";
    EXPECT_EQ(tracker.Duration(), 0.f);

    // Starting again drops the 2 moves kept since the stop.
    tracker.StartSession();
    EXPECT_EQ(tracker.MoveCount(), 0);
}

TEST(SceneObjectExtensions, MeasureRectanglesAndSpritesInWorldUnits) {
    TestSupport::SceneHost host;
    auto* parent = Engine::GameObject::Create("parent");
    parent->AddComponent<Engine::RectTransform>();
    parent->GetTransform().SetLocalScale({2, 3, 1});
    auto* child = Engine::GameObject::Create("child", parent);
    auto* rect = child->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({10, 20});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({5, 0});
    child->AddComponent<Engine::Image>();

    // The parent's scale applies: 10 * 2 = 20 wide and 20 * 3 = 60 high.
    auto size = Utils::UiRectExtensions::GetSize(*rect);
    EXPECT_FLOAT_EQ(size.x, 20);
    EXPECT_FLOAT_EQ(size.y, 60);
    EXPECT_EQ(size.z, 0);
    auto centre = Utils::UiRectExtensions::GetCenter(*rect);
    // With the pivot at the lower left corner, the local centre is half the size, (5, 10).
    auto expected = rect->TransformPoint({5, 10, 0});
    EXPECT_FLOAT_EQ(centre.x, expected.x);
    EXPECT_FLOAT_EQ(centre.y, expected.y);
    EXPECT_EQ(centre.z, 0);

    auto sprite = Utils::SceneObjectExtensions::GetSpriteSize(*child);
    EXPECT_FLOAT_EQ(sprite.x, 20);
    EXPECT_FLOAT_EQ(sprite.y, 60);

    Engine::LogCapture log;
    auto none = Utils::SceneObjectExtensions::GetSpriteSize(*parent);
    EXPECT_EQ(none.x, 0);
    EXPECT_TRUE(log.ContainsSubstring(Engine::LogKind::Error, "parent must have a sprite renderer"));
}

}  // namespace
