// The genie orb, the cloche, the lantern gift and its swinging sign.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/framework/DoDamage.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLamp.hpp"
#include "items/genie/GenieLinks.hpp"
#include "items/genie/GenieOrb.hpp"
#include "items/props/LanternGift.hpp"
#include "items/props/SignSwing.hpp"
#include "items/props/SilverPlate.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"

namespace {
using ID = DifficultySettings::ID;

class GenieOrbPropsSession : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return nightmare ? GameMode::ZIROVEMARE : GameMode::NORMAL; }
    bool nightmare = false;
};

class GenieOrbPropsTest : public itemstest::ItemsTest {
protected:
    GenieOrbPropsTest()
    {
        SaveContext::SetSession(&m_Session);
        DifficultySettings::ResetForTests();
        GenieOrb::RegisterTemplate();
        LanternGift::RegisterTemplate();
        SilverPlate::RegisterTemplate();
        GenieLamp::RegisterTemplate();
    }
    ~GenieOrbPropsTest() override
    {
        DifficultySettings::ResetForTests();
        GenieLinks::Reset();
        SaveContext::SetSession(nullptr);
    }

    GenieOrb& MakeOrb()
    {
        GenieOrb& orb = *engine::Templates::Instantiate(GenieOrb::kTemplateName).GetComponent<GenieOrb>();
        GenieOrb::AnyOrbIsPresent = true;
        return orb;
    }
    void Hit(GenieOrb& orb, engine::SceneObject* by = nullptr)
    {
        Destructible::HitData data;
        data.hitObject = by;
        orb.OnHit(data);
    }
    GenieOrbPropsSession m_Session;
    itemstest::RecordingCanvas canvas;
};

TEST_F(GenieOrbPropsTest, ABrokenOrbHealsOrGivesShields)
{
    struct Case {
        const char* what;
        bool nightmare;
        bool shells;
        int health;
    };
    for (const Case& c : {Case{"plain", false, false, 20}, Case{"shells", false, true, 8}, Case{"nightmare", true, false, 5},
                          Case{"nightmare shells", true, true, 2}}) {
        SCOPED_TRACE(c.what);
        m_Session.nightmare = c.nightmare;
        DifficultySettings::SetFeature(ID::RIDUR_CAPSULE_HEALTH, c.nightmare);
        canvas.activeSpecialFood = c.shells ? std::string(RidurCapsule::kBeetleShells) : "";
        Player& hero = MakeHero();
        stage->m_Player = &hero;
        StageController::SetHealth(1);
        GenieOrb& orb = MakeOrb();
        for (int i = 0; i < 3; ++i) Hit(orb);
        // The bar holds eight half pips: a full heal or full shields fill it.
        if (1 + c.health < 8) {
            EXPECT_EQ(StageController::Health(), 1 + c.health);
        } else {
            EXPECT_GE(StageController::Health(), 8);
        }
        StepFixed();
        EXPECT_FALSE(GenieOrb::AnyOrbIsPresent);
        engine::Destroy(&hero.GetObject());
        stage->m_Player = nullptr;
        StepFixed();
    }
}

TEST_F(GenieOrbPropsTest, TwoStrikesCrackTheOrbAndAWarHornBreaksItAtOnce)
{
    GenieOrb& orb = MakeOrb();
    Hit(orb);
    EXPECT_EQ(orb.m_HitTimer, 1);
    EXPECT_FLOAT_EQ(orb.m_CurrentSpeed, 0.0f);
    const float y = orb.GetObject().Position().y;
    StepFixed(12);
    EXPECT_FLOAT_EQ(orb.GetObject().Position().y, y) << "hangs still";
    StepFixed(3);
    EXPECT_LT(orb.GetObject().Position().y, y) << "sinks again";
    Hit(orb);
    StepFixed();
    EXPECT_TRUE(GenieOrb::AnyOrbIsPresent);

    GenieOrb& fresh = MakeOrb();
    engine::SceneObject& horn = world.CreateObject("war horn blast");
    horn.AddComponent<DoDamage>().m_RelicId = "WAR_HORN";
    Hit(fresh, &horn);
    StepFixed();
    EXPECT_FALSE(GenieOrb::AnyOrbIsPresent);
}

