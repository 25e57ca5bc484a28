/*
 * Finds what an object stands on and lets that ground carry it. CheckForGrounded probes below the
 * feet and, on automatic tests, records the ground object, its flags and any mover in
 * m_MovingObject. OnFixedUpdate then applies the mover's step and, in the water theme, the
 * stream's; ground moved by physics is followed in OnLateUpdate instead. A static detector tests
 * at start and afterwards only copies the motion of the ground it rests on. GroundLinks, at the
 * end, holds the sampler through which the water is read.
 */
#include "player/hero/sensing/GroundDetection.hpp"

#include "engine/core/Value.hpp"

#include <cmath>
#include <span>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/TileGrid.hpp"

namespace {
// Off-screen shortcut: this far beyond the view's height above or below the camera counts as grounded.
constexpr float kOffScreenMargin = 40.0f;
// Shell tops and portals are ground only when approached from above.
constexpr float kUprightTolerance = 1.0f;
constexpr float kHeroPassThroughRise = 20.0f;
constexpr float kOwlShellTopDepth = 3.5f;   // feet deeper below a shell's top than this pass through
// Riding with physics moves: a drift this large takes a new offset instead of snapping back.
constexpr float kRideDriftLimit = 0.4f;
// A ride's MovePosition is skipped at or above this speed, leaving fast bodies to their own
// velocity.
constexpr float kRideSpeedLimit = 250.0f;
// A push detector ignores ground whose vertical movement in a step exceeds this.
constexpr float kHorizontalMoveLimit = 0.1f;
// Water pull.
constexpr float kStreamsMeetPull = 0.6f;
constexpr float kWaterCell = 8.0f;
constexpr float kEdgePullUnits = 8.0f;
constexpr float kFastWaterEdgeScale = 2.0f;
constexpr int kHeroWaterAirFrames = 2;
// Burnt ash under the hero crumbles this far below its feet.
constexpr float kAshCrumbleDrop = 20.0f;

constexpr std::string_view kInsideShellTag = "inside shell";
constexpr std::string_view kPortalTag = "portal";
constexpr std::string_view kKillAllTag = "kill all";
constexpr std::string_view kKillPlayerTag = "kill player";
constexpr std::string_view kDirtTag = "dirt";
constexpr std::string_view kDestructibleTag = "destructible";
constexpr std::string_view kWarHorn = "war horn";

bool OnSpikeLayer(const engine::Collider* c)
{
    static const int spike = engine::Layers::NameToLayer(GroundDetection::kSpikeLayer);
    return c && c->Layer() == spike;
}

// Toward target by at most step, never past it.
float MoveToward(float value, float target, float step)
{
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}
} // namespace

void GroundDetection::OnStart()
{
    if (m_GroundLayer.value == 0) {
        engine::Log::Warning("GroundDetection for " + GetObject().Name() + " won't find anything because m_GroundLayer is empty.");
    }
    WarnedBadFrequency();
    // Must come before the first ground test below, which queries with m_ContactFilter.
    InitContactFliter();
    m_Results = {};
    m_Rigidbody2D = GetObject().GetComponentInParent<engine::Rigidbody>(true);
    if (!m_MovingProperty) m_MovingProperty = GetObject().GetComponent<MovingProperty>();
    m_Grounded_last = m_Grounded;
    m_Grounded = CheckForGrounded(0.0f, true, false, m_CheckAllCollisionResultsOnStart);
    // A static object on still ground has nothing left to do, so it and its MovingProperty are
    // switched off. On moving ground it stays enabled to pass the motion on.
    if (m_IsStatic && !m_MovingObject) {
        SetEnabled(false);
        if (m_MovingProperty) m_MovingProperty->SetEnabled(false);
    }
    ++startTimer;
    m_UpdateTimer = startTimer;
}

// Checks the frequency on the first call only, and returns true only if that call had to correct
// it. Both OnStart and OnFixedUpdate call it, so whichever runs first does the work.
bool GroundDetection::WarnedBadFrequency()
{
    if (m_FrequencyChecked) return false;
    m_FrequencyChecked = true;
    if (m_UpdateFreq >= 0) return false;
    engine::Log::Warning("GroundDetection for " + GetObject().Name() + ": m_UpdateFreq " + std::to_string(m_UpdateFreq) +
                         " is below 0; testing every step");
    m_UpdateFreq = 0;
    return true;
}

