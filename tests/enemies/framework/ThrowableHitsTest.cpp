#include <gtest/gtest.h>

#include <map>

#include "enemies/EnemyTestSupport.hpp"
#include "enemies/framework/BounceAround.hpp"
#include "engine/core/Random.hpp"
#include "enemies/framework/Catalyst.hpp"
#include "enemies/framework/Destructible.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/Projectile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "enemies/framework/VeravaEffect.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "player/hero/Player.hpp"
#include "terrain/hazards/CoalPile.hpp"
#include "terrain/hazards/HazardLinks.hpp"

namespace {
class ThrowableHitsTestHeroLink : public IEnemyHeroLink {
public:
    bool HasPopRock(const Player&) const override { return true; }
};

class ThrowableHitsTest : public EnemyTest {
protected:
    std::unique_ptr<pooltest::PoolScope> pool;
    ThrowableHitsTestHeroLink popRockHero;

    void SetUp() override
    {
        EnemyTest::SetUp();
        Explosion::RegisterTemplate();
        Projectile::RegisterTemplates();
        stage.m_CurrentLevel = &level;
        std::string entries = R"({"name": "explosion trigger", "total": 2, "expandPool": true, "variants": ["explosion trigger"]})";
        for (const char* effect : {"explosion standard", "smack short", "dark puff", "spark red"}) {
            engine::Templates::Register(std::string("t ") + effect, [](engine::SceneObject&, const engine::Value&) {});
            entries += std::string(R"(, {"name": ")") + effect + R"(", "total": 1, "expandPool": true, "variants": ["t )" + effect + "\"]}";
        }
        engine::Templates::Register("t explosion puff", [](engine::SceneObject&, const engine::Value&) {});
        entries += R"(, {"name": "explosion puff", "total": 1, "expandPool": true, "variants": ["t explosion puff", "t explosion puff"]})";
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, world, ::testing::TempDir());
    }

    // A free stone held still at a point, old enough to be whacked.
    Projectile& Stone(engine::Vec3 at)
    {
        engine::SceneObject* object = engine::Templates::TryInstantiate("Stone_small", at);
        EXPECT_NE(object, nullptr);
        Projectile& stone = *object->GetComponent<Projectile>();
        stone.m_Body->SetKinematic(true);
        StepFixed(Projectile::kIgnoreWhackSteps + 1);
        return stone;
    }
    static engine::Collision ContactWith(engine::SceneObject& other)
    {
        engine::Collision c;
        c.object = &other;
        return c;
    }
};
}   // namespace

// A stone touching an enemy hurts it by its damage unless it is harmless or hit that enemy before;
// a kill is recorded, and a breakable stone breaks on the next step either way.
TEST_F(ThrowableHitsTest, AStoneHurtsAnEnemyItHasNotHitBefore)
{
    const struct {
        const char* what;
        int damage;
        float health;
        bool hitBefore;
        float healthAfter;
        bool recorded;
        bool marked;
    } cases[] = {
        {"a kill", 1, 1.0f, false, 0.0f, true, true},
        {"a wound", 2, 5.0f, false, 3.0f, false, true},
        {"harmless", 0, 5.0f, false, 5.0f, false, false},
        {"hit before", 1, 5.0f, true, 5.0f, true, false},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        x += 100.0f;
        Enemy& enemy = MakeStartedEnemy("e", c.health, {x, 100.0f, 0.0f});
        enemy.m_KnockbackValueOnDeath = 0.0f;
        Projectile& stone = Stone({x + 2.0f, 100.0f, 0.0f});
        stone.m_Damage = c.damage;
        stone.m_Breakable = true;
        const int id = static_cast<int>(enemy.GetObject().InstanceId());
        if (c.hitBefore) stone.AddEnemyToHitList(id);
        StepFixed();
        enemy.ProcessTrigger2D(*stone.m_Collider);
        EXPECT_FLOAT_EQ(enemy.m_Health, c.healthAfter) << c.what;
        EXPECT_EQ(stone.CheckEnemyAlreadyHit(id), c.recorded) << c.what;
        EXPECT_EQ(stone.ShouldBeDestroyed(), c.marked) << c.what;
    }
}

