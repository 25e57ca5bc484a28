/*
 * Places dirt piles in a fake level, hits them and checks what they pay, when they vanish and
 * which items they ask the stage for. PairingStage stands in for the stage: it counts what the
 * piles report, records the kinds they want to pair and grants or refuses the pairing. Pile makes
 * a pile from its registered template and initialises it, and the tests that hit one run a frame
 * first. The installed stage, the stage number and the save data are global, so the fixture sets
 * them up and resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GroundTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "save/SaveManager.hpp"
#include "terrain/objects/DirtGemRock.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "terrain/objects/IGroundStage.hpp"

namespace {

// A stage that pairs every ask with pair 0 and gives every pile tile its own guild bit.
class PairingStage final : public ITerrainStageLink, public IGroundStage {
public:
    void AddToDirtTileBorderPool(engine::SceneObject&, const DiggableTileSet*) override {}
    engine::SceneObject* GetDirtBorderFromPool(engine::SceneObject*) override { return nullptr; }
    void AddTrackedMesh(const engine::MeshPtr&) override {}
    void ClearTrackedMesh(const engine::MeshPtr&) override {}
    int& DirtSpikeTimer() override { return spikes; }
    int& SecretsLeft() override { return secrets; }
    int StageNumber() const override { return StageLink::StageNumber(); }
    void AddDirtPile(engine::SceneObject&) override { ++piles; }
    void AddPairObject(engine::SceneObject&, int kind) override { added.push_back(kind); }
    int ForceMatch(engine::Vec3, int kind) override
    {
        // The kind is noted before the answer, so a refused ask shows up in the list too.
        asked.push_back(kind);
        return pairs ? 0 : -1;
    }
    void SetPairItem(int, int, std::string_view) override {}
    void CountEggCreated() override { ++eggs; }
    void CountKeyCreated() override { ++keys; }
    // Gives tile (3, 2) bit 23 and tile (4, 2) bit 24; the indices stay distinct while x is below
    // 10.
    int GuildSavedObjectIndex(const Level*, int x, int y) const override { return x + 10 * y; }
    int spikes = 0;
    int secrets = 0;
    int piles = 0;
    int eggs = 0;
    int keys = 0;
    bool pairs = true;
    std::vector<int> asked;
    std::vector<int> added;
};

class DirtPileTest : public GroundTest {
protected:
    DirtPileTest() : level(world, 6, 6)
    {
        // Both templates are needed: Pile instantiates the pile's by name, and wall piles throw
        // gem rocks.
        DirtPile::RegisterTemplate();
        DirtGemRock::RegisterTemplate();
        SaveManager::ResetForTests();
        TerrainStageLink::Install(&stage);
        StageLink::StageNumber() = 1;
        RecordGems();
    }
    ~DirtPileTest() override
    {
        // The global link points at a member of this fixture, so it has to be removed before the
        // member is destroyed.
        TerrainStageLink::Uninstall(&stage);
        StageLink::StageNumber() = 0;
        SaveManager::ResetForTests();
    }
    // The name picks a floor or a wall pile, and x its column. An unregistered name would give no
    // object to work on, so the fixture registers the templates first.
    DirtPile& Pile(std::string_view name = DirtPile::kTemplateName, int x = 1)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(name, {}, &level.terrain.LevelObject());
        // Editor tiles are 16 units wide, and the 8 puts the pile in the middle: column 1 gives x
        // = 24.
        object->SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -48.0f, 0.0f});
        DirtPile& pile = *object->GetComponent<DirtPile>();
        ObjectImporter::INIT_DATA data;
        data.name = std::string(name);
        data.xEditorTile = x;
        // The row is fixed at 2, so the saved bit of a pile is its column plus 20.
        data.yEditorTile = 2;
        pile.InitInLevel(&level, data);
        return pile;
    }
    int RocksUnderLevel()
    {
        int n = 0;
        // Looks only at direct children of the level object, which is where a wall pile puts its
        // rock.
        for (const auto& child : level.terrain.LevelObject().Children()) n += child->GetComponent<DirtGemRock>() != nullptr;
        return n;
    }

    FakeGroundLevel level;
    PairingStage stage;
};

TEST_F(DirtPileTest, APileWithThreePicturesTakesThreeHits)
{
    DirtPile& pile = Pile();
    const engine::Handle<engine::SceneObject> handle(&pile.GetObject());
    EXPECT_EQ(stage.piles, 1) << "a floor pile joins the stage's list";
    RunFrame(0.02);
    ASSERT_EQ(pile.PictureCount(), 3);
    for (int hit = 1; hit <= 3; ++hit) {
        SCOPED_TRACE(hit);
        pile.OnHitEvent(HeroDig());
        ASSERT_EQ(gems.size(), static_cast<size_t>(hit));
        const int v = gems.back().value;
        // Hits one and two pay 6 to 9; the third, which uses up the last picture, pays 25 to 39.
        EXPECT_GE(v, hit < 3 ? 6 : 25);
        EXPECT_LE(v, hit < 3 ? 9 : 39);
        EXPECT_EQ(pile.GetHitCount(), hit);
    }
    RunFrame(0.02);
    EXPECT_FALSE(handle);
}

TEST_F(DirtPileTest, AWallPileThrowsAGemRockOnItsFirstHit)
{
    DirtPile& pile = Pile(DirtPile::kWallTemplateName);
    const engine::Handle<engine::SceneObject> handle(&pile.GetObject());
    EXPECT_EQ(stage.piles, 0) << "wall piles stay out of the stage's list";
    RunFrame(0.02);
    pile.OnHitEvent(HeroDig());
    // The pile itself pays nothing; the gems come later, from hitting the rock.
    EXPECT_TRUE(gems.empty());
    EXPECT_EQ(RocksUnderLevel(), 1);
    RunFrame(0.02);
    EXPECT_FALSE(handle);
}

TEST_F(DirtPileTest, AGemRockFromTheGuildRoomPaysFourTimesItsDraw)
{
    struct Case {
        const char* levelName;
        bool guild;
    };
    // The level's name alone makes the difference between the two cases, and it is set before the
    // pile is made.
    const Case cases[] = {{"lvl_stage_dirt", false}, {"lvl_overworld_guild_secret_a", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName);
        gems.clear();
        level.terrain.m_Name = c.levelName;
        DirtPile& pile = Pile(DirtPile::kWallTemplateName);
        RunFrame(0.02);
        pile.OnHitEvent(HeroDig());
        DirtGemRock* rock = nullptr;
        for (const auto& child : level.terrain.LevelObject().Children()) {
            // Takes a rock that is still unhit and not marked as destroyed, so a leftover from the
            // previous case cannot be picked.
            if (DirtGemRock* r = child->GetComponent<DirtGemRock>(); r && r->m_NumHits == 0 && !child->IsDestroyed()) rock = r;
        }
        ASSERT_NE(rock, nullptr);
        // Without these steps the new rock would ignore the hit and no gems would be recorded.
        StepFixed(DirtGemRock::kImmuneSteps);
        rock->OnHitEvent(HeroDig());
        ASSERT_EQ(gems.size(), 1u);
        const int v = gems.back().value;
        if (c.guild) {
            // The plain draw of 4 to 11 becomes 16 to 44, and being a multiple of 4 shows that the
            // draw was multiplied rather than taken from a wider range.
            EXPECT_EQ(v % 4, 0) << v;
            EXPECT_GE(v, 16);
            EXPECT_LE(v, 44);
        } else {
            EXPECT_GE(v, 4);
            EXPECT_LE(v, 11);
        }
        engine::Destroy(&rock->GetObject());
        RunFrame(0.02);
    }
}

TEST_F(DirtPileTest, HitsByAnythingButAHeroChangeNothing)
{
    DirtPile& pile = Pile();
    RunFrame(0.02);
    GroundHit projectile;
    // The digging flag does not make up for the missing hero: the pile neither counts the hit nor
    // pays.
    projectile.fromDigging = true;
    pile.OnHitEvent(projectile);
    EXPECT_EQ(pile.GetHitCount(), 0);
    EXPECT_TRUE(gems.empty());
}

TEST_F(DirtPileTest, AHubPileHitOnceIsGoneTheNextTime)
{
    StageLink::StageNumber() = 0;
    DirtPile& first = Pile(DirtPile::kTemplateName, 3);
    EXPECT_EQ(stage.piles, 0) << "hub piles stay out of the stage's list";
    RunFrame(0.02);
    EXPECT_EQ(first.m_IndexRegularPileInGuildSecretRoom, 0);
    first.OnHitEvent(HeroDig());
    // The pile is at column 3, row 2, and 3 + 10 * 2 = 23.
    EXPECT_TRUE(SaveManager::GetBitValue(DirtPile::kGuildRewardKey, 23)) << "the bit is set on the first hit";
    // With the first pile destroyed, only the saved bit can tell the next one on this tile that it
    // was already hit.
    engine::Destroy(&first.GetObject());
    RunFrame(0.02);

    DirtPile& again = Pile(DirtPile::kTemplateName, 3);
    const engine::Handle<engine::SceneObject> handle(&again.GetObject());
    DirtPile& other = Pile(DirtPile::kTemplateName, 4);
    RunFrame(0.02);
    RunFrame(0.02);
    EXPECT_FALSE(handle);
    // This is the third pile made here and has index 2, so the vanished second pile still used up
    // index 1.
    EXPECT_EQ(other.m_IndexRegularPileInGuildSecretRoom, 2);
}

// The last hit checks for a key: in the hub too, a pile that gives no relic key asks the stage for
// a lock to pair with, as piles do on a run stage.
TEST_F(DirtPileTest, TheLastHitAsksForALockInTheHubAsOnARunStage)
{
    for (const int stageNumber : {1, 0}) {
        SCOPED_TRACE(stageNumber);
        StageLink::StageNumber() = stageNumber;
        stage.asked.clear();
        // Columns 3 and 2 give the two piles different saved bits, 23 and 22, so the first case
        // cannot make the hub's pile vanish.
        DirtPile& pile = Pile(DirtPile::kTemplateName, 2 + stageNumber);
        RunFrame(0.02);
        // The pile stays alive after its last hit until the next frame, so the loop can still read
        // its picture count.
        for (int hit = 0; hit < pile.PictureCount(); ++hit) pile.OnHitEvent(HeroDig());
        // Exactly one ask over all the hits, so the earlier hits do not look for a lock.
        EXPECT_EQ(std::count(stage.asked.begin(), stage.asked.end(), IGroundStage::kLock), 1);
        RunFrame(0.02);
    }
}

TEST_F(DirtPileTest, OnlyAPileWhoseWallShowsCracksCanBecomeAnEggPile)
{
    struct Case {
        const char* what;
        bool insideWall;
        bool cracks;
        bool pairs;
        bool egg;
    };
    // Cracks matter only inside a wall. The last case is a pile that may ask but is refused with
    // -1, so it stays an ordinary one.
    const Case cases[] = {{"in the open", false, false, true, true},
                          {"in a wall without cracks", true, false, true, false},
                          {"in a cracked wall", true, true, true, true},
                          {"no nest to pair with", false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.pairs = c.pairs;
        stage.eggs = 0;
        stage.asked.clear();
        DirtPile& pile = Pile();
        pile.m_InsideWall = c.insideWall;
        pile.m_WallHasCracks = c.cracks;
        // The wall flags are set by hand and the check is called directly, with no frame in
        // between that could run the pile's own start.
        pile.CheckForTransformIntoVariant();
        EXPECT_EQ(pile.m_MainItem != DirtPile::MAIN_ITEM::NONE, c.egg);
        EXPECT_EQ(stage.eggs, c.egg ? 1 : 0);
        EXPECT_EQ(stage.asked.empty(), c.insideWall && !c.cracks) << "a pile hidden without cracks asks for no nest";
        engine::Destroy(&pile.GetObject());
        RunFrame(0.02);
    }
}

} // namespace
