// The move master in the maze's crypt: his brother beside him, one free move instead of a sale, the
// way-out question on the reward's farewell and on every later strike, and the brothers' acts on
// the crypt's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "foundation/anim/Animated.hpp"
#include "save/SaveManager.hpp"
#include "shops/ShopsTestSupport.hpp"
#include "shops/VaruzuVevoru.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "engine/physics/BoxCollider.hpp"

namespace {

// Fixture for the crypt tests. It starts with the maze flag on, the crypt's quest reset and the
// reward move taken away, so a test begins as a first visit unless it changes one of these before
// calling Spawn. The quest, the save value and the inventory are shared state, which is why the
// tests with case tables reset what they need again in their loops.
class VaruzuVevoruCryptTest : public shopstest::ShopsTest {
protected:
    VaruzuVevoruCryptTest()
    {
        Quests::QuestCatalogue::Init();
        Crypt().Reset();
        VaruzuVevoruTemplates::RegisterTemplates();
        fake.maze = true;
        SaveManager::SetInt("varuzu vevoru grave", 3);   // stones would fall outside the crypt
        // The tests that later expect him to own the reward move prove something only if he starts
        // without it.
        Inv().RemovePermItem(Def(VaruzuVevoru::kRewardMove));
    }
    // Undoes the quest and save changes, because both live outside the fixture and would otherwise
    // reach the next test.
    ~VaruzuVevoruCryptTest() override
    {
        Crypt().Reset();
        SaveManager::SetInt("varuzu vevoru grave", 0);
    }
    static Quests::Quest& Crypt() { return Quests::QuestCatalogue::GetQuest(Quests::QuestId::PATH_OF_THE_DEAD); }

    // Builds a master at x 100, y -80 and runs one fixed step. The facing goes into the sign of
    // the x scale before that step, so his setup already sees it. The maze flag and the quest
    // state must be set before the call as well. Earlier masters are not destroyed, so in a case
    // loop they stay in the world beside the new one.
    VaruzuVevoru& Spawn(bool facingRight = true)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(VaruzuVevoru::kTemplate, engine::Vec3{100.0f, -80.0f, 0.0f});
        o.SetLocalScale(engine::Vec3{facingRight ? 1.0f : -1.0f, 1.0f, 1.0f});
        StepFixed();
        return *o.GetComponent<VaruzuVevoru>();
    }
    // Dereferences the brother without a check, so it may be called only on a master spawned with
    // the maze flag on; elsewhere Brother() is null.
    static Animated& BrotherAnim(const VaruzuVevoru& master) { return *master.Brother()->GetComponentInChildren<Animated>(); }
    // Copies the ids in catalogue order, so a comparison with an expected list checks the order
    // too.
    std::vector<std::string> Stock(const VaruzuVevoru& master) const
    {
        std::vector<std::string> ids;
        for (const UpgradeItem& item : master.m_Shop->m_ItemCatalogue) ids.push_back(item.m_ID);
        return ids;
    }
    // The way-out line of what the box was last given, answered.
    void Answer(bool yes)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and it needs a function
        // returning void; that is why Answer reports nothing back.
        ASSERT_FALSE(fake.answered.empty());
        CharacterDialogue& said = fake.answered.back();
        for (int i = 0; i < static_cast<int>(said.m_Lines.size()); ++i) {
            CharacterDialogue::LINE& line = said.m_Lines[static_cast<size_t>(i)];
            // The question is recognised by two marks together, the OK_BACK navigation and a
            // choice event. The first line that has both gets the answer.
            if (line.navInfo != CharacterDialogue::NAV_INFO::OK_BACK || !line.choiceEvent) continue;
            line.choiceEvent->Invoke(said, i, yes);
            // Return at once: the handler may cut the dialogue's lines, as a no does, so neither
            // the line reference nor the loop's bounds can be relied on after Invoke.
            return;
        }
        FAIL() << "no way-out line";
    }
};

