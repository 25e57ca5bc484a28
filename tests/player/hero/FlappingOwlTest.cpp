/*
 * Drives a hero and the owl that can carry him through fixed physics steps and checks when it
 * takes him, how it flies him and when it lets go. The fixture builds a stage controller and a
 * boss room by hand, then a test makes a hero, brings the owl in with EnterArena and either lets
 * it find him or calls Attach directly. Sounds and the celebration event go into fixture members,
 * so the tests can count sounds and trigger the pose themselves. Several tests loop over a case
 * table in one world, which is why a case ends by removing its hero and owl and by undoing what it
 * left on shared objects. Many checks count exact steps, so an extra StepFixed in a helper can
 * shift their results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HeroTestSupport.hpp"
#include "engine/core/EventList.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/links/HeroBossLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {

// The owl's gravity over one step: what the body adds to a capped speed before we read it back.
float OwlGravityPerStep()
{
    // A body gains gravity times scale times step length in one step. The absolute value makes
    // this a positive allowance that the speed checks subtract from a cap.
    return std::fabs(engine::PhysicsConfig{}.gravity.y) * 70.0f * static_cast<float>(engine::Time::FixedDeltaTime());
}

// Holds the stage, room and recorders that outlast a single hero, so a test may create and remove
// several heroes in turn. Heroes come from Hero() or CarriedHighUp(), not from MakeHero()
// directly, because the stage links and sound recorders are set there.
class FlappingOwlTest : public herotest::HeroTest {
protected:
    // The room must be the stage's current level and of the boss type before a hero exists, since
    // Hero() already runs a step in which the links are found.
    FlappingOwlTest()
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& levelObject = world.CreateObject("arena room");
        // With the left edge at x -400 and 800 units of width, the walls lie at -400 and 400; the
        // wall cases further down derive their hero positions from these numbers.
        levelObject.SetPosition(engine::Vec3{-400.0f, 4000.0f, 0.0f});
        room = &levelObject.AddComponent<Level>();
        room->m_Width = 50;   // 800 units: x -400 .. 400
        room->m_Height = 300;
        room->m_SpecialType = SpecialRoomType::GENIE_BOSS;
        stage->m_CurrentLevel = room;
        // Routes subscription to the fixture's own event list. The returned token is what the
        // matching stop hook hands back to remove that one listener.
        HeroBossLinks::Get().listenOwlCelebrate = [this](std::function<void()> fn) { return celebrate.AddListener(std::move(fn)); };
        HeroBossLinks::Get().stopListeningOwlCelebrate = [this](uint64_t token) { celebrate.RemoveListener(token); };
    }
    // Both hooks capture this fixture, so they are reset here and cannot be called after it is
    // gone.
    ~FlappingOwlTest() override { HeroBossLinks::Reset(); }

    // Makes a hero the stage knows about and runs one step. A test that counts steps starts
    // counting after that one.
    Player& Hero(engine::Vec2 at)
    {
        Player& p = MakeHero(at);
        // The recorders replace the hero's sound effects once he is made. Plain and pitched sounds
        // share one name list, so Count() covers both, while the pitch is kept for pitched ones
        // alone.
        p.m_Effects.playSound = [this](std::string_view s, float) { sounds.emplace_back(s); };
        p.m_Effects.playSoundPitched = [this](std::string_view s, float, float pitch) {
            sounds.emplace_back(s);
            pitches.push_back(pitch);
        };
        // The stage has to point at this hero before the step below, otherwise it would still hold
        // the previous case's hero or none.
        stage->m_Player = &p;
        stage->m_HeroLinks[0] = &p;
        StepFixed();   // the hero finds its links
        return p;
    }
    // Dereferences without a check, so the hero must already have his owl; the first test asserts
    // that this holds after Hero().
    FlappingOwl& Owl(Player& p) { return *p.m_FlappingOwl.Get(); }

    // A hero high in the arena room, carried: far from any floor, so the owl holds him until it tires.
    FlappingOwl& CarriedHighUp()
    {
        // EnterArena comes first because it switches the owl on and sets it free; Attach then puts
        // the hero under it without waiting for a meeting. No step runs after Attach, so the
        // attached timer starts with the caller's first step.
        Player& p = Hero({0.0f, 3000.0f});
        FlappingOwl& owl = Owl(p);
        owl.EnterArena();
        owl.Attach();
        return owl;
    }
    // Removes a case's hero and the owl, which flies at the scene's root once it has let go.
    void RemoveHeroAndOwl(Player& p)
    {
        // An owl still parented to the hero's sprite goes with the hero's object. One that has let
        // go has no parent and would stay in the world, so it is destroyed by itself, and before
        // the hero through whom it is reached.
        FlappingOwl* owl = p.m_FlappingOwl.Get();
        if (owl && owl->GetObject().Parent() == nullptr) engine::Destroy(&owl->GetObject());
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    float Vy() const { return hero->Body()->Velocity().y; }
    // Changes the vertical part and passes the current sideways speed through.
    void SetVy(float vy) { hero->Body()->SetVelocity({hero->Body()->Velocity().x, vy}); }
    int Count(std::string_view name) const
    {
        // Adds one for an exact name match. The list runs on across cases, so a test that counts
        // per case has to clear it first.
        int n = 0;
        for (const std::string& s : sounds) n += s == name;
        return n;
    }

    StageController* stage = nullptr;
    Level* room = nullptr;
    // Stands in for the celebration event's source: invoking it reaches whatever has subscribed
    // through the boss link hooks.
    engine::EventList celebrate;
    std::vector<std::string> sounds;
    std::vector<float> pitches;
};

// Outside the arena the internal attached flag and the public answer differ: the flag is true
// while the owl is parked on the hero, but IsAttached() also needs the owl switched on. Code
// asking whether the hero is carried must use the latter.
TEST_F(FlappingOwlTest, TheHeroCarriesASwitchedOffOwlOutsideTheArenaAndJumpsAsUsual)
{
    Player& p = Hero({0.0f, 0.0f});
    Settle();
    ASSERT_NE(p.m_FlappingOwl.Get(), nullptr);
    FlappingOwl& owl = Owl(p);
    EXPECT_FALSE(owl.GetObject().ActiveSelf());
    EXPECT_TRUE(owl.m_Attached) << "internally it sits on the hero";
    EXPECT_FALSE(owl.IsAttached()) << "but a switched-off owl carries no one";
    EXPECT_FALSE(p.IsCarriedByFlappingOwl());
    EXPECT_EQ(owl.GetObject().Parent(), p.SpriteObject());
    Hold("jump");
    StepFixed();
    // A flap gives 200, so the threshold is 250: enough margin to tell a jump from a flap even
    // after a step of gravity.
    EXPECT_GT(Vy(), FlappingOwl::FlapYVelocity + 50.0f) << "a real jump, not a flap";
    EXPECT_FALSE(owl.HasFlapped);
}

// Follows one whole visit without calling Attach: hover, meeting at the top of the jump, carry,
// landing, hover again.
TEST_F(FlappingOwlTest, TheFreeOwlTakesTheHeroAtTheTopOfAJumpAfterHeStoodOnTheGround)
{
    engine::LogCapture log;
    Player& p = Hero({0.0f, 0.0f});
    FlappingOwl& owl = Owl(p);
    owl.EnterArena();
    EXPECT_TRUE(owl.GetObject().ActiveInHierarchy());
    EXPECT_FALSE(owl.m_Attached);
    EXPECT_EQ(owl.GetObject().Parent(), nullptr) << "it flies free at the scene's root";
    EXPECT_NEAR(owl.GetObject().Position().y - p.GetObject().Position().y, 60.0f, 0.01f);
    StepFixed(60);   // the hero stands; the owl settles over him
    EXPECT_TRUE(owl.m_CanAttach);
    EXPECT_FALSE(owl.m_Attached) << "a standing hero is never taken";
    Hold("jump");
    int taken = -1;
    // Stops at the first step on which the owl holds the hero; if that never happens in 60 steps,
    // taken stays -1 and the assertion below fails.
    for (int i = 1; i <= 60 && taken < 0; ++i) {
        StepFixed();
        if (owl.m_Attached) taken = i;
    }
    Release("jump");
    ASSERT_GT(taken, 0) << "the owl met the hero's head at the top of his jump";
    EXPECT_TRUE(p.IsCarriedByFlappingOwl());
    EXPECT_FALSE(p.IsGrounded());
    EXPECT_EQ(owl.GetObject().Parent(), p.SpriteObject());
    EXPECT_EQ(log.Count(FlappingOwl::kTookHeroLog), 1);
    EXPECT_FALSE(owl.HasFlapped);
    // The gravity scale and the pose are checked one step after the take, once the hero has been
    // updated as a carried one.
    StepFixed();
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), owl.GravityScale) << "carried, the hero falls under the owl's gravity";
    EXPECT_NE(p.GetCurrentAnimation(), "jump") << "a carried hero has no jump pose";
    // Set down on the floor, the owl lets go without a sound and hovers again.
    int freed = -1;
    for (int i = 1; i <= 400 && freed < 0; ++i) {
        StepFixed();
        if (!owl.m_Attached) freed = i;
    }
    // Tiring would also free the owl within 400 steps. The grounded check and the missing drop
    // sound, which a tired release plays, show that the landing did it.
    ASSERT_GT(freed, 0);
    EXPECT_TRUE(p.IsGrounded());
    EXPECT_FLOAT_EQ(p.Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
    EXPECT_EQ(Count("player_follow_drop"), 0);
    EXPECT_EQ(owl.GetObject().Parent(), nullptr);
}

// Calls the attach check directly, so the answer depends on the placed positions and the hero's
// state and not on how the owl flies.
TEST_F(FlappingOwlTest, TheOwlTakesOnlyAFreeHeroWhoseHeadMeetsItsFeet)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; they work on the
        // hero and stage passed in.
        void (*set)(Player&, StageController&);
        engine::Vec2 owlOffset;   // from the hero's feet
        bool taken;
    };
    const auto none = [](Player&, StageController&) {};
    // The reach is measured from an owl 27 above the hero's feet. Up to 12 higher (39) and 16
    // aside still count, while 40 high or 17 aside is refused, so both limits are inclusive.
    const Case kCases[] = {
        {"head at the owl's feet", none, {0.0f, 27.0f}, true},
        {"12 under, 16 aside: just in reach", none, {16.0f, 39.0f}, true},
        {"too far aside", none, {17.0f, 27.0f}, false},
        {"too far below", none, {0.0f, 40.0f}, false},
        {"hurt", [](Player& p, StageController&) { p.PlayAnimation("hurt", true); }, {0.0f, 27.0f}, false},
        {"rolling", [](Player& p, StageController&) { p.SetState(Player::ARMADILLO, false); }, {0.0f, 27.0f}, false},
        {"rising dagger", [](Player& p, StageController&) { p.SetState(Player::RISING_DAGGER, false); }, {0.0f, 27.0f}, false},
        {"in the coffer", [](Player& p, StageController&) { p.SetState(Player::INSIDE_COFFER, true); }, {0.0f, 27.0f}, false},
        {"debug flight", [](Player&, StageController& s) { s.DEBUG_FLIGHT_MODE = true; }, {0.0f, 27.0f}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = Hero({0.0f, 3000.0f});
        FlappingOwl& owl = Owl(p);
        owl.EnterArena();
        // A standing hero is refused for that reason alone, which would make the refusal cases
        // pass without testing their own state.
        ASSERT_FALSE(p.IsGrounded());
        c.set(p, *stage);
        const engine::Vec3 feet = p.GetObject().Position();
        // The owl is placed after the state is set and no step follows, so neither body moves
        // before the check.
        owl.GetObject().SetPosition(engine::Vec3{feet.x + c.owlOffset.x, feet.y + c.owlOffset.y, feet.z});
        EXPECT_EQ(owl.CheckForPlayerAttach(), c.taken);
        // This flag sits on the stage, which the cases share; the other states vanish with the
        // hero.
        stage->DEBUG_FLIGHT_MODE = false;
        RemoveHeroAndOwl(p);
    }
}

TEST_F(FlappingOwlTest, AFlapSetsTheRiseToExactly200WhateverTheHeroWasDoing)
{
    FlappingOwl& owl = CarriedHighUp();
    // Falling, still, rising slower than a flap and rising faster. From 420 the speed must drop to
    // 200, which shows that the flap replaces the speed and does not add to it.
    const float kBefore[] = {-180.0f, 0.0f, 150.0f, 420.0f};
    for (float before : kBefore) {
        SCOPED_TRACE(before);
        // Cleared in each round, so the check below proves that this flap set it and not the one
        // before.
        owl.HasFlapped = false;
        hero->Body()->SetVelocity({37.0f, before});
        // The input handler is called directly and the speed read with no step between, so gravity
        // has not acted and the comparison can be exact.
        hero->OnJumpInput();
        EXPECT_FLOAT_EQ(Vy(), FlappingOwl::FlapYVelocity);
        EXPECT_FLOAT_EQ(hero->Body()->Velocity().x, 37.0f) << "the flap keeps the sideways speed";
        EXPECT_TRUE(owl.HasFlapped);
        EXPECT_TRUE(hero->OwlHasFlapped());
        EXPECT_EQ(owl.GetAnimation(), "flap");
    }
}

TEST_F(FlappingOwlTest, AfterAFlapThePreGlideLasts13StepsAndTheFallCapRisesOnTheThirdFallStep)
{
    FlappingOwl& owl = CarriedHighUp();
    StepFixed();
    hero->OnJumpInput();
    // Bounds the wait, so a flap animation that never ends fails the assertion below and does not
    // hang the test.
    int guard = 0;
    while (owl.GetAnimation() == "flap" && guard++ < 100) StepFixed();
    ASSERT_LT(guard, 100) << "the flap ends";
    // The first entry is the animation that followed the flap; with 12 more steps that makes 13
    // samples, all of which must be "pre glide". The next step is then expected to show "fall", so
    // the length is pinned from both sides.
    std::vector<std::string> seen{owl.GetAnimation()};
    for (int i = 0; i < 12; ++i) {
        StepFixed();
        seen.push_back(owl.GetAnimation());
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "pre glide"), 13);
    // The cap is applied before the body adds its gravity, so a speed read after the step may lie
    // one step's gravity beyond it; the 0.5 covers rounding.
    const float slack = OwlGravityPerStep() + 0.5f;
    // The three steps of "fall": the fall timer counts them, the glide's cap holds until the third.
    const struct {
        int fallTimer;
        bool gliding;
    } kFallSteps[] = {{1, true}, {2, true}, {3, false}};
    for (const auto& step : kFallSteps) {
        SCOPED_TRACE(step.fallTimer);
        StepFixed();
        EXPECT_EQ(owl.GetAnimation(), "fall");
        EXPECT_EQ(owl.m_FallTimer, step.fallTimer);
        EXPECT_EQ(owl.IsGliding(), step.gliding);
        EXPECT_GE(Vy(), -FlappingOwl::GlidingMaxFallingSpeed - slack);
    }
    // Long enough to pass the glide's cap, while the wider cap for a carried hero must still hold.
    StepFixed(40);
    EXPECT_LT(Vy(), -FlappingOwl::GlidingMaxFallingSpeed - slack) << "no longer gliding, the hero falls faster";
    EXPECT_GE(Vy(), -FlappingOwl::AttachedMaxFallingSpeed - slack);
    // Holding jump glides again; let go, the glide turns to a fall.
    Hold("jump");
    // The press itself flaps, so these steps have to outlast the flap and the pre glide before the
    // glide can be seen.
    StepFixed(40);
    EXPECT_EQ(owl.GetAnimation(), "glide");
    EXPECT_TRUE(owl.IsGliding());
    EXPECT_GE(Vy(), -FlappingOwl::GlidingMaxFallingSpeed - slack);
    Release("jump");
    for (int i = 0; i < 3 && owl.GetAnimation() == "glide"; ++i) StepFixed();   // the input hears the release
    EXPECT_EQ(owl.GetAnimation(), "glide to fall");
    StepFixed();
    EXPECT_EQ(owl.GetAnimation(), "fall");
}

// Sets a rising speed on a carried hero and looks at what one step leaves of it, both in the speed
// and in the log.
TEST_F(FlappingOwlTest, UpwardSpeedIsCutAfterAJumpWithJumpHeldAndAfterABop)
{
    struct Case {
        const char* name;
        bool jumpHeld;
        bool bop;
        float before;
        float cap;   // the most the hero keeps (before this step's gravity)
        const char* log;
    };
    // Where the cap equals the starting speed and the log is null, nothing may be cut. The held
    // bop goes by the bop's limit, so its 320 passes whole although jump is held.
    const Case kCases[] = {
        {"a jump held on", true, false, 333.0f, FlappingOwl::kJumpRiseCap, "limit upward velocity from initial jump"},
        {"a bop", false, true, 430.0f, FlappingOwl::kBopRiseCap, "limit upward velocity from initial BOP"},
        {"a bop held on keeps the bop's cap", true, true, 320.0f, 320.0f, nullptr},
        {"jump let go: no cut", false, false, 333.0f, 333.0f, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FlappingOwl& owl = CarriedHighUp();
        StepFixed();
        if (c.jumpHeld) {
            Hold("jump");
            StepFixed();   // the press flaps
        }
        hero->m_HasLetGoJumpButton = true;
        if (c.bop) hero->SetState(Player::BOP, true);
        // Set last, because the flap from the press above would overwrite the speed.
        SetVy(c.before);
        // Capturing begins after the setup, so the counts cover the measured step alone.
        engine::LogCapture log;
        StepFixed();
        EXPECT_LE(Vy(), c.cap);
        // Together with the line above this gives a narrow band: at most the cap, and lower by no
        // more than one step's gravity plus 0.5. A cut that went too far fails here.
        EXPECT_GT(Vy(), c.cap - OwlGravityPerStep() - 0.5f);
        // The text is the shared beginning of both messages, so it also catches a cut logged for
        // the wrong reason.
        EXPECT_EQ(log.Count("limit upward velocity"), c.log ? 1 : 0);
        if (c.log) {
            EXPECT_EQ(log.Count(c.log), 1);
        }
        EXPECT_TRUE(owl.m_Attached);
        Release("jump");
        RemoveHeroAndOwl(*hero);
    }
}

// Steps one carry from start to release and checks the tired signs at their exact steps. The hero
// is high up so that no landing ends the carry early.
TEST_F(FlappingOwlTest, TheOwlTiresAt145AndLetsGoAt220EvenWhileTheHeroKeepsFlapping)
{
    FlappingOwl& owl = CarriedHighUp();
    auto* renderer = owl.GetObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(owl.m_SweatObject, nullptr);
    std::vector<std::pair<int, bool>> darkAt;   // attached step, tinted
    int releasedAt = -1;
    // Runs ten steps past the limit of 220; a release that comes late is seen as the wrong number
    // and a missing one as -1.
    for (int i = 1; i <= 230 && releasedAt < 0; ++i) {
        // Regular flaps show that flapping does not restart the timer, which the check below
        // compares with the step count.
        if (i % 25 == 0) hero->OnJumpInput();
        StepFixed();
        if (!owl.m_Attached) {
            releasedAt = i;
            break;
        }
        EXPECT_EQ(owl.m_AttachedTimer, i);
        if (i == 144) {
            EXPECT_EQ(renderer->GetColor(), engine::Color::White());
            EXPECT_FALSE(owl.m_SweatObject->ActiveSelf()) << "fresh until step 145";
        }
        // Samples steps 145 to 159: 145 to 149 end in 5 to 9 and are grey, 150 to 154 are white,
        // 155 to 159 grey again.
        if (i >= 145 && i < 160) darkAt.emplace_back(i, renderer->GetColor() != engine::Color::White());
        if (i == 145) {
            EXPECT_TRUE(owl.m_SweatObject->ActiveSelf());
        }
    }
    EXPECT_EQ(releasedAt, FlappingOwl::MaxAttachTime);
    // The tired flicker: steps 5..9 of every ten grey.
    for (const auto& [step, dark] : darkAt) EXPECT_EQ(dark, step % 10 >= 5) << step;
    EXPECT_EQ(owl.GetAnimation(), "release");
    EXPECT_EQ(Count("player_follow_drop"), 1);
    EXPECT_EQ(Count("player_shrink"), 1);
    // The size check also shows that the flaps during the carry played no pitched sound; the two
    // entries belong to the release.
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_FLOAT_EQ(pitches[0], 1.3f);
    EXPECT_FLOAT_EQ(pitches[1], 1.2f);
    EXPECT_EQ(renderer->GetColor(), engine::Color::White());
    EXPECT_FALSE(owl.m_SweatObject->ActiveSelf());
    EXPECT_FLOAT_EQ(hero->Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
    EXPECT_FALSE(hero->IsCarriedByFlappingOwl());
    // Released in the air, the hero cannot be taken again before he lands, even right under the owl.
    for (int i = 0; i < 30; ++i) {
        // The hero is put back 27 below the owl before each step, the spot from which a free hero
        // is taken, so the refusal can come only from his not having landed.
        const engine::Vec3 at = owl.GetObject().Position();
        hero->GetObject().SetPosition(engine::Vec3{at.x, at.y - 27.0f, at.z});
        StepFixed();
        EXPECT_FALSE(owl.m_Attached);
    }
}

// Compares one step of descent from the same height, once in the hover and once with the release
// animation playing.
TEST_F(FlappingOwlTest, WhileItPlaysItsReleaseTheOwlHoldsMuchOfItsHeight)
{
    // High over a standing hero the owl comes down at its top speed of 4 a step; letting go, its
    // aim stays near its own height, so it sinks slower until the release has played.
    struct Case {
        const char* name;
        bool releasing;
        float minDrop, maxDrop;
    };
    const Case kCases[] = {{"hovering", false, 3.99f, 4.01f}, {"releasing", true, 2.8f, 3.5f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = Hero({0.0f, 0.0f});
        FlappingOwl& owl = Owl(p);
        owl.EnterArena();
        StepFixed(5);
        const engine::Vec3 feet = p.GetObject().Position();
        owl.GetObject().SetPosition(engine::Vec3{feet.x, feet.y + 200.0f, feet.z});
        // Starting the animation by hand is enough here: the owl never held this hero, so what
        // differs between the cases is the animation.
        if (c.releasing) owl.PlayAnimation("release", true);
        const float before = owl.GetObject().Position().y;
        StepFixed();
        const float drop = before - owl.GetObject().Position().y;
        EXPECT_GE(drop, c.minDrop);
        EXPECT_LE(drop, c.maxDrop);
        RemoveHeroAndOwl(p);
    }
}

// Letting go for these reasons must be quiet and immediate, unlike the tired release with its
// animation and sounds.
TEST_F(FlappingOwlTest, HurtFlareRazerAndStateResetsLetGoOfTheHero)
{
    struct Case {
        const char* name;
        void (*act)(Player&);
        bool detaches;
    };
    const Case kCases[] = {
        {"hurt", [](Player& p) { p.ResetStatesWhenHurt(); }, true},
        {"the flare razer", [](Player& p) { p.StartFlareRazer(); }, true},
        {"a state reset", [](Player& p) { p.ResetStates(false, false, false, false); }, true},
        {"a state reset that keeps the owl",
         [](Player& p) { p.ResetStates(false, false, false, false, true, true, true, true, nullptr, false); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The recorder belongs to the fixture, so a sound from an earlier case would spoil the
        // count below.
        sounds.clear();
        FlappingOwl& owl = CarriedHighUp();
        StepFixed(3);
        ASSERT_TRUE(hero->IsCarriedByFlappingOwl());
        // No step runs between the act and the checks, so the owl has to let go within the call
        // itself.
        c.act(*hero);
        EXPECT_EQ(hero->IsCarriedByFlappingOwl(), !c.detaches);
        if (c.detaches) {
            EXPECT_FLOAT_EQ(hero->Body()->GravityScale(), Player::NORMAL_GRAVITY_SCALE);
            EXPECT_EQ(owl.GetObject().Parent(), nullptr);
            EXPECT_NE(owl.GetAnimation(), "release") << "no tired release";
            EXPECT_EQ(Count("player_follow_drop"), 0);
        }
        RemoveHeroAndOwl(*hero);
    }
}

TEST_F(FlappingOwlTest, TheFreeOwlHovers72AboveTheHeroAnd16LowerNearARoomsSideWall)
{
    struct Case {
        const char* name;
        float heroX;
        float height;
        // -1 leaves the hero's state alone; the additive flag matters only when a state is given.
        int state = -1;
        bool additive = false;
    };
    // Both wall cases stand 60 from a side, at x -340 and 340, and expect 72 - 16 = 56. The
    // rolling hero stands at the same spot but expects 60, and the tolerance of 1.5 keeps the two
    // heights apart.
    const Case kCases[] = {
        {"mid room", 0.0f, FlappingOwl::FlyOverDistance},
        {"by the left wall", -400.0f + 60.0f, FlappingOwl::FlyOverDistance - 16.0f},
        {"by the right wall", 400.0f - 60.0f, FlappingOwl::FlyOverDistance - 16.0f},
        // A busy hero is watched from a fixed height, without the bob or the wall's drop.
        {"rolling, by the wall", -400.0f + 60.0f, 60.0f, Player::ARMADILLO, false},
        {"in the coffer", 0.0f, 60.0f, Player::INSIDE_COFFER, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = Hero({c.heroX, 0.0f});
        FlappingOwl& owl = Owl(p);
        owl.EnterArena();
        StepFixed(10);
        if (c.state >= 0) p.SetState(c.state, c.additive);
        StepFixed(140);
        // The hover bobs by 7 units; a whole bob's mean is the height.
        float sum = 0.0f, sideways = 0.0f;
        // The average must span a full bob: over part of one, the swing of 7 would shift the mean
        // well past the tolerance.
        const int kBob = 50;
        for (int i = 0; i < kBob; ++i) {
            StepFixed();
            sum += owl.GetObject().Position().y - p.GetObject().Position().y;
            sideways = std::max(sideways, std::fabs(owl.GetObject().Position().x - p.GetObject().Position().x));
        }
        EXPECT_NEAR(sum / kBob, c.height, 1.5f);
        EXPECT_LT(sideways, 1.0f) << "over a standing hero";
        EXPECT_EQ(owl.GetAnimation(), "idle");
        RemoveHeroAndOwl(p);
    }
}

// Lets the owl settle behind a steady run and checks how far it trails.
TEST_F(FlappingOwlTest, TheFreeOwlAimsAheadOfARunningHero)
{
    Player& p = Hero({-300.0f, 0.0f});
    FlappingOwl& owl = Owl(p);
    owl.EnterArena();
    StepFixed(20);
    Hold("right");
    StepFixed(100);
    const float perStep = p.Body()->Velocity().x * static_cast<float>(engine::Time::FixedDeltaTime());
    // At a crawl, trailing with and without the lead would look alike. At 2 units a step, for
    // example, the owl trails by 8, where one without the lead would trail by 36.
    ASSERT_GT(perStep, 1.0f);
    // It aims 14 steps of his run ahead of him and closes an 18th of the gap a step: at his pace it
    // trails by 18 - 14 steps' run, where a follower without the lead would trail by 18.
    EXPECT_NEAR(owl.GetObject().Position().x - p.GetObject().Position().x, (14.0f - 18.0f) * perStep, 1.5f);
    Release("right");
}

// Covers the pose's whole life: it starts with the event, holds while the hero moves away, and
// ends with a reset or a new arena entry.
TEST_F(FlappingOwlTest, TheThumbsUpFreezesTheOwlUntilResetAndResetPutsItAwayOnTheHero)
{
    Player& p = Hero({0.0f, 0.0f});
    FlappingOwl& owl = Owl(p);
    owl.EnterArena();
    StepFixed(10);
    celebrate.Invoke();
    EXPECT_TRUE(owl.m_IsDoingThumbsUpForDefeat);
    EXPECT_EQ(owl.GetAnimation(), "thumbs up");
    const engine::Vec3 at = owl.GetObject().Position();
    // Moved 120 aside so that an owl still following would have to leave its place.
    p.GetObject().SetPosition(engine::Vec3{120.0f, 0.0f, 0.0f});
    StepFixed(30);
    EXPECT_EQ(owl.GetObject().Position(), at) << "the pose holds; the owl follows no one";
    EXPECT_EQ(owl.GetAnimation(), "thumbs up");

    // The stage's reset (stage end, run reset) puts the owl away and lifts the pose.
    StageFlowLinks::LevelHooks().resetFlappingOwl();
    EXPECT_FALSE(owl.m_IsDoingThumbsUpForDefeat);
    EXPECT_FALSE(owl.GetObject().ActiveSelf());
    EXPECT_TRUE(owl.m_Attached);
    EXPECT_FALSE(owl.IsAttached());
    EXPECT_EQ(owl.GetObject().Parent(), p.SpriteObject());
    // Switching off has to give the subscription back; otherwise the next invoke would put the
    // parked owl into the pose.
    EXPECT_EQ(celebrate.Count(), 0) << "a switched-off owl hears no celebration";
    celebrate.Invoke();
    EXPECT_FALSE(owl.m_IsDoingThumbsUpForDefeat);

    // The next visit finds it flying.
    owl.EnterArena();
    StepFixed(30);
    EXPECT_NE(owl.GetObject().Position(), at);
    EXPECT_EQ(owl.GetAnimation(), "idle");
    // A thumbs up left over when the arena is entered again is lifted there too.
    celebrate.Invoke();
    ASSERT_TRUE(owl.m_IsDoingThumbsUpForDefeat);
    owl.LeaveArena();
    EXPECT_FALSE(owl.GetObject().ActiveSelf());
    // Set by hand because a switched-off owl no longer hears the event; it recreates a leftover
    // flag that EnterArena has to clear.
    owl.m_IsDoingThumbsUpForDefeat = true;
    owl.EnterArena();
    EXPECT_FALSE(owl.m_IsDoingThumbsUpForDefeat);
}

// The ground check treats a platform with this tag differently for a carried hero: deep inside it
// he is not grounded and can rise on, while near the top, or on foot, he is.
TEST_F(FlappingOwlTest, ACarriedHeroRisesThroughAShellPlatformUntilHisFeetNearItsTop)
{
    struct Case {
        const char* name;
        bool carried;
        float feetBelowTop;
        bool grounded;
    };
    const Case kCases[] = {
        {"carried, deep in the shell", true, 6.0f, false},
        {"carried, feet near the top", true, 2.0f, true},
        {"on foot, deep in the shell", false, 6.0f, true},
    };
    // One platform serves all cases. It is 16 high and centred at y 500, so its top is at 500 + 8
    // = 508.
    engine::SceneObject& shell = world.CreateObject("shell platform");
    shell.SetTag("inside shell");
    auto& box = shell.AddComponent<engine::BoxCollider>();
    box.SetSize({64.0f, 16.0f});
    shell.SetPosition(engine::Vec3{0.0f, 500.0f, 0.0f});   // top at 508
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = Hero({0.0f, 600.0f});
        FlappingOwl& owl = Owl(p);
        owl.EnterArena();
        if (c.carried) owl.Attach();
        // With simulation off, physics cannot push the hero out of the platform once he is placed
        // inside it.
        p.Body()->SetSimulated(false);
        // Puts the feet at 502 for the deep cases and at 506 for the one near the top.
        p.GetObject().SetPosition(engine::Vec3{0.0f, 508.0f - c.feetBelowTop, 0.0f});
        // Both objects may have been moved by hand since the last step, so the colliders are
        // synced before the ground query reads them.
        engine::Physics::Of(world).SyncTransforms();
        EXPECT_EQ(p.Ground()->CheckForGrounded(0.0f, true, false, false), c.grounded);
        RemoveHeroAndOwl(p);
    }
}

} // namespace
