/*
 * Drives enemies through set-up, hits, death, freezing, electrocution and resets, and checks the
 * state they end in. The tests share a fixture that supplies the world, stage, level, difficulty
 * rules and a record of drops; they build an enemy, adjust its fields, then call it directly or
 * advance it in fixed steps. Many run a table of cases through one loop, with a fresh enemy for
 * each case. Timings are exact counts of fixed steps, so an extra step before a check changes its
 * meaning. Some tests also set shared state, such as the session story, level hooks, stage number
 * and random seed, which the next case or test would otherwise inherit.
 */
#include <gtest/gtest.h>

#include <optional>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/HitFlashShader.hpp"
#include "engine/core/Random.hpp"
#include "foundation/util/Reset.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "save/DigResults.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/session/SessionServices.hpp"

using ID = DifficultySettings::ID;

// Each case puts its rules in force before Init, because Init does the scaling. The curse adds to
// the unscaled health: 5 times 1.5 is 7.5, and a curse of 2 adds another 5, giving 12.5 and not
// 15.
TEST_F(EnemyTest, InitScalesHealthByTheDifficultyRules)
{
    struct Case {
        const char* what;
        bool boss;
        float health;
        std::map<ID, float> on;
        const char* baseId;
        float expected;
    };
    // The boss numbers show the whole part being made even by adding 1. 30 times 1.25 is 37.5, and
    // 37 is odd, so 38.5 results. Halving that gives 19.25, and 19 is odd, so it ends at 20.25.
    // The halving rule carries 0, so its presence matters and not its value.
    const Case cases[] = {
        {"enemy hp", false, 5.0f, {{ID::ENEMY_HP, 1.5f}}, "", 7.5f},
        {"boss hp, made even", true, 30.0f, {{ID::BOSS_HP, 1.25f}}, "", 38.5f},
        {"boss hp, then halved", true, 30.0f, {{ID::BOSS_HP, 1.25f}, {ID::ALL_BOSSES_HAVE_HALF_HEALTH, 0.0f}}, "", 20.25f},
        {"enemy hp and the curse", false, 5.0f, {{ID::ENEMY_HP, 1.5f}, {ID::ENEMIES_DOUBLE_HP, 2.0f}}, "", 12.5f},
        {"queen bee skips the curse", false, 5.0f, {{ID::ENEMY_HP, 1.5f}, {ID::ENEMIES_DOUBLE_HP, 2.0f}}, "QUEENBEE", 7.5f},
        {"boss skips the curse", true, 30.0f, {{ID::ENEMIES_DOUBLE_HP, 2.0f}}, "", 30.0f},
        {"no rules", false, 5.0f, {}, "", 5.0f},
    };
    for (const Case& c : cases) {
        rules.on = c.on;
        Enemy& enemy = MakeEnemy();
        enemy.m_IsBoss = c.boss;
        enemy.m_Health = c.health;
        // The queen bee is recognised by this base id; the case has the same health and rules as
        // the one before it and differs in the id alone.
        enemy.m_BaseId = c.baseId;
        enemy.Init(&level, true);
        EXPECT_FLOAT_EQ(enemy.m_Health, c.expected) << c.what;
    }
}

// Named characters: the mole thief gains a flat 4, the super skeleton's scaled health is made even,
// the genie boss keeps its health under the boss rule, and none of the three takes the curse.
TEST_F(EnemyTest, NamedCharactersScaleTheirOwnWayAndSkipTheCurse)
{
    using CHARACTER = CharacterCatalogue::CHARACTER_ID;
    struct Case {
        const char* what;
        CHARACTER character;
        bool boss;
        float health;
        std::map<ID, float> on;
        float expected;
        int freezeFrames;
    };
    // The mole thief gets 5 plus 4, which is 9, in place of 5 times 1.5; under the curse rule
    // alone it stays at 5, so the flat 4 belongs to the enemy-health rule. The super skeleton goes
    // from 7.5 to 8.5 because 7 is odd. The last row is the control: an ordinary character is
    // scaled, takes the curse and freezes for the full time.
    const Case cases[] = {
        {"mole thief", CHARACTER::MOLE_THIEF, false, 5.0f, {{ID::ENEMY_HP, 1.5f}}, 9.0f, Enemy::kShortFreezeFrames},
        {"super skeleton", CHARACTER::SUPER_SKELETON, false, 5.0f, {{ID::ENEMY_HP, 1.5f}}, 8.5f, Enemy::kShortFreezeFrames},
        {"super skeleton, curse", CHARACTER::SUPER_SKELETON, false, 5.0f, {{ID::ENEMIES_DOUBLE_HP, 2.0f}}, 5.0f, Enemy::kShortFreezeFrames},
        {"mole thief, curse", CHARACTER::MOLE_THIEF, false, 5.0f, {{ID::ENEMIES_DOUBLE_HP, 2.0f}}, 5.0f, Enemy::kShortFreezeFrames},
        {"genie boss", CHARACTER::GENIE, true, 30.0f, {{ID::BOSS_HP, 1.25f}}, 30.0f, Enemy::kShortFreezeFrames},
        {"another character", CHARACTER::BARTENDER, false, 5.0f, {{ID::ENEMY_HP, 1.5f}, {ID::ENEMIES_DOUBLE_HP, 2.0f}}, 12.5f, Enemy::kFreezeFrames},
    };
    for (const Case& c : cases) {
        rules.on = c.on;
        Enemy& enemy = MakeEnemy();
        // The flag and the id are set as a pair before Init, which reads them to choose the
        // scaling.
        enemy.m_HasCharacterID = true;
        enemy.m_CharacterID = c.character;
        enemy.m_IsBoss = c.boss;
        enemy.m_Health = c.health;
        enemy.Init(&level, true);
        EXPECT_FLOAT_EQ(enemy.m_Health, c.expected) << c.what;
        EXPECT_EQ(enemy.FreezeFrames(), c.freezeFrames) << c.what;
    }
}

