#include "engine/render/ImageGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Engine;

// Area covered by a mesh's triangles.
float Area(const Mesh& mesh) {
    float area = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

const RectF kRect{10, 20, 200, 100};
const RectF kUv{0, 0, 1, 1};

TEST(ImageGeometry, FilledImagesCoverTheirShareOfTheRectangle) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        bool clockwise;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, true}, {FillMethod::Horizontal, 1, 0.6f, true},
        {FillMethod::Vertical, 0, 0.5f, true},    {FillMethod::Vertical, 1, 1.f, true},
        {FillMethod::Radial360, 2, 0.5f, false},  {FillMethod::Radial360, 1, 1.f, true},
        {FillMethod::Radial360, 0, 0.125f, true}, {FillMethod::Radial360, 3, 0.375f, false},
        {FillMethod::Radial180, 0, 0.5f, true},   {FillMethod::Radial90, 3, 0.5f, false},
        {FillMethod::Radial90, 0, 1.f, true},
    };
    for (const auto& c : cases) {
        Mesh mesh;
        ImageGeometry::AppendFilled(mesh, kRect, kUv, c.method, c.origin, c.amount, c.clockwise, Color{});
        // At these amounts (multiples of an eighth) a radial sweep's share of the area is its share of the turn.
        EXPECT_NEAR(Area(mesh), kRect.w * kRect.h * c.amount, 0.5f) << static_cast<int>(c.method) << " " << c.amount;
        for (const auto& v : mesh.vertices) {
            EXPECT_GE(v.x, kRect.x - 1e-3f);
            EXPECT_LE(v.x, kRect.x + kRect.w + 1e-3f);
            EXPECT_GE(v.y, kRect.y - 1e-3f);
            EXPECT_LE(v.y, kRect.y + kRect.h + 1e-3f);
            // UVs follow positions.
            EXPECT_NEAR(v.u, (v.x - kRect.x) / kRect.w, 1e-4f);
            EXPECT_NEAR(v.v, (v.y - kRect.y) / kRect.h, 1e-4f);
        }
    }
    // From the bottom, clockwise, an eighth of a turn ends in the bottom-left corner.
    Mesh eighth;
    ImageGeometry::AppendFilled(eighth, kRect, kUv, FillMethod::Radial360, 0, 0.125f, true, Color{});
    EXPECT_NEAR(eighth.vertices.back().x, kRect.x, 1e-3f);
    EXPECT_NEAR(eighth.vertices.back().y, kRect.y + kRect.h, 1e-3f);
    Mesh none;
    ImageGeometry::AppendFilled(none, kRect, kUv, FillMethod::Horizontal, 0, 0.f, true, Color{});
    EXPECT_TRUE(none.Empty());
}

TEST(ImageGeometry, SlicedImagesKeepTheirCornersAndShrinkThemWhenTooSmall) {
    Mesh mesh;
    const SpriteBorder border{20, 10, 20, 10};
    const SpriteBorder uvBorder{0.25f, 0.25f, 0.25f, 0.25f};
    ImageGeometry::AppendSliced(mesh, kRect, kUv, border, uvBorder, true, Color{});
    EXPECT_EQ(mesh.vertices.size(), 36u);  // nine quads
    EXPECT_NEAR(Area(mesh), kRect.w * kRect.h, 0.01f);
    // The top-left corner quad: 20 by 10 units with a quarter of the texture each way.
    EXPECT_FLOAT_EQ(mesh.vertices[2].x, 30);
    EXPECT_FLOAT_EQ(mesh.vertices[2].y, 30);
    EXPECT_FLOAT_EQ(mesh.vertices[2].u, 0.25f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].v, 0.25f);

    Mesh hollow;
    ImageGeometry::AppendSliced(hollow, kRect, kUv, border, uvBorder, false, Color{});
    EXPECT_EQ(hollow.vertices.size(), 32u);

    Mesh small;
    ImageGeometry::AppendSliced(small, RectF{0, 0, 20, 100}, kUv, border, uvBorder, true, Color{});
    EXPECT_NEAR(Area(small), 20 * 100, 0.01f);  // 40 units of border in 20: both halves shrink to 10
    EXPECT_FLOAT_EQ(small.vertices[2].x, 10);
}

}  // namespace
