/*
 * Holds procedural geometry and tells the renderers that draw it when its vertices change. Each
 * content change bumps the version, while changes to the vertices also call Reshaped, since bounds
 * depend on them alone. The user list gives each renderer its slot, so joining and leaving need no
 * search.
 */
#include "engine/render/Mesh.hpp"

#include <atomic>
#include <cmath>

#include "engine/render/MeshRenderer.hpp"

namespace engine {
namespace {
std::atomic<uint64_t> s_NextMeshId{0};
}

Mesh::Mesh() : m_Id(++s_NextMeshId) {}

// Users are left out: the renderers still draw the original, so the copy starts with none.
Mesh::Mesh(const Mesh& o)
    : m_Id(o.m_Id), m_Vertices(o.m_Vertices), m_Uvs(o.m_Uvs), m_Colors(o.m_Colors), m_Triangles(o.m_Triangles),
      m_Version(o.m_Version)
{
}

Mesh& Mesh::operator=(const Mesh& o)
{
    if (this == &o) return *this;
    m_Vertices = o.m_Vertices;
    m_Uvs = o.m_Uvs;
    m_Colors = o.m_Colors;
    m_Triangles = o.m_Triangles;
    m_Id = o.m_Id;
    m_Version = o.m_Version;
    // This mesh keeps its own users, whose bounds may now be stale.
    Reshaped();
    return *this;
}

// A tile set's mesh is drawn by thousands of renderers: each knows its place in the list.
void Mesh::AddUser(MeshRenderer* r)
{
    r->m_MeshUserSlot = m_UserCount;
    // Slot 0 lives in m_FirstUser and slot n in m_MoreUsers[n - 1].
    if (m_UserCount == 0) m_FirstUser = r;
    else m_MoreUsers.push_back(r);
    ++m_UserCount;
}

void Mesh::RemoveUser(MeshRenderer* r)
{
    const size_t slot = r->m_MeshUserSlot;
    if (slot >= m_UserCount || UserAt(slot) != r) return;
    // The last user fills the gap: removing B from A, B, C, D moves D to slot 1 and leaves A, D,
    // C.
    MeshRenderer* last = UserAt(m_UserCount - 1);
    UserAt(slot) = last;
    last->m_MeshUserSlot = slot;
    if (--m_UserCount == 0) m_FirstUser = nullptr;
    else m_MoreUsers.pop_back();
}

void Mesh::Reshaped()
{
    for (size_t i = 0; i < m_UserCount; ++i) UserAt(i)->OnMeshReshaped();
}

std::shared_ptr<Mesh> Mesh::CreateQuad(Rect r)
{
    auto m = Create();
    m->m_Vertices = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}};
    m->m_Uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Two triangles sharing the diagonal from top-left to bottom-right.
    m->m_Triangles = {0, 2, 1, 2, 3, 1};
    return m;
}

void Mesh::SetUv(int index, Vec2 uv)
{
    if (index < 0) return;
    // Setting index 5 of an empty list makes six entries.
    if (static_cast<size_t>(index) >= m_Uvs.size()) m_Uvs.resize(index + 1);
    m_Uvs[index] = uv;
    ++m_Version;
}

void Mesh::Clear()
{
    m_Vertices.clear();
    m_Uvs.clear();
    m_Colors.clear();
    m_Triangles.clear();
    ++m_Version;
    Reshaped();
}

Rect Mesh::Bounds() const
{
    if (m_Vertices.empty()) return {};
    // Starting from a vertex, not from zero, keeps the origin out of the box. z is ignored.
    float x0 = m_Vertices[0].x, y0 = m_Vertices[0].y, x1 = x0, y1 = y0;
    for (const Vec3& v : m_Vertices) {
        x0 = std::fmin(x0, v.x);
        y0 = std::fmin(y0, v.y);
        x1 = std::fmax(x1, v.x);
        y1 = std::fmax(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Mesh::SetWorldSpaceUvs(Vec2 worldOrigin, Vec2 textureSizeUnits)
{
    // Avoids dividing by zero; the old UVs stay.
    if (textureSizeUnits.x == 0.0f || textureSizeUnits.y == 0.0f) return;
    m_Uvs.resize(m_Vertices.size());
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        m_Uvs[i] = {(worldOrigin.x + m_Vertices[i].x) / textureSizeUnits.x,
                    (worldOrigin.y + m_Vertices[i].y) / textureSizeUnits.y};
    ++m_Version;
}

} // namespace engine
