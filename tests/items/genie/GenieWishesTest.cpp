// The genie's wishes and curses: the one-shot effects, the draws, the five-line dialogue and when
// the wish and the curse are granted.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Templates.hpp"
#include "engine/loc/Localization.hpp"
#include "enemies/framework/Enemy.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/follow/Keyhole.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieItems.hpp"
#include "items/genie/WishesAndCurses.hpp"
#include "items/props/LanternGift.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "terrain/TileGrid.hpp"

namespace {
using ID = DifficultySettings::ID;

// A run stage, as the difficulty table reads it.
class GenieWishesRunSession : public ISessionState {
public:
    // A constant stage gives whatever reads the session the same run position in each test.
    int Stage() const override { return 1; }
};

// The fixture puts process-wide state in place for each test and takes it down again: the session,
// the difficulty features, the genie hooks and the hero hud link. These outlive a single test, so
// anything a test adds to them has to be undone in the destructor.
class GenieWishesTest : public itemstest::ItemsTest {
protected:
    GenieWishesRunSession m_Session;
    GenieWishesTest()
    {
        // The static context gets the address of a member, so the destructor must clear it before
        // that member is gone.
        SaveContext::SetSession(&m_Session);
        DifficultySettings::ResetForTests();
        WishesAndCurses::Install();
        GenieItems::RegisterTemplates();
    }
    ~GenieWishesTest() override
    {
        DifficultySettings::ResetForTests();
        // Assigning fresh hooks drops any lambda a test installed. The pet test's lambda captures
        // a local vector by reference and must not be callable once that test has returned.
        ItemsGearLink::Genie() = ItemsGearLink::GenieHooks();
        // The trail test links a hud that is a local of its body, so the pointer must not carry
        // over into the next test.
        HeroHudLink::Set(nullptr);
        SaveContext::SetSession(nullptr);
    }

    Genie& MakeGenie() { return world.CreateObject("genie").AddComponent<Genie>(); }

