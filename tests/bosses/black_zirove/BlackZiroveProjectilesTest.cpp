// The black zirove's projectiles: the fireball's rally speeds and its same-target rule, the dirt
// clusters' spread either way, the clods' harmless half second and single knock-back, the meteor
// flash's one flash for close exits and its colour rules, and the shield's flight from throw to catch.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "bosses/black_zirove/BlackZiroveBopVerava.hpp"
#include "bosses/black_zirove/BlackZiroveDigProjectile.hpp"
#include "bosses/black_zirove/BlackZiroveFireball.hpp"
#include "bosses/black_zirove/BlackZiroveMeteor.hpp"
#include "bosses/black_zirove/BlackZiroveMeteorFlash.hpp"
#include "bosses/black_zirove/BlackZiroveProjectileTemplates.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/LocalPool.hpp"
#include "foundation/camera/CameraController.hpp"
#include "stage/StageController.hpp"

namespace {

// Creates the projectiles from their registered templates, moves them by fixed steps or whole
// frames, and compares speeds, tags, counts and lifetimes with worked-out values. The dirt cluster
// tests call the velocity calculation directly and need no world. Positions are often set by hand
// just short of a limit, so that a step or two decides the outcome. Projectiles that may be
// destroyed on the way are watched through handles. Events are static, so a test that listens to
// one removes its listener before its locals go.
constexpr float kStep = 0.02f;

class BlackZiroveProjectilesTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Random::ResetToDefault();
        // The Create and Throw calls in the tests build from these templates, so they have to be
        // registered before any test body runs.
        BlackZiroveProjectileParts::RegisterTemplates();
    }
    CameraController& MakeCamera(engine::Vec2 at)
    {
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        o.AddComponent<engine::Camera>();
        CameraController& camera = o.AddComponent<CameraController>();
        camera.WIDTH = 240.0f;
        camera.HEIGHT = 135.0f;
        return camera;
    }
};

// Degrees counterclockwise from the positive x axis. The vectors passed in point upward, so their
// angles stay between 0 and 180 and can be subtracted without wrapping: {100, 250} gives 68.2 and
// {250, 250} gives 45.
float AngleOf(engine::Vec2 v) { return std::atan2(v.y, v.x) * 57.29578f; }

// ---- the fireball ----

TEST_F(BlackZiroveProjectilesTest, EachReflectionFliesFasterAndTheSameTargetKeepsTheCourse)
{
    BlackZiroveFireball* fireball = BlackZiroveFireball::Create({0.0f, 0.0f}, false, {});
    ASSERT_NE(fireball, nullptr);
    StepFixed();
    EXPECT_FLOAT_EQ(fireball->body->Velocity().x, -100.0f) << "fired at firedSpeed toward the hero";
    EXPECT_TRUE(fireball->attackTriggerTargettingPlayer->ActiveSelf());
    EXPECT_FALSE(fireball->attackTriggerTargettingBoss->ActiveSelf());
    // A hit that is not the hero's changes nothing, although it asks for a turn to the right.
    fireball->OnHit(false, true);
    EXPECT_EQ(fireball->Target(), BlackZiroveFireball::TARGET::PLAYER) << "only the hero's hits turn it";

    using T = BlackZiroveFireball::TARGET;
    struct Case {
        const char* what;
        bool byHero;        // the hero's hit, else the boss batting it back
        bool right;
        int reflections;
        float velocityX;
        bool moved;         // nudged 16 along its new course
    };
    // One fireball goes through the rows in order, so each row builds on the one before and they
    // can't be reordered. The first reflection keeps the fired speed of 100 and each later one
    // adds 10: the fourth flies at 100 + 3 * 10 = 130. The hero's second hit in a row is ignored
    // as a whole: the count, speed, direction and position all stay.
    const Case cases[] = {
        {"hero's hit", true, true, 1, 100.0f, true},
        {"boss bats it back", false, false, 2, -110.0f, true},
        {"hero again", true, true, 3, 120.0f, true},
        {"hero while it already flies at the boss", true, false, 3, 120.0f, false},
        {"boss again", false, false, 4, -130.0f, true},
    };
    for (const Case& c : cases) {
        const float before = fireball->body->Position().x;
        // The hero's hit goes through OnHit, which may refuse it; the boss calls Reflect with the
        // new target directly.
        if (c.byHero) fireball->OnHit(true, c.right);
        else fireball->Reflect(T::PLAYER, c.right);
        EXPECT_EQ(fireball->numReflections, c.reflections) << c.what;
        EXPECT_EQ(fireball->Target(), c.byHero ? T::BOSS : T::PLAYER) << c.what;
        EXPECT_EQ(fireball->attackTriggerTargettingBoss->ActiveSelf(), c.byHero) << c.what;
        EXPECT_FLOAT_EQ(fireball->body->Velocity().x, c.velocityX) << c.what;
        // No step runs between the two readings, so the difference is the nudge alone and holds no
        // flight.
        const float nudge = fireball->body->Position().x - before;
        EXPECT_NEAR(std::fabs(nudge), c.moved ? 16.0f : 0.0f, 0.01f) << c.what;
        StepFixed();
        EXPECT_FLOAT_EQ(fireball->body->Velocity().x, c.velocityX) << c.what << ": the step keeps it";
    }
}

