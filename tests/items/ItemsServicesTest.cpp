/*
 * Checks that the stage, the session, the hero and the run's end reach item code through the hooks
 * that ItemsInstall::InstallLinks() fills. A test installs the links, builds an inventory and a
 * hero where it needs them, calls a hook the way its caller would, and compares what the items
 * then hold. The hooks, the run's gold, health and theme, and the difficulty features are static
 * and outlive a test's world, so the fixture clears some links before and after, and several tests
 * put back what they changed. MakeHero() does not itself hand the hero to the stage, so tests set
 * stage->m_Player by hand.
 */
#include <gtest/gtest.h>

#include "ItemsTestSupport.hpp"
#include "enemies/air/spores/SporeEnemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "save/DifficultySettings.hpp"
#include "engine/core/Log.hpp"
#include "items/ItemsInstall.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "items/Modifiers.hpp"
#include "engine/core/Random.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "items/money/MoneyBagOnDeath.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/dressing/LevelDressing.hpp"
#include "levelgen/dressing/SideRoomOpening.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageItemsHooks.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/session/SessionServices.hpp"

using itemstest::ItemsTest;
using Info = MoneyBagManager::MoneyBagInfo;

namespace {

// Adds to the fresh run state of ItemsTest the two money bag templates and a known starting point
// for the links: none of those listed in Uninstall() is set until a test asks for them.
class ItemsServicesTest : public ItemsTest {
protected:
    ItemsServicesTest()
    {
        MoneyBagManager::RegisterTemplate();
        // Static, so a value left behind by an earlier test would otherwise carry over.
        MoneyBagManager::EditorMode = false;
        MoneyBagOnDeath::RegisterTemplate();
        Uninstall();   // other tests of this program may have installed them
    }
    // Clears the links once more, so that a later test in the same program does not start with
    // item code it never installed.
    ~ItemsServicesTest() override { Uninstall(); }
    // Null does not leave callers without an object: the first test goes through
    // SessionServices::Inventory() and StageItemsHooks::Current() with nothing installed and
    // expects calls that change nothing. The tunnel, chest, run-end and dressing hooks are not
    // cleared here, so tests of those call InstallLinks() themselves first.
    static void Uninstall()
    {
        SessionServices::SetInventory(nullptr);
        StageItemsHooks::Set(nullptr);
        EnemyLinks::SetDrops(nullptr);
        Player::CreateDeathBags = nullptr;
        Player::InitDeathBag = nullptr;
    }
    // Values of the planned bags in the manager's own order, so a whole plan can be compared with
    // one list. The instance is followed unchecked; a MoneyBagManager must exist before this is
    // called.
    std::vector<int> Bags() const
    {
        std::vector<int> out;
        for (const Info& bag : MoneyBagManager::Instance()->GetBags()) out.push_back(bag.m_Value);
        return out;
    }
};

// Runs one body twice and compares nearly every result with `installed`, which proves both halves
// at once: the neutral links change nothing, and the installed ones do the work.
TEST_F(ItemsServicesTest, TheStageAndTheSessionReachItemsOnceInstalled)
{
    // The neutral pass has to come first. The links are taken out again by the fixture's
    // destructor, not by the loop, so after an installed pass they would still be in place.
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "neutral");
        if (installed) ItemsInstall::InstallLinks();
        StageController::Stage = 1;
        Inventory& inv = MakeInventory();
        Player& hero = MakeHero();
        stage->m_Player = &hero;
        for (int i = 0; i < 3; ++i) {
            Level& level = world.CreateObject("Level").AddComponent<Level>();
            level.m_Entrance = std::make_shared<RoomExit>();   // a plain level entered from the top
            level.m_Entrance->m_Type = RoomExit::TYPE::ENTRANCE;
            level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_NARROW;
            level.m_ProgressionValue = 1;
            stage->levels.push_back(&level);
        }
        // The middle of the three, so the current level has a neighbour on either side.
        stage->m_CurrentLevel = stage->levels[1];
        // An ASSERT, because Bags() would dereference the null pointer further down.
        ASSERT_NE(MoneyBagManager::Instance(), nullptr);

