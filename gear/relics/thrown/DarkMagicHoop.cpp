/*
 * A thrown hoop flies out to hurt an enemy, hangs on it briefly, then flies back for the hero to
 * strike it out again, until its hits are used up or it stays off the screen too long. Create
 * spawns it and starts the first flight. StartHome sets up a flight and StartMovement its heading,
 * then OnFixedUpdate steers it and moves between states. The trigger callbacks act during HOME
 * flights: an enemy hit leaves a flag for the next fixed step, while the hero's strike starts a
 * new launch directly. The launch and return counters choose the entry that sets a flight's speed,
 * angle, shake and damage.
 */
#include "gear/relics/thrown/DarkMagicHoop.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageEnemy.hpp"

namespace {
// Shared by the attack trigger and the hittable trigger, so the hoop is as easy to strike as it is
// to hit with.
constexpr float kHoopRadius = 8.0f;
constexpr float kHoopSmackDistance = 8.0f;
constexpr int kHoopSortingOrder = 70;
constexpr std::string_view kHoopSpinAnimation = "dark magic hoop";
constexpr std::string_view kHoopOutAnimation = "dark magic hoop out";

float HoopDegrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

// Unsigned angle between two directions, in degrees.
float HoopAngle(engine::Vec2 a, engine::Vec2 b)
{
    const engine::Vec2 u = a.Normalized();
    const engine::Vec2 v = b.Normalized();
    // A zero vector yields 0 degrees, so a target exactly at the hoop's position counts as
    // straight ahead and passes the angle tests. The clamp below keeps rounding just past 1 from
    // turning acos into NaN.
    if (u.SqrLength() == 0.0f || v.SqrLength() == 0.0f) return 0.0f;
    return HoopDegrees(std::acos(std::clamp(engine::Vec2::Dot(u, v), -1.0f, 1.0f)));
}

// +1 when b lies counter-clockwise of a (0 counts as +1).
int HoopSide(engine::Vec2 a, engine::Vec2 b) { return a.x * b.y - a.y * b.x >= 0.0f ? 1 : -1; }

void HoopPoolEffect(std::string_view name, engine::Vec3 at)
{
    ObjectPool* pool = ObjectPool::Instance();
    if (!pool) return;
    // The name is checked before Create, and the static set limits the log to one error per
    // missing effect, since the trail would otherwise repeat it many times a second.
    if (!pool->objTotals.count(name)) {
        static std::set<std::string, std::less<>> s_Reported;
        if (s_Reported.insert(std::string(name)).second) {
            engine::Log::Error("dark magic hoop: the pool has no \"" + std::string(name) + "\"; skipped");
        }
        return;
    }
    pool->Create(name, 0, at);
}

void HoopSound(std::string_view name, float volume, float pitch, int priority, bool restart)
{
    SoundManager::Play(name, volume, false, 8, restart, pitch, priority);
}

DarkMagicHoop::HomingParamaters HoopEntry(const char* name, float speed, float angle, engine::Vec2 shake, int damage)
{
    DarkMagicHoop::HomingParamaters p;
    p.m_Name = name;
    p.m_InitialSpeed = speed;
    p.m_AngleDegrees = angle;
    p.m_ScreenShake = shake;
    p.m_Damage = damage;
    return p;
}

std::vector<DarkMagicHoop::HomingParamaters> HoopList(const engine::Value* list,
                                                      std::vector<DarkMagicHoop::HomingParamaters> fallback)
{
    // Missing or non-array data selects the built-in fallback, but an empty array comes back
    // empty; SetParameterLists then gives it one default entry. Fields absent from an entry keep
    // the struct's defaults.
    if (!list || !list->IsArray()) return fallback;
    std::vector<DarkMagicHoop::HomingParamaters> out;
    for (const engine::Value& e : list->Items()) {
        DarkMagicHoop::HomingParamaters p;
        p.m_Name = e["name"].AsString("");
        p.m_InitialSpeed = e["initialSpeed"].AsFloat(p.m_InitialSpeed);
        p.m_AngleDegrees = e["angleDegrees"].AsFloat(p.m_AngleDegrees);
        const engine::Value& shake = e["screenShake"];
        if (shake.IsArray() && shake.Size() == 2) p.m_ScreenShake = {shake[0].AsFloat(), shake[1].AsFloat()};
        p.m_Damage = e["damage"].AsInt(p.m_Damage);
        out.push_back(std::move(p));
    }
    return out;
}
} // namespace

