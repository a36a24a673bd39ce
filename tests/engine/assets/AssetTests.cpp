/*
 * Tests asset loading end to end against a throwaway folder: the fixture writes real files and a
 * catalogue, then builds a headless application, a scene manager and a loader over them. A test
 * asks the loader for a catalogue key, gets back a handle that is still pending, steps frames
 * through Finish until it is done, and then reads status, result or error. Because completion
 * needs frames, a result read straight after the request would be null. The last tests leave the
 * fixture aside: one feeds malformed text to the catalogue parser, the other checks the catalogue
 * the game ships.
 */
#include "engine/assets/AssetLoader.h"
#include "engine/assets/AssetPath.h"
#include "engine/assets/JsonAsset.h"
#include "engine/assets/AssetReference.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/text/FontAsset.h"
#include "support/BuildPaths.h"
#include "support/TestApp.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

const char* SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8"><rect width="16" height="8"/></svg>)";

// Parent folders come first because an ofstream creates a file but no directory. Binary mode keeps
// the byte count exact, which the audio test compares, and the temporary stream closes at the end
// of the statement, so the file is complete before the next call. An existing file is replaced.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A temporary asset folder with a catalogue, inside a temporary sandbox that also holds a file the
// catalogue must never reach.
class AssetTest : public ::testing::Test {
protected:
    // The files and the catalogue are written before the loader is built, so no load can start
    // against a half-filled folder.
    AssetTest() {
        std::random_device rd;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        sandbox = fs::temp_directory_path() / ("assettest-" + std::to_string(rd()));
        root = sandbox / "assets";
        Write(root / "config/economy.json", R"({"rerollPrice": 50})");
        Write(root / "config/broken.json", "{ not json");
        Write(root / "art/panel.svg", SVG);
        Write(root / "audio/click.wav", "RIFF....WAVE");
        // It sits one level above the asset root, so "../secret.json" names a file that really
        // exists. A refused load therefore proves the path check and not merely a missing file.
        Write(sandbox / "secret.json", R"({"secret": true})");
        // The 4 by 2 size is what the bitmap and texture checks read back.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        fs::create_directories(root / "art");
        IMG_SavePNG(surface, (root / "art/dot.png").c_str());
        SDL_FreeSurface(surface);
        // copy_file does not create the target's folder, so this has to come first.
        fs::create_directories(root / "fonts");
        fs::copy_file(fs::path(TestPaths::AssetDir()) / "fonts/DejaVuSans.ttf", root / "fonts/DejaVuSans.ttf");
        // Good and faulty entries share one catalogue that still parses as a whole:
        // "config/missing" names a file that is not written, "atlas/bad" lists a JSON entry among
        // its sprites, and "ui/Unregistered" names a template without a builder. These fail only
        // when loaded. The raw string is split once to splice in the sandbox's absolute path.
        Write(root / "catalogue/settings.json", R"({ "version": 1, "assets": [
            { "key": "config/economy", "type": "json", "path": "config/economy.json",
              "guid": "0123456789abcdef0123456789abcdef" },
            { "key": "config/broken", "type": "json", "path": "config/broken.json" },
            { "key": "config/missing", "type": "json", "path": "config/missing.json" },
            { "key": "config/escape", "type": "json", "path": "../secret.json" },
            { "key": "config/absolute", "type": "json", "path": ")" +
                                                    (sandbox / "secret.json").string() + R"(" },
            { "key": "art/panel", "type": "sprite", "path": "art/panel.svg" },
            { "key": "art/dot", "type": "sprite", "path": "art/dot.png" },
            { "key": "art/dot-texture", "type": "texture", "path": "art/dot.png" },
            { "key": "atlas/ui", "type": "sprite_atlas", "tag": "UI", "sprites": ["art/panel", "art/dot"] },
            { "key": "atlas/bad", "type": "sprite_atlas", "tag": "Bad", "sprites": ["art/panel", "config/economy"] },
            { "key": "audio/click", "type": "audio_clip", "path": "audio/click.wav" },
            { "key": "fonts/main", "type": "font", "path": "fonts/DejaVuSans.ttf" },
            { "key": "ui/Panel", "type": "template", "template": "ui/Panel" },
            { "key": "ui/Unregistered", "type": "template", "template": "ui/Nothing" },
            { "key": "scenes/menu", "type": "scene", "scene": "Scenes/1_Menu.scene" }
        ]})");

        ApplicationOptions options;
        options.backend = Backend::Headless;
        options.renderer = RendererKind::Null;
        // Placed inside the sandbox, so the destructor's single remove_all takes it away too.
        options.dataFolder = sandbox / "data";
        options.assetFolder = root;
        app = std::make_unique<TestSupport::TestApp>(options);
        scenes = std::make_unique<SceneManager>(*app);
        // Instantiating this template gives a root with one child, "Title", which the first test
        // looks for.
        templates.Register("ui/Panel", [](GameObject& root) { GameObject::Create("Title", &root); });
        // The scene is registered by path but later found as "1_Menu", the file name without
        // folder and extension.
        scenes->RegisterScene("Scenes/1_Menu.scene", [](Scene) { GameObject::Create("MenuRoot"); });
        loader = std::make_unique<AssetLoader>(*app, templates, scenes.get());
    }
    // Teardown runs against construction order, since the loader was given the application, the
    // templates and the scene manager, and the scene manager was given the application. The folder
    // goes last, when none of them can still be using it. The error_code overload reports a failed
    // removal there instead of throwing out of a destructor.
    ~AssetTest() override {
        loader.reset();
        scenes.reset();
        app.reset();
        std::error_code ignored;
        fs::remove_all(sandbox, ignored);
    }

    // Alternates one frame with a 1 ms sleep, at most 500 times, so background work gets at least
    // half a second while completions are delivered by the frames. A handle that is no longer
    // valid ends the loop early. The ASSERT returns from this helper only: the calling test
    // carries on after a timeout.
    template <typename Handle>
    void Finish(const Handle& handle) {
        for (int i = 0; i < 500 && handle.IsValid() && !handle.IsDone(); ++i) {
            app->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(handle.IsDone()) << handle.Key();
    }

    fs::path sandbox, root;
    std::unique_ptr<TestSupport::TestApp> app;
    std::unique_ptr<SceneManager> scenes;
    TemplateRegistry templates;
    std::unique_ptr<AssetLoader> loader;
};