// The health added by the difficulty rule is kept apart, so that the curse multiplies the base
// alone: 7.5 less 2.5 is 5, doubled is 10, and 2.5 back on top gives 12.5. A second call with the
// same multiplier must change nothing.
TEST_F(EnemyTest, CurseAppliesOnceOnTopOfTheZirovemareShare)
{
    rules.on = {{ID::ENEMY_HP, 1.5f}};
    Enemy& enemy = MakeEnemy("e", 5.0f);
    enemy.Init(&level, true);
    EXPECT_FLOAT_EQ(enemy.ZirovemareAddedHealth, 2.5f);
    enemy.ApplyHPMultiplierCurse(2.0f);
    EXPECT_FLOAT_EQ(enemy.m_Health, 12.5f);
    enemy.ApplyHPMultiplierCurse(2.0f);
    EXPECT_FLOAT_EQ(enemy.m_Health, 12.5f);
}

// Init enters the enemy in the stage's list, stores the level, and lets m_NeverWorksInAmbush
// settle m_WorksInAmbush as false.
TEST_F(EnemyTest, InitJoinsTheRegistryAndDecidesTheAmbushPart)
{
    Enemy& enemy = MakeEnemy();
    enemy.m_NeverWorksInAmbush = true;
    enemy.Init(&level, true);
    EXPECT_FALSE(enemy.m_WorksInAmbush);
    ASSERT_EQ(stage.EnemyList().size(), 1u);
    EXPECT_EQ(stage.EnemyList()[0], &enemy);
    EXPECT_EQ(enemy.m_Level, &level);
}

// 3 times 1.5 is 4.5, and the fraction is dropped to give 4.
TEST_F(EnemyTest, ContactDamageRoundsDown)
{
    rules.on = {{ID::ENEMY_DEAL_DAMAGE, 1.5f}};
    Enemy& enemy = MakeEnemy();
    enemy.m_Damage = 3;
    EXPECT_EQ(enemy.DamageDealtToPlayer(), 4);
}

// Ids are compared with each other and not with fixed numbers, so the test does not depend on how
// many enemies were started before it.
TEST_F(EnemyTest, StartGivesRisingIdsAndTreatsCollectibleAsTheNewSetup)
{
    Enemy& first = MakeEnemy("a");
    Enemy& second = MakeEnemy("b");
    second.GetObject().SetLayer(engine::Layers::NameToLayer("collectible"));
    // The second enemy sits on the "collectible" layer and acts as its own attack trigger. After
    // the first step it counts as the new setup and reports "enemy solid" as its layer, while the
    // first keeps "enemy".
    second.m_AttackTriggerObject = &second.GetObject();
    first.Init(&level, false);
    second.Init(&level, false);
    StepFixed();
    EXPECT_EQ(second.m_Id, first.m_Id + 1);
    EXPECT_EQ(first.m_EnemyLayer, "enemy");
    EXPECT_FALSE(first.m_HasNewSetup);
    EXPECT_EQ(second.m_EnemyLayer, "enemy solid");
    EXPECT_TRUE(second.m_HasNewSetup);
}

// Two separate refusals are covered: a second hit within the same step, and hits during the first
// four steps of the flash. A refused hit must leave the health at 99 and must not restart the
// flash, which the timer check in the loop would reveal.
TEST_F(EnemyTest, HitsAreRefusedInTheSameStepEarlyInTheFlashAndWithinACooldown)
{
    Enemy& enemy = MakeStartedEnemy("e", 100.0f);
    // Without knockback the enemy stays where it is and is not pushed, so the flash timing is all
    // that decides whether a hit counts.
    enemy.m_KnockbackValue = 0.0f;
    EXPECT_FALSE(Hit(enemy, 1.0f));
    EXPECT_FLOAT_EQ(enemy.m_Health, 99.0f);
    Hit(enemy, 1.0f);   // same step
    EXPECT_FLOAT_EQ(enemy.m_Health, 99.0f);
    // Flash steps 1 to 4 refuse, step 5 accepts.
    for (int step = 1; step <= 4; ++step) {
        StepFixed();
        EXPECT_EQ(enemy.StateTimer(Enemy::HIT_FLASH), step);
        Hit(enemy, 1.0f);
        EXPECT_FLOAT_EQ(enemy.m_Health, 99.0f) << "flash step " << step;
    }
    StepFixed();
    Hit(enemy, 1.0f);
    EXPECT_FLOAT_EQ(enemy.m_Health, 98.0f);
}

// The cooldown is measured on the stage's step counter and not on the steps that really pass. The
// hit at 100 lands, the one at 107 is 7 steps later and is refused, and the one at 108 is 8 steps
// later and lands.
TEST_F(EnemyTest, SourceCooldownCountsStageSteps)
{
    Enemy& enemy = MakeStartedEnemy("e", 100.0f);
    enemy.m_KnockbackValue = 0.0f;
    enemy.m_HitTime = 4;   // the flash ends at once, so only the cooldown refuses
    DoDamage& source = MakeSource("saw", {0.0f, 0.0f, 0.0f});
    source.m_UseEnemyHitCooldown = true;
    struct Case {
        int timer;
        float healthAfter;
    };
    const Case cases[] = {{100, 99.0f}, {107, 99.0f}, {108, 98.0f}};
    for (const Case& c : cases) {
        // A real step comes before each hit, as two hits in one step would be refused whatever the
        // cooldown says. The counter is set after the step so that the hit sees exactly the value
        // in the table.
        StepFixed();
        stage.m_Timer = c.timer;
        Hit(enemy, 1.0f, &source);
        EXPECT_FLOAT_EQ(enemy.m_Health, c.healthAfter) << "step " << c.timer;
    }
}

// After 18 steps the flash is still on with its timer at 18; the nineteenth step ends it and
// leaves the enemy able to do harm again.
TEST_F(EnemyTest, FlashRunsFromStepZeroToNineteen)
{
    Enemy& enemy = MakeStartedEnemy("e", 10.0f);
    enemy.m_KnockbackValue = 0.0f;
    Hit(enemy, 1.0f);
    ASSERT_TRUE(enemy.HasHitEffect());
    StepFixed(18);
    EXPECT_TRUE(enemy.HasHitEffect());
    EXPECT_EQ(enemy.StateTimer(Enemy::HIT_FLASH), 18);
    StepFixed();
    EXPECT_FALSE(enemy.HasHitEffect());
    EXPECT_FALSE(enemy.m_Harmless);
}

