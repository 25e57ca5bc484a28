#pragma once
// An object that appeared inside walls (a drop in the ground, a thrown pickup) falls through them
// with its colliders off until it is clear, or despawns while off screen.
#include <array>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Query.hpp"

namespace engine {
class Collider;
}

class FallsThroughWallsOnOverlap : public engine::Component {
public:
    static constexpr int kMaxSolidResults = 5;

    // Read by other components: the colliders are on.
    bool CollisonEnabled = true;

    // Links.
    std::vector<engine::Collider*> _cols;
    // Its layers and trigger flag select what counts as solid.
    engine::QueryFilter m_Filter = engine::QueryFilter::Solid(engine::LayerMask::Everything());

    // Tuning.
    bool m_ReenableOnlyOnscreen = false;
    bool m_DestroyOnDespawn = true;
    float m_DistanceToDespawn = 0.0f;
    bool m_RemoveAsSoonAsBelowScreen = false;
    std::vector<int> propertyFlags;   // TileGrid::PropertyFlags values that count as solid
    int m_TilePropertyCheckLeft = -1;
    int m_TilePropertyCheckRight = 2;
    int m_TilePropertyCheckDown = -1;
    int m_TilePropertyCheckUp = 2;

    // State.
    bool m_DoReenable = false;
    engine::Vec3 m_StartPosition{};
    engine::Rect m_Bounds{};

    bool SolidTest();
    void SwitchColliders(bool on);

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;

private:
    void RecalculateBounds();
    void Despawn();

    std::array<engine::Collider*, kMaxSolidResults> solidResults{};
    // Each collider's box relative to the object, kept for while it is switched off.
    std::vector<engine::Rect> m_LocalBoxes;
};
