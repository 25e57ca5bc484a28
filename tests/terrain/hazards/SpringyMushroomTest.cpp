/*
 * Steps a mushroom and reads where its head is: a hero running past pushes it aside and it settles
 * back, a plain hit cuts it, and a down-thrust lowers it by one unit without cutting. The mushroom
 * learns of the hero through a service that reads the fixture's optional, so setting or resetting
 * that optional is seen from the next step on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "HazardTestSupport.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "terrain/SpringyMushroom.hpp"

namespace {

class SpringyMushroomTest : public HazardTest {
protected:
    SpringyMushroomTest()
    {
        SpringyMushroom::RegisterTemplate();
        HazardLinks::Services().hero = [this] { return hero; };
    }
    SpringyMushroom& Mushroom()
    {
        SpringyMushroom& m = *Place(SpringyMushroom::kTemplateName, 4, 4).GetComponent<SpringyMushroom>();
        m.m_autoWobble = false;
        return m;
    }
    std::optional<HazardHero> hero;
};

TEST_F(SpringyMushroomTest, PassingHeroSwaysTheHeadWhichSpringsBack)
{
    SpringyMushroom& m = Mushroom();
    StepFixed(1);
    // The rest position is taken before any hero exists, so both the push and the return are
    // measured from an undisturbed head.
    const engine::Vec3 rest = m.RestPosition();
    HazardHero h;
    h.position = {rest.x - 10.0f, rest.y};
    h.velocity = {200.0f, 0.0f};
    hero = h;
    StepFixed(10);
    EXPECT_GT(m.m_Head->Position().x, rest.x + 0.5f) << "pushed the way the hero runs";
    hero.reset();
    StepFixed(600);
    EXPECT_NEAR(m.m_Head->Position().x, rest.x, 0.05f);
    EXPECT_NEAR(m.m_Head->Position().y, rest.y, 0.05f);
}

TEST_F(SpringyMushroomTest, StrikeCutsTheHeadAndADownThrustOnlyNudges)
{
    SpringyMushroom& m = Mushroom();
    StepFixed(1);
    GroundHit thrust;
    thrust.downThrust = true;
    thrust.hitObject = m.m_Head;
    const float y = m.m_Head->Position().y;
    m.Hit(thrust);
    EXPECT_FALSE(m.IsCut());
    EXPECT_FLOAT_EQ(m.m_Head->Position().y, y - 1.0f);
    m.Hit(GroundHit{});
    EXPECT_TRUE(m.IsCut());
    EXPECT_FALSE(m.m_HeadSr->IsEnabled());
    EXPECT_FLOAT_EQ(m.RestPosition().y, m.GetObject().Position().y + 9.0f);
    EXPECT_FLOAT_EQ(m.m_Damping, 0.85f);
}

} // namespace
