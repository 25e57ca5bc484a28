#pragma once
// Where the game goes when a cutscene ends: the chains a seen cutscene shortens, the scene each
// cutscene's end moves to (the next flyby leg, the title screen, the black zirove's level), and
// the credits flyby's legs. The rules are plain functions over a snapshot so they read as tables.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/assets/ThemeId.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"

class Level;
namespace engine {
class SceneObject;
}

namespace CutsceneEnding {

// What the end of a cutscene asks of the stage; all false is no scene change.
struct SceneChangeData {
    bool willMoveToNextWorldForFlyby = false;
    bool isRidurFlyby = false;   // else the credits flyby
    bool returnToTitleScreenAndResetCutsceneStatics = false;
    bool blackZiroveLevel = false;
    bool operator==(const SceneChangeData&) const = default;
};

// One leg of the credits flyby.
struct CREDIT_FLYBY_DATA {
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 0;
    bool vertical = false;
    bool hideParallax = false;
    bool hideFarBackground = false;
};
extern const std::array<CREDIT_FLYBY_DATA, 6> CreditFlybyData;
// The legs as the stage asks for them: theme and stage.
std::vector<std::pair<ThemeId, int>> CreditFlybyLegs();
// The leg counted from 1; false outside 1 to 6.
bool FlybyLegHidesFarBackground(int leg);
bool FlybyLegHidesParallax(int leg);

// The game as the chain rules see it.
struct ChainFacts {
    bool skipSeenOption = false;            // the gameplay option to skip seen cutscenes
    std::function<bool(CutsceneObject::ID)> seen;   // the seen keys; empty is nothing seen
    bool nightmareMode = false;              // ZIROVEMARE
    int nightmareLevel = 0;
    bool skipped = false;                    // the ending cutscene was skipped
    int flybyLeg = 0;                        // the session's leg counter
    bool Seen(CutsceneObject::ID id) const { return seen && seen(id); }
    // The hardest nightmare level: the drill flyby's fifth leg is the ambush.
    bool HardestNightmare() const { return nightmareMode && nightmareLevel > 9; }
};

// The after-states to apply for the end of id, in order (id first), and the cutscene whose scene
// change follows (the last of them).
std::vector<CutsceneObject::ID> Chain(CutsceneObject::ID id, const ChainFacts& facts);

// The scene change after id. It may set the leg counter (newFlybyLeg; untouched when it does not).
SceneChangeData GetSceneChangeData(CutsceneObject::ID id, const ChainFacts& facts, int& flybyLeg);

// The log line's name of a scene change with the counter it left and the flyby's number of legs:
// "drill flyby leg N" (the leg about to start), "drill flyby ends", "title", "black zirove level",
// or empty.
std::string SceneChangeName(const SceneChangeData& change, int flybyLeg, int legCount);

// A flyby cutscene counts as seen only after its last leg.
bool WritesSeenKey(CutsceneObject::ID id, int flybyLeg);

// What the cutscenes ask of higher folders (the bosses', the hub's, filled in their installs) and
// of systems not built yet (the shield companion, the questline); each empty answer does nothing.
// The tomb room's events go through CutsceneLinks.
struct Answers {
    // The shield companion is unlocked (her place in the decision room is the cutscene object's).
    std::function<void()> unlockRavadaVuzazi;
    // The scrap boss's bag on the boss of a level (nullptr: no scrap boss there).
    std::function<engine::SceneObject*(Level* bossLevel)> scrapBossBag;
    // The hive boss's partner bug (nullptr: none).
    std::function<engine::SceneObject*()> hiveBossPartner;
    std::function<void()> resetFireflies;
    std::function<void(std::string_view step)> completeSubquest;
    std::function<void()> deactivateDrillBoss;
    // The drill boss hangs on the wall.
    std::function<bool()> drillBossOnWall;
    // The boss defeat sequence's landing of the drill boss: a listener added (its token answered)
    // and removed again; and the defeat sequence's object (nullptr: none).
    std::function<uint64_t(std::function<void()>)> listenForDrillBossLanding;
    std::function<void(uint64_t)> stopListeningForDrillBossLanding;
    std::function<engine::SceneObject*()> bossDefeatSequence;
    // The drill boss's object (nullptr: none) and whether it stands on the floor for the true ending:
    // the true ending's "DK" swap waits for that landing.
    std::function<engine::SceneObject*()> drillBossObject;
    std::function<bool()> drillBossLandedForTrueEnding;
    // The enchantress boss's object, hidden while her figure plays the true ending (nullptr: none).
    std::function<engine::SceneObject*()> enchantressBossObject;
    // The hub's owl, put away for the credits cutscenes (nullptr: none).
    std::function<engine::SceneObject*()> overworldOwl;
    // The questline notes the second snow cutscene as played.
    std::function<void()> markCutSnow2Played;
};
Answers& Stand();

} // namespace CutsceneEnding
