/*
 * Checks the hooks through which terrain pieces reach the hero: the pad services held by
 * TerrainHeroLink, the wall hold of BigShell and the facing questions of the water overlay and the
 * reeds. The tests make a hero, let him settle and call a hook directly, without staging the
 * terrain piece itself, then read the result off the hero's fields. The last test looks instead at
 * the overlay component the hero carries. The hooks are static, so the fixture clears them after
 * each test.
 */
#include <gtest/gtest.h>

#include "player/hero/HeroTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/BigShell.hpp"
#include "terrain/objects/AddWaterOverlay.hpp"
#include "terrain/objects/ReedClump.hpp"

namespace {

using herotest::HeroTest;

class TerrainHeroAnswersTest : public HeroTest {
protected:
    // These hooks outlive the test's world. Left set, they could be called in a later test that
    // expects none.
    ~TerrainHeroAnswersTest() override
    {
        TerrainHeroLink::Reset();
        BigShell::s_SetHeroSorting = nullptr;
        BigShell::s_SetHeroShell = nullptr;
        BigShell::s_HoldHeroAtWall = nullptr;
    }
};

TEST_F(TerrainHeroAnswersTest, ABouncePadKnowsTheHeroByItsCollidersAndLaunchesItAsABounce)
{
    Player& p = MakeHero();
    Settle(30);
    ASSERT_TRUE(p.IsGrounded());
    TerrainHeroServices& links = TerrainHeroLink::Services();
    ASSERT_NE(p.Colliders(), nullptr);
    std::optional<TerrainPadHero> pad = links.padHero(*p.Colliders());
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->object, &p.GetObject());
    EXPECT_EQ(pad->body, p.Body());
    EXPECT_TRUE(pad->nearGround);
    EXPECT_FALSE(pad->ignored);
    // The answer is taken afresh on every call, so a hero waiting for the shop is reported as
    // ignored at once, without a step in between.
    p.WaitingForShopToOpen = true;
    EXPECT_TRUE(links.padHero(*p.Colliders())->ignored);
    p.WaitingForShopToOpen = false;
    engine::SceneObject& stranger = world.CreateObject("colliders");
    EXPECT_FALSE(links.padHero(stranger)) << "not the hero's";

    // The launch's 220 becomes the sideways velocity and its 30 the bounce timer. The hero ends up
    // in AIR and BOP together.
    links.bounceHero(p.GetObject(), TerrainPadLaunch{{220.0f, 4.0f}, 30, false});
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 220.0f);
    EXPECT_EQ(p.m_BouncedTimer, 30);
    EXPECT_TRUE(p.IsState(Player::AIR));
    EXPECT_TRUE(p.IsState(Player::BOP));
}

TEST_F(TerrainHeroAnswersTest, HeldAtABigShellsWallTheHeroRunningIntoItStops)
{
    struct Case {
        const char* what;
        const char* held;
        bool leftWall;
        bool stops;
    };
    const Case cases[] = {
        {"running into the left wall", "left", true, true},
        {"turning away from the left wall", "right", true, false},
        {"running into the right wall", "right", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = MakeHero();
        Settle(2);
        Hold(c.held);
        Settle(1);
        // Set by hand after the step, so only the hook can change it: with left held at a left
        // wall 50 becomes 0, with right held there it stays 50.
        p.m_CurrentSidewayVelocity = 50.0f;
        ASSERT_TRUE(BigShell::s_HoldHeroAtWall);
        BigShell::s_HoldHeroAtWall(p.GetObject(), c.leftWall);
        EXPECT_EQ(p.m_CurrentSidewayVelocity, c.stops ? 0.0f : 50.0f);
        Release(c.held);
        engine::Destroy(&p.GetObject());
        Settle(1);
    }
}

TEST_F(TerrainHeroAnswersTest, TheWaterOverlayAndTheReedsReadWhereTheStagesHeroFaces)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& p = MakeHero();
    stage.m_Player = &p;
    Settle(1);
    ASSERT_TRUE(AddWaterOverlay::s_HeroGoingRight);
    ASSERT_TRUE(ReedClump::s_HeroGoingRight);
    for (const bool right : {false, true}) {
        p.m_GoingRight = right;
        EXPECT_EQ(AddWaterOverlay::s_HeroGoingRight(), right);
        EXPECT_EQ(ReedClump::s_HeroGoingRight(), right);
    }
    // Lets go of the hero before the world that holds both objects is torn down.
    stage.m_Player = nullptr;
}

// The hero's own overlay marks the water under his body box, of whichever size he is.
TEST_F(TerrainHeroAnswersTest, TheHeroCarriesItsOwnWaterOverlayOverItsBodyBoxes)
{
    Player& p = MakeHero();
    const AddWaterOverlay* overlay = p.GetObject().GetComponent<AddWaterOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->m_IsPlayer);
    ASSERT_EQ(overlay->m_HitBoxes.size(), 2u);
    for (const engine::BoxCollider* box : overlay->m_HitBoxes) {
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->IsTrigger());
        EXPECT_EQ(box->GetObject().Parent()->Name(), "colliders");
    }
}

} // namespace
