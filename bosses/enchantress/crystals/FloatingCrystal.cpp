/*
 * Runs one floating crystal through its states: drifting, held by the enchantress, shot at the
 * hero, batted away and removed. Init resets it for each use, and the fixed step then moves it
 * according to m_State and m_Type. The sucking calls put it in CUSTOM, where the step does not
 * move it and hits are ignored; Shoot or OnDrop releases it again. Hit turns it onto a new course
 * and usually makes it harmful to the enchantress instead. Removal hides plain crystals for the
 * generator's pool and destroys captured-boss ones.
 */
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/crystals/FloatingCrystalTelegraph.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SortingGroup.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Extensions.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// Screen tests.
constexpr float kSeenPadding = 64.0f;
constexpr float kRemoveRightOf = 64.0f;
constexpr float kRemoveAbove = 160.0f;
// The aim warning.
constexpr int kAimStepsBeforeWarning = 27;
constexpr float kWarningBelowBottom = 32.0f;
// Hits.
constexpr float kSmackDistance = 16.0f;
constexpr float kParryShake = 12.0f;
constexpr float kHitShake = 2.0f;
constexpr float kDeflectConeDegrees = 15.0f;
constexpr float kAboveAlly = 20.0f;
constexpr float kHeadTopParryMargin = -32.0f;
constexpr int kDropHarmlessSteps = 25;
constexpr float kUnseenShotSpeedUp = 4.0f;
constexpr float kOffscreenShotScale = 0.75f;
constexpr float kColorChangeSeconds = 0.1f;
constexpr float kGlideArrive = 1.0f;
// Sounds: stand-in clips of the sound table until the crystals' own are recorded.
constexpr std::string_view kPlayerHitCrystalSFX = "enemy_bopped";
constexpr std::string_view kVeravaHitCrystalSFX = "radidi_parry";
constexpr std::string_view kHiveCrystalHitSFX = "cloddle_hit";
constexpr std::string_view kSporeCrystalSFX = "bounce";

float CrystalStep() { return static_cast<float>(engine::Time::FixedDeltaTime()); }

float CrystalAngleBetween(engine::Vec3 a, engine::Vec3 b)
{
    const float la = a.Length();
    const float lb = b.Length();
    // A vector of almost no length has no direction, so the angle counts as 0 and the division
    // below is avoided.
    if (la <= 1e-5f || lb <= 1e-5f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, for which acos would
    // return NaN.
    const float c = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * engine::math::kRad2Deg;
}
} // namespace

// ------------------------------------------------------------------ set-up

void FloatingCrystal::Init(TYPE crystalType)
{
    // A pooled crystal arrives with the state of its last flight, so everything a flight changes
    // is put back here. The direction is a unit vector at 45 degrees, up and to the right.
    m_FloatDir = engine::Vec3{0.70710677f, 0.70710677f, 0.0f};
    m_FloatSpeed = DefaultFloatSpeed;
    m_LerpTarget = {};
    m_MoveToLocalZeroStartPos = {};
    m_MoveToOrbitDelayTimer = 0.0f;
    m_MoveToLocalZeroStartTimer = 0.0f;
    m_HitByProtagonist = m_HasEnteredScreenOnce = m_HasBeenSeen = false;
    m_BeingShotAtPlayer = m_BeingAimed = m_HasCreatedTelegraph = false;
    m_AimedTime = 0;
    m_ReenableHurtBoxTimer = 0;
    m_AimedDir = {};
    m_DestructibleActive = true;
    if (engine::SpriteRenderer* r = m_Renderer.Get()) r->SetFlipX(false);
    // The type has to be set before the calls below, because StopColorChanges, PlayIdle and
    // ToggleCollision all choose by it.
    m_Type = crystalType;
    m_State = STATE::FLOAT;
    Shake(false);
    StopColorChanges();
    HideFlightParts();
    m_StandardVersion = -1;
    engine::MaterialPtr material = m_RGBSwapMaterial;
    if (IsGembore()) material = m_TintMaterial;
    // Drawn before PlayIdle and ToggleCollision, which both use it: version 3 plays "normal_3" and
    // switches on m_NormalCollision[2].
    if (m_Type == TYPE::STANDARD) m_StandardVersion = engine::Random::Range(1, 5);
    PlayIdle();
    SetMaterial(material);
    ToggleCollision(true);
    SetHurtBoxTag(TAG_HURT_PLAYER);
    SetToNextSortingOrder();
    SetDestructiblesEnabled(m_DestructibleActive);
    // The flag is not reset by Init, so a reused crystal reports this once and not on every spawn.
    if (!HasHurtBox() && !m_LoggedNoHurtBox) {
        m_LoggedNoHurtBox = true;
        engine::Log::Error("FloatingCrystal \"" + GetObject().Name() + "\": no hurt box; it drifts but cannot hurt anyone and is never shot");
    }
}

