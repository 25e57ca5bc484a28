// The endings that leave the cooldown room out: the drill boss's flight onto its mark (tilt,
// bounces, landing, no skip) and its wall form, the black zirove's sink and reset to the
// overworld, the genie's snap and owl before the side room, and the enchantress's phases and
// tomb room, each on a headless world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

using Anim = BossDeathControl::BossAnimation;

// Plays the defeat sequence's branches step by step and checks what each leaves behind. Make puts
// a sequence from the template under a boss level and ties it to a room that counts as entered and
// defeated. The tests then step it until BossDeathControl::Instance no longer points at it,
// copying what they need beforehand, because the object is gone at its end. Outcomes are read from
// the room's done flag, the log, and the events and resets that listeners and a replaced hook
// record. Two plain tests without a world check the drill's number rules and the branch names.
class DefeatBranchesTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        BossDeathControl::RegisterTemplate();
        engine::SceneObject& levelObject = world.CreateObject("boss level");
        level = &levelObject.AddComponent<Level>();
        level->m_Width = 40;
        level->m_Height = 50;
        engine::SceneObject& bossObject = world.CreateObject("boss", &levelObject);
        room = &bossObject.AddComponent<BossRoomEvents>();
        room->m_Level = level;
        // TearDown removes the listeners by index, so the order of these five calls must match
        // tokens[0] to tokens[4]. They capture the fixture and have to be gone before it is.
        tokens.push_back(BossDeathControl::OnFlashEvent.AddListener([this] { events.push_back("flash"); }));
        tokens.push_back(BossDeathControl::OnEnchantressFlashEvent.AddListener([this] { events.push_back("enchantress flash"); }));
        tokens.push_back(BossDeathControl::OnDKLandEvent.AddListener([this] { events.push_back("land"); }));
        tokens.push_back(BossDeathControl::Genie_OnSnapFingersEvent.AddListener([this] { events.push_back("snap"); }));
        tokens.push_back(BossDeathControl::Genie_OnOwlCelebrateEvent.AddListener([this] { events.push_back("owl"); }));
        // The hook is static and outlives the test, so the old one is kept for TearDown. The
        // replacement records its five arguments, which lets a test check a run reset without
        // carrying one out.
        savedReset = BossDeathControl::ResetGameFromStart;
        BossDeathControl::ResetGameFromStart = [this](bool a, bool b, bool c, bool d, bool e) { resets.push_back({a, b, c, d, e}); };
    }
    void TearDown() override
    {
        BossDeathControl::OnFlashEvent.RemoveListener(tokens[0]);
        BossDeathControl::OnEnchantressFlashEvent.RemoveListener(tokens[1]);
        BossDeathControl::OnDKLandEvent.RemoveListener(tokens[2]);
        BossDeathControl::Genie_OnSnapFingersEvent.RemoveListener(tokens[3]);
        BossDeathControl::Genie_OnOwlCelebrateEvent.RemoveListener(tokens[4]);
        BossDeathControl::ResetGameFromStart = savedReset;
        // Hooks set by a test may capture that test's locals, so they are dropped here along with
        // the time scale, which is global too.
        DefeatBranchLinks::Get() = DefeatBranchLinks::Hooks{};
        engine::Time::SetTimeScale(1.0);
    }

    // Places the sequence at a point in the level; a scaleX of -1 mirrors it, which turns the side
    // it is knocked toward. The branch and the room are set before the caller's first step, so the
    // sequence runs with them from its start.
    BossDeathControl& Make(Anim branch, engine::Vec3 at = {}, float scaleX = 1.0f)
    {
        engine::SceneObject* object =
            engine::Templates::TryInstantiate(std::string(BossDeathControl::kTemplate), at, &level->GetObject());
        EXPECT_NE(object, nullptr);
        object->SetLocalScale({scaleX, 1.0f, 1.0f});
        BossDeathControl* control = object->GetComponent<BossDeathControl>();
        control->UseBranch(branch);
        control->m_UsePlayerFall = false;
        control->m_Room = room;
        room->m_DeathObject = object;
        room->m_Defeated = true;
        room->m_Entered = true;
        // The same room serves every case of a looping test. Without this reset, the done flag
        // left by one case would satisfy the check of the next.
        room->m_DefeatSequenceDone = false;
        return *control;
    }

    // What a sequence showed on its last step alive (it is gone once it ends).
    struct Seen {
        std::vector<int> phases;
        bool gemCollect = false;
        bool impact = false;
        bool celebrate = false;
    };
    // Copies the list and the flags instead of keeping a reference, so the result can still be
    // read after the sequence has been destroyed.
    static Seen Capture(const BossDeathControl& c)
    {
        return {c.m_PhasesEntered, c.m_HasStartedGemCollect, c.m_HasStartedImpactMovement, c.m_Genie_PlayerShouldCelebrate};
    }
    // One step: the sequence's own while the game is frozen, the world's otherwise.
    void Step(BossDeathControl& c)
    {
        // Both conditions are needed: the sequence is stepped by hand just in phase 1 and just
        // while its own freeze is held. Everything else in the world stands still during such a
        // step.
        if (c.Phase() == 1 && TimeScaleBypass::IsHeld(BossDeathControl::kFreezeId)) {
            c.FixedUpdateStep();
        } else {
            StepFixed();
        }
    }
    // Captures before each step, so the result is the state before the step that ended the
    // sequence; a phase entered in that last step is missing from it. The loop compares addresses
    // and does not touch the object once Instance has changed. The limit of 4000 steps, 80 s at
    // 0.02 s each, stops a sequence that hangs.
    Seen RunToEnd(BossDeathControl& c, int limit = 4000)
    {
        Seen seen;
        for (int n = 0; n < limit && BossDeathControl::Instance == &c; ++n) {
            seen = Capture(c);
            Step(c);
        }
        return seen;
    }

    CameraController& MakeCamera(engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.AddComponent<engine::Camera>();
        CameraController& camera = o.AddComponent<CameraController>();
        o.SetPosition(at);
        // The manual target is the point the object already stands on, so the camera starts where
        // it is aimed.
        camera.SetCameraOnManualTarget(at, true);
        camera.SetCameraOnTarget();
        return camera;
    }

    // Compares whole names, so "flash" does not count an "enchantress flash"; the enchantress test
    // relies on the two being counted apart.
    int Count(std::string_view what) const
    {
        int n = 0;
        for (const std::string& e : events) n += e == what ? 1 : 0;
        return n;
    }

    // The fields follow the order of the hook's five arguments, because the recorder in SetUp
    // fills them by position. Swapping two of them would swap their meaning without a compile
    // error.
    struct Reset {
        bool backToTitle, saveDigResults, resetCutsceneStatics, interrupted, endOfGame;
    };
    Level* level = nullptr;
    BossRoomEvents* room = nullptr;
    std::vector<uint64_t> tokens;
    std::vector<std::string> events;
    std::vector<Reset> resets;
    BossDeathControl::ResetGameFn savedReset;
};

