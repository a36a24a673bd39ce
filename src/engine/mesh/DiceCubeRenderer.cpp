/*
 * Draws a die as a shaded, textured cube inside a canvas without a 3D pipeline. Project turns the
 * six faces into screen-space quads with visibility and brightness, plus the convex outline of the
 * whole cube. Draw uses the quads for the faces and the outline for the shadow, while hit testing
 * uses the outline alone. FaceTowardsViewer works from rotations only, so it needs no projection.
 * The face rotation table is the common source: normals and picture directions are derived from
 * it.
 */
#include "engine/mesh/DiceCubeRenderer.h"

#include "engine/render/Affine2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRasterCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Quaternion.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

const int MAIN_TEX = Shader::PropertyToID("_MainTex");
const int BASE_MAP = Shader::PropertyToID("_BaseMap");

// Each face's outward normal and the local directions that end up right and up on screen once the face
// table's rotation has turned it to the viewer, so that every face shows its picture upright.
struct FaceFrame {
    Vector3 normal, right, up;
};

const std::array<FaceFrame, 6>& FaceFrames() {
    static const std::array<FaceFrame, 6> frames = [] {
        std::array<FaceFrame, 6> f{};
        for (int i = 0; i < 6; ++i) {
            // The table turns a face to the viewer, so its inverse carries the viewer's directions
            // back onto the cube. For face 2, undoing the -90 degree turn about x takes (0, 0, -1)
            // to (0, 1, 0), the local top. Rounding removes the float error of the quarter turns,
            // leaving each component at -1, 0 or 1.
            Quaternion back = Quaternion::Euler(DiceCubeRenderer::FaceEulerAngles()[static_cast<size_t>(i)]).Inverse();
            auto snap = [](Vector3 v) { return Vector3{std::round(v.x), std::round(v.y), std::round(v.z)}; };
            f[static_cast<size_t>(i)] =
                FaceFrame{snap(back * Vector3{0, 0, -1}), snap(back * Vector3::Right()), snap(back * Vector3::Up())};
        }
        return f;
    }();
    return frames;
}

// A light from the upper left, in front of the table.
const Vector3 LIGHT = Vector3{-0.3f, 0.5f, -0.8f}.Normalized();

// Twice the signed area of the triangle o, a, b: its sign tells on which side of the line from o
// to a the point b lies, and zero means on the line. For (0,0), (1,0), (0,1) it is 1.
float Cross2(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Monotone chain: sorted points are swept once for the lower half and once backwards for the
// upper. Turns of zero are popped too, which removes duplicates, and the cube has many because
// three faces share each corner. Points that all lie on one line leave two, which callers treat as
// no outline.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<Vector2> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The bound lower keeps this sweep from popping points of the finished first half.
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The second sweep ends on the starting point again, so the last entry is dropped.
    hull.resize(k - 1);
    return hull;
}

// Scales the colour channels and keeps alpha: 200 at brightness 0.45 becomes 90.
Color Shade(Color c, float brightness) {
    auto s = [brightness](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(std::lround(static_cast<float>(v) * brightness), 0L, 255L));
    };
    return Color{s(c.r), s(c.g), s(c.b), c.a};
}

}  // namespace

struct DiceCubeRenderer::Projection {
    struct Face {
        int value = 0;
        bool visible = false;
        float brightness = 1.f;
        std::array<Vector2, 4> corners;  // screen pixels: top-left, top-right, bottom-right, bottom-left
    };
    std::array<Face, 6> faces;
    std::vector<Vector2> outline;
    float edgePixels = 0.f;  // the unanimated edge, for the texture's raster size
};

const std::array<Vector3, 6>& DiceCubeRenderer::FaceEulerAngles() {
    static const std::array<Vector3, 6> table{{
        {0.f, 0.f, 0.f},    // 1 faces the viewer unturned
        {-90.f, 0.f, 0.f},  // 2 on the local top
        {0.f, 90.f, 0.f},   // 3 on the local right
        {0.f, -90.f, 0.f},  // 4 on the local left
        {90.f, 0.f, 0.f},   // 5 on the local bottom
        {0.f, 180.f, 0.f},  // 6 on the back
    }};
    return table;
}

RectF DiceCubeRenderer::FaceUv(int value) {
    // The sheet has three columns and two rows, read row by row. Value 5 gives i = 4, so column 1
    // and row 1: x = 1/3, y = 1/2. Values outside 1 to 6 take the nearest face.
    int i = std::clamp(value, 1, 6) - 1;
    return RectF{static_cast<float>(i % 3) / 3.f, static_cast<float>(i / 3) / 2.f, 1.f / 3.f, 0.5f};
}

