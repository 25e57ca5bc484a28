/*
 * Runs one pooled piece of thrown junk from launch to removal. Init clears what the last flight
 * left behind, sets the velocity and hands over to Fire, which reads that velocity back to face
 * the piece, picks its shape and may trade it for an item. From then on OnFixedUpdate spins it,
 * leaves smoke and carries out removals, while the collision handler only counts hits and
 * schedules a removal. OnHit turns the piece from a danger to the hero into one for the boss, and
 * m_Deflecting decides which of the two damage callbacks may break it. The static Marks are shared
 * by every piece, so a cool-down set by one throw holds back the next.
 */
#include "bosses/scrap/ScrapZiroveThrowable.hpp"

#include <cmath>

#include "bosses/scrap/ScrapZirove.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "items/Modifiers.hpp"
#include "items/pickups/Collectible.hpp"
#include "stage/StageController.hpp"

namespace {

int StTime()
{
    const StageController* stage = StageController::Instance();
    return stage ? stage->Timer() : 0;
}

bool StInBag() { return ScrapZirove::Instance && ScrapZirove::Instance->IsInMagicBag; }
bool StFightStarted() { return ScrapZirove::Instance && ScrapZirove::Instance->HasFightStarted; }

std::string StCatalogueName(std::string_view name)
{
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasObject(name)) {
        return catalogue->GetObject(name);
    }
    return std::string(name);
}

// A vector too short to have a direction gives zero rather than a division by almost nothing, so a
// zero throw direction leaves the piece with no launch speed.
engine::Vec2 StUnit(engine::Vec2 v)
{
    const float len = std::hypot(v.x, v.y);
    return len < 0.00001f ? engine::Vec2{} : engine::Vec2{v.x / len, v.y / len};
}

} // namespace

bool ScrapZiroveThrowable::CheckShapes(const Animated& anim, std::string_view owner)
{
    const auto& clips = anim.Animations();
    // The size test has to come first: it keeps the tyre slot from being read on a list that is
    // too short.
    if (clips.size() < static_cast<size_t>(ScrapRules::kShapesDrawn) || !clips[ScrapRules::kTyreShape] ||
        clips[ScrapRules::kTyreShape]->name != ANIM_TYRE) {
        engine::Log::Error(std::string(owner) + ": the junk needs seven shapes with \"scrap7\" (the tyre) seventh; it throws no tyres");
        return false;
    }
    return true;
}

int ScrapZiroveThrowable::CheckedFps(int fps, std::string_view owner)
{
    if (ScrapRules::SpinInterval(fps)) return fps;
    engine::Log::Error(std::string(owner) + ": spin rate " + std::to_string(fps) + " is outside 1..50; 25 stands in");
    return 25;
}

// Runs at both ends of a flight, from Init and from Remove, because the same object is thrown
// again and again. It undoes what OnHit changed (tag, damage collider, gravity, Destructible) and
// what a tyre changed (bouncy material, wall hits, heavier gravity). m_Shape is left alone; Fire
// sets it anew. A new field that changes in flight needs its reset here, or it leaks into the next
// throw.
void ScrapZiroveThrowable::ResetValues()
{
    m_Hits = 0;
    m_Timer = 0;
    m_MaxWallHits = 1;
    if (m_DamageScrapZiroveCollider) m_DamageScrapZiroveCollider->SetActive(false);
    GetObject().SetTag(std::string(StageController::KILL_PLAYER));
    m_Deflecting = false;
    if (m_Body) m_Body->SetGravityScale(m_GravityScale);
    if (m_Destructible) m_Destructible->SetEnabled(true);
    m_WillRemoveTimer = 0;
    if (m_BodyCol) m_BodyCol->SetSharedMaterial(nullptr);
    m_BounceCooldown = 0;
}

void ScrapZiroveThrowable::Init(engine::Vec2 dir, float speed, ScrapRules::AttackPattern attackPattern, bool allowFood,
                                ScrapRules::TyrePreference tyrePreference)
{
    ResetValues();
    // Zero or a negative speed means the authored m_ThrowSpeed. With 250 and direction (3, 4), the
    // unit vector (0.6, 0.8) gives a velocity of (150, 200).
    const float s = speed <= 0.0f ? m_ThrowSpeed : speed;
    const engine::Vec2 u = StUnit(dir);
    if (m_Body) m_Body->SetVelocity({u.x * s, u.y * s});
    Fire(attackPattern, allowFood, tyrePreference);
}

