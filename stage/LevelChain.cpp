/*
 * Moves the stage from level to level and keeps only the rooms around the hero switched on. A move
 * forward picks the next level by the hero's position, activates what follows, shuts down what
 * lies behind, then tells the maze, the threats, the hooks and the music. A move back does a
 * shorter version in reverse. Both work on m_CurrentLevel and the levels' next and previous links,
 * and both end up checking cutscenes and characters. The group methods at the end switch whole
 * locations instead.
 */
#include "stage/StageController.hpp"

#include <algorithm>

#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "foundation/links/HeroLink.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/maze/MazeManager.hpp"
#include "terrain/TileGrid.hpp"

namespace StageFlowLinks {
Hooks& LevelHooks()
{
    // A local static is built on first use, so the hooks exist even when another static
    // initialiser asks for them first.
    static Hooks hooks;
    return hooks;
}
void Reset() { LevelHooks() = {}; }
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (LevelHooks(), true);
} // namespace StageFlowLinks

namespace {
constexpr float kTile = 16.0f;
constexpr const char* kPassTutorialFeat = "PASS_TUTORIAL";

struct Box {
    float left, right, bottom, top;
};

Box BoxOf(const Level& level)
{
    const engine::Vec2 p = level.LevelPosition();
    // The position is the top left corner and y grows upwards. A level at (0, 0) of 20 by 12 tiles
    // spans x 0 to 320 and y -192 to 0.
    return {p.x, p.x + static_cast<float>(level.m_Width) * kTile, p.y - static_cast<float>(level.m_Height) * kTile, p.y};
}

bool IsSpecial(const Level& level, SpecialRoomType type) { return level.m_SpecialType == type; }

bool IsDecisionOrConnection(const Level& level)
{
    return IsSpecial(level, SpecialRoomType::DECISION_ROOM) || IsSpecial(level, SpecialRoomType::BOSS_CONNECTION);
}

bool IsMazeRoom(const Level& level)
{
    return IsSpecial(level, SpecialRoomType::MAZE_START) || IsSpecial(level, SpecialRoomType::MAZE_NORMAL);
}
} // namespace

bool StageController::IsNormalWellStage() const
{
    // With no generator or no well parameters the stage counts as a normal well.
    return !m_LevelGenerator || !m_LevelGenerator->m_WellParameters ||
           m_LevelGenerator->m_WellParameters->wellType == WellType::NORMAL;
}

// Stretches the level's box along the direction of travel, so a hero at the doorway already counts
// as inside. For a box with y from -192 to 0, a vertical move accepts y between -256 and 80 and
// holds x to the box. A sideways move adds 64 at both sides and holds y to the box.
bool StageController::IsHeroInNextLevel(const Level& level, CameraPanningDirection direction, engine::Vec2 p)
{
    const Box b = BoxOf(level);
    if (direction == CameraPanningDirection::UP || direction == CameraPanningDirection::DOWN) {
        return b.left < p.x && p.x < b.right && b.bottom - 64.0f < p.y && p.y < b.top + 80.0f;
    }
    return b.left - 64.0f < p.x && p.x < b.right + 64.0f && b.bottom < p.y && p.y < b.top;
}

void StageController::ActivateLevel(Level& level, bool allAtOnce)
{
    if (!level.GetObject().ActiveSelf()) level.GetObject().SetActive(true);
    // A room of another location reached sideways starts with its objects switched off.
    if (!level.HasBeenActivated && !levels.empty() && !level.HasTopEntrance() &&
        level.m_LocationId != levels.front()->m_LocationId) {
        // Happens on the first activation only, so it must come before HasBeenActivated is set.
        // The tiles below are activated all the same.
        level.Deactivate();
    }
    level.HasBeenActivated = true;
    for (TileGrid* grid : {level.FrontGrid(), level.BackGrid()}) {
        if (grid) grid->ActivateTiles(allAtOnce);
    }
}

// Switches off the tiles of both grids and leaves the level's object active. DeactivateAllLevels
// goes through the level's own Deactivate instead.
void StageController::DeactivateLevel(Level& level)
{
    if (!level.GetObject().ActiveSelf()) return;
    for (TileGrid* grid : {level.FrontGrid(), level.BackGrid()}) {
        if (grid) grid->DeactivateTiles();
    }
}

