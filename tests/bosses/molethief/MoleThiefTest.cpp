// The mole thief: its sums and its chain, its creation in a stage, the theft and the gem return in
// both roles, how hits reach its states, and what it answers the earlier folders.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bosses/BossesInstall.hpp"
#include "bosses/molethief/FloatingBankedGemsTally.hpp"
#include "bosses/molethief/MoleThief.hpp"
#include "bosses/molethief/MoleThiefRules.hpp"
#include "bosses/molethief/MoleThiefStates.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageLinks.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "ui/UICanvas.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/hero/Player.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"

namespace {

using Enemies::Mole_Thief::MoleThief;
namespace Rules = Enemies::Mole_Thief::Rules;
using SRT = SpecialRoomType;

// --- Sums and chain, without a scene --------------------------------------------------------------

TEST(MoleThiefRulesTest, TheTheftTakesHalfAndTheDefeatGivesItAllBack)
{
    // From 1000 gems 500 are stolen: 100 become the last gem, 250 go to the sequence and the 150
    // left over are awarded automatically. Below 100 stolen there is no last gem, so 199 gems give
    // 99, all of it in the sequence.
    struct Case {
        int gemsInRun;
        int stolen;
        int lastGem, sequence, autoAward;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0},       {1, 0, 0, 0, 0},          {199, 99, 0, 99, 0},
        {200, 100, 100, 0, 0},   // the whole return is the last gem: the sequence is empty
        {499, 249, 100, 149, 0}, {700, 350, 100, 250, 0}, {1000, 500, 100, 250, 150},
    };
    for (const Case& c : cases) {
        // Half is rounded down and the odd gem stays with the hero: 499 x 0.5 is 249.5, so 249 are
        // taken, and a run with a single gem loses nothing.
        const int stolen = Rules::StolenInRun(c.gemsInRun, 0.5f);
        EXPECT_EQ(stolen, c.stolen) << c.gemsInRun;
        const Rules::DefeatAmounts a = Rules::DefeatAmountsFor(false, stolen, 0.0f);
        EXPECT_EQ(a.lastGem, c.lastGem) << c.gemsInRun;
        EXPECT_EQ(a.sequenceTotal, c.sequence) << c.gemsInRun;
        EXPECT_EQ(a.autoAward, c.autoAward) << c.gemsInRun;
        EXPECT_EQ(a.lastGem + a.sequenceTotal + a.autoAward, stolen) << "nothing lost or made, " << c.gemsInRun;
    }
    // The quest's thief took nothing in the run: it spits a fixed show that awards nothing.
    const Rules::DefeatAmounts quest = Rules::DefeatAmountsFor(true, 0, 0.0f);
    EXPECT_EQ(quest.sequenceTotal, 250);
    EXPECT_EQ(quest.lastGem, 100);
    EXPECT_EQ(quest.autoAward, 0);
    // A bonus share comes on top of the stolen gems.
    EXPECT_EQ(Rules::DefeatAmountsFor(false, 100, 0.5f).sequenceTotal, 50);
}

TEST(MoleThiefRulesTest, ShownGemsTakeTheirScaledValueAndTheEndTakesTheRest)
{
    // 249 stolen over 500 shown: each gem takes its value x 0.498 rounded down.
    const float mult = 249.0f / 500.0f;
    struct Case {
        int shown, taken;
    };
    // 5 x 0.498 is 2.49 and takes 2, 50 gives 24.9 and takes 24, and a gem of 1 takes 0. Rounding
    // each gem down leaves the gems together short of the theft, which is why a remainder is
    // settled when the sucking ends.
    for (const Case& c : std::vector<Case>{{1, 0}, {5, 2}, {10, 4}, {50, 24}, {100, 49}}) {
        EXPECT_EQ(Rules::TakenForShownGem(c.shown, mult), c.taken) << c.shown;
    }
    EXPECT_EQ(Rules::TakenForShownGem(100, 1.0f), 100);
    EXPECT_EQ(Rules::RemainderAtSuckEnd(249, 240), 9);
    EXPECT_EQ(Rules::RemainderAtSuckEnd(249, 249), 0);
    EXPECT_EQ(Rules::RemainderAtSuckEnd(249, 260), 0) << "never gives back at the end";
    EXPECT_EQ(Rules::HalfRoundedToEven(12.0f), 6);
    EXPECT_EQ(Rules::HalfRoundedToEven(5.0f), 2) << "2.5 rounds to even";
    EXPECT_EQ(Rules::HalfRoundedToEven(7.0f), 4) << "3.5 rounds to even";
}