bool FloatingCrystal::HasHurtBox() const
{
    return std::any_of(m_HurtBoxes.begin(), m_HurtBoxes.end(), [](const engine::Handle<engine::Collider>& b) { return static_cast<bool>(b); });
}

// ------------------------------------------------------------------ step

void FloatingCrystal::OnFixedUpdate()
{
    if (m_BeingAimed) ++m_AimedTime;
    UpdateTelegraph();
    // Counts down in fixed steps and brings the hurt boxes back on the step that reaches 0; at 0
    // it stays idle.
    if (m_ReenableHurtBoxTimer > 0 && --m_ReenableHurtBoxTimer == 0) {
        for (auto& box : m_HurtBoxes) {
            if (box) box->GetObject().SetActive(true);
        }
    }
    if (m_UpdateColorChanges) UpdateColorChanges();
    engine::Vec3 pos = GetObject().Position();
    // The two flags use opposite paddings. Having entered means being at least 64 units inside the
    // view's edges, while having been seen already holds up to 64 units outside them.
    if (!IsOffScreen(pos, -kSeenPadding, 0.0f)) m_HasEnteredScreenOnce = true;
    if (!IsOffScreen(pos, kSeenPadding, 0.0f)) m_HasBeenSeen = true;

    switch (m_State) {
    case STATE::MOVE_TO_LOCAL_ZERO: {
        const EnchantressMoveSettings& s = Enchantress::Settings();
        m_MoveToOrbitDelayTimer += CrystalStep();
        // The crystal stays where it is until the delay has passed, and the glide timer starts
        // counting after that.
        if (m_MoveToOrbitDelayTimer < s.m_SuperAttackMoveToOrbitDelay) break;
        m_MoveToLocalZeroStartTimer += CrystalStep();
        // A glide time of 0 counts as finished at once, which also avoids dividing by it.
        const float f = s.m_SuperAttackMoveToOrbitTime > 0.0f ? std::clamp(m_MoveToLocalZeroStartTimer / s.m_SuperAttackMoveToOrbitTime, 0.0f, 1.0f) : 1.0f;
        // Linear from the stored start to the parent's origin: a start of (100, 0) is at (75, 0)
        // after a quarter of the time.
        const engine::Vec3 local = m_MoveToLocalZeroStartPos * (1.0f - f);
        GetObject().SetLocalPosition(local);
        // Within 1 unit it snaps to the exact origin and changes to CUSTOM, so it rests on its
        // parent from then on.
        if (local.Length() <= kGlideArrive) {
            GetObject().SetLocalPosition(engine::Vec3{});
            Shake(false);
            m_State = STATE::CUSTOM;
        }
        break;
    }
    case STATE::SHOOT: {
        switch (m_Type) {
        case TYPE::SPORE: UpdateFiredSpore(); break;
        case TYPE::TINKER: UpdateFiredTinker(); break;
        case TYPE::MOLE: UpdateFiredMole(); break;
        case TYPE::HIVE: UpdateFireHive(); break;
        case TYPE::SCRAP: UpdateFiredScrap(); break;
        case TYPE::STANDARD:
        case TYPE::SPIKE: {
            // A shot fired from out of sight flies four times as fast until it comes within 64
            // units of the view, which shortens the wait for it. From then on it has its normal
            // speed.
            const float speed = m_FloatSpeed * (m_HasBeenSeen ? 1.0f : kUnseenShotSpeedUp);
            GetObject().SetPosition(pos + m_FloatDir * (speed * CrystalStep()));
            break;
        }
        }
        if (ShouldRemove(GetObject().Position(), m_HitByProtagonist, STATE::SHOOT, m_HasEnteredScreenOnce)) {
            RemoveMe();
            // RemoveMe has destroyed or hidden the object, so the update of the destructibles
            // below must not run.
            return;
        }
        break;
    }
    case STATE::FLOAT:
        GetObject().SetPosition(pos + m_FloatDir * (m_FloatSpeed * CrystalStep()));
        // A drifting crystal passes false for having entered, so leaving by the left or the bottom
        // does not remove it unless it was batted.
        if (ShouldRemove(GetObject().Position(), m_HitByProtagonist, STATE::FLOAT, false)) {
            RemoveMe();
            return;
        }
        break;
    case STATE::CUSTOM: break;
    }
    // The destructibles work only near the view. They are switched on a change and not on every
    // step.
    const bool active = !IsOffScreen(GetObject().Position(), kSeenPadding, 0.0f);
    if (active != m_DestructibleActive) {
        m_DestructibleActive = active;
        SetDestructiblesEnabled(active);
    }
}

