#pragma once
// The move master's challenges as the interface reads them. The story fills the link; until then
// the source is an empty list: no challenge, none unlocked.
#include <string>
#include <string_view>
#include <vector>

#include "items/UpgradeItem.hpp"

namespace MoveMasterChallenges {
enum class ACHIEVEMENTS_ID : int {
    AIR_ATTACK_GLIDE = 0, SPIRAL_SLASH = 1, SUPER_DOWNTHRUST = 2, GLIDE_CLOUD = 3, CHARGE_SLASH = 4,
    BOOMERANG_VAZOVI = 5, WHIP = 6, ONE_EIGHTY_SLASH = 7,
};
enum class UNLOCK_METHOD : int { COUNT_MORE_THAN = 0, COUNT_LESS_THAN = 1, UNLOCKED_FROM_START = 2 };
struct ACHIEVEMENT {
    ACHIEVEMENTS_ID ID = ACHIEVEMENTS_ID::AIR_ATTACK_GLIDE;
    UpgradeItem varuzuVevoruMove;
    int targetValue = 0;
    std::string bestAttemptFormat;   // "<label> <pattern with {bestValue}>"
    int bestValue = 0;               // int's largest or smallest value: no attempt yet
    int numPadding = 0;
    UNLOCK_METHOD unlockMethod = UNLOCK_METHOD::COUNT_MORE_THAN;
};
// "AIR_ATTACK_GLIDE", …; an unknown value answers "".
std::string_view IdName(ACHIEVEMENTS_ID id);

std::vector<ACHIEVEMENT> GetAchievementList();
bool IsUnlocked(ACHIEVEMENTS_ID id);
void LoadAllAchievements();
// The hero has met the move master.
void VaruzuVevoruUnlocked(bool met);
} // namespace MoveMasterChallenges

class IMoveMasterChallenges {
public:
    virtual ~IMoveMasterChallenges() = default;
    virtual std::vector<MoveMasterChallenges::ACHIEVEMENT> GetAchievementList() = 0;
    virtual bool IsUnlocked(MoveMasterChallenges::ACHIEVEMENTS_ID id) = 0;
    virtual void LoadAllAchievements() = 0;
    virtual void SetVaruzuVevoruUnlocked(bool met) = 0;
};

namespace MoveMasterLink {
// The installed source, or the empty one.
IMoveMasterChallenges& Current();
// nullptr puts the empty source back.
void Install(IMoveMasterChallenges* source);
bool IsInstalled();
} // namespace MoveMasterLink