void GroundDetection::OnDestroy() { RemoveReferences(); }

// Lets go of the ground, mover and collider pointers, none of which this component owns.
// m_Grounded keeps its last value.
void GroundDetection::RemoveReferences()
{
    m_MovingObjectLast = nullptr;
    m_MovingObject = nullptr;
    m_MovingProperty = nullptr;
    m_WaterOnLeft.reset();
    m_WaterOnRight.reset();
    m_GroundObject = nullptr;
    m_GroundColliderForManualDetection = nullptr;
    m_BoppableObject = nullptr;
    m_Results = {};
    m_GroundObjects = {};
}

engine::Vec2 GroundDetection::GroundPoint(size_t index) const
{
    const engine::Vec3 p = GetObject().Position();
    // The offset is added in world units, so the object's rotation and scale do not move its
    // ground points.
    return engine::Vec2{p.x, p.y} + m_GroundPoints[index];
}

// Casts a line between each pair of neighbouring points and stops at the first segment that hits,
// filling m_Results from that segment alone. Three points make two segments; with fewer than two
// points nothing is cast and the result is 0.
int GroundDetection::GetConnectedGroundPointsColliderCount()
{
    m_Results = {};
    engine::Physics& physics = engine::Physics::Get();
    std::array<engine::RayHit, kResultSlots> hits{};
    for (size_t i = 0; i + 1 < m_GroundPoints.size(); ++i) {
        const int count = physics.LineCast(GroundPoint(i), GroundPoint(i + 1), m_ContactFilter, std::span(hits));
        if (count > 0) {
            for (int k = 0; k < kResultSlots; ++k) m_Results[k] = k < count ? hits[k].collider : nullptr;
            return count;
        }
    }
    return 0;
}