void FloatingCrystal::UpdateTelegraph()
{
    // A warning needs an unhit crystal meant for the hero that has been aimed for more than 27
    // steps, so from the 28th, or has already been shot.
    if (m_HitByProtagonist || !m_BeingShotAtPlayer || !(m_AimedTime > kAimStepsBeforeWarning || m_State == STATE::SHOOT)) return;
    const CameraController* cam = CameraController::Instance();
    const float bottom = (cam ? cam->GetScreenBottom() : 0.0f) - kWarningBelowBottom;
    const float y = GetObject().Position().y;
    // The marker stands for a crystal more than 32 units below the view; once it rises above that
    // line the marker is stopped.
    if (y < bottom) {
        if (!m_TelegraphObjectInstance && !m_HasCreatedTelegraph && !m_TelegraphObjectTemplate.empty()) {
            engine::SceneObject& marker = engine::Templates::Instantiate(m_TelegraphObjectTemplate, GetObject().Position());
            if (FloatingCrystalTelegraph* t = marker.GetComponent<FloatingCrystalTelegraph>()) {
                t->Init(this);
                m_TelegraphObjectInstance = t;
            } else {
                engine::Log::Error("FloatingCrystal: \"" + m_TelegraphObjectTemplate + "\" has no FloatingCrystalTelegraph");
            }
            // Set even if the marker had no telegraph component, so one flight makes at most one
            // marker and logs at most one error. Init clears it.
            m_HasCreatedTelegraph = true;
        }
    } else {
        StopTelegraph();
    }
    if (FloatingCrystalTelegraph* t = m_TelegraphObjectInstance.Get()) {
        // While the crystal is aimed its flight direction is still the old one, so the marker
        // shows the aim; after the shot it shows the real course.
        t->UpdateDir(m_BeingAimed ? m_AimedDir : engine::Vec2{m_FloatDir.x, m_FloatDir.y});
    }
}

void FloatingCrystal::StopTelegraph()
{
    if (FloatingCrystalTelegraph* t = m_TelegraphObjectInstance.Get()) t->Stop();
    m_TelegraphObjectInstance = nullptr;
}

// ------------------------------------------------------------------ screen tests and removal

bool FloatingCrystal::IsOffScreen(engine::Vec3 pos, float padding, float extraXPadding)
{
    const CameraController* cam = CameraController::Instance();
    // With no camera everything counts as off screen, so callers that need a visible crystal get
    // none.
    if (!cam) return true;
    const engine::Vec3 c = cam->GetObject().Position();
    const float dx = std::fabs(pos.x - c.x);
    const float dy = std::fabs(pos.y - c.y);
    // Distances are taken from the camera's centre to either side. Positive padding widens the
    // accepted area and negative padding narrows it; the extra padding applies to x alone.
    return !(dx <= cam->WIDTH + padding + extraXPadding && dy <= cam->HEIGHT + padding);
}

bool FloatingCrystal::ShouldRemove(engine::Vec3 pos, bool battedAway, STATE behaviour, bool hasEnteredScreenOnce)
{
    // Nothing within 64 units of the view is removed, whatever its state. Beyond that, a batted
    // crystal goes at once, on any side.
    if (!IsOffScreen(pos, kSeenPadding, 0.0f)) return false;
    if (battedAway) return true;
    const CameraController* cam = CameraController::Instance();
    // The drift runs up and to the right, so past those edges a crystal will not come back. Below
    // or to the left it may still be on its way in.
    if (cam && (pos.x > cam->GetScreenRight() + kRemoveRightOf || pos.y > cam->GetScreenTop() + kRemoveAbove)) return true;
    // A shot that has been inside the view goes once it leaves by any side; one that has not yet
    // entered is kept so that it can arrive.
    return hasEnteredScreenOnce && behaviour == STATE::SHOOT;
}

