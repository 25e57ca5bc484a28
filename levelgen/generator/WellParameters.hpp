#pragma once
// What a decision-room well leads to and which modifiers the next stage gets; the fixed table of
// special wells, the force-element lists and the category pairs a decision room draws from.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/KeyElement.hpp"

struct UpgradeItem;

enum class WellType : int32_t { NORMAL = 0, RELICS = 1, BONUS = 2 };

enum class WellCategory : int32_t { NICE = 0, NEUTRAL = 1, RISK = 2, HARD = 3, EXCLUSIVE = 4 };

struct WellParameters;
// Wells are shared records: the decision room, the stage flow and the next stage's generator
// hold the same one. Independent copies come from Clone.
using WellParametersPtr = std::shared_ptr<WellParameters>;

struct WellParameters {
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 0;
    WellType wellType = WellType::NORMAL;
    const UpgradeItem* m_RelicRoomItem = nullptr;   // owned by the item table
    std::string name = "NONE";
    std::string ID;
    KeyElement keyElement = KeyElement::NONE;
    bool moreFood = false;
    bool moreGold = false;
    bool moreMagic = false;
    bool moreRelics = false;
    std::string forcedElement;
    bool forcedElementExclusive = false;
    bool sideDrills = false;
    bool lanceWell = false;
    bool lavaWell = false;
    bool queenBee = false;
    bool noChaser = false;
    bool bombs = false;
    bool poison = false;
    bool flameLanding = false;
    bool forceContinuousThreat1 = false;
    bool forceContinuousThreat2 = false;
    bool forceBoppingWell = false;
    bool moreContinuousThreat = false;
    bool fasterChaser = false;
    bool slowerChaser = false;
    bool harderThreat = false;
    bool pathIsBlocked = false;
    bool locked = false;
    float weight = 0.5f;
    WellCategory category = WellCategory::NICE;
    bool restrictedToTheme = false;
    ThemeId restrictedTheme = ThemeId::MUSHROOM;
    bool restrictedToStage = false;
    int restrictedStage = 0;
    std::string bannedParameterId;   // empty: none

    WellParametersPtr Clone() const { return std::make_shared<WellParameters>(*this); }
};

namespace WellTable {

inline constexpr std::string_view kPlainWellName = "NONE";
inline constexpr std::string_view kForceElementName = "FORCE ELEMENT";
inline constexpr std::string_view kElementIdPrefix = "elem:";
inline constexpr std::string_view kInfiniteMagicId = "infinitemagic";

using CategoryPair = std::array<WellCategory, 2>;

// The 38 special wells, in table order, each a new record.
std::vector<WellParametersPtr> BuildSpecialWellList();

// Element names from which force-element wells of (theme, stage) are made, as a new list.
std::vector<std::string> GetListForThemeAndStage(ThemeId theme, int stage, bool exclusive);

// A force-element well for the element: restricted to (theme, stage) unless restricted is false.
WellParametersPtr MakeForceElementWell(const std::string& element, bool exclusive, ThemeId theme, int stage,
                                       bool restricted);

// Category pairs: element 0 for the first well, element 1 for the second.
const std::vector<CategoryPair>& Choices();
const std::vector<CategoryPair>& ChoicesZirovemare();
const std::vector<CategoryPair>& LockedPathChoices();
const std::vector<CategoryPair>& LockedPathChoicesZirovemare();

// Lower-case ASCII copy.
std::string ToLower(std::string_view text);

// A copy of the first row whose ID matches (case-insensitively), or a force-element well for an
// "elem:" ID, named as the non-exclusive list of (theme, stage) writes it. nullptr when no row matches.
WellParametersPtr FindWellById(const std::vector<WellParametersPtr>& list, std::string_view id, ThemeId theme,
                               int stage);

} // namespace WellTable
