// The end of an appearance: the recoil under the lightning strike, the death in explosions and gems,
// the laugh and the leap off the screen that advance the quests.
#include <cmath>
#include <string>

#include "bosses/genie_superskeleton/shared/GenericLightningImpact.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeletonStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "items/Modifiers.hpp"
#include "items/pickups/Collectible.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace Enemies::Super_Skeleton {

namespace {
using ANIM = SuperSkeletonAnimation::ANIM;
using Self = SuperSkeleton;
// Friction only multiplies the speed and never brings it to zero, so below this it counts as
// standing. On the ground, 100 falls to 10.7 after ten steps and to 8.6 after the eleventh.
constexpr float kRestSpeed = 10.0f;
constexpr float kGroundFriction = 0.8f;
constexpr float kAirFriction = 0.96f;
constexpr float kAirLift = 0.99f;
constexpr int kExplosionEveryFrames = 5;
constexpr float kExplosionSpreadX = 50.0f;
constexpr float kExplosionSpreadY = 80.0f;
constexpr int kWhiteFlashFrames = 3;
constexpr float kGemHeight = 48.0f;
constexpr int kTierOfCompletion = 4;
// Continues the steps of ten that JumpOffscreen uses: tiers 1 to 3 advance the quest from stages
// 0, 10 and 20, which leaves 30 for tier 4.
constexpr int kCompletionStage = 30;
constexpr std::string_view kSolidBodyName = "body";   // the enemy's solid body child

engine::Vec3 Centre(const SuperSkeleton& s)
{
    const engine::Vec3 p = s.GetObject().Position();
    const engine::Vec2 o = s.enemy ? s.enemy->m_CenterOffset : engine::Vec2{};
    return {p.x + o.x, p.y + o.y, p.z};
}

bool Grounded(const SuperSkeleton& s) { return s.detectionGround && s.detectionGround->CheckForGrounded(0.0f, false, false, false); }

Quests::Quest* Quest(Quests::QuestId id) { return Quests::QuestCatalogue::Find(id); }

float ScreenBottom()
{
    const engine::Camera* camera = engine::Camera::Main();
    // With no camera the bottom lies so far down that the skeleton never counts as having left the
    // screen.
    return camera ? camera->ViewRect().y : -1.0e9f;
}

void Pooled(std::string_view name, engine::Vec3 at)
{
    bool pooled = false;
    ObjectPool::CreateIfPooledOrFirst(name, 0, at, nullptr, pooled);
}
} // namespace

// --- the recoil ---

void Self::DefeatRecoil::OnStateEnter()
{
    // Sets up the strike, the throw backwards and the end of the fight's effects;
    // OnUnpausedFixedUpdate then carries the motion and picks the next state.
    SuperSkeletonState::OnStateEnter();
    Self& s = *superSkeleton;
    const engine::Vec3 centre = Centre(s);
    engine::SceneObject* o = engine::Templates::TryInstantiate(GenericLightningImpact::kTemplate, centre);
    GenericLightningImpact* impact = o ? o->GetComponent<GenericLightningImpact>() : nullptr;
    if (impact) {
        // The impact runs on its own and may raise its events after the skeleton is gone, so the
        // listeners hold a handle. They are added before Init so that an event raised during it is
        // not missed.
        const engine::Handle<SuperSkeleton> self(&s);
        impact->OnSetSortingLayerInFrontEvent.Add([self] {
            if (SuperSkeleton* sk = self.Get()) sk->animation.SetSortingLayer("Boss Defeat Sequence", 40);
        });
        impact->OnResetSortingLayerEvent.Add([self] {
            if (SuperSkeleton* sk = self.Get()) sk->animation.SetSortingLayer("Default", 1);
        });
        impact->Init(centre, RecolourSprite::HexToColor(kFlashColour));
        lightning = engine::Handle<GenericLightningImpact>(impact);
    } else {
        // The strike is only for show: the defeat event comes from this state's own timer, so the
        // sequence still runs to its end without it.
        engine::Log::Error("super skeleton: template \"" + std::string(GenericLightningImpact::kTemplate) +
                           "\" cannot be made; the defeat goes on without its strike");
        if (o) engine::Destroy(o);
    }
    FacePlayer(true);
    Anim().PlayAnim(ANIM::defeat_recoil);
    s.HideHealthBar();
    if (s.enemy) {
        s.enemy->m_Harmless = true;
        s.enemy->m_Boppable = false;
    }
    // Read after FacePlayer, since the recoil goes against the facing: a skeleton facing right is
    // thrown to the left.
    const bool facingRight = s.enemy && s.enemy->m_GoingRight;
    velX = facingRight ? -kRecoilSpeedX : kRecoilSpeedX;
    SetVelocity({velX, kRecoilSpeedY});
    // A defeat in the middle of a bullet hell would otherwise leave the room dark.
    s.SetUltimateFilter(false);
    timer = 0;
}

