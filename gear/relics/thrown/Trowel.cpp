/*
 * Builds the trowel template and runs a thrown trowel until it shatters. SpawnFromPlayer places it
 * and gives it a direction; after that, SetMovement keeps turning the body's velocity into a
 * diagonal of fixed speed, using only its signs. Wall contacts come in through OnCollisionEnter
 * and view edges through OnFixedUpdate, and both pass through UpdateBounceCount, which can call
 * DestroyTrowel. Callers therefore test m_Shattered after it before they touch the movement again.
 * The static total goes up at the end of a successful throw and down in OnDestroy.
 */
#include "gear/relics/thrown/Trowel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/RemoveOutOfScreen.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/relics/RelicKit.hpp"
#include "items/ItemsLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/portals/Teleportable.hpp"

namespace {
constexpr float kTrowelLevelTile = 16.0f;
constexpr float kTrowelBodySize = 8.0f;
constexpr float kTrowelDigAhead = 6.0f;
constexpr float kTrowelSoundVolume = 0.7f;
constexpr float kTrowelEffectZ = 5.0f;
constexpr float kTrowelPieceSpread = 40.0f;
constexpr float kTrowelPieceRise = 150.0f;
constexpr float kTrowelPieceSpin = 800.0f;
constexpr float kTrowelPieceBelowView = 16.0f;   // world units under the view's bottom edge
constexpr int kTrowelSortingOrder = 60;

// The walls and dirt the trowel bounces off; enemies, pickups and the hero are not walls.
engine::LayerMask TrowelWallMask()
{
    return engine::Layers::GetMask({"Default", "Solid", "Diggable ground", "Dirt", "Destructible", "Bombable wall", "Platform"});
}

// A missing pool is passed over silently, while an effect name the pool lacks is logged on its
// first use only, since repeated bounces would otherwise fill the log.
void TrowelPoolEffect(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    if (!pool->objTotals.count(name)) {
        static std::set<std::string, std::less<>> s_Reported;
        if (s_Reported.insert(std::string(name)).second) {
            engine::Log::Error("trowel: the pool has no \"" + std::string(name) + "\"; skipped");
        }
        return;
    }
    pool->Create(name, 0, at);
}

void TrowelSound()
{
    SoundManager::Play(Trowel::kSound, kTrowelSoundVolume);
}

struct TrowelBox {
    float left, right, bottom, top;
    bool Contains(engine::Vec2 p, float margin) const
    {
        return p.x >= left - margin && p.x <= right + margin && p.y >= bottom - margin && p.y <= top + margin;
    }
};

// LevelPosition is taken as the top left corner, so the height is subtracted: 20 by 12 tiles at
// (0, 0) gives left 0, right 320, top 0 and bottom -192.
TrowelBox BoxOfLevel(const Level& level)
{
    const engine::Vec2 p = level.LevelPosition();
    return {p.x, p.x + kTrowelLevelTile * static_cast<float>(level.WidthTiles()),
            p.y - kTrowelLevelTile * static_cast<float>(level.HeightTiles()), p.y};
}

// The first match in list order wins. The margin lets a trowel that has only just crossed a border
// be found, but it also makes neighbouring boxes overlap, so the order can decide near a border.
Level* NextLevelHolding(const Level& level, engine::Vec2 at)
{
    for (Level* next : level.m_NextLevels) {
        if (next && BoxOfLevel(*next).Contains(at, Trowel::kLevelSearchMargin)) return next;
    }
    return nullptr;
}
} // namespace