// Builds chains of bare levels with no stage or thief. made keeps the levels in creation order,
// which is also the order the walk is expected to return them in.
class MoleThiefChainTest : public engine::test::WorldTest {
protected:
    Level& MakeLevel(const std::string& name, SRT type = SRT::NONE)
    {
        Level& level = world.CreateObject(name).AddComponent<Level>();
        level.m_LevelName = name;
        level.m_SpecialType = type;
        // The index is the position in made, so it starts from 0 again after made.clear().
        // Clearing forgets the pointers but leaves the earlier level objects in the world, so a
        // case may rely on links alone.
        level.m_LevelIndex = static_cast<int>(made.size());
        made.push_back(&level);
        return level;
    }
    static void Link(Level& a, Level& b) { a.m_NextLevels = {&b}; }
    static bool End(const Level& l) { return MoleThief::IsEndOfChainLevel(l); }
    std::vector<Level*> made;
};

TEST_F(MoleThiefChainTest, TheChainRunsThroughPlainLevelsToTheFirstChainEnd)
{
    struct Case {
        const char* label;
        std::vector<SRT> after;   // the levels linked after the start, in order
        size_t chainLength;
    };
    // The length counts the start. A decision room or boss connection is part of the chain and
    // closes it: start, two plain levels and the room make 4, and the plain level behind the room
    // is left out. A vault isn't taken in, so start and one plain level make 2.
    const std::vector<Case> cases = {
        {"one level", {}, 1},
        {"plain, plain, decision room, plain", {SRT::NONE, SRT::NONE, SRT::DECISION_ROOM, SRT::NONE}, 4},
        {"boss connection ends it", {SRT::BOSS_CONNECTION, SRT::NONE}, 2},
        {"a side room stops it before", {SRT::NONE, SRT::VAULT, SRT::NONE}, 2},
        {"a long run stops after 25 more", std::vector<SRT>(40, SRT::NONE), 26},
    };
    for (const Case& c : cases) {
        made.clear();
        Level& start = MakeLevel("lvl_start");
        Level* last = &start;
        for (SRT type : c.after) {
            Level& next = MakeLevel("lvl", type);
            Link(*last, next);
            last = &next;
        }
        const std::vector<Level*> chain = Rules::ChainWalk(&start, End);
        ASSERT_EQ(chain.size(), c.chainLength) << c.label;
        for (size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(chain[i], made[i]) << c.label << " at " << i;
    }
    // Links that loop back end the walk instead of repeating a level.
    made.clear();
    Level& a = MakeLevel("lvl_start");
    Level& b = MakeLevel("lvl_b");
    Link(a, b);
    Link(b, a);
    EXPECT_EQ(Rules::ChainWalk(&a, End).size(), 2u);
    EXPECT_TRUE(Rules::ChainWalk(nullptr, End).empty());
}

TEST_F(MoleThiefChainTest, TheAimedForLevelFollowsTheHeroAndSkipsWhereTheThiefWasCaught)
{
    Level& l0 = MakeLevel("lvl_start");
    Level& l1 = MakeLevel("lvl_1");
    Level& l2 = MakeLevel("lvl_2");
    Level& l3 = MakeLevel("lvl_3", SRT::DECISION_ROOM);
    const std::vector<Level*> chain = {&l0, &l1, &l2, &l3};
    struct Case {
        const char* label;
        Level* forced;
        Level* current;
        std::vector<Level*> caught;
        Level* expected;
    };
    // The aim is the later of the forced and the current level, moved on past levels where the
    // thief was caught: with l1 forced and both l1 and l2 caught it lands on l3. Nothing lies
    // beyond l3, so that one stays. With no forced level the answer is null, although the hero's
    // level is known.
    const std::vector<Case> cases = {
        {"one level: nothing to aim for", nullptr, &l0, {}, nullptr},
        {"the hero still in the start", &l1, &l0, {}, &l1},
        {"the hero gone further", &l1, &l2, {}, &l2},
        {"the hero behind stays", &l2, &l1, {}, &l2},
        {"caught there: the next one", &l1, &l0, {&l1}, &l2},
        {"caught in two: past both", &l1, &l0, {&l1, &l2}, &l3},
        {"the last stays even if caught", &l3, &l0, {&l3}, &l3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::NextForcedLevel(chain, c.forced, c.current, c.caught), c.expected) << c.label;
    }
}

// --- The thief in a stage --------------------------------------------------------------------------

constexpr const char* kQuests = R"({"version": 1, "quests": [{"id": "MOLE_THIEF", "stages": [{"number": 0}, {"number": 10},
    {"number": 20}, {"number": 30}], "facts": ["ENCOUNTERED_MOLE_IN_RUN"]}]})";

