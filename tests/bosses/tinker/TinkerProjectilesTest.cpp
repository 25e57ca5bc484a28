// The tinker's missiles (the slide-in and hang with its flashing, the explosion's seven steps,
// the plane missile's trail), the show missile's climb, and the spanner's spin, bop and splash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerProjectiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace {

// Runs the tinker's missiles and spanner with no boss present, in a world holding a room and a
// camera, and counts what they do per fixed step. A projectile comes from Make, or from the pool
// in the last test. It is then launched with Init or InitFromPlane, plus SetVel for a spanner, and
// its members are read directly as the steps go by. Fifty steps make a second, which is where the
// step counts come from. The camera placed in SetUp decides the hanging height and when a
// projectile is off screen.
class TinkerProjectilesTest : public savetest::SaveTest {
protected:
    void SetUp() override
    {
        TinkerLavaParts::RegisterTemplates();
        room = &world.CreateObject("room");
        camera = &world.CreateObject("Main Camera").AddComponent<CameraController>();
        camera->WIDTH = 200.0f;
        camera->HEIGHT = 400.0f;
        camera->GetObject().SetPosition(engine::Vec3{0.0f, 300.0f, -10.0f});
        StageController::Theme = ThemeId::SMELT_WORKS;
    }
    // The theme is static and outlives the fixture, and the bop test changes it, so it is put back
    // to the value SetUp starts from.
    void TearDown() override { StageController::Theme = ThemeId::SMELT_WORKS; }

    // Spends one fixed step before returning, so a test's own step count begins after it. The
    // component is dereferenced unchecked, so T must be one that the named template carries.
    template <class T>
    T& Make(std::string_view name, engine::Vec3 at = {})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(name, at, room);
        StepFixed();   // awake and started
        return *o.GetComponent<T>();
    }
    // The flash exists only as this material value, so a test sees a flash as a change in it and
    // the end of flashing as 0.
    static float Intensity(const TinkerMissile& m) { return m.m_Rend->GetMaterial()->GetFloat("_Intensity"); }

    engine::SceneObject* room = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(TinkerProjectilesTest, AShipMissileSlidesIn51PlacementsHangsFlashingThenDrops)
{
    TinkerMissile& missile = Make<TinkerMissile>(TinkerMissile::kPoolName);
    missile.Init(40.0f, 0.5f);
    const CameraController* view = CameraController::Instance();
    ASSERT_NE(view, nullptr);
    // With the camera at y 300 and HEIGHT 400 this is 300 + 400 - 8 = 692, so the missile starts
    // at 724.
    const float hangY = view->GetObject().Position().y + view->HEIGHT - 8.0f;   // 8 under the view's top (HEIGHT is half the view)
    EXPECT_FLOAT_EQ(missile.GetObject().Position().y, hangY + 32.0f) << "it starts 32 above its hanging point";
    EXPECT_EQ(missile.m_Rend->SortingLayerName(), "Effects");
    EXPECT_EQ(missile.m_Rend->SortingOrder(), 21);
    int flashes = 0;
    float last = Intensity(missile);
    int slideSteps = 0;
    // The cap of 100 ends the loop for a missile that never gets to its 51st placement, and the
    // count check below then reports it.
    while (missile.m_Placements < 51 && slideSteps < 100) {
        StepFixed();
        ++slideSteps;
        if (Intensity(missile) != last) ++flashes;
        last = Intensity(missile);
    }
    EXPECT_EQ(missile.m_Placements, 51);
    EXPECT_NEAR(missile.GetObject().Position().y, hangY, 1e-3f) << "the 51st placement is a hair above the point";
    EXPECT_GE(missile.GetObject().Position().y, hangY);
    EXPECT_FLOAT_EQ(missile.GetObject().Position().x, 40.0f);
    // 51 steps hold twelve whole groups of four, so 11 leaves room for one change at either end.
    EXPECT_GE(flashes, 11) << "it flashes every fourth step while sliding";
    int hangSteps = 0;
    // The body is kinematic for as long as the script holds the missile in place, so the switch to
    // a dynamic body marks the drop. Half a second is 25 steps, and one more is needed to act on
    // it.
    while (missile.m_Body->IsKinematic() && hangSteps < 100) {
        StepFixed();
        ++hangSteps;
    }
    EXPECT_EQ(missile.m_Placements, 51) << "no placement after the slide";
    EXPECT_NEAR(hangSteps, 26, 1) << "0.5 s of hanging";
    StepFixed();
    EXPECT_FALSE(missile.m_Body->IsKinematic());
    EXPECT_FLOAT_EQ(Intensity(missile), 0.0f) << "the flash stops as it drops";
    EXPECT_TRUE(missile.m_SolidCol->IsEnabled());
    EXPECT_TRUE(missile.m_TriggerCol->IsEnabled());
}

