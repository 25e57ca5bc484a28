/*
 * Runs the wizard as a loop of short animations in which one stage starts the next. Prepare()
 * hangs the links on animation callbacks: appearing ends in idle and a delayed StartFire(), the
 * cast releases a pooled fireball and ends in a delayed Teleport(), and the teleport ends in
 * ReappearRoutine(), which leads back to AppearAtRandomLocation(). PhysicsUpdate() runs beside
 * that loop for facing, smoke, the first appearance of a placed wizard and the early teleport
 * after a hit. Delayed steps check the wizard's state again when they run, since it may have been
 * frozen or killed in between.
 */
#include "enemies/air/smelt/TeleportingWizard.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/air/smelt/TeleportingWizardFireBall.hpp"
#include "enemies/air/smelt/TeleportingWizardManager.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
// Distance assumed when there is no other wizard; it is far above kOtherWizardGap, so the spacing
// test passes.
constexpr float kNoOtherWizard = 1000.0f;
constexpr float kSideRoomHalfWidth = 160.0f;
constexpr float kSideRoomEdge = 40.0f;
constexpr float kHalfWidth = 184.0f;
constexpr float kLowerHalfEdge = 20.0f;
constexpr engine::Vec3 kAppearEffectOffset{0.0f, -4.0f, 0.0f};
constexpr engine::Vec3 kTeleportEffectOffset{-2.0f, -6.0f, 0.0f};
constexpr float kDeathFlashGap = 0.1f;

void WizardSound(std::string_view name)
{
    SoundManager::Play(name, 0.7f);
}

TeleportingWizardManager* StageWizardManager()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->GetObject().GetComponent<TeleportingWizardManager>() : nullptr;
}

// Falls back to m_Player when no nearest hero is found. That can be null as well, so callers check
// the result.
Player* WizardNearestHero(engine::Vec3 p)
{
    const StageController* stage = StageController::Instance();
    if (!stage) return nullptr;
    Player* nearest = stage->GetNearestPlayer(p.x, p.y);
    return nearest ? nearest : stage->m_Player;
}
} // namespace

// Inactive: its object is switched off, or its enemy is (a deactivated level, a freeze).
bool TeleportingWizard::Active() const { return GetObject().ActiveInHierarchy() && !(m_Enemy && m_Enemy->m_Inactive); }

// Looks at the sprite alone: early in the appear animation the wizard counts as shown while its
// collider is still off.
bool TeleportingWizard::Shown() const { return m_Sprite && m_Sprite->IsEnabled(); }

// Appearing undoes this in two stages: Appear() turns the sprite on, and the appear timer set in
// Prepare() later restores the collider, the hidden flag and the attack object.
void TeleportingWizard::Hide()
{
    if (m_Sprite) m_Sprite->SetEnabled(false);
    if (m_BoxCollider) m_BoxCollider->SetEnabled(false);
    if (m_Enemy) m_Enemy->m_IsHidden = true;
    if (m_AttackObject) m_AttackObject->SetActive(false);
}

