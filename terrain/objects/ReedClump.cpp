/*
 * Builds reed clumps that sway, can be cut and can fall apart. Each template has an animated
 * picture and a trigger box whose hits go to OnHit. On a fixed step, water or a hero close by
 * feeds one of two push counters, and AnimationStep turns those counters into sway clips. OnHit
 * cuts a clump once, after which its fixed step does nothing more; DestroyAllAtOnce instead hides
 * the picture and throws the stems as loose pieces.
 */
#include "terrain/objects/ReedClump.hpp"

#include <cmath>
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/links/HeroLink.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/ITerrainLevel.hpp"
#include "terrain/SpringyMushroom.hpp"
#include "terrain/TerrainLayers.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/GroundObjectSupport.hpp"

namespace {

constexpr float kHeroReachSquared = 676.0f;   // 26 units
constexpr float kHeroPushSpeed = 5.0f;
constexpr float kCameraReach = 20.0f;
constexpr int kStemLifetimeSteps = 50;
constexpr int kMazeStart = 14;   // SPECIAL_ROOM_TYPE MAZE_START
constexpr int kMazeNormal = 15;

bool IsLoop(const std::string& name) { return name.find("loop") != std::string::npos; }

} // namespace

// Registers ReedClump1 to ReedClump7, all built the same way.
void ReedClump::RegisterTemplates()
{
    for (int i = 1; i <= kTemplates; ++i) {
        engine::Templates::Register(std::string(kTemplatePrefix) + std::to_string(i), [](engine::SceneObject& root, const engine::Value&) {
            ReedClump& clump = root.AddComponent<ReedClump>();
            engine::SceneObject& body = root.CreateChild("anim");
            body.AddComponent<engine::SpriteRenderer>().SetSortingLayerName(TerrainLayers::kSolid);
            Animated& anim = body.AddComponent<Animated>();
            // The library clips carry the prefix "reeds ", and each is renamed to its short form
            // here because AnimationStep and OnHit use the short names.
            for (const char* name : {"idle", "left start", "left loop", "left end", "right start", "right loop", "right end", "cut"}) {
                anim.AddAnimationFromLibrary(std::string("reeds ") + name).name = name;
            }
            clump.m_Anim = &anim;
            // A plant: swings and digs find it, but the hero and what falls pass through it.
            engine::BoxCollider& hitBox = root.AddComponent<engine::BoxCollider>();
            hitBox.SetSize({12.0f, 12.0f});
            hitBox.SetTrigger(true);
            root.SetTag("destructible");
            // The receiver holds a handle, so a hit that arrives after the clump is gone does
            // nothing.
            engine::Handle<ReedClump> handle(&clump);
            if (auto& attach = GroundObjectLinks::Services().attachHitReceiver) {
                attach(root, [handle](const GroundHit& hit) {
                    if (ReedClump* c = handle.Get()) c->OnHit(hit);
                });
            }
        });
    }
}

// Needed before OnStart, which takes the sorting order from pos, and before the fixed steps, which
// look for water in that cell.
void ReedClump::SetTileGrid(TileGrid* tileGrid, Int2 pos)
{
    m_TileGrid = tileGrid;
    m_GridPos = pos;
}

void ReedClump::OnStart()
{
    if (!m_Anim) return;
    engine::SceneObject& body = m_Anim->GetObject();
    // Mirrors some clumps at random for variety; AnimationStep reads the sign of this scale to
    // choose the matching side.
    body.SetLocalScale(engine::Random::Range(0, 2) != 0 ? engine::Vec3{-1.0f, 1.0f, 1.0f} : engine::Vec3{1.0f, 1.0f, 1.0f});
    // Neighbouring editor tiles alternate between two orders, so clumps that overlap do not share
    // one: x 4 gives 55, x 6 gives 54.
    if (engine::SpriteRenderer* r = body.GetComponent<engine::SpriteRenderer>()) r->SetSortingOrder(55 ^ ((m_GridPos.x / 2) & 1));
}

// Returns the square of the distance, to be compared with kHeroReachSquared: a hero 10 across and
// 24 up gives 676, which is just out of reach. Without a hero the result is too large to count as
// near.
float ReedClump::PlayerDistance() const
{
    const std::optional<engine::Vec2> hero = StageLink::HeroPosition();
    if (!hero) return 1.0e12f;
    const engine::Vec3 p = GetObject().Position();
    return (hero->x - p.x) * (hero->x - p.x) + (hero->y - p.y) * (hero->y - p.y);
}

// Counts steps pushed one way and clears the other way, so at most one counter is above zero.
void ReedClump::Push(bool right)
{
    if (right) {
        ++m_PushedRightTimer;
        m_PushedLeftTimer = 0;
    } else {
        ++m_PushedLeftTimer;
        m_PushedRightTimer = 0;
    }
}

void ReedClump::OnFixedUpdate()
{
    if (m_IsCut) return;
    const GroundObjectServices& services = GroundObjectLinks::Services();
    // Only height counts here: with a camera half height of 100, a clump more than 120 above or
    // below the camera stands still.
    if (std::abs(GetObject().Position().y - services.cameraPosition().y) > services.cameraHalfHeight() + kCameraReach) return;
    const WaterTile* water = m_TileGrid ? m_TileGrid->GetTile(m_GridPos.x, m_GridPos.y).m_WaterTile : nullptr;
    // Water in the cell decides alone; the hero is not looked at until it is gone.
    if (water) {
        Direction = s_WaterFacing ? s_WaterFacing(*water) : 0;
        if (Direction != 0) Push(Direction == 1);
    } else {
        Direction = 0;
        bool pushed = false;
        const IStageLink* stage = StageLink::Current();
        const IHeroLink* hero = stage ? stage->Hero(0) : nullptr;
        if (hero && PlayerDistance() < kHeroReachSquared && std::abs(hero->Velocity().x) > kHeroPushSpeed) {
            Push(s_HeroGoingRight ? s_HeroGoingRight() : hero->Velocity().x > 0.0f);
            pushed = true;
        }
        // One step without a push starts the count again, so a hero has to keep brushing past for
        // kPushSteps steps in a row before the reeds sway.
        if (!pushed) m_PushedRightTimer = m_PushedLeftTimer = 0;
    }
    AnimationStep();
}

