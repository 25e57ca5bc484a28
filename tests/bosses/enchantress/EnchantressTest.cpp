// The enchantress's body: her recoil rules, the waypoints a recoil snaps to, the head hit far below
// the screen, the camera limit above her head, the looping sounds' counts and her clean-up at death.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/CatalogueFixture.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "player/health/HealthBarObject.hpp"
#include "ui/UICanvas.hpp"

namespace {

// World units to a tile, so a recoil of 3 tiles is 48 units and one of 15 tiles is 240.
constexpr float kTile = 16.0f;
constexpr int kHitWindowSteps = 45;
constexpr float kCamDistanceAboveHead = 80.0f;

class EnchantressTest : public engine::test::WorldTest {
protected:
    void SetUp() override { Enchantress::RegisterTemplate(); }

    // Spawns her at a fixed spot and returns a reference to a component the world owns, so it
    // dangles once her object is destroyed. The null check is EXPECT because gtest's ASSERT macros
    // need a function returning void; a null body would still be dereferenced at the return.
    Enchantress& Make()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        Enchantress* body = o.GetComponent<Enchantress>();
        EXPECT_NE(body, nullptr);
        RunFrame(0.02);   // the set-up runs as she first becomes active
        return *body;
    }
    // Builds the camera by hand with the view size the tests reckon with. Tests that need it call
    // this before Make, so the camera already exists when her first frame runs.
    CameraController& MakeCamera(engine::Vec3 at)
    {
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        CameraController& camera = cam.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        cam.SetPosition(at);
        return camera;
    }
    // How far the recoil target lies below her present height; positive means down, since y grows
    // upward. It has to be read straight after TryRecoil, because the value shrinks as she moves
    // toward the target.
    static float Drop(Enchantress& body) { return body.GetObject().Position().y - body.m_TargetY; }
};

// Traces the hit count across five blows: 3 tiles, then 5, then the big 15, which puts the count
// back to 0, so the fourth blow is 3 again. The fifth comes 45 quiet steps later and is 3, where a
// blow 10 steps later would have been 5.
TEST_F(EnchantressTest, HitsAddUpInTheirWindowToThreeFiveAndABigRecoil)
{
    Enchantress& body = Make();
    ASSERT_EQ(Enchantress::Instance(), &body);
    struct Hit {
        int stepsBefore;
        float drop;   // units below the body where the hit sends her
        float speed;
        bool big;
    };
    // No waypoint anywhere: the tile count alone decides. A quiet window starts the count afresh.
    const Hit hits[] = {
        {0, 3 * kTile, 0.5f, false},
        {10, 5 * kTile, 0.5f, false},
        {10, 15 * kTile, 0.1f, true},
        {10, 3 * kTile, 0.5f, false},
        {kHitWindowSteps, 3 * kTile, 0.5f, false},
    };
    int i = 0;
    for (const Hit& hit : hits) {
        SCOPED_TRACE(i++);
        // She is already travelling from the previous blow during these steps, so the drop checked
        // below is measured from wherever she has got to, not from the old target.
        StepFixed(hit.stepsBefore);
        // A fresh capture for each blow, opened after the stepping, so a line logged by an earlier
        // recoil can't satisfy the check.
        engine::LogCapture log;
        body.TryRecoil(false);
        ASSERT_TRUE(body.CurRecoilInfo);
        EXPECT_NEAR(Drop(body), hit.drop, 0.01f);
        EXPECT_FLOAT_EQ(body.CurRecoilInfo->m_RecoilSpeed, hit.speed);
        EXPECT_EQ(body.CurRecoilInfo->m_IsBig, hit.big);
        EXPECT_EQ(body.CurMovementState(), Enchantress::VER_MOVE_STATE::RECOIL);
        EXPECT_TRUE(log.Contains("enchantress: recoil " + std::to_string(static_cast<int>(hit.drop / kTile))));
        if (hit.big) {
            EXPECT_EQ(body.m_RecoilHitCount, 0) << "a big recoil starts the count afresh";
        }
    }
}

