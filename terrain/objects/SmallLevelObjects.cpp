/*
 * Runs three small level objects that share no state with each other. Draw bridges enter
 * themselves in a list per level and leave it when destroyed. Bombable walls are built from one
 * template per theme, ask the stage for a bomb pair, and break when a fire explosion reaches them.
 * Rebounders play a moving or static clip and, while moving, shed particles along the line between
 * their two ends.
 */
#include "terrain/objects/SmallLevelObjects.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Random.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "save/SaveContext.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"
#include "terrain/objects/IGroundLevel.hpp"
#include "terrain/objects/IGroundStage.hpp"

namespace {

// Created on first use, so it is ready whatever order other statics are set up in.
std::map<const IGroundLevel*, std::vector<DrawBridge*>>& Bridges()
{
    static std::map<const IGroundLevel*, std::vector<DrawBridge*>> bridges;
    return bridges;
}

constexpr int kBombableWallThemes = 7;
constexpr std::string_view kBombableWallPicture = "bombable wall ";
constexpr std::string_view kBlowUpWallQuest = "BLOW_UP_WALL";
constexpr int kBlowUpAWallMemento = 31;   // Memento::ID BLOW_UP_A_WALL   // one per theme, MUSHROOM 1 ... CHRYSTAL_CORE 7

} // namespace

// ---------------------------------------------------------------- draw bridge

void DrawBridge::Init(const ObjectImporter::INIT_DATA& data) { InitInLevel(GroundLevelOf(data.level)); }

// A bridge without a level is not listed, and OnDestroy then has nothing to undo.
void DrawBridge::InitInLevel(IGroundLevel* level)
{
    m_Level = level;
    if (level) Bridges()[level].push_back(this);
}

// Asking for a level without bridges adds an empty list for it. The reference ends when the
// level's last bridge is destroyed, so do not keep it beyond that.
std::vector<DrawBridge*>& DrawBridge::LevelBridges(const IGroundLevel* level) { return Bridges()[level]; }

void DrawBridge::OnDestroy()
{
    if (!m_Level) return;
    // m_Level serves only as a key here and is not followed, so the level itself may already be
    // gone.
    auto it = Bridges().find(m_Level);
    if (it == Bridges().end()) return;
    std::erase(it->second, this);
    // Dropping the empty list keeps a later level at the same address from finding an old entry.
    if (it->second.empty()) Bridges().erase(it);
}

// ---------------------------------------------------------------- bombable wall

void BombableWall::RegisterTemplates()
{
    for (int theme = 1; theme <= kBombableWallThemes; ++theme) {
        // Theme 3, for example, gets the picture "bombable wall 3"; theme is captured by value
        // because the builder runs after the loop has moved on.
        engine::Templates::Register(std::string(kTemplatePrefix) + std::to_string(theme),
                                    [theme](engine::SceneObject& root, const engine::Value&) {
                                        BombableWall& wall = root.AddComponent<BombableWall>();
                                        engine::SpriteRenderer& look = root.AddComponent<engine::SpriteRenderer>();
                                        look.SetSprite(engine::SpriteLibrary::Get(std::string(kBombableWallPicture) + std::to_string(theme)));
                                        look.SetSortingLayerName(TerrainLayers::kSolid);
                                        root.AddComponent<engine::BoxCollider>().SetSize({16.0f, 32.0f});
                                        root.CreateChild("broken").SetActive(false);
                                        root.SetTag("destructible");
                                        GroundObjects::AddImporter<BombableWall>(root);
                                        engine::Handle<BombableWall> handle(&wall);
                                        if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
                                            attach(root, [handle](const GroundHit& hit) {
                                                if (BombableWall* w = handle.Get()) w->OnHitEvent(hit);
                                            });
                                        }
                                    });
    }
}

void BombableWall::Init(const ObjectImporter::INIT_DATA& data)
{
    // Without a stage the wall gets no pair, but OnHitEvent can still break it.
    IGroundStage* stage = GroundStage::Current();
    if (!stage) return;
    // The wall of the escape room's quest shuts the owl and the ravada vuzazi out of its side room.
    stage->OfferSideRoomBlockade(GetObject(), data.level, kBlowUpWallQuest);
    stage->AddPairObject(GetObject(), IGroundStage::kBomb);
}

