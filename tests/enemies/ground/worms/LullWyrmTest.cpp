#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "enemies/threats/Bubble.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "engine/core/Templates.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/util/Reset.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/worms/LullWyrm.hpp"
#include "enemies/threats/BubbleSpawner.hpp"

namespace {
// A drake at x 200 facing right, its probes 40 units ahead and behind, its mouth 44 ahead.
class LullWyrmTest : public EnemyTest {
protected:
    LullWyrm* wyrm = nullptr;
    std::vector<engine::SceneObject*> walls;

    void SetUp() override
    {
        EnemyTest::SetUp();
        Enemy& enemy = MakeEnemy("lull wyrm", 10.0f, {200.0f, 100.0f, 0.0f});
        auto& body = enemy.GetObject().AddComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        body.SetGravityScale(0.0f);
        enemy.m_Body = &body;
        wyrm = &enemy.GetObject().AddComponent<LullWyrm>();
        wyrm->m_Enemy = &enemy;
        wyrm->m_WallLayer = engine::Layers::GetMask({"Default"});
        wyrm->m_MaxDistanceStepped = 64.0f;
        wyrm->m_PreferredBubbleDistance = 96.0f;
        wyrm->Setup();
    }
    void TearDown() override
    {
        BubbleSpawner::Instance = nullptr;
        EnemyTest::TearDown();
    }

    void ClearWalls()
    {
        for (engine::SceneObject* o : walls) engine::Destroy(o);
        walls.clear();
    }
    void Wall(float x, float width = 4.0f)
    {
        engine::SceneObject& wall = world.CreateObject("wall");
        walls.push_back(&wall);
        wall.SetPosition(engine::Vec3{x, 126.0f, 0.0f});
        wall.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        wall.AddComponent<engine::BoxCollider>().SetSize({width, 80.0f});
    }
};
} // namespace

// A side hit steps toward the tail, or toward the head with a wall behind the tail; a wind push is
// stopped by a wall where a hit is turned away from it.
TEST_F(LullWyrmTest, HitsAndWindChooseTheStepAgainstWalls)
{
    struct Case {
        const char* name;
        float wallX;     // 0: no wall
        int direction;   // given to ChangeDirection
        bool wind;
        int walkDir;
    };
    const Case cases[] = {
        {"side hit in the open", 0.0f, -1, false, -1},
        {"side hit, wall behind the tail", 160.0f, -1, false, 1},
        {"side hit, wall ahead of the head", 240.0f, -1, false, -1},
        {"wind toward a wall ahead", 240.0f, 1, true, 0},
        {"wind away from a wall ahead", 240.0f, -1, true, -1},
        {"wind toward a wall behind", 160.0f, -1, true, 0},
        {"wind in the open", 0.0f, 1, true, 1},
    };
    for (const Case& c : cases) {
        ClearWalls();
        StepFixed();
        if (c.wallX != 0.0f) Wall(c.wallX);
        StepFixed();
        wyrm->ChangeDirection(c.direction, c.wind);
        EXPECT_EQ(wyrm->m_WalkDir, c.walkDir) << c.name;
    }
}

TEST_F(LullWyrmTest, ABopFarFromTheStartAlwaysStepsBackTowardIt)
{
    for (const float dx : {100.0f, -100.0f}) {
        wyrm->GetObject().SetPosition(engine::Vec3{200.0f + dx, 100.0f, 0.0f});
        for (int i = 0; i < 20; ++i) {
            engine::Random::InitState(i);
            wyrm->ChangeDirection(0, false);
            EXPECT_EQ(wyrm->m_WalkDir, dx > 0.0f ? -1 : 1) << dx;
        }
    }
    // Nearer, a bop goes either way, one draw each.
    wyrm->GetObject().SetPosition(engine::Vec3{230.0f, 100.0f, 0.0f});
    bool forward = false, back = false;
    engine::RandomDrawRecorder draws;
    for (int i = 0; i < 40; ++i) {
        wyrm->ChangeDirection(0, false);
        forward |= wyrm->m_WalkDir == 1;
        back |= wyrm->m_WalkDir == -1;
    }
    EXPECT_TRUE(forward && back);
    EXPECT_EQ(draws.Count(), 40);
}

