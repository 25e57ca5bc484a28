/*
 * Builds the ice spells and their trail crumbs as templates, and flies each spell by setting its
 * position once per fixed step. Spawn fills in what the template does not know: direction, number,
 * double wand buff and starting height. OnFixedUpdate then picks one of three movements, the
 * slowing drift while dissipating, the pursuit of a locked hero, or the wave. Contacts, hits,
 * portals and resets arrive through callbacks bound in Build. A spell ends either at once through
 * Remove, whose flag stops further steps and contacts, or gradually through Dissipate, where the
 * end of the animation destroys it.
 */
#include "gear/relics/wands/IceSpell.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/GenericEventComponents.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/RelicKit.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr float kStep = 0.02f;
constexpr float kDecay = 0.1f;
constexpr float kStartFrequency = 16.0f;
constexpr float kEndFrequency = 8.0f;
constexpr float kFrequencySeconds = 0.1f;
constexpr float kTrailRadius = 6.0f;
constexpr float kTrailGap = 12.0f;
constexpr float kDoubleWandAhead = 42.0f;
constexpr int kCrumbMassMin = 40;
constexpr int kCrumbMassMax = 60;     // exclusive
constexpr int kCrumbSpinMin = -15;
constexpr int kCrumbSpinMax = 15;     // exclusive
constexpr int kCrumbLifeSteps = 30;

// Falls back to 0.02 s when the engine reports no step length, so the spell keeps moving.
float StepSeconds()
{
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    return dt > 0.0f ? dt : kStep;
}

// A vector too short to divide by gives the zero vector instead of infinities.
engine::Vec2 Normalised(engine::Vec2 v)
{
    const float l = v.Length();
    return l > 1e-6f ? v / l : engine::Vec2{};
}

// The player flag picks the attack's layer and tag, the default damage and whether the spell can
// be struck. m_IsPlayer starts from the same flag but can be overridden by the authored data, and
// it alone decides about homing and the double wand wave.
void Build(engine::SceneObject& root, const engine::Value& authored, std::string_view name, bool player)
{
    const HazardValues v(name, authored);
    root.SetLayer(RelicKit::ProjectileLayer());
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // Height comes from the wave or the pursuit, so a gravity pull on the body would add to each
    // step.
    body.SetGravityScale(0.0f);
    body.SetFreezeRotation(true);
    engine::SceneObject& spriteObject = root.CreateChild("sprite");
    spriteObject.AddComponent<engine::SpriteRenderer>().SetSortingLayerName("Effects");
    Animated& anim = spriteObject.AddComponent<Animated>();
    anim.AddAnimationFromLibrary("ice spell fly").name = "fly";
    RelicKit::AddWaitedClip(anim, name, "ice spell dissipate", IceSpell::ANIM_DISSIPATE);

    engine::SceneObject& attack = root.CreateChild("attack");
    attack.SetLayer(engine::Layers::NameToLayer(player ? "Player Attack" : "Default"));
    attack.SetTag(std::string(player ? StageController::KILL_ENEMIES : StageController::KILL_PLAYER));
    engine::CircleCollider& circle = attack.AddComponent<engine::CircleCollider>();
    circle.SetRadius(v.Float("attackRadius", 5.0f, 0.5f));
    circle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", player ? 0 : 1, 0);
    damage.m_IsFromPlayer = player;

    IceSpell& spell = root.AddComponent<IceSpell>();
    spell.m_IsPlayer = v.Bool("isPlayer", player);
    spell.m_Body = &body;
    spell.m_DoDamage = &damage;
    spell.m_Animated = &anim;
    // It moves by its own steps, not by its body's velocity.
    Teleportable& portal = RelicKit::AddPortalTraveller(root, &body, false);
    spell.m_Teleportable = &portal;
    // The callbacks below capture this handle and test it on each call, so one that fires after
    // the spell is gone does nothing.
    engine::Handle<IceSpell> self(&spell);
    portal.onTeleport.Add([self](const Teleportable::OnTeleportData& data) {
        if (IceSpell* s = self.Get()) s->OnTeleport(RelicKit::PortalRotation(data.inTeleporter), RelicKit::PortalRotation(data.outTeleporter));
    });
    // Only the enemy template gets a hittable child, so the hero's own spell never reaches
    // OnTakeHit through it.
    if (!player) {
        engine::SceneObject& hittable = root.CreateChild("hittable");
        hittable.SetLayer(engine::Layers::NameToLayer("Destructible"));
        engine::CircleCollider& hit = hittable.AddComponent<engine::CircleCollider>();
        hit.SetRadius(v.Float("hittableRadius", 6.0f, 0.5f));
        hit.SetTrigger(true);
        hittable.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData& d) {
            if (IceSpell* s = self.Get()) s->OnTakeHit(d);
        });
    }
    damage.m_EnemyEvent.Add([self](Enemy* e) {
        if (IceSpell* s = self.Get()) s->OnHitEnemy(e);
    });
    damage.m_PlayerEvent.Add([self](Player* p) {
        if (IceSpell* s = self.Get()) s->OnHitPlayer(p);
    });
    // The Removed test keeps the end of the animation from destroying a spell that Remove has
    // already destroyed.
    anim.SetEndOfAnimDelegate(IceSpell::ANIM_DISSIPATE, [self] {
        if (IceSpell* s = self.Get(); s && !s->Removed()) engine::Destroy(&s->GetObject());
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    reset.m_ResetEvent.Add([self] {
        if (IceSpell* s = self.Get()) s->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (IceSpell* s = self.Get()) s->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (IceSpell* s = self.Get()) s->OnReactivate();
    });
}
} // namespace