TEST_F(BlackZiroveProjectilesTest, AFireballOffScreenGoesAtTheNextTenthFrame)
{
    MakeCamera({0.0f, 0.0f});
    BlackZiroveFireball* near = BlackZiroveFireball::Create({0.0f, 0.0f}, true, {});
    BlackZiroveFireball* far = BlackZiroveFireball::Create({400.0f, 0.0f}, true, {});
    // A destroyed fireball leaves its raw pointer dangling; the handle gives null instead, which
    // is what the checks below read.
    const engine::Handle<BlackZiroveFireball> nearHandle(near);
    const engine::Handle<BlackZiroveFireball> farHandle(far);
    // Eleven frames are sure to include a tenth one. At 100 a second the near fireball covers only
    // about 22 in that time, so it can't leave the screen by itself.
    for (int i = 0; i < 11; ++i) RunFrame(kStep);
    EXPECT_TRUE(nearHandle.Get()) << "on screen";
    EXPECT_FALSE(farHandle.Get()) << "beyond the 80 margin";
}

// ---- the dirt clusters ----

TEST(BlackZiroveDigClusterTest, ClustersSpreadFromMinToMaxVelocityEitherWay)
{
    const engine::Vec2 minVel{100.0f, 250.0f};
    const engine::Vec2 maxVel{250.0f, 250.0f};
    for (int n = 1; n <= 4; ++n) {
        // Both directions start from the same random state, so a difference between them can't
        // come from the draws.
        engine::Random::ResetToDefault();
        // The last argument is the random share of the angle. At 0 the angles follow the formula
        // below exactly.
        const auto right = BlackZiroveDigProjectile::ClusterVelocities(n, true, minVel, maxVel, 0.0f);
        engine::Random::ResetToDefault();
        const auto left = BlackZiroveDigProjectile::ClusterVelocities(n, false, minVel, maxVel, 0.0f);
        ASSERT_EQ(right.size(), static_cast<size_t>(n));
        ASSERT_EQ(left.size(), static_cast<size_t>(n));
        const float theta = AngleOf({maxVel.x, maxVel.y}) - AngleOf(minVel);   // negative: rightward turns clockwise
        for (int i = 0; i < n; ++i) {
            // With three clusters f is 0, 0.5 and 1, so the speeds are 269.3, 311.4 and 353.6. The
            // full angle is 45 - 68.2 = -23.2, and it is divided by n before f is applied, so the
            // turns are 0, -3.9 and -7.7 and the last cluster does not reach the direction of
            // maxVel. A single cluster takes the middle, f = 0.5, which also avoids dividing by
            // zero.
            const float f = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
            const float speed = minVel.Length() + (maxVel.Length() - minVel.Length()) * f;
            EXPECT_NEAR(right[i].Length(), speed, 0.01f) << n << " " << i;
            EXPECT_NEAR(AngleOf(right[i]) - AngleOf(minVel), theta / static_cast<float>(n) * f, 0.01f) << n << " " << i;
            EXPECT_NEAR(left[i].x, -right[i].x, 0.01f) << "a leftward throw mirrors the rightward one";
            EXPECT_NEAR(left[i].y, right[i].y, 0.01f);
        }
        if (n >= 2) {
            // The spread between first and last is 23.2 / n degrees, so even four clusters are 5.8
            // apart.
            EXPECT_GT(std::fabs(AngleOf(right.back()) - AngleOf(right.front())), 1.0f) << n << " rightward clusters spread";
        }
    }
}

