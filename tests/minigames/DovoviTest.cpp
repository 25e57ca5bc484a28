// The block challenge and its vendor: numbers, damage states and borders per hit, the hero's hit
// gap, thrown objects counted once, markers (mirrored too, bad ones refused), the win with its
// quest fact, the reset, the refund and the reward offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MinigameTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/Level.hpp"
#include "minigames/Minigame.hpp"
#include "minigames/MinigamesInstall.hpp"
#include "minigames/dovovi/Dovovi.hpp"
#include "minigames/dovovi/DovoviBlock.hpp"
#include "minigames/dovovi/DovoviMinigame.hpp"
#include "save/SaveManager.hpp"
#include "shops/InGameShop.hpp"
#include "engine/loc/Localization.hpp"
#include "story/quests/Quest.hpp"
#include "story/quests/QuestCatalogue.hpp"
#include "terrain/ObjectImporter.hpp"
#include "terrain/moving/FlameThrower.hpp"
#include "terrain/TileGrid.hpp"

namespace {
// Fixed steps the hero must leave between two counted hits, as the tests expect it.
constexpr int kHeroGapSteps = 6;

// A level with a grid but no hero. The blocks are therefore hit by calling ProcessHit(), OnHit()
// or ResolvePlayerHits() directly, and time passes only when a test steps it.
class DovoviTest : public engine::test::WorldTest {
protected:
    Level* level = nullptr;

    void SetUp() override
    {
        SaveManager::ResetForTests();
        SaveManager::Initialize();
        // Templates have to be registered before MakeBlock() can instantiate a block by name.
        MinigamesInstall::RegisterTemplates();
        MinigamesInstall::InstallLinks();
        MinigameWorldLink::Install(&recorder);
        StageLink::StageNumber() = 1;
        level = &world.CreateObject("Level dovovi(0)").AddComponent<Level>();
        level->CreateGrid(20, 10);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so the link lets go of it before it is
        // destroyed.
        MinigameWorldLink::Install(nullptr);
        StageLink::StageNumber() = 0;
        SaveManager::ResetForTests();
    }
    DovoviBlock& Block(const char* name, int x, int y) { return MakeBlock(*level, name, x, y); }
    // As the builder places a block cell (the theme's catalogue is not loaded here).
    DovoviBlock& MakeBlock(Level& room, const char* name, int x, int y)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, {}, &room.GetObject());
        // x and y are editor tiles of 16 units. A block is two tiles square, so one placed at (2,
        // 4) covers tiles 2 to 3 across and 4 to 5 down.
        object.GetComponent<ObjectImporter>()->ApplyInitData({name, &room, x, y, 0, false});
        return *object.GetComponent<DovoviBlock>();
    }
    // The number travels in the object's name: Marker(25, 3, 4) creates "Dovovi_block_number_25"
    // at tile (3, 4).
    void Marker(int number, int x, int y) { level->CreateObject("g", "Dovovi_block_number_" + std::to_string(number), x, y, 0, false); }
    // The number belongs to a block type within one level, not to a single block, so blocks with
    // the same m_TileSet read the same value.
    int Number(const DovoviBlock& block) const { return DovoviBlock::GetNumber(*level, block.m_TileSet); }

    RecordingMinigameWorld recorder;
};

