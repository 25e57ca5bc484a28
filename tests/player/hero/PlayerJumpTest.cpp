/*
 * Checks the hero's jump: the rise speed of held, released and swiped jumps, the grace period
 * after leaving the ground, the early-press buffer, bops, and what a jump does to flames, attacks,
 * shells and moving ground. Expected numbers sit in small case tables; a loop builds a new hero
 * per row, drives him through fixed steps or direct calls such as Jump and BopJump, and reads his
 * fields back. Such a pass ends by destroying its hero and stepping once more before the next row
 * starts. The stage's flame hook and health are static and outlive the hero, so the tests that
 * change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "HeroTestSupport.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "stage/StageController.hpp"
#include "terrain/moving/BigShell.hpp"
#include "terrain/moving/FlameJump.hpp"
#include "terrain/moving/MovingProperty.hpp"
#include "player/hero/links/HeroPortalAnswers.hpp"

using herotest::HeroTest;

class HeroJumpTest : public HeroTest {
protected:
    // Samples m_Y_velocity_last after each step, so out[0] is the speed once one step has run, not
    // the speed at the moment of the call. Steps taken here count towards the hero's AIR timer
    // like those of StepFixed.
    std::vector<float> Rising(int steps)
    {
        std::vector<float> out;
        for (int i = 0; i < steps; ++i) {
            StepFixed();
            out.push_back(hero->m_Y_velocity_last);
        }
        return out;
    }
    // Gives a hero who has settled on the ground, so that a jump which follows is a ground jump
    // and not one within the grace period in the air. The reference is good only until the caller
    // destroys the object.
    Player& Standing()
    {
        Player& p = MakeHero();
        Settle();
        return p;
    }
};

TEST_F(HeroJumpTest, HeldVariableJumpRisesNineStepsThenDrops)
{
    struct Case {
        const char* name;
        bool feather;
        float v;
    };
    // The feather multiplies the held speed by 1.2: 333.6 * 1.2 = 400.32. The drop is checked as a
    // ratio, so it scales with it.
    const Case cases[] = {{"plain", false, 333.6f}, {"jumping feather", true, 400.32f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Standing();
        service->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
        p.SetBUFF_JUMPIN_FEATHER(c.feather);
        int jumps = 0;
        // The handler writes to this pass's counter by reference. It is declared after the
        // counter, so it goes away first, and the second hero's jump is not counted into the first
        // pass.
        engine::ScopedEventHandler<> counter(Player::OnJumpEvent, [&] { ++jumps; });
        Hold("jump");
        StepFixed();   // the press reaches the hero in this frame's update
        EXPECT_EQ(jumps, 1);
        // The samples v[0] to v[8] keep the full speed. The tenth, v[9], is already divided by
        // 1.545, which gives about 215.9 for the plain jump and 259.1 with the feather.
        std::vector<float> v = Rising(10);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(v[i], c.v, 0.01f) << i;
        EXPECT_NEAR(v[9], c.v / 1.545f, 0.01f);
        // The button is still held here. The flag is set all the same, because running out of rise
        // steps ends the variable jump in the same way as a release.
        EXPECT_TRUE(p.m_HasLetGoJumpButton);
        Release("jump");
        // The long run after the release lets the jump play out before the hero is destroyed, so
        // the next pass does not begin with the button down.
        StepFixed(80);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(HeroJumpTest, ReleasingEarlyCutsTheRise)
{
    Player& p = Standing();
    service->SetControlType(PlayerInput::CONTROL_TYPE::KEYS);
    Hold("jump");
    StepFixed();
    Rising(3);   // AIR timer 0, 1, 2
    Release("jump");
    StepFixed();   // the release is read in this frame's update
    const float v = Rising(1)[0];   // AIR timer 4
    // The divisor comes to 1.477, so the speed falls to about 225.9. An early release therefore
    // cuts a little less than the 1.545 applied at the end of a full hold.
    EXPECT_NEAR(v, 333.6f / (1.45f + 0.0135f * 2.0f), 0.01f);
    EXPECT_TRUE(p.m_HasLetGoJumpButton);
}

TEST_F(HeroJumpTest, SwipeControlsJumpAtTheFixedSpeed)
{
    Player& p = Standing();
    service->SetControlType(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
    EXPECT_FALSE(p.m_VariableJump);
    // Jump is called directly instead of holding the button: without the variable jump the speed
    // does not depend on how long a press lasts.
    p.Jump();
    StepFixed();
    EXPECT_NEAR(p.m_Y_velocity_last, 428.0f, 0.01f);
}

TEST_F(HeroJumpTest, CoyoteJumpInTheFirstFourAirStepsOnce)
{
    struct Case {
        int airSteps;
        bool accepted;
    };
    // The limit lies between timers 3 and 4. As the timer counts from 0, the values 0 to 3 are the
    // four steps in which the jump is still accepted.
    const Case cases[] = {{1, true}, {3, true}, {4, false}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.airSteps);
        Player& p = MakeHero({0.0f, 500.0f});
        StepFixed();   // walks off into the air
        // The cap of 20 keeps a timer that never reaches the wanted value from hanging the test;
        // the assertion below then reports it.
        for (int i = 0; i < 20 && p.StateTimer(Player::AIR) < c.airSteps; ++i) StepFixed();
        ASSERT_EQ(p.StateTimer(Player::AIR), c.airSteps);
        p.Jump();
        // An accepted jump shows in the animation. A refused one is kept as an early press
        // instead, which sets the buffer timer to 1, so the two checks are opposites of each
        // other.
        EXPECT_EQ(p.RawAnimation() == "jump", c.accepted);
        EXPECT_EQ(p.m_EarlyJumpBufferTimer == 1, !c.accepted);
        if (c.accepted) {
            // Jump refuses to run while the "jump" animation plays. Switching to a fall animation
            // removes that reason, so the second refusal can only come from the jump already used
            // in this air time.
            p.PlayAnimation("fall normal");
            p.Jump();
            EXPECT_EQ(p.m_EarlyJumpBufferTimer, 1) << "only one jump per air time";
        }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(HeroJumpTest, JumpIsRefusedDuringJumpOrHurtEvenForced)
{
    for (const char* anim : {"jump", "hurt"}) {
        SCOPED_TRACE(anim);
        Player& p = Standing();
        p.PlayAnimation(anim);
        // The count is taken after the animation is started, so the comparison covers nothing but
        // the forced call.
        const int jumps = p.m_JumpsThisRun;
        p.Jump(true);
        EXPECT_EQ(p.m_JumpsThisRun, jumps);
        EXPECT_EQ(p.m_EarlyJumpBufferTimer, 1) << "the early-press buffer is armed";
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(HeroJumpTest, AnEarlyPressJumpsOnLandingWithinSixSteps)
{
    struct Case {
        int timerAtLanding;
        bool jumps;
    };
    // The numbers are the timer's value when the landing is tested: 6 is the last that still
    // jumps, 7 is one too late.
    const Case cases[] = {{6, true}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timerAtLanding);
        Player& p = MakeHero({0.0f, 40.0f});
        // Fall until the step before the landing, then set the buffer as a press would have.
        StepFixed();
        // The loop also stops once a jump is counted. Otherwise a hero who leaves the ground again
        // in the landing step would be driven on with a newly written buffer.
        for (int i = 0; i < 60 && p.IsState(Player::AIR) && p.m_JumpsThisRun == 0; ++i) {
            // Rewriting the timer before each step makes it right for whichever step turns out to
            // be the landing. For the first row 5 is written and raised to 6; for the second 6
            // becomes 7.
            p.m_EarlyJumpBufferTimer = c.timerAtLanding - 1;   // raised once more before the landing test
            StepFixed();
        }
        EXPECT_EQ(p.m_JumpsThisRun, c.jumps ? 1 : 0);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(HeroJumpTest, BopAfterASlamBouncesHigherAndEndsIt)
{
    struct Case {
        bool slam;
        float vy;
        float shakeY;
    };
    // The slam bounce is 1.3 times the plain one: 428 * 1.3 = 556.4. The vertical shake grows from
    // 2 to 18.
    const Case cases[] = {{false, 428.0f, 2.0f}, {true, 556.4f, 18.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slam);
        Player& p = MakeHero({0.0f, 300.0f});
        std::vector<engine::Vec2> shakes;
        // The list is captured by reference and belongs to this pass, so the hero holding the hook
        // must be destroyed before the pass ends.
        p.m_Effects.shake = [&shakes](float x, float y) { shakes.push_back({x, y}); };
        StepFixed(2);
        // Playing the animation is enough to put the hero in the slam state, which the next check
        // confirms. Without it, a bop that leaves him in DEFAULT would prove nothing about ending
        // a slam.
        if (c.slam) p.PlayAnimation("slam");
        if (c.slam) {
            EXPECT_EQ(p.UniqueState(), Player::SPECIAL_SLAM);
        }
        EXPECT_TRUE(p.BopJump(nullptr, 1.0f));
        EXPECT_NEAR(p.Velocity().y, c.vy, 0.01f);
        EXPECT_EQ(p.UniqueState(), Player::DEFAULT);
        EXPECT_TRUE(p.IsState(Player::BOP));
        EXPECT_EQ(p.m_BopAttacksBeforeLanding, 1);
        ASSERT_EQ(shakes.size(), 1u) << "the bounce shakes the camera";
        EXPECT_FLOAT_EQ(shakes[0].x, 0.0f);
        EXPECT_FLOAT_EQ(shakes[0].y, c.shakeY);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

namespace {
// A breakable thing that names the sound of a bop off it.
class QuietBreakable : public engine::Component, public IDigDestructible {
public:
    // NoEventBopSound returns a view of this string, so it must not change or go away while a
    // caller still uses the view.
    std::string sound;
    // With no dirt behaviour and an empty trigger, the bop has no event of its own to run, which
    // leaves the sound named below as the visible result.
    bool DirtBehaviour() const override { return false; }
    bool Boppable() const override { return true; }
    void SetPlayer(Player*) override {}
    void TriggerEventForDirtBehaviour(Player*, engine::SceneObject*) override {}
    std::string_view NoEventBopSound() const override { return sound; }
    float NoEventBopSoundVolume() const override { return 0.4f; }
};
} // namespace

TEST_F(HeroJumpTest, ABopOffAThingWithItsOwnBopSoundPlaysIt)
{
    struct Case {
        const char* name;
        const char* sound;
        bool plays;
    };
    const Case cases[] = {{"a named sound plays", "crystal_bop", true}, {"an empty name plays nothing", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero({0.0f, 300.0f});
        std::vector<std::pair<std::string, float>> sounds;
        // The name is copied into a std::string because the view need not stay valid after the
        // call.
        p.m_Effects.playSound = [&sounds](std::string_view s, float v) { sounds.emplace_back(std::string(s), v); };
        engine::SceneObject& thing = world.CreateObject("thing");
        thing.AddComponent<QuietBreakable>().sound = c.sound;
        StepFixed(2);
        EXPECT_TRUE(p.BopJump(&thing, 1.0f));
        // Name and volume must both match, and exactly once, so other sounds made by the bop do
        // not disturb the check. The float can be compared exactly, as both sides come from the
        // same literal 0.4f.
        const bool played = std::count(sounds.begin(), sounds.end(), std::pair<std::string, float>{c.sound, 0.4f}) == 1;
        EXPECT_EQ(played, c.plays);
        engine::Destroy(&thing);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// With the stage's flame-jump effect a jump of the hero's own leaves a flame; a forced jump (a
// bounce, a spring) does not, and without the effect nothing burns.
TEST_F(HeroJumpTest, OwnJumpsLeaveAFlameWhileTheStageHasTheFlameJump)
{
    FlameJump::RegisterTemplate();
    struct Case {
        const char* name;
        bool effect;
        bool forced;
        size_t flames;
    };
    const Case cases[] = {{"own jump", true, false, 1}, {"forced jump", true, true, 0}, {"no effect", false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook keeps a reference to the current row and is replaced on each pass. It has to be
        // in place before the jump, which is when the effect is asked for.
        FlameJump::Stage().isFlameJumpActive = [&c] { return c.effect; };
        Player& p = Standing();
        p.Jump(c.forced, 1.0f, false);
        StepFixed();
        EXPECT_EQ(FlameJump::Instances().size(), c.flames);
        // The flame stands on the floor's top (y 0) where he left it, not inside the floor.
        if (c.flames == 1) { EXPECT_FLOAT_EQ(FlameJump::Instances().front()->GetObject().Position().y, 0.0f); }
        // The loop walks a copy of the list, since destroying flames may change the list of
        // instances itself.
        for (FlameJump* flame : std::vector<FlameJump*>(FlameJump::Instances())) engine::Destroy(&flame->GetObject());
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    // The hook is static and still refers to this test's case table. Resetting it keeps later
    // tests from calling into a table that no longer exists.
    FlameJump::Stage() = FlameJumpStage{};
}

// The stage's flame-jump flag shows the hero's aura and takes it away again once its loop ends.
TEST_F(HeroJumpTest, TheStagesFlameJumpFlagShowsAndHidesTheAura)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& p = Standing();
    // The stage reaches the hero's aura through this pointer, so it is set before the flag changes
    // and cleared again at the end of the test.
    stage.m_Player = &p;
    ASSERT_NE(p.FlameJumpEffects(), nullptr);
    const engine::SpriteRenderer* aura = p.FlameJumpEffects()->renderer;
    ASSERT_NE(aura, nullptr);
    EXPECT_FALSE(aura->IsEnabled());
    stage.SetIsFlameJumpActive(true);
    EXPECT_TRUE(aura->IsEnabled());
    EXPECT_TRUE(p.FlameJumpEffects()->isOn);
    stage.SetIsFlameJumpActive(false);
    // Turning the flag off only asks the aura to stop. The end of its loop does the hiding, and
    // the test calls that by hand instead of waiting for the animation.
    p.FlameJumpEffects()->OnIdleLoopEnd();
    EXPECT_FALSE(aura->IsEnabled());
    EXPECT_FALSE(p.FlameJumpEffects()->isOn);
    stage.m_Player = nullptr;
}

// Inside a cell block or the coffer the aura finishes its loop, hides, and shows again once he is out.
TEST_F(HeroJumpTest, TheAuraHidesWhileTheHeroIsInsideACellOrTheCoffer)
{
    for (const int state : {Player::INSIDE_CELL, Player::INSIDE_COFFER}) {
        SCOPED_TRACE(state);
        StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
        Player& p = Standing();
        stage.m_Player = &p;
        FlameJumpPlayerEffects& aura = *p.FlameJumpEffects();
        stage.SetIsFlameJumpActive(true);
        ASSERT_TRUE(aura.renderer->IsEnabled());
        p.SetState(state, true);
        // The aura notices the hero's state in a step, not in SetState, so one is needed after
        // entering and another after leaving.
        StepFixed();
        EXPECT_TRUE(aura.shouldHide);
        EXPECT_TRUE(aura.renderer->IsEnabled()) << "the loop plays to its end";
        aura.OnIdleLoopEnd();
        EXPECT_FALSE(aura.renderer->IsEnabled());
        // Hidden is not the same as off: isOn stays true, and that is why the aura returns by
        // itself when the state stops, without the flag being set again.
        EXPECT_TRUE(aura.isOn);
        p.StopState(state);
        StepFixed();
        EXPECT_FALSE(aura.shouldHide);
        EXPECT_TRUE(aura.renderer->IsEnabled());
        stage.SetIsFlameJumpActive(false);
        stage.m_Player = nullptr;
        engine::Destroy(&p.GetObject());
        engine::Destroy(&stage.GetObject());
        StepFixed();
    }
}

// Spun into a warp door, the hero's aura hides at once.
TEST_F(HeroJumpTest, TheAuraHidesAsTheHeroEntersAWarpDoor)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& p = Standing();
    stage.m_Player = &p;
    stage.SetIsFlameJumpActive(true);
    const engine::SpriteRenderer* aura = p.FlameJumpEffects()->renderer;
    ASSERT_TRUE(aura->IsEnabled());
    IPortalHero* portalHero = p.GetObject().GetComponent<HeroPortalAnswers>();
    ASSERT_NE(portalHero, nullptr);
    // No step and no loop end lies between this call and the check, unlike the cell and the
    // coffer, where the loop is allowed to finish first.
    portalHero->SetInsideWarpDoor(true);
    EXPECT_TRUE(p.m_InsideWarpDoor);
    EXPECT_FALSE(aura->IsEnabled());
    portalHero->SetInsideWarpDoor(false);
    stage.SetIsFlameJumpActive(false);
    stage.m_Player = nullptr;
}

// The water projectile buff arms its landing shot only for a jump made at a quarter of the
// health or less, or at a single half pip.
TEST_F(HeroJumpTest, AJumpArmsTheWaterProjectileOnlyAtLowHealth)
{
    struct Case {
        const char* name;
        int health;   // a negative value is that much below a quarter of the maximum, plus one
        bool armed;
    };
    const Case cases[] = {{"full health", 1000, false}, {"a quarter", 0, true}, {"just above a quarter", -1, false},
                          {"one half pip", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Standing();
        p.BUFF_WATER_PROJECTILE = true;
        const int quarter = p.MaxHealth() / 4;
        // The row's code becomes a health value here: 1000 is the maximum, 0 a quarter, 1 exactly
        // one, and anything else one above a quarter. The quarter is an integer division, so a
        // maximum of 10 would give 2 and, for just above, 3.
        const int health = c.health == 1000 ? p.MaxHealth() : c.health == 0 ? quarter : c.health == 1 ? 1 : quarter + 1;
        StageController::SetHealth(health);
        p.Jump();
        EXPECT_EQ(p.m_JumpsThisRun, 1);
        EXPECT_EQ(p.m_LandingProjectileWillSpawn, c.armed);
        // Health is static and would carry over to the next hero, so the starting value is put
        // back.
        StageController::SetHealth(StageController::kStartHealth);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Two bops before landing charge the dynamo gauntlets' next swing or start the greaves' burst of
// speed; the count starts again.
TEST_F(HeroJumpTest, TwoBopsChargeTheDynamoGear)
{
    struct Case {
        const char* name;
        bool gauntlets;
        int state;
    };
    const Case cases[] = {{"gauntlets", true, Player::DYNAMO_GAUNTLETS_CHARGE},
                          {"greaves", false, Player::DYNAMO_GREAVES_SPEED_BOOST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero({0.0f, 300.0f});
        std::vector<std::string> sounds;
        p.m_Effects.playSound = [&sounds](std::string_view s, float) { sounds.emplace_back(s); };
        // Just one of the two buffs is on in each pass, so the state reached can be traced to that
        // piece of gear.
        p.BUFF_DYNAMO_GAUNTLETS = c.gauntlets;
        p.BUFF_DYNAMO_GREAVES = !c.gauntlets;
        StepFixed(2);
        EXPECT_TRUE(p.BopJump(nullptr, 1.0f));
        EXPECT_FALSE(p.IsState(c.state)) << "one bop is not enough";
        StepFixed();
        EXPECT_TRUE(p.BopJump(nullptr, 1.0f));
        EXPECT_TRUE(p.IsState(c.state));
        // The charge uses up the count: after the second bop it reads 0 instead of 2, so the next
        // charge needs two more.
        EXPECT_EQ(c.gauntlets ? p.m_BopAttacksForDynamoGauntlets : p.m_BopAttacksForDynamoGreaves, 0);
        // The sound is counted over both bops. A total of one shows that the first did not play it
        // too soon.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "player_smm_attack_charged"), 1);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A jump in the middle of a side swing carries the swing on as the air side attack at the same
// frame; without the shovel the hero simply jumps.
TEST_F(HeroJumpTest, AJumpDuringASideSwingTurnsItIntoTheAirSwing)
{
    struct Case {
        const char* name;
        bool noShovel;
        const char* attack;
        const char* animation;
    };
    const Case cases[] = {{"with the shovel", false, "air attack side", "air attack side"},
                          {"without the shovel", true, "dig side", "jump"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Standing();
        p.SetCurrentAttack("dig side", false);
        ASSERT_TRUE(p.IsState(Player::DIG));
        // The shovel is taken away after the swing has begun, so both rows start from the same DIG
        // state and differ only in what the jump does.
        p.m_NoVazovi = c.noShovel;
        const int frame = p.Anim()->GetCurrentFrame();
        p.Jump();
        EXPECT_EQ(p.m_JumpsThisRun, 1);
        EXPECT_EQ(p.m_CurrentAttack.animName, c.attack);
        // Searching backwards from position 0 is a test for a prefix, so an animation name with
        // something added at the end still passes.
        EXPECT_EQ(p.RawAnimation().rfind(c.animation, 0), 0u) << p.RawAnimation();
        if (!c.noShovel) { EXPECT_EQ(p.Anim()->GetCurrentFrame(), frame); }
        p.m_NoVazovi = false;
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A hero who jumps off the big shell is no longer inside it; a jump off plain ground leaves the
// shell's riders alone.
TEST_F(HeroJumpTest, JumpingOffTheBigShellLeavesIt)
{
    struct Case {
        const char* name;
        bool onShell;
    };
    const Case cases[] = {{"standing on the shell", true}, {"standing on the floor", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& shellObject = world.CreateObject("Big shell");
        shellObject.SetPosition(engine::Vec3{300.0f, 0.0f, 0.0f});
        BigShell& shell = shellObject.AddComponent<BigShell>();
        engine::SceneObject& top = shellObject.CreateChild("top");
        top.AddComponent<engine::BoxCollider>().SetSize({40.0f, 24.0f});
        top.SetLocalPosition(engine::Vec2{0.0f, 12.0f});
        // The box top is 24 units tall and raised by 12, so if centred it spans y 0 to 24. A hero
        // placed at x 300, y 30 drops onto it, while the other row starts on the floor well away
        // from the shell.
        Player& p = MakeHero({c.onShell ? 300.0f : 0.0f, c.onShell ? 30.0f : 0.0f});
        Settle(30);
        ASSERT_TRUE(p.IsGrounded());
        // The hero is put inside in both rows, even when he stands on the floor. What he jumps
        // from is then the only difference, and only the shell may let him go.
        shell.PutInside(p.GetObject());
        p.Jump();
        EXPECT_EQ(p.m_JumpsThisRun, 1);
        EXPECT_EQ(shell.IsInside(p.GetObject()), !c.onShell);
        engine::Destroy(&p.GetObject());
        engine::Destroy(&shellObject);
        StepFixed();
    }
}

// Ground that carries the hero toward a wall beside his foot: the jump starts 0.65 off that wall.
TEST_F(HeroJumpTest, JumpOnMovingGroundStepsOffTheWallItPushesTowards)
{
    struct Case {
        const char* name;
        float groundX;   // the carrying ground's movement this step; 0 for none
        float wallSide;  // +1 a wall just right of the right foot, -1 left of the left foot
        float shift;
    };
    // The shift points against the movement, and takes both a wall on the side he is carried to
    // and ground that really moves; with either absent it is 0.
    const Case cases[] = {
        {"carried right into a wall", 1.0f, 1.0f, -0.65f},
        {"carried left into a wall", -1.0f, -1.0f, 0.65f},
        {"carried away from the wall", -1.0f, 1.0f, 0.0f},
        {"carried right, no wall", 1.0f, 0.0f, 0.0f},
        {"still ground beside a wall", 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = Standing();
        engine::SceneObject* wall = nullptr;
        if (c.wallSide != 0.0f) {
            wall = &world.CreateObject("wall");
            // The wall's centre is 11 units to the side and it is 2 wide, so its near face is 10
            // units from the hero's position. Its height keeps it clear of the floor.
            wall->SetLocalPosition(p.Position() + engine::Vec2{11.0f * c.wallSide, 15.0f});
            wall->AddComponent<engine::BoxCollider>().SetSize({2.0f, 10.0f});
        }
        engine::SceneObject& carrier = world.CreateObject("carrier");
        MovingProperty& moving = carrier.AddComponent<MovingProperty>();
        moving.m_UseMoveVector = true;
        moving.m_Move = engine::Vec3{c.groundX, 0.0f, 0.0f};
        // The ground detector is given the carrier by hand, and only when it moves, so the still
        // row has no moving ground at all.
        if (c.groundX != 0.0f) p.Ground()->m_MovingObject = &moving;
        const float x = p.Position().x;
        p.Jump();
        EXPECT_EQ(p.m_JumpsThisRun, 1);
        // No step runs between reading x and this check, so the shift is made inside Jump itself
        // and not by later movement.
        EXPECT_NEAR(p.Position().x - x, c.shift, 1e-4f);
        EXPECT_EQ(p.Ground()->m_MovingObject.Get(), nullptr) << "the detector forgets the moving ground";
        engine::Destroy(&p.GetObject());
        engine::Destroy(&carrier);
        if (wall) engine::Destroy(wall);
        StepFixed();
    }
}
