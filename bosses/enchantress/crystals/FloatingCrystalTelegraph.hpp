#pragma once
// The warning a crystal shot from below the view puts on the screen's bottom edge, where the
// crystal's line of flight crosses it. While a marker stands near the middle of the view the boss
// bar is faded out, through a request counter shared by every marker.
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"

class Animated;
class FloatingCrystal;
namespace engine {
class SpriteRenderer;
}

class FloatingCrystalTelegraph : public engine::Component {
public:
    static constexpr int ANIM_STATE_EXIT = 3;
    static constexpr int kMinLifetime = 30;         // rendered frames a marker stays at least
    static constexpr float kNearHalfWidth = 160.0f;
    static constexpr float kFadedBarAlpha = 0.1f;
    // Below this slope the flight runs along the bottom edge and never crosses it.
    static constexpr float kLevelSlope = 1e-4f;

    // Registers "FloatingCrystalTelegraph".
    static void RegisterTemplate();

    engine::Handle<engine::SpriteRenderer> rend;
    engine::Handle<Animated> animated;
    engine::MaterialPtr rgbSwap;

    void Init(FloatingCrystal* crystal);
    void UpdateDir(engine::Vec2 d) { dir = d; }
    void Stop() { shouldExit = true; }

    static int HideBossHealthBarRequests() { return hideHealthBarRequests; }
    static void SetHideBossHealthBarRequests(int v);

    engine::Handle<FloatingCrystal> crystal;
    engine::Vec2 dir{};
    float x = 0.0f;
    int lifetime = 0;
    bool shouldExit = false;
    bool isHidingBossHealthBar = false;
    static inline int hideHealthBarRequests = 0;

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void ReleaseBarRequest();
};
