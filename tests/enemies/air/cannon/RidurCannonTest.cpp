#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/air/cannon/BlockChallengeLinks.hpp"
#include "enemies/air/cannon/RidurCannon.hpp"
#include "enemies/air/cannon/RidurSecret.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/PlaceholderEffects.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kRidurHostile = 102.0f;
constexpr float kRidurTurned = 190.0f;

class RidurCannonTest : public EnemyTest {
protected:
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    std::unique_ptr<pooltest::PoolScope> poolScope;
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    BlockChallengeLinks::Hooks savedLinks = BlockChallengeLinks::Get();

    void SetUp() override
    {
        EnemyTest::SetUp();
        RidurCannon::RegisterTemplates();
        PlaceholderEffects::RegisterMissing();
        camera.WIDTH = 200.0f;
        camera.HEIGHT = 120.0f;
        heroObject.SetPosition(engine::Vec3{160.0f, 160.0f, 0.0f});
        StepFixed();   // the stage starts and puts the view on the hero
        camera.SetEnabled(false);   // then the view holds still
        cameraObject.SetPosition(engine::Vec3{160.0f, 160.0f, -10.0f});
        stage.m_Camera = &camera;
        stage.m_CurrentLevel = &level;
        poolScope = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{R"({"name": "ridur cannon projectile", "total": 2, "expandPool": true,
                "variants": ["ridur cannon projectile"]})"},
            world, ::testing::TempDir());
        RidurProjectile::sortingOrder_last = 6;
    }
    void TearDown() override
    {
        BlockChallengeLinks::Get() = savedLinks;
        EnemyTest::TearDown();
    }
    RidurCannon& MakeCannon(std::string_view name, float xScale, engine::Vec3 at = {160.0f, 160.0f, 0.0f})
    {
        engine::SceneObject& o = engine::Templates::Instantiate(name, at, &levelObject);
        o.SetPosition(at);
        o.SetLocalScale(engine::Vec3{xScale, 1.0f, 1.0f});
        RidurCannon& c = *o.GetComponent<RidurCannon>();
        c.Init(&level);
        return c;
    }
    RidurProjectile& MakeDrill(engine::Vec3 direction, engine::Vec3 at = {160.0f, 160.0f, 0.0f})
    {
        engine::SceneObject* o = poolScope->pool->Create(RidurProjectile::kPoolName, 0, at);
        RidurProjectile& r = *o->GetComponent<RidurProjectile>();
        r.Shoot(direction, 0.0f);
        return r;
    }
    static float Speed(const RidurProjectile& r) { return std::hypot(r.body->Velocity().x, r.body->Velocity().y); }
    // Steps until the drill's current animation is no longer `anim`; false when it never ends.
    bool StepPast(RidurProjectile& r, std::string_view anim)
    {
        for (int i = 0; i < 200; ++i) {
            if (r.animated->GetCurrentAnimation() != anim) return true;
            StepFixed();
        }
        return false;
    }
    // Stage timers of the steps on which the cannon starts "shoot".
    std::vector<int> ShotTimers(RidurCannon& c, int steps)
    {
        std::vector<int> timers;
        std::string last = c.animated->GetCurrentAnimation();
        for (int i = 0; i < steps; ++i) {
            StepFixed();
            const std::string now = c.animated->GetCurrentAnimation();
            if (now == RidurCannon::kShootAnim && last != now) timers.push_back(stage.Timer());
            last = now;
        }
        return timers;
    }
    int LiveDrills() const
    {
        return poolScope->Live(std::string(RidurProjectile::kPoolName));
    }
};
} // namespace

// The template gives UP and DOWN; a sideways cannon faces right only at x scale exactly 1.
TEST_F(RidurCannonTest, TemplateAndFlipGiveTheDrillsDirectionAndRotation)
{
    struct Case {
        std::string_view name;
        float xScale;
        RidurCannon::TYPE type;
        engine::Vec3 direction;
        float rotation;
    };
    const Case cases[] = {
        {RidurCannon::kTemplate, 1.0f, RidurCannon::TYPE::RIGHT, {1.0f, 0.0f, 0.0f}, -90.0f},
        {RidurCannon::kTemplate, -1.0f, RidurCannon::TYPE::LEFT, {-1.0f, 0.0f, 0.0f}, 90.0f},
        {RidurCannon::kTemplateUp, -1.0f, RidurCannon::TYPE::UP, {0.0f, 1.0f, 0.0f}, 0.0f},
        {RidurCannon::kTemplateDown, 1.0f, RidurCannon::TYPE::DOWN, {0.0f, -1.0f, 0.0f}, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.xScale < 0.0f ? " flipped" : ""));
        RidurCannon& cannon = MakeCannon(c.name, c.xScale);
        EXPECT_EQ(cannon.type, c.type);
        EXPECT_EQ(cannon.GetProjectileDirection().x, c.direction.x);
        EXPECT_EQ(cannon.GetProjectileDirection().y, c.direction.y);
        EXPECT_EQ(cannon.GetProjectileRotation(), c.rotation);
    }
}

