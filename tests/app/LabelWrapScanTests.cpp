// Every label the player meets, laid out as the game lays it out, in each language at both window sizes:
// the tutorial match and its end, the main menu's pages, its popups, the shop's checkout, and a match with
// its leave confirmation. No line may end inside a word, and no word may stick out of its label.

#include "app/TableFlow.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Utf8.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Text.h"
#include "services/purchasing/Purchaser.h"

#include <unicode/uchar.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using namespace TableFlow;

// Walks up the parents, putting each name in front, so a Caption under RollButton ends in
// "RollButton/Caption". The full path tells apart labels that share a name.
std::string PathOf(const Engine::GameObject& object) {
    std::string path = object.Name();
    for (const Engine::GameObject* up = object.Parent(); up != nullptr; up = up->Parent()) {
        path = up->Name() + "/" + path;
    }
    return path;
}

// Rebuilds the line from the laid-out characters, both end indices included; a line whose last
// index is below its first gives an empty string.
std::string LineText(const Engine::TextInfo& info, const Engine::TextLineInfo& line) {
    std::string out;
    for (int i = line.firstCharacterIndex; i <= line.lastCharacterIndex; ++i) {
        Engine::Utf8::Append(out, info.characterInfo[i].character);
    }
    return out;
}

// Letters, digits and inline icons are the inside of a word; an icon belongs to the number next to it.
bool InsideAWord(const Engine::TextCharacterInfo& c) {
    // u_isalnum goes by Unicode properties, so letters such as "ü" and "ş" count as well as ASCII
    // ones. Spaces, hyphens and punctuation do not, which makes them allowed places to break.
    return c.elementType == Engine::TextElementKind::Sprite ||
           (c.elementType == Engine::TextElementKind::Character && u_isalnum(static_cast<UChar32>(c.character)));
}

// What is wrong with the labels shown now, one line per fault, with where it was seen.
class LabelScan {
public:
    explicit LabelScan(GameRun& run) : _run(run) {}

    // Checks the active, non-empty labels as they are laid out at this moment and only collects
    // faults, so callers let a screen settle first and read Faults at the end.
    void At(const std::string& where) {
        for (auto* text : _run.Scenes().FindObjectsOfType<Engine::Text>()) {
            if (!text->GetGameObject().ActiveInHierarchy() || text->GetText().empty()) continue;
            const Engine::TextInfo& info = text->GetTextInfo();
            const std::string label = PathOf(text->GetGameObject());
            // Starts at the second line and compares each line with the one before; a single-line
            // label has no break to check.
            for (size_t k = 1; k < info.lineInfo.size(); ++k) {
                const auto& before = info.lineInfo[k - 1];
                const auto& after = info.lineInfo[k];
                // An empty line has no last character to look at, and a line starting past the
                // final character has no first one; either index would be wrong to use below.
                if (before.lastCharacterIndex < before.firstCharacterIndex ||
                    after.firstCharacterIndex >= info.CharacterCount()) {
                    continue;
                }
                const auto& last = info.characterInfo[before.lastCharacterIndex];
                const auto& first = info.characterInfo[after.firstCharacterIndex];
                // Both sides must be inside a word: "Wür|feln" is a fault, while a break with a
                // space or hyphen on either side is not.
                if (InsideAWord(last) && InsideAWord(first)) {
                    Report(where, label, "breaks inside a word: \"" + LineText(info, before) + "|" +
                                             LineText(info, after) + "\"");
                }
            }
            auto* rect = text->GetGameObject().GetComponent<Engine::RectTransform>();
            // A label without a RectTransform gets width 0, which skips the next check.
            const float width = rect ? rect->GetRect().width : 0.f;
            // Only wrapping labels are held to their width, with half a unit of slack for
            // rounding: in a label 200 wide, text of 200.4 passes and 200.6 is reported.
            if (text->Wrapping() && width > 0 && info.width > width + 0.5f) {
                Report(where, label,
                       "sticks out (" + std::to_string(info.width) + " > " + std::to_string(width) + "): \"" +
                           text->GetText() + "\"");
            }
        }
    }
    std::string Faults() const {
        std::string out;
        for (const auto& fault : _faults) out += fault + "\n";
        return out;
    }

private:
    void Report(const std::string& where, const std::string& label, const std::string& what) {
        // The place is left out of the key, so a label with the same fault on several screens is
        // listed once, under the first place it was seen.
        if (_seen.insert(label + what).second) _faults.push_back(where + ": " + label + " " + what);
    }

    // Held by reference, so the run must outlive the scan.
    GameRun& _run;
    std::set<std::string> _seen;
    std::vector<std::string> _faults;
};

using Case = std::tuple<std::string, int>;  // language, window width (portrait, 9:16)

class LabelWrapScan : public testing::TestWithParam<Case> {};

// The extra 0.6 game seconds let whatever the tap opens settle before it is scanned.
void Tap(GameRun& run, const std::string& path) {
    ASSERT_TRUE(run.TapWhenTappable(path)) << path;
    run.StepGameSeconds(0.6);
}

void Back(GameRun& run) {
    Engine::BackAction::SimulatePress();
    run.StepGameSeconds(0.6);
}

