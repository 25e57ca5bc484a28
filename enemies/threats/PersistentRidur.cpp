/*
 * Runs the drill machine from its first approach to its removal, and builds its templates.
 * OnEnable resets a machine, then OnFixedUpdate drives it step by step: it opens the shell, docks
 * the root, and alternates between a timed sweep of the arm's target and a short pause. SetTarget
 * starts a sweep, AdvanceSweep carries it out and Dig cuts the level under the hand. The wrist
 * guard flag and the chase itself live in PersistentChasing::instance, which is reset before a
 * removed machine is destroyed. The builder at the end wires the parts that the methods above look
 * up by pointer, child name or clip name.
 */
#include "enemies/threats/PersistentRidur.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/threats/DK_BigRidur.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/links/LavaTideLink.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/StageController.hpp"
#include "stage/StageQuery.hpp"

namespace {

void RidurSound(std::string_view name, float volume, bool loop = false)
{
    SoundManager::Play(name, volume, loop);
}

// Moves a value toward a goal by at most step.
float RidurToward(float value, float goal, float step)
{
    // Landing on the goal when it is within one step prevents overshoot: from 10 toward 12 with a
    // step of 5 the answer is 12, not 15.
    if (std::fabs(goal - value) <= step) return goal;
    return value + (goal > value ? step : -step);
}

} // namespace

// Contact with the closed shell is recorded as a flag, not acted on here. OnFixedUpdate reads it
// on its next step and opens the shell, even for types that do not open by themselves and even
// when the drill is partly outside the view.
void RidurArmour::OnCollisionEnter(const engine::Collision& c)
{
    if (c.object && c.object->CompareTag("Player")) m_PlayerContact = true;
}

void PersistentRidur::OnAwake()
{
    // Without a wired hand the root stands in for it, so the screen and distance tests still have
    // a position to work with. The template puts the real hand in this field in ArmSolver.
    if (!m_Hand) m_Hand = &GetObject();
}

engine::Vec3 PersistentRidur::HandPosition() const { return m_Hand ? m_Hand->Position() : GetObject().Position(); }

engine::Vec3 PersistentRidur::TargetPosition() const { return m_TargetIK ? m_TargetIK->Position() : m_TargetPos; }

// Writes both copies of the target, the scene object and m_TargetPos, because TargetPosition and
// SetTarget read the object first and fall back to the field. Stepping the solver at once puts the
// arm in its new pose within the same call.
void PersistentRidur::SetAtTarget(engine::Vec3 pos)
{
    if (m_TargetIK) m_TargetIK->SetPosition(pos);
    m_TargetPos = pos;
    if (m_IK) m_IK->Step();
}

void PersistentRidur::TurnOffDamage()
{
    // Dig tests whether this collider is enabled, so switching it off stops the digging as well as
    // the cutting. OpenArmour switches it on again when the shell comes off.
    if (m_RidurCollider) m_RidurCollider->SetEnabled(false);
}

void PersistentRidur::OnEnable()
{
    m_Counter = 0;
    m_SweepPaused = false;
    firstTargetHasBeenSet = false;
    m_SweepPauseCounter = 0;
    m_LvlDir = {0, 0};
    m_Digging = false;
    m_CamIsClose = false;
    inPlay = true;
    m_ShouldRemove = false;
    m_ReverseUp = false;
    // For 100 fixed steps OnFixedUpdate returns before the removal tests, so a machine that starts
    // far from the camera is not taken away at once. Side rooms skip this grace period.
    m_InvincibleCount = 100;
    m_BeenOnScreen = false;
    m_SFXLooping = false;
    const IEnemyDifficulty& rules = EnemyLinks::Difficulty();
    // Has to come before the guard value is worked out below, which reads this flag: with it set,
    // a NORMAL machine starts without its wrist guard.
    if (rules.IsOn(DifficultySettings::ID::OMEGA_SAW_GUARD) && PersistentChasing::instance) PersistentChasing::instance->RidurWristGuardDestroyed = true;
    if (rules.IsOn(DifficultySettings::ID::OMEGA_SAW_CHASE_SPEED)) m_SweepGap = 0;
    // Written after the difficulty's 0 so that it wins: a Dovovi machine keeps a gap of 5 steps
    // between sweeps even when the chase speed rule is on.
    if (IsDovoviVersion()) m_SweepGap = 5;
    // A Dovovi machine has its guard whatever the chaser remembers. A NORMAL one loses it when the
    // chaser's flag is set, and with no chaser around the guard counts as intact.
    const bool guard = !(PersistentChasing::instance && PersistentChasing::instance->RidurWristGuardDestroyed) || IsDovoviVersion();
    if (m_WristGuard_sr) m_WristGuard_sr->GetObject().SetActive(guard);
    if (m_BoppableCollider) m_BoppableCollider->SetActive(guard);
    StartRoutine(Utilities::InvokeAfter([] { RidurSound(SFX_INCOMING, 0.7f); }, 1.5f));
    if (m_Background && !m_BackgroundDisplay) m_BackgroundDisplay = m_Background->GetComponent<engine::SpriteRenderer>();
    if (m_BackgroundDisplay) m_BackgroundDisplay->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    m_backgroundAlphaFadeDir = 1;
    InitForSMM();
    m_ZirovemareScrewOpacity = 0.0f;
    if (m_Type == DOVOVI_TRAINING) StartTrainingJointShake();
    if (m_CircleRidur_sr && m_CircleRidur_sr->GetMaterial()) m_CircleRidur_sr->GetMaterial()->SetFloat("_Intensity", 0.0f);
    // Replaces the damage that CuttingHand took from the template values, 2 by default. The
    // training machine keeps its own value under this rule.
    if (rules.IsOn(DifficultySettings::ID::OMEGA_SAW_1_DAMAGE) && m_Type != DOVOVI_TRAINING && m_DoDamageCollider) {
        if (DoDamage* damage = DoDamage::FindOnObject(*m_DoDamageCollider)) damage->m_DamagePoints = 1;
    }
}

// Gives back what the machine changed outside itself: the camera's vertical offset and the looping
// sounds. A NORMAL drill that is out of view at this point also has its open-armour time reported
// and reset; without a camera it counts as out of view.
void PersistentRidur::OnDisable()
{
    if (CameraController* camera = StageQuery::Camera()) camera->ResetCenterYOffset();
    inPlay = false;
    StopLoop();
    if (m_Type == NORMAL) UpdateSMMAchievement(IsOffScreen(true));
    DK_BigRidur::StopRidurGrindLoopSFX();
    DK_BigRidur::StopScrewdriverSpinLoopSFX();
}

void PersistentRidur::OnDestroy()
{
    // Pieces are held through handles, so one that has already gone answers null and is skipped.
    // The ones left over are destroyed here, since they would otherwise outlast the machine.
    for (const engine::Handle<engine::SceneObject>& part : m_LooseParts) {
        if (engine::SceneObject* object = part.Get()) engine::Destroy(object);
    }
    m_LooseParts.clear();
    // Invoked last, with a pointer to a component that is on its way out: a listener can compare
    // it or drop its own copy but must not keep it.
    OnDestroyed.Invoke(this);
}

void PersistentRidur::InitForSMM()
{
    m_OnScreenTimerTarget = ChaserNeighboursLink::Current().SpiralSlashTarget();
    // The extra second means a full second past the target must elapse before success is reported:
    // a target of 10 becomes 11 and is reached at count 550. The value -1 stays as it is and turns
    // the success test off.
    if (m_OnScreenTimerTarget >= 0) m_OnScreenTimerTarget += 1;
    m_OnScreenTimer = 0;
    m_HasReachedTargetSMMTime = false;
}