// ---------------------------------------------------------------- targets

Enemy* DarkMagicHoop::TargetData::GetEnemy() const
{
    // The handle may still resolve to an object already marked for destruction, so that is tested
    // as well; callers get null for a dying enemy.
    engine::SceneObject* object = m_Enemy.Get();
    return object && !object->IsDestroyed() ? object->GetComponent<Enemy>() : nullptr;
}

// A flight to the hero needs just a current hero. A hidden enemy makes the target invalid without
// clearing it, so steering resumes if the enemy shows itself again before the search replaces it.
bool DarkMagicHoop::TargetData::IsValid() const
{
    if (m_ToPlayer) return StageController::CurrentHero() != nullptr;
    const Enemy* enemy = GetEnemy();
    return enemy && !enemy->m_IsHidden;
}

engine::Vec2 DarkMagicHoop::TargetData::GetTargetPosition()
{
    // With m_UseInitialTargetPosition the first call fixes the point and later calls repeat it.
    // StartHome sets this for returns, so the hoop heads for where the hero stood at the bounce
    // and doesn't chase them; launches at enemies read the live position.
    if (m_UseInitialTargetPosition && m_HasSetInitialPosition) return m_InitialPosition;
    engine::Vec2 at;
    if (m_ToPlayer) {
        if (const Player* hero = StageController::CurrentHero()) {
            const engine::Vec2 p = hero->GetObject().Position2D();
            // The return aims a little in front of the hero on the facing side, not at the body's
            // centre.
            at = {p.x + (hero->IsFacingRight() ? kReturnAhead : -kReturnAhead), p.y};
        }
    } else if (const Enemy* enemy = GetEnemy()) {
        at = GetEnemyPos(*enemy);
    }
    if (m_UseInitialTargetPosition) {
        m_InitialPosition = at;
        m_HasSetInitialPosition = true;
    }
    return at;
}

engine::Vec2 DarkMagicHoop::GetEnemyPos(const Enemy& enemy)
{
    // An enemy can name another object as its aim point; otherwise its position plus centre offset
    // is used.
    if (const engine::SceneObject* aim = enemy.m_DarkMagicHoopTargetOverride.Get()) return aim->Position2D();
    return enemy.GetObject().Position2D() + enemy.m_CenterOffset;
}

bool DarkMagicHoop::IsOnScreen(engine::Vec2 p)
{
    const CameraController* camera = CameraController::Instance();
    // Without a camera everything counts as on screen, so targeting and hits still work.
    if (!camera) return true;
    return p.x > camera->GetScreenLeft() && p.x < camera->GetScreenRight() && p.y > camera->GetScreenBottom() &&
           p.y < camera->GetScreenTop();
}

// The half-angle, in degrees, of the cone in which the hoop may home. StartHome writes it over
// whatever the parameter entry holds.
float DarkMagicHoop::MinAngleToHome() { return StageLink::Theme() == ThemeId::CHRYSTAL_CORE ? 90.0f : 75.0f; }

