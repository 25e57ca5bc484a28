/*
 * Drives the maze through three linked levels (a start room, a room with narrow exits and a dead
 * end), with the maze's links replaced by lambdas that feed it the fixture's state and record what
 * it asks for. Tests move the hero by changing the current level and calling the manager's move
 * callbacks, then advance fixed steps of 0.02 s and compare the recorded locks, sounds, quests and
 * chunk requests. The manager, links, filter event and level context are process-wide, so the
 * constructor installs what the maze needs and the destructor takes it down while the fixture's
 * members still exist.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiImage.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "stage/doors/Door.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "stage/maze/MazeBackWall.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/maze/MazeManager.hpp"
#include "stage/maze/MazeRoom.hpp"
#include "stage/maze/MazeWrongPathAnimation.hpp"

namespace {

using Geometry = RoomExit::GEOMETRY;
using Setting = MazeManager::CLOUD_SPAWN_POSITION_SETTING;

// Sizes are in tiles of 16 units, so a room is 34 * 16 = 544 units wide and 22 * 16 = 352 high.
constexpr int kMazeW = 34;
constexpr int kMazeH = 22;
constexpr engine::Vec2 kHalfView{240.0f, 135.0f};

// Reads the same chunk file that the links hand to the manager, so a test can compare a rebuilt
// room's text with it. A file that can't be read gives an empty string.
std::string MazeChunk(const char* category, const char* file)
{
    return engine::Files::ReadText(engine::Paths::DataPath() / "levels" / "maze_levels" / category / file).value_or("");
}

// The start room is rebuilt with everything its chunk places, its ambush doors among it, as the
// stage's context builds every registered template.
class ShippedCellsContext : public DefaultLevelContext {
public:
    // A registered template resolves to its own name and any other name gives nullopt. The
    // registry is asked at the time of the call, so templates registered after the context was set
    // are found too.
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

class MazeTest : public engine::test::WorldTest {
protected:
    MazeTest()
    {
        // The links are cleared before they are set, and the templates have to be registered
        // before the skull is instantiated further down.
        MazeLinksAccess::Reset();
        MazeManager::RegisterTemplates();
        Door::RegisterTemplates();
        // A static that outlives a test; without this a test would start from the value an earlier
        // one left.
        MazeManager::randomisedCloudIndex = 0;
        Level::SetContext(&context);
        world.SetRealTimeSource([this] { return realTime; });
        // The lambdas read the members when called, so a test that changes current or grounded is
        // seen at the manager's next query. They capture this, which is why the destructor resets
        // the links.
        MazeLinks& links = MazeLinksAccess::Links();
        links.levels = [this] { return levels; };
        links.currentLevel = [this] { return current; };
        // Only current changes here. The camera stays at the centre of the start room, so the fog
        // tests can compute cloud positions from one fixed point.
        links.putCameraOnLevel = [this](Level& level) { current = &level; };
        links.cameraPosition = [this] { return camera; };
        links.cameraHalfSize = [] { return kHalfView; };
        // Requests are counted per id, but an enable removes the id whatever its count, so two
        // disables under one id are undone by a single enable.
        links.disableInput = [this](const std::string& id) { locks[id]++; };
        links.enableInput = [this](std::string_view id) { locks.erase(std::string(id)); };
        links.heroGrounded = [this] { return grounded; };
        links.playSound = [this](std::string_view name, float) { sounds.emplace_back(name); };
        links.completeQuest = [this](std::string_view quest) { quests.emplace_back(quest); };
        // The request is recorded before it is answered, so asked shows how many chunks were
        // fetched and in which order. Categories other than "ambush" get the start chunk.
        links.chunkText = [this](std::string_view category) {
            asked.emplace_back(category);
            return category == "ambush" ? MazeChunk("ambush", "maze_ambush_1.xml")
                                        : MazeChunk("start", "maze_start_1.xml");
        };
        MazeManager::OnFilterChangedEvent().Add([this](bool shown, float alpha) {
            // Without the in-game canvas the white-out is a white image on a canvas of its own.
            const engine::UiImage* white = MazeManager::Instance ? MazeManager::Instance->m_White.Get() : nullptr;
            // One mismatch leaves this false for the rest of the test. The handler runs while the
            // event is raised, so the image must have taken the new alpha and visibility before
            // the event goes out.
            whiteFollowsFilter = whiteFollowsFilter && white && white->GetColor().a == alpha &&
                                 white->GetColor().r == 1.0f && white->GetObject().ActiveInHierarchy() == shown;
            if (shown) maxAlpha = std::max(maxAlpha, alpha);
            // The end of the fade is the first hide after the white reached full opacity. A hide
            // while maxAlpha is still below 1 doesn't count, and later hides don't overwrite the
            // door state sampled here.
            if (!shown && maxAlpha >= 1.0f && !filterHiddenAfterFade) {
                filterHiddenAfterFade = true;
                doorsOpenAtFadeEnd = DoorOpen(0);
            }
        });
        start = &Add("start", 0, 0, SpecialRoomType::MAZE_START, {Geometry::RIGHT_NARROW});
        start->m_PlayerTilePos = {4, 18};
        room = &Add("room", kMazeW * 16, 0, SpecialRoomType::MAZE_NORMAL, {Geometry::RIGHT_NARROW, Geometry::BOTTOM_NARROW},
                    start);
        // With no exits and no shop this room counts as a wrong path; tests that need otherwise
        // give it a shop before entering.
        deadEnd = &Add("dead end", 2 * kMazeW * 16, 0, SpecialRoomType::MAZE_NORMAL, {}, room);
        engine::SceneObject& skull =
            engine::Templates::Instantiate(MazeWrongPathAnimation::kTemplateName, {}, &deadEnd->GetObject());
        skullAnim = skull.GetComponent<MazeWrongPathAnimation>();
        current = start;
        // The middle of the start room: 34 * 8 = 272 across and 22 * 8 = 176 down. Levels extend
        // right and downwards from their position, hence the negative y.
        camera = {kMazeW * 8.0f, -kMazeH * 8.0f};
    }
    ~MazeTest() override
    {
        // The manager goes first, while the links and the context are still installed. The filter
        // event's handler captures this, so it has to be removed before the fixture is gone.
        if (MazeManager::Instance) engine::DestroyImmediate(&MazeManager::Instance->GetObject());
        MazeManager::Instance = nullptr;
        MazeManager::OnFilterChangedEvent().Clear();
        MazeLinksAccess::Reset();
        Level::SetContext(nullptr);
    }

    // Places the level by its top left corner, in units and not tiles. A given previous level is
    // linked in both directions; without one the caller makes any links itself.
    Level& Add(const std::string& name, float x, float y, SpecialRoomType type, std::vector<Geometry> exits,
               Level* previous = nullptr)
    {
        engine::SceneObject& object = world.CreateObject("Level " + name);
        object.SetPosition(engine::Vec3{x, y, 0.0f});
        Level& level = object.AddComponent<Level>();
        level.m_Width = kMazeW;
        level.m_Height = kMazeH;
        level.m_LevelName = name;
        level.m_SpecialType = type;
        for (Geometry g : exits) {
            auto exit = std::make_shared<RoomExit>();
            exit->m_Geometry = g;
            level.m_Exits.push_back(exit);
        }
        if (previous) {
            level.m_PreviousLevel = previous;
            previous->m_NextLevels.push_back(&level);
        }
        levels.push_back(&level);
        return level;
    }

    // One fixed step of 0.02 s of game and real time.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            // Real time moves before the step, so code run in the step reads the time at its end.
            realTime += 0.02;
            StepFixed();
        }
    }
    void Enter(Level& next)
    {
        // The old level is kept before current changes, and current changes before the callback,
        // so a manager that asks for the current level during the move gets the new room. The
        // first Enter(*start) passes the start room as both next and previous.
        Level* previous = current;
        current = &next;
        MazeManager::OnMoveToNextLevel(next, *previous);
    }
    // Into the start room, its manager started, then into the first maze room.
    MazeManager& EnterMaze()
    {
        Enter(*start);
        // The manager needs this step to run its start. The move that follows leaves the start
        // room, which sets off the fog, so it has to come after.
        Step();
        MazeManager* manager = MazeManager::Instance;
        EXPECT_NE(manager, nullptr);
        Enter(*room);
        return *manager;
    }
    bool Locked() const { return locks.count(std::string(MazeManager::kRespawnLock)) > 0; }
    // Looks the door up afresh each time, because a respawn rebuilds the start room. Null for an
    // index past the list or for a door that no longer exists.
    Door* DoorOf(size_t index) const
    {
        if (index >= start->m_AmbushDoors.size()) return nullptr;
        engine::SceneObject* object = start->m_AmbushDoors[index].Get();
        return object ? object->GetComponent<Door>() : nullptr;
    }
    // False doesn't prove a closed door: a missing door gives false, and so does one still moving,
    // which is neither open nor closed. Tests ask IsClosed for that.
    bool DoorOpen(size_t index) const
    {
        const Door* door = DoorOf(index);
        return door && door->IsOpen();
    }
    int Count(const std::string& sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
    // Steps until the respawn sequence ends (or a bound is reached).
    void RunRespawn(MazeManager& manager)
    {
        // The i == 0 clause takes one step even when no sequence is active. The bound of 600 steps
        // is 12 s, so a sequence that hangs ends the loop and shows up in the checks after it.
        for (int i = 0; i < 600 && (manager.RespawnSequenceIsActive() || i == 0); ++i) Step();
    }

    ShippedCellsContext context;
    std::vector<Level*> levels;
    Level* start = nullptr;
    Level* room = nullptr;
    Level* deadEnd = nullptr;
    Level* current = nullptr;
    MazeWrongPathAnimation* skullAnim = nullptr;
    engine::Vec2 camera{};
    double realTime = 0.0;
    bool grounded = true;
    std::map<std::string, int> locks;
    std::vector<std::string> sounds;
    std::vector<std::string> quests;
    std::vector<std::string> asked;
    float maxAlpha = 0.0f;
    bool filterHiddenAfterFade = false;
    bool whiteFollowsFilter = true;
    bool doorsOpenAtFadeEnd = false;
};

// Hung under the in-game canvas, the white-out covers the camera's view, centred.
TEST_F(MazeTest, OnTheCanvasTheWhiteOutCoversTheCamerasView)
{
    engine::SceneObject& canvas = world.CreateObject("Canvas game");
    // The link must be in place before EnterMaze starts the manager, so the white-out finds the
    // canvas whenever it is built.
    MazeLinksAccess::Links().canvasObject = [&canvas] { return &canvas; };
    MazeManager& manager = EnterMaze();
    engine::SceneObject* filter = manager.swipeObject.Get();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->Parent(), &canvas);
    EXPECT_EQ(engine::RectOf(*filter).SizeDelta(), (engine::Vec2{kHalfView.x * 2.0f, kHalfView.y * 2.0f}));
    EXPECT_EQ(engine::RectOf(*filter).AnchoredPosition(), (engine::Vec2{}));
}

TEST_F(MazeTest, TheManagerLivesFromTheStartRoomUntilTheHeroClimbsOut)
{
    EXPECT_EQ(MazeManager::Instance, nullptr);
    MazeManager& manager = EnterMaze();
    EXPECT_EQ(manager.m_MazeStartLevel, start);
    // At 352 units up this level sits directly on top of the start room, and its type NONE puts it
    // outside the maze.
    Level& above = Add("above", 0, kMazeH * 16, SpecialRoomType::NONE, {Geometry::BOTTOM_WIDE});
    MazeManager::OnMoveToPreviousLevel(*room, *start);
    EXPECT_EQ(MazeManager::Instance, &manager) << "the start room is still the maze";
    MazeManager::OnMoveToPreviousLevel(*start, above);
    EXPECT_EQ(MazeManager::Instance, nullptr);
}

TEST_F(MazeTest, ArrowsMarkTheNarrowExitsOnce)
{
    Level& level = Add("arrows", 0, -kMazeH * 16, SpecialRoomType::MAZE_NORMAL,
                       {Geometry::LEFT_NARROW, Geometry::RIGHT_NARROW, Geometry::BOTTOM_NARROW, Geometry::TOP_WIDE});
    MazeManager::SpawnArrowsInLevel(level);
    MazeManager::SpawnArrowsInLevel(level);
    MazeRoom& maze = MazeRoom::Of(level);
    struct Case {
        const char* what;
        engine::Handle<engine::SceneObject> arrow;
        engine::Vec2 local;
    };
    // Positions are relative to the level's top left corner, in a room of 544 by 352. Left is 4
    // tiles in at half height; right is 544 - 80 = 464; down is just left of the middle, 272 - 8 =
    // 264, and 64 above the bottom, -352 + 64 = -288.
    const Case cases[] = {{"left", maze.m_MazeArrowLeft, {64, -176}},
                          {"right", maze.m_MazeArrowRight, {464, -176}},
                          {"down", maze.m_MazeArrowDown, {264, -288}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.arrow.Get(), nullptr);
        EXPECT_EQ(c.arrow->Parent(), &level.GetObject());
        EXPECT_FLOAT_EQ(c.arrow->LocalPosition().x, c.local.x);
        EXPECT_FLOAT_EQ(c.arrow->LocalPosition().y, c.local.y);
    }
    int arrows = 0;
    for (int i = 0; i < level.GetObject().ChildCount(); ++i) {
        // With position 0, rfind can match at the start of the name alone, which makes this a
        // prefix test.
        if (level.GetObject().Child(i)->Name().rfind("Maze_arrow", 0) == 0) ++arrows;
    }
    EXPECT_EQ(arrows, 3) << "a second call places none again; a wide exit gets none";
}

TEST_F(MazeTest, AWrongPathLocksInputWakesTheSkullLaughsAndOpensTheDialogue)
{
    struct Case {
        const char* what;
        int airborneSteps;   // the hero lands after this many steps in the room
        int wakeStep;        // the skull wakes on this step of its timer
    };
    // Waking needs both the timer and the landing: a hero on the ground is met at 70, one who
    // lands later on the step after landing.
    const Case cases[] = {{"landed", 0, 70}, {"in the air until step 90", 90, 91}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MazeManager& manager = EnterMaze();
        // Cleared after EnterMaze, so the counts below cover the dead end alone.
        sounds.clear();
        locks.clear();
        grounded = c.airborneSteps == 0;
        Enter(*deadEnd);
        // Entering sets the timer to 1 before any step has run, so the numbers below are timer
        // values and not counts of calls to Step.
        EXPECT_EQ(skullAnim->m_Timer, 1);
        // Two looks bracket the lock: still free after 4 * 0.02 = 0.08 s, taken after 6 * 0.02 =
        // 0.12 s. The exact step is left open.
        Step(4);
        EXPECT_FALSE(Locked()) << "0.08 s in";
        Step(2);
        EXPECT_TRUE(Locked()) << "0.12 s in";
        int wokeAt = 0;
        int laughAt = 0;
        bool respawnStarted = false;
        while (skullAnim->m_Timer < 152) {
            // The landing is applied before the step so that the step sees it: at timer 90
            // grounded turns true, and the step to 91 wakes the skull.
            if (skullAnim->m_Timer >= c.airborneSteps) grounded = true;
            Step();
            if (!wokeAt && skullAnim->m_Started) wokeAt = skullAnim->m_Timer;
            if (!laughAt && Count("crypt laugh") == 1) laughAt = skullAnim->m_Timer;
            if (manager.RespawnSequenceIsActive() && !respawnStarted) {
                respawnStarted = true;
                EXPECT_EQ(skullAnim->m_Timer, 151) << "the stand-in dialogue closes one step after it opened";
            }
        }
        EXPECT_EQ(wokeAt, c.wakeStep);
        EXPECT_EQ(Count("qv_tiltra_banner_flyin"), 1);
        // The laugh is expected at 110 in both rows, so it follows the timer and not the moment
        // the skull woke.
        EXPECT_EQ(laughAt, 110);
        EXPECT_TRUE(respawnStarted);
        // The sequence is run out and the manager removed, so the next row's EnterMaze makes a new
        // one from the start room. The skull is shared by the rows; entering the dead end restarts
        // its timer.
        RunRespawn(manager);
        engine::DestroyImmediate(&manager.GetObject());
        MazeManager::Instance = nullptr;
        current = start;
    }
}

// The woken skull's eyes spark through their sixth frame, which brings up the light behind them and a torch
// burning either side, each drawing its picture.
TEST_F(MazeTest, TheDeadEndsEyesSparkThenTheWallLightAndTorchesShow)
{
    EnterMaze();
    grounded = true;
    Enter(*deadEnd);
    engine::SceneObject* light = skullAnim->m_WallLight.Get();
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(skullAnim->m_SideAnimations.size(), 2u);
    engine::SceneObject& eyes = skullAnim->m_CentralSkullEyesAnim->GetObject();
    int eyesAt = 0, litAt = 0;
    // Stops one step short of the dialogue, so the checks see the lit wall before the respawn can
    // begin.
    while (skullAnim->m_Timer < MazeWrongPathAnimation::kDialogueStep - 1) {
        Step();
        if (!eyesAt && eyes.ActiveSelf()) eyesAt = skullAnim->m_Timer;
        if (!litAt && light->ActiveSelf()) litAt = skullAnim->m_Timer;
    }
    ASSERT_GT(eyesAt, MazeWrongPathAnimation::kWakeAfterStep);
    EXPECT_GT(litAt, eyesAt) << "the light waits for the eyes' spark";
    EXPECT_GT(skullAnim->m_WallLightOpacity, 0.9f);
    const auto* lightRenderer = light->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(lightRenderer->GetSprite(), nullptr);
    EXPECT_EQ(lightRenderer->GetSprite()->name, "tomb_skull_wall_light");
    const auto* eyesRenderer = eyes.GetComponent<engine::SpriteRenderer>();
    EXPECT_LT(lightRenderer->SortingOrder(), eyesRenderer->SortingOrder()) << "the light glows behind the eyes";
    float x[2] = {};
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& torch = skullAnim->m_SideAnimations[i]->GetObject();
        EXPECT_TRUE(torch.ActiveSelf());
        const auto* renderer = torch.GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer->GetSprite(), nullptr);
        EXPECT_EQ(renderer->GetSprite()->name.rfind("tomb_skull_side_", 0), 0u) << renderer->GetSprite()->name;
        x[i] = torch.LocalPosition().x;
    }
    EXPECT_LT(x[0], 0.0f);
    EXPECT_GT(x[1], 0.0f);
}

TEST_F(MazeTest, TheWrongPathRespawnRebuildsTheStartRoomAsAnAmbushBehindTheWhiteOut)
{
    MazeManager& manager = EnterMaze();
    Enter(*deadEnd);
    // Called directly, without waiting for the skull. No step runs before the next two checks, so
    // the lock and the active state must be set by the call itself.
    manager.Respawn(true);
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(manager.RespawnSequenceIsActive());
    RunRespawn(manager);
    EXPECT_FALSE(manager.RespawnSequenceIsActive());
    EXPECT_FLOAT_EQ(maxAlpha, 1.0f);
    EXPECT_TRUE(filterHiddenAfterFade);
    EXPECT_TRUE(whiteFollowsFilter);
    EXPECT_FALSE(manager.m_FilterShown);
    EXPECT_EQ(asked, (std::vector<std::string>{"ambush"}));
    EXPECT_EQ(start->m_TextAsset, MazeChunk("ambush", "maze_ambush_1.xml"));
    ASSERT_NE(DoorOf(1), nullptr);
    EXPECT_TRUE(DoorOf(1)->IsClosed()) << "door 1 stays shut for good";
    // Taken from the filter handler's sample, since by the time RunRespawn returns the door has
    // already started to close.
    EXPECT_TRUE(doorsOpenAtFadeEnd) << "door 0 waits for the fade";
    EXPECT_FALSE(DoorOpen(0)) << "then closes on the hero";
    // The ambush over, the way on opens and the way back up stays shut.
    for (int i = 0; i < 100 && !DoorOf(0)->IsClosed(); ++i) Step();
    // The whole room is passed, yet door 1 is expected to stay closed through it.
    Door::OpenAll(*start);
    DoorOf(0)->OnLockReleased();   // the end of its lock's animation
    for (int i = 0; i < 300 && !DoorOpen(0); ++i) Step();
    EXPECT_TRUE(DoorOpen(0));
    EXPECT_TRUE(DoorOf(1)->IsClosed());
    EXPECT_FALSE(DoorOpen(1));
    // The respawn also ends the fog: no clouds are left and the timer is back at 0.
    EXPECT_TRUE(manager.m_Clouds.empty());
    EXPECT_EQ(manager.m_FogTimer, 0);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(quests.empty());
}

TEST_F(MazeTest, TheGameCannotBePausedDuringARespawn)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    MazeManager& manager = EnterMaze();
    EXPECT_TRUE(stage.CanPauseGame());
    manager.Respawn(true);
    Step();
    EXPECT_FALSE(stage.CanPauseGame());
    RunRespawn(manager);
    EXPECT_TRUE(stage.CanPauseGame());
}

// The stage's level chain tells the maze when the hero climbs out of it.
TEST_F(MazeTest, ClimbingOutThroughTheStageRemovesTheManager)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Level& above = Add("above", 0, kMazeH * 16, SpecialRoomType::NONE, {Geometry::BOTTOM_WIDE});
    // Linked by hand, because Add can only attach a new level after an existing one and here the
    // new one comes before the start room.
    start->m_PreviousLevel = &above;
    above.m_NextLevels.push_back(start);
    stage.levels = levels;
    EnterMaze();
    // EnterMaze moves the fixture's current level and not the stage's, so the stage is told where
    // the hero is.
    stage.m_CurrentLevel = room;
    stage.MoveToPreviousLevel();
    EXPECT_NE(MazeManager::Instance, nullptr) << "the start room is still the maze";
    stage.MoveToPreviousLevel();
    EXPECT_EQ(stage.m_CurrentLevel, &above);
    EXPECT_EQ(MazeManager::Instance, nullptr);
}

TEST_F(MazeTest, TheExitRespawnRestoresTheStartChunkAndCompletesThePath)
{
    MazeManager& manager = EnterMaze();
    // The shop has to be there before the room is entered. It keeps the dead end from being a
    // wrong path, so no skull sequence runs alongside the respawn under test.
    MazeRoom::Of(*deadEnd).m_InGameShop = &world.CreateObject("vendor");
    Enter(*deadEnd);
    manager.Respawn(false);
    manager.Respawn(false);   // a second call only asks for the lock again
    RunRespawn(manager);
    // Two calls, yet one chunk request and one quest, and a single release is enough to clear both
    // lock requests.
    EXPECT_EQ(asked, (std::vector<std::string>{"start"}));
    EXPECT_EQ(start->m_TextAsset, MazeChunk("start", "maze_start_1.xml"));
    ASSERT_NE(DoorOf(0), nullptr);
    EXPECT_TRUE(DoorOf(0)->IsClosed());
    EXPECT_TRUE(DoorOpen(1)) << "the exit respawn closes no ambush";
    EXPECT_EQ(quests, (std::vector<std::string>{std::string(MazeManager::kQuest)}));
    EXPECT_FALSE(Locked());
}

TEST_F(MazeTest, BombWarningsStillShownAreTakenBackDuringTheWhiteOut)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_maze_telegraphs";
    std::filesystem::create_directories(dir);
    pooltest::PoolScope pool(world, dir, {"explosion telegraph small", "spark"});
    ASSERT_NE(pool.pool, nullptr);
    pool.pool->Create("explosion telegraph small", 0, {10.0f, -20.0f, 0.0f});
    pool.pool->Create("spark", 0, {10.0f, -20.0f, 0.0f});
    // Makes sure the warning is live beforehand, as the count of 0 at the end would otherwise
    // prove nothing.
    ASSERT_EQ(pool.Live("explosion telegraph small"), 1);
    MazeManager& manager = EnterMaze();
    Enter(*deadEnd);
    manager.Respawn(true);
    RunRespawn(manager);
    EXPECT_EQ(pool.Live("explosion telegraph small"), 0);
    EXPECT_EQ(pool.Live("spark"), 1) << "other pooled effects are left alone";
}

TEST_F(MazeTest, AShopRoomWithoutExitIsNoWrongPath)
{
    EnterMaze();
    MazeRoom::Of(*deadEnd).m_InGameShop = &world.CreateObject("vendor");
    Enter(*deadEnd);
    // 200 steps go well past timer value 151, where a wrong path would have started its respawn.
    Step(200);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(skullAnim->m_Timer, 0);
    EXPECT_EQ(Count("crypt laugh"), 0);
}

TEST_F(MazeTest, FogStartsOnLeavingTheStartRoomAndIsToppedUpToFour)
{
    MazeManager& manager = EnterMaze();
    EXPECT_EQ(manager.m_FogTimer, 1);
    const size_t initial = manager.m_Clouds.size();
    EXPECT_GE(initial, 1u);
    EXPECT_LE(initial, 5u);
    Level& below = Add("below", kMazeW * 16, -kMazeH * 16, SpecialRoomType::MAZE_NORMAL, {Geometry::BOTTOM_NARROW}, room);
    Enter(below);
    EXPECT_EQ(manager.m_Clouds.size(), initial) << "later rooms add none at once";

    struct Case {
        int alive;
        size_t afterStep;
    };
    const Case cases[] = {{3, 4}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alive);
        // The step starts from a known number of clouds, with the fog running but far from step
        // 50, where recycling begins.
        manager.DestroyClouds();
        manager.m_FogTimer = 1;
        for (int i = 0; i < c.alive; ++i) manager.SpawnCloud(Setting::LEFT_OFFSCREEN, true);
        ASSERT_EQ(manager.m_Clouds.size(), static_cast<size_t>(c.alive));
        Step();
        EXPECT_EQ(manager.m_Clouds.size(), c.afterStep);
        if (c.alive == 3) {
            const engine::SceneObject& added = *manager.m_Clouds.back().go;
            // The new cloud is placed half its width beyond the right edge and then moves 0.4 left
            // in the same step: 272 + 240 + half width - 0.4.
            const float ex = added.GetComponent<engine::SpriteRenderer>()->Size().x * 0.5f;
            EXPECT_NEAR(added.Position().x, camera.x + kHalfView.x + ex - 0.4f, 0.01f) << "at the right edge, drifted once";
        }
    }
}

TEST_F(MazeTest, DriftingCloudsAreRecycledOnlyFromFogStepFifty)
{
    MazeManager& manager = EnterMaze();
    manager.DestroyClouds();
    manager.m_FogTimer = 1;
    // Three clouds and the one below make four, so the top-up stays idle and a new cloud can come
    // from recycling alone.
    for (int i = 0; i < 3; ++i) manager.SpawnCloud(Setting::LEFT_OFFSCREEN, true);
    // A drifting cloud already past the left edge of the view.
    manager.SpawnCloud(Setting::LEFT_OFFSCREEN, false);
    ASSERT_EQ(manager.m_Clouds.size(), 4u);
    engine::SceneObject* leaving = manager.m_Clouds.back().go.Get();
    leaving->SetPosition(engine::Vec2{camera.x - 2000.0f, camera.y});
    // From 1, 48 steps reach 49 and leave the cloud alone; one more reaches 50 and replaces it.
    Step(48);
    EXPECT_EQ(manager.m_FogTimer, 49);
    EXPECT_EQ(manager.m_Clouds.back().go.Get(), leaving) << "not recycled before step 50";
    Step();
    EXPECT_EQ(manager.m_FogTimer, 50);
    ASSERT_EQ(manager.m_Clouds.size(), 4u);
    const engine::SceneObject& replacement = *manager.m_Clouds.back().go;
    EXPECT_NE(&replacement, leaving);
    EXPECT_GT(replacement.Position().x, camera.x + kHalfView.x) << "a cloud gone left comes back from the right";
}

TEST_F(MazeTest, FogFreezesInTheStartRoomAndRestartsOnLeavingItAgain)
{
    MazeManager& manager = EnterMaze();
    const size_t clouds = manager.m_Clouds.size();
    Step(5);
    // Current is changed without the move callback, so the fog must stop because the manager asks
    // for the current level, not because it was told of a move.
    current = start;
    const int timer = manager.m_FogTimer;
    const engine::Vec3 where = manager.m_Clouds.front().go->Position();
    Step(5);
    EXPECT_EQ(manager.m_FogTimer, timer);
    EXPECT_EQ(manager.m_Clouds.front().go->Position().x, where.x);
    Enter(*room);
    EXPECT_EQ(manager.m_FogTimer, 1);
    EXPECT_GE(manager.m_Clouds.size(), clouds);
}

TEST_F(MazeTest, AMissingCloudTemplateIsLoggedOnceAndTheMazeRunsWithoutFog)
{
    engine::LogCapture log;
    Enter(*start);
    Step();
    MazeManager& manager = *MazeManager::Instance;
    // The names are swapped after the manager has started but before the start room is left, so
    // the first fog spawn already meets the missing template. The 20 steps of topping up must not
    // log it again.
    manager.m_Cloud_prefabs = {"No such cloud"};
    manager.m_ArrowRight_prefab = "No such arrow";
    Enter(*room);
    Enter(*deadEnd);
    Step(20);
    EXPECT_TRUE(manager.m_Clouds.empty());
    EXPECT_EQ(log.Count("No such cloud"), 1);
    EXPECT_EQ(log.Count("No such arrow"), 1);
    EXPECT_NE(MazeRoom::Of(*room).m_MazeArrowDown.Get(), nullptr) << "the other arrows still come";
}

} // namespace