// Runs real thieves in a stage. The stage number, the gem counts, the quest catalogue, the forced
// role and the bubble flag are static, so they are set before each test and cleared after it;
// otherwise one test's gems or role would carry over to the next.
class MoleThiefTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        Enemies::Mole_Thief::RegisterMoleThiefTemplates();
        FloatingBankedGemsTally::RegisterTemplate();
        // Stage index and stage number differ in these tests: indices 0 to 3 hold the numbers 0,
        // 10, 20 and 30, and index 4, one past the last, stands for a completed quest.
        Quests::QuestCatalogue::SetQuests(Quests::QuestCatalogue::Parse(kQuests, "test quests"));
        savedStage = StageController::Stage;
        StageController::Stage = 1;
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        MoleThief::ForcedAppearance().reset();
        MoleThief::IsPreventingInfoBubble = false;
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::Random::InitState(3);
    }
    void TearDown() override
    {
        StageController::Stage = savedStage;
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        MoleThief::ForcedAppearance().reset();
        MoleThief::IsPreventingInfoBubble = false;
        Quests::QuestCatalogue::Unload();
        StageLinks::Reset();
        InfoBubbleLinks::Get() = InfoBubbleLinks::Hooks{};
    }

    Level& AddLevel(const std::string& name, engine::Vec3 at = {}, SRT type = SRT::NONE)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetPosition(at);
        Level& level = object.AddComponent<Level>();
        level.m_LevelName = name;
        level.m_SpecialType = type;
        level.m_LevelIndex = static_cast<int>(stage->levels.size());
        // The level added last leads to the new one, so the order of the AddLevel calls is the
        // order of the chain, and a level's index is its place in that order.
        if (!stage->levels.empty()) stage->levels.back()->m_NextLevels = {&level};
        stage->levels.push_back(&level);
        return level;
    }

    static Quests::Quest& Quest() { return Quests::QuestCatalogue::GetQuest(Quests::QuestId::MOLE_THIEF); }

    // Steps until the thief leaves the state (or the steps run out); answers the steps taken.
    template <class S>
    int StepWhileIn(MoleThief& thief, int maxSteps = 2000)
    {
        // A state may remove the thief while it is being stepped. The handle is tested before the
        // reference is used, so the loop ends instead of asking a destroyed thief for its state.
        const engine::Handle<MoleThief> alive(&thief);
        int steps = 0;
        // Reaching maxSteps ends the loop quietly with the thief still in the state; the callers'
        // checks of the next state or of the step count are what reveal a state that doesn't end.
        while (alive && thief.IsInState<S>() && steps < maxSteps) {
            StepFixed();
            ++steps;
        }
        return steps;
    }

    StageController* stage = nullptr;
    int savedStage = 0;
};

