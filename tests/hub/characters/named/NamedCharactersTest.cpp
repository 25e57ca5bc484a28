// The guild's grandmaster blinks, the pixie staff's bobbing and the run's volleyball magician, on their
// shipped templates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/HubInstall.hpp"
#include "hub/HubVendorLinks.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/named/NPC_CampfireZiroves.hpp"
#include "hub/characters/named/NPC_Grandmaster.hpp"
#include "hub/characters/named/NPC_HarderVolleyball10Magician.hpp"
#include "hub/characters/named/NPC_PixieStaff.hpp"
#include "hub/characters/named/NPC_QuestSpelunker.hpp"
#include "hub/characters/named/NPC_TypeOnly.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "save/RunHistory.hpp"
#include "stage/SessionFixture.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {

// The quest catalogue is reached through static calls, so quest progress could outlive a test. It
// is unloaded on both sides of every test, and the hub templates are registered before a test body
// asks for one by name.
class NamedCharactersTest : public SessionTest {
protected:
    NamedCharactersTest()
    {
        SaveManager::Initialize();
        Quests::QuestCatalogue::Unload();
        HubInstall::RegisterTemplates();
    }
    ~NamedCharactersTest() override { Quests::QuestCatalogue::Unload(); }

    // Makes a character from its template and stops short of any Init call. The tests pick the
    // start they need: Init(nullptr) for a character with no level, Init(&level) for one in a
    // room, InitInRun for the magician.
    NPC& Make(std::string_view name, engine::Vec3 at = {})
    {
        engine::SceneObject& root = engine::Templates::Instantiate(name, at);
        NPC* npc = root.GetComponent<NPC>();
        EXPECT_NE(npc, nullptr) << name;
        return *npc;
    }
};

// The guild's Vurezuvar, the character the guild asks for at the unveil: his panic loops, and his trip
// ends so that the fall can follow it.
TEST_F(NamedCharactersTest, TheGuildsVurezuvarIsMadeWithTheUnveilsClips)
{
    NPC& npc = Make("Vurezuvar");
    EXPECT_EQ(npc.ID(), CharacterCatalogue::CHARACTER_ID::VUREZUVAR);
    EXPECT_NE(npc.GetObject().GetComponent<NPC_Vurezuvar_Guild>(), nullptr);
    ASSERT_NE(npc.m_Animated, nullptr);
    // The trip is the one clip here that must end by itself. If it looped, a fall waiting for its
    // end would not get its turn.
    const struct {
        const char* clip;
        bool loop;
    } clips[] = {{"panic run", true}, {"panic", true}, {"shocked", true}, {"trip", false}};
    // The clip is checked for null before its loop flag is read, and the trace names the clip,
    // since the four failures would otherwise look alike.
    for (const auto& c : clips) {
        SCOPED_TRACE(c.clip);
        const Animated::ANIMATION* a = npc.m_Animated->GetAnimation(c.clip);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->loop, c.loop);
    }
}

// The choice of the next idle is tested first as a plain function with the roll passed in, so the
// limits are exact. The shipped character is then run with its own rolls, where only the order of
// clips can be checked.
TEST_F(NamedCharactersTest, TheGrandmasterBlinksAtAThirdAwakeAndASixthAsleep)
{
    const struct {
        const char* ended;
        float roll;
        const char* next;
    } cases[] = {
        {"altius idle", 0.0f, "altius idle blink"},
        {"altius idle", 32.99f, "altius idle blink"},
        {"altius idle", 33.0f, "altius idle"},
        {"altius idle", 99.9f, "altius idle"},
        {"altius idle sleep", 16.65f, "altius idle sleep blink"},
        {"altius idle sleep", 16.66f, "altius idle sleep"},
        {"altius idle sleep", 20.0f, "altius idle sleep"},
    };
    // The limit itself does not blink. Awake, 32.99 blinks and 33.0 stays on the plain idle;
    // asleep, 16.65 blinks and 16.66 does not. A roll of 20.0 would blink awake but not asleep, so
    // that row fails if both states share one limit.
    for (const auto& c : cases) EXPECT_EQ(NPC_Grandmaster::NextIdle(c.ended, c.roll), c.next) << c.ended << " " << c.roll;

    // On the shipped template each end of an idle starts it or its blink over, and a blink leads back.
    NPC& npc = Make("Grandmaster");
    npc.Init(nullptr);
    Animated& anim = *npc.m_Animated;
    for (const char* idle : {"altius idle", "altius idle sleep"}) {
        SCOPED_TRACE(idle);
        anim.PlayAnimation(idle, true);
        const std::string blink = std::string(idle) + " blink";
        bool sawBlink = false, sawIdleAgain = false;
        // How soon a blink comes depends on the rolls, so the loop stops as soon as it has seen a
        // blink and the idle after it. The 3000 steps are only a cap that keeps a character who
        // never blinks from hanging the test.
        for (int i = 0; i < 3000 && !(sawBlink && sawIdleAgain); ++i) {
            StepFixed();
            const std::string now = anim.GetCurrentAnimation();
            // Checked on every step: the awake idle must not slip into the sleeping clips, nor the
            // sleeping idle into the waking ones.
            ASSERT_TRUE(now == idle || now == blink) << now;
            // An idle seen before the first blink proves nothing about the way back, so the return
            // counts only once a blink has been seen.
            if (now == blink) sawBlink = true;
            else if (sawBlink) sawIdleAgain = true;
        }
        EXPECT_TRUE(sawBlink && sawIdleAgain);
    }
}

