#include <gtest/gtest.h>

#include <algorithm>

#include "gear/relics/wands/FlareRazerWave.hpp"
#include "gear/relics/RelicTestSupport.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"

namespace {
class FlareRazerWaveTest : public RelicRoomTest {
protected:
    static constexpr float kX = 3000.0f;

    std::vector<FlareRazerFlame*> Flames() const
    {
        std::vector<FlareRazerFlame*> live;
        for (FlareRazerFlame* f : world.FindComponents<FlareRazerFlame>()) {
            if (!f->GetObject().IsDestroyed()) live.push_back(f);
        }
        std::sort(live.begin(), live.end(), [](const FlareRazerFlame* a, const FlareRazerFlame* b) {
            return a->GetObject().Position().x < b->GetObject().Position().x;
        });
        return live;
    }
    void Clear()
    {
        for (FlareRazerFlame* f : Flames()) engine::Destroy(&f->GetObject());
        StepFixed();
    }
};
} // namespace

// On flat ground a wave plants a flame at once and one 20 units on six steps later, then goes; the
// other way alike. Over a gap or under an overhang it plants nothing and goes.
TEST_F(FlareRazerWaveTest, FlamesComeAtSteps0And6OnlyOverClearGround)
{
    Block({kX, -40.0f}, {kX + 100.0f, 0.0f});
    Block({kX + 200.0f, -40.0f}, {kX + 300.0f, 0.0f});
    Block({kX + 210.0f, 6.0f}, {kX + 240.0f, 20.0f});   // an overhang 6 above the floor
    struct Case {
        const char* what;
        float x;
        float dir;
        std::vector<float> flames;
    };
    const Case cases[] = {
        {"right", kX + 40.0f, 1.0f, {kX + 40.0f, kX + 60.0f}},
        {"left", kX + 40.0f, -1.0f, {kX + 20.0f, kX + 40.0f}},
        {"over a gap", kX + 150.0f, 1.0f, {}},
        {"under an overhang", kX + 220.0f, 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlareRazerWave* wave = FlareRazerWave::Spawn({c.x, 0.0f, 2.0f}, {c.dir, 0.0f});
        ASSERT_NE(wave, nullptr);
        engine::Handle<engine::SceneObject> handle(&wave->GetObject());
        StepFixed();
        EXPECT_EQ(Flames().size(), c.flames.empty() ? 0u : 1u) << "step 0";
        StepFixed(5);
        EXPECT_EQ(Flames().size(), c.flames.empty() ? 0u : 1u) << "steps 1 to 5";
        StepFixed();
        const std::vector<FlareRazerFlame*> flames = Flames();
        ASSERT_EQ(flames.size(), c.flames.size());
        for (size_t i = 0; i < flames.size(); ++i) EXPECT_FLOAT_EQ(flames[i]->GetObject().Position().x, c.flames[i]);
        StepFixed();
        EXPECT_FALSE(handle) << "the wave is gone";
        Clear();
    }
}

// A flame planted in water shows "in water", never hurts, and ends its wave; a dry one hurts from its
// fifth step to its fifteenth.
TEST_F(FlareRazerWaveTest, InWaterAFlameHurtsNothingAndEndsItsWave)
{
    // In the room: row 13 of cells is open above the floor at row 14.
    AddWater(4, 13);
    const engine::Vec2 wet = Cell(4, 13);
    const engine::Vec2 dry = Cell(25, 13);
    FlareRazerWave* inWater = FlareRazerWave::Spawn({wet.x, wet.y - 4.0f, 2.0f}, {1.0f, 0.0f});
    FlareRazerWave* onDry = FlareRazerWave::Spawn({dry.x, dry.y - 4.0f, 2.0f}, {1.0f, 0.0f});
    ASSERT_TRUE(inWater && onDry);
    engine::Handle<engine::SceneObject> wetWave(&inWater->GetObject());
    StepFixed();
    EXPECT_FALSE(wetWave);
    std::vector<FlareRazerFlame*> flames = Flames();
    ASSERT_EQ(flames.size(), 2u);
    FlareRazerFlame* wetFlame = flames[0];
    FlareRazerFlame* dryFlame = flames[1];
    EXPECT_TRUE(wetFlame->InWater());
    EXPECT_FALSE(dryFlame->InWater());
    for (int step = 1; step <= 16; ++step) {
        SCOPED_TRACE(step);
        StepFixed();
        EXPECT_FALSE(wetFlame->m_AttackTrigger->ActiveSelf());
        EXPECT_EQ(dryFlame->m_AttackTrigger->ActiveSelf(), dryFlame->Timer() >= 5 && dryFlame->Timer() <= 15);
    }
}

namespace {
class FlareRazerDigTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        room = std::make_unique<digtest::DirtRoom>(world, "dirt_field.xml");
        GearInstall::RegisterTemplates();
        StageController::Instance()->m_CurrentLevel = room->level;
    }
    void TearDown() override { room.reset(); }
    std::unique_ptr<digtest::DirtRoom> room;
};
} // namespace