// While the flash runs, the sprite uses the hit-flash material with the step number as its phase,
// and the body moves to the "Invincible" layer. Steps 3 and 16 add up to 19, the step at which the
// flash ends, so both the layer and the material must be back by then.
TEST_F(EnemyTest, FlashSetsThePhaseOnTheHitFlashMaterialAndHidesTheBody)
{
    Enemy& enemy = MakeStartedEnemy("e", 10.0f);
    enemy.m_KnockbackValue = 0.0f;
    // The layer is read before the hit, since the flash replaces it.
    const int normalLayer = enemy.GetObject().Layer();
    Hit(enemy, 1.0f);
    StepFixed(3);
    const engine::MaterialPtr& m = enemy.m_SpriteRenderer->GetMaterial();
    EXPECT_EQ(m->Shader().name, HitFlashShader::kName);
    EXPECT_FLOAT_EQ(m->GetFloat("_HitFlashPhase"), 3.0f);
    EXPECT_EQ(enemy.GetObject().Layer(), engine::Layers::NameToLayer("Invincible"));
    StepFixed(16);
    EXPECT_EQ(enemy.GetObject().Layer(), normalLayer);
    EXPECT_NE(enemy.m_SpriteRenderer->GetMaterial()->Shader().name, HitFlashShader::kName);
}

// With knockback on death left at its default, a lethal hit does not kill at once: Hit returns
// false, the enemy is pushed and harmless, and the death comes on the sixth step.
TEST_F(EnemyTest, LethalPushDiesAtPushStepSix)
{
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    enemy.m_PushedDirection = Enemy::HOR_DIRECTION::RIGHT;
    int deaths = 0;
    enemy.m_DieEvent.Add([&](Enemy::DeathData*) { ++deaths; });
    EXPECT_FALSE(Hit(enemy, 1.0f));
    EXPECT_TRUE(enemy.IsPushed());
    EXPECT_TRUE(enemy.m_Harmless);
    const float x0 = enemy.GetObject().Position().x;
    StepFixed(5);
    EXPECT_EQ(deaths, 0);
    EXPECT_GT(enemy.GetObject().Position().x, x0);
    // The enemy is destroyed during the next step, so its end is checked through a handle; the
    // plain reference must not be used after that.
    engine::Handle<Enemy> handle(&enemy);
    StepFixed();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(handle);
}

// During the push the portal component stops taking its velocity from the body and is given the
// push velocity instead, so the enemy leaves a portal still moving to the right.
TEST_F(EnemyTest, APushedEnemyPassesPortalsAtItsPushVelocity)
{
    Enemy& enemy = MakeEnemy("e", 1.0f);
    // The portal component is added before Init and the first step, so it is already there when
    // the enemy starts.
    Teleportable& t = enemy.GetObject().AddComponent<Teleportable>();
    enemy.Init(&level, false);
    StepFixed();
    ASSERT_TRUE(t.GetVelocityFromBody());
    enemy.m_PushedDirection = Enemy::HOR_DIRECTION::RIGHT;
    Hit(enemy, 1.0f);
    ASSERT_TRUE(enemy.IsPushed());
    StepFixed(2);   // the push moves from its second step on
    EXPECT_FALSE(t.GetVelocityFromBody());
    EXPECT_GT(t.CurrentVelocity.x, 0.0f);   // pushed to the right
}

// The counterpart of the delayed death: with no knockback on death there is no push to wait for,
// so Hit returns true and the enemy is dead on return.
TEST_F(EnemyTest, WithoutKnockBackOnDeathALethalHitKillsAtOnce)
{
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    enemy.m_KnockbackValueOnDeath = 0.0f;
    EXPECT_TRUE(Hit(enemy, 1.0f));
    EXPECT_TRUE(enemy.IsDead());
}

// The last argument makes the hit a bop. An enemy that is not hurt by bops ignores it completely,
// with neither damage nor flash.
TEST_F(EnemyTest, UnhurtBopLeavesHealthAlone)
{
    Enemy& enemy = MakeStartedEnemy("e", 3.0f);
    enemy.m_GetsHurtWhenBopped = false;
    EXPECT_FALSE(Hit(enemy, 1.0f, nullptr, true));
    EXPECT_FLOAT_EQ(enemy.m_Health, 3.0f);
    EXPECT_FALSE(enemy.HasHitEffect());
}

// Handlers of the take-hit event run before the damage is applied and may alter it through the
// data they are given. Doubling turns a hit of 1 into 2, so 5 falls to 3, while cancelling and
// blocking both leave 5.
TEST_F(EnemyTest, HandlersCanCancelBlockOrChangeTheHit)
{
    struct Case {
        const char* what;
        int action;   // 0 cancel, 1 block, 2 double
        float healthAfter;
    };
    const Case cases[] = {{"cancel", 0, 5.0f}, {"block", 1, 5.0f}, {"double", 2, 3.0f}};
    for (const Case& c : cases) {
        Enemy& enemy = MakeStartedEnemy("e", 5.0f);
        enemy.m_KnockbackValue = 0.0f;
        enemy.m_TakeHitEvent.Add([&](Enemy::TakeHitData* d) {
            if (c.action == 0) d->CancelHit();
            if (c.action == 1) d->BlockHit();
            if (c.action == 2) d->damage *= 2.0f;
        });
        Hit(enemy, 1.0f);
        EXPECT_FLOAT_EQ(enemy.m_Health, c.healthAfter) << c.what;
    }
}

