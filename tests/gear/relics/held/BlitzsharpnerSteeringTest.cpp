#include <gtest/gtest.h>

#include "enemies/GroundHits.hpp"
#include "enemies/framework/Destructible.hpp"
#include "engine/core/Templates.hpp"
#include "gear/GearInstall.hpp"
#include "gear/relics/held/Blitzsharpner.hpp"
#include "player/hero/HeroDigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "terrain/moving/PDirt.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {

class BlitzsharpnerSteeringTest : public digtest::HeroDigTest {
protected:
    void SetUp() override { GearInstall::InstallLinks(); }
    // In the air with right held, as the steering asks it.
    static bool SteersRight(Player& hero)
    {
        hero.SetState(Player::AIR, true);
        hero.Input()->SetHorDirection(PlayerInput::HOR_DIRECTION::RIGHT);
        return hero.MoveCondition();
    }
};

// While the strike is out the hero cannot steer in the air, nor does his sideways speed stop dead.
TEST_F(BlitzsharpnerSteeringTest, WhileItStrikesTheHeroCannotSteerInTheAir)
{
    Player& hero = MakeHero(88.0f, -30.0f);
    StepFixed(2);
    ASSERT_NE(hero.Input(), nullptr);
    hero.PlayAnimation("fall", true);
    EXPECT_TRUE(SteersRight(hero)) << "in the air he steers";
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    strike.StartBlitzsharpner();
    EXPECT_TRUE(HeroRelicLink::Current().BlitzsharpnerActive(hero));
    EXPECT_FALSE(SteersRight(hero));
    strike.StopBlitzsharpner();
    EXPECT_FALSE(HeroRelicLink::Current().BlitzsharpnerActive(hero));
    hero.PlayAnimation("fall", true);
    EXPECT_TRUE(SteersRight(hero)) << "steering again once it is over";
}

// Each hero finds his own strike only, made once, and none once it is destroyed.
TEST_F(BlitzsharpnerSteeringTest, EachHeroFindsOnlyHisOwnStrike)
{
    Player& first = MakeHero(88.0f, -30.0f);
    Player& second = MakeHero(120.0f, -30.0f);
    StepFixed(2);
    EXPECT_EQ(Blitzsharpner::Of(first), nullptr);
    Blitzsharpner& strike = Blitzsharpner::Ensure(first);
    EXPECT_EQ(Blitzsharpner::Of(first), &strike);
    EXPECT_EQ(&Blitzsharpner::Ensure(first), &strike) << "made once";
    EXPECT_EQ(Blitzsharpner::Of(second), nullptr);
    Blitzsharpner& other = Blitzsharpner::Ensure(second);
    EXPECT_EQ(Blitzsharpner::Of(second), &other);
    EXPECT_EQ(Blitzsharpner::Of(first), &strike);
    engine::Destroy(&strike.GetObject());
    StepFixed(1);
    EXPECT_EQ(Blitzsharpner::Of(first), nullptr);
    EXPECT_EQ(Blitzsharpner::Of(second), &other);
}

// A P-dirt trigger in the ground goes off for the blitzsharpener's strike as for the hero's own
// hits; another hit without the hero leaves it.
TEST_F(BlitzsharpnerSteeringTest, ItsStrikeSetsOffAPDirtTrigger)
{
    GroundHits::Install();
    PDirt::RegisterTemplates();
    Player& hero = MakeHero(88.0f, -30.0f);
    StepFixed(2);
    Blitzsharpner& strike = Blitzsharpner::Ensure(hero);
    engine::SceneObject& other = world.CreateObject("blitzsharpner steering test rock");
    struct Case {
        const char* what;
        engine::SceneObject* by;
        bool triggered;
    };
    const Case cases[] = {{"the strike", strike.m_AttackObj, true}, {"a stray rock", &other, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& trigger = engine::Templates::Instantiate(PDirt::kTriggerTemplateName, {40.0f, -40.0f, 0.0f});
        engine::Handle<engine::SceneObject> handle(&trigger);
        Destructible* hittable = trigger.GetComponent<Destructible>();
        ASSERT_NE(hittable, nullptr);
        hittable->m_OnHitEvent.Invoke(Destructible::HitData{nullptr, false, c.by, false, &trigger});
        StepFixed(1);
        EXPECT_EQ(handle.Get() == nullptr, c.triggered);
        if (handle.Get()) engine::Destroy(handle.Get());
        StepFixed(1);
    }
    GroundObjectLinks::Reset();
}

} // namespace
