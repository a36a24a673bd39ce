/*
 * Puts a number on two labels and moves and scales them through one tween sequence, reporting the
 * end through one of two stored callbacks. Play replaces the callbacks, stops an earlier flight,
 * resets the pose and starts the new sequence. From there either the landing or OnDisable ends the
 * flight, and both empty the stored callbacks, so one flight cannot report twice.
 */
#include "game_ui/MOXFlyingScore.h"

#include "config/AudioConfigSO.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "feedback/IAudioManager.h"
#include "game_ui/TileMotion.h"

#include <string>

namespace ZAV::Runtime::Core {

void MOXFlyingScore::Construct(Engine::Resolver& resolver) {
    _audioManager = resolver.TryResolve<Services::IAudioManager>();
    _audioConfig = resolver.TryResolve<AudioConfigSO>();
}

// The resting scale is read a single time, before the first flight changes it; a later read could
// take a popped or shrunken scale for the base. With no target at that moment the base stays at
// one.
void MOXFlyingScore::CacheScale() {
    if (_scaleCacheInitialized) return;
    _scaleCacheInitialized = true;
    if (auto* target = _scaleTarget.Get()) _baseScale = target->LocalScale();
}

void MOXFlyingScore::SetScale(Engine::Vector3 scale) {
    if (auto* target = _scaleTarget.Get()) target->SetLocalScale(scale);
}

void MOXFlyingScore::StopFlight() {
    TileMotion::Stop(_tween);
    TileMotion::Stop(_sequence);
}

void MOXFlyingScore::Play(Engine::Vector3 startWorldPos, Engine::Vector3 targetWorldPos, int value,
                          std::function<void()> onComplete, std::function<void()> onInterrupted) {
    _onComplete = std::move(onComplete);
    _onInterrupted = std::move(onInterrupted);
    CacheScale();
    StopFlight();
    SetScale(_baseScale);
    GetTransform().SetPosition(startWorldPos);
    const std::string text = std::to_string(value);
    if (auto* label = _label1.Get()) label->SetText(text);
    if (auto* label = _label2.Get()) label->SetText(text);
    if (auto* particles = _particleObject.Get()) particles->SetActive(true);
    if (_audioManager) _audioManager->PlaySFX(_audioConfig ? _audioConfig->MOXFlyingScoreSound : std::string{});

    auto* tweens = Engine::TweenManager::Current();
    const Engine::Vector3 popped = _baseScale * _settings.preMoveScaleMultiplier;
    auto land = [this] {
        // Handles and callbacks are emptied before the report, so done may start a new flight or
        // deactivate the label without OnDisable taking this flight for an interrupted one.
        _sequence = {};
        _tween = {};
        if (auto* particles = _particleObject.Get()) particles->SetActive(false);
        auto done = std::move(_onComplete);
        _onComplete = nullptr;
        _onInterrupted = nullptr;
        if (done) done();
    };
    // Without a tween manager the label jumps to the target and reports its landing before Play
    // returns.
    if (!tweens) {
        GetTransform().SetPosition(targetWorldPos);
        land();
        return;
    }
    Engine::Sequence sequence = tweens->NewSequence();
    if (_settings.preMoveScaleDuration > 0.f) {
        const Engine::Vector3 base = _baseScale;
        sequence.Append(tweens
                            ->Value(0.f, 1.f, _settings.preMoveScaleDuration,
                                    [this, base, popped](float p) { SetScale(base + (popped - base) * p); })
                            .SetEase(_settings.preMoveScaleEase));
    } else {
        SetScale(popped);
    }
    Engine::Tween move = tweens->Value(0.f, 1.f, _settings.flyDuration, [this, startWorldPos, targetWorldPos](float p) {
        GetTransform().SetPosition(startWorldPos + (targetWorldPos - startWorldPos) * p);
    });
    move.SetEase(Engine::Ease::InBack);
    // The end scale is absolute, not a multiple of the base. With a base of 1 and the default
    // settings the label shrinks from 1.2 to 0.6, and at p = 0.5 it stands at 1.2 + (0.6 - 1.2) *
    // 0.5 = 0.9.
    const Engine::Vector3 end{_settings.moveEndScale, _settings.moveEndScale, _settings.moveEndScale};
    Engine::Tween shrink = tweens->Value(0.f, 1.f, _settings.flyDuration,
                                         [this, popped, end](float p) { SetScale(popped + (end - popped) * p); });
    shrink.SetEase(_settings.moveScaleEase);
    sequence.Append(move);
    sequence.Join(shrink);
    sequence.OnComplete(land);
    sequence.SetTarget(Engine::Ref<MOXFlyingScore>(this));
    _tween = move;
    _sequence = sequence;
}

void MOXFlyingScore::OnDisable() {
    // Read before StopFlight, because a stopped sequence no longer tells whether a flight was cut
    // short.
    const bool wasFlying = _sequence.IsAlive();
    StopFlight();
    _onComplete = nullptr;
    auto interrupted = std::move(_onInterrupted);
    _onInterrupted = nullptr;
    if (wasFlying && interrupted) interrupted();
    if (auto* particles = _particleObject.Get()) particles->SetActive(false);
    if (_scaleCacheInitialized) SetScale(_baseScale);
}

}  // namespace ZAV::Runtime::Core
