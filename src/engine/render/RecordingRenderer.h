#pragma once
// Records a frame's drawing, item by item, and replays it into a target that keeps its last frame,
// repainting only the regions where an item's drawing differs from the last replayed frame. What a
// pixel shows depends only on the drawing that covers it, in order: where every item covering a pixel
// drew the same as before, the pixel is already right. Main thread only.

#include "engine/render/Renderer.h"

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
    };
    // Paints the recorded frame: everything over `clear` when `full` or when the last replayed frame is
    // unknown, else only the changed regions. Textures drawn must still be alive.
    ReplayStats Replay(Color clear, bool full);
    // The next replay paints everything.
    void Forget() { _known = false; }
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
    };
    void Add(Command command, float x0, float y0, float x1, float y1);
    void Issue(const Command& command, const RectI& region);

    IRenderer& _target;
    std::optional<RectI> _clip;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<Command> _commands;
    std::vector<ItemMark> _items;
    std::vector<ItemMark> _previous;
    bool _known = false;
    Color _previousClear;
    int _previousWidth = 0, _previousHeight = 0;
    ReplayStats _last;
};

}  // namespace Engine
