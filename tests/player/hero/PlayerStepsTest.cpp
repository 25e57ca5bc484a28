/*
 * Drives a live Player by fixed steps and direct handler calls, then checks its timers, states,
 * sounds and side effects. The fixture swaps the hero's two sound callbacks for recorders and
 * holds a recording gear, which both supplies answers the hero acts on (relic usable, ring ready,
 * mud) and logs what the hero asked for. Many tests walk a table of cases: set the fields, act,
 * compare, then undo what would leak into the next case. Gold, health, stage number and the water
 * sampler are shared statics, so they outlast a hero and are put back by the fixture or the test.
 */
#include <gtest/gtest.h>

#include <optional>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/links/GroundLinks.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "player/tools/WaterProjectileBuff.hpp"
#include "stage/StageController.hpp"

namespace {

class PlayerStepsTest : public herotest::HeroTest {
protected:
    geartest::GearScope scope;
    // Bound to a member of scope, so scope has to stay declared before it: members are initialised
    // in declaration order.
    geartest::RecordingGear& gear = scope.gear;
    // Holds plain and pitched sounds alike, while pitches grows only with the pitched ones; the
    // same index in the two lists need not mean the same sound.
    std::vector<std::string> sounds;
    std::vector<float> pitches;

    ~PlayerStepsTest() override
    {
        // Samplers installed by the tests capture locals of the test body by reference, so none
        // may stay installed once that body has returned.
        GroundLinks::SetWaterSampler(nullptr);
        StageController::GoldInRun = 0;
        StageController::SetHealth(StageController::kStartHealth);
        Player::CHEAT_INMORTALMODE = false;
    }

    // Use this instead of MakeHero when a test reads sounds or pitches. The callbacks capture the
    // fixture, and the lists keep growing across heroes until a test clears them.
    Player& Hero(engine::Vec2 at = {0.0f, 0.0f})
    {
        Player& p = MakeHero(at);
        p.m_Effects.playSound = [this](std::string_view s, float) { sounds.emplace_back(s); };
        p.m_Effects.playSoundPitched = [this](std::string_view s, float, float pitch) {
            sounds.emplace_back(s);
            pitches.push_back(pitch);
        };
        return p;
    }
    int Count(std::string_view name) const
    {
        int n = 0;
        // The comparison adds 1 or 0, so only exact name matches count: "player_land" does not
        // match "player_land_rock".
        for (const std::string& s : sounds) n += s == name;
        return n;
    }
    // Steps until the hero stands again (at most limit steps); the steps taken.
    int StepUntilGrounded(Player& p, int limit = 80)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            // Contact alone is not enough: the hero must also have left AIR. Counting starts at 1,
            // so the landing step itself is included and a result is never 0.
            if (p.IsGrounded() && !p.IsState(Player::AIR)) return i;
        }
        // A hero that never lands gives -1, which is why callers assert a result above 0.
        return -1;
    }
};

// Holds right during the freeze, so a step that went on past the ground test would show up as
// sideways speed or as moved timers.
TEST_F(PlayerStepsTest, AFrozenHeroStopsItsStepAfterTheGroundTest)
{
    Player& p = Hero();
    Settle();
    p.Freeze();
    ASSERT_TRUE(p.Frozen());
    const int teleport = p.m_TimeSinceLastTeleport;
    const int noDig = p.m_NoDigTimer;
    Hold("right");
    StepFixed(6);
    EXPECT_EQ(p.m_TimeSinceLastTeleport, teleport);
    EXPECT_EQ(p.m_NoDigTimer, noDig);
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 0.0f);
    EXPECT_TRUE(p.IsGrounded());   // the ground test still runs
    p.Unfreeze();
    // Right is still held from before the freeze, so the speed must pick up without a new press.
    StepFixed(3);
    EXPECT_GT(p.m_TimeSinceLastTeleport, teleport);
    EXPECT_GT(p.m_CurrentSidewayVelocity, 0.0f);
}