TEST_F(GenieOrbPropsTest, TheClocheHoldsBombFoodAndChickenOneFourTwo)
{
    constexpr int kDraws = 7000;
    for (bool hive : {false, true}) {
        SCOPED_TRACE(hive);
        m_Session.nightmare = hive;
        DifficultySettings::SetFeature(ID::HP_DROP_AMOUNT, hive);
        StageController::Theme = hive ? ThemeId::HIVE : ThemeId::MUSHROOM;
        engine::Random::InitState(42);
        int counts[4] = {};
        for (int i = 0; i < kDraws; ++i) ++counts[static_cast<int>(SilverPlate::GetRandomContent(true))];
        const double share = hive ? 0.5 : 1.0;
        EXPECT_NEAR(counts[0] / double(kDraws), share / 7.0, 0.015);
        EXPECT_NEAR(counts[1] / double(kDraws), share * 4.0 / 7.0, 0.02);
        EXPECT_NEAR(counts[2] / double(kDraws), share * 2.0 / 7.0, 0.02);
        EXPECT_NEAR(counts[3] / double(kDraws), hive ? 0.5 : 0.0, 0.02);
    }
}

TEST_F(GenieOrbPropsTest, ALanternGivesOneRewardOnlyToAHeroWithTheBuff)
{
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    LanternGift& gift = *engine::Templates::Instantiate(LanternGift::kTemplateName).GetComponent<LanternGift>();
    gift.m_Rewards = LanternGift::GEMS;
    const auto gems = [&] {
        int total = 0;
        for (Collectible* c : world.FindComponents<Collectible>(true)) total += c->VALUE;
        return total;
    };
    StepFixed(3);
    EXPECT_FALSE(gift.m_Enabled) << "dark without the buff";
    gift.OnHit({});
    EXPECT_EQ(gems(), 0);
    hero.BUFF_LANTERN_GIFT = true;
    StepFixed();
    ASSERT_TRUE(gift.m_Enabled);
    EXPECT_EQ(LanternGift::PickReward(gift.m_Rewards, 0), LanternGift::GEMS);
    engine::RandomDrawRecorder draws;
    gift.OnHit({});
    EXPECT_TRUE(gift.m_HasSpawnedGift) << "given from the hit on";
    const int afterFirst = draws.Count();
    // A second strike before the ring-out's fourth frame gives nothing more.
    gift.OnHit({});
    EXPECT_EQ(draws.Count(), afterFirst);
    (void)gems;
    StepFixed(2);
    EXPECT_FALSE(gift.m_Enabled);
}

TEST_F(GenieOrbPropsTest, ALanternWithNoRewardGivesNothingAndSaysSo)
{
    EXPECT_EQ(LanternGift::PickReward(LanternGift::FOOD | LanternGift::KEY | LanternGift::EGG, 1), LanternGift::KEY);
    EXPECT_EQ(LanternGift::CountRewards(0), 0);
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    hero.BUFF_LANTERN_GIFT = true;
    LanternGift& gift = *engine::Templates::Instantiate(LanternGift::kTemplateName).GetComponent<LanternGift>();
    gift.m_Rewards = 0;
    StepFixed();
    engine::LogCapture log;
    gift.OnHit({});
    EXPECT_TRUE(log.Contains("no reward"));
    EXPECT_TRUE(world.FindComponents<Collectible>(true).empty());
}

TEST_F(GenieOrbPropsTest, AStruckSignSwingsAwayFromTheHitter)
{
    for (bool fromRight : {false, true}) {
        SCOPED_TRACE(fromRight);
        SignSwing& sign = world.CreateObject("sign").AddComponent<SignSwing>();
        StepFixed(5);   // swinging right from rest
        const float before = sign.RingX();
        sign.OnHit(fromRight);
        EXPECT_EQ(sign.m_SpeedIncreaseTimer, 60);
        EXPECT_FLOAT_EQ(sign.currentWay, fromRight ? -1.0f : 1.0f);
        StepFixed();
        EXPECT_EQ(sign.RingX() > before, !fromRight) << "away from the hitter";
        float peak = 0.0f;
        for (int i = 0; i < 120; ++i) {
            StepFixed();
            peak = std::max(peak, std::abs(sign.m_Angle));
        }
        EXPECT_GT(peak, 6.0f);
        EXPECT_LT(peak, 20.0f);
    }
}