TEST_F(DovoviTest, HitsWalkTheNumberThroughDamageStatesBordersAndTheShatter)
{
    DovoviBlock& a = Block("Dovovi_block_1", 2, 4);
    // Same type as a, but without a marker of its own. What is read from b below shows that look
    // and number are shared.
    DovoviBlock& b = Block("Dovovi_block_1", 6, 4);
    Marker(25, 3, 4);   // the block's right-hand tile
    StepFixed();
    ASSERT_EQ(Number(a), 25);
    EXPECT_EQ(a.DamageStateIndex(), 7);
    EXPECT_EQ(b.DamageStateIndex(), 7) << "the type shares its look";
    EXPECT_EQ(a.BorderState(), 1) << "borders \"two\" from 20 to 39";
    EXPECT_EQ(a.BorderAnimation(), "two");
    struct Step {
        int hitsTo;
        int index;
        int borders;
        bool strongFlash;
        bool pulse;
    };
    // Each row goes on from the one before: 5 hits take 25 to 20, then 9 to 11, 1 to 10 and 9 to
    // 1. Index, borders and pulse change between 11 and 10, while the strong flash belongs to the
    // hits that land on 20 and on 10.
    const Step steps[] = {{20, 7, 1, true, false}, {11, 7, 1, false, false}, {10, 8, 2, true, true}, {1, 8, 2, false, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hitsTo);
        while (Number(a) > s.hitsTo) a.ProcessHit(nullptr, true);
        EXPECT_EQ(a.DamageStateIndex(), s.index);
        // The hits go to a alone; b has to follow through the shared type.
        EXPECT_EQ(b.DamageStateIndex(), s.index);
        EXPECT_EQ(b.BorderState(), s.borders);
        EXPECT_EQ(b.BorderAnimation(), DovoviBlock::kBorderAnims[s.borders]) << "its border pieces play the state";
        EXPECT_FLOAT_EQ(b.OverlayAlpha(), s.strongFlash ? 0.9f : 0.5f);
        EXPECT_EQ(a.m_DamageFlashTimer > 0, s.pulse) << "the purple pulse from 10 down";
    }
    TileGrid* grid = level->FrontGrid();
    // The grid's cells are half an editor tile. Block a at (2, 4) covers cells 4 to 7 across and 8
    // to 11 down, so (6, 8) is inside it. Block b at (6, 4) starts at cell 12, so (12, 8) and (13,
    // 9) are inside that one.
    ASSERT_NE(grid->GetAutoTile(6, 8), nullptr) << "a block is wall in the grid";
    // The rows above ended at 1, so this hit brings the type to 0.
    a.ProcessHit(nullptr, true);
    EXPECT_FALSE(a.GetObject().ActiveSelf());
    EXPECT_FALSE(b.GetObject().ActiveSelf()) << "every block of the type shatters at 0";
    EXPECT_EQ(grid->GetAutoTile(6, 8), nullptr);
    EXPECT_EQ(grid->GetAutoTile(12, 8), nullptr);

    // The camera leaving puts them back, solid again.
    level->ResetBlockChallengeIfAny();
    EXPECT_TRUE(b.GetObject().ActiveSelf());
    // Back to the marker's number, not to what was left before the shatter.
    EXPECT_EQ(Number(a), 25);
    EXPECT_EQ(a.DamageStateIndex(), 7);
    EXPECT_NE(grid->GetAutoTile(6, 8), nullptr);
    EXPECT_NE(grid->GetAutoTile(13, 9), nullptr);
}

TEST_F(DovoviTest, ABrokenBlockThrowsItsChipsInsideItsSquareUpwardAndToEitherSide)
{
    DovoviBlock& block = Block("Dovovi_block_2", 4, 2);
    Marker(45, 5, 2);
    StepFixed();
    EXPECT_EQ(block.BorderAnimation(), "one") << "from 40 on";
    ASSERT_FALSE(block.m_Debris_prefabs.empty()) << "the template names its chips";
    // Chips are added as children of the level, so those from this index on are the new ones.
    const int before = level->GetObject().ChildCount();
    block.SpawnDebris(40);
    // The block's position is its top left corner and y grows upward, so its 32 unit square
    // reaches from 0 to 32 in x and from -32 to 0 in y.
    const engine::Vec2 corner = block.GetObject().Position2D();
    int chips = 0;
    // Started beyond any chip speed, so the first chip sets both.
    float minVx = 1e9f, maxVx = -1e9f;
    for (int i = before; i < level->GetObject().ChildCount(); ++i) {
        engine::SceneObject& chip = *level->GetObject().Child(i);
        if (!chip.GetComponent<Debris>()) continue;
        ++chips;
        const engine::Vec2 at = chip.Position2D() - corner;
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, 32.0f);
        EXPECT_GE(at.y, -32.0f);
        EXPECT_LE(at.y, 0.0f);
        // Read without a step after the spawn, so this is still the speed they were thrown with.
        const engine::Vec2 v = chip.GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_GE(v.x, DovoviBlock::kDebrisMinXSpeed);
        EXPECT_LE(v.x, DovoviBlock::kDebrisMaxXSpeed);
        EXPECT_GE(v.y, DovoviBlock::kDebrisMinYSpeed) << "thrown up";
        EXPECT_LE(v.y, DovoviBlock::kDebrisMaxYSpeed);
        minVx = std::min(minVx, v.x);
        maxVx = std::max(maxVx, v.x);
    }
    EXPECT_EQ(chips, 40);
    // The limits above would also accept chips that all fly to one side, so the slowest and the
    // fastest must differ in sign.
    EXPECT_LT(minVx, 0.0f) << "to the left";
    EXPECT_GT(maxVx, 0.0f) << "and to the right";
}

