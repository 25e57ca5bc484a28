#pragma once
// The special foods: items whose effect lives in the hero's health bar. Each is one object of the
// player bar, registered by item id in a fixed order; two act once on arrival, six stay on until
// switched off and some keep an extra pip of their own in the bar.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "player/health/HealthBar.hpp"
#include "player/health/HealthPipPulse.hpp"

class HealthBar::SpecialFood {
public:
    SpecialFood(HealthBar& bar, std::string_view suffix, bool oneShot);
    virtual ~SpecialFood() = default;
    SpecialFood(const SpecialFood&) = delete;
    SpecialFood& operator=(const SpecialFood&) = delete;

    static constexpr std::string_view kIdPrefix = "FOOD_SPECIAL_";
    const std::string& ID() const { return id; }
    bool IsUIOn() const { return isUIOn; }
    bool IsOneShot() const { return isOneShot; }
    bool IsActive() const { return isActive; }
    // Logged and refused on a one-shot food; a change calls OnActivate or OnDeactivate.
    void SetActive(bool active);
    bool shouldUpdateOneShotUI = false;

    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void TurnOnUI() { isUIOn = true; }
    virtual int32_t GetExtraPipWidth() const { return 0; }
    virtual void OnFixedUpdate() {}
    // The extra pip's object finished an animation.
    virtual void OnAnimationEnd(std::string_view /*animation*/) {}

    HealthPipExtraPip* ExtraPip = nullptr;

protected:
    // Registers the pip with the bar (which builds its object) and regroups the pips.
    void AddExtraPip(std::unique_ptr<HealthPipExtraPip> pip, std::string_view templateName);
    // Takes the pip out of every group and list, lets its object go and flashes the bar.
    void RemoveExtraPip();
    void PlaySound(std::string_view key) const { healthBar.PlaySound(key); }

    HealthBar& healthBar;
    std::string id;
    bool isUIOn = false;
    bool isActive = false;
    bool isOneShot = false;
};

// One temporary pip more, arriving empty.
class HealthBar::CleanPlate : public HealthBar::SpecialFood {
public:
    explicit CleanPlate(HealthBar& bar) : SpecialFood(bar, "CLEAN_PLATE", true) {}
    void TurnOnUI() override;
};

// A full heal and three shields.
class HealthBar::FortifiedRoast : public HealthBar::SpecialFood {
public:
    explicit FortifiedRoast(HealthBar& bar) : SpecialFood(bar, "FORTIFIED_ROAST", true) {}
    static constexpr int32_t kShields = 3;
    void TurnOnUI() override;
};

// Heals at full health fill its extra pip by quarters; the fourth gives a filled temporary pip.
class HealthBar::ProdigiousFungi : public HealthBar::SpecialFood {
public:
    explicit ProdigiousFungi(HealthBar& bar) : SpecialFood(bar, "PRODIGIOUS_FUNGI", false) {}
    static constexpr std::string_view kSound = "magic dirt out";
    void OnDeactivate() override;
    void TurnOnUI() override;
    int32_t GetExtraPipWidth() const override;
    void OnAnimationEnd(std::string_view animation) override;
    int32_t QuarterCount() const { return quarterCount; }
    void SetQuarterCount(int32_t count);
    void UpdateAnim(bool spawning, bool changingSize);
    void OnFillPip();
    // The units per pip changed: the pip takes the size it should have.
    void UpdateSize();

private:
    bool SmallPip() const;
    int32_t quarterCount = 0;
};

// Half the pips again as filled temporary pips, then the pips turn invisible.
class HealthBar::EyewateringCurry : public HealthBar::SpecialFood {
public:
    explicit EyewateringCurry(HealthBar& bar) : SpecialFood(bar, "EYEWATERING_CURRY", false) {}
    static constexpr int32_t kDelay = 12;
    void OnDeactivate() override;
    void TurnOnUI() override;
    // The pips this curry's increase really added (what switching it off takes back).
    int32_t amountTempAdded = 0;

private:
    int32_t m_Activation = 0;   // pips of an earlier activation's increase are not counted
};

// No display: while on, the bar blocks a death with a tear.
class HealthBar::Tears : public HealthBar::SpecialFood {
public:
    explicit Tears(HealthBar& bar) : SpecialFood(bar, "TEARS", false) {}
};

// One unit per pip and five pips more as shells; every hit takes one unit, heals are refused.
class HealthBar::RoastedBeetleShells : public HealthBar::SpecialFood {
public:
    explicit RoastedBeetleShells(HealthBar& bar) : SpecialFood(bar, "ROASTED_BEETLE_SHELLS", false) {}
    static constexpr int32_t amountPipsAdded = 5;
    static constexpr std::string_view kSound = "spike_dirt_out";
    void OnDeactivate() override;
    void TurnOnUI() override;
};

// Each hit the hero survives throws out a magic potion worth the damage.
class HealthBar::BlueBorscht : public HealthBar::SpecialFood {
public:
    explicit BlueBorscht(HealthBar& bar) : SpecialFood(bar, "BLUE_BORSCHT", false) {}
    static constexpr std::string_view kSpitSound = "capsule_gem_spit";
    void OnDeactivate() override;
    void TurnOnUI() override;
    void SpawnPotion(int32_t value);
};

// Falling without harm fills its extra pip in five steps over 1600 units; the sixth gives a filled
// temporary pip. A hit starts the fill again from where the hero is.
class HealthBar::TortileTrifle : public HealthBar::SpecialFood {
public:
    explicit TortileTrifle(HealthBar& bar) : SpecialFood(bar, "TORTILE_TRIFLE", false) {}
    static constexpr int32_t numTilesToFullyChargePip = 100;
    static constexpr float kUnitsPerPip = 16.0f * numTilesToFullyChargePip;
    void OnDeactivate() override;
    void TurnOnUI() override;
    int32_t GetExtraPipWidth() const override { return progressCounter != 0 ? 12 : 0; }
    void OnFixedUpdate() override;
    void OnAnimationEnd(std::string_view animation) override;

    void SetStartingValues(bool reset);
    void SetNextY(bool reset);
    void Fail();
    bool CanGrow() const;
    bool MovingDown() const { return MoveDownTimer > 0; }
    int32_t ProgressCounter() const { return progressCounter; }
    void SetProgressCounter(int32_t progress);
    float NextY() const { return nextY; }
    float PrevY() const { return prevY; }
    HealthPipPulse::PULSE_STATE PulseState = HealthPipPulse::PULSE_STATE::OUT;
    float PlayerMovingDownScale = 0.0f;
    int32_t MoveDownTimer = 0;
    int32_t tortileTrifleActiveTimer = 0;
    // Tests set these in place of the hero and the level.
    std::function<float()> m_HeroY;
    std::function<bool()> m_CanGrow;

private:
    float HeroY() const;
    void Redraw();
    void UpdatePulseState();
    float startingPlayerY = 0.0f;
    float prevY = 0.0f;
    float nextY = 0.0f;
    float LastPlayerY = 0.0f;
    int32_t progressCounter = 1;
    int32_t lastGlowIndex = -1;
    int32_t lastGlowCounter = -1;   // one glow per count of the sixty-per-second clock
    float m_FadeFrom = 1.0f;
    float m_FadeTarget = 1.0f;
};

template <class Food>
Food* HealthBar::ActiveFood() const
{
    if (!m_IsPlayer) return nullptr;
    for (const auto& food : m_FoodList) {
        if (auto* f = dynamic_cast<Food*>(food.get())) return f->IsActive() && !f->IsOneShot() ? f : nullptr;
    }
    return nullptr;
}
