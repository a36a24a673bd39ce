// The dice controller on a headless table: fair faces, which roll reports and when, the pop-in and
// pop-out, the animator waits and the face style through the renderer overrides.

#include "config/AudioConfigSO.h"
#include "config/DiceInfo.h"
#include "core/services/IDiceService.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/mesh/DiceCubeRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "events/EventBus.h"
#include "feedback/FeedbackHost.h"
#include "feedback/haptics/HapticService.h"
#include "game_ui/dice/DiceController.h"
#include "game_ui/dice/DiceTemplate.h"
#include "support/RecordingAudio.h"
#include "support/RecordingHaptics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace Engine;
using ZAV::Runtime::GameUI::DiceController;

// Follows the dice service: equipping an owned face selects it and then tells the bus.
class FakeDiceService : public ZAV::Runtime::Services::IDiceService {
public:
    // The test keeps the same bus that the controller subscribes to, so a selection made here
    // reaches the controller as a real event would.
    explicit FakeDiceService(std::shared_ptr<ZAV::Runtime::Core::EventBus> bus) : _bus(std::move(bus)) {}
    int32_t SelectedDiceIndex() const override { return selected; }
    const std::vector<ZAV::Runtime::Core::DiceInfo>& AllDice() const override { return dice; }
    // Ownership is just a range check: whatever sits in the dice list counts as owned, and a
    // negative index or one past the end does not.
    bool IsPurchased(int32_t index) const override { return index >= 0 && index < static_cast<int32_t>(dice.size()); }
    bool IsSelected(int32_t index) const override { return index == selected; }
    bool IsFree(int32_t) const override { return true; }
    bool CanAfford(int32_t) const override { return true; }
    bool TryPurchaseAndEquip(int32_t index) override {
        Equip(index);
        return true;
    }
    // The index is stored before the bus is told, so a handler that reads SelectedDiceIndex during
    // the event already sees the new face. An index outside the list changes nothing and sends no
    // event.
    void Equip(int32_t index) override {
        if (!IsPurchased(index)) return;
        selected = index;
        _bus->NotifyDiceSelectionChanged(index);
    }
    // Public so that a test can move the selection without an event, which Equip cannot do.
    int32_t selected = 0;
    std::vector<ZAV::Runtime::Core::DiceInfo> dice;

private:
    std::shared_ptr<ZAV::Runtime::Core::EventBus> _bus;
};

// Keeps each reported pair and, at the moment of the report, how many vibrations had been
// recorded. Comparing the two lists afterwards could not show which came first; the count taken
// inside the handler can.
class RollListener : public ZAV::Runtime::Core::IDiceRollCompletedHandler {
public:
    explicit RollListener(TestSupport::RecordingHaptics* haptics) : _haptics(haptics) {}
    void OnDiceRollCompleted(int32_t d1, int32_t d2) override {
        rolls.push_back({d1, d2});
        hapticsAtReport = _haptics->impulses.size();
    }
    std::vector<std::array<int, 2>> rolls;
    size_t hapticsAtReport = 0;

private:
    // Not owned: the application holds the recorder, and the fixture keeps its host alive longer
    // than this listener.
    TestSupport::RecordingHaptics* _haptics;
};

// Makes a roll fail partway by throwing from the sound call, so the error path can be tested.
class ThrowingAudio : public TestSupport::RecordingAudio {
public:
    void PlaySFX(const std::string&) override { throw std::runtime_error("no sound device"); }
};

// Builds a tiny sprite in memory, with no asset files. The tests compare sprites by the name given
// here.
std::shared_ptr<Sprite> Texture(const std::string& name) {
    return Sprite::FromSvgText("<svg xmlns='http://www.w3.org/2000/svg' width='6' height='4'/>", name);
}

