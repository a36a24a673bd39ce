/*
 * Checks that a running match is written to the save record when the application pauses or quits,
 * and that it can be found again afterwards. The first tests drive a handler component through the
 * host application's pause and quit events, with two fakes behind it: one holds the record that is
 * written, the other notes the requests to save. A handler has to receive a match through
 * Initialize before an event makes it save. The later tests use the real repository and save
 * service over a temporary folder, up to a full stop and restart.
 */
#include "core/match/MOXGameModel.h"
#include "core/save/ApplicationPauseHandler.h"
#include "core/save/InGameStateRepository.h"
#include "core/save/MOXSaveHelper.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "save/records/ESaveStateType.h"
#include "support/SaveServiceHost.h"
#include "support/SceneHost.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::LogCapture;
using Engine::LogKind;
using namespace ZAV::Runtime::Core;
using namespace ZAV::SaveSystem;

const char* const SAVED_LINE_START = "[ApplicationPauseHandler] MOX game state saved. Round: ";

class FakeSaveService final : public ISaveSystemService {
public:
    bool IsAllDataLoaded() const override { return true; }
    void Initialize() override {}
    bool IsInitialized() const override { return true; }
    void IsVersionChanged(ESaveDataTypes, int32_t) override {}
    void DeleteFile(ESaveDataTypes) override {}
    Engine::Task<bool> SaveAllData(bool shouldTakeBackup) override {
        // One entry per request: the length gives the number of saves, the values tell whether a
        // backup was asked for.
        backups.push_back(shouldTakeBackup);
        return Engine::FromResult(true);
    }
    Engine::Task<> LoadAllData() override { return Engine::Task<>::CompletedTask(); }
    Engine::Task<> WaitUntilAllDataLoaded() override { return Engine::Task<>::CompletedTask(); }
    const std::shared_ptr<MOXInGameStateData>& MOXInGameStateSaveData() const override { return record; }

    std::vector<bool> backups;
    std::shared_ptr<MOXInGameStateData> record = std::make_shared<MOXInGameStateData>();
};

class FakeRepository final : public IInGameStateRepository {
public:
    // A default record counts as not loaded, and its getters would then log errors and return
    // default values.
    FakeRepository() { record->IsLoaded = true; }
    MOXInGameStateData* GetData() override { return record.get(); }
    bool HasSavedGame() override { return record && record->SaveStateType > 0; }
    void ClearSavedGameState() override {
        if (record) record->SetSaveStateType(0);
    }
    std::shared_ptr<MOXInGameStateData> record = std::make_shared<MOXInGameStateData>();
};

std::shared_ptr<MOXGameModel> RunningMatch() {
    auto model = std::make_shared<MOXGameModel>();
    model->CurrentRound = 2;
    model->Player().TotalScore = 31;
    model->Opponent().TotalScore = 27;
    return model;
}

size_t SavedLines(const LogCapture& log) {
    size_t count = 0;
    // rfind with start position 0 can match only at the beginning of the line; the comparison then
    // adds 1 or 0.
    for (const auto& line : log.Messages(LogKind::Log)) count += line.rfind(SAVED_LINE_START, 0) == 0;
    return count;
}

struct LifecycleCase {
    const char* name;
    bool inMatch;
    std::vector<const char*> steps;  // "pause", "resume", "quit"
    size_t saves;
};

