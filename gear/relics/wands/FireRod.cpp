/*
 * Builds, throws and steers a bouncing fire projectile for the hero and for an enemy caster. One
 * builder makes all three templates and wires damage, hit and reset events back to the flare;
 * Spawn then gives it its first velocity and counts the hero's. Each fixed step handles
 * appearance, trail, water and screen limits, while solid contacts set the velocity anew and use
 * up bounces. m_Gone is set by whichever ending comes first and makes the later handlers do
 * nothing. The count is given back in OnDestroy, so it holds for each way of ending.
 */
#include "gear/relics/wands/FireRod.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsMaterial.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/util/Reset.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/RelicKit.hpp"
#include "levelgen/Level.hpp"
#include "items/ItemsLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/portals/Teleportable.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/hazards/HazardValues.hpp"

namespace {
constexpr float kSecondXFactor = 0.9f;
constexpr float kSecondXVel = 140.0f;
constexpr float kSecondYVel = 320.0f;
constexpr float kFirstXFactor = 1.35f;
constexpr float kFirstYVel = 120.0f;
constexpr float kAppearLift = 2.0f;
constexpr float kDoubleWandAhead = 42.0f;
constexpr float kTrailSpread = 8.0f;
constexpr float kBattedXVel = 300.0f;
constexpr float kBattedYVel = 350.0f;
constexpr int kBattedDamage = 2;
constexpr int kBattedPortalThreshold = -16;
constexpr float kVolume = 0.7f;

// The type decides the attack's layer and tag, whose side the damage is on and whether the flare
// can be batted; genie changes only the clips and the flag read later for effects, sound and fire.
void Build(engine::SceneObject& root, const engine::Value& authored, std::string_view name, bool genie, FireRod::TYPE type)
{
    const HazardValues v(name, authored);
    const bool player = type == FireRod::TYPE::FROM_PLAYER;
    root.SetLayer(RelicKit::ProjectileLayer());
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(v.Float("gravityScale", 60.0f));
    body.SetFreezeRotation(true);
    body.SetCollisionDetection(engine::CollisionDetection::CONTINUOUS);
    // This circle sits on the root, the attack and hittable circles on children, so Grounded's
    // component lookup on the root gets this radius.
    engine::CircleCollider& solid = root.AddComponent<engine::CircleCollider>();
    solid.SetRadius(v.Float("radius", 3.0f, 0.5f));
    solid.SetSharedMaterial(std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, 0.0f}));

    engine::SceneObject& spriteObject = root.CreateChild("sprite");
    engine::SpriteRenderer& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
    sprite.SetSortingLayerName("Effects");
    Animated& anim = spriteObject.AddComponent<Animated>();
    const std::string clip = genie ? "fire rod genie " : "fire rod ";
    // The clips are renamed to plain "right" and "left", the names OnFixedUpdate plays, so the
    // genie look needs no case there.
    for (std::string_view side : {"right", "left"}) anim.AddAnimationFromLibrary(clip + std::string(side)).name = std::string(side);

    engine::SceneObject& attack = root.CreateChild("attack");
    attack.SetLayer(engine::Layers::NameToLayer(player ? "Player Attack" : "Default"));
    attack.SetTag(std::string(player ? StageController::KILL_ENEMIES : StageController::KILL_PLAYER));
    engine::CircleCollider& attackCircle = attack.AddComponent<engine::CircleCollider>();
    attackCircle.SetRadius(v.Float("attackRadius", 6.0f, 0.5f));
    attackCircle.SetTrigger(true);
    DoDamage& damage = attack.AddComponent<DoDamage>();
    damage.m_DamagePoints = v.Int("damage", 1, 0);
    damage.m_IsFromPlayer = player;

    FireRod& flare = root.AddComponent<FireRod>();
    flare.m_Type = type;
    flare.m_IsPlayer = v.Bool("isPlayer", player);
    flare.m_IsGenieVersion = genie;
    flare.m_BounceXVel = v.Float("bounceXVel", 180.0f);
    flare.m_BounceYVel = v.Float("bounceYVel", 290.0f);
    flare.m_TotalBounces = v.Int("totalBounces", 10, 1);
    flare.m_AppearTimer = v.Int("appearTimer", 8, 0);
    flare.m_Body = &body;
    flare.m_Anim = &anim;
    flare.m_Sprite = &sprite;
    flare.m_AttackTrigger = &attackCircle;
    flare.m_Damage = &damage;
    RelicKit::AddPortalTraveller(root, &body, true);

    // The callbacks below hold a handle instead of a raw pointer and do nothing once it no longer
    // resolves to a flare.
    engine::Handle<FireRod> self(&flare);
    // Only an enemy flare gets something the hero can strike, so OnHitByPlayer is wired for that
    // template alone.
    if (!player) {
        engine::SceneObject& hittable = root.CreateChild("hittable");
        hittable.SetLayer(engine::Layers::NameToLayer("Destructible"));
        engine::CircleCollider& hitCircle = hittable.AddComponent<engine::CircleCollider>();
        hitCircle.SetRadius(v.Float("hittableRadius", 6.0f, 0.5f));
        hitCircle.SetTrigger(true);
        Destructible& destructible = hittable.AddComponent<Destructible>();
        flare.m_DestructibleCollider = &hitCircle;
        destructible.m_OnHitEvent.Add([self](const Destructible::HitData& d) {
            if (FireRod* f = self.Get()) f->OnHitByPlayer(d);
        });
    }
    damage.m_EnemyEvent.Add([self](Enemy* e) {
        if (FireRod* f = self.Get()) f->OnHitEnemy(e);
    });
    damage.m_PlayerEvent.Add([self](Player*) {
        if (FireRod* f = self.Get()) f->OnHitPlayer();
    });
    Reset& reset = root.AddComponent<Reset>();
    reset.m_ResetPosition = false;
    reset.m_ResetEvent.Add([self] {
        if (FireRod* f = self.Get()) f->OnReset();
    });
    reset.m_DeactivateEvent.Add([self] {
        if (FireRod* f = self.Get()) f->OnDeactivate();
    });
    reset.m_ReactivateEvent.Add([self] {
        if (FireRod* f = self.Get()) f->OnReactivate();
    });
}

