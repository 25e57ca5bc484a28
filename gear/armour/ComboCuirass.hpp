#pragma once
// The combo cuirass's combo: 0 to 100 during a stage. Digging and hitting or killing enemies raise
// it, a hurt lowers it, and after 400 steps without a gain it decays (the bar blinks red from the
// 375th). The drill capsule drains it into gems at the stage's end. One per hero, added when the
// armour is first worn; it counts only while the armour is worn and play has begun.
#include <cstdint>

#include "engine/core/Object.hpp"
#include "gear/armour/ComboCuirassBarLink.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"

class Player;

class ComboCuirass : public engine::Component {
public:
    enum class BONUS_TYPE : int32_t {
        ENEMY_HIT = 0, ENEMY_DEAD = 1, DIRT_DIG = 2, DIRT_DIG_SUPER_DOWNTHRUST = 3, ENEMY_DEAD_QUEEN_BEE = 4,
    };
    enum class PENALTY_TYPE : int32_t { HURT = 0 };

    static constexpr float maxCombo = 100.0f;
    static constexpr int startDecreaseTime = 400;
    static constexpr float comboDecreaseRate = 7.0f;   // per second
    static constexpr float DrainSpeed = 1.2f;          // per step
    static constexpr int flashTime = 25;
    // A hurt puts the timer here: the red warning follows on the next step.
    static constexpr int kRedWarningAfter = 374;
    static constexpr int kGainFlashSteps = 5;
    static constexpr float kFrozenAlpha = 0.5f;

    // A gain and the bar's throb for it (none for unknown kinds).
    struct Bonus {
        float gain = 1.0f;
        bool throbs = false;
        IComboCuirassBar::THROB_STRENGTH throb = IComboCuirassBar::THROB_STRENGTH::SMALL;
    };
    static Bonus BonusFor(BONUS_TYPE type);
    static float PenaltyFor(PENALTY_TYPE type);

    // What the frozen and can-change rules read of the stage, the hero and the screens.
    struct Situation {
        bool hub = false;
        int stage = 1;
        bool sideRoom = false;
        SpecialRoomType room = SpecialRoomType::NONE;
        bool crystalCoreTheme = false;
        bool phasing = false;
        bool collectingChest = false;
        bool dead = false;
        bool cutsceneOrSnowGlobe = false;
        bool cameraPanning = false;
        bool dialogueBoxOrShopScreen = false;
    };
    // The bar dims and nothing changes in side rooms, boss rooms, vaults and the crystal core.
    static bool FrozenIn(const Situation& s);
    static bool CanChangeIn(const Situation& s, bool stopped);
    // The situation of the current stage and this hero.
    Situation ReadSituation() const;

    // The stage hero's combo, or nullptr (no hero, or the armour never worn).
    static ComboCuirass* Instance();
    static ComboCuirass* Of(Player& hero);
    static ComboCuirass& Ensure(Player& hero);

    float CurrentCombo() const { return currentCombo; }
    // Clamped to 0..100; the bar's fill follows.
    void SetCurrentCombo(float value);
    bool IsDraining() const { return isDraining; }
    // The drill capsule's drain: the bar trembles while it runs.
    void SetIsDraining(bool draining);
    bool IsStopped() const { return isStopped; }
    int TimerStartDecrease() const { return timer_startDecrease; }
    bool PlayerTinted = false;

    // The inventory wears the armour (Init, component on) and takes it off (Hide, component off).
    void Init();
    void Hide();
    // Draining off, combo 0, stopped until play begins; also on moving to the next stage.
    void Reset();
    // Play has begun after the hero's arrival.
    void StartCounter() { isStopped = false; }
    void IncreaseCombo(BONUS_TYPE type);
    void Penalty(PENALTY_TYPE type);
    bool CounterFrozen() const;
    bool CounterCanChange() const;
    // One fixed step (exposed for tests).
    void Step();

protected:
    void OnAwake() override;
    void OnFixedUpdate() override { Step(); }

private:
    bool WearsCuirass() const;
    bool Counts() const;
    void UpdateDecreaseCombo();
    void UpdateDrainBar() { SetCurrentCombo(currentCombo - DrainSpeed); }

    Player* player = nullptr;
    float currentCombo = maxCombo;
    int timer_startDecrease = 0;
    bool isStopped = true;
    bool isDraining = false;
};
