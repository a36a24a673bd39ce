/*
 * Checks which graphic is drawn over which, and which one a point hits, for sorting layers, nested
 * canvases, raycast switches, canvas groups and rect masks. Each test builds a small hierarchy on
 * its own UiHost, changes one property at a time and asks again: DrawOrder gives names from back
 * to front, TopAt the name of the front graphic hit at a pixel. No frame is stepped between a
 * change and the question, so a change must show at once. The settings carry over from one check
 * to the next, so the order of the statements matters.
 */
#include "UiHost.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::DrawOrder;
using UiTest::TopAt;
using UiTest::UiHost;

class OrderTest : public ::testing::Test {
protected:
    // The list runs from back to front: a canvas on a later layer covers those on earlier ones.
    void SetUp() override { Canvas::SetSortingLayers({"Default", "Popups", "Banners"}); }
    // The layer list is static and outlives a test, so it is put back to the single layer for
    // whatever runs next.
    void TearDown() override { Canvas::SetSortingLayers({"Default"}); }
};

TEST_F(OrderTest, SortingLayerThenCanvasOrderThenHierarchy) {
    UiHost host;
    GameObject* popups = UiHost::MakeCanvas("PopupsCanvas", "Popups", 0);
    GameObject* high = UiHost::MakeCanvas("HighOrder", "Default", 5);
    GameObject* highLater = UiHost::MakeCanvas("HighOrderLater", "Default", 5);
    GameObject* low = UiHost::MakeCanvas("LowOrder", "Default", -1);
    UiHost::MakeImage(popups, "P", Color{});
    UiHost::MakeImage(high, "H1", Color{});
    UiHost::MakeImage(high, "H2", Color{});  // later sibling: drawn over H1
    UiHost::MakeImage(highLater, "HL", Color{});
    UiHost::MakeImage(low, "L", Color{});

    // The layer is compared first, so P comes last although its order is only 0. Within Default,
    // -1 goes before 5, and the two canvases tied at 5 keep the order they were made in.
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"L", "H1", "H2", "HL", "P"}));
    EXPECT_EQ(TopAt(host.Canvases(), {100, 100}), "P");

    // On the shared layer its order 0 now counts, which puts P between -1 and 5.
    popups->GetComponent<Canvas>()->SetSortingLayerName("Default");
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"L", "P", "H1", "H2", "HL"}));
    EXPECT_EQ(TopAt(host.Canvases(), {100, 100}), "HL");

    // An unknown layer name sorts as the first layer, below a canvas on a later layer.
    highLater->GetComponent<Canvas>()->SetSortingLayerName("NoSuchLayer");
    // Both canvases have order 5 and the later one would win a tie, so only the layer can bring H2
    // to the front.
    high->GetComponent<Canvas>()->SetSortingLayerName("Popups");
    EXPECT_EQ(TopAt(host.Canvases(), {100, 100}), "H2");
}

TEST_F(OrderTest, NestedCanvasesDrawWithTheirParentUnlessTheyOverrideSorting) {
    UiHost host;
    GameObject* screen = UiHost::MakeCanvas("Screen", "Default", 0);
    GameObject* element = UiHost::MakeRect(screen, "Element");
    auto* nested = element->AddComponent<Canvas>();
    UiHost::MakeImage(element, "Inner", Color{});
    UiHost::MakeImage(screen, "After", Color{});
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"Inner", "After"}));

    // Until here Inner was drawn at its element's place among the siblings, before After. With its
    // own sorting, order 3 beats the screen's 0.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(3);
    EXPECT_EQ(DrawOrder(host.Canvases()), (std::vector<std::string>{"After", "Inner"}));
    // Its graphics are hit through the raycaster of the canvas above it.
    EXPECT_EQ(TopAt(host.Canvases(), {100, 100}), "Inner");
}

TEST_F(OrderTest, RaycastsSkipNonTargetsInactiveObjectsAndCanvasesWithoutRaycaster) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    Image* below = UiHost::MakeImage(canvas, "Below", Color{});
    // Covers 0 to 200 canvas units each way, which is 0 to 100 pixels at half scale: (20, 20) is
    // inside.
    Image* above = UiHost::MakeImage(canvas, "Above", Color{}, {0, 0}, {0, 0}, {200, 200}, {100, 100});
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "Above");
    EXPECT_EQ(TopAt(host.Canvases(), {300, 300}), "Below");  // outside Above's rectangle
    above->SetRaycastTarget(false);
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "Below");
    // Made a target again so that the next miss can come only from the inactive object.
    above->SetRaycastTarget(true);
    above->GetGameObject().SetActive(false);
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "Below");
    (void)below;
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(TopAt(host.Canvases(), {20, 20}), "");
}

TEST_F(OrderTest, CanvasGroupsBlockOrPassRaycastsAndMultiplyAlpha) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    UiHost::MakeImage(canvas, "Floor", Color{});
    GameObject* panel = UiHost::MakeRect(canvas, "Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    GameObject* inner = UiHost::MakeRect(panel, "Inner");
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    UiHost::MakeImage(inner, "Top", Color{});

    EXPECT_EQ(TopAt(host.Canvases(), {50, 50}), "Top");
    group->SetAlpha(0);  // invisible still catches taps
    EXPECT_EQ(TopAt(host.Canvases(), {50, 50}), "Top");
    // Top's own group still blocks, but a parent group that lets raycasts pass decides for
    // everything below it.
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(TopAt(host.Canvases(), {50, 50}), "Floor");
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_EQ(TopAt(host.Canvases(), {50, 50}), "Top");

    group->SetAlpha(0.5f);
    // The parent has to count again, or Top's alpha would be 0.5 instead of 0.5 * 0.5 = 0.25. Its
    // unblocked raycasts then reach Inner again too.
    innerGroup->SetIgnoreParentGroups(false);
    innerGroup->SetAlpha(0.5f);
    for (auto& item : host.Canvases().CollectDrawList()) {
        if (item.graphic->GetGameObject().Name() == "Top") {
            EXPECT_FLOAT_EQ(item.alpha, 0.25f);
        }
    }
    EXPECT_FALSE(CanvasGroup::EffectOn(*inner).blocksRaycasts);
    group->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::EffectOn(*inner).interactable);
}

TEST_F(OrderTest, RectMasksClipHitsToTheirRectangle) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    UiHost::MakeImage(canvas, "Floor", Color{});
    // A 200x200 window at the bottom-left (100x100 pixels at half scale) with a larger child.
    GameObject* window = UiHost::MakeRect(canvas, "Window", {0, 0}, {0, 0}, {200, 200}, {100, 100});
    window->AddComponent<RectMask>();
    // Centred in the window, it spans -400 to 600 units, or -200 to 300 pixels. The point (150,
    // 50) is therefore inside its rectangle, and only the mask, ending at 100, lets Floor be hit.
    UiHost::MakeImage(window, "Big", Color{}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1000});
    EXPECT_EQ(TopAt(host.Canvases(), {50, 50}), "Big");
    EXPECT_EQ(TopAt(host.Canvases(), {150, 50}), "Floor");
    for (auto& item : host.Canvases().CollectDrawList()) {
        if (item.graphic->GetGameObject().Name() != "Big") continue;
        ASSERT_TRUE(item.clip.has_value());
        EXPECT_EQ(item.clip->x, 0);
        // Clip rectangles count y down from the top, hit points up from the bottom: 860 + 100
        // reaches the bottom edge of the screen at 960.
        EXPECT_EQ(item.clip->y, 860);
        EXPECT_EQ(item.clip->w, 100);
        EXPECT_EQ(item.clip->h, 100);
    }
}

}  // namespace
