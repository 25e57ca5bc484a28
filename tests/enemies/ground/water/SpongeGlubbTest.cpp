#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "enemies/ground/water/SpongeGlubb.hpp"
#include "enemies/ground/water/AMKPirrouetteSparks.hpp"
#include "enemies/threats/SpawnFromBubble.hpp"
#include "terrain/water/WaterSource.hpp"
#include "foundation/assets/PoolTestSupport.hpp"

namespace {
constexpr int kGlubbDrySteps = 30;

class SpongeGlubbTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        SpongeGlubb::RegisterTemplate();
    }

    SpongeGlubb& Make(float x)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(SpongeGlubb::kTemplate, engine::Vec3{x, 0.0f, 0.0f}, &levelObject);
        SpongeGlubb& glubb = *object.GetComponent<SpongeGlubb>();
        glubb.m_Enemy->Init(&level, false);
        return glubb;
    }
    std::string Anim(SpongeGlubb& g) { return g.m_Animated->GetCurrentAnimation(); }
    Int2 CellOf(const SpongeGlubb& g) const
    {
        const engine::Vec3 p = g.GetObject().Position();
        return TileGrid::GridPositionFromPosition({p.x - levelObject.Position().x, p.y - levelObject.Position().y});
    }
};
} // namespace

// Big, it soaks up the water tiles of the three columns about its cell (rows gy - 1 and gy), but not
// while "grow" plays; water two columns out only keeps it absorbing. Small, it removes nothing.
TEST_F(SpongeGlubbTest, ABigGlubbRemovesTheWaterOfItsThreeMiddleColumnsOnly)
{
    heroObject.SetPosition(engine::Vec3{600.0f, 0.0f, 0.0f});   // out of range: it stays put
    struct Case {
        const char* name;
        bool big;
        bool growing;
        int removed;   // of the 10 tiles in columns gx-2..gx+2, rows gy-1..gy
    };
    const Case cases[] = {
        {"big", true, false, 6},
        {"big while growing", true, true, 0},
        {"small", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpongeGlubb& glubb = Make(100.0f);
        Step(3);
        const Int2 g = CellOf(glubb);
        for (int y = g.y - 1; y <= g.y; ++y) {
            for (int x = g.x - 2; x <= g.x + 2; ++x) AddWater(x, y);
        }
        glubb.TrySetBig(c.big);
        if (c.growing) glubb.m_Animated->PlayAnimation("grow", true);
        glubb.CheckWater();
        int left = 0;
        for (int y = g.y - 1; y <= g.y; ++y) {
            for (int x = g.x - 2; x <= g.x + 2; ++x) left += Grid().GetWaterTileWithinLevel(x, y) != nullptr;
        }
        EXPECT_EQ(10 - left, c.removed);
        EXPECT_TRUE(glubb.m_AbsorbingWater);
        if (c.big && !c.growing) {
            glubb.CheckWater();
            EXPECT_TRUE(glubb.m_AbsorbingWater) << "the outer columns keep it absorbing";
            EXPECT_EQ(glubb.m_TimeSinceHitWater, 0);
        }
        for (int y = g.y - 1; y <= g.y; ++y) {
            for (int x = g.x - 2; x <= g.x + 2; ++x) Grid().RemoveWaterTile(x, y);
        }
        engine::Destroy(&glubb.GetObject());
        Step();
    }
}

// Standing in water it grows; out of water it keeps absorbing for 30 dry steps and shrinks at the next
// frame 1 of "big idle" after that. Health lost while big stays lost: shrinking never raises it, and
// growing again gives back the big health it had when it shrank.
TEST_F(SpongeGlubbTest, GrowsInWaterShrinksAfterThirtyDryStepsAndKeepsHealthPerSize)
{
    heroObject.SetPosition(engine::Vec3{600.0f, 0.0f, 0.0f});
    SpongeGlubb& glubb = Make(100.0f);
    Step(3);
    const Int2 g = CellOf(glubb);
    AddWater(g.x + 1, g.y);
    int grewAt = -1;
    for (int step = 1; step <= 40 && grewAt < 0; ++step) {
        Step();
        if (glubb.m_Big) grewAt = step;
    }
    ASSERT_GT(grewAt, 0);
    EXPECT_EQ(Anim(glubb), "grow");
    EXPECT_FLOAT_EQ(glubb.m_Enemy->m_Health, static_cast<float>(glubb._healthBig));
    EXPECT_EQ(glubb.m_Enemy->m_GemValue, glubb._valueBig);
    EXPECT_EQ(glubb.m_Enemy->m_Damage, glubb._damageBig);
    EXPECT_NE(Grid().GetWaterTileWithinLevel(g.x + 1, g.y), nullptr) << "kept while it grows";

    // Big and hurt; it soaks the puddle up and, dry, shrinks once more than 30 steps have passed.
    glubb.m_Enemy->m_Health = 3.0f;
    int lastWet = 0;
    int shrankAt = -1;
    for (int step = 1; step <= 400 && shrankAt < 0; ++step) {
        Step();
        if (glubb.m_TimeSinceHitWater == 0) lastWet = step;
        if (!glubb.m_Big) shrankAt = step;
    }
    ASSERT_GT(shrankAt, 0);
    EXPECT_EQ(Grid().GetWaterTileWithinLevel(g.x + 1, g.y), nullptr) << "soaked up once big";
    EXPECT_GT(shrankAt - lastWet, kGlubbDrySteps);
    EXPECT_EQ(glubb.m_Animated->GetCurrentAnimation(), "shrink");
    Step();
    ASSERT_TRUE(glubb.m_WaterSource.Get());
    EXPECT_TRUE(glubb.m_WaterSource.Get()->GetObject().ActiveSelf()) << "it squeezes its water out while it shrinks";
    EXPECT_GT(glubb.m_WaterSource.Get()->GetObject().Position().y, glubb.GetObject().Position().y) << "above it, in its cell";
    EXPECT_FLOAT_EQ(glubb.m_Enemy->m_Health, 1.0f) << "no more than it had small";
    EXPECT_FLOAT_EQ(glubb.m_HealthBigSave, 3.0f);
    glubb.TrySetBig(true);
    EXPECT_FLOAT_EQ(glubb.m_Enemy->m_Health, 3.0f) << "the big health it had when it shrank";

    glubb.m_Enemy->m_Health = 0.5f;
    glubb.TrySetBig(false);
    EXPECT_FLOAT_EQ(glubb.m_Enemy->m_Health, 0.5f) << "lower than the small health: kept";
}

// It jumps toward the hero; with the glubb-repellent buff on the stage's hero it jumps away. A glubb
// let out of a bubble jumps at once.
TEST_F(SpongeGlubbTest, JumpsTowardTheHeroAwayUnderTheRepellentAndAtOnceFromABubble)
{
    stage.m_Player = &hero;
    for (const bool repellent : {false, true}) {
        SCOPED_TRACE(repellent ? "repellent" : "plain");
        hero.BUFF_GLUBB_REPELLENT = repellent;
        SpongeGlubb& glubb = Make(150.0f);
        heroObject.SetPosition(engine::Vec3{60.0f, 0.0f, 0.0f});   // left of it, in range
        bool jumped = false;
        for (int step = 0; step < 200 && !jumped; ++step) {
            Step();
            jumped = glubb.m_Jumping;
        }
        ASSERT_TRUE(jumped);
        const bool left = glubb.m_NextJumpDirection == PlayerInput::HOR_DIRECTION::LEFT;
        EXPECT_EQ(left, !repellent);
        EXPECT_EQ(glubb.m_Enemy->m_Body->Velocity().x < 0.0f, !repellent);
        engine::Destroy(&glubb.GetObject());
        Step();
    }
    hero.BUFF_GLUBB_REPELLENT = false;
    stage.m_Player = nullptr;

    heroObject.SetPosition(engine::Vec3{600.0f, 0.0f, 0.0f});
    SpongeGlubb& released = Make(100.0f);
    Step();
    released.GetObject().GetComponent<SpawnFromBubble>()->OnSpawnFromBubble();
    EXPECT_TRUE(released.m_SpawnedFromBubble);
    EXPECT_TRUE(released.m_Jumping);
    EXPECT_EQ(Anim(released), "small jump");
    EXPECT_FLOAT_EQ(released.m_Enemy->m_Body->Velocity().x, -released._jumpForceSmall.x) << "left unless aimed right";
    IReleasedFromBubble& marks = released;
    marks.SetSpawned(true);
    const engine::Handle<engine::SceneObject> handle(&released.GetObject());
    released.OnReset();
    Step(3);
    EXPECT_FALSE(handle.Get()) << "a released glubb leaves with the reset";
}

// Electrified water stuns it in its size's electrocute animation; the end of the electrocution brings
// back its idle.
TEST_F(SpongeGlubbTest, ElectrifiedWaterElectrocutesItInEitherSize)
{
    heroObject.SetPosition(engine::Vec3{600.0f, 0.0f, 0.0f});
    SpongeGlubb& glubb = Make(100.0f);
    Step(3);
    const Int2 g = CellOf(glubb);
    WaterTile& water = AddWater(g.x, g.y);
    water.m_Electrified = true;
    Step(2);
    EXPECT_TRUE(glubb.m_Enemy->m_Anim->IsState(Enemy::ELECTROCUTED));
    EXPECT_TRUE(Anim(glubb) == "small electrocute" || Anim(glubb) == "big electrocute");
    water.m_Electrified = false;
    glubb.m_Enemy->m_Health = 2000.0f;   // survives the finishing hit
    for (int step = 0; step < 80 && glubb.m_Enemy->m_Anim->IsState(Enemy::ELECTROCUTED); ++step) Step();
    EXPECT_FALSE(glubb.m_Enemy->m_Anim->IsState(Enemy::ELECTROCUTED));
    EXPECT_TRUE(Anim(glubb) == "small idle" || Anim(glubb) == "big idle" || Anim(glubb) == "grow");
}

// A big landing throws two sparks from the pool, 16 to either side, skating away at 95 with their
// colliders off for 22 steps, and one "amk splash" playing "splashdown".
TEST_F(SpongeGlubbTest, ABigLandingSplashesTwoSparksAndASplash)
{
    pooltest::PoolScope pool(
        pooltest::PoolScope::Entries{
            R"({"name": "amk pirrouettespark", "total": 2, "expandPool": true, "variants": ["amk pirrouettespark 0", "amk pirrouettespark 1"]},)"
            R"({"name": "amk splash", "total": 1, "expandPool": true, "variants": ["amk splash"]})"},
        world, ::testing::TempDir());
    heroObject.SetPosition(engine::Vec3{600.0f, 0.0f, 0.0f});
    SpongeGlubb& glubb = Make(150.0f);
    Step(3);
    glubb.TrySetBig(true);
    glubb.m_Animated->PlayAnimation("big jump", true);
    bool landed = false;
    for (int step = 0; step < 60 && !landed; ++step) {
        Step();
        landed = glubb.m_Animated->GetCurrentAnimation() == "big idle";
    }
    ASSERT_TRUE(landed);
    std::vector<AMKPirrouetteSparks*> sparks;
    for (AMKPirrouetteSparks* s : world.FindComponents<AMKPirrouetteSparks>()) {
        if (s->GetObject().ActiveInHierarchy()) sparks.push_back(s);
    }
    ASSERT_EQ(sparks.size(), 2u);
    int right = 0;
    for (AMKPirrouetteSparks* s : sparks) {
        EXPECT_FLOAT_EQ(s->TargetSpeed, 95.0f);
        EXPECT_GT(s->m_InactiveColliderTimer, 18);
        right += s->m_Direction == 1;
        const float dx = s->GetObject().Position().x - glubb.GetObject().Position().x;
        EXPECT_NEAR(std::abs(dx), 16.0f, 3.0f);
        EXPECT_EQ(s->m_Direction == 1, dx > 0.0f) << "each skates away from the glubb";
    }
    EXPECT_EQ(right, 1);
    EXPECT_EQ(pool.Live("amk splash"), 1);
}
