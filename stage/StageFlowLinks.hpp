#pragma once
// What moving along the level chain asks of systems not built yet (cutscenes, characters, the
// drill capsule, the maze manager, the relic room reward, the health bar, the music). Each hook
// left empty answers "none / not due / no".
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/assets/ThemeId.hpp"

class Level;
class StageController;
class VeravaPassage;

namespace StageFlowLinks {

struct Hooks {
    // Plays the cutscene due now; true when one started.
    std::function<bool()> playDueCutscene;
    // A level checks its characters, told whether a cutscene started.
    std::function<void(Level&, bool cutsceneStarted)> checkCharacters;
    // A snow-globe sequence due in the level; true when one started.
    std::function<bool(Level&)> playDueSnowGlobe;
    // The drill capsule under the level; answers the object made (false when none could be).
    std::function<bool(Level&)> spawnCapsule;
    // The maze manager hears of a maze room entered or left.
    std::function<void(Level&)> mazeRoomChanged;
    // Level features entered: boss rooms, relic room reward, the health bar's pips, quests.
    std::function<void(StageController&, Level&)> levelEntered;

    // The end-of-stage trigger's hand-over.
    // Starts the tunnel into the next stage for the first hero; false when none could be made.
    std::function<bool(VeravaPassage* passage)> startTunnel;
    // Locks the hero's input under a name (kept across the stage change).
    std::function<void(const char* name)> lockInput;
    // The hero's reset for a stage transition (body kinematic, still, sprite on "Effects").
    std::function<void()> resetHeroForTransition;
    // The heads-up display slides out.
    std::function<void()> slideHudOut;

    // The stage step's questions: pausing refused by an open screen, the hero dead, the
    // regimented armour worn, and the hero's heal by half pips.
    std::function<bool()> pauseBlocked;
    std::function<bool()> heroIsDead;
    // The camera pans between levels, a shop screen, the dialogue box or a cutscene is shown.
    std::function<bool()> gemDecayHeld;
    // The gem decay lowered the run's gems: the counter catches up (not at once) and flashes in the
    // colour for solidFrames, then blinks every flashFrequency steps for flashFrames.
    std::function<void(engine::Color colour, int solidFrames, int flashFrames, int flashFrequency)> gemCounterDecayed;
    // The canvas hears of a pause and of its end (pause controls, relic button).
    std::function<void()> pausedGame;
    std::function<void()> unpausedGame;
    // A generic message pop-up is open: the frame step reads no keys and restores no time.
    std::function<bool()> messagePopupOpen;
    std::function<bool()> heroWearsRegimentedArmour;
    std::function<void(int halfPips)> healHero;
    // The floating genie orb: one is in the stage; make one (the items' drop rules).
    std::function<bool()> genieOrbPresent;
    std::function<void()> spawnGenieOrb;
    // A boss room's music waits for the boss intro to end with a boss among the stage's enemies.
    std::function<bool()> bossMusicReady;

    // Stage feats: the feats manager's unlock and targets, the hero's secrets flag and cogs of the
    // current theme, the move-master challenges.
    std::function<void(const std::string& feat)> unlockFeat;
    std::function<std::optional<int>(const std::string& feat)> featTarget;
    std::function<bool()> heroFindsAllSecrets;
    std::function<void()> clearHeroFindsAllSecrets;
    std::function<int()> heroThemeCogs;
    std::function<void(int cogs)> setHeroThemeCogs;
    std::function<void(const std::string& challenge, int value)> reportMoveMaster;

    // Flybys: the generator's drill flyby chunks, the cutscene player's credits flyby entries, and
    // which cutscene follows the last flyby level.
    std::function<int()> drillFlybyCount;
    std::function<std::vector<std::pair<ThemeId, int>>()> creditsFlybyEntries;
    std::function<void(bool preCredits)> flybyEndingFollows;

    // Convenience keys: the conjurer's coat swaps its relic, the follow items swap places; the
    // developer console is shown.
    std::function<bool()> heroWearsConjurersCoat;
    std::function<void()> swapConjurersCoatRelic;
    std::function<void()> swapFollowItemPositions;
    std::function<bool()> consoleShown;
    // The screenshot routine's HUD settings have changed (the canvas re-reads them).
    std::function<void()> applyHudSettings;

    // Stage end and run reset: the health bar back to its plain health per pip (at a stage end also
    // its pips recounted and redrawn from the health), and the input locks held for one stage
    // released.
    std::function<void()> resetHealthBarForNextStage;
    std::function<void()> resetHealthPerPip;
    std::function<void()> releaseStageInputLocks;
};
Hooks& LevelHooks();

// Back to the empty hooks (tests).
void Reset();

} // namespace StageFlowLinks