// Counts one step per call while the shell is off, and reports whole seconds in two cases: when
// the target is reached, after which counting goes on, and when the run ends because the drill
// left the view or the hero is dead or missing. An ended run with a count of zero reports nothing.
void PersistentRidur::UpdateSMMAchievement(bool isOffscreen)
{
    // Fifty steps make a second and the division drops the rest, so a count of 149 gives 2.
    const int seconds = m_OnScreenTimer / 50;
    const StageController* stage = StageController::Instance();
    const bool ended = isOffscreen || !stage || !stage->m_Player || stage->m_Player->IsDead();
    // The seconds equal the target for fifty calls in a row; the latch keeps that to a single
    // report.
    const bool reached = !m_HasReachedTargetSMMTime && m_OnScreenTimerTarget >= 0 && seconds == m_OnScreenTimerTarget;
    if (m_OnScreenTimer != 0 && (ended || reached)) {
        ChaserNeighboursLink::Current().ReportSpiralSlash(seconds);
        if (reached) m_HasReachedTargetSMMTime = true;
        if (ended) {
            ResetTimersForSMM();
            return;
        }
    } else if (ended) {
        return;
    }
    if (!m_Armour || !m_Armour->GetObject().ActiveSelf()) ++m_OnScreenTimer;
}

// Works on the parts passed in rather than on the machine's own fields, with the screw's opacity
// kept by the caller between calls. The look is on while the joint plays "idle". It then switches
// the bit's clip, fades the glow on the screw and scatters embers around the open drill.
void PersistentRidur::ZirovemareEffects(Animated* jointAnimated, engine::SceneObject* ridurBit, Animated* armour,
                                        float& zirovemareScrewOpacity, engine::SceneObject* zirovemareScrewLayer,
                                        engine::SpriteRenderer* ridurScrew_sr, engine::SceneObject* hand)
{
    bool on = jointAnimated && jointAnimated->GetCurrentAnimation() == "idle";
    // In a vault the look ends with the boss: a missing boss or one with no health left switches
    // it off, while a boss object without an Enemy component leaves it on.
    if (const Level* level = StageQuery::CurrentLevel(); on && level && level->m_SpecialType == SpecialRoomType::VAULT) {
        const engine::SceneObject* boss = level->m_Boss.Get();
        const Enemy* enemy = boss ? boss->GetComponent<Enemy>() : nullptr;
        if (!boss || (enemy && enemy->m_Health <= 0.0f)) on = false;
    }
    Animated* bitAnim = ridurBit ? ridurBit->GetComponent<Animated>() : nullptr;
    if (bitAnim) bitAnim->PlayAnimation(on ? "zirovemare" : "normal");
    const bool shellOn = armour && armour->GetObject().ActiveSelf();
    if (on) {
        const bool opened = armour && armour->GetCurrentAnimation() == "open" && armour->GetCurrentFrame() > 30;
        // The glow rises once the shell's opening clip has passed frame 30 and falls otherwise. A
        // full fade takes 20 calls in either direction; switching the look off drops it to zero in
        // one call.
        zirovemareScrewOpacity = std::clamp(zirovemareScrewOpacity + (opened ? 0.05f : -0.05f), 0.0f, 1.0f);
    } else {
        zirovemareScrewOpacity = 0.0f;
    }
    engine::SceneObject* overlay = zirovemareScrewLayer;
    // The lookup depends on the child name given in Screw, so renaming that child there would
    // silently lose the glow.
    if (!overlay && ridurScrew_sr) overlay = ridurScrew_sr->GetObject().FindChild("zirovemare");
    if (overlay) {
        const bool wasActive = overlay->ActiveSelf();
        const bool active = zirovemareScrewOpacity > 0.0f;
        overlay->SetActive(active);
        if (active) {
            if (auto* sr = overlay->GetComponent<engine::SpriteRenderer>()) sr->SetColor({1.0f, 1.0f, 1.0f, zirovemareScrewOpacity});
            Animated* overlayAnim = overlay->GetComponent<Animated>();
            // Done just on the call that switches the overlay on: it takes over the bit's current
            // frame so that both clips run in step from there.
            if (!wasActive && overlayAnim && bitAnim) overlayAnim->SetCurrentFrame(bitAnim->GetCurrentFrame(), bitAnim->FrameCountTime() + 0.02f);
        }
    }
    // About one call in four makes an ember, and just while the bit is bare. The distance of 55 to
    // 75 places it outside the bit, whose art is 108 wide and so reaches 54 from the centre.
    if (!shellOn && on && hand && engine::Random::Value() < 0.25f) {
        const float angle = engine::Random::Range(0.0f, 6.2831853f);
        const float distance = engine::Random::Range(55.0f, 75.0f);
        const engine::Vec3 h = hand->Position();
        if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
            pool->Create("zirovemare ember", 0, {h.x + std::cos(angle) * distance, h.y + std::sin(angle) * distance, h.z});
        }
    }
}

void PersistentRidur::GenieEffect()
{
    ++geniePulseTimer;
    if (m_CircleRidur_sr && m_CircleRidur_sr->GetMaterial()) {
        // The sine is mapped to 0..1 and then to an intensity between 0.4 and 1.0, so the glow
        // never goes dark while this runs. With the timer divided by 10, one pulse lasts about 63
        // calls.
        const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(geniePulseTimer) / 10.0f);
        m_CircleRidur_sr->GetMaterial()->SetFloat("_Intensity", 0.4f + 0.6f * pulse);
    }
    const bool shellOn = m_Armour && m_Armour->GetObject().ActiveSelf();
    // The pulse above runs with the shell on or off, but sparks need a bare bit and then appear on
    // roughly one call in twenty.
    if (shellOn || engine::Random::Value() >= 0.05f) return;
    const float angle = engine::Random::Range(0.0f, 6.2831853f);
    const float distance = engine::Random::Range(55.0f, 75.0f);
    const int variant = engine::Random::Range(1, 3);
    const engine::Vec3 c = m_CircleRidur_sr ? m_CircleRidur_sr->GetObject().Position() : HandPosition();
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
        pool->Create("genie spark generic", variant, {c.x + std::cos(angle) * distance, c.y + std::sin(angle) * distance, c.z});
    }
}

// Fades the covering sprite to half while something is behind it, at 0.04 per call, so 1.0 reaches
// 0.5 in 13 calls. After the overlap ends it goes on fading or stays at half for 14 more calls and
// then rises, which keeps a short gap in the overlap from making it flicker.
void PersistentRidur::StepTransparency(bool overlapping)
{
    if (overlapping) {
        m_LastOverlapTimer = 0;
        opacity = std::max(0.5f, opacity - 0.04f);
    } else {
        ++m_LastOverlapTimer;
        opacity = m_LastOverlapTimer > 14 ? std::min(1.0f, opacity + 0.04f) : std::max(0.5f, opacity - 0.04f);
    }
    if (m_SrForTransparency) m_SrForTransparency->SetColor({1.0f, 1.0f, 1.0f, opacity});
}

