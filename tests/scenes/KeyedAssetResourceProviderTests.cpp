/*
 * Tests how KeyedAssetResourceProvider turns a resource id into a loaded asset. The id is looked
 * up in a registry whose entries point to an asset by GUID reference or by address; an id without
 * an entry is tried as an address itself. AssetSandbox supplies the files and the catalogue and
 * runs the asynchronous loads to their end, while a LogCapture records the messages. Further tests
 * cover release through ResourceManager, a missing catalogue, and the remembered location of the
 * runtime data.
 */
#include "engine/assets/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/device/Preferences.h"
#include "scenes/KeyedAssetResourceProvider.h"
#include "scenes/ResourceManager.h"
#include "support/AssetSandbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace ZAV::Runtime::Services;
using Engine::AssetType;
using Engine::LogKind;

namespace {

// The same 32 hex digits appear in the catalogue entry of config/a. The two must stay equal, or
// the entry byRef no longer resolves.
const std::string GUID = "0123456789abcdef0123456789abcdef";

// config/b and short-guid share one file and have no GUID, so they can be reached by key alone.
const char* CATALOGUE = R"([
    {"key": "config/a", "type": "json", "path": "config/a.json", "guid": "0123456789abcdef0123456789abcdef"},
    {"key": "config/b", "type": "json", "path": "config/b.json"},
    {"key": "short-guid", "type": "json", "path": "config/b.json"}
])";

class ProviderTest : public ::testing::Test {
protected:
    ProviderTest() {
        sandbox.Write("config/a.json", R"({"name": "a"})");
        sandbox.Write("config/b.json", R"({"name": "b"})");
        // Four kinds of entry: a valid GUID, an address, a link that is no GUID but matches a
        // catalogue key, and one with neither link nor address.
        registry = ResourceRegistry::FromJson(nlohmann::json::parse(R"({"_entries": [
            {"_resourceId": "byRef", "_assetLink": ")" + GUID + R"("},
            {"_resourceId": "byAddress", "_address": "config/b"},
            {"_resourceId": "shortGuid", "_assetLink": "short-guid"},
            {"_resourceId": "nowhere"}
        ]})"));
        provider = std::make_shared<KeyedAssetResourceProvider>(registry);
    }
    // Gives an empty string for no asset or another type, which matches the empty name in the case
    // table. The type check has to come first, because the static cast does not check the object.
    std::string NameOf(const LoadedAsset& asset) {
        if (!asset || asset.Type != AssetType::Json) return "";
        return std::static_pointer_cast<Engine::JsonAsset>(asset.Object)->data["name"];
    }

    // Declared first, so it is built before the provider and destroyed after it.
    TestSupport::AssetSandbox sandbox{CATALOGUE};
    Engine::LogCapture log;
    std::shared_ptr<ResourceRegistry> registry;
    std::shared_ptr<KeyedAssetResourceProvider> provider;
};

}  // namespace

TEST_F(ProviderTest, LoadsByReferenceAddressOrIdText) {
    struct Case {
        const char* id;
        // Without a value no particular type is asked for. With one, the asset must match:
        // config/b is JSON, so asking for a sprite fails although the address exists.
        ResourceType type;
        std::string name;     // empty: no asset
        std::string message;  // the one line logged, warning or error
        std::string display;
    };
    const Case cases[] = {
        {"byRef", std::nullopt, "a", "", GUID},
        {"byAddress", AssetType::Json, "b", "", "config/b"},
        {"shortGuid", std::nullopt, "b", "", "short-guid"},  // an invalid GUID is tried as an address
        {"config/a", AssetType::Json, "a",
         "[KeyedAssetResourceProvider] Registry entry not found for id config/a; falling back to direct address load.",
         "config/a"},
        {"", std::nullopt, "",
         "[KeyedAssetResourceProvider] Registry entry not found for id ; falling back to direct address load.", ""},
        {"nowhere", AssetType::Json, "",
         "[KeyedAssetResourceProvider] Entry 'nowhere' lacks a valid address or asset of type json.", "nowhere"},
        {"byAddress", AssetType::Sprite, "",
         "[KeyedAssetResourceProvider] Failed to load address 'config/b' for id byAddress.", "config/b"},
    };
    for (const Case& c : cases) {
        // The capture belongs to the fixture and would otherwise still hold the lines of earlier
        // cases.
        log.Clear();
        LoadedAsset asset = sandbox.Run(provider->LoadAsync(c.id, c.type));
        EXPECT_EQ(NameOf(asset), c.name) << c.id;
        // Keeps warnings and errors and drops other kinds, so ordinary log lines do not disturb a
        // case that expects silence.
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) {
            if (line.kind == LogKind::Warning || line.kind == LogKind::Error) lines.push_back(line.message);
        }
        if (c.message.empty()) {
            EXPECT_TRUE(lines.empty()) << c.id << ": " << (lines.empty() ? "" : lines[0]);
        } else {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.message), lines.end()) << c.id;
        }
        // The name does not depend on the load: it is the GUID, the address or, failing both, the
        // id.
        EXPECT_EQ(provider->GetDisplayName(c.id), c.display);
        if (asset) {
            EXPECT_TRUE(provider->UnloadAsync(c.id, asset).IsCompleted());
        }
    }
}

