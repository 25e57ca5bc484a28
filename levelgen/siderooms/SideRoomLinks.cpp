/*
 * Holds one link object per owner (items, hero, story, hub, tunnel) and wraps each hook in a plain
 * function that callers use instead of the hook itself. Owners fill the hooks through the
 * accessors, and a question whose hook is empty gets a fixed neutral answer. All of this is state
 * shared by the whole program, including the enchantress record that serves until the story
 * supplies its own.
 */
#include "levelgen/siderooms/SideRoomLinks.hpp"

namespace SideRoomLinks {

namespace {
Items s_Items;
Hero s_Hero;
Story s_Story;
Hub s_Hub;
Tunnel s_Tunnel;
EnchantressRun s_Enchantress;

template <typename Fn, typename... Args>
bool Ask(const Fn& fn, Args&&... args)
{
    // The test on the hook comes first, so an unfilled one answers false and is never called.
    return fn && fn(std::forward<Args>(args)...);
}
} // namespace

EnchantressRun& Story::HeldEnchantressRun() { return s_Enchantress; }

Items& ItemsLink() { return s_Items; }
Hero& HeroLink() { return s_Hero; }
Story& StoryLink() { return s_Story; }
Hub& HubLink() { return s_Hub; }
Tunnel& TunnelLink() { return s_Tunnel; }

void Reset()
{
    // The objects are overwritten in place, so references handed out by the accessors stay valid,
    // but owners must fill their hooks again.
    s_Items = {};
    s_Hero = {};
    s_Story = {};
    s_Hub = {};
    s_Tunnel = {};
    s_Enchantress = {};
}

void StartRun() { s_Enchantress = {}; }

bool HoldsNonRelicKey() { return Ask(s_Items.holdsNonRelicKey); }
bool HoldsBomb() { return Ask(s_Items.holdsBomb); }
bool HoldsSkeletonKey() { return Ask(s_Items.holdsSkeletonKey); }
// Without the drop rules a locked room holds neither upgrade.
int LockedRoomTempHealthOrMagic() { return s_Items.lockedRoomTempHealthOrMagic ? s_Items.lockedRoomTempHealthOrMagic() : 2; }
bool HasLuckyFoodCharm() { return Ask(s_Hero.hasLuckyFoodCharm); }
bool WearsFinalGuardArmour() { return Ask(s_Hero.wearsFinalGuardArmour); }

std::optional<int> QuestStage(std::string_view quest)
{
    return s_Story.questStage ? s_Story.questStage(quest) : std::nullopt;
}
bool QuestHasStarted(std::string_view quest) { return QuestStage(quest).has_value(); }
bool QuestIsAtStage(std::string_view quest, int stage)
{
    const std::optional<int> current = QuestStage(quest);
    // A quest that has not started matches no stage, not even 0, because QuestStage then returns
    // nullopt.
    return current && *current == stage;
}
bool QuestHasFact(std::string_view quest, std::string_view fact) { return Ask(s_Story.questHasFact, quest, fact); }
bool IsSubquestComplete(std::string_view subquest) { return Ask(s_Story.isSubquestComplete, subquest); }
int StageForOwlInMushroom(bool tutorialStage)
{
    return s_Story.stageForOwlInMushroom ? s_Story.stageForOwlInMushroom(tutorialStage) : -1;
}
void SetSacrificeRoomsForNonEuQuest()
{
    if (s_Story.setSacrificeRoomsForNonEuQuest) s_Story.setSacrificeRoomsForNonEuQuest();
}
bool HasStageSacrificeRoomForNonEuQuest(int stage) { return Ask(s_Story.hasStageSacrificeRoomForNonEuQuest, stage); }
// The result is a reference, so the counts and flags the generator writes land directly in
// whichever record is in use.
EnchantressRun& Enchantress() { return s_Story.enchantressRun ? s_Story.enchantressRun() : s_Enchantress; }
bool HasUnlockedRavadaVuzazi() { return Ask(s_Hub.hasUnlockedRavadaVuzazi); }

void CheckForArrowSequenceToGenerate(const WellParameters& well)
{
    if (s_Tunnel.checkForArrowSequenceToGenerate) s_Tunnel.checkForArrowSequenceToGenerate(well);
}
std::vector<MazeArrow> ArrowsToSpawn() { return s_Tunnel.arrowsToSpawn ? s_Tunnel.arrowsToSpawn() : std::vector<MazeArrow>{}; }

} // namespace SideRoomLinks
