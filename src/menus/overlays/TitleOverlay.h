#pragma once
// A title picture shown for a short while; it then hides itself. Taps on its backdrop do not close it.

#include "engine/async/Cancellation.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "ui/elements/BaseOverlay.h"

#include <memory>

namespace ZAV::Runtime::Core::UI::Displays::Overlays {

class TitleOverlay : public Services::BaseOverlay {
public:
    void SetTitleSprite(std::shared_ptr<Engine::Sprite> sprite);
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> HideAsync(bool playAnimation = false) override;
    Engine::Event<>& Closed() { return _closed; }

    // Authoring.
    void SetTitleImage(Engine::Image* image) { _titleImage = image; }
    // Seconds, 0.5 to 10.
    void SetDisplayDuration(float seconds);
    float DisplayDuration() const { return _displayDuration; }

protected:
    void OnDestroy() override;

private:
    Engine::Task<> AutoDismissAsync(Engine::CancellationToken token);
    void CancelAutoDismiss();

    Engine::Ref<Engine::Image> _titleImage;
    float _displayDuration = 2.f;
    Engine::Event<> _closed;
    std::unique_ptr<Engine::CancellationTokenSource> _autoDismissCts;
};

}  // namespace ZAV::Runtime::Core::UI::Displays::Overlays
