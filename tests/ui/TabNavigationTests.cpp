/*
 * Exercises the tab controller together with its button bar and pager: how it orders and names
 * tabs, sizes the buttons, and reacts to taps, swipes and direct calls. The fixture registers a
 * button template and builds a menu whose controller stays inactive until it is fully configured.
 * Opening a tab goes through the controller, which updates the bar and the pager, plays a sound
 * and raises an event on the host's bus. Tests read the results from the recorded audio, the event
 * log and the captured log lines. A last test covers the button animator by itself.
 */
#include "support/RecordingAudio.h"
#include "support/UIFrameworkHost.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "ui/tabs/TabNavigationController.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::UIFrameworkHost;

class TabNavigationTest : public ::testing::Test {
protected:
    TabNavigationTest() {
        // Seven clips are the least that gives a tab sound: opening a tab picks one of s4, s5 and
        // s6, and the tests shorten the list to check the silent case.
        audioConfig->InterfaceSounds = {"s0", "s1", "s2", "s3", "s4", "s5", "s6"};
        // This function fills in the root object of a button made from the template. The animator
        // resizes that same root rect, so the bar's width changes show up in the button's own
        // SizeDelta.
        buttonTemplate = host.templates->Register("tab-button", "TabButton", [](Engine::GameObject& root) {
            auto* rect = root.AddComponent<Engine::RectTransform>();
            rect->SetSizeDelta({100.f, 100.f});
            auto* button = root.AddComponent<TabButton>();
            auto* animator = root.AddComponent<TabButtonAnimator>();
            animator->SetRectToResize(rect);
            auto* title = Engine::GameObject::Create("Title", &root);
            title->AddComponent<Engine::RectTransform>();
            button->SetTitleText(title->AddComponent<Engine::Text>());
            button->SetAnimator(animator);
        });
    }

    // Tabs with these indexes and titles (a page named "<title>Page" when `withPages`), under a bar 1000 wide.
    TabNavigationController* Build(std::vector<std::pair<int, std::string>> tabs, std::vector<bool> active = {},
                                   bool withPages = true) {
        // Every call creates another menu and leaves earlier ones in the scene. The bar and pager
        // members then refer to the newest.
        auto* canvas = Engine::GameObject::Create("Menu");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
        auto* barObject = Engine::GameObject::Create("Bar", canvas);
        auto* barRect = barObject->AddComponent<Engine::RectTransform>();
        // Both anchors sit at one point, so the size delta is the real size and the bar is 1000
        // wide on any screen.
        barRect->SetAnchorMin({0.5f, 0.f});
        barRect->SetAnchorMax({0.5f, 0.f});
        barRect->SetSizeDelta({1000.f, 120.f});
        bar = barObject->AddComponent<TabButtonBar>();
        auto* viewport = Engine::GameObject::Create("Viewport", canvas);
        viewport->AddComponent<Engine::RectTransform>();
        auto* strip = Engine::GameObject::Create("Strip", viewport);
        strip->AddComponent<Engine::RectTransform>();
        pager = strip->AddComponent<TabContentPager>();

        auto* controllerObject = Engine::GameObject::Create("Tabs", canvas);
        // Kept inactive while it is configured, so the controller does not start before it has its
        // tabs, pager, bar and services. Activating it further down starts the set-up.
        controllerObject->SetActive(false);
        auto* controller = controllerObject->AddComponent<TabNavigationController>();
        for (size_t i = 0; i < tabs.size(); ++i) {
            TabDefinition definition;
            definition.Index = tabs[i].first;
            definition.Title = tabs[i].second;
            // The flag list may be shorter than the tab list, and tabs beyond its end count as not
            // active.
            definition.IsInitiallyActive = i < active.size() && active[i];
            if (withPages) {
                auto* page = Engine::GameObject::Create(tabs[i].second + "Page", strip);
                page->AddComponent<Engine::RectTransform>();
                page->AddComponent<Engine::CanvasGroup>();
                definition.TabContentViewScreen = page->AddComponent<TabContentViewScreen>();
            }
            controller->TabDefinitions().push_back(std::move(definition));
        }
        controller->SetPager(pager);
        controller->SetButtonBar(bar);
        controller->SetButtonTemplate(buttonTemplate);
        controller->SetButtonHeight(120);
        controller->SetServices(audio, audioConfig, host.bus, nullptr);
        // A fixed seed makes the choice of clip the same on every run.
        controller->SoundRandom().Seed(7);
        controllerObject->SetActive(true);
        host.Step(2);
        return controller;
    }
    // Joins index and title, as in "0:Dice", so one comparison checks both the order and the
    // numbering.
    std::vector<std::string> Titles(TabNavigationController* controller) {
        std::vector<std::string> titles;
        for (const auto& d : controller->TabDefinitions()) titles.push_back(std::to_string(d.Index) + ":" + d.Title);
        return titles;
    }

