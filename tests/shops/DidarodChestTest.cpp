/*
 * Checks the chest shop at three levels: the static pool builder fed a hand-made run context, a
 * chest attached by hand to a test vendor, and the chest instantiated from its registered
 * template. Control mostly runs through step counters: a strike or a close counts as step 1 and
 * the tests then advance fixed steps, so timings are asserted to the exact step. The random
 * generator is reseeded before draws whose outcome is compared or bounded. The sold-cog memory,
 * the stage, the link callbacks and the shop screen are shared beyond one test row, so tests set
 * them before use and put them back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShopsTestSupport.hpp"
#include "shops/ShopTemplates.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Random.hpp"
#include "save/SaveManager.hpp"
#include "shops/DidarodChest.hpp"
#include "shops/ShopsWiring.hpp"
#include "hub/owl/Owl.hpp"
#include "hub/owl/OwlInstall.hpp"
#include "stage/StageController.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "terrain/ObjectImporter.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {

// The cog-intro flag lives in the save store rather than in the fixture, so it is cleared both
// before and after each test; otherwise the test that closes the chest after the cog line would
// leave it at 1 for whichever test runs next.
class DidarodChestTest : public shopstest::ShopsTest {
protected:
    DidarodChestTest() { SaveManager::SetInt(DidarodChest::HAS_SAID_COG_INTRO, 0); }
    ~DidarodChestTest() override { SaveManager::SetInt(DidarodChest::HAS_SAID_COG_INTRO, 0); }
    // A run whose hero owns the first `buffs` buffs and `relics` relics of the table.
    DidarodChest::PoolContext Run(int buffs, int relics)
    {
        // The counters drop only on items of their own type, because the type test comes first and
        // short-circuits. With buffs = 2 the matching items compare 2 > 0, 1 > 0 and 0 > 0, so the
        // first two in table order are owned and later ones are not.
        DidarodChest::PoolContext c;
        c.table = Inv().Catalogue();
        std::set<std::string> owned;
        for (const UpgradeItem& item : c.table) {
            if (item.m_Type == UpgradeItem::TYPE::BUFF && buffs-- > 0) owned.insert(item.m_ID);
            if (item.m_Type == UpgradeItem::TYPE::RELIC && relics-- > 0) c.permanentRelics.push_back(item);
        }
        // The set is captured by value because the context outlives this function; a reference to
        // the local set would dangle by the time the pool builder asks.
        c.ownsPermanently = [owned](const UpgradeItem& item) { return owned.count(item.m_ID) > 0; };
        // Taken from what was really collected, so a table with fewer relics than asked for still
        // gives a count that agrees with the list.
        c.relicsUnlocked = static_cast<int>(c.permanentRelics.size());
        return c;
    }
    static int Count(const std::vector<UpgradeItem>& items, UpgradeItem::TYPE type)
    {
        return static_cast<int>(std::count_if(items.begin(), items.end(), [type](const UpgradeItem& i) { return i.m_Type == type; }));
    }
    static bool Has(const std::vector<UpgradeItem>& items, std::string_view id)
    {
        return std::any_of(items.begin(), items.end(), [id](const UpgradeItem& i) { return i.m_ID == id; });
    }
};

// The pool over the hero's buffs B, relics R and unheld buffs F, across seeds.
TEST_F(DidarodChestTest, ThePoolFollowsTheHerosBuffsRelicsAndHeldItems)
{
    // One hero per row. Equal minRelics and maxRelics pin the count exactly on every seed, while a
    // false eggsAndKeysAlways only skips that check and does not claim the eggs and keys are
    // absent.
    struct Case {
        const char* what;
        int buffs, relics;
        int heldBuffs;
        int minRelics, maxRelics;
        bool eggsAndKeysAlways;
    };
    const Case cases[] = {
        {"no buffs: no relics, every egg and key", 0, 4, 0, 0, 0, true},
        {"two buffs: at least one relic, eggs and keys always", 2, 4, 0, 1, 1, true},
        {"six buffs, three held: F of 3 leaves the relic draw to chance", 6, 4, 3, 0, 2, false},
        {"few relics cap the count", 1, 1, 0, 1, 1, true},
    };
    // Passed to the builder on its own, and counted below as a relic when it turns up in the pool.
    const UpgradeItem grimey = Def("GRIMEY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DidarodChest::PoolContext run = Run(c.buffs, c.relics);
        // Marks the first owned buffs as held until heldBuffs is reached, the list's own size
        // serving as the counter. In the third row 6 owned less 3 held leaves F = 3.
        for (const UpgradeItem& item : run.table)
            if (item.m_Type == UpgradeItem::TYPE::BUFF && run.ownsPermanently(item) && static_cast<int>(run.tempItems.size()) < c.heldBuffs)
                run.tempItems.push_back(item.m_ID);
        // The bounds must hold on each seed, not on average, so a single unlucky draw outside them
        // fails the row.
        for (int seed = 1; seed <= 12; ++seed) {
            engine::Random::InitState(seed);
            const DidarodChest::Pool pool = DidarodChest::CreateItemList(run, false, grimey);
            // Held buffs are still in the pool here: the row with six owned and three held expects
            // six, not three. Dropping them or showing them as sold out is left to the opening of
            // the shop.
            EXPECT_EQ(Count(pool.items, UpgradeItem::TYPE::BUFF), c.buffs);
            // GRIMEY adds one to the items typed as relics, so a pool holding it and no other
            // relic counts 0 + 1 = 1 and still meets a minimum of one.
            const int relics = Count(pool.items, UpgradeItem::TYPE::RELIC) + (Has(pool.items, "GRIMEY") ? 1 : 0);
            EXPECT_GE(relics, c.minRelics);
            EXPECT_LE(relics, c.maxRelics);
            if (c.eggsAndKeysAlways) {
                for (const char* id : {"EGG_NORMAL", "EGG_GLASS", "KEY_METAL", "KEY_WOOD", "KEY_GLASS"}) EXPECT_TRUE(Has(pool.items, id)) << id;
            }
            // Without the cog there are three opening lines; a pool that introduces the cog
            // carries one line in their place.
            EXPECT_EQ(pool.openingLines.size(), 3u);
            EXPECT_FALSE(pool.cogOffered);
        }
    }
}

// Certain container chances exercise the cut to three on each seed. Only the magic container is
// asserted to be present, because it is placed last and so nothing placed after it can push it
// out.
TEST_F(DidarodChestTest, AContainerEndsInAPoolOfThreeAtMostAndTheTutorialSellsItsThree)
{
    DidarodChest::PoolContext run = Run(5, 3);
    run.healthChance = 100.0f;
    run.magicChance = 100.0f;
    const UpgradeItem grimey = Def("GRIMEY");
    for (int seed = 1; seed <= 10; ++seed) {
        engine::Random::InitState(seed);
        const DidarodChest::Pool pool = DidarodChest::CreateItemList(run, false, grimey);
        EXPECT_LE(pool.items.size(), 3u);
        EXPECT_TRUE(Has(pool.items, "MAX_MAGIC_CONTAINER")) << "the second container is placed last";
    }
    // Worked through: two items, the held KEY_WOOD is removed and leaves one, then the heart
    // container brings the list back to two. A size of three would mean the held key had stayed.
    std::vector<UpgradeItem> list = {Def("EGG_NORMAL"), Def("KEY_WOOD")};
    DidarodChest::SetFinalSelectionAndAddItem(list, Def("TEMP_HEART_CONTAINER"), {"KEY_WOOD"});
    EXPECT_EQ(list.size(), 2u) << "a held item leaves before the container goes in";
    EXPECT_FALSE(Has(list, "KEY_WOOD"));
    // The context still has both container chances at 100, so the exact list below also shows that
    // the tutorial's three items, in this order, give way to no container.
    run.tutorialChunk = true;
    const DidarodChest::Pool tutorial = DidarodChest::CreateItemList(run, false, grimey);
    ASSERT_EQ(tutorial.items.size(), 3u);
    EXPECT_EQ(tutorial.items[0].m_ID, "LOOKING_GLASS");
    EXPECT_EQ(tutorial.items[1].m_ID, "FIRE_ROD");
    EXPECT_EQ(tutorial.items[2].m_ID, "GOLD_MAGNET");
}

// The cog: first in a pool of three at most; the line that sells it the first time, later by chance;
// "has said cog intro" is written only as the chest closes after the line was chosen.
TEST_F(DidarodChestTest, TheCogLeadsAPoolOfThreeAndItsLineIsRememberedAtTheClose)
{
    // Six buffs and three relics give far more candidates than three places, so the size check
    // really tests the cut and the cog's place at the front.
    DidarodChest::PoolContext run = Run(6, 3);
    run.cogWanted = true;
    const UpgradeItem grimey = Def("GRIMEY");
    engine::Random::InitState(3);
    DidarodChest::Pool pool = DidarodChest::CreateItemList(run, false, grimey);
    ASSERT_FALSE(pool.items.empty());
    EXPECT_EQ(pool.items.front().m_ID, DidarodChest::kCogString);
    EXPECT_EQ(pool.items.size(), 3u);
    EXPECT_TRUE(pool.willSayCogIntro);
    EXPECT_EQ(pool.openingLines, (std::vector<std::string>{"DIDAROD_CHEST_INTRO_SELLING_COG"}));
    // From here the context says the intro was heard before, which turns the line from certain
    // into a chance draw.
    run.saidCogIntro = true;
    // At one in ten, 200 seeds give about 20 hits with a spread of roughly 4, so the accepted 6 to
    // 44 is wide. The seeds are fixed, which makes the count the same on every run of the test.
    int said = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        engine::Random::InitState(seed);
        said += DidarodChest::CreateItemList(run, false, grimey).willSayCogIntro;
    }
    EXPECT_GT(said, 5);
    EXPECT_LT(said, 45) << "about one in ten once said";

    // This chest is assembled by hand, with its flags set as they stand after an opening and the
    // cog line already chosen, so that only the close is under test.
    InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::DIDAROD, {});
    DidarodChest& chest = shop.GetObject().AddComponent<DidarodChest>();
    chest.m_InGameShop = &shop;
    chest.m_ShopHasBeenOpen = chest.m_HasCreatedItemList = true;
    chest.m_WillSayCogOnStringIntro = true;
    chest.Close(false);
    // Close counts as step 1, so the loop starts at 2 and stops one step short of kCloseAnimStep.
    // The flag must still be 0 there and turn 1 on the very next step; writing it at the call to
    // Close would fail the first check.
    for (int step = 2; step < DidarodChest::kCloseAnimStep; ++step) chest.FixedUpdateStep();
    EXPECT_EQ(SaveManager::GetInt(DidarodChest::HAS_SAID_COG_INTRO), 0);
    chest.FixedUpdateStep();
    EXPECT_EQ(SaveManager::GetInt(DidarodChest::HAS_SAID_COG_INTRO), 1);
    // Setting the value is not enough: at least one save must have been asked for as well.
    EXPECT_GE(fake.saves, 1);
}

// Struck: Didarod vaults 22 steps later and lands on the 48th step of the vault; a bop, an ambush
// or the tombola screen opens nothing.
TEST_F(DidarodChestTest, AStrikeOpensTheShopAndDidarodVaultsOut)
{
    struct Case {
        const char* what;
        bool bop, ambush, tombola;
        bool opens;
    };
    // Each refusing row switches on exactly one condition, so a failure points at the condition
    // that was not respected.
    const Case cases[] = {
        {"a strike", false, false, false, true},
        {"a bop", true, false, false, false},
        {"during an ambush", false, true, false, false},
        {"under the tombola screen", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen is a single shared object, so a shop opened by the previous row would
        // otherwise still be there when the next strike is judged.
        ShopUI_new::Get().Reset();
        InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::DIDAROD, {"EGG_NORMAL", "KEY_WOOD"});
        DidarodChest& chest = shop.GetObject().AddComponent<DidarodChest>();
        chest.m_InGameShop = &shop;
        // The figure starts hidden, so finding it active after the loop proves that the vault
        // brought it out.
        engine::SceneObject& figure = shop.GetObject().CreateChild("Didarod");
        figure.SetActive(false);
        chest.m_Didarod = engine::MakeHandle(&figure);
        chest.m_HasCreatedItemList = chest.m_ShopHasBeenOpen = true;
        fake.ambush = c.ambush;
        fake.tombola = c.tombola;
        chest.OnHit(c.bop);
        EXPECT_EQ(shop.m_HitTimer > 0, c.opens);
        // The strike itself sets the timer to 1, which is why the step loop below begins at 2.
        EXPECT_EQ(chest.m_OpenTimer, c.opens ? 1 : 0);
        if (c.opens) {
            // Both start at -1 so that an event that never happens cannot pass for a real step;
            // the limit of 120 keeps a vault that never lands from looping forever.
            int vaultedAt = -1, landedAt = -1;
            for (int step = 2; step < 120 && landedAt < 0; ++step) {
                // Sampled before the step, because landing shows only as a change: the timer was
                // above zero and the step brings it to zero. Reading it only afterwards could not
                // tell a landing from a vault not yet begun.
                const bool vaulting = chest.m_DidarodVaultTimer > 0.0f;
                chest.FixedUpdateStep();
                if (vaultedAt < 0 && chest.m_DidarodVaultTimer > 0.0f) vaultedAt = step;
                if (vaulting && chest.m_DidarodVaultTimer == 0.0f) landedAt = step;
            }
            EXPECT_EQ(vaultedAt, DidarodChest::kVaultAfterSteps);
            EXPECT_TRUE(figure.ActiveSelf());
            // Both ends are counted, hence the + 1: a vault begun on step 22 lands on step 69, and
            // 69 - 22 + 1 = 48.
            EXPECT_EQ(landedAt - vaultedAt + 1, 48) << "lands on the vault's 48th step";
            EXPECT_FLOAT_EQ(figure.LocalPosition().y, chest.m_DidarodHeight);
        }
        // The fake's switches carry over between rows, so both are cleared before the next strike.
        fake.ambush = fake.tombola = false;
        engine::Destroy(&shop.GetObject());
    }
}

// The shipped chest's close: "chest_locked" at frame 13 of its "close"; a close during a held-up vault
// ends it so that nothing cuts the bow short; "bow" runs into "bow out", which throws his puff at its
// frame 6 the first time only and then puts him away.
TEST_F(DidarodChestTest, TheChestLocksOnItsCloseAndDidarodBowsOutInAPuffOnce)
{
    // The template has to be registered before it can be instantiated by name.
    ShopTemplates::RegisterTemplates();
    engine::SceneObject& root = engine::Templates::Instantiate(std::string(DidarodChest::kTemplateName), {});
    DidarodChest* chest = root.GetComponent<DidarodChest>();
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->m_Anim, nullptr);
    ASSERT_NE(chest->m_DidarodAnim, nullptr);
    StepFixed();   // its start binds the handlers
    // Steps an animation until the named one is current or maxSteps is used up. A name that never
    // comes up, as in the first call below, simply plays the full 300 steps, 6 seconds at 0.02
    // each.
    auto run = [](Animated& anim, std::string_view until, int maxSteps = 300) {
        for (int i = 0; i < maxSteps && anim.GetCurrentAnimation() != until; ++i) anim.FixedUpdateStep(0.02f);
    };
    fake.sounds.clear();
    chest->m_Anim->PlayAnimation("close", true);
    run(*chest->m_Anim, "never");
    EXPECT_EQ(std::count(fake.sounds.begin(), fake.sounds.end(), "chest_locked"), 1);
    // Closed while his vault is still held up (the screen's freeze): he stands at his height and bows.
    chest->m_Didarod.Get()->SetActive(true);
    // A value above zero marks a vault in progress. Close has to zero it and set the figure at its
    // final height at once, or a later landing would replace the bow.
    chest->m_DidarodVaultTimer = 20.0f;
    chest->Close(false);
    EXPECT_FLOAT_EQ(chest->m_DidarodVaultTimer, 0.0f);
    EXPECT_FLOAT_EQ(chest->m_Didarod.Get()->LocalPosition().y, chest->m_DidarodHeight);
    chest->FixedUpdateStep();
    EXPECT_EQ(chest->m_DidarodAnim->GetCurrentAnimation(), "bow") << "no landing cuts the bow short";
    for (int bow = 0; bow < 2; ++bow) {
        SCOPED_TRACE(bow);
        // The end of the first bow hides him, so he must be shown again before the second one can
        // play.
        chest->m_Didarod.Get()->SetActive(true);
        chest->m_DidarodAnim->PlayAnimation("bow", true);
        run(*chest->m_DidarodAnim, "bow out");
        ASSERT_EQ(chest->m_DidarodAnim->GetCurrentAnimation(), "bow out");
        // The flag stays set after the first bow, so checking that nothing was thrown too early
        // only makes sense in the first pass.
        EXPECT_FALSE(chest->m_HasThrownParticles && bow == 0) << "not before its frame 6";
        for (int i = 0; i < 200 && chest->m_Didarod.Get()->ActiveSelf(); ++i) chest->m_DidarodAnim->FixedUpdateStep(0.02f);
        EXPECT_TRUE(chest->m_HasThrownParticles);
        EXPECT_FALSE(chest->m_Didarod.Get()->ActiveSelf()) << "put away at the end of bow out";
    }
}

// Counted for the run statistics, a chest draws a pool of its own: the run's sequence goes on as if
// nothing had been counted, the cog's per-run memory is untouched, the same seed counts the same.
// The gems are the pick-up prices of its first three items; containers follow their chances.
TEST_F(DidarodChestTest, TheStatisticsDrawAPoolOfTheirOwnWithoutTouchingTheRun)
{
    using Id = GeneratorLinks::DataCollectId;
    // A row where neither containersAlways nor containersNever is set would make no claim about
    // the container totals.
    struct Case {
        const char* what;
        float health, magic;
        bool cogWanted;
        bool containersAlways, containersNever;
    };
    const Case cases[] = {
        {"no container chance", 0.0f, 0.0f, false, false, true},
        {"both containers certain", 100.0f, 100.0f, false, true, false},
        {"the cog wanted on this stage", 0.0f, 0.0f, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DidarodChest::PoolContext context = Run(6, 4);
        context.healthChance = c.health;
        context.magicChance = c.magic;
        context.cogWanted = c.cogWanted;
        // The call returns a reference to memory shared by the whole run. It starts false here so
        // that the later check can tell whether counting set it, above all in the row that wants
        // the cog.
        DidarodChest::DidarodHasSoldCogOnString() = false;
        // Reads what seed 11 yields first, then reseeds to return to that same point. If counting
        // drew even once from the run's generator, the draw after the loop would be the second
        // number of the sequence instead of the first.
        engine::Random::InitState(11);
        const int expectedNext = engine::Random::Range(0, 1000000);
        engine::Random::InitState(11);
        std::map<int, float> totals;
        // Values are added up per id, and a new id starts at 0, so the totals cover all the chests
        // counted with this callback.
        auto collect = [&totals](int id, float value) { totals[id] += value; };
        constexpr int kChests = 50;
        std::vector<float> gemsBySeed;
        for (int seed = 1; seed <= kChests; ++seed) {
            // The total only grows, so the difference around one call is that chest's share: 120
            // before and 165 after means 45 gems for this seed.
            const float before = totals[static_cast<int>(Id::TOTAL_GEMS_TO_SPEND)];
            DidarodChest::CollectPool(context, UpgradeItem{}, seed, collect);
            gemsBySeed.push_back(totals[static_cast<int>(Id::TOTAL_GEMS_TO_SPEND)] - before);
        }
        EXPECT_EQ(engine::Random::Range(0, 1000000), expectedNext) << "the run's generator is untouched";
        EXPECT_FALSE(DidarodChest::DidarodHasSoldCogOnString()) << "counting sells no cog";
        EXPECT_FLOAT_EQ(totals[static_cast<int>(Id::TOTAL_DIDAROD)], kChests);
        const float hp = totals[static_cast<int>(Id::TOTAL_TEMP_HP)], mp = totals[static_cast<int>(Id::TOTAL_TEMP_MAGIC)];
        if (c.containersAlways) {
            EXPECT_FLOAT_EQ(hp, kChests);
            EXPECT_FLOAT_EQ(mp, kChests);
        }
        if (c.containersNever) {
            EXPECT_FLOAT_EQ(hp + mp, 0.0f);
        }
        // At most three prices a chest, each a pick-up price of the table.
        int maxPrice = 0;
        // The dearest item of the table gives the ceiling: with a top price of 40, three items can
        // cost at most 120.
        for (const UpgradeItem& item : context.table) maxPrice = std::max(maxPrice, item.m_PickUpPrice);
        for (float gems : gemsBySeed) EXPECT_LE(gems, 3.0f * static_cast<float>(maxPrice));
        EXPECT_GT(totals[static_cast<int>(Id::TOTAL_GEMS_TO_SPEND)], 0.0f);
        // Counted again alone and out of order, these seeds must give the same gems, which shows
        // that the result depends on the seed and not on the chests counted before. Seed 30 is
        // compared with index 29, as the list starts at seed 1.
        for (int seed : {2, 30}) {
            std::map<int, float> again;
            DidarodChest::CollectPool(context, UpgradeItem{}, seed, [&again](int id, float value) { again[id] += value; });
            EXPECT_FLOAT_EQ(again[static_cast<int>(Id::TOTAL_GEMS_TO_SPEND)], gemsBySeed[static_cast<size_t>(seed - 1)]) << seed;
        }
    }
    // Shared run memory, put back so that later tests start with the cog unsold.
    DidarodChest::DidarodHasSoldCogOnString() = false;
}

// Under data collection the chest is still a shop: counting it draws on its own, and the hero entering
// its room fills the real chest just as without collection, from the same run sequence.
TEST_F(DidarodChestTest, UnderDataCollectionTheChestStillFillsWhenTheHeroEnters)
{
    ShopTemplates::RegisterTemplates();
    std::vector<std::vector<std::string>> sold;
    // The first pass gives the reference list and the second repeats it with collection on; the
    // two are compared after the loop.
    for (const bool collecting : {false, true}) {
        SCOPED_TRACE(collecting ? "collecting" : "not collecting");
        int counted = 0;
        if (collecting) {
            GeneratorLinks::RunStatisticsLink().isActive = [] { return true; };
            GeneratorLinks::RunStatisticsLink().collectData = [&counted](GeneratorLinks::DataCollectId id, float) {
                counted += id == GeneratorLinks::DataCollectId::TOTAL_DIDAROD;
            };
        }
        DidarodChest::DidarodHasSoldCogOnString() = false;
        // Both passes start from the same seed, so any draw that counting took from the run's
        // sequence would shift the second list and show up as a difference.
        engine::Random::InitState(5);
        engine::SceneObject& room = world.CreateObject("merchant room");
        Level& level = room.AddComponent<Level>();
        engine::SceneObject& root = engine::Templates::Instantiate(std::string(DidarodChest::kTemplateName), {});
        // The chest must sit under the room's level, since it fills only when the hero's current
        // level is that one.
        root.SetParent(&room, false);
        DidarodChest* chest = root.GetComponent<DidarodChest>();
        ASSERT_NE(chest, nullptr);
        ASSERT_NE(chest->m_InGameShop, nullptr);
        fake.currentLevel = nullptr;
        // Placement is triggered by hand with the level as its owner. Counting belongs to this
        // moment, while the real catalogue must stay empty until the hero arrives.
        root.GetComponent<ObjectImporter>()->m_InitEvent.Invoke({std::string(DidarodChest::kTemplateName), &level, 0, 0, 0, false});
        StepFixed();
        EXPECT_EQ(counted, collecting ? 1 : 0) << "counted once, at placement";
        EXPECT_TRUE(chest->m_InGameShop->m_ItemCatalogue.empty()) << "filled only when the hero comes in";
        fake.currentLevel = &level;
        chest->FixedUpdateStep();
        // Cleared before the room is destroyed, so the fake never keeps a pointer to a level that
        // is gone.
        fake.currentLevel = nullptr;
        EXPECT_FALSE(chest->m_InGameShop->m_ItemCatalogue.empty());
        std::vector<std::string> ids;
        for (const UpgradeItem& item : chest->m_InGameShop->m_ItemCatalogue) ids.push_back(item.m_ID);
        sold.push_back(ids);
        engine::Destroy(&room);
        StepFixed();
        // The collecting callback holds a reference to counted, a local of this pass, so it must
        // be removed before the pass ends.
        GeneratorLinks::RunStatisticsLink().isActive = nullptr;
        GeneratorLinks::RunStatisticsLink().collectData = nullptr;
    }
    EXPECT_EQ(sold[0], sold[1]) << "collection changes nothing the chest sells";
    DidarodChest::DidarodHasSoldCogOnString() = false;
}

// Opening the chest's shop checks the buffs the hero holds: a cog pool drops them before it is first
// shown (the cog stays first); a reopening shows a buff taken since as sold out, listed once, and
// leaves held items that are not buffs on sale.
TEST_F(DidarodChestTest, BuffsTheHeroHoldsAreDroppedOrSoldOutWhenTheChestOpens)
{
    // The hero owns both buffs for good, so the only difference between them below is which one is
    // held in the current run.
    Inv().AddPermItem(Def("HORSESHOE"), false, false);
    Inv().AddPermItem(Def("LUCKY_FOOD_CHARM"), false, false);
    // The return type is spelled out as a reference; left to deduction, the lambda would return a
    // copy of the shop instead of the one in the scene.
    auto chestShop = [this](std::vector<std::string> catalogue) -> InGameShop& {
        InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::DIDAROD, std::move(catalogue));
        DidarodChest& chest = shop.GetObject().AddComponent<DidarodChest>();
        chest.m_InGameShop = &shop;
        chest.m_ShopHasBeenOpen = chest.m_HasCreatedItemList = true;
        return shop;
    };
    auto shown = [] {
        std::vector<std::string> ids;
        for (int i = 0; i < Screen().TileCount(); ++i) ids.push_back(Screen().TileItem(i).m_ID);
        return ids;
    };
    fake.tempItems = {"HORSESHOE"};
    engine::Random::InitState(4);
    InGameShop& cog = chestShop({std::string(DidarodChest::kCogString), "HORSESHOE", "LUCKY_FOOD_CHARM"});
    Screen().BuildOrRestoreOffer(cog);
    const std::vector<std::string> first = shown();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), DidarodChest::kCogString);
    EXPECT_EQ(std::count(first.begin(), first.end(), "HORSESHOE"), 0) << "a held buff is not offered with the cog";
    EXPECT_LE(first.size(), 3u);

    // A reopening takes its offer from the saved items, so the catalogue is left empty. The three
    // saved items are a held buff, a buff not held and a held item that is no buff, and only the
    // first may sell out.
    InGameShop& again = chestShop({});
    again.m_ShopHasBeenOpen = true;
    again.m_SavedItemsInShop = {Def("HORSESHOE"), Def("LUCKY_FOOD_CHARM"), Def("EGG_NORMAL")};
    fake.tempItems = {"HORSESHOE", "EGG_NORMAL"};
    // The second opening is what would expose a repeated entry: the sold-out list must hold one
    // item after each pass, not one and then two.
    for (int opening = 0; opening < 2; ++opening) {
        Screen().BuildOrRestoreOffer(again);
        EXPECT_EQ(shown().size(), 3u) << "the saved offer is kept";
        ASSERT_EQ(again.m_ItemsOutOfStock.size(), 1u) << "listed once, on every reopening";
        EXPECT_EQ(again.m_ItemsOutOfStock.front().m_ID, "HORSESHOE");
    }
    EXPECT_FALSE(again.IsOutOfStock("LUCKY_FOOD_CHARM"));
    EXPECT_FALSE(again.IsOutOfStock("EGG_NORMAL")) << "only buffs are checked";
}

// The cog is offered once a run: a new run after a sold cog offers it again on its tier-2 first stage.
TEST_F(DidarodChestTest, ANewRunOffersTheCogAgain)
{
    ShopsWiring::Install();
    InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::DIDAROD, {});
    DidarodChest& chest = shop.GetObject().AddComponent<DidarodChest>();
    chest.m_InGameShop = &shop;
    // Used again after the reset, so that both halves ask about the same theme and stage and only
    // the run differs.
    auto onTierTwo = [] {
        StageController::Theme = ThemeId::SMELT_WORKS;
        StageController::Stage = 1;
    };
    onTierTwo();
    DidarodChest::DidarodHasSoldCogOnString() = false;
    // Building the pool is enough to use up the run's cog. Nothing is bought here, yet the next
    // context no longer wants it.
    chest.BuildPool(false);
    ASSERT_FALSE(shop.m_ItemCatalogue.empty());
    EXPECT_EQ(shop.m_ItemCatalogue.front().m_ID, DidarodChest::kCogString);
    EXPECT_FALSE(chest.MakeContext().cogWanted) << "sold once in this run";
    StageController::ResetGameFromStart(false, false, true, false, false);
    onTierTwo();
    EXPECT_TRUE(chest.MakeContext().cogWanted) << "the next run offers it again";
    // Theme and stage are shared by the whole program, so they go back to the values other tests
    // expect.
    StageController::Theme = ThemeId::MUSHROOM;
    StageController::Stage = 0;
    DidarodChest::DidarodHasSoldCogOnString() = false;
}

// Struck, the chest turns the hero to face it and its bubble stands aside while the shop is open;
// the bubble is back as the chest's close ends. The bubble's action strikes the chest open too.
TEST_F(DidarodChestTest, TheHeroFacesTheChestAndItsBubbleWaitsUntilTheCloseEnds)
{
    ShopTemplates::RegisterTemplates();
    struct Case {
        const char* what;
        float heroX;
        int faced;
    };
    // The chest stands between the two hero positions: from x = -30 he must turn right, which is
    // 1, and from x = 30 left, which is -1.
    const Case cases[] = {{"hero on the left", -30.0f, 1}, {"hero on the right", 30.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopUI_new::Get().Reset();
        engine::SceneObject& root = engine::Templates::Instantiate(std::string(DidarodChest::kTemplateName), {});
        DidarodChest* chest = root.GetComponent<DidarodChest>();
        ASSERT_NE(chest, nullptr);
        InfoBubble* bubble = chest->Bubble();
        ASSERT_NE(bubble, nullptr) << "the chest has a bubble";
        chest->m_HasCreatedItemList = chest->m_ShopHasBeenOpen = true;
        fake.heroX = c.heroX;
        // Zero matches neither expected direction, so a strike that turns nobody fails instead of
        // passing on the previous row's value.
        fake.faced = 0;
        chest->OnHit(false);
        EXPECT_EQ(fake.faced, c.faced);
        EXPECT_TRUE(bubble->m_InteractionActive);
        chest->Close(false);
        // Close is step 1 again, so this stops one step before kCloseEndStep; the bubble may
        // return only on the step after it.
        for (int step = 2; step < DidarodChest::kCloseEndStep; ++step) chest->FixedUpdateStep();
        EXPECT_TRUE(bubble->m_InteractionActive) << "still closing";
        chest->FixedUpdateStep();
        EXPECT_FALSE(bubble->m_InteractionActive);
        // A timer back at 0 means the close is over, and the bubble's action below can then open
        // the chest again.
        EXPECT_EQ(chest->m_CloseTimer, 0);
        bubble->m_ActionButtonEvent.Invoke(true);
        EXPECT_EQ(chest->m_OpenTimer, 1) << "the bubble's action opens the chest";
        engine::Destroy(&root);
    }
}

// While the enchantress wants the cog and the chest offers it, the owl waits by the chest once the hero
// is in its level, set up once; at the close it sees the cog bought. Otherwise no owl comes.
TEST_F(DidarodChestTest, TheOwlWaitsByAChestThatOffersTheCogWhileTheEnchantressWantsIt)
{
    OwlInstall::RegisterTemplates();
    struct Case {
        const char* what;
        bool subquest, cog;
        bool owl;
    };
    const Case cases[] = {
        {"subquest active, cog offered", true, true, true},
        {"subquest active, no cog", true, false, false},
        {"cog offered, no subquest", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeneratorLinks::StoryLink().isEnchantressSubquestActive = nullptr;
        // The row's flag is copied into the callback, which also checks the name it is asked
        // about, so a question about another subquest gets false even in the active row.
        GeneratorLinks::StoryLink().isEnchantressSubquestActive = [active = c.subquest](std::string_view subquest) {
            return active && subquest == GeneratorLinks::kSubquestBreakCogMachine;
        };
        engine::SceneObject& room = world.CreateObject("merchant room");
        Level& level = room.AddComponent<Level>();
        std::vector<std::string> pool = {"EGG_NORMAL", "KEY_WOOD"};
        // The cog goes to the front of the pool, the place the pool builder gives it.
        if (c.cog) pool.insert(pool.begin(), std::string(DidarodChest::kCogString));
        InGameShop& shop = MakeVendor(InGameShop::SHOP_TYPE::DIDAROD, pool);
        shop.GetObject().SetParent(&room, false);
        DidarodChest& chest = shop.GetObject().AddComponent<DidarodChest>();
        chest.m_InGameShop = &shop;
        chest.m_ShopHasBeenOpen = chest.m_HasCreatedItemList = true;
        // A step while the hero is elsewhere must bring no owl, even in the row where both
        // conditions hold.
        chest.FixedUpdateStep();
        EXPECT_EQ(chest.m_Owl.Get(), nullptr) << "not before the hero is in its level";
        fake.currentLevel = &level;
        // The second step repeats the same situation, so a chest that forgot it had already set up
        // its owl would bring another and fail the count below.
        chest.FixedUpdateStep();
        chest.FixedUpdateStep();
        fake.currentLevel = nullptr;
        // Holds in the rows without an owl too: the question is settled once, whatever the answer.
        EXPECT_TRUE(chest.m_OwlHasBeenInit);
        engine::SceneObject* owlObject = chest.m_Owl.Get();
        ASSERT_EQ(owlObject != nullptr, c.owl);
        EXPECT_EQ(room.GetComponentsInChildren<Owl>(true).size(), c.owl ? 1u : 0u) << "one owl at most";
        if (c.owl) {
            Owl* owl = owlObject->GetComponent<Owl>();
            ASSERT_NE(owl, nullptr);
            EXPECT_TRUE(owlObject->ActiveSelf());
            EXPECT_EQ(owl->State(), Owl::STATE::BREAK_COG_MACHINE_HOVER_DIDAROD);
            chest.Close(false);
            EXPECT_EQ(owl->State(), Owl::STATE::BREAK_COG_MACHINE_HOVER_DIDAROD) << "no hero holds the cog";
        }
        engine::Destroy(&room);
        StepFixed();
    }
    // The story link outlives the test, so the callback is removed to keep the subquest from
    // seeming active elsewhere.
    GeneratorLinks::StoryLink().isEnchantressSubquestActive = nullptr;
}

} // namespace