TEST_F(DovoviTest, MarkersMatchTheirBlockMirroredTooAndBadOnesAreRefused)
{
    struct Case {
        const char* name;
        bool mirrored;
        int markerX, markerY;   // editor tiles; the block stands at (5, 4)
        bool numbered;
        float labelX, labelY;
    };
    // The label follows the marker's tile offset from the block, 16 units a tile, raised by 2. One
    // tile right gives x = 16, one tile down gives y = 2 - 16 = -14. In a mirrored room the
    // block's width of 32 is added to the x offset, so the tile to the left ends at 16 too.
    const Case cases[] = {
        {"own tile", false, 5, 4, true, 0.0f, 2.0f},
        {"right tile", false, 6, 4, true, 16.0f, 2.0f},
        {"tile below", false, 5, 5, true, 0.0f, -14.0f},
        {"mirrored, left tile", true, 4, 4, true, 16.0f, 2.0f},   // -16 + 32
        {"no block there", false, 9, 1, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level per case, as numbers are kept per level and a 7 from the last case would
        // otherwise still count.
        Level& room = world.CreateObject("Level markers(0)").AddComponent<Level>();
        room.CreateGrid(20, 10);
        // Set before the block and its marker are created, so both are placed in a room that is
        // already mirrored.
        room.m_FlippedX = c.mirrored;
        DovoviBlock& block = MakeBlock(room, "Dovovi_block_2", 5, 4);
        room.CreateObject("g", "Dovovi_block_number_7", c.markerX, c.markerY, 0, false);
        EXPECT_EQ(block.m_HasNumber, c.numbered);
        // Without a matching marker the type's number reads 0.
        EXPECT_EQ(DovoviBlock::GetNumber(room, block.m_TileSet), c.numbered ? 7 : 0);
        if (c.numbered) {
            EXPECT_FLOAT_EQ(block.NumberLocalPosition().x, c.labelX);
            EXPECT_FLOAT_EQ(block.NumberLocalPosition().y, c.labelY);
        }
    }
    // A marker read before its block numbers it when the block is made.
    Level& early = world.CreateObject("Level early(0)").AddComponent<Level>();
    early.CreateGrid(20, 10);
    // Tile (3, 2) is the right-hand tile of the block made next at (2, 2), so the level has to
    // keep this number until that block exists.
    early.CreateObject("g", "Dovovi_block_number_4", 3, 2, 0, false);
    DovoviBlock& late = MakeBlock(early, "Dovovi_block_1", 2, 2);
    EXPECT_EQ(DovoviBlock::GetNumber(early, late.m_TileSet), 4);

    engine::LogCapture log;
    struct Bad {
        const char* name;
        std::optional<int> number;
        const char* logged;
    };
    // A name without a readable number gives no value at all, while a number out of range is
    // logged and pulled to the nearest limit: 150 becomes 99 and 0 becomes 1.
    const Bad bad[] = {{"Dovovi_block_number", std::nullopt, "carries no number"},
                       {"Dovovi_block_number_x", std::nullopt, "carries no number"},
                       {"Dovovi_block_number_150", 99, "outside 1 to 99"},
                       {"Dovovi_block_number_0", 1, "outside 1 to 99"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(DovoviMinigame::MarkerNumber(b.name, "test"), b.number);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, b.logged));
    }
    EXPECT_EQ(log.Count("nothing builds cell"), 0) << "a marker builds nothing, silently";
}