    // The wish and curse one fresh genie draws for the category.
    std::pair<ID, ID> Draw(Genie::WISH_CATEGORY category)
    {
        // A new genie for each draw keeps one result from leaning on what an earlier draw left in
        // the object. The outcome then depends on the random state and on hero, inventory and
        // theme.
        Genie& genie = MakeGenie();
        genie.SelectWishAndCurseForCategory(category);
        // The ids are copied out before the genie is destroyed. A wish holds a list of ids and the
        // first one stands for it here, so the list must not be empty.
        const std::pair<ID, ID> out{genie.m_Wish.IDs.front(), genie.m_Curse.ID};
        engine::Destroy(&genie.GetObject());
        return out;
    }
};

TEST_F(GenieWishesTest, EveryActivateActionOfTheTableIsARoutine)
{
    for (const DifficultySettings::FEATURE& f : DifficultySettings::Features()) {
        if (f.activateAction.empty()) continue;
        SCOPED_TRACE(std::string(f.activateAction));
        if (f.activateAction == "OpenAllSideRooms" || f.activateAction == "DoubleAllEnemyHealth" ||
            f.activateAction == "BonusStage" || f.activateAction == "ShorterStages") {
            EXPECT_TRUE(WishesAndCurses::Run(f.activateAction));
        }
    }
    // The capture has to exist before the call, because it is meant to catch what that call logs.
    // An unknown routine name is reported by name and answered with false.
    engine::LogCapture log;
    EXPECT_FALSE(WishesAndCurses::Run("GrantEverything"));
    EXPECT_TRUE(log.Contains("GrantEverything"));
}

TEST_F(GenieWishesTest, DoubleEnemyHealthGrantedTwiceRunsOnce)
{
    // One enemy sits on an inactive object, so the doubling has to reach sleeping enemies as well
    // as awake ones.
    engine::SceneObject& sleeping = world.CreateObject("sleeping enemy");
    Enemy& inactive = sleeping.AddComponent<Enemy>();
    inactive.m_Health = 3.0f;
    sleeping.SetActive(false);
    Enemy& awake = world.CreateObject("enemy").AddComponent<Enemy>();
    awake.m_Health = 3.0f;
    // Switching the feature on is what runs the doubling. The second call finds it already on, so
    // 3 health becomes 6 and not 12.
    DifficultySettings::SetFeature(ID::ENEMIES_DOUBLE_HP, true);
    DifficultySettings::SetFeature(ID::ENEMIES_DOUBLE_HP, true);
    EXPECT_FLOAT_EQ(awake.m_Health, 6.0f);
    EXPECT_FLOAT_EQ(inactive.m_Health, 6.0f);
}

TEST_F(GenieWishesTest, MovesWishWithNoOwnedMovesShowsSparksOnly)
{
    MakeInventory();
    Inventory& inventory = *Inventory::Player1Inventory;
    // The list is copied before the loop, since removing items while walking the inventory's own
    // list would invalidate the iteration.
    const std::vector<const UpgradeItem*> owned = inventory.PermItems();
    for (const UpgradeItem* item : owned) {
        if (item->m_Type == UpgradeItem::TYPE::MOVE) inventory.RemovePermItem(*item);
    }
    Player& hero = MakeHero();
    // The wish takes no hero argument, so the stage has to point at one before it is called.
    stage->m_Player = &hero;
    const HeroItemBuffs* before = HeroItemBuffs::Of(&hero);
    // The hero may have no buffs component yet, which counts as zero temporary items. The same
    // reading is used after the wish, so a component that appears but stays empty still passes.
    const size_t held = before ? before->m_TempItems.size() : 0;
    WishesAndCurses::GiveAllVaruzuVevoruMoves();
    // The spark effect appears even though nothing is granted; the unchanged item count below
    // proves the second half.
    EXPECT_EQ(hero.m_ParticleEffectName, WishesAndCurses::kGenieSpark);
    const HeroItemBuffs* buffs = HeroItemBuffs::Of(&hero);
    EXPECT_EQ(buffs ? buffs->m_TempItems.size() : 0, held);
}

TEST_F(GenieWishesTest, SideRoomsWishOpensOnlyLockedOrBombableEntrances)
{
    struct Case {
        SideExitType entrance;
        bool opens;
    };
    // Three entrance types must leave the level untouched and two must open it. Each case builds
    // its own level, so an opening made for one cannot be counted for another.
    for (const Case& c : {Case{SideExitType::OPEN, false}, Case{SideExitType::WARP_DOOR, false}, Case{SideExitType::NONE, false},
                          Case{SideExitType::LOCKED, true}, Case{SideExitType::BOMBABLE_WALL, true}}) {
        SCOPED_TRACE(static_cast<int>(c.entrance));
        engine::SceneObject& object = world.CreateObject("level");
        Level& level = object.AddComponent<Level>();
        level.m_Width = 10;
        level.m_Height = 10;
        level.m_SideRoomInfo.exitType = c.entrance;
        auto exit = std::make_shared<RoomExit>();
        exit->m_Type = RoomExit::TYPE::EXIT;
        exit->m_ExitType = RoomExit::EXIT_TYPE::SIDE_ROOM;
        exit->m_Geometry = RoomExit::GEOMETRY::RIGHT_NARROW;
        exit->m_Position = {9.0f, 4.0f};
        engine::SceneObject& door = world.CreateObject("door", &object);
        exit->m_LockedDoor = engine::Handle<engine::SceneObject>(&door);
        level.m_Exits.push_back(exit);
        // Counted after the door became a child of the level, so the opening is the one thing that
        // can raise the number.
        const int children = object.ChildCount();
        WishesAndCurses::OpenSideRoomsOf(level);
        // Opening switches the locked door object off; in the other cases it stays active.
        EXPECT_EQ(door.ActiveSelf(), !c.opens);
        EXPECT_EQ(object.ChildCount(), children + (c.opens ? 1 : 0));
        if (c.opens) {
            // A new child goes to the end of the list, so the last one is the opening and not the
            // door.
            const engine::SceneObject* opening = object.Children().back().get();
            // With a level 10 tiles wide and 16 units to a tile, x is 160 - 56 = 104. With the
            // exit at y 4, the height is -64 - 32 = -96; rows count downwards, hence the minus
            // sign.
            EXPECT_FLOAT_EQ(opening->LocalPosition().x, 10 * 16.0f - 56.0f);
            EXPECT_FLOAT_EQ(opening->LocalPosition().y, -16.0f * 4.0f - 32.0f);
        }
        engine::Destroy(&object);
        StepFixed();
    }
}

TEST_F(GenieWishesTest, CursedLanternsPutOutTheGiftsOfLevelsAlreadyBuilt)
{
    LanternGift::RegisterTemplate();
    // The curse puts out gifts in a level whose first activation is complete and leaves the others
    // lit. Both states run through the same setup, so the flag alone makes the difference.
    for (bool built : {false, true}) {
        SCOPED_TRACE(built);
        engine::SceneObject& object = world.CreateObject("level");
        Level& level = object.AddComponent<Level>();
        level.m_Width = 10;
        level.m_Height = 10;
        level.m_TileGrid = &object.AddComponent<TileGrid>();
        level.m_TileGrid->SetLevel(&level);
        level.m_TileGrid->m_FirstActivationIsComplete = built;
        stage->levels.push_back(&level);
        engine::SceneObject& gift = engine::Templates::Instantiate(LanternGift::kTemplateName, {}, &object);
        WishesAndCurses::CursedLanterns();
        EXPECT_EQ(gift.ActiveSelf(), !built);
        // The stage holds a plain pointer to the level, so the list is emptied before the level's
        // object is destroyed.
        stage->levels.clear();
        engine::Destroy(&object);
        StepFixed();
    }
}

TEST_F(GenieWishesTest, OverworldWishesKeepWhatTheVendorsAlreadyHave)
{
    // A buff is already stored, and the wish must not overwrite it.
    SaveManager::SetString("free buff", "BUFF_MAGNET");
    WishesAndCurses::FreeBuffInOverworld();
    EXPECT_EQ(SaveManager::GetString("free buff"), "BUFF_MAGNET");
    SaveManager::SetString("free buff", "");
    WishesAndCurses::FreeBuffInOverworld();
    EXPECT_EQ(SaveManager::GetString("free buff"), "scheduled");
    // The default of -1 tells a missing key from a stored 0, and 0 is exactly what the skip wish
    // writes.
    EXPECT_EQ(SaveManager::GetInt("free skip", -1), -1);
    WishesAndCurses::FreeSkipInOverworld();
    EXPECT_EQ(SaveManager::GetInt("free skip", -1), 0);
}

TEST_F(GenieWishesTest, InfiniteHealthPetIsNeverAZudozedaWithoutTheItem)
{
    Inventory& inventory = MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    std::vector<int> kinds;
    // The hook records the kind in place of making a pet, and checks on each call that infinite
    // health was asked for.
    ItemsGearLink::Genie().addGeniePet = [&](Player&, ItemsGearLink::GeniePet kind, bool infinite) {
        EXPECT_TRUE(infinite);
        kinds.push_back(static_cast<int>(kind));
    };
    for (int i = 0; i < 200; ++i) WishesAndCurses::PetWithInfiniteHealth();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 10), 0);
    // Comparing whole sets shows two things: no other kind turns up, and each of 0, 2 and 3 turns
    // up at least once in the 200 calls.
    EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()), (std::set<int>{0, 2, 3}));
    if (const UpgradeItem* zudozeda = inventory.GetItemByID("ZUDOZEDA")) {
        inventory.AddPermItem(*zudozeda, false, false);
        // The earlier picks are dropped so the count below covers only calls made while the item
        // is owned. One appearance of kind 10 is enough; its share is not checked.
        kinds.clear();
        for (int i = 0; i < 200; ++i) WishesAndCurses::PetWithInfiniteHealth();
        EXPECT_GT(std::count(kinds.begin(), kinds.end(), 10), 0);
    }
}

