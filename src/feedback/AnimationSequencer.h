#pragma once
// The appear or disappear animation of a UI element. Until the animation system fills it with authored
// steps, a sequence is a list of timed steps played one after another in scaled game time.

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace ZAV::Runtime::Services {

class AnimationSequencer : public Engine::Component {
public:
    // Adds a step that lasts `seconds`.
    void AddStep(float seconds) { _steps.push_back(seconds); }
    bool HasSteps() const { return !_steps.empty(); }
    bool IsPlaying() const { return _sequenceAlive; }

    // Stops a live sequence without completing it; a pending play stays pending until the next play
    // cancels it. Afterwards no sequence is active.
    void Rewind();
    // Completes when the sequence completes; an earlier pending play ends cancelled.
    Engine::Task<> PlayAsync(bool rebuild = false, Engine::CancellationToken cancellation = {});

    Engine::Event<>& OnFinished() { return _finished; }

protected:
    void OnDestroy() override;

private:
    Engine::Task<> RunSequence(uint64_t generation, Engine::CancellationToken token);
    void Finish(uint64_t generation);

    std::vector<float> _steps;
    bool _sequenceAlive = false;
    uint64_t _generation = 0;
    std::unique_ptr<Engine::CancellationTokenSource> _sequenceSource;
    std::unique_ptr<Engine::TaskCompletionSource<void>> _pending;
    Engine::CancellationRegistration _linked;
    Engine::Event<> _finished;
};

}  // namespace ZAV::Runtime::Services