void Trowel::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        // The solid body meets walls and dirt only: enemies, the hero, pickups and other relics pass
        // through it (the blade below hits enemies), and the physics step has no contacts to keep for them.
        root.SetLayer(RelicKit::ProjectileLayer());
        engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        body.SetFreezeRotation(true);
        body.SetSharedMaterial(std::make_shared<engine::PhysicsMaterial>(engine::PhysicsMaterial{0.0f, 1.0f}));
        root.AddComponent<engine::BoxCollider>().SetSize({kTrowelBodySize, kTrowelBodySize});
        Trowel& trowel = root.AddComponent<Trowel>();
        trowel.m_Speed = values["speed"].AsFloat(trowel.m_Speed);

        engine::SceneObject& sprite = root.CreateChild("sprite");
        engine::SpriteRenderer& renderer = sprite.AddComponent<engine::SpriteRenderer>();
        renderer.SetSprite(engine::SpriteLibrary::Get("trowel"));
        renderer.SetSortingLayerName("Default");
        renderer.SetSortingOrder(kTrowelSortingOrder);

        // The blade: a trigger that hurts enemies.
        engine::SceneObject& blade = root.CreateChild("damage");
        blade.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        blade.SetTag(std::string(StageController::KILL_ENEMIES));   // enemies read its damage
        auto& hit = blade.AddComponent<engine::CircleCollider>();
        // A radius of 6 covers the whole 8 by 8 body, whose corners lie about 5.7 from the centre,
        // so an enemy touching the body's outline is within the blade as well.
        hit.SetRadius(kTrowelBodySize * 0.75f);
        hit.SetTrigger(true);
        DoDamage& damage = blade.AddComponent<DoDamage>();
        damage.m_IsFromPlayer = true;
        damage.m_EnemyInstantKill = false;   // an ordinary hit, so the kill is counted here
        damage.m_DamagePoints = values["damage"].AsInt(1);
        damage.m_RelicId = "TROWEL";

        // Under the sprite, so it points the way the trowel was flying when it struck.
        engine::SceneObject& dig = sprite.CreateChild("dig detect");
        // In the sprite's own space, so mirroring the sprite moves this point: flying right and
        // down it lies at (6, -6) from the trowel, right and up at (6, 6).
        dig.SetLocalPosition({kTrowelDigAhead, -kTrowelDigAhead, 0.0f});

        engine::SceneObject& piece = root.CreateChild("broken trowel");
        piece.SetLayer(engine::Layers::NameToLayer("Debris"));
        engine::Rigidbody& pieceBody = piece.AddComponent<engine::Rigidbody>();
        pieceBody.SetSimulated(false);
        engine::SpriteRenderer& pieceSprite = piece.AddComponent<engine::SpriteRenderer>();
        pieceSprite.SetSprite(engine::SpriteLibrary::Get("trowel broken"));
        pieceSprite.SetSortingLayerName("Default");
        pieceSprite.SetSortingOrder(kTrowelSortingOrder);
        // No collider: nothing stops its fall, so it goes once below the view.
        RemoveOutOfScreen& gone = piece.AddComponent<RemoveOutOfScreen>();
        gone.m_UsePaddingWithPosition = true;
        gone.m_OnlyRemoveVertically = true;
        // The endless upper padding keeps a piece that is thrown up past the view's top, from
        // where it can still fall back through.
        gone.m_VerticalPadding = {kTrowelPieceBelowView, std::numeric_limits<float>::infinity()};
        piece.SetActive(false);

        trowel.m_Body = &body;
        trowel.m_SpriteObject = &sprite;
        trowel.m_SpriteRenderer = &renderer;
        trowel.m_DigDetect = &dig;
        trowel.m_DestroyedOject = &piece;
        // The callbacks hold a handle instead of a pointer, so one that fires after the trowel is
        // gone finds null and does nothing.
        engine::Handle<Trowel> self(&trowel);
        damage.m_EnemyEvent.Add([self](Enemy* enemy) {
            if (Trowel* t = self.Get()) t->OnHitEnemy(enemy);
        });
        Teleportable& portal = RelicKit::AddPortalTraveller(root, &body, true);
        portal.onTeleportMove.Add([self](const Teleportable::OnTeleportData& data) {
            if (Trowel* t = self.Get()) {
                t->OnTeleportMove(static_cast<float>(RelicKit::PortalRotation(data.inTeleporter)),
                                  static_cast<float>(RelicKit::PortalRotation(data.outTeleporter)));
            }
        });
    });
}

Trowel* Trowel::SpawnFromPlayer(Player& hero, bool right)
{
    const engine::Vec3 from = hero.GetObject().Position();
    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(kTemplateName), from, nullptr);
    Trowel* trowel = object ? object->GetComponent<Trowel>() : nullptr;
    if (!trowel) {
        engine::Log::Error("trowel: no \"" + std::string(kTemplateName) + "\" template with a trowel; nothing thrown");
        if (object) engine::Destroy(object);
        return nullptr;
    }
    trowel->m_GoingRight = right;
    const float side = right ? 1.0f : -1.0f;
    engine::Vec2 at{from.x + side * kThrowForward, from.y + kThrowUp};
    // Thrown against a wall, it starts just ahead of the hero rather than inside the wall.
    const engine::LayerMask ground = hero.Ground() ? hero.Ground()->m_GroundLayer : TrowelWallMask();
    if (engine::Physics::Get().OverlapCircle(at, kGroundProbeRadius, engine::QueryFilter::Solid(ground))) {
        at = {from.x + side * kThrowForwardNearGround, from.y + kThrowUp};
    }
    object->SetPosition(engine::Vec3{at.x, at.y, from.z});
    if (trowel->m_Body) {
        trowel->m_Body->SetPosition(at);
        // Only the signs matter here. SetMovement, called below, makes it about 247.5 on each axis
        // at the default speed of 350.
        trowel->m_Body->SetVelocity({side, -1.0f});
    }
    trowel->m_CurrentLevel = StageController::Instance() ? StageController::Instance()->m_CurrentLevel : nullptr;
    trowel->SetMovement();
    trowel->m_Counted = true;
    ++TotalTrowels;
    return trowel;
}