// Turns a direction towards up whichever way it faces: counter-clockwise when x is zero or more,
// clockwise otherwise. With 10 degrees, (1, 0) becomes about (0.98, 0.17) and (-1, 0) becomes
// about (-0.98, 0.17). Short distances shrink the turn: distance 50 with scaling 100 applies half
// the angle. A negative distance or scaling, or a scaling of zero, leaves the angle whole.
engine::Vec2 DarkMagicHoop::RotateDirUpwards(engine::Vec2 direction, float angle, float distance, float scaling)
{
    if (distance >= 0.0f && scaling >= 0.0f) angle *= scaling > 0.0f ? std::clamp(distance / scaling, 0.0f, 1.0f) : 1.0f;
    const float turn = (direction.x >= 0.0f ? angle : -angle) * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    return {direction.x * c - direction.y * s, direction.x * s + direction.y * c};
}

// Picks the visible enemy closest in angle to the direction, within the tolerance; distance plays
// no part. Returns null without a stage or level, or when nothing qualifies.
Enemy* DarkMagicHoop::TryGetTargetEnemy(engine::Vec2 origin, engine::Vec2 direction, const Level* level, float tolerance,
                                        const Enemy* preferred)
{
    StageController* stage = StageController::Instance();
    if (!stage || !level) return nullptr;
    Enemy* best = nullptr;
    float bestAngle = 0.0f;
    for (IStageEnemy* candidate : stage->GetEnemiesInAdjacentLevels(level, true)) {
        Enemy* enemy = candidate ? dynamic_cast<Enemy*>(&candidate->EnemyComponent()) : nullptr;
        if (!enemy || enemy->m_IsHidden) continue;
        const engine::Vec2 aim = GetEnemyPos(*enemy);
        if (!IsOnScreen(aim)) continue;
        const float angle = HoopAngle(direction, aim - origin);
        if (angle > tolerance) continue;
        // A boss or the preferred enemy ends the search at once, even if another enemy lies at a
        // smaller angle. It must still have passed the hidden, screen and tolerance tests above.
        if (enemy->m_IsBoss || enemy == preferred) return enemy;
        if (!best || angle < bestAngle) {
            best = enemy;
            bestAngle = angle;
        }
    }
    return best;
}

// ---------------------------------------------------------------- steering

engine::Vec2 DarkMagicHoop::HomingMovement::UpdateMovement(engine::Vec2 position)
{
    const HomingParamaters& p = m_HomingParameters;
    // Homing lasts until the target has been passed; from then on this movement just bends under
    // gravity, and a fresh one from StartMovement is what homes again.
    if (!m_PassedTarget && m_TargetData && m_TargetData->IsValid()) {
        const engine::Vec2 toTarget = m_TargetData->GetTargetPosition() - position;
        const float angle = HoopAngle(m_Direction, toTarget);
        const int side = HoopSide(m_Direction, toTarget);
        // The side on which the target first lies is remembered. When the target turns up on the
        // other side, the hoop has crossed its line, and giving up there keeps it from circling
        // the target.
        if (!m_HasSetInitialSignToTarget) {
            m_HasSetInitialSignToTarget = true;
            m_InitialSignToTarget = side;
        }
        if (side != m_InitialSignToTarget) {
            // A target outside the cone but still on its first side reaches neither branch, so the
            // hoop coasts this step and may home later.
            m_PassedTarget = true;
        } else if (angle <= p.m_MinAngleToHome) {
            m_Direction = Utilities::CircularLerp(m_Direction, toTarget.Normalized(), p.m_HomingEfficiency, true).Normalized();
            return m_Direction * p.m_InitialSpeed;
        }
    }
    // Gravity is added to the unit direction, not to the velocity, and the result is normalised
    // again, so it bends the path while the speed stays at m_InitialSpeed. At speed 220, direction
    // (1, 0) with a gravity of -0.05 gives a velocity of about (219.7, -11).
    m_Direction.y += p.m_Gravity;
    m_Direction = m_Direction.Normalized();
    return m_Direction * p.m_InitialSpeed;
}

// ---------------------------------------------------------------- set-up

