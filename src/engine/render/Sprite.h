#pragma once
// A picture the UI draws: SVG art rasterised at the size it is drawn, or a region of a texture. Sizes and
// slicing borders are in the sprite's own units, which the UI treats as reference-resolution units.

#include "engine/core/AssetType.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class Texture;

// Distances from the edges that 9-slicing keeps unstretched.
struct SpriteBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool IsZero() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
    bool operator==(const SpriteBorder&) const = default;
};

class Sprite {
public:
    static constexpr AssetType ASSET_TYPE = AssetType::Sprite;

    // Null when the file cannot be read or is no SVG (logged).
    static std::shared_ptr<Sprite> FromSvgFile(const std::filesystem::path& file, std::string name = "");
    static std::shared_ptr<Sprite> FromSvgText(std::string svg, std::string name);
    // A region of a texture (all of it when empty); `size` defaults to the region's pixel size.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::optional<RectI> region,
                                               std::string name);

    const std::string& Name() const { return _name; }
    // Vector sprites of the same document share their id (their pictures are the same pixels).
    uint64_t Id() const { return _id; }
    float Width() const { return _width; }
    float Height() const { return _height; }
    bool IsVector() const { return static_cast<bool>(_svg); }
    const std::string& SvgText() const { return *_svg; }
    const std::shared_ptr<Texture>& SourceTexture() const { return _texture; }
    // Normalised source region of the texture (0..1); the whole picture for a vector sprite.
    RectF UvRect() const { return _uv; }

    const SpriteBorder& Border() const { return _border; }
    void SetBorder(SpriteBorder border) { _border = border; }
    bool HasBorder() const { return !_border.IsZero(); }

private:
    Sprite();
    std::string _name;
    uint64_t _id;
    float _width = 0, _height = 0;
    std::shared_ptr<const std::string> _svg;
    std::shared_ptr<Texture> _texture;
    RectF _uv{0, 0, 1, 1};
    SpriteBorder _border;
};

}  // namespace Engine
