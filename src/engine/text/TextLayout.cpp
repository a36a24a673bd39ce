/*
 * Turns a string into positioned quads in stages. The parser yields styled elements,
 * LineBreakOpportunities marks where lines may start, Measure computes advances and lines for one
 * trial scale, and Build chooses the scale and emits the meshes. Trial measurements ask the
 * atlases only for metrics; glyphs are fetched in Build's final loop, once the scale is settled.
 * Measured items point into the element vector and lines hold indices into the items, so the
 * elements must stay alive and unmoved until the quads are made. Y grows upwards, so baselines
 * step down from the top by subtraction.
 */
#include "engine/text/TextLayout.h"

#include "engine/render/Sprite.h"
#include "engine/text/FontAsset.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/SpriteAsset.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine {

namespace {

constexpr float kItalicShear = 0.2f;
// A wrapping label whose longest word is wider than the label shrinks its text rather than break the word,
// down to this part of its size: smaller, it would no longer read as the same label.
constexpr float kWordFitFloor = 0.6f;

// Characters that may hang past the right edge without causing a wrap, and that take no width at
// the end of a wrapped line.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0' || c == U'\u3000';
}

// One element measured at a given scale.
struct Measured {
    const TextElement* element;
    FontAtlas* atlas = nullptr;
    std::shared_ptr<Sprite> sprite;
    float size = 0;  // layout units
    // Makes up for rounding to a whole pixel size: a size of 10.4 drawn from a 10 pixel atlas has
    // k = 1.04.
    float k = 1;     // layout units per atlas pixel
    float advance = 0;
    float ascent = 0, descent = 0, lineSkip = 0;
};

struct Line {
    // Lines follow each other without gaps, so every element belongs to exactly one line; a line
    // break belongs to the line it ends.
    int begin = 0, end = 0;  // measured elements [begin, end)
    float width = 0;
    float ascent = 0, descent = 0, lineSkip = 0;
};

struct Measurement {
    std::vector<Measured> items;
    std::vector<Line> lines;
    float width = 0, height = 0;
};

// A name takes precedence over an index. An unknown name becomes -1, for which At returns null,
// and the sprite then takes no room and draws nothing.
std::shared_ptr<Sprite> ResolveSprite(const FontAsset& font, const TextElement& e) {
    const auto& sprites = font.Sprites();
    if (!sprites) return nullptr;
    int index = e.spriteName.empty() ? e.spriteIndex : sprites->IndexOf(e.spriteName);
    return sprites->At(index);
}

// Where a line may start: breakBefore[i] is set when a line may break before element i, by the Unicode line
// breaking rules (after spaces and hyphens, between ideographs; never inside a word). An inline sprite
// counts as a letter, so an icon stays with the number it precedes.
std::vector<char> LineBreakOpportunities(const std::vector<TextElement>& elements) {
    std::vector<char> breakBefore(elements.size(), 0);
    if (elements.size() < 2) return breakBefore;
    icu::UnicodeString text;
    // The UTF-16 offset at which each element starts. A code point above U+FFFF takes two units,
    // so the iterator's positions are not element indices: after one such character the next
    // element starts at 2.
    std::vector<int32_t> start(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        start[i] = text.length();
        const TextElement& e = elements[i];
        UChar32 c = U'x';
        if (e.kind == TextElementKind::LineBreak) {
            c = U'\n';
        } else if (e.kind == TextElementKind::Character) {
            // Values that are not valid code points become U+FFFD, so that each element still
            // takes up room in the text and the offsets keep rising.
            c = e.codepoint <= 0x10FFFF && !U_IS_SURROGATE(e.codepoint) ? static_cast<UChar32>(e.codepoint) : 0xFFFD;
        }
        text.append(c);
    }
    // Opening an iterator loads its rules; each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        // Runs once per thread; if it fails, the iterator stays null and that thread keeps to the
        // simpler rule below.
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    // Without ICU's rules a line may start only after a space, so text written without spaces does
    // not wrap.
    if (!iterator) {
        for (size_t i = 1; i < elements.size(); ++i) {
            const TextElement& previous = elements[i - 1];
            breakBefore[i] = previous.kind == TextElementKind::Character && IsSpace(previous.codepoint);
        }
        return breakBefore;
    }
    iterator->setText(text);
    // Boundaries and element starts both rise, so one walk matches them. The boundary at 0 marks
    // the first element, which Measure ignores because a line cannot break before its own start;
    // the boundary at the end of the text matches no element.
    size_t next = 0;
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next()) {
        while (next < start.size() && start[next] < at) ++next;
        if (next < start.size() && start[next] == at) breakBefore[next] = 1;
    }
    iterator->setText(icu::UnicodeString());  // drop its alias of this call's text
    return breakBefore;
}

