/*
 * Checks the object tree and what is derived from it: parent and sibling order, component
 * searches, world placement, rect layout and the list of live components. Most tests build a small
 * tree in the host, change one thing, and compare the result with values worked out by hand.
 * Placement flows downwards, from a parent's position, rotation, scale or rect to the objects
 * below, so the tests change something above and read something below. Reading matters as well:
 * world placement is cached, and a read between two changes is what makes a stale value visible.
 */
#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "support/SceneHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace {

// Two empty kinds, one derived from the other, to tell a search that accepts subclasses from an
// exact match.
class Base : public Component {};
class Derived : public Base {};

// Compares each axis with a tolerance, because rotations and scales leave small rounding errors.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class HierarchyTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one gets its own host.
    TestSupport::SceneHost host;
};

TEST_F(HierarchyTest, ChildrenSiblingsAndPaths) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root);
    GameObject* b = GameObject::Create("B", root);
    GameObject* c = GameObject::Create("C", root);
    GameObject* deep = GameObject::Create("Deep", GameObject::Create("Inner", b));

    EXPECT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(root->FindChild("B"), b);
    EXPECT_EQ(root->FindChild("Deep"), nullptr) << "FindChild looks at direct children only";
    EXPECT_EQ(root->Find("B/Inner/Deep"), deep);
    // An unknown name, an empty path, an empty segment and a trailing slash all give null; a
    // partly matching path does not fall back to the last object found.
    for (const char* bad : {"B/Missing", "", "B//Deep", "B/Inner/"}) EXPECT_EQ(root->Find(bad), nullptr) << bad;

    a->SetAsLastSibling();
    EXPECT_EQ(root->Children(), (std::vector<GameObject*>{b, c, a}));
    // Moving c to the front shifts the others along without reordering them: b, c, a becomes c, b,
    // a.
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->Children(), (std::vector<GameObject*>{c, b, a}));
    EXPECT_EQ(a->SiblingIndex(), 2);

    LogCapture log;
    // Deep hangs below root through B and Inner, so accepting this parent would close a loop. The
    // refusal has to leave the old tree as it was, which the checks below confirm.
    root->SetParent(deep);
    EXPECT_EQ(root->Parent(), nullptr) << "a parent inside the object's own subtree is refused";
    EXPECT_EQ(log.Count(LogKind::Error), 1u);
    EXPECT_TRUE(deep->IsChildOf(*root));
}

TEST_F(HierarchyTest, ComponentQueriesByKindAndActivity) {
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = GameObject::Create("Hidden", root);
    // Hidden is the first child, so a search that takes the first match has to pass over it to
    // reach Visible, and finds it first once inactive objects are included.
    hidden->SetActive(false);
    auto* inHidden = hidden->AddComponent<Derived>();
    GameObject* visible = GameObject::Create("Visible", root);
    auto* inVisible = visible->AddComponent<Derived>();

    EXPECT_EQ(root->GetComponentInChildren<Base>(), inVisible);
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), inHidden);
    EXPECT_EQ(root->GetComponentsInChildren<Derived>(true).size(), 2u);
    // The new leaf carries no Base of its own, so the search has to climb to Visible.
    EXPECT_EQ(GameObject::Create("Leaf", visible)->GetComponentInParent<Base>(), inVisible);
    EXPECT_TRUE(inVisible->Is<Base>());
    EXPECT_FALSE(inVisible->IsExactly<Base>());
    EXPECT_TRUE(inVisible->IsExactly<Derived>());
    EXPECT_EQ(host.Scenes().FindObjectsOfType<Base>(), (std::vector<Base*>{inVisible}));
}

// Transforms are components like any other: a scene search finds them, including the rect transforms
// that replaced a plain one, and never the replaced one.
TEST_F(HierarchyTest, SceneSearchesFindTransformsAndRectTransforms) {
    GameObject* plain = GameObject::Create("Plain");
    GameObject* ui = GameObject::Create("Ui");
    // Replaces the plain transform of the object, so two objects still give two transforms and not
    // three.
    RectTransform* rect = ui->AddComponent<RectTransform>();
    auto transforms = host.Scenes().FindObjectsOfType<Transform>();
    EXPECT_EQ(transforms.size(), 2u);
    EXPECT_NE(std::find(transforms.begin(), transforms.end(), &plain->GetTransform()), transforms.end());
    EXPECT_NE(std::find(transforms.begin(), transforms.end(), rect), transforms.end());
    EXPECT_EQ(host.Scenes().FindObjectsOfType<RectTransform>(), (std::vector<RectTransform*>{rect}));
}

