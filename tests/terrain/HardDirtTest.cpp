/*
 * Checks how hard dirt wears down under hits, from a big slab to four small slabs to pebbles to
 * free cells, and how objects buried in plain dirt tie themselves to its cells. The fixture places
 * dirt on a fake level, the tests pass hits to OnDig, and a frame runs before the handles are read
 * to see what was destroyed. Chips are judged by the recorded random draws, so the order of those
 * draws is part of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "GroundTestSupport.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/objects/DirtObject.hpp"
#include "terrain/objects/HardDirt.hpp"
#include "terrain/moving/MovingDiggableTileGroup.hpp"

namespace {

class HardDirtTest : public GroundTest {
protected:
    HardDirtTest() : level(world, 6, 6)
    {
        HardDirt::RegisterTemplate();
        // This value is static and outlives a test. At -100 it lies far enough back for the first
        // buff hit to count as new: at step 10 the distance is 110.
        HardDirt::lastBuffEffectFrame = -100;
    }
    ~HardDirtTest() override { StageLink::Uninstall(&stage); }

    // Takes an editor tile, 16 units wide, and puts the dirt at its centre with y running down:
    // tile (1, 1) lands at (24, -24) under the level's object. The form is chosen before
    // InitInLevel, so the set-up already sees a slab or a pebble.
    HardDirt& Place(int x, int y, bool slab = true)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(HardDirt::kTemplateName, {}, &level.terrain.LevelObject());
        object->SetLocalPosition(engine::Vec3{16.0f * x + 8.0f, -16.0f * y - 8.0f, 0.0f});
        HardDirt& dirt = *object->GetComponent<HardDirt>();
        dirt.m_IsSlab = slab;
        ObjectImporter::INIT_DATA data;
        data.name = "Hard_dirt";
        data.xEditorTile = x;
        data.yEditorTile = y;
        dirt.InitInLevel(&level, data);
        return dirt;
    }
    // A big slab over editor tiles (1, 1) ... (2, 2), as the level joins them.
    HardDirt& PlaceBig()
    {
        HardDirt& big = Place(1, 1);
        HardDirt* others[3] = {&Place(2, 1), &Place(1, 2), &Place(2, 2)};
        big.SetSlab(true, true);
        for (HardDirt* h : others) {
            // The three other slabs are switched off, not destroyed: a split wakes these same
            // objects, and a breaking hit destroys them together with the big one.
            big.m_PebblesUnderBig.emplace_back(h);
            h->GetObject().SetActive(false);
        }
        return big;
    }

    FakeGroundLevel level;
    StepStage stage;
};

TEST_F(HardDirtTest, OrdinaryDigsWearFormsDownUntilTheDirtUnderItIsFree)
{
    struct Case {
        const char* what;
        bool slab;
        int hitsToGo;
    };
    const Case cases[] = {{"a pebble goes with one dig", false, 1}, {"a small slab becomes a pebble first", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardDirt& dirt = Place(0, 0, c.slab);
        const engine::Handle<engine::SceneObject> handle(&dirt.GetObject());
        // A copy, since the cells are checked after the component that owns the list is gone.
        const std::vector<DiggableTile*> cells = dirt.m_DiggableTiles;
        // A 16-unit editor tile covers two by two cells of 8 units.
        ASSERT_EQ(cells.size(), 4u);
        for (int i = 0; i < c.hitsToGo; ++i) {
            ASSERT_TRUE(handle);
            EXPECT_TRUE(cells[0]->m_Indestructible);
            // The 8 expected below is the least two bursts can draw: for each, two offsets, a
            // count and the variant of at least one chip.
            engine::RandomDrawRecorder recorder;
            dirt.OnDig(HeroDig());
            // Two bursts of chips (the form's and the common one), each three draws and a variant per chip.
            EXPECT_GE(recorder.Count(), 8);
            RunFrame(0.02);
        }
        EXPECT_FALSE(handle);
        for (DiggableTile* cell : cells) {
            EXPECT_FALSE(cell->m_Indestructible);
            EXPECT_TRUE(cell->m_IsHardDirt);
        }
        EXPECT_TRUE(level.hardDirts.empty());
    }
}

TEST_F(HardDirtTest, ABigSlabSplitsIntoFourSmallSlabsThatEachNeedTwoMoreDigs)
{
    HardDirt& big = PlaceBig();
    EXPECT_TRUE(big.IsBig());
    // Collected before the dig, which empties m_PebblesUnderBig; the big slab itself becomes the
    // first of the four small ones.
    std::vector<HardDirt*> four = {&big};
    for (engine::Handle<HardDirt>& h : big.m_PebblesUnderBig) four.push_back(h.Get());
    big.OnDig(HeroDig());
    EXPECT_TRUE(big.m_PebblesUnderBig.empty());
    std::vector<engine::Handle<engine::SceneObject>> handles;
    for (HardDirt* d : four) {
        EXPECT_TRUE(d->GetObject().ActiveSelf());
        EXPECT_TRUE(d->m_IsSlab);
        EXPECT_FALSE(d->IsBig());
        handles.emplace_back(&d->GetObject());
    }
    for (size_t i = 1; i < four.size(); ++i) EXPECT_FLOAT_EQ(four[i]->m_Shake, four[i]->m_ShakeSize);
    // This round turns slabs into pebbles and the next removes the pebbles, so a big slab costs
    // one dig plus two on each quarter.
    for (HardDirt* d : four) d->OnDig(HeroDig());
    RunFrame(0.02);
    for (const auto& h : handles) EXPECT_TRUE(h) << "a small slab takes two digs";
    for (HardDirt* d : four) d->OnDig(HeroDig());
    RunFrame(0.02);
    for (const auto& h : handles) EXPECT_FALSE(h);
}

TEST_F(HardDirtTest, StrongHitsBreakAtOnceAndOthersAreIgnored)
{
    using Source = GroundHit::Source;
    struct Case {
        const char* what;
        GroundHit hit;
        // Breaks means the big slab and those hidden under it are destroyed; wears means it splits
        // as under an ordinary dig. With both false the hit must leave it as it was.
        bool breaks;
        bool wears;
    };
    GroundHit strong = HeroDig();
    strong.strongDig = true;
    GroundHit buff = HeroDig();
    buff.heroBreaksHardDirt = true;
    GroundHit blast;
    blast.source = Source::EXPLOSION;
    GroundHit drill;
    drill.source = Source::PERSISTENT_DRILL;
    GroundHit claw;
    claw.source = Source::CLAW;
    GroundHit door;
    door.fromDigging = true;
    door.source = Source::WARP_DOOR;
    GroundHit gear;
    gear.fromDigging = true;
    gear.source = Source::MOBILE_GEAR;
    GroundHit stranger;
    stranger.fromDigging = true;
    // The source outweighs the other fields: the hero dig that would wear a slab is ignored once
    // it is marked as a torpeeto's.
    GroundHit torpeeto = HeroDig();
    torpeeto.source = Source::TORPEETO;
    GroundHit bump;
    bump.byHero = true;
    const Case cases[] = {
        {"charged dig", strong, true, false},     {"buff", buff, true, false},
        {"explosion", blast, true, false},        {"drill", drill, true, false},
        {"claw", claw, true, false},              {"warp door", door, true, false},
        {"mobile gear wears it", gear, false, true}, {"a dig by no one", stranger, false, false},
        {"torpeeto", torpeeto, false, false},     {"a hero's hit that is no dig", bump, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HardDirt& big = PlaceBig();
        const engine::Handle<engine::SceneObject> handle(&big.GetObject());
        std::vector<engine::Handle<engine::SceneObject>> hidden;
        for (auto& h : big.m_PebblesUnderBig) hidden.emplace_back(&h->GetObject());
        big.OnDig(c.hit);
        // Splitting empties the list at once, whereas a breaking or ignored hit leaves it filled.
        // It is read before the frame, while a broken slab can still be asked.
        EXPECT_EQ(big.m_PebblesUnderBig.empty(), c.wears);
        RunFrame(0.02);
        EXPECT_EQ(static_cast<bool>(handle), !c.breaks);
        for (const auto& h : hidden) EXPECT_EQ(static_cast<bool>(h), !c.breaks) << "hidden slabs go with a broken big slab";
        if (handle) engine::Destroy(handle.Get());
        RunFrame(0.02);
        level.hardDirts.clear();
    }
}

TEST_F(HardDirtTest, TheBuffEffectShowsOnceWithinThreeSteps)
{
    StageLink::Install(&stage);
    GroundHit buff = HeroDig();
    buff.heroBreaksHardDirt = true;
    struct Case {
        int step;
        int expectLast;
    };
    // The effect is recorded anew once more than three steps have passed: after step 10, steps 12
    // and 13 keep 10, and step 14, at a distance of 4, replaces it. A step below the recorded one,
    // 2 after 14, also counts as new, so a step count that starts over does not silence the
    // effect.
    const Case cases[] = {{10, 10}, {12, 10}, {13, 10}, {14, 14}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        stage.step = c.step;
        PlaceBig().OnDig(buff);
        EXPECT_EQ(HardDirt::lastBuffEffectFrame, c.expectLast);
        RunFrame(0.02);
    }
}

TEST_F(HardDirtTest, ChipsFlyAwayFromTheHerosHeldDirection)
{
    // Without a pool no chip is handed out, so only the shared draws and variants are made.
    HardDirt& dirt = Place(0, 0, true);
    engine::RandomDrawRecorder recorder;
    // The arguments are the least and most chips, then the x range and the y range. The count is
    // drawn after both offsets with an exclusive upper end, so 2 to 3 chips show as a draw from 2
    // to 4.
    dirt.CreateParticles(2, 3, -8, 24, -24, 8);
    const std::vector<engine::DrawRecord>& d = recorder.Draws();
    ASSERT_GE(d.size(), 5u);
    EXPECT_EQ(d[0].a, -8);
    EXPECT_EQ(d[0].b, 24);
    EXPECT_EQ(d[1].a, -24);
    EXPECT_EQ(d[1].b, 8);
    EXPECT_EQ(d[2].a, 2);
    EXPECT_EQ(d[2].b, 4);
    for (size_t i = 3; i < d.size(); ++i) EXPECT_EQ(d[i].b, HardDirt::kParticleVariants);
}

TEST_F(HardDirtTest, ADirtObjectRegistersWithTheDirtItSitsIn)
{
    // Dirt fills cells 0 and 1 of both rows, which is editor tile 0; tile 1 covers the empty cells
    // 2 and 3.
    level.terrain.Draw({"dd..", "dd.."}, &level.dirt);
    struct Case {
        const char* what;
        int x;
        bool inside;
    };
    const Case cases[] = {{"in dirt", 0, true}, {"where there is no dirt", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirtObject& object = world.CreateObject("buried").AddComponent<DirtObject>();
        object.InitState(&level.terrain, c.x, 0);
        EXPECT_EQ(object.m_InsideDirt, c.inside);
        int pointing = 0;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                DiggableTile* t = level.terrain.m_Front->GetDiggableTile(x, y, true);
                if (t && t->m_ObjectInside == &object) ++pointing;
            }
        }
        EXPECT_EQ(pointing, c.inside ? 4 : 0);
        // Destroying the object has to take it off the cells again, or they would go on naming
        // something that is gone.
        engine::Destroy(&object.GetObject());
        RunFrame(0.02);
        for (int x = 0; x < 2; ++x) EXPECT_EQ(level.terrain.m_Front->GetDiggableTile(x, 0, true)->m_ObjectInside, nullptr);
    }
}

// Buried in a belt's dirt, the object rides with the belt's group.
TEST_F(HardDirtTest, ADirtObjectInABeltJoinsTheBeltsGroup)
{
    level.terrain.Draw({"dd..", "dd.."}, &level.dirt);
    MovingDiggableTileGroup& belt = world.CreateObject("belt").AddComponent<MovingDiggableTileGroup>();
    level.terrain.m_Front->GetDiggableTile(0, 0, true)->m_MovingDiggableTileGroup = &belt;
    DirtObject& object = world.CreateObject("buried").AddComponent<DirtObject>();
    object.InitState(&level.terrain, 0, 0);
    ASSERT_EQ(belt.m_ObjectsInsideDirt.size(), 1u);
    EXPECT_EQ(belt.m_ObjectsInsideDirt[0].Get(), &object.GetObject());
    level.terrain.m_Front->GetDiggableTile(0, 0, true)->m_MovingDiggableTileGroup = nullptr;
}

// The chips keep flying away from the hero who hit last: a hit that is not the hero's (a torpeeto's
// event, which then wears the slab down itself) leaves the hero's direction in place.
TEST_F(HardDirtTest, ANonHeroHitKeepsTheChipDirectionOfTheHeroWhoHitLast)
{
    engine::Templates::Register("t hard dirt particle", [](engine::SceneObject&, const engine::Value&) {});
    std::string variants;
    // Any variant index drawn must find a template, so the same name is repeated once per variant;
    // three variants would give three names and two commas.
    for (int v = 0; v < HardDirt::kParticleVariants; ++v) variants += std::string(v ? "," : "") + "\"t hard dirt particle\"";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_hard_dirt_chips";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(
        pooltest::PoolScope::Entries{R"({"name": "hard dirt particle", "total": 4, "expandPool": true, "variants": [)" + variants + "]}"},
        world, dir);
    ASSERT_NE(pool.pool, nullptr);
    HardDirt& dirt = PlaceBig();
    GroundHit right = HeroDig();
    right.heroHeldDirection = GroundHit::Direction::RIGHT;
    dirt.OnDig(right);
    GroundHit torpeeto;
    torpeeto.source = GroundHit::Source::TORPEETO;
    // This hit sets no held direction; if its value were stored, the RIGHT of the hit before would
    // be lost.
    dirt.OnDig(torpeeto);
    engine::RandomDrawRecorder recorder;
    dirt.CreateParticles(1, 1, 0, 1, 0, 1);
    const std::vector<engine::DrawRecord>& d = recorder.Draws();
    ASSERT_EQ(d.size(), 6u) << "offsets, count, variant, then the velocity";
    // The hero held right, so the chip goes left, with an x velocity from -130 to 0, and upwards,
    // with a y velocity from 30 to 220.
    EXPECT_EQ(d[4].a, -130.0f);
    EXPECT_EQ(d[4].b, 0.0f);
    EXPECT_EQ(d[5].a, 30.0f);
    EXPECT_EQ(d[5].b, 220.0f);
}

} // namespace