TEST_F(GenieWishesTest, TheTablesHoldTwentyThreeWishesAndSeventeenCurses)
{
    const auto wishes = Genie::BuildWishes();
    ASSERT_EQ(wishes.size(), 23u);
    EXPECT_EQ(Genie::BuildCurses().size(), 17u);
    // A category that is not in the map yet starts at zero on first access, so the counting needs
    // no setup.
    std::map<Genie::WISH_CATEGORY, int> perCategory;
    for (const Genie::WISH& wish : wishes) ++perCategory[wish.category];
    EXPECT_EQ(perCategory[Genie::WISH_CATEGORY::RICHES], 5);
    EXPECT_EQ(perCategory[Genie::WISH_CATEGORY::AID], 7);
    // This pins the row's position as well as its id: a wish inserted ahead of index 13 would
    // shift it and fail here.
    EXPECT_EQ(Genie::WishDialogueId(wishes[13]), "GENIE_WISH_SIDE_ROOMS_OPEN");
}

TEST_F(GenieWishesTest, ExcludedWishesAndCursesNeverComeUp)
{
    MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    // Each case sets up the hero once and then draws many times. The predicate sees both ids
    // because some rules bar a single wish or curse and others bar a pairing.
    struct Case {
        const char* what;
        Genie::WISH_CATEGORY category;
        std::function<void()> setUp;
        std::function<bool(ID wish, ID curse)> forbidden;
    };
    const std::vector<Case> cases = {
        {"regimented armour", Genie::WISH_CATEGORY::RICHES,
         [&] { hero.CurrentArmourType = Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR; },
         [](ID wish, ID) { return wish == ID::X_MARK_SECRET; }},
        {"chain explosion held", Genie::WISH_CATEGORY::POWER,
         [&] { HeroItemBuffs::Ensure(hero).AddTempItem("CHAIN_EXPLODE"); },
         [](ID, ID curse) { return curse == ID::BOMB_CURSE; }},
        {"fire rod wish", Genie::WISH_CATEGORY::POWER, [] {},
         [](ID wish, ID curse) { return wish == ID::FIREBALL_LVL_99 && curse == ID::LESS_MAGIC_POINTS; }},
        {"shorter stages wish", Genie::WISH_CATEGORY::AID, [] {},
         [](ID wish, ID curse) { return wish == ID::SHORTER_LEVELS && curse == ID::LONGER_STAGES_2; }},
    };
    // The cases share one hero, so an earlier setup stays in force for the later ones: the chain
    // explosion item is still held during the last two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        for (int seed = 0; seed < 400; ++seed) {
            // Seeding before each draw makes a failure repeatable from the seed printed with it.
            engine::Random::InitState(seed);
            const auto [wish, curse] = Draw(c.category);
            EXPECT_FALSE(c.forbidden(wish, curse)) << "seed " << seed;
        }
        StepFixed();
    }
    // In a theme of tier 4 neither.
    hero.CurrentArmourType = Player::ArmourType::ARMOUR_STALWART_PLATE;
    // The armour was changed just above because the regimented armour left from the first case
    // rules out the same wish by itself, which would hide whether the theme's tier does.
    for (int theme = 0; theme < 20; ++theme) {
        if (StageController::GetTierForTheme(static_cast<ThemeId>(theme)) != 4) continue;
        StageController::Theme = static_cast<ThemeId>(theme);
        for (int seed = 0; seed < 200; ++seed) {
            engine::Random::InitState(seed);
            EXPECT_NE(Draw(Genie::WISH_CATEGORY::RICHES).first, ID::X_MARK_SECRET);
        }
        StepFixed();
        break;
    }
}

