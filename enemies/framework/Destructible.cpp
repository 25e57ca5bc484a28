/*
 * Turns many kinds of contact into one delayed hit. ProcessTrigger2D, OnCollisionEnter and
 * ManualTrigger decide whether a contact counts and record it through MarkPending; the next
 * OnFixedUpdate hands it to Deliver, which fires the listeners and, for a secret tile, breaks it.
 * The pending hit lives in m_WillInvokeHitTimer, m_Player, m_DownThrustHit and m_HitObject, so
 * several contacts before one step merge into a single delivery. TriggerEventForDirtBehaviour goes
 * round this path and calls the listeners at once. Bops also have a buffer window that keeps a
 * lingering contact from bouncing the hero repeatedly.
 */
#include "enemies/framework/Destructible.hpp"

#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Projectile.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/tools/PhasingDelvar.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kBopEffectDrop = 4.0f;
constexpr float kBopReachSlack = 9.8f;      // half the width plus 10, less a little
constexpr float kHeroFeet = 16.0f;
// Debris of a broken secret tile.
constexpr float kDebrisSpreadX = 80.0f;
constexpr float kDebrisLift = 230.0f;
constexpr float kBlueprintSpreadX = 60.0f;
constexpr float kBlueprintRestSpreadX = 40.0f;
constexpr float kBlueprintLiftMin = 120.0f;
constexpr float kBlueprintLiftMax = 250.0f;
// Secret twinkle while the hero has the looking glass.
constexpr int kTwinkleEarliest = 66;
constexpr int kTwinkleLatest = 86;
constexpr int kTwinkleOdds = 60;
constexpr float kTwinkleSpread = 14.0f;


constexpr int kBlueprintLifeMin = 40;
constexpr int kBlueprintLifeMax = 70;   // exclusive

// Detaching the piece lets it outlive the switching off of the object it came from. The velocity
// goes on last, once the piece is active and free.
void LaunchPiece(engine::SceneObject& piece, engine::Vec2 velocity)
{
    piece.SetActive(true);
    piece.SetParent(nullptr, true);
    if (auto* body = piece.GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
}
} // namespace

Destructible::OnHitStatic& Destructible::OnHitStaticEvent()
{
    // One event shared by all destructibles, built on first use, so listeners may register before
    // any destructible exists.
    static OnHitStatic event;
    return event;
}

void Destructible::Init(const ObjectImporter::INIT_DATA& initData)
{
    const std::string& name = GetObject().Name();
    // Only objects with these names are tied to a terrain tile. The others, and those whose level,
    // grid or tile is not found, keep m_AutoTile null and act as plain breakable objects.
    const bool linked = name.starts_with(kWallCrackPrefix) || name.starts_with(kScrewSidePrefix) ||
                        name.starts_with(kRidurSecretPrefix) || name == kScrewitSecretTile;
    if (!linked || !initData.level) return;
    TileGrid* grid = initData.level->FrontGrid();
    if (!grid) return;
    // The grid has two tiles per editor tile in each direction: editor tile (5, 3) is looked up at
    // (10, 6).
    AutoTile* tile = grid->GetAutoTile(2 * initData.xEditorTile, 2 * initData.yEditorTile);
    if (!tile) return;
    m_AutoTile = tile;
    // The link runs both ways, and each linked object adds one to the stage's count of secrets.
    tile->m_Destructible = this;
    tile->m_HasExtraLayerTile = true;
    if (StageController* stage = StageController::Instance()) ++stage->TotalSecretsLeft;
}

// Drops whatever was left from before the object was switched off, so an old pending hit is not
// delivered and an old bop window does not swallow the first new bop.
void Destructible::OnEnable()
{
    m_Player = nullptr;
    m_WillInvokeHitTimer = 0;
    m_DownThrustHit = false;
    if (m_BopBufferCor) StopRoutine(m_BopBufferCor);
    m_BopBufferCor = {};
}

void Destructible::OnDestroy()
{
    // Only our side of the link: the tile may already be gone when a room is torn down.
    m_AutoTile = nullptr;
}

// Setting the timer to 1 again before delivery does not queue a second hit; the later call's
// player and thrust flag replace the earlier ones.
void Destructible::MarkPending(bool downThrust, Player* player)
{
    m_WillInvokeHitTimer = 1;
    m_DownThrustHit = downThrust;
    m_Player = player;
}

void Destructible::ManualTrigger(bool downthrustHit, Player* player) { MarkPending(downthrustHit, player); }

