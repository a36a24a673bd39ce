/*
 * Declares a screen that joins the base screen's show and hide with a progress bar, an error label
 * and a minimum display time. The bar and label are held as references that are checked at each
 * use, and the progress subscription calls back into the screen, so it is dropped on hide and on
 * destroy.
 */
#pragma once
// The first screen of the run: a progress bar that fills while the saves load and the first scene's
// resources are prepared.

#include "core/menus/ILoadingScreen.h"
#include "engine/async/Cancellation.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "menus/ProgressBarWidget.h"
#include "scenes/ISceneTransitionService.h"
#include "ui/elements/BaseScreen.h"

#include <memory>

namespace ZAV::Runtime::Core::UI::Displays::Screens {

class LoadingScreen : public Services::BaseScreen, public ILoadingScreen {
public:
    void Construct(Engine::Resolver& resolver) override;

    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Task<> PlayIntroFillAsync(float durationSeconds) override;
    void ShowError(const std::string& message) override;

    void SetProgressBar(Widgets::ProgressBarWidget* bar) { _progressBar = bar; }
    void SetErrorLabel(Engine::Text* label) { _errorLabel = label; }
    // Zero or less turns the minimum wait off.
    void SetMinimumDisplaySeconds(float seconds) { _minimumDisplaySeconds = seconds < 0.f ? 0.f : seconds; }
    float ProgressFloor() const { return _progressFloor; }

protected:
    void OnDestroy() override;

private:
    Widgets::ProgressBarWidget* FindBar();
    void HandleProgressChanged(float value);
    Engine::Task<> WaitForMinimumDisplayAsync();

    Engine::Ref<Widgets::ProgressBarWidget> _progressBar;
    Engine::Ref<Engine::Text> _errorLabel;
    float _minimumDisplaySeconds = 1.f;
    std::shared_ptr<Services::ISceneTransitionService> _sceneTransitionService;
    Engine::Subscription _progressSubscription;
    // Unscaled seconds at the last ShowAsync, so changes of the game's time scale do not stretch
    // or shorten the minimum.
    double _shownAt = 0;
    // Lets HideAsync skip the wait when the screen was never shown.
    bool _hasShown = false;
    // Highest value accepted from the service since the last reset; lower ones are ignored.
    float _progressFloor = 0.f;
};

}  // namespace ZAV::Runtime::Core::UI::Displays::Screens
