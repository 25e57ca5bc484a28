// Chests: opening by a hit or by keys, the shine, the hero's collection start and the spray of food
// and fifteen gem bursts, lucky bursts, the treasure type and the hub chest looted once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/ItemsLinks.hpp"
#include "items/Modifiers.hpp"
#include "items/follow/Chest.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/follow/ChestItems.hpp"
#include "items/pickups/AutoGem.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/SideRoomOpening.hpp"
#include "items/ItemsInstall.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

// Fixture for the chest tests. The constructor makes the inventory and registers the key, chest
// and collectible templates, because MakeChest and Inventory::SpawnKey depend on them. The tests
// then drive a chest by hand through OnHit, OnPlayerContact or Open and let world frames do the
// rest.
class ChestTest : public itemstest::ItemsTest {
protected:
    ChestTest()
    {
        inv = &MakeInventory();
        ItemFollow::RegisterTemplates();
        Chest::RegisterTemplates();
        Collectible::RegisterTemplates();
    }
    ~ChestTest() override
    {
        // Stage and the save session are static state that outlives a test. Several tests here
        // switch Stage to 0, so the destructor puts it back to 1 even when an ASSERT has left the
        // test early.
        StageController::Stage = 1;
        SaveContext::SetSession(nullptr);
    }

    // Makes a hero and enters it in the stage as both m_Player and the first hero link. A second
    // call replaces the first hero in both places.
    Player& PlaceHero(engine::Vec2 at)
    {
        Player& hero = MakeHero(at);
        stage->m_Player = &hero;
        stage->m_HeroLinks[0] = &hero;
        // With its body out of the simulation the hero stays exactly where it was put, so
        // distances to the chest change only when a test or the chest itself moves the hero.
        if (auto* body = hero.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        m_Hero = &hero;
        return hero;
    }

    // The name must belong to a template that carries a Chest, as the component is dereferenced
    // straight away. Init is not called here; tests that need the pairing, saving or owl logic
    // call it themselves.
    Chest& MakeChest(std::string_view name, engine::Vec2 at = {})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(name, {at.x, at.y, 0.0f});
        return *o.GetComponent<Chest>();
    }

    // Each frame is exactly one fixed delta long, so counts of frames can be read as counts of
    // fixed steps.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    // Steps until the chest has sprayed everything; the spray step of each burst.
    std::vector<int> SprayAndRecord(Chest& chest, int limit = 400)
    {
        // Holds one entry per frame in which the gem count rose, numbered from the start of the
        // collection rather than from the call.
        std::vector<int> steps;
        int t = 0;
        int bursts = chest.TotalGemsSpawned();
        for (int i = 0; i < limit; ++i) {
            // Sampled before the frame runs. Once the collection is under way t is counted on by
            // hand, and only on the frame where it starts is t copied from the timer. A burst that
            // falls on the frame where the timer drops back to 0 therefore still gets its right
            // number, such as 64.
            const bool collecting = chest.CollectTimer() >= 1;
            world.RunFrame(engine::Time::FixedDeltaTime());
            if (collecting) ++t;
            else if (chest.CollectTimer() >= 1) t = chest.CollectTimer();
            if (chest.TotalGemsSpawned() != bursts) {
                bursts = chest.TotalGemsSpawned();
                steps.push_back(t);
            }
            // Both conditions are needed: all values sprayed and the timer back at 0, so that
            // callers can check the looted state at once. With an empty m_GemValues this holds
            // before the collection has even begun, and the loop would end on its first frame. The
            // limit bounds the wait for a chest that never gets there.
            if (bursts == static_cast<int>(chest.m_GemValues.size()) && chest.CollectTimer() == 0) break;
        }
        return steps;
    }

    Inventory* inv = nullptr;
    Player* m_Hero = nullptr;
};