// Measures and wraps the elements at one scale without placing a glyph. The font must not be null,
// and `breakBefore` needs one entry per element even when wrapping is off. `wrapWidth` matters
// only when `s.wrap` is set.
Measurement Measure(const std::vector<TextElement>& elements, const std::vector<char>& breakBefore,
                    const TextSettings& s, float scale, float wrapWidth) {
    Measurement m;
    m.items.reserve(elements.size());
    float pixelScale = s.pixelScale > 0 ? s.pixelScale : 1.f;
    const Measured* previous = nullptr;
    for (const auto& e : elements) {
        Measured item{&e};
        item.size = std::max(0.01f, e.style.size * scale);
        int px = std::max(1, static_cast<int>(std::lround(item.size * pixelScale)));
        // Line breaks get an atlas too, and with it the metrics that give a blank line its height.
        item.atlas = s.font->Atlas(px, e.style.bold);
        if (item.atlas) {
            item.k = item.size / static_cast<float>(item.atlas->PixelSize());
            item.ascent = item.atlas->Ascent() * item.k;
            item.descent = item.atlas->Descent() * item.k;
            item.lineSkip = item.atlas->LineSkip() * item.k;
        }
        if (e.kind == TextElementKind::Character && item.atlas) {
            item.advance = static_cast<float>(item.atlas->Advance(e.codepoint)) * item.k;
            // Kerning moves this glyph against the previous one: it changes the previous advance.
            if (previous && previous->atlas == item.atlas && previous->element->kind == TextElementKind::Character) {
                // The current item is not in the list yet, so back() is still the previous glyph.
                // Pairs from different atlases, as where the size or weight changes, are not
                // kerned.
                m.items.back().advance += item.atlas->Kerning(previous->element->codepoint, e.codepoint) * item.k;
            }
        } else if (e.kind == TextElementKind::Sprite) {
            item.sprite = ResolveSprite(*s.font, e);
            if (item.sprite && item.sprite->Height() > 0) {
                float h = item.size;
                // A sprite is as tall as the text size and keeps its proportions, with 5% added
                // for side gaps: at size 20 a 32 by 16 sprite advances 20 * 32 / 16 * 1.05 = 42.
                // Build divides by the same 1.05 to get the drawn width back.
                item.advance = h * item.sprite->Width() / item.sprite->Height() * 1.05f;
            }
        }
        m.items.push_back(item);
        previous = &m.items.back();
    }

    // Greedy lines: break at the last opportunity on the line. A word wider than the line has none and runs
    // past its end: Build shrinks the text for it.
    Line line;
    float x = 0;
    int lastBreak = -1;  // the last element of the line a new line may start at
    // Closes the current line at `end` and resets the running state for one that begins at `next`.
    auto finish = [&](int end, int next) {
        line.end = end;
        float w = 0;
        int last = end;
        // Spaces at the end of a wrapped line do not count, so centred and right-aligned lines are
        // placed by their last visible character.
        while (last > line.begin && m.items[last - 1].element->kind == TextElementKind::Character &&
               IsSpace(m.items[last - 1].element->codepoint)) {
            --last;
        }
        for (int i = line.begin; i < last; ++i) w += m.items[i].advance;
        line.width = w;
        // The largest metrics on the line win, so that mixed sizes share one baseline without
        // running into the line above.
        for (int i = line.begin; i < std::max(end, line.begin + 1) && i < static_cast<int>(m.items.size()); ++i) {
            line.ascent = std::max(line.ascent, m.items[i].ascent);
            line.descent = std::max(line.descent, m.items[i].descent);
            line.lineSkip = std::max(line.lineSkip, m.items[i].lineSkip);
        }
        if (line.lineSkip == 0 && s.font) {  // an empty text or line: the base size's metrics
            int px = std::max(1, static_cast<int>(std::lround(s.fontSize * scale * pixelScale)));
            if (auto* atlas = s.font->Atlas(px, s.bold)) {
                float k = s.fontSize * scale / atlas->PixelSize();
                line.ascent = atlas->Ascent() * k;
                line.descent = atlas->Descent() * k;
                line.lineSkip = atlas->LineSkip() * k;
            }
        }
        m.lines.push_back(line);
        line = Line{};
        line.begin = next;
        x = 0;
        lastBreak = -1;
    };
    for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
        const auto& item = m.items[i];
        if (item.element->kind == TextElementKind::LineBreak) {
            finish(i + 1, i + 1);
            continue;
        }
        bool space = item.element->kind == TextElementKind::Character && IsSpace(item.element->codepoint);
        // Recorded before the overflow test, so that an element which does not fit can itself
        // start the new line.
        if (i > line.begin && breakBefore[i]) lastBreak = i;
        // The small tolerance absorbs rounding, so text measured to exactly the available width
        // does not wrap.
        if (s.wrap && !space && x + item.advance > wrapWidth + 0.01f && lastBreak > line.begin) {
            // Copied because finish resets `lastBreak`.
            const int next = lastBreak;
            finish(next, next);
            // The elements after the break move to the new line, so their advances are added up
            // again. With 10 wide characters and a width of 100, "aaaa bbbbbb" overflows at the
            // sixth b; the line ends before the first b, and x restarts at 50 for the five b's
            // carried over.
            for (int j = next; j < i; ++j) {
                x += m.items[j].advance;
                if (j > next && breakBefore[j]) lastBreak = j;
            }
            if (i > next && breakBefore[i]) lastBreak = i;
        }
        x += item.advance;
    }
    // Runs even when nothing is left, so an empty text has one line and a final line feed is
    // followed by an empty line.
    finish(static_cast<int>(m.items.size()), static_cast<int>(m.items.size()));

    // The height is the first ascent, one line skip for each further line, and the last descent.
    // Line spacing is a percentage of the font size: 10 at size 40 adds 4. Build steps its
    // baselines by the same sum, so the two must change together.
    for (size_t i = 0; i < m.lines.size(); ++i) {
        m.width = std::max(m.width, m.lines[i].width);
        if (i == 0) {
            m.height = m.lines[i].ascent;
        } else {
            m.height += m.lines[i].lineSkip + s.lineSpacing * s.fontSize * scale / 100.f;
        }
    }
    if (!m.lines.empty()) m.height += m.lines.back().descent;
    return m;
}