void FloatingCrystal::RemoveMe()
{
    // Destroying a captured-boss crystal also takes it out of the pool through OnDestroy, which
    // frees its type for GetRandomBossCrystalType. A plain one is just deactivated, which is how
    // GetCrystalFromPool recognises an idle crystal.
    if (IsGembore()) engine::Destroy(&GetObject());
    else GetObject().SetActive(false);
}

// ------------------------------------------------------------------ the crystal attack

void FloatingCrystal::OnSuckStart()
{
    // From here the fixed step no longer moves the crystal; its holder does, through calls such as
    // LerpToTarget.
    m_State = STATE::CUSTOM;
    Shake(true);
    UpdateNonBossAnim(ANIM_STANDARD_SUCK);
    ToggleCollision(false);
    if (Enchantress* body = Enchantress::Instance()) GetObject().SetParent(&body->GetObject(), true);
    // A crystal batted earlier must lose that mark, or its next shot would give no warning and be
    // removed as soon as it left the view.
    m_HitByProtagonist = false;
    StartColorChanges();
}

void FloatingCrystal::LerpToTarget(engine::Vec3 lerpTarget, float maxStep, float speed)
{
    m_LerpTarget = lerpTarget;
    m_State = STATE::CUSTOM;
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec3 wanted = p + (lerpTarget - p) * std::clamp(CrystalStep() * speed, 0.0f, 1.0f);
    const engine::Vec3 d = wanted - p;
    const float len = d.Length();
    // The step is a share of the gap, cut to maxStep: with a gap of 100, a share of 0.1 and
    // maxStep 4 the crystal moves 4 units, not 10. The direction stays the same.
    GetObject().SetPosition(len > maxStep && len > 0.0f ? p + d * (maxStep / len) : wanted);
}

// Meaningful only after LerpToTarget has set the target, which Init puts back to the origin.
bool FloatingCrystal::IsAtLerpTarget(float minDist) const { return (m_LerpTarget - GetObject().Position()).Length() <= minDist; }

void FloatingCrystal::OnAimAtPlayerStart(engine::Vec2 aimDir)
{
    // Restarting the count gives each new aim its full 27 steps before the warning can appear.
    m_AimedTime = 0;
    m_BeingShotAtPlayer = true;
    m_BeingAimed = true;
    m_AimedDir = aimDir;
}

void FloatingCrystal::Shoot(engine::Vec3 direction)
{
    GetObject().SetParent(nullptr, true);
    Shake(false);
    StopColorChanges();
    UpdateNonBossAnim(ANIM_STANDARD_FIRE);
    ToggleCollision(true);
    SetHurtBoxTag(TAG_HURT_PLAYER);
    m_BeingAimed = false;
    // Judged afresh at the moment of the shot, as the crystal may have been seen while drifting
    // and then carried out of view. This decides whether a plain shot gets its speed-up.
    m_HasBeenSeen = !IsOffScreen(GetObject().Position(), kSeenPadding, 0.0f);
    m_FloatDir = direction;
    m_FloatSpeed = GetShootPower(m_Type);
    // With her whole body out of view the shot has three quarters of its power.
    if (const Enchantress* body = Enchantress::Instance(); body && body->IsWholeBodyOffscreen()) m_FloatSpeed *= kOffscreenShotScale;
    m_State = STATE::SHOOT;
    SetUpBossShot();
}

void FloatingCrystal::OnDrop()
{
    // Ends the warning condition too, since a dropped crystal is no longer meant for the hero.
    // Direction and speed are not touched, so it drifts on with those it had.
    m_BeingShotAtPlayer = false;
    m_BeingAimed = false;
    m_State = STATE::FLOAT;
    Shake(false);
    PlayIdle();
    ToggleCollision(true);
    // Released in the open, the crystal cannot hurt anyone for 25 steps; the step's countdown then
    // brings the hurt boxes back.
    DisableHurtBoxForTime(kDropHarmlessSteps);
    SetHurtBoxTag(TAG_HURT_PLAYER);
    GetObject().SetParent(nullptr, true);
    StopColorChanges();
}