TEST_F(ChestTest, AHitNormalChestShinesAndSpraysFifteenBurstsFromStepEightToSixtyFour)
{
    Player& hero = PlaceHero({0.0f, 16.0f});
    Chest& chest = MakeChest(Chest::kNormalTemplate);
    Steps(1);
    chest.OnHit(&hero, false);
    EXPECT_TRUE(chest.IsOpen());
    EXPECT_FALSE(chest.HasBeenCollected());
    const std::vector<int> steps = SprayAndRecord(chest);
    // Bursts come in pairs, on each multiple of 8 and again 3 steps later: 8 and 11, 16 and 19, up
    // to 56 and 59. The fifteenth falls on 64, so its partner at 67 never comes.
    const std::vector<int> expected = {8, 11, 16, 19, 24, 27, 32, 35, 40, 43, 48, 51, 56, 59, 64};
    EXPECT_EQ(steps, expected);
    int total = 0;
    // With a multiplier of 1 the fifteen values add up to exactly 100.
    for (int i = 0; i < Chest::kBurstCount; ++i) total += chest.BurstValue(i);
    EXPECT_EQ(total, 100);
    EXPECT_TRUE(chest.HasBeenCollected());
    EXPECT_FALSE(chest.ShineShown());
    // A looted chest hit again stays looted.
    chest.OnHit(&hero, false);
    // IsOpen covers only the time between opening and looting. A looted chest answers false here,
    // and HasBeenCollected is the lasting mark.
    EXPECT_FALSE(chest.IsOpen());
    EXPECT_TRUE(hero.IsState(Player::CHEST_COLLECT));
    EXPECT_EQ(hero.GetCurrentAnimation(), "big_gem_collect");
    // The hero's colliders came back from "Invincible".
    const engine::SceneObject* colliders = hero.GetObject().FindChild("colliders");
    ASSERT_NE(colliders, nullptr);
    EXPECT_EQ(colliders->Layer(), engine::Layers::NameToLayer("Player"));
}

