/*
 * Runs a camera shake service against a scene with a camera and two UI roots and checks what
 * moves, by how much, and where it ends. The fixture builds the scene, hands the camera and a
 * callback listing the roots to the service, then records the rest positions. A test calls Shake,
 * advances the application's clock with Seconds, and compares current positions with the recorded
 * ones. Requests are arbitrated by priority, both against the running shake and against one still
 * waiting out its delay, so the order of calls and the time stepped between them decide each
 * result.
 */
#include "feedback/camera/CameraShakeService.h"
#include "support/SceneHost.h"

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace ZAV::Runtime::Services::Animation;
using Engine::Vector2;
using Engine::Vector3;

// A camera and a screen-overlay UI layer with two roots: a rectangle (moved by its anchored position) and a
// plain transform (moved by its local position).
class CameraShakeTest : public ::testing::Test {
protected:
    // The rest positions are non-zero, which tells a return to rest from a reset to the origin.
    // The pixel size matters too: 960 pixels at 96 per world unit make a view 10 units high, the
    // ratio later checks rely on.
    void SetUp() override {
        auto* cameraObject = Engine::GameObject::Create("Main Camera");
        cameraObject->GetTransform().SetPosition({1, 2, -10});
        camera = cameraObject->AddComponent<Engine::Camera>();
        camera->SetPixelSize(540, 960);

        auto* canvasObject = Engine::GameObject::Create("canvas");
        canvasObject->AddComponent<Engine::RectTransform>();
        canvasObject->AddComponent<Engine::Canvas>();
        auto* rectObject = Engine::GameObject::Create("screens", canvasObject);
        rectRoot = rectObject->AddComponent<Engine::RectTransform>();
        rectRoot->SetAnchoredPosition({30, -40});
        plainRoot = &Engine::GameObject::Create("popups", canvasObject)->GetTransform();
        plainRoot->SetLocalPosition({5, 6, 0});

        service = std::make_unique<CameraShakeService>(
            camera,
            [this] {
                return std::vector<Engine::Transform*>{rectRoot, plainRoot};
            },
            42);
        // Recorded before the first shake; taken during one, these would hold displaced positions
        // and AllAtRest would compare with the wrong place.
        cameraRest = camera->GetTransform().Position();
        rectRest = rectRoot->AnchoredPosition();
        plainRest = plainRoot->LocalPosition();
    }

    bool AllAtRest() const {
        return camera->GetTransform().Position() == cameraRest && rectRoot->AnchoredPosition() == rectRest &&
               plainRoot->LocalPosition() == plainRest;
    }
    bool CameraMoved() const { return !(camera->GetTransform().Position() == cameraRest); }
    // One displaced root is enough here, so a false result means that both the rectangle and the
    // plain root stand at rest.
    bool UiMoved() const {
        return !(rectRoot->AnchoredPosition() == rectRest) || !(plainRoot->LocalPosition() == plainRest);
    }
    void Seconds(double s) { host.App().StepSeconds(s); }

    // Declaration order is also lifetime order: the service is destroyed first, then the tween
    // manager, then the host whose application the tween manager was built on.
    TestSupport::SceneHost host;
    Engine::TweenManager tweens{host.App()};
    Engine::Camera* camera = nullptr;
    Engine::RectTransform* rectRoot = nullptr;
    Engine::Transform* plainRoot = nullptr;
    std::unique_ptr<CameraShakeService> service;
    Vector3 cameraRest;
    Vector2 rectRest;
    Vector3 plainRest;
};

TEST_F(CameraShakeTest, ShakesCameraAndUiOppositeAndEndsExactlyAtRest) {
    service->Shake(CameraShakeSettings::Uniform(0.5f, 0.3f));
    Seconds(0.1);
    ASSERT_TRUE(CameraMoved());
    Vector3 cameraOffset = camera->GetTransform().Position() - cameraRest;
    Vector3 plainOffset = plainRoot->LocalPosition() - plainRest;
    // The plain UI root moves opposite to the camera, by the same world offset.
    EXPECT_NEAR(plainOffset.x, -cameraOffset.x, 1e-4);
    EXPECT_NEAR(plainOffset.y, -cameraOffset.y, 1e-4);
    // The rectangle moves opposite too, in screen pixels (96 per world unit with this camera).
    Vector2 rectOffset = rectRoot->AnchoredPosition() - rectRest;
    // The tolerance is scaled along with the offset: 1e-4 world units times 96 is about 1e-2
    // pixels.
    EXPECT_NEAR(rectOffset.x, -cameraOffset.x * 96.f, 1e-2);
    EXPECT_NEAR(rectOffset.y, -cameraOffset.y * 96.f, 1e-2);
    // Strength bounds each axis separately, so the longest possible offset is the diagonal, 0.3 *
    // 1.414 = 0.424.
    EXPECT_LE(std::hypot(cameraOffset.x, cameraOffset.y), 0.3f * std::sqrt(2.f));

    // 0.6 s have now passed since the start, beyond the 0.5 s duration.
    Seconds(0.5);
    EXPECT_FALSE(service->IsShaking());
    EXPECT_EQ(service->ActivePriority(), 0);
    EXPECT_TRUE(AllAtRest());
}

