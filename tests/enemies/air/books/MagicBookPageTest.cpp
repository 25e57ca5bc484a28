/*
 * Checks a pooled page through its whole life: the random draws made when it is ripped loose, its
 * launch, its braked or free fall, its tilt, and its return to the pool by shrinking or by leaving
 * the view. The fixture sets up a still camera and one closed pool of eight pages per entry, and
 * the tests take pages out of it through SpawnFromPool. Deactivating a page is what frees it for a
 * later spawn, so tests that need many pages switch theirs off as they go. Physics behaviour is
 * driven by fixed steps, the tilt by rendered frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/books/MagicBookPage.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"

namespace {
class MagicBookPageTest : public EnemyTest {
protected:
    // Built with the fixture, before SetUp runs, which is why SetUp only has to adjust it.
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    std::unique_ptr<pooltest::PoolScope> pool;

    void SetUp() override
    {
        EnemyTest::SetUp();
        engine::Random::ResetToDefault();
        MagicBookPage::RegisterTemplates();
        // Pending starts run before the camera fields are written, so the view size and position
        // below are the last values set.
        world.RunPendingStarts();
        camera.SetEnabled(false);   // a still view
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
        const std::string n = "8";
        // With expandPool off, a ninth live page of one entry cannot be had.
        // AnEmptiedPoolSkipsPagesAndSaysSoOnce relies on that limit of eight.
        pool = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{R"({"name": "book page", "total": )" + n +
                                         R"(, "expandPool": false, "variants": ["book page"]},
               {"name": "book pile page", "total": )" + n +
                                         R"(, "expandPool": false, "variants": ["book pile page"]})"},
            world, ::testing::TempDir());
    }

    MagicBookPage& Page(std::string_view entry, bool spray, bool downwards, engine::Vec3 at = {0.0f, 0.0f, 0.0f})
    {
        MagicBookPage* page = MagicBookPage::SpawnFromPool(entry, at, spray, downwards, 1.0f);
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // A page held where it is (no fall), sinking as far as its own step can tell.
    void Hold(MagicBookPage& page)
    {
        // The spawn has already launched the page, so both steps are needed: kinematic keeps
        // gravity off it, and the zero velocity takes away the launch speed it still carries.
        page.body->SetType(engine::BodyType::KINEMATIC);
        page.body->SetVelocity({0.0f, 0.0f});
    }

    static float Speed(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
};
} // namespace

TEST_F(MagicBookPageTest, RipDrawsInItsOrderWithTheHeavierTiltDrawnAfter)
{
    using K = engine::DrawKind;
    struct Draw {
        K kind;
        double a, b;
    };
    // Rows are in call order with the bounds of each draw. Reordering the draws, even with equal
    // bounds, would change what a given seed produces, so the order itself is under test. The
    // bound 6.2832 is two pi rounded, which the 1e-3 tolerance absorbs.
    const Draw light[] = {{K::RANGE_FLOAT, -0.05, 0.05}, {K::RANGE_FLOAT, 0.0, 100.0}, {K::RANGE_INT, 150, 175},
                          {K::RANGE_FLOAT, 2.5, 3.5},    {K::RANGE_FLOAT, 0.0, 6.2832}, {K::RANGE_FLOAT, 75, 85},
                          {K::RANGE_FLOAT, 3.5, 4.5},    {K::RANGE_INT, -45, 45},     {K::RANGE_INT, 3, 5},
                          {K::RANGE_FLOAT, 5, 7},        {K::RANGE_INT, 145, 155}};
    {
        // The recorder has to exist before the spawn, because the draws happen inside it. The
        // block ends its life before the second recorder starts.
        engine::RandomDrawRecorder rec;
        Page(MagicBookPage::kBookPage, false, false);
        // Asserted rather than expected, since the loop indexes eleven entries.
        ASSERT_EQ(rec.Count(), 11);
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(rec.Draws()[i].kind, light[i].kind) << i;
            EXPECT_NEAR(rec.Draws()[i].a, light[i].a, 1e-3) << i;
            EXPECT_NEAR(rec.Draws()[i].b, light[i].b, 1e-3) << i;
        }
    }
    {
        engine::RandomDrawRecorder rec;
        Page(MagicBookPage::kPilePage, true, false);   // the pile's page is the heavier one
        // Two draws more than the book page. Spray widens the first one from 0.05 to 0.2 either
        // way, and the 10 degree bound at index 9 is the one the tilt test expects for this entry.
        ASSERT_EQ(rec.Count(), 13);
        EXPECT_NEAR(rec.Draws()[0].a, -0.2, 1e-6);
        EXPECT_EQ(rec.Draws()[9].a, -10.0);
        EXPECT_EQ(rec.Draws()[9].b, 10.0);
        EXPECT_EQ(rec.Draws()[10].kind, K::RANGE_FLOAT);
        EXPECT_NEAR(rec.Draws()[10].a, 0.1, 1e-6);
        EXPECT_NEAR(rec.Draws()[10].b, 2.0, 1e-6);
    }
}

TEST_F(MagicBookPageTest, LaunchLeansWithinTheSprayAndDownwardsHalvesTheImpulse)
{
    float upSpeed = 0.0f;
    for (int i = 0; i < 6; ++i) {
        MagicBookPage& still = Page(MagicBookPage::kBookPage, false, false);
        const engine::Vec2 v = still.body->Velocity();
        // The upward check comes first so that the ratio below never divides by zero.
        ASSERT_GT(v.y, 0.0f);
        EXPECT_LE(std::abs(v.x / v.y), 0.05f + 1e-4f);
        upSpeed = Speed(v);
        MagicBookPage& sprayed = Page(MagicBookPage::kBookPage, true, false);
        EXPECT_LE(std::abs(sprayed.body->Velocity().x / sprayed.body->Velocity().y), 0.2f + 1e-4f);
        // Equal speeds show that the lean turns the launch without making it stronger; only the
        // downward throw is weaker, at half.
        EXPECT_NEAR(Speed(sprayed.body->Velocity()), upSpeed, upSpeed * 1e-3f);
        MagicBookPage& down = Page(MagicBookPage::kBookPage, false, true);
        EXPECT_LT(down.body->Velocity().y, 0.0f);
        EXPECT_NEAR(Speed(down.body->Velocity()), upSpeed * 0.5f, upSpeed * 1e-3f);
        EXPECT_EQ(down.spriteRenderer->SortingOrder(), MagicBookPage::kSortingOrder);
        EXPECT_TRUE(down.isDownwards);
        // Six rounds of three need 18 pages from a pool of eight, so each round hands its pages
        // back.
        for (MagicBookPage* p : {&still, &sprayed, &down}) p->GetObject().SetActive(false);
    }
    EXPECT_GT(upSpeed, 0.0f);
}

TEST_F(MagicBookPageTest, OnlyAPageThrownDownIsBrakedWhileFalling)
{
    MagicBookPage& down = Page(MagicBookPage::kBookPage, false, true, {-50.0f, 100.0f, 0.0f});
    MagicBookPage& up = Page(MagicBookPage::kBookPage, false, false, {50.0f, 100.0f, 0.0f});
    // Both launch speeds are overwritten with the same fall, leaving the throw direction as the
    // only difference.
    down.body->SetVelocity({0.0f, -100.0f});
    up.body->SetVelocity({0.0f, -100.0f});
    // Ten steps at 0.945 leave about 57 of the 100, and the limit of 70 allows for what gravity
    // adds meanwhile.
    StepFixed(10);
    EXPECT_GT(down.body->Velocity().y, -70.0f);   // 0.945 a step
    EXPECT_LT(up.body->Velocity().y, -99.0f);
}

TEST_F(MagicBookPageTest, ShrinkingPagesGoBackToThePoolEvenOnScreen)
{
    MagicBookPage& keeps = Page(MagicBookPage::kBookPage, false, false, {-50.0f, 0.0f, 0.0f});
    // The spawn already ripped this page with shrinking on, so the flag only counts after a second
    // Rip. That Rip launches it again, hence Hold comes afterwards.
    keeps.shrink = false;
    keeps.Rip(false, false, 1.0f);
    Hold(keeps);
    MagicBookPage& shrinks = Page(MagicBookPage::kBookPage, false, false, {50.0f, 0.0f, 0.0f});
    Hold(shrinks);
    // Read from the page instead of fixed here, so the test can stop exactly one step before
    // shrinking begins and then cross it.
    const int start = shrinks.shrinkStartTime;
    StepFixed(start - 1);
    EXPECT_FLOAT_EQ(shrinks.GetObject().LocalScale().x, 1.0f);
    StepFixed(1);
    EXPECT_LT(shrinks.GetObject().LocalScale().x, 1.0f);
    // Even at 0.88 a step, sixty steps leave less than a thousandth of the size.
    StepFixed(60);   // 0.88 a step or less: nothing is left to see
    EXPECT_FALSE(shrinks.GetObject().ActiveSelf());
    EXPECT_TRUE(keeps.GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(keeps.GetObject().LocalScale().x, 1.0f);
    EXPECT_EQ(keeps.shrinkTimer, -1);
}

TEST_F(MagicBookPageTest, APageGoesBackOnceMoreThan32OffScreen)
{
    struct Case {
        float y;
        bool stays;
    };
    // The view reaches 120 up and down from its centre. At -151 the page is 31 outside and stays;
    // at -153 or 153 it is 33 outside and goes.
    const Case cases[] = {{-120.0f - 31.0f, true}, {-120.0f - 33.0f, false}, {120.0f + 33.0f, false}};
    for (const Case& c : cases) {
        MagicBookPage& page = Page(MagicBookPage::kBookPage, false, false, {0.0f, c.y, 0.0f});
        Hold(page);
        page.GetObject().SetPosition(engine::Vec3{0.0f, c.y, 0.0f});
        StepFixed();
        EXPECT_EQ(page.GetObject().ActiveSelf(), c.stays) << c.y;
        page.GetObject().SetActive(false);
    }
}

TEST_F(MagicBookPageTest, TiltApproachesTargetsWithinTheirBoundsOnRenderedFrames)
{
    struct Case {
        std::string_view entry;
        float bound;
    };
    for (const Case c : {Case{MagicBookPage::kBookPage, 45.0f}, Case{MagicBookPage::kPilePage, 10.0f}}) {
        for (int i = 0; i < 8; ++i) {
            MagicBookPage& page = Page(c.entry, false, false);
            Hold(page);
            EXPECT_GE(page.targetZRot, -c.bound);
            EXPECT_LT(page.targetZRot, c.bound);
            // Frames rather than fixed steps, because the tilt advances with rendering.
            for (int f = 0; f < 5; ++f) RunFrame(1.0 / 60.0);
            EXPECT_LE(std::abs(page.curZRot), std::abs(page.targetZRot) + 1e-3f);
            // A target of zero is a possible draw and would make the product zero, so it is left
            // out. Otherwise a positive product means the tilt has started towards its target's
            // side.
            if (page.targetZRot != 0.0f) { EXPECT_GT(page.curZRot * page.targetZRot, 0.0f); }
            page.GetObject().SetActive(false);
        }
    }
}

TEST_F(MagicBookPageTest, AnEmptiedPoolSkipsPagesAndSaysSoOnce)
{
    engine::LogCapture log;
    engine::SceneObject& pile = world.CreateObject("pile");
    MagicBookSnaptrap::SpawnPilePages(pile, 10, true, false, 0.0f, 0.9f, 16.0f);   // 8 pooled, none growing
    // The first call runs out after eight pages and skips two; this one skips two more. Four
    // misses must still give a single log line.
    MagicBookSnaptrap::SpawnPilePages(pile, 2, true, false, 0.0f, 0.9f, 12.0f);
    EXPECT_EQ(pool->Live(std::string(MagicBookPage::kPilePage)), 8);
    EXPECT_EQ(log.Count("book pile page"), 1);
}

TEST_F(MagicBookPageTest, PilePagesSpreadAcrossTheRangeAtTheOffset)
{
    engine::SceneObject& pile = world.CreateObject("pile");
    pile.SetPosition(engine::Vec3{10.0f, 20.0f, 0.0f});
    engine::RandomDrawRecorder rec;
    MagicBookSnaptrap::SpawnPilePages(pile, 2, true, true, -16.0f, 1.0f, 20.0f);
    // Two pages at 1 + 13 draws each make 28, so the second page's place is at index 14.
    ASSERT_EQ(rec.Count(), 28);   // per page: the place, then the heavier page's 13 draws
    EXPECT_EQ(rec.Draws()[0].a, -20.0);
    EXPECT_EQ(rec.Draws()[0].b, 20.0);
    EXPECT_EQ(rec.Draws()[14].a, -20.0);
    EXPECT_EQ(pool->Live(std::string(MagicBookPage::kPilePage)), 2);
}