void TeleportingWizard::Prepare()
{
    // The callbacks hold a handle rather than this, because a delayed call can come due after the
    // wizard is gone; Get() then gives null and the call does nothing.
    engine::Handle<TeleportingWizard> self(this);
    const auto call = [self](void (TeleportingWizard::*fn)()) {
        return [self, fn] {
            if (TeleportingWizard* w = self.Get()) (w->*fn)();
        };
    };
    if (m_Anim) {
        // The wizard is visible before it takes part in play: collider, hidden flag and attack
        // object change only after 15 steps of the appear animation.
        m_Anim->SetAnimTimerDelegate(ANIM_APPEAR, kShownAfterAppearSteps, [self] {
            TeleportingWizard* w = self.Get();
            if (!w) return;
            if (w->m_BoxCollider) w->m_BoxCollider->SetEnabled(true);
            if (w->m_Enemy) w->m_Enemy->m_IsHidden = false;
            if (w->m_AttackObject) w->m_AttackObject->SetActive(true);
        });
        m_Anim->SetEndOfAnimDelegate(ANIM_APPEAR, [self] {
            TeleportingWizard* w = self.Get();
            if (!w) return;
            w->m_Anim->PlayAnimation(ANIM_IDLE, true);
            w->Invoke("StartFire", kFireAfterAppear, [self] {
                if (TeleportingWizard* x = self.Get()) x->StartFire();
            });
        });
        m_Anim->SetAnimFrameDelegate(ANIM_FIRE, kFireBallFrame, call(&TeleportingWizard::SpawnFireBall));
        m_Anim->SetEndOfAnimDelegate(ANIM_FIRE, [self] {
            TeleportingWizard* w = self.Get();
            if (!w) return;
            // Back to idle between the cast and the teleport: hits and reactivation read it.
            w->m_Anim->PlayAnimation(ANIM_IDLE, true);
            w->Invoke("Teleport", kTeleportAfterFire, [self] {
                if (TeleportingWizard* x = self.Get()) x->Teleport();
            });
        });
        // The teleport withdraws the wizard piece by piece: collider and hidden flag at frame 8,
        // the effect at frame 10, the attack object at frame 13, and the sprite when the animation
        // ends.
        m_Anim->SetAnimFrameDelegate(ANIM_TELEPORT, kTeleportHideFrame, [self] {
            TeleportingWizard* w = self.Get();
            if (!w) return;
            if (w->m_BoxCollider) w->m_BoxCollider->SetEnabled(false);
            if (w->m_Enemy) w->m_Enemy->m_IsHidden = true;
        });
        m_Anim->SetAnimFrameDelegate(ANIM_TELEPORT, kTeleportEffectFrame, call(&TeleportingWizard::TeleportEffect));
        m_Anim->SetAnimFrameDelegate(ANIM_TELEPORT, kTeleportAttackOffFrame, [self] {
            TeleportingWizard* w = self.Get();
            if (w && w->m_AttackObject) w->m_AttackObject->SetActive(false);
        });
        m_Anim->SetEndOfAnimDelegate(ANIM_TELEPORT, [self] {
            TeleportingWizard* w = self.Get();
            if (!w) return;
            if (w->m_Sprite) w->m_Sprite->SetEnabled(false);
            // The handle is kept so that OnReset() can stop a pending return.
            w->m_Reappear = w->StartRoutine(w->ReappearRoutine());
        });
    }
    // Stands outside the m_Anim check, so a wizard without an animation starts hidden too.
    Hide();
}

engine::Routine TeleportingWizard::ReappearRoutine()
{
    co_await engine::WaitSeconds(kReappearSeconds);
    // A wizard frozen or in a switched-off level while it is away comes back once it is active
    // again, rather than being lost hidden.
    while (!Active()) co_await engine::NextFixedStep{};
    // Cleared once the wait is over, so that OnReset() does not try to stop a routine that is
    // already past it.
    m_Reappear = {};
    AppearAtRandomLocation(nullptr);
}

// With two players present, a draw of 1 picks the second; with only one present, that one is
// taken. Without a stage the previous target stays.
void TeleportingWizard::SetTargetPlayer()
{
    const StageController* stage = StageController::Instance();
    if (!stage) return;
    Player* target = stage->m_Player;
    if (stage->m_Player && stage->m_Player2 && engine::Random::Range(0, 2) == 1) target = stage->m_Player2;
    if (!target) target = stage->m_Player2;
    m_TargetPlayer = target;
}

