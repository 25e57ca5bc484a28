/*
 * Kills a hero with a lethal hit and steps frames to check what follows: the time freeze, the
 * closing circle, the hand-over to the end-of-run panel, and the ways out by digging again, going
 * back to the surface or reviving. Kill returns the sequence that the hit enabled, and RunUntil
 * carries each test to the moment it wants to look at. Drawing is read from the recorder behind
 * DeathCanvasLink, timers and states from the sequence's own fields. Tests that loop over several
 * heroes switch the sequence off, destroy the hero and give back the death lock before the next
 * case.
 */
#include <gtest/gtest.h>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"
#include "foundation/util/TimeScaleBypass.hpp"
#include "hero/HeroDigTestSupport.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/PlayerReviveEffects.hpp"
#include "player/hero/links/HeroGearLink.hpp"

using digtest::HeroDigTest;

namespace {

// Fifty frames make a second, so frame counts below convert directly: 10 frames are 0.2 s, 100
// frames are 2 s.
constexpr double kFrame = 0.02;   // real seconds per rendered frame

// Notes, after everything else in a frame has stepped, whether the panel was still not shown
// although the hand-over had happened.
class LateProbe : public engine::Component {
public:
    // Null until the test assigns it after adding the component; until then the late update does
    // nothing.
    PlayerDeathSequence* sequence = nullptr;
    bool sawHandOverBeforePanel = false;

protected:
    void OnLateUpdate() override
    {
        // The flag latches. A single late update with the destination reached and no panel
        // recorded is enough, so the test can still read it after the panel has opened.
        if (sequence && sequence->m_HasReachedDestination && DeathCanvasLink::Recorder().panelsShown == 0) {
            sawHandOverBeforePanel = true;
        }
    }
};

class PlayerDeathSequenceTest : public HeroDigTest {
protected:
    PlayerDeathSequenceTest()
    {
        // The recorder is shared between tests. Without a blank one, a panel counted earlier would
        // end the waits for panelsShown at once.
        DeathCanvasLink::Recorder() = RecordedDeathCanvas{};
        StageController::Stage = 1;
    }
    ~PlayerDeathSequenceTest() override
    {
        // Game speed, stage number and the effect template are global. One test halves the speed
        // and another registers unusable effects under the death effect's name, so all three are
        // put back here.
        StageLink::GameSpeed() = 1.0f;
        StageController::Stage = 0;
        PlayerDeathSequence::RegisterDeathEffectTemplate();
    }
    PlayerDeathSequence& Kill(Player& p)
    {
        // Health equals the damage, 2 - 2 = 0, so this one hit is lethal. The sequence is expected
        // to be enabled as soon as GetHurt returns, before another frame runs.
        StageController::SetHealth(2);
        EXPECT_TRUE(p.GetHurt(nullptr, 2, false, nullptr));
        PlayerDeathSequence& sequence = *p.DeathSequence();
        EXPECT_TRUE(sequence.IsEnabled());
        return sequence;
    }
    // Runs frames until the condition holds; the number of frames, or -1 after the limit.
    int RunUntil(const std::function<bool()>& done, int limit = 2000)
    {
        // The condition is tested before each frame, so one that already holds gives 0 and runs
        // nothing; callers therefore check for >= 0. The default limit of 2000 frames is 40 s of
        // real time.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            RunFrame(kFrame);
        }
        return -1;
    }
};

