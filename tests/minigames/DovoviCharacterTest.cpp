// Dovovi as a character of his room: which shop the hero's talk opens, his bubble through the
// challenge, the hard challenge's offer, the hero stopped before the reward shop, and his flexing
// at the chaser drill's hand.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../player/hero/HeroTestSupport.hpp"
#include "MinigameTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "terrain/ObjectImporter.hpp"
#include "foundation/links/StageLink.hpp"
#include "hub/characters/NPC.hpp"
#include "levelgen/Level.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/dovovi/Dovovi.hpp"
#include "minigames/dovovi/DovoviMinigame.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

// Reports the drill as broken by the screwdriver; the hard challenge's test installs it to see
// that offer withdrawn.
class BrokenDrill : public IChaserNeighbours {
public:
    bool PersistentRidurDisabledByScrewdriver() const override { return true; }
};

// Builds a run stage with a hero and an empty level, and puts Dovovi in only when a test calls
// Vendor(). That leaves a test free to write the save, the quest or the stage number first, since
// he is expected to reflect them once he is placed.
class DovoviCharacterTest : public herotest::HeroTest {
protected:
    DovoviCharacterTest()
    {
        SaveManager::ResetForTests();
        // The save is emptied before the quest catalogue is filled, so no quest progress from an
        // earlier test gets in. Tests that write the quest stage into the save call
        // QuestCatalogue::Init() again afterwards for the same reason.
        SaveManager::Initialize();
        Quests::QuestCatalogue::Init();
        MinigamesInstall::RegisterTemplates();
        MinigamesInstall::InstallLinks();
        MinigameWorldLink::Install(&recorder);
        // Stage 1 counts as a run stage; the tests set 0 for the hub. The theme matters too,
        // because the quest keeps its wins per theme.
        StageLink::StageNumber() = 1;
        StageLink::Theme() = ThemeId::MUSHROOM;
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        stage->m_Player = &MakeHero({0.0f, 0.0f});
        Settle();
        level = &world.CreateObject("Level dovovi(0)").AddComponent<Level>();
        level->CreateGrid(20, 10);
        stage->m_CurrentLevel = level;
    }
    ~DovoviCharacterTest() override
    {
        // These statics and links outlive the test, so whatever points into it is cleared here.
        // This runs before the base class's destructor, while the stage and its world still exist.
        DovoviMinigame::Instance = nullptr;
        ChaserNeighboursLink::Install(nullptr);
        stage->m_CurrentLevel = nullptr;
        stage->m_Player = nullptr;
        MinigameWorldLink::Install(nullptr);
        StageLink::StageNumber() = 0;
        SaveManager::ResetForTests();
    }
    // As a room places him: the template, then its import into the level.
    Dovovi& Vendor(engine::Vec2 at = {200.0f, 0.0f})
    {
        // Made as a child of the level's object, as the importer below is handed that same level.
        engine::SceneObject& object = engine::Templates::Instantiate(Dovovi::kTemplateName, {at.x, at.y, 0.0f}, &level->GetObject());
        object.GetComponent<ObjectImporter>()->ApplyInitData({std::string(Dovovi::kTemplateName), level, 0, 0, 0, false});
        return *object.GetComponent<Dovovi>();
    }
    Quests::Quest& Quest() { return Quests::QuestCatalogue::GetQuest(Quests::QuestId::DOVOVI_MINIGAME); }

    RecordingMinigameWorld recorder;
    StageController* stage = nullptr;
    Level* level = nullptr;
};

