#pragma once
// The bomb-vortex curse of a well: one vortex floats at the top of the view over the hero, follows
// him sideways and drops volleys of one to three bombs. It holds off while the hero falls fast,
// under an input lock or a camera pan, and leaves the special rooms alone.
#include <string_view>

#include "engine/core/Object.hpp"
#include "foundation/anim/AnimationCurve.hpp"

class Animated;
class Level;
class Player;

class BombVortex : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "BombVortex";
    static constexpr std::string_view kTemplateName = "bomb_vortex";
    static constexpr std::string_view ANIM_SPAWN = "spawn";
    static constexpr std::string_view ANIM_IDLE = "idle";
    static constexpr std::string_view ANIM_DESPAWN = "despawn";
    static constexpr int bombStartDelay = 25;
    static constexpr int bombCooldown = 250;
    static constexpr int spawnBombFreq = 25;
    static constexpr int throbTime = 15;
    static constexpr int twoBombChance = 20;
    static constexpr int threeBombChance = 5;
    static constexpr float camTopOffset = 6.0f;

    static void RegisterTemplate();
    // A pooled rainbow sparkle at a random point of the view (two run draws, x then y); the magic
    // bag's overlay makes its sparkles with it too.
    static void CreateRainbowSparkle();
    // The stage's switch: on makes the one vortex, off sends it away.
    static void Toggle(bool on);
    static void CreateInstance();
    static void RemoveInstance();
    static BombVortex* Instance() { return instance; }

    void Init();
    bool SpawnBomb();
    void UpdateThrob();
    bool CurrentLevelShouldStopVortex() const;
    bool CurrentLevelCanHaveBomb() const;
    bool CanSpawnBomb() const;
    bool CanFollowY() const;
    float GetVortexY() const;

    int BombCooldownTimer() const { return bombCooldownTimer; }
    int SpawnBombTimer() const { return spawnBombTimer; }
    int StartDelay() const { return startDelay; }
    float PlayerFallingCoeff() const { return playerFallingCoeff; }
    bool ShouldDestroy() const { return shouldDestroy; }

    // Links and tuning, set by the template.
    Animated* anim = nullptr;
    engine::SceneObject* bombSpawnAnchor = nullptr;
    engine::SceneObject* bobPivot = nullptr;
    AnimationCurve throbCurveX;
    AnimationCurve throbCurveY;

protected:
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    static Player* Hero();
    static Level* CurrentLevel();

    static inline BombVortex* instance = nullptr;

    int startDelay = bombStartDelay;
    int bombCooldownTimer = 0;
    int spawnBombTimer = 0;
    int throbTimer = -1;
    int sparkleTimer = 0;
    int nextSparkleTime = 10;
    int idleTimer = 0;
    bool resumeFollowY = false;
    bool stopFollowY = false;
    float playerFallingCoeff = 0.0f;
    float lastPlayerY = 0.0f;
    bool m_Measured = false;
    bool shouldDestroy = false;
};
