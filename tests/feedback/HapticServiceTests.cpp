// Haptic feedback under its switch, the switch loaded from the settings record at start-up, and the
// button and toggle hooks.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "feedback/audio/AudioManager.h"
#include "feedback/haptics/HapticHooks.h"
#include "feedback/haptics/HapticService.h"
#include "save/records/MOXAppSettingsData.h"
#include "support/FakeSaveSystem.h"
#include "support/RecordingHaptics.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Engine;
using ZAV::Runtime::Services::HapticService::EHapticType;
using ZAV::Runtime::Services::HapticService::HapticService;

// Replaces the application's haptics with a recorder, so a test can read which impulses were
// requested. The on/off switch is static and outlives each fixture, which is why the destructor
// has to put it back.
class HapticTest : public ::testing::Test {
protected:
    HapticTest() {
        auto recording = std::make_unique<TestSupport::RecordingHaptics>();
        // The plain pointer is taken before the move, since the unique_ptr is null afterwards. The
        // application owns the recorder from then on, so the pointer is good only while the
        // application keeps it.
        haptics = recording.get();
        host.App().SetHaptics(std::move(recording));
    }
    ~HapticTest() override {
        // The scenes go first, while host and recorder still exist. The switch is set last, so
        // that nothing done during scene teardown can change what the next test starts with.
        host.DestroyScenes();
        HapticService::SetHapticsEnabled(true);
    }
    static ApplicationOptions Options() {
        auto options = TestSupport::HeadlessOptions();
        options.audio = AudioKind::Null;
        return options;
    }
    // Initialised before the constructor body, which already needs the application; Options is
    // static because it runs at that early point.
    TestSupport::SceneHost host{Options()};
    TestSupport::RecordingHaptics* haptics = nullptr;
};

TEST_F(HapticTest, StrengthsReachTheirImpulseOnlyWhileSwitchedOn) {
    struct Case {
        bool enabled;
        std::vector<HapticImpulse> expected;
    };
    for (const Case& c :
         {Case{true, {HapticImpulse::Light, HapticImpulse::Medium, HapticImpulse::Heavy}}, Case{false, {}}}) {
        // The recorder is shared by both rounds, so impulses from the enabled round would
        // otherwise show up in the disabled one.
        haptics->impulses.clear();
        HapticService::SetHapticsEnabled(c.enabled);
        EXPECT_EQ(HapticService::IsHapticsEnabled(), c.enabled);
        // The value 7 is none of the three strengths and must produce no impulse: four calls give
        // three impulses when on, and none when off.
        for (EHapticType type : {EHapticType::LOW, EHapticType::MEDIUM, EHapticType::HIGH, static_cast<EHapticType>(7)})
            HapticService::PlayHaptic(type);
        EXPECT_EQ(haptics->impulses, c.expected) << "enabled " << c.enabled;
    }
}

TEST_F(HapticTest, LoadingWithoutARecordWarnsAndTurnsHapticsOn) {
    // Switched off beforehand, so that finding it on later proves the load itself set it.
    HapticService::SetHapticsEnabled(false);
    LogCapture log;
    HapticService::LoadStateFromSave(nullptr);
    EXPECT_TRUE(HapticService::IsHapticsEnabled());
    EXPECT_TRUE(log.Contains(
        LogKind::Warning, "[HapticService] App settings data is not available. Haptics will stay enabled by default."));
}

TEST_F(HapticTest, SwitchSavedOffHoldsFromTheAudioManagersStartUp) {
    auto save = std::make_shared<TestSupport::FakeSaveSystem>();
    auto* object = GameObject::Create("AudioManager");
    auto* manager = object->AddComponent<ZAV::Runtime::Services::Audio::AudioManager>();
    manager->SetServices(save->settings, nullptr, save);
    // The manager gets its first frame with the records still unloaded. This test never sets the
    // switch itself; it counts on it being on, as the fixture's destructor leaves it.
    host.Step(1);
    HapticService::PlayHaptic(EHapticType::MEDIUM);
    EXPECT_EQ(haptics->impulses.size(), 1u) << "on until the records have loaded";

    save->FinishLoad(true, true, false);
    // These frames let the manager take over the loaded setting. The next request must then add
    // nothing, so the count stays at the 1 from before the load.
    host.Step(2);
    EXPECT_FALSE(HapticService::IsHapticsEnabled());
    HapticService::PlayHaptic(EHapticType::MEDIUM);
    EXPECT_EQ(haptics->impulses.size(), 1u);
}

TEST_F(HapticTest, HooksVibrateLightlyOnClicksAndOnEveryToggleChange) {
    auto* buttonObject = GameObject::Create("Button");
    auto* button = buttonObject->AddComponent<Button>();
    auto* hook = buttonObject->AddComponent<ZAV::Runtime::Services::HapticService::Utils::HapticOnButtonClick>();
    auto* toggleObject = GameObject::Create("Toggle");
    auto* toggle = toggleObject->AddComponent<Toggle>();
    toggleObject->AddComponent<ZAV::Runtime::Services::HapticService::Utils::HapticOnToggleChange>();

    button->OnClick().Invoke();
    // Flipping relative to the current state makes both calls real changes whatever the toggle
    // starts as. With the click that gives three light impulses, one of them for switching off.
    toggle->SetIsOn(!toggle->IsOn());
    toggle->SetIsOn(!toggle->IsOn());
    EXPECT_EQ(haptics->impulses, std::vector<HapticImpulse>(3, HapticImpulse::Light));

    hook->SetEnabled(false);
    button->OnClick().Invoke();
    EXPECT_EQ(haptics->impulses.size(), 3u) << "a disabled hook is deaf";
}

}  // namespace