void Self::DefeatRecoil::OnUnpausedFixedUpdate()
{
    Self& s = *superSkeleton;
    // The timer keeps counting past the event step, so the equality raises the event once per
    // recoil.
    if (++timer == kDefeatEventStep) OnDefeatEvent().Invoke();
    const bool grounded = Grounded(s);
    if (grounded && std::fabs(velX) < kRestSpeed) {
        velX = 0.0f;
        SetVelocity({});
        // A skeleton that comes to rest early is held still, step after step, until the defeat
        // event has been raised; changing state sooner would skip the event, as this state would
        // no longer count.
        if (timer >= kDefeatEventStep) {
            if (s.currentQuestBehaviour == Quests::QuestId::SUPER_SKELETON) ChangeState<TalkToPlayer>();
            else ChangeState<Die>();
        }
        return;
    }
    // The horizontal speed is this state's own value, written back each step, while the vertical
    // one is read from the body so that gravity and landings still count.
    velX *= grounded ? kGroundFriction : kAirFriction;
    SetVelocity({velX, Velocity().y * kAirLift});
}

// --- the death ---

void Self::Die::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Self& s = *superSkeleton;
    if (s.enemy) s.enemy->m_Harmless = true;
    Anim().PlayAnim(ANIM::defeat_end);
    s.SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    // A kinematic body is no longer moved by gravity or contacts, so the skeleton stays in place
    // while it explodes.
    if (s.enemy && s.enemy->m_Body) s.enemy->m_Body->SetKinematic(true);
    SetVelocity({});
    if (s.shake) s.shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    DefeatSFX();
    // The counters are cleared on entry so that entering the state again would run the whole death
    // from the start.
    numGemSpawns = 0;
    dieTimerFrames = 0;
    hasFinished = false;
}