class DiceTest : public ::testing::Test {
protected:
    DiceTest() {
        auto recording = std::make_unique<TestSupport::RecordingHaptics>();
        // The raw pointer has to be taken before the move on the next line, which leaves the
        // unique_ptr empty.
        haptics = recording.get();
        host.App().SetHaptics(std::move(recording));
        bus = std::make_shared<ZAV::Runtime::Core::EventBus>();
        dice = std::make_shared<FakeDiceService>(bus);
        // Three entries, so Equip accepts the indices 0 to 2. The first one matches the texture
        // that Make gives the template, and the second is the one the style test switches to.
        dice->dice = {{"", "dice/classic_texture", 0}, {"", "dice/ruby_texture", 0}, {"", "", 0}};
        audio = std::make_shared<TestSupport::RecordingAudio>();
        config = std::make_shared<ZAV::Runtime::Core::AudioConfigSO>();
        config->MOXDiceRollSound = "audio/sfx_dice_roll";
        listener = std::make_unique<RollListener>(haptics);
        bus->Subscribe<ZAV::Runtime::Core::IDiceRollCompletedHandler>(listener.get());
    }
    // The haptics switch is set through a static call and outlives the fixture, so it is turned
    // back on here; otherwise a test that switches it off would silence those that run after it.
    ~DiceTest() override { ZAV::Runtime::Services::HapticService::HapticService::SetHapticsEnabled(true); }

    // `animated`: each die carries an animator that never enters a state (no controller), so every wait
    // runs into its time-out.
    DiceController* Make(bool animated, std::shared_ptr<ZAV::Runtime::Services::IAudioManager> sound = nullptr) {
        // A fresh local registry for each call, so no template carries over from one test to the
        // next.
        TemplateRegistry registry;
        auto made = ZAV::Runtime::GameUI::RegisterDiceTemplate(registry, {nullptr, Texture("dice/classic_texture")});
        GameObject* root = made->Instantiate();
        controller = root->GetComponent<DiceController>();
        if (animated) {
            // The visuals are rebuilt from the instantiated objects, given their animators and
            // handed over as a pair, before the services are set and before any roll starts.
            DiceVisual first = Visual(root->Find("FirstDie")), second = Visual(root->Find("SecondDie"));
            first.Animator = root->Find("FirstDie")->AddComponent<Animator>();
            second.Animator = root->Find("SecondDie")->AddComponent<Animator>();
            controller->SetDice(first, second);
        }
        controller->SetTextureLoader(
            [](const std::string& key, DiceController::TextureCallback done) { done(Texture(key)); });
        // The loader above calls its callback before returning, so a face change is complete when
        // Equip returns and needs no frames. Without a sound argument the recording audio is used,
        // which lets tests count the sounds played.
        controller->SetServices(bus, dice, sound ? sound : audio, config);
        return controller;
    }
    using DiceVisual = ZAV::Runtime::GameUI::DiceVisual;
    static DiceVisual Visual(GameObject* die) {
        DiceVisual v;
        // The body inside the tumble node is what turns to show a face, while the die's root is
        // what gets shown, hidden and scaled. Keeping them apart lets a pop-in run without
        // disturbing the face rotation.
        v.MeshTransform = &die->Find("Tumble/Body")->GetTransform();
        v.VisibilityTransform = &die->GetTransform();
        v.ClearLocalEulerAngles = DiceCubeRenderer::ClearEulerAngles();
        v.FaceLocalEulerAngles.assign(DiceCubeRenderer::FaceEulerAngles().begin(),
                                      DiceCubeRenderer::FaceEulerAngles().end());
        return v;
    }
    // Looks the die up through the controller, so Make must have run first.
    DiceCubeRenderer* Cube(const char* die) {
        return controller->GetGameObject().Find(std::string(die) + "/Tumble/Body")->GetComponent<DiceCubeRenderer>();
    }
    Transform& Root(const char* die) { return controller->GetGameObject().Find(die)->GetTransform(); }

    // Declared first, so it is ready when the constructor installs the haptics and is destroyed
    // after all the other members.
    FeedbackTest::FeedbackHost host;
    TestSupport::RecordingHaptics* haptics = nullptr;
    std::shared_ptr<ZAV::Runtime::Core::EventBus> bus;
    std::shared_ptr<FakeDiceService> dice;
    std::shared_ptr<TestSupport::RecordingAudio> audio;
    std::shared_ptr<ZAV::Runtime::Core::AudioConfigSO> config;
    std::unique_ptr<RollListener> listener;
    DiceController* controller = nullptr;
};

