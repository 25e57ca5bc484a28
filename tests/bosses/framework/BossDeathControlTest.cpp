// The shared defeat sequence stepped in a headless world: the white spin's length under the freeze,
// the flash raised once, the blast radius by time scale and the four final blasts, the spore hop's
// direction, a branch nobody registered, the missing room below, the normal skip, the drop's view
// of the cooldown room, the room's pieces breaking their walls, and where each landed display stands.
#include <gtest/gtest.h>

#include <string>

#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "bosses/framework/BossBackgroundBreakup.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/BossRoomScrew.hpp"
#include "bosses/framework/PostBossRoom.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/WallCrack.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "tests/save/SaveTestSupport.hpp"
#include "tests/terrain/TerrainTestSupport.hpp"

namespace {

using Anim = BossDeathControl::BossAnimation;

// Gives each test a small level with a boss room in it, and a listener that counts flashes. The
// tests then make a sequence with Make and drive it in one of two ways: StepFixed steps the whole
// world, while FixedUpdateStep steps the sequence alone, so that animators and other objects stand
// still.
class BossDeathControlTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        BossDeathControl::RegisterTemplate();
        engine::SceneObject& levelObject = world.CreateObject("boss level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 32;   // maximum radius 32 x 16 x 0.4 = 204.8
        level->m_Height = 10;
        engine::SceneObject& bossObject = world.CreateObject("boss", &levelObject);
        room = &bossObject.AddComponent<BossRoomEvents>();
        room->m_Level = level;
        flashes = 0;
        // The event is static and the listener holds this fixture's address, so the token is kept
        // for TearDown to remove it. A listener left behind would write into a fixture that no
        // longer exists.
        flashToken = BossDeathControl::OnFlashEvent.AddListener([this] { ++flashes; });
    }
    void TearDown() override
    {
        BossDeathControl::OnFlashEvent.RemoveListener(flashToken);
        // The time scale is shared by all tests, and both the sequence's freeze and the tests
        // themselves change it.
        engine::Time::SetTimeScale(1.0);
    }

    // Puts a sequence under the level and the room into the state of a boss just beaten. Nothing
    // has stepped when it returns, so a test can still change fields before the first step reads
    // them. By default no player fall is used, and the level therefore needs no cooldown room
    // below.
    BossDeathControl& Make(Anim branch, float scaleX = 1.0f, bool playerFall = false)
    {
        engine::SceneObject* object =
            engine::Templates::TryInstantiate(std::string(BossDeathControl::kTemplate), {}, &level->GetObject());
        // EXPECT and not ASSERT, because the fatal form returns without a value and does not
        // compile in a function that has a result.
        EXPECT_NE(object, nullptr);
        object->SetLocalScale({scaleX, 1.0f, 1.0f});
        BossDeathControl* control = object->GetComponent<BossDeathControl>();
        control->m_BossAnimation = branch;
        control->m_UsePlayerFall = playerFall;
        control->m_UseGemCollect = false;
        control->m_Room = room;
        room->m_DeathObject = object;
        room->m_Defeated = true;
        room->m_Entered = true;
        return *control;
    }

    // Steps until the phase changes or the sequence is gone; the number of steps taken.
    int StepsUntilPhaseLeaves(const BossDeathControl& c, int phase, int limit = 2000)
    {
        int n = 0;
        // Instance is compared first because a step may end the sequence and destroy it; c.Phase()
        // is then not evaluated on a dead object. The limit stops a phase that never ends.
        while (BossDeathControl::Instance == &c && c.Phase() == phase && n < limit) {
            StepFixed();
            ++n;
        }
        return n;
    }

    Level* level = nullptr;
    BossRoomEvents* room = nullptr;
    int flashes = 0;
    uint64_t flashToken = 0;
};