TEST_F(CameraShakeTest, InterruptedShakeKeepsTheFirstRestPositions) {
    // Two restarts catch the service while its targets are displaced. If a restart took the
    // current position as rest, the last shake would end there instead of at the recorded place.
    service->Shake(CameraShakeSettings::Uniform(1.f, 0.5f));
    Seconds(0.2);
    ASSERT_TRUE(CameraMoved());
    service->Shake(CameraShakeSettings::Uniform(0.3f, 0.5f));  // equal priority: restarts at once
    Seconds(0.1);
    service->Shake(CameraShakeSettings::Uniform(0.3f, 0.5f));
    Seconds(0.5);
    EXPECT_FALSE(service->IsShaking());
    EXPECT_TRUE(AllAtRest()) << "targets drifted to where the interrupted shake had left them";
}

TEST_F(CameraShakeTest, ArbitratesImmediateRequestsByPriority) {
    struct Case {
        int running;
        int incoming;
        bool accepted;
    };
    // A newcomer wins when its priority is equal or higher. Each round runs until everything has
    // ended, so no priority carries over into the next pair.
    const Case cases[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {0, 0, true}, {3, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.running << " then " << c.incoming);
        // The last four arguments are the camera and UI multipliers, the delay and the priority.
        service->Shake(CameraShakeSettings::Uniform(0.3f, 0.2f, 12, 1, 1, 0, c.running));
        Seconds(0.1);
        // The incoming one lasts longer, so it is still shaking after the first would have ended.
        service->Shake(CameraShakeSettings::Uniform(1.f, 0.2f, 12, 1, 1, 0, c.incoming));
        // At 0.5 s the first shake (0.3 s) is over, while an accepted second one has run 0.4 s of
        // its 1 s. IsShaking therefore tells which of the two was kept.
        Seconds(0.4);
        EXPECT_EQ(service->IsShaking(), c.accepted);
        Seconds(1.0);
        EXPECT_FALSE(service->IsShaking());
        EXPECT_TRUE(AllAtRest());
    }
    // After a stronger shake has completed, a weaker one is accepted.
    service->Shake(CameraShakeSettings::Uniform(0.2f, 0.2f, 12, 1, 1, 0, 5));
    Seconds(0.3);
    service->Shake(CameraShakeSettings::Uniform(0.5f, 0.2f));
    EXPECT_TRUE(service->IsShaking());
}

TEST_F(CameraShakeTest, DelayedRequestsAreSupersededAndNeverBlockWhenTheyDoNotStart) {
    // A later request of equal priority supersedes a waiting one: the waiting one does nothing at its time.
    service->Shake(CameraShakeSettings::Uniform(1.f, 0.2f, 12, 1, 1, 0.3f));
    EXPECT_EQ(service->PendingPriority(), 0);
    service->Shake(CameraShakeSettings::Uniform(0.2f, 0.2f));
    // The second shake ends at 0.2 s. Had the waiting one survived, it would have started at 0.3 s
    // and still be shaking now.
    Seconds(0.4);
    EXPECT_FALSE(service->IsShaking());
    EXPECT_TRUE(AllAtRest());

    // A delayed strong request that ends without starting (zero duration) clears its pending priority.
    service->Shake(CameraShakeSettings(0.f, {0.2f, 0.2f, 0}, 12, 1, 1, 0.1f, 4));
    EXPECT_EQ(service->PendingPriority(), 4);
    // Nothing is shaking yet, but priority 1 is below the waiting 4, so the request is refused.
    // Once the delay has passed and the pending priority is back to 0, even a default request gets
    // through.
    service->Shake(CameraShakeSettings::Uniform(0.5f, 0.2f, 12, 1, 1, 0, 1));
    EXPECT_FALSE(service->IsShaking()) << "weaker than the waiting request";
    Seconds(0.2);
    EXPECT_EQ(service->PendingPriority(), 0);
    service->Shake(CameraShakeSettings::Uniform(0.5f, 0.2f));
    EXPECT_TRUE(service->IsShaking());

    // Likewise when a stronger shake is running at its time.
    Seconds(1.0);
    service->Shake(CameraShakeSettings::Uniform(1.f, 0.2f, 12, 1, 1, 0, 3));
    service->Shake(CameraShakeSettings::Uniform(0.5f, 0.2f, 12, 1, 1, 0.1f, 3));
    Seconds(0.05);
    service->Shake(CameraShakeSettings::Uniform(2.f, 0.2f, 12, 1, 1, 0, 5));
    // 0.15 s after the delayed request its 0.1 s wait is over, with priority 5 running against its
    // 3. A pending 3 left behind would go on refusing weaker requests.
    Seconds(0.1);
    EXPECT_EQ(service->PendingPriority(), 0);
}