TEST_F(DovoviCharacterTest, TalkOpensTheChallengeOrTheRewardShopOrLetsHimSpeak)
{
    struct Case {
        const char* name;
        int stageNumber;
        bool completed;
        int picks;
        bool takesIt;                       // he answers instead of the character's usual talk
        // Where takesIt is false no shop opens, and this is the type an unopened shop already has,
        // which is also DOVOVI_CHALLENGE.
        InGameShop::SHOP_TYPE opened;
    };
    const Case cases[] = {
        {"run stage, not yet won", 1, false, 0, true, InGameShop::SHOP_TYPE::DOVOVI_CHALLENGE},
        {"won, nothing picked yet", 1, true, 0, true, InGameShop::SHOP_TYPE::DOVOVI_REWARD},
        {"won and picked: he says he is done", 1, true, 1, false, InGameShop::SHOP_TYPE::DOVOVI_CHALLENGE},
        {"hub: an ordinary character", 0, false, 0, false, InGameShop::SHOP_TYPE::DOVOVI_CHALLENGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageLink::StageNumber() = c.stageNumber;
        Dovovi& vendor = Vendor();
        InGameShop& shop = *vendor.Shop();
        vendor.m_Completed = c.completed;
        vendor.m_SelectedItems.assign(static_cast<size_t>(c.picks), "RELIC");
        // A win leaves a forced reward opening pending and a loss leaves none. The second case
        // needs that pending state, to show that talking to him first cancels it.
        vendor.EndMission(c.completed);
        EXPECT_EQ(vendor.TakeInteraction(), c.takesIt);
        EXPECT_EQ(shop.m_Type, c.opened);
        EXPECT_EQ(vendor.Bubble()->m_InteractionActive, c.takesIt);
        if (c.completed && c.picks == 0) {
            EXPECT_FALSE(vendor.IsRewardPending()) << "talking opened it: the forced opening is dropped";
        }
        // Left out for the hub case, where he keeps the usual talk of a character.
        if (c.stageNumber == 1) {
            EXPECT_EQ(vendor.Character()->GetDialogue(), &vendor.m_AlreadyDoneDialogue) << "on a run stage he only says he is done";
        }
        // Called in the cases where no shop opened as well: closing must end with a quiet bubble
        // and the way back to idle either way.
        vendor.OnCloseShopInteraction(false);
        EXPECT_FALSE(vendor.Bubble()->m_InteractionActive);
        EXPECT_EQ(vendor.CurrentAnimation(), Dovovi::kBackToIdleAnim);
        engine::DestroyImmediate(&vendor.GetObject());
    }
    // The bubble's action reaches him through the character.
    StageLink::StageNumber() = 1;
    // The last case left the stage number at 0, where he would not take the talk; hence the return
    // to stage 1 above.
    Dovovi& vendor = Vendor();
    vendor.Character()->OnInteract();
    EXPECT_EQ(vendor.Shop()->m_Type, InGameShop::SHOP_TYPE::DOVOVI_CHALLENGE);
    EXPECT_FALSE(vendor.Character()->IsTalking()) << "the shop opened instead of a dialogue";
    EXPECT_EQ(vendor.CurrentAnimation(), Dovovi::kOfferAnim);
}

TEST_F(DovoviCharacterTest, HisBubbleIsImportantUntilThisThemeIsWonAndOffWhileTheChallengeRuns)
{
    // The reference is taken before Init() runs again and used after it, so this test relies on
    // the quest staying in place while its state is reloaded.
    Quests::Quest& quest = Quest();
    SaveManager::SetInt("QUEST_DOVOVI_MINIGAME_STAGE", 0);
    Quests::QuestCatalogue::Init();
    {
        Dovovi& vendor = Vendor();
        EXPECT_EQ(vendor.Bubble()->Behaviour(), InfoBubble::BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE) << "this theme not yet won";
        // One vendor now goes through a whole round: bought, lost, then won. Buying has to switch
        // the bubble off, and either ending has to switch it on again.
        ASSERT_TRUE(Dovovi::SetChallengeVersion(vendor.m_OmegaTrainingItem));
        EXPECT_FALSE(vendor.Bubble()->Enabled()) << "off while the challenge runs";
        // Static, so the price paid is kept apart from the vendor and his item.
        EXPECT_EQ(Dovovi::ChosenEventPrice, vendor.m_OmegaTrainingItem.m_Price);
        vendor.EndMission(false);
        EXPECT_TRUE(vendor.Bubble()->Enabled()) << "a loss: on again, the challenge can be bought again";
        EXPECT_EQ(vendor.Bubble()->Behaviour(), InfoBubble::BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE);
        vendor.EndMission(true);
        EXPECT_TRUE(vendor.Bubble()->Enabled());
        EXPECT_NE(vendor.Bubble()->Behaviour(), InfoBubble::BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE) << "won: no longer important";
        engine::DestroyImmediate(&vendor.GetObject());
    }
    // The fact's name ends in the theme set by the fixture. The vendor who won above is destroyed,
    // so the new one can know of the win only through the quest.
    ASSERT_TRUE(quest.SetFact("COMPLETED_IN_MUSHROOM", true, false, true));
    EXPECT_NE(Vendor().Bubble()->Behaviour(), InfoBubble::BEHAVIOUR::IMPORTANT_QUEST_DIALOGUE) << "this theme already won";

    // From here on he is placed in the hub.
    StageLink::StageNumber() = 0;
    Dovovi& seated = Vendor();
    EXPECT_TRUE(seated.Character()->m_CustomAnimControl) << "in the hub his animation is his own";
    EXPECT_FALSE(seated.Character()->m_LookAtPlayerDuringDialogue);
}

TEST_F(DovoviCharacterTest, TheHardChallengeIsOfferedOnceTheQuestIsUnderWayAndTheDrillStands)
{
    struct Case {
        const char* name;
        int questStage;   // -1: not started
        bool drillBroken;
        bool editorMode;
        size_t offered;
        // Only the last case sets this to false; the others take the default.
        bool developerRun = true;
    };
    // One offer means the training item alone, two means training and hard. Stage 0 is not enough,
    // stage 1 is. Editor mode offers both even with no quest and a broken drill, but only in a
    // developer run: with the same save and DeveloperMode off, the last case falls back to one.
    const Case cases[] = {
        {"quest not started", -1, false, false, 1},
        {"quest at its first stage", 0, false, false, 1},
        {"quest under way", 1, false, false, 2},
        {"quest under way, drill broken by the screwdriver", 1, true, false, 1},
        {"editor mode", -1, true, true, 2},
        {"editor mode kept in the save of a release run", -1, true, true, 1, false},
    };
    // Declared outside the loop because the link keeps its address from one pass to the next.
    BrokenDrill broken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSessionController::DeveloperMode = c.developerRun;
        SaveManager::SetInt("QUEST_DOVOVI_MINIGAME_STAGE", c.questStage);
        SaveManager::SetInt("editor mode", c.editorMode ? 1 : 0);
        Quests::QuestCatalogue::Init();
        ChaserNeighboursLink::Install(c.drillBroken ? &broken : nullptr);
        // Placed after the save, the catalogue and the link are set, so he meets this case's state
        // from the start.
        Dovovi& vendor = Vendor();
        vendor.OpenShopInteraction(Dovovi::SHOP_TYPE::OMEGA_SAW_DECISION);
        // A reference into his shop, so it is read before he is destroyed at the end of the pass.
        const std::vector<UpgradeItem>& offer = vendor.Shop()->m_ItemCatalogue;
        ASSERT_EQ(offer.size(), c.offered);
        // The training item keeps the first place whatever else is offered; the hard one follows
        // it.
        EXPECT_EQ(offer.front().m_ID, Dovovi::kTrainingItem);
        if (c.offered == 2) {
            EXPECT_EQ(offer.back().m_ID, Dovovi::kHardItem);
        }
        engine::DestroyImmediate(&vendor.GetObject());
    }
    SaveManager::SetInt("editor mode", 0);
    // Static, and not reset by the fixture, so the test puts it back itself.
    GameSessionController::DeveloperMode = false;
}

