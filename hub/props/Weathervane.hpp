#pragma once
// The weathervane on the hub's roof with a fruddle perched on it. Striking it spins the vane; eight
// strikes in the riddle's order, none more than 250 steps after the last, send the fruddle flying off
// the roof (the riddle's quest moves on). Once it is gone only the bare spring is left.
#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"

class Animated;
class Player;

class Weathervane : public engine::Component {
public:
    enum class HIT_TYPE : int32_t { SIDE = 0, DOWN = 1 };

    static constexpr std::string_view kTemplate = "Weathervane";
    static constexpr std::array<HIT_TYPE, 8> m_Sequence{HIT_TYPE::SIDE, HIT_TYPE::DOWN, HIT_TYPE::DOWN, HIT_TYPE::SIDE,
                                                         HIT_TYPE::SIDE, HIT_TYPE::SIDE, HIT_TYPE::DOWN, HIT_TYPE::SIDE};
    static constexpr int kNoHitResetFrames = 250;
    static constexpr int kSideLoops = 12;
    static constexpr int kDownLoops = 4;
    static constexpr float kLandingY = -7.0f;

    // Authored.
    engine::Handle<engine::SceneObject> m_Fruddle;
    Animated* m_FruddleAnimated = nullptr;
    Animated* m_WeathervaneAnimated = nullptr;
    engine::Handle<engine::SceneObject> m_Spring;

    // Bound to the vane's hit event; hits by anything but the hero are ignored.
    // A bop (the hero falling onto it shovel first) counts as a down hit.
    void OnHitByPlayer(Player* hero, bool bopped = false);
    void AdvanceMission();
    void FlyOff();

    int WeathervaneLoops() const { return m_WeathervaneLoops; }
    const std::deque<HIT_TYPE>& LastHits() const { return m_LastHits; }
    bool FruddleIsAttached() const { return m_FruddleIsAttached; }
    bool IsFlyingOff() const { return static_cast<bool>(m_FlyOff) && IsRunning(m_FlyOff); }

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    engine::Routine FlyOffRoutine();
    engine::Routine SpawnParticleWithDelay(int frameDelay, engine::Vec3 pos);
    void BindAnimations();

    int m_WeathervaneLoops = 0;
    int m_NoHitTimer = 0;
    std::deque<HIT_TYPE> m_LastHits;
    engine::RoutineHandle m_FlyOff;
    bool m_FruddleIsAttached = true;
    bool m_Bound = false;
};

// The fruddle that fell off the roof, down in a run: broken open it leaves the riddle's reward.
class WeathervaneFruddle : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "fruddle";
    static constexpr std::string_view kRewardItem = "FISHING_ROD";

    Animated* m_Animated = nullptr;
    std::vector<engine::Handle<engine::SceneObject>> m_Debris;

    void OnHit();
    void SpawnRelic();
    bool HasSpawnedRelic() const { return m_SpawnedRelic; }

protected:
    void OnStart() override;

private:
    void FlingDebris();
    bool m_Bound = false;
    bool m_SpawnedRelic = false;
};
