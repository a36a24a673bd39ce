/*
 * Turns the steps into one tween timeline plus a table of loops that repeat on their own, and ties
 * the timeline's end to an awaitable result. Play and PlayAsync reach BuildSequence when a new
 * play is needed; it kills the former one, places the steps and hands the timeline to Activate,
 * whose completion hook leads to HandleSequenceComplete. Each build takes a new number from
 * _build, and timeline and loop callbacks carry it, so those of a replaced play do nothing. Step
 * listeners run in the middle of building and of starting loops and may re-enter the sequencer, so
 * the number is compared again after them.
 */
#include "feedback/animation/AnimationSequencer.h"

#include "engine/core/Log.h"
#include "engine/di/Resolver.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "feedback/IAudioManager.h"
#include "feedback/animation/AnimationConstants.h"
#include "feedback/animation/AnimationPresetLibrary.h"

#include <fmt/format.h>

#include <algorithm>

namespace ZAV::Runtime::Services::Animation {

// Sound is optional: when no audio manager resolves, PlayStepAudio still raises the step events
// and just plays no clip.
void AnimationSequencer::Construct(Engine::Resolver& resolver) {
    _audioManager = resolver.TryResolve<IAudioManager>();
}

// The reference points into the vector, so a later AddStep that makes it grow invalidates it.
AnimationSequenceItem& AnimationSequencer::AddStep(AnimationSequenceItem step) {
    _steps.push_back(std::move(step));
    return _steps.back();
}

// A play outlives its timeline: once that has ended, a running loop iteration still counts as
// live, unless loops were told to stop.
bool AnimationSequencer::IsLive() const {
    if (!_hasActiveSequence) return false;
    if (_sequence.IsAlive()) return true;
    if (_shouldStopLoops) return false;
    return std::any_of(_loopStates.begin(), _loopStates.end(),
                       [](const auto& entry) { return entry.second.CurrentAnimation.IsAlive(); });
}

void AnimationSequencer::Play(bool rebuild) {
    if (_steps.empty()) {
        RaiseOnComplete();
        return;
    }
    if (rebuild || !IsLive()) BuildSequence();
    if (IsLive() && _sequence.IsAlive()) _sequence.Play();
}

Engine::Task<> AnimationSequencer::PlayAsync(bool rebuild, Engine::CancellationToken cancellationToken) {
    if (_steps.empty()) {
        RaiseOnComplete();
        return Engine::Task<>::CompletedTask();
    }
    // A rebuild already cancels the earlier awaiter, through KillSequence. The block below covers
    // a live play that is joined without a rebuild, where the old awaiter is still pending.
    if (rebuild || !IsLive()) BuildSequence();
    if (_playCompletionSource) {
        // Moving the source out first leaves the field empty, so code that reacts to the
        // cancellation finds no pending play.
        auto previous = std::move(_playCompletionSource);
        _playCancellationRegistration.Reset();
        previous->TrySetCanceled();
    }
    _playCompletionSource = std::make_unique<Engine::TaskCompletionSource<void>>();
    Engine::Task<> task = _playCompletionSource->Task();
    // Nothing will ever complete a play that placed nothing, or whose timeline has already ended: it
    // completes now rather than leaving its awaiter waiting for good.
    if (!_hasActiveSequence || !_sequence.IsAlive()) {
        RaiseOnComplete();
        ResolvePending();
        return task;
    }
    if (cancellationToken.CanBeCanceled()) {
        // The callback holds a Ref rather than a bare pointer, since the token may outlive this
        // component.
        Engine::Ref<AnimationSequencer> self(this);
        _playCancellationRegistration = cancellationToken.Register([self] {
            if (auto* sequencer = self.Get()) sequencer->CancelActivePlay();
        });
    }
    if (IsLive() && _sequence.IsAlive()) _sequence.Play();
    return task;
}

void AnimationSequencer::ResolvePending() {
    _playCancellationRegistration.Reset();
    if (auto pending = std::move(_playCompletionSource)) pending->TrySetResult();
}

void AnimationSequencer::Stop() {
    if (IsLive()) {
        if (_sequence.IsAlive()) {
            _sequence.Pause();
            _sequence.Kill();
        }
        // Keeps HandleStepLoopComplete from building another iteration, while the current one is
        // left to finish. It also makes IsLive() false, so a Rewind() after Stop() puts the
        // targets back.
        _shouldStopLoops = true;
    }
    // A stopped play never completes: its awaiter is told so instead of waiting for good.
    if (auto pending = std::move(_playCompletionSource)) {
        _playCancellationRegistration.Reset();
        pending->TrySetCanceled();
    }
}

void AnimationSequencer::Rewind() {
    if (IsLive()) {
        if (_sequence.IsAlive()) _sequence.Kill();
    } else {
        ResetTargets();
    }
    // Clearing the flag makes IsLive() false even while loop iterations still run, so the next
    // Play() builds anew and a second Rewind() resets the targets.
    _hasActiveSequence = false;
}

void AnimationSequencer::Complete() {
    if (!IsLive()) return;
    // Must come before the loop: completing an iteration calls HandleStepLoopComplete, which would
    // otherwise start the next one.
    _shouldStopLoops = true;
    for (auto& [index, state] : _loopStates) {
        if (state.CurrentAnimation.IsAlive()) state.CurrentAnimation.Complete();
    }
    if (_sequence.IsAlive()) _sequence.Complete();
}

void AnimationSequencer::Pause() {
    if (!IsLive()) return;
    // The flag matters beyond this call: a loop whose start delay runs out during the pause is
    // created then, and WatchIteration pauses it because of this flag.
    _isPaused = true;
    _sequence.Pause();
    for (auto& [index, state] : _loopStates) state.CurrentAnimation.Pause();
}

void AnimationSequencer::Resume() {
    if (!IsLive()) return;
    _isPaused = false;
    _sequence.Play();
    for (auto& [index, state] : _loopStates) state.CurrentAnimation.Play();
}

void AnimationSequencer::TogglePlayPause() {
    if (_isPaused) {
        Resume();
    } else {
        Pause();
    }
}

void AnimationSequencer::StopAnimation() {
    // Rewind leaves loop iterations and a pending play alone, so KillSequence has to follow to end
    // both.
    Rewind();
    KillSequence();
}

uint64_t AnimationSequencer::AddCompletionCallback(std::function<void()> callback) {
    // Ids start at 1, so 0 can stand for "nothing added".
    if (!callback) return 0;
    uint64_t id = _nextCallbackId++;
    _completionCallbacks.emplace(id, _onComplete.Subscribe(std::move(callback)));
    return id;
}

void AnimationSequencer::RemoveCompletionCallback(uint64_t id) {
    _completionCallbacks.erase(id);
}

void AnimationSequencer::ClearCompletionCallbacks() {
    _completionCallbacks.clear();
}

void AnimationSequencer::SetIntensityMultiplier(float multiplier) {
    if (_steps.empty()) return;
    // A multiplier of 5 becomes 3 and 0 becomes 0.1. Loops already running keep the options copied
    // into their state when they were built.
    float clamped = std::clamp(multiplier, 0.1f, 3.f);
    for (auto& step : _steps) step.SetIntensityMultiplier(clamped);
}

void AnimationSequencer::OnEnable() {
    if (_autoPlayOnEnable) Play(true);
}

void AnimationSequencer::OnDisable() {
    Rewind();
    KillSequence();
}

// Unlike OnDisable, this does not try to put the targets back; it only ends the play.
void AnimationSequencer::OnDestroy() {
    KillSequence();
}

// Leaves _build unchanged. Until the next build, _shouldStopLoops holds back delayed loop starts
// that are still on their way; a new build clears that flag and raises _build together, so they
// then fail the number check.
void AnimationSequencer::KillSequence() {
    // Comes first, while _hasActiveSequence is still set, because CancelActivePlay pauses only a
    // live timeline.
    CancelActivePlay();
    _shouldStopLoops = true;
    _isPaused = false;
    for (auto& [index, state] : _loopStates) {
        if (state.CurrentAnimation.IsAlive()) state.CurrentAnimation.Kill();
    }
    if (_hasActiveSequence && _sequence.IsAlive()) _sequence.Kill();
    _sequence = {};
    _hasActiveSequence = false;
    _loopStates.clear();
}

// Pauses the timeline without killing it. After a token cancels, the play is therefore still live,
// and Play() without a rebuild carries on from where it stood.
void AnimationSequencer::CancelActivePlay() {
    if (!_playCompletionSource) return;
    if (IsLive() && _sequence.IsAlive()) _sequence.Pause();
    auto pending = std::move(_playCompletionSource);
    _playCancellationRegistration.Reset();
    pending->TrySetCanceled();
}

// Loop states are left alone here, so looping steps go on after the play has completed.
void AnimationSequencer::HandleSequenceComplete(uint64_t build) {
    if (build != _build) return;
    Engine::TaskCompletionSource<void>* pending = _playCompletionSource.get();
    RaiseOnComplete();
    // A listener may have started another play; its awaiter waits for that one.
    if (pending && pending == _playCompletionSource.get()) ResolvePending();
}

void AnimationSequencer::ResetTargets() {
    for (auto& step : _steps) step.ResetTargetState();
}

// Gives a sequence in either case: sequence-based presets come back as they are, a plain tween is
// wrapped in one. The result may be dead, so callers test IsAlive() before using it.
Engine::Tween AnimationSequencer::CreateStepAnimation(AnimationSequenceItem& step, float duration,
                                                      const AnimationPresetOptions& options) {
    if (AnimationPresetLibrary::IsSequenceBasedPreset(step.Preset())) {
        return AnimationPresetLibrary::CreateSequence(step.Target(), step.Preset(), duration, &options, false);
    }
    Engine::Tween tween = AnimationPresetLibrary::CreateTween(step.Target(), step.Preset(), duration, &options, false);
    Engine::TweenManager* manager = Engine::TweenManager::Current();
    if (!tween.IsAlive() || !manager) {
        Engine::Log::Warning(fmt::format("{0} Skipping step '{1}' for target '{2}' because tween could not be created.",
                                         AnimationConstants::LogPrefix, ToString(step.Preset()),
                                         step.Target().IsAlive() ? step.Target()->GetGameObject().Name() : "null"));
        return {};
    }
    Engine::Sequence wrapped = manager->NewSequence();
    wrapped.Append(tween);
    return wrapped;
}

// Also raises the step's event, before the sound. Listeners may start another play, so callers
// compare the build number afterwards.
void AnimationSequencer::PlayStepAudio(int index) {
    auto& step = _steps[static_cast<size_t>(index)];
    step.InvokeEvents();
    if (!step.StepAudio().empty() && _audioManager) _audioManager->PlaySFX(step.StepAudio());
}

// With a delay of 0.3 and a duration of 0.5, the start actions run at 0.3 and the animation spans
// 0.3 to 0.8. Without a delay they run right here, during the build, before the timeline is
// activated.
void AnimationSequencer::PlaceStep(Engine::Sequence& main, int index, float delay, Engine::Tween animation,
                                   uint64_t build) {
    if (delay > 0.f) {
        Engine::Ref<AnimationSequencer> self(this);
        main.InsertCallback(delay, [self, index, build] {
            auto* sequencer = self.Get();
            if (sequencer && build == sequencer->_build) sequencer->PlayStepAudio(index);
        });
        main.Insert(delay, animation);
    } else {
        PlayStepAudio(index);
        main.Insert(0.f, animation);
    }
}

void AnimationSequencer::Activate(Engine::Sequence main, uint64_t build) {
    Engine::Ref<AnimationSequencer> self(this);
    main.OnComplete([self, build] {
        if (auto* sequencer = self.Get()) sequencer->HandleSequenceComplete(build);
    });
    // The fields are set before the loops start, because an undelayed loop raises its event at
    // once and a listener calling Pause() or Stop() must find the play live.
    _sequence = main;
    _hasActiveSequence = true;
    StartLoopingAnimations(build);
}

void AnimationSequencer::AddLoopState(int index, float delay, float duration, AnimationPresetOptions options) {
    LoopState state;
    state.StepIndex = index;
    state.MaxIterations = options.LoopCount;  // sanitized: -1 for ever, else at least 1
    state.Delay = delay;
    state.Duration = duration;
    // Each iteration is one run: the repeating is the loop state's.
    options.Loop = false;
    options.LoopCount = 0;
    state.Options = options;
    _loopStates[index] = std::move(state);
}

void AnimationSequencer::BuildSequence() {
    KillSequence();
    _loopStates.clear();
    _shouldStopLoops = false;
    _isPaused = false;
    uint64_t build = ++_build;
    Engine::TweenManager* manager = Engine::TweenManager::Current();
    if (!manager) return;

    float total = _totalDuration;
    for (auto& step : _steps) {
        if (step.IsValid()) total = std::max(total, step.EndTime());
    }

    Engine::Sequence main;
    bool placed = false;
    for (int i = 0; i < static_cast<int>(_steps.size()); ++i) {
        auto& step = _steps[static_cast<size_t>(i)];
        if (!step.IsValid()) continue;
        // Has to precede the animation's creation, so that the cached state is the one before this
        // play moves the target.
        step.EnsureCache();
        float duration = step.Duration();
        float delay = step.Delay();
        AnimationPresetOptions options = step.GetOptions();
        if (options.Loop) {
            AddLoopState(i, delay, duration, options);
            continue;
        }
        Engine::Tween animation = CreateStepAnimation(step, duration, options);
        if (!animation.IsAlive()) continue;
        if (!placed) main = manager->NewSequence();
        PlaceStep(main, i, delay, animation, build);
        placed = true;
        // A start listener may have started or killed a play meanwhile: this one is then given up.
        if (build != _build) {
            main.Kill();
            return;
        }
    }
    if (!placed) {
        // Nothing was placed and nothing loops: no play becomes active, and PlayAsync completes at
        // once.
        if (_loopStates.empty()) return;
        main = manager->NewSequence();
        main.AppendInterval(total);
    }
    Activate(main, build);
}

void AnimationSequencer::PlayStep(int index) {
    if (index < 0 || index >= static_cast<int>(_steps.size())) return;
    auto& step = _steps[static_cast<size_t>(index)];
    if (!step.IsValid()) return;
    KillSequence();
    // The cache is filled before the reset, so a target never seen before is reset to its present
    // state.
    step.EnsureCache();
    step.ResetTargetState();
    _loopStates.clear();
    _shouldStopLoops = false;
    _isPaused = false;
    uint64_t build = ++_build;
    Engine::TweenManager* manager = Engine::TweenManager::Current();
    if (!manager) return;

    float duration = step.Duration();
    float delay = step.Delay();
    AnimationPresetOptions options = step.GetOptions();
    Engine::Sequence main;
    if (options.Loop) {
        AddLoopState(index, delay, duration, options);
        main = manager->NewSequence();
        // The play completes when the first iteration is due to end, at 0.7 for a delay of 0.2 and
        // a duration of 0.5; the loop itself goes on.
        main.AppendInterval(delay + duration);
    } else {
        Engine::Tween animation = CreateStepAnimation(step, duration, options);
        if (!animation.IsAlive()) return;
        main = manager->NewSequence();
        PlaceStep(main, index, delay, animation, build);
        if (build != _build) {
            main.Kill();
            return;
        }
    }
    Activate(main, build);
}

void AnimationSequencer::RewindStep(int index) {
    // The whole play ends, not just this step, even when the index is out of range.
    KillSequence();
    if (index >= 0 && index < static_cast<int>(_steps.size())) _steps[static_cast<size_t>(index)].ResetTargetState();
}

void AnimationSequencer::StartLoopingAnimations(uint64_t build) {
    Engine::TweenManager* manager = Engine::TweenManager::Current();
    // The indices are copied because starting a loop runs listeners that may rebuild and so change
    // _loopStates during the walk.
    std::vector<int> indices;
    for (const auto& [index, state] : _loopStates) indices.push_back(index);
    for (int index : indices) {
        auto it = _loopStates.find(index);
        if (it == _loopStates.end()) continue;
        if (it->second.Delay > 0.f && manager) {
            Engine::Ref<AnimationSequencer> self(this);
            // Not tracked: a kill leaves it running, and the build check makes it start nothing then.
            manager->DelayedCall(it->second.Delay, [self, index, build] {
                if (auto* sequencer = self.Get()) sequencer->StartLoopAnimation(index, build);
            });
        } else {
            StartLoopAnimation(index, build);
        }
    }
}

// The event and sound belong to the loop's start: later iterations, built by
// HandleStepLoopComplete, do not repeat them.
void AnimationSequencer::StartLoopAnimation(int index, uint64_t build) {
    if (_shouldStopLoops || build != _build) return;
    auto it = _loopStates.find(index);
    if (it == _loopStates.end()) return;
    PlayStepAudio(index);
    if (build != _build) return;
    // Looked up again because a listener may have cleared the map.
    it = _loopStates.find(index);
    if (it == _loopStates.end()) return;
    LoopState& state = it->second;
    state.CurrentAnimation = CreateStepAnimation(_steps[static_cast<size_t>(index)], state.Duration, state.Options);
    WatchIteration(state, build);
}

void AnimationSequencer::HandleStepLoopComplete(int index, uint64_t build) {
    if (_shouldStopLoops || build != _build) return;
    auto it = _loopStates.find(index);
    if (it == _loopStates.end()) return;
    LoopState& state = it->second;
    ++state.CurrentIteration;
    // CurrentIteration counts finished runs: with MaxIterations 3 the third completion ends the
    // loop, while -1 never meets this test.
    if (state.MaxIterations >= 0 && state.CurrentIteration >= state.MaxIterations) return;
    // Built anew from where the target stands now, so relative presets keep adding up.
    state.CurrentAnimation = CreateStepAnimation(_steps[static_cast<size_t>(index)], state.Duration, state.Options);
    WatchIteration(state, build);
}

void AnimationSequencer::WatchIteration(LoopState& state, uint64_t build) {
    if (!state.CurrentAnimation.IsAlive()) return;
    if (_isPaused) state.CurrentAnimation.Pause();
    Engine::Ref<AnimationSequencer> self(this);
    // The callback takes the index, not the state, whose map entry may be gone by then.
    int index = state.StepIndex;
    state.CurrentAnimation.OnComplete([self, index, build] {
        if (auto* sequencer = self.Get()) sequencer->HandleStepLoopComplete(index, build);
    });
}

}  // namespace ZAV::Runtime::Services::Animation
