// The portals' and warp doors' questions answered by the real hero: the looking glass he holds, the
// flare razer a pass ends, his flame aura going out as he enters a door, and his object (the one his
// companions follow).
#include <gtest/gtest.h>

#include "player/hero/HeroTestSupport.hpp"
#include "player/hero/links/HeroPortalAnswers.hpp"
#include "terrain/moving/FlameJump.hpp"

using herotest::HeroTest;

namespace {

class HeroPortalAnswersTest : public HeroTest {};

TEST_F(HeroPortalAnswersTest, ThePortalsAndDoorsQuestionsAreAnsweredFromTheHero)
{
    Player& p = MakeHero();
    Settle();
    IPortalHero* answers = p.GetObject().GetComponent<HeroPortalAnswers>();
    ASSERT_NE(answers, nullptr);
    EXPECT_EQ(answers->HeroObject(), &p.GetObject());
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "holding the looking glass" : "without it");
        p.BUFF_LOOKING_GLASS = held;
        EXPECT_EQ(answers->HasLookingGlass(), held);
    }

    // A pass out of a floor or ceiling portal ends the flare razer's dive.
    p.SetState(Player::FLARE_RAZER, false);
    ASSERT_TRUE(answers->IsInFlareRazer());
    answers->InterruptFlareRazer();
    EXPECT_FALSE(answers->IsInFlareRazer());

    FlameJumpPlayerEffects* aura = p.FlameJumpEffects();
    ASSERT_NE(aura, nullptr);
    aura->Toggle(true);   // a flame-jump stage
    ASSERT_EQ(aura->anim->GetCurrentAnimation(), "idle");
    answers->HideFlameJumpAura();
    EXPECT_EQ(aura->anim->GetCurrentAnimation(), "hidden");
    EXPECT_FALSE(aura->renderer->IsEnabled());
}

} // namespace
