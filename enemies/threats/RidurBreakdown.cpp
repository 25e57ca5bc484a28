// The drill machine's wrist guard (bops, the break and its rest), the magic screwdriver's breakdown
// (sparks, screw off, give-out, fall) and the training drill's restless wobble.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/threats/DK_BigRidur.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/StageQuery.hpp"

namespace {

// Without a stage the timer reads 0, so the "% 12" and "% 4" tests in the give-out and fall pass
// on every step.
int BreakdownStageTimer()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

void BreakdownSound(std::string_view name, float volume)
{
    SoundManager::Play(name, volume);
}

// Shaking a part means stopping its shake and starting it afresh.
void BreakdownShake(Shake* shake, float x, float y, bool constant, float speed, float decrease)
{
    // Null is accepted so that callers can pass their shake fields unchecked; a machine built
    // without one of the parts just skips it.
    if (!shake) return;
    shake->StopShake();
    shake->StartShake(x, y, constant, speed, decrease);
}

// Null counts as inactive. The test looks at the object and its parents, not at whether the
// component itself is enabled.
bool BreakdownActive(const engine::Component* c) { return c && c->GetObject().ActiveInHierarchy(); }

constexpr engine::Color kBreakdownWhite{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// Null when the machine has no screw renderer, so callers must check it.
engine::SceneObject* PersistentRidur::MagicScrewdriverTarget() const
{
    return m_RidurScrew_sr ? &m_RidurScrew_sr->GetObject() : nullptr;
}

// --- Bops ----------------------------------------------------------------------------------------

void PersistentRidur::BounceOnMe(const Destructible::HitData& hitData)
{
    // Hits that are not bops are ignored here; BounceOnMePart has no such test.
    if (!hitData.bopped) return;
    const Player* hero = hitData.player;
    // Once the screwdriver has struck, bops no longer count or start a break, which would fight
    // the breakdown over the sweep and damage. Sparks, sound and shake still answer the hero.
    if (!m_HasBeenHitByMagicScrewdriver) {
        // The two DOVOVI types leave the count at 0, so their guard can only go through the buffed
        // break below.
        if (m_Type == NORMAL) ++m_WristguardBopCount;
        // Bops 1 to 5 fall through to the buff test; the sixth takes this branch whether or not a
        // buffed break is running.
        if (m_WristguardBopCount == m_MaxWristguardBops) {
            // Hiding the guard first also makes the active test at the end of this method fail, so
            // the last bop gives no guard shake or tint.
            if (m_WristGuard_sr) m_WristGuard_sr->GetObject().SetActive(false);
            if (PersistentChasing* chaser = PersistentChasing::instance) chaser->RidurWristGuardDestroyed = true;
            IChaserNeighbours& neighbours = ChaserNeighboursLink::Current();
            const StageController* stage = StageController::Instance();
            if (neighbours.IsCastleBlueprintInGame() && StageLink::Theme() == ThemeId::DK_CASTLE && stage && stage->m_CurrentLevel) {
                const engine::Vec3 front = m_WristBitFront ? m_WristBitFront->GetObject().Position() : HandPosition();
                neighbours.SpawnCastleBlueprint(*stage->m_CurrentLevel, {front.x, front.y + 16.0f, front.z});
            }
            // Only switched off, not forgotten: its position still places the sparks here and the
            // blasts in the break routine.
            if (m_BoppableCollider) m_BoppableCollider->SetActive(false);
            StartWristGuardBreak(false);
        } else if (hero && hero->BUFF_BREAK_HARD_DIRT && !m_WristGuardBeingDestroyed) {
            // A hero with the buff sets off the lighter break at any other count, but not while
            // one is still marked as running, so quick bops can't restart it over and over.
            StartWristGuardBreak(true);
            BuffedBreakEffects(hero);
        }
    }
    Spark(m_BoppableCollider ? m_BoppableCollider->Position() : HandPosition(), engine::Random::Range(1, 3));
    BreakdownSound("enemy_bopped", 0.7f);
    if (m_WristGuard_sr && m_WristGuard_sr->IsEnabled() && m_WristGuard_sr->GetObject().ActiveInHierarchy()) {
        BreakdownShake(m_WristGuardShake, 4.0f, 4.0f, false, 1.3f, 0.95f);
        if (m_Type == NORMAL) {
            // Full tint now; StepHitTintAndBreakdown takes 0.2 off each fixed step, so it is gone
            // after five.
            m_WristGuardHitTintIntensity = 1.0f;
            ApplyHitTint();
        }
    }
}

// Hits on the extended parts shake them sideways only and never add to the bop count; the one way
// they lead to a break is the hero's buff.
void PersistentRidur::BounceOnMePart(int index, const Destructible::HitData& hitData)
{
    if (index < 0 || index >= static_cast<int>(m_ExtendedWristGuardParts.size())) return;
    engine::SceneObject* part = m_ExtendedWristGuardParts[static_cast<size_t>(index)];
    BreakdownShake(m_ExtendedWristGuardShakes[static_cast<size_t>(index)], 10.0f, 0.0f, false, 0.75f, 0.84f);
    Spark(part ? part->Position() : HandPosition(), engine::Random::Range(1, 3));
    BreakdownSound("enemy_bopped", 0.7f);
    const Player* hero = hitData.player;
    if (hero && hero->BUFF_BREAK_HARD_DIRT && !m_WristGuardBeingDestroyed) {
        StartWristGuardBreak(true);
        BuffedBreakEffects(hero);
    }
}

// The effect is placed at the hero's bop attack object, else at the hero, else at the drill's
// hand, so it has a position even when the earlier choices are null.
void PersistentRidur::BuffedBreakEffects(const Player* hero)
{
    const engine::SceneObject* attack = hero ? hero->HitObject(Player::kBopAttack) : nullptr;
    const engine::Vec3 at = attack ? attack->Position() : hero ? hero->GetObject().Position() : HandPosition();
    if (ObjectPool* pool = ObjectPool::GetSharedInstance()) pool->Create("verava break", 0, at);
    BreakdownSound("player_rising_dagger", 1.0f);
    BreakdownSound("player_verava", 0.6f);
}

void PersistentRidur::ApplyHitTint()
{
    if (!m_WristGuard_sr || !m_WristGuard_sr->GetMaterial()) return;
    // The colour stays white on every call; the fade is carried by the intensity alone.
    m_WristGuard_sr->GetMaterial()->SetColor("_Color", kBreakdownWhite);
    m_WristGuard_sr->GetMaterial()->SetFloat("_Intensity", m_WristGuardHitTintIntensity);
}

// Each spark lands 12 to 24 units from the centre, since a unit direction is scaled by 0.5 to 1
// and then by 24. The pool may yield nothing, and then that spark is skipped.
void PersistentRidur::Spark(engine::Vec3 pos, int num)
{
    for (int i = 0; i < num; ++i) {
        const engine::Vec2 point = engine::Random::InsideUnitCircle();
        const float length = point.Length();
        // A point almost at the origin has no usable direction, so it becomes a zero offset
        // instead of a division by nearly zero.
        const engine::Vec2 direction = length < 0.00001f ? engine::Vec2{} : point * (1.0f / length);
        const float factor = engine::Random::Range(0.5f, 1.0f);
        const engine::Vec2 offset = direction * (factor * 24.0f);
        ObjectPool* pool = ObjectPool::GetSharedInstance();
        engine::SceneObject* spark = pool ? pool->Create(m_BreakSparkTemplate, 0, {pos.x + offset.x, pos.y + offset.y, pos.z}) : nullptr;
        if (!spark) continue;
        if (auto* sr = spark->GetComponent<engine::SpriteRenderer>()) sr->SetFlipX(offset.x < 0.0f);
    }
}

// --- The break -----------------------------------------------------------------------------------

void PersistentRidur::StartWristGuardBreak(bool buffed)
{
    // A sixth bop during a buffed break starts the full one: the running one gives way.
    if (m_DestroyWristGuardCor) StopRoutine(m_DestroyWristGuardCor);
    // The old damage timer has to go too, or it would switch the drill's damage back on early in
    // the new break.
    if (m_ReenableDamageCor) StopRoutine(m_ReenableDamageCor);
    m_DestroyWristGuardCor = {};
    m_ReenableDamageCor = {};
    m_DestroyWristGuardCor = StartRoutine(DestroyWristGuardCor(buffed));
}

void PersistentRidur::FireOffWristGuardDebris(engine::Rigidbody* body, engine::Vec2 initialVelocity)
{
    if (!body) return;
    engine::SceneObject& piece = body->GetObject();
    piece.SetActive(true);
    piece.SetParent(nullptr, true);
    // Once unparented, the piece no longer goes away along with the machine's own children; this
    // list is what lets it be put away later.
    m_LooseParts.push_back(engine::MakeHandle(&piece));
    body->SetKinematic(false);
    body->SetVelocity(initialVelocity);
}

void PersistentRidur::PlayWristGuardExplosionEffect(engine::Vec3 pos)
{
    StartRoutine(DK_BigRidur::SpawnStandardExplosions(pos, false));
    BreakdownSound("explode", 0.8f);
    if (CameraController* camera = StageQuery::Camera()) camera->ScreenShake(24.0f, 24.0f, 1.3f, 0.82f, 1.0f, false, true);
}

// Runs beside the break routine, so the drill can hurt again after 2.2 seconds, while the break is
// still waiting to resume. It clears its own handle at the end so nobody tries to stop a finished
// routine.
engine::Routine PersistentRidur::ReenableDamageCor()
{
    co_await engine::WaitSeconds(2.2f);
    if (m_DoDamageCollider) m_DoDamageCollider->SetActive(true);
    m_ReenableDamageCor = {};
}

// Halts sweep, loop sound and damage, sets off the blast, rests, then gives the shake back and
// flashes the drill as a warning. A buffed break takes 0.2 + 3.5 + 0.5 + 1.0 = 5.2 seconds and
// keeps the guard's pieces on; the full one throws them off and adds 0.1 to 0.25 seconds for each
// extra blast.
engine::Routine PersistentRidur::DestroyWristGuardCor(bool buffed)
{
    m_WristGuardBeingDestroyed = true;
    m_SweepPaused = true;
    m_SweepPauseCounter = 0;
    // The target goes to where the hand already is, so the arm has no distance left to cover and
    // holds still.
    SetAtTarget(HandPosition());
    if (buffed) {
        if (CameraController* camera = StageQuery::Camera()) camera->ScreenShake(4.0f, 5.0f, 1.3f, 0.82f, 1.0f, false, true);
    } else if (PersistentChasing* chaser = PersistentChasing::instance) {
        chaser->ToggleScreenShake(false);
    }
    StopLoop();
    if (m_DoDamageCollider) m_DoDamageCollider->SetActive(false);
    m_ReenableDamageCor = StartRoutine(ReenableDamageCor());
    if (!buffed) {
        FireOffWristGuardDebris(m_WristBitFront, {90.0f, 100.0f});
        FireOffWristGuardDebris(m_WristBitBig, {-90.0f, 100.0f});
        FireOffWristGuardDebris(m_WristBitMedium, {0.0f, 70.0f});
        FireOffWristGuardDebris(m_WristBitSmall1, {0.0f, -60.0f});
        FireOffWristGuardDebris(m_WristBitSmall2, {-50.0f, 75.0f});
        FireOffWristGuardDebris(m_WristBitSmall3, {75.0f, -30.0f});
    }
    // Two colour routines at once would overwrite each other on the same three renderers, so the
    // earlier one is stopped first.
    if (m_PingPongColoursCor) StopRoutine(m_PingPongColoursCor);
    m_PingPongColoursCor = StartRoutine(PingPongColors(kBreakdownWhite, {1.0f, 1.0f, 1.0f, 0.0f}, 1.7f, 11, true));
    if (m_BoppableCollider) Spark(m_BoppableCollider->Position(), engine::Random::Range(2, 5));
    DK_BigRidur::PlayFinalGiveOutBursts(m_JointAnimated ? m_JointAnimated->GetObject().Position() : HandPosition());
    if (m_BoppableCollider) PlayWristGuardExplosionEffect(m_BoppableCollider->Position());
    co_await engine::WaitSeconds(0.2f);
    m_PlaySmokeBursts = true;
    if (buffed) {
        co_await engine::WaitSeconds(m_ResumeDelay);
    } else {
        const int n = engine::Random::Range(1, 2);
        // Each extra blast draws its angle from its own slice of the circle, which keeps blasts
        // from bunching up; a single blast draws from the whole 0 to 360.
        const float sector = 360.0f / static_cast<float>(n);
        std::vector<int> angles;
        for (int i = 0; i < n; ++i) {
            angles.push_back(engine::Random::Range(static_cast<int>(sector * static_cast<float>(i)), static_cast<int>(sector * static_cast<float>(i + 1))));
        }
        // Shuffles the angles so that several blasts would not go round the circle in order. The
        // index drawn must stay at or below i, which relies on the upper bound of Range being
        // exclusive for integers.
        for (int i = n - 1; i > 0; --i) std::swap(angles[static_cast<size_t>(i)], angles[static_cast<size_t>(engine::Random::Range(0, i + 1))]);
        for (const int angle : angles) {
            if (m_BoppableCollider) {
                const float r = static_cast<float>(angle) * 3.14159265f / 180.0f;
                const engine::Vec3 c = m_BoppableCollider->Position();
                // Angles run anticlockwise from straight up: 0 puts the blast 30 units above the
                // centre, 90 puts it 30 units to the left.
                PlayWristGuardExplosionEffect({c.x - std::sin(r) * 30.0f, c.y + std::cos(r) * 30.0f, c.z});
            }
            co_await engine::WaitSeconds(engine::Random::Range(0.1f, 0.25f));
        }
        co_await engine::WaitSeconds(m_ResumeDelay);
    }
    if (PersistentChasing* chaser = PersistentChasing::instance) chaser->ToggleScreenShake(true);
    if (m_PingPongColoursCor) StopRoutine(m_PingPongColoursCor);
    // These 1.5 seconds of slow pulses cover exactly the two waits that follow, 0.5 and 1.0.
    m_PingPongColoursCor = StartRoutine(PingPongColors(kBreakdownWhite, {157.0f / 255.0f, 66.0f / 255.0f, 66.0f / 255.0f, 1.0f}, 1.5f, 3, false));
    co_await engine::WaitSeconds(0.5f);
    // Dropped a second before the routine ends, so a buffed bop may start a new break from here
    // on; StartWristGuardBreak then stops this one.
    m_WristGuardBeingDestroyed = false;
    co_await engine::WaitSeconds(1.0f);
    m_PlaySmokeBursts = false;
    m_DestroyWristGuardCor = {};
}

void PersistentRidur::SetDrillColours(engine::Color colour)
{
    for (engine::SpriteRenderer* sr : {m_CircleRidur_sr, m_RidurScrew_sr, m_Armadillo_sr}) {
        if (sr) sr->SetColor(colour);
    }
}

engine::Routine PersistentRidur::PingPongColors(engine::Color fromColor, engine::Color toColor, float duration, int numBounces, bool instant)
{
    // Each bounce is two half-steps, out and back. The blink of 11 bounces in 1.7 seconds gives
    // about 0.077 seconds a half-step, the pulse of 3 in 1.5 gives 0.25. Zero bounces makes one
    // step of the whole duration.
    const float bounceStep = numBounces > 0 ? duration / (2.0f * static_cast<float>(numBounces)) : duration;
    engine::Color previous = fromColor;
    engine::Color target = fromColor;
    float elapsed = 0.0f;
    auto distance2 = [](engine::Color a, engine::Color b) {
        return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b) + (a.a - b.a) * (a.a - b.a);
    };
    while (elapsed < duration) {
        elapsed += static_cast<float>(engine::Time::DeltaTime());
        const int bounces = bounceStep > 0.0f ? static_cast<int>(std::floor(elapsed / bounceStep)) : 0;
        const engine::Color wanted = bounces % 2 == 0 ? fromColor : toColor;
        // A new half-step is noticed by its change of colour; the colour just reached then becomes
        // the start of the next blend. The first half-step blends from and to the same colour, so
        // it stands still.
        if (distance2(wanted, target) >= 1e-10f) {
            previous = target;
            target = wanted;
        }
        // With 0.25-second half-steps, 0.3 seconds in is half-step 1 and a blend of (0.3 - 0.25) /
        // 0.25 = 0.2. Instant mode jumps straight to the target.
        const float blend = instant ? 1.0f : std::clamp((elapsed - static_cast<float>(bounces) * bounceStep) / bounceStep, 0.0f, 1.0f);
        SetDrillColours({previous.r + (target.r - previous.r) * blend, previous.g + (target.g - previous.g) * blend,
                         previous.b + (target.b - previous.b) * blend, previous.a + (target.a - previous.a) * blend});
        co_await engine::NextFrame{};
    }
    // Whatever the colours were, the drill ends up opaque white; the blink could otherwise leave
    // it transparent.
    SetDrillColours(kBreakdownWhite);
    m_PingPongColoursCor = {};
}

// A stopped routine can't undo what it began, so this restores by hand all that the break would
// have put right: damage, colours, sweep, smoke and the chaser's shake.
void PersistentRidur::StopWristGuardDestroy()
{
    if (m_DestroyWristGuardCor) StopRoutine(m_DestroyWristGuardCor);
    if (m_ReenableDamageCor) StopRoutine(m_ReenableDamageCor);
    m_DestroyWristGuardCor = {};
    m_ReenableDamageCor = {};
    if (m_DoDamageCollider) m_DoDamageCollider->SetActive(true);
    if (m_PingPongColoursCor) StopRoutine(m_PingPongColoursCor);
    m_PingPongColoursCor = {};
    SetDrillColours(kBreakdownWhite);
    m_WristGuardBeingDestroyed = false;
    m_SweepPaused = false;
    m_PlaySmokeBursts = false;
    if (PersistentChasing* chaser = PersistentChasing::instance) chaser->PauseScreenShake = false;
}

// --- The screwdriver -----------------------------------------------------------------------------

void PersistentRidur::OnScrewdriverStart(IMagicScrewdriver* magicScrewdriver)
{
    // The relic leaves the inventory on its hit: a second arrival has nothing more to undo.
    if (m_HasBeenHitByMagicScrewdriver) return;
    IChaserNeighbours& neighbours = ChaserNeighboursLink::Current();
    neighbours.RemoveHeldRelic("MAGIC_SCREWDRIVER");
    // This must come before the lines below: it switches damage on and unpauses the sweep and
    // screen shake, and the breakdown then sets all three the other way.
    StopWristGuardDestroy();
    StopLoop();
    magicScrewdriverInstance = magicScrewdriver;
    m_HasBeenHitByMagicScrewdriver = true;
    m_SweepPaused = true;
    m_SweepPauseCounter = 0;
    SetAtTarget(HandPosition());
    if (PersistentChasing* chaser = PersistentChasing::instance) chaser->PauseScreenShake = true;
    neighbours.SetPersistentRidurDisabledByScrewdriver();
    neighbours.UnlockFeat("RIDUR_THRILL");
    if (m_JointAnimated) m_JointAnimated->PlayAnimation("spin");
    if (m_ScrewSparks) {
        engine::SceneObject& sparks = m_ScrewSparks->GetObject();
        // Taken off the arm and set to zero rotation, so the sparks stay put and level whatever
        // the arm does.
        sparks.SetParent(nullptr, true);
        m_LooseParts.push_back(engine::MakeHandle(&sparks));
        sparks.SetRotation(0.0f);
        sparks.SetActive(true);
        m_ScrewSparks->PlayAnimation("spark", true);
        // The sparks are put away with the machine; the handle keeps a late frame from reaching it.
        m_ScrewSparks->SetAnimFrameDelegate("spark", 1, [self = engine::MakeHandle(this)] {
            if (PersistentRidur* drill = self.Get()) drill->OnSparkStart();
        });
    }
    TurnOffDamage();
    DK_BigRidur::PlayScrewdriverSpinLoopSFX();
    DK_BigRidur::ScrewdriverHitRidurSFX();
    StopLoop();
}

void PersistentRidur::OnSparkStart()
{
    // Each pass of the spark animation counts once: the first three rattle the drill, the fourth
    // takes the screw off.
    ++m_ScrewdriverSparkCount;
    if (m_ScrewdriverSparkCount == 4) {
        OnScrewdriverStop();
        return;
    }
    // Frames that still arrive after the fourth must not rattle the drill or call the stop again.
    if (m_ScrewdriverSparkCount > 4) return;
    BreakdownShake(m_CircleRidurShake, 3.0f, 3.0f, false, 1.0f, 0.87f);
    // The shell and the guard may already be switched off, the guard after six bops, so each is
    // shaken only while active.
    if (BreakdownActive(m_Armadillo_sr)) BreakdownShake(m_ArmadilloShake, 3.0f, 3.0f, false, 1.0f, 0.87f);
    if (BreakdownActive(m_WristGuard_sr)) BreakdownShake(m_WristGuardShake, 3.0f, 0.0f, false, 1.3f, 0.87f);
    BreakdownShake(m_JointShake, 3.0f, 3.0f, false, 1.3f, 0.87f);
    StartRoutine(DK_BigRidur::FlashPink(m_CircleRidur_sr));
}

// Takes the joint's position by value, so both puffs, at 0.5 and 1 second, come from where the
// joint was when the screw flew off.
engine::Routine PersistentRidur::ScrewOffSmoke(engine::Vec3 joint)
{
    co_await engine::WaitSeconds(0.5f);
    DK_BigRidur::SmokeBurst({joint.x + 32.0f, joint.y + 8.0f, joint.z}, -90.0f, true, false);
    co_await engine::WaitSeconds(0.5f);
    DK_BigRidur::SmokeBurst({joint.x + 32.0f, joint.y - 8.0f, joint.z}, -90.0f, false, false);
}

void PersistentRidur::OnScrewdriverStop()
{
    if (magicScrewdriverInstance) magicScrewdriverInstance->ManualReturn();
    // Cleared once the relic is sent back, so no stale pointer to it is kept.
    magicScrewdriverInstance = nullptr;
    if (m_ScrewSparks) m_ScrewSparks->GetObject().SetActive(false);
    if (m_ScrewPingEffects) {
        engine::SceneObject& ping = m_ScrewPingEffects->GetObject();
        ping.SetParent(nullptr, true);
        m_LooseParts.push_back(engine::MakeHandle(&ping));
        ping.SetRotation(0.0f);
        ping.SetActive(true);
        m_ScrewPingEffects->PlayAnimation("idle", true);
    }
    const engine::Vec3 joint = m_JointAnimated ? m_JointAnimated->GetObject().Position() : HandPosition();
    DK_BigRidur::SmokeBurst({joint.x + 32.0f, joint.y + 32.0f, joint.z}, 0.0f, false, false);
    DK_BigRidur::SmokeBurst({joint.x + 32.0f, joint.y - 32.0f, joint.z}, 0.0f, false, true);
    StartRoutine(ScrewOffSmoke(joint));
    if (m_ScrewDebris) m_LooseParts.push_back(engine::MakeHandle(&m_ScrewDebris->GetObject()));
    DK_BigRidur::FireScrewDebris(m_ScrewDebris, m_JointAnimated,
                                 {m_CircleRidurShake, m_ArmadilloShake, m_WristGuardShake, m_JointShake, m_ArmBtmShake, m_Joint2Shake});
    StartRoutine(DK_BigRidur::BigFlashPink(m_CircleRidur_sr));
    // Zero starts this timer; step 125 of the give-out puts it back to -1, its resting value.
    m_LooseRidurBitTimer = 0;
    m_ShouldFadeOutBackground = true;
    // From here the fixed steps take over: StepFinalJolt runs first and hands on to
    // StepFallOffscreen.
    m_DoFinalJolt = true;
    m_FinalJoltTimer = 0;
}

// --- Each fixed step -----------------------------------------------------------------------------

void PersistentRidur::StepHitTintAndBreakdown()
{
    if (m_WristGuardHitTintIntensity > 0.0f) {
        m_WristGuardHitTintIntensity = std::max(0.0f, m_WristGuardHitTintIntensity - 0.2f);
        // Repeated subtraction of 0.2 can leave a tiny remainder; snapping it to zero ends the
        // fade on the same step.
        if (m_WristGuardHitTintIntensity < 1e-4f) m_WristGuardHitTintIntensity = 0.0f;
        ApplyHitTint();
    }
    DK_BigRidur::UpdateLooseRidurBitSFX(m_LooseRidurBitTimer);
    // The jolt has priority, so the fall begins on the step after the jolt hands over, not on the
    // same one.
    if (m_DoFinalJolt) StepFinalJolt();
    else if (m_DoFallOffscreen) StepFallOffscreen();
}

// Steps 1 to 124 let the shaking build, 125 is the big jolt, 126 to 174 are a lull, 175 to 185
// spin the bit amid explosions, and 185 starts the fall. The counter rises before it is read, so
// the first step is 1.
void PersistentRidur::StepFinalJolt()
{
    const int step = ++m_FinalJoltTimer;
    const int timer = BreakdownStageTimer();
    if (step <= 124) {
        for (Shake* shake : {m_CircleRidurShake, m_ArmadilloShake, m_JointShake}) {
            if (!shake) continue;
            // Small gains that add up: over 124 steps the radius grows by about 0.29 and the speed
            // by about 0.37.
            shake->SetRadius(shake->GetRadius() + 0.0023f);
            shake->SetSpeed(shake->GetSpeed() + 0.003f);
        }
        if (timer % 12 == 0) DK_BigRidur::PlaySmokeBurstAnyDirection(m_JointShake);
    } else if (step == 125) {
        // The shell gets no new shake below, so this stop is what ends its rattling; the circle
        // drill and joint start again harder.
        for (Shake* shake : {m_CircleRidurShake, m_ArmadilloShake, m_JointShake}) {
            if (shake) shake->StopShake();
        }
        BreakdownShake(m_CircleRidurShake, 8.0f, 8.0f, false, 1.3f, 0.87f);
        BreakdownShake(m_JointShake, 4.0f, 4.0f, false, 1.3f, 0.87f);
        if (BreakdownActive(m_WristGuard_sr)) BreakdownShake(m_WristGuardShake, 6.0f, 0.0f, false, 1.3f, 0.87f);
        BreakdownShake(m_ArmBtmShake, 6.0f, 0.0f, false, 1.3f, 0.87f);
        BreakdownShake(m_Joint2Shake, 6.0f, 6.0f, false, 1.3f, 0.87f);
        if (CameraController* camera = StageQuery::Camera()) camera->ScreenShake(13.0f, 13.0f, 1.3f, 0.82f, 1.0f, false, true);
        StartRoutine(DK_BigRidur::BigFlashPink(m_CircleRidur_sr));
        DK_BigRidur::PlayFinalGiveOutBursts(m_JointAnimated ? m_JointAnimated->GetObject().Position() : HandPosition());
        m_LooseRidurBitTimer = -1;
    }
    if (step >= 175) {
        SpinBit();
        if (timer % 12 == 0) DK_BigRidur::PlaySmokeBurstAnyDirection(m_JointShake);
        if (timer % 4 == 0) DK_BigRidur::DoExplosionOverRidur(m_IK, StageQuery::Camera(), true);
    }
    if (step == kFinalJoltSteps) {
        m_DoFinalJolt = false;
        m_DoFallOffscreen = true;
        DK_BigRidur::FallSFX();
    }
}

void PersistentRidur::StepFallOffscreen()
{
    // The fall speeds up by 2 percent a step: 8.16 units on the first, about 58 on the hundredth.
    m_FallOffscreenSpeed *= 1.02f;
    engine::Vec3 root = GetObject().Position();
    root.y -= m_FallOffscreenSpeed;
    GetObject().SetPosition(root);
    SpinBit();
    const CameraController* camera = StageQuery::Camera();
    // Without a camera the root keeps falling, but there is no screen edge to measure, so neither
    // effects nor removal are decided.
    if (!camera) return;
    const float bottom = camera->GetScreenBottom();
    const float drillY = m_CircleRidur_sr ? m_CircleRidur_sr->GetObject().Position().y : HandPosition().y;
    // Smoke and explosions go on until the drill is 160 units below the view, where they would no
    // longer be seen.
    if (drillY > bottom - 160.0f) {
        DK_BigRidur::PlayAlternatingVerticalSmokeBursts(24, m_JointShake);
        if (BreakdownStageTimer() % 4 == 0) DK_BigRidur::DoExplosionOverRidur(m_IK, StageQuery::Camera(), false);
    }
    // Only raises the removal flag, and only far below the view, which leaves the arm above time
    // to fall out of sight too.
    if (drillY < bottom - 5000.0f) m_ShouldRemove = true;
}

// --- The training drill's wobble -----------------------------------------------------------------

void PersistentRidur::StartTrainingJointShake()
{
    // Called on every training step, so a shake already running must be left alone or it would
    // restart each time.
    if (!m_JointShake || m_JointShake->IsShaking()) return;
    m_JointShake->StartShake(3.0f, 4.0f, true, 0.2f, 0.87f);
    // TrainingWobble damps the amplitude close to zero in its calm spells, and the shake has to
    // live through them.
    m_JointShake->SetAllowAutoStoppingWhenConstant(false);
}

void PersistentRidur::TrainingWobble()
{
    // The parts wake after the machine itself: a shake refused at enable starts on the first step.
    StartTrainingJointShake();
    if (m_PlaySmokeBursts) {
        // Smoke comes in short spells: a one in four chance to stop each step against one in fifty
        // to start.
        if (engine::Random::Range(0, 4) == 0) m_PlaySmokeBursts = false;
    } else if (engine::Random::Range(0, 50) == 0) {
        m_PlaySmokeBursts = true;
    }
    // With the calm timer at zero the amplitude climbs 0.05 a step; above 1.3 each step has a one
    // in 25 chance of a new calm. The calm then shrinks it by 5 percent a step, so 50 steps leave
    // about 8 percent.
    if (m_JointNoShakeTimer == 0) {
        m_JointShakeAmplitude += 0.05f;
        if (m_JointShakeAmplitude > 1.3f && engine::Random::Range(0, 25) == 0) m_JointNoShakeTimer = engine::Random::Range(50, 80);
    }
    if (m_JointNoShakeTimer > 0) {
        --m_JointNoShakeTimer;
        m_JointShakeAmplitude *= 0.95f;
    }
    m_JointShakeAmplitude = std::clamp(m_JointShakeAmplitude, 0.0f, 2.2f);
    if (m_JointShake) {
        m_JointShake->SetXShake(m_JointShakeAmplitude);
        m_JointShake->SetYShake(0.8f * m_JointShakeAmplitude);
    }
    // The guard parts share one calm timer of 30 steps; once it has run out, each step has a one
    // in 40 chance to start it again.
    if (m_WristNoShakeTimer > 0) --m_WristNoShakeTimer;
    else if (engine::Random::Range(0, 40) == 0) m_WristNoShakeTimer = 30;
    const float timer = static_cast<float>(BreakdownStageTimer());
    for (size_t i = 0; i < m_ExtendedWristGuardShakes.size(); ++i) {
        Shake* shake = m_ExtendedWristGuardShakes[i];
        if (!shake) continue;
        // A bop's shake is not constant, so it is left to play out untouched; when it ends, this
        // branch brings the restless shake back.
        if (!shake->IsShaking()) {
            shake->StartShake(2.0f, 0.0f, true, 0.15f, 0.87f);
            shake->SetAllowAutoStoppingWhenConstant(false);
        } else if (shake->Constant()) {
            if (m_WristNoShakeTimer > 0) {
                shake->SetXShake(shake->XShake() * 0.95f);
            } else {
                // The cap swings between 0 and 3, and the divisors 5, 6 and 7 give the parts
                // periods of about 31, 38 and 44 steps, so they don't move in unison.
                const float cap = 1.5f + 1.5f * std::sin(timer / static_cast<float>(i + 5));
                // The cap only limits the climb: when it sinks below the current shake nothing is
                // lowered, and just the calm spell above damps it.
                if (shake->XShake() < cap) shake->SetXShake(std::min(shake->XShake() + 0.1f, cap));
            }
        }
    }
}

void PersistentRidur::ArmScrewRotation()
{
    // The rotation is set outright rather than adjusted, so calling this repeatedly does no harm;
    // empty slots are skipped.
    for (engine::SceneObject* screw : m_RidurScrews) {
        if (screw) screw->SetRotation(0.0f);
    }
}
