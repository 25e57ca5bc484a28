/*
 * Drives the secret-item pass through the answers that the items side installs behind
 * SecretItemLinks. One test reads a gem's fields back through the link, then lets the stage choose
 * among its high-value gems with and without the regimented armour. A table test asks the run
 * rules while recording random draws, so that both the answers and the draws behind them are
 * pinned. The last test has the link set up keys, cogs and relics and reads the resulting fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ItemsTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsInstall.hpp"
#include "items/Modifiers.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/services/SecretItemLinks.hpp"

using itemstest::ItemsTest;

namespace {

class SecretItemsAnswersTest : public ItemsTest {
protected:
    SecretItemsAnswersTest() { ItemsInstall::InstallLinks(); }
    // The link is reached statically and outlives the fixture, so it is withdrawn here rather than
    // left for the next test.
    ~SecretItemsAnswersTest() override { SecretItemLinks::Install(nullptr); }

    // Builds a bare pickup by hand, with just its value and big-gem flag set. Init is not called,
    // so the test decides the other fields itself; the set-up test also uses it with a value of 0
    // as a plain body for a key or a cog.
    Collectible& BigGem(int value)
    {
        engine::SceneObject& o = world.CreateObject("Gem_big");
        Collectible& gem = o.AddComponent<Collectible>();
        gem.VALUE = value;
        gem.m_IsBigGem = true;
        return gem;
    }
    // Gives the inventory its first unlockable buff.
    void GiveABuff(Inventory& inventory)
    {
        for (const UpgradeItem& item : inventory.Catalogue()) {
            // Takes the first BUFF row in catalogue order whose id does not contain DIRTWRECKER
            // anywhere.
            if (item.m_Type == UpgradeItem::TYPE::BUFF && item.m_ID.find("DIRTWRECKER") == std::string::npos) {
                inventory.AddPermItem(item, false, false);
                return;
            }
        }
        // Reached only when no row matched. FAIL returns from the function, which gtest allows
        // only where the return type is void.
        FAIL() << "the shipped table holds no buff";
    }
};

// The pass reads the gem's own pickup fields: a big gem lying in dirt stays and counts its value.
TEST_F(SecretItemsAnswersTest, TheInstalledAnswersReachTheSecretItemPass)
{
    Collectible& gem = BigGem(50);
    gem.m_IsInsideDirt = true;
    // The two tile numbers differ so that an answer with x and y swapped would show.
    gem.m_XT = 6;
    gem.m_YT = 8;
    const SecretGemInfo info = SecretItemLinks::Current().BigGem(gem.GetObject());
    EXPECT_TRUE(info.isPickup);
    EXPECT_TRUE(info.isInsideDirt);
    EXPECT_EQ(info.xt, 6);
    EXPECT_EQ(info.yt, 8);
    EXPECT_EQ(info.value, 50);

    // Under the regimented armour no gem turns into a cog, so the gem stays and counts its value.
    Collectible::RegisterTemplates();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    hero.CurrentArmourType = Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
    // The total is compared as a difference, so whatever it held before does not matter: this pass
    // must add exactly 50.
    const int before = stage->m_TotalPlacedGemsValue;
    // The list is filled by hand, as no level has been generated to fill it.
    stage->m_NonSideRoomHighValueGems.emplace_back(&gem.GetObject());
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
    EXPECT_EQ(stage->m_TotalPlacedGemsValue - before, 50);

    // Without it the lone big gem is the stage's cog choice: a cog pickup takes its place.
    hero.CurrentArmourType = Player::ArmourType::ARMOUR_STALWART_PLATE;
    Collectible& second = BigGem(50);
    // Taken after the first pass has added its 50, so an unchanged total means the second gem's
    // value was not counted.
    const int beforeCog = stage->m_TotalPlacedGemsValue;
    // The list is replaced, not extended: with the first gem still in it, the choice of cog could
    // fall on either one.
    stage->m_NonSideRoomHighValueGems = {engine::Handle<engine::SceneObject>(&second.GetObject())};
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
    EXPECT_EQ(stage->m_TotalPlacedGemsValue, beforeCog);
    int cogs = 0;
    for (Collectible* c : world.FindComponents<Collectible>()) cogs += c->m_Type == Collectible::TYPE::COG;
    EXPECT_EQ(cogs, 1);
    // The stage holds the hero by pointer, so it lets go of him before the fixture is torn down.
    stage->m_Player = nullptr;
}

// The run rules answer from the drop rules, with their own draws and no others.
TEST_F(SecretItemsAnswersTest, RunRulesDrawAsTheDropRulesDo)
{
    ISecretItems& items = SecretItemLinks::Current();
    using K = engine::DrawKind;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<bool()> answer;
        bool expected;
        std::vector<K> draws;
    };
    // The rows run in order on one fixture and their set-up is not undone. The row without an
    // inventory must therefore come before the one that makes it, and the row expecting no
    // regimented armour before the one that puts a hero in it.
    const Case cases[] = {
        {"the relic-chest chance is the rule's, undrawn", [] {},
         [&] { return items.RelicChestSwapChance() == Modifiers::GetChestReplacedByRelicChestSwap(); }, true, {}},
        {"a big gem's swap is one weighted draw", [] {}, [&] { return items.BigGemSwap() >= 0; }, true, {K::RANGE_FLOAT}},
        {"a random key is one of the three", [] {},
         [&] {
             const std::string key = items.RandomKeySpawn();
             return key == "Key_metal" || key == "Key_wood" || key == "Key_glass";
         },
         true, {K::RANGE_INT}},
        {"no grime before three relics are unlocked", [] {}, [&] { return items.GrimeyRelic(); }, false, {}},
        {"no inventory, no buff to offer", [] {}, [&] { return items.OfferRandomBuff(); }, false, {}},
        {"an unlocked buff is offered, picked by one draw", [this] { GiveABuff(MakeInventory()); },
         [&] { return items.OfferRandomBuff(); }, true, {K::RANGE_INT}},
        {"a hero in other armour keeps the cogs", [] {}, [&] { return items.HeroWearsRegimentedArmour(); }, false, {}},
        {"a hero in the regimented armour makes none",
         [this] {
             stage->m_Player = &MakeHero();
             stage->m_Player->CurrentArmourType = Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
         },
         [&] { return items.HeroWearsRegimentedArmour(); }, true, {}},
        {"the wall quest is the story's",
         [] {
             // Answers true for a single quest name, so the row passes only if the rule asks for
             // exactly that quest.
             GeneratorLinks::StoryLink().isEnchantressSubquestActive = [](std::string_view quest) {
                 return quest == "blow up wall";
             };
         },
         [&] { return items.BlowUpWallQuestActive(); }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        // The recorder starts after setUp, so draws made while building an inventory or a hero are
        // left out.
        engine::RandomDrawRecorder draws;
        EXPECT_EQ(c.answer(), c.expected);
        std::vector<K> kinds;
        for (const auto& d : draws.Draws()) kinds.push_back(d.kind);
        // Compares the kinds in the order drawn; an empty expected list means the rule may not
        // draw at all.
        EXPECT_EQ(kinds, c.draws);
    }
    stage->m_Player = nullptr;
    // The story link is shared static state, so the quest answer is taken out again.
    GeneratorLinks::StoryLink().isEnchantressSubquestActive = nullptr;
}

// What the pass makes is set up in its level, and a relic with or without grime.
TEST_F(SecretItemsAnswersTest, MadePickupsAreSetUpInTheirLevel)
{
    ISecretItems& items = SecretItemLinks::Current();
    Level& level = world.CreateObject("Level").AddComponent<Level>();
    Collectible& key = BigGem(0);
    items.InitPickup(key.GetObject(), level, 3, 5);
    EXPECT_EQ(key.m_Level, &level);
    EXPECT_FALSE(key.m_IsInsideDirt);

    Collectible& cog = BigGem(0);
    // The true passed here is what comes back as m_HasOffsetPosition.
    items.InitCog(cog.GetObject(), level, true, 2, 4);
    EXPECT_EQ(cog.m_Level, &level);
    EXPECT_TRUE(cog.m_HasOffsetPosition);
    // The 2 comes first so that the 0 after it has to overwrite an index already set.
    for (const int index : {2, 0}) {
        items.SetCogProgressionIndex(cog.GetObject(), index);
        EXPECT_EQ(cog.m_CogProgressionIndex, index);
    }

    for (const bool grimey : {true, false}) {
        SCOPED_TRACE(grimey ? "grimey" : "clean");
        engine::SceneObject& relic = world.CreateObject("RelicPickup_Body(Clone)");
        RelicCollectible& carried = relic.AddComponent<RelicCollectible>();
        items.InitRelicPickup(relic, grimey);
        EXPECT_EQ(carried.IsGrimey(), grimey);
        // Setting up the grime gives the relic no item; that remains unset in both cases.
        EXPECT_EQ(carried.Item(), nullptr);
    }
}

} // namespace