// Shots come 20 steps after each multiple of 150 of the stage's counter, and each one sends a
// drill on its way; a cannon far off screen telegraphs but never fires.
TEST_F(RidurCannonTest, FiresTwentyStepsAfterEachMultipleOf150AndNotFarOffScreen)
{
    RidurCannon& near = MakeCannon(RidurCannon::kTemplate, 1.0f, {160.0f, 160.0f, 0.0f});
    RidurCannon& far = MakeCannon(RidurCannon::kTemplate, 1.0f, {160.0f + 200.0f + 100.0f, 160.0f, 0.0f});
    ASSERT_EQ(ShotTimers(near, 170).size(), 1u);
    StepFixed(30);   // past the shot's fifth frame
    EXPECT_EQ(LiveDrills(), 1) << "the shot's fourth frame lets a drill go";
    const RidurProjectile* drill = world.FindComponent<RidurProjectile>();
    ASSERT_NE(drill, nullptr);
    EXPECT_GT(drill->body->Velocity().x, 0.0f);
    std::vector<int> shots = ShotTimers(near, 300);
    shots.insert(shots.begin(), 169);
    ASSERT_GE(shots.size(), 3u);
    for (int t : shots) EXPECT_EQ(t % 150, 19) << "stage step " << t << ": the telegraph's first step is one of its 20";
    EXPECT_NE(far.animated->GetCurrentAnimation(), RidurCannon::kShootAnim);
    EXPECT_EQ(ShotTimers(far, 300).size(), 0u) << "more than 64 off screen: no shot";
}

// The shot digs before the muzzle only where a box of the drill's own dig size touches the view,
// laid along the flight.
TEST_F(RidurCannonTest, TheMuzzleDigTestsTheDrillsOwnDigSizeAlongItsFlight)
{
    RidurProjectile& drill = MakeDrill({1.0f, 0.0f, 0.0f});
    drill.DigSizeStore = {10.0f, 40.0f};
    struct Case {
        std::string_view name;
        float xScale;
        engine::Vec2 box;
    };
    const Case cases[] = {
        {RidurCannon::kTemplate, 1.0f, {40.0f, 10.0f}},
        {RidurCannon::kTemplate, -1.0f, {40.0f, 10.0f}},
        {RidurCannon::kTemplateDown, 1.0f, {10.0f, 40.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.xScale < 0.0f ? " flipped" : ""));
        RidurCannon& cannon = MakeCannon(c.name, c.xScale);
        EXPECT_EQ(cannon.MuzzleDigTestBox(&drill), c.box);
    }
}

// Each shot's muzzle smoke comes on as the drill leaves and goes once it has puffed.
TEST_F(RidurCannonTest, EachShotPuffsItsMuzzleSmokeOnce)
{
    RidurCannon& cannon = MakeCannon(RidurCannon::kTemplate, 1.0f);
    ASSERT_NE(cannon.smoke, nullptr);
    engine::SceneObject& smoke = cannon.smoke->GetObject();
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        const int drills = LiveDrills();
        int shownSteps = 0;
        for (int i = 0; i < 320 && LiveDrills() == drills; ++i) {
            StepFixed();
            if (smoke.ActiveSelf() && LiveDrills() == drills) ++shownSteps;
        }
        ASSERT_EQ(LiveDrills(), drills + 1) << "a drill left";
        EXPECT_EQ(shownSteps, 0) << "no smoke before the drill leaves";
        EXPECT_TRUE(smoke.ActiveSelf());
        StepFixed(60);
        EXPECT_FALSE(smoke.ActiveSelf()) << "puffed and gone";
    }
}

