/*
 * Applies what changes when the hero enters a level: the boss is activated, decision rooms are
 * emptied of enemies, the lava tide starts, the relic room pays out and side rooms are counted.
 * InstallLevelEntry puts StartLevelFeatures behind the stage flow's levelEntered hook;
 * FinishLevelEntry belongs after the cutscene check. Systems outside the stage are reached through
 * one shared Hooks object, whose entries are tested for being set before they are called.
 * EnterNewShaft decides separately whether a new well has infinite magic.
 */
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/StageController.hpp"

#include <algorithm>

#include "foundation/util/DestroyMeEvents.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/DifficultySettings.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/TileGrid.hpp"

namespace LevelEntryLinks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
void Reset() { Get() = {}; }
// The link ledger knows these hooks from program start.
[[maybe_unused]] const bool kInLedger = (Get(), true);
} // namespace LevelEntryLinks

namespace {
constexpr float kVeravaRoomDelaySeconds = 0.8f;

bool Is(const Level& level, SpecialRoomType type) { return level.m_SpecialType == type; }

bool IsDecisionOrConnection(const Level& level)
{
    return Is(level, SpecialRoomType::DECISION_ROOM) || Is(level, SpecialRoomType::BOSS_CONNECTION);
}
} // namespace

void StageController::InstallLevelEntry()
{
    StageFlowLinks::LevelHooks().levelEntered = [](StageController& stage, Level& level) { stage.StartLevelFeatures(level); };
}

void StageController::EnterNewShaft(Level& previous, Level& current)
{
    // Only a sideways chunk left downward opens a new shaft.
    if (previous.HasTopEntrance() || !previous.HasBottomExit()) return;
    LevelGenerator* generator = m_LevelGenerator;
    // The threats are renewed for a new shaft in any theme, editor included, so this comes before
    // the landfill checks below.
    if (generator && generator->m_WellParameters) generator->UpdateContinuousThreatsForNewWell();
    if (Theme != THEME_ID::MAGIC_LANDFILL || !generator || IsEditorMode()) return;
    if (Is(previous, SpecialRoomType::GENIE_BOSS) || Is(current, SpecialRoomType::GENIE_BOSS)) return;
    // A well with infinite magic is followed by an ordinary one, whatever the difficulty setting;
    // the roll is made just when the last well was ordinary.
    if (generator->m_IsInfiniteMagicWell) {
        generator->m_IsInfiniteMagicWell = false;
    } else if (!DifficultySettings::IsOn(DifficultySettings::ID::MAGIC_POINTS)) {
        // The upper bound is exclusive: the draw is 0 to 5, so 0 comes up one time in six.
        generator->m_IsInfiniteMagicWell = engine::Random::Range(0, 6) == 0;
    }
}

void StageController::RefreshMagicCounter()
{
    if (LevelEntryLinks::Get().refreshMagicCounter) LevelEntryLinks::Get().refreshMagicCounter();
}

void StageController::StartLevelFeatures(Level& current)
{
    const LevelEntryLinks::Hooks& hooks = LevelEntryLinks::Get();
    if (current.m_IsBossLevel) {
        if (engine::SceneObject* boss = current.m_Boss.Get()) boss->SetActive(true);
    }
    if (IsDecisionOrConnection(current)) {
        // Cleared before RefreshMagicCounter below, so the counter is redrawn with the flag
        // already off.
        if (m_LevelGenerator) m_LevelGenerator->m_IsInfiniteMagicWell = false;
        StartRoutine(KillAllEnemiesWithDelayCor(kVeravaRoomDelaySeconds, &current));
        StartRoutine(CallDestroyElementEventWithDelayCor(kVeravaRoomDelaySeconds,
                                                         DestroyMeEvents::DESTROY_EVENT_TYPE::ENTERING_VERAVA_ROOM));
    }
    RefreshMagicCounter();
    if (hooks.initLavaTide) {
        // The level's own tide wins; failing that, a tide in the level under the front grid is
        // started while the hero is still above it.
        if (current.m_HasLavaTide) {
            hooks.initLavaTide(current);
        } else if (const TileGrid* grid = current.FrontGrid(); grid && grid->m_NextVerticalGrid) {
            Level* below = grid->m_NextVerticalGrid->GetLevel();
            if (below && below->m_HasLavaTide) hooks.initLavaTide(*below);
        }
    }
    TrySpawnRidurCapsule(current);
    ActivateBackgroundElementsInArea(true, current.m_LocationId);
    if (current.m_IsBossLevel && hooks.bossRoomEntered) hooks.bossRoomEntered(current);
    if ((Is(current, SpecialRoomType::TOMB_ROOM) || Is(current, SpecialRoomType::VAULT_ENTRANCE)) &&
        hooks.adjustHeroForBossRoom) {
        hooks.adjustHeroForBossRoom(current);
    }
    const bool relicsWell = m_LevelGenerator && m_LevelGenerator->m_WellParameters &&
                            m_LevelGenerator->m_WellParameters->wellType == WellType::RELICS;
    // The relic room is completed once, by the first well bottom reached with an item shown.
    if (!current.m_TunnelTops.empty() && relicsWell && !m_HasCompletedRelicRoom && hooks.relicRoomReward &&
        hooks.relicRoomReward(current)) {
        // The hook stands last in the condition, so it hands out the item just when the other
        // tests pass; a false answer leaves the flag unset and a later entry can try again.
        m_HasCompletedRelicRoom = true;
    }
    if (Is(current, SpecialRoomType::POST_BOSS) && hooks.stopDiggingForSnowGlobe) hooks.stopDiggingForSnowGlobe(current);
}

// After the cutscene check: what a level entered shows and counts once a cutscene had its say.
void StageController::FinishLevelEntry(Level& current)
{
    const LevelEntryLinks::Hooks& hooks = LevelEntryLinks::Get();
    if (hooks.setPipsVisible && (current.m_HasTunnelEntrance || current.m_IsBossConnectionLevel)) hooks.setPipsVisible(true);
    if (IsDecisionOrConnection(current) || Is(current, SpecialRoomType::VAULT) || Is(current, SpecialRoomType::TOMB_ROOM)) {
        SetIsFlameJumpActive(false);
    }
    // Placed after the line that shows the pips, so a boss level that also has a tunnel entrance
    // ends with them hidden.
    if (hooks.setPipsVisible && current.m_IsBossLevel) hooks.setPipsVisible(false);
    if (current.m_IsSideRoom && std::find(m_SideRoomsEntered.begin(), m_SideRoomsEntered.end(), &current) ==
                                    m_SideRoomsEntered.end()) {
        // Remembering the room keeps a second visit from raising the secret count; an open side
        // room is remembered but not counted.
        m_SideRoomsEntered.push_back(&current);
        if (current.m_SideRoomInfo.exitType != SideExitType::OPEN) ++m_SecretRoomsDiscovered;
    }
    if (Is(current, SpecialRoomType::VAULT) && hooks.vaultReached) hooks.vaultReached();
}
