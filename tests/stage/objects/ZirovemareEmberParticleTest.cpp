// The nightmare's embers: they rise on their own, a physics push moves them at most one unit a
// step, they take the default layer when handed out and come back to the pool at their hand-out speed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "stage/objects/PathInfoSign.hpp"

namespace {

class ZirovemareEmberTest : public engine::test::WorldTest {
protected:
    ZirovemareEmberParticle& Make()
    {
        engine::SceneObject& o = world.CreateObject("ember");
        o.SetActive(false);
        auto& sprite = o.AddComponent<engine::SpriteRenderer>();
        sprite.SetSortingLayerName("Effects");
        sprite.SetColor({1.0f, 0.0f, 0.0f, 0.5f});
        ZirovemareEmberParticle& ember = o.AddComponent<ZirovemareEmberParticle>();
        ember.m_LifeSteps = 1000;
        o.SetActive(true);
        return ember;
    }
};

TEST_F(ZirovemareEmberTest, APushMovesItAtMostOneUnitAStep)
{
    struct Case {
        const char* name;
        engine::Vec3 push;    // moved by something else between two steps
        engine::Vec3 expected;  // where it is after the next step (from 0, 0)
    };
    const float rise = ZirovemareEmberParticle::kDefaultVelY;
    const std::vector<Case> cases = {
        {"no push: it only rises", {0.0f, 0.0f, 0.0f}, {0.0f, 2 * rise, 0.0f}},
        {"a small push stays", {0.5f, 0.0f, 0.0f}, {0.5f, 2 * rise, 0.0f}},
        {"a long push is cut to one unit", {30.0f, 40.0f, 0.0f}, {0.6f, 0.8f + 2 * rise, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZirovemareEmberParticle& ember = Make();
        ember.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
        StepFixed();   // takes its first position, rises once
        const engine::Vec3 after = ember.GetObject().Position();
        ember.GetObject().SetPosition(after + c.push);
        StepFixed();
        const engine::Vec3 at = ember.GetObject().Position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-4);
        EXPECT_NEAR(at.y, c.expected.y, 1e-4);
    }
}

TEST_F(ZirovemareEmberTest, HandedOutOnTheDefaultLayerAndBackAtItsHandOutSpeed)
{
    ZirovemareEmberParticle& ember = Make();
    const auto* sprite = ember.GetObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->SortingLayerName(), "Default");
    EXPECT_EQ(sprite->SortingOrder(), ZirovemareEmberParticle::kSortingOrder);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1.0f);
    ember.SetVelY(0.5f);   // a caller's own speed after the hand-out
    ember.DoBlackZiroveBossMotion([] { return 10.0f; });
    ember.GetObject().SetActive(false);
    EXPECT_FLOAT_EQ(ember.m_VelY, ZirovemareEmberParticle::kDefaultVelY);
    EXPECT_FALSE(ember.IsBoundToScroll());
}

} // namespace