void DarkMagicHoop::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& values) {
        root.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        body.SetFreezeRotation(true);
        engine::SpriteRenderer& renderer = root.AddComponent<engine::SpriteRenderer>();
        renderer.SetSortingLayerName("Default");
        renderer.SetSortingOrder(kHoopSortingOrder);
        Animated& animated = root.AddComponent<Animated>();
        animated.AddAnimationFromLibrary(kHoopSpinAnimation);
        animated.AddAnimationFromLibrary(kHoopOutAnimation);
        TrackCurrentLevel& track = root.AddComponent<TrackCurrentLevel>();

        engine::SceneObject& attack = root.CreateChild("attack trigger");
        attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
        attack.SetTag(std::string(StageController::KILL_ENEMIES));   // enemies read its damage
        auto& attackCollider = attack.AddComponent<engine::CircleCollider>();
        attackCollider.SetRadius(kHoopRadius);
        attackCollider.SetTrigger(true);
        DoDamage& damage = attack.AddComponent<DoDamage>();
        damage.m_IsFromPlayer = true;
        damage.m_EnemyInstantKill = false;   // each flight's own damage
        damage.m_RelicId = "DARK_MAGIC_HOOP";

        engine::SceneObject& hittable = root.CreateChild("hittable trigger");
        auto& hitCollider = hittable.AddComponent<engine::CircleCollider>();
        hitCollider.SetRadius(kHoopRadius);
        hitCollider.SetTrigger(true);
        Destructible& part = hittable.AddComponent<Destructible>();
        part.m_Boppable = true;

        DarkMagicHoop& hoop = root.AddComponent<DarkMagicHoop>();
        hoop.m_Animated = &animated;
        hoop.m_TrackCurrentLevel = &track;
        hoop.m_AttackTrigger = &damage;
        hoop.m_HittableTrigger = &part;
        hoop.m_Body = &body;
        hoop.m_CurHomingMovement.m_Body = &body;
        // Set before SetParameterLists, which checks the list lengths against it. At least one hit
        // is enforced.
        hoop.m_MaxEnemyHits = std::max(1, values["maxEnemyHits"].AsInt(3));
        hoop.SetParameterLists(HoopList(values.Find("playerLaunchParameters"),
                                        {HoopEntry("launch 1", 220.0f, 10.0f, {0.0f, 0.0f}, 1),
                                         HoopEntry("launch 2", 260.0f, 15.0f, {2.0f, 2.0f}, 2),
                                         HoopEntry("launch 3", 300.0f, 20.0f, {4.0f, 4.0f}, 3)}),
                               HoopList(values.Find("enemyBounceParameters"),
                                        {HoopEntry("bounce 1", 180.0f, 45.0f, {0.0f, 0.0f}, 1),
                                         HoopEntry("bounce 2", 200.0f, 50.0f, {0.0f, 0.0f}, 1)}));
        // The callbacks hold a handle, not a reference, so an event raised after the hoop is gone
        // finds null and does nothing.
        engine::Handle<DarkMagicHoop> self(&hoop);
        damage.m_EnemyEvent.Add([self](Enemy* enemy) {
            if (DarkMagicHoop* h = self.Get()) h->OnHitEnemy(enemy);
        });
        part.m_OnHitEvent.Add([self](const Destructible::HitData& hit) {
            if (DarkMagicHoop* h = self.Get()) h->OnHitByPlayer(hit);
        });
        // Both triggers start off; StartHome switches on the one its flight needs.
        attack.SetActive(false);
        hittable.SetActive(false);
    });
}

void DarkMagicHoop::SetParameterLists(std::vector<HomingParamaters> launches, std::vector<HomingParamaters> returns)
{
    // Neither list may stay empty, since the lookups repeat the last entry when a list runs short.
    if (launches.empty()) launches.push_back(HomingParamaters{});
    if (returns.empty()) returns.push_back(HomingParamaters{});
    // The last hit is followed by the disappearance, not by a return, so N hits use N launches and
    // N - 1 returns: the default 3 hits need 3 launch and 2 return entries. A shortfall is logged
    // but not fatal.
    if (static_cast<int>(launches.size()) < m_MaxEnemyHits || static_cast<int>(returns.size()) < m_MaxEnemyHits - 1) {
        engine::Log::Error("dark magic hoop: " + std::to_string(launches.size()) + " launch and " + std::to_string(returns.size()) +
                           " return entries for " + std::to_string(m_MaxEnemyHits) +
                           " enemy hits; the last entry of a short list is used again");
    }
    m_PlayerLaunchParameters = std::move(launches);
    m_EnemyBounceParameters = std::move(returns);
}

