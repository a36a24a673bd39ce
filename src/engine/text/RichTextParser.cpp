/*
 * Turns tagged text into a flat list of elements in one pass from left to right. Each element
 * carries a full copy of the style in force where it stands, so later stages need no tag state.
 * Open colours and sizes are kept on stacks above the base style, while bold and italic are depth
 * counters. Every '<' that may open a tag is offered to applyTag; when that refuses, the '<'
 * becomes an ordinary character and scanning resumes right after it. The helpers pass views into
 * the source text, which must therefore stay alive during the call.
 */
#include "engine/text/RichTextParser.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace Engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Removes one pair of matching quotes and the space outside them; space inside the quotes stays.
// The length test keeps a lone quote from being taken as its own partner.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

// The whole of the trimmed view must be a number: "12px" gives nothing rather than 12. from_chars
// ignores the locale, so the decimal separator is a point everywhere, and it accepts a leading
// minus but no leading plus.
std::optional<float> ParseFloat(std::string_view s) {
    s = Trim(s);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Takes quoted values as well, so index="3" and index=3 are equal. Trailing characters and numbers
// too large for an int give nothing.
std::optional<int> ParseInt(std::string_view s) {
    s = Unquote(s);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// name=value pairs of a tag body after its first word; values may be quoted.
struct Attribute {
    std::string name;
    // Points into the tag body and still has its quotes, which the reader of the value strips.
    std::string_view value;
};

// For ` name="big coin" tint=1` this gives name with "big coin", quotes included, and tint with 1.
// Quotes are what let a value hold spaces; an unclosed quote runs to the end of the body. No space
// may stand around the '='.
std::vector<Attribute> Attributes(std::string_view body) {
    std::vector<Attribute> out;
    size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        size_t nameStart = i;
        while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::string name = Lower(body.substr(nameStart, i - nameStart));
        std::string_view value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            size_t valueStart = i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char quote = body[i++];
                while (i < body.size() && body[i] != quote) ++i;
                if (i < body.size()) ++i;
            } else {
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
            }
            value = body.substr(valueStart, i - valueStart);
        }
        // Trailing space and a stray '=' produce an empty name, which is dropped.
        if (!name.empty()) out.push_back({std::move(name), value});
    }
    return out;
}

}  // namespace

// `out` is written only on success, so a caller's colour survives a value that is refused.
bool RichTextParser::ParseColor(std::string_view value, Color& out) {
    value = Unquote(value);
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        int digits[8];
        // Stops at eight digits to stay inside the array; a longer value is then refused by the
        // switch on its full length.
        for (size_t i = 0; i < hex.size() && i < 8; ++i) {
            digits[i] = HexDigit(hex[i]);
            if (digits[i] < 0) return false;
        }
        auto pair = [&](int i) { return static_cast<uint8_t>(digits[i] * 16 + digits[i + 1]); };
        // Repeats the digit, since d * 17 equals d * 16 + d: 'f' gives 255 and '8' gives 136, the
        // same as "ff" and "88".
        auto single = [&](int i) { return static_cast<uint8_t>(digits[i] * 17); };
        switch (hex.size()) {
            case 3:
                out = Color{single(0), single(1), single(2), 255};
                return true;
            case 4:
                out = Color{single(0), single(1), single(2), single(3)};
                return true;
            case 6:
                out = Color{pair(0), pair(2), pair(4), 255};
                return true;
            case 8:
                out = Color{pair(0), pair(2), pair(4), pair(6)};
                return true;
            default:
                return false;
        }
    }
    static const std::pair<const char*, Color> kNames[] = {
        {"white", Color{255, 255, 255, 255}}, {"black", Color{0, 0, 0, 255}},      {"red", Color{255, 0, 0, 255}},
        {"green", Color{0, 255, 0, 255}},     {"blue", Color{0, 0, 255, 255}},     {"yellow", Color{255, 255, 0, 255}},
        {"orange", Color{255, 128, 0, 255}},  {"purple", Color{160, 32, 240, 255}}};
    std::string name = Lower(value);
    for (const auto& [n, c] : kNames) {
        if (name == n) {
            out = c;
            return true;
        }
    }
    return false;
}

