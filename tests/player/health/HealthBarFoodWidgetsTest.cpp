// The foods' extra pips and the shields as interface objects: their animations run on the objects
// and their ends reach the food or the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/health/HealthPipWidget.hpp"
#include "player/health/SpecialFoods.hpp"
#include "stage/StageController.hpp"

namespace {

class HealthBarFoodWidgetsTest : public engine::test::WorldTest {
protected:
    void SetUp() override { HealthBarObject::RegisterTemplates(); }
    // Health is global and the tests change it, so the start value is put back for whichever test
    // runs next.
    void TearDown() override { StageController::SetHealth(StageController::kStartHealth); }
    HealthBar& MakeBar(int perm, int health)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate);
        HealthBar& bar = o.GetComponent<HealthBarObject>()->Bar();
        // Pips come first, then the health, then the sprites that show it. A pip holds two health,
        // so 4 pips with 8 health make a full bar.
        bar.UpdateNumberOfPips(perm, 0, true, 0);
        StageController::SetHealth(health);
        bar.UpdatePipSprites(-1);
        return bar;
    }
    void Frames(int n)
    {
        // 0.02 s per frame: the 60 frames used below are 1.2 s, time enough for an animation to
        // reach its end.
        for (int i = 0; i < n; ++i) RunFrame(1.0 / 50.0);
    }
};

// The fungi's fourth quarter plays once on the pip's object; its end gives the filled pip.
TEST_F(HealthBarFoodWidgetsTest, TheFungiPipsFourthQuarterEndsOnItsObject)
{
    HealthBar& bar = MakeBar(4, 8);
    bar.SetSpecialFood("FOOD_SPECIAL_PRODIGIOUS_FUNGI", true);
    bar.UpdateSpecialFoodUI();
    auto* fungi = bar.ActiveFood<HealthBar::ProdigiousFungi>();
    ASSERT_NE(fungi->ExtraPip, nullptr);
    ASSERT_TRUE(fungi->ExtraPip->m_Object);
    EXPECT_EQ(fungi->ExtraPip->m_Object->TemplateName(), HealthBar::kFungiPipTemplate);
    Frames(2);
    Animated* anim = fungi->ExtraPip->m_Widget->m_FoodAnim;
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetCurrentAnimation(), "spawn 1");
    fungi->SetQuarterCount(3);
    Frames(60);
    EXPECT_EQ(anim->GetCurrentAnimation(), "3") << "the counts loop";
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 0);
    // Unlike the looping counts before it, the fourth plays once. Its end adds the temporary pip,
    // sets the count from 4 back to 0 and returns the animation to the empty "spawn 0".
    fungi->SetQuarterCount(4);
    Frames(60);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 1);
    EXPECT_EQ(fungi->QuarterCount(), 0);
    EXPECT_EQ(anim->GetCurrentAnimation(), "spawn 0");

    // Off: the object goes.
    engine::SceneObject* object = fungi->ExtraPip->m_Object.Get();
    bar.SetSpecialFood("FOOD_SPECIAL_PRODIGIOUS_FUNGI", false);
    EXPECT_FALSE(object->ActiveSelf());
}

// A failed fill bursts over the trifle's pip; the sixth step's end gives the pip.
TEST_F(HealthBarFoodWidgetsTest, TheTriflePipBurstsOnAFailAndFillsAtTheSixth)
{
    HealthBar& bar = MakeBar(4, 8);
    bar.SetSpecialFood("FOOD_SPECIAL_TORTILE_TRIFLE", true);
    auto* trifle = bar.ActiveFood<HealthBar::TortileTrifle>();
    float y = 0.0f;
    // The lambda reads the local y by reference, so assigning y later moves the hero as far as the
    // trifle can tell.
    trifle->m_HeroY = [&y] { return y; };
    trifle->m_CanGrow = [] { return true; };
    bar.UpdateSpecialFoodUI();
    Frames(2);
    engine::SceneObject& pipObject = *trifle->ExtraPip->m_Object;
    // Counted beforehand so that the burst shows up as exactly one new child, the last one.
    const size_t children = pipObject.Children().size();
    bar.TryFailTortileTrifle();
    Frames(1);
    ASSERT_EQ(pipObject.Children().size(), children + 1);
    EXPECT_EQ(pipObject.Children().back()->TemplateName(), HealthPipWidget::kTrifleFailTemplate);

    // A drop of 1600 in one go takes the progress to its sixth step within two frames. The pip is
    // not given until that step's animation has ended, and the progress then restarts at 1, not 0.
    y = -1600.0f;
    Frames(2);
    EXPECT_EQ(trifle->ProgressCounter(), 6);
    Frames(60);
    EXPECT_EQ(bar.TOTAL_TEMP_PIPS, 1);
    EXPECT_EQ(trifle->ProgressCounter(), 1);
}

// A shield sliding in keeps its slide flag until its object's "spawn" ends; its break effect
// goes above every row.
TEST_F(HealthBarFoodWidgetsTest, AShieldArrivesAndBreaksOnItsObject)
{
    HealthBar& bar = MakeBar(4, 8);
    bar.AddVeravas(1, true);
    HealthPipVerava& shield = *bar.Veravas().front();
    ASSERT_TRUE(shield.m_Object);
    EXPECT_EQ(shield.m_Object->TemplateName(), HealthBar::kVeravaPipTemplate);
    // After a single frame the shield is still above its resting place and on its way down.
    Frames(1);
    const engine::Vec2 sliding = engine::RectOf(*shield.m_Object).AnchoredPosition();
    EXPECT_GT(sliding.y, shield.m_LocalPosition.y);
    Frames(8);   // 0.16 s: in place, "spawn" playing
    EXPECT_FLOAT_EQ(engine::RectOf(*shield.m_Object).AnchoredPosition().y, shield.m_LocalPosition.y);
    // Being in place is not enough: the flag stays until "spawn" has ended, which another 0.6 s
    // allows for.
    Frames(30);
    EXPECT_FALSE(shield.HasProperty(HealthPipBase::PIP_PROPERTY::VERAVA_SLIDE_IN));

    // The row and its container are looked up while the shield still exists, since removing it
    // takes away the path to them.
    engine::SceneObject* row = shield.m_Object->Parent();
    engine::SceneObject* container = row ? row->Parent() : nullptr;
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(bar.RemoveLastVerava());
    // -1 stands for not found. A missing break effect is caught by the check for >= 0 before the
    // two positions are compared.
    int effectIndex = -1, lastRowIndex = -1;
    for (const auto& child : container->Children()) {
        if (child->TemplateName() == HealthBar::kVeravaBreakTemplate) effectIndex = child->SiblingIndex();
        // Keeps the highest row position, as a later sibling is drawn over an earlier one. With
        // rows at 0 and 1 the effect has to be at 2 or more.
        if (child->TemplateName() == HealthBar::kGroupTemplate) lastRowIndex = std::max(lastRowIndex, child->SiblingIndex());
    }
    ASSERT_GE(effectIndex, 0);
    EXPECT_GT(effectIndex, lastRowIndex) << "drawn above every row";
}

} // namespace