TEST_F(ChestTest, TheLockThrowAndGoldSparklesDrawOnTheRunGeneratorInOrder)
{
    Player& hero = PlaceHero({0.0f, 5000.0f});   // out of reach: the chest only shines
    Chest& chest = MakeChest(Chest::kNormalTemplate);
    Steps(1);
    // The fixed seed makes the won and lost counts below the same on every run. The recorder is
    // created after seeding and before the hit, so the first draws it sees are those of the lock
    // throw.
    engine::Random::InitState(124);
    engine::RandomDrawRecorder rec;
    chest.OnHit(&hero, false);
    // The lock particle is thrown by x in [-70, 70], then y in [180, 260].
    ASSERT_EQ(rec.Count(), 2);
    EXPECT_EQ(rec.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
    EXPECT_EQ(rec.Draws()[0].a, -70.0);
    EXPECT_EQ(rec.Draws()[0].b, 70.0);
    EXPECT_EQ(rec.Draws()[1].kind, engine::DrawKind::RANGE_FLOAT);
    EXPECT_EQ(rec.Draws()[1].a, 180.0);
    EXPECT_EQ(rec.Draws()[1].b, 260.0);
    // Per step: nothing; a sure sparkle (variant 0..2, x in [-16, 16], y in [-4, 18]); or the
    // half-beat chance in 0..1, followed by a sparkle only on 0.
    using K = engine::DrawKind;
    // True when the draws from index i to the end are exactly one sparkle. The size test comes
    // first, which keeps the indexing in range and also rejects a step that draws anything more.
    // The upper bound of the integer range is exclusive, so 0 to 3 yields variants 0, 1 and 2.
    auto sparkleAt = [&](size_t i) {
        const auto& d = rec.Draws();
        return d.size() == i + 3 && d[i].kind == K::RANGE_INT && d[i].a == 0 && d[i].b == 3 &&
               d[i + 1].kind == K::RANGE_FLOAT && d[i + 1].a == -16 && d[i + 1].b == 16 &&
               d[i + 2].kind == K::RANGE_FLOAT && d[i + 2].a == -4 && d[i + 2].b == 18;
    };
    int sure = 0, won = 0, lost = 0;
    for (int step = 0; step < 200; ++step) {
        // Clearing before each step makes the recorded draws belong to that step alone, so they
        // can be matched by index.
        rec.Clear();
        Steps(1);
        const auto& d = rec.Draws();
        if (d.empty()) continue;
        // Both kinds of beat open with an integer draw from 0; only the upper bound tells them
        // apart, 2 for the chance and 3 for a sparkle's variant.
        if (d[0].kind == K::RANGE_INT && d[0].a == 0 && d[0].b == 2) {
            if (d[0].result == 0) {
                // Index 0 is the chance draw itself, so the sparkle's three draws start at 1.
                EXPECT_TRUE(sparkleAt(1)) << step;
                ++won;
            } else {
                EXPECT_EQ(d.size(), 1u) << step;
                ++lost;
            }
        } else {
            EXPECT_TRUE(sparkleAt(0)) << step;
            ++sure;
        }
    }
    ASSERT_TRUE(chest.ShineShown());
    // Steps without draws are skipped in the loop, so a chest that never sparkled would pass it
    // without a failure. These minimums make sure that each branch was really taken.
    EXPECT_GE(sure, 10);
    EXPECT_GE(won + lost, 10);
    EXPECT_GT(won, 0);
    EXPECT_GT(lost, 0);
    EXPECT_LE(sure - (won + lost), 1) << "sure beats and chance beats alternate every eight steps";
}

TEST_F(ChestTest, TheCollectionWaitsForTheHeroToComeWithinReach)
{
    Player& hero = PlaceHero({200.0f, 16.0f});
    Chest& chest = MakeChest(Chest::kNormalTemplate);
    Steps(1);
    chest.OnHit(&hero, false);
    // Long enough for the shine to appear, which shows that the timer stays at 0 because of the
    // distance and not because the chest is still opening.
    Steps(120);
    EXPECT_TRUE(chest.ShineShown());
    EXPECT_EQ(chest.CollectTimer(), 0);
    hero.GetObject().SetPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
    Steps(1);
    EXPECT_GE(chest.CollectTimer(), 1);
    // The hero kneels at the chest's left.
    EXPECT_FLOAT_EQ(hero.GetObject().Position().x, -6.0f);
    EXPECT_FLOAT_EQ(hero.GetObject().Position().y, 16.0f);
}

// Rounding down happens for each burst, not on the sum. At 1.25 a burst of 10 gives 12 (from
// 12.5), 5 gives 6 (from 6.25) and 3 gives 3 (from 3.75), so the chest pays 120 in all, where
// flooring the total of 100 x 1.25 would give 125.
TEST_F(ChestTest, BurstValuesFloorTheChestMultiplier)
{
    struct Case {
        const char* what;
        std::string_view chest;
        bool horseshoe;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"normal x 1", Chest::kNormalTemplate, false, {10, 5, 10, 4, 10, 4, 20, 10, 5, 5, 5, 2, 2, 5, 3}},
        {"locked x 2", Chest::kLockedTemplate, false, {20, 10, 20, 8, 20, 8, 40, 20, 10, 10, 10, 4, 4, 10, 6}},
        {"normal x 1.25", Chest::kNormalTemplate, true, {12, 6, 12, 5, 12, 5, 25, 12, 6, 6, 6, 2, 2, 6, 3}},
    };
    Player& hero = PlaceHero({500.0f, 0.0f});
    for (const Case& c : cases) {
        // The buff is set before the chest is made, and the values are read without opening it.
        hero.BUFF_HORSESHOE = c.horseshoe;
        Chest& chest = MakeChest(c.chest);
        std::vector<int> got;
        for (int i = 0; i < Chest::kBurstCount; ++i) got.push_back(chest.BurstValue(i));
        EXPECT_EQ(got, c.values) << c.what;
    }
    hero.BUFF_HORSESHOE = false;
}

TEST_F(ChestTest, MoreGemsMakesThreeDistinctBurstsLuckyAndStopsTheSparkles)
{
    Player& hero = PlaceHero({0.0f, 16.0f});
    hero.BUFF_HORSESHOE = true;
    Chest& chest = MakeChest(Chest::kNormalTemplate);
    Steps(1);
    chest.OnHit(&hero, false);
    // Waits for the first step of the collection, since the lucky bursts are looked at from then
    // on. The assertion after the loop tells a real start from a wait that ran out.
    for (int i = 0; i < 200 && chest.CollectTimer() == 0; ++i) Steps(1);
    ASSERT_GE(chest.CollectTimer(), 1);
    ASSERT_EQ(chest.LuckyStates().size(), 15u);
    int lucky = 0;
    // Each true adds 1. Because there is one flag per burst, a burst picked twice would still
    // count once, so a sum of 3 proves three different bursts.
    for (bool b : chest.LuckyStates()) lucky += b;
    EXPECT_EQ(lucky, 3);
    EXPECT_FALSE(chest.m_DoGoldSparkles);
    hero.BUFF_HORSESHOE = false;
}

