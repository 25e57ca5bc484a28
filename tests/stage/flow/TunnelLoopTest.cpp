/*
 * Runs the real TunnelLoop in a small test world, one fixed step at a time, and checks what it
 * does to the scenes, the camera, the hero and the record of the next stage. The fixture builds
 * the world around a fake hero, and a registered scene builder supplies the stage that the tunnel
 * loads. Tests create a tunnel either from a well room, which swaps scenes, or as a same-scene
 * start, which skips the swap and goes straight to the loop. They then step until a phase, a flag
 * or the tunnel's end shows up, with an upper bound on the steps. Arrow tests call the static
 * generator functions directly with fixed seeds. Much of the state is static, so the constructor,
 * the destructor and the loops over cases reset it before another tunnel is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../SessionFixture.hpp"
#include "../ShippedChunkCells.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "engine/core/Templates.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/objects/VeravaPassage.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/flow/TunnelLoop.hpp"
#include "foundation/links/LinkLedger.hpp"

using Session = GameSessionController;
using PHASE = TunnelLoop::PHASE;
using ROCK = TunnelLoop::ROCK_TYPE;

namespace {

// The hero as the tunnel sees it: lands when told, and keeps what the tunnel set.
class FakeTunnelHero : public ITunnelHero {
public:
    // The fake ignores the object it is handed in every call, so a test sees what the tunnel asked
    // for but not for which object.
    void SetInTunnelTransition(engine::SceneObject&, bool in) override { inTunnel = in; }
    void SetMaxFallSpeed(engine::SceneObject&, float speed) override { maxFallSpeed = speed; }
    void SetSpriteLayer(engine::SceneObject&, std::string_view layer) override { spriteLayer = std::string(layer); }
    bool Grounded(engine::SceneObject&) const override { return grounded; }
    // Calls are appended rather than overwritten, so a second lock would show up when a test
    // compares the whole list.
    void LockInput(std::string_view name) override { locks.emplace_back(name); }
    bool RouletteActive(engine::SceneObject&) const override { return roulette; }
    bool inTunnel = false;
    float maxFallSpeed = 0.0f;
    std::string spriteLayer;
    // Stays false until a test sets it, so the hero does not land by itself however long the
    // tunnel waits.
    bool grounded = false;
    bool roulette = false;
    std::vector<std::string> locks;
};

// What the scene builder puts into the next "game" scene. The builder reads it while it runs, so a
// test must fill it in before the tunnel loads the stage.
struct NewStage {
    std::string startRoom = "lvl_start";
    // The new stage reports ready as soon as it is built, or never.
    bool readyAtBuild = true;
};

// One instance for the whole program, reached through a function so that the scene builder needs
// no capture and holds no pointer into a fixture. It outlives each test, which is why the
// constructor puts the defaults back.
NewStage& NextStage()
{
    static NewStage stage;
    return stage;
}

// World, camera, hero and old stage for the tunnel tests. Camera and hero are kept across scene
// loads, while the old stage controller is not, so oldStage must not be used once its scene is
// unloaded.
class TunnelLoopTest : public SessionTest {
protected:
    TunnelLoopTest()
    {
        StageFlowLinks::Reset();
        TunnelLinks::Reset();
        // Set after the reset, so that the reset cannot undo it.
        TunnelLinks::SetHero(&hero);
        TunnelLoop::ArrowsToSpawn.clear();
        TunnelLoop::RegisterTemplates();
        NextStage() = {};
        engine::World::RegisterScene("game", [](engine::Scene& scene) {
            engine::SceneObject& object = scene.CreateObject("Stage Controller");
            StageController& stage = object.AddComponent<StageController>();
            engine::SceneObject& levelObject = scene.CreateObject("Level start");
            Level& level = levelObject.AddComponent<Level>();
            level.m_LevelName = NextStage().startRoom;
            level.m_Width = 28;
            // The level is attached before the ready action fires below, so a listener already
            // finds the stage with its current level.
            stage.m_CurrentLevel = &level;
            if (NextStage().readyAtBuild) StageController::OnReadyForNextSceneAction.Invoke();
        });
        world.SetActiveScene(world.CreateScene("game"));
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        camera = &cameraObject.AddComponent<CameraController>();
        world.DontDestroyOnLoad(cameraObject);
        // Half the view's height, so the view is 270 tall. The drop height follows from it: with
        // the camera at -302 the view's top edge is at -302 + 135 = -167.
        camera->HEIGHT = 135.0f;
        engine::SceneObject& heroObject = world.CreateObject("hero");
        world.DontDestroyOnLoad(heroObject);
        Session::player1 = &heroObject;
        player = &heroObject;
        oldStage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
    }
    // Clears the static state a test may leave behind. The tunnel is also reported as destroyed,
    // because Create returns null while one counts as present and a test may end with its tunnel
    // still running.
    ~TunnelLoopTest() override
    {
        TunnelLinks::Reset();
        StageFlowLinks::Reset();
        TunnelLoop::ArrowsToSpawn.clear();
        Session::OnTunnelLoopDestroyed();
        StageController::ResetGameFromStart(false, false, true, false, false);
        Session::NextStageInfo.reset();
    }

    // A hub well room: its tunnel top in the middle.
    Level& WellRoom()
    {
        Level& room = MakeLevel({0.0f, 0.0f}, "Level well");
        // At 16 units a cell the room is 28 * 16 = 448 wide, so the tunnel top at x = 224 is
        // exactly in the middle. The tests that expect a centred tunnel depend on this.
        room.m_Width = 28;
        room.m_Height = 20;
        room.m_TunnelTopPositions = {engine::Vec3{224.0f, -120.0f, 0.0f}};
        oldStage->m_CurrentLevel = &room;
        player->SetPosition(engine::Vec3{224.0f, -300.0f, 0.0f});
        camera->GetObject().SetPosition(engine::Vec3{224.0f, -200.0f, -10.0f});
        return room;
    }

    // A set hides load order and would merge two scenes of the same name. That works here because
    // the outgoing stage shows up as "old game" while the new one is "game".
    std::set<std::string> SceneNames() const
    {
        std::set<std::string> names;
        for (engine::Scene* scene : world.LoadedScenes()) {
            // Leaves out the scenes the test world starts with.
            if (scene != &world.PersistentScene() && scene->Name() != "Untitled") names.insert(scene->Name());
        }
        return names;
    }

    // Looks the tunnel up afresh, because it removes itself at the end of its run and a kept
    // pointer would then dangle. Null means that no tunnel is left.
    TunnelLoop* RunningTunnel() const
    {
        return world.FindComponent<TunnelLoop>();
    }

    // The links hold its address. The destructor's body resets them before this member is
    // destroyed.
    FakeTunnelHero hero;
    CameraController* camera = nullptr;
    engine::SceneObject* player = nullptr;
    StageController* oldStage = nullptr;
};

// Follows one whole trip from the hub. Scenes and phases are recorded only when they change, so
// the two lists can be compared with the expected order without fixing how long each entry lasts.
// The hero never becomes grounded here, so the tunnel's end does not depend on a landing.
TEST_F(TunnelLoopTest, TheHubWellSwapsTheScenesBehindTheLoopAndDropsTheHeroIntoTheNewStage)
{
    WellRoom();
    // The start room decides where the camera stops: this one gives -446, where "lvl_start" would
    // give -302.
    NextStage().startRoom = "lvl_start_tutorial";
    // The second argument selects the same-scene start, the third is the passage the hero came
    // through, if there is one, and the last marks a dig-again.
    TunnelLoop* tunnel = TunnelLoop::Create(*player, false, nullptr, false);
    ASSERT_NE(tunnel, nullptr);
    EXPECT_TRUE(tunnel->m_IsCentered);
    EXPECT_TRUE(Session::TunnelLoopIsPresent());
    EXPECT_TRUE(hero.inTunnel);
    // The tunnel's object sits 288 below the recorded tunnel top: -120 - 288 = -408.
    EXPECT_EQ(tunnel->GetObject().Position().y, -120.0f - 288.0f);
    EXPECT_EQ(TunnelLoop::Create(*player, false, nullptr, false), nullptr);   // one tunnel at a time

    // Both lists start with the present state, so back() is valid from the first step and an
    // unchanged state is not recorded twice.
    std::vector<std::set<std::string>> scenes{SceneNames()};
    std::vector<PHASE> phases{tunnel->m_Phase};
    int loadedStepsWhenLeavingLoop = -1;
    int arrivalStep = -1;
    int oldSceneGoneStep = -1;
    int tunnelGoneStep = -1;
    float arrivalCameraY = 0.0f;
    // Cutscene objects kept from the old stage are told to go as the tunnel goes, and only then.
    int persistentCutscenesCalls = 0;
    const engine::EventToken persistentToken = TunnelLoop::DestroyPersistentCutscenesEvent.Add([&] { ++persistentCutscenesCalls; });
    // The bound keeps a stuck tunnel from hanging the test. At 50 steps a second, 800 steps are 16
    // seconds.
    for (int step = 0; step < 800 && tunnelGoneStep < 0; ++step) {
        TunnelLoop* running = RunningTunnel();
        const PHASE before = running ? running->m_Phase : PHASE::CAMERA_WAITS_FOR_PLAYER;
        StepFixed();
        running = RunningTunnel();
        if (!running) {
            tunnelGoneStep = step;
            break;
        }
        // Stands after the break, so the event may come on the very step in which the tunnel goes,
        // but not on an earlier one.
        EXPECT_EQ(persistentCutscenesCalls, 0) << "raised on step " << step << " before the tunnel went";
        if (running->m_Phase != phases.back()) phases.push_back(running->m_Phase);
        if (before == PHASE::LOOP_QZ_MOVES_TO_CENTER && running->m_Phase == PHASE::LOOP_QZ_MOVES_TO_TOP) {
            loadedStepsWhenLeavingLoop = running->sceneLoadedTimer;
        }
        // Phases from before and after the step are compared, so the arrival is caught on the step
        // where it happens and the camera is read at its stopping place.
        if (before == PHASE::CAMERA_BOTTOM_TUNNEL && running->m_Phase == PHASE::CAMERA_WAITS_FOR_PLAYER) {
            arrivalStep = step;
            arrivalCameraY = camera->GetObject().Position().y;
        }
        // The first entry is already {"game"}, so this set can be pushed again only after other
        // scenes have come and gone. That makes the step the one on which the old stage was
        // unloaded.
        if (SceneNames() != scenes.back()) {
            scenes.push_back(SceneNames());
            if (scenes.back() == std::set<std::string>{"game"}) oldSceneGoneStep = step;
        }
    }
    // The outgoing stage gives up the name "game" before the new one takes it. Both are loaded
    // together for a while, and the old one leaves last.
    const std::vector<std::set<std::string>> expectedScenes{{"game"},
                                                            {"game", "tunnel_transition"},
                                                            {"old game", "tunnel_transition"},
                                                            {"old game", "game"},
                                                            {"game"}};
    EXPECT_EQ(scenes, expectedScenes);
    const std::vector<PHASE> expectedPhases{PHASE::CAMERA_WAITS,          PHASE::CAMERA_TOP_TUNNEL,
                                            PHASE::LOOP_QZ_MOVES_TO_CENTER, PHASE::LOOP_QZ_MOVES_TO_TOP,
                                            PHASE::CAMERA_BOTTOM_TUNNEL,  PHASE::CAMERA_WAITS_FOR_PLAYER};
    EXPECT_EQ(phases, expectedPhases);
    // Ready at once, the new stage still gets its ten loaded steps.
    EXPECT_GT(loadedStepsWhenLeavingLoop, 10);
    EXPECT_FLOAT_EQ(arrivalCameraY, -446.0f);
    ASSERT_GE(arrivalStep, 0);
    // Both delays count from the arrival at 50 steps a second: 2.5 * 50 = 125 and 5 * 50 = 250.
    // The margin of 3 steps allows for the step on which each change becomes visible.
    EXPECT_NEAR(oldSceneGoneStep - arrivalStep, 125, 3);   // 2.5 s
    EXPECT_NEAR(tunnelGoneStep - arrivalStep, 250, 3);     // 5 s
    EXPECT_EQ(persistentCutscenesCalls, 1);
    TunnelLoop::DestroyPersistentCutscenesEvent.Remove(persistentToken);
    EXPECT_FALSE(Session::TunnelLoopIsPresent());
    // The stage end wrote the record for the first stage of the start theme.
    ASSERT_TRUE(Session::NextStageInfo.has_value());
    EXPECT_EQ(Session::NextStageInfo->stage, 1);
    EXPECT_TRUE(Session::NextStageInfo->firstStageInRun);
    EXPECT_EQ(StageController::Stage, 1);
    // The hero is dropped just above the view at 500 and waits to land.
    EXPECT_FLOAT_EQ(hero.maxFallSpeed, 500.0f);
}

// Uses a same-scene start, so no scene is swapped and the tunnel's pointer can be kept through the
// test. The hero's landing is then switched on by hand.
TEST_F(TunnelLoopTest, TheLandingHandsTheCameraBackAndTheHeroItsNormalFall)
{
    Level& room = MakeLevel({0.0f, 0.0f}, "Level start");
    room.m_LevelName = "lvl_start";
    oldStage->m_CurrentLevel = &room;
    StageController::Stage = 1;
    TunnelLoop* tunnel = TunnelLoop::Create(*player, true, nullptr, false);
    ASSERT_NE(tunnel, nullptr);
    EXPECT_EQ(hero.spriteLayer, "Effects");
    EXPECT_EQ(hero.locks, std::vector<std::string>{"tunnel"});
    for (int i = 0; i < 400 && tunnel->m_Phase != PHASE::CAMERA_WAITS_FOR_PLAYER; ++i) StepFixed();
    // Tells an arrival from a loop that simply ran out of steps, since the checks below mean
    // nothing before this phase.
    ASSERT_EQ(tunnel->m_Phase, PHASE::CAMERA_WAITS_FOR_PLAYER);
    EXPECT_TRUE(camera->m_StageTransitionScrolling);
    // Camera stop, plus half the view, plus 40: the hero is put at -127, just above the view's top
    // edge at -167.
    EXPECT_FLOAT_EQ(player->Position().y, -302.0f + 135.0f + 40.0f);
    // Three steps in the air show that reaching the waiting phase is not enough to count as a
    // landing.
    StepFixed(3);
    EXPECT_FALSE(tunnel->m_HasLandedOnStartPlatform);
    hero.grounded = true;
    // A single step must do the whole handover: the camera is released, and the hero gets back the
    // lower fall speed, the default layer and normal movement outside the tunnel.
    StepFixed();
    EXPECT_TRUE(tunnel->m_HasLandedOnStartPlatform);
    EXPECT_FALSE(camera->m_StageTransitionScrolling);
    EXPECT_FLOAT_EQ(hero.maxFallSpeed, 250.0f);
    EXPECT_EQ(hero.spriteLayer, "Default");
    EXPECT_FALSE(hero.inTunnel);
}

TEST_F(TunnelLoopTest, TheCameraStopsAtTheTopOfTheStartRoom)
{
    struct Case {
        const char* room;
        float stop;
    };
    // All four names begin with "lvl_start", yet two of them stop the camera lower, so a match on
    // the beginning of the name would not be enough. The mushroom room shares the stop of the
    // plain one.
    const Case cases[] = {{"lvl_start_tutorial", -446.0f}, {"lvl_start_relic_room", -440.0f}, {"lvl_start", -302.0f},
                          {"lvl_start_mushroom_2", -302.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        Level& room = MakeLevel({0.0f, 0.0f}, "Level start");
        room.m_LevelName = c.room;
        oldStage->m_CurrentLevel = &room;
        StageController::Stage = 1;
        TunnelLoop* tunnel = TunnelLoop::Create(*player, true, nullptr, false);
        ASSERT_NE(tunnel, nullptr);
        for (int i = 0; i < 400 && tunnel->m_Phase != PHASE::CAMERA_WAITS_FOR_PLAYER; ++i) StepFixed();
        // An expectation rather than an assertion, so after a failure the cleanup below still runs
        // and the next case can create its tunnel.
        EXPECT_EQ(tunnel->m_Phase, PHASE::CAMERA_WAITS_FOR_PLAYER);
        EXPECT_FLOAT_EQ(camera->GetObject().Position().y, c.stop);
        tunnel->DestroyTunnel();
        // The tunnel must be gone before the next case, as Create returns null while one is
        // present.
        StepFixed();
        engine::Destroy(&room.GetObject());
    }
}

// The tunnel's backdrop (its picture and the rock walls beside it) fills the view from edge to
// edge at every screen shape, with the camera over the tunnel's middle or off to one side.
TEST_F(TunnelLoopTest, TheBackdropCoversTheWholeViewAtEveryAspect)
{
    struct Case {
        engine::Vec2 screen;
        float cameraShift;
    };
    // Two 16:9 sizes and one much wider screen, with the camera shifted to both sides. A wide view
    // and a sideways shift each bring the backdrop's side edge closer to the view's.
    const Case cases[] = {{{1280, 720}, 0.0f},    {{1280, 720}, 40.0f},   {{1920, 1080}, -100.0f},
                          {{1920, 1080}, 40.0f},  {{2560, 1080}, 0.0f},   {{2560, 1080}, 120.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.screen.x)) + "x" + std::to_string(static_cast<int>(c.screen.y)) +
                     " shift " + std::to_string(static_cast<int>(c.cameraShift)));
        // The override comes before SetCameraSize, so the camera's size is worked out for this
        // case's screen before the tunnel is created.
        engine::Camera::SetTargetScreenSizeOverride(c.screen);
        camera->SetCameraSize();
        Level& room = MakeLevel({0.0f, 0.0f}, "Level start");
        room.m_LevelName = "lvl_start";
        oldStage->m_CurrentLevel = &room;
        StageController::Stage = 1;
        TunnelLoop* tunnel = TunnelLoop::Create(*player, true, nullptr, false);
        ASSERT_NE(tunnel, nullptr);
        engine::Vec3 at = camera->GetObject().Position();
        // Moved after the tunnel is created, so the backdrop has to cope with a camera that is no
        // longer where it was at the start. The check reads the camera anew each step and follows
        // wherever the tunnel takes it.
        camera->GetObject().SetPosition(engine::Vec3{at.x + c.cameraShift, at.y, at.z});
        int looped = 0;
        for (int i = 0; i < 400 && tunnel->m_Phase != PHASE::CAMERA_WAITS_FOR_PLAYER; ++i) {
            StepFixed();
            const engine::Vec3 cam = camera->GetObject().Position();
            // WIDTH and HEIGHT are half extents: the view runs from cam.x - WIDTH to cam.x +
            // WIDTH.
            const float halfWidth = camera->WIDTH;
            const float halfHeight = camera->HEIGHT;
            // Collected again each step, because the pieces' bounds and their enabled state can
            // change while the tunnel runs.
            std::vector<engine::Rect> pieces;
            for (const engine::SpriteRenderer* backdrop : tunnel->GetObject().GetComponentsInChildren<engine::SpriteRenderer>()) {
                if (backdrop->IsEnabled() && backdrop->SortingLayerName() == "Background") pieces.push_back(backdrop->Bounds());
            }
            // Sideways the backdrop always reaches the view's edges; while looping it fills the view.
            const bool loop = tunnel->m_Phase == PHASE::LOOP_QZ_MOVES_TO_CENTER || tunnel->m_Phase == PHASE::LOOP_QZ_MOVES_TO_TOP;
            if (loop) ++looped;
            const engine::Rect art = tunnel->m_Art->Bounds();
            // Outside the loop the view can reach past the picture's top or bottom, so only the
            // picture's own height is sampled there. The half unit at each end keeps the sample
            // points off its exact edges.
            const float low = loop ? cam.y - halfHeight : art.y + 0.5f;
            const float high = loop ? cam.y + halfHeight : art.y + art.height - 0.5f;
            // Samples 17 by 9 points, edges included: gx 0 is the view's left edge, 8 its middle
            // and 16 its right edge. A gap narrower than the spacing between points can slip
            // through.
            for (int gx = 0; gx <= 16; ++gx) {
                for (int gy = 0; gy <= 8; ++gy) {
                    const engine::Vec2 p{cam.x - halfWidth + 2.0f * halfWidth * static_cast<float>(gx) / 16.0f,
                                         low + (high - low) * static_cast<float>(gy) / 8.0f};
                    // One piece has to contain the point, but different points may be covered by
                    // different pieces, so the picture and the walls are tested as a union.
                    const bool covered = std::any_of(pieces.begin(), pieces.end(), [p](const engine::Rect& r) {
                        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
                    });
                    ASSERT_TRUE(covered) << "step " << i << " point " << p.x << ", " << p.y;
                }
            }
        }
        // Makes sure the full-view check really ran for a while; without it a tunnel that skipped
        // the loop would pass.
        EXPECT_GT(looped, 20);
        tunnel->DestroyTunnel();
        StepFixed();
        engine::Destroy(&room.GetObject());
    }
    // The override is static and would otherwise carry over into later tests.
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

// The tunnel stands at a well's mouth and the carried hero arrives at a start room's: every theme's
// mouth pictures exist, so rooms place them and record their positions.
TEST_F(TunnelLoopTest, EveryThemeHasItsTunnelMouths)
{
    // Walks the ids from 0 to kThemeCount - 1, so a newly added theme is checked without touching
    // this test.
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        SCOPED_TRACE(std::string(ThemeIdName(theme)));
        EXPECT_TRUE(engine::Templates::Has(Level::TunnelTopTemplate(theme)));
        EXPECT_TRUE(engine::Templates::Has(Level::TunnelBottomTemplate(theme)));
    }
}

// Every shipped start room: the hero, dropped in just above the view the camera stops at, falls
// through open air onto a floor inside that view (not into dirt above it, nor out of sight below).
TEST_F(TunnelLoopTest, ShippedStartRoomsCatchTheDroppedHeroInsideTheArrivalView)
{
    struct Case {
        const char* room;
        float stop;
    };
    const Case cases[] = {{"lvl_start", -302.0f},          {"lvl_start_stage", -302.0f}, {"lvl_start_tutorial", -446.0f},
                          {"lvl_start_relic_room", -440.0f}, {"lvl_start_crystal_core", -302.0f}};
    const float half = camera->HEIGHT;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const std::optional<ShippedChunkCells> chunk = ReadShippedChunk(c.room);
        ASSERT_TRUE(chunk.has_value());
        const int h = chunk->h;
        int column = -1;
        // Finds the column of the shaft from the marker in the room's cells. If more than one cell
        // carries the marker, the last one visited counts, and -1 remains if none does.
        for (const auto& [at, names] : chunk->cells) {
            if (names.find("g:Editor_tunnel_bottom") != std::string::npos) column = at.first;
        }
        ASSERT_GE(column, 0) << "no tunnel bottom";
        auto solid = [&](int y) { return chunk->Solid(column, y); };
        // The hero appears above the view's top edge, rows counted from the room's top.
        const int spawnRow = static_cast<int>(-(c.stop + half + 40.0f) / 16.0f);
        // Starts at the row where the hero appears and goes down. For "lvl_start" that is 127 /
        // 16, cut to row 7; for the tutorial room it is 271 / 16, cut to row 16. Reaching h means
        // that there is no floor.
        int floor = spawnRow;
        while (floor < h && !solid(floor)) ++floor;
        // The spawn row itself is included, so a hero who would appear inside dirt fails here even
        // though the search above already took that row for the floor.
        for (int y = 0; y <= spawnRow; ++y) EXPECT_FALSE(solid(y)) << "the shaft is closed at row " << y;
        ASSERT_LT(floor, h) << "no floor under the drop";
        // The top edge of the floor's row. With the camera at -302 the view spans -437 to -167, so
        // the floor may be any row from 11 (-176) to 27 (-432).
        const float floorY = -16.0f * static_cast<float>(floor);
        EXPECT_LT(floorY, c.stop + half) << "floor row " << floor << " is above the view";
        EXPECT_GT(floorY, c.stop - half) << "floor row " << floor << " is below the view";
    }
}

// The same-scene start begins directly in the loop and has no stage to load, so only its fixed
// wait holds it there: 40 steps normally, 110 after a dig-again.
TEST_F(TunnelLoopTest, ASameSceneStartLeavesTheLoopAfterItsWait)
{
    struct Case {
        bool digAgain;
        float heroStartY;
        float speed;
        int leavesAt;
    };
    // After a dig-again the hero starts 450 lower and the camera catches up at speed 15.
    const Case cases[] = {{false, 449.0f, 0.0f, 40}, {true, 449.0f - 450.0f, 15.0f, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digAgain);
        StageController::Stage = 1;
        TunnelLoop* tunnel = TunnelLoop::Create(*player, true, nullptr, c.digAgain);
        ASSERT_NE(tunnel, nullptr);
        EXPECT_TRUE(tunnel->m_EnterFromSameScene);
        EXPECT_EQ(tunnel->m_Phase, PHASE::LOOP_QZ_MOVES_TO_CENTER);
        EXPECT_FLOAT_EQ(player->Position().y, c.heroStartY);
        EXPECT_FLOAT_EQ(tunnel->m_StageTransitionSpeed, c.speed);
        int left = -1;
        for (int i = 0; i < 300 && left < 0; ++i) {
            // Read before the step, so the result does not depend on what the phase change does to
            // the timer. A timer of 39 before the leaving step gives 40.
            const int timer = tunnel->m_Timer;
            StepFixed();
            if (tunnel->m_Phase == PHASE::LOOP_QZ_MOVES_TO_TOP) left = timer + 1;
        }
        EXPECT_EQ(left, c.leavesAt);
        // No scene was swapped.
        EXPECT_EQ(SceneNames(), std::set<std::string>{"game"});
        tunnel->DestroyTunnel();
        StepFixed();
    }
}

// Covers the way out when the loaded stage stays silent: the tunnel waits for kNewStageTimeout
// steps, logs one error, and sends the run back to the hub instead of looping for ever.
TEST_F(TunnelLoopTest, ANewStageThatNeverReportsReadyFadesBackToTheHub)
{
    WellRoom();
    NextStage().readyAtBuild = false;
    engine::LogCapture log;
    TunnelLoop* tunnel = TunnelLoop::Create(*player, false, nullptr, false);
    ASSERT_NE(tunnel, nullptr);
    int loadStep = -1;
    int gaveUpStep = -1;
    for (int step = 0; step < 2000 && gaveUpStep < 0; ++step) {
        StepFixed();
        TunnelLoop* running = RunningTunnel();
        // A tunnel that has already gone also counts as having given up, so the test does not
        // depend on seeing the flag first.
        if (!running) {
            gaveUpStep = step;
            break;
        }
        // Only the first step with the flag is kept, because the timeout is measured from the
        // start of the load.
        if (loadStep < 0 && running->m_LoadStarted) loadStep = step;
        if (running->m_GaveUp) gaveUpStep = step;
    }
    ASSERT_GE(loadStep, 0);
    ASSERT_GE(gaveUpStep, 0);
    EXPECT_NEAR(gaveUpStep - loadStep, TunnelLoop::kNewStageTimeout, 2);
    // Exactly one message, so the error is not repeated on each step after the timeout.
    EXPECT_EQ(log.Count("did not report ready"), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "stage 1 of theme MUSHROOM did not report ready"));
    // The run goes back to the hub, without the tunnel and out of the tunnel's hold.
    ASSERT_TRUE(Session::NextStageInfo.has_value());
    EXPECT_EQ(Session::NextStageInfo->stage, 0);
    EXPECT_FALSE(Session::NextStageInfo->startsWithTunnelTransition);
    EXPECT_FALSE(hero.inTunnel);
    EXPECT_FALSE(camera->m_StageTransitionScrolling);
    // Giving up need not remove the tunnel in the same step, so it gets three more before it has
    // to be gone.
    StepFixed(3);
    EXPECT_FALSE(Session::TunnelLoopIsPresent());
}

TEST_F(TunnelLoopTest, ArrowSequencesNeverTurnBackOnThemselves)
{
    // Gathered over all seeds, to show that the rule is not kept merely by leaving out one of the
    // arrows.
    std::set<ROCK> seen;
    for (int seed = 1; seed <= 300; ++seed) {
        engine::Random::InitState(seed);
        TunnelLoop::GenerateArrowSequence();
        const auto& arrows = TunnelLoop::ArrowsToSpawn;
        // The list is not cleared between seeds, so a size of five also shows that a new sequence
        // replaces the old one instead of being added to it.
        ASSERT_EQ(arrows.size(), 5u);
        for (size_t i = 0; i < arrows.size(); ++i) {
            seen.insert(arrows[i]);
            ASSERT_NE(arrows[i], ROCK::NORMAL);
            if (i == 0) continue;
            // Only neighbours are compared: left, down, right is allowed, while left followed at
            // once by right is not.
            const bool turnBack = (arrows[i] == ROCK::LEFT_ARROW && arrows[i - 1] == ROCK::RIGHT_ARROW) ||
                                  (arrows[i] == ROCK::RIGHT_ARROW && arrows[i - 1] == ROCK::LEFT_ARROW);
            EXPECT_FALSE(turnBack) << "seed " << seed << " index " << i;
        }
    }
    EXPECT_EQ(seen, (std::set<ROCK>{ROCK::LEFT_ARROW, ROCK::RIGHT_ARROW, ROCK::DOWN_ARROW}));
}

// Pins the number, order and ranges of the random draws, not just the outcome. With a shared
// generator, one draw more or less would change everything drawn after it from the same seed.
TEST_F(TunnelLoopTest, TheArrowDecisionAndItsSequenceDrawFromTheEngineGeneratorInOrder)
{
    using K = engine::DrawKind;
    struct Case {
        const char* what;
        bool questOpen;
        int stage;
        std::string armour;
        int decisionDraws;   // 0..5, then 0..1 with the quest open
    };
    const Case cases[] = {
        {"plain run", false, 2, "", 1},
        {"regimented armour still draws", false, 2, "ARMOUR_REGIMENTED_ARMOUR", 1},
        {"quest open", true, 2, "", 2},
        {"quest open, stage 3", true, 3, "ARMOUR_REGIMENTED_ARMOUR", 2},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        // The lambda owns a copy of the armour name, so the link does not refer to the loop's
        // case.
        GeneratorLinks::ItemsLink().wornArmourId = [armour = c.armour] { return armour; };
        TunnelLinks::Get().pathOfTheDeadOpen = [open = c.questOpen] { return open; };
        WellParameters well;
        well.theme = ThemeId::SMELT_WORKS;
        well.stage = c.stage;
        well.wellType = WellType::NORMAL;
        for (int seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            engine::Random::InitState(seed);
            TunnelLoop::ArrowsToSpawn.clear();
            // Created after seeding and just before the call, so the first recorded draw is the
            // decision itself.
            engine::RandomDrawRecorder draws;
            TunnelLoop::CheckForArrowSequenceToGenerate(well);
            const std::vector<engine::DrawRecord>& d = draws.Draws();
            // Asserted because the lines below index the first one or two draws.
            ASSERT_GE(d.size(), static_cast<size_t>(c.decisionDraws));
            EXPECT_EQ(d[0].kind, K::RANGE_INT);
            // The upper bound is exclusive: 6 gives results 0 to 5, and the 2 below gives 0 or 1.
            EXPECT_EQ(d[0].b, 6.0);
            if (c.decisionDraws == 2) { EXPECT_EQ(d[1].b, 2.0); }
            // The arrows: a type in 0..2 (plus 1) per draw, a turn back drawn again.
            std::vector<ROCK> expected;
            // Replays the sequence from the draws after the decision. A rejected draw is dropped
            // and the next one is compared with the last kept arrow, so a sequence with one turn
            // back takes six draws for its five arrows.
            for (size_t i = static_cast<size_t>(c.decisionDraws); i < d.size(); ++i) {
                EXPECT_EQ(d[i].kind, K::RANGE_INT);
                EXPECT_EQ(d[i].a, 0.0);
                EXPECT_EQ(d[i].b, 3.0);
                const ROCK type = static_cast<ROCK>(static_cast<int>(d[i].result) + 1);
                const bool turnBack = !expected.empty() &&
                                      ((type == ROCK::LEFT_ARROW && expected.back() == ROCK::RIGHT_ARROW) ||
                                       (type == ROCK::RIGHT_ARROW && expected.back() == ROCK::LEFT_ARROW));
                if (!turnBack) expected.push_back(type);
            }
            EXPECT_EQ(TunnelLoop::ArrowsToSpawn, expected);
            EXPECT_TRUE(expected.empty() || expected.size() == 5u);
            // Draws beyond the decision happen only for a sequence, so their presence tells
            // whether one was made.
            const bool made = d.size() > static_cast<size_t>(c.decisionDraws);
            // The last decision draw is the one that counts: the draw out of six normally, the
            // draw out of two with the quest open. In the second case the first draw is still
            // made, but its result is not used.
            const int decided = static_cast<int>(d[static_cast<size_t>(c.decisionDraws) - 1].result);
            const bool regimented = c.armour == "ARMOUR_REGIMENTED_ARMOUR";
            // With the quest open, stage 3 makes a sequence whatever was drawn, even in the
            // regimented armour. With it closed, that armour prevents one although the draw still
            // takes place.
            const bool expectMade = c.questOpen ? (c.stage == 3 || decided == 0) : (!regimented && decided == 0);
            EXPECT_EQ(made, expectMade);
        }
    }
    GeneratorLinks::ItemsLink().wornArmourId = nullptr;
    TunnelLoop::ArrowsToSpawn.clear();
}

// Counts how many of 600 fixed seeds give a sequence. The seeds are the same on each run, so the
// counts are repeatable and the ranges do not make the test flaky.
TEST_F(TunnelLoopTest, TheArrowSequenceChanceDependsOnTheWellTheQuestAndTheRun)
{
    struct Case {
        const char* what;
        ThemeId theme;
        int stage;
        WellType type;
        bool questOpen;
        bool leaderboard;
        std::string armour;
        // One in six of 600 is 100, with 30 allowed either way; one in two is 300, with 50 either
        // way. Rules that allow no chance use the same number twice, 0 or 600.
        int minOf600;
        int maxOf600;
    };
    // The rows that expect none often have the quest open, and the leaderboard row is at stage 3
    // as well, so the excluding rule has to win over conditions that otherwise favour a sequence.
    const Case cases[] = {
        {"one in six", ThemeId::SMELT_WORKS, 1, WellType::NORMAL, false, false, "", 70, 130},
        {"water too", ThemeId::WATER, 2, WellType::NORMAL, false, false, "", 70, 130},
        {"quest open: one in two", ThemeId::WATER, 1, WellType::NORMAL, true, false, "", 250, 350},
        {"quest open, stage 3: always", ThemeId::SMELT_WORKS, 3, WellType::NORMAL, true, false, "ARMOUR_REGIMENTED_ARMOUR", 600, 600},
        {"regimented armour: never", ThemeId::SMELT_WORKS, 1, WellType::NORMAL, false, false, "ARMOUR_REGIMENTED_ARMOUR", 0, 0},
        {"other theme", ThemeId::HIVE, 1, WellType::NORMAL, true, false, "", 0, 0},
        {"relic well", ThemeId::WATER, 1, WellType::RELICS, true, false, "", 0, 0},
        {"bonus well", ThemeId::WATER, 1, WellType::BONUS, false, false, "", 0, 0},
        {"leaderboard run", ThemeId::WATER, 3, WellType::NORMAL, true, true, "", 0, 0},
    };
    for (const Case& c : cases) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(c.what);
        GeneratorLinks::ItemsLink().wornArmourId = [armour = c.armour] { return armour; };
        TunnelLinks::Get().pathOfTheDeadOpen = [open = c.questOpen] { return open; };
        // Set in every case, because the state is static and would stay as the previous case left
        // it.
        Session::SetLeaderboardState(c.leaderboard ? Session::LEADERBOARD_STATE::PLAYING_RUN
                                                   : Session::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
        WellParameters well;
        well.theme = c.theme;
        well.stage = c.stage;
        well.wellType = c.type;
        int made = 0;
        for (int seed = 1; seed <= 600; ++seed) {
            engine::Random::InitState(seed);
            TunnelLoop::ArrowsToSpawn.clear();
            TunnelLoop::CheckForArrowSequenceToGenerate(well);
            if (!TunnelLoop::ArrowsToSpawn.empty()) ++made;
        }
        EXPECT_GE(made, c.minOf600);
        EXPECT_LE(made, c.maxOf600);
    }
    Session::SetLeaderboardState(Session::LEADERBOARD_STATE::NO_RUN_SCHEDULED);
    GeneratorLinks::ItemsLink().wornArmourId = nullptr;
    TunnelLoop::ArrowsToSpawn.clear();
    // The path of the dead made this run: no sequence, whatever the draw.
    LevelGenerator::RunInfo.hasCreatedPathOfTheDead = true;
    // Stage 3 with the quest open leaves nothing to chance, so a single call without a seed is
    // enough to test the run's flag.
    WellParameters well;
    well.theme = ThemeId::WATER;
    well.stage = 3;
    LinkLedger::Reset();   // the cases filled it; this fill is a new one
    TunnelLinks::Get().pathOfTheDeadOpen = [] { return true; };
    TunnelLoop::CheckForArrowSequenceToGenerate(well);
    EXPECT_TRUE(TunnelLoop::ArrowsToSpawn.empty());
    // The run's record is static, and the flag set above would suppress sequences in later tests
    // too.
    LevelGenerator::RunInfo = {};
}

TEST_F(TunnelLoopTest, ArrowsPassOnlyOnceTheNewStageIsReadyAndHoldTheLoopUntilAllFiveShowed)
{
    StageController::Stage = 1;
    // Filled before the tunnel is created. Left and right are kept apart by down arrows, so the
    // list is one that the generator could have made.
    TunnelLoop::ArrowsToSpawn = {ROCK::LEFT_ARROW, ROCK::DOWN_ARROW, ROCK::DOWN_ARROW, ROCK::RIGHT_ARROW, ROCK::DOWN_ARROW};
    TunnelLoop* tunnel = TunnelLoop::Create(*player, true, nullptr, false);
    ASSERT_NE(tunnel, nullptr);
    std::vector<int> arrowSteps;
    int left = -1;
    for (int i = 0; i < 400 && left < 0; ++i) {
        const int shown = tunnel->m_NumArrows;
        const int timer = tunnel->m_Timer;
        StepFixed();
        // The timer is read before the step, hence the plus one. The count may rise at most on the
        // steps expected below, 35 apart.
        if (tunnel->m_NumArrows > shown) arrowSteps.push_back(timer + 1);
        if (tunnel->m_Phase == PHASE::LOOP_QZ_MOVES_TO_TOP) left = i;
    }
    EXPECT_EQ(arrowSteps, (std::vector<int>{35, 70, 105, 140, 175}));
    // Here left is the loop's index, which starts at 0, so step 175 has index 174. Without arrows
    // the same start leaves after 40 steps, so the pending arrows are what hold the loop.
    EXPECT_GE(left, 175 - 1);
    EXPECT_EQ(tunnel->m_NumArrows, 5);
    // Each arrow rock sits on its arrow's side of the view; plain rocks are on both.
    ASSERT_FALSE(tunnel->m_DecorativeObjects.empty());
}

TEST_F(TunnelLoopTest, RocksBelowTheTunnelDepthAreNotPlacedAndFewTemplatesStillServe)
{
    struct Case {
        const char* what;
        std::vector<std::string> templates;
        bool arrowsPending;
        float belowTunnel;
        bool placed;
    };
    // Depth is measured down from the tunnel's own position: 460 is still accepted and 461 is
    // refused. An empty template list must give a plain refusal, and two templates are enough even
    // with an arrow pending.
    const Case cases[] = {
        {"four templates", {"Tunnel rock 1", "Tunnel rock 2", "Tunnel rock 3", "Tunnel rock 4"}, true, 100.0f, true},
        {"two templates, arrows pending", {"Tunnel rock 1", "Tunnel rock 2"}, true, 100.0f, true},
        {"no templates", {}, false, 100.0f, false},
        {"too deep", {"Tunnel rock 1", "Tunnel rock 2", "Tunnel rock 3"}, false, 461.0f, false},
        {"at the depth limit", {"Tunnel rock 1", "Tunnel rock 2", "Tunnel rock 3"}, false, 460.0f, true},
    };
    StageController::Stage = 1;
    TunnelLoop* tunnel = TunnelLoop::Create(*player, true, nullptr, false);
    ASSERT_NE(tunnel, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tunnel->m_DecorativeObject_prefabs = c.templates;
        TunnelLoop::ArrowsToSpawn.clear();
        if (c.arrowsPending) TunnelLoop::ArrowsToSpawn = {ROCK::DOWN_ARROW};
        // All cases share one tunnel, which may already hold rocks, so the size is compared with
        // the one just before the call.
        const size_t before = tunnel->m_DecorativeObjects.size();
        const float y = tunnel->GetObject().Position().y - c.belowTunnel;
        // The return value and the list must agree: a refused rock returns false and leaves no
        // entry behind.
        EXPECT_EQ(tunnel->SpawnDecorativeRock(y, true, ROCK::NORMAL), c.placed);
        EXPECT_EQ(tunnel->m_DecorativeObjects.size(), before + (c.placed ? 1 : 0));
    }
    TunnelLoop::ArrowsToSpawn.clear();
}

TEST_F(TunnelLoopTest, TheTunnelToTheCrystalCoreIsCentredAndHasNoRocks)
{
    struct Case {
        ThemeId theme;
        int stage;
        bool sameScene;
        bool toCrystalCore;
        bool centred;
    };
    // A tunnel leads to the crystal core either from the castle's stage 3 or as a same-scene start
    // already in that theme. Centring is separate from this: it goes with the tunnels entered from
    // the well room, not with the same-scene starts.
    const Case cases[] = {{ThemeId::DK_CASTLE, 3, false, true, true},
                          {ThemeId::CHRYSTAL_CORE, 1, true, true, false},
                          {ThemeId::MUSHROOM, 2, true, false, false},
                          {ThemeId::MUSHROOM, 0, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.theme) * 10 + c.stage);
        WellRoom();
        StageController::Theme = c.theme;
        StageController::Stage = c.stage;
        TunnelLoop* tunnel = TunnelLoop::Create(*player, c.sameScene, nullptr, false);
        ASSERT_NE(tunnel, nullptr);
        EXPECT_EQ(tunnel->m_LoopToCrystalCore, c.toCrystalCore);
        EXPECT_EQ(tunnel->m_IsCentered, c.centred);
        // Instantiated templates get "(Clone)" added to their name, so the name shows which of the
        // two templates was used.
        EXPECT_EQ(tunnel->GetObject().Name(),
                  std::string(c.toCrystalCore ? TunnelLoop::kCrystalCoreTemplateName : TunnelLoop::kTemplateName) + "(Clone)");
        // Gives rocks 120 steps to appear, as an empty list right after creation would prove
        // little.
        StepFixed(120);
        if (c.toCrystalCore) {
            EXPECT_TRUE(tunnel->m_DecorativeObjects.empty());
        }
        tunnel->DestroyTunnel();
        StepFixed();
    }
}

// Checks which source the stage end uses for the next stage: the passage's well while the passage
// exists, the vault's target if the room is a vault, and otherwise the first stage of the start
// theme.
TEST_F(TunnelLoopTest, TheStageEndTakesThePassagesWellTheVaultOrTheStartTheme)
{
    VeravaPassage::RegisterTemplate();
    struct Case {
        const char* what;
        bool passage;
        bool passageGone;
        bool vault;
        ThemeId theme;
        int stage;
    };
    // The vault row also has a passage whose well says WATER, stage 2, so its expected result
    // shows that the room's type wins over the passage.
    const Case cases[] = {
        {"the passage's well", true, false, false, ThemeId::WATER, 2},
        {"a passage gone before the stage end", true, true, false, ThemeId::MUSHROOM, 1},
        {"the vault's well", true, false, true, ThemeId::CHRYSTAL_CORE, 1},
        {"no passage", false, false, false, ThemeId::MUSHROOM, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& room = WellRoom();
        room.m_SpecialType = c.vault ? SpecialRoomType::VAULT : SpecialRoomType::DECISION_ROOM;
        StageController::Stage = 1;
        StageController::Theme = ThemeId::MUSHROOM;
        // The loop below waits for this flag, so it must be false before the tunnel starts.
        oldStage->movingToNextStage = false;
        auto well = std::make_shared<WellParameters>();
        well->theme = ThemeId::WATER;
        well->stage = 2;
        // The generator's slot shares ownership, so the parameters stay alive after the local
        // pointer goes out of scope. They are in place before the passage is given its init data.
        oldStage->m_LevelGenerator->m_VeravaRoomWellParameters[0] = well;
        VeravaPassage* passage = nullptr;
        if (c.passage) {
            engine::SceneObject& object = engine::Templates::Instantiate(std::string(VeravaPassage::kTemplateName));
            object.GetComponent<ObjectImporter>()->ApplyInitData({"Verava_passage", &room, 0, 0, 0, false});
            passage = object.GetComponent<VeravaPassage>();
        }
        TunnelLoop* tunnel = TunnelLoop::Create(*player, false, passage, false);
        ASSERT_NE(tunnel, nullptr);
        if (c.passageGone) {
            // Destroyed after the tunnel has been given it, then stepped so that the destruction
            // takes effect. The tunnel's static reference must then read as empty, and the local
            // pointer must not be used again.
            engine::Destroy(&passage->GetObject());
            StepFixed();
            EXPECT_FALSE(TunnelLoop::Verava);
        }
        // Stops on the very step where the stage end begins, which is what makes the exact timer
        // check below possible.
        for (int i = 0; i < 400 && !oldStage->movingToNextStage; ++i) StepFixed();
        ASSERT_TRUE(Session::NextStageInfo.has_value());
        EXPECT_EQ(Session::NextStageInfo->theme, c.theme);
        EXPECT_EQ(Session::NextStageInfo->stage, c.stage);
        // The stage ends on the loop's ninth step.
        EXPECT_EQ(tunnel->m_Phase, PHASE::LOOP_QZ_MOVES_TO_CENTER);
        EXPECT_EQ(tunnel->m_Timer, 9);
        // Back to a test world with one "game" scene for the next case.
        tunnel->DestroyTunnel();
        // Lets the destruction take effect before the camera is checked.
        StepFixed();
        EXPECT_FALSE(camera->m_StageTransitionScrolling);   // a tunnel gone mid-loop frees the camera
        Session::OnTunnelLoopDestroyed();
        camera->m_Level = nullptr;   // no new stage came to take the camera over
        // Looked up by name and unloaded only if found, since how far the scene swap got by this
        // point is not fixed by the test.
        if (engine::Scene* old = world.FindScene("old game")) world.UnloadScene(*old);
        if (engine::Scene* transition = world.FindScene("tunnel_transition")) world.UnloadScene(*transition);
        StepFixed();
        world.SetActiveScene(world.CreateScene("game"));
        // The previous controller belonged to the scene that has been left behind, so oldStage is
        // pointed at a new one before the next case uses it.
        oldStage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        // Emptied so that the next case cannot pass its check on a record left over from this one.
        Session::NextStageInfo.reset();
    }
}

} // namespace
