#pragma once
// The genie's states. The room entry, vanishing and teleport states carry the genie between rooms
// and places; the lamp start room's greeting, a finished room's hiding and the perimeter fights are
// here too, as is a defeated room's chain, and the fights of the arm, lamp-handle, spout and cage rooms.
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBossPerimeterMovement.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossState.hpp"
#include "foundation/util/LineSegment.hpp"

namespace Enemies::Genie_Boss {

class GenieBossPart;
struct GenieBossPartSlot;
class GenieBossVulnerableArm;

#define BM_GENIE_STATE_KEY(NAME)                                                                   \
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBoss." #NAME;                 \
    static constexpr std::string_view ShortName = #NAME;                                           \
    std::string GetKey() const override { return std::string(Key); }

class GenieBoss::ChangeLevel : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(ChangeLevel)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    bool CheckForLevelDefeated() override { return false; }
    bool CheckForLevelChange() override { return false; }
};

class GenieBoss::Appear : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(Appear)
    static constexpr float playerTooCloseThresholdX = 80.0f;
    static constexpr float playerTooCloseThresholdBottomY = 70.0f;
    static constexpr float playerTooCloseThresholdTopY = 100.0f;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    // The hero inside the box around the genie's centre (bounds included).
    static bool IsPlayerTooClose(engine::Vec3 heroPos, engine::Vec3 genieCentre);

    int framesSinceCameraPanning = 0;
};

class GenieBoss::Disappear : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(Disappear)
    static constexpr int kFlashStepFrames = 11;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    bool CheckForLevelDefeated() override { return false; }
    bool CheckForLevelChange() override { return false; }
    void SetNextState(std::string key) { nextStateKey = std::move(key); }

    std::string nextStateKey;
};

class GenieBoss::Teleport : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(Teleport)
    static constexpr float kArrivedDistance = 8.0f;
    static constexpr float kSmokeViewInset = 12.0f;
    static constexpr int kMinimumFrames = 26;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void OnStateExit() override;
    void DoOnFixedUpdate(float dt) override;
    bool CheckForLevelDefeated() override { return checkForLevelDefeated; }
    bool CheckForLevelChange() override { return checkForLevelChange; }
    void SetNextState(std::string key) { nextState = std::move(key); }
    void SetTargetPos(engine::Vec3 p) { targetPos = p; }
    void SetCheckForLevelDefeated(bool on) { checkForLevelDefeated = on; }
    void SetCheckForLevelChange(bool on) { checkForLevelChange = on; }
    void SetMoveTransforms(std::vector<engine::SceneObject*> objects) { moveTransforms = std::move(objects); }

    engine::Vec3 targetPos{};
    std::string nextState;
    bool checkForLevelDefeated = true;
    bool checkForLevelChange = true;
    std::vector<engine::SceneObject*> moveTransforms;

private:
    // The genie flies as its centre: its own transform is moved shifted by the centre offset.
    bool m_MovingGenieItself = false;
    engine::Vec3 m_GenieCentreAt{};
};

class GenieBoss::TeleportToPerimeter : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(TeleportToPerimeter)
    static constexpr float kIdealDistanceFromGenie = 250.0f;
    static constexpr float kIdealDistanceFromPlayer = 120.0f;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void SetNextState(std::string key) { nextState = std::move(key); }
    void SetGenieRefPos(engine::Vec3 p) { genieRefPos = p; }
    // How far below a corner the genie holds its body there: -56 at the bottom, -84 at the top.
    static float HeightOffsetAtCorner(float cornerY, float bottomY, float topY);

    std::string nextState;
    engine::Vec3 genieRefPos{};
};

class GenieBoss::LevelCleared : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(LevelCleared)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    bool CheckForLevelDefeated() override { return false; }
};

class GenieBoss::LampStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(LampStart)
    static constexpr std::string_view kTransitionLock = "disable_input_during_transition";
    static constexpr int exitStartTimeFrames = 75;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;

    bool isHidden = false;
    int timer = 0;   // steps after the room's dialogue ended; kept across visits
};

// The fights on the perimeter: the elec_pair rooms' (the genie circles and shoots while the clouds are
// electrified) and the spout room's (any hit makes it flinch, vanish and come back at another corner).
class GenieBoss::ElectricPairsStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(ElectricPairsStart)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
};

// What both perimeter fights do: appear on the perimeter, travel it and shoot, and end the travel on exit.
class GenieBoss::PerimeterFight : public GenieBossState {
public:
    using GenieBossState::GenieBossState;
    ~PerimeterFight() override;
    void OnStateExit() override;
    void OnShootFrame(int frame) override;

    std::unique_ptr<PerimeterMovement> perimeterMovement;

protected:
    // Body shape, clip, puff and flash, and the travel from where the genie stands.
    void AppearOnPerimeter(bool electricPairs);
};

