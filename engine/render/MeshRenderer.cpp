#include "engine/render/MeshRenderer.hpp"

#include "engine/render/WorldBounds.hpp"

namespace engine {

Rect MeshRenderer::Bounds() const
{
    if (!m_Mesh || !GetObjectPtr() || m_Mesh->Vertices().empty()) return {};
    return TransformedBounds(GetObject(), m_Mesh->Bounds());
}

} // namespace engine
