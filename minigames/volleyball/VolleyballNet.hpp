#pragma once
// The magic net across the volleyball court: it builds itself up when the game starts, sparkles
// while it stands, wobbles when the hero bops it and vanishes at the end.
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"

class Animated;

class VolleyballNet : public engine::Component {
public:
    static constexpr std::string_view ANIM_SPAWN = "spawn";
    static constexpr std::string_view ANIM_DESPAWN = "despawn";
    static constexpr std::string_view ANIM_SPAWN_VFX = "spawn vfx";
    static constexpr std::string_view ANIM_BOUNCE = "bounce";
    static constexpr std::string_view kBounceSound = "mushroom_bounce";
    static constexpr float kBounceVolume = 0.3f;
    static constexpr float kSparkleRadius = 50.0f;

    engine::Handle<Animated> bg;
    engine::Handle<Animated> fg;
    engine::Handle<Animated> fullNet;
    engine::Handle<Animated> netVFX;
    static constexpr std::string_view kSparkleTemplate = "volleyball net sparkle";
    static constexpr std::string_view kSmallSparkleTemplate = "volleyball net small sparkle";
    std::string sparkle{kSparkleTemplate};
    std::string smallSparkle{kSmallSparkleTemplate};
    float sparkleFreq = 1.0f;
    float smallSparkleFreq = 1.0f;
    float sparkleTimer = std::numeric_limits<float>::max();
    float smallSparkleTimer = std::numeric_limits<float>::max();

    void Spawn();
    void Despawn();
    // The hero struck or bopped the net: only a bop wobbles it.
    void Bounce(bool bopped);
    void FrameStep(float dt);
    int SparklesMade() const { return m_Sparkles; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void MakeSparkle(const std::string& name);
    int m_Sparkles = 0;
    engine::SystemRandom m_Cosmetic;
};