TEST(DefeatBranchRulesTest, TheDrillHomesInTiltsAndBouncesByItsRules)
{
    struct StepX {
        float x, target, next;
    };
    // Far from the mark the drill moves 3 a step from either side: 100 to 103, 300 to 297. Close
    // by it covers half the gap: from 219 the gap is 0.9256, so it moves 0.4628. At 219.85 the gap
    // of 0.0756 is closed at once, which is how it can end exactly on the mark instead of creeping
    // toward it.
    for (const StepX& k : {StepX{100.0f, 219.9256f, 103.0f}, StepX{219.0f, 219.9256f, 219.4628f}, StepX{219.85f, 219.9256f, 219.9256f},
                           StepX{300.0f, 219.9256f, 297.0f}, StepX{221.0f, 219.9256f, 220.4628f}}) {
        EXPECT_FLOAT_EQ(BossDeathControl::ZoridOzavuvStepX(k.x, k.target), k.next) << k.x;
    }
    struct Decel {
        float startX;
        float decel;
    };
    // The distance from the mark decides, not the side: 260 lies about 40 to its right and 130
    // about 90 to its left, and both give 0.3. A start 19 away or on the mark gives 0.45, one 180
    // away 0.15.
    for (const Decel& k : {Decel{219.9256f, 0.45f}, Decel{239.0f, 0.45f}, Decel{260.0f, 0.3f}, Decel{130.0f, 0.3f}, Decel{400.0f, 0.15f}}) {
        EXPECT_FLOAT_EQ(BossDeathControl::ZoridOzavuvImpactDecel(k.startX, 219.9256f), k.decel) << k.startX;
    }
    struct Tilt {
        bool peak;
        float velY, peakY, y;
        float angle;
    };
    const float landed = -640.0f;
    // Before the peak the rows fit -160 + 70 t with t = 1 - velY / 4, held between 0 and 1: a
    // speed of 2 gives t = 0.5 and -125, a speed of 6 stays at -160. After the peak the angle runs
    // from -90 to 0 with the share of the drop covered: from -540 to -590 is 50 of 100, so -45. In
    // the last row that drop is zero, and the answer must still be upright rather than a division
    // by zero.
    const Tilt tilts[] = {
        {false, 4.0f, 0.0f, 0.0f, -160.0f},       // leaving at full speed: upside down
        {false, 6.0f, 0.0f, 0.0f, -160.0f},
        {false, 2.0f, 0.0f, 0.0f, -125.0f},       // t = 0.5
        {false, -1.0f, 0.0f, 0.0f, -90.0f},       // falling before any peak: t = 1
        {true, -1.0f, -540.0f, -540.0f, -90.0f},  // at the peak
        {true, -3.0f, -540.0f, -590.0f, -45.0f},  // half way down
        {true, -3.0f, -540.0f, -640.0f, 0.0f},    // upright on the floor
        {true, -3.0f, -540.0f, -700.0f, 0.0f},    // never past upright
        {true, -3.0f, -640.0f, -640.0f, 0.0f},    // a peak on the floor itself
    };
    for (const Tilt& k : tilts) {
        EXPECT_FLOAT_EQ(BossDeathControl::ZoridOzavuvTilt(k.peak, k.velY, k.peakY, k.y, landed), k.angle) << k.velY << " " << k.y;
    }
    EXPECT_FLOAT_EQ(BossDeathControl::ZoridOzavuvBounceSpeed(0), 2.3f);
    EXPECT_FLOAT_EQ(BossDeathControl::ZoridOzavuvBounceSpeed(1), 1.65f);
    // A speed of zero for the third bounce is what ends the bouncing, so the landing test finds
    // two speeds in its list.
    EXPECT_FLOAT_EQ(BossDeathControl::ZoridOzavuvBounceSpeed(2), 0.0f);
}

