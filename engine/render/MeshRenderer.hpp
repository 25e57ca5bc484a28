#pragma once
// Draws a mesh at its object's transform with its material's "_MainTex" (repeat-wrapped).
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::MESH) {}
    explicit MeshRenderer(MeshPtr mesh);
    ~MeshRenderer() override;

    const MeshPtr& GetMesh() const { return m_Mesh; }
    void SetMesh(MeshPtr mesh);
    // The texture drawn: the material's "_MainTex" when it has one, else this one.
    const TexturePtr& GetTexture() const { return m_Texture; }
    void SetTexture(TexturePtr texture) { m_Texture = std::move(texture); }
    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }

    Rect Bounds() const override;

private:
    friend class Mesh;
    void OnMeshReshaped() { MarkBoundsChanged(); }

    MeshPtr m_Mesh;
    size_t m_MeshUserSlot = 0;   // its place among m_Mesh's users
    TexturePtr m_Texture;
    Color m_Color = Color::White();
};

} // namespace engine
