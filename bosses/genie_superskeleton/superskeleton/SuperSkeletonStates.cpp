/*
 * Runs the skeleton's states on a shared base that counts steps, times cool-downs, digs, and
 * handles hits and defeat. A pile rises through RiseTele and Rise into Idle or a talk, and Idle
 * picks either a move or the jump cycle. That cycle goes JumpPrep, Jump, Fall and Land, round
 * again until a big jump's landing crumbles the skeleton back into a pile. Jump's count is shared
 * with JumpPrep and Fall. The base exit resets body shape, gravity and shake, so a state sets up
 * what it needs on entry, after calling the base entry.
 */
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"

#include <cmath>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace Enemies::Super_Skeleton {

namespace {
using ANIM = SuperSkeletonAnimation::ANIM;
using Self = SuperSkeleton;

constexpr float kStepsPerSecond = static_cast<float>(Rules::kStepsPerSecond);
constexpr float kDigHeight = 10.0f;
constexpr int kDigMinDustPuffs = 3;
constexpr uint32_t kAnyDirt = 0;
// A bit to test in DigData::dirtIDs, which can hold several kinds of dirt at once.
constexpr uint32_t kMagicDirt = 64;
constexpr int kShieldNearMin = 8, kShieldNearMax = 16;   // whole units towards the hero
constexpr int kShieldRadiusMin = 4, kShieldRadiusMax = 20;
constexpr float kBonePileKnockBack = 13.0f;
constexpr int kHopBackPercent = 33;
constexpr std::string_view kFactTierOne = "ENCOUNTERED_IN_TIER_ONE";
constexpr std::string_view kFactTierThree = "ENCOUNTERED_IN_TIER_THREE";

void ShakeCamera(float x, float y, float decrease)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, decrease, 1.0f, false, true);
}

bool Probe(GroundDetection* probe) { return probe && probe->CheckForGrounded(0.0f, false, false, false); }

// With the pass-through shape on, OnHit's shield branch does not match, as it looks for the bone
// pile shape by name.
std::string_view PileShape(const SuperSkeleton& s) { return s.IsPathOfTheDead() ? Self::BODY_SHAPE_PASS_THROUGH : Self::BODY_SHAPE_BONE_PILE; }

// The base OnStateExit makes the body dynamic again, so BonePile, RiseTele and Rise each have to
// call this on entry.
void MakeKinematic(SuperSkeleton& s)
{
    if (s.enemy && s.enemy->m_Body) s.enemy->m_Body->SetKinematic(true);
}
} // namespace

// --- the base ---

void Self::SuperSkeletonState::OnStateEnter()
{
    State::OnStateEnter();
    timerFrames = 0;
    timerSeconds = 0.0f;
    hasEnteredStateBefore = true;
    // Cleared here, so a state that wants its x speed held must call
    // MaintainConstantHorizontalVelocity after this base entry.
    maintainConstantHorizontalVelocity = false;
    engine::Log::Info("super skeleton state: " + std::string(Name()));
}

// Undoes whatever a state may have changed on the body, so that no state has to clean up for
// another. An override that wants a different final value must set it after calling this.
void Self::SuperSkeletonState::OnStateExit()
{
    Self& s = *superSkeleton;
    if (s.enemy) {
        s.enemy->m_Harmless = false;
        if (s.enemy->m_Body) {
            s.enemy->m_Body->SetGravityScale(kGravityScale);
            s.enemy->m_Body->SetKinematic(false);
        }
    }
    s.SetBodyShape(BODY_SHAPE_DEFAULT);
    if (s.detectionGround) s.detectionGround->m_UpdateFreq = 3;
    if (s.shake) s.shake->StopShake();
    maintainConstantHorizontalVelocity = false;
    // Cool-downs run from the end of a move, so a long move does not eat into its own delay.
    frameLastExitedState = StageStep();
}

void Self::SuperSkeletonState::OnFixedUpdate()
{
    // The timers go up before Step, so the first Step of a state sees timerFrames at 1, not 0.
    ++timerFrames;
    timerSeconds += 1.0f / kStepsPerSecond;
    Step();
}