TEST_F(MoleThiefTest, CreationTakesTheStartLevelTheChainAndTheRoleItComesIn)
{
    struct Case {
        const char* label;
        int questStageIndex;   // -1: not started; 4: complete
        std::optional<MoleThief::Appearance> forced;
        int gold;
        bool quest;
        int stolen;
    };
    // Index 2 is stage number 20, where the quest's thief comes and takes nothing from the run;
    // index 4 brings the run's thief, which takes half, 249 of 499. A forced appearance overrides
    // the quest's progress in both directions.
    const std::vector<Case> cases = {
        {"quest at stage 20", 2, std::nullopt, 499, true, 0},
        {"quest complete", 4, std::nullopt, 499, false, 249},
        {"quest complete, 1000 gems", 4, std::nullopt, 1000, false, 500},
        {"forced to the run's role", 2, MoleThief::Appearance::RUN, 499, false, 249},
        {"forced to the quest's role", 4, MoleThief::Appearance::QUEST, 499, true, 0},
    };
    AddLevel("lvl_first");   // not named start: passed over
    Level& start = AddLevel("lvl_start_stage", {100.0f, -50.0f, 0.0f});
    AddLevel("lvl_a");
    AddLevel("lvl_decision", {}, SRT::DECISION_ROOM);
    AddLevel("lvl_after");
    for (const Case& c : cases) {
        Quest().SetCurrentStageIndex(c.questStageIndex, true);
        MoleThief::ForcedAppearance() = c.forced;
        StageController::GoldInRun = c.gold;
        MoleThief* thief = MoleThief::Create(*stage);
        ASSERT_NE(thief, nullptr) << c.label;
        EXPECT_TRUE(stage->IsMoleThiefStage()) << c.label;
        EXPECT_EQ(thief->isAppearingForQuest, c.quest) << c.label;
        // The amount is settled at creation, while the gems themselves stay in the run until the
        // sucking state takes them.
        EXPECT_EQ(thief->totalGemValueStolenInRun, c.stolen) << c.label;
        EXPECT_EQ(StageController::GoldInRun, c.gold) << "nothing is taken before the hero lands, " << c.label;
        EXPECT_TRUE(thief->IsInState<MoleThief::WaitForIntro>()) << c.label;
        // The waiting place is a fixed offset from the start level: 224 to the right and 336
        // below, which gives (324, -386) here.
        EXPECT_EQ(thief->Position().x, 100.0f + 224.0f) << c.label;
        EXPECT_EQ(thief->Position().y, -50.0f - 336.0f) << c.label;
        // These are lvl_start, lvl_a and lvl_decision. lvl_first holds index 0 and lies before the
        // start; the decision room closes the chain, so lvl_after with index 4 is left out.
        EXPECT_EQ(thief->IndicesOfLevelsWithMoleThief, (std::vector<int>{1, 2, 3})) << c.label;
        ASSERT_EQ(thief->ChainLevels().size(), 3u) << c.label;
        EXPECT_EQ(thief->ChainLevels().front(), &start) << c.label;
        EXPECT_EQ(thief->GetState<MoleThief::LookForSpot>()->nextForcedLevel, stage->levels[2]) << c.label;
        EXPECT_FALSE(thief->enemy->m_IsAttackableByFamiliars) << "not hittable while it waits, " << c.label;
        engine::Destroy(&thief->GetObject());
        StepFixed();
    }
}

TEST_F(MoleThiefTest, WithoutAStartLevelNoThiefComesAndNothingIsTaken)
{
    AddLevel("lvl_a");
    StageController::GoldInRun = 499;
    EXPECT_EQ(MoleThief::Create(*stage), nullptr);
    EXPECT_EQ(StageController::GoldInRun, 499);
    EXPECT_EQ(world.FindComponent<MoleThief>(true), nullptr);
    // A one-level chain: nothing to aim for, and the thief still starts.
    AddLevel("lvl_start");
    // lvl_start is the last level of the stage, so its chain has length one, and the missing
    // target must not stop creation.
    MoleThief* thief = MoleThief::Create(*stage);
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(thief->GetState<MoleThief::LookForSpot>()->nextForcedLevel, nullptr);
}

