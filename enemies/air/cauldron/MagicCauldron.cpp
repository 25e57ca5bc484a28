/*
 * Drives the cauldron as a state machine stepped by OnPhysicsUpdate: idle drifting leads to a
 * telegraph and a dash, a hit leads to recoil, and both come back through UpdateIdle. The state
 * steps share curVel, which they set, apply through Move and leave for the hands, the dash streak
 * and the wrap look-ahead to read. After the state step come portals, the jump between side edges,
 * the limit at the top and steam. UpdateAnim keeps front, back, hands and streak in step, while
 * animation delegates fire the defeat effects and end the recoil. Leaving is final: that state
 * skips the wrap and ends in removal.
 */
#include "enemies/air/cauldron/MagicCauldron.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/air/cauldron/MagicCauldronHand.hpp"
#include "enemies/air/cauldron/MagicCauldronManager.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
namespace Motion = MagicCauldronMotion;
namespace Wrap = MagicCauldronWrap;

constexpr float kWrapVolume = 0.7f;
constexpr float kDefeatVolume = 1.0f;
constexpr float kTelegraphShakeX = 1.5f;
constexpr float kShakeSpeed = 1.3f;
constexpr float kDefeatShake = 5.0f;
constexpr float kDebrisMinX = 100.0f, kDebrisMaxX = 250.0f;
constexpr float kDebrisMinY = 150.0f, kDebrisMaxY = 350.0f;
constexpr float kDebrisMinSpin = 300.0f, kDebrisMaxSpin = 500.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Steam rises from the pot while it idles or gloats, a puff on every 20th stage step in view.
constexpr int kSteamEverySteps = 20;

// Prefers the stage's own camera and falls back to the shared one. Either may be absent, so
// callers must handle null.
CameraController* Camera()
{
    StageController* stage = StageController::Instance();
    return stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
}

bool Is(Animated* anim, std::string_view name) { return anim && anim->GetCurrentAnimation() == name; }
}  // namespace

// Copies the owner's tuning, places the pot below the view and hooks the animation events. Without
// a front sprite the hooks are skipped, so there is no debris, phantom or end to hand rubbing.
void MagicCauldron::Init(MagicCauldronManager& owner)
{
    manager = engine::Handle<MagicCauldronManager>(&owner);
    m_Harder = owner.HARDER;
    m_Tuning = owner.Tuning();
    if (CameraController* camera = Camera()) {
        GetObject().SetPosition(
            engine::Vec3{camera->GetFloatPosition().x, camera->GetScreenBottom() - Motion::kStartBelowView, 0.0f});
    }
    if (enemy) enemy->Init(nullptr, false);
    if (!sprite_front) return;
    // The delegates capture a handle instead of the raw pointer, so one that fires after the
    // cauldron is gone does nothing.
    engine::Handle<MagicCauldron> self(this);
    sprite_front->SetEndOfAnimDelegate("rub hands", [self] {
        if (MagicCauldron* c = self.Get()) c->OnRubHandsEnd();
    });
    sprite_front->SetAnimFrameDelegate("defeat", kDebrisFrame, [self] {
        if (MagicCauldron* c = self.Get()) c->FireDebris();
    });
    sprite_front->SetAnimFrameDelegate("defeat", kPhantomFrame, [self] {
        if (MagicCauldron* c = self.Get()) c->CreatePhantom();
    });
}

void MagicCauldron::OnFixedUpdate()
{
    // The back mirrors the front's frame, whatever the enemy's own step does ("hidden" included).
    if (sprite_front && sprite_back) sprite_back->SetCurrentFrame(sprite_front->GetCurrentFrame());
}

