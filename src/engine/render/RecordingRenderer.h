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
#include <optional>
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
        // The pixels where the items under the change were drawn rather than put back (all of a repaint
        // without a backdrop, and what a backdrop is given).
        int64_t redrawn = 0;
        // The pixels painted from an opaque panel up, with nothing under it put back or drawn.
        int64_t covered = 0;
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
    // The pixels the first `items` leave over the clear colour, kept for the tiles marked in `kept`.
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
    static bool SameItem(const ItemMark& a, const ItemMark& b);
    static constexpr size_t MATCH_LIMIT = 512 * 512;
    // Whether the command leaves every pixel of the screen the same whatever was drawn before it: an opaque
    // fill over all of it or an unfaded copy of opaque texels over all of it, as the in-memory target draws.
    bool CoversScreen(const Command& command);
    // The topmost item of this frame with such a command (`_cover`, and that command in `_coverCommand`),
    // when the target keeps its frame: nothing drawn before it shows (a screen that stands in for the
    // one under it), so what changes there changes no pixel, and it is not drawn.
    void FindCover();
    static constexpr size_t NONE = static_cast<size_t>(-1);
    // Whether the backdrop still holds for this frame's first items: an item not the same as when it was
    // kept (in its place in the order) drops the tiles it covered then or covers now, and is taken as it is.
    bool BackdropHolds(Color clear);
    // How deep a backdrop under the first `changed` items goes: not past a dim over the whole screen (one
    // that fades or goes is then put back and blended, not drawn again under it), nor past items that
    // show nothing, which a frame without them leaves the same.
    size_t BackdropDepth(size_t changed);
    void StartBackdrop(size_t items, Color clear);
    // Keeps, for the tiles of the regions not kept yet, the frame as it stands where nothing above the
    // backdrop's items showed in the last frame (a dim or a panel that was not up yet): it is what they
    // leave there.
    void KeepFrameUnderNothing(const std::vector<RectI>& regions);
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
    // Leaves in `region` what the backdrop's items draw there: put back where kept, else drawn and kept.
    // True when some of it was put back. With `lead`, also what that command draws over them, blended as
    // they are put back. `drawn` adds the pixels where they had to be drawn.
    bool PaintBackdrop(const RectI& region, Color clear, int64_t& drawn, const Lead* lead = nullptr);
    // Puts the kept pixels of `region` back with the lead blended over them, in one pass; false when the
    // target cannot hand out what that needs. With `colour`, the region's tiles are all that one colour.
    bool PutBackUnder(const RectI& region, const Lead& lead, const uint32_t* colour);
    // Fills `region` of the target's kept frame with one colour, as its plain tiles were kept.
    bool FillBackdrop(const RectI& region, uint32_t colour);
    // Note which tiles the pixels kept over `region` leave one colour (only those wholly inside), as its rows
    // are kept: `StartColours` before the first, `NoteColoursOfRow` after each, `EndColours` after the last.
    void StartColours(const RectI& region);
    void NoteColoursOfRow(const RectI& region, int y);
    void EndColours(const RectI& region);
    // The command, when it is a fill of one colour that covers all of `region` as the target fills (the
    // in-memory target's own fills), and its colour.
    bool CoveringFill(const Command& command, const RectI& region, Color& color);
    // Marks the tiles wholly inside `region` kept.
    void KeepWholeTiles(const RectI& region);
    // Deepens a backdrop that holds to the first `items`: its kept tiles wholly inside the regions get the
    // items it lacks drawn over what they keep, those that none of them touches stay as they are, and the
    // others are dropped, and so are those wholly inside `hidden`. Returns the pixels drawn.
    int64_t ExtendBackdrop(size_t items, const std::vector<RectI>& regions, const std::vector<RectI>& hidden);
    // Marks in `_tilesTouched` the backdrop's tiles that the showing items among `items` [from, to) cover.
    void MarkTouchedTiles(const std::vector<ItemMark>& items, size_t from, size_t to);
    // Whether a tile lies wholly inside `region` (one at the screen's edge is whole when it reaches the edge).
    bool WholeTileIn(int tx, int ty, const RectI& region) const;
    // The tiles marked in `_tileMask` as rectangles: runs along each row, merged with the same run of the
    // row above.
    const std::vector<RectI>& MaskRuns();
    // The command from `from` on that covers the most of `region` with opaque pixels whatever is under
    // them (an unfaded copy of opaque texels: a panel's face), and that part; false when none covers a
    // good part of it.
    bool Occluder(size_t from, const RectI& region, size_t& command, RectI& covered);
    // The pixels a copy of a picture gives an opaque texel of it whatever is under them (unfaded, unturned,
    // inside its clip); empty for any other command.
    RectI OpaqueCopy(const Command& command);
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
    std::vector<bool> _tilesTouched, _tileMask;
    std::vector<RectI> _runs;
    size_t _cover = NONE, _coverCommand = 0;
};

}  // namespace Engine