TEST_F(CameraShakeTest, StrengthAndMultipliersChooseWhatMoves) {
    struct Case {
        const char* name;
        CameraShakeSettings settings;
        bool camera;
        bool ui;
    };
    // The z strength is used when x and y are both 0. The two numbers after 12 multiply the
    // camera's and the UI's movement, and a 0 there keeps that side still.
    const Case cases[] = {
        {"z stands for both axes", CameraShakeSettings(0.5f, {0, 0, 2}), true, true},
        {"zero strength", CameraShakeSettings(0.5f, {0, 0, 0}), false, false},
        {"zero duration", CameraShakeSettings(0.f, {1, 1, 0}), false, false},
        {"camera only", CameraShakeSettings(0.5f, {1, 1, 0}, 12, 1, 0), true, false},
        {"UI only", CameraShakeSettings(0.5f, {1, 1, 0}, 12, 0, 1), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->Shake(c.settings);
        Seconds(0.1);
        EXPECT_EQ(CameraMoved(), c.camera);
        EXPECT_EQ(UiMoved(), c.ui);
        Seconds(0.6);
        EXPECT_TRUE(AllAtRest());
    }
    // Amplitude 2 on both axes from z.
    service->Shake(CameraShakeSettings(1.f, {0, 0, 2}, 1));
    Seconds(0.02);
    Vector3 offset = camera->GetTransform().Position() - cameraRest;
    // The amplitude falls with the square of the remaining time: after 0.02 s of 1 s it is 2 *
    // 0.98 * 0.98 = 1.92.
    EXPECT_NEAR(std::hypot(offset.x, offset.y), 2.f * std::pow(1.f - 0.02f, 2.f), 0.1f);
}

TEST_F(CameraShakeTest, StopAndNamedTargets) {
    service->Shake(CameraShakeSettings::Uniform(1.f, 0.3f));
    Seconds(0.1);
    // Stopping without restoring ends the shake but must keep the rest positions in memory,
    // because the later Stop(true) still has to bring the targets back.
    service->Stop(false);
    EXPECT_FALSE(service->IsShaking());
    EXPECT_TRUE(CameraMoved()) << "left where it stood";
    service->Stop(true);
    EXPECT_TRUE(AllAtRest());

    // A named UI target replaces the layer roots; the plain root then stays put.
    service->SetTargets(nullptr, rectRoot);
    service->Shake(CameraShakeSettings::Uniform(1.f, 0.3f));
    Seconds(0.1);
    EXPECT_EQ(plainRoot->LocalPosition(), plainRest);
    // Completes the camera's half alone: the camera is back at rest while the rectangle is still
    // displaced by the same shake.
    service->CompleteWorldShake();
    EXPECT_EQ(camera->GetTransform().Position(), cameraRest);
    EXPECT_FALSE(rectRoot->AnchoredPosition() == rectRest);
    EXPECT_FLOAT_EQ(service->GetUiUnitsPerWorldUnit(), 96.f);
    EXPECT_FLOAT_EQ(service->GetUiScaleFactor(0), 1.f);
    EXPECT_FLOAT_EQ(service->GetUiScaleFactor(7), 1.f);
}

TEST(CameraShakeWithoutTargets, DoesNothingWithoutCameraOrUi) {
    TestSupport::SceneHost host;
    // Built without the fixture, which would supply a camera and roots. The request must be
    // harmless with neither, and after 0.6 s a 0.5 s shake may not be reported as running.
    Engine::TweenManager tweens{host.App()};
    CameraShakeService service(nullptr, nullptr);
    service.Shake(CameraShakeSettings::Uniform(0.5f, 1.f));
    host.App().StepSeconds(0.6);
    EXPECT_FALSE(service.IsShaking());
}

}  // namespace
