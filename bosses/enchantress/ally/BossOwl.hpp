#pragma once
// The owl of the final fight. It comes in for one of two jobs: it carries the ally across the tower
// room when the ally's planner picks an owl flight, or it brings the hurt hero food, thrown over a
// drop waypoint. It is made from the ally's owl template; at most one owl flies at a time, since
// both jobs start only while none does.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "levelgen/Level.hpp"

class Animated;
namespace engine {
class SpriteRenderer;
}

class BossOwl : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "BossOwl";
    enum class MOVE_STATE { NONE = 0, MOVE_TO_POINT = 1, MOVE_TO_LOCAL_ZERO = 2, LEAVE = 3 };
    enum class GRAB_STATE { TRYING_TO_HOLD = 0, HOLDING = 1, THROWING = 2, RELEASED = 3 };
    enum class FOOD_TYPE { NONE = 0, APPLE = 1, CARROT = 2, HAM = 3 };

    static constexpr float RefFlySpeed = 5.2f;           // per step: the glide onto the ally's pivot
    static constexpr float FlyToDropFoodSpeed = 180.0f;  // per second
    static constexpr float LeaveSpeed = 160.0f;          // per second
    static constexpr std::string_view ANIM_FLY = "fly";
    static constexpr std::string_view ANIM_HAPPY = "fly happy";
    static constexpr std::string_view ANIM_STARTLE = "startle";
    static constexpr std::string_view kFoodPool = "food";
    static constexpr int kThrowReleaseFrame = 13;

    static inline BossOwl* CarryingInstance = nullptr;
    static inline BossOwl* FoodDropInstance = nullptr;

    static void RegisterTemplate();
    // Fills the ally's owl hooks.
    static void InstallHooks();

    // Starts a food flight; false when no drop waypoint qualifies or no owl can be made.
    static bool TryStartDropFood();
    // The carrying flight: an owl made at `at`, hovering until the ally starts its run, then
    // flying to `meet` at `speed` per second. Nullptr when none can be made.
    static BossOwl* SpawnCarrying(engine::Vec3 at, engine::Vec3 meet, float speed);
    static bool IsOffScreen(engine::Vec3 pos);
    // The enchantress's end scene starts: both owls' objects go off.
    static void SwitchOffAll();

    // The food for a draw r in [0, 1]: ham about two times in three below half health, else the
    // three about equally.
    static FOOD_TYPE ChooseFood(float r, int maxHealth, int health);
    // What the drop waypoint of world height wy must clear: 32 above the hero, 32 over the screen's
    // bottom, 64 under the enchantress's head top and 32 under the vines (those two while they exist).
    static bool QualifiesForDrop(float wy, float heroY, float screenBottom, std::optional<float> headTopY, std::optional<float> vinesY);
    // The qualifying priority-3 waypoints of a room.
    static std::vector<Level::WayPoint> DropWaypoints(const Level& level, float heroY, float screenBottom,
                                                      std::optional<float> headTopY, std::optional<float> vinesY);
    // Where the food owl comes in from: beyond the room's side nearer the waypoint, 148 above it.
    static engine::Vec3 FoodFlightStart(engine::Vec3 room, engine::Vec3 waypoint);
    // Where it throws: 32 above the waypoint.
    static engine::Vec3 FoodFlightPoint(engine::Vec3 room, engine::Vec3 waypoint);
    // The pool variant of a food: 0 apple, 1 carrot, 2 ham.
    static int FoodVariant(FOOD_TYPE food);

    // Links set in the template.
    engine::Handle<engine::SpriteRenderer> m_SpriteRenderer;
    engine::Handle<Animated> m_Animated;
    engine::Handle<engine::SceneObject> m_AppleSpawnAnchor;
    engine::Handle<engine::SceneObject> m_CarrotSpawnAnchor;
    engine::Handle<engine::SceneObject> m_HamSpawnAnchor;

    // State.
    MOVE_STATE m_MoveState = MOVE_STATE::NONE;
    GRAB_STATE m_HoldState = GRAB_STATE::TRYING_TO_HOLD;
    FOOD_TYPE m_FoodType = FOOD_TYPE::NONE;
    engine::Vec3 m_FlyDirection{};
    engine::Vec3 m_MoveToPoint{};
    engine::Vec3 m_StartPos{};
    float m_FlySpeed = 0.0f;
    float m_CurLeaveSpeed = LeaveSpeed;
    int m_PauseTimer = 0;

    void OnBlockStart();
    void HoldRavadaVuzazi(engine::SceneObject& parent);
    void Release();
    void SetMoveToPoint(engine::Vec3 moveToPoint, float speed);
    void StartMoveToPoint() { m_MoveState = MOVE_STATE::MOVE_TO_POINT; }
    bool IsHolding() const { return m_HoldState == GRAB_STATE::HOLDING; }
    void SetSpriteEnabled(bool isEnabled);
    void SetCarryingInstance() { CarryingInstance = this; }
    std::string_view GetFoodString() const;
    void ThrowFood();
    void SpawnThrownFood();
    void OnDropEnd();

protected:
    void OnAwake() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void PlayAnim(std::string_view name, bool restart);
    void BindThrowEvents();
    bool m_BoundThrows = false;
};
