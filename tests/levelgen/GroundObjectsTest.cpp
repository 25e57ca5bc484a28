/*
 * Checks objects that live in a level's ground: hard dirt slabs that merge into big ones, objects
 * whose activation an ambush room holds back, and reeds whose gem drops depend on the room type.
 * Each test gets a fresh 6 x 6 level and creates its objects beneath it, mostly from the
 * registered terrain templates. The gem service and the activation hooks are shared by the whole
 * process, so the tests fill them for their own use and empty them again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"
#include "terrain/DelayedActivation.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/objects/HardDirt.hpp"
#include "terrain/objects/ReedClump.hpp"

namespace {

class GroundObjectsTest : public engine::test::WorldTest {
protected:
    GroundObjectsTest()
    {
        TerrainTemplates::RegisterAll();
        GroundObjectLinks::Reset();
        level = &world.CreateObject("Level ground(0)").AddComponent<Level>();
        level->CreateGrid(6, 6);
    }
    // A test may leave a service that refers to its own local variables, such as the drop counter
    // of the reed test. Resetting here keeps it from being called once those are gone.
    ~GroundObjectsTest() override { GroundObjectLinks::Reset(); }

    // Instantiating the template gives only the object; the init data then tells the slab its
    // level and tile and leads to its entry in the level's m_HardDirts. The object belongs to the
    // world, so the reference holds until the object is destroyed.
    HardDirt& Slab(int x, int y)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate(HardDirt::kTemplateName, {}, &level->GetObject());
        ObjectImporter* importer = object->GetComponent<ObjectImporter>();
        importer->ApplyInitData({"Hard_dirt", level, x, y, 0, false});
        return *object->GetComponent<HardDirt>();
    }
    Level* level = nullptr;
};

TEST_F(GroundObjectsTest, HardDirtBuildsIndestructibleCellsAndTwoByTwoSlabsJoin)
{
    HardDirt& a = Slab(1, 1);
    HardDirt& b = Slab(2, 1);
    HardDirt& c = Slab(1, 2);
    HardDirt& d = Slab(2, 2);
    HardDirt& lone = Slab(4, 4);
    ASSERT_EQ(level->m_HardDirts.size(), 5u);
    ASSERT_EQ(a.m_DiggableTiles.size(), 4u);
    for (DiggableTile* t : a.m_DiggableTiles) {
        EXPECT_TRUE(t->m_Indestructible);
        EXPECT_TRUE(t->m_IsHardDirt);
    }
    level->SetHardDirtSizes();
    EXPECT_TRUE(a.IsBig());
    // The top-left slab takes the others in a fixed order: right, below, then diagonal. For the
    // corner at 1,1 these are 2,1, then 1,2, then 2,2.
    ASSERT_EQ(a.m_PebblesUnderBig.size(), 3u);
    EXPECT_EQ(a.m_PebblesUnderBig[0].Get(), &b);
    EXPECT_EQ(a.m_PebblesUnderBig[1].Get(), &c);
    EXPECT_EQ(a.m_PebblesUnderBig[2].Get(), &d);
    // Absorbed slabs are switched off, not destroyed, so the big slab's handles to them still
    // resolve.
    for (HardDirt* h : {&b, &c, &d}) EXPECT_FALSE(h->GetObject().ActiveSelf());
    EXPECT_FALSE(lone.IsBig());
    level->SetHardDirtSizes();
    EXPECT_EQ(a.m_PebblesUnderBig.size(), 3u) << "sizes are set once";
}

TEST_F(GroundObjectsTest, FourSmallSlabsMetAtTheirCornerBecomeOneBigSlab)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> tiles;   // in list order
        // The default of -1 matches no index, so every slab stays enabled.
        int disabled = -1;                         // index of a slab whose component is off
        std::vector<bool> big;                     // per tile
        std::vector<bool> active;
    };
    // The corner is the tile with the smallest x and y, wherever it stands in the list. In the
    // side-by-side case the slabs at 1,0 2,0 1,1 and 2,1 would also form a square, but those at
    // 1,0 and 1,1 already belong to the first block, so the second starts at 2,0.
    const Case cases[] = {
        {"corner listed last", {{5, 4}, {4, 5}, {5, 5}, {4, 4}}, -1, {false, false, false, true}, {false, false, false, true}},
        {"no corner", {{5, 4}, {4, 5}, {5, 5}}, -1, {false, false, false}, {true, true, true}},
        {"one of the three off", {{4, 4}, {5, 4}, {4, 5}, {5, 5}}, 3, {false, false, false, false}, {true, true, true, true}},
        {"two blocks side by side", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1}}, -1,
         {true, false, false, false, true, false, false, false}, {true, false, false, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HardDirt*> slabs;
        for (size_t i = 0; i < c.tiles.size(); ++i) {
            HardDirt& slab = Slab(c.tiles[i].first, c.tiles[i].second);
            // This turns off the component and leaves the object active. That is why the case
            // expects four active slabs and still no big one.
            if (static_cast<int>(i) == c.disabled) slab.SetEnabled(false);
            slabs.push_back(&slab);
        }
        level->SetHardDirtSizes();
        // A second pass stops at the first big slab and changes nothing.
        level->SetHardDirtSizes();
        for (size_t i = 0; i < slabs.size(); ++i) {
            EXPECT_EQ(slabs[i]->IsBig(), c.big[i]) << i;
            EXPECT_EQ(slabs[i]->GetObject().ActiveSelf(), c.active[i]) << i;
        }
        for (HardDirt* slab : slabs) engine::Destroy(&slab->GetObject());
        RunFrame(0.02);
        // The level's list isn't emptied by destroying the slabs. Left in place, the old entries
        // would be met by the next case's pass, which stops at a big slab.
        level->m_HardDirts.clear();
    }
}

TEST_F(GroundObjectsTest, AnAmbushRoomHoldsItsEnemiesBackAndWakesTheRest)
{
    // The level made by the fixture may have filled the hook in this install round, and a second
    // fill would be refused: empty it first.
    DelayedActivation::s_HoldsEnemy = nullptr;
    DelayedActivation::s_HoldsEnemy = [](const engine::SceneObject& o) { return o.Name().starts_with("enemy"); };
    // The super skeleton's name also starts with "enemy", so both hooks answer true for it. Its
    // case shows that this exception wins over the hold.
    DelayedActivation::s_IsSuperSkeleton = [](const engine::SceneObject& o) { return o.Name() == "enemy super skeleton"; };
    struct Case {
        const char* name;
        bool ambushRoom;
        bool ambushRunning;
        bool wakes;
    };
    // An object stays asleep only when three things meet: the room is an ambush room, the ambush
    // isn't running yet, and the object is a held enemy that is no super skeleton. Each later case
    // breaks one of these conditions.
    const Case cases[] = {{"enemy walker", true, false, false},   {"chest", true, false, true},
                          {"enemy super skeleton", true, false, true}, {"enemy walker", true, true, true},
                          {"enemy walker", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ambushRoom ? " in an ambush room" : ""));
        level->m_IsAmbushRoom = c.ambushRoom;
        level->m_AmbushIsActivated = c.ambushRunning;
        engine::SceneObject& object = level->GetObject().CreateChild(c.name);
        DelayedActivation& delayed = object.AddComponent<DelayedActivation>();
        // Init puts the object to sleep whatever the room type. CheckForActivation then wakes it
        // unless the room holds it back.
        delayed.Init(level);
        EXPECT_FALSE(object.ActiveSelf());
        delayed.CheckForActivation();
        EXPECT_EQ(object.ActiveSelf(), c.wakes);
        engine::Destroy(&object);
        RunFrame(0.02);
    }
    // The hooks are static and outlive the fixture, so they are emptied here for the tests that
    // follow.
    DelayedActivation::s_HoldsEnemy = nullptr;
    DelayedActivation::s_IsSuperSkeleton = nullptr;
}

TEST_F(GroundObjectsTest, ReedsCutInAMazeRoomNeverDropGems)
{
    int drops = 0;
    GroundObjectLinks::Services().spawnGems = [&](const GroundGemSpawn&) { ++drops; };
    struct Case {
        ::SpecialRoomType room;
        bool gems;
    };
    const Case cases[] = {{::SpecialRoomType::MAZE_START, false}, {::SpecialRoomType::MAZE_NORMAL, false},
                          {::SpecialRoomType::NONE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.room));
        level->m_SpecialType = c.room;
        drops = 0;
        // The result is judged over 60 cuts and asks only whether gems dropped at all, so it
        // doesn't depend on what one clump yields.
        for (int i = 0; i < 60; ++i) {
            engine::SceneObject* object = engine::Templates::TryInstantiate("ReedClump1", {}, &level->GetObject());
            ReedClump& reeds = *object->GetComponent<ReedClump>();
            // The clump is given its grid and cell by hand before the hit, as it was made straight
            // from the template and not through the level's own cell building.
            reeds.SetTileGrid(level->FrontGrid(), {2, 2});
            GroundHit cut;
            cut.byHero = true;
            reeds.OnHit(cut);
            engine::Destroy(object);
        }
        EXPECT_EQ(drops > 0, c.gems);
        RunFrame(0.02);
    }
}

} // namespace
