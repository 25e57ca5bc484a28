#pragma once
// A procedural mesh: vertices, UVs, colours and triangles (indices into the vertices).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class MeshRenderer;

class Mesh {
public:
    // One allocation for the mesh and its count (stages make a mesh per dirt block).
    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(MadeHere{}); }
    // A quad with vertices bottom-left, bottom-right, top-left, top-right, UVs 0..1.
    static std::shared_ptr<Mesh> CreateQuad(Rect rect);

    uint64_t Id() const { return m_Id; }
    const std::vector<Vec3>& Vertices() const { return m_Vertices; }
    const std::vector<Vec2>& Uvs() const { return m_Uvs; }
    const std::vector<Color>& Colors() const { return m_Colors; }   // empty: white
    const std::vector<int>& Triangles() const { return m_Triangles; }
    void SetVertices(std::vector<Vec3> v)
    {
        m_Vertices = std::move(v);
        ++m_Version;
        Reshaped();
    }
    void SetUvs(std::vector<Vec2> uv) { m_Uvs = std::move(uv); ++m_Version; }
    void SetUv(int index, Vec2 uv);
    void SetColors(std::vector<Color> c) { m_Colors = std::move(c); ++m_Version; }
    // Indices out of range are dropped with the whole triangle when drawn.
    void SetTriangles(std::vector<int> t) { m_Triangles = std::move(t); ++m_Version; }
    void Clear();
    uint64_t Version() const { return m_Version; }
    // Local bounds of the vertices (empty rect when none).
    Rect Bounds() const;

    // UVs that are world positions divided by the texture size, so textures tile seamlessly across
    // meshes: uv = (origin + vertex) / textureSize.
    void SetWorldSpaceUvs(Vec2 worldOrigin, Vec2 textureSizeUnits);

    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    // Made through Create only: the key is Mesh's own.
    class MadeHere {
        friend class Mesh;
        MadeHere() = default;
    };
    explicit Mesh(MadeHere) : Mesh() {}

private:
    friend class MeshRenderer;
    Mesh();
    // The renderers drawing it hear when its vertices change (their bounds may have).
    void AddUser(MeshRenderer* r);
    void RemoveUser(MeshRenderer* r);
    void Reshaped();

    // The renderers drawing it, not copied with the mesh: the first in place (most meshes have one),
    // the others after it.
    MeshRenderer*& UserAt(size_t slot) { return slot == 0 ? m_FirstUser : m_MoreUsers[slot - 1]; }
    MeshRenderer* m_FirstUser = nullptr;
    std::vector<MeshRenderer*> m_MoreUsers;
    size_t m_UserCount = 0;
    uint64_t m_Id = 0;
    std::vector<Vec3> m_Vertices;
    std::vector<Vec2> m_Uvs;
    std::vector<Color> m_Colors;
    std::vector<int> m_Triangles;
    uint64_t m_Version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
