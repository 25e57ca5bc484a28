// The start-of-stage landing choices, the explorer's camera offset, masked dust, the enemy side of
// contacts, the head-butt's effect burst and the move into the other player's room.
#include <gtest/gtest.h>

#include "ContactTestSupport.hpp"
#include "HeroGearTestSupport.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "player/hero/MultiplayerOnScreenHandler.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

// The stage number, theme and run count these tests write are process-wide, so the destructor puts
// all three back. It runs even when an ASSERT ends a test early, so a changed value doesn't reach
// the next fixture.
class PlayerArrivalTest : public herotest::ContactTest {
protected:
    // Must stay declared above gear: members are initialised in declaration order, and gear is a
    // reference into scope.
    geartest::GearScope scope;
    geartest::RecordingGear& gear = scope.gear;

    ~PlayerArrivalTest() override
    {
        StageLink::StageNumber() = 0;
        StageLink::Theme() = ThemeId::MUSHROOM;
        GameSessionController::StageCountInRun = 0;
    }
};

TEST_F(PlayerArrivalTest, TheStartLandingFollowsItsCasesInOrder)
{
    struct Case {
        const char* name;
        bool sack, owl, roulette, vault, zirovemare, moleThief;
        const char* landing;
    };
    // Each row switches off the winner of the row above and leaves every later condition on. The
    // owl row has roulette, vault, zirovemare and mole thief true as well, so it passes only if
    // the owl is tested before all four. Swapping two cases in ChooseStartLanding breaks at least
    // one row.
    const Case kCases[] = {
        {"plain", false, false, false, false, false, false, "first land"},
        {"the smuggler's sack before everything", true, true, true, true, true, true, "sack land slam"},
        {"the owl's drill scene", false, true, true, true, true, true, "first land for screwdriver"},
        {"the armour roulette", false, false, true, true, true, true, "drop to random armour"},
        {"a vault", false, false, false, true, true, true, "first land for vault room"},
        {"the zirovemare rule", false, false, false, false, true, true, "first land zirovemare"},
        {"a mole thief stage", false, false, false, false, false, true, "first land mole thief steal"},
    };
    Player& p = MakeHero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        p.m_FallingInSmugglerSack = c.sack;
        gear.owlDrill = c.owl;
        gear.roulette = c.roulette;
        gear.moleThief = c.moleThief;
        // Vault and zirovemare come in as arguments, while the other four conditions are read from
        // the hero and the gear. Each row writes all six, so one hero can serve the whole table.
        EXPECT_EQ(p.ChooseStartLanding(c.vault, c.zirovemare), c.landing);
    }
    p.m_FallingInSmugglerSack = false;
}

TEST_F(PlayerArrivalTest, TheZirovemareRuleTakesItemsFromTheSecondStageOfARunOn)
{
    struct Case {
        const char* name;
        bool feature;
        int stage, stageCount;
        const char* landing;
        int losses;
    };
    // An item is lost only when the feature is on, the stage number is 1 and the run count is
    // above 1. The last row has the feature on and a count of 3 but stage number 2, and it keeps
    // the plain landing.
    const Case kCases[] = {
        {"the rule off", false, 1, 2, "first land", 0},
        {"the first stage of a run takes nothing", true, 1, 1, "first land", 0},
        {"a later stage 1", true, 1, 2, "first land zirovemare", 1},
        {"stage 2", true, 2, 3, "first land", 0},
    };
    scope.runStage.SetGameMode(ISessionState::GameMode::ZIROVEMARE);   // a zirovemare rule
    // A copy of the hooks, put back after the loop. The loseTempItem lambda holds a reference to
    // the local vector lost, so it must not stay installed once this test has returned.
    const HeroChestLinks::Hooks saved = HeroChestLinks::Current();
    LinkLedger::Reset();
    std::vector<std::string> lost;
    // Two items are on offer and one is to be taken. The check below accepts either name, so the
    // test doesn't depend on which one is picked.
    HeroChestLinks::Current().tempBuffsAndMoves = [](Player&) { return std::vector<std::string>{"SPEED_BOOTS", "MOVE_ATTACK_CHARGE"}; };
    HeroChestLinks::Current().loseTempItem = [&lost](Player&, std::string_view id) { lost.emplace_back(id); };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        lost.clear();
        DifficultySettings::SetFeature(DifficultySettings::ID::REMOVE_PLAYER_ITEM, c.feature);
        StageLink::StageNumber() = c.stage;
        GameSessionController::StageCountInRun = c.stageCount;
        // The feature, stage number and run count are set before the hero is made, and lost is
        // emptied before that too, so a loss while he is being made would also be counted.
        Player& p = MakeHero();
        p.PlayStartLandSlam();
        EXPECT_EQ(p.GetCurrentAnimation(), c.landing);
        // ASSERT rather than EXPECT, so a wrong count ends the test before lost[0] is looked at.
        ASSERT_EQ(static_cast<int>(lost.size()), c.losses);
        if (!lost.empty()) { EXPECT_TRUE(lost[0] == "SPEED_BOOTS" || lost[0] == "MOVE_ATTACK_CHARGE") << lost[0]; }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    HeroChestLinks::Current() = saved;
}