        // The stage start wears the chosen armour again.
        inv.WearArmour(inv.GetItemByID("ARMOUR_GILDED_MAIL"), false, true);
        // Set directly to something other than the worn mail, so that the mail can come back only
        // through the StageStart hook. Without this line the neutral pass could find the mail
        // still on.
        hero.CurrentArmourType = Player::ArmourType::ARMOUR_STALWART_PLATE;
        StageItemsHooks::StageStart(*stage);
        EXPECT_EQ(hero.CurrentArmourType == Player::ArmourType::ARMOUR_GILDED_MAIL, installed);

        // The session's reset reads the saved plan again; the generated stage makes its bags.
        Info(9, 0, 0.0f, false).Save(0);
        // The plan went straight to the save data, past the manager, so its list becomes {9} only
        // if this call really reads the save again.
        SessionServices::Inventory().LoadMoneyBags();
        EXPECT_EQ(Bags() == std::vector<int>{9}, installed);
        {
            // The capture gathers everything logged in its scope, so the call that must stay
            // silent goes first. After StageGenerated() has logged the line, the EXPECT_FALSE
            // could no longer hold.
            engine::LogCapture log;
            StageItemsHooks::Current().OnStageGenerated(true);
            EXPECT_FALSE(log.Contains("money bag 0 of 9 gold planned")) << "not in a leaderboard run";
            StageItemsHooks::StageGenerated(*stage);
            EXPECT_EQ(log.Contains("money bag 0 of 9 gold planned"), installed);
        }

        // A new run drops what this one unlocked.
        inv.m_ItemsUnlockedThisRun.push_back(inv.GetItemByID("ARMOUR_CHANCE_SUIT"));
        SessionServices::Inventory().ResetForNewRun();
        EXPECT_EQ(inv.m_ItemsUnlockedThisRun.empty(), installed);

        // Quitting mid-run banks the little gold there is.
        StageController::GoldInRun = 2;
        StageController::totalGold = 10;
        SessionServices::Inventory().TryAbandonRun();
        // Installed, the 2 gold of the run join the 10 already banked and give 12; the neutral
        // service leaves the 10 alone.
        EXPECT_EQ(StageController::totalGold, installed ? 12 : 10);

        EXPECT_EQ(static_cast<bool>(Player::CreateDeathBags), installed);
        EXPECT_EQ(static_cast<bool>(Player::InitDeathBag), installed);

        // The next pass builds its own hero, inventory and levels, so this pass's objects have to
        // go. The stage survives both passes, so its list and pointers are emptied as well, or
        // they would refer to destroyed objects.
        engine::Destroy(&hero.GetObject());
        engine::Destroy(&inv.GetObject());
        for (Level* level : stage->levels) engine::Destroy(&level->GetObject());
        stage->levels.clear();
        stage->m_CurrentLevel = nullptr;
        stage->m_Player = nullptr;
        Info::DeleteAllData();
        // Gives the destroyed objects a step in which to go away before the next pass creates
        // their successors.
        StepFixed();
    }
}