void PersistentRidur::BackgroundFadeManager(bool offScreen)
{
    if (!m_BackgroundDisplay) return;
    engine::Color c = m_BackgroundDisplay->GetColor();
    // This refers to the alpha of a local copy of the colour, so nothing changes on the backdrop
    // until SetColor at the end.
    float& a = c.a;
    if ((offScreen || m_ShouldFadeOutBackground) && a > 0.0f) {
        m_backgroundAlphaFadeDir = -1;
        a = std::max(0.0f, a - 0.02f);
    } else if (m_BackgroundCanPhase) {
        a += 0.02f * static_cast<float>(m_backgroundAlphaFadeDir);
        if (a > m_BackgroundTransparency) {
            a = m_BackgroundTransparency;
            m_backgroundAlphaFadeDir = -1;
        } else if (a <= 0.0f) {
            a = 0.0f;
            m_backgroundAlphaFadeDir = 1;
        }
    } else if (a < m_BackgroundTransparency) {
        m_backgroundAlphaFadeDir = 1;
        a = std::min(m_BackgroundTransparency, a + 0.02f);
    }
    m_BackgroundDisplay->SetColor(c);
}

void PersistentRidur::OnLateUpdate()
{
    ArmScrewRotation();
    const CameraController* camera = StageQuery::Camera();
    if (m_Background && camera) {
        const engine::Vec3 c = camera->GetObject().Position();
        // Follows the camera in x and y so that the shade covers the view, and keeps its own z so
        // that its depth is unchanged.
        m_Background->SetPosition(engine::Vec3{c.x, c.y, m_Background->Position().z});
    }
}

void PersistentRidur::StopLoop()
{
    // The flag pairs with the loop started in OnFixedUpdate. Repeated calls do nothing, and
    // clearing it lets OnFixedUpdate start the loop again when the next sweep begins in view.
    if (!m_SFXLooping) return;
    m_SFXLooping = false;
    SoundManager::Stop(SFX_ONSCREEN_LOOP, true);
}

// With entirely set, the drill counts as off when no part of its circle is in view; otherwise it
// counts as off as soon as any part sticks out. With the left edge at 0, a radius of 50 and the
// hand at x = -30, the first answers false, since the circle reaches 20, and the second answers
// true. No camera means off in both cases.
bool PersistentRidur::IsOffScreen(bool entirely) const
{
    const CameraController* camera = StageQuery::Camera();
    if (!camera) return true;
    const engine::Vec3 h = HandPosition();
    const float r = m_RidurColliderRadius;
    const float left = camera->GetScreenLeft(), right = camera->GetScreenRight();
    const float bottom = camera->GetScreenBottom(), top = camera->GetScreenTop();
    if (entirely) return h.y + r < bottom || h.y - r > top || h.x - r > right || h.x + r < left;
    return !(h.y - r >= bottom && h.y + r <= top && h.x - r >= left && h.x + r <= right);
}

bool PersistentRidur::IsOffscreenOnVerticalAxis() const
{
    const CameraController* camera = StageQuery::Camera();
    if (!camera) return true;
    const engine::Vec3 h = HandPosition();
    return h.y - m_RidurColliderRadius < camera->GetScreenBottom() || h.y + m_RidurColliderRadius > camera->GetScreenTop();
}

// Starts a new sweep: the end is fixed here from the hero's present position, and AdvanceSweep
// moves toward it without tracking him further. The start is where the arm's target is now, so a
// sweep joins on without a jump. For types other than NORMAL, the end can be moved after the
// duration has been worked out.
void PersistentRidur::SetTarget(bool playerBouncing)
{
    StageController* stage = StageController::Instance();
    const CameraController* camera = StageQuery::Camera();
    const Level* level = StageQuery::CurrentLevel();
    const engine::Vec3 from = m_TargetIK ? m_TargetIK->Position() : m_TargetPos;
    m_TargetPos = from;
    Player* hero = stage ? stage->m_Player : nullptr;
    if (hero && !hero->IsDead()) {
        Player* nearest = stage->GetNearestPlayer(from.x, from.y);
        if (!nearest) nearest = hero;
        const engine::Vec3 p = nearest->GetObject().Position();
        m_TargetPos = {p.x, p.y - 32.0f, p.z};
    } else if (camera) {
        // With the hero dead or absent the drill crosses to the other side of the camera, going
        // down 80 first if his body lies lower. The level's middle is its x plus m_Width * 8, so a
        // width of 40 puts it 320 to the right; a target left of the middle is sent right, and the
        // reverse.
        if (hero && hero->GetObject().Position().y < m_TargetPos.y) m_TargetPos.y -= 80.0f;
        const float centre = level ? level->GetObject().Position().x + static_cast<float>(level->m_Width) * 8.0f : camera->GetObject().Position().x;
        const float cx = camera->GetObject().Position().x;
        m_TargetPos.x = m_TargetPos.x < centre ? cx + 0.6f * camera->WIDTH : cx - 0.6f * camera->WIDTH;
    }
    m_TargetPos.z = 0.0f;
    m_StartPos = from;
    m_EndPos = m_TargetPos;
    m_Time = 0.0f;
    const engine::Vec3 d = m_EndPos - m_StartPos;
    // The time grows with the distance on top of a fixed second: 160 units take 160 / 80 + 1 = 3
    // seconds. After a bounce it is 1.5 seconds whatever the distance.
    m_DurationToTarget = playerBouncing ? 1.5f : std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / 80.0f + 1.0f;
    if (m_Type == NORMAL) {
        // The first sweep of a NORMAL drill is slower by half, so 3 seconds become 4.5. This and
        // the Dovovi case below need firstTargetHasBeenSet as it was on entry, which is why it is
        // set on the last line. The difficulty's speed then divides the time, so it must not be
        // zero.
        if (!firstTargetHasBeenSet) m_DurationToTarget *= 1.5f;
        m_DurationToTarget /= EnemyLinks::Difficulty().GetValue(DifficultySettings::ID::OMEGA_SAW_ONSCREEN_SPEED);
    } else if (level && hero) {
        const float levelTop = level->GetObject().Position().y;
        // Once the hand is more than 195 below the level's top, a target above that height is held
        // at 193 below it. With the top at 0 and the hand at -250, a hero target of -100 becomes
        // -193.
        if (HandPosition().y < levelTop - 195.0f && m_TargetPos.y > levelTop - 195.0f) m_EndPos.y = m_TargetPos.y = levelTop - 193.0f;
        if (!firstTargetHasBeenSet) {
            const float hx = hero->GetObject().Position().x;
            const float centre = level->GetObject().Position().x + static_cast<float>(level->m_Width) * 8.0f;
            // The first Dovovi sweep ends 180 to the hero's side, on the side facing the level's
            // middle, instead of on him.
            m_EndPos.x = m_TargetPos.x = hx > centre ? hx - 180.0f : hx + 180.0f;
        }
        m_DurationToTarget *= 0.8f;
    }
    firstTargetHasBeenSet = true;
}

