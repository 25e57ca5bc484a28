/*
 * Checks how timed dirt spots appear, give way and take back what they made, and when the triggers
 * that start them go off. A test builds a small fake level, lays dirt where the case needs it and
 * then places the object from its template, because the object takes in its surroundings as it is
 * placed. Gem making and the timer call go through static hooks that the fixture fills and
 * empties. Spots are switched by calling CreateDirt and RemoveDirt directly, while digging,
 * vanishing and riding show up after fixed steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TerrainTemplates.hpp"
#include "terrain/hazards/SmallTerrainObjects.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "terrain/moving/MovingTestSupport.hpp"
#include "terrain/moving/PDirt.hpp"

namespace {

// Shared set-up for spots and triggers. Place and FillTile take editor tiles, so a test names one
// cell for both the dirt and the object that sits in it.
class PDirtTest : public engine::test::WorldTest {
protected:
    PDirtTest()
    {
        // Place looks templates up by name, so they have to be registered before a test body runs.
        TerrainTemplates::RegisterAll();
        m_Set.m_Name = "p dirt";
        // The gem becomes a sibling of the spot, not its child, and starts kinematic. A kinematic
        // body is what marks a gem as still held, so the tests free one by clearing that flag.
        PDirt::s_MakeGem = [](PDirt& spot) {
            engine::SceneObject& gem = spot.GetObject().Parent()->CreateChild("gem");
            gem.SetPosition(spot.GetObject().Position());
            gem.AddComponent<engine::Rigidbody>().SetKinematic(true);
            return &gem;
        };
        // Keeps just the seconds of each call. The size of m_Timers therefore counts how often
        // triggers went off, and the values show which time they passed on.
        PDirtTrigger::s_TriggerPDirt = [this](float seconds, engine::Vec3) { m_Timers.push_back(seconds); };
    }
    ~PDirtTest() override
    {
        // The hooks are static and outlive the fixture. The trigger hook captures this test, so
        // leaving it set would let a later call write into a destroyed vector.
        PDirt::s_MakeGem = {};
        PDirtTrigger::s_TriggerPDirt = {};
        // The theme is global too, and the animation test changes it; without this, later tests
        // would start in its last theme.
        StageLink::Theme() = ThemeId::MUSHROOM;
    }
    // Instantiates a template at an editor tile and returns its component of type T. The template
    // must carry both an ObjectImporter and a T, since both are dereferenced unchecked. The
    // position is set before the init data is applied, so what the object looks up on init is
    // found around its final place.
    template <class T>
    T& Place(FakeMovingLevel& level, std::string_view name, int xT, int yT)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(name, {}, &level.GetObject());
        ObjectImporter& importer = *object.GetComponent<ObjectImporter>();
        bool mirrored = false;
        object.SetLocalPosition(importer.Position(xT, yT, false, false, mirrored));
        importer.ApplyInitData({std::string(name), nullptr, xT, yT, 0, false});
        return *object.GetComponent<T>();
    }
    // Fills one editor tile with its four half-size tiles. Editor tile (2, 2) becomes (4, 4), (5,
    // 4), (5, 5) and (4, 5), which is why later lookups by GetDiggableTile use doubled
    // coordinates.
    static void FillTile(FakeMovingLevel& level, int xT, int yT, const DiggableTileSet* set)
    {
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            level.NewOwnedDiggableTile().Init(&level, nullptr, set, false, 2 * xT + dx, 2 * yT + dy, true);
        }
    }
    // Levels and tiles receive its address, so it has to stay alive while they are stepped.
    DiggableTileSet m_Set;
    std::vector<float> m_Timers;
    engine::LogCapture m_Log;
};

TEST_F(PDirtTest, DirtOnlySpotUnderAnEnemyMakesNothingAndGoes)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    PDirt& spot = Place<PDirt>(level, PDirt::kDirtOnlyTemplateName, 2, 2);
    EXPECT_FALSE(spot.m_OverDirt);
    EXPECT_EQ(level.m_PDirts.size(), 1u);
    engine::SceneObject& enemy = world.CreateObject("enemy");
    // The box is centred on the spot, so the dirt would appear inside the enemy.
    enemy.SetPosition(spot.GetObject().Position());
    enemy.AddComponent<engine::BoxCollider>().SetSize({10.0f, 10.0f});
    // True here means that the spot took up the timer, not that dirt appeared: the next check
    // finds no tile.
    EXPECT_TRUE(spot.CreateDirt());
    EXPECT_FALSE(spot.TileExists());
    EXPECT_FALSE(spot.CreateDirt()) << "once per timer";
    // A handle and not a reference, because the spot is destroyed during the steps and the handle
    // then turns false.
    engine::Handle<engine::SceneObject> handle(&spot.GetObject());
    StepFixed(2);
    EXPECT_FALSE(handle) << "no dirt counts as dug away";
    EXPECT_TRUE(level.m_PDirts.empty());
}

TEST_F(PDirtTest, SpotsCreateAndTakeBackTheirDirtAndGem)
{
    // What surrounds a spot and what it should show: overDirt is laid before placing, dirtWhileOn
    // is the tile after CreateDirt, dirtAfter the tile after RemoveDirt, and gem whether one was
    // made.
    struct Case {
        const char* name;
        std::string_view spot;
        bool overDirt;
        bool dirtWhileOn;
        bool dirtAfter;
        bool gem;
    };
    // The two middle rows use the same template and differ only in the ground. Over existing dirt
    // the tile was not the spot's own, so RemoveDirt leaves it; in the open the spot made the tile
    // and takes it away again.
    const Case cases[] = {
        {"dirt only", PDirt::kDirtOnlyTemplateName, false, true, false, false},
        {"both over dirt leaves the dirt", PDirt::kTemplateName, true, true, true, true},
        {"both in the open", PDirt::kTemplateName, false, true, false, true},
        {"gem only", PDirt::kGemOnlyTemplateName, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
        level.Activate();
        // Has to come before Place, because m_OverDirt is already settled when Place returns.
        if (c.overDirt) FillTile(level, 2, 2, &m_Set);
        PDirt& spot = Place<PDirt>(level, c.spot, 2, 2);
        EXPECT_EQ(spot.m_OverDirt, c.overDirt);
        EXPECT_TRUE(spot.CreateDirt());
        EXPECT_EQ(spot.TileExists(), c.dirtWhileOn);
        ASSERT_EQ(static_cast<bool>(spot.m_Gem), c.gem);
        // Taken before RemoveDirt so that the gem can still be looked at afterwards, whatever the
        // spot's own handle then holds. It is null in the dirt-only case.
        engine::SceneObject* gem = spot.m_Gem.Get();
        StepFixed(1);
        EXPECT_TRUE(spot.RemoveDirt());
        EXPECT_EQ(spot.TileExists(), c.dirtAfter);
        if (gem) { EXPECT_FALSE(gem->ActiveSelf()) << "the gem is taken back"; }
        // With m_Created cleared and its object still active, the spot stays in the level after
        // its dirt has gone.
        EXPECT_FALSE(spot.m_Created);
        EXPECT_TRUE(spot.GetObject().ActiveSelf());
        // Each case builds its own level in the same world, so the old one is destroyed and given
        // a step to go before the next is made.
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(PDirtTest, GemKnockedLooseIsNotTakenBackAndTheSpotGoes)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    FillTile(level, 2, 2, &m_Set);
    PDirt& spot = Place<PDirt>(level, PDirt::kTemplateName, 2, 2);
    ASSERT_TRUE(spot.CreateDirt());
    engine::SceneObject* gem = spot.m_Gem.Get();
    ASSERT_NE(gem, nullptr);
    // Knocked out of its dirt: it falls on its own body.
    gem->SetParent(nullptr, true);
    gem->GetComponent<engine::Rigidbody>()->SetKinematic(false);
    // Once the gem is loose the spot no longer owns it: RemoveDirt returns false and the gem stays
    // active through the next step.
    EXPECT_TRUE(spot.HasPlayerRemovedPBlock());
    EXPECT_FALSE(spot.RemoveDirt());
    StepFixed(1);
    EXPECT_TRUE(gem->ActiveSelf());
}

// A gem freed from its dirt keeps its place in the level; falling on its own body is enough.
TEST_F(PDirtTest, AGemFallingWhereItWasIsNotTakenBack)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    PDirt& spot = Place<PDirt>(level, PDirt::kGemOnlyTemplateName, 2, 2);
    ASSERT_TRUE(spot.CreateDirt());
    engine::SceneObject* gem = spot.m_Gem.Get();
    ASSERT_NE(gem, nullptr);
    // Checked before the body is released, so the change to true below can come from nothing but
    // the kinematic flag.
    EXPECT_FALSE(spot.HasPlayerRemovedPBlock()) << "held in place";
    gem->GetComponent<engine::Rigidbody>()->SetKinematic(false);
    EXPECT_TRUE(spot.HasPlayerRemovedPBlock());
    // RemoveDirt is not called in this test; the spot finds the loose gem during the step and
    // removes itself.
    engine::Handle<PDirt> handle(&spot);
    StepFixed(1);
    EXPECT_FALSE(handle) << "the spot will not come back";
    EXPECT_TRUE(gem->ActiveSelf());
}

// Follows one trigger from covered to dug free, then a second one that was never covered.
TEST_F(PDirtTest, BuriedTriggerIgnoresHitsUntilItsDirtIsDug)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    FillTile(level, 3, 1, &m_Set);
    PDirtTrigger& trigger = Place<PDirtTrigger>(level, PDirt::kTriggerTemplateName, 3, 1);
    // An unusual value, so that finding it in m_Timers shows the trigger passed on its own
    // m_VisibleTime.
    trigger.m_VisibleTime = 12.5f;
    EXPECT_TRUE(trigger.m_OnDirt);
    const PDirtHit hero{true, false};
    // The hit comes from the hero, so it is the dirt alone that makes the trigger ignore it.
    trigger.TriggerDirt(&hero);
    StepFixed(2);
    EXPECT_TRUE(m_Timers.empty());
    // Editor tile (3, 1) covers (6, 2) to (7, 3), so this digs at its last quarter. No further
    // TriggerDirt call follows: the trigger goes off by itself once uncovered, and then
    // disappears.
    level.m_Front->GetDiggableTile(7, 3, true)->HitTile(nullptr, false);
    engine::Handle<engine::SceneObject> handle(&trigger.GetObject());
    StepFixed(2);
    EXPECT_EQ(m_Timers, (std::vector<float>{12.5f}));
    EXPECT_FALSE(handle);

    // A free trigger: only the hero's hits count.
    PDirtTrigger& free = Place<PDirtTrigger>(level, PDirt::kTriggerTemplateName, 1, 4);
    // m_Timers still holds the entry from the buried trigger, so a size of 1 means this hit added
    // nothing and 2 means the hero's hit added one. A free trigger answers within the call,
    // without a step.
    const PDirtHit other{false, false};
    free.TriggerDirt(&other);
    EXPECT_EQ(m_Timers.size(), 1u);
    free.TriggerDirt(&hero);
    EXPECT_EQ(m_Timers.size(), 2u);
}

TEST_F(PDirtTest, TriggerAnimationByThemeAndWhatItSitsIn)
{
    struct Case {
        ThemeId theme;
        char cell;   // '.' open, 'd' dirt, 'a' ash, 'h' hard, 'w' wall
        const char* anim;
    };
    // An open cell gives the theme's name with "back", dirt gives it with "dirt" and a wall gives
    // the bare name. Ash and hard dirt use their own picture whatever the theme.
    const Case cases[] = {
        {ThemeId::HIVE, '.', "hive back"},          {ThemeId::MUSHROOM, 'd', "mushroom dirt"},
        {ThemeId::DK_CASTLE, 'w', "dk_castle"},     {ThemeId::SMELT_WORKS, 'a', "ash"},
        {ThemeId::CHRYSTAL_CORE, 'h', "hard"},      {ThemeId::WATER, '.', "water back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anim);
        StageLink::Theme() = c.theme;
        // The set and the wall live for one pass of the loop, while the level holds their
        // addresses. That is why the level is destroyed and stepped before the pass ends.
        DiggableTileSet set;
        set.m_Id = c.cell == 'a' ? DiggableTileSet::ASH : DiggableTileSet::NORMAL;
        FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &set);
        AutoTile wall;
        // Cell (4, 4) is the first quarter of editor tile (2, 2), where the trigger is placed.
        if (c.cell == 'w') level.m_Front->AddTile(&wall, 4, 4, false);
        if (c.cell == 'd' || c.cell == 'a' || c.cell == 'h') {
            FillTile(level, 2, 2, &set);
            // One indestructible quarter is enough for the hard picture; the other three stay
            // ordinary dirt.
            if (c.cell == 'h') level.m_Front->GetDiggableTile(4, 4, true)->m_Indestructible = true;
        }
        PDirtTrigger& trigger = Place<PDirtTrigger>(level, PDirt::kTriggerTemplateName, 2, 2);
        EXPECT_EQ(trigger.GetAnim(), c.anim);
        level.m_Front->RemoveTile(4, 4);
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

// The sparkles and dirt particles come out of the shared pool, whose entries are keyed by name and variant.
TEST_F(PDirtTest, SpotEffectsComeFromTheSharedPool)
{
    // Empty templates for the pool to build its entries from, since the test counts objects and
    // needs no looks.
    for (const char* name : {"gold sparkle", "dirt particle"}) {
        engine::Templates::Register(std::string("t ") + name, [](engine::SceneObject&, const engine::Value&) {});
    }
    // Builds one pool entry as JSON and repeats the same template for each variant. With 3
    // variants the list reads "t gold sparkle" three times, separated by commas.
    auto entry = [](const char* name, int variants) {
        std::string list;
        for (int v = 0; v < variants; ++v) list += std::string(v ? "," : "") + "\"t " + name + "\"";
        return std::string(R"({"name": ")") + name + R"(", "total": 3, "expandPool": true, "variants": [)" + list + "]}";
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_pdirt_pool";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{entry("gold sparkle", 3) + "," + entry("dirt particle", 5)}, world, dir);
    ASSERT_NE(pool.pool, nullptr);
    // Sums over the variants, so the expected count does not depend on which variant the spot
    // picks.
    auto live = [&pool](const char* name, int variants) {
        int n = 0;
        for (int v = 0; v < variants; ++v) n += pool.Live(name, v);
        return n;
    };
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    PDirt& spot = Place<PDirt>(level, PDirt::kTemplateName, 2, 2);
    // One CreateDirt in the open takes three sparkles and a single dirt particle from the pool.
    ASSERT_TRUE(spot.CreateDirt());
    EXPECT_EQ(live("gold sparkle", 3), 3);
    EXPECT_EQ(live("dirt particle", 5), 1);
}

// The trigger's hittable part hands it the hits; set off, it leaves its effect and shakes the camera.
TEST_F(PDirtTest, HitsReachTheTriggerWhichLeavesItsEffectAndShakesTheCamera)
{
    GroundObjectServices::HitReceiver receiver;
    // The receiver is handed over while the trigger is being built, so this hook has to be in
    // place before Place runs.
    GroundObjectLinks::Services().attachHitReceiver = [&receiver](engine::SceneObject&, GroundObjectServices::HitReceiver r) {
        receiver = std::move(r);
    };
    int effects = 0;
    // The builder runs once for each instantiation, so the counter tells how many effects were
    // left.
    engine::Templates::Register("t p trigger effect", [&effects](engine::SceneObject&, const engine::Value&) { ++effects; });
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    PDirtTrigger& trigger = Place<PDirtTrigger>(level, PDirt::kTriggerTemplateName, 1, 4);
    // Drops the hook, which refers to a local variable. The receiver was already moved out and
    // keeps working.
    GroundObjectLinks::Reset();
    ASSERT_TRUE(receiver);
    trigger.m_TriggerEffectPrefab = "t p trigger effect";
    GroundHit enemy;
    receiver(enemy);
    EXPECT_TRUE(m_Timers.empty()) << "only the hero's hits count";
    GroundHit hero;
    hero.byHero = true;
    receiver(hero);
    EXPECT_EQ(m_Timers.size(), 1u);
    EXPECT_EQ(effects, 1);
    EXPECT_TRUE(camera.IsShaking());
}

// Set in a sand block, the trigger sits at the block's centre and goes off once the block is gone;
// standing on a moving object it rides it.
TEST_F(PDirtTest, TriggerInASandBlockWaitsForTheBlockAndOneOnAMoverRidesIt)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    engine::SceneObject& sand = world.CreateObject("sand block");
    SandBlock& block = sand.AddComponent<SandBlock>();
    engine::BoxCollider& sandBox = sand.AddComponent<engine::BoxCollider>();
    sandBox.SetSize({16.0f, 16.0f});
    block.m_Collider = &sandBox;
    // The block's centre lies at (27, -70) from the level, while the middle of cell (1, 4) is (24,
    // -72). The offset of 3 and 2 makes the trigger's move to the block's centre visible.
    sand.SetPosition(engine::Vec3{level.GetObject().Position().x + 16.0f * 1 + 11.0f, level.GetObject().Position().y - 16.0f * 4 - 6.0f, 0.0f});
    PDirtTrigger& buried = Place<PDirtTrigger>(level, PDirt::kTriggerTemplateName, 1, 4);
    EXPECT_TRUE(buried.m_OnSandblock);
    EXPECT_EQ(buried.m_SandBlockObjectOverlapping.Get(), &block);
    EXPECT_FLOAT_EQ(buried.GetObject().Position().x, sand.Position().x);
    EXPECT_FLOAT_EQ(buried.GetObject().Position().y, sand.Position().y);
    // No dirt in its cell, but set in a block: it shows the dirt picture, not the back wall.
    EXPECT_EQ(buried.m_AnimType, PDirtTrigger::ANIM_TYPE::DIRT_AND_MISC_SOLID);
    EXPECT_EQ(buried.GetAnim(), "mushroom dirt");
    const PDirtHit hero{true, false};
    buried.TriggerDirt(&hero);
    StepFixed(1);
    EXPECT_TRUE(m_Timers.empty()) << "a full sand block keeps it covered";
    // Switching the block off uncovers the trigger, which then goes off without a new hit.
    sand.SetActive(false);
    StepFixed(2);
    EXPECT_EQ(m_Timers.size(), 1u);

    engine::SceneObject& mover = world.CreateObject("mover");
    mover.AddComponent<engine::BoxCollider>().SetSize({16.0f, 16.0f});
    MovingProperty& moving = mover.AddComponent<MovingProperty>();
    moving.m_Direction = MovingProperty::DIRECTION::RIGHT;
    moving.m_CurrentSpeed = 1.5f;
    // The middle of cell (4, 1), so the mover's box covers the place where the next trigger is
    // put.
    mover.SetPosition(engine::Vec3{level.GetObject().Position().x + 16.0f * 4 + 8.0f, level.GetObject().Position().y - 16.0f * 1 - 8.0f, 0.0f});
    PDirtTrigger& rider = Place<PDirtTrigger>(level, PDirt::kTriggerTemplateName, 4, 1);
    EXPECT_EQ(rider.m_MovingProperty, &moving);
    EXPECT_FALSE(rider.m_OnSandblock);
    const float x = rider.GetObject().Position().x;
    StepFixed(2);
    // 1.5 units to the right in each of two steps makes 3.
    EXPECT_FLOAT_EQ(rider.GetObject().Position().x, x + 3.0f);
}

// A spot's dirt breaks a sand block standing where it appears.
TEST_F(PDirtTest, SpotDirtHitsASandBlockAtItsPlace)
{
    FakeMovingLevel& level = MakeMovingLevel(world, 6, 6, &m_Set);
    level.Activate();
    PDirt& spot = Place<PDirt>(level, PDirt::kDirtOnlyTemplateName, 2, 2);
    // A box on the spot can keep its dirt from appearing, as the enemy does in the first test.
    // With no layers to look for, the sand block's own box cannot do that here.
    spot.m_EnemyPlayerLayers = engine::LayerMask::Nothing();
    engine::SceneObject& sand = world.CreateObject("sand block");
    SandBlock& block = sand.AddComponent<SandBlock>();
    engine::BoxCollider& sandBox = sand.AddComponent<engine::BoxCollider>();
    sandBox.SetSize({16.0f, 16.0f});
    block.m_Collider = &sandBox;
    sand.SetPosition(spot.GetObject().Position());
    ASSERT_TRUE(spot.CreateDirt());
    EXPECT_TRUE(block.IsBroken());
}

} // namespace
