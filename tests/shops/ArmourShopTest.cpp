#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/Overworld.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "save/SaveManager.hpp"
#include "shops/ArmourShop.hpp"
#include "shops/InGameShop.hpp"
#include "shops/ShopTemplates.hpp"
#include "shops/ShopUI_new.hpp"
#include "stage/StageController.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/screens/HubArmourShopLink.hpp"

namespace {
using STATE = BlueprintManager::STATE;

class ArmourShopTest : public shopstest::ShopsTest {
protected:
    ArmourShopTest()
    {
        Quests::QuestCatalogue::Init();
        Rescue().Reset();
        ClearBlueprints();
        StageController::Stage = 0;
        SaveManager::SetInt(std::string(InGameShop::kShopsSeenKey), 0);
        engine::Localization::Reload();
        engine::Localization::Table().LoadText(R"({"version": 1, "terms": [
 {"term": "Dialogues/RIRERUZ_BLUEPRINT_THANK_YOU_ALT_1", "values": {"English": "You found the <x> blueprint!"}},
 {"term": "Items/ARMOUR_REGIMENTED_ARMOUR_NAME", "values": {"English": "Regimented Armour"}},
 {"term": "Items/ARMOUR_WACKY_MOBILITY_NAME", "values": {"English": "Wacky Mobility"}}
]})", "armour_shop_test.json");
        ShopTemplates::RegisterTemplates();
    }
    ~ArmourShopTest() override
    {
        Rescue().Reset();
        ClearBlueprints();
        SaveManager::SetInt(std::string(InGameShop::kShopsSeenKey), 0);
        engine::Localization::Reload();
    }
    static Quests::Quest& Rescue() { return Quests::QuestCatalogue::GetQuest(Quests::QuestId::ARMORER_RESCUE); }
    static void ClearBlueprints()
    {
        for (int s = 0; s <= static_cast<int>(STATE::FIND_BLACK_ZIROVE); ++s) SaveManager::SetInt(BlueprintManager::Key(static_cast<STATE>(s)), 0);
    }
    // The shipped smith, set up in the hub.
    ArmourShop& Smith()
    {
        engine::SceneObject& root = engine::Templates::Instantiate(std::string(ArmourShop::kTemplateName), {});
        ArmourShop* smith = root.GetComponent<ArmourShop>();
        EXPECT_NE(smith, nullptr);
        smith->SetUp();
        return *smith;
    }
    static std::vector<std::string> Ids(const std::vector<UpgradeItem>& items)
    {
        std::vector<std::string> ids;
        for (const UpgradeItem& item : items) ids.push_back(item.m_ID);
        return ids;
    }
};