float FloatingCrystal::GetShootPower(TYPE crystalType)
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    switch (crystalType) {
    case TYPE::SPORE: return s.m_SporeShootPower;
    case TYPE::TINKER: return s.m_TinkerShootPower;
    case TYPE::MOLE: return s.m_MoleShootPower;
    case TYPE::HIVE: return s.m_HiveShootPower;
    case TYPE::SCRAP: return s.m_ScrapShootPower;
    case TYPE::STANDARD:
    case TYPE::SPIKE: break;
    }
    // Standard crystals and spikes share the general power.
    return s.m_ShootCrystal.m_Power;
}

// ------------------------------------------------------------------ hits

void FloatingCrystal::OnHitByPlayer(engine::SceneObject* player, bool bopped)
{
    if (!player) return;
    // A bop gives no smack effect. The hero's hit is not aimed at the enchantress, though
    // GetDeflectDirection may bend it toward the ally.
    Hit(player, !bopped, false, false);
}

bool FloatingCrystal::CanBeHitByVerava() const
{
    // No padding here: the crystal's centre must be within the view. The two states are those in
    // which Hit reacts.
    return !IsOffScreen(GetObject().Position(), 0.0f, 0.0f) && (m_State == STATE::FLOAT || m_State == STATE::SHOOT);
}

void FloatingCrystal::OnHitByVerava(engine::SceneObject& shield) { Hit(&shield, true, true, true); }

void FloatingCrystal::Hit(engine::SceneObject* hitter, bool smackEffect, bool aimAtEnchantress, bool fromVerava)
{
    // A crystal held by the enchantress or gliding to its orbit ignores hits, so a blow cannot
    // tear it out of her control.
    if (m_State == STATE::MOVE_TO_LOCAL_ZERO || m_State == STATE::CUSTOM) return;
    // Set for spikes as well: it ends further warning updates and lets ShouldRemove take the
    // crystal on any side of the view.
    m_HitByProtagonist = true;
    if (m_Type != TYPE::SPIKE) FlashCrystal();
    const engine::Vec3 at = GetObject().Position();
    if (smackEffect && hitter) {
        const engine::Vec3 toward = (hitter->Position() - at).Normalized();
        const std::string_view effect = !fromVerava && m_Type == TYPE::SPIKE ? "smack effect" : "smack crystal";
        // The effect appears 16 units from the crystal's centre on the side of the hitter, not at
        // the centre itself.
        ObjectPool::CreateIfPooled(effect, 0, at + toward * kSmackDistance);
    }
    if (CameraController* cam = CameraController::Instance()) {
        const float shake = fromVerava ? kParryShake : kHitShake;
        cam->ScreenShake(shake, shake, 1.3f, 0.82f, 1.0f, false, true);
    }
    // Verava's sound plays in addition to the type's own sound chosen below.
    if (fromVerava) SoundManager::Play(kVeravaHitCrystalSFX);
    if (m_Type == TYPE::HIVE) SoundManager::Play(m_HiveZerarMoveTimer > 0.0f ? kHiveCrystalHitSFX : kPlayerHitCrystalSFX);
    else if (m_Type == TYPE::SPORE) SoundManager::Play(kSporeCrystalSFX);
    else SoundManager::Play(kPlayerHitCrystalSFX);
    // A spike struck by the hero keeps its course and still hurts him; it only counts as batted.
    if (m_Type == TYPE::SPIKE && !fromVerava) return;
    SetToNextHitSortingOrder();
    // From here the crystal hurts the enchantress and no longer the hero; the hive case below
    // turns this back.
    SetHurtBoxTag(TAG_HURT_ENCHANTRESS);
    const engine::Vec3 deflect = GetDeflectDirection(hitter, aimAtEnchantress);
    const float batSpeed = fromVerava ? kParrySpeed : kBatSpeed;
    // A drifting crystal of any type that gets this far takes both the new direction and the bat
    // or parry speed. The cases below are for crystals already shot.
    if (m_State == STATE::FLOAT) {
        m_FloatSpeed = batSpeed;
        m_FloatDir = deflect;
        return;
    }
    // Standard, spike and spore shots keep their flight speed and only change course, while tinker
    // and mole also take the bat or parry speed.
    switch (m_Type) {
    case TYPE::STANDARD:
    case TYPE::SPIKE: m_FloatDir = deflect; break;
    case TYPE::SPORE: m_FloatDir = deflect; Pulse(0.4f, 0.4f, 20.0f, 0.95f, true); break;
    case TYPE::TINKER: m_FloatSpeed = batSpeed; m_FloatDir = deflect; break;
    case TYPE::MOLE: m_FloatSpeed = batSpeed; m_FloatDir = deflect; PlayIdle(); break;
    // Knocked aside, it keeps hunting the hero.
    case TYPE::HIVE:
        // The recoil is kept apart from m_FloatDir and m_FloatSpeed, so the knock does not
        // overwrite the course it was flying.
        m_HiveRecoilSpeed = 2.0f * m_FloatSpeed;
        m_HiveRecoilDir = deflect;
        SetHurtBoxTag(TAG_HURT_PLAYER);
        break;
    case TYPE::SCRAP:
        m_FloatSpeed = Enchantress::Settings().m_ScrapDashLeaveSpeed;
        m_FloatDir = deflect;
        StopScrapTense();
        break;
    }
}

