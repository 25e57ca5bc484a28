#pragma once
// Which cutscene a level starts when the camera enters it, which cutscenes a stage preloads, and
// the asset group each cutscene is fetched from. The rules read a snapshot of the game's state, so
// the player and the other askers (snow globe, ghost cast, developer jump) share one answer.
#include <functional>
#include <optional>
#include <vector>

#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"

class Level;

namespace CutsceneTriggers {

// What the rules read from the stage, the session and the questline.
struct Facts {
    WellType well = WellType::NORMAL;
    bool creditsFlybyLoaded = false;
    bool drillFlybyLoaded = false;
    bool nightmareMode = false;   // the ZIROVEMARE game mode
    int nightmareLevel = 0;
    int flybyLeg = 0;
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 1;
    bool breakCogMachineActive = false;
    bool hasBrokenCogMachine = false;
    bool protectSkeletonKeyActive = false;
    bool owlFlownOffWithScrewdriver = false;
    bool destroyDrillMachineActive = false;
    bool heroHasFiveGems = false;
    bool hasPlayedScrapZiroveIntro = false;
    bool hasCreatedVaultEntrance = false;   // written back when the vault entrance is chosen
    CutsceneObject::ID debugCutscene = CutsceneObject::ID::NONE;
    int nextSnowGlobeSequence = 2;   // 0 short, 1 long, 2 none
    CutsceneObject::ID snowGlobeFollowUp = CutsceneObject::ID::CUT_SNOW_1;
};

struct Due {
    CutsceneObject::ID id = CutsceneObject::ID::CUT_SNOW_1;
    Level* level = nullptr;
};

// The rules in order; the first that matches answers. With entering, the level is marked as
// checked (a level is checked once, whatever the answer) and the entry-only rules apply. A rule
// that needs next levels the level lacks does not match.
std::optional<Due> Check(Facts& facts, Level& level, bool entering);

// The cutscenes a stage preloads, in order.
std::vector<CutsceneObject::ID> CutscenesToLoadForStage(const Facts& facts, ThemeId theme, int stage);

// The asset group of a cutscene. With convertFlyby, the two flybys map by their leg (1..6) to the
// leg's own group; otherwise (or on another leg) by name, and they have none.
std::optional<TemporaryAssetLoader::ASSET_ID> IDToAssetID(CutsceneObject::ID id, bool convertFlyby, int flybyLeg);
// Every group a cutscene may be loaded under (the flybys' six legs, else its own).
std::vector<TemporaryAssetLoader::ASSET_ID> GroupsOf(CutsceneObject::ID id);

// The questline's answers the rules read; each answers false until the questline fills it.
struct QuestAnswers {
    std::function<bool(ThemeId)> heroHasBossGem;
    std::function<bool()> breakCogMachineActive, hasBrokenCogMachine, protectSkeletonKeyActive,
        owlFlownOffWithScrewdriver, destroyDrillMachineActive, heroHasFiveGems;
    // The snow-globe player's next sequence (0 short, 1 long, 2 none) and the cutscene after it.
    std::function<int()> nextSnowGlobeSequence;
    std::function<CutsceneObject::ID()> snowGlobeFollowUp;
};
QuestAnswers& Quest();

} // namespace CutsceneTriggers
