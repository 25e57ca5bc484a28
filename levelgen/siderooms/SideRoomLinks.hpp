#pragma once
// What the side-room plans, the shops, the mission tiers and the stage's random events ask of the
// items, the hero, the story, the hub and the tunnel, beyond what GeneratorLinks already carries
// (worn armour, blueprints, active subquests, completed quests, the unlocked genie). Each link
// answers "nothing held, nothing started, nothing unlocked" until its owner fills it in.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levelgen/StageGeneration.hpp"

struct WellParameters;

namespace SideRoomLinks {

inline constexpr std::string_view kFinalGuardArmour = "ARMOUR_FINAL_GUARD";

struct Items {
    std::function<bool()> holdsNonRelicKey;   // Inventory.FindNonRelicFirstKey
    std::function<bool()> holdsBomb;          // Inventory.FindBomb
    std::function<bool()> holdsSkeletonKey;   // Inventory.FindSkeletonKey
    // Modifiers.GetLockedRoomTempHealthOrMagic: 0 health, 1 magic, 2 neither (its own draw).
    std::function<int()> lockedRoomTempHealthOrMagic;
};

struct Hero {
    std::function<bool()> hasLuckyFoodCharm;   // BUFF_LUCKY_FOOD_CHARM
    std::function<bool()> wearsFinalGuardArmour;
};

// The run's enchantress-quest record the generator writes; held here until the story holds it.
struct EnchantressRun {
    bool hasSpawnedBombableWallForEscapeRoom = false;
    bool hasSpawnedSkeletonDoor = false;
    int numSacrificeRoomsInRun = 0;
};

struct Story {
    // The quest's current stage; nullopt while it has not started.
    std::function<std::optional<int>(std::string_view quest)> questStage;
    std::function<bool(std::string_view quest, std::string_view fact)> questHasFact;
    std::function<bool(std::string_view subquest)> isSubquestComplete;
    std::function<int(bool tutorialStage)> stageForOwlInMushroom;
    std::function<void()> setSacrificeRoomsForNonEuQuest;
    std::function<bool(int stage)> hasStageSacrificeRoomForNonEuQuest;
    std::function<EnchantressRun&()> enchantressRun;
};

struct Hub {
    std::function<bool()> hasUnlockedRavadaVuzazi;
};

struct Tunnel {
    // TunnelLoop.CheckForArrowSequenceToGenerate for the well taken.
    std::function<void(const WellParameters& well)> checkForArrowSequenceToGenerate;
    std::function<std::vector<MazeArrow>()> arrowsToSpawn;
};

Items& ItemsLink();
Hero& HeroLink();
Story& StoryLink();
Hub& HubLink();
Tunnel& TunnelLink();
// Back to the unfilled links and an empty enchantress record (tests, program start).
void Reset();
// A new run: the enchantress record held here starts empty (a story that holds its own keeps it).
void StartRun();

bool HoldsNonRelicKey();
bool HoldsBomb();
bool HoldsSkeletonKey();
int LockedRoomTempHealthOrMagic();
bool HasLuckyFoodCharm();
bool WearsFinalGuardArmour();
std::optional<int> QuestStage(std::string_view quest);
bool QuestHasStarted(std::string_view quest);
bool QuestIsAtStage(std::string_view quest, int stage);
bool QuestHasFact(std::string_view quest, std::string_view fact);
bool IsSubquestComplete(std::string_view subquest);
// -1 (no stage) until the story answers.
int StageForOwlInMushroom(bool tutorialStage);
void SetSacrificeRoomsForNonEuQuest();
bool HasStageSacrificeRoomForNonEuQuest(int stage);
EnchantressRun& Enchantress();
bool HasUnlockedRavadaVuzazi();
void CheckForArrowSequenceToGenerate(const WellParameters& well);
std::vector<MazeArrow> ArrowsToSpawn();

} // namespace SideRoomLinks