// A quit right after a pause adds no save, since the pause has stored the match already. A resume
// in between ends that cover: pause, resume, quit gives 2 saves, while pause, quit gives 1.
TEST(ApplicationPauseHandler, SavesTheMatchAtEachPauseAndAtAQuitNotCoveredByAPause) {
    const std::vector<LifecycleCase> cases = {
        {"pause, resume, quit", true, {"pause", "resume", "quit"}, 2},
        {"pause, quit", true, {"pause", "quit"}, 1},
        {"quit", true, {"quit"}, 1},
        {"pause in the main menu", false, {"pause", "resume", "quit"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::SceneHost host;
        auto repository = std::make_shared<FakeRepository>();
        auto saves = std::make_shared<FakeSaveService>();
        auto* handler = Engine::GameObject::Create("ApplicationPauseHandler")
                            ->AddComponent<ApplicationPauseHandler>(repository, saves);
        if (c.inMatch) handler->Initialize(RunningMatch());
        LogCapture log;
        // The conversion to std::string makes == compare text; two const char* would be compared
        // by address.
        for (const std::string step : c.steps) {
            if (step == "pause") host.App().SetPaused(true);
            if (step == "resume") host.App().SetPaused(false);
            if (step == "quit") host.App().Quitting().Invoke();
        }
        EXPECT_EQ(SavedLines(log), c.saves);
        EXPECT_EQ(saves->backups, std::vector<bool>(c.saves, false));
        // The fake service does not reset this flag after a save, so it still shows whether the
        // handler wrote to the record.
        EXPECT_EQ(repository->record->IsDirty, c.saves > 0);
        if (c.saves > 0) {
            EXPECT_TRUE(log.Contains(LogKind::Log, std::string(SAVED_LINE_START) + "2, Player: 31, Opponent: 27"));
            EXPECT_EQ(repository->record->SaveStateType, static_cast<int32_t>(ESaveStateType::Paused));
            EXPECT_EQ(repository->record->PlayerTotalScore, 31);
        }
    }
}

// After both clear calls the handler must act like one without a match: later pause and quit
// events may not write the old match back into the emptied record.
TEST(ApplicationPauseHandler, LeavingTheMatchStopsSavingAndClearingMarksNothingToResume) {
    TestSupport::SceneHost host;
    auto repository = std::make_shared<FakeRepository>();
    auto saves = std::make_shared<FakeSaveService>();
    auto* handler =
        Engine::GameObject::Create("ApplicationPauseHandler")->AddComponent<ApplicationPauseHandler>(repository, saves);
    handler->Initialize(RunningMatch());
    host.App().SetPaused(true);
    host.App().SetPaused(false);
    ASSERT_TRUE(repository->HasSavedGame());

    // Started after the first save, so the saved lines counted at the end can come only from the
    // later events.
    LogCapture log;
    handler->ClearSavedGameState();
    handler->ClearState();
    EXPECT_FALSE(repository->HasSavedGame());
    EXPECT_TRUE(log.Contains(LogKind::Log, "[ApplicationPauseHandler] Saved game state cleared."));
    // One request from the pause and one from the clearing. The emptied record has to reach
    // storage too, or the old match would be back at the next start.
    EXPECT_EQ(saves->backups, (std::vector<bool>{false, false}));

    host.App().SetPaused(true);
    host.App().Quitting().Invoke();
    EXPECT_EQ(SavedLines(log), 0u);
    EXPECT_FALSE(repository->HasSavedGame());
}

// Having a match does not mean that it can be stored: one handler has no collaborators, the other
// has a repository whose record is null and no save service. Both must get by with warnings.
TEST(ApplicationPauseHandler, MissingCollaboratorsAreWarnedAboutAndTheHandlerStaysUsable) {
    TestSupport::SceneHost host;
    LogCapture log;
    auto* alone = Engine::GameObject::Create("Alone")->AddComponent<ApplicationPauseHandler>();
    alone->Initialize(RunningMatch());
    alone->ClearSavedGameState();

    auto noRecord = std::make_shared<FakeRepository>();
    noRecord->record = nullptr;
    auto* withoutRecord = Engine::GameObject::Create("WithoutRecord")->AddComponent<ApplicationPauseHandler>(noRecord);
    withoutRecord->Initialize(RunningMatch());

    host.App().SetPaused(true);
    EXPECT_TRUE(
        log.Contains(LogKind::Warning, "[ApplicationPauseHandler] Cannot save game state - missing dependencies."));
    EXPECT_TRUE(log.Contains(LogKind::Warning, "[ApplicationPauseHandler] Cannot resolve MOX save data."));
    EXPECT_FALSE(log.Contains(LogKind::Log, "[ApplicationPauseHandler] Saved game state cleared."));
}

TEST(InGameStateRepository, ReportsASavedMatchOnlyWhenTheRecordIsLoadedAndMarkedPaused) {
    struct Case {
        bool loaded;
        int32_t saveStateType;
        bool expected;
    };
    TestSupport::TempFolder folder;
    TestSupport::SaveServiceHost host(folder.Path(), TestSupport::SaveSettings(false));
    host.Settle();
    // The service belongs to the host. The empty deleter gives the repository the shared_ptr it
    // takes without deleting the object a second time, so the pointer must not be used once the
    // host is gone.
    auto service = std::shared_ptr<SaveSystemService>(&host.Service(), [](SaveSystemService*) {});
    InGameStateRepository repository(service);
    auto* record = repository.GetData();
    ASSERT_EQ(record, service->MOXInGameStateSaveData().get());
    for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        record->IsLoaded = c.loaded;
        record->SaveStateType = c.saveStateType;
        LogCapture log;
        EXPECT_EQ(repository.HasSavedGame(), c.expected) << c.loaded << " " << c.saveStateType;
        // This matters for the unloaded case: asking whether there is a match must not trigger the
        // error that a getter logs on an unloaded record.
        EXPECT_EQ(log.Count(LogKind::Error), 0u);
    }
    repository.ClearSavedGameState();
    EXPECT_FALSE(repository.HasSavedGame());
    EXPECT_TRUE(record->IsDirty);

    InGameStateRepository withoutService(nullptr);
    EXPECT_EQ(withoutService.GetData(), nullptr);
    EXPECT_FALSE(withoutService.HasSavedGame());
    withoutService.ClearSavedGameState();
}

// The whole desktop quit path: the player's progress and the paused match written at the pause and
// the quit must be on disk when the process ends, and the next start must find them.
TEST(ApplicationPauseHandler, QuittingDuringAMatchKeepsProgressAndTheMatchAcrossARestart) {
    // Outlives both hosts. The first one is destroyed at the end of the inner block, so the second
    // finds just what was written to disk.
    TestSupport::TempFolder folder;
    {
        TestSupport::SaveServiceHost host(folder.Path(), TestSupport::SaveSettings());
        auto service = std::shared_ptr<SaveSystemService>(&host.Service(), [](SaveSystemService*) {});
        host.Await(service->WaitUntilAllDataLoaded());
        auto repository = std::make_shared<InGameStateRepository>(service);
        auto* handler = Engine::GameObject::Create("ApplicationPauseHandler")
                            ->AddComponent<ApplicationPauseHandler>(repository, service);
        handler->Initialize(RunningMatch());
        service->MOXPlayerDataSaveData()->SetGold(1234);
        service->MOXPlayerDataSaveData()->SetPlayerName(SaveString("Ada"));
        service->MOXAppSettingsSaveData()->SetHaptic(false);

        host.App().Shutdown();
        // No background work may remain at this point, or a write could be cut off when the host
        // goes away.
        EXPECT_EQ(host.App().Background().Pending(), 0);
    }
    TestSupport::SaveServiceHost host(folder.Path(), TestSupport::SaveSettings());
    auto service = std::shared_ptr<SaveSystemService>(&host.Service(), [](SaveSystemService*) {});
    InGameStateRepository repository(service);
    // Asked this early, the repository says no although the match is on disk, because the record
    // is not loaded yet. Callers have to wait for loading before they offer to resume.
    EXPECT_FALSE(repository.HasSavedGame());
    host.Await(service->WaitUntilAllDataLoaded());
    EXPECT_EQ(service->MOXPlayerDataSaveData()->GetGold(), 1234);
    EXPECT_EQ(service->MOXPlayerDataSaveData()->GetPlayerName(), SaveString("Ada"));
    EXPECT_FALSE(service->MOXAppSettingsSaveData()->GetHaptic());
    ASSERT_TRUE(repository.HasSavedGame());
    auto match = MOXSaveHelper::ReadFromSaveData(*repository.GetData());
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->CurrentRound, 2);
    EXPECT_EQ(match->Player().TotalScore, 31);
    EXPECT_EQ(match->Opponent().TotalScore, 27);
}

}  // namespace