// Called again on successive steps and works in two stages. The first call on a closed shell
// starts the opening clip and halts the arm; a later call, when the clip shows kArmourOpenFrame,
// takes the shell away and enables the cutting collider. After a screwdriver hit the second stage
// is skipped, so the shell stays and the cutter is not enabled.
void PersistentRidur::OpenArmour()
{
    if (!m_Armour) return;
    if (m_Armour->GetCurrentAnimation() == "closed") {
        // The closed shell is turned a little on each step by OnFixedUpdate, so it is brought to a
        // fixed angle before the opening clip plays.
        m_Armour->GetObject().SetLocalRotation(90.0f);
        m_Armour->PlayAnimation("open", true);
        // Putting the target on the hand keeps the arm still during the pause, and the next
        // SetTarget starts its sweep from there.
        SetAtTarget(HandPosition());
        m_SweepPaused = true;
        m_SweepPauseCounter = 0;
        StopLoop();
    } else if (m_Armour->GetCurrentFrame() == kArmourOpenFrame && !m_HasBeenHitByMagicScrewdriver) {
        m_Armour->GetObject().SetActive(false);
        if (m_RidurCollider) m_RidurCollider->SetEnabled(true);
    }
}

void PersistentRidur::SpinBit()
{
    // The order sets the priority: a screwdriver hit stops the bit, a breaking guard slows it to
    // 10, a pause brings it to the minimum, and anything else to the maximum.
    const float aim = m_HasBeenHitByMagicScrewdriver ? 0.0f : m_WristGuardBeingDestroyed ? 10.0f : m_SweepPaused ? m_RidurMinSpinSpeed : m_RidurMaxSpinSpeed;
    m_RidurSpinSpeed = 0.92f * m_RidurSpinSpeed + 0.08f * aim;
    // Each call closes 8 percent of the gap, so 100 falling to 0 goes to 92 and then 84.64. Such
    // an approach gets ever slower, so the last 2 are skipped.
    if (std::fabs(m_RidurSpinSpeed - aim) < 2.0f) m_RidurSpinSpeed = aim;
    if (m_RidurBit) {
        const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
        m_RidurBit->SetLocalRotation(m_RidurBit->LocalRotation() - m_RidurSpinSpeed * dt);
    }
}

// Places the root, from which the arm hangs. A retreating machine goes straight up, a Dovovi one
// drifts along above the hero, and a NORMAL one docks just above a top corner of the view.
void PersistentRidur::MoveRoot()
{
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    engine::Vec3 root = GetObject().Position();
    const float dovovi = IsDovoviVersion() ? 1.5f : 1.0f;
    if (m_ReverseUp) {
        // AdvanceSweep raises the target by the same amount, 1.5 times the normal speed and 2.25
        // times for Dovovi. The two factors must stay equal for the target to be lifted at the
        // root's rate.
        root.y += m_DownwardSpeed * 1.5f * dovovi * dt;
        GetObject().SetPosition(root);
        return;
    }
    const CameraController* camera = StageQuery::Camera();
    if (!camera) return;
    if (IsDovoviVersion()) {
        const StageController* stage = StageController::Instance();
        if (stage && stage->m_Player) {
            const engine::Vec3 hero = stage->m_Player->GetObject().Position();
            root.x += (hero.x - root.x) / 360.0f;
            // The root closes a hundredth of the height gap per step and a 360th of the sideways
            // gap, so it trails the hero gently. Its goal is 340 above a mean that weighs the hero
            // 40 percent and the target 60: a hero at 100 and a target at 68 give 80.8 + 340 =
            // 420.8.
            root.y += ((hero.y + m_TargetPos.y * 1.5f) / 2.5f + 340.0f - root.y) / 100.0f;
            GetObject().SetPosition(root);
        }
        return;
    }
    const float homeY = camera->GetScreenTop() + 32.0f;
    if (std::fabs(root.y - homeY) > 8.0f) {
        // The target is a child of the root and is carried along when the root moves. Putting it
        // back on m_TargetPos on each such step keeps that drift from adding up during a pause;
        // during a sweep AdvanceSweep writes it again afterwards.
        if (m_TargetIK) m_TargetIK->SetPosition(m_TargetPos);
        root.y = RidurToward(root.y, homeY, m_DownwardSpeed * dt);
    }
    const float left = camera->GetScreenLeft() + 32.0f;
    const float right = camera->GetScreenRight() - 32.0f;
    float homeX;
    // The root docks on the side the level is travelled from: left when the direction is to the
    // right, right when it is to the left. In a vertical level it takes the side of the camera it
    // is already on.
    if (m_LvlDir.x > 0) homeX = left;
    else if (m_LvlDir.x < 0) homeX = right;
    else homeX = root.x < camera->GetObject().Position().x ? left : right;
    // The margin of 8, here and for the height, keeps the root at rest instead of correcting it
    // for small camera movements.
    if (std::fabs(root.x - homeX) > 8.0f) root.x = RidurToward(root.x, homeX, m_DownwardSpeed * dt);
    // Keeps the root from ending up lower than the hand, so that the arm does not reach upward
    // from it.
    root.y = std::max(root.y, HandPosition().y);
    GetObject().SetPosition(root);
}

void PersistentRidur::AdvanceSweep()
{
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    // The sweep's clock stands still during a retreat, so no sweep ends and no pause begins here.
    if (m_ReverseUp) {
        if (m_TargetIK) {
            engine::Vec3 p = m_TargetIK->Position();
            p.y += m_DownwardSpeed * 1.5f * (IsDovoviVersion() ? 1.5f : 1.0f) * dt;
            m_TargetIK->SetPosition(p);
        }
        return;
    }
    m_Time += dt;
    // A zero duration counts as finished, which avoids dividing by zero. The fraction is clamped
    // after the curve as well, so a curve that overshoots cannot carry the target past its end.
    const float t = m_DurationToTarget > 0.0f ? m_Time / m_DurationToTarget : 1.0f;
    const float fraction = std::clamp(m_Curve ? m_Curve(std::clamp(t, 0.0f, 1.0f)) : t, 0.0f, 1.0f);
    m_NextPos = m_StartPos + (m_EndPos - m_StartPos) * fraction;
    if (m_TargetIK) m_TargetIK->SetPosition(m_NextPos);
    // Reaching the end starts the pause; OnFixedUpdate counts it out and then calls SetTarget for
    // the next sweep.
    if (t >= 1.0f) {
        m_SweepPaused = true;
        m_SweepPauseCounter = 0;
        StopLoop();
    }
}

// Runs on sweeping steps, so m_Counter does not advance during pauses; DecideRemovalAndRetreat
// uses the same counter. The level is cut on each tenth call, and m_Digging holds that result so
// dirt keeps flying on the calls between.
void PersistentRidur::Dig()
{
    ++m_Counter;
    if (m_Counter % 10 == 0 && !IsOffScreen(true) && m_RidurCollider && m_RidurCollider->IsEnabled()) {
        Level* level = StageQuery::CurrentLevel();
        Vazovi* shovel = Vazovi::Instance();
        if (shovel && level) {
            m_Digging = shovel->Dig(HandPosition(), level, m_RidurColliderRadius - 4.0f, true, false, 0).digging;
            DK_BigRidur::DigDirtSFX();
        }
    }
    if (!m_Digging) return;
    if (engine::Random::Value() <= 0.6f) return;
    const int variant = static_cast<int>(std::floor(5.0f * engine::Random::Value()));
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    const float r3 = engine::Random::Value();
    // Rounds to -1, 0 or 1: half of the particles start at the hand's own x, the rest are split
    // evenly between left and right. For example, 0.9 gives 0.8 and rounds to 1, while 0.6 gives
    // 0.2 and rounds to 0.
    const float k = std::nearbyint(2.0f * r2 - 1.0f);
    const engine::Vec3 hand = HandPosition();
    const engine::Vec3 at{hand.x + m_RidurColliderRadius * r1 * k, hand.y + 20.0f + (m_RidurColliderRadius - 20.0f) * r3, hand.z};
    const float speed = engine::Random::Range(100.0f, 280.0f);
    const float side = engine::Random::Value() < 0.5f ? -1.0f : 1.0f;
    const float up = engine::Random::Range(30.0f, 90.0f);
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    engine::SceneObject* dirt = pool ? pool->Create("dirt particle", variant, at) : nullptr;
    if (engine::Rigidbody* body = dirt ? dirt->GetComponent<engine::Rigidbody>() : nullptr) body->SetVelocity({side * speed, up});
}

