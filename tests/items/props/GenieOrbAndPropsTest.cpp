// The genie orb, the cloche, the lantern gift and its swinging sign.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <utility>

#include "enemies/framework/DoDamage.hpp"
#include "enemies/ground/diggers/GrubEnemy.hpp"
#include "enemies/ground/diggers/GrubNest.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieItems.hpp"
#include "items/genie/GenieLamp.hpp"
#include "items/genie/GenieLinks.hpp"
#include "items/genie/GenieOrb.hpp"
#include "items/props/LanternGift.hpp"
#include "items/props/SignSwing.hpp"
#include "items/props/SilverPlate.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"

namespace {
using ID = DifficultySettings::ID;

// One expected draw: its kind and range (int ranges end exclusive, as drawn).
struct GenieDrawWant {
    engine::DrawKind kind;
    double a;
    double b;
};
// Int bounds are widened to double because a recorded draw keeps its range as doubles. Small whole
// numbers convert exactly, so comparing them later loses nothing.
GenieDrawWant GenieInt(int a, int b) { return {engine::DrawKind::RANGE_INT, double(a), double(b)}; }
GenieDrawWant GenieFloat(float a, float b) { return {engine::DrawKind::RANGE_FLOAT, a, b}; }

// Compares recorded draws with expected ones by kind and range, in order; the drawn results are
// left out. The fatal size check guards the indexing below, but it returns from this helper alone,
// so the calling test runs on after a mismatch.
void GenieExpectDraws(const std::vector<engine::DrawRecord>& got, const std::vector<GenieDrawWant>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_DOUBLE_EQ(got[i].a, want[i].a);
        EXPECT_DOUBLE_EQ(got[i].b, want[i].b);
    }
}

class GenieOrbPropsSession : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return nightmare ? GameMode::ZIROVEMARE : GameMode::NORMAL; }
    bool nightmare = false;
};

// Fixture for the orb, cloche, lantern and genie tests. The session is a member, so its address
// goes into the global save context in the constructor body, when the member already exists, and
// is taken out again in the destructor body, before the member dies.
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
        // Tests hang lambdas on these links that capture their own locals by reference. Those
        // locals are gone once the test body returns, so the links are emptied here, before a
        // later test could call into them.
        GenieLinks::Reset();
        SaveContext::SetSession(nullptr);
    }

    GenieOrb& MakeOrb()
    {
        GenieOrb& orb = *engine::Templates::Instantiate(GenieOrb::kTemplateName).GetComponent<GenieOrb>();
        // The flag is static and shared by every orb. Raising it by hand here gives the tests a
        // known start, so that finding it false later shows that an orb was taken away.
        GenieOrb::AnyOrbIsPresent = true;
        return orb;
    }
    // Strikes the orb directly, without a collision. The hitter defaults to null, which stands for
    // an ordinary strike; a test passes an object when what struck the orb matters.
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
    // Only the two nightmare amounts are small enough to be checked exactly: starting from 1, 5
    // gives 6 and 2 gives 3, both below the full bar of 8. The plain 20 and the shells' 8 would
    // give 21 and 9, so they are checked as at least a full bar.
    for (const Case& c : {Case{"plain", false, false, 20}, Case{"shells", false, true, 8}, Case{"nightmare", true, false, 5},
                          Case{"nightmare shells", true, true, 2}}) {
        SCOPED_TRACE(c.what);
        m_Session.nightmare = c.nightmare;
        DifficultySettings::SetFeature(ID::RIDUR_CAPSULE_HEALTH, c.nightmare);
        canvas.activeSpecialFood = c.shells ? std::string(RidurCapsule::kBeetleShells) : "";
        Player& hero = MakeHero();
        stage->m_Player = &hero;
        // Starting at 1 leaves as much room in the bar as a living hero can have, so the smaller
        // rewards show in full and are not cut off at the top.
        StageController::SetHealth(1);
        GenieOrb& orb = MakeOrb();
        // The first two strikes leave the orb whole and the third breaks it, and the reward is
        // read straight after the loop, before any step has run.
        for (int i = 0; i < 3; ++i) Hit(orb);
        // The bar holds eight half pips: a full heal or full shields fill it.
        if (1 + c.health < 8) {
            EXPECT_EQ(StageController::Health(), 1 + c.health);
        } else {
            EXPECT_GE(StageController::Health(), 8);
        }
        StepFixed();
        EXPECT_FALSE(GenieOrb::AnyOrbIsPresent);
        // The hero goes before the next case makes its own, the stage's pointer is cleared with
        // it, and the closing step lets the world finish the removal. Skipping this would leave
        // the stage pointing at an object that is going away.
        engine::Destroy(&hero.GetObject());
        stage->m_Player = nullptr;
        StepFixed();
    }
}

TEST_F(GenieOrbPropsTest, TwoStrikesCrackTheOrbAndAWarHornBreaksItAtOnce)
{
    GenieOrb& orb = MakeOrb();
    Hit(orb);
    // A strike starts the hit timer at 1 and stops the orb dead. It then hangs for at least 12
    // steps and has started to sink again by step 15, which the two position checks below bracket.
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

    // The cracked orb from above is still in the world while this one is made, and both share the
    // static flag. Since the first has taken just two strikes, the flag falling after the horn's
    // single hit can be put down to the fresh orb breaking.
    GenieOrb& fresh = MakeOrb();
    engine::SceneObject& horn = world.CreateObject("war horn blast");
    // The relic id on the hitter's damage component is what sets this strike apart: with it one
    // hit does the work of three.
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
        // Both passes start from the same seed, so the counts are the same on each run and the
        // tolerances below cannot fail by bad luck.
        engine::Random::InitState(42);
        int counts[4] = {};
        // The content value is used directly as an index, so the enum has to stay within 0 to 3. A
        // fifth kind of content would need a larger array here.
        for (int i = 0; i < kDraws; ++i) ++counts[static_cast<int>(SilverPlate::GetRandomContent(true))];
        // In the hive half of the plates go to the fourth kind, and the other three share the rest
        // at 1 : 4 : 2. That makes about 0.071, 0.286 and 0.143 beside 0.5; elsewhere the shares
        // are 0.143, 0.571 and 0.286, and the fourth stays at zero.
        const double share = hive ? 0.5 : 1.0;
        EXPECT_NEAR(counts[0] / double(kDraws), share / 7.0, 0.015);
        EXPECT_NEAR(counts[1] / double(kDraws), share * 4.0 / 7.0, 0.02);
        EXPECT_NEAR(counts[2] / double(kDraws), share * 2.0 / 7.0, 0.02);
        EXPECT_NEAR(counts[3] / double(kDraws), hive ? 0.5 : 0.0, 0.02);
    }
}

