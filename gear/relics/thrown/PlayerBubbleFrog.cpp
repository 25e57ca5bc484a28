/*
 * Moves a body upward under negative gravity with a capped rise, and swaps it for an effect and a
 * sound when popped; Init has to run first to set the gravity.
 */
#include "gear/relics/thrown/PlayerBubbleFrog.hpp"

#include <algorithm>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/sound/SoundManager.hpp"

void PlayerBubbleFrog::Init(float velocityX, float velocityY)
{
    if (!m_Body) return;
    m_Body->SetVelocity({velocityX, velocityY});
    m_Body->SetGravityScale(kGravityScale);
}

void PlayerBubbleFrog::OnFixedUpdate()
{
    if (!m_Body) return;
    engine::Vec2 velocity = m_Body->Velocity();
    if (velocity.y <= kMaxRise) return;
    // Negative gravity keeps adding upward speed, so 23 is cut to 20; falling and sideways speed
    // are left alone.
    velocity.y = kMaxRise;
    m_Body->SetVelocity(velocity);
}

void PlayerBubbleFrog::OnPop()
{
    if (m_Popped) return;
    m_Popped = true;
    const engine::Vec3 at = GetObject().Position();
    engine::SceneObject* parent = GetObject().Parent();
    engine::Destroy(&GetObject());
    if (!m_PopObj.empty()) engine::Templates::TryInstantiate(m_PopObj, at, parent);
    SoundManager::Play(kPopSound, kPopVolume);
}