// The offer: every armour whose blueprint is found (the stalwart plate always), the random armour only
// to a hero owning two of them, then the blueprint items of those still locked, once he is rescued.
TEST_F(ArmourShopTest, TheOfferFollowsTheBlueprintsFound)
{
    struct Case {
        const char* what;
        std::vector<STATE> found;
        std::vector<std::string> owned;
        std::vector<std::string> armours;   // the armours offered, in order
        int blueprints;
    };
    const Case cases[] = {
        {"not rescued: the stalwart plate alone, no blueprints", {}, {}, {"ARMOUR_STALWART_PLATE"}, 0},
        {"rescued, owning one: no random armour",
         {STATE::RESCUE_ARMOURER},
         {"ARMOUR_STALWART_PLATE"},
         {"ARMOUR_STALWART_PLATE", "ARMOUR_FINAL_GUARD", "ARMOUR_ORNATE_PLATE"},
         7},
        {"rescued, owning two, the water's found: the random armour too",
         {STATE::RESCUE_ARMOURER, STATE::FIND_WATER},
         {"ARMOUR_STALWART_PLATE", "ARMOUR_FINAL_GUARD"},
         {"ARMOUR_STALWART_PLATE", "ARMOUR_FINAL_GUARD", "ARMOUR_ORNATE_PLATE", "ARMOUR_REGIMENTED_ARMOUR", "ARMOUR_RANDOM"},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBlueprints();
        for (STATE s : c.found) BlueprintManager::SetBlueprintFound(s);
        for (const std::string& id : c.owned) Inv().AddPermItem(Def(id), false, false);
        ArmourShop& smith = Smith();
        smith.ResetItemList();
        const std::vector<std::string> offered = Ids(smith.m_InGameShop->m_ItemCatalogue);
        std::vector<std::string> armours, blueprints;
        for (const std::string& id : offered) (id.rfind("BLUEPRINT", 0) == 0 ? blueprints : armours).push_back(id);
        EXPECT_EQ(armours, c.armours);
        EXPECT_EQ(static_cast<int>(blueprints.size()), c.blueprints);
        // Blueprints come after every armour.
        if (!blueprints.empty()) {
            EXPECT_EQ(offered[armours.size()].rfind("BLUEPRINT", 0), 0u);
        }
        if (c.blueprints > 0) {
            EXPECT_TRUE(std::find(blueprints.begin(), blueprints.end(), "BLUEPRINT_CHANCE_SUIT") != blueprints.end());
        }
    }
    EXPECT_EQ(ArmourShop::BlueprintIdFor("ARMOUR_GILDED_MAIL"), "BLUEPRINT_GILDED_MAIL");
    // The profile screen reads his whole list.
    EXPECT_EQ(ArmourShop::ProfileItems().ArmourShopItemIds().size(), 11u);
}

// The first visit after the rescue thanks once (and completes the rescue); blueprints found in runs
// are thanked one generated line each, in state order, the armour named in green; after that, nothing.
TEST_F(ArmourShopTest, ThankYouLinesForTheRescueAndTwoBlueprints)
{
    BlueprintManager::SetBlueprintFound(STATE::RESCUE_ARMOURER);
    Rescue().Start();
    ArmourShop& smith = Smith();
    smith.m_FirstTimeThankYou.m_Lines = {CharacterDialogue::LINE("RIRERUZ_FIRST_THANKS_1", CharacterDialogue::CHARACTER_ID::RIRERUZ)};
    smith.m_FirstTimeThankYouDuringEarthQuake.m_Lines = {
        CharacterDialogue::LINE("RIRERUZ_FIRST_THANKS_QUAKE_1", CharacterDialogue::CHARACTER_ID::RIRERUZ)};

    smith.StartInteraction();
    ASSERT_TRUE(smith.m_OpeningDialogue);
    EXPECT_EQ(smith.m_OpeningDialogue->m_ID, "RIRERUZ_THANK_YOU");
    ASSERT_EQ(smith.m_OpeningDialogue->m_Lines.size(), 1u) << "the first-time thanks only";
    EXPECT_EQ(smith.m_OpeningDialogue->m_Lines[0].text, "RIRERUZ_FIRST_THANKS_1");
    EXPECT_TRUE(Rescue().IsComplete());
    EXPECT_TRUE(InGameShop::GetHasSeenShop(InGameShop::SHOP_TYPE::ARMOUR_SHOP));
    EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), "nodding start");

    // Seen, nothing to thank: the plain opening (or the guild's line).
    smith.StartInteraction();
    EXPECT_FALSE(smith.m_OpeningDialogue);
    smith.ShouldSayGuildIntroDialogue = true;
    smith.m_IntroGuildEntry = "RIRERUZ_INTRO_GUILD_ENTRY";
    smith.StartInteraction();
    EXPECT_EQ(smith.m_InGameShop->m_ShopkeeperDialogue, "RIRERUZ_INTRO_GUILD_ENTRY");
    smith.ShouldSayGuildIntroDialogue = false;

    BlueprintManager::SetBlueprintFound(STATE::FIND_HIVE);
    BlueprintManager::SetBlueprintFound(STATE::FIND_WATER);
    smith.StartInteraction();
    ASSERT_TRUE(smith.m_OpeningDialogue);
    ASSERT_EQ(smith.m_OpeningDialogue->m_Lines.size(), 2u);
    EXPECT_EQ(smith.m_OpeningDialogue->m_Lines[0].text, "You found the <color=#6CB856>Regimented Armour<color=#FFFFFF> blueprint!");
    EXPECT_EQ(smith.m_OpeningDialogue->m_Lines[1].text, "You found the <color=#6CB856>Wacky Mobility<color=#FFFFFF> blueprint!");
    for (const auto& line : smith.m_OpeningDialogue->m_Lines) EXPECT_EQ(line.characterID, CharacterDialogue::CHARACTER_ID::RIRERUZ);
    EXPECT_TRUE(BlueprintManager::GetBlueprintThankYouList().empty());
    smith.StartInteraction();
    EXPECT_FALSE(smith.m_OpeningDialogue) << "both thanked";

    EXPECT_EQ(ArmourShop::ThankYouLine("<X> and <x>", "Mail"),
              "<color=#6CB856>Mail<color=#FFFFFF> and <color=#6CB856>Mail<color=#FFFFFF>");
}