class GenieBoss::ElectricPairs : public PerimeterFight {
public:
    BM_GENIE_STATE_KEY(ElectricPairs)
    static constexpr int delayShootingTimeFrames = 200;
    static constexpr int kHoldStillFrames = 20;
    static constexpr int kSpeedUpOnHitFrames = 50;
    using PerimeterFight::PerimeterFight;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    void OnHit(Enemy::TakeHitData* data) override;
};

class GenieBoss::SpoutStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(SpoutStart)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
};

class GenieBoss::Spout : public PerimeterFight {
public:
    BM_GENIE_STATE_KEY(Spout)
    using PerimeterFight::PerimeterFight;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    void OnHit(Enemy::TakeHitData* data) override;
};

class GenieBoss::HurtOnPerimeter : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(HurtOnPerimeter)
    static constexpr int playerAttackOpportunityTimeFrames = 35;
    static constexpr int kTeleportAfterFrames = 55;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    void SetNextState(std::string key) { nextState = std::move(key); }
    void SetGenieRefPos(engine::Vec3 p) { genieRefPos = p; }

    std::string nextState;
    engine::Vec3 genieRefPos{};
};

// The two-arm room: the genie's body stays hidden while its two arms come up out of the room's part
// slots; a hidden arm is sent to a fresh slot, and the enemy's centre follows the vulnerable arm.
class GenieBoss::SeparateArmsStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(SeparateArmsStart)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
};

class GenieBoss::SeparateArms : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(SeparateArms)
    static constexpr float kIdealDistanceFromPlayer = 80.0f;
    static constexpr int kRepositionWhenHiddenFrames = 15;
    static constexpr float kSameHeightRange = 34.0f;
    static constexpr float kArmStartOffsetX = 32.0f;
    static constexpr size_t kSlotHistoryLength = 2;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void OnStateExit() override;
    void DoOnFixedUpdate(float dt) override;
    bool TryRepositionVulnerableArm();
    bool TryRepositionAttackingArm();
    // The enemy's centre on the vulnerable arm's pivot; freeze effects only while that arm shows.
    void UpdateFreezeVariables();

    GenieBossPart* vulnerableArm = nullptr;
    GenieBossVulnerableArm* vulnerableArmComponent = nullptr;
    GenieBossPart* attackingArm = nullptr;
    std::vector<const GenieBossPartSlot*> vulnerableArmSlotHistory;   // oldest first
    std::vector<const GenieBossPartSlot*> attackingArmSlotHistory;

private:
    void LookUpArms();
    bool TryReposition(GenieBossPart& arm, std::vector<const GenieBossPartSlot*>& history, const GenieBossPart* other);
    // Out in the room the arms keep their own places: they leave the genie's transform once.
    void DetachArms();
};

// The lamp-handle room: the genie sits at the room's numbered waypoints and shoots at the hero; each
// hit sends it on to the next one.
class GenieBoss::HandleStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(HandleStart)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;

    std::set<std::string> namedRooms;   // rooms whose missing waypoints were named
};

class GenieBoss::Handle : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(Handle)
    static constexpr int kWaypointCount = 6;
    static constexpr int shootProjectileTelegraphTimeFrames = 25;
    static constexpr int shootProjectileCooldownMinFrames = 50;
    static constexpr int shootProjectileCooldownMaxFrames = 200;   // exclusive
    static constexpr float kHandleHitDamage = 1.0f;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    void OnHit(Enemy::TakeHitData* data) override;
    // Where the genie sits for a waypoint index: the first point of the index-th of the room's
    // waypoint lists 1 to 6 that it has (the last it has past them); none when it has none.
    static std::optional<engine::Vec3> WaypointPosition(const GenieBossLevelData& room, int index);
    // The priorities 1 to 6 the room has no waypoint of ("3, 5"), empty when it has them all.
    static std::string MissingWaypoints(const GenieBossLevelData& room);

    int currentWaypointIndex = 1;            // kept across visits
    int shootProjectileCooldownFrames = 0;   // kept across visits
};

class GenieBoss::HandleHurt : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(HandleHurt)
    static constexpr int kTeleportFrame = 30;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
};

// In the state table, but no room starts in them: they do nothing.
class GenieBoss::EnterSpoutStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(EnterSpoutStart)
    using GenieBossState::GenieBossState;
};

class GenieBoss::EnterSpout : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(EnterSpout)
    using GenieBossState::GenieBossState;
};

// A finished room: the genie flinches (the key drops where the room hands it out here), flies to the
// room's middle, turns the room's storm on with a laugh and goes; the room is then cleared.
class GenieBoss::LevelDefeat : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(LevelDefeat)
    static constexpr int kTeleportFrame = 50;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    bool CheckForLevelDefeated() override { return false; }
    bool CheckForLevelChange() override { return false; }
};

class GenieBoss::LevelTurnOnStorm : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(LevelTurnOnStorm)
    static constexpr int kStormGestureFrame = 50;
    static constexpr int kStormSwitchAnimFrame = 7;   // the gesture's frames past this one bring the storm
    static constexpr int kLeaveFrame = 110;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    bool CheckForLevelDefeated() override { return false; }

    bool turnedOnStorm = false;
};