TEST_F(BossDeathControlTest, TheWhiteSpinTurnsSixteenDegreesAStepAndTheFlashComesOnce)
{
    BossDeathControl& c = Make(Anim::SporeZirove);
    StepFixed();   // the first step enters phase 1
    ASSERT_EQ(c.Phase(), 1);
    EXPECT_EQ(BossDeathControl::Instance, &c);
    // 800 x 0.02 = 16 degrees: 180 is passed on the twelfth step.
    EXPECT_EQ(StepsUntilPhaseLeaves(c, 1), 12);
    // Eleven steps give 176 degrees and the twelfth would give 192, so the angle is held at 180
    // exactly.
    EXPECT_FLOAT_EQ(c.m_WhiteSpinAngle, 180.0f);
    EXPECT_GE(c.Phase(), 2);
    EXPECT_EQ(flashes, 1);
    // The sequence may finish within these steps, so the loop also watches Instance.
    for (int i = 0; i < 30 && BossDeathControl::Instance; ++i) StepFixed();
    EXPECT_EQ(flashes, 1) << "the flash is raised on entering phase 2 only";
}

TEST_F(BossDeathControlTest, TheBlastGrowsByThreeOverTheTimeScaleThenFourFinalBlastsFollow)
{
    struct Case {
        double timeScale;
        float growth;
    };
    // Each growth is 3 divided by the time scale: 3 / 0.2 = 15, 3 / 1 = 3 and 3 / 0.5 = 6.
    for (const Case& k : {Case{0.2, 15.0f}, Case{1.0, 3.0f}, Case{0.5, 6.0f}}) {
        SCOPED_TRACE(k.timeScale);
        BossDeathControl& c = Make(Anim::SporeZirove);
        StepFixed();   // started, in phase 1
        // The scale is set only after the first step, so that the start of the sequence runs at
        // normal time in each case.
        engine::Time::SetTimeScale(k.timeScale);
        c.m_Phase = 4;   // straight to the clearing
        // One step is taken before the radius is read, so the growth is measured between two steps
        // that both belong to the clearing and not across its entry.
        c.FixedUpdateStep();
        const float before = c.m_radius;
        c.FixedUpdateStep();
        EXPECT_NEAR(c.m_radius - before, k.growth, 1e-3f);
        while (c.m_radius < c.GetMaxRadius()) c.FixedUpdateStep();
        // The radius has just reached its maximum here. From now on each step adds one blast: four
        // steps stay in phase 4, and the fifth moves to phase 5 without another blast.
        const int grown = c.m_BlastCount;
        for (int i = 0; i < 4; ++i) {
            c.FixedUpdateStep();
            EXPECT_EQ(c.Phase(), 4) << "final blast " << i;
        }
        EXPECT_EQ(c.m_BlastCount, grown + 4);
        c.FixedUpdateStep();
        EXPECT_EQ(c.Phase(), 5);
        EXPECT_EQ(c.m_BlastCount, grown + 4) << "exactly four blasts at the final radius";
        engine::Destroy(&c.GetObject());
        // The step lets the destruction take effect, so the next case starts with no sequence
        // running.
        StepFixed();
        engine::Time::SetTimeScale(1.0);
    }
}

TEST_F(BossDeathControlTest, TheSporeHopsAwayFromTheHeroAndTheSequenceEnds)
{
    struct Case {
        float scaleX;   // -1: the boss stood right of the hero
        float hopSign;
    };
    for (const Case& k : {Case{1.0f, -1.0f}, Case{-1.0f, 1.0f}}) {
        SCOPED_TRACE(k.scaleX);
        // The room is shared by both cases, so the flag left by the first would make the check at
        // the end of the second pass without proof.
        room->m_DefeatSequenceDone = false;
        BossDeathControl& c = Make(Anim::SporeZirove, k.scaleX);
        StepsUntilPhaseLeaves(c, 0);
        // Walks through phases 1 to 6 one at a time. A phase that was already passed returns at
        // once with 0 steps, so skipped phases do no harm here.
        for (int phase = 1; phase < 7; ++phase) StepsUntilPhaseLeaves(c, phase);
        ASSERT_EQ(BossDeathControl::Instance, &c);
        ASSERT_EQ(c.Phase(), 7);
        EXPECT_EQ(c.m_DisplayState, BossDeathControl::ANIM_BOUNCE);
        EXPECT_EQ(BossRoomEvents::StateField(), "defeatP7");
        const float startX = c.m_DisplayTransform.Get()->Position().x;
        StepFixed();
        // Multiplying by the expected sign turns both directions into one check: a move of -2 with
        // sign -1 gives 2, which is above zero.
        EXPECT_GT((c.m_DisplayTransform.Get()->Position().x - startX) * k.hopSign, 0.0f);
        int steps = 0;
        while (BossDeathControl::Instance && steps < 3000) {
            // The flag is looked at only while the count is exactly one, between the first landing
            // and the second.
            if (c.m_BounceCount == 1) {
                EXPECT_TRUE(c.m_SporeHasDoneFirstBounce);
            }
            StepFixed();
            ++steps;
        }
        EXPECT_EQ(BossDeathControl::Instance, nullptr) << "the display drops out of the picture and the sequence ends";
        EXPECT_TRUE(room->m_DefeatSequenceDone);
        EXPECT_EQ(BossRoomEvents::StateField(), "done");
    }
}

