#pragma once
// The super skeleton's arithmetic, apart from its objects so it can be checked on its own: its role,
// health and pauses by tier, the boss bar's slots, the bop memory, the idle choice with its memory
// of the last moves, the jumps, the lantern's sprite anchors and glow, the background flash's
// timeline and the slam landing's clock.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "foundation/util/SlidingBuffer.hpp"
#include "story/quests/QuestId.hpp"

namespace Enemies::Super_Skeleton::Rules {

// Tiers from which the lantern moves are registered (and whose own move each one is).
constexpr int TIER_FOR_THROW_PROJECTILE = 2;
constexpr int TIER_FOR_SUPER_SLAM = 3;
constexpr int TIER_FOR_BULLET_HELL = 4;
// A lantern move's rest before it is offered again: short in its own tier.
constexpr int LanternMoveDelaySeconds(int tier, int movesTier) { return tier == movesTier ? 5 : 15; }
constexpr int kMoveMemorySize = 6;
constexpr int kStepsPerSecond = 50;

// The role, decided once at set-up: the maze's start room first, then the quest's state.
Quests::QuestId ChooseRole(bool mazeStartRoom, bool questStarted, bool questComplete);
std::string_view RoleName(Quests::QuestId role);

// Pauses shrink with the tier (tiers 1 and 5 keep 1).
float DelayMult(int tier);
// A third of the health, truncated and made even upwards: what the weaker skeleton loses.
int HealthCut(float health);
// The health after set-up: 2 per tier above the first, less the cut of the weaker role.
float AdjustedHealth(float health, int tier, Quests::QuestId role);
// Half the value to the nearest whole number, a half going to the even neighbour (5 -> 2, 7 -> 4).
int HalfRoundedToEven(float value);

// Two counted bops less than 100 steps apart open a 55-step window of evasion.
struct BopMemory {
    static constexpr int kBopWindowFrames = 100;
    static constexpr int kEvadeFrames = 55;
    int frameLastBopped = -1;
    int frameLastShouldDoBoppedReaction = -1;

    void OnBopped(int now);
    bool ShouldEvadeBop(int now) const;
    void EvadedBop();
};

// One candidate of the idle choice: its state key, whether its move belongs to the skeleton's tier
// and whether its state was entered before. The jump cycle is the first candidate and no move.
struct IdleCandidate {
    std::string key;
    bool isMove = false;
    bool ownTier = false;
    bool enteredBefore = false;
};
using MoveMemory = SlidingBuffer<std::string>;

// 25 + b x 5 x floor((n + 1)^2.5): n the choices since k was last made, b 2 for the tier's own move
// when the tier has several move states (on offer or not).
int IdleWeight(int choicesSince, int b);
int IdleWeightOf(const IdleCandidate& candidate, const MoveMemory& memory, int moveCount);
// The index of the chosen candidate: the first own-tier move never entered, else a draw of r in
// [0, sum of weights) taken from draw(sum). moveStates is how many move states the tier has, counting
// those on cool-down that are not among the candidates. Empty candidates answer -1.
int ChooseIdle(const std::vector<IdleCandidate>& candidates, const MoveMemory& memory, int moveStates,
               const std::function<int(int sum)>& draw);

// A jump of the cycle. jumpCount is the count after its increase on entry.
struct JumpParams {
    float a = 0.0f;           // horizontal factor: x 10 units per second, negative backwards
    float v = 0.0f;           // vertical speed
    bool harmless = false;    // the evasive leap
    bool facesPlayer = false; // the big jump turns to the hero first
};
bool IsBigJump(int jumpCount);
JumpParams JumpFor(int jumpCount, bool evading, bool hopBackwards, bool lastJumpWasBackwards);
// Seconds of the cycle's two pauses by tier, shortened while evading.
float JumpPrepWaitSeconds(float delayMult, bool evading);
float LandWaitSeconds(float delayMult, bool evading);
float BonePileRiseDelaySeconds(float delayMult);

// The sprite index of a frame's sprite name: the digits after its last '_' (the whole name without
// one); none when they are not a whole number.
std::optional<int> SpriteIndexOf(std::string_view spriteName);
// Lantern and glow tiers show 1 to 4.
int ClampLanternTier(int tier);

// The glow's rubber-band follow over one step.
engine::Vec2 GlowFollow(engine::Vec2 glow, engine::Vec2 target, float rubberBand, float followSpeed, float stepSeconds);
float GlowPulseAlpha(float factor, float defaultAlpha, float alphaRange, float speed, float seconds);

// The background flash: what its step n (the count before the step) does.
struct FlashStep {
    bool turnCyan = false;
    bool startFade = false;
    bool mayDestroy = false;   // once the fade is over
};
FlashStep FlashStepAt(int stepsBefore);

// The slam landing's clock: pairs on steps 1, 66 and 131, leave at 155, or 25 steps after a pair
// that found no ground.
struct SlamLandClock {
    static constexpr int kNumWaves = 3;
    static constexpr int kWaveFrequencyFrames = 65;
    static constexpr int kDelayAfterLastWaveFrames = 25;
    enum class Act { NOTHING, PAIR, LEAVE };
    int abortTimer = 0;

    Act Step(int timerFrames);
    void PairFailed() { abortTimer = kDelayAfterLastWaveFrames; }
};

// The bullet origin's target: the candidate scoring highest (the first on equal scores), where a
// candidate scores its squared distance to the hero, less 50000 within 64 units of the lantern's
// spawn point. None without candidates.
constexpr float kNearSpawnPenalty = 50000.0f;
constexpr float kNearSpawnDistance = 64.0f;
float BulletHellTargetScore(engine::Vec3 candidate, engine::Vec3 hero, engine::Vec3 spawn);
std::optional<size_t> ChooseBulletHellTarget(const std::vector<engine::Vec3>& candidates, engine::Vec3 hero, engine::Vec3 spawn);

// The talk: which of the nine dialogues it plays (named as the skeleton's fields), where its box
// goes and where the closed box leads. The maze's figure unleashes itself; the quest's skeleton
// says the intro or the defeat of its tier (any tier past the third says the fourth's).
std::string_view TalkDialogueName(Quests::QuestId role, int tier, bool defeated);
// The box would cover a skeleton standing high on the screen: it opens at the bottom then.
constexpr float kTalkBoxLift = 125.0f;
constexpr float kTalkBoxTopMargin = 64.0f;
constexpr bool IsTalkBoxAtBottom(float skeletonY, float screenTop) { return skeletonY + kTalkBoxLift > screenTop - kTalkBoxTopMargin; }
enum class AfterTalk { LAUGH, DIE, IDLE };
AfterTalk AfterTalkFor(Quests::QuestId role, int tier, bool defeated);

// The state keys registered for a tier, in registration order.
std::vector<std::string> StateNamesForTier(int tier);
// The state key of a nested state's type name.
std::string StateKey(std::string_view typeName);

} // namespace Enemies::Super_Skeleton::Rules