void Trowel::OnEnable()
{
    m_BounceTimer = 0;
    m_FastBounceTimer = 0;
    m_OffscreenTimer = 0;
    m_Bounces = 0;
    m_FastBounces = 0;
    m_TotalEnemiesDefeated = 0;
    m_EnemiesDefeated.clear();
}

// Reads the direction from the signs of the velocity and drops its size, so it must run after any
// change of direction. A component of exactly 0 counts as negative: a stopped trowel leaves left
// and down. The scale is built from absolute values, so repeated calls don't flip the sprite back
// and forth.
void Trowel::SetMovement()
{
    if (!m_Body) return;
    const engine::Vec2 v = m_Body->Velocity();
    const float sx = v.x > 0.0f ? 1.0f : -1.0f;
    const float sy = v.y > 0.0f ? 1.0f : -1.0f;
    if (engine::SceneObject* sprite = m_SpriteObject.Get()) {
        // Drawn flying down and forward; upside down while rising, so the dig point under the
        // sprite stays on the side it flies towards.
        const engine::Vec3 scale = sprite->LocalScale();
        sprite->SetLocalScale({sx * std::abs(scale.x), -sy * std::abs(scale.y), scale.z});
    }
    const float unit = m_Speed / std::sqrt(2.0f);
    m_Body->SetVelocity({sx * unit, sy * unit});
}

void Trowel::OnFixedUpdate()
{
    if (m_Shattered) return;
    ++m_BounceTimer;
    ++m_FastBounceTimer;
    const CameraController* camera = CameraController::Instance();
    if (!camera || !m_Body) {
        SetMovement();
        return;
    }
    const float centre = camera->GetObject().Position().y;
    // HEIGHT is used as half the view: with centre 0 and half 120, the trowel turns at 114 and
    // -114.
    const float half = camera->HEIGHT;
    const engine::Vec3 at = GetObject().Position();
    const float height = at.y - centre;
    engine::Vec2 v = m_Body->Velocity();
    float edgeY = 0.0f;
    if (height > half - kEdgeInset) {
        v.y = -std::max(std::abs(v.y), 1.0f);   // a still trowel is sent back in too
        edgeY = centre + half - kEdgeInset;
    } else if (height < -half + kEdgeInset) {
        v.y = std::max(std::abs(v.y), 1.0f);
        edgeY = centre - half + kEdgeInset;
    } else {
        m_OffscreenTimer = 0;
        SetMovement();
        return;
    }
    m_Body->SetVelocity(v);
    // Body and object are both moved: UpdateBounceCount reads the object's position for its
    // effects in this same step, and the body would otherwise stay beyond the edge.
    m_Body->SetPosition({at.x, edgeY});
    GetObject().SetPosition(engine::Vec3{at.x, edgeY, at.z});
    UpdateBounceCount(true);
    if (m_Shattered) return;
    SetMovement();
    if (++m_OffscreenTimer >= kEdgeStepsToShatter) DestroyTrowel();
}

void Trowel::OnCollisionEnter(const engine::Collision& c)
{
    if (m_Shattered || !c.object || !c.collider || c.collider->IsTrigger()) return;
    if (!TrowelWallMask().Contains(c.object->Layer())) return;
    // The level comes first because the bounce digs in m_CurrentLevel.
    UpdateCurrentLevel();
    UpdateBounceCount(false);
    if (!m_Shattered) SetMovement();
}

// Compares the trowel with the current level's box and moves at most one level along the chain per
// call. Below and above are tested before the sides, so a point past a corner is treated as
// vertical. Sideways, an exit on that side leads to the next levels, and without one the previous
// level is taken. When nothing is found the old level stays, so the pointer isn't lost in a gap.
void Trowel::UpdateCurrentLevel()
{
    if (!m_CurrentLevel) return;
    const engine::Vec2 at = GetObject().Position2D();
    const TrowelBox box = BoxOfLevel(*m_CurrentLevel);
    Level* found = nullptr;
    if (at.y < box.bottom) {
        found = NextLevelHolding(*m_CurrentLevel, at);
    } else if (at.y > box.top) {
        found = m_CurrentLevel->m_PreviousLevel;
    } else if (at.x > box.right) {
        found = m_CurrentLevel->HasRightExit() ? NextLevelHolding(*m_CurrentLevel, at) : m_CurrentLevel->m_PreviousLevel;
    } else if (at.x < box.left) {
        found = m_CurrentLevel->HasLeftExit() ? NextLevelHolding(*m_CurrentLevel, at) : m_CurrentLevel->m_PreviousLevel;
    }
    if (found) m_CurrentLevel = found;
}