// Checks that the wizard still belongs in the current level, picks a spot, then shows the effect
// and schedules Appear(). The distance to another wizard is kept only for this one placement:
// ReappearRoutine() passes null, so later returns ignore it.
void TeleportingWizard::AppearAtRandomLocation(TeleportingWizard* other)
{
    if (!Active()) return;
    const StageController* stage = StageController::Instance();
    const Level* current = stage ? stage->m_CurrentLevel : nullptr;
    const bool snowGlobe = m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe;
    // A placed wizard is removed once the stage has moved on from its level, and a spawned one
    // when the manager is absent or disabled. One spawned during a snow globe and not placed by a
    // level skips both tests.
    if (m_IsGeneratedInLevel) {
        if (m_Enemy && m_Enemy->m_Level != current) {
            m_Enemy->RemoveSafely();
            return;
        }
    } else if (!snowGlobe) {
        const TeleportingWizardManager* manager = StageWizardManager();
        if (!manager || !manager->IsEnabled()) {
            if (m_Enemy) m_Enemy->RemoveSafely();
            return;
        }
    }
    // Off until Appear() runs, so that only the appear effect is seen during the delay.
    if (m_Sprite) m_Sprite->SetEnabled(false);
    SetTargetPlayer();
    // On its first appearance a placed wizard keeps the position it was given; the random search
    // is for later ones.
    const bool firstPlaced = m_IsGeneratedInLevel && !m_HasFirstAppeared;
    if (!firstPlaced) {
        const CameraController* camera = stage && stage->m_Camera ? stage->m_Camera : CameraController::Instance();
        const engine::Vec3 c = camera ? camera->GetObject().Position() : engine::Vec3{};
        const float h = camera ? camera->HEIGHT : 0.0f;
        const bool wideBand = current && (current->m_IsSideRoom || !current->HasTopEntrance());
        const Player* hero = m_TargetPlayer.Get();
        // Without a hero, x is compared with a point 10000 units away, so the hero gap is met by
        // whatever is drawn.
        const float heroX = hero ? hero->GetObject().Position().x : c.x + 10000.0f;
        float x = 0.0f, y = 0.0f;
        // Draws until a spot is at least 60 units from the other wizard and 90 from the hero, the
        // latter measured on x alone. With the hero at the camera's x, a draw 70 to the side is
        // rejected and one 120 to the side passes. With h at 100 the wide band gives y offsets
        // from -60 to 60, the other from -80 to 0.
        for (;;) {
            if (wideBand) {
                x = c.x + engine::Random::Range(-kSideRoomHalfWidth, kSideRoomHalfWidth);
                y = c.y + engine::Random::Range(-h + kSideRoomEdge, h - kSideRoomEdge);
            } else {
                x = c.x + engine::Random::Range(-kHalfWidth, kHalfWidth);
                y = c.y + engine::Random::Range(-h + kLowerHalfEdge, 0.0f);
            }
            float d = kNoOtherWizard;
            if (other) d = (engine::Vec3{x, y, 0.0f} - other->GetObject().Position()).Length();
            if (d >= kOtherWizardGap && std::abs(x - heroX) >= kHeroGap) break;
        }
        // A snow globe wizard is not moved: the spot drawn above is dropped and it appears where
        // it already is.
        if (!snowGlobe) GetObject().SetPosition(engine::Vec3{x, y, 0.0f});
    }
    m_HasBeenHit = false;
    // Must follow the move, since the effect is placed from the wizard's new position.
    if (engine::SceneObject* effect =
            engine::Templates::Has(m_AppearEffect_prefab)
                ? &engine::Templates::Instantiate(m_AppearEffect_prefab, GetObject().Position() + kAppearEffectOffset)
                : nullptr) {
        if (snowGlobe) EnemyStoryHooks::Get().addSnowGlobeDebris(*effect);
    }
    engine::Handle<TeleportingWizard> self(this);
    Invoke("Appear", kAppearDelay, [self] {
        if (TeleportingWizard* w = self.Get()) w->Appear();
    });
}

void TeleportingWizard::Appear()
{
    if (!Active()) return;
    if (m_Anim) m_Anim->PlayAnimation(ANIM_APPEAR, true);
    if (m_Sprite) m_Sprite->SetEnabled(true);
    // Starts a new cycle; OnReactivate() reads this flag to tell whether the cast is still to
    // come.
    m_HasFired = false;
    WizardSound("wizard_teleport_appear");
}

void TeleportingWizard::StartFire()
{
    if (!Active() || !m_Enemy || m_Enemy->m_Health <= 0.0f || Dying()) return;
    // The target is held by a handle and may have gone since the wizard was placed, in which case
    // a new one is chosen.
    if (!m_TargetPlayer) SetTargetPlayer();
    if (const Player* hero = m_TargetPlayer.Get()) m_Enemy->Flip(GetObject().Position().x < hero->GetObject().Position().x);
    if (m_Anim) m_Anim->PlayAnimation(ANIM_FIRE, true);
}

void TeleportingWizard::Teleport()
{
    if (!m_Enemy || m_Enemy->m_Health <= 0.0f || Dying() || !Active()) return;
    if (m_Anim) m_Anim->PlayAnimation(ANIM_TELEPORT, true);
}

engine::Vec3 TeleportingWizard::CastPoint() const
{
    if (m_SpawnPoint) return m_SpawnPoint->Position();
    static bool reported = false;
    if (!reported) {
        reported = true;
        engine::Log::Error("template \"" + std::string(kTemplate) + "\" has no fireball spawn point; the wizard casts from itself");
    }
    return GetObject().Position();
}

