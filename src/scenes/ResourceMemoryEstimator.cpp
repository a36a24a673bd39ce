/*
 * Adds up the bytes of an asset and of what it reaches. EstimateSize starts a walk with an empty
 * set of seen addresses, and Walk picks the rule for the asset's kind, recursing only for
 * configuration assets. Textures are computed from pixel format, mips and surfaces, and fall back
 * to the reported runtime size when the format is absent or the sum is zero. The seen set is
 * shared by the whole walk, so the order in which assets are reached decides which of them a
 * shared texture is charged to.
 */
#include "scenes/ResourceMemoryEstimator.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace ZAV::Runtime::Services {

namespace {

using Estimator = ResourceMemoryEstimator;

// Rounds up because a partly covered block still takes a whole one: 5 pixels in blocks of 4 give
// (5 + 3) / 4 = 2. A block size of zero or less gives 0 instead of a division by zero.
int64_t CeilDiv(int64_t value, int32_t block) {
    return block <= 0 ? 0 : (value + block - 1) / block;
}

// A 10 by 6 level in 4 by 4 blocks of 8 bytes needs 3 * 2 blocks, so 48 bytes.
int64_t LevelBytes(const Estimator::PixelFormat& format, int64_t w, int64_t h) {
    return format.BlockBytes * CeilDiv(w, format.BlockWidth) * CeilDiv(h, format.BlockHeight);
}

int32_t SurfaceCount(const Estimator::TextureInfo& t) {
    switch (t.Kind) {
        case Estimator::Dimension::Tex2DArray:
            return std::max(1, t.Depth);
        case Estimator::Dimension::Cube:
            return 6;
        case Estimator::Dimension::CubeArray:
            // A cube array of depth 12 counts 12 surfaces as a render texture and 72 otherwise.
            return t.IsRenderTexture ? std::max(1, t.Depth) : std::max(1, t.Depth) * 6;
        case Estimator::Dimension::Tex2D:
        case Estimator::Dimension::Tex3D:
            // The slices of a 3D texture are not surfaces: they shrink with each mip, so
            // LevelDepth applies them per level.
            break;
    }
    return 1;
}

int64_t LevelDepth(const Estimator::TextureInfo& t, int32_t mip) {
    // Depth 8 at mip 2 gives 2 slices; the floor of 1 keeps the smallest levels from counting as
    // nothing.
    if (t.Kind == Estimator::Dimension::Tex3D) return std::max<int64_t>(1, t.Depth >> mip);
    return 1;
}

}  // namespace

int64_t ResourceMemoryEstimator::EstimateTexture(const TextureInfo& t) {
    if (!t.Format) return t.RuntimeSize;
    int32_t mips = std::max(1, t.MipCount);
    if (t.StreamsMips && t.Kind == Dimension::Tex2D && t.RequestedMip > 0) mips = std::max(1, mips - t.RequestedMip);
    const int64_t surfaces = SurfaceCount(t);
    int64_t total = 0;
    int64_t depthBytes = 0;
    for (int32_t m = 0; m < mips; ++m) {
        // Each side halves per mip but stays at least 1, so a 4 by 4 texture of 4-byte pixels with
        // three mips sums to 64 + 16 + 4 = 84.
        const int64_t w = std::max<int64_t>(1, t.Width >> m), h = std::max<int64_t>(1, t.Height >> m);
        total += LevelBytes(*t.Format, w, h) * LevelDepth(t, m);
        if (t.DepthStencilFormat) depthBytes += LevelBytes(*t.DepthStencilFormat, w, h);
    }
    total *= surfaces;
    if (t.IsRenderTexture) {
        const int64_t s = std::max<int64_t>(1, surfaces);
        total += depthBytes * std::max(1, t.AntiAliasing) * s;
        // The loop has already counted one colour sample, so only the extra ones are added, and
        // only at full size: 4 samples of 64 by 64 at 4 bytes add 3 * 16384 = 49152 per surface.
        if (t.AntiAliasing > 1) total += LevelBytes(*t.Format, t.Width, t.Height) * (t.AntiAliasing - 1) * s;
    }
    return total > 0 ? total : t.RuntimeSize;
}

