/*
 * Holds the hero sprite's sorting layer and order, and remembers the values found at awake so that
 * a later reset can put them back. A change reaches the renderer first; the follow items and the
 * objects sorted against the hero are told afterwards, once it holds the new values. The queries
 * answer without a renderer or body too, from the stored defaults, the object's own position or a
 * zero velocity.
 */
#include "player/hero/PlayerSorting.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/SortRelativeToPlayer.hpp"

void PlayerSorting::OnAwake()
{
    if (!m_Body) m_Body = GetObject().GetComponentInParent<engine::Rigidbody>(true);
    if (!m_Renderer) {
        if (engine::SceneObject* sprite = GetObject().FindChild("Sprite")) m_Renderer = sprite->GetComponent<engine::SpriteRenderer>();
    }
    if (m_Renderer) {
        m_DefaultSortingLayerName = m_Renderer->SortingLayerName();
        m_DefaultSortingOrder = m_Renderer->SortingOrder();
    }
}

void PlayerSorting::SetSortingLayer(std::string_view layerName, int order, bool changeFollowItems)
{
    if (m_Renderer) {
        m_Renderer->SetSortingLayerName(layerName);
        m_Renderer->SetSortingOrder(order);
    }
    if (changeFollowItems && ResortFollowItems) ResortFollowItems();
    if (m_UpdateObjectsSortingRelativeToPlayer) SortRelativeToPlayer::UpdateAll();
}

void PlayerSorting::ResetSortingLayer(bool changeFollowItems)
{
    // Goes through SetSortingLayer, so a reset re-sorts dependents just as a change does.
    SetSortingLayer(m_DefaultSortingLayerName, m_DefaultSortingOrder, changeFollowItems);
}

engine::Vec2 PlayerSorting::GetRefPosition() const
{
    if (m_Body) return m_Body->Position();
    const engine::Vec3 p = GetObject().Position();
    return {p.x, p.y};
}

engine::Vec2 PlayerSorting::GetRefVelocity() const { return m_Body ? m_Body->Velocity() : engine::Vec2{}; }

std::string PlayerSorting::GetSortingLayerName() const { return m_Renderer ? m_Renderer->SortingLayerName() : m_DefaultSortingLayerName; }

int PlayerSorting::GetSortingOrder() const { return m_Renderer ? m_Renderer->SortingOrder() : m_DefaultSortingOrder; }