TEST_F(TinkerProjectilesTest, TheExplosionHitBoxIsOnForExactlySevenStepsThenTheMissileGoesBack)
{
    // The pool has to exist before the blast, because the explosion is looked up among its objects
    // further down.
    pooltest::PoolScope scope(world, ::testing::TempDir(), std::vector<std::string>{"explosion standard", "smoke puff behind"});
    ASSERT_NE(scope.pool, nullptr);
    TinkerMissile& missile = Make<TinkerMissile>(TinkerMissile::kPoolName);
    missile.InitFromPlane({0.0f, 200.0f, 0.0f});
    EXPECT_EQ(missile.m_Rend->SortingLayerName(), "Default");
    EXPECT_EQ(missile.m_Rend->SortingOrder(), -3);
    StepFixed(3);
    // Setting the flag by hand replaces a real collision, so the blast begins on a known step.
    missile.m_Impact = true;
    int on = 0;
    // Thirty steps run well past the seven, so a hit box that stayed on or came on again would
    // push the total over.
    for (int step = 0; step < 30; ++step) {
        StepFixed();
        on += missile.m_ExplosionHitBox->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(on, TinkerMissile::kHitBoxSteps);
    // The literal 7 pins the length itself, since the check above would still pass if kHitBoxSteps
    // were changed.
    EXPECT_EQ(missile.m_HitBoxStepsOn, 7);
    EXPECT_FALSE(missile.m_SpriteObj->ActiveSelf()) << "the picture goes at the blast";
    EXPECT_FALSE(missile.m_SolidCol->IsEnabled());
    // The stand-in explosion never ends by itself; when it goes out, the missile leaves.
    for (auto& [key, pool] : scope.pool->objNames) {
        if (pool.rawKey != "explosion standard") continue;
        for (auto& slot : pool.objs) {
            // A slot can be empty, hence the test before it is switched off.
            if (slot) slot->SetActive(false);
        }
    }
    StepFixed(2);
    // This missile was made from its template and not drawn from the pool, so its leaving shows as
    // the object going inactive.
    EXPECT_FALSE(missile.GetObject().ActiveSelf());
}

TEST_F(TinkerProjectilesTest, APlaneMissileSmokesFromItsEighthStepEverySecondStep)
{
    TinkerMissile& missile = Make<TinkerMissile>(TinkerMissile::kPoolName);
    missile.InitFromPlane({0.0f, 200.0f, 0.0f});
    int firstPuff = -1;
    for (int step = 1; step <= 20; ++step) {
        const int before = missile.m_Puffs;
        StepFixed();
        // Takes the missile's own m_Timer and not the loop's step, because the rule about the
        // eighth step is counted on that timer.
        if (missile.m_Puffs > before && firstPuff < 0) firstPuff = missile.m_Timer;
    }
    EXPECT_EQ(firstPuff, 8);
    EXPECT_EQ(missile.m_Puffs, 7) << "steps 8, 10, ... 20";
    // A ship missile hanging makes no smoke at all.
    TinkerMissile& hanging = Make<TinkerMissile>(TinkerMissile::kPoolName);
    hanging.Init(0.0f, 0.5f);
    StepFixed(40);
    EXPECT_EQ(hanging.m_Puffs, 0);
}

TEST_F(TinkerProjectilesTest, AShowMissileStartsSlowAlongItsSideAndCurvesUpAsItSpeedsUp)
{
    for (const float dir : {-1.0f, 1.0f}) {
        SCOPED_TRACE(dir);
        // The same seed for both directions gives both missiles the same random draws, so only the
        // side differs.
        engine::Random::InitState(7);
        TinkerMissileAnimation& show = Make<TinkerMissileAnimation>(TinkerMissileAnimation::kPoolName);
        show.Init(dir);
        const engine::Vec2 v0 = show.m_Body->Velocity();
        // Multiplying by dir turns a leftward speed positive, so one range serves both sides: 0.4
        // to 0.8 of 20, which is 8 to 16.
        EXPECT_GE(v0.x * dir, 20.0f * 0.4f - 1e-4f);
        EXPECT_LE(v0.x * dir, 20.0f * 0.8f + 1e-4f);
        EXPECT_FLOAT_EQ(v0.y, 0.0f);
        EXPECT_GE(show.m_Lerp, 0.03f);
        EXPECT_LE(show.m_Lerp, 0.1f);
        // A turn of +90 degrees swings the up axis from (0, 1) to (-1, 0), which is why flying
        // left needs the positive angle.
        EXPECT_NEAR(show.GetObject().Rotation(), dir < 0 ? 90.0f : -90.0f, 1e-3f) << "its up axis along the flight";
        // 400 steps are 8 s, long enough for the slowest m_Lerp in the range to bring the missile
        // to its full 180.
        for (int i = 0; i < 400; ++i) StepFixed();
        const engine::Vec2 v = show.m_Body->Velocity();
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 180.0f, 0.5f);
        EXPECT_GT(v.y, 179.0f) << "straight up by now";
        engine::Destroy(&show.GetObject());
        StepFixed();
    }
}

