/*
 * Drives the hero's rings through hits, recharge and visual effects, and checks the outcome
 * against health, ring timers and sprite state. The fixture equips a hero with the fire,
 * lightning, bomb, ice and wind rings and runs one step before a test body starts. Tests then
 * either send a damage source through GetHurt or call a ring's OnHit directly, and move time on
 * with StepFixed, because recharge is counted in fixed steps. The tint table is a static lookup
 * and is checked without stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../ItemsTestSupport.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/armour/ArmourGearLink.hpp"
#include "items/armour/ArmourLinks.hpp"
#include "items/armour/RingEffects.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "player/hero/links/IDamageSource.hpp"

using itemstest::BarLink;
using itemstest::ItemsTest;

namespace {

// A hit of every element at once.
class RingEffectsEveryElement : public IDamageSource {
public:
    int DamagePoints() const override { return 2; }
    bool Electrocutes() const override { return lightning; }
    bool IsFire() const override { return fire; }
    bool IsExplosion() const override { return bomb; }
    bool IsIce() const override { return ice; }
    // Wind has no switch, unlike the other four, so this source matches the wind ring whatever the
    // fields say.
    bool IsWind() const override { return true; }
    // With all four on, a single hit could match any ring, so the ring order alone decides which
    // one breaks.
    bool fire = true, lightning = true, bomb = true, ice = true;
};

class RingEffectsTest : public ItemsTest {
protected:
    RingEffectsTest()
    {
        // Installed before the hero is made. The link keeps pointing at a fixture member, so the
        // destructor has to uninstall it.
        HeroGearLink::Install(&gear);
        StageController::Stage = 1;
        hero = &MakeHero();
        RingEffects::EquipHero(*hero);
        hero->BUFF_FIRE_RING = hero->BUFF_LIGHTNING_RING = hero->BUFF_BOMB_RING = hero->BUFF_ICE_RING = hero->BUFF_WIND_RING = true;
        StepFixed();
    }
    ~RingEffectsTest() override
    {
        // Both links are static and outlive the test. The cutscene hook may refer to a test's
        // local variable, and the gear is destroyed right after this body.
        ArmourLinks::Reset();
        HeroGearLink::Install(nullptr);
    }
    RingEffects& Ring(RingEffects::TYPE type) { return *RingEffects::Of(*hero, type); }
    // Clears the timer and the state together: the element loop sends its hits with no steps
    // between them, and leftover invincibility would swallow the next one.
    void ReadyForHit()
    {
        hero->m_InvincibleTimer = 0;
        hero->StopState(Player::INVINCIBLE);
        hero->PlayAnimation("idle", true);
    }

    BarLink bars;
    ArmourGearLink gear;
    Player* hero = nullptr;
};

TEST_F(RingEffectsTest, AHitBreaksOnlyTheFirstMatchingRingInElementOrder)
{
    using T = RingEffects::TYPE;
    StageController::SetHealth(8);
    RingEffectsEveryElement& hit = world.CreateObject("every element").AddComponent<RingEffectsEveryElement>();
    // Each hit finds the next ring in the order fire, lightning, bomb, ice, wind.
    const T order[] = {T::FIRE, T::LIT, T::BOMB, T::ICE, T::WIND};
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(RingEffects::GetAnimName(order[i]));
        ReadyForHit();
        hero->GetHurt(nullptr, 2, false, &hit);
        EXPECT_EQ(StageController::Health(), 8) << "the ring takes the hit";
        // After hit i, rings 0 to i are broken and the later ones still ready: at i = 1, fire and
        // lightning are down while bomb, ice and wind remain.
        for (size_t j = 0; j < std::size(order); ++j) EXPECT_EQ(Ring(order[j]).IsReady(), j > i) << RingEffects::GetAnimName(order[j]);
        // No step runs between the break and this check, so the timer still holds its full count.
        EXPECT_EQ(Ring(order[i]).readyTimer, RingEffects::kRechargeSteps);
    }
    // All broken: the hit lands.
    ReadyForHit();
    hero->GetHurt(nullptr, 2, false, &hit);
    EXPECT_LT(StageController::Health(), 8);
}

TEST_F(RingEffectsTest, ABrokenRingIsReadyAfterTwoHundredStepsOutsideCutscenes)
{
    RingEffects& fire = Ring(RingEffects::TYPE::FIRE);
    fire.OnHit();
    bool cutscene = true;
    // The hook reads the local by reference, so setting it to false below takes effect without
    // installing the hook again.
    ArmourLinks::Get().inGameCutscenePlaying = [&cutscene] { return cutscene; };
    // Fifty steps more than a full recharge, so a timer that ran during the cutscene would have
    // finished by now.
    StepFixed(RingEffects::kRechargeSteps + 50);
    EXPECT_EQ(fire.readyTimer, RingEffects::kRechargeSteps) << "no recharge while a cutscene plays";
    cutscene = false;
    // One step short of the full count leaves the ring broken, so the single step after it is the
    // one that completes the recharge.
    StepFixed(RingEffects::kRechargeSteps - 1);
    EXPECT_FALSE(fire.IsReady());
    StepFixed();
    EXPECT_TRUE(fire.IsReady());
    EXPECT_TRUE(gear.RingReady(*hero, IHeroGearLink::Ring::FIRE));
}

TEST_F(RingEffectsTest, TheReadyEffectTintsTheHeroPerElement)
{
    using T = RingEffects::TYPE;
    const engine::Color white = engine::Color::White();
    auto rgb = [](int r, int g, int b) { return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
    struct Case {
        T type;
        int frame;
        engine::Color colour;
        float intensity;
    };
    // Frame 5 flashes at full strength, white for wind and ice and yellow for the rest. The wind
    // rows then show the element's colour fading, 0.6 on frame 6 and 0.2 on frame 7. Frames 4 and
    // 8 and the type NONE give zero intensity.
    const Case cases[] = {
        {T::WIND, 5, white, 1.0f},           {T::ICE, 5, white, 1.0f},
        {T::LIT, 5, rgb(255, 247, 26), 1},   {T::FIRE, 5, rgb(255, 247, 26), 1},  {T::BOMB, 5, rgb(255, 247, 26), 1},
        {T::WIND, 6, rgb(0, 153, 115), 0.6f}, {T::ICE, 6, rgb(61, 178, 255), 0.6f}, {T::LIT, 6, rgb(8, 165, 128), 0.6f},
        {T::FIRE, 6, rgb(255, 142, 0), 0.6f}, {T::BOMB, 7, rgb(255, 142, 0), 0.2f}, {T::WIND, 7, rgb(0, 153, 115), 0.2f},
        {T::ICE, 8, white, 0.0f},            {T::FIRE, 8, white, 0.0f},           {T::NONE, 5, white, 0.0f},
        {T::FIRE, 4, white, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " frame " << c.frame);
        const RingEffects::Tint t = RingEffects::GetQZTintColor(c.type, c.frame);
        EXPECT_NEAR(t.colour.r, c.colour.r, 1e-4f);
        EXPECT_NEAR(t.colour.g, c.colour.g, 1e-4f);
        EXPECT_NEAR(t.colour.b, c.colour.b, 1e-4f);
        EXPECT_FLOAT_EQ(t.intensity, c.intensity);
    }
}

// The hero's rings carry their own break and ready animators: a hit shows "break" behind and in
// front of him, the recharge's end plays "verava ready", whose frames tint him; each hides when
// played out.
TEST_F(RingEffectsTest, TheHerosRingsPlayTheirBreakAndReadyEffectsAndTintHim)
{
    RingEffects& ice = Ring(RingEffects::TYPE::ICE);
    ASSERT_NE(ice.breakBack.Get(), nullptr);
    ASSERT_NE(ice.breakFront.Get(), nullptr);
    ASSERT_NE(ice.readyEffect.Get(), nullptr);
    auto shown = [](Animated* a) { return a->GetObject().GetComponent<engine::SpriteRenderer>()->IsEnabled(); };
    EXPECT_FALSE(shown(ice.breakBack.Get()));
    EXPECT_FALSE(shown(ice.readyEffect.Get()));
    ice.OnHit();
    for (Animated* breaking : {ice.breakBack.Get(), ice.breakFront.Get()}) {
        EXPECT_EQ(breaking->GetCurrentAnimation(), RingEffects::kBreakAnimation);
        EXPECT_TRUE(shown(breaking));
    }
    StepFixed(40);
    EXPECT_FALSE(shown(ice.breakBack.Get())) << "played out";
    EXPECT_FALSE(shown(ice.breakFront.Get()));

    // Together with the 40 steps above this makes one less than a full recharge: for 200 steps, 40
    // + 159 = 199.
    StepFixed(RingEffects::kRechargeSteps - 41);
    ASSERT_FALSE(ice.IsReady());
    StepFixed();
    ASSERT_TRUE(ice.IsReady());
    Animated* ready = ice.readyEffect.Get();
    EXPECT_EQ(ready->GetCurrentAnimation(), RingEffects::kReadyAnimation);
    EXPECT_TRUE(shown(ready));
    const engine::MaterialPtr& material = hero->SpriteRenderer()->GetMaterial();
    ASSERT_TRUE(material && material->HasProperty("_Intensity"));
    std::vector<float> intensities;
    for (int step = 0; step < 40; ++step) {
        StepFixed();
        const float v = material->GetFloat("_Intensity");
        // Stores a value only when it changes, so an animation frame held for several steps gives
        // one entry.
        if (intensities.empty() || intensities.back() != v) intensities.push_back(v);
    }
    for (float expected : {1.0f, 0.6f, 0.2f}) {
        // The floats are compared exactly, so the material must hold the tint's own intensity, not
        // a blended value. Presence is checked here, not order.
        EXPECT_TRUE(std::find(intensities.begin(), intensities.end(), expected) != intensities.end()) << expected;
    }
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 0.0f);
    EXPECT_FALSE(shown(ready)) << "played out";
}

} // namespace
