/*
 * Tests the four kinds of zanzim: when they charge, when the charge is cast, held or dropped, and
 * what a hit or death does to them. Charging follows the stage's shared step counter, so most
 * tests set that counter through StepAt and walk from one beat to just before the next. Casts are
 * observed in two ways: a registered spell reaches a replaced gear hook that records it, while an
 * unregistered name leaves a log message that can be counted. The fixture keeps the camera still,
 * because being in or out of view decides whether a cast happens.
 */
#include <gtest/gtest.h>

#include <memory>

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/books/Zanzim.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "enemies/framework/HitFlashShader.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {
class ZanzimTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    // The hooks are shared beyond this fixture, so the current one is kept here, before SetUp
    // replaces it.
    decltype(EnemyGearHooks::Hooks::castRelicSpell) savedCast = EnemyGearHooks::Get().castRelicSpell;
    struct Cast {
        int spell;
        bool right;
        engine::Vec3 at;
    };
    std::vector<Cast> casts;

    void TearDown() override
    {
        // The test's hook captures the fixture, so it must not stay installed after the fixture is
        // gone.
        EnemyGearHooks::Get().castRelicSpell = savedCast;
        EnemyTest::TearDown();
    }

    void SetUp() override
    {
        EnemyTest::SetUp();
        Zanzim::RegisterTemplates();
        // An empty template is enough to make this name a known spell, which lets a cast go
        // through to the hook below.
        engine::Templates::Register("zanzim test spell", [](engine::SceneObject&, const engine::Value&) {});
        EnemyGearHooks::Get().castRelicSpell = [this](int spell, std::string_view, bool right, engine::Vec3 at,
                                                      engine::SceneObject*) -> engine::SceneObject* {
            // Records what the zanzim asked for and makes nothing.
            casts.push_back({spell, right, at});
            return nullptr;
        };
        world.RunPendingStarts();
        camera.SetEnabled(false);   // a still view
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
    }

    // Creates a zanzim of the given kind that stays where it is put and is ready to charge.
    Zanzim& Make(std::string_view kind, engine::Vec3 at = {0.0f, 0.0f, 0.0f})
    {
        engine::SceneObject& object = engine::Templates::Instantiate(kind, at);
        Zanzim& z = *object.GetComponent<Zanzim>();
        z.m_GroundDetection = nullptr;   // standing
        // Kinematic, so gravity cannot pull it out of the place the view checks depend on.
        z.m_Enemy->m_Body->SetType(engine::BodyType::KINEMATIC);
        z.m_Enemy->Init(&level, false);
        // Deliberately a name that is not registered: a cast then shows up as a log message. Tests
        // that want the hook to be called set the registered name instead.
        z.m_SpawnObject_prefab = "zanzim test missing spell";
        world.RunPendingStarts();
        return z;
    }

    // One stage step with the stage's counter at n (the stage counts its step before the enemies').
    void StepAt(int n)
    {
        // One less than wanted, as the step itself raises the counter to n. The assertion confirms
        // it, though a failure leaves only this helper and not the calling test.
        stage.m_Timer = n - 1;
        StepFixed();
        ASSERT_EQ(stage.Timer(), n);
    }
};
} // namespace

TEST_F(ZanzimTest, IdleZanzimsChargeOnlyOnBeatsOf134)
{
    Zanzim& a = Make("Zanzim_fire", {-40.0f, 0.0f, 0.0f});
    Zanzim& b = Make("Zanzim_earth", {40.0f, 0.0f, 0.0f});
    // With a beat of 134 this visits 1, 20, 39 and so on up to 115, none of them a beat.
    for (int n = 1; n < Zanzim::kBeat; n += 19) StepAt(n);
    EXPECT_EQ(a.m_Anim->GetCurrentUniqueState(), Zanzim::IDLE);
    StepAt(2 * Zanzim::kBeat);
    // The beat itself falls on 268; the new state is read one step later.
    StepAt(2 * Zanzim::kBeat + 1);
    EXPECT_EQ(a.m_Anim->GetCurrentUniqueState(), Zanzim::CHARGING);
    EXPECT_EQ(b.m_Anim->GetCurrentUniqueState(), Zanzim::CHARGING);
    EXPECT_TRUE(a.m_ChargingObject->ActiveSelf());
}

