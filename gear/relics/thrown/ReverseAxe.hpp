#pragma once
// The reverse axe: thrown steeply down and forward, its flight bends back upward ever more sharply
// and, once it heads up, speeds up without limit. It hurts enemies and catches money bags it
// touches; it goes when it is well outside the view or when its template's reset removes it.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "items/money/MoneyBagCatcher.hpp"

namespace engine {
class Rigidbody;
}

class ReverseAxe : public engine::Component, public IMoneyBagCatcher {
public:
    static constexpr std::string_view kTemplateName = "reverse axe";
    static constexpr std::string_view kTrailEffect = "reverse axe trail";
    static constexpr float kThrowSpeed = 250.0f;
    static constexpr engine::Vec2 kThrowOffset{23.0f, 6.0f};
    static constexpr engine::Vec2 kThrowDirection{1.0f, -3.0f};
    // Turning: a slow bend at first, then sharper with every step.
    static constexpr int kSharpTurnFrom = 17;
    static constexpr float kBaseTurn = 0.006f;
    static constexpr float kTurnGrowth = 0.23f;
    static constexpr float kTurnSteps = 50.0f;
    // Speeding up once it heads up.
    static constexpr int kSpeedUpAfter = 13;
    static constexpr float kHeadingUpSpeed = 30.0f;
    static constexpr float kSpeedUp = 12.0f;
    // The trail.
    static constexpr int kTrailFrom = 4;
    static constexpr int kTrailJitterAfter = 13;
    static constexpr float kTrailJitter = 2.0f;
    // Removed this far outside the view.
    static constexpr float kRemoveMargin = 100.0f;

    // A new axe from the template in front of the hero at heroPosition; nullptr (logged) without
    // the template.
    static engine::SceneObject* SpawnFromPlayer(std::string_view templateName, engine::Vec2 heroPosition, bool facingRight,
                                                engine::SceneObject* parent = nullptr);
    // Axes in flight.
    static int TotalReverseAxes() { return s_TotalReverseAxes; }
    static void SetTotalReverseAxes(int total) { s_TotalReverseAxes = total < 0 ? 0 : total; }
    // The turning fraction of a step.
    static float TurnFactor(int timer);

    // Handlers the template binds: a pause in flight, the resume, and the reset that removes it.
    void OnDeactivate();
    void OnReactivate();
    void OnReset();

    float Speed() const { return speed; }
    int Timer() const { return timer; }
    bool IsPaused() const { return isPaused; }

    engine::SceneObject* sprite = nullptr;
    engine::Rigidbody* body = nullptr;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    void Throw(bool facingRight);
    void SpawnTrail() const;
    bool FarOutsideView() const;

    static inline int s_TotalReverseAxes = 0;
    int timer = 0;
    bool isPaused = false;
    bool m_Counted = false;
    engine::Vec2 velStore{};
    float speed = kThrowSpeed;
};