// The blacklist matches part of a name: "goon" spares "Shroom goon" but not "Skeleton". A spike
// spares an enemy that has ground detection and stands on plain ground. The source's enemy event
// stays silent in each case, even when the enemy dies.
TEST_F(EnemyTest, BlackListedAndSpikeSourcesOnPlainGround)
{
    struct Case {
        const char* enemyName;
        std::vector<std::string> blackList;
        bool spike;
        bool groundDetection;
        bool dies;
    };
    const Case cases[] = {
        {"Shroom goon", {"goon"}, false, false, false},
        {"Skeleton", {"goon"}, false, false, true},
        {"Skeleton", {}, true, true, false},   // upright spike, standing on plain ground
        {"Skeleton", {}, true, false, true},   // no ground detection: the source's ordinary rules
    };
    float x = 40.0f;
    for (const Case& c : cases) {
        // Each case gets its own place 60 further on, so that the 32-wide floor and the source of
        // one case cannot reach the enemy of another.
        x += 60.0f;
        Enemy& enemy = MakeEnemy(c.enemyName, 1.0f, {x, 100.0f, 0.0f});
        if (c.groundDetection) {
            GroundDetection& ground = enemy.GetObject().AddComponent<GroundDetection>();
            // The ground point lies at 100 less 8, which is 92. The floor is at 90 with half its
            // height of 4 above that, so its top is at 92 too and the point just meets it.
            ground.m_GroundPoints = {{0.0f, -8.0f}};
            ground.m_GroundLayer = engine::LayerMask::Everything();
            engine::SceneObject& floor = world.CreateObject("floor");
            floor.SetPosition(engine::Vec3{x, 90.0f, 0.0f});
            floor.AddComponent<engine::BoxCollider>().SetSize({32.0f, 4.0f});
        }
        enemy.Init(&level, false);
        DoDamage& source = MakeSource("source", {x, 100.0f, 0.0f});
        source.m_EnemyBlackList = c.blackList;
        source.m_IsSpike = c.spike;
        int events = 0;
        source.m_EnemyEvent.Add([&](Enemy*) { ++events; });
        // One step passes between the set-up and the contact check, so that the enemy has started
        // before it is hit.
        StepFixed();
        enemy.CheckDoDamage(*source.GetObject().GetComponent<engine::Collider>(), false);
        EXPECT_EQ(enemy.IsDead(), c.dies) << c.enemyName << " spike " << c.spike;
        EXPECT_EQ(events, 0);
    }
}

// Two timings run from the same spawn: the tint is gone at step 18, when the spawn state ends, but
// the enemy stays harmless until step 40. The 18 steps of the loop and the 21 after it make 39,
// the last harmless one.
TEST_F(EnemyTest, SpawnTintFadesOverEighteenStepsAndStaysHarmlessForForty)
{
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    enemy.GetSpawned(0);
    // Entry t - 1 belongs to step t: full tint through step 13, then 0.2 less at each step until
    // it reaches 0 at step 18.
    const float expected[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.8f, 0.6f, 0.4f, 0.2f, 0};
    for (int t = 1; t <= 18; ++t) {
        StepFixed();
        EXPECT_NEAR(enemy.m_SpriteRenderer->GetMaterial()->GetFloat("_Intensity"), expected[t - 1], 1e-5f) << t;
    }
    EXPECT_FALSE(enemy.m_Anim->IsState(Enemy::SPAWN_EFFECT));
    StepFixed(21);
    EXPECT_FALSE(Enemy::ShouldDealDamageToPlayer(&enemy));
    StepFixed();
    EXPECT_TRUE(Enemy::ShouldDealDamageToPlayer(&enemy));
}

// With the timer at 60, sixty steps pass without running the behaviours; the sixty-first is the
// first to reach them, and by then the enemy can do harm again.
TEST_F(EnemyTest, InactiveTimerHoldsTheEnemyHarmlessAndStill)
{
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    int steps = 0;
    enemy.m_PhysicsUpdate.Add([&] { ++steps; });
    enemy.inactiveTimer = 60.0f;
    EXPECT_FALSE(Enemy::ShouldDealDamageToPlayer(&enemy));
    StepFixed(60);
    EXPECT_EQ(steps, 0);
    StepFixed();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(Enemy::ShouldDealDamageToPlayer(&enemy));
}

// A drop needs all three conditions: a source that counts as the hero's, a stage number other than
// 0, which stands for the overworld, and a room that is not part of a maze. The enemy dies in each
// case, with or without a drop.
TEST_F(EnemyTest, DropsOnlyForTheHerosKillsOutsideMazesAndTheOverworld)
{
    struct Case {
        const char* what;
        bool fromPlayer;
        int stageNumber;
        SpecialRoomType room;
        size_t drops;
    };
    const Case cases[] = {
        {"hero's source", true, 1, SpecialRoomType::NONE, 1},
        {"falling object", false, 1, SpecialRoomType::NONE, 0},
        {"overworld", true, 0, SpecialRoomType::NONE, 0},
        {"maze", true, 1, SpecialRoomType::MAZE_NORMAL, 0},
        {"maze start", true, 1, SpecialRoomType::MAZE_START, 0},
    };
    for (const Case& c : cases) {
        // The record of drops belongs to the fixture and lasts through the loop, so it is emptied
        // for each case to be counted alone.
        dropLink.drops.clear();
        StageController::Stage = c.stageNumber;
        level.m_SpecialType = c.room;
        Enemy& enemy = MakeStartedEnemy("e", 1.0f);
        enemy.m_GemValue = 3;
        DoDamage& source = MakeSource("rock", {0.0f, 0.0f, 0.0f});
        source.m_IsFromPlayer = c.fromPlayer;
        enemy.Die(false, nullptr, &source, false);
        EXPECT_EQ(dropLink.drops.size(), c.drops) << c.what;
        EXPECT_TRUE(enemy.IsDead());
    }
}

// The source counts as the hero's, so the missing drops can come only from the place: one enemy
// dies at x -50, outside the level, and the other was given no level at all. Dying without a level
// must work and not just drop nothing.
TEST_F(EnemyTest, NoDropsOutsideTheLevelOrWithoutOne)
{
    DoDamage& source = MakeSource("rock", {0.0f, 0.0f, 0.0f});
    source.m_IsFromPlayer = true;
    Enemy& outside = MakeStartedEnemy("e", 1.0f, {-50.0f, 100.0f, 0.0f});
    outside.Die(false, nullptr, &source, false);
    Enemy& levelless = MakeEnemy("f", 1.0f);
    levelless.Init(nullptr, false);
    StepFixed();
    levelless.Die(false, nullptr, &source, false);
    EXPECT_TRUE(dropLink.drops.empty());
}