void IceSpell::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { Build(root, v, kTemplate, true); });
    engine::Templates::Register(std::string(kEnemyTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { Build(root, v, kEnemyTemplate, false); });
    IceWandTrail::RegisterTemplates();
}

// Returns null when the template cannot be made or carries no IceSpell; in the second case the
// useless object is destroyed first.
engine::SceneObject* IceSpell::Spawn(std::string_view templateName, bool goingRight, engine::Vec3 position, int number,
                                     bool doubleWand)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, position);
    IceSpell* spell = object ? object->GetComponent<IceSpell>() : nullptr;
    if (!spell) {
        if (object) engine::Destroy(object);
        return nullptr;
    }
    spell->m_Number = number;
    spell->m_IsGoingRight = goingRight;
    spell->m_IsPlayerUsingDoubleWandProjectilesBuff = doubleWand;
    spell->m_CurrentMoveDirection = {goingRight ? 1.0f : -1.0f, 0.0f};
    spell->m_StartingY = position.y;
    // Only number 2 shows the effect, so firing numbers 1 and 2 together shows it once.
    if (number == 2) {
        if (Player* hero = StageController::CurrentHero()) {
            const engine::Vec3 h = hero->GetObject().Position();
            RelicKit::Effect("double wand effect", 0, h + engine::Vec3{hero->m_GoingRight ? kDoubleWandAhead : -kDoubleWandAhead, 0.0f, 0.0f});
        }
    }
    return object;
}

// Turns false when the clip has finished, whereas OnFixedUpdate tests only which clip is current
// and so stays in its drift branch.
bool IceSpell::Dissipating() const { return m_Animated && m_Animated->GetCurrentAnimation() == ANIM_DISSIPATE && !m_Animated->HasFinished(); }

void IceSpell::MoveBy(engine::Vec2 step)
{
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x + step.x, p.y + step.y, p.z});
}

