/*
 * Adds a self-hiding timer and tap handling to the base element, with the show, hide and dispose
 * overrides keeping the timer in step with the banner's state.
 */
#pragma once
// A message strip that hides itself after its delay or when tapped.

#include "engine/async/Cancellation.h"
#include "engine/ui/IPointerClickHandler.h"
#include "ui/elements/BaseElement.h"
#include "ui/elements/IBanner.h"

#include <memory>

namespace ZAV::Runtime::Services {

class BaseBanner : public BaseElement, public virtual IBanner, public Engine::IPointerClickHandler {
public:
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Task<> DisposeAsync() override;
    std::optional<std::chrono::duration<float>> AutoHideAfter() const override;
    void OnPointerClick(Engine::PointerEventData& data) override;

    // Authoring.
    void SetDismissOnTap(bool value) { _dismissOnTap = value; }
    // Takes effect at the next timer start; a running delay keeps its length.
    void SetAutoHideSeconds(float seconds) { _autoHideSeconds = seconds; }

private:
    void RestartTimer();
    void CancelTimer();
    // Takes the banner as a reference, not through `this`, so it can outlive it.
    static Engine::Task<> AutoHideAsync(Engine::Ref<BaseBanner> self, double seconds, Engine::CancellationToken token);

    bool _dismissOnTap = true;
    float _autoHideSeconds = 0.f;
    // Null while no timer has been started or after one was cancelled.
    std::unique_ptr<Engine::CancellationTokenSource> _cancellationTokenSource;
};

}  // namespace ZAV::Runtime::Services
