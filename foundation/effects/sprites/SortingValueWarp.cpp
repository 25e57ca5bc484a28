/*
 * Gives each waking renderer the shared next order, so with 12 to 20 the tenth gets 12 again.
 */
#include "foundation/effects/sprites/SortingValueWarp.hpp"

#include "engine/render/SpriteRenderer.hpp"

void SortingValueWarp::OnAwake()
{
    if (!m_SR) m_SR = GetObject().GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* sr = m_SR.Get();
    if (!sr) return;
    sr->SetSortingOrder(value);
    ++value;
    if (value > highValue) value = lowValue;
}