// In a level holding block-challenge blocks the cannon fires only while a challenge runs and is
// not counting down.
TEST_F(RidurCannonTest, ABlockChallengeLevelHoldsItsCannonsOutsideARunningChallenge)
{
    struct Case {
        const char* name;
        bool blocks;
        bool active;
        bool countdown;
        bool fires;
    };
    const Case cases[] = {
        {"no blocks", false, false, false, true},
        {"before the challenge", true, false, false, false},
        {"counting down", true, true, true, false},
        {"running", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockChallengeLinks::Get().levelHasBlocks = [&c](const Level&) { return c.blocks; };
        BlockChallengeLinks::Get().isActive = [&c] { return c.active; };
        BlockChallengeLinks::Get().countdownIsOn = [&c] { return c.countdown; };
        RidurCannon& cannon = MakeCannon(RidurCannon::kTemplate, 1.0f);
        EXPECT_EQ(!ShotTimers(cannon, 170).empty(), c.fires) << "170 steps hold a multiple of 150 and the 20 after it";
        engine::Destroy(&cannon.GetObject());
        BlockChallengeLinks::Get() = savedLinks;
    }
}

// The drill's states: who its damage areas hurt and how fast it flies, from the shot through the
// hero's strike, a shield's rebound and a second strike.
TEST_F(RidurCannonTest, TheDrillsStatesSetItsSpeedAndWhomItHurts)
{
    RidurProjectile& r = MakeDrill({1.0f, 0.0f, 0.0f});
    struct Expect {
        const char* state;
        bool hurtsHero;
        bool hurtsEnemies;
        float speed;
    };
    auto check = [&](const Expect& e) {
        SCOPED_TRACE(e.state);
        EXPECT_EQ(r.HurtsHero(), e.hurtsHero);
        EXPECT_EQ(r.IsTurnedByHero(), e.hurtsEnemies);
        EXPECT_NEAR(Speed(r), e.speed, 1e-3f);
    };
    check({"hostile", true, false, kRidurHostile});
    r.DeflectFromVerava();
    check({"a shield leaves a hostile drill alone", true, false, kRidurHostile});
    hero.m_GoingRight = true;
    r.TurnFromPlayerHit(hero);
    check({"turning", false, false, 0.0f});
    ASSERT_TRUE(StepPast(r, RidurProjectile::kTurnAnim));
    check({"turned", false, true, kRidurTurned});
    EXPECT_TRUE(r.detectRidurSecret->ActiveSelf()) << "a turned drill finds secrets";
    EXPECT_LT(r.body->Velocity().y, 0.0f) << "a sideways drill is sent down";
    r.TurnFromPlayerHit(hero);
    check({"a second strike does nothing", false, true, kRidurTurned});
    r.DeflectFromVerava();
    check({"deflecting", false, false, 0.0f});
    ASSERT_TRUE(StepPast(r, RidurProjectile::kDeflectAnim));
    check({"rebounded", true, false, kRidurHostile});
    EXPECT_GT(r.body->Velocity().y, 0.0f) << "the rebound reverses it";
    r.TurnFromPlayerHit(hero);
    ASSERT_TRUE(StepPast(r, RidurProjectile::kTurnAnim));
    check({"turned again", false, true, kRidurTurned});
}

// A sideways drill struck goes down; a vertical one goes the way the hero faces. A bop only
// jiggles it, and a drill flying up cannot be bopped.
TEST_F(RidurCannonTest, AStrikeTurnsSidewaysDrillsDownAndVerticalOnesTheHerosWay)
{
    struct Case {
        const char* name;
        engine::Vec3 flight;
        bool heroRight;
        engine::Vec2 after;
    };
    const Case cases[] = {
        {"left", {-1.0f, 0.0f, 0.0f}, true, {0.0f, -1.0f}},
        {"right", {1.0f, 0.0f, 0.0f}, false, {0.0f, -1.0f}},
        {"up, hero right", {0.0f, 1.0f, 0.0f}, true, {1.0f, 0.0f}},
        {"down, hero left", {0.0f, -1.0f, 0.0f}, false, {-1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RidurProjectile& r = MakeDrill(c.flight);
        hero.m_GoingRight = c.heroRight;
        Destructible::HitData bop;
        bop.player = &hero;
        bop.bopped = true;
        r.OnHit(bop);
        EXPECT_TRUE(r.HurtsHero()) << "a bop never turns it";
        EXPECT_EQ(r.boppableCollider->m_Boppable, c.flight.y <= 0.5f);
        r.TurnFromPlayerHit(hero);
        ASSERT_TRUE(StepPast(r, RidurProjectile::kTurnAnim));
        EXPECT_NEAR(r.body->Velocity().x, c.after.x * kRidurTurned, 1e-3f);
        EXPECT_NEAR(r.body->Velocity().y, c.after.y * kRidurTurned, 1e-3f);
        r.ReturnToPool();
    }
}

// Where a struck drill comes out of its turn and of a shield's rebound: the sprite's turn, the
// nudges that put its tip on the new line, and the vertical flip that keeps its art upright.
TEST_F(RidurCannonTest, ATurnAndAReboundPutTheDrillOnItsNewLine)
{
    struct Pose {
        engine::Vec2 at;
        float rotation;
        bool flipY;
    };
    struct Case {
        const char* name;
        engine::Vec3 flight;
        bool heroRight;
        bool flipWhileTurning;
        Pose turned, rebounded;
    };
    // From (160, 160); the turn end nudges 4 sideways or up and 4 along the new line.
    const Case cases[] = {
        {"left, sent down", {-1.0f, 0.0f, 0.0f}, true, true, {{164.0f, 156.0f}, 180.0f, false}, {{164.0f, 164.0f}, 0.0f, false}},
        {"right, sent down", {1.0f, 0.0f, 0.0f}, true, false, {{156.0f, 156.0f}, 180.0f, false}, {{156.0f, 164.0f}, 0.0f, false}},
        {"up, sent right", {0.0f, 1.0f, 0.0f}, true, false, {{164.0f, 156.0f}, -90.0f, false}, {{156.0f, 156.0f}, 90.0f, true}},
        {"up, sent left", {0.0f, 1.0f, 0.0f}, false, true, {{156.0f, 156.0f}, 90.0f, true}, {{164.0f, 156.0f}, -90.0f, false}},
        {"down, sent right", {0.0f, -1.0f, 0.0f}, true, true, {{164.0f, 164.0f}, -90.0f, false}, {{156.0f, 164.0f}, 90.0f, true}},
        {"down, sent left", {0.0f, -1.0f, 0.0f}, false, false, {{156.0f, 164.0f}, 90.0f, true}, {{164.0f, 164.0f}, -90.0f, false}},
    };
    auto sameAngle = [](float a, float b) {
        const float d = std::fmod(a - b + 720.0f, 360.0f);
        return d < 0.01f || d > 359.99f;
    };
    auto expectPose = [&](const RidurProjectile& r, const Pose& pose) {
        const engine::Vec3 p = r.GetObject().Position();
        EXPECT_NEAR(p.x, pose.at.x, 1e-3f);
        EXPECT_NEAR(p.y, pose.at.y, 1e-3f);
        EXPECT_TRUE(sameAngle(r.GetObject().Rotation(), pose.rotation)) << r.GetObject().Rotation();
        EXPECT_EQ(r.spriteRenderer->FlipY(), pose.flipY);
        EXPECT_FALSE(r.spriteRenderer->FlipX());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RidurProjectile& r = MakeDrill(c.flight);
        hero.m_GoingRight = c.heroRight;
        r.TurnFromPlayerHit(hero);
        EXPECT_EQ(r.spriteRenderer->FlipY(), c.flipWhileTurning);
        r.OnTurnEnd();
        {
            SCOPED_TRACE("turned");
            expectPose(r, c.turned);
        }
        r.DeflectFromVerava();
        r.OnDeflectEnd();
        {
            SCOPED_TRACE("rebounded");
            expectPose(r, c.rebounded);
        }
        r.ReturnToPool();
    }
}

// A vertical drill 480 units from where it was shot flashes for 21 rendered frames, then bursts;
// a sideways one never expires by distance.
TEST_F(RidurCannonTest, AVerticalDrillBurstsTwentyOneFramesAfterPassing480)
{
    RidurProjectile& down = MakeDrill({0.0f, -1.0f, 0.0f});
    RidurProjectile& side = MakeDrill({1.0f, 0.0f, 0.0f}, {160.0f, 100.0f, 0.0f});
    engine::SceneObject& downObject = down.GetObject();
    downObject.SetPosition(engine::Vec3{160.0f, 160.0f - 479.0f, 0.0f});
    side.GetObject().SetPosition(engine::Vec3{160.0f + 600.0f, 100.0f, 0.0f});
    side.startY = 100.0f;
    down.isPaused = true;   // hold them where they are
    side.isPaused = true;
    down.isPaused = false;
    StepFixed();
    EXPECT_EQ(down.expireTimer, -1) << "still within 480";
    downObject.SetPosition(engine::Vec3{160.0f, 160.0f - 481.0f, 0.0f});
    side.isPaused = false;
    StepFixed();
    // The step's own rendered frame was the first of the 21.
    ASSERT_EQ(down.expireTimer, 20);
    EXPECT_EQ(side.expireTimer, -1);
    for (int frame = 1; frame < 20; ++frame) down.ExpiryFrame();
    EXPECT_TRUE(downObject.ActiveSelf()) << "one frame left";
    down.ExpiryFrame();
    EXPECT_FALSE(downObject.ActiveSelf()) << "burst and back in the pool";
}

// A turned drill flying into a secret is pulled 6 units a step onto its centre line and goes in
// once within 6.5 of it or less than 40 short of the centre; drills flying the other way are left
// alone, and a panel without a centre takes the drill where it is.
TEST_F(RidurCannonTest, ASecretPullsATurnedDrillOntoItsCentreAndTakesIt)
{
    struct Case {
        const char* name;
        std::string_view secret;
        float rotation;      // the drill's: 180 flies down, -90 right, 0 up
        engine::Vec2 offset; // from the secret's centre
        bool withAnchor;
        std::vector<float> pulled;   // the drill's cross position after each step, until it goes in
    };
    const Case cases[] = {
        {"down into an up panel, 14 off", RidurProjectileSecretPanel::kUpTemplate, 180.0f, {14.0f, 100.0f}, true, {8.0f, 2.0f}},
        {"down, 30 off but 30 above", RidurProjectileSecretPanel::kUpTemplate, 180.0f, {-30.0f, 30.0f}, true, {-24.0f}},
        {"right into a horizontal panel", RidurProjectileSecretPanel::kHorizontalTemplate, -90.0f, {-100.0f, -9.0f}, true, {-3.0f}},
        {"up: never", RidurProjectileSecretPanel::kUpTemplate, 0.0f, {0.0f, -30.0f}, true, {}},
        {"no centre anchor", RidurProjectileSecretPanel::kUpTemplate, 180.0f, {20.0f, 100.0f}, false, {20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& secret = engine::Templates::Instantiate(c.secret, {160.0f, 100.0f, 0.0f});
        ASSERT_EQ(secret.Name().rfind("ridur_projectile_secret", 0), 0u);
        auto& panel = *secret.GetComponent<RidurProjectileSecretPanel>();
        if (!c.withAnchor) panel.centreAnchor = nullptr;
        RidurProjectile& r = MakeDrill({0.0f, -1.0f, 0.0f}, {160.0f + c.offset.x, 100.0f + c.offset.y, 0.0f});
        r.GetObject().SetRotation(c.rotation);
        auto& detect = *r.detectRidurSecret->GetComponent<DetectRidurSecret>();
        auto& wallCollider = *secret.GetComponent<engine::BoxCollider>();
        const bool horizontal = c.secret == RidurProjectileSecretPanel::kHorizontalTemplate;
        std::vector<float> seen;
        for (int step = 0; step < 5 && r.GetObject().ActiveSelf(); ++step) {
            const bool in = detect.Detect(wallCollider);
            const engine::Vec3 p = r.GetObject().Position();
            if (in || c.pulled.empty() || seen.size() < c.pulled.size()) seen.push_back(horizontal ? p.y - 100.0f : p.x - 160.0f);
            if (in) break;
            if (c.pulled.empty()) seen.clear();
        }
        EXPECT_EQ(seen, c.pulled);
        EXPECT_EQ(r.GetObject().ActiveSelf(), c.pulled.empty()) << "taken in, back to the pool";
        EXPECT_EQ(panel.GetAnimated()->GetCurrentAnimation() == RidurProjectileSecretPanel::kEnterAnim, !c.pulled.empty());
        engine::Destroy(&secret);
        if (r.GetObject().ActiveSelf()) r.ReturnToPool();
    }
}

// A panel that took a drill grinds it in, then breaks and bursts; the break opens the wall.
TEST_F(RidurCannonTest, APanelThatTookADrillBreaksOpen)
{
    engine::SceneObject& secret = engine::Templates::Instantiate(RidurProjectileSecretPanel::kUpTemplate, {160.0f, 100.0f, 0.0f});
    RidurProjectile& r = MakeDrill({0.0f, -1.0f, 0.0f}, {160.0f, 120.0f, 0.0f});
    r.GetObject().SetRotation(180.0f);
    r.OnHitRidurSecret(secret);
    EXPECT_FALSE(r.GetObject().ActiveSelf());
    RidurProjectile& second = MakeDrill({0.0f, -1.0f, 0.0f}, {160.0f, 120.0f, 0.0f});
    second.OnHitRidurSecret(secret);
    EXPECT_TRUE(second.GetObject().ActiveSelf()) << "no second drill while the first grinds in";
    second.ReturnToPool();
    for (int i = 0; i < 100 && secret.ActiveSelf(); ++i) StepFixed();
    EXPECT_FALSE(secret.ActiveSelf()) << "the break opens the wall";
}
