/*
 * Drives the tab pager through selection, dragging and gliding, and checks which pages are active,
 * where the strip stands and which shown and hidden events fire. The fixture lays the pages side
 * by side on one strip inside a viewport, so page n is in view when the strip's x is -n page
 * widths. Some tests call the pager's drag methods directly, while the list test sends a real
 * pointer drag through the event system. Glides need game time, so tests step the host until the
 * pager settles before they check the final state.
 */
#include "support/UIFrameworkHost.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "ui/tabs/AxisForwardingScrollView.h"
#include "ui/tabs/SnapHelper.h"
#include "ui/tabs/TabContentPager.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::UIFrameworkHost;

class TabContentPagerTest : public ::testing::Test {
protected:
    // Can be called several times in one test. The old viewport takes its strip, pager and pages
    // with it before the definitions they used are cleared. The recorded events are kept.
    void Build(int pages, TabSwipeSettings settings = {}) {
        if (viewport) Engine::GameObject::DestroyImmediate(viewport);
        definitions.clear();
        viewport = Engine::GameObject::Create("Viewport");
        viewport->AddComponent<Engine::RectTransform>();
        viewport->AddComponent<Engine::Canvas>();
        auto* strip = Engine::GameObject::Create("Strip", viewport);
        strip->AddComponent<Engine::RectTransform>();
        pager = strip->AddComponent<TabContentPager>();
        for (int i = 0; i < pages; ++i) {
            auto* object = Engine::GameObject::Create("Page" + std::to_string(i), strip);
            object->AddComponent<Engine::RectTransform>();
            object->AddComponent<Engine::CanvasGroup>();
            auto* page = object->AddComponent<TabContentViewScreen>();
            page->SetContents(object->GetRectTransform());
            TabDefinition definition;
            definition.Index = i;
            definition.TabContentViewScreen = page;
            // The index is captured by value, so each callback reports its own page after the loop
            // has ended.
            definition.OnTabContentsShownEvent.callbacks.push_back(
                [this, i] { events.push_back("shown " + std::to_string(i)); });
            definition.OnTabContentsHiddenEvent.callbacks.push_back(
                [this, i] { events.push_back("hidden " + std::to_string(i)); });
            definitions.push_back(std::move(definition));
        }
        // The pager receives a pointer to the fixture's vector, so the vector is filled completely
        // beforehand and must outlive the pager's use of it.
        pager->Initialize(&definitions, settings);
        // Lays out the rects now, so the viewport has its width before the first page is set up.
        Engine::Canvas::ForceUpdateCanvases();
        pager->Setup(0);
        host.Step(2);
    }
    float Width() const { return viewport->GetRectTransform()->GetRect().width; }
    float X() const { return pager->GetRectTransform()->AnchoredPosition().x; }
    std::vector<int> ActivePages() const {
        std::vector<int> active;
        for (size_t i = 0; i < definitions.size(); ++i) {
            if (definitions[i].TabContentViewScreen->GetGameObject().ActiveSelf())
                active.push_back(static_cast<int>(i));
        }
        return active;
    }
    // Waits for at most three seconds of game time, then steps one more frame so that work done on
    // arrival is finished.
    void Settle() {
        host.Ui().StepUntil([&] { return !pager->IsGliding(); }, 3.0);
        host.Step();
    }
    // A horizontal drag of `pages` page widths over `seconds`, in even steps.
    void Drag(float pages, double seconds, int steps = 6) {
        // Each position is measured from the start, so rounding does not add up. Half a page to
        // the left over 2 s in 6 steps moves a twelfth of a page every 0.33 s. Time passes before
        // each move, which gives the pager a real speed to measure: the same distance in 0.1 s is
        // twenty times faster.
        Engine::PointerEventData data;
        data.position = {270.f, 480.f};
        pager->OnBeginDrag(data);
        for (int i = 1; i <= steps; ++i) {
            host.StepSeconds(seconds / steps);
            data.position.x = 270.f + pages * Width() * static_cast<float>(i) / static_cast<float>(steps);
            pager->OnDrag(data);
        }
        pager->OnEndDrag(data);
    }

    UIFrameworkHost host;
    Engine::GameObject* viewport = nullptr;
    TabContentPager* pager = nullptr;
    std::vector<TabDefinition> definitions;
    std::vector<std::string> events;
};