engine::Vec3 FloatingCrystal::GetDeflectDirection(engine::SceneObject* hitter, bool aimAtEnchantress) const
{
    // Three outcomes in order: a parry goes straight to the enchantress's head, a hero's hit that
    // nearly points at the ally is bent onto her, and anything else flies directly away from the
    // hitter.
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec3 from = hitter ? hitter->Position() : at;
    const Enchantress* body = Enchantress::Instance();
    // Without a head object the body's own object serves as the target; without an enchantress
    // there is none and the first two outcomes drop out.
    const engine::SceneObject* head = body && body->m_Head ? body->m_Head.Get() : (body ? &body->GetObject() : nullptr);
    const engine::SceneObject* ally = s_Ally.Get();
    const bool allyHit = hitter && ((ally && hitter == ally) || hitter == s_AllyShield.Get());
    // A parry cannot reach a head that is about to sink below the view.
    if (aimAtEnchantress && head && !(allyHit && body->IsOffscreen(kHeadTopParryMargin))) return (head->Position() - at).Normalized();
    const Player* hero = StageController::CurrentHero();
    if (hero && hitter == &hero->GetObject() && ally && head) {
        const engine::Vec3 away = (at - from).Normalized();
        const engine::Vec3 toAlly = (ally->Position() + engine::Vec3{0.0f, kAboveAlly, 0.0f} - from).Normalized();
        const engine::Vec3 toHead = (head->Position() - from).Normalized();
        // The angles are measured at the hero between his line through the crystal and the lines
        // to the ally and the head. With the ally 10 degrees off and the head 40, the hit goes to
        // the ally; with the head 12 degrees off it is left straight, since it is already heading
        // her way.
        if (CrystalAngleBetween(toAlly, away) < kDeflectConeDegrees && CrystalAngleBetween(toHead, away) > kDeflectConeDegrees) return toAlly;
    }
    return (at - from).Normalized();
}

// ------------------------------------------------------------------ the pick of a captured boss

FloatingCrystal::TYPE FloatingCrystal::GetRandomBossCrystalType()
{
    const EnchantressMoveSettings& s = Enchantress::Settings();
    // The debug switches skip the random pick, and the first one set in this order wins.
    if (s.m_DEBUG_Spore) return TYPE::SPORE;
    if (s.m_DEBUG_Tinker) return TYPE::TINKER;
    if (s.m_DEBUG_Mole) return TYPE::MOLE;
    if (s.m_DEBUG_Hive) return TYPE::HIVE;
    if (s.m_DEBUG_Scrap) return TYPE::SCRAP;
    // Shuffles the shared list in place, so taking the first type that is not present below
    // amounts to a random pick among the absent ones.
    Extensions::ShuffleList(m_BossCrystalTypes);
    std::vector<FloatingCrystal*> pool;
    if (CrystalContThreatGenerator* g = CrystalContThreatGenerator::Instance()) pool = g->GetPoolCopy();
    for (TYPE t : m_BossCrystalTypes) {
        // Hidden crystals count as well, because a pooled crystal keeps its type until the next
        // Init. Null entries of the copy are skipped.
        const bool present = std::any_of(pool.begin(), pool.end(), [t](const FloatingCrystal* c) { return c && c->m_Type == t; });
        if (!present) return t;
    }
    // With each listed type already in the pool, a standard crystal is spawned instead of a second
    // copy.
    return TYPE::STANDARD;
}