const DarkMagicHoop::HomingParamaters& DarkMagicHoop::LaunchParameters(int index) const
{
    static const HomingParamaters kNone;
    if (m_PlayerLaunchParameters.empty()) return kNone;
    // With three entries, index 3 or higher gives the third again and a negative index gives the
    // first.
    return m_PlayerLaunchParameters[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(m_PlayerLaunchParameters.size()) - 1))];
}

const DarkMagicHoop::HomingParamaters& DarkMagicHoop::ReturnParameters(int index) const
{
    static const HomingParamaters kNone;
    if (m_EnemyBounceParameters.empty()) return kNone;
    return m_EnemyBounceParameters[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(m_EnemyBounceParameters.size()) - 1))];
}

engine::SceneObject* DarkMagicHoop::Create(Player& hero)
{
    const engine::Vec3 from = hero.GetObject().Position();
    const engine::Vec3 at{from.x + (hero.IsFacingRight() ? kSpawnForward : -kSpawnForward), from.y + kSpawnUp, from.z};
    engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(kTemplateName), at, nullptr);
    DarkMagicHoop* hoop = object ? object->GetComponent<DarkMagicHoop>() : nullptr;
    if (!hoop) {
        engine::Log::Error("dark magic hoop: no \"" + std::string(kTemplateName) + "\" template with a hoop; nothing launched");
        // An object built without the hoop component would have nothing to end it, so it is
        // destroyed here.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // The hero must be set before StartHome, which takes the facing side and the current attack
    // from it.
    hoop->m_Player = &hero;
    if (hoop->m_Body) hoop->m_Body->SetPosition(at.XY());
    if (hoop->m_Animated) hoop->m_Animated->PlayAnimation(kHoopSpinAnimation);
    hoop->StartHome(false, false, nullptr);
    return object;
}

// ---------------------------------------------------------------- states

void DarkMagicHoop::SetTriggers(bool attack, bool hittable)
{
    if (m_AttackTrigger) m_AttackTrigger->GetObject().SetActive(attack);
    if (m_HittableTrigger) m_HittableTrigger->GetObject().SetActive(hittable);
}

// Every state change wipes the target, the timers, the pending impact and both triggers, so
// callers must set whatever the new state needs after this call, not before. The target is reset
// in place, which keeps the movement's pointer to it valid.
void DarkMagicHoop::SetState(STATE state)
{
    m_CurTargetData = TargetData{};
    m_StateTimerFrames = 0;
    m_OffscreenTimer = 0;
    m_ShouldImpactEnemy = false;
    SetTriggers(false, false);
    m_State = state;
}

Enemy* DarkMagicHoop::LastTargeted() const
{
    engine::SceneObject* object = m_LastEnemyTargeted.Get();
    return object && !object->IsDestroyed() ? object->GetComponent<Enemy>() : nullptr;
}

engine::Vec2 DarkMagicHoop::Velocity() const { return m_Body ? m_Body->Velocity() : engine::Vec2{}; }

