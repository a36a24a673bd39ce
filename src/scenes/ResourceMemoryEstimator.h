#pragma once
// Estimates the bytes an asset occupies, by kind, for diagnostics. The engine's assets do not expose
// their pixel formats, so callers describe textures, clips and atlases with the structs below.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace ZAV::Runtime::Services {

class ResourceMemoryEstimator {
public:
    // One block of a pixel format: its bytes and its size in pixels (1 by 1 when uncompressed).
    struct PixelFormat {
        int64_t BlockBytes = 4;
        int32_t BlockWidth = 1;
        int32_t BlockHeight = 1;
    };
    enum class Dimension { Tex2D, Tex3D, Tex2DArray, Cube, CubeArray };

    struct TextureInfo {
        int32_t Width = 0;
        int32_t Height = 0;
        // 3D depth, array layers or cube count, by dimension.
        int32_t Depth = 1;
        int32_t MipCount = 1;
        std::optional<PixelFormat> Format;
        Dimension Kind = Dimension::Tex2D;
        bool StreamsMips = false;
        int32_t RequestedMip = 0;
        bool IsRenderTexture = false;
        int32_t AntiAliasing = 1;
        std::optional<PixelFormat> DepthStencilFormat;
        int64_t RuntimeSize = 0;
    };
    struct AudioInfo {
        int64_t RuntimeSize = 0;
        int64_t Samples = 0;
        int32_t Channels = 1;
        float LengthSeconds = 0.f;
        int32_t Frequency = 0;
    };
    struct AtlasInfo {
        std::string Name;
        // Sprites' textures; several sprites may share one.
        std::vector<std::shared_ptr<const TextureInfo>> SpriteTextures;
        int64_t RuntimeSize = 0;
    };

    struct SpriteInfo {
        std::shared_ptr<const TextureInfo> Texture;
        int64_t RuntimeSize = 0;
    };
    struct MaterialInfo {
        std::string Name;
        int64_t RuntimeSize = 0;
        // Its texture properties' textures; an empty property is null.
        std::vector<std::shared_ptr<const TextureInfo>> Textures;
    };
    struct AnimationInfo {
        int64_t RuntimeSize = 0;
    };
    // Any other kind of asset: only its runtime size is known.
    struct OtherInfo {
        int64_t RuntimeSize = 0;
    };
    struct AssetInfo;
    struct ConfigurationAssetInfo {
        std::string Name;
        int64_t RuntimeSize = 0;
        // The assets its serialized fields reach, in field order (a list field gives each element); texts
        // and plain values count nothing and are left out.
        std::vector<std::shared_ptr<const AssetInfo>> Fields;
    };
    struct AssetInfo {
        std::variant<AtlasInfo, TextureInfo, SpriteInfo, MaterialInfo, AudioInfo, AnimationInfo, ConfigurationAssetInfo,
                     OtherInfo>
            Value;
    };

    // The estimate of one asset and everything it reaches, each object counted once; 0 for no asset.
    static int64_t EstimateSize(const AssetInfo* asset);

    static int64_t EstimateTexture(const TextureInfo& texture);
    static int64_t EstimateAudio(const AudioInfo& clip);
    // The runtime size, or 16 KiB when the engine reports none.
    static int64_t EstimateAnimation(int64_t runtimeSize) { return runtimeSize > 0 ? runtimeSize : 16384; }
    // Each distinct texture once; `counted` carries what other assets of one walk have counted already
    // and receives this atlas's textures.
    static int64_t EstimateAtlas(const AtlasInfo& atlas, std::set<const TextureInfo*>& counted);
};

}  // namespace ZAV::Runtime::Services