TEST_F(DovoviTest, TheHerosHitsKeepTheirGapAndThrownObjectsCountOncePerType)
{
    DovoviBlock& a = Block("Dovovi_block_1", 2, 4);
    DovoviBlock& b = Block("Dovovi_block_2", 6, 4);
    Marker(20, 3, 4);
    Marker(20, 7, 4);
    StepFixed();
    // The hero's hits are collected by the running challenge, so one must exist before OnHit() is
    // tried.
    ASSERT_TRUE(DovoviMinigame::OnStartGame(*level, DovoviMinigame::ChaserType::DOVOVI_TRAINING));
    DovoviMinigame& game = *DovoviMinigame::Instance;
    struct Hit {
        int stepsBefore;
        DovoviBlock* block;
        bool counted;
    };
    // The same step: both count; 1 to 5 steps after a counted hit: ignored; from 6 on: counted.
    const Hit hits[] = {{kHeroGapSteps, &a, true}, {0, &b, true}, {5, &a, false}, {1, &a, true}};
    // The gap runs from the last counted hit. Block a counts, b counts in the same step, a is
    // refused 5 steps later, and one step more makes 6 and counts. The refused hit therefore did
    // not start the gap anew.
    for (const Hit& h : hits) {
        StepFixed(h.stepsBefore);
        // A hero's hit that counts is first put on this list, to be resolved later, so the test
        // watches the list's size and not the block's number.
        const size_t before = game.m_PlayerHitList.size();
        h.block->OnHit(nullptr, true);
        EXPECT_EQ(game.m_PlayerHitList.size() - before, h.counted ? 1u : 0u) << h.stepsBefore;
    }
    // Hits still waiting would lower the numbers once resolved and spoil the count of the bomb's
    // hits.
    game.m_PlayerHitList.clear();

    // A bomb hitting one type twice counts once while it exists; a new one counts again.
    engine::SceneObject* bomb = &world.CreateObject("bomb");
    StepFixed(5);
    // Thrown objects lower the number at once, so from here on the number itself is compared.
    const int start = Number(a);
    a.OnHit(bomb, false);
    StepFixed(5);
    a.OnHit(bomb, false);
    EXPECT_EQ(Number(a), start - 1);
    b.OnHit(bomb, false);
    // The block is remembered per type and object: the bomb that a now ignores still takes b from
    // 20 to 19.
    EXPECT_EQ(Number(b), 19) << "the other type takes its own hit";
    // Destroy() does not remove the object at once; the steps below let it go before the lists are
    // tidied.
    engine::Destroy(bomb);
    StepFixed(5);
    game.FrameStep(0.02f);   // the gone object leaves the lists
    engine::SceneObject& second = world.CreateObject("bomb 2");
    a.OnHit(&second, false);
    EXPECT_EQ(Number(a), start - 2);
    a.OnHit(nullptr, false);
    EXPECT_EQ(Number(a), start - 2) << "no hitting object, no hit";
}

