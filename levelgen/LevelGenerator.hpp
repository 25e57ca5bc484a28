#pragma once
// The stage generator (a component on the stage controller's object): the special well table it
// builds when it is made, and the state that outlives a scene (the well taken, the wells already
// offered in this program run, the chunk pick's pass counter and the stage's theme filter).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "levelgen/KeyElement.hpp"
#include "levelgen/SpecialRoomType.hpp"
#include "levelgen/WellParameters.hpp"

class LevelGenerator : public engine::Component {
public:
    using SPECIAL_ROOM_TYPE = ::SpecialRoomType;
    using KEY_ELEMENT = ::KeyElement;
    using WELL_TYPE = ::WellType;
    using WELL_CATEGORY = ::WellCategory;
    using WELL_PARAMETERS = ::WellParameters;

    LevelGenerator();
    ~LevelGenerator() override;

    // The generator of the current scene (the stage controller's), or nullptr.
    static LevelGenerator* Current();

    // The well taken at the end of the last stage; nullptr at a stage start means a plain well.
    static inline WellParametersPtr NextWellParameters;
    // Table rows already handed out, compared by ID and category; lives for the program run.
    static inline std::vector<WellParametersPtr> m_SpecialWellsDeck;
    static inline int NumPass = 0;
    static inline std::vector<std::string> ThemeFilter;
    // Back to the state of a new program run (tests).
    static void ResetStatics();

    std::vector<WellParametersPtr> m_SpecialWellList = WellTable::BuildSpecialWellList();
    std::vector<WellTable::CategoryPair> m_Choices = WellTable::Choices();
    std::vector<WellTable::CategoryPair> m_Choices_zirovemare = WellTable::ChoicesZirovemare();
    std::vector<WellTable::CategoryPair> m_LockedPathChoices = WellTable::LockedPathChoices();
    std::vector<WellTable::CategoryPair> m_LockedPathChoices_zirovemare = WellTable::LockedPathChoicesZirovemare();

    static std::vector<std::string> GetListForThemeAndStage(ThemeId theme, int stage, bool exclusive)
    {
        return WellTable::GetListForThemeAndStage(theme, stage, exclusive);
    }
    // Developer console lookup: a copy of the row (IDs compared ignoring case) or a force-element
    // well; nullptr when nothing matches or no generator exists for a table ID.
    static WellParametersPtr GetWellParametersByID(std::string_view id, ThemeId theme, int stage);
};
