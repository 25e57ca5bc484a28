/*
 * Carries a loose throwable from lying in dirt, through being thrown, to breaking or going back to
 * the pool. Init puts it inside a dirt cell or outside, and FreeFromDirt turns the first state
 * into the second. Triggers and collisions lead to GetWhacked and Collide, which set velocities,
 * timers and a destroy flag; OnFixedUpdate advances the timers and acts on the flag. Dirt cell and
 * projectile point at each other, so Remove and OnDestroy both cut the link through
 * UnlinkFromDirt. Pooled objects are reused, so OnEnable has to put the run state back.
 */
#include "enemies/framework/Projectile.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "enemies/framework/BounceAround.hpp"
#include "enemies/framework/Catalyst.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/text/RichText.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr std::string_view kEnemyLayer = "enemy";
constexpr std::string_view kDefaultLayer = "Default";
constexpr std::string_view kSolidSorting = "Solid";
constexpr std::string_view kDefaultSorting = "Default";
constexpr int kSortingOrder = 100;
constexpr int kOutlineSortingOrder = 101;
constexpr std::string_view kKillAllTag = "kill all";


bool IsSkull(std::string_view name) { return name.starts_with("Skeleton_head") || name.starts_with("skeleton head"); }

// A pooled effect or debris piece; a name the pool lacks is skipped, said once.
engine::SceneObject* PoolCreate(std::string_view name, int variant, engine::Vec3 at, bool randomVariant = false)
{
    if (name.empty()) return nullptr;
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return nullptr;
    // Asked before creating, so a missing name gives null here. The set of reported names is
    // shared by all projectiles, so one bad name is logged once and not at each break.
    if (!pool->objTotals.count(name)) {
        static std::set<std::string, std::less<>> s_Reported;
        if (s_Reported.insert(std::string(name)).second) {
            engine::Log::Error("projectile: the pool has no \"" + std::string(name) + "\"; skipped");
        }
        return nullptr;
    }
    return randomVariant ? pool->CreateRandom(name, at) : pool->Create(name, variant, at);
}

void ShakeCamera(float x, float y, float decrease, bool damped)
{
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(x, y, 1.3f, decrease, 1.0f, false, damped);
}

Level* StageLevel()
{
    StageController* stage = StageController::Instance();
    return stage ? stage->m_CurrentLevel : nullptr;
}

}   // namespace

// ------------------------------------------------------------------ set-up

void Projectile::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    // The raw pointer serves while the level lives; the handle is what UnlinkFromDirt asks, since
    // a projectile can outlast its level.
    m_LevelHandle = engine::Handle<Level>(m_Level);
    Init(data.xEditorTile, data.yEditorTile);
    if (!m_Level) return;
    const std::string& name = GetObject().Name();
    // The level lists just the objects whose name contains Stone or Coal_lump; other throwables
    // stop here.
    if (name.find("Stone") == std::string::npos && name.find("Coal_lump") == std::string::npos) return;
    // The level's builder lists the stones of its cells already.
    const bool listed = std::any_of(m_Level->m_Stones.begin(), m_Level->m_Stones.end(),
                                    [this](const engine::Handle<engine::SceneObject>& h) { return h.Get() == &GetObject(); });
    if (!listed) m_Level->m_Stones.emplace_back(&GetObject());
}

void Projectile::Init(Level& level, int xT, int yT)
{
    m_Level = &level;
    m_LevelHandle = engine::Handle<Level>(&level);
    Init(xT, yT);
}

void Projectile::Init(int xT, int yT)
{
    TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    // The tile grid is twice as fine as the editor's, so editor tile (5, 3) looks at cell (10, 6).
    // Without a level or grid there is no dirt to find and the projectile starts outside.
    if (grid && grid->GetDiggableTile(2 * xT, 2 * yT, true)) {
        InitInsideDirt(xT, yT);
        ResetDirtOutlineColour(2 * xT, 2 * yT);
    } else {
        InitOutsideDirt();
    }
}

