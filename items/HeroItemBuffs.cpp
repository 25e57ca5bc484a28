#include "items/HeroItemBuffs.hpp"

#include <algorithm>

#include "player/hero/Player.hpp"

HeroItemBuffs* HeroItemBuffs::Of(const Player* hero)
{
    return hero ? hero->GetObject().GetComponent<HeroItemBuffs>() : nullptr;
}

HeroItemBuffs& HeroItemBuffs::Ensure(Player& hero)
{
    if (HeroItemBuffs* buffs = Of(&hero)) return *buffs;
    return hero.GetObject().AddComponent<HeroItemBuffs>();
}

bool HeroItemBuffs::HasPlayerTempItem(std::string_view id) const
{
    return std::find(m_TempItems.begin(), m_TempItems.end(), id) != m_TempItems.end();
}

bool HeroItemBuffs::IsKeptAsTempItem(std::string_view id)
{
    return !id.starts_with("KEY_") && !id.starts_with("EGG_") && id != "TEMP_HEART_CONTAINER" && id != "MAX_MAGIC_CONTAINER";
}