TEST_F(PlayerDeathSequenceTest, TheHitPauseLastsAFifthOfASecondOfGameSpeedTime)
{
    struct Case {
        float speed;
        int frames;
    };
    // The pause counts time scaled by game speed. At 1.0 a frame adds 0.02 s and 0.2 s takes 10
    // frames; at 0.5 it adds 0.01 s and takes 20.
    for (const Case& c : {Case{1.0f, 10}, Case{0.5f, 20}}) {
        SCOPED_TRACE(c.speed);
        StageLink::GameSpeed() = c.speed;
        Player& p = MakeHero();
        PlayerDeathSequence& sequence = Kill(p);
        EXPECT_TRUE(TimeScaleBypass::IsHeld(PlayerDeathSequence::kFreezeId));
        // The pause time is negative until the pause begins, so reaching zero or more marks its
        // start. The freeze is already held before that, from the hit on.
        ASSERT_GE(RunUntil([&] { return sequence.m_HitPauseTime >= 0.0f; }), 0) << "the effect's flash starts the pause";
        EXPECT_TRUE(TimeScaleBypass::IsHeld(PlayerDeathSequence::kFreezeId));
        const int frames = RunUntil([&] { return sequence.m_HasFinishedInitialFreeze; });
        // One frame of slack: 10 or 11 at full speed, 20 or 21 at half.
        EXPECT_GE(frames, c.frames);
        EXPECT_LE(frames, c.frames + 1);
        EXPECT_FALSE(TimeScaleBypass::IsHeld(PlayerDeathSequence::kFreezeId));
        // The next case makes a new hero in the same world. The old sequence is stopped before its
        // hero goes, the input lock taken by the death is released by hand, and one more frame
        // runs to finish the clean-up.
        sequence.SetEnabled(false);
        engine::Destroy(&p.GetObject());
        service->EnableInput(Player::kDeathLock);
        RunFrame(kFrame);
    }
}

TEST_F(PlayerDeathSequenceTest, TheCircleClosesOnTheHeroAndThePanelOpensAtTheEndOfTheFrame)
{
    struct Case {
        bool right;
        float offset;
    };
    for (const Case& c : {Case{true, 7.0f}, Case{false, -7.0f}}) {
        SCOPED_TRACE(c.right ? "facing right" : "facing left");
        DeathCanvasLink::Recorder() = RecordedDeathCanvas{};
        Player& p = MakeHero();
        p.m_GoingRight = c.right;
        PlayerDeathSequence& sequence = Kill(p);
        LateProbe& probe = world.CreateObject("probe").AddComponent<LateProbe>();
        probe.sequence = &sequence;
        ASSERT_GE(RunUntil([&] { return p.IsState(Player::DEAD); }), 0);
        EXPECT_FLOAT_EQ(PlayerDeathSequence::GetOffsetX(), c.offset);

        const RecordedDeathCanvas& canvas = DeathCanvasLink::Recorder();
        ASSERT_GE(RunUntil([&] { return sequence.m_State == PlayerDeathSequence::STATE::BIG_CIRCLE; }), 0);
        EXPECT_EQ(sequence.m_DeathTimer, 70);
        EXPECT_TRUE(canvas.backgroundActive);
        EXPECT_FLOAT_EQ(canvas.bigSize, 336.0f) << "350 closes by 14 in the first step";
        const engine::Vec3 hero = p.GetObject().Position();
        // The centre follows the hero with a fixed shift plus the facing offset: a hero at x = 0
        // gives 272 facing right and 258 facing left.
        EXPECT_FLOAT_EQ(canvas.bigCenter.x, c.offset + 265.0f + hero.x);
        EXPECT_FLOAT_EQ(canvas.bigCenter.y, hero.y + 273.0f);
        // Starts with the 336 just drawn. The loop then adds the size after every frame, including
        // the frame that leaves the big-circle state, so the last entry is the size that ended it.
        std::vector<float> sizes = {canvas.bigSize};
        while (sequence.m_State == PlayerDeathSequence::STATE::BIG_CIRCLE) {
            RunFrame(kFrame);
            sizes.push_back(sequence.m_CircleSize);
        }
        for (size_t i = 1; i < sizes.size(); ++i) {
            const float step = sizes[i - 1] - sizes[i];
            // Each frame must close the circle by 4 to 14, with a little room for float
            // subtraction. Going from 336 to below 54 therefore takes between 21 and 71 frames.
            EXPECT_GE(step, 4.0f - 1e-4f) << i;
            EXPECT_LE(step, 14.0f + 1e-4f) << i;
        }
        // The state ends on the first size below 54, not on 54 itself: the entry before the last
        // must still be at least 54.
        EXPECT_GE(sizes[sizes.size() - 2], 54.0f);
        EXPECT_LT(sizes.back(), 54.0f);
        EXPECT_FALSE(canvas.bigShown);
        EXPECT_TRUE(canvas.smallShown);
        // The second size stays 6 wider than the first: a circle that stopped at 50 is drawn with
        // 56.
        EXPECT_FLOAT_EQ(canvas.bigSize2, sizes.back() + 6.0f);

        // No camera to pan: the failsafe hands over at small-circle step 201.
        engine::LogCapture log;
        ASSERT_GE(RunUntil([&] { return canvas.panelsShown > 0; }), 0);
        EXPECT_EQ(sequence.m_SmallCircleTimer, 201);
        EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, PlayerDeathSequence::kFailsafeWarning));
        EXPECT_TRUE(probe.sawHandOverBeforePanel) << "the panel waits for the end of the frame";
        EXPECT_EQ(canvas.panelsShown, 1);
        // One more frame shows that the panel is opened once and not again on every later frame.
        RunFrame(kFrame);
        EXPECT_EQ(canvas.panelsShown, 1);
        sequence.SetEnabled(false);
        engine::Destroy(&probe.GetObject());
        engine::Destroy(&p.GetObject());
        service->EnableInput(Player::kDeathLock);
        RunFrame(kFrame);
    }
}