void Projectile::OnEnable()
{
    // A claw piece turns away from the hero who whacks it.
    ClawParticle* claw = m_ClawBound ? nullptr : GetObject().GetComponent<ClawParticle>();
    if (claw) {
        // The flag is not cleared on reuse, because the listener stays in the event; without it
        // each trip through the pool would add another, and one whack would call the claw several
        // times. The handle lets the listener outlive the claw component.
        m_ClawBound = true;
        engine::Handle<ClawParticle> handle(claw);
        m_OnGetWhackedEvent.Add([handle](engine::Vec3 hero) {
            if (ClawParticle* c = handle.Get()) c->OnGetWhacked(hero);
        });
    }
    timer = 0;
    m_WhackedTimer = 0;
    m_FreeTimer = 0;
    m_ShouldBeDestroyed = false;
    m_IsDestroyed = false;
    if (m_Wackable) {
        // A throw moves the object to the default layer, and one put away in flight would
        // otherwise come back on it.
        GetObject().SetLayer(engine::Layers::NameToLayer(kEnemyLayer));
        m_FirstWackedTimer = 0;
    }
    m_EnemiesHitListIds.clear();
    // FreeFromDirt switches the collider off for a moment, and the object may have been put away
    // before the step that restores it.
    if (m_Collider) m_Collider->SetEnabled(true);
    // Taken out of the pool: forget a hook or wait it was put away in, without throwing it.
    HookableToFishingRodExtension::FishingRodEnableReset_base(*this);
}

engine::SpriteRenderer* Projectile::Renderer() const
{
    return RendererReference ? RendererReference : GetObject().GetComponent<engine::SpriteRenderer>();
}

void Projectile::SetPicture(const std::string& name) const
{
    engine::SpriteRenderer* sprite = Renderer();
    if (sprite && !name.empty()) sprite->SetSprite(engine::SpriteLibrary::Get(name));
}

void Projectile::SetSorting(std::string_view layer, int order) const
{
    if (engine::SpriteRenderer* sprite = Renderer()) {
        sprite->SetSortingLayerName(layer);
        sprite->SetSortingOrder(order);
    }
    if (Catalyst* catalyst = GetObject().GetComponent<Catalyst>()) {
        // The catalyst is told by the current dirt flag, so m_IsInsideDirt has to be set before
        // sorting: InitInsideDirt does it itself and FreeFromDirt goes through InitOutsideDirt
        // first.
        if (m_IsInsideDirt) {
            catalyst->InitInsideDirt(layer, order);
        } else {
            catalyst->InitOutsideDirt(layer, order);
        }
    }
}

void Projectile::InitInsideDirt(int xT, int yT)
{
    m_CellX = 2 * xT;
    m_CellY = 2 * yT;
    TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    m_diggableTile = grid ? grid->GetDiggableTile(m_CellX, m_CellY, true) : nullptr;
    if (m_diggableTile) m_diggableTile->m_ProjectileInside = this;
    if (m_Body) {
        // Kinematic with no speed holds it still in the dirt and also keeps it out of the
        // falling-speed cap in OnFixedUpdate.
        m_Body->SetKinematic(true);
        m_Body->SetVelocity({});
    }
    if (m_GroundDetection) m_GroundDetection->SetEnabled(false);
    m_IsInsideDirt = true;
    if (m_DirtOutline) m_DirtOutline->SetActive(true);
    SetPicture(m_SpriteInsideDirt);
    SetSorting(kSolidSorting, kSortingOrder);
    if (m_DirtOutline) {
        if (auto* outline = m_DirtOutline->GetComponent<engine::SpriteRenderer>()) {
            outline->SetSortingLayerName(kSolidSorting);
            outline->SetSortingOrder(kOutlineSortingOrder);
        }
    }
}

void Projectile::InitOutsideDirt()
{
    if (m_Body) m_Body->SetKinematic(false);
    if (m_GroundDetection) m_GroundDetection->SetEnabled(true);
    m_IsInsideDirt = false;
    if (m_DirtOutline) m_DirtOutline->SetActive(false);
}