TEST_F(GenieOrbPropsTest, AnOpenedClocheShowsItsContentOnce)
{
    GrubBurrow::RegisterTemplate();
    m_Session.nightmare = true;
    DifficultySettings::SetFeature(ID::HP_DROP_AMOUNT, true);
    StageController::Theme = ThemeId::HIVE;
    int grubs = 0;
    for (int seed = 0; seed < 40; ++seed) {
        // The lids fly first (two draws), then the content is drawn.
        engine::Random::InitState(seed);
        // Burning two draws with the lids' ranges moves the generator to where the plate will
        // stand when it picks its content. The prediction holds as long as nothing else draws
        // between seeding and that pick, so a new draw in making or opening a plate has to be
        // repeated here.
        engine::Random::Range(260.0f, 300.0f);
        engine::Random::Range(260.0f, 300.0f);
        const SilverPlate::CONTENT expected = SilverPlate::GetRandomContent(true);
        engine::Random::InitState(seed);
        SilverPlate& plate = *engine::Templates::Instantiate(SilverPlate::kTemplateName).GetComponent<SilverPlate>();
        plate.Open();
        // Opening switches the plate object off at once, which is why the lid must have left it by
        // then: the debris has to go on flying without its former parent.
        EXPECT_FALSE(plate.GetObject().ActiveSelf());
        ASSERT_NE(plate.m_Debris[0], nullptr);
        EXPECT_NE(plate.m_Debris[0]->Parent(), &plate.GetObject()) << "the lid flies off on its own";
        if (expected == SilverPlate::CONTENT::GRUB) {
            ++grubs;
            EXPECT_NE(world.Find("Grub_burrow(Clone)"), nullptr);
            EXPECT_EQ(plate.m_Item.Get(), nullptr);
        }
        plate.Open();   // a second hit finds it open
        // The search is repeated after each removal and step until no burrow is left. The next
        // seed then starts in a world without one, and a burrow found there must come from its own
        // plate.
        for (engine::SceneObject* o = world.Find("Grub_burrow(Clone)"); o; o = world.Find("Grub_burrow(Clone)")) {
            engine::Destroy(o);
            StepFixed();
        }
        engine::Destroy(&plate.GetObject());
        StepFixed();
    }
    // About half of the 40 seeds should give a grub in the hive. The low floor of more than 5
    // makes sure that the grub branch above was really entered.
    EXPECT_GT(grubs, 5);
}

TEST_F(GenieOrbPropsTest, ALanternGivesOneRewardOnlyToAHeroWithTheBuff)
{
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    LanternGift& gift = *engine::Templates::Instantiate(LanternGift::kTemplateName).GetComponent<LanternGift>();
    gift.m_Rewards = LanternGift::GEMS;
    // Adds up the value of the collectibles in the world, so a reward given as one large gem or as
    // several small ones would count alike.
    const auto gems = [&] {
        int total = 0;
        for (Collectible* c : world.FindComponents<Collectible>(true)) total += c->VALUE;
        return total;
    };
    StepFixed(3);
    // The hero has no buff yet, so three steps leave the lantern dark and a strike on it yields
    // nothing. Setting the buff takes effect at the lantern's next step, not at once, hence the
    // step before the check that it is lit.
    EXPECT_FALSE(gift.m_Enabled) << "dark without the buff";
    gift.OnHit({});
    EXPECT_EQ(gems(), 0);
    hero.BUFF_LANTERN_GIFT = true;
    StepFixed();
    ASSERT_TRUE(gift.m_Enabled);
    EXPECT_EQ(LanternGift::PickReward(gift.m_Rewards, 0), LanternGift::GEMS);
    engine::RandomDrawRecorder draws;
    // The first accepted strike marks the gift as spawned before it returns. The draw count then
    // serves as a witness for the second strike: had it made another reward, the generator would
    // have been used again.
    gift.OnHit({});
    EXPECT_TRUE(gift.m_HasSpawnedGift) << "given from the hit on";
    const int afterFirst = draws.Count();
    // A second strike before the ring-out's fourth frame gives nothing more.
    gift.OnHit({});
    EXPECT_EQ(draws.Count(), afterFirst);
    (void)gems;
    // The hero still has the buff here, so the lantern going dark comes from the gift having been
    // given.
    StepFixed(2);
    EXPECT_FALSE(gift.m_Enabled);
}

TEST_F(GenieOrbPropsTest, ALanternWithNoRewardGivesNothingAndSaysSo)
{
    // The index counts the rewards that are set in the mask, not bit positions: with food, key and
    // egg set, index 1 is the key, just as index 0 of a mask holding gems alone is gems.
    EXPECT_EQ(LanternGift::PickReward(LanternGift::FOOD | LanternGift::KEY | LanternGift::EGG, 1), LanternGift::KEY);
    EXPECT_EQ(LanternGift::CountRewards(0), 0);
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    hero.BUFF_LANTERN_GIFT = true;
    LanternGift& gift = *engine::Templates::Instantiate(LanternGift::kTemplateName).GetComponent<LanternGift>();
    gift.m_Rewards = 0;
    // One step lets the lantern see the buff and light up first. Without it the strike would be
    // turned down for being dark and would not reach the case of an empty reward mask.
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
        // Each pass hangs a new sign, so the second side is tested from rest and not from the
        // swing left by the first.
        SignSwing& sign = world.CreateObject("sign").AddComponent<SignSwing>();
        StepFixed(5);   // swinging right from rest
        const float before = sign.RingX();
        // The sign is moving right at this moment. A hit from the left keeps that way at 1, while
        // a hit from the right has to turn it to -1, so the two passes cover both speeding up and
        // reversing.
        sign.OnHit(fromRight);
        EXPECT_EQ(sign.m_SpeedIncreaseTimer, 60);
        EXPECT_FLOAT_EQ(sign.currentWay, fromRight ? -1.0f : 1.0f);
        StepFixed();
        // One comparison serves both sides: struck from the left the ring must have moved right of
        // its earlier place, struck from the right it must not have.
        EXPECT_EQ(sign.RingX() > before, !fromRight) << "away from the hitter";
        float peak = 0.0f;
        for (int i = 0; i < 120; ++i) {
            StepFixed();
            // The angle's size is taken without its sign because the sign may reach its widest
            // swing on either side. The limits then ask for a clear swing of more than 6 that
            // still stays under 20.
            peak = std::max(peak, std::abs(sign.m_Angle));
        }
        EXPECT_GT(peak, 6.0f);
        EXPECT_LT(peak, 20.0f);
    }
}