TEST_F(LullWyrmTest, AHitStartsAStepAndRestartsTheBlowWait)
{
    wyrm->m_BubbleDelayAfterStep = 77;
    wyrm->m_BlowingBubbles = true;
    Enemy::TakeHitData hit;
    hit.damage = 1.0f;
    wyrm->TakeHit(&hit);
    EXPECT_TRUE(wyrm->m_Stepping);
    EXPECT_FALSE(wyrm->m_BlowingBubbles);
    EXPECT_EQ(wyrm->m_WalkDir, -1);
    EXPECT_EQ(wyrm->m_BubbleTimer, 77);
    // A shielded hit and a dead drake do not step.
    for (const bool dead : {false, true}) {
        wyrm->m_Stepping = false;
        wyrm->m_Dead = dead;
        Enemy::TakeHitData other;
        other.shielded = !dead;
        wyrm->TakeHit(&other);
        EXPECT_FALSE(wyrm->m_Stepping) << dead;
    }
}

TEST_F(LullWyrmTest, ADrakeNeverApproachedNeverCountsTowardABlow)
{
    wyrm->m_InitialBubbleDelay = 3;
    wyrm->OnReset();
    engine::RandomDrawRecorder draws;
    for (int i = 0; i < 500; ++i) wyrm->PhysicsUpdate();
    EXPECT_FALSE(wyrm->m_HasReacted);
    EXPECT_EQ(wyrm->m_BubbleTimer, 3);
    EXPECT_EQ(draws.Count(), 0);
    // Once the hero has come near it counts down, and keeps counting after the hero leaves.
    wyrm->m_Enemy->m_WithinReactingZone = true;
    wyrm->PhysicsUpdate();
    wyrm->m_Enemy->m_WithinReactingZone = false;
    wyrm->PhysicsUpdate();
    EXPECT_TRUE(wyrm->m_HasReacted);
    EXPECT_EQ(wyrm->m_BubbleTimer, 1);
    wyrm->OnReset();
    EXPECT_FALSE(wyrm->m_HasReacted);
    EXPECT_EQ(wyrm->m_BubbleTimer, 3);
}

TEST_F(LullWyrmTest, TheBlowKeepsClearOfWallsAndNeverFallsShortOf16)
{
    engine::SceneObject& spawnerObject = world.CreateObject("bubble spawner");
    BubbleSpawner& spawner = spawnerObject.AddComponent<BubbleSpawner>();
    spawner.m_Clusters = {{{{-8.0f, 0.0f}, {8.0f, 4.0f}}}, {{{0.0f, 0.0f}}}, {{{50.0f, 0.0f}}}};
    BubbleSpawner::Instance = &spawner;

    // Open ahead: the full preferred distance; the cluster is one of the first two shapes.
    wyrm->m_PreferredBubbleDistance = 20.0f;
    EXPECT_FLOAT_EQ(wyrm->GetSafeBubbleDistance({1.0f, 0.0f}), 20.0f);
    for (int i = 0; i < 50; ++i) {
        const std::optional<LullWyrm::BlowPlan> plan = wyrm->PlanBlow();
        ASSERT_TRUE(plan.has_value());
        EXPECT_GE(plan->distance, 16.0f);
        EXPECT_LE(plan->distance, 20.0f);
        ASSERT_FALSE(plan->offsets.empty());
        EXPECT_NE(plan->offsets[0], 50.0f);
    }
    // A wall face 20 units from the mouth: safe distance 12; 14 units: 6, below 8, so no blow.
    wyrm->m_PreferredBubbleDistance = 96.0f;
    Wall(200.0f + 44.0f + 22.0f);
    StepFixed();
    EXPECT_NEAR(wyrm->GetSafeBubbleDistance({1.0f, 0.0f}), 12.0f, 0.05f);
    ClearWalls();
    Wall(200.0f + 44.0f + 16.0f);
    StepFixed();
    EXPECT_NEAR(wyrm->GetSafeBubbleDistance({1.0f, 0.0f}), 6.0f, 0.05f);
    EXPECT_FALSE(wyrm->PlanBlow().has_value());
}