// Takes the hand's height above the top of the view, negative when it is below. Separate limits
// for near and far keep the present state in between, so a drill hovering around one limit does
// not make the camera switch back and forth.
void PersistentRidur::ManageCameraOffset(float distance)
{
    CameraController* camera = StageQuery::Camera();
    if (!camera) return;
    if (m_CamIsClose) {
        if (distance > m_RangeForFar) {
            camera->ResetCenterYOffset();
            m_CamIsClose = false;
        }
    } else if (distance < m_RangeForClose) {
        camera->SetYOffset(m_CamOffsetClose, false);
        m_CamIsClose = true;
    }
}

void PersistentRidur::DecideRemovalAndRetreat()
{
    const CameraController* camera = StageQuery::Camera();
    const Level* level = StageQuery::CurrentLevel();
    if (!camera) return;
    const engine::Vec3 hand = HandPosition();
    const engine::Vec3 c = camera->GetObject().Position();
    const float dy = std::fabs(hand.y - c.y);
    const float dx = std::fabs(hand.x - c.x);
    // A level entered from the side is judged by the horizontal distance, any other by the
    // vertical one, so the drill is measured along the way the hero travels.
    const bool sideways = level && (level->HasLeftEntrance() || level->HasRightEntrance());
    if (m_ReverseUp) {
        if (dy > camera->HEIGHT + 70.0f) m_ShouldRemove = true;
    } else if (!sideways) {
        // Beyond m_MaxDistance the drill goes at once. The shorter limit needs a drill that has
        // been in view and more than 200 sweeping steps, so one still approaching is not dropped.
        if (dy > m_MaxDistance || (m_BeenOnScreen && dy > camera->HEIGHT + 130.0f && m_Counter > 200)) m_ShouldRemove = true;
    } else if (dx > m_MaxDistance || (m_BeenOnScreen && dx > camera->WIDTH + 300.0f && m_Counter > 200)) {
        m_ShouldRemove = true;
    }
    // These levels send the drill away upward. The flag is set after the distance tests, so the
    // shorter retreat limit above applies from the next step on.
    if (level && (level->m_IsBossConnectionLevel || level->m_HasTunnelEntrance || level->m_IsBossLevel)) m_ReverseUp = true;
    if (level && m_Type == NORMAL && level->m_IsSideRoom) m_ReverseUp = true;
    if (IsDovoviVersion() && !ChaserNeighboursLink::Current().DovoviChallengeExists()) {
        m_ReverseUp = true;
        // The template points this at the hand itself, so the whole hand object is switched off,
        // not just its damage.
        if (m_DoDamageCollider) m_DoDamageCollider->SetActive(false);
    }
}