// The cases bracket two health thresholds: the distance changes from 15 to 28 tiles somewhere
// between 60 % and 55 % of her starting health, and from 28 to 33 between 40 % and 35 %. The
// longest is 33 * 16 = 528 units.
TEST_F(EnchantressTest, BigRecoilsGoFurtherAsHerHealthFalls)
{
    struct Case {
        float healthFraction;
        int tiles;
    };
    const Case cases[] = {{1.0f, 15}, {0.6f, 15}, {0.55f, 28}, {0.4f, 28}, {0.35f, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.healthFraction);
        Enchantress& body = Make();
        // The fraction is taken of her own starting health, so the cases hold whatever health the
        // template gives her.
        body.m_Enemy->m_Health = body.m_StartingHealth * c.healthFraction;
        body.TryRecoil(true);   // the flames: big, without a hit count
        EXPECT_EQ(body.m_RecoilHitCount, 0);
        EXPECT_NEAR(Drop(body), static_cast<float>(c.tiles) * kTile, 0.01f);
        // Removes her before the next case, so no recoil, lowered height or second live
        // enchantress carries over from one health value to the next.
        engine::DestroyImmediate(&body.GetObject());
    }
}

// A blow at zero health must leave no trace: no recoil record is made and she stays in STATIC, so
// a late hit can't start a movement that competes with her defeat.
TEST_F(EnchantressTest, NoRecoilOnceHerHealthIsGone)
{
    Enchantress& body = Make();
    body.m_Enemy->m_Health = 0.0f;
    body.TryRecoil(false);
    EXPECT_FALSE(body.CurRecoilInfo);
    EXPECT_EQ(body.CurMovementState(), Enchantress::VER_MOVE_STATE::STATIC);
}

TEST_F(EnchantressTest, ASmallRecoilNearAnUpcomingWaypointSnapsToItAndWaitsForABop)
{
    Enchantress& body = Make();
    Level& level = world.CreateObject("tower level").AddComponent<Level>();
    level.m_Width = 33;
    level.m_Height = 40;
    // At the origin, a height relative to the level and a world height are the same number, so the
    // waypoints below can be derived straight from her position.
    level.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, 0.0f});
    body.m_Enemy->m_Level = &level;
    // Waypoints give the height for the top of her head, while m_TargetY is the height of her
    // body. This offset converts between the two and is taken before she moves.
    const float headTopAbove = body.HeadTop().y - body.GetObject().Position().y;
    const float bodyY = body.GetObject().Position().y;
    // Head-top heights: one 200 below the 3-tile target (snapped to), one above the body (ignored),
    // one of priority 2 nearer (ignored).
    const float target = bodyY - 3 * kTile + headTopAbove;
    level.m_WayPoints = {{{264.0f, target - 200.0f, 0.0f}, 1}, {{264.0f, bodyY + 100.0f, 0.0f}, 1}, {{264.0f, target - 10.0f, 0.0f}, 2}};
    body.TryRecoil(false);
    ASSERT_TRUE(body.CurRecoilInfo && body.CurRecoilInfo->m_CurWaypoint);
    // The fall is 48 units for the three tiles plus 200 to the waypoint, 248 in all. In tiles that
    // is 15.5, which lround takes away from zero to 16.
    EXPECT_NEAR(body.m_TargetY, bodyY - 3 * kTile - 200.0f, 0.01f);
    // Snapping overrides what the hit count chose: a first blow would be small and fast, yet the
    // record is now marked big, takes the slow 0.1 speed and waits for a bop.
    EXPECT_TRUE(body.CurRecoilInfo->m_WaitForBop);
    EXPECT_TRUE(body.CurRecoilInfo->m_IsBig);
    EXPECT_FLOAT_EQ(body.CurRecoilInfo->m_RecoilSpeed, 0.1f);
    EXPECT_EQ(body.CurRecoilInfo->m_DistInTiles, static_cast<int>(std::lround((3 * kTile + 200.0f) / kTile)));

    // Farther than 240 and in no level under the target: the tiles decide, no waypoint.
    Enchantress& other = Make();
    other.m_Enemy->m_Level = &level;
    const float otherY = other.GetObject().Position().y;
    // The one waypoint lies 300 below the three-tile target, past the reach of 240, whereas the
    // 200 of the first half was within it.
    level.m_WayPoints = {{{264.0f, otherY - 3 * kTile + headTopAbove - 300.0f, 0.0f}, 1}};
    StepFixed(kHitWindowSteps + 1);
    other.TryRecoil(false);
    ASSERT_TRUE(other.CurRecoilInfo);
    EXPECT_FALSE(other.CurRecoilInfo->m_CurWaypoint);
    // No step runs between the blow and this line, so her present height is still the one the
    // target was computed from.
    EXPECT_NEAR(other.m_TargetY, other.GetObject().Position().y - 3 * kTile, 0.01f);
}