TEST_F(AssetTest, LoadsEachAssetTypeOffTheMainThreadAndCompletesOnIt) {
    // InitializeAsync is not called first; the load brings the catalogue in by itself.
    auto json = loader->LoadAssetAsync<JsonAsset>("config/economy");
    EXPECT_EQ(json.Status(), AsyncOperationStatus::None) << "nothing completes inside the call";
    // A default thread id equals no running thread, so the comparison below also fails if the
    // callback never ran.
    std::thread::id completedOn;
    json.OnCompleted([&](AssetHandle<JsonAsset>) { completedOn = std::this_thread::get_id(); });
    Finish(json);
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    ASSERT_EQ(json.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(json.Result()->data["rerollPrice"], 50);

    // All six loads are requested before a frame is stepped, so they are in flight together.
    auto vector = loader->LoadAssetAsync<Sprite>("art/panel");
    auto bitmap = loader->LoadAssetAsync<Sprite>("art/dot");
    auto texture = loader->LoadAssetAsync<Texture>("art/dot-texture");
    auto clip = loader->LoadAssetAsync<AudioClip>("audio/click");
    auto font = loader->LoadAssetAsync<FontAsset>("fonts/main");
    auto panel = loader->LoadAssetAsync<Template>("ui/Panel");
    // The untyped handles refer to the same operations as the typed ones, so one loop can wait for
    // six different types and the typed results are readable afterwards.
    for (auto handle : {AssetHandle<>(vector), AssetHandle<>(bitmap), AssetHandle<>(texture), AssetHandle<>(clip),
                        AssetHandle<>(font), AssetHandle<>(panel)}) {
        Finish(handle);
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.Key() << ": " << handle.Error();
    }
    EXPECT_TRUE(vector.Result()->IsVector());
    EXPECT_EQ(bitmap.Result()->Width(), 4.f);
    EXPECT_EQ(texture.Result()->Height(), 2);
    // "RIFF....WAVE" is 4 + 4 + 4 = 12 bytes, the whole file.
    EXPECT_EQ(clip.Result()->bytes.size(), 12u);
    // A font is named by its catalogue key, not by its file name.
    EXPECT_EQ(font.Result()->Name(), "fonts/main");
    GameObject* instance = panel.Result()->Instantiate();
    EXPECT_NE(instance->FindChild("Title"), nullptr);
}

TEST_F(AssetTest, FailedLoadsSayWhyAndCanBeReleased) {
    struct Case {
        const char* key;
        const char* reason;
    };
    // The first three fail at lookup and the fourth on its type. The others have valid keys of the
    // right type and fail later, on content, on reading or on the path. "../secret.json" as a key
    // and "config/escape", whose path is "../secret.json", thus reach different checks.
    const Case cases[] = {
        {"config/nothing", "no asset has this key"},
        {"config/economy.json", "no asset has this key"},  // a file path is not a key
        {"../secret.json", "no asset has this key"},
        {"art/panel", "is a sprite, not a json"},
        {"config/broken", "not valid JSON"},
        {"config/missing", "cannot read"},
        {"config/escape", "leaves the asset folder"},
        {"config/absolute", "leaves the asset folder"},
    };
    // Starts before the first load so that each failure is counted.
    LogCapture log;
    for (const auto& c : cases) {
        auto handle = loader->LoadAssetAsync<JsonAsset>(c.key);
        Finish(handle);
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << c.key;
        EXPECT_NE(handle.Error().find(c.reason), std::string::npos) << c.key << ": " << handle.Error();
        EXPECT_EQ(handle.Result(), nullptr);
        handle.Release();
        EXPECT_FALSE(handle.IsValid());
        // A released handle reports None, the same status as a pending one, so only IsValid tells
        // them apart.
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);
    }
    // One error per failed load, eight here. The count is taken before the two failures below,
    // which belong to other types.
    EXPECT_EQ(log.Count(LogKind::Error), std::size(cases));

    auto unregistered = loader->LoadAssetAsync<Template>("ui/Unregistered");
    auto badAtlas = loader->LoadAssetAsync<SpriteAtlas>("atlas/bad");
    Finish(unregistered);
    Finish(badAtlas);
    EXPECT_EQ(unregistered.Status(), AsyncOperationStatus::Failed);
    // The atlas error names the member at fault, not just the atlas.
    EXPECT_NE(badAtlas.Error().find("config/economy"), std::string::npos) << badAtlas.Error();
}

