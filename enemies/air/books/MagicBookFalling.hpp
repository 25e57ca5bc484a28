#pragma once
// A magic book hanging in the air that drops on a hero passing beneath it: a short shudder, then
// three biting snaps that dig through dirt on the way down, another shudder, and it vanishes and
// flies home along a curve marked by a trail, to reappear there. A bop while it rests drops it at
// once. On a book circle its home is its node.
#include <functional>
#include <string_view>
#include <vector>

#include "enemies/air/books/MagicBook.hpp"
#include "enemies/framework/Destructible.hpp"

class MagicBookFalling : public MagicBook {
public:
    enum class STATE : int { IDLING = 0, TELEGRAPHING = 1, FALLING = 2, RETURNING = 3 };

    static constexpr float fallSpeed = 200.0f;
    static constexpr float returnSpeed = 350.0f;
    static constexpr float underBookX = 24.3f;
    static constexpr float underBookY = 132.0f;
    static constexpr float kAboveBook = 8.0f;
    static constexpr int returnOnCircleTime = 40;
    static constexpr int telegraphTime = 15;
    static constexpr int kHoldShutSteps = 7;
    static constexpr int kSnaps = 3;
    static constexpr std::string_view ANIM_APPEAR = "appear";
    static constexpr std::string_view kTrail = "book trail";

    engine::Collider* fallingBookCollider = nullptr;
    int timer_returnOnCircle = 15;
    float timer_hover = 0.0f;
    int timer_holdShut = 0;
    float nextTrailDistance = 10.0f;
    engine::Vec3 lastTrailPosition;
    int snapCounter = 0;
    bool isShuddering = false;
    STATE curState = STATE::IDLING;

    void Initialise(bool idle) override;
    std::function<void()> ChooseAction() override;
    void OnPlayerHit(const Destructible::HitData& data);

    bool IsPlayerUnderBook() const;
    bool IsFallingBookOnscreen(float padding) const;
    static std::vector<engine::Vec2> GetPath(engine::Vec2 start, engine::Vec2 end, float weighting, float frequency);
    static engine::Vec2 GetPointAlongPath(const std::vector<engine::Vec2>& path, float distance);
    void SpawnTrail();
    engine::Vec3 Home() const;

    void Idle();
    void Telegraph();
    void Fall();
    void Return();

    static void RegisterTemplate();

private:
    bool m_FrameEventsSet = false;
};