TEST_F(PlayerDeathSequenceTest, AHurtAnimationOnTheFirstDeadStepJumpsToFifty)
{
    Player& p = MakeHero();
    PlayerDeathSequence& sequence = Kill(p);
    ASSERT_GE(RunUntil([&] { return p.IsState(Player::DEAD); }), 0);
    p.PlayAnimation("hurt", true);
    const int before = sequence.m_DeathTimer;
    // From 49 an ordinary step would also land on 50 and the jump would prove nothing, so the
    // timer has to be lower than that.
    ASSERT_LT(before, 49);
    // Stops at the first change, so the value checked is the result of a single step. If the timer
    // never moved, the next check would fail.
    RunUntil([&] { return sequence.m_DeathTimer > before; });
    EXPECT_EQ(sequence.m_DeathTimer, 50);
}

TEST_F(PlayerDeathSequenceTest, AHeroWhoWillReviveNeverSeesTheCircle)
{
    Player& p = MakeHero();
    p.m_GenieRevivesLeft = 1;
    PlayerDeathSequence& sequence = Kill(p);
    // The sequence switches itself off when the revive takes over. The revive effects then run by
    // themselves, the one revive is spent and the hero is back with 1 health.
    ASSERT_GE(RunUntil([&] { return !sequence.IsEnabled(); }), 0);
    EXPECT_FALSE(DeathCanvasLink::Recorder().backgroundActive);
    EXPECT_FALSE(p.IsDead());
    EXPECT_EQ(p.m_GenieRevivesLeft, 0);
    EXPECT_TRUE(p.ReviveEffects()->IsSequenceRunning());
    EXPECT_EQ(StageController::Health(), 1);
}

TEST_F(PlayerDeathSequenceTest, DigAgainFadesInStepsOfThreeHundredthsEvenIfTheAnimatorStaysActive)
{
    Player& p = MakeHero();
    PlayerDeathSequence& sequence = Kill(p);
    engine::LogCapture log;
    // Too early, as no panel has been shown yet. The call leaves a warning and the death goes on:
    // the wait below still reaches the panel.
    sequence.GoToEnd(false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "before the end-of-run panel was shown"));
    ASSERT_GE(RunUntil([&] { return DeathCanvasLink::Recorder().panelsShown > 0; }), 0);
    sequence.GoToEnd(false);
    sequence.GoToEnd(false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "called twice"));
    // The hero's animator object stays active: after 2 s the fade starts anyway.
    std::vector<float> alphas;
    // 200 frames are 4 s: 100 for the 2 s wait and the rest for the fade, which needs 34 steps.
    for (int i = 0; i < 200 && (alphas.empty() || alphas.back() < 1.0f); ++i) {
        RunFrame(kFrame);
        const float a = DeathCanvasLink::Recorder().fillAlpha;
        // Zero and repeated values are skipped, so the list holds one entry per fade step however
        // many frames lie between two steps.
        if (a > 0.0f && (alphas.empty() || a != alphas.back())) alphas.push_back(a);
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "still active after 2 s"));
    ASSERT_FALSE(alphas.empty());
    EXPECT_FLOAT_EQ(alphas.front(), 0.03f);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i] - alphas[i - 1], 0.03f, 1e-5f);
    // The fade ends on the first step that reaches full: 33 steps give 0.99, the 34th gives 1.02,
    // which is still below 1.03.
    EXPECT_GE(alphas.back(), 1.0f);
    EXPECT_LT(alphas.back(), 1.03f);
}