// An earthquake: nothing to thank gives the single earthquake line; a first visit gives the
// earthquake thanks and no nodding. Without an authored thank-you the plain opening is used.
TEST_F(ArmourShopTest, EarthquakeOpeningsAndAMissingThankYou)
{
    BlueprintManager::SetBlueprintFound(STATE::RESCUE_ARMOURER);
    ArmourShop& smith = Smith();
    smith.m_FirstTimeThankYouDuringEarthQuake.m_Lines = {
        CharacterDialogue::LINE("RIRERUZ_FIRST_THANKS_QUAKE_1", CharacterDialogue::CHARACTER_ID::RIRERUZ)};
    smith.OnEarthquakeStart();
    EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), "cower");
    fake.sounds.clear();
    smith.StartInteraction();
    ASSERT_TRUE(smith.m_OpeningDialogue);
    EXPECT_EQ(smith.m_OpeningDialogue->m_Lines[0].text, "RIRERUZ_FIRST_THANKS_QUAKE_1");
    EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), "cower") << "no nodding";
    EXPECT_TRUE(std::find(fake.sounds.begin(), fake.sounds.end(), "rireruz_nod") == fake.sounds.end());
    smith.StartInteraction();
    ASSERT_TRUE(smith.m_OpeningDialogue);
    ASSERT_EQ(smith.m_OpeningDialogue->m_Lines.size(), 1u);
    EXPECT_EQ(smith.m_OpeningDialogue->m_Lines[0].text, "Dialogues/RIRERUZ_INTRO_ALT_DURING_EARTHQUAKE");
    smith.OnEarthquakeStop();
    EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), "get up from earthquake");

    BlueprintManager::SetBlueprintFound(STATE::FIND_WATER);
    smith.m_BlueprintThankYou.clear();
    smith.StartInteraction();
    EXPECT_FALSE(smith.m_OpeningDialogue) << "logged; the plain opening";
}

// The hub's set-up: forging when a blueprint waits for thanks or on a 1-in-6 roll, never while the
// guild's members are due in the fireplace, when his guild-entry line is due instead.
TEST_F(ArmourShopTest, TheInitialStateInTheHub)
{
    BlueprintManager::SetBlueprintFound(STATE::RESCUE_ARMOURER);
    ArmourShop& smith = Smith();
    struct Case {
        bool waitingThanks, guildDue;
        int roll;
        bool forging;
    };
    for (const Case& c : {Case{false, false, 3, false}, Case{false, false, 0, true}, Case{true, false, 3, true}, Case{true, true, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.waitingThanks << c.guildDue << c.roll);
        SaveManager::SetInt(BlueprintManager::Key(STATE::FIND_WATER), c.waitingThanks ? 1 : 0);
        Overworld::WillPlayNPCFireplaceAnimation = c.guildDue;
        smith.SetInitialState(c.roll);
        EXPECT_EQ(smith.m_IsForgingBeforeInteraction, c.forging);
        EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), c.forging ? "forge loop" : "idle");
        EXPECT_EQ(smith.ShouldSayGuildIntroDialogue, c.guildDue);
    }
    Overworld::WillPlayNPCFireplaceAnimation = false;
}

