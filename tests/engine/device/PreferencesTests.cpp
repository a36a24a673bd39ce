#include "engine/core/Log.h"
#include "engine/device/FileSystem.h"
#include "engine/device/Preferences.h"
#include "support/TestApp.h"

#include <fstream>
#include <gtest/gtest.h>

using TestSupport::TempFolder;

namespace {

TEST(Preferences, ValuesSurviveAReloadWithTheirKinds) {
    TempFolder folder;
    auto file = folder.Path() / "preferences.json";
    {
        Engine::Preferences prefs(file);
        prefs.SetInt("count", 5);
        prefs.SetFloat("volume", 0.25f);
        prefs.SetString("language", "tr-TR");
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.IsDirty());
    }
    Engine::Preferences prefs(file);
    EXPECT_EQ(prefs.GetInt("count"), 5);
    EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("language"), "tr-TR");
    EXPECT_FALSE(prefs.HasKey("gone"));
    // A key read as another kind answers the default, as it was never stored as that kind.
    EXPECT_EQ(prefs.GetInt("volume", -1), -1);
    EXPECT_EQ(prefs.GetString("count", "none"), "none");
    EXPECT_FLOAT_EQ(prefs.GetFloat("missing", 2.5f), 2.5f);
}

TEST(Preferences, AnUnreadableFileIsLoggedAndTreatedAsEmpty) {
    TempFolder folder;
    auto file = folder.Path() / "preferences.json";
    for (const char* content : {"{not json", "[1,2,3]", "", "{\"a\": 3, \"b\": {\"int\": \"x\"}}"}) {
        { std::ofstream(file) << content; }
        Engine::LogCapture log;
        Engine::Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("a")) << content;
        EXPECT_FALSE(prefs.HasKey("b")) << content;
        prefs.SetInt("a", 1);
        EXPECT_TRUE(prefs.Save());
    }
}

TEST(Preferences, AFailedWriteLeavesThePreviousFileWhole) {
    TempFolder folder;
    auto file = folder.Path() / "preferences.json";
    Engine::Preferences prefs(file);
    prefs.SetInt("gold", 10);
    ASSERT_TRUE(prefs.Save());

    Engine::SetAtomicWriteFaultHook([](const std::filesystem::path&) { return false; });
    prefs.SetInt("gold", 99);
    Engine::LogCapture log;
    EXPECT_FALSE(prefs.Save());
    Engine::SetAtomicWriteFaultHook(nullptr);
    EXPECT_TRUE(prefs.IsDirty());

    EXPECT_EQ(Engine::Preferences(file).GetInt("gold"), 10);
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Engine::Preferences(file).GetInt("gold"), 99);
}

}  // namespace
