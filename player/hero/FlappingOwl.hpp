#pragma once
// The owl that carries the hero through the genie arena. It hovers ahead of him, takes him at the
// top of a jump, flaps on every jump press, glides while jump is held, tires and lets go. It lives
// on the hero's template and is switched on only inside the arena.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SpriteRenderer;
class Value;
}
class Animated;
class Player;

class FlappingOwl : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "flapping owl";
    static constexpr std::string_view kSweatObjectName = "flapping owl sweat";
    // Library clips are the owl's animation names behind this prefix ("flapping owl flap tired").
    static constexpr std::string_view kClipPrefix = "flapping owl ";
    static constexpr std::string_view kTiredSuffix = " tired";
    static constexpr std::string_view kTookHeroLog = "owl: took the hero";

    static constexpr float GlidingMaxFallingSpeed = 50.0f;
    static constexpr float AttachedMaxFallingSpeed = 210.0f;
    static constexpr float MaxSpeed = 4.0f;   // units per step of free flight
    static constexpr float FlapYVelocity = 200.0f;
    static constexpr int MaxAttachTime = 220;
    static constexpr float FlyOverDistance = 72.0f;
    static constexpr int kTiredFromFrames = 145;
    static constexpr float kJumpRiseCap = 240.0f;
    static constexpr float kBopRiseCap = 335.0f;

    // Builds the owl (and its sweat) under the hero's sprite, switched off; answers the owl.
    static FlappingOwl& AddToHero(Player& hero, engine::SceneObject& sprite, std::string_view sortingLayer);

    // Links (set by the template).
    engine::Handle<Player> m_Player;
    engine::SceneObject* m_SweatObject = nullptr;

    // State.
    int m_FallTimer = 0;
    bool m_Attached = false;
    int m_AttachedTimer = 0;
    bool m_CanAttach = false;
    engine::Vec3 PlayerLocalAttachedPosition{0.0f, 31.0f, 0.0f};
    bool m_IsDoingThumbsUpForDefeat = false;
    int m_NoFlapTimer = 0;
    engine::Vec3 m_PlayerPos_last;
    float GravityScale = 70.0f;
    bool HasFlapped = false;

    void Flap();
    bool IsGliding() const { return m_Attached && m_FallTimer < 3; }
    bool IsAttached() const;
    void Attach();
    void Detach(bool releaseFromTired);
    void Reset();
    void ResetPlayer();
    // Plays anim, or its tired variant while the owl has held the hero past 144 steps.
    void PlayAnimation(std::string_view anim, bool restart);
    // The current animation without its tired suffix.
    std::string GetAnimation() const;
    bool IsAbovePlayer() const;
    bool CheckForPlayerAttach() const;
    void OnGenieDefeatOwlCelebrate();
    // Arena entry: on, 60 units above the hero, flying free (a thumbs up left from a win is lifted).
    void EnterArena();
    // Arena exit: back on the hero, switched off.
    void LeaveArena();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void AttachedStep();
    void FreeStep(float heroXLast);
    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Renderer = nullptr;
    uint64_t m_CelebrateToken = 0;
    bool m_Listening = false;
};