TEST_F(HierarchyTest, ReparentingKeepsWorldPlacementOrLocalValues) {
    GameObject* parent = GameObject::Create("Parent");
    // With this position, quarter turn and scale of 2, a local point (x, y) lands at world (10 -
    // 2y, 2x). The expected values below follow from that.
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->GetTransform().SetLocalScale({2, 2, 2});

    GameObject* kept = GameObject::Create("Kept");
    kept->GetTransform().SetPosition({10, 4, 0});
    // Keeping the world placement means solving for local values: 10 - 2y = 10 and 2x = 4 give (2,
    // 0). The parent's scale of 2 is compensated too, so the world scale stays 1.
    kept->SetParent(parent, true);
    ExpectNear(kept->GetTransform().Position(), {10, 4, 0});
    ExpectNear(kept->GetTransform().LocalPosition(), {2, 0, 0});
    ExpectNear(kept->GetTransform().LossyScale(), {1, 1, 1});

    GameObject* local = GameObject::Create("Local");
    local->GetTransform().SetLocalPosition({1, 0, 0});
    // Here the local values stay and the world position changes: (1, 0) becomes (10 - 0, 2 * 1) =
    // (10, 2).
    local->SetParent(parent, false);
    ExpectNear(local->GetTransform().LocalPosition(), {1, 0, 0});
    ExpectNear(local->GetTransform().Position(), {10, 2, 0});
    ExpectNear(local->GetTransform().InverseTransformPoint({10, 2, 0}), {0, 0, 0});
}

TEST_F(HierarchyTest, ReparentingUnderAnInactiveParentDisablesTheSubtree) {
    // Counts activity callbacks on a child of the object that moves, so the change has to travel
    // down the subtree and not stop at its top.
    struct Counter : Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* moving = GameObject::Create("Moving");
    auto* counter = GameObject::Create("Child", moving)->AddComponent<Counter>();
    moving->SetParent(off);
    EXPECT_EQ(counter->disables, 1);
    moving->SetParent(nullptr);
    // One enable came from the creation under an active parent and the second from leaving the
    // inactive one.
    EXPECT_EQ(counter->enables, 2);
    EXPECT_EQ(moving->GetScene(), host.Scenes().GetActiveScene());
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0},    {30, 0, 0},   {0, 45, 0},    {0, 0, 270},
                             {10, 20, 30}, {80, 190, 5}, {350, 10, 100}};
    for (Vector3 e : cases) {
        // Rotations are compared and not the angles, since different Euler triples can describe
        // the same rotation and the triple read back need not match the one put in.
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    // The z rotation turns x towards y (counter-clockwise seen from the viewer).
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}, {0, 1, 0});
    // Slerp takes the short way: halfway from 350 to 10 degrees is 0.
    Quaternion mid = Quaternion::Slerp(Quaternion::Euler(0, 0, 350), Quaternion::Euler(0, 0, 10), 0.5f);
    EXPECT_LT(Quaternion::Angle(mid, Quaternion::Identity()), 0.05f);
}

// --- RectTransform ---------------------------------------------------------------------------------------

struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Given as x, y, width and height, measured from the rect's own pivot.
    Rect expectedRect;
    // Where the pivot sits relative to the parent's pivot.
    Vector2 expectedLocal;
};