void MagicCauldron::OnPhysicsUpdate()
{
    if (isPaused) return;
    // Counts unpaused steps: a timer of 3 goes 2, 1, 0 and clears the flag on the third. A timer
    // already at 0 leaves m_Harmless alone.
    if (m_ResetHarmlessTimer > 0 && --m_ResetHarmlessTimer == 0 && enemy) enemy->m_Harmless = false;

    switch (curState) {
    case STATE::IDLE:
        UpdateIdle();
        // UpdateIdle may have switched state. A fresh telegraph must not drift in this step, while
        // a fresh leave already floats toward its exit.
        if (curState == STATE::IDLE || curState == STATE::LEAVE) FloatStep();
        if (!IsRubbingHands()) ArmLag();
        break;
    case STATE::RECOIL:
        UpdateRecoil(false);
        ArmLag();
        break;
    case STATE::TELEGRAPH: TelegraphStep(); break;
    case STATE::DASH: DashStep(); break;
    case STATE::LEAVE:
        LeaveStep();
        // LeaveStep may have removed the object, so this check must come before anything else
        // touches it.
        if (GetObject().IsDestroyed()) return;
        FloatStep();
        ArmLag();
        TryClosePortals();
        // Returning here skips the wrap and the top limit, which would otherwise keep the pot
        // inside the view and stop it from leaving.
        return;
    }

    WrapData data;
    // Portals open ahead of the jump, one pair at a time, and close again as soon as the
    // look-ahead no longer predicts a wrap.
    if (WillWrap(data)) {
        if (!portalInInstance.Get() && !portalOutInstance.Get()) OpenPortals(data);
    } else {
        TryClosePortals();
    }
    // The pot starts below the view, so wrapping stays off until it has been inside once; the
    // first attempt comes on the step after that.
    if (hasEnteredScreenOnce) {
        TryWrap();
    } else if (!IsOffscreen()) {
        hasEnteredScreenOnce = true;
    }
    if (CameraController* camera = Camera()) {
        engine::Vec3 p = GetObject().Position();
        // Runs after the wrap so that it limits the final position of this step.
        const float y = Motion::ClampUnderTop(p.y, curVel.y, camera->GetScreenTop());
        if (y != p.y) {
            p.y = y;
            GetObject().SetPosition(p);
        }
    }
    const StageController* stage = StageController::Instance();
    if (spawnSteam && stage && stage->Timer() % kSteamEverySteps == 0 && !IsOffscreen()) GetSteam();
}

// --- states -----------------------------------------------------------------------------------

void MagicCauldron::UpdateIdle()
{
    // This block is the way into idle from a dash or a recoil. It drops the leftover velocity,
    // turns contact damage back on after a recoil and allows one new hand rub.
    if (curState != STATE::IDLE) {
        curVel = {};
        if (doDamageCollider) doDamageCollider->SetEnabled(true);
        hasRubbedHands = false;
        curState = STATE::IDLE;
    }
    // Playing idle over the rub would cut it short; OnRubHandsEnd makes that switch instead.
    if (!IsRubbingHands()) UpdateAnim("idle");
    if (!MagicCauldronManager::CurrentLevelCanHaveCauldron()) {
        curState = STATE::LEAVE;
        return;
    }
    // Outside the view the dash timer is not stepped, so a telegraph cannot start where it is not
    // seen.
    if (IsOffscreen()) return;
    if (timer_startDash.Step(false, IsRubbingHands(), m_Tuning)) {
        TelegraphStep();
        return;
    }
    Player* hero = StageController::CurrentHero();
    // Gloating needs a frozen hero and no hidden hand, and hasRubbedHands limits it to once per
    // stay in idle.
    if (timer_startDash.MayRubHands() && !hasRubbedHands && !IsRubbingHands() && hero && hero->Frozen() && !HandHidden()) {
        hasRubbedHands = true;
        rubHandsLoopCount = 0;
        UpdateAnim("rub hands");
    }
}

// Blends curVel toward the target of the current state and then moves by it. While a hand is still
// appearing the pot holds its place, even when leaving.
void MagicCauldron::FloatStep()
{
    if (HandAppearing()) return;
    engine::Vec2 target;
    if (curState == STATE::LEAVE) {
        const CameraController* camera = Camera();
        target = Motion::LeaveTarget(Position2().x, camera ? camera->GetFloatPosition().x : 0.0f);
    } else {
        target = Motion::IdleTarget(ToPlayer(), m_Tuning);
    }
    curVel = Motion::BlendToward(curVel, target);
    Move(curVel * static_cast<float>(engine::Time::FixedDeltaTime()));
}