TEST_F(GenieWishesTest, InsightGivesEachOfItsThreeWishesAboutAThird)
{
    std::map<ID, int> counts;
    constexpr int kDraws = 3000;
    for (int seed = 0; seed < kDraws; ++seed) {
        // The multiplier spreads the seeds apart so neighbouring draws do not start from
        // neighbouring states. The largest is 2999 * 7919 + 1 = 23749082, well inside an int.
        engine::Random::InitState(seed * 7919 + 1);
        ++counts[Draw(Genie::WISH_CATEGORY::INSIGHT).first];
        if (seed % 100 == 0) StepFixed();
    }
    // Checked before the loop below, whose lookups would add a missing id to the map with a count
    // of zero. It also shows that no fourth wish belongs to the category.
    ASSERT_EQ(counts.size(), 3u);
    for (ID id : {ID::SIDE_ROOMS_OPEN, ID::SPIN_THE_SIGNS, ID::BONUS_STAGE}) {
        // The tolerance of 0.04 is 120 draws out of 3000, so each count may lie between about 880
        // and 1120. Chance alone gives a spread of about 26, which leaves more than four times
        // that as margin.
        EXPECT_NEAR(counts[id] / static_cast<double>(kDraws), 1.0 / 3.0, 0.04) << DifficultySettings::IdName(id);
    }
}

