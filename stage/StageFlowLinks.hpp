#pragma once
// What moving along the level chain asks of systems not built yet (cutscenes, characters, the
// drill capsule, the maze manager, the relic room reward, the health bar, the music). Each hook
// left empty answers "none / not due / no".
#include <functional>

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
    std::function<bool()> heroWearsRegimentedArmour;
    std::function<void(int halfPips)> healHero;
    // A boss room's music waits for the boss intro to end with a boss among the stage's enemies.
    std::function<bool()> bossMusicReady;
};
Hooks& LevelHooks();

// Back to the empty hooks (tests).
void Reset();

} // namespace StageFlowLinks