// The answer is true if any point finds acceptable ground. With automaticUpdate the ground object,
// its flags and its mover are recorded as well; without it the caller mainly gets the answer and
// the collider. addedDepth lowers the circle probes, and checkForSpikes makes the test tell spikes
// from other ground.
bool GroundDetection::CheckForGrounded(float addedDepth, bool automaticUpdate, bool checkForSpikes, bool checkAllCollisionResults)
{
    const engine::Vec3 position = GetObject().Position();
    // Off-screen shortcut
    if (!m_IsStatic && m_AllowAutoDeactivation && m_HasBeenActivated && !checkForSpikes) {
        if (const CameraController* camera = CameraController::Instance()) {
            const float cameraY = camera->GetObject().Position().y;
            // Returns before anything is reset, so ground and mover keep their last values while
            // off screen. m_HasBeenActivated makes sure one real test came first. With a HEIGHT of
            // 200, the shortcut applies beyond 240 units from the camera.
            if (std::fabs(position.y - cameraY) > camera->HEIGHT + kOffScreenMargin) return true;
        }
    }
    // m_MovingObject is not cleared here: a manual test reads the mover left by the last automatic
    // one.
    m_GroundObject = nullptr;
    m_GroundColliderForManualDetection = nullptr;
    m_HasBeenActivated = true;
    m_GroundedIsDeadly = false;
    m_GroundedIsDirt = false;
    m_GroundIsSpike = false;
    TotalGroundObjects_experimental = 0;
    bool anyHit = false, anyNonSpike = false, anyWithoutMoving = false;

    engine::World* world = engine::World::Current();
    if (!world) return false;
    engine::Physics& physics = engine::Physics::Of(*world);
    // Can be true only for the hero's detector, which is why m_Player is used below without a null
    // check once this holds.
    const bool genieRoom = [&] {
        if (!IsHeroDetector()) return false;
        IStageLink* stage = StageLink::Current();
        ILevelLink* level = stage ? stage->CurrentLevel() : nullptr;
        return level && level->SpecialRoomType() == ILevelLink::kGenieBossRoom;
    }();

    for (size_t i = 0; i < m_GroundPoints.size(); ++i) {
        int count = 0;
        if (m_ConnectPointsForChecking) {
            // The line test covers all segments itself, so the loop index and addedDepth have no
            // influence on it.
            count = GetConnectedGroundPointsColliderCount();
        } else {
            m_Results = {};
            const engine::Vec2 point = GroundPoint(i) - engine::Vec2{0.0f, addedDepth};
            count = physics.OverlapCircle(point, kProbeRadius, m_ContactFilter, std::span(m_Results));
        }
        // The first collider found speaks for the point. A point skipped here or below counts as
        // no hit.
        if (count <= 0 || !m_Results[0]) continue;
        engine::Collider* first = m_Results[0];
        engine::SceneObject& firstObject = first->GetObject();
        const std::string& tag = firstObject.Tag();

        if (tag == kInsideShellTag || tag == kPortalTag) {
            // A shell is upright at 0 degrees and a portal at 180, each within one degree. A shell
            // at 0.5 can be ground, one at 90 cannot. A hero rising faster than 20 passes through
            // both, and a push detector never takes either as ground.
            const float upright = tag == kInsideShellTag ? 0.0f : 180.0f;
            const float off = std::fabs(SmallestAngleDifference(firstObject.Rotation(), upright));
            const bool rising = IsHeroDetector() && m_Rigidbody2D && m_Rigidbody2D->Velocity().y > kHeroPassThroughRise;
            if (m_PushDetection || off > kUprightTolerance || rising) continue;
        }
        // An owl carrying the hero through the arena lifts him up through a shell platform: it is
        // ground only once his feet are near its top.
        if (tag == kInsideShellTag && genieRoom && m_Player->IsCarriedByFlappingOwl()) {
            const engine::Rect box = first->Bounds();
            // With the shell's top at y 100, a position of 96 still passes through and 97 counts
            // as ground.
            if (position.y < box.y + box.height - kOwlShellTopDepth) continue;
        }

        if (automaticUpdate) {
            MovingProperty* moving = firstObject.GetComponent<MovingProperty>();
            // The second collider is asked only when the result slots are full and the first has
            // no MovingProperty.
            if (checkAllCollisionResults && count == kResultSlots && !moving && m_Results[1]) {
                moving = m_Results[1]->GetObject().GetComponent<MovingProperty>();
            }
            // A mover counts only if this detector uses movers, the mover's component is enabled,
            // and it is either marked for ground detection or met by a push detector.
            if (moving && !(m_UseMovingProperty && moving->IsEnabled() && (moving->m_DetectedByGroundDetection || m_PushDetection))) {
                moving = nullptr;
            }
            m_MovingObject = moving;
            if (moving && IsHeroDetector()) moving->m_PlayerGroundedEvent.Invoke();
            m_GroundObject = &firstObject;
            m_GroundedIsDeadly = tag == kKillAllTag || tag == kKillPlayerTag;
            m_GroundedIsDirt = tag == kDirtTag;
            // The slot limit keeps the count inside m_GroundObjects.
            if (genieRoom && TotalGroundObjects_experimental < kGenieGroundSlots) {
                m_GroundObjects[TotalGroundObjects_experimental++] = &firstObject;
            }
        }

        // A point is a spike only if its first collider is one and, when the slots are full, the
        // second is too. A spike beside plain ground in full slots therefore counts as plain
        // ground.
        const bool spike = checkForSpikes && OnSpikeLayer(first) && (count < kResultSlots || OnSpikeLayer(m_Results[1]));
        m_GroundColliderForManualDetection = first;
        if (automaticUpdate && IsHeroDetector() && tag == kDirtTag) CrumbleBurntAsh(firstObject);

        m_BoppableObject = nullptr;
        if (IsHeroDetector() && tag == kDestructibleTag) {
            if (const IDigDestructible* destructible = firstObject.GetComponent<IDigDestructible>()) {
                if (destructible->Boppable()) m_BoppableObject = &firstObject;
            } else {
                engine::Log::Warning("GroundDetection: object " + firstObject.Name() +
                                     " with tag destructible does not have the Destructible script.");
            }
        }

        anyNonSpike = anyNonSpike || !spike;
        anyWithoutMoving = anyWithoutMoving || m_MovingObject == nullptr;
        // Stable ground ends the search at once. On a spike or a mover the loop goes on, since a
        // later point may rest on something better; the flag lets a mover end the search as well.
        if (!spike && (!m_MovingObject || m_CanRegisterMovingObjectIfAnyPointDetectedStableGround)) {
            anyHit = true;
            break;
        }
        anyHit = true;
    }
    m_Results = {};
    if (!anyHit) {
        m_MovingObject = nullptr;
        m_GroundIsSpike = false;
        return false;
    }
    // Spikes are reported only when no accepted point found other ground.
    m_GroundIsSpike = !anyNonSpike;
    // One foot on still ground is enough to stop the ride: with the left point on a moving
    // platform and the right on a fixed tile, the object is grounded but not carried.
    if (anyWithoutMoving) m_MovingObject = nullptr;
    return true;
}

