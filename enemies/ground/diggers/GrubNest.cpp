/*
 * Brings grubs into the level through one shared routine, GrubSpawning::SpawnGrub, used by a nest
 * that spits them out repeatedly and a burrow that releases one. The nest has no separate state
 * variable: the name of the clip now playing is its state, and limits on its own, visible and
 * total grubs decide whether it throbs or deflates. The burrow runs on a step timer, started by
 * the hero coming near or, once connected, by GrubBurrowTrigger. Nest, burrow and trigger keep
 * what they spawned or connected as handles, so an object destroyed meanwhile is noticed.
 */
#include "enemies/ground/diggers/GrubNest.hpp"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/ground/diggers/GrubEnemy.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/Vazovi.hpp"
#include "stage/StageController.hpp"

namespace {
// One flag for all spawners: a missing template is logged once, not at each attempt, until
// ResetLog clears it.
bool& MissingReported()
{
    static bool reported = false;
    return reported;
}
} // namespace

namespace GrubSpawning {
// Returns null when no grub can be made, so callers must check. The catalogue may map the template
// to another name; otherwise the template's own name is used. m_Enemy is read without a check, so
// the template has to have it linked.
GrubEnemy* SpawnGrub(Level* level, engine::Vec3 at)
{
    std::string name(GrubEnemy::kTemplate);
    if (const AssetCatalogue* catalogue = AssetCatalogue::Instance(); catalogue && catalogue->HasEnemy(GrubEnemy::kTemplate)) {
        name = catalogue->GetEnemy(GrubEnemy::kTemplate);
    }
    GrubEnemy* grub = nullptr;
    if (engine::Templates::Has(name)) {
        engine::SceneObject& object = engine::Templates::Instantiate(name, at, level ? &level->GetObject() : nullptr);
        grub = object.GetComponent<GrubEnemy>();
        // An object without the component is of no use as a grub and would be left standing in the
        // level.
        if (!grub) engine::Destroy(&object);
    }
    if (!grub) {
        if (!MissingReported()) {
            MissingReported() = true;
            engine::Log::Error("grub spawner: template \"" + name + "\" is missing or has no GrubEnemy; no grub comes out");
        }
        return nullptr;
    }
    grub->m_Enemy->Init(level, false);
    // Placed again after Init, so that the requested position holds whatever Init did with it.
    grub->GetObject().SetPosition(at);
    grub->Spawned = true;
    // Off at first so that a grub does not hurt the hero as it appears; GrubEnemy::PhysicsUpdate
    // turns it on after its arming steps, for which Spawned must be set.
    if (grub->m_AttackColliderOutside) grub->m_AttackColliderOutside->SetEnabled(false);
    return grub;
}

void ResetLog() { MissingReported() = false; }
} // namespace GrubSpawning

// ---- The nest ----

bool GrubNestEnemy::Playing(std::string_view name) const
{
    return m_Enemy && m_Enemy->m_Anim && m_Enemy->m_Anim->GetCurrentAnimation() == name;
}

void GrubNestEnemy::Play(std::string_view name)
{
    if (m_Enemy && m_Enemy->m_Anim) m_Enemy->m_Anim->PlayAnimation(name);
}

void GrubNestEnemy::OnStart()
{
    if (!m_Enemy) return;
    const Level* level = m_Enemy->m_Level;
    const bool mirrored = level && level->m_FlippedX;
    const float f = mirrored ? -1.0f : 1.0f;
    const bool positive = GetObject().LocalScale().x > 0.0f;
    // A mirrored level turns the sense of the scale round. Rotation 0 with positive scale stays
    // put in a normal level, but in a mirrored one it shifts by -32 x -1 = 32 units right.
    const bool facing = positive != mirrored;
    engine::Vec2 move;
    switch (m_Enemy->m_Rotation) {
        case 90: move = facing ? engine::Vec2{-16.0f * f, 16.0f * f} : engine::Vec2{-16.0f * f, -16.0f * f}; break;
        case -90: move = facing ? engine::Vec2{-16.0f * f, -16.0f * f} : engine::Vec2{-16.0f * f, 16.0f * f}; break;
        case 180: move = facing ? engine::Vec2{-32.0f * f, 0.0f} : engine::Vec2{}; break;
        default: move = facing ? engine::Vec2{} : engine::Vec2{-32.0f * f, 0.0f}; break;
    }
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x + move.x, p.y + move.y, p.z});
    if (m_Enemy->m_Body) m_Enemy->m_Body->SetPosition(GetObject().Position2D());
    // A nest on the ceiling swaps its attack object for the reduced one and cannot be bopped;
    // OnTakeHit cancels bops for the same rotation.
    const bool ceiling = m_Enemy->m_Rotation == 180;
    if (m_ReducedAttackPlayer) m_ReducedAttackPlayer->SetActive(ceiling);
    if (m_Enemy->m_AttackTriggerObject) m_Enemy->m_AttackTriggerObject->SetActive(!ceiling);
    m_Enemy->m_Boppable = !ceiling;
    if (m_Enemy->m_Anim) m_Enemy->m_Anim->SetCurrentFrame(engine::Random::Range(0, 6));
}