void RefreshSlot()
{
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
}
} // namespace

void FireRod::RegisterTemplates()
{
    engine::Templates::Register(std::string(kTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        Build(root, v, kTemplate, false, TYPE::FROM_PLAYER);
    });
    engine::Templates::Register(std::string(kGenieTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        Build(root, v, kGenieTemplate, true, TYPE::FROM_PLAYER);
    });
    engine::Templates::Register(std::string(kEnemyTemplate), [](engine::SceneObject& root, const engine::Value& v) {
        Build(root, v, kEnemyTemplate, false, TYPE::FROM_WIZEM);
    });
}

// Returns null when the template cannot be made or carries no FireRod; in the second case the
// stray copy is destroyed first. Any number other than 2 is thrown as the first flare.
engine::SceneObject* FireRod::Spawn(std::string_view templateName, bool goingRight, engine::Vec3 position, int number)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(templateName, position);
    FireRod* flare = object ? object->GetComponent<FireRod>() : nullptr;
    if (!flare) {
        if (object) engine::Destroy(object);
        return nullptr;
    }
    flare->m_Num = number;
    const float sign = goingRight ? 1.0f : -1.0f;
    // With the default bounce speed of 180 the first flare leaves at 1.35 * 180 = 243 sideways and
    // 120 up, faster than it will travel after a bounce.
    engine::Vec2 velocity{sign * kFirstXFactor * flare->m_BounceXVel, kFirstYVel};
    // The second flare's own bounce speeds replace the authored ones, so it stays slower and
    // higher for its whole flight: it leaves at 0.9 * 140 = 126 sideways and 320 up, then bounces
    // at 140 and 320.
    if (number == 2) {
        flare->m_BounceXVel = kSecondXVel;
        flare->m_BounceYVel = kSecondYVel;
        velocity = {sign * kSecondXFactor * kSecondXVel, kSecondYVel};
    }
    if (flare->m_Body) flare->m_Body->SetVelocity(velocity);
    if (flare->m_IsPlayer) {
        // OnHitEnemy measures the flight distance from this point.
        flare->m_Feat_FlareWander_StartPos = {position.x, position.y};
        if (!flare->m_Counted) {
            flare->m_Counted = true;
            ++TotalPlayerFireRods;
            RefreshSlot();
        }
    }
    return object;
}

void FireRod::OnEnable()
{
    m_BounceTimer = 0;
    m_Timer = 0;
    m_Bounces = 0;
    // An appear time of 0 must show the sprite here: the step counter is raised before it is
    // compared, so it starts at 1 and would not match 0.
    if (m_Sprite) m_Sprite->SetEnabled(m_AppearTimer == 0);
}

// Casts a ray straight down from the centre, as long as the radius plus the probe: 3 + 10 = 13
// units with the default radius. The flare therefore counts as grounded a little above the floor
// too, not only when touching it.
bool FireRod::Grounded() const
{
    const engine::Vec2 p = GetObject().Position2D();
    const auto* circle = GetObject().GetComponent<engine::CircleCollider>();
    const float reach = (circle ? circle->Radius() : 0.0f) + kGroundProbe;
    engine::QueryFilter filter = engine::QueryFilter::Solid(RelicKit::SolidLayers());
    return engine::Physics::Get().RayCast(p, {0.0f, -1.0f}, reach, filter).has_value();
}

