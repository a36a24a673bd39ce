/*
 * Checks the rules that turn cleared lines and combos into feedback, and the banner that displays
 * it. The two configuration tests run tables of plain values through category lookup, combo
 * matching and the limits put on weights, and need no scene. The banner test builds real objects
 * in a scene host, first without labels and then with them, and follows one intensity from
 * SetContent into both animations.
 */
#include "game_ui/feedback/InGameFeedbackBanner.h"
#include "game_ui/feedback/InGameFeedbackConfig.h"
#include "support/SceneHost.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "feedback/animation/AnimationSequencer.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;
using C = LineClearCategory;

TEST(InGameFeedbackConfig, ResolvesCategoriesAndMatchesConditions) {
    struct Case {
        int lines;
        bool full;
        C category;
    };
    // A full board wins over the line count: 3 lines with the flag set is FullBoardClear. Without
    // it, counts below 1 or above 4 give None.
    const Case cases[] = {{0, false, C::None},  {1, false, C::SingleLine},   {4, false, C::FourLines},
                          {5, false, C::None},  {6, false, C::None},         {0, true, C::FullBoardClear},
                          {-1, false, C::None}, {3, true, C::FullBoardClear}};
    LineClearCondition condition({C::TwoLines, C::FullBoardClear});
    for (const auto& c : cases) {
        EXPECT_EQ(InGameFeedbackConfig::ResolveCategory(c.lines, c.full), c.category) << c.lines << c.full;
        // Worked out from the row's category, so Matches has to resolve lines and flag exactly as
        // ResolveCategory does.
        bool expected = c.category == C::TwoLines || c.category == C::FullBoardClear;
        EXPECT_EQ(condition.Matches(c.lines, c.full), expected) << c.lines << c.full;
    }
    EXPECT_FALSE(LineClearCondition().Matches(2, false)) << "no categories match nothing";
    EXPECT_TRUE(LineClearCondition({C::TwoLines}).Matches(2, false));
}

TEST(InGameFeedbackConfig, ComboEntriesAndWeightsReadThroughTheirRules) {
    struct Case {
        int min, max, combo;
        bool matches;
    };
    const Case cases[] = {
        {0, 0, 1, true},  {0, 0, 99, true},  {0, 0, 0, false},  // min below 2 reads as 1, max 0 is unbounded
        {3, 5, 2, false}, {3, 5, 3, true},   {3, 5, 5, true},
        {3, 5, 6, false}, {2, -4, 50, true},  // a negative maximum reads as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComboFeedbackEntry(c.min, c.max, {}).Matches(c.combo), c.matches)
            << c.min << ".." << c.max << " " << c.combo;
    EXPECT_EQ(ComboFeedbackEntry(-3, -1, {}).MinCombo(), 1);
    EXPECT_EQ(ComboFeedbackEntry(-3, -1, {}).MaxCombo(), 0);

    // Negative weights are read as 0, here and in the rule below, while 2.5 passes unchanged.
    EXPECT_EQ(WeightedMessage("Nice!", -2).Weight(), 0);
    SelectionRule rule(LineClearCondition({C::SingleLine}), -1.f, 2.5f);
    EXPECT_EQ(rule.LineClearWeight(), 0.f);
    EXPECT_EQ(rule.ComboWeight(), 2.5f);

    InGameFeedbackConfig config;
    EXPECT_TRUE(config.GetComboFeedbackSnapshot().empty());
    config._lineClearFeedback.push_back({C::TwoLines, {{"Double!", 3}, {"Two!", 1}}});
    auto snapshot = config.GetLineClearFeedbackSnapshot();
    config._lineClearFeedback.clear();
    ASSERT_EQ(snapshot.size(), 1u) << "a copy, not a view";
    EXPECT_EQ(snapshot[0].Pool()[0].Text(), "Double!");
}

TEST(InGameFeedbackBanner, PutsTheMessageOnEveryLabelAndClampsTheIntensity) {
    TestSupport::SceneHost host;
    auto* object = Engine::GameObject::Create("banner");
    object->AddComponent<Engine::RectTransform>();
    auto* banner = object->AddComponent<InGameFeedbackBanner>();

    Engine::LogCapture log;
    // Called before the labels exist: the missing setup is reported as a warning and the call
    // still returns.
    banner->SetContent("Great!", 1.f);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "[InGameFeedbackBanner] Message text component is not assigned."));
    EXPECT_EQ(banner->MessageRect(), nullptr);

    auto* text = Engine::GameObject::Create("text", object);
    text->AddComponent<Engine::RectTransform>();
    auto* shadow = Engine::GameObject::Create("shadow", object);
    shadow->AddComponent<Engine::RectTransform>();
    banner->_messageTexts = {text->AddComponent<Engine::Text>(), shadow->AddComponent<Engine::Text>()};
    auto* appear = object->AddComponent<ZAV::Runtime::Services::Animation::AnimationSequencer>();
    // One step in each sequencer, so that StepAt(0) below has something to read.
    appear->AddStep({});
    auto* disappear = object->AddComponent<ZAV::Runtime::Services::Animation::AnimationSequencer>();
    disappear->AddStep({});
    banner->SetAppearAnimation(appear);
    banner->SetDisappearAnimation(disappear);
    // The intensity is held between 0.1 and 3: 10 becomes 3, 0 becomes 0.1 and 1.5 is kept. The
    // applied value must reach the steps of both animations.
    const std::pair<float, float> intensities[] = {{10.f, 3.f}, {0.f, 0.1f}, {1.5f, 1.5f}};
    for (auto [given, applied] : intensities) {
        banner->SetContent("Great!", given);
        EXPECT_FLOAT_EQ(banner->AppliedIntensity(), applied);
        EXPECT_FLOAT_EQ(appear->StepAt(0).IntensityMultiplier(), applied);
        EXPECT_FLOAT_EQ(disappear->StepAt(0).IntensityMultiplier(), applied);
    }
    EXPECT_EQ(banner->_messageTexts[0]->GetText(), "Great!");
    EXPECT_EQ(banner->_messageTexts[1]->GetText(), "Great!");
    // The first label in the list supplies the rectangle, so the order of _messageTexts matters.
    EXPECT_EQ(banner->MessageRect(), text->GetRectTransform());
}

}  // namespace