// Finds or creates the mesh for one atlas page, or for one sprite at one pixel size. Sprite keys
// end in a height of at least 1 and glyph keys in -1, so the two kinds never share an entry. It
// returns an index because a reference would not survive growth of `meshInfo`.
int SubMeshFor(TextInfo& info, std::map<std::tuple<const void*, int, int>, int>& index, FontAtlas* atlas, int page,
               const std::shared_ptr<Sprite>& sprite, int pw, int ph) {
    auto key = sprite ? std::make_tuple(static_cast<const void*>(sprite.get()), pw, ph)
                      : std::make_tuple(static_cast<const void*>(atlas), page, -1);
    if (auto it = index.find(key); it != index.end()) return it->second;
    TextMeshInfo mesh;
    mesh.atlas = sprite ? nullptr : atlas;
    mesh.page = sprite ? -1 : page;
    mesh.sprite = sprite;
    mesh.spritePixelWidth = pw;
    mesh.spritePixelHeight = ph;
    info.meshInfo.push_back(std::move(mesh));
    int i = static_cast<int>(info.meshInfo.size()) - 1;
    index.emplace(key, i);
    return i;
}

// Corners run bottom left, top left, top right, bottom right, with `uv.y` at the top edge. Shear
// moves a corner by its distance from the baseline: at 0.2, a top 20 above it moves 4 to the right
// and a bottom 5 below it moves 1 to the left, so the glyph leans around its baseline.
void AddQuad(TextMeshInfo& mesh, float left, float bottom, float right, float top, const RectF& uv, Color color,
             float shear, float baseline) {
    int base = static_cast<int>(mesh.vertices.size());
    float sb = (bottom - baseline) * shear, st = (top - baseline) * shear;
    mesh.vertices.push_back(Vertex{left + sb, bottom, color, uv.x, uv.y + uv.h});
    mesh.vertices.push_back(Vertex{left + st, top, color, uv.x, uv.y});
    mesh.vertices.push_back(Vertex{right + st, top, color, uv.x + uv.w, uv.y});
    mesh.vertices.push_back(Vertex{right + sb, bottom, color, uv.x + uv.w, uv.y + uv.h});
    // Two triangles sharing a diagonal; indices count from the start of this mesh, not of the
    // whole text.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
}

}  // namespace