TEST_F(MoleThiefTest, TheTheftTakesExactlyHalfAndTheDefeatGivesExactlyThatBack)
{
    struct Case {
        int gold;
        int afterTheft;
    };
    // What stays is the gold less the half rounded down: 201 loses 100 and keeps 101. With 1 or 0
    // gems nothing is taken, yet the thief must run through the same states.
    const std::vector<Case> cases = {{499, 250}, {1000, 500}, {201, 101}, {1, 1}, {0, 0}};
    AddLevel("lvl_start");
    for (const Case& c : cases) {
        Quest().SetCurrentStageIndex(4, true);
        StageController::GoldInRun = c.gold;
        MoleThief* thief = MoleThief::Create(*stage);
        ASSERT_NE(thief, nullptr);
        thief->stateMachine->ChangeState(MoleThief::IntroSuck::kKey);
        StepWhileIn<MoleThief::IntroSuck>(*thief);
        EXPECT_TRUE(thief->IsInState<MoleThief::FallToDisappear>()) << c.gold;
        // Exact to the gem although each shown gem takes a rounded-down value, since the remainder
        // is taken when the sucking ends.
        EXPECT_EQ(StageController::GoldInRun, c.afterTheft) << c.gold;
        EXPECT_TRUE(thief->isHealthBarActive) << c.gold;
        ASSERT_TRUE(thief->CurrentSpot.has_value()) << c.gold;
        EXPECT_EQ(thief->CurrentSpot->BurrowDistance(), 64.0f) << c.gold;
        // Beaten: without a gem pool its spat gems are credited as they come.
        thief->stateMachine->ChangeState(MoleThief::Defeat::kKey);
        StepWhileIn<MoleThief::Defeat>(*thief);
        EXPECT_TRUE(thief->IsInState<MoleThief::JumpToDisappear>()) << c.gold;
        EXPECT_EQ(StageController::GoldInRun, c.gold) << "all of it back, " << c.gold;
        EXPECT_TRUE(thief->isDefeated);
        // Then it digs away for good, whatever the level.
        StepWhileIn<MoleThief::JumpToDisappear>(*thief);
        StepWhileIn<MoleThief::FallToDisappear>(*thief);
        // Taken before the last state, since from there on the thief reference may point at a
        // removed object and the handle is what can still be asked. The steps after it give the
        // removal time to finish.
        const engine::Handle<MoleThief> alive(thief);
        StepWhileIn<MoleThief::Disappear>(*thief);
        StepFixed(3);
        EXPECT_FALSE(alive) << "removed, " << c.gold;
    }
}

TEST_F(MoleThiefTest, TheQuestsThiefBanksTheStoredGemsAndMovesTheQuestOn)
{
    struct Case {
        int stored;
        int questStageIndexBefore;
        int stageAfter;
    };
    // 120 stored gems raise a total of 1000 to 1120, and 0 stored leave it at 1000. The quest
    // moves from number 20 (index 2) to 30 in both, so an empty store doesn't hold it back.
    const std::vector<Case> cases = {{120, 2, 30}, {0, 2, 30}};
    AddLevel("lvl_start");
    for (const Case& c : cases) {
        Quest().SetCurrentStageIndex(c.questStageIndexBefore, true);
        SaveManager::SetInt(MoleThief::KEY_GEMS_STOLEN_FROM_PLAYER_TOTAL, c.stored);
        // The saved total and the live total start equal, and both are checked after the defeat;
        // updating just one of them would leave the two apart.
        SaveManager::SetInt(MoleThief::kTotalGoldKey, 1000);
        StageController::totalGold = 1000;
        StageController::GoldInRun = 300;
        MoleThief* thief = MoleThief::Create(*stage);
        ASSERT_NE(thief, nullptr);
        ASSERT_TRUE(thief->isAppearingForQuest);
        thief->stateMachine->ChangeState(MoleThief::Defeat::kKey);
        // No step has run since ChangeState, so the quest's progress and the banking are done on
        // entering the defeat state, ahead of the gem show.
        EXPECT_EQ(Quest().GetCurrentStageNumber(), c.stageAfter) << c.stored;
        EXPECT_EQ(StageController::totalGold, 1000 + c.stored) << c.stored;
        EXPECT_EQ(SaveManager::GetInt(MoleThief::kTotalGoldKey, 0), 1000 + c.stored) << c.stored;
        FloatingBankedGemsTally* tally = world.FindComponent<FloatingBankedGemsTally>(true);
        EXPECT_EQ(tally != nullptr, c.stored > 0) << "a tally only for gems banked, " << c.stored;
        if (tally) {
            EXPECT_EQ(tally->totalValue, c.stored);
            // The search above goes through the whole world, so a tally left from the case with
            // 120 gems would be found in the case with 0, where none may exist.
            engine::Destroy(&tally->GetObject());
        }
        StepWhileIn<MoleThief::Defeat>(*thief);
        EXPECT_EQ(StageController::GoldInRun, 300) << "its spat gems award nothing, " << c.stored;
        engine::Destroy(&thief->GetObject());
        StepFixed();
    }
}