void Projectile::ResetDirtOutlineColour(int x, int y)
{
    TileGrid* grid = m_Level ? m_Level->FrontTileGrid() : nullptr;
    const DiggableTile* tile = grid ? grid->GetDiggableTile(x, y, true) : nullptr;
    auto* outline = m_DirtOutline ? m_DirtOutline->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!tile || !tile->m_DiggableTileSet || !outline) return;
    engine::Color colour;
    if (engine::ParseHexColor(tile->m_DiggableTileSet->m_DirtOutlineColour, colour)) outline->SetColor(colour);
}

// Pops the projectile out of the dirt, upward and to a random side. The collider is off while it
// leaves the cell: m_FreeTimer starts at 1, the first step makes it 2, and the second step finds 2
// and switches the collider on again. Clearing timer makes GetWhacked refuse unforced hits for the
// next 10 steps, so a swing still going on does not throw it at once.
void Projectile::FreeFromDirt()
{
    UnlinkFromDirt();
    InitOutsideDirt();
    const float vx = engine::Random::Range(-70.0f, 70.0f);
    const float vy = engine::Random::Range(200.0f, 250.0f);
    if (m_Body) m_Body->SetVelocity({vx, vy});
    if (m_Collider) m_Collider->SetEnabled(false);
    m_FreeTimer = 1;
    timer = 0;
    SetPicture(m_SpriteOutsideDirt);
    SetSorting(kDefaultSorting, kSortingOrder);
}

void Projectile::UnlinkFromDirt()
{
    // Only a cell of a live level is looked at: the dirt may have gone, or be going, with its level.
    Level* level = m_LevelHandle.Get();
    if (level && (level->IsDestroyed() || level->GetObject().IsDestroyed())) level = nullptr;
    TileGrid* grid = level ? level->FrontTileGrid() : nullptr;
    DiggableTile* tile = grid ? grid->GetDiggableTile(m_CellX, m_CellY, true) : nullptr;
    // Another projectile may have been put in this cell since, and its link must stay.
    if (tile && tile->m_ProjectileInside == this) tile->m_ProjectileInside = nullptr;
    m_diggableTile = nullptr;
}

void Projectile::SetWhacked()
{
    m_WhackedTimer = 1;
    // The lifetime runs from the first throw: later whacks restart m_WhackedTimer but leave this
    // one counting, so hitting it again does not buy more time.
    if (m_FirstWackedTimer == 0) m_FirstWackedTimer = 1;
}

bool Projectile::ExplosiveNow() const
{
    if (m_IsExplosive) return true;
    if (!m_CanBeExplosive) return false;
    const Player* hero = StageController::CurrentHero();
    return hero && EnemyLinks::Hero().HasPopRock(*hero);
}

// ------------------------------------------------------------------ contacts

void Projectile::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& o = other.GetObject();
    const std::string& name = o.Name();
    if (name == StageController::BOP_ATTACK || name.starts_with(StageController::VAZOVI_SIDE_ATTACK) ||
        name == StageController::VAZOVI_DOWN_ATTACK || name == StageController::VAZOVI_AIR_ATTACK ||
        name == StageController::VAZOVI_AIR_ATTACK_SIDE) {
        // A buried projectile takes no blows from attacks; it has to be freed first.
        if (m_IsInsideDirt) return;
        Player* hero = o.GetComponentInParent<Player>(true);
        const engine::Vec3 at = hero ? hero->GetObject().Position() : o.Position();
        GetWhacked(at, name != StageController::BOP_ATTACK, false, hero);
        return;
    }
    if ((o.CompareTag(kKillAllTag) && m_BreakOnDeadlyStuff) || o.GetComponentInParent<MushDoom>(true)) BreakObject();
}