void Self::SuperSkeletonState::OnUnpausedUnfrozenFixedUpdate()
{
    if (!maintainConstantHorizontalVelocity) return;
    const engine::Vec2 v = Velocity();
    // Only x is forced back. With 120 stored and the body falling at 35, the result is {120, -35},
    // whatever a collision did to x.
    SetVelocity({velXStore, v.y});
}

int Self::SuperSkeletonState::GetDelaySeconds() const
{
    return IsMoveStartState() ? Rules::LanternMoveDelaySeconds(superSkeleton->currentTier, GetAssociatedTier()) : 0;
}

bool Self::SuperSkeletonState::CanDoMove() const
{
    const int delay = GetDelaySeconds();
    // A delay of 0 makes the move ready at once, whenever it last ended. With a delay of 5 it is
    // still refused at exactly 5 seconds and allowed from the next step.
    if (delay < 1) return true;
    return GetSecondsSince() > static_cast<float>(delay);
}

bool Self::SuperSkeletonState::IsAssociatedTier() const
{
    const int tier = GetAssociatedTier();
    // A move without a tier of its own reports a value below 1, which must not match.
    return tier >= 1 && tier == superSkeleton->currentTier;
}

float Self::SuperSkeletonState::GetSecondsSince() const
{
    return static_cast<float>(StageStep() - frameLastExitedState) / kStepsPerSecond;
}

bool Self::SuperSkeletonState::IsPlayerInRange(float range) const
{
    const Player* hero = Hero();
    if (!hero) return false;
    // Height is ignored, and without a hero the answer is false, so a state waiting on this needs
    // another way out.
    return std::fabs(superSkeleton->GetObject().Position().x - hero->GetObject().Position().x) < range;
}

void Self::SuperSkeletonState::FacePlayer(bool towards)
{
    const Player* hero = Hero();
    if (!hero || !superSkeleton->enemy) return;
    const float dx = hero->GetObject().Position().x - superSkeleton->GetObject().Position().x;
    // A hero straight above or below counts as being on the right. With the hero 30 units to the
    // left, sign is -1: Flip gets false when facing towards him and true when facing away.
    const float sign = dx < 0.0f ? -1.0f : 1.0f;
    superSkeleton->enemy->Flip((towards ? 1.0f : -1.0f) * sign > 0.0f);
}

void Self::SuperSkeletonState::MaintainConstantHorizontalVelocity()
{
    maintainConstantHorizontalVelocity = true;
    // Takes the speed at the moment of the call, so set the velocity first. Called after
    // SetVelocity({}), it pins the body in place sideways.
    velXStore = Velocity().x;
}

void Self::SuperSkeletonState::SetVelocity(engine::Vec2 v) const
{
    if (superSkeleton->enemy && superSkeleton->enemy->m_Body) superSkeleton->enemy->m_Body->SetVelocity(v);
}

engine::Vec2 Self::SuperSkeletonState::Velocity() const
{
    return superSkeleton->enemy && superSkeleton->enemy->m_Body ? superSkeleton->enemy->m_Body->Velocity() : engine::Vec2{};
}

bool Self::SuperSkeletonState::AnimFinished() const
{
    const Animated* anim = superSkeleton->enemy ? superSkeleton->enemy->m_Anim : nullptr;
    // A missing animation counts as finished, so the states that wait for a clip's end move on
    // instead of hanging.
    return !anim || anim->HasFinished();
}

void Self::SuperSkeletonState::LockHero()
{
    Player* hero = Hero();
    if (!hero) return;
    hero->ResetStates(hero->IsGrounded(), true, true, true, true, false, false, false, nullptr, true);
    hero->SetInvincible(-1, false);
    if (PlayerInput* input = hero->Input()) input->DisableInput(std::string(kDisableInputKey), true, true);
}