// A paused or unsimulated spell returns before the timer, so waiting costs it none of its
// lifetime.
void IceSpell::OnFixedUpdate()
{
    if (m_Removed || m_Paused || (m_Body && !m_Body->IsSimulated())) return;
    const float dt = StepSeconds();
    ++m_Timer;
    // Dissipate ignores repeated calls, so passing the limit on every later step does no harm. At
    // 0.02 s a step is 2.14 units, so an undisturbed spell covers about 319 units in its 149 full
    // steps before this.
    if (m_Timer >= m_Lifetime) Dissipate();
    if (m_Animated && m_Animated->GetCurrentAnimation() == ANIM_DISSIPATE) {
        // Each step loses a tenth of the speed, 107 to 96.3 to 86.67, along the last direction, so
        // the whole drift stays under 20 units at 0.02 s.
        m_CurrentSpeed += (0.0f - m_CurrentSpeed) * kDecay;
        MoveBy(m_CurrentMoveDirection * (m_CurrentSpeed * dt));
        return;
    }
    // Runs on each step from 40 on until a hero is locked. The lock is not given up afterwards,
    // even if the hero leaves the range.
    if (!m_IsPlayer && m_Timer >= kHomingStart && !m_HasTarget) LookForHero();
    m_CurrentSpeed = m_MovementSpeed;
    if (m_HasTarget) {
        // If the target is gone, the spell flies straight on and the homing timer still runs out.
        engine::SceneObject* target = m_PlayerHomeTarget.Get();
        if (target) {
            m_HomeDir = Normalised(target->Position2D() - GetObject().Position2D());
            // Both vectors have unit length, so a dot below -0.5 means the hero is more than 120
            // degrees off the heading. The spell then stops turning, and starts again if the angle
            // narrows.
            if (engine::Vec2::Dot(m_HomeDir, m_CurrentMoveDirection) >= kHomingMinDot) {
                m_CurrentMoveDirection = Normalised(Utilities::CircularLerp(m_CurrentMoveDirection, m_HomeDir, kHomingTurn, true));
            }
        }
        MoveBy(m_CurrentMoveDirection * (m_CurrentSpeed * dt));
        // The equality makes this happen once. A lock at step 40 already moves in that step, so it
        // fades at step 99; a lock after step 91 is cut short by the lifetime instead.
        if (++m_HomingTimer == kHomingSteps) {
            if (m_Animated) m_Animated->PlayAnimation(ANIM_DISSIPATE, true);
            if (m_DoDamage) m_DoDamage->GetObject().SetActive(false);
        }
    } else {
        const float sign = m_IsGoingRight ? 1.0f : -1.0f;
        // The frequency falls from 16 to 8 over the first 0.1 s. At 0.05 s it is 12 and the phase
        // 0.6; from 0.1 s on the phase is 8 times the elapsed time.
        const float f = kStartFrequency + (kEndFrequency - kStartFrequency) * std::clamp(m_ElapsedTime / kFrequencySeconds, 0.0f, 1.0f);
        const float phase = m_ElapsedTime * f;
        const float y = GetObject().Position().y;
        float dy = 0.0f;
        // With the buff the height is absolute: a curve of 20 units around m_StartingY, mirrored
        // for number 2, and subtracting y gives the step that lands on it. Otherwise the sine is
        // itself the step and adds up, so at 0.02 s the spell rises about 5 units and sinks back.
        if (m_IsPlayer && m_IsPlayerUsingDoubleWandProjectilesBuff) {
            const float s = std::sin(phase / 2.0f) * (m_Number == 2 ? -1.0f : 1.0f);
            dy = m_StartingY + kDoubleWandAmplitude * s - y;
        } else {
            dy = kWaveAmplitude * std::sin(phase);
        }
        const engine::Vec2 step{sign * m_CurrentSpeed * dt, dy};
        // The slant of the wave is kept in the direction, because the dissipating drift continues
        // along it.
        m_CurrentMoveDirection = Normalised(step);
        MoveBy(step);
        if (m_Teleportable) m_Teleportable->CurrentVelocity = engine::Vec3{step.x, step.y, 0.0f};
        // OnTeleport needs this offset to rebuild m_StartingY after a portal has moved the spell.
        m_OffsetYLast = GetObject().Position().y - m_StartingY;
        Trail();
        // Advanced last, so the first step has phase 0 and stays at the starting height.
        m_ElapsedTime += dt;
    }
}

// Distance is measured from the starting height, so the wave does not change who is in range.
// Flying left with a hero at (-100, 50) gives a facing of 100 and a length of about 112, under
// 144, so he is locked. A hero behind has a negative facing; one straight above has 0 and still
// counts.
void IceSpell::LookForHero()
{
    StageController* stage = StageController::Instance();
    if (!stage) return;
    const engine::Vec2 from{GetObject().Position().x, m_StartingY};
    float sqr = 0.0f;
    Player* hero = stage->GetNearestPlayer(from.x, from.y, sqr);
    if (!hero) hero = StageController::CurrentHero();
    if (!hero) return;   // no hero: the spell flies straight
    const engine::Vec2 d = hero->GetObject().Position2D() - from;
    const float facing = m_IsGoingRight ? d.x : -d.x;
    if (d.Length() >= kHomingRange || facing < 0.0f) return;
    m_PlayerHomeTarget = engine::MakeHandle(&hero->GetObject());
    m_HasTarget = true;
    // The pursuit starts level, dropping the slant the wave had in the last step.
    m_CurrentMoveDirection = {m_IsGoingRight ? 1.0f : -1.0f, 0.0f};
}

