/*
 * Parses small JSON documents into the resource registry and the scene, on-demand and global
 * profiles, then queries the results. In the registry and the scene profile a later row replaces
 * an earlier one with the same id, and a row with an empty id cannot be found in the registry or
 * the on-demand profile. Malformed input must throw std::runtime_error while it is parsed, so
 * lookups only run on documents that were accepted. The tests share nothing but the GUID constant.
 */
#include "scenes/GlobalResourceProfile.h"
#include "scenes/OnDemandResourceProfile.h"
#include "scenes/ResourceRegistry.h"
#include "scenes/SceneResourceProfile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

using namespace ZAV::Runtime::Services;

namespace {
const std::string GUID = "0123456789abcdef0123456789abcdef";
}

TEST(ResourceIdTest, OrdinalCaseSensitiveAndUnsetIsEmpty) {
    EXPECT_EQ(ResourceId(), ResourceId(""));
    EXPECT_EQ(ResourceId(static_cast<const char*>(nullptr)), ResourceId(""));
    // Equal ids must hash alike, or an unordered container would treat the unset id and the empty
    // one as two keys.
    EXPECT_EQ(std::hash<ResourceId>()(ResourceId()), std::hash<ResourceId>()(ResourceId("")));
    EXPECT_NE(ResourceId("Shop"), ResourceId("shop"));
    std::unordered_set<ResourceId> set{"Shop", "shop"};
    EXPECT_EQ(set.size(), 2u);
}

TEST(ResourceRegistryTest, LastRowOfAnIdWinsAndEditsRebuild) {
    // The raw string is cut around GUID so that the constant can be spliced in as the link's
    // value.
    auto registry = ResourceRegistry::FromJson(nlohmann::json::parse(R"({"_entries": [
        {"_resourceId": "a", "_address": "first"},
        null,
        {"_resourceId": "", "_address": "nameless"},
        {"_resourceId": "a", "_address": "second"},
        {"_resourceId": "linked", "_assetLink": ")" + GUID + R"("},
        {"_resourceId": "bare"}
    ]})"));
    std::shared_ptr<ResourceEntry> row;
    ASSERT_TRUE(registry->TryGet("a", row));
    EXPECT_EQ(row->Address(), "second");
    // row still holds the "second" entry here, so the null check that follows shows that a failed
    // lookup clears the output.
    EXPECT_FALSE(registry->TryGet("", row));
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(registry->Entries().size(), 6u) << "rows that are never found still stand in Entries";

    ASSERT_TRUE(registry->TryGet("linked", row));
    EXPECT_TRUE(row->HasAssetLink());
    EXPECT_EQ(row->Address(), GUID) << "no address: the reference's GUID";
    ASSERT_TRUE(registry->TryGet("bare", row));
    EXPECT_FALSE(row->HasAssetLink());
    EXPECT_EQ(row->Address(), std::nullopt);

    // Replaces the first "a" row in place; the second still stands last and wins.
    registry->AddOrUpdateEntry(std::make_shared<ResourceEntry>(std::string("a"), "third"));
    EXPECT_EQ(registry->Entries()[0]->Address(), "third");
    ASSERT_TRUE(registry->TryGet("a", row));
    EXPECT_EQ(row->Address(), "second");
    // Removal has to refresh the lookup too, or the id would still be found; the second call
    // returns false because no such row is left.
    EXPECT_TRUE(registry->RemoveEntry("linked"));
    EXPECT_FALSE(registry->TryGet("linked", row));
    EXPECT_FALSE(registry->RemoveEntry("linked"));
    registry->ClearManualEntries();
    EXPECT_TRUE(registry->Entries().empty());
    EXPECT_FALSE(registry->TryGet("a", row));
}

TEST(ResourceProfileTest, SceneAndOnDemandLookups) {
    auto scenes = SceneResourceProfile::FromJson(nlohmann::json::parse(R"({"_entries": [
        {"SceneId": 1, "Resources": [{"ResourceId": "old"}]},
        {"SceneId": 2},
        {"SceneId": 1, "Resources": [{"ResourceId": "menu", "Prewarm": true}, {"ResourceId": "art"}]}
    ]})"));
    // The last row for scene 1 replaces the first whole, without merging: "menu" and "art" give 2,
    // and "old" is gone.
    ASSERT_EQ(scenes->GetResources(ESceneId::MAIN_MENU).size(), 2u);
    EXPECT_EQ(scenes->GetResources(ESceneId::MAIN_MENU)[0].ResourceId, ResourceId("menu"));
    EXPECT_TRUE(scenes->GetResources(ESceneId::MAIN_MENU)[0].Prewarm);
    EXPECT_TRUE(scenes->GetResources(ESceneId::IN_GAME).empty()) << "a row without a list";
    EXPECT_TRUE(scenes->GetResources(ESceneId::LOADING).empty()) << "a scene without a row";

    auto onDemand = OnDemandResourceProfile::FromJson(nlohmann::json::parse(R"({"_elements": [
        {"_id": "", "_templateId": "nameless"}, {"_id": "shop", "_templateId": "ui/Shop"}]})"));
    OnDemandResourceProfile::Entry entry;
    EXPECT_FALSE(onDemand->TryGet(std::string(""), entry));
    EXPECT_FALSE(onDemand->TryGet(std::nullopt, entry));
    EXPECT_FALSE(onDemand->TryGet(std::string("Shop"), entry));
    ASSERT_TRUE(onDemand->TryGet(std::string("shop"), entry));
    EXPECT_EQ(entry.TemplateId(), ResourceId("ui/Shop"));

    auto global = GlobalResourceProfile::FromJson(nlohmann::json::parse(R"({})"));
    // A document without the list leaves it unset, which a caller must check before reading it.
    EXPECT_FALSE(global->Resources().has_value());
}

TEST(ResourceProfileTest, MalformedDocumentsAreRefusedWithTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"_entries": [{"SceneId": 7}]})", "SceneResourceProfile: SceneId must be 0, 1 or 2"},
        {R"({"_entries": [{"SceneId": 1, "Resources": [{"ResourceId": 3}]}]})",
         "SceneResourceProfile: ResourceId must be text"},
        {R"({"_entries": {}})", "SceneResourceProfile: _entries must be a list"},
    };
    for (const auto& c : cases) {
        try {
            SceneResourceProfile::FromJson(nlohmann::json::parse(c.json));
            // Reached only when parsing did not throw; an exception of another type escapes the
            // catch and fails the test through the framework.
            ADD_FAILURE() << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Here only the exception type is checked, not the wording.
    EXPECT_THROW(GlobalResourceProfile::FromJson(nlohmann::json::parse(R"({"_resources": [{"Prewarm": 1}]})")),
                 std::runtime_error);
    EXPECT_THROW(ResourceRegistry::FromJson(nlohmann::json::parse(R"({"_entries": [{"_address": 5}]})")),
                 std::runtime_error);
}