bool DiceCubeRenderer::Project(Projection& out) const {
    const RectTransform* rect = GetRectTransform();
    CanvasSystem* canvases = CanvasSystem::Current();
    Canvas* canvas = GetCanvas();
    if (!rect || !canvases || !canvas) return false;
    Canvas* root = canvas->RootCanvas();
    const RectTransform* rootRect = root ? root->GetRectTransform() : nullptr;
    if (!rootRect) return false;
    Rect r = rect->GetRect();
    float half = std::min(r.width, r.height) * _edgeFraction * 0.5f;
    if (half <= 0.f) return false;

    // The cube in the root canvas's units (y up, z away from the viewer), turned by the whole chain of
    // rotations below the canvas, then by the view tilt about its own centre.
    Matrix4x4 toRoot = rootRect->WorldToLocalMatrix() * rect->LocalToWorldMatrix();
    Vector2 c2 = r.Center();
    Vector3 centre = toRoot.MultiplyPoint(Vector3{c2.x, c2.y, 0.f});
    Quaternion tilt = Quaternion::Euler(_viewTilt);
    // Offsets are measured from the cube's centre and carry no translation, which is what makes
    // the tilt turn the cube in place.
    auto offset = [&](Vector3 local) { return tilt * toRoot.MultiplyVector(local * half); };
    float edge = offset(Vector3::Up()).Magnitude() * 2.f;
    float eye = _perspective * edge;
    Affine2D rootToScreen = canvases->LocalToScreen(*rootRect);
    auto toScreen = [&](Vector3 o) {
        // Perspective scales an offset by its distance from the eye. With an edge of 100 and
        // _perspective 4 the eye is 400 away: a point at z = -50 grows by 400/350, one at z = 50
        // shrinks by 400/450. The floor of a tenth of the eye distance limits the growth to 10 and
        // avoids division by zero or a negative distance.
        float k = eye > 0.f ? eye / std::max(eye + o.z, eye * 0.1f) : 1.f;
        Vector2 s;
        rootToScreen.Apply(centre.x + o.x * k, centre.y + o.y * k, s.x, s.y);
        return s;
    };

    std::vector<Vector2> points;
    points.reserve(24);
    for (int i = 0; i < 6; ++i) {
        const FaceFrame& frame = FaceFrames()[static_cast<size_t>(i)];
        Projection::Face& face = out.faces[static_cast<size_t>(i)];
        face.value = i + 1;
        // The vector from the cube's centre to the middle of a face serves both as a point on its
        // plane and, normalised, as its outward direction.
        Vector3 middle = offset(frame.normal);
        Vector3 normal = middle.Normalized();
        // Seen when its plane faces the eye (straight on along z without perspective).
        face.visible = eye > 0.f ? Vector3::Dot(normal, middle - Vector3{0, 0, -eye}) < 0.f : normal.z < 0.f;
        // A face straight towards the viewer gets about 0.96. One turned away from the light would
        // fall to 0.20 and is held at 0.45, so no face goes black.
        face.brightness = std::clamp(0.62f + 0.42f * Vector3::Dot(normal, LIGHT), 0.45f, 1.f);
        // The order must match the corner order of Face, since Draw pairs these corners with
        // texture coordinates by index.
        const Vector2 signs[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int k = 0; k < 4; ++k) {
            Vector3 local = frame.normal + frame.right * signs[k].x + frame.up * signs[k].y;
            face.corners[static_cast<size_t>(k)] = toScreen(offset(local));
            points.push_back(face.corners[static_cast<size_t>(k)]);
        }
    }
    out.outline = ConvexHull(std::move(points));
    // Taken from the rect and the canvas scale, not from the transform chain, so scaling the
    // object leaves it unchanged.
    out.edgePixels = std::min(r.width, r.height) * _edgeFraction * root->ScaleFactor();
    return out.outline.size() >= 3;
}

std::vector<Vector2> DiceCubeRenderer::ScreenOutline() const {
    Projection p;
    if (!Project(p)) return {};
    return p.outline;
}