void TeleportingWizard::SpawnFireBall()
{
    if (!Active()) return;
    ObjectPool* pool = ObjectPool::Instance();
    // The ball has to be at the cast point before Init(), which measures its flight distance from
    // there.
    engine::SceneObject* ball = pool ? pool->Create(kFireballPool, 0, CastPoint()) : nullptr;
    const bool snowGlobe = m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe;
    if (ball) {
        if (TeleportingWizardFireBall* fire = ball->GetComponent<TeleportingWizardFireBall>()) {
            const Player* hero = WizardNearestHero(GetObject().Position());
            // With no hero to be found, the wizard's own position serves as the target.
            fire->Init(hero ? hero->GetObject().Position() : GetObject().Position(), this, snowGlobe);
        }
        if (snowGlobe) EnemyStoryHooks::Get().addSnowGlobeDebris(*ball);
    }
    // Set even when the pool gave no ball, so the cycle still moves on to the teleport after a
    // reactivation.
    m_HasFired = true;
    WizardSound("wizard_throw");
}

void TeleportingWizard::TeleportEffect()
{
    if (!Active() || !engine::Templates::Has(m_TeleportEffect_prefab)) return;
    engine::SceneObject& effect = engine::Templates::Instantiate(m_TeleportEffect_prefab, GetObject().Position() + kTeleportEffectOffset);
    if (m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) EnemyStoryHooks::Get().addSnowGlobeDebris(effect);
}

void TeleportingWizard::EditSprites(float intensity, engine::Color colour)
{
    if (!m_Sprite) return;
    const engine::MaterialPtr& m = m_Sprite->GetMaterial();
    if (!m) return;
    m->SetFloat("_Intensity", intensity);
    m->SetColor("_Color", colour);
}

void TeleportingWizard::PhysicsUpdate()
{
    engine::SceneObject& object = GetObject();
    const engine::Vec3 p = object.Position();
    if (m_IsGeneratedInLevel && !m_HasFirstAppeared) {
        const Player* hero = WizardNearestHero(p);
        if (hero && std::abs(hero->GetObject().Position().y - p.y) < kFirstAppearReach) {
            // Called before the flag is set: AppearAtRandomLocation() reads m_HasFirstAppeared to
            // leave the wizard at its placed spot. In the other order it would jump to a random
            // one.
            AppearAtRandomLocation(nullptr);
            m_HasFirstAppeared = true;
        }
    }
    const std::string current = m_Anim ? m_Anim->GetCurrentAnimation() : std::string();
    // A hit makes the wizard leave early, but only from idle. One taken during the cast stays
    // noted until the animation is back in idle, so the cast is not cut off.
    if (m_HasBeenHit && current == ANIM_IDLE) {
        Teleport();
        m_HasBeenHit = false;
    }
    if (const Player* hero = m_TargetPlayer.Get(); hero && m_Enemy) {
        // During the cast the wizard still turns with the hero up to frame 5; from frame 6 its
        // facing is fixed, well before the ball leaves at frame 15. Without m_Anim, current
        // matches no state name, so the frame is not read.
        if (!(current == ANIM_FIRE && m_Anim->GetCurrentFrame() > kKeepFacingUntilFrame))
            m_Enemy->Flip(p.x < hero->GetObject().Position().x);
    }
    const StageController* stage = StageController::Instance();
    // At most one puff every second step, and none while the wizard is invisible or in the first
    // frames of appearing.
    if (Shown() && stage && stage->Timer() % 2 == 0 &&
        (current == ANIM_IDLE || (current == ANIM_APPEAR && m_Anim->GetCurrentFrame() >= 7))) {
        const float dx = engine::Random::Range(-5.0f, 5.0f);
        const float dy = engine::Random::Range(-1.0f, 1.0f);
        ObjectPool* pool = ObjectPool::Instance();
        engine::SceneObject* smoke = pool ? pool->Create(kSmokePool, 0, engine::Vec3{p.x + dx, p.y + 9.0f + dy, 0.0f}) : nullptr;
        if (smoke && m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) EnemyStoryHooks::Get().addSnowGlobeDebris(*smoke);
    }
}

