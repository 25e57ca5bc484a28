#pragma once
// One item definition: a relic, buff, move, armour, food, wish or curse, familiar or service item.
// Definitions are authored (data/items/items.json) and only ever copied; items are told apart by
// their ID, exactly or by prefix, never by address.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/assets/ThemeId.hpp"

struct UpgradeItem {
    enum class TYPE : int32_t {
        NONE = 0, RELIC = 1, BUFF = 2, MOVE = 3, ARMOUR = 4, FOOD = 5, WISHES_AND_CURSES = 6, FAMILIAR = 7,
    };
    enum class MOVE_TYPE : int32_t { NA = 0, JUMP_SLASH = 1, DOWNTHRUST = 2, CHARGE = 3, SLASH = 4 };
    // Food criteria flags (the food shop's).
    static constexpr int kCriteriaMaxHp = 1;
    static constexpr int kCriteriaMaxMagic = 2;
    static constexpr int kCriteriaSpecialFood = 4;
    // Familiar::FamiliarType None.
    static constexpr int32_t kFamiliarNone = 9;

    std::string m_ID{};
    std::string m_ItemName{};
    std::string m_ItemDescription{};
    // Sprite addresses; empty is "no sprite".
    std::string m_ItemSprite{};
    std::string m_ItemButtonSprite{};
    std::string m_ItemSmallSprite{};
    std::string m_ItemSmallSpriteTransparent{};
    std::string m_ItemRelicPickupSprite{};
    int32_t m_UnlockPrice = 0;
    int32_t m_PickUpPrice = 0;
    int32_t m_MagicTotal = 0;
    int32_t m_MaxModifiedMagicTotal = -1;   // 0 or more replaces the computed maximum
    int32_t m_FoodValue = 0;                // half pips
    bool m_HealthBarEffect = false;
    bool m_MagicCounterEffect = false;
    bool m_IsConsumable = false;
    bool m_UpgradeInfoAfterBought = false;
    bool m_LastUpgrade = false;
    bool m_IsDisplayedOnInGameHUD = false;
    bool m_IsSpecialFood = false;
    bool m_CanAppearAsRandomFood = true;
    int32_t m_FoodTextTopic = 0;            // the food menu's TEXT_TOPIC, NONE 0
    bool m_AddsTempHealth = false;
    int32_t m_TempHealthIncrease = 0;
    bool m_AddsMaxMagic = false;
    int32_t m_MaxMagicIncrease = 0;
    bool isDLC = false;
    bool Scholar = false;
    TYPE m_Type = TYPE::NONE;
    int32_t m_Price = 0;
    MOVE_TYPE m_MoveType = MOVE_TYPE::NA;
    int32_t m_FamiliarType = kFamiliarNone;
    bool m_ThemeSpecific = false;
    ThemeId m_ThemeId = ThemeId::MUSHROOM;
    bool m_UnlockableForCompletionPurposes = true;

    // The food criteria flags; does not look at the type.
    int GetCriteria() const;
    // A food that adds temporary health, maximum magic or is special.
    bool IsInterestingFood() const;
    // False only for plain food while the roasted-beetle-shells special food is active.
    bool CanPurchaseFood() const;

    bool HasPrefix(std::string_view prefix) const { return std::string_view(m_ID).starts_with(prefix); }
};

const char* ItemTypeName(UpgradeItem::TYPE type);