// The order matters here: effects and the screen state come first, then the reasons to stand
// still, and after those movement, pause and removal. The early returns for panning, a dead hero,
// locked input or a chest leave the looks running while the arm holds its place.
void PersistentRidur::OnFixedUpdate()
{
    if (AppearDueToCurseTimer >= 1) ++AppearDueToCurseTimer;
    if (m_Type == DOVOVI_TRAINING) TrainingWobble();
    // A Dovovi machine waits out the countdown before it picks its first target; once it has one,
    // a countdown no longer holds it.
    if (IsDovoviVersion() && ChaserNeighboursLink::Current().DovoviCountdownRunning() && !firstTargetHasBeenSet) return;
    if (m_Type != DOVOVI_TRAINING && EnemyLinks::Difficulty().IsOn(DifficultySettings::ID::OMEGA_SAW_1_DAMAGE)) {
        GenieEffect();
    } else if (m_Type == NORMAL && EnemyLinks::Difficulty().IsOn(DifficultySettings::ID::OMEGA_SAW_CHASE_SPEED)) {
        ZirovemareEffects(m_JointAnimated, m_RidurBit, m_Armour, m_ZirovemareScrewOpacity, m_ZirovemareScrewLayer, m_RidurScrew_sr, m_Hand);
    }
    // After a screwdriver hit the shell has to open wherever the drill is, so this does not wait
    // for the visibility test further down.
    if (m_HasBeenHitByMagicScrewdriver) OpenArmour();
    if (m_PlaySmokeBursts) {
        const StageController* stage = StageController::Instance();
        if (stage && stage->Timer() % 12 == 0) DK_BigRidur::PlaySmokeBurstAnyDirection(m_JointShake);
    }
    StepHitTintAndBreakdown();
    if (m_ShouldRemove && m_DoFallOffscreen) {
        // The chaser is reset while this object still exists, and the return keeps the rest of the
        // step from working on a machine being destroyed.
        if (PersistentChasing* chaser = PersistentChasing::instance) chaser->Reset();
        engine::Destroy(&GetObject());
        return;
    }

    if (m_ColliderForOpacity && m_ColliderForOpacity->IsEnabled()) {
        // Two slots are enough: the query may find the drill's own collider, and then the second
        // slot still shows whether anything else is there.
        engine::Collider* results[2] = {nullptr, nullptr};
        const engine::Vec2 centre = m_ColliderForOpacity->GetObject().Position2D() + m_ColliderForOpacity->Offset();
        const int n = engine::World::Current() ? engine::Physics::Of(*engine::World::Current())
                                                     .OverlapCircle(centre, m_ColliderForOpacity->Radius(), engine::QueryFilter{m_LayersForTransparency, true}, results)
                                               : 0;
        bool overlapping = false;
        for (int i = 0; i < n; ++i) overlapping = overlapping || (results[i] && results[i] != m_ColliderForOpacity);
        StepTransparency(overlapping);
    }
    const bool off = IsOffScreen(true);
    if (m_Type != DOVOVI_TRAINING) UpdateSMMAchievement(off);
    BackgroundFadeManager(off);
    const bool shellOn = m_Armour && m_Armour->GetObject().ActiveSelf();
    const bool touched = m_ArmourCollider && m_ArmourCollider->m_PlayerContact;
    // A NORMAL drill opens once its whole circle is in view; any type opens when the hero touches
    // the shell while some part is visible. A drill partly in view and untouched keeps the shell
    // as it is.
    if (!off && (!IsOffScreen(false) || touched)) {
        if (m_Type == NORMAL || touched) OpenArmour();
        if (!m_SFXLooping && !m_SweepPaused && !m_HasBeenHitByMagicScrewdriver) {
            RidurSound(SFX_ONSCREEN_LOOP, 0.3f, true);
            m_SFXLooping = true;
        }
    } else if (off && m_Armour && !shellOn && !m_HasBeenHitByMagicScrewdriver) {
        // Out of view the shell is put back and the cutter disabled, so the drill has to open
        // again, with the pause that goes with it, before it can cut on its return.
        m_Armour->GetObject().SetActive(true);
        if (m_RidurCollider) m_RidurCollider->SetEnabled(false);
        m_Armour->PlayAnimation("closed", true);
    }

    StageController* stage = StageController::Instance();
    // Active lava makes a NORMAL drill retreat. Nothing in this method clears the flag, so the
    // retreat goes on after the lava stops; OnEnable resets it.
    if (m_Type == NORMAL && stage && stage->m_LavaTide && stage->m_LavaTide->IsLavaActive()) m_ReverseUp = true;
    const CameraController* camera = StageQuery::Camera();
    Player* hero = stage ? stage->m_Player : nullptr;
    Player* hero2 = stage ? stage->m_Player2 : nullptr;
    const bool inputLocked = PlayerInput::instance && PlayerInput::instance->DisabledInput();
    if ((camera && camera->Panning()) || !hero || hero->IsDead() || inputLocked || (hero2 && hero2->IsDead())) {
        SpinBit();
        return;
    }
    if (hero->IsState(Player::CHEST_COLLECT) || (hero2 && hero2->IsState(Player::CHEST_COLLECT))) return;
    if (!firstTargetHasBeenSet && !m_WristGuardBeingDestroyed && !m_HasBeenHitByMagicScrewdriver) {
        // SetTarget starts from the target's present position, so the target is first moved to the
        // hand; otherwise the first sweep would begin wherever the template had placed it.
        if (m_TargetIK) m_TargetIK->SetPosition(HandPosition());
        m_TargetPos = HandPosition();
        SetTarget(false);
    }
    const Level* level = StageQuery::CurrentLevel();
    m_LvlDir = {0, -1};
    // A right entrance means the level is travelled leftward. It is tested first, so it wins if a
    // level has both.
    if (level && level->HasRightEntrance()) m_LvlDir = {-1, 0};
    else if (level && level->HasLeftEntrance()) m_LvlDir = {1, 0};
    if (m_LvlDir.x == 0 && camera && IsOffscreenOnVerticalAxis()) ManageCameraOffset(HandPosition().y - camera->GetScreenTop());
    if (!m_WristGuardBeingDestroyed && !m_HasBeenHitByMagicScrewdriver) MoveRoot();

    if (m_SweepPaused) {
        if (!m_WristGuardBeingDestroyed && !m_HasBeenHitByMagicScrewdriver) ++m_SweepPauseCounter;
        // A Dovovi drill with its shell on waits 50 steps between sweeps instead of m_SweepGap.
        // The test is strict: a gap of 5 starts the next sweep on the sixth counted step, a gap of
        // 0 on the first. The count stands still while the guard breaks or after a screwdriver
        // hit.
        const int gap = IsDovoviVersion() && m_Armour && m_Armour->GetObject().ActiveSelf() ? 50 : m_SweepGap;
        if (m_SweepPauseCounter > gap) {
            m_SweepPaused = false;
            SetTarget(false);
        }
    } else {
        AdvanceSweep();
        if (!m_BeenOnScreen && !IsOffScreen(true)) {
            m_BeenOnScreen = true;
            RidurSound(SFX_CLOSE, 0.5f);
        }
        Dig();
    }
    if (!m_Armour || !m_Armour->GetObject().ActiveSelf() || m_Armour->GetCurrentAnimation() != "closed") {
        SpinBit();
    } else {
        const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
        // While the shell is closed it turns in place of the bit, at 140 degrees a second.
        m_Armour->GetObject().SetLocalRotation(m_Armour->GetObject().LocalRotation() + 140.0f * dt);
    }
    if (m_InvincibleCount > 0) {
        --m_InvincibleCount;
        if (!(level && level->m_IsSideRoom)) return;
    }
    // After a screwdriver hit distance no longer decides the removal; the test on
    // m_DoFallOffscreen near the top of this method handles that ending.
    if (!m_HasBeenHitByMagicScrewdriver) DecideRemovalAndRetreat();
    if (m_ShouldRemove) {
        if (PersistentChasing* chaser = PersistentChasing::instance) {
            // A challenge drill leaving a side room (or the editor's Dovovi room) takes the chase
            // with it: the chaser would otherwise bring a normal drill in at once.
            const bool dovoviRoom = level && GameSessionController::EditorMode && ChaserNeighboursLink::Current().LevelHoldsDovovi(*level);
            if (IsDovoviVersion() && level && (level->m_IsSideRoom || dovoviRoom)) chaser->SetEnabled(false);
            chaser->Reset();
        }
        engine::Destroy(&GetObject());
    }
}

// The machine's parts: a shoulder at the root (the root itself never turns), an elbow and the hand, laid along each
// joint's x axis as the arm's solver turns them (arm lengths 260 and 240: from its top corner the drill reaches the far
// bottom corner of the view); the bit and the armour shell at the hand, the wrist guard on the arm just behind it, the
// cutting collider and damage source on the hand.
namespace {
// The sorting order is what layers the machine: arms at 89 and 90, joints at 91, the bit at 92,
// the shell over it at 93, the wrist guard at 94 and the screw at 95 with its effects above.
engine::SpriteRenderer* RidurSprite(engine::SceneObject& object, const char* art, int w, int h, int order)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    engine::SpriteRenderer& r = object.AddComponent<engine::SpriteRenderer>();
    r.SetSprite(engine::SpriteLibrary::Get(std::string("enemies/") + art, desc));
    r.SetSortingOrder(order);
    return &r;
}

Shake* RidurShake(engine::SceneObject& object)
{
    Shake& shake = object.AddComponent<Shake>();
    shake.SetScaledTime(true);
    return &shake;
}

void RidurClips(Animated& anim, const char* art, std::initializer_list<std::pair<const char*, int>> list, bool loop, int size)
{
    engine::PlaceholderDesc desc;
    desc.width = desc.height = size;
    for (const auto& [name, frames] : list) {
        Animated::ANIMATION clip;
        clip.name = name;
        clip.fps = 20.0f;
        clip.loop = loop;
        // The same sprite is repeated for the whole clip, so the number sets its length and not
        // its look: 4 frames at 20 a second last 0.2 seconds.
        clip.sprites.assign(static_cast<size_t>(frames), engine::SpriteLibrary::Get(std::string("enemies/") + art + " " + name, desc));
        anim.AddAnimation(std::move(clip));
    }
}
} // namespace

// One drill machine being built, a part at a time, in the order its parts are made.
struct PersistentRidur::TemplateBuild {
    PersistentRidur& drill;
    engine::SceneObject& root;
    const engine::Value& values;
    float l0 = 0.0f;   // upper arm
    float l1 = 0.0f;   // lower arm
    // These are null until their step has run, and later steps use them without a test. The elbow
    // needs the shoulder, the hand needs the elbow, the guard and the shell need the hand, and the
    // guard's parts and pieces need the guard. ArmSolver reads nearly all of them and so comes
    // last.
    engine::SceneObject* shoulder = nullptr;
    engine::SceneObject* elbow = nullptr;
    engine::SceneObject* hand = nullptr;
    engine::SceneObject* bit = nullptr;
    engine::SceneObject* guard = nullptr;
    Animated* shell = nullptr;
    engine::CircleCollider* cut = nullptr;

    void RootAndArmadillo()
    {
        RidurSprite(root, "ridur root", 48, 48, 90);
        engine::SceneObject& body = root.CreateChild("armadillo");
        drill.m_Armadillo_sr = RidurSprite(body, "ridur armadillo", 40, 28, 89);
        drill.m_ArmadilloShake = RidurShake(body);
    }