void GroundDetection::CrumbleBurntAsh(const engine::SceneObject& ground) const
{
    const auto burntAsh = [](const DiggableTile* tile) {
        return tile && tile->m_Burnt && tile->m_DiggableTileSet && tile->m_DiggableTileSet->m_Id == DiggableTileSet::ASH;
    };
    const engine::Vec2 at = ground.Position2D();
    Level* level = dynamic_cast<Level*>(StageLink::LevelAtPosition(at));
    TileGrid* grid = level ? level->FrontGrid() : nullptr;
    // A grid implies a level, so level is used below without a check of its own.
    if (!grid) return;
    bool burnt = false;
    if (const DiggableBigTile* big = ground.GetComponentInParent<DiggableBigTile>(true)) {
        // A big tile is judged by its first small tile, which answers for the whole.
        burnt = big->m_DiggableTileSet && big->m_DiggableTileSet->m_Id == DiggableTileSet::ASH && big->m_DiggableTiles[0] &&
                big->m_DiggableTiles[0]->m_Burnt;
    } else {
        // Cells count from the level's own origin, so its position is subtracted first.
        const Int2 cell = TileGrid::GridPositionFromPosition(at - level->GetObject().Position2D());
        burnt = burntAsh(grid->GetDiggableTile(cell.x, cell.y, true));
    }
    if (burnt) grid->DelayedCrumble(GetObject().Position() - engine::Vec3{0.0f, kAshCrumbleDrop, 0.0f});
}

void GroundDetection::OnFixedUpdate()
{
    if (!m_IsStatic) {
        // Saved before the new test, so the two fields can be compared to spot a landing or a
        // take-off.
        m_Grounded_last = m_Grounded;
        if (m_AutoUpdate) {
            WarnedBadFrequency();
            // Zero is checked first because it would otherwise divide. A frequency of 3 tests when
            // the timer is a multiple of 3; on the steps between, the last mover goes on carrying
            // the object.
            if (m_UpdateFreq == 0 || m_UpdateTimer % m_UpdateFreq == 0) {
                m_Grounded = CheckForGrounded(0.0f, true, false, false);
                m_AutoTestedStep = engine::Time::FixedStepCount();
                m_HasAutoTested = true;
            }
        }
        ++m_UpdateTimer;
    } else if (m_MovingObject && m_MovingProperty) {
        // Hands the ground's direction and speed on, so code that reads this object's own
        // MovingProperty sees it move with the ground.
        m_MovingProperty->m_Direction = m_MovingObject->m_Direction;
        m_MovingProperty->m_CurrentSpeed = m_MovingObject->m_CurrentSpeed;
    }
    // Must run before m_MovingObjectLast is updated, because the carry compares the two to
    // recognise a new ride.
    if (m_MovingObject) CarryWithMovingGround();
    m_MovingObjectLast = m_MovingObject;
    // Cleared each step, so it is non-zero only after a step in which a steady stream moved the
    // object.
    m_CurrentVelocityInWater = {};

    if (StageLink::Theme() == ThemeId::WATER && !m_DisableMovingWithGround) {
        // A hero in the air is moved only after more than two frames there; a grounded hero and
        // other objects are moved at once.
        const bool heroMayDrift = !IsHeroDetector() || m_Grounded ||
                                  (m_Player->IsState(Player::AIR) && m_Player->StateTimer(Player::AIR) > kHeroWaterAirFrames);
        if (heroMayDrift) MoveWithWater();
    }
}

// Tests on demand, whatever the frequency. It leaves m_Grounded_last and the step stamp alone, so
// AutoTestedThisStep does not count it.
bool GroundDetection::UpdateGrounded()
{
    m_Grounded = CheckForGrounded(0.0f, true, false, false);
    return m_Grounded;
}

bool GroundDetection::AutoTestedThisStep() const
{
    // m_HasAutoTested keeps the stamp's starting value from passing for a real step. Outside a
    // fixed step the answer is false.
    return m_HasAutoTested && engine::Time::InFixedStep() && m_AutoTestedStep == engine::Time::FixedStepCount();
}

