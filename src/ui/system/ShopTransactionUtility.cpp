/*
 * Runs as one coroutine: hide the caller, show the shop, wait until it is no longer visible, then
 * perhaps show the caller again. Each step awaits the one before, so the two animations do not
 * overlap.
 */
#include "ui/system/ShopTransactionUtility.h"

#include "engine/async/Delay.h"
#include "engine/core/Log.h"
#include "ui/elements/BaseElement.h"
#include "ui/system/IUISystem.h"
#include "ui/system/UIConfigIds.h"

namespace ZAV::Runtime::Services {

Engine::Task<> ShopTransactionUtility::ExecuteShopTransactionAsync(IUISystem* uiSystem, BaseElement* callerElement,
                                                                   std::function<bool()> shouldShowCallerCondition,
                                                                   Engine::CancellationToken cancellationToken) {
    if (!uiSystem) {
        Engine::Log::Warning("[ShopTransactionUtility] UI system is null. Cannot execute shop transaction.");
        co_return;
    }
    // The caller may be destroyed while the shop is open; it is then not shown again.
    Engine::Ref<BaseElement> caller(callerElement);
    if (BaseElement* element = caller.Get()) co_await element->HideAsync(true);
    UIElementRef shop = co_await uiSystem->ShowAsync(std::string(UIConfigIds::Shop), {}, true);
    // The handle is captured by value and resolved on each check. A destroyed shop counts as
    // closed, and so does one that was never shown, so the wait cannot hang on either.
    auto shopClosed = [shop] {
        IUIElement* element = shop.Get();
        return element == nullptr || !element->IsVisible();
    };
    if (!shopClosed()) co_await Engine::WaitUntil(shopClosed, cancellationToken);
    // Resolved again because the earlier pointer may have gone stale during the waits. The
    // condition is asked only now, so it can judge the outcome of the shop visit.
    BaseElement* element = caller.Get();
    if (element && (!shouldShowCallerCondition || shouldShowCallerCondition())) co_await element->ShowAsync(false);
}

}  // namespace ZAV::Runtime::Services