TEST_F(DovoviCharacterTest, TheForcedRewardShopStopsTheHeroFirstAndNeverOpensForADeadHero)
{
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead hero" : "live hero");
        Dovovi& vendor = Vendor();
        vendor.m_Completed = true;
        // Set before the win, so the hero is already doomed for the whole wait.
        hero->m_WillDie = dead;
        vendor.EndMission(true);
        // With no chaser the shop comes one second after the win, which is 50 steps of 0.02 s. 49
        // steps stop just short, so the swing below is set up while the opening is still pending,
        // and the 3 steps after it carry the time past the second.
        for (int i = 0; i < 49; ++i) StepFixed();
        // A charging swing in the air, as he might be when the shop comes.
        hero->m_AttackChargingTimer = 12;
        // Differs from NORMAL_GRAVITY_SCALE, so the check below shows that the opening restored
        // it.
        hero->Body()->SetGravityScale(0.0f);
        for (int i = 0; i < 3; ++i) StepFixed();
        // Holds for the dead hero too: his reward opening is dropped, not kept waiting.
        ASSERT_FALSE(vendor.IsRewardPending());
        if (dead) {
            EXPECT_EQ(vendor.Shop()->m_Type, InGameShop::SHOP_TYPE::DOVOVI_CHALLENGE) << "not opened";
        } else {
            EXPECT_EQ(vendor.Shop()->m_Type, InGameShop::SHOP_TYPE::DOVOVI_REWARD);
            EXPECT_EQ(hero->m_AttackChargingTimer, 0) << "his swing is dropped";
            EXPECT_FLOAT_EQ(hero->Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE) << "and his gravity is back";
        }
        // Both passes share one hero, so what this pass changed on him is undone.
        hero->m_WillDie = false;
        hero->m_AttackChargingTimer = 0;
        hero->Body()->SetGravityScale(Player::NORMAL_GRAVITY_SCALE);
        engine::DestroyImmediate(&vendor.GetObject());
    }
}