    UIFrameworkHost host;
    std::shared_ptr<TestSupport::RecordingAudio> audio = std::make_shared<TestSupport::RecordingAudio>();
    std::shared_ptr<ZAV::Runtime::Core::AudioConfigSO> audioConfig =
        std::make_shared<ZAV::Runtime::Core::AudioConfigSO>();
    std::shared_ptr<const Engine::Template> buttonTemplate;
    TabButtonBar* bar = nullptr;
    TabContentPager* pager = nullptr;
    Engine::LogCapture log;
};

TEST_F(TabNavigationTest, TabsAreSortedRenumberedAndGetOneInitiallyActiveTab) {
    const struct {
        std::vector<bool> active;
        const char* warning;
        int expectedActive;
    } cases[] = {
        {{}, "[TabGroup] No 'IsInitiallyActive' set. Defaulted to first tab.", 0},
        {{true, true, true}, "[TabGroup] Multiple 'IsInitiallyActive' set. Kept the first only.", 0},
        {{false, false, true}, nullptr, 2},
    };
    for (const auto& c : cases) {
        // The indexes 2, 0 and 5 sort to Dice, Home, Shop and are then renumbered 0, 1, 2 without
        // gaps. In the last case the flag belongs to Shop, so tab 2 is active. With all three
        // flagged, Dice keeps its flag because it comes first after sorting.
        auto* controller = Build({{2, "Home"}, {0, "Dice"}, {5, "Shop"}}, c.active);
        EXPECT_EQ(Titles(controller), (std::vector<std::string>{"0:Dice", "1:Home", "2:Shop"}));
        // The flags follow the definitions through the sort; the first flag in tab order is kept.
        if (c.warning) {
            EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, c.warning)) << c.warning;
        }
        int flagged = 0;
        for (const auto& d : controller->TabDefinitions()) flagged += d.IsInitiallyActive ? 1 : 0;
        EXPECT_EQ(flagged, 1);
        EXPECT_TRUE(controller->TabDefinitions()[static_cast<size_t>(c.expectedActive)].IsInitiallyActive);
        EXPECT_EQ(controller->ActiveIndex(), c.expectedActive);
    }
}

TEST_F(TabNavigationTest, TabsWithEqualIndicesKeepTheirAuthoredOrder) {
    // Enough tabs that an unstable sort would reorder equal ones.
    std::vector<std::pair<int, std::string>> tabs;
    // Gives eight tabs each of the indexes 0, 1 and 2. The expected list starts 0:T0, 1:T3, moves
    // on to 8:T1 and 16:T2, and ends with 23:T23.
    for (int i = 0; i < 24; ++i) tabs.emplace_back(i % 3, "T" + std::to_string(i));
    auto* controller = Build(tabs, {});
    std::vector<std::string> expected;
    for (int group = 0; group < 3; ++group)
        for (int i = group; i < 24; i += 3)
            expected.push_back(std::to_string(expected.size()) + ":T" + std::to_string(i));
    EXPECT_EQ(Titles(controller), expected);
}