// A hittable object breaks under a stone that destroys hittables: by touch only while it is not
// broken by shovels alone (recording the stone), by a solid hit always.
TEST_F(ThrowableHitsTest, StonesThatDestroyHittablesBreakThem)
{
    const struct {
        const char* what;
        bool vazoviOnly;
        int damage;
        bool destroys;
        size_t touchHits;
        size_t solidHits;
    } cases[] = {
        {"a bouncing stone", false, 1, true, 1, 1},
        {"a plain stone", false, 1, false, 0, 0},
        {"harmless", false, 0, true, 0, 0},
        {"shovels only", true, 1, true, 0, 1},
    };
    for (const auto& c : cases) {
        engine::SceneObject& object = world.CreateObject("bell");
        Destructible& bell = object.AddComponent<Destructible>();
        std::vector<Destructible::HitData> hits;
        bell.m_OnHitEvent.Add([&hits](const Destructible::HitData& d) { hits.push_back(d); });
        bell.m_BrokenByVazoviOnly = c.vazoviOnly;
        Projectile& stone = Stone({0.0f, 0.0f, 0.0f});
        stone.m_Damage = c.damage;
        stone.m_DestroyDestructibles = c.destroys;
        bell.ProcessTrigger2D(*stone.m_Collider, false);
        StepFixed(2);
        EXPECT_EQ(hits.size(), c.touchHits) << c.what;
        if (!hits.empty()) { EXPECT_EQ(hits[0].hitObject, &stone.GetObject()) << c.what; }
        hits.clear();
        bell.OnCollisionEnter(ContactWith(stone.GetObject()));
        StepFixed(2);
        EXPECT_EQ(hits.size(), c.solidHits) << c.what;
        if (!hits.empty()) { EXPECT_EQ(hits[0].hitObject, nullptr) << c.what; }
        engine::Destroy(&object);
        engine::Destroy(&stone.GetObject());
        StepFixed();
    }
}

// A charged stone that should break goes off instead: small blasts of 30 at steps 6, 11, 16 and 21
// of its sequence and a big one of 44 at 25, all aimed at enemies only; then it is broken. The
// missing fire spread is said once.
TEST_F(ThrowableHitsTest, AChargedStoneGoesOffInFiveBlasts)
{
    Catalyst::ForgetReported();
    engine::LogCapture log;
    // The pop rock makes even an unbreakable stone explosive.
    EnemyLinks::SetHero(&popRockHero);
    stage.m_Player = &world.CreateObject("Player").AddComponent<Player>();
    Projectile& stone = Stone({0.0f, 0.0f, 0.0f});
    stone.m_PoolObject = true;   // kept to be looked at after it broke
    Catalyst& catalyst = *stone.GetObject().GetComponent<Catalyst>();
    level.m_Stones.emplace_back(&stone.GetObject());
    level.TurnStonesIntoCatalysts();
    ASSERT_TRUE(catalyst.IsEnabled());
    engine::SceneObject& deadly = world.CreateObject("lava");
    deadly.SetTag("kill all");
    stone.OnCollisionEnter(ContactWith(deadly));

    std::map<uint64_t, bool> wasActive;
    std::vector<std::pair<int, float>> blasts;   // sequence step, radius
    bool allForEnemies = true;
    for (int step = 1; step <= 40 && !stone.IsBroken(); ++step) {
        StepFixed();
        for (Explosion* blast : world.FindComponents<Explosion>(true)) {
            const bool active = blast->GetObject().ActiveSelf();
            if (active && !wasActive[blast->GetObject().InstanceId()]) {
                blasts.emplace_back(catalyst.ExplodeTimer(), blast->Radius());
                allForEnemies = allForEnemies && blast->GetObject().CompareTag("kill enemies");
            }
            wasActive[blast->GetObject().InstanceId()] = active;
        }
    }
    const std::vector<std::pair<int, float>> expected = {{6, 30.0f}, {11, 30.0f}, {16, 30.0f}, {21, 30.0f}, {0, 44.0f}};
    EXPECT_EQ(blasts, expected);
    EXPECT_TRUE(allForEnemies);
    EXPECT_TRUE(stone.IsBroken());
    // The big blast also spreads fire from the stone over 7 x 7 cells, starting on a circle.
    static int spreads = 0;
    static int spreadSize = 0;
    static bool spreadOnCircle = false;
    Catalyst::s_LaunchFireSpread = [](ITerrainLevel&, engine::Vec3, int size, bool circle) {
        ++spreads;
        spreadSize = size;
        spreadOnCircle = circle;
    };
    catalyst.CreateExplosiontrigger(44.0f, true);
    EXPECT_EQ(spreads, 1);
    EXPECT_EQ(spreadSize, 7);
    EXPECT_TRUE(spreadOnCircle);
}