// Hits by the hero do not count. The hitting object must have "explosion trigger" in its name and
// s_IsFireDamage must accept it; while that hook is unset the wall cannot be broken by hits.
void BombableWall::OnHitEvent(const GroundHit& hit)
{
    if (hit.byHero || !hit.hitObject) return;
    if (hit.hitObject->Name().find("explosion trigger") == std::string::npos) return;
    if (!s_IsFireDamage || !s_IsFireDamage(*hit.hitObject)) return;
    BreakWall();
}

void BombableWall::BreakWall()
{
    m_Broken = true;
    engine::SceneObject& self = GetObject();
    const engine::Vec3 at = self.Position();
    self.SetActive(false);
    if (self.ChildCount() > 0) self.Children().front()->SetActive(true);
    for (engine::SceneObject* piece : m_Debris) {
        if (!piece) continue;
        // Each piece is taken out of the wall, which has just been switched off, before it is
        // thrown upwards.
        piece->SetParent(nullptr, true);
        const float vx = engine::Random::Range(-50.0f, 50.0f);
        const float vy = engine::Random::Range(90.0f, 140.0f);
        GroundObjects::SetVelocity(*piece, {vx, vy});
    }
    for (int i = 0; i < 10; ++i) {
        const float dx = engine::Random::Range(-24.0f, 24.0f);
        const float dy = engine::Random::Range(-32.0f, 32.0f);
        // The first six puffs are small and the last four are secret puffs, scattered over 48 by
        // 64 units around the wall's position.
        GroundObjects::FromPool(i < 6 ? "dust puff small" : "secret dust puff", 0, {at.x + dx, at.y + dy, at.z});
    }
    GroundObjectLinks::Services().shake(4.0f, 12.0f, 1.3f, 0.82f);
    SaveContext::Progress().UnlockMemento(kBlowUpAWallMemento, false, true);
}

// ---------------------------------------------------------------- rebounder

void Rebounder::OnStart()
{
    // While the hook is unset, m_Moving keeps the value it was given.
    if (s_HasPathPoints) m_Moving = s_HasPathPoints(GetObject());
    if (m_Anim) {
        m_Anim->PlayAnimation(m_Moving ? "moving" : "static", true);
    }
    // The direction from m_End2 to m_End1, worked out once: ends at (14, 0) and (-14, 0) give an
    // angle of 0. Moving the ends later does not change it.
    m_Angle = std::atan2(m_End1.y - m_End2.y, m_End1.x - m_End2.x);
}

void Rebounder::OnFixedUpdate()
{
    ++m_Timer;
    if (!m_Moving) return;
    // A step on the period always emits; the others do so only on a draw of 0, which adds
    // irregular extras.
    if (m_Timer % kParticlePeriod != 0 && engine::Random::Range(0, 20) != 0) return;
    const float r = engine::Random::Range(-14.0f, 14.0f);
    const engine::Vec3 p = GetObject().Position();
    // Places the particle r units along the rebounder's line and 4 lower: r 7 at angle 0 gives x +
    // 7, y - 4.
    const engine::Vec3 at{p.x + r * std::cos(m_Angle), p.y + r * std::sin(m_Angle) - 4.0f, 0.0f};
    ObjectPool* pool = ObjectPool::Instance();
    // The pool is asked for particles only if it has an entry of that name; the counter below goes
    // up either way.
    if (pool && pool->objTotals.count(std::string(kParticlePool))) pool->CreateRandom(kParticlePool, at, &GetObject());
    ++m_ParticlesEmitted;
}

void Rebounder::HitEffect()
{
    if (m_HitEffect_prefab.empty()) return;
    engine::SceneObject* effect = engine::Templates::TryInstantiate(m_HitEffect_prefab, {}, &GetObject());
    // The offset is local, so the effect keeps its place relative to the rebounder.
    if (effect) effect->SetLocalPosition({8.0f, -8.0f, 0.0f});
}
