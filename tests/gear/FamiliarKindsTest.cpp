#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "enemies/framework/Enemy.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/util/Reset.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/FamiliarZudozedaTrail.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "gear/ZudozedaCoordinator.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using KindsType = Familiar::FamiliarType;
using KindsState = PlayerFamiliarManager::ZudozedaCoordinator::STATE;

// A still hero at the origin in stage 1, his familiar table, a current level, a still view and a
// pool with the dust puffs and stand-in effects.
class FamiliarKindsTest : public engine::test::WorldTest {
protected:
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player* hero = nullptr;
    PlayerFamiliarManager* manager = nullptr;
    Level* level = nullptr;
    std::unique_ptr<pooltest::PoolScope> scope;
    std::filesystem::path dir;
    int savedStage = 0;
    int savedHealth = 0;

    void SetUp() override
    {
        FlyingFamiliarTemplates::Register();
        for (const char* name : {"kinds test puff", "kinds test heart"}) {
            engine::Templates::Register(name, [](engine::SceneObject& root, const engine::Value&) {
                root.AddComponent<engine::SpriteRenderer>();
                root.AddComponent<Animated>().AddAnimationFromLibrary("familiar grivane idle");
            });
        }
        const std::string entries =
            R"({"name": "familiar_zudozeda_trail", "total": 4, "expandPool": true, "variants": ["familiar_zudozeda_trail"]},)"
            R"({"name": "death puff", "total": 1, "expandPool": true, "variants": ["kinds test puff"]},)"
            R"({"name": "heart particle", "total": 1, "expandPool": true, "variants": ["kinds test heart"]},)"
            R"({"name": "genie spark generic", "total": 4, "expandPool": true, "variants": ["kinds test puff", "kinds test puff", "kinds test puff"]})";
        dir = std::filesystem::temp_directory_path() / ("familiar_kinds_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        scope = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, world, dir);

        engine::SceneObject& levelObject = world.CreateObject("level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 10;
        level->m_Height = 10;
        level->m_TileGrid = &levelObject.AddComponent<TileGrid>();
        level->m_TileGrid->SetLevel(level);
        stage.m_CurrentLevel = level;
        hero = &world.CreateObject("hero").AddComponent<Player>();
        hero->SetEnabled(false);
        stage.m_Player = hero;
        manager = &PlayerFamiliarManager::Ensure(*hero);
        manager->m_Familiars_prefabs = {
            {KindsType::Grivane, std::string(FlyingFamiliarTemplates::kGrivane)},
            {KindsType::Fairy, std::string(FlyingFamiliarTemplates::kFairy)},
            {KindsType::Fruddle, std::string(FlyingFamiliarTemplates::kFruddle)},
            {KindsType::Zudozeda, std::string(FlyingFamiliarTemplates::kZudozeda)},
        };
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        CameraController& camera = c.AddComponent<CameraController>();
        camera.SetEnabled(false);
        camera.WIDTH = 192.0f;
        camera.HEIGHT = 160.0f;
        savedStage = StageController::Stage;
        savedHealth = StageController::Health();
        StageController::Stage = 1;
    }
    void TearDown() override
    {
        StageController::Stage = savedStage;
        StageController::SetHealth(savedHealth);
        scope.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    FlyingFamiliar& Add(KindsType type, int power = -1)
    {
        Familiar* f = manager->AddFamiliar(type, false, nullptr, false, false, false, 1, power, -1);
        EXPECT_NE(f, nullptr);
        return *dynamic_cast<FlyingFamiliar*>(f);
    }

    Enemy& MakeEnemy(engine::Vec3 at)
    {
        Enemy& e = world.CreateObject("enemy").AddComponent<Enemy>();
        e.GetObject().SetPosition(at);
        e.m_Health = 3.0f;
        e.m_Level = level;
        e.SetEnabled(false);
        stage.AddEnemyToList(e);
        return e;
    }

    int Claimed() { return static_cast<int>(stage.GetEnemiesBeingAttackedByFairies().size()); }
};

} // namespace

// Two fairies never fly at the same enemy; the one left without an enemy waits.
TEST_F(FamiliarKindsTest, FairiesNeverShareAnEnemy)
{
    FlyingFamiliar& a = Add(KindsType::Fairy);
    FlyingFamiliar& b = Add(KindsType::Fairy);
    Enemy& enemy = MakeEnemy({40.0f, 10.0f, 0.0f});
    int bothAtIt = 0;
    int targeted = 0;
    for (int i = 0; i < 900; ++i) {
        StepFixed(1);
        const bool atA = a.m_FairyEnemyTarget.Get() == &enemy;
        const bool atB = b.m_FairyEnemyTarget.Get() == &enemy;
        if (atA && atB) ++bothAtIt;
        if (atA || atB) ++targeted;
        EXPECT_LE(Claimed(), 1);
    }
    EXPECT_EQ(bothAtIt, 0);
    EXPECT_GT(targeted, 0);
    EXPECT_GT(a.m_BitesMade + b.m_BitesMade, 0) << "the one at it bites";
}

// A fairy whose enemy dies on the way ends its series without a bite, lets it go and rests 2 to
// 5.5 s before it looks again.
TEST_F(FamiliarKindsTest, FairyWhoseEnemyDiesRestsWithoutBiting)
{
    FlyingFamiliar& f = Add(KindsType::Fairy);
    Enemy* enemy = &MakeEnemy({70.0f, 0.0f, 0.0f});
    int i = 0;
    while (!f.m_FairyEnemyTarget && i++ < 400) StepFixed(1);
    ASSERT_TRUE(f.m_FairyEnemyTarget) << "it sets off";
    EXPECT_FALSE(f.m_FollowingPlayer);
    engine::Destroy(&enemy->GetObject());
    StepFixed(2);
    EXPECT_EQ(f.m_BitesMade, 0);
    EXPECT_TRUE(f.m_FollowingPlayer);
    EXPECT_EQ(Claimed(), 0);
    Enemy& next = MakeEnemy({30.0f, 0.0f, 0.0f});
    int rest = 0;
    while (f.m_FairyEnemyTarget.Get() != &next && rest < 400) {
        StepFixed(1);
        ++rest;
    }
    EXPECT_GE(rest, 100 - 2);
    EXPECT_LE(rest, 275 + 10);
}

// Stopped mid-series (a shop, its death), a fairy gives its enemy back to the others.
TEST_F(FamiliarKindsTest, StoppedFairyReleasesItsEnemy)
{
    for (const char* how : {"shop", "death"}) {
        SCOPED_TRACE(how);
        FlyingFamiliar& f = Add(KindsType::Fairy);
        Enemy& enemy = MakeEnemy({70.0f, 0.0f, 0.0f});
        int i = 0;
        while (!f.m_FairyEnemyTarget && i++ < 400) StepFixed(1);
        ASSERT_EQ(Claimed(), 1);
        if (std::string(how) == "shop") {
            f.OnEnterShop();
        } else {
            f.Health = 1;
            f.OnPlayerDamaged();
        }
        EXPECT_EQ(Claimed(), 0);
        manager->RemoveFamiliar(f, true, false, false);
        engine::Destroy(&enemy.GetObject());
        StepFixed(1);
    }
}

// The fruddle sets off only when the hero is hurt, at or below its threshold and alive.
TEST_F(FamiliarKindsTest, FruddleKissesOnlyWithinItsThreshold)
{
    struct Case {
        int health, threshold;
        bool kisses;
    };
    const Case cases[] = {{3, 4, true}, {4, 4, true}, {5, 4, false}, {0, 4, false}, {8, 10, false}, {7, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health) + ", threshold " + std::to_string(c.threshold));
        FlyingFamiliar& f = Add(KindsType::Fruddle);
        f.m_HealthTresholdToKiss = c.threshold;
        StageController::SetHealth(c.health);
        f.TryFruddleKiss();
        EXPECT_EQ(static_cast<bool>(f.m_FruddleCor), c.kisses);
        EXPECT_EQ(f.m_KissPlayer, c.kisses);
        manager->RemoveFamiliar(f, true, false, false);
        StepFixed(1);
    }
}

// Each healing visit heals the hero by the kiss amount and costs the fruddle 1 health; a fruddle
// spent by its kiss goes in a puff once the routine is over. A first kiss out of reach heals
// nothing, but a power-level-2 fruddle's second kiss still can.
TEST_F(FamiliarKindsTest, FruddleVisitHealsAndCostsItHealth)
{
    struct Case {
        const char* name;
        int fruddleHealth, power;
        bool atCheek;
        int heroAfter, fruddleAfter;
        bool gone;
    };
    const Case cases[] = {
        {"at the cheek", 3, 1, true, 3, 2, false},
        {"out of reach", 3, 1, false, 2, 3, false},
        {"out of reach, second kiss", 3, 2, false, 3, 2, false},
        {"its last health", 1, 1, true, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::SetHealth(2);
        FlyingFamiliar& f = Add(KindsType::Fruddle, c.power);
        f.Health = c.fruddleHealth;
        f.GetObject().SetPosition(c.atCheek ? engine::Vec3{-26.0f, 6.0f, 0.0f} : engine::Vec3{-26.0f, 90.0f, 0.0f});
        engine::Handle<FlyingFamiliar> handle(&f);
        f.TryFruddleKiss();
        ASSERT_TRUE(f.m_FruddleCor);
        int i = 0;
        while (handle && handle->m_FruddleCor && i++ < 600) StepFixed(1);
        EXPECT_GT(i, 10) << "the kiss takes its clip's time";
        ASSERT_TRUE(handle);
        EXPECT_TRUE(handle->m_FollowingPlayer) << "back in formation";
        EXPECT_FALSE(handle->m_KissPlayer);
        EXPECT_EQ(handle->m_SpriteRenderer->SortingOrder(), handle->m_DefaultSortingOrder);
        // The stage's next 200th step may send it again; the hero stays at full health to stop that.
        const int healed = StageController::Health();
        StageController::SetHealth(8);
        StepFixed(2);
        EXPECT_EQ(healed, c.heroAfter);
        EXPECT_EQ(!handle, c.gone);
        if (handle) {
            EXPECT_EQ(handle->Health, c.fruddleAfter);
            manager->RemoveFamiliar(*handle, true, false, false);
        } else {
            EXPECT_GE(scope->Live("death puff"), 1) << "it leaves a puff";
        }
        StepFixed(1);
    }
}

// The dust cycle: 401 idle steps, the warning (its clip's length), the toss (400 + 200 per extra
// zudozeda), the tiring warning, 1501 exhausted steps, then the next warning. Damage is 1 plus the
// zudozedas above power level 1.
TEST_F(FamiliarKindsTest, ZudozedaCycleTimings)
{
    struct Case {
        int count, power;
        int toss, damage;
    };
    for (const Case& c : {Case{1, 1, 400, 1}, Case{3, 1, 800, 1}, Case{2, 2, 600, 3}}) {
        SCOPED_TRACE(std::to_string(c.count) + " zudozedas of level " + std::to_string(c.power));
        for (int i = 0; i < c.count; ++i) Add(KindsType::Zudozeda, c.power);
        PlayerFamiliarManager::ZudozedaCoordinator& z = *manager->ZudozedaCoordinatorInstance();
        z.OnEnterShop();
        std::vector<std::pair<KindsState, int>> changes;
        KindsState last = z.GlobalState();
        for (int step = 1; step <= 401 + 51 + c.toss + 1 + 51 + 1501 + 5; ++step) {
            StepFixed(1);
            if (z.GlobalState() != last) {
                last = z.GlobalState();
                changes.push_back({last, step});
            }
        }
        ASSERT_GE(changes.size(), 5u);
        EXPECT_EQ(z.telegraphDustTossTimeFrames, 50) << "8 frames at 8 a second";
        EXPECT_EQ(z.telegraphDustTossSoundTimeFrames, 25);
        EXPECT_EQ(changes[0], (std::pair{KindsState::TELEGRAPH_DUST_TOSS, 401}));
        EXPECT_EQ(changes[1], (std::pair{KindsState::DUST_TOSS, 401 + 51}));
        EXPECT_EQ(changes[2], (std::pair{KindsState::TELEGRAPH_EXHAUSTED, 401 + 51 + c.toss + 1}));
        EXPECT_EQ(changes[3], (std::pair{KindsState::EXHAUSTED, 401 + 51 + c.toss + 1 + 51}));
        EXPECT_EQ(changes[4], (std::pair{KindsState::TELEGRAPH_DUST_TOSS, 401 + 51 + c.toss + 1 + 51 + 1501}));
        EXPECT_EQ(z.m_DustTossDamage, c.damage);
        for (Familiar* f : manager->GetAllFamiliars()) manager->RemoveFamiliar(*f, true, false, false);
        StepFixed(1);
    }
}

// Without a zudozeda, in the hub or in a shop no toss starts; entering a shop mid-toss ends it.
TEST_F(FamiliarKindsTest, ZudozedaGateAndShopReset)
{
    PlayerFamiliarManager::ZudozedaCoordinator& z = *manager->ZudozedaCoordinatorInstance();
    StepFixed(600);
    EXPECT_EQ(z.GlobalState(), KindsState::IDLE) << "no zudozeda";
    Add(KindsType::Zudozeda);
    StageController::Stage = 0;
    StepFixed(600);
    EXPECT_EQ(z.GlobalState(), KindsState::IDLE) << "the hub";
    StageController::Stage = 1;
    int i = 0;
    while (z.GlobalState() != KindsState::DUST_TOSS && i++ < 300) StepFixed(1);
    ASSERT_EQ(z.GlobalState(), KindsState::DUST_TOSS);
    StepFixed(1);
    EXPECT_GE(z.m_DustSpawnCount, 1) << "a still hero lays one puff";
    manager->SetInShop(true, {}, false);
    EXPECT_EQ(z.GlobalState(), KindsState::IDLE);
    StepFixed(1);
    EXPECT_FALSE(z.m_FamiliarZudozedaTrailAttackTrigger) << "the toss's trigger goes with it";
    StepFixed(500);
    EXPECT_EQ(z.GlobalState(), KindsState::IDLE) << "no toss in a shop";
}

// Puffs go 25 apart toward the hero's feet, at most 19 a step; a teleport puts the next at the
// hero; only the first three of a toss carry the ring; each adds its circle to the one trigger.
TEST_F(FamiliarKindsTest, DustPuffsFollowTheHero)
{
    // (0, 0, 0) stands for "no puff yet", so the trail is laid away from the origin.
    const engine::Vec3 b{1000.0f, 500.0f, 0.0f};
    engine::Vec3 last{};
    int count = 0;
    engine::Handle<FamiliarZudozedaTrailAttackTrigger> trigger;
    auto lay = [&](engine::Vec3 heroAt, int sinceTeleport) {
        FamiliarZudozedaTrail::TrySpawnNewDust(last, count, trigger, 2, b + heroAt, sinceTeleport);
    };
    lay({0.0f, 4.0f, 0.0f}, 100);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(last, b) << "at the hero's feet";
    ASSERT_TRUE(trigger);
    lay({10.0f, 4.0f, 0.0f}, 100);
    EXPECT_EQ(count, 1) << "less than 25 on: no puff";
    lay({100.0f, 4.0f, 0.0f}, 100);
    EXPECT_EQ(count, 5) << "one puff per 25 units";
    EXPECT_NEAR(last.x, b.x + 100.0f, 1e-3f);
    lay({100.0f, -196.0f, 0.0f}, 100);
    EXPECT_EQ(count, 13) << "a 200-unit fall lays 8";
    lay({-300.0f, 4.0f, 0.0f}, 2);
    EXPECT_EQ(count, 14) << "after a teleport one puff at the hero";
    EXPECT_EQ(last, (b + engine::Vec3{-300.0f, 0.0f, 0.0f}));
    lay({2000.0f, 4.0f, 0.0f}, 100);
    EXPECT_EQ(count, 14 + 19) << "at most 19 a call";
    EXPECT_EQ(trigger->colliderDict.size(), 33u);

    int ringed = 0;
    for (FamiliarZudozedaTrail* puff : world.FindComponents<FamiliarZudozedaTrail>()) {
        if (puff->ringAnimated && puff->ringAnimated->GetObject().ActiveSelf()) {
            ++ringed;
            EXPECT_LT(puff->spawnCount, 4);
        }
    }
    EXPECT_EQ(ringed, 3);
    // Puffs outlive the trigger: they go back to the pool after their 75 steps and the disappear clips.
    FamiliarZudozedaTrail::ResetDustVariables(last, count, trigger);
    EXPECT_EQ(count, 0);
    StepFixed(120);
    EXPECT_EQ(scope->Live("familiar_zudozeda_trail"), 0);
}

// A zudozeda mirrors the coordinator, but one idle when the tiring begins sits it out.
TEST_F(FamiliarKindsTest, ZudozedaFollowerSitsOutTiringFromIdle)
{
    FlyingFamiliar& f = Add(KindsType::Zudozeda);
    ASSERT_TRUE(f.zudozedaBehaviour);
    FlyingFamiliar::ZudozedaBehaviour& b = *f.zudozedaBehaviour;
    PlayerFamiliarManager::ZudozedaCoordinator& z = *manager->ZudozedaCoordinatorInstance();
    z.m_State = KindsState::EXHAUSTED;
    b.OnFixedUpdate();
    EXPECT_EQ(b.State(), KindsState::IDLE);
    z.m_State = KindsState::DUST_TOSS;
    b.OnFixedUpdate();
    EXPECT_EQ(b.State(), KindsState::DUST_TOSS);
    EXPECT_EQ(f.m_Anim->GetCurrentAnimation(), "familiar_zudozeda_dust_toss");
    z.m_State = KindsState::TELEGRAPH_EXHAUSTED;
    b.OnFixedUpdate();
    EXPECT_EQ(b.State(), KindsState::TELEGRAPH_EXHAUSTED) << "one already tossing tires with the rest";
    f.OnEnterShop();
    EXPECT_EQ(b.State(), KindsState::IDLE);
}

namespace {
float KindsIntensity(const FlyingFamiliar& f) { return f.m_SpriteRenderer->GetMaterial()->GetFloat("_Intensity"); }
engine::Color KindsColour(const FlyingFamiliar& f) { return f.m_SpriteRenderer->GetMaterial()->GetColor("_Color"); }
} // namespace

// A hurt flashes the body white for 3 steps, then dark red in 3-step blinks until step 19, and
// clears at step 23; a heal ends it and fades a white flash over 10 steps.
TEST_F(FamiliarKindsTest, HitAndHealFlashes)
{
    FlyingFamiliar& f = Add(KindsType::Grivane);
    f.OnPlayerDamaged();
    ASSERT_TRUE(f.m_Anim->IsState(Familiar::HIT_EFFECT));
    struct Sample {
        int timer;
        float intensity;
        bool red;
    };
    std::vector<Sample> seen;
    for (int i = 0; i < 30 && f.m_Anim->IsState(Familiar::HIT_EFFECT); ++i) {
        StepFixed(1);
        const int t = f.m_Anim->IsState(Familiar::HIT_EFFECT) ? f.m_Anim->GetStateTimer(Familiar::HIT_EFFECT) : -1;
        seen.push_back({t, KindsIntensity(f), KindsColour(f).r < 0.6f && KindsColour(f).g < 0.1f});
    }
    ASSERT_FALSE(f.m_Anim->IsState(Familiar::HIT_EFFECT)) << "the state ends";
    EXPECT_FLOAT_EQ(KindsIntensity(f), 0.0f);
    for (const Sample& s : seen) {
        if (s.timer < 0) continue;
        SCOPED_TRACE("state timer " + std::to_string(s.timer));
        if (s.timer <= 3) {
            EXPECT_FLOAT_EQ(s.intensity, 1.0f);
            EXPECT_FALSE(s.red);
        } else if (s.timer < 20) {
            EXPECT_FLOAT_EQ(s.intensity, s.timer % 6 < 3 ? 0.8f : 0.0f);
            if (s.timer % 6 < 3) { EXPECT_TRUE(s.red); }
        }
    }
    f.OnPlayerDamaged();
    StepFixed(5);
    f.OnPlayerHealed(false);
    EXPECT_FALSE(f.m_Anim->IsState(Familiar::HIT_EFFECT)) << "a heal ends the hit flash";
    EXPECT_FLOAT_EQ(KindsIntensity(f), 1.0f);
    StepFixed(5);
    EXPECT_NEAR(KindsIntensity(f), 0.5f, 1e-4f);
    StepFixed(5);
    EXPECT_NEAR(KindsIntensity(f), 0.0f, 1e-4f);
}

// The genie's immortal pet glows green and sparkles every 1 to 2.2 s once its first 0.8 s are past.
TEST_F(FamiliarKindsTest, GenieGlowAndSparkles)
{
    Familiar* made = manager->AddFamiliar(KindsType::Grivane, false, nullptr, false, false, true, 1, -1, -1);
    ASSERT_NE(made, nullptr);
    FlyingFamiliar& f = *dynamic_cast<FlyingFamiliar*>(made);
    float highest = 0.0f;
    std::vector<float> sparkTimes;
    float lastNext = f.m_NextGenieSparkleTime;
    for (int i = 0; i < 250; ++i) {
        StepFixed(1);
        highest = std::max(highest, KindsIntensity(f));
        if (f.m_NextGenieSparkleTime != lastNext) {
            sparkTimes.push_back(f.m_GenieSparkleTimerSeconds);
            lastNext = f.m_NextGenieSparkleTime;
        }
    }
    EXPECT_EQ(KindsColour(f).g, 1.0f) << "green";
    EXPECT_GT(highest, 0.1f);
    EXPECT_LE(highest, 0.15f + 1e-4f);
    ASSERT_GE(sparkTimes.size(), 2u);
    EXPECT_NEAR(sparkTimes[0], 0.8f, 0.021f) << "the first sparkle at 0.8 s";
    for (size_t i = 1; i < sparkTimes.size(); ++i) {
        EXPECT_GE(sparkTimes[i] - sparkTimes[i - 1], 1.0f - 0.021f);
        EXPECT_LE(sparkTimes[i] - sparkTimes[i - 1], 2.2f + 0.021f);
    }
}

// A zudozeda takes the palette it is given, or draws one of 1 to 3; the genie's immortal pet is
// green (set 0); the palette comes back with it after the tunnel.
TEST_F(FamiliarKindsTest, ZudozedaPalette)
{
    struct Case {
        const char* name;
        bool genie;
        int given;
        int lowest, highest;
    };
    for (const Case& c : {Case{"given", false, 2, 2, 2}, Case{"drawn", false, -1, 1, 3}, Case{"genie pet", true, 3, 0, 0}}) {
        SCOPED_TRACE(c.name);
        Familiar* f = manager->AddFamiliar(KindsType::Zudozeda, false, nullptr, false, false, c.genie, 1, -1, c.given);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->m_Recolour, nullptr);
        EXPECT_TRUE(f->m_Recolour->IsEnabled());
        const int set = f->m_Recolour->CurrentSubstitutionSet();
        EXPECT_GE(set, c.lowest);
        EXPECT_LE(set, c.highest);
        if (!c.genie) {
            manager->DisableAllFamiliars(false, true, true);
            StepFixed(1);
            manager->ReenableAllFamiliars(false);
            ASSERT_EQ(manager->GetAllFamiliars().size(), 1u);
            EXPECT_EQ(manager->GetAllFamiliars()[0]->m_Recolour->CurrentSubstitutionSet(), set) << "kept through the tunnel";
        }
        for (Familiar* g : manager->GetAllFamiliars()) manager->RemoveFamiliar(*g, true, false, false);
        StepFixed(1);
    }
}

// An open dialogue box, a missing canvas and a boss's room intro hold familiars back; the drill
// boss's screwdriver phase does only for a hero carrying the screwdriver.
TEST_F(FamiliarKindsTest, CanDoActionHeldByDialogueAndBosses)
{
    struct Case {
        const char* name;
        bool canvas, dialogue, intro;
        int drillPhase;
        bool expected;
    };
    const Case cases[] = {
        {"plain", true, false, false, 0, true},
        {"no canvas", false, false, false, 0, false},
        {"dialogue open", true, true, false, 0, false},
        {"boss intro", true, false, true, 0, false},
        {"drill phase 3, no screwdriver", true, false, false, 3, true},
    };
    FamiliarLinks::CanvasHooks savedCanvas = FamiliarLinks::Canvas();
    FamiliarLinks::BossHooks savedBosses = FamiliarLinks::Bosses();
    level->m_SpecialType = SpecialRoomType::VAULT;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied first: a second fill in one install round would keep the first.
        FamiliarLinks::Canvas() = FamiliarLinks::CanvasHooks{};
        FamiliarLinks::Bosses() = FamiliarLinks::BossHooks{};
        FamiliarLinks::Canvas().canvasPresent = [&c] { return c.canvas; };
        FamiliarLinks::Canvas().dialogueShowing = [&c] { return c.dialogue; };
        FamiliarLinks::Bosses().bossIntroRunning = [&c] { return c.intro; };
        FamiliarLinks::Bosses().drillBossAttackPhase = [&c] { return c.drillPhase; };
        EXPECT_EQ(FlyingFamiliar::CanDoAction(), c.expected);
    }
    FamiliarLinks::Canvas() = savedCanvas;
    FamiliarLinks::Bosses() = savedBosses;
}