TEST_F(ChestTest, WithoutMoreGemsNoBurstIsLucky)
{
    Player& hero = PlaceHero({0.0f, 16.0f});
    Chest& chest = MakeChest(Chest::kNormalTemplate);
    Steps(1);
    chest.OnHit(&hero, false);
    for (int i = 0; i < 200 && chest.CollectTimer() == 0; ++i) Steps(1);
    ASSERT_GE(chest.CollectTimer(), 1);
    // Without the buff the list stays empty instead of holding fifteen false entries, so code that
    // indexes it must check its size first.
    EXPECT_TRUE(chest.LuckyStates().empty());
    EXPECT_TRUE(chest.m_DoGoldSparkles);
}

TEST_F(ChestTest, EmptyGemValuesSprayNothingAndTheCollectionStillEnds)
{
    Player& hero = PlaceHero({0.0f, 16.0f});
    Chest& chest = MakeChest(Chest::kNormalTemplate);
    chest.m_GemValues.clear();
    Steps(1);
    chest.OnHit(&hero, false);
    // Covers both the wait for the shine and the whole collection. With no values the spray has
    // nothing to count, yet the chest must still reach its looted state.
    Steps(100);
    EXPECT_EQ(chest.TotalGemsSpawned(), 0);
    EXPECT_TRUE(chest.HasBeenCollected());
}

// leftAfterOne is what the chest still asks for after one key. A wooden key covers one lock of two
// and leaves 1, while a skeleton key takes a count of 3 straight to 0.
TEST_F(ChestTest, LockedChestTakesKeysFromTheChainAndASkeletonKeyCoversThree)
{
    struct Case {
        const char* key;
        int required;
        int leftAfterOne;
    };
    const Case cases[] = {{"key_metal", 1, 0}, {"key_wood", 2, 1}, {"key_skeleton", 3, 0}};
    for (const Case& c : cases) {
        // Clears the chain first, so that a key left from the case before cannot be the one this
        // chest takes.
        inv->DestroyAllFollowItems();
        Player& hero = PlaceHero({0.0f, 16.0f});
        Chest& chest = MakeChest(Chest::kLockedTemplate, {0.0f, 0.0f});
        chest.m_KeysRequiredLeft = c.required;
        engine::SceneObject* key = Inventory::SpawnKey(c.key, {0.0f, 16.0f, 0.0f}, false);
        ASSERT_NE(key, nullptr);
        ItemFollow& item = *key->GetComponent<ItemFollow>();
        // Only a key that was picked up and follows the hero can be handed over, so a failed
        // pick-up would make the rest of the case meaningless.
        ASSERT_TRUE(item.PickUp(false, true)) << c.key;
        // A plain hit only rattles the lock.
        chest.OnHit(&hero, false);
        EXPECT_EQ(chest.KeysRequiredLeft(), c.required) << c.key;
        EXPECT_EQ(item.TargetKeyhole(), nullptr) << c.key;
        chest.OnPlayerContact();
        // The count drops as soon as the key is assigned, before it has flown to the lock. The key
        // remembers the chest as its keyhole from then on.
        EXPECT_EQ(chest.KeysRequiredLeft(), c.leftAfterOne) << c.key;
        EXPECT_EQ(item.TargetKeyhole(), &chest) << c.key;
        // The same key is not handed over twice.
        chest.OnPlayerContact();
        // The wooden key gives this check its force: the chest still wants one more, but the only
        // key in the chain already has a target, so the count stays at 1.
        EXPECT_EQ(chest.KeysRequiredLeft(), c.leftAfterOne) << c.key;
        engine::Destroy(&chest.GetObject());
        engine::Destroy(&hero.GetObject());
        Steps(1);
    }
}

