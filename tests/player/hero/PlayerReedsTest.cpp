#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GroundTestSupport.hpp"
#include "engine/physics/Collider.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/ReedClump.hpp"

using herotest::GroundTest;

namespace {

class PlayerReedsTest : public GroundTest {
protected:
    PlayerReedsTest()
    {
        GroundObjectLinks::Reset();
        ReedClump::RegisterTemplates();
    }
    ~PlayerReedsTest() override { GroundObjectLinks::Reset(); }

    // A clump stands where the grid's reed pass puts one: its origin on the wall top, the floor at y 0.
    engine::SceneObject& Clump(float x)
    {
        engine::SceneObject& clump = engine::Templates::Instantiate(std::string(ReedClump::kTemplatePrefix) + "1", {x, 0.0f, 0.0f});
        return clump;
    }
};

// Reeds are plants on a wall top: the hero lands on the floor through them and walks through them.
// Standing on a clump put his feet 6 units up, out of the water he stood in.
TEST_F(PlayerReedsTest, TheHeroLandsAndWalksThroughAReedClumpOnTheFloor)
{
    struct Case {
        const char* name;
        engine::Vec2 start;
        const char* held;   // or none
        float clumpX;
    };
    const Case cases[] = {
        {"dropped onto a clump", {0.0f, 40.0f}, nullptr, 0.0f},
        {"walking into a clump", {-40.0f, 0.0f}, "right", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& clump = Clump(c.clumpX);
        const engine::Collider* box = clump.GetComponent<engine::Collider>();
        ASSERT_NE(box, nullptr) << "swings and digs still find the clump";
        Player& p = MakeHero(c.start);
        if (c.held) Hold(c.held);
        float highest = -1.0e9f;
        for (int i = 0; i < 60; ++i) {
            Settle(1);
            if (std::abs(p.Position().x - c.clumpX) < 6.0f) highest = std::max(highest, p.Position().y);
        }
        if (c.held) {
            Release(c.held);
            EXPECT_GT(p.Position().x, c.clumpX + 12.0f) << "walked on past the clump";
            EXPECT_LT(highest, 1.0f) << "not lifted onto the clump on the way";
        }
        EXPECT_NEAR(p.Position().y, 0.0f, 0.6f) << "stands on the floor, not on the clump";
        engine::Destroy(&p.GetObject());
        engine::Destroy(&clump);
        Settle(1);
    }
}

} // namespace
