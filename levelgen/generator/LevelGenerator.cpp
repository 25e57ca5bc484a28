/*
 * Holds the generator's link between the running stage and the rule modules: it gathers the theme,
 * stage number and current well, passes them to ThemeElements, WellTable or ChunkSelection, and
 * stores or returns the result. Theme lists and threat flags belong to one generator, whereas the
 * static members are shared and survive it. m_WellParameters is dereferenced by the theme and
 * threat methods, so it must be non-null and already hold the stage's well when they run. Threats
 * build on each other: the initial pair is set first, then updated for a new well, then read by
 * the spore check.
 */
#include "levelgen/generator/LevelGenerator.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/LevelContentData.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"

namespace {
LevelGenerator* s_Current = nullptr;
}

// The newest generator becomes the current one, replacing an earlier one that may still exist.
LevelGenerator::LevelGenerator() { s_Current = this; }

LevelGenerator::~LevelGenerator()
{
    // Clears the pointer only if it still refers to this object, so an old generator destroyed
    // after its successor was made does not unregister the successor.
    if (s_Current == this) s_Current = nullptr;
}

LevelGenerator* LevelGenerator::Current() { return s_Current; }

void LevelGenerator::ResetStatics()
{
    NextWellParameters.reset();
    m_SpecialWellsDeck.clear();
    NumPass = 0;
    ThemeFilter.clear();
    TOTAL_SECTIONS = ThemeElements::kDefaultTotalSections;
    LevelFlaggedContentIndexes.clear();
    // Assigns the member defaults, for example genieTierForMission = -1, without the tier draws
    // that Init makes.
    RunInfo = {};
    HasSpawnedRandomTinyExit = false;
}

WellParametersPtr LevelGenerator::GetWellParametersByID(std::string_view id, ThemeId theme, int stage)
{
    static const std::vector<WellParametersPtr> kNoTable;
    const LevelGenerator* generator = Current();
    return WellTable::FindWellById(generator ? generator->m_SpecialWellList : kNoTable, id, theme, stage);
}

void LevelGenerator::InitListForTheme(ThemeId theme)
{
    ThemeElements::ThemeLists lists = ThemeElements::ListsForTheme(theme, StageLink::StageNumber(), *m_WellParameters);
    m_Walkers = std::move(lists.walkers);
    m_Flyers = std::move(lists.flyers);
    m_AllContentNames = std::move(lists.allContentNames);
    m_GenericElements = std::move(lists.genericElements);
    // Slot i belongs to stage i + 1, the indexing that GetThemeMustHave relies on.
    for (size_t i = 0; i < m_Theme_mustHave.size(); ++i) m_Theme_mustHave[i] = std::move(lists.mustHave[i]);
    m_StageElementLimitations = std::move(lists.limitations);
    m_TotalForcedMainElements = lists.totalForcedMainElements;
}

// Stage 1 reads slot 0 and stage 3 slot 2; stages 0 and 4 give nullptr. The pointer refers into
// m_Theme_mustHave, so it should not be kept across InitListForTheme.
const std::vector<std::string>* LevelGenerator::GetThemeMustHave(int stage) const
{
    if (stage < 1 || stage > static_cast<int>(m_Theme_mustHave.size())) return nullptr;
    const auto& entry = m_Theme_mustHave[static_cast<size_t>(stage - 1)];
    return entry ? &*entry : nullptr;
}

std::string LevelGenerator::GetThemeMustHaveString(int stage) const
{
    std::string text;
    if (const auto* names = GetThemeMustHave(stage)) {
        for (const std::string& name : *names) {
            if (!text.empty()) text += ", ";
            text += name;
        }
    }
    return text;
}

void LevelGenerator::InitialiseContinuousThreats()
{
    // The theme's draw is made in developer mode too, so the stage's later draws do not move.
    const auto threats =
        ThemeElements::InitialThreats(StageLink::Theme(), StageLink::StageNumber(), *m_WellParameters);
    m_ContinuousThreatInStage_1 = threats.threat1;
    m_ContinuousThreatInStage_2 = threats.threat2;
    // In developer mode both drawn flags are overwritten. Only a stored value of exactly 1
    // switches a threat on; the default of 0 leaves it off.
    if (Level::Context().IsEditorMode()) {
        m_ContinuousThreatInStage_1 = SaveManager::GetInt(kContinuousThreat1Key, 0) == 1;
        m_ContinuousThreatInStage_2 = SaveManager::GetInt(kContinuousThreat2Key, 0) == 1;
    }
}

// The present flags are an input as well as the output, so this has to run after
// InitialiseContinuousThreats and once m_WellParameters holds the new well.
void LevelGenerator::UpdateContinuousThreatsForNewWell()
{
    const auto threats = ThemeElements::ThreatsForNewWell({m_ContinuousThreatInStage_1, m_ContinuousThreatInStage_2},
                                                          StageLink::Theme(), StageLink::StageNumber(),
                                                          *m_WellParameters);
    m_ContinuousThreatInStage_1 = threats.threat1;
    m_ContinuousThreatInStage_2 = threats.threat2;
}

bool LevelGenerator::VerticalLevelWillHaveShrinkingSpores(int progressionValue) const
{
    return ThemeElements::WillHaveShrinkingSpores(progressionValue, StageLink::Theme(),
                                                  {m_ContinuousThreatInStage_1, m_ContinuousThreatInStage_2},
                                                  *m_WellParameters, m_BottomConnectionIndexes);
}

LevelTextAssetPtr LevelGenerator::GetRandomFromXMLList(const ChunkSelection::LevelDataList* levelDataList,
                                                       bool isSideRoom, const ChunkSelection::Filter& filter,
                                                       ChunkSelection::PickContext context)
{
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    // Without a catalogue the pick receives a null history instead of the recently used chunks.
    return ChunkSelection::GetRandomFromXMLList(levelDataList, isSideRoom, filter,
                                                catalogue ? &catalogue->RecentlyUsedChunks : nullptr, context);
}

// Looks at the shared ThemeFilter, so the answer reflects whatever filter is stored at the time of
// the call and not a particular level.
bool LevelGenerator::LevelHasAnyGlubb()
{
    return std::find(ThemeFilter.begin(), ThemeFilter.end(), ThemeElements::GLUBB) != ThemeFilter.end();
}

WellTable::CategoryPair LevelGenerator::GetRandomChoice(bool hasLockedPath) const
{
    const bool hard = DifficultySettings::IsOn(DifficultySettings::ID::VERAVA_CHOICES_HARD);
    const auto& table = hasLockedPath ? (hard ? m_LockedPathChoices_zirovemare : m_LockedPathChoices)
                                      : (hard ? m_Choices_zirovemare : m_Choices);
    // The result of the draw is used directly as an index, so the chosen table must have at least
    // one row and the upper bound must be exclusive: with 4 rows the valid indexes are 0 to 3.
    return table[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table.size())))];
}

void LevelGenerator::RegisterInitialiseSteps()
{
    static bool registered = false;
    // Later calls do nothing, so the step is added once per program run. ResetStatics does not
    // clear this flag.
    if (registered) return;
    registered = true;
    AssetCatalogue::InitialiseSteps().Add([](AssetCatalogue&) {
        LevelContentData::CreateInstance();
        CreateFlaggedContentDictionary();
    });
}
