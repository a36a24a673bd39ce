#pragma once
// Splits a text with rich-text tags into styled elements. Tags: <b> <i> <color=#RGB|#RRGGBB|#RRGGBBAA|name>
// <size=N|N%|+N|-N> with their closing tags, <br>, and inline sprites <sprite=N>, <sprite index=N>,
// <sprite name="x"> with an optional tint=1. A tag that is not understood stays in the text as written.

#include "engine/render/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct TextStyle {
    Color color;
    float size = 36;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle&) const = default;
};

enum class TextElementKind { Character, Sprite, LineBreak };

struct TextElement {
    TextElementKind kind = TextElementKind::Character;
    char32_t codepoint = 0;  // for characters (and U+000A for a line break)
    int spriteIndex = -1;    // for sprites named by index
    std::string spriteName;  // for sprites named by name
    bool tint = false;       // a sprite takes the text colour
    TextStyle style;
    int sourceIndex = 0;  // byte offset of the element in the source text
};

class RichTextParser {
public:
    // Without `richText` every character, '<' included, is plain text (line feeds still break lines).
    static std::vector<TextElement> Parse(std::string_view text, const TextStyle& base, bool richText = true);
    // "#RGB", "#RRGGBB", "#RRGGBBAA" or one of a few colour names; false when it is none of these.
    static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace Engine