class GenieBoss::LevelLeave : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(LevelLeave)
    static constexpr int kDisappearFrame = 7;
    static constexpr int kFlashFrame = 18;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
    bool CheckForLevelDefeated() override { return false; }
};

// The cage room: the hidden wait while the cage is shut, the entrance of the second phase once it is
// open, and the second phase's fight on the perimeter that now and then changes corner or spins.
class GenieBoss::CageLockedStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(CageLockedStart)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
};

class GenieBoss::CageLocked : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(CageLocked)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;
};

class GenieBoss::AppearInCageRoom : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(AppearInCageRoom)
    static constexpr int kStormGestureFrame = 50;
    static constexpr int kStormSwitchAnimFrame = 7;   // the gesture's frames past this one bring the storm
    static constexpr int kLeaveFrame = 110;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void DoOnFixedUpdate(float dt) override;

    bool hasAppeared = false;
    bool turnedOnStorm = false;
    int visibleTimer = 0;
};

class GenieBoss::CageUnlockedStart : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(CageUnlockedStart)
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
};

class GenieBoss::CageUnlocked : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(CageUnlocked)
    static constexpr int kShots = 3;
    static constexpr int kLaterVisitFirstShot = 5;
    static constexpr float kTeleportAfterSeconds = 5.0f;
    static constexpr float kTeleportIdleSeconds = 1.0f;
    static constexpr float kSpinAfterSeconds = 3.0f;
    static constexpr float kSpinIdleSeconds = 0.5f;
    static constexpr float kSpinAfterStormSeconds = 1.25f;
    static constexpr int kAlwaysTeleportAbove = 2;
    using GenieBossState::GenieBossState;
    ~CageUnlocked() override;
    void OnStateEnter() override;
    void OnStateExit() override;
    void DoOnFixedUpdate(float dt) override;
    void OnShootFrame(int frame) override;
    // The visit's ending from the visits so far without a corner change (counted on here) and a 50 %
    // draw, made only when the count alone does not settle it.
    static bool DecideTeleport(int& timesWithoutTeleport, bool (*percent50)());

    std::unique_ptr<PerimeterMovement> perimeterMovement;
    bool hasStormStruckSinceEnter = false;
    float secondsSinceStormNotStriking = 0.0f;
    float secondsSinceIdling = 0.0f;
    bool willTeleport = false;
    int timesWithoutTeleport = 0;   // kept between visits
    bool firstTimeInState = true;   // kept between visits
};

// The spin: a telegraph, the rebounding flight round the cage's cloud ring and a stop.
class GenieBoss::SpinTel : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(SpinTel)
    static constexpr float telegraphTime = 1.1f;
    static constexpr float kShakeFrom = 0.35f;
    static constexpr float kLockDirectionAt = 0.6f;
    static constexpr float kMinAxis = 0.1f;
    static constexpr float kAxisPush = 0.4f;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void OnStateExit() override;
    void DoOnFixedUpdate(float dt) override;
    // The unit flight direction from the genie's centre at the hero; an axis under 0.1 is pushed by 0.4
    // towards the side of the room the genie is on.
    static engine::Vec3 FlightDirection(engine::Vec3 genieCentre, engine::Vec3 heroPos, engine::Vec3 perimeterCentre);

    bool lockedInMoveDir = false;
};

class GenieBoss::Spin : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(Spin)
    static constexpr float kSpeed = 250.0f;
    static constexpr int kBounces = 7;
    static constexpr int kElectricTelegraphFrames = 2;
    static constexpr int kElectricFrames = 25;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void OnStateExit() override;
    void DoOnFixedUpdate(float dt) override;
    void SetInitialDir(engine::Vec3 dir);
    // The first side of the four, in order, that the segment from the centre to p crosses while the
    // flight is not heading inwards across it; -1 for none.
    static int ContactSide(const std::vector<LineSegment>& sides, const std::array<engine::Vec3, 4>& normals,
                           engine::Vec3 centre, engine::Vec3 p, engine::Vec3 dir);
    static engine::Vec3 Reflect(engine::Vec3 dir, engine::Vec3 normal);

    float speed = kSpeed;
    int numBounces = kBounces;
    engine::Vec3 curDir{};
    int bounceCount = 0;
    engine::Vec3 initialDir{};

private:
    bool TestSides(const std::vector<LineSegment>& sides);
    void Rebound(int side);
};

class GenieBoss::SpinStop : public GenieBossState {
public:
    BM_GENIE_STATE_KEY(SpinStop)
    static constexpr float kStopSeconds = 1.0f;
    using GenieBossState::GenieBossState;
    void OnStateEnter() override;
    void OnStateExit() override;
    void DoOnFixedUpdate(float dt) override;
};

} // namespace Enemies::Genie_Boss