void Projectile::GetWhacked(engine::Vec3 position, bool throwing, bool forceWacked, Player* player)
{
    if (timer <= kIgnoreWhackSteps && !forceWacked) return;
    if (throwing) {
        m_OnGetWhackedEvent.Invoke(position);
        if (m_PlaysSoundWhenWhacked) {
            SoundManager::Play(kWhackSound, 0.5f, false, 8, false, 0.8f, 128);
        }
        Player* hero = StageController::CurrentHero();
        const bool super = hero && EnemyLinks::Hero().HasSuperKnockback(*hero);
        if (super) {
            const engine::SceneObject* attack = hero->GetCurrentAttack();
            const std::string_view attackName = attack ? std::string_view(attack->Name()) : std::string_view();
            if (attackName.starts_with(StageController::VAZOVI_SIDE_ATTACK) ||
                attackName == StageController::VAZOVI_DOWN_ATTACK ||
                attackName.starts_with(StageController::VAZOVI_AIR_ATTACK)) {
                ShakeCamera(4.0f, 4.0f, 0.82f, true);
            }
        }
        // Super knockback stretches the sideways speed alone: with the defaults 230 becomes 345
        // and the upward 210 stays. The side comes from the hero's facing, not from where the hero
        // stands, and is right when there is no hero.
        const float k = super ? kSuperKnockbackFactor : 1.0f;
        const float sign = (!hero || hero->m_GoingRight) ? 1.0f : -1.0f;
        if (m_Body) m_Body->SetVelocity({k * sign * m_HorizontalWackVel, m_VerticalWackVel});
        SetWhacked();
        GetObject().SetLayer(engine::Layers::NameToLayer(kDefaultLayer));
        if (BounceAround* bounce = GetObject().GetComponent<BounceAround>()) bounce->StartBouncing();
        if (m_HasImpactEffect) {
            engine::Vec3 at = GetObject().Position();
            at.z = 0.0f;
            PoolCreate(kSmackShort, 0, at);
        }
        return;
    }
    if (!m_Breakable || !m_BreaksWithBop) return;
    if (player && IsSkull(GetObject().Name())) {
        SoundManager::Play(kBopSound, 0.7f);
        // A skull breaks under a bop only on the ground and right under the hero, who bops on it.
        const bool grounded = m_GroundDetection && m_GroundDetection->m_Grounded;
        const float dx = player->GetObject().Position().x - GetObject().Position().x;
        if (!grounded || std::abs(dx) >= kSkullBopReach) return;
        player->BopJump(&GetObject(), kSkullBopBounce);
        BreakObject();
        return;
    }
    BreakObject();
}

void Projectile::OnCollisionEnter(const engine::Collision& c) { Collide(c, true); }
// Lasting contacts go through the same test as new ones, because a contact made too early to count
// may still be touching when m_WhackedTimer has grown past the limit.
void Projectile::OnCollisionStay(const engine::Collision& c) { Collide(c, false); }

void Projectile::Collide(const engine::Collision& c, bool entering)
{
    if (!c.object || c.object->CompareTag(StageController::PORTAL)) return;
    const bool killAll = c.object->CompareTag(kKillAllTag);
    const bool explosive = ExplosiveNow();
    if (m_Breakable || explosive) {
        // The timer is 1 at the whack and grows by one a step, so a plain projectile breaks on
        // contact once it reads 3 and an explosive one once it reads 6. Touching the ground it is
        // thrown from therefore does not break it at once.
        const int after = explosive ? kExplosiveImpactSteps : kPlainImpactSteps;
        // Just sets the flag; OnFixedUpdate does the breaking, where a catalyst or an explosion
        // gets its turn. The player's touch does not set it off, but a kill-all object does, even
        // when nobody threw the projectile.
        if ((m_WhackedTimer > after && !c.object->CompareTag(StageController::PLAYER)) || killAll) m_ShouldBeDestroyed = true;
    } else if (m_BreakOnDeadlyStuff && killAll) {
        BreakObject();
        return;
    }
    // Digging needs a fresh contact; a thrown stone leaning on dirt would otherwise eat into it
    // step after step.
    if (entering && m_WhackedTimer > 0 && m_TakeOffDirt && c.contactCount > 0) {
        Level* level = StageLevel();
        Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
        const engine::Vec2 p = c.GetContact(0).point;
        if (shovel) shovel->Dig(engine::Vec3{p.x, p.y, 0.0f}, level, kImpactDigRadius, false, false, 0);
    }
}

