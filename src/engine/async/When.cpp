/*
 * Implements the race behind WhenAny: a callback on each input shares one state, and the first to
 * run settles the combined task and unhooks the rest. Inputs already complete are checked before
 * any callback is added. The state holds its inputs weakly, so the race does not keep a task
 * alive.
 */
#include "engine/async/When.h"

namespace Engine::Detail {

namespace {
struct AnyState {
    TaskCompletionSource<size_t> source;
    std::vector<std::weak_ptr<TaskStateBase>> inputs;
    std::vector<uint64_t> callbacks;
    bool done = false;

    void Win(size_t index, TaskStateBase& winner) {
        if (done) return;
        done = true;
        for (size_t i = 0; i < inputs.size(); ++i) {
            // The winner's callback is the one running now, so it is left in place; 0 marks an
            // input with no callback.
            if (i == index || callbacks[i] == 0) continue;
            if (auto input = inputs[i].lock()) input->Remove(callbacks[i]);
        }
        auto keep = source;
        if (winner.Error()) {
            winner.MarkObserved();
            keep.TrySetException(winner.Error());
        } else {
            keep.TrySetResult(index);
        }
    }
};
}  // namespace

Task<size_t> WhenAnyOf(std::vector<std::shared_ptr<TaskStateBase>> states) {
    if (states.empty()) throw std::invalid_argument("WhenAny of no tasks");
    auto any = std::make_shared<AnyState>();
    auto task = any->source.Task();
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i]->IsCompleted()) {
            // `inputs` is still empty here, so Win has nothing to unhook.
            any->Win(i, *states[i]);
            return task;
        }
    }
    any->callbacks.resize(states.size(), 0);
    for (size_t i = 0; i < states.size(); ++i) {
        any->inputs.push_back(states[i]);
        std::weak_ptr<TaskStateBase> input = states[i];
        // The callbacks own the combined state: when every input is abandoned, so is the result.
        any->callbacks[i] = states[i]->AddCallback([any, i, input] {
            if (auto winner = input.lock()) any->Win(i, *winner);
        });
    }
    return task;
}

}  // namespace Engine::Detail
