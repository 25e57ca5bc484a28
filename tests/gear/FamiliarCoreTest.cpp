#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "gear/Familiar.hpp"
#include "gear/FamiliarLinks.hpp"
#include "player/health/HealthBarLink.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"

namespace {

using FamiliarCoreAppear = Familiar::APPEAR_TYPE;

// Difficulty features answer only inside a run stage of the zirovemare mode.
class FamiliarCoreZirovemareStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

class FamiliarCoreTest : public engine::test::WorldTest {
protected:
    FamiliarCoreZirovemareStage session;
    FamiliarCoreTest() { SaveContext::SetSession(&session); }
    ~FamiliarCoreTest() override
    {
        SaveContext::SetSession(nullptr);
        DifficultySettings::SetFeature(DifficultySettings::ID::WORSE_FOLLOW_ITEMS, false);
        HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = nullptr;
    }

    Familiar& Make(int health, bool healthBar, bool genie = false)
    {
        Familiar& f = world.CreateObject("familiar").AddComponent<Familiar>();
        f.m_Type = Familiar::FamiliarType::Grivane;
        f.Health = health;
        f.m_HasHealthBar = healthBar;
        f.Init(nullptr, genie, 1, -1);
        return f;
    }
};

} // namespace

// Under WORSE_FOLLOW_ITEMS a familiar with pips ends at three quarters of its health (rounded
// down): a hatched one loses the pip in its 62nd step, any other at once; one without pips never.
TEST_F(FamiliarCoreTest, WorseFollowItemsLowersTheMaximum)
{
    struct Case {
        const char* name;
        bool feature, healthBar;
        FamiliarCoreAppear appear;
        int maxAtOnce, maxAfter61, maxAfter62;
    };
    const Case cases[] = {
        {"hatched", true, true, FamiliarCoreAppear::FROM_EGG, 3, 3, 2},
        {"hatched twin", true, true, FamiliarCoreAppear::FROM_EGG_TWINS, 3, 3, 2},
        {"added by the console", true, true, FamiliarCoreAppear::NONE, 2, 2, 2},
        {"summoned figure", true, true, FamiliarCoreAppear::AMIIBO_SPAWN, 2, 2, 2},
        {"no pips", true, false, FamiliarCoreAppear::FROM_EGG, 3, 3, 3},
        {"feature off", false, true, FamiliarCoreAppear::FROM_EGG, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DifficultySettings::SetFeature(DifficultySettings::ID::WORSE_FOLLOW_ITEMS, c.feature);
        Familiar& f = Make(3, c.healthBar);
        f.Appear(c.appear, false, false, 1);
        EXPECT_EQ(f.MaxHealth(), c.maxAtOnce);
        EXPECT_EQ(f.Health, c.maxAtOnce) << "health follows the maximum down";
        StepFixed(61);
        EXPECT_EQ(f.MaxHealth(), c.maxAfter61);
        StepFixed(1);
        EXPECT_EQ(f.MaxHealth(), c.maxAfter62);
        EXPECT_EQ(f.m_ZirovemareReduceMaxHealthTimer, 0) << "the loss stops at its target";
        StepFixed(40);
        EXPECT_EQ(f.MaxHealth(), c.maxAfter62) << "never below three quarters";
        engine::Destroy(&f.GetObject());
        StepFixed();
    }
}

// Hero damage and healing move a familiar's health within its maximum, except in cutscenes and
// snow-globe sequences and for the genie's immortal pet.
TEST_F(FamiliarCoreTest, HurtAndHealWithTheHero)
{
    struct Case {
        const char* name;
        int health;
        bool genie, cutscene;
        int afterHeal, afterFullHeal, afterDamage;
    };
    const Case cases[] = {
        {"wounded", 1, false, false, 2, 3, 2},
        {"whole", 3, false, false, 3, 3, 2},
        {"in a cutscene", 2, false, true, 2, 2, 2},
        {"genie pet", 2, true, false, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Familiar& f = Make(3, true, c.genie);
        f.Health = c.health;
        int damaged = 0, healed = 0;
        f.m_OnDamaged.Add([&] { ++damaged; });
        f.m_OnHealed.Add([&] { ++healed; });
        const bool cutscene = c.cutscene;
        HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [cutscene] { return cutscene; };
        f.OnPlayerHealed(false);
        EXPECT_EQ(f.Health, c.afterHeal);
        f.OnPlayerHealed(true);
        EXPECT_EQ(f.Health, c.afterFullHeal);
        f.OnPlayerDamaged();
        EXPECT_EQ(f.Health, c.afterDamage);
        const bool touched = !c.genie && !c.cutscene;
        EXPECT_EQ(damaged, touched ? 1 : 0);
        EXPECT_EQ(healed, touched ? 2 : 0);
        HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = nullptr;
        engine::Destroy(&f.GetObject());
        StepFixed();
    }
}

// The last hit marks it dead and raises the death after the damage; it goes after its 20 death
// steps, and paused steps do not count.
TEST_F(FamiliarCoreTest, DeathAfterTheLastPip)
{
    Familiar& f = Make(1, true);
    engine::Handle<Familiar> alive(&f);
    std::vector<std::string> order;
    f.m_OnDamaged.Add([&] { order.push_back("damaged"); });
    f.m_OnDeath.Add([&] { order.push_back("death"); });
    f.OnPlayerDamaged();
    EXPECT_TRUE(f.Dead());
    EXPECT_EQ(order, (std::vector<std::string>{"damaged", "death"}));
    f.OnPlayerDamaged();
    f.OnPlayerHealed(true);
    EXPECT_EQ(order.size(), 2u) << "a dead familiar is neither hurt nor healed again";
    StepFixed(10);
    f.IsPaused = true;
    StepFixed(30);
    ASSERT_TRUE(alive) << "paused steps do not count";
    f.IsPaused = false;
    StepFixed(9);
    ASSERT_TRUE(alive);
    StepFixed(1);
    EXPECT_FALSE(alive);
}

// Instance numbers count on and wrap from 9999 to 0.
TEST_F(FamiliarCoreTest, InstanceNumbersWrap)
{
    Familiar::SetIDCountForTests(9999);
    EXPECT_EQ(Make(3, false).m_InstanceID, 9999);
    EXPECT_EQ(Familiar::IDCount(), 0);
    EXPECT_EQ(Make(3, false).m_InstanceID, 0);
    EXPECT_EQ(Familiar::IDCount(), 1);
}

// Hatching: a 60-step delay, a bounce of 15 steps straight up (18 for twins, the first up-left and
// the second up-right), and a flash of 5 frames (8 for twins).
TEST_F(FamiliarCoreTest, AppearingFromAnEgg)
{
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        FamiliarCoreAppear appear;
        int sibling;
        int delay, bounce, flash;
        engine::Vec3 direction;
    };
    const Case cases[] = {
        {"single egg", FamiliarCoreAppear::FROM_EGG, 1, 60, 15, 5, {0.0f, 1.0f, 0.0f}},
        {"first twin", FamiliarCoreAppear::FROM_EGG_TWINS, 1, 60, 18, 8, {-h, h, 0.0f}},
        {"second twin", FamiliarCoreAppear::FROM_EGG_TWINS, 2, 60, 18, 8, {h, h, 0.0f}},
        {"console", FamiliarCoreAppear::NONE, 1, 0, 0, 5, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Familiar& f = Make(3, false);
        f.Appear(c.appear, true, false, c.sibling);
        EXPECT_EQ(f.m_AppearDelay, c.delay);
        EXPECT_EQ(f.m_AppearBounceTimer, c.bounce);
        EXPECT_EQ(f.m_AppearFlashTimer, c.flash);
        EXPECT_NEAR(f.m_AppearBounceDirecton.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(f.m_AppearBounceDirecton.y, c.direction.y, 1e-5f);
        f.DoAppearFlash(4);
        EXPECT_EQ(f.m_AppearFlashTimer, c.flash + 4) << "a delayed flash begins after its delay";
        EXPECT_EQ(f.m_AppearFlashStartTime, c.flash);
        engine::Destroy(&f.GetObject());
        StepFixed();
    }
}

namespace {
class FamiliarCoreFakeTarget : public IFamiliarTarget {
public:
    std::string layer = "Gems";
    int order = 0;
    FamiliarCoreFakeTarget() = default;
    FamiliarCoreFakeTarget(std::string l, int o) : layer(std::move(l)), order(o) {}
    engine::Vec3 GetOffsetForFamiliar(int, int) const override { return {}; }
    engine::SceneObject* FamiliarGetTransform() const override { return nullptr; }
    std::string FamiliarGetSortingLayerName() const override { return layer; }
    int FamiliarGetSortingOrder() const override { return order; }
    int FamiliarGetFacing() const override { return 1; }
    bool FamiliarCanTarget(bool) const override { return true; }
};

class FamiliarLayeringTest : public FamiliarCoreTest {
protected:
    std::vector<std::string> savedLayers = engine::SortingLayers::Names();
    FamiliarLayeringTest() { engine::SortingLayers::Define({"Default", "Gems", "Solid", "Effects"}); }
    ~FamiliarLayeringTest() override { engine::SortingLayers::Define(savedLayers); }

    // A familiar with a body, wings, one effect animator and the skull cloud, each its own child.
    Familiar& MakeDrawn()
    {
        Familiar& f = world.CreateObject("drawn familiar").AddComponent<Familiar>();
        f.m_SpriteRenderer = &f.GetObject().CreateChild("body").AddComponent<engine::SpriteRenderer>();
        f.m_FlipPivot = &f.m_SpriteRenderer->GetObject();
        auto animator = [&](const char* name) {
            engine::SceneObject& o = f.GetObject().CreateChild(name);
            o.AddComponent<engine::SpriteRenderer>();
            return &o.AddComponent<Animated>();
        };
        f.m_Wings = animator("wings");
        f.m_StarEffect2 = animator("stars");
        f.m_IgniteSkullCloud = animator("cloud");
        f.Init(nullptr, false, 1, -1);
        return f;
    }
    static std::string Layer(const Animated* a) { return a->GetSpriteRenderer()->SortingLayerName(); }
    static int Order(const Animated* a) { return a->GetSpriteRenderer()->SortingOrder(); }
};
} // namespace

// Effects draw one above the body, wings one and the skull cloud two below, all at the body's z;
// a fresh familiar starts on "Gems" 60.
TEST_F(FamiliarLayeringTest, PartsFollowTheBody)
{
    Familiar& f = MakeDrawn();
    EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), "Gems");
    EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), 60);
    f.SetLayering("Effects", 10, -2.0f);
    EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), 10);
    EXPECT_EQ(Order(f.m_StarEffect2), 11);
    EXPECT_EQ(Order(f.m_Wings), 9);
    EXPECT_EQ(Order(f.m_IgniteSkullCloud), 8);
    EXPECT_EQ(Layer(f.m_Wings), "Effects");
    EXPECT_EQ(f.m_SpriteRenderer->GetObject().LocalPosition().z, -2.0f);
    EXPECT_EQ(f.m_Wings->GetObject().LocalPosition().z, -2.0f);

    FamiliarCoreFakeTarget target;
    target.layer = "Solid";
    target.order = 5;
    f.SetLayeringBehind(target, 3);
    EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), "Solid");
    EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), 4);
    f.SetWingsBehind(FamiliarCoreFakeTarget{"Default", 20});
    EXPECT_EQ(Layer(f.m_Wings), "Default");
    EXPECT_EQ(Order(f.m_Wings), 19);
    EXPECT_EQ(Order(f.m_IgniteSkullCloud), 18);
    EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), 4) << "the body stays";
    f.ResetLayering();
    EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), "Gems");
    EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), 60);
}