TEST_F(TinkerProjectilesTest, ASpannerSpinsEvery50OverFpsStepsAndBadRatesAreRejected)
{
    struct Case {
        int fps;
        int expectedInterval;
    };
    // The interval is 50 / fps in whole numbers: 12 gives 4, not 4.17, and so 25 turns in 100
    // steps, while 7 gives 7 and 14 turns.
    const Case cases[] = {{25, 2}, {12, 4}, {50, 1}, {1, 50}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        TinkerSpanner& spanner = Make<TinkerSpanner>(TinkerSpanner::kPoolName, {0.0f, 300.0f, 0.0f});   // in view
        spanner.m_Fps = c.fps;
        spanner.Init(-1, 20.0f);
        // At 20 a second the spanner covers 40 units in the 100 steps, so it never gets far enough
        // to leave the view and be put away mid-count.
        spanner.SetVel({1.0f, 0.0f}, 20.0f);
        EXPECT_EQ(spanner.SpinInterval(), c.expectedInterval);
        EXPECT_FLOAT_EQ(spanner.m_SpriteRend->LocalScale().x, 0.4f);
        int turns = 0;
        float angle = spanner.m_SpriteRend->LocalRotation();
        for (int step = 1; step <= 100; ++step) {
            StepFixed();
            const float now = spanner.m_SpriteRend->LocalRotation();
            if (now != angle) {
                ++turns;
                EXPECT_EQ(step % c.expectedInterval, 0) << "turned on step " << step;
                EXPECT_FLOAT_EQ(now - angle, -spanner.m_AnglePerFrame) << "by one frame's angle against the spin";
            }
            angle = now;
        }
        EXPECT_EQ(turns, 100 / c.expectedInterval);
        EXPECT_NEAR(spanner.m_SpriteRend->LocalScale().x, 1.0f, 1e-3f) << "grown to full size";
        EXPECT_FLOAT_EQ(spanner.m_Body->Velocity().x, 20.0f) << "a straight line at constant speed";
        EXPECT_EQ(spanner.GetObject().Tag(), StageController::KILL_PLAYER);
        engine::Destroy(&spanner.GetObject());
        StepFixed();
    }
    // Each of these would break the interval: 0 divides by zero, 51 gives 50 / 51 = 0 steps, and
    // -4 gives a negative count.
    for (const int bad : {0, 51, -4}) {
        // A fresh capture for each value keeps the count at one line, which must name the rejected
        // rate.
        engine::LogCapture log;
        EXPECT_EQ(TinkerSpanner::CheckedFps(bad, "test"), TinkerSpanner::kDefaultFps);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find(std::to_string(bad)), std::string::npos);
    }
    engine::LogCapture quiet;
    EXPECT_EQ(TinkerSpanner::CheckedFps(12, "test"), 12);
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(TinkerProjectilesTest, ABopFreezesTheSpannerHarmlessThenItFallsAndPlopsOnceUnlessTheThemeHasNoLava)
{
    struct Case {
        const char* what;
        bool bop;
        ThemeId theme;
        int expectedPlops;
    };
    // A plop needs both a bop, which makes the spanner fall, and a theme with lava. The other two
    // cases each take one of these away.
    const Case cases[] = {
        {"a bop in the smelt works", true, ThemeId::SMELT_WORKS, 1},
        {"a bop in the crystal core", true, ThemeId::CHRYSTAL_CORE, 0},
        {"a plain strike", false, ThemeId::SMELT_WORKS, 0},
    };
    // The sea lies at y 250, 80 below where the spanners start, so a bopped one has to fall
    // through it.
    engine::SceneObject& lavaObject = engine::Templates::Instantiate(TinkerLava::kTemplate, {-100.0f, 250.0f, 0.0f}, room);
    StepFixed();
    ASSERT_EQ(TinkerLava::Instance, lavaObject.GetComponent<TinkerLava>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        TinkerSpanner& spanner = Make<TinkerSpanner>(TinkerSpanner::kPoolName, {0.0f, 330.0f, 0.0f});
        spanner.Init(1, 180.0f);
        // Sent upwards, so that a spanner still flying after a plain strike can be told from a
        // falling one by the sign of its y velocity.
        spanner.SetVel({0.0f, 1.0f}, 30.0f);
        StepFixed(3);
        Destructible::HitData hit;
        hit.bopped = c.bop;
        spanner.OnHit(hit);
        if (!c.bop) {
            StepFixed(10);
            EXPECT_FALSE(spanner.m_Falling);
            EXPECT_EQ(spanner.GetObject().Tag(), StageController::KILL_PLAYER) << "still flying and harmful";
            EXPECT_GT(spanner.m_Body->Velocity().y, 0.0f);
        } else {
            // Checked with no step in between: OnHit itself must freeze the spanner and clear the
            // harmful tag, on the sprite as well as on the object.
            EXPECT_TRUE(spanner.m_FallFreeze);
            EXPECT_EQ(spanner.GetObject().Tag(), "Untagged");
            EXPECT_EQ(spanner.m_SpriteRend->Tag(), "Untagged");
            const engine::Vec3 at = spanner.GetObject().Position();
            const float angle = spanner.m_SpriteRend->LocalRotation();
            int frozen = 0;
            while (spanner.m_FallFreeze && frozen < 20) {
                StepFixed();
                ++frozen;
                // This also runs on the step that ends the freeze, so the fall may not move the
                // spanner until the step after.
                EXPECT_EQ(spanner.GetObject().Position().y, at.y) << "held still";
            }
            // 0.1 s is five steps of 0.02 s, and one more ends the wait.
            EXPECT_NEAR(frozen, 6, 1) << "0.1 s";
            EXPECT_FALSE(spanner.m_Body->IsKinematic());
            EXPECT_FALSE(spanner.m_Destructible->m_CanBreakWithBop);
            // Follows the fall to y 200, 50 under the surface, and the five steps after it give a
            // second plop the chance to show up in m_Plops.
            for (int i = 0; i < 300 && spanner.GetObject().Position().y > 200.0f; ++i) StepFixed();
            EXPECT_LT(spanner.GetObject().Position().y, 250.0f) << "fell through the sea level";
            StepFixed(5);
            EXPECT_FLOAT_EQ(spanner.m_SpriteRend->LocalRotation(), angle) << "no spin once bopped";
            // The bop came only three steps into the growth from 0.4, yet the sprite must still
            // end at full size.
            EXPECT_FLOAT_EQ(spanner.m_SpriteRend->LocalScale().x, 1.0f);
        }
        EXPECT_EQ(spanner.m_Plops, c.expectedPlops);
        engine::Destroy(&spanner.GetObject());
        StepFixed();
    }
}