TEST_F(TabNavigationTest, AnalyticsNamesComeFromTitlesThenPagesThenThePosition) {
    // The second tab has no title, so its page object is called just "Page", and that becomes its
    // analytics name. Without pages the position is all that is left, which gives "tab_2" below.
    auto* controller = Build({{0, "Dice"}, {1, ""}}, {true});
    EXPECT_EQ(controller->TabAnalyticsNames(), (std::vector<std::string>{"Dice", "Page"}));
    EXPECT_EQ(controller->TabDefinitions()[1].TabContentViewScreen->Id(), "Page");
    auto* bare = Build({{0, "Dice"}, {1, ""}, {2, ""}}, {true}, false);
    EXPECT_EQ(bare->TabAnalyticsNames()[2], "tab_2");

    const std::pair<const char*, std::optional<std::string>> keys[] = {
        {"shop", "ui_menu_shop"}, {"HOME", "ui_tab_home"}, {"Rankings", "ui_menu_rankings"},
        {"dice", "ui_menu_dice"}, {"  ", std::nullopt},    {"Shops", std::nullopt},
    };
    // The whole title has to match, ignoring case: "HOME" finds a key, while "Shops" and a blank
    // title find none.
    for (const auto& [title, key] : keys) EXPECT_EQ(TabButton::ResolveTitleLocalizationKey(title), key) << title;
}

TEST_F(TabNavigationTest, ButtonsFillTheBarWithOneSelectedAndAreNamedAfterTheirTab) {
    Build({{0, "Home"}, {1, "Dice"}, {2, "Shop"}}, {true});
    // An assertion that ends the test here, since the lines below index into the list.
    ASSERT_EQ(bar->TabButtons().size(), 3u);
    EXPECT_EQ(bar->TabButtons()[1]->GetGameObject().Name(), "TabButton_1_Dice");
    // 1000 / 3.15 = 317.46
    EXPECT_EQ(bar->TabButtons()[1]->GetRectTransform()->SizeDelta().x, 317.f);
    // The selected button is 1.15 times as wide as the others, so three buttons share 1 + 1 + 1.15
    // = 3.15 parts. The part is rounded down to 317 and the selected one gets 364.55, about 998.6
    // in total, which fits the bar.
    EXPECT_FLOAT_EQ(bar->TabButtons()[0]->GetRectTransform()->SizeDelta().x, 317.f * 1.15f);
    EXPECT_EQ(bar->TabButtons()[2]->GetRectTransform()->SizeDelta().y, 120.f);
}

TEST_F(TabNavigationTest, OpeningATabPlaysASoundSelectsAndReportsOnlyOnChange) {
    auto* controller = Build({{0, "Home"}, {1, "Dice"}, {2, "Shop"}}, {true});
    // Start-up may have reported a screen already, so the log is emptied to show only what the
    // calls below cause.
    host.eventLog.lines.clear();
    // Opening the tab that is already active succeeds but plays nothing and reports nothing.
    EXPECT_TRUE(controller->OpenTab(0));
    EXPECT_TRUE(audio->played.empty());
    EXPECT_TRUE(host.eventLog.lines.empty());
    // One index below the range and one just past it: three tabs allow 0 to 2.
    for (int bad : {-1, 3}) {
        EXPECT_FALSE(controller->OpenTab(bad));
        EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                                 "[TabNavigationController] Invalid tab index: " + std::to_string(bad)));
    }
    EXPECT_TRUE(controller->OpenTab(2));
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_TRUE(audio->played[0] == "s4" || audio->played[0] == "s5" || audio->played[0] == "s6");
    EXPECT_EQ(host.eventLog.lines, std::vector<std::string>{"screen-opened Shop"});
    EXPECT_EQ(controller->ActiveIndex(), 2);
    // Leaves time for the width animation and the pager's glide to end before the sizes and the
    // page are compared.
    host.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(bar->TabButtons()[2]->GetRectTransform()->SizeDelta().x, 317.f * 1.15f);
    EXPECT_EQ(bar->TabButtons()[0]->GetRectTransform()->SizeDelta().x, 317.f);
    EXPECT_EQ(pager->CurrentIndex(), 2);

    // Six clips: no sound.
    audioConfig->InterfaceSounds.pop_back();
    // The tab still opens. Only the sound is left out, so the count of played clips stays at 1.
    EXPECT_TRUE(controller->OpenTab(1));
    EXPECT_EQ(audio->played.size(), 1u);
}

