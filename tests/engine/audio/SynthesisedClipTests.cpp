// The clips the build synthesises from assets/audio/: each has its recipe's length, sounds, stays below
// its recipe's peak (so nothing clips), loops without a seam where it loops, and renders byte for byte
// the same again. Every catalogue key for them, and every clip the audio configuration names, loads.

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioHost.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/WavData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "support/BuildPaths.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Recipes are read from the source tree and clips from the built assets, so a clip that was not
// rendered for a recipe shows up as a missing file.
const fs::path kRecipes = fs::path(TestPaths::SourceDir()) / "assets/audio";
const fs::path kAssets = TestPaths::AssetDir();

// Binary mode keeps the bytes as stored, which the comparison of clips relies on. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> Recipes() {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(kRecipes)) {
        if (entry.path().extension() == ".json") out.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting makes the tests visit the recipes in
    // the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Reports a failure with the decoder's reason and returns an empty WavData. It uses EXPECT because
// the fatal ASSERT macros work only in functions that return void.
Engine::WavData Decode(const std::string& bytes) {
    std::string error;
    auto wav = Engine::DecodeWav(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &error);
    EXPECT_TRUE(wav.has_value()) << error;
    return wav ? *wav : Engine::WavData{};
}

TEST(SynthesisedClips, EachHasItsRecipesLengthSoundsAndDoesNotClip) {
    auto recipes = Recipes();
    // The art direction's table: a click, a knock, a rattle, a chirp, busted, commit, coin, win, lose,
    // seven interface clicks, two music loops and the room loop.
    EXPECT_EQ(recipes.size(), 19u);
    for (const fs::path& recipeFile : recipes) {
        SCOPED_TRACE(recipeFile.filename().string());
        json recipe = json::parse(ReadFile(recipeFile));
        fs::path clipFile = kAssets / "audio" / (recipeFile.stem().string() + ".wav");
        ASSERT_TRUE(fs::is_regular_file(clipFile));
        Engine::WavData wav = Decode(ReadFile(clipFile));
        EXPECT_EQ(wav.sampleRate, 44100);
        EXPECT_EQ(wav.channels, 1);
        // One sample of leeway, since a duration need not be a whole number of frames.
        EXPECT_NEAR(wav.DurationSeconds(), recipe["duration"].get<double>(), 1.0 / 44100);
        float peak = wav.Peak();
        // The recipe's own peak is the limit, with a little room for rounding; the fixed bounds
        // below hold for each clip whatever its recipe asks.
        EXPECT_LE(peak, recipe["peak"].get<float>() + 1e-4f);
        EXPECT_LT(peak, 0.9f);
        EXPECT_GT(peak, 0.05f);
        // Not silent: an average level a listener hears over the clip's length.
        EXPECT_GT(20 * std::log10(wav.Rms()), -40.f);
        // A recipe without the field counts as not looping.
        if (recipe.value("loop", false)) {
            float biggestStep = 0.f;
            for (size_t i = 1; i < wav.samples.size(); ++i) {
                biggestStep = std::max(biggestStep, std::fabs(wav.samples[i] - wav.samples[i - 1]));
            }
            // When the clip repeats, its first sample follows its last. That jump may be no larger
            // than the biggest step between neighbours inside the clip, so the limit adapts to the
            // sound instead of being a fixed number.
            EXPECT_LE(std::fabs(wav.samples.front() - wav.samples.back()), biggestStep) << "a seam at the loop point";
            EXPECT_GE(wav.DurationSeconds(), recipe["duration"].get<double>() - 1e-3);
        } else {
            // A clip that does not loop is followed by silence, so it has to have faded almost to
            // zero.
            EXPECT_LT(std::fabs(wav.samples.back()), 1e-3f) << "the clip ends in a click";
        }
    }
}

TEST(SynthesisedClips, TheSameRecipeRendersTheSameBytes) {
    TestSupport::TempFolder folder;
    for (const char* name : {"sfx_dice_roll", "ambient_room", "sfx_click"}) {
        fs::path recipe = kRecipes / (std::string(name) + ".json");
        fs::path out = folder.Path() / (std::string(name) + ".wav");
        // The quotes keep a path with spaces together as one argument.
        std::string command =
            std::string("'") + TestPaths::SoundSynth() + "' '" + recipe.string() + "' '" + out.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // The clip in the assets came from an earlier run of the tool, so equal bytes mean that
        // nothing such as the time or a random seed leaks into the sound.
        EXPECT_EQ(ReadFile(out), ReadFile(kAssets / "audio" / (std::string(name) + ".wav"))) << name;
    }
}

