/*
 * Drives the frog by the name of the clip it is playing: PhysicsUpdate settles the body first,
 * then lets handlers test that name and start the next clip. Delegates hung on clips in SetUp
 * cover the steps tied to a clip's end or frame, such as the launch when "prepare jump" ends.
 * m_IdleTimer decides when an idle ends and m_JumpsLeft whether a hop or the discharge follows.
 * The tiles returned by the water grid are kept until ReleaseWater hands them back.
 */
#include "enemies/ground/water/Tadvolt.hpp"

#include <algorithm>

#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/MoveAcrossLevels.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Reset.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/sensing/GroundDetection.hpp"

namespace {
constexpr float kVolume = 0.7f;
constexpr float kTelegraphDelaySeconds = 0.2f;
constexpr int kTelegraphFadeSteps = 5;
constexpr int kLandingSteps = 3;        // a hop lands only after this many steps in the air
constexpr float kWakeDistance = 64.0f;
constexpr int kWokenIdleSteps = 60;
constexpr int kAnticipateTelegraphFrame = 6;
constexpr int kElectrocuteSoundFrame = 2;

bool Shows(Animated* anim, std::string_view name) { return anim && anim->GetCurrentAnimation() == name; }
} // namespace

void Tadvolt::OnEnable()
{
    if (!m_SetUp) SetUp();
}

// Runs once, from OnEnable or from a bubble release, whichever comes first, so the links and
// tuning values must be assigned before it.
void Tadvolt::SetUp()
{
    m_SetUp = true;
    if (m_Animated && !m_SleepsWhenSpawn && !m_SpawnedFromBubble) m_Animated->PlayAnimation("idle", true);
    if (m_Col) {
        // The template puts the frictionless material on the collider. It is taken off and kept
        // here, so the frog starts with default friction and UseMaterial can swap the two later.
        m_Frictionless = m_Col->SharedMaterial();
        m_Col->SetSharedMaterial(nullptr);
    }
    m_IdleTimer = m_IdleTime;
    m_JumpsLeft = m_JumpsBetweenElectric;
    m_CurrentHorizontalJumpSpeed = m_HorizontalJumpSpeed;
    if (!m_Animated) return;
    // The callbacks hold a Handle and test it before use instead of capturing this, since a
    // delegate may fire when the frog is gone.
    engine::Handle<Tadvolt> self(this);
    m_Animated->SetEndOfAnimDelegate("prepare jump", [self] {
        if (Tadvolt* t = self.Get()) t->DoJump(1.0f, 1.0f, 0);
    });
    m_Animated->SetEndOfAnimDelegate("electrocute", [self] {
        if (Tadvolt* t = self.Get(); t && t->m_Animated) t->m_Animated->PlayAnimation("idle loop", true);
    });
    m_Animated->SetAnimFrameDelegate("anticipate", kAnticipateTelegraphFrame, [self] {
        if (Tadvolt* t = self.Get(); t && t->m_Telegraph) t->m_Telegraph->PlayAnimation("telegraph", true);
    });
    m_Animated->SetAnimFrameDelegate("electrocute", kElectrocuteSoundFrame, [] {
        SoundManager::Play(kElectrocuteSound, kVolume);
    });
}

// Asks the detector to measure again on each call. A frog without a detector counts as grounded.
bool Tadvolt::Grounded()
{
    if (!m_GroundDetection) return true;
    return m_GroundDetection->UpdateGrounded();
}

// False without a collider, which keeps the frog from counting down its idle and from electrifying
// water.
bool Tadvolt::WhollyOnScreen() const
{
    if (!m_Col) return false;
    const engine::Rect b = m_Col->Bounds();
    const engine::Vec3 centre{b.x + b.width * 0.5f, b.y + b.height * 0.5f, GetObject().Position().z};
    return CameraController::IsOnScreen(centre, engine::Vec3{b.width, b.height, 0.0f}) ==
           CameraController::OnScreenState::OnScreen;
}

// The level tracked by MoveAcrossLevels takes precedence over the enemy's own, so a frog that has
// changed levels electrifies the water where it is now. Null when neither is known.
TileGrid* Tadvolt::CurrentGrid() const
{
    Level* level = m_MoveAcrossLevels && m_MoveAcrossLevels->m_CurrentLevel ? m_MoveAcrossLevels->m_CurrentLevel
                                                                             : (m_Enemy ? m_Enemy->m_Level : nullptr);
    return level ? level->FrontGrid() : nullptr;
}

void Tadvolt::UseMaterial(bool frictionless)
{
    if (m_Col) m_Col->SetSharedMaterial(frictionless ? m_Frictionless : nullptr);
}

