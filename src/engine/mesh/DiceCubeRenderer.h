#pragma once
// One die drawn as a small projected cube: the six faces come from one face-style texture (three columns
// and two rows, faces 1 2 3 over 4 5 6), the cube turns with the object's rotation (and every parent's up
// to the canvas), and a fixed view tilt shows the face towards the viewer together with two side faces,
// so a tumbling die reads as a solid. The texture is the one under "_MainTex" (else "_BaseMap") of this
// renderer's override block or shared material. Drawn, outlined and hit-tested from one projection, so
// the null renderer hit-tests exactly what the software renderer draws.
//
// Face layout: with no rotation face 1 points at the viewer; the face table below turns each face there
// with its pips upright.

#include "engine/mesh/Renderer.h"
#include "engine/scene/Vector2.h"
#include "engine/scene/Vector3.h"

#include <array>
#include <vector>

namespace Engine {

class DiceCubeRenderer : public Renderer {
public:
    // Local rotations (Euler degrees) that show face i + 1 towards the viewer, for a die's face table.
    static const std::array<Vector3, 6>& FaceEulerAngles();
    // A corner-first rotation that shows no face squarely: a die without a value.
    static Vector3 ClearEulerAngles() { return Vector3{35.f, 45.f, 0.f}; }
    // Where a face (1..6) lies in a face-style texture, as a 0..1 rectangle (y down).
    static RectF FaceUv(int value);

    // Edge of the cube as a fraction of the smaller side of the rectangle (at 0.58 any rotation fits).
    float EdgeFraction() const { return _edgeFraction; }
    void SetEdgeFraction(float fraction) { _edgeFraction = fraction > 0.f ? fraction : 0.01f; }
    // The viewer's angle on the die, Euler degrees, applied after the die's own rotation.
    Vector3 ViewTilt() const { return _viewTilt; }
    void SetViewTilt(Vector3 degrees) { _viewTilt = degrees; }
    // Distance of the eye in cube edges; 0 draws without perspective.
    float Perspective() const { return _perspective; }
    void SetPerspective(float edges) { _perspective = edges > 0.f ? edges : 0.f; }
    // Drop shadow under the cube, offset in canvas units (y down).
    Color ShadowColor() const { return _shadowColor; }
    void SetShadowColor(Color color) { _shadowColor = color; }
    Vector2 ShadowOffset() const { return _shadowOffset; }
    void SetShadowOffset(Vector2 offset) { _shadowOffset = offset; }

    // The face (1..6) that points most towards the viewer, view tilt included.
    int FaceTowardsViewer() const;
    // The cube's outline in output pixels (y down), convex; empty when it cannot be placed.
    std::vector<Vector2> ScreenOutline() const;

    bool IsRaycastLocationValid(float localX, float localY) const override;
    void Draw(GraphicDrawContext& context) override;

private:
    struct Projection;
    bool Project(Projection& out) const;

    float _edgeFraction = 0.58f;
    Vector3 _viewTilt{-18.f, 22.f, 0.f};
    float _perspective = 6.f;
    Color _shadowColor{0, 0, 0, 64};
    Vector2 _shadowOffset{0.f, 6.f};
};

}  // namespace Engine
