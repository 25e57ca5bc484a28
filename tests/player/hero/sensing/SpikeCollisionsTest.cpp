/*
 * Checks in two stages how a contact with spikes ends in damage or in none. The edge test takes a
 * contact, the hero's previous position and the input, says whether the pointed face was met, and
 * leaves the spike's bounds and direction on the object. The processing step then weighs a
 * registered spike against the other colliders listed for the same step, and deals the damage or
 * drops it. Tests of the second stage therefore list the colliders, run the edge test, register
 * the spike and process, in that order.
 */
#include <gtest/gtest.h>

#include "player/hero/ContactTestSupport.hpp"

using herotest::ContactTest;
using herotest::TestDamage;
using SPIKE_DIR = SpikeCollisions::SPIKE_DIR;

namespace {
constexpr float kSpikesHigh = herotest::kHigh;
}

class SpikeCollisionsTest : public ContactTest {};

TEST_F(SpikeCollisionsTest, TheEdgeTestMeetsOnlyThePointedFace)
{
    struct Case {
        const char* name;
        float rotation;
        engine::Vec2 heroFromSpike;
        float movedX;   // since the last step
        PlayerInput::HOR_DIRECTION held;
        bool meets;
        // Also expected when the spikes are not met, because the direction follows from the
        // rotation. The 45 degree case leaves it unchecked.
        SPIKE_DIR dir;
    };
    using D = PlayerInput::HOR_DIRECTION;
    // Offsets run from the spike's centre to the hero's position. The cell is 16 wide and high, so
    // {0, 8} lies on its top edge, while x 14 is 6 beyond its right edge at 8.
    const Case kCases[] = {
        {"floor spikes under the hero", 0.0f, {0.0f, 8.0f}, 0.0f, D::NONE, true, SPIKE_DIR::BOTTOM},
        {"floor spikes just beside the hero", 0.0f, {14.0f, 8.0f}, 0.0f, D::NONE, false, SPIKE_DIR::BOTTOM},
        {"ceiling spikes", 180.0f, {3.0f, -30.0f}, 0.0f, D::NONE, true, SPIKE_DIR::TOP},
        {"wall spikes pointing right, walked into", 270.0f, {13.0f, -8.0f}, -1.0f, D::NONE, true, SPIKE_DIR::LEFT},
        {"the same turned by -90", -90.0f, {13.0f, -8.0f}, -1.0f, D::NONE, true, SPIKE_DIR::LEFT},
        {"wall spikes pointing right, held into", 270.0f, {13.0f, -8.0f}, 0.0f, D::LEFT, true, SPIKE_DIR::LEFT},
        {"wall spikes pointing right, standing still", 270.0f, {13.0f, -8.0f}, 0.0f, D::NONE, false, SPIKE_DIR::LEFT},
        {"wall spikes pointing right, moving away", 270.0f, {13.0f, -8.0f}, 1.0f, D::RIGHT, false, SPIKE_DIR::LEFT},
        {"wall spikes pointing left, walked into", 90.0f, {-13.0f, -8.0f}, 1.0f, D::NONE, true, SPIKE_DIR::RIGHT},
        {"turned by 45", 45.0f, {0.0f, 8.0f}, 0.0f, D::NONE, false, SPIKE_DIR::BOTTOM},
    };
    Player& p = MakeHero({0.0f, kSpikesHigh});
    engine::SceneObject& spike = Box({0.0f, kSpikesHigh}, {16.0f, 16.0f}, "Spike", "kill player");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        spike.SetLocalRotation(c.rotation);
        const engine::Vec2 at = engine::Vec2{0.0f, kSpikesHigh} + c.heroFromSpike;
        p.Body()->SetPosition(at);
        p.GetObject().SetPosition(at);
        service->SetHorDirection(c.held);
        const engine::Collision touch = Touch(p, spike);
        SpikeCollisions& spikes = *p.Spikes();
        // The second argument is the position one step earlier: with x 13 and movedX -1 it is 14,
        // so the hero has moved left, towards points that face right. Without movement, a wall
        // counts only if the direction into it is held.
        EXPECT_EQ(spikes.CheckSpikeCollisionEdge(touch, at - engine::Vec2{c.movedX, 0.0f}, service), c.meets);
        // The bounds stay those of the unturned cell, even at 45 degrees, where a box around the
        // turned square would reach about 11.3 from the centre.
        EXPECT_FLOAT_EQ(spikes.spikeTop, kSpikesHigh + 8.0f);
        EXPECT_FLOAT_EQ(spikes.spikeLeft, -8.0f);
        if (c.rotation != 45.0f) {
            EXPECT_EQ(spikes.spikeDir, c.dir);
        }
    }
}