void GroundDetection::CarryWithMovingGround()
{
    engine::Vec2 move = m_MovingObject->Movement();
    if (m_MovingObject->m_UsePhysics) {
        // Ground driven by physics is followed in OnLateUpdate, so only a request is left here.
        // Push detectors make none.
        if (!m_PushDetection) toUpdate = true;
        return;
    }
    if (m_DisableMovingWithGround) return;
    // A push detector lives on a child of the object it pushes.
    engine::SceneObject& carried = m_Rigidbody2D ? m_Rigidbody2D->GetObject() : GetObject();
    const engine::Vec2 position = carried.Position2D();
    const float groundX = m_MovingObject->GetObject().Position().x;
    if (m_PushDetection) {
        // The mover must approach: from x 10 with us at 30, a step of 2 pushes us and a step of -2
        // does not.
        const bool towardUs = (move.x > 0.0f && groundX < position.x) || (move.x < 0.0f && groundX > position.x);
        if (std::fabs(move.y) > kHorizontalMoveLimit || !towardUs) return;
    }
    if (m_UseMovePosition) {
        engine::Vec2 at = position;
        // The first step on a new mover only stores the offset from it. Later a small drift is
        // snapped back and a larger one is taken as the new offset. With the ground at 100 and an
        // offset of 5, standing at 105.3 returns to 105, while 106 makes the offset 6.
        if (m_MovingObjectLast != m_MovingObject) {
            m_XPosOnMovingObject = position.x - groundX;
        } else {
            shift = std::fabs(position.x - groundX - m_XPosOnMovingObject);
            if (shift < kRideDriftLimit) {
                at.x = groundX + m_XPosOnMovingObject;
                carried.SetPosition(at);
            } else {
                m_XPosOnMovingObject = position.x - groundX;
            }
        }
        if (m_Rigidbody2D) {
            const engine::Vec2 v = m_Rigidbody2D->Velocity();
            // The hero's swing burst carries on while riding.
            const float burst = IsHeroDetector() ? m_Player->BurstMoveSave : 0.0f;
            if (std::sqrt(v.x * v.x + v.y * v.y) < kRideSpeedLimit) m_Rigidbody2D->MovePosition(at + move + engine::Vec2{burst, 0.0f});
        }
        return;
    }
    // While the hero blows the horn, the ground may lift him but neither shift him sideways nor
    // lower him.
    if (IsHeroDetector() && m_Player->IsState(Player::RELIC) && m_Player->GetCurrentAnimation() == kWarHorn) {
        move.x = 0.0f;
        if (move.y < 0.0f) move.y = 0.0f;
    }
    carried.SetPosition(position + move);
}

void GroundDetection::OnLateUpdate()
{
    if (toUpdate && m_MovingObject) {
        engine::SceneObject& carried = m_Rigidbody2D ? m_Rigidbody2D->GetObject() : GetObject();
        carried.SetPosition(carried.Position2D() + m_MovingObject->Movement());
    }
    // Cleared even if the mover is gone, so an old request cannot move the object on a later ride.
    toUpdate = false;
}

// Sets all four sensors, falling back to a default for a key that is missing or has fewer than two
// numbers. MoveWithWater does nothing until the left and right sensors are set.
void GroundDetection::ReadWaterSensors(const engine::Value& sensors)
{
    auto point = [&sensors](std::string_view key, engine::Vec2 def) {
        const engine::Value& p = sensors[key];
        if (p.Size() < 2) return def;
        return engine::Vec2{p[0].AsFloat(def.x), p[1].AsFloat(def.y)};
    };
    m_WaterSensorLeft = point("left", {-4.0f, 3.0f});
    m_WaterSensorRight = point("right", {4.0f, 3.0f});
    m_WaterStopSensorLeft = point("stopLeft", {-7.0f, 3.0f});
    m_WaterStopSensorRight = point("stopRight", {7.0f, 3.0f});
}

