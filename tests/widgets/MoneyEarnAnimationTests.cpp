// The coin flight from its template: when each coin bursts, arrives and ends, the share each arrival
// reports, the capped pool, the label's fade, the parents hidden afterwards, and that every flight,
// however it ends, reports done exactly once.

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "game_ui/TableHost.h"
#include "widgets/MoneyEarnAnimation.h"
#include "widgets/WidgetTemplates.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using TableTest::TableHost;

// Builds the overlay with the same function the template uses, so the pool, the parents and the
// label are the real ones. Times in these tests are seconds of game time counted from the start of
// a flight.
class CoinFlight : public ::testing::Test {
protected:
    CoinFlight() {
        auto* canvas = TableHost::Canvas();
        auto* root = Engine::GameObject::Create("MoneyEarn", canvas);
        overlay = ZAV::Runtime::Core::BuildMoneyEarnOverlay(*root, nullptr);
        host.Step();
    }
    // StepTo compares against this clock with a margin of 1e-9, so that rounding in the summed
    // frame times does not cost an extra frame.
    double Now() { return host.App().GetTime().GameTime(); }
    // Steps until `t` seconds after `start`.
    void StepTo(double start, double t) {
        while (Now() - start < t - 1e-9) host.Step();
    }
    // Reads the parent's own flag, so the result does not depend on whether the overlay above it
    // is active.
    bool GoldShown() const { return overlay->GoldParent()->GetGameObject().ActiveSelf(); }

    TableHost host;
    MoneyEarnAnimation* overlay = nullptr;
    const Engine::Vector3 from{100, 200, 0};
    const Engine::Vector3 to{700, 1500, 0};
};

TEST_F(CoinFlight, TwelveCoinsRippleOutFlyInTurnAndTheLastEndsAt222Seconds) {
    std::vector<double> arrivals;
    std::vector<float> shares;
    std::vector<double> splashes, done;
    // Taken before the flight begins; no frame passes in between, so all recorded times count from
    // the same moment.
    const double start = Now();
    overlay->PlayGoldAnimation(
        from, to,
        [&](float share) {
            arrivals.push_back(Now() - start);
            shares.push_back(share);
        },
        [&] { splashes.push_back(Now() - start); }, [&] { done.push_back(Now() - start); }, 12, 0.35f, 0.5f, 1000);
    // The pool is shown, and placed at the start point, within the call itself.
    EXPECT_TRUE(GoldShown());
    EXPECT_NEAR(overlay->GoldParent()->Position().x, from.x, 1e-3);
    // Late enough for the end at 2.22 and too early for the pool to be hidden, which is checked
    // separately below.
    StepTo(start, 2.5);

    // A tween starts at the frame after it is made: one step of slack.
    constexpr double SLACK = TableTest::DT + 1e-6;
    ASSERT_EQ(arrivals.size(), 12u);
    for (size_t i = 0; i < arrivals.size(); ++i) {
        // Coin 0 lands at 0.95 and each later coin 0.07 after the one before, so coin 11 lands at
        // 0.95 + 0.77 = 1.72. The flight ends half a second after that, at 2.22.
        EXPECT_NEAR(arrivals[i], 0.95 + 0.07 * static_cast<double>(i), SLACK) << "coin " << i;
        // A share is the exact fraction, 83.33 each, and is not rounded here; the twelve together
        // give back the whole 1000.
        EXPECT_NEAR(shares[i], 1000.0 / 12.0, 1e-4);
    }
    EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0), 1000.0, 1e-3);
    ASSERT_EQ(splashes.size(), 1u);  // only the burst of the last coin reports
    // The sum is 0.56 seconds, well before the first arrival at 0.95.
    EXPECT_NEAR(splashes[0], 0.1 + 0.11 + 0.35, SLACK);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0], 2.22, SLACK);
    // Every coin goes back to the pool switched off, at full scale and at its resting height, so
    // the next flight does not inherit a shrunken or displaced one.
    for (const auto& coin : overlay->MoneyObjects()) {
        EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
        EXPECT_FLOAT_EQ(coin->GetTransform().LocalScale().x, 1.f);
        EXPECT_FLOAT_EQ(coin->GetTransform().LocalPosition().y, 0.f);
    }
    // The pool disappears two seconds after the flight.
    StepTo(start, 2.22 + 1.9);
    EXPECT_TRUE(GoldShown());
    // The hide is due at 4.22. The check at 4.12 still finds the pool and this one at 4.27 does
    // not.
    StepTo(start, 2.22 + 2.05);
    EXPECT_FALSE(GoldShown());
}