void Projectile::HitEnemy(engine::SceneObject& enemy)
{
    const engine::Vec3 at = GetObject().Position();
    engine::Log::Debug("projectile hit " + enemy.Name() + " at " + std::to_string(static_cast<int>(std::lround(at.x))) + "," +
                       std::to_string(static_cast<int>(std::lround(at.y))));
    if (m_Breakable || m_BreakOnHit || ExplosiveNow()) m_ShouldBeDestroyed = true;
    if (!m_EnemyHitEffectName.empty()) PoolCreate(m_EnemyHitEffectName, 0, GetObject().Position());
}

// The list is emptied when the projectile settles or is enabled again, so CheckEnemyAlreadyHit
// speaks for the current flight, not for earlier ones.
void Projectile::OnSuccessfulHitEnemy(engine::SceneObject& enemy) { AddEnemyToHitList(static_cast<int>(enemy.InstanceId())); }

bool Projectile::CheckEnemyAlreadyHit(int id) const
{
    return std::find(m_EnemiesHitListIds.begin(), m_EnemiesHitListIds.end(), id) != m_EnemiesHitListIds.end();
}

// ------------------------------------------------------------------ the step

void Projectile::OnFixedUpdate()
{
    // A destroyed one may still see the steps left in this frame.
    if (m_IsDestroyed) return;
    ++timer;
    if (m_FreeTimer > 0) {
        if (m_FreeTimer == kColliderBackStep && m_Collider) m_Collider->SetEnabled(true);
        ++m_FreeTimer;
    }
    if (m_WhackedTimer > 0) ++m_WhackedTimer;

    if (m_WaitingForNoOverlapState) {
        const engine::Vec2 p = GetObject().Position2D();
        const engine::LayerMask layers = m_GroundDetection ? m_GroundDetection->m_GroundLayer : engine::LayerMask::Everything();
        if (!engine::Physics::Get().OverlapCircle(p, kNoOverlapRadius, engine::QueryFilter::Solid(layers))) {
            SetWaitingForNoOverlapState(false);
        }
    }

    // With the default lifetime of 120 the counter starts at 1, blinking begins when it reaches
    // 30, and the object goes when it reads 121, which is 120 steps after the first whack. Each
    // blink is six steps hidden and six shown. A lifetime of 0 switches all this off.
    if (m_LifeTime > 0 && m_FirstWackedTimer > 0) {
        ++m_FirstWackedTimer;
        if (m_FirstWackedTimer >= m_LifeTime - kBlinkBeforeEnd) {
            if (engine::SpriteRenderer* sprite = Renderer()) sprite->SetEnabled(m_FirstWackedTimer % 12 > 5);
        }
        if (m_FirstWackedTimer > m_LifeTime) {
            Remove();
            return;
        }
    }

    if (m_ShouldBeDestroyed) {
        if (Catalyst* catalyst = GetObject().GetComponent<Catalyst>(); catalyst && catalyst->IsEnabled()) {
            catalyst->Explode();
        } else {
            const bool explosive = ExplosiveNow();
            BreakObject();
            if (explosive) Explode();
            return;
        }
    }

    if (!m_Breakable && !ExplosiveNow() && m_Body && m_WhackedTimer > kSettleAfterSteps) {
        const engine::Vec2 v = m_Body->Velocity();
        // Squares are compared: velocity (9, 11) gives 202, under 225, and counts as settled.
        // Settling puts the projectile back on the enemy layer with an empty hit list but leaves
        // m_FirstWackedTimer running, so its end is not put off.
        if (v.x * v.x + v.y * v.y < kSettleSpeed * kSettleSpeed) {
            GetObject().SetLayer(engine::Layers::NameToLayer(kEnemyLayer));
            m_WhackedTimer = 0;
            m_EnemiesHitListIds.clear();
        }
    }

    if (m_Body && !m_Body->IsKinematic()) {
        engine::Vec2 v = m_Body->Velocity();
        if (v.y < -m_MaxFallingSpeed) {
            v.y = -m_MaxFallingSpeed;
            m_Body->SetVelocity(v);
        }
    }
}

