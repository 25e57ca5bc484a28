/*
 * Keeps a mask's sorting range and places its sprite's rectangle in the world; without a sprite or
 * an object the bounds are empty.
 */
#include "engine/render/SpriteMask.hpp"

#include "engine/render/WorldBounds.hpp"

namespace engine {

void SpriteMask::SetCustomRange(SortingKey back, SortingKey front)
{
    m_CustomRange = true;
    m_Back = std::move(back);
    m_Front = std::move(front);
}

Rect SpriteMask::Bounds() const
{
    if (!m_Sprite || !GetObjectPtr()) return {};
    return TransformedBounds(GetObject(), m_Sprite->LocalBounds());
}

} // namespace engine