// On its fifth step a flame digs a 32 x 50 block 28 above it, shifted 8 units toward the hero.
TEST_F(FlareRazerDigTest, AFlameDigsTowardTheHero)
{
    struct Case {
        const char* what;
        float heroX;
        int dugColumn;
        int keptColumn;
    };
    // The flame stands at x 80 on the bottom of row 17. A dig takes the cells its box touches: unshifted
    // (x 64..96) it would take columns 7 and 12 too; 8 to the right (72..104) it leaves column 7, 8
    // to the left (56..88) column 12.
    const Case cases[] = {{"hero to the right", 200.0f, 12, 7}, {"hero to the left", -40.0f, 7, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        digtest::DirtRoom fresh(world, "dirt_field.xml");
        StageController::Instance()->m_CurrentLevel = fresh.level;
        engine::SceneObject& heroObject = world.CreateObject("hero");
        heroObject.SetPosition(engine::Vec3{c.heroX, -100.0f, 0.0f});
        StageController::Instance()->m_Player = &heroObject.AddComponent<Player>();
        const engine::Vec3 origin = fresh.level->GetObject().Position();
        engine::Templates::Instantiate(FlareRazerFlame::kTemplate, origin + engine::Vec3{80.0f, -144.0f, 0.0f});
        StepFixed(4);
        EXPECT_TRUE(fresh.IsDirt(c.dugColumn, 15)) << "nothing dug before the fifth step";
        StepFixed();
        EXPECT_FALSE(fresh.IsDirt(c.dugColumn, 15));
        EXPECT_TRUE(fresh.IsDirt(c.keptColumn, 15));
        EXPECT_TRUE(fresh.IsDirt(c.dugColumn, 10)) << "50 tall: up to row 11";
        StageController::Instance()->m_Player = nullptr;
    }
}

// On a moving platform each flame is planted where the platform takes the ground this step.
TEST_F(FlareRazerWaveTest, OnAMovingPlatformTheFlamesAreShiftedByItsMove)
{
    engine::SceneObject& platform = Block({kX, -40.0f}, {kX + 100.0f, 0.0f});
    MovingProperty& moving = platform.AddComponent<MovingProperty>();
    moving.m_UseMoveVector = true;
    moving.m_Move = {3.0f, -1.0f, 0.0f};
    FlareRazerWave* wave = FlareRazerWave::Spawn({kX + 40.0f, 0.0f, 2.0f}, {1.0f, 0.0f});
    ASSERT_NE(wave, nullptr);
    StepFixed(7);
    const std::vector<FlareRazerFlame*> flames = Flames();
    ASSERT_EQ(flames.size(), 2u);
    EXPECT_FLOAT_EQ(flames[0]->GetObject().Position().x, kX + 43.0f);
    EXPECT_FLOAT_EQ(flames[1]->GetObject().Position().x, kX + 63.0f);
    EXPECT_FLOAT_EQ(flames[0]->GetObject().Position().y, -1.0f);
    Clear();
}
