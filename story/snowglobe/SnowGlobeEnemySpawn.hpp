#pragma once
// The orb that carries one enemy of a wave: it flies up out of the globe and out of the view, and
// drops onto the enemy's landing spot, where the enemy appears.
#include <functional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class SnowGlobeEnemySpawn : public engine::Component {
public:
    enum class STATE { SPAWN = 0, UP = 1, DOWN = 2 };
    static constexpr std::string_view kTemplateName = "snow globe enemy spawn";
    static constexpr float kSpeed = 4.0f;             // world units a step, up and down
    static constexpr float kAboveScreenTop = 48.0f;   // how far above the view it turns
    static constexpr float kArriveAbove = 16.0f;      // it lands this far above the target
    static constexpr int kDownDelayFrames = 5;
    static constexpr int kSpawnFrames = 10;           // the "spawn" clip before it rises
    // Without a view (tests, tools) it turns this far above its target.
    static constexpr float kNoViewRise = 200.0f;

    static void RegisterTemplate();

    // Flies to the target and calls the action on arrival; a pooled orb then goes back to its pool.
    void Spawn(engine::Vec3 target, std::function<void()> arrivalAction, bool pooled = false);
    // Puts the orb away without its action: back to its pool when it came from one, else destroyed.
    void Release();
    bool IsFlying() const { return static_cast<bool>(onEndCallback); }
    STATE State() const { return curState; }
    bool FlippedY() const { return m_FlippedY; }

    void OnFixedUpdate() override;

private:
    float TurnHeight() const;

    int downDelay = kDownDelayFrames;
    int m_SpawnFramesLeft = kSpawnFrames;
    int m_Step = 0;
    bool m_Pooled = false;
    engine::Vec3 targetPos;
    std::function<void()> onEndCallback;
    STATE curState = STATE::SPAWN;
    void SetFlippedY(bool flipped);
    bool m_FlippedY = false;
};
