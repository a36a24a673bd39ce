#pragma once
// Triangles in one space, ready for IRenderer::DrawGeometry once moved to output pixels.

#include "engine/render/Color.h"

#include <vector>

namespace Engine {

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return vertices.empty(); }
    // Two triangles over four vertices given in the order top-left, top-right, bottom-right, bottom-left.
    void AddQuad(const Vertex& tl, const Vertex& tr, const Vertex& br, const Vertex& bl);
    // A fan of triangles from the first vertex.
    void AddFan(const std::vector<Vertex>& fan);
};

}  // namespace Engine
