/*
 * Works out from an item's own flags which food criteria it meets, whether it counts as
 * interesting food and whether it can be bought now, and gives each item type its name as text.
 */
#include "items/UpgradeItem.hpp"

#include "items/ItemsLinks.hpp"

namespace {
constexpr std::string_view kRoastedBeetleShells = "ROASTED_BEETLE_SHELLS";
}

int UpgradeItem::GetCriteria() const
{
    // The flags add up as bits: temporary health plus special food gives 1 | 4 = 5, and no flag
    // gives 0.
    int criteria = 0;
    if (m_AddsTempHealth) criteria |= kCriteriaMaxHp;
    if (m_AddsMaxMagic) criteria |= kCriteriaMaxMagic;
    if (m_IsSpecialFood) criteria |= kCriteriaSpecialFood;
    return criteria;
}

bool UpgradeItem::IsInterestingFood() const
{
    return m_Type == TYPE::FOOD && (m_AddsTempHealth || m_AddsMaxMagic || m_IsSpecialFood);
}

bool UpgradeItem::CanPurchaseFood() const
{
    if (m_Type != TYPE::FOOD || IsInterestingFood()) return true;
    // That special food replaces ordinary healing.
    const IItemsCanvas* canvas = ItemsCanvasLink::Current();
    // With no canvas the special food counts as inactive, so plain food can be bought.
    return !(canvas && canvas->IsSpecialFoodActive(kRoastedBeetleShells));
}

const char* ItemTypeName(UpgradeItem::TYPE type)
{
    switch (type) {
    case UpgradeItem::TYPE::NONE: return "NONE";
    case UpgradeItem::TYPE::RELIC: return "RELIC";
    case UpgradeItem::TYPE::BUFF: return "BUFF";
    case UpgradeItem::TYPE::MOVE: return "MOVE";
    case UpgradeItem::TYPE::ARMOUR: return "ARMOUR";
    case UpgradeItem::TYPE::FOOD: return "FOOD";
    case UpgradeItem::TYPE::WISHES_AND_CURSES: return "WISHES_AND_CURSES";
    case UpgradeItem::TYPE::FAMILIAR: return "FAMILIAR";
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return "NONE";
}