TEST_F(TabContentPagerTest, SelectingAFarPageKeepsThePathActiveDuringTheGlideThenOnlyThatPage) {
    Build(4);
    EXPECT_EQ(ActivePages(), std::vector<int>{0});
    EXPECT_EQ(pager->GetRectTransform()->GetRect().width, 4 * Width());
    pager->Select(3);
    host.Step(2);
    // The glide from 0 to 3 passes over pages 1 and 2, so they have to be visible on the way. The
    // events wait for the arrival, and the pages merely passed get none.
    EXPECT_EQ(ActivePages(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(events.empty());
    Settle();
    EXPECT_EQ(ActivePages(), std::vector<int>{3});
    EXPECT_EQ(X(), -3 * Width());
    EXPECT_EQ(events, (std::vector<std::string>{"hidden 0", "shown 3"}));
    EXPECT_EQ(pager->CurrentIndex(), 3);
}

// No frame is stepped between Select and the checks, so the index, the position and the events
// must all be final when Select returns. Activating the pager later must not start a glide or move
// the strip.
TEST_F(TabContentPagerTest, SelectingWhileThePagerIsInactiveArrivesAtOnce) {
    Build(4);
    pager->GetGameObject().SetActive(false);
    pager->Select(2);
    EXPECT_EQ(pager->CurrentIndex(), 2);
    EXPECT_EQ(X(), -2 * Width());
    EXPECT_EQ(events, (std::vector<std::string>{"hidden 0", "shown 2"}));
    pager->GetGameObject().SetActive(true);
    host.Step(3);
    EXPECT_EQ(ActivePages(), std::vector<int>{2});
    EXPECT_EQ(X(), -2 * Width());
}

TEST_F(TabContentPagerTest, ReleasingSettlesByFlickSwipeOrNearestPage) {
    const struct {
        float pages;  // negative: towards the next page
        double seconds;
        int start;
        int expected;
    } cases[] = {
        {-0.4f, 2.0, 0, 0},  // slow and short: back to the selected page
        {-0.5f, 2.0, 0, 1},  // slow but half a page: the next page
        {-0.2f, 0.1, 0, 1},  // a quick flick to the left: the next page
        {0.2f, 0.1, 2, 1},   // a flick to the right: the previous page
        {-1.8f, 3.0, 0, 1},  // across two pages slowly: still only one page on
        {-0.3f, 0.1, 3, 3},  // a flick beyond the last page stays there
    };
    for (const auto& c : cases) {
        Build(4);
        pager->Select(c.start);
        Settle();
        // No case expects -1, so a release that notifies nobody fails. The check comes before
        // Settle, because listeners learn the target page on release and not at the end of the
        // glide.
        int told = -1;
        auto subscription = pager->DragEnded().Subscribe([&](int index) { told = index; });
        Drag(c.pages, c.seconds);
        EXPECT_EQ(told, c.expected) << c.pages << " in " << c.seconds;
        Settle();
        EXPECT_EQ(pager->CurrentIndex(), c.expected);
        EXPECT_EQ(X(), -static_cast<float>(c.expected) * Width());
        EXPECT_EQ(ActivePages(), std::vector<int>{c.expected});
    }
}

TEST_F(TabContentPagerTest, TheStripCannotBeDraggedPastTheFirstPage) {
    Build(3);
    Engine::PointerEventData data;
    data.position = {100.f, 480.f};
    pager->OnBeginDrag(data);
    // A pull of 300 pixels to the right would reveal space before page 0, so the strip stays at 0.
    data.position.x = 400.f;
    pager->OnDrag(data);
    EXPECT_EQ(X(), 0.f);
}

TEST_F(TabContentPagerTest, WithSwipeOffASelectionShowsOnlyThatPageAtOnceAndDragsDoNothing) {
    TabSwipeSettings settings;
    settings.SwipeEnabled = false;
    Build(3, settings);
    pager->Select(2);
    host.Step();
    EXPECT_EQ(ActivePages(), std::vector<int>{2});
    EXPECT_EQ(events, (std::vector<std::string>{"hidden 0", "shown 2"}));
    // Over half a page to the right would go back to page 1 if swiping were on.
    Drag(0.6f, 0.5);
    EXPECT_EQ(pager->CurrentIndex(), 2);
}

TEST_F(TabContentPagerTest, AGlideOfSpeedZeroArrivesAtOnceAndAStoppedGlideNeverCompletes) {
    Build(3);
    auto& strip = *pager->GetRectTransform();
    auto& view = *viewport->GetRectTransform();
    Engine::RoutineHandle glide;
    int completions = 0;
    // With speed 0 the strip is in place and the callback has run before the call returns.
    SnapHelper::StartToX(*pager, glide, strip, view, -Width(), 0.f, true, [&] { ++completions; });
    EXPECT_EQ(X(), -Width());
    EXPECT_EQ(completions, 1);

    // The target lies far beyond the strip. Three pages allow an offset of at most -2 widths, so a
    // glide that ran to its end would stop there.
    SnapHelper::StartToX(*pager, glide, strip, view, -9 * Width(), 12.f, true, [&] { ++completions; });
    host.Step(3);
    EXPECT_LT(X(), -Width());
    SnapHelper::Stop(*pager, glide);
    // One second of frames shows that the stopped glide neither moves on nor reports completion.
    host.Step(60);
    EXPECT_EQ(completions, 1) << "stopped on its way";
    EXPECT_GT(X(), -2 * Width()) << "and left where it stood";
    EXPECT_FALSE(glide.IsValid());

    // Starts from where the stopped glide left the strip. The count reaches 2 because only the
    // first and this third glide complete.
    SnapHelper::StartToX(*pager, glide, strip, view, -9 * Width(), 12.f, true, [&] { ++completions; });
    host.Step(120);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(X(), -2 * Width()) << "held at the last page, exactly";
}

// A vertical list filling a page, as the menu's pages have, reached by the event system like a finger.
AxisForwardingScrollView* AddList(Engine::GameObject& page) {
    auto* object = Engine::GameObject::Create("List", &page);
    auto* rect = object->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // Fully transparent, but it gives the raycaster a graphic to hit, so a pointer drag reaches
    // the list.
    object->AddComponent<Engine::Image>()->SetColor(Engine::Color{0, 0, 0, 0});
    auto* content = Engine::GameObject::Create("Content", object)->AddComponent<Engine::RectTransform>();
    // Content hangs from the top edge and is 4000 high, which leaves plenty to scroll downwards.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 4000});
    auto* scroll = object->AddComponent<AxisForwardingScrollView>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    // Without inertia the content stops with the finger, so its position after the drag is final.
    scroll->SetInertia(false);
    return scroll;
}

// The sideways distance has to beat the vertical one by a margin: 240 against 200 goes to the
// pager, while 210 against 200 stays with the list. In each case exactly one of the two moves.
TEST_F(TabContentPagerTest, AListHandsMostlySidewaysDragsToThePagerAndScrollsTheRest) {
    const struct {
        float dx, dy;  // screen pixels; negative dx towards the next page
        int page;
        bool scrolled;
    } cases[] = {
        {-240.f, 200.f, 1, false},  // sideways by more than the bias: the next page
        {-210.f, 200.f, 0, true},   // under the bias: the list's own
        {0.f, 300.f, 0, true},      // straight along the list
        {-240.f, 0.f, 1, false},
    };
    for (const auto& c : cases) {
        Build(3);
        // The drag below goes through the event system, which finds its target by raycast. Tests
        // that call the pager directly do without this.
        viewport->AddComponent<Engine::GraphicRaycaster>();
        auto* list = AddList(definitions[0].TabContentViewScreen->GetGameObject());
        ASSERT_EQ(list->ParentPager(), pager);
        host.Step();
        const float contentY = list->Content()->AnchoredPosition().y;
        const Engine::Vector2 from{270.f, 480.f};
        host.Ui().Drag(from, from + Engine::Vector2{c.dx, c.dy});
        Settle();
        EXPECT_EQ(pager->CurrentIndex(), c.page) << c.dx << ", " << c.dy;
        EXPECT_EQ(list->Content()->AnchoredPosition().y != contentY, c.scrolled) << c.dx << ", " << c.dy;
        // The choice of who gets a drag holds for that drag only and is cleared on release.
        EXPECT_FALSE(list->RoutesToParent());
    }
}

}  // namespace
