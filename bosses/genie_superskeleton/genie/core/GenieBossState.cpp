/*
 * Gives the genie's fight states their shared frame: timers and clean-up on entry and exit, a
 * fixed order of checks on each tick, the handling of hits, and position helpers. A tick may hand
 * over to another state before the state's own DoOnFixedUpdate runs. Hits and ticks meet in the
 * room's damage pool: OnHit drains it, and a later tick finds it empty and changes to LevelDefeat.
 */
#include "bosses/genie_superskeleton/genie/core/GenieBossState.hpp"

#include <algorithm>
#include <cmath>

#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace Enemies::Genie_Boss {

using State_ = GenieBoss::GenieBossState;

void State_::OnStateEnter()
{
    State::OnStateEnter();
    timerFrames = 0;
    timerSeconds = 0.0f;
    const std::string key = GetKey();
    // Logs the part after the last dot; without a dot rfind gives npos, which wraps to 0 here, and
    // the whole key is logged.
    engine::Log::Info("genie state: " + key.substr(key.rfind('.') + 1));
}

// Undoes the body shape, shake, bobbing, tint and flashes whichever state set them, so the next
// state starts from a neutral genie.
void State_::OnStateExit()
{
    State::OnStateExit();
    genie->SetBodyShape(BODY_SHAPE_DEFAULT);
    if (genie->shake) genie->shake->StopShake();
    genie->StopBobbing();
    genie->SetNormalTint();
    genie->StopAppearFlash();
    genie->StopDisappearFlash();
}

void State_::CallFixedUpdateEvents(float dt)
{
    StageController* stage = StageController::Instance();
    Level* current = stage ? stage->m_CurrentLevel : nullptr;
    // Room change first: it wins over the room defeat of the same tick.
    if (CheckForLevelChange() && current && genie->enemy && current != genie->enemy->m_Level) {
        if (genie->curLevelData) genie->curLevelData->CheckForHidePhase1HealthBar();
        // The follow-up state is set before the change, so that Disappear already knows to go on
        // to ChangeLevel when it is entered.
        if (Disappear* d = GetState<Disappear>()) d->SetNextState(std::string(ChangeLevel::Key));
        ChangeState<Disappear>();
        return;
    }
    if (CheckForLevelDefeated() && genie->curLevelData && genie->curLevelData->isBattleLevel &&
        genie->curLevelData->DamageLeftToTake() <= 0.0f) {
        ChangeState<LevelDefeat>();
        return;
    }
    // Raised before the parts and the state's own step, so the first DoOnFixedUpdate after entry
    // sees timerFrames at 1.
    ++timerFrames;
    timerSeconds += dt;
    for (GenieBossPart* part : genie->separateParts) {
        if (part) part->OnFixedUpdate(dt);
    }
    DoOnFixedUpdate(dt);
}