// A grivane and a fairy may go for the same enemy; only fairies keep off each other's.
TEST_F(FamiliarKindsTest, GrivaneAndFairyMayShare)
{
    FlyingFamiliar& fairy = Add(KindsType::Fairy);
    FlyingFamiliar& grivane = Add(KindsType::Grivane);
    Enemy& enemy = MakeEnemy({40.0f, 10.0f, 0.0f});
    int i = 0;
    while (!fairy.m_FairyEnemyTarget && i++ < 400) StepFixed(1);
    ASSERT_EQ(fairy.m_FairyEnemyTarget.Get(), &enemy);
    EXPECT_EQ(grivane.GetClosestEnemyForAttack(), &enemy);
    FlyingFamiliar& second = Add(KindsType::Fairy);
    second.GetObject().SetPosition(fairy.GetObject().Position());
    EXPECT_EQ(second.GetClosestEnemyForAttack(), nullptr);
}

// A pet the genie gives arrives in sparks: over its first 60 frames at least the one of the last
// frame, on top of the glow's sparkle at 0.8 s that every genie pet has.
TEST_F(FamiliarKindsTest, GeniePetArrivesInSparks)
{
    int sparks[2] = {};
    for (int given = 0; given < 2; ++given) {
        Familiar* f = manager->AddFamiliar(KindsType::Grivane, false, nullptr, false, given == 1, true, 1, -1, -1);
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < Familiar::kGenieSparkFrames; ++i) RunFrame(0.02);
        sparks[given] = scope->Live("genie spark generic", 1) + scope->Live("genie spark generic", 2);
        manager->RemoveFamiliar(*f, true, false, false);
        StepFixed(1);
    }
    // Sparks stay live: the second pet's are those beyond the first's.
    EXPECT_EQ(sparks[0], 1) << "the glow's one sparkle";
    EXPECT_GE(sparks[1] - sparks[0], 2) << "its own sparkle and the arrival's";
}

