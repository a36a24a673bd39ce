/*
 * Checks what becomes of haptic impulses on the desktop: by default each is written as a debug
 * line, and a replacement given to the application receives them in order instead.
 */
#include "engine/core/Log.h"
#include "engine/device/Haptics.h"
#include "support/RecordingHaptics.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using Engine::HapticImpulse;

TEST(DesktopHaptics, WithoutAControllerEachStrengthIsADebugLine) {
    TestSupport::TestApp app;
    // Made after the application, so that nothing logged during its start-up enters the exact
    // comparison below.
    Engine::LogCapture log;
    for (HapticImpulse impulse : {HapticImpulse::Light, HapticImpulse::Medium, HapticImpulse::Heavy}) {
        app.GetHaptics().Impulse(impulse);
    }
    EXPECT_EQ(log.Messages(Engine::LogKind::Debug),
              (std::vector<std::string>{"[Haptics] light impulse (no motor)", "[Haptics] medium impulse (no motor)",
                                        "[Haptics] heavy impulse (no motor)"}));
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0u);
}

TEST(DesktopHaptics, TheApplicationTakesAStandIn) {
    TestSupport::TestApp app;
    auto recording = std::make_unique<TestSupport::RecordingHaptics>();
    // Taken before the move, which leaves `recording` null; the application owns the object from
    // then on.
    auto* record = recording.get();
    app.SetHaptics(std::move(recording));
    app.GetHaptics().Impulse(HapticImpulse::Medium);
    app.GetHaptics().Impulse(HapticImpulse::Light);
    EXPECT_EQ(record->impulses, (std::vector<HapticImpulse>{HapticImpulse::Medium, HapticImpulse::Light}));
}

}  // namespace
