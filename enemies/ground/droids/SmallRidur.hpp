#pragma once
// A loose drill bit that falls, digs its way down through the dirt it meets and hurts the hero on
// contact. The homing kind falls to near the bottom of the view, spins about and thrusts back up.
// One that meets a solid wall can be set to stick, smoke and sink out of sight. The hero can break it.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {
class Collider;
class SpriteRenderer;
}
class CameraController;
class Destructible;
class Level;

class SmallRidur : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "RidurSmall";
    static constexpr std::string_view kHomingTemplate = "RidurSmallHoming";
    static constexpr std::string_view kSmackEffect = "smack short";
    static constexpr std::string_view kSmokeEffect = "smoke puff";
    static constexpr std::string_view kThrustSound = "production_ridur_thrust";
    static constexpr std::string_view kStuckSound = "player_land_rock";
    static constexpr std::string_view kStuckSound2 = "player_verava";
    static constexpr std::string_view kDigSound = "dig_dirt";
    static constexpr int kStuckEndFrames = 55;

    // Links and template settings.
    engine::SceneObject* m_DigPoint = nullptr;
    engine::Collider* m_DeadlyCollider = nullptr;
    engine::Collider* m_BoxCollider = nullptr;
    engine::SpriteRenderer* m_Sprite = nullptr;
    Destructible* destructible = nullptr;
    float m_StartFallSpeed = 4.0f;
    float m_FallSpeedDigging = 1.4f;
    float m_MaxSpeed = 6.0f;
    float m_DigWidth = 4.0f;
    bool m_SnapToTile = true;
    bool m_StopWhenPlayerDead = true;
    bool m_DestroyOnSolidWall = false;
    engine::LayerMask m_SolidLayerDetect;
    bool m_HomingType = false;

    // State.
    CameraController* m_Cam = nullptr;
    float m_CurrentFallSpeed = 0.0f;
    float m_TimeBasedExtraSpeed = 0.0f;
    bool m_Digging = false;
    int m_Counter = 0;
    engine::Vec3 m_StartPos;
    bool m_OffScreen = false;
    engine::Handle<Level> m_CurrentLevel;   // a rebuild may replace the level: the handle then reads empty
    bool m_Initialised = false;
    bool m_Rotating = false;
    bool m_HasStartedHoming = false;
    bool m_HasFinishedHoming = false;
    engine::Vec3 m_HomingVel;
    float m_RotationValue = 0.0f;

    // Timers (steps).
    int m_ReenableDestructibleTimer = 0;
    int m_ReenableDeadlyColliderTimer = 0;
    int m_DestroyOnSolidWallTimer = 0;

    void Init(Level* level);
    void DisableDestructibleForDuration(int frames);
    void DisableDeadlyForDuration(int frames);
    void Hit();
    bool IsWithinCurrentLevel() const;
    bool IsOffScreen(bool topOnly) const;
    bool IsStuck() const { return m_DestroyOnSolidWallTimer > 0; }

    static void RegisterTemplates();
    // Makes a fresh drill from the template at a point and sets it up in a level (the production
    // line's drop); nullptr, logged, when the template is missing.
    static SmallRidur* Spawn(std::string_view templateName, engine::Vec3 at, Level* level, bool callInit);

protected:
    void OnFixedUpdate() override;

private:
    void DiggingManager();
    void MoveToNextLevel();
    void HomingStep(engine::Vec3& p);
    void StuckStep(engine::Vec3& p);
    bool TouchesSolidWall() const;
    void SetTurn(float degrees);
};