TEST_F(BossDeathControlTest, AnUnregisteredBranchLogsOnceAndStillEnds)
{
    // Whatever a boss's issue registers later, this test runs the hive's sequence without it.
    const BossDeathControl::Branch* registered = BossDeathControl::FindBranch(Anim::HiveZirove);
    // A copy is taken, not the pointer, because the entry it points at is about to be replaced.
    // With no branch registered before, an empty one is put back at the end.
    const BossDeathControl::Branch saved = registered ? *registered : BossDeathControl::Branch{};
    // An empty branch stands for a boss without an ending of its own. The sequence must still
    // reach its end, or the room would never be reported done.
    BossDeathControl::RegisterBranch(Anim::HiveZirove, {});
    engine::LogCapture log;
    BossDeathControl& c = Make(Anim::HiveZirove);
    int steps = 0;
    while (BossDeathControl::Instance == &c && steps < 3000) {
        StepFixed();
        ++steps;
    }
    EXPECT_EQ(BossDeathControl::Instance, nullptr);
    EXPECT_TRUE(room->m_DefeatSequenceDone);
    EXPECT_EQ(log.Count("no ending registered for branch 3"), 1);
    // The registry outlives this test, so the hive's ending is put back for the tests that follow.
    BossDeathControl::RegisterBranch(Anim::HiveZirove, saved);
}

TEST_F(BossDeathControlTest, WithoutAPostBossLevelTheRoomStaysWholeAndTheSequenceEndsAtOnce)
{
    engine::LogCapture log;
    // The player fall is asked for, yet the fixture's level has no next levels, so there is
    // nothing for the hero to fall into.
    BossDeathControl& c = Make(Anim::SporeZirove, 1.0f, true);
    int explodes = 0;
    c.m_RoomExplodeEvent.Add([&explodes] { ++explodes; });
    StepFixed(2);
    EXPECT_EQ(BossDeathControl::Instance, nullptr);
    // With no flash raised, the sequence has ended before the white spin could lead to the
    // lightning.
    EXPECT_EQ(flashes, 0);
    EXPECT_EQ(explodes, 0) << "the room is not opened with nothing below it";
    EXPECT_TRUE(room->m_DefeatSequenceDone);
    EXPECT_EQ(log.Count("no POST_BOSS level below 'boss level'"), 1);
}

TEST_F(BossDeathControlTest, ASkipTriggersTheRoomOnceWhateverThePhase)
{
    // The room explodes on reaching phase 3. A skip in phase 1 or 2 must therefore trigger it
    // itself, while one in phase 3 or 4 must not do so again; in each case the count ends at one.
    for (int skipPhase : {1, 2, 3, 4}) {
        SCOPED_TRACE(skipPhase);
        room->m_DefeatSequenceDone = false;
        BossDeathControl& c = Make(Anim::SporeZirove);
        int explodes = 0;
        c.m_RoomExplodeEvent.Add([&explodes] { ++explodes; });
        StepFixed();
        int steps = 0;
        // The white spin runs under the freeze (the sequence's own step); from the lightning on the
        // world steps, so the bolt's animator runs too.
        while (c.Phase() < skipPhase && steps < 100) {
            if (c.Phase() >= 2) {
                StepFixed();
            } else {
                c.FixedUpdateStep();
            }
            ++steps;
        }
        ASSERT_EQ(c.Phase(), skipPhase);
        EXPECT_TRUE(c.IsUsingSkipInput());
        c.OnSkip();
        c.OnSkip();   // a second press changes nothing
        // Covered (no canvas here: at once), then held 1.8 s before the cooldown room shows.
        int held = 0;
        while (BossDeathControl::Instance == &c && held < 300) {
            // The phase is read before the step and compared after it, which shows that the
            // skipped sequence stays frozen while the screen is covered.
            const int phase = c.Phase();
            StepFixed();
            if (BossDeathControl::Instance == &c) {
                EXPECT_EQ(c.Phase(), phase) << "nothing more of the sequence runs";
            }
            ++held;
        }
        EXPECT_EQ(BossDeathControl::Instance, nullptr);
        // 1.8 s at 0.02 s a step is about 90 steps. This is a lower limit only; the loop's 300 is
        // the upper one.
        EXPECT_GE(held, static_cast<int>(BossDeathControl::kSkipHoldSeconds / 0.02f));
        EXPECT_EQ(explodes, 1);
        EXPECT_TRUE(room->m_DefeatSequenceDone);
    }
}