std::vector<TextElement> RichTextParser::Parse(std::string_view text, const TextStyle& base, bool richText) {
    std::vector<TextElement> out;
    // An upper bound, as an element uses up at least one byte of the text.
    out.reserve(text.size());
    // Neither stack ever becomes empty, because closing tags pop only above the base entry; back()
    // is therefore valid at any time.
    std::vector<Color> colors{base.color};
    std::vector<float> sizes{base.size};
    int boldDepth = 0, italicDepth = 0;
    // A base style that is bold or italic stays so: closing tags undo only what opening tags
    // added.
    auto style = [&] {
        return TextStyle{colors.back(), sizes.back(), base.bold || boldDepth > 0, base.italic || italicDepth > 0};
    };

    // Returns true when the tag was understood (and applied).
    auto applyTag = [&](std::string_view body, int sourceIndex) -> bool {
        body = Trim(body);
        if (body.empty()) return false;
        std::string lower = Lower(body);
        if (lower == "b") return ++boldDepth, true;
        // Held at zero so that a stray closing tag, which is swallowed, does not cancel a later
        // opening one.
        if (lower == "/b") return boldDepth = std::max(0, boldDepth - 1), true;
        if (lower == "i") return ++italicDepth, true;
        if (lower == "/i") return italicDepth = std::max(0, italicDepth - 1), true;
        if (lower == "br") {
            TextElement e{TextElementKind::LineBreak, U'\n'};
            e.style = style();
            e.sourceIndex = sourceIndex;
            out.push_back(std::move(e));
            return true;
        }
        if (lower == "/color") {
            if (colors.size() > 1) colors.pop_back();
            return true;
        }
        if (lower == "/size") {
            if (sizes.size() > 1) sizes.pop_back();
            return true;
        }
        if (lower.starts_with("color=")) {
            Color c;
            // The value is cut from `body`, not from `lower`; both have the same length, so the
            // offset fits either.
            if (!ParseColor(body.substr(6), c)) return false;
            colors.push_back(c);
            return true;
        }
        if (lower.starts_with("size=")) {
            std::string_view v = Trim(Unquote(body.substr(5)));
            // A signed size is relative to the enclosing size, but % and em are relative to the
            // base. With base 36, 50% gives 18, +4 inside that gives 22, and 1.5em gives 54 at any
            // depth.
            float current = sizes.back();
            std::optional<float> size;
            if (!v.empty() && v.back() == '%') {
                if (auto p = ParseFloat(v.substr(0, v.size() - 1))) size = base.size * *p / 100.f;
            } else if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
                // The sign is cut off first because ParseFloat refuses a leading plus.
                if (auto d = ParseFloat(v.substr(1))) size = current + (v[0] == '+' ? *d : -*d);
            } else if (!v.empty() && Lower(v).ends_with("em")) {
                if (auto p = ParseFloat(v.substr(0, v.size() - 2))) size = base.size * *p;
            } else {
                size = ParseFloat(v);
            }
            // A step that ends at zero or below, such as -40 from 36, is refused and the tag stays
            // visible as text.
            if (!size || *size <= 0) return false;
            sizes.push_back(*size);
            return true;
        }
        // The '=' or space is required, so a longer word that merely begins with "sprite" is not
        // matched.
        if (lower == "sprite" || lower.starts_with("sprite=") || lower.starts_with("sprite ")) {
            TextElement e{TextElementKind::Sprite};
            e.style = style();
            // The element is filled in locally and added only at the end, so a tag refused halfway
            // leaves nothing behind in `out`.
            e.sourceIndex = sourceIndex;
            std::string_view rest = body.substr(6);
            if (!rest.empty() && rest[0] == '=') {
                // The short form's number ends at the first white space; whatever follows is read
                // as attributes, and an index given there replaces this one.
                size_t end = 1;
                while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
                auto index = ParseInt(rest.substr(1, end - 1));
                if (!index) return false;
                e.spriteIndex = *index;
                rest = rest.substr(end);
            }
            for (const auto& attribute : Attributes(rest)) {
                if (attribute.name == "name") {
                    e.spriteName = std::string(Unquote(attribute.value));
                } else if (attribute.name == "index") {
                    auto index = ParseInt(attribute.value);
                    if (!index) return false;
                    e.spriteIndex = *index;
                } else if (attribute.name == "tint") {
                    // An unreadable tint counts as off, whereas an unreadable index refuses the
                    // whole tag.
                    e.tint = ParseInt(attribute.value).value_or(0) != 0;
                }
            }
            if (e.spriteIndex < 0 && e.spriteName.empty()) return false;
            out.push_back(std::move(e));
            return true;
        }
        return false;
    };

    size_t pos = 0;
    while (pos < text.size()) {
        if (richText && text[pos] == '<') {
            size_t close = text.find('>', pos + 1);
            size_t nested = text.find('<', pos + 1);
            // Another '<' before the '>' means this one is plain text: in "a < b <i>" the first
            // '<' is kept as a character and <i> still works.
            if (close != std::string_view::npos && (nested == std::string_view::npos || nested > close) &&
                applyTag(text.substr(pos + 1, close - pos - 1), static_cast<int>(pos))) {
                pos = close + 1;
                continue;
            }
        }
        // Taken before Next moves `pos`, so it marks the first byte of the character.
        int sourceIndex = static_cast<int>(pos);
        char32_t cp = Utf8::Next(text, pos);
        // Dropping carriage returns makes a CR LF pair a single line break.
        if (cp == U'\r') continue;
        TextElement e;
        e.kind = cp == U'\n' ? TextElementKind::LineBreak : TextElementKind::Character;
        e.codepoint = cp;
        e.style = style();
        e.sourceIndex = sourceIndex;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace Engine
