#pragma once
// "Leave the match?" ("quit"). The caller hands it a one-shot action that does the leaving; the popup
// reports the answer, runs the action on OK and closes. It takes one answer per showing: a second tap
// on OK before the popup is gone leaves no second report and runs nothing.

#include "core/table/IQuitGameConfirmationPopup.h"
#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "ui/elements/BasePopup.h"

#include <functional>
#include <memory>

namespace ZAV::ThirdParty {
class IAnalyticsService;
}  // namespace ZAV::ThirdParty

namespace ZAV::Runtime::Services {
class IUISystem;
}  // namespace ZAV::Runtime::Services

namespace ZAV::Runtime::Core {

class EventBus;

class QuitGameConfirmationPopup : public Services::BasePopup, public IQuitGameConfirmationPopup {
public:
    void Construct(Engine::Resolver& resolver) override;
    void SetServices(std::shared_ptr<ThirdParty::IAnalyticsService> analytics, std::shared_ptr<EventBus> bus,
                     std::shared_ptr<Services::IUISystem> uiSystem) {
        _analyticsService = std::move(analytics);
        _eventBus = std::move(bus);
        _uiSystem = std::move(uiSystem);
    }
    void SetButtons(Engine::Button* ok, Engine::Button* cancel) {
        _okButton = ok;
        _cancelButton = cancel;
    }
    // Template events, raised after the popup's own work.
    Engine::Event<>& OnOk() { return _onOk; }
    Engine::Event<>& OnCancel() { return _onCancel; }

    Engine::Task<> InitializeAsync(std::string id) override;
    Engine::Task<> ShowAsync(bool playAnimation = false) override;
    Engine::Task<> DisposeAsync() override;
    void SetConfirmAction(std::function<void()> confirmAction) override;
    void QuitRequested();
    bool HasConfirmAction() const { return static_cast<bool>(_confirmAction); }

private:
    void HandleOk();
    void HandleCancel();
    void HidePopup();

    std::shared_ptr<ThirdParty::IAnalyticsService> _analyticsService;
    std::shared_ptr<EventBus> _eventBus;
    std::shared_ptr<Services::IUISystem> _uiSystem;
    Engine::Ref<Engine::Button> _okButton;
    Engine::Ref<Engine::Button> _cancelButton;
    Engine::Event<> _onOk;
    Engine::Event<> _onCancel;
    Engine::Subscription _okSubscription;
    Engine::Subscription _cancelSubscription;
    std::function<void()> _confirmAction;
    bool _answered = false;
};

}  // namespace ZAV::Runtime::Core