void GroundDetection::MoveWithWater()
{
    if (!m_WaterSensorLeft || !m_WaterSensorRight) return;
    const engine::Vec2 origin = GetObject().Position2D();
    m_WaterOnLeft = GroundLinks::SampleWater(origin + *m_WaterSensorLeft);
    m_WaterOnRight = GroundLinks::SampleWater(origin + *m_WaterSensorRight);
    using MOVEMENT = WaterFlow::MOVEMENT;
    engine::Physics& physics = engine::Physics::Get();
    const auto blocked = [&](const std::optional<engine::Vec2>& sensor) {
        return sensor && physics.OverlapPoint(origin + *sensor, m_ContactFilter) != nullptr;
    };
    // A stream pushing into a solid on its own side moves nothing, which keeps the object out of
    // the wall. Only plain horizontal flow is stopped this way; flow at an edge is not.
    if (m_WaterOnLeft && m_WaterOnLeft->movement == MOVEMENT::Horizontal && !m_WaterOnLeft->facingRight &&
        blocked(m_WaterStopSensorLeft)) {
        return;
    }
    if (m_WaterOnRight && m_WaterOnRight->movement == MOVEMENT::Horizontal && m_WaterOnRight->facingRight &&
        blocked(m_WaterStopSensorRight)) {
        return;
    }
    // Sticking cancels the whole velocity, sideways speed included, as soon as the body rises in
    // water.
    if (m_StickToWater && IsInWater() && m_Rigidbody2D && m_Rigidbody2D->Velocity().y > 0.0f) m_Rigidbody2D->SetVelocity({0.0f, 0.0f});
    if (IsHeroDetector()) {
        const bool busy = m_Player->IsState(Player::ELECTROCUTED_HIT) || m_Player->IsState(Player::CHEST_COLLECT) ||
                          (m_Player->IsState(Player::RELIC) && m_Player->GetCurrentAnimation() == kWarHorn);
        if (busy) return;
    }
    const bool fast = (m_WaterOnLeft && m_WaterOnLeft->fromFastWater) || (m_WaterOnRight && m_WaterOnRight->fromFastWater);
    // Fast water on either side replaces the object's own scale for the edge pull: 8 units become
    // 16.
    const float edgeScale = fast ? kFastWaterEdgeScale : m_WaterSpeedScale;
    engine::SceneObject& moved = m_Rigidbody2D ? m_Rigidbody2D->GetObject() : GetObject();
    engine::Vec2 at = moved.Position2D();
    const auto flowSign = [](const WaterFlow& w) { return w.facingRight ? 1.0f : -1.0f; };
    if (m_WaterOnLeft && m_WaterOnRight && m_WaterOnLeft->facingRight && !m_WaterOnRight->facingRight) {
        // Two streams meet: settle on the cell line between them.
        const float line = kWaterCell * std::nearbyint(at.x / kWaterCell);
        at.x = MoveToward(at.x, line, kStreamsMeetPull);
    } else if (m_WaterOnLeft && m_WaterOnLeft->movement == MOVEMENT::HorizontalAtEdge) {
        at.x += flowSign(*m_WaterOnLeft) * kEdgePullUnits * edgeScale;
    } else if (m_WaterOnRight && m_WaterOnRight->movement == MOVEMENT::HorizontalAtEdge) {
        at.x += flowSign(*m_WaterOnRight) * kEdgePullUnits * edgeScale;
    } else if (const std::optional<WaterFlow>& water = m_WaterOnLeft ? m_WaterOnLeft : m_WaterOnRight) {
        // Units per step, not per second, as it is added straight to the position.
        m_CurrentVelocityInWater = {flowSign(*water) * m_WaterSpeed * m_WaterSpeedScale, 0.0f};
        at = at + m_CurrentVelocityInWater;
        if (IsHeroDetector() && m_Rigidbody2D) m_Rigidbody2D->SetInterpolation(engine::Interpolation::NONE);
    } else {
        return;
    }
    // With a body present, the move goes through it and not through the scene object.
    if (m_Rigidbody2D) {
        m_Rigidbody2D->SetPosition(at);
    } else {
        moved.SetPosition(at);
    }
}

namespace GroundLinks {
namespace {
WaterSampler& Sampler()
{
    // Built on first use, so a sampler can be set at any point of start-up.
    static WaterSampler sampler;
    return sampler;
}
} // namespace

void SetWaterSampler(WaterSampler sampler) { Sampler() = std::move(sampler); }

std::optional<WaterFlow> SampleWater(engine::Vec2 worldPoint)
{
    const WaterSampler& sampler = Sampler();
    // With no sampler set, every point reads as dry and the water pull does nothing.
    return sampler ? sampler(worldPoint) : std::nullopt;
}
} // namespace GroundLinks