TEST_F(ChestTest, TheKeysLastUnlockOpensTheLockedChest)
{
    Player& hero = PlaceHero({0.0f, 16.0f});
    Chest& chest = MakeChest(Chest::kLockedTemplate, {0.0f, 0.0f});
    engine::SceneObject* key = Inventory::SpawnKey("key_metal", {0.0f, 16.0f, 0.0f}, false);
    ItemFollow& item = *key->GetComponent<ItemFollow>();
    ASSERT_TRUE(item.PickUp(false, true));
    // The second argument makes the difference to a plain hit: with true the hit takes a key from
    // the chain just as contact does.
    chest.OnHit(&hero, true);
    EXPECT_EQ(chest.KeysRequiredLeft(), 0);
    // A locked chest needing no keys ignores further hits.
    chest.OnHit(&hero, true);
    EXPECT_FALSE(chest.IsOpen());
    int steps = 0;
    // A count of 0 does not open the chest by itself. It opens only when the key has arrived, so
    // the test steps until then, for at most 300 steps.
    for (; steps < 300 && !chest.IsOpen(); ++steps) Steps(1);
    EXPECT_TRUE(chest.IsOpen());
    // The key's burst plays out and the key is gone.
    Steps(30);
    EXPECT_EQ(inv->FollowItems().size(), 0u);
}

TEST_F(ChestTest, TreasureTypeByChestAndDropRule)
{
    PlaceHero({500.0f, 0.0f});
    Chest& normal = MakeChest(Chest::kNormalTemplate);
    EXPECT_EQ(normal.ChooseTreasureType(), Player::CollectTreasureType::RANDOM);
    StageController::Stage = 0;
    EXPECT_EQ(normal.ChooseTreasureType(), Player::CollectTreasureType::GEM);
    StageController::Stage = 1;
    // A locked chest whose drop rule answers temporary health gives a heart container.
    Chest& locked = MakeChest(Chest::kLockedTemplate);
    bool sawHeart = false;
    bool sawOther = false;
    for (int seed = 1; seed < 200 && !(sawHeart && sawOther); ++seed) {
        engine::Random::InitState(seed);
        const Modifiers::TEMP_HEALTH_OR_MAGIC rule = Modifiers::GetLockedChestTempHealthOrMagic();
        // The same seed is set before each of the two calls, so the chest rolls what the bare rule
        // has just rolled. This works only while the rule's roll is the first draw in
        // ChooseTreasureType; a draw placed before it would break the match.
        engine::Random::InitState(seed);
        const Player::CollectTreasureType type = locked.ChooseTreasureType();
        if (rule == Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_HEALTH) {
            EXPECT_EQ(type, Player::CollectTreasureType::TEMP_HEART_CONTAINER) << seed;
            sawHeart = true;
        } else if (rule == Modifiers::TEMP_HEALTH_OR_MAGIC::OTHER) {
            EXPECT_EQ(type, Player::CollectTreasureType::RANDOM) << seed;
            sawOther = true;
        }
    }
    // Answers other than these two are passed over in the loop, so both flags must be checked to
    // know that each outcome was met.
    EXPECT_TRUE(sawHeart);
    EXPECT_TRUE(sawOther);
}

TEST_F(ChestTest, ALockedChestWithAHeartContainerStillSprays)
{
    int seed = 1;
    for (; seed < 500; ++seed) {
        engine::Random::InitState(seed);
        if (Modifiers::GetLockedChestTempHealthOrMagic() == Modifiers::TEMP_HEALTH_OR_MAGIC::TEMP_HEALTH) break;
    }
    Player& hero = PlaceHero({0.0f, 16.0f});
    Chest& chest = MakeChest(Chest::kLockedTemplate);
    chest.m_KeysRequiredLeft = 0;
    // Sparkles draw on the run generator before the collection starts; without them the drop
    // rule's roll is the step's first draw.
    chest.m_DoGoldSparkles = false;
    chest.Open(&hero);
    for (int i = 0; i < 200 && chest.CollectTimer() == 0; ++i) {
        // The step on which the collection starts is not known beforehand. Seeding before every
        // step makes sure that the treasure roll gets the chosen seed whichever step it falls on.
        engine::Random::InitState(seed);
        Steps(1);
    }
    ASSERT_GE(chest.CollectTimer(), 1);
    EXPECT_EQ(hero.m_CollectTreasureType, Player::CollectTreasureType::TEMP_HEART_CONTAINER);
    EXPECT_EQ(Player::ChooseChestItem(hero.m_CollectTreasureType, false), ChestBigGemExtraAnimation::TYPE::TEMP_HEART_CONTAINER);
    Steps(100);
    // The heart container is held up in addition to the gems, not in their place: all fifteen
    // bursts still come.
    EXPECT_EQ(chest.TotalGemsSpawned(), 15);
}

