#pragma once
// The thrown trowel: a blade that ricochets around the room on a 45-degree diagonal, digging a little
// and shaking the screen at every wall, bouncing off the top and bottom of the view, and shattering
// after nine counted bounces, two quick edge bounces in a row, or 15 steps stuck at the edge.
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
struct Collision;
} // namespace engine
class Enemy;
class Level;
class Player;

class Trowel : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "trowel";
    static constexpr std::string_view kHitWallEffect = "trowel hit wall";
    static constexpr std::string_view kHitEnemyEffect = "firewand hit";
    static constexpr std::string_view kSound = "player_trowel";
    static constexpr std::string_view kWeedingFeat = "WEEDING";
    static constexpr float kThrowForward = 20.0f;
    static constexpr float kThrowForwardNearGround = 4.0f;
    static constexpr float kThrowUp = 1.0f;
    static constexpr float kGroundProbeRadius = 3.0f;
    static constexpr float kEdgeInset = 6.0f;
    static constexpr int kFastBounceSteps = 4;
    static constexpr int kFastBouncesToShatter = 2;
    static constexpr int kBounceGapSteps = 3;
    static constexpr int kBouncesToShatter = 9;
    static constexpr int kEdgeStepsToShatter = 15;
    static constexpr float kDigRadius = 12.0f;
    static constexpr float kLevelSearchMargin = 32.0f;

    // Trowels alive (the relic slot refuses a fourth).
    static inline int TotalTrowels = 0;

    // Registers "trowel": body, sprite child, dig point, damage source and the broken piece.
    static void RegisterTemplate();
    // Thrown from the hero; nullptr (logged) when the template is missing.
    static Trowel* SpawnFromPlayer(Player& hero, bool right);

    // Mirrors the sprite to the velocity and turns it into the 45-degree diagonal at m_Speed.
    void SetMovement();
    void UpdateBounceCount(bool screenEdge);
    void OnHitEnemy(Enemy* enemy);
    // Rotations in degrees; only portals of the same rotation turn the trowel.
    void OnTeleportMove(float entryRotation, float exitRotation);
    void DestroyTrowel();
    // A solid contact: walls and dirt count a bounce.
    void OnCollisionEnter(const engine::Collision& c) override;
    // Keeps m_CurrentLevel the level the trowel is in.
    void UpdateCurrentLevel();

    bool Shattered() const { return m_Shattered; }

    engine::Rigidbody* m_Body = nullptr;
    engine::Handle<engine::SceneObject> m_SpriteObject;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    engine::Handle<engine::SceneObject> m_DigDetect;
    engine::Handle<engine::SceneObject> m_DestroyedOject;
    float m_Speed = 350.0f;
    Level* m_CurrentLevel = nullptr;
    bool m_GoingRight = true;
    int m_BounceTimer = 0;
    int m_FastBounceTimer = 0;
    int m_OffscreenTimer = 0;
    int m_Bounces = 0;
    int m_FastBounces = 0;
    int m_TotalEnemiesDefeated = 0;
    std::vector<engine::Handle<engine::SceneObject>> m_EnemiesDefeated;

protected:
    void OnEnable() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    bool m_Counted = false;
    bool m_Shattered = false;
};