// Begins a launch or a return. The order matters: SetState clears first, then target and
// parameters are filled in, and StartMovement comes last because it reads them.
void DarkMagicHoop::StartHome(bool toPlayer, bool bopped, Enemy* enemy)
{
    SetState(STATE::HOME);
    // A launch with no named enemy goes back to the last one targeted. If that one is off screen
    // it is dropped, and StartMovement searches for another.
    if (!toPlayer && !enemy) enemy = LastTargeted();
    if (enemy && !IsOnScreen(GetEnemyPos(*enemy))) enemy = nullptr;
    m_CurTargetData.m_Enemy = enemy ? &enemy->GetObject() : nullptr;
    m_CurTargetData.m_ToPlayer = toPlayer;
    m_CurTargetData.m_HoopWasBopped = bopped;
    m_CurTargetData.m_UseInitialTargetPosition = toPlayer;
    if (enemy) m_LastEnemyTargeted = &enemy->GetObject();
    Player* hero = m_Player.Get();
    if (toPlayer) {
        // The counter is read before it grows, so the first return uses entry 0; launches below
        // work the same way.
        m_CurHomingParameters = ReturnParameters(m_EnemyBounceCount);
        ++m_EnemyBounceCount;
        SetTriggers(false, true);
    } else {
        m_CurTargetData.m_PlayerAttack = hero ? hero->GetCurrentAttack() : nullptr;
        m_CurHomingParameters = LaunchParameters(m_PlayerLaunchCount);
        ++m_PlayerLaunchCount;
        SetTriggers(true, false);
        if (m_PlayerLaunchCount == 1) {
            HoopSound("zanzim cast fire", 0.7f, 1.0f, 10, false);
        } else {
            // The pitch climbs with each relaunch: 1.1 on the second launch, 1.2 on the third.
            const float pitch = 1.1f + 0.1f * static_cast<float>(m_PlayerLaunchCount - 2);
            HoopSound("player_ghost_teleport_fail", 0.85f, pitch, 10, false);
            HoopSound("player_buff_berserker", 0.85f, pitch, 11, false);
        }
    }
    m_CurHomingParameters.m_MinAngleToHome = MinAngleToHome();
    if (m_AttackTrigger) m_AttackTrigger->m_DamagePoints = m_CurHomingParameters.m_Damage;
    // StartMovement may search by level, so a tracker that has none yet is updated first.
    if (m_TrackCurrentLevel && !m_TrackCurrentLevel->m_CurrentLevel) m_TrackCurrentLevel->ForceUpdate();
    StartMovement();
    // Skipped on the first flight, so it sounds at each later turn, both for returns and for
    // relaunches.
    if (m_HasBeenFiredAtLeastOnce) HoopSound("dark_magic_hoop_hit", 0.7f, 1.0f, 128, true);
    m_HasBeenFiredAtLeastOnce = true;
}

void DarkMagicHoop::StartMovement()
{
    HomingMovement movement;
    movement.m_HomingParameters = m_CurHomingParameters;
    movement.m_Body = m_Body;
    movement.m_TargetData = &m_CurTargetData;
    const HomingParamaters& p = m_CurHomingParameters;
    const engine::Vec2 at = GetObject().Position2D();
    engine::Vec2 direction;
    if (m_CurTargetData.m_ToPlayer) {
        // For a return this is the first position request since SetState, so it fixes the point
        // the whole flight aims for.
        const engine::Vec2 toTarget = m_CurTargetData.GetTargetPosition() - at;
        direction = RotateDirUpwards(toTarget.Normalized(), p.m_AngleDegrees, toTarget.Length(), p.m_DistanceToScaleAngle);
    } else {
        const Player* hero = m_Player.Get();
        const bool right = hero ? hero->IsFacingRight() : true;
        // A bopped hoop starts straight down; otherwise it leaves along the hero's facing, tilted
        // up by the entry's angle. The two -1 arguments switch off the distance scaling, as there
        // is no target distance yet.
        direction = m_CurTargetData.m_HoopWasBopped ? engine::Vec2{0.0f, -1.0f}
                                                    : RotateDirUpwards({right ? 1.0f : -1.0f, 0.0f}, p.m_AngleDegrees, -1.0f, -1.0f);
        if (!m_CurTargetData.IsValid()) {
            const Level* level = m_TrackCurrentLevel ? m_TrackCurrentLevel->m_CurrentLevel : nullptr;
            if (!level && StageController::Instance()) level = StageController::Instance()->m_CurrentLevel;
            // The cone is measured from the tilted launch direction. With a 10 degree tilt, an
            // enemy straight overhead is 80 degrees off: beyond the usual 75, but within the 90
            // used in CHRYSTAL_CORE.
            if (Enemy* found = TryGetTargetEnemy(at, direction, level, p.m_MinAngleToHome, nullptr)) {
                m_CurTargetData.m_Enemy = &found->GetObject();
                m_LastEnemyTargeted = &found->GetObject();
            }
        }
        if (m_CurTargetData.IsValid()) {
            const engine::Vec2 toTarget = m_CurTargetData.GetTargetPosition() - at;
            // A target inside the cone replaces the launch direction with a line to it, raised
            // slightly. One outside it, such as a remembered enemy behind the hero, leaves the
            // launch direction alone.
            if (HoopAngle(direction, toTarget) <= p.m_MinAngleToHome) {
                direction = RotateDirUpwards(toTarget.Normalized(), kLaunchTurnToTarget, toTarget.Length(), p.m_DistanceToScaleAngle);
            }
        }
    }
    movement.m_Direction = direction.Normalized();
    if (m_Body) m_Body->SetVelocity(movement.m_Direction * p.m_InitialSpeed);
    m_CurHomingMovement = movement;
}