void FireRod::OnFixedUpdate()
{
    // While OnDeactivate has switched simulation off, both timers stand still and resume where
    // they were.
    if (m_Gone || !m_Body || !m_Body->IsSimulated()) return;
    ++m_Timer;
    ++m_BounceTimer;
    if (m_Timer == m_AppearTimer) {
        if (m_Sprite) m_Sprite->SetEnabled(true);
        Player* hero = StageController::CurrentHero();
        // The flare has been flying unseen until now; as it shows, its height is set to the hero's
        // current one plus 2, keeping its own x. Enemy flares keep their path.
        if (hero && m_IsPlayer) {
            const engine::Vec3 p = GetObject().Position();
            const engine::Vec3 h = hero->GetObject().Position();
            GetObject().SetPosition(engine::Vec3{p.x, h.y + kAppearLift, p.z});
        }
        if (hero && m_Num == 2) {
            const engine::Vec3 h = hero->GetObject().Position();
            RelicKit::Effect(kDoubleWandEffect, 0, h + engine::Vec3{hero->m_GoingRight ? kDoubleWandAhead : -kDoubleWandAhead, 0.0f, 0.0f});
        }
    }
    if (m_Timer % kTrailEvery == 0) {
        // Run draws: x, then y.
        const float ox = engine::Random::Range(-kTrailSpread, kTrailSpread);
        const float oy = engine::Random::Range(-kTrailSpread, kTrailSpread);
        const engine::Vec3 offset{ox, oy, 0.0f};
        RelicKit::Effect(kParticle, m_IsGenieVersion ? 1 : 0, GetObject().Position() + offset);
    }
    const engine::Vec2 p = GetObject().Position2D();
    // Water is looked for 15 units below the centre. The flare goes out silently, with no burst
    // effect or impact sound.
    if (RelicKit::WaterAt({p.x, p.y - kWaterProbe})) {
        Disappear(true);
        return;
    }
    // The type is not changed by a bat, so an enemy flare keeps the wider margin of 100 even after
    // the hero sends it back.
    if (RelicKit::OffScreen(p, m_Type == TYPE::FROM_PLAYER ? kPlayerOffScreen : kEnemyOffScreen)) {
        m_Gone = true;
        engine::Destroy(&GetObject());
        return;
    }
    if (m_Anim) m_Anim->PlayAnimation(m_Body->Velocity().x > 0.0f ? "right" : "left");
}

// Lets through only contacts of the solid circle with things that are neither hero nor enemy.
// Those two are dealt with by the damage events, and bouncing off them would use up bounces.
void FireRod::OnCollisionEnter(const engine::Collision& c)
{
    if (m_Gone) return;
    if (c.ownCollider && c.ownCollider == m_DestructibleCollider) return;
    if (c.ownCollider && c.ownCollider->IsTrigger()) return;
    if (c.object && (c.object->GetComponentInParent<Player>(true) || c.object->GetComponentInParent<Enemy>(true))) return;
    OnSolidCollision(c.contactCount > 0);
}

void FireRod::OnSolidCollision(bool hasContactPoints)
{
    if (m_Gone) return;
    // A batted flare gets no bounce: the first solid thing it meets ends it.
    if (m_IsHitBackFromZanzim) {
        Disappear();
        return;
    }
    const engine::Vec2 velocity = m_Body ? m_Body->Velocity() : engine::Vec2{};
    const bool visible = RelicKit::Visible(GetObject().Position2D());
    // The direction of motion kept at the bounce speed; grounded, it hops up.
    const float length = velocity.Length();
    // Only the vertical share of the direction is scaled here; sideways speed is set in full
    // below. Moving at (243, -324), length 405, gives vy = -324 / 405 * 180 = -144 and vx = 180.
    // The length check avoids dividing by zero for a flare at rest.
    float vy = length > 1e-5f ? velocity.y / length * m_BounceXVel : 0.0f;
    if (Grounded()) {
        vy = m_BounceYVel;
        if (visible) RelicKit::Sound("player_land_rock", kVolume);
    }
    // No sideways speed counts as moving right.
    const float vx = velocity.x >= 0.0f ? m_BounceXVel : -m_BounceXVel;
    if (m_Body) m_Body->SetVelocity({vx, vy});
    // Contacts close together count as one bounce: the timer must have passed 3 steps since the
    // last counted one, so a contact at 3 is not counted and one at 4 is. The velocity above is
    // set either way. With the default total of 10, the tenth counted bounce ends the flare before
    // it can spread fire.
    if (m_BounceTimer > kBounceGap) {
        ++m_Bounces;
        m_BounceTimer = 0;
        if (m_Bounces >= m_TotalBounces) {
            Disappear();
            return;
        }
    }
    // The genie flare plays a flame sound instead of spreading fire, and does so even out of view.
    if (!m_IsGenieVersion) {
        if (hasContactPoints) {
            CircularFloodFill::LaunchFireSpread(RelicKit::CurrentLevel(), GetObject().Position2D(), kFireSpreadCells, kFireSpreadCells);
        }
    } else {
        RelicKit::Sound("fire_glubb_flame", 0.8f);
    }
    if (visible) RelicKit::Sound("player_flare_wand_impact", kVolume);
}

