/*
 * Holds the runtime side of one sequencer step: its timing, its effective options, its listeners
 * and the target's starting look. Duration and options are worked out on request from the stored
 * values, with limits applied on the way out. CacheInitialState records the target's transform and
 * visuals, and ResetTargetState writes them back, so the cache has to be taken before a tween
 * changes the target. Step events run through AnimationStepEvent first, then through a by-name
 * fallback for listeners without a callable.
 */
#include "feedback/animation/AnimationSequenceItem.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ZAV::Runtime::Services::Animation {

void AnimationStepEvent::Invoke() const {
    // Copied: a listener may add another while the event runs.
    auto bound = _bound;
    for (const auto& listener : bound) {
        if (!listener.call) continue;
        // Skips a listener whose target was set but has since been destroyed; one that never had a
        // target still runs.
        if (listener.target.Address() && !listener.target.IsAlive()) continue;
        listener.call();
    }
    _runtime->Invoke();
}

AnimationSequenceItem::AnimationSequenceItem(Engine::Ref<Engine::Transform> target, AnimationPresetType preset,
                                             float delay, float duration, std::optional<AnimationPresetOptions> options)
    : _target(std::move(target)), _preset(preset), _delay(delay), _duration(duration), _options(std::move(options)) {}

float AnimationSequenceItem::ResolveDuration() {
    // An old step stored its end time instead of a duration: end 1.5 with delay 0.5 gives 1.0.
    // Clearing the end time makes the conversion happen once, so later calls return the stored
    // duration.
    if (_legacyEndTime > _delay) {
        float migrated = std::max(_legacyEndTime - _delay, 0.01f);
        bool same = std::abs(migrated - _duration) <= 1e-6f * std::max(std::abs(migrated), std::abs(_duration));
        if (!same) _duration = migrated;
        _legacyEndTime = 0.f;
    }
    return _duration;
}

float AnimationSequenceItem::Duration() {
    return std::max(ResolveDuration(), 0.01f);
}

AnimationPresetOptions AnimationSequenceItem::GetOptions() const {
    AnimationPresetOptions options =
        AnimationPresetOptions::Sanitize(_options ? *_options : AnimationPresetOptions::Default());
    // Clamped again because the product can leave the range Sanitize ensured: 2 times a multiplier
    // of 2 gives 4, which becomes 3. The stored options keep their own intensity.
    options.Intensity = std::clamp(options.Intensity * _runtimeIntensityMultiplier, 0.1f, 3.f);
    return options;
}

void AnimationSequenceItem::SetIntensityMultiplier(float multiplier) {
    _runtimeIntensityMultiplier = std::clamp(multiplier, 0.1f, 3.f);
}

void AnimationSequenceItem::InvokeEvents() {
    const auto& bound = _onStepEvent.BoundListeners();
    _onStepEvent.Invoke();
    if (!_fallbackDirectInvoke || bound.empty()) return;
    // Only listeners the event could not call are called directly: calling the others again would run
    // every step listener twice.
    auto listeners = bound;
    for (const auto& listener : listeners) {
        // The fallback needs a live target and a method name, since the method is looked up by
        // that name on the receiver.
        if (listener.call || !listener.target.IsAlive() || listener.method.empty()) continue;
        auto* receiver = dynamic_cast<IAnimationStepReceiver*>(listener.target.Get());
        if (!receiver) continue;
        try {
            receiver->InvokeStepMethod(listener.method);
        } catch (const std::exception& error) {
            // Logged and swallowed, so one failing receiver does not stop the listeners after it.
            Engine::Log::Error(fmt::format("[AnimationSequenceItem] Fallback invocation error on {0}.{1}: {2}",
                                           listener.target->GetGameObject().Name(), listener.method, error.what()));
        }
    }
}

void AnimationSequenceItem::CacheInitialState() {
    auto* target = _target.Get();
    if (!target) return;
    _initialScale = target->LocalScale();
    _initialLocalPosition = target->LocalPosition();
    _initialLocalRotation = target->LocalRotation();
    _rectTransform = dynamic_cast<Engine::RectTransform*>(target);
    _initialAnchoredPosition = _rectTransform ? Engine::Vector3(_rectTransform->AnchoredPosition()) : Engine::Vector3{};

    Engine::GameObject& object = target->GetGameObject();
    _canvasGroup = object.GetComponent<Engine::CanvasGroup>();
    _image = object.GetComponent<Engine::Image>();
    _graphic = object.GetComponent<Engine::Graphic>();
    // The first component found supplies the alpha: group, then image, then graphic. With a group
    // present, no colour is read here.
    if (auto* group = _canvasGroup.Get()) {
        _initialAlpha = group->Alpha();
    } else if (auto* image = _image.Get()) {
        _initialColor = image->GetColor();
        // Colour channels are bytes, so 51 becomes 0.2; without the cast the integer division
        // would give 0 for everything below 255.
        _initialAlpha = static_cast<float>(image->GetColor().a) / 255.f;
        _initialFillAmount = image->FillAmount();
    } else if (auto* graphic = _graphic.Get()) {
        _initialColor = graphic->GetColor();
        _initialAlpha = static_cast<float>(graphic->GetColor().a) / 255.f;
    }
    _cacheInitialized = true;
}

void AnimationSequenceItem::ResetTargetState() {
    auto* target = _target.Get();
    if (!target) return;
    EnsureCache();
    target->SetLocalScale(_initialScale);
    target->SetLocalPosition(_initialLocalPosition);
    target->SetLocalRotation(_initialLocalRotation);
    // For a UI rect the anchored position is written last, after the local position, so it has the
    // final say on placement.
    if (auto* rect = _rectTransform.Get()) rect->SetAnchoredPosition(_initialAnchoredPosition.XY());
    if (auto* group = _canvasGroup.Get(); group && _initialAlpha) {
        group->SetAlpha(*_initialAlpha);
    } else if (auto* graphic = _graphic.Get(); graphic && _initialColor) {
        graphic->SetColor(*_initialColor);
    }
    if (auto* image = _image.Get(); image && _initialFillAmount) image->SetFillAmount(*_initialFillAmount);
}

}  // namespace ZAV::Runtime::Services::Animation