void FloatingCrystal::SetOnMoveToLocalZero(engine::SceneObject& newParent)
{
    GetObject().SetParent(&newParent, true);
    // Read after the change of parent, so the start is relative to the new parent and the glide
    // ends at its origin.
    m_MoveToLocalZeroStartPos = GetObject().LocalPosition();
    m_MoveToOrbitDelayTimer = 0.0f;
    m_MoveToLocalZeroStartTimer = 0.0f;
    m_State = STATE::MOVE_TO_LOCAL_ZERO;
    ToggleCollision(false);
    Shake(true);
}

// ------------------------------------------------------------------ look and collision

void FloatingCrystal::Shake(bool shake)
{
    ::Shake* s = m_Shake.Get();
    if (!s) return;
    if (!shake) {
        s->StopShake();
        return;
    }
    // A shake already running is left alone, so repeated calls do not restart it.
    if (!s->IsShaking()) s->StartShake(2.0f, 2.0f, true, 1.3f, 1.0f);
}

std::string FloatingCrystal::GetBossName() const
{
    switch (m_Type) {
    case TYPE::STANDARD: return "standard";
    case TYPE::SPORE: return "spore";
    case TYPE::TINKER: return "tinker";
    case TYPE::MOLE: return "mole";
    case TYPE::HIVE: return "hive";
    case TYPE::SCRAP: return "scrap";
    case TYPE::SPIKE: return "spike";
    }
    return "standard";
}

std::string FloatingCrystal::GetIdleAnimName() const
{
    if (m_Type == TYPE::SPIKE) return "idle_spike";
    if (IsGembore()) return GetBossName() + " idle";
    // The names differ by kind: a spike gives "idle_spike", a spore "spore idle" and standard
    // version 2 "normal_2".
    return "normal_" + std::to_string(m_StandardVersion);
}

void FloatingCrystal::PlayIdle()
{
    if (Animated* a = m_Animator.Get()) a->PlayAnimation(GetIdleAnimName(), false);
}

void FloatingCrystal::UpdateNonBossAnim(std::string_view prefix)
{
    Animated* a = m_Animator.Get();
    if (!a) return;
    // Builds the name from the prefix and either "spike" or the version number. Captured-boss
    // types match neither branch and keep their current animation.
    if (m_Type == TYPE::SPIKE) a->PlayAnimation(std::string(prefix) + "spike", true);
    else if (m_Type == TYPE::STANDARD) a->PlayAnimation(std::string(prefix) + std::to_string(m_StandardVersion), false);
}

void FloatingCrystal::FlashCrystal()
{
    // The captured-boss flash is art of its own, not built yet.
    if (!IsGembore()) UpdateNonBossAnim(ANIM_STANDARD_FIRE);
}

void FloatingCrystal::SetHurtBoxTag(std::string_view tag)
{
    for (auto& box : m_HurtBoxes) {
        if (box) box->GetObject().SetTag(std::string(tag));
    }
}

void FloatingCrystal::ToggleCollision(bool isActive)
{
    // All shapes go off first, because a reused crystal may have had another type or version and
    // its old shape would stay active beside the new one.
    for (auto& shape : m_NormalCollision) {
        if (shape) shape->SetActive(false);
    }
    if (m_SpikeCollision) m_SpikeCollision->SetActive(false);
    if (m_BossCollision) m_BossCollision->SetActive(false);
    if (!isActive) return;
    if (m_Type == TYPE::STANDARD) {
        // Versions count from 1 and the shapes from 0. The range check covers a version without a
        // shape of its own, which then gets no collision.
        if (m_StandardVersion >= 1 && m_StandardVersion <= static_cast<int>(m_NormalCollision.size()) && m_NormalCollision[static_cast<size_t>(m_StandardVersion - 1)]) {
            m_NormalCollision[static_cast<size_t>(m_StandardVersion - 1)]->SetActive(true);
        }
    } else if (m_Type == TYPE::SPIKE) {
        if (m_SpikeCollision) m_SpikeCollision->SetActive(true);
    } else if (m_BossCollision) {
        m_BossCollision->SetActive(true);
    }
}

void FloatingCrystal::DisableHurtBoxForTime(int duration)
{
    // A new call replaces the time still left instead of adding to it.
    m_ReenableHurtBoxTimer = duration;
    for (auto& box : m_HurtBoxes) {
        if (box) box->GetObject().SetActive(false);
    }
}