// The limit lies between 31 and 33 units under the screen's lower edge. Short of it a head hit
// counts and starts a recoil; past it the hit is marked blocked and no recoil begins.
TEST_F(EnchantressTest, AHeadHitFarBelowTheScreenIsBlocked)
{
    CameraController& camera = MakeCamera({264.0f, 0.0f, 0.0f});
    Enchantress& body = Make();
    ASSERT_TRUE(body.m_HeadWeakpoint);
    struct Case {
        float headTopBelowScreenBottom;
        bool blocked;
    };
    const Case cases[] = {{-10.0f, false}, {31.0f, false}, {33.0f, true}, {120.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headTopBelowScreenBottom);
        const float headTopAbove = body.HeadTop().y - body.GetObject().Position().y;
        // Solves for the body height that puts the top of her head at the wanted depth: start at
        // the screen bottom, go down by the case's distance, then down again by the head's offset
        // above the body. For the -10 case the head top ends 10 above the edge.
        const float y = camera.GetScreenBottom() - c.headTopBelowScreenBottom - headTopAbove;
        body.GetObject().SetPosition(engine::Vec3{body.GetObject().Position().x, y, 0.0f});
        // Clears the recoil left by the previous unblocked case. Otherwise the record would still
        // be there and a blocked hit would look as if it had started one.
        body.CurRecoilInfo.reset();
        body.SetCurMovementState(Enchantress::VER_MOVE_STATE::STATIC);
        // The contact list tells OnTakeHit which part of her was struck; naming the head collider
        // makes this a head hit.
        body.m_Enemy->m_LastContactedColliders = {body.m_HeadWeakpoint.Get()};
        Enemy::TakeHitData hit;
        body.OnTakeHit(&hit);
        EXPECT_EQ(hit.blocked, c.blocked);
        EXPECT_EQ(body.CurRecoilInfo.has_value(), !c.blocked);
    }
}

TEST_F(EnchantressTest, TheCamerasLowerLimitFollowsHerHeadEveryFrame)
{
    CameraController& camera = MakeCamera({264.0f, 0.0f, 0.0f});
    Enchantress& body = Make();
    EXPECT_FLOAT_EQ(body.m_CamDistanceAboveHead, kCamDistanceAboveHead);
    engine::SceneObject* head = body.GetObject().FindChild("head");
    ASSERT_NE(head, nullptr);
    // Two heights with a frame after each: a limit worked out once at set-up would pass neither,
    // since she is moved afterwards.
    for (float y : {-300.0f, -612.5f}) {
        body.GetObject().SetPosition(engine::Vec3{264.0f, y, 0.0f});
        RunFrame(0.02);
        EXPECT_TRUE(camera.m_LockMin);
        // The limit is measured from the head's own object, 80 units up, not from the body or from
        // the top of the head's collider.
        EXPECT_FLOAT_EQ(camera.m_MinLockedY, head->Position().y + kCamDistanceAboveHead);
    }
    Enemy::DeathData death;
    body.OnDie(&death);
    EXPECT_FALSE(camera.m_LockMin) << "her defeat lets the camera go";
}