// Covers both hero callbacks: CreateDeathBags decides the values of the bags, and InitDeathBag
// turns a bare template object into a flying bag with a value, a size and a direction.
TEST_F(ItemsServicesTest, TheHerosDeathGivesTheBagsThatFlyOut)
{
    ItemsInstall::InstallLinks();
    StageController::Stage = 2;
    StageController::GoldInRun = 44;
    ASSERT_NE(MoneyBagManager::Instance(), nullptr);
    // Checked before the call below, so that an empty callback is reported as a plain test
    // failure.
    ASSERT_TRUE(Player::CreateDeathBags);
    // The three bags add up to 11, a quarter of the 44 gold in the run.
    EXPECT_EQ(Player::CreateDeathBags(), (std::vector<int>{1, 2, 8}));

    struct Case {
        int value;
        MoneyBagOnDeath::SIZE size;
    };
    // The values sit on the size borders: 50 is still small while 51 is already medium, and 101 is
    // big.
    const Case cases[] = {{8, MoneyBagOnDeath::SIZE::SMALL}, {50, MoneyBagOnDeath::SIZE::SMALL},
                          {51, MoneyBagOnDeath::SIZE::MEDIUM}, {101, MoneyBagOnDeath::SIZE::BIG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const engine::Vec3 hero{100.0f, 50.0f, 0.0f};
        // Starts 4 right and 4 up from the hero, so "away from the hero" is an exact diagonal.
        // That is why x and y must grow by the same amount in the steps below.
        engine::SceneObject& object = engine::Templates::Instantiate(MoneyBagOnDeath::kTemplateName, hero + engine::Vec3{4.0f, 4.0f, 0.0f});
        // Created after the object, so draws made while instantiating the template do not count
        // towards the one expected from InitDeathBag.
        engine::RandomDrawRecorder draws;
        Player::InitDeathBag(object, hero, c.value);
        MoneyBagOnDeath& bag = *object.GetComponent<MoneyBagOnDeath>();
        // The bob's phase is the one run draw: [0, 1] times 10.
        ASSERT_EQ(draws.Count(), 1);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_FLOAT_EQ(bag.m_Offset, static_cast<float>(draws.Draws()[0].result) * 10.0f);
        EXPECT_EQ(bag.m_Value, c.value);
        EXPECT_EQ(bag.m_Size, c.size);
        // Larger than any real first step, so the "slowing down" comparison passes on the first
        // round and means something from the second on.
        float lastStep = 1000.0f;
        // After 30 steps the bag must still be moving and still be growing: each step is above
        // zero, and the scale checked afterwards lies strictly between its start value and 1.
        for (int i = 0; i < 30; ++i) {
            const engine::Vec3 before = object.Position();
            StepFixed();
            const engine::Vec3 moved = object.Position() - before;
            EXPECT_GT(moved.x, 0.0f) << "away from where the hero fell";
            EXPECT_NEAR(moved.x, moved.y, 1e-3f);
            EXPECT_LE(moved.x, lastStep) << "slowing down";
            lastStep = moved.x;
        }
        EXPECT_GT(bag.m_Scale, MoneyBagOnDeath::kStartScale);
        EXPECT_LT(bag.m_Scale, 1.0f);
        engine::Destroy(&object);
        StepFixed();
    }
}

// The drop rules and the magic read the stage generator's well once the links are installed.
TEST_F(ItemsServicesTest, TheRulesReadTheStagesWell)
{
    ItemsInstall::InstallLinks();
    Inventory& inv = MakeInventory();
    // Magic is spent through a static call that names no relic, so one with points has to be
    // carried for the spending to show.
    RelicCollectible& relic = world.CreateObject("FIRE_ROD").AddComponent<RelicCollectible>();
    relic.SetItem(inv.GetItemByID("FIRE_ROD"), -1);
    relic.SetMagicPoints(3);
    inv.PickupRelicCollectible(relic, false, false);
    // The installed links take the well from this component, so it has to exist before the rules
    // are asked. RunInfo is static and does not go away with it, hence the reset here and at the
    // end.
    LevelGenerator& generator = world.CreateObject("Level Generator").AddComponent<LevelGenerator>();
    LevelGenerator::RunInfo.totalHealthUpgrades = 0;
    EXPECT_FALSE(Modifiers::MORE_GEMS()) << "a plain well";
    EXPECT_EQ(Modifiers::GetNumberFlyingRelicsInLevels(), 1);

    // Changed on the generator after the links were installed and already used once. The rules
    // must therefore look at the well on each call and not keep an earlier answer.
    generator.m_WellParameters->moreGold = true;
    generator.m_WellParameters->moreRelics = true;
    EXPECT_TRUE(Modifiers::MORE_GEMS());
    EXPECT_EQ(Modifiers::GetNumberFlyingRelicsInLevels(), 2);

    struct Case {
        const char* name;
        WellType type;
        bool infiniteMagic;
        int pointsAfterSpend;
    };
    // Spending 1 of 3 points leaves 2 in a normal well. A relic well and an infinite magic well
    // each waive the cost on their own, so 3 remain.
    const Case cases[] = {{"normal", WellType::NORMAL, false, 2},
                          {"relic well", WellType::RELICS, false, 3},
                          {"infinite magic", WellType::NORMAL, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relic.SetMagicPoints(3);
        generator.m_WellParameters->wellType = c.type;
        generator.m_IsInfiniteMagicWell = c.infiniteMagic;
        // Starts as true, so the false expected in the two free cases can come only from
        // ChangeCurrentMagic writing to it.
        bool changed = true;
        Inventory::ChangeCurrentMagic(-1, changed, 1, false);
        EXPECT_EQ(relic.MagicPoints(), c.pointsAfterSpend);
        EXPECT_EQ(changed, c.pointsAfterSpend != 3);
    }

    // The run's health upgrades lower the need for temporary health.
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::Stage = 3;
    // Theme and stage stay fixed between the two readings, so the upgrade count alone can account
    // for the lower need.
    const float before = Modifiers::CheckExtraTempHPNeedCoef();
    LevelGenerator::RunInfo.totalHealthUpgrades = 1;
    EXPECT_LT(Modifiers::CheckExtraTempHPNeedCoef(), before);
    LevelGenerator::RunInfo.totalHealthUpgrades = 0;
}

// The tunnel carries the chain along with the hero: snapped to it, in the transition state, shifted.
TEST_F(ItemsServicesTest, TheTunnelMovesTheChainWithTheHero)
{
    ItemsInstall::InstallLinks();
    Inventory& inv = MakeInventory();
    Player& hero = MakeHero({40.0f, -200.0f});
    stage->m_Player = &hero;
    // Room for two, since both pickups below must be accepted.
    inv.SetMaxFollowItems(2);
    std::vector<ItemFollow*> chain;
    for (float z : {1.0f, 2.0f}) {
        engine::SceneObject& o = world.CreateObject("follow");
        // Away from the hero, and with a different depth for each item, so that the snap is
        // visible in x and y and the untouched z can be told apart.
        o.SetPosition({5.0f, 5.0f, z});
        ItemFollow& f = o.AddComponent<ItemFollow>();
        f.m_Type = ItemFollow::TYPE::KEY_METAL;
        ASSERT_TRUE(inv.PickUpFollowItem(f));
        chain.push_back(&f);
    }
    TunnelLinks::Hooks& tunnel = TunnelLinks::Get();
    // Checked together before the first use, so a hook left empty shows up as a failed assertion
    // and not as a call through nothing.
    ASSERT_TRUE(tunnel.snapFollowItems && tunnel.setFollowItemState && tunnel.shiftFollowItems);

    tunnel.snapFollowItems();
    for (ItemFollow* f : chain) {
        // On the hero's recorded position, 6 below the hero, with a fresh trail.
        EXPECT_FLOAT_EQ(f->GetObject().Position().x, 40.0f);
        EXPECT_FLOAT_EQ(f->GetObject().Position().y, -206.0f);
        EXPECT_TRUE(f->m_PlayerPos.empty());
        EXPECT_EQ(f->m_Target, (ItemFollow::Point{40, -206}));
    }
    EXPECT_FLOAT_EQ(chain[1]->GetObject().Position().z, 2.0f) << "each keeps its own depth";

    // Both directions are needed: false alone would also pass if the hook did nothing to items
    // that were never in a transition.
    for (bool in : {true, false}) {
        tunnel.setFollowItemState(in);
        for (ItemFollow* f : chain) EXPECT_EQ(f->m_InTransition, in);
    }

    // The snap emptied the trails, so one point is put back to give the shift something to move.
    // Adding 300 takes that point from -210 to 90, and the item and its target from -206 to 94.
    chain[0]->m_PlayerPos = {{40, -210}};
    tunnel.shiftFollowItems({0.0f, 300.0f, 0.0f});
    for (ItemFollow* f : chain) {
        EXPECT_FLOAT_EQ(f->GetObject().Position().y, 94.0f);
        EXPECT_EQ(f->m_Target, (ItemFollow::Point{40, 94})) << "the trail moves with the item";
    }
    EXPECT_EQ(chain[0]->m_PlayerPos.front(), (ItemFollow::Point{40, 90}));

    // The swap key sends the front item to the back.
    const StageFlowLinks::Hooks& keys = StageFlowLinks::LevelHooks();
    ASSERT_TRUE(keys.swapFollowItemPositions && keys.heroWearsConjurersCoat && keys.swapConjurersCoatRelic);
    // A copy of the order, taken before the swap changes it.
    const std::vector<ItemFollow*> before = inv.FollowItems();
    keys.swapFollowItemPositions();
    EXPECT_EQ(inv.FollowItems(), (std::vector<ItemFollow*>{before[1], before[0]}));
    // Asked once before and once after the coat goes on, so the hook must answer from the present
    // armour and not from the moment of installing.
    EXPECT_FALSE(keys.heroWearsConjurersCoat());
    inv.WearArmour(inv.GetItemByID("ARMOUR_CONJURERS_COAT"), false, false);
    EXPECT_TRUE(keys.heroWearsConjurersCoat());
    // The stage should not enter teardown still pointing at the hero.
    stage->m_Player = nullptr;
}

// A won run and its tally read the hero's temporary items, the carried relics, the armour, the
// magic level and the owned items through the installed links.
TEST_F(ItemsServicesTest, TheRunEndReadsTheInventoryAndTheHerosItems)
{
    ItemsInstall::InstallLinks();
    Inventory& inv = MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    HeroItemBuffs::Ensure(hero).AddTempItem("HORSESHOE");
    HeroItemBuffs::Ensure(hero).AddTempItem("GOLD_MAGNET");
    inv.WearArmour(inv.GetItemByID("ARMOUR_CONJURERS_COAT"), false, false);
    inv.IncrementMaxMagicLevel(3);
    // Kept outside the loop so that one relic can be destroyed after both have been picked up.
    std::vector<engine::Handle<RelicCollectible>> relics;
    for (std::string_view id : {"FIRE_ROD", "ICE_WAND"}) {
        RelicCollectible& relic = world.CreateObject(std::string(id)).AddComponent<RelicCollectible>();
        relic.SetItem(inv.GetItemByID(id), -1);
        inv.PickupRelicCollectible(relic, false, false);
        relics.emplace_back(&relic);
    }
    // Removes the second relic from the world but not from the record of pickups. Its place in the
    // list stays, as an empty entry, so the list below still has two entries.
    engine::Destroy(&relics[1]->GetObject());
    StepFixed();

    const RunCompletion::RunEnd& end = RunCompletion::EndLinks();
    ASSERT_TRUE(end.heroTempItems && end.lastPickedUpRelics && end.armourItemId && end.armourType && end.maxMagicLevel);
    EXPECT_EQ(end.heroTempItems(), (std::vector<std::string>{"HORSESHOE", "GOLD_MAGNET"}));
    const std::vector<std::optional<std::string>> carried = end.lastPickedUpRelics();
    // The size is asserted because the next lines index both entries; an EXPECT would go on and
    // read past the end of a shorter list.
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_EQ(carried[0], std::optional<std::string>("FIRE_ROD"));
    EXPECT_FALSE(carried[1]) << "a relic that is gone";
    EXPECT_EQ(end.armourItemId(), "ARMOUR_CONJURERS_COAT");
    EXPECT_EQ(end.armourType(), "ARMOUR_CONJURERS_COAT");
    EXPECT_EQ(end.maxMagicLevel(), 3);
    // Copies the temporary items into a static member, which would outlast this test; it is
    // emptied again below.
    RunCompletion::SaveEndTallyData();
    EXPECT_EQ(RunCompletion::m_SavedTempItems, (std::vector<std::string>{"HORSESHOE", "GOLD_MAGNET"}));

    const RunCompletion::Sources& sources = RunCompletion::Links();
    ASSERT_TRUE(sources.ownsPermItem);
    // Nothing here unlocks the plate, so a new inventory over the shipped table has to own it from
    // the start. An unknown id is simply not owned.
    EXPECT_TRUE(sources.ownsPermItem("ARMOUR_STALWART_PLATE"));
    EXPECT_FALSE(sources.ownsPermItem("NO_SUCH_ITEM"));
    RunCompletion::m_SavedTempItems.clear();
    stage->m_Player = nullptr;
}

TEST_F(ItemsServicesTest, TheHerosChestsAndTheHardModeReadTheHerosItems)
{
    ItemsInstall::InstallLinks();
    MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    // Four temporary items of different kinds, of which the chests may take two. The order
    // matters, as the lists compared below keep the order of adding.
    for (const char* id : {"HORSESHOE", "GENIE_RICHES", "ARMOUR_CHANCE_SUIT", "MOVE_ATTACK_CHARGE"}) HeroItemBuffs::Ensure(hero).AddTempItem(id);
    HeroChestLinks::Hooks& chests = HeroChestLinks::Current();
    EXPECT_EQ(chests.tempBuffsAndMoves(hero), (std::vector<std::string>{"HORSESHOE", "MOVE_ATTACK_CHARGE"}))
        << "only buffs and moves may be taken";
    chests.loseTempItem(hero, "HORSESHOE");
    EXPECT_EQ(HeroItemBuffs::Of(&hero)->m_TempItems, (std::vector<std::string>{"GENIE_RICHES", "ARMOUR_CHANCE_SUIT", "MOVE_ATTACK_CHARGE"}));
    // Losing an item that is not carried must leave the other three in place.
    chests.loseTempItem(hero, "NOT_CARRIED");
    EXPECT_EQ(HeroItemBuffs::Of(&hero)->m_TempItems.size(), 3u);

    EXPECT_EQ(chests.catalogueIndexOf("HORSESHOE"), Inventory::GetIndexByID("HORSESHOE"));
    // Without this check, the line above would also pass if both lookups failed with the same -1.
    EXPECT_GE(chests.catalogueIndexOf("HORSESHOE"), 0);
    EXPECT_EQ(chests.catalogueIndexOf("NO_SUCH_ITEM"), -1);
    const HealthBarItem heart = chests.healthBarItem("TEMP_HEART_CONTAINER");
    EXPECT_EQ(heart.m_ID, "TEMP_HEART_CONTAINER");
    EXPECT_TRUE(heart.m_AddsTempHealth) << "the container adds a temporary pip";
    EXPECT_EQ(heart.m_TempHealthIncrease, 1);
    // An unknown id still yields an item, one that adds no temporary health, so the caller needs
    // no separate error path.
    EXPECT_FALSE(chests.healthBarItem("NO_SUCH_ITEM").m_AddsTempHealth);
    stage->m_Player = nullptr;
}

} // namespace

// What the hero carries shapes the stage: keys ask for locks, eggs for nests, and the side-room plans
// read the chain; a locked room's reward comes from the drop rules.
TEST_F(ItemsServicesTest, TheHerosChainAndTheDropRulesShapeTheStage)
{
    using T = ItemFollow::TYPE;
    ItemsInstall::InstallLinks();
    StageController::Stage = 1;
    Inventory& inv = MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    inv.SetMaxFollowItems(3);
    // None of the calls below is handed an inventory, so it is first made sure that this one is
    // registered as player one's.
    ASSERT_EQ(Inventory::Player1Inventory, &inv);
    // One item of each kind, so each count below must be exactly 1 and an item counted under the
    // wrong kind would show.
    for (T type : {T::KEY_METAL, T::EGG, T::BOMB}) {
        ItemFollow& f = world.CreateObject("follow").AddComponent<ItemFollow>();
        f.m_Type = type;
        ASSERT_TRUE(inv.PickUpFollowItem(f));
    }
    stage->SetKeyAndEggQuotas();
    // Counting keys and eggs for the quotas must not use them up: the chain still has all three.
    ASSERT_EQ(inv.FollowItems().size(), 3u);
    EXPECT_EQ(stage->NumberOfLocksLeftToForce, 1);
    EXPECT_EQ(stage->PlayerNumberOfKeysOnStageStart, 1);
    EXPECT_EQ(stage->NumberOfNestsLeftToForce, 1);
    EXPECT_EQ(stage->PlayerNumberOfEggsOnStageStart, 1);
    // The metal key counts as a non-relic key but not as a skeleton key, so the two questions get
    // different answers from the same chain.
    EXPECT_TRUE(SideRoomLinks::HoldsNonRelicKey());
    EXPECT_TRUE(SideRoomLinks::HoldsBomb());
    EXPECT_FALSE(SideRoomLinks::HoldsSkeletonKey());

    // The same draw the drop rules make.
    engine::Random::InitState(11);
    // The rule is random, so both calls start from the same seed. Equal results then show that the
    // link makes the same draws; without the second InitState it would continue from a later
    // state.
    const int expected = static_cast<int>(Modifiers::GetLockedRoomTempHealthOrMagic());
    engine::Random::InitState(11);
    EXPECT_EQ(SideRoomLinks::LockedRoomTempHealthOrMagic(), expected);
    EXPECT_FLOAT_EQ(StageItemsHooks::Current().ChestReplacedByClochePercentage(true),
                    Modifiers::GetChestReplacedByClochePercentage(true));
    stage->m_Player = nullptr;
}

// A side room's chest swap weighs the hero's health, and the genie's gem wish sees a pickup's gem.
TEST_F(ItemsServicesTest, TheRoomDressingReadsTheHerosHealthAndThePickupsGems)
{
    ItemsInstall::InstallLinks();
    // Health is static, so it is saved here and put back after the loop.
    const int32_t startHealth = StageController::health;
    struct Case {
        int halfPips;
        float need;
    };
    // The figures fit 20 points for each half pip below six, with a ceiling of 100: 6 gives 0, 5
    // gives 20, 1 gives 100, and 0 also gives 100, not 120.
    for (const Case& c : {Case{8, 0.0f}, Case{6, 0.0f}, Case{5, 20.0f}, Case{1, 100.0f}, Case{0, 100.0f}}) {
        StageController::health = c.halfPips;
        EXPECT_FLOAT_EQ(SideRoomOpeningLinks::Get().healthNeed(), c.need) << c.halfPips << " half pips";
    }
    StageController::health = startHealth;

    engine::SceneObject& gem = world.CreateObject("Gem_big_1");
    // The link recognises a gem by this component; the plain object at the end has none and gets
    // an empty answer. The cell it reports comes from m_XT and m_YT, which are set by hand here.
    Collectible& pickup = gem.AddComponent<Collectible>();
    pickup.VALUE = 75;
    pickup.m_IsBigGem = true;
    pickup.m_XT = 6;
    pickup.m_YT = 4;
    const std::optional<LevelDressingLinks::GEM> seen = LevelDressingLinks::Get().gemOf(gem);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->value, 75);
    EXPECT_TRUE(seen->isBigGem);
    EXPECT_EQ(seen->cell.x, 6);
    EXPECT_EQ(seen->cell.y, 4);
    EXPECT_FALSE(LevelDressingLinks::Get().gemOf(world.CreateObject("not a pickup")).has_value());
}

