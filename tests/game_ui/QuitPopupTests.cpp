// The leave-match popup from its template: one answer per showing, the reports it makes, and that a
// close by the back action runs neither answer.

#include "events/EventBus.h"
#include "game_ui/QuitGameConfirmationPopup.h"
#include "game_ui/TableTemplates.h"
#include "support/FakeMatchServices.h"
#include "support/UIFrameworkHost.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV::Runtime::Core;

using RecordingAnalytics = TestSupport::FakeAnalytics;

// Shows the leave-match popup through the UI framework host and answers it by invoking its
// buttons. Open hands the popup its services and, if given, the action to run on OK. The tests
// then compare three traces: the action's own counter, the analytics events and the button clicks
// in the host's event log.
class QuitPopup : public ::testing::Test {
protected:
    QuitPopup() {
        host.config->Popups = {{"quit", TableTemplateKeys::QuitPopup, 0}};
        RegisterTableTemplates(*host.templates, nullptr);
        host.Initialize();
        host.Step();
    }
    // The element arrives through the callback, so the pointer is set by the time the show has
    // been awaited.
    QuitGameConfirmationPopup* Open(std::function<void()> action) {
        QuitGameConfirmationPopup* popup = nullptr;
        TestSupport::Await(host, host.system->ShowAsync("quit", [&](ZAV::Runtime::Services::IUIElement& element) {
            popup = dynamic_cast<QuitGameConfirmationPopup*>(&element);
            // The UI system as a service the popup does not own.
            popup->SetServices(
                analytics, host.bus,
                std::shared_ptr<ZAV::Runtime::Services::IUISystem>(std::shared_ptr<void>(), host.system));
            // An empty action is not passed on, so whatever the popup already holds stays in
            // place. The back-action test relies on this.
            if (action) popup->SetConfirmAction(std::move(action));
        }));
        return popup;
    }
    static Engine::Button* ButtonOf(QuitGameConfirmationPopup* popup, const std::string& path) {
        return popup->GetTransform().Find(path)->GetGameObject().GetComponent<Engine::Button>();
    }
    // The log holds other events too; the prefix picks out the clicks, in the order they were
    // made.
    std::vector<std::string> Clicks() const {
        std::vector<std::string> clicks;
        for (const auto& line : host.eventLog.lines)
            if (line.rfind("button-clicked", 0) == 0) clicks.push_back(line);
        return clicks;
    }

    TestSupport::UIFrameworkHost host;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

TEST_F(QuitPopup, OkRunsTheActionOnceAndASecondTapReportsNothing) {
    int left = 0;
    auto* popup = Open([&] { ++left; });
    ASSERT_TRUE(popup);
    auto* ok = ButtonOf(popup, "Window/OkButton");
    ok->OnClick().Invoke();
    ok->OnClick().Invoke();  // a double tap before the popup is gone
    // The popup is still on its way out at the second tap, so it is the first answer, and not the
    // closing, that must block it.
    EXPECT_EQ(left, 1);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"game_leave"});
    EXPECT_EQ(Clicks(), std::vector<std::string>{"button-clicked leave_ok_button quit"});
    host.StepSeconds(1.0);
    EXPECT_FALSE(popup->IsVisible());
}

// The first action would add "driver" to the list if it outlived the cancel.
TEST_F(QuitPopup, CancelDropsTheActionAndTheNextOpeningRunsOnlyItsOwn) {
    std::vector<std::string> ran;
    auto* popup = Open([&] { ran.push_back("driver"); });
    int cancelled = 0;
    auto listening = popup->OnCancel().Subscribe([&] { ++cancelled; });
    ButtonOf(popup, "Window/CancelButton")->OnClick().Invoke();
    // Checked without a step between, so the event and the dropped action both follow from the
    // click itself.
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(popup->HasConfirmAction());
    host.StepSeconds(1.0);

    popup = Open([&] { ran.push_back("settings"); });
    ButtonOf(popup, "Window/OkButton")->OnClick().Invoke();
    EXPECT_EQ(ran, std::vector<std::string>{"settings"});
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"button-clicked leave_cancel_button quit",
                                                  "button-clicked leave_ok_button quit"}));
}

// Closing by the back action is no answer, so unlike Cancel it leaves the action in place and
// sends no analytics event.
TEST_F(QuitPopup, ABackActionCloseRunsNeitherAnswerAndKeepsTheAction) {
    int left = 0;
    auto* popup = Open([&] { ++left; });
    TestSupport::Await(host, host.system->HandleBackAsync());
    host.StepSeconds(1.0);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(popup->HasConfirmAction());

    // Opened without an action, so the count below can rise only through the one kept from the
    // first showing.
    popup = Open(nullptr);
    ButtonOf(popup, "Window/OkButton")->OnClick().Invoke();
    EXPECT_EQ(left, 1) << "the action stays until the next answer";
}

// With no action set, OK reaches its listeners through the popup's own event, and the popup still
// closes.
TEST_F(QuitPopup, OkWithoutActionRaisesTheTemplateEventAndCloses) {
    auto* popup = Open(nullptr);
    int raised = 0;
    auto listening = popup->OnOk().Subscribe([&] { ++raised; });
    ButtonOf(popup, "Window/OkButton")->OnClick().Invoke();
    EXPECT_EQ(raised, 1);
    host.StepSeconds(1.0);
    EXPECT_FALSE(popup->IsVisible());
}

}  // namespace
