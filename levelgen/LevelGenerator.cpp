/*
 * Keeps a pointer to the live generator so that static lookups can reach its well table, and
 * clears the state that outlives a scene.
 */
#include "levelgen/LevelGenerator.hpp"

namespace {
LevelGenerator* s_Current = nullptr;
}

LevelGenerator::LevelGenerator() { s_Current = this; }

LevelGenerator::~LevelGenerator()
{
    // A newer generator may have taken the pointer already; the old one must then leave it alone.
    if (s_Current == this) s_Current = nullptr;
}

LevelGenerator* LevelGenerator::Current() { return s_Current; }

void LevelGenerator::ResetStatics()
{
    NextWellParameters.reset();
    m_SpecialWellsDeck.clear();
    NumPass = 0;
    ThemeFilter.clear();
}

WellParametersPtr LevelGenerator::GetWellParametersByID(std::string_view id, ThemeId theme, int stage)
{
    static const std::vector<WellParametersPtr> kNoTable;
    const LevelGenerator* generator = Current();
    return WellTable::FindWellById(generator ? generator->m_SpecialWellList : kNoTable, id, theme, stage);
}
