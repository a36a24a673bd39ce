// The settings popup from its template: what the first drawing reads and leaves alone, what a switch
// does in its order, and the two ways a quit goes.

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "events/handlers/IGameEndedHandler.h"
#include "events/handlers/ISettingsChangedHandler.h"
#include "game_ui/TableTemplates.h"
#include "menus/MenuHost.h"
#include "menus/popups/SettingsPopup.h"
#include "menus/widgets/SettingsWidget.h"
#include "save/records/SaveSystemEvents.h"
#include "widgets/TemplateKit.h"

#include <gtest/gtest.h>

namespace {

using MenuTest::MenuHost;
using ZAV::Runtime::Services::UI::Displays::Popups::SettingsPopup;

// Both handlers append to one list, so comparing that list as a whole checks the texts and the
// order of calls across the two kinds of event. The object has to be subscribed once for each
// interface to hear both.
class BusLog : public ZAV::Runtime::Core::ISettingsChangedHandler, public ZAV::Runtime::Core::IGameEndedHandler {
public:
    void OnSettingsChanged(const std::string& name, const std::string& from, const std::string& to) override {
        lines.push_back(name + " " + from + "->" + to);
    }
    // The quit case gives "game ended quit". An end without a quit would give "game ended " with
    // its trailing space, so the two never compare equal.
    void OnGameEnded(bool quit) override { lines.push_back(std::string("game ended ") + (quit ? "quit" : "")); }
    std::vector<std::string> lines;
};

class SettingsPopupTest : public ::testing::Test {
protected:
    // The popup table and the listeners are set up here, but the scope is not built yet. A test
    // can therefore still add popups or templates before it calls Start, as the quit test does.
    SettingsPopupTest() {
        host.config->Popups = {{"settings", ZAV::Runtime::Core::UI::SETTINGS_POPUP_TEMPLATE, 0}};
        host.bus->Subscribe<ZAV::Runtime::Core::ISettingsChangedHandler>(&busLog);
        host.bus->Subscribe<ZAV::Runtime::Core::IGameEndedHandler>(&busLog);
        // Counts each change the event reports, whichever record type or field it names. The
        // subscription is kept in a member so that it lasts as long as the fixture.
        writes = ZAV::SaveSystem::OnSaveValueChanged.Subscribe(
            [this](ZAV::SaveSystem::ESaveDataTypes, ZAV::SaveSystem::ESaveDataFields) { ++written; });
    }
    // Builds the scope, initializes it and runs one frame, in that order. It does not finish
    // loading the records: the test calls FinishLoad itself and so decides how long an opening has
    // to wait.
    void Start(bool withRecord = true) {
        host.BuildScope(withRecord);
        host.Initialize();
        host.Step();
    }
    // Starts the opening and returns its task unfinished. The popup pointer is filled by the
    // callback during the show, so Switch, OffShown and popup can be used once the task has been
    // awaited. An element of another type would leave the pointer null.
    Engine::Task<ZAV::Runtime::Services::UIElementRef> Open() {
        return host.system->ShowAsync(
            "settings",
            [this](ZAV::Runtime::Services::IUIElement& element) { popup = dynamic_cast<SettingsPopup*>(&element); },
            true);
    }
    SettingsPopup* Popup() { return popup; }
    // The row must name a child of Window in the popup's template, such as "SoundRow", because the
    // result of Find is dereferenced directly.
    Engine::Toggle* Switch(const std::string& row) {
        return Popup()
            ->GetTransform()
            .Find("Window/" + row + "/Switch")
            ->GetGameObject()
            .GetComponent<Engine::Toggle>();
    }
    // True means that the row is drawn as switched off. This is separate from Toggle::IsOn, so a
    // test can check the picture and the toggle's value independently.
    bool OffShown(const std::string& row) {
        return Popup()->GetTransform().Find("Window/" + row + "/Icon/Off")->GetGameObject().ActiveSelf();
    }