// A hit costs the hero his last follow item, or all of them under the difficulty feature; a hit
// from a spore costs none.
TEST_F(ItemsServicesTest, AHitDropsTheLastFollowItemOrAllOfThem)
{
    ItemsInstall::InstallLinks();
    // The feature belongs to the nightmare mode, in a run stage.
    savetest::FakeSession session;
    session.stage = 1;
    session.SetGameMode(ISessionState::GameMode::ZIROVEMARE);
    SaveContext::SetSession(&session);
    engine::SceneObject& spore = world.CreateObject("spore");
    spore.AddComponent<SporeEnemy>();
    engine::SceneObject& sporePart = world.CreateObject("spore part");
    // The part carries no SporeEnemy of its own. Its case passes only if the search for a spore
    // also looks at the parents of the object that hit.
    sporePart.SetParent(&spore, false);
    engine::SceneObject& rock = world.CreateObject("rock");
    struct Case {
        const char* what;
        bool dropAll;
        engine::SceneObject* source;
        size_t left;
    };
    // Each case starts with three keys. An ordinary hit leaves 2 and the feature leaves 0, but a
    // spore as source wins over the feature and leaves all 3.
    const Case cases[] = {
        {"a plain hit", false, nullptr, 2},
        {"from a rock", false, &rock, 2},
        {"the feature drops every one", true, &rock, 0},
        {"a spore's hit", false, &sporePart, 3},
        {"a spore's hit under the feature", true, &spore, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each round, off as well as on, because the switch is static and would keep the
        // value of the previous case.
        DifficultySettings::SetFeature("DROP_ALL_FOLLOW_ITEMS", c.dropAll);
        Inventory& inv = MakeInventory();
        Player& hero = MakeHero();
        stage->m_Player = &hero;
        inv.SetMaxFollowItems(3);
        for (int i = 0; i < 3; ++i) {
            ItemFollow& f = world.CreateObject("follow").AddComponent<ItemFollow>();
            f.m_Type = ItemFollow::TYPE::KEY_METAL;
            ASSERT_TRUE(inv.PickUpFollowItem(f));
        }
        // Remembered to see which end of the chain loses an item: if the same item is still in
        // front afterwards, the loss came from the back.
        const ItemFollow* first = inv.FollowItems().front();
        hero.DropFollowItemOnHit(c.source);
        EXPECT_EQ(inv.FollowItems().size(), c.left);
        if (c.left > 0) { EXPECT_EQ(inv.FollowItems().front(), first) << "the last one goes first"; }
        stage->m_Player = nullptr;
        engine::Destroy(&hero.GetObject());
        engine::Destroy(&inv.GetObject());
        // Lets the destroyed hero and inventory go before the next case makes its own.
        RunFrame(0.02);
    }
    // The last case leaves the feature on, and it would stay on for later tests.
    DifficultySettings::SetFeature("DROP_ALL_FOLLOW_ITEMS", false);
    SaveContext::SetSession(nullptr);
}