// With no bubble spawner on the stage the blow is abandoned without a draw.
TEST_F(LullWyrmTest, NoBubbleSpawnerAbandonsTheBlow)
{
    BubbleSpawner::Instance = nullptr;
    engine::RandomDrawRecorder draws;
    EXPECT_FALSE(wyrm->PlanBlow().has_value());
    EXPECT_EQ(draws.Count(), 0);
}

namespace {
int g_LullWyrmTestRelics = 0;
} // namespace

// Only a drake the hero killed (by hand or through the hero's damage source) leaves a relic, 0.5 s later.
TEST_F(LullWyrmTest, OnlyTheHerosKillLeavesARelic)
{
    engine::Templates::Register("RelicPickup_Body", [](engine::SceneObject&, const engine::Value&) { ++g_LullWyrmTestRelics; });
    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    struct Case {
        const char* name;
        bool byHero;
        bool heroSource;
        bool otherSource;
        bool rewarded;
    };
    const Case cases[] = {
        {"the hero's hit", true, false, false, true},
        {"the hero's damage source", false, true, false, true},
        {"another source", false, false, true, false},
        {"nothing named", false, false, false, false},
    };
    for (const Case& c : cases) {
        wyrm->m_Dead = false;
        wyrm->m_DeathWasCausedByPlayer = false;
        wyrm->m_Enemy->m_Harmless = false;
        wyrm->m_Enemy->m_Health = 2.0f;
        DoDamage& source = MakeSource("source", {0.0f, 0.0f, 0.0f});
        source.m_IsFromPlayer = c.heroSource;
        Enemy::TakeHitData hit;
        hit.damage = 1.0f;
        wyrm->TakeHit(&hit);   // not lethal
        EXPECT_FALSE(wyrm->m_Dead) << c.name;
        hit.damage = 2.0f;
        hit.player = c.byHero ? &hero : nullptr;
        hit.doDamage = c.heroSource || c.otherSource ? &source : nullptr;
        wyrm->TakeHit(&hit);
        EXPECT_TRUE(wyrm->m_Dead) << c.name;
        EXPECT_TRUE(wyrm->m_Enemy->m_Harmless) << c.name;
        EXPECT_TRUE(wyrm->m_Enemy->m_Body->IsKinematic()) << c.name;
        g_LullWyrmTestRelics = 0;
        wyrm->OnDeath();
        StepFixed(20);
        EXPECT_EQ(g_LullWyrmTestRelics, 0) << c.name;   // not before 0.5 s
        StepFixed(10);
        EXPECT_EQ(g_LullWyrmTestRelics, c.rewarded ? 1 : 0) << c.name;
    }
}

// Electrocution ends the step and restarts the blow wait; a dead drake is not electrocuted.
TEST_F(LullWyrmTest, ElectrocutionCutsTheStepAndTheBlowShort)
{
    wyrm->m_BubbleDelayAfterBubbles = 55;
    for (const bool dead : {false, true}) {
        wyrm->m_Dead = dead;
        wyrm->m_Stepping = true;
        wyrm->m_BlowingBubbles = true;
        wyrm->m_BubbleTimer = 3;
        wyrm->m_Enemy->m_Body->SetVelocity({20.0f, 0.0f});
        wyrm->Electrocute();
        EXPECT_EQ(wyrm->m_Stepping, dead) << dead;
        EXPECT_EQ(wyrm->m_BlowingBubbles, dead) << dead;
        EXPECT_EQ(wyrm->m_BubbleTimer, dead ? 3 : 55) << dead;
        EXPECT_FLOAT_EQ(wyrm->m_Enemy->m_Body->Velocity().x, dead ? 20.0f : 0.0f) << dead;
    }
}

namespace {
class LullWyrmTestDrops : public CountingDrops {
public:
    float factor = 1.0f;
    size_t gushes = 0;   // of the drops, those thrown as loose gushes rather than as an enemy's drop
    float EnemyGemMultiplier() const override { return factor; }
    void SpawnGushGems(int gems, engine::Vec3 at) override
    {
        ++gushes;
        CountingDrops::SpawnGushGems(gems, at);
    }
};
} // namespace