TEST_F(BossDeathControlTest, ASkipSnapsTheCameraOntoTheHeroWithItsShakeStoppedAndLetsGo)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    stage.m_Player = &hero;
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    BossDeathControl& c = Make(Anim::SporeZirove);
    StepFixed();
    ASSERT_EQ(c.Phase(), 1);
    // The hero far from where the camera was held; the camera shaking hard.
    hero.GetObject().SetPosition({700.0f, -900.0f, 0.0f});
    camera.ScreenShake(8.0f, 8.0f, 1.3f, 0.99f, 1.0f, true);
    // Without this check the later one, that the shaking has stopped, could pass on a camera that
    // never shook.
    ASSERT_TRUE(camera.IsShaking());
    c.OnSkip();
    engine::Vec3 heroAt{};
    for (int i = 0; i < 300 && BossDeathControl::Instance == &c; ++i) {
        // The hero can move during the sequence, so his place is noted before each step. The last
        // value kept is the one from the step in which the sequence ends and lets the camera go.
        heroAt = hero.GetObject().Position();
        StepFixed();
    }
    ASSERT_EQ(BossDeathControl::Instance, nullptr);
    // Not eased toward the hero over many steps: on him at once, raised by the camera's offset.
    const engine::Vec3 at = camera.GetObject().Position();
    EXPECT_NEAR(at.x, heroAt.x, 1.0f);
    EXPECT_NEAR(at.y, heroAt.y + camera.GetYOffset(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetYOffset(), 30.0f);
    EXPECT_FALSE(camera.IsShaking());
    EXPECT_FALSE(camera.HasManualTarget()) << "the camera follows the hero again";
    // The stage's pointer is dropped before the world is taken down, so it does not refer to a
    // hero who may be destroyed first.
    stage.m_Player = nullptr;
}

TEST_F(BossDeathControlTest, TheFlashFadesOnceTheBoltIsPastItsSixthFrameAndAMissingBoltHoldsNothing)
{
    struct Case {
        const char* what;
        bool bolt;
    };
    for (const Case& k : {Case{"bolt", true}, Case{"no bolt", false}}) {
        engine::LogCapture log;
        BossDeathControl& c = Make(Anim::SporeZirove);
        // The bolt is removed before the first step, so the sequence never sees one.
        if (!k.bolt) c.m_Lightning = nullptr;
        StepFixed();
        while (c.Phase() < 2) c.FixedUpdateStep();
        // Phase 2 is stepped with the whole world because the wait depends on the bolt's animator,
        // which does not advance when the sequence is stepped alone.
        const int steps = StepsUntilPhaseLeaves(c, 2);
        EXPECT_EQ(c.Phase(), 3) << k.what;
        if (k.bolt) {
            EXPECT_GT(steps, 1) << "the flash holds while the bolt strikes";
            // Frames count from 0, so an index above 5 means that the sixth frame is over.
            EXPECT_GT(c.m_Lightning->GetCurrentFrame(), 5);
            EXPECT_EQ(log.Count("no lightning clip"), 0);
        } else {
            // A missing bolt has no frame to wait for: the phase ends after a single step, with
            // one message in the log.
            EXPECT_EQ(steps, 1) << k.what;
            EXPECT_EQ(log.Count("no lightning clip"), 1);
        }
        // The fade: the overlay at the flash's alpha, gone with the bolt when it is spent.
        StepsUntilPhaseLeaves(c, 3);
        EXPECT_FALSE(c.m_ColourOverlay->ActiveSelf()) << k.what;
        engine::Destroy(&c.GetObject());
        StepFixed();
    }
}