// Callers change the loop counts by reading, adding or subtracting one and writing back, so an
// unmatched stop would write -1. The setter holds that at 0, and the next start then counts up
// from 0 and not from a negative number.
TEST_F(EnchantressTest, LoopCountsNeverGoBelowZero)
{
    Enchantress& body = Make();
    body.SetBlockArmLoopCount(body.BlockArmLoopCount() - 1);
    EXPECT_EQ(body.BlockArmLoopCount(), 0);
    body.SetArmFollowLoopCount(2);
    body.SetArmGrindLoopCount(1);
    body.SetArmFollowLoopCount(body.ArmFollowLoopCount() - 1);
    EXPECT_EQ(body.ArmFollowLoopCount(), 1);
    // Switching her object off stops the sounds' bookkeeping outright: the counts of 1 and 1 both
    // drop to 0 without a matching decrement for each start.
    body.GetObject().SetActive(false);
    EXPECT_EQ(body.ArmFollowLoopCount(), 0);
    EXPECT_EQ(body.ArmGrindLoopCount(), 0);
}

TEST_F(EnchantressTest, AStaticRecoilArrivesAndHoldsItsNewHeight)
{
    Enchantress& body = Make();
    const float start = body.GetObject().Position().y;
    body.TryRecoil(false);
    // Sixty steps are 1.2 s, enough for a three-tile recoil to finish and for her to return to
    // STATIC by herself.
    StepFixed(60);
    EXPECT_EQ(body.CurMovementState(), Enchantress::VER_MOVE_STATE::STATIC);
    EXPECT_NEAR(body.GetObject().Position().y, start - 3 * kTile, 1.0f);
}

