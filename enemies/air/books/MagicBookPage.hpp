#pragma once
// A torn page of a magic book or a page pile: thrown up (or down) by Rip, it sways from side to
// side while it sinks, turns slowly towards a random tilt, shrinks away after a few seconds and goes
// back to its pool once it is off screen or shrunk to nothing.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/air/books/MagicBookSnaptrap.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine
class Animated;

class MagicBookPage : public engine::Component {
public:
    static constexpr std::string_view kBookPage = "book page";
    static constexpr std::string_view kPilePage = "book pile page";
    static constexpr std::string_view kSpawnSound = "book page spawn";
    static constexpr std::string_view ANIM_RIP = "rip";
    static constexpr int kSortingOrder = 60;
    static constexpr float kOffscreenMargin = 32.0f;
    // Below this scale a page shows nothing, so it goes back to the pool even on screen.
    static constexpr float kGoneScale = 0.01f;

    engine::Rigidbody* body = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    Animated* anim = nullptr;
    bool heavier = false;
    bool randomFlipX = true;
    bool shrink = true;
    bool isDownwards = false;
    float upwardsGravity = 0.0f;
    float downwardsGravity = 0.0f;
    float swayOffset = 0.0f;
    float swayFrequency = 0.0f;
    float swayStrength = 0.0f;
    float curZRot = 0.0f;
    float targetZRot = 0.0f;
    float rotSpeed = 0.0f;
    float shrinkSpeed = 0.0f;
    int shrinkStartTime = 0;
    int shrinkTimer = -1;

    void Rip(bool spray, bool downwards, float dampening);
    // Takes a page from the pool entry at pos and rips it; none (logged once per entry) when the
    // entry hands out nothing.
    static MagicBookPage* SpawnFromPool(std::string_view entry, engine::Vec3 pos, bool spray, bool downwards,
                                        float dampening);
    static void RegisterTemplates();

protected:
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    void ReturnToPool();
};

