#pragma once
// The awaitable form of tweens and sequences: the task completes when the tween completes and is
// cancelled (OperationCanceled) when the tween is killed, or its target destroyed, before its end. A
// handle that is empty or already dead gives a task that has already ended the way the tween did.

#include "engine/async/Task.h"
#include "engine/tween/Tween.h"

namespace Engine {

Task<> WaitForCompletionAsync(const Tween& tween);

}  // namespace Engine
