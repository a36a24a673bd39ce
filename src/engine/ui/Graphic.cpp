#include "engine/ui/Graphic.h"

#include "engine/render/ImageGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Color MultiplyColor(Color a, Color b) {
    auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return Color{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color ScaleAlpha(Color c, float alpha) {
    float a = std::clamp(alpha, 0.f, 1.f) * static_cast<float>(c.a);
    return c.WithAlpha(static_cast<uint8_t>(std::lround(a)));
}

void GraphicDrawContext::Draw(const Texture* texture, const Mesh& mesh) const {
    if (mesh.Empty()) return;
    // Every graphic draws every frame: one buffer, grown to the largest mesh, instead of one per draw.
    thread_local std::vector<Vertex> out;
    out.assign(mesh.vertices.begin(), mesh.vertices.end());
    for (auto& v : out) {
        localToScreen.Apply(v.x, v.y, v.x, v.y);
        if (alpha < 1.f) v.color = ScaleAlpha(v.color, alpha);
    }
    renderer.DrawGeometry(texture, out, mesh.indices);
}

Canvas* Graphic::GetCanvas() const {
    for (GameObject* node = &GetGameObject(); node; node = node->Parent()) {
        if (Canvas* c = node->GetComponent<Canvas>(); c && c->Enabled()) return c;
    }
    return nullptr;
}

Rect Graphic::LocalRect() const {
    if (const RectTransform* rt = GetRectTransform()) return rt->GetRect();
    return Rect{};
}

bool Graphic::IsRaycastLocationValid(float localX, float localY) const {
    return LocalRect().Contains(Vector2{localX, localY});
}

void Graphic::Draw(GraphicDrawContext& context) {
    Rect r = LocalRect();
    Mesh mesh;
    // Geometry is built y-down from the rectangle's top-left and flipped into local space.
    ImageGeometry::AppendSimple(mesh, RectF{r.x, -(r.y + r.height), r.width, r.height}, RectF{0, 0, 1, 1}, DrawColor());
    for (auto& v : mesh.vertices) v.y = -v.y;
    context.Draw(nullptr, mesh);
}

}  // namespace Engine