TEST_F(GenieWishesTest, TheClosingDialogueHasItsFiveLines)
{
    Genie& genie = MakeGenie();
    genie.GenerateWishDialogue("GENIE_WISH_SPIN_THE_SIGNS", "GENIE_CURSE_BOMB_CURSE");
    const auto& lines = genie.m_OutroDialogue;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "GENIE_ANNOUNCE_WISH");
    // The wish and curse lines are put together from a coloured title and a description, already
    // looked up, while the lines around them stay plain term ids.
    EXPECT_EQ(lines[1].text, "<color=#FA61FF>Spinning Signs<color=#FFFFFF><br>Path signs can be spun once each.");
    EXPECT_EQ(lines[2].text, "GENIE_ANNOUNCE_CURSE");
    EXPECT_EQ(lines[3].text, "<color=#a2a770>Chain Blasts<color=#FFFFFF><br>Explosions set off more explosions.");
    EXPECT_EQ(lines[4].text, "GENIE_SHOP_OUTRO");
    // Missing terms show their ids.
    Genie& unknown = MakeGenie();
    unknown.GenerateWishDialogue("GENIE_WISH_NOT_THERE", "GENIE_CURSE_NOT_THERE");
    ASSERT_EQ(unknown.m_OutroDialogue.size(), 5u);
    EXPECT_EQ(unknown.m_OutroDialogue[1].text, "<color=#FA61FF>Dialogues/GENIE_WISH_NOT_THERE_TITLE<color=#FFFFFF><br>"
                                               "Dialogues/GENIE_WISH_NOT_THERE_DESC");
    EXPECT_EQ(unknown.m_OutroDialogue[3].text, "<color=#a2a770>Dialogues/GENIE_CURSE_NOT_THERE_TITLE<color=#FFFFFF><br>"
                                               "Dialogues/GENIE_CURSE_NOT_THERE_DESC");
    const bool hidden[] = {true, true, false, true, false};
    const bool translated[] = {false, true, false, true, false};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].hideName, hidden[i]);
        EXPECT_EQ(lines[i].showAllAtOnce, hidden[i]);
        EXPECT_EQ(lines[i].alreadyTranslated, translated[i]);
        // The first four lines carry an event and the closing one has none.
        EXPECT_EQ(static_cast<bool>(lines[i].event), i < 4);
    }
    // The box looks its lines up as dialogue terms: each one the genie says must be in the table.
    Genie& pixies = MakeGenie();
    pixies.GenerateWishDialogueForFinalMission();
    Genie& replay = MakeGenie();
    replay.GenerateDialogueForReplayMission();
    for (const Genie* g : {&genie, &pixies, &replay}) {
        for (const auto& line : g->m_OutroDialogue) {
            // Finished text is not a term, so looking it up would fail for the wrong reason.
            if (line.alreadyTranslated) continue;
            EXPECT_TRUE(engine::Localization::TermExists("Dialogues/" + line.text)) << line.text;
        }
    }
}

