#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "enemies/framework/Enemy.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/render/Camera.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "gear/relics/thrown/Trowel.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
// The dirt room: walls around, an open row at y -16..-32 between x 16 and 176, dirt below it.
class TrowelTest : public ::testing::Test {
protected:
    digtest::DirtRoom room;
    Player* hero = nullptr;
    CameraController* camera = nullptr;

    void SetUp() override
    {
        Trowel::RegisterTemplate();
        Trowel::TotalTrowels = 0;
        StageController::Instance()->m_CurrentLevel = room.level;
        hero = &room.scene->CreateObject("hero").AddComponent<Player>();
        StageController::Instance()->m_Player = hero;
    }
    void TearDown() override
    {
        StageFlowLinks::LevelHooks().featTarget = nullptr;
        StageFlowLinks::LevelHooks().unlockFeat = nullptr;
        if (StageController* stage = StageController::Instance()) stage->m_Player = nullptr;
        Trowel::TotalTrowels = 0;
    }

    // A view centred at y with half-height 60; a still one does not follow the hero.
    CameraController& Camera(float y, bool still = false)
    {
        if (!camera) {
            engine::SceneObject& o = room.scene->CreateObject("Main Camera");
            o.AddComponent<engine::Camera>();
            camera = &o.AddComponent<CameraController>();
        }
        camera->GetObject().SetPosition(engine::Vec3{90.0f, y, -10.0f});
        camera->HEIGHT = 60.0f;
        camera->SetEnabled(!still);
        return *camera;
    }
    Trowel& Throw(engine::Vec2 from, bool right)
    {
        hero->GetObject().SetPosition(engine::Vec3{from.x, from.y, 0.0f});
        Trowel* trowel = Trowel::SpawnFromPlayer(*hero, right);
        EXPECT_NE(trowel, nullptr);
        return *trowel;
    }
    // A trowel that stays where it is put.
    Trowel& StillTrowel(engine::Vec2 at)
    {
        Trowel& trowel = Throw({at.x - Trowel::kThrowForward, at.y - Trowel::kThrowUp}, true);
        trowel.m_Speed = 0.0f;
        trowel.SetMovement();
        return trowel;
    }
    engine::SceneObject& Wall()
    {
        engine::SceneObject& wall = room.scene->CreateObject("test wall");
        wall.SetLayer(engine::Layers::NameToLayer("Dirt"));
        wall.AddComponent<engine::BoxCollider>().SetSize({8.0f, 8.0f});
        wall.SetPosition(engine::Vec3{0.0f, 500.0f, 0.0f});
        return wall;
    }
    static void Strike(Trowel& trowel, engine::SceneObject& wall)
    {
        engine::Collision c;
        c.object = &wall;
        c.collider = wall.GetComponent<engine::BoxCollider>();
        trowel.OnCollisionEnter(c);
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) room.Frame();
    }
};
} // namespace

