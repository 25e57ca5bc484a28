/*
 * Exercises the capsule machine's two prizes, its combo award and its tint by acting on the
 * capsule and stepping until its fields show the result. For the prizes, a capsule with three cogs
 * is spawned and stepped until they appear; three hits and one more step then settle
 * m_AwardedItem. For the combo award, a capsule without cogs reads a made-up combo value through
 * the static gear link. Session, difficulty feature and gear link are shared state, so tests set
 * them before spawning.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/Modifiers.hpp"
#include "save/SaveContext.hpp"
#include "items/capsule/CapsuleTestSupport.hpp"

using capsuletest::CapsuleTest;

namespace {

// Difficulty features answer only inside a run stage of the zirovemare mode.
class CapsulePrizesZirovemareStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

class CapsulePrizesTest : public CapsuleTest {
protected:
    CapsulePrizesTest()
    {
        // One buff to offer, so the buff prize is in stock.
        for (const UpgradeItem& item : inventory->Catalogue()) {
            // Stops at the first buff without a health bar effect; one is enough to put the second
            // prize on show.
            if (item.m_Type == UpgradeItem::TYPE::BUFF && !item.m_HealthBarEffect) {
                inventory->AddPermItem(item, false, false);
                break;
            }
        }
    }
    // A three-cog capsule, stepped until both prizes show.
    RidurCapsule& Opened()
    {
        RidurCapsule& capsule = Spawn(3);
        // A timeout is reported with EXPECT because gtest's ASSERT macros work only in functions
        // that return void.
        EXPECT_GT(StepUntil([&] { return capsule.m_Item1->ActiveSelf(); }), 0);
        return capsule;
    }
    void Break(RidurCapsule& capsule, int which)
    {
        // Three hits break a prize. No step is taken here, so both prizes can be broken within the
        // same step and the choice falls to the StepFixed that follows.
        for (int hit = 0; hit < 3; ++hit) {
            if (which == 1) {
                capsule.BreakItem1();
            } else {
                capsule.BreakItem2();
            }
        }
    }
};

TEST_F(CapsulePrizesTest, BothPrizesBrokenInOneStepGoToTheSideTheHeroStandsOrFaces)
{
    struct Case {
        const char* what;
        float heroX;
        bool facingRight;
        int awarded;
    };
    // Prize 1 is the left one and prize 2 the right. From -40 the hero gets prize 1 although he
    // faces right, and from 40 prize 2 although he faces left, so position comes first. At 0 he
    // stands between them and the side he faces decides.
    const Case cases[] = {
        {"left of both", -40.0f, true, 1},
        {"right of both, facing left", 40.0f, false, 2},
        {"between, facing left", 0.0f, false, 1},
        {"between, facing right", 0.0f, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RidurCapsule& capsule = Opened();
        ASSERT_TRUE(capsule.m_Item2->ActiveSelf());
        hero->GetObject().SetPosition({c.heroX, hero->GetObject().Position().y, 0.0f});
        hero->m_GoingRight = c.facingRight;
        Break(capsule, 1);
        Break(capsule, 2);
        StepFixed();
        EXPECT_EQ(capsule.m_AwardedItem, c.awarded);
        // The other prize is out of reach now.
        const int hits2 = capsule.m_Item2HitCount;
        capsule.BreakItem2();
        EXPECT_EQ(capsule.m_Item2HitCount, hits2);
        engine::Destroy(&capsule.GetObject());
        StepFixed();
    }
}

TEST_F(CapsulePrizesTest, TheHealthPrizeHealsTwentyHalfPipsTimesTheValueOrGivesShieldsUnderBeetleShells)
{
    struct Case {
        const char* what;
        bool vodevuvida;
        bool shells;
    };
    for (const Case& c : {Case{"plain", false, false}, Case{"vodevuvida", true, false}, Case{"beetle shells", false, true}}) {
        SCOPED_TRACE(c.what);
        CapsulePrizesZirovemareStage session;
        // The session is passed by address to a local of this row, so it has to be cleared again
        // before the row ends.
        if (c.vodevuvida) SaveContext::SetSession(&session);
        // Written in every row, true or false, so that no row inherits the setting of the one
        // before.
        DifficultySettings::SetFeature(DifficultySettings::ID::RIDUR_CAPSULE_HEALTH, c.vodevuvida);
        canvas.activeSpecialFood = c.shells ? "ROASTED_BEETLE_SHELLS" : "";
        // Read once the session and the feature are set, since the value depends on both. The
        // expected amounts below are worked out from it.
        const float v = DifficultySettings::GetValue(DifficultySettings::ID::RIDUR_CAPSULE_HEALTH);
        RidurCapsule& capsule = Opened();
        const int shownAt = capsule.m_Timer;
        if (c.vodevuvida) {
            ASSERT_GT(StepUntil([&] { return capsule.m_VodevuvidaFilledAt >= 0; }, 60), 0);
            // Filling is expected about 18 steps after the prizes show, with one step of slack
            // either way.
            const int waited = capsule.m_VodevuvidaFilledAt - shownAt;
            EXPECT_GE(waited, 17);
            EXPECT_LE(waited, 19);
        } else {
            // 25 steps is past the 19 allowed for filling, so a mark still at -1 means no filling
            // at all, not a late one.
            StepFixed(25);
            EXPECT_EQ(capsule.m_VodevuvidaFilledAt, -1);
        }
        Break(capsule, 1);
        StepFixed();
        EXPECT_EQ(capsule.m_AwardedItem, 1);
        if (c.shells) {
            // Shields are cut down to a whole number while health is rounded to the nearest. A
            // value of 1.33 would give 10 shields, from 10.64, but 27 health, from 26.6.
            EXPECT_EQ(capsule.m_ShieldsGiven, static_cast<int>(std::floor(v * 8.0f)));
            EXPECT_EQ(capsule.m_HealthGiven, 0);
        } else {
            EXPECT_EQ(capsule.m_HealthGiven, static_cast<int>(std::nearbyint(v * 20.0f)));
            EXPECT_EQ(capsule.m_ShieldsGiven, 0);
        }
        engine::Destroy(&capsule.GetObject());
        StepFixed();
        SaveContext::SetSession(nullptr);
    }
}

TEST_F(CapsulePrizesTest, TheBuffPrizeGivesAnUnheldBuffAndTheChoiceEndsHalfASecondLater)
{
    RidurCapsule& capsule = Opened();
    Break(capsule, 2);
    StepFixed();
    ASSERT_EQ(capsule.m_AwardedItem, 2);
    ASSERT_FALSE(capsule.m_BuffGiven.empty());
    // The hero receives the buff as a temporary item, although the fixture stocked it as a
    // permanent one.
    EXPECT_TRUE(HeroItemBuffs::Of(hero)->HasPlayerTempItem(capsule.m_BuffGiven));
    const int awardedAt = capsule.m_Timer;
    ASSERT_GT(StepUntil([&] { return capsule.m_HasChosenItem; }, 60), 0);
    // Half a second is 25 steps of 0.02 s, with one step of slack either way.
    EXPECT_GE(capsule.m_Timer - awardedAt, 24);
    EXPECT_LE(capsule.m_Timer - awardedAt, 26);
}

TEST_F(CapsulePrizesTest, ThePrizeNeedsThreeHitsAndAnAwardedOneTakesNoMore)
{
    RidurCapsule& capsule = Opened();
    capsule.BreakItem1();
    capsule.BreakItem1();
    StepFixed();
    // Two hits only crack the prize. The count survives the step in between, so a single further
    // hit is enough to win it.
    EXPECT_EQ(capsule.m_AwardedItem, 0);
    EXPECT_EQ(capsule.m_Item1Overlay->GetCurrentAnimation(), "crack2");
    capsule.BreakItem1();
    StepFixed();
    EXPECT_EQ(capsule.m_AwardedItem, 1);
    capsule.BreakItem1();
    // The fourth hit is dropped, not counted, so the total stays at 3.
    EXPECT_EQ(capsule.m_Item1HitCount, 3);
}

TEST_F(CapsulePrizesTest, TheComboAwardEndsWithOneBigOrOneFullSpitThenThrowsTheCogs)
{
    struct Case {
        const char* what;
        float combo;
        float drainPerStep;
        bool big;
    };
    const int full = Modifiers::GetComboCuirassGoldAtFullCombo();
    // From 95 at 2 a step the combo lasts 48 steps and passes marks on its way down. From 10 at 5
    // a step it is gone after two, before any mark.
    for (const Case& c : {Case{"above 90", 95.0f, 2.0f, true}, Case{"gone before the first mark", 10.0f, 5.0f, false}}) {
        SCOPED_TRACE(c.what);
        float combo = c.combo;
        bool draining = false;
        int tints = 0;
        auto& gear = CapsuleGearLink::Get();
        // The capsule reads the combo and switches draining on and off through these functions,
        // while the test lowers the value itself. They refer to this row's locals.
        gear.heroWearsComboCuirass = [] { return true; };
        gear.comboValue = [&combo] { return combo; };
        gear.comboDraining = [&draining] { return draining; };
        gear.setComboDraining = [&draining](bool d) { draining = d; };
        // Adding the bool counts only the calls that turn the tint on.
        gear.setHeroComboTinted = [&tints](bool tinted) { tints += tinted; };
        RidurCapsule& capsule = Spawn(0);
        ASSERT_GT(StepUntil([&] { return capsule.m_AwardComboCuirassTimer > 0; }), 0);
        ASSERT_GT(StepUntil([&] {
                      // The combo falls only while the capsule has draining switched on, and is
                      // held at 0 so that it never turns negative.
                      if (draining) combo = std::max(0.0f, combo - c.drainPerStep);
                      return capsule.m_AwardComboCuirassTimer == 0;
                  }),
                  0);
        // The test never clears this itself, so the capsule must have switched draining off when
        // the award ended.
        EXPECT_FALSE(draining);
        ASSERT_FALSE(capsule.m_Spits.empty());
        // Every spit but the last is worth a little under a quarter of the full amount. If full
        // were 100, the quarter would be 25 and the range 17 to 24, as 17.5 is cut to 17. A single
        // spit skips the loop.
        for (size_t i = 0; i + 1 < capsule.m_Spits.size(); ++i) {
            EXPECT_GE(capsule.m_Spits[i].value, static_cast<int>(0.7f * static_cast<float>(full / 4)));
            EXPECT_LT(capsule.m_Spits[i].value, full / 4);
        }
        if (c.big) {
            EXPECT_EQ(capsule.m_Spits.back().value, 100);
            EXPECT_GE(capsule.m_Spits.size(), 2u);
        } else {
            ASSERT_EQ(capsule.m_Spits.size(), 1u);
            // With no mark passed, one spit pays between 70 percent and all of the full amount.
            // The upper end is included here, unlike for the quarter spits.
            EXPECT_GE(capsule.m_Spits[0].value, static_cast<int>(0.7f * static_cast<float>(full)));
            EXPECT_LE(capsule.m_Spits[0].value, full);
        }
        EXPECT_GT(tints, 0);
        // Then the cogs: none here, so the fart.
        EXPECT_GT(capsule.m_GearPopOutTimer, 0);
        // This field stays negative until the machine's departure is set.
        ASSERT_GT(StepUntil([&] { return capsule.m_GoAwayAt >= 0; }, 200), 0);
        engine::Destroy(&capsule.GetObject());
        StepFixed();
        // Done once the capsule is gone and before the locals held by these functions go out of
        // scope.
        CapsuleGearLink::Reset();
    }
}

// The combo tint shows on the machine: its parts' materials take the colour, intensity less 0.1.
TEST_F(CapsulePrizesTest, TheComboTintReachesTheMachinesParts)
{
    RidurCapsule& capsule = Spawn(0);
    const engine::Color pink{1.0f, 0.4f, 0.8f, 1.0f};
    capsule.SetComboTint(pink, 1.0f);
    for (engine::SceneObject* part : {capsule.m_Top, capsule.m_Middle, capsule.m_Bottom}) {
        ASSERT_NE(part, nullptr);
        const engine::MaterialPtr& material = part->GetComponent<engine::SpriteRenderer>()->GetMaterial();
        ASSERT_TRUE(material && material->HasProperty("_Intensity")) << part->Name();
        EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 0.9f) << part->Name();
        // A material left white would read 1 here, so green at 0.4 shows that the colour really
        // arrived.
        EXPECT_FLOAT_EQ(material->GetColor("_Color").g, 0.4f) << part->Name();
    }
}

// The health prize's twelve embers each draw their x then y offset from the run's generator.
TEST_F(CapsulePrizesTest, EachVodevuvidaEmberDrawsItsOffsetXThenY)
{
    CapsulePrizesZirovemareStage session;
    SaveContext::SetSession(&session);
    DifficultySettings::SetFeature(DifficultySettings::ID::RIDUR_CAPSULE_HEALTH, true);
    // Recording starts before the capsule is spawned, so the list also holds the draws of its
    // landing, which the filter below has to pass over.
    engine::RandomDrawRecorder draws;
    Opened();
    // Twelve embers 0.12 s apart take 1.44 s, and 100 steps of 0.02 s cover 2 s.
    StepFixed(100);   // the embers come one every 0.12 s
    SaveContext::SetSession(nullptr);
    int embers = 0;
    const auto& d = draws.Draws();
    // An ember is recognised by two neighbouring draws, -10 to 10 for x directly followed by -8 to
    // 8 for y. The first record has nothing before it, so i == 0 is tested first to keep i - 1 in
    // range.
    for (size_t i = 0; i < d.size(); ++i) {
        // The landing debris's (-8, 8) velocity follows its (0, 8) place; an ember's y follows its x.
        if (i == 0 || d[i].a != -8.0 || d[i].b != 8.0 || d[i - 1].a != -10.0 || d[i - 1].b != 10.0) continue;
        ++embers;
    }
    // Swapping the two draws, or putting another between them, would break the pairs and lower
    // this count.
    EXPECT_EQ(embers, 12);
}

} // namespace