TEST_F(ChestTest, AHubChestIsLootedOnceAndGoneOnTheNextVisit)
{
    StageController::Stage = 0;
    Player& hero = PlaceHero({0.0f, 16.0f});
    ObjectImporter::INIT_DATA data;
    data.xEditorTile = 14;   // a guild reward tile
    data.yEditorTile = 7;
    // The save keeps one bit per guild reward, found from the tile. A negative index means that
    // the tile has none, and the bit checks below would be pointless.
    const int bit = GameSessionController::GetGuildSavedObjectIndex(nullptr, 14, 7);
    ASSERT_GE(bit, 0);
    Chest& chest = MakeChest(Chest::kNormalTemplate);
    chest.Init(data);
    Steps(1);
    EXPECT_FALSE(SaveManager::GetBitValue(Chest::kGuildRewardKey, bit));
    chest.OnHit(&hero, false);
    for (int i = 0; i < 200 && chest.CollectTimer() == 0; ++i) Steps(1);
    ASSERT_GE(chest.CollectTimer(), 1);
    // Marked as the spray starts.
    EXPECT_TRUE(SaveManager::GetBitValue(Chest::kGuildRewardKey, bit));
    // A second chest with the same tile data stands for the next visit. The saved bit is all that
    // links it to the first. The handle reads as null once the object is destroyed, where a plain
    // reference would dangle.
    engine::Handle<engine::SceneObject> second(&engine::Templates::Instantiate(Chest::kNormalTemplate));
    second->GetComponent<Chest>()->Init(data);
    Steps(2);
    EXPECT_FALSE(second.Get());
}

// Init of a locked chest normally adds one entry to KeyLockMatches. While NumberOfLocksLeftToForce
// is above 0 it uses up one of those instead and adds no pair, so the count goes from 1 to 0 and
// the list stays at one entry.
TEST_F(ChestTest, ALockedReplaceableChestOpensALockPairUnlessLocksAreStillToBeForced)
{
    MakeChest(Chest::kLockedTemplate).Init({});
    EXPECT_EQ(stage->KeyLockMatches.size(), 1u);
    stage->NumberOfLocksLeftToForce = 1;
    MakeChest(Chest::kLockedTemplate).Init({});
    EXPECT_EQ(stage->KeyLockMatches.size(), 1u);
    EXPECT_EQ(stage->NumberOfLocksLeftToForce, 0);
    // A normal chest pairs nothing.
    MakeChest(Chest::kNormalTemplate).Init({});
    EXPECT_EQ(stage->KeyLockMatches.size(), 1u);
    // Every chest of the three is listed here, locked or not, and whether or not it made a pair.
    EXPECT_EQ(stage->m_NonSideRoomSecretItems.size(), 3u);
}

TEST_F(ChestTest, SideRoomSwapKnowsChests)
{
    ItemsInstall::InstallLinks();
    // The hook is filled by InstallLinks and called on the next lines, so its presence is asserted
    // first.
    ASSERT_TRUE(SideRoomOpeningLinks::Get().isChest);
    EXPECT_TRUE(SideRoomOpeningLinks::Get().isChest(MakeChest(Chest::kLockedTemplate).GetObject()));
    EXPECT_FALSE(SideRoomOpeningLinks::Get().isChest(world.CreateObject("stone")));
}

} // namespace

