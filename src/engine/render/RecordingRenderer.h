#pragma once
// Records a frame's drawing, item by item, and replays it into a target that keeps its last frame,
// repainting only the regions where an item's drawing differs from the last replayed frame. What a
// pixel shows depends only on the drawing that covers it, in order: where every item covering a pixel
// drew the same as before, the pixel is already right. Where a large part of the screen changes above items
// that stay the same (a dim fading over a still table, a list dragged over its page), the pixels those items
// leave are kept aside, tile by tile as they are drawn, and put back on the frames after instead of being
// drawn again. Main thread only.

#include "engine/render/Renderer.h"
#include "engine/render/SoftBlit.h"

#include <cstdint>
#include <vector>

namespace Engine {

class RecordingRenderer final : public IRenderer {
public:
    // Shares the target's id: textures made for either are the target's.
    explicit RecordingRenderer(IRenderer& target);

    IRenderer& Target() const { return _target; }

    std::string Name() const override { return _target.Name(); }
    int Width() const override { return _target.Width(); }
    int Height() const override { return _target.Height(); }
    bool HasPixels() const override { return _target.HasPixels(); }
    void BeginFrame(Color) override {}
    void FillRect(const RectF& rect, Color color) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) override;
    void DrawTexture(const Texture& texture, std::optional<RectI> source, const RectF& destination, Color modulate,
                     double degrees) override;
    void SetClip(std::optional<RectI> clip) override { _clip = clip; }
    void EndFrame() override {}
    std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface) override { return _target.CreateTexture(surface); }
    bool UpdateTexture(Texture& texture, const RectI& rect, const void* pixels, int pitchBytes) override {
        return _target.UpdateTexture(texture, rect, pixels, pitchBytes);
    }
    bool SaveScreenshot(const std::filesystem::path& file) override { return _target.SaveScreenshot(file); }
    void OnResize(int width, int height) override { _target.OnResize(width, height); }

    // Starts recording a frame.
    void Begin();
    // What is drawn from here on belongs to the next item (a graphic).
    void BeginItem();

    struct ReplayStats {
        bool full = false;
        int regions = 0;
        int64_t pixels = 0;
        // The items under the change whose pixels were put back rather than drawn (where they were kept).
        int fromBackdrop = 0;
    };
    // Paints the recorded frame: everything over `clear` when `full` or when the last replayed frame is
    // unknown, else only the changed regions (on a target that does not keep its frame, everything when
    // anything changed). Nothing at all when nothing changed. Textures drawn must still be alive.
    ReplayStats Replay(Color clear, bool full);
    // The next replay paints everything, from nothing.
    void Forget() {
        _known = false;
        _backdrop.items.clear();
    }
    const ReplayStats& LastReplay() const { return _last; }

private:
    enum class Kind { Geometry, Fill, Copy };
    struct Command {
        Kind kind;
        const Texture* texture;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
        RectF rect;
        std::optional<RectI> source;
        Color color;
        double degrees;
        std::optional<RectI> clip;
        RectI bounds;
    };
    struct ItemMark {
        uint64_t hash;
        RectI bounds;
        size_t firstCommand;
        bool shows = false;  // some of its drawing is not fully clear
    };
    // The pixels the first items leave over the clear colour, kept for the tiles marked in `kept`; `items`
    // holds those of them that draw something.
    struct Backdrop {
        static constexpr int TILE = 32;
        std::vector<uint32_t> pixels;
        std::vector<ItemMark> items;
        std::vector<bool> kept;
        // Whether each tile's kept pixels are all one colour, and which: most of a page under a list is
        // plain, and such a tile is put back from its colour instead of from the kept pixels.
        std::vector<bool> plain;
        std::vector<uint32_t> colours;
        int columns = 0, rows = 0;
        Color clear;
        int width = 0, height = 0;
    };
    // Rows a band of a large region holds (whole tiles of the backdrop, a few hundred kilobytes of a
    // 1080-wide frame), and the area from which a region is painted in bands.
    static constexpr int BAND = 2 * Backdrop::TILE;
    static constexpr int64_t BAND_FROM = 256 * 1024;
    // Which items of the last frame and of this one are the same drawing in the same order
    // (`_matchedBefore`, `_matchedNow`): the most of them, so that an item put in or taken out is one
    // change instead of one for every item after it. Returns how many items lead both unchanged. A pixel
    // outside every unmatched item is covered by the same drawing in the same order as before.
    size_t MatchItems();
    static constexpr size_t MATCH_LIMIT = 512 * 512;
    static bool DrawsNothing(const ItemMark& item);
    // How many of this frame's first items the backdrop holds the pixels of (counting those that draw
    // nothing among and after them), or 0 when it does not hold.
    size_t BackdropDepth(Color clear) const;
    bool AnyDraws(size_t from, size_t to) const;
    // The backdrop stands for the first `items` of this frame.
    void KeepItems(size_t items);
    void StartBackdrop(size_t items, Color clear);
    // The command, when it is a fill of one colour that covers all of `region` as the target fills (the
    // in-memory target's own fills), and its colour.
    bool CoveringFill(const Command& command, const RectI& region, Color& color);
    // The first command drawn over a band, when it is one fill or one picture copy onto an unturned
    // rectangle, as the in-memory target draws it (`SoftBlit::Fill`, `SoftBlit::Copy`).
    struct Lead {
        const Command* command = nullptr;
        RectF rect;
        Color color;
        const Texture* texture = nullptr;
        RectF texels;  // in the texture's pixels
    };
    bool LeadOf(const Command& command, Lead& lead);
    // Leaves in `region` what the backdrop's items (the first `items` of this frame) draw there: put back
    // where kept, else drawn and kept. True when some of it was put back. With `lead`, also what that
    // command draws over them, blended as they are put back.
    bool PaintBackdrop(const RectI& region, size_t items, Color clear, const Lead* lead = nullptr);
    // Puts the kept pixels of `region` back with the lead blended over them, in one pass; false when the
    // target cannot hand out what that needs. With `colour`, the region's tiles are all that one colour.
    bool PutBackUnder(const RectI& region, const Lead& lead, const uint32_t* colour);
    // Fills `region` of the target's kept frame with one colour, as its plain tiles were kept.
    bool FillBackdrop(const RectI& region, uint32_t colour);
    // Notes which tiles the pixels just kept over `region` leave one colour (only those wholly inside).
    void NoteColours(const RectI& region);
    // Marks the tiles wholly inside `region` kept.
    void KeepWholeTiles(const RectI& region);
    // Deepens a backdrop that holds the first `from` items to the first `items`: its kept tiles wholly
    // inside the regions get the items it lacks drawn over what they keep; the others are dropped.
    void ExtendBackdrop(size_t from, size_t items, const std::vector<RectI>& regions);
    void IssueItems(size_t from, size_t to, const RectI& region);
    void IssueCommands(size_t from, size_t to, const RectI& region);
    // Copies a region of the target's kept frame into the backdrop (`out`) or back.
    bool CopyBackdrop(const RectI& region, bool out);
    void Add(Command command, float x0, float y0, float x1, float y1);
    void Issue(const Command& command, const RectI& region);

    IRenderer& _target;
    std::optional<RectI> _clip;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<Command> _commands;
    std::vector<ItemMark> _items;
    std::vector<ItemMark> _previous;
    std::vector<bool> _matchedBefore, _matchedNow;
    std::vector<uint16_t> _lengths;
    bool _known = false;
    Color _previousClear;
    int _previousWidth = 0, _previousHeight = 0;
    ReplayStats _last;
    Backdrop _backdrop;
    std::vector<SoftBlit::Quad> _quads;
};

}  // namespace Engine