TEST_F(BossDeathControlTest, TheLightningBreaksTheRoomsBackgroundExceptForTheBossesWithoutOne)
{
    BossBackgroundBreakup::RegisterTemplate();
    struct Case {
        Anim branch;
        bool useBreakup;
        bool breaks;
    };
    // The last row asks for the breakup but still expects none, so the branch alone can rule it
    // out; the middle row rules it out by the flag alone.
    const Case cases[] = {{Anim::SporeZirove, true, true}, {Anim::SporeZirove, false, false}, {Anim::BlackZirove, true, false}};
    for (const Case& k : cases) {
        engine::SceneObject* background =
            engine::Templates::TryInstantiate(std::string(BossBackgroundBreakup::kTemplate), {}, &level->GetObject());
        ASSERT_NE(background, nullptr);
        // The background registers itself and goes to sleep in this step. Before it there may be
        // no instance to find.
        StepFixed();
        BossBackgroundBreakup* breakup = BossBackgroundBreakup::instance;
        ASSERT_NE(breakup, nullptr);
        BossDeathControl& c = Make(k.branch);
        c.m_UseBackgroundBreakup = k.useBreakup;
        StepFixed();
        while (c.Phase() < 2) c.FixedUpdateStep();
        const int branch = static_cast<int>(k.branch);
        // The three checks belong together: the pieces wake and spread exactly when the intact
        // picture is switched off. With only part of this done, the room would show both or
        // neither.
        EXPECT_EQ(breakup->GetObject().ActiveSelf(), k.breaks) << branch;
        EXPECT_EQ(breakup->m_Expand, k.breaks) << branch;
        EXPECT_EQ(background->GetComponent<engine::SpriteRenderer>()->IsEnabled(), !k.breaks) << "the intact picture";
        engine::Destroy(&c.GetObject());
        // The background is destroyed along with the sequence, since its instance is static and
        // the next case makes its own.
        engine::Destroy(background);
        StepFixed();
    }
}

TEST_F(BossDeathControlTest, PooledEffectsAreMadeOnlyWhileASequenceRuns)
{
    EXPECT_EQ(BossDeathControl::CreatePooledObject("boss debris small", 0, {}), nullptr);
    BossDeathControl& c = Make(Anim::SporeZirove);
    StepFixed();
    BossDeathControl::CreatePooledObject("boss debris small", 0, {});
    BossDeathControl::CreatePooledObject("boss debris small", 0, {});
    // Two requests for the same name leave one entry: the list tracks which kinds of object are in
    // use, not how many.
    ASSERT_EQ(BossDeathControl::CurTrackPooledObjects.ParticlesInUse.size(), 1u);
    EXPECT_EQ(BossDeathControl::CurTrackPooledObjects.ParticlesInUse[0], "boss debris small");
    engine::Destroy(&c.GetObject());
    StepFixed();
    // The end of the sequence closes the way again, so a late effect gets a null pointer that its
    // caller must expect.
    EXPECT_EQ(BossDeathControl::CreatePooledObject("boss debris small", 0, {}), nullptr);
}