TEST_F(AssetTest, InitialisationIsOneSharedOperation) {
    auto first = loader->InitializeAsync();
    auto second = loader->InitializeAsync();
    EXPECT_TRUE(first == second);
    Finish(first);
    EXPECT_EQ(second.Status(), AsyncOperationStatus::Succeeded);
    // The GUID belongs to "config/economy", the one fixture entry that has one.
    EXPECT_NE(loader->Catalogue()->Find("0123456789abcdef0123456789abcdef"), nullptr) << "GUIDs are keys too";

    // Both handles stand for one operation, so releasing either invalidates the other. The loader
    // keeps the catalogue, though: the next call gives a new handle that has succeeded before any
    // frame is stepped.
    first.Release();
    EXPECT_FALSE(second.IsValid());
    auto again = loader->InitializeAsync();
    EXPECT_FALSE(again == first);
    EXPECT_EQ(again.Status(), AsyncOperationStatus::Succeeded) << "a finished initialisation is not redone";
}

TEST_F(AssetTest, ABrokenCatalogueFailsInitialisationAndEveryLoad) {
    // A fresh loader is needed so that the rewritten catalogue is the one read; the old loader is
    // gone before the file changes.
    loader.reset();
    Write(root / "catalogue/settings.json", R"({"assets": [{"key": "x", "type": "sound", "path": "x"}]})");
    loader = std::make_unique<AssetLoader>(*app, templates, scenes.get());
    LogCapture log;
    auto init = loader->InitializeAsync();
    // Requested while initialisation is still pending. The load waits for it and then reports the
    // catalogue as the cause, not an unknown key.
    auto load = loader->LoadAssetAsync<JsonAsset>("x");
    Finish(init);
    Finish(load);
    EXPECT_EQ(init.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(init.Error().find("unknown type 'sound'"), std::string::npos) << init.Error();
    EXPECT_NE(load.Error().find("catalogue is not available"), std::string::npos) << load.Error();
}

TEST_F(AssetTest, AtlasesReferencesAndLateBoundRequests) {
    auto atlas = loader->LoadAssetAsync<SpriteAtlas>("atlas/ui");
    Finish(atlas);
    ASSERT_EQ(atlas.Status(), AsyncOperationStatus::Succeeded) << atlas.Error();
    EXPECT_EQ(atlas.Result()->Tag(), "UI");
    // A sprite is found in its atlas by the last part of its key: "art/dot" becomes "dot".
    EXPECT_NE(atlas.Result()->GetSprite("dot"), nullptr);

    std::string askedTag;
    std::shared_ptr<SpriteAtlas> delivered;
    // The subscriber answers through the callback it is handed. All of this happens inside
    // RequestAtlas, which is why the checks below need no frame.
    auto sub = loader->AtlasRequested().Subscribe([&](const std::string& tag, const AssetLoader::AtlasCallback& cb) {
        askedTag = tag;
        cb(atlas.Result());
    });
    loader->RequestAtlas("UI", [&](std::shared_ptr<SpriteAtlas> a) { delivered = a; });
    EXPECT_EQ(askedTag, "UI");
    EXPECT_EQ(delivered, atlas.Result());
    // With the subscription gone nobody can serve the tag, and the request ends in one warning.
    // The capture starts after the served request, so only this one is counted.
    sub.Reset();
    LogCapture log;
    loader->RequestAtlas("UI", [](std::shared_ptr<SpriteAtlas>) {});
    EXPECT_EQ(log.Count(LogKind::Warning), 1u);

    // A valid key is 32 hexadecimal digits. The last case has the right length but ends in "g", so
    // a length check alone would let it through.
    for (auto [guid, valid] : std::vector<std::pair<std::string, bool>>{{"0123456789abcdef0123456789abcdef", true},
                                                                        {"", false},
                                                                        {"0123", false},
                                                                        {"0123456789abcdef0123456789abcdeg", false}}) {
        EXPECT_EQ(AssetReference(guid).RuntimeKeyIsValid(), valid) << guid;
    }
    AssetReference reference("0123456789abcdef0123456789abcdef");
    auto byGuid = reference.LoadAssetAsync<JsonAsset>();
    Finish(byGuid);
    EXPECT_EQ(byGuid.Result()->data["rerollPrice"], 50);
    // The reference remembers the operation it started, so ReleaseAsset also invalidates the copy
    // held in byGuid.
    EXPECT_TRUE(reference.OperationHandle() == AssetHandle<>(byGuid));
    reference.ReleaseAsset();
    EXPECT_FALSE(byGuid.IsValid());
}

TEST_F(AssetTest, ScenesByKeyWithHeldActivationAndUnload) {
    // False holds activation: the load may get ready but must not switch scenes.
    auto handle = loader->LoadSceneAsync("scenes/menu", false);
    // Finish would fail on a held load, so frames are stepped by hand, long enough for an unheld
    // load to have ended.
    for (int i = 0; i < 20; ++i) {
        app->StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(handle.IsDone()) << "held until activated";
    EXPECT_NE(scenes->GetActiveScene().Name(), "1_Menu");
    loader->ActivateScene(handle);
    Finish(handle);
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.Error();
    EXPECT_EQ(handle.Result()->scene.Name(), "1_Menu");
    EXPECT_EQ(scenes->GetActiveScene().Name(), "1_Menu");

    // The scene's handle is invalid as soon as the unload is requested, while the unload itself
    // goes on under its own handle.
    auto unload = loader->UnloadSceneAsync(handle);
    EXPECT_FALSE(handle.IsValid());
    Finish(unload);
    EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_FALSE(scenes->GetSceneByName("1_Menu").IsValid());
}

// A component's routine waiting on a load is stopped with its component; the load finishing later must
// not bring the routine's code back.
TEST_F(AssetTest, StoppedRoutineNeverResumesFromAnAssetOrSceneLoad) {
    struct Waiter : Component {};
    struct Case {
        const char* name;
        std::function<Task<>(std::vector<std::string>&)> wait;
    };
    // The push after each co_await is the evidence: it can run only if the coroutine is resumed.
    // The lambdas live in this array, which outlasts the routines, so the captured `this` stays
    // reachable from their bodies.
    const Case cases[] = {
        {"asset", [this](std::vector<std::string>& trace) -> Task<> {
             auto handle = loader->LoadAssetAsync<JsonAsset>("config/economy");
             co_await handle;
             trace.push_back("resumed");
         }},
        {"scene", [this](std::vector<std::string>& trace) -> Task<> {
             auto op = scenes->LoadSceneAsync("Scenes/1_Menu.scene");
             co_await *op;
             trace.push_back("resumed");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> trace;
        GameObject* go = GameObject::Create("Waiter");
        // Keeps the object out of the scene change in the second case, so an empty trace comes
        // from StopRoutine and not from the waiter having been destroyed.
        go->DontDestroyOnLoad();
        auto* waiter = go->AddComponent<Waiter>();
        auto handle = waiter->StartRoutine([&](CancellationToken) { return c.wait(trace); });
        // Proves the routine is suspended at its co_await; stopping one that had already ended
        // would show nothing.
        ASSERT_TRUE(waiter->IsRoutineRunning(handle));
        waiter->StopRoutine(handle);
        // Gives the load time to finish after the stop, the moment at which a stale continuation
        // would run.
        for (int i = 0; i < 50; ++i) {
            app->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(trace.empty());
        GameObject::DestroyImmediate(go);
    }
}

TEST_F(AssetTest, PathsStayInsideTheGameFolders) {
    // The link lies inside the asset folder but leads to its parent. "link/secret.json" holds no
    // "..", so only a check that follows links can refuse it.
    fs::create_symlink(sandbox, root / "link");
    // "config/../../secret.json" steps into config, back to the root and then out of it. The text
    // with the NUL is built with its length, 10, because a plain literal would end at "config/a".
    const std::pair<std::string, bool> relative[] = {
        {"config/economy.json", true},
        {"", false},
        {"../secret.json", false},
        {"config/../../secret.json", false},
        {"/etc/passwd", false},
        {"config\\economy.json", false},
        {std::string("config/a\0b", 10), false},
        {"link/secret.json", false},
    };
    for (const auto& [path, accepted] : relative) {
        EXPECT_EQ(AssetPath::Resolve(root, path).has_value(), accepted) << path;
    }

    EXPECT_EQ(loader->ExpandPlaceholders(loader->RuntimePath()), (root / "catalogue").string());
    // Stored paths follow other rules than the relative ones above: after expansion they must be
    // absolute and lie under the asset or data folder, so "relative.json" is refused here. The
    // accepted cache path is a file the fixture does not write.
    const std::pair<std::string, bool> stored[] = {
        {"{AssetRoot}/catalogue/settings.json", true},
        {"{DataFolder}/cache/settings.json", true},
        {"{AssetRoot}/../secret.json", false},
        {(sandbox / "secret.json").string(), false},
        {"relative.json", false},
        {"/etc/passwd", false},
        {"{AssetRoot}/link/secret.json", false},
    };
    for (const auto& [text, accepted] : stored) {
        EXPECT_EQ(loader->AcceptStoredPath(text).has_value(), accepted) << text;
    }
}

TEST(AssetCatalogueTest, MalformedCataloguesAreRefusedWithAReason) {
    // Each text pairs one fault with a fragment of the expected message. In the GUID case, for
    // example, keys and paths differ, so only the repeated "g" can be the cause.
    const std::pair<const char*, const char*> cases[] = {
        {"{", "not valid JSON"},
        {R"({"entries": []})", "no \"assets\" list"},
        {R"({"assets": [{"type": "json", "path": "a"}]})", "has no \"key\""},
        {R"({"assets": [{"key": "a", "type": "json"}]})", "has no \"path\""},
        {R"({"assets": [{"key": "a", "type": "json", "path": 5}]})", "is not a text"},
        {R"({"assets": [{"key": "a", "type": "template"}]})", "has no \"template\""},
        {R"({"assets": [{"key": "a", "type": "sprite_atlas", "tag": "T"}]})", "has no \"sprites\" list"},
        {R"({"assets": [{"key": "a", "type": "json", "path": "a"}, {"key": "a", "type": "json", "path": "b"}]})",
         "listed twice"},
        {R"({"assets": [{"key": "a", "type": "json", "path": "a", "guid": "g"},
                        {"key": "b", "type": "json", "path": "b", "guid": "g"}]})",
         "repeats the GUID"},
    };
    for (const auto& [text, reason] : cases) {
        // Parse reports faults by throwing. ADD_FAILURE records an accepted text without throwing,
        // so the remaining cases still run; an exception of another type is not caught here and
        // fails the test.
        try {
            AssetCatalogue::Parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

}  // namespace

namespace {

// The catalogue the game ships: it parses, every file it names exists inside the asset folder, and
// every atlas lists sprites of the catalogue.
TEST(ShippedCatalogueTest, EveryEntryResolvesToAnExistingFile) {
    const fs::path assets = TestPaths::AssetDir();
    std::ifstream in(assets / "catalogue/settings.json");
    std::stringstream text;
    text << in.rdbuf();
    auto catalogue = AssetCatalogue::Parse(text.str());
    // Without this an empty catalogue would pass, as the loop would check nothing.
    ASSERT_FALSE(catalogue->Entries().empty());
    for (const auto& entry : catalogue->Entries()) {
        for (const auto& path : {entry.path, entry.boldPath}) {
            // Entries that name no file, or no bold one, leave these empty.
            if (path.empty()) continue;
            auto resolved = AssetPath::Resolve(assets, path);
            ASSERT_TRUE(resolved.has_value()) << entry.key;
            EXPECT_TRUE(fs::is_regular_file(*resolved)) << entry.key << ": " << path;
        }
        for (const auto& sprite : entry.sprites) {
            const AssetEntry* member = catalogue->Find(sprite);
            // Fatal, because the next line dereferences the entry.
            ASSERT_NE(member, nullptr) << entry.key << " lists " << sprite;
            EXPECT_EQ(member->type, AssetType::Sprite) << sprite;
        }
    }
}

}  // namespace