void MagicCauldron::ArmLag()
{
    const float speed = curVel.Length();
    const engine::Vec2 dir = Motion::Direction(curVel);
    if (leftHand) leftHand->UpdateLag(speed, dir);
    if (rightHand) rightHand->UpdateLag(speed, dir);
}

// The first call enters the state, resets the idle timer for the next round and starts the
// telegraph timer; every call then advances that timer by one step.
void MagicCauldron::TelegraphStep()
{
    if (curState != STATE::TELEGRAPH) {
        timer_startDash.Reset();
        timer_telegraphDash.Begin();
        PlaySound(kSoundTele, kWrapVolume);
        curState = STATE::TELEGRAPH;
    }
    UpdateAnim("telegraph");
    switch (timer_telegraphDash.Step(m_Tuning)) {
    case MagicCauldronTelegraph::Action::LOCK:
        // The aim is fixed here, so a hero who moves afterwards is not followed. The pot does not
        // move in this state, yet curVel already feeds the wrap look-ahead.
        curVel = Motion::Direction(ToPlayer()) * Motion::kDashSpeed;
        if (shake) shake->StartShake(kTelegraphShakeX, 0.0f, true, kShakeSpeed, 1.0f);
        break;
    case MagicCauldronTelegraph::Action::DASH:
        if (shake) shake->StopShake();
        // Turns the streak along the locked direction: a velocity straight up gives 90 degrees,
        // one straight left gives 180.
        if (dashEffect) dashEffect->GetObject().SetLocalRotation(std::atan2(curVel.y, curVel.x) * kRadToDeg);
        curState = STATE::DASH;
        PlaySound(kSoundCharge, kWrapVolume);
        break;
    case MagicCauldronTelegraph::Action::NONE: break;
    }
}

// Moves with the current velocity first, then takes the next one from Motion::Dash. curVel must be
// stored before UpdateAnim, which compares its length with the streak's stop threshold.
void MagicCauldron::DashStep()
{
    Move(curVel * static_cast<float>(engine::Time::FixedDeltaTime()));
    const Motion::DashStep step = Motion::Dash(curVel);
    curVel = step.velocity;
    UpdateAnim(step.showsDash ? "dash" : "idle");
    // UpdateIdle must run while curState is still DASH, because its reset happens only on a change
    // of state.
    if (step.ends) UpdateIdle();
}

// Called with true by a hit, to start the push afresh, and with false by each physics step, to
// carry it on. A leaving cauldron ignores both.
void MagicCauldron::UpdateRecoil(bool restart)
{
    if (curState == STATE::LEAVE) return;
    if (curState != STATE::RECOIL || restart) {
        // The hit may have interrupted a telegraph, whose shake would otherwise go on.
        if (shake) shake->StopShake();
        // Contact damage stays off for the whole recoil; UpdateIdle turns it on again.
        if (doDamageCollider) doDamageCollider->SetEnabled(false);
        curVel = Motion::RecoilVelocity(ToPlayer());
        curState = STATE::RECOIL;
        for (const engine::Handle<Animated>& puff : steamPool) {
            // Deactivated puffs stay in the pool, where GetSteam treats them as free.
            if (Animated* a = puff.Get()) a->GetObject().SetActive(false);
        }
    }
    Move(curVel * static_cast<float>(engine::Time::FixedDeltaTime()));
    const Motion::RecoilStep step = Motion::Recoil(curVel, IsOffscreen());
    curVel = step.velocity;
    // The state remains RECOIL while "recoil out" plays; the end delegate set in UpdateAnim is
    // what returns to idle.
    UpdateAnim(step.playsOut ? "recoil out" : "recoil");
}

void MagicCauldron::LeaveStep()
{
    UpdateAnim("idle");
    // IsOnScreen is also false when there is no stage, so the cauldron is removed then as well.
    if (!IsOnScreen() && enemy) enemy->RemoveSafely();
}

