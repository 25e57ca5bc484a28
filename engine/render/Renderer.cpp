#include "engine/render/Renderer.hpp"

namespace engine {

const MaterialPtr& Renderer::SharedMaterial() const
{
    return m_Material ? m_Material : Material::DefaultSprite();
}

void Renderer::SetSharedMaterial(MaterialPtr material)
{
    m_Material = std::move(material);
    m_OwnMaterial = false;
}

const MaterialPtr& Renderer::GetMaterial()
{
    if (!m_OwnMaterial) {
        m_Material = SharedMaterial()->Clone();
        m_OwnMaterial = true;
    }
    return m_Material;
}

} // namespace engine