// Counts the grubs in view whichever nest or burrow they came from, with a margin of 4 units.
// Without a stage it returns 0, so this limit does not hold the nest back.
int GrubNestEnemy::GetNumberOfGrubsOnScreen()
{
    StageController* stage = StageController::Instance();
    if (!stage) return 0;
    int n = 0;
    for (IStageEnemy* enemy : stage->GetEnemiesOnScreen(4.0f, false)) {
        // The grub template's flag: no search through the object's components.
        const Enemy* other = dynamic_cast<const Enemy*>(&enemy->EnemyComponent());
        if (other && other->m_IsGrub) ++n;
    }
    return n;
}

void GrubNestEnemy::PhysicsUpdate()
{
    if (!m_Enemy || m_Enemy->m_Inactive || !m_Enemy->m_Anim) return;
    Animated& anim = *m_Enemy->m_Anim;
    // The cycle is "idle", "throb" for kThrobSteps, then "spit". The wait timer stands still
    // during the throb and until the grub is out.
    if (Playing("throb")) {
        if (anim.AnimationTimer() >= kThrobSteps) {
            Play("spit");
            m_HasSpawnedInFrame = false;
        }
        return;
    }
    // Frame 1 can last several steps; the flag keeps it to one attempt per spit, even if that
    // attempt yields no grub. After it, the rest of the clip counts towards the next wait.
    if (Playing("spit") && !m_HasSpawnedInFrame) {
        if (anim.GetCurrentFrame() == 1) {
            SpawnGrub();
            m_HasSpawnedInFrame = true;
        }
        return;
    }
    ++m_WaitTimer;
    const CameraController* camera = CameraController::Instance();
    // A change of clip waits for frame 0, so the running loop is not cut in the middle.
    if (m_WaitTimer < kWaitSteps || anim.GetCurrentFrame() != 0 || !camera) return;
    if (std::fabs(GetObject().Position().y - camera->GetObject().Position().y) > camera->HEIGHT + kViewSlack) return;

    // Grubs that were destroyed or switched off free their place under the nest's own limit; the
    // total count is not lowered by this.
    std::erase_if(m_Grubs, [](const engine::Handle<GrubEnemy>& g) {
        const GrubEnemy* grub = g.Get();
        return !grub || !grub->GetObject().ActiveInHierarchy();
    });
    // The comparisons include the limit itself: with exactly kMaxOwnGrubs alive one more may come,
    // and spitting stops at kMaxOwnGrubs + 1. The same goes for the other two limits.
    const bool maySpit = static_cast<int>(m_Grubs.size()) <= kMaxOwnGrubs && GetNumberOfGrubsOnScreen() <= kMaxGrubsOnScreen &&
                         m_TotalGrubsSpawned <= kMaxTotalSpawned;
    if (maySpit && Playing("idle")) {
        Play("throb");
        m_WaitTimer = 0;
    } else if (maySpit && Playing("deflated idle")) {
        Play("inflate");
    } else if (!maySpit && Playing("idle")) {
        Play("deflate");
    }
}

void GrubNestEnemy::SpawnGrub()
{
    if (!m_Enemy || !m_SpawnPoint) return;
    const engine::Vec3 at = m_SpawnPoint->Position();
    GrubEnemy* grub = GrubSpawning::SpawnGrub(m_Enemy->m_Level, at);
    if (!grub) return;
    if (grub->m_Enemy->m_Body) grub->m_Enemy->m_Body->SetType(engine::BodyType::DYNAMIC);
    engine::Vec2 d;
    // The direction runs from the top point to the spawn point, scaled to length 1. Without a top
    // point, or with both in one place, it stays zero; the length check avoids a division by zero.
    if (m_TopPoint) {
        const engine::Vec2 delta = at.XY() - m_TopPoint->Position2D();
        const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        if (length >= 0.00001f) d = {delta.x / length, delta.y / length};
    }
    float speed = 50.0f;
    // Up or down: a strong push with a little sideways scatter. A direction of (0, 1) with scatter
    // 0.1 gives the velocity (18, 180); a sideways nest with (1, 0) gives (50, 0).
    if (std::fabs(d.y) > 0.9f) {
        d.x = engine::Random::Range(-0.18f, 0.18f);
        speed = 180.0f;
    }
    if (grub->m_Enemy->m_Body) grub->m_Enemy->m_Body->SetVelocity({speed * d.x, speed * d.y});
    m_Grubs.emplace_back(grub);
    SoundManager::Play(kSpitSound, 0.7f);
    ++m_TotalGrubsSpawned;
}

void GrubNestEnemy::OnTakeHit(Enemy::TakeHitData* data)
{
    if (data && data->bopped && m_Enemy && m_Enemy->m_Rotation == 180) data->CancelHit();
}

// ---- The burrow ----

void GrubBurrow::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    m_Rotation = data.rotation;
}

void GrubBurrow::Start()
{
    m_SpawnTimer = 1;
    CreateDust(1, 0.0f, true);
}

// Works only from the resting timer 0, so a repeated trigger does not restart a sequence already
// under way.
void GrubBurrow::TriggerSpawnSequence()
{
    if (m_SpawnTimer == 0) Start();
}