TEST_F(VaruzuVevoruCryptTest, HeStandsWithHisBrotherAndIsTalkedToNotStruck)
{
    struct Case {
        const char* name;
        bool facingRight;
        float brotherX;
        float detectX;
        bool questDone;
        InfoBubble::BEHAVIOUR behaviour;
    };
    // Facing mirrors the x offsets around his own x of 100: the brother stands 50 ahead, at 150 or
    // 50, and the detection point lies at 26 or -26. The quest state alone picks the bubble's
    // behaviour.
    const std::vector<Case> cases = {
        {"facing right, the crypt not yet done", true, 150.0f, 26.0f, false, InfoBubble::BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE},
        {"facing left, the crypt done before", false, 50.0f, -26.0f, true, InfoBubble::BEHAVIOUR::DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crypt().Reset();
        // Completed before Spawn, so that the bubble's behaviour is checked for a master who finds
        // the quest already done.
        if (c.questDone) Crypt().Complete();
        VaruzuVevoru& master = Spawn(c.facingRight);
        ASSERT_NE(master.Brother(), nullptr);
        EXPECT_FLOAT_EQ(master.Brother()->Position().x, c.brotherX);
        EXPECT_FLOAT_EQ(master.Brother()->Position().y, -80.0f - 49.0f);
        EXPECT_EQ(master.Brother()->LocalScale().x > 0.0f, c.facingRight);
        ASSERT_NE(master.m_InfoBubble, nullptr);
        EXPECT_TRUE(master.m_InfoBubble->Enabled());
        EXPECT_TRUE(master.m_InfoBubble->m_UseBoxRange);
        EXPECT_TRUE(master.m_InfoBubble->m_OverridePlayerAttack);
        EXPECT_FLOAT_EQ(master.m_InfoBubble->m_DetectionPointOffset.x, c.detectX);
        EXPECT_FLOAT_EQ(master.m_InfoBubble->m_DetectionPointOffset.y, -29.0f);
        EXPECT_EQ(master.m_InfoBubble->Behaviour(), c.behaviour);
        // With the collider off a strike cannot land on him, and the bubble takes the attack
        // button instead. Outside the crypt the two are the other way round.
        EXPECT_FALSE(master.m_Collider->IsEnabled());
        EXPECT_EQ(master.m_Anim->GetCurrentAnimation(), "stand");
        // With his grave open he drops stones anywhere else; never among the brothers.
        EXPECT_TRUE(master.HasSpawnedRocks());
    }
}

TEST_F(VaruzuVevoruCryptTest, OutsideTheCryptHeHasNoBrotherAndNoBubble)
{
    // Must precede Spawn, since the brother and the bubble are settled by the time it returns.
    fake.maze = false;
    VaruzuVevoru& master = Spawn();
    EXPECT_EQ(master.Brother(), nullptr);
    EXPECT_FALSE(master.m_InfoBubble->Enabled());
    EXPECT_TRUE(master.m_Collider->IsEnabled());
}

TEST_F(VaruzuVevoruCryptTest, TheFirstVisitGivesTheFlareRazerAndLaterOnesAnOwnedMove)
{
    struct Case {
        const char* name;
        bool again;
        std::vector<std::string> owned;
        std::vector<std::string> stock;
        std::string_view opening;
        std::string_view outro;
    };
    // The quest state picks both the stock and the dialogue. In the first case the owned whip is
    // ignored because the quest is still open; in the second the two owned moves form the stock;
    // in the third there is nothing to draw from, so the reward move fills the gap.
    const std::vector<Case> cases = {
        {"first time: the one move, whatever he owns", false, {"MOVE_ATTACK_WHIP"}, {"MOVE_ATTACK_CHARGE_FLARE_RAZER"},
         VaruzuVevoru::kCryptDialogue, VaruzuVevoru::kCryptOutro},
        {"again: one of the owned moves", true, {"MOVE_ATTACK_WHIP", "MOVE_GLIDE_CLOUD"}, {"MOVE_ATTACK_WHIP", "MOVE_GLIDE_CLOUD"},
         VaruzuVevoru::kCryptAgainDialogue, VaruzuVevoru::kCryptAgainOutro},
        {"again owning nothing: the screen that cannot close still offers the reward move", true, {},
         {"MOVE_ATTACK_CHARGE_FLARE_RAZER"}, VaruzuVevoru::kCryptAgainDialogue, VaruzuVevoru::kCryptAgainOutro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crypt().Reset();
        if (c.again) Crypt().Complete();
        // The inventory carries over from case to case, so these moves are removed first and then
        // just the listed ones are given back. Without this the third case would still own the
        // moves of the second.
        for (const char* id : {"MOVE_AIR_GLIDE", "MOVE_SUPER_DOWNTHRUST", "MOVE_ATTACK_CHARGE", "MOVE_AIR_SPIN_ATTACK",
                               "MOVE_ATTACK_180_SLASH", "MOVE_ATTACK_CHARGE_BOOMERANG", "MOVE_ATTACK_CHARGE_FLARE_RAZER",
                               "MOVE_ATTACK_WHIP", "MOVE_GLIDE_CLOUD"})
            Inv().RemovePermItem(Def(id));
        for (const std::string& id : c.owned) Inv().AddPermItem(Def(id), false, false);
        VaruzuVevoru& master = Spawn();
        // A non-empty value is planted here so that finding it empty after the strike shows that
        // the crypt visit cleared it.
        master.m_Shop->m_FirstEverOpeningDialogue = "SOMETHING_LINE_1";
        // The argument tells a bop (true) from an ordinary strike (false); it is the strike that
        // opens the reward screen.
        master.OnHit(false);
        InGameShop& shop = *master.m_Shop;
        EXPECT_EQ(Stock(master), c.stock);
        EXPECT_GT(shop.m_HitTimer, 0) << "the screen opens";
        EXPECT_TRUE(shop.FreeItems);
        EXPECT_TRUE(shop.PickOneItemOnly);
        EXPECT_FALSE(shop.ConfirmOption);
        // The screen cannot be left without a pick, so an empty stock would trap the player. This
        // is why the case owning nothing still expects one move.
        EXPECT_FALSE(shop.CanCloseShop);
        EXPECT_EQ(shop.m_TotalItemsForSale, VaruzuVevoru::kRewardStockSize);
        EXPECT_TRUE(shop.m_FirstEverOpeningDialogue.empty());
        EXPECT_EQ(shop.m_ShopkeeperDialogue, c.opening);
        // The brothers do not parry a guest.
        EXPECT_EQ(master.m_Anim->GetCurrentAnimation().find("block"), std::string::npos);
        // The farewell is his own, with its way-out question.
        ASSERT_TRUE(shop.m_GeneratedOutro);
        bool closed = false;
        // The callback is what the shop wants run once the farewell is over. It captures a local
        // by reference, so the dialogue has to be closed within this same pass of the loop.
        EXPECT_TRUE(shop.m_GeneratedOutro([&closed] { closed = true; }));
        ASSERT_FALSE(fake.answered.empty());
        // Searched for within the line's text instead of compared whole, so other text around it
        // does not matter.
        EXPECT_NE(fake.answered.back().m_Lines.front().text.find(c.outro), std::string::npos);
        fake.closeAnswered(true);
        EXPECT_TRUE(closed);
    }
}

TEST_F(VaruzuVevoruCryptTest, TheRewardsFarewellAnswerDecidesTheWayOut)
{
    struct Case {
        const char* name;
        bool yes;
        bool questComplete;   // a yes leaves through the maze's white-out, which completes it there
        size_t linesLeft;
    };
    // The farewell has three lines with the question on the second. A yes keeps all three, while a
    // no drops what follows the question and leaves two.
    const std::vector<Case> cases = {
        {"yes: out through the maze", true, false, 3},
        {"no: the crypt is done here, the farewell cut after the question", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crypt().Reset();
        // The previous case ended with him owning the reward, which would make the ownership check
        // below pass by itself.
        Inv().RemovePermItem(Def(VaruzuVevoru::kRewardMove));
        VaruzuVevoru& master = Spawn();
        master.OnHit(false);
        // Generating the farewell puts it into the answered list, so this has to come before
        // Answer. The answer in turn has to come before Close, which settles the quest by it.
        master.m_Shop->m_GeneratedOutro([] {});
        Answer(c.yes);
        EXPECT_EQ(fake.answered.back().m_Lines.size(), c.linesLeft);
        EXPECT_EQ(master.ExitChoiceWasYes(), c.yes);
        // Counted just before closing, so that the later comparison sees only the input returned
        // by Close.
        const int inputOn = fake.inputOn;
        master.m_Shop->Close(true);
        EXPECT_TRUE(master.HasClosedPathOfTheDeadReward());
        EXPECT_TRUE(Inv().DoesPlayerHavePermItem(VaruzuVevoru::kRewardMove));
        EXPECT_EQ(Crypt().IsComplete(), c.questComplete);
        EXPECT_GT(fake.inputOn, inputOn) << "the hero moves again";
        EXPECT_EQ(master.m_InfoBubble->Behaviour(), InfoBubble::BEHAVIOUR::DEFAULT);
        EXPECT_FALSE(master.m_InfoBubble->m_InteractionActive);
        // Still up: the brothers do not go back to sleep.
        EXPECT_NE(master.m_Anim->GetCurrentAnimation(), "back to sleep");
    }
}

TEST_F(VaruzuVevoruCryptTest, AfterTheRewardEveryStrikeAsksAboutTheWayOutAndABopIsParried)
{
    // The reward is first played through with a no, so that the strikes below meet a master whose
    // reward is already closed. The counters are read after that and hold the state to compare
    // with.
    VaruzuVevoru& master = Spawn();
    master.OnHit(false);
    master.m_Shop->m_GeneratedOutro([] {});
    Answer(false);
    master.m_Shop->Close(true);
    const size_t said = fake.answered.size();
    const int hitTimer = master.m_Shop->m_HitTimer;
    const int inputOff = fake.inputOff;

    // Puts him in a known clip, so that the block found at the end comes from the later strikes
    // and not from the reward scene.
    master.m_Anim->PlayAnimation("stand", true);
    master.OnHit(false);
    ASSERT_EQ(fake.answered.size(), said + 1);
    EXPECT_NE(fake.answered.back().m_Lines.front().text.find(VaruzuVevoru::kExitChoice), std::string::npos);
    EXPECT_EQ(fake.inputOff, inputOff + 1);
    EXPECT_EQ(master.m_Shop->m_HitTimer, hitTimer) << "no second reward";
    Answer(false);
    // Here the question is the first line, so cutting after it leaves one line, where the reward's
    // farewell keeps two.
    EXPECT_EQ(fake.answered.back().m_Lines.size(), 1u) << "cut after the question";
    fake.closeAnswered(false);
    EXPECT_FALSE(master.ExitChoiceWasYes());
    EXPECT_EQ(fake.inputOn > 0, true);

    master.OnHit(true);
    EXPECT_EQ(fake.answered.size(), said + 1) << "a bop asks nothing";
    EXPECT_NE(master.m_Anim->GetCurrentAnimation().find("block"), std::string::npos);
}

TEST_F(VaruzuVevoruCryptTest, TheBrothersActOnTheCryptsLines)
{
    struct Case {
        const char* term;
        const char* brotherBefore;
        const char* brother;   // nullptr: unchanged
        const char* master;    // nullptr: unchanged
        bool surprise;
    };
    const std::vector<Case> cases = {
        {"Dialogues/VARUZU_VEVORU_CRYPT_COMPLETE_LINE_3", "idle", "hop", nullptr, false},
        {"Dialogues/VARUZU_VEVORU_CRYPT_COMPLETE_LINE_4", "hop", "idle", nullptr, false},
        {"Dialogues/VARUZU_VEVORU_CRYPT_COMPLETE_LINE_5", "idle", "shock", "shock", true},
        {"Dialogues/VARUZU_VEVORU_CRYPT_COMPLETE_LINE_6", "shock flip", "idle flip", "shock to stand", false},
        {"Dialogues/VARUZU_VEVORU_CRYPT_COMPLETE_LINE_6", "shock", "idle", "shock to stand", false},
        {"Dialogues/VARUZU_VEVORU_CRYPT_COMPLETE_AGAIN_LINE_3", "idle", nullptr, nullptr, false},
        {"Dialogues/VARUZU_VEVORU_CRYPT_COMPLETE_LINE_2", "idle", nullptr, nullptr, false},
    };
    VaruzuVevoru& master = Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // One master serves the whole table, so both clips and the recorded sounds are set anew
        // before the line is played.
        master.m_Anim->PlayAnimation("stand", true);
        BrotherAnim(master).PlayAnimation(c.brotherBefore, true);
        fake.sounds.clear();
        master.OnCryptLine(c.term);
        // The shock turns him to the hero, who stands at the origin, left of the brother: no flip.
        EXPECT_EQ(BrotherAnim(master).GetCurrentAnimation(), c.brother ? c.brother : c.brotherBefore);
        EXPECT_EQ(master.m_Anim->GetCurrentAnimation(), c.master ? c.master : "stand");
        EXPECT_EQ(fake.sounds == std::vector<std::string>{"ridur_soldier_surprise"}, c.surprise);
    }
}

TEST_F(VaruzuVevoruCryptTest, TheBrotherFacesTheHeroByHisClipsName)
{
    struct Case {
        const char* name;
        float scaleX;
        float heroX;    // the brother stands at x 150
        const char* before;
        const char* after;
    };
    // Along means that the hero's x minus 150, times the sign of the scale, is zero or more. At
    // 300 unmirrored that is 150 and gives a flip clip; at 0 mirrored it is -150 times -1, again
    // 150; at 300 mirrored it is -150 and gives the plain clip.
    const std::vector<Case> cases = {
        {"hero along his right vector", 1.0f, 300.0f, "idle", "idle flip"},
        {"hero behind him", 1.0f, 0.0f, "idle flip", "idle"},
        {"hero at his x counts as along", 1.0f, 150.0f, "shock", "shock flip"},
        {"mirrored: left is along", -1.0f, 0.0f, "hop", "hop flip"},
        {"mirrored: right is behind", -1.0f, 300.0f, "hop flip", "hop"},
    };
    VaruzuVevoru& master = Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& brother = *master.Brother();
        brother.SetLocalScale(engine::Vec3{c.scaleX, 1.0f, 1.0f});
        // The position is fixed here so that the table's hero positions can be read against x 150.
        brother.SetPosition(engine::Vec3{150.0f, -129.0f, 0.0f});
        fake.heroPos = {c.heroX, -80.0f};
        BrotherAnim(master).PlayAnimation(c.before, true);
        master.TurnBrotherTowardsPlayer();
        EXPECT_EQ(BrotherAnim(master).GetCurrentAnimation(), c.after);
    }
}

TEST_F(VaruzuVevoruCryptTest, TheScreensTitleIsTheBrothersReward)
{
    engine::Localization::Table().LoadText(R"({"version": 1, "terms": [
 {"term": "VARUZU_VEVORU_BROTHER_REWARD_NAME", "values": {"English": "A brother's gift"}},
 {"term": "SHOP_VARUZU_VEVORU", "values": {"English": "Move shop"}}
]})", "crypt_title_test.json");
    // The crypt's title is read before the maze flag changes below, because both masters share
    // that one flag.
    VaruzuVevoru& inCrypt = Spawn();
    EXPECT_EQ(inCrypt.GetShopTitle(), "A brother's gift");
    fake.maze = false;
    VaruzuVevoru& elsewhere = Spawn();
    EXPECT_EQ(elsewhere.GetShopTitle(), "Move shop");
}

} // namespace