TEST_F(ZanzimTest, AChargeCastsAtSixtyAndAMissingSpellIsSaidOnce)
{
    Zanzim& z = Make("Zanzim_fire");
    engine::LogCapture log;
    // Two full charges, each with its own cast of the missing spell, but only one message may come
    // of them.
    for (int beat = 1; beat <= 2; ++beat) {
        StepAt(beat * Zanzim::kBeat);
        int n = beat * Zanzim::kBeat + 1;
        bool glowGone = false;
        // Stops short of the next beat, so the zanzim is seen back at idle before it can charge
        // again. For the first beat the counter runs from 135 to 266.
        for (; n < (beat + 1) * Zanzim::kBeat - 1; ++n) {
            StepAt(n);
            if (!z.m_ChargingObject->ActiveSelf() && z.m_Anim->GetCurrentUniqueState() == Zanzim::CHARGING) glowGone = true;
        }
        EXPECT_TRUE(glowGone) << beat;   // the flash step hides the glow before the cast
        EXPECT_EQ(z.m_Anim->GetCurrentUniqueState(), Zanzim::IDLE) << beat;   // cast, and back
    }
    EXPECT_EQ(log.Count("zanzim test missing spell"), 1);
}

TEST_F(ZanzimTest, InactiveChargesWaitAtTheEndAndOffScreenCastsAreSkipped)
{
    Zanzim& held = Make("Zanzim_ice");
    // At x = 240 it is outside the view, which ends at 200, so its charge has to run out without a
    // cast.
    Zanzim& far = Make("Zanzim_fire", {200.0f + 40.0f, 0.0f, 0.0f});   // 40 beyond the view's side
    engine::LogCapture log;
    StepAt(Zanzim::kBeat);
    for (int n = 1; n <= 50; ++n) StepAt(Zanzim::kBeat + n);
    // Made inactive after 50 steps, before the cast is due at 60.
    held.m_Enemy->m_Inactive = true;
    for (int n = 51; n <= 120; ++n) StepAt(Zanzim::kBeat + n);
    EXPECT_EQ(held.m_Anim->GetCurrentUniqueState(), Zanzim::CHARGING);
    // Seventy more steps would have carried the timer well past the cast. Staying between these
    // two values shows that it is set back again and again while the zanzim is inactive.
    EXPECT_GE(held.m_Anim->GetStateTimer(Zanzim::CHARGING), Zanzim::kInactiveSetBack);
    EXPECT_LE(held.m_Anim->GetStateTimer(Zanzim::CHARGING), Zanzim::kCastStep);
    EXPECT_EQ(far.m_Anim->GetCurrentUniqueState(), Zanzim::IDLE);   // it charged and cast nothing
    EXPECT_EQ(log.Count("zanzim test missing spell"), 0);
    held.m_Enemy->m_Inactive = false;
    for (int n = 121; n <= 131; ++n) StepAt(Zanzim::kBeat + n);
    EXPECT_NE(held.m_Anim->GetCurrentUniqueState(), Zanzim::CHARGING);   // the wait ends within four steps
    for (int n = 132; n <= 150; ++n) StepAt(Zanzim::kBeat + n);
    // The message comes from the held zanzim after its release. The count was still zero before
    // that, so neither zanzim had cast by then.
    EXPECT_EQ(log.Count("zanzim test missing spell"), 1);   // the held one cast once active again
}

TEST_F(ZanzimTest, AWindZanzimCastsFarToTheSideButNotFarBelow)
{
    struct Case {
        engine::Vec3 at;
        int said;
    };
    // The first place is 400 beyond the side of the view and still casts. The second is 256 below
    // its lower edge and does not.
    const Case cases[] = {{{600.0f, 0.0f, 0.0f}, 1}, {{0.0f, -120.0f - 256.0f, 0.0f}, 0}};
    for (const Case& c : cases) {
        Zanzim& z = Make("Zanzim_wind", c.at);
        engine::LogCapture log;
        // Covers one whole charge, from the beat to just before the next one.
        for (int n = Zanzim::kBeat; n < 2 * Zanzim::kBeat - 1; ++n) StepAt(n);
        EXPECT_EQ(log.Count("zanzim test missing spell"), c.said) << c.at.x;
        z.GetObject().SetActive(false);
    }
}

TEST_F(ZanzimTest, AHitHurtsForTwentyFiveStepsAndEndsTheCharge)
{
    Zanzim& z = Make("Zanzim_earth");
    StepAt(Zanzim::kBeat);
    StepAt(Zanzim::kBeat + 1);
    ASSERT_EQ(z.m_Anim->GetCurrentUniqueState(), Zanzim::CHARGING);
    z.OnTakeHit();
    EXPECT_FALSE(z.m_ChargingObject->ActiveSelf());
    int steps = 0;
    // The cap of 100 makes a zanzim that never recovers fail the test instead of hanging it.
    // Counting on from the beat keeps the counter below the next beat, so no new charge can begin
    // during the loop.
    while (z.m_Anim->GetCurrentUniqueState() != Zanzim::IDLE && steps < 100) {
        StepAt(Zanzim::kBeat + 2 + steps);
        ++steps;
    }
    EXPECT_GE(steps, 25);
    EXPECT_LE(steps, 27);
}

