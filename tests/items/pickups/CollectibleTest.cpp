/*
 * Exercises pickups from spawning to their end: thrown as gems, buried in dirt and dug free,
 * collected by the hero or a hazard, blinking out, or put to sleep off screen. Tests either call
 * Collect and the trigger handler directly or advance the world with StepFixed and let physics
 * bring the result about. Results are read from static stage state such as GoldInRun and Health,
 * from the recording canvas, and from the recorder of random draws. The draw tests pin order and
 * ranges as well as outcomes, so an added or reordered draw in the spawning code can fail them
 * even if the gems look right.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <numeric>

#include "items/ItemsTestSupport.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/camera/CameraController.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/ItemsInstall.hpp"
#include "items/Modifiers.hpp"
#include "items/pickups/PickupDig.hpp"
#include "levelgen/Level.hpp"
#include "save/DigResults.hpp"
#include "save/RunHistory.hpp"
#include "stage/RoomBuild.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/hazards/HazardLinks.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

// Looks at root objects alone, so a pickup parented to a level is not found. Inactive ones are
// skipped, which leaves out pickups that have been switched off but still exist.
std::vector<Collectible*> Pickups(const engine::Scene& scene)
{
    std::vector<Collectible*> out;
    for (engine::SceneObject* root : scene.RootObjects()) {
        if (Collectible* c = root->GetComponent<Collectible>(); c && root->ActiveInHierarchy()) out.push_back(c);
    }
    return out;
}

int ActiveNamed(const engine::Scene& scene, std::string_view prefix)
{
    int n = 0;
    // Matches by prefix, so an object whose name continues after the template name still counts.
    // The condition yields 0 or 1, which is added to the count.
    for (engine::SceneObject* root : scene.RootObjects()) n += root->Name().starts_with(prefix) && root->ActiveInHierarchy();
    return n;
}

class CollectibleTest : public ItemsTest {
protected:
    CollectibleTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
    }
    // A thrown pickup of a template, lying still where it is made.
    Collectible& MakeStill(std::string_view name, engine::Vec2 at = {})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(name, {at.x, at.y, 0.0f});
        Collectible& c = *o.GetComponent<Collectible>();
        // The template's body may not be moving freely, so it is made dynamic as for a thrown
        // pickup, but without gravity it stays at the given point. Tests that need it to fall turn
        // gravity back on.
        c.Body()->SetType(engine::BodyType::DYNAMIC);
        c.Body()->SetGravityScale(0.0f);
        // Lets the pickup's lifetime run out, which the blinking test relies on. A test that steps
        // for long and needs the pickup to remain has to clear this.
        c.m_WillDisappear = true;
        return c;
    }
    // The gem-dirt room built as a stage builds it (no stage controller), or nullptr.
    Level* BuildGemRoom()
    {
        // The fixture's stage is removed and a step is run before the room is built, so the room
        // comes up without a controller. Code after this must not use the stage member.
        engine::Destroy(&stage->GetObject());
        StepFixed();
        RoomBuildOptions options;
        options.file = engine::Paths::DataPath() / "levels" / "test_rooms" / "gem_dirt.xml";
        Level* level = BuildRoom(world.ActiveScene(), options);
        // The extra steps run only for a room that was built. On failure the null pointer goes
        // back to the caller, which has to check it.
        if (level) StepFixed(8);
        return level;
    }
    // A gem buried at editor tile (4, 4), as the level places a chunk's gem cell.
    Collectible& BuryGem(Level& level)
    {
        engine::SceneObject& gemObject = engine::Templates::Instantiate("Gem_new2", {}, &level.GetObject());
        // Editor tiles are 16 units wide and rows run downwards, so the centre of tile (4, 4) is x
        // = 64 + 8 = 72 and y = -64 - 8 = -72, relative to the level. The position is set before
        // the init data is applied.
        gemObject.SetLocalPosition(engine::Vec3{16.0f * 4 + 8.0f, -16.0f * 4 - 8.0f, 0.0f});
        // The diggable grid is twice as fine as the editor grid: tile (4, 4) covers cells 8 and 9
        // in both directions, and these are the four cells the tests look at.
        gemObject.GetComponent<ObjectImporter>()->ApplyInitData({"Gem_new2", &level, 4, 4, 0, false});
        return *gemObject.GetComponent<Collectible>();
    }
};

TEST(GemsForValueTest, GreedyDenominationsAndTheExcess)
{
    struct Case {
        int value;
        std::vector<int> gems;
        int excess;
    };
    // The numbers in the gem lists are denomination indices: 0 to 4 stand for 1, 5, 10, 50 and
    // 100. So 137 is 100 + 3 x 10 + 5 + 2 x 1. Zero and negative values give no gems. The list
    // stops at a hundred gems, so 20000 yields 100 x 100 and leaves 10000 over.
    const Case cases[] = {{137, {4, 2, 2, 2, 1, 0, 0}, 0}, {0, {}, 0}, {-5, {}, 0}, {150, {4, 3}, 0},
                          {20000, std::vector<int>(100, 4), 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts at a value no case expects, so a call that failed to write the excess would be
        // noticed.
        int excess = -1;
        EXPECT_EQ(Collectible::GetGemsForValue(c.value, &excess), c.gems);
        EXPECT_EQ(excess, c.excess);
    }
}

TEST_F(CollectibleTest, ValueBeyondAHundredGemsRidesOnTheLastGem)
{
    engine::RandomDrawRecorder draws;
    Collectible::SpawnGems(20000, {}, HorDirection::RIGHT, 200.0f, 250.0f, 5, 0, false);
    const std::vector<Collectible*> gems = Pickups(world.ActiveScene());
    ASSERT_EQ(gems.size(), 100u);
    // A hundred gems of 100 make up just 10000, so the sum reaches 20000 only if the excess is
    // added to the gems' values instead of being dropped.
    const int total = std::accumulate(gems.begin(), gems.end(), 0, [](int s, Collectible* c) { return s + c->VALUE; });
    EXPECT_EQ(total, 20000);
    // Two speed draws for each of the hundred gems.
    EXPECT_EQ(draws.Count(), 200);   // the excess costs no draw
}

TEST_F(CollectibleTest, SpawnGemsDrawsInItsFixedOrder)
{
    using K = engine::DrawKind;
    // One expected draw: its kind and the two bounds it was asked for. The drawn result is not
    // compared.
    struct Draw {
        K kind;
        double a;
        double b;
    };
    struct Case {
        const char* name;
        bool poisonWell;
        std::vector<Draw> draws;
    };
    // 17 is 10 + 5 + 1 + 1; each gem draws its vertical, then its horizontal speed.
    const std::vector<Draw> gems = {{K::RANGE_FLOAT, 200, 250}, {K::RANGE_FLOAT, -70, 70}, {K::RANGE_FLOAT, 200, 250},
                                    {K::RANGE_FLOAT, -70, 70},  {K::RANGE_FLOAT, 200, 250}, {K::RANGE_FLOAT, -70, 70},
                                    {K::RANGE_FLOAT, 200, 250}, {K::RANGE_FLOAT, -70, 70}};
    // Without poison, one integer draw comes ahead of the gems' speeds, which makes 1 + 4 x 2 = 9
    // draws for the value 17.
    std::vector<Draw> plain = {{K::RANGE_INT, 0, 24}};
    plain.insert(plain.end(), gems.begin(), gems.end());
    // A poison well: two food slots of one in 3 (then kinds for each food, before the potion).
    std::vector<Draw> poison = {{K::RANGE_INT, 0, 3}, {K::RANGE_INT, 0, 3}};
    const Case cases[] = {{"plain", false, plain}, {"poison", true, poison}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WellParameters well;
        well.poison = c.poisonWell;
        ItemsRunState run;
        run.well = &well;
        run.hasLevel = true;
        SetRun(run);
        // Puts the generator back to its default state, so both cases start from the same sequence
        // whatever ran before.
        engine::Random::ResetToDefault();
        engine::RandomDrawRecorder draws;
        Collectible::SpawnGems(17, {}, HorDirection::NONE, 200.0f, 250.0f, 5, 2, true);
        // The recorded draws are indexed below, so there must be at least as many as expected.
        ASSERT_GE(draws.Count(), static_cast<int>(c.draws.size()));
        for (size_t i = 0; i < c.draws.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(draws.Draws()[i].kind, c.draws[i].kind);
            EXPECT_EQ(draws.Draws()[i].a, c.draws[i].a);
            EXPECT_EQ(draws.Draws()[i].b, c.draws[i].b);
        }
        // In the poison case the draws that follow the two food slots depend on how those came
        // out, so just the beginning is compared. The plain case has to match in number too, which
        // catches an extra draw at the end.
        if (!c.poisonWell) {
            EXPECT_EQ(draws.Count(), static_cast<int>(c.draws.size()));
        }
        // The run state points at this iteration's local well, so it is replaced before the well
        // goes out of scope.
        SetRun({});
    }
}

TEST_F(CollectibleTest, GemsDugOutOfDirtFallFreeAndAreCollected)
{
    RecordingCanvas canvas;
    Level* level = BuildGemRoom();
    ASSERT_NE(level, nullptr);
    Collectible& gem = BuryGem(*level);
    engine::SceneObject& gemObject = gem.GetObject();
    // Applying the init data is what buries the gem: it sets this flag, enters the gem in the
    // cells it covers and keeps its body kinematic so that it does not fall.
    ASSERT_TRUE(gem.m_IsInsideDirt);
    EXPECT_EQ(level->m_TileGrid->GetDiggableTile(8, 8, true)->m_CollectibleInside, &gem);
    EXPECT_EQ(level->m_TileGrid->GetDiggableTile(9, 9, true)->m_CollectibleInside, &gem);
    EXPECT_TRUE(gem.Body()->IsKinematic());

    // Outside the hub, so the gem's worth goes to GoldInRun. With stage 0 it would be added to
    // totalGold instead.
    StageController::Stage = 1;
    const engine::Vec2 at = gemObject.Position2D();
    // A radius of 10 around the centre of a 16-unit tile reaches past its sides, which lie 8 away,
    // though not to its corners at about 11.3. That is enough to free the gem.
    const DigResult dug = PickupDig::Dig(level->TerrainLink(), DigShape::Circle(at, 10.0f));
    EXPECT_GT(dug.cellsCut, 0);
    EXPECT_FALSE(gem.m_IsInsideDirt);
    EXPECT_FALSE(gem.Body()->IsKinematic());
    // The freed gem is thrown with the same speed ranges as spawned ones: -70 to 70 sideways and
    // 200 to 250 upwards.
    const engine::Vec2 v = gem.Body()->Velocity();
    EXPECT_GE(v.x, -70.0f);
    EXPECT_LE(v.x, 70.0f);
    EXPECT_GE(v.y, 200.0f);
    EXPECT_LE(v.y, 250.0f);
    // The solid collider is still off directly after the dig and comes on during the next step, so
    // a test that expects the gem to rest on something has to step first.
    EXPECT_FALSE(gem.SolidCollider()->IsEnabled());
    StepFixed();
    EXPECT_EQ(gem.freeTimer, 2);
    EXPECT_TRUE(gem.SolidCollider()->IsEnabled());

    // The hero stands on the gem; held in place so that the dirt around it does not push it away.
    Player& hero = MakeHero(gemObject.Position2D());
    StepFixed();
    // Kinematic first, then moved: from here on contacts with the surrounding dirt cannot shift
    // the hero off the gem.
    if (hero.Body()) hero.Body()->SetKinematic(true);
    hero.GetObject().SetPosition(engine::Vec3{gemObject.Position2D().x, gemObject.Position2D().y, 0.0f});
    // Collection is left to the physics contact and need not happen in the first step. The limit
    // of 40 turns a gem that is not collected into a failure below instead of an endless loop.
    for (int i = 0; i < 40 && !gem.m_Collected; ++i) StepFixed();
    EXPECT_TRUE(gem.m_Collected);
    // Gem_new2 is worth 5, and the canvas shows that amount once.
    EXPECT_EQ(StageController::GoldInRun, 5);
    EXPECT_EQ(canvas.goldTexts, std::vector<int>{5});
}

// A gem sprung into the air arcs up and falls back down to land on the floor, rather than hanging
// where it was thrown.
TEST_F(CollectibleTest, ASprungGemFallsBackAndLands)
{
    engine::SceneObject& floor = world.CreateObject("floor");
    floor.SetPosition(engine::Vec3{0.0f, -58.0f, 0.0f});
    floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    // The floor is 20 high and centred at -58, so its top is at -48.
    floor.AddComponent<engine::BoxCollider>().SetSize(engine::Vec2{400.0f, 20.0f});
    StageController::Stage = 1;
    const engine::Vec3 from{0.0f, -40.0f, 0.0f};   // 8 over the floor's top
    // The value 5 makes a single gem, so the search below has one candidate. The sideways speed
    // does not matter much, as the floor extends 200 to both sides.
    Collectible::SpawnGems(5, from, HorDirection::NONE, 200.0f, 250.0f, 5, 0, false, 0.0f);
    Collectible* gem = nullptr;
    for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
        Collectible* c = root->GetComponent<Collectible>();
        if (c && root->ActiveInHierarchy()) gem = c;
    }
    ASSERT_NE(gem, nullptr);
    float highest = from.y;
    // The peak is recorded during the flight, because the final position alone could not tell a
    // gem that rose and fell from one that merely dropped.
    for (int i = 0; i < 100; ++i) {
        StepFixed();
        highest = std::max(highest, gem->GetObject().Position().y);
    }
    EXPECT_GT(highest, from.y + 30.0f) << "it rises first";
    const float y = gem->GetObject().Position().y;
    EXPECT_LT(y, from.y) << "it came back down";
    // Half a unit of slack under the floor's top at -48 allows for the contact's small overlap.
    EXPECT_GT(y, -48.5f) << "onto the floor, not through it";
    EXPECT_NEAR(gem->Body()->Velocity().y, 0.0f, 1.0f) << "and lies there";
}

// The dig that cuts its dirt frees the pickup there and then, with its three draws in the dig's
// own sequence: the horizontal and the upward speed, then its new draw order.
TEST_F(CollectibleTest, DirtDugByTheTerrainFreesItsPickupAtOnce)
{
    ItemsInstall::InstallLinks();
    Level* level = BuildGemRoom();
    ASSERT_NE(level, nullptr);
    Collectible& gem = BuryGem(*level);
    engine::SceneObject& gemObject = gem.GetObject();
    ASSERT_TRUE(gem.m_IsInsideDirt);

    engine::RandomDrawRecorder draws;
    // Digs through the terrain's own entry point, where the test above uses PickupDig. The links
    // installed at the start have to be in place before this, since the gem must be free as soon
    // as the call returns, with no step in between.
    const DigResult dug = TerrainDig::Dig(level->TerrainLink(), DigShape::Circle(gemObject.Position2D(), 10.0f));
    EXPECT_GT(dug.cellsCut, 0);
    EXPECT_FALSE(gem.m_IsInsideDirt);
    EXPECT_FALSE(gem.Body()->IsKinematic());
    const engine::Vec2 v = gem.Body()->Velocity();
    EXPECT_GE(v.y, 200.0f);
    EXPECT_LE(v.y, 250.0f);
    using K = engine::DrawKind;
    const auto& d = draws.Draws();
    int found = -1;
    // The dig may make other draws before it reaches the gem, so the first draw over -70 to 70 is
    // searched for instead of being expected at a fixed index. The bound i + 2 keeps the two draws
    // checked after it inside the list.
    for (size_t i = 0; i + 2 < d.size() && found < 0; ++i) {
        if (d[i].kind == K::RANGE_FLOAT && d[i].a == -70.0 && d[i].b == 70.0) found = static_cast<int>(i);
    }
    ASSERT_GE(found, 0) << "the freed pickup's horizontal speed is drawn inside the dig";
    // The drawn number is the gem's actual horizontal speed, which ties the draw found to this
    // gem.
    EXPECT_EQ(d[found].result, static_cast<double>(v.x));
    // Sideways comes before upwards here, the reverse of SpawnGems, which draws the vertical speed
    // first. Swapping either order would change the random sequence for whatever follows.
    EXPECT_EQ(d[found + 1].kind, K::RANGE_FLOAT);
    EXPECT_EQ(d[found + 1].a, 200.0);
    EXPECT_EQ(d[found + 1].b, 250.0);
    EXPECT_EQ(d[found + 2].kind, K::RANGE_INT);
    EXPECT_EQ(d[found + 2].a, 0.0);
    EXPECT_EQ(d[found + 2].b, 50.0);
}

// Dirt that goes without being dug (a block built over it, the end of a belt) takes its pickup
// with it, and none of the cells the pickup lay in points at it any more.
TEST_F(CollectibleTest, DirtRemovedWithoutADigTakesItsPickup)
{
    ItemsInstall::InstallLinks();
    Level* level = BuildGemRoom();
    ASSERT_NE(level, nullptr);
    Collectible& gem = BuryGem(*level);
    // A handle instead of a reference, because the object is expected to be destroyed and the
    // check at the end must still be able to ask about it.
    engine::Handle<engine::SceneObject> gemObject(&gem.GetObject());
    TileGrid& grid = *level->m_TileGrid;
    ASSERT_EQ(grid.GetDiggableTile(8, 8, true)->m_CollectibleInside, &gem);
    ASSERT_EQ(grid.GetDiggableTile(9, 9, true)->m_CollectibleInside, &gem);
    // One cell is removed, yet the gem is entered in four. The loop below makes sure the other
    // three were cleared as well, as they would otherwise keep pointers to a destroyed pickup.
    EXPECT_TRUE(grid.GetDiggableTile(8, 8, true)->CheckForElementToRemove(false));
    for (auto [x, y] : {std::pair{8, 8}, {9, 8}, {8, 9}, {9, 9}}) {
        const DiggableTile* tile = grid.GetDiggableTile(x, y, true);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->m_CollectibleInside, nullptr) << x << "," << y;
    }
    // The destruction is checked after a step, while the cells must have been cleared already
    // before it.
    StepFixed();
    EXPECT_FALSE(gemObject.Get()) << "the pickup went with its dirt";
}

// Cell dirt asks what lies in its corner dirt and collects it as the hero enters.
TEST_F(CollectibleTest, APickupInDirtIsWhatTheHazardsFindThereAndCollect)
{
    ItemsInstall::InstallLinks();
    Level* level = BuildGemRoom();
    ASSERT_NE(level, nullptr);
    Collectible& gem = BuryGem(*level);
    const HazardServices& hazards = HazardLinks::Services();
    const HazardCellContent found = hazards.contentIn(*level->m_TileGrid->GetDiggableTile(8, 8, true));
    EXPECT_EQ(found.object, &gem.GetObject());
    EXPECT_TRUE(found.pickup);
    // A diggable cell away from the gem, there to show that dirt with nothing in it reports no
    // object.
    const DiggableTile* empty = level->m_TileGrid->GetDiggableTile(2, 8, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(hazards.contentIn(*empty).object, nullptr);
    StageController::Stage = 1;
    // Collects the gem while it is still buried: no dig has freed it.
    hazards.collectPickup(gem.GetObject());
    EXPECT_TRUE(gem.m_Collected);
    HazardLinks::Reset();
}

TEST_F(CollectibleTest, GemsCollectedInTheHubAreBankedAndSaved)
{
    StageController::Stage = 0;
    StageController::totalGold = 40;
    // With stage 0 the gem's 10 goes to the banked total, 40 + 10 = 50, and the run's gold stays
    // at 0. The saved number must agree with the one in memory.
    Collectible& gem = MakeStill("gem 10");
    gem.Collect();
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_EQ(StageController::totalGold, 50);
    EXPECT_EQ(SaveManager::GetInt("total gold"), 50);
}

// A gem collected on a run goes through the stage's own gain: the lifetime statistics see it and the
// regimented armour's heal counts it.
TEST_F(CollectibleTest, GemsCollectedOnARunReachTheLifetimeStatistics)
{
    StageController::Stage = 2;
    DigResults& stats = world.CreateObject("Stats").AddComponent<DigResults>();
    // The lifetime total may already hold something, so the gain is measured against it and not as
    // an absolute number.
    const int before = stats.TotalGoldCollected();
    MakeStill("gem 10").Collect();
    EXPECT_EQ(StageController::GoldInRun, 10);
    EXPECT_EQ(stats.TotalGoldCollected(), before + 10);
}

// A collected cog flies into its slot of the gear counter and counts for the stage and the lifetime
// statistics; it gives no gems.
TEST_F(CollectibleTest, ACollectedCogFliesToItsSlotAndCountsForTheStage)
{
    RecordingCanvas canvas;
    DigResults& stats = world.CreateObject("Stats").AddComponent<DigResults>();
    // Uses a plain gem as the body and turns it into a cog through its fields, which have to be
    // set before Collect reads them. VALUE is cleared because the gem template brings its own
    // worth.
    Collectible& cog = MakeStill("gem 1", {40.0f, 24.0f});
    cog.m_Type = Collectible::TYPE::COG;
    cog.VALUE = 0;
    cog.m_CogProgressionIndex = 2;
    cog.Collect();
    EXPECT_EQ(stage->m_TotalGearsCollectedInStage, 1);
    EXPECT_EQ(stats.TotalCogsCollected(), 1);
    // The list is indexed next, so it must hold its one entry.
    ASSERT_EQ(canvas.cogTrails.size(), 1u);
    EXPECT_EQ(canvas.cogTrails[0].index, 2);
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_TRUE(canvas.goldTexts.empty());
}

TEST_F(CollectibleTest, TenCollectsInOneStepMakeOneSmallEffect)
{
    std::vector<Collectible*> gems;
    // The gems are made first and collected after a step, so the ten Collect calls fall within one
    // step with nothing running between them.
    for (int i = 0; i < 10; ++i) gems.push_back(&MakeStill("gem 1", {20.0f * i, 0.0f}));
    StepFixed();
    for (Collectible* g : gems) g->Collect();
    EXPECT_EQ(ActiveNamed(world.ActiveScene(), Collectible::kCollectSmallEffect), 1);
    // Sharing the effect must not cost any value: ten gems of 1 still give 10.
    EXPECT_EQ(StageController::GoldInRun, 10);
    StepFixed();
    MakeStill("gem 1").Collect();   // a new step, a new effect
    // The first effect is still active at this point, so the new one brings the count to 2.
    EXPECT_EQ(ActiveNamed(world.ActiveScene(), Collectible::kCollectSmallEffect), 2);
}

TEST_F(CollectibleTest, AStillPickupBlinksThenVanishes)
{
    struct Case {
        int activeTime;
        int firstBlinkStep;   // the first still step that may hide the sprite
        int goneAfter;
    };
    // A pickup is gone one step after its active time: 250 gives 251. Blinking may begin 80 steps
    // before that, at 171. With an active time of 50 those 80 steps are longer than the whole
    // life, so it may blink almost from the start, at step 2.
    const Case cases[] = {{250, 171, 251}, {50, 2, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeTime);
        Collectible& gem = MakeStill("gem 5");
        gem.m_ActiveTime = c.activeTime;
        int firstHidden = -1;
        int steps = 0;
        // The limit of 400 lies beyond both expected lifetimes, so it ends the loop only if the
        // pickup fails to vanish.
        while (gem.GetObject().ActiveSelf() && steps < 400) {
            StepFixed();
            ++steps;
            // Keeps the first hidden step alone, since the sprite goes on and off repeatedly. If
            // it is never hidden, -1 remains and the comparison below fails.
            if (firstHidden < 0 && !gem.IsSpriteShown()) firstHidden = steps;
        }
        EXPECT_GE(firstHidden, c.firstBlinkStep);
        // Blinking need not hide the sprite on its very first step, so a window of 14 steps is
        // accepted.
        EXPECT_LT(firstHidden, c.firstBlinkStep + 14);
        EXPECT_EQ(steps, c.goneAfter);
    }
}

TEST_F(CollectibleTest, FoodWithAGemValueGivesOnlyTheFood)
{
    RecordingCanvas canvas;
    StageController::SetHealth(4);
    Collectible& food = MakeStill("food carrot");
    // Gives the food a gem worth on purpose: the pickup's type has to decide, so health rises from
    // 4 to 6 and no gold or gold text appears.
    food.VALUE = 5;
    food.Collect();
    EXPECT_EQ(StageController::Health(), 6);
    EXPECT_EQ(StageController::GoldInRun, 0);
    EXPECT_TRUE(canvas.goldTexts.empty());
}

// The food cells of the chunks are pickups placed in the room, healing as the dropped foods do.
TEST_F(CollectibleTest, PlacedFoodCellsHealAsTheirDroppedFoods)
{
    RecordingCanvas canvas;
    const struct {
        const char* cell;
        int halfPips;
    } kCases[] = {{"Apple", 1}, {"Carrot", 2}, {"Apple_rotten", 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cell);
        ASSERT_TRUE(engine::Templates::Has(c.cell));
        engine::SceneObject& o = engine::Templates::Instantiate(c.cell);
        EXPECT_NE(o.GetComponent<ObjectImporter>(), nullptr) << "placed by a chunk";
        Collectible* food = o.GetComponent<Collectible>();
        ASSERT_NE(food, nullptr);
        EXPECT_EQ(food->m_Type, Collectible::TYPE::FOOD);
        // Set anew for each food, so one case's healing does not carry over into the next. Health
        // is counted in half pips: from 2, a carrot leads to 4 and an apple to 3.
        StageController::SetHealth(2);
        food->Collect();
        EXPECT_EQ(StageController::Health(), 2 + c.halfPips);
        EXPECT_EQ(StageController::GoldInRun, 0);
    }
}

TEST_F(CollectibleTest, AHazardWithoutDamageFlagsDestroysLyingPickups)
{
    Collectible& food = MakeStill("food apple");
    Collectible& flying = MakeStill("gem 1", {40.0f, 0.0f});
    // A pickup already on its way to the hero is exempt from the hazard, while the lying food is
    // not.
    flying.m_AutoCollect = true;
    for (Collectible* c : {&food, &flying}) {
        engine::SceneObject& blast = world.CreateObject("blast");
        // The tag alone makes this a hazard. With no DoDamage component there are no flags to
        // consult, and a lying pickup is destroyed.
        blast.SetTag(std::string(StageController::KILL_ALL));
        blast.SetPosition(c->GetObject().Position2D());
        auto& circle = blast.AddComponent<engine::CircleCollider>();
        circle.SetTrigger(true);
        circle.SetRadius(20.0f);
    }
    StepFixed(2);
    EXPECT_FALSE(food.GetObject().ActiveSelf());
    EXPECT_TRUE(flying.GetObject().ActiveSelf());
}

} // namespace

namespace {

TEST_F(CollectibleTest, AutoCollectedGemsFlyToTheHero)
{
    Player& hero = MakeHero({0.0f, 0.0f});
    auto& floor = world.CreateObject("floor");
    // Centred at -8 and 16 high, so its top is at 0, where the hero was placed.
    floor.AddComponent<engine::BoxCollider>().SetSize({2000.0f, 16.0f});
    floor.SetPosition(engine::Vec2{0.0f, -8.0f});
    StepFixed(5);
    // The gems start 80 to the side and 40 above the hero, out of reach, so the gold can arrive
    // only if they travel.
    Collectible::SpawnAutoCollectGems(16, {80.0f, 40.0f, 0.0f}, HorDirection::NONE, 100.0f, 150.0f, 5);
    ASSERT_EQ(Pickups(world.ActiveScene()).size(), 3u);   // 10 + 5 + 1
    // Stops as soon as the full 16 is in. The limit of 120 steps bounds the flight, and a lost gem
    // shows up as a smaller sum.
    for (int i = 0; i < 120 && StageController::GoldInRun < 16; ++i) StepFixed();
    EXPECT_EQ(StageController::GoldInRun, 16);
    (void)hero;
}

} // namespace

namespace {

TEST_F(CollectibleTest, GemClutterIsTwoOrFourPlacedGems)
{
    engine::Destroy(&stage->GetObject());
    StepFixed();
    RoomBuildOptions options;
    options.file = engine::Paths::DataPath() / "levels" / "test_rooms" / "gem_dirt.xml";
    Level* level = BuildRoom(world.ActiveScene(), options);
    ASSERT_NE(level, nullptr);
    StepFixed(8);
    struct Case {
        float x, y;
        size_t gems;
        bool inDirt;
    };
    // On a tile boundary inside the dirt: four; between boundaries in the open air: two.
    const Case cases[] = {{64.0f, -80.0f, 4, true}, {72.0f, -24.0f, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gems);
        // Children made by the call come after the existing ones, so starting from the old count
        // looks at the new gems and not at what the room already held.
        const int before = level->GetObject().ChildCount();
        Collectible::CreateGemClutter(*level, c.x, c.y);
        std::vector<Collectible*> made;
        for (int i = before; i < level->GetObject().ChildCount(); ++i) {
            if (Collectible* g = level->GetObject().Child(i)->GetComponent<Collectible>()) made.push_back(g);
        }
        ASSERT_EQ(made.size(), c.gems);
        for (const Collectible* g : made) {
            EXPECT_EQ(g->m_IsInsideDirt, c.inDirt);
            // Placed gems hold still even in the open air, unlike thrown ones.
            EXPECT_TRUE(g->Body()->IsKinematic());
        }
    }
}

} // namespace

namespace {

class CollectibleOffScreenTest : public CollectibleTest {
protected:
    CollectibleOffScreenTest()
    {
        // The override is static and would outlast the test, so the destructor takes it away
        // again. It is set before the camera is made and reset.
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        auto& camObj = world.CreateObject("Main Camera");
        camObj.AddComponent<engine::Camera>();
        camObj.AddComponent<CameraController>().ResetCamera();
        camera = &camObj;
    }
    ~CollectibleOffScreenTest() override { engine::Camera::SetTargetScreenSizeOverride(std::nullopt); }
    engine::SceneObject* camera = nullptr;
};

TEST_F(CollectibleOffScreenTest, AGemAsleepOffScreenLeavesThePhysicsUntilSeenAgain)
{
    const float h = CameraController::Instance()->HEIGHT;
    // Read once before the loop. Each case measures from this point, which is why the camera is
    // put back after it has been moved.
    const engine::Vec2 view = camera->Position2D();
    struct Case {
        const char* name;
        float below;    // the floor's depth under the view
        int steps;
        bool paused;
    };
    // A floor 40 below the view's centre is still visible, and one three view heights below is far
    // outside. Leaving the physics takes both conditions, off screen and at rest: the second case
    // stops after 3 steps, while the gem is still falling.
    const Case cases[] = {
        {"on screen it stays in the world", 40.0f, 200, false},
        {"off screen, still falling, it stays", 3.0f * h, 3, false},
        {"off screen and asleep it leaves", 3.0f * h, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& floor = world.CreateObject("floor");
        floor.AddComponent<engine::BoxCollider>().SetSize({200.0f, 16.0f});
        // The floor is 16 high, so lowering its centre by a further 8 puts its top exactly c.below
        // under the view.
        floor.SetPosition(engine::Vec2{view.x, view.y - c.below - 8.0f});
        // The long cases start 4 above the floor and have 200 steps to come to rest. The short one
        // starts 60 above, too high to land in 3 steps.
        Collectible& gem = MakeStill("gem 1", {view.x, view.y - c.below + (c.steps > 3 ? 4.0f : 60.0f)});
        gem.Body()->SetGravityScale(1.0f);
        // MakeStill lets pickups expire. Here that is undone, so that a long wait cannot remove
        // the gem before its sleep is checked.
        gem.m_WillDisappear = false;
        StepFixed(c.steps);
        EXPECT_EQ(!gem.Body()->IsSimulated(), c.paused);
        if (c.paused) {
            const engine::Vec2 restedAt = gem.GetObject().Position2D();
            // Brings the camera down to the resting gem and keeps its depth. One step is then
            // enough for the gem to return to the simulation.
            camera->SetPosition(engine::Vec3{view.x, view.y - c.below, camera->Position().z});
            StepFixed();
            EXPECT_TRUE(gem.Body()->IsSimulated()) << "seen again, it is back";
            EXPECT_NEAR(gem.GetObject().Position2D().y, restedAt.y, 0.5f) << "where it lay";
            camera->SetPosition(engine::Vec3{view.x, view.y, camera->Position().z});
        }
        // The gem and the floor go before the next case, which builds its own at much the same
        // place.
        engine::Destroy(&gem.GetObject());
        engine::Destroy(&floor);
        StepFixed();
    }
}

} // namespace

namespace {

// A blast or a damaging swing touching a placed gem: its damage flags decide what becomes of it.
class PickupBlastTest : public ItemsTest {
protected:
    PickupBlastTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
    }
};

TEST_F(PickupBlastTest, TheSourcesDamageFlagsDecideWhatABlastDoesToAGem)
{
    enum class Outcome { GONE, COLLECTED, FALLS, PUSHED, LEFT };
    struct Case {
        const char* name;
        bool hasDamage;
        bool destroys;
        bool collects;
        bool makesFall;
        bool pushes;
        Outcome outcome;
    };
    // When a source both destroys and collects, collecting wins. Pushing is tested together with
    // falling, since the gem has to become physical before a speed can move it.
    const Case cases[] = {
        {"a source without damage", false, false, false, false, false, Outcome::GONE},
        {"a source that destroys pickups", true, true, false, false, false, Outcome::GONE},
        {"a source that collects pickups", true, true, true, false, false, Outcome::COLLECTED},
        {"a source that makes gems fall", true, false, false, true, false, Outcome::FALLS},
        {"a source that also pushes them", true, false, false, true, true, Outcome::PUSHED},
        {"a source with none of these", true, false, false, false, false, Outcome::LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gold is static and the collecting case expects exactly 5, so it starts from zero each
        // time.
        StageController::GoldInRun = 0;
        engine::SceneObject& gemObject = engine::Templates::Instantiate("Gem_new2", {0.0f, 0.0f, 0.0f});
        Collectible& gem = *gemObject.GetComponent<Collectible>();
        gem.Init(0, 0);
        engine::SceneObject& blast = world.CreateObject("blast");
        // The area is centred 30 to the left with a radius of 40, so it reaches 10 past the gem's
        // centre and the push has a clear direction, to the right.
        blast.SetPosition(engine::Vec3{-30.0f, 0.0f, 0.0f});
        blast.SetTag(std::string(StageController::KILL_ALL));
        auto& area = blast.AddComponent<engine::CircleCollider>();
        area.SetTrigger(true);
        area.SetRadius(40.0f);
        // Without this component the flags in the table are not used. The first case differs from
        // the last in just this: no component destroys the gem, while a component with its flags
        // off leaves it alone.
        if (c.hasDamage) {
            DoDamage& damage = blast.AddComponent<DoDamage>();
            damage.m_DestroyCollectibles = c.destroys;
            damage.m_CollectCollectibles = c.collects;
            damage.m_MakesGemsFall = c.makesFall;
            damage.m_ApplyForceToGems = c.pushes;
        }
        StepFixed();
        // The handler is called directly, so the outcome does not depend on whether the step has
        // already reported the contact.
        gem.OnTriggerEnter(area);
        const bool active = gemObject.ActiveInHierarchy();
        switch (c.outcome) {
        case Outcome::GONE:
            EXPECT_FALSE(active);
            // Tells a destroyed gem from a collected one.
            EXPECT_FALSE(gem.m_Collected);
            break;
        case Outcome::COLLECTED:
            EXPECT_TRUE(gem.m_Collected);
            EXPECT_EQ(StageController::GoldInRun, 5);
            break;
        case Outcome::FALLS:
        case Outcome::PUSHED:
            EXPECT_TRUE(active);
            EXPECT_FALSE(gem.Body()->IsKinematic()) << "made physical";
            if (c.outcome == Outcome::PUSHED) {
                // The push weakens with distance: 320 less 2 for each of the 30 units between them
                // gives 260. Both objects are at the same height, so there is no vertical part.
                EXPECT_NEAR(gem.Body()->Velocity().x, 320.0f - 2.0f * 30.0f, 0.5f) << "away from the blast";
                EXPECT_NEAR(gem.Body()->Velocity().y, 0.0f, 0.5f);
            } else {
                EXPECT_FLOAT_EQ(gem.Body()->Velocity().x, 0.0f);
            }
            break;
        case Outcome::LEFT:
            EXPECT_TRUE(active);
            // Still kinematic, so the gem was not even loosened.
            EXPECT_TRUE(gem.Body()->IsKinematic());
            break;
        }
        engine::Destroy(&blast);
        engine::Destroy(&gemObject);
        StepFixed();
    }
}

// Big gems placed on the main path are the ones the secret-item pass picks among, and they do not
// count toward the placed gems' value; in side rooms the hero can always reach they count.
TEST_F(PickupBlastTest, PlacedBigGemsJoinTheSecretItemListOnTheMainPath)
{
    struct Case {
        const char* name;
        const char* pickup;
        bool sideRoom;
        KeyElement element;
        SpecialRoomType special;
        bool listed;
        int counted;
    };
    // The big gems are worth 50 and 100. On the main path they are listed and add nothing to the
    // placed value. In a side room they are not listed and count in full, except in a chest room.
    // A maze room takes the big gem out of both. A small gem on the main path simply counts its
    // 10.
    const Case cases[] = {
        {"a big gem on the main path", "Gem_big_1", false, KeyElement::NONE, SpecialRoomType::NONE, true, 0},
        {"a big gem in a maze room", "Gem_big_1", false, KeyElement::NONE, SpecialRoomType::MAZE_NORMAL, false, 0},
        {"a big gem in a plain side room", "Gem_big_1", true, KeyElement::NONE, SpecialRoomType::NONE, false, 50},
        {"a big gem in a gem side room", "Gem_big_2", true, KeyElement::GEM, SpecialRoomType::NONE, false, 100},
        {"a big gem in a chest side room", "Gem_big_1", true, KeyElement::CHEST, SpecialRoomType::NONE, false, 0},
        {"a small gem on the main path", "Gem_new3", false, KeyElement::NONE, SpecialRoomType::NONE, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list and the sum build up on the stage from one gem to the next, so both are cleared
        // for each case.
        stage->m_NonSideRoomHighValueGems.clear();
        stage->m_TotalPlacedGemsValue = 0;
        engine::SceneObject& levelObject = world.CreateObject("Level test(0)");
        Level& level = levelObject.AddComponent<Level>();
        level.m_Width = 10;
        level.m_Height = 10;
        // The room's kind has to be settled before Init, which decides at that moment whether the
        // gem is listed or counted.
        level.m_IsSideRoom = c.sideRoom;
        level.m_SideRoomInfo.element = c.element;
        level.m_SpecialType = c.special;
        engine::SceneObject& gem = engine::Templates::Instantiate(c.pickup, {}, &levelObject);
        ObjectImporter::INIT_DATA data;
        data.name = c.pickup;
        data.level = &level;
        data.xEditorTile = 1;
        data.yEditorTile = 1;
        gem.GetComponent<Collectible>()->Init(data);
        ASSERT_EQ(stage->m_NonSideRoomHighValueGems.size(), c.listed ? 1u : 0u);
        if (c.listed) { EXPECT_EQ(stage->m_NonSideRoomHighValueGems[0].Get(), &gem); }
        EXPECT_EQ(stage->m_TotalPlacedGemsValue, c.counted);
        // The list refers to the gem, which is a child of the level, so it is emptied before the
        // level is destroyed.
        stage->m_NonSideRoomHighValueGems.clear();
        engine::Destroy(&levelObject);
        StepFixed();
    }
}

} // namespace

// A throwable buried in dirt is what the hazards find there too, though not a pickup.
TEST_F(CollectibleTest, AThrowableInDirtIsFoundButIsNoPickup)
{
    ItemsInstall::InstallLinks();
    Level* level = BuildGemRoom();
    ASSERT_NE(level, nullptr);
    // The fixture registers the pickup templates but not the throwables, so these are added before
    // one is made.
    Projectile::RegisterTemplates();
    engine::SceneObject* object = engine::Templates::TryInstantiate("Stone_small", {}, &level->GetObject());
    ASSERT_NE(object, nullptr);
    Projectile& stone = *object->GetComponent<Projectile>();
    // Editor tile (1, 4) begins at diggable cell (2, 8), twice its coordinates, and that is the
    // cell asked about below.
    stone.Init(*level, 1, 4);
    ASSERT_TRUE(stone.IsInsideDirt());
    const HazardCellContent found = HazardLinks::Services().contentIn(*level->m_TileGrid->GetDiggableTile(2, 8, true));
    EXPECT_EQ(found.object, object);
    // A hazard must look at this flag before collecting, as the object it was given need not be a
    // Collectible.
    EXPECT_FALSE(found.pickup);
    HazardLinks::Reset();
}

namespace {

// Eaten food counts in the run's statistics as the health it gave.
TEST_F(CollectibleTest, EatenFoodCountsInTheRunsStatistics)
{
    RecordingCanvas canvas;
    // The history is loaded first, because the statistics are read from the current run and there
    // has to be one.
    RunHistory::Load();
    ASSERT_NE(RunHistory::Current(), nullptr);
    world.CreateObject("Stats").AddComponent<DigResults>();
    const int before = RunHistory::Current()->GetInt(RunHistory::INT::ID::HEALTH_GAINED_FROM_FOOD);
    StageController::SetHealth(2);
    Collectible& food = MakeStill("food carrot");
    food.Collect();
    EXPECT_EQ(RunHistory::Current()->GetInt(RunHistory::INT::ID::HEALTH_GAINED_FROM_FOOD) - before, food.FOOD_VALUE);
    // Without this, food that gave nothing would pass the comparison above as 0 equal to 0.
    EXPECT_GT(food.FOOD_VALUE, 0);
}

} // namespace