TEST_F(PlayerArrivalTest, TheArmourRouletteStopsWhenTheHeroLandsOnIt)
{
    gear.roulette = true;
    Player& p = MakeHero();
    // No step is run after this call: the landing is chosen, its animation started and the
    // roulette stopped once, all inside PlayStartLandSlam.
    p.PlayStartLandSlam();
    EXPECT_EQ(p.GetCurrentAnimation(), "drop to random armour");
    EXPECT_EQ(gear.rouletteStops, 1);
}

TEST_F(PlayerArrivalTest, TheExplorerLowersTheCameraAfterTheFirstLanding)
{
    // The override is static and outlives the test's objects, hence the reset to nullopt at the
    // end.
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    engine::SceneObject& o = world.CreateObject("Main Camera");
    o.AddComponent<engine::Camera>();
    CameraController& camera = o.AddComponent<CameraController>();
    Player& p = MakeHero();
    struct Case {
        const char* name;
        bool spelunker;
        float offset;
    };
    const Case kCases[] = {
        {"the explorer in the level", true, -20.0f},
        {"no explorer", false, CameraController::CENTER_OFFSET_DEFAULT},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Moves the offset off the -20 the first row expects, and off whatever the row before
        // left, so a ResetCameraFromFirstLand that did nothing would fail the explorer's row.
        camera.SetYOffset(5.0f, true);
        gear.spelunker = c.spelunker;
        p.ResetCameraFromFirstLand();
        EXPECT_FLOAT_EQ(camera.GetYOffset(), c.offset);
    }
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

TEST_F(PlayerArrivalTest, TheFallingTowerHoldsTheFirstLandingUntilItGivesControlBack)
{
    struct Case {
        const char* name;
        bool towerFalls;
        bool lockedAfterLanding;
        int combosAfterLanding;
    };
    // With a tower, EndFirstLand starts it and leaves both the lock and the combo counter for
    // later. Without one it releases the lock and starts the counter itself.
    const Case kCases[] = {
        {"a tower falls", true, true, 0},
        {"no tower", false, false, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        Settle();
        gear.towerFalls = c.towerFalls;
        // Both counters are zeroed after Settle, so what the hero's own arrival may have added is
        // left out and the numbers below belong to EndFirstLand.
        gear.towerStarts = 0;
        gear.comboStarts = 0;
        // The test takes the tunnel lock by hand, because EndFirstLand is expected to find it held
        // and either keep it or let it go.
        service->DisableInput(std::string(Player::kTunnelLock));
        p.EndFirstLand();
        EXPECT_EQ(service->IsLockHeld(Player::kTunnelLock), c.lockedAfterLanding);
        EXPECT_EQ(gear.comboStarts, c.combosAfterLanding);
        EXPECT_EQ(gear.towerStarts, c.towerFalls ? 1 : 0);
        if (c.towerFalls) {
            // Step 75 of the tower: the lock goes, play and the combo counter begin.
            p.ResumeControlFromFallingTowerOfDusk();
            EXPECT_FALSE(service->IsLockHeld(Player::kTunnelLock));
            // Still one in total: the count was 0 after the landing, so this start comes from the
            // resume call. A start in both places would give 2.
            EXPECT_EQ(gear.comboStarts, 1);
            EXPECT_EQ(p.GetCurrentAnimation(), "idle");
        }
        engine::Destroy(&p.GetObject());
        Settle();
    }
}

TEST_F(PlayerArrivalTest, LandingDustIsMaskedNearAMagicLandfillPortal)
{
    pooltest::PoolScope pool(world, env.UserDir(), {"dust puff small", "mlf dust puff small masked"});
    ASSERT_NE(pool.pool, nullptr);
    struct Case {
        const char* name;
        ThemeId theme;
        bool portalNear;
        const char* dust;
    };
    // Masking needs the theme and a near portal together. The second and third rows each take one
    // of the two away and get the plain puff.
    const Case kCases[] = {
        {"near a portal in the magic landfill", ThemeId::MAGIC_LANDFILL, true, "mlf dust puff small masked"},
        {"far from portals there", ThemeId::MAGIC_LANDFILL, false, "dust puff small"},
        {"a portal elsewhere does not mask", ThemeId::MUSHROOM, true, "dust puff small"},
    };
    Player& p = MakeHero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StageLink::Theme() = c.theme;
        gear.portalNear = c.portalNear;
        // Puffs from earlier rows may still be live, as no step runs between rows. The counts
        // before the spawn are therefore subtracted, and both pools are checked so that spawning
        // both kinds, or neither, fails.
        const int plain = pool.Live("dust puff small"), masked = pool.Live("mlf dust puff small masked");
        p.SpawnLandingDust(0.0f, 0.0f, 0.0f);
        const bool wantMasked = std::string(c.dust) != "dust puff small";
        EXPECT_EQ(pool.Live("mlf dust puff small masked") - masked, wantMasked ? 1 : 0);
        EXPECT_EQ(pool.Live("dust puff small") - plain, wantMasked ? 0 : 1);
    }
}

TEST_F(PlayerArrivalTest, TheHeadButtSparksComeAtOnceThenOneAfterAnother)
{
    pooltest::PoolScope pool(world, env.UserDir(), {"iron boots particle"});
    ASSERT_NE(pool.pool, nullptr);
    Player& p = MakeHero();
    Settle();
    engine::SceneObject& enemy = world.CreateObject("enemy");
    p.OnHeadButtEnemyEvent(&enemy);
    // Six at once and the first of the burst; then one every 0.08 s of game time (four steps).
    EXPECT_EQ(pool.Live("iron boots particle"), 7);
    StepFixed(4);
    EXPECT_EQ(pool.Live("iron boots particle"), 8);
    // 44 steps have now passed. A burst without an end would stand at 7 + 44 / 4 = 18, so 12 shows
    // that it stops after six sparks of its own, on top of the six thrown at once.
    StepFixed(40);
    EXPECT_EQ(pool.Live("iron boots particle"), 12);
}

// Answers the hero's contact questions from plain fields, so a table row can set each answer on
// its own. The body damage of 3 differs from the damage object's 2, which shows in the result
// which of them was charged.
class FakeContactEnemy : public IContactEnemy {
public:
    bool deals = true, strong = false, bounce = false;
    int body = 3;
    bool ShouldDealDamageToPlayer() const override { return deals; }
    int DamageDealtToPlayer() const override { return body; }
    bool IsZirovemareStrong() const override { return strong; }
    bool TestForPlayerBounceWithoutBopCollider(Player&) override { return bounce; }
};

TEST_F(PlayerArrivalTest, EnemiesDecideWhatTheirTouchCosts)
{
    struct Case {
        const char* name;
        bool enemy, deals, strong, bounce, withSource, lightProjectile;
        int lost;
    };
    // The damage object's 2 points win over the body's 3, and the body counts when no such object
    // is there. A harmless enemy cancels even its damage object, and a bounce cancels the body's
    // damage. A light projectile costs 1, an unknown tagged object 2. A strong enemy takes all of
    // kHealth although its damage object says 2.
    const Case kCases[] = {
        {"an enemy's damage object", true, true, false, false, true, false, 2},
        {"a harmless enemy hurts through nothing", true, false, false, false, true, false, 0},
        {"an enemy's body", true, true, false, false, false, false, 3},
        {"a head the hero bounces off", true, true, false, true, false, false, 0},
        {"a light boss projectile", false, false, false, false, false, true, 1},
        {"anything else tagged", false, false, false, false, false, false, 2},
        {"a zirovemare-strong enemy's damage object takes everything", true, true, true, false, true, false, kHealth},
    };
    Player& p = MakeHero();
    Settle();
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StageController::SetHealth(kHealth);
        Recover(p);
        // Every row moves 100 further right, away from the boxes of the rows before.
        x += 100.0f;
        p.Body()->SetPosition({x, 8.0f});
        // The box stands 40 to the right of the hero and 32 above him, so the contact is handed in
        // through Touch and doesn't come from the physics.
        engine::SceneObject& root = Box({x + 40.0f, 40.0f}, {4.0f, 4.0f}, "Default", "kill player");
        // The touched collider sits on a child, while the enemy and the projectile are registered
        // under the root. The rows hold only if the hero finds the owner from the part he touched.
        engine::SceneObject& part = root.CreateChild("part");
        part.SetTag("kill player");
        part.AddComponent<engine::BoxCollider>().SetSize({4.0f, 4.0f});
        FakeContactEnemy enemy;
        enemy.deals = c.deals;
        enemy.strong = c.strong;
        enemy.bounce = c.bounce;
        gear.enemies.clear();
        gear.lightProjectiles.clear();
        if (c.enemy) gear.enemies.emplace_back(&root, &enemy);
        if (c.lightProjectile) gear.lightProjectiles.push_back(&root);
        if (c.withSource) part.AddComponent<herotest::TestDamage>().points = 2;
        const engine::Collision touch = Touch(p, part);
        p.ProcessOnCollision2D(&touch, nullptr);
        EXPECT_EQ(Lost(), c.lost);
        // The gear holds a pointer to the local enemy, so the list is emptied before that object
        // goes out of scope.
        gear.enemies.clear();
        root.SetActive(false);
    }
}

