#pragma once
// A rich-text label. Its layout is rebuilt before drawing whenever its text, settings, rectangle or the
// canvas's scale changed; the result (TextInfo) is open to effects, which edit vertex positions and
// colours in place. Edited vertices are drawn as they stand until the next rebuild.
//
// Per-character access: GetTextInfo().characterInfo[i] gives visibility, sub-mesh (materialReferenceIndex)
// and first vertex (vertexIndex); GetTextInfo().meshInfo[m].vertices are the four vertices of each
// character (bottom-left, top-left, top-right, bottom-right) in local space, y up.

#include "engine/core/Event.h"
#include "engine/scene/ChangeMarks.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>

namespace Engine {

class FontAsset;

class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    void SetColor(Color color) override;

    const std::shared_ptr<FontAsset>& Font() const { return _settings.font; }
    void SetFont(std::shared_ptr<FontAsset> font);
    float FontSize() const { return _settings.fontSize; }
    void SetFontSize(float size);
    bool Bold() const { return _settings.bold; }
    void SetBold(bool bold);
    TextAlignH AlignH() const { return _settings.alignH; }
    TextAlignV AlignV() const { return _settings.alignV; }
    void SetAlignment(TextAlignH h, TextAlignV v);
    bool Wrapping() const { return _settings.wrap; }
    void SetWrapping(bool wrap);
    TextOverflow Overflow() const { return _settings.overflow; }
    void SetOverflow(TextOverflow overflow);
    bool AutoSize() const { return _settings.autoSize; }
    void SetAutoSize(bool enabled, float minSize, float maxSize);
    bool RichText() const { return _settings.richText; }
    void SetRichText(bool enabled);
    float LineSpacing() const { return _settings.lineSpacing; }
    void SetLineSpacing(float spacing);

    // Lays the text out now (when anything changed, or always with `force`) and returns the layout.
    void ForceMeshUpdate(bool force = true);
    TextInfo& GetTextInfo();
    // The vertices of every sub-mesh (or one) have been edited; they are drawn from the next frame on.
    void UpdateVertexData() { ++_vertexEdits; }
    void UpdateGeometry(int subMesh) {
        (void)subMesh;
        ++_vertexEdits;
    }
    int VertexEdits() const { return _vertexEdits; }
    // The size the text needs: unwrapped width and the height wrapped at the current width.
    float PreferredWidth() const;
    float PreferredHeight() const;
    float FontSizeUsed() const { return _info.fontSizeUsed; }

    // Raised after any label's layout was rebuilt (its text, settings or size changed).
    static Event<Text*>& TextChanged();

    void Rebuild(float pixelScale) override;
    void Draw(GraphicDrawContext& context) override;

private:
    void MarkDirty() {
        _dirty = true;
        ChangeMarks::Layout();
    }
    void EnsureFont();
    void UpdateMesh(float pixelScale, bool force);

    std::string _text;
    TextSettings _settings;
    TextInfo _info;
    bool _dirty = true;
    bool _notifying = false;
    Rect _laidOutRect;
    float _laidOutScale = 0;
    float _pixelScale = 1;
    int _vertexEdits = 0;
};

}  // namespace Engine
