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

#include "levelgen/generator/StageGeneration.hpp"
#include "foundation/links/Hook.hpp"

struct WellParameters;

namespace SideRoomLinks {

inline constexpr std::string_view kFinalGuardArmour = "ARMOUR_FINAL_GUARD";

struct Items {
    Hook<bool()> holdsNonRelicKey{"SideRoomLinks.holdsNonRelicKey", LinkOwner::kItems};   // Inventory.FindNonRelicFirstKey
    Hook<bool()> holdsBomb{"SideRoomLinks.holdsBomb", LinkOwner::kItems};          // Inventory.FindBomb
    Hook<bool()> holdsSkeletonKey{"SideRoomLinks.holdsSkeletonKey", LinkOwner::kItems};   // Inventory.FindSkeletonKey
    // Modifiers.GetLockedRoomTempHealthOrMagic: 0 health, 1 magic, 2 neither (its own draw).
    Hook<int()> lockedRoomTempHealthOrMagic{"SideRoomLinks.lockedRoomTempHealthOrMagic", LinkOwner::kItems};
};

struct Hero {
    Hook<bool()> hasLuckyFoodCharm{"SideRoomLinks.hasLuckyFoodCharm", LinkOwner::kItems};   // BUFF_LUCKY_FOOD_CHARM
    Hook<bool()> wearsFinalGuardArmour{"SideRoomLinks.wearsFinalGuardArmour", LinkOwner::kItems};
};

// The run's enchantress-quest record the generator writes; held here until the story holds it.
struct EnchantressRun {
    bool hasSpawnedBombableWallForEscapeRoom = false;
    bool hasSpawnedSkeletonDoor = false;
    int numSacrificeRoomsInRun = 0;
};

struct Story {
    // The quest's current stage; nullopt while it has not started.
    Hook<std::optional<int>(std::string_view quest)> questStage{"SideRoomLinks.questStage", LinkOwner::kStory};
    Hook<bool(std::string_view quest, std::string_view fact)> questHasFact{"SideRoomLinks.questHasFact", LinkOwner::kStory};
    Hook<bool(std::string_view subquest)> isSubquestComplete{"SideRoomLinks.isSubquestComplete", LinkOwner::kStory};
    Hook<int(bool tutorialStage)> stageForOwlInMushroom{"SideRoomLinks.stageForOwlInMushroom", LinkOwner::kStory};
    Hook<void()> setSacrificeRoomsForNonEuQuest{"SideRoomLinks.setSacrificeRoomsForNonEuQuest", LinkOwner::kStory};
    Hook<bool(int stage)> hasStageSacrificeRoomForNonEuQuest{"SideRoomLinks.hasStageSacrificeRoomForNonEuQuest", LinkOwner::kStory};
    // Without the story, the record held here.
    static EnchantressRun& HeldEnchantressRun();
    Hook<EnchantressRun&()> enchantressRun{"SideRoomLinks.enchantressRun", LinkOwner::kStory, HeldEnchantressRun};
};

struct Hub {
    Hook<bool()> hasUnlockedRavadaVuzazi{"SideRoomLinks.hasUnlockedRavadaVuzazi", LinkOwner::kHub};
};

struct Tunnel {
    // TunnelLoop.CheckForArrowSequenceToGenerate for the well taken.
    Hook<void(const WellParameters& well)> checkForArrowSequenceToGenerate{"SideRoomLinks.checkForArrowSequenceToGenerate", LinkOwner::kStage};
    Hook<std::vector<MazeArrow>()> arrowsToSpawn{"SideRoomLinks.arrowsToSpawn", LinkOwner::kStage};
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