TEST_F(DovoviTest, ResolvingTheHerosHitsTakesTheNearestAndOneOtherTypeAtMost)
{
    DovoviBlock& a = Block("Dovovi_block_1", 2, 4);
    DovoviBlock& a2 = Block("Dovovi_block_1", 2, 6);
    DovoviBlock& b = Block("Dovovi_block_2", 6, 4);
    Marker(30, 3, 4);
    Marker(30, 7, 4);
    StepFixed();
    using Kind = DovoviMinigame::AttackKind;
    struct Case {
        const char* name;
        engine::Vec2 hero;
        Kind attack;
        int aLeft, bLeft;
    };
    // Block a's centre (48, -80), a2's (48, -112), b's (112, -80).
    const Case cases[] = {
        {"one type, overlapping two of its blocks", {40.0f, -90.0f}, Kind::OTHER, 29, 30},
        {"dig down reaches the other type at the same height", {60.0f, -60.0f}, Kind::DIG_DOWN, 28, 29},
        {"180 slash reaches the other side", {80.0f, -80.0f}, Kind::SLASH_180, 27, 28},
        {"nothing within reach", {600.0f, -600.0f}, Kind::OTHER, 27, 28},
    };
    // The numbers run on through the cases: a goes 30, 29, 28, 27, 27 and b goes 30, 30, 29, 28,
    // 28. A change in the order of the cases changes the expected values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same three blocks are passed in each case, so hero position and attack alone decide
        // the result. In the first case the hero is about 13 units from a's centre and 23 from
        // a2's, yet their shared type loses 1, not 2. In the third he stands midway, 32 units from
        // a on one side and from b on the other.
        std::vector<engine::Handle<DovoviBlock>> hits = {engine::Handle<DovoviBlock>(&a), engine::Handle<DovoviBlock>(&a2),
                                                         engine::Handle<DovoviBlock>(&b)};
        // Static and called with no challenge started, so the rule is tested without countdown or
        // hit gap.
        DovoviMinigame::ResolvePlayerHits(hits, c.hero, c.attack);
        // The list is used up even when nothing was within reach.
        EXPECT_TRUE(hits.empty());
        EXPECT_EQ(Number(a), c.aLeft);
        EXPECT_EQ(Number(b), c.bLeft);
    }
}

TEST_F(DovoviTest, BreakingBothTypesWinsAndRecordsTheThemeOnTheQuest)
{
    // The stage goes into the save before Init() reads it, so the quest is at stage 0 and can take
    // the fact.
    SaveManager::SetInt("QUEST_DOVOVI_MINIGAME_STAGE", 0);
    Quests::QuestCatalogue::Init();
    Quests::Quest& quest = Quests::QuestCatalogue::GetQuest(Quests::QuestId::DOVOVI_MINIGAME);
    ASSERT_TRUE(quest.IsStage(0));
    // Chosen before the win because the fact's name is made from it: HIVE gives COMPLETED_IN_HIVE.
    StageLink::Theme() = ThemeId::HIVE;
    DovoviBlock& a = Block("Dovovi_block_1", 2, 4);
    DovoviBlock& b = Block("Dovovi_block_2", 6, 4);
    // Two hits will break type 1 and a single one type 2.
    Marker(2, 3, 4);
    Marker(1, 7, 4);
    StepFixed();
    ASSERT_TRUE(DovoviMinigame::OnStartGame(*level, DovoviMinigame::ChaserType::DOVOVI_HARD));
    Minigame* frame = DovoviMinigame::Instance->Frame();
    // Waits for the state instead of a fixed countdown length. The limit of 400 steps, 8 seconds,
    // keeps a countdown that never ends from hanging the test.
    for (int i = 0; i < 400 && frame->State() != Minigame::STATE::PLAY; ++i) StepFixed();
    ASSERT_EQ(frame->State(), Minigame::STATE::PLAY) << "the countdown ends";
    EXPECT_FALSE(DovoviMinigame::CountdownIsOn());
    a.ProcessHit(nullptr, true);
    a.ProcessHit(nullptr, true);
    EXPECT_EQ(frame->State(), Minigame::STATE::PLAY) << "one type left";
    b.ProcessHit(nullptr, true);
    // The hit that breaks the last type stops the game within the same call, with no step between.
    EXPECT_EQ(frame->State(), Minigame::STATE::STOPPED);
    EXPECT_TRUE(frame->IsWon());
    EXPECT_TRUE(quest.IsFact("COMPLETED_IN_HIVE", false));
    // The frame is removed during these steps, so the pointer to it is not used after them.
    for (int i = 0; i < 10; ++i) StepFixed();
    EXPECT_FALSE(DovoviMinigame::IsActive()) << "the challenge goes with its frame";
    // TearDown() resets the stage number but not the theme.
    StageLink::Theme() = ThemeId::MUSHROOM;
}

