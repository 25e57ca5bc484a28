/*
 * Sorts follow item kinds into ordinary keys, which leave out relic and genie cage keys, and eggs;
 * a drop only sets a flag.
 */
#include "items/ItemFollow.hpp"

bool ItemFollow::IsOrdinaryKey(TYPE type)
{
    return type == TYPE::KEY_METAL || type == TYPE::KEY_WOOD || type == TYPE::KEY_GLASS ||
           type == TYPE::KEY_SKELETON || type == TYPE::KEY_ZIROVEMARE;
}

bool ItemFollow::IsEgg(TYPE type) { return type == TYPE::EGG || type == TYPE::EGG_GLASS || type == TYPE::EGG_ZIROVEMARE; }

void ItemFollow::Drop(bool /*fromHit*/, bool /*playSound*/) { m_Dropped = true; }