    MenuHost host;
    SettingsPopup* popup = nullptr;
    BusLog busLog;
    int written = 0;
    Engine::Subscription writes;
};

TEST_F(SettingsPopupTest, TheFirstOpeningWaitsForTheRecordAndDrawsItWithoutChangesOrWrites) {
    Start();
    auto opening = Open();
    // Five frames give the opening time to complete if it did not wait for the records, which
    // makes the check below meaningful.
    host.Step(5);
    EXPECT_FALSE(opening.IsCompleted()) << "the records are still loading";
    // The middle value differs from the other two, so the music row has to come up off while its
    // neighbours are on.
    host.save->FinishLoad(true, false, true);
    TestSupport::Await(host, std::move(opening));
    EXPECT_TRUE(Switch("SoundRow")->IsOn());
    EXPECT_FALSE(Switch("MusicRow")->IsOn());
    EXPECT_TRUE(Switch("HapticsRow")->IsOn());
    EXPECT_FALSE(OffShown("SoundRow"));
    EXPECT_TRUE(OffShown("MusicRow"));
    // Drawing sets the toggles to the record's values. If that counted as a user's change, it
    // would leave a bus line, a write or an audio call behind, so all three have to stay empty.
    EXPECT_TRUE(busLog.lines.empty());
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(host.audio->calls.empty());
}

TEST_F(SettingsPopupTest, EachSwitchShowsStoresRaisesAppliesAndReportsInThatOrder) {
    Start();
    host.save->FinishLoad(true, true, true);
    TestSupport::Await(host, Open());
    std::vector<std::string> order;
    // The handler samples the state at the moment the event is raised: it adds "image shown" if
    // the off image is already visible and "stored" if the record already holds false. The text
    // thus proves what happened before the event.
    auto authoredSound = popup->OnSoundChanged().Subscribe([&](bool on) {
        order.push_back(std::string("event ") + (on ? "on" : "off") + (OffShown("SoundRow") ? " image shown" : "") +
                        (host.save->settings->Sound ? "" : " stored"));
    });
    auto effects = ZAV::SaveSystem::OnSaveValueChanged.Subscribe(
        [&](ZAV::SaveSystem::ESaveDataTypes, ZAV::SaveSystem::ESaveDataFields) { order.push_back("record changed"); });

    // A null effect means that the switch makes no audio call. The member pointer lets one loop
    // read a different field of the same record for each row.
    const struct {
        const char* row;
        const char* effect;
        const char* report;
        bool ZAV::SaveSystem::MOXAppSettingsData::*stored;
    } rows[] = {
        {"SoundRow", "sound switch off", "sound True->False", &ZAV::SaveSystem::MOXAppSettingsData::Sound},
        {"MusicRow", "music switch off", "music True->False", &ZAV::SaveSystem::MOXAppSettingsData::Music},
        {"HapticsRow", nullptr, "haptics True->False", &ZAV::SaveSystem::MOXAppSettingsData::Haptic},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        // Both logs are emptied before each tap, so the exact comparisons below see the calls of
        // this row alone.
        host.audio->calls.clear();
        busLog.lines.clear();
        host.Ui().Tap(Switch(row.row)->GetGameObject());
        EXPECT_FALSE((*host.save->settings).*row.stored);
        EXPECT_TRUE(OffShown(row.row));
        EXPECT_EQ(busLog.lines, std::vector<std::string>{row.report});
        if (row.effect) {
            EXPECT_EQ(host.audio->calls, std::vector<std::string>{row.effect});
        } else {
            EXPECT_TRUE(host.audio->calls.empty());
        }
    }
    // The sound row is tapped first, so entries 0 and 1 belong to it; the later taps add theirs
    // behind. The record changes first, then the event finds the image and the stored value
    // already in place.
    EXPECT_EQ(order[0], "record changed");
    EXPECT_EQ(order[1], "event off image shown stored");

    // Haptics off: no vibration anywhere until it is switched on again.
    host.haptics->impulses.clear();
    ZAV::Runtime::Services::HapticService::HapticService::PlayHaptic(
        ZAV::Runtime::Services::HapticService::EHapticType::LOW);
    EXPECT_TRUE(host.haptics->impulses.empty());
    // The list still holds "haptics True->False" from the last round of the loop.
    busLog.lines.clear();
    host.Ui().Tap(Switch("HapticsRow")->GetGameObject());
    EXPECT_EQ(busLog.lines, std::vector<std::string>{"haptics False->True"});
    ZAV::Runtime::Services::HapticService::HapticService::PlayHaptic(
        ZAV::Runtime::Services::HapticService::EHapticType::LOW);
    // The impulses were not cleared after the tap, so a count of one also shows that switching
    // haptics on recorded no impulse of its own.
    EXPECT_EQ(host.haptics->impulses.size(), 1u);
}

TEST_F(SettingsPopupTest, WithoutARecordEverySwitchShowsOnAndChangesAreNotStored) {
    // The capture starts before the popup opens, because the first warning is written while the
    // switches are drawn.
    Engine::LogCapture log;
    Start(false);
    // The service's values are all off, yet the switches are expected on. This shows that the
    // defaults are used and not the values held by the service.
    host.save->FinishLoad(false, false, false);
    TestSupport::Await(host, Open());
    EXPECT_TRUE(Switch("SoundRow")->IsOn());
    EXPECT_TRUE(Switch("MusicRow")->IsOn());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[SettingsPopup] AppSettingsData not available; using default toggle values."));
    host.Ui().Tap(Switch("MusicRow")->GetGameObject());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "[SettingsPopup] AppSettingsData not resolved; setting change is not persisted."));
    // Applying and reporting do not depend on the record: the audio call and the bus line come as
    // usual, and just the storing is left out.
    EXPECT_EQ(host.audio->calls, std::vector<std::string>{"music switch off"});
    EXPECT_EQ(busLog.lines, std::vector<std::string>{"music True->False"});
    EXPECT_TRUE(host.save->settings->Music == false) << "the record the service holds was never touched";
    EXPECT_EQ(written, 0);
}