// Needs the velocity already set, since both the facing and a swapped item's flight are taken from
// it.
void ScrapZiroveThrowable::Fire(ScrapRules::AttackPattern attackPattern, bool allowFood, ScrapRules::TyrePreference tyrePreference)
{
    using ScrapRules::TyrePreference;
    const bool started = StFightStarted();
    const engine::Vec2 v = m_Body ? m_Body->Velocity() : engine::Vec2{};
    GetObject().SetLocalScale(engine::Vec3{v.x >= 0.0f ? 1.0f : -1.0f, 1.0f, 1.0f});
    // An ordinary tyre needs valid shapes, an arching throw, a started fight, a preference other
    // than NONE and a boss outside the magic bag. FORCE further down asks only for valid shapes.
    const bool tyreAllowed = m_ShapesValid && m_Type == ThrowableType::Arch && started && tyrePreference != TyrePreference::NONE && !StInBag();
    const int drawn = ScrapRules::DrawShape(tyreAllowed);
    std::string shape = m_Anim && static_cast<size_t>(drawn) < m_Anim->Animations().size() && m_Anim->Animations()[static_cast<size_t>(drawn)]
                            ? m_Anim->Animations()[static_cast<size_t>(drawn)]->name
                            : std::string(ANIM_BONE);
    // The rat mark is shared, so after a rat at time 1000 no piece may become one until the timer
    // passes 7000.
    if (started && Utilities::GetRandomPercent(0.6f) && m_Type == ThrowableType::Arch && StTime() > Marks.rat + 6000) {
        shape = std::string(ANIM_RAT);
    }
    // Comes after the rat roll so that a forced tyre wins over it.
    if (tyrePreference == TyrePreference::FORCE && m_ShapesValid) shape = std::string(ANIM_TYRE);
    m_Shape = shape;
    if (m_Anim && m_Anim->HasAnimation(shape)) m_Anim->PlayAnimation(shape, true);
    // On a swap this piece has already been removed, so nothing below may touch it. It also means
    // a rat that was swapped away leaves the rat mark unchanged.
    if (started && ProcessSwapForItem(attackPattern, allowFood)) return;
    if (IsTyre()) {
        if (m_BodyCol) m_BodyCol->SetSharedMaterial(m_BouncyMat);
        m_MaxWallHits = 2;
    } else if (m_Shape == ANIM_RAT) {
        SoundManager::Play("flyingrat_die", 0.7f, false, 8, false, 1.0f, 128);
        // Rats are left out of the spin in OnFixedUpdate, so the angle left by an earlier spinning
        // flight has to be cleared here.
        if (m_SpriteAnchor) m_SpriteAnchor->SetLocalRotation(0.0f);
        Marks.rat = StTime();
    }
}

// Returns true once a swap is decided, even if no item could be made; the throw is used up either
// way. Position, velocity and parent are read before Remove, which gives the piece back.
bool ScrapZiroveThrowable::ProcessSwapForItem(ScrapRules::AttackPattern attackPattern, bool allowFood)
{
    using ScrapRules::Swap;
    const ScrapRules::SwapChances chances{Modifiers::GetScrapFoodChance(), Modifiers::GetScrapPotionChance(), Modifiers::GetScrapBombChance()};
    const Swap swap = ScrapRules::DecideSwap(attackPattern, allowFood, StTime(), StInBag(), chances, Marks);
    m_LastSwap = swap;
    if (swap == Swap::None) return false;
    const engine::Vec3 at = GetObject().Position();
    const engine::Vec2 v = m_Body ? m_Body->Velocity() : engine::Vec2{};
    engine::SceneObject* parent = GetObject().Parent();
    engine::SceneObject* item = nullptr;
    if (swap == Swap::Bomb) {
        item = engine::Templates::TryInstantiate(StCatalogueName("Bomb"), at, parent);
        if (item) {
            if (auto* body = item->GetComponent<engine::Rigidbody>()) body->SetVelocity(v);
        }
    } else {
        if (swap == Swap::Food) {
            item = engine::Templates::TryInstantiate(StCatalogueName(Utilities::GetRandomPercent(50) ? "Apple" : "Carrot"), at, parent);
        } else if (ObjectPool* pool = ObjectPool::GetSharedInstance()) {
            item = pool->CreateRandom("potion", at, parent);
        }
        if (item) {
            if (auto* body = item->GetComponent<engine::Rigidbody>()) {
                // Made dynamic before it gets the velocity, so that it flies under physics like
                // the piece it replaces.
                body->SetKinematic(false);
                body->SetVelocity(v);
            }
            if (auto* collectible = item->GetComponent<Collectible>()) {
                collectible->m_IsInsideDirt = false;
                collectible->m_WillDisappear = true;
                collectible->m_AllowCollectTimer = 5;
            }
        }
    }
    Remove(true);
    return true;
}

