/*
 * Checks the lookup tables and the layer hierarchy that the UI system rests on. The config,
 * tracker and id tests work on plain objects, the layer tests inspect the canvases built from a
 * host's config, and the registry test uses elements made by hand. Order matters in two places:
 * config rows are filled in before OnEnable builds the maps from them, and layer settings are set
 * before the host initializes. Refused input is checked through captured log messages as well as
 * through results.
 */
#include "TestElements.h"
#include "support/UIFrameworkHost.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/system/UIConfigIds.h"
#include "ui/system/UIOrderTracker.h"
#include "ui/system/UIRuntimeElementRegistry.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::UIFrameworkHost;

TEST(UIConfig, DefinitionMapsKeepTheLastRowPerIdAndKindAndSkipEmptyIds) {
    UIConfig config;
    // The blank id is dropped, and of the two "main-menu" rows the later one wins: resource "b"
    // with order 2, not "a" with order 1.
    config.Screens = {{"main-menu", "a", 1}, {"", "ignored", 9}, {"main-menu", "b", 2}};
    // "main-menu" appears here too, with order 7, to show that popups and screens do not share a
    // map.
    config.Popups = {{"main-menu", "p", 7}, {"quit", "", 3}};
    config.OnEnable();
    UIElementDefinition<BaseScreen> screen;
    ASSERT_TRUE(config.TryGetScreenDefinition("main-menu", screen));
    EXPECT_EQ(screen.ResourceId(), "b");
    EXPECT_EQ(screen.SortingOrder(), 2);
    EXPECT_FALSE(config.TryGetScreenDefinition("", screen));
    // Lookup is case-sensitive, so a differently cased id is a miss.
    EXPECT_FALSE(config.TryGetScreenDefinition("Main-Menu", screen));
    UIElementDefinition<BasePopup> popup;
    ASSERT_TRUE(config.TryGetPopupDefinition("quit", popup));
    // Only an empty id drops a row; an empty resource id is kept and can be asked about.
    EXPECT_FALSE(popup.HasResourceId());
    EXPECT_EQ(config.GetPopupSortingOrder("main-menu"), 7);
    // There are no overlay rows, and an unknown id yields order 0 instead of an error.
    EXPECT_EQ(config.GetOverlaySortingOrder("main-menu"), 0);
    // Rows changed and the asset enabled again: the maps follow.
    config.Screens.clear();
    config.OnEnable();
    EXPECT_FALSE(config.TryGetScreenDefinition("main-menu", screen));
}

TEST(UIConfig, ReferencePixelsPerUnitAtOrBelowZeroCountsAsTheDefault) {
    // Pairs of authored and expected values: 0 and -5 fall back to 100, while 1 is the smallest
    // value that passes unchanged.
    const std::pair<int, int> cases[] = {{0, 100}, {-5, 100}, {1, 1}, {64, 64}};
    for (auto [authored, expected] : cases) {
        UIConfig config;
        config._canvasSettings.ReferencePixelsPerUnit = authored;
        // The value is written to the raw field but read through the accessor, which is where the
        // fallback shows.
        EXPECT_EQ(config.CanvasSettings().ReferencePixelsPerUnit, expected) << authored;
    }
    UICanvasLayerSettings settings;
    UICanvasLayerSettingsExtensions::FillDefaults(settings);
    EXPECT_EQ(settings.ReferenceResolution.x, 1080.f);
    EXPECT_EQ(settings.ReferenceResolution.y, 1920.f);
    EXPECT_TRUE(settings.AddScaler);
    EXPECT_EQ(settings.ScaleMode, Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(settings.MatchWidthOrHeight, 0.5f);
    EXPECT_EQ(settings.ReferencePixelsPerUnit, 100);
}

TEST(UIOrderTracker, MovesAnIdToTheTopAndRemovesOnlyKnownIds) {
    UIOrderTracker tracker;
    // Starts non-empty to prove that a failed peek clears its output instead of leaving the old
    // text.
    std::string top = "stale";
    EXPECT_FALSE(tracker.TryPeekLast(top));
    EXPECT_TRUE(top.empty());
    // The second "a" moves the existing entry instead of adding another: a, b, c becomes b, c, a,
    // and the count stays 3.
    for (const char* id : {"a", "b", "c", "a"}) tracker.AddOrMoveToTail(id);
    EXPECT_EQ(tracker.Order(), (std::list<std::string>{"b", "c", "a"}));
    EXPECT_EQ(tracker.Count(), 3);
    EXPECT_FALSE(tracker.TryRemove("x"));
    EXPECT_EQ(tracker.Count(), 3);
    // Taking an id from the middle keeps the order of the rest, so "a" is still on top.
    EXPECT_TRUE(tracker.TryRemove("c"));
    ASSERT_TRUE(tracker.TryPeekLast(top));
    EXPECT_EQ(top, "a");
    EXPECT_EQ(tracker.Order(), (std::list<std::string>{"b", "a"}));
}

TEST(UIConfigIds, EveryElementHasItsOwnIdAndValuesOutsideTheEnumerationThrow) {
    std::set<std::string_view> seen;
    // The loop relies on CHECKOUT being the last enumerator and on values running from 0 without
    // gaps. If an enumerator is added after it, this line must name the new one, or the range
    // check below would hit a valid value.
    const auto last = static_cast<int32_t>(EUIId::CHECKOUT);
    for (int32_t value = 0; value <= last; ++value) {
        const auto id = static_cast<EUIId>(value);
        const std::string_view text = UIConfigIds::GetId(id);
        EXPECT_FALSE(text.empty()) << value;
        // The insert reports false for a text already in the set, which exposes two enumerators
        // sharing one id.
        EXPECT_TRUE(seen.insert(text).second) << value << " repeats " << text;
        EXPECT_EQ(ToId(id), text);
    }
    // Tests both edges of the range: one past the last enumerator and one below zero.
    for (int bad : {last + 1, -1}) EXPECT_THROW(UIConfigIds::GetId(static_cast<EUIId>(bad)), std::out_of_range) << bad;
}

TEST(UILayerRootProvider, BuildsFourCameraSpaceLayersWithContentRoots) {
    UIFrameworkHost host;
    // Only the screens layer gets a name; the other three are expected to report "Default" below.
    host.config->_screensLayer.LayerName = "ScreensLayer";
    host.config->_canvasSettings.AddScaler = true;
    host.config->_canvasSettings.ReferencePixelsPerUnit = -5;
    host.Initialize();
    Engine::GameObject& root = host.system->Root()->GetGameObject();
    EXPECT_EQ(root.Name(), "UIRoot");
    // The root has no canvas of its own, since each layer brings one.
    EXPECT_EQ(root.GetComponent<Engine::Canvas>(), nullptr);
    const char* names[] = {"Screens", "Popups", "Overlays", "Banners"};
    ASSERT_EQ(root.ChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject* layer = root.GetChild(i);
        EXPECT_EQ(layer->Name(), names[i]);
        ASSERT_EQ(layer->ChildCount(), 1);
        EXPECT_EQ(layer->GetChild(0)->Name(), "Content");
        auto* canvas = layer->GetComponent<Engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->WorldCamera(), host.camera);
        EXPECT_EQ(canvas->SortingLayerName(), i == 0 ? "ScreensLayer" : "Default");
        EXPECT_NE(layer->GetComponent<Engine::GraphicRaycaster>(), nullptr);
        // The authored -5 arrives at the scaler as 100, so the fallback also holds for the built
        // canvases.
        EXPECT_EQ(layer->GetComponent<Engine::CanvasScaler>()->ReferencePixelsPerUnit(), 100.f);
    }
    std::vector<std::string> shakeOrder;
    // The targets are the content roots, so the parent's name tells which layer each belongs to.
    // Their order differs from the child order above: Overlays come before Popups, which puts the
    // popups content at index 2. Code that picks a target by index depends on this.
    for (auto* target : host.system->ShakeTargets()) shakeOrder.push_back(target->GetGameObject().Parent()->Name());
    EXPECT_EQ(shakeOrder, (std::vector<std::string>{"Screens", "Overlays", "Popups", "Banners"}));
}