// The bob is checked by predicting the pivot's height from the staff's own timer and BobOffset,
// which leaves the shape of the curve free to change. What is fixed is how the offsets add up and
// who stops bobbing.
TEST_F(NamedCharactersTest, PixieStaffBobOnTheirPivotAndTheBartenderRestsOnceTheTaleIsMended)
{
    struct Case {
        const char* templ;
        int taleStage;   // 0: not started
        bool bobs;
    };
    // The bartender and the concierge are both tried at stage 70. He rests and she goes on
    // bobbing, so the rest belongs to his own template and not to the staff as a whole.
    const Case cases[] = {
        {"Bartender", 0, true}, {"Bartender", 70, false}, {"Concierge", 70, true}, {"Cleaning_pixie", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + " at " + std::to_string(c.taleStage));
        // Without this the tale taken to stage 70 for one case would still be loaded in the next,
        // and the cleaning pixie's stage 0 would not mean a tale that has not started.
        Quests::QuestCatalogue::Unload();
        if (c.taleStage > 0) {
            Quests::Quest& tale = Quests::QuestCatalogue::GetQuest(Quests::QuestId::THE_TALE_OF_VEDUZEV);
            tale.Start();
            tale.SetStageAtLeast(c.taleStage);
        }
        NPC& npc = Make(c.templ);
        npc.Init(nullptr);
        NPC_PixieStaff* staff = npc.GetObject().GetComponent<NPC_PixieStaff>();
        ASSERT_NE(staff, nullptr);
        ASSERT_NE(staff->bobPivot.Get(), nullptr);
        StepFixed();   // first active
        // Height and timer are read together after the first step. The prediction starts from this
        // pair, so reading one of them a step earlier would put it out of phase.
        const float start = staff->bobPivot->LocalPosition().y;
        const float timer = staff->bobTimerSeconds;
        StepFixed(10);
        float expected = start;
        const float step = static_cast<float>(engine::Time::FixedDeltaTime());
        // Each step adds its offset to the height already reached, so the expected height is the
        // start plus ten offsets, the first at timer + step and the last at timer + 10 * step. For
        // a resting character the loop condition fails at once and the expected height stays at
        // the start.
        for (int i = 1; i <= 10 && c.bobs; ++i) expected += NPC_PixieStaff::BobOffset(timer + step * static_cast<float>(i));
        EXPECT_NEAR(staff->bobPivot->LocalPosition().y, expected, 1e-4f);
        // The tolerance above would let a very small drift through, so a resting pivot is held to
        // its starting height more strictly.
        if (!c.bobs) {
            EXPECT_FLOAT_EQ(staff->bobPivot->LocalPosition().y, start);
        }
        // The character is destroyed and a step run before the next case makes its own, so two
        // staff members are not alive together.
        engine::Destroy(&npc.GetObject());
        StepFixed();
    }
}

