#pragma once
// The in-memory target's own drawing of what the UI draws most: rectangles of one colour and pictures
// copied onto unturned rectangles, blended over ARGB8888 pixels. SDL's software paths for these run a
// general per-pixel loop (several nanoseconds a pixel for a translucent fill or a tinted copy), which made a
// full-screen fade cost more than a frame's budget; these loops do the same work in a fraction of that.
// A pixel is covered when its centre lies inside the rectangle, and each covered pixel takes the texel under
// its centre, so that a rectangle drawn under any clip gives the same pixels as drawn whole.

#include "engine/render/Color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine::SoftBlit {

struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // bytes a row
    int width = 0, height = 0;
    RectI clip;  // inside the target
};

struct Source {
    const uint32_t* pixels = nullptr;
    int pitch = 0;  // bytes a row
    int width = 0, height = 0;
};

// An axis-aligned rectangle of a triangle list, with one colour and an unturned, unflipped mapping of
// the texture (in normalised coordinates) onto it.
struct Quad {
    RectF rect;
    RectF uv;
    Color color;
};

// The triangle list as such rectangles, two triangles each, in drawing order; false (and `quads` left
// partial) when any pair of triangles is something else.
bool AsQuads(std::span<const Vertex> vertices, std::span<const int> indices, std::vector<Quad>& quads);

// Blends `color` over the covered pixels.
void Fill(const Target& target, const RectF& rect, Color color);

// Whether a rectangle covers every pixel of `area`, as `Fill` counts them.
bool Covers(const RectF& rect, const RectI& area);

// Write into the clip what the pixels of `under` (laid out as the target) copied there and then `Fill` or
// `Copy` would leave, in one pass: the covered pixels blended over those of `under`, the others copied.
void FillOver(const Target& target, const Source& under, const RectF& rect, Color color);
void CopyOver(const Target& target, const Source& under, const RectF& rect, const Source& source, const RectF& texels,
              Color modulate);
// The same over pixels that are all one colour (`under`, ARGB8888), which are not read from anywhere.
void FillOver(const Target& target, uint32_t under, const RectF& rect, Color color);
void CopyOver(const Target& target, uint32_t under, const RectF& rect, const Source& source, const RectF& texels,
              Color modulate);

// Blends the texels `texels` (in source pixels) of the source, stretched over `rect`, each multiplied by
// `modulate`, over the covered pixels.
void Copy(const Target& target, const RectF& rect, const Source& source, const RectF& texels, Color modulate);

// A large rectangle of the source's texels that are all opaque, about its centre (a panel's face inside
// its rounded corners); empty when its centre is not opaque.
RectI OpaqueTexels(const Source& source);
// A large rectangle of the source's texels about its centre that are all the one opaque colour of the centre
// (`colour`): the face of a panel inside its edge. Empty when the centre is not opaque.
RectI PlainTexels(const Source& source, uint32_t& colour);
// `Copy`, given such a rectangle of the source: the pixels that take a texel of it are filled with its colour
// (tinted as the copy tints), which gives the same pixels without reading the picture there.
void CopyWithPlain(const Target& target, const RectF& rect, const Source& source, const RectF& texels, Color modulate,
                   const RectI& plain, uint32_t colour);
// The pixels that `Copy` of `texels` over `rect` unfaded (modulate alpha 255) gives a texel of `opaque`
// (in source pixels), whatever was under them: those covered pixels whose texel lies inside `opaque`, as
// `Copy` samples.
RectI OpaquePixels(const RectF& rect, const RectF& texels, const RectI& opaque);

// Blends a triangle list (vertices in threes when `indices` is empty), mapped onto the source's texels
// (normalised coordinates, null for none) and multiplied by the colours of its corners, both as they are
// at each pixel's centre, over the pixels whose centres lie inside. A pixel on an edge two triangles share
// is covered by exactly one of them, so that a mesh of translucent triangles shows no seams.
void Triangles(const Target& target, std::span<const Vertex> vertices, std::span<const int> indices,
               const Source* source);

}  // namespace Engine::SoftBlit
