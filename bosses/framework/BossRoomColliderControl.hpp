#pragma once
// A boss room's blocking piece: the defeat sequence switches its colliders off (and hides its
// picture) when the room opens downward; the drill boss does when it removes its spikes.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"

class BossRoomColliderControl : public engine::Component {
public:
    void SwitchOffColliders();
    // Dust, a small puff and a spark at the piece (bound in room data).
    void AddExplosion();

    engine::Handle<engine::SpriteRenderer> m_Display;
    bool m_HideDisplay = true;
    bool m_DeactivateGameObject = false;
    std::vector<engine::Handle<engine::Collider>> m_Colliders;

protected:
    void OnEnable() override;
};
