/*
 * Analytics and scene transitions are kept as plain lists for the test to read and are not carried
 * out. The save side does real work on one shared record: FakePauseHandler holds the model given
 * to Initialize, Pause writes it into the record of its FakeRepository, and HasSavedGame and
 * ClearSavedGameState then act on that same record. Pause therefore needs Initialize first, and
 * does nothing again once ClearState has dropped the model.
 */
#pragma once
// Recording stand-ins for the services the In-Game state calls: analytics, scene transitions, the
// saved-match repository and the application pause handler (scene navigation: FakeNavigator).

#include "core/match/MOXGameModel.h"
#include "core/save/MOXSaveHelper.h"
#include "core/services/IApplicationPauseHandler.h"
#include "core/services/IInGameStateRepository.h"
#include "save/records/ESaveStateType.h"
#include "save/records/MOXInGameStateData.h"
#include "scenes/ISceneTransitionService.h"
#include "services/IAnalyticsService.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

class FakeAnalytics : public ZAV::ThirdParty::IAnalyticsService {
public:
    void SendCustomEvent(const std::string& eventName, const std::string&, const std::string&, double,
                         int32_t) override {
        // Only the name is kept. Both sending methods append to the same list, so it shows the
        // order of events across the two.
        events.push_back(eventName);
    }
    void SendEventWithParams(const std::string& eventName, const ZAV::ThirdParty::AnalyticsParams&) override {
        events.push_back(eventName);
    }
    // Nothing the In-Game state calls.
    void LogScreenViewCustom(const std::string&) override {}
    // These calls leave no entry in `events`, so a test cannot tell from the list that they were
    // made.
    void LogButtonClick(const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogPopupSeen(const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogPopupClosed(const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogGameStart(const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogGameOutcome(ZAV::ThirdParty::GameOutcome, const std::string&,
                        const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogTutorialStart(const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogTutorialComplete(const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogIapEvent(const std::string&, const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void LogIapSuccess(const std::string&, const std::string&, const ZAV::ThirdParty::AnalyticsParams&) override {}
    void SendLevelUpEvent(int32_t, const std::string&, int32_t) override {}
    void SendTutorialStartEvent() override {}
    void SendTutorialEndEvent() override {}
    void SendLevelStartEvent(int32_t, const std::string&) override {}
    void SendLevelEndEvent(int32_t, const std::string&, const std::string&) override {}
    void SendMoneyEarnEvent(int32_t, ZAV::ThirdParty::ItemTypes, ZAV::ThirdParty::CurrencyUsed, double) override {}
    void SendMoneySpendEvent(int32_t, ZAV::ThirdParty::ItemTypes, ZAV::ThirdParty::CurrencyUsed, double) override {}
    void SendAdImpressionEvent(int32_t, const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&, double) override {}
    std::vector<std::string> events;
};

class FakeSceneTransitions : public ZAV::Runtime::Services::ISceneTransitionService {
public:
    using ESceneId = ZAV::Runtime::Services::ESceneId;

    bool IsTransitioning() const override { return false; }
    float Progress() const override { return 0.f; }
    std::optional<ESceneId> TargetScene() const override { return std::nullopt; }
    Engine::Event<float>& ProgressChanged() override { return _progress; }
    Engine::Event<ESceneId>& TransitionStarted() override { return _started; }
    Engine::Event<ESceneId>& TransitionCompleted() override { return _completed; }
    void BeginPreload(ESceneId sceneId) override { preloads.push_back(sceneId); }
    // The task is already complete when returned, so the caller need not wait for a frame. The
    // cancellation token is ignored: the scene is recorded even if it has been cancelled.
    Engine::Task<> TransitionToAsync(ESceneId sceneId, Engine::CancellationToken) override {
        transitions.push_back(sceneId);
        return Engine::Task<>::CompletedTask();
    }

    std::vector<ESceneId> preloads;
    std::vector<ESceneId> transitions;

private:
    // Here to be subscribed to; nothing in this class raises them, so TransitionToAsync does not
    // notify a listener.
    Engine::Event<float> _progress;
    Engine::Event<ESceneId> _started;
    Engine::Event<ESceneId> _completed;
};

// Over a real in-game record.
class FakeRepository : public ZAV::Runtime::Core::IInGameStateRepository {
public:
    explicit FakeRepository(std::shared_ptr<ZAV::SaveSystem::MOXInGameStateData> record) : record(std::move(record)) {}

    // The pointer is borrowed: `record` keeps the ownership, and the result is null when there is
    // no record.
    ZAV::SaveSystem::MOXInGameStateData* GetData() override { return record.get(); }
    // All three must hold: a missing record, one not loaded yet, or a state type of 0 or less
    // counts as no saved game.
    bool HasSavedGame() override { return record && record->IsLoaded && record->GetSaveStateType() > 0; }
    void ClearSavedGameState() override {
        // Counted even when there is no record to reset. With one, only its save state type is set
        // here, not the match data beside it.
        ++clears;
        if (record) record->SetSaveStateType(static_cast<int32_t>(ZAV::SaveSystem::ESaveStateType::Default));
    }

    std::shared_ptr<ZAV::SaveSystem::MOXInGameStateData> record;
    int clears = 0;
};

class FakePauseHandler : public ZAV::Runtime::Core::IApplicationPauseHandler {
public:
    explicit FakePauseHandler(std::shared_ptr<FakeRepository> repository) : _repository(std::move(repository)) {}

    // Shares ownership, so the model stays alive until ClearState or the next Initialize lets go
    // of it.
    void Initialize(std::shared_ptr<ZAV::Runtime::Core::MOXGameModel> gameModel) override { model = gameModel; }
    // Forgets the live match only; what has been saved stays in the record. ClearSavedGameState
    // does the reverse.
    void ClearState() override { model.reset(); }
    void ClearSavedGameState() override {
        // A clear through the handler also raises the repository's own count, while a direct one
        // raises only that. One of each gives `savedClears` 1 and `clears` 2.
        ++savedClears;
        if (_repository) _repository->ClearSavedGameState();
    }
    // The app is paused: as the real handler, the match it holds is written into the record as paused.
    void Pause() {
        // With nothing to save or nowhere to save it, the pause passes without being counted, so
        // `pausedSaves` is the number of writes made.
        if (!model || !_repository || !_repository->record) return;
        ZAV::Runtime::Core::MOXSaveHelper::WriteToSaveData(*model, *_repository->record);
        ++pausedSaves;
    }

    std::shared_ptr<ZAV::Runtime::Core::MOXGameModel> model;
    int pausedSaves = 0;
    int savedClears = 0;

private:
    std::shared_ptr<FakeRepository> _repository;
};

}  // namespace TestSupport