TEST_F(EnchantressTest, HerBarHoldsHalfHerHealthInSlotsRoundedToEven)
{
    engine::SceneObject& canvasObject = world.CreateObject("Canvas game");
    UICanvas& canvas = UICanvas::Build(canvasObject);
    struct Case {
        float health;
        int slots;
    };
    const Case cases[] = {{24.0f, 12}, {5.0f, 2}, {7.0f, 4}, {9.0f, 4}, {11.0f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Enchantress& body = Make();
        body.m_Enemy->m_Health = c.health;
        // Both health fields get the same number, so the slots come out alike whichever of them
        // the bar is built from.
        body.m_Enemy->HealthWithoutZirovemare = c.health;
        body.InitialiseAfterEnter();
        ASSERT_TRUE(canvas.m_BossHealthBar);
        EXPECT_TRUE(canvas.m_BossHealthBar->GetObject().ActiveSelf());
        EXPECT_EQ(static_cast<int>(canvas.m_BossHealthBar->Bar().Pips().size()), c.slots);
        EXPECT_TRUE(body.HasInitialisedAfterEnter());
        engine::DestroyImmediate(&body.GetObject());
    }
}

TEST_F(EnchantressTest, HerTargetIsLoweredOutOfWallsAndOnlyInsideALevel)
{
    // A shaft 30 tiles deep with a wall across its sixth row (level y -80 to -96).
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    std::string cells;
    for (int y = 0; y < 30; ++y) {
        // Cells are written row by row from the top, separated by commas with none before the
        // first. Row 5 covers level y -80 to -96 because five rows of 16 lie above it.
        for (int x = 0; x < 8; ++x) cells += std::string(cells.empty() ? "" : ",") + (y == 5 ? "Tile_16" : "-");
    }
    auto chunk = std::make_shared<LevelTextAsset>();
    chunk->name = "enchantress_obstacle_shaft";
    chunk->text = "<level w=\"8\" h=\"30\"><t>" + cells + "</t></level>";
    CreateLevelInit init;
    init.textAsset = chunk;
    init.levelName = chunk->name;
    Level* level = stage.CreateLevel(init);
    ASSERT_NE(level, nullptr);
    stage.levels = {level};
    // The tiles must be built before the probes below, as CreateLevel alone is followed by this
    // separate build step.
    stage.BuildLevelAtOnce(*level);
    const engine::Vec3 origin = level->GetObject().Position();
    // Three probes in one column: the middle of the wall, 4 units under its lower edge, and 100
    // above the level's top. The last shows that a point outside the levels counts as open, not as
    // solid.
    EXPECT_TRUE(Enchantress::IsObstacle({origin.x + 40.0f, origin.y - 88.0f}));
    EXPECT_FALSE(Enchantress::IsObstacle({origin.x + 40.0f, origin.y - 100.0f}));
    EXPECT_FALSE(Enchantress::IsObstacle({origin.x + 40.0f, origin.y + 100.0f})) << "no level holds the point";

    Enchantress& body = Make();
    ASSERT_TRUE(body.m_HeadWeakpoint);
    // Half the height of her head's collider. It sets how far below and above the target the
    // probes begin.
    const float e = body.m_HeadWeakpoint->Bounds().height * 0.5f;
    struct Case {
        float target;     // level y
        float lowered;    // level y after the search
    };
    // One probe e below the target and ten from e above it, 16 apart: the target sinks a tile at a
    // time until the highest probe has passed below the wall.
    const float clear = -96.0f - e - 144.0f;
    // In the first case the probe e above the target touches the wall's top at -80. After nine
    // tiles down the highest probe is at -80, still in the wall; the tenth puts it at -96, just
    // clear, hence the 160. The second case starts clear and stays put. The third lies above the
    // level, where nothing is solid.
    const Case cases[] = {
        {-80.0f - e, -80.0f - e - 160.0f},
        {clear - 8.0f, clear - 8.0f},
        {200.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        body.m_TargetY = origin.y + c.target;
        body.MoveTargetYOutOfObstacle(origin.x + 40.0f);
        EXPECT_FLOAT_EQ(body.m_TargetY, origin.y + c.lowered);
    }
}


// Threats on the stage's object: one that only stops stepping, one that also clears what it spawned.
class SteppingThreat : public engine::Component, public ContinuousThreat {
public:
    void InitThreatInLevel(Level&) override {}
};
class ClearingThreat : public SteppingThreat {
public:
    // The base stop runs first, so this threat is switched off like the plain one, and the counter
    // then records that the override itself was reached.
    void StopThreat() override
    {
        ContinuousThreat::StopThreat();
        ++m_Cleared;
    }
    int m_Cleared = 0;
};

TEST_F(EnchantressTest, HerDefeatStopsEveryThreatTheStageRuns)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    SteppingThreat& stepping = stage.GetObject().AddComponent<SteppingThreat>();
    ClearingThreat& clearing = stage.GetObject().AddComponent<ClearingThreat>();
    // The threats are gathered from the components present now, so both have to be added before
    // this call.
    stage.CollectThreats();
    ASSERT_EQ(stage.m_ContinuousThreats.size(), 2u);
    Enchantress& body = Make();
    body.StopContinuousThreat();
    EXPECT_FALSE(stepping.IsEnabled());
    EXPECT_FALSE(clearing.IsEnabled());
    // Exactly one shows that the stop is dispatched through the override, and that her defeat
    // doesn't run a threat's clean-up twice.
    EXPECT_EQ(clearing.m_Cleared, 1);
}

TEST_F(EnchantressTest, HeadHitsTakeHerToNoHealthAndHandOverToHerDefeatSequence)
{
    CameraController& camera = MakeCamera({264.0f, -200.0f, 0.0f});
    Enchantress& body = Make();
    Enemy& enemy = *body.m_Enemy;
    ASSERT_GT(enemy.m_Health, 0.0f);
    engine::LogCapture log;
    int hits = 0;
    // The cap of 60 keeps the loop finite if blows stop taking health; the checks after it would
    // then fail and the test wouldn't hang.
    for (; hits < 60 && enemy.m_Health > 0.0f; ++hits) {
        // The camera stays on her head, so no hit lands below the screen.
        const engine::Vec3 head = body.m_Head->Position();
        camera.GetObject().SetPosition(engine::Vec3{head.x, head.y, 0.0f});
        enemy.m_LastContactedColliders = {body.m_HeadWeakpoint.Get()};
        // Goes through the enemy's full hit path, unlike the tests that call TryRecoil or
        // OnTakeHit directly, so damage, recoil and death are all exercised together.
        enemy.TakeHit(false, 1.0f, nullptr, nullptr, false, true, false, nullptr, nullptr);
        StepFixed(10);
    }
    EXPECT_LE(enemy.m_Health, 0.0f);
    // Equality also proves that no blow on the way was blocked or ignored, since a lost one would
    // need an extra hit.
    EXPECT_EQ(hits, static_cast<int>(body.m_StartingHealth)) << "one health a blow";
    EXPECT_GT(log.Count("enchantress: recoil"), 1);
    EXPECT_TRUE(log.Contains("boss defeat booked: ENCHANTRESS_DEFEATED"));
    EXPECT_NE(BossDeathControl::Instance, nullptr) << "her defeat sequence took over";
    // While she lives, each frame sets the camera limit again. This extra frame after her death
    // shows that the update no longer does so.
    RunFrame(0.02);
    EXPECT_FALSE(camera.m_LockMin) << "the camera stays free after her defeat";
}
} // namespace