// heightMod and horMod scale the launch speeds: with the defaults 45 and 122, a throw of (1.2, 5)
// leaves at 54 upward and 610 sideways. A customDir above zero means right; otherwise the frog
// turns to the nearest player, or right if there is none.
void Tadvolt::DoJump(float heightMod, float horMod, int customDir)
{
    if (!m_Enemy || m_Enemy->m_Inactive) return;
    int direction = 1;
    if (customDir <= 0) {
        Player* hero = m_Enemy->NearestPlayer();
        if (hero && GetObject().Position().x > hero->GetObject().Position().x) direction = -1;
    }
    engine::Vec3 scale = GetObject().LocalScale();
    scale.x = static_cast<float>(direction) * std::abs(scale.x);
    GetObject().SetLocalScale(scale);
    // Only the upward speed is given here; UpdateJumpPhysics adds the sideways part while
    // m_Jumping holds.
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({0.0f, m_JumpHeight * heightMod});
    m_Dir = direction;
    m_CurrentHorizontalJumpSpeed = m_HorizontalJumpSpeed * horMod;
    m_Jumping = true;
    if (m_Animated) m_Animated->PlayAnimation("jump", true);
}

void Tadvolt::OnSpawnFromBubble(float heightMod, float horMod, int customDir)
{
    if (!m_SetUp) SetUp();
    m_SpawnedFromBubble = true;
    // The throw counts as one hop of the round, so a count of 3 leaves one more hop before the
    // discharge.
    --m_JumpsLeft;
    DoJump(heightMod, horMod, customDir);
}

// DoIdle has already lowered m_JumpsLeft. Starting from 3, the idles end with 2 (hop), 1 (hop with
// telegraph) and 0 (discharge), so 3 means two hops per round.
void Tadvolt::OnIdleFinished()
{
    if (!m_Animated) return;
    if (m_JumpsLeft > 0) {
        if (m_JumpsLeft == 1) {
            engine::Handle<Tadvolt> self(this);
            Invoke(std::string(kDelayedTelegraph), kTelegraphDelaySeconds, [self] {
                if (Tadvolt* t = self.Get()) t->DelayedTelegraph();
            });
        }
        m_Animated->PlayAnimation("prepare jump", true);
        return;
    }
    m_Animated->PlayAnimation("transition", true);
    // Both counters are refilled as the discharge begins, ready for the idle after it.
    m_IdleTimer = m_IdleTime;
    m_JumpsLeft = m_JumpsBetweenElectric;
}

void Tadvolt::DelayedTelegraph()
{
    if (!m_Telegraph) return;
    m_Telegraph->PlayAnimation("telegraph loop", true);
    if (auto* sprite = m_Telegraph->GetObject().GetComponent<engine::SpriteRenderer>()) {
        // Starts fully transparent; PhysicsUpdate raises the alpha from here.
        sprite->SetColor(engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    }
    SoundManager::Play(kTelegraphSound, kVolume);
}

void Tadvolt::UpdateJumpPhysics()
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (!body) return;
    // The speed test matters on the launch step, when the feet still touch the floor but the body
    // is already moving up; without it the hop would end at once.
    if (Grounded() && body->Velocity().y <= 0.0f) {
        m_Jumping = false;
        body->SetVelocity({0.0f, body->Velocity().y});
    }
    // In the air the frog has no friction, so pressing against a wall cannot hold it up; on the
    // ground the default friction returns.
    UseMaterial(m_Jumping);
    if (m_Jumping) body->SetVelocity({m_CurrentHorizontalJumpSpeed * static_cast<float>(m_Dir), body->Velocity().y});
}

void Tadvolt::IdleAfterJumping()
{
    // "hurt2" is the clip of a hit taken in mid-hop, so such a hop lands the same way as an
    // undisturbed one.
    if (!(Shows(m_Animated, "jump") || Shows(m_Animated, "hurt2") || Shows(m_Animated, "fall"))) return;
    if (m_Animated->AnimationTimerWithResetOnStart() > kLandingSteps && Grounded()) m_Animated->PlayAnimation("idle", true);
}

// Registers again on each step of the discharge, passing the last known tiles and storing the list
// that comes back. Once the clip ends or the frog is no longer wholly on screen, a non-empty list
// triggers one release, and clearing it prevents a second.
void Tadvolt::ApplyElectricity()
{
    TileGrid* grid = CurrentGrid();
    if (Shows(m_Animated, "electrocute") && WhollyOnScreen()) {
        if (!grid) return;   // no water to carry it
        engine::Handle<Tadvolt> self(this);
        TileGrid::RegisterElectricityData(
            true, GetObject().Position(), grid, m_ElectrifiedWaterTiles,
            [self](const WaterTileList& tiles) {
                if (Tadvolt* t = self.Get()) t->m_ElectrifiedWaterTiles = tiles;
            },
            {}, this);
    } else if (!m_ElectrifiedWaterTiles.empty()) {
        ReleaseWater();
    }
}

void Tadvolt::ReleaseWater()
{
    TileGrid::RegisterElectricityData(false, GetObject().Position(), CurrentGrid(), m_ElectrifiedWaterTiles, nullptr, {}, this);
    m_ElectrifiedWaterTiles.clear();
}