void DarkMagicHoop::StartDisappear()
{
    // The body would otherwise keep drifting at its last velocity while the vanishing animation
    // plays.
    if (m_Body) m_Body->SetVelocity({});
    SetState(STATE::DISAPPEAR);
    if (Animated* animated = m_Animated.Get()) animated->PlayAnimation(kHoopOutAnimation, true);
    HoopSound("dark_magic_hoop_out", 0.7f, 1.0f, 128, true);
}

void DarkMagicHoop::Trail()
{
    // Emits on every second call. SetState doesn't reset this counter, so the rhythm carries on
    // across flights.
    if (++trailTimerFrames % 2 != 0) return;
    // One draw of the run's generator, made whether or not the pool holds the effect.
    const engine::Vec2 offset = engine::Random::InsideUnitCircle() * kTrailRadius;
    const engine::Vec3 at = GetObject().Position();
    HoopPoolEffect(kTrailEffect, {at.x + offset.x, at.y + offset.y, at.z});
}

void DarkMagicHoop::OnFixedUpdate()
{
    ++m_StateTimerFrames;
    switch (m_State) {
    case STATE::HOME: {
        Trail();
        const engine::Vec2 at = GetObject().Position2D();
        const CameraController* camera = CameraController::Instance();
        const bool offscreen = camera && (at.x < camera->GetScreenLeft() - kOffscreenMargin || at.x > camera->GetScreenRight() + kOffscreenMargin ||
                                          at.y < camera->GetScreenBottom() - kOffscreenMargin || at.y > camera->GetScreenTop() + kOffscreenMargin);
        // Counts consecutive steps beyond the margin; one step back inside starts it again. This
        // is also how a return the hero misses comes to an end.
        m_OffscreenTimer = offscreen ? m_OffscreenTimer + 1 : 0;
        if (m_OffscreenTimer >= (m_CurTargetData.m_ToPlayer ? kOffscreenStepsReturn : kOffscreenStepsLaunch)) {
            StartDisappear();
            return;
        }
        // The hit flagged by OnHitEnemy takes effect here, once the flight has lasted more than
        // kImpactDelaySteps, so a hoop launched right against an enemy still travels for a moment
        // first.
        if (m_ShouldImpactEnemy && m_StateTimerFrames > kImpactDelaySteps) {
            m_ShouldImpactEnemy = false;
            SetState(STATE::IMPACT_ENEMY);
            // SetState has just turned both triggers off; the attack goes back on so the hoop can
            // keep hurting while it hangs still.
            SetTriggers(true, false);
            if (m_Body) m_Body->SetVelocity({});
            return;
        }
        const StageController* stage = StageController::Instance();
        // A launch that has lost its target, or never found one, looks again at intervals along
        // its current velocity, favouring the last enemy targeted. It runs before the steering so
        // a new target counts in the same step.
        if (stage && stage->Timer() % kSearchEverySteps == 0 && m_CurTargetData.ToEnemy() && !m_CurTargetData.IsValid()) {
            const Level* level = m_TrackCurrentLevel ? m_TrackCurrentLevel->m_CurrentLevel : stage->m_CurrentLevel;
            if (Enemy* found = TryGetTargetEnemy(at, Velocity(), level, m_CurHomingParameters.m_MinAngleToHome, LastTargeted())) {
                m_CurTargetData.m_Enemy = &found->GetObject();
                m_LastEnemyTargeted = &found->GetObject();
            }
        }
        const engine::Vec2 v = m_CurHomingMovement.UpdateMovement(at);
        if (m_Body) m_Body->SetVelocity(v);
        break;
    }
    case STATE::IMPACT_ENEMY:
        Trail();
        if (m_StateTimerFrames > kImpactSteps) {
            // With 3 hits allowed, the bounce count is 0, 1 and 2 after the first, second and
            // third hit, so the third ends the hoop.
            if (m_EnemyBounceCount < m_MaxEnemyHits - 1) {
                StartHome(true, false, nullptr);
            } else {
                StartDisappear();
            }
        }
        break;
    case STATE::DISAPPEAR: {
        const Animated* animated = m_Animated.Get();
        // The step limit removes the hoop even if the animation is absent or never finishes.
        if ((animated && animated->HasFinished()) || m_StateTimerFrames >= kDisappearMaxSteps) engine::Destroy(&GetObject());
        break;
    }
    case STATE::NONE: break;
    }
}