TEST_F(GenieOrbPropsTest, AStruckLampOpensItsShopOnceAndTheOffersFollowTheQuest)
{
    // The capture starts before the first strike, so the single shop line counted below also shows
    // that the strike with the prompt off opened nothing.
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

    // The final mission offers the genie's way in, with one item beside it; once it is done, the
    // replay with two.
    struct Case {
        const char* what;
        int stage;
        bool complete;
        std::string first;
        size_t size;
    };
    for (const Case& c : {Case{"final mission", 0, false, std::string(Genie::kPixiesItem), 2},
                          Case{"replay", 3, true, std::string(Genie::kPixiesReplayItem), 3}}) {
        SCOPED_TRACE(c.what);
        // The case is captured by value because the link is stored outside this block. Quests
        // other than the final one answer -1 and not complete, so the offers can depend on that
        // quest alone.
        GenieLinks::Get().questStage = [c](const std::string& quest) { return quest == Genie::kFinalQuest ? c.stage : -1; };
        GenieLinks::Get().questComplete = [c](const std::string& quest) { return quest == Genie::kFinalQuest && c.complete; };
        // The quest links are in place before this lamp is made and struck, and each case uses a
        // new lamp, so neither the first lamp's open shop nor its authored list of five can show
        // through.
        GenieLamp& questLamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
        questLamp.OnHit();
        const std::vector<std::string>& items = questLamp.m_Genie->m_ShopItems;
        ASSERT_EQ(items.size(), c.size);
        EXPECT_EQ(items[0], c.first);
        GenieLinks::Reset();
    }
    // The replay with one distinct item takes what there is.
    Genie& replay = world.CreateObject("genie replay").AddComponent<Genie>();
    // Both entries are the same item, so after the replay entry one distinct item is left to offer
    // and the list ends at two instead of three.
    replay.m_ShopItems = {"GENIE_AID", "GENIE_AID"};
    replay.OverrideListForReplay();
    EXPECT_EQ(replay.m_ShopItems, (std::vector<std::string>{std::string(Genie::kPixiesReplayItem), "GENIE_AID"}));
    // Here two distinct items remain, A and B. The test asks that the places after the replay
    // entry differ and leaves their order open, so a shuffled pick passes but an A beside an A
    // does not.
    replay.m_ShopItems = {"A", "B", "A"};
    replay.OverrideListForReplay();
    ASSERT_EQ(replay.m_ShopItems.size(), 3u);
    EXPECT_NE(replay.m_ShopItems[1], replay.m_ShopItems[2]);
}

// With no shop screen linked the offer stands in: closing it takes the first item, plays the closing
// dialogue and closes the shop. A wish turns the lamp's prompt off; with nothing taken the lamp can be
// struck again.
TEST_F(GenieOrbPropsTest, ClosingTheStandInOfferGrantsTheWishAndCurseAndTheGenieFades)
{
    // Stage 0 is the hub, where the genie talks instead of trading, so the test sets a stage of
    // the run explicitly.
    StageController::Stage = 1;
    // The pick arrives through the stage's item handling, as items links it in the game.
    BuffActionLinks::Current().itemAction = [](std::string_view id) { return GenieItems::UseGenieItem(id); };
    struct Case {
        const char* what;
        std::vector<std::string> items;
        bool wish;
    };
    for (const Case& c : {Case{"a category taken", {"GENIE_INSIGHT", "GENIE_AID"}, true}, Case{"nothing offered", {}, false}}) {
        SCOPED_TRACE(c.what);
        // The chosen wish and curse are static and outlive the lamp, and the features they switch
        // on live in the shared settings. All of it is cleared per case, or the one with nothing
        // offered would still see the wish of the case before.
        Genie::WishID.clear();
        Genie::CurseID.clear();
        DifficultySettings::ResetForTests();
        GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
        Genie& genie = *lamp.m_Genie;
        genie.m_ShopItems = c.items;
        lamp.OnHit();
        ASSERT_TRUE(genie.StandInOfferOpen());
        EXPECT_FALSE(genie.ShopPromptOn()) << "the strike turns the shop's prompt off";
        EXPECT_TRUE(lamp.PromptOn()) << "and leaves the lamp's";
        // The genie gets time to appear before the offer is closed. The 600 steps after closing
        // then have to cover the closing dialogue, the handing out of wish and curse, and the
        // fade.
        StepFixed(120);
        genie.CloseStandInOffer();
        EXPECT_FALSE(genie.StandInOfferOpen());
        StepFixed(600);
        EXPECT_FALSE(genie.GetObject().ActiveSelf()) << "the genie has faded";
        EXPECT_EQ(genie.m_WishHasBeenGiven, c.wish);
        EXPECT_EQ(lamp.PromptOn(), !c.wish);
        if (c.wish) {
            // The item taken is a category and not a wish by itself: insight stands for three
            // wishes, and one of them is chosen on closing. The test accepts any of the three.
            EXPECT_TRUE(Genie::WishID == "GENIE_WISH_SIDE_ROOMS_OPEN" || Genie::WishID == "GENIE_WISH_SPIN_THE_SIGNS" ||
                        Genie::WishID == "GENIE_WISH_BONUS_STAGE")
                << Genie::WishID;
            // The wish and the curse take effect as difficulty features, so the proof that they
            // were granted is that these are on. The stored curse id is a dialogue id built from
            // the curse and not the feature itself.
            EXPECT_TRUE(DifficultySettings::IsOn(genie.m_Wish.IDs.front()));
            EXPECT_TRUE(DifficultySettings::IsOn(genie.m_Curse.ID));
            EXPECT_EQ(Genie::CurseID, Genie::CurseDialogueId(genie.m_Curse));
            // With the wish given the lamp's prompt is off, so this strike is ignored and the
            // faded genie stays away. In the other branch the prompt is still on and the same
            // strike brings the genie back.
            lamp.OnHit();
            EXPECT_FALSE(genie.GetObject().ActiveSelf()) << "one wish per lamp";
        } else {
            EXPECT_TRUE(Genie::WishID.empty());
            EXPECT_TRUE(Genie::CurseID.empty());
            lamp.OnHit();
            EXPECT_TRUE(genie.GetObject().ActiveSelf()) << "no wish taken: the lamp is struck again";
        }
    }
    // The action link is shared by the whole program, so it is emptied here to keep later tests
    // from handing their items to the genie.
    BuffActionLinks::Current().itemAction = {};
}

// However long the genie smokes over its lamp before the offer is taken (in a window that is real
// time, so frame rate and machine speed), the seeded wish and curse stay the same.
TEST_F(GenieOrbPropsTest, TheSeededWishDoesNotDependOnHowLongTheGenieSmokedFirst)
{
    BuffActionLinks::Current().itemAction = [](std::string_view id) { return GenieItems::UseGenieItem(id); };
    std::string firstWish;
    std::string firstCurse;
    for (int wait : {60, 150, 400}) {
        SCOPED_TRACE(wait);
        Genie::WishID.clear();
        Genie::CurseID.clear();
        DifficultySettings::ResetForTests();
        GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
        Genie& genie = *lamp.m_Genie;
        genie.m_ShopItems = {"GENIE_INSIGHT"};
        // The generator is seeded just before the strike and not touched again by the test. A
        // single draw made during the waits of 60, 150 or 400 steps would shift the later picks
        // and show up as a different wish or curse.
        engine::Random::InitState(7);
        lamp.OnHit();
        engine::RandomDrawRecorder draws;
        StepFixed(wait);
        EXPECT_EQ(draws.Count(), 0) << "the smoke over the lamp draws nothing of the run's";
        genie.CloseStandInOffer();
        StepFixed(600);
        // An empty id would make the comparison meaningless, and the emptiness of the first wish
        // is also what marks the first pass. That pass stores its result and compares it with
        // itself; the later two are the real check.
        ASSERT_FALSE(Genie::WishID.empty());
        if (firstWish.empty()) {
            firstWish = Genie::WishID;
            firstCurse = Genie::CurseID;
        }
        EXPECT_EQ(Genie::WishID, firstWish);
        EXPECT_EQ(Genie::CurseID, firstCurse);
    }
    BuffActionLinks::Current().itemAction = {};
}