// Puffs appear about 4 units behind the piece along its flight, with random jitter. A piece at
// rest has a zero direction and puffs around its own position.
void ScrapZiroveThrowable::SmokePuffs(int count)
{
    const engine::Vec3 p = GetObject().Position();
    const engine::Vec2 v = m_Body ? StUnit(m_Body->Velocity()) : engine::Vec2{};
    for (int i = 0; i < count; ++i) {
        const float a = static_cast<float>(engine::Random::Range(-4, 4));
        const float b = static_cast<float>(engine::Random::Range(-4, 4));
        ObjectPool::CreateIfPooled("smoke puff behind", 0, p + engine::Vec3{-4.0f * v.x + a, -4.0f * v.y + b, 0.0f});
    }
}

// Smoke and sound come before the reset and the return to the pool, while the velocity still tells
// where behind is. Without a pool of that name the object is merely switched off.
void ScrapZiroveThrowable::Remove(bool silently)
{
    if (!silently) {
        SmokePuffs(3);
        if (!IsTyre()) SoundManager::Play("ridur projectile rebound", 0.65f, false, 8, false, 1.0f, 129);
    }
    ResetValues();
    ObjectPool* pool = ObjectPool::GetSharedInstance();
    if (pool && pool->HasPool(kPoolName)) {
        pool->Remove(GetObject());
    } else {
        GetObject().SetActive(false);
    }
}

void ScrapZiroveThrowable::OnFixedUpdate()
{
    if (m_BounceCooldown > 0) --m_BounceCooldown;
    if (m_WillRemoveTimer > 0) {
        if (--m_WillRemoveTimer == 0) {
            Remove(false);
            // The piece is back in the pool by now; going on would move and spin an object that is
            // no longer in flight.
            return;
        }
    }
    if (m_Body) {
        engine::Vec2 v = m_Body->Velocity();
        if (IsTyre() && m_Hits >= 1) {
            const float speed = std::hypot(v.x, v.y);
            // Scales both axes alike, so a tyre that has bounced keeps its direction: (300, 400)
            // is speed 500, and with a limit of 250 it becomes (150, 200).
            if (speed > m_MaxSpeed && speed > 0.0f) v = {v.x * m_MaxSpeed / speed, v.y * m_MaxSpeed / speed};
        }
        if (StInBag() && v.y < -350.0f) v.y = -350.0f;
        m_Body->SetVelocity(v);
    }
    ++m_Timer;
    if (m_Shape != ANIM_RAT && m_SpriteAnchor) {
        const std::optional<int> interval = ScrapRules::SpinInterval(m_Fps);
        // The test for a positive interval also protects the remainder from a division by zero.
        if (interval && *interval > 0 && m_Timer % *interval == 0) {
            const float turn = -m_AnglePerFrame * (m_Deflecting ? 0.2f : 1.0f);
            m_SpriteAnchor->SetLocalRotation(m_SpriteAnchor->LocalRotation() + turn);
        }
    }
    // m_Timer is already 1 on the first step, so the default window of 0 to 15 puffs on steps 2, 4
    // and so on up to 14, seven in all.
    if (m_Timer % 2 == 0 && m_Timer >= m_TrailStartTime && m_Timer < m_TrailEndTime) SmokePuffs(1);
    if (const StageController* stage = StageController::Instance(); stage && stage->IsObjectOffscreen(GetObject(), 32.0f)) Remove(true);
}