// The kills are counted under the cap id and not on the enemy, as each of the three is a new
// object. With a cap of 2 the third kill drops nothing.
TEST_F(EnemyTest, KillCapLimitsGemDropsPerStage)
{
    DoDamage& source = MakeSource("rock", {0.0f, 0.0f, 0.0f});
    source.m_IsFromPlayer = true;
    for (int i = 0; i < 3; ++i) {
        Enemy& enemy = MakeStartedEnemy("e", 1.0f);
        enemy.m_GemValue = 1;
        enemy.m_GemKillCapID = "spore";
        enemy.m_GemKillCap = 2;
        enemy.Die(false, nullptr, &source, false);
    }
    EXPECT_EQ(dropLink.drops.size(), 2u);
}

// A bop overrides the push direction: the enemy is set to go left, yet the drop is recorded with
// no direction. The gem value of 2 arrives as one drop carrying 2 gems.
TEST_F(EnemyTest, BoppedKillDropsStraightDown)
{
    DoDamage& source = MakeSource("rock", {0.0f, 0.0f, 0.0f});
    source.m_IsFromPlayer = true;
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    enemy.m_GemValue = 2;
    enemy.m_PushedDirection = Enemy::HOR_DIRECTION::LEFT;
    enemy.Die(true, nullptr, &source, false);
    ASSERT_EQ(dropLink.drops.size(), 1u);
    EXPECT_EQ(dropLink.drops[0].direction, Enemy::HOR_DIRECTION::NONE);
    EXPECT_EQ(dropLink.drops[0].gems, 2);
}

// A handler that calls DontDie stops the death before it completes, so the enemy remains alive and
// in the stage's list. The refusal holds for that one death: the next call asks the handlers again
// and goes through.
TEST_F(EnemyTest, DeathCanBeTakenOverByABehaviour)
{
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    int calls = 0;
    enemy.m_DieEvent.Add([&](Enemy::DeathData* d) {
        if (++calls == 1) d->DontDie();
    });
    enemy.Die(false, nullptr, nullptr, false);
    EXPECT_FALSE(enemy.IsDead());
    EXPECT_EQ(stage.EnemyList().size(), 1u);
    enemy.Die(false, nullptr, nullptr, false);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(stage.EnemyList().empty());
}

// Safe removal bypasses death: no die event, no drop even though a hero's source exists, and the
// enemy leaves the stage's list. Calling it again before the removal is complete must do no harm.
TEST_F(EnemyTest, RemoveSafelyTwiceRemovesOnceWithoutDeath)
{
    DoDamage& source = MakeSource("rock", {0.0f, 0.0f, 0.0f});
    source.m_IsFromPlayer = true;
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    engine::Handle<Enemy> handle(&enemy);
    int deaths = 0;
    enemy.m_DieEvent.Add([&](Enemy::DeathData*) { ++deaths; });
    enemy.RemoveSafely();
    enemy.RemoveSafely();
    StepFixed(3);
    EXPECT_FALSE(handle);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(dropLink.drops.empty());
    EXPECT_TRUE(stage.EnemyList().empty());
}

// Reactivating with 3 keeps the behaviours waiting for three more steps, and the fourth runs them.
// The five steps spent inactive do not count towards the delay.
TEST_F(EnemyTest, LogicDelayHoldsTheBehavioursAfterReactivation)
{
    Enemy& enemy = MakeStartedEnemy("e", 1.0f);
    int steps = 0;
    enemy.m_PhysicsUpdate.Add([&] { ++steps; });
    enemy.Deactivate();
    StepFixed(5);
    EXPECT_EQ(steps, 0);
    enemy.Reactivate(3);
    StepFixed(3);
    EXPECT_EQ(steps, 0);
    StepFixed();
    EXPECT_EQ(steps, 1);
}

// The one-in-25 zirovemare-strong draw: made only under the enemy-damage rule, for an enemy that
// allows it, outside the end-of-game sequence; a zero makes the enemy deal 1000.
TEST_F(EnemyTest, InitDrawsZirovemareStrongOnlyWhenItCouldHappen)
{
    // Stands in for the session's story and reports that the end-of-game sequence is running.
    class EndOfGame : public ISessionStory {
    public:
        bool IsEndOfGameSequence() const override { return true; }
    };
    // A seed whose first draw in [0, 25) is 0, and one whose first is not.
    auto firstDrawIsZero = [](int32_t seed) {
        // The generator is seeded again for every try, so the answer depends on the seed alone and
        // the same seed gives the same first draw later, inside Init.
        engine::Random::InitState(seed);
        return engine::Random::Range(0, 25) == 0;
    };
    int32_t strongSeed = 1;
    while (!firstDrawIsZero(strongSeed)) ++strongSeed;
    int32_t plainSeed = 1;
    while (firstDrawIsZero(plainSeed)) ++plainSeed;

    struct Case {
        const char* what;
        bool rule;
        bool allow;
        bool endOfGame;
        int32_t seed;
        // The number of draws is checked as well as the result: a draw made when it could not
        // matter would shift every later random number.
        int draws;
        bool strong;
    };
    const Case cases[] = {
        {"all hold, the draw gives 0", true, true, false, strongSeed, 1, true},
        {"all hold, the draw gives more", true, true, false, plainSeed, 1, false},
        {"no enemy-damage rule", false, true, false, strongSeed, 0, false},
        {"the enemy does not allow it", true, false, false, strongSeed, 0, false},
        {"the end-of-game sequence", true, true, true, strongSeed, 0, false},
    };
    EndOfGame endOfGame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules.on.clear();
        // The multiplier is 1, so the rule is present without changing the damage; the enemy keeps
        // its 2 unless the draw makes it strong.
        if (c.rule) rules.on[ID::ENEMY_DEAL_DAMAGE] = 1.0f;
        SessionServices::SetStory(c.endOfGame ? &endOfGame : nullptr);
        Enemy& enemy = MakeEnemy();
        enemy.m_Damage = 2;
        enemy.m_AllowZirovemareStrong = c.allow;
        // Seeding comes after the enemy is built and just before Init, so that nothing else can
        // use up the first number. The recorder is created after that and sees Init's draws alone.
        engine::Random::InitState(c.seed);
        engine::RandomDrawRecorder draws;
        enemy.Init(&level, false);
        ASSERT_EQ(draws.Count(), c.draws);
        if (c.draws == 1) {
            EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
            EXPECT_EQ(draws.Draws()[0].a, 0.0);
            EXPECT_EQ(draws.Draws()[0].b, 25.0);
        }
        EXPECT_EQ(enemy.IsZirovemareStrong(), c.strong);
        EXPECT_EQ(enemy.m_Damage, c.strong ? 1000 : 2);
    }
    // The story is a local object, so the pointer to it has to be cleared before it goes out of
    // scope.
    SessionServices::SetStory(nullptr);
}

