#pragma once
// A fill image that moves smoothly to its target and a percent label that reads the fill as shown. The
// target is set by its owner, or, in the resource-lifecycle mode (on unless switched off), follows the
// loading of the global resources by itself and may then move to a chosen scene, once.

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/ESceneId.h"
#include "scenes/fwd.h"
#include "ui/elements/BaseWidget.h"

#include <memory>

namespace ZAV::Runtime::Services {
class ISceneNavigator;
class ISceneTransitionService;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core::UI::Widgets {

class ProgressBarWidget : public Services::BaseWidget {
public:
    static constexpr float DEFAULT_FILL_SPEED = 4.f;

    void Construct(Engine::Resolver& resolver) override;

    void SetFillImage(Engine::Image* image) { _fillImage = image; }
    void SetProgressLabel(Engine::Text* label) { _progressLabel = label; }
    void SetAutoNavigateOnComplete(bool navigate) { _autoNavigateOnComplete = navigate; }
    void SetDestinationScene(Services::ESceneId scene) { _destinationScene = scene; }

    void SetProgress(float value);
    // As SetProgress, at the speed that reaches the new target in that time.
    void SetProgressWithDuration(float value, float durationSeconds);
    void SetProgressImmediate(float value);
    // Off stops following the lifecycle service; on follows it from where it stands now.
    void SetUseResourceLifecycle(bool enabled);
    bool UsesResourceLifecycle() const { return _useResourceLifecycle; }
    // Full, no longer following the service, and with `navigate` the one move to the destination scene.
    void Complete(bool navigate = false);

    float CurrentFill() const { return _currentFill; }
    float TargetFill() const { return _targetFill; }
    float FillSpeed() const { return _fillSpeed; }
    bool IsSubscribed() const { return _isSubscribed; }

    // "{0}%" of the value, halves to the even neighbour.
    static int Percent(float value);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Subscribe();
    void Unsubscribe();
    void SyncWithService();
    void HandleProgress(float value) { SetProgress(value); }
    void HandleCompleted() { Complete(_autoNavigateOnComplete); }
    void UpdateLabel(float value);
    void ApplyFillSpeedOverride(float durationSeconds);
    void ClearFillSpeedOverride();
    void Draw();

    Engine::Ref<Engine::Image> _fillImage;
    Engine::Ref<Engine::Text> _progressLabel;
    float _fillSpeed = DEFAULT_FILL_SPEED;
    bool _useResourceLifecycle = true;
    bool _autoNavigateOnComplete = false;
    Services::ESceneId _destinationScene = Services::ESceneId::LOADING;
    std::shared_ptr<Services::ResourceLifecycleService> _resourceLifecycle;
    std::shared_ptr<Services::ISceneNavigator> _sceneNavigator;
    std::shared_ptr<Services::ISceneTransitionService> _sceneTransitionService;
    float _currentFill = 0.f;
    float _targetFill = 0.f;
    bool _isSubscribed = false;
    bool _hasNavigated = false;
    float _defaultFillSpeed = DEFAULT_FILL_SPEED;
    bool _hasFillSpeedOverride = false;
    Engine::Subscription _progressed;
    Engine::Subscription _loaded;
};

}  // namespace ZAV::Runtime::Core::UI::Widgets