namespace {

// Fixture for the items shown in the hero's hands. They are created straight from their templates,
// without a chest or a hero.
class ChestItemTest : public itemstest::ItemsTest {
protected:
    ChestItemTest()
    {
        AutoGem::RegisterTemplates();
        ChestNpcGemRing::RegisterTemplates();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }
};

TEST_F(ChestItemTest, EveryHeldItemTemplateCarriesItsTypeAndItsSparksShrinkAway)
{
    // Walks the enum by number, which relies on its values running without gaps from 0 to
    // GENIE_GEM. A type added after GENIE_GEM is not covered until this bound is moved.
    for (int t = 0; t <= static_cast<int>(ChestBigGemExtraAnimation::TYPE::GENIE_GEM); ++t) {
        const auto type = static_cast<ChestBigGemExtraAnimation::TYPE>(t);
        if (type == ChestBigGemExtraAnimation::TYPE::NPC_GEMS) continue;
        const std::string_view name = Player::HeldChestItemTemplate(type);
        ASSERT_TRUE(engine::Templates::Has(name)) << name;
        engine::Handle<engine::SceneObject> o(&engine::Templates::Instantiate(name));
        ChestBigGemExtraAnimation* item = o->GetComponent<ChestBigGemExtraAnimation>();
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->m_Type, type) << name;
        // 0.98 per frame: below 0.15 after 94 frames.
        Frames(90);
        EXPECT_FALSE(item->SparkBackgroundHidden()) << name;
        Frames(10);
        EXPECT_TRUE(item->SparkBackgroundHidden()) << name;
        // Only the spark background goes away by itself; the item stays until something destroys
        // it.
        ASSERT_TRUE(o.Get());
        engine::Destroy(o.Get());
        Frames(1);
    }
}

TEST_F(ChestItemTest, TheEndOfTheSequenceRemovesWhicheverItemIsShown)
{
    engine::Handle<engine::SceneObject> a(&engine::Templates::Instantiate("chest big gem collect"));
    engine::Handle<engine::SceneObject> b(&engine::Templates::Instantiate("chest key wood collect"));
    Frames(1);
    // Called on one item, yet both must go: the end of the sequence does not need to know which
    // item is on show.
    a->GetComponent<ChestBigGemExtraAnimation>()->DestroyAnimation();
    Frames(2);
    EXPECT_FALSE(a.Get());
    EXPECT_FALSE(b.Get());
}

TEST_F(ChestItemTest, TheGiftRingSpreadsToItsRadiusAndAnOverrideIsPaidAtOnce)
{
    struct Case {
        int stage;
        int override;
        int runGold;
        int totalGold;
    };
    // An override of 0 pays nothing. In a run the 35 goes to GoldInRun, while at stage 0 it goes
    // to totalGold and is also written to the save. The amount is there in full after one frame,
    // not gem by gem.
    for (const Case& c : {Case{1, 0, 0, 0}, Case{1, 35, 35, 0}, Case{0, 35, 0, 35}}) {
        StageController::Stage = c.stage;
        StageController::GoldInRun = 0;
        StageController::totalGold = 0;
        engine::SceneObject& o = engine::Templates::Instantiate("chest npc gem collect");
        o.GetComponent<ChestBigGemExtraAnimation>()->SetNPCGemValueOverride(c.override);
        ChestNpcGemRing& ring = *o.GetComponent<ChestNpcGemRing>();
        Frames(1);
        EXPECT_EQ(ring.Ring().size(), 8u);
        EXPECT_EQ(StageController::GoldInRun, c.runGold);
        EXPECT_EQ(StageController::totalGold, c.totalGold);
        if (c.stage == 0) {
            EXPECT_EQ(SaveManager::GetInt(GameSessionController::kTotalGoldKey, 0), c.totalGold);
        }
        EXPECT_GT(ring.Radius(), 6.0f);
        engine::Destroy(&o);
        Frames(1);
    }
    // This fixture has no destructor that restores Stage, unlike ChestTest, so the test does it
    // itself.
    StageController::Stage = 1;
}

} // namespace