TEST_F(DiceTest, FacesAreUniformAndTheTwoDiceIndependent) {
    Make(false);
    // A fixed seed gives the same sequence of rolls on each run, so the statistical bounds below
    // cannot fail by chance from one run to the next.
    Random seeded(20261227);
    controller->SetRandom(&seeded);
    // Gives 6000 expected hits for each face and 1000 for each of the 36 pairs.
    constexpr int N = 36000;
    std::array<std::array<int, 6>, 6> pairs{};
    std::array<int, 6> first{}, second{};
    for (int i = 0; i < N; ++i) {
        controller->RollInstant();
        int a = controller->LastDice1(), b = controller->LastDice2();
        // Must stop the test on failure, because the values are used as array indices right below.
        ASSERT_TRUE(a >= 1 && a <= 6 && b >= 1 && b <= 6);
        ++first[static_cast<size_t>(a - 1)];
        ++second[static_cast<size_t>(b - 1)];
        ++pairs[static_cast<size_t>(a - 1)][static_cast<size_t>(b - 1)];
    }
    // Chi-square sum of squared deviations over the expected count. A face seen 6100 times instead
    // of 6000 adds 10000 / 6000, about 1.67.
    auto chi = [](const auto& counts, double expected) {
        double sum = 0;
        for (int c : counts) sum += (c - expected) * (c - expected) / expected;
        return sum;
    };
    // Bounds at p = 0.001: 5 degrees of freedom per die, 35 for the table of pairs.
    EXPECT_LT(chi(first, N / 6.0), 20.52);
    EXPECT_LT(chi(second, N / 6.0), 20.52);
    // The pair table catches what the single dice cannot. If the second die always copied the
    // first, both would look fair, yet six cells would hold 6000 and thirty would hold 0, for a
    // sum of 180000.
    std::vector<int> cells;
    for (const auto& row : pairs) cells.insert(cells.end(), row.begin(), row.end());
    EXPECT_LT(chi(cells, N / 36.0), 66.62);
}

TEST_F(DiceTest, RollReturnsAtOnceAndReportsOnceAfterLandingAndVibration) {
    Make(true);
    controller->Roll();
    EXPECT_TRUE(listener->rolls.empty());
    EXPECT_EQ(audio->played, std::vector<std::string>{"audio/sfx_dice_roll"});
    // The values are drawn when the roll starts. They are saved here, before the dice land, to
    // check that the report and the faces shown later use the same ones.
    int d1 = controller->LastDice1(), d2 = controller->LastDice2();
    ASSERT_TRUE(d1 >= 1 && d2 >= 1);

    // Neither die ever enters its up or its down state: two full time-outs of 2 s.
    host.StepSeconds(3.9);
    EXPECT_TRUE(listener->rolls.empty());
    EXPECT_TRUE(haptics->impulses.empty());
    // Brings the total to 4.2 s, just past the two time-outs of 2 s each, whereas the 3.9 s before
    // fell just short of them.
    host.StepSeconds(0.3);
    ASSERT_EQ(listener->rolls.size(), 1u);
    EXPECT_EQ(listener->rolls[0], (std::array<int, 2>{d1, d2}));
    EXPECT_EQ(listener->hapticsAtReport, 1u) << "vibrated before reporting";
    EXPECT_EQ(haptics->impulses, std::vector<HapticImpulse>{HapticImpulse::Medium});
    EXPECT_EQ(Cube("FirstDie")->FaceTowardsViewer(), d1);
    EXPECT_EQ(Cube("SecondDie")->FaceTowardsViewer(), d2);
    // One more second, to show that no second report follows.
    host.StepSeconds(1.0);
    EXPECT_EQ(listener->rolls.size(), 1u);
}

