#pragma once
// The hive's first continuous threat: a small swarm of flying bugs circling the hero on an ellipse
// that tightens while he stands still and widens while he moves. Now and then the swarm gathers
// beside the view on the side away from him, forms a ring and dives at him one bug after another.
// A hit on one bug scatters the orbiting others. Lost bugs come back one at a time from the sides.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "stage/links/IContinuousThreat.hpp"

class Enemy;
class Level;
class Player;
class SwarmEnemy;

class BugSwarm : public engine::Component, public ContinuousThreat {
public:
    static constexpr std::string_view kBugTemplate = "SwarmEnemy";
    static constexpr int kNormalBugs = 4;
    static constexpr int kNormalWait = 1100;
    static constexpr int kHarderBugs = 8;
    static constexpr int kHarderWait = 800;
    static constexpr float kSpawnSide = 300.0f;
    static constexpr float kLeaderReach = 1000.0f;
    static constexpr float kLeaderViewMargin = -20.0f;
    static constexpr float kPassSeconds = 0.8f;
    static constexpr float kAfterSpawnSeconds = 4.0f;

    BugSwarm();
    ~BugSwarm() override;
    static BugSwarm* Instance() { return s_Instance; }

    std::vector<engine::Handle<SwarmEnemy>> m_Bugs;
    int m_InitialBugs = kNormalBugs;
    int m_WaitBeforeAttackTime = kNormalWait;
    int m_WaitAttackTimer = 0;
    engine::Handle<SwarmEnemy> m_FirstAttacker;
    bool m_FirstAttackerIsInPreAttack = false;
    bool m_Launching = false;
    std::vector<engine::Handle<SwarmEnemy>> m_AttackingBugs;
    int m_CameraFollowPercentage = 0;
    engine::RoutineHandle m_MainCor;
    engine::Vec3 m_PlayerPosition_last;
    engine::Vec3 m_PlayerMoveAvrg;
    engine::Vec3 m_LeftGatherPoint{-165.0f, 70.0f, 0.0f};
    engine::Vec3 m_RightGatherPoint{165.0f, 70.0f, 0.0f};
    engine::Vec3 m_LeftLaunchPoint{-180.0f, 75.0f, 0.0f};
    engine::Vec3 m_RightLaunchPoint{180.0f, 75.0f, 0.0f};
    engine::Vec3 m_GatherPoint;
    engine::Vec3 m_LaunchPoint;
    bool InactiveInAmbush = false;

    // Puts a swarm on every stage the "Stage Controller" template builds (off until a hive level).
    static void RegisterOnStage();
    // Whether the swarm runs on the level (theme, markers, the stage's threat).
    static bool ActiveOnLevel(const Level& level);

    // IContinuousThreat
    void InitThreatInLevel(Level& level) override;

    void DisperseAll(const SwarmEnemy* bugBeingHit);
    // Removes every bug, last first (a game reset).
    void DeleteAll();
    // The static swarm's DeleteAll, when there is one.
    static void DeleteAllOfInstance();
    SwarmEnemy* SpawnBug();
    void SetGatherAndLaunchPoints(bool firstFromAttack);
    void ChooseFirstAttacker();
    bool AttackIsOnTheLeft() const { return m_GatherPoint.x < 0.0f; }
    int GetIndexOfAttacker(const SwarmEnemy& bug);
    // The live bugs, destroyed ones dropped.
    std::vector<SwarmEnemy*> Bugs();
    void AddAttackingBug(SwarmEnemy& bug) { m_AttackingBugs.emplace_back(&bug); }
    static float MinimumAngle(float radians);
    static float MinimumAngleDegrees(float degrees);
    Player* Hero() const;

protected:
    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    engine::Routine MainCor();
    void DropDestroyed();
    bool AnyBug(bool (*test)(const SwarmEnemy&));
    static inline BugSwarm* s_Instance = nullptr;
};