TEST_F(PlayerDeathSequenceTest, BackToTheSurfaceClosesTheCircleAfterTwoSeconds)
{
    Player& p = MakeHero();
    PlayerDeathSequence& sequence = Kill(p);
    ASSERT_GE(RunUntil([&] { return DeathCanvasLink::Recorder().panelsShown > 0; }), 0);
    const float handedOverAt = sequence.m_CircleSize;
    sequence.GoToEnd(true);
    const RecordedDeathCanvas& canvas = DeathCanvasLink::Recorder();
    std::vector<float> sizes;
    // 150 frames are 3 s: about 100 pass in the wait, which leaves some 50 for the circle to close
    // completely.
    for (int i = 0; i < 150; ++i) {
        RunFrame(kFrame);
        if (canvas.bigShown) sizes.push_back(canvas.bigSize);
    }
    ASSERT_FALSE(sizes.empty());
    // Counts the frames without the big circle. 2 s are 100 frames; 99 allows for one frame at the
    // edge.
    EXPECT_GE(150 - static_cast<int>(sizes.size()), 99) << "it waits 2 s";
    EXPECT_FALSE(canvas.smallShown);
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_FLOAT_EQ(sizes[0], handedOverAt) << "shown again where it stopped";
    // The second size may be up to 4 larger than the first, so the shrinking is checked from the
    // third entry on.
    EXPECT_LE(sizes[1], handedOverAt + 4.0f);
    for (size_t i = 2; i < sizes.size(); ++i) EXPECT_LE(sizes[i], sizes[i - 1]) << i;
    EXPECT_FLOAT_EQ(canvas.bigSize, 0.0f);
    EXPECT_FLOAT_EQ(canvas.bigSize2, 0.0f);
    EXPECT_FLOAT_EQ(canvas.bigCenter.x, 0.0f) << "the material is reset";
}

TEST_F(PlayerDeathSequenceTest, WithoutAUsableDeathEffectTheHitPauseStartsAtOnce)
{
    struct Case {
        const char* name;
        engine::TemplateBuilder effect;
    };
    const Case cases[] = {
        {"no animator", [](engine::SceneObject&, const engine::Value&) {}},
        {"an \"anim\" of 4 frames",
         [](engine::SceneObject& root, const engine::Value&) {
             Animated::ANIMATION a = Animated::ANIMATION::FromClip(*engine::AnimationLibrary::FindOrPlaceholder("short effect", 4, 12.0f));
             // The name is the expected one, so what makes this effect unusable is its length of 4
             // frames.
             a.name = "anim";
             root.AddComponent<Animated>().AddAnimation(std::move(a));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the template under the death effect's own name. This has to happen before the
        // kill, which reports the error and starts the pause without another frame.
        engine::Templates::Register(std::string(PlayerDeathSequence::kDeathEffectTemplate), c.effect);
        Player& p = MakeHero();
        engine::LogCapture log;
        PlayerDeathSequence& sequence = Kill(p);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "the hit pause starts at once"));
        EXPECT_GE(sequence.m_HitPauseTime, 0.0f);
        // 20 frames are 0.4 s, twice the length of the pause, so a freeze that was never released
        // fails here quickly.
        ASSERT_GE(RunUntil([&] { return !TimeScaleBypass::IsHeld(PlayerDeathSequence::kFreezeId); }, 20), 0)
            << "\"default\" is released";
        sequence.SetEnabled(false);
        engine::Destroy(&p.GetObject());
        service->EnableInput(Player::kDeathLock);
        RunFrame(kFrame);
    }
}