// The appear flash lights every renderer for its length in rendered frames: green and 8 frames for
// twins, white and 5 otherwise.
TEST_F(FamiliarKindsTest, AppearFlashColourAndLength)
{
    struct Case {
        Familiar::APPEAR_TYPE appear;
        int frames;
        bool green;
    };
    for (const Case& c : {Case{Familiar::APPEAR_TYPE::FROM_EGG_TWINS, 8, true}, Case{Familiar::APPEAR_TYPE::NONE, 5, false}}) {
        SCOPED_TRACE(c.frames);
        FlyingFamiliar& f = Add(KindsType::Grivane);
        f.Appear(c.appear, true, false, 1);
        ASSERT_EQ(f.m_AppearFlashTimer, c.frames);
        int lit = 0;
        for (int i = 0; i < 12; ++i) {
            RunFrame(0.0);
            for (engine::SpriteRenderer* r : f.m_Renderers) {
                const engine::Color colour = r->GetMaterial()->GetColor("_Color");
                if (r->GetMaterial()->GetFloat("_Intensity") > 0.5f) {
                    EXPECT_EQ(colour.r == 0.0f && colour.g == 1.0f, c.green);
                }
            }
            if (f.m_Renderers[1]->GetMaterial()->GetFloat("_Intensity") > 0.5f) ++lit;
        }
        EXPECT_EQ(lit, c.frames - 1) << "lit from its first frame until the one it ends in";
        EXPECT_EQ(f.m_AppearFlashTimer, 0);
        manager->RemoveFamiliar(f, true, false, false);
        StepFixed(1);
    }
}