TEST_F(ZanzimTest, EachKindCastsItsSpellAheadOfItAndEarthCastsNothing)
{
    struct Case {
        std::string_view kind;
        bool right;
        int spell;   // -1: none
        engine::Vec3 at;
    };
    // Offsets are measured from the zanzim, which stands at the origin, and their x follows the
    // facing: fire to the right casts at 22, ice to the left at -22. Earth has no spell and must
    // leave the list empty.
    const Case cases[] = {{"Zanzim_fire", true, 0, {22.0f, -3.0f, 0.0f}},
                          {"Zanzim_ice", false, 1, {-22.0f, 2.0f, 0.0f}},
                          {"Zanzim_wind", false, 2, {-33.0f, 6.0f, 0.0f}},
                          {"Zanzim_earth", true, -1, {}}};
    for (const Case& c : cases) {
        casts.clear();
        Zanzim& z = Make(c.kind);
        // The registered name replaces the missing one, so the cast reaches the recording hook.
        z.m_SpawnObject_prefab = "zanzim test spell";
        z.m_Enemy->m_GoingRight = c.right;
        for (int n = Zanzim::kBeat; n < 2 * Zanzim::kBeat - 1; ++n) StepAt(n);
        if (c.spell < 0) {
            EXPECT_TRUE(casts.empty()) << c.kind;
        } else {
            // Asserted, because the checks below read the first entry.
            ASSERT_EQ(casts.size(), 1u) << c.kind;
            EXPECT_EQ(casts[0].spell, c.spell);
            EXPECT_EQ(casts[0].right, c.right);
            EXPECT_NEAR(casts[0].at.x, c.at.x, 1e-3f) << c.kind;
            EXPECT_NEAR(casts[0].at.y, c.at.y, 1e-3f) << c.kind;
        }
        z.GetObject().SetActive(false);
    }
}

TEST_F(ZanzimTest, TheChargeEndsWithItsElementFlashAboveItFacingItsWay)
{
    struct Case {
        bool right;
        float dx;
        float scaleX;
    };
    for (const Case c : {Case{true, 2.0f, 1.0f}, Case{false, -2.0f, -1.0f}}) {
        SCOPED_TRACE(c.right);
        // The template outlives the test (other tests build every registered template): it owns its list.
        auto flashList = std::make_shared<std::vector<engine::SceneObject*>>();
        std::vector<engine::SceneObject*>& flashes = *flashList;
        // Registered again for each facing with a fresh list, so the count of one below covers
        // only the current case.
        engine::Templates::Register("zanzim test flash", [flashList](engine::SceneObject& root, const engine::Value&) {
            flashList->push_back(&root);
        });
        Zanzim& z = Make("Zanzim_ice", {10.0f, 0.0f, 0.0f});
        z.m_IceEffect_prefab = "zanzim test flash";
        z.m_Enemy->m_GoingRight = c.right;
        // Charge and flash are called directly, which tests the placing of the flash without
        // stepping through a charge.
        z.StartCharge();
        z.ShowElementFlash();
        ASSERT_EQ(flashes.size(), 1u);
        // With the zanzim at x = 10 the flash is at 12 when facing right and at 8 when facing
        // left, and a scale of -1 mirrors it for the left.
        EXPECT_EQ(flashes[0]->Position().x, 10.0f + c.dx);
        EXPECT_EQ(flashes[0]->Position().y, 16.0f);
        EXPECT_EQ(flashes[0]->LocalScale().x, c.scaleX);
        engine::Destroy(&z.GetObject());
    }
    Zanzim& earth = Make("Zanzim_earth");
    earth.ShowElementFlash();   // no flash set: nothing made, nothing said
}

TEST_F(ZanzimTest, DeathFlingsTheDebrisAwayFromItsFacing)
{
    Zanzim& z = Make("Zanzim_fire");
    ASSERT_NE(z.m_Debris, nullptr);
    z.m_Enemy->m_GoingRight = true;
    // Started after the zanzim is built, so only the draws made by its death are counted.
    engine::RandomDrawRecorder draws;
    z.OnDeath();
    ASSERT_EQ(draws.Count(), 2);   // the side push first, then the lift
    EXPECT_EQ(draws.Draws()[0].a, 115.0);
    EXPECT_EQ(draws.Draws()[0].b, 140.0);
    EXPECT_EQ(draws.Draws()[1].a, 330.0);
    EXPECT_EQ(draws.Draws()[1].b, 375.0);
    EXPECT_TRUE(z.m_Debris->GetObject().ActiveSelf());
    // The debris must be detached, otherwise it would go on moving with the zanzim and share its
    // end.
    EXPECT_NE(z.m_Debris->GetObject().Parent(), &z.GetObject());
    StepFixed();
    const engine::Vec2 v = z.m_Debris->Velocity();
    // The side push is drawn as a positive number, 115 to 140, and its sign comes from the facing.
    EXPECT_LT(v.x, 0.0f);   // facing right, flung left
    EXPECT_GT(v.y, 0.0f);
}

