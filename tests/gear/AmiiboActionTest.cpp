/*
 * Runs the companion figures' actions from the search for a target to the return to the hero. Stub
 * targets offer themselves through the FamiliarTargets registries; UpdateTargetsInRange filters
 * them into targetsInRange, and Start takes its target from there, so the tests call the two in
 * that order. While an action runs, its target is claimed in the stage's m_CurrentAmiiboTargets
 * list, which the figures share, and Stop frees it again. Some tests question an action directly,
 * others let StepFixed carry it through, with a step limit so that a stuck action fails instead of
 * hanging.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/framework/Enemy.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/AmiiboAction.hpp"
#include "gear/FlyingFamiliar.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/DirtPile.hpp"

namespace {

using ActionType = Familiar::FamiliarType;

// A stand-in target offered through one of the registries; it counts what it is told.
class AmiiboActionTestTarget : public engine::Component, public IFamiliarTarget {
public:
    engine::Vec3 GetOffsetForFamiliar(int, int) const override { return {}; }
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override { return "Default"; }
    int FamiliarGetSortingOrder() const override { return 0; }
    int FamiliarGetFacing() const override { return facing; }
    bool FamiliarCanTarget(bool) const override { return canTarget; }
    void OnFamiliarStartTarget() override { ++started; }
    void OnFamiliarReachTarget() override { ++reached; }
    void OnFamiliarStopTarget() override { ++stopped; }
    // Read in OnEnable, so a test has to choose the registry before the object is enabled.
    FamiliarTargets::Registry* registry = &FamiliarTargets::DirtPiles();
    bool canTarget = true;
    int facing = 1;
    int started = 0, reached = 0, stopped = 0;

protected:
    void OnEnable() override { m_Subscription.Enable(*registry, *this); }
    void OnDisable() override { m_Subscription.Disable(); }

private:
    FamiliarTargets::Subscription m_Subscription;
};

// A still hero at the origin, a stage with a current level and a still view 800 x 600 around it.
class AmiiboActionTest : public engine::test::WorldTest {
protected:
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player* hero = nullptr;
    Level* level = nullptr;
    CameraController* camera = nullptr;

    AmiiboActionTest()
    {
        engine::Physics::Of(world);
        FlyingFamiliarTemplates::Register();
        engine::SceneObject& levelObject = world.CreateObject("level");
        level = &levelObject.AddComponent<Level>();
        level->m_TileGrid = &levelObject.AddComponent<TileGrid>();
        level->m_TileGrid->SetLevel(level);
        stage.m_CurrentLevel = level;
        hero = &world.CreateObject("hero").AddComponent<Player>();
        hero->SetEnabled(false);
        stage.m_Player = hero;
        engine::SceneObject& c = world.CreateObject("Main Camera");
        c.AddComponent<engine::Camera>();
        camera = &c.AddComponent<CameraController>();
        camera->SetEnabled(false);
        // These act as half extents: a target at x = 299 counts as on screen with a WIDTH of 400
        // and as off screen with 100.
        camera->WIDTH = 400.0f;
        camera->HEIGHT = 300.0f;
        camera->m_FloatPosition = engine::Vec3{0.0f, 0.0f, 0.0f};
    }

    // Builds a figure from its registered template. The type's number less 4 picks the name, so
    // the names must follow the enum's order, and a type other than these five would index outside
    // the array. m_Type is set before Init, and the qualified call runs Familiar's own Init even
    // if a derived class overrides it.
    FlyingFamiliar& MakeFigure(ActionType type, engine::Vec3 at = {})
    {
        const std::string_view names[] = {FlyingFamiliarTemplates::kAmiiboDelvar, FlyingFamiliarTemplates::kAmiiboGoldDelvar,
                                          FlyingFamiliarTemplates::kAmiiboKelbrin, FlyingFamiliarTemplates::kAmiiboZaphet,
                                          FlyingFamiliarTemplates::kAmiiboOstrum};
        engine::SceneObject& o = engine::Templates::Instantiate(names[static_cast<int>(type) - 4], at);
        FlyingFamiliar& f = *o.GetComponent<FlyingFamiliar>();
        f.m_Type = type;
        f.Familiar::Init(hero, false, 1, -1);
        return f;
    }

    // Finds an action by the text of its name. A missing name records a failure and gives back the
    // first action, so that the caller still holds a valid reference; this needs a list that is
    // not empty.
    AmiiboAction& Action(FlyingFamiliar& f, std::string_view name)
    {
        for (auto& a : f.AmiiboActions()) {
            if (name == a->Name()) return *a;
        }
        ADD_FAILURE() << "no action " << name;
        return *f.AmiiboActions().front();
    }

    AmiiboActionTestTarget& MakeTarget(engine::Vec3 at, FamiliarTargets::Registry& registry = FamiliarTargets::DirtPiles())
    {
        engine::SceneObject& o = world.CreateObject("target");
        // The object stays inactive until its place and registry are set. Enabled earlier, the
        // target would subscribe to the default dirt-pile registry, and changing the pointer
        // afterwards would not move it.
        o.SetActive(false);
        o.SetPosition(at);
        AmiiboActionTestTarget& t = o.AddComponent<AmiiboActionTestTarget>();
        t.registry = &registry;
        o.SetActive(true);
        return t;
    }
};

TEST_F(AmiiboActionTest, TheTenActionsAndWhoMayDoThem)
{
    const std::vector<std::string> order = {"AA_PickUpGem", "AA_DigDirtPile", "AA_AttackEnemy", "AA_Sit",
                                            "AA_Kelbrin_PickupPotion", "AA_Ostrum_RideCloddle", "AA_Ostrum_FollowMoneyBag",
                                            "AA_AttackCharacter", "AA_FollowCharacter", "AA_Zaphet_IgniteSkull"};
    // Allowed, in that order, per figure (characters lists are empty in these templates).
    struct Case {
        ActionType type;
        std::vector<bool> allowed;
        int attackLoops;
    };
    // Kelbrin, for example, may do columns 0, 2, 3 and 4: gem, attack, sit and potion. Columns 7
    // and 8, attacking and following characters, are false in all five rows.
    const Case cases[] = {
        {ActionType::Amiibo_Delvar, {true, true, true, true, false, false, false, false, false, false}, 1},
        {ActionType::Amiibo_Gold_Delvar, {true, true, true, true, false, false, false, false, false, false}, 1},
        {ActionType::Amiibo_Kelbrin, {true, false, true, true, true, false, false, false, false, false}, 3},
        {ActionType::Amiibo_Zaphet, {false, false, true, true, false, false, false, false, false, true}, 3},
        {ActionType::Amiibo_Ostrum, {false, false, false, true, false, true, true, false, false, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        FlyingFamiliar& f = MakeFigure(c.type);
        ASSERT_EQ(f.AmiiboActions().size(), order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(f.AmiiboActions()[i]->Name(), order[i]);
            EXPECT_EQ(f.AmiiboActions()[i]->IsAllowed(), c.allowed[i]) << order[i];
        }
        EXPECT_EQ(Action(f, "AA_AttackEnemy").GetMaxAnimLoops(), c.attackLoops);
        EXPECT_EQ(Action(f, "AA_AttackCharacter").GetMaxAnimLoops(), c.attackLoops);
        engine::Destroy(&f.GetObject());
    }
}

TEST_F(AmiiboActionTest, CandidatesAreStrictlyInRangeOnScreenAndUnclaimed)
{
    FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Delvar);
    AmiiboAction& dig = Action(f, "AA_DigDirtPile");
    // The only one to pass, at 299 of 300. The others drop out for standing exactly at the range,
    // for refusing and for being claimed already.
    AmiiboActionTestTarget& near = MakeTarget({299.0f, 0.0f, 0.0f});
    AmiiboActionTestTarget& atRange = MakeTarget({0.0f, 300.0f, 0.0f});
    AmiiboActionTestTarget& refusing = MakeTarget({10.0f, 0.0f, 0.0f});
    refusing.canTarget = false;
    AmiiboActionTestTarget& claimed = MakeTarget({20.0f, 0.0f, 0.0f});
    stage.m_CurrentAmiiboTargets.push_back(&claimed);
    ASSERT_TRUE(dig.UpdateTargetsInRange(300.0f));
    EXPECT_EQ(dig.targetsInRange, FamiliarTargets::TargetList{&near});
    (void)atRange;
    camera->WIDTH = 100.0f;
    EXPECT_FALSE(dig.UpdateTargetsInRange(300.0f)) << "off screen";
}

TEST_F(AmiiboActionTest, TwoCompanionsNeverShareATarget)
{
    FlyingFamiliar& a = MakeFigure(ActionType::Amiibo_Delvar);
    FlyingFamiliar& b = MakeFigure(ActionType::Amiibo_Gold_Delvar, {5.0f, 0.0f, 0.0f});
    AmiiboActionTestTarget& pile = MakeTarget({60.0f, 0.0f, 0.0f});
    AmiiboAction& digA = Action(a, "AA_DigDirtPile");
    AmiiboAction& digB = Action(b, "AA_DigDirtPile");
    ASSERT_TRUE(digA.UpdateTargetsInRange(300.0f));
    digA.Start();
    EXPECT_EQ(a.m_CurrentAmiiboAction, &digA);
    EXPECT_EQ(pile.started, 1);
    EXPECT_FALSE(a.m_FollowingPlayer);
    EXPECT_FALSE(digB.UpdateTargetsInRange(300.0f));
    // Stop undoes the whole start: it tells the target, releases the claim, sends the figure back
    // to following and begins the cooldown. The pile is then open to the other figure at once.
    digA.Stop();
    EXPECT_EQ(pile.stopped, 1);
    EXPECT_TRUE(stage.m_CurrentAmiiboTargets.empty());
    EXPECT_TRUE(a.m_FollowingPlayer);
    EXPECT_EQ(a.m_AmiiboActionCooldownTimer, FlyingFamiliar::kAmiiboActionCooldown);
    EXPECT_TRUE(digB.UpdateTargetsInRange(300.0f));
}

TEST_F(AmiiboActionTest, ADigFliesToThePileDigsSixTimesAndComesBack)
{
    FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Delvar);
    AmiiboActionTestTarget& pile = MakeTarget({80.0f, -10.0f, 0.0f});
    AmiiboAction& dig = Action(f, "AA_DigDirtPile");
    ASSERT_TRUE(dig.UpdateTargetsInRange(300.0f));
    dig.Start();
    // One counter serves both loops: the flight may use 300 steps, and flight and digging together
    // 2000, or 40 s at 0.02 s a step.
    int steps = 0;
    while (!dig.AtTarget && steps < 300) {
        StepFixed(1);
        ++steps;
    }
    ASSERT_TRUE(dig.AtTarget);
    EXPECT_EQ(pile.reached, 1);
    EXPECT_EQ(f.m_Anim->GetCurrentAnimation(), "dig");
    while (f.m_CurrentAmiiboAction && steps < 2000) {
        StepFixed(1);
        ++steps;
    }
    EXPECT_EQ(f.m_CurrentAmiiboAction, nullptr);
    EXPECT_EQ(dig.loopCount, 6);
    EXPECT_EQ(pile.stopped, 1);
    EXPECT_EQ(f.m_Anim->GetCurrentAnimation(), "idle");
    EXPECT_EQ(f.m_LastAmiiboActionName, "AA_DigDirtPile");
}

TEST_F(AmiiboActionTest, EachDigStrokeDrawsTheDebrisCountOnTheRunGenerator)
{
    level->m_TileGrid->CreateGrid(40, 40);
    FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Delvar);
    engine::SceneObject& pileObject = world.CreateObject("pile");
    pileObject.SetActive(false);
    pileObject.SetPosition({80.0f, -10.0f, 0.0f});
    // A real DirtPile, since the stub target throws no debris. Its level is set while the object
    // is inactive, so it is in place when the pile is enabled.
    pileObject.AddComponent<DirtPile>().m_Level = level;
    pileObject.SetActive(true);
    AmiiboAction& dig = Action(f, "AA_DigDirtPile");
    ASSERT_TRUE(dig.UpdateTargetsInRange(300.0f));
    dig.Start();
    int steps = 0;
    while (!dig.AtTarget && steps < 300) {
        StepFixed(1);
        ++steps;
    }
    ASSERT_TRUE(dig.AtTarget);
    // Started only on arrival, so draws made while choosing the target and flying are left out.
    engine::RandomDrawRecorder recorder;
    while (f.m_CurrentAmiiboAction && steps < 2000) {
        StepFixed(1);
        ++steps;
    }
    ASSERT_EQ(f.m_CurrentAmiiboAction, nullptr);
    // Every stroke: a count of 1 or 2, then that many pieces, each opening with its picture draw.
    const std::vector<engine::DrawRecord>& draws = recorder.Draws();
    int strokes = 0, pieces = 0, pictures = 0;
    for (size_t i = 0; i < draws.size(); ++i) {
        const engine::DrawRecord& d = draws[i];
        // Int draws are told apart by their bounds: 0 to kDebrisVariants is a picture, 1 to 3 a
        // count. The upper bound is exclusive, so a count is 1 or 2.
        if (d.kind != engine::DrawKind::RANGE_INT) continue;
        if (d.a == 0.0 && d.b == DirtPile::kDebrisVariants) ++pictures;
        if (d.a != 1.0 || d.b != 3.0) continue;
        ++strokes;
        const int count = static_cast<int>(d.result);
        EXPECT_TRUE(count == 1 || count == 2) << count;
        pieces += count;
        ASSERT_LT(i + 1, draws.size());
        EXPECT_EQ(draws[i + 1].kind, engine::DrawKind::RANGE_INT) << "the first piece's picture follows the count";
        EXPECT_EQ(draws[i + 1].b, DirtPile::kDebrisVariants);
    }
    // Six strokes that drew 2, 1, 2, 2, 1 and 1 would have to show nine picture draws.
    EXPECT_EQ(strokes, dig.loopCount) << "one count per dig loop";
    EXPECT_EQ(pictures, pieces) << "the drawn count is the number of pieces thrown";
}

TEST_F(AmiiboActionTest, AVanishedTargetEndsTheAction)
{
    FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Delvar);
    AmiiboActionTestTarget& pile = MakeTarget({80.0f, 0.0f, 0.0f});
    AmiiboAction& dig = Action(f, "AA_DigDirtPile");
    ASSERT_TRUE(dig.UpdateTargetsInRange(300.0f));
    dig.Start();
    StepFixed(2);
    // The target goes while the action still holds a pointer to it. Two steps later the action
    // must be over and the claim gone, or the stage's list would keep the address of a destroyed
    // component.
    engine::Destroy(&pile.GetObject());
    StepFixed(2);
    EXPECT_EQ(f.m_CurrentAmiiboAction, nullptr);
    EXPECT_TRUE(stage.m_CurrentAmiiboTargets.empty());
}

TEST_F(AmiiboActionTest, TheSeatIsLeftByDistanceOrTime)
{
    struct Case {
        const char* levelName;
        float minDist, maxDist;
        bool inShop;
    };
    // In the shop the leave distance is exactly 80; in the cave it lies between 120 and 200, so
    // the hero is tested beyond the upper end and just inside the lower one.
    for (const Case& c : {Case{"lvl_shop", 80.0f, 80.0f, true}, Case{"lvl_cave", 120.0f, 200.0f, false}}) {
        SCOPED_TRACE(c.levelName);
        level->m_LevelName = c.levelName;
        FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Delvar);
        AmiiboActionTestTarget& seat = MakeTarget({30.0f, 0.0f, 0.0f}, FamiliarTargets::AmiiboSeats());
        AmiiboAction& sit = Action(f, "AA_Sit");
        ASSERT_TRUE(sit.UpdateTargetsInRange(sit.GetRange()));
        sit.Start();
        EXPECT_EQ(f.m_IsSittingInShop, c.inShop);
        EXPECT_TRUE(sit.StopAfterRandomLeaveTimeSeconds());
        EXPECT_GE(sit.leaveTimeSeconds, 5.0f);
        EXPECT_LE(sit.leaveTimeSeconds, 30.0f);
        // The hero walks away past the leave distance: it gets up.
        hero->GetObject().SetPosition(engine::Vec3{-c.maxDist - 40.0f, 0.0f, 0.0f});
        EXPECT_TRUE(sit.ShouldStopAdditionalCondition());
        // The seat is at x = 30. In the shop the hero moves from -120, which is 150 away, to -49,
        // which is 79 away and still under 80; in the cave he moves from -240 to -89, 119 away.
        hero->GetObject().SetPosition(engine::Vec3{30.0f - c.minDist + 1.0f, 0.0f, 0.0f});
        EXPECT_FALSE(sit.ShouldStopAdditionalCondition());
        hero->GetObject().SetPosition(engine::Vec3{});
        // The clock is read before Stop, so the wait of 10 to 24 s counts from this value or
        // slightly later; the 1 ms margin covers that gap.
        const double now = AmiiboAction::RealTime();
        sit.Stop();
        EXPECT_FALSE(f.m_IsSittingInShop);
        EXPECT_GE(sit.nextRealtimeAvailable, now + 10.0 - 1e-3);
        EXPECT_LE(sit.nextRealtimeAvailable, now + 24.0 + 1e-3);
        engine::Destroy(&f.GetObject());
        engine::Destroy(&seat.GetObject());
        StepFixed(1);
    }
}

TEST_F(AmiiboActionTest, TheTimeAtTheSeatEndsTheSit)
{
    FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Delvar);
    MakeTarget({10.0f, 0.0f, 0.0f}, FamiliarTargets::AmiiboSeats());
    AmiiboAction& sit = Action(f, "AA_Sit");
    ASSERT_TRUE(sit.UpdateTargetsInRange(sit.GetRange()));
    sit.Start();
    // Set after Start, when a time of 5 to 30 s is in place; 30 s would take 1500 steps, far
    // beyond the 400 allowed here.
    sit.leaveTimeSeconds = 0.5f;
    int steps = 0;
    while (f.m_CurrentAmiiboAction && steps < 400) {
        StepFixed(1);
        ++steps;
    }
    EXPECT_EQ(f.m_CurrentAmiiboAction, nullptr);
    EXPECT_NEAR(sit.elapsedAtTarget, 0.5f, 0.021f) << "counted in fixed-step lengths per rendered frame";
}

TEST_F(AmiiboActionTest, ARideEndsUnderAWallAndWalledRidesAreNotChosen)
{
    FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Ostrum);
    AmiiboAction& ride = Action(f, "AA_Ostrum_RideCloddle");
    Enemy& e = world.CreateObject("cloddle").AddComponent<Enemy>();
    e.GetObject().SetPosition(engine::Vec3{50.0f, 0.0f, 0.0f});
    e.m_Health = 3.0f;
    e.m_Level = level;
    e.SetEnabled(false);
    engine::SceneObject& seat = e.GetObject().CreateChild("ride point");
    seat.SetLocalPosition(engine::Vec3{0.0f, 10.0f, 0.0f});
    e.m_FamiliarRideTransform = &seat;
    stage.AddEnemyToList(e);
    EXPECT_EQ(ride.GetTargets(), FamiliarTargets::TargetList{&e});
    // Put straight into the riding state, without Start or a flight, so the stop condition can be
    // asked on its own.
    ride.Target = &e;
    ride.AtTarget = true;
    stage.m_Timer = 4;
    EXPECT_FALSE(ride.ShouldStopAdditionalCondition());

    engine::SceneObject& wall = world.CreateObject("wall");
    wall.SetLayer(engine::Layers::kDefault);
    // The ride point is at (50, 10). With the box centred here its lower edge is at y = 15, so it
    // hangs 5 above that point.
    wall.SetPosition(engine::Vec3{50.0f, 20.0f, 0.0f});
    wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    wall.AddComponent<engine::BoxCollider>().SetSize({40.0f, 10.0f});
    StepFixed(1);
    // Set again after the step, because the wall test runs at 4 and is skipped at 5; a timer moved
    // on by the step would hide the wall.
    stage.m_Timer = 4;
    EXPECT_TRUE(ride.ShouldStopAdditionalCondition());
    stage.m_Timer = 5;
    EXPECT_FALSE(ride.ShouldStopAdditionalCondition()) << "tested on every fourth step";
    // With the ride let go the enemy is free again, and yet it is no longer offered: the wall
    // above it also keeps it out of the choice.
    ride.Target = nullptr;
    ride.AtTarget = false;
    EXPECT_TRUE(ride.GetTargets().empty());
}

TEST_F(AmiiboActionTest, AFigureChoosesAnActionAfter150StepsAndOnlyWithATarget)
{
    FlyingFamiliar& f = MakeFigure(ActionType::Amiibo_Delvar);
    StepFixed(FlyingFamiliar::kAmiiboActionCooldown + 5);
    EXPECT_EQ(f.m_CurrentAmiiboAction, nullptr) << "nothing to do";
    // After a search without result the timer holds at most the retry wait, so the figure does not
    // sit out another full cooldown from the start.
    EXPECT_LE(f.m_AmiiboActionCooldownTimer, FlyingFamiliar::kAmiiboRetrySteps);
    EXPECT_EQ(f.m_LastAmiiboActionName, "-");
    MakeTarget({60.0f, 0.0f, 0.0f});
    int steps = 0;
    // The pile is the only target about, so a dig is the expected outcome; the wide limit leaves
    // room for several retries.
    while (!f.m_CurrentAmiiboAction && steps < 2000) {
        StepFixed(1);
        ++steps;
    }
    ASSERT_NE(f.m_CurrentAmiiboAction, nullptr);
    EXPECT_STREQ(f.m_CurrentAmiiboAction->Name(), "AA_DigDirtPile");
}

} // namespace
