#include <gtest/gtest.h>

#include <string>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"
#include "gear/Familiar.hpp"
#include "gear/FamiliarHealthBar.hpp"
#include "gear/FamiliarLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"

namespace {

class FamiliarHealthBarZirovemareStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

bool FamiliarHealthBarAllShown(const FamiliarHealthBar& bar)
{
    for (const FamiliarHealthPip* pip : bar.pips) {
        if (!pip->spriteRenderer->IsEnabled()) return false;
    }
    return !bar.pips.empty();
}

class FamiliarHealthBarTest : public engine::test::WorldTest {
protected:
    bool hudIn = true;
    FamiliarHealthBarZirovemareStage session;

    FamiliarHealthBarTest()
    {
        FamiliarHealthBar::RegisterTemplates();
        FamiliarLinks::Canvas().hudShouldBeInside = [this] { return hudIn; };
        SaveContext::SetSession(&session);
    }
    ~FamiliarHealthBarTest() override
    {
        FamiliarLinks::Canvas().hudShouldBeInside = nullptr;
        SaveContext::SetSession(nullptr);
        DifficultySettings::SetFeature(DifficultySettings::ID::WORSE_FOLLOW_ITEMS, false);
    }

    FamiliarHealthBar& MakeBar()
    {
        return world.CreateObject("health bar").AddComponent<FamiliarHealthBar>();
    }

    // A familiar with pips, as the flying templates build it.
    Familiar& MakeFamiliar(int health, bool genie = false)
    {
        engine::SceneObject& o = world.CreateObject("familiar");
        Familiar& f = o.AddComponent<Familiar>();
        f.m_Type = Familiar::FamiliarType::Grivane;
        f.Health = health;
        f.m_HasHealthBar = true;
        f.m_HealthBar = &o.CreateChild("health bar").AddComponent<FamiliarHealthBar>();
        f.Init(nullptr, genie, 1, -1);
        return f;
    }
};

} // namespace

// One pip per point of maximum, 4 apart, all hidden; the power mark only from level 2, left of the
// first pip; with no pips the mark alone decides whether the bar is hidden.
TEST_F(FamiliarHealthBarTest, InitBuildsPipsAndTheMark)
{
    struct Case {
        int maxHealth, powerLevel;
        size_t pips;
        bool mark;
    };
    for (const Case& c : {Case{3, 1, 3, false}, Case{5, 2, 5, true}, Case{0, 1, 0, false}, Case{0, 3, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.maxHealth) + " pips, level " + std::to_string(c.powerLevel));
        FamiliarHealthBar& bar = MakeBar();
        bar.Init(c.maxHealth, c.powerLevel, false);
        ASSERT_EQ(bar.pips.size(), c.pips);
        for (size_t i = 0; i < bar.pips.size(); ++i) {
            EXPECT_EQ(bar.pips[i]->GetObject().LocalPosition().x, 4.0f * static_cast<float>(i));
            EXPECT_FALSE(bar.pips[i]->spriteRenderer->IsEnabled());
            EXPECT_EQ(bar.pips[i]->spriteRenderer->GetSprite(), bar.pips[i]->fullSprite);
        }
        ASSERT_EQ(bar.powerLevelIndicator != nullptr, c.mark);
        if (c.mark) { EXPECT_EQ(bar.powerLevelIndicator->GetObject().LocalPosition().x, -5.0f); }
        EXPECT_TRUE(bar.IsFullyHidden());
        bar.ShowBar(false);
        EXPECT_EQ(bar.IsFullyHidden(), c.pips == 0 && !c.mark) << "shown means not hidden";
        // A second Init starts over instead of adding to the row.
        bar.Init(c.maxHealth, c.powerLevel, false);
        EXPECT_EQ(bar.pips.size(), c.pips);
        EXPECT_FALSE(bar.isVisible);
    }
}

// Pips below the health are full, the rest empty; the genie's immortal pet shows the infinite
// picture either way.
TEST_F(FamiliarHealthBarTest, UpdateBarFillsPipsAndInfiniteHealthAlwaysShowsInfinite)
{
    FamiliarHealthBar& bar = MakeBar();
    bar.Init(4, 1, false);
    bar.UpdateBar(2);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.pips[i]->spriteRenderer->GetSprite(), i < 2 ? bar.pips[i]->fullSprite : bar.pips[i]->emptySprite) << i;
    }
    FamiliarHealthBar& genie = MakeBar();
    genie.Init(3, 1, true);
    for (int health : {3, 0}) {
        genie.UpdateBar(health);
        for (const FamiliarHealthPip* pip : genie.pips) EXPECT_EQ(pip->spriteRenderer->GetSprite(), pip->infiniteHealthSprite);
    }
}

