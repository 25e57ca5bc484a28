#pragma once
// What moving along the level chain asks of systems not built yet (cutscenes, characters, the
// drill capsule, the relic room reward, the health bar, the music). Each hook
// left empty answers "none / not due / no".
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/links/Hook.hpp"

class Level;
class StageController;
class VeravaPassage;

namespace StageFlowLinks {

struct Hooks {
    // Plays the cutscene due now; true when one started.
    Hook<bool()> playDueCutscene{"StageFlowLinks.playDueCutscene", LinkOwner::kStory};
    // A level checks its characters, told whether a cutscene started.
    Hook<void(Level&, bool cutsceneStarted)> checkCharacters{"StageFlowLinks.checkCharacters", LinkOwner::kHub};
    // A side room that holds the owl's pipe makes it.
    Hook<void(Level&)> spawnOwlPipe{"StageFlowLinks.spawnOwlPipe", LinkOwner::kHub};
    // A snow-globe sequence due in the level; true when one started.
    Hook<bool(Level&)> playDueSnowGlobe{"StageFlowLinks.playDueSnowGlobe", LinkOwner::kStory};
    // The drill capsule under the level; answers the object made (false when none could be).
    Hook<bool(Level&)> spawnCapsule{"StageFlowLinks.spawnCapsule", LinkOwner::kItems};
    // The food shops' memory of the menus picked in this theme is cleared: a run leaves the hub, the next
    // stage has another theme, or the game resets.
    Hook<void()> resetFoodShopMenus{"StageFlowLinks.resetFoodShopMenus", LinkOwner::kShops};
    // The game resets for a new run: the vendors forget what they did in the last one.
    Hook<void()> resetVendorsForRun{"StageFlowLinks.resetVendorsForRun", LinkOwner::kShops};
    // Level features entered: boss rooms, relic room reward, the health bar's pips, quests.
    Hook<void(StageController&, Level&)> levelEntered{"StageFlowLinks.levelEntered", LinkOwner::kStage};

    // The end-of-stage trigger's hand-over.
    // Starts the tunnel into the next stage for the first hero; false when none could be made.
    Hook<bool(VeravaPassage* passage)> startTunnel{"StageFlowLinks.startTunnel", LinkOwner::kStage};
    // Locks the hero's input under a name (kept across the stage change).
    Hook<void(const char* name)> lockInput{"StageFlowLinks.lockInput", LinkOwner::kPlayer};
    // The hero's reset for a stage transition (body kinematic, still, sprite on "Effects").
    Hook<void()> resetHeroForTransition{"StageFlowLinks.resetHeroForTransition", LinkOwner::kPlayer};
    // A stage end and a run reset put the hero's arena owl back on him, switched off.
    Hook<void()> resetFlappingOwl{"StageFlowLinks.resetFlappingOwl", LinkOwner::kPlayer};
    // The heads-up display slides out.
    Hook<void()> slideHudOut{"StageFlowLinks.slideHudOut", LinkOwner::kUi};