TEST(BlackZiroveDigClusterTest, RandomisedAnglesStayBetweenNoTurnAndOneStep)
{
    // A fixed seed makes the 400 draws the same on every run.
    engine::Random::InitState(3);
    for (const bool right : {true, false}) {
        for (int draw = 0; draw < 200; ++draw) {
            const auto v = BlackZiroveDigProjectile::ClusterVelocities(3, right, {100.0f, 250.0f}, {250.0f, 250.0f}, 0.5f);
            const float a = AngleOf({right ? 100.0f : -100.0f, 250.0f});
            // One step is a third of the full angle: -7.7 degrees to the right and +7.7 to the
            // left. Because the sign depends on the side, the bounds below take the min and max of
            // 0 and the step.
            const float step = (AngleOf({right ? 250.0f : -250.0f, 250.0f}) - a) / 3.0f;
            for (const engine::Vec2& vel : v) {
                const float turn = AngleOf(vel) - a;
                EXPECT_GE(turn, std::min(0.0f, step) - 0.01f) << right;
                EXPECT_LE(turn, std::max(0.0f, step) + 0.01f) << right;
            }
        }
    }
    // No clusters asked for gives an empty list, with no division by n.
    EXPECT_TRUE(BlackZiroveDigProjectile::ClusterVelocities(0, true, {1.0f, 1.0f}, {2.0f, 2.0f}, 0.0f).empty());
}

TEST_F(BlackZiroveProjectilesTest, EachClusterThrowsOneClodPerPointAndAnEmptyShapeNone)
{
    // The live count is shared by all clods, so the test compares the difference and not the
    // total.
    const int before = BlackZiroveDigProjectile::LiveCount();
    // Two points, none and one: 2 + 0 + 1 = 3 clods.
    const std::vector<BlackZiroveDigProjectileCluster> clusters = {{{{0, 0, 0}, {4, 2, 0}}}, {{}}, {{{1, 1, 0}}}};
    BlackZiroveDigProjectile::CreateClusters(clusters, {10.0f, 20.0f, 0.0f}, true, {100.0f, 250.0f}, {250.0f, 250.0f}, 0.05f, 200.0f, 1.0f);
    EXPECT_EQ(BlackZiroveDigProjectile::LiveCount() - before, 3);
}

// ---- the clods ----

