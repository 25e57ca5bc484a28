// The roof's weathervane riddle: the eight-hit sequence (only the last eight count), the 250-step pause
// that clears it, hits by others or after the riddle, the spins a side and a down hit give, and the
// fallen fruddle breaking open into the riddle's reward. With the hub's daytime switch and the random
// guild member's dialogue choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/guild/RandomGuildMemberData.hpp"
#include "hub/props/UpdateDuringOverworldDayTime.hpp"
#include "hub/props/Weathervane.hpp"
#include "hub/scenes/GuildScenesInstall.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "player/hero/Player.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"

namespace {
using VaneHit = Weathervane::HIT_TYPE;

class WeathervaneTest : public SessionTest {
protected:
    WeathervaneTest()
    {
        SaveManager::Initialize();
        Quests::QuestCatalogue::Unload();
        GuildScenesInstall::RegisterTemplates();
        Player::RegisterTemplate();
        hero = engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        if (auto* body = hero->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        Riddle().SetStageAtLeast(0);
    }
    ~WeathervaneTest() override { Quests::QuestCatalogue::Unload(); }

    static Quests::Quest& Riddle() { return Quests::QuestCatalogue::GetQuest(Quests::QuestId::RIDDLE_ON_THE_ROOF); }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    Weathervane& Vane()
    {
        Weathervane& vane = *engine::Templates::Instantiate(Weathervane::kTemplate, {100.0f, 0.0f, 0.0f}).GetComponent<Weathervane>();
        Steps(1);
        return vane;
    }

    // A side hit with the hero's side attack out, a down hit with its downward thrust.
    void Hit(Weathervane& vane, VaneHit hit)
    {
        for (std::string_view name : {Player::kSideAttack, Player::kDownAttack, Player::kBopAttack}) {
            if (engine::SceneObject* o = hero->HitObject(name)) o->SetActive(false);
        }
        if (engine::SceneObject* attack = hero->HitObject(hit == VaneHit::DOWN ? Player::kDownAttack : Player::kSideAttack)) attack->SetActive(true);
        vane.OnHitByPlayer(hero);
    }

    void Hits(Weathervane& vane, const std::vector<VaneHit>& hits, int gapSteps = 10)
    {
        for (VaneHit h : hits) {
            Hit(vane, h);
            Steps(gapSteps);
        }
    }

    Player* hero = nullptr;
};

constexpr VaneHit kS = VaneHit::SIDE;
constexpr VaneHit kD = VaneHit::DOWN;

// The riddle is solved by the last eight hits alone: wrong hits before them do not matter, a pause of
// 250 steps anywhere clears what came before it, and the solution advances the quest and sends the
// fruddle off.
TEST_F(WeathervaneTest, TheLastEightHitsInOrderSolveTheRiddle)
{
    struct Case {
        const char* what;
        std::vector<VaneHit> before;
        int pauseSteps;   // after `before`
        std::vector<VaneHit> after;
        bool solved;
    };
    const std::vector<VaneHit> answer{kS, kD, kD, kS, kS, kS, kD, kS};
    const std::vector<Case> cases{
        {"the answer alone", {}, 0, answer, true},
        {"after wrong hits", {kD, kD, kS, kD}, 0, answer, true},
        {"one wrong hit at the end", {}, 0, {kS, kD, kD, kS, kS, kS, kD, kD}, false},
        {"seven, then the last after 249 steps", {kS, kD, kD, kS, kS, kS, kD}, 239, {kS}, true},
        {"seven, then the last after 250 steps", {kS, kD, kD, kS, kS, kS, kD}, 240, {kS}, false},
        {"the answer split by a 250-step pause, then again", {kS, kD, kD, kS}, 240, answer, true},
    };
    for (const Case& c : cases) {
        Riddle().SetStage(0);
        Weathervane& vane = Vane();
        Hits(vane, c.before);
        Steps(c.pauseSteps);
        Hits(vane, c.after);
        EXPECT_EQ(Riddle().IsStage(10), c.solved) << c.what;
        EXPECT_EQ(!vane.FruddleIsAttached(), c.solved) << c.what;
        engine::Destroy(&vane.GetObject());
        Steps(1);
    }
}

// Past stage 0 the vane still spins but counts nothing.
TEST_F(WeathervaneTest, HitsAfterTheRiddleSpinWithoutCounting)
{
    Riddle().SetStage(10);
    Weathervane& vane = Vane();
    EXPECT_FALSE(vane.FruddleIsAttached()) << "only the spring is left";
    Hit(vane, kS);
    EXPECT_TRUE(vane.LastHits().empty());
    vane.OnHitByPlayer(nullptr);
    EXPECT_TRUE(vane.LastHits().empty());
}

// A side hit spins 12 loops before the vane's spin end, a down hit 4 reverse loops.
TEST_F(WeathervaneTest, ASideHitSpinsTwelveLoopsAndADownHitFourReverse)
{
    for (auto [hit, loops, end] : {std::tuple{kS, 12, "spin end"}, std::tuple{kD, 4, "spin end reverse"}}) {
        Weathervane& vane = Vane();
        Animated* anim = vane.GetObject().GetComponentInChildren<Animated>(true);
        ASSERT_NE(anim, nullptr);
        Hit(vane, hit);
        for (int i = 0; i < 2000 && anim->GetCurrentAnimation() != end; ++i) Steps(1);
        EXPECT_EQ(anim->GetCurrentAnimation(), end);
        EXPECT_EQ(vane.WeathervaneLoops(), loops);
        engine::Destroy(&vane.GetObject());
        Steps(1);
    }
}

// The fallen fruddle, registered under its name, breaks when hit: its debris flies and the riddle is
// complete once the reward comes out.
TEST_F(WeathervaneTest, TheFallenFruddleBreaksOpenAndCompletesTheRiddle)
{
    Riddle().SetStage(10);
    ASSERT_TRUE(engine::Templates::Has(WeathervaneFruddle::kTemplate));
    WeathervaneFruddle& fruddle = *engine::Templates::Instantiate(WeathervaneFruddle::kTemplate, {0.0f, 0.0f, 0.0f}).GetComponent<WeathervaneFruddle>();
    Steps(1);
    fruddle.OnHit();
    fruddle.OnHit();   // a second hit while breaking changes nothing
    for (int i = 0; i < 200 && !fruddle.HasSpawnedRelic(); ++i) Steps(1);
    EXPECT_TRUE(fruddle.HasSpawnedRelic());
    EXPECT_TRUE(Riddle().IsComplete());
    for (const auto& debris : fruddle.m_Debris) {
        ASSERT_NE(debris.Get(), nullptr);
        EXPECT_TRUE(debris.Get()->ActiveSelf());
        EXPECT_EQ(debris.Get()->Parent(), nullptr) << "flung free of the fruddle";
    }
}

// Daytime only while the post-credits morning is pending; the listeners hear only changes.
TEST_F(WeathervaneTest, DaytimeFollowsThePostCreditsMorningAndReportsOnlyChanges)
{
    engine::SceneObject& o = world.CreateObject("day switch");
    o.SetActive(false);
    auto& day = o.AddComponent<UpdateDuringOverworldDayTime>();
    std::vector<bool> heard;
    day.OnSetTimeOfDayEvent.push_back([&heard](bool d) { heard.push_back(d); });
    o.SetActive(true);
    EXPECT_FALSE(day.IsDayTime()) << "no cutscene player";
    InGameCutscenePlayer& player = InGameCutscenePlayer::Create();
    player.willPlayPostCreditsCutscene = true;
    day.Refresh();
    day.Refresh();
    EXPECT_TRUE(day.IsDayTime());
    player.willPlayPostCreditsCutscene = false;
    day.Refresh();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// A random member takes the first package that assigns itself, else a line of its generic pool, else
// keeps what it had.
TEST_F(WeathervaneTest, ARandomGuildMemberTakesItsFirstFittingDialogue)
{
    NPC& npc = world.CreateObject("member").AddComponent<NPC>();
    RandomGuildMemberData data;
    data.AssignDialogueToNPC(npc);
    EXPECT_TRUE(npc.Dialogues().empty()) << "nothing to assign";
    Quests::ConditionedDialogue line;
    line.dialogue = CharacterDialogue("GENERIC_GUILD_LINE_1");
    data.genericDialoguePool.push_back(line);
    data.AssignDialogueToNPC(npc);
    EXPECT_EQ(npc.GenericGuildDialogueIndex(), 0);
}

} // namespace

namespace {
// A fall onto the vane shovel first (a bop) is a down hit like the thrust.
TEST_F(WeathervaneTest, ABopCountsAsADownHit)
{
    Weathervane& vane = Vane();
    Hit(vane, kS);
    vane.OnHitByPlayer(hero, true);
    ASSERT_EQ(vane.LastHits().size(), 2u);
    EXPECT_EQ(vane.LastHits().back(), VaneHit::DOWN);
}
// The broken fruddle's pickup holds the fishing rod and falls, flickering, as a fished secret,
// and the rod becomes the hero's for good; with no rod in the catalogue there is no pickup at all
// (never a random relic in its place) and the miss is logged.
class FruddleRewardTest : public itemstest::ItemsTest {
protected:
    FruddleRewardTest()
    {
        Quests::QuestCatalogue::Unload();
        GuildScenesInstall::RegisterTemplates();
        RelicCollectible::RegisterTemplate();
        Quests::QuestCatalogue::GetQuest(Quests::QuestId::RIDDLE_ON_THE_ROOF).SetStage(10);
    }
    ~FruddleRewardTest() override { Quests::QuestCatalogue::Unload(); }