// The level reaches its enemies only through their reset component.
TEST_F(EnemyTest, TheLevelsResetComponentDeactivatesReactivatesAndResetsTheEnemy)
{
    Enemy& enemy = MakeEnemy("e", 1.0f);
    Reset& reset = enemy.GetObject().AddComponent<Reset>();
    enemy.Init(&level, false);
    StepFixed();
    int steps = 0;
    enemy.m_PhysicsUpdate.Add([&] { ++steps; });

    reset.OnDeactivate();
    EXPECT_TRUE(enemy.m_Inactive);
    StepFixed(2);
    EXPECT_EQ(steps, 0);
    reset.OnReactivate(2);
    EXPECT_FALSE(enemy.m_Inactive);
    EXPECT_EQ(enemy.m_LogicDelayTimer, 2);

    // The object is switched off by hand first, which shows that the reset itself makes it active
    // again.
    enemy.GetObject().SetActive(false);
    reset.DoReset();
    EXPECT_TRUE(enemy.GetObject().ActiveSelf());
}

// The count is compared with its value at the start. A death stopped by DontDie adds nothing, and
// a second Die on an enemy already dead must not add another.
TEST_F(EnemyTest, EveryCompletedDeathCountsOneDefeatedEnemyForTheStatistics)
{
    engine::SceneObject& statsObject = world.CreateObject("Stats");
    DigResults& stats = statsObject.AddComponent<DigResults>();
    const int before = stats.TotalEnemiesDefeated();
    Enemy& taken = MakeStartedEnemy("taken over", 1.0f);
    taken.m_DieEvent.Add([](Enemy::DeathData* d) { d->DontDie(); });
    taken.Die(false, nullptr, nullptr, false);
    EXPECT_EQ(stats.TotalEnemiesDefeated(), before) << "a death a behaviour took over is no kill";
    Enemy& killed = MakeStartedEnemy("killed", 1.0f);
    killed.Die(false, nullptr, nullptr, false);
    killed.Die(false, nullptr, nullptr, false);
    EXPECT_EQ(stats.TotalEnemiesDefeated(), before + 1);
}

// Within the 60 steps the glow rises by a fifteenth each step, is held at 0.65, falls by the same
// amount and then rests at 0. At 9 it is 9/15, or 0.6; 10/15 would exceed the limit and becomes
// 0.65; at 31 it is (40 - 31)/15, again 0.6; from 40 on it is 0.
TEST_F(EnemyTest, AZirovemareStrongEnemyGlowsRedInASixtyStepCycle)
{
    const struct {
        int k;
        float intensity;
    } cases[] = {{1, 1.0f / 15.0f}, {9, 0.6f}, {10, 0.65f}, {30, 0.65f}, {31, 0.6f}, {39, 1.0f / 15.0f}, {40, 0.0f}, {59, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Enemy::ZirovemareGlowIntensity(c.k), c.intensity) << "k " << c.k;

    Enemy& enemy = MakeStartedEnemy("strong", 1.0f);
    // The flag is set by hand to avoid the random draw in Init. The 9 steps and the 51 after them
    // complete one cycle, which puts the timer back at 0.
    enemy.m_IsZirovemareStrong = true;
    StepFixed(9);
    const engine::MaterialPtr& material = enemy.m_SpriteRenderer->GetMaterial();
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 0.6f);
    EXPECT_EQ(material->GetColor("_Color"), (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    StepFixed(51);
    EXPECT_EQ(enemy.m_ZirovemareStrongTimer, 0) << "the cycle starts again after step 60";
    StepFixed();
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 1.0f / 15.0f);
}

// The compendium learns of an enemy the hero sees, but not during the end-of-game sequence.
TEST_F(EnemyTest, TheCompendiumSeesEnemiesOutsideTheEndOfGameSequenceOnly)
{
    class EndOfGame : public ISessionStory {
    public:
        bool IsEndOfGameSequence() const override { return true; }
    };
    EndOfGame endOfGame;
    const struct {
        const char* what;
        bool endOfGame;
        bool seen;
    } cases[] = {{"in a run", false, true}, {"the end-of-game sequence", true, false}};
    for (const auto& c : cases) {
        SessionServices::SetStory(c.endOfGame ? &endOfGame : nullptr);
        Enemy& enemy = MakeStartedEnemy(c.what, 1.0f);
        StepFixed(60);   // one check falls in every 60 steps
        EXPECT_EQ(enemy.m_HasEncounteredEnemy, c.seen) << c.what;
    }
    SessionServices::SetStory(nullptr);
}

// An electrocuting source works through the handlers: without them the contact changes nothing,
// and with them the enemy enters its electrocuted state unhurt, then dies of a bop when the time
// is up. Electrocuting it again meanwhile must not call the start handlers twice.
TEST_F(EnemyTest, ElectrocutionNeedsHandlersAndEndsWithABopOfAThousandAfterSixtyFourSteps)
{
    Enemy& plain = MakeStartedEnemy("plain", 5.0f);
    DoDamage& source = MakeSource("shock", {160.0f, 160.0f, 0.0f});
    source.m_Electrocutes = true;
    // Instant kill is switched off, as it would end the enemy at contact and hide the
    // electrocution.
    source.m_EnemyInstantKill = false;
    StepFixed();
    plain.CheckDoDamage(*source.GetObject().GetComponent<engine::Collider>(), false);
    EXPECT_FALSE(plain.m_Anim->IsState(Enemy::ELECTROCUTED)) << "no handlers: nothing happens";
    EXPECT_FLOAT_EQ(plain.m_Health, 5.0f);
    EXPECT_FALSE(plain.IsDead());

    Enemy& enemy = MakeStartedEnemy("shocked", 5.0f);
    enemy.m_DestroyOnDeath = false;   // kept to be read after its death
    int started = 0, ended = 0;
    bool boppedDeath = false;
    enemy.m_ElectrocuteEvent.Add([&] { ++started; });
    enemy.m_EndElectrocuteEvent.Add([&] { ++ended; });
    enemy.m_DieEvent.Add([&](Enemy::DeathData* d) { boppedDeath = d->bopped; });
    enemy.CheckDoDamage(*source.GetObject().GetComponent<engine::Collider>(), false);
    ASSERT_TRUE(enemy.m_Anim->IsState(Enemy::ELECTROCUTED));
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(enemy.m_Health, 5.0f) << "the source itself does no damage";
    enemy.Electrocute();
    EXPECT_EQ(started, 1) << "not twice";
    int steps = 0;
    // The limit of 100 keeps the loop from running forever if the end handler is never called. The
    // step that calls it is counted too, hence one more than the constant.
    while (ended == 0 && steps < 100) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, Enemy::kElectrocutedFrames + 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_TRUE(boppedDeath);
}

// An empty component whose one use is to be the target of a handler, so that the test can destroy
// it.
class EnemyTestShockHandler : public engine::Component {};

// Only handlers the enemy was built with count, and only while their target lives: a handler added
// at run time, or one whose component has gone, leaves the enemy deaf to electricity.
TEST_F(EnemyTest, OnlyBuiltHandlersWithLiveTargetsElectrocute)
{
    struct Case {
        const char* name;
        bool built, listener, targetGone;
        bool electrocutes;
    };
    // The last row is the telling one: a live run-time listener does not make up for a built
    // handler whose target is gone, so the enemy stays unaffected and the listener is not called
    // either.
    const Case cases[] = {
        {"built with a live target", true, false, false, true},
        {"run-time listener only", false, true, false, false},
        {"built, target gone", true, false, true, false},
        {"gone target and a listener", true, true, true, false},
    };
    float x = 160.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enemy& enemy = MakeStartedEnemy(c.name, 5.0f, {x, 160.0f, 0.0f});
        x += 80.0f;
        int calls = 0;
        if (c.built) {
            engine::SceneObject& owner = world.CreateObject(std::string(c.name) + " handler");
            auto& handler = owner.AddComponent<EnemyTestShockHandler>();
            enemy.m_ElectrocuteEvent.Add(handler, [&calls] { ++calls; });
            if (c.targetGone) {
                engine::Destroy(&owner);
                // The step lets the destruction take effect, so that the handler's target is
                // really gone when the event is examined.
                StepFixed();
            }
        }
        if (c.listener) enemy.m_ElectrocuteEvent.AddListener([&calls] { ++calls; });
        EXPECT_EQ(enemy.HasElectrocuteEvents(), c.electrocutes);
        enemy.Electrocute();
        EXPECT_EQ(enemy.m_Anim->IsState(Enemy::ELECTROCUTED), c.electrocutes);
        EXPECT_EQ(calls, c.electrocutes ? 1 : 0);
    }
}