TEST_F(EnchantressTest, HerMistStaysThroughShortRecoilsAndIsLeftBehindByALongOne)
{
    Enchantress& body = Make();
    // A separate handle to the first mist. Her own member is emptied when she leaves the mist
    // behind, and this one lets the test follow the object until it is destroyed.
    engine::Handle<EnchantressMist> first = body.m_EnchantressMistInstance;
    ASSERT_TRUE(first) << "made as she sets up";
    EXPECT_EQ(first->GetObject().Parent(), body.m_MistAnchor.Get());
    StepFixed(60);
    EXPECT_NEAR(first->fadeAlpha->CurAlpha(), 0.7f, 0.01f) << "faded in";
    // Three tiles, then five (exactly 80 units): the mist goes along.
    for (int hit = 0; hit < 2; ++hit) {
        body.TryRecoil(false);
        EXPECT_EQ(body.m_EnchantressMistInstance.Get(), first.Get()) << "hit " << hit;
        StepFixed(2);
    }
    // The third hit in the window is a big recoil: the mist stays where it was and fades away.
    const engine::Vec3 at = first->GetObject().Position();
    body.TryRecoil(false);
    ASSERT_TRUE(body.CurRecoilInfo && body.CurRecoilInfo->m_IsBig);
    EXPECT_FALSE(body.m_EnchantressMistInstance);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetObject().Parent(), nullptr);
    StepFixed(5);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->GetObject().Position().y, at.y, 0.01f) << "left behind";
    // Steps until the long recoil ends, giving up after 500 steps, which is 10 s. The 60 steps
    // that follow leave time for the old mist to fade out and be destroyed.
    for (int i = 0; i < 500 && body.CurMovementState() == Enchantress::VER_MOVE_STATE::RECOIL; ++i) StepFixed(1);
    StepFixed(60);
    EXPECT_FALSE(first) << "gone once invisible";
    // Her recoil over, a fresh mist gathers about her.
    ASSERT_EQ(body.CurMovementState(), Enchantress::VER_MOVE_STATE::STATIC);
    ASSERT_TRUE(body.m_EnchantressMistInstance);
    EXPECT_EQ(body.m_EnchantressMistInstance->GetObject().Parent(), body.m_MistAnchor.Get());
}

TEST_F(EnchantressTest, AMissingMistTemplateIsLoggedAndSheFightsWithoutOne)
{
    Enchantress& body = Make();
    // The mist made at set-up is destroyed first, so the empty handle checked below can't be
    // confused with an old mist that is still there.
    engine::DestroyImmediate(&body.m_EnchantressMistInstance->GetObject());
    body.m_EnchantressMist = "no such mist";
    engine::LogCapture log;
    body.CreateMist();
    EXPECT_FALSE(body.m_EnchantressMistInstance);
    EXPECT_TRUE(log.Contains("no such mist"));
}