void MagicCauldron::OnRubHandsEnd()
{
    // The count starts at 0, so with kRubPlays at 6 the sixth finish, at count 5, is the last;
    // earlier ones only add to the count.
    const bool last = rubHandsLoopCount == kRubPlays - 1;
    ++rubHandsLoopCount;
    if (!last) return;
    if (leftHand) leftHand->StopRubbingHands();
    if (rightHand) rightHand->StopRubbingHands();
    UpdateAnim("idle");
}

// --- hits and defeat ----------------------------------------------------------------------------

void MagicCauldron::OnTakeHit(Enemy::TakeHitData* data)
{
    if (!enemy || !data) return;
    // The damage is subtracted here to foresee the outcome: health 10 with damage 10 gives 0 and
    // means defeat, while damage 4 leaves 6 and only causes a recoil.
    if (enemy->m_Health - data->damage <= 0.0f) {
        enemy->m_EffectOnVazoviHit.clear();
        PlaySound(kSoundDefeat, kDefeatVolume);
        if (doDamageCollider) doDamageCollider->SetEnabled(false);
        if (bodyCollider) bodyCollider->SetEnabled(false);
        UpdateAnim("defeat");
        return;
    }
    UpdateRecoil(true);
}

// Runs on the debris frame of "defeat". Left pieces get a sideways speed from -250 to -100 and
// right ones from 100 to 250; both fly upward and spin with the same sign.
void MagicCauldron::FireDebris()
{
    if (CameraController* camera = Camera()) camera->ScreenShake(kDefeatShake, kDefeatShake);
    auto release = [](std::vector<engine::Handle<engine::Rigidbody>>& bodies, float direction) {
        for (const auto& handle : bodies) {
            engine::Rigidbody* body = handle.Get();
            if (!body) continue;
            // Detached before launch, so the pieces no longer follow the pot or depend on it
            // staying alive.
            body->GetObject().SetParent(nullptr, true);
            body->GetObject().SetActive(true);
            const float vx = engine::Random::Range(kDebrisMinX, kDebrisMaxX) * direction;
            const float vy = engine::Random::Range(kDebrisMinY, kDebrisMaxY);
            body->SetVelocity({vx, vy});
            body->SetAngularVelocity(engine::Random::Range(kDebrisMinSpin, kDebrisMaxSpin));
        }
    };
    release(debrisLeft, -1.0f);
    release(debrisRight, 1.0f);
}

void MagicCauldron::CreatePhantom()
{
    const std::string name(magicCauldronPhantomPrefab);
    if (!engine::Templates::Has(name)) {
        engine::Log::Error("magic cauldron: phantom template \"" + name + "\" is missing; the cauldron leaves none");
        return;
    }
    // Created without a parent, so the phantom does not go away with the cauldron.
    engine::Templates::Instantiate(name, GetObject().Position(), nullptr);
}

void MagicCauldron::Reset()
{
    if (enemy) enemy->RemoveSafely();
}

// The pause stops the whole physics step, including the harmless countdown, and is passed to the
// hands, which keep their own flag.
void MagicCauldron::Deactivate()
{
    isPaused = true;
    if (leftHand) leftHand->IsPaused = true;
    if (rightHand) rightHand->IsPaused = true;
}

void MagicCauldron::Reactivate()
{
    isPaused = false;
    if (leftHand) leftHand->IsPaused = false;
    if (rightHand) rightHand->IsPaused = false;
}

// The duration is in physics steps and must be above 0, since the countdown ignores 0 and would
// never clear the flag. A new call replaces the remaining time rather than adding to it.
void MagicCauldron::BecomeHarmlessForTime(int duration)
{
    if (enemy) enemy->m_Harmless = true;
    m_ResetHarmlessTimer = duration;
}