// The hero's kill gushes three times, 0.3 s apart, each with the gem factor in force when it fires; an
// entry missing from the values gushes nothing, and another killer's kill gushes nothing at all.
TEST_F(LullWyrmTest, GemGushesUseTheFactorOfTheirMoment)
{
    LullWyrmTestDrops drops;
    EnemyLinks::SetDrops(nullptr);
    EnemyLinks::SetDrops(&drops);
    engine::SceneObject& heroObject = world.CreateObject("Player");
    heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    struct Case {
        const char* name;
        std::vector<int> values;
        bool byHero;
        std::vector<int> gems;
    };
    const Case cases[] = {
        {"three values", {10, 20, 30}, true, {15, 40, 30}},
        {"two values", {10, 20}, true, {15, 40}},
        {"another killer", {10, 20, 30}, false, {}},
    };
    for (const Case& c : cases) {
        drops.drops.clear();
        drops.gushes = 0;
        drops.factor = 1.5f;
        wyrm->m_Dead = false;
        wyrm->m_Enemy->m_Harmless = false;
        wyrm->m_SpoutingValue = c.values;
        Enemy::TakeHitData hit;
        hit.damage = 20.0f;
        hit.player = c.byHero ? &hero : nullptr;
        wyrm->TakeHit(&hit);
        ASSERT_TRUE(wyrm->m_Dead) << c.name;
        StepFixed(1);
        drops.factor = 2.0f;
        StepFixed(15);
        drops.factor = 1.0f;
        StepFixed(30);
        ASSERT_EQ(drops.drops.size(), c.gems.size()) << c.name;
        EXPECT_EQ(drops.gushes, c.gems.size()) << c.name;
        for (size_t i = 0; i < c.gems.size(); ++i) EXPECT_EQ(drops.drops[i].gems, c.gems[i]) << c.name << " gush " << i;
    }
    EnemyLinks::SetDrops(nullptr);
    EnemyLinks::SetDrops(&dropLink);
}

// Freezing goes through the drake's Reset: it stops (kinematic, no step, blow wait restarted) and the
// ice-wand feat unlocks; thawing makes its body dynamic again.
TEST_F(LullWyrmTest, FreezingDeactivatesThroughResetAndUnlocksTheFeat)
{
    Reset& reset = wyrm->GetObject().AddComponent<Reset>();
    reset.m_DeactivateEvent.Add([this] { wyrm->Deactivate(); });
    reset.m_ReactivateEvent.Add([this] { wyrm->Reactivate(); });
    std::vector<std::string> unlocked;
    StageFlowLinks::LevelHooks().unlockFeat = [&unlocked](const std::string& feat) { unlocked.push_back(feat); };
    wyrm->m_BubbleDelayAfterBubbles = 33;
    wyrm->m_Stepping = true;
    wyrm->m_Enemy->m_Body->SetVelocity({20.0f, 0.0f});
    wyrm->OnFreeze();
    StageFlowLinks::LevelHooks().unlockFeat = nullptr;
    EXPECT_EQ(unlocked, std::vector<std::string>{"ICEWAND"});
    EXPECT_FALSE(wyrm->m_Stepping);
    EXPECT_EQ(wyrm->m_BubbleTimer, 33);
    EXPECT_TRUE(wyrm->m_Enemy->m_Body->IsKinematic());
    EXPECT_FLOAT_EQ(wyrm->m_Enemy->m_Body->Velocity().x, 0.0f);
    wyrm->OnEndfreeze();
    EXPECT_FALSE(wyrm->m_Enemy->m_Body->IsKinematic());
}