    void UpperArm()
    {
        shoulder = &root.CreateChild("shoulder");
        engine::SceneObject& upperJoint = shoulder->CreateChild("joint 2");
        RidurSprite(upperJoint, "ridur shoulder", 20, 20, 91);
        drill.m_Joint2Shake = RidurShake(upperJoint);
        engine::SceneObject& upperArm = shoulder->CreateChild("arm top");
        // The sprite is centred halfway along the arm so that it spans from shoulder to elbow: a
        // length of 260 puts its middle at 130.
        upperArm.SetLocalPosition({l0 * 0.5f, 0.0f, 0.0f});
        RidurSprite(upperArm, "ridur arm top", static_cast<int>(l0), 12, 89);
        engine::SceneObject& upperScrew = shoulder->CreateChild("arm screw");
        upperScrew.SetLocalPosition({l0 * 0.5f, 0.0f, 0.0f});
        RidurSprite(upperScrew, "ridur arm screw", 8, 8, 92);
        drill.m_RidurScrews.push_back(&upperScrew);
    }

    void ElbowAndLowerArm()
    {
        elbow = &shoulder->CreateChild("elbow");
        // Being a child of the shoulder, the elbow and everything beyond it swing when the
        // shoulder turns; the solver then turns the elbow on its own.
        elbow->SetLocalPosition({l0, 0.0f, 0.0f});
        // The joint's look sits on its own child, so that its shake never fights the arm's solver.
        engine::SceneObject& jointLook = elbow->CreateChild("joint");
        RidurSprite(jointLook, "ridur elbow", 24, 24, 91);
        Animated& joint = jointLook.AddComponent<Animated>();
        RidurClips(joint, "ridur joint", {{"idle", 1}, {"spin", 4}, {"empty", 1}}, true, 24);
        // ZirovemareEffects takes this clip as the sign that its look may be on, so the name and
        // the starting clip both matter.
        joint.PlayAnimation("idle");
        drill.m_JointAnimated = &joint;
        drill.m_JointShake = RidurShake(jointLook);
        engine::SceneObject& lowerArm = elbow->CreateChild("arm bottom");
        lowerArm.SetLocalPosition({l1 * 0.5f, 0.0f, 0.0f});
        RidurSprite(lowerArm, "ridur arm bottom", static_cast<int>(l1), 10, 90);
        drill.m_ArmBtmShake = RidurShake(lowerArm);
        engine::SceneObject& lowerScrew = lowerArm.CreateChild("arm screw");
        RidurSprite(lowerScrew, "ridur arm screw", 8, 8, 92);
        drill.m_RidurScrews.push_back(&lowerScrew);
    }

    void DrillBit()
    {
        hand = &elbow->CreateChild("hand");
        hand->SetLocalPosition({l1, 0.0f, 0.0f});
        bit = &hand->CreateChild("bit");
        drill.m_CircleRidur_sr = RidurSprite(*bit, "ridur bit", 108, 108, 92);
        // The bit's tint runs through this material: OnEnable sets its intensity to zero and
        // GenieEffect makes it pulse.
        drill.m_CircleRidur_sr->SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
        drill.m_CircleRidurShake = RidurShake(*bit);
        Animated& bitAnim = bit->AddComponent<Animated>();
        // ZirovemareEffects plays these two clips by name.
        for (const char* look : {"normal", "zirovemare"}) {
            Animated::ANIMATION clip;
            clip.name = look;
            clip.fps = 25.0f;
            engine::PlaceholderDesc art;
            art.width = art.height = 108;
            clip.sprites.assign(4, engine::SpriteLibrary::Get(std::string("enemies/ridur bit ") + look, art));
            bitAnim.AddAnimation(std::move(clip));
        }
        bitAnim.PlayAnimation("normal");
    }

    void Screw()
    {
        engine::SceneObject& screw = hand->CreateChild("screw");
        drill.m_RidurScrew_sr = RidurSprite(screw, "ridur screw", 12, 12, 95);
        engine::SceneObject& screwGlow = screw.CreateChild("zirovemare");
        RidurSprite(screwGlow, "ridur screw zirovemare", 12, 12, 96);
        screwGlow.SetActive(false);
        engine::SceneObject& sparks = screw.CreateChild("screw sparks");
        RidurSprite(sparks, "ridur screw sparks", 16, 16, 97);
        drill.m_ScrewSparks = &sparks.AddComponent<Animated>();
        RidurClips(*drill.m_ScrewSparks, "ridur screw", {{"spark", 6}}, true, 16);
        sparks.SetActive(false);
        engine::SceneObject& ping = screw.CreateChild("screw ping");
        RidurSprite(ping, "ridur screw ping", 16, 16, 97);
        drill.m_ScrewPingEffects = &ping.AddComponent<Animated>();
        RidurClips(*drill.m_ScrewPingEffects, "ridur screw ping", {{"idle", 4}}, true, 16);
        ping.SetActive(false);
        engine::SceneObject& screwDebris = hand->CreateChild("screw debris");
        RidurSprite(screwDebris, "ridur screw", 12, 12, 95);
        drill.m_ScrewDebris = &screwDebris.AddComponent<engine::Rigidbody>();
        // Kinematic while it is part of the machine, so gravity does not pull it off the hand.
        drill.m_ScrewDebris->SetKinematic(true);
        screwDebris.SetLayer(engine::Layers::NameToLayer("Debris"));
        screwDebris.SetActive(false);
    }

    void Hittable(engine::SceneObject& object, engine::Vec2 size, void (PersistentRidur::*handler)(const Destructible::HitData&))
    {
        object.SetTag(std::string(Vazovi::DESTRUCTIBLE_TAG));
        object.AddComponent<engine::BoxCollider>().SetSize(size);
        Destructible& target = object.AddComponent<Destructible>();
        target.m_Boppable = true;
        // The handler holds the drill component, not this builder, because the builder is a local
        // that is gone once the template has been made.
        PersistentRidur& self = drill;
        target.m_OnHitEvent.Add([&self, handler](const Destructible::HitData& hit) { (self.*handler)(hit); });
    }

    // The wrist guard above the drill: the hero bops it (six bops break it) and its three extended
    // parts; its six pieces fly off when it breaks.
    void WristGuard()
    {
        guard = &hand->CreateChild("wrist guard");
        // Sits behind the hand along the arm, just clear of the bit: with a width of 14 its near
        // edge is at -55, while the bit reaches -54.
        guard->SetLocalPosition({-62.0f, 0.0f, 0.0f});
        drill.m_WristGuard_sr = RidurSprite(*guard, "ridur wrist guard", 14, 56, 94);
        drill.m_WristGuard_sr->SetSharedMaterial(engine::Material::Create(engine::Shaders::kTintFlash));
        drill.m_WristGuardShake = RidurShake(*guard);
        engine::SceneObject& boppable = guard->CreateChild("wrist guard hittable");
        Hittable(boppable, {12.0f, 48.0f}, &PersistentRidur::BounceOnMe);
        drill.m_BoppableCollider = &boppable;
    }