TEST_F(DovoviTest, AFlameThrowerInTheRoomHoldsUntilPlayAndSwitchesOffAtTheStop)
{
    Block("Dovovi_block_1", 2, 4);
    Marker(1, 3, 4);
    FlameThrower& thrower = level->GetObject().CreateChild("thrower").AddComponent<FlameThrower>();   // as a room places it
    thrower.Init(level, 0, 8, 4, false);
    // Turned on before any challenge exists, and expected to stay on through the countdown: it is
    // held back by DovoviMinigameIsInactive(), not by being switched off.
    thrower.TurnOn();
    StepFixed();
    EXPECT_TRUE(thrower.DovoviMinigameIsInactive()) << "no challenge yet";
    ASSERT_TRUE(DovoviMinigame::OnStartGame(*level, DovoviMinigame::ChaserType::DOVOVI_TRAINING));
    Minigame* frame = DovoviMinigame::Instance->Frame();
    StepFixed();
    // A challenge that exists is not enough; the frame has to reach PLAY.
    EXPECT_TRUE(thrower.DovoviMinigameIsInactive()) << "counting down";
    for (int i = 0; i < 400 && frame->State() != Minigame::STATE::PLAY; ++i) StepFixed();
    ASSERT_EQ(frame->State(), Minigame::STATE::PLAY);
    EXPECT_FALSE(thrower.DovoviMinigameIsInactive());
    EXPECT_TRUE(thrower.m_IsOn);
    // Stopped as a loss, so the switch-off does not depend on winning.
    frame->StopGame(false);
    EXPECT_FALSE(thrower.m_IsOn) << "the frame's stop switches it off";
}

TEST_F(DovoviTest, ChallengeRefusesToStartWithoutBlocksAndLeavesNoLock)
{
    engine::LogCapture log;
    EXPECT_FALSE(DovoviMinigame::OnStartGame(*level, DovoviMinigame::ChaserType::DOVOVI_TRAINING));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "holds no challenge blocks"));
    EXPECT_FALSE(DovoviMinigame::IsActive());
    EXPECT_FALSE(Minigame::IsRunning());
    // The recorder stands behind the world link, so a lock taken by the refused start would show
    // here.
    EXPECT_FALSE(recorder.locked);
}