TEST_F(MoleThiefTest, HitsFromTheHeroHurtOrBeatItAndOtherHitsAreCancelled)
{
    AddLevel("lvl_start");
    Quest().SetCurrentStageIndex(4, true);
    engine::SceneObject& sourceObject = world.CreateObject("hero's swing");
    DoDamage& heroSwing = sourceObject.AddComponent<DoDamage>();
    heroSwing.m_IsFromPlayer = true;
    engine::SceneObject& trapObject = world.CreateObject("trap");
    DoDamage& trap = trapObject.AddComponent<DoDamage>();
    trap.m_IsFromPlayer = false;
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    struct Case {
        const char* label;
        std::string_view state;
        std::function<void(Enemy::TakeHitData&)> source;
        float damage;
        std::string_view after;
        bool canceled;
    };
    using M = MoleThief;
    // A hit counts as the hero's if it names the player or if its damage source is flagged as
    // coming from the player; each way is used alone here.
    auto byHero = [&](Enemy::TakeHitData& d) { d.player = &hero; };
    auto bySwing = [&](Enemy::TakeHitData& d) { d.doDamage = &heroSwing; };
    auto byTrap = [&](Enemy::TakeHitData& d) { d.doDamage = &trap; };
    // Damage 1 leaves the thief alive and 100 beats it. A hit it survives moves it to Hurt, except
    // while it jumps or falls away, when the state is kept so that the escape runs on. A lethal
    // hit leads to Defeat even during the escape jump. The last row has damage 100 and is still
    // cancelled: without the hero as its source the amount doesn't matter.
    const std::vector<Case> cases = {
        {"hero, waiting at a spot", M::WaitAtSpot::kKey, byHero, 1.0f, M::Hurt::kKey, false},
        {"hero's swing, jumping out", M::JumpOut::kKey, bySwing, 1.0f, M::Hurt::kKey, false},
        {"escaping: hurt but not stopped", M::JumpToDisappear::kKey, byHero, 1.0f, M::JumpToDisappear::kKey, false},
        {"falling away: hurt but not stopped", M::FallToDisappear::kKey, byHero, 1.0f, M::FallToDisappear::kKey, false},
        {"already hurt", M::Hurt::kKey, byHero, 1.0f, M::Hurt::kKey, false},
        {"lethal while escaping", M::JumpToDisappear::kKey, byHero, 100.0f, M::Defeat::kKey, false},
        {"lethal while hurt", M::Hurt::kKey, bySwing, 100.0f, M::Defeat::kKey, false},
        {"a trap's hit", M::WaitAtSpot::kKey, byTrap, 1.0f, M::WaitAtSpot::kKey, true},
        {"a hit from nothing", M::WaitAtSpot::kKey, [](Enemy::TakeHitData&) {}, 100.0f, M::WaitAtSpot::kKey, true},
    };
    for (const Case& c : cases) {
        MoleThief* thief = MoleThief::Create(*stage);
        ASSERT_NE(thief, nullptr);
        thief->CurrentSpot.emplace(thief->Position(), 16.0f, 16.0f, 64.0f, stage->levels.front(), true, 0.0f, true);
        thief->stateMachine->ChangeState(c.state);
        // Cleared after the state change so that the check below sees what the hit itself did: an
        // accepted hit asks for a distant next spot, a cancelled one leaves the flag alone.
        thief->nextSpotShouldBeFarFromPrevious = false;
        Enemy::TakeHitData data;
        data.damage = c.damage;
        c.source(data);
        thief->OnTakeHit(&data);
        EXPECT_TRUE(thief->stateMachine->IsInState(c.after)) << c.label << ": in " << thief->CurrentStateKey();
        EXPECT_EQ(data.canceled, c.canceled) << c.label;
        EXPECT_EQ(thief->nextSpotShouldBeFarFromPrevious, !c.canceled) << c.label;
        // Beaten, it takes no more hits.
        if (std::string_view(c.after) == M::Defeat::kKey) {
            // A second hit from the hero right after the lethal one; being cancelled, it can't
            // start the defeat, and with it the gem return, a second time.
            Enemy::TakeHitData again;
            again.player = &hero;
            thief->OnTakeHit(&again);
            EXPECT_TRUE(again.canceled) << c.label;
        }
        engine::Destroy(&thief->GetObject());
        StepFixed();
    }
}

TEST_F(MoleThiefTest, AnUnknownStateKeyChangesNothing)
{
    AddLevel("lvl_start");
    MoleThief* thief = MoleThief::Create(*stage);
    ASSERT_NE(thief, nullptr);
    thief->stateMachine->ChangeState("Enemies::Mole_Thief::MoleThief::Nowhere");
    EXPECT_TRUE(thief->IsInState<MoleThief::WaitForIntro>());
    // Keys compare without case.
    thief->stateMachine->ChangeState("enemies::mole_thief::molethief::hurt");
    EXPECT_TRUE(thief->IsInState<MoleThief::Hurt>());
}

