#pragma once
// The grub's spawners: the nest that throbs and spits grubs while near the view, up to its limits;
// the burrow that lets out one grub when the hero comes near or when told, then closes; and the
// trigger that tells the burrows connected to it in the room's file.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "terrain/ObjectImporter.hpp"

class GrubEnemy;
class Level;

namespace GrubSpawning {
// A new grub from the catalogue's "GrubEnemy" under the level, set up there and marked as spawned
// with its surface attack off; nullptr (logged once) when the template cannot be built.
GrubEnemy* SpawnGrub(Level* level, engine::Vec3 at);
// Forgets that the missing template was reported (tests).
void ResetLog();
} // namespace GrubSpawning

class GrubNestEnemy : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "GrubNest";
    static constexpr std::string_view kSpitSound = "grub_nest_spit";
    static constexpr int kThrobSteps = 30;
    static constexpr int kWaitSteps = 160;
    static constexpr int kMaxOwnGrubs = 7;        // spits while it has at most this many
    static constexpr int kMaxGrubsOnScreen = 13;
    static constexpr int kMaxTotalSpawned = 9;    // spits while it has spat at most this many: ten in all
    static constexpr float kViewSlack = 40.0f;

    Enemy* m_Enemy = nullptr;
    engine::SceneObject* m_SpawnPoint = nullptr;
    engine::SceneObject* m_TopPoint = nullptr;
    engine::SceneObject* m_ReducedAttackPlayer = nullptr;
    int m_WaitTimer = 0;
    std::vector<engine::Handle<GrubEnemy>> m_Grubs;
    bool m_HasSpawnedInFrame = false;
    int m_TotalGrubsSpawned = 0;

    void PhysicsUpdate();
    void OnTakeHit(Enemy::TakeHitData* data);
    void Reset() { m_Grubs.clear(); }
    void SpawnGrub();
    // The grubs on screen (4 units of margin) among the enemies that live under a level.
    static int GetNumberOfGrubsOnScreen();

    static void RegisterTemplate();

protected:
    void OnStart() override;

private:
    bool Playing(std::string_view name) const;
    void Play(std::string_view name);
};

class GrubBurrow : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Grub_burrow";
    static constexpr int kDefaultSpawnFrame = 12;
    static constexpr int kCoveredPlatterSpawnFrame = 32;
    static constexpr int kFirstPuffsStep = 6;
    static constexpr int kCloseStep = 60;
    static constexpr int kProximityPeriod = 6;

    Level* m_Level = nullptr;
    int m_Rotation = 0;
    int m_Timer = 0;
    float m_Range = 80.0f;
    int m_SpawnTimer = 0;
    bool ExternalTrigger = false;
    int SpawnFrame = kDefaultSpawnFrame;
    // The grub it let out, while it lives (tests).
    engine::Handle<GrubEnemy> m_Spawned;

    void Init(const ObjectImporter::INIT_DATA& data);
    void Init(Level* level) { m_Level = level; m_Rotation = 0; }
    void TriggerSpawnSequence();
    void Step();

    static void RegisterTemplate();

protected:
    void OnFixedUpdate() override { Step(); }

private:
    void Start();
    void CreateDust(int count, float spread, bool small);
    void SpawnEnemy();
};

class GrubBurrowTrigger : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Grub_burrow_trigger";
    static constexpr float kReachSquared = 400.0f;   // 20 units

    std::vector<engine::Handle<GrubBurrow>> m_TriggeredObjects;

    void AddConnectedObject(engine::SceneObject& object);
    void Init(const ObjectImporter::INIT_DATA&) {}
    bool Fired() const { return m_Fired; }

    static void RegisterTemplate();

protected:
    // The watch runs once per rendered frame until the frame after it fired.
    void OnUpdate() override;

private:
    bool m_Fired = false;
    bool m_Done = false;
};