TEST_F(DovoviCharacterTest, HeFlexesAtTheDrillsHandAndSparksOncePerCloseApproach)
{
    engine::SceneObject& chaser = world.CreateObject("chaser");
    PersistentChasing& chasing = chaser.AddComponent<PersistentChasing>();
    engine::SceneObject& hand = world.CreateObject("drill hand");
    PersistentRidur& drill = hand.AddComponent<PersistentRidur>();
    drill.SetEnabled(false);   // its own sweep stays out of this
    // Links the hand to the chaser.
    chasing.m_PersistentRidur = &drill;
    Dovovi& vendor = Vendor({0.0f, 0.0f});
    const VeravaEffect& flash = *vendor.GetObject().GetComponentInChildren<VeravaEffect>(true);
    const engine::Vec3 at = vendor.GetObject().Position();
    // Keeps the hand at the height of his chest, so the tests vary the horizontal distance alone.
    auto handAt = [&](float distance) { hand.SetPosition(engine::Vec3{at.x + distance, at.y + Dovovi::kChestOffset.y, 0.0f}); };
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) StepFixed();
    };

    handAt(100.0f);
    step(40);
    // -1 stands for "no pose struck yet".
    EXPECT_EQ(vendor.m_LastFlexPose, -1) << "no challenge running: he ignores the hand";
    // Setting Instance by hand is enough for him to see a challenge. OnStartGame() would refuse
    // here, as the level has no blocks.
    DovoviMinigame::Instance = &world.CreateObject("challenge").AddComponent<DovoviMinigame>();   // a challenge runs
    vendor.m_NoFlexTimer = 0;
    std::set<int> poses;
    int last = -1;
    for (int round = 0; round < 6; ++round) {
        // Fills the gap timer, so a single step brings the next flex; the flex then sets it back
        // to 0, which is checked below.
        vendor.m_NoFlexTimer = Dovovi::kFlexGapSteps;
        step(1);
        ASSERT_NE(vendor.m_LastFlexPose, -1);
        EXPECT_NE(vendor.m_LastFlexPose, last) << "never the same pose twice running";
        // Poses count from 0 and animation names from 1: pose 0 plays "flexing1".
        EXPECT_EQ(vendor.CurrentAnimation(), "flexing" + std::to_string(vendor.m_LastFlexPose + 1));
        EXPECT_EQ(vendor.m_NoFlexTimer, 0);
        last = vendor.m_LastFlexPose;
        poses.insert(last);
    }
    EXPECT_EQ(vendor.m_HitByRidurTimer, 0) << "100 units: a flex, no spark";
    EXPECT_FALSE(flash.IsFlashing());

    handAt(60.0f);
    step(1);
    EXPECT_TRUE(flash.IsFlashing()) << "close: he flashes white";
    // The timer doubles as the "already sparked" mark. It is 1 on the step of the spark and grows
    // by one a step while the hand stays near, so 10 more steps make 11.
    EXPECT_EQ(vendor.m_HitByRidurTimer, 1);
    step(10);
    EXPECT_FALSE(flash.IsFlashing()) << "once per approach: no new flash while the hand stays";
    EXPECT_EQ(vendor.m_HitByRidurTimer, 11);

    handAt(300.0f);
    step(1);
    // With the hand gone the timer falls back to 0, which lets the next approach spark again.
    EXPECT_EQ(vendor.m_HitByRidurTimer, 0);
    // At 300 units no new flex starts, so the last one can run out.
    step(Dovovi::kBackToIdleAfterSteps + 1);
    EXPECT_EQ(vendor.CurrentAnimation(), Dovovi::kBackToIdleAnim) << "a flex ends in his way back to idle";
    DovoviMinigame::Instance = nullptr;
}

} // namespace