// Sheds a crumb when one is due and the drawn point lies more than 12 units from the last crumb.
void IceSpell::Trail()
{
    if (m_Timer < m_NextParticleTime) return;
    // Run draws, in this order: point, variant, mirror, then the next time.
    const engine::Vec2 p = GetObject().Position2D() + engine::Random::InsideUnitCircle() * kTrailRadius;
    // Too close leaves the due time as it is, so the next step tries again with a new point.
    if (m_HasLastParticle && (p - m_LastParticlePos).Length() <= kTrailGap) return;
    const int variant = engine::Random::Range(0, kTrailVariants);
    const bool mirrored = engine::Random::Range(0, 2) == 0;
    engine::SceneObject* crumb = RelicKit::Effect(kTrail, variant, {p.x, p.y, 0.0f}, nullptr, mirrored);
    if (crumb && m_Teleportable && m_Teleportable->IsUsingBehindPortalInteraction) {
        // Drawn behind the portal with the spell, and not hidden by it.
        if (IceWandTrail* trail = crumb->GetComponent<IceWandTrail>()) {
            trail->SetLayering(IceWandTrail::kBehindPortalLayer, IceWandTrail::kBehindPortalOrder);
            if (trail->deactivateInPortal) trail->deactivateInPortal->SetEnabled(false);
        }
        // Switched on after its DeactivateInPortal is disabled, so that component no longer hides
        // it.
        crumb->SetActive(true);
    }
    m_LastParticlePos = p;
    m_HasLastParticle = true;
    // Adds 4 or 5 to the due step, not to the current one, so a delay is caught up: due at 7 but
    // shed at 9, the next is due at 11 or 12.
    m_NextParticleTime += engine::Random::Range(4, 6);
}

// Switches the attack off along with the clip, so a fading spell freezes nobody. A clip already
// playing is not restarted, which would put off the spell's end.
void IceSpell::Dissipate()
{
    if (!m_Animated || m_Animated->GetCurrentAnimation() == ANIM_DISSIPATE) return;
    m_Animated->PlayAnimation(ANIM_DISSIPATE, true);
    if (m_DoDamage) m_DoDamage->GetObject().SetActive(false);
}

// The flag is set before the destroy call, so a second contact in the same step finds the spell
// spent.
void IceSpell::Remove()
{
    if (m_Removed) return;
    m_Removed = true;
    engine::Destroy(&GetObject());
}

// An enemy that is already frozen does not use up the spell, which flies on to the next one.
void IceSpell::OnHitEnemy(Enemy* enemy)
{
    if (m_Removed || !enemy || enemy->Frozen()) return;
    enemy->Freeze();
    Remove();
}

void IceSpell::FreezeHero(Player& hero)
{
    if (!hero.Frozen() && !hero.IsDead()) hero.Freeze();
}

// A ready ice ring lets the spell pass through and fly on, and the ring is not told of a hit. Only
// striking the spell, in OnTakeHit, does that.
void IceSpell::OnHitPlayer(Player* hero)
{
    if (m_Removed || !hero) return;
    IHeroGearLink& gear = HeroGearLink::Current();
    if (gear.RingReady(*hero, IHeroGearLink::Ring::ICE) || hero->Frozen() || hero->IsDead()) return;
    hero->Freeze();
    Remove();
}

// Any hit except a bop destroys the spell, even one without a hero. A hero with a ready ring has
// the hit reported to the ring instead of being frozen.
void IceSpell::OnTakeHit(const Destructible::HitData& hit)
{
    if (m_Removed || hit.bopped) return;
    RelicKit::ImpactShake();
    if (Player* hero = hit.player) {
        IHeroGearLink& gear = HeroGearLink::Current();
        if (gear.RingReady(*hero, IHeroGearLink::Ring::ICE)) {
            gear.RingOnHit(*hero, IHeroGearLink::Ring::ICE);
        } else {
            FreezeHero(*hero);
        }
    }
    Remove();
}