// The wait is five times the generator's spawn interval: with an interval of 1 s that is 5 s, or
// 250 steps. It is counted by her, starts once a generator exists, and ends by granting the
// generator permission.
TEST_F(EnchantressTest, CapturedBossCrystalsAreAllowedAfterFiveOfTheGeneratorsSpawnIntervals)
{
    Enchantress& body = Make();
    StepFixed(50);
    EXPECT_FLOAT_EQ(body.m_GemboreCrystalStartTimer, 0.0f) << "no generator, no count";
    CrystalContThreatGenerator& gen = world.CreateObject("crystals").AddComponent<CrystalContThreatGenerator>();
    // Disabled so that it spawns nothing by itself; it is still reachable through Instance, which
    // is how her count finds it.
    gen.SetEnabled(false);
    ASSERT_EQ(CrystalContThreatGenerator::Instance(), &gen);
    gen.m_SpawnInterval = 1.0f;
    // Rounded and not cut off, as a float quotient a little under 250 would otherwise become 249.
    const int steps = static_cast<int>(std::lround(5.0f / 0.02f));
    // Within a step of five seconds: the summed steps may fall a hair short of it.
    StepFixed(steps - 2);
    EXPECT_FALSE(gen.CanSpawnGemboreCrystals());
    StepFixed(3);
    EXPECT_TRUE(gen.CanSpawnGemboreCrystals());
    const float held = body.m_GemboreCrystalStartTimer;
    StepFixed(10);
    EXPECT_FLOAT_EQ(body.m_GemboreCrystalStartTimer, held) << "the count stops once allowed";
}

TEST_F(EnchantressTest, HerWeakPointIdlesAndNowAndThenShinesWithBothArmsFlashing)
{
    Enchantress& body = Make();
    Animated* gem = body.m_HeadWeakpointSprite.Get();
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->GetCurrentAnimation(), "idle");
    // Each arm gets a flash picture that counts its "shine"s.
    int flashes[2] = {0, 0};
    for (bool right : {false, true}) {
        Animated& flash = world.CreateObject(right ? "right flash" : "left flash").AddComponent<Animated>();
        Animated::ANIMATION shine;
        shine.name = "shine";
        shine.loop = false;
        flash.AddAnimation(shine);
        Animated::ANIMATION rest;
        rest.name = "rest";
        flash.AddAnimation(rest);
        body.Arm(right)->flashAnims.push_back(&flash);
    }
    int shines = 0;
    constexpr int kEnds = 4000;
    for (int i = 0; i < kEnds; ++i) {
        // Puts both arms back to rest before each draw, so a "shine" seen afterwards was started
        // by this call. The gem isn't reset: the call has to choose "idle" or "shine" for it
        // afresh.
        for (bool right : {false, true}) body.Arm(right)->flashAnims[0]->PlayAnimation("rest", true);
        body.OnWeakpointIdleEnd();
        const std::string now = gem->GetCurrentAnimation();
        ASSERT_TRUE(now == "idle" || now == "shine") << now;
        const bool shone = now == "shine";
        shines += shone ? 1 : 0;
        for (int side = 0; side < 2; ++side) {
            const bool flashed = body.Arm(side == 1)->flashAnims[0]->GetCurrentAnimation() == "shine";
            EXPECT_EQ(flashed, shone) << "the arms flash exactly when the gem shines";
            flashes[side] += flashed ? 1 : 0;
        }
    }
    // About one end in twenty shines (5 %: 200 of 4000, well inside 120..300).
    EXPECT_GT(shines, 120);
    EXPECT_LT(shines, 300);
    EXPECT_EQ(flashes[0], shines);
    EXPECT_EQ(flashes[1], shines);
}

