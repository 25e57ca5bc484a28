#pragma once
// The ghost cast: the hero's body stays while a ghost flies out forward and down, steerable for a
// short while. When it climbs back above the hero, when the relic button is pressed again or when
// its time runs out, the hero moves to the ghost if the spot is free; otherwise the cast fails and
// the hero stays. On the hero, enabled only while a cast runs.
#include <optional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {
class Rigidbody;
}
class Enemy;
class Level;
class Player;
class TrackCurrentLevel;

class GhostCast : public engine::Component {
public:
    static constexpr std::string_view kGhostTemplate = "ghost";
    static constexpr std::string_view kHauntingFeat = "HAUNTING";
    static constexpr float movementSpeed = 160.0f;
    static constexpr float returnSpeed = 1.5f;
    static constexpr float turningSensitivity = 1.3f;
    static constexpr int lifetime = 115;
    static constexpr int kSteerAfterSteps = 8;
    static constexpr int kResetFacingSteps = 25;
    static constexpr int kTrailFromStep = 10;
    static constexpr int kWarningStep = 60;
    static constexpr int kMinStepsToTeleport = 6;
    static constexpr float kOffscreenMargin = 16.0f;
    static constexpr float kEdgeMargin = 24.0f;
    static constexpr float kInsideSolidRadius = 18.0f;
    static constexpr float kTeleportRadius = 14.0f;
    static constexpr float kRiseAboveHero = 4.0f;
    static constexpr float kGrid = 16.0f;
    static constexpr int kSuccessHideStep = 1;
    static constexpr int kSuccessMoveStep = 6;
    static constexpr int kFailSteps = 25;
    static constexpr float kArrivalDigRadius = 16.0f;
    static constexpr float kUnstickDigRadius = 9.5f;
    static constexpr float kArmourerAmbushEdge = 80.0f;

    enum class END_STATE { NONE = 0, SUCCESS = 1, FAIL = 2 };

    // The hero's cast, made on first use.
    static GhostCast& Of(Player& hero);
    static GhostCast* Find(const Player& hero);

    // Begins a cast; false when one runs or the ghost cannot be made (logged).
    bool StartGhostCast();
    void TryTeleport(bool pressedByPlayer);
    // Cancels the cast and puts the hero back where it stood.
    void Interrupt();
    // Clears the cast and switches off; a hero this cast has not restored yet is restored in place.
    void Reset();

    bool IsMoving() const;
    bool IsCast() const { return m_IsCast; }
    END_STATE GetCurrentEndState() const { return curEndState; }

    // The spot the hero would take: the ghost's own, else the first free corner of its 16-unit cell.
    std::optional<engine::Vec2> CanTeleport(engine::Vec2 at, bool* blockedBySolid = nullptr) const;
    // Whether a spot is closed to the hero, and whether something solid closes it.
    bool StopsGhostCastAtPos(engine::Vec2 at, float radius, bool* blockedBySolid = nullptr) const;
    static bool IsProhibitedRoom(const Level* level);
    // Within 80 of a side of the armourer's ambush side room.
    static bool NearArmourerAmbushEdge(const Level& level, engine::Vec2 at);

    void OnDamageEnemy(Enemy* enemy);
    // The held steering, -1, 0 or +1 (read from the input every rendered frame).
    void SetSteerInput(int input) { currentSteerInput = input; }

    engine::Handle<Player> player;
    engine::LayerMask solidLayer;
    int timer_lifetime = 0;
    engine::Vec2 initialDirection;
    engine::Handle<engine::SceneObject> currentGhost;
    engine::Rigidbody* currentGhostBody = nullptr;
    TrackCurrentLevel* currentGhostTrackCurrentLevel = nullptr;
    engine::Vec2 currentDirection;
    int currentSteerInput = 0;
    bool isCameraFollowingGhost = false;
    END_STATE curEndState = END_STATE::NONE;
    int endStateTimer = 0;
    engine::Vec2 teleportPos;
    bool teleportFacingRight = true;
    bool hasPlayedTeleportEffect = false;
    bool shouldMoveToTelePos = false;
    int timer_resetFacing = 0;
    bool hasResetPlayer = true;
    int featHauntingNumEnemiesDefeated = 0;
    // Steps the hero's "ghost cast restore" lasts after the move (its end restores the hero).
    int m_RestoreSteps = 0;

protected:
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    void MovingStep();
    void EndStateStep();
    void DoSuccessfulTeleport(engine::Vec2 at);
    void DoFailedTeleport();
    void ResetPlayer();
    void EndCast();
    void DestroyGhost();
    void PlayTeleportEffect();
    bool OutOfBounds(engine::Vec2 at) const;
    bool OffScreen(engine::Vec2 at) const;
    bool NearSideEdge(engine::Vec2 at) const;
    Level* GhostLevel() const;
    void SetHeroIntensity(float intensity);

    bool m_IsCast = false;
    float m_StartHeight = 0.0f;
};

namespace GhostCastTemplates {
// Registers "ghost": a kinematic body, the damage source, the level tracker and the sprite.
void Register();
} // namespace GhostCastTemplates
