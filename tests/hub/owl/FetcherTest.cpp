// The fetcher of the decision room: its price by the shop-price value, the offer it builds, what the
// gems allow, the decline, the purchase, where the hero is walked to, and the rooms it keeps out of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/owl/Fetcher.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/DigResults.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"

namespace {

// Exercises a character that sells the hero a leap out of a decision room. The fixture sets up
// saves, templates and a stage. Each test then spawns a fetcher from its template and either calls
// its functions with chosen facts, or starts a clip and steps the world until a frame or phase is
// reached. Gems, stage number and theme live in static fields of StageController, so they outlast
// a test's world and have to be put back by whoever changes them.
class FetcherTest : public SessionTest {
protected:
    // The templates have to be registered before MakeFetcher can build one by name, and the gem
    // count is zeroed because the static may still hold a value from elsewhere.
    FetcherTest()
    {
        SaveManager::Initialize();
        OwlInstall::RegisterTemplates();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        StageController::GoldInRun = 0;
    }
    ~FetcherTest() override { StageController::GoldInRun = 0; }

    // The component is dereferenced without a check, so the template must carry a Fetcher. Each
    // call adds another fetcher to the world, and a test that wants it gone before its end
    // destroys it itself.
    Fetcher& MakeFetcher()
    {
        engine::SceneObject& object = engine::Templates::Instantiate(std::string(Fetcher::kTemplateName));
        return *object.GetComponent<Fetcher>();
    }

    static std::vector<std::string> Texts(const CharacterDialogue& d)
    {
        std::vector<std::string> out;
        for (const auto& line : d.m_Lines) out.push_back(line.text);
        return out;
    }

    // Steps until the predicate holds; the steps taken, or -1 when it never held.
    template <typename F>
    int StepsUntil(F done, int limit)
    {
        // The predicate is asked before each step, so a condition that already holds costs no step
        // and gives 0. With a limit of 200, up to 200 steps run and one last check follows, which
        // is why a result of 200 still means success.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            StepFixed();
        }
        return done() ? limit : -1;
    }

    // Not owned here: the component belongs to the "stage" object in the world.
    StageController* stage = nullptr;
};

// Two rows guard the rounding. 1.25 x 250 is 312.5 and must drop to 312. 1.3f lies slightly under
// 1.3, and only the product rounded to float comes out as 325; multiplied in double before
// flooring it would give 324.
TEST_F(FetcherTest, ThePriceIsTheShopPriceValueTimesTwoHundredAndFiftyFloored)
{
    struct Case {
        float value;
        int price;
    };
    for (const Case& c : {Case{1.0f, 250}, Case{1.3f, 325}, Case{1.25f, 312}, Case{0.5f, 125}, Case{2.0f, 500}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Fetcher::PriceFor(c.value), c.price);
    }
}