TEST(DefeatBranchRulesTest, BranchNamesAndWhichEndingsFadeTheMusic)
{
    struct Case {
        const char* name;
        int branch;
    };
    for (const Case& k : {Case{"SporeZirove", 0}, Case{"Enchantress", 5}, Case{"ZoridOzavuv", 6}, Case{"BlackZirove", 7}, Case{"Genie", 8}}) {
        const auto branch = BossDeathControl::BranchFromName(k.name);
        ASSERT_TRUE(branch.has_value()) << k.name;
        // Pins the number behind each of these names, so reordering the enum fails here.
        EXPECT_EQ(static_cast<int>(*branch), k.branch);
        EXPECT_EQ(BossDeathControl::BranchName(*branch), k.name);
    }
    // The lookup wants the exact name: a different case, a part of a name or a trailing space
    // gives no value.
    for (const char* bad : {"", "genie", "Zorid", "SporeZirove "}) EXPECT_FALSE(BossDeathControl::BranchFromName(bad)) << bad;
}

TEST_F(DefeatBranchesTest, TheMusicFadesOnlyForTheGenieAndTheEnchantress)
{
    struct Case {
        Anim branch;
        bool fades;
    };
    for (const Case& k : {Case{Anim::Genie, true}, Case{Anim::Enchantress, true}, Case{Anim::ZoridOzavuv, false},
                          Case{Anim::BlackZirove, false}, Case{Anim::SporeZirove, false}}) {
        // With no sequence alive the answer is no. From the second case on, this also shows that
        // the previous sequence's answer went away with it.
        EXPECT_FALSE(BossDeathControl::ShouldFadeOutMusic());
        BossDeathControl& c = Make(k.branch);
        EXPECT_EQ(BossDeathControl::ShouldFadeOutMusic(), k.fades) << BossDeathControl::BranchName(k.branch);
        engine::Destroy(&c.GetObject());
        // The step lets the destruction finish, so the next case starts without a current
        // sequence.
        StepFixed();
    }
}

