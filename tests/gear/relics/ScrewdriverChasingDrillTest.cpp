/*
 * Throws the magic screwdriver at a drill made by the stage's chaser and follows both by fixed
 * steps through homing, lodging, breakdown and return. A test calls Drill first, since Throw asks
 * the chaser for the drill's screw, and then steps until a state or flag shows the next stage. The
 * relic's removal goes to a recorder through the neighbours link, and the relic link tells what
 * can be aimed at.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "foundation/camera/CameraController.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"

namespace {

class ScrewdriverChasingDrillTestNeighbours : public IChaserNeighbours {
public:
    std::vector<std::string> removed;
    // Keeps a copy of the name, because a string_view need not stay valid after the call. Nothing
    // is taken from the inventory here.
    void RemoveHeldRelic(std::string_view relic) override { removed.emplace_back(relic); }
};

// The real chasing drill made by the stage's chaser, moved so its screw sits in the middle of the
// view at kScrew; the screwdriver is thrown at it from the left.
class ScrewdriverChasingDrillTest : public itemstest::ItemsTest {
protected:
    static constexpr engine::Vec2 kScrew{160.0f, 160.0f};
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    // Members are initialised in the order they are declared, so the camera's object has to stand
    // above this line.
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    ScrewdriverChasingDrillTestNeighbours neighbours;
    Level* level = nullptr;
    PersistentChasing* chaser = nullptr;
    Player* hero = nullptr;

    ScrewdriverChasingDrillTest()
    {
        // The templates and links come first: the drill and the screwdriver are made from
        // templates, and the screwdriver finds its aim through the links.
        SmallRelicTemplates::RegisterAll();
        GearInstall::InstallLinks();
        PersistentRidur::RegisterTemplate();
        engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 20;
        level->m_Height = 20;
        level->m_Entrance = std::make_shared<RoomExit>();
        level->m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        levelObject.SetPosition(engine::Vec3{0.0f, 320.0f, 0.0f});
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        // The view is centred on kScrew, so the drill's screw and a throw from 80 to its left both
        // lie inside it.
        cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        stage->m_Camera = &camera;
        stage->m_CurrentLevel = level;
        chaser = &stage->GetObject().AddComponent<PersistentChasing>();
        // The disabled chaser does not update by itself, so a drill appears just when a test asks
        // for one through CreateChaser.
        chaser->SetEnabled(false);
        ChaserNeighboursLink::Install(&neighbours);
        // The hero holds the screwdriver (the recorder above leaves it in the inventory).
        Inventory& inv = MakeInventory();
        RelicCollectible& relic = world.CreateObject("MAGIC_SCREWDRIVER").AddComponent<RelicCollectible>();
        relic.SetItem(inv.GetItemByID("MAGIC_SCREWDRIVER"), -1);
        relic.SetMagicPoints(3);
        inv.PickupRelicCollectible(relic, false, false);
        hero = &MakeHero({40.0f, 100.0f});
        stage->m_Player = hero;
    }
    ~ScrewdriverChasingDrillTest() override
    {
        // The recorder is a member and is destroyed right after this body, so the link must let go
        // of it here. inPlay is static and would carry over into the next test.
        ChaserNeighboursLink::Install(nullptr);
        PersistentRidur::inPlay = false;
        stage->m_CurrentLevel = nullptr;
    }

    // Fixed steps with the camera held where the test put it (the aim looks below the view's top).
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            StepFixed();
            cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        }
    }
    PersistentRidur& Drill(PersistentRidur::TYPE type)
    {
        PersistentRidur* drill = chaser->CreateChaser(type);
        EXPECT_NE(drill, nullptr);
        engine::SceneObject* screw = drill->MagicScrewdriverTarget();
        EXPECT_NE(screw, nullptr);
        const engine::Vec3 root = drill->GetObject().Position();
        // The screw is not at the drill's root, so the root is placed at kScrew less the offset
        // between them. With the root at 10, 20 and the screw at 14, 50 the offset is 4, 30 and
        // the root moves to 156, 130.
        const engine::Vec2 offset = screw->Position2D() - engine::Vec2{root.x, root.y};
        const engine::Vec3 at{kScrew.x - offset.x, kScrew.y - offset.y, root.z};
        drill->GetObject().SetPosition(at);
        // The target is set to the same place, so the drill does not travel away from where it was
        // put.
        drill->SetAtTarget(at);
        return *drill;
    }
    MagicScrewdriver& Throw()
    {
        const engine::Vec2 screw = chaser->GetPersistentRidur()->MagicScrewdriverTarget()->Position2D();
        // Starts level with the screw and 80 to its left, so the screw lies straight ahead of a
        // throw to the right.
        engine::SceneObject& o = engine::Templates::Instantiate(MagicScrewdriver::kTemplateName, {screw.x - 80.0f, screw.y, 0.0f});
        MagicScrewdriver& s = *o.GetComponent<MagicScrewdriver>();
        s.Init(true, hero);
        return s;
    }
    // Steps until the screwdriver lodges; answers whether it did.
    bool StepUntilLodged(MagicScrewdriver& s, int limit = 60)
    {
        // A timer above 0 is the sign that it sits in the screw. The limit turns a miss into a
        // failed assertion instead of an endless loop.
        for (int i = 0; i < limit; ++i) {
            Step();
            if (s.HitRidurTimer() > 0) return true;
        }
        return false;
    }
    bool StepUntilScrewOff(PersistentRidur& drill, int limit = 600)
    {
        // The flag is read before each step, so the loop stops at the step that set it and takes
        // none if the screw is already off.
        for (int i = 0; i < limit && !drill.m_DoFinalJolt; ++i) Step();
        return drill.m_DoFinalJolt;
    }
};

} // namespace

// The screwdriver homes on the chasing drill's screw and lodges: the drill takes the relic and runs
// its breakdown; the screw coming off sends the screwdriver back to the hero.
TEST_F(ScrewdriverChasingDrillTest, TheScrewdriverLodgesAndTheScrewComingOffSendsItBack)
{
    for (PersistentRidur::TYPE type : {PersistentRidur::NORMAL, PersistentRidur::DOVOVI_HARD}) {
        SCOPED_TRACE(type);
        // Both drill types run in one fixture, so the names recorded for the first would be found
        // again with the second.
        neighbours.removed.clear();
        PersistentRidur& drill = Drill(type);
        // The drill is destroyed in the course of the test. The handle then gives null, while the
        // plain reference must not be used any more.
        engine::Handle<PersistentRidur> drillHandle = engine::MakeHandle(&drill);
        const std::optional<ScrewdriverDrill> aimed = RelicLinks::Get().chasingDrill();
        ASSERT_TRUE(aimed.has_value());
        EXPECT_EQ(aimed->object, drill.MagicScrewdriverTarget());
        EXPECT_FALSE(aimed->training);

        MagicScrewdriver& s = Throw();
        engine::Handle<MagicScrewdriver> screwdriver = engine::MakeHandle(&s);
        Step();
        EXPECT_EQ(s.State(), MagicScrewdriver::STATE::HOMING_ON_RIDUR);
        ASSERT_TRUE(StepUntilLodged(s));
        EXPECT_TRUE(drill.m_HasBeenHitByMagicScrewdriver);
        EXPECT_EQ(neighbours.removed, (std::vector<std::string>{"MAGIC_SCREWDRIVER"}));
        EXPECT_FALSE(s.manualReturn) << "it stays in the screw while the drill breaks down";
        Step(20);
        EXPECT_EQ(s.State(), MagicScrewdriver::STATE::HOMING_ON_RIDUR);
        // The drill moves while it breaks down, so the two positions are compared with each other
        // and not with kScrew.
        EXPECT_NEAR((s.GetObject().Position2D() - drill.MagicScrewdriverTarget()->Position2D()).Length(), 0.0f, 1e-3f)
            << "it rides the screw";

        ASSERT_TRUE(StepUntilScrewOff(drill));
        ASSERT_TRUE(screwdriver.Get());
        EXPECT_TRUE(s.manualReturn) << "the screw is off: back to the hero";
        // The flag asks for the return, and the state changes in the screwdriver's next step.
        Step();
        EXPECT_EQ(s.State(), MagicScrewdriver::STATE::RETURNING);

        // The screwdriver's part is done. It is removed so that the long wait for the drill to
        // fall, up to 800 steps, runs without it.
        engine::Destroy(&s.GetObject());
        for (int i = 0; i < 800 && drillHandle.Get(); ++i) Step();
        ASSERT_FALSE(drillHandle.Get()) << "the broken drill fell away";
        EXPECT_FALSE(RelicLinks::Get().chasingDrill().has_value()) << "no drill, nothing to aim at";
    }
}

// The training drill is never aimed at, even in reach and straight ahead.
TEST_F(ScrewdriverChasingDrillTest, ATrainingDrillIsNotAimedAt)
{
    PersistentRidur& drill = Drill(PersistentRidur::DOVOVI_TRAINING);
    const std::optional<ScrewdriverDrill> aimed = RelicLinks::Get().chasingDrill();
    // The link still reports a training drill and marks it as such, so it is the screwdriver that
    // must turn it down.
    ASSERT_TRUE(aimed.has_value());
    EXPECT_TRUE(aimed->training);
    MagicScrewdriver& s = Throw();
    for (int i = 0; i < 40; ++i) {
        Step();
        // Checked on each of the 40 steps, so that even a short spell of homing would be caught.
        ASSERT_NE(s.State(), MagicScrewdriver::STATE::HOMING_ON_RIDUR) << "step " << i;
    }
    EXPECT_FALSE(drill.m_HasBeenHitByMagicScrewdriver);
    EXPECT_TRUE(neighbours.removed.empty());
}

// A screwdriver taken away while lodged leaves the drill nothing dangling: the screw still comes off
// and the drill breaks down as usual.
TEST_F(ScrewdriverChasingDrillTest, AScrewdriverGoneBeforeTheScrewComesOffIsSafe)
{
    PersistentRidur& drill = Drill(PersistentRidur::NORMAL);
    MagicScrewdriver& s = Throw();
    ASSERT_TRUE(StepUntilLodged(s));
    engine::Destroy(&s.GetObject());
    // One step lets the removal take effect before the breakdown goes on.
    Step();
    ASSERT_TRUE(StepUntilScrewOff(drill));
    EXPECT_EQ(drill.m_ScrewdriverSparkCount, 4);
    Step(5);
    // Within five steps the drill may pass from the final jolt to the fall, so either flag will
    // do.
    EXPECT_TRUE(drill.m_DoFinalJolt || drill.m_DoFallOffscreen);
}
