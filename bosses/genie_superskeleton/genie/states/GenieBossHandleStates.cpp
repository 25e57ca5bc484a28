// The lamp-handle room: the genie sits at the room's numbered waypoints and shoots straight at the
// hero; every hit sends it on to the next waypoint.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "foundation/effects/motion/Shake.hpp"

namespace Enemies::Genie_Boss {

namespace {

constexpr float kHandleShake = 1.0f;
constexpr float kHandleShakeSpeed = 1.3f;
constexpr float kHandleShakeDecrease = 0.87f;

void StartHandleShake(GenieBoss& genie)
{
    if (genie.shake) genie.shake->StartShake(kHandleShake, kHandleShake, true, kHandleShakeSpeed, kHandleShakeDecrease);
}

// The room's waypoint lists 1 to 6 that hold a point, lowest first.
std::vector<int> PresentPriorities(const GenieBoss::GenieBossLevelData& room)
{
    std::vector<int> present;
    for (int p = 1; p <= GenieBoss::Handle::kWaypointCount; ++p) {
        const auto it = room.waypoints.find(p);
        if (it != room.waypoints.end() && !it->second.empty()) present.push_back(p);
    }
    return present;
}

// The teleport into the handle fight and back to the next waypoint; without a point it goes to
// where the genie already is.
void TeleportToWaypoint(GenieBoss::GenieBossState& from, int index)
{
    auto* teleport = from.GetState<GenieBoss::Teleport>();
    if (!teleport) return;
    const GenieBoss::GenieBossLevelData* room = from.genie->curLevelData;
    const std::optional<engine::Vec3> at = room ? GenieBoss::Handle::WaypointPosition(*room, index) : std::nullopt;
    teleport->SetTargetPos(at ? *at : from.GetCentre());
    teleport->SetNextState(std::string(GenieBoss::Handle::Key));
    from.ChangeState<GenieBoss::Teleport>();
}

} // namespace

std::optional<engine::Vec3> GenieBoss::Handle::WaypointPosition(const GenieBossLevelData& room, int index)
{
    const std::vector<int> present = PresentPriorities(room);
    if (present.empty()) return std::nullopt;
    // Index 7 comes after six hits that left some of the room's damage: the last waypoint again.
    const int nth = std::clamp(index, 1, static_cast<int>(present.size()));
    return room.waypoints.at(present[static_cast<size_t>(nth - 1)]).front().position;
}

std::string GenieBoss::Handle::MissingWaypoints(const GenieBossLevelData& room)
{
    const std::vector<int> present = PresentPriorities(room);
    std::string missing;
    for (int p = 1; p <= kWaypointCount; ++p) {
        if (std::find(present.begin(), present.end(), p) != present.end()) continue;
        missing += (missing.empty() ? "" : ", ") + std::to_string(p);
    }
    return missing;
}

// --- HandleStart

void GenieBoss::HandleStart::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    if (const GenieBossLevelData* room = genie->curLevelData; room && namedRooms.insert(room->levelName).second) {
        const std::string missing = Handle::MissingWaypoints(*room);
        if (!missing.empty()) {
            const bool none = !Handle::WaypointPosition(*room, 1);
            engine::Log::Error("genie: lamp_handle room " + room->levelName + " has no waypoint " + missing +
                               (none ? "; the genie stays where it is" : "; the genie uses those it has"));
        }
    }
    TeleportToWaypoint(*this, 1);
}

// --- Handle

void GenieBoss::Handle::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->SetBodyShape(BODY_SHAPE_DEFAULT);
    genie->PlayAnim(ANIM_APPEAR);
    genie->SetBobbing(false, true);
    const GenieBossLevelData* room = genie->curLevelData;
    if (const std::optional<engine::Vec3> at = room ? WaypointPosition(*room, currentWaypointIndex) : std::nullopt) {
        PositionCentredAtPos(*at);
    }
    engine::Log::Info("genie: at handle waypoint " + std::to_string(currentWaypointIndex));
    if (genie->enemy) genie->enemy->Flip(GetGeniePos().x < GetLevelCentre().x);
}

void GenieBoss::Handle::DoOnFixedUpdate(float)
{
    if (shootProjectileCooldownFrames < 1) {
        shootProjectileCooldownFrames = engine::Random::Range(shootProjectileCooldownMinFrames, shootProjectileCooldownMaxFrames);
        return;
    }
    --shootProjectileCooldownFrames;
    if (shootProjectileCooldownFrames == shootProjectileTelegraphTimeFrames) {
        FacePlayer();
        StartHandleShake(*genie);
    }
    if (shootProjectileCooldownFrames == 0) {
        FacePlayer();
        if (genie->shake) genie->shake->StopShake();
        // Straight at the hero, no angle limit; no clip or sound goes with it.
        const engine::SceneObject* point = genie->elecPairsProjectileSpawnPointBelow;
        const engine::Vec3 from = point ? point->Position() : GetCentre();
        const engine::Vec3 d = GetPlayerPos() - from;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        const engine::Vec2 dir = len > 1e-5f ? engine::Vec2{d.x / len, d.y / len} : engine::Vec2{genie->enemy && !genie->enemy->m_GoingRight ? -1.0f : 1.0f, 0.0f};
        GenieBoss::ShootProjectile(from, dir, genie->curLevelData ? genie->curLevelData->index : -1);
    }
}

void GenieBoss::Handle::OnHit(Enemy::TakeHitData* data)
{
    // A handle hit is worth 1, taken alike from the room's pool and from the enemy (the base rules
    // take what the hit carries from the pool, and the enemy then loses the same).
    if (data && data->damage > kHandleHitDamage) data->damage = kHandleHitDamage;
    GenieBossState::OnHit(data);
    // Whatever the rules made of it, the genie moves on.
    ++currentWaypointIndex;
    if (currentWaypointIndex <= kWaypointCount) ChangeState<HandleHurt>();
}

// --- HandleHurt

void GenieBoss::HandleHurt::OnStateEnter()
{
    GenieBossState::OnStateEnter();
    genie->PlayAnim(ANIM_IDLE);
    StartHandleShake(*genie);
}

void GenieBoss::HandleHurt::DoOnFixedUpdate(float)
{
    if (timerFrames != kTeleportFrame) return;
    const Handle* handle = GetState<Handle>();
    TeleportToWaypoint(*this, handle ? handle->currentWaypointIndex : 1);
}

} // namespace Enemies::Genie_Boss
