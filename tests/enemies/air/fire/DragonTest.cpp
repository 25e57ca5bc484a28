#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/fire/Dragon.hpp"
#include "stage/StageController.hpp"

namespace {
class DragonTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        Dragon::RegisterTemplate();
    }
    void TearDown() override
    {
        StageController::Theme = ThemeId::MUSHROOM;
        EnemyTest::TearDown();
    }
    engine::SceneObject& Wall(engine::Vec3 at, engine::Vec2 size, std::string_view tag = "Untagged", float rotation = 0.0f)
    {
        engine::SceneObject& wall = world.CreateObject("wall");
        wall.SetPosition(at);
        wall.SetRotation(rotation);
        wall.SetTag(std::string(tag));
        wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        wall.AddComponent<engine::BoxCollider>().SetSize(size);
        return wall;
    }
    Dragon& Make(engine::Vec3 at)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(Dragon::kTemplate, at);
        Dragon& d = *object.GetComponent<Dragon>();
        d.m_Enemy->Init(&level, false);
        return d;
    }
};
} // namespace

// Flying right it speeds up to its top speed, brakes once a wall is within its braking distance and
// turns where it stops; started with its sensing point inside a wall it turns on its first step.
TEST_F(DragonTest, BrakesBeforeAWallTurnsWhereItStopsAndTurnsAtOnceInsideOne)
{
    Wall({300.0f, 100.0f, 0.0f}, {16.0f, 200.0f});
    Dragon& d = Make({100.0f, 100.0f, 0.0f});
    float top = 0.0f;
    bool braked = false;
    bool turned = false;
    float last = 0.0f;
    for (int step = 0; step < 400 && !turned; ++step) {
        StepFixed();
        top = std::max(top, d.m_Vel);
        if (d.m_Vel < last && !braked) {
            braked = true;
            EXPECT_GE(d.GetObject().Position().x + 12.0f + d.m_DeAccelerateDistance, 292.0f - 2.0f)
                << "brakes only within its braking distance of the wall";
        }
        last = d.m_Vel;
        turned = !d.m_Enemy->m_GoingRight;
    }
    EXPECT_FLOAT_EQ(top, d.m_MaxSpeed);
    EXPECT_TRUE(braked);
    EXPECT_TRUE(turned);
    EXPECT_LT(d.GetObject().Position().x, 292.0f - 12.0f) << "never reached the wall";

    Dragon& inside = Make({300.0f - 12.0f, 60.0f, 0.0f});   // its sensing point in the wall
    ASSERT_TRUE(inside.m_Enemy->m_GoingRight);
    StepFixed();
    EXPECT_FALSE(inside.m_Enemy->m_GoingRight);
}

// A portal face ahead is no wall in the magic landfill: it keeps its speed; elsewhere it brakes.
TEST_F(DragonTest, APortalAheadIsAWayThroughOnlyInTheMagicLandfill)
{
    // A portal facing left (its up axis toward the dragon).
    Wall({200.0f, 100.0f, 0.0f}, {16.0f, 32.0f}, StageController::PORTAL, 90.0f);
    for (const bool landfill : {false, true}) {
        SCOPED_TRACE(landfill ? "magic landfill" : "water");
        StageController::Theme = landfill ? ThemeId::MAGIC_LANDFILL : ThemeId::WATER;
        Dragon& d = Make({176.0f, 100.0f, 0.0f});   // within 32 of the face
        EXPECT_EQ(d.IsPortalAhead(), landfill);
        EXPECT_EQ(d.WallAhead(), !landfill);
        StepFixed();
        EXPECT_EQ(d.m_Enemy->m_GoingRight, landfill) << "elsewhere it brakes from rest and turns";
        engine::Destroy(&d.GetObject());
        StepFixed();
    }
}