// Once its wait runs out, a drake that has reacted blows one bubble per point of one of the spawner's
// first two shapes: the shape and the distance are drawn first, then each bubble's content (four in
// ten hold something, a bomb three times in ten of those, else water), 0.1 s after the start and
// 0.35 s apart. It stands still meanwhile, and afterwards waits the delay after bubbles.
TEST_F(LullWyrmTest, TheBlowMakesOneBubblePerPointOfTheShape)
{
    Bubble::RegisterTemplate();
    engine::SceneObject& spawnerObject = world.CreateObject("bubble spawner");
    BubbleSpawner& spawner = spawnerObject.AddComponent<BubbleSpawner>();
    spawner.m_Clusters = {{{{-8.0f, 0.0f}, {8.0f, 4.0f}}}, {{{0.0f, 0.0f}, {4.0f, 0.0f}}}, {{{50.0f, 0.0f}}}};
    BubbleSpawner::Instance = &spawner;
    wyrm->m_BubbleDelayAfterBubbles = 77;
    wyrm->m_HasReacted = true;
    wyrm->m_BubbleTimer = 1;
    auto step = [this](int n) {
        for (int k = 0; k < n; ++k) {
            wyrm->PhysicsUpdate();
            StepFixed();
        }
    };
    engine::RandomDrawRecorder draws;
    step(1);
    ASSERT_TRUE(wyrm->m_BlowingBubbles);
    ASSERT_GE(draws.Count(), 2);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_DOUBLE_EQ(draws.Draws()[1].a, 96.0 - 32.0);
    EXPECT_DOUBLE_EQ(draws.Draws()[1].b, 96.0);
    EXPECT_TRUE(world.FindComponents<Bubble>().empty()) << "not before 0.1 s";
    step(5);
    EXPECT_EQ(world.FindComponents<Bubble>().size(), 1u);
    step(15);
    EXPECT_EQ(world.FindComponents<Bubble>().size(), 1u) << "0.35 s to the next";
    step(4);
    EXPECT_EQ(world.FindComponents<Bubble>().size(), 2u);
    const float x0 = wyrm->GetObject().Position().x;
    int steps = 0;
    while (wyrm->m_BlowingBubbles && steps < 100) {
        step(1);
        ++steps;
    }
    ASSERT_LT(steps, 100);
    EXPECT_EQ(world.FindComponents<Bubble>().size(), 2u);
    EXPECT_FLOAT_EQ(wyrm->GetObject().Position().x, x0);
    EXPECT_EQ(wyrm->m_BubbleTimer, 77);
    for (Bubble* b : world.FindComponents<Bubble>()) {
        EXPECT_TRUE(b->m_ItemInside == Bubble::ItemInside::Nothing || b->m_ItemInside == Bubble::ItemInside::Bomb ||
                    b->m_ItemInside == Bubble::ItemInside::Water);
        EXPECT_GT(b->GetObject().Position().x, 200.0f + 44.0f) << "blown ahead of the mouth";
    }

    // A hit during a blow cuts it short and restarts the wait.
    wyrm->m_BubbleTimer = 1;
    step(8);
    ASSERT_TRUE(wyrm->m_BlowingBubbles);
    Enemy::TakeHitData hit;
    hit.damage = 0.0f;
    wyrm->TakeHit(&hit);
    EXPECT_FALSE(wyrm->m_BlowingBubbles);
    EXPECT_EQ(wyrm->m_BubbleTimer, 100) << "the step's delay follows the hit";
    step(40);
    EXPECT_EQ(world.FindComponents<Bubble>().size(), 3u) << "no bubble after the hit";
}

