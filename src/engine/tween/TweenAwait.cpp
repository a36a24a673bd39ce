/*
 * Bridges a tween's finish listener to a task: the listener's own copy of the source ends it,
 * possibly before AddFinishListener returns.
 */
#include "engine/tween/TweenAwait.h"

#include "engine/async/TaskCompletionSource.h"

namespace Engine {

Task<> WaitForCompletionAsync(const Tween& tween) {
    TaskCompletionSource<> source;
    tween.AddFinishListener([source](bool completed) mutable {
        if (completed) {
            source.TrySetResult();
        } else {
            source.TrySetCanceled();
        }
    });
    return source.Task();
}

}  // namespace Engine
