#include "engine/render/ImageGeometry.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float kPi = 3.14159265358979f;

Vertex At(const RectF& rect, const RectF& uv, float x, float y, Color color) {
    float fx = rect.w != 0 ? (x - rect.x) / rect.w : 0.f;
    float fy = rect.h != 0 ? (y - rect.y) / rect.h : 0.f;
    return Vertex{x, y, color, uv.x + fx * uv.w, uv.y + fy * uv.h};
}

// Distance along the unit direction (dx, dy) from (cx, cy) to the rectangle's boundary.
float RayToBoundary(const RectF& r, float cx, float cy, float dx, float dy) {
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (r.x + r.w - cx) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - cx) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.y + r.h - cy) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - cy) / dy);
    return std::max(0.f, t);
}
}  // namespace

void ImageGeometry::AppendSimple(Mesh& mesh, const RectF& rect, const RectF& uv, Color color) {
    float x1 = rect.x + rect.w, y1 = rect.y + rect.h;
    mesh.AddQuad(Vertex{rect.x, rect.y, color, uv.x, uv.y}, Vertex{x1, rect.y, color, uv.x + uv.w, uv.y},
                 Vertex{x1, y1, color, uv.x + uv.w, uv.y + uv.h}, Vertex{rect.x, y1, color, uv.x, uv.y + uv.h});
}

void ImageGeometry::AppendSliced(Mesh& mesh, const RectF& rect, const RectF& uv, const SpriteBorder& border,
                                 const SpriteBorder& uvBorder, bool fillCenter, Color color) {
    float l = border.left, r = border.right, t = border.top, b = border.bottom;
    // A rectangle narrower than its borders keeps the corners' proportions rather than overlapping them.
    if (l + r > rect.w && l + r > 0) {
        float k = rect.w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > rect.h && t + b > 0) {
        float k = rect.h / (t + b);
        t *= k;
        b *= k;
    }
    float xs[4] = {rect.x, rect.x + l, rect.x + rect.w - r, rect.x + rect.w};
    float ys[4] = {rect.y, rect.y + t, rect.y + rect.h - b, rect.y + rect.h};
    float us[4] = {uv.x, uv.x + uvBorder.left * uv.w, uv.x + uv.w - uvBorder.right * uv.w, uv.x + uv.w};
    float vs[4] = {uv.y, uv.y + uvBorder.top * uv.h, uv.y + uv.h - uvBorder.bottom * uv.h, uv.y + uv.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            mesh.AddQuad(Vertex{xs[col], ys[row], color, us[col], vs[row]},
                         Vertex{xs[col + 1], ys[row], color, us[col + 1], vs[row]},
                         Vertex{xs[col + 1], ys[row + 1], color, us[col + 1], vs[row + 1]},
                         Vertex{xs[col], ys[row + 1], color, us[col], vs[row + 1]});
        }
    }
}

void ImageGeometry::AppendFilled(Mesh& mesh, const RectF& rect, const RectF& uv, FillMethod method, FillOrigin origin,
                                 float amount, bool clockwise, Color color) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0.f || rect.w <= 0 || rect.h <= 0) return;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        RectF part = rect;
        if (method == FillMethod::Horizontal) {
            part.w = rect.w * amount;
            if (origin == 1) part.x = rect.x + rect.w - part.w;
        } else {
            part.h = rect.h * amount;
            if (origin == 0) part.y = rect.y + rect.h - part.h;  // from the bottom up
        }
        float x1 = part.x + part.w, y1 = part.y + part.h;
        mesh.AddQuad(At(rect, uv, part.x, part.y, color), At(rect, uv, x1, part.y, color), At(rect, uv, x1, y1, color),
                     At(rect, uv, part.x, y1, color));
        return;
    }

    // Radial fills sweep a sector around a centre: the rectangle's centre (360), the middle of the origin's
    // edge (180) or the origin's corner (90). The sweep is measured on the unit square and stretched onto
    // the rectangle, so that a half fills half and an eighth of a full turn reaches a corner whatever the
    // rectangle's proportions. Angles are counter-clockwise on screen, 0 pointing right.
    const RectF unit{0, 0, 1, 1};
    float cx = 0.5f, cy = 0.5f;
    float start = 0, range = 360;
    int o = std::clamp(origin, 0, 3);
    if (method == FillMethod::Radial360) {
        static constexpr float kStart[4] = {-90, 180, 90, 0};  // bottom, left, top, right
        start = kStart[o];
    } else if (method == FillMethod::Radial180) {
        static constexpr float kMid[4] = {90, 0, -90, 180};  // the half away from the origin's edge
        static constexpr float kCx[4] = {0.5f, 0, 0.5f, 1};
        static constexpr float kCy[4] = {1, 0.5f, 0, 0.5f};
        cx = kCx[o];
        cy = kCy[o];
        range = 180;
        start = clockwise ? kMid[o] + 90 : kMid[o] - 90;
    } else {
        static constexpr float kMid[4] = {45, -45, -135, 135};  // bottom-left, top-left, top-right, bottom-right
        static constexpr float kCx[4] = {0, 0, 1, 1};
        static constexpr float kCy[4] = {1, 0, 0, 1};
        cx = kCx[o];
        cy = kCy[o];
        range = 90;
        start = clockwise ? kMid[o] + 45 : kMid[o] - 45;
    }
    float dir = clockwise ? -1.f : 1.f;
    float sweep = range * amount;

    // The sector's outline follows the boundary: its two end rays plus every corner in between.
    std::vector<float> angles{0.f, sweep};
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto& c : corners) {
        float dx = c[0] - cx, dy = c[1] - cy;
        if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) continue;
        float a = std::atan2(-dy, dx) * 180.f / kPi;  // screen y points down
        float rel = std::fmod((a - start) * dir + 720.f, 360.f);
        if (rel > 0 && rel < sweep) angles.push_back(rel);
    }
    std::sort(angles.begin(), angles.end());
    auto place = [&](float ux, float uy) { return At(rect, uv, rect.x + ux * rect.w, rect.y + uy * rect.h, color); };
    std::vector<Vertex> fan{place(cx, cy)};
    for (float rel : angles) {
        float a = (start + dir * rel) * kPi / 180.f;
        float dx = std::cos(a), dy = -std::sin(a);
        float t = RayToBoundary(unit, cx, cy, dx, dy);
        fan.push_back(place(cx + dx * t, cy + dy * t));
    }
    mesh.AddFan(fan);
}

}  // namespace Engine
