#pragma once
// A nozzle that, while on, emits a stream of pooled flame balls every few steps; it may turn, may
// follow a fixed 300-step on/off cycle, and pulls its flames back in when it switches off.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class IMovingLevel;
class PathObject;

// The block challenge of the thrower's room (the minigames fill it).
namespace FlameThrowerBlockChallenge {
struct Hooks {
    // The room holds challenge blocks and its challenge is not playing (absent or counting down).
    Hook<bool(const IMovingLevel* level)> isInactive{"FlameThrowerBlockChallenge.isInactive", LinkOwner::kMinigames};
    // The running challenge is this room's.
    Hook<bool(const IMovingLevel* level)> runsIn{"FlameThrowerBlockChallenge.runsIn", LinkOwner::kMinigames};
    // Adds a listener to the running challenge's stop (its argument: the challenge was won).
    Hook<void(std::function<void(bool won)> listener)> addOnStopListener{"FlameThrowerBlockChallenge.addOnStopListener",
                                                                          LinkOwner::kMinigames};
};
inline Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace FlameThrowerBlockChallenge

class FlameThrower : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "FlameThrower";
    static constexpr std::string_view kRoundTemplateName = "FlameThrower_round";
    static constexpr std::string_view kBallTemplate = "flame ball";
    static constexpr std::string_view kStartSound = "flame_thrower_start";
    static constexpr int OnOffCycleTime = 300;
    static constexpr float kBallSpeed = 3.4f;
    static constexpr float kBallLengthPerStep = 3.5f;

    // Sees every sound a thrower plays (tests); the sound service plays them either way.
    static inline void (*s_SoundObserver)(std::string_view sound) = nullptr;
    static void RegisterTemplates();

    void Init(const ObjectImporter::INIT_DATA& data);
    void Init(IMovingLevel* level, int rotation, int xEditorTile, int yEditorTile, bool hasRoundBase);
    void SetParameter(const std::string& parameter);
    void SetAntiClockSlow() { m_RotationSpeed = 0.8f; }
    void SetClockwiseSlow() { m_RotationSpeed = -0.8f; }
    void SetAntiClockFast() { m_RotationSpeed = 1.6f; }
    void SetClockwiseFast() { m_RotationSpeed = -1.6f; }
    void TurnOn() { m_IsOn = true; }
    void TurnOff() { m_IsOn = false; }
    void StopAfterDovoviMiniGame(bool /*won*/)
    {
        m_ManualActivation = true;
        m_IsOn = false;
    }
    void OnDeactivate() { m_Activated = false; }
    void OnReactivate() { m_Activated = true; }
    void OnReset() {}
    bool Activated() const { return m_Activated; }
    // In a room with challenge blocks the thrower holds still until the challenge plays.
    bool DovoviMinigameIsInactive() const { return FlameThrowerBlockChallenge::Get().isInactive(m_Level); }
    // The path offset a thrower's rotation gives when it starts.
    static engine::Vec2 PathOffset(int rotation, bool mirrored, bool roundBase);

    engine::SceneObject* m_ThrowerObject = nullptr;
    PathObject* m_Path = nullptr;
    std::vector<engine::SceneObject*> m_SpawnPoints;
    Animated* m_TopAnim = nullptr;
    IMovingLevel* m_Level = nullptr;
    float m_Length = 140.0f;
    int m_Frequency = 4;
    int xEditorTile = 0;
    int yEditorTile = 0;
    int m_Rotation = 0;
    int m_Timer = 0;
    int m_TimerSinceStart = 0;
    bool m_HasRoundBase = false;
    int m_OnOffValue = 0;
    float m_RotationSpeed = -1.0f;
    bool m_ManualActivation = false;
    bool m_IsOn = false;
    bool m_DovoviStopEventBeenAdded = false;
    bool m_Activated = true;
    bool ReverseFlame = false;
    int m_BallsEmitted = 0;

protected:
    // Before its balls and its path: the balls read this step's ReverseFlame.
    int ExecutionOrder() const override { return -10; }
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void Emit();
    void PlayStartSound();
    engine::SceneObject* TakeBall(engine::Vec3 position);
    std::vector<engine::Handle<engine::SceneObject>> m_OwnBalls;   // when there is no object pool
    uint64_t m_ParameterToken = 0;
};

class FlameBall : public engine::Component {
public:
    static constexpr float kReverseSpeedFactor = 2.2f;

    void Init(FlameThrower* thrower, int spawnPointIndex, engine::Vec3 direction, float speed, float rotationSpeed,
              int lifeTime);
    void RemoveReferences() { m_Thrower = nullptr; }
    void ReversePhase();

    Animated* m_FrontAnim = nullptr;
    engine::Vec3 m_Direction;
    float m_Speed = 0.0f;
    float m_RotationSpeed = 0.0f;
    int m_Timer = 0;
    int m_LifeTime = 0;
    bool m_Reversing = false;
    FlameThrower* m_Thrower = nullptr;
    int m_IndexSpawnPoint = 0;
    bool m_WasActivated = true;

protected:
    void OnFixedUpdate() override;

private:
    void PutBack();
};