// A charged stone's looks draw on the run's generator: each flash its flip then the flame's and the
// spark's looks (1 to 4); the four small blasts each an x then a y offset in [-18, 18].
TEST_F(ThrowableHitsTest, AChargedStoneDrawsItsLooksOnTheRunGenerator)
{
    EnemyLinks::SetHero(&popRockHero);
    stage.m_Player = &world.CreateObject("Player").AddComponent<Player>();
    Projectile& stone = Stone({0.0f, 0.0f, 0.0f});
    stone.m_PoolObject = true;
    Catalyst& catalyst = *stone.GetObject().GetComponent<Catalyst>();
    level.m_Stones.emplace_back(&stone.GetObject());
    level.TurnStonesIntoCatalysts();
    ASSERT_NE(catalyst.m_FlashAnim, nullptr);
    ASSERT_TRUE(catalyst.m_FlashAnim->HasAnimation("flash"));
    StepFixed();
    {
        engine::RandomDrawRecorder draws;
        catalyst.m_FlashAnim->PlayAnimation("flash", true);
        std::vector<engine::DrawRecord> looks;
        for (int step = 0; step < 60 && looks.empty(); ++step) {
            StepFixed();
            for (const engine::DrawRecord& d : draws.Draws()) {
                if (d.kind == engine::DrawKind::RANGE_INT) looks.push_back(d);
            }
        }
        ASSERT_EQ(looks.size(), 3u) << "one flash, three draws";
        EXPECT_EQ(looks[0].a, 0.0);
        EXPECT_EQ(looks[0].b, 2.0);
        for (int k = 1; k < 3; ++k) {
            EXPECT_EQ(looks[static_cast<size_t>(k)].a, 1.0) << k;
            EXPECT_EQ(looks[static_cast<size_t>(k)].b, 5.0) << k;
        }
        EXPECT_EQ(catalyst.m_FlameRend->FlipX(), looks[0].result == 0.0);
        EXPECT_EQ(catalyst.m_SparkRend->FlipX(), looks[0].result != 0.0);
        EXPECT_EQ(catalyst.m_SparkRend->FlipY(), looks[2].result > 2.0);
        EXPECT_EQ(catalyst.m_FlameAnim->GetCurrentAnimation(), "flame " + std::to_string(static_cast<int>(looks[1].result)));
        EXPECT_EQ(catalyst.m_SparkAnim->GetCurrentAnimation(), "spark " + std::to_string(static_cast<int>(looks[2].result)));
    }
    engine::SceneObject& deadly = world.CreateObject("lava");
    deadly.SetTag("kill all");
    stone.OnCollisionEnter(ContactWith(deadly));
    engine::RandomDrawRecorder draws;
    for (int step = 1; step <= 40 && !stone.IsBroken(); ++step) StepFixed();
    ASSERT_TRUE(stone.IsBroken());
    int spreads = 0;
    for (const engine::DrawRecord& d : draws.Draws()) {
        if (d.a != -18.0 || d.b != 18.0) continue;
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT);
        ++spreads;
    }
    EXPECT_EQ(spreads, 4 * 2);
}

