#pragma once
// What the busted stamp and the score-commit sign share: a scaled target, a child group that shows the
// sign and catches taps while it is up, and the show that ends only when the sign's own animation has.

#include "engine/async/TaskCompletionSource.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/BaseOverlay.h"

#include <memory>
#include <optional>
#include <string>

namespace ZAV::Runtime::Services {
class IAudioManager;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {

struct AudioConfigSO;

class TurnEffectOverlay : public Services::BaseOverlay {
public:
    void Construct(Engine::Resolver& resolver) override;
    void SetAudio(std::shared_ptr<Services::IAudioManager> audio, std::shared_ptr<AudioConfigSO> config) {
        _audioManager = std::move(audio);
        _audioConfig = std::move(config);
    }
    void SetTarget(Engine::Transform* target) { _target = target; }
    void SetCanvasGroupChild(Engine::CanvasGroup* group) { _canvasGroupChild = group; }
    void SetBringToFrontOnShow(bool value) { _bringToFrontOnShow = value; }
    void SetBlockRaycastsWhileVisible(bool value) { _blockRaycastsWhileVisible = value; }
    void SetAlphas(float visible, float hidden) {
        _visibleAlpha = visible;
        _hiddenAlpha = hidden;
    }

    Engine::Task<> HideAsync(bool playAnimation = false) override;
    void PreviewAnimation() { ShowAsync(false).Forget(); }
    Engine::Transform* ResolvedTarget() const { return _resolvedTarget.Get(); }

protected:
    void OnDisable() override;

    static bool IsZero(Engine::Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f; }
    // Builds the scale record on the first show; subclasses then replace zero scales.
    bool CacheScale();
    void SetScale(Engine::Vector3 scale);
    void SetOverlayVisible(bool visible);
    void PlaySound(const std::string AudioConfigSO::*clip);
    void BringToFront();
    // The end of a show that ran its course: hides through the overlay base, not through this class.
    void EndBySelf();
    void StopSequence() {
        if (_activeSequence.IsAlive()) _activeSequence.Kill(false);
        _activeSequence = {};
    }
    void CompleteShow();
    // A scale tween of the target from `from` to `to`.
    Engine::Tween ScaleStep(Engine::Vector3 from, Engine::Vector3 to, float duration, Engine::Ease ease);
    // The shrink and fade that end both effects. Of no duration, it is applied when the sequence gets
    // there, not while it is built: applied at once the effect would never be seen.
    void AppendVanish(Engine::Sequence& sequence, Engine::Vector3 from, Engine::Vector3 to, float duration,
                      Engine::Ease scaleEase, Engine::Ease alphaEase);
    Engine::Task<> BaseShowAsync() { return BaseOverlay::ShowAsync(false); }

    Engine::Vector3 _baseScale = Engine::Vector3::One();
    Engine::Tween _activeSequence;
    std::optional<Engine::TaskCompletionSource<>> _showCompletionSource;
    Engine::Ref<Engine::CanvasGroup> _canvasGroupChild;
    float _visibleAlpha = 1.f;
    float _hiddenAlpha = 0.f;

private:
    std::shared_ptr<Services::IAudioManager> _audioManager;
    std::shared_ptr<AudioConfigSO> _audioConfig;
    bool _bringToFrontOnShow = true;
    bool _blockRaycastsWhileVisible = true;
    Engine::Ref<Engine::Transform> _target;
    Engine::Ref<Engine::Transform> _resolvedTarget;
    bool _scaleCacheInitialized = false;
};

}  // namespace ZAV::Runtime::Core