TEST_F(MoleThiefTest, TheStageHookComesWhenDueAndTheBubblesHideOnlyAtTheChainEnd)
{
    BossesInstall::InstallLinks();
    AddLevel("lvl_start");
    Level& end = AddLevel("lvl_decision", {}, SRT::DECISION_ROOM);
    LevelGenerator& generator = world.CreateObject("generator").AddComponent<LevelGenerator>();
    stage->m_LevelGenerator = &generator;
    generator.MoleThiedShouldAppearInStage = false;
    // The hook goes by the generator's flag; with it off the call must leave no mark on the stage,
    // so that the second call can still bring the thief.
    StageLinks::StageHooks().moleThief(*stage);
    EXPECT_FALSE(stage->IsMoleThiefStage()) << "not due";
    generator.MoleThiedShouldAppearInStage = true;
    StageLinks::StageHooks().moleThief(*stage);
    EXPECT_TRUE(stage->IsMoleThiefStage());
    EXPECT_NE(world.FindComponent<MoleThief>(false), nullptr);

    struct Case {
        bool preventing;
        bool atEnd;
        bool hidden;
    };
    // Both are needed: the thief's flag and a current level that ends the chain. Either one alone
    // leaves the bubbles visible.
    for (const Case& c : std::vector<Case>{{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}}) {
        MoleThief::IsPreventingInfoBubble = c.preventing;
        stage->SetStageCurrentLevel(c.atEnd ? &end : stage->levels.front());
        EXPECT_EQ(InfoBubbleLinks::Get().moleThiefPreventsBubbles(), c.hidden) << c.preventing << c.atEnd;
    }
    stage->m_LevelGenerator = nullptr;
}


TEST_F(MoleThiefTest, AtTheChainEndItTauntsAndGoesWithTheGemsElseItDigsInToSearchAgain)
{
    AddLevel("lvl_start");
    Level& plain = AddLevel("lvl_a");
    Level& decision = AddLevel("lvl_decision", {}, SRT::DECISION_ROOM);
    Level& connection = AddLevel("lvl_connection", {}, SRT::BOSS_CONNECTION);
    Quest().SetCurrentStageIndex(4, true);
    struct Case {
        const char* label;
        Level* spotLevel;
        bool taunts;
    };
    // The boss connection lies behind the decision room, outside the chain walked from lvl_start,
    // and still makes the thief taunt: the type of the spot's own level decides.
    const std::vector<Case> cases = {{"a plain level", &plain, false}, {"a decision room", &decision, true},
                                     {"a boss connection", &connection, true}};
    for (const Case& c : cases) {
        StageController::GoldInRun = 100;
        MoleThief* thief = MoleThief::Create(*stage);
        ASSERT_NE(thief, nullptr);
        // Half of the 100 gems, as if the theft had happened, though the run's count is left at
        // 100. A later rise of that count would mean that an escaping thief gave gems back.
        thief->totalGemValueStolenInRun = 50;
        const engine::Handle<MoleThief> alive(thief);
        thief->CurrentSpot.emplace(thief->Position(), 16.0f, 16.0f, 64.0f, c.spotLevel, true, 0.0f, true);
        thief->stateMachine->ChangeState(MoleThief::JumpToDisappear::kKey);
        StepWhileIn<MoleThief::JumpToDisappear>(*thief);
        if (c.taunts) {
            ASSERT_TRUE(thief->IsInState<MoleThief::Taunt>()) << c.label;
            // The cap of 200 is well above the 51 steps expected, so a taunt that doesn't end
            // fails on the count instead of running on.
            const int steps = StepWhileIn<MoleThief::Taunt>(*thief, 200);
            EXPECT_TRUE(!alive || alive.Get()->IsRemoved()) << c.label;
            EXPECT_NEAR(steps, 51, 1) << "gone a second after the taunt began, " << c.label;
            StepFixed(3);
            EXPECT_FALSE(alive) << c.label;
        } else {
            StepWhileIn<MoleThief::FallToDisappear>(*thief);
            StepWhileIn<MoleThief::Disappear>(*thief);
            EXPECT_TRUE(thief->IsInState<MoleThief::LookForSpot>()) << c.label;
            EXPECT_FALSE(thief->IsRemoved()) << c.label;
            engine::Destroy(&thief->GetObject());
            StepFixed();
        }
        EXPECT_EQ(StageController::GoldInRun, 100) << "a thief that escapes keeps what it took, " << c.label;
    }
}

