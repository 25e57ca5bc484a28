/*
 * Checks how StageController settles a stage's secret items after its levels are placed: which
 * hidden secrets stay, which big gems turn into cogs, keys, bombs, relics or buff bags, and which
 * chests turn into relic chests. The tests fill the controller's lists (gems, secrets, dirt piles,
 * and the pairs of locks, bombable walls and nests), run PickRandomSecretItems on one of them and
 * look at the lists, counters and new child objects. Questions about hero, quests and pickups go
 * through SecretItemLinks, answered here by a fake with settable fields. Where chance decides, a
 * test uses wide bounds or records the draws themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SessionFixture.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/World.hpp"
#include "stage/RoomBuild.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "stage/services/SecretItemLinks.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

namespace {

// Gives each test a world with a StageController that has already run one frame. Stage is a static
// and is put back to 0 afterwards.
class SecretItemsTest : public SessionTest {
protected:
    SecretItemsTest()
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        RunFrame(0.02);
    }
    ~SecretItemsTest() override { StageController::Stage = 0; }
    // A bare object at x = 0 whose height is all that matters. Later tests use it for a bombable
    // wall or an egg nest as well, since a pair needs only an object with a position.
    engine::SceneObject& Lock(float y)
    {
        engine::SceneObject& lock = world.CreateObject("lock");
        lock.SetPosition(engine::Vec3{0.0f, y, 0.0f});
        return lock;
    }
    // Owned by its object in the world; the fixture only points to it.
    StageController* stage = nullptr;
};

// The escape room's bombable wall shuts the owl and the ravada vuzazi out of its side room; any
// wall is a bomb's forced pair.
TEST_F(SecretItemsTest, TheEscapeRoomsBombableWallBecomesTheSideRoomBlockade)
{
    BombableWall::RegisterTemplates();
    struct Case {
        const char* what;
        const char* questId;
        bool sideRoom;
        bool blockade;
    };
    // The blockade needs the quest id BLOW_UP_WALL on a level that is not itself the side room.
    // The pair in BombWallMatches is expected in all three cases.
    const Case cases[] = {
        {"a level planning the escape room", "BLOW_UP_WALL", false, true},
        {"the side room itself", "BLOW_UP_WALL", true, false},
        {"another quest's room", "FIND_OWL", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Handles and pairs of the previous case would otherwise pass for results of this one.
        stage->m_SideRoomBlockadeForOwl = {};
        stage->m_SideRoomBlockadeForRavadaVuzazi = {};
        stage->BombWallMatches.clear();
        Level& level = MakeLevel({0.0f, 0.0f});
        level.m_IsSideRoom = c.sideRoom;
        level.m_SideRoomInfo.questID = c.questId;
        engine::SceneObject* wall = engine::Templates::TryInstantiate("Bombable_wall_1");
        ASSERT_NE(wall, nullptr);
        wall->GetComponent<ObjectImporter>()->ApplyInitData({"Bombable_wall_1", &level, 5, 6, 0, false});
        EXPECT_EQ(stage->m_SideRoomBlockadeForOwl.Get() == wall, c.blockade);
        EXPECT_EQ(stage->m_SideRoomBlockadeForRavadaVuzazi.Get() == wall, c.blockade);
        ASSERT_EQ(stage->BombWallMatches.size(), 1u);
        EXPECT_EQ(stage->BombWallMatches[0].objectToMatch.Get(), wall);
        // The frame after the two Destroy calls lets the next case begin without this level and
        // wall.
        engine::Destroy(&level.GetObject());
        engine::Destroy(wall);
        RunFrame(0.02);
    }
}

TEST_F(SecretItemsTest, ForcedPairsReachByHeightAboveTheLock)
{
    struct Case {
        const char* what;
        float above;
        bool verava;
        int stageNumber;
        int expectOf100;   // pairs matched out of 100 tries
    };
    // The first number is the gem's height over a lock at 0, so -50 puts the lock above the gem,
    // and then nothing matches. At 2000 a path lock matches each time on stage 3 but only about
    // one time in ten on stage 2.
    const Case cases[] = {{"a lock 50 above the gem", -50.0f, false, 1, 0},
                          {"a gem 1000 above a lock", 1000.0f, false, 1, 100},
                          {"a gem 2000 above a path lock on stage 3", 2000.0f, true, 3, 100},
                          {"a gem 2000 above a path lock elsewhere", 2000.0f, true, 2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Stage = c.stageNumber;
        engine::SceneObject& lock = Lock(0.0f);
        int matched = 0;
        for (int i = 0; i < 100; ++i) {
            // A matched pair is not offered again, so each try needs a fresh one with both flags
            // false.
            stage->KeyLockMatches = {{engine::Handle<engine::SceneObject>(&lock), false, false, c.verava}};
            StageController::OBJECT_PAIR_MATCH* pair =
                StageController::ShouldForceMatch({0.0f, c.above, 0.0f}, StageController::OBJECT_PAIR_TYPE::LOCK);
            if (pair) {
                ++matched;
                EXPECT_TRUE(pair->matched);
                EXPECT_TRUE(pair->hasBeenMatched);
            }
        }
        // Cases of 0 and 100 must hit exactly. The one-in-ten case accepts 1 to 19 matches, three
        // standard deviations (about 3 each) around 10.
        EXPECT_NEAR(matched, c.expectOf100, c.expectOf100 == 10 ? 9 : 0);
        stage->KeyLockMatches.clear();
    }
}

TEST_F(SecretItemsTest, AMatchedPairIsSkippedUntilItsItemReleasesIt)
{
    engine::SceneObject& lock = Lock(0.0f);
    stage->KeyLockMatches = {{engine::Handle<engine::SceneObject>(&lock)}};
    // The first call takes the only pair, so the second, with the same position, finds none.
    ASSERT_NE(StageController::ShouldForceMatch({0, 10, 0}, StageController::OBJECT_PAIR_TYPE::LOCK), nullptr);
    EXPECT_EQ(StageController::ShouldForceMatch({0, 10, 0}, StageController::OBJECT_PAIR_TYPE::LOCK), nullptr);
    struct Case {
        const char* item;
        double expected;
    };
    // Glass: 38 % plus 8 % of the rest; wood: 15 % plus 8 % of the rest; others 8 %.
    const Case cases[] = {{"Key_glass", 0.38 + 0.62 * 0.08}, {"Key_wood", 0.15 + 0.85 * 0.08}, {"Key_metal", 0.08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        int released = 0;
        // With 4000 tries the standard deviation is below 0.008, so a tolerance of 0.03 rarely
        // fails by chance yet still tells the three items apart.
        constexpr int kTries = 4000;
        for (int i = 0; i < kTries; ++i) {
            StageController::OBJECT_PAIR_MATCH pair;
            pair.matched = true;
            StageController::SetItem(pair, c.item);
            // SetItem clears matched when it releases the pair, so a cleared flag counts as one.
            released += !pair.matched;
        }
        EXPECT_NEAR(static_cast<double>(released) / kTries, c.expected, 0.03);
    }
}

TEST_F(SecretItemsTest, HiddenWallSecretsStayOneInTwoAndLeaveTheirLockPair)
{
    // A reference to the stage's own list, not a copy, so the pass works on the real entries.
    std::vector<engine::Handle<engine::SceneObject>>& items = stage->m_NonSideRoomSecretItems;
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject& o = world.CreateObject("Chest_locked");
        o.AddComponent<InsideWallSecret>().m_InsideWall = true;
        items.emplace_back(&o);
        stage->KeyLockMatches.push_back({engine::Handle<engine::SceneObject>(&o)});
    }
    struct Case {
        const char* what;
        ThemeId theme;
        bool keepsAll;
    };
    // The order matters: the first case leaves all 40 secrets and pairs in place for the second,
    // which hides some and drops their pairs.
    const Case cases[] = {{"crystal core keeps every secret", ThemeId::CHRYSTAL_CORE, true},
                          {"elsewhere about half stay", ThemeId::MUSHROOM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        stage->PickRandomSecretItems(items);
        int active = 0;
        for (auto& h : items) active += h->ActiveSelf();
        if (c.keepsAll) {
            EXPECT_EQ(active, 40);
            EXPECT_EQ(stage->KeyLockMatches.size(), 40u);
        } else {
            // With 40 secrets at one in two, 20 are expected and the standard deviation is about
            // 3.2, so 9 to 31 leaves ample room for chance.
            EXPECT_GT(active, 8);
            EXPECT_LT(active, 32);
            EXPECT_EQ(stage->KeyLockMatches.size(), static_cast<size_t>(active)) << "a hidden secret is no lock's object";
            for (auto& h : items) EXPECT_EQ(h->GetComponent<InsideWallSecret>()->m_IsAccessible, h->ActiveSelf());
        }
    }
}

TEST_F(SecretItemsTest, ABonusWellKeepsTheSecretsAsPlaced)
{
    LevelGenerator generator;
    generator.m_WellParameters->wellType = WellType::BONUS;
    stage->m_LevelGenerator = &generator;
    engine::SceneObject& o = world.CreateObject("Chest");
    o.AddComponent<InsideWallSecret>().m_InsideWall = true;
    stage->m_NonSideRoomSecretItems.emplace_back(&o);
    // Repeated because a single pass would leave the chest active about half the time even without
    // the rule for bonus wells.
    for (int i = 0; i < 10; ++i) stage->PickRandomSecretItems(stage->m_NonSideRoomSecretItems);
    EXPECT_TRUE(o.ActiveSelf());
    // The generator is a local of this test and the stage outlives it, so the pointer is taken
    // back.
    stage->m_LevelGenerator = nullptr;
}

// A big gem's pickup fields as the fake items link reads them.
class FakeGem : public engine::Component {
public:
    Level* level = nullptr;
    int value = 100;
    bool insideDirt = false;
    int cogIndex = -1;
};

// Answers the pass's questions from the public fields below and records its calls. With the
// defaults a gem gets no swap, no chest is exchanged and no buff is on offer, so a test sets only
// what it is about.
class FakeSecretItems : public ISecretItems {
public:
    SecretGemInfo BigGem(engine::SceneObject& gem) override
    {
        const FakeGem* g = gem.GetComponent<FakeGem>();
        // An object without a FakeGem gets an empty answer, so plain chests and secrets are not
        // taken for gems.
        if (!g) return {};
        return {true, g->level, 2, 4, false, g->insideDirt, g->value};
    }
    bool HeroWearsRegimentedArmour() override { return regimented; }
    float RelicChestSwapChance() override { return relicChestChance; }
    int BigGemSwap() override { return swap; }
    std::string RandomKeySpawn() override { return key; }
    bool OfferRandomBuff() override { return buff; }
    bool BlowUpWallQuestActive() override { return blowUpWall; }
    bool ForceBuffBags() override { return forceBuffBags; }
    void SetCogProgressionIndex(engine::SceneObject& cog, int index) override { cogs.push_back({&cog, index}); }
    void InitPickup(engine::SceneObject& pickup, Level&, int x, int y) override { pickups.push_back({pickup.Name(), x, y}); }

    bool regimented = false;
    float relicChestChance = 0.0f;
    // 1 asks for a relic and 3 for a buff bag. With 0 the gem stays unless a forced pair turns it
    // into a key or a bomb.
    int swap = 0;
    std::string key = "Key_metal";
    bool buff = false;
    bool blowUpWall = false;
    bool forceBuffBags = false;
    // Kept in call order, so a test can compare the n-th call with the n-th cog.
    std::vector<std::pair<engine::SceneObject*, int>> cogs;
    struct Pickup {
        std::string name;
        int x, y;
    };
    std::vector<Pickup> pickups;
};

// Adds the fake link and stub templates to the stage fixture. The stubs carry an InsideWallSecret,
// the component that a replacement for a gem inside a wall is checked for.
class SecretItemsPassTest : public SecretItemsTest {
protected:
    SecretItemsPassTest()
    {
        for (const char* name : {"Gear_collectible", "RelicsChest", "RelicPickup_Body", "Key_metal", "Key_glass",
                                 "Bomb_collectible", "Generic_Buff"}) {
            engine::Templates::Register(name, [](engine::SceneObject& root, const engine::Value&) {
                root.AddComponent<InsideWallSecret>();
            });
        }
        SecretItemLinks::Install(&items);
    }
    // The link points at a member of this fixture, so it is removed before that member is
    // destroyed.
    ~SecretItemsPassTest() override { SecretItemLinks::Install(nullptr); }

    // The progression value also goes into the level's name. Tests that need several levels stack
    // them downwards, 400 units per step.
    Level& LevelAt(float y, int progression, bool tutorial = false)
    {
        Level& level = MakeLevel({0.0f, y}, "Level " + std::to_string(progression));
        level.m_ProgressionValue = progression;
        level.m_IsTutorialChunk = tutorial;
        return level;
    }
    // Hangs a big gem worth 100 under the level, at local x = 32, and enters it in the list the
    // pass works on. The default name has no "cog" in it, which matters on tutorial levels.
    engine::SceneObject& Gem(Level& level, float localY = -32.0f, std::string name = "Gem_big")
    {
        engine::SceneObject& gem = world.CreateObject(std::move(name));
        gem.SetParent(&level.GetObject(), false);
        gem.SetLocalPosition(engine::Vec3{32.0f, localY, 0.0f});
        gem.AddComponent<FakeGem>().level = &level;
        stage->m_NonSideRoomHighValueGems.emplace_back(&gem);
        return gem;
    }
    // Finds what the pass put directly under a level by the "(Clone)" in the name of an
    // instantiated template. The gem and chest set up by a test lack it, and inactive children are
    // included.
    std::vector<std::string> Made(Level& level)
    {
        std::vector<std::string> names;
        for (const auto& child : level.GetObject().Children()) {
            if (child->Name().find("(Clone)") != std::string::npos) names.push_back(child->Name());
        }
        return names;
    }

    FakeSecretItems items;
};

TEST_F(SecretItemsPassTest, OneGemOnEachOfFiveLevelsGivesThreeCogsInProgressionOrder)
{
    std::vector<Level*> levels;
    // Listed out of progression order on purpose.
    for (int progression : {4, 1, 3, 0, 2}) {
        Level& level = LevelAt(-400.0f * static_cast<float>(progression), progression);
        levels.push_back(&level);
        Gem(level);
    }
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
    ASSERT_EQ(stage->m_Cogs.size(), 3u);
    ASSERT_EQ(items.cogs.size(), 3u);
    int lastProgression = -1;
    for (size_t n = 0; n < 3; ++n) {
        // The index handed to the n-th cog is n itself, starting at 0.
        EXPECT_EQ(items.cogs[n].second, static_cast<int>(n));
        engine::SceneObject* cog = stage->m_Cogs[n].Get();
        ASSERT_NE(cog, nullptr);
        EXPECT_EQ(cog->Name(), "Gear_collectible(Clone)");
        const int progression = cog->Parent()->GetComponent<Level>()->m_ProgressionValue;
        // Strictly greater, so this also proves that no two cogs share a level.
        EXPECT_GT(progression, lastProgression);
        lastProgression = progression;
    }
    EXPECT_EQ(stage->m_NonSideRoomHighValueGems.size(), 2u) << "the cogs' gems leave the list";
    // Five gems less three cogs leaves two at 100 each. They stay gems because swap is 0 and there
    // are no pairs.
    EXPECT_EQ(stage->m_TotalPlacedGemsValue, 200);
}

// The developer's switch: no cogs, every big gem a buff bag (while a buff is there to offer).
TEST_F(SecretItemsPassTest, ForcedBuffBagsReplaceEveryBigGemAndTakeNoCogs)
{
    // Both switches are needed: the first forces the bags, the second says that there is a buff to
    // put in them.
    items.forceBuffBags = true;
    items.buff = true;
    std::vector<Level*> levels;
    for (int progression : {1, 2, 3, 4}) {
        Level& level = LevelAt(-400.0f * static_cast<float>(progression), progression);
        levels.push_back(&level);
        Gem(level);
    }
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
    EXPECT_TRUE(stage->m_Cogs.empty());
    EXPECT_TRUE(items.cogs.empty());
    for (Level* level : levels) EXPECT_EQ(Made(*level), std::vector<std::string>{"Generic_Buff(Clone)"}) << level->m_ProgressionValue;
    EXPECT_TRUE(stage->m_NonSideRoomHighValueGems.empty());
    // A gem turned into a bag no longer counts, so the total is 0 and not 400.
    EXPECT_EQ(stage->m_TotalPlacedGemsValue, 0);
}

TEST_F(SecretItemsPassTest, WhereNoCogIsChosen)
{
    struct Case {
        const char* what;
        ThemeId theme;
        bool regimented;
        bool bonusWell;
        int expectedGemsValue;   // the pass's gem total
    };
    // In the first two cases the pass leaves before it counts anything, hence a total of 0 with
    // five gems in the list. With the armour it runs through and counts 5 * 100 = 500.
    const Case cases[] = {{"crystal core keeps the gems as placed", ThemeId::CHRYSTAL_CORE, false, false, 0},
                          {"a bonus well keeps the gems as placed", ThemeId::MUSHROOM, false, true, 0},
                          {"the regimented armour keeps the gems as gems", ThemeId::MUSHROOM, true, false, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage->m_NonSideRoomHighValueGems.clear();
        stage->m_Cogs.clear();
        stage->m_TotalPlacedGemsValue = 0;
        StageController::Theme = c.theme;
        items.regimented = c.regimented;
        LevelGenerator generator;
        generator.m_WellParameters->wellType = c.bonusWell ? WellType::BONUS : WellType::NORMAL;
        stage->m_LevelGenerator = &generator;
        for (int progression = 0; progression < 5; ++progression) Gem(LevelAt(-400.0f * progression, progression));
        // Made after the set-up, so it records only the draws of the pass.
        engine::RandomDrawRecorder draws;
        stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
        EXPECT_TRUE(stage->m_Cogs.empty());
        EXPECT_EQ(stage->m_NonSideRoomHighValueGems.size(), 5u);
        EXPECT_EQ(stage->m_TotalPlacedGemsValue, c.expectedGemsValue);
        if (c.expectedGemsValue == 0) {
            EXPECT_EQ(draws.Count(), 0);
        }
        // The generator ends with this turn of the loop, so the stage must let go of it first.
        stage->m_LevelGenerator = nullptr;
    }
}

TEST_F(SecretItemsPassTest, TheDrawsComeInTheirOrder)
{
    // Two gems on one level, one on another: the pair is thinned to one, two cogs are drawn,
    // the three gems are shuffled, and the gem that stays asks which of bomb or lock comes first.
    Level& first = LevelAt(0.0f, 0);
    Level& second = LevelAt(-400.0f, 1);
    Gem(first);
    Gem(first, -64.0f);
    Gem(second);
    engine::RandomDrawRecorder draws;
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
    // The upper number is how many candidates are left. {0, 2} thins the pair; {0, 2} and {0, 1}
    // pick the two cogs; {0, 3}, {0, 2} and {0, 1} shuffle three gems; the last {0, 2} chooses
    // between bomb and lock. An added, dropped or moved draw shifts the results of all draws after
    // it.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 2}, {0, 1}, {0, 3}, {0, 2}, {0, 1}, {0, 2}};
    ASSERT_EQ(draws.Count(), static_cast<int>(expected.size()));
    for (size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(draws.Draws()[n].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(draws.Draws()[n].a, expected[n].first);
        EXPECT_EQ(draws.Draws()[n].b, expected[n].second);
    }
    EXPECT_EQ(stage->m_Cogs.size(), 2u);
}

TEST_F(SecretItemsPassTest, ABigGemBecomesWhatItsChoiceAndItsPairsSay)
{
    struct Case {
        const char* what;
        int swap;
        float lockAboveGem;    // the lock's height over the gem; NaN: no lock
        float wallAboveGem;    // the bombable wall's height over the gem; NaN: no wall
        bool buff;
        bool blowUpWall;
        const char* made;      // nullptr: the gem stays
        int keys, bombs;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    // Forced pairs need the gem to lie above its lock or wall, so -1000 matches and 50 does not. A
    // bomb is held back while the blow-up-wall quest is active, and a buff bag needs a buff to
    // offer; both cases then fall back to the gem.
    const Case cases[] = {
        {"a lock 1000 below: a key", 0, -1000.0f, none, false, false, "Key_glass(Clone)", 1, 0},
        {"a lock 50 above: a gem", 0, 50.0f, none, false, false, nullptr, 0, 0},
        {"a bombable wall 1000 below: a bomb", 0, none, -1000.0f, false, false, "Bomb_collectible(Clone)", 0, 1},
        {"the bomb waits on the blow-up-wall quest", 0, none, -1000.0f, false, true, nullptr, 0, 0},
        {"a relic", 1, none, none, false, false, "RelicPickup_Body(Clone)", 0, 0},
        {"a buff bag", 3, none, none, true, false, "Generic_Buff(Clone)", 0, 0},
        {"no buff to offer: a gem", 3, none, none, false, false, nullptr, 0, 0},
    };
    // The armour rules out cogs. Without it the only gem would become a cog before any of these
    // choices.
    items.regimented = true;
    items.key = "Key_glass";
    StageController::Stage = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage->m_NonSideRoomHighValueGems.clear();
        stage->KeyLockMatches.clear();
        stage->BombWallMatches.clear();
        stage->NumberOfKeysCreated = stage->NumberOfBombsCreated = stage->m_TotalPlacedGemsValue = 0;
        items.swap = c.swap;
        items.buff = c.buff;
        items.blowUpWall = c.blowUpWall;
        items.pickups.clear();
        Level& level = LevelAt(0.0f, 1);
        engine::SceneObject& gem = Gem(level);
        // World height, because Lock() places its object in world coordinates while the gem's own
        // position is relative to its level.
        const float gemY = gem.Position().y;
        if (!std::isnan(c.lockAboveGem)) stage->KeyLockMatches.push_back({engine::Handle<engine::SceneObject>(&Lock(gemY + c.lockAboveGem))});
        if (!std::isnan(c.wallAboveGem)) stage->BombWallMatches.push_back({engine::Handle<engine::SceneObject>(&Lock(gemY + c.wallAboveGem))});
        stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
        const std::vector<std::string> made = Made(level);
        if (c.made) {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0], c.made);
            // A replaced gem leaves the list and is not counted; a gem that stays is listed and
            // adds its 100.
            EXPECT_TRUE(stage->m_NonSideRoomHighValueGems.empty());
            EXPECT_EQ(stage->m_TotalPlacedGemsValue, 0);
        } else {
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(stage->m_NonSideRoomHighValueGems.size(), 1u);
            EXPECT_EQ(stage->m_TotalPlacedGemsValue, 100);
        }
        EXPECT_EQ(stage->NumberOfKeysCreated, c.keys);
        EXPECT_EQ(stage->NumberOfBombsCreated, c.bombs);
        if (c.keys == 1) {
            ASSERT_EQ(items.pickups.size(), 1u);
            // 10 above the gem at local (32, -32): editor tile (2, 1).
            EXPECT_EQ(items.pickups[0].x, 2);
            EXPECT_EQ(items.pickups[0].y, 1);
            // Tests hasBeenMatched and not matched, because SetItem can clear matched again by
            // chance.
            EXPECT_TRUE(stage->KeyLockMatches[0].hasBeenMatched);
        }
        // Levels of earlier cases stay in the world at the same place, so each is switched off
        // before the next is made.
        level.GetObject().SetActive(false);
    }
}

TEST_F(SecretItemsPassTest, TutorialLevelsAndGemsInDirt)
{
    struct Case {
        const char* what;
        int progression;
        bool tutorial;
        bool insideDirt;
        const char* made;
    };
    const Case cases[] = {{"a tutorial level at progression 3 gives the metal key", 3, true, false, "Key_metal(Clone)"},
                          {"another tutorial level keeps the gem", 2, true, false, nullptr},
                          {"a gem inside dirt stays a gem", 2, false, true, nullptr}};
    items.regimented = true;
    // A relic would be the outcome for an ordinary gem, so a gem that stays shows that the
    // tutorial or dirt rule came before the choice.
    items.swap = 1;   // every choice a relic
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage->m_NonSideRoomHighValueGems.clear();
        stage->m_TotalPlacedGemsValue = 0;
        Level& level = LevelAt(0.0f, c.progression, c.tutorial);
        Gem(level).GetComponent<FakeGem>()->insideDirt = c.insideDirt;
        stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
        const std::vector<std::string> made = Made(level);
        if (c.made) {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0], c.made);
        } else {
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(stage->m_TotalPlacedGemsValue, 100);
        }
        level.GetObject().SetActive(false);
    }
}

TEST_F(SecretItemsPassTest, ATutorialGemIsACogOnlyByName)
{
    Level& tutorial = LevelAt(0.0f, 0, true);
    Gem(tutorial, -32.0f, "Gem_big");
    // Both gems sit on tutorial levels and differ in name, level and height; the name with "cog"
    // in it is what lets this one through.
    engine::SceneObject& named = Gem(LevelAt(-400.0f, 1, true), -32.0f, "Gem_big cog");
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
    ASSERT_EQ(stage->m_Cogs.size(), 1u);
    // The cog takes the gem's place under the same level, so comparing parents shows which gem was
    // chosen.
    EXPECT_EQ(stage->m_Cogs[0]->Parent(), named.Parent());
}

TEST_F(SecretItemsPassTest, AHiddenWallGemFillsInAsACogAndStaysHidden)
{
    Level& level = LevelAt(0.0f, 0);
    engine::SceneObject& gem = Gem(level);
    InsideWallSecret& secret = gem.AddComponent<InsideWallSecret>();
    // Marks the gem as hidden without a real wall tile; the entry in the wall's own list is tested
    // with a built room further down.
    secret.m_InsideWall = true;
    secret.m_Level = &level;
    engine::RandomDrawRecorder draws;
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);
    ASSERT_EQ(stage->m_Cogs.size(), 1u);
    EXPECT_FALSE(stage->m_Cogs[0]->ActiveSelf()) << "a cog in a wall waits for the wall to break";
    // The cog draw and the shuffle; a cog choice is not thinned out of its wall.
    EXPECT_EQ(draws.Count(), 2);
}

TEST_F(SecretItemsPassTest, ChestsBecomeRelicChestsOutsideMazes)
{
    struct Case {
        const char* what;
        SpecialRoomType room;
        bool mirrored;
        const char* made;
    };
    const Case cases[] = {{"a chest becomes a relic chest", SpecialRoomType::NONE, false, "RelicsChest(Clone)"},
                          {"mirrored with its level", SpecialRoomType::NONE, true, "RelicsChest(Clone)"},
                          {"a maze keeps its chest", SpecialRoomType::MAZE_NORMAL, false, nullptr}};
    // A chance of 1 makes the swap certain, so a chest that stays does so because of the room
    // type.
    items.relicChestChance = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage->m_NonSideRoomSecretItems.clear();
        stage->KeyLockMatches.clear();
        Level& level = LevelAt(0.0f, 1);
        level.m_SpecialType = c.room;
        level.m_FlippedX = c.mirrored;
        engine::SceneObject& chest = world.CreateObject("Chest_locked");
        chest.SetParent(&level.GetObject(), false);
        chest.SetLocalPosition(engine::Vec3{48.0f, -80.0f, 0.0f});
        stage->m_NonSideRoomSecretItems.emplace_back(&chest);
        stage->KeyLockMatches.push_back({engine::Handle<engine::SceneObject>(&chest)});
        stage->PickRandomSecretItems(stage->m_NonSideRoomSecretItems);
        const std::vector<std::string> made = Made(level);
        if (c.made) {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_TRUE(stage->m_NonSideRoomSecretItems.empty());
            EXPECT_TRUE(stage->KeyLockMatches.empty()) << "the chest's lock pair goes with it";
            // A new child is appended last, so the relic chest is the one at the back.
            engine::SceneObject* relicChest = level.GetObject().Children().back().get();
            EXPECT_FLOAT_EQ(relicChest->LocalPosition().x, 48.0f);
            EXPECT_FLOAT_EQ(relicChest->LocalPosition().y, -80.0f);
            // A level flipped in x is expected to show as a negative x scale on the new chest.
            EXPECT_EQ(relicChest->LocalScale().x < 0.0f, c.mirrored);
        } else {
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(stage->KeyLockMatches.size(), 1u);
        }
        level.GetObject().SetActive(false);
    }
}

TEST_F(SecretItemsPassTest, CrystalCoreDirtPilesStillLookForTheirNest)
{
    StageController::Theme = ThemeId::CHRYSTAL_CORE;
    engine::SceneObject& pile = world.CreateObject("Dirt_pile");
    pile.SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    DirtPile& dirtPile = pile.AddComponent<DirtPile>();
    stage->m_DirtPiles.emplace_back(&pile);
    // The nest lies 1000 below the pile, the same height rule as for locks. Crystal core keeps
    // gems and secrets as placed, but this matching still has to run there.
    stage->EggNestMatches.push_back({engine::Handle<engine::SceneObject>(&Lock(-1000.0f))});
    stage->PickRandomSecretItems(stage->m_DirtPiles);
    EXPECT_NE(dirtPile.m_MainItem, DirtPile::MAIN_ITEM::NONE) << "a pile 1000 above a nest carries its egg";
    EXPECT_EQ(stage->NumberOfEggsCreated, 1);
}

// Builds a real room from its level file instead of using the fixtures, because the cog has to be
// entered in an actual wall tile. World, link and statics are therefore set up and put back by the
// test itself.
TEST(SecretItemsRoomTest, ACogFromAGemHiddenInAWallTakesItsPlaceInThatWall)
{
    // The small cave's breakable wall block sits at editor tile (5, 1).
    constexpr int kWallX = 5;
    constexpr int kWallY = 1;
    engine::Templates::Register("Gear_collectible", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<InsideWallSecret>();
    });
    // Declared before the world, so it is destroyed after it.
    FakeSecretItems items;
    SecretItemLinks::Install(&items);
    engine::World world;
    engine::Scene& scene = world.CreateScene("Secret room");
    world.SetActiveScene(scene);
    RoomBuildOptions options;
    options.file = engine::Paths::DataPath() / "levels" / "test_rooms" / "small_cave.xml";
    Level* level = BuildRoom(scene, options);
    ASSERT_NE(level, nullptr);
    // Gives the room a few frames before its stage controller and wall are looked up.
    for (int i = 0; i < 4; ++i) world.RunFrame(0.02);
    StageController* stage = StageController::Instance();
    ASSERT_NE(stage, nullptr);
    // The front grid has two tiles to each editor tile along both axes, so (5, 1) becomes (10, 2).
    AutoTile* wall = level->FrontGrid()->GetAutoTileWithinLevel(2 * kWallX, 2 * kWallY);
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(wall->m_Breakable);

    engine::SceneObject& gem = level->GetObject().CreateChild("Gem_big_2");
    // Editor tile (5, 1) at 16 units a tile is local (80, -16), with y pointing up.
    gem.SetLocalPosition(engine::Vec3{16.0f * kWallX, -16.0f * kWallY, 0.0f});
    gem.AddComponent<FakeGem>().level = level;
    InsideWallSecret& secret = gem.AddComponent<InsideWallSecret>();
    // Has to find the wall before the pass runs; the assertion below makes sure that the gem
    // really starts out hidden.
    secret.CheckForInsideWall(level, kWallX, kWallY);
    ASSERT_TRUE(secret.m_InsideWall);
    stage->m_NonSideRoomHighValueGems = {engine::Handle<engine::SceneObject>(&gem)};
    stage->PickRandomSecretItems(stage->m_NonSideRoomHighValueGems);

    ASSERT_EQ(stage->m_Cogs.size(), 1u);
    engine::SceneObject* cog = stage->m_Cogs[0].Get();
    EXPECT_FALSE(cog->ActiveSelf());
    EXPECT_TRUE(cog->GetComponent<InsideWallSecret>()->m_InsideWall);
    // The cog itself must be in the wall's list, since being inactive and marked as inside would
    // not be enough to release it when the wall breaks.
    EXPECT_TRUE(std::any_of(wall->GetExtras().m_SecretsInside.begin(), wall->GetExtras().m_SecretsInside.end(),
                            [cog](const auto& h) { return h.Get() == cog; }))
        << "breaking the wall lets the cog out";
    // The link, the level context and the stage number are shared beyond this test, and no fixture
    // destructor resets them here.
    SecretItemLinks::Install(nullptr);
    Level::SetContext(nullptr);
    StageController::Stage = 0;
}

} // namespace
