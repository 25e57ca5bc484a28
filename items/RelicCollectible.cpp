/*
 * Holds a relic's item, grime index and two point counts, pulling each count into its range when
 * set: 120 magic points become 99, -5 become 0.
 */
#include "items/RelicCollectible.hpp"

#include <algorithm>

void RelicCollectible::SetItem(const UpgradeItem* item, int mudCoverIndex)
{
    m_Item = item;
    m_MudCoverIndex = mudCoverIndex;
}

void RelicCollectible::SetMagicPoints(int32_t points) { m_MagicPoints = std::clamp(points, 0, kMaxMagicPoints); }

void RelicCollectible::SetGenieMagicPoints(int32_t points)
{
    m_GenieMagicPoints = std::clamp(points, 0, MaxGenieMagicPoints);
}