// Exit rotations are brought into 0 to 359, so -90 counts as 270. An exit at 90 sends the spell
// left and one at 270 right; other exits keep its side. With equal rotations the direction is
// mirrored too: (1, 0.1) becomes (-1, 0.1) through two portals at 90, and (1, -0.1) through two at
// 0. The wave rebuilds its direction on the next step, so the mirrored one matters to the pursuit
// and the drift.
void IceSpell::OnTeleport(int entryRotation, int exitRotation)
{
    float factor = 1.0f;
    const int exitTurn = ((exitRotation % 360) + 360) % 360;
    if (exitTurn == 90 || exitTurn == 270) {
        m_IsGoingRight = exitTurn == 270;
        factor = -1.0f;
    }
    if (((entryRotation % 360) + 360) % 360 == exitTurn) {
        m_CurrentMoveDirection = {m_CurrentMoveDirection.x * factor, -m_CurrentMoveDirection.y * factor};
    }
    // The double wand curve is tied to m_StartingY, so without this the next step would jump back
    // to the entry's height. Leaving at y 100 with a last offset of 12 makes it 88.
    if (m_IsPlayer && m_IsPlayerUsingDoubleWandProjectilesBuff) m_StartingY = GetObject().Position().y - m_OffsetYLast;
}

void IceSpell::OnReset() { Remove(); }

// Sets the flag as well as stopping the body, because the spell moves by position and would
// otherwise depend on the body's state.
void IceSpell::OnDeactivate()
{
    m_Paused = true;
    if (m_Body) m_Body->SetSimulated(false);
}

void IceSpell::OnReactivate()
{
    m_Paused = false;
    if (m_Body) m_Body->SetSimulated(true);
}

// ---------------------------------------------------------------- crumbs

void IceWandTrail::RegisterTemplates()
{
    // Registers variants 0 to 6, the same range Trail draws from. The number is captured by value
    // because the builder runs later, when the loop variable is gone.
    for (int v = 0; v < IceSpell::kTrailVariants; ++v) {
        const std::string name = std::string(IceSpell::kTrail) + " " + std::to_string(v);
        engine::Templates::Register(name, [v](engine::SceneObject& root, const engine::Value&) {
            engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
            body.SetGravityScale(20.0f);
            root.SetLayer(engine::Layers::NameToLayer("Debris"));
            engine::SpriteRenderer& sprite = root.AddComponent<engine::SpriteRenderer>();
            Animated& anim = root.AddComponent<Animated>();
            anim.AddAnimationFromLibrary("ice wand trail " + std::to_string(v)).name = "idle";
            PlaceholderEffect& fade = root.AddComponent<PlaceholderEffect>();
            fade.m_LifeSteps = kCrumbLifeSteps;
            fade.m_Renderer = &sprite;
            IceWandTrail& trail = root.AddComponent<IceWandTrail>();
            trail.body = &body;
            trail.animated = &anim;
            trail.spriteRenderer = &sprite;
            trail.deactivateInPortal = &root.AddComponent<DeactivateInPortal>();
        });
    }
}

// Called by Trail for a crumb behind a portal and by OnDisable to undo it.
void IceWandTrail::SetLayering(std::string_view layer, int order)
{
    if (!spriteRenderer) return;
    spriteRenderer->SetSortingLayerName(std::string(layer));
    spriteRenderer->SetSortingOrder(order);
}

// Drawn on each enable, so a reused crumb tumbles differently: mass 40 to 59, spin -15 to 14.
// White clears whatever tint its last use left.
void IceWandTrail::OnEnable()
{
    if (body) {
        const int mass = engine::Random::Range(kCrumbMassMin, kCrumbMassMax);
        body->SetMass(static_cast<float>(mass));
        const int spin = engine::Random::Range(kCrumbSpinMin, kCrumbSpinMax);
        body->SetAngularVelocity(static_cast<float>(spin));
    }
    if (spriteRenderer) spriteRenderer->SetColor(engine::Color::White());
}

// Undoes what Trail changes for a crumb behind a portal, so its next use starts with portal hiding
// on and the plain layering.
void IceWandTrail::OnDisable()
{
    if (deactivateInPortal) deactivateInPortal->SetEnabled(true);
    SetLayering(kDefaultLayer, kDefaultOrder);
}
