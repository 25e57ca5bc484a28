#pragma once
// A hanging sign with a ring that lights up only for a hero holding the lantern-gift buff;
// striking the lit ring gives one reward from the sign's authored set and swings the sign.
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Destructible.hpp"

class Animated;
class SignSwing;

class LanternGift : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "LanternGift";
    enum REWARD : int { FOOD = 1, GEMS = 2, RELIC = 4, KEY = 8, EGG = 16, MAGIC_BOTTLE = 32 };
    static constexpr int kRewardKinds = 6;
    static constexpr float kRewardAbove = 12.0f;
    static constexpr float kHopSpeed = 260.0f;
    static constexpr int kSparkleEvery = 15;
    static constexpr int kRingOutFrame = 4;

    static void RegisterTemplate();

    void OnHit(const Destructible::HitData& data);
    void SpawnReward(REWARD reward);
    void BackToNormal() { m_HasSpawnedGift = true; }
    // The reward a draw in 0..count-1 picks among the flags set, in flag order; 0 for none.
    static int PickReward(int flags, int draw);
    static int CountRewards(int flags);

    Animated* m_RingAnim = nullptr;
    engine::SceneObject* m_Ring = nullptr;
    int m_Rewards = GEMS;
    bool m_Enabled = false;
    bool m_HasSpawnedGift = false;

protected:
    void OnFixedUpdate() override;
};
