/*
 * Sinks crystals under a scripted hero and checks how far they go, when they hold and how they
 * return. The feet listed in m_Feet become ground points through a source given to MovingHeroLink,
 * so a test moves the hero just by changing that list between fixed steps. A foot either follows a
 * crystal's top or stays on a fixed ground point. The last test leaves the hero out and checks the
 * drawing orders given to new crystals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/moving/CrystalCorePlatform.hpp"
#include "terrain/moving/MovingHeroLink.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

constexpr float kTop = 5.5f;   // the feet rest just inside the crystal's top (half its height is 6)

class CrystalCorePlatformTest : public engine::test::WorldTest {
protected:
    CrystalCorePlatformTest()
    {
        TerrainTemplates::RegisterAll();
        // Both are static and would carry over from an earlier test; the sorting test counts on
        // its first crystal getting order 0.
        CrystalCorePlatform::m_LastSortingOrder = 0;
        CrystalCorePlatform::m_LastFrameUpdateCollision = -1;
        MovingHeroLink::SetSource([this]() -> std::optional<MovingHeroLink::Hero> {
            // An empty list reports no hero, which is how a test lets go of a crystal; it also
            // keeps front() below from reading an empty vector.
            if (m_Feet.empty()) return std::nullopt;
            MovingHeroLink::Hero hero;
            for (const Foot& f : m_Feet) {
                // The crystal's position is read anew on each call, so the foot sinks with it. A
                // crystal at y -10 puts the foot at -4.5, while a ground foot keeps its own x and
                // groundY.
                const engine::Vec3 p = f.on ? f.on->GetObject().Position() : engine::Vec3{f.x, f.groundY, 0.0f};
                hero.groundPoints.push_back({f.on ? p.x : f.x, p.y + (f.on ? kTop : 0.0f)});
            }
            hero.position = {hero.groundPoints.front().x, hero.groundPoints.front().y};
            return hero;
        });
    }
    // The source captures this fixture, so it must be gone before the fixture is.
    ~CrystalCorePlatformTest() override { MovingHeroLink::SetSource({}); }

    CrystalCorePlatform& Crystal(engine::Vec2 at, float sink = 96.0f)
    {
        engine::SceneObject& o = engine::Templates::Instantiate("Crystal_core_platform", {at.x, at.y, 0.0f});
        CrystalCorePlatform& c = *o.GetComponent<CrystalCorePlatform>();
        c.m_SinkDistance = sink;
        return c;
    }
    // A piece of normal ground whose top is at y.
    void Ground(float x, float y)
    {
        engine::SceneObject& o = world.CreateObject("ground");
        o.SetPosition(engine::Vec3{x, y - 4.0f, 0.0f});
        o.AddComponent<engine::BoxCollider>().SetSize({16.0f, 8.0f});
    }
    struct Foot {
        CrystalCorePlatform* on = nullptr;   // stands on this crystal's top, or on ground at (x, groundY)
        float x = 0.0f;
        float groundY = 0.0f;
    };
    std::vector<Foot> m_Feet;
};

TEST_F(CrystalCorePlatformTest, LoneCrystalSinksToItsBottomThenGlidesHomeAndBobs)
{
    CrystalCorePlatform& c = Crystal({0.0f, 0.0f});
    StepFixed(1);
    m_Feet = {{&c}};
    float ridden = 0.0f;
    // The cap of 400 steps ends the loop if the bottom is not reached; the expectation after it
    // then fails instead of the test hanging.
    for (int i = 0; i < 400 && !c.m_IsAtBottom; ++i) {
        StepFixed(1);
        ridden += c.m_MovingProperty->GetMovement().y;
    }
    EXPECT_TRUE(c.m_IsAtBottom);
    EXPECT_NEAR(c.GetObject().Position().y, c.m_StartPos.y - 96.0f, 1.0f);
    EXPECT_NEAR(ridden, c.GetObject().Position().y - c.m_StartPos.y, 3.5f) << "riders moved with it";
    const float bottom = c.GetObject().Position().y;
    StepFixed(10);
    EXPECT_NEAR(c.GetObject().Position().y, bottom, 1.0f) << "it stops there";

    m_Feet.clear();
    int steps = 0;
    while (!c.m_Bobbing && steps < 600) {
        StepFixed(1);
        ++steps;
    }
    EXPECT_TRUE(c.m_Bobbing);
    EXPECT_LT(steps, 600);
    EXPECT_NEAR(c.GetObject().Position().y, c.m_StartPos.y, 3.0f + 0.2f) << "bobbing about its place";
}

TEST_F(CrystalCorePlatformTest, CrystalsRiddenTogetherStopAtTheHigherBottom)
{
    CrystalCorePlatform& a = Crystal({0.0f, 0.0f}, 96.0f);
    CrystalCorePlatform& b = Crystal({40.0f, 0.0f}, 40.0f);
    StepFixed(2);
    m_Feet = {{&a}, {&b}};
    StepFixed(300);
    const float ay = a.GetObject().Position().y;
    const float by = b.GetObject().Position().y;
    StepFixed(10);
    EXPECT_NEAR(a.GetObject().Position().y, ay, 1e-3f) << "both hold once the higher bottom is reached";
    EXPECT_NEAR(b.GetObject().Position().y, by, 1e-3f);
    // Of the sink distances 96 and 40 the smaller gives the higher bottom: b stops near 40 below
    // its start, and a, placed at the same height, may not pass 41 below although its own bottom
    // is 96 down.
    EXPECT_NEAR(by, b.m_StartPos.y - 40.0f, 1.0f);
    EXPECT_GE(ay, b.m_StartPos.y - 40.0f - 1.0f) << "the deeper crystal goes no lower than the higher bottom";
    EXPECT_FALSE(a.m_IsAtBottom);
}

TEST_F(CrystalCorePlatformTest, NormalGroundUnderAFootHoldsTheCrystals)
{
    // Landing with one foot on ground: no sinking at all.
    {
        CrystalCorePlatform& c = Crystal({0.0f, 0.0f});
        StepFixed(2);
        Ground(30.0f, 100.0f);
        m_Feet = {{&c}, {nullptr, 30.0f, 100.0f}};
        const float y = c.GetObject().Position().y;
        StepFixed(20);
        EXPECT_NEAR(c.GetObject().Position().y, y, 0.01f);
        m_Feet.clear();
        // Removed before the second scenario so that one crystal alone is under test there.
        engine::Destroy(&c.GetObject());
        StepFixed(1);
    }
    // Riding, then a foot on ground: at most two more steps of sinking.
    CrystalCorePlatform& c = Crystal({100.0f, 0.0f});
    StepFixed(2);
    m_Feet = {{&c}};
    StepFixed(20);
    Ground(130.0f, 200.0f);
    m_Feet = {{&c}, {nullptr, 130.0f, 200.0f}};
    std::vector<float> ys;
    for (int i = 0; i < 6; ++i) {
        StepFixed(1);
        ys.push_back(c.GetObject().Position().y);
    }
    int sinking = 0;
    // The first sample is the baseline, so six samples give five comparisons. A drop of more than
    // 1e-4 counts as a sinking step.
    float last = ys.front();
    for (size_t i = 1; i < ys.size(); ++i) {
        if (ys[i] < last - 1e-4f) ++sinking;
        last = ys[i];
    }
    EXPECT_LE(sinking, 2);
    EXPECT_NEAR(ys[5], ys[3], 1e-4f) << "then it holds";
}

TEST_F(CrystalCorePlatformTest, SortingOrdersStackDownAndWrap)
{
    std::vector<CrystalCorePlatform*> crystals;
    for (int i = 0; i < 61; ++i) crystals.push_back(&Crystal({40.0f * i, 500.0f}));
    StepFixed(1);
    for (int i = 0; i < 61; ++i) {
        // Orders run 0, -1, ... -59 for the first sixty crystals; the sixty-first, i = 60, starts
        // over at 0.
        const int expected = i < 60 ? -i : 0;
        EXPECT_EQ(crystals[static_cast<size_t>(i)]->m_Rend->SortingOrder(), expected) << i;
    }
}

} // namespace