TEST_F(CoinFlight, CoinsReachTheTargetBeforeTheyShrink) {
    // All three callbacks are empty, which a flight must accept.
    overlay->PlayGoldAnimation(from, to, {}, {}, {}, 1, 0.35f, 0.5f, 10);
    const double start = Now();
    // A single coin lands at 0.95. Right after that it must be on the target, within one unit,
    // even though the flight goes on until 1.45.
    StepTo(start, 0.96);
    const auto& coin = overlay->MoneyObjects().front();
    EXPECT_NEAR(coin->GetTransform().Position().x, to.x, 1.0);
    EXPECT_NEAR(coin->GetTransform().Position().y, to.y, 1.0);
}

TEST_F(CoinFlight, AFlightAskedForMoreThanThePoolFliesThePoolAndSharesTheWholeAmount) {
    struct Case {
        int asked, flown;
    };
    // Asking for 20 flies the 12 in the pool, and the amount is divided by the coins flown: 600 /
    // 12 = 50 each. Five coins carry 120 each.
    for (const Case c : {Case{5, 5}, Case{12, 12}, Case{20, 12}}) {
        std::vector<float> shares;
        int done = 0;
        overlay->PlayGoldAnimation(
            from, to, [&](float share) { shares.push_back(share); }, {}, [&] { ++done; }, c.asked, 0.35f, 0.5f, 600);
        // Counted before any step: the coins of a flight are active as soon as the call returns,
        // the others are not.
        int flying = 0;
        for (const auto& coin : overlay->MoneyObjects()) flying += coin->GetGameObject().ActiveSelf() ? 1 : 0;
        EXPECT_EQ(flying, c.flown) << c.asked;
        // Lets the flight run out, so the next round does not cut it short and change the counts.
        host.Step(300);
        ASSERT_EQ(static_cast<int>(shares.size()), c.flown) << c.asked;
        EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0), 600.0, 1e-3) << c.asked;
        EXPECT_EQ(done, 1) << c.asked;
    }
}

TEST_F(CoinFlight, NothingToFlyReportsDoneAtOnceAndNothingElse) {
    int arrivals = 0, splashes = 0, done = 0;
    auto play = [&](MoneyEarnAnimation& target, int count) {
        target.PlayGoldAnimation(
            from, to, [&](float) { ++arrivals; }, [&] { ++splashes; }, [&] { ++done; }, count);
    };
    play(*overlay, 0);
    // Reported inside the call, before any frame; a caller waiting for the end must be ready for
    // that.
    EXPECT_EQ(done, 1);
    play(*overlay, -3);
    EXPECT_EQ(done, 2);
    // An overlay whose pool is empty.
    auto* bare = TableHost::Canvas("Bare")->AddComponent<MoneyEarnAnimation>();
    play(*bare, 12);
    EXPECT_EQ(done, 3);
    // Gives a late callback time to show itself. None may come, and done must not be reported
    // again.
    host.Step(300);
    EXPECT_EQ(arrivals + splashes, 0);
    EXPECT_EQ(done, 3);
}

TEST_F(CoinFlight, ASupersedingFlightEndsTheFirstAtOnceAndOnlyItsOwnCallbacksRun) {
    int firstArrivals = 0, firstDone = 0, secondDone = 0;
    std::vector<float> secondShares;
    const double start = Now();
    overlay->PlayGoldAnimation(
        from, to, [&](float) { ++firstArrivals; }, {}, [&] { ++firstDone; }, 12, 0.35f, 0.5f, 1200);
    StepTo(start, 1.2);  // a few coins have arrived
    const int arrivedBefore = firstArrivals;
    // Coins land at 0.95, 1.02, 1.09 and 1.16, so about four are in by 1.2. The two bounds make
    // sure the flight is really cut in the middle.
    EXPECT_GT(arrivedBefore, 0);
    EXPECT_LT(arrivedBefore, 12);
    overlay->PlayGoldAnimation(
        from, to, [&](float share) { secondShares.push_back(share); }, {}, [&] { ++secondDone; }, 12, 0.35f, 0.5f, 240);
    // The first flight's end is reported from within the call that starts the second one.
    EXPECT_EQ(firstDone, 1);
    // Every coin started afresh from the start point.
    for (const auto& coin : overlay->MoneyObjects()) EXPECT_NEAR(coin->GetTransform().Position().x, from.x, 1e-2);
    // The second flight began at 1.2 and ends at 1.2 + 2.22 = 3.42. By then the first flight's
    // remaining coins would also have landed, had they not been stopped.
    StepTo(start, 1.2 + 2.3);
    EXPECT_EQ(firstArrivals, arrivedBefore);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(secondShares.size(), 12u);
    // A finished flight owes nothing: the next one does not report it again.
    overlay->PlayGoldAnimation(from, to, {}, {}, {}, 12);
    EXPECT_EQ(secondDone, 1);
}