TEST_F(SettingsPopupTest, QuitLeavesAtOnceUnlessALifeIsCommittedThenTheQuitPopupAsksFirst) {
    // The quit popup's table entry and its template have to be in place before Start builds and
    // initializes the host.
    host.config->Popups.push_back({"quit", ZAV::Runtime::Core::TableTemplateKeys::QuitPopup, 1});
    ZAV::Runtime::Core::RegisterTableTemplates(*host.templates, nullptr);
    Start();
    host.save->FinishLoad(true, true, true);
    // The cases share one host and one application. The cancelled quit comes first, because it
    // expects QuitRequested to be false and the two that follow do request a quit.
    const struct {
        bool lifeCommitted;
        const char* answer;  // on the quit popup
        std::vector<std::string> bus;
        int quits;
        bool settingsStayOpen;
    } cases[] = {
        {true, "Window/CancelButton", {}, 0, true},
        {false, nullptr, {"game ended quit"}, 1, false},
        {true, "Window/OkButton", {"game ended quit"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "no confirmation");
        host.startContext->SetCurrentRunLifeCommitted(c.lifeCommitted);
        TestSupport::Await(host, Open());
        int quits = 0;
        auto quitting = popup->OnQuitEvent().Subscribe([&] { ++quits; });
        // Cleared after the settings popup has opened, so its own opening is not counted and
        // "popup-opened" can stand for the quit popup below.
        busLog.lines.clear();
        host.eventLog.lines.clear();
        ASSERT_TRUE(host.Ui().Tap(popup->GetTransform().Find("Window/QuitButton")->GetGameObject()));
        host.StepSeconds(1.0);
        EXPECT_EQ(host.Lines("button-clicked"), std::vector<std::string>{"button-clicked quit_button settings"});
        EXPECT_EQ(host.Lines("popup-opened").size(), c.lifeCommitted ? 1u : 0u) << "the quit popup";
        if (c.answer) {
            ASSERT_TRUE(host.Ui().Tap(c.answer));
            host.StepSeconds(1.0);
        }
        EXPECT_EQ(busLog.lines, c.bus);
        EXPECT_EQ(quits, c.quits);
        EXPECT_EQ(host.App().QuitRequested(), c.quits > 0) << "outside a match the quit leaves the game";
        EXPECT_EQ(popup->IsVisible(), c.settingsStayOpen);
        // A cancelled quit leaves the settings popup open, so it is hidden here and the next round
        // starts from a closed one.
        TestSupport::Await(host, host.system->HideAsync("settings", false));
    }
}

TEST(SettingsWidget, ATapReportsTheCurrentScreenAndOpensItsElementAndWithoutAnIdDoesNothing) {
    MenuHost host;
    host.config->Popups = {{"settings", ZAV::Runtime::Core::UI::SETTINGS_POPUP_TEMPLATE, 0}};
    host.BuildScope();
    host.Initialize();
    host.save->FinishLoad(true, true, true);
    // On the screens' layer, where the game's screens carry it.
    auto& screens = host.system->ShakeTargets().front()->GetGameObject();
    auto* gear = ZAV::Runtime::Core::Kit::Rect(screens, "Gear", {100, 100});
    gear->GetGameObject().AddComponent<Engine::Image>();
    auto* widget = gear->GetGameObject().AddComponent<ZAV::Runtime::Services::UI::Widgets::Settings::SettingsWidget>();
    // The shared pointer has an empty owner and merely points at the host's system, so it never
    // deletes it. The host must therefore outlive the widget's use of it.
    widget->SetServices(std::shared_ptr<ZAV::Runtime::Services::IUISystem>(std::shared_ptr<void>(), host.system),
                        host.bus);
    host.Step();

    // The gear can be tapped even without an id, so the empty log below comes from the widget's
    // own decision and not from a tap that missed.
    EXPECT_TRUE(host.Ui().IsTappable(gear->GetGameObject()));
    host.Ui().Tap(gear->GetGameObject());
    host.StepSeconds(0.5);
    EXPECT_TRUE(host.eventLog.lines.empty());

    widget->SetUIElementIdToOpen("settings");
    host.Ui().Tap(gear->GetGameObject());
    host.StepSeconds(1.0);
    // No screen has been shown here, so the screen is reported as "unknown". It stands last in the
    // button line but first in the popup line.
    EXPECT_EQ(host.Lines("button-clicked"), std::vector<std::string>{"button-clicked settings_button unknown"});
    EXPECT_EQ(host.Lines("popup-opened"), std::vector<std::string>{"popup-opened unknown settings"});
}

}  // namespace
