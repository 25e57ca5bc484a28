/*
 * Launches real hero digs at a nest and checks whether the nest starts shaking. The fixture makes
 * the room's level current on the stage before a nest is placed under it, and a table of cases
 * then gives the held direction, the nest's offset from the hero's feet and the expected outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Templates.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "gear/Nest.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "stage/StageController.hpp"

namespace {

// The hero's own swings in the dirt hall (dirt top at y -48) against a nest of the real template.
class NestHeroDigTest : public digtest::HeroDigTest {
protected:
    void SetUp() override
    {
        BuildRoom("dirt_hall.xml");
        Nest::RegisterTemplate();
        StageController::Instance()->m_CurrentLevel = room->level;
        StageController::Instance()->levels = {room->level};
    }
    Nest& PlaceNest(engine::Vec3 at)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(Nest::kTemplateName, at, &room->level->LevelObject());
        return *o.GetComponent<Nest>();
    }
};

TEST_F(NestHeroDigTest, TheHerosSwingShakesANestItReaches)
{
    struct Case {
        const char* name;
        const char* held;   // nullptr: the hero never swings
        engine::Vec3 nest;  // relative to the hero's feet
        bool shakes;
    };
    const Case cases[] = {
        {"a side swing at a nest beside him", "right", {24.0f, -2.0f, 0.0f}, true},
        {"a down swing at a nest in the dirt under him", "down", {0.0f, -14.0f, 0.0f}, true},
        {"a side swing away from the nest", "left", {40.0f, -2.0f, 0.0f}, false},
        {"no swing", nullptr, {24.0f, -2.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        const engine::Vec2 feet = p.Position();
        // The offset is added to where the hero stands: {24, -2} puts the nest 24 to his right and
        // 2 below his feet.
        Nest& nest = PlaceNest({feet.x + c.nest.x, feet.y + c.nest.y, 0.0f});
        StepFixed(2);
        ASSERT_NE(nest.m_Shake, nullptr);
        ASSERT_FALSE(nest.m_Shake->IsShaking());
        if (c.held) {
            Hold(c.held);
            StepFixed();
            p.LaunchDig(false, false);
        }
        bool shook = false;
        // Stops at the first shaking step, so a shake that ends early still counts; the cases
        // expecting none run all 30 steps.
        for (int step = 0; step < 30 && !shook; ++step) {
            StepFixed();
            shook = nest.m_Shake->IsShaking();
        }
        EXPECT_EQ(shook, c.shakes);
        if (c.held) Release(c.held);
        // Hero and nest go before the next case builds its own pair.
        engine::Destroy(&nest.GetObject());
        engine::Destroy(&p.GetObject());
        StepFixed(2);
    }
}

} // namespace
