// The matchmaking overlay from its template on the scene's dice: the status lines of a run, who begins
// for forced and rolled orders (ties rolled again), the avatar search, a cancellation that keeps the
// earlier result, and that a tap on its backdrop does not close it.

#include "engine/async/Cancellation.h"
#include "engine/core/Random.h"
#include "game_ui/MatchOverlayHost.h"
#include "game_ui/MatchOverlayTemplates.h"
#include "game_ui/matchmake/MatchmakeOverlay.h"
#include "ui/system/ProfileAvatarLibrary.h"
#include "ui/system/ProfileAvatarService.h"
#include "widgets/ProfileWidget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ZAV::Runtime::Core;
using MatchOverlayTest::Square;

// Runs the matchmaking overlay inside the UI framework host, with dice whose random numbers the
// tests control. A test chooses the avatars, calls Open to show the overlay and hand it its
// services, and then starts a sequence, either through Run, which steps the host to the end and
// logs the status lines, or by hand when it needs to look or cancel midway. The overlay pointer
// set by Open is shared by the other helpers, so Open must come before them.
class Matchmaking : public ::testing::Test {
protected:
    Matchmaking() {
        // The overlay's entry and the templates are in place before the host is initialized, so
        // that the tests can show it by the name "matchmake".
        host.config->Overlays = {{"matchmake", MatchOverlayTemplateKeys::Matchmake, 0}};
        RegisterTableTemplates(*host.templates, nullptr);
        host.Initialize();
        host.Step();
        player->PlayerName = MatchOverlayTest::SaveString{"Robin"};
        dice = MatchOverlayTest::MakeDice(host.bus);
        // The dice get the address of the fixture's generator, so a test can choose the coming
        // rolls by assigning to that member.
        dice->SetRandom(&random);
    }
    // Replaces the whole library; a count of 0 gives an empty one, which is a case of its own for
    // the search.
    void UseAvatars(int count) {
        auto library = std::make_shared<ZAV::Runtime::Services::ProfileAvatarLibrary>();
        for (int i = 0; i < count; ++i) library->_avatars.push_back(Square("avatar" + std::to_string(i)));
        avatars->SetLibrary(library);
    }
    // Can be called again in the same test for a further showing. The services are set in the
    // callback that receives the element, and the wait returns once the show has finished.
    MatchmakeOverlay* Open() {
        TestSupport::Await(host, host.system->ShowAsync(
                                     "matchmake",
                                     [&](ZAV::Runtime::Services::IUIElement& element) {
                                         overlay = dynamic_cast<MatchmakeOverlay*>(&element);
                                         overlay->SetServices(avatars, player, MatchOverlayTest::Borrowed(host), dice);
                                     },
                                     true));
        return overlay;
    }
    // Looks up a card by its object name under Window, so the names used in the tests must match
    // those in the template.
    ProfileWidget* Card(const char* name) {
        return overlay->GetTransform()
            .Find(std::string("Window/") + name)
            ->GetGameObject()
            .GetComponent<ProfileWidget>();
    }
    std::string CardName(const char* name) {
        return Card(name)->GetTransform().Find("Name")->GetGameObject().GetComponent<Engine::Text>()->GetText();
    }
    struct Line {
        std::string text;
        // Seconds of game time since the sequence was started.
        double at;
    };
    // Runs a whole sequence and records every status line with the time it appeared.
    std::vector<Line> Run(const std::string& opponent, Engine::CancellationToken token = {}) {
        std::vector<Line> lines;
        const double start = host.App().GetTime().GameTime();
        auto run = overlay->RunMatchmakeSequenceAsync(opponent, 1, token);
        // The line present right after the start is logged at time 0. It gives the loop a last
        // entry to compare with, and it is why the expected lists begin with an empty text.
        lines.push_back({overlay->StatusText(), 0});
        // The frame limit turns a sequence that never ends into a failed expectation below instead
        // of a hanging test.
        for (int frame = 0; frame < 3000 && !run.IsCompleted(); ++frame) {
            host.Step();
            const double now = host.App().GetTime().GameTime() - start;
            // Only a change of text makes an entry, so a stage that repeats under the same line,
            // such as a second roll after a tie, stays one entry.
            if (overlay->StatusText() != lines.back().text) lines.push_back({overlay->StatusText(), now});
        }
        EXPECT_TRUE(run.IsCompleted());
        return lines;
    }
    static std::vector<std::string> Texts(const std::vector<Line>& lines) {
        std::vector<std::string> texts;
        for (const auto& line : lines) texts.push_back(line.text);
        return texts;
    }

