/*
 * Appends vertices and the triangle indices that join them, offset by the vertices already there,
 * so that several shapes share one mesh.
 */
#include "engine/render/Mesh.h"

namespace Engine {

void Mesh::AddQuad(const Vertex& tl, const Vertex& tr, const Vertex& br, const Vertex& bl) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back(tl);
    vertices.push_back(tr);
    vertices.push_back(br);
    vertices.push_back(bl);
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::AddFan(const std::vector<Vertex>& fan) {
    if (fan.size() < 3) return;
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), fan.begin(), fan.end());
    // Four vertices after a base of 10 give triangles 10, 11, 12 and 10, 12, 13.
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
        indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
}

}  // namespace Engine