// Losing the pop rock turns the level's charged stones back: overlays hidden, component off.
TEST_F(ThrowableHitsTest, RevertingTurnsChargedStonesBack)
{
    Projectile& stone = Stone({0.0f, 0.0f, 0.0f});
    Catalyst& catalyst = *stone.GetObject().GetComponent<Catalyst>();
    level.m_Stones.emplace_back(&stone.GetObject());
    for (const bool charged : {true, false, true, false}) {
        if (charged) {
            level.TurnStonesIntoCatalysts();
        } else {
            level.RevertStonesToNormal();
        }
        EXPECT_EQ(catalyst.IsEnabled(), charged);
        EXPECT_EQ(catalyst.m_FlashRend->IsEnabled(), charged);
        EXPECT_EQ(catalyst.m_SparkRend->IsEnabled(), charged);
    }
}

// A bouncing throwable counts a bounce only after 3 quiet steps, so a double contact counts once,
// and bursts on its 15th: the debris flies off and the thrower goes.
TEST_F(ThrowableHitsTest, BouncesCountOnceAndTheFifteenthBursts)
{
    engine::SceneObject& hat = world.CreateObject("hat");
    engine::Rigidbody& body = hat.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    hat.AddComponent<engine::CircleCollider>().SetRadius(4.0f);
    BounceAround& bounce = hat.AddComponent<BounceAround>();
    bounce.m_Body = &body;
    engine::SceneObject& debris = hat.CreateChild("hat debris");
    engine::Rigidbody& debrisBody = debris.AddComponent<engine::Rigidbody>();
    debrisBody.SetGravityScale(0.0f);
    debris.SetActive(false);
    bounce.m_Debris = {&debris};
    engine::SceneObject& wall = world.CreateObject("wall");
    StepFixed();
    body.SetVelocity({3.0f, 4.0f});
    bounce.StartBouncing();
    EXPECT_FLOAT_EQ(bounce.Velocity().x, 710.0f * 0.6f);
    EXPECT_FLOAT_EQ(bounce.Velocity().y, 710.0f * 0.8f);

    const struct {
        int quietSteps;
        int bounces;
    } contacts[] = {{4, 1}, {1, 1}, {2, 1}, {1, 2}};   // steps since the last counted bounce: 4, 1, 3, 4
    for (const auto& c : contacts) {
        StepFixed(c.quietSteps);
        bounce.OnCollisionEnter(ContactWith(wall));
        EXPECT_EQ(bounce.Bounces(), c.bounces) << "after " << c.quietSteps << " more steps";
    }
    while (bounce.Bounces() < 14) {
        StepFixed(4);
        bounce.OnCollisionEnter(ContactWith(wall));
    }
    EXPECT_TRUE(hat.ActiveSelf());
    StepFixed(4);
    body.SetVelocity({-100.0f, 0.0f});
    bounce.OnCollisionEnter(ContactWith(wall));
    EXPECT_EQ(bounce.Bounces(), 15);
    EXPECT_FALSE(hat.ActiveSelf());
    EXPECT_TRUE(debris.ActiveSelf());
    EXPECT_EQ(debris.Parent(), nullptr);
    EXPECT_FLOAT_EQ(debrisBody.Velocity().x, -60.0f);
    EXPECT_FLOAT_EQ(debrisBody.Velocity().y, 300.0f);
}

// A bouncing throwable's trail draws two puffs a step, each an x then a y in [-5, 5], and each
// ricochet its pitch's share in [0, 0.5], all on the run's generator; without the trail none.
TEST_F(ThrowableHitsTest, ABouncingThrowableDrawsItsTrailAndPitchOnTheRunGenerator)
{
    for (const bool trail : {true, false}) {
        SCOPED_TRACE(trail ? "with its trail" : "without");
        engine::SceneObject& hat = world.CreateObject("hat");
        engine::Rigidbody& body = hat.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        hat.AddComponent<engine::CircleCollider>().SetRadius(4.0f);
        BounceAround& bounce = hat.AddComponent<BounceAround>();
        bounce.m_Body = &body;
        bounce.m_HasDustTrail = trail;
        engine::SceneObject& wall = world.CreateObject("wall");
        StepFixed();
        body.SetVelocity({3.0f, 4.0f});
        bounce.StartBouncing();
        engine::RandomDrawRecorder draws;
        StepFixed();
        ASSERT_EQ(draws.Count(), trail ? 4 : 0);
        for (const engine::DrawRecord& d : draws.Draws()) {
            EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT);
            EXPECT_EQ(d.a, -5.0);
            EXPECT_EQ(d.b, 5.0);
        }
        draws.Clear();
        bounce.OnCollisionEnter(ContactWith(wall));
        ASSERT_EQ(draws.Count(), 1);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(draws.Draws()[0].a, 0.0);
        EXPECT_EQ(draws.Draws()[0].b, 0.5);
        engine::Destroy(&hat);
        engine::Destroy(&wall);
        StepFixed();
    }
}