Animated* MagicCauldron::GetSteam()
{
    const engine::SceneObject* pivot = steamPivot.Get();
    // Puffs are children of the pot, so the pivot's local position is used; without a pivot they
    // rise from the pot's origin.
    const engine::Vec3 local = pivot ? pivot->LocalPosition() : engine::Vec3{};
    for (const engine::Handle<Animated>& handle : steamPool) {
        Animated* puff = handle.Get();
        if (!puff || puff->GetObject().ActiveSelf()) continue;
        puff->GetObject().SetActive(true);
        puff->GetObject().SetLocalPosition(local);
        puff->PlayAnimation(kSteamAnim, true);
        return puff;
    }
    const std::string name(steamPrefab);
    if (!engine::Templates::Has(name)) {
        // Shared by all cauldrons, so the missing template is reported once and not on every puff.
        static bool reported = false;
        if (!reported) {
            reported = true;
            engine::Log::Error("magic cauldron: steam template \"" + name + "\" is missing; the cauldron makes no steam");
        }
        return nullptr;
    }
    engine::SceneObject& object = engine::Templates::Instantiate(name, GetObject().Position(), &GetObject());
    object.SetLocalPosition(local);
    Animated* puff = object.GetComponent<Animated>();
    if (!puff) return nullptr;
    engine::Handle<engine::SceneObject> self(&object);
    // Set once when the puff is made; the reuse path above relies on it to free the puff again
    // after each rise.
    puff->SetEndOfAnimDelegate(kSteamAnim, [self] {
        if (engine::SceneObject* o = self.Get()) o->SetActive(false);
    });
    puff->PlayAnimation(kSteamAnim, true);
    steamPool.emplace_back(puff);
    return puff;
}

void MagicCauldron::OnDestroy()
{
    // The portals are parented to the camera and not to the cauldron, so they have to be closed
    // explicitly.
    TryClosePortals();
    if (MagicCauldronManager* owner = manager.Get()) {
        // The manager is told only if its handle names this cauldron or is already empty; the
        // death of an older one must not count as that of a live successor.
        if (owner->cauldronInstance.Get() == this || !owner->cauldronInstance.Get()) owner->OnCauldronDie();
    }
}

// --- animation ----------------------------------------------------------------------------------

void MagicCauldron::UpdateAnim(std::string_view anim)
{
    spawnSteam = anim == "idle" || anim == "rub hands";
    if (anim == "recoil out" && sprite_front) {
        engine::Handle<MagicCauldron> self(this);
        sprite_front->SetEndOfAnimDelegate("recoil out", [self] {
            // The state check keeps a late end of animation from forcing idle on a cauldron that
            // has already moved on.
            if (MagicCauldron* c = self.Get(); c && c->curState == STATE::RECOIL) c->UpdateIdle();
        });
    }
    // Read before the front sprite changes animation, because IsRubbingHands looks at what that
    // sprite is playing.
    const bool wasRubbing = IsRubbingHands();
    if (sprite_front) sprite_front->PlayAnimation(anim, false);
    if (sprite_back) {
        // The back layer is hidden during both recoil animations and otherwise plays the same one
        // as the front.
        if (anim == "recoil" || anim == "recoil out") {
            sprite_back->PlayAnimation("hidden", true);
        } else {
            sprite_back->PlayAnimation(anim, false);
        }
    }
    auto eachHand = [this](auto&& fn) {
        if (leftHand) fn(*leftHand);
        if (rightHand) fn(*rightHand);
    };
    if (anim == "defeat" || anim == "recoil") {
        if (wasRubbing) eachHand([](MagicCauldronHand& h) { h.StopRubbingHands(); });
        eachHand([anim](MagicCauldronHand& h) {
            if (!h.IsHidden()) h.PlayAnim(anim);
        });
    } else if (anim == "rub hands") {
        eachHand([](MagicCauldronHand& h) { h.StartRubbingHands(); });
    } else if (anim == "idle") {
        // Hands sent away by a telegraph or dash come back here, and FloatStep waits until they
        // have appeared.
        eachHand([](MagicCauldronHand& h) {
            if (h.IsHidden()) h.PlayAnim("appear");
        });
    } else if (anim == "telegraph" || anim == "dash") {
        eachHand([](MagicCauldronHand& h) {
            if (!h.IsHidden()) h.PlayAnim("disappear");
        });
    }
    if (!dashEffect) return;
    engine::SceneObject& streak = dashEffect->GetObject();
    if (anim == "dash" && curVel.Length() > Motion::kDashEffectStopThreshold) {
        if (!streak.ActiveSelf()) {
            streak.SetActive(true);
            // Clears the hide-at-end delegate of an earlier dash, which would switch the streak
            // off after one play.
            dashEffect->SetEndOfAnimDelegate("dash", nullptr);
            dashEffect->PlayAnimation("dash", true);
        }
    } else if (anim == "recoil") {
        // A recoil cuts the streak at once; other changes, and a dash that has slowed to the
        // threshold, let the current play finish and hide it through the delegate.
        streak.SetActive(false);
    } else if (streak.ActiveSelf()) {
        engine::Handle<engine::SceneObject> s(&streak);
        dashEffect->SetEndOfAnimDelegate("dash", [s] {
            if (engine::SceneObject* o = s.Get()) o->SetActive(false);
        });
    }
}