TEST(SynthesisedClips, BadRecipesAreRefusedWithoutWritingAClip) {
    TestSupport::TempFolder folder;
    // One flaw each: no voices, a voice of type bell, a peak above 1, and text that is not JSON.
    for (const char* text : {R"({"duration": 0.1, "voices": []})", R"({"duration": 0.1, "voices": [{"type": "bell"}]})",
                             R"({"duration": 0.1, "peak": 1.5, "voices": [{"type": "tone"}]})", "not json"}) {
        fs::path recipe = folder.Path() / "bad.json";
        fs::path out = folder.Path() / "bad.wav";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the tool starts.
        std::ofstream(recipe) << text;
        std::string command = std::string("'") + TestPaths::SoundSynth() + "' '" + recipe.string() + "' '" +
                              out.string() + "' 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << text;
        // The exit code alone is not enough: a clip left behind could be taken for a good one.
        EXPECT_FALSE(fs::exists(out)) << text;
    }
}

TEST(SynthesisedClips, EveryAudioKeyOfTheCatalogueAndTheAudioConfigLoadsAndPlays) {
    AudioTest::Host host{Engine::AudioKind::Null};
    Engine::TemplateRegistry templates;
    Engine::AssetLoader loader(*host.app, templates);
    auto init = loader.InitializeAsync();
    const auto initDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each turn runs a frame and then sleeps a millisecond, which leaves time for work on other
    // threads. The deadline turns a load that never ends into a failure at the assertion below.
    while (!init.IsDone() && std::chrono::steady_clock::now() < initDeadline) {
        host.app->StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(init.Status(), Engine::AsyncOperationStatus::Succeeded) << init.Error();
    auto catalogue = loader.Catalogue();

    std::set<std::string> keys;
    for (const auto& entry : catalogue->Entries()) {
        // Looking backwards from position 0 can match at the very start only, so this is a prefix
        // test.
        if (entry.key.rfind("audio/", 0) == 0) {
            EXPECT_EQ(entry.type, Engine::AssetType::AudioClip) << entry.key;
            keys.insert(entry.key);
        }
    }
    // One key for each recipe. The set folds duplicates together, so a key listed twice would
    // leave the count short.
    EXPECT_EQ(keys.size(), Recipes().size());
    json config = json::parse(ReadFile(kAssets / "config/AudioConfigSO.json"));
    for (const auto& [field, value] : config.items()) {
        // A field holds one key or a list of keys; a single one becomes a list of one so that both
        // take the same path. A value of any other kind throws and fails the test.
        std::vector<std::string> named = value.is_array() ? value.get<std::vector<std::string>>()
                                                          : std::vector<std::string>{value.get<std::string>()};
        for (const std::string& key : named) {
            // An empty name stands for no clip and is not looked up.
            if (key.empty()) continue;
            EXPECT_TRUE(keys.count(key)) << field << " names " << key << ", which is no clip of the catalogue";
        }
    }
    EXPECT_EQ(config["InterfaceSounds"].size(), 7u);

    auto* source = Engine::GameObject::Create("Sfx")->AddComponent<Engine::AudioSource>();
    for (const std::string& key : keys) {
        auto handle = loader.LoadAssetAsync<Engine::AudioClip>(key);
        // A wall-clock bound: the minute-long music loops decode slowly under the sanitizers.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!handle.IsDone() && std::chrono::steady_clock::now() < deadline) {
            host.app->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(handle.Status(), Engine::AsyncOperationStatus::Succeeded) << key << ": " << handle.Error();
        // One-shots overlap, so one source can start all the clips without waiting for any to end.
        source->PlayOneShot(handle.Result());
    }
    auto& backend = dynamic_cast<Engine::NullAudioBackend&>(host.Audio().Backend());
    // The null backend keeps no record of a clip it cannot read, so equal counts mean that each
    // one was accepted.
    ASSERT_EQ(backend.Plays().size(), keys.size());
    for (const auto& play : backend.Plays()) EXPECT_TRUE(keys.count(play.clip)) << play.clip;
}

}  // namespace