void Self::SuperSkeletonState::DigBelow(Vazovi::DigData& digData, bool& digBlocked)
{
    digData = {};
    digBlocked = false;
    Self& s = *superSkeleton;
    // Returns with digBlocked still false, so a caller that must stop on such ground has to probe
    // for it itself, as SuperSlamFall does.
    if (s.IsProbeGrounded(s.detectionNonDiggableGroundLower)) return;
    Level* level = s.SkeletonLevel();
    Vazovi* shovel = Vazovi::Instance();
    if (!level || !shovel) return;
    const engine::Rect bounds = s.currentBodyShape ? s.currentBodyShape->GetSolidColliderBounds() : engine::Rect{};
    const float centreX = bounds.width > 0.0f ? bounds.x + bounds.width * 0.5f : s.GetObject().Position().x;
    const float y = s.digPointBelow ? s.digPointBelow->Position().y : s.GetObject().Position().y;
    // The strip is slightly wider than the body, so that the body fits the hole. Solid bounds at x
    // 40 with width 15.3 give a centre of 47.65 and a strip 16.2 wide.
    const engine::Vec2 size{std::ceil(bounds.width) + 0.2f, kDigHeight};
    digData = shovel->Dig(engine::Vec3{centreX, y, 0.0f}, &level->TerrainLink(), size, false, kAnyDirt, kDigMinDustPuffs);
    // Progress wins over blocking: if any dirt was dug or hit, magic dirt in the same strip does
    // not set digBlocked, and the caller may dig on.
    if (digData.digging || digData.hitDirtTile) {
        ShakeCamera(2.0f, 4.0f, 0.82f);
    } else if ((digData.dirtIDs & kMagicDirt) != 0u) {
        digBlocked = true;
    }
}

void Self::SuperSkeletonState::OnHit(Enemy::TakeHitData* data)
{
    if (!data) return;
    Self& s = *superSkeleton;
    // Spikes cannot hurt a living skeleton. The early return also skips the bop handling at the
    // end.
    if (s.enemy && s.enemy->m_Health > 0.0f && data->doDamage && data->doDamage->m_IsSpike) {
        data->CancelHit();
        return;
    }
    const bool fromHero = data->player || data->bopped || (data->doDamage && data->doDamage->m_IsFromPlayer) || data->projectile;
    if (s.currentBodyShape && s.currentBodyShape->GetName() == BODY_SHAPE_BONE_PILE && fromHero) {
        if (s.shake && !s.shake->IsShaking()) s.shake->StartShake(2.0f, 0.0f, false, 1.3f, 0.87f);
        // Direct means the hero's own contact, with neither a damage object nor a projectile; only
        // then is the effect placed between the two and the hero pushed off.
        const bool direct = (data->player || data->bopped) && !data->doDamage && !data->projectile;
        const engine::Vec3 centre = s.GetObject().Position() + engine::Vec3{s.enemy->m_CenterOffset.x, s.enemy->m_CenterOffset.y, 0.0f};
        engine::Vec3 at = centre;
        // Where the shield shows is cosmetic: the system generator, not the run's.
        engine::SystemRandom& random = Utilities::SystemRandom();
        if (direct && Hero()) {
            const engine::Vec3 hero = Hero()->GetObject().Position();
            const engine::Vec3 d = hero - centre;
            const float distance = std::sqrt(d.x * d.x + d.y * d.y);
            const float towards = static_cast<float>(random.Next(kShieldNearMin, kShieldNearMax));
            // Puts the effect the drawn distance along the line to the hero: 20 units away with 10
            // drawn gives the midpoint. A hero nearer than that gets it on himself, which also
            // keeps a zero distance out of the division.
            at = distance <= towards || distance <= 0.0f ? hero : centre + d * (towards / distance);
        } else {
            const float radius = static_cast<float>(random.Next(kShieldRadiusMin, kShieldRadiusMax));
            const float angle = static_cast<float>(random.NextDouble()) * 6.2831853f;
            // The square root spreads the points evenly over the disc; without it they would crowd
            // the centre. A draw of 0.25 lands at half the radius.
            const float r = radius * std::sqrt(static_cast<float>(random.NextDouble()));
            at = centre + engine::Vec3{r * std::cos(angle), r * std::sin(angle), 0.0f};
        }
        VeravaEffect::StartEffect(at);
        // A bop shows the shield but gives no knock-back here.
        if (direct && !data->bopped && Hero()) Hero()->InstantKnockBack(kBonePileKnockBack);
    }
    if (data->bopped) s.OnBopped();
}

void Self::SuperSkeletonState::OnDie(Enemy::DeathData* data)
{
    // The ordinary death is refused on each call, even after defeat, because the defeat is played
    // out by states instead.
    if (data) data->DontDie();
    Self& s = *superSkeleton;
    if (!s.enemy || s.enemy->m_Health > 0.0f || s.isDefeated) return;
    s.enemy->LeavePushedState(false);
    // Set before the state change, so a further death report returns above and cannot restart
    // DefeatRecoil.
    s.isDefeated = true;
    s.enemy->m_Hittable = false;
    ChangeState<DefeatRecoil>();
}