    void WristGuardParts()
    {
        struct PartPlace {
            const char* name;
            float x;
            void (PersistentRidur::*handler)(const Destructible::HitData&);
        };
        // The position in this list is also the index in the drill's arrays of parts and shakes,
        // so centre, left and right must stay 0, 1 and 2.
        const PartPlace parts[3] = {{"guard centre", 0.0f, &PersistentRidur::BounceOnMePartCentre},
                                    {"guard left", -34.0f, &PersistentRidur::BounceOnMePartLeft},
                                    {"guard right", 34.0f, &PersistentRidur::BounceOnMePartRight}};
        for (size_t i = 0; i < 3; ++i) {
            engine::SceneObject& part = guard->CreateChild(parts[i].name);
            part.SetLocalPosition({-8.0f, parts[i].x, 0.0f});
            RidurSprite(part, "ridur guard part", 10, 14, 95);
            drill.m_ExtendedWristGuardShakes[i] = RidurShake(part);
            Hittable(part, {8.0f, 12.0f}, parts[i].handler);
            drill.m_ExtendedWristGuardParts[i] = &part;
        }
    }

    void WristGuardPieces()
    {
        struct PiecePlace {
            engine::Rigidbody* PersistentRidur::*field;
            const char* name;
            float x, y;
            int w, h;
        };
        const PiecePlace pieces[6] = {{&PersistentRidur::m_WristBitFront, "guard front", 0.0f, 0.0f, 20, 10},
                                      {&PersistentRidur::m_WristBitBig, "guard big", -16.0f, 0.0f, 16, 10},
                                      {&PersistentRidur::m_WristBitMedium, "guard medium", 16.0f, 0.0f, 12, 8},
                                      {&PersistentRidur::m_WristBitSmall1, "guard small 1", -24.0f, -4.0f, 6, 6},
                                      {&PersistentRidur::m_WristBitSmall2, "guard small 2", 24.0f, -4.0f, 6, 6},
                                      {&PersistentRidur::m_WristBitSmall3, "guard small 3", 8.0f, 4.0f, 6, 6}};
        for (const PiecePlace& piece : pieces) {
            engine::SceneObject& piecePart = guard->CreateChild(piece.name);
            // The table is laid out as if the guard were seen upright, but the hand's x axis runs
            // along the arm, so x and y change places here and width and height do below. The
            // front piece, 20 by 10 in the table, becomes 10 wide and 20 high.
            piecePart.SetLocalPosition({piece.y, piece.x, 0.0f});
            piecePart.SetLayer(engine::Layers::NameToLayer("Debris"));
            RidurSprite(piecePart, "ridur guard bit", piece.h, piece.w, 94);
            engine::Rigidbody& body = piecePart.AddComponent<engine::Rigidbody>();
            body.SetKinematic(true);
            drill.*piece.field = &body;
        }
    }

    void ArmourShell()
    {
        engine::SceneObject& armour = hand->CreateChild("armour");
        RidurSprite(armour, "ridur armour", 112, 112, 93);
        shell = &armour.AddComponent<Animated>();
        const engine::SpritePtr shellArt = engine::SpriteLibrary::Get("enemies/ridur armour", engine::PlaceholderDesc{});
        Animated::ANIMATION closed;
        closed.name = "closed";
        closed.sprites.assign(1, shellArt);
        shell->AddAnimation(std::move(closed));
        Animated::ANIMATION open;
        open.name = "open";
        open.fps = 30.0f;
        open.loop = false;
        // Forty frames at 30 a second last about 1.3 seconds. ZirovemareEffects waits for the clip
        // to pass frame 30, so a much shorter clip would keep the screw's glow from appearing.
        open.sprites.assign(40, shellArt);
        shell->AddAnimation(std::move(open));
        shell->PlayAnimation("closed");
        armour.AddComponent<engine::Rigidbody>().SetKinematic(true);
        armour.AddComponent<engine::CircleCollider>().SetRadius(56.0f);
        drill.m_ArmourCollider = &armour.AddComponent<RidurArmour>();
    }

    void CuttingHand()
    {
        cut = &hand->AddComponent<engine::CircleCollider>();
        cut->SetRadius(drill.m_RidurColliderRadius);
        cut->SetTrigger(true);
        // Starts disabled because the shell starts closed; OpenArmour enables it when the shell is
        // gone.
        cut->SetEnabled(false);
        hand->AddComponent<engine::Rigidbody>().SetKinematic(true);
        hand->SetTag("kill all");
        hand->SetLayer(engine::Layers::NameToLayer("enemy"));
        hand->AddComponent<DoDamage>().m_DamagePoints = values["damage"].AsInt(2);
    }

    void Backdrop()
    {
        engine::SceneObject& backdrop = root.CreateChild("backdrop");
        // A black shade over the whole view: its alpha is all the fade changes.
        engine::PlaceholderDesc shadeArt;
        shadeArt.width = 1024;
        shadeArt.height = 576;
        shadeArt.hasColor = true;
        shadeArt.color = {0.0f, 0.0f, 0.0f, 1.0f};
        engine::SpriteRenderer* shade = &backdrop.AddComponent<engine::SpriteRenderer>();
        shade->SetSprite(engine::SpriteLibrary::Get("enemies/ridur backdrop", shadeArt));
        shade->SetSortingOrder(-50);
        // Starts fully transparent; BackgroundFadeManager raises the alpha.
        shade->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
        drill.m_Background = &backdrop;
        drill.m_BackgroundDisplay = shade;
    }

    void ArmSolver()
    {
        engine::SceneObject& target = root.CreateChild("target");
        // Starts at the arm's full reach straight below the root, 500 with the default lengths,
        // which gives the solver a stretched arm hanging down.
        target.SetLocalPosition({0.0f, -l0 - l1, 0.0f});
        InverseKinematicArm& arm = root.AddComponent<InverseKinematicArm>();
        arm.Joint0 = shoulder;
        arm.Joint1 = elbow;
        arm.Hand = hand;
        arm.Target = &target;
        arm.length0 = l0;
        arm.length1 = l1;
        drill.m_IK = &arm;
        drill.m_Hand = hand;
        drill.m_RidurBit = bit;
        // The same object as the hand: the damage source, the cutting collider and the parent of
        // the bit, guard and shell are one.
        drill.m_DoDamageCollider = hand;
        drill.m_Armour = shell;
        drill.m_TargetIK = &target;
        drill.m_RidurCollider = cut;
    }
};

void PersistentRidur::RegisterTemplate()
{
    engine::Value defaults;
    defaults.Set("damage", 2);
    defaults.Set("armLength0", 260.0f);
    defaults.Set("armLength1", 240.0f);
    for (const auto& [name, type] : {std::pair{PersistentChasing::kNormalTemplate, NORMAL},
                                     std::pair{PersistentChasing::kDovoviTemplate, DOVOVI_TRAINING},
                                     std::pair{PersistentChasing::kDovoviHardTemplate, DOVOVI_HARD}}) {
        // The three templates share one builder and differ in the type stored on the drill. The
        // type is captured by value because the builder runs after this loop has ended.
        engine::Templates::Register(std::string(name), [type = type](engine::SceneObject& root, const engine::Value& values) {
            PersistentRidur& drill = root.AddComponent<PersistentRidur>();
            drill.m_Type = type;
            TemplateBuild build{drill, root, values};
            build.l0 = values["armLength0"].AsFloat(260.0f);
            build.l1 = values["armLength1"].AsFloat(240.0f);
            build.RootAndArmadillo();
            build.UpperArm();
            build.ElbowAndLowerArm();
            build.DrillBit();
            build.Screw();
            build.WristGuard();
            build.WristGuardParts();
            build.WristGuardPieces();
            build.ArmourShell();
            build.CuttingHand();
            build.Backdrop();
            build.ArmSolver();
        }, defaults);
    }
}
