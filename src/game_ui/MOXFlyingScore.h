#pragma once
// The label that carries a shut tile's value to its side's round score: a pop, then a flight that backs
// off before rushing in while it shrinks. Its panel activates it from a pool and takes it back on landing.

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>

namespace ZAV::Runtime::Services {
class IAudioManager;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {

struct AudioConfigSO;

class MOXFlyingScore : public Engine::Component {
public:
    struct Settings {
        float preMoveScaleDuration = 0.1f;
        float preMoveScaleMultiplier = 1.2f;
        Engine::Ease preMoveScaleEase = Engine::Ease::OutBack;
        float flyDuration = 0.5f;
        float moveEndScale = 0.6f;
        Engine::Ease moveScaleEase = Engine::Ease::InBack;
    };

    void Construct(Engine::Resolver& resolver) override;
    void SetAudio(std::shared_ptr<Services::IAudioManager> audio, std::shared_ptr<AudioConfigSO> config) {
        _audioManager = std::move(audio);
        _audioConfig = std::move(config);
    }
    void SetLabels(Engine::Text* label1, Engine::Text* label2) {
        _label1 = label1;
        _label2 = label2;
    }
    void SetScaleTarget(Engine::Transform* target) { _scaleTarget = target; }
    void SetParticleObject(Engine::GameObject* particles) { _particleObject = particles; }
    Settings& Tuning() { return _settings; }

    // onComplete runs once, when this flight lands; a new Play drops the earlier flight's. onInterrupted
    // runs instead when the label is deactivated in mid-flight, so that whoever waits for the landing
    // (the panel's countdown) is not left waiting.
    void Play(Engine::Vector3 startWorldPos, Engine::Vector3 targetWorldPos, int value,
              std::function<void()> onComplete, std::function<void()> onInterrupted = {});
    bool IsFlying() const { return _sequence.IsAlive(); }

protected:
    void OnDisable() override;

private:
    void CacheScale();
    void SetScale(Engine::Vector3 scale);
    void StopFlight();

    std::shared_ptr<Services::IAudioManager> _audioManager;
    std::shared_ptr<AudioConfigSO> _audioConfig;
    Engine::Ref<Engine::Text> _label1;
    Engine::Ref<Engine::Text> _label2;
    Engine::Ref<Engine::Transform> _scaleTarget;
    Engine::Ref<Engine::GameObject> _particleObject;
    Settings _settings;

    std::function<void()> _onComplete;
    std::function<void()> _onInterrupted;
    Engine::Tween _sequence;
    Engine::Tween _tween;
    Engine::Vector3 _baseScale = Engine::Vector3::One();
    bool _scaleCacheInitialized = false;
};

}  // namespace ZAV::Runtime::Core