    // The stage step's questions: pausing refused by an open screen, the hero dead, the
    // regimented armour worn, and the hero's heal by half pips.
    Hook<bool()> pauseBlocked{"StageFlowLinks.pauseBlocked", LinkOwner::kUi};
    // A minigame keeps the pause menu shut (a swipe, its countdown, or its own exit pop-up).
    Hook<bool()> minigamePreventsPause{"StageFlowLinks.minigamePreventsPause", LinkOwner::kMinigames};
    // The figure menu is open: the pause menu stays shut under it.
    Hook<bool()> figureMenuOpen{"StageFlowLinks.figureMenuOpen", LinkOwner::kPlatform};
    // A minigame plays its own track; one that only controls the music has it faded out.
    Hook<bool()> minigamePlaysMusic{"StageFlowLinks.minigamePlaysMusic", LinkOwner::kMinigames};
    Hook<bool()> minigameControlsMusic{"StageFlowLinks.minigameControlsMusic", LinkOwner::kMinigames};
    Hook<bool()> heroIsDead{"StageFlowLinks.heroIsDead", LinkOwner::kPlayer};
    // The camera pans between levels, a shop screen, the dialogue box or a cutscene is shown.
    Hook<bool()> gemDecayHeld{"StageFlowLinks.gemDecayHeld", LinkOwner::kStory};
    // The gem decay lowered the run's gems: the counter catches up (not at once) and flashes in the
    // colour for solidFrames, then blinks every flashFrequency steps for flashFrames.
    Hook<void(engine::Color colour, int solidFrames, int flashFrames, int flashFrequency)> gemCounterDecayed{
        "StageFlowLinks.gemCounterDecayed", LinkOwner::kUi};
    // The canvas hears of a pause and of its end (pause controls, relic button).
    Hook<void()> pausedGame{"StageFlowLinks.pausedGame", LinkOwner::kUi};
    Hook<void()> unpausedGame{"StageFlowLinks.unpausedGame", LinkOwner::kUi};
    // A generic message pop-up is open: the frame step reads no keys and restores no time.
    Hook<bool()> messagePopupOpen{"StageFlowLinks.messagePopupOpen", LinkOwner::kUi};
    Hook<bool()> heroWearsRegimentedArmour{"StageFlowLinks.heroWearsRegimentedArmour", LinkOwner::kItems};
    Hook<void(int halfPips)> healHero{"StageFlowLinks.healHero", LinkOwner::kPlayer};
    // The floating genie orb: one is in the stage; make one (the items' drop rules).
    Hook<bool()> genieOrbPresent{"StageFlowLinks.genieOrbPresent", LinkOwner::kItems};
    Hook<void()> spawnGenieOrb{"StageFlowLinks.spawnGenieOrb", LinkOwner::kItems};
    // A boss room's music waits for the boss intro to end with a boss among the stage's enemies.
    Hook<bool()> bossMusicReady{"StageFlowLinks.bossMusicReady", LinkOwner::kBosses};
    // A cutscene silences the stage's music, or plays its own track (looped or once).
    Hook<bool()> cutsceneFadesMusic{"StageFlowLinks.cutsceneFadesMusic", LinkOwner::kStory};
    Hook<bool(std::string& track, bool& loops)> cutsceneMusic{"StageFlowLinks.cutsceneMusic", LinkOwner::kStory};
    // Some boss defeats end in silence: while one runs the music fades out instead of playing.
    Hook<bool()> bossDefeatFadesMusic{"StageFlowLinks.bossDefeatFadesMusic", LinkOwner::kBosses};

    // Stage feats: the feats manager's unlock and targets, the hero's secrets flag and cogs of the
    // current theme, the move-master challenges.
    Hook<void(const std::string& feat)> unlockFeat{"StageFlowLinks.unlockFeat", LinkOwner::kStory};
    Hook<std::optional<int>(const std::string& feat)> featTarget{"StageFlowLinks.featTarget", LinkOwner::kStory};
    Hook<bool()> heroFindsAllSecrets{"StageFlowLinks.heroFindsAllSecrets", LinkOwner::kStory};
    Hook<void()> clearHeroFindsAllSecrets{"StageFlowLinks.clearHeroFindsAllSecrets", LinkOwner::kStory};
    Hook<int()> heroThemeCogs{"StageFlowLinks.heroThemeCogs", LinkOwner::kStory};
    Hook<void(int cogs)> setHeroThemeCogs{"StageFlowLinks.setHeroThemeCogs", LinkOwner::kStory};
    Hook<void(const std::string& challenge, int value)> reportMoveMaster{"StageFlowLinks.reportMoveMaster", LinkOwner::kStory};
    // A stage scene starts or the hero lands on its platform: the nightmare filter fades in.
    Hook<void()> initialiseNightmareFilter{"StageFlowLinks.initialiseNightmareFilter", LinkOwner::kStory};
    // The nightmare level panel is open: the pause menu waits.
    Hook<bool()> nightmarePanelOpen{"StageFlowLinks.nightmarePanelOpen", LinkOwner::kStory};