TEST_F(GenieOrbPropsTest, TheGenieFadesInEightStepsAndItsSmokeRunsUntilThen)
{
    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    lamp.OnHit();
    Genie& genie = *lamp.m_Genie;
    EXPECT_TRUE(Genie::playedJingle);
    // A total of -1 means no end by count: the routine is still running after 30 steps and has to
    // be stopped by the fade. With a positive total, as in the burst of 4 in a later test, it
    // finishes on its own.
    engine::RoutineHandle smoke = genie.StartRoutine(genie.SpawnParticlesFromGenie({}, -1, 0.0f, 0.0f, 1.0f));
    StepFixed(30);
    EXPECT_TRUE(genie.IsRunning(smoke)) << "a negative total keeps smoking";
    // Setting the timer to 1 starts the fade by hand, without going through the shop's closing.
    // Four steps in, the smoke has stopped but the genie is still there; nine steps in, the genie
    // is switched off too.
    genie.m_DisappearTimer = 1;
    StepFixed(4);
    EXPECT_FALSE(genie.IsRunning(smoke)) << "the smoke ends with the fade";
    EXPECT_TRUE(genie.GetObject().ActiveSelf());
    StepFixed(5);
    EXPECT_FALSE(genie.GetObject().ActiveSelf());
}

TEST_F(GenieOrbPropsTest, AnOrbLeftAboveTheViewIsRemovedWithoutReward)
{
    // The camera is left at the origin, and its height counts from its centre to the top edge. An
    // orb placed 25 above that edge is therefore at y 145, and one placed 145 above it is at y
    // 265.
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
        // With both speeds at zero the orb cannot sink into view, so the near case is removed by
        // the time it has spent outside and not by moving.
        orb.m_TargetSpeed = 0.0f;
        orb.m_CurrentSpeed = 0.0f;
        // The two steps after this wait bracket the removal. The near orb is still there after 150
        // steps and gone by 152; the far one waits zero steps here and is gone within two.
        StepFixed(c.removedAfter - 1);
        EXPECT_TRUE(GenieOrb::AnyOrbIsPresent);
        StepFixed(2);
        EXPECT_FALSE(GenieOrb::AnyOrbIsPresent);
    }
    // Sinking into the view keeps it.
    GenieOrb& sinking = MakeOrb();
    sinking.GetObject().SetPosition(engine::Vec3{0.0f, camera.HEIGHT + 25.0f, 0.0f});
    // 200 steps are well beyond the 151 after which a still orb at the same height goes, so this
    // orb survives because it sank into the view in time.
    StepFixed(200);
    EXPECT_TRUE(GenieOrb::AnyOrbIsPresent);
    stage->m_Camera = nullptr;
}

TEST_F(GenieOrbPropsTest, TheStageMakesAnOrbOnAMultipleOf750StepsAtTheLatestTheSixth)
{
    Level* levels[2] = {};
    for (int i = 0; i < 2; ++i) {
        Level& level = world.CreateObject("level " + std::to_string(i)).AddComponent<Level>();
        level.m_Width = 10;
        level.m_Height = 10;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        stage->levels.push_back(&level);
        levels[i] = &level;
    }
    // These hooks belong to the whole program. They are copied here and put back at the end,
    // because the replacements refer to local counters that end with the test.
    StageFlowLinks::Hooks saved = StageFlowLinks::LevelHooks();
    int made = 0;
    int madeAt = -1;
    int steps = 0;
    StageFlowLinks::LevelHooks().genieOrbPresent = [] { return false; };
    StageFlowLinks::LevelHooks().spawnGenieOrb = [&] {
        // The step counter is raised after each step has run, so during a step it is one behind.
        // This is why 1 is added when the position of the first orb is worked out below.
        if (made++ == 0) madeAt = steps;
    };
    // Not in the stage's first level, and not without the wish.
    stage->m_CurrentLevel = levels[0];
    DifficultySettings::SetFeature(ID::FLOATING_GENIE_ORB, true);
    // 800 steps are longer than one period of 750, so a check would have fallen inside this
    // stretch if the first level allowed it. The next stretch, up to step 1600, does the same for
    // a later level without the feature.
    for (; steps < 800; ++steps) StepFixed();
    EXPECT_EQ(made, 0);
    stage->m_CurrentLevel = levels[1];
    DifficultySettings::SetFeature(ID::FLOATING_GENIE_ORB, false);
    for (; steps < 1600; ++steps) StepFixed();
    EXPECT_EQ(made, 0);
    DifficultySettings::SetFeature(ID::FLOATING_GENIE_ORB, true);
    const int from = steps;
    // Six periods plus one step are the upper limit, and the loop ends as soon as an orb is asked
    // for, so the count below cannot go past 1 through a later check.
    for (; steps < from + 6 * 750 + 1 && made == 0; ++steps) StepFixed();
    ASSERT_EQ(made, 1) << "at the latest at the sixth check";
    const int counted = madeAt - from + 1;
    // The count runs from where both conditions first held. If the orb comes in the 750th step
    // after 1600, the counter reads 2349, and 2349 - 1600 + 1 is 750. Had the steps before been
    // counted in, the result would not be a multiple of 750.
    EXPECT_EQ(counted % 750, 0) << counted;
    StageFlowLinks::LevelHooks() = saved;
    stage->m_CurrentLevel = nullptr;
    stage->levels.clear();
}

