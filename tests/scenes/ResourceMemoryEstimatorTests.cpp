/*
 * Pins down byte estimates for textures, audio, atlases, animations and nested assets, then the
 * bookkeeping of a monitor that tracks loads and usage. Expected sizes are written as sums so that
 * each part of a formula can be seen. The nested cases show how a walk avoids counting one object
 * twice and where order changes the total. The monitor is called through static functions, so its
 * state outlives a test and has to be reset around it.
 */
#include "scenes/ResourceMemoryEstimator.h"
#include "scenes/ResourceMonitor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace ZAV::Runtime::Services;
using E = ResourceMemoryEstimator;

TEST(ResourceMemoryEstimatorTest, TextureSizesByFormatLevelsAndSurfaces) {
    struct Case {
        const char* name;
        E::TextureInfo texture;
        int64_t bytes;
    };
    // One pixel takes 4 bytes here. The levels halve from 8x8 to 1x1, giving 64 + 16 + 4 + 1 = 85
    // pixels, or 340 bytes.
    E::TextureInfo rgba8x8;
    rgba8x8.Width = rgba8x8.Height = 8;
    rgba8x8.MipCount = 4;
    rgba8x8.Format = E::PixelFormat{4, 1, 1};
    // Sizes round up to whole blocks: a 2x2 image still fills one 4x4 block of 8 bytes.
    E::TextureInfo block2x2;
    block2x2.Width = block2x2.Height = 2;
    block2x2.Format = E::PixelFormat{8, 4, 4};
    E::TextureInfo cube = rgba8x8;
    cube.Width = cube.Height = 4;
    cube.MipCount = 1;
    cube.Kind = E::Dimension::Cube;
    // Without a pixel format nothing can be computed, so the estimate falls back to the reported
    // runtime size.
    E::TextureInfo noFormat;
    noFormat.RuntimeSize = 777;
    E::TextureInfo streamed = rgba8x8;
    streamed.StreamsMips = true;
    streamed.RequestedMip = 2;
    // Copied from the cube, so Kind has to be set back or six faces would be counted. The total is
    // 64 + 128 for two samples + 64 for depth, or 256 bytes.
    E::TextureInfo msaa = cube;
    msaa.Kind = E::Dimension::Tex2D;
    msaa.IsRenderTexture = true;
    msaa.AntiAliasing = 2;
    msaa.DepthStencilFormat = E::PixelFormat{4, 1, 1};
    const Case cases[] = {
        {"8x8 rgba, 4 levels", rgba8x8, 4 * (64 + 16 + 4 + 1)},
        {"2x2 in one 4x4 block", block2x2, 8},
        {"4x4 cube", cube, 4 * 16 * 6},
        {"no pixel format", noFormat, 777},
        {"streaming from level 2", streamed, 4 * (64 + 16)},
        {"render texture, 2 samples, depth", msaa, 64 + 64 * 2 + 64},
    };
    for (const Case& c : cases) EXPECT_EQ(E::EstimateTexture(c.texture), c.bytes) << c.name;
}

TEST(ResourceMemoryEstimatorTest, AudioAtlasAndAnimation) {
    EXPECT_EQ(E::EstimateAudio({0, 10, 2, 0.f, 0}), 10 * 2 * 4 + 4096);
    // With no sample count, length times frequency takes its place: 0.5 * 100 = 50 samples of 4
    // bytes, plus the fixed 4096, gives 4296. A nonzero runtime size, as in the next case,
    // overrides the formula.
    EXPECT_EQ(E::EstimateAudio({0, 0, 1, 0.5f, 100}), 50 * 4 + 4096);
    EXPECT_EQ(E::EstimateAudio({1234, 10, 2, 0.f, 0}), 1234);
    EXPECT_EQ(E::EstimateAnimation(0), 16384);

    auto shared = std::make_shared<E::TextureInfo>();
    shared->Width = shared->Height = 2;
    shared->Format = E::PixelFormat{4, 1, 1};
    // The caller owns this set and the estimate adds to it, so later estimates can tell which
    // textures were already counted.
    std::set<const E::TextureInfo*> counted;
    E::AtlasInfo atlas{"UI", {shared, shared}, 99};
    EXPECT_EQ(E::EstimateAtlas(atlas, counted), 16) << "a texture shared by two sprites counts once";
    EXPECT_EQ(counted.count(shared.get()), 1u);
    EXPECT_EQ(E::EstimateAtlas({"Empty", {}, 99}, counted), 99);
}

