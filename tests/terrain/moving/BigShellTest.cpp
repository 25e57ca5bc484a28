/*
 * Drives a large shell by hits and bounces and watches what it does to the heroes in it. A hit
 * starts it, it gains speed with each step, hard bounces are counted, and the fifth bursts it and
 * throws out whoever is inside. No walls are built: Bounce reverses the body's velocity and the
 * shell takes that for an impact on the next step. Further tests cover the smack effect, the
 * camera shake, the thrown piece and the hooks through which the shell changes a hero's drawing
 * layer and state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "terrain/moving/BigShell.hpp"
#include "terrain/moving/MovingProperty.hpp"

namespace {

using DIRECTION = MovingProperty::DIRECTION;

class BigShellTest : public engine::test::WorldTest {
protected:
    // Builds the shell by hand and wires its pointers itself, so this must be done before the
    // first step. Gravity is off, which leaves a resting shell's position and a thrown hero's
    // upward speed undisturbed.
    BigShell& Shell()
    {
        engine::SceneObject& o = world.CreateObject("Big shell");
        o.SetPosition(engine::Vec3{100.0f, 0.0f, 0.0f});
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        o.AddComponent<engine::BoxCollider>().SetSize({40.0f, 24.0f});
        BigShell& shell = o.AddComponent<BigShell>();
        shell.m_Body = &body;
        shell.m_MovingProperty = &o.AddComponent<MovingProperty>();
        engine::SceneObject& spikes = o.CreateChild("spikes");
        spikes.SetActive(false);
        shell.m_DeadlyObject = &spikes;
        return shell;
    }
    // This hero has no collider, so being inside is settled by PutInside; a test that wants real
    // contact adds a collider itself.
    engine::SceneObject& Hero(float x)
    {
        engine::SceneObject& o = world.CreateObject("Player");
        o.SetPosition(engine::Vec3{x, 0.0f, 0.0f});
        o.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
        return o;
    }
    // The shell's direction reversed by a wall at the given speed.
    void Bounce(BigShell& shell, float speed)
    {
        // The new velocity must oppose the direction the shell believes it has, since that
        // disagreement is what makes it register a bounce. Nothing changes until the next step.
        const bool right = shell.m_MovingProperty->m_Direction == DIRECTION::RIGHT;
        shell.m_Body->SetVelocity({right ? -speed : speed, 0.0f});
    }
};

TEST_F(BigShellTest, HitStartsTheShellSlowFromInsideAndFastFromOutside)
{
    struct Case {
        const char* name;
        bool inside;
        bool facingRight;
        bool downThrust;
        bool byHero;
        bool starts;
        float speed;
        DIRECTION direction;
    };
    const Case cases[] = {
        {"inside, facing right", true, true, false, true, true, 10.0f, DIRECTION::RIGHT},
        {"inside, facing left", true, false, false, true, true, 10.0f, DIRECTION::LEFT},
        {"outside", false, true, false, true, true, 200.0f, DIRECTION::RIGHT},
        {"down-thrust", false, true, true, true, false, 0.0f, DIRECTION::NONE},
        {"not the hero", false, true, false, false, false, 0.0f, DIRECTION::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BigShell& shell = Shell();
        engine::SceneObject& hero = Hero(c.inside ? 100.0f : 60.0f);
        if (c.inside) shell.PutInside(hero);
        StepFixed(1);
        // The hit lists byHero, downThrust and facingRight in that order, which differs from the
        // order of the case table.
        shell.OnTakeHit({c.byHero, c.downThrust, c.facingRight, &hero});
        EXPECT_EQ(shell.m_HasStarted, c.starts);
        EXPECT_FLOAT_EQ(shell.m_CurrentSpeed, c.speed);
        EXPECT_EQ(shell.m_MovingProperty->m_Direction, c.direction);
        // The shell's speed is per second and the property's is per step of 0.02 s, so 200 becomes
        // 4 and 10 becomes 0.2.
        EXPECT_FLOAT_EQ(shell.m_MovingProperty->m_CurrentSpeed, c.speed * 0.02f);
        if (c.starts) {
            StepFixed(1);
            EXPECT_FLOAT_EQ(shell.m_CurrentSpeed, c.speed + 20.0f) << "it speeds up";
            EXPECT_FALSE(shell.m_DeadlyObject->ActiveSelf());
            // With the step above this makes 12 steps, or 0.24 s, just past the 0.2 s delay.
            StepFixed(11);
            EXPECT_TRUE(shell.m_DeadlyObject->ActiveSelf()) << "spikes 0.2 s after the hit";
        } else {
            StepFixed(3);
            EXPECT_FLOAT_EQ(shell.GetObject().Position().x, 100.0f) << "a resting shell stays pinned";
        }
        engine::Destroy(&shell.GetObject());
        engine::Destroy(&hero);
        StepFixed(1);
    }
}

TEST_F(BigShellTest, SlowBouncesTurnItWithoutCounting)
{
    BigShell& shell = Shell();
    engine::SceneObject& hero = Hero(100.0f);
    shell.PutInside(hero);
    StepFixed(1);
    shell.OnTakeHit({true, false, true, &hero});
    StepFixed(1);
    // 8 is too slow to count as a hard bounce, while the 150 used later does count.
    Bounce(shell, 8.0f);
    StepFixed(1);
    EXPECT_EQ(shell.m_MovingProperty->m_Direction, DIRECTION::LEFT);
    EXPECT_EQ(shell.m_HitCount, 0);
    // The shell began at 10 from the inside hit, but the bounce sets it to 200, the speed of a hit
    // from outside, and the same step adds 20.
    EXPECT_FLOAT_EQ(shell.m_CurrentSpeed, 220.0f) << "a bounce resets to the hit speed, then it speeds up";
    Bounce(shell, 150.0f);
    StepFixed(1);
    EXPECT_EQ(shell.m_MovingProperty->m_Direction, DIRECTION::RIGHT);
    EXPECT_EQ(shell.m_HitCount, 1);
}

TEST_F(BigShellTest, FifthHardBounceBurstsItAndThrowsEveryHeroInside)
{
    BigShell& shell = Shell();
    engine::SceneObject& first = Hero(95.0f);
    engine::SceneObject& second = Hero(105.0f);
    shell.PutInside(first);
    shell.PutInside(second);
    // Putting the same hero in twice must not list him twice, so two remain.
    shell.PutInside(first);
    EXPECT_EQ(shell.m_PlayersInside.size(), 2u);
    StepFixed(1);
    shell.OnTakeHit({true, false, true, nullptr});
    // The burst destroys the shell, so the test watches it through a handle, which turns false
    // when the object is gone, and not through the reference.
    engine::Handle<engine::SceneObject> handle(&shell.GetObject());
    // Each pass first lets the shell handle the bounce before it and then sets up the next one.
    // After the loop three bounces are counted, and the step that follows counts the fourth.
    for (int i = 0; i < 4; ++i) {
        StepFixed(1);
        Bounce(shell, 200.0f);
    }
    StepFixed(1);
    EXPECT_EQ(shell.m_HitCount, 4);
    EXPECT_TRUE(handle);
    Bounce(shell, 200.0f);
    StepFixed(2);
    EXPECT_FALSE(handle);
    EXPECT_FLOAT_EQ(first.GetComponent<engine::Rigidbody>()->Velocity().y, 200.0f);
    EXPECT_FLOAT_EQ(second.GetComponent<engine::Rigidbody>()->Velocity().y, 200.0f);
}

// A hard bounce throws a smack effect out of the shared pool, keyed by name and variant.
TEST_F(BigShellTest, HardBounceSmacksFromTheSharedPool)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_big_shell_pool";
    std::filesystem::create_directories(dir);
    // The pool has to exist before the bounce, since the effect is taken from it at that moment.
    pooltest::PoolScope pool(world, dir, {std::string(BigShell::kSmackPool)});
    ASSERT_NE(pool.pool, nullptr);
    BigShell& shell = Shell();
    engine::SceneObject& hero = Hero(60.0f);
    StepFixed(1);
    shell.OnTakeHit({true, false, true, &hero});
    StepFixed(1);
    Bounce(shell, 200.0f);
    StepFixed(1);
    EXPECT_EQ(shell.m_HitCount, 1);
    EXPECT_EQ(pool.Live(std::string(BigShell::kSmackPool)), 1);
}

// A hard bounce shakes the camera; the burst throws its piece out, spinning, and shakes it hard.
TEST_F(BigShellTest, BouncesShakeTheCameraAndTheBurstThrowsItsPiece)
{
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    std::vector<engine::Handle<engine::SceneObject>> pieces;
    // Registers a piece for the burst to create and keeps a handle to each one made, so the test
    // can count them and read their motion.
    engine::Templates::Register("t shell piece", [&pieces](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
        pieces.emplace_back(&root);
    });
    BigShell& shell = Shell();
    shell.m_ShellParticle = "t shell piece";
    engine::SceneObject& hero = Hero(60.0f);
    StepFixed(1);
    shell.OnTakeHit({true, false, true, &hero});
    StepFixed(1);
    Bounce(shell, 200.0f);
    StepFixed(1);
    ASSERT_EQ(shell.m_HitCount, 1);
    EXPECT_TRUE(camera.IsShaking());
    EXPECT_FLOAT_EQ(camera.xShake, BigShell::kBounceShake.x);
    EXPECT_FLOAT_EQ(camera.yShake, BigShell::kBounceShake.y);
    // Ends the bounce's shake, so that the shaking seen at the end comes from the burst.
    camera.StopScreenShake();
    // One short of the limit, so the next hard bounce bursts the shell without playing through the
    // others.
    shell.m_HitCount = BigShell::kBurstBounces - 1;
    // The direction is noted before the bounce reverses it: a shell going right is turned left, so
    // its piece leaves at -100.
    const bool right = shell.m_MovingProperty->m_Direction == DIRECTION::RIGHT;
    Bounce(shell, 200.0f);
    StepFixed(1);
    ASSERT_EQ(pieces.size(), 1u);
    engine::Rigidbody* body = pieces[0]->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(body->Velocity().x, right ? -100.0f : 100.0f) << "it flies the way the shell last went";
    EXPECT_NEAR(body->AngularVelocity(), 300.0f, 1.0f) << "less the damping of one physics step";
    EXPECT_TRUE(camera.IsShaking());
}

// What the shell tells the hero's side, in order.
struct HeroSide {
    HeroSide()
    {
        // The hooks are static and their lambdas capture nothing, so they find the log through
        // s_Self. This allows one HeroSide at a time.
        s_Self = this;
        BigShell::s_SetHeroSorting = [](engine::SceneObject& hero, std::string_view layer, int order) {
            s_Self->log.push_back(hero.Name() + " " + std::string(layer) + " " + std::to_string(order));
        };
        BigShell::s_SetHeroShell = [](engine::SceneObject& hero, BigShell* shell) {
            s_Self->log.push_back(hero.Name() + (shell ? " in shell" : " out of shell"));
        };
        BigShell::s_HoldHeroAtWall = [](engine::SceneObject& hero, bool left) {
            s_Self->log.push_back(hero.Name() + (left ? " held left" : " held right"));
        };
    }
    // Clears the hooks as well as the pointer, otherwise a shell that outlives this object would
    // call into a log that no longer exists.
    ~HeroSide()
    {
        BigShell::s_SetHeroSorting = nullptr;
        BigShell::s_SetHeroShell = nullptr;
        BigShell::s_HoldHeroAtWall = nullptr;
        s_Self = nullptr;
    }
    static inline HeroSide* s_Self = nullptr;
    std::vector<std::string> log;
};

TEST_F(BigShellTest, AHeroTouchingTheInsideIsDrawnBehindTheFrontUntilJumpingOff)
{
    HeroSide side;
    BigShell& shell = Shell();
    engine::SceneObject& inside = shell.GetObject().CreateChild("inside");
    inside.SetTag(std::string(BigShell::kInsideTag));
    inside.SetLocalPosition(engine::Vec3{0.0f, 20.0f, 0.0f});
    inside.AddComponent<engine::BoxCollider>().SetSize({30.0f, 8.0f});
    // A kinematic body is not pushed by contact, so the shell stays put while the hero overlaps
    // it.
    shell.m_Body->SetType(engine::BodyType::KINEMATIC);
    engine::SceneObject& hero = Hero(100.0f);
    hero.SetName("hero");
    hero.SetTag(std::string(BigShell::kPlayerTag));
    // The hero's lower edge is at 28 - 6 = 22 and the inside collider's top at 20 + 4 = 24, so
    // they overlap by 2 and the touch alone puts the hero in.
    hero.SetPosition(engine::Vec3{100.0f, 28.0f, 0.0f});
    hero.AddComponent<engine::BoxCollider>().SetSize({10.0f, 12.0f});
    StepFixed(2);
    ASSERT_TRUE(shell.IsInside(hero));
    ASSERT_GE(side.log.size(), 2u);
    EXPECT_EQ(side.log[0], "hero Solid -11");
    EXPECT_EQ(side.log[1], "hero in shell");
    hero.SetPosition(engine::Vec3{120.0f, 28.0f, 0.0f});   // pressed against the right wall
    side.log.clear();
    StepFixed(1);
    EXPECT_NE(std::find(side.log.begin(), side.log.end(), "hero held right"), side.log.end());
    // Moved clear first, so that touching the inside again does not put him back after he jumps
    // off.
    hero.SetPosition(engine::Vec3{100.0f, 60.0f, 0.0f});   // well above the shell now
    StepFixed(1);
    side.log.clear();
    shell.PlayerJumpsOff(hero);
    EXPECT_FALSE(shell.IsInside(hero));
    // He is out of the shell at once, but his drawing layer follows later: after 9 steps, 0.18 s,
    // it is unchanged, and after 11, 0.22 s, it has been put back.
    StepFixed(9);
    EXPECT_EQ(side.log, (std::vector<std::string>{"hero out of shell"})) << "the layer waits 0.2 s";
    StepFixed(2);
    EXPECT_EQ(side.log, (std::vector<std::string>{"hero out of shell", "hero Default 20"}));
}

TEST_F(BigShellTest, TheBurstPutsTheHeroesInsideBackOnTheirLayer)
{
    HeroSide side;
    BigShell& shell = Shell();
    engine::SceneObject& hero = Hero(100.0f);
    hero.SetName("hero");
    shell.PutInside(hero);
    StepFixed(1);
    shell.OnTakeHit({true, false, true, nullptr});
    shell.m_HitCount = BigShell::kBurstBounces - 1;
    StepFixed(1);
    side.log.clear();
    Bounce(shell, 200.0f);
    StepFixed(1);
    // The burst does not wait as a jump does: within one step the layer is restored first, and
    // then the hero is told he is out.
    EXPECT_EQ(side.log, (std::vector<std::string>{"hero Default 20", "hero out of shell"}));
}

} // namespace