TEST_F(GenieOrbPropsTest, TheLeadInWithoutTheRavadaVuzaziStillReachesTheArena)
{
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    int swipes = 0;
    int arenas = 0;
    GenieLinks::Get().swipeScreen = [&](std::function<void()> callback, bool movingUp, float, float) {
        EXPECT_TRUE(movingUp);
        ++swipes;
        callback();
    };
    GenieLinks::Get().teleportToLamp = [&] {
        ++arenas;
        return true;
    };
    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    lamp.OnHit();
    Genie& genie = *lamp.m_Genie;
    genie.GenerateWishDialogueForFinalMission();
    EXPECT_TRUE(genie.m_WillPlayGeniePreBossSequence);
    StepFixed();
    genie.OnCloseShopInteraction(true);
    for (int i = 0; i < 400 && arenas == 0; ++i) StepFixed();
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(arenas, 1);
    EXPECT_FALSE(genie.m_WillPlayGeniePreBossSequence);
    EXPECT_FALSE(stage->IsPlayingEndSequenceToGenieBoss);
    // The lead-in takes the hero away on its way into the lamp, so the hero being active again
    // shows that the sequence was carried through to its end.
    EXPECT_TRUE(hero.GetObject().ActiveSelf());
}

TEST_F(GenieOrbPropsTest, TheJinglePlaysAtTheFirstAppearanceOnly)
{
    // The flag is static and any genie that appeared in an earlier test may have raised it, so it
    // is lowered before the first strike.
    Genie::playedJingle = false;
    GenieLamp& first = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    GenieLamp& second = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    first.OnHit();
    EXPECT_TRUE(Genie::playedJingle);
    EXPECT_NE(stage->m_CurForceFadeOutState, StageMusic::FORCE_FADE_OUT_STATE::NONE) << "the music makes way";
    // The music state is put back by hand. If the second genie asked for a fade-out as well, it
    // would show as a change from this value.
    stage->m_CurForceFadeOutState = StageMusic::FORCE_FADE_OUT_STATE::NONE;
    second.OnHit();
    EXPECT_EQ(stage->m_CurForceFadeOutState, StageMusic::FORCE_FADE_OUT_STATE::NONE);
}

TEST_F(GenieOrbPropsTest, TheOrbDrawsOnTheRunsGeneratorAndTheGeniesSmokeNever)
{
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    Genie& genie = *lamp.m_Genie;
    genie.GetObject().SetActive(true);
    StepFixed();

    // The orb's six shards: variant, offset, speed.
    {
        SCOPED_TRACE("orb shards");
        stage->m_Player = nullptr;   // no heal, so the shards are all it draws
        GenieOrb& orb = MakeOrb();
        Hit(orb);
        Hit(orb);
        // The recorder starts after two strikes, so it sees just what the third one, the breaking
        // one, draws.
        engine::RandomDrawRecorder draws;
        Hit(orb);
        std::vector<GenieDrawWant> want;
        // Each shard takes its five draws before the next begins, which makes 30 in all. Grouping
        // them differently, say all variants first, would fail here and would also change what
        // later draws of a seeded run give.
        for (int i = 0; i < 6; ++i) {
            for (GenieDrawWant w : {GenieInt(0, 2), GenieFloat(-16.0f, 16.0f), GenieFloat(-16.0f, 16.0f),
                                    GenieFloat(-50.0f, 50.0f), GenieFloat(90.0f, 250.0f)}) {
                want.push_back(w);
            }
        }
        GenieExpectDraws(draws.Draws(), want);
        stage->m_Player = &hero;
        StepFixed();
    }
    // The genie's smoke and sparks are cosmetic and come per frame or in real time: they leave the
    // run's generator alone, or the wish drawn later would change with the frame rate.
    {
        SCOPED_TRACE("sparks on the hero");
        engine::RandomDrawRecorder draws;
        engine::RoutineHandle sparks = genie.StartRoutine(genie.SpawnParticlesOnPlayer());
        StepFixed(30);
        EXPECT_FALSE(genie.IsRunning(sparks)) << "the sparks end after frame 25";
        EXPECT_EQ(draws.Count(), 0);
    }
    for (float big : {0.0f, 50.0f, 100.0f}) {
        SCOPED_TRACE(big);
        engine::RandomDrawRecorder draws;
        engine::RoutineHandle burst = genie.StartRoutine(genie.SpawnParticlesFromGenie({}, 4, 0.0f, big, 1.0f));
        // The loop stops as soon as the burst ends and allows at most 20 steps, so a burst that
        // does not end fails the check instead of hanging the test.
        for (int i = 0; i < 20 && genie.IsRunning(burst); ++i) StepFixed();
        EXPECT_FALSE(genie.IsRunning(burst)) << "a burst of 4 ends";
        EXPECT_EQ(draws.Count(), 0);
    }
    {
        SCOPED_TRACE("smoke on the hero");
        engine::RandomDrawRecorder draws;
        engine::RoutineHandle smoke = genie.StartRoutine(genie.SpawnDisapperaParticleFromPlayer({}));
        StepFixed(9);
        EXPECT_TRUE(genie.IsRunning(smoke)) << "it runs until the genie goes";
        EXPECT_EQ(draws.Count(), 0);
        // This smoke has no count of its own and depends on the genie being active. The steps
        // after switching the genie off make sure that its ending does not draw either.
        genie.GetObject().SetActive(false);
        StepFixed(8);
        EXPECT_EQ(draws.Count(), 0);
    }
}

TEST_F(GenieOrbPropsTest, ALitLanternDrawsItsSparklesOnTheRunsGenerator)
{
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    hero.BUFF_LANTERN_GIFT = true;
    engine::Templates::Instantiate(LanternGift::kTemplateName);
    StepFixed();
    engine::RandomDrawRecorder draws;
    // Any 45 steps in a row contain exactly three multiples of 15, so the number of forced
    // sparkles does not depend on where the lantern's timer stood when recording began.
    constexpr int kSteps = 45;
    StepFixed(kSteps);
    // Each step either draws its one-in-15 chance, or (on a multiple of 15) goes straight to the
    // sparkle; a sparkle draws its variant and offset.
    const std::vector<engine::DrawRecord>& got = draws.Draws();
    int steps = 0;
    int sparkles = 0;
    int forced = 0;
    for (size_t i = 0; i < got.size();) {
        ++steps;
        bool sparkle = true;
        // The record has no marks between steps, so they are worked out from the ranges. An int
        // draw with upper bound 15 is a step's chance; a sparkle's own first draw has upper bound
        // 3, so finding that in this place means a forced step without a chance.
        if (got[i].kind == engine::DrawKind::RANGE_INT && got[i].b == 15.0) {
            sparkle = got[i].result == 0.0;
            ++i;
        } else {
            ++forced;
        }
        if (!sparkle) continue;
        // The check comes before the iterators below are formed, since a sparkle cut short at the
        // end of the record would otherwise be read past it.
        ASSERT_LE(i + 3, got.size());
        GenieExpectDraws({got.begin() + long(i), got.begin() + long(i) + 3},
                         {GenieInt(0, 3), GenieFloat(-20.0f, 20.0f), GenieFloat(-20.0f, 20.0f)});
        i += 3;
        ++sparkles;
    }
    EXPECT_EQ(steps, kSteps);
    EXPECT_EQ(forced, 3) << "one step in 15 sparkles without a chance";
    EXPECT_GE(sparkles, forced);

    // The step after losing the buff may still belong to the lit lantern, so its draws are cleared
    // before the 20 dark steps are counted.
    hero.BUFF_LANTERN_GIFT = false;
    StepFixed();
    draws.Clear();
    StepFixed(20);
    EXPECT_EQ(draws.Count(), 0) << "a dark lantern draws nothing";
}