void Tadvolt::DoIdle()
{
    if (!(Shows(m_Animated, "idle") || Shows(m_Animated, "idle loop"))) return;
    if (m_Enemy && m_Enemy->m_WithinReactingZone && WhollyOnScreen()) {
        if (--m_IdleTimer <= 0) {
            --m_JumpsLeft;
            OnIdleFinished();
        }
        return;
    }
    // Leaving the zone or the screen refills the timer, so the wait has to pass without a break.
    m_IdleTimer = m_IdleTime;
}

void Tadvolt::DoSleep()
{
    if (!Shows(m_Animated, "sleep") || !m_Enemy) return;
    Player* hero = m_Enemy->NearestPlayer();
    if (!hero) return;
    const engine::Vec3 h = hero->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    const float dx = h.x - p.x, dy = h.y - p.y;
    // Compares squares to avoid a root: a hero 48 across and 40 up gives 3904, below 4096, and
    // wakes it. At exactly 64 it sleeps on.
    if (dx * dx + dy * dy >= kWakeDistance * kWakeDistance) return;
    m_IdleTimer = kWokenIdleSteps;
    m_Animated->PlayAnimation("idle", true);
    if (dx < 0.0f) {
        engine::Vec3 scale = GetObject().LocalScale();
        scale.x = -std::abs(scale.x);
        GetObject().SetLocalScale(scale);
    }
}

// Order matters: the jump physics updates m_Jumping before the clip handlers run, and DoIdle comes
// after IdleAfterJumping so it sees a landing in the same step.
void Tadvolt::PhysicsUpdate()
{
    if (!m_Animated) return;
    UpdateJumpPhysics();
    // Telegraph fade-in
    if (m_Telegraph && m_Telegraph->GetCurrentAnimation() == "telegraph loop") {
        if (auto* sprite = m_Telegraph->GetObject().GetComponent<engine::SpriteRenderer>()) {
            engine::Color c = sprite->GetColor();
            // Alpha grows by a fifth per count: 2 gives 0.4, and from 5 on it stays at 1.
            c.a = std::min(static_cast<float>(m_Telegraph->AnimationTimerWithResetOnStart()) / kTelegraphFadeSteps, 1.0f);
            sprite->SetColor(c);
        }
    }
    if (Shows(m_Animated, "hurt")) m_Animated->PlayAnimation("idle");
    if (m_ZapBox) m_ZapBox->SetActive(Shows(m_Animated, "electrocute"));
    IdleAfterJumping();
    ApplyElectricity();
    DoIdle();
    DoSleep();
}

void Tadvolt::OnTakeHit(Enemy::TakeHitData* hit)
{
    if (!hit || !m_Animated) return;
    // A player's strike during the discharge is blocked and hurts the striker. A hit without a
    // player goes on to the reactions below.
    if (hit->player && Shows(m_Animated, "electrocute")) {
        hit->player->GetHurt(&GetObject(), kStrikeDamage, true, nullptr);
        hit->BlockHit();
        return;
    }
    // The wind-up clips are left running, so a hit cannot cancel the coming discharge.
    if (Shows(m_Animated, "anticipate") || Shows(m_Animated, "transition")) return;
    if (m_Jumping) {
        m_Animated->PlayAnimation("hurt2", true);
    } else {
        // With 1 left, the next counted idle step reaches zero, so a hit on the ground soon
        // provokes the next move.
        m_IdleTimer = 1;
        m_Animated->PlayAnimation("hurt1", true);
    }
}

// Frees the water directly, without waiting for ApplyElectricity to notice that the clip has
// changed.
void Tadvolt::OnDie() { ReleaseWater(); }

void Tadvolt::OnReset()
{
    // A frog that came out of a bubble has no starting place to return to, so it is removed.
    if (Spawned) {
        if (m_Enemy) m_Enemy->RemoveSafely();
        return;
    }
    if (m_Animated) m_Animated->PlayAnimation(m_SleepsWhenSpawn ? "sleep" : "idle", true);
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
    m_IdleTimer = m_IdleTime;
    m_JumpsLeft = m_JumpsBetweenElectric;
    m_Jumping = false;
    if (m_Telegraph) m_Telegraph->PlayAnimation("none", true);
    UseMaterial(false);
    m_CurrentHorizontalJumpSpeed = m_HorizontalJumpSpeed;
    // From where it started, not from where it stands: repeated resets must not sink it.
    const engine::Vec3 start = m_Reset && m_Reset->HasCalledStart() ? m_Reset->StartPosition() : GetObject().Position();
    const engine::Vec3 to{start.x, start.y - kResetDrop, start.z};
    if (m_Enemy && m_Enemy->m_Body) {
        m_Enemy->m_Body->SetPosition({to.x, to.y});
    }
    GetObject().SetPosition(to);
}

void Tadvolt::OnDeactivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    // A kinematic body ignores gravity, so the parked frog stays where it is until OnActivate
    // makes it dynamic again.
    m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
}

void Tadvolt::OnActivate()
{
    if (!m_Enemy || !m_Enemy->m_Body) return;
    m_Enemy->m_Body->SetVelocity({});
    m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
}
