// A process that does to a data folder what a player's pauses do, through the game's own save service:
// every record changes, the app pauses and the service saves, over and over. Its test kills it at random
// moments and starts it again on the same folder.
//
//   SaveChurn DATA_FOLDER FIRST_VALUE SAVES
//
// Each line on stdout goes out in one write, so a kill never leaves half a line:
//   loaded S H A M P T   what the start-up load gave, per record in save order: the value its fields were
//                        stamped with, "default", or "mixed" when its fields come from different stamps
//                        (the settings record holds three switches only, so it gives its stamp modulo 7)
//   begin N              every record now holds stamp N; the pause that saves them follows
//   saved N              the pause save finished and left no record dirty
//   failed N             the pause save finished with records still dirty
// After SAVES saves it quits the way the game does.

#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/GameObject.h"
#include "save/config/PlayerDataSO.h"
#include "save/records/SaveRecordTools.h"
#include "save/service/SaveSystemService.h"

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace ZAV::SaveSystem;

// The settings record cannot hold a whole stamp; all switches on is its default, so stamps use 0 to 6.
constexpr int32_t SWITCH_STATES = 7;

void Emit(const std::string& line) {
    const std::string whole = line + "\n";
    [[maybe_unused]] ssize_t ignored = ::write(STDOUT_FILENO, whole.data(), whole.size());
}

// Every field of a record derives from its stamp, so a record pieced together from two saves shows.
void Stamp(SessionDataData& r, int32_t n) {
    r.SetWonLastSession(n % 2 == 1);
    r.SetLastSessionScore(n);
    r.SetLastSessionOpponentScore(n % 1000 + 3);
}
void Stamp(ShopData& r, int32_t n) {
    r.SetPromoItems(std::vector<PromoItemData>{
        PromoItemData{"promo-" + std::to_string(n), "2026-12-27T" + std::to_string(n % 24) + ":00:00Z", n}});
}
void Stamp(MOXAppSettingsData& r, int32_t n) {
    const int32_t bits = n % SWITCH_STATES;
    r.SetSound((bits & 1) != 0);
    r.SetMusic((bits & 2) != 0);
    r.SetHaptic((bits & 4) != 0);
}
void Stamp(MOXInGameStateData& r, int32_t n) {
    // Long enough to be stored compressed.
    std::vector<int32_t> player, opponent;
    for (int32_t tile = 0; tile < 12; ++tile) {
        player.push_back((n >> tile) & 1);
        opponent.push_back((n >> (tile + 3)) & 1);
    }
    r.SetCurrentRound(n);
    r.SetPhase(n % 10);
    r.SetLastDiceRoll(std::vector<int32_t>{n % 6 + 1, n % 5 + 1});
    r.SetPlayerOpenTiles(player);
    r.SetOpponentOpenTiles(opponent);
    r.SetPlayerTotalScore(n % 234);
    r.SetOpponentTotalScore(n % 229);
    r.SetPlayerName("player " + std::to_string(n));
    r.SetOpponentName("opponent " + std::to_string(n));
}
void Stamp(MOXPlayerDataData& r, int32_t n) {
    r.SetPlayerName("name " + std::to_string(n));
    r.SetLevel(n % 40 + 2);
    r.SetExperience(n);
    r.SetGold(int64_t{n} * 1000003);
    r.SetAvatarIndex(n % 10);
    r.SetTutorialSeen(true);
    r.SetPurchasedDiceIndices(std::vector<int32_t>{0, n % 8});
}
void Stamp(MOXStatisticsData& r, int32_t n) {
    r.SetHighscore(n);
    r.SetTotalGamesPlayed(n + 1);
    r.SetTotalGamesWon(n / 2);
    r.SetBestRoundScore(n % 79);
}

// The stamp a record's fields were made from, read back from its one field that holds it whole.
int32_t StampOf(const SessionDataData& r) {
    return r.LastSessionScore;
}
int32_t StampOf(const ShopData& r) {
    return r.PromoItems && r.PromoItems->size() == 1 ? r.PromoItems->front().ClaimCount : -1;
}
int32_t StampOf(const MOXAppSettingsData& r) {
    return (r.Sound ? 1 : 0) | (r.Music ? 2 : 0) | (r.Haptic ? 4 : 0);
}
int32_t StampOf(const MOXInGameStateData& r) {
    return r.CurrentRound;
}
int32_t StampOf(const MOXPlayerDataData& r) {
    return r.Experience;
}
int32_t StampOf(const MOXStatisticsData& r) {
    return r.Highscore;
}

template <typename T>
std::string Describe(const T& record) {
    if (StoredFieldsEqual(record, T{})) return "default";
    const int32_t n = StampOf(record);
    T expected;
    if (n >= 0) Stamp(expected, n);
    return n >= 0 && StoredFieldsEqual(record, expected) ? std::to_string(n) : "mixed";
}

bool Pump(Engine::Application& app, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        Emit("usage: SaveChurn DATA_FOLDER FIRST_VALUE SAVES");
        return 2;
    }
    const int32_t first = std::atoi(argv[2]);
    const int32_t saves = std::atoi(argv[3]);
    Engine::Log::SetConsoleLevel(Engine::LogKind::Warning);

    Engine::ApplicationOptions options;
    options.backend = Engine::Backend::Headless;
    options.renderer = Engine::RendererKind::Null;
    options.audio = Engine::AudioKind::Null;
    options.dataFolder = argv[1];
    options.quitDrainSeconds = 30.0;
    Engine::Application app(options);
    Engine::EngineRuntime runtime(app);
    auto settings = PlayerDataSO::Load(app.AssetFolder() / "config" / "PlayerDataSO.json");
    if (!settings) return 1;
    auto* object = Engine::GameObject::Create("SaveSystemService");
    object->DontDestroyOnLoad();
    auto& service = *object->AddComponent<SaveSystemService>(*settings);

    auto loading = service.WaitUntilAllDataLoaded();
    if (!Pump(app, [&] { return loading.IsCompleted(); }) || !loading.IsCompletedSuccessfully()) return 1;
    Emit("loaded " + Describe(*service.SessionSaveData()) + " " + Describe(*service.ShopData()) + " " +
         Describe(*service.MOXAppSettingsSaveData()) + " " + Describe(*service.MOXInGameStateSaveData()) + " " +
         Describe(*service.MOXPlayerDataSaveData()) + " " + Describe(*service.MOXStatisticsSaveData()));

    for (int32_t n = first; n < first + saves; ++n) {
        Stamp(*service.SessionSaveData(), n);
        Stamp(*service.ShopData(), n);
        Stamp(*service.MOXAppSettingsSaveData(), n);
        Stamp(*service.MOXInGameStateSaveData(), n);
        Stamp(*service.MOXPlayerDataSaveData(), n);
        Stamp(*service.MOXStatisticsSaveData(), n);
        Emit("begin " + std::to_string(n));
        app.SetPaused(true);
        if (!Pump(app, [&] { return app.Background().Pending() == 0; })) return 1;
        const bool clean = !service.SessionSaveData()->IsDirty && !service.ShopData()->IsDirty &&
                           !service.MOXAppSettingsSaveData()->IsDirty && !service.MOXInGameStateSaveData()->IsDirty &&
                           !service.MOXPlayerDataSaveData()->IsDirty && !service.MOXStatisticsSaveData()->IsDirty;
        Emit((clean ? "saved " : "failed ") + std::to_string(n));
        app.SetPaused(false);
    }
    app.Shutdown();
    return 0;
}
