#pragma once
// The presentation of the hero's death, on the hero's object, enabled by the fatal health change:
// a hit pause with the death effect over the frozen game, then (on real time, 50 steps a second)
// a revive at step 70, or the big circle closing on the hero, the small bouncing circle, a camera
// pan up and the hand-over to the end-of-run panel. The panel later calls GoToEnd.
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/anim/AnimationCurve.hpp"

class Animated;
class Player;

class PlayerDeathSequence : public engine::Component {
public:
    enum class STATE : int32_t { NONE = 0, BIG_CIRCLE = 1, SMALL_CIRCLE = 2 };
    static constexpr std::string_view kDeathEffectTemplate = "player death effect";
    static constexpr std::string_view kDeathEffectAnimation = "anim";
    static constexpr std::string_view kFreezeId = "default";
    static constexpr std::string_view kFailsafeWarning = "Camera failed to reach target, using failsafe.";
    static constexpr float kStepSeconds = 0.02f;
    static constexpr float kHitPauseSeconds = 0.2f;

    // Registers the death effect ("anim" of 8 frames, a flash and a full-screen background).
    static void RegisterDeathEffectTemplate();
    static float GetOffsetX();
    static float GetOffsetY() { return 8.0f; }

    // From the end-of-run panel: back to the surface closes the circle, else the screen fades.
    void GoToEnd(bool backToSurface);

    float m_CircleSize = 350.0f;
    STATE m_State = STATE::NONE;
    int m_SmallCircleTimer = 0;
    float m_HitPauseTime = -1.0f;
    bool m_HasFinishedInitialFreeze = false;
    float m_CircleUpdateTimer = 0.0f;
    int m_DeathTimer = 0;
    bool m_HasOpenedFinalGuard = false;
    bool m_HasReachedDestination = false;
    AnimationCurve m_EaseOutCurve = AnimationCurve::EaseInOut(0.0f, 1.0f, 1.0f, 0.0f);
    engine::Handle<engine::SceneObject> m_DeathEffect;
    // The dig-again fade's last alpha, and whether a closing routine has run.
    float m_FillAlpha = 0.0f;
    bool m_HasGoneToEnd = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Step();
    void BigCircleStep();
    void SmallCircleStep();
    void HandOver();
    void WriteBigCircle();
    void StartHitPause();
    void EndHitPause();
    engine::Routine ShowPanelAtEndOfFrame();
    engine::Routine DigAgainFade();
    engine::Routine BackToSurfaceClose();
    Player* Hero() const;
    Animated* HeroAnim() const;

    bool m_BigShown = false;
    bool m_SmallShown = false;
    float m_Size2 = 0.0f;
    bool m_FrozeGame = false;
};