// --- the bone pile and the rise ---

Self::Crumble::Crumble(SuperSkeleton& owner, bool bindHooks) : SuperSkeletonState(owner)
{
    // The hook captures this state, so the state has to live as long as the animation can call it.
    if (!bindHooks) return;
    owner.animation.SetFrameDelegate(ANIM::crumble, kPileFrame, [this] {
        // The hook belongs to the clip, not to the state, so it checks that this state is still
        // current before touching the shape and layer.
        if (superSkeleton->CurrentState() != this) return;
        superSkeleton->SetBodyShape(BODY_SHAPE_BONE_PILE);
        Anim().SetSortingLayer("Solid", -5);
    });
}

void Self::Crumble::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    superSkeleton->EvadedBop();
    Anim().PlayAnim(ANIM::crumble);
    // Harmless from the first frame of the collapse; the frame hook changes to the pile shape part
    // way through.
    superSkeleton->SetBodyShape(BODY_SHAPE_DEFAULT_HARMLESS);
    CrumbleSFX();
}

void Self::Crumble::Step()
{
    if (AnimFinished()) ChangeState<BonePile>();
}

void Self::BonePile::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().SetSortingLayer("Solid", -5);
    Anim().PlayAnim(ANIM::pile);
    superSkeleton->SetBodyShape(PileShape(*superSkeleton));
    if (superSkeleton->IsPathOfTheDead()) MakeKinematic(*superSkeleton);
}

void Self::BonePile::Step()
{
    Self& s = *superSkeleton;
    Level* level = s.SkeletonLevel();
    const StageController* stage = StageController::Instance();
    const bool isCurrentLevel = level && stage && stage->m_CurrentLevel == level;
    // Aggro latches: once set it is not worked out again here, so a hero who steps back out of the
    // zone does not calm the pile. Ambush rooms wait for the ambush instead of the zone.
    if (!isAggroed && level) {
        if (level->m_IsAmbushRoom) {
            isAggroed = level->m_AmbushIsActivated;
        } else {
            isAggroed = s.enemy && s.enemy->m_WithinReactingZone && isCurrentLevel;
        }
    }
    // On the path of the dead only the reveal and the current level count. Elsewhere the first
    // rise comes as soon as the pile is aggroed, and later ones also wait out the delay.
    const bool rises = s.IsPathOfTheDead()
                           ? s.isRevealedInPathOfTheDead && isCurrentLevel
                           : isAggroed && (!hasRisenOnce || timerSeconds >= Rules::BonePileRiseDelaySeconds(s.delayMult));
    if (!rises) return;
    hasRisenOnce = true;
    ChangeState<RiseTele>();
}

void Self::RiseTele::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    if (superSkeleton->shake) superSkeleton->shake->StartShake(2.0f, 0.0f, true, 1.3f, 0.87f);
    superSkeleton->SetBodyShape(PileShape(*superSkeleton));
    if (superSkeleton->IsPathOfTheDead()) {
        MakeKinematic(*superSkeleton);
        Anim().PathOfTheDead_SetToForeground();
    }
    RiseSFX();
}

void Self::RiseTele::Step()
{
    // No StopShake is needed here, since the base exit ends the shake.
    if (timerSeconds > kSeconds) ChangeState<Rise>();
}

Self::Rise::Rise(SuperSkeleton& owner, bool bindHooks) : SuperSkeletonState(owner)
{
    if (!bindHooks) return;
    owner.animation.SetFrameDelegate(ANIM::rise, kForegroundFrame, [this] {
        if (superSkeleton->CurrentState() == this) Anim().SetSortingLayer("Default", 1);
    });
    owner.animation.SetFrameDelegate(ANIM::rise, kHarmlessFrame, [this] {
        // When a talk follows, the shape set on entry stays for the whole clip.
        if (superSkeleton->CurrentState() == this && !willTalkToPlayer) superSkeleton->SetBodyShape(BODY_SHAPE_DEFAULT_HARMLESS);
    });
}