int TextInfo::VisibleCharacterCount() const {
    return static_cast<int>(std::count_if(characterInfo.begin(), characterInfo.end(),
                                          [](const TextCharacterInfo& c) { return c.isVisible; }));
}

// Answers two separate questions: how wide the text is if it never wraps, and how tall it is once
// wrapped at `wrapWidth`. Neither auto-sizing nor the shrinking for long words is applied here.
std::pair<float, float> TextLayout::PreferredSize(std::string_view text, const TextSettings& settings,
                                                  float wrapWidth) {
    if (!settings.font) return {0.f, 0.f};
    TextStyle base{settings.color, settings.fontSize, settings.bold, settings.italic};
    auto elements = RichTextParser::Parse(text, base, settings.richText);
    const auto breaks = LineBreakOpportunities(elements);
    TextSettings unwrapped = settings;
    unwrapped.wrap = false;
    float width = Measure(elements, breaks, unwrapped, 1.f, 0.f).width;
    float height = Measure(elements, breaks, settings, 1.f, wrapWidth).height;
    return {width, height};
}

TextInfo TextLayout::Build(std::string_view text, const TextSettings& s, const RectF& rect) {
    TextInfo info;
    if (!s.font) return info;
    TextStyle base{s.color, s.fontSize > 0 ? s.fontSize : 1.f, s.bold, s.italic};
    auto elements = RichTextParser::Parse(text, base, s.richText);
    // Without wrapping the flags are all zero but still one per element, since Measure reads them
    // regardless.
    const auto breaks = s.wrap ? LineBreakOpportunities(elements) : std::vector<char>(elements.size(), 0);

    float scale = 1.f;
    if (s.autoSize) {
        // Accepts the two limits in either order.
        float lo = std::max(0.5f, std::min(s.minSize, s.maxSize)), hi = std::max(s.minSize, s.maxSize);
        auto fits = [&](float size) {
            Measurement m = Measure(elements, breaks, s, size / base.size, rect.w);
            return m.height <= rect.h + 0.01f && m.width <= rect.w + 0.01f;
        };
        // If no tried size fits, the smallest is used and the text overflows.
        float best = lo;
        if (fits(hi)) {
            best = hi;
        } else {
            // Halves the range until it is within 0.05 of a unit: from 10 to 42 that takes 10
            // steps. `best` moves only to sizes that were measured and fit.
            for (int i = 0; i < 12 && hi - lo > 0.05f; ++i) {
                float mid = (lo + hi) / 2;
                if (fits(mid)) {
                    best = lo = mid;
                } else {
                    hi = mid;
                }
            }
        }
        // A factor rather than a size, so parts given their own size by a tag shrink or grow in
        // proportion.
        scale = best / base.size;
    } else if (s.wrap && rect.w > 0 && Measure(elements, breaks, s, 1.f, rect.w).width > rect.w + 0.01f) {
        // A word wider than the label: the largest size down to the floor at which every word fits.
        auto fits = [&](float k) { return Measure(elements, breaks, s, k, rect.w).width <= rect.w + 0.01f; };
        float lo = kWordFitFloor, hi = 1.f;
        // If a word is too wide even at the floor, the search is skipped and the floor is used,
        // leaving that word to run past the edge.
        if (fits(lo)) {
            // The range is multiplied by the base size so that the search stops at a difference in
            // text size, not in scale: at size 36 it takes 9 steps.
            for (int i = 0; i < 10 && (hi - lo) * base.size > 0.05f; ++i) {
                const float mid = (lo + hi) / 2;
                if (fits(mid)) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
        }
        scale = lo;
    }
    info.fontSizeUsed = base.size * scale;
    Measurement m = Measure(elements, breaks, s, scale, rect.w);
    info.width = m.width;
    info.height = m.height;

    float top = rect.y + rect.h;
    // With a rect from 0 to 100 and text 40 high, the top is at 70 and the text ends at 30. Text
    // taller than the rect sticks out equally above and below.
    if (s.alignV == TextAlignV::Middle) top -= (rect.h - m.height) / 2;
    if (s.alignV == TextAlignV::Bottom) top = rect.y + m.height;

    float pixelScale = s.pixelScale > 0 ? s.pixelScale : 1.f;
    std::map<std::tuple<const void*, int, int>, int> subMeshes;
    float baseline = top;
    info.characterInfo.reserve(m.items.size());
    for (size_t li = 0; li < m.lines.size(); ++li) {
        const Line& line = m.lines[li];
        baseline -= li == 0 ? line.ascent : line.lineSkip + s.lineSpacing * info.fontSizeUsed / 100.f;
        // Truncation drops whole lines, namely those whose descent reaches more than half a unit
        // below the rect. They still get line and character entries, only no quads.
        bool hidden = s.overflow == TextOverflow::Truncate && baseline - line.descent < rect.y - 0.5f;
        if (hidden) info.isTruncated = true;
        float x = rect.x;
        if (s.alignH == TextAlignH::Center) x += (rect.w - line.width) / 2;
        if (s.alignH == TextAlignH::Right) x += rect.w - line.width;

        TextLineInfo lineInfo;
        // Every element adds one entry, spaces and line breaks included, so these indices match
        // the element indices.
        lineInfo.firstCharacterIndex = static_cast<int>(info.characterInfo.size());
        lineInfo.width = line.width;
        lineInfo.baseline = baseline;
        lineInfo.ascender = line.ascent;
        lineInfo.descender = line.descent;
        for (int i = line.begin; i < line.end; ++i) {
            const Measured& item = m.items[i];
            const TextElement& e = *item.element;
            TextCharacterInfo c;
            // A sprite has no code point of its own, so a private use character stands in for it.
            c.character = e.kind == TextElementKind::Sprite ? U'\uE000' : e.codepoint;
            c.elementType = e.kind;
            c.lineNumber = static_cast<int>(li);
            c.index = e.sourceIndex;
            c.pointSize = item.size;
            c.color = e.style.color;
            c.originX = x;
            c.baseline = baseline;
            c.xAdvance = x + item.advance;
            float shear = e.style.italic ? kItalicShear : 0.f;
            if (!hidden && e.kind == TextElementKind::Character && item.atlas) {
                const GlyphInfo& g = item.atlas->Glyph(e.codepoint);
                // White space has no page: it stays invisible and only moves the pen.
                if (g.page >= 0) {
                    float left = x + g.offsetX * item.k, topY = baseline + g.offsetY * item.k;
                    float right = left + g.rect.w * item.k, bottom = topY - g.rect.h * item.k;
                    const auto p = static_cast<float>(item.atlas->PageSize());
                    RectF uv{g.rect.x / p, g.rect.y / p, g.rect.w / p, g.rect.h / p};
                    int sm = SubMeshFor(info, subMeshes, item.atlas, g.page, nullptr, 0, 0);
                    // Taken after SubMeshFor, which may have moved the meshes by adding one.
                    auto& mesh = info.meshInfo[sm];
                    c.isVisible = true;
                    c.materialReferenceIndex = sm;
                    // Read before AddQuad, so it is the first of this character's four vertices.
                    c.vertexIndex = static_cast<int>(mesh.vertices.size());
                    AddQuad(mesh, left, bottom, right, topY, uv, c.color, shear, baseline);
                }
            } else if (!hidden && e.kind == TextElementKind::Sprite && item.sprite) {
                float h = item.size, w = item.advance / 1.05f;
                // Lowers the sprite by half the descent, so that it sits around the text rather
                // than on the baseline.
                float bottom = baseline - item.descent * 0.5f;
                int pw = std::max(1, static_cast<int>(std::lround(w * pixelScale)));
                int ph = std::max(1, static_cast<int>(std::lround(h * pixelScale)));
                int sm = SubMeshFor(info, subMeshes, nullptr, -1, item.sprite, pw, ph);
                auto& mesh = info.meshInfo[sm];
                // Untinted sprites keep their own colours and take only the text's alpha.
                Color color = e.tint ? e.style.color : Color{255, 255, 255, e.style.color.a};
                c.color = color;
                c.isVisible = true;
                c.materialReferenceIndex = sm;
                c.vertexIndex = static_cast<int>(mesh.vertices.size());
                // Splits the 5% gap between both sides: with w = 40 the advance is 42 and the quad
                // runs from 1 to 41. Sprites are not sheared, even in italic text.
                AddQuad(mesh, x + w * 0.025f, bottom, x + w * 1.025f, bottom + h, item.sprite->UvRect(), color, 0.f,
                        baseline);
            }
            x += item.advance;
            info.characterInfo.push_back(c);
        }
        // Inclusive, so an empty line has a last index one below its first.
        lineInfo.lastCharacterIndex = static_cast<int>(info.characterInfo.size()) - 1;
        info.lineInfo.push_back(lineInfo);
    }
    return info;
}

}  // namespace Engine
