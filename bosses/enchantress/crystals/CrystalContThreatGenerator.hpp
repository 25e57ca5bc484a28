#pragma once
// The crystal theme's level threat: a diagonal lattice of floating crystals drifting up and to the
// right through the view. It lives on the stage controller's object, spawns a column of crystals
// each time the last one has drifted half a spacing, pre-fills the view once on the stage's first
// level, keeps every crystal it made in a pool for reuse, and answers the enchantress's query for a
// crystal to grab. In the final tower's rooms captured-boss crystals may join the drift.
#include <vector>

#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "stage/links/IContinuousThreat.hpp"

class CrystalContThreatGenerator : public engine::Component, public ContinuousThreat {
public:
    enum class SPAWN_TYPE { CRYSTAL_CORE = 0, BOSS_CRYSTAL = 1 };
    static constexpr float kCrystalXSpeed = 17.67767f;   // the 25 drift along the diagonal, in x
    static constexpr float kCentreX = 264.0f;

    CrystalContThreatGenerator() : ContinuousThreat(0) { m_ActivateOnStartChunk = true; }

    // Adds a disabled generator to every stage the stage template builds.
    static void RegisterOnStage();
    static CrystalContThreatGenerator* Instance() { return s_Instance; }

    // Editor values.
    engine::Vec2 m_AreaOffset{-290.0f, -900.0f};
    engine::Vec2 m_GlobalOffset{0.0f, 240.0f};
    float m_Spacing = 500.0f;
    int m_SpawnCount = 8;

    // The stage's threat calls.
    void InitThreatInLevel(Level& level) override;
    bool ShouldBeInactiveInAmbush(Level&) override { return true; }
    // Her defeat: the crystals already out go too, not only the spawning.
    void StopThreat() override { Stop(); }

    void InitCrystalCore(Level& level);
    void InitTombRoom(Level& level);
    void InitEndlessTower(Level& level);

    bool CanSpawnGemboreCrystals() const { return m_CanSpawnGemboreCrystals; }
    void SetCanSpawnGemboreCrystals(bool can) { m_CanSpawnGemboreCrystals = can; }
    float GetSpawnInterval() const { return m_SpawnInterval; }

    // An active crystal ready for Init: the first idle one of the pool, else a new one; nullptr
    // (logged) only when the "FloatingCrystal" template is missing.
    FloatingCrystal* GetCrystalFromPool();
    std::vector<FloatingCrystal*> GetPoolCopy() const;
    void AddCrystalToPool(FloatingCrystal& crystal);
    void RemoveCrystalFromPool(FloatingCrystal* crystal);
    void DisableAllCrystals();
    // The crystal the enchantress's hand should grab: within the heights (exclusive), on screen and
    // within the settings' range of min.x; a captured-boss crystal beats any plain one.
    FloatingCrystal* GetClosestBossCrystalBetween(engine::Vec3 min, engine::Vec3 max) const;
    void SpawnCrystal(int i);
    void SpawnCrystal(engine::Vec3 pos);
    void UpdateCentre();
    // The crystals gone and the generator stopped (the fight's end).
    void Stop();

    SPAWN_TYPE m_CurrentSpawnType = SPAWN_TYPE::CRYSTAL_CORE;
    bool m_HasRemovedCrystalsInTombRoom = false;
    float m_CrystalXSpeed = 0.0f;
    float m_SpawnInterval = 0.0f;
    std::vector<engine::Vec3> m_SpawnPos;
    engine::Vec3 m_Origin{};
    engine::Vec3 m_PrevCenter{};
    float m_Time = 0.0f;
    bool m_PrespawnedCrystals = false;

protected:
    void OnAwake() override { SetUp(); }
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void SetUp();
    void PrespawnLattice();
    void EnableGenerator();

    std::vector<engine::Handle<FloatingCrystal>> m_CrystalPool;
    bool m_CanSpawnGemboreCrystals = false;
    bool m_SetUp = false;
    bool m_LoggedMissingTemplate = false;

    static inline CrystalContThreatGenerator* s_Instance = nullptr;
};