TEST_F(BlackZiroveProjectilesTest, AClodHitBeforeHalfASecondIsNeverReflectedByThatHit)
{
    struct Case {
        bool facesRight;
        float vx;
    };
    for (const Case& c : {Case{true, 200.0f}, Case{false, -200.0f}}) {
        // A knock-back works once per clod, so each direction needs a new one. The 60 caps its
        // fall speed and the 0.9 damps its sideways drift.
        BlackZiroveDigProjectile* clod = BlackZiroveDigProjectile::CreateProjectile({0.0f, 0.0f, 0.0f}, {50.0f, 0.0f}, 60.0f, 0.9f);
        ASSERT_NE(clod, nullptr);
        StepFixed(15);   // 0.3 s
        EXPECT_FALSE(clod->IsHarmful());
        clod->OnTakeHit(true, c.facesRight);
        EXPECT_FALSE(clod->reflected) << "too young to knock back";
        StepFixed(11);   // past 0.5 s
        EXPECT_TRUE(clod->IsHarmful());
        EXPECT_FALSE(clod->reflected) << "the early hit does not count later";
        // Once it is harmful the trigger carries the tag that hurts the hero. The knock-back below
        // swaps it for the one that hurts enemies, so the same trigger changes sides.
        EXPECT_EQ(clod->attackTrigger->Tag(), std::string(StageController::KILL_PLAYER));
        EXPECT_GT(clod->body->Velocity().y, -75.0f) << "its fall is capped (one step of gravity past the cap)";
        // 50 * 0.9^20 is about 6.1. The clod has had 26 steps by now, so the bound leaves some
        // room.
        EXPECT_LT(std::fabs(clod->body->Velocity().x), 50.0f * std::pow(0.9f, 20.0f)) << "its drift is damped";
        clod->OnTakeHit(false, c.facesRight);
        EXPECT_FALSE(clod->reflected) << "only the hero knocks it back";
        clod->OnTakeHit(true, c.facesRight);
        ASSERT_TRUE(clod->reflected);
        EXPECT_EQ(clod->attackTrigger->Tag(), std::string(StageController::KILL_ENEMIES));
        EXPECT_FLOAT_EQ(clod->attackTrigger->GetComponent<engine::CircleCollider>()->Radius(), 7.0f);
        EXPECT_FLOAT_EQ(clod->body->Velocity().x, c.vx);
        EXPECT_FLOAT_EQ(clod->body->Velocity().y, 200.0f);
        // The speed is cleared first so that a second knock-back would show as 200 one way or the
        // other.
        clod->body->SetVelocity({0.0f, 0.0f});
        clod->OnTakeHit(true, !c.facesRight);
        EXPECT_FLOAT_EQ(clod->body->Velocity().x, 0.0f) << "knocked back once only";
    }
}

// ---- the meteors and their flash ----

TEST_F(BlackZiroveProjectilesTest, AMeteorStartsAboveTheScreenOnItsLineToTheLandingPoint)
{
    using D = BlackZiroveMeteor::MeteorStartData;
    for (const D& d : {D{-96, true, 30, 0}, D{0, false, 20, 0}, D{96, false, 45, 0}}) {
        // The start is 64 above the given top, 135 + 64 = 199, and the end lies at the ground
        // height of -100. The offset is added to the given x, so -96 lands at 256 - 96 = 160.
        const engine::Vec2 start = BlackZiroveMeteor::GetSpawnPosition(d, 256.0f, 135.0f, -100.0f);
        const engine::Vec2 end = BlackZiroveMeteor::GetEndPosition(d, 256.0f, -100.0f);
        EXPECT_FLOAT_EQ(start.y, 135.0f + 64.0f);
        EXPECT_FLOAT_EQ(end.x, 256.0f + static_cast<float>(d.xOffset));
        const engine::Vec2 dir = BlackZiroveMeteor::GetDirection(d);
        // Comparing unit vectors checks only the line of flight: a meteor sent off along its
        // direction has to pass through the landing point.
        const engine::Vec2 toEnd = (end - start).Normalized();
        EXPECT_NEAR(toEnd.x, dir.x, 1e-4f) << d.xOffset;
        EXPECT_NEAR(toEnd.y, dir.y, 1e-4f) << d.xOffset;
    }
}

