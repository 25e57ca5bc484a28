#pragma once
// When the held relic may be used or swapped: one record of everything the decision reads, and the
// two rule lists over it. The canvas gathers the record; tests fill it directly.
#include <string>

struct RelicUseFacts {
    // The common part: shops and pickers, pause, boxes, roulette, camera, hero and stage.
    bool itemShopState = false;
    bool paused = false;
    bool shopOrDialogueOrNewItemBoxOpen = false;
    bool rouletteRunning = false;
    bool cameraPanning = false;
    bool insideWarpDoor = false;
    int stageNumber = 1;
    bool bossDialoguePending = false;   // a boss or vault room whose boss has not finished talking
    bool heroInBlockingState = false;   // inside a cell, phasing, small, shrinking, in a coffer, or a ground callback
    bool heroesDead = false;            // player 1 dead and no living player 2
    bool heroInHiveNet = false;

    // The relic itself.
    std::string relicId;
    int magic = -1;                     // the current relic's magic; below 0 without a relic
    int magicTotal = 0;                 // the item's magic total
    bool blockedRoom = false;           // a boss connection, vault entrance or tomb room
    bool infiniteMagic = false;         // an infinite-magic zone, or a stage from an infinite-magic well
    int trowelsOut = 0;
    int fireRodsOut = 0;
    int windRodsOut = 0;
    bool heroInsideCoffer = false;
    bool heroHasMobileGear = false;
    bool heroPlaysRelicDud = false;
    bool shovelThrown = false;
    bool swapAnimationPlaying = false;  // the second-relic frame plays "swap"
};

namespace RelicRules {
bool ActiveBase(const RelicUseFacts& f, bool ignorePause);
bool Useable(const RelicUseFacts& f);
bool Swappable(const RelicUseFacts& f, bool ignorePause);
} // namespace RelicRules