TEST_F(DiceTest, OnlyRollReports) {
    Make(false);
    struct Case {
        const char* name;
        // A common signature lets waiting and instant calls go through the same loop.
        std::function<Task<>(DiceController&)> run;
        bool sounds;
    };
    const Case cases[] = {
        {"RollAndWaitAsync", [](DiceController& c) { return c.RollAndWaitAsync(); }, true},
        {"AnimateValuesAsync", [](DiceController& c) { return c.AnimateValuesAsync(6, 4); }, true},
        {"RollInstant",
         [](DiceController& c) -> Task<> {
             // RollInstant gives back no task, so a small coroutine wraps it to fit the table.
             c.RollInstant();
             co_return;
         },
         false},
    };
    for (const Case& c : cases) {
        // Sounds and vibrations are counted per case, so they start empty each time. The
        // listener's rolls are left to add up, since no case may report.
        audio->played.clear();
        haptics->impulses.clear();
        Task<> task = c.run(*controller);
        // Half a second is enough because dice made without animators have no time-outs to sit
        // through.
        host.StepSeconds(0.5);
        EXPECT_TRUE(task.IsCompleted()) << c.name;
        EXPECT_TRUE(listener->rolls.empty()) << c.name;
        EXPECT_EQ(audio->played.size(), c.sounds ? 1u : 0u) << c.name;
        EXPECT_EQ(haptics->impulses.size(), c.sounds ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(controller->LastTotal(), controller->LastDice1() + controller->LastDice2());

    // Haptics saved off: the roll lands and reports without vibrating.
    ZAV::Runtime::Services::HapticService::HapticService::SetHapticsEnabled(false);
    haptics->impulses.clear();
    controller->Roll();
    host.Step(2);
    // This is the first report in the whole test, as the loop above left the list empty.
    EXPECT_EQ(listener->rolls.size(), 1u);
    EXPECT_TRUE(haptics->impulses.empty());
}

TEST_F(DiceTest, AFailedRollStillReportsItsValues) {
    Make(false, std::make_shared<ThrowingAudio>());
    // Has to exist before the roll so that it catches what is logged while the roll runs.
    LogCapture log;
    controller->Roll();
    host.Step(2);
    // The exception stays inside the roll: it ends up in the log, and listeners waiting for the
    // result still get the pair that was drawn.
    ASSERT_EQ(listener->rolls.size(), 1u);
    EXPECT_EQ(listener->rolls[0], (std::array<int, 2>{controller->LastDice1(), controller->LastDice2()}));
    EXPECT_EQ(Cube("FirstDie")->FaceTowardsViewer(), controller->LastDice1());
    EXPECT_TRUE(log.ContainsSubstring(LogKind::Exception, "no sound device"));
}

TEST_F(DiceTest, ValuesOutsideTheFacesShowTheClearRotation) {
    Make(false);
    auto clear = [&](const char* die) {
        Quaternion q = Cube(die)->GetTransform().LocalRotation();
        Quaternion c = Quaternion::Euler(DiceCubeRenderer::ClearEulerAngles());
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product. The limit of 0.9999 allows a difference of about 1.6 degrees.
        return std::abs(q.x * c.x + q.y * c.y + q.z * c.z + q.w * c.w) > 0.9999f;
    };
    // Turns both dice to real faces first, so the clear rotation checked next must come from the
    // second call.
    controller->ShowValues(2, 5);
    controller->ShowValues(0, 0);
    for (const char* die : {"FirstDie", "SecondDie"}) EXPECT_TRUE(clear(die)) << die;
    // Each die is judged by itself: 7 clears the first while 3 still shows on the second. The
    // stored value stays 7 and is not clamped.
    controller->ShowValues(7, 3);
    EXPECT_TRUE(clear("FirstDie"));
    EXPECT_EQ(Cube("SecondDie")->FaceTowardsViewer(), 3);
    EXPECT_EQ(controller->LastDice1(), 7);
    controller->Clear();
    EXPECT_EQ(controller->LastTotal(), 0);
}

TEST_F(DiceTest, PopOutDuringPopInResolvesItAndShrinksFromWhereItGot) {
    Make(false);
    controller->HideInstant();
    Task<> reveal = controller->RevealWithBounceAsync();
    // The dice count as visible from the start of the pop-in, not from its end.
    EXPECT_TRUE(controller->IsVisible());
    host.Step(6);
    float partial = Root("FirstDie").LocalScale().x;
    // Guards the later comparisons, which would mean little if the dice had barely grown or the
    // pop-in had already finished.
    ASSERT_GT(partial, 0.05f);
    ASSERT_FALSE(reveal.IsCompleted());

    Task<> hide = controller->HideWithShrinkAsync();
    EXPECT_TRUE(reveal.IsCompleted()) << "the stopped pop-in lets its awaiter go";
    EXPECT_FLOAT_EQ(Root("FirstDie").LocalScale().x, partial) << "the stop leaves the scale where it stood";
    host.Step(9);
    EXPECT_LT(Root("FirstDie").LocalScale().x, partial);
    host.StepSeconds(0.3);
    EXPECT_TRUE(hide.IsCompleted());
    EXPECT_FALSE(controller->IsVisible());
    // Once hidden, the scale is back at full size, so a later instant show does not bring up
    // shrunken dice.
    EXPECT_FLOAT_EQ(Root("FirstDie").LocalScale().x, 1.f);

    Task<> again = controller->HideWithShrinkAsync();
    EXPECT_TRUE(again.IsCompleted()) << "hidden dice are hidden at once";

    // Asking for visible dice while they pop out changes nothing: they still count as visible.
    controller->ShowInstant();
    Task<> shrinking = controller->HideWithShrinkAsync();
    host.Step(2);
    // No frame passes between this reading and the check below, so any change in scale would come
    // from EnsureVisibleAsync itself.
    Vector3 during = Root("FirstDie").LocalScale();
    Task<> ensure = controller->EnsureVisibleAsync(true);
    EXPECT_TRUE(ensure.IsCompleted());
    EXPECT_FLOAT_EQ(Root("FirstDie").LocalScale().x, during.x);
    host.StepSeconds(0.3);
    EXPECT_TRUE(shrinking.IsCompleted());
    EXPECT_FALSE(controller->IsVisible());
}

TEST_F(DiceTest, RevealOfVisibleDiceAndInstantRevealLeaveTheScaleAlone) {
    Make(false);
    controller->ShowInstant();
    Task<> ensure = controller->EnsureVisibleAsync(true);
    EXPECT_TRUE(ensure.IsCompleted());
    EXPECT_FLOAT_EQ(Root("FirstDie").LocalScale().x, 1.f);

    controller->HideInstant();
    auto tuning = controller->GetTuning();
    // With both durations at zero the reveal finishes inside the call, with no frame stepped, and
    // must still end at full scale.
    tuning.revealGrowDuration = 0.f;
    tuning.revealSettleDuration = 0.f;
    controller->SetTuning(tuning);
    Task<> reveal = controller->RevealWithBounceAsync();
    EXPECT_TRUE(reveal.IsCompleted());
    EXPECT_TRUE(controller->IsVisible());
    EXPECT_FLOAT_EQ(Root("SecondDie").LocalScale().y, 1.f);
}

TEST_F(DiceTest, FaceStyleFollowsTheSelectionWithoutTouchingTheSharedMaterial) {
    Make(false);
    const int mainTex = Shader::PropertyToID("_MainTex");
    // Reads the texture the die really draws with, overrides included. The shared material is read
    // separately below to show that it keeps its own.
    auto name = [&](const char* die) { return Cube(die)->ResolveTexture(mainTex)->Name(); };
    EXPECT_EQ(name("FirstDie"), "dice/classic_texture");

    dice->Equip(1);
    EXPECT_EQ(name("FirstDie"), "dice/ruby_texture");
    EXPECT_EQ(name("SecondDie"), "dice/ruby_texture");
    EXPECT_EQ(Cube("FirstDie")->SharedMaterial()->GetTexture(mainTex)->Name(), "dice/classic_texture");

    // An entry without a texture and an index outside the library leave the dice as they are.
    dice->Equip(2);
    // Set directly, because Equip would refuse 9 and send no event; the handler is then called by
    // hand.
    dice->selected = 9;
    controller->OnDiceSelectionChanged(9);
    EXPECT_EQ(name("SecondDie"), "dice/ruby_texture");
}

}  // namespace