// ---------------------------------------------------------------- hits

void DarkMagicHoop::OnImpact()
{
    // Uses the current flight's entry, so it must run before StartHome swaps in the next one. No
    // shake is made unless one axis is positive, and a negative axis counts as zero.
    const engine::Vec2 shake = m_CurHomingParameters.m_ScreenShake;
    if (shake.x <= 0.0f && shake.y <= 0.0f) return;
    if (CameraController* camera = CameraController::Instance()) {
        camera->ScreenShake(std::max(shake.x, 0.0f), std::max(shake.y, 0.0f), 1.3f, 0.82f, 1.0f, false, true);
    }
}

void DarkMagicHoop::OnHitEnemy(Enemy* /*enemy*/)
{
    // Hits count just on launches and on screen. Several enemies struck in one flight set the same
    // flag, so they use up one hit between them. The state change is left to OnFixedUpdate.
    if (m_State != STATE::HOME || m_CurTargetData.m_ToPlayer || !IsOnScreen(GetObject().Position2D())) return;
    OnImpact();
    m_ShouldImpactEnemy = true;
}

void DarkMagicHoop::OnHitByPlayer(const Destructible::HitData& hit)
{
    // The hero can strike the hoop back only on its return flight; StartHome then turns the
    // hittable trigger off.
    if (m_State != STATE::HOME || !m_CurTargetData.m_ToPlayer || !hit.player) return;
    OnImpact();
    const engine::Vec2 at = GetObject().Position2D();
    const engine::Vec2 toHero = (hit.player->GetObject().Position2D() - at).Normalized();
    // The effect appears 8 units from the hoop's centre on the side facing the hero, where the
    // blow landed.
    HoopPoolEffect(kSmackEffect, engine::Vec3{at + toHero * kHoopSmackDistance, GetObject().Position().z});
    StartHome(false, hit.bopped, nullptr);
}

void DarkMagicHoop::OnDisable()
{
    // Drops the references to enemies and the movement's pointer to the target data, so a disabled
    // hoop holds on to no target.
    m_CurTargetData = TargetData{};
    m_CurHomingMovement.m_TargetData = nullptr;
    m_LastEnemyTargeted = nullptr;
}