TEST_F(GenieOrbPropsTest, AStruckLampOpensItsShopOnceAndTheOffersFollowTheQuest)
{
    engine::LogCapture log;
    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    ASSERT_NE(lamp.m_Genie, nullptr);
    lamp.m_Genie->m_ShopItems = {"GENIE_RICHES", "GENIE_HEALTH", "GENIE_POWER", "GENIE_INSIGHT", "GENIE_AID"};
    lamp.SetPromptOn(false);
    lamp.OnHit();
    EXPECT_FALSE(lamp.m_Genie->GetObject().ActiveSelf()) << "a lamp with its prompt off does nothing";
    lamp.SetPromptOn(true);
    lamp.OnHit();
    EXPECT_TRUE(lamp.m_Genie->GetObject().ActiveSelf());
    EXPECT_EQ(log.Count("genie shop: 5 items offered"), 1);
    EXPECT_EQ(lamp.m_Genie->m_ShopItems.size(), 5u) << "no quest under way: the authored list";

    // The final mission offers the genie's way in, with one item beside it.
    GenieLinks::Get().questStage = [](const std::string&) { return 0; };
    Genie& finalMission = world.CreateObject("genie final").AddComponent<Genie>();
    finalMission.m_ShopItems = {"GENIE_RICHES", "GENIE_HEALTH"};
    finalMission.OverrideListForFinalMission();
    ASSERT_EQ(finalMission.m_ShopItems.size(), 2u);
    EXPECT_EQ(finalMission.m_ShopItems[0], Genie::kPixiesItem);
    // The replay with one distinct item takes what there is.
    Genie& replay = world.CreateObject("genie replay").AddComponent<Genie>();
    replay.m_ShopItems = {"GENIE_AID", "GENIE_AID"};
    replay.OverrideListForReplay();
    EXPECT_EQ(replay.m_ShopItems, (std::vector<std::string>{std::string(Genie::kPixiesReplayItem), "GENIE_AID"}));
    replay.m_ShopItems = {"A", "B", "A"};
    replay.OverrideListForReplay();
    ASSERT_EQ(replay.m_ShopItems.size(), 3u);
    EXPECT_NE(replay.m_ShopItems[1], replay.m_ShopItems[2]);
}

TEST_F(GenieOrbPropsTest, TheGenieFadesInEightStepsAndItsSmokeRunsUntilThen)
{
    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    lamp.OnHit();
    Genie& genie = *lamp.m_Genie;
    EXPECT_TRUE(Genie::playedJingle);
    engine::RoutineHandle smoke = genie.StartRoutine(genie.SpawnParticlesFromGenie({}, -1, 0.0f, 0.0f, 1.0f));
    StepFixed(30);
    EXPECT_TRUE(genie.IsRunning(smoke)) << "a negative total keeps smoking";
    genie.m_DisappearTimer = 1;
    StepFixed(4);
    EXPECT_FALSE(genie.IsRunning(smoke)) << "the smoke ends with the fade";
    EXPECT_TRUE(genie.GetObject().ActiveSelf());
    StepFixed(5);
    EXPECT_FALSE(genie.GetObject().ActiveSelf());
}

TEST_F(GenieOrbPropsTest, AnOrbLeftAboveTheViewIsRemovedWithoutReward)
{
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    camera.WIDTH = 200.0f;
    camera.HEIGHT = 120.0f;
    camera.SetEnabled(false);   // held where it is
    stage->m_Camera = &camera;
    struct Case {
        const char* what;
        float above;   // over the view's top edge
        int removedAfter;
    };
    for (const Case& c : {Case{"just above, held still", 25.0f, 151}, Case{"far above", 145.0f, 1}}) {
        SCOPED_TRACE(c.what);
        GenieOrb& orb = MakeOrb();
        orb.GetObject().SetPosition(engine::Vec3{0.0f, camera.HEIGHT + c.above, 0.0f});
        orb.m_TargetSpeed = 0.0f;
        orb.m_CurrentSpeed = 0.0f;
        StepFixed(c.removedAfter - 1);
        EXPECT_TRUE(GenieOrb::AnyOrbIsPresent);
        StepFixed(2);
        EXPECT_FALSE(GenieOrb::AnyOrbIsPresent);
    }
    // Sinking into the view keeps it.
    GenieOrb& sinking = MakeOrb();
    sinking.GetObject().SetPosition(engine::Vec3{0.0f, camera.HEIGHT + 25.0f, 0.0f});
    StepFixed(200);
    EXPECT_TRUE(GenieOrb::AnyOrbIsPresent);
    stage->m_Camera = nullptr;
}

TEST_F(GenieOrbPropsTest, TheJinglePlaysAtTheFirstAppearanceOnly)
{
    Genie::playedJingle = false;
    GenieLamp& first = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    GenieLamp& second = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    first.OnHit();
    EXPECT_TRUE(Genie::playedJingle);
    EXPECT_NE(stage->m_CurForceFadeOutState, StageMusic::FORCE_FADE_OUT_STATE::NONE) << "the music makes way";
    stage->m_CurForceFadeOutState = StageMusic::FORCE_FADE_OUT_STATE::NONE;
    second.OnHit();
    EXPECT_EQ(stage->m_CurForceFadeOutState, StageMusic::FORCE_FADE_OUT_STATE::NONE);
}

} // namespace