TEST_F(ProviderTest, ThroughTheManagerTheLastReleaseUnloadsTheFacilityHandle) {
    ResourceManager manager(provider);
    auto first = sandbox.Run(manager.AcquireAnyAsync("byRef"));
    ASSERT_TRUE(first);
    // Entry 0 is byRef. The load must have gone through the handle of its link, since the release
    // is later checked on that same handle.
    ASSERT_TRUE(registry->Entries()[0]->AssetLink()->OperationHandle().IsValid());
    EXPECT_EQ(first->AssetAs<Engine::JsonAsset>()->data["name"], "a");
    // There was one acquire, so this one release is the last and triggers the unload.
    EXPECT_TRUE(manager.ReleaseAsync(first).IsCompleted()) << "the unload completes in the same step";
    EXPECT_FALSE(registry->Entries()[0]->AssetLink()->OperationHandle().IsValid())
        << "released through the reference that loaded it";
    EXPECT_FALSE(manager.IsLoaded("byRef"));
}

TEST(ProviderStartTest, MissingRuntimeDataFailsEveryLoadAndLogsOnce) {
    // A null catalogue leaves the sandbox without runtime data, unlike the empty list in the next
    // test.
    TestSupport::AssetSandbox sandbox(nullptr);
    Engine::LogCapture log;
    KeyedAssetResourceProvider provider(std::make_shared<ResourceRegistry>());
    // Ten failed loads must leave a single error, so the log is not flooded.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(sandbox.Run(provider.LoadAsync("config/a", AssetType::Json)));
    auto errors = log.Messages(LogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this compares the prefix
    // and leaves the path after it open.
    EXPECT_EQ(errors[0].rfind("[KeyedAssetResourceProvider] Asset catalogue runtime data not found. Expected "
                              "settings.json under '",
                              0),
              0u)
        << errors[0];
}

TEST(ProviderStartTest, StoredRuntimePathIsRememberedAndOnlyTrustedInsideTheGameFolders) {
    TestSupport::AssetSandbox sandbox("[]");
    auto& prefs = sandbox.App().GetPreferences();
    KeyedAssetResourceProvider provider(std::make_shared<ResourceRegistry>());
    // Filled by RuntimeDataExists with the location it found, which is also stored in the
    // preferences.
    std::string expected;
    ASSERT_TRUE(provider.RuntimeDataExists(expected));
    EXPECT_EQ(prefs.GetString(KeyedAssetResourceProvider::RUNTIME_DATA_PREF), expected);

    prefs.SetString(KeyedAssetResourceProvider::RUNTIME_DATA_PREF, "guid:anything");
    ASSERT_TRUE(provider.RuntimeDataExists(expected));
    EXPECT_EQ(expected, "guid:anything") << "a GUID prefix in any case is taken unchanged";

    // A remembered path outside the game's folders is not trusted; the search finds the real file again.
    prefs.SetString(KeyedAssetResourceProvider::RUNTIME_DATA_PREF, "/etc/passwd");
    ASSERT_TRUE(provider.RuntimeDataExists(expected));
    EXPECT_EQ(std::filesystem::path(expected), sandbox.root / "catalogue" / "settings.json");
}

TEST_F(ProviderTest, AFailedLoadByReferenceLeavesNothingBehindSoTheNextTryLoadsAfresh) {
    // The reference is valid but the type is wrong, so the load fails after the link has been
    // resolved. A handle left behind on the link would get in the way of the retry below, which
    // asks for no type and must succeed.
    EXPECT_FALSE(sandbox.Run(provider->LoadAsync("byRef", AssetType::Sprite)));
    EXPECT_TRUE(
        log.Contains(LogKind::Error, "[KeyedAssetResourceProvider] Failed to load GUID '" + GUID + "' for id byRef."));
    EXPECT_FALSE(registry->Entries()[0]->AssetLink()->OperationHandle().IsValid());
    log.Clear();
    EXPECT_EQ(NameOf(sandbox.Run(provider->LoadAsync("byRef", std::nullopt))), "a");
    EXPECT_TRUE(log.Messages(LogKind::Error).empty());
}
