/*
 * Builds a fountain with an inactive source as its child, plays its "appear" clip and checks that
 * the source is switched on and moved to the fountain's parent only once the clip is over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/objects/DirtPileFountain.hpp"

namespace {

Animated::ANIMATION Clip(const std::string& name, int frames, bool loop)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = 10.0f;
    a.loop = loop;
    // Frames are numbered after the clip, so "appear" with 3 frames holds appear0 to appear2 and
    // lasts 0.3 seconds at 10 frames a second.
    for (int i = 0; i < frames; ++i) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = name + std::to_string(i);
        a.sprites.push_back(s);
    }
    return a;
}

class DirtPileFountainTest : public engine::test::WorldTest {};

// The source waits, inactive and under the fountain, until "appear" has played to its end; then it
// is on and under the fountain's parent, where it was in the world.
TEST_F(DirtPileFountainTest, TheSourceTurnsOnUnderTheParentWhenTheFountainHasAppeared)
{
    engine::SceneObject& level = world.CreateObject("level");
    engine::SceneObject& fountainObject = level.CreateChild("fountain");
    fountainObject.SetLocalPosition(engine::Vec3{40.0f, -16.0f, 0.0f});
    fountainObject.AddComponent<engine::SpriteRenderer>();
    // "appear" must not loop, or it would have no end for the source to wait for.
    std::vector<Animated::ANIMATION> clips{Clip("appear", 3, false), Clip("idle", 2, true)};
    Animated& anim = fountainObject.AddComponent<Animated>(std::move(clips));
    engine::SceneObject& source = fountainObject.CreateChild("source");
    source.SetLocalPosition(engine::Vec3{0.0f, 4.0f, 0.0f});
    source.SetActive(false);
    DirtPileFountain& fountain = fountainObject.AddComponent<DirtPileFountain>();
    fountain.m_Source = engine::Handle<engine::SceneObject>(&source);
    anim.PlayAnimation("appear", true);
    StepFixed(2);
    EXPECT_FALSE(source.ActiveSelf()) << "not before the animation ends";
    EXPECT_EQ(source.Parent(), &fountainObject);
    StepFixed(30);
    EXPECT_TRUE(source.ActiveSelf());
    EXPECT_EQ(source.Parent(), &level);
    EXPECT_FLOAT_EQ(source.Position().x, 40.0f);
    // The local offset of 4 was relative to the fountain at y = -16, so the world height is -12,
    // and the change of parent has to keep it.
    EXPECT_FLOAT_EQ(source.Position().y, -12.0f);
}

} // namespace