// Matches walls by part of their object name, so renaming those scene objects changes how junk
// behaves inside the bag.
bool ScrapZiroveThrowable::MagicBagWall(const engine::Collider* other) const
{
    if (!StInBag() || !other) return false;
    const std::string& name = other->GetObject().Name();
    return name.find("Invisible_solid_wall") != std::string::npos || name.find("top collision") != std::string::npos;
}

void ScrapZiroveThrowable::OnCollisionEnter(const engine::Collision& c)
{
    if (!GetObject().ActiveInHierarchy()) return;
    // For a few steps after a tyre's bounce, further contacts only puff. Otherwise one bounce
    // touching two colliders would count as two hits and end the tyre early.
    if (m_BounceCooldown > 0) {
        SmokePuffs(3);
        return;
    }
    ++m_Hits;
    if (IsTyre()) {
        // Compounds with each counted hit: from 40 it goes to 52, then 67.6. ResetValues puts the
        // authored value back.
        if (m_Body) m_Body->SetGravityScale(m_Body->GravityScale() * 1.3f);
        m_BounceCooldown = 3;
        // With m_MaxWallHits at 2, the first hit bounces and returns here; the second falls
        // through to the removal below.
        if (m_Hits < m_MaxWallHits) {
            if (!MagicBagWall(c.collider)) SmokePuffs(3);
            SoundManager::Play("bounce", 0.5f, false, 8, false, 1.0f, 128);
            return;
        }
    }
    // Removal waits for the next OnFixedUpdate instead of pulling the object out during the
    // collision callback. Bag walls never schedule it.
    if (!MagicBagWall(c.collider)) m_WillRemoveTimer = 1;
}

// From here on the piece hurts the boss: its damage collider goes on and the player-killing tag
// comes off. Both last until ResetValues.
void ScrapZiroveThrowable::OnHit(bool fromHero, bool bopped, bool heroFacesRight)
{
    if (!fromHero) return;
    if (m_DamageScrapZiroveCollider) m_DamageScrapZiroveCollider->SetActive(true);
    GetObject().SetTag("Untagged");
    m_Deflecting = true;
    if (m_Body) m_Body->SetGravityScale(120.0f);
    if (m_Destructible) m_Destructible->SetEnabled(false);
    const engine::Vec3 p = GetObject().Position();
    if (bopped) {
        SoundManager::Play("enemy_bopped", 0.7f, false, 8, false, 1.0f, 128);
        const float vx = m_Body ? m_Body->Velocity().x : 0.0f;
        // A bop drives the piece down and keeps its horizontal direction at a fixed 50; a shovel
        // hit sends it up and the way the hero faces.
        if (m_Body) m_Body->SetVelocity({vx >= 0.0f ? 50.0f : -50.0f, -200.0f});
    } else {
        if (m_Body) m_Body->SetVelocity({heroFacesRight ? 300.0f : -300.0f, 330.0f});
        if (m_Shape == ANIM_BONE) {
            for (int i = 0; i < 2; ++i) {
                const float a = static_cast<float>(engine::Random::Range(-10, 10));
                const float b = static_cast<float>(engine::Random::Range(-10, 10));
                ObjectPool::CreateIfPooled("dust puff", 0, p + engine::Vec3{a, b, 0.0f});
            }
        } else if (engine::SceneObject* spark = ObjectPool::CreateIfPooled("junk deflect spark", 0, p)) {
            spark->SetLocalScale(engine::Vec3{heroFacesRight ? 1.0f : -1.0f, 1.0f, 1.0f});
        }
    }
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(8.0f, 8.0f, 1.3f, 0.82f, 1.0f, false, true);
}

void ScrapZiroveThrowable::OnDamagePlayer()
{
    if (!m_Deflecting) Remove(false);
}

void ScrapZiroveThrowable::OnDamageEnemy()
{
    if (m_Deflecting) Remove(false);
}
