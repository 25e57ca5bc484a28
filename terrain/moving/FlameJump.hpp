#pragma once
// The flame jump stage effect: while the stage has it, each jump of the hero leaves a burning
// flame where he jumped from (at most three at once), which hurts, burns up to 150 steps, dies in
// water or in the air and sets nearby dirt on fire. FlameJumpPlayerEffects is the hero's aura.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class BoxCollider;
class SpriteRenderer;
}
class Animated;
class ITerrainLevel;
class MovingProperty;

// What flames ask of the stage; neutral (no flame jump) until the stage fills it in.
struct FlameJumpStage {
    std::function<bool()> isFlameJumpActive = [] { return false; };
    std::function<ITerrainLevel*()> currentLevel = [] { return nullptr; };
    std::function<ITerrainLevel*(engine::Vec2 worldPoint)> levelAt = [](engine::Vec2) { return nullptr; };
};

class FlameJump : public engine::Component {
public:
    enum class STATE : int { SPAWN = 0, IDLE = 1, DESPAWN = 2 };

    static constexpr std::string_view kTemplateName = "flame_jump";
    static constexpr std::string_view kShootSound = "firedrake shoot";
    static constexpr int kMaxFlames = 3;
    static constexpr float kReplaceDistance = 8.0f;
    static constexpr int kIdleFrames = 150;
    static constexpr int kWaterCheckEvery = 4;
    static constexpr int kGroundGraceFrames = 10;

    static FlameJumpStage& Stage();
    static void RegisterTemplate();
    // The hero's jump: a flame when the stage has the effect and the level is not special. The
    // hero's position comes from the hero link when not given (no hero: no flame).
    static void OnPlayerJump();
    static void OnPlayerJump(engine::Vec2 heroPosition, bool onMobileGear);
    static FlameJump* CreateInstance(engine::Vec2 heroPosition, bool onMobileGear);
    // Special levels (a special room type or a side room) pause the effect.
    static bool IsFlameJumpPausedInLevel(const ITerrainLevel& level);
    // Every enabled flame.
    static const std::vector<FlameJump*>& Instances();

    void Despawn();
    void OnDamagePlayer() { Despawn(); }
    void OnHitByPlayer(bool fromHero)
    {
        if (fromHero) Despawn();
    }
    bool IsTouchingWaterTile() const;
    // The ground under the flame's foot: a wall or dirt cell of its level's front grid.
    bool HasGround() const;
    bool IsDespawning() const { return curState == STATE::DESPAWN; }

    engine::SpriteRenderer* flameRend = nullptr;
    Animated* flameAnim = nullptr;
    engine::BoxCollider* hitbox = nullptr;
    bool groundDetectionOn = true;
    engine::Vec2 groundPoint{0.0f, -1.0f};   // below the flame's position
    int idleTimer = 0;
    int lifetime = 0;
    STATE curState = STATE::SPAWN;
    ITerrainLevel* curLevel = nullptr;
    // The moving ground it stands on and rides, if any.
    engine::Handle<MovingProperty> ridingGround;
    static inline int lastSortingOrder = 2;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    void OnSpawnEnd();
};

class FlameJumpPlayerEffects : public engine::Component {
public:
    // The stage's flag, each time it is set.
    void Toggle(bool on);
    void OnPlayerEnterWarpDoor();
    // The end of one "idle" loop of the aura.
    void OnIdleLoopEnd();

    Animated* anim = nullptr;
    // Shown only while an aura clip plays: "hidden" switches it off.
    engine::SpriteRenderer* renderer = nullptr;
    bool shouldBeOff = true;
    bool isOn = false;
    bool shouldHide = false;
    // The hero is inside a cell block or the coffer (read each step; the hero fills it in).
    std::function<bool()> heroHidden = [] { return false; };

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void Play(std::string_view name);
};