TEST_F(DefeatBranchesTest, TheDrillOffItsWallBouncesTwiceAndLandsOnlyOnItsMark)
{
    struct Case {
        float startX;
        float scaleX;
    };
    // The level's left edge is at x 0, its top at y 0: the mark is x 219.9256, the floor y -640.
    for (const Case& k : {Case{400.0f, 1.0f}, Case{150.0f, -1.0f}, Case{222.0f, 1.0f}}) {
        SCOPED_TRACE(k.startX);
        // The events are collected by the fixture over the whole test, so they are cleared for the
        // counts of exactly one below to hold in each case.
        events.clear();
        engine::LogCapture log;
        BossDeathControl& c = Make(Anim::ZoridOzavuv, {k.startX, -600.0f, 0.0f}, k.scaleX);
        // The floor height, the mark and the lightning offset are read after one step, once the
        // sequence has started in the level.
        StepFixed();
        EXPECT_FLOAT_EQ(c.GetLandedY(), -640.0f);
        EXPECT_FLOAT_EQ(c.GetZoridOzavuvTargetX(), 219.9256f);
        EXPECT_FLOAT_EQ(c.m_LightningOffset.y, 36.0f);
        EXPECT_TRUE(c.m_DisplayTransform->ActiveSelf());
        EXPECT_FALSE(c.IsUsingSkipInput()) << "the drill's ending is never skipped";
        // Calls the skip anyway, although the input is not offered. The full flight, both bounces
        // and the absence of the skip's log line further down show that it changes nothing.
        c.OnSkip();
        // Read on the landing event, which the sequence raises once its landing has played.
        struct Landing {
            // The starting values are ones the checks reject (a tilt of -1, still rotating, phase
            // 0), so a landing event that is not raised cannot pass for a good landing.
            engine::Vec3 at;
            float tilt = -1.0f;
            bool rotating = true;
            std::vector<float> bounces;
            int effects = 0;
            int phase = 0;
        } landing;
        // Reads through Instance while the event is being raised, when the sequence is still
        // alive; after the loop there would be nothing left to read. The listener writes to a
        // local by reference, so it is removed before that local goes out of scope.
        const uint64_t token = BossDeathControl::OnDKLandEvent.AddListener([&landing] {
            const BossDeathControl* s = BossDeathControl::Instance;
            landing = {s->m_DisplayTransform->Position(), s->m_DKAngle, s->m_DKShouldRotate, s->m_DKBounceSpeeds,
                       s->m_DKBounceEffects, s->Phase()};
        });
        int steps = 0;
        while (BossDeathControl::Instance == &c && steps++ < 3000) {
            EXPECT_FALSE(c.IsUsingSkipInput());
            Step(c);
        }
        BossDeathControl::OnDKLandEvent.RemoveListener(token);
        EXPECT_EQ(BossDeathControl::Instance, nullptr);
        EXPECT_EQ(landing.phase, 7);
        // An exact comparison, unlike its neighbours, because the last move sets x to the mark
        // itself and does not merely come near it.
        EXPECT_EQ(landing.at.x, 219.9256f) << "exactly on the mark";
        EXPECT_FLOAT_EQ(landing.at.y, -640.0f);
        EXPECT_FLOAT_EQ(landing.tilt, 0.0f);
        EXPECT_FALSE(landing.rotating) << "upright for good";
        ASSERT_EQ(landing.bounces.size(), 2u);
        EXPECT_FLOAT_EQ(landing.bounces[0], 2.3f);
        EXPECT_FLOAT_EQ(landing.bounces[1], 1.65f);
        EXPECT_GE(landing.effects, 3) << "the impact's touch-down and both bounces";
        const Seen seen = RunToEnd(c);
        EXPECT_EQ(Count("land"), 1);
        EXPECT_EQ(Count("flash"), 1);
        EXPECT_FALSE(seen.gemCollect) << "no jewel for the drill";
        EXPECT_TRUE(room->m_DefeatSequenceDone);
        // Two cutscenes are asked for, the landed ending and then the shared one. Neither exists
        // here, and the sequence must log each once and still finish.
        EXPECT_EQ(log.Count("defeat branch: ZoridOzavuv end cutscene not built"), 1);
        EXPECT_EQ(log.Count("defeat branch: ZORID_OZAVUV_END cutscene not built"), 1);
        EXPECT_EQ(log.Count("boss defeat skipped"), 0);
    }
}

