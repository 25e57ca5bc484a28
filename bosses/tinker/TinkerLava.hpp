#pragma once
// The tinker room's lava sea and the waves the drill ship sends across it. The sea rests lowered
// until the fight's second phase wakes it, then follows its target (raised while the ship dives);
// its hit components spare the boss. Both go at the defeat's flash.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class DoDamage;
class SwayScript;

class TinkerLava : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "TinkerLava";
    static constexpr std::string_view kBossName = "TinkerZirove";
    static constexpr std::string_view kPlopPool = "lava plop";
    static constexpr float kSeaLevelOffsetX = 96.0f;

    static inline TinkerLava* Instance = nullptr;

    engine::Vec3 m_StartPos{};
    float m_RiseHeight = 40.0f;
    float m_RiseSpeed = 0.5f;
    std::vector<DoDamage*> m_DoDamages;
    bool Activated = false;
    bool Rise = false;

    // A point on the surface, right of the object's origin.
    engine::Vec3 GetSeaLevel() const;
    float GetRestingY() const { return m_StartPos.y; }
    void RemoveLava();
    // The start position is taken when the object first starts; a test or a builder may take it earlier.
    void TakeStartPosition();

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    uint64_t m_FlashToken = 0;
    bool m_Subscribed = false;
    bool m_Started = false;
};

class LavaWave : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "LavaWave";
    static constexpr std::string_view kBallPool = "lava wave ball";

    float m_Speed = 1.2f;
    float m_UpHeight = 12.0f;
    float m_InitHeight = -16.0f;
    engine::SceneObject* m_WavePivot = nullptr;
    engine::Vec2 m_BallXSpawnRange{8.0f, 24.0f};
    engine::Vec2 m_BallXVelRange{40.0f, 90.0f};
    engine::Vec2 m_BallYVelRange{180.0f, 240.0f};
    SwayScript* _sway = nullptr;
    int m_Dir = 1;
    float m_TargetHeight = 0.0f;
    float m_Vel = 0.0f;
    float m_TargetSpeed = 0.0f;
    // For tests: where each ball was launched from and how fast, pool or not.
    struct Throw {
        engine::Vec3 at;
        engine::Vec2 velocity;
    };
    std::vector<Throw> m_Throws;

    void Init(int x);
    void RemoveWave();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    void ThrowBall();
    engine::Routine WaveRoutine();
    uint64_t m_FlashToken = 0;
    bool m_Subscribed = false;
};

namespace TinkerLavaParts {
void RegisterTemplates();
}