// Two parts: where he stands and looks when he appears in the run, then which dialogue he offers
// as the quest moves on. The second part needs no appearance, so it skips OnCreateDynamically.
TEST_F(NamedCharactersTest, TheMagicianTurnsToTheRoomsMiddleStepsBackAndHandsOverTheRelicOnce)
{
    Level& level = MakeLevel({0.0f, 0.0f}, "lvl_start");
    level.m_LevelName = "lvl_start";
    level.m_Width = 33;   // its middle at x 264
    // He ends 11.5 units behind where he was placed, measured against his facing: 100 becomes 88.5
    // facing right, 300 becomes 311.5 facing left. Standing exactly on the middle at 264 counts as
    // facing right, which gives 252.5.
    const struct {
        float x;
        bool facesRight;
        float endsAt;
    } cases[] = {{100.0f, true, 88.5f}, {264.0f, true, 252.5f}, {300.0f, false, 311.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        NPC& npc = Make(NPC_HarderVolleyball10Magician::kTemplateName, engine::Vec3{c.x, -200.0f, 0.0f});
        npc.InitInRun(&level);
        AppearInRunCondition condition = NPC_HarderVolleyball10Magician::AppearConditions(level).front();
        EXPECT_EQ(condition.conditionName, "quest_harder_volleyball_stage_10");
        EXPECT_TRUE(condition.onceOnly);
        // The turn and the step back are read after this call. InitInRun comes first, so the
        // character already belongs to the level when the appearance is applied.
        npc.OnCreateDynamically(level, condition);
        EXPECT_EQ(npc.Facing() > 0.0f, c.facesRight);
        EXPECT_FLOAT_EQ(npc.GetObject().Position().x, c.endsAt);
        EXPECT_EQ(npc.m_InfoBubble->Behaviour(), InfoBubble::BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE);
        engine::Destroy(&npc.GetObject());
        StepFixed();
        // The condition is once-only and the list of performed ones is static, so it is emptied
        // here to keep one case's appearance out of the next.
        NPC::OnceOnlyAppearConditionsPerformed().clear();
    }

    NPC& npc = Make(NPC_HarderVolleyball10Magician::kTemplateName);
    npc.InitInRun(&level);
    auto& magician = *npc.GetObject().GetComponent<NPC_HarderVolleyball10Magician>();
    Quests::Quest& volleyball = Quests::QuestCatalogue::GetQuest(Quests::QuestId::HARDER_VOLLEYBALL);
    // The address of the dialogue inside the optional is compared, not its text, so two dialogues
    // with the same words would still be told apart.
    EXPECT_EQ(magician.GetDialogueOverride(), &*magician.giveRewardRepeatDialogue) << "not at stage 10 yet";
    volleyball.Start();
    volleyball.SetStageAtLeast(NPC_HarderVolleyball10Magician::kRewardStage);
    ASSERT_EQ(magician.GetDialogueOverride(), &*magician.giveRewardDialogue);
    // The quest already stands at the reward stage here, yet closing the repeat dialogue must not
    // complete it. The reward hangs on which dialogue closes, not on the stage alone.
    magician.OnDialogueStartClosing(*magician.giveRewardRepeatDialogue);
    EXPECT_FALSE(volleyball.IsComplete()) << "only the reward dialogue gives the reward";
    magician.OnDialogueStartClosing(*magician.giveRewardDialogue);
    EXPECT_TRUE(volleyball.IsComplete());
    // Once the quest is complete the choice falls back to the repeat words, so talking to him
    // again cannot reach the reward dialogue a second time.
    EXPECT_EQ(magician.GetDialogueOverride(), &*magician.giveRewardRepeatDialogue);
}

// Bet 1 earns 500 gems in batches of 10 to 29, a buff and three foods; any other bet 1500 gems in
// batches of 30 to 59 and every other pickup, each group after its pause.
TEST_F(NamedCharactersTest, TheSpelunkersRewardFollowsTheBet)
{
    using S = NPC_QuestSpelunker;
    // One bet's expected plan: the gem total and the batch limits, then the other groups in order.
    // groupWaits runs parallel to others and holds the pause before the group at the same index.
    struct Case {
        int bet;
        int gems, batchMin, batchMax;
        std::vector<std::pair<S::DROP, int>> others;   // after the gems, in order
        std::vector<float> groupWaits;
    };
    const Case cases[] = {
        {1, 500, 10, 29, {{S::DROP::BUFF, 1}, {S::DROP::FOOD, 3}}, {0.15f, 0.15f}},
        {2, 1500, 30, 59, {{S::DROP::BUFF, 2}, {S::DROP::FOOD, 3}, {S::DROP::EGG, 1}, {S::DROP::KEY, 1}, {S::DROP::HEALTH, 1}},
         {0.15f, 0.15f, 0.2f, 0.2f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bet " + std::to_string(c.bet));
        const std::vector<S::RewardStep> plan = S::RewardPlan(S::RewardForBet(c.bet));
        int gems = 0;
        size_t i = 0;
        std::vector<int> batches;
        // Gems come as pairs of a drop and its wait, so the index moves by two and i + 1 must stay
        // inside the plan. The kind of step is tested before std::get, which throws on the wrong
        // alternative. The loop ends on the first step that is not a gem drop, which is the wait
        // ahead of the next group.
        for (; i + 1 < plan.size() && std::holds_alternative<S::Drop>(plan[i]) && std::get<S::Drop>(plan[i]).kind == S::DROP::GEMS; i += 2) {
            batches.push_back(std::get<S::Drop>(plan[i]).amount);
            gems += batches.back();
            ASSERT_TRUE(std::holds_alternative<S::Wait>(plan[i + 1]));
            EXPECT_FLOAT_EQ(std::get<S::Wait>(plan[i + 1]).seconds, 0.07f);
        }
        EXPECT_EQ(gems, c.gems);
        // The last batch is left out because it holds the remainder and may be smaller than the
        // minimum: with 495 of 500 gems already dropped, it is 5.
        for (size_t b = 0; b + 1 < batches.size(); ++b) EXPECT_TRUE(batches[b] >= c.batchMin && batches[b] <= c.batchMax) << batches[b];
        EXPECT_TRUE(batches.back() >= 1 && batches.back() <= c.batchMax) << "the last batch is what is left";
        // After the gems the order is reversed, wait first and then drop. Two steps for each group
        // means 4 for bet 1 and 10 for bet 2, and an extra step at the end of the plan fails here.
        ASSERT_EQ(plan.size() - i, 2 * c.others.size());
        for (size_t g = 0; g < c.others.size(); ++g, i += 2) {
            ASSERT_TRUE(std::holds_alternative<S::Wait>(plan[i]));
            EXPECT_FLOAT_EQ(std::get<S::Wait>(plan[i]).seconds, c.groupWaits[g]);
            const S::Drop& drop = std::get<S::Drop>(plan[i + 1]);
            EXPECT_EQ(drop.kind, c.others[g].first);
            EXPECT_EQ(drop.amount, c.others[g].second);
        }
    }
}

// His three appearances in order: the shop on a stage's first landing, the stage-2 decision room for
// bet 1, the room before the boss for a bigger bet; closing his reward dialogue books bet 1's quest
// and clears the bet.
TEST_F(NamedCharactersTest, TheSpelunkerAppearsWhereHisBetSaysAndTheRewardClearsIt)
{
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    struct Case {
        int bet, stage;
        const char* name;
        SpecialRoomType type;
        const char* appears;   // "-" for none
    };
    // The rows without an appearance change one thing from a row that has one. The decision room
    // fails on stage 3 and again with bet 2, and the room before the boss fails with bet 1.
    const Case cases[] = {
        {1, 2, "lvl_end_of_stage", SpecialRoomType::DECISION_ROOM, "spelunker reward decision room"},
        {1, 3, "lvl_end_of_stage", SpecialRoomType::DECISION_ROOM, "-"},
        {2, 2, "lvl_end_of_stage", SpecialRoomType::DECISION_ROOM, "-"},
        {2, 3, "boss_connect_1", SpecialRoomType::NONE, "spelunker reward preboss"},
        {1, 3, "boss_connect_1", SpecialRoomType::NONE, "-"},
        {0, 2, "lvl_start", SpecialRoomType::NONE, "-"},   // no generator asking for the shop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " bet " + std::to_string(c.bet) + " stage " + std::to_string(c.stage));
        RunHistory::Current()->SetInt(RunHistory::INT::ID::SPELUNKER_BET, c.bet);
        StageController::Stage = c.stage;
        Level& level = MakeLevel({0.0f, 0.0f}, c.name);
        level.m_LevelName = c.name;
        level.m_SpecialType = c.type;
        std::string appears = "-";
        // The conditions are tried in their own order and the first that holds wins, so a row that
        // wrongly holds ahead of the expected one shows up as the wrong name.
        for (const AppearInRunCondition& condition : NPC_QuestSpelunker::AppearConditions(level)) {
            if (condition.appearCondition()) {
                appears = condition.conditionName;
                break;
            }
        }
        EXPECT_EQ(appears, c.appears);
        engine::Destroy(&level.GetObject());
        StepFixed();
    }

    for (int bet : {2, 1}) {   // a completed quest stays complete: the large bet first
        SCOPED_TRACE(bet);
        Quests::QuestCatalogue::Unload();
        RunHistory::Current()->SetInt(RunHistory::INT::ID::SPELUNKER_BET, bet);
        NPC& npc = Make(NPC_QuestSpelunker::kTemplateName);
        npc.Init(nullptr);
        auto& spelunker = *npc.GetObject().GetComponent<NPC_QuestSpelunker>();
        // This dialogue is built on the spot and shares no address with the character's own, so
        // the closing has to know it by its ID.
        CharacterDialogue reward{"reward"};
        reward.m_ID = std::string(NPC_QuestSpelunker::kRewardDialogueId);
        spelunker.OnDialogueStartClosing(reward);
        EXPECT_EQ(RunHistory::Current()->GetInt(RunHistory::INT::ID::SPELUNKER_BET), 0);
        // By now the stored bet is back to 0, so the gem count shows that the reward was worked
        // out from the bet before it was cleared.
        EXPECT_EQ(spelunker.reward.gems, bet == 1 ? 500 : 1500);
        EXPECT_EQ(Quests::QuestCatalogue::GetQuest(Quests::QuestId::LOCKED_CAPSULE).IsComplete(), bet == 1);
        EXPECT_EQ(npc.m_Animated->GetCurrentAnimation(), "reward_toss");
        EXPECT_EQ(spelunker.GetDialogueOverride(), &*spelunker.m_ChallengeRewardRepeat);
        engine::Destroy(&npc.GetObject());
        StepFixed();
    }
}

// On the landing a strike opens his shop instead of a dialogue: greeted for his quest and offering
// only the first bet until the quest is done; once a bet is taken he talks as any character. A bet
// bought ties the capsule up.
TEST_F(NamedCharactersTest, TheSpelunkersLandingStrikeOpensHisShopUntilABetIsTaken)
{
    struct Opened {
        std::string intro;
        bool firstBetOnly = false;
        int count = 0;
    } opened;
    // The hook keeps a reference to the local record, so it must not outlive this test; the hooks
    // are reset at the end for that reason.
    HubVendorLinks::Get().openSpelunkerShop = [&](engine::SceneObject&, const std::string& intro, bool firstBetOnly) {
        opened.intro = intro;
        opened.firstBetOnly = firstBetOnly;
        ++opened.count;
        return true;
    };
    const struct {
        bool questDone;
        const char* intro;
    } cases[] = {{false, "SPELUNKER_QUEST_CHALLENGE_INTRO_LINE_1"}, {true, "SPELUNKER_CHALLENGE_INTRO_LINE_1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.questDone);
        Quests::QuestCatalogue::Unload();
        if (c.questDone) Quests::QuestCatalogue::GetQuest(Quests::QuestId::LOCKED_CAPSULE).Complete();
        opened = {};
        Level& level = MakeLevel({0.0f, 0.0f}, "lvl_start");
        NPC& npc = Make(NPC_QuestSpelunker::kTemplateName);
        npc.Init(&level);
        auto& spelunker = *npc.GetObject().GetComponent<NPC_QuestSpelunker>();
        AppearInRunCondition shop;
        // Only the condition's name is filled in. The appearance is applied by name, so the test
        // does not need a level in which the shop row would hold.
        shop.conditionName = std::string(NPC_QuestSpelunker::APPEAR_AS_SHOP);
        spelunker.OnCreateDynamically(level, shop);
        npc.OnInteract();
        EXPECT_EQ(opened.count, 1);
        EXPECT_EQ(opened.intro, c.intro);
        EXPECT_EQ(opened.firstBetOnly, !c.questDone);
        // He counts as talking for as long as the shop is open, although no dialogue was started,
        // and only OnCloseShop ends it.
        EXPECT_TRUE(npc.IsTalking());
        spelunker.OnCloseShop(true);
        EXPECT_FALSE(npc.IsTalking());
        npc.OnInteract();   // after the bet: his repeat words, not the shop
        // The count staying at 1 is the proof that the second strike did not reach the shop hook
        // again.
        EXPECT_EQ(opened.count, 1);
        EXPECT_EQ(spelunker.GetDialogueOverride(), &*spelunker.m_ChallengeRepeatDialogue);
        // The tie-up plays on the shop's own animation, not on the character's, so that is the one
        // read here.
        spelunker.TieupRidurDacsule();
        EXPECT_EQ(spelunker.animatedShop->GetCurrentAnimation(), "ridur_capsule_tie_up");
        engine::Destroy(&npc.GetObject());
        engine::Destroy(&level.GetObject());
        StepFixed();
    }
    HubVendorLinks::Get() = HubVendorLinks::Hooks{};
}

// Waiting in the decision room he faces left, his bubble on that side; once he has paid out it
// keeps to the other side.
TEST_F(NamedCharactersTest, TheSpelunkersDecisionRoomBubbleKeepsToTheSideHeFaces)
{
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    RunHistory::Current()->SetInt(RunHistory::INT::ID::SPELUNKER_BET, 1);
    Level& level = MakeLevel({0.0f, 0.0f}, "lvl_end_of_stage");
    NPC& npc = Make(NPC_QuestSpelunker::kTemplateName);
    npc.Init(&level);
    auto& spelunker = *npc.GetObject().GetComponent<NPC_QuestSpelunker>();
    AppearInRunCondition room;
    room.conditionName = std::string(NPC_QuestSpelunker::APPEAR_FOR_REWARD_DECISION_ROOM);
    spelunker.OnCreateDynamically(level, room);
    InfoBubble* bubble = npc.m_InfoBubble.Get();
    ASSERT_NE(bubble, nullptr);
    StepFixed();
    // The bubble sits 4 units to the left while he waits and 4 to the right after the payout. Both
    // are read after a step has run, and closing the reward dialogue is the only thing done in
    // between.
    EXPECT_FLOAT_EQ(bubble->GetObject().LocalPosition().x, -4.0f);
    CharacterDialogue reward{"reward"};
    reward.m_ID = std::string(NPC_QuestSpelunker::kRewardDialogueId);
    spelunker.OnDialogueStartClosing(reward);
    StepFixed();
    EXPECT_FLOAT_EQ(bubble->GetObject().LocalPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(bubble->GetObject().LocalPosition().y, 68.0f);
}

Animated::ANIMATION Loop(const char* name)
{
    Animated::ANIMATION a;
    a.name = name;
    a.fps = 10.0f;
    a.sprites = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>()};
    return a;
}

// At the campfire: the scrap zirove's bag goes behind the fire on seats 1 and 2 (seated the way the
// campfire seats him, through the character); the spore zirove's mushroom and poof layer over him; the
// tinker zirove starts his barbecue only with the hero near.
TEST_F(NamedCharactersTest, TheCampfireZirovesActsFollowTheirSeatTheirMushroomAndTheHero)
{
    engine::SceneObject& scrapObject = world.CreateObject("scrap");
    NPC& scrapNpc = scrapObject.AddComponent<NPC>();
    auto& bag = scrapObject.CreateChild("bag").AddComponent<engine::SpriteRenderer>();
    auto& scrap = scrapObject.AddComponent<NPC_ScrapZirove>();
    scrap.bagRenderer = &bag;
    // The same character is seated four times in a row, so the order has to be set outright and
    // not shifted from the last one. Moving from seat 2 to seat 3 must bring the bag back from
    // -751 to -701.
    for (const auto& [seat, order] : {std::pair{0, -701}, std::pair{1, -751}, std::pair{2, -751}, std::pair{3, -701}}) {
        scrapNpc.InitAtCampfire(seat);
        EXPECT_EQ(bag.SortingLayerName(), "Default");
        EXPECT_EQ(bag.SortingOrder(), order) << "seat " << seat;
        EXPECT_EQ(scrapNpc.CampfireSeatIndex(), seat);
    }

    engine::SceneObject& sporeObject = world.CreateObject("spore");
    NPC& sporeNpc = sporeObject.AddComponent<NPC>();
    auto& body = sporeObject.AddComponent<engine::SpriteRenderer>();
    body.SetSortingLayerName("Default");
    // The mushroom and the poof take their orders from this one: with the body at -705 the
    // mushroom goes to -704 and the poof to -703, each drawn over the one before.
    body.SetSortingOrder(-705);
    sporeNpc.m_SpriteRenderer = &body;
    engine::SceneObject& mushroomObject = sporeObject.CreateChild("mushroom");
    auto& mushroomRenderer = mushroomObject.AddComponent<engine::SpriteRenderer>();
    auto& mushroom = mushroomObject.AddComponent<Animated>(
        std::vector<Animated::ANIMATION>{Loop("caesar"), Loop("chanterelle"), Loop("porcini"), Loop("hide")});
    engine::SceneObject& poofObject = sporeObject.CreateChild("poof");
    auto& poofRenderer = poofObject.AddComponent<engine::SpriteRenderer>();
    auto& poof = poofObject.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Loop("poof")});
    auto& spore = sporeObject.AddComponent<NPC_SporeZirove>();
    spore.m_Npc = &sporeNpc;
    spore.mushroomAnimated = &mushroom;
    spore.poofAnimated = &poof;
    spore.mushroomRenderer = &mushroomRenderer;
    spore.poofRenderer = &poofRenderer;
    int kind = 0;
    for (const char* name : {"caesar", "chanterelle", "porcini"}) {
        spore.ShowMushroom(kind++);
        EXPECT_EQ(mushroom.GetCurrentAnimation(), name);
        EXPECT_EQ(poof.GetCurrentAnimation(), "poof");
        EXPECT_EQ(mushroomRenderer.SortingOrder(), -704);
        EXPECT_EQ(poofRenderer.SortingOrder(), -703);
    }
    spore.HideMushroom();
    EXPECT_EQ(mushroom.GetCurrentAnimation(), "hide");

    CameraController::RegisterTemplate();
    engine::SceneObject& cameraObject = engine::Templates::Instantiate("Main Camera", {});
    CameraController* camera = cameraObject.GetComponentInChildren<CameraController>(true);
    ASSERT_NE(camera, nullptr);
    camera->WIDTH = 400.0f;   // near: closer than 300
    world.CreateObject("stage").AddComponent<StageController>();
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, engine::Vec3{0.0f, 0.0f, 0.0f}).GetComponent<Player>();
    // The tinker's act depends on how near the hero is, so the test first makes sure that the hero
    // made here is the one the stage reports.
    ASSERT_EQ(StageController::CurrentHero(), &hero);
    engine::SceneObject& tinkerObject = world.CreateObject("tinker");
    NPC& tinkerNpc = tinkerObject.AddComponent<NPC>();
    Animated& sitting = tinkerObject.AddComponent<Animated>(std::vector<Animated::ANIMATION>{Loop("sit idle"), Loop("sit bbq into")});
    tinkerNpc.m_Animated = &sitting;
    auto& tinker = tinkerObject.AddComponent<NPC_TinkerZirove>();
    tinker.m_Npc = &tinkerNpc;
    // At 320 the hero is beyond the limit of 300 and nothing starts. The -280 puts the tinker on
    // the hero's other side and must still count as near, so it is the distance that matters and
    // not its sign.
    for (const auto& [x, bbq] : {std::pair{320.0f, false}, std::pair{-280.0f, true}, std::pair{120.0f, true}}) {
        SCOPED_TRACE(x);
        // The idle is started afresh because a barbecue begun in the case before would otherwise
        // pass for one begun in this case.
        sitting.PlayAnimation("sit idle", true);
        tinkerObject.SetPosition(engine::Vec3{hero.GetObject().Position().x + x, 0.0f, 0.0f});
        StepFixed();
        EXPECT_EQ(sitting.GetCurrentAnimation(), bbq ? "sit bbq into" : "sit idle");
    }
}

} // namespace