// In front of a target: moved to the target's order + 3 when the target's layer is higher, or on
// the same layer unless already 3 or more above; never pulled down from a higher layer unless forced.
TEST_F(FamiliarLayeringTest, InFrontOfATarget)
{
    struct Case {
        const char* name;
        const char* targetLayer;
        int targetOrder;
        bool force;
        const char* layer;
        int order;
    };
    // The familiar starts on "Gems" 60.
    const Case cases[] = {
        {"higher layer", "Solid", 0, false, "Solid", 3},
        {"same layer, above", "Gems", 58, false, "Gems", 61},
        {"same layer, far enough in front", "Gems", 57, false, "Gems", 60},
        {"lower layer", "Default", 100, false, "Gems", 60},
        {"forced", "Default", 100, true, "Default", 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Familiar& f = MakeDrawn();
        f.SetLayeringInFront(FamiliarCoreFakeTarget{c.targetLayer, c.targetOrder}, c.force);
        EXPECT_EQ(f.m_SpriteRenderer->SortingLayerName(), c.layer);
        EXPECT_EQ(f.m_SpriteRenderer->SortingOrder(), c.order);
        engine::Destroy(&f.GetObject());
        StepFixed();
    }
}

// Facing mirrors the pivot; hiding without wings hides the body and warns once.
TEST_F(FamiliarLayeringTest, FacingAndHiding)
{
    Familiar& f = MakeDrawn();
    f.SetFacing(false);
    EXPECT_EQ(f.m_FlipPivot->LocalScale().x, -1.0f);
    EXPECT_EQ(f.GetFacing(), -1);
    f.SetFacing(true);
    EXPECT_EQ(f.GetFacing(), 1);
    f.ToggleSprite(false);
    EXPECT_FALSE(f.m_SpriteRenderer->IsEnabled());
    EXPECT_FALSE(f.m_Wings->GetSpriteRenderer()->IsEnabled());

    f.m_Wings = nullptr;
    engine::LogCapture log;
    f.ToggleSprite(true);
    f.ToggleSprite(false);
    EXPECT_FALSE(f.m_SpriteRenderer->IsEnabled());
    EXPECT_EQ(log.Count("no wings to show or hide"), 1);
}

// After the tunnel a familiar keeps its x for 90 steps and rides down with the screen until the hero
// falls past it, then aims 8 below the follow point (16 for Zaphet), until the hero may move again;
// after a magic bag it keeps its x for 55 steps and is then let go.
TEST_F(FamiliarCoreTest, GuidanceAfterTheTunnel)
{
    using R = Familiar::ReappearType;
    struct Case {
        const char* name;
        R type;
        Familiar::FamiliarType kind;
        int steps;
        bool inputHeld;
        float targetY;
        engine::Vec3 expected;
        bool faster, snap, guiding;
    };
    // The familiar reappears at (10, 50); the follow point is at (100, targetY).
    const Case cases[] = {
        {"tunnel, hero above", R::TUNNEL_LOOP, Familiar::FamiliarType::Grivane, 0, true, 80.0f, {10.0f, 50.0f, 0.0f}, true, true, true},
        {"tunnel at 90", R::TUNNEL_LOOP, Familiar::FamiliarType::Grivane, 90, true, 80.0f, {10.0f, 50.0f, 0.0f}, true, true, true},
        {"tunnel at 91", R::TUNNEL_LOOP, Familiar::FamiliarType::Grivane, 91, true, 80.0f, {100.0f, 50.0f, 0.0f}, false, true, true},
        {"hero fell past", R::TUNNEL_LOOP, Familiar::FamiliarType::Grivane, 0, true, 40.0f, {10.0f, 32.0f, 0.0f}, true, false, true},
        {"Zaphet, hero fell past", R::TUNNEL_LOOP, Familiar::FamiliarType::Amiibo_Zaphet, 0, true, 40.0f, {10.0f, 24.0f, 0.0f}, true, false, true},
        {"hero moves again", R::TUNNEL_LOOP, Familiar::FamiliarType::Grivane, 0, false, 40.0f, {10.0f, 32.0f, 0.0f}, true, false, false},
        {"magic bag at 54", R::MAGIC_BAG, Familiar::FamiliarType::Grivane, 54, true, 80.0f, {10.0f, 80.0f, 0.0f}, false, false, true},
        {"magic bag at 55", R::MAGIC_BAG, Familiar::FamiliarType::Grivane, 55, true, 80.0f, {10.0f, 80.0f, 0.0f}, false, false, false},
        {"magic bag at 56", R::MAGIC_BAG, Familiar::FamiliarType::Grivane, 56, true, 80.0f, {100.0f, 80.0f, 0.0f}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Familiar& f = Make(3, false);
        f.m_Type = c.kind;
        f.ReappearFromTunnel(10.0f, 50.0f, 0.0f, c.type);
        ASSERT_NE(f.CurReappearFromTunnelData(), nullptr);
        const bool held = c.inputHeld;
        f.CurReappearFromTunnelData()->m_HeroInputDisabled = [held] { return held; };
        StepFixed(c.steps);
        EXPECT_EQ(f.CurReappearFromTunnelData()->m_Timer, c.steps) << "counted by the familiar's step";
        engine::Vec3 target{100.0f, c.targetY, 0.0f};
        bool faster = false, snap = false;
        f.UpdateReappearTarget(target, faster, snap);
        EXPECT_FLOAT_EQ(target.x, c.expected.x);
        EXPECT_FLOAT_EQ(target.y, c.expected.y);
        EXPECT_EQ(faster, c.faster);
        EXPECT_EQ(snap, c.snap);
        EXPECT_EQ(f.CurReappearFromTunnelData() != nullptr, c.guiding);
        engine::Destroy(&f.GetObject());
        StepFixed();
    }
}

// The level lettering pops only for a familiar hatched or given by the genie above power level 1,
// over the familiar at its template's offset.
TEST_F(FamiliarCoreTest, TheLevelUpEffectPopsForAHatchedOrGenieFamiliarAboveLevelOne)
{
    struct Call {
        engine::SceneObject* familiar;
        std::string prefab;
        engine::Vec2 offset;
        int level;
    };
    std::vector<Call> calls;
    FamiliarLinks::Canvas().playLevelUpEffect = [&](engine::SceneObject& o, const std::string& prefab, engine::Vec2 offset, int level) {
        calls.push_back({&o, prefab, offset, level});
    };
    struct Case {
        const char* name;
        FamiliarCoreAppear appear;
        bool genie;
        int power;
        bool pops;
    };
    const Case cases[] = {
        {"hatched at level 2", FamiliarCoreAppear::FROM_EGG, false, 2, true},
        {"hatched twin at level 2", FamiliarCoreAppear::FROM_EGG_TWINS, false, 2, true},
        {"given by the genie at level 2", FamiliarCoreAppear::NONE, true, 2, true},
        {"hatched at level 1", FamiliarCoreAppear::FROM_EGG, false, 1, false},
        {"given by the genie at level 1", FamiliarCoreAppear::NONE, true, 1, false},
        {"added at level 2", FamiliarCoreAppear::NONE, false, 2, false},
        {"summoned figure at level 2", FamiliarCoreAppear::AMIIBO_SPAWN, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Familiar& f = world.CreateObject("familiar").AddComponent<Familiar>();
        f.m_Type = Familiar::FamiliarType::Grivane;
        f.Init(nullptr, false, c.power, -1);
        f.Appear(c.appear, true, c.genie, 0);
        ASSERT_EQ(calls.size(), c.pops ? 1u : 0u);
        if (!c.pops) continue;
        EXPECT_EQ(calls[0].familiar, &f.GetObject());
        EXPECT_EQ(calls[0].prefab, "familiar level up effect");
        EXPECT_FLOAT_EQ(calls[0].offset.x, 0.0f);
        EXPECT_FLOAT_EQ(calls[0].offset.y, 16.0f);
        EXPECT_EQ(calls[0].level, c.power);
    }
    FamiliarLinks::Canvas().playLevelUpEffect = nullptr;
}
