#pragma once
// One tapering ribbon mesh along a gloop string's links: 2 vertices a point, two triangles a
// segment, thinner as the string stretches and by 0.5 a point toward the far end.
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

class GloopString;
namespace engine {
class MeshRenderer;
}

class Shape : public engine::Component {
public:
    static constexpr float kTaperPerPoint = 0.5f;
    static constexpr float kStretchThinning = 20.0f;   // units of stretch per unit of width

    void BuildMesh();
    void UpdateMesh();

    engine::MaterialPtr m_Material;
    std::vector<engine::Vec3> vertices3D;
    engine::MeshPtr msh;
    engine::MeshRenderer* filter = nullptr;
    GloopString* m_GloopString = nullptr;
    float m_Width = 7.0f;   // half width at the anchor
    float m_MinWidth = 0.5f;
};