TEST(UILayerRootProvider, BuildsNothingWithoutACamera) {
    UIFrameworkHost host;
    Engine::LogCapture log;
    UILayerRootProvider provider;
    // The provider is called directly with a valid config, so the null camera alone causes the
    // refusal.
    provider.Initialize(nullptr, host.config.get());
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[UILayerRootProvider] Cannot initialize with a null camera or null config!"));
    EXPECT_EQ(provider.Root(), nullptr);
    EXPECT_TRUE(provider.ShakeTargets().empty());
}

// Makes a bare element with a rect, without a template, canvas group or initialization; the
// registry test needs no more than a live object.
template <typename T>
T* MakeElement() {
    auto* object = Engine::GameObject::Create("Element");
    object->AddComponent<Engine::RectTransform>();
    return object->AddComponent<T>();
}

TEST(UIRuntimeElementRegistry, KeepsTheLastElementPerIdAndKindAndRefusesBlankIds) {
    UIFrameworkHost host;
    Engine::LogCapture log;
    auto* first = MakeElement<UITest::TestScreen>();
    auto* second = MakeElement<UITest::TestScreen>();
    auto* popup = MakeElement<UITest::TestPopup>();
    auto* banner = MakeElement<UITest::TestBanner>();
    auto* overlay = MakeElement<UITest::TestOverlay>();
    UIRuntimeElementRegistry registry;
    registry.RegisterScreen("main-menu", first);
    // Registering the same id again replaces the first element without an error.
    registry.RegisterScreen("main-menu", second);
    registry.RegisterPopup("main-menu", popup);
    registry.RegisterBanner("toast", banner);
    // A space and a tab count as blank, and the warning repeats them unchanged, which is why the
    // expected text contains a tab.
    registry.RegisterOverlay(" \t", overlay);
    // Here the id is fine and the element is null; the same warning covers both cases.
    registry.RegisterOverlay("shop", nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[UIRuntimeElementRegistry] Cannot register overlay with invalid parameters (id= \t)."));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[UIRuntimeElementRegistry] Cannot register overlay with invalid parameters (id=shop)."));

    BaseScreen* screen = nullptr;
    ASSERT_TRUE(registry.TryGetScreen("main-menu", screen));
    EXPECT_EQ(screen, second);
    BasePopup* foundPopup = nullptr;
    ASSERT_TRUE(registry.TryGetPopup("main-menu", foundPopup));  // each kind keeps its own
    EXPECT_EQ(foundPopup, popup);
    BaseOverlay* found = overlay;  // a miss clears it
    EXPECT_FALSE(registry.TryGetOverlay(" \t", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(registry.TryGetScreen("Main-Menu", screen));  // ids compare exactly

    // The registry is not told about the destruction, so the lookup itself has to treat a dead
    // element as a miss.
    Engine::GameObject::DestroyImmediate(&banner->GetGameObject());
    BaseBanner* foundBanner = nullptr;
    EXPECT_FALSE(registry.TryGetBanner("toast", foundBanner));
    registry.Clear();
    // The popup is still alive, so this miss can only come from the clearing.
    EXPECT_FALSE(registry.TryGetPopup("main-menu", foundPopup));
}

}  // namespace