// A gust's hit steps the drake with the gust: toward the head when it blows the way the drake faces,
// toward the tail otherwise.
TEST_F(LullWyrmTest, AGustStepsTheDrakeTheWayItBlows)
{
    Enemy::s_BelongsToWindRod = [](const engine::SceneObject& o) { return o.Name() == "gust"; };
    struct Case {
        const char* what;
        float gustVx;
        int walkDir;
    };
    const Case cases[] = {{"along the facing", 50.0f, 1}, {"against it", -50.0f, -1}, {"standing gust", 0.0f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject& gust = world.CreateObject("gust");
        auto& body = gust.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        body.SetVelocity({c.gustVx, 0.0f});
        DoDamage& source = gust.AddComponent<DoDamage>();
        Enemy::TakeHitData hit;
        hit.damage = 0.0f;
        hit.doDamage = &source;
        wyrm->TakeHit(&hit);
        EXPECT_EQ(wyrm->m_WalkDir, c.walkDir);
        EXPECT_TRUE(wyrm->m_Stepping);
        engine::Destroy(&gust);
        StepFixed();
    }
    Enemy::s_BelongsToWindRod = nullptr;
}

// Dying flashes white for 4 steps, then the hit colour at 0.8 for 3 steps of every 6.
TEST_F(LullWyrmTest, TheDeathFlashesWhiteThenBlinks)
{
    wyrm->m_Enemy->m_HitColorEffect = engine::Color{1.0f, 0.0f, 0.0f, 1.0f};
    wyrm->PlayDeathAnim(false);
    const engine::MaterialPtr& m = wyrm->m_Enemy->m_SpriteRenderer->GetMaterial();
    ASSERT_TRUE(m);
    const float expected[] = {1.0f, 1.0f, 1.0f, 1.0f, 0.8f, 0.8f, 0.8f, 0.0f, 0.0f, 0.0f, 0.8f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_FLOAT_EQ(m->GetFloat("_Intensity"), expected[i]) << "step " << i;
        StepFixed();
    }
}

// The registered drake comes with its stamper and probes; a value list shorter than the three
// gushes is named when it is built.
TEST_F(LullWyrmTest, TheTemplateBuildsAWholeDrake)
{
    LullWyrm::RegisterTemplate();
    engine::SceneObject& o = engine::Templates::Instantiate(LullWyrm::kTemplate, {400.0f, 100.0f, 0.0f});
    LullWyrm* built = o.GetComponent<LullWyrm>();
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->m_Enemy);
    EXPECT_TRUE(built->m_GroundDetection);
    EXPECT_TRUE(o.GetComponent<AddTileProperty>());
    EXPECT_EQ(built->m_SpoutingValue.size(), 3u);
    for (const char* clip : {"idle", "step", "stepback", "bubbles", "bubblesreverse", "electrocute"}) {
        EXPECT_TRUE(built->m_Enemy->m_Anim->HasAnimation(clip)) << clip;
    }
    engine::LogCapture log;
    const std::vector<int> two = LullWyrm::SpoutingValues(*engine::Value::Parse(R"({"spoutingValue": [5, 7]})"));
    EXPECT_EQ(two, (std::vector<int>{5, 7}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, "spoutingValue"));
    engine::Destroy(&o);
    StepFixed();
}

// The built drake on a floor: a side hit steps it toward its tail at its walking speed until frame 6
// of "stepback" ends the step (half a second at 12 frames a second).
TEST_F(LullWyrmTest, AStepEndsAtItsSixthFrame)
{
    LullWyrm::RegisterTemplate();
    engine::SceneObject& floor = world.CreateObject("floor");
    floor.SetPosition(engine::Vec3{500.0f, 92.0f, 0.0f});
    floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
    floor.AddComponent<engine::BoxCollider>().SetSize({400.0f, 16.0f});
    engine::SceneObject& o = engine::Templates::Instantiate(LullWyrm::kTemplate, {500.0f, 100.0f, 0.0f});
    LullWyrm& built = *o.GetComponent<LullWyrm>();
    built.m_Enemy->Init(&level, false);
    built.m_Enemy->m_Health = 100.0f;
    StepFixed(5);
    const float x0 = o.Position().x;
    Enemy::TakeHitData hit;
    hit.damage = 0.0f;
    built.TakeHit(&hit);
    ASSERT_TRUE(built.m_Stepping);
    EXPECT_EQ(built.m_Enemy->m_Anim->GetCurrentAnimation(), "stepback");
    int steps = 0;
    while (built.m_Stepping && steps < 100) {
        StepFixed();
        ++steps;
    }
    EXPECT_NEAR(steps, 25, 2);
    const float moved = o.Position().x - x0;
    EXPECT_LT(moved, 0.0f) << "toward the tail";
    EXPECT_NEAR(-moved, 0.5f * static_cast<float>(built.m_WalkSpeed), 2.0f);
    StepFixed(10);
    EXPECT_NEAR(o.Position().x - x0, moved, 0.01f) << "it stands once the step is over";
}
