/*
 * Checks avatar lookup, two button scale tweens and the shop transaction by calling them directly
 * and reading the state they leave behind. The avatar tests need no UI host, since the service
 * answers from its list within the call. The tween and transaction tests each own a host and move
 * it on with Step or StepUntil, so every reading belongs to a chosen frame. In the transaction
 * tests control passes from the visible caller to the shop overlay and back, and the order of
 * hiding, stepping and checking is what proves who is waiting for whom.
 */
#include "TestElements.h"
#include "support/UIFrameworkHost.h"

#include "engine/core/Log.h"
#include "ui/elements/ButtonEnableBounceTween.h"
#include "ui/elements/ButtonPressTween.h"
#include "ui/system/ProfileAvatarService.h"
#include "ui/system/ShopTransactionUtility.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Services;
using TestSupport::UIFrameworkHost;

// Each call makes a new sprite object, even for a name used before. The lookup tests rely on this
// to tell a match by name from a match by object.
std::shared_ptr<Engine::Sprite> Picture(const std::string& name) {
    return Engine::Sprite::FromSvgText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", name);
}

TEST(ProfileAvatarService, LooksPicturesUpByIndexNameAndObject) {
    auto library = std::make_shared<ProfileAvatarLibrary>();
    auto fox = Picture("fox"), owl = Picture("owl"), fox2 = Picture("fox");
    // The list holds a gap at 1 and a second "fox" at 3. The gap keeps its place, so owl stays at
    // index 2 instead of moving up.
    library->_avatars = {fox, nullptr, owl, fox2};
    ProfileAvatarService service;
    int loads = 0;
    auto subscription = service.AvatarsLoaded().Subscribe([&] { ++loads; });
    service.SetLibrary(library);
    // Setting the same library again is not a new load, so the count below stays at 1.
    service.SetLibrary(library);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(service.IsLoaded());

    // Index 1 is inside the list but empty and counts as not found, just like 4, one past the end,
    // and -1.
    const std::pair<int, bool> byIndex[] = {{0, true}, {1, false}, {2, true}, {4, false}, {-1, false}};
    for (auto [index, found] : byIndex) {
        // Starts as a real sprite, so a failed lookup passes only if it clears the output instead
        // of leaving the old value.
        std::shared_ptr<Engine::Sprite> sprite = fox;
        EXPECT_EQ(service.TryGetSprite(index, sprite), found) << index;
        EXPECT_EQ(sprite != nullptr, found) << index;
    }
    std::shared_ptr<Engine::Sprite> sprite;
    // 7 is neither expected answer, so the 0 and the -1 below must both have been written by the
    // lookup.
    int index = 7;
    // Two entries are named "fox", at 0 and 3; the first one wins.
    ASSERT_TRUE(service.TryGetSprite("fox", sprite, index));
    EXPECT_EQ(sprite, fox);
    EXPECT_EQ(index, 0);
    // Names match by exact case, and a miss resets the index to -1.
    EXPECT_FALSE(service.TryGetSprite("Fox", sprite, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(service.TryGetSprite("", sprite, index));
    EXPECT_EQ(service.FindSpriteIndex(owl), 2);
    // The search goes by object: a new sprite also named "owl" is not the one in the list.
    EXPECT_EQ(service.FindSpriteIndex(Picture("owl")), -1);
    EXPECT_EQ(service.FindSpriteIndex(nullptr), -1);
    // The library's own list: a later change is seen at once.
    library->_avatars.push_back(Picture("cat"));
    // Index 4 failed earlier in this test and succeeds now, with no new SetLibrary call.
    EXPECT_TRUE(service.TryGetSprite(4, sprite));

    // No library after a real one: an empty list, loaded, reported.
    service.SetLibrary(nullptr);
    // Null differs from the library set before it, so it counts as a second load.
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(service.IsLoaded());
    EXPECT_FALSE(service.TryGetSprite(0, sprite));
}

TEST(ProfileAvatarService, StartingWithoutALibraryLoadsAnEmptyListAndSaysSo) {
    ProfileAvatarService service;
    int loads = 0;
    auto counting = service.AvatarsLoaded().Subscribe([&] { ++loads; });
    auto start = service.StartAsync();
    // The task is already complete on return; there is no host here that could step it.
    EXPECT_TRUE(start.IsCompleted());
    EXPECT_TRUE(service.IsLoaded()) << "a waiter for the avatars would otherwise wait for ever";
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(service.Avatars().empty());
    std::shared_ptr<Engine::Sprite> sprite;
    EXPECT_FALSE(service.TryGetSprite(0, sprite));
    (void)service.StartAsync();
    // A second start finds the list loaded and does not raise the event again.
    EXPECT_EQ(loads, 1);
}

class ButtonTweenTest : public ::testing::Test {
protected:
    // Passing false lets a test add a component and set the scale before the first enable, which
    // is when the bounce reads its base scale and starts.
    Engine::GameObject* MakeButton(bool active) {
        auto* button = Engine::GameObject::Create("Button");
        button->AddComponent<Engine::RectTransform>();
        button->SetActive(active);
        return button;
    }
    float ScaleX(Engine::GameObject* object) { return object->GetTransform().LocalScale().x; }

    UIFrameworkHost host;
};

TEST_F(ButtonTweenTest, EnablingBouncesFromTheStartScalePastTheBaseAndSettlesExactlyOnIt) {
    Engine::GameObject* button = MakeButton(false);
    button->GetTransform().SetLocalScale({2.f, 2.f, 2.f});
    button->AddComponent<ButtonEnableBounceTween>();
    button->SetActive(true);
    // The bounce starts at 0.9 of the base, here 2 * 0.9 = 1.8, in the same call that enables the
    // button.
    EXPECT_FLOAT_EQ(ScaleX(button), 1.8f);
    float peak = 0.f;
    // The predicate never asks to stop, so this runs the full 0.4 seconds and uses each check only
    // to sample the scale.
    host.Ui().StepUntil(
        [&] {
            peak = std::max(peak, ScaleX(button));
            return false;
        },
        0.4);
    // The peak is 1.05 of the base, 2 * 1.05 = 2.1. The tolerance is there because sampling once
    // per frame can miss the exact top.
    EXPECT_NEAR(peak, 2.1f, 0.03f);
    EXPECT_FLOAT_EQ(ScaleX(button), 2.f);

    // Disabling mid-bounce restores the base scale.
    button->SetActive(false);
    button->SetActive(true);
    host.Step(3);
    button->SetActive(false);
    EXPECT_FLOAT_EQ(ScaleX(button), 2.f);
}

TEST_F(ButtonTweenTest, SkippingTheInitialEnableAndZeroDurations) {
    Engine::GameObject* button = MakeButton(false);
    auto* bounce = button->AddComponent<ButtonEnableBounceTween>();
    // Must be set while the button is still inactive, as the first enable is the one it skips.
    bounce->SetSkipInitialEnable(true);
    button->SetActive(true);
    EXPECT_FLOAT_EQ(ScaleX(button), 1.f);
    button->SetActive(false);
    button->SetActive(true);
    EXPECT_FLOAT_EQ(ScaleX(button), 0.9f);  // the second enable bounces

    // With both durations at zero, Play has to land on the base scale within the call; no frame is
    // stepped before the check.
    bounce->SetExpandDuration(0);
    bounce->SetSettleDuration(0);
    bounce->Play();
    EXPECT_FLOAT_EQ(ScaleX(button), 1.f);
}

TEST_F(ButtonTweenTest, PressSquashesAndReleaseSpringsBackFromWhereverThePressGot) {
    Engine::GameObject* button = MakeButton(true);
    auto* press = button->AddComponent<ButtonPressTween>();
    Engine::PointerEventData data;
    press->OnPointerDown(data);
    // Three frames leave the press unfinished, so the release starts from a scale strictly between
    // 0.9 and 1 and not from the end of the squash.
    host.Step(3);
    const float midway = ScaleX(button);
    EXPECT_LT(midway, 1.f);
    EXPECT_GT(midway, 0.9f);
    press->OnPointerUp(data);
    float overshoot = 0.f;
    host.Ui().StepUntil(
        [&] {
            overshoot = std::max(overshoot, ScaleX(button));
            return false;
        },
        0.3);
    // The spring must pass above 1 on its way and still end exactly on 1.
    EXPECT_GT(overshoot, 1.f);
    EXPECT_FLOAT_EQ(ScaleX(button), 1.f);
}

class ShopTransactionTest : public ::testing::Test {
protected:
    // Screens and templates are set up before Initialize. The shop's template is registered here
    // but no overlay entry names it, so a test starts without a shop until it calls WithShop.
    ShopTransactionTest() {
        host.config->Screens = {{"main-menu", "screens/main", 0}};
        UITest::RegisterElement<UITest::TestScreen>(*host.templates, "screens/main", "Menu");
        UITest::RegisterElement<UITest::TestOverlay>(*host.templates, "overlays/shop", "Shop");
        host.Initialize();
        auto show = host.system->ShowAsync("main-menu");
        caller = show.GetResult().As<BaseScreen>();
    }
    void WithShop() {
        host.config->Overlays = {{"shop", "overlays/shop", 0}};
        host.config->OnEnable();
    }

    UIFrameworkHost host;
    BaseScreen* caller = nullptr;
    // Members are built before the constructor body runs, so this already captures while the host
    // is being initialized.
    Engine::LogCapture log;
};

TEST_F(ShopTransactionTest, TheCallerWaitsHiddenUntilTheShopClosesAndReturnsUnlessTheConditionSaysNo) {
    WithShop();
    for (bool condition : {true, false}) {
        auto task =
            ShopTransactionUtility::ExecuteShopTransactionAsync(host.system, caller, [condition] { return condition; });
        // These frames let the caller hide and the shop open. The task must still be pending then,
        // because it ends only when the shop closes.
        host.Step(3);
        EXPECT_FALSE(caller->IsVisible());
        ASSERT_FALSE(task.IsCompleted());
        host.system->HideAsync("shop").Forget();
        host.Step(2);
        ASSERT_TRUE(task.IsCompleted());
        // The condition decides the return: true brings the caller back, false leaves it hidden
        // although the task has completed.
        EXPECT_EQ(caller->IsVisible(), condition);
        // Shows the caller again, so that the next round also begins with a visible one.
        caller->ShowAsync().GetResult();
    }
}

TEST_F(ShopTransactionTest, WithoutAShopTheCallerComesBackAtOnceAndCancellationLeavesItHidden) {
    auto task = ShopTransactionUtility::ExecuteShopTransactionAsync(host.system, caller);
    host.Step();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(caller->IsVisible());

    WithShop();
    Engine::CancellationTokenSource source;
    // The empty condition only fills the place before the token.
    auto cancelled = ShopTransactionUtility::ExecuteShopTransactionAsync(host.system, caller, {}, source.Token());
    host.Step(2);
    // Cancelled while the shop is open: the task ends as canceled and the step that would show the
    // caller again is not taken.
    source.Cancel();
    host.Step(2);
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(caller->IsVisible());

    // With no UI system the task can be read at once and leaves a warning in the log, with no
    // frame needed.
    ShopTransactionUtility::ExecuteShopTransactionAsync(nullptr, caller).GetResult();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[ShopTransactionUtility] UI system is null. Cannot execute shop transaction."));
}

}  // namespace