TEST_F(PlayerArrivalTest, TheMoveIntoTheOtherPlayersRoom)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    engine::SceneObject& levelObject = world.CreateObject("level");
    // Away from the origin, so a target computed without the level's own position would miss by
    // 1000 and 200.
    levelObject.SetPosition(engine::Vec3{1000.0f, -200.0f, 0.0f});
    Level& level = levelObject.AddComponent<Level>();
    level.m_Width = 30;
    auto exit = std::make_shared<RoomExit>();
    exit->m_Geometry = RoomExit::GEOMETRY::RIGHT_NARROW;
    exit->m_Position = {29.0f, 6.0f};
    level.m_Exits.push_back(exit);
    auto entrance = std::make_shared<RoomExit>();
    entrance->m_Type = RoomExit::TYPE::ENTRANCE;
    entrance->m_Geometry = RoomExit::GEOMETRY::LEFT_NARROW;
    entrance->m_Position = {4.0f, 3.0f};
    level.m_Entrance = entrance;
    stage.m_CurrentLevel = &level;

    Player& first = MakeHero({1100.0f, -250.0f});
    Player& second = MakeHero({0.0f, 0.0f});
    StepFixed();   // the handlers find their heroes
    stage.m_HeroLinks[0] = &second;
    stage.m_HeroLinks[1] = &first;
    first.FlipImmediate(true);
    struct Case {
        const char* name;
        PlayerInput::HOR_DIRECTION direction;
        engine::Vec2 at;
        bool facingRight;
        bool running;
    };
    // A tile is 16 units and y runs downwards from the level's corner. The right side is 1000 + 30
    // * 16 = 1480, and the hero lands 25 beyond it. The exit at row 6 gives -200 - 96 = -296, the
    // entrance at row 3 gives -248, and a runner is placed 48 below that height.
    const Case kCases[] = {
        {"left by the right: beside the left side, at the entrance's height", PlayerInput::HOR_DIRECTION::RIGHT,
         {975.0f, -200.0f - 48.0f - 48.0f}, true, true},
        {"left by the left: beside the right side, at the exit's height", PlayerInput::HOR_DIRECTION::LEFT,
         {1000.0f + 480.0f + 25.0f, -200.0f - 96.0f - 48.0f}, false, true},
        {"otherwise at the entrance", PlayerInput::HOR_DIRECTION::NONE, {1000.0f + 64.0f + 32.0f, -200.0f - 48.0f + 32.0f}, true,
         false},
    };
    MultiplayerOnScreenHandler& handler = *second.MultiplayerHandler();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Back to idle first, or a run left by the previous row would hide a move that started no
        // animation.
        second.PlayAnimation(Player::IDLE, true);
        handler.m_WillBeTeleportToOtherRoom = true;
        handler.m_TeleportDirection = c.direction;
        handler.TeleportToOtherRoom();
        EXPECT_NEAR(second.Position().x, c.at.x, 0.01f);
        EXPECT_NEAR(second.Position().y, c.at.y, 0.01f);
        // The row before leaves him facing left, so the last row's true has to come from the move
        // itself.
        EXPECT_EQ(second.m_GoingRight, c.facingRight);
        EXPECT_EQ(second.GetCurrentAnimation() == "run", c.running);
        if (c.running) {
            EXPECT_FALSE(second.IsState(Player::AIR));
        }
        EXPECT_FALSE(handler.m_WillBeTeleportToOtherRoom);
    }
    // Detached while the level still exists, so the stage isn't left pointing at it during
    // teardown.
    stage.m_CurrentLevel = nullptr;
}

} // namespace