TEST_F(BlackZiroveProjectilesTest, TwoMeteorsLeavingUnderASecondApartGiveOneFlash)
{
    CameraController& camera = MakeCamera({0.0f, 0.0f});
    engine::SceneObject* o = engine::Templates::TryInstantiate(BlackZiroveMeteorFlash::kTemplate);
    ASSERT_NE(o, nullptr);
    BlackZiroveMeteorFlash& flash = *o->GetComponent<BlackZiroveMeteorFlash>();
    std::vector<bool> raised;
    const uint64_t token = BlackZiroveMeteorFlash::OnFlashEvent.Add([&](bool on) { raised.push_back(on); });
    const BlackZiroveMeteor::MeteorStartData d{0, true, 90, 0};
    BlackZiroveMeteor* first = BlackZiroveMeteor::Create(d, &camera, -100.0f, nullptr, &flash);
    BlackZiroveMeteor* second = BlackZiroveMeteor::Create(d, &camera, -100.0f, nullptr, &flash);
    ASSERT_TRUE(first && second);
    first->body->SetPosition({0.0f, -134.0f});
    second->body->SetPosition({40.0f, -134.0f + 40.0f});   // 0.4 s behind at 100 a second
    int showingSteps = 0;
    // 60 frames are 1.2 s, enough for both exits and the end of the flash. At 100 a second a
    // meteor falls 120 in that time, so the lower one ends near -254, above the depth where it
    // would be destroyed, and both pointers can still be read below.
    for (int i = 0; i < 60; ++i) {
        RunFrame(kStep);
        if (flash.IsShowing()) ++showingSteps;
    }
    // Both exits really happened, so the single flash means that the second one was turned down
    // and not that it never came.
    EXPECT_TRUE(first->hasShakedScreenOnExit && second->hasShakedScreenOnExit);
    EXPECT_EQ(flash.FlashesStarted(), 1);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_NEAR(showingSteps, 15, 1) << "0.2 s held, 0.1 s fading";
    BlackZiroveMeteorFlash::OnFlashEvent.RemoveListener(token);
}

// Embers every 8th step and three puffs of smoke every 3rd, from the call's own pool; gone 300 under
// the screen's foot. A clod goes 64 under it.
TEST_F(BlackZiroveProjectilesTest, AMeteorTrailsSmokeAndEmbersAndGoesWellBelowTheScreen)
{
    CameraController& camera = MakeCamera({0.0f, 0.0f});
    LocalPool pool({std::string(BlackZiroveMeteor::effect_key_smoke), std::string(BlackZiroveMeteor::effect_key_ember)});
    BlackZiroveMeteor* meteor = BlackZiroveMeteor::Create({0, false, 90, 0}, &camera, -100.0f, &pool, nullptr);
    ASSERT_NE(meteor, nullptr);
    const engine::Handle<BlackZiroveMeteor> handle(meteor);
    StepFixed(24);
    EXPECT_EQ(meteor->timer, 24);
    // In 24 steps there are at most 24 / 8 = 3 embers and 24 / 3 = 8 puffs of three, which makes
    // 24.
    EXPECT_GE(pool.InstanceCount(BlackZiroveMeteor::effect_key_ember), 1);
    EXPECT_LE(pool.InstanceCount(BlackZiroveMeteor::effect_key_ember), 3);
    EXPECT_GE(pool.InstanceCount(BlackZiroveMeteor::effect_key_smoke), 3) << "three a puff";
    EXPECT_LE(pool.InstanceCount(BlackZiroveMeteor::effect_key_smoke), 24);
    // One step at 100 a second takes it to 297 under the foot, still inside the 300; the next
    // placing at 302 is past it.
    meteor->body->SetPosition({0.0f, camera.GetScreenBottom() - 295.0f});
    StepFixed();   // 2 lower
    ASSERT_TRUE(handle.Get()) << "still above 300 under the foot";
    EXPECT_TRUE(meteor->hasShakedScreenOnExit);
    meteor->body->SetPosition({0.0f, camera.GetScreenBottom() - 302.0f});
    StepFixed(2);
    EXPECT_FALSE(handle.Get());

    // It starts without speed, so one step of gravity hardly moves it from 60 under the foot and
    // it stays above the limit of 64.
    BlackZiroveDigProjectile* clod = BlackZiroveDigProjectile::CreateProjectile({0.0f, camera.GetScreenBottom() - 60.0f, 0.0f}, {}, 200.0f, 1.0f);
    const engine::Handle<BlackZiroveDigProjectile> clodHandle(clod);
    StepFixed();
    ASSERT_TRUE(clodHandle.Get());
    clod->body->SetPosition({0.0f, camera.GetScreenBottom() - 70.0f});
    StepFixed(2);
    EXPECT_FALSE(clodHandle.Get()) << "64 under the foot";
}