// A whole coal lump is a throwable with a catalyst once the enemy framework answers; a coal
// pebble stays plain coal.
TEST_F(ThrowableHitsTest, ACoalLumpIsThrowableButACoalPebbleIsNot)
{
    CoalPile::RegisterTemplates();
    HazardLinks::Services().makeThrowable = [](engine::SceneObject& lump, const engine::Value& values) {
        Projectile::AddToCoalLump(lump, values);
    };
    const struct {
        const char* name;
        bool throwable;
    } cases[] = {{"Coal_lump", true}, {"coal_pebble 2", false}};
    for (const auto& c : cases) {
        engine::SceneObject* lump = engine::Templates::TryInstantiate(c.name, {});
        ASSERT_NE(lump, nullptr) << c.name;
        EXPECT_NE(lump->GetComponent<CoalLump>(), nullptr) << c.name;
        EXPECT_EQ(lump->GetComponent<Projectile>() != nullptr, c.throwable) << c.name;
        EXPECT_EQ(lump->GetComponent<Catalyst>() != nullptr, c.throwable) << c.name;
        EXPECT_EQ(lump->CompareTag("projectile"), c.throwable) << c.name;
        // One solid body collider: the lump's own.
        if (c.throwable) { EXPECT_EQ(lump->GetComponents<engine::Collider>().size(), 1u) << c.name; }
        engine::Destroy(lump);
    }
    HazardLinks::Services().makeThrowable = {};
}

// The fishing rod hangs a stone with its solid colliders off and throws it back at the hero; the
// colliders come back only once nothing solid lies within 5 of it.
TEST_F(ThrowableHitsTest, TheFishingRodHangsAndThrowsAStone)
{
    Player& hero = world.CreateObject("Player").AddComponent<Player>();
    hero.GetObject().SetPosition({40.0f, 60.0f, 0.0f});
    stage.m_Player = &hero;
    Projectile& stone = Stone({0.0f, 0.0f, 0.0f});
    stone.m_Body->SetKinematic(false);
    stone.OnStartFishingRod();
    EXPECT_TRUE(stone.AttachedToFishingRod());
    EXPECT_FALSE(stone.m_Collider->IsEnabled());
    EXPECT_FALSE(stone.m_GroundDetection->IsEnabled());
    EXPECT_FALSE(stone.m_Body->IsSimulated());

    // A wall where it lands keeps its colliders off.
    engine::SceneObject& wall = world.CreateObject("wall");
    wall.SetPosition({0.0f, 65.0f, 0.0f});
    wall.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
    stone.OnEndFishingRod();
    EXPECT_FALSE(stone.AttachedToFishingRod());
    EXPECT_TRUE(stone.WaitingForNoOverlapState());
    EXPECT_FLOAT_EQ(stone.GetObject().Position().y, 65.0f);
    EXPECT_FLOAT_EQ(stone.GetObject().Position().x, 0.0f);
    const float g = stone.m_Body->GravityScale();
    EXPECT_FLOAT_EQ(stone.m_Body->Velocity().x, 40.0f * 2.5f * g / 80.0f);
    EXPECT_FLOAT_EQ(stone.m_Body->Velocity().y, 220.0f);
    EXPECT_TRUE(stone.m_Body->IsSimulated());
    stone.m_Body->SetKinematic(true);
    stone.m_Body->SetVelocity({});
    StepFixed();
    EXPECT_TRUE(stone.WaitingForNoOverlapState());
    EXPECT_FALSE(stone.m_Collider->IsEnabled());
    engine::Destroy(&wall);
    StepFixed(2);
    EXPECT_FALSE(stone.WaitingForNoOverlapState());
    EXPECT_TRUE(stone.m_Collider->IsEnabled());
    EXPECT_TRUE(stone.m_GroundDetection->IsEnabled());

    // Taken off the line by being switched off and on, it is thrown and waits again.
    stone.OnStartFishingRod();
    stone.GetObject().SetActive(false);
    stone.GetObject().SetActive(true);
    EXPECT_FALSE(stone.AttachedToFishingRod());
    stage.m_Player = nullptr;
}