TEST_F(SpikeCollisionsTest, OtherContactsShieldTheHeroOnlyWhenFlushWithTheSpikes)
{
    // The shield's edges decide the rows. Ground centred at x 16 spans 8..24, and with its top
    // level with the spikes' top it shields; raised by 2 it does not. Under ceiling spikes a block
    // centred at 12 starts at x 4 and shields a hero at 0, while one centred at 20 starts at 12
    // and does not. For walls, a right face at 8 is flush with the spikes and one at 10 sticks
    // out.
    struct Case {
        const char* name;
        float rotation;
        engine::Vec2 hero;   // the hero's position
        engine::Vec2 shieldCentre, shieldSize;   // no shield when the size is zero
        bool hurt;
    };
    // The spike cell spans x -8..8 and y kSpikesHigh-8..kSpikesHigh+8.
    const Case kCases[] = {
        {"floor spikes alone", 0.0f, {0.0f, kSpikesHigh + 8.0f}, {}, {}, true},
        {"flush ground beside them", 0.0f, {4.0f, kSpikesHigh + 8.0f}, {16.0f, kSpikesHigh}, {16.0f, 16.0f}, false},
        {"ground rising above them", 0.0f, {4.0f, kSpikesHigh + 8.0f}, {16.0f, kSpikesHigh + 2.0f}, {16.0f, 16.0f}, true},
        {"ceiling spikes, ceiling over the hero", 180.0f, {0.0f, kSpikesHigh - 30.0f}, {12.0f, kSpikesHigh}, {16.0f, 16.0f}, false},
        {"ceiling spikes, ceiling beyond the band", 180.0f, {0.0f, kSpikesHigh - 30.0f}, {20.0f, kSpikesHigh}, {16.0f, 16.0f}, true},
        {"wall spikes, flush wall below", 270.0f, {13.0f, kSpikesHigh}, {0.0f, kSpikesHigh - 16.0f}, {16.0f, 16.0f}, false},
        {"wall spikes, wall sticking out", 270.0f, {13.0f, kSpikesHigh}, {2.0f, kSpikesHigh - 16.0f}, {16.0f, 16.0f}, true},
    };
    Player& p = MakeHero({0.0f, kSpikesHigh});
    float dx = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Without a fresh start, damage from an earlier case could carry over into this one.
        StageController::SetHealth(kHealth);
        Recover(p);
        // Boxes of earlier cases stay in the scene, so each case is built 200 further along, out
        // of their reach.
        dx += 200.0f;
        engine::SceneObject& spike = Box({dx, kSpikesHigh}, {16.0f, 16.0f}, "Spike", "kill player", c.rotation);
        auto& damage = spike.AddComponent<TestDamage>();
        damage.points = 2;
        damage.spikeDetection = true;
        const engine::Vec2 at{dx + c.hero.x, c.hero.y};
        p.Body()->SetPosition(at);
        p.GetObject().SetPosition(at);
        SpikeCollisions& spikes = *p.Spikes();
        if (c.shieldSize.x > 0.0f) {
            engine::SceneObject& shield = Box({dx + c.shieldCentre.x, c.shieldCentre.y}, c.shieldSize);
            spikes.nonSpikeColliders.emplace_back(shield.GetComponent<engine::Collider>());
        }
        // As the contact handler does: every collider goes on the list, a registered spike comes off again.
        spikes.nonSpikeColliders.emplace_back(spike.GetComponent<engine::Collider>());
        const engine::Collision touch = Touch(p, spike);
        // The edge test below gets the same position twice, so the hero has not moved. Wall spikes
        // then need the held direction to be met, or the assertion would end the test.
        service->SetHorDirection(c.rotation == 270.0f ? PlayerInput::HOR_DIRECTION::LEFT : PlayerInput::HOR_DIRECTION::NONE);
        ASSERT_TRUE(spikes.CheckSpikeCollisionEdge(touch, at, service));
        spikes.RegisterSpikeCollision(spike, damage);
        spikes.ProcessSpikeCollisions(p);
        EXPECT_EQ(Lost(), c.hurt ? 2 : 0);
        EXPECT_FALSE(spikes.hasHitSpikes);
        EXPECT_TRUE(spikes.nonSpikeColliders.empty()) << "each step is decided and forgotten";
    }
}

TEST_F(SpikeCollisionsTest, ADestroyedShieldNoLongerShields)
{
    Player& p = MakeHero({0.0f, kSpikesHigh});
    engine::SceneObject& spike = Box({0.0f, kSpikesHigh}, {16.0f, 16.0f}, "Spike", "kill player");
    auto& damage = spike.AddComponent<TestDamage>();
    damage.points = 2;
    engine::SceneObject& ground = Box({16.0f, kSpikesHigh}, {16.0f, 16.0f});
    SpikeCollisions& spikes = *p.Spikes();
    spikes.nonSpikeColliders.emplace_back(ground.GetComponent<engine::Collider>());
    spikes.nonSpikeColliders.emplace_back(spike.GetComponent<engine::Collider>());
    // The same layout as the flush ground row above, where a live shield prevents the damage. The
    // loss of 2 at the end thus comes from the ground being gone.
    p.Body()->SetPosition({4.0f, kSpikesHigh + 8.0f});
    p.GetObject().SetPosition(engine::Vec2{4.0f, kSpikesHigh + 8.0f});
    // Floor spikes need neither movement nor a held direction, so a null input service is enough
    // here.
    ASSERT_TRUE(spikes.CheckSpikeCollisionEdge(Touch(p, spike), {4.0f, kSpikesHigh + 8.0f}, nullptr));
    spikes.RegisterSpikeCollision(spike, damage);
    // Destroyed after it was listed and after the spike was registered, so the entry refers to an
    // object that is gone by the time the step is processed.
    engine::Destroy(&ground);
    env.RunFrame(0.0);   // destruction happens at the frame's end
    spikes.ProcessSpikeCollisions(p);
    EXPECT_EQ(Lost(), 2);
}