// Once shown, the bar follows the HUD: out hides it with a pop (also while the familiar is hurt),
// in pops it back. Before its first showing it stays hidden whatever the HUD does.
TEST_F(FamiliarHealthBarTest, FollowsTheHudOnceShown)
{
    Familiar& f = MakeFamiliar(3);
    FamiliarHealthBar& bar = *f.m_HealthBar;
    StepFixed(2);
    EXPECT_FALSE(bar.isVisible) << "never shown yet";
    bar.ShowBar(true);
    EXPECT_TRUE(FamiliarHealthBarAllShown(bar));
    EXPECT_FALSE(bar.pips[0]->overlayPopOn->IsFinished()) << "the white pop runs";
    hudIn = false;
    StepFixed(1);
    EXPECT_FALSE(bar.isVisible);
    EXPECT_FALSE(bar.pips[0]->spriteRenderer->IsEnabled());
    f.OnPlayerDamaged();
    StepFixed(3);
    EXPECT_FALSE(bar.isVisible) << "a hurt does not bring it back while the HUD is out";
    EXPECT_EQ(bar.pips[1]->spriteRenderer->GetSprite(), bar.pips[1]->fullSprite);
    EXPECT_EQ(bar.pips[2]->spriteRenderer->GetSprite(), bar.pips[2]->emptySprite) << "the hurt still shows in the pips";
    for (int i = 0; i < 40; ++i) RunFrame(0.02);
    EXPECT_TRUE(bar.IsFullyHidden()) << "the pop has faded";
    hudIn = true;
    StepFixed(1);
    EXPECT_TRUE(FamiliarHealthBarAllShown(bar));
    EXPECT_FALSE(bar.pips[0]->overlayPopOn->IsFinished()) << "it pops back in";
}

// Hidden for good (death) refuses showing, even with the HUD in, until allowed again.
TEST_F(FamiliarHealthBarTest, PreventedBarStaysHiddenUntilAllowed)
{
    FamiliarHealthBar& bar = MakeBar();
    bar.Init(2, 1, false);
    bar.ShowBar(false);
    bar.HideBar(true);
    bar.ShowBar(true);
    StepFixed(2);
    EXPECT_FALSE(bar.isVisible);
    bar.AllowShowingAgain();
    bar.ShowBar(false);
    EXPECT_TRUE(FamiliarHealthBarAllShown(bar));
}

// The dying familiar's pips vanish in the death's first 0.2 s and never come back.
TEST_F(FamiliarHealthBarTest, DeathHidesTheBarForGood)
{
    Familiar& f = MakeFamiliar(1);
    FamiliarHealthBar& bar = *f.m_HealthBar;
    f.Appear(Familiar::APPEAR_TYPE::NONE, true, false, 1);
    EXPECT_TRUE(bar.isVisible) << "an added familiar shows its pips at once";
    f.OnPlayerDamaged();
    StepFixed(Familiar::kDeathHideBarStep - 1);
    EXPECT_TRUE(bar.isVisible);
    StepFixed(1);
    EXPECT_FALSE(bar.isVisible);
    EXPECT_TRUE(bar.preventShowingAgain);
}

// Under WORSE_FOLLOW_ITEMS the lost pip rebuilds the row with one pip fewer, still shown, and it
// slides 10 % a step toward being centred.
TEST_F(FamiliarHealthBarTest, LostMaximumRebuildsAndCentresTheRow)
{
    DifficultySettings::SetFeature(DifficultySettings::ID::WORSE_FOLLOW_ITEMS, true);
    Familiar& f = MakeFamiliar(3);
    FamiliarHealthBar& bar = *f.m_HealthBar;
    f.Appear(Familiar::APPEAR_TYPE::FROM_EGG, true, false, 1);
    EXPECT_FALSE(bar.isVisible) << "a hatched flyer's pips wait for its delay";
    bar.ShowBar(false);
    EXPECT_EQ(bar.pips.size(), 3u);
    StepFixed(61);
    EXPECT_EQ(bar.pips.size(), 3u);
    EXPECT_EQ(bar.targetX, 0.0f);
    StepFixed(1);
    ASSERT_EQ(bar.pips.size(), 2u);
    EXPECT_TRUE(FamiliarHealthBarAllShown(bar)) << "shown again after the rebuild";
    EXPECT_EQ(bar.targetX, -4.0f);
    EXPECT_FLOAT_EQ(bar.GetObject().LocalPosition().x, -0.4f) << "the bar steps after its familiar";
    StepFixed(1);
    EXPECT_FLOAT_EQ(bar.GetObject().LocalPosition().x, -0.76f);
    StepFixed(100);
    EXPECT_NEAR(bar.GetObject().LocalPosition().x, -4.0f, 0.01f);
}

// In front of an open shop the pips (and their pops, one above) go behind its foreground, and back.
TEST_F(FamiliarHealthBarTest, ShopLayering)
{
    FamiliarHealthBar& bar = MakeBar();
    bar.Init(2, 1, false);
    bar.SetBehindOpenShop();
    for (const FamiliarHealthPip* pip : bar.pips) {
        EXPECT_EQ(pip->spriteRenderer->SortingLayerName(), "Debris foreground");
        EXPECT_EQ(pip->spriteRenderer->SortingOrder(), 0);
        EXPECT_EQ(pip->overlayPopOn->m_SpriteRenderer->SortingOrder(), 1);
    }
    bar.ResetFromBehindOpenShop();
    for (const FamiliarHealthPip* pip : bar.pips) {
        EXPECT_EQ(pip->spriteRenderer->SortingLayerName(), "Effects");
        EXPECT_EQ(pip->spriteRenderer->SortingOrder(), 100);
        EXPECT_EQ(pip->overlayPopOn->m_SpriteRenderer->SortingLayerName(), "Effects");
        EXPECT_EQ(pip->overlayPopOn->m_SpriteRenderer->SortingOrder(), 101);
    }
}
