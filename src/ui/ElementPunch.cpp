/*
 * Shows an element at once, then punches its panel's scale and returns a delay as long as the
 * punch.
 */
#include "ui/ElementPunch.h"

#include "engine/async/Delay.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace ZAV::Runtime::Services {

Engine::Task<> ElementPunch::ShowAsync(Engine::Component& element, Engine::Transform* panel, const PunchSettings& punch,
                                       float direction, const std::function<void()>& showInstant) {
    (void)element;
    showInstant();
    if (panel) {
        // A strength of 0.2 with direction -1 gives -0.2 on all three axes.
        const float s = punch.strength * direction;
        Engine::TransformTweens::PunchScale(Engine::Ref<Engine::Transform>(panel), {s, s, s}, punch.duration,
                                            static_cast<float>(punch.vibrato))
            .SetEase(punch.easeBetweenShakes);
    }
    // Returned without a panel too, so the caller waits equally long either way.
    return Engine::Delay(punch.duration);
}

}  // namespace ZAV::Runtime::Services