TEST_F(BlackZiroveProjectilesTest, AFlashNeverStartsOnTheColourItLastStartedOn)
{
    engine::SceneObject* o = engine::Templates::TryInstantiate(BlackZiroveMeteorFlash::kTemplate);
    BlackZiroveMeteorFlash& flash = *o->GetComponent<BlackZiroveMeteorFlash>();
    // Three known colours keep the start index between 0 and 2, whatever the template brought
    // along.
    flash.colorSequence = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<int> starts;
    for (int i = 0; i < 40; ++i) {
        flash.Flash();
        starts.push_back(flash.lastStartIndex);
        // 70 frames are 1.4 s. The flash takes 0.3 s and a new one needs a second's gap, so with
        // too few frames here Flash would be refused and the count of 40 missed.
        for (int k = 0; k < 70; ++k) RunFrame(kStep);   // off and past the second's gap
    }
    EXPECT_EQ(flash.FlashesStarted(), 40);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_NE(starts[i], starts[i - 1]) << i;
    // All three colours have to turn up; swapping between just two would also pass the check
    // above.
    EXPECT_EQ(std::set<int>(starts.begin(), starts.end()).size(), 3u);
    flash.colorSequence.clear();
    flash.Flash();
    EXPECT_EQ(flash.FlashesStarted(), 40) << "no colours: no flash";
    EXPECT_FALSE(flash.IsShowing());
}

TEST(BlackZiroveMeteorFlashColoursTest, AnEntryThatIsNoColourIsLeftOut)
{
    const auto read = [](const char* json) { return BlackZiroveProjectileParts::ReadFlashColours(*engine::Value::Parse(json)); };
    // The first and fourth entries are kept. Two numbers are too few for a colour, and a string or
    // a null is none. A colour of three numbers gets an alpha of 1.
    EXPECT_EQ(read(R"([[1, 0, 0], [1, 0], "red", [0, 1, 0, 0.5], null])").size(), 2u);
    EXPECT_FLOAT_EQ(read(R"([[0, 1, 0, 0.5]])").at(0).a, 0.5f);
    EXPECT_FLOAT_EQ(read(R"([[0, 1, 0]])").at(0).a, 1.0f);
    // Null and an empty list differ: null falls back to the default colours, while an empty list
    // stays empty, and a flash without colours does not start.
    EXPECT_FALSE(read("null").empty()) << "none given: the default colours";
    EXPECT_TRUE(read("[]").empty());
}

// ---- the shield ----