void Self::Rise::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Self& s = *superSkeleton;
    const bool quest = s.currentQuestBehaviour == Quests::QuestId::SUPER_SKELETON;
    // Decided before the clip starts, because the frame hook reads it. A quest talk comes on the
    // first rise only, one on the path of the dead on every rise.
    willTalkToPlayer = (quest && !hasRisenOnce) || s.IsPathOfTheDead();
    if (quest && !hasRisenOnce) {
        // Tiers other than 1 and 3 give an empty fact, and the quest is left alone.
        const std::string_view fact = s.currentTier == 1 ? kFactTierOne : s.currentTier == 3 ? kFactTierThree : std::string_view{};
        if (!fact.empty()) {
            Quests::Quest* q = Quests::QuestCatalogue::Find(Quests::QuestId::SUPER_SKELETON);
            // A catalogue without the fact is reported; the rise goes on.
            if (q && q->FactToIndex(fact) >= 0) q->SetFact(fact, true, true, false);
            else engine::Log::Error("super skeleton: the quest SUPER_SKELETON has no fact \"" + std::string(fact) + "\"");
        }
    }
    Anim().PlayAnim(ANIM::rise);
    if (!willTalkToPlayer) s.ShowHealthBar();
    s.SetBodyShape(PileShape(s));
    if (s.IsPathOfTheDead()) MakeKinematic(s);
}

void Self::Rise::Step()
{
    // The equality makes the lock happen once per rise. It comes before the end-of-clip test, so
    // it still happens if the clip ends on that same step.
    if (superSkeleton->IsPathOfTheDead() && timerFrames == kLockHeroStep) {
        LockHero();
    }
    if (!AnimFinished()) return;
    if (willTalkToPlayer) ChangeState<TalkToPlayer>();
    else ChangeState<Idle>();
}

void Self::Rise::OnStateExit()
{
    SuperSkeletonState::OnStateExit();
    // Set on the way out, so the entry code still sees false during the first rise.
    hasRisenOnce = true;
    // The pile was drawn on the \"Solid\" layer at -5; this brings the skeleton forward even if
    // the clip was cut short before its foreground frame.
    Anim().SetSortingLayer("Default", 1);
}

// --- the idle choice and the jump cycle ---

void Self::Idle::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    // An empty key is what lets Step choose, so each visit to Idle makes one new choice.
    chosenKey.clear();
    FacePlayer(true);
    Anim().PlayAnim(ANIM::idle);
}

void Self::Idle::Step()
{
    if (!chosenKey.empty() || timerSeconds < kChooseAfterSeconds) return;
    Self& s = *superSkeleton;
    std::vector<Rules::IdleCandidate> candidates;
    // JumpPrep is always a candidate and always first, so the list is never empty and index 0 is a
    // valid fallback with all moves cooling down.
    candidates.push_back({GetStateKey<JumpPrep>(), false, false, false});
    for (const SuperSkeletonState* move : s.moveStartStates) {
        if (!move->CanDoMove()) continue;
        candidates.push_back({move->GetKey(), true, move->IsAssociatedTier(), move->HasEnteredStateBefore()});
    }
    // A move on cool-down still counts towards the own move's double weight.
    const int chosen = Rules::ChooseIdle(candidates, s.stateRepetitionBuffer, static_cast<int>(s.moveStartStates.size()),
                                         [](int sum) { return engine::Random::Range(0, sum); });
    chosenKey = candidates[static_cast<size_t>(chosen < 0 ? 0 : chosen)].key;
    // Recorded before the state changes, so the next choice can weigh the repetition.
    s.stateRepetitionBuffer.Push(chosenKey);
    s.stateMachine->ChangeState(chosenKey);
}

void Self::JumpPrep::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    SetVelocity({});
    MaintainConstantHorizontalVelocity();
    superSkeleton->SetBodyShape(BODY_SHAPE_JUMP_CROUCH);
    const Jump* jump = GetState<Jump>();
    // The count holds jumps already started, so the crouch clip plays before the first jump of
    // each three, at counts 0, 3 and 6.
    if (!jump || jump->jumpCount % 3 == 0) Anim().PlayAnim(ANIM::jump_tel);
}

void Self::JumpPrep::Step()
{
    // Worked out afresh each step, so a bop to evade can change the wait in the middle of the
    // crouch.
    if (timerSeconds >= Rules::JumpPrepWaitSeconds(superSkeleton->delayMult, superSkeleton->ShouldEvadeBop())) ChangeState<Jump>();
}