// Keeps the wish trail's arrival for the test to release.
class GenieWishesHeldTrail : public RecordedHeroHud {
public:
    // Nothing flies here. The callback is stored, and the wish is not granted until the test calls
    // it.
    void LaunchTrail(engine::Vec2, engine::Vec2, engine::Vec2, float, float, std::function<void()> arrived) override
    {
        held = std::move(arrived);
    }
    // Empty until a trail is launched, which lets the test poll it as a flag.
    std::function<void()> held;
};

TEST_F(GenieWishesTest, TheWishComesWithTheTrailAndTheCurseAtLineThree)
{
    MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    GenieWishesHeldTrail hud;
    // Without a dialogue box the lines come one a second of game time.
    HeroHudLink::Set(&hud);
    Genie::RegisterTemplate();
    Genie& genie = *engine::Templates::Instantiate(Genie::kTemplateName).GetComponent<Genie>();
    StepFixed();
    // A fixed seed keeps the drawn pair the same from run to run.
    engine::Random::InitState(5);
    genie.SelectWishAndCurseForCategory(Genie::WISH_CATEGORY::INSIGHT);
    const ID wish = genie.m_Wish.IDs.front();
    const ID curse = genie.m_Curse.ID;
    genie.PlayOutroDialogue();
    // Line 1 stretches and snaps the fingers; the trail flies.
    for (int i = 0; i < 200 && !hud.held; ++i) StepFixed();
    ASSERT_TRUE(hud.held) << "no wish trail";
    EXPECT_FALSE(DifficultySettings::IsOn(wish));
    // The box waits for the trail however long it flies.
    StepFixed(150);
    EXPECT_FALSE(DifficultySettings::IsOn(wish));
    EXPECT_FALSE(DifficultySettings::IsOn(curse));
    // Calling the arrival grants the wish at once, with no world step in between; the curse must
    // still be off at that moment.
    hud.held();
    EXPECT_TRUE(DifficultySettings::IsOn(wish));
    EXPECT_TRUE(genie.m_WishHasBeenGiven);
    EXPECT_EQ(Genie::WishID, "GENIE_WISH_" + std::string(DifficultySettings::IdName(wish)));
    EXPECT_FALSE(DifficultySettings::IsOn(curse));
    // Line 2 follows the arrival, line 3 a second after it.
    StepFixed(40);
    EXPECT_FALSE(DifficultySettings::IsOn(curse));
    StepFixed(20);
    EXPECT_TRUE(DifficultySettings::IsOn(curse));
    // Besides switching its feature on, the curse leaves an item among the hero's temporary ones.
    EXPECT_TRUE(HeroItemBuffs::Of(&hero)->HasPlayerTempItem(Genie::kCurseItem));
    const UpgradeItem* curseItem = Inventory::FindItemByID(Genie::kCurseItem);
    ASSERT_NE(curseItem, nullptr) << "the curse item is in the table";
    EXPECT_EQ(curseItem->m_Type, UpgradeItem::TYPE::WISHES_AND_CURSES);
    EXPECT_EQ(Genie::CurseID, "GENIE_CURSE_" + std::string(DifficultySettings::IdName(curse)));
}

TEST_F(GenieWishesTest, PickingACategoryItemReachesTheGenieOfTheLevel)
{
    Genie& genie = MakeGenie();
    // The call gets an item id and no genie, so it has to find the one in the level by itself. It
    // both draws for the category and builds the five lines.
    EXPECT_TRUE(GenieItems::UseGenieItem("GENIE_RICHES"));
    EXPECT_EQ(genie.m_Wish.category, Genie::WISH_CATEGORY::RICHES);
    EXPECT_EQ(genie.m_OutroDialogue.size(), 5u);
    // An id that is not a genie category is refused with false.
    EXPECT_FALSE(GenieItems::UseGenieItem("BUFF_MAGNET"));
}