void TeleportingWizard::OnTakeHit(Enemy::TakeHitData* hit)
{
    m_HasBeenHit = true;
    // Works out the health left after this hit: 3 health and 2 damage leave 1 and nothing more
    // happens, while 3 damage starts the death. The Dying() test keeps a further lethal hit from
    // starting a second routine.
    if (!hit || !m_Enemy || m_Enemy->m_Health - hit->damage > 0.0f || Dying()) return;
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    // From here on Dying() is true, which makes StartFire() and Teleport() return early, so calls
    // still pending cannot restart the cycle.
    m_DeathCoroutine = StartRoutine(DeathRoutine());
    if (m_BoxCollider) m_BoxCollider->SetEnabled(false);
    m_Enemy->m_IsHidden = true;
    if (m_AttackObject) m_AttackObject->SetActive(false);
}

// The loop has no exit of its own: the flashing and the puffs go on for as long as the routine is
// kept running.
engine::Routine TeleportingWizard::DeathRoutine()
{
    if (m_Shake) m_Shake->StartShake(2.0f, 2.0f, true, 1.3f, 0.87f);
    EditSprites(1.0f, engine::Color::White());
    bool on = true;
    for (;;) {
        co_await engine::WaitSeconds(kDeathFlashGap);
        // Alternates between intensity 0.5 and 0 every 0.1 seconds, after the full white set
        // before the loop.
        EditSprites(on ? 0.5f : 0.0f, m_Enemy ? m_Enemy->m_HitColorEffect : engine::Color::White());
        on = !on;
        const engine::Vec3 p = GetObject().Position();
        const int i = engine::Random::Range(-16, 16);
        const int j = engine::Random::Range(-16, 16);
        ObjectPool* pool = ObjectPool::Instance();
        engine::SceneObject* puff =
            pool ? pool->Create(kPuffPool, 0, engine::Vec3{p.x + static_cast<float>(i), p.y - 8.0f + static_cast<float>(j), 0.0f}) : nullptr;
        if (puff && m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) EnemyStoryHooks::Get().addSnowGlobeDebris(*puff);
    }
}

// Does not ask where the wizard came from, so killing a placed one also restarts the manager's
// timer if the manager is enabled.
void TeleportingWizard::OnDeath()
{
    TeleportingWizardManager* manager = StageWizardManager();
    if (!manager || !manager->IsEnabled()) return;
    manager->SetTimerOnDeath();
    engine::Log::Info("killed wizard");
}

// Only a placed wizard survives a reset; it goes back to waiting for the hero to come near.
// Pending calls and the reappear routine are stopped first, as they would otherwise bring it back
// while it should wait hidden.
void TeleportingWizard::OnReset()
{
    if (!m_IsGeneratedInLevel) {
        if (m_Enemy) m_Enemy->RemoveSafely();
        return;
    }
    m_HasFirstAppeared = false;
    m_HasBeenHit = false;
    CancelAllInvokes();
    if (m_Reappear) StopRoutine(m_Reappear);
    m_Reappear = {};
    if (m_Anim) m_Anim->PlayAnimation(ANIM_IDLE, true);
    Hide();
}

void TeleportingWizard::OnDeactivate()
{
    if (!m_Anim) return;
    // Whichever animation is playing, its frame is kept here for OnReactivate().
    m_FireRame_saved = m_Anim->GetCurrentFrame();
    m_Anim->StopCurrentAnimation();
}

void TeleportingWizard::OnReactivate()
{
    // The enemy clears its inactive flag only after this event, so only the object counts here.
    if (!GetObject().ActiveInHierarchy() || !m_Anim) return;
    m_Anim->SetCurrentFrame(m_FireRame_saved);
    m_Anim->UpdateFrameInstantly();
    m_Anim->ContinueCurrentAnimation();
    // Other animations carry on to their own callbacks from the restored frame. Idle is left by a
    // delayed call instead, so that call is made again here: the teleport if the ball was already
    // cast, otherwise the cast.
    if (m_Anim->GetCurrentAnimation() != ANIM_IDLE) return;
    engine::Handle<TeleportingWizard> self(this);
    if (m_HasFired) {
        Invoke("Teleport", 1.0f, [self] {
            if (TeleportingWizard* w = self.Get()) w->Teleport();
        });
    } else {
        Invoke("StartFire", 0.5f, [self] {
            if (TeleportingWizard* w = self.Get()) w->StartFire();
        });
    }
}
