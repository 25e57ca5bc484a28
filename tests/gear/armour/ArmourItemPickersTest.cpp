/*
 * Checks two item pickers: the regimented armour's, which gives the hero a new item, and the final
 * guard's, which saves one of his held buffs. CreateList gathers the candidates, Open passes them
 * to a screen together with a callback, and the pick comes back through that callback, after which
 * the picker closes. The regimented picker must also free the hero's input and tell the capsule
 * that it is done. A fake screen and canvas take the place of the real interface, and counted
 * random draws pin down how the lists are made. The pickers and links are shared between tests, so
 * the fixture sets the links up and takes them down each time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "gear/GearInstall.hpp"
#include "gear/armour/ArmourItemPickers.hpp"
#include "items/capsule/CapsuleGearLink.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/ItemsLinks.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/SaveManager.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"

namespace {

using Kind = ArmourPickerLink::Kind;

// Keeps what a picker shows and lets the test press OK on an item.
class ArmourPickersTestScreen : public IArmourPickerScreen {
public:
    // Keeps the pointers and the callback as given. Counting the openings lets a test tell a
    // picker that never opened from one that opened and closed again.
    void Open(const std::vector<const UpgradeItem*>& items, std::function<void(const UpgradeItem&)> picked) override
    {
        shown = items;
        onPicked = std::move(picked);
        open = true;
        ++opens;
    }
    // Leaves onPicked in place, so a test can press a second item after closing and see that the
    // picker itself ignores it.
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    engine::Vec2 SlotPosition(const UpgradeItem&) const override { return {30.0f, -20.0f}; }
    // Records every call, so a test can check both the value and that it was sent exactly once.
    void SetCanvasShopState(bool inShop) override { shopStates.push_back(inShop); }
    void Press(const UpgradeItem& item) const { onPicked(item); }
    std::vector<std::string> ShownIds() const
    {
        std::vector<std::string> ids;
        for (const UpgradeItem* item : shown) ids.push_back(item->m_ID);
        return ids;
    }
    std::vector<const UpgradeItem*> shown;
    std::function<void(const UpgradeItem&)> onPicked;
    std::vector<bool> shopStates;
    bool open = false;
    int opens = 0;
};

class ArmourPickersTestCanvas : public IItemsCanvas {
public:
    // Installs itself for as long as it lives, so a test gets a canvas just by declaring one, and
    // the link is taken back when it goes out of scope.
    ArmourPickersTestCanvas() { ItemsCanvasLink::Install(this); }
    ~ArmourPickersTestCanvas() override { ItemsCanvasLink::Uninstall(this); }
    bool IsSpecialFoodActive(std::string_view food) const override { return food == active; }
    std::string active;
};

class ArmourItemPickersTest : public savetest::SaveTest {
protected:
    ArmourItemPickersTest()
    {
        SaveManager::Initialize();
        StageController::Stage = 1;
        StageController::Theme = ThemeId::MUSHROOM;
        // Starts every test from the same random state, so list picks and the one-in-three
        // measurement give the same result on each run.
        engine::Random::ResetToDefault();
        // The missing food shop is reported only once, and that memory outlives a test. Without
        // this reset, the test that counts the error would depend on which tests ran before it.
        RegimentedArmourUI::ResetMissingFoodShopReport();
        input = &world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        hero = &world.CreateObject("hero").AddComponent<Player>();
        stage->m_Player = hero;
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // The inventory stays inactive until it has its catalogue, so it does not wake without
        // one.
        o.SetActive(false);
        inventory = &o.AddComponent<Inventory>();
        inventory->SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        // Removes whatever permanent items the inventory starts with, so a list holds only what
        // the test itself gives.
        Own({});
        ArmourPickerLink::Install(Kind::REGIMENTED_ARMOUR, &regimented);
        ArmourPickerLink::Install(Kind::FINAL_GUARD, &finalGuard);
    }
    ~ArmourItemPickersTest() override
    {
        // The screens are members of this fixture and are destroyed right after this body, so the
        // links must let go of them first.
        ArmourPickerLink::Install(Kind::REGIMENTED_ARMOUR, nullptr);
        ArmourPickerLink::Install(Kind::FINAL_GUARD, nullptr);
        ArmourPickerLink::Get().foodShopCatalogue = nullptr;
        stage->m_Player = nullptr;
        StageController::Stage = 0;
    }
    // The inventory owns exactly these permanent items.
    void Own(const std::vector<std::string>& ids)
    {
        // Works on a copy, because RemovePermItem changes the inventory's own list while the loop
        // runs.
        const std::vector<const UpgradeItem*> owned = inventory->PermItems();
        for (const UpgradeItem* item : owned) inventory->RemovePermItem(*item);
        for (const std::string& id : ids) {
            const UpgradeItem* item = inventory->GetItemByID(id);
            // A failed assertion leaves this helper only and not the calling test, so the unknown
            // id is printed to explain the failures that follow.
            ASSERT_NE(item, nullptr) << id;
            inventory->AddPermItem(*item, false, false);
        }
    }
    void Hold(const std::vector<std::string>& ids)
    {
        // Replaces everything the hero holds and does not add to it; the table tests call this
        // once per row and need each to start clean.
        HeroItemBuffs& buffs = HeroItemBuffs::Ensure(*hero);
        buffs.m_TempItems.clear();
        for (const std::string& id : ids) buffs.AddTempItem(id);
    }
    // The id has to be in the shipped catalogue, since the result of the lookup is dereferenced
    // directly.
    const UpgradeItem& Item(std::string_view id) const { return *inventory->GetItemByID(id); }
    bool Holds(std::string_view id) const
    {
        // A hero who was never given temporary items may have no buffs component, which counts as
        // holding nothing.
        const HeroItemBuffs* buffs = HeroItemBuffs::Of(hero);
        return buffs && buffs->HasPlayerTempItem(id);
    }
    // The capsule's hold before it opens the picker.
    void CapsuleHoldsTheHero()
    {
        if (PlayerInput* in = hero->Input()) in->DisableInput(std::string(RegimentedArmourUI::kInputLock), true, true);
        hero->m_shopping = true;
    }

    ArmourPickersTestScreen regimented;
    ArmourPickersTestScreen finalGuard;
    PlayerInput* input = nullptr;
    StageController* stage = nullptr;
    Player* hero = nullptr;
    Inventory* inventory = nullptr;
};

// With nothing to offer the picker stays shut, and nothing is left holding the hero: his input,
// the canvas's shop state and the capsule are all released.
TEST_F(ArmourItemPickersTest, AnEmptyRegimentedListReleasesTheHeroTheCanvasAndTheCapsule)
{
    ASSERT_NE(hero->Input(), nullptr);
    CapsuleHoldsTheHero();
    int closes = 0;
    engine::LogCapture log;
    EXPECT_FALSE(RegimentedArmourUI::Instance().Open([&] { ++closes; }));
    // Open returns false but still calls the close callback. A caller must not close the capsule
    // itself on false, or it would be closed twice.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(regimented.opens, 0);
    EXPECT_FALSE(RegimentedArmourUI::Instance().IsOpen());
    EXPECT_FALSE(input->IsLockHeld(RegimentedArmourUI::kInputLock));
    EXPECT_FALSE(hero->m_shopping);
    // A single false and no true before it: the shop state is released even though no screen
    // opened.
    EXPECT_EQ(regimented.shopStates, (std::vector<bool>{false}));
    // The missing food shop is reported once.
    EXPECT_FALSE(RegimentedArmourUI::Instance().Open([&] { ++closes; }));
    EXPECT_EQ(closes, 2);
    // Two openings made two closes but one error, so the report is not repeated at every capsule.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::ERROR), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"FoodShop\""));
}

TEST_F(ArmourItemPickersTest, WithoutAScreenTheCapsuleStillCloses)
{
    // One owned buff makes the list non-empty, so the refusal below can only come from the missing
    // screen.
    Own({"HORSESHOE"});
    ArmourPickerLink::Install(Kind::REGIMENTED_ARMOUR, nullptr);
    CapsuleHoldsTheHero();
    int closes = 0;
    engine::LogCapture log;
    EXPECT_FALSE(RegimentedArmourUI::Instance().Open([&] { ++closes; }));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(input->IsLockHeld(RegimentedArmourUI::kInputLock));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no picker screen"));
}

TEST_F(ArmourItemPickersTest, TheRegimentedPickerGivesOnePickAndIgnoresASecond)
{
    // Two candidates stay below the limit of three, so both are shown and there is a second item
    // left to press.
    Own({"HORSESHOE", "POTION_BOOST"});
    CapsuleHoldsTheHero();
    int closes = 0;
    ASSERT_TRUE(RegimentedArmourUI::Instance().Open([&] { ++closes; }));
    ASSERT_EQ(regimented.shown.size(), 2u);
    EXPECT_TRUE(regimented.open);
    EXPECT_TRUE(input->IsLockHeld(RegimentedArmourUI::kInputLock));
    EXPECT_TRUE(hero->m_shopping);
    EXPECT_EQ(closes, 0) << "the capsule waits for the pick";

    const UpgradeItem& first = *regimented.shown[0];
    const UpgradeItem& second = *regimented.shown[1];
    regimented.Press(first);
    EXPECT_TRUE(Holds(first.m_ID));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(regimented.open);
    EXPECT_FALSE(input->IsLockHeld(RegimentedArmourUI::kInputLock));
    EXPECT_FALSE(hero->m_shopping);
    EXPECT_EQ(regimented.shopStates, (std::vector<bool>{false}));

    // The screen still has the callback, so this press reaches the picker after it has closed.
    // Without the one-pick rule the hero would get both items and the capsule would close twice.
    regimented.Press(second);
    EXPECT_FALSE(Holds(second.m_ID)) << "one pick per opening";
    EXPECT_EQ(closes, 1);
}

// A food picked from the list is marked seen in the compendium; a buff is not.
TEST_F(ArmourItemPickersTest, APickedFoodIsMarkedSeenInTheCompendium)
{
    std::vector<std::string> seen;
    ArmourPickerLink::Get().playerSawFood = [&seen](const std::string& id) { seen.push_back(id); };
    for (const char* id : {"HORSESHOE", "FOOD_SPECIAL_CLEAN_PLATE"}) {
        SCOPED_TRACE(id);
        // After the first pass the hero holds HORSESHOE, which is then no longer offered;
        // POTION_BOOST keeps the second opening from coming up empty. The food is not on the list
        // at all: Press hands it straight to the callback.
        Own({"HORSESHOE", "POTION_BOOST"});
        CapsuleHoldsTheHero();
        ASSERT_TRUE(RegimentedArmourUI::Instance().Open([] {}));
        regimented.Press(Item(id));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"FOOD_SPECIAL_CLEAN_PLATE"}));
    ArmourPickerLink::Get().playerSawFood = nullptr;
}

// The drill capsule holds the hero by his own input lock; its pick must free that one too.
TEST_F(ArmourItemPickersTest, TheDrillCapsulesPickerGivesTheHeroBackBeforeTheCapsuleCloses)
{
    GearInstall::InstallLinks();
    Own({"HORSESHOE", "POTION_BOOST"});
    // This is the hero's own lock, kPlayerInputLock, not the picker's kInputLock, so releasing
    // only the picker's lock would leave him unable to move.
    hero->DisablePlayerInput();
    ASSERT_TRUE(input->IsLockHeld(Player::kPlayerInputLock));
    int closes = 0;
    // Starts as true, so the later check fails if the callback never runs. Sampling the lock
    // inside the callback proves the order: the hero is freed first and the capsule closes after.
    bool heldAtClose = true;
    ASSERT_TRUE(CapsuleGearLink::Get().openRegimentedArmourUI([&] {
        ++closes;
        heldAtClose = input->IsLockHeld(Player::kPlayerInputLock);
    }));
    EXPECT_EQ(closes, 0);
    regimented.Press(*regimented.shown[0]);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(heldAtClose);
    EXPECT_FALSE(input->DisabledInput());

    // Nothing to list: the picker says so and the capsule closes once all the same.
    Own({});
    // The pick above freed the hero, so he is held again to test the empty path from the same
    // starting state.
    hero->DisablePlayerInput();
    closes = 0;
    EXPECT_FALSE(CapsuleGearLink::Get().openRegimentedArmourUI([&] { ++closes; }));
    EXPECT_EQ(closes, 1);
    CapsuleGearLink::Reset();
}

// Candidates are owned buffs and relics not already held, plus shop foods that pass a one-in-three
// draw. At most three are picked, with one draw per pick, so five candidates cost three draws.
TEST_F(ArmourItemPickersTest, TheRegimentedListDrawsFromOwnedBuffsRelicsAndFoods)
{
    ArmourPickersTestCanvas canvas;
    struct Case {
        const char* name;
        std::vector<std::string> owned;
        std::vector<std::string> held;
        std::vector<std::string> foods;   // the food shop's catalogue
        std::string activeFood;
        std::set<std::string> allowed;    // every offered item is one of these
        size_t offered;
        int draws;                        // one per food that may be kept, one per pick
    };
    // In the last row HORSESHOE is no food, NOT_AN_ITEM is unknown and FOOD_SPECIAL_TEARS is
    // active, so only FOOD_SPECIAL_CLEAN_PLATE reaches the keep draw. That makes 1 draw when it is
    // dropped and 2 when it is kept.
    const Case cases[] = {
        {"a held buff is not offered", {"HORSESHOE", "POTION_BOOST"}, {"HORSESHOE"}, {}, "", {"POTION_BOOST"}, 1, 1},
        {"buffs and relics", {"HORSESHOE", "FIRE_ROD"}, {}, {}, "", {"HORSESHOE", "FIRE_ROD"}, 2, 2},
        {"five candidates give three",
         {"HORSESHOE", "POTION_BOOST", "LUCKY_FOOD_CHARM", "FIRE_ROD", "ICE_WAND"},
         {},
         {},
         "",
         {"HORSESHOE", "POTION_BOOST", "LUCKY_FOOD_CHARM", "FIRE_ROD", "ICE_WAND"},
         3,
         3},
        {"the shop's non-foods and unknown names are skipped, an active special food too",
         {},
         {},
         {"HORSESHOE", "NOT_AN_ITEM", "FOOD_SPECIAL_TEARS", "FOOD_SPECIAL_CLEAN_PLATE"},
         "FOOD_SPECIAL_TEARS",
         {"FOOD_SPECIAL_CLEAN_PLATE"},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Own(c.owned);
        Hold(c.held);
        canvas.active = c.activeFood;
        if (c.foods.empty()) {
            ArmourPickerLink::Get().foodShopCatalogue = [] { return std::optional<std::vector<std::string>>(std::vector<std::string>{}); };
        } else {
            ArmourPickerLink::Get().foodShopCatalogue = [foods = c.foods] { return std::optional<std::vector<std::string>>(foods); };
        }
        // Made after the items are set up, so the count covers CreateList alone.
        engine::RandomDrawRecorder recorder;
        const std::vector<const UpgradeItem*> list = RegimentedArmourUI::CreateList();
        std::set<std::string> ids;
        for (const UpgradeItem* item : list) {
            EXPECT_TRUE(c.allowed.count(item->m_ID)) << item->m_ID;
            ids.insert(item->m_ID);
        }
        EXPECT_EQ(ids.size(), list.size()) << "no item twice";
        // Rows with foods have a list size that depends on chance, so their "offered" value is not
        // read and the draws are compared with the actual size.
        if (c.foods.empty()) {
            EXPECT_EQ(list.size(), c.offered);
            EXPECT_EQ(recorder.Count(), c.draws);
        } else {
            // The food is kept 1 in 3: one keep draw, and one pick draw when it was kept.
            EXPECT_EQ(recorder.Count(), c.draws + static_cast<int>(list.size()));
        }
        ArmourPickerLink::Get().foodShopCatalogue = nullptr;
    }
}

TEST_F(ArmourItemPickersTest, TheFoodShopsFoodsAreKeptOneInThree)
{
    ArmourPickerLink::Get().foodShopCatalogue = [] {
        return std::optional<std::vector<std::string>>(std::vector<std::string>{"FOOD_SPECIAL_CLEAN_PLATE"});
    };
    int kept = 0;
    constexpr int kTries = 3000;
    // With nothing owned, a list is non-empty only when the food was kept. About 1000 of 3000 are
    // expected, and the tolerance of 0.04 allows 120 more or fewer, so 880 to 1120 pass.
    for (int i = 0; i < kTries; ++i) kept += RegimentedArmourUI::CreateList().empty() ? 0 : 1;
    EXPECT_NEAR(static_cast<double>(kept) / kTries, 1.0 / 3.0, 0.04);
}

// A picked food heals by its value instead of being used as a buff.
TEST_F(ArmourItemPickersTest, APickedFoodHealsTheHero)
{
    // Health starts low so that the food's full value can show in the sum.
    StageController::SetHealth(2);
    const UpgradeItem& food = Item("FOOD_SPECIAL_CLEAN_PLATE");
    // With a food value of 0 the health check below would pass without any healing.
    ASSERT_GT(food.m_FoodValue, 0);
    RegimentedArmourUI::GiveItemFromUI(food, {});
    EXPECT_EQ(StageController::Health(), 2 + food.m_FoodValue);
    EXPECT_TRUE(Holds(food.m_ID));
}

TEST_F(ArmourItemPickersTest, TheFinalGuardOffersUpToThreeTemporaryBuffs)
{
    struct Case {
        const char* name;
        std::vector<std::string> held;
        size_t offered;
        bool inOrder;
        int draws;
    };
    // Up to three buffs are offered whole, in the order they are held and without a draw. With
    // five, three are drawn one by one, so their order is left open. The held FIRE_ROD is a relic
    // and drops out, leaving 1 of 2.
    const Case cases[] = {
        {"none: nothing opens", {}, 0, true, 0},
        {"two buffs: both, in order", {"HORSESHOE", "POTION_BOOST"}, 2, true, 0},
        {"a relic held is no buff", {"HORSESHOE", "FIRE_ROD"}, 1, true, 0},
        {"three buffs: all", {"HORSESHOE", "POTION_BOOST", "LUCKY_FOOD_CHARM"}, 3, true, 0},
        {"five buffs: three of them",
         {"HORSESHOE", "POTION_BOOST", "LUCKY_FOOD_CHARM", "CHAIN_EXPLODE", "BERSERKER"},
         3,
         false,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.held);
        engine::RandomDrawRecorder recorder;
        const std::vector<const UpgradeItem*> list = FinalGuardUI::CreateList(*hero);
        EXPECT_EQ(recorder.Count(), c.draws);
        ASSERT_EQ(list.size(), c.offered);
        std::set<std::string> ids;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->m_Type, UpgradeItem::TYPE::BUFF);
            EXPECT_NE(std::find(c.held.begin(), c.held.end(), list[i]->m_ID), c.held.end());
            if (c.inOrder) { EXPECT_EQ(list[i]->m_ID, c.held[i]); }
            ids.insert(list[i]->m_ID);
        }
        EXPECT_EQ(ids.size(), list.size());
    }
}

// The final guard gives nothing at once: the pick is stored as an item id under kSaveKey. With no
// buffs held, Open returns false and the screen is never opened.
TEST_F(ArmourItemPickersTest, TheFinalGuardsPickIsSavedForTheNextRun)
{
    Hold({});
    EXPECT_FALSE(FinalGuardUI::Instance().Open(*hero));
    EXPECT_EQ(finalGuard.opens, 0);

    Hold({"HORSESHOE", "POTION_BOOST"});
    ASSERT_TRUE(FinalGuardUI::Instance().Open(*hero));
    EXPECT_TRUE(FinalGuardUI::Instance().IsOpen());
    EXPECT_EQ(finalGuard.ShownIds(), (std::vector<std::string>{"HORSESHOE", "POTION_BOOST"}));
    finalGuard.Press(Item("POTION_BOOST"));
    EXPECT_EQ(SaveManager::GetString(FinalGuardUI::kSaveKey), "POTION_BOOST");
    EXPECT_FALSE(FinalGuardUI::Instance().IsOpen());
    EXPECT_FALSE(finalGuard.open);
    EXPECT_FALSE(input->IsLockHeld(FinalGuardUI::kInputLock));
    // Pressed after closing, through the callback the screen still keeps. The saved id must stay
    // as it was, or a late press would replace the choice already made.
    finalGuard.Press(Item("HORSESHOE"));
    EXPECT_EQ(SaveManager::GetString(FinalGuardUI::kSaveKey), "POTION_BOOST") << "a second pick is ignored";
}

} // namespace
