#pragma once
// The hero's phasing form: a body of its own that swims through magic dirt in straight lines, one
// fixed step at a time, while the hero is hidden and pinned to it. Held directions bend its path,
// walls turn it back, rebounders reflect it, spikes that face it hurt, and where the magic dirt
// ends the hero is put back outside, thrown out and the body removes itself.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Query.hpp"
#include "foundation/util/Int2.hpp"

namespace engine {
class Collider;
class SpriteRenderer;
class Shader;
} // namespace engine
class Animated;
class Player;
class TileGrid;
class Teleportable;

class PhasingDelvar : public engine::Component {
public:
    enum class DIRECTION : int32_t { NONE = 0, LEFT = 1, RIGHT = 2, UP = 3, DOWN = 4 };
    struct DEBUG_GRID_DATA {
        engine::Vec3 tileTopLeft;
        bool success = false;
    };

    static constexpr std::string_view kTemplateName = "PhasingDelvar";
    // The hero's feet sit this far below the body's centre: the body is the hero's lower 16 units.
    static constexpr float kHeroBelowBody = 8.0f;
    static constexpr int kDamageFlashFrames = 90;
    static constexpr int kBendFullFrames = 30;
    static constexpr float kBendDivisor = 80.0f;
    static constexpr std::string_view kReboundSound = "magic dirt rebound";
    static constexpr std::string_view kEnterSound = "magic dirt in";
    static constexpr std::string_view kExitSound = "magic dirt out";
    static constexpr std::string_view kEnterEffect = "magicdirtenter";
    static constexpr std::string_view kExitEffect = "magicdirtexit";

    static void RegisterTemplate();

    static engine::Vec2 GetVectorFromDirection(DIRECTION d);
    static DIRECTION GetDirectionFromVector(engine::Vec2 v);
    static DIRECTION GetOppositeDirection(DIRECTION d);
    // |c| < 0.6 becomes 0, else +1 for c >= 0 and -1 below.
    static engine::Vec2 Snapped(engine::Vec2 v);

    // Authored on the template.
    float m_Speed = 4.0f;
    float m_StartSnapDistance = 8.0f;
    float m_EndSnapDistance = 24.0f;
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    std::string m_DeathEffect;
    // Points local to the body (x mirrored with its horizontal scale).
    std::vector<engine::Vec2> m_HorizontalChecks, m_HorizontalWallChecks, m_ExtraHorizontalChecks, m_CancelHorizontalChecks;
    std::vector<engine::Vec2> m_DownChecks, m_DownWallChecks, m_ExtraDownChecks, m_CancelDownChecks;
    std::vector<engine::Vec2> m_UpChecks, m_UpWallChecks, m_ExtraUpChecks;
    engine::LayerMask m_DiggableLayer;
    Teleportable* m_Teleportable = nullptr;
    engine::LayerMask m_HitAndReboundLayer;
    engine::LayerMask m_RebounderLayer;

    // State.
    Player* m_Player = nullptr;
    bool m_Phasing = false;
    engine::Vec3 m_PrevPosition;
    engine::Vec2 m_MoveDir;
    int m_DamagedTimer = 0;
    bool m_DamageFlashOn = false;
    DIRECTION m_FacingDirection = DIRECTION::NONE;
    DIRECTION m_HoldingDirection = DIRECTION::NONE;
    std::vector<DIRECTION> m_HoldingDirections;
    int m_BendingSameDirectionTimer = 0;
    engine::Vec2 m_BendingVector;
    engine::Vec3 m_PlayerEnterPosition;
    bool m_HasDied = false;

    static inline PhasingDelvar* Instance = nullptr;
    // Records the tested cells for the development overlay; off unless asked for.
    static inline bool DEBUG = false;
    std::vector<DEBUG_GRID_DATA> DEBUG_DATA, DEBUG_SPIKE_DATA;

    Teleportable* GetTeleportable() const { return m_Teleportable; }

    // Starts the form for the hero: down when it dug downwards, else sideways by its facing. The
    // entry runs at once; without magic dirt to enter the body removes itself and the hero is untouched.
    void Init(Player& player, bool down, bool right);
    // Out of a teleporter: the exit's rotation gives the new facing.
    void OnTeleportMove(float exitZRotation);

    // The pieces of the routine, open for tests.
    bool CanPhaseAtCurrentPosition(engine::Vec2 direction, bool useExtraChecks, bool isEnteringDirt);
    bool IsDirtToEnter();
    bool IsDirtToContinue();
    bool IsNoDirtBetweenCheckAndPlayer(engine::Vec2 direction) const;
    bool TryAutoStepInsideDirt(int maxSteps, bool useExtraChecks, bool isEnteringDirt, float maxStepDist);
    bool IsWallInDirection(engine::Vec2 direction);
    bool TryBendTrajectory();
    void CheckRebounder(engine::Vec2 start, float distance);
    void ExitDirt();
    void RepositionPlayerOutsideOfDirt();
    void UpdateRotationAndScale();
    Int2 SnapToNearestTilePosition();
    // The held directions as the input service has them now.
    void RefreshHeldDirections();

protected:
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine PhaseCor(engine::Vec2 direction);
    engine::Routine DamageAnimCor();
    bool StopsPhasingAtGridPos(Int2 cell, const TileGrid& grid, bool isEnteringDirt) const;
    TileGrid* Grid() const;
    engine::Vec2 GridOrigin() const;
    Int2 CellOf(engine::Vec2 world) const;
    engine::Vec2 SnapPositionAt(Int2 cell) const;
    engine::Vec2 WorldPoint(engine::Vec2 local) const;
    float ScaleX() const;
    void SetScaleX(float sign);
    void SetPlayerPhasing();
    void StopPlayerPhasing();
    void DoEffectInOrientation(std::string_view effect, float offset);
    void PlaySound(std::string_view sound, float volume) const;
    void Shake(float x, float y) const;
    bool HasCheckSets() const;
    void Remove();

    engine::RoutineHandle m_PhaseRoutine;
    engine::RoutineHandle m_DamageRoutine;
    bool m_Removed = false;
    bool m_HeldLast[5] = {};   // by DIRECTION, at the last refresh
};