// Both tests are optional, and with neither switched on any position is in reach. The comparisons
// are strict. With a width of 32 the hero must be less than 25.8 from the centre: 25 passes, 26
// does not. With the object at y 100 and a custom height of 8, his feet must be below 108, so his
// own y below 124.
bool Destructible::VazoviBopCanReach(const Player& player) const
{
    const engine::Vec3 hero = player.GetObject().Position();
    const engine::Vec3 self = GetObject().Position();
    if (m_CheckWidthForBopping) {
        const float dx = hero.x - (self.x + m_CenterOffset.x);
        if (!((dx < 0 ? -dx : dx) < m_Width * 0.5f + kBopReachSlack)) return false;
    }
    if (m_UseCustomBopYPosition && !(hero.y - kHeroFeet < self.y + m_CustomBopYPosition)) return false;
    return true;
}

// A pure question for callers: it neither opens nor consults the buffer window, so a yes does not
// promise that a normal bop will bounce right now.
bool Destructible::PlayerCouldBop(const Player& player, bool superDownThrust) const
{
    if (!m_Boppable) return false;
    if (superDownThrust && !m_SuperDownThrustBoppable) return false;
    return VazoviBopCanReach(player);
}

// Answers whether a bop window is still open and, if not, opens one as a side effect. The first
// bop therefore gets false and goes through, and those within m_BopBufferLength seconds get true
// and are ignored. An inactive object opens no window and so buffers nothing.
bool Destructible::CheckBopBuffer(const Player*)
{
    if (m_BopBufferCor && IsRunning(m_BopBufferCor)) return true;
    if (!GetObject().ActiveInHierarchy()) return false;
    // The object and the time are passed as parameters, not captured. Parameters are copied into
    // the coroutine's frame, while captures would live in the lambda object, which is gone once
    // this statement ends.
    m_BopBufferCor = StartRoutine([](Destructible* self, float seconds) -> engine::Routine {
        co_await engine::WaitSeconds(seconds);
        self->m_BopBufferCor = {};
    }(this, m_BopBufferLength));
    return false;
}

// The hero decides whether he bounces; the effect is shown only when he did, and the answer goes
// back so that callers can tie the hit to it.
bool Destructible::BopJump(Player& player)
{
    const bool bounced = player.BopJump(&GetObject(), 1.0f);
    if (bounced) {
        if (ObjectPool* pool = ObjectPool::Instance()) {
            pool->Create(kBopEffect, 0, player.GetObject().Position() + engine::Vec3{0.0f, -kBopEffectDrop, 0.0f});
        }
    }
    return bounced;
}

void Destructible::ProcessTrigger2D(engine::Collider& col, bool triggerStay)
{
    engine::SceneObject& other = col.GetObject();
    const std::string& name = other.Name();
    // Contacts count on entry only, except the bop, which is also accepted while the overlap
    // lasts.
    if (triggerStay && name != StageController::BOP_ATTACK) return;
    if (!IsEnabled() || m_ManualTriggerOnly) return;
    Player* player = other.GetComponentInParent<Player>(true);

    if (other.Tag().starts_with(StageController::KILL)) {
        DoDamage* source = DoDamage::FindOnObjectOrParents(other);
        // A secret tile asks for a source marked as breaking tiles, a plain object for one that
        // comes from the hero. A source that fits neither is not refused yet: it falls through to
        // the tests below.
        if (m_AutoTile) {
            if (source && source->m_BreaksDestructibleTiles) {
                SourceHit(col);
                return;
            }
        } else if (other.Tag() == StageController::KILL_ENEMIES && !m_BrokenByVazoviOnly && m_AffectedByIsFromPlayer &&
                   source && source->m_IsFromPlayer) {
            SourceHit(col);
            return;
        }
    }
    // The hero's phasing form breaks what it swims into.
    if (other.GetComponent<PhasingDelvar>()) {
        SourceHit(col);
        return;
    }
    // A dung ball breaks to "kill all" sources even when only the hero breaks it otherwise.
    if (other.Tag() == StageController::KILL_ALL && (!m_BrokenByVazoviOnly || GetObject().GetComponentInParent<DungBeetle>(true))) {
        SourceHit(col);
        return;
    }

    IEnemyHeroLink& heroLink = EnemyLinks::Hero();
    if (name.starts_with(StageController::VAZOVI_SIDE_ATTACK) || name == StageController::VAZOVI_DOWN_ATTACK ||
        name.starts_with(StageController::VAZOVI_AIR_ATTACK)) {
        // With dirt behaviour these attacks are ignored here, so neither the hit effect nor a
        // pending hit comes from them.
        if (m_DirtBehaviour) return;
        if (player) heroLink.VazoviHitEffect(*player, &GetObject(), this, nullptr, false);
        MarkPending(false, player);
        return;
    }
    if (name == StageController::BOP_ATTACK) {
        if (!player) return;
        if (heroLink.IsInSpecialSlam(*player)) {
            // The special slam is not buffered.
            bool downThrust = false;
            // In the slam, bouncing and breaking are separate: an object that cannot be bopped may
            // still break, and the hit then carries a false thrust flag.
            if (m_Boppable && m_SuperDownThrustBoppable && VazoviBopCanReach(*player)) downThrust = BopJump(*player);
            if (m_CanBreakWithBop && VazoviBopCanReach(*player)) MarkPending(downThrust, player);
            return;
        }
        // CheckBopBuffer must stay last, because asking it opens the window; a bop that is not
        // allowed or out of reach should not use it up. The window opens before the bounce is
        // tried, so a bounce the hero refuses takes it too.
        if (!m_Boppable || !VazoviBopCanReach(*player) || CheckBopBuffer(player)) return;
        if (!BopJump(*player)) return;
        if (m_CanBreakWithBop && VazoviBopCanReach(*player)) MarkPending(true, player);
        return;
    }
    // The Varuzu Vevoru character's rock answer comes with that character.
    if (other.CompareTag(StageController::PROJECTILE) && !m_BrokenByVazoviOnly) {
        const Projectile* stone = other.GetComponent<Projectile>();
        if (stone && stone->m_Damage >= 1 && stone->m_DestroyDestructibles) {
            MarkPending(false, nullptr);
            m_HitObject = &other;
        }
    }
}

