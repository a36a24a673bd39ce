#include "scenes/ResourceMemoryEstimator.h"
#include "scenes/ResourceMonitor.h"

#include <gtest/gtest.h>

using namespace ZAV::Runtime::Services;
using E = ResourceMemoryEstimator;

TEST(ResourceMemoryEstimatorTest, TextureSizesByFormatLevelsAndSurfaces) {
    struct Case {
        const char* name;
        E::TextureInfo texture;
        int64_t bytes;
    };
    E::TextureInfo rgba8x8;
    rgba8x8.Width = rgba8x8.Height = 8;
    rgba8x8.MipCount = 4;
    rgba8x8.Format = E::PixelFormat{4, 1, 1};
    E::TextureInfo block2x2;
    block2x2.Width = block2x2.Height = 2;
    block2x2.Format = E::PixelFormat{8, 4, 4};
    E::TextureInfo cube = rgba8x8;
    cube.Width = cube.Height = 4;
    cube.MipCount = 1;
    cube.Kind = E::Dimension::Cube;
    E::TextureInfo noFormat;
    noFormat.RuntimeSize = 777;
    E::TextureInfo streamed = rgba8x8;
    streamed.StreamsMips = true;
    streamed.RequestedMip = 2;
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
    EXPECT_EQ(E::EstimateAudio({0, 0, 1, 0.5f, 100}), 50 * 4 + 4096);
    EXPECT_EQ(E::EstimateAudio({1234, 10, 2, 0.f, 0}), 1234);
    EXPECT_EQ(E::EstimateAnimation(0), 16384);

    auto shared = std::make_shared<E::TextureInfo>();
    shared->Width = shared->Height = 2;
    shared->Format = E::PixelFormat{4, 1, 1};
    std::set<const E::TextureInfo*> counted;
    E::AtlasInfo atlas{"UI", {shared, shared}, 99};
    EXPECT_EQ(E::EstimateAtlas(atlas, counted), 16) << "a texture shared by two sprites counts once";
    EXPECT_EQ(counted.count(shared.get()), 1u);
    EXPECT_EQ(E::EstimateAtlas({"Empty", {}, 99}, counted), 99);
}

TEST(ResourceMonitorTest, QueriesStayEmptyWhateverWasReported) {
    ResourceMonitor::NotifyLoaded("a", "key", Engine::AssetType::Json);
    ResourceMonitor::RegisterUsage("a", "Global");
    EXPECT_TRUE(ResourceMonitor::GetEntriesSnapshot().empty());
    EXPECT_TRUE(ResourceMonitor::GetHistorySnapshot().empty());
    EXPECT_EQ(ResourceMonitor::GetTotalLoadedBytes(), 0);
}