    std::vector<RelicCollectible*> BreakFruddle()
    {
        WeathervaneFruddle& fruddle = *engine::Templates::Instantiate(WeathervaneFruddle::kTemplate, {0.0f, 0.0f, 0.0f})
                                           .GetComponent<WeathervaneFruddle>();
        RunFrame(engine::Time::FixedDeltaTime());
        fruddle.SpawnRelic();
        return world.FindComponents<RelicCollectible>(true);
    }
};

TEST_F(FruddleRewardTest, ThePickupHoldsTheFishingRodAsAFishedSecret)
{
    Inventory& inv = MakeInventory();
    const std::vector<RelicCollectible*> pickups = BreakFruddle();
    ASSERT_EQ(pickups.size(), 1u);
    ASSERT_NE(pickups[0]->Item(), nullptr);
    EXPECT_EQ(pickups[0]->Item()->m_ID, WeathervaneFruddle::kRewardItem);
    EXPECT_EQ(pickups[0]->Type(), RelicCollectible::RelicPickupType::Body) << "set up as a fished secret, it falls";
    EXPECT_TRUE(pickups[0]->GetObject().ActiveSelf());
    EXPECT_TRUE(inv.DoesPlayerHavePermItem(WeathervaneFruddle::kRewardItem));
    EXPECT_TRUE(Quests::QuestCatalogue::GetQuest(Quests::QuestId::RIDDLE_ON_THE_ROOF).IsComplete());
}

TEST_F(FruddleRewardTest, WithoutTheRodThereIsNoPickupAndTheMissIsLogged)
{
    ItemTable without = ItemTable::LoadShipped();
    std::erase_if(without.items, [](const UpgradeItem& item) { return item.m_ID == WeathervaneFruddle::kRewardItem; });
    MakeInventory(std::move(without));
    engine::LogCapture log;
    EXPECT_TRUE(BreakFruddle().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "fruddle: no item \"FISHING_ROD\" to give"));
}

} // namespace