// Whoever waits on a flight (the end-of-match claim does) hears its end even when the overlay goes first.
TEST_F(CoinFlight, HidingOrSwitchingOffTheOverlayMidFlightEndsItOnceAndStopsItsCoins) {
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"hidden", [&] { overlay->HideAsync(false).Forget(); }},
        {"switched off", [&] { overlay->GetGameObject().SetActive(false); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        // The previous ending left the overlay hidden or switched off, so each round activates and
        // shows it again before flying.
        overlay->GetGameObject().SetActive(true);
        overlay->ShowAsync(false).Forget();
        host.Step();
        int arrivals = 0, done = 0;
        const double start = Now();
        overlay->PlayGoldAnimation(
            from, to, [&](float) { ++arrivals; }, {}, [&] { ++done; }, 12, 0.35f, 0.5f, 1200);
        StepTo(start, 1.2);  // a few coins have landed, the rest are in the air
        const int landed = arrivals;
        // Both bounds are asserts, since the checks below mean nothing if no coin, or every coin,
        // had landed.
        ASSERT_GT(landed, 0);
        ASSERT_LT(landed, 12);
        end();
        host.Step();  // the end is reported from the frame loop, not from inside the hide
        EXPECT_EQ(done, 1);
        // An undisturbed flight would be over at 2.22, so by 4.0 any second report or late share
        // would have been counted.
        StepTo(start, 4.0);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(arrivals, landed) << "no share lands after the end";
        for (const auto& coin : overlay->MoneyObjects()) EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
    }
}

TEST_F(CoinFlight, ANewFlightCancelsThePendingHideOfThePool) {
    overlay->PlayGoldAnimation(from, to, {}, {}, {}, 1, 0.35f, 0.5f, 10);
    const double start = Now();
    StepTo(start, 3.0);  // ended at 1.45, hide due at 3.45
    overlay->PlayGoldAnimation(from, to, {}, {}, {}, 12, 0.35f, 0.5f, 10);
    // The first flight's hide at 3.45 has passed. The pool is still visible only because starting
    // the second flight dropped that hide.
    StepTo(start, 3.6);
    EXPECT_TRUE(GoldShown());
}

TEST_F(CoinFlight, LabelReadsTheAmountRisesToTheTargetHeightAndFadesInAndOut) {
    int done = 0;
    auto* label = overlay->MoneyIncreaseText();
    overlay->PlayMoneyTextAnimation(from, to, 1.f, 40.f, 1.f, 250, [&] { ++done; });
    EXPECT_EQ(label->GetText(), "+250");
    EXPECT_TRUE(label->GetGameObject().ActiveSelf());
    const double start = Now();
    // The colour channel runs from 0 to 255; this turns it into 0 to 1.
    auto alpha = [&] { return label->GetColor().a / 255.0; };
    // A tenth of a second in, the label is partly visible, so the fade is gradual and not a
    // switch.
    StepTo(start, 0.1);
    EXPECT_GT(alpha(), 0.05);
    EXPECT_LT(alpha(), 0.95);
    // Full opacity holds from 0.3 to 0.7. The x position stays at the start's 100 although the
    // target is at 700: the label only rises.
    for (double t : {0.3, 0.5, 0.7}) {
        StepTo(start, t);
        EXPECT_NEAR(alpha(), 1.0, 0.01) << t;
        EXPECT_NEAR(label->GetTransform().Position().x, from.x, 1e-3);
    }
    // Just past the one second of the animation: the label is off, stands at the target's height
    // and has reported once.
    StepTo(start, 1.05);
    EXPECT_FALSE(label->GetGameObject().ActiveSelf());
    EXPECT_NEAR(label->GetTransform().Position().y, to.y, 1.0);
    EXPECT_EQ(done, 1);
}

TEST_F(CoinFlight, OnlyThePoolInUseIsShown) {
    Engine::TemplateRegistry registry;
    // Gets the overlay from the registry, unlike the fixture, which calls the build function
    // itself.
    ZAV::Runtime::Core::RegisterWidgetTemplates(registry, nullptr);
    auto* object = registry.Find(ZAV::Runtime::Core::WidgetTemplateKeys::MoneyEarnOverlay)
                       ->Instantiate(TableHost::Canvas("Second"));
    auto* second = object->GetComponent<MoneyEarnAnimation>();
    // Takes no sprite, a size of 50 and three objects. The size becomes the width of the product
    // image checked below, and only the product parent is switched on.
    second->PlayProductAnim(from, to, nullptr, 50.f, 3);
    host.Step(3);
    EXPECT_FALSE(second->GoldParent()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(second->ProductParent()->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(second->ProductObjects()[0]->GetImage()->GetRectTransform()->SizeDelta().x, 50.f);
}

}  // namespace