TEST_F(BlackZiroveProjectilesTest, TheShieldIsThrownHangsWarnsAndFliesHomeToBeCaught)
{
    engine::SceneObject& anchor = world.CreateObject("throw anchor");
    int caught = 0;
    const uint64_t token = BlackZiroveBopVerava::OnCatchEvent.AddListener([&] { ++caught; });
    BlackZiroveBopVerava* shield = BlackZiroveBopVerava::ThrowVerava(&anchor, {80.0f, 60.0f, 0.0f}, "Default", 3);
    ASSERT_NE(shield, nullptr);
    const engine::Handle<BlackZiroveBopVerava> handle(shield);
    EXPECT_FLOAT_EQ(shield->Tint(), 1.0f) << "white as it leaves her hands";
    std::vector<float> tints;
    int steps = 0;
    // The limit of 200 ends the loop if the shield never reaches its hanging point; the state
    // check after it then fails.
    while (shield->State() == BlackZiroveBopVerava::STATE::THROW && steps < 200) {
        StepFixed();
        tints.push_back(shield->Tint());
        ++steps;
    }
    // The list counts from 0, so entry 3 is the fourth step and entry 4 the fifth.
    EXPECT_EQ(tints.at(3), 1.0f);
    EXPECT_EQ(tints.at(4), 0.0f) << "the white wears off at its fifth step";
    // One after-image every third step; the whole-number division drops a started group of three.
    EXPECT_EQ(shield->afterImagesMade, steps / 3);
    EXPECT_NEAR(shield->GetObject().Position().x, 80.0f, 0.5f);
    ASSERT_EQ(shield->State(), BlackZiroveBopVerava::STATE::IDLE);
    EXPECT_TRUE(shield->spinEffect->ActiveSelf());
    const float y = shield->GetObject().Position().y;
    StepFixed(10);
    EXPECT_GT(shield->GetObject().Position().y, y) << "it floats up while it hangs";
    EXPECT_LT(shield->GetObject().Position().x, 80.0f) << "drifting back to the thrower's side";
    shield->TelegraphReturn();
    std::vector<int> flashSteps;
    float last = shield->Tint();
    // The changes of tint are recorded, not the tint itself. They come every 10 steps up to step
    // 40 and then every 4, so the warning quickens before the return. 53 steps are needed to see
    // the change at index 52.
    for (int i = 0; i < 53; ++i) {
        StepFixed();
        if (shield->Tint() != last) flashSteps.push_back(i);
        last = shield->Tint();
    }
    EXPECT_EQ(flashSteps, (std::vector<int>{0, 10, 20, 30, 40, 44, 48, 52}));
    shield->Return();
    EXPECT_EQ(shield->State(), BlackZiroveBopVerava::STATE::RETURN);
    EXPECT_FLOAT_EQ(shield->Tint(), 0.0f);
    // This is the order handed to ThrowVerava.
    EXPECT_EQ(shield->spriteRenderer->SortingOrder(), 3) << "home behind the drill";
    shield->TelegraphReturn();
    EXPECT_EQ(shield->State(), BlackZiroveBopVerava::STATE::RETURN) << "a warning after the call does nothing";
    // The catch destroys the shield, so the handle is asked before each step. 60 steps allow it
    // 1.2 s to get home.
    for (int i = 0; i < 60 && handle.Get(); ++i) StepFixed();
    EXPECT_FALSE(handle.Get()) << "caught";
    EXPECT_EQ(caught, 1);
    // The listener writes to the local counter, so it has to go before the test returns.
    BlackZiroveBopVerava::OnCatchEvent.RemoveListener(token);
}

TEST_F(BlackZiroveProjectilesTest, AShieldCalledBackMidThrowFliesHomeFromWhereItIs)
{
    engine::SceneObject& anchor = world.CreateObject("throw anchor");
    anchor.SetPosition(engine::Vec3{10.0f, 0.0f, 0.0f});
    BlackZiroveBopVerava* shield = BlackZiroveBopVerava::ThrowVerava(&anchor, {-90.0f, 80.0f, 0.0f}, "Default", 0);
    ASSERT_NE(shield, nullptr);
    const engine::Handle<BlackZiroveBopVerava> handle(shield);
    // The target lies left of the anchor, -90 against 10, so this also covers a leftward throw.
    EXPECT_FALSE(shield->goingRight);
    StepFixed(8);
    // Measured just before the call. Three steps later the distance has to be shorter, which fails
    // if the shield first finishes its throw or hangs for a while.
    const float away = (shield->GetObject().Position() - anchor.Position()).Length();
    shield->Return();
    StepFixed(3);
    ASSERT_TRUE(handle.Get());
    EXPECT_LT((shield->GetObject().Position() - anchor.Position()).Length(), away) << "heading home at once";
    for (int i = 0; i < 60 && handle.Get(); ++i) StepFixed();
    EXPECT_FALSE(handle.Get());
}

} // namespace
