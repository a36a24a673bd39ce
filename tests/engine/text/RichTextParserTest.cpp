/*
 * Parses short marked-up strings and compares a compact text picture of the resulting elements
 * with the expected one. Describe prints each element with only the style that differs from kBase,
 * which makes both applied tags and tags left as plain text visible in one line.
 */
#include "engine/text/RichTextParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::Color;
using Engine::RichTextParser;
using Engine::TextElement;
using Engine::TextElementKind;
using Engine::TextStyle;

// The relative sizes in the table are worked out from 36: 50% gives 18 and +4 gives 40. Changing
// this size changes those expectations.
const TextStyle kBase{Color{255, 255, 255, 255}, 36, false, false};

// A compact picture of the parse: each element as its text, then its style where it differs from the base,
// e.g. "H[b]" or "R[#cb1003]" or "{sprite 0 tint}".
std::string Describe(const std::vector<TextElement>& elements) {
    std::string out;
    for (const auto& e : elements) {
        // Elements are joined by one space, so a space in the text itself appears as three in a
        // row: "1 < 2" reads "1   <   2".
        if (!out.empty()) out += ' ';
        if (e.kind == TextElementKind::LineBreak) {
            out += "\\n";
            continue;
        }
        if (e.kind == TextElementKind::Sprite) {
            // The index is printed only when the sprite has no name.
            out += "{sprite " + (e.spriteName.empty() ? std::to_string(e.spriteIndex) : e.spriteName) +
                   (e.tint ? " tint}" : "}");
            continue;
        }
        // Keeps a single byte, so this picture suits ASCII text; the accented letter further down
        // is checked by its codepoint.
        out += static_cast<char>(e.codepoint);
        std::string style;
        if (e.style.bold) style += "b";
        if (e.style.italic) style += "i";
        if (e.style.size != kBase.size) style += "s" + std::to_string(static_cast<int>(e.style.size));
        if (!(e.style.color == kBase.color)) {
            char hex[16];
            snprintf(hex, sizeof hex, "#%02x%02x%02x", e.style.color.r, e.style.color.g, e.style.color.b);
            style += hex;
            // Alpha is added in decimal and only when not opaque: the hex 80 in #0495CA80 reads
            // "/128".
            if (e.style.color.a != 255) style += "/" + std::to_string(e.style.color.a);
        }
        if (!style.empty()) out += "[" + style + "]";
    }
    return out;
}

struct Case {
    const char* text;
    const char* expected;
};

TEST(RichTextParser, TagsTheGameUses) {
    // Closing a tag returns to the enclosing style and not to the base: after the inner green
    // ends, "c" is red again. A carriage return followed by a newline makes one line break.
    const Case cases[] = {
        {"<b>Hi</b>!", "H[b] i[b] !"},
        {"<i>x</i>", "x[i]"},
        {"<b><i>x</i></b>y", "x[bi] y"},
        {"<color=#CB1003>R</color>G", "R[#cb1003] G"},
        {"<color=#0495CA80>A", "A[#0495ca/128]"},
        {"<color=#F00>A", "A[#ff0000]"},
        {"<color=red>a<color=#00FF00>b</color>c</color>d", "a[#ff0000] b[#00ff00] c[#ff0000] d"},
        {"<size=20>A</size>B", "A[s20] B"},
        {"<size=50%>A", "A[s18]"},
        {"<size=+4>A", "A[s40]"},
        {"Reroll <sprite=0 tint=1>5", "R e r o l l   {sprite 0 tint} 5"},
        {"9<sprite=0>", "9 {sprite 0}"},
        {"<sprite name=\"coin\">", "{sprite coin}"},
        {"<sprite index=2>", "{sprite 2}"},
        {"a<br>b", "a \\n b"},
        {"a\r\nb", "a \\n b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(RichTextParser::Parse(c.text, kBase)), c.expected) << c.text;
    }
}

TEST(RichTextParser, WhatIsNoTagStaysText) {
    // An unknown tag or a bad value keeps all its characters as text. In "<<b>x" only the first
    // bracket is text; the second still opens a bold tag.
    const Case cases[] = {
        {"1 < 2", "1   <   2"},
        {"<u>x", "< u > x"},
        {"<color=#ZZZ>x", "< c o l o r = # Z Z Z > x"},
        {"<size=abc>x", "< s i z e = a b c > x"},
        {"<sprite=>x", "< s p r i t e = > x"},
        {"a<b", "a < b"},
        {"<<b>x", "< x[b]"},
        // Closing tags without an opening one change nothing.
        {"</b></color></size>x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(RichTextParser::Parse(c.text, kBase)), c.expected) << c.text;
    }
}

TEST(RichTextParser, PlainModeKeepsTagsAsTextAndSourceIndicesPointIntoTheText) {
    EXPECT_EQ(Describe(RichTextParser::Parse("<b>x", kBase, false)), "< b > x");

    // Indices count bytes of the source, tags included: "<b>" puts a at 3, "</b>" fills 4 to 7,
    // the two-byte letter starts at 8, and z follows at 10.
    auto elements = RichTextParser::Parse("<b>a</b>\xC3\xA9z", kBase);  // a, e-acute, z
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].sourceIndex, 3);
    EXPECT_EQ(elements[1].codepoint, U'\u00E9');
    EXPECT_EQ(elements[1].sourceIndex, 8);
    EXPECT_EQ(elements[2].sourceIndex, 10);
}

}  // namespace
