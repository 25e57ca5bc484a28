/*
 * Checks that a downward swing into a solid object which keeps the digger on top hits it without
 * carrying the hero down. A small plank component answers the dig's questions through
 * IDigDestructible and counts its hits, while the test compares the hero's height before and after
 * one Dig call.
 */
#include <gtest/gtest.h>

#include "HeroDigTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "player/hero/links/IDigDestructible.hpp"

using digtest::HeroDigTest;

namespace {

// A plank dug like dirt, lying where the hero's downward swing reaches.
class PlayerDigSolidTopPlank : public engine::Component, public IDigDestructible {
public:
    bool keepsOnTop = false;
    int hits = 0;
    bool DirtBehaviour() const override { return true; }
    bool Boppable() const override { return false; }
    void SetPlayer(Player*) override {}
    void TriggerEventForDirtBehaviour(Player*, engine::SceneObject*) override { ++hits; }
    bool KeepsDiggerOnTop() const override { return keepsOnTop; }
};

class PlayerDigSolidTopTest : public HeroDigTest {};

TEST_F(PlayerDigSolidTopTest, ADownSwingIntoASolidObjectThatKeepsHimOnTopLeavesTheHeroStanding)
{
    struct Case {
        const char* name;
        bool keepsOnTop;
        bool trigger;
        float drop;   // how far the swing moves the hero down
    };
    // The swing normally carries the hero 28 down. Only a solid plank that asks for it stops this;
    // a trigger making the same request is ignored.
    const Case cases[] = {
        {"a solid object that keeps him on top", true, false, 0.0f},
        {"an object dug like plain dirt", false, false, 28.0f},
        {"a trigger that asks to keep him on top", true, true, 28.0f},
    };
    // Each case swings over dirt of its own: the ones before leave holes.
    float x = 40.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero(x);
        x += 56.0f;
        ASSERT_TRUE(p.IsGrounded());
        const engine::Vec2 feet = p.Position();
        engine::SceneObject& plank = world.CreateObject("plank");
        plank.SetTag("destructible");
        // Centred 4 below the feet and 6 high, the plank spans 1 to 7 below them, within the
        // swing's reach.
        plank.SetPosition(engine::Vec3{feet.x, feet.y - 4.0f, 0.0f});
        auto& box = plank.AddComponent<engine::BoxCollider>();
        box.SetSize({28.0f, 6.0f});
        box.SetTrigger(c.trigger);
        PlayerDigSolidTopPlank& target = plank.AddComponent<PlayerDigSolidTopPlank>();
        target.keepsOnTop = c.keepsOnTop;
        StepFixed();
        // Taken after the physics step, so the drop measures the swing alone.
        const engine::Vec2 start = p.Position();
        p.SetCurrentAttack("dig down", false);
        p.SetState(Player::DIG, false);
        EXPECT_TRUE(p.Dig(false, false, false, false, false));
        // The plank is hit once in each case, so a hero who stays up has still dug.
        EXPECT_EQ(target.hits, 1);
        EXPECT_FLOAT_EQ(p.Position().y, start.y - c.drop);
        EXPECT_TRUE(p.m_CurrentAttack.m_HasDug);
        engine::Destroy(&plank);
        engine::Destroy(&p.GetObject());
        StepFixed(2);
    }
}

} // namespace