// A rect's size is the part of the parent its anchors span plus sizeDelta. For "stretched inset"
// that is 400 - 20 = 380 by 200 - 10 = 190. With anchors that meet in one point the span is zero
// and sizeDelta is the whole size.
TEST_F(HierarchyTest, RectLayoutFromAnchorsPivotAndSize) {
    // Parent: 400 x 200, pivot centred, so its rect runs from (-200,-100) to (200,100).
    const RectCase cases[] = {
        {"centred fixed", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
        {"stretched full", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
        {"stretched inset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {0, 0}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {40, 30}, {5, -5}, {0, -30, 40, 30}, {-195, 95}},
        {"bottom stripe", {0, 0}, {1, 0}, {.5f, 0}, {0, 20}, {0, 0}, {-200, 0, 400, 20}, {0, -100}},
        {"pivot low-left", {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10}, {3, 4}, {0, 0, 10, 10}, {3, 4}},
    };
    GameObject* parentObject = GameObject::Create("Parent");
    auto* parent = parentObject->AddComponent<RectTransform>();
    // There is no parent rect above, so the size delta is the size itself.
    parent->SetSizeDelta({400, 200});
    for (const auto& c : cases) {
        auto* rect = GameObject::Create(c.name, parentObject)->AddComponent<RectTransform>();
        rect->SetAnchorMin(c.anchorMin);
        rect->SetAnchorMax(c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetSizeDelta(c.sizeDelta);
        rect->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rect->GetRect(), c.expectedRect) << c.name;
        // For "top-left corner" the anchor is the parent's corner at (-200, 100); adding the
        // anchored position (5, -5) gives (-195, 95).
        EXPECT_EQ(rect->LocalPosition().XY(), c.expectedLocal) << c.name;
    }
}

TEST_F(HierarchyTest, RectOffsetsAndAxisSizes) {
    GameObject* parentObject = GameObject::Create("Parent");
    parentObject->AddComponent<RectTransform>()->SetSizeDelta({400, 200});
    auto* rect = GameObject::Create("Child", parentObject)->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // The offsets run from the lower-left and upper-right anchors to the matching corners of the
    // rect, so a positive minimum and a negative maximum both shrink it: 400 - 10 - 30 = 360 wide
    // and 200 - 20 - 40 = 140 high.
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    EXPECT_EQ(rect->GetRect().Size(), (Vector2{360, 140}));
    EXPECT_EQ(rect->OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rect->OffsetMax(), (Vector2{-30, -40}));
    // The rect's lower-left sits 10/20 in from the parent's.
    Vector3 corner = rect->GetWorldCorners()[0];
    EXPECT_NEAR(corner.x, -190.f, 1e-3f);
    EXPECT_NEAR(corner.y, -80.f, 1e-3f);

    // The anchors stay stretched over the parent's 400, so a width of 100 has to be stored as a
    // delta of 100 - 400 = -300.
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(rect->GetRect().width, 100.f);
    EXPECT_EQ(rect->SizeDelta().x, -300.f);
}

TEST_F(HierarchyTest, DimensionChangesReachOnlyRectsWhoseSizeFollows) {
    struct Watcher : Component {
        int changes = 0;
        void OnRectTransformDimensionsChange() override { ++changes; }
    };
    GameObject* root = GameObject::Create("Root");
    auto* rootRect = root->AddComponent<RectTransform>();
    auto* rootWatch = root->AddComponent<Watcher>();
    GameObject* stretched = GameObject::Create("Stretched", root);
    auto* stretchedRect = stretched->AddComponent<RectTransform>();
    stretchedRect->SetAnchorMin({0, 0});
    stretchedRect->SetAnchorMax({1, 1});
    // Added after the anchors are set, so that the setup itself is not counted.
    auto* stretchedWatch = stretched->AddComponent<Watcher>();
    GameObject* fixed = GameObject::Create("Fixed", root);
    fixed->AddComponent<RectTransform>();
    auto* fixedWatch = fixed->AddComponent<Watcher>();

    // The one real change of size: it reaches the root and the child stretched over it, but not
    // the child whose anchors meet in one point.
    rootRect->SetSizeDelta({300, 300});
    rootRect->SetSizeDelta({300, 300});       // no change, no call
    rootRect->SetAnchoredPosition({50, 50});  // moves, same size
    EXPECT_EQ(rootWatch->changes, 1);
    EXPECT_EQ(stretchedWatch->changes, 1);
    EXPECT_EQ(fixedWatch->changes, 0);
}

TEST_F(HierarchyTest, ScreenPointsToLocalPointsThroughACamera) {
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetPixelSize(1080, 1920);
    // The orthographic size is half the visible height: 2 * 960 units cover the 1920 pixels. World
    // (0, 0) therefore shows at the screen centre, (540, 960).
    camera->SetOrthographicSize(960);  // one world unit per pixel
    cameraObject->GetTransform().SetPosition({0, 0, -10});

    GameObject* canvas = GameObject::Create("Canvas");
    auto* canvasRect = canvas->AddComponent<RectTransform>();
    canvasRect->SetSizeDelta({1080, 1920});
    auto* button = GameObject::Create("Button", canvas)->AddComponent<RectTransform>();
    button->SetSizeDelta({200, 100});
    button->SetAnchoredPosition({100, 0});

    Vector2 local;
    ASSERT_TRUE(button->ScreenPointToLocalPoint({640, 960}, camera, local));  // screen centre + 100 px
    EXPECT_NEAR(local.x, 0.f, 1e-3f);
    EXPECT_NEAR(local.y, 0.f, 1e-3f);
    // The button's centre shows at (640, 960), so this point is (60, 40) from it, within the half
    // size of (100, 50). The next one is 240 to the left and falls outside.
    EXPECT_TRUE(button->ContainsScreenPoint({700, 1000}, camera));
    EXPECT_FALSE(button->ContainsScreenPoint({400, 960}, camera));
    // The button's lower-left corner is at world (100 - 100, -50), which is (0, -50), or (540,
    // 910) on screen.
    Vector2 back = button->LocalPointToScreenPoint({-100, -50}, camera);
    EXPECT_NEAR(back.x, 540.f, 1e-2f);
    EXPECT_NEAR(back.y, 910.f, 1e-2f);

    // Without a camera the canvas is in screen pixels.
    canvasRect->SetAnchoredPosition({540, 960});
    // The canvas pivot now sits at (540, 960), which puts the button's centre at (640, 960), 10
    // pixels short of this point on both axes.
    ASSERT_TRUE(button->ScreenPointToLocalPoint({650, 970}, nullptr, local));
    EXPECT_NEAR(local.x, 10.f, 1e-3f);
    EXPECT_NEAR(local.y, 10.f, 1e-3f);
}

}  // namespace

namespace {

// World placement is cached; every way a placement can change must reach the objects below it.
TEST_F(HierarchyTest, CachedWorldPlacementFollowsEveryChangeAbove) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* child = GameObject::Create("Child", a);
    GameObject* grandchild = GameObject::Create("Grandchild", child);
    grandchild->GetTransform().SetLocalPosition({1, 0, 0});
    ExpectNear(grandchild->GetTransform().Position(), {1, 0, 0});  // cached from here on

    // From here each change is followed by a read, which fills the cache again, so the next change
    // has to invalidate it anew.
    a->GetTransform().SetLocalPosition({10, 0, 0});
    ExpectNear(grandchild->GetTransform().Position(), {11, 0, 0});
    a->GetTransform().SetLocalScale({3, 3, 3});
    ExpectNear(grandchild->GetTransform().Position(), {13, 0, 0});
    // The turn sends the grandchild's local (1, 0) to (0, 1), and the scale of 3 above it makes
    // that (0, 3) from a's position.
    child->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    ExpectNear(grandchild->GetTransform().Position(), {10, 3, 0});

    b->GetTransform().SetLocalPosition({-5, 0, 0});
    // The child keeps its own quarter turn but leaves the scale of 3 behind, so the grandchild is
    // now 1 above b.
    child->SetParent(b, false);
    ExpectNear(grandchild->GetTransform().Position(), {-5, 1, 0});

    // A rect replacing the transform, and a parent rect whose size moves its children's anchors.
    child->GetTransform().SetLocalRotation(Quaternion::Identity());
    auto* frame = b->AddComponent<RectTransform>();
    frame->SetSizeDelta({100, 100});
    auto* inner = grandchild->AddComponent<RectTransform>();
    auto* rect = child->AddComponent<RectTransform>();
    // Both anchors sit on the frame's upper-right corner, so the child follows that corner: 50
    // from the pivot for a 100 wide frame, 100 for a 200 wide one, and 200 once the pivot moves to
    // the lower-left. The extra 1 is the grandchild's own offset.
    rect->SetAnchorMin({1, 1});
    rect->SetAnchorMax({1, 1});
    ExpectNear(inner->Position(), {-5 + 50 + 1, 50, 0});
    frame->SetSizeDelta({200, 100});
    ExpectNear(inner->Position(), {-5 + 100 + 1, 50, 0});
    frame->SetPivot({0, 0});
    ExpectNear(inner->Position(), {-5 + 200 + 1, 100, 0});
    rect->SetAnchoredPosition({0, -10});
    ExpectNear(inner->Position(), {-5 + 200 + 1, 90, 0});
}

// The scene manager keeps the live components of a kind as they are enabled, activated and destroyed.
TEST_F(HierarchyTest, LiveComponentsOfAKindFollowEnablingActivationAndDestruction) {
    GameObject* parent = GameObject::Create("Parent");
    // Exists before the list is first asked for, while the one on the child is added after, so
    // both orders of events are covered.
    auto* early = parent->AddComponent<Derived>();
    auto& manager = parent->Manager();
    auto live = [&] {
        std::vector<Component*> items = manager.LiveComponents<Base>();
        // Sorted by address so that the comparisons do not depend on the order the manager keeps.
        std::sort(items.begin(), items.end());
        return items;
    };
    EXPECT_EQ(live(), std::vector<Component*>{early});
    GameObject* child = GameObject::Create("Child", parent);
    auto* late = child->AddComponent<Base>();
    EXPECT_EQ(live().size(), 2u);
    late->SetEnabled(false);
    EXPECT_EQ(live(), std::vector<Component*>{early});
    late->SetEnabled(true);
    // Takes out the component on the child as well, although the child's own active flag is
    // untouched.
    parent->SetActive(false);
    EXPECT_TRUE(live().empty());
    parent->SetActive(true);
    EXPECT_EQ(live().size(), 2u);
    GameObject::DestroyImmediate(child);
    EXPECT_EQ(live(), std::vector<Component*>{early});
    // Destroys the component alone and leaves its object in place, so the list has to follow
    // components and not just objects.
    GameObject::DestroyImmediate(early);
    EXPECT_TRUE(live().empty());
}

}  // namespace
