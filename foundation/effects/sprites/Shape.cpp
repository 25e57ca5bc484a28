/*
 * BuildMesh fixes the ribbon's triangles and leaves its vertices at zero; UpdateMesh then moves
 * the vertices to follow the links. BuildMesh must run first, and again if the number of links
 * changes, because UpdateMesh skips a mesh whose vertex count does not fit.
 */
#include "foundation/effects/sprites/Shape.hpp"

#include <algorithm>

#include "engine/render/MeshRenderer.hpp"
#include "foundation/effects/scenery/GloopString.hpp"

void Shape::BuildMesh()
{
    if (!m_GloopString) return;
    const int n = static_cast<int>(m_GloopString->sections_go.size());
    // The object itself is the first point, so n links give n + 1 points and n segments: 3 links
    // make 8 vertices and 18 indices.
    vertices3D.assign(static_cast<size_t>(2 * n + 2), engine::Vec3{});
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(6 * n));
    for (int k = 0; k < n; ++k) {
        // Segment 0 uses 0, 1, 2 and 2, 1, 3, which turn the same way, so both halves face the
        // same side.
        triangles.insert(triangles.end(), {2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 2, 2 * k + 1, 2 * k + 3});
    }
    msh = engine::Mesh::Create();
    msh->SetVertices(vertices3D);
    msh->SetTriangles(std::move(triangles));
    filter = &GetObject().AddComponent<engine::MeshRenderer>(msh);
    if (m_Material) filter->SetSharedMaterial(m_Material);
}

void Shape::UpdateMesh()
{
    if (!m_GloopString || !msh) return;
    const std::vector<engine::Handle<engine::SceneObject>>& links = m_GloopString->sections_go;
    const int n = static_cast<int>(links.size());
    // The last point takes its direction from the final two links, so at least two are needed.
    if (n < 2 || vertices3D.size() != static_cast<size_t>(2 * n + 2)) return;
    auto at = [&](int i) {
        const engine::SceneObject* o = links[static_cast<size_t>(i)].Get();
        return o ? o->Position2D() : engine::Vec2{};
    };
    const engine::Vec2 own = GetObject().Position2D();
    // With m_Width 7 and a total length of 40, the first half width is 7 - 40 / 20 = 5, followed
    // by 4.5, 4 and so on.
    float w = m_Width - m_GloopString->m_TotalLength / kStretchThinning;
    for (int i = 0; i <= n; ++i) {
        const engine::Vec2 point = i == 0 ? own : at(i - 1);
        engine::Vec2 d;
        // Each point looks toward the next one; the last has none and reuses the segment that
        // leads to it.
        if (i == 0) d = at(0) - own;
        else if (i < n) d = at(i) - at(i - 1);
        else d = at(n - 1) - at(n - 2);
        const engine::Vec2 unit = d.Normalized();
        // A quarter turn of the direction: (1, 0) gives (0, -1), the side of the even vertices.
        const engine::Vec2 normal = engine::Vec2{unit.y, -unit.x}.Normalized();
        if (i == 0) {
            vertices3D[0] = engine::Vec3{normal * w, 0.0f};
            vertices3D[1] = engine::Vec3{normal * -w, 0.0f};
        } else {
            // Subtracting own makes the vertices relative to the object's position.
            vertices3D[static_cast<size_t>(2 * i)] = engine::Vec3{point + normal * w - own, 0.0f};
            vertices3D[static_cast<size_t>(2 * i + 1)] = engine::Vec3{point - normal * w - own, 0.0f};
        }
        w = std::max(w - kTaperPerPoint, m_MinWidth);
    }
    msh->SetVertices(vertices3D);
}
