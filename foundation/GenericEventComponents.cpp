/*
 * Toggles a sprite or a collider's shared material from life cycle and physics callbacks.
 */
#include "foundation/GenericEventComponents.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"

void DisableSpriteWhenAppPlaying::OnAwake()
{
    if (auto* sr = GetObject().GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(false);
}

void StopShakeOnBouncy::OnStart()
{
    if (!m_Body || !m_Col) {
        engine::Log::Error("No reference to Rigidbody/Collider for StopShakeOnBouncy in use by " + Name());
        SetEnabled(false);
        return;
    }
    // Kept before the first fixed step, since that step may set the collider's material to null.
    m_PhysicsMaterialStore = m_Col->SharedMaterial();
}

void StopShakeOnBouncy::OnFixedUpdate()
{
    engine::Collider* col = m_Col.Get();
    engine::Rigidbody* body = m_Body.Get();
    if (!col || !body) return;
    // Comparing squares avoids a square root: a threshold of 7 means a squared speed above 49.
    const bool fast = body->Velocity().SqrLength() > m_Threshold * m_Threshold;
    col->SetSharedMaterial(fast ? m_PhysicsMaterialStore : nullptr);
}