// The camera drops into the room below and must show where the display lands. A cooldown room
// shallower than the drop's aim stops the view at its bottom edge; a deep one keeps the aim.
TEST_F(BossDeathControlTest, TheDropIntoTheCooldownRoomEndsWithTheLandedDisplayInView)
{
    PostBossRoom::RegisterTemplate();
    struct Case {
        int belowHeight;   // editor tiles
        bool shallow;      // shallower than the drop's aim (the shipped chunks are 24 high)
    };
    // A room 24 tiles high ends at -384 - 16 x 24 = -768, above the camera's aim of -384 - 840 +
    // 130 = -1094, so the view is stopped. One of 80 tiles ends at -1664 and leaves the aim alone.
    for (const Case& k : {Case{24, true}, Case{80, false}}) {
        SCOPED_TRACE(k.belowHeight);
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.AddComponent<engine::Camera>();
        CameraController& camera = cameraObject.AddComponent<CameraController>();
        // 24 tiles x 16 units = 384, which makes the upper room end exactly where the cooldown
        // level begins.
        level->m_Height = 24;
        engine::SceneObject& belowObject = world.CreateObject("cooldown level");
        belowObject.SetPosition({0.0f, -384.0f, 0.0f});
        Level& below = belowObject.AddComponent<Level>();
        below.m_Width = 32;
        below.m_Height = k.belowHeight;
        below.m_SpecialType = SpecialRoomType::POST_BOSS;
        ASSERT_NE(engine::Templates::TryInstantiate(std::string(PostBossRoom::kTemplate), belowObject.Position(), &belowObject), nullptr);
        // The level below is found through these links, so they must be in place before the
        // sequence takes its first step.
        level->m_NextLevels = {&below};
        stage.levels = {level, &below};
        stage.m_CurrentLevel = level;
        StepFixed();   // the cooldown room places its anchor

        BossDeathControl& c = Make(Anim::SporeZirove, 1.0f, true);
        for (int n = 0; n < 200 && BossDeathControl::Instance == &c && c.Phase() < 4; ++n) {
            if (c.Phase() == 1) {
                c.FixedUpdateStep();   // the freeze's per-frame step
            } else {
                StepFixed();
            }
        }
        ASSERT_EQ(c.Phase(), 4);
        ASSERT_TRUE(c.m_IsTweeningCamera);
        for (int n = 0; n < 2000 && BossDeathControl::Instance == &c && c.m_IsTweeningCamera; ++n) StepFixed();
        ASSERT_EQ(BossDeathControl::Instance, &c);
        ASSERT_FALSE(c.m_IsTweeningCamera) << "the camera arrives";

        const float bottom = camera.GetScreenBottom(), top = camera.GetScreenTop();
        // Makes sure that the view has a real height; with an empty view the checks on its edges
        // would say little.
        ASSERT_GT(top - bottom, 100.0f);
        const float roomBottom = -384.0f - 16.0f * static_cast<float>(k.belowHeight);
        EXPECT_GE(bottom, roomBottom - 1.0f) << "the view stays within the room below";
        if (k.shallow) {
            EXPECT_NEAR(bottom, roomBottom, 1.0f) << "stopped at the room's bottom edge";
            // The display stands on the room's ground (its picture's foot at its position), whole in view.
            const float landed = c.GetLandedY();
            const auto* picture = c.m_DisplayTransform->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(picture, nullptr);
            const float displayHeight = picture->Bounds().height;
            ASSERT_GT(displayHeight, 0.0f);
            // The foot must lie above the view's bottom edge and the head below its top. Checking
            // the landing point alone would accept a display cut off by the upper edge.
            EXPECT_TRUE(landed >= bottom && landed + displayHeight <= top)
                << "landed " << landed << " view " << bottom << ".." << top;
        } else {
            EXPECT_NEAR(camera.GetObject().Position().y, -384.0f - 840.0f + 130.0f, 1.0f) << "the drop's own aim";
        }

        engine::Destroy(&c.GetObject());
        engine::Destroy(&belowObject);
        engine::Destroy(&cameraObject);
        engine::Destroy(&stage.GetObject());
        // The upper level lives on into the next case, and its list would otherwise keep a pointer
        // to the cooldown level just destroyed.
        level->m_NextLevels.clear();
        StepFixed();
    }
}