// The counterpart of the projectile case in ProcessTrigger2D for solid contacts. It records no hit
// object.
void Destructible::OnCollisionEnter(const engine::Collision& c)
{
    if (!IsEnabled() || !c.object || !c.object->CompareTag(StageController::PROJECTILE)) return;
    const Projectile* stone = c.object->GetComponent<Projectile>();
    if (stone && stone->m_Damage > 0 && stone->m_DestroyDestructibles) MarkPending(false, nullptr);
}

// Lava tiles never count, and a source may opt out with m_IgnoreDestructible. An object without a
// damage component of its own still breaks this one, but then there is no source to notify. The
// hit is recorded without a player.
void Destructible::SourceHit(engine::Collider& col)
{
    engine::SceneObject& other = col.GetObject();
    if (other.Name().find(StageController::LAVA_TILE) != std::string::npos) return;
    DoDamage* source = DoDamage::FindOnObject(other);
    if (source && source->m_IgnoreDestructible) return;
    MarkPending(false, nullptr);
    m_HitObject = &other;
    if (!source) return;
    source->CallEnemyEvent(nullptr, this);
    DoDamage::s_StruckHittable(*source);
}

void Destructible::TriggerEventForDirtBehaviour(Player* player, engine::SceneObject* digObject)
{
    // Digging may touch the object several times in a step, but listeners hear of it once until
    // OnFixedUpdate clears the flag. The fourth value of the hit data is true here and false in
    // Deliver, which lets listeners tell the two apart.
    if (!m_PlayerHasTriggerEventForDirtBehaviourInThisFrame) {
        m_HitEvent.Invoke();
        HitData data{player, false, digObject, true, &GetObject()};
        m_OnHitEvent.Invoke(data);
    }
    m_PlayerHasTriggerEventForDirtBehaviourInThisFrame = true;
}

void Destructible::OnFixedUpdate()
{
    m_PlayerHasTriggerEventForDirtBehaviourInThisFrame = false;
    if (m_WillInvokeHitTimer > 0) {
        // The timer moves on before Deliver runs, so a listener that triggers this object again
        // sets it back to 1 and gets a new delivery on the next step. Otherwise it climbs past 1
        // and the hit is not repeated.
        if (m_WillInvokeHitTimer++ == 1) Deliver();
    }
    // Checked after the delivery, since BreakTile may just have switched the object off.
    if (m_AutoTile && GetObject().ActiveInHierarchy()) Twinkle();
}