    TestSupport::UIFrameworkHost host;
    std::shared_ptr<ZAV::Runtime::Services::ProfileAvatarService> avatars =
        std::make_shared<ZAV::Runtime::Services::ProfileAvatarService>();
    std::shared_ptr<ZAV::SaveSystem::MOXPlayerDataData> player =
        TestSupport::Loaded<ZAV::SaveSystem::MOXPlayerDataData>();
    ZAV::Runtime::GameUI::DiceController* dice = nullptr;
    Engine::Random random{7};
    MatchmakeOverlay* overlay = nullptr;
};

// All cases use one fixture and open the overlay anew, so they also show that nothing of the
// earlier run leaks into the next. The second case gives 9 and 0, which become 6 and 1.
TEST_F(Matchmaking, AForcedOrderRollLandsOnItsFacesAndTheHigherFaceBegins) {
    UseAvatars(3);
    struct Case {
        int player, opponent;  // as configured
        int shownPlayer, shownOpponent;
        int first;
        const char* result;
    };
    const Case cases[] = {
        {6, 4, 6, 4, 0, "You go first."},
        {9, 0, 6, 1, 0, "You go first."},  // clamped into 1..6
        {2, 5, 2, 5, 1, "Marlow goes first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " against " + std::to_string(c.opponent));
        ASSERT_TRUE(Open());
        EXPECT_FALSE(dice->IsVisible()) << "each show starts with the dice hidden";
        overlay->ConfigurePlayerProfile(1);
        EXPECT_EQ(CardName("PlayerCard"), "Robin");
        EXPECT_EQ(Card("PlayerCard")->CurrentSpriteIndex(), 1);
        overlay->ClearForcedOrderRoll();
        overlay->ConfigureForcedOrderRoll(c.player, c.opponent);
        const auto lines = Run("Marlow");
        EXPECT_EQ(Texts(lines), (std::vector<std::string>{"", "You will play against Marlow.",
                                                          MatchmakeOverlay::ROLLING_TEXT, c.result}));
        // The first die belongs to the player and the second to the opponent.
        EXPECT_EQ(dice->LastDice1(), c.shownPlayer);
        EXPECT_EQ(dice->LastDice2(), c.shownOpponent);
        EXPECT_EQ(overlay->ResultFirstPlayerIndex(), c.first);
        EXPECT_EQ(CardName("OpponentCard"), "Marlow");
        // The index that Run passes for the opponent.
        EXPECT_EQ(Card("OpponentCard")->CurrentSpriteIndex(), 1);
        EXPECT_FALSE(dice->IsVisible()) << "the dice pop out at the end";
        EXPECT_TRUE(overlay->IsVisible()) << "only the driver closes the overlay";
    }
}

// Covers two things in one run: equal forced faces are ignored, and a rolled tie leads to another
// roll.
TEST_F(Matchmaking, EqualForcedFacesAndTiesAreRolledAgainUntilTheyDiffer) {
    UseAvatars(1);
    // A seed whose first roll is a tie and whose second is not, read off a twin of the dice's random.
    int seed = 1;
    int second1 = 0, second2 = 0;
    // A throw draws twice, the player's face first, so four draws cover two throws. The upper
    // bound 7 is excluded, which leaves faces 1 to 6. Draws of 4, 4, 2, 5 would end the search:
    // the first pair ties and the second does not.
    for (;; ++seed) {
        Engine::Random twin(static_cast<uint64_t>(seed));
        const int a = twin.Range(1, 7), b = twin.Range(1, 7);
        second1 = twin.Range(1, 7);
        second2 = twin.Range(1, 7);
        if (a == b && second1 != second2) break;
    }
    // Assigned into the existing member, because the dice hold its address. The twin has used up
    // its own draws, so the generator starts afresh from the seed found.
    random = Engine::Random(static_cast<uint64_t>(seed));
    ASSERT_TRUE(Open());
    overlay->ConfigureForcedOrderRoll(3, 3);  // as if none were set
    const auto lines = Run("Marlow");
    // Empty, opponent, rolling, result: the tie adds no line of its own.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].text, MatchmakeOverlay::ROLLING_TEXT);
    // The reveal pause (0.5 s) and the pause after the tie (1.5 s) pass under an unchanged line.
    EXPECT_GE(lines[3].at - lines[2].at, 0.5 + 1.5);
    EXPECT_EQ(overlay->ResultPlayerTotal(), second1);
    EXPECT_EQ(overlay->ResultOpponentTotal(), second2);
    // The higher face begins; the search above has ruled out an equal second throw.
    EXPECT_EQ(overlay->ResultFirstPlayerIndex(), second2 >= second1 ? 1 : 0);
}

TEST_F(Matchmaking, TheSearchFlicksThroughTheAvatarsInOrderWithoutAName) {
    UseAvatars(3);
    ASSERT_TRUE(Open());
    auto* opponent = Card("OpponentCard");
    // A name left from before shows that the search itself clears it.
    opponent->SetName("Earlier");
    std::vector<int> shown;
    auto run = overlay->RunMatchmakeSequenceAsync("Marlow", 2, {});
    // Read before any step, since the search shows its first avatar at the start.
    shown.push_back(opponent->CurrentSpriteIndex());
    EXPECT_EQ(CardName("OpponentCard"), "");
    while (overlay->StatusText().empty() && !run.IsCompleted()) {
        host.Step();
        // The status is checked again after the step, because the step that ends the search also
        // puts up the opponent's final avatar, which is not part of the cycle.
        if (overlay->StatusText().empty() && opponent->CurrentSpriteIndex() != shown.back())
            shown.push_back(opponent->CurrentSpriteIndex());
    }
    // Six entries are two full rounds of three avatars, enough to see the order 0, 1, 2 start
    // over.
    ASSERT_GE(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], static_cast<int>(i % 3)) << i;
    EXPECT_EQ(CardName("OpponentCard"), "Marlow");
    EXPECT_EQ(opponent->CurrentSpriteIndex(), 2);
}

