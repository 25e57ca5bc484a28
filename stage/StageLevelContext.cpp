/*
 * Answers what levels ask while they are built and played, and carries out the few jobs they hand
 * to their stage. Answers are worked out at the time of the call from the stage controller, the
 * static run state, the save store and the hook tables, so they change as the stage gains a
 * generator or moves to another level. Where the generator, the current level or the lava tide is
 * still null, the answer is a neutral one: an empty list, zero, false or nullptr. Border pieces
 * and discarded objects go the other way, into the controller's own collections.
 */
#include "stage/StageLevelContext.hpp"

#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageItemsHooks.hpp"

#include "engine/core/Templates.hpp"
#include "foundation/links/SessionLink.hpp"
#include "levelgen/EnchantressLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "stage/links/LavaTideLink.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/doors/Door.hpp"
#include "stage/maze/MazeBackWall.hpp"
#include "stage/session/SessionLevelContext.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
// Lookup keys in the save store: a changed spelling reads a different entry.
constexpr std::string_view kEditorModeKey = "editor mode";
constexpr std::string_view kEditorTestFolderKey = "editor room type";
}

ThemeId StageLevelContext::Theme() const { return StageController::Theme; }
int StageLevelContext::Stage() const { return StageController::Stage; }
// A save carried out of a developer run builds the ordinary stage in a release run.
bool StageLevelContext::IsEditorMode() const { return IsDeveloperRun() && SaveManager::GetInt(kEditorModeKey) == 1; }
int StageLevelContext::EditorRoomType() const { return SaveManager::GetInt(kEditorTestFolderKey); }

std::filesystem::path StageLevelContext::LocalLevelsFolder() const
{
    // Emptiness is the whole switch: LevelsFromLocalFolder makes the same test, so the two answers
    // agree.
    return m_LevelsFolder.empty() ? DefaultLevelContext::LocalLevelsFolder() : m_LevelsFolder;
}

// The search runs from the last listed level backwards, so among levels of equal progression the
// latest one wins. A side room with progression 4 gets the last main level with progression 3, or
// nullptr if there is none.
const Level* StageLevelContext::FindParentLevel(const Level& sideRoom) const
{
    const auto& levels = m_Stage.levels;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        const Level* level = *it;
        if (level != &sideRoom && !level->m_IsSideRoom && level->m_ProgressionValue == sideRoom.m_ProgressionValue - 1) {
            return level;
        }
    }
    return nullptr;
}

bool StageLevelContext::IsLavaActive() const { return m_Stage.m_LavaTide && m_Stage.m_LavaTide->IsLavaActive(); }

int StageLevelContext::CurrentLocationId() const
{
    // 0 also stands for having no current level.
    return m_Stage.m_CurrentLevel ? m_Stage.m_CurrentLevel->m_LocationId : 0;
}

// Compares addresses, so every level gets false while the stage has no current one.
bool StageLevelContext::IsCurrentLevel(const Level& level) const { return &level == m_Stage.m_CurrentLevel; }

const std::vector<std::string>* StageLevelContext::ThemeFilter() const
{
    // The generator only decides whether there is a filter; the list itself is static, so the
    // pointer stays valid and shows later changes to it.
    return m_Stage.m_LevelGenerator ? &LevelGenerator::ThemeFilter : nullptr;
}

std::vector<std::string> StageLevelContext::Walkers() const
{
    return m_Stage.m_LevelGenerator ? m_Stage.m_LevelGenerator->GetWalkers() : std::vector<std::string>{};
}

std::vector<std::string> StageLevelContext::Flyers() const
{
    return m_Stage.m_LevelGenerator ? m_Stage.m_LevelGenerator->GetFlyers() : std::vector<std::string>{};
}

int StageLevelContext::NumberOfLocksLeftToForce() const { return m_Stage.NumberOfLocksLeftToForce; }
int StageLevelContext::NumberOfNestsLeftToForce() const { return m_Stage.NumberOfNestsLeftToForce; }
int StageLevelContext::StageCountInRun() const { return StageLinks::SessionRecord().stageCountInRun; }
bool StageLevelContext::TunnelLoopIsPresent() const { return SessionLink::TunnelLoopIsPresent(); }
int StageLevelContext::GoldInRun() const { return StageController::GoldInRun; }

bool StageLevelContext::IsRelicsWell() const
{
    const LevelGenerator* generator = m_Stage.m_LevelGenerator;
    // The tests go from the outside in: a plain well has null parameters and must answer false
    // before wellType is read.
    return generator && generator->m_WellParameters && generator->m_WellParameters->wellType == WellType::RELICS;
}

bool StageLevelContext::EnchantressExists() const
{
    const auto& exists = EnchantressLinks::Get().enchantressExists;
    // An unfilled link counts as no enchantress.
    return exists && exists();
}

void StageLevelContext::InitHiveSpitterThreat(Level& level)
{
    // Read from the controller's object: a level may start before the stage has listed its threats.
    for (const auto& component : m_Stage.GetObject().Components()) {
        // The cast picks out the components that are threats; one that does not ask to be inited
        // by every level is left alone here.
        auto* threat = dynamic_cast<IContinuousThreat*>(component.get());
        if (threat && threat->InitedByEveryLevel()) threat->InitThreatInLevel(level);
    }
}

void StageLevelContext::AddDirtBorderObjects(Level& level, int count)
{
    if (!engine::Templates::Has(DiggableTile::kBorderTemplate)) return;   // nothing to pool yet
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* piece = engine::Templates::TryInstantiate(DiggableTile::kBorderTemplate);
        // A failed copy ends the loop, so count is an upper limit; the pieces pooled before it
        // stay in the pool.
        if (!piece) return;
        piece->SetName(std::string(DiggableTile::kBorderObjectName));
        m_Stage.AddToDirtTileBorderPool(*piece, level.GetDiggableTileSet());
    }
}

std::optional<std::string> StageLevelContext::FindObjectTemplate(std::string_view name) const
{
    // The catalogue goes first, so its entry wins over a registered template of the same name.
    if (std::optional<std::string> found = SessionLevelContext::FindObjectTemplate(name)) return found;
    if (engine::Templates::Has(name)) return std::string(name);
    return std::nullopt;
}

float StageLevelContext::ChestReplacedByClochePercentage(bool sideRoom) const
{
    return StageItemsHooks::Current().ChestReplacedByClochePercentage(sideRoom);
}

bool StageLevelContext::RoomKeepsAmbush(Level& level)
{
    // The trigger is tested first, so the enemies are looked at only in a room that has one.
    return level.m_DoorTrigger.Get() && Door::LevelHasAmbushEnemy(level);
}

void StageLevelContext::AddMazeBackWall(Level& level) { AddBackwallForMazeLevel(level); }

void StageLevelContext::SpawnOwlPipe(Level& level)
{
    if (const auto& spawn = StageFlowLinks::LevelHooks().spawnOwlPipe) spawn(level);
}

std::string StageLevelContext::CharacterTemplateName(CharacterCatalogue::CHARACTER_ID character) const
{
    // Called without a test, unlike spawnOwlPipe, so this hook has to hold a function by the time
    // a level asks.
    return StageFlowLinks::LevelHooks().characterTemplateName(static_cast<int>(character));
}

void StageLevelContext::AddDiscardedObject(AutoTile& tile, Level& level, ThemeId theme)
{
    // The entry carries the addresses of tile and level: the landfill's dressing later finds its
    // blueprint by comparing the level pointer, so both must still exist then.
    m_Stage.AddDiscardedObject({&tile, {}, &level}, theme);
}
