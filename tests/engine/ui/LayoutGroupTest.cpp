/*
 * Checks where a layout group puts its children and how large it makes them. The first test
 * rebuilds one list by hand, through LayoutRebuilder, and reconfigures it step by step, so each
 * stage starts from the sizes the stage before it left behind. The second leaves the layout to a
 * stepped frame and then asks the rebuilder for preferred sizes. Positions are measured from the
 * parent's top-left corner, which lets the expected values be written as sums of padding, sizes
 * and spacing.
 */
#include "UiHost.h"

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using UiTest::UiHost;

// A child's rect as (left, top) distances from its parent's top-left corner, and its size.
struct Placed {
    float left, top, width, height;
};
// LocalPosition places the child's pivot relative to the parent's pivot, and each rect is relative
// to its own pivot, so adding them gives edges in the parent's space. Y points up, hence top is
// the parent's YMax minus the child's. With centred pivots, a child 100 wide at x -190 in a parent
// 500 wide has left -190 - 50 + 250 = 10.
Placed PlacedIn(GameObject* parent, GameObject* child) {
    Rect p = parent->GetRectTransform()->GetRect();
    RectTransform* rt = child->GetRectTransform();
    Rect r = rt->GetRect();
    Vector3 pos = rt->LocalPosition();
    return Placed{pos.x + r.x - p.x, p.YMax() - (pos.y + r.YMax()), r.width, r.height};
}

TEST(LayoutGroup, ColumnsAndRowsWithPaddingSpacingAlignmentAndExpansion) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    GameObject* list = UiHost::MakeRect(canvas, "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 1000});
    auto* group = list->AddComponent<LayoutGroup>();
    group->SetPadding(Padding{10, 20, 30, 40});
    group->SetSpacing(5);
    GameObject* a = UiHost::MakeRect(list, "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50});
    GameObject* b = UiHost::MakeRect(list, "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 80}, {0, 0}, {0, 0});
    GameObject* hidden = UiHost::MakeRect(list, "Hidden", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    // An inactive child must take no slot: counted, it would add a gap and a third share to the
    // stretched heights below.
    hidden->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*list->GetRectTransform());

    auto pa = PlacedIn(list, a), pb = PlacedIn(list, b);
    EXPECT_FLOAT_EQ(pa.left, 10);
    EXPECT_FLOAT_EQ(pa.top, 30);
    EXPECT_FLOAT_EQ(pb.left, 10);  // whatever its pivot
    EXPECT_FLOAT_EQ(pb.top, 30 + 50 + 5);
    EXPECT_FLOAT_EQ(pb.width, 200);

    // Centred across, sized by the group and stretched to share the height.
    group->SetChildAlignment({0.5f, 0});
    group->SetChildControlSize(true, true);
    group->SetChildForceExpand(true, true);
    // This overrides B's own height of 80, while A, a plain rect, still asks for its 50.
    b->AddComponent<LayoutElement>()->SetPreferredHeight(100);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*list->GetRectTransform());
    pa = PlacedIn(list, a);
    pb = PlacedIn(list, b);
    EXPECT_FLOAT_EQ(pa.width, 470);  // 500 minus left and right padding
    // Padding takes 70, the gap 5 and the preferred heights 150, leaving 775, or 387.5 for each
    // child. B then ends at 30 + 437.5 + 5 + 487.5 = 960.
    float share = (1000 - 70 - 5 - 150) / 2.f;
    EXPECT_FLOAT_EQ(pa.height, 50 + share);
    EXPECT_FLOAT_EQ(pb.height, 100 + share);
    EXPECT_FLOAT_EQ(pb.top + pb.height, 1000 - 40);

    // A row that grows to hold its children, as the content of a scroll view.
    group->SetAxis(LayoutGroup::Axis::Horizontal);
    group->SetChildControlSize(false, false);
    group->SetChildForceExpand(false, false);
    group->SetFitContent(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*list->GetRectTransform());
    pa = PlacedIn(list, a);
    pb = PlacedIn(list, b);
    EXPECT_FLOAT_EQ(pb.left, pa.left + pa.width + 5);
    // The stretching pass resized the children, so the expected width is built from their measured
    // widths.
    EXPECT_FLOAT_EQ(list->GetRectTransform()->GetRect().width, 10 + pa.width + 5 + pb.width + 20);
}

TEST(LayoutGroup, TheCanvasSystemLaysGroupsOutBeforeDrawing) {
    UiHost host;
    GameObject* canvas = UiHost::MakeCanvas("Canvas");
    GameObject* list = UiHost::MakeRect(canvas, "List", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* group = list->AddComponent<LayoutGroup>();
    group->SetFitContent(true);
    group->SetSpacing(10);
    for (int i = 0; i < 3; ++i)
        UiHost::MakeRect(list, "Cell" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 200});
    host.Ui().StepFrames(1);
    EXPECT_FLOAT_EQ(list->GetRectTransform()->GetRect().height, 3 * 200 + 2 * 10);
    // Two cells and two gaps lie above the third: 2 * (200 + 10).
    EXPECT_FLOAT_EQ(PlacedIn(list, list->FindChild("Cell2")).top, 420);

    // Preferred sizes read through the rebuilder: the group's sum with spacing and padding, a plain rect's own.
    group->SetPadding(Padding{0, 0, 15, 25});
    // No frame runs after the padding changes, so the query itself has to take the new values in.
    EXPECT_FLOAT_EQ(LayoutRebuilder::GetPreferredHeight(*list->GetRectTransform()), 15 + 3 * 200 + 2 * 10 + 25);
    EXPECT_FLOAT_EQ(LayoutRebuilder::GetPreferredWidth(*list->GetRectTransform()), 300);
    list->FindChild("Cell1")->SetActive(false);
    // A hidden cell takes one gap away with it: 15 + 400 + 10 + 25 = 450.
    EXPECT_FLOAT_EQ(LayoutRebuilder::GetPreferredHeight(*list->GetRectTransform()), 15 + 2 * 200 + 10 + 25);
    EXPECT_FLOAT_EQ(LayoutRebuilder::GetPreferredHeight(*list->FindChild("Cell0")->GetRectTransform()), 200);
}

}  // namespace
