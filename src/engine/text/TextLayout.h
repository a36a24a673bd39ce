#pragma once
// Lays out a rich text in a rectangle and builds its geometry: one quad per visible character, grouped
// into sub-meshes by texture (an atlas page of one face and size, or one inline sprite at one size).
//
// Space: the rectangle and every vertex are in the label's local units with y pointing UP; the caller maps
// them to output pixels. Each visible character owns four consecutive vertices of its sub-mesh starting at
// `vertexIndex`, in the order bottom-left, top-left, top-right, bottom-right. Invisible characters (white
// space, line breaks, truncated lines) have `vertexIndex` and `materialReferenceIndex` -1.

#include "engine/render/Color.h"
#include "engine/text/RichTextParser.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class FontAsset;
class FontAtlas;
class Sprite;

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };
// Overflow: lines past the rectangle's bottom are still drawn. Truncate: they are hidden.
enum class TextOverflow { Overflow, Truncate };

struct TextSettings {
    std::shared_ptr<FontAsset> font;
    float fontSize = 36;
    Color color;
    bool bold = false;
    bool italic = false;
    bool richText = true;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    // The largest size in minSize..maxSize at which the text fits the rectangle (fontSize is then ignored).
    bool autoSize = false;
    float minSize = 10;
    float maxSize = 72;
    // Extra space between lines, in hundredths of the font size.
    float lineSpacing = 0;
    // Output pixels per local unit: glyphs are rasterised at their size on screen.
    float pixelScale = 1;
};

struct TextCharacterInfo {
    char32_t character = 0;
    TextElementKind elementType = TextElementKind::Character;
    bool isVisible = false;
    int materialReferenceIndex = -1;  // sub-mesh
    int vertexIndex = -1;             // first of its four vertices in the sub-mesh
    int lineNumber = 0;
    int index = 0;  // byte offset in the source text
    float pointSize = 0;
    Color color;
    float originX = 0;  // pen position
    float baseline = 0;
    float xAdvance = 0;  // pen position after it
};

struct TextMeshInfo {
    FontAtlas* atlas = nullptr;  // glyph sub-mesh: the atlas and its page
    int page = -1;
    std::shared_ptr<Sprite> sprite;  // sprite sub-mesh: the sprite and its size in output pixels
    int spritePixelWidth = 0;
    int spritePixelHeight = 0;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

struct TextLineInfo {
    int firstCharacterIndex = 0;
    int lastCharacterIndex = -1;
    float width = 0;
    float baseline = 0;
    float ascender = 0;
    float descender = 0;  // positive, below the baseline
};

struct TextInfo {
    std::vector<TextCharacterInfo> characterInfo;
    std::vector<TextMeshInfo> meshInfo;
    std::vector<TextLineInfo> lineInfo;
    float fontSizeUsed = 0;
    float width = 0;   // widest line
    float height = 0;  // first line's top to last line's bottom
    bool isTruncated = false;

    int CharacterCount() const { return static_cast<int>(characterInfo.size()); }
    int VisibleCharacterCount() const;
};

class TextLayout {
public:
    static TextInfo Build(std::string_view text, const TextSettings& settings, const RectF& rect);
    // The size the text takes without wrapping (width) and wrapped at `wrapWidth` (height).
    static std::pair<float, float> PreferredSize(std::string_view text, const TextSettings& settings, float wrapWidth);
};

}  // namespace Engine