TEST_F(TinkerProjectilesTest, SpannersAndShowMissilesGoBackToThePoolOnceOffScreen)
{
    // The two raw strings join into a single one, so the comma ending the first is what separates
    // the two pool entries.
    pooltest::PoolScope scope(pooltest::PoolScope::Entries{
                                  R"({"name": "tinker spanner", "total": 1, "expandPool": true, "variants": ["tinker spanner"]},)"
                                  R"({"name": "tinker missile animation", "total": 1, "expandPool": true, "variants": ["tinker missile animation"]})"},
                              world, ::testing::TempDir());
    ASSERT_NE(scope.pool, nullptr);
    engine::SceneObject* spanner = scope.pool->Create(TinkerSpanner::kPoolName, 0, {0.0f, 300.0f, 0.0f});
    engine::SceneObject* show = scope.pool->Create(TinkerMissileAnimation::kPoolName, 0, {0.0f, 300.0f, 0.0f});
    ASSERT_NE(spanner, nullptr);
    ASSERT_NE(show, nullptr);
    spanner->GetComponent<TinkerSpanner>()->Init(1, 180.0f);
    spanner->GetComponent<TinkerSpanner>()->SetVel({1.0f, 0.0f}, 180.0f);
    show->GetComponent<TinkerMissileAnimation>()->Init(1.0f);
    // At 180 a second the spanner has gone 72 units after 20 steps, and about 612 after the
    // further 150.
    StepFixed(20);
    EXPECT_EQ(scope.Live("tinker spanner"), 1) << "in view";
    EXPECT_EQ(scope.Live("tinker missile animation"), 1);
    StepFixed(150);
    EXPECT_EQ(scope.Live("tinker spanner"), 0) << "out of view, back in the pool";
    EXPECT_EQ(scope.Live("tinker missile animation"), 0);
}

} // namespace
