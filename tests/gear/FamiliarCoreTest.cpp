#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include <filesystem>
#include <memory>
#include <unistd.h>
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "gear/Familiar.hpp"
#include "gear/FamiliarHealthBar.hpp"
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

// A familiar goes with the hero from stage to stage.
TEST_F(FamiliarCoreTest, KeptAcrossSceneLoads)
{
    Familiar& f = Make(3, false);
    EXPECT_EQ(f.GetObject().GetScene(), &world.PersistentScene());
}

// The flashes and the tunnel guidance clock keep running while the death plays out.
TEST_F(FamiliarCoreTest, FlashesRunOnWhileDying)
{
    Familiar& f = Make(1, false);
    f.Health = 0;
    f.OnPlayerHealed(false);
    ASSERT_FLOAT_EQ(f.m_HealedFlashIntensity, 1.0f);
    f.ReappearFromTunnel(0.0f, 0.0f, 0.0f, Familiar::ReappearType::MAGIC_BAG);
    ASSERT_NE(f.CurReappearFromTunnelData(), nullptr);
    f.OnPlayerDamaged();
    ASSERT_TRUE(f.Dead());
    StepFixed(3);
    EXPECT_NEAR(f.m_HealedFlashIntensity, 0.7f, 1e-5f);
    EXPECT_EQ(f.CurReappearFromTunnelData()->m_Timer, 3);
}

namespace {
// A pool of risers for the genie's sparkles, around the familiar fixture.
class FamiliarCoreSparkTest : public FamiliarCoreTest {
protected:
    std::unique_ptr<pooltest::PoolScope> scope;
    std::filesystem::path dir;
    void SetUp() override
    {
        engine::Templates::Register("familiar core test spark", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<ZirovemareEmberParticle>();
        });
        const std::string entries =
            R"({"name": "genie spark generic", "total": 2, "expandPool": true, "variants": ["familiar core test spark", "familiar core test spark", "familiar core test spark"]})";
        dir = std::filesystem::temp_directory_path() / ("familiar_core_pool_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        scope = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, world, dir);
    }
    void TearDown() override
    {
        scope.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
} // namespace

// The genie pet's sparkle draws on the run's generator, variant then disc point then the next time,
// and the spark rises at 0.22 a step; a heal draws x then y for each of its five particles.
TEST_F(FamiliarCoreSparkTest, GenieSparkleAndHealDrawOnTheRunGenerator)
{
    Familiar& f = Make(3, false, true);
    f.m_GenieSparkleTimerSeconds = 0.9f;
    f.m_NextGenieSparkleTime = 0.0f;
    {
        engine::RandomDrawRecorder draws;
        StepFixed(1);
        ASSERT_EQ(draws.Count(), 3);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[0].a, 1.0);
        EXPECT_EQ(draws.Draws()[0].b, 3.0);
        EXPECT_EQ(draws.Draws()[1].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE);
        EXPECT_EQ(draws.Draws()[2].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_NEAR(draws.Draws()[2].a, 1.0, 1e-6);
        EXPECT_NEAR(draws.Draws()[2].b, 2.2, 1e-6);
        EXPECT_NEAR(f.m_NextGenieSparkleTime, f.m_GenieSparkleTimerSeconds + draws.Draws()[2].result, 1e-4);
        StepFixed(1);
        EXPECT_EQ(draws.Count(), 3) << "no sparkle before the next time";
    }
    int rising = 0;
    for (ZirovemareEmberParticle* p : world.FindComponents<ZirovemareEmberParticle>()) {
        if (p->GetObject().ActiveInHierarchy()) {
            EXPECT_FLOAT_EQ(p->m_VelY, 0.22f);
            ++rising;
        }
    }
    EXPECT_EQ(rising, 1);

    Familiar& g = Make(3, false);
    g.Health = 1;
    engine::RandomDrawRecorder draws;
    g.OnPlayerHealed(true);
    ASSERT_EQ(draws.Count(), 10);
    for (const engine::DrawRecord& d : draws.Draws()) {
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(d.a, -22.0);
    }
}

// Embers off a waning bar: a 1-in-12 draw each step, and on a hit x then y.
TEST_F(FamiliarCoreTest, EmbersDrawOnTheRunGenerator)
{
    DifficultySettings::SetFeature(DifficultySettings::ID::WORSE_FOLLOW_ITEMS, true);
    engine::SceneObject& o = world.CreateObject("waning familiar");
    Familiar& f = o.AddComponent<Familiar>();
    f.m_Type = Familiar::FamiliarType::Grivane;
    f.Health = 3;
    f.m_HasHealthBar = true;
    f.m_HealthBar = &o.CreateChild("health bar").AddComponent<FamiliarHealthBar>();
    f.Init(nullptr, false, 1, -1);
    f.Appear(FamiliarCoreAppear::FROM_EGG, false, false, 1);
    engine::RandomDrawRecorder draws;
    StepFixed(48);
    ASSERT_GE(draws.Count(), 48);
    int chances = 0, embers = 0;
    for (size_t i = 0; i < draws.Draws().size(); ++i) {
        const engine::DrawRecord& d = draws.Draws()[i];
        ASSERT_EQ(d.kind, engine::DrawKind::RANGE_INT) << "draw " << i;
        EXPECT_EQ(d.b, 12.0);
        ++chances;
        if (d.result == 0.0) {
            ASSERT_LT(i + 2, draws.Draws().size());
            EXPECT_EQ(draws.Draws()[i + 1].a, -14.0) << "x first";
            EXPECT_EQ(draws.Draws()[i + 2].a, -16.0);
            i += 2;
            ++embers;
        }
    }
    EXPECT_EQ(chances, 48);
    EXPECT_GT(embers, 0) << "the start-up seed gives at least one ember";
}

// A pet the genie has just given sparks for 60 frames: each frame draws its 1-in-20 chance, a hit
// draws variant, x and y, and the 60th frame sparks whatever its chance gave.
TEST_F(FamiliarCoreSparkTest, GenieGiftSparksDrawOnTheRunGenerator)
{
    Familiar& f = Make(3, false, true);
    f.m_NextGenieSparkleTime = 1000.0f;
    engine::RandomDrawRecorder draws;
    f.Appear(FamiliarCoreAppear::NONE, false, true, 1);
    StepFixed(70);
    const std::vector<engine::DrawRecord>& d = draws.Draws();
    int frames = 0, sparks = 0;
    bool lastSparked = false;
    for (size_t i = 0; i < d.size(); ++i) {
        ASSERT_EQ(d[i].kind, engine::DrawKind::RANGE_INT) << "draw " << i;
        ASSERT_EQ(d[i].b, 20.0);
        ++frames;
        lastSparked = false;
        if (d[i].result == 0.0 || frames == 60) {
            ASSERT_LT(i + 3, d.size() + 1);
            EXPECT_EQ(d[i + 1].kind, engine::DrawKind::RANGE_INT);
            EXPECT_EQ(d[i + 1].a, 1.0);
            EXPECT_EQ(d[i + 1].b, 3.0);
            EXPECT_EQ(d[i + 2].a, -22.0);
            EXPECT_EQ(d[i + 3].a, -22.0);
            i += 3;
            ++sparks;
            lastSparked = true;
        }
    }
    EXPECT_EQ(frames, 60);
    EXPECT_TRUE(lastSparked) << "the last frame always sparks";
    EXPECT_GE(sparks, 1);
}