int DiceCubeRenderer::FaceTowardsViewer() const {
    Quaternion chain = GetTransform().Rotation();
    if (Canvas* canvas = GetCanvas()) {
        // Removes the root canvas's own rotation, so the answer is relative to the canvas, as in
        // Project.
        if (Canvas* root = canvas->RootCanvas()) chain = root->GetTransform().Rotation().Inverse() * chain;
    }
    Quaternion turn = Quaternion::Euler(_viewTilt) * chain;
    int best = 1;
    // The viewer looks along +z, so the normal with the smallest z faces it most. The start value
    // 2 lies above the z of a unit normal, and the strict comparison gives a tie to the lower face
    // value.
    float bestZ = 2.f;
    for (int i = 0; i < 6; ++i) {
        float z = (turn * FaceFrames()[static_cast<size_t>(i)].normal).z;
        if (z < bestZ) {
            bestZ = z;
            best = i + 1;
        }
    }
    return best;
}

bool DiceCubeRenderer::IsRaycastLocationValid(float localX, float localY) const {
    CanvasSystem* canvases = CanvasSystem::Current();
    const RectTransform* rect = GetRectTransform();
    if (!canvases || !rect) return Graphic::IsRaycastLocationValid(localX, localY);
    std::vector<Vector2> outline = ScreenOutline();
    if (outline.size() < 3) return false;
    Vector2 p;
    // The outline is in screen pixels, so the local point is brought there before comparing.
    canvases->LocalToScreen(*rect).Apply(localX, localY, p.x, p.y);
    // Inside a convex outline: on the same side of every edge.
    float sign = 0.f;
    for (size_t i = 0; i < outline.size(); ++i) {
        float side = Cross2(outline[i], outline[(i + 1) % outline.size()], p);
        // A point on an edge's line does not decide anything. The first other edge sets the
        // expected sign, so the test works for either winding, which may differ with the direction
        // of the screen's y axis.
        if (side == 0.f) continue;
        if (sign == 0.f) sign = side;
        if ((side > 0.f) != (sign > 0.f)) return false;
    }
    return true;
}

void DiceCubeRenderer::Draw(GraphicDrawContext& context) {
    Projection p;
    if (!Project(p)) return;
    std::shared_ptr<Sprite> style = ResolveTexture(MAIN_TEX);
    if (!style) style = ResolveTexture(BASE_MAP);
    SpriteTexture texture;
    if (style) {
        // Raster sizes step by 32 pixels, so a die that pops in or bounces is not rasterised every frame.
        int face = std::clamp(static_cast<int>(std::ceil(p.edgePixels / 32.f)) * 32, 32, 512);
        texture = context.sprites.Get(context.renderer, *style, face * 3, face * 2);
    }

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // The shadow is submitted first, so the cube is painted over it.
    if (_shadowColor.a > 0) {
        Color shadow = ScaleAlpha(_shadowColor, context.alpha * static_cast<float>(GetColor().a) / 255.f);
        Vector2 shift = _shadowOffset * context.pixelScale;
        for (Vector2 v : p.outline) vertices.push_back(Vertex{v.x + shift.x, v.y + shift.y, shadow, 0.f, 0.f});
        // A fan from point 0 fills the outline because it is convex: six points give four
        // triangles, from (0, 1, 2) to (0, 4, 5).
        for (int i = 1; i + 1 < static_cast<int>(p.outline.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        context.renderer.DrawGeometry(nullptr, vertices, indices);
        vertices.clear();
        indices.clear();
    }

    Color base = ScaleAlpha(DrawColor(), context.alpha);
    const RectF& region = texture.uv;
    // Half a texel inwards keeps the neighbouring face out of the edge pixels.
    float insetU = texture.texture ? 0.5f / static_cast<float>(texture.texture->Width()) : 0.f;
    float insetV = texture.texture ? 0.5f / static_cast<float>(texture.texture->Height()) : 0.f;
    // No depth sorting is needed: the visible faces of a convex body do not cover one another.
    for (const auto& face : p.faces) {
        if (!face.visible) continue;
        RectF cell = FaceUv(face.value);
        // FaceUv is relative to the sheet, which may fill only part of its texture, so each cell
        // is mapped into region.
        float u0 = region.x + (cell.x + insetU) * region.w, u1 = region.x + (cell.x + cell.w - insetU) * region.w;
        float v0 = region.y + (cell.y + insetV) * region.h, v1 = region.y + (cell.y + cell.h - insetV) * region.h;
        Color color = Shade(base, face.brightness);
        // All faces share one vertex list, so indices start from the current size: the second
        // visible face uses (4, 5, 6) and (4, 6, 7).
        int first = static_cast<int>(vertices.size());
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 4; ++k) {
            vertices.push_back(Vertex{face.corners[static_cast<size_t>(k)].x, face.corners[static_cast<size_t>(k)].y,
                                      color, us[k], vs[k]});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    context.renderer.DrawGeometry(texture.texture.get(), vertices, indices);
}

}  // namespace Engine
