#pragma once
// The random armour stands for another owned armour: at a run's start one is drawn, and while the hero
// falls into the first stage his colours cycle through the owned armours until he lands wearing it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

class Player;
struct UpgradeItem;

class RandomArmourRoulette : public engine::Component {
public:
    enum class PHASE : int32_t { inactive = 0, constant = 1, stopping = 2 };
    static constexpr float frequency = 0.1f;
    static constexpr int32_t kStartLoopSoundSteps = 10;
    static constexpr std::string_view kRandomArmour = "ARMOUR_RANDOM";
    static constexpr std::string_view kLoopSound = "player_armour_roullette_small_LOOP";
    static constexpr std::string_view kStartSound = "capsule_gear_collect";
    static constexpr std::string_view kTwinkle = "big twinkle";

    // The owned armours the draw was made from, and whether the roulette is still to be shown.
    static inline std::vector<const UpgradeItem*> foundArmours;
    static inline bool ShouldStartRoulette = false;

    // The draw: true when one was made (the inventory's current armour, not yet worn).
    static bool Init();
    static bool IsPlayerDisplayedArmourDifferentFromPlayerWornArmour(const RandomArmourRoulette* roulette);
    // The hero's roulette, added on first use.
    static RandomArmourRoulette& Of(Player& hero);
    static RandomArmourRoulette* Find(const Player& hero);

    bool IsActive() const { return curPhase != PHASE::inactive; }
    void StartRoulette();
    void StopRoulette();
    void StopRouletteSound();
    void StopConstantPhase();
    void SetNextRandomArmour(bool isFinal);
    const UpgradeItem* GetNextArmourIndex();
    const UpgradeItem* CurrentlyShown() const { return curArmour; }

    const UpgradeItem* armour_random = nullptr;
    PHASE curPhase = PHASE::inactive;
    bool hasPlayedStartEffect = false;
    float elapsedTime = 0.0f;
    const UpgradeItem* curArmour = nullptr;
    int32_t startLoopSoundTimer = kStartLoopSoundSteps;

protected:
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    Player* Hero() const;
    void Recolour(const UpgradeItem* armour);
    void SetHeroFlash(float intensity);
    int32_t m_StartEffectFrames = -1;   // frames left of the start flash; -1 when none runs
};
