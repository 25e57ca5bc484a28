// The item the nightmare takes: it flies up over the hero, hovers fifteen steps, shakes at the burn's
// frames 11 and 44 (both, even when the frames jump past them), shrinks and is gone after frame 85.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "story/nightmare/ZirovemareLostItem.hpp"

namespace {

// The fixture drives an item by hand through its stages: FLY, HOVER, BURN and DONE. Step advances
// the item, while the burn's progress is read from the frame of its effect's animation.
class ZirovemareLostItemTest : public engine::test::WorldTest {
protected:
    ZirovemareLostItemTest() { ZirovemareLostItemTemplates::RegisterTemplates(); }
    ZirovemareLostItem& Make(engine::Vec2 at)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(ZirovemareLostItem::kTemplate, {at.x, at.y, 0.0f});
        return *o.GetComponent<ZirovemareLostItem>();
    }
    static Animated& Burn(ZirovemareLostItem& item) { return *item.m_Effect.Get()->GetComponent<Animated>(); }
    // Drives the burn by hand: the effect shows this frame on the next step.
    void BurnAt(ZirovemareLostItem& item, int frame)
    {
        // The frame has to be set before the step, since that step is the one that reacts to it.
        Burn(item).SetCurrentFrame(frame);
        item.Step();
    }
};

TEST_F(ZirovemareLostItemTest, ItFliesToThirtySixAboveTheHeroThenHovers)
{
    struct Case {
        const char* name;
        engine::Vec2 start;
        int flightSteps;
    };
    // The target is (0, 36) for a hero at the origin.
    const std::vector<Case> cases = {
        {"from twenty above the hero", {0.0f, 20.0f}, 32},
        {"within half a unit", {0.0f, 35.7f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZirovemareLostItem& item = Make(c.start);
        item.InitAt({0.0f, 0.0f}, "NO_SUCH_ITEM");
        int steps = 0;
        // The cap of 200 turns an item that never arrives into a wrong step count instead of an
        // endless loop.
        while (item.Stage() == ZirovemareLostItem::STAGE::FLY && steps < 200) {
            item.Step();
            ++steps;
        }
        EXPECT_EQ(steps, c.flightSteps);
        EXPECT_NEAR(item.GetObject().Position().y, 36.0f, 1e-4);
        // One step short of the full hover the item must still be hovering; the next one starts
        // the burn and switches its effect on.
        for (int i = 0; i < ZirovemareLostItem::kHoverSteps - 1; ++i) item.Step();
        EXPECT_EQ(item.Stage(), ZirovemareLostItem::STAGE::HOVER);
        item.Step();
        EXPECT_EQ(item.Stage(), ZirovemareLostItem::STAGE::BURN);
        EXPECT_TRUE(item.m_Effect.Get()->ActiveSelf());
        engine::Destroy(&item.GetObject());
    }
}

TEST_F(ZirovemareLostItemTest, BothShakesComeEvenWhenTheFramesJump)
{
    struct Case {
        const char* name;
        std::vector<int> frames;
        std::vector<int> shakesAfter;
    };
    // At most one shake comes per step. The jump from 5 to 50 passes both marks, yet the count is
    // 1 after that step and reaches 2 only on the following step at 51.
    const std::vector<Case> cases = {
        {"frame by frame", {5, 11, 12, 43, 44, 45}, {0, 1, 1, 1, 2, 2}},
        {"one jump past both marks", {5, 50, 51}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZirovemareLostItem& item = Make({0.0f, 36.0f});
        item.InitAt({0.0f, 0.0f}, "NO_SUCH_ITEM");
        while (item.Stage() != ZirovemareLostItem::STAGE::BURN) item.Step();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            BurnAt(item, c.frames[i]);
            EXPECT_EQ(item.Shakes(), c.shakesAfter[i]) << "frame " << c.frames[i];
        }
        engine::Destroy(&item.GetObject());
    }
}

TEST_F(ZirovemareLostItemTest, ItShrinksAndBurnsAwayLeavingItsEffect)
{
    ZirovemareLostItem& item = Make({0.0f, 36.0f});
    item.InitAt({0.0f, 0.0f}, "NO_SUCH_ITEM");
    while (item.Stage() != ZirovemareLostItem::STAGE::BURN) item.Step();
    // The handle is copied while the item still exists, because the effect is looked at after the
    // item has gone.
    const engine::Handle<engine::SceneObject> effect = item.m_Effect;
    BurnAt(item, 70);
    EXPECT_FLOAT_EQ(item.GetObject().LocalScale().x, 0.9f);
    BurnAt(item, 80);
    EXPECT_FLOAT_EQ(item.GetObject().LocalScale().x, 0.8f);
    EXPECT_GT(item.Embers(), 0);
    // Frame 86 is the first one past 85, so this step finishes the item.
    BurnAt(item, 86);
    EXPECT_EQ(item.Stage(), ZirovemareLostItem::STAGE::DONE);
    StepFixed();
    ASSERT_TRUE(effect.Get()) << "the effect outlives the item";
    // The effect has been detached from the item, so it does not go down with its former parent.
    EXPECT_EQ(effect.Get()->Parent(), nullptr);
}

} // namespace
