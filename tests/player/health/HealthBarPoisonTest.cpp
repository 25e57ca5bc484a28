/*
 * Checks how poison pulses wear down the player's health. A pulse raises a counter on the bar; at
 * twelve the bar either hurts the player by one unit or, when something holds the poison back,
 * waits a few pulses more. TogglePoisonEffect switches the effect, and UpdatePoisonWell then
 * brings the bar's POISON property in line with it and with the health. Tests mostly feed pulses
 * straight into the fixture's bar, while the last one sends them through the static pulse event to
 * bars made from templates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../hero/HeroTestSupport.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "stage/StageController.hpp"
#include "stage/effects/PoisonWellManager.hpp"

namespace {

using PULSE_TYPE = HealthPipPulse::PULSE_TYPE;

// Lets a test open the dialogue box or the shop by setting a flag, with no real screens behind
// them.
class PoisonHudStandIn : public RecordedHeroHud {
public:
    bool DialogueBoxActive() const override { return dialogue; }
    bool ShopScreenActive() const override { return shop; }
    bool dialogue = false;
    bool shop = false;
};

class HealthBarPoisonTest : public herotest::HeroTest {
protected:
    // Leaves each test with a settled hero, four full pips and active poison. UpdatePoisonWell
    // comes last because toggling the effect shows in the POISON property only after that call.
    HealthBarPoisonTest()
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        env.RunFrame(0.02);
        MakeHero();
        Settle();
        HeroHudLink::Set(&hud);
        bar.m_PlaySound = [this](std::string_view key) { sounds.emplace_back(key); };
        bar.UpdateNumberOfPips(4, 0, true, 0);
        StageController::SetHealth(8);
        bar.TogglePoisonEffect(true);
        bar.UpdatePoisonWell();
    }
    ~HealthBarPoisonTest() override
    {
        HeroHudLink::Set(nullptr);
        HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = {};
        StageController::SetHealth(StageController::kStartHealth);
    }

    // Pulses until the health changes or the count runs out; answers the pulses given.
    int PulsesUntilHurt(int most)
    {
        // The counter is not reset here, so a second call carries on where the first stopped. The
        // answer is -1 when the health never changed.
        const int before = StageController::Health();
        for (int i = 1; i <= most; ++i) {
            bar.OnPoisonPulse(PULSE_TYPE::POISON);
            if (StageController::Health() != before) return i;
        }
        return -1;
    }

    StageController* stage = nullptr;
    PoisonHudStandIn hud;
    HealthBar bar;
    std::vector<std::string> sounds;
};

TEST_F(HealthBarPoisonTest, TheTwelfthPoisonPulseCostsOneUnit)
{
    EXPECT_TRUE(bar.HasProperty(HealthBar::PROPERTY::POISON));
    // The trifle's pulses do not count.
    for (int i = 0; i < 20; ++i) bar.OnPoisonPulse(PULSE_TYPE::TRIFLE);
    // Had the twenty trifle pulses counted, the bite would not take a full twelve pulses here.
    EXPECT_EQ(PulsesUntilHurt(20), 12);
    EXPECT_EQ(StageController::Health(), 7);
    // The bite sets the counter back to zero, which is why the next one again takes twelve.
    EXPECT_EQ(bar.m_PoisonPulseCounter, 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"player_hurt"}));
    EXPECT_EQ(PulsesUntilHurt(20), 12);
    EXPECT_EQ(StageController::Health(), 6);
}

TEST_F(HealthBarPoisonTest, PoisonStopsAtOneUnitAndHealingStartsItAgainFromZero)
{
    StageController::SetHealth(2);
    EXPECT_EQ(PulsesUntilHurt(12), 12);
    EXPECT_EQ(StageController::Health(), 1);
    // The last unit is out of the poison's reach, so this call drops the property although the
    // effect is still switched on.
    bar.UpdatePoisonWell();
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::POISON));
    // At one unit the damage is refused.
    for (int i = 0; i < 3; ++i) bar.OnPoisonPulse(PULSE_TYPE::POISON);
    EXPECT_EQ(bar.m_PoisonPulseCounter, 3);
    bar.UpdatePoisonWell();
    // Pulses are counted even without the property, and updating the well while it is already off
    // leaves the count alone.
    EXPECT_EQ(bar.m_PoisonPulseCounter, 3);
    // Forty pulses pass the threshold of twelve several times over, and each time the damage is
    // refused.
    EXPECT_EQ(PulsesUntilHurt(40), -1);
    EXPECT_EQ(StageController::Health(), 1);

    StageController::SetHealth(4);
    // A planted count. If it survived the steps below, the final bite would come after 7 pulses
    // instead of 12.
    bar.m_PoisonPulseCounter = 5;
    bar.UpdatePoisonWell();
    EXPECT_TRUE(bar.HasProperty(HealthBar::PROPERTY::POISON));
    bar.TogglePoisonEffect(false);
    bar.UpdatePoisonWell();
    EXPECT_FALSE(bar.HasProperty(HealthBar::PROPERTY::POISON));
    EXPECT_EQ(bar.m_PoisonPulseCounter, 0);
    bar.TogglePoisonEffect(true);
    bar.UpdatePoisonWell();
    EXPECT_EQ(PulsesUntilHurt(20), 12);
}

TEST_F(HealthBarPoisonTest, AnOpenDialogueMovesTheBiteToTheSixteenthPulseThenEveryFourth)
{
    hud.dialogue = true;
    EXPECT_EQ(PulsesUntilHurt(12), -1);
    // A refused bite takes four off the count: 12 becomes 8. The next attempt therefore comes four
    // pulses later, at pulse 16, which is refused in the same way, and then at pulse 20.
    EXPECT_EQ(bar.m_PoisonPulseCounter, 8);
    EXPECT_EQ(PulsesUntilHurt(4), -1);   // pulse 16, still open
    hud.dialogue = false;
    EXPECT_EQ(PulsesUntilHurt(4), 4);    // pulse 20
    EXPECT_EQ(StageController::Health(), 7);
}

TEST_F(HealthBarPoisonTest, WhatHoldsThePoisonBack)
{
    // One obstacle: apply sets it up and undo must remove it completely, since the cases run one
    // after another on the same bar and hero.
    struct Case {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const std::vector<Case> cases{
        {"paused", [this] { stage->m_IsPaused = true; }, [this] { stage->m_IsPaused = false; }},
        {"shop screen", [this] { hud.shop = true; }, [this] { hud.shop = false; }},
        {"chest", [this] { hero->Anim()->SetState(Player::CHEST_COLLECT, true); },
         [this] { hero->Anim()->StopState(Player::CHEST_COLLECT); }},
        {"phasing", [this] { hero->Anim()->SetState(Player::PHASING, true); },
         [this] { hero->Anim()->StopState(Player::PHASING); }},
        {"input off", [this] { service->DisableInput("test"); }, [this] { service->EnableInput("test"); }},
        {"cutscene", [] { HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [] { return true; }; },
         [] { HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = {}; }},
        {"warp door", [this] { hero->m_InsideWarpDoor = true; }, [this] { hero->m_InsideWarpDoor = false; }},
        {"one unit", [] { StageController::SetHealth(1); }, [] { StageController::SetHealth(8); }},
    };
    // Checked first, so that a refusal in the loop can only come from the case's own obstacle.
    ASSERT_TRUE(bar.CanPoisonDamagePlayer());
    for (const Case& c : cases) {
        c.apply();
        EXPECT_FALSE(bar.CanPoisonDamagePlayer()) << c.name;
        c.undo();
        // Proves that the obstacle is gone before the next case, so that no case passes because of
        // an earlier one.
        EXPECT_TRUE(bar.CanPoisonDamagePlayer()) << c.name;
    }
}

TEST_F(HealthBarPoisonTest, TheBiteFlashesTheHeroThroughThePoisonWell)
{
    PoisonWellManager& manager = PoisonWellManager::Ensure(*stage);
    // Calls the bite directly, without counting up to it.
    bar.PoisonPlayer();
    EXPECT_EQ(StageController::Health(), 7);
    // No step has run since the bite, so the timer still stands at its full length.
    EXPECT_EQ(manager.flashTimer, PoisonWellManager::kFlashSteps);
    for (HealthPipBase* pip : bar.AllPips()) EXPECT_TRUE(bar.IsWobbling(*pip));
}

TEST_F(HealthBarPoisonTest, OnlyAnEnabledPlayerBarCountsPulses)
{
    HealthBarObject::RegisterTemplates();
    engine::SceneObject& player = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate);
    engine::SceneObject& boss = engine::Templates::Instantiate(HealthBarObject::kBossTemplate);
    HealthBar& playerBar = player.GetComponent<HealthBarObject>()->Bar();
    HealthBar& bossBar = boss.GetComponent<HealthBarObject>()->Bar();
    // The event is static and reaches both bars, but only the player's bar counts the pulse.
    HealthPipPulse::OnPulseEvent.Invoke(PULSE_TYPE::POISON);
    EXPECT_EQ(playerBar.m_PoisonPulseCounter, 1);
    EXPECT_EQ(bossBar.m_PoisonPulseCounter, 0);
    player.GetComponent<HealthBarObject>()->SetEnabled(false);
    HealthPipPulse::OnPulseEvent.Invoke(PULSE_TYPE::POISON);
    // Disabling the component cuts the bar off from the event, so its count stays at 1.
    EXPECT_EQ(playerBar.m_PoisonPulseCounter, 1);
    // Both objects go at once instead of with a later frame, as none is run here.
    engine::DestroyImmediate(&player);
    engine::DestroyImmediate(&boss);
}

} // namespace