TEST_F(TabNavigationTest, ATapReportsItsButtonOncePerFrameAndASwipeReportsOnlyTheOpenedTab) {
    auto* controller = Build({{0, "Home"}, {1, "Dice"}}, {true});
    int clicked = 0;
    controller->TabDefinitions()[1].OnTabClickedEvent.callbacks.push_back([&] { ++clicked; });
    host.eventLog.lines.clear();
    Engine::PointerEventData data;
    // Two clicks within one frame: the tab's own callback runs for both, but the bus gets a single
    // button line. The screen line also appears once, because the second click finds the tab
    // already active.
    bar->TabButtons()[1]->OnPointerClick(data);
    bar->TabButtons()[1]->OnPointerClick(data);
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(host.eventLog.lines, (std::vector<std::string>{"button-clicked Dice_tab unknown", "screen-opened Dice"}));
    // A new frame allows the button to be reported again.
    host.Step();
    bar->TabButtons()[1]->OnPointerClick(data);  // the active tab: reported, nothing else
    EXPECT_EQ(host.eventLog.lines.back(), "button-clicked Dice_tab unknown");
    EXPECT_EQ(audio->played.size(), 1u);

    host.eventLog.lines.clear();
    // Stands in for a finished swipe. The tab opens with its sound and screen event, but no button
    // was pressed, so no button line appears.
    pager->DragEnded().Invoke(0);
    EXPECT_EQ(host.eventLog.lines, std::vector<std::string>{"screen-opened Home"});
    EXPECT_EQ(controller->ActiveIndex(), 0);
    EXPECT_EQ(audio->played.size(), 2u);
    // With two tabs, 5 is out of range, and the controller answers with a warning.
    pager->DragEnded().Invoke(5);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Warning, "[TabNavigationController] Drag ended with invalid tab index: 5"));
}

TEST_F(TabNavigationTest, WithoutTabsTheSetUpFailsAndOpenTabRefuses) {
    // An empty list stops the set-up with errors from both the tab group and the controller.
    // OpenTab then returns false even for index 0.
    auto* controller = Build({});
    EXPECT_FALSE(controller->IsInitialized());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[TabGroup] No tabs configured."));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "[TabNavigationController] Invalid configuration."));
    EXPECT_FALSE(controller->OpenTab(0));
}

// No frame is stepped in this test, so each state must be complete when SetSelected returns.
TEST(TabButtonAnimator, AZeroDurationAppliesTheEndStateAtOnce) {
    UIFrameworkHost host;
    auto* object = Engine::GameObject::Create("Button");
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetSizeDelta({200.f, 80.f});
    auto* contentsObject = Engine::GameObject::Create("Contents", object);
    auto* contents = contentsObject->AddComponent<Engine::RectTransform>();
    auto* animator = object->AddComponent<TabButtonAnimator>();
    // The rect already has its size of 200 by 80 here, and the widths below are measured against
    // that resting size.
    animator->SetRectToResize(rect);
    animator->SetButtonContents(contents);
    TabButtonAnimationSettings settings;
    settings._duration = 0.f;
    animator->Initialize(settings);
    animator->SetSelected(true);
    // 200 * 1.15 = 230. Only the width grows, while the contents are raised by 50.
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 230.f);
    EXPECT_EQ(rect->SizeDelta().y, 80.f);
    EXPECT_EQ(contents->AnchoredPosition().y, 50.f);
    animator->SetSelected(false);
    // Deselecting brings back exactly 200 and 0, so repeated selections do not let the size drift.
    EXPECT_EQ(rect->SizeDelta().x, 200.f);
    EXPECT_EQ(contents->AnchoredPosition().y, 0.f);
}

}  // namespace