// With the crystal core's shipped pool, a hit on her head throws crystal chunks from her brow.
class EnchantressChunksTest : public catalogue_test::CatalogueFixture {
protected:
    // The templates, the theme and the four catalogue assets are all in place before
    // InitialiseAssetCatalogue runs. The closing assertion stops the test early if no shared pool
    // came of it.
    void SetUp() override
    {
        Enchantress::RegisterTemplate();
        PlaceholderEffects::RegisterMissing();
        ObjectPool::RegisterTemplate();
        StageLink::Theme() = ThemeId::CHRYSTAL_CORE;
        const auto dir = engine::Paths::DataPath() / "catalogues";
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_SHARED, dir / "bundle_shared.json");
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_DLC_1_SHARED, dir / "bundle_dlc_1_shared.json");
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_DLC_2_SHARED, dir / "bundle_dlc_2_shared.json");
        loader.AddAsset(catalogue_test::ASSET_ID::BUNDLE_CRYSTAL_CORE, dir / "bundle_chrystal_core.json");
        InitialiseAssetCatalogue();
        ASSERT_NE(ObjectPool::GetSharedInstance(), nullptr);
    }
    // The live chunks, wherever the pool keeps them.
    std::set<engine::SceneObject*> Chunks() const
    {
        std::set<engine::SceneObject*> out;
        for (engine::Rigidbody* rb : world.FindComponents<engine::Rigidbody>()) {
            engine::SceneObject& o = rb->GetObject();
            // rfind with a start of 0 tests for a prefix, so variants whose names add a suffix
            // count too. Inactive objects are skipped.
            if (o.ActiveInHierarchy() && o.TemplateName().rfind(Enchantress::kCrystalChunk, 0) == 0) out.insert(&o);
        }
        return out;
    }
};

TEST_F(EnchantressChunksTest, HeadHitsThrowAFewChunksForAPlainRecoilAndMoreForABigOne)
{
    engine::SceneObject& o = engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
    Enchantress& body = *o.GetComponent<Enchantress>();
    RunFrame(0.02);
    ASSERT_TRUE(body.m_HeadChunkSpawnPoint);
    ASSERT_TRUE(Chunks().empty());
    struct Hit {
        size_t lo, hi;
    };
    // Three hits in the window: plain, plain, then big.
    const Hit hits[] = {{2, 3}, {2, 3}, {5, 7}};
    for (const Hit& hit : hits) {
        // Chunks from earlier blows may still be flying, so the new ones are found by leaving out
        // those that were already there.
        const std::set<engine::SceneObject*> before = Chunks();
        const engine::Vec3 from = body.m_HeadChunkSpawnPoint->Position();   // her head moves as she recoils
        engine::RandomDrawRecorder draws;
        body.TryRecoil(false);
        const bool plain = !body.CurRecoilInfo->m_IsBig;
        if (plain) {
            EXPECT_EQ(draws.Count(), 0) << "the chunks are cosmetic: the run's generator is left alone";
        }
        size_t thrown = 0;
        for (engine::SceneObject* chunk : Chunks()) {
            if (before.count(chunk)) continue;
            ++thrown;
            const engine::Vec3 d = chunk->Position() - from;
            EXPECT_LE(std::hypot(d.x, d.y), 10.01f) << "inside the scatter circle";
            const engine::Rigidbody* rb = chunk->GetComponent<engine::Rigidbody>();
            ASSERT_NE(rb, nullptr);
            // The sideways speed may point left or right, hence the absolute value, but the upward
            // speed must be positive. No step has run since the throw, so these are the launch
            // speeds before gravity acts.
            EXPECT_GE(std::fabs(rb->Velocity().x), 50.0f);
            EXPECT_LE(std::fabs(rb->Velocity().x), 150.0f);
            EXPECT_GE(rb->Velocity().y, 150.0f);
            EXPECT_LE(rb->Velocity().y, 200.0f);
        }
        EXPECT_GE(thrown, hit.lo);
        EXPECT_LE(thrown, hit.hi);
        // Ties the table to the recoil that really happened: the rows with an upper bound of 3
        // must be plain and the row of 5 to 7 big.
        EXPECT_EQ(plain, hit.hi == 3);
        // Two steps are far fewer than the 45 of the hit window, so the three blows add up to the
        // big recoil.
        StepFixed(2);
    }
}