// Thrown from the hero 20 forward and 1 up, flying down and ahead on the diagonal; against a wall
// it starts 4 ahead instead of inside it.
TEST_F(TrowelTest, ThrowStartsAheadOfTheHeroUnlessAWallIsThere)
{
    struct Case {
        const char* name;
        engine::Vec2 hero;
        bool right;
        float expectedX;
    };
    const Case kCases[] = {
        {"open, right", {60.0f, -24.0f}, true, 80.0f},
        {"open, left", {60.0f, -24.0f}, false, 40.0f},
        {"wall ahead, right", {160.0f, -24.0f}, true, 164.0f},
        {"wall ahead, left", {32.0f, -24.0f}, false, 28.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Trowel& trowel = Throw(c.hero, c.right);
        EXPECT_FLOAT_EQ(trowel.GetObject().Position().x, c.expectedX);
        EXPECT_FLOAT_EQ(trowel.GetObject().Position().y, c.hero.y + Trowel::kThrowUp);
        const engine::Vec2 v = trowel.m_Body->Velocity();
        EXPECT_NEAR(v.x, (c.right ? 1.0f : -1.0f) * 350.0f / std::sqrt(2.0f), 0.01f);
        EXPECT_NEAR(v.y, -350.0f / std::sqrt(2.0f), 0.01f);
        EXPECT_EQ(trowel.m_CurrentLevel, room.level);
        trowel.DestroyTrowel();
    }
    EXPECT_EQ(Trowel::TotalTrowels, 4);
    Steps(1);
    EXPECT_EQ(Trowel::TotalTrowels, 0);
}

// The velocity is always the 45-degree diagonal at the trowel's speed; the sprite mirrors to the
// horizontal sign and flips upside down while rising; a zero component counts as negative. The dig
// point under the sprite then lies ahead of the flight, on the side it is heading for.
TEST_F(TrowelTest, MovementKeepsTheDiagonalAndTurnsTheSprite)
{
    struct Case {
        engine::Vec2 velocity;
        engine::Vec2 sign;
        engine::Vec2 scale;
    };
    const Case kCases[] = {{{3.0f, -50.0f}, {1, -1}, {1, 1}},
                           {{-200.0f, 1.0f}, {-1, 1}, {-1, -1}},
                           {{0.0f, 0.0f}, {-1, -1}, {-1, 1}},
                           {{10.0f, 10.0f}, {1, 1}, {1, -1}}};
    Trowel& trowel = StillTrowel({80.0f, -24.0f});
    trowel.m_Speed = 350.0f;
    const float unit = 350.0f / std::sqrt(2.0f);
    for (const Case& c : kCases) {
        trowel.m_Body->SetVelocity(c.velocity);
        trowel.SetMovement();
        EXPECT_NEAR(trowel.m_Body->Velocity().x, c.sign.x * unit, 0.01f);
        EXPECT_NEAR(trowel.m_Body->Velocity().y, c.sign.y * unit, 0.01f);
        EXPECT_FLOAT_EQ(trowel.m_SpriteObject->LocalScale().x, c.scale.x);
        EXPECT_FLOAT_EQ(trowel.m_SpriteObject->LocalScale().y, c.scale.y);
        const engine::Vec2 dig = trowel.m_DigDetect.Get()->Position2D() - trowel.GetObject().Position2D();
        EXPECT_GT(dig.x * c.sign.x, 0.0f) << "the dig point leads the flight sideways";
        EXPECT_GT(dig.y * c.sign.y, 0.0f) << "and up or down";
    }
}

// A wall strike digs, shakes and counts once; a second contact within 3 steps is the same bounce.
TEST_F(TrowelTest, TwoContactsWithinThreeStepsDigOnce)
{
    Camera(-24.0f);
    Trowel& trowel = StillTrowel({80.0f, -28.0f});
    engine::SceneObject& wall = Wall();
    Steps(3);
    const int dirt = room.DirtCount();
    Strike(trowel, wall);
    EXPECT_EQ(trowel.m_Bounces, 1);
    const int afterFirst = room.DirtCount();
    EXPECT_LT(afterFirst, dirt);
    EXPECT_TRUE(camera->IsShaking());
    Steps(1);
    camera->StopScreenShake();
    Strike(trowel, wall);
    EXPECT_EQ(trowel.m_Bounces, 1);
    EXPECT_EQ(room.DirtCount(), afterFirst);
    EXPECT_FALSE(camera->IsShaking());
    Steps(2);
    Strike(trowel, wall);
    EXPECT_EQ(trowel.m_Bounces, 2);
    // Contacts with what is not a wall (an enemy's body, a trigger) are no bounce at all.
    engine::SceneObject& enemy = Wall();
    enemy.SetLayer(engine::Layers::NameToLayer("enemy"));
    Steps(3);
    Strike(trowel, enemy);
    EXPECT_EQ(trowel.m_Bounces, 2);
}

// The ninth counted bounce shatters the trowel and throws out its broken piece.
TEST_F(TrowelTest, TheNinthCountedBounceShatters)
{
    Trowel& trowel = StillTrowel({80.0f, -24.0f});
    engine::SceneObject& wall = Wall();
    engine::Handle<engine::SceneObject> piece = trowel.m_DestroyedOject;
    engine::Handle<engine::SceneObject> object(&trowel.GetObject());
    for (int i = 0; i < 8; ++i) {
        Steps(Trowel::kBounceGapSteps);
        Strike(trowel, wall);
    }
    EXPECT_EQ(trowel.m_Bounces, 8);
    EXPECT_FALSE(trowel.Shattered());
    Steps(Trowel::kBounceGapSteps);
    Strike(trowel, wall);
    EXPECT_TRUE(trowel.Shattered());
    Steps(1);
    EXPECT_TRUE(!object || object->IsDestroyed());
    ASSERT_TRUE(piece);
    EXPECT_TRUE(piece->ActiveSelf());
    EXPECT_NEAR(piece->GetComponent<engine::Rigidbody>()->Velocity().y, 150.0f, 30.0f);
    EXPECT_EQ(Trowel::TotalTrowels, 0);
}

// The broken piece has no collider to land on: it stays while in or above the view and goes once it
// has dropped 16 below the view's bottom edge.
TEST_F(TrowelTest, TheBrokenPieceGoesOnceItHasFallenBelowTheView)
{
    Camera(-24.0f, true);   // the view's bottom edge at y -84
    Trowel& trowel = StillTrowel({80.0f, -24.0f});
    engine::Handle<engine::SceneObject> piece = trowel.m_DestroyedOject;
    trowel.DestroyTrowel();
    Steps(1);
    ASSERT_TRUE(piece);
    engine::Rigidbody* body = piece->GetComponent<engine::Rigidbody>();
    body->SetGravityScale(0.0f);
    const auto putAt = [&](float y) {
        body->SetPosition({80.0f, y});
        piece->SetPosition(engine::Vec3{80.0f, y, 0.0f});
        body->SetVelocity({0.0f, -1.0f});
        Steps(1);
    };
    putAt(200.0f);
    EXPECT_TRUE(piece && !piece->IsDestroyed()) << "above the view it may still fall back in";
    putAt(-90.0f);
    EXPECT_TRUE(piece && !piece->IsDestroyed()) << "within 16 of the bottom edge";
    putAt(-101.0f);
    EXPECT_TRUE(!piece || piece->IsDestroyed());
}

// The view's top and bottom edges send the trowel back in, counted as bounces without a dig or a
// shake; a second edge bounce within 4 steps of the first shatters it.
TEST_F(TrowelTest, ScreenEdgesBounceAndQuickEdgeBouncesShatter)
{
    struct Case {
        const char* name;
        float cameraY;   // the trowel sits at y -24
        float placedAt;  // where the edge puts it
        float vy;        // the way it is sent
    };
    const Case kCases[] = {
        {"top edge", -24.0f - 60.0f + 5.0f, -24.0f - 60.0f + 5.0f + 54.0f, -1.0f},
        {"bottom edge", -24.0f + 60.0f - 5.0f, -24.0f + 60.0f - 5.0f - 54.0f, 1.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Camera(c.cameraY, true);
        Trowel& trowel = StillTrowel({80.0f, -24.0f});
        trowel.m_Speed = 350.0f;
        trowel.m_Body->SetKinematic(true);
        const int dirt = room.DirtCount();
        Steps(1);
        EXPECT_NEAR(trowel.GetObject().Position().y, c.placedAt, 8.0f);
        EXPECT_GT(trowel.m_Body->Velocity().y * c.vy, 0.0f) << camera->GetObject().Position().y << " " << trowel.GetObject().Position().y << " " << trowel.m_OffscreenTimer;
        EXPECT_EQ(trowel.m_Bounces, 0);   // too soon after the throw to count
        EXPECT_EQ(trowel.m_OffscreenTimer, 1);
        EXPECT_EQ(room.DirtCount(), dirt);
        EXPECT_FALSE(camera->IsShaking());
        // Held at the edge it bounces again next step: the second quick one.
        trowel.GetObject().SetPosition(engine::Vec3{80.0f, -24.0f, 0.0f});
        trowel.m_Body->SetPosition({80.0f, -24.0f});
        engine::Handle<engine::SceneObject> object(&trowel.GetObject());
        Steps(1);
        EXPECT_TRUE(!object || object->IsDestroyed());
    }
    EXPECT_EQ(Trowel::TotalTrowels, 0);
}

// Edge bounces more than 4 steps apart are slow ones: they count as bounces and never shatter early,
// and each counted one rings as a wall strike does.
TEST_F(TrowelTest, SlowEdgeBouncesCountAsBounces)
{
    std::vector<SoundManager::SOUND> sounds{{std::string(Trowel::kSound),
                                             {engine::AudioClip::Synthesize(std::string(Trowel::kSound), engine::ToneDescription{}, 8000)}}};
    SoundManager& sound = room.scene->CreateObject("Sound Manager").AddComponent<SoundManager>(sounds, std::vector<SoundManager::SOUND>{});
    Camera(-24.0f - 60.0f + 5.0f, true);
    Trowel& trowel = StillTrowel({80.0f, -60.0f});
    trowel.m_Body->SetKinematic(true);
    const auto put = [&trowel](float y) {
        trowel.GetObject().SetPosition(engine::Vec3{80.0f, y, 0.0f});
        trowel.m_Body->SetPosition({80.0f, y});
    };
    Steps(Trowel::kFastBounceSteps + 1);
    for (int bounce = 1; bounce <= 3; ++bounce) {
        sound.StopSound(Trowel::kSound);
        put(-24.0f);
        Steps(1);
        EXPECT_EQ(trowel.m_FastBounces, 0);
        EXPECT_EQ(trowel.m_Bounces, bounce);
        EXPECT_TRUE(sound.IsSoundPlaying(Trowel::kSound)) << "bounce " << bounce;
        put(-60.0f);
        Steps(Trowel::kFastBounceSteps + 1);
        EXPECT_EQ(trowel.m_OffscreenTimer, 0);
    }
    EXPECT_FALSE(trowel.Shattered());
}

// Each enemy the trowel kills counts once toward WEEDING, which unlocks when the count reaches its
// target; living enemies and repeated hits count nothing.
TEST_F(TrowelTest, WeedingCountsEachDefeatedEnemyOnce)
{
    std::vector<std::string> unlocked;
    StageFlowLinks::LevelHooks().featTarget = [](const std::string& feat) -> std::optional<int> {
        return feat == "WEEDING" ? std::optional<int>(2) : std::nullopt;
    };
    StageFlowLinks::LevelHooks().unlockFeat = [&unlocked](const std::string& feat) { unlocked.push_back(feat); };
    Trowel& trowel = StillTrowel({80.0f, -24.0f});
    Enemy& first = room.scene->CreateObject("weed 1").AddComponent<Enemy>();
    Enemy& second = room.scene->CreateObject("weed 2").AddComponent<Enemy>();
    first.m_Health = 1.0f;
    trowel.OnHitEnemy(&first);
    EXPECT_EQ(trowel.m_TotalEnemiesDefeated, 0);
    first.m_Health = 0.0f;
    trowel.OnHitEnemy(&first);
    trowel.OnHitEnemy(&first);
    EXPECT_EQ(trowel.m_TotalEnemiesDefeated, 1);
    EXPECT_TRUE(unlocked.empty());
    second.m_Health = -1.0f;
    trowel.OnHitEnemy(&second);
    trowel.OnHitEnemy(&second);
    EXPECT_EQ(trowel.m_TotalEnemiesDefeated, 2);
    EXPECT_EQ(unlocked, std::vector<std::string>{"WEEDING"});
}

// Through two portals of the same rotation the flight turns (sideways portals mirror it the other
// way); portals of different rotations leave it alone.
TEST_F(TrowelTest, PortalsOfTheSameRotationTurnTheFlight)
{
    struct Case {
        float entry, exit;
        engine::Vec2 sign;
    };
    const Case kCases[] = {{0, 0, {1, 1}}, {180, 180, {1, 1}}, {90, 90, {-1, -1}}, {270, 270, {-1, -1}}, {0, 90, {1, -1}}};
    Trowel& trowel = StillTrowel({80.0f, -24.0f});
    trowel.m_Speed = 350.0f;
    for (const Case& c : kCases) {
        trowel.m_Body->SetVelocity({1.0f, -1.0f});
        trowel.SetMovement();
        trowel.OnTeleportMove(c.entry, c.exit);
        EXPECT_GT(trowel.m_Body->Velocity().x * c.sign.x, 0.0f) << c.entry << " " << c.exit;
        EXPECT_GT(trowel.m_Body->Velocity().y * c.sign.y, 0.0f) << c.entry << " " << c.exit;
    }
}

// Only thrown trowels are counted, and a trowel made from the template alone takes none away.
TEST_F(TrowelTest, OnlyThrownTrowelsAreCounted)
{
    Throw({60.0f, -24.0f}, true);
    Trowel& second = Throw({60.0f, -24.0f}, false);
    EXPECT_EQ(Trowel::TotalTrowels, 2);
    engine::SceneObject* loose = engine::Templates::TryInstantiate(std::string(Trowel::kTemplateName), {80.0f, -24.0f, 0.0f}, nullptr);
    ASSERT_NE(loose, nullptr);
    engine::Destroy(loose);
    second.DestroyTrowel();
    Steps(1);
    EXPECT_EQ(Trowel::TotalTrowels, 1);
}

// The blade gives an enemy an ordinary hit through the contact, so the kill reaches the trowel.
TEST_F(TrowelTest, TheBladeHitsAnEnemyItFliesThrough)
{
    Enemy& enemy = BuildTestEnemy(room.world, "weed", 1.0f, {80.0f, -24.0f, 0.0f});
    enemy.Init(room.level, false);
    Trowel& trowel = StillTrowel({80.0f, -24.0f});
    Steps(1);
    engine::SceneObject* blade = trowel.GetObject().FindChild("damage");
    ASSERT_NE(blade, nullptr);
    enemy.OnTriggerEnter(*blade->GetComponent<engine::Collider>());
    Steps(1);
    EXPECT_LE(enemy.m_Health, 0.0f);
    EXPECT_EQ(trowel.m_TotalEnemiesDefeated, 1);
}

// A trowel's whole flight, its wall strikes and its shattering draw once from the run's generator:
// the broken piece's sideways speed in -40..40 (drawn too when the template has no piece).
TEST_F(TrowelTest, OnlyTheBrokenPiecesSpreadDrawsFromTheRun)
{
    for (const bool withPiece : {true, false}) {
        SCOPED_TRACE(withPiece ? "with its piece" : "without a piece");
        engine::RandomDrawRecorder draws;
        Trowel& trowel = StillTrowel({80.0f, -24.0f});
        // The strikes dig into the floor, and a dig's own draws are the dig's: left out here.
        trowel.m_CurrentLevel = nullptr;
        engine::Handle<engine::SceneObject> piece = trowel.m_DestroyedOject;
        if (!withPiece) {
            engine::Destroy(piece.Get());
            Steps(1);
            trowel.m_DestroyedOject = {};
        }
        engine::SceneObject& wall = Wall();
        for (int i = 0; i < 9; ++i) {
            Steps(Trowel::kBounceGapSteps);
            Strike(trowel, wall);
        }
        ASSERT_TRUE(trowel.Shattered());
        ASSERT_EQ(draws.Count(), 1);
        const engine::DrawRecord& d = draws.Draws()[0];
        EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_EQ(d.a, -40.0);
        EXPECT_EQ(d.b, 40.0);
        if (withPiece) {
            ASSERT_TRUE(piece);
            const engine::Vec2 v = piece->GetComponent<engine::Rigidbody>()->Velocity();
            EXPECT_FLOAT_EQ(v.x, static_cast<float>(d.result));
            EXPECT_FLOAT_EQ(v.y, 150.0f);
        }
        engine::Destroy(&wall);
        Steps(1);
    }
}

// The trowel's body ricochets off walls and dirt only: an enemy's solid body, the hero and a pickup
// in its way are flown through (the blade hits enemies), so they never turn its flight.
TEST_F(TrowelTest, OnlyWallsTurnTheFlight)
{
    struct Case {
        const char* layer;
        bool turns;
    };
    const Case kCases[] = {{"Dirt", true}, {"Solid", true}, {"enemy", false}, {"enemy solid", false}, {"Player", false}, {"collectible", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.layer);
        // Far above the room: a block across the flight, which starts at (0, 520) down and right.
        engine::SceneObject& block = room.scene->CreateObject("trowel test block");
        block.SetLayer(engine::Layers::NameToLayer(c.layer));
        block.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        block.AddComponent<engine::BoxCollider>().SetSize({40.0f, 40.0f});
        block.SetPosition(engine::Vec3{50.0f, 480.0f, 0.0f});
        Steps(1);
        Trowel& trowel = Throw({-Trowel::kThrowForward, 520.0f - Trowel::kThrowUp}, true);
        Steps(20);
        const engine::Vec2 v = trowel.m_Body->Velocity();
        EXPECT_EQ(!(v.x > 0.0f && v.y < 0.0f), c.turns) << v.x << ", " << v.y;
        if (!c.turns) {
            EXPECT_GT(trowel.GetObject().Position().x, 75.0f);
        }
        engine::Destroy(&trowel.GetObject());
        engine::Destroy(&block);
        Steps(1);
    }
}