// Forging a new armour: the hero is walked 2 units a frame to the smith's x - 72 from either side and
// faces right there; three hammer loops start the delivery, its frame 9 shows the armour, 85 steps in
// he ends, the hero wears it and the locked screen buys it. Choosing it again gives the equipped line.
TEST_F(ArmourShopTest, ForgingWalksTheHeroAndEndsInThePurchase)
{
    BlueprintManager::SetBlueprintFound(STATE::RESCUE_ARMOURER);
    ArmourShop& smith = Smith();
    const float target = smith.GetObject().Position().x + ArmourShop::kAnvilOffsetX;
    for (float start : {target - 31.0f, target + 40.0f}) {
        SCOPED_TRACE(start);
        fake.heroX = start;
        smith.StartForging(Def("ARMOUR_FINAL_GUARD"));
        EXPECT_TRUE(ShopUI_new::Get().ArmourForging());
        int frames = 0;
        float last = fake.heroX;
        while (smith.IsWalkingHero() && frames < 100) {
            smith.PlayerWalkStep();
            if (smith.IsWalkingHero()) {
                EXPECT_FLOAT_EQ(std::fabs(fake.heroX - last), 2.0f);
            }
            last = fake.heroX;
            ++frames;
        }
        EXPECT_FLOAT_EQ(fake.heroX, target);
        EXPECT_EQ(fake.faced, 1);
        ShopUI_new::Get().Reset();
    }

    StageController::totalGold = 100000;
    InGameShop& vendor = *smith.m_InGameShop;
    smith.ResetItemList();
    vendor.m_ShopHasBeenOpen = false;
    Screen().BuildOrRestoreOffer(vendor);
    Screen().OpenShop(vendor);
    int tile = -1;
    for (int i = 0; i < Screen().TileCount(); ++i)
        if (Screen().TileItem(i).m_ID == "ARMOUR_FINAL_GUARD") tile = i;
    ASSERT_GE(tile, 0);
    Screen().ProceedToBuyItem(tile);
    ASSERT_TRUE(Screen().ArmourForging()) << "the screen waits for the smith";
    EXPECT_FALSE(Inv().DoesPlayerHavePermItem("ARMOUR_FINAL_GUARD"));
    int steps = 0;
    while (smith.m_Anim->GetCurrentAnimation() != "forge deliver" && steps < 2000) {
        smith.m_Anim->FixedUpdateStep(0.02f);
        ++steps;
    }
    EXPECT_EQ(smith.numForgeLoops, 3);
    ASSERT_EQ(smith.m_Anim->GetCurrentAnimation(), "forge deliver");
    int deliver = 0;
    while (smith.armourToForge && deliver < 500) {
        smith.m_Anim->FixedUpdateStep(0.02f);
        ++deliver;
        if (deliver < 80) {
            EXPECT_TRUE(Screen().ArmourForging());
        }
    }
    EXPECT_GE(deliver, 84);
    EXPECT_LE(deliver, 86);
    EXPECT_FALSE(Screen().ArmourForging());
    EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), "forge end");
    EXPECT_TRUE(Inv().DoesPlayerHavePermItem("ARMOUR_FINAL_GUARD"));
    ASSERT_NE(Inv().GetCurrentArmour(), nullptr);
    EXPECT_EQ(Inv().GetCurrentArmour()->m_ID, "ARMOUR_FINAL_GUARD");
    EXPECT_EQ(vendor.m_React, "RIRERUZ_ARMOUR_BOUGHT");
    smith.SetThankYouLine("ARMOUR_FINAL_GUARD");
    EXPECT_EQ(vendor.m_React, "RIRERUZ_ARMOUR_EQUIPPED");
    StageController::totalGold = 0;
}