TEST_F(ZanzimTest, AFrozenHeroHoldsOnlyTheIceChargeAndADeadHeroEveryCharge)
{
    engine::SceneObject& heroObject = world.CreateObject("Player");
    // The animation and the body are added before the player component, so they are there when it
    // starts.
    heroObject.AddComponent<Animated>();
    heroObject.AddComponent<engine::Rigidbody>();
    Player& hero = heroObject.AddComponent<Player>();
    heroObject.SetPosition(engine::Vec3{0.0f, 300.0f, 0.0f});
    world.RunPendingStarts();
    // The zanzims learn about the hero through the stage, so without this line the frozen and dead
    // cases would have no effect.
    stage.m_Player = &hero;
    struct Case {
        const char* kind;
        bool frozen;
        bool dead;
        bool charges;
    };
    // Being frozen holds back ice but not fire; being dead holds back both kinds tried here, wind
    // and ice.
    const Case cases[] = {
        {"Zanzim_ice", true, false, false},
        {"Zanzim_ice", false, false, true},
        {"Zanzim_fire", true, false, true},
        {"Zanzim_wind", false, true, false},
        {"Zanzim_ice", false, true, false},
    };
    int beat = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.frozen ? " frozen" : "") + (c.dead ? " dead" : ""));
        // Beats 1, 3, 5, 7 and 9 put the zanzims at -80, -40, 0, 40 and 80, all within the view.
        Zanzim& z = Make(c.kind, {static_cast<float>(beat * 20 - 100), 0.0f, 0.0f});
        if (c.frozen) hero.Freeze();
        hero.m_WillDie = c.dead;
        ASSERT_EQ(hero.Frozen(), c.frozen);
        StepAt(beat * Zanzim::kBeat);
        StepAt(beat * Zanzim::kBeat + 1);
        EXPECT_EQ(z.m_Anim->GetCurrentUniqueState() == Zanzim::CHARGING, c.charges);
        // Both states are undone, so the next case starts with a healthy hero.
        hero.RemoveFreeze();
        hero.m_WillDie = false;
        engine::Destroy(&z.GetObject());
        beat += 2;
    }
    // Cleared so that the stage does not keep a pointer to this test's hero.
    stage.m_Player = nullptr;
}

// The kinds share their clips but not their pictures; the hit flash swaps the material only, so a
// flashing zanzim still shows its own kind between the white steps, and after them.
TEST_F(ZanzimTest, AFlashDrawsOverTheKindsOwnPictures)
{
    const std::string_view kinds[] = {"Zanzim_fire", "Zanzim_ice", "Zanzim_earth", "Zanzim_wind"};
    std::vector<Zanzim*> made;
    for (size_t k = 0; k < std::size(kinds); ++k) made.push_back(&Make(kinds[k], {-60.0f + 40.0f * k, 0.0f, 0.0f}));
    // The picture's name begins with the folder of its kind, which tells the kinds apart although
    // their clips have the same names. The null check comes first, as there may be no picture yet.
    auto showsOwnPicture = [&](size_t k) {
        const engine::SpritePtr& shown = made[k]->m_Enemy->m_SpriteRenderer->GetSprite();
        return shown && shown->name.starts_with("enemies/" + std::string(kinds[k]) + "/");
    };
    // One step lets the animation put up a first picture before the flash begins.
    StepAt(1);
    for (size_t k = 0; k < made.size(); ++k) {
        EXPECT_TRUE(showsOwnPicture(k)) << kinds[k];
        made[k]->m_Enemy->StartHitFlash();
    }
    // Checked on several steps in a row, because the animation goes on setting pictures during the
    // flash and must keep choosing those of the right kind.
    for (int n = 2; n < 8; ++n) {
        StepAt(n);
        for (size_t k = 0; k < made.size(); ++k) {
            SCOPED_TRACE(std::string(kinds[k]) + " step " + std::to_string(n));
            EXPECT_EQ(made[k]->m_Enemy->m_SpriteRenderer->SharedMaterial()->ShaderName(), HitFlashShader::kName);
            EXPECT_TRUE(showsOwnPicture(k));
        }
    }
    for (size_t k = 0; k < made.size(); ++k) made[k]->m_Enemy->EndHitFlash();
    StepAt(8);
    for (size_t k = 0; k < made.size(); ++k) {
        // Ending the flash has to bring back the usual material as well, with the kind's picture
        // still in place.
        EXPECT_EQ(made[k]->m_Enemy->m_SpriteRenderer->SharedMaterial()->ShaderName(), engine::Shaders::kTintFlash);
        EXPECT_TRUE(showsOwnPicture(k)) << kinds[k];
    }
}