TEST_F(FetcherTest, TheOfferNamesThePriceAndItsIconAndTheGemsDecideTheLinesAfterIt)
{
    struct Case {
        const char* what;
        // Filled by position: met before, snow globe played, gems held, shop-price value.
        Fetcher::DialogueFacts facts;
        std::vector<std::string> lines;   // the offer as "offer"
        std::string price;
        // True where the value is above 1: the 1.3 rows expect icon index 7, the rows at 1.0 index
        // 1.
        bool raisedIcon;
    };
    const Case cases[] = {
        {"first meeting, enough gems", {false, false, 300, 1.0f},
         {"FETCHER_INTRO_FIRST_EVER", "offer", "FETCHER_CONFIRM", "FETCHER_PURCHASE"}, "250", false},
        {"met, exactly the price", {true, false, 250, 1.0f}, {"FETCHER_INTRO", "offer", "FETCHER_CONFIRM", "FETCHER_PURCHASE"}, "250", false},
        {"met, one gem short", {true, false, 249, 1.0f}, {"FETCHER_INTRO", "offer", "FETCHER_NOT_ENOUGH_GEMS"}, "250", false},
        {"after a snow globe, dearer", {true, true, 325, 1.3f},
         {"FETCHER_INTRO_POST_SNOW_GLOBE", "offer", "FETCHER_CONFIRM", "FETCHER_PURCHASE"}, "325", true},
        {"dearer, short", {true, false, 324, 1.3f}, {"FETCHER_INTRO", "offer", "FETCHER_NOT_ENOUGH_GEMS"}, "325", true},
    };
    // One fetcher serves all rows, since everything that varies between them arrives through the
    // facts.
    Fetcher& fetcher = MakeFetcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CharacterDialogue d = fetcher.BuildDecisionRoomDialogue(c.facts);
        std::vector<std::string> texts = Texts(d);
        // Has to stop the test on a mismatch, because the offer is read from index 1 just below.
        ASSERT_EQ(texts.size(), c.lines.size());
        const std::string offer = texts[1];
        // The offer is finished text with the price worked in, while its neighbours are plain
        // keys. It is swapped for a marker so the whole sequence can be compared at once, and its
        // own content is checked separately.
        texts[1] = "offer";
        EXPECT_EQ(texts, c.lines);
        EXPECT_NE(offer.find(c.price), std::string::npos) << offer;
        // A leftover <X> would mean the price was never put into the text.
        EXPECT_EQ(offer.find("<X>"), std::string::npos) << offer;
        EXPECT_EQ(offer.find("index=7") != std::string::npos, c.raisedIcon) << offer;
        EXPECT_EQ(offer.find("index=1") != std::string::npos, !c.raisedIcon) << offer;
        EXPECT_TRUE(d.m_Lines[1].m_AlreadyTranslated);
        EXPECT_EQ(d.m_Lines[1].navInfo, CharacterDialogue::NAV_INFO::OK_BACK);
    }
}

TEST_F(FetcherTest, DecliningCutsTheTalkThereAndEndsWithTheDeclineLine)
{
    // With 400 gems against a price of 250 the talk has four lines: intro 0, offer 1, confirm 2,
    // purchase 3. The hero can decline at the offer or at the confirmation.
    Fetcher& fetcher = MakeFetcher();
    for (int declinedAt : {1, 2}) {
        SCOPED_TRACE(declinedAt);
        CharacterDialogue d = fetcher.BuildDecisionRoomDialogue({true, false, 400, 1.0f});
        Fetcher::OnTransactionChoice(d, declinedAt, false);
        // Lines up to and including the declined one stay and the decline line is added: declining
        // at 1 leaves 0, 1 and the decline, so 3 lines. Declining at 2 gives 4, the same count as
        // the untouched talk, so only the check of the last line tells them apart.
        ASSERT_EQ(static_cast<int>(d.m_Lines.size()), declinedAt + 2);
        EXPECT_EQ(d.m_Lines.back().text, Fetcher::kDecline);
        EXPECT_EQ(d.m_Lines.back().navInfo, CharacterDialogue::NAV_INFO::OK);
        // Accepting leaves the talk as it was.
        CharacterDialogue kept = fetcher.BuildDecisionRoomDialogue({true, false, 400, 1.0f});
        Fetcher::OnTransactionChoice(kept, declinedAt, true);
        EXPECT_EQ(kept.m_Lines.size(), 4u);
    }
}

// Both rows pay 250: exactly enough leaves 0, and 400 leaves 150.
TEST_F(FetcherTest, ThePurchaseTakesThePriceAndNeverLeavesTheGemsBelowZero)
{
    struct Case {
        int gems;
        int left;
    };
    // One results object spans both purchases, so its total has to add up, 250 after the first and
    // 500 after the second, rather than start again.
    DigResults& results = world.CreateObject(std::string(DigResults::kObjectName)).AddComponent<DigResults>();
    int spent = 0;
    for (const Case& c : {Case{250, 0}, Case{400, 150}}) {
        SCOPED_TRACE(c.gems);
        StageController::GoldInRun = c.gems;
        Fetcher& fetcher = MakeFetcher();
        fetcher.MakePurchase();
        EXPECT_TRUE(fetcher.PlayerMadePurchase());
        EXPECT_EQ(StageController::GoldInRun, c.left);
        // The gems paid count among those the hero spent.
        spent += c.gems - c.left;
        EXPECT_EQ(results.TotalGoldSpent(), spent);
    }
}

