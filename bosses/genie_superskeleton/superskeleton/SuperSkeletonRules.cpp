/*
 * Answers the skeleton's numeric and naming questions from plain arguments, without touching the
 * world. Most of it is stateless functions; the bop memory and the slam clock keep a few counters
 * that their caller advances with its own step count. Randomness comes in through the draw
 * callback of ChooseIdle, so a fixed draw gives a repeatable choice. The tier runs through much of
 * it, setting pauses, health, dialogue and the list of states, and the role from ChooseRole feeds
 * the health, the talk and what follows it.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonRules.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Enemies::Super_Skeleton::Rules {

namespace {
constexpr float kHealthCutShare = 0.33f;
constexpr float kBonePileRiseSeconds = 0.7f;
constexpr float kJumpPrepSeconds = 0.25f;
constexpr float kLandSeconds = 0.6f;
constexpr float kJumpPrepEvadeSeconds = 0.05f;
constexpr float kLandEvadeSeconds = 0.1f;
constexpr float kHopFactor = 9.0f;
constexpr float kHopBackFactor = -12.0f;
constexpr float kHopSpeed = 250.0f;
constexpr float kBigJumpFactor = 13.0f;
constexpr float kBigJumpAfterBackFactor = 16.0f;
constexpr float kBigJumpSpeed = 360.0f;
constexpr float kEvadeFactor = -20.0f;
constexpr float kEvadeSpeed = 360.0f;
constexpr int kFlashCyanStep = 4;
constexpr int kFlashFadeStep = 8;
constexpr int kFlashDestroyFromStep = 9;
constexpr std::string_view kStateKeyPrefix = "Enemies.Super_Skeleton.SuperSkeleton+";
} // namespace

Quests::QuestId ChooseRole(bool mazeStartRoom, bool questStarted, bool questComplete)
{
    // The maze's room is tested first, so it wins whatever the quest's state is. A quest not yet
    // started and one already complete both give NONE, the role whose health AdjustedHealth cuts.
    if (mazeStartRoom) return Quests::QuestId::PATH_OF_THE_DEAD;
    if (!questStarted || questComplete) return Quests::QuestId::NONE;
    return Quests::QuestId::SUPER_SKELETON;
}

std::string_view RoleName(Quests::QuestId role)
{
    switch (role) {
    case Quests::QuestId::PATH_OF_THE_DEAD: return "PATH_OF_THE_DEAD";
    case Quests::QuestId::SUPER_SKELETON: return "SUPER_SKELETON";
    default: return "NONE";
    }
}

float DelayMult(int tier)
{
    switch (tier) {
    case 2: return 0.9f;
    case 3: return 0.8f;
    case 4: return 0.7f;
    default: return 1.0f;
    }
}

int HealthCut(float health)
{
    // The cast truncates before the evening: a health of 40 gives 13.2, then 13, then 14.
    const int r = static_cast<int>(health * kHealthCutShare);
    return r % 2 != 0 ? r + 1 : r;
}

float AdjustedHealth(float health, int tier, Quests::QuestId role)
{
    const int cut = role == Quests::QuestId::NONE ? HealthCut(health) : 0;
    // For a health of 40 at tier 3 the bonus is 4: the role NONE ends at 40 + 4 - 14 = 30, another
    // role at 44.
    return health + static_cast<float>(2 * tier - 2 - cut);
}

int HalfRoundedToEven(float value)
{
    const double half = static_cast<double>(value) * 0.5;
    // Flooring, unlike a cast, keeps the rest between 0 and 1 for negative values too: -5 halves
    // to -2.5, floors to -3 with a rest of 0.5, and the odd -3 moves up to -2.
    const double low = std::floor(half);
    const double rest = half - low;
    if (rest > 0.5) return static_cast<int>(low) + 1;
    if (rest < 0.5) return static_cast<int>(low);
    const int l = static_cast<int>(low);
    return l % 2 == 0 ? l : l + 1;
}

void BopMemory::OnBopped(int now)
{
    // The test must come before frameLastBopped is overwritten, or each bop would be compared with
    // itself. Bops at steps 10 and 60 open the window at 60, and ShouldEvadeBop then holds through
    // step 114; a further bop at 150 opens it anew, being 90 steps after the last.
    if (frameLastBopped >= 0 && now - frameLastBopped < kBopWindowFrames) frameLastShouldDoBoppedReaction = now;
    frameLastBopped = now;
}

bool BopMemory::ShouldEvadeBop(int now) const
{
    return frameLastShouldDoBoppedReaction >= 0 && now - frameLastShouldDoBoppedReaction < kEvadeFrames;
}

void BopMemory::EvadedBop()
{
    // Both marks go back to -1, meaning none, so the next bop counts as a first one and two are
    // needed again.
    frameLastBopped = -1;
    frameLastShouldDoBoppedReaction = -1;
}

int IdleWeight(int choicesSince, int b)
{
    // The growth is steep, so a neglected choice soon dominates: n = 0 gives 25 + 5 x 1 = 30,
    // while n = 2 gives floor(15.58) = 15 and so 100, or 175 with b = 2.
    const int grown = static_cast<int>(std::floor(std::pow(static_cast<double>(choicesSince + 1), 2.5)));
    return 25 + b * 5 * grown;
}

int IdleWeightOf(const IdleCandidate& candidate, const MoveMemory& memory, int moveCount)
{
    const int b = candidate.isMove && candidate.ownTier && moveCount > 1 ? 2 : 1;
    return IdleWeight(memory.GetNumSince(candidate.key), b);
}

int ChooseIdle(const std::vector<IdleCandidate>& candidates, const MoveMemory& memory, int moveStates,
               const std::function<int(int sum)>& draw)
{
    if (candidates.empty()) return -1;
    // A new move of the skeleton's own tier is taken without a draw, so it is shown before the
    // weights matter; the order of the candidates decides between several.
    for (size_t i = 0; i < candidates.size(); ++i) {
        const IdleCandidate& c = candidates[i];
        if (c.isMove && c.ownTier && !c.enteredBefore) return static_cast<int>(i);
    }
    std::vector<int> weights;
    weights.reserve(candidates.size());
    int sum = 0;
    for (const IdleCandidate& c : candidates) {
        weights.push_back(IdleWeightOf(c, memory, moveStates));
        sum += weights.back();
    }
    // Without a draw function r is 0, which picks the first candidate, as the weights are
    // positive.
    const int r = draw ? draw(sum) : 0;
    int running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // The comparison must be strict for each candidate to get exactly its weight in values of
        // r: with weights 30 and 100, r = 29 picks index 0 and r = 30 picks index 1. The return
        // after the loop catches an r at or above the sum.
        if (running > r) return static_cast<int>(i);
    }
    return static_cast<int>(weights.size()) - 1;
}

bool IsBigJump(int jumpCount) { return jumpCount % 3 == 0; }

JumpParams JumpFor(int jumpCount, bool evading, bool hopBackwards, bool lastJumpWasBackwards)
{
    JumpParams p;
    // Evasion overrides the cycle, whatever the count says.
    if (evading) {
        p.a = kEvadeFactor;
        p.v = kEvadeSpeed;
        p.harmless = true;
        return p;
    }
    // Three jumps make a cycle: a hop, a hop that may go backwards, then the big jump on counts 3,
    // 6 and so on, in step with IsBigJump. After a backward jump the big one reaches further, with
    // a factor of 16 instead of 13.
    switch (jumpCount % 3) {
    case 1:
        p.a = kHopFactor;
        p.v = kHopSpeed;
        break;
    case 2:
        p.a = hopBackwards ? kHopBackFactor : kHopFactor;
        p.v = kHopSpeed;
        break;
    default:
        p.facesPlayer = true;
        p.a = lastJumpWasBackwards ? kBigJumpAfterBackFactor : kBigJumpFactor;
        p.v = kBigJumpSpeed;
        break;
    }
    return p;
}

// While evading, the pause is a fixed time that the tier does not scale.
float JumpPrepWaitSeconds(float delayMult, bool evading) { return evading ? kJumpPrepEvadeSeconds : delayMult * kJumpPrepSeconds; }
float LandWaitSeconds(float delayMult, bool evading) { return evading ? kLandEvadeSeconds : delayMult * kLandSeconds; }
float BonePileRiseDelaySeconds(float delayMult) { return delayMult * kBonePileRiseSeconds; }

std::optional<int> SpriteIndexOf(std::string_view spriteName)
{
    const size_t underscore = spriteName.rfind('_');
    // The whole rest must be digits, with a leading minus allowed: "a_12" gives 12, while "a_",
    // "a_12b" and a number too large for an int give none.
    const std::string_view digits = underscore == std::string_view::npos ? spriteName : spriteName.substr(underscore + 1);
    if (digits.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

int ClampLanternTier(int tier) { return std::clamp(tier, 1, 4); }

engine::Vec2 GlowFollow(engine::Vec2 glow, engine::Vec2 target, float rubberBand, float followSpeed, float stepSeconds)
{
    engine::Vec2 p = glow;
    const float dx = p.x - target.x, dy = p.y - target.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The glow is first pulled onto a circle of radius rubberBand round the target, then eased
    // towards it. From 30 units away with a band of 10, a speed of 5 and a step of 0.02 seconds,
    // it lands at 10 and then at 9. Clamping t to 1 keeps a long step from overshooting.
    if (distance > rubberBand && distance > 0.0f) {
        const float keep = rubberBand / distance;
        p = {target.x + dx * keep, target.y + dy * keep};
    }
    const float t = std::clamp(followSpeed * stepSeconds, 0.0f, 1.0f);
    return {p.x + (target.x - p.x) * t, p.y + (target.y - p.y) * t};
}

float GlowPulseAlpha(float factor, float defaultAlpha, float alphaRange, float speed, float seconds)
{
    // The sine spans half the range to each side: a default of 0.5 and a range of 0.4 swing
    // between 0.3 and 0.7 before the factor.
    return factor * (defaultAlpha + alphaRange * std::sin(seconds * speed) * 0.5f);
}

FlashStep FlashStepAt(int stepsBefore)
{
    FlashStep s;
    // The first two hold on one step each, so a caller that skips a count would miss them;
    // mayDestroy stays true from its step on.
    s.turnCyan = stepsBefore == kFlashCyanStep;
    s.startFade = stepsBefore == kFlashFadeStep;
    s.mayDestroy = stepsBefore >= kFlashDestroyFromStep;
    return s;
}

SlamLandClock::Act SlamLandClock::Step(int timerFrames)
{
    // A running abort takes over from the frame clock, so no further pair comes. If the pair of
    // step 66 fails, the countdown from 25 begins on step 67 and reaches 0, and so LEAVE, on step
    // 91.
    if (abortTimer >= 1) {
        --abortTimer;
        return abortTimer == 0 ? Act::LEAVE : Act::NOTHING;
    }
    for (int k = 0; k < kNumWaves; ++k) {
        if (timerFrames == 1 + k * kWaveFrequencyFrames) return Act::PAIR;
    }
    if (timerFrames >= (kNumWaves - 1) * kWaveFrequencyFrames + kDelayAfterLastWaveFrames) return Act::LEAVE;
    return Act::NOTHING;
}

std::string_view TalkDialogueName(Quests::QuestId role, int tier, bool defeated)
{
    if (role == Quests::QuestId::PATH_OF_THE_DEAD) return "dialoguePOTDSuperSkeletonUnleash";
    static constexpr std::string_view kIntro[] = {"dialogueSuperSkeletonIntroSkeleton1", "dialogueSuperSkeletonIntroSkeleton2",
                                                  "dialogueSuperSkeletonIntroSkeleton3", "dialogueSuperSkeletonIntroSkeleton4"};
    static constexpr std::string_view kDefeat[] = {"dialogueSuperSkeletonDefeatSkeleton1", "dialogueSuperSkeletonDefeatSkeleton2",
                                                   "dialogueSuperSkeletonDefeatSkeleton3", "dialogueSuperSkeletonDefeatSkeleton4"};
    // Tiers below 1 fall to the last entry as well, which keeps the index inside both arrays.
    const int index = tier >= 1 && tier <= 3 ? tier - 1 : 3;
    return defeated ? kDefeat[index] : kIntro[index];
}

AfterTalk AfterTalkFor(Quests::QuestId role, int tier, bool defeated)
{
    // The order matters: the maze's figure laughs even if defeated is set. Of the defeated, the
    // quest's skeleton laughs below tier 4, while the role NONE dies at any tier.
    if (role == Quests::QuestId::PATH_OF_THE_DEAD) return AfterTalk::LAUGH;
    if (!defeated) return AfterTalk::IDLE;
    if (role == Quests::QuestId::SUPER_SKELETON && tier < TIER_FOR_BULLET_HELL) return AfterTalk::LAUGH;
    return AfterTalk::DIE;
}

std::string StateKey(std::string_view typeName) { return std::string(kStateKeyPrefix) + std::string(typeName); }

std::vector<std::string> StateNamesForTier(int tier)
{
    std::vector<std::string> names = {"Idle", "JumpPrep", "Jump", "Fall", "Land", "Crumble", "BonePile", "RiseTele",
                                      "Rise", "TalkToPlayer", "JumpOffscreen", "Laugh", "DefeatRecoil", "Die"};
    // The lists add up, giving 14 names at tier 1, 16 at 2, 21 at 3 and 23 from 4 on. These limits
    // must stay in step with the TIER_FOR constants.
    if (tier > 1) names.insert(names.end(), {"ThrowProjectilesTele", "ThrowProjectiles"});
    if (tier > 2) {
        names.insert(names.end(), {"SuperSlamJumpTele", "SuperSlamJump", "SuperSlamFallTele", "SuperSlamFall", "SuperSlamLand"});
    }
    if (tier > 3) names.insert(names.end(), {"BulletHellTel", "BulletHell"});
    return names;
}

float BulletHellTargetScore(engine::Vec3 candidate, engine::Vec3 hero, engine::Vec3 spawn)
{
    const engine::Vec3 toHero = candidate - hero;
    const engine::Vec3 toSpawn = candidate - spawn;
    float score = toHero.x * toHero.x + toHero.y * toHero.y + toHero.z * toHero.z;
    // Squared lengths are compared, so no root is needed. A candidate 200 units from the hero but
    // near the spawn scores 40000 - 50000 = -10000 and loses even to one 10 units from the hero,
    // with 100.
    if (toSpawn.x * toSpawn.x + toSpawn.y * toSpawn.y + toSpawn.z * toSpawn.z < kNearSpawnDistance * kNearSpawnDistance) score -= kNearSpawnPenalty;
    return score;
}

std::optional<size_t> ChooseBulletHellTarget(const std::vector<engine::Vec3>& candidates, engine::Vec3 hero, engine::Vec3 spawn)
{
    std::optional<size_t> best;
    float bestScore = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const float score = BulletHellTargetScore(candidates[i], hero, spawn);
        // Scores can be negative, so the first candidate is taken through the empty best and not
        // by beating 0.
        if (!best || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

} // namespace Enemies::Super_Skeleton::Rules
