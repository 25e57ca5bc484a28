#pragma once
// The tinker's drill ship on the lava sea. It bobs and carries whatever rides it (every moving-ground
// piece under it is fed the step's displacement), dives under the lava throwing lava balls while the
// screen reddens, rams the right wall sending three lava waves back across the sea, and bursts at
// the defeat. It also answers the boss's questions about its boxes and rest place.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class MovingProperty;
class Shake;
namespace engine {
class SpriteRenderer;
}

class TinkerRidurScript : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "TinkerRidur";
    static constexpr std::string_view kPlopPool = "lava plop";
    static constexpr std::string_view kBallPool = "lava wave ball";
    static constexpr std::string_view kExplosionPool = "explosion standard";
    static constexpr std::string_view kWaveTemplate = "LavaWave";
    static constexpr float kBallInterval = 1.8f;
    // The slam's wall lines stand this far inside the room's side edges (48 and 480 in a room of 528).
    static constexpr float kWallInset = 48.0f;
    static constexpr float kRoomWidth = 528.0f;
    static constexpr int kExplosionBursts = 25;

    static inline TinkerRidurScript* Instance = nullptr;

    // Template data.
    float m_Amplitude = 2.0f;
    float m_Frequency = 2.0f;
    float m_AmplitudeX = 1.0f;
    float m_FrequencyX = 1.0f;
    float m_SinkDistance = 64.0f;
    float m_SinkSpeed = 0.5f;
    float m_WaitBeforeResurface = 5.0f;
    float m_BallYOffset = 0.0f;
    engine::SceneObject* m_Container = nullptr;
    engine::Vec2 m_BallXSpawnRange{0.0f, 100.0f};
    engine::Vec2 m_BallYVelRange{250.0f, 350.0f};
    engine::Vec2 m_BallXVelRange{20.0f, 80.0f};
    Shake* m_Shake = nullptr;
    engine::SceneObject* m_FloorMarker = nullptr;

    // Run time.
    float m_Timer = 0.0f;
    bool m_Moving = true;
    bool m_DoFilterCol = false;
    int m_IntTimer = 0;
    bool m_Slamming = false;
    std::vector<MovingProperty*> m_MovingProperties;
    bool m_CreatingWaves = false;
    float m_LerpedAmpl = 0.0f;
    float m_LerpedAmplX = 0.0f;
    engine::SpriteRenderer* m_ColourFilter = nullptr;
    engine::Vec3 m_PrevPosContainer{};
    engine::Vec3 m_StartPos{};
    // For tests: what each attack made, pool or not.
    int m_PlopsMade = 0;
    int m_BallsThrown = 0;
    int m_WavesMade = 0;
    int m_ExplosionsMade = 0;

    engine::SceneObject* FloorMarker() const { return m_FloorMarker; }
    void Init();
    engine::RoutineHandle DoDive();
    engine::RoutineHandle DoSlam();
    void SetMoveVector(engine::Vec3 move);
    void SetMoveVectorZero() { SetMoveVector({}); }
    engine::Rect GetFullBounds() const;
    engine::Rect GetMainBodyBounds() const;
    float GetMinHeightForHatchWhileSubmerged() const;
    void Explode();
    void SlamIntoWallSFX() const;
    void WaveSFX() const;
    void CreateWave(float spawnX);

    // Balls of a volley with this much time at the bottom: while wait / 1.8 > i, in single precision.
    static int VolleyBalls(float waitBeforeResurface);

protected:
    void OnEnable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    engine::Routine DiveRoutine();
    engine::Routine VolleyRoutine();
    engine::Routine SlamRoutine();
    engine::Routine WaveRoutine(float spawnX);
    engine::Routine ExplodeRoutine();
    // Moves the ship toward target by at most step each fixed step, feeding the riders; zero at the end.
    engine::Routine MoveShip(engine::Vec3 target, float step, float acceleration = 0.0f);
    void SpawnPlop();
    engine::RoutineHandle m_DiveCor{};
    engine::RoutineHandle m_SlamCor{};
    engine::RoutineHandle m_WaveCor{};
    float LevelX() const;
    float RoomWidth() const;
    engine::SceneObject* Parent() const { return GetObject().Parent(); }
};

namespace TinkerRidurParts {
void RegisterTemplate();
}