void FloatingCrystal::SetMaterial(const engine::MaterialPtr& material)
{
    m_CurrentMaterial = material;
    // A null material is remembered but not given to the renderer, which keeps the one it had.
    if (engine::SpriteRenderer* r = m_Renderer.Get(); r && material) r->SetSharedMaterial(material);
}

void FloatingCrystal::StartColorChanges()
{
    m_UpdateColorChanges = true;
    // Captured-boss crystals already wear the tint material from Init, so only plain ones have to
    // change.
    if (!IsGembore()) SetMaterial(m_TintMaterial);
}

void FloatingCrystal::UpdateColorChanges()
{
    m_ColorChangeTimer += CrystalStep();
    // The small slack absorbs rounding: five steps of 0.02 s may add up to just under 0.1 and
    // would otherwise wait one step more.
    if (m_ColorChangeTimer < kColorChangeSeconds - 1e-6f) return;
    const engine::Color c = m_Colors.empty() ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : m_Colors[static_cast<size_t>(m_ColorIndex)];
    if (m_CurrentMaterial) {
        m_CurrentMaterial->SetColor("_Color", c);
        m_CurrentMaterial->SetFloat("_Intensity", 0.5f);
    }
    m_ColorChangeTimer = 0.0f;
    // Wraps to the first colour after the last, so three colours run 0, 1, 2, 0. The empty case
    // avoids a remainder by zero.
    m_ColorIndex = m_Colors.empty() ? 0 : (m_ColorIndex + 1) % static_cast<int>(m_Colors.size());
}

void FloatingCrystal::StopColorChanges()
{
    // Both materials are reset, since the crystal may have been tinted through either. White at
    // intensity 0 is the neutral state.
    for (const engine::MaterialPtr& m : {m_TintMaterial, m_RGBSwapMaterial}) {
        if (!m) continue;
        m->SetColor("_Color", engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
        m->SetFloat("_Intensity", 0.0f);
    }
    m_UpdateColorChanges = false;
    m_ColorChangeTimer = 0.0f;
    m_ColorIndex = 0;
    if (!IsGembore()) SetMaterial(m_RGBSwapMaterial);
}

int FloatingCrystal::SortingOrder() const
{
    const engine::SortingGroup* g = m_SortingGroup.Get();
    return g ? g->SortingOrder() : 0;
}

void FloatingCrystal::SetToNextSortingOrder()
{
    if (engine::SortingGroup* g = m_SortingGroup.Get()) g->SetSortingOrder(nextSortingOrder);
    // The orders run from the default up to one below default plus range and then start over, so
    // they never climb into values beyond that band.
    if (++nextSortingOrder >= defaultSortingOrder + sortingOrderRange) nextSortingOrder = defaultSortingOrder;
}

void FloatingCrystal::SetToNextHitSortingOrder()
{
    engine::SortingGroup* g = m_SortingGroup.Get();
    // A crystal hit twice keeps its first hit order.
    if (g && g->SortingOrder() > defaultHitSortingOrder - 1) return;
    // Init gives a reused crystal a normal order again, which lets it take a hit order the next
    // time it is struck.
    if (g) g->SetSortingOrder(nextHitSortingOrder);
    if (++nextHitSortingOrder >= defaultHitSortingOrder + sortingOrderRange) nextHitSortingOrder = defaultHitSortingOrder;
}

void FloatingCrystal::SetDestructiblesEnabled(bool enabled)
{
    for (auto& d : m_Destructibles) {
        if (d) d->SetEnabled(enabled);
    }
}

// ------------------------------------------------------------------ lifecycle

void FloatingCrystal::OnDisable()
{
    if (engine::SceneObject* particles = m_ParticleParent.Get()) {
        std::vector<engine::SceneObject*> children;
        // The children are collected first, because changing a child's parent alters the list
        // being walked. Once detached, the particles are not hidden along with the crystal.
        for (const auto& c : particles->Children()) children.push_back(c.get());
        for (engine::SceneObject* c : children) c->SetParent(nullptr, true);
    }
    // The marker is a separate object and would otherwise outlast the crystal it points to.
    StopTelegraph();
}

void FloatingCrystal::OnDestroy()
{
    // The pool must forget a destroyed crystal. At shutdown the generator may already be gone,
    // hence the check.
    if (CrystalContThreatGenerator* g = CrystalContThreatGenerator::Instance()) g->RemoveCrystalFromPool(this);
}
