// Cost of the save files: encoding and compressing the six records, enciphering them, writing them
// atomically with backups, and reading them back. The file benchmarks run with the cipher (argument 1)
// and without it (0) to show the cipher's share. A cipher derives its key (10000 PBKDF2 rounds) on first
// use only: each benchmark's first iteration pays for it, the rest show the steady cost.

#include "engine/core/Log.h"
#include "save/format/JsonFileManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <tuple>

using namespace ZAV::SaveSystem;

namespace {

// Records as a player some weeks in would have them.
AllSaveRecords TypicalRecords() {
    AllSaveRecords records;
    auto& [session, shop, settings, inGame, player, statistics] = records;
    session.WonLastSession = true;
    session.LastSessionScore = 61;
    shop.PromoItems = std::vector<PromoItemData>{{"daily_gold", "2026-12-27T11:00:00.0000000Z", 14},
                                                 {"weekly_gold", "2026-12-21T09:30:00.0000000Z", 2}};
    settings.Music = false;
    inGame.SaveStateType = 1;
    inGame.LastDiceRoll = std::vector<int32_t>{4, 2};
    inGame.PlayerOpenTiles = std::vector<int32_t>{0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0};
    inGame.OpponentOpenTiles = std::vector<int32_t>(12, 1);
    player.PlayerName = "Morgan";
    player.Level = 12;
    player.Gold = 18250;
    player.PurchasedDiceIndices = std::vector<int32_t>{0, 1, 2, 4, 7};
    statistics.TotalGamesPlayed = 40;
    return records;
}

std::shared_ptr<const EncryptionService> Cipher() {
    return std::make_shared<const EncryptionService>("bench-device-id", "bench-password", "bench-iv-salt");
}

struct Folder {
    Folder() {
        Engine::Log::SetConsoleEnabled(false);
        path = std::filesystem::temp_directory_path() / ("save-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void EncodeAndCompressAll(benchmark::State& state) {
    const AllSaveRecords records = TypicalRecords();
    for (auto _ : state) {
        std::apply([](const auto&... r) { (benchmark::DoNotOptimize(JsonFileManager::EncodeStored(r)), ...); },
                   records);
    }
}
BENCHMARK(EncodeAndCompressAll);

void EncipherAll(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> payloads;
    std::apply([&](const auto&... r) { (payloads.push_back(JsonFileManager::EncodeStored(r)), ...); },
               TypicalRecords());
    JsonFileManager manager;
    manager.Initialize(Cipher());
    for (auto _ : state) {
        for (const auto& payload : payloads) benchmark::DoNotOptimize(manager.ProtectPayloadForWrite(payload));
    }
}
BENCHMARK(EncipherAll)->Unit(benchmark::kMillisecond);

void WriteAllWithBackups(benchmark::State& state) {
    Folder folder;
    JsonFileManager manager;
    if (state.range(0)) manager.Initialize(Cipher());
    const AllSaveRecords records = TypicalRecords();
    for (auto _ : state) {
        std::apply(
            [&](const auto&... r) {
                (manager.WriteToFile(r, std::decay_t<decltype(r)>::FileStem, folder.path, true), ...);
            },
            records);
    }
}
BENCHMARK(WriteAllWithBackups)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ReadAll(benchmark::State& state) {
    Folder folder;
    JsonFileManager manager;
    if (state.range(0)) manager.Initialize(Cipher());
    std::apply(
        [&](const auto&... r) {
            (manager.WriteToFile(r, std::decay_t<decltype(r)>::FileStem, folder.path, true), ...);
        },
        TypicalRecords());
    for (auto _ : state) {
        std::apply(
            [&](const auto&... r) {
                (benchmark::DoNotOptimize(
                     manager.ReadFile<std::decay_t<decltype(r)>>(std::decay_t<decltype(r)>::FileStem, folder.path)),
                 ...);
            },
            AllSaveRecords{});
    }
}
BENCHMARK(ReadAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