TEST_P(LabelWrapScan, NoLabelBreaksAWordOrLetsOneStickOut) {
    const auto& [language, width] = GetParam();
    TestSupport::TempFolder folder;
    // Multiplying before dividing keeps the integer height exact: 540 gives 960 and 1080 gives
    // 1920, whereas 16 / 9 alone would be 1.
    GameRun run(folder.Path(), Engine::RendererKind::Null, width, width * 16 / 9, language);
    LabelScan scan(run);

    // The tutorial, every coach step, and its end.
    ASSERT_TRUE(run.StepUntil([&] { return run.Model() != nullptr; }));
    // No coach step is -1, so the first look is scanned even when the step is 0.
    int lastStep = -1;
    double nextTap = 0;
    ASSERT_TRUE(run.StepUntil(
        [&] {
            if (run.StateAs<EndGameState>() != nullptr) return true;
            if (run.CoachStep() != lastStep) {
                // Stored before the wait, so the scan is named after the step that triggered it.
                lastStep = run.CoachStep();
                run.StepGameSeconds(0.6);
                scan.At("tutorial step " + std::to_string(lastStep));
            }
            // Spaces the taps 0.4 game seconds apart: after one at 12.0, nothing is tapped before
            // 12.4, though step changes are still noticed.
            if (run.App().GetTime().GameTime() < nextTap) return false;
            // The coach goes first; a move on the table is tried only when the coach took no tap,
            // and the delay restarts only after a tap that landed.
            if (run.TapCoach() || run.TapNextMove()) nextTap = run.App().GetTime().GameTime() + 0.4;
            return false;
        },
        120.0));
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("ClaimButton"); }));
    // The end screen is scanned before and after the claim, since claiming changes what it offers.
    scan.At("end of the tutorial");
    ASSERT_TRUE(run.Ui().Tap("ClaimButton"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("HomeButton"); }));
    scan.At("end of the tutorial, claimed");
    ASSERT_TRUE(run.Ui().Tap("HomeButton"));
    ASSERT_TRUE(run.ReachMainMenu());
    scan.At("home");

    Tap(run, "TopBar/Settings");
    scan.At("settings");
    Back(run);
    Tap(run, "TopBar/PlayerCard");
    scan.At("profile");
    Back(run);

    Tap(run, "TabButton_1_Dice");
    scan.At("dice");
    auto dice = run.Ui().FindAll("DiceItemWidget(Clone)");
    ASSERT_FALSE(dice.empty());
    ASSERT_TRUE(run.ScrollTo("DicePage", 0));  // the dearest face, at the bottom
    ASSERT_TRUE(run.TapWhenTappable(&dice.back()->GetTransform().Find("BuyButton")->GetGameObject()));
    run.StepGameSeconds(0.6);
    scan.At("too little gold");
    Back(run);

    auto purchaser = run.Root().Resolve<ZAV::ThirdParty::Purchaser>();
    // The store answers with its prices some time after the start, so the shop is opened and
    // scanned only once they are there.
    ASSERT_TRUE(run.StepUntil([&] { return purchaser->GetProductPrice("gold_pack_small").has_value(); }));
    Tap(run, "TabButton_2_Shop");
    scan.At("shop");
    ASSERT_TRUE(run.ScrollTo("ShopPage", 0));
    auto* packs = run.Ui().Find("ShopPage/Viewport/Content/GoldItems");
    ASSERT_TRUE(packs != nullptr && packs->ChildCount() > 0);
    ASSERT_TRUE(run.TapWhenTappable(&packs->GetChild(0)->GetTransform().Find("BuyButton")->GetGameObject()));
    // The Cancel button becoming tappable shows that the checkout is up; cancelling it below
    // leaves the pack unbought.
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("Window/CancelButton"); }));
    run.StepGameSeconds(0.6);
    scan.At("checkout");
    Tap(run, "Window/CancelButton");
    run.StepGameSeconds(0.6);
    scan.At("checkout cancelled");
    Back(run);

    // A match: matchmaking, the table, and the leave confirmation.
    Tap(run, "TabButton_0_Home");
    Tap(run, "HomePage/PlayButton");
    ASSERT_TRUE(run.StepUntil([&] { return run.Ui().Find("MatchmakeOverlay") != nullptr; }));
    run.StepGameSeconds(0.6);
    scan.At("matchmaking");
    ASSERT_TRUE(run.StepUntil([&] { return run.Tappable("RollButton"); }));
    scan.At("table");
    ASSERT_TRUE(run.Ui().Tap("RollButton"));
    // The first roll may leave a tile to choose or be a bust, so either phase ends the wait.
    ASSERT_TRUE(run.StepUntil([&] {
        return run.InPhase(ETurnPhase::WaitingForTileSelection) || run.InPhase(ETurnPhase::WaitingForBustedDecision);
    }));
    scan.At("table, rolled");
    Back(run);
    scan.At("leave the match?");

    // One check at the end lets a run gather the faults of all its screens; comparing with an
    // empty string makes a failure print the whole list.
    EXPECT_EQ(scan.Faults(), "");
}

// Three languages times two widths make six runs, each on its own data folder.
INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, LabelWrapScan,
                         testing::Combine(testing::Values("en-US", "de-DE", "tr-TR"), testing::Values(540, 1080)),
                         LanguageAndWidthName);

}  // namespace