void StageController::DeactivateAllLevels()
{
    for (Level* level : levels) {
        if (level) level->Deactivate();
    }
}

void StageController::TutorialPassed()
{
    SaveManager::SetInt(LevelGenerator::HAS_PASSED_TUTORIAL, 1);
    // Written out at once, before the feat hook runs.
    SaveManager::Save();
    if (const auto& unlock = StageFlowLinks::LevelHooks().unlockFeat) unlock(kPassTutorialFeat);
}

void StageController::MoveToNextLevel(CameraPanningDirection direction, IHeroLink& hero)
{
    MoveToNextLevelAt(direction, hero.Position());
}

void StageController::MoveToNextLevelAt(CameraPanningDirection direction, engine::Vec2 heroPosition)
{
    if (!m_CurrentLevel) return;
    // Kept because m_CurrentLevel is about to change; the steps below compare the two to tell
    // whether the hero really moved.
    Level* previous = m_CurrentLevel;
    for (Level* next : m_CurrentLevel->m_NextLevels) {
        // The first match wins, so the order of m_NextLevels decides where stretched boxes
        // overlap. With no match the current level stays and the rest still runs.
        if (next && IsHeroInNextLevel(*next, direction, heroPosition)) {
            m_CurrentLevel = next;
            break;
        }
    }
    Level& current = *m_CurrentLevel;
    if (!current.GetObject().ActiveSelf()) ActivateLevel(current, true);
    // The crystal core ends in the endless tower: its tomb room, and each tower room entered with
    // nothing below yet, grows one more (side rooms and ordinary stage ends grow none).
    const bool towerEnd = IsSpecial(current, SpecialRoomType::TOMB_ROOM) || IsSpecial(current, SpecialRoomType::ENDLESS_TOWER);
    if (&current != previous && Theme == THEME_ID::CHRYSTAL_CORE && Stage > 0 && towerEnd && !current.m_IsSideRoom &&
        current.m_NextLevels.empty()) {
        // Comes before the loop below, so that a level linked into m_NextLevels here is activated
        // within the same move.
        AddTowerLevel(current);
    }
    for (Level* next : current.m_NextLevels) {
        if (next) ActivateLevel(*next, false);
    }
    // True only on the step out of the last tutorial chunk, not between two chunks.
    if (!current.m_IsTutorialChunk && previous->m_IsTutorialChunk) {
        m_TutorialPassed = true;
        TutorialPassed();
    }

    if (!current.m_IsSideRoom) {
        // Going from A through B to C switches A off here, while B stays on for a way back.
        // Entering a side room switches nothing off.
        if (previous->m_PreviousLevel) DeactivateLevel(*previous->m_PreviousLevel);
        const bool inMaze = IsSpecial(current, SpecialRoomType::MAZE_NORMAL);
        for (Level* level : levels) {
            // Side rooms that open off the current level stay on; the others go.
            if (!level || !level->m_IsSideRoom || level->m_PreviousLevel == &current) continue;
            // While the hero is inside the maze, its start room is kept on.
            if (inMaze && IsSpecial(*level, SpecialRoomType::MAZE_START)) continue;
            DeactivateLevel(*level);
        }
    }
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    // Skipped when no next level matched, so the maze is not told of a move that did not happen.
    if (IsMazeRoom(current) && &current != previous) MazeManager::OnMoveToNextLevel(current, *previous);

    EnterNewShaft(*previous, current);
    for (IContinuousThreat* threat : m_ContinuousThreats) threat->InitThreatInLevel(current);
    InitLevelThreats(current);
    // Cleared before the levelEntered hook, which therefore finds both off in these rooms.
    if (IsDecisionOrConnection(current)) {
        SetIsPoisonStage(false);
        SetIsFlameJumpActive(false);
    }
    // The boss, the sweep, the counter, the tide, the capsule, the rewards: the entry hooks.
    if (hooks.levelEntered) hooks.levelEntered(*this, current);
    if (hooks.refreshDebugReadouts) hooks.refreshDebugReadouts();
    CheckForCutscenesAndNPCs();
    FinishLevelEntry(current);
    UpdateMusic(false);
}