namespace {

TEST_F(ChestTest, AnOpenedLockedChestGivesNoKeyForItsOwnPairButOthersDo)
{
    PlaceHero({500.0f, 0.0f});
    StageController::Stage = 1;
    Chest& locked = MakeChest(Chest::kLockedTemplate, {0.0f, 0.0f});
    locked.Init({});
    ASSERT_EQ(stage->KeyLockMatches.size(), 1u);
    // A seed whose drop rule leaves the locked chest to the ordinary choice.
    int seed = 1;
    for (; seed < 500; ++seed) {
        engine::Random::InitState(seed);
        if (Modifiers::GetLockedChestTempHealthOrMagic() == Modifiers::TEMP_HEALTH_OR_MAGIC::OTHER) break;
    }
    ASSERT_LT(seed, 500);
    // The search above has used up the roll, so the seed is set again for the chest to get the
    // same answer.
    engine::Random::InitState(seed);
    EXPECT_NE(locked.ChooseTreasureType(), Player::CollectTreasureType::KEY) << "no key for the lock just opened";
    EXPECT_TRUE(stage->KeyLockMatches.front().matched) << "its pair is spent all the same";
    // A second lock's pair makes an ordinary chest just below it give the key.
    Chest& secondLock = MakeChest(Chest::kLockedTemplate, {0.0f, 200.0f});
    secondLock.Init({});
    ASSERT_EQ(stage->KeyLockMatches.size(), 2u);
    // The first pair is already matched, so only the second lock can still ask for a key. The
    // chest lies 10 units below that lock and 40 to its side.
    Chest& normal = MakeChest(Chest::kNormalTemplate, {40.0f, 190.0f});
    EXPECT_EQ(normal.ChooseTreasureType(), Player::CollectTreasureType::KEY);
}

} // namespace

namespace {
// The chest of a "FIND_OWL" side room asks for the owl perched on it (with the chest's cell) and tells
// it once when it opens; without one it warns and opens as usual. Other side rooms ask nothing.
TEST_F(ChestTest, AFindOwlChestPerchesTheOwlAndTellsItOnceWhenOpened)
{
    struct Case {
        const char* quest;
        bool owlThere;
        int asked;
        int told;
    };
    const Case cases[] = {{"FIND_OWL", true, 1, 1}, {"FIND_OWL", false, 1, 0}, {"BLOW_UP_WALL", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quest << (c.owlThere ? " with owl" : " without owl"));
        PickupStoryLinks::Get().perchOwlOnChest = nullptr;
        int asked = 0;
        int told = 0;
        std::pair<int, int> cell{-1, -1};
        // The hook returns the function to call on opening, or an empty one when there is no owl.
        // It captures the loop's locals by reference, so it has to be taken out again before the
        // case ends.
        PickupStoryLinks::Get().perchOwlOnChest = [&](engine::SceneObject&, Level*, int x, int y) -> std::function<void()> {
            ++asked;
            cell = {x, y};
            if (!c.owlThere) return nullptr;
            return [&told] { ++told; };
        };
        engine::SceneObject& roomObject = world.CreateObject("side room");
        Level& room = roomObject.AddComponent<Level>();
        room.m_IsSideRoom = true;
        room.m_SideRoomInfo.questID = c.quest;
        ObjectImporter::INIT_DATA data;
        data.level = &room;
        data.xEditorTile = 9;
        data.yEditorTile = 4;
        Chest& chest = MakeChest(Chest::kNormalTemplate);
        // The capture must exist before Init, because that is where the missing owl is reported.
        engine::LogCapture log;
        chest.Init(data);
        EXPECT_EQ(asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(cell, (std::pair<int, int>{9, 4}));
        }
        EXPECT_EQ(log.Contains(engine::LogLevel::WARNING, "chest: no owl character"), c.asked == 1 && !c.owlThere);
        // Opened twice to show that the owl is told only once. No hero is needed for this, so null
        // is passed.
        chest.Open(nullptr);
        chest.Open(nullptr);
        EXPECT_EQ(told, c.told);
        PickupStoryLinks::Get().perchOwlOnChest = nullptr;
        engine::Destroy(&chest.GetObject());
        engine::Destroy(&roomObject);
        Steps(1);
    }
}
} // namespace