TEST_F(PlayerDeathSequenceTest, AReviveByOtherMeansEndsTheSequence)
{
    Player& p = MakeHero();
    PlayerDeathSequence& sequence = Kill(p);
    ASSERT_GE(RunUntil([&] { return p.IsState(Player::DEAD); }), 0);
    // A copy of the handle, which turns false once its object is destroyed. The later check thus
    // follows the effect itself and not whatever the sequence's field holds by then.
    const engine::Handle<engine::SceneObject> effect = sequence.m_DeathEffect;
    EXPECT_TRUE(effect);
    p.ReviveOnBossDefeat();
    RunFrame(kFrame);
    EXPECT_FALSE(sequence.IsEnabled());
    EXPECT_FALSE(effect) << "the death effect goes";
    EXPECT_FALSE(p.IsDead());
    EXPECT_EQ(StageController::Health(), 1);
    // Both holds of the death must end with it: a lock left over would keep input off, and a
    // freeze left over would keep time stopped.
    EXPECT_FALSE(service->IsLockHeld(Player::kDeathLock));
    EXPECT_FALSE(TimeScaleBypass::IsHeld(PlayerDeathSequence::kFreezeId));
}

} // namespace

namespace {
// The final guard's picker as the hero's gear link answers it: it opens, and stays open until closed.
class DeathSequenceFinalGuardLink : public IHeroGearLink {
public:
    bool OpenFinalGuardPicker(Player& /*hero*/) override
    {
        // Counted even when nothing is offered: that case expects one attempt and no hold.
        ++opens;
        open = offers;
        return offers;
    }
    bool FinalGuardPickerOpen() const override { return open; }
    bool offers = true;
    bool open = false;
    int opens = 0;
};
} // namespace

// At its 50th step a dying hero in the final guard is offered the keep-one-item picker; the
// sequence waits while it is open and goes on after the pick.
TEST_F(PlayerDeathSequenceTest, TheFinalGuardsPickerOpensAtStepFiftyAndHoldsTheSequence)
{
    struct Case {
        const char* name;
        Player::ArmourType armour;
        bool revives;
        bool offers;   // the picker has something to offer
        int opens;
        bool holds;
    };
    const Case cases[] = {
        {"final guard", Player::ArmourType::ARMOUR_FINAL_GUARD, false, true, 1, true},
        {"final guard, nothing to offer", Player::ArmourType::ARMOUR_FINAL_GUARD, false, false, 1, false},
        {"final guard, but a revive follows", Player::ArmourType::ARMOUR_FINAL_GUARD, true, true, 0, false},
        {"another armour", Player::ArmourType::ARMOUR_STALWART_PLATE, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeathSequenceFinalGuardLink link;
        link.offers = c.offers;
        HeroGearLink::Install(&link);
        Player& p = MakeHero();
        p.CurrentArmourType = c.armour;
        // With a revive to come the picker must not be offered at all, so that case expects zero
        // opens although the armour fits.
        p.m_GenieRevivesLeft = c.revives ? 1 : 0;
        PlayerDeathSequence& sequence = Kill(p);
        ASSERT_GE(RunUntil([&] { return sequence.m_DeathTimer >= 50; }), 0);
        // 30 frames are 0.6 s, long enough for a timer that is not held to move past 50, while a
        // held one stays at exactly 50.
        for (int i = 0; i < 30; ++i) RunFrame(kFrame);
        EXPECT_EQ(link.opens, c.opens);
        if (c.holds) {
            EXPECT_EQ(sequence.m_DeathTimer, 50) << "held while the picker is open";
            // Stands in for the pick. The timer must then run on to 70, where the circle starts,
            // without asking for the picker again.
            link.open = false;
            ASSERT_GE(RunUntil([&] { return sequence.m_DeathTimer >= 70; }), 0);
            EXPECT_EQ(link.opens, 1) << "once per death";
        } else {
            EXPECT_GT(sequence.m_DeathTimer, 50);
        }
        sequence.SetEnabled(false);
        engine::Destroy(&p.GetObject());
        service->EnableInput(Player::kDeathLock);
        RunFrame(kFrame);
        // The link is a local of this loop pass, so it is taken out before it goes out of scope;
        // otherwise the next hero could reach a dead object.
        HeroGearLink::Install(nullptr);
    }
}