TEST(DovoviVendorTest, RefundStepsPayThePriceBack)
{
    struct Case {
        int price;
        std::vector<int> payments;
    };
    // The price is paid in 14 equal parts, with the rest as a last payment: 100 gives 14 times 7,
    // which is 98, and then 2. A price of 14 leaves no rest, 10 is too small to split and comes
    // back in one payment, and 0 pays nothing.
    std::vector<int> hundred(14, 7);
    hundred.push_back(2);
    const Case cases[] = {{100, hundred}, {14, std::vector<int>(14, 1)}, {10, {10}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(Dovovi::RefundSteps(c.price), c.payments);
    }
}

TEST(DovoviVendorTest, RewardOfferHoldsDistinctIdsUpToTwelve)
{
    auto item = [](std::string id) {
        UpgradeItem i;
        i.m_ID = std::move(id);
        return i;
    };
    std::vector<UpgradeItem> many;
    for (int i = 0; i < 20; ++i) many.push_back(item("RELIC_" + std::to_string(i)));
    struct Case {
        const char* name;
        std::vector<UpgradeItem> others, owned, remove;
        bool training;
        size_t offered;
    };
    // Others and owned form one pool, from which repeated ids are dropped. A, A, A and B leave 2.
    // After training the removals count: A, B and C without B leave 2. In the last case B is
    // listed for removal but stays, because training is false.
    const Case cases[] = {
        {"twenty candidates", many, {}, {}, false, 12},
        {"duplicates once", {item("A"), item("A")}, {item("A"), item("B")}, {}, false, 2},
        {"training removals", {item("A"), item("B")}, {item("C")}, {item("B")}, true, 2},
        {"removals only after training", {item("A"), item("B")}, {}, {item("B")}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<UpgradeItem> offer = Dovovi::DrawRewardOffer(c.others, c.owned, c.remove, c.training);
        EXPECT_EQ(offer.size(), c.offered);
        std::set<std::string> ids;
        for (const UpgradeItem& i : offer) ids.insert(i.m_ID);
        // A repeated id would make the set smaller than the offer.
        EXPECT_EQ(ids.size(), offer.size());
        if (c.training) {
            EXPECT_EQ(ids.count("B"), 0u);
        }
    }
}

TEST_F(DovoviTest, RewardShopOpensOneSecondAfterTheWinOrLaterWithAChaser)
{
    for (bool chaser : {false, true}) {
        SCOPED_TRACE(chaser ? "chaser" : "no chaser");
        engine::SceneObject* drill = chaser ? &world.CreateObject("chaser") : nullptr;
        if (drill) drill->AddComponent<PersistentChasing>();
        Dovovi& vendor = world.CreateObject("Dovovi").AddComponent<Dovovi>();
        // A bare component is enough here: the wait is tested, not the shop's contents.
        vendor.EndMission(true);
        EXPECT_TRUE(vendor.IsRewardPending());
        const double due = chaser ? 2.8 : 1.0;
        // Stops 0.1 s before the opening is due. The 10 steps after the check add 0.2 s and carry
        // it past that moment, for 1.0 as well as 2.8 seconds.
        for (double t = 0.0; t < due - 0.1; t += 0.02) StepFixed();
        EXPECT_TRUE(vendor.IsRewardPending()) << "not yet";
        for (int i = 0; i < 10; ++i) StepFixed();
        EXPECT_FALSE(vendor.IsRewardPending()) << "opened (or given up: no hero)";
        // A second win sets the reward pending again, so the loss that follows has something to
        // drop.
        vendor.EndMission(true);
        vendor.EndMission(false);
        EXPECT_FALSE(vendor.IsRewardPending()) << "a loss drops the pending reward";
        if (drill) engine::DestroyImmediate(drill);
    }
}

TEST_F(DovoviTest, RewardShopTitleAndPickLinesComeFromDovoviInTheirLanguage)
{
    engine::SceneObject& object = engine::Templates::Instantiate(Dovovi::kTemplateName);
    Dovovi& vendor = *object.GetComponent<Dovovi>();
    InGameShop& shop = *vendor.Shop();
    vendor.OpenShopInteraction(Dovovi::SHOP_TYPE::REWARD);
    ASSERT_TRUE(shop.m_CustomTitle) << "the reward shop asks Dovovi for its title";
    struct Case {
        const char* language;
        int toPick;
        int picked;
        const char* title;
        const char* line;
    };
    // The title depends on how many may be picked, the line also on how many already are. It names
    // the next prize, so 1 picked of 3 gives "prize 2 of 3". A single pick has wording of its own,
    // without a count.
    const Case cases[] = {
        {"English", 3, 0, "Pick 3 rewards", "Pick your first prize of 3."},
        {"English", 3, 1, "Pick 3 rewards", "Now pick prize 2 of 3."},
        {"English", 1, 0, "Pick a reward", "Pick one prize."},
        {"German", 3, 2, "Wähle 3 Belohnungen", "Wähle jetzt Preis 3 von 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.toPick) + "/" + std::to_string(c.picked));
        // The shop was opened once, before the loop. Title and line are asked for anew in each
        // case, so they must follow the language and counts of that moment and not those of the
        // opening.
        engine::Localization::SetCurrentLanguage(c.language);
        vendor.m_TotalToPick = c.toPick;
        // Only the number of entries matters here; the id is a filler.
        vendor.m_SelectedItems.assign(static_cast<size_t>(c.picked), "RELIC");
        EXPECT_EQ(shop.m_CustomTitle(), c.title);
        EXPECT_EQ(shop.m_CustomReactLine(), c.line);
    }
    // The language is global, so it goes back to English for whatever runs next.
    engine::Localization::SetCurrentLanguage("English");
    // The same shop is opened again for the challenge, so the title function set for the reward
    // has to be removed.
    vendor.OpenShopInteraction(Dovovi::SHOP_TYPE::OMEGA_SAW_DECISION);
    EXPECT_FALSE(shop.m_CustomTitle) << "the challenge shop keeps its own title";
}

} // namespace
