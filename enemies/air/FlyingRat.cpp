/*
 * Moves the rat through two alternating states and settles what happens at its death.
 * PhysicsUpdate, called from the enemy's step, bobs the rat around m_SavedY while hovering, picks
 * m_Target when the hover ends and then moves toward it for a fixed number of steps. Die throws
 * the two debris pieces and, by type, leaves a drill or a bomb in the rat's current room.
 * m_InitialActivated keeps the rat at its starting place until the hero has been noticed.
 */
#include "enemies/air/FlyingRat.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/SnowGlobeLink.hpp"
#include "enemies/ground/droids/SmallRidur.hpp"
#include "levelgen/Level.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr float kBobHeight = 3.5f;
constexpr int kBobPeriodFrames = 80;
constexpr float kScatterShare = 1.5f;   // the dart lands within distance / 1.5 of the hero
constexpr float kTiny = 0.00001f;
constexpr int kDropGraceFrames = 25;
constexpr float kBombWallProbe = 7.0f;
constexpr float kBombPop = 150.0f;
} // namespace

void FlyingRat::OnStart() { m_SavedY = GetObject().Position().y; }

// Goes through the body when there is one, which leaves z out; without a body the object itself is
// moved.
void FlyingRat::MoveTo(engine::Vec3 position)
{
    engine::Rigidbody* body = m_Enemy ? m_Enemy->m_Body : nullptr;
    if (body) {
        body->SetPosition({position.x, position.y});
    } else {
        GetObject().SetPosition(position);
    }
}