// --- the wrap ------------------------------------------------------------------------------------

MagicCauldronView MagicCauldron::View() const
{
    MagicCauldronView view;
    if (const CameraController* camera = Camera()) {
        view.left = camera->GetScreenLeft();
        view.right = camera->GetScreenRight();
        view.bottom = camera->GetScreenBottom();
        view.top = camera->GetScreenTop();
    }
    return view;
}

bool MagicCauldron::WillWrap(WrapData& data) const { return Wrap::WillWrap(Position2(), curVel, View(), data); }

// Places the pair at the height of the predicted wrap, with the exit side derived from the entry
// side. If the template is missing no portals appear, but TryWrap still moves the pot.
void MagicCauldron::OpenPortals(const WrapData& data)
{
    const std::string name(kPortalTemplate);
    if (!engine::Templates::Has(name)) return;
    const MagicCauldronView view = View();
    CameraController* camera = Camera();
    const float inX = Wrap::PortalInX(data.pos.x, view);
    const float outX = Wrap::PortalOutX(inX, view);
    auto open = [&](float x) {
        engine::SceneObject& portal = engine::Templates::Instantiate(name, engine::Vec3{x, data.pos.y, 0.0f}, nullptr);
        Animated* anim = portal.GetComponent<Animated>();
        if (anim) anim->PlayAnimation("spawn", true);
        // Parented to the camera so that the portals stay at the view's edges while it scrolls.
        if (camera) portal.SetParent(&camera->GetObject(), true);
        return engine::Handle<Animated>(anim);
    };
    portalInInstance = open(inX);
    portalOutInstance = open(outX);
}

// Emptying both handles lets the next look-ahead open a new pair. Calling this with no portals
// open has no effect.
void MagicCauldron::TryClosePortals()
{
    for (engine::Handle<Animated>* portal : {&portalInInstance, &portalOutInstance}) {
        if (Animated* anim = portal->Get()) anim->PlayAnimation("despawn", true);
        *portal = {};
    }
}

void MagicCauldron::TryWrap()
{
    const MagicCauldronView view = View();
    const engine::Vec2 p = Position2();
    const float x = Wrap::WrappedX(p.x, view);
    // An unchanged x means no edge was crossed. The exact comparison relies on WrappedX returning
    // its input untouched in that case.
    if (x == p.x) return;
    // Covers a crossing that the look-ahead did not announce, so the effects still have portals to
    // start from.
    if (!portalInInstance.Get() && !portalOutInstance.Get()) OpenPortals(WrapData{false, p});
    // Must come before TryClosePortals, which empties the handles that give the particles their
    // positions.
    SpawnWrapParticles();
    TryClosePortals();
    // Only drifting velocity is adjusted; dash and recoil keep theirs. LEAVE can occur here on the
    // one step in which UpdateIdle switches to it.
    if (curState == STATE::IDLE || curState == STATE::LEAVE) curVel.x = Wrap::VelocityXAfterWrap(curVel.x, p.x, x, view);
    engine::Vec3 at = GetObject().Position();
    at.x = x;
    GetObject().SetPosition(at);
    // A drifting or recoiling pot does no harm for a moment after it jumps sides, but a dash stays
    // harmful through the portal.
    if (curState != STATE::DASH) BecomeHarmlessForTime(Wrap::kHarmlessSteps);
    PlaySound(kSoundWrap, kWrapVolume);
}

