/*
 * Builds chains of linked levels by hand, moves the stage controller or a tracked object through
 * them, and checks the current level, the levels kept active and the hooks called on the way.
 * ChainTest::Add makes each level, links it to the one before and enters it with the stage; a test
 * then sets the current level and moves on by direction and hero position, or back through the
 * previous link. World y falls as a chain goes down, so a level reaches from its corner's y to 352
 * below it. The stage flow hooks are static and are reset around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../foundation/camera/CameraFakes.hpp"
#include "engine/core/Files.hpp"
#include "SessionFixture.hpp"
#include "stage/links/IContinuousThreat.hpp"
#include "stage/links/ILevelThreat.hpp"
#include "stage/LevelTracking.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/TileGrid.hpp"

namespace {

using Dir = CameraPanningDirection;
using Geometry = RoomExit::GEOMETRY;

// An editor tile is 16 units wide, so a level measures 32 * 16 = 512 by 22 * 16 = 352 units.
constexpr int kChainW = 32;   // editor tiles
constexpr int kChainH = 22;

class ChainTest : public SessionTest {
protected:
    // Hooks are shared by the whole program, so each test starts from a clean set before the level
    // entry is installed.
    ChainTest()
    {
        StageFlowLinks::Reset();
        StageController::InstallLevelEntry();
    }
    // Tests install lambdas that capture their own locals by reference; such hooks must not stay
    // behind once the test is over.
    ~ChainTest() override { StageFlowLinks::Reset(); }

    StageController& Stage()
    {
        // Made on first use and then shared. Setting the pointer to null makes the next call
        // create a fresh controller.
        if (!stage) stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        return *stage;
    }

    // A level with both grids, its top-left corner at (x, y), entered from `entrance`.
    Level& Add(const std::string& name, float x, float y, Geometry entrance, Level* previous = nullptr,
               bool sideRoom = false)
    {
        Level& level = MakeLevel({x, y}, "Level " + name);
        level.m_Width = kChainW;
        level.m_Height = kChainH;
        level.m_SourceName = name;
        level.m_IsSideRoom = sideRoom;
        // Both layers get a grid with two cells per editor tile on each axis, 64 by 44, and a link
        // back to their level.
        for (TileGrid** grid : {&level.m_TileGrid, &level.m_TileGrid_back}) {
            *grid = &level.GetObject().AddComponent<TileGrid>();
            (*grid)->CreateGrid(2 * kChainW, 2 * kChainH);
            (*grid)->m_TerrainLevel = &level;
        }
        level.m_Entrance = std::make_shared<RoomExit>();
        // Tells from which side the level is entered: TOP_WIDE for a level below its predecessor,
        // LEFT or RIGHT for one beside it.
        level.m_Entrance->m_Geometry = entrance;
        if (previous) {
            // Linked in both directions: moving on searches m_NextLevels, moving back follows
            // m_PreviousLevel. Setting just one would leave a chain that works one way.
            level.m_PreviousLevel = previous;
            previous->m_NextLevels.push_back(&level);
        }
        Stage().levels.push_back(&level);
        // A repeated name replaces the earlier entry, so a test that builds several chains finds
        // the newest level under each name.
        byName[name] = &level;
        return level;
    }

    // Live: tiles on and not on their way out.
    static bool Live(const Level& level)
    {
        // A grid on its way out can still report itself as activated, so both conditions are
        // needed. The front grid answers for the whole level.
        return level.FrontGrid()->Activated() && !level.FrontGrid()->IsChunkDeactivating();
    }

    // The component belongs to the object created in the world; this is a plain pointer to it.
    StageController* stage = nullptr;
    std::map<std::string, Level*> byName;
};

// Three levels stacked downwards, A at the top; D hangs below C.
class VerticalChainTest : public ChainTest {
protected:
    VerticalChainTest()
    {
        // The tops lie at y 0, -352, -704 and -1056, so each level begins where the one above
        // ends.
        Level& a = Add("A", 0, 0, Geometry::NONE);
        Level& b = Add("B", 0, -kChainH * 16, Geometry::TOP_WIDE, &a);
        Level& c = Add("C", 0, -2 * kChainH * 16, Geometry::TOP_WIDE, &b);
        Add("D", 0, -3 * kChainH * 16, Geometry::TOP_WIDE, &c);
        // All four start active, so a level found out later was taken out by a move and not merely
        // never switched on.
        for (Level* level : Stage().levels) Stage().ActivateLevel(*level, true);
        Stage().m_CurrentLevel = &a;
    }
    // A point in the middle of a level.
    engine::Vec2 Middle(const std::string& name) const
    {
        // Eight units per tile is half of 16, which gives half the size: 256 right and 176 down.
        // For B, whose top is at -352, the middle is (256, -528).
        const engine::Vec2 p = byName.at(name)->LevelPosition();
        return {p.x + kChainW * 8, p.y - kChainH * 8};
    }
};

TEST_F(VerticalChainTest, TheActiveWindowFollowsTheCurrentLevel)
{
    struct Step {
        const char* what;
        bool forward;
        const char* into;   // where the hero is for a forward move
        const char* expectCurrent;
        std::vector<std::string> live;
        std::vector<std::string> out;
    };
    // Each step starts from the state the last one left, so their order matters. From C, one move
    // back makes B current, wakes A and takes out D, which is next to C but two levels from B. In
    // the last step the hero stands in A, which is not one of B's next levels, so B stays current.
    const Step steps[] = {
        {"A to B keeps A (one back)", true, "B", "B", {"A", "B", "C"}, {}},
        {"B to C takes A out", true, "C", "C", {"B", "C", "D"}, {"A"}},
        {"C back to B brings A back and takes C's next levels out", false, "", "B", {"A", "B", "C"}, {"D"}},
        {"a hero in no next level leaves the current level", true, "A", "B", {"B"}, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.forward) {
            // The hero's position decides which next level is entered; the direction tells on
            // which side the test allows some slack.
            Stage().MoveToNextLevelAt(Dir::DOWN, Middle(s.into));
        } else {
            Stage().MoveToPreviousLevel();
        }
        EXPECT_EQ(Stage().m_CurrentLevel, byName.at(s.expectCurrent));
        for (const std::string& name : s.live) EXPECT_TRUE(Live(*byName.at(name))) << name << " should be live";
        for (const std::string& name : s.out) EXPECT_FALSE(Live(*byName.at(name))) << name << " should be out";
    }
}

TEST_F(VerticalChainTest, NoMovingBackFromTheFirstLevelOrUnderTheTunnelLock)
{
    // A has no previous level, so the call must leave it current.
    Stage().MoveToPreviousLevel();
    EXPECT_EQ(Stage().m_CurrentLevel, byName.at("A"));
    Stage().MoveToNextLevelAt(Dir::DOWN, Middle("B"));
    // The same call that would lead from B to A does nothing while the lock is on.
    Stage().m_TunnelLocked = true;
    Stage().MoveToPreviousLevel();
    EXPECT_EQ(Stage().m_CurrentLevel, byName.at("B"));
}

TEST_F(ChainTest, TheNextLevelTestHasItsToleranceOnEachAxis)
{
    Level& level = Add("L", 0, 0, Geometry::TOP_WIDE);   // x 0..512, y -352..0
    struct Case {
        Dir dir;
        engine::Vec2 p;
        bool inside;
    };
    // Slack is given on the axis of movement alone. Going down the level reaches 64 further below,
    // so y -414 is inside and -416 is not; going up it reaches 80 above, so 79 is inside and 80 is
    // not. Going right or left it is 64 beyond the side entered: -63 and 575 are inside, -64 and
    // 576 outside. On the other axis the edges themselves do not count, hence x 0, x 512, y 0 and
    // y -352 fail.
    const Case cases[] = {
        {Dir::DOWN, {1, -351 - 63}, true},   {Dir::DOWN, {1, -352 - 64}, false}, {Dir::UP, {1, 79}, true},
        {Dir::UP, {1, 80}, false},           {Dir::DOWN, {0, -10}, false},       {Dir::DOWN, {512, -10}, false},
        {Dir::RIGHT, {-63, -10}, true},      {Dir::RIGHT, {-64, -10}, false},    {Dir::LEFT, {575, -10}, true},
        {Dir::LEFT, {576, -10}, false},      {Dir::LEFT, {100, 0}, false},       {Dir::RIGHT, {100, -352}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << static_cast<int>(c.dir) << " at " << c.p.x << ", " << c.p.y);
        EXPECT_EQ(StageController::IsHeroInNextLevel(level, c.dir, c.p), c.inside);
    }
}

TEST_F(ChainTest, SideRoomsStayUntilAMainLevelIsEnteredAndCountOnce)
{
    Level& a = Add("A", 0, 0, Geometry::NONE);
    Level& sideA = Add("sideA", kChainW * 16, 0, Geometry::LEFT_NARROW, &a, true);
    // Side rooms are counted unless their exit type is OPEN; sideA and openB cover one of each
    // kind.
    sideA.m_SideRoomInfo.exitType = SideExitType::NONE;
    Level& b = Add("B", 0, -kChainH * 16, Geometry::TOP_WIDE, &a);
    Level& sideB = Add("sideB", kChainW * 16, -kChainH * 16, Geometry::LEFT_NARROW, &b, true);
    Level& openB = Add("openB", -kChainW * 16, -kChainH * 16, Geometry::RIGHT_NARROW, &b, true);
    openB.m_SideRoomInfo.exitType = SideExitType::OPEN;
    for (Level* level : Stage().levels) Stage().ActivateLevel(*level, true);
    Stage().m_CurrentLevel = &a;

    // x 532 is 20 units inside sideA, which begins at 512. Entering a side room takes no level
    // out, not even those around B.
    Stage().MoveToNextLevelAt(Dir::RIGHT, {kChainW * 16 + 20.0f, -100.0f});
    EXPECT_EQ(Stage().m_CurrentLevel, &sideA);
    for (Level* level : Stage().levels) EXPECT_TRUE(Live(*level)) << level->m_SourceName;
    EXPECT_EQ(Stage().m_SecretRoomsDiscovered, 1);

    Stage().MoveToPreviousLevel();
    // y -452 lies 100 below B's top. B is a main level, so this move sorts the side rooms: those
    // of A go, those of B stay.
    Stage().MoveToNextLevelAt(Dir::DOWN, {100.0f, -kChainH * 16 - 100.0f});
    EXPECT_EQ(Stage().m_CurrentLevel, &b);
    EXPECT_FALSE(Live(sideA)) << "a side room of another level goes";
    EXPECT_TRUE(Live(sideB));
    EXPECT_TRUE(Live(openB));

    // In and out of B's side room twice: one secret more; an open side room counts none.
    for (int visit = 0; visit < 2; ++visit) {
        Stage().MoveToNextLevelAt(Dir::RIGHT, {kChainW * 16 + 20.0f, -kChainH * 16 - 100.0f});
        EXPECT_EQ(Stage().m_CurrentLevel, &sideB);
        Stage().MoveToPreviousLevel();
    }
    // openB spans x -512 to 0, so -20 is inside it. The total stays at 2: one for sideA and one
    // for sideB, whose second visit adds nothing.
    Stage().MoveToNextLevelAt(Dir::LEFT, {-20.0f, -kChainH * 16 - 100.0f});
    EXPECT_EQ(Stage().m_CurrentLevel, &openB);
    EXPECT_EQ(Stage().m_SecretRoomsDiscovered, 2);
}

TEST_F(ChainTest, TheDrillCapsuleComesAtMostOncePerStage)
{
    struct Case {
        const char* what;
        int stage;
        bool bossConnection;
        int expect;
    };
    // Two levels qualify in each case, so a result of 1 also shows that the second was refused.
    // Stage 3 needs the boss connection; tunnel entrances are not enough there, though they are at
    // stage 1.
    const Case cases[] = {
        {"the hub", 0, false, 0},
        {"stage 1, two tunnel entrances", 1, false, 1},
        {"a plain well's stage 3", 3, false, 0},
        {"stage 3's boss connection", 3, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int made = 0;
        // Returns true on every call, which reports a capsule as made. In the stage 1 case,
        // entering B raises the count to 1 and entering C must not ask again.
        StageFlowLinks::LevelHooks().spawnCapsule = [&](Level&) { return ++made > 0; };
        StageController::Stage = c.stage;
        // Makes the Add calls below build a new controller, so neither the levels nor the memory
        // of a capsule carries over from the case before.
        stage = nullptr;
        Level& a = Add("A", 0, 0, Geometry::NONE);
        Level& b = Add("B", 0, -kChainH * 16, Geometry::TOP_WIDE, &a);
        Level& c2 = Add("C", 0, -2 * kChainH * 16, Geometry::TOP_WIDE, &b);
        for (Level* level : {&b, &c2}) {
            // The two flags are opposites, so each case tests one reason for a capsule at a time.
            level->m_HasTunnelEntrance = !c.bossConnection;
            level->m_IsBossConnectionLevel = c.bossConnection;
        }
        Stage().m_CurrentLevel = &a;
        Stage().MoveToNextLevelAt(Dir::DOWN, {100.0f, -kChainH * 16 - 100.0f});
        Stage().MoveToNextLevelAt(Dir::DOWN, {100.0f, -2 * kChainH * 16 - 100.0f});
        EXPECT_EQ(Stage().m_CurrentLevel, &c2);
        EXPECT_EQ(made, c.expect);
    }
}

TEST_F(ChainTest, TheDecisionRoomEndsThePoisonStageAndTheFlameJump)
{
    Level& a = Add("A", 0, 0, Geometry::NONE);
    Level& room = Add("decision", 0, -kChainH * 16, Geometry::TOP_WIDE, &a);
    room.m_SpecialType = SpecialRoomType::DECISION_ROOM;
    Stage().m_CurrentLevel = &a;
    // Both states are switched on beforehand, as the checks could not otherwise tell clearing from
    // never having been set.
    Stage().SetIsPoisonStage(true);
    Stage().SetIsFlameJumpActive(true);
    Stage().MoveToNextLevelAt(Dir::DOWN, {100.0f, -kChainH * 16 - 100.0f});
    EXPECT_FALSE(Stage().IsPoisonStage());
    EXPECT_FALSE(Stage().IsFlameJumpActive());
}

TEST_F(ChainTest, CutscenesAndCharactersAreCheckedOnEveryMove)
{
    Level& a = Add("A", 0, 0, Geometry::NONE);
    Add("B", 0, -kChainH * 16, Geometry::TOP_WIDE, &a);
    Stage().m_CurrentLevel = &a;
    std::vector<std::string> checks;
    int snowGlobes = 0;
    bool cutsceneDue = true;
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    // Hands out the due cutscene once: the first call returns true and leaves false behind, so the
    // move back finds none due.
    hooks.playDueCutscene = [&] { return std::exchange(cutsceneDue, false); };
    hooks.checkCharacters = [&](Level& level, bool cutscene) {
        checks.push_back(level.m_SourceName + (cutscene ? "+cutscene" : ""));
    };
    hooks.playDueSnowGlobe = [&](Level&) { return ++snowGlobes > 0; };
    Stage().MoveToNextLevelAt(Dir::DOWN, {100.0f, -kChainH * 16 - 100.0f});
    // The level entered is checked first and is told of the cutscene; A, the level just left,
    // follows without it.
    EXPECT_EQ(checks, (std::vector<std::string>{"B+cutscene", "A"}));
    EXPECT_EQ(snowGlobes, 0) << "no snow globe while a cutscene started";
    // With no cutscene due on the way back, the snow globe gets its turn, and the count goes from
    // 0 to 1.
    Stage().MoveToPreviousLevel();
    EXPECT_EQ(snowGlobes, 1);
}

TEST_F(ChainTest, LeavingTheTutorialChunksStoresAndSavesThePassAndReportsItsFeatOnce)
{
    SaveManager::Initialize();
    std::vector<std::string> feats;
    StageFlowLinks::LevelHooks().unlockFeat = [&](const std::string& feat) { feats.push_back(feat); };
    Level& start = Add("start", 0, 0, Geometry::NONE);
    Level& tutorial = Add("tutorial", 0, -kChainH * 16, Geometry::TOP_WIDE, &start);
    Level& stage = Add("stage", 0, -2 * kChainH * 16, Geometry::TOP_WIDE, &tutorial);
    Add("deeper", 0, -3 * kChainH * 16, Geometry::TOP_WIDE, &stage);
    start.m_IsTutorialChunk = true;
    tutorial.m_IsTutorialChunk = true;
    Stage().m_CurrentLevel = &start;
    struct Step {
        const char* into;
        int expectPassed;
        size_t expectFeats;
    };
    // Going from one tutorial chunk to another passes nothing. The pass is stored on the move from
    // a tutorial chunk into a level that is not one, and the further step to "deeper" shows that
    // the feat is not reported again.
    for (const Step& s : {Step{"tutorial", 0, 0}, Step{"stage", 1, 1}, Step{"deeper", 1, 1}}) {
        SCOPED_TRACE(s.into);
        Stage().MoveToNextLevelAt(Dir::DOWN, {100.0f, byName.at(s.into)->LevelPosition().y - 100.0f});
        ASSERT_EQ(Stage().m_CurrentLevel, byName.at(s.into));
        EXPECT_EQ(SaveManager::GetInt(LevelGenerator::HAS_PASSED_TUTORIAL), s.expectPassed);
        EXPECT_EQ(feats.size(), s.expectFeats);
    }
    EXPECT_EQ(feats, std::vector<std::string>{"PASS_TUTORIAL"});
    // On disk already: the next program run skips the tutorial stage.
    const std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadBytes(SaveManager::GetUserSaveFile());
    ASSERT_TRUE(bytes);
    SaveManager::Table onDisk;
    std::string problem;
    ASSERT_TRUE(SaveManager::DecodeFile(*bytes, onDisk, problem)) << problem;
    // Values on disk are text under the slot's prefix, so the lookup joins the prefix of slot 0
    // with the key and expects "1" rather than a number.
    const auto it = onDisk.find(SaveManager::GetSaveSlotPrefix(0) + std::string(LevelGenerator::HAS_PASSED_TUTORIAL));
    ASSERT_NE(it, onDisk.end());
    EXPECT_EQ(it->second, "1");
}

// Level tracking.

class TrackingTest : public ChainTest {};

TEST_F(TrackingTest, LevelAtPositionHasExclusiveRightAndTopEdgesAndKeepsToTheGroup)
{
    Level& a = Add("A", 0, 0, Geometry::NONE);                     // x 0..512, y -352..0
    Level& right = Add("right", kChainW * 16, 0, Geometry::LEFT_WIDE, &a);   // x 512..1024
    Level& above = Add("above", 0, kChainH * 16, Geometry::NONE);      // y 0..352
    Level& maze = Add("maze", 2 * kChainW * 16, 0, Geometry::LEFT_WIDE, &right);
    // The other levels keep group 0. The maze lies at x 1024 to 1536, so 1100 is inside it
    // whatever the group rule says, and a null result is due to the group alone.
    maze.m_GroupID = 1;
    struct Case {
        const char* what;
        Level* current;
        engine::Vec2 p;
        Level* expect;
    };
    // A border point must belong to exactly one level. With left and bottom included and right and
    // top left out, x 512 goes to the right-hand level and y 0 to the one above. The current level
    // limits the search to its own group; with none set, all groups are searched.
    const Case cases[] = {
        {"left and bottom edges belong to the level", nullptr, {0, -352}, &a},
        {"the right edge is the neighbour's", nullptr, {512, -10}, &right},
        {"the top edge is the level above's", nullptr, {10, 0}, &above},
        {"outside every level", nullptr, {-1, -10}, nullptr},
        {"no current level: every group", nullptr, {1100, -10}, &maze},
        {"a group-0 current level does not see the maze", &a, {1100, -10}, nullptr},
        {"a maze current level does not see group 0", &maze, {10, -10}, nullptr},
        {"a maze current level sees its own group", &maze, {1100, -10}, &maze},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage().m_CurrentLevel = c.current;
        EXPECT_EQ(TrackCurrentLevel::GetLevelAtPosition(c.p), c.expect);
    }
    Stage().m_CurrentLevel = nullptr;
    // The second argument widens the level on its sides: with 16, x -16 still finds A and -17 does
    // not.
    EXPECT_EQ(TrackCurrentLevel::LevelAtPosition({-16, -10}, 16.0f), &a);
    EXPECT_EQ(TrackCurrentLevel::LevelAtPosition({-17, -10}, 16.0f), nullptr);
    // Stricter than the lookup above: a point on the left edge is found by GetLevelAtPosition, yet
    // is not inside here.
    EXPECT_FALSE(TrackCurrentLevel::IsInsideLevel({0, -10}, a));
    EXPECT_TRUE(TrackCurrentLevel::IsInsideLevel({1, -10}, a));
}

TEST_F(TrackingTest, AnObjectFollowsTheChainAcrossBorders)
{
    Level& a = Add("A", 0, 0, Geometry::NONE);
    Level& b = Add("B", 0, -kChainH * 16, Geometry::TOP_WIDE, &a);
    Level& c = Add("C", kChainW * 16, -kChainH * 16, Geometry::LEFT_WIDE, &b);
    // C lies to the right of B, so B needs an exit on that side for the tracker to follow the
    // object across its right edge.
    b.m_Exits.push_back(std::make_shared<RoomExit>());
    b.m_Exits.back()->m_Geometry = Geometry::RIGHT_WIDE;
    // Raises the height at which an object leaves A upwards to 100 above its top, so y 50 is still
    // within the level and 101 is past it.
    a.DECAL_UP = -100.0f;   // as the hub's levels
    engine::SceneObject& object = world.CreateObject("bomb");
    object.SetPosition(engine::Vec3{100.0f, -100.0f, 0.0f});
    TrackCurrentLevel& tracker = object.AddComponent<TrackCurrentLevel>();
    tracker.m_Reparent = true;
    // The first frame finds the level by position. That is no move, so the object has no parent
    // yet, as the first two steps expect.
    RunFrame(0.02);
    ASSERT_EQ(tracker.m_CurrentLevel, &a);

    struct Step {
        const char* what;
        engine::Vec2 p;
        Level* expect;
        engine::SceneObject* parent;   // re-parented on a move only
    };
    // The steps form one path and each starts from the level before. B begins at y -352, so -362
    // is 10 inside it; x 517 is 5 past B's right edge, and 507 is 5 back across it. At y 101 the
    // object is beyond A, but A has no previous level to hand it to, so A is kept.
    const Step steps[] = {
        {"50 above the hub level's top stays", {100, 50}, &a, nullptr},
        {"101 above it: no previous level, keeps tracking it", {100, 101}, &a, nullptr},
        {"down into B", {100, -kChainH * 16 - 10.0f}, &b, &b.GetObject()},
        {"right through B's right exit into C", {kChainW * 16 + 5.0f, -kChainH * 16 - 10.0f}, &c, &c.GetObject()},
        {"back left past C's left edge: its previous level", {kChainW * 16 - 5.0f, -kChainH * 16 - 10.0f}, &b, &b.GetObject()},
        {"up past B's top into A", {100, -5}, &a, &a.GetObject()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        object.SetPosition(engine::Vec3{s.p.x, s.p.y, 0.0f});
        RunFrame(0.02);
        EXPECT_EQ(tracker.m_CurrentLevel, s.expect);
        EXPECT_EQ(object.Parent(), s.parent);
    }
    tracker.RemoveReferences();
    EXPECT_EQ(tracker.m_CurrentLevel, nullptr);
}

TEST_F(TrackingTest, TheStageInstallsTheLevelAndHeroLocators)
{
    // Both locators are emptied first, so an answer further down shows that creating the stage,
    // which the first Add does, has installed them.
    StageLink::SetLevelLocator(nullptr);
    StageLink::SetHeroLocator(nullptr);
    Level& a = Add("A", 0, 0, Geometry::NONE);
    camera_test::FakeHero hero;
    hero.pos = {40.0f, -30.0f};
    Stage().m_HeroLinks[0] = &hero;
    EXPECT_EQ(StageLink::LevelAtPosition({10.0f, -10.0f}), &a);
    ASSERT_TRUE(StageLink::HeroPosition().has_value());
    EXPECT_FLOAT_EQ(StageLink::HeroPosition()->x, 40.0f);
    // The locator reads the link at each call, so an emptied slot gives no position instead of the
    // last known one. It also drops the pointer to the local hero before that goes out of scope.
    Stage().m_HeroLinks[0] = nullptr;
    EXPECT_FALSE(StageLink::HeroPosition().has_value());
}

} // namespace

namespace {
// Records the calls of one threat kind into a shared log.
class LevelChainTestThreat : public engine::Component, public ILevelThreat {
public:
    int order = 0;
    // Points to the test's own list and must be set before the stage makes its first call, as the
    // methods write to it directly.
    std::vector<std::string>* log = nullptr;
    // The stage sorts by this value, and the same number opens each log entry, so the log shows
    // the sorting.
    int LevelThreatOrder() const override { return order; }
    void InitLevelThreat(Level& level) override { log->push_back(std::to_string(order) + ":" + level.m_SourceName); }
    void KeepObjectsWithStage(engine::SceneObject&) override { log->push_back(std::to_string(order) + ":keep"); }
};
class LevelChainTestContinuous : public engine::Component, public ContinuousThreat {
public:
    std::vector<std::string>* log = nullptr;
    void InitThreatInLevel(Level& level) override { log->push_back("continuous:" + level.m_SourceName); }
    // Never steps aside for an ambush, so its entry is expected after every move.
    bool ShouldBeInactiveInAmbush(Level&) override { return false; }
};
} // namespace

// After every move (next or previous) the continuous threats, then the side drills, the lances and
// the chaser, in that order whatever order their components came in.
TEST_F(ChainTest, LevelThreatsFollowTheContinuousThreatsInTheirOrder)
{
    std::vector<std::string> log;
    Add("A", 0, 0, Geometry::NONE);
    Add("B", 0, -kChainH * 16, Geometry::TOP_WIDE, byName.at("A"));
    // Added in the reverse of the expected order: if the stage kept the order of the components,
    // the log would begin with 2 instead of 0.
    for (int order : {ILevelThreat::CHASER, ILevelThreat::LANCES, ILevelThreat::SIDE_DRILLS}) {
        auto& threat = Stage().GetObject().AddComponent<LevelChainTestThreat>();
        threat.order = order;
        threat.log = &log;
    }
    Stage().GetObject().AddComponent<LevelChainTestContinuous>().log = &log;
    // Has to follow the last AddComponent, since it gathers the threats that are on the stage
    // object at that moment.
    Stage().CollectThreats();
    Stage().m_CurrentLevel = byName.at("A");
    Stage().MoveToNextLevelAt(Dir::DOWN, {100.0f, -kChainH * 16 - 100.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"continuous:B", "0:B", "1:B", "2:B"}));
    log.clear();
    Stage().MoveToPreviousLevel();
    // Moving back runs the same sequence as moving on, this time with the level returned to.
    EXPECT_EQ(log, (std::vector<std::string>{"continuous:A", "0:A", "1:A", "2:A"}));
    log.clear();
    Stage().KeepLevelThreatObjectsWithStage();
    // This call goes to the level threats alone; the continuous threat has no part in it and
    // leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"0:keep", "1:keep", "2:keep"}));
}

// The camera placed on a level makes it the stage's current level as well; what is no level of the
// stage's kind leaves the current level as it was.
TEST_F(VerticalChainTest, TheCameraPlacedOnALevelMakesItTheStagesCurrentLevel)
{
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    // The stage goes from A straight to C, without a move through B.
    camera.SetCameraOnTargetLevel(byName.at("C"));
    EXPECT_EQ(Stage().m_CurrentLevel, byName.at("C"));
    // Given the corner and size of A. If the stage looked up the level by place instead of by the
    // object passed, the current level would change to A here.
    camera_test::FakeLevel notAStageLevel({0.0f, 0.0f}, kChainW, kChainH);
    camera.SetCameraOnTargetLevel(&notAStageLevel);
    EXPECT_EQ(Stage().m_CurrentLevel, byName.at("C"));
}