// Without the zudozeda's template (or its warning clips) the warnings last 1 step, logged once.
TEST_F(FamiliarKindsTest, ZudozedaWarningsWithoutTheTemplate)
{
    manager->m_Familiars_prefabs.pop_back();
    engine::LogCapture log;
    StepFixed(3);
    const PlayerFamiliarManager::ZudozedaCoordinator& z = *manager->ZudozedaCoordinatorInstance();
    EXPECT_EQ(z.telegraphDustTossTimeFrames, 1);
    EXPECT_EQ(z.telegraphExhaustedTimeFrames, 1);
    EXPECT_EQ(z.telegraphDustTossSoundTimeFrames, 1);
    EXPECT_EQ(log.Count("no zudozeda template"), 1);
}

// The level's freeze reaches the familiar through its reset component: paused, then going again.
TEST_F(FamiliarKindsTest, LevelFreezePausesTheFamiliar)
{
    FlyingFamiliar& f = Add(KindsType::Fairy);
    Reset* reset = f.GetObject().GetComponent<Reset>();
    ASSERT_NE(reset, nullptr);
    reset->OnDeactivate();
    EXPECT_TRUE(f.IsPaused);
    const engine::Vec3 at = f.GetObject().Position();
    StepFixed(5);
    EXPECT_EQ(f.GetObject().Position(), at) << "a paused familiar does not move";
    reset->OnReactivate(0);
    EXPECT_FALSE(f.IsPaused);
}