void MagicCauldron::SpawnWrapParticles()
{
    ObjectPool* pool = ObjectPool::Instance();
    const CameraController* camera = Camera();
    Animated* in = portalInInstance.Get();
    if (!in) return;
    const float centreX = camera ? camera->GetFloatPosition().x : 0.0f;
    // An entry portal right of the centre sprays left (-1) and the exit portal gets the opposite
    // sign, so with the exit at the left edge both spray into the view.
    const float base = in->GetObject().Position().x > centreX ? -1.0f : 1.0f;
    for (Animated* portal : {portalInInstance.Get(), portalOutInstance.Get()}) {
        if (!portal) continue;
        const float flip = portal == in ? 1.0f : -1.0f;
        const engine::Vec3 at = portal->GetObject().Position();
        const int n = engine::Random::Range(Wrap::kMinParticles, Wrap::kMaxParticlesExclusive);
        for (int i = 0; i < n; ++i) {
            // Spreads n particles evenly from the lower end, then adds a small random shift. With
            // n at 4 they start at -1, -0.5, 0 and 0.5 times the spread.
            const float along = -Wrap::kParticleSpread + (static_cast<float>(i) / n * 2.0f) * Wrap::kParticleSpread +
                                static_cast<float>(engine::Random::Range(-4, 4));
            const float across = engine::Random::Range(-Wrap::kParticleAcross, Wrap::kParticleAcross);
            const float speed = engine::Random::Range(Wrap::kParticleMinSpeed, Wrap::kParticleMaxSpeed);
            engine::SceneObject* particle =
                pool ? pool->Create(kPortalParticlePool, 0, engine::Vec3{at.x + across, at.y + along, 0.0f}) : nullptr;
            if (!particle) continue;
            if (auto* body = particle->GetComponent<engine::Rigidbody>()) {
                // Height sets the vertical part, so the spray fans out: particles below the
                // portal's centre go down and those above go up.
                body->SetVelocity(engine::Vec2{base * flip, along / Wrap::kParticleSpread * Wrap::kParticleFan} * speed);
            }
        }
    }
}

// --- questions -----------------------------------------------------------------------------------

engine::Vec2 MagicCauldron::Position2() const
{
    const engine::Vec3 p = GetObject().Position();
    return {p.x, p.y};
}

void MagicCauldron::Move(engine::Vec2 by)
{
    engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x + by.x, p.y + by.y, p.z});
}

bool MagicCauldron::IsOnScreen() const
{
    const StageController* stage = StageController::Instance();
    return stage && !stage->IsObjectOffscreen(GetObject(), kOnScreenMargin);
}

// Tests the pot's centre against the bare view edges, where a point exactly on an edge counts as
// inside. It is not the opposite of IsOnScreen, which uses a margin and needs a stage.
bool MagicCauldron::IsOffscreen() const
{
    const MagicCauldronView v = View();
    const engine::Vec2 p = Position2();
    return p.x < v.left || p.x > v.right || p.y < v.bottom || p.y > v.top;
}

bool MagicCauldron::IsRubbingHands() const { return Is(sprite_front, "rub hands"); }

// The offset from the pot to the nearest hero: a pot at (100, 50) and a hero at (40, 80) give
// (-60, 30). Without a stage or a hero it is zero.
engine::Vec2 MagicCauldron::ToPlayer() const
{
    const StageController* stage = StageController::Instance();
    const engine::Vec2 p = Position2();
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    if (!hero) return {};
    const engine::Vec3 h = hero->GetObject().Position();
    return {h.x - p.x, h.y - p.y};
}

// One appearing hand is enough, and a missing hand never counts, so a cauldron without hands is
// not held back.
bool MagicCauldron::HandAppearing() const
{
    return (leftHand && leftHand->IsAppearing()) || (rightHand && rightHand->IsAppearing());
}

bool MagicCauldron::HandHidden() const { return (leftHand && leftHand->IsHidden()) || (rightHand && rightHand->IsHidden()); }

void MagicCauldron::PlaySound(std::string_view key, float volume) const
{
    SoundManager::Play(key, volume);
}
