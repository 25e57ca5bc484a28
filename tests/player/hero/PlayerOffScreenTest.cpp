/*
 * Checks the hero's movement when something other than the player's ordinary control drives him:
 * the walk into a boss or tomb room, off-screen control, the fly mode and the shop pose. The
 * fixture puts a stage controller and a level into the test world and publishes the level through
 * the stage link, where the hero can look it up. A walk test fills in the room type and tile
 * before it sets the walking state, then advances fixed steps and reads speed, position and state.
 * Health is shared static state, so the fixture restores it after each test.
 */
#include <gtest/gtest.h>

#include "HeroTestSupport.hpp"
#include "player/DeathCanvasLink.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "stage/StageController.hpp"

namespace {
// The stage as the hero sees it: its current level only.
class OneLevelStage : public IStageLink {
public:
    // The link holds a bare pointer to this object, so installing and uninstalling are tied to its
    // lifetime.
    explicit OneLevelStage(ILevelLink* l) : level(l) { StageLink::Install(this); }
    ~OneLevelStage() override { StageLink::Uninstall(this); }
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    ILevelLink* CurrentLevel() const override { return level; }
    TimeScaleBypass::FreezeList freezes;
    ILevelLink* level;
};

// The stage controller holds the fly mode; the level marks where the boss-room walk ends.
class PlayerOffScreenTest : public herotest::HeroTest {
protected:
    StageController* stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level* level = &world.CreateObject("level").AddComponent<Level>();
    // Must stay below level: members are initialised in declaration order, and this one copies
    // that pointer. Being last, it is also destroyed first, so the link is withdrawn before the
    // base fixture is torn down.
    OneLevelStage levels{level};

