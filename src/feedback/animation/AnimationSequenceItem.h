#pragma once
// One step of an animation sequencer: a target, a preset, when it starts and how long it runs, the
// preset's options, an optional sound and an event raised when the step starts. Templates author steps;
// the sequencer owns them. A step also caches its target's first-seen state so that a rewind can put the
// target back.

#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Quaternion.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Vector3.h"
#include "feedback/animation/AnimationPresetOptions.h"
#include "feedback/animation/AnimationPresetType.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
}  // namespace Engine

namespace ZAV::Runtime::Services::Animation {

// A component that can be called by a method name a template stored for a step's event.
class IAnimationStepReceiver {
public:
    virtual ~IAnimationStepReceiver() = default;
    // False when the component has no such method.
    virtual bool InvokeStepMethod(std::string_view method) = 0;
};

// The event of a step: listeners bound by the template (a target and a method name, usually with the call
// itself) and listeners added at run time.
class AnimationStepEvent {
public:
    struct BoundListener {
        Engine::Ref<Engine::Component> target;
        std::string method;
        // Empty when the template stored only the name: the sequencer then finds the method by name.
        std::function<void()> call;
    };

    AnimationStepEvent() : _runtime(std::make_unique<Engine::Event<>>()) {}

    void AddBoundListener(Engine::Ref<Engine::Component> target, std::string method, std::function<void()> call = {}) {
        _bound.push_back({std::move(target), std::move(method), std::move(call)});
    }
    [[nodiscard]] Engine::Subscription AddListener(std::function<void()> listener) {
        return _runtime->Subscribe(std::move(listener));
    }
    const std::vector<BoundListener>& BoundListeners() const { return _bound; }

    // Calls every bound listener that carries its call (its target, when it has one, still alive), then
    // the run-time listeners. Errors are not caught.
    void Invoke() const;

private:
    std::vector<BoundListener> _bound;
    std::unique_ptr<Engine::Event<>> _runtime;
};

class AnimationSequenceItem {
public:
    AnimationSequenceItem() = default;
    AnimationSequenceItem(Engine::Ref<Engine::Transform> target, AnimationPresetType preset, float delay,
                          float duration, std::optional<AnimationPresetOptions> options);

    // --- authoring -----------------------------------------------------------------------------------
    void SetLabel(std::string label) { _label = std::move(label); }
    void SetTarget(Engine::Ref<Engine::Transform> target) { _target = std::move(target); }
    void SetPreset(AnimationPresetType preset) { _preset = preset; }
    void SetDelay(float seconds) { _delay = seconds; }
    void SetDuration(float seconds) { _duration = seconds; }
    // The end time of the older start/end form; migrated into the duration at the first read.
    void SetLegacyEndTime(float seconds) { _legacyEndTime = seconds; }
    void SetOptions(std::optional<AnimationPresetOptions> options) { _options = std::move(options); }
    void SetStepAudio(std::string clip) { _stepAudio = std::move(clip); }
    void SetFallbackDirectInvoke(bool value) { _fallbackDirectInvoke = value; }

    // --- reading -------------------------------------------------------------------------------------
    const std::string& Label() const { return _label; }
    const Engine::Ref<Engine::Transform>& Target() const { return _target; }
    AnimationPresetType Preset() const { return _preset; }
    const std::string& StepAudio() const { return _stepAudio; }
    AnimationStepEvent& OnStepEvent() { return _onStepEvent; }
    bool IsValid() const { return _target.IsAlive(); }
    float Delay() const { return _delay > 0.f ? _delay : 0.f; }
    // At least 0.01; migrates a legacy end time first.
    float Duration();
    float EndTime() { return Delay() + Duration(); }
    float LegacyEndTime() const { return _legacyEndTime; }
    float StoredDuration() const { return _duration; }
    float IntensityMultiplier() const { return _runtimeIntensityMultiplier; }

    float ResolveDuration();
    // A sanitized copy of the options (or of the defaults) with the intensity multiplier applied.
    AnimationPresetOptions GetOptions() const;
    void SetIntensityMultiplier(float multiplier);

    // Raises the step's event, then, with the fallback on, calls by name the bound listeners that the
    // event itself could not call.
    void InvokeEvents();

    void CacheInitialState();
    void EnsureCache() {
        if (!_cacheInitialized) CacheInitialState();
    }
    void ResetTargetState();

private:
    std::string _label;
    Engine::Ref<Engine::Transform> _target;
    AnimationPresetType _preset = AnimationPresetType::ScaleIn;
    float _delay = 0.f;
    float _duration = 0.5f;
    float _legacyEndTime = 0.f;
    std::optional<AnimationPresetOptions> _options = AnimationPresetOptions::Default();
    std::string _stepAudio;
    AnimationStepEvent _onStepEvent;
    bool _fallbackDirectInvoke = true;

    float _runtimeIntensityMultiplier = 1.f;
    Engine::Vector3 _initialScale = Engine::Vector3::One();
    Engine::Vector3 _initialLocalPosition;
    Engine::Vector3 _initialAnchoredPosition;
    Engine::Quaternion _initialLocalRotation = Engine::Quaternion::Identity();
    std::optional<float> _initialAlpha;
    std::optional<Engine::Color> _initialColor;
    std::optional<float> _initialFillAmount;
    bool _cacheInitialized = false;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::Graphic> _graphic;
    Engine::Ref<Engine::Image> _image;
};

}  // namespace ZAV::Runtime::Services::Animation