TEST_F(GenieOrbPropsTest, ANightmareHiveClocheLetsOutAGrubAndThrowsEmbers)
{
    GrubBurrow::RegisterTemplate();
    GrubEnemy::RegisterTemplate();
    m_Session.nightmare = true;
    DifficultySettings::SetFeature(ID::HP_DROP_AMOUNT, true);
    StageController::Theme = ThemeId::HIVE;
    Level& level = world.CreateObject("hive level").AddComponent<Level>();
    level.m_Width = 20;
    level.m_Height = 20;
    level.GetObject().SetPosition(engine::Vec3{-100.0f, 100.0f, 0.0f});
    stage->levels.push_back(&level);
    stage->m_CurrentLevel = &level;
    // A seed whose content draw, after the two lids, is a grub.
    int seed = 0;
    // The search has no upper limit and relies on the nightmare, feature and theme settings made
    // above: they give a grub about every second time. Without them no seed would match and the
    // loop would run on.
    for (;; ++seed) {
        engine::Random::InitState(seed);
        engine::Random::Range(260.0f, 300.0f);
        engine::Random::Range(260.0f, 300.0f);
        if (SilverPlate::GetRandomContent(true) == SilverPlate::CONTENT::GRUB) break;
    }
    engine::Random::InitState(seed);
    SilverPlate& plate = *engine::Templates::Instantiate(SilverPlate::kTemplateName, {0.0f, 50.0f, 0.0f}, &level.GetObject())
                              .GetComponent<SilverPlate>();
    engine::RandomDrawRecorder draws;
    plate.Open();
    // Lids, content (and its hive chance), the burrow's first puff, then five draws an ember.
    std::vector<GenieDrawWant> want = {GenieFloat(260.0f, 300.0f), GenieFloat(260.0f, 300.0f), GenieInt(0, 7),
                                       GenieFloat(0.0f, 100.0f), GenieFloat(0.0f, 0.0f)};
    for (int i = 0; i < SilverPlate::kEmbers; ++i) {
        for (GenieDrawWant w : {GenieFloat(-18.0f, 18.0f), GenieFloat(0.0f, 20.0f), GenieInt(10, 15), GenieFloat(-15.0f, 15.0f),
                                GenieFloat(25.0f, 40.0f)}) {
            want.push_back(w);
        }
    }
    GenieExpectDraws(draws.Draws(), want);

    std::vector<engine::SceneObject*> embers;
    for (Animated* anim : world.FindComponents<Animated>(false)) {
        // An instance is named after its template with an ending added, as with the burrow's
        // clone, so the name is tested by its beginning.
        if (anim->GetObject().Name().rfind(SilverPlate::kEmberTemplate, 0) == 0) embers.push_back(&anim->GetObject());
    }
    ASSERT_EQ(embers.size(), size_t(SilverPlate::kEmbers));
    for (engine::SceneObject* ember : embers) {
        const float fps = ember->GetComponent<Animated>()->Animations().front()->fps;
        // The ember's int draw from 10 to 15 leaves out its upper end, which makes 14 the fastest
        // picture rate.
        EXPECT_GE(fps, 10.0f);
        EXPECT_LE(fps, 14.0f);
        EXPECT_GT(ember->GetComponent<engine::Rigidbody>()->Velocity().y, 0.0f) << "they rise";
    }

    std::vector<GrubBurrow*> burrows = world.FindComponents<GrubBurrow>(false);
    ASSERT_EQ(burrows.size(), 1u);
    GrubBurrow& burrow = *burrows.front();
    EXPECT_EQ(burrow.m_Level, &level) << "the level the plate lies in";
    EXPECT_EQ(burrow.SpawnFrame, GrubBurrow::kCoveredPlatterSpawnFrame);
    EXPECT_EQ(burrow.m_SpawnTimer, 1) << "its sequence runs at once, with no hero near";
    EXPECT_EQ(plate.m_Item.Get(), nullptr);
    // The burrow's timer already stands at 1 when the plate opens. Two steps short of the spawn
    // frame the grub must still be inside, and after two more it has to be out.
    StepFixed(GrubBurrow::kCoveredPlatterSpawnFrame - 2);
    EXPECT_EQ(burrow.m_Spawned.Get(), nullptr);
    StepFixed(2);
    EXPECT_NE(burrow.m_Spawned.Get(), nullptr) << "the grub comes out at step 32";
    stage->m_CurrentLevel = nullptr;
    stage->levels.clear();
}

TEST_F(GenieOrbPropsTest, ClocheRoomsCountTheFoodTheirPlatesHold)
{
    std::map<GeneratorLinks::DataCollectId, float> counted;
    GeneratorLinks::RunStatisticsLink().isActive = [] { return true; };
    // Values are added up and not overwritten, so a plate that reported its guess twice would give
    // double the expected pips and fail.
    GeneratorLinks::RunStatisticsLink().collectData = [&](GeneratorLinks::DataCollectId id, float value) { counted[id] += value; };
    struct Case {
        const char* what;
        bool sideRoom;
        KeyElement element;
        bool counts;
    };
    // The chest case shows that being a side room is not enough: the room's element must be the
    // cloche before its plates are counted.
    for (const Case& c : {Case{"cloche room", true, KeyElement::CLOCHE, true}, Case{"chest room", true, KeyElement::CHEST, false},
                          Case{"in a level", false, KeyElement::NONE, false}}) {
        SCOPED_TRACE(c.what);
        counted.clear();
        Level& level = world.CreateObject("room").AddComponent<Level>();
        level.m_IsSideRoom = c.sideRoom;
        level.m_SideRoomInfo.element = c.element;
        stage->m_NonSideRoomSecretItems.clear();
        // The guess draws as the plate will: its content, then for food its size.
        engine::Random::InitState(9);
        // The guess is made once by the test and then, from the same seed, by the plate's own
        // set-up. The sums agree as long as making the plate draws nothing before its guess.
        const float expected = SilverPlate::PipsToFind();
        engine::Random::InitState(9);
        engine::RandomDrawRecorder draws;
        SilverPlate& plate = *engine::Templates::Instantiate(SilverPlate::kTemplateName).GetComponent<SilverPlate>();
        ObjectImporter::INIT_DATA data;
        data.level = &level;
        plate.Init(data);
        if (c.counts) {
            // The entry is looked for with a count first, because reading a missing key with
            // brackets would add it with the value zero and hide that nothing was reported.
            ASSERT_EQ(counted.count(GeneratorLinks::DataCollectId::TOTAL_PIPS_TO_FIND), 1u);
            EXPECT_FLOAT_EQ(counted[GeneratorLinks::DataCollectId::TOTAL_PIPS_TO_FIND], expected);
            EXPECT_GE(draws.Count(), 1);
        } else {
            EXPECT_TRUE(counted.empty());
            EXPECT_EQ(draws.Count(), 0) << "no guess, no draw";
        }
        EXPECT_EQ(stage->m_NonSideRoomSecretItems.size(), c.sideRoom ? 0u : 1u) << "plates outside side rooms are secret items";
        engine::Destroy(&plate.GetObject());
        engine::Destroy(&level.GetObject());
        StepFixed();
    }
    // Over many plates the guesses are the pips of 1 : 4 : 2 contents: chicken 6, food 0.5, 1 or 2.
    StageController::Theme = ThemeId::MUSHROOM;
    engine::Random::InitState(3);
    std::map<float, int> seen;
    for (int i = 0; i < 700; ++i) ++seen[SilverPlate::PipsToFind()];
    // The five values are 0 for a bomb, three sizes of food, and 6 for a chicken. The size is
    // checked before the brackets below could add a missing key, and these floats are exact, so
    // they work as keys.
    EXPECT_EQ(seen.size(), 5u);
    for (float pips : {0.0f, 0.5f, 1.0f, 2.0f, 6.0f}) EXPECT_GT(seen[pips], 0) << pips;
    EXPECT_NEAR(seen[6.0f] / 700.0, 2.0 / 7.0, 0.05);
    // The statistics links still refer to the local map, so they must be reset before it goes out
    // of scope.
    GeneratorLinks::Reset();
}

