// The first match as a new player meets it, in the real game on a fresh data folder, by taps and by the
// device's Back: taps that come before the coach asks for them, quick double taps on its steps, Back on its
// steps and during matchmaking, and its texts in the stored language.

#include "app/TableFlow.h"
#include "localization/LocalizationManager.h"
#include "save/records/IMOXPlayerDataData.h"

#include <gtest/gtest.h>

namespace {

using namespace TableFlow;
using ZAV::Localization::LocalizationManager;

const char* const QUIT_POPUP = "QuitGameConfirmationPopup";

// Taps the coach and the table as a player who reads each step, up to the first bust after the script.
bool PlayToTheFirstBust(GameRun& run) {
    double nextTap = 0;
    return run.StepUntil(
        [&] {
            if (run.InPhase(ETurnPhase::BustedAnimating) || run.InPhase(ETurnPhase::WaitingForBustedDecision)) {
                return true;
            }
            if (run.App().GetTime().GameTime() < nextTap) return false;
            if (run.TapCoach() || run.TapNextMove()) nextTap = run.App().GetTime().GameTime() + 0.4;
            return false;
        },
        120.0);
}

// Roll is up on the table while it flies in, before the coach's first step; Score and Reroll are up after
// the free play's bust, before the reroll step. Taps there must not roll dice the coach then talks past,
// nor pass the free reroll by.
TEST(TutorialFlow, NoTableButtonTakesATapBeforeTheCoachAsksForIt) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path());
    int rollTaps = 0;
    ASSERT_TRUE(run.StepUntil([&] {
        if (run.CoachStep() != 0) return true;
        if (run.Screen() && run.Ui().Find("RollButton") && run.Ui().Tap("RollButton")) ++rollTaps;
        return false;
    }));
    EXPECT_GT(rollTaps, 0) << "Roll was up while the table flew in";
    EXPECT_TRUE(run.InPhase(ETurnPhase::WaitingForRoll));
    EXPECT_EQ(run.Screen()->GetLastDice1(), 0) << "no dice were rolled";
    EXPECT_EQ(run.CoachStep(), 1);

    // The script's first roll is the one the coach speaks of.
    ASSERT_TRUE(run.StepUntil([&] {
        run.TapCoach();
        return run.CoachStep() == 4;
    }));
    EXPECT_EQ(run.Screen()->GetLastDice1() + run.Screen()->GetLastDice2(), 9);
    EXPECT_EQ(run.CoachText().rfind("You rolled 9 (5+4).", 0), 0u) << run.CoachText();

    ASSERT_TRUE(PlayToTheFirstBust(run));
    int scoreTaps = 0;
    ASSERT_TRUE(run.StepUntil([&] {
        if (run.CoachReady()) return true;
        if (run.Ui().Find("ScoreButton") && run.Ui().Tap("ScoreButton")) ++scoreTaps;
        return false;
    }));
    EXPECT_GT(scoreTaps, 0) << "Score was up before the reroll step";
    EXPECT_EQ(run.CoachStep(), 13);
    EXPECT_TRUE(run.InPhase(ETurnPhase::WaitingForBustedDecision)) << "the points were not committed";
    EXPECT_TRUE(run.Screen()->IsRerollFree());
    EXPECT_EQ(run.CoachText(), "There are no tiles to shut! But don't worry, you can reroll for free this time!")
        << "the table's sentence, not the built-in one";

    const int64_t gold = run.Gold();
    ASSERT_TRUE(run.TapCoach());
    ASSERT_TRUE(run.StepUntil([&] { return run.InPhase(ETurnPhase::WaitingForTileSelection); }));
    EXPECT_EQ(run.Gold(), gold) << "the reroll was free";
    ASSERT_TRUE(run.StepUntil([&] { return !run.Screen()->IsInputHeld(); }));
    EXPECT_TRUE(run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->GetTutorialSeen());
}