// Every case falls from the same height; only the water and the auto-step timer differ. A real
// landing plays exactly one sound, runs the ground callbacks and zeroes three bop counters, while
// an auto-step leaves all of that alone.
TEST_F(PlayerStepsTest, LandingEffectsAndWhatALandingClears)
{
    struct Case {
        const char* name;
        bool water;
        bool justAutoStepped;
        const char* sound;   // the one landing sound, or null
        bool callbackRuns;
    };
    const Case kCases[] = {
        {"a fall onto rock", false, false, "player_land_rock", true},
        {"a fall into water plays only the water", true, false, "player_land_water", true},
        {"an auto-step is no landing", false, true, nullptr, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        GroundLinks::SetWaterSampler([&](engine::Vec2 at) -> std::optional<WaterFlow> {
            // Only points with y strictly between 3 and 7 are wet, so a point near the start
            // height of 48 reads dry and the water is met late in the fall.
            if (c.water && at.y > 3.0f && at.y < 7.0f) return WaterFlow{};
            return std::nullopt;
        });
        Player& p = Hero({0.0f, 48.0f});
        // The callback and counters below are set only after the hero is known to be in AIR, so
        // that the coming landing is what uses them up.
        StepFixed(3);
        ASSERT_TRUE(p.IsState(Player::AIR));
        bool ran = false;
        p.AddGroundCallback([&] { ran = true; });
        p.m_BopAttacksForDynamoGauntlets = 3;
        p.m_BopAttacksForDynamoGreaves = 2;
        p.BopAttacksCausingDeathBeforeLanding = 1;
        // Written in mid-air, so this case falls like the others and differs only in how the
        // landing is judged.
        if (c.justAutoStepped) p.m_LastAutoStepTimer = -200;
        ASSERT_GT(StepUntilGrounded(p), 0);
        EXPECT_EQ(ran, c.callbackRuns);
        // Adding up all three names catches a second sound next to the expected one: in the water
        // case a rock sound as well would make the total 2.
        const int landSounds = Count("player_land_rock") + Count("player_land") + Count("player_land_water");
        EXPECT_EQ(landSounds, c.sound ? 1 : 0);
        if (c.sound) {
            EXPECT_EQ(Count(c.sound), 1);
        }
        // The counters start at 3, 2 and 1. The different values show which one was wrongly kept
        // or cleared.
        const int left = c.callbackRuns ? 0 : 3;
        EXPECT_EQ(p.m_BopAttacksForDynamoGauntlets, left);
        EXPECT_EQ(p.m_BopAttacksForDynamoGreaves, c.callbackRuns ? 0 : 2);
        EXPECT_EQ(p.BopAttacksCausingDeathBeforeLanding, c.callbackRuns ? 0 : 1);
        // Each case makes its own hero, so the old one is destroyed and a step is run before the
        // next is built.
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// The two falls from 48 differ only in the buff, and the hop from 2 keeps the buff but is too
// short. A landing therefore needs both the buff and the fall to release drops.
TEST_F(PlayerStepsTest, WaterProjectilesComeWithALongEnoughFall)
{
    struct Case {
        const char* name;
        float height;
        bool buff;
        int projectiles;
    };
    const Case kCases[] = {
        {"a jump's fall with the buff", 48.0f, true, 2},
        {"without the buff", 48.0f, false, 0},
        {"a hop of a few steps", 2.0f, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = Hero({0.0f, c.height});
        p.BUFF_WATER_PROJECTILE = c.buff;
        p.m_LandingProjectileWillSpawn = c.buff;
        // A last use far in the past keeps a recent use from being the reason why no drops appear.
        p.m_LastBuffWaterProjectileUseTime = -1000;
        ASSERT_GT(StepUntilGrounded(p), 0);
        const std::vector<WaterProjectileBuff*> drops = world.FindComponents<WaterProjectileBuff>();
        EXPECT_EQ(static_cast<int>(drops.size()), c.projectiles) << "one drop to each side";
        // Checked in every case: the hop spawns nothing, yet its landing still uses up the pending
        // flag.
        EXPECT_FALSE(p.m_LandingProjectileWillSpawn);
        // The count covers the whole world, so two drops left over from the first case would break
        // the zero expected in the next.
        for (WaterProjectileBuff* drop : drops) drop->DestroyMe();
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Puts a dig streak and a bop streak in place by hand and lets the hero's own steps report and
// clear them. The indexes also pin the order: bops come before digs.
TEST_F(PlayerStepsTest, StreaksAreReportedToTheMoveMaster)
{
    Player& p = Hero();
    Settle();
    p.ConsecutiveDigs = 3;
    p.ConsecutiveDigTimer = 2;
    p.ConsecutiveBops = 4;
    // Three steps outlast the dig timer of 2, so the dig streak ends within them.
    StepFixed(3);
    // Asserted rather than expected, because the lines below index both entries.
    ASSERT_EQ(gear.challenges.size(), 2u);
    EXPECT_EQ(gear.challenges[0], (std::pair<std::string, int>{"WHIP", 4}));
    EXPECT_EQ(gear.challenges[1], (std::pair<std::string, int>{"ONE_EIGHTY_SLASH", 3}));
    EXPECT_EQ(p.ConsecutiveDigs, 0);
    EXPECT_EQ(p.ConsecutiveBops, 0);
    StepFixed(3);
    EXPECT_EQ(gear.challenges.size(), 2u);   // each streak once
}

// Checks the query and the press together: whatever CanUseSuperDownthrust answers, pressing down
// must enter SPECIAL_SLAM or stay out of it to match. Eight and nine steps pin the limit from both
// sides.
TEST_F(PlayerStepsTest, SuperDownthrustNeedsNineAirStepsAndTheMove)
{
    struct Case {
        const char* name;
        int airSteps;
        bool move, small, usedPowerDig;
        bool can;
    };
    const Case kCases[] = {
        {"eight air steps are too few", 8, true, false, false, false},
        {"nine air steps", 9, true, false, false, true},
        {"without the move", 12, false, false, false, false},
        {"a small hero", 12, true, true, false, false},
        {"the power dig was used in this fall", 12, true, false, true, false},
    };
    // The manual setting belongs to the class and not to the hero, so its value is kept here and
    // put back after the loop.
    const bool manual = Player::ManualDownthrust();
    Player::SetManualDownthrust(false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The height leaves room for twelve air steps without meeting the ground.
        Player& p = Hero({0.0f, 400.0f});
        p.SPECIAL_MOVE_SUPER_DOWNTHRUST = c.move;
        p.m_IsSmall = c.small;
        // Stops on the state timer and not on a step count, since the hero need not be in AIR from
        // the first step. The limit of 40 ends the loop if it never gets there.
        for (int i = 0; i < 40 && p.StateTimer(Player::AIR) < c.airSteps; ++i) StepFixed();
        ASSERT_EQ(p.StateTimer(Player::AIR), c.airSteps);
        p.m_HasUsedPowerDig = c.usedPowerDig;
        // Asked before DirectionDown, because starting the slam changes the state the answer is
        // based on.
        EXPECT_EQ(p.CanUseSuperDownthrust(), c.can);
        p.DirectionDown();
        EXPECT_EQ(p.IsState(Player::SPECIAL_SLAM), c.can);
        p.m_IsSmall = false;
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    Player::SetManualDownthrust(manual);
}

// One press has three outcomes: a use, the can't-use feedback, or nothing. The blocked cases
// expect 0 for both counters although their relic is usable, so a block must be silent and not end
// in the feedback.
TEST_F(PlayerStepsTest, TheRelicButton)
{
    struct Case {
        const char* name;
        int sinceTeleport;
        bool usable, frozen, locked;
        int uses, cannotUse;
    };
    const Case kCases[] = {
        {"a usable relic is used", 10, true, false, false, 1, 0},
        {"nothing usable gives the can't-use feedback", 10, false, false, false, 0, 1},
        {"within four steps of a teleport", 4, true, false, false, 0, 0},
        {"frozen", 10, true, true, false, 0, 0},
        {"locked input", 10, true, false, true, 0, 0},
    };
    Player& p = Hero();
    Settle();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        gear.relicUses = gear.cannotUse = 0;
        gear.relicUsable = c.usable;
        // Written right before the press with no step in between, so the handler sees exactly this
        // number.
        p.m_TimeSinceLastTeleport = c.sinceTeleport;
        if (c.frozen) p.Freeze();
        if (c.locked) service->DisableInput("cutscene");
        p.RelicPressedDown();
        EXPECT_EQ(gear.relicUses, c.uses);
        EXPECT_EQ(gear.cannotUse, c.cannotUse);
        // All cases share one hero, so both blocks are lifted after each, whether or not the case
        // set them. The input lock is released under the same key that took it.
        p.RemoveFreeze();
        service->EnableInput("cutscene");
    }
}

// With the feature on, 90 becomes 90 * 3/4 = 67.5, cut down to 67. A time of -1 must skip the
// scaling: three quarters of it would be cut to 0 and no longer mean open-ended.
TEST_F(PlayerStepsTest, InvincibilityTimeShortensAndTintsInvincibility)
{
    struct Case {
        const char* name;
        bool feature;
        int asked;
        int timer;
        bool tinted;
    };
    const Case kCases[] = {
        {"plain", false, 90, 90, false},
        {"the curse shortens it to three quarters", true, 90, 67, true},
        {"open-ended stays open-ended", true, -1, -1, true},
    };
    Player& p = Hero();
    Settle();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        pitches.clear();
        // Cleared first, so a value above 0 afterwards can only come from this SetInvincible call.
        p.m_ParticleEffectTimer = 0;
        DifficultySettings::SetFeature(DifficultySettings::ID::INVINCIBILITY_TIME, c.feature);
        p.SetInvincible(c.asked, true);
        EXPECT_EQ(p.m_InvincibleTimer, c.timer);
        EXPECT_EQ(p.m_ParticleEffectTimer > 0, c.tinted);
        EXPECT_EQ(Count("door_close"), c.tinted ? 1 : 0);
        if (c.tinted) {
            EXPECT_EQ(p.m_ParticleEffectName, "curse spark generic");
            EXPECT_NEAR(p.m_ParticleColor.r, 0.678f, 0.001f);
            // The last pitch is read only in the tinted cases; in the plain case the list may be
            // empty.
            EXPECT_FLOAT_EQ(pitches.back(), 0.5f);
        }
        // Ends the invincibility so that the next case sets its time on a hero who has none.
        p.EndOfInvincibility();
    }
}

TEST_F(PlayerStepsTest, TheCurseTintRepeatsEverySixteenStepsUntilInvincibilityEnds)
{
    Player& p = Hero();
    Settle();
    DifficultySettings::SetFeature(DifficultySettings::ID::INVINCIBILITY_TIME, true);
    p.SetInvincible(90, true);   // 67 steps
    std::vector<int> tints;
    // Taken after SetInvincible, so the tint given by that call itself is not in the list; only
    // the repeats are.
    int last = p.m_ParticleEffectTimer;
    // Eighty steps run past the 67 of the invincibility, so the loop also sees it end and would
    // catch a tint that came later.
    for (int step = 0; step < 80; ++step) {
        StepFixed();
        // The effect timer runs down between tints, so a rise marks a new one. Repeats fall at 16,
        // 32, 48 and 64; the next would be at 80, after the end at 67.
        if (p.m_ParticleEffectTimer > last) tints.push_back(p.StateTimer(Player::INVINCIBLE));
        last = p.m_ParticleEffectTimer;
    }
    // Read after each step, the state timer has already moved on by one.
    EXPECT_EQ(tints, (std::vector<int>{17, 33, 49, 65}));
    EXPECT_FALSE(p.IsInvincible());
}

// Compares the price and the sound of one jump. With the feature on, 20 gems become 20 - 15 = 5
// under the other sound, while a hero with none still jumps, keeps 0 and sounds as usual.
TEST_F(PlayerStepsTest, LoseMoneyWithJump)
{
    struct Case {
        const char* name;
        bool feature;
        int gold, goldAfter;
        const char* sound;
    };
    const Case kCases[] = {
        {"the feature off", false, 20, 20, "player_jump"},
        {"fifteen gems a jump", true, 20, 5, "player_mobile_gear"},
        {"no gems: a plain jump", true, 0, 0, "player_jump"},
    };
    Player& p = Hero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Settle(10);
        // Cleared after settling, because the landing of the previous case's jump may have been
        // recorded too.
        sounds.clear();
        DifficultySettings::SetFeature(DifficultySettings::ID::LOSE_MONEY_WITH_JUMP, c.feature);
        StageController::GoldInRun = c.gold;
        p.Jump(false, 1.0f, false);
        EXPECT_EQ(StageController::GoldInRun, c.goldAfter);
        // The whole list is compared, so the jump may play this one sound and no other.
        EXPECT_EQ(sounds, (std::vector<std::string>{c.sound}));
        // Lets the jump play out, since the next case jumps with the same hero.
        StepFixed(60);
    }
}

// The sign of the change decides: losing 2 pays 50 gems, and gaining 2 afterwards leaves the total
// at 50.
TEST_F(PlayerStepsTest, DamageGivesGemsUnderTheGenie)
{
    Player& p = Hero();
    Settle();
    StageController::GoldInRun = 0;
    DifficultySettings::SetFeature(DifficultySettings::ID::PLAYER_DAMAGE_GIVES_GEMS, true);
    p.ChangeHealth(-2, false, false, false, false, false);
    EXPECT_EQ(StageController::GoldInRun, 50);
    EXPECT_EQ(p.m_ParticleEffectName, "genie spark generic");
    EXPECT_EQ(Count("zanzim cast ice"), 1);
    p.ChangeHealth(2, false, false, false, false, false);   // healing gives none
    EXPECT_EQ(StageController::GoldInRun, 50);
}

namespace {
// A hit source worth 2 points whose kind is set from outside, so one component can serve all the
// cases. With both flags false it is neither fire nor wind.
class TestSource : public IDamageSource {
public:
    int DamagePoints() const override { return 2; }
    bool IsFire() const override { return fire; }
    bool IsWind() const override { return wind; }
    bool fire = false, wind = false;
};
} // namespace

// A hit is swallowed only if the ring is ready and its kind fits the hit. Swallowing has four
// signs that must appear together or not at all: the return value, one ring hit, invincibility and
// the ring sound.
TEST_F(PlayerStepsTest, ARingOfTheMatchingKindSwallowsTheHit)
{
    struct Case {
        const char* name;
        bool fireRing, lightningRing, ready;
        // Fire and wind reach the hero through the source, while an electric hit is told by an
        // argument of the call.
        bool fire, wind, electrocuted;
        bool protectedHit;
    };
    const Case kCases[] = {
        {"a ready fire ring and fire", true, false, true, true, false, false, true},
        {"a fire ring not ready", true, false, false, true, false, false, false},
        {"a fire ring against wind", true, false, true, false, true, false, false},
        {"a lightning ring and an electric hit", false, true, true, false, false, true, true},
        {"no ring", false, false, true, true, false, false, false},
    };
    Player& p = Hero();
    Settle();
    engine::SceneObject& obj = world.CreateObject("source");
    TestSource& source = obj.AddComponent<TestSource>();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        gear.ringHits.clear();
        gear.ringReady = c.ready;
        sounds.clear();
        p.BUFF_FIRE_RING = c.fireRing;
        p.BUFF_LIGHTNING_RING = c.lightningRing;
        source.fire = c.fire;
        source.wind = c.wind;
        EXPECT_EQ(p.CheckForHurtProtection(&obj, 2, c.electrocuted, &source), c.protectedHit);
        EXPECT_EQ(gear.ringHits.size(), c.protectedHit ? 1u : 0u);
        EXPECT_EQ(p.IsInvincible(), c.protectedHit);
        EXPECT_EQ(Count("player_buff_ring"), c.protectedHit ? 1 : 0);
        // The first case leaves the hero invincible, which would fail the second, where no
        // invincibility is expected.
        p.EndOfInvincibility();
    }
}

// The dry case has both electricity and mud switched on, so it shows that neither the harm nor the
// washing happens without water.
TEST_F(PlayerStepsTest, ElectrifiedWaterAroundTheHeroHurtsAndWaterWashesTheMudAway)
{
    struct Case {
        const char* name;
        bool water, electric, mud;
        int healthLost;
        int mudClears;
    };
    const Case kCases[] = {
        {"dry", false, true, true, 0, 0},
        {"plain water washes the mud", true, false, true, 0, 1},
        {"electrified water", true, true, false, 2, 0},
    };
    Player& p = Hero();
    Settle();
    StageController::Stage = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Health starts at 8 in each case, so the loss is a plain difference: 8 - 6 = 2 for
        // electrified water.
        StageController::SetHealth(8);
        gear.electricWater = c.electric;
        gear.mud = c.mud;
        gear.mudClears = 0;
        // Ignores the position it is asked about: in a wet case every point is water, wherever the
        // scan looks.
        GroundLinks::SetWaterSampler([&](engine::Vec2) -> std::optional<WaterFlow> {
            if (c.water) return WaterFlow{};
            return std::nullopt;
        });
        // Called directly and once, so the counts belong to a single scan and not to however many
        // a step would run.
        p.WaterAndMudScan();
        EXPECT_EQ(8 - StageController::Health(), c.healthLost);
        EXPECT_EQ(gear.mudClears, c.mudClears);
        EXPECT_EQ(p.IsState(Player::ELECTROCUTED_HIT), c.healthLost > 0);
        GroundLinks::SetWaterSampler(nullptr);
        // The electrocuted state and the invincibility after a hit must not reach the next case,
        // which would start from a different hero.
        p.ResetStates(true, true, true, true);
        p.EndOfInvincibility();
    }
    StageController::Stage = 0;
}

// Only the third argument of ResetStates is true, so everything checked below hangs on that one
// flag.
TEST_F(PlayerStepsTest, TheGeneralResetClearsFreezeWindAndPositionLocks)
{
    Player& p = Hero();
    Settle();
    p.Freeze();
    p.SetWind(true, {10.0f, 0.0f, 0.0f}, 2.0f);
    p.Body()->SetConstraints(engine::RigidbodyConstraints::FREEZE_ALL);
    p.m_AttackChargingTimer = 12;
    p.m_AttackBurstMoveTimer = 3;
    p.ResetStates(false, false, true, false);
    EXPECT_FALSE(p.Frozen());
    EXPECT_FALSE(p.WIND);
    // The neutral factor is 1 and not 0; the wind had set it to 2.
    EXPECT_FLOAT_EQ(p.m_WindFactor, 1.0f);
    // The lock on the position goes, but the one on rotation has to stay.
    EXPECT_EQ(p.Body()->Constraints(), engine::RigidbodyConstraints::FREEZE_ROTATION);
    EXPECT_EQ(p.m_AttackChargingTimer, 0);
    EXPECT_EQ(p.m_AttackBurstMoveTimer, 0);
}

} // namespace

namespace {

// Replaces the templates for leaving and for popping the bubble with builders that only count, so
// a test can tell the two ways out apart.
class PlayerBubbleFrogTest : public PlayerStepsTest {
protected:
    int bubbles = 0, pops = 0;
    PlayerBubbleFrogTest()
    {
        engine::Templates::Register(std::string(Player::kBubbleFrogTemplate),
                                    [this](engine::SceneObject&, const engine::Value&) { ++bubbles; });
        engine::Templates::Register(std::string(Player::kBubbleFrogPopTemplate),
                                    [this](engine::SceneObject&, const engine::Value&) { ++pops; });
    }
    ~PlayerBubbleFrogTest() override
    {
        // The templates outlive the test; their builders must not reach this fixture.
        engine::Templates::Register(std::string(Player::kBubbleFrogTemplate), [](engine::SceneObject&, const engine::Value&) {});
        engine::Templates::Register(std::string(Player::kBubbleFrogPopTemplate), [](engine::SceneObject&, const engine::Value&) {});
    }
    // Puts the hero into the bubble without a frog: two steps of falling, then the animation and a
    // gravity scale of -20 set by hand. The animation name is what tells being inside from
    // entering, and the odd gravity shows later whether the bubble was left.
    Player& InTheBubble(const char* animation)
    {
        Player& p = Hero({0.0f, 60.0f});
        StepFixed(2);
        p.PlayAnimation(animation, true);
        p.Body()->SetGravityScale(-20.0f);
        return p;
    }
};

// Both cases have the same height and gravity and differ only in the animation. Leaving builds one
// effect, jumps and restores the gravity; while still entering, the press must leave the gravity
// at -20.
TEST_F(PlayerBubbleFrogTest, JumpingLeavesTheBubbleOnceInsideIt)
{
    struct Case {
        const char* name;
        const char* animation;
        bool leaves;
    };
    const Case kCases[] = {
        {"inside the bubble", "bubble frog", true},
        {"while entering it", "bubble frog start", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        bubbles = 0;
        Player& p = InTheBubble(c.animation);
        p.OnJumpInput();
        EXPECT_EQ(bubbles, c.leaves ? 1 : 0);
        if (c.leaves) {
            // The expected speed is 428 * 1.1 = 470.8.
            EXPECT_NEAR(p.Velocity().y, 428.0f * 1.1f, 0.01f);   // the fixed jump, not the variable one
            EXPECT_FLOAT_EQ(p.Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
        } else {
            EXPECT_FLOAT_EQ(p.Body()->GravityScale(), -20.0f);
        }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// GetHurt returns false and health stays at 8, so the bubble takes the whole hit. The hero comes
// out falling, invincible for a while and with bops disabled for 15.
TEST_F(PlayerBubbleFrogTest, AHitPopsTheBubbleInsteadOfHurting)
{
    StageController::Stage = 1;
    Player& p = InTheBubble("bubble frog");
    StageController::SetHealth(8);
    EXPECT_FALSE(p.GetHurt(nullptr, 2, false, nullptr));
    EXPECT_EQ(StageController::Health(), 8);
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(p.GetCurrentAnimation(), "fall");
    EXPECT_TRUE(p.IsInvincible());
    EXPECT_EQ(p.m_DisableBopTimer, 15);
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
    StageController::Stage = 0;
}

TEST_F(PlayerBubbleFrogTest, AResetLeavesTheBubbleWithoutAJump)
{
    Player& p = InTheBubble("bubble frog");
    p.ResetStates(false, false, true, false);
    EXPECT_EQ(bubbles, 1);
    EXPECT_EQ(p.GetCurrentAnimation(), "idle");
    // The leaving effect is the same as with a jump, but the upward speed of a jump must be
    // missing.
    EXPECT_LE(p.Velocity().y, 0.0f);
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
}

} // namespace

namespace {

// Three steps follow each change and yet one entry is expected, so the panel is told about changes
// and not about every step. Each entry is a pair: up button shown, down button shown.
TEST_F(PlayerStepsTest, TheTouchPanelIsToldOnlyWhenAContextButtonChanges)
{
    Player& p = Hero();
    Settle();
    // The canvas's live panel, as the input service reaches it.
    VirtualButtonsInput panel;
    panel.m_SetVerticalButtons = [this](bool up, bool down) { gear.contextButtons.emplace_back(up, down); };
    service->SetButtonsPanel(&panel);
    service->SetControlType(PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS);
    StepFixed(3);
    EXPECT_TRUE(gear.contextButtons.empty());   // both hidden, as last shown
    p.SetState(Player::INSIDE_CELL, true);
    StepFixed(3);
    ASSERT_EQ(gear.contextButtons.size(), 1u);
    EXPECT_EQ(gear.contextButtons[0], (std::pair<bool, bool>{true, false}));
    p.StopState(Player::INSIDE_CELL);
    StepFixed(3);
    ASSERT_EQ(gear.contextButtons.size(), 2u);
    EXPECT_EQ(gear.contextButtons[1], (std::pair<bool, bool>{false, false}));
    service->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    // The same change gave an entry under virtual buttons, so the unchanged count is due to the
    // control type.
    p.SetState(Player::INSIDE_CELL, true);
    StepFixed(3);
    EXPECT_EQ(gear.contextButtons.size(), 2u);   // keys have no panel
    // The panel is a local whose address the service holds, so it is withdrawn before the test
    // returns.
    service->ClearButtonsPanel(&panel);
}

} // namespace

namespace {

TEST_F(PlayerStepsTest, StandingWithUpOrDownHeldLooksThatWay)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    engine::SceneObject& o = world.CreateObject("Main Camera");
    o.AddComponent<engine::Camera>();
    CameraController& camera = o.AddComponent<CameraController>();
    // StageNumber returns a reference to shared state, which is why it is written here and set
    // back to 0 at the end.
    StageLink::StageNumber() = 1;
    // The camera eases its added offset on its own; the sign says which way the hero looks.
    struct Case {
        const char* name;
        const char* action;
        int steps;
        int sign;
    };
    const Case kCases[] = {
        {"44 steps of up are not enough", "up", 44, 0},
        {"from the 45th step up looks up", "up", 47, 1},
        {"down the other way", "down", 46, -1},
    };
    Player& p = Hero();
    Settle();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Hold(c.action);
        StepFixed(c.steps);
        const float offset = camera.AddedYOffset();
        // Turns the offset into its sign: above zero gives 1 - 0 = 1, below gives 0 - 1 = -1, and
        // zero gives 0.
        EXPECT_EQ((offset > 0.0f) - (offset < 0.0f), c.sign) << offset;
        if (c.sign != 0) {
            // Held for 47 steps in one case and 46 in the other, yet the same number is expected:
            // the timer stops at the limit and does not run on.
            EXPECT_EQ(p.m_HoldingForCameraTimer, Player::kLookHoldFrames);
        }
        Release(c.action);
        StepFixed();
        // Adds the opposite of the present offset, so the next case does not start with a sign
        // left from this one.
        camera.ChangeAddedOffset(-camera.AddedYOffset());
        StepFixed();
        EXPECT_EQ(p.m_HoldingForCameraTimer, 0);
    }
    StageLink::StageNumber() = 0;
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}

} // namespace

namespace {
class PlayerHandlersTest : public PlayerStepsTest {};

// The wacky mobility armour rolls instead of jumping in the air; on the ground it jumps as ever.
TEST_F(PlayerHandlersTest, TheWackyArmoursAirJumpRolls)
{
    struct Case {
        const char* name;
        Player::ArmourType armour;
        bool inAir;
        int rolls;
    };
    const Case cases[] = {
        {"wacky armour in the air rolls", Player::ArmourType::ARMOUR_WACKY_MOBILITY, true, 1},
        {"wacky armour on the ground jumps", Player::ArmourType::ARMOUR_WACKY_MOBILITY, false, 0},
        {"other armour in the air does not roll", Player::ArmourType::ARMOUR_STALWART_PLATE, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gear.rollStarts = 0;
        // The air cases start at 300, high enough to be still falling after the 6 settling steps;
        // the ground case gets 10 steps to come to rest.
        Player& p = Hero(c.inAir ? engine::Vec2{0.0f, 300.0f} : engine::Vec2{0.0f, 0.0f});
        Settle(c.inAir ? 6 : 10);
        p.CurrentArmourType = c.armour;
        const int jumps = p.m_JumpsThisRun;
        p.OnJumpInput();
        EXPECT_EQ(gear.rollStarts, c.rolls);
        // Only the ground case must count a jump and only the roll must not. For the other armour
        // in the air just the missing roll is checked.
        if (!c.inAir) { EXPECT_EQ(p.m_JumpsThisRun, jumps + 1); }
        if (c.rolls) { EXPECT_EQ(p.m_JumpsThisRun, jumps) << "the roll takes the jump's place"; }
        engine::Destroy(&p.GetObject());
        Settle(1);
    }
}

// The same left press is made before and after entering ARMADILLO, so the list shows that only a
// rolling hero passes directions on, in the order they were pressed.
TEST_F(PlayerHandlersTest, TheRollTurnsWithTheDirectionsAndStopsOnAction)
{
    Player& p = Hero();
    Settle(10);
    p.DirectionLeft();
    EXPECT_TRUE(gear.rollTurns.empty()) << "not rolling: running reads the direction itself";
    p.SetState(Player::ARMADILLO, false);
    p.DirectionLeft();
    p.DirectionRight();
    p.DirectionDown();
    const std::vector<int> turns = {static_cast<int>(Player::DIRECTION::LEFT), static_cast<int>(Player::DIRECTION::RIGHT),
                                    static_cast<int>(Player::DIRECTION::DOWN)};
    EXPECT_EQ(gear.rollTurns, turns);
    p.ActionPressedDown();
    EXPECT_EQ(gear.rollStops, 1);
}

// Action has two takers ahead of the swing, and DIG must stay off for both. The net comes before
// the input lock as well: the press counts as a mash though the hero's input is disabled.
TEST_F(PlayerHandlersTest, TheNewItemBoxHoldsTheActionAndTheNetTakesItsMashes)
{
    Player& p = Hero();
    Settle(10);
    gear.newItemBox = true;
    p.ActionPressedDown();
    EXPECT_FALSE(p.IsState(Player::DIG)) << "no swing while the box is up";
    gear.newItemBox = false;
    gear.netted = true;
    p.DisablePlayerInput();
    p.ActionPressedDown();
    EXPECT_EQ(gear.netMashes, 1) << "a locked hero in the net still mashes";
    EXPECT_FALSE(p.IsState(Player::DIG));
}
} // namespace
