/*
 * Keeps the renderer listed as a user of the mesh it holds, so that a change of vertices or of
 * mesh marks its bounds as changed.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/render/WorldBounds.hpp"

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh) : Renderer(RendererKind::MESH), m_Mesh(std::move(mesh))
{
    if (m_Mesh) m_Mesh->AddUser(this);
}

MeshRenderer::~MeshRenderer()
{
    if (m_Mesh) m_Mesh->RemoveUser(this);
}

void MeshRenderer::SetMesh(MeshPtr mesh)
{
    if (mesh == m_Mesh) return;
    // Must come before the assignment, which may free the old mesh.
    if (m_Mesh) m_Mesh->RemoveUser(this);
    m_Mesh = std::move(mesh);
    if (m_Mesh) m_Mesh->AddUser(this);
    MarkBoundsChanged();
}

Rect MeshRenderer::Bounds() const
{
    if (!m_Mesh || !GetObjectPtr() || m_Mesh->Vertices().empty()) return {};
    return TransformedBounds(GetObject(), m_Mesh->Bounds());
}

} // namespace engine
