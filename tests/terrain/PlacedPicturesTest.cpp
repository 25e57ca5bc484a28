// Placed pieces of moving ground, outlets and walls show their own pictures, at the size their
// descriptions give, from their first steps: also a platform that never moves and the roller of a
// belt switched off before it ran (their animators stop before showing a frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/TerrainTemplates.hpp"

namespace {

class PlacedPicturesTest : public engine::test::WorldTest {
protected:
    PlacedPicturesTest() { TerrainTemplates::RegisterAll(); }
};

TEST_F(PlacedPicturesTest, EachPieceShowsItsPictureAtItsSize)
{
    const struct {
        const char* name;
        engine::Vec2 size;
        bool stopped;   // its animator is switched off at once, as a still platform or an idle belt's
    } kCases[] = {
        {"M_platform", {32.0f, 8.0f}, true},
        {"M_platform_triggered", {32.0f, 8.0f}, true},
        {"Conveyor_roller_left_top", {16.0f, 16.0f}, true},
        {"Conveyor_roller_end", {16.0f, 16.0f}, true},
        {"Conveyor_roller_left_top", {16.0f, 16.0f}, false},
        {"Crystal_core_platform", {32.0f, 12.0f}, false},
        {"Bombable_wall_1", {16.0f, 32.0f}, false},
        {"Bombable_wall_7", {16.0f, 32.0f}, false},
        {"Water_source", {16.0f, 16.0f}, false},
        {"Water_source_left", {16.0f, 16.0f}, false},
    };
    float x = 0.0f;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + (c.stopped ? " (stopped)" : ""));
        // Apart, so that no piece's collider covers the next (an outlet inside a solid shows nothing).
        x += 100.0f;
        engine::SceneObject& object = engine::Templates::Instantiate(c.name, {x, 0.0f, 0.0f});
        if (c.stopped)
            for (Animated* anim : object.GetComponentsInChildren<Animated>(true)) anim->SetEnabled(false);
        StepFixed(3);
        std::vector<engine::Vec2> shown;
        for (engine::SpriteRenderer* r : object.GetComponentsInChildren<engine::SpriteRenderer>(true))
            if (r->GetSprite()) shown.push_back(r->GetSprite()->Size());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].x, c.size.x);
        EXPECT_EQ(shown[0].y, c.size.y);
        engine::Destroy(&object);
    }
}

} // namespace
