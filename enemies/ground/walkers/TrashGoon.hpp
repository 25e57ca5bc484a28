#pragma once
// A heap of living trash lying in a floor, hanging from a ceiling or clinging to a wall. Its
// rotation names its surface; the landfill's goon threat reads it to keep new goons apart.
// Hidden in its surface until the hero is at the right distance, it pops out and crawls towards him.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Layers.hpp"
#include "enemies/framework/Enemy.hpp"
#include "stage/portals/Teleportable.hpp"

class Level;
class TrashGoonManager;
namespace engine {
class Collider;
}

class TrashGoon : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "TrashGoon";
    static constexpr int kRareTrashCount = 7;

    // Into the surface, in world units with y up.
    static engine::Vec3 GetLocalDownFromRot(int rotation);
    // Degrees about the depth axis as a whole rotation in 0..359: nearest integer, exact halves to
    // the even neighbour.
    static int RotationFromDegrees(float degrees);

    static constexpr std::string_view kCommonTrash = "trash goon common";
    static constexpr std::string_view kUnusualTrash = "trash goon unusual";
    static constexpr std::string_view kUncommonTrash = "trash goon uncommon";
    static constexpr std::string_view kRareTrash = "trash goon rare";
    static constexpr int kUncommonPercent = 5;

    struct TrashParticle {
        std::string name;   // pool entry
        int index = 0;      // variant
        bool operator==(const TrashParticle&) const = default;
    };
    // What a first hit knocks off (1 to 3 common pieces) and what a death scatters; both draw on the
    // engine generator in the order listed. A goon from the snow globe never drops a rare piece.
    static std::vector<TrashParticle> HitTrash();
    static std::vector<TrashParticle> DeathTrash(bool fromSnowGlobe);
    // Thrown up and to a random side from the goon's centre; a piece the pool cannot give is skipped
    // (logged once).
    engine::SceneObject* SpawnTrashParticle(const TrashParticle& piece);
    engine::Vec3 Centre() const;

    static void RegisterTemplate();

    // Animation names; the current one is the goon's state.
    static constexpr std::string_view ANIM_HIDDEN = "hidden";
    static constexpr std::string_view ANIM_APPEAR = "appear";
    static constexpr std::string_view ANIM_MOVE = "move";
    static constexpr std::string_view ANIM_RECOIL = "recoil";
    static constexpr std::string_view ANIM_CHARGE_START = "charge start";
    static constexpr std::string_view ANIM_CHARGE_START_FROM_RECOIL = "charge start from recoil";
    static constexpr std::string_view ANIM_CHARGE_LOOP = "charge loop";
    static constexpr std::string_view ANIM_DISAPPEAR = "disappear";
    static constexpr std::string_view ANIM_DISAPPEAR_FROM_CHARGE = "disappear from charge";

    static constexpr float movementSpeed = 0.8f;
    static constexpr float recoilSpeed = 4.8f;
    static constexpr float chargeSpeed = 2.7f;
    static constexpr int recoilTime = 25;
    static constexpr int holdTime = 5;
    static constexpr float kRecoilSlowDown = 0.93f;
    static constexpr float kChargeLookAhead = 6.0f;
    static constexpr float kSurfaceBelowOrigin = 4.0f;
    static constexpr int NUM_RAYCAST_HITS = 8;
    static constexpr float minAppearDistanceX = 112.0f;
    static constexpr float maxAppearDistanceX = 176.0f;
    static constexpr float removeOffscreenThreshold = 0.0f;
    // A hidden goon looks for the hero only on every 15th count of this clock (real time x 60;
    // headless it sums the frame times, so runs repeat). Tests may point it elsewhere.
    static constexpr int kAppearCheckEvery = 15;
    static int32_t (*sixtyFPSClock)();

    // Once per goon; later calls do nothing.
    void Initialise(bool isContinuousEnemy, bool debug);
    // The snow globe's goon comes out at once, near the end of "appear".
    void InitForSnowGlobe() { Appear(true); }

    void OnPhysicsUpdate();
    void Appear(bool instant);
    // Turns the sprite toward the hero (plus offset) along the surface; +1 or -1, the sprite's x scale.
    float LookTowardsPlayer(engine::Vec3 heroAt, engine::Vec3 offset);
    void UpdateMove();
    void UpdateRecoil();
    void UpdateStartCharge();
    void UpdateCharge();
    // Sinks back into the surface; the end of the animation removes the goon.
    void Dissappear(bool fromCharge);
    void OnDisappearFrameThree();
    void TurnOffDamageCollider();
    void OnTakeHit(Enemy::TakeHitData* data);
    void OnDie(Enemy::DeathData* data);
    // Raised by the damage trigger after it hurt the hero: a crawling goon has done its work.
    void OnDamagePlayer();
    void OnTeleportMove(const Teleportable::OnTeleportData& data);
    void Deactivate() { isPaused = true; }
    void Reactivate() { isPaused = false; }
    void Reset();

    // Probes.
    bool IsWalkableSurface(engine::Vec2 point) const;
    bool IsObstacle(float extraDistance, bool ahead) const;
    bool IsEnteringPortal() const;
    bool IsInDirt() const;
    // For the template's sound effects: a 16 x 32 box round the turned centre offset lies off screen.
    bool IsOffscreenForSFX() const;
    bool IsOnscreenForSFX() const { return !IsOffscreenForSFX(); }

    Enemy* enemy = nullptr;
    engine::Collider* bodyCollider = nullptr;
    engine::Collider* bodyCollider_dissipating = nullptr;
    engine::Collider* doDamageCollider = nullptr;
    engine::LayerMask obstacleLayer = engine::LayerMask::Everything();
    std::vector<engine::SceneObject*> obstacleChecks;
    std::vector<engine::SceneObject*> obstacleBehindChecks;
    float obstacleCheckRadius = 0.5f;
    engine::SceneObject* walkableSurfaceCheck = nullptr;
    engine::SceneObject* walkableSurfaceBehindCheck = nullptr;
    float walkableSurfaceCheckRadius = 0.5f;
    Teleportable* teleportable = nullptr;
    bool isRestricted = false;
    bool onMagicBook = false;
    float minAppearDistanceY = 0.0f;
    float maxAppearDistanceY = 176.0f;
    float minAppearDistanceX_restricted = 28.0f;
    float maxAppearDistanceX_restricted = 176.0f;
    float minAppearDistanceY_restricted = 28.0f;
    float maxAppearDistanceY_restricted = 176.0f;
    engine::Vec2 moveDir{0.0f, 0.0f};
    bool isPaused = false;
    bool m_WasPushed = false;
    int framesSinceInit = 0;
    float curRecoilSpeed = recoilSpeed;
    int recoilTimer = 0;
    int holdTimer = 0;
    bool isStartingChargeFromRecoil = true;

    int ZRot = 0;
    engine::Vec2 moveAxis{1.0f, 0.0f};
    engine::Vec3 localDown{0.0f, -1.0f, 0.0f};
    engine::Vec3 initialPosition{};
    bool isInitialised = false;
    bool isContinuousEnemy = false;
    bool debug = false;

    // The rare pieces not yet dropped since the last visit to the hub.
    static void InitRareTrash();
    static void ResetRareTrash();
    static std::optional<int> GetRareTrashIndex();   // one engine draw when the list is not empty
    static void RemoveRareTrash(int index);
    static bool isRareTrashInitialised;
    static std::vector<int> rareTrash;

protected:
    void OnStart() override { StartRoutine(StartUp()); }
    // A hit's push moves the body: it is dynamic while the enemy is pushed.
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    static TrashGoonManager* StageManager();
    // Whoever made the goon has a frame to set it up first (the threat as continuous).
    engine::Routine StartUp();
    void ToggleCollision(bool on);
    void UpdateHidden();
    void StartRecoil();
    void MoveAlong(float speed);
    void SetTeleportVelocity(engine::Vec2 velocity);
    std::string CurrentState() const;
    Level* OwnLevel() const;
};