void Projectile::Explode() const
{
    const engine::Vec3 at = GetObject().Position();
    if (Explosion* blast = Explosion::Spawn("projectile", at, kExplosionRadius, kExplosionDamage, Explosion::TARGET_ELEMENT::ENEMIES, true)) {
        blast->Damage()->m_IsFromPlayer = true;
    }
    PoolCreate(kExplosionPuff, 1, at);
}

// ------------------------------------------------------------------ breaking and removal

void Projectile::BreakObject()
{
    // A second call before the object is gone would scatter the debris twice.
    if (m_IsDestroyed) return;
    const engine::Vec3 at = GetObject().Position();
    if (!m_DebrisName.empty()) {
        for (int i = 0; i < m_DebrisNumber; ++i) {
            engine::SceneObject* piece = PoolCreate(m_DebrisName, 0, at, true);
            if (!piece) break;
            const float vx = engine::Random::Range(-40.0f, 40.0f);
            const float vy = engine::Random::Range(180.0f, 220.0f);
            if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
        }
    }
    // The code below still uses the object, so Remove must leave it in memory until BreakObject
    // returns: a pooled one is just switched off, and engine::Destroy must not free it on the
    // spot. The hero's list of spawned items then drops its entry.
    Remove();
    if (Player* hero = StageController::CurrentHero()) {
        auto& items = hero->m_CurrentSpawnedItems;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [this](const engine::Handle<engine::SceneObject>& h) { return h.Get() == &GetObject(); }),
                    items.end());
    }
    m_IsDestroyed = true;
}

void Projectile::Remove()
{
    // Whatever takes it away, its dirt cell must not keep pointing at it.
    UnlinkFromDirt();
    if (m_PoolObject) {
        // Blinking may have ended on a hidden step, and the next user of the pooled object must be
        // visible.
        if (engine::SpriteRenderer* sprite = Renderer()) sprite->SetEnabled(true);
        GetObject().SetActive(false);
    } else {
        engine::Destroy(&GetObject());
    }
}

// Covers objects destroyed from outside without passing through Remove.
void Projectile::OnDestroy() { UnlinkFromDirt(); }

// ------------------------------------------------------------------ fishing rod

void Projectile::SetCollidersForFishingRod(bool enabled)
{
    for (engine::Collider* collider : GetObject().GetComponentsInChildren<engine::Collider>(true)) {
        if (!collider->IsTrigger()) collider->SetEnabled(enabled);
    }
    if (GroundDetection* ground = GetObject().GetComponentInChildren<GroundDetection>(true)) ground->SetEnabled(enabled);
}

void Projectile::OnStartFishingRod()
{
    HookableToFishingRodExtension::OnStartFishingRod_base(*this);
    if (m_Body) {
        m_Body->SetSimulated(false);
        m_Body->SetVelocity({});
    }
}

void Projectile::OnEndFishingRod()
{
    HookableToFishingRodExtension::OnEndFishingRod_base(*this);
    Player* hero = StageController::CurrentHero();
    if (!hero) return;
    const engine::Vec3 h = hero->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x, h.y + 5.0f, 0.0f});
    if (m_Body) {
        // Throws it towards the hero. The sideways speed grows with distance and gravity: at
        // gravity scale 80 a projectile 40 units right of the hero gets -100, and at 160 it gets
        // -200, since stronger gravity shortens the flight. The upward speed is fixed at 220.
        const float scale = m_Body->GravityScale() / 80.0f;
        m_Body->SetVelocity({(h.x - p.x) * 2.5f * scale, 220.0f});
        m_Body->SetSimulated(true);
    }
}