void Self::Die::OnUnpausedFixedUpdate()
{
    // Steps may still arrive after the removal is requested; without this they would hand out the
    // final reward again.
    if (hasFinished) return;
    Self& s = *superSkeleton;
    const int t = ++dieTimerFrames;
    const engine::Vec3 centre = Centre(s);
    if (t % kExplosionEveryFrames == 0) {
        const engine::Vec2 r = engine::Random::InsideUnitCircle();
        Pooled("explosion standard", {centre.x + r.x * kExplosionSpreadX, centre.y + r.y * kExplosionSpreadY, centre.z});
    }
    if (t <= kWhiteFlashFrames) {
        Anim().SetTint({1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    } else if (t % 6 < 3) {
        // Frames 1 to 3 are white, 4 and 5 plain, then the tint alternates in threes: 6 to 8 in
        // the hit colour, 9 to 11 plain, 12 to 14 coloured again.
        Anim().SetTint(s.enemy ? s.enemy->m_HitColorEffect : engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.8f);
    } else {
        Anim().SetTint({1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
    }
    if (t % kGemEveryFrames == 0 && numGemSpawns < kNumGemSpawns) {
        ++numGemSpawns;
        // Each tier above the first adds a quarter, and the cast drops the fraction: a roll of 50
        // at tier 4 with a modifier of 1 gives 50 * 1.75 = 87.5, so 87 gems' worth.
        const int value = static_cast<int>(Modifiers::GetEnemyGemSpawn() * static_cast<float>(engine::Random::Range(40, 60)) *
                                           (1.0f + 0.25f * static_cast<float>(s.currentTier - 1)));
        const engine::Vec3 p = s.GetObject().Position();
        Collectible::SpawnGems(value, {p.x, p.y + kGemHeight, p.z}, HorDirection::NONE, 180.0f, 280.0f, 5, 0, true, 70.0f, -1,
                               false, false);
        engine::Log::Info("super skeleton: gem shower " + std::to_string(numGemSpawns));
    }
    // The number of showers sets the length of the death. The step that spawns the last one goes
    // straight on to the buff, the removal and the quest.
    if (numGemSpawns < kNumGemSpawns) return;
    Collectible::SpawnGenericBuff(centre, 180.0f, 280.0f, 5, -1, true);
    Pooled("death puff", centre);
    engine::Log::Info("super skeleton: died");
    if (s.enemy) s.enemy->RemoveSafely();
    if (s.currentQuestBehaviour == Quests::QuestId::SUPER_SKELETON && s.currentTier == kTierOfCompletion) {
        Quests::Quest* q = Quest(Quests::QuestId::SUPER_SKELETON);
        // The stage check keeps a quest that is not at its last step from being completed by a
        // tier 4 kill.
        if (q && q->IsStage(kCompletionStage)) q->Complete();
    }
    hasFinished = true;
}

// --- the laugh and the escape ---

void Self::Laugh::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Anim().PlayAnim(ANIM::laugh);
    if (superSkeleton->enemy) superSkeleton->enemy->m_Harmless = true;
    superSkeleton->SetBodyShape(BODY_SHAPE_DIALOGUE);
    if (!superSkeleton->IsPathOfTheDead()) LaughSFX();
}

void Self::Laugh::Step()
{
    if (timerSeconds > kSeconds) ChangeState<JumpOffscreen>();
}

// Advances the quest that belongs to this appearance, then launches the skeleton without its solid
// body. The quest moves on at the leap and not at the removal, so it doesn't depend on the
// skeleton getting off the screen.
void Self::JumpOffscreen::OnStateEnter()
{
    SuperSkeletonState::OnStateEnter();
    Self& s = *superSkeleton;
    if (s.IsPathOfTheDead()) {
        if (Quests::Quest* q = Quest(Quests::QuestId::PATH_OF_THE_DEAD)) {
            // The quest is started before the fact is recorded on it, and only if it has not been
            // started already.
            if (!q->HasStarted()) q->Start();
            q->SetFact("UNLEASHED_SUPER_SKELETON", true, true, false);
        }
    } else if (s.currentQuestBehaviour == Quests::QuestId::SUPER_SKELETON) {
        Quests::Quest* q = Quest(Quests::QuestId::SUPER_SKELETON);
        // Tier 2 gives stage 10, so the quest advances only when it stands exactly there; meeting
        // a tier again after its stage has passed changes nothing.
        const int stageOfTier = (s.currentTier - 1) * 10;
        if (q && s.currentTier >= 1 && s.currentTier <= 3 && q->IsStage(stageOfTier)) q->Advance();
    }
    hasSetSortingLayer = false;
    if (s.enemy) s.enemy->m_Harmless = true;
    Anim().PlayAnim(ANIM::jump);
    FacePlayer(false);
    s.SetBodyShape(BODY_SHAPE_PASS_THROUGH);
    // The solid body would land it on the floor: it has to fall through and out of the picture.
    if (engine::SceneObject* solid = s.GetObject().FindChild(kSolidBodyName)) solid->SetActive(false);
    // Taken after FacePlayer has settled the direction; without an enemy component the leap goes
    // left.
    const float facing = s.enemy && s.enemy->m_GoingRight ? 1.0f : -1.0f;
    SetVelocity({facing * kLeapSpeedX, kLeapSpeedY});
    MaintainConstantHorizontalVelocity();
    JumpSFX();
}

void Self::JumpOffscreen::Step()
{
    Self& s = *superSkeleton;
    // True from the top of the leap on; the flag makes the change of layer happen once per leap.
    if (!hasSetSortingLayer && Velocity().y <= 0.0f) {
        hasSetSortingLayer = true;
        Anim().SetSortingLayer("Gems", 100);
    }
    const float y = s.GetObject().Position().y;
    const float bottom = ScreenBottom();
    if (s.IsPathOfTheDead()) {
        Level* level = s.SkeletonLevel();
        MazeRoom* room = level ? &MazeRoom::Of(*level) : nullptr;
        engine::SceneObject* eyes0 = room && !room->StartingRoomGlowingEyes.empty() ? room->StartingRoomGlowingEyes[0].Get() : nullptr;
        // The first pair of eyes stands for all of them. The skeleton is kept until that pair is
        // off, because this step is what switches the eyes off and removing the skeleton sooner
        // would leave them glowing.
        if (y < bottom - kGoneBelowScreen && (!eyes0 || !eyes0->ActiveSelf())) {
            if (s.enemy) s.enemy->RemoveSafely();
        } else if (y < bottom && eyes0) {
            const Animated* eyesAnim = eyes0->GetComponent<Animated>();
            // Waits for frame 0 of the eyes' animation so that they vanish at its start and not in
            // the middle; without an animator they go at once.
            if (!eyesAnim || eyesAnim->GetCurrentFrame() == 0) {
                for (const engine::Handle<engine::SceneObject>& e : room->StartingRoomGlowingEyes) {
                    if (engine::SceneObject* eyes = e.Get()) eyes->SetActive(false);
                }
            }
        }
        return;
    }
    // A destroy timer other than 0 means a removal is already under way, so it is not requested
    // again on each step of the fall.
    if (y < bottom - kGoneBelowScreen && s.enemy && s.enemy->m_DestroyTimer == 0) {
        engine::Log::Info("super skeleton: gone off the screen");
        s.enemy->RemoveSafely();
    }
}

} // namespace Enemies::Super_Skeleton