TEST_F(MoleThiefTest, PausesNestAndTheLastReleaseResumesItsStepsAndVelocity)
{
    AddLevel("lvl_start");
    MoleThief* thief = MoleThief::Create(*stage);
    ASSERT_NE(thief, nullptr);
    thief->CurrentSpot.emplace(thief->Position(), 48.0f, 48.0f, 64.0f, stage->levels.front(), true, 0.0f, true);
    thief->stateMachine->ChangeState(MoleThief::WaitAtSpot::kKey);
    StepFixed(2);
    auto* state = thief->GetState<MoleThief::WaitAtSpot>();
    const engine::Vec2 running = thief->enemy->m_Body->Velocity();
    // A thief standing still would make the checks on stopping and resuming pass for nothing.
    ASSERT_NE(running.x, 0.0f);
    thief->Pause();
    thief->Pause();
    EXPECT_EQ(thief->enemy->m_Body->Velocity().x, 0.0f);
    // Two requests are open. The first Unpause leaves one, so neither block of 5 steps may move
    // the timer; the second leaves none, and the next 5 steps count in full.
    const int frames = state->GetStateTimerFrames();
    StepFixed(5);
    thief->Unpause();
    StepFixed(5);
    EXPECT_EQ(state->GetStateTimerFrames(), frames) << "one request still holds it";
    thief->Unpause();
    EXPECT_EQ(thief->enemy->m_Body->Velocity().x, running.x);
    StepFixed(5);
    EXPECT_EQ(state->GetStateTimerFrames(), frames + 5);
    // If the extra release were kept as a debt, the next Pause would be cancelled out by it.
    thief->Unpause();   // an unmatched release changes nothing
    EXPECT_FALSE(thief->pauseRequests.IsRequested());
}


TEST_F(MoleThiefTest, ItsBarShowsWhileTheHeroIsInItsChainAndHidesWhenItIsDisabled)
{
    SaveManager::Initialize();
    engine::SceneObject& canvasObject = world.CreateObject("Canvas game");
    UICanvas& canvas = UICanvas::Build(canvasObject);
    StepFixed();
    Level& start = AddLevel("lvl_start");
    AddLevel("lvl_a");
    Level& decision = AddLevel("lvl_decision", {}, SRT::DECISION_ROOM);
    Level& beyond = AddLevel("lvl_beyond");
    MoleThief* thief = MoleThief::Create(*stage);
    ASSERT_NE(thief, nullptr);
    StepFixed();   // its enemy counts its starting health
    // With more than 2 health the halved pip count is at least 1, so the check on the pips can't
    // pass with an empty bar.
    ASSERT_GT(thief->enemy->StartingHealth, 2.0f);
    thief->SetHealthBarActive(true);
    struct Case {
        const char* label;
        Level* current;
        bool shown;
    };
    // The hidden case stands between two shown ones, so the bar must come back when the hero
    // returns to the chain, not just vanish when he leaves it. The decision room that ends the
    // chain still counts as inside.
    const std::vector<Case> cases = {
        {"in the start level", &start, true}, {"past the chain", &beyond, false}, {"in its last level", &decision, true}};
    for (const Case& c : cases) {
        stage->SetStageCurrentLevel(c.current);
        StepFixed();
        EXPECT_EQ(thief->isHealthBarVisible, c.shown) << c.label;
        if (c.shown) {
            EXPECT_TRUE(canvas.m_BossHealthBar->GetObject().ActiveSelf()) << c.label;
            EXPECT_EQ(static_cast<int>(canvas.m_BossHealthBar->Bar().Pips().size()), Rules::HalfRoundedToEven(thief->enemy->StartingHealth))
                << "half its health, " << c.label;
        }
    }
    // Disabling acts at once: no step runs before the checks, and the bar, its two flags and the
    // hold on the info bubbles must all be off by then.
    thief->GetObject().SetActive(false);
    EXPECT_FALSE(thief->isHealthBarActive);
    EXPECT_FALSE(thief->isHealthBarVisible);
    EXPECT_FALSE(canvas.m_BossHealthBar->GetObject().ActiveSelf());
    EXPECT_FALSE(MoleThief::IsPreventingInfoBubble);
}

} // namespace