// The feat needs two enemies in the electrocuted state at once. No step passes between the two
// calls, so the first is still electrocuted when the second joins it, and the feat is reported
// exactly once.
TEST_F(EnemyTest, ShockingCountsTheEnemiesElectrocutedTogether)
{
    std::vector<std::string> feats;
    StageFlowLinks::LevelHooks().unlockFeat = [&](const std::string& feat) { feats.push_back(feat); };
    StageFlowLinks::LevelHooks().featTarget = [](const std::string& feat) -> std::optional<int> {
        return feat == Enemy::kShockingFeat ? std::optional<int>(2) : std::nullopt;
    };
    Enemy& a = MakeStartedEnemy("a", 5.0f);
    Enemy& b = MakeStartedEnemy("b", 5.0f, {200.0f, 160.0f, 0.0f});
    a.m_ElectrocuteEvent.Add([] {});
    b.m_ElectrocuteEvent.Add([] {});
    a.Electrocute();
    EXPECT_TRUE(feats.empty());
    b.Electrocute();
    EXPECT_EQ(feats, std::vector<std::string>{std::string(Enemy::kShockingFeat)});
    // The hooks outlive this test, and the first one refers to its local list, so both are cleared
    // before the list is gone.
    StageFlowLinks::LevelHooks().unlockFeat = nullptr;
    StageFlowLinks::LevelHooks().featTarget = nullptr;
}

// Bosses get the short freeze and regular enemies the full one. The enemy is harmless, its
// animation is stopped and its behaviours do not run until it breaks free; the step after that
// runs them again.
TEST_F(EnemyTest, AFrozenEnemyStandsGreyFlickersAtTheEndAndBreaksFree)
{
    struct Case {
        bool boss;
        int frames;
    };
    for (const Case c : {Case{false, Enemy::kFreezeFrames}, Case{true, Enemy::kShortFreezeFrames}}) {
        SCOPED_TRACE(c.boss ? "boss" : "regular");
        Enemy& enemy = MakeStartedEnemy("frozen", 5.0f);
        enemy.m_IsBoss = c.boss;
        int logic = 0;
        enemy.m_PhysicsUpdate.Add([&] { ++logic; });
        const std::string normal = enemy.m_SpriteRenderer->GetMaterial()->Shader().name;
        enemy.Freeze();
        ASSERT_TRUE(enemy.Frozen());
        EXPECT_FALSE(Enemy::ShouldDealDamageToPlayer(&enemy));
        EXPECT_TRUE(enemy.m_Anim->Stopped());
        // The routine's timer after each step: grey up to freezeTime - 40, then 5 normal, 5 grey.
        std::string shown;
        for (int timer = 0; timer < c.frames; ++timer) {
            StepFixed();
            // The last step of the loop is the one that ends the freeze, so the frozen state is
            // checked for the earlier ones alone.
            if (timer < c.frames - 1) {
                ASSERT_TRUE(enemy.Frozen()) << timer;
                const bool grey = enemy.m_SpriteRenderer->GetMaterial()->Shader().name == engine::Shaders::kGreyscale;
                const bool flicker = timer > c.frames - Enemy::kFreezeFlickerFrames;
                // Before the flicker the enemy must be grey at every step. In the flicker the last
                // digit of the timer decides: 0 to 4 show the normal material and 5 to 9 the grey
                // one.
                EXPECT_EQ(grey, !flicker || timer % 10 >= 5) << timer;
            }
        }
        EXPECT_FALSE(enemy.Frozen());
        EXPECT_EQ(logic, 0) << "no behaviour step while frozen";
        EXPECT_EQ(enemy.m_SpriteRenderer->GetMaterial()->Shader().name, normal);
        EXPECT_FALSE(enemy.m_Anim->Stopped());
        StepFixed();
        EXPECT_EQ(logic, 1);
        engine::Destroy(&enemy.GetObject());
        StepFixed();
    }
}

