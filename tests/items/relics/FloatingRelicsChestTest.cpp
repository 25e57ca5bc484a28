/*
 * These tests drive a relic chest through its whole life: being spawned, hit, giving a relic or
 * spouting gems and potions, and being taken away. They share one fixture that registers templates
 * and makes an inventory, then call the chest's handlers by hand or advance the world with
 * StepFixed, and read the result back through the chest's accessors. Because a chest can be
 * destroyed during a step, tests that expect this hold an engine::Handle and check it before
 * touching the chest again. Stage, theme, run and camera settings are reached through statics or
 * fixture helpers, so they must be set before the call that reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "items/ItemsTestSupport.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/relics/FloatingRelicsChest.hpp"
#include "items/Modifiers.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

// Registers what a chest and its spouted items are instantiated from, before any test spawns one.
// The relic template is left out, so a test that expects a relic to be possible registers
// RelicCollectible itself.
class FloatingRelicsChestTest : public ItemsTest {
protected:
    FloatingRelicsChestTest()
    {
        engine::Physics::Of(world);
        AutoGem::RegisterTemplates();
        AutoPotion::RegisterTemplate();
        FloatingRelicsChest::RegisterTemplate();
        StageController::Stage = 1;
    }
    RecordingCanvas canvas;
    // Points at the inventory MakeInventory returns by reference; the fixture must not delete it.
    Inventory* inv = &MakeInventory();
};

TEST_F(FloatingRelicsChestTest, TheSpoutGivesFivePlusExtraItemsThenTheBigGem)
{
    struct Case {
        int extra;
        // Items leave 5 steps apart from step 0, so the last of 5 + extra items leaves at 5 * (4 +
        // extra): 20 for no extras, 30 for two.
        int lastStep;
    };
    for (const Case& c : {Case{0, 20}, Case{2, 30}}) {
        SCOPED_TRACE(c.extra);
        // The theme whose tier gives that many extra items.
        bool found = false;
        // The loop stops as soon as a theme matches, which leaves StageController::Theme on that
        // theme for the chests spawned below.
        for (int theme = 0; theme <= 8 && !found; ++theme) {
            StageController::Theme = static_cast<ThemeId>(theme);
            found = Modifiers::GetNumExtraSmallGemsFromRelicChest() == c.extra;
        }
        ASSERT_TRUE(found);
        for (int seed = 0; seed < 6; ++seed) {
            // Gives the two cases separate seeds, 0 to 5 and 22 to 27, so the potion rolls vary
            // but repeat from run to run.
            engine::Random::InitState(seed + 11 * c.extra);
            FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
            chest.StartSpout();
            // Long enough for the last item, at step 30 at the latest, and for the big gem that
            // follows it.
            StepFixed(70);
            const auto& spouts = chest.Spouts();
            ASSERT_EQ(spouts.size(), static_cast<size_t>(5 + c.extra));
            int potions = 0;
            // Replays the chest's potion chance from the recorded items. Gem, gem, potion gives
            // 50, 75, 100, then min(100, 50) - 10 = 40; a gem after that leaves it at 40, and a
            // second potion brings it to 30.
            int chance = 50;
            for (size_t i = 0; i < spouts.size(); ++i) {
                EXPECT_EQ(spouts[i].step, static_cast<int>(5 * i));
                // The chance rises by 25 per gem until a potion, then falls by 10 from at most 50.
                if (spouts[i].potion) {
                    chance = std::min(chance, 50) - 10;
                    ++potions;
                } else if (potions == 0) {
                    chance += 25;
                }
            }
            EXPECT_EQ(spouts.back().step, c.lastStep);
            EXPECT_LE(potions, FloatingRelicsChest::m_MaxPotions);
            EXPECT_EQ(chest.NumPotionsSpawned(), potions);
            EXPECT_EQ(chest.PotionChance(), chance);
            EXPECT_TRUE(chest.BigGemSpawned());
            // The spouts reference belongs to this chest, so it is not used past this point. The
            // extra steps let the old chest go before the next seed spawns one.
            engine::Destroy(&chest.GetObject());
            StepFixed(30);
        }
    }
}

TEST_F(FloatingRelicsChestTest, AKillAllBlastLeavesItShutAndAnOpeningWithoutRelicsSpouts)
{
    FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
    engine::SceneObject& blast = world.CreateObject("blast");
    blast.SetTag(std::string(StageController::KILL_ALL));
    chest.OnHit(&blast);
    EXPECT_FALSE(chest.Opened());
    // No hero and no relic owned: the roll cannot give a relic, so it spouts.
    chest.OnHit(nullptr);
    EXPECT_TRUE(chest.Opened());
    EXPECT_FALSE(chest.GaveRelic());
}

TEST_F(FloatingRelicsChestTest, ARelicOpeningGivesTheRelicAndNeverSpouts)
{
    // The hero is needed only for its presence; without one the roll cannot give a relic.
    Player& hero = MakeHero();
    (void)hero;
    RelicCollectible::RegisterTemplate();
    inv->WearArmour(inv->GetItemByID("ARMOUR_REGIMENTED_ARMOUR"), false, false);   // the relic is certain
    FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
    chest.OnHit(nullptr);
    EXPECT_TRUE(chest.GaveRelic());
    EXPECT_NE(inv->CurrentRelic(), nullptr);
    // The chest despawns once its relic is out: asked while it lives.
    const engine::Handle<FloatingRelicsChest> opened(&chest);
    for (int i = 0; i < 100 && opened.Get(); ++i) {
        EXPECT_TRUE(opened.Get()->Spouts().empty());
        StepFixed();
    }
}

TEST_F(FloatingRelicsChestTest, NoChestFloatsInARelicWellStage)
{
    Level& level = world.CreateObject("level").AddComponent<Level>();
    level.m_Width = 20;
    level.m_Height = 30;
    // With a level on the stage, the lack of chests cannot be put down to an empty level list.
    stage->levels.push_back(&level);
    WellParameters well;
    well.wellType = WellType::RELICS;
    ItemsRunState run;
    // The run holds a pointer to the local well, so the well must outlive the spawn call below.
    run.well = &well;
    SetRun(run);
    FloatingRelicsChest::SpawnInRandomLevels(3);
    EXPECT_TRUE(world.FindComponents<FloatingRelicsChest>().empty());
}

} // namespace

namespace {

// The spout shakes the chest until its big gem; a level switched off pauses it.
TEST_F(FloatingRelicsChestTest, TheChestShakesWhileSpoutingAndPausesWithItsLevel)
{
    FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
    ASSERT_NE(chest.ChestShake(), nullptr);
    chest.StartSpout();
    StepFixed();
    EXPECT_TRUE(chest.ChestShake()->IsShaking());
    EXPECT_TRUE(chest.ChestShake()->Constant());
    EXPECT_FLOAT_EQ(chest.ChestShake()->XShake(), 1.0f);
    EXPECT_FLOAT_EQ(chest.ChestShake()->YShake(), 0.0f);

    // Paused, the spout's clock stands still and the shake stops.
    const int t = chest.GemSpoutTimer();
    chest.OnDeactivate();
    EXPECT_FALSE(chest.ChestShake()->IsShaking());
    StepFixed(10);
    EXPECT_EQ(chest.GemSpoutTimer(), t);
    chest.OnReactivate();
    // Counts only the steps still missing: if the clock read 1 at the pause, 60 more bring it to
    // 61, by which time the big gem is out.
    StepFixed(61 - t);
    EXPECT_TRUE(chest.BigGemSpawned());
    EXPECT_FALSE(chest.ChestShake()->IsShaking()) << "the big gem ends the shake";
}

// A level reset takes away a floating chest the camera sees; one off screen stays.
TEST_F(FloatingRelicsChestTest, AResetTakesAwayOnlyAChestInView)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    auto& camObj = world.CreateObject("Main Camera");
    camObj.AddComponent<engine::Camera>();
    camObj.AddComponent<CameraController>().ResetCamera();
    struct Case {
        const char* name;
        float x;
        bool gone;
    };
    const float w = CameraController::Instance()->WIDTH;
    // Offsets are from the camera's x. At WIDTH + 10 the chest still counts as seen, while at
    // WIDTH + 200 it does not.
    const Case cases[] = {{"in view", 0.0f, true}, {"half in view", w + 10.0f, true}, {"off screen", w + 200.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
        chest.GetObject().SetPosition(engine::Vec3{camObj.Position().x + c.x, camObj.Position().y, 0.0f});
        const engine::Handle<FloatingRelicsChest> handle(&chest);
        chest.OnReset();
        StepFixed();
        EXPECT_EQ(handle.Get() == nullptr, c.gone);
        // The chest reference dangles once the handle is empty, so only a survivor is destroyed
        // here, before the next case spawns its own.
        if (handle.Get()) engine::Destroy(&chest.GetObject());
        StepFixed();
    }
    // The override is static and would otherwise carry over into later tests.
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

// A side-room reward flashes its appearance colours frame by frame, then shows plain.
TEST_F(FloatingRelicsChestTest, ASideRoomRewardTakesItsAppearanceColours)
{
    FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, true);
    ASSERT_NE(chest.SpawnEffect(), nullptr);
    EXPECT_TRUE(chest.SpawnEffect()->ActiveSelf());
    Animated& effect = *chest.SpawnEffect()->GetComponent<Animated>();
    const engine::Color expected[] = {
        {182 / 255.0f, 138 / 255.0f, 27 / 255.0f, 1.0f}, {42 / 255.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 223 / 255.0f, 23 / 255.0f, 1.0f}};
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // Setting the frame and calling OnLateUpdate by hand ties each colour to its frame index,
        // with no dependence on animation timing.
        effect.SetCurrentFrame(frame);
        chest.OnLateUpdate();
        EXPECT_FLOAT_EQ(chest.AppearIntensity(), 1.0f);
        EXPECT_FLOAT_EQ(chest.AppearTint().r, expected[frame].r);
        EXPECT_FLOAT_EQ(chest.AppearTint().g, expected[frame].g);
        EXPECT_FLOAT_EQ(chest.AppearTint().b, expected[frame].b);
    }
    effect.SetCurrentFrame(4);
    chest.OnLateUpdate();
    EXPECT_FLOAT_EQ(chest.AppearIntensity(), 0.0f);

    FloatingRelicsChest& plain = *FloatingRelicsChest::SpawnRelic(nullptr, false);
    EXPECT_FALSE(plain.SpawnEffect()->ActiveSelf()) << "only a side-room reward appears so";
}

// The secret pass's lying chest falls, held at 300 a step, plays "fall" in the air and "chest"
// once down; a reset puts it back rather than taking it away.
TEST_F(FloatingRelicsChestTest, TheLyingChestFallsAndRests)
{
    engine::SceneObject& floor = world.CreateObject("floor");
    floor.SetPosition(engine::Vec2{0.0f, -200.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({200.0f, 16.0f});
    engine::SceneObject& o = engine::Templates::Instantiate(FloatingRelicsChest::kLyingTemplateName, {0.0f, 0.0f, 0.0f});
    FloatingRelicsChest& chest = *o.GetComponent<FloatingRelicsChest>();
    EXPECT_FALSE(chest.m_FloatingVersion);
    engine::Rigidbody& body = *o.GetComponent<engine::Rigidbody>();
    // Starts three times faster than the limit, so one step shows the clamp at work. The bound of
    // -320 leaves 20 for speed added within the step.
    body.SetVelocity({0.0f, -900.0f});
    StepFixed();
    EXPECT_GE(body.Velocity().y, -300.0f - 20.0f) << "held near its fastest fall";
    Animated& anim = *o.FindChild("picture")->GetComponent<Animated>();
    EXPECT_EQ(anim.GetCurrentAnimation(), "fall");
    StepFixed(150);
    EXPECT_EQ(anim.GetCurrentAnimation(), "chest");
    const engine::Handle<FloatingRelicsChest> handle(&chest);
    chest.OnReset();
    StepFixed();
    EXPECT_NE(handle.Get(), nullptr);
}

// While the hero's ghost is out the chest spouts instead of giving a relic.
TEST_F(FloatingRelicsChestTest, NoRelicWhileTheGhostIsOut)
{
    MakeHero();
    RelicCollectible::RegisterTemplate();
    inv->WearArmour(inv->GetItemByID("ARMOUR_REGIMENTED_ARMOUR"), false, false);   // the relic is certain
    ItemsGearLink::Pickups().ghostCastActive = [] { return true; };
    FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
    chest.OnHit(nullptr);
    // The hook is shared state, so it is cleared straight after the hit. The setup otherwise
    // matches the test where the relic is given, leaving the ghost as the deciding difference.
    ItemsGearLink::Pickups().ghostCastActive = nullptr;
    EXPECT_FALSE(chest.GaveRelic());
    EXPECT_EQ(inv->CurrentRelic(), nullptr);
}

} // namespace

namespace {

// An unopened chest past the level's centre, far out and unseen, goes; a side-room reward too.
TEST_F(FloatingRelicsChestTest, AChestFarPastTheCentreAndUnseenGoes)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    auto& camObj = world.CreateObject("Main Camera");
    camObj.AddComponent<engine::Camera>();
    camObj.AddComponent<CameraController>().ResetCamera();
    Level& level = world.CreateObject("level").AddComponent<Level>();
    level.m_Width = 20;
    level.m_Height = 12;
    struct Case {
        const char* name;
        bool sideRoom;
        // The level's centre is (160, -96). The far cases lie 160 + 32 + 2000 = 2192 past it, the
        // near one 160 + 16 = 176.
        float beyond;   // past the centre along the chest's direction
        bool gone;
    };
    const Case cases[] = {
        {"drifting, far and unseen", false, 8.0f * 20 + 32 + 2000.0f, true},
        {"side-room reward, far and unseen", true, 8.0f * 20 + 32 + 2000.0f, true},
        {"side-room reward, near the centre", true, 8.0f * 20 + 16.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(&level, c.sideRoom);
        const engine::Vec3 centre{8.0f * 20, -8.0f * 12, 0.0f};
        // Multiplying by the chest's own direction puts it past the centre whichever way it
        // drifts: with direction 1 the near case sits at x = 336, with -1 at x = -16.
        chest.GetObject().SetPosition(engine::Vec3{centre.x + static_cast<float>(chest.Direction()) * c.beyond, centre.y, 0.0f});
        const engine::Handle<FloatingRelicsChest> handle(&chest);
        StepFixed(2);
        EXPECT_EQ(handle.Get() == nullptr, c.gone);
        if (handle.Get()) engine::Destroy(&chest.GetObject());
        StepFixed();
    }
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

} // namespace

namespace {

// Each chest takes the first level of a fresh shuffle: one draw over the levels left, then the
// chest's own placement draws; no level gets two.
TEST_F(FloatingRelicsChestTest, EachChestTakesTheFirstOfAShuffleOfTheLevelsLeft)
{
    std::vector<Level*> made;
    for (int i = 0; i < 3; ++i) {
        Level& level = world.CreateObject("level " + std::to_string(i)).AddComponent<Level>();
        level.m_Width = 20;
        level.m_Height = 30;
        level.m_ProgressionValue = 1;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = RoomExit::GEOMETRY::TOP_WIDE;
        stage->levels.push_back(&level);
        made.push_back(&level);
    }
    // Must exist before the spawn call so that its draws are recorded.
    engine::RandomDrawRecorder draws;
    FloatingRelicsChest::SpawnInRandomLevels(2);
    // Per chest: the shuffle's draw, the direction, the height.
    ASSERT_EQ(draws.Count(), 6);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[0].b, 3.0);
    EXPECT_EQ(draws.Draws()[1].b, 2.0) << "the direction";
    EXPECT_EQ(draws.Draws()[3].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[3].b, 2.0) << "two levels left";
    std::set<Level*> used;
    // A chest is parented to its level's object, so two distinct parents mean that no level was
    // used twice.
    for (FloatingRelicsChest* chest : world.FindComponents<FloatingRelicsChest>()) used.insert(chest->GetObject().Parent()->GetComponent<Level>());
    EXPECT_EQ(used.size(), 2u);
    stage->levels.clear();
}

} // namespace
