/*
 * Checks the spike hazard from its component defaults up to its effect on a hero. The fixture
 * registers the spike template and sets the static stage state, tests place blocks through one
 * helper, and the later ones step physics and read StageController's health to see whether contact
 * hurt. Health is static too, so each test that measures damage first sets it to 20.
 */
#include <gtest/gtest.h>

#include "enemies/framework/DoDamage.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "player/hero/HeroTestSupport.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"

namespace {
class SpikeBlockTest : public herotest::HeroTest {
protected:
    // Off the hub, where hits cost health.
    SpikeBlockTest()
    {
        // Must come before any Spike() call, which instantiates this template by name.
        DoDamage::RegisterSpikeTemplate();
        StageController::Stage = 1;
    }
    ~SpikeBlockTest() override
    {
        // Stage and health are static and outlive the fixture, so they are put back for whichever
        // test runs next.
        StageController::Stage = 0;
        StageController::SetHealth(StageController::kStartHealth);
    }

    // The centre is the middle of a 16 by 16 cell, so a block at y 392 has its top at 400.
    engine::SceneObject& Spike(engine::Vec2 centre)
    {
        return engine::Templates::Instantiate(DoDamage::kSpikeTemplate, {centre.x, centre.y, 0.0f});
    }
};

TEST_F(SpikeBlockTest, ANewSourceDealsOnePointOfPlainDamage)
{
    engine::SceneObject& o = world.CreateObject("source");
    const DoDamage& d = o.AddComponent<DoDamage>();
    EXPECT_EQ(d.DamagePoints(), 1);
    EXPECT_FALSE(d.IsSpike() || d.UseSpikeDetection() || d.IsIce() || d.Electrocutes());
    EXPECT_TRUE(d.m_UseDefaultElectrocutionDamage);
}

// Every spike a room's "Spike" cell can become (the themes' and special rooms' own) is the same block.
TEST_F(SpikeBlockTest, TheSpikeBlockIsASolidCellOnTheSpikeLayerMetThroughItsEdge)
{
    for (std::string_view name : DoDamage::kSpikeTemplates) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(engine::Templates::Has(name));
        engine::SceneObject& o = engine::Templates::Instantiate(std::string(name), {8.0f, 300.0f, 0.0f});
        EXPECT_EQ(o.Layer(), engine::Layers::NameToLayer("Spike"));
        EXPECT_TRUE(o.CompareTag("kill player"));
        const DoDamage* d = o.GetComponent<DoDamage>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DamagePoints(), 2);
        EXPECT_TRUE(d->UseSpikeDetection());
        const auto* box = o.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->IsTrigger());
        EXPECT_EQ(box->Size(), (engine::Vec2{16.0f, 16.0f}));
        const ObjectImporter* importer = o.GetComponent<ObjectImporter>();
        ASSERT_NE(importer, nullptr);
        EXPECT_TRUE(importer->m_AllowRotation) << "turned by its cell";
        // Each pass removes its block, as all of them are placed at the same point.
        engine::Destroy(&o);
    }
}

TEST_F(SpikeBlockTest, AHeroLandingOnSpikesIsHurtUnlessFlushGroundShieldsIt)
{
    struct Case {
        const char* name;
        float heroX;   // spikes span x 200..264, flush ground from 264 on
        bool hurt;
    };
    const Case kCases[] = {{"on the spikes alone", 224.0f, true}, {"on the spikes and the flush ground", 264.0f, false}};
    // Centres 208, 224, 240 and 256, each 8 wide either side, give the 200..264 span. The ground
    // is 64 wide about 296, so it starts at 264 with its top also at 400.
    for (int i = 0; i < 4; ++i) Spike({208.0f + 16.0f * i, 392.0f});
    auto& ground = world.CreateObject("ground");
    ground.AddComponent<engine::BoxCollider>().SetSize({64.0f, 16.0f});
    ground.SetLocalPosition(engine::Vec2{296.0f, 392.0f});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StageController::SetHealth(20);
        Player& p = MakeHero({c.heroX, 420.0f});
        StepFixed(40);
        EXPECT_NEAR(p.Position().y, 400.0f, 0.5f) << "spikes are solid";
        if (c.hurt) {
            EXPECT_LT(StageController::Health(), 20);
        } else {
            EXPECT_EQ(StageController::Health(), 20);
        }
        engine::Destroy(&p.GetObject());
        // Runs a zero-length frame between removing this hero and making the next.
        env.RunFrame(0.0);
    }
}

TEST_F(SpikeBlockTest, WallSpikesHurtOnlyAHeroWalkingIntoThem)
{
    // A column of spikes pointing left, their points at x 292.
    for (int i = 0; i < 3; ++i) Spike({300.0f, 8.0f + 16.0f * i}).SetLocalRotation(90.0f);
    Player& p = MakeHero({250.0f, 0.0f});
    Settle();
    // Set after settling, so only the walk can lower it.
    StageController::SetHealth(20);
    Hold("right");
    StepFixed(60);
    EXPECT_GT(p.Position().x, 280.0f) << "against the spikes";
    EXPECT_LT(p.Position().x, 292.0f) << "spikes are solid";
    EXPECT_LT(StageController::Health(), 20) << "walking into them hurts";
    Release("right");
    StepFixed(20);
    // Refilled 20 steps after the release, so damage left over from the walk is not counted in the
    // 40 steps of standing.
    StageController::SetHealth(20);
    StepFixed(40);
    EXPECT_EQ(StageController::Health(), 20) << "standing against them without holding is safe";
}
} // namespace