TEST_F(DefeatBranchesTest, TheDrillOnItsWallShowsNoDisplayRaisesNoLandingAndEndsWhenItsCutsceneIsMissing)
{
    // Set before the sequence is made, so its first step already sees the drill on the wall.
    // TearDown drops the hook again.
    DefeatBranchLinks::Get().drillBossOnWall = [] { return true; };
    engine::LogCapture log;
    BossDeathControl& c = Make(Anim::ZoridOzavuv, {400.0f, -600.0f, 0.0f});
    StepFixed();
    EXPECT_TRUE(c.IsZoridOzavuvOnWallSequence());
    EXPECT_FALSE(c.m_DisplayTransform->ActiveSelf());
    EXPECT_FLOAT_EQ(c.m_LightningOffset.y, 4.0f);
    const Seen seen = RunToEnd(c);
    EXPECT_EQ(BossDeathControl::Instance, nullptr);
    // Phase 7 starts nothing on the wall: the sequence leaves on that very step (the log below).
    EXPECT_EQ(seen.phases, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The wall form shares phases 1 to 6 with the flying one, so it is this flag and the missing
    // landing event that tell the two apart.
    EXPECT_FALSE(seen.impact) << "nothing flies";
    EXPECT_EQ(Count("land"), 0);
    EXPECT_TRUE(room->m_DefeatSequenceDone);
    EXPECT_EQ(log.Count("defeat branch: ZORID_OZAVUV_END cutscene not built"), 1);
}

TEST_F(DefeatBranchesTest, TheBlackZiroveSinksKeepsInsideTheScreenAndResetsTheRunToTheOverworld)
{
    struct Case {
        bool shovel;
        bool cutscenePlayer;
    };
    for (const Case& k : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(k.shovel);
        resets.clear();
        engine::LogCapture log;
        InGameCutscenePlayer* player = k.cutscenePlayer ? &InGameCutscenePlayer::Create() : nullptr;
        CameraController& camera = MakeCamera({0.0f, 0.0f, -10.0f});
        // The boss starts 20 inside this edge and may go no nearer than 16, so the knock to the
        // right soon brings it against the limit.
        const float right = camera.GetScreenRight();
        // Right of the hero (scale -1): knocked toward the screen's right edge.
        BossDeathControl& c = Make(Anim::BlackZirove, {right - 20.0f, 0.0f, 0.0f}, -1.0f);
        // Switched on deliberately: the check that no jewel was collected then shows that the
        // branch leaves the collect out even when it is asked for.
        c.m_UseGemCollect = true;
        engine::SceneObject* shovel = nullptr;
        if (k.shovel) {
            // The sequence's shovel hangs inactive under the display. Being without a parent and
            // active is therefore the sign that it was thrown.
            shovel = &world.CreateObject("falling shovel", c.m_DisplayTransform.Get());
            shovel->AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
            shovel->SetActive(false);
        }
        // Starts far below any real distance, so the first sample replaces it.
        float maxX = -1e9f;
        Seen seen;
        for (int n = 0; n < 4000 && BossDeathControl::Instance == &c; ++n) {
            seen = Capture(c);
            Step(c);
            // Instance is checked again because the step just taken may have ended the sequence,
            // and the display would be gone with it. The distance is measured from the present
            // edge, since the camera can move during the sequence.
            if (BossDeathControl::Instance == &c) maxX = std::max(maxX, c.m_DisplayTransform->Position().x - camera.GetScreenRight());
            if (shovel && !shovel->Parent() && shovel->ActiveSelf()) {
                const engine::Vec2 v = shovel->GetComponent<engine::Rigidbody>()->Velocity();
                EXPECT_FLOAT_EQ(v.x, -10.0f) << "thrown to the side it was knocked toward";
                EXPECT_FLOAT_EQ(v.y, 30.0f);
                EXPECT_NEAR(shovel->GetComponent<engine::Rigidbody>()->AngularVelocity(), -120.0f, 0.5f);
                shovel = nullptr;   // checked once, as thrown
            }
        }
        EXPECT_EQ(BossDeathControl::Instance, nullptr);
        // Against the edge, 16 inside it (the camera settles by a unit after the step that clamps).
        EXPECT_NEAR(maxX, -16.0f, 1.01f) << "16 inside the screen's edge";
        // The loop clears the pointer when it sees the throw, so a shovel that stayed on the boss
        // would still be set here. In the case without one it is null from the start.
        EXPECT_EQ(shovel, nullptr) << "the shovel was thrown";
        EXPECT_FALSE(seen.gemCollect) << "no jewel collect";
        // Exactly one reset: the run's results are saved and it counts as the end of the game, but
        // it neither goes back to the title nor clears the cutscene statics.
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_FALSE(resets[0].backToTitle);
        EXPECT_TRUE(resets[0].saveDigResults);
        EXPECT_FALSE(resets[0].resetCutsceneStatics);
        EXPECT_FALSE(resets[0].interrupted);
        EXPECT_TRUE(resets[0].endOfGame);
        EXPECT_EQ(log.Count("defeat branch: BlackZirove returns to the overworld"), 1);
        EXPECT_TRUE(room->m_DefeatSequenceDone);
        // The overworld it returns to opens with the pre-credits cutscene.
        if (player) {
            EXPECT_TRUE(player->willPlayPreCreditsCutscene);
            engine::Destroy(&player->GetObject());
        } else {
            EXPECT_EQ(log.Count("no cutscene player; the overworld opens without the pre-credits cutscene"), 1);
        }
        // Removes this case's camera so that the next one measures the screen edge with its own.
        engine::Destroy(&camera.GetObject());
        StepFixed();
    }
}

TEST_F(DefeatBranchesTest, TheGenieSnapsThenTheOwlCelebratesAndTheHeroGoesBackToTheSideRoom)
{
    struct Case {
        bool skip;
    };
    for (const Case& k : {Case{false}, Case{true}}) {
        SCOPED_TRACE(k.skip);
        events.clear();
        int teleports = 0;
        // The hook below refers to this case's counter, so the one from the previous case, whose
        // counter is gone, is dropped first.
        DefeatBranchLinks::Get() = DefeatBranchLinks::Hooks{};
        DefeatBranchLinks::Get().genieTeleportBack = [&teleports] { ++teleports; };
        BossDeathControl& c = Make(Anim::Genie);
        EXPECT_FALSE(c.m_UsePlayerFall) << "the arena has no room below";
        int snapAt = -1, owlAt = -1, steps = 0;
        Seen seen;
        while (BossDeathControl::Instance == &c && steps < 4000) {
            // Skips once, in phase 3: setting the skipping flag makes this condition false on the
            // following steps.
            if (k.skip && c.Phase() == 3 && !c.IsSkippingSequence()) {
                c.SetSkippingSequence(true);
                c.OnSkip();
            }
            seen = Capture(c);
            Step(c);
            ++steps;
            // Keeps the number of the first step after which the event was seen. Both numbers are
            // taken the same way, so their difference is the true gap between snap and owl.
            if (snapAt < 0 && Count("snap") == 1) snapAt = steps;
            if (owlAt < 0 && Count("owl") == 1) owlAt = steps;
        }
        EXPECT_EQ(BossDeathControl::Instance, nullptr);
        EXPECT_EQ(teleports, 1);
        EXPECT_TRUE(room->m_DefeatSequenceDone);
        if (k.skip) {
            EXPECT_EQ(Count("snap"), 0) << "a skip in the fade never reaches the genie's own ending";
            // Covered, 0.8 s more than the normal hold plus a second, then uncovered.
            EXPECT_GE(steps, static_cast<int>((0.8f + 1.0f) / 0.02f));
        } else {
            ASSERT_GT(snapAt, 0);
            // Comparing the whole list checks the order and also that nothing was raised twice.
            EXPECT_EQ(events, (std::vector<std::string>{"flash", "snap", "owl"}));
            // 50 steps of 0.02 s make one second; two steps either way are allowed.
            EXPECT_NEAR(owlAt - snapAt, 50, 2) << "the owl a second after the snap";
            EXPECT_TRUE(seen.celebrate);
        }
    }
}

TEST_F(DefeatBranchesTest, TheEnchantressNeverFreezesGoesOneFourSevenAndReachesTheTombRoom)
{
    enum class Player { NONE, FREE, BUSY };
    struct Case {
        const char* what;
        bool tomb;
        Player player;
        int skipAtPhase7Step;   // -1: no skip
    };
    const Case cases[] = {
        {"no tomb room", false, Player::FREE, -1},
        {"tomb room and its cutscene", true, Player::FREE, -1},
        {"tomb room, no cutscene player", true, Player::NONE, -1},
        {"tomb room, the player busy with another cutscene", true, Player::BUSY, -1},
        {"skipped", true, Player::FREE, 20},
    };
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    using CutsceneObject::ID;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        events.clear();
        engine::LogCapture log;
        // The stage is shared by all the cases, so the previous case's tomb has to leave the list.
        // Otherwise "no tomb room" would not hold for a case that wants none.
        stage.levels.clear();
        Level* tomb = nullptr;
        if (k.tomb) {
            tomb = &world.CreateObject("tomb").AddComponent<Level>();
            tomb->m_SpecialType = SpecialRoomType::TOMB_ROOM;
            // Starts switched off, so finding it active at the end shows that the sequence
            // switched it on.
            tomb->GetObject().SetActive(false);
            stage.levels.push_back(tomb);
        }
        InGameCutscenePlayer* player = k.player == Player::NONE ? nullptr : &InGameCutscenePlayer::Create();
        BossDeathControl& c = Make(Anim::Enchantress);
        // Keeps the highest count over the run, because the figures are taken back at the end when
        // their cutscene does not play, and a look afterwards would find none.
        size_t mostFigures = 0;
        int phase7Steps = 0;
        int frozenSteps = 0;
        Seen seen;
        for (int n = 0; n < 4000 && BossDeathControl::Instance == &c; ++n) {
            seen = Capture(c);
            if (TimeScaleBypass::IsHeld(BossDeathControl::kFreezeId)) ++frozenSteps;
            EXPECT_FALSE(c.m_Lightning->GetObject().ActiveSelf()) << "no bolt";
            if (c.Phase() >= 1) {
                EXPECT_FALSE(c.m_WhiteSpin->ActiveSelf()) << "no white spin";
            }
            // The counter goes up in phase 7 alone, since the left side of the condition is tested
            // first. It starts at 1 and so cannot match the -1 of the cases without a skip.
            if (c.Phase() == 7 && ++phase7Steps == k.skipAtPhase7Step) {
                c.SetSkippingSequence(true);
                c.OnSkip();
            }
            // Another cutscene still plays when the sequence reaches the tomb room.
            if (k.player == Player::BUSY && phase7Steps == 800 && c.Phase() == 7) {
                // Step 800 is 50 before the sequence leaves for the tomb at 850, late enough for
                // this cutscene to be still playing then. The counter passes 800 once in phase 7,
                // so it is started once.
                ASSERT_TRUE(player->PlayCutscene(ID::CUT_SNOW_1, level));
            }
            if (player) mostFigures = std::max(mostFigures, player->AdditionalObjectsOf(ID::ENCHANTRESS_END).size());
            // The world's own step is enough, because this branch holds no freeze; the count of
            // frozen steps below checks that.
            StepFixed();
        }
        if (player) { EXPECT_EQ(mostFigures, 4u) << "the figures come with the defeat"; }
        EXPECT_EQ(BossDeathControl::Instance, nullptr);
        // Phases 2, 3, 5 and 6 are left out, which is also why the ordinary flash is not raised
        // and the enchantress has one of her own.
        EXPECT_EQ(seen.phases, (std::vector<int>{1, 4, 7}));
        EXPECT_EQ(frozenSteps, 0);
        EXPECT_EQ(Count("flash"), 0);
        EXPECT_EQ(Count("enchantress flash"), 1);
        if (k.skipAtPhase7Step < 0) {
            // 850 steps, then a one-second white fade (no canvas here: at once).
            EXPECT_GE(phase7Steps, BossDeathControl::EnchantressDefeatTime);
        } else {
            EXPECT_LT(phase7Steps, BossDeathControl::EnchantressDefeatTime) << "the skip goes to the tomb at once";
        }
        EXPECT_TRUE(room->m_DefeatSequenceDone);
        // The cutscene needs both a tomb room and a player that is free. A skipped sequence still
        // plays it, since the skip shortens the wait and not the ending.
        const bool plays = k.tomb && k.player == Player::FREE;
        if (!k.tomb) { EXPECT_EQ(log.Count("the stage has no TOMB_ROOM level"), 1); }
        if (tomb) { EXPECT_TRUE(tomb->GetObject().ActiveSelf()) << "the tomb room is switched on"; }
        if (k.tomb && !plays) { EXPECT_EQ(log.Count("defeat branch: ENCHANTRESS_END cutscene not built"), 1); }
        if (player) {
            EXPECT_EQ(log.Count("playing cutscene ENCHANTRESS_END"), plays ? 1 : 0);
            if (plays) {
                EXPECT_EQ(player->GetCurrentCutsceneID(), ID::ENCHANTRESS_END);
                ASSERT_NE(player->CurrentInstance(), nullptr);
                EXPECT_EQ(player->CurrentInstance()->level, tomb) << "it plays in the tomb room";
                EXPECT_EQ(player->AdditionalObjectsOf(ID::ENCHANTRESS_END).size(), 4u) << "its figures play in it";
            } else {
                // Without the cutscene its figures are taken back.
                EXPECT_TRUE(player->AdditionalObjectsOf(ID::ENCHANTRESS_END).empty());
                EXPECT_EQ(log.Count("the actors of ENCHANTRESS_END taken back"), 1);
            }
            // Also ends the other cutscene of the busy case, so that none is running when its
            // player is destroyed.
            player->StopCutscene(true);
            engine::Destroy(&player->GetObject());
        }
        if (tomb) engine::Destroy(&tomb->GetObject());
        StepFixed();
    }
}

} // namespace
