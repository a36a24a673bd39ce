#pragma once
// What the busted stamp and the score-commit sign share: a scaled target, a child group that shows the
// sign and catches taps while it is up, and the show that ends only when the sign's own animation has.

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/elements/BaseOverlay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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
    // How one effect plays: the show runs without the UI system's animation, the sign starts at
    // `startScale` with its sound, `build` appends the effect's own steps, and the show ends when they
    // have played (the sign at `vanishScale`, hidden through the overlay base), or when the overlay is
    // hidden, disabled or shown again first.
    struct Effect {
        Engine::Vector3 startScale;
        Engine::Vector3 vanishScale;
        const std::string AudioConfigSO::*sound = nullptr;
        // False when every step has no duration: the sign is shown, sounds and is gone at once.
        bool animated = true;
        std::function<void(Engine::Sequence&)> build;
        // Started with the steps, for the show of that number; a show whose steps are killed from
        // outside waits for it instead of ending with them.
        std::function<Engine::Task<>(uint32_t show)> safetyNet;
    };
    Engine::Task<> PlayEffectAsync(Effect effect);
    // Whether that show still holds its steps: they have neither finished nor been stopped here, though
    // something else may have killed them.
    bool IsShowPending(uint32_t show) const { return show == _showSerial && _activeSequence != Engine::Tween{}; }
    // The end of a show that ran its course: the sign at `vanishScale` and hidden, and the overlay hidden
    // through its base, not through this class.
    void FinishEffect(Engine::Vector3 vanishScale);

    void OnDisable() override;

    static bool IsZero(Engine::Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f; }
    // Builds the scale record on the first show; subclasses then replace zero scales.
    bool CacheScale();
    void SetScale(Engine::Vector3 scale);
    // Ends the show that waits for the sequence, if any. The slot is emptied before the kill, so that the
    // show, resumed by it, knows it was stopped here.
    void StopSequence() {
        const Engine::Tween sequence = std::exchange(_activeSequence, {});
        if (sequence.IsAlive()) sequence.Kill(false);
    }
    // A scale tween of the target from `from` to `to`.
    Engine::Tween ScaleStep(Engine::Vector3 from, Engine::Vector3 to, float duration, Engine::Ease ease);
    // The shrink and fade that end both effects. Of no duration, it is applied when the sequence gets
    // there, not while it is built: applied at once the effect would never be seen.
    void AppendVanish(Engine::Sequence& sequence, Engine::Vector3 from, Engine::Vector3 to, float duration,
                      Engine::Ease scaleEase, Engine::Ease alphaEase);

    Engine::Vector3 _baseScale = Engine::Vector3::One();

private:
    void SetOverlayVisible(bool visible);
    void PlaySound(const std::string AudioConfigSO::*clip);
    void BringToFront();

    Engine::Tween _activeSequence;
    uint32_t _showSerial = 0;
    Engine::Ref<Engine::CanvasGroup> _canvasGroupChild;
    float _visibleAlpha = 1.f;
    float _hiddenAlpha = 0.f;
    std::shared_ptr<Services::IAudioManager> _audioManager;
    std::shared_ptr<AudioConfigSO> _audioConfig;
    bool _bringToFrontOnShow = true;
    bool _blockRaycastsWhileVisible = true;
    Engine::Ref<Engine::Transform> _target;
    Engine::Ref<Engine::Transform> _resolvedTarget;
    bool _scaleCacheInitialized = false;
};

}  // namespace ZAV::Runtime::Core