int64_t ResourceMemoryEstimator::EstimateAudio(const AudioInfo& clip) {
    // A size reported by the engine wins over the calculation. Without one, a one-second stereo
    // clip at 44100 Hz gives 44100 * 2 * 4 + 4096 = 356896.
    if (clip.RuntimeSize > 0) return clip.RuntimeSize;
    int64_t samples = clip.Samples > 0 ? clip.Samples : static_cast<int64_t>(clip.LengthSeconds * clip.Frequency);
    return std::max<int64_t>(0, samples * std::max(1, clip.Channels) * 4 + 4096);
}

namespace {

using Visited = std::set<const void*>;

int64_t Walk(const Estimator::AssetInfo* asset, Visited& visited);

int64_t AtlasSize(const Estimator::AtlasInfo& atlas, Visited& visited) {
    if (atlas.SpriteTextures.empty()) return atlas.RuntimeSize;
    // Sprites sharing a texture add it once within this atlas.
    std::set<const Estimator::TextureInfo*> mine;
    int64_t sum = 0;
    // An atlas counts each of its textures whatever was walked before it.
    for (const auto& texture : atlas.SpriteTextures) {
        if (!texture || !mine.insert(texture.get()).second) continue;
        sum += Estimator::EstimateTexture(*texture);
        // Marking the texture makes a material reached later in the walk skip it.
        visited.insert(texture.get());
    }
    return sum > 0 ? sum : atlas.RuntimeSize;
}

int64_t MaterialSize(const Estimator::MaterialInfo& material, Visited& visited) {
    int64_t sum = material.RuntimeSize;
    for (const auto& texture : material.Textures) {
        // Skips empty properties and textures that this material or an earlier asset of the walk
        // has already counted.
        if (!texture || !visited.insert(texture.get()).second) continue;
        sum += Estimator::EstimateTexture(*texture);
    }
    return sum;
}

int64_t Walk(const Estimator::AssetInfo* asset, Visited& visited) {
    // The asset is marked before it is visited, so configuration assets that refer to each other
    // in a circle end here with 0 instead of recursing forever.
    if (!asset || !visited.insert(asset).second) return 0;
    return std::visit(
        [&](const auto& info) -> int64_t {
            using T = std::decay_t<decltype(info)>;
            if constexpr (std::is_same_v<T, Estimator::AtlasInfo>) {
                return AtlasSize(info, visited);
            } else if constexpr (std::is_same_v<T, Estimator::TextureInfo>) {
                return Estimator::EstimateTexture(info);
            } else if constexpr (std::is_same_v<T, Estimator::SpriteInfo>) {
                return info.Texture ? Estimator::EstimateTexture(*info.Texture) : info.RuntimeSize;
            } else if constexpr (std::is_same_v<T, Estimator::MaterialInfo>) {
                return MaterialSize(info, visited);
            } else if constexpr (std::is_same_v<T, Estimator::AudioInfo>) {
                return Estimator::EstimateAudio(info);
            } else if constexpr (std::is_same_v<T, Estimator::AnimationInfo>) {
                return Estimator::EstimateAnimation(info.RuntimeSize);
            } else if constexpr (std::is_same_v<T, Estimator::ConfigurationAssetInfo>) {
                int64_t sum = info.RuntimeSize;
                // Passing the same set down means an asset held by two fields adds its size only
                // for the first.
                for (const auto& field : info.Fields) sum += Walk(field.get(), visited);
                return sum;
            } else {
                return info.RuntimeSize;
            }
        },
        asset->Value);
}

}  // namespace

int64_t ResourceMemoryEstimator::EstimateSize(const AssetInfo* asset) {
    Visited visited;
    return Walk(asset, visited);
}

// Gives the same sum as AtlasSize for callers that keep a texture set of their own. `counted` is
// only written to, so textures already in it still add to this atlas.
int64_t ResourceMemoryEstimator::EstimateAtlas(const AtlasInfo& atlas, std::set<const TextureInfo*>& counted) {
    if (atlas.SpriteTextures.empty()) return atlas.RuntimeSize;
    std::set<const TextureInfo*> mine;
    int64_t sum = 0;
    for (const auto& texture : atlas.SpriteTextures) {
        if (!texture || !mine.insert(texture.get()).second) continue;
        sum += EstimateTexture(*texture);
        counted.insert(texture.get());
    }
    return sum > 0 ? sum : atlas.RuntimeSize;
}

}  // namespace ZAV::Runtime::Services