void Destructible::Deliver()
{
    if (!m_EffectName.empty()) {
        if (ObjectPool* pool = ObjectPool::Instance()) {
            if (engine::SceneObject* effect = pool->Create(m_EffectName, 0, GetObject().Position() + m_CenterOffset)) {
                engine::Vec3 p = effect->Position();
                p.z = 0.0f;
                effect->SetPosition(p);
            }
        }
    }
    m_HitEvent.Invoke();
    HitData data{m_Player, m_DownThrustHit, m_HitObject, false, &GetObject()};
    m_OnHitEvent.Invoke(data);
    engine::SceneObject* hitObject = m_HitObject;
    if (!OnHitStaticEvent().Empty()) OnHitStaticEvent().Invoke(*this, hitObject);
    // Cleared only after all listeners have run, so a later hit without an object does not report
    // this one.
    m_HitObject = nullptr;
    if (m_AutoTile && m_AutoTile->m_GameObject && m_AutoTile->m_GameObject->Parent()) BreakTile();
}

void Destructible::BreakTile()
{
    m_AutoTile->Hit(false, true, 1.0f);
    if (GetObject().Name().find("Screwit") != std::string::npos) {
        SoundManager::Play(kScrewitParrySound, 1.0f, false, 8, false, 1.0f, 10);
    }
    engine::SceneObject* blueprint = m_SpringyMushroomBlueprintObj.Get();
    if (!blueprint) {
        for (const engine::Handle<engine::SceneObject>& handle : m_Debris) {
            engine::SceneObject* piece = handle.Get();
            if (!piece) continue;
            // Run draws per piece: the mirror, then the sideways speed.
            if (engine::Random::Range(0, 2) == 0) {
                const engine::Vec3 s = piece->LocalScale();
                piece->SetLocalScale(engine::Vec3{-s.x, s.y, s.z});
            }
            LaunchPiece(*piece, {engine::Random::Range(-kDebrisSpreadX, kDebrisSpreadX), kDebrisLift});
        }
    } else {
        if (blueprint->ChildCount() > 0) {
            engine::SceneObject* group = blueprint->Child(0);
            LaunchPiece(*group, {});
            // Three run draws per piece, whatever it carries: x and y speed, then its life time.
            for (int i = 0; i < group->ChildCount(); ++i) {
                engine::SceneObject& piece = *group->Child(i);
                const float vx = engine::Random::Range(-kBlueprintSpreadX, kBlueprintSpreadX);
                const float vy = engine::Random::Range(kBlueprintLiftMin, kBlueprintLiftMax);
                const int life = engine::Random::Range(kBlueprintLifeMin, kBlueprintLifeMax);
                if (auto* body = piece.GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
                if (auto* debris = piece.GetComponent<Debris>()) debris->m_LifeTime = life;
            }
        }
        // Launching the group detached it, so Child(0) is now the child that came after it. With a
        // group and one more child the count has dropped from 2 to 1 and that child flies off;
        // with the group alone this is skipped.
        if (blueprint->ChildCount() > 0) {
            const float vx = engine::Random::Range(-kBlueprintRestSpreadX, kBlueprintRestSpreadX);
            const float vy = engine::Random::Range(kBlueprintLiftMin, kBlueprintLiftMax);
            LaunchPiece(*blueprint->Child(0), {vx, vy});
        }
        blueprint->SetActive(false);
    }
    GetObject().SetActive(false);
}

// The timer runs only while the hero has the looking glass. Nothing happens before step 66, steps
// 66 to 85 each have a chance of 1 in 60, and step 86 twinkles for certain without drawing for it.
// About seven in ten twinkles therefore come at step 86.
void Destructible::Twinkle()
{
    StageController* stage = StageController::Instance();
    if (!stage || !stage->m_Player || !EnemyLinks::Hero().HasLookingGlass(*stage->m_Player)) return;
    ++m_TwinkleTimer;
    if (m_TwinkleTimer < kTwinkleEarliest) return;
    if (m_TwinkleTimer < kTwinkleLatest && engine::Random::Range(0, kTwinkleOdds) != 0) return;
    // Drawn whether or not the pool can hand one out, so the run's sequence stays the same.
    const float dx = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
    const float dy = engine::Random::Range(-kTwinkleSpread, kTwinkleSpread);
    if (ObjectPool* pool = ObjectPool::Instance()) {
        const engine::Vec3 at = GetObject().Position() + engine::Vec3{dx, dy, 0.0f};
        pool->Create(kTwinkleEffect, 0, engine::Vec3{at.x, at.y, -2.0f});
    }
    m_TwinkleTimer = 0;
}