// Start sets the timer to 1 and the next step already sees 2, so the step constants must be
// greater than 1 to be met. A connected burrow waits at 0 for its trigger and skips the distance
// test.
void GrubBurrow::Step()
{
    if (ExternalTrigger || m_SpawnTimer != 0) {
        if (m_SpawnTimer == 0) return;
        const int t = ++m_SpawnTimer;
        if (t == kFirstPuffsStep) CreateDust(2, 6.0f, true);
        if (t == SpawnFrame) {
            SpawnEnemy();
            CreateDust(2, 6.0f, true);
        }
        if (t == kCloseStep) {
            CreateDust(1, 0.0f, false);
            GetObject().SetActive(false);
        }
        return;
    }
    ++m_Timer;
    // The distance to the hero is measured only once every kProximityPeriod steps.
    if (m_Timer % kProximityPeriod != 0) return;
    StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y) : nullptr;
    if (!hero) return;
    const engine::Vec3 h = hero->GetObject().Position();
    const float dx = h.x - p.x;
    const float dy = h.y - p.y;
    if (std::sqrt(dx * dx + dy * dy) < m_Range) Start();
}

// The puffs sit 8 units from the centre on the side given by the rotation (0 below, 180 above, 90
// right, -90 left) and scatter along the other axis. Any other rotation makes none.
void GrubBurrow::CreateDust(int count, float spread, bool small)
{
    ObjectPool* pool = ObjectPool::Instance();
    const engine::Vec3 p = GetObject().Position();
    for (int i = 0; i < count; ++i) {
        const float r = engine::Random::Range(-spread, spread);
        engine::Vec3 at;
        switch (m_Rotation) {
            case 0: at = {p.x + r, p.y - 8.0f, p.z}; break;
            case 180: at = {p.x + r, p.y + 8.0f, p.z}; break;
            case 90: at = {p.x + 8.0f, p.y + r, p.z}; break;
            case -90: at = {p.x - 8.0f, p.y + r, p.z}; break;
            default: continue;
        }
        if (pool) pool->Create(small ? "dust puff small" : "dust puff", 0, at);
    }
}

void GrubBurrow::SpawnEnemy()
{
    const engine::Vec3 p = GetObject().Position();
    const bool upright = m_Rotation == 0 || m_Rotation == 180;
    if (Vazovi* dig = Vazovi::Instance()) {
        // Digging comes before the spawn: the grub's set-up tests the block it stands in, and full
        // dirt there would start it tunnelling. The area is wide for rotations 0 and 180, tall for
        // the others.
        dig->Dig(p, m_Level, upright ? engine::Vec2{16.0f, 9.0f} : engine::Vec2{9.0f, 16.0f}, false, 0u, 3);
    }
    GrubEnemy* grub = GrubSpawning::SpawnGrub(m_Level, p);
    if (!grub) return;
    m_Spawned = engine::Handle<GrubEnemy>(grub);
    // Must be playing before the grub's OnStart, which looks for this clip to hold the body still
    // and to undo the rotation given below when it ends.
    if (grub->m_Enemy->m_Anim) grub->m_Enemy->m_Anim->PlayAnimation("burrow out");
    grub->GetObject().SetLocalRotation(static_cast<float>(m_Rotation));
    // A scale of 1 sends the grub left, a mirrored -1 sends it right.
    grub->m_Enemy->Flip(GetObject().LocalScale().x < 1.0f);
}

// ---- The trigger ----

void GrubBurrowTrigger::AddConnectedObject(engine::SceneObject& object)
{
    GrubBurrow* burrow = nullptr;
    // The connection may name a child of the burrow, so the search climbs the parents and takes
    // the nearest one.
    for (engine::SceneObject* o = &object; o && !burrow; o = o->Parent()) burrow = o->GetComponent<GrubBurrow>();
    if (!burrow) {
        engine::Log::Error("grub burrow trigger: the connection names \"" + object.Name() + "\", which is no grub burrow; ignored");
        return;
    }
    // From now on the burrow ignores the hero's distance and opens only through
    // TriggerSpawnSequence.
    burrow->ExternalTrigger = true;
    m_TriggeredObjects.emplace_back(burrow);
}

// Fires once: all connected burrows start in the same update, and the next update marks the
// trigger done. Burrows destroyed in the meantime are skipped.
void GrubBurrowTrigger::OnUpdate()
{
    if (m_Done) return;
    if (m_Fired) {
        m_Done = true;
        return;
    }
    StageController* stage = StageController::Instance();
    const engine::Vec3 p = GetObject().Position();
    float sqr = 0.0f;
    const Player* hero = stage ? stage->GetNearestPlayer(p.x, p.y, sqr) : nullptr;
    // Both sides are squared distances, which spares the square root.
    if (!hero || sqr >= kReachSquared) return;
    for (const engine::Handle<GrubBurrow>& b : m_TriggeredObjects) {
        if (GrubBurrow* burrow = b.Get()) burrow->TriggerSpawnSequence();
    }
    m_Fired = true;
}