void StageController::TrySpawnRidurCapsule(Level& current)
{
    // Once per stage: at a tunnel entrance of a run stage other than a plain well's stage 3, or in a
    // boss connection room.
    const bool capsuleStage = Stage > 0 && !(Stage == 3 && IsNormalWellStage());
    // On stage 3 of a normal well a tunnel entrance does not qualify, but on stage 3 of another
    // well it does. A boss connection level qualifies whatever the stage number.
    if (m_HasSpawnedRidurCapsule || !((current.m_HasTunnelEntrance && capsuleStage) || current.m_IsBossConnectionLevel)) {
        return;
    }
    const auto& spawn = StageFlowLinks::LevelHooks().spawnCapsule;
    // The flag is set only when the hook reports success, so a failed or unset spawn is tried
    // again on the next call.
    if (spawn && spawn(current)) m_HasSpawnedRidurCapsule = true;
}

void StageController::MoveToPreviousLevel()
{
    // Does nothing while the tunnel is locked or when there is no level to go back to.
    if (m_TunnelLocked || !m_CurrentLevel || !m_CurrentLevel->m_PreviousLevel) return;
    Level* exited = m_CurrentLevel;
    m_CurrentLevel = exited->m_PreviousLevel;
    Level& current = *m_CurrentLevel;
    if (!current.GetObject().ActiveSelf()) ActivateLevel(current, true);
    if (IsMazeRoom(*exited)) MazeManager::OnMoveToPreviousLevel(*exited, current);
    if (const auto& refresh = StageFlowLinks::LevelHooks().refreshDebugReadouts) refresh();
    UpdateMusic(false);
    RefreshMagicCounter();
    for (IContinuousThreat* threat : m_ContinuousThreats) threat->InitThreatInLevel(current);
    InitLevelThreats(current);
    ActivateBackgroundElementsInArea(true, current.m_LocationId);
    // Going back from C to B wakes A, behind B, and the loop below switches off the levels after
    // C. C itself stays on as B's next level.
    if (current.m_PreviousLevel) ActivateLevel(*current.m_PreviousLevel, false);
    for (Level* next : exited->m_NextLevels) {
        if (next) DeactivateLevel(*next);
    }
    CheckForCutscenesAndNPCs();
}

// The due cutscene is played first because its result steers the rest. Only the current level's
// characters are told of it; the other levels get false. A snow globe plays only when no cutscene
// did. Unset hooks are skipped.
void StageController::CheckForCutscenesAndNPCs()
{
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const bool cutscene = hooks.playDueCutscene && hooks.playDueCutscene();
    if (hooks.checkCharacters) {
        if (m_CurrentLevel) hooks.checkCharacters(*m_CurrentLevel, cutscene);
        for (Level* level : levels) {
            if (level && level != m_CurrentLevel) hooks.checkCharacters(*level, false);
        }
    }
    if (!cutscene && m_CurrentLevel && hooks.playDueSnowGlobe) hooks.playDueSnowGlobe(*m_CurrentLevel);
}

// Level groups: every active level of the location, then the objects that belong to no level.

void StageController::DeactivateLevelGroup(ILevelLink& link)
{
    for (Level* level : levels) {
        if (!level || !level->GetObject().ActiveInHierarchy() || level->m_LocationId != link.LocationId()) continue;
        const TileGrid* grid = level->FrontGrid();
        // A level whose chunk is already shutting down is left to finish.
        if (grid && grid->IsChunkDeactivating()) continue;
        level->Deactivate();
    }
    DeactivateContinuousObjects();
}

void StageController::ActivateLevelGroup(ILevelLink& link, int enemyLogicDelayFrames)
{
    for (Level* level : levels) {
        if (!level || !level->GetObject().ActiveInHierarchy() || level->m_LocationId != link.LocationId()) continue;
        level->Activate(enemyLogicDelayFrames);
    }
    // The delay applies to the levels alone; objects outside any level are given 0.
    ReactivateContinuousObjects(0);
}

// Resets only levels of this location that are active in the hierarchy; a switched-off one keeps
// its state.
void StageController::ResetLevelGroup(ILevelLink& link)
{
    for (Level* level : levels) {
        if (!level || !level->GetObject().ActiveInHierarchy() || level->m_LocationId != link.LocationId()) continue;
        level->Reset();
    }
    ResetContinuousObjects();
}