TEST_F(FetcherTest, ItWaitsOnlyInADecisionRoomThatFollowsAnOrdinaryRoom)
{
    struct Case {
        const char* what;
        SpecialRoomType type;
        bool hasPrevious;
        bool previousTutorial;
        bool appears;
    };
    const Case cases[] = {
        {"decision room after a room", SpecialRoomType::DECISION_ROOM, true, false, true},
        {"decision room after a tutorial chunk", SpecialRoomType::DECISION_ROOM, true, true, false},
        {"decision room first of its stage", SpecialRoomType::DECISION_ROOM, false, false, false},
        {"an ordinary room", SpecialRoomType::NONE, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& previous = MakeLevel({0.0f, 0.0f}, "previous");
        previous.m_IsTutorialChunk = c.previousTutorial;
        Level& room = MakeLevel({0.0f, -512.0f}, "decision");
        room.m_SpecialType = c.type;
        // The predecessor is found through the order of this list, so leaving out the previous
        // room makes the decision room the first of its stage.
        stage->levels = c.hasPrevious ? std::vector<Level*>{&previous, &room} : std::vector<Level*>{&room};
        const auto conditions = Fetcher::GetAppearInRunConditions(room);
        // Even an ordinary room gets its one condition back; the refusal comes from the predicate,
        // not from an empty list.
        ASSERT_EQ(conditions.size(), 1u);
        EXPECT_EQ(conditions[0].conditionName, Fetcher::DECISION_ROOM);
        EXPECT_EQ(conditions[0].appearCondition(), c.appears);
        EXPECT_FALSE(conditions[0].onceOnly);
    }
}

// A stage 3's decision room that the snow globe will take has no fetcher in it; when no form is
// due there, or the room can never host the globe, the fetcher waits as ever. Once the stage has
// had its globe, the fetcher comes in and speaks of it.
TEST_F(FetcherTest, ItKeepsOutOfADecisionRoomTheSnowGlobeWillTake)
{
    struct Case {
        const char* what;
        int savedSequence;   // "snow globe sequence": -1 a fresh save (short next), 0 long next, 1 none next
        int stageNumber;
        ThemeId theme;
        bool appears;
    };
    const Case cases[] = {
        {"the short form is due", -1, 3, ThemeId::MUSHROOM, false},
        {"the long form is due", 0, 3, ThemeId::HIVE, false},
        {"the rotation gives none", 1, 3, ThemeId::MUSHROOM, true},
        {"a second stage", -1, 2, ThemeId::MUSHROOM, true},
        {"the castle never hosts it", 0, 3, ThemeId::DK_CASTLE, true},
    };
    // Both are statics that the rows overwrite, so they are kept here and restored at the end.
    const int stageBefore = StageController::Stage;
    const ThemeId themeBefore = StageController::Theme;
    SnowGlobeSequencePlayer& snowGlobe = SnowGlobeSequencePlayer::Create();
    Level& previous = MakeLevel({0.0f, 0.0f}, "previous");
    Level& room = MakeLevel({0.0f, -512.0f}, "decision");
    room.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    stage->levels = {&previous, &room};
    // Fetched once, before any row sets its stage. The predicate therefore has to read stage,
    // theme and globe state when it is called, not when it is made.
    const auto conditions = Fetcher::GetAppearInRunConditions(room);
    ASSERT_EQ(conditions.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveManager::SetInt(SnowGlobeSequencePlayer::kSequenceKey, c.savedSequence);
        SaveManager::SetInt(SnowGlobeSequencePlayer::HAS_SEEN_SHORT_BEFORE, 0);
        StageController::Stage = c.stageNumber;
        StageController::Theme = c.theme;
        // Runs after the save keys are written, so that the sequence is chosen from this row's
        // saved value and not from the previous one's.
        snowGlobe.LoadSequenceForStage(c.theme, c.stageNumber);
        EXPECT_EQ(conditions[0].appearCondition(), c.appears);
    }

    // The globe played in this stage: the room is the fetcher's again, and it knows.
    SaveManager::SetInt(SnowGlobeSequencePlayer::kSequenceKey, 0);
    StageController::Stage = 3;
    StageController::Theme = ThemeId::HIVE;
    snowGlobe.LoadSequenceForStage(ThemeId::HIVE, 3);
    // Same set-up as the long-form row. Checking the refusal first shows that it is the playing of
    // the globe that turns the answer round.
    ASSERT_FALSE(conditions[0].appearCondition());
    // Set before PlaySequence, so the globe plays with the decision room as the stage's current
    // level.
    stage->m_CurrentLevel = &room;
    snowGlobe.PlaySequence();
    EXPECT_TRUE(snowGlobe.StageHasHadSnowGlobe());
    EXPECT_TRUE(conditions[0].appearCondition());
    Fetcher& fetcher = MakeFetcher();
    ASSERT_NE(fetcher.m_Npc, nullptr);
    // Marks the meeting as done, which matches the "after a snow globe" row of the offer test,
    // where met and globe are both true.
    fetcher.m_Npc->SaveHasMetNPC();
    const CharacterDialogue* dialogue = fetcher.GetDialogueOverride();
    ASSERT_NE(dialogue, nullptr);
    ASSERT_FALSE(dialogue->m_Lines.empty());
    EXPECT_EQ(dialogue->m_Lines[0].text, Fetcher::kIntroPostSnowGlobe);

    // The sequence is still under way, so it is aborted before its object is destroyed; then the
    // stage's pointer and the statics are put back.
    snowGlobe.Abort();
    engine::Destroy(&snowGlobe.GetObject());
    stage->m_CurrentLevel = nullptr;
    StageController::Stage = stageBefore;
    StageController::Theme = themeBefore;
}

TEST_F(FetcherTest, WithoutASoundFloorUnderTheHandTheHeroIsWalkedToTheRoomsSpot)
{
    Fetcher& fetcher = MakeFetcher();
    // No generator and no room: no floor is known to hold.
    EXPECT_FALSE(fetcher.DetectFloor());
    fetcher.GetObject().SetPosition({100.0f, -200.0f, 0.0f});
    // The fallback lies 63 to the right of the fetcher: 100 + 63 = 163.
    EXPECT_FLOAT_EQ(fetcher.GetXTargetPositionUnderHand(), 163.0f);
}

// The hand takes the rope on "jump leave" frame 15 (hung 9 short, the handle still) and pulls it
// taut on frame 18; the peek settles the fetcher at depth 0 in front.
TEST_F(FetcherTest, TheRopeAndThePeekFollowTheirFrames)
{
    Fetcher& fetcher = MakeFetcher();
    fetcher.m_Npc->Init(nullptr);
    // Depth starts at 2 so that the 0 expected below can only come from the peek.
    fetcher.GetObject().SetPosition({100.0f, -200.0f, 2.0f});
    StepFixed();
    fetcher.m_Animated->PlayAnimation(Fetcher::ANIM_PEEK, true);
    ASSERT_GE(StepsUntil([&] { return fetcher.m_Animated->GetCurrentFrame() >= 2; }, 200), 0);
    // One step beyond the frame being seen, so the check doesn't depend on whether the clip or the
    // fetcher updates first within a step. The waits below do the same.
    StepFixed();
    EXPECT_FLOAT_EQ(fetcher.GetObject().Position().z, 0.0f);
    EXPECT_EQ(fetcher.m_Npc->m_SpriteRenderer->SortingOrder(), 0);

    // Switched on by hand, because the test goes straight to the clip without the purchase before
    // it.
    fetcher.m_Rope->SetActive(true);
    fetcher.m_Animated->PlayAnimation(Fetcher::ANIM_JUMP_LEAVE, true);
    ASSERT_GE(StepsUntil([&] { return fetcher.m_Animated->GetCurrentFrame() >= 15; }, 200), 0);
    StepFixed();
    // The rope hangs from 104 above the fetcher: -200 + 104 - 9 = -105 here, then -96 once taut.
    EXPECT_FLOAT_EQ(fetcher.m_Rope->Position().y, -200.0f + 104.0f - 9.0f);
    EXPECT_EQ(fetcher.m_Npc->m_SpriteRenderer->SortingOrder(), 15);
    EXPECT_TRUE(fetcher.m_HandleAnimated->Stopped());
    ASSERT_GE(StepsUntil([&] { return fetcher.m_Animated->GetCurrentFrame() >= 18; }, 200), 0);
    StepFixed();
    EXPECT_FLOAT_EQ(fetcher.m_Rope->Position().y, -200.0f + 104.0f);
}

// Ten frames into its leap the camera looks 50 up after the fetcher, past the room's limits.
TEST_F(FetcherTest, TenFramesIntoTheLeapTheCameraLooksUp)
{
    CameraController& camera = world.CreateObject("camera").AddComponent<CameraController>();
    Fetcher& fetcher = MakeFetcher();
    fetcher.m_Npc->Init(nullptr);
    StepFixed();
    fetcher.m_Animated->PlayAnimation(Fetcher::ANIM_JUMP, true);
    // The predicate refreshes this on each check until a target appears, so it ends as the height
    // from one step earlier. Read afterwards, it could already include the camera's first move
    // towards the target.
    float cameraY = camera.GetObject().Position().y;   // where it was on the step the target was set
    const int steps = StepsUntil([&] {
        if (camera.HasManualTarget()) return true;
        cameraY = camera.GetObject().Position().y;
        return false;
    }, 100);
    ASSERT_GE(steps, 0);
    // A window of two values, since the target is noticed only between whole steps.
    EXPECT_GE(fetcher.m_Animated->AnimationTimer(), 10);
    EXPECT_LE(fetcher.m_Animated->AnimationTimer(), 11);
    EXPECT_FLOAT_EQ(camera.m_ManualTarget.y, cameraY + 50.0f);
    EXPECT_TRUE(camera.m_ManualTargetIgnoresLimits);
    EXPECT_FLOAT_EQ(camera.m_ManualTargetEasing, 8.0f);
    EXPECT_FLOAT_EQ(camera.m_ManualTargetMaxSpeed, 1.0f);
}

// The hero double crouches, then leaps: the near jump under the hand, the "normal" one from elsewhere;
// at the hand it idles with its effect shown.
TEST_F(FetcherTest, TheHeroDoubleJumpsWithTheClipsOfWhereItStands)
{
    struct Case {
        float heroX;   // the hand is at 163
        const char* crouch;
        const char* leap;
    };
    // Needed before the loop, which builds a hero from this template for each row.
    Player::RegisterTemplate();
    // With the fetcher at x 100 the hand is at 100 + 63 = 163, so the first hero stands right
    // under it and the second 43 to its left.
    for (const Case& c : {Case{163.0f, "jump_tel", "jump"}, Case{120.0f, "jump_tel normal", "jump normal"}}) {
        SCOPED_TRACE(c.crouch);
        Fetcher& fetcher = MakeFetcher();
        fetcher.m_Npc->Init(nullptr);
        fetcher.GetObject().SetPosition({100.0f, -200.0f, 0.0f});
        Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        stage->m_Player = &hero;
        hero.GetObject().SetPosition({c.heroX, -300.0f, 0.0f});
        StepFixed();
        fetcher.m_Animated->PlayAnimation(Fetcher::ANIM_JUMP_LEAVE, true);
        // The waits must follow the order of the phases, JUMP_START, JUMP_UP, LEAVING: each tests
        // for equality, so a phase already passed would never match and the wait would return -1.
        ASSERT_GE(StepsUntil([&] { return fetcher.Phase() == Fetcher::PHASE::JUMP_START; }, 400), 0);
        EXPECT_EQ(fetcher.m_FakeQzAnimated->GetCurrentAnimation(), c.crouch);
        // The real hero is inactive while m_FakeQz plays the clips in its place.
        EXPECT_FALSE(hero.GetObject().ActiveSelf());
        ASSERT_GE(StepsUntil([&] { return fetcher.Phase() == Fetcher::PHASE::JUMP_UP; }, 400), 0);
        EXPECT_EQ(fetcher.m_FakeQzAnimated->GetCurrentAnimation(), c.leap);
        ASSERT_GE(StepsUntil([&] { return fetcher.Phase() == Fetcher::PHASE::LEAVING; }, 400), 0);
        EXPECT_EQ(fetcher.m_FakeQzAnimated->GetCurrentAnimation(), "idle");
        const engine::SceneObject* effect = fetcher.m_FakeQz->FindChild("effect");
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->ActiveSelf());
        // Cleared before the hero is destroyed, so the stage isn't left pointing at it during the
        // next step.
        stage->m_Player = nullptr;
        engine::Destroy(&hero.GetObject());
        engine::Destroy(&fetcher.GetObject());
        StepFixed();
    }
}

} // namespace