void Self::Jump::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Self& s = *superSkeleton;
    // Raised first, so the first jump is number 1; a backward hop is possible on jumps 2, 5, 8 and
    // so on, unless evading.
    ++jumpCount;
    const bool evading = s.ShouldEvadeBop();
    if (evading) s.EvadedBop();
    // The global generator is drawn only where the hop may go backwards.
    const bool hopBack = !evading && jumpCount % 3 == 2 && Utilities::GetRandomPercent(kHopBackPercent);
    const Rules::JumpParams p = Rules::JumpFor(jumpCount, evading, hopBack, lastJumpWasBackwards);
    if (p.facesPlayer) FacePlayer(true);
    Anim().PlayAnim(ANIM::jump);
    s.SetBodyShape(p.harmless ? BODY_SHAPE_JUMP_HARMLESS : BODY_SHAPE_JUMP);
    // Updated only after JumpFor has read the previous jump's value.
    lastJumpWasBackwards = p.a < 0.0f;
    const float facing = s.enemy && s.enemy->m_GoingRight ? 1.0f : -1.0f;
    // A negative a moves against the facing: -4 while facing right gives -40, a hop back with the
    // eyes still forward.
    SetVelocity({facing * p.a * 10.0f, p.v});
    MaintainConstantHorizontalVelocity();
    JumpSFX();
}

void Self::Jump::Step()
{
    if (Velocity().y <= 0.0f) ChangeState<Fall>();
}

void Self::Fall::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Self& s = *superSkeleton;
    hasDug = false;
    // Leaving Jump cleared the hold but not the speed, so this picks up the jump's x speed again.
    MaintainConstantHorizontalVelocity();
    s.SetBodyShape(BODY_SHAPE_JUMP);
    if (s.detectionGround) s.detectionGround->m_UpdateFreq = 1;
    // Stays true for the whole fall, so a fall that begins on the ground can land even if the
    // probe's stored result has not caught up.
    groundedOnEntry = Probe(s.detectionGround);
}

void Self::Fall::Step()
{
    Self& s = *superSkeleton;
    const Jump* jump = GetState<Jump>();
    const bool big = jump && Rules::IsBigJump(jump->jumpCount);
    // A big jump digs once per fall, when its lower probe first meets dirt. The return puts off
    // the landing test to a later step, as the ground may just have been dug away.
    if (!hasDug && big && s.IsProbeGrounded(s.detectionDiggableGroundLower)) {
        Vazovi::DigData dig;
        bool blocked = false;
        DigBelow(dig, blocked);
        if (dig.digging || dig.hitDirtTile) engine::Log::Info("super skeleton: dug in");
        SetVelocity({0.0f, Velocity().y});
        // Needed again after the x speed is zeroed; otherwise the hold would bring back the old
        // one and carry the body into the side of the hole.
        MaintainConstantHorizontalVelocity();
        hasDug = true;
        return;
    }
    const bool grounded = (s.detectionGround && s.detectionGround->m_Grounded) || groundedOnEntry;
    if (!grounded) return;
    ShakeCamera(2.0f, big ? 4.0f : 2.0f, 0.82f);
    s.SpawnLandingDust(big ? s.landingDustPointsFeetStrong : s.landingDustPointsFeet);
    LandSFX();
    if (big) ChangeState<Crumble>();
    else ChangeState<Land>();
}

void Self::Fall::OnStateExit()
{
    SuperSkeletonState::OnStateExit();
    // Crumble sets no velocity of its own, so without this the falling body's speed would carry
    // over into it.
    SetVelocity({});
}

void Self::Land::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().PlayAnim(ANIM::jump_end);
    SetVelocity({});
    MaintainConstantHorizontalVelocity();
    superSkeleton->SetBodyShape(BODY_SHAPE_JUMP_CROUCH);
}

void Self::Land::Step()
{
    // Goes back to the crouch and not to Idle, so no new move is chosen between the jumps of a
    // cycle.
    if (timerSeconds >= Rules::LandWaitSeconds(superSkeleton->delayMult, superSkeleton->ShouldEvadeBop())) ChangeState<JumpPrep>();
}

} // namespace Enemies::Super_Skeleton
