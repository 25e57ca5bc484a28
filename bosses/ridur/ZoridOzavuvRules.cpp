#include "bosses/ridur/ZoridOzavuvRules.hpp"

#include <algorithm>
#include <cmath>

namespace ZoridOzavuvRules {

bool ShouldMoveToPhase2(int phase, float health, bool debugPhase2)
{
    return phase == 1 && (debugPhase2 || health <= phase2HealthThreshold);
}

bool ShouldMoveToPhase3(int phase, float health, bool bigRidurDestroyed, bool debugPhase3)
{
    return phase == 2 && (debugPhase3 || (health <= phase3HealthThreshold && !bigRidurDestroyed));
}

float DirectionXBasedOnWallDistance(float x, float wallLeftX, float wallRightX)
{
    return std::abs(wallRightX - x) > std::abs(x - wallLeftX) ? 1.0f : -1.0f;
}

float WallAndOffsetBasedOnPlayerSide(float heroX, float wallLeftX, float wallRightX, float width)
{
    const bool rightIsFarther = std::abs(wallRightX - heroX) > std::abs(heroX - wallLeftX);
    return rightIsFarther ? wallRightX - width * 0.5f : wallLeftX + width * 0.5f;
}

bool IsOffScreen(float x, float y, float camX, float camY, float halfW, float halfH, float width, float height,
                 float errorX, float errorY)
{
    const bool inX = std::abs(x - camX) <= halfW + width - errorX;
    const bool inY = std::abs(y - camY) <= halfH + height - errorY;
    return !(inX && inY);
}

PatternPair ChoosePatterns(int numPatterns, const std::function<int(int, int)>& draw)
{
    const int n = static_cast<int>((numPatterns - 1) * 0.5f);
    if (n < 1) return {0, 0};
    const int a = draw(1, n + 1);
    return {2 * a - 1, 2 * a};
}

int NextPattern(const PatternPair& pair, int conveyorNext, float coin)
{
    if (conveyorNext == pair.one) return pair.two;
    if (conveyorNext == pair.two) return pair.one;
    return coin < 0.5f ? pair.one : pair.two;
}

std::string_view IdleChoice(int phase, bool switchDue, float draw)
{
    if (switchDue) return "CallDirtToStart";
    if (phase == 2) return "SpinTopAttack";
    if (phase == 1) return draw < 0.2f ? "ShootRidur" : "JumpToRidurAttack";
    return {};
}

std::string_view PunchChoice(bool switch2Due, float heroDx, float draw)
{
    if (switch2Due) return "CallDirtToStart";
    if (std::abs(heroDx) < kPunchNearX) return "JumpToRidurAttack";
    return draw < 0.5f ? "JumpToRidurAttack" : "ShootRidur";
}

std::string_view RunToWallChoice(bool switch2Due, int phase)
{
    if (switch2Due) return "CallDirtToStart";
    if (phase == 2 || phase == 3) return "RidurBodyAttack";
    return "ShootRidur";
}

float FartCloudStep(float& speed)
{
    const float moved = speed;
    speed = std::max(speed - 0.5f, 0.0f);
    return moved;
}

} // namespace ZoridOzavuvRules
