#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.hpp"
#include "gear/relics/RelicTestSupport.hpp"
#include "gear/relics/thrown/Trowel.hpp"
#include "gear/relics/wands/DropSpark.hpp"
#include "gear/relics/wands/FireRod.hpp"
#include "gear/relics/wands/IceSpell.hpp"
#include "gear/relics/wands/WindRod.hpp"
#include "player/hero/Player.hpp"
#include "stage/portals/Teleportable.hpp"
#include "stage/portals/Teleporter.hpp"

namespace {
// Two portal ends whose teleporters the tests turn, and a floor far right of the room.
class RelicPortalTest : public RelicRoomTest {
protected:
    static constexpr float kX = 3000.0f;
    engine::SceneObject* inObject = nullptr;
    engine::SceneObject* outObject = nullptr;
    Teleporter* in = nullptr;
    Teleporter* out = nullptr;

    void SetUp() override
    {
        RelicRoomTest::SetUp();
        inObject = &world.CreateObject("relic portal in");
        outObject = &world.CreateObject("relic portal out");
        in = &inObject->AddComponent<Teleporter>();
        out = &outObject->AddComponent<Teleporter>();
        Block({kX, -40.0f}, {kX + 600.0f, 0.0f});
    }
    void Turn(float entry, float exit)
    {
        inObject->SetRotation(entry);
        outObject->SetRotation(exit);
    }
    Teleportable::OnTeleportData Pass(engine::Vec2 velocity = {}) const { return Teleportable::OnTeleportData(in, out, velocity); }
    static Teleportable& TravellerOf(const engine::SceneObject& object)
    {
        Teleportable* t = nullptr;
        EXPECT_TRUE(Teleportable::TryGetTeleportable(object, t));
        return *t;
    }
};
} // namespace

// Portals find a traveller on every relic object that can pass one; the flare's takes its
// velocity from its body, and a batted-back flare enters portals from 16 units further out.
TEST_F(RelicPortalTest, EveryRelicObjectCarriesAPortalTraveller)
{
    engine::SceneObject* flare = FireRod::Spawn(FireRod::kEnemyTemplate, true, {kX + 100.0f, 60.0f, 0.0f}, 1);
    ASSERT_NE(flare, nullptr);
    Teleportable& flareTraveller = TravellerOf(*flare);
    EXPECT_TRUE(flareTraveller.getVelocityFromBody);
    EXPECT_EQ(flareTraveller.Body(), flare->GetComponent<engine::Rigidbody>());
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    Destructible::HitData swing;
    swing.player = &hero;
    flare->GetComponent<FireRod>()->OnHitByPlayer(swing);
    EXPECT_EQ(flareTraveller.entranceThresholdLeft, -16);
    EXPECT_EQ(flareTraveller.entranceThresholdRight, -16);
    EXPECT_EQ(flareTraveller.entranceThresholdUp, -16);
    EXPECT_EQ(flareTraveller.entranceThresholdDown, -16);

    engine::SceneObject* gust = WindRod::Spawn(WindRod::kTemplate, true, {kX + 200.0f, 60.0f, 0.0f}, nullptr, 1);
    ASSERT_NE(gust, nullptr);
    EXPECT_TRUE(TravellerOf(*gust).getVelocityFromBody);
    engine::SceneObject* spell = IceSpell::Spawn(IceSpell::kTemplate, true, {kX + 300.0f, 60.0f, 0.0f}, 1, false);
    ASSERT_NE(spell, nullptr);
    EXPECT_FALSE(TravellerOf(*spell).getVelocityFromBody) << "it moves by its own steps";
}

// Through a portal a falling gust dissipates at the exit velocity; a crawling one turns back
// between portals of one rotation only.
TEST_F(RelicPortalTest, PortalsReachTheGust)
{
    WindRod& falling = *WindRod::Spawn(WindRod::kTemplate, true, {kX + 100.0f, 200.0f, 0.0f}, nullptr, 1)->GetComponent<WindRod>();
    TravellerOf(falling.GetObject()).onTeleportMove.Invoke(Pass({0.0f, -90.0f}));
    EXPECT_TRUE(falling.IsDissipating());
    EXPECT_FLOAT_EQ(falling.body->Velocity().y, -90.0f);

    WindRod& crawling = *WindRod::Spawn(WindRod::kTemplate, true, {kX + 300.0f, 12.0f}, nullptr, 1)->GetComponent<WindRod>();
    for (int i = 0; i < 120 && crawling.IsFalling(); ++i) StepFixed();
    ASSERT_FALSE(crawling.IsFalling());
    Teleportable& traveller = TravellerOf(crawling.GetObject());
    Turn(0.0f, 90.0f);
    traveller.onTeleportMove.Invoke(Pass());
    EXPECT_EQ(crawling.MoveFactor(), 1) << "portals of different rotations";
    Turn(90.0f, 90.0f);
    traveller.onTeleportMove.Invoke(Pass());
    EXPECT_EQ(crawling.MoveFactor(), -1);
}

// A drop spark gives its portal traveller its unit travel direction each step and counts its
// passages: the fifth ends it 30 steps later.
TEST_F(RelicPortalTest, PortalsCountADropSparksPassages)
{
    DropSpark* spark = DropSpark::Spawn({kX + 20.0f, 0.0f, 0.0f}, false);
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(spark->m_Teleportable, nullptr);
    StepFixed();
    EXPECT_FLOAT_EQ(spark->m_Teleportable->CurrentVelocity.x, spark->TravelDirection().x);
    EXPECT_FLOAT_EQ(spark->m_Teleportable->CurrentVelocity.y, spark->TravelDirection().y);
    EXPECT_FLOAT_EQ(spark->m_Teleportable->CurrentVelocity.x, -1.0f);
    spark->GetObject().SetPosition(engine::Vec3{kX + 500.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) spark->m_Teleportable->onTeleport.Invoke(Pass());
    EXPECT_EQ(spark->NumTeleports(), 5);
    int steps = 0;
    while (spark->Active() && steps < 40) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(steps, 30);
}

// A trowel's portal traveller turns its flight through portals of one rotation only: by (-1, 1)
// for side portals, (1, -1) for floor and ceiling ones; it stays on the diagonal at its speed.
TEST_F(RelicPortalTest, PortalsTurnATrowelOfTheSameRotationOnly)
{
    struct Case {
        const char* name;
        float entry, exit;
        engine::Vec2 sign;   // of the velocity after the pass, thrown right and down
    };
    const Case kCases[] = {
        {"side portals", 90.0f, 90.0f, {-1.0f, -1.0f}},
        {"floor portals", 0.0f, 0.0f, {1.0f, 1.0f}},
        {"different rotations", 0.0f, 90.0f, {1.0f, -1.0f}},
    };
    Player& hero = world.CreateObject("trowel thrower").AddComponent<Player>();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        hero.GetObject().SetPosition(engine::Vec3{kX + 100.0f, 200.0f, 0.0f});
        Trowel* trowel = Trowel::SpawnFromPlayer(hero, true);
        ASSERT_NE(trowel, nullptr);
        Turn(c.entry, c.exit);
        TravellerOf(trowel->GetObject()).onTeleportMove.Invoke(Pass());
        const engine::Vec2 v = trowel->m_Body->Velocity();
        EXPECT_GT(v.x * c.sign.x, 0.0f);
        EXPECT_GT(v.y * c.sign.y, 0.0f);
        EXPECT_NEAR(v.Length(), trowel->m_Speed, 0.01f);
        engine::Destroy(&trowel->GetObject());
        StepFixed();
    }
    Trowel::TotalTrowels = 0;
}
