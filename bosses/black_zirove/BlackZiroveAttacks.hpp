#pragma once
// The black zirove's attacks against the hero on the drill: the wind-up and swoop across the shaft,
// the swoop that ends in a shot, the shovel drop onto the deck and its repeats, and the slam that
// knocks the drill into the wall. Most are timed against the drill's travel and hold its speed or
// direction while they run.
#include <string>
#include <string_view>
#include <vector>

#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/EventList.hpp"

namespace BlackZiroveHistory {
// Swoop keys met from the newest entry back, every second entry (Swoop, SwoopTele, Swoop, ...).
int ConsecutiveSwoops(const SlidingBuffer<std::string>& history);
// Drop keys met the same way; from the entry before the newest while flying up for another drop.
int ConsecutiveDrops(const SlidingBuffer<std::string>& history, bool inFlyUp);
} // namespace BlackZiroveHistory

class SwoopTele : public BlackZiroveState {
public:
    BZ_STATE(SwoopTele)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool shakeStopped = false;
};

class Swoop : public BlackZiroveState {
public:
    BZ_STATE(Swoop)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
    bool IsMove() const override { return true; }
};

class SwoopAndShoot : public BlackZiroveState {
public:
    BZ_STATE(SwoopAndShoot)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
};

class FlyingFireball : public BlackZiroveState {
public:
    BZ_STATE(FlyingFireball)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
    bool IsMove() const override { return true; }
    bool shotFireball = false;
    bool fromSwoopAndShoot = false;
};

class VazoviDrop : public BlackZiroveState {
public:
    BZ_STATE(VazoviDrop)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
    bool IsMove() const override { return true; }
};

class FlyUpForAnotherDrop : public BlackZiroveState {
public:
    BZ_STATE(FlyUpForAnotherDrop)
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
    // Where the next drop lands: facing for the third drop, else the drill's travel; and how far
    // the drill goes before it lands.
    engine::Vec2 NextDropDirection() const;
    float FlyUpDistance() const;
};

class SlamIntoRidur : public BlackZiroveState {
public:
    BZ_STATE(SlamIntoRidur)
    struct Transition {
        std::string key;
        int weight = 0;
    };
    void OnStateEnter() override;
    void OnFixedUpdate() override;
    void OnStateExit() override;
    bool ReadyForMove(std::string_view from) override;
    bool RollChanceForMove(std::string_view from) override;
    // Where he meets the drill: 100 inside his own x, toward the middle.
    float ImpactX() const;
    // The wall attacks after the impact, weighted; one just taken from here counts a quarter.
    std::vector<Transition> NextTransitions();

    // Argument: he is right of the camera centre.
    static engine::Event<bool> OnSlamIntoRidurTelEvent;
    static engine::EventList OnSlamIntoRidurSwoopEvent;

    float impactX = 0.0f;
    bool swooping = false;
    bool hitDrill = false;
};