    ~PlayerOffScreenTest() override { StageController::SetHealth(StageController::kStartHealth); }
};

TEST_F(PlayerOffScreenTest, TheBossRoomWalkGoesAtOneSixtyAndStopsAfterThirteenSteps)
{
    level->m_SpecialType = SpecialRoomType::BOSS;
    level->m_PlayerTilePos = {10, 5};   // target x 168
    Player& p = MakeHero({100.0f, 0.0f});
    Settle();
    p.SetState(Player::ADJUST_POS_FOR_BOSS_ROOM, true);
    int walked = 0, lasted = 0;
    // The bound of 20 ends the loop even if the state never clears. The step that clears the state
    // is counted too: 5 waiting, 8 walking and 1 stopping give 14. From x 100 the mark is 68 units
    // away, too far for 8 steps at this speed.
    for (; lasted < 20 && p.IsState(Player::ADJUST_POS_FOR_BOSS_ROOM); ++lasted) {
        StepFixed();
        if (std::fabs(p.Velocity().x - 160.0f) < 1e-3f) ++walked;
    }
    EXPECT_FALSE(p.IsState(Player::ADJUST_POS_FOR_BOSS_ROOM));
    EXPECT_EQ(walked, 8) << "it waits five steps and gives up when the state is 13 steps old";
    EXPECT_EQ(lasted, 14);
    EXPECT_LT(p.Position().x, 167.0f) << "stopped short of the mark";
    EXPECT_FLOAT_EQ(p.Velocity().x, 0.0f);
}

TEST_F(PlayerOffScreenTest, TheBossRoomWalkHasTheLastWordOverASwingsBoost)
{
    level->m_SpecialType = SpecialRoomType::BOSS;
    level->m_PlayerTilePos = {10, 5};   // target x 168
    Player& p = MakeHero({100.0f, 0.0f});
    Settle();
    p.SPECIAL_MOVE_ATTACK_CHARGE = true;
    service->m_HoldingAction = true;
    p.LaunchDig(false, false);
    StepFixed(25);
    p.SetState(Player::ADJUST_POS_FOR_BOSS_ROOM, true);
    // Six steps get past the five waiting ones, so the walk is already setting 160 when the button
    // is let go.
    StepFixed(6);
    ASSERT_TRUE(p.m_AttackCharged);
    ASSERT_FLOAT_EQ(p.Velocity().x, 160.0f);
    service->m_HoldingAction = false;
    StepFixed();
    // Without a swing starting in this very step, the speed check below would pass without showing
    // which of the two wins.
    ASSERT_EQ(p.RawAnimation(), "dig side charge") << "the charged swing and its boost started in this step";
    EXPECT_FLOAT_EQ(p.Velocity().x, 160.0f) << "the walk sets the speed after the swing";
}

TEST_F(PlayerOffScreenTest, InATombRoomTheHeroWalksAtNinetyNineFacesRightAndStopsExactly)
{
    level->m_SpecialType = SpecialRoomType::TOMB_ROOM;
    level->m_PlayerTilePos = {10, 10};   // target x 168
    auto& floor = world.CreateObject("tomb floor");
    floor.AddComponent<engine::BoxCollider>().SetSize({400.0f, 20.0f});
    // The box is 20 high and centred at -110, so its top lies at -100, the height the hero starts
    // at.
    floor.SetLocalPosition(engine::Vec2{168.0f, -110.0f});
    // Only 7.5 units short of the mark, so this walk arrives, unlike the 68 units that run out of
    // time in the boss room.
    Player& p = MakeHero({160.5f, -100.0f});
    Settle();
    // Turned the other way first, so that facing right at the end is the walk's doing.
    p.FlipImmediate(false);
    p.SetState(Player::ADJUST_POS_FOR_BOSS_ROOM, true);
    bool sawSlowWalk = false;
    for (int i = 0; i < 30 && p.IsState(Player::ADJUST_POS_FOR_BOSS_ROOM); ++i) {
        StepFixed();
        // Latched, because the speed holds only for part of the walk and is gone once the state
        // ends.
        sawSlowWalk = sawSlowWalk || std::fabs(p.Velocity().x - 99.0f) < 1e-3f;
    }
    EXPECT_TRUE(sawSlowWalk);
    EXPECT_FALSE(p.IsState(Player::ADJUST_POS_FOR_BOSS_ROOM));
    EXPECT_FLOAT_EQ(p.Position().x, 168.0f);
    EXPECT_TRUE(p.m_GoingRight);
    EXPECT_TRUE(service->DisabledInput()) << "input is taken once the hero is in";
}

TEST_F(PlayerOffScreenTest, OffScreenControlParksTheHeroAndGivesItBack)
{
    Player& p = MakeHero();
    Settle();
    p.OffScreenAutoControl();
    EXPECT_TRUE(service->DisabledInput());
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_FALSE(p.Colliders()->ActiveSelf());
    p.OffScreenAutoControlRelease();
    EXPECT_FALSE(service->DisabledInput());
    EXPECT_FALSE(p.Body()->IsKinematic());
    EXPECT_TRUE(p.Colliders()->ActiveSelf());
}

TEST_F(PlayerOffScreenTest, TheFlyModeMovesNineUnitsAStepAndIgnoresContacts)
{
    Player& p = MakeHero();
    Settle();
    p.ToggleFlyCheat();
    ASSERT_TRUE(stage->DEBUG_FLIGHT_MODE);
    EXPECT_FALSE(p.Ground()->IsEnabled());
    EXPECT_FALSE(p.PushDetection()->IsEnabled());
    Hold("up");
    // The held key is read only after this step's fixed work, so the height is taken afterwards
    // and the next three steps are all flight: 3 x 9 = 27.
    StepFixed();
    const float y0 = p.Position().y;
    StepFixed(3);
    EXPECT_NEAR(p.Position().y - y0, 27.0f, 1e-3f);
    EXPECT_TRUE(p.IsState(Player::AIR));
    StageController::SetHealth(10);
    engine::SceneObject& spikes = world.CreateObject("spikes");
    spikes.SetTag("kill player");
    spikes.AddComponent<engine::BoxCollider>().SetTrigger(true);
    // The handler is called directly, so the outcome does not depend on the physics finding an
    // overlap with the spikes.
    p.ProcessOnTrigger2D(*spikes.GetComponent<engine::Collider>());
    EXPECT_EQ(StageController::Health(), 10);
    Release("up");
    p.ToggleFlyCheat();
    EXPECT_FALSE(stage->DEBUG_FLIGHT_MODE);
    EXPECT_TRUE(p.Ground()->IsEnabled());
    EXPECT_TRUE(p.Colliders()->ActiveSelf());
    EXPECT_FALSE(p.Body()->IsKinematic());
}

// The fly mode first gets a dead hero up with full health, unless the end-of-run panel already shows.
TEST_F(PlayerOffScreenTest, TheFlyModeRevivesADeadHeroUnlessTheRunIsOver)
{
    // Lets each case choose the answer to the one question that decides whether the hero is
    // revived.
    class PanelCanvas : public RecordedDeathCanvas {
    public:
        bool panelOpen = false;
        bool IsEndOfRunPanelOpen() const override { return panelOpen; }
    };
    for (const bool panelOpen : {false, true}) {
        SCOPED_TRACE(panelOpen ? "panel open" : "no panel");
        PanelCanvas canvas;
        canvas.panelOpen = panelOpen;
        DeathCanvasLink::Install(&canvas);
        Player& p = MakeHero();
        Settle();
        StageController::SetHealth(0);
        p.m_WillDie = true;
        p.Die();
        ASSERT_TRUE(p.IsDead());
        p.ToggleFlyCheat();
        // The flag doubles as the expected result: with no panel he is alive at full health, with
        // the panel open he stays dead at 0. The fly mode switches on in both cases.
        EXPECT_EQ(p.IsDead(), panelOpen);
        EXPECT_EQ(StageController::Health(), panelOpen ? 0 : p.MaxHealth());
        EXPECT_TRUE(stage->DEBUG_FLIGHT_MODE);
        p.ToggleFlyCheat();
        // The canvas lives for one pass of the loop, so the link has to let go of it before the
        // pass ends.
        DeathCanvasLink::Uninstall(&canvas);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// While flying the bop hit box stays off, even falling shovel first.
TEST_F(PlayerOffScreenTest, TheFlyModeKeepsTheBopHitBoxOff)
{
    Player& p = MakeHero();
    Settle();
    engine::SceneObject* bop = p.HitObject(Player::kBopAttack);
    ASSERT_NE(bop, nullptr);
    // Switched on by hand, so finding it off later shows that flying turned it off and not that it
    // was never on.
    bop->SetActive(true);
    p.ToggleFlyCheat();
    Hold("down");
    StepFixed(2);
    EXPECT_FALSE(bop->ActiveSelf());
    Release("down");
    p.ToggleFlyCheat();
}

TEST_F(PlayerOffScreenTest, TheShopPoseLeavesARunningHeroAlone)
{
    Player& p = MakeHero();
    Settle();
    p.Shopping(true);
    StepFixed(3);
    EXPECT_EQ(p.GetCurrentAnimation(), "shopping start") << "held while the shop is open";
    p.Shopping(false);
    // Closing the shop brings the idle pose back at once, with no step in between.
    EXPECT_EQ(p.GetCurrentAnimation(), "idle");
    p.PlayAnimation("run");
    p.Shopping(true);
    // Read before any step runs, so the pose reflects the call alone. The shopping flag is still
    // set: only the pose depends on what the hero was doing.
    EXPECT_EQ(p.GetCurrentAnimation(), "run");
    EXPECT_TRUE(p.m_shopping);
}
} // namespace