// The hit costs 1 and breaking the ice 3 more, so 10 falls to 6. The hit must also stop the freeze
// routine, and the long run of steps afterwards checks that nothing comes of it later.
TEST_F(EnemyTest, AHitOnAFrozenEnemyBreaksTheIceWithThreeMore)
{
    Enemy& enemy = MakeStartedEnemy("frozen", 10.0f);
    enemy.m_KnockbackValue = 0.0f;
    enemy.Freeze();
    ASSERT_TRUE(enemy.Frozen());
    StepFixed(3);
    Hit(enemy, 1.0f);
    EXPECT_FALSE(enemy.Frozen());
    EXPECT_FLOAT_EQ(enemy.m_Health, 6.0f);
    StepFixed(Enemy::kFreezeFrames);   // the stopped routine does not unfreeze a second time
    EXPECT_FALSE(enemy.Frozen());
}

// A source's alternate damage for big enemies reaches bosses and the genie and super skeleton
// characters, and no one else.
TEST_F(EnemyTest, AlternateDamageReachesBossesAndTheBigCharacters)
{
    using CHARACTER = CharacterCatalogue::CHARACTER_ID;
    struct Case {
        const char* what;
        bool boss;
        bool character;
        CHARACTER id;
        float healthLeft;
    };
    // The alternate damage of 5 leaves 15 of 20, and the source's ordinary damage of 1 leaves 19.
    // The mole thief has a character id as well, which shows that the id's value matters and not
    // just having one.
    const Case cases[] = {
        {"a plain enemy", false, false, CHARACTER{}, 19.0f},
        {"a boss", true, false, CHARACTER{}, 15.0f},
        {"the super skeleton", false, true, CHARACTER::SUPER_SKELETON, 15.0f},
        {"the genie", false, true, CHARACTER::GENIE, 15.0f},
        {"the mole thief", false, true, CHARACTER::MOLE_THIEF, 19.0f},
    };
    for (const Case& c : cases) {
        Enemy& enemy = MakeStartedEnemy(c.what, 20.0f);
        enemy.m_KnockbackValue = 0.0f;
        enemy.m_IsBoss = c.boss;
        enemy.m_HasCharacterID = c.character;
        enemy.m_CharacterID = c.id;
        DoDamage& source = MakeSource(std::string(c.what) + " source", {160.0f, 160.0f, 0.0f});
        source.m_EnemyInstantKill = false;
        source.m_UseAlternateDamageForBigEnemies = true;
        source.m_DamageForBigEnemies = 5;
        StepFixed();
        enemy.CheckDoDamage(*source.GetObject().GetComponent<engine::Collider>(), false);
        EXPECT_FLOAT_EQ(enemy.m_Health, c.healthLeft) << c.what;
        engine::Destroy(&enemy.GetObject());
        engine::Destroy(&source.GetObject());
        StepFixed();
    }
}

namespace {
// The canvas's place: a boss bar behind the bars' link.
class BossBarLink : public IHealthBarLink {
public:
    BossBarLink()
    {
        boss.m_IsPlayer = false;
        boss.m_Sprites = HealthPipSprites::Load(HealthPipSprites::kPlayerFile);
        // Installed once the bar is ready, and removed by the destructor, so each case works with
        // a fresh bar and leaves no link behind.
        HealthBarLink::Install(this);
    }
    ~BossBarLink() override { HealthBarLink::Uninstall(this); }
    HealthBar* PlayerHealthBar() override { return nullptr; }
    HealthBar* BossHealthBar() override { return &boss; }
    int Count(const std::string& sprite) const
    {
        int n = 0;
        for (const auto& pip : boss.Pips()) n += pip->m_Sprite == sprite ? 1 : 0;
        return n;
    }
    HealthBar boss;
};
} // namespace

// A pip stands for 2 health, so the bar starts with 5 full pips for 10. A boss left with 7 shows 3
// full and 1 half; 2 less 5 is below zero and shows an empty bar; the super skeleton's 6 shows 3
// full.
TEST_F(EnemyTest, AHitOnABossOrABarCharacterRefillsTheBossBar)
{
    using CHARACTER = CharacterCatalogue::CHARACTER_ID;
    struct Case {
        const char* what;
        bool boss;
        std::optional<CHARACTER> character;
        float health, damage;
        int full, half;
    };
    const Case cases[] = {
        {"boss", true, std::nullopt, 10.0f, 3.0f, 3, 1},
        {"boss beaten: an empty bar", true, std::nullopt, 2.0f, 5.0f, 0, 0},
        {"super skeleton", false, CHARACTER::SUPER_SKELETON, 10.0f, 4.0f, 3, 0},
        {"plain enemy: the bar is not its", false, std::nullopt, 10.0f, 3.0f, 5, 0},
    };
    for (const Case& c : cases) {
        BossBarLink link;
        link.boss.UpdateNumberOfPips(5, 0, true, 0);
        // The bar is filled before the hit, so a plain enemy's hit, which must not touch it, is
        // recognised by the 5 full pips that remain.
        link.boss.UpdatePipSprites(10);
        Enemy& enemy = MakeStartedEnemy("e", c.health);
        enemy.m_IsBoss = c.boss;
        if (c.character) {
            enemy.m_HasCharacterID = true;
            enemy.m_CharacterID = *c.character;
        }
        enemy.m_KnockbackValue = 0.0f;
        // Without knockback on death the beaten boss dies within the hit itself, so the bar can be
        // read straight away with no steps in between.
        enemy.m_KnockbackValueOnDeath = 0.0f;
        Hit(enemy, c.damage);
        EXPECT_EQ(link.Count("pip full"), c.full) << c.what;
        EXPECT_EQ(link.Count("pip half"), c.half) << c.what;
    }
}
