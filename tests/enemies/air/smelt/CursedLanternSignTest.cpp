/*
 * Drives a sign that shoots at the hero, and its projectiles, by calling Tick by hand so that
 * times can be checked closely. The fixture supplies the camera, level and hero through the stage,
 * and the tests move the hero or the shot to change what is in range or in view. StepFixed is
 * needed besides Tick, because shots are looked up and their removal is checked after a world
 * step.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/smelt/CursedLanternSign.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {
class CursedLanternSignTest : public EnemyTest {
protected:
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    // Members are initialised in declaration order, so heroObject must stay above the two
    // components added to it.
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        CursedLanternSign::RegisterTemplates();
        // Pending starts run before the camera and stage fields are written, so a start cannot
        // overwrite the values set below.
        world.RunPendingStarts();
        camera.SetEnabled(false);
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        camera.GetObject().SetPosition(engine::Vec3{0.0f, 0.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        stage.m_Player = &hero;
        heroObject.SetPosition(engine::Vec3{100.0f, 20.0f, 0.0f});
    }
    CursedLanternSign& MakeSign()
    {
        CursedLanternSign& sign = *engine::Templates::Instantiate(CursedLanternSign::kTemplate, {}).GetComponent<CursedLanternSign>();
        sign.SetEnabled(false);   // ticked by hand, an eighth of a second at a time
        return sign;
    }
    // Seconds of ticks until the next shot, or -1 after `limit` seconds.
    static float SecondsToShot(CursedLanternSign& sign, float limit)
    {
        // Counting from the current total lets calls follow one another, each measuring the gap
        // since the previous shot.
        const int before = sign.shotsTaken;
        // An eighth is exact in binary, so the ticks add up without drift: a limit of 5 gives 40
        // ticks, and a shot on the 8th returns 1.0.
        for (int k = 1; k <= static_cast<int>(limit * 8.0f); ++k) {
            sign.Tick(0.125f);
            if (sign.shotsTaken > before) return k / 8.0f;
        }
        return -1.0f;
    }
};
} // namespace

TEST_F(CursedLanternSignTest, TheFirstShotComesASecondIntoRangeThenEveryThreeSeconds)
{
    CursedLanternSign& sign = MakeSign();
    EXPECT_NEAR(SecondsToShot(sign, 5.0f), 1.0f, 0.001f);
    EXPECT_NEAR(SecondsToShot(sign, 5.0f), 3.0f, 0.001f);
    // A single tick out of range is enough. If the old count survived, the next shot would be
    // about three seconds away, not one.
    heroObject.SetPosition(engine::Vec3{300.0f, 20.0f, 0.0f});   // out of range: the count starts over
    sign.Tick(0.1f);
    heroObject.SetPosition(engine::Vec3{100.0f, 20.0f, 0.0f});
    EXPECT_NEAR(SecondsToShot(sign, 5.0f), 1.0f, 0.001f);
}

TEST_F(CursedLanternSignTest, NoShotsCloseByOutOfRangeOrInSideRooms)
{
    struct Case {
        const char* name;
        engine::Vec3 hero;
        bool sideRoom;
    };
    // The side room case puts the hero where the sign does fire in the timing test, so only the
    // room flag can hold the shot back.
    const Case cases[] = {{"hero at the shooting point", {0.0f, 30.0f, 0.0f}, false},
                          {"hero above the range", {0.0f, 200.0f, 0.0f}, false},
                          {"side room", {100.0f, 20.0f, 0.0f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursedLanternSign& sign = MakeSign();
        heroObject.SetPosition(c.hero);
        level.m_IsSideRoom = c.sideRoom;
        // Eight seconds would hold shots at 1, 4 and 7, so a negative result means that none came.
        EXPECT_LT(SecondsToShot(sign, 8.0f), 0.0f);
        level.m_IsSideRoom = false;
    }
}

TEST_F(CursedLanternSignTest, AShotFliesSlowlyAtTheHeroAndGoesAfterItsLifetimeOrOffScreen)
{
    CursedLanternSign& sign = MakeSign();
    sign.Shoot();
    StepFixed();
    CursedLanternSignProjectile* shot = nullptr;
    for (engine::SceneObject* o : world.ActiveScene().RootObjects()) {
        if (auto* p = o->GetComponent<CursedLanternSignProjectile>()) shot = p;
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(shot->dir.x, 0.9f);   // toward the hero, to the right
    EXPECT_FLOAT_EQ(shot->dir.z, 0.0f);
    // With its own updates off, the shot moves only by the ticks below, and one second must carry
    // it 16 units.
    shot->SetEnabled(false);
    const engine::Vec3 start = shot->GetObject().Position();
    shot->Tick(1.0f);
    EXPECT_NEAR((shot->GetObject().Position() - start).Length(), 16.0f, 1e-3f);
    // The handle reads as null once the object is gone, whereas the raw pointer would dangle; the
    // loop therefore tests it before each tick.
    engine::Handle<engine::SceneObject> handle(&shot->GetObject());
    for (int k = 0; k < 20 && handle.Get(); ++k) {
        shot->Tick(1.0f);
        StepFixed();
    }
    EXPECT_EQ(handle.Get(), nullptr) << "a shot does not stay for ever";

    sign.Shoot();
    StepFixed();
    for (engine::SceneObject* o : world.ActiveScene().RootObjects()) {
        if (auto* p = o->GetComponent<CursedLanternSignProjectile>()) shot = p;
    }
    handle = engine::Handle<engine::SceneObject>(&shot->GetObject());
    shot->GetObject().SetPosition(engine::Vec3{600.0f, 0.0f, 0.0f});   // far outside the view
    shot->SetEnabled(false);
    // A hundredth of a second is too short for the lifetime to run out, so the position alone must
    // remove this shot.
    shot->Tick(0.01f);
    StepFixed();
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(CursedLanternSignTest, TheCursesSidePictureBecomesAShootingSignOnce)
{
    // A bare object with no sign parts: ArmSign has to supply the component, its shooting point
    // and its telegraph, and the second call must add nothing.
    engine::SceneObject& picture = world.CreateObject("sign_genie_cursed(Clone)");
    CursedLanternSign::ArmSign(picture);
    CursedLanternSign::ArmSign(picture);
    ASSERT_EQ(picture.GetComponents<CursedLanternSign>().size(), 1u) << "armed once";
    CursedLanternSign& sign = *picture.GetComponent<CursedLanternSign>();
    ASSERT_NE(sign.shootingPoint, nullptr);
    ASSERT_NE(sign.telegraphVFX, nullptr);
    sign.SetEnabled(false);
    EXPECT_NEAR(SecondsToShot(sign, 5.0f), 1.0f, 0.001f);
}