void State_::OnHit(Enemy::TakeHitData* data)
{
    if (!data || !genie->enemy) return;
    Enemy& e = *genie->enemy;
    GenieBossLevelData* r = genie->curLevelData;
    if (e.m_Health <= 0.0f || (data->doDamage && data->doDamage->m_IsSpike)) {
        data->CancelHit();
        return;
    }
    if (data->damage < 0.0f) {
        data->damage = 0.0f;
        data->CancelHit();
        return;
    }
    // No room, no pool to take the hit from.
    const float left = r ? r->DamageLeftToTake() : 0.0f;
    // A hit never takes more than the room has left: 5 damage against a pool of 3 becomes 3, and
    // against an empty pool it is cancelled below.
    data->damage = std::min(data->damage, std::max(left, 0.0f));
    if (data->damage <= 0.0f) {
        data->CancelHit();
        return;
    }
    const bool fromPlayer = data->doDamage && data->doDamage->m_IsFromPlayer;
    // A projectile counts whoever fired it; other damage needs a bop, the player or an explosion
    // behind it.
    const bool counts = data->bopped || data->player || fromPlayer || (!fromPlayer && data->projectile) ||
                        (data->doDamage && data->doDamage->m_IsExplosion);
    if (!counts) {
        data->CancelHit();
        return;
    }

    // Parts are matched through the colliders the enemy last touched, and hidden parts are passed
    // over. If none match, the hit is taken on the body and no part can block it.
    std::vector<GenieBossPart*> hitParts;
    for (GenieBossPart* part : genie->separateParts) {
        if (!part || !part->IsVisible()) continue;
        bool touched = false;
        for (const engine::Collider* c : e.m_LastContactedColliders) {
            if (!c) continue;
            const engine::SceneObject* o = &c->GetObject();
            if (std::find(part->solidColliderObjects.begin(), part->solidColliderObjects.end(), o) !=
                part->solidColliderObjects.end()) {
                touched = true;
                break;
            }
        }
        if (touched) hitParts.push_back(part);
    }
    if (!hitParts.empty()) {
        // The hit is stopped only if all touched parts agree on the same answer. If one blocks and
        // another cancels, neither flag holds for all, and this step lets the hit through.
        bool allBlocked = true, allCancelled = true;
        for (GenieBossPart* part : hitParts) {
            GenieBossPart::PartTakeHitData partHit{data, false, false};
            part->OnHit(partHit);
            allBlocked = allBlocked && partHit.isBlocked;
            allCancelled = allCancelled && partHit.isCancelled;
        }
        if (allBlocked) data->BlockHit();
        if (allCancelled) data->CancelHit();
    }
    if (data->blocked || data->canceled) return;
    // The room cannot be null here: without one the damage was cut to 0 and the method has already
    // returned.
    r->SetDamageLeftToTake(r->DamageLeftToTake() - data->damage);
    if (data->bopped) genie->OnBopped();
    // Told to each touched part, including one that blocked while another let the hit through.
    for (GenieBossPart* part : hitParts) part->OnDamageDealt();
}

Player* State_::GetPlayer() { return StageController::CurrentHero(); }

// Without a hero this is the world origin, so distances and directions are then measured to that
// point.
engine::Vec3 State_::GetPlayerPos()
{
    Player* hero = GetPlayer();
    return hero ? hero->GetObject().Position() : engine::Vec3{};
}

CameraController* State_::GetCamera() { return CameraController::Instance(); }

engine::Vec3 State_::GetGeniePos() const { return genie->GetObject().Position(); }

engine::Vec3 State_::GetCentre() const
{
    const engine::Vec2 off = genie->enemy ? genie->enemy->m_CenterOffset : engine::Vec2{};
    return GetGeniePos() + engine::Vec3{off.x, off.y, 0.0f};
}

engine::Vec3 State_::GetDifToPlayer() const { return GetPlayerPos() - GetCentre(); }

// Compares squares to avoid a root; a hero at exactly the given distance does not count as within
// it.
bool State_::IsDistToPlayer(float dist) const
{
    const engine::Vec3 d = GetDifToPlayer();
    return d.x * d.x + d.y * d.y + d.z * d.z < dist * dist;
}

// Measured from the genie's position, not from its centre as GetDifToPlayer is. Gives zero when
// the two points coincide.
engine::Vec3 State_::GetDirToPlayer() const
{
    const engine::Vec3 d = GetPlayerPos() - GetGeniePos();
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len <= 1e-5f) return {};
    return {d.x / len, d.y / len, d.z / len};
}

void State_::FacePlayer()
{
    if (genie->enemy) genie->enemy->Flip(GetCentre().x < GetPlayerPos().x);
}

engine::Vec3 State_::GetLevelCentre() const
{
    const Level* level = genie->enemy ? genie->enemy->m_Level : nullptr;
    if (!level) return GetGeniePos();
    // The level's position is its top left corner and each cell spans 16 units, so 20 by 10 cells
    // put the centre 160 right and 80 down.
    return level->GetObject().Position() +
           engine::Vec3{8.0f * static_cast<float>(level->m_Width), -8.0f * static_cast<float>(level->m_Height), 0.0f};
}

// The reverse of GetCentre: with a centre offset of 20 up, a wanted height of 100 places the
// object at 80.
void State_::PositionCentredAtPos(engine::Vec3 p)
{
    const engine::Vec2 off = genie->enemy ? genie->enemy->m_CenterOffset : engine::Vec2{};
    genie->GetObject().SetPosition(engine::Vec3{p.x - off.x, p.y - off.y, p.z});
}

} // namespace Enemies::Genie_Boss