    // Flybys: the generator's drill flyby chunks, the cutscene player's credits flyby entries, and
    // which cutscene follows the last flyby level.
    Hook<int()> drillFlybyCount{"StageFlowLinks.drillFlybyCount", LinkOwner::kStage};
    Hook<std::vector<std::pair<ThemeId, int>>()> creditsFlybyEntries{"StageFlowLinks.creditsFlybyEntries", LinkOwner::kStory};
    Hook<void(bool preCredits)> flybyEndingFollows{"StageFlowLinks.flybyEndingFollows", LinkOwner::kStory};

    // Convenience keys: the conjurer's coat swaps its relic, the follow items swap places; the
    // developer console is shown.
    Hook<bool()> heroWearsConjurersCoat{"StageFlowLinks.heroWearsConjurersCoat", LinkOwner::kItems};
    Hook<void()> swapConjurersCoatRelic{"StageFlowLinks.swapConjurersCoatRelic", LinkOwner::kItems};
    Hook<void()> swapFollowItemPositions{"StageFlowLinks.swapFollowItemPositions", LinkOwner::kItems};
    Hook<bool()> consoleShown{"StageFlowLinks.consoleShown", LinkOwner::kDevtools};
    // The run statistics of a generated stage (not for the credits or a fly-by); during a simulation
    // it also moves on to the next target, and answers true: the stage's levels are not built.
    Hook<bool()> statisticsStageGenerated{"StageFlowLinks.statisticsStageGenerated", LinkOwner::kDevtools};
    // Escape while a simulation runs: it ends and its statistics are written.
    Hook<void()> endSimulation{"StageFlowLinks.endSimulation", LinkOwner::kDevtools};
    // The hero falls into the stage's well, this many real seconds after the stage was generated.
    Hook<void(float elapsed)> stageCompleted{"StageFlowLinks.stageCompleted", LinkOwner::kDevtools};
    // The screenshot routine's HUD settings have changed (the canvas re-reads them).
    Hook<void()> applyHudSettings{"StageFlowLinks.applyHudSettings", LinkOwner::kUi};
    // The stage started or its current level changed: the developer read-outs (level name, seed)
    // are refilled.
    Hook<void()> refreshDebugReadouts{"StageFlowLinks.refreshDebugReadouts", LinkOwner::kUi};

    // Stage end and run reset: the health bar back to its plain health per pip (at a stage end also
    // its pips recounted and redrawn from the health), and the input locks held for one stage
    // released.
    Hook<void()> resetHealthBarForNextStage{"StageFlowLinks.resetHealthBarForNextStage", LinkOwner::kUi};
    Hook<void()> resetHealthPerPip{"StageFlowLinks.resetHealthPerPip", LinkOwner::kUi};
    Hook<void()> releaseStageInputLocks{"StageFlowLinks.releaseStageInputLocks", LinkOwner::kPlayer};
    // The combo cuirass starts the next stage at 0, stopped until play begins.
    Hook<void()> resetComboForNextStage{"StageFlowLinks.resetComboForNextStage", LinkOwner::kGear};
    // The run reset: the world maps' list of completed worlds emptied (unless the pre-credits
    // cutscene keeps it), and the pause menu's map redrawn.
    Hook<void(bool emptyCompletedWorlds)> resetWorldMaps{"StageFlowLinks.resetWorldMaps", LinkOwner::kUi};
    // The run reset: the hive swarm's bugs removed.
    Hook<void()> deleteSwarm{"StageFlowLinks.deleteSwarm", LinkOwner::kEnemies};
    // A stage of the second tier (the smelt works or the water) starts: the questline notes it.
    Hook<void()> tier2StageReached{"StageFlowLinks.tier2StageReached", LinkOwner::kStory};
    // The template of the character an "Editor_npc_" cell places; empty for one without a template.
    Hook<std::string(int characterId)> characterTemplateName{"StageFlowLinks.characterTemplateName", LinkOwner::kHub};
};
Hooks& LevelHooks();

// Back to the empty hooks (tests).
void Reset();

} // namespace StageFlowLinks
