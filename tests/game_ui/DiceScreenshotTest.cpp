// Two dice rolled for real (shipped animator and face styles, software renderer) in a non-default
// style, written as dice_roll.png in the test's working folder for a person to look at.

#include "config/DiceInfo.h"
#include "core/services/IDiceService.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/mesh/DiceCubeRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "events/EventBus.h"
#include "game_ui/dice/DiceController.h"
#include "game_ui/dice/DiceTemplate.h"
#include "support/AssetHost.h"
#include "support/RecordingHaptics.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Engine;

// A fixed service whose selection is index 1 and never moves, as Equip does nothing. The
// controller therefore has to pick up the style from the service when it is set, without a
// selection event.
class StyleService : public ZAV::Runtime::Services::IDiceService {
public:
    int32_t SelectedDiceIndex() const override { return 1; }
    const std::vector<ZAV::Runtime::Core::DiceInfo>& AllDice() const override { return dice; }
    bool IsPurchased(int32_t) const override { return true; }
    bool IsSelected(int32_t index) const override { return index == 1; }
    bool IsFree(int32_t) const override { return true; }
    bool CanAfford(int32_t) const override { return true; }
    bool TryPurchaseAndEquip(int32_t) override { return true; }
    void Equip(int32_t) override {}
    std::vector<ZAV::Runtime::Core::DiceInfo> dice{{"", "dice/classic_texture", 0}, {"", "dice/ruby_texture", 0}};
};

class Listener : public ZAV::Runtime::Core::IDiceRollCompletedHandler {
public:
    void OnDiceRollCompleted(int32_t a, int32_t b) override { rolls.push_back({a, b}); }
    std::vector<std::pair<int, int>> rolls;
};

TEST(DiceScreenshot, TwoRolledDiceInTheRubyStyle) {
    ApplicationOptions options;
    // No window is opened, but the software renderer still produces pixels that can be saved at
    // the end.
    options.backend = Backend::Headless;
    options.renderer = RendererKind::Software;
    options.audio = AudioKind::Null;
    options.width = 540;
    options.height = 960;
    TestSupport::AssetHost host(options);
    host.App().SetHaptics(std::make_unique<TestSupport::RecordingHaptics>());
    // Runs the host until the condition holds or the limit is reached, and returns whether it
    // held, so each wait can be asserted.
    auto pump = [&](const std::function<bool()>& done) { return host.Wait(done, 20000); };
    // The loader must be initialised before the template and sprites are requested from it.
    auto init = host.loader->InitializeAsync();
    ASSERT_TRUE(pump([&] { return init.IsDone(); }));
    auto made = ZAV::Runtime::GameUI::LoadAndRegisterDiceTemplateAsync(*host.loader, host.templates);
    ASSERT_TRUE(pump([&] { return made.IsCompleted(); }));
    auto dieTemplate = host.templates.Find(ZAV::Runtime::GameUI::DICE_TEMPLATE_KEY);
    ASSERT_TRUE(dieTemplate);
    // Both loads are started before the single wait, so they can run side by side.
    auto felt = host.loader->LoadAssetAsync<Sprite>("art/ui/felt");
    auto tray = host.loader->LoadAssetAsync<Sprite>("art/table/dice_tray");
    ASSERT_TRUE(pump([&] { return felt.IsDone() && tray.IsDone(); }));

    auto* root = GameObject::Create("Table");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    auto* background = GameObject::Create("Felt", root);
    // Twice the 540 by 960 output in each direction, so the same 9 to 16 shape.
    background->AddComponent<RectTransform>()->SetSizeDelta({1080, 1920});
    background->AddComponent<Image>()->SetSprite(felt.Result());
    auto* trayObject = GameObject::Create("Tray", root);
    trayObject->AddComponent<RectTransform>()->SetSizeDelta({760, 356});
    trayObject->AddComponent<Image>()->SetSprite(tray.Result());

    auto bus = std::make_shared<ZAV::Runtime::Core::EventBus>();
    Listener listener;
    // The bus is given the address of a local, so the listener has to stay alive until the roll
    // has been reported.
    bus->Subscribe<ZAV::Runtime::Core::IDiceRollCompletedHandler>(&listener);
    auto* dice = dieTemplate->Instantiate<ZAV::Runtime::GameUI::DiceController>(root);
    ASSERT_NE(dice, nullptr);
    // No audio manager and no audio config: the roll has to run to its end without sound.
    dice->SetServices(bus, std::make_shared<StyleService>(), nullptr, nullptr);

    dice->Roll();
    // The wait ends on the report itself and not after a fixed time, so the test does not depend
    // on how long the animation lasts.
    ASSERT_TRUE(pump([&] { return !listener.rolls.empty(); }));
    // Two further frames run before the checks, and a repeated report in them would break the
    // count below.
    host.Step(2);
    ASSERT_EQ(listener.rolls.size(), 1u);
    auto* first = dice->GetGameObject().Find("FirstDie/Tumble/Body")->GetComponent<DiceCubeRenderer>();
    auto* second = dice->GetGameObject().Find("SecondDie/Tumble/Body")->GetComponent<DiceCubeRenderer>();
    // The face is worked out from the cube's rotation, so this ties the picture to the reported
    // numbers.
    EXPECT_EQ(first->FaceTowardsViewer(), listener.rolls[0].first);
    EXPECT_EQ(second->FaceTowardsViewer(), listener.rolls[0].second);
    EXPECT_EQ(first->ResolveTexture(Shader::PropertyToID("_MainTex"))->Name(),
              second->ResolveTexture(Shader::PropertyToID("_MainTex"))->Name());
    // Compares the sprites themselves: a different one from the shared material's shows that the
    // style came in through the renderer's override.
    EXPECT_NE(first->ResolveTexture(Shader::PropertyToID("_MainTex")),
              first->SharedMaterial()->GetTexture(Shader::PropertyToID("_MainTex")));
    EXPECT_TRUE(host.App().GetRenderer().SaveScreenshot("dice_roll.png"));
    // Printed so that the person looking at the picture can compare it with the rolled values.
    std::printf("rolled %d and %d\n", listener.rolls[0].first, listener.rolls[0].second);
}

}  // namespace