// Ends the flare once; later calls return at the flag, so effect and sound are not doubled.
void FireRod::Disappear(bool silent)
{
    if (m_Gone) return;
    m_Gone = true;
    engine::Destroy(&GetObject());
    if (silent) return;
    RelicKit::Effect(kDestroyEffect, m_IsGenieVersion ? 1 : 0, GetObject().Position());
    if (RelicKit::Visible(GetObject().Position2D())) RelicKit::Sound("player_flare_wand_impact", kVolume);
}

// An ordinary flare flies on through the enemy; a batted one ends here.
void FireRod::OnHitEnemy(Enemy* enemy)
{
    if (m_Gone) return;
    RelicKit::Effect(kDestroyEffect, m_IsGenieVersion ? 1 : 0, GetObject().Position());
    // The feat needs a kill by a hero flare and a straight-line distance from the start above the
    // target times 16: a target of 10 needs more than 160 units. Bounces on the way add nothing,
    // and without a target or an unlock hook nothing happens.
    if (enemy && enemy->m_Health <= 0.0f && m_IsPlayer) {
        const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
        const std::string feat(kFlareWanderFeat);
        const std::optional<int> target = hooks.featTarget ? hooks.featTarget(feat) : std::nullopt;
        const engine::Vec2 d = GetObject().Position2D() - m_Feat_FlareWander_StartPos;
        if (target && d.Length() > static_cast<float>(*target) * kFeatUnits && hooks.unlockFeat) hooks.unlockFeat(feat);
    }
    if (m_IsHitBackFromZanzim) Disappear();
}

// Only shows the burst; the flare keeps flying after hurting the hero.
void FireRod::OnHitPlayer()
{
    if (!m_Gone) RelicKit::Effect(kDestroyEffect, m_IsGenieVersion ? 1 : 0, GetObject().Position());
}

void FireRod::OnHitByPlayer(const Destructible::HitData& hit)
{
    // m_IsHitBackFromZanzim makes this a one-time change, and a hit marked bopped or without a
    // player does not count.
    if (m_Type != TYPE::FROM_WIZEM || m_IsHitBackFromZanzim || m_Gone || hit.bopped || !hit.player) return;
    m_IsHitBackFromZanzim = true;
    const float sign = hit.player->m_GoingRight ? 1.0f : -1.0f;
    if (m_Body) m_Body->SetVelocity({sign * kBattedXVel, kBattedYVel});
    RelicKit::Sound("coal_dirt_fire", 1.2f);
    RelicKit::Sound("player_buff_super_knockback", kVolume);
    // Tag, side and damage points change together so that the flare now harms enemies instead of
    // the hero. m_IsPlayer is left alone, so a batted flare does not enter the hero's count, and
    // with the template's default it earns no feat.
    if (m_AttackTrigger) m_AttackTrigger->GetObject().SetTag(std::string(StageController::KILL_ENEMIES));
    if (m_Damage) {
        m_Damage->m_IsFromPlayer = true;
        m_Damage->m_DamagePoints = kBattedDamage;
    }
    RelicKit::ImpactShake();
    if (Teleportable* portal = GetObject().GetComponent<Teleportable>()) {
        portal->entranceThresholdLeft = kBattedPortalThreshold;
        portal->entranceThresholdRight = kBattedPortalThreshold;
        portal->entranceThresholdUp = kBattedPortalThreshold;
        portal->entranceThresholdDown = kBattedPortalThreshold;
    }
}

void FireRod::OnReset()
{
    // Set before the destroy so that events still arriving are ignored. A reset shows no burst and
    // plays no sound.
    m_Gone = true;
    engine::Destroy(&GetObject());
}

void FireRod::OnDeactivate()
{
    // This also halts OnFixedUpdate, which checks the same state.
    if (m_Body) m_Body->SetSimulated(false);
}

void FireRod::OnReactivate()
{
    if (m_Body) m_Body->SetSimulated(true);
}

void FireRod::OnDestroy()
{
    // The flag is cleared with the count, so a flare is taken off once, and enemy flares not at
    // all.
    if (!m_Counted) return;
    m_Counted = false;
    TotalPlayerFireRods = std::max(0, TotalPlayerFireRods - 1);
    RefreshSlot();
}
