// The store's checkout in the game's own dialog: each button gives its answer once, and a dialog closed
// any other way, or one that cannot be shown, answers Cancel.

#include "menus/ShopTemplates.h"
#include "menus/shop/CheckoutDialog.h"
#include "support/UIFrameworkHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace ZAV::Runtime::Core::UI;
using Displays::Popups::CheckoutDialogDecider;
using Displays::Popups::CheckoutPopup;
using Engine::CheckoutDecision;

// Runs the real dialog in the UI test host. The tests hold the pending answer, act on the popup,
// then look at the answer.
class Checkout : public ::testing::Test {
protected:
    // The popup entry and its template have to be in place before Initialize.
    Checkout() {
        host.config->Popups = {{"checkout", ShopTemplateKeys::CheckoutPopup, 0}};
        RegisterShopTemplates(*host.templates, nullptr);
        host.Initialize();
        host.Step();
    }
    // Returns the task still pending; the half second lets the dialog come up so that Popup can
    // find it.
    Engine::Task<CheckoutDecision> Ask() {
        auto task = decider.DecideAsync({"gold_pack_small", "$0.99", "USD"});
        host.StepSeconds(0.5);
        return task;
    }
    // A closed popup may still be in the tree, so visibility decides, and null means no dialog is
    // showing.
    CheckoutPopup* Popup() {
        for (auto* popup : host.system->Root()->GetGameObject().GetComponentsInChildren<CheckoutPopup>(true))
            if (popup->IsVisible()) return popup;
        return nullptr;
    }
    // Takes the popup as an argument instead of looking it up, so a dialog that is already closing
    // can be pressed too.
    static void Press(CheckoutPopup* popup, const char* button) {
        popup->GetTransform()
            .Find(std::string("Window/") + button)
            ->GetGameObject()
            .GetComponent<Engine::Button>()
            ->OnClick()
            .Invoke();
    }
    std::string Text(const char* path) {
        return Popup()->GetTransform().Find(path)->GetGameObject().GetComponent<Engine::Text>()->GetText();
    }

    TestSupport::UIFrameworkHost host;
    // Points at the host's system without owning it, so releasing this pointer deletes nothing. It
    // must stay declared after host, whose member it reads.
    std::shared_ptr<ZAV::Runtime::Services::IUISystem> ui{std::shared_ptr<void>(), host.system};
    CheckoutDialogDecider decider{[this] { return ui; },
                                  [](const std::string& id) { return "1,000 gold (" + id + ")"; }};
};

TEST_F(Checkout, EachButtonAnswersOnceAndClosesTheDialog) {
    for (auto [button, decision] :
         {std::pair{"BuyButton", CheckoutDecision::Buy}, std::pair{"CancelButton", CheckoutDecision::Cancel},
          std::pair{"DeclineButton", CheckoutDecision::Decline}}) {
        auto answer = Ask();
        auto* popup = Popup();
        ASSERT_NE(popup, nullptr) << button;
        EXPECT_EQ(Text("Window/Item"), "1,000 gold (gold_pack_small)");
        EXPECT_EQ(Text("Window/Price"), "$0.99");
        Press(popup, button);
        // After Cancel or Decline this late Buy must not replace the answer already given.
        Press(popup, "BuyButton");  // a second tap while it closes
        host.StepSeconds(1.0);
        ASSERT_TRUE(answer.IsCompleted()) << button;
        EXPECT_EQ(answer.GetResult(), decision) << button;
        EXPECT_EQ(Popup(), nullptr);
    }
}

TEST_F(Checkout, TheBackActionAnswersCancel) {
    auto answer = Ask();
    // Back closes the dialog without any of its buttons, and the waiting task still has to finish.
    TestSupport::Await(host, host.system->HandleBackAsync());
    host.StepSeconds(1.0);
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.GetResult(), CheckoutDecision::Cancel);
}

TEST_F(Checkout, ADestroyedDialogOrNoUISystemAnswersCancel) {
    auto answer = Ask();
    // No time is stepped after this, so the destruction itself must complete the answer.
    Engine::GameObject::DestroyImmediate(&Popup()->GetGameObject());
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.GetResult(), CheckoutDecision::Cancel);

    CheckoutDialogDecider gone{[] { return std::shared_ptr<ZAV::Runtime::Services::IUISystem>(); }};
    auto noUi = gone.DecideAsync({"x", "1", "USD"});
    // With no UI system the task is finished on return, so a caller never waits for a dialog that
    // cannot appear.
    ASSERT_TRUE(noUi.IsCompleted());
    EXPECT_EQ(noUi.GetResult(), CheckoutDecision::Cancel);
}

}  // namespace