void Trowel::UpdateBounceCount(bool screenEdge)
{
    if (screenEdge) {
        // Runs before the gap test below, so edge hits one or two steps apart count as quick as
        // well. With hits at steps 10, 12 and 14, the first sets the count to 0, the second makes
        // it 1 and the third makes it 2 and shatters the trowel.
        if (m_FastBounceTimer > kFastBounceSteps) {
            m_FastBounces = 0;
        } else if (++m_FastBounces >= kFastBouncesToShatter) {
            DestroyTrowel();
            return;
        }
        m_FastBounceTimer = 0;
    }
    // Contacts close together count as one, as when a corner is struck on two sides. After a
    // counted bounce at step 20, one at step 22 is dropped and one at step 23 counts; a dropped
    // one doesn't restart the gap.
    if (m_BounceTimer < kBounceGapSteps) return;
    m_BounceTimer = 0;
    const engine::Vec3 at = GetObject().Position();
    if (!screenEdge) {
        if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 4.0f, 1.3f, 0.82f, 1.0f, false, true);
    }
    // Every counted bounce rings and sparks, the screen's edges too; only walls shake and dig.
    TrowelSound();
    TrowelPoolEffect(kHitWallEffect, {at.x, at.y, kTrowelEffectZ});
    if (!screenEdge) {
        Vazovi* shovel = m_CurrentLevel ? Vazovi::Instance() : nullptr;
        const engine::SceneObject* point = m_DigDetect.Get();
        if (shovel) shovel->Dig(point ? point->Position() : at, m_CurrentLevel, kDigRadius, false, false, 0, nullptr, &GetObject());
    }
    if (++m_Bounces >= kBouncesToShatter) DestroyTrowel();
}

void Trowel::OnHitEnemy(Enemy* enemy)
{
    TrowelPoolEffect(kHitEnemyEffect, GetObject().Position());
    // The effect shows for every hit, but only a hit that finds the enemy without health goes on
    // to the count.
    if (!enemy || enemy->m_Health > 0.0f) return;
    for (const auto& seen : m_EnemiesDefeated) {
        // A dying enemy can be struck again; its object is listed so that it counts once per
        // trowel.
        if (seen.Get() == &enemy->GetObject()) return;
    }
    m_EnemiesDefeated.emplace_back(&enemy->GetObject());
    ++m_TotalEnemiesDefeated;
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    const std::string feat(kWeedingFeat);
    const std::optional<int> target = hooks.featTarget ? hooks.featTarget(feat) : std::nullopt;
    // Equality, not "at least", so one trowel unlocks the feat once, as its count reaches the
    // target. Without a hook or a target nothing is unlocked.
    if (target && m_TotalEnemiesDefeated == *target && hooks.unlockFeat) hooks.unlockFeat(feat);
}

void Trowel::OnTeleportMove(float entryRotation, float exitRotation)
{
    if (!m_Body || std::abs(entryRotation - exitRotation) > 0.5f) return;
    // Quarter turns folded into 0 to 3, so -90 becomes 3. Portals at 0 or 180 degrees flip the
    // vertical part of the velocity, those at 90 or 270 the horizontal part: at 90, (247, -247)
    // becomes (-247, -247).
    const int quarter = static_cast<int>(std::lround(entryRotation / 90.0f)) & 3;
    const float f = (quarter == 1 || quarter == 3) ? -1.0f : 1.0f;
    const engine::Vec2 v = m_Body->Velocity();
    m_Body->SetVelocity({v.x * f, -v.y * f});
    SetMovement();
}

void Trowel::DestroyTrowel()
{
    if (m_Shattered) return;
    m_Shattered = true;
    // The piece's spread is one draw of the run's generator, made even for a trowel without a piece.
    const float spread = engine::Random::Range(-kTrowelPieceSpread, kTrowelPieceSpread);
    if (engine::SceneObject* piece = m_DestroyedOject.Get()) {
        piece->SetActive(true);
        // The piece is a child of the trowel and would be destroyed along with it, so it moves to
        // the trowel's parent first.
        piece->SetParent(GetObject().Parent(), true);
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) {
            body->SetSimulated(true);
            body->SetVelocity({spread, kTrowelPieceRise});
            body->SetAngularVelocity(kTrowelPieceSpin);
        }
    }
    engine::Destroy(&GetObject());
}

void Trowel::OnDestroy()
{
    if (!m_Counted) return;
    m_Counted = false;
    if (TotalTrowels > 0) --TotalTrowels;
    // Comes after the total is lowered, so the items display can read the new count.
    if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) canvas->UpdateItemState();
}