// A claw piece on a throwable turns away from the hero who whacks it.
TEST_F(ThrowableHitsTest, AWhackedClawTurnsAwayFromTheHero)
{
    for (const float heroX : {-20.0f, 20.0f}) {
        engine::SceneObject& object = world.CreateObject("claw");
        object.SetPosition({0.0f, 0.0f, 0.0f});
        ClawParticle& claw = object.AddComponent<ClawParticle>();
        (void)claw;
        Projectile& piece = object.AddComponent<Projectile>();
        StepFixed(Projectile::kIgnoreWhackSteps + 1);
        piece.GetWhacked({heroX, 0.0f, 0.0f}, true, false, nullptr);
        EXPECT_FLOAT_EQ(object.LocalScale().x, heroX < 0.0f ? 1.0f : -1.0f) << heroX;
        engine::Destroy(&object);
        StepFixed();
    }
}

// A ricochet far above the view turns back down, and one that crosses its level's bottom moves on
// to the next level whose area holds it.
TEST_F(ThrowableHitsTest, ABouncingHatStaysNearTheViewAndFollowsItsLevels)
{
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    engine::SceneObject& hat = world.CreateObject("hat");
    engine::Rigidbody& body = hat.AddComponent<engine::Rigidbody>();
    body.SetGravityScale(0.0f);
    BounceAround& bounce = hat.AddComponent<BounceAround>();
    bounce.m_Body = &body;
    StepFixed();
    body.SetVelocity({30.0f, 40.0f});
    bounce.StartBouncing();
    const float reach = camera.HEIGHT + 80.0f;
    auto placeAbove = [&](float above) {
        hat.SetPosition({camera.GetObject().Position().x, camera.GetObject().Position().y + above, 0.0f});
        StepFixed();
    };
    placeAbove(reach - 20.0f);
    EXPECT_GT(bounce.Velocity().y, 0.0f) << "still within reach of the view";
    placeAbove(reach + 20.0f);
    EXPECT_LT(bounce.Velocity().y, 0.0f) << "beyond it it turns back";
    EXPECT_FLOAT_EQ(body.Velocity().y, bounce.Velocity().y);
    StepFixed();
    EXPECT_LT(bounce.Velocity().y, 0.0f) << "and keeps coming back";

    // level: 20 x 20 editor tiles with its top-left at (0, 320); the next one right below it.
    engine::SceneObject& nextObject = world.CreateObject("Level test(1)");
    Level& next = nextObject.AddComponent<Level>();
    next.m_Width = 20;
    next.m_Height = 10;
    nextObject.SetPosition({0.0f, 0.0f, 0.0f});
    level.m_NextLevels = {&next};
    next.m_PreviousLevel = &level;
    bounce.m_CurrentLevel = &level;
    engine::SceneObject& wall = world.CreateObject("wall");
    StepFixed(4);
    hat.SetPosition({100.0f, -10.0f, 0.0f});
    bounce.OnCollisionEnter(ContactWith(wall));
    EXPECT_EQ(bounce.m_CurrentLevel, &next);
    StepFixed(4);
    hat.SetPosition({100.0f, 330.0f, 0.0f});
    bounce.OnCollisionEnter(ContactWith(wall));
    EXPECT_EQ(bounce.m_CurrentLevel, &level) << "above its top it goes back";
}
