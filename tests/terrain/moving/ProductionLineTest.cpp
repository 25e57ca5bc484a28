/*
 * Checks that production line mouths pair up by height, that a drill entering one mouth comes out
 * of its partner, and that a down thrust knocks its head off. The first group of tests wires
 * mouths and drills by hand and calls OnMouthContact and Bop directly. The second builds them from
 * their templates, so contacts come through the triggers and hits through the receiver the head
 * hands out. In both groups mouths find their partner during the first fixed step, so tests step
 * once before relying on a pair.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/moving/MovingTestSupport.hpp"
#include "terrain/moving/ProductionLine.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

// Counts heads that fell. It lives outside the fixture so that the hook needs no capture, and the
// constructor sets it back to 0 for each test.
int g_Fallen = 0;

class ProductionLineTest : public engine::test::WorldTest {
protected:
    ProductionLineTest()
    {
        g_Fallen = 0;
        ProductionLineRidur::s_SpawnFallingRidur = [](engine::Vec3, IMovingLevel*) { ++g_Fallen; };
    }
    // The hook is static, so it is emptied to keep it from reaching into other tests.
    ~ProductionLineTest() override { ProductionLineRidur::s_SpawnFallingRidur = {}; }

    // A mouth at (x, y); a right-side mouth is mirrored. Its warp point is the mouth itself.
    ProductionLineMouth& Mouth(FakeMovingLevel& level, float x, float y, bool rightSide, bool hasDirection = false)
    {
        engine::SceneObject& o = level.GetObject().CreateChild(rightSide ? "Production_line_mouth_right" : "Production_line_mouth");
        o.SetLocalPosition(engine::Vec3{x, y, 0.0f});
        if (rightSide) o.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        engine::SceneObject& warp = o.CreateChild("warp");
        ProductionLineMouth& mouth = o.AddComponent<ProductionLineMouth>();
        // The fields are filled before Init, which may read them.
        mouth.m_WarpPoint = &warp;
        mouth.m_HasDirection = hasDirection;
        mouth.Init({o.Name(), nullptr, 0, 0, 0, false});
        return mouth;
    }
    // Gives the drill by hand the parts its tests look at: a sprite, a head as the destructible
    // object and an attack zone. The zone carries its tag before Init, and that tag is what comes
    // back after a shake.
    ProductionLineRidur& Ridur(FakeMovingLevel& level, float x, float y)
    {
        engine::SceneObject& o = level.GetObject().CreateChild("ridur");
        o.SetLocalPosition(engine::Vec3{x, y, 0.0f});
        ProductionLineRidur& ridur = o.AddComponent<ProductionLineRidur>();
        ridur.m_Sprite = &o.AddComponent<engine::SpriteRenderer>();
        engine::SceneObject& head = o.CreateChild("head");
        head.SetLocalPosition(engine::Vec3{0.0f, 10.0f, 0.0f});
        ridur.m_DestructibleObject = &head;
        engine::SceneObject& zone = o.CreateChild("attack");
        zone.SetTag("kill player");
        ridur.m_AttackTrigger = &zone.AddComponent<engine::BoxCollider>();
        ridur.Init({"Production_ridur", nullptr, 0, 0, 0, false});
        return ridur;
    }
    DiggableTileSet m_Set;
    engine::LogCapture m_Log;
};

TEST_F(ProductionLineTest, MouthsPairWithinFourUnitsOfHeight)
{
    struct Case {
        float dy;
        bool paired;
    };
    // 3 and -3.9 lie within the limit on either side and 5 lies beyond it, so the sign of the
    // difference does not matter.
    for (const Case& c : {Case{3.0f, true}, Case{5.0f, false}, Case{-3.9f, true}}) {
        SCOPED_TRACE(c.dy);
        FakeMovingLevel& level = MakeMovingLevel(world, 20, 6, &m_Set);
        ProductionLineMouth& left = Mouth(level, 16.0f, -40.0f, false, true);
        ProductionLineMouth& right = Mouth(level, 280.0f, -40.0f + c.dy, true);
        // Cleared after both mouths are built, so the log covers just the step in which they look
        // for each other.
        m_Log.Clear();
        StepFixed(1);
        EXPECT_EQ(left.m_Other == &right, c.paired);
        EXPECT_EQ(right.m_Other == &left, c.paired);
        // Each mouth without a partner reports for itself, which makes two messages.
        EXPECT_EQ(m_Log.Count("has no partner at its height"), c.paired ? 0 : 2);
        if (c.paired) {
            EXPECT_EQ(left.m_Direction, ProductionLineMouth::DIRECTION::RIGHT);
            EXPECT_EQ(right.m_Direction, ProductionLineMouth::DIRECTION::RIGHT) << "the partner follows";
        }
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(ProductionLineTest, DrillComesOutOfThePartnerAsFarAsItWentIn)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 20, 6, &m_Set);
    ProductionLineMouth& left = Mouth(level, 16.0f, -40.0f, false, true);
    ProductionLineMouth& right = Mouth(level, 280.0f, -40.0f, true);
    ProductionLineRidur& ridur = Ridur(level, 200.0f, -40.0f);
    StepFixed(1);
    // The left mouth sends drills to the right, and the drill between the mouths has taken that
    // over after one step.
    EXPECT_FALSE(ridur.m_MoveLeft);
    const float warp = right.WarpX();
    EXPECT_FLOAT_EQ(warp, 280.0f + 16.0f) << "a right-side mouth's warp point sits a tile further";
    // The drill is put 0.4 past the warp point. It must come out 0.4 past the partner's, so no
    // distance is lost or gained in the passage.
    ridur.GetObject().SetPosition(engine::Vec3{warp + 0.4f, -40.0f, 0.0f});
    ridur.OnMouthContact(right);
    EXPECT_FLOAT_EQ(ridur.GetObject().Position().x, left.WarpX() + 0.4f);
    EXPECT_FALSE(ridur.m_Sprite->IsEnabled());
    EXPECT_FALSE(ridur.m_DestructibleObject->ActiveSelf());
    const float x = ridur.GetObject().Position().x;
    // The drill is still marked as passing, so a repeated contact changes nothing. Without that it
    // could be sent through again at once.
    ridur.OnMouthContact(right);
    EXPECT_FLOAT_EQ(ridur.GetObject().Position().x, x) << "no second passage while passing";
    StepFixed(1);
    EXPECT_TRUE(ridur.m_Sprite->IsEnabled()) << "visible one step later";
    EXPECT_FLOAT_EQ(ridur.GetObject().Position().x, x + 1.0f);
    // Together with the step above this makes 19 steps since the passage, after which the timer
    // rests at 0.
    StepFixed(18);
    EXPECT_EQ(ridur.m_EnteringTimer, 0);
}

TEST_F(ProductionLineTest, OnlyADownThrustBopsTheHeadOnce)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 20, 6, &m_Set);
    ProductionLineRidur& ridur = Ridur(level, 100.0f, -40.0f);
    StepFixed(1);
    // One flag at a time has no effect; the hit needs both, as the third call shows.
    ridur.Bop({true, false});
    ridur.Bop({false, true});
    EXPECT_EQ(ridur.m_ShakeTimer, 0);
    EXPECT_EQ(ridur.m_AttackTrigger->GetObject().Tag(), "kill player");
    ridur.Bop({true, true});
    EXPECT_EQ(ridur.m_ShakeTimer, 1);
    // While the head shakes, the attack zone carries another tag, so it counts against enemies and
    // not the player.
    EXPECT_EQ(ridur.m_AttackTrigger->GetObject().Tag(), ProductionLineRidur::kKillEnemiesTag);
    StepFixed(5);
    ridur.Bop({true, true});
    // The timer went from 1 to 6 over five steps. A restart would have put it back to 1.
    EXPECT_EQ(ridur.m_ShakeTimer, 6) << "the shake goes on";
    // Nine more steps end the shake: the timer is back at 0, the head is gone, and just one has
    // fallen although the drill was bopped twice.
    StepFixed(9);
    EXPECT_EQ(ridur.m_ShakeTimer, 0);
    EXPECT_FALSE(ridur.m_DestructibleObject->ActiveSelf());
    EXPECT_EQ(g_Fallen, 1);
    ridur.SetRidurVisible(true);
    EXPECT_EQ(ridur.m_AttackTrigger->GetObject().Tag(), "kill player") << "its own tag back";
}

// The chunk's templates, built as the level builder places them, meeting through their triggers.
class ProductionLineTemplateTest : public ProductionLineTest {
protected:
    ProductionLineTemplateTest()
    {
        // Starts from empty services and sets the hook before anything is placed, because the head
        // hands over its receiver while its template is built.
        GroundObjectLinks::Reset();
        GroundObjectLinks::Services().attachHitReceiver = [this](engine::SceneObject&, GroundObjectServices::HitReceiver r) {
            receivers.push_back(std::move(r));
        };
        ProductionLineMouth::RegisterTemplates();
        ProductionLineRidur::RegisterTemplate();
    }
    // The hook captures this fixture, so it must not outlive it.
    ~ProductionLineTemplateTest() override { GroundObjectLinks::Reset(); }

    // Places a template with position and scale set before the init event is raised, so init sees
    // the final state. The mirrored flag has to go both into the scale and into the init data.
    engine::SceneObject& Place(FakeMovingLevel& level, std::string_view name, float x, float y, bool mirrored = false)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(name, {}, &level.GetObject());
        o.SetLocalPosition(engine::Vec3{x, y, 0.0f});
        if (mirrored) o.SetLocalScale(engine::Vec3{-1.0f, 1.0f, 1.0f});
        o.GetComponent<ObjectImporter>()->m_InitEvent.Invoke({std::string(name), nullptr, 0, 0, 0, mirrored});
        return o;
    }

    // Filled in the order in which hittable parts are built.
    std::vector<GroundObjectServices::HitReceiver> receivers;
};

TEST_F(ProductionLineTemplateTest, PlacedMouthsPairByHeightAndPassTheirDrills)
{
    struct Case {
        float dy;
        bool paired;
    };
    for (const Case& c : {Case{3.0f, true}, Case{5.0f, false}}) {
        SCOPED_TRACE(c.dy);
        FakeMovingLevel& level = MakeMovingLevel(world, 20, 6, &m_Set);
        ProductionLineMouth* left = Place(level, ProductionLineMouth::kDirectionTemplateName, 16.0f, -40.0f)
                                        .GetComponent<ProductionLineMouth>();
        ProductionLineMouth* right =
            Place(level, ProductionLineMouth::kTemplateName, 280.0f, -40.0f + c.dy, true).GetComponent<ProductionLineMouth>();
        StepFixed(1);
        EXPECT_EQ(left->m_Other == right, c.paired);
        EXPECT_EQ(right->m_Other == left, c.paired);
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }

    // A fresh pair for the passage, since the levels of the loop are gone.
    FakeMovingLevel& level = MakeMovingLevel(world, 20, 6, &m_Set);
    ProductionLineMouth* left =
        Place(level, ProductionLineMouth::kDirectionTemplateName, 16.0f, -40.0f).GetComponent<ProductionLineMouth>();
    ProductionLineMouth* right = Place(level, ProductionLineMouth::kTemplateName, 280.0f, -40.0f, true).GetComponent<ProductionLineMouth>();
    StepFixed(1);
    // The warp point is in world units, while Place wants a position within the level, so the
    // level's own x is subtracted below.
    const float warp = right->WarpX();
    // Speed 1 to the right: three steps from 2.6 short of the warp point end 0.4 past it.
    ProductionLineRidur* ridur =
        Place(level, ProductionLineRidur::kTemplateName, warp - 2.6f - level.GetObject().Position().x, -40.0f)
            .GetComponent<ProductionLineRidur>();
    StepFixed(3);
    EXPECT_FALSE(ridur->m_MoveLeft);
    // No contact is called by hand here; the drill reaches the mouth by moving. The sums of steps
    // are not exact in floats, hence the tolerance.
    EXPECT_NEAR(ridur->GetObject().Position().x, left->WarpX() + 0.4f, 1e-3f);
    EXPECT_FALSE(ridur->m_Sprite->IsEnabled());
    StepFixed(1);
    EXPECT_TRUE(ridur->m_Sprite->IsEnabled()) << "out of the partner one step later";
}

TEST_F(ProductionLineTemplateTest, OnlyADownThrustOnThePlacedHeadBopsIt)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 20, 6, &m_Set);
    ProductionLineRidur* ridur = Place(level, ProductionLineRidur::kTemplateName, 100.0f, -40.0f).GetComponent<ProductionLineRidur>();
    ASSERT_EQ(receivers.size(), 1u) << "the head takes hits";
    StepFixed(1);
    GroundHit plain;
    plain.byHero = true;
    receivers[0](plain);
    EXPECT_EQ(ridur->m_ShakeTimer, 0);
    // Copied from the plain hit, so the down thrust is the one difference between the hit that
    // fails and the hit that works.
    GroundHit bop = plain;
    bop.downThrust = true;
    receivers[0](bop);
    EXPECT_EQ(ridur->m_ShakeTimer, 1);
}

} // namespace
