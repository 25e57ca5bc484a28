#pragma once
// Base of everything a canvas draws: a colour, a material, and whether pointers can hit it.
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

class RectTransform;

struct UiVertex {
    Vec2 position;   // the element's local units (relative to its pivot)
    Vec2 uv;         // v up
    Color color = Color::White();
};

// One texture's triangles of a graphic.
struct UiMeshPart {
    TexturePtr texture;   // null: solid colour
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    bool snapToPixels = false;   // text: the canvas puts its origin on a whole pixel

    void AddQuad(Rect rect, Vec2 uvMin, Vec2 uvMax, Color color);
};

class Graphic : public Component {
public:
    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    void SetAlpha(float a) { m_Color.a = a; }
    bool IsRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }
    const MaterialPtr& GetMaterial() const { return m_Material; }
    void SetMaterial(MaterialPtr material) { m_Material = std::move(material); }

    RectTransform& GetRect();
    // Appends what to draw, in local units.
    virtual void PopulateMesh(std::vector<UiMeshPart>& out) = 0;
    // Where a canvas walk finds the graphic: its own box (local units) and the scale factor of the
    // nearest canvas above it.
    struct MeshPlace {
        Rect localRect;
        float canvasScale = 1.0f;
    };
    // A box in local units that holds every vertex PopulateMesh would append, so that a canvas can
    // pass over a graphic wholly out of sight without building its mesh; false when the graphic
    // cannot tell more cheaply than by building it.
    virtual bool LocalMeshBounds(const MeshPlace& place, Rect& bounds)
    {
        (void)place;
        (void)bounds;
        return false;
    }

protected:
    void OnAwake() override;

private:
    Color m_Color = Color::White();
    bool m_RaycastTarget = true;
    MaterialPtr m_Material;
};

} // namespace engine