// In the ambush room he is rescued once the ambush has run and the hero stands on safe ground: the
// rescue quest reaches stage 10 and the place's blueprint is found.
TEST_F(ArmourShopTest, TheAmbushRescue)
{
    StageController::Stage = 2;
    engine::SceneObject& root = engine::Templates::Instantiate(std::string(ArmourShop::kAmbushTemplateName), {});
    ArmourShop& smith = *root.GetComponent<ArmourShop>();
    smith.SetUp();
    EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), "cower");
    Rescue().Start();
    struct Step {
        bool room, activated, doorOpen, safe;
        bool rescuedAfter;
    };
    const Step steps[] = {
        {true, false, false, true, false},   // not yet let loose
        {true, true, false, false, false},   // the ambush runs
        {true, true, true, false, false},    // over, the hero still in the air
        {true, true, true, true, true},
    };
    for (const Step& s : steps) {
        smith.RescueStep(s.room, s.activated, s.doorOpen, s.safe);
        EXPECT_EQ(Rescue().IsStage(10), s.rescuedAfter);
    }
    EXPECT_EQ(smith.m_Anim->GetCurrentAnimation(), "rescue");
    EXPECT_TRUE(smith.m_InfoBubble.Get()->Enabled());
    smith.RescueStep(true, true, true, true);
    StageController::Stage = 0;
}

// A blueprint item picked on his screen: he tells where that blueprint lies, in the words authored
// for its index, while the screen waits; with no words for it the pick is taken without any (logged).
TEST_F(ArmourShopTest, APickedBlueprintItemTellsWhereItsBlueprintLies)
{
    BlueprintManager::SetBlueprintFound(STATE::RESCUE_ARMOURER);
    StageController::totalGold = 100000;
    struct Case {
        const char* blueprint;
        const char* words;   // "" none
    };
    const Case cases[] = {
        {"BLUEPRINT_REGIMENTED_ARMOUR", "RIRERUZ_BLUEPRINT_REGIMENTED_ARMOUR_1"},
        {"BLUEPRINT_CHANCE_SUIT", "RIRERUZ_BLUEPRINT_CHANCE_SUIT_1"},
        {"BLUEPRINT_BLACK_ZIROVE", "RIRERUZ_BLUEPRINT_BLACK_ZIROVE_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blueprint);
        ArmourShop& smith = Smith();
        ASSERT_EQ(smith.m_BlueprintDialogues.size(), 7u) << "the shipped template's words";
        InGameShop& vendor = *smith.m_InGameShop;
        smith.ResetItemList();
        vendor.m_ShopHasBeenOpen = false;
        Screen().BuildOrRestoreOffer(vendor);
        Screen().OpenShop(vendor);
        int tile = -1;
        for (int i = 0; i < Screen().TileCount(); ++i)
            if (Screen().TileItem(i).m_ID == c.blueprint) tile = i;
        ASSERT_GE(tile, 0);
        fake.dialogues.clear();
        Screen().ProceedToBuyItem(tile);
        ASSERT_FALSE(fake.dialogues.empty());
        EXPECT_EQ(fake.dialogues.back(), c.words);
        EXPECT_TRUE(Screen().m_DialogueShown) << "the screen waits for his words";
        ASSERT_TRUE(fake.closeDialogue);
        fake.closeDialogue();
        EXPECT_FALSE(Screen().m_DialogueShown);
        EXPECT_EQ(Screen().m_DialogueState, ShopUI_new::DIALOGUE_STATE::DESCRIPTION);
        Screen().Reset();
    }
    // No words authored for the blueprint: nothing said, the error names it.
    ArmourShop& bare = Smith();
    bare.m_BlueprintDialogues.clear();
    EXPECT_EQ(bare.BlueprintDialogueLine(1), "");
    EXPECT_EQ(bare.BlueprintDialogueLine(-1), "");
}

} // namespace