// Moves the clips from idle to a start, from a finished loop to the next loop, and from a finished
// loop to its end once the push stops. Nothing here leaves a start or end clip. A loop is changed
// only when it has finished, so the sway does not jump.
void ReedClump::AnimationStep()
{
    if (!m_Anim) return;
    const bool mirrored = !(m_Anim->GetObject().LocalScale().x > 0.0f);
    const std::string current = m_Anim->GetCurrentAnimation();
    const bool loopDone = IsLoop(current) && m_Anim->HasFinished();
    auto sway = [&](bool right) {
        // On a mirrored clump the clips show the opposite side, so a push to the right picks "left
        // start", which then appears to lean right.
        const bool towardRight = right != mirrored;
        if (current == "idle") {
            m_Anim->PlayAnimation(towardRight ? "right start" : "left start", false);
        } else if (loopDone) {
            m_Anim->PlayAnimation(towardRight ? "right loop" : "left loop", true);
        }
    };
    if (m_PushedRightTimer >= kPushSteps) {
        sway(true);
    } else if (m_PushedLeftTimer >= kPushSteps) {
        sway(false);
    } else if (loopDone) {
        // The running clip already allows for mirroring, so its own name picks the end.
        if (current == "left loop") m_Anim->PlayAnimation("left end", false);
        if (current == "right loop") m_Anim->PlayAnimation("right end", false);
    }
}

void ReedClump::CutBurst()
{
    // Without a prefab name the method leaves before making any random draw.
    if (m_CutParticle_prefab.empty()) return;
    const engine::Vec3 p = GetObject().Position();
    const float rise = engine::Random::Range(6.0f, 9.0f);
    engine::SceneObject* burst = engine::Templates::TryInstantiate(m_CutParticle_prefab, {p.x, p.y + rise, p.z});
    // The mirror is drawn whether or not the burst could be made, so the run's draws stay in step.
    const bool mirrored = engine::Random::Range(0, 2) != 0;
    if (burst && mirrored) burst->SetLocalScale({-1.0f, 1.0f, 1.0f});
}

void ReedClump::OnHit(const GroundHit& hit)
{
    // m_IsCut turns away later hits, so a clump is cut and can pay out gems only once.
    if (!hit.byHero || hit.downThrust || m_IsCut || (s_SnowGlobePlaying && s_SnowGlobePlaying())) return;
    if (m_Anim) m_Anim->PlayAnimation("cut", true);
    m_IsCut = true;
    CutBurst();
    if (engine::Random::Range(0, 3) != 0) return;
    const ITerrainLevel* level = m_TileGrid ? m_TileGrid->m_TerrainLevel : nullptr;
    const int room = level ? level->SpecialRoomType() : 0;
    // Clumps in these two maze rooms can be cut but give no gems.
    if (room == kMazeStart || room == kMazeNormal) return;
    const int r = engine::Random::Range(0, 20);
    const engine::Vec3 p = GetObject().Position();
    GroundGemSpawn spawn;
    // A draw of 0 is worth 10, 1 to 3 are worth 5, and the rest 1.
    spawn.value = r == 0 ? 10 : r <= 3 ? 5 : 1;
    spawn.position = {p.x, p.y + 8.0f, p.z};
    spawn.collectDelay = 15;
    spawn.horSpeed = 0.0f;
    GroundObjectLinks::SpawnGems(spawn);
}

void ReedClump::DestroyAllAtOnce()
{
    CutBurst();
    if (m_Anim) m_Anim->GetObject().SetActive(false);
    engine::SceneObject& self = GetObject();
    std::vector<engine::SceneObject*> stems;
    for (const auto& child : self.Children()) {
        if (child->Name().find("Reed") != std::string::npos) stems.push_back(child.get());
    }
    for (engine::SceneObject* stem : stems) {
        const SpringyMushroom* spring = stem->GetComponent<SpringyMushroom>();
        // A springy stem gives its head's position and sprite to the piece; other stems give their
        // own.
        engine::SceneObject* head = spring && spring->m_Head ? spring->m_Head : stem;
        // The piece is created in the scene and not under the clump, so it can fall after the
        // clump is switched off.
        engine::SceneObject& piece = self.GetScene()->CreateObject("reed piece");
        piece.SetPosition(head->Position());
        if (const engine::SpriteRenderer* r = head->GetComponent<engine::SpriteRenderer>()) {
            piece.AddComponent<engine::SpriteRenderer>().SetSprite(r->GetSprite());
        }
        engine::Rigidbody& body = piece.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(50.0f);
        const float vx = engine::Random::Range(-50.0f, 50.0f);
        const float vy = engine::Random::Range(50.0f, 100.0f);
        body.SetVelocity({vx, vy});
        // The spin is 140 to 240 either way, so no piece falls without turning.
        float spin = engine::Random::Range(140.0f, 240.0f);
        if (engine::Random::Range(0, 2) != 0) spin = -spin;
        body.SetAngularVelocity(spin);
        // The piece falls for its lifetime, then goes: it belongs to no pool.
        Debris& debris = piece.AddComponent<Debris>();
        debris.m_LifeTime = kStemLifetimeSteps;
        debris.m_Body = &body;
        debris.m_PoolObject = false;
        if (self.ActiveSelf()) self.SetActive(false);
    }
}
