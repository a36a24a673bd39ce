/*
 * Turns a string and its settings into meshes and draws them. Setters only mark the label dirty;
 * Rebuild and ForceMeshUpdate both lead to UpdateMesh, which lays the text out again if something
 * changed and then raises TextChanged. Draw reads the stored result and never lays out, so a
 * rebuild has to come first. The preferred sizes are measured separately and leave that result
 * alone.
 */
#include "engine/ui/Text.h"

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRasterCache.h"
#include "engine/scene/GameObject.h"
#include "engine/text/FontAsset.h"
#include "engine/text/FontAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"

namespace Engine {

// One event shared by all labels; listeners tell them apart by the pointer passed.
Event<Text*>& Text::TextChanged() {
    static Event<Text*> event;
    return event;
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    MarkDirty();
}

void Text::SetColor(Color color) {
    if (color == GetColor()) return;
    Graphic::SetColor(color);
    // The layout takes the colour as a setting, so a new one needs a rebuild, unlike the tint,
    // which is applied while drawing.
    MarkDirty();
}

void Text::SetFont(std::shared_ptr<FontAsset> font) {
    _settings.font = std::move(font);
    MarkDirty();
}
void Text::SetFontSize(float size) {
    _settings.fontSize = size;
    MarkDirty();
}
void Text::SetBold(bool bold) {
    _settings.bold = bold;
    MarkDirty();
}
void Text::SetAlignment(TextAlignH h, TextAlignV v) {
    _settings.alignH = h;
    _settings.alignV = v;
    MarkDirty();
}
void Text::SetWrapping(bool wrap) {
    _settings.wrap = wrap;
    MarkDirty();
}
void Text::SetOverflow(TextOverflow overflow) {
    _settings.overflow = overflow;
    MarkDirty();
}
void Text::SetAutoSize(bool enabled, float minSize, float maxSize) {
    _settings.autoSize = enabled;
    _settings.minSize = minSize;
    _settings.maxSize = maxSize;
    MarkDirty();
}
void Text::SetRichText(bool enabled) {
    _settings.richText = enabled;
    MarkDirty();
}
void Text::SetLineSpacing(float spacing) {
    _settings.lineSpacing = spacing;
    MarkDirty();
}

void Text::EnsureFont() {
    if (_settings.font) return;
    // The default is stored, so the label keeps it from then on. Without a canvas system the font
    // stays null, and the next rebuild asks again.
    if (auto* system = CanvasSystem::Current()) _settings.font = system->DefaultFont();
}

void Text::Rebuild(float pixelScale) {
    UpdateMesh(pixelScale > 0 ? pixelScale : 1.f, false);
}

void Text::ForceMeshUpdate(bool force) {
    // Off a canvas, the scale of the last build is used again.
    float scale = _pixelScale;
    if (Canvas* canvas = GetCanvas()) scale = canvas->ScaleFactor();
    UpdateMesh(scale, force);
}

void Text::UpdateMesh(float pixelScale, bool force) {
    _pixelScale = pixelScale;
    Rect rect = LocalRect();
    // A resized rect or a new canvas scale calls for a layout even when no setter ran.
    if (!force && !_dirty && rect == _laidOutRect && _pixelScale == _laidOutScale) return;
    EnsureFont();
    _settings.color = GetColor();
    _settings.pixelScale = _pixelScale;
    _info = TextLayout::Build(_text, _settings, RectF{rect.x, rect.y, rect.width, rect.height});
    _dirty = false;
    _laidOutRect = rect;
    _laidOutScale = _pixelScale;
    if (_notifying) return;  // a listener that rebuilds this label again is not told twice
    _notifying = true;
    // A listener may destroy this label, so no member may be touched after the call until the
    // reference shows it is still alive.
    Ref<Text> self(this);
    TextChanged().Invoke(this);
    if (self.IsAlive()) _notifying = false;
}

// Returns the stored result itself: changes to its meshes show in Draw, and the next rebuild
// overwrites them.
TextInfo& Text::GetTextInfo() {
    if (_dirty) ForceMeshUpdate(false);
    return _info;
}

float Text::PreferredWidth() const {
    // Works on a copy, so that measuring does not store the default font in the label.
    TextSettings s = _settings;
    s.color = GetColor();
    if (!s.font) {
        if (auto* system = CanvasSystem::Current()) s.font = system->DefaultFont();
    }
    return TextLayout::PreferredSize(_text, s, LocalRect().width).first;
}

float Text::PreferredHeight() const {
    TextSettings s = _settings;
    s.color = GetColor();
    if (!s.font) {
        if (auto* system = CanvasSystem::Current()) s.font = system->DefaultFont();
    }
    // Measured against the rect's current width, so a new width has to be set before the height is
    // read.
    return TextLayout::PreferredSize(_text, s, LocalRect().width).second;
}

void Text::Draw(GraphicDrawContext& context) {
    Color tint = Tint();
    bool tinted = !(tint == Color{255, 255, 255, 255});
    for (const auto& sub : _info.meshInfo) {
        if (sub.vertices.empty()) continue;
        const Texture* texture = nullptr;
        std::shared_ptr<Texture> keep;
        if (sub.sprite) {
            SpriteTexture t =
                context.sprites.Get(context.renderer, *sub.sprite, sub.spritePixelWidth, sub.spritePixelHeight);
            // Holds a share in the sprite's texture until this mesh is drawn.
            keep = t.texture;
            texture = keep.get();
        } else if (sub.atlas) {
            texture = sub.atlas->PageTexture(context.renderer, sub.page);
        }
        if (!texture) continue;
        thread_local Mesh mesh;
        // A copy, because the tint and the v scaling below would otherwise pile up in the stored
        // meshes with each draw. The buffer is reused to spare allocations.
        mesh.vertices.assign(sub.vertices.begin(), sub.vertices.end());
        mesh.indices.assign(sub.indices.begin(), sub.indices.end());
        if (tinted) {
            for (auto& v : mesh.vertices) v.color = MultiplyColor(v.color, tint);
        }
        // A page's texture is only as tall as its glyphs need; the layout's coordinates span the whole page.
        if (sub.atlas && texture->Height() > 0 && texture->Height() != sub.atlas->PageSize()) {
            // With a 1024 page and a texture 256 tall the scale is 4: row 128, laid out as v
            // 0.125, becomes 0.5.
            const float scaleV = static_cast<float>(sub.atlas->PageSize()) / static_cast<float>(texture->Height());
            for (auto& vertex : mesh.vertices) vertex.v *= scaleV;
        }
        context.Draw(texture, mesh);
    }
}

}  // namespace Engine