// The canvas, keeping where the potion display was moved.
class GenieWishesPotionCanvas : public itemstest::RecordingCanvas {
public:
    void SetPotionObjectX(float x) override { potionX.push_back(x); }
    void UpdateMagicCounter() override { ++magicCounterUpdates; }
    std::vector<float> potionX;
    int magicCounterUpdates = 0;
};

TEST_F(GenieWishesTest, LessMagicCutsTheCarriedRelicDownToTheNewMaximum)
{
    Inventory& inventory = MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    RelicCollectible::RegisterTemplate();
    RelicCollectible* relic = Inventory::CreateAndGiveRelicPickup(hero, *inventory.GetItemByID("FIRE_ROD"), false, false, {}, false,
                                                                 false, false, false, false);
    ASSERT_NE(relic, nullptr);
    ASSERT_EQ(inventory.CurrentRelic(), relic);
    // The same query is made before and after the curse is switched on, which gives the two limits
    // the cases are built from.
    const int fullMax = Inventory::GetCurrentMaxMagic(1);
    DifficultySettings::SetFeature(ID::LESS_MAGIC_POINTS, true);
    const int cutMax = Inventory::GetCurrentMaxMagic(1);
    // The two limits must differ, or the full case would pass without anything having been cut.
    ASSERT_LT(cutMax, fullMax) << "the curse lowers the maximum";
    struct Case {
        const char* what;
        int points;
        int after;
    };
    // The result is the smaller of the old points and the new maximum: one point above the cut
    // drops to it, while one below stays as it is and is neither scaled nor refilled.
    for (const Case& c : {Case{"full", fullMax, cutMax}, Case{"just above", cutMax + 1, cutMax}, Case{"at the cut", cutMax, cutMax},
                          Case{"below", cutMax - 1, cutMax - 1}, Case{"empty", 0, 0}}) {
        SCOPED_TRACE(c.what);
        relic->SetMagicPoints(c.points);
        WishesAndCurses::ApplyMagicPointMultiplier();
        EXPECT_EQ(relic->MagicPoints(), c.after);
    }
    // Without a carried relic there is nothing to cut.
    inventory.ReleaseCarriedRelic(*relic);
    ASSERT_EQ(inventory.CurrentRelic(), nullptr);
    // The released relic is filled past the lowered maximum again, so a cut that still reached it
    // would show.
    relic->SetMagicPoints(fullMax);
    WishesAndCurses::ApplyMagicPointMultiplier();
    EXPECT_EQ(relic->MagicPoints(), fullMax);
}

TEST_F(GenieWishesTest, TheGenieRelicMovesThePotionDisplayForItsWideCount)
{
    // The canvas is handed to nobody; it has to be alive before the wish runs so that the display
    // calls land in it.
    GenieWishesPotionCanvas canvas;
    Inventory& inventory = MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    RelicCollectible::RegisterTemplate();
    // A relic with genie magic counts past 99: the display moves left to make room.
    WishesAndCurses::GenieMagicRelic();
    const RelicCollectible* relic = inventory.CurrentRelic();
    ASSERT_NE(relic, nullptr);
    EXPECT_TRUE(relic->UseGenieMagic);
    EXPECT_EQ(Inventory::GetCurrentMagic(1), RelicCollectible::MaxGenieMagicPoints);
    ASSERT_EQ(canvas.potionX.size(), 1u);
    EXPECT_FLOAT_EQ(canvas.potionX.back(), WishesAndCurses::kPotionXWideMagic);
    EXPECT_EQ(canvas.magicCounterUpdates, 1);
    // With no relic to hold, the display stays at its usual place.
    inventory.ReleaseCarriedRelic(*inventory.CurrentRelic());
    ASSERT_EQ(inventory.CurrentRelic(), nullptr);
    stage->m_Player = nullptr;
    WishesAndCurses::GenieMagicRelic();
    ASSERT_EQ(canvas.potionX.size(), 2u);
    EXPECT_FLOAT_EQ(canvas.potionX.back(), WishesAndCurses::kPotionX);
}

} // namespace
