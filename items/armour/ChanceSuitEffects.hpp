#pragma once
// What the chance suit shows: when a chance bonus pays out the hero flashes yellow and sparkles
// around him for a while; while he collects a treasure the sparkles go on until it ends.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

class Player;

class ChanceSuitEffects : public engine::Component {
public:
    static constexpr std::string_view kParticle = "chance suit particle";
    static constexpr int32_t kPayoutSteps = 25;
    static constexpr int32_t kSparkleEvery = 6;
    static constexpr int32_t kFlashSteps = 10;
    static constexpr float kSparkleRadius = 16.0f;
    // Where the sparkles gather: about the middle of the hero's figure.
    static constexpr std::string_view kAnchorChild = "chance suit anchor";
    static constexpr engine::Vec2 kAnchorOffset{0.0f, 10.0f};

    // The hero's component, with its sparkle anchor (made once, when the hero is built).
    static ChanceSuitEffects& Of(Player& hero);

    // Negative: constant until stopped (only an overriding call changes it then); a shorter
    // positive request keeps the longer current one.
    void StartEffects(int32_t duration, bool overrideConstantEffects);
    void StopEffects() { StartEffects(0, true); }
    void FlashPlayer();
    void SetPlayerTint(float intensity);
    void CreateParticle();

    engine::Handle<engine::SceneObject> spawnAnchor;
    int32_t duration = 0;
    int32_t flashTimer = 0;
    float tint = 0.0f;
    int32_t sparklesMade = 0;

protected:
    void OnFixedUpdate() override;

private:
    Player* Hero() const;
};