TEST_F(GenieOrbPropsTest, AClocheChickenIsAFoodThatHeals)
{
    Collectible::RegisterTemplates();
    struct Case {
        const char* name;
        int halfPips;
    };
    // Food values count half pips: the chicken's 12 are the 6 pips that the cloche's guess uses
    // for it, and the leg is worth half as much.
    for (const Case& c : {Case{"chicken", 12}, Case{"chicken_leg", 6}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::Templates::Has(c.name));
        Collectible* food = engine::Templates::Instantiate(c.name).GetComponent<Collectible>();
        ASSERT_NE(food, nullptr);
        EXPECT_EQ(food->m_Type, Collectible::TYPE::FOOD);
        EXPECT_EQ(food->FOOD_VALUE, c.halfPips);
        engine::Destroy(&food->GetObject());
    }
}

TEST_F(GenieOrbPropsTest, TheHubScenesCloseTheGenieAndItsLamp)
{
    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    Genie& genie = *lamp.m_Genie;
    genie.GetObject().SetActive(true);
    StepFixed();
    // The quest scene's closing: its burst and two spark circles, none drawn on the run's generator.
    {
        engine::RandomDrawRecorder draws;
        genie.TTOH40GenieDialogueClose();
        EXPECT_TRUE(genie.m_HasClosedDialogueTTOH40);
        EXPECT_EQ(genie.m_Anim->GetCurrentAnimation(), "disappear");
        // After the fade the lamp picture goes too.
        ASSERT_NE(genie.m_LampObject, nullptr);
        // The lamp picture is switched on by hand so that finding it off afterwards can be put
        // down to the fade.
        genie.m_LampObject->SetActive(true);
        genie.m_DisappearTimer = 1;
        StepFixed(Genie::kFadeSteps + 1);
        EXPECT_FALSE(genie.GetObject().ActiveSelf());
        EXPECT_FALSE(genie.m_LampObject->ActiveSelf());
        EXPECT_EQ(draws.Count(), 0);
    }
    // The confession's end: the prompt and lamp picture off, the burst centre 6 units against the way.
    for (bool goingRight : {true, false}) {
        SCOPED_TRACE(goingRight);
        GenieLamp& confession = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
        Genie& g = *confession.m_Genie;
        g.GetObject().SetActive(true);
        const float before = g.m_CenterParticlesPos->LocalPosition().x;
        g.OnANMConfessionEnd(goingRight);
        EXPECT_FALSE(confession.PromptOn());
        EXPECT_FLOAT_EQ(g.m_CenterParticlesPos->LocalPosition().x, before + (goingRight ? -6.0f : 6.0f));
        EXPECT_EQ(g.m_Anim->GetCurrentAnimation(), "disappear");
    }
    // Hovering switched off puts the picture back at rest.
    genie.GetObject().SetActive(true);
    genie.m_Anim->PlayAnimation("idle alt");
    StepFixed(20);
    EXPECT_NE(genie.m_Picture->LocalPosition().y, 0.0f);
    genie.SetIsAllowedToHover(false);
    EXPECT_EQ(genie.m_HoveringTimer, 0);
    EXPECT_FLOAT_EQ(genie.m_Picture->LocalPosition().y, 0.0f);
    // A few more steps make sure that the picture stays at rest and that hovering does not start
    // again by itself.
    StepFixed(5);
    EXPECT_FLOAT_EQ(genie.m_Picture->LocalPosition().y, 0.0f);
}

TEST_F(GenieOrbPropsTest, EveryGenieTermIsThereInEveryLanguage)
{
    // The genie's own lines are dialogue terms, as the dialogue box looks them up.
    std::vector<std::string> terms;
    for (const char* line : {"GENIE_ANNOUNCE_WISH", "GENIE_ANNOUNCE_CURSE", "GENIE_SHOP_OUTRO", "GENIE_SHOP_PIXIES_LINE_1",
                             "GENIE_SHOP_PIXIES_LINE_1_REPLAY", "GENIE_SHOP_PIXIES_LINE_2"})
        terms.push_back("Dialogues/" + std::string(line));
    for (const Genie::WISH& wish : Genie::BuildWishes()) {
        for (const char* part : {"_TITLE", "_DESC"}) terms.push_back("Dialogues/" + Genie::WishDialogueId(wish) + part);
    }
    for (const Genie::CURSE& curse : Genie::BuildCurses()) {
        for (const char* part : {"_TITLE", "_DESC"}) terms.push_back("Dialogues/" + Genie::CurseDialogueId(curse) + part);
    }
    // Six fixed lines, 23 wishes and 17 curses with a title and a description each make 6 + 46 +
    // 34 = 86 terms. Adding a wish or curse means raising these numbers and supplying both texts
    // in all 15 languages listed below.
    ASSERT_EQ(terms.size(), 6u + 2u * 23u + 2u * 17u);
    for (const char* language : {"English", "Arabic", "Brazilian Portuguese", "French", "French Canada", "Dutch", "German", "Italian",
                                 "Japanese", "Korean", "Russian", "Simplified Chinese", "Spanish", "Traditional Chinese", "Turkish"}) {
        SCOPED_TRACE(language);
        for (const std::string& term : terms) {
            const std::string text = engine::Localization::Translate(term, language, false);
            // A result equal to the term itself is taken as a missing entry, so the lookup has to
            // give back something else that is also not empty.
            EXPECT_NE(text, term) << term;
            EXPECT_FALSE(text.empty()) << term;
        }
    }
}