// The second tap of a double tap, 0.1 s after the first, lands on the next step while it pops in: on a
// text step it would skip a step, on the step before an action it would start that action unread.
TEST(TutorialFlow, ACoachStepTakesOneTapHoweverQuicklyTwoCome) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path());
    auto doubleTap = [&] {
        auto* first = run.CoachTapTarget();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(run.Ui().Tap(*first));
        run.StepGameSeconds(0.1);
        // Where the next step, if it is up, takes its tap.
        auto* second = run.Ui().Find("TutorialOverlay/Coach/Content/HighlightButton1");
        ASSERT_TRUE(run.Ui().Tap(second ? *second : *first));
        run.StepGameSeconds(1.0);
    };
    ASSERT_TRUE(run.StepUntil([&] { return run.CoachReady(); }));
    ASSERT_EQ(run.CoachStep(), 1);
    doubleTap();
    EXPECT_EQ(run.CoachStep(), 2);

    ASSERT_TRUE(run.CoachReady());
    doubleTap();
    EXPECT_EQ(run.CoachStep(), 3) << "the roll step is up";
    EXPECT_TRUE(run.InPhase(ETurnPhase::WaitingForRoll)) << "and its roll has not started";
    EXPECT_TRUE(run.CoachReady());
    ASSERT_TRUE(run.TapCoach());
    EXPECT_TRUE(run.StepUntil([&] { return run.CoachStep() == 4; })) << "one tap, read, plays it";
}

// Back on the overlays the match owns: matchmaking stays, and a coach step asks what the table's back
// arrow asks; Stay returns to the very step, still waiting for its tap.
TEST(TutorialFlow, BackDuringMatchmakingDoesNothingAndOnACoachStepAsksBeforeLeaving) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path());
    ASSERT_TRUE(run.StepUntil([&] { return run.Shown("MatchmakeOverlay"); }));
    run.PressBack();
    EXPECT_TRUE(run.Shown("MatchmakeOverlay"));
    EXPECT_FALSE(run.Shown(QUIT_POPUP));

    ASSERT_TRUE(run.StepUntil([&] { return run.CoachReady(); }));
    EXPECT_FALSE(run.Shown("MatchmakeOverlay")) << "matchmaking ran to its end";
    for (int step : {1, 3}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(run.StepUntil([&] {
            if (run.CoachStep() == step) return run.CoachReady();
            run.TapCoach();
            return false;
        }));
        run.PressBack();
        ASSERT_TRUE(run.Shown(QUIT_POPUP));
        EXPECT_EQ(run.Ui().ReadText(std::string(QUIT_POPUP) + "/Window/Title"), "Leave Match?");
        run.PressBack();  // Back on the question is Stay
        EXPECT_FALSE(run.Shown(QUIT_POPUP));
        EXPECT_EQ(run.CoachStep(), step);
        run.PressBack();
        ASSERT_TRUE(run.TapWhenTappable(std::string(QUIT_POPUP) + "/Window/CancelButton"));
        run.StepGameSeconds(0.5);
        EXPECT_FALSE(run.Shown(QUIT_POPUP));
        EXPECT_EQ(run.CoachStep(), step) << "the same step";
        EXPECT_TRUE(run.CoachReady()) << "still waiting for its tap";
    }
    ASSERT_TRUE(run.TapCoach());
    EXPECT_TRUE(run.StepUntil([&] { return run.CoachStep() == 4; })) << "the step's own tap plays on";
    EXPECT_FALSE(run.Root().Resolve<ZAV::SaveSystem::IMOXPlayerDataData>()->GetTutorialSeen());
}

TEST(TutorialFlow, TheCoachSpeaksTheStoredLanguageAndFollowsAChange) {
    TestSupport::TempFolder folder;
    GameRun run(folder.Path(), Engine::RendererKind::Null, 540, 960, "de-DE");
    ASSERT_TRUE(run.StepUntil([&] { return run.CoachReady(); }));
    EXPECT_EQ(run.CoachText(), "Hallo, ich bin Zorez! Gehen wir die Grundlagen durch.");
    ASSERT_TRUE(run.TapCoach());
    ASSERT_TRUE(run.StepUntil([&] { return run.CoachStep() == 2; }));
    EXPECT_EQ(run.CoachText(),
              "Würfle, sammle Punkte, indem du Felder schließt, und versuche, deinen Gegner zu übertrumpfen!");

    LocalizationManager::ChangeLanguage(LocalizationManager::Language::Turkish);
    run.Step();
    EXPECT_EQ(run.CoachText(), "Zarları at, taşları kapatarak puan kazan ve rakibinden daha çok puan toplamaya çalış!");
    ASSERT_TRUE(run.StepUntil([&] { return run.CoachReady(); }));
    ASSERT_TRUE(run.TapCoach());
    ASSERT_TRUE(run.StepUntil([&] { return run.CoachStep() == 3; }));
    EXPECT_EQ(run.CoachText(), "Hadi başlayalım!");
}

}  // namespace
