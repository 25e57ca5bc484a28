/*
 * Keeps the hero's list of temporary items: a wish or curse goes in at the front, other items at
 * the end. The component sits on the hero's own object, where Of() finds it and Ensure() adds it
 * when absent. AddTempItem filters the id first, then places it by type.
 */
#include "items/HeroItemBuffs.hpp"

#include <algorithm>

#include "items/Inventory.hpp"
#include "player/hero/Player.hpp"

namespace {
UpgradeItem::TYPE TypeOf(std::string_view id)
{
    const UpgradeItem* item = Inventory::Player1Inventory ? Inventory::Player1Inventory->GetItemByID(id) : nullptr;
    return item ? item->m_Type : UpgradeItem::TYPE::NONE;
}
} // namespace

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

void HeroItemBuffs::AddTempItem(std::string id)
{
    const UpgradeItem::TYPE type = TypeOf(id);
    AddTempItem(std::move(id), type);
}

void HeroItemBuffs::AddTempItem(std::string id, UpgradeItem::TYPE type)
{
    if (!IsKeptAsTempItem(id)) return;
    if (type != UpgradeItem::TYPE::WISHES_AND_CURSES) {
        m_TempItems.push_back(std::move(id));
        return;
    }
    // A wish already in front keeps its place and the new one goes right behind it: adding W2,
    // then W3 to [W1, A] gives [W1, W3, W2, A].
    const bool wishFirst = !m_TempItems.empty() && IsWishOrCurse(m_TempItems.front());
    // Remembers a wish known only by the caller's type; the inventory lookup alone would not
    // recognise it later.
    if (!IsWishOrCurse(id)) m_Wishes.push_back(id);
    m_TempItems.insert(m_TempItems.begin() + (wishFirst ? 1 : 0), std::move(id));
}

bool HeroItemBuffs::IsWishOrCurse(std::string_view id) const
{
    return std::find(m_Wishes.begin(), m_Wishes.end(), id) != m_Wishes.end() || TypeOf(id) == UpgradeItem::TYPE::WISHES_AND_CURSES;
}