void FlyingRat::PhysicsUpdate()
{
    if (!m_Enemy || !m_Anim) return;
    ++m_Timer;
    if (m_Timer == 1) m_Anim->SetState(HOVERING);
    StageController* stage = StageController::Instance();
    // A rat whose room is not the current one cannot be activated, even with the hero in its zone.
    // Once set, the flag is not cleared in this code.
    if (!m_InitialActivated && stage && m_Enemy->m_Level == stage->m_CurrentLevel) {
        if (m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
        if (m_Enemy->m_WithinReactingZone) m_InitialActivated = true;
    }
    Player* hero = m_Enemy->NearestPlayer();
    const engine::Vec3 here = GetObject().Position();
    if (m_Anim->IsState(HOVERING)) {
        const int t = m_Anim->GetStateTimer(HOVERING);
        // With the factor at 9 the bob peaks near t = 14, about a quarter wave and 3.5 units up.
        // At the default stop of 54 it has run nearly a whole wave, so the modulus of 80 matters
        // only for longer hovers.
        MoveTo({here.x, m_SavedY + kBobHeight * std::sin(static_cast<float>(t % kBobPeriodFrames) / m_HoveringFactor), 0.0f});
        if (t >= m_StopTimer) {
            m_Anim->SetState(MOVING);
            if (m_InitialActivated && hero) {
                const engine::Vec3 h = hero->GetObject().Position();
                const engine::Vec3 d = h - here;
                // For a hero 90 units away the reach is 60, so the target lies up to 60 units off
                // him on each axis; the closer he is, the truer the dart.
                const float reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / kScatterShare;
                const float a = engine::Random::Range(-reach, reach);
                const float b = engine::Random::Range(-reach, reach);
                m_Target = h + engine::Vec3{a, b, 0.0f};
            } else {
                // A rat not yet activated, or without a hero, aims at its own place, so the states
                // go on alternating without leading it away.
                m_Target = GetObject().Position();
            }
        }
    }
    // Asked afresh and not as an else, so that the step which ends the hover can already make the
    // first move.
    if (m_Anim->IsState(MOVING)) {
        const engine::Vec3 p = GetObject().Position();
        engine::Vec3 d = m_Target - p;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // On top of the target there is no direction to take, and dividing by the length would
        // fail.
        d = length < kTiny ? engine::Vec3{} : engine::Vec3{d.x / length, d.y / length, d.z / length};
        // The speed is in units per step: 1.2 over the default 26 steps covers about 31 units. The
        // move ends by time and not on arrival, so a far target is not reached in one dart.
        MoveTo(p + engine::Vec3{d.x * m_Speed, d.y * m_Speed, d.z * m_Speed});
        if (m_InitialActivated && hero) m_Enemy->Flip(p.x < hero->GetObject().Position().x);
        if (m_Anim->GetStateTimer(MOVING) >= m_MoveTimer) {
            m_Anim->SetState(HOVERING);
            // An activated rat hovers where its dart ended. A waiting one keeps its first height,
            // or the offset left over from each bob would add up and make it drift.
            if (m_InitialActivated) m_SavedY = GetObject().Position().y;
        }
    }
}

// Each piece gets a random throw, up and away from its own side. Pieces already gone are skipped,
// and the drop comes after the debris.
void FlyingRat::Die()
{
    const float xs[2][2] = {{30.0f, 60.0f}, {-60.0f, -30.0f}};
    for (int i = 0; i < 2; ++i) {
        const float vx = engine::Random::Range(xs[i][0], xs[i][1]);
        const float vy = engine::Random::Range(220.0f, 280.0f);
        engine::SceneObject* piece = m_Debris[static_cast<size_t>(i)].Get();
        if (!piece) continue;
        piece->SetActive(true);
        // Cut loose with its world place kept, so that the piece does not go away together with
        // the rat.
        piece->SetParent(nullptr, true);
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->SetVelocity({vx, vy});
    }
    // What a snow globe's rat leaves behind is handed to the globe's service as well: the pieces
    // here, the drill or bomb in the drop methods.
    if (m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) {
        for (const auto& handle : m_Debris) {
            if (engine::SceneObject* piece = handle.Get()) SnowGlobeLink::Services().addCustomDebris(*piece);
        }
    }
    if (m_Type == TYPE::RIDUR) DropDrill();
    if (m_Type == TYPE::BOMB) DropBomb();
}

void FlyingRat::DropDrill()
{
    Level* level = m_Enemy ? m_Enemy->CurrentLevel() : nullptr;   // the room it is in now
    // Set up by its own first step; for its first counted steps it neither hurts nor breaks.
    SmallRidur* drill = SmallRidur::Spawn(SmallRidur::kTemplate, GetObject().Position(), level, false);
    if (!drill) return;
    drill->DisableDestructibleForDuration(kDropGraceFrames);
    drill->DisableDeadlyForDuration(kDropGraceFrames);
    if (m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) SnowGlobeLink::Services().addCustomDebris(drill->GetObject());
}

void FlyingRat::DropBomb()
{
    Level* level = m_Enemy ? m_Enemy->CurrentLevel() : nullptr;
    const engine::Vec3 at = GetObject().Position();
    engine::SceneObject* obj = engine::Templates::Has(Bomb::kTemplateName)
                                   ? engine::Templates::TryInstantiate(Bomb::kTemplateName, at, level ? &level->GetObject() : nullptr)
                                   : nullptr;
    Bomb* bomb = obj ? obj->GetComponent<Bomb>() : nullptr;
    if (!bomb) {
        engine::Log::Error("flying rat: template \"" + std::string(Bomb::kTemplateName) + "\" makes no bomb; the rat drops none");
        if (obj) engine::Destroy(obj);
        return;
    }
    // Set once more in world space, so the bomb starts at the rat's place whatever the level's
    // transform did to it as a child.
    obj->SetPosition(at);
    bomb->m_Level = level;
    bool inWall = false;
    if (TileGrid* grid = level ? level->FrontTileGrid() : nullptr) {
        // The tile grid counts from the level's own origin, so the world position is made local
        // before it becomes a cell.
        const engine::Vec3 local = at - level->GetObject().Position();
        const Int2 cell = TileGrid::GridPositionFromPosition({local.x, local.y});
        const DiggableTile* tile = grid->GetDiggableTile(cell.x, cell.y, true);
        inWall = tile && tile->m_DiggableTileSet && tile->m_DiggableTileSet->m_Id == DiggableTileSet::MAGIC;
    }
    // Asked only when the tile test found nothing: solid matter within 7 units counts as a wall
    // too.
    if (engine::World* world = engine::World::Current(); !inWall && world) {
        const engine::QueryFilter solid{engine::Layers::GetMask({"Default", "Spike", "Destructible"}), false};
        inWall = engine::Physics::Of(*world).OverlapCircle({at.x, at.y}, kBombWallProbe, solid) != nullptr;
    }
    // A bomb that starts inside a wall would be held there, so it is let through before it gets
    // its upward push.
    if (inWall) bomb->FallThroughWalls();
    if (auto* body = obj->GetComponent<engine::Rigidbody>()) body->SetVelocity({0.0f, kBombPop});
    if (m_Enemy && m_Enemy->IsSpawnedDuringSnowGlobe) SnowGlobeLink::Services().addCustomDebris(*obj);
}

// The place where the rat now stands becomes its hover height; a rat from the book of cheese is
// removed instead of kept.
void FlyingRat::Reset()
{
    m_SavedY = GetObject().Position().y;
    if (m_FromBookOfCheese && m_Enemy) m_Enemy->RemoveSafely();
}

void FlyingRat::Deactivate()
{
    if (m_Enemy && m_Enemy->m_Body) m_Enemy->m_Body->SetVelocity({});
}