TEST_F(Matchmaking, WithoutAvatarsTheSearchIsAQuietWaitThatLeavesTheCardAlone) {
    UseAvatars(0);
    ASSERT_TRUE(Open());
    Card("OpponentCard")->SetName("Earlier");
    auto run = overlay->RunMatchmakeSequenceAsync("Marlow", 0, {});
    // Still silent after 2.4 seconds and announced by 2.6, so the wait is pinned to that span.
    host.StepSeconds(2.4);
    EXPECT_EQ(CardName("OpponentCard"), "Earlier");
    EXPECT_EQ(overlay->StatusText(), "");
    host.StepSeconds(0.2);
    EXPECT_EQ(overlay->StatusText(), "You will play against Marlow.");
}

// The two runs are given opposite outcomes, 2 against 5 and then 6 against 4. An index that is
// still 1 at the end can come only from the first run.
TEST_F(Matchmaking, ACancelledRunStopsWhereItWasAndKeepsTheEarlierResult) {
    UseAvatars(2);
    ASSERT_TRUE(Open());
    overlay->ConfigureForcedOrderRoll(2, 5);
    Run("Marlow");
    ASSERT_EQ(overlay->ResultFirstPlayerIndex(), 1);

    ASSERT_TRUE(Open());
    overlay->ClearForcedOrderRoll();
    overlay->ConfigureForcedOrderRoll(6, 4);
    Engine::CancellationTokenSource source;
    auto run = overlay->RunMatchmakeSequenceAsync("Marlow", 1, source.Token());
    // Waits for the reveal, so that the cancellation falls after the search and before the roll.
    host.Ui().StepUntil([&] { return !overlay->StatusText().empty(); }, 5.0);
    host.StepSeconds(0.5);  // inside the pause after the reveal
    source.Cancel();
    host.Step();
    EXPECT_TRUE(run.IsCanceled());
    // Three more seconds leave time for any remaining part of the run to show itself by a new
    // line, a new result or visible dice.
    host.StepSeconds(3.0);
    EXPECT_EQ(overlay->StatusText(), "You will play against Marlow.");
    EXPECT_EQ(overlay->ResultFirstPlayerIndex(), 1);
    EXPECT_FALSE(dice->IsVisible());
}

TEST_F(Matchmaking, ATapOnTheBackdropDoesNotCloseIt) {
    UseAvatars(1);
    ASSERT_TRUE(Open());
    // A point near the corner of the screen, away from the window.
    host.Ui().TapAt({5, 5});
    host.StepSeconds(0.5);
    EXPECT_TRUE(overlay->IsVisible());
}

}  // namespace
