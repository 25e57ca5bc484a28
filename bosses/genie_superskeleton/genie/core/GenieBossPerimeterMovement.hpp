#pragma once
// The genie's travel round its room's perimeter and its shooting cadence: a plain object a fight state
// makes when it is entered, steps from its own step and drops when it is left. The point that travels
// keeps to the corner opposite the hero (the long way round when the hero stands in between), brakes
// before it turns, slows near corners; the body hangs below it. The cadence draws a cooldown, may tease,
// telegraphs for 25 steps and fires one or three bolts at the hero within 75 degrees of the facing.
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBossState.hpp"
#include "engine/core/Math.hpp"

class LineSegment;

namespace Enemies::Genie_Boss {

class GenieBoss::GenieBossState::PerimeterMovement {
public:
    static constexpr float verticalOffsetDefault = -56.0f;
    static constexpr float verticalOffsetTop = -84.0f;
    static constexpr int shootProjectileTelegraphTimeFrames = 25;
    static constexpr int shootProjectileCooldownMinFrames = 175;
    static constexpr int shootProjectileCooldownMaxFrames = 225;   // exclusive
    static constexpr int updateFacingFrequencyFrames = 50;
    static constexpr float speedMax = 150.0f;
    static constexpr float minSpeedBeforeAllowedTurn = 5.0f;
    static constexpr float snapToTargetThreshold = 0.1f;
    static constexpr float accel = 0.1f;
    static constexpr float decel = 0.2f;
    static constexpr float smoothing = 0.05f;
    static constexpr float updateFacingThreshold = 32.0f;
    static constexpr float circleMaxRadius = 5000.0f;
    static constexpr float maxAllowedShootAngle = 75.0f;
    static constexpr float closeToCornerTreshold = 10.0f;
    static constexpr int kTeaseLeadMinFrames = 45;
    static constexpr int kTeaseLeadMaxFrames = 85;   // exclusive
    static constexpr int kTeaseEarliestCooldown = 125;
    static constexpr int kTeasePercent = 65;
    static constexpr int kTargetChangeFrames = 20;
    static constexpr float kNearCornerSpeedFactor = 0.75f;
    static constexpr float kSpeedUpFactor = 1.5f;
    static constexpr float kFanStepDegrees = 35.0f;
    static constexpr float kShotEffectOffsetX = -0.5f;
    static constexpr float kShotEffectOffsetY = 5.0f;

    // The owner's genie is placed at `startPos`; with `timeUntilFirstShot` T >= 1 the first telegraph
    // comes T steps on, otherwise the first cadence step only draws the cooldown.
    PerimeterMovement(GenieBossState& owner, engine::Vec3 startPos, bool teaseKey, int numShots, int timeUntilFirstShot);

    void UpdateShootProjectiles();
    void UpdateMovement(float dt);
    void OnShootFrame(int frame);
    // Every shot overlay off.
    void Close();
    void StopMoving(int durationFrames) { stopMovingTimerFrames = durationFrames; }
    void SetSpeedUpTime(int frames) { speedUpTimerTimerFrames = frames; }

    // The first side, in side order, that the ray from the centre through p crosses (the first side if none).
    const LineSegment* GetSideFromPosition(engine::Vec3 p) const;
    bool GetShouldGoClockwise() const;
    void UpdateTargetPosition(bool force);
    // -56 on the bottom side, -84 on the top side, linear between.
    static float GetHeightOffset(float y, float topY, float bottomY);
    // Degrees from a to b, counter-clockwise positive, in -180..180; 0 when either is zero.
    static float SignedAngle(engine::Vec2 a, engine::Vec2 b);
    // The directions of one shot from `from` at the hero: the aim within 75 degrees of the facing, and for
    // three bolts that aim turned by -35, 0 and +35 degrees, in that order.
    static std::vector<engine::Vec2> ShotDirections(engine::Vec3 from, engine::Vec3 heroPos, bool facingRight, int numShots);

    // Whether the room had the perimeter the movement needs (without it the object does nothing).
    bool HasRoom() const { return m_HasRoom; }

    float leftX = 0.0f;
    float rightX = 0.0f;
    float topY = 0.0f;
    float bottomY = 0.0f;
    engine::Vec3 centre{};
    GenieBossState* state = nullptr;
    int shootProjectileCooldownFrames = 0;
    int stopMovingTimerFrames = 0;
    int speedUpTimerTimerFrames = 0;
    engine::Vec3 currentTargetPos{};
    float currentHeightOffset = 0.0f;
    int timeSinceShouldUpdateTarget = 0;
    const LineSegment* sideLast = nullptr;
    bool goingClockwiseLast = false;
    float curSpeed = 0.0f;
    std::vector<float> cornerAngles;
    bool isShootingUp = false;
    bool teaseKey = false;
    int nextTeaseTimeFrames = 0;
    int numShots = 1;
    engine::Vec3 virtualPosLast{};

private:
    void FireFrom(const engine::SceneObject* point);
    void PlaceShotEffect(const engine::SceneObject* point);
    void SetOverlays(bool on);

    bool m_HasRoom = false;
};

} // namespace Enemies::Genie_Boss
