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
    // Shows the mesh's 0..1 texture coordinates as the rectangle from..to of the texture, so that
    // many renderers can share one quad and each show its own part (a stage's dirt blocks):
    // uv' = (1 - uv) * from + uv * to, exactly from at 0 and exactly to at 1.
    void SetUvRect(Vec2 from, Vec2 to)
    {
        m_UvFrom = from;
        m_UvTo = to;
        m_HasUvRect = true;
    }
    void ClearUvRect() { m_HasUvRect = false; }
    bool HasUvRect() const { return m_HasUvRect; }
    // A mesh coordinate as drawn: itself without a rectangle.
    Vec2 DrawnUv(Vec2 uv) const
    {
        if (!m_HasUvRect) return uv;
        return {(1.0f - uv.x) * m_UvFrom.x + uv.x * m_UvTo.x, (1.0f - uv.y) * m_UvFrom.y + uv.y * m_UvTo.y};
    }

    Rect Bounds() const override;

private:
    friend class Mesh;
    void OnMeshReshaped() { MarkBoundsChanged(); }

    MeshPtr m_Mesh;
    size_t m_MeshUserSlot = 0;   // its place among m_Mesh's users
    TexturePtr m_Texture;
    Color m_Color = Color::White();
    Vec2 m_UvFrom{};
    Vec2 m_UvTo{1.0f, 1.0f};
    bool m_HasUvRect = false;
};

} // namespace engine