TEST_F(GenieOrbPropsTest, TheLeadInTakesTheOwlAndTheHeroIntoTheLamp)
{
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    Level& level = world.CreateObject("ravada level").AddComponent<Level>();
    stage->m_CurrentLevel = &level;
    // A stand-in owl that flies 5 units a frame to its target and calls back there.
    struct Owl {
        engine::Vec3 at{200.0f, 0.0f, 0.0f};
        engine::Vec3 target;
        std::function<void()> arrived;
        bool active = true;
        std::vector<float> flashes;
        float alpha = 1.0f;
        engine::Vec3 resetTo{};
        int resets = 0;
    } owl;
    const engine::Vec3 heading{77.0f, 5.0f, 0.0f};
    GenieLinks::Hooks& links = GenieLinks::Get();
    links.hasRavadaVuzazi = [&](Level& l) { return &l == &level; };
    links.ravadaShocked = [&](Level&, engine::Vec3) { return heading; };
    links.owlToHero = [&](Level&, engine::Vec3 target, std::function<void()> arrived) {
        owl.target = target;
        owl.arrived = std::move(arrived);
    };
    // The genie asks for the position as it goes along, and each question moves the owl 5 units.
    // From 200 to a target at the origin this takes 39 moves and a 40th call that snaps to the
    // target. Dividing by the distance is sound because that branch has more than 5 left.
    links.owlPosition = [&](Level&) {
        const float dx = owl.target.x - owl.at.x;
        const float dy = owl.target.y - owl.at.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d <= 5.0f) {
            owl.at = owl.target;
            // The stored callback is emptied before it is run. It therefore fires once per flight,
            // and if it sends the owl to a new target, the newly stored callback is not wiped
            // afterwards.
            if (owl.arrived) std::exchange(owl.arrived, nullptr)();
        } else {
            owl.at = {owl.at.x + 5.0f * dx / d, owl.at.y + 5.0f * dy / d, 0.0f};
        }
        return owl.at;
    };
    links.owlLook = [&](Level&, float flash, float alpha) {
        owl.flashes.push_back(flash);
        owl.alpha = alpha;
    };
    links.setOwlActive = [&](Level&, bool active) { owl.active = active; };
    links.resetOwl = [&](Level&, engine::Vec3 start) {
        owl.resetTo = start;
        ++owl.resets;
    };
    bool heroGoneAtSwipe = false;
    std::function<void()> swipeBack;
    // The callback is kept and not run, which holds the sequence at the swipe. The test can look
    // at the owl there and then let the rest happen itself. Whether the hero is hidden has to be
    // noted here, at the moment of the swipe.
    links.swipeScreen = [&](std::function<void()> callback, bool, float, float) {
        heroGoneAtSwipe = !hero.GetObject().ActiveSelf();
        swipeBack = std::move(callback);
    };
    links.teleportToLamp = [] { return true; };

    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    lamp.OnHit();
    Genie& genie = *lamp.m_Genie;
    genie.GenerateWishDialogueForFinalMission();
    StepFixed();
    genie.OnCloseShopInteraction(true);
    for (int i = 0; i < 600 && !swipeBack; ++i) StepFixed();
    // This must be fatal: running an empty function further down would throw.
    ASSERT_TRUE(swipeBack);
    EXPECT_EQ(genie.m_OwlStartPosition.x, heading.x) << "where the owl was heading is kept";
    // The flash grew in 0.03 steps only near the hero, to full, and the fade took the owl's alpha down.
    ASSERT_FALSE(owl.flashes.empty());
    EXPECT_NEAR(owl.flashes.front(), 0.03f, 1e-5f);
    // Steps of 0.03 do not meet 1 exactly: 33 of them give 0.99 and 34 give 1.02. A largest value
    // of 1 therefore means that the flash is held at its upper limit.
    EXPECT_FLOAT_EQ(*std::max_element(owl.flashes.begin(), owl.flashes.end()), 1.0f);
    EXPECT_FALSE(owl.active) << "the owl went into the lamp";
    EXPECT_TRUE(heroGoneAtSwipe) << "so did the hero";
    EXPECT_FLOAT_EQ(owl.alpha, 1.0f) << "its colour restored";
    // Running the kept callback is the second half of the lead-in: the owl is shown again and sent
    // back once to where it had been heading, and the hero returns without particles.
    swipeBack();
    EXPECT_TRUE(owl.active);
    EXPECT_EQ(owl.resets, 1);
    EXPECT_EQ(owl.resetTo.x, heading.x);
    EXPECT_TRUE(hero.GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(hero.m_ParticleIntensity, 0.0f);
    EXPECT_FALSE(genie.m_InLeadIn);
    stage->m_CurrentLevel = nullptr;
}

TEST_F(GenieOrbPropsTest, InTheHubTheGenieTalksAndItsSceneRefillsTheGuild)
{
    // The stage number is static. It is 0 for the hub here and is set back to 1 at the end, or
    // later tests would find themselves in the hub.
    StageController::Stage = 0;
    int talks = 0;
    int repopulated = 0;
    GenieLinks::Get().startTalking = [&](Genie&) { ++talks; };
    GenieLinks::Get().repopulateGuild = [&] { ++repopulated; };
    GenieLamp& lamp = *engine::Templates::Instantiate(GenieLamp::kTemplateName).GetComponent<GenieLamp>();
    // Placed by a room, the lamp sets its genie up as a character of that level.
    Level& room = world.CreateObject("genie room").AddComponent<Level>();
    std::pair<Genie*, Level*> character{};
    GenieLinks::Get().initCharacter = [&](Genie& g, Level* l) { character = {&g, l}; };
    ObjectImporter::INIT_DATA placed;
    placed.level = &room;
    lamp.OnInit(placed);
    EXPECT_EQ(character.first, lamp.m_Genie);
    EXPECT_EQ(character.second, &room);
    StepFixed();
    lamp.OnHit();
    Genie& genie = *lamp.m_Genie;
    StepFixed();
    // The end of the appearing animation is reported by hand, so the talk and the switch to the
    // idle animation can be checked without waiting for it to play.
    genie.OnAppearEnd();
    EXPECT_EQ(talks, 1) << "the hub's genie speaks when it has appeared";
    EXPECT_EQ(genie.m_Anim->GetCurrentAnimation(), "idle alt");
    genie.TTOH40GenieDialogueClose();
    // The fade is started by hand. The guild is refilled once it has run out, which is why the
    // count is read after the fade's steps and not straight after the closing.
    genie.m_DisappearTimer = 1;
    StepFixed(Genie::kFadeSteps + 1);
    EXPECT_EQ(repopulated, 1);
    StageController::Stage = 1;
}

} // namespace
