/*
 * A blast is a pooled trigger circle that lives for a few fixed steps. Spawn takes one from the
 * pool, checks that its damage source is linked, then writes radius, targets and damage over the
 * defaults that OnEnable restored. From then on OnFixedUpdate counts steps, digs the hole once and
 * switches the object off. The object's tag says whom the blast is aimed at, so ResetForUse and
 * SetTargetElements both write it.
 */
#include "enemies/framework/Explosion.hpp"

#include <set>
#include <string>

#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kKillPlayerTag = "kill player";
constexpr std::string_view kKillEnemiesTag = "kill enemies";
constexpr std::string_view kKillAllTag = "kill all";
constexpr float kDefaultRadius = 40.0f;

void BuildExplosionTrigger(engine::SceneObject& root, const engine::Value& /*values*/)
{
    engine::CircleCollider& circle = root.AddComponent<engine::CircleCollider>();
    circle.SetRadius(kDefaultRadius);
    circle.SetTrigger(true);
    DoDamage& damage = root.AddComponent<DoDamage>();
    Explosion& blast = root.AddComponent<Explosion>();
    blast.m_Collider = &circle;
    blast.m_Damage = &damage;
    root.SetTag(std::string(kKillEnemiesTag));
}
} // namespace

void Explosion::RegisterTemplate() { engine::Templates::Register(std::string(kTemplateName), BuildExplosionTrigger); }

Explosion* Explosion::Spawn(std::string_view caller, engine::Vec3 position, float radius, int damagePoints,
                            TARGET_ELEMENT targets, bool destroyDirt)
{
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* object = pool ? pool->Create(kTemplateName, 0, position) : nullptr;
    Explosion* blast = object ? object->GetComponent<Explosion>() : nullptr;
    if (!blast || !blast->m_Damage) {
        // Once per caller: a used-up entry would otherwise name every later blast.
        static std::set<std::string, std::less<>> s_Logged;
        if (s_Logged.insert(std::string(caller)).second) {
            engine::Log::Error(std::string("explosion: no \"explosion trigger\" to give to ") + std::string(caller) +
                               "; its blast hurts and digs nothing");
        }
        // An object that came without the needed parts is switched off, so a half-built one is not
        // left in play.
        if (object) object->SetActive(false);
        return nullptr;
    }
    // These come after Create because enabling the object resets the tag and the dirt flag. Radius
    // and damage points are not part of that reset, so code that takes the object from the pool
    // without Spawn has to set both itself.
    blast->SetRadius(radius);
    blast->SetTargetElements(targets, destroyDirt);
    blast->m_Damage->m_DamagePoints = damagePoints;
    return blast;
}

void Explosion::SetRadius(float radius)
{
    if (m_Collider) m_Collider->SetRadius(radius);
}

float Explosion::Radius() const { return m_Collider ? m_Collider->Radius() : 0.0f; }

void Explosion::SetTargetElements(TARGET_ELEMENT targetElements, bool destroyDirt)
{
    m_DestroyDirt = destroyDirt;
    switch (targetElements) {
    case TARGET_ELEMENT::PLAYER: GetObject().SetTag(std::string(kKillPlayerTag)); break;
    case TARGET_ELEMENT::ENEMIES: GetObject().SetTag(std::string(kKillEnemiesTag)); break;
    case TARGET_ELEMENT::ALL: GetObject().SetTag(std::string(kKillAllTag)); break;
    }
}

void Explosion::OnEnable() { ResetForUse(); }

// No caller's settings leak into the next use; the damage points are every caller's own to set.
void Explosion::ResetForUse()
{
    // The count must go back to zero: OnFixedUpdate compares with ==, and a count already past
    // m_ExplodeTime would never switch the object off.
    timer = 0;
    m_ID = std::string(kDefaultId);
    GetObject().SetTag(std::string(kKillEnemiesTag));
    m_DestroyDirt = true;
    m_ExplodeTime = kDefaultExplodeTime;
    m_DigTime = kDefaultDigTime;
    if (!m_Damage) return;
    DoDamage& d = *m_Damage;
    d.m_UseAlternateDamageForBigEnemies = false;
    d.m_IsExplosion = true;
    d.m_IsFromPlayer = false;
    d.m_EnemyInstantKill = false;
    d.m_DestroyCollectibles = true;
    d.m_CollectCollectibles = false;
    d.m_MakesGemsFall = false;
    d.m_ApplyForceToGems = false;
    d.m_IgnoreDestructible = false;
    d.m_BreaksDestructibleTiles = false;
    d.m_EnemyBlackList.clear();
    d.m_IsFire = true;
    d.ChainFromPlayer = nullptr;
    d.IsChainExplode = false;
    d.SetChainExplodeCount(0);
    d.m_EnemyEvent.Clear();
    d.m_RelicId.clear();
    d.m_UseEnemyHitCooldown = false;
    d.m_EnemyHitCooldown = 8;
}

void Explosion::OnFixedUpdate()
{
    // The count rises before the tests, so the first step reads 1: with the defaults the dig comes
    // on step 1 and the end on step 3. Digging is tested first, so equal times still dig.
    ++timer;
    if (timer == m_DigTime && m_DestroyDirt) DigCircle();
    if (timer == m_ExplodeTime) GetObject().SetActive(false);
}

void Explosion::DigCircle()
{
    StageController* stage = StageController::Instance();
    Level* level = stage ? dynamic_cast<Level*>(stage->CurrentLevel()) : nullptr;
    // Digging goes through the hero's shovel and needs a current level of type Level; without
    // either, the blast still hurts but leaves the dirt.
    Vazovi* shovel = level ? Vazovi::Instance() : nullptr;
    if (!shovel) return;
    shovel->Dig(GetObject().Position(), level, Radius(), true, false, 0);
}