TEST_F(BossDeathControlTest, TheRoomsPiecesWakeWhenItExplodesAndBreakTheWallsTheyAreBoundTo)
{
    BossRoomScrew::RegisterTemplate();
    FakeTerrainLevel terrain(world, 4, 2);
    AutoTilingSet walls;
    walls.SIZE = 2;
    AutoTile& wall = terrain.AddWall(2, 0, &walls);
    engine::SceneObject& look = terrain.m_Object->CreateChild("wall look");
    wall.AttachPrefab(&look, nullptr);
    // A screw bound to the wall, as the level binds it; a piece bound to none; one already gone.
    engine::SceneObject* screw = engine::Templates::TryInstantiate(std::string(BossRoomScrew::kTemplateName), {}, &level->GetObject());
    ASSERT_NE(screw, nullptr);
    WallCrack* crack = screw->GetComponent<WallCrack>();
    ASSERT_NE(crack, nullptr);
    // The bond is set on both sides: the crack knows which wall to break, and the wall knows what
    // can destroy it.
    crack->m_AutoTile = &wall;
    wall.m_Destructible = crack;
    engine::SceneObject& loose = world.CreateObject("loose piece", &level->GetObject());
    engine::SceneObject& gone = world.CreateObject("gone piece", &level->GetObject());
    for (engine::SceneObject* piece : {screw, &loose, &gone}) {
        // The pieces are put to sleep as the room keeps them before the explosion, so being active
        // later shows that they were woken.
        piece->SetActive(false);
        level->m_BossRoomDestructs.emplace_back(piece);
    }
    // The destroyed piece stays in the level's list on purpose: the explosion must pass over an
    // entry whose object is gone.
    engine::Destroy(&gone);
    StepFixed();

    engine::LogCapture log;
    BossDeathControl& c = Make(Anim::SporeZirove);
    StepFixed();
    for (int steps = 0; c.Phase() < 3 && steps < 200; ++steps) {
        if (c.Phase() >= 2) {
            StepFixed();
        } else {
            c.FixedUpdateStep();
        }
        if (c.Phase() < 3) {
            EXPECT_FALSE(screw->ActiveSelf()) << "asleep until the room explodes";
            EXPECT_TRUE(wall.m_GameObject) << "the wall stands until the room explodes";
        }
    }
    ASSERT_EQ(c.Phase(), 3);
    // Whole frames are run here instead of single steps, so that the woken pieces get their frame
    // updates and can break their walls.
    for (int i = 0; i < 3; ++i) RunFrame(0.02);
    EXPECT_FALSE(wall.m_GameObject) << "the screw's wall is broken";
    EXPECT_FALSE(screw->ActiveSelf()) << "the screw goes with its wall";
    EXPECT_TRUE(loose.ActiveSelf()) << "a piece bound to no wall only wakes";
    // Three pieces are listed, but only the screw is bound to a wall, so the message counts one.
    EXPECT_EQ(log.Count("boss defeat: the room's pieces break (1)"), 1);
    level->m_BossRoomDestructs.clear();
}

TEST_F(BossDeathControlTest, EachBossesLandedDisplayStandsOnTheFloorTheHeroStandsOn)
{
    PostBossRoom::RegisterTemplate();
    BossDeathControl::RegisterBossTemplate(std::string(AquaMoleZirove::kDefeatTemplate));
    struct Case {
        std::string_view sequence;   // the boss's defeat template, with its authored values
        ThemeId theme;               // the cooldown room's floor lies lower in the water
    };
    const ThemeId savedTheme = StageController::Theme;
    for (const Case& k : {Case{BossDeathControl::kTemplate, ThemeId::MUSHROOM},
                          Case{AquaMoleZirove::kDefeatTemplate, ThemeId::WATER}}) {
        SCOPED_TRACE(std::string(k.sequence));
        // The theme decides how deep the floor lies, so it is set before the cooldown room and its
        // anchor are made.
        StageController::Theme = k.theme;
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& belowObject = world.CreateObject("cooldown level");
        belowObject.SetPosition({0.0f, -384.0f, 0.0f});
        Level& below = belowObject.AddComponent<Level>();
        below.m_Width = 32;
        below.m_Height = 24;
        below.m_SpecialType = SpecialRoomType::POST_BOSS;
        engine::SceneObject* post = engine::Templates::TryInstantiate(std::string(PostBossRoom::kTemplate), belowObject.Position(), &belowObject);
        ASSERT_NE(post, nullptr);
        stage.levels = {level, &below};
        stage.m_CurrentLevel = level;
        StepFixed();   // the cooldown room places its anchor, where the hero is put back on its floor
        const engine::SceneObject* anchor = post->GetComponent<PostBossRoom>()->GetPlayerSkipAnchor();
        ASSERT_NE(anchor, nullptr);

        // Make is not used here because it overwrites the branch and the player fall, and this
        // test needs the values authored in each boss's template.
        engine::SceneObject* object = engine::Templates::TryInstantiate(std::string(k.sequence), {}, &level->GetObject());
        ASSERT_NE(object, nullptr);
        BossDeathControl& c = *object->GetComponent<BossDeathControl>();
        c.m_Room = room;
        StepFixed();
        // The display's picture has its foot at its position.
        EXPECT_NEAR(c.GetLandedY(), anchor->Position().y, 0.01f);

        engine::Destroy(object);
        engine::Destroy(&belowObject);
        engine::Destroy(&stage.GetObject());
        StepFixed();
    }
    // The theme is static, so the value found at the start is put back for later tests.
    StageController::Theme = savedTheme;
}

} // namespace