TEST(ResourceMemoryEstimatorTest, AnAssetIsWalkedByKindCountingEachObjectOnce) {
    auto texture = std::make_shared<E::TextureInfo>();
    texture->Width = texture->Height = 4;
    texture->Format = E::PixelFormat{4, 1, 1};  // 64 bytes
    // Gives each kind of info the same shared wrapper, so different kinds can sit side by side in
    // the fields of a configuration asset.
    auto asset = [](auto info) { return std::make_shared<const E::AssetInfo>(E::AssetInfo{info}); };
    auto atlas = asset(E::AtlasInfo{"UI", {texture}, 7});
    // The null texture checks that an empty slot adds nothing.
    auto material = asset(E::MaterialInfo{"Board", 10, {texture, nullptr}});
    auto clip = asset(E::AudioInfo{0, 10, 2, 0.f, 0});
    auto config = [&](std::vector<std::shared_ptr<const E::AssetInfo>> fields) {
        return asset(E::ConfigurationAssetInfo{"Theme", 5, std::move(fields)});
    };
    // Field order matters in the last two rows: atlas then material gives 5 + 64 + 10 = 79, while
    // material then atlas gives 143, because the atlas adds its 64 bytes again.
    const struct {
        const char* what;
        std::shared_ptr<const E::AssetInfo> root;
        int64_t bytes;
    } cases[] = {
        {"a sprite counts its texture", asset(E::SpriteInfo{texture, 3}), 64},
        {"a sprite without texture", asset(E::SpriteInfo{nullptr, 3}), 3},
        {"an animation without runtime size", asset(E::AnimationInfo{0}), 16384},
        {"anything else", asset(E::OtherInfo{11}), 11},
        {"the same clip through two fields counts once", config({clip, clip, nullptr}), 5 + 4176},
        {"a material after the atlas skips the shared texture", config({atlas, material}), 5 + 64 + 10},
        {"the atlas after a material counts it all the same", config({material, atlas}), 5 + 10 + 64 + 64},
    };
    for (const auto& c : cases) EXPECT_EQ(E::EstimateSize(c.root.get()), c.bytes) << c.what;
    EXPECT_EQ(E::EstimateSize(nullptr), 0);
}

TEST(ResourceMonitorTest, RecordsLoadsUnloadsAndUsagePerTag) {
    using M = ResourceMonitor;
    // Clears whatever earlier tests left in the shared state, since the entry and history checks
    // below expect exact contents.
    M::Reset();
    M::NotifyLoaded("a", "key-a", Engine::AssetType::Json, "provider", 100);
    M::NotifyLoaded("b", "key-b", Engine::AssetType::Texture, "provider", 40);
    M::RegisterUsage("a", "UI:quit");
    // Usage is counted per tag, so two registrations and one removal leave "UI:quit" at 1 instead
    // of dropping the tag.
    M::RegisterUsage("a", "UI:quit");
    M::RegisterUsage("a", "Global");
    M::UnregisterUsage("a", "UI:quit");
    // Removing a tag that was not registered changes no count and leaves no history record, which
    // is why a single OwnerRemoved is expected below.
    M::UnregisterUsage("a", "never-registered");
    M::NotifyUnloaded("b", "key-b", Engine::AssetType::Texture);

    auto entries = M::GetEntriesSnapshot();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Id, ResourceId("a"));
    EXPECT_EQ(entries[0].State, M::ResourceState::Loaded);
    EXPECT_EQ(entries[0].RefCount, 1);
    EXPECT_EQ(entries[0].Usage, (std::map<std::string, int32_t>{{"Global", 1}, {"UI:quit", 1}}));
    // An unloaded resource keeps its entry and only changes state, so the snapshot still has two
    // entries while the byte total drops from 140 to 100.
    EXPECT_EQ(entries[1].State, M::ResourceState::Released);
    EXPECT_EQ(entries[1].RefCount, 0);
    EXPECT_EQ(M::GetTotalLoadedBytes(), 100) << "only what is still loaded counts";

    std::vector<M::LogEventType> kinds;
    for (const auto& record : M::GetHistorySnapshot()) kinds.push_back(record.EventType);
    using T = M::LogEventType;
    EXPECT_EQ(kinds, (std::vector<T>{T::Loaded, T::Loaded, T::OwnerAdded, T::OwnerAdded, T::OwnerAdded, T::OwnerRemoved,
                                     T::Unloaded}));
    ASSERT_EQ(M::GetHistorySnapshot(2).size(), 2u);
    EXPECT_EQ(M::GetHistorySnapshot(2).back().EventType, T::Unloaded) << "the latest records";
    // Clearing the history leaves the entries in place; the two are stored separately.
    M::ClearHistory();
    EXPECT_TRUE(M::GetHistorySnapshot().empty());
    EXPECT_EQ(M::GetEntriesSnapshot().size(), 2u);
    M::Reset();
}
