#pragma once
// Plays a short timeline of preset animations: every step starts after its own delay, counted from the
// start of the play, and runs its preset for its duration; a step whose options ask for looping runs on
// its own, repeated, beside the timeline. The play completes when the last non-looping step ends, which
// raises OnComplete and completes the awaited play. The appear and disappear animations of every UI
// element are sequencers: elements call Rewind(), then await PlayAsync(true).
//
// Main thread only; everything runs on scaled game time.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "feedback/animation/AnimationSequenceItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ZAV::Runtime::Services {
class IAudioManager;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Services::Animation {

class AnimationSequencer : public Engine::Component {
public:
    struct LoopState {
        int StepIndex = 0;
        int CurrentIteration = 0;
        int MaxIterations = -1;  // -1: until loops are stopped
        Engine::Tween CurrentAnimation;
        float Delay = 0.f;
        float Duration = 0.f;
        AnimationPresetOptions Options;
        bool IsInfinite() const { return MaxIterations < 0; }
    };

    // --- authoring -----------------------------------------------------------------------------------
    void SetLabel(std::string label) { _label = std::move(label); }
    AnimationSequenceItem& AddStep(AnimationSequenceItem step);
    void SetAutoPlay(bool value) { _autoPlayOnEnable = value; }
    void SetUseUnscaledTime(bool value) { _useUnscaledTime = value; }
    void SetTotalDuration(float seconds) { _totalDuration = seconds > 0.f ? seconds : 0.f; }

    // --- playing -------------------------------------------------------------------------------------
    // Builds a new play when asked or when none is live, then unpauses it. Without steps it only raises
    // OnComplete.
    void Play(bool rebuild = false);
    // As Play, and completes when the play completes. A previous pending play ends cancelled; so does this
    // one on the token, the next PlayAsync, Stop() and any kill of the play. A play with nothing to wait
    // for (no step could be built, or the timeline has already completed) completes at once.
    Engine::Task<> PlayAsync(bool rebuild = false, Engine::CancellationToken cancellationToken = {});
    // Stops the timeline without completing it and lets running loop iterations finish; a pending play
    // ends cancelled.
    void Stop();
    // A live play is stopped where it stands (targets stay, loops run on); otherwise every step's target
    // goes back to its cached first state. Either way no play is active afterwards.
    void Rewind();
    // Jumps every live step to its end and completes the play.
    void Complete();
    void Pause();
    void Resume();
    void TogglePlayPause();
    void PlayAnimation() { Play(true); }
    void StopAnimation();
    // One step alone, from its target's cached first state.
    void PlayStep(int index);
    void RewindStep(int index);

    // Listeners of OnComplete added at run time (an empty callback is ignored and gives 0).
    uint64_t AddCompletionCallback(std::function<void()> callback);
    void RemoveCompletionCallback(uint64_t id);
    void ClearCompletionCallbacks();
    // Scales the preset intensity of every step (kept in 0.1..3) from the next build on.
    void SetIntensityMultiplier(float multiplier);

    // Raised when a play completes, and at once by Play/PlayAsync without steps.
    Engine::Event<>& OnComplete() { return _onComplete; }

    // --- queries -------------------------------------------------------------------------------------
    bool IsActive() const { return IsLive(); }
    bool IsPaused() const { return _isPaused; }
    bool AutoPlayOnEnable() const { return _autoPlayOnEnable; }
    bool UseUnscaledTime() const { return _useUnscaledTime; }
    float TotalDuration() const { return _totalDuration; }
    std::span<const AnimationSequenceItem> Steps() const { return _steps; }
    AnimationSequenceItem& StepAt(int index) { return _steps.at(static_cast<size_t>(index)); }
    const std::string& Label() const { return _label; }
    const std::map<int, LoopState>& LoopStates() const { return _loopStates; }

    void Construct(Engine::Resolver& resolver) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool IsLive() const;
    void BuildSequence();
    void KillSequence();
    void CancelActivePlay();
    void HandleSequenceComplete(uint64_t build);
    void Activate(Engine::Sequence main, uint64_t build);
    Engine::Tween CreateStepAnimation(AnimationSequenceItem& step, float duration,
                                      const AnimationPresetOptions& options);
    // Places a step on the main timeline at its delay; its start actions run when it starts.
    void PlaceStep(Engine::Sequence& main, int index, float delay, Engine::Tween animation, uint64_t build);
    void PlayStepAudio(int index);
    void AddLoopState(int index, float delay, float duration, AnimationPresetOptions options);
    void StartLoopingAnimations(uint64_t build);
    void StartLoopAnimation(int index, uint64_t build);
    void HandleStepLoopComplete(int index, uint64_t build);
    void WatchIteration(LoopState& state, uint64_t build);
    void ResetTargets();
    void RaiseOnComplete() { _onComplete.Invoke(); }
    void ResolvePending();

    std::string _label = "Sequence";
    bool _autoPlayOnEnable = false;
    bool _useUnscaledTime = false;
    float _totalDuration = 1.f;
    std::vector<AnimationSequenceItem> _steps;
    Engine::Event<> _onComplete;
    std::map<uint64_t, Engine::Subscription> _completionCallbacks;
    uint64_t _nextCallbackId = 1;

    std::shared_ptr<IAudioManager> _audioManager;
    Engine::Sequence _sequence;
    bool _hasActiveSequence = false;
    std::unique_ptr<Engine::TaskCompletionSource<void>> _playCompletionSource;
    Engine::CancellationRegistration _playCancellationRegistration;
    std::map<int, LoopState> _loopStates;
    bool _shouldStopLoops = false;
    bool _isPaused = false;
    // Tells the callbacks of an earlier play from those of the current one.
    uint64_t _build = 0;
};

}  // namespace ZAV::Runtime::Services::Animation
