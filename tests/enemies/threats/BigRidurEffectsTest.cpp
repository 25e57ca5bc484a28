#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/threats/DK_BigRidur.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/InverseKinematicArm.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {

// A pool with the drill show's pieces, a joint at (100, 200) and an arm from (0, 300) over
// (0, 150) to (100, 150).
class BigRidurEffectsTest : public EnemyTest {
protected:
    std::unique_ptr<pooltest::PoolScope> pool;
    engine::SceneObject& jointObject = world.CreateObject("joint");
    Shake& joint = jointObject.AddComponent<Shake>();

    void SetUp() override
    {
        EnemyTest::SetUp();
        pool = std::make_unique<pooltest::PoolScope>(world, ::testing::TempDir(),
                                                     std::vector<std::string>{"smoke burst", "explosion standard", "explosion circle small"});
        jointObject.SetPosition(engine::Vec3{100.0f, 200.0f, 0.0f});
    }
    void TearDown() override
    {
        pool.reset();
        EnemyTest::TearDown();
    }
    // Offsets from a point of the live instances of an entry, sorted.
    std::vector<engine::Vec2> Offsets(const std::string& name, engine::Vec3 from) const
    {
        std::vector<engine::Vec2> out;
        auto it = pool->pool->objNames.find(name + "0");
        if (it == pool->pool->objNames.end()) return out;
        for (const auto& h : it->second.objs) {
            if (h && !h->IsDestroyed() && h->ActiveSelf()) out.push_back({h->Position().x - from.x, h->Position().y - from.y});
        }
        std::sort(out.begin(), out.end(), [](engine::Vec2 a, engine::Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return out;
    }
};

} // namespace

// The give-out: four puffs at (±32, ±8) around the point.
TEST_F(BigRidurEffectsTest, GiveOutBurstsSurroundThePoint)
{
    const engine::Vec3 at{100.0f, 200.0f, 0.0f};
    DK_BigRidur::PlayFinalGiveOutBursts(at);
    const std::vector<engine::Vec2> offsets = Offsets("smoke burst", at);
    ASSERT_EQ(offsets.size(), 4u);
    const engine::Vec2 expected[4] = {{-32.0f, -8.0f}, {-32.0f, 8.0f}, {32.0f, -8.0f}, {32.0f, 8.0f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(offsets[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(offsets[i].y, expected[i].y);
    }
}

// A puff to one random side of the joint: 32 along, within 8 across; two draws of the run's generator.
TEST_F(BigRidurEffectsTest, SmokeBurstAnyDirectionIs32ToOneSide)
{
    for (int i = 0; i < 12; ++i) {
        engine::RandomDrawRecorder draws;
        DK_BigRidur::PlaySmokeBurstAnyDirection(&joint);
        EXPECT_EQ(draws.Count(), 2);
    }
    const std::vector<engine::Vec2> offsets = Offsets("smoke burst", jointObject.Position());
    ASSERT_EQ(offsets.size(), 12u);
    for (const engine::Vec2 o : offsets) {
        const bool sideways = std::fabs(std::fabs(o.x) - 32.0f) < 1e-3f && std::fabs(o.y) <= 8.0f + 1e-3f;
        const bool vertical = std::fabs(std::fabs(o.y) - 32.0f) < 1e-3f && std::fabs(o.x) <= 8.0f + 1e-3f;
        EXPECT_TRUE(sideways || vertical) << o.x << ", " << o.y;
    }
}

// The any-direction puff by the quarter its draw falls in and the coin: offset, turn, mirror.
TEST(BigRidurSmokePlaceTest, AnyDirectionFollowsTheQuarterAndTheCoin)
{
    const float keep = DK_BigRidur::kKeepRotation;
    struct Row {
        float r;
        bool f;
        float dx, dy, rotation;
        bool flipX;
    };
    const Row rows[] = {{0.0f, true, 32.0f, 8.0f, -90.0f, true},      {0.2f, false, 32.0f, -8.0f, -90.0f, false},
                        {0.25f, true, -32.0f, 8.0f, 90.0f, false},    {0.4f, false, -32.0f, -8.0f, 90.0f, true},
                        {0.5f, true, 8.0f, 32.0f, keep, false},       {0.7f, false, -8.0f, 32.0f, keep, true},
                        {0.75f, true, 8.0f, -32.0f, 180.0f, true},    {0.99f, false, -8.0f, -32.0f, 180.0f, false}};
    for (const Row& row : rows) {
        const DK_BigRidur::SmokePlace p = DK_BigRidur::SmokeAnyDirection(row.r, row.f);
        EXPECT_FLOAT_EQ(p.dx, row.dx) << row.r << " " << row.f;
        EXPECT_FLOAT_EQ(p.dy, row.dy) << row.r << " " << row.f;
        EXPECT_FLOAT_EQ(p.rotation, row.rotation) << row.r << " " << row.f;
        EXPECT_EQ(p.flipX, row.flipX) << row.r << " " << row.f;
    }
}

// The give-out's four puffs: the left pair turned a quarter up, the right pair a quarter down,
// the lower left and the upper right mirrored; none restarted.
TEST_F(BigRidurEffectsTest, GiveOutBurstsAreTurnedAndMirroredByCorner)
{
    // Puffs with a picture, so their mirroring shows.
    engine::Templates::Register("t smoke burst", [](engine::SceneObject& o, const engine::Value&) { o.AddComponent<engine::SpriteRenderer>(); });
    for (const auto& h : pool->pool->objNames["smoke burst0"].objs) {
        if (h && !h->IsDestroyed() && !h->GetComponent<engine::SpriteRenderer>()) h->AddComponent<engine::SpriteRenderer>();
    }
    const engine::Vec3 at{100.0f, 200.0f, 0.0f};
    DK_BigRidur::PlayFinalGiveOutBursts(at);
    struct Corner {
        float dx, dy, rotation;
        bool flipX;
    };
    const Corner corners[4] = {{-32.0f, -8.0f, 90.0f, true}, {-32.0f, 8.0f, 90.0f, false}, {32.0f, -8.0f, -90.0f, false}, {32.0f, 8.0f, -90.0f, true}};
    auto it = pool->pool->objNames.find("smoke burst0");
    ASSERT_NE(it, pool->pool->objNames.end());
    int seen = 0;
    for (const auto& h : it->second.objs) {
        if (!h || h->IsDestroyed() || !h->ActiveSelf()) continue;
        const engine::Vec3 p = h->Position();
        for (const Corner& c : corners) {
            if (std::fabs(p.x - at.x - c.dx) > 1e-3f || std::fabs(p.y - at.y - c.dy) > 1e-3f) continue;
            ++seen;
            EXPECT_FLOAT_EQ(h->LocalRotation(), c.rotation) << c.dx << ", " << c.dy;
            const auto* sr = h->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(sr, nullptr);
            EXPECT_EQ(sr->FlipX(), c.flipX) << c.dx << ", " << c.dy;
        }
    }
    EXPECT_EQ(seen, 4);
}

// The alternating puff: right of the joint on even turns of freq steps, left and mirrored on odd
// ones, nothing between the turns.
TEST_F(BigRidurEffectsTest, AlternatingPuffsStartOnTheRight)
{
    struct Row {
        int step;
        int puffs;
        float dx;
    };
    const Row rows[] = {{0, 1, 32.0f}, {24, 1, -32.0f}, {48, 1, 32.0f}, {25, 0, 0.0f}};
    for (const Row& row : rows) {
        for (const auto& [name, entry] : pool->pool->objNames) {
            for (const auto& h : entry.objs) {
                if (h && !h->IsDestroyed()) h->SetActive(false);
            }
        }
        stage.m_Timer = row.step;
        DK_BigRidur::PlayAlternatingVerticalSmokeBursts(24, &joint);
        const std::vector<engine::Vec2> offsets = Offsets("smoke burst", jointObject.Position());
        ASSERT_EQ(static_cast<int>(offsets.size()), row.puffs) << row.step;
        if (row.puffs == 0) continue;
        EXPECT_FLOAT_EQ(offsets[0].x, row.dx) << row.step;
        EXPECT_FLOAT_EQ(offsets[0].y, 32.0f) << row.step;
    }
}

// Three standard explosions within 20 of the point, 0.04 s apart.
TEST_F(BigRidurEffectsTest, StandardExplosionsComeThreeInARow)
{
    const engine::Vec3 at{50.0f, 60.0f, 0.0f};
    stage.StartRoutine(DK_BigRidur::SpawnStandardExplosions(at, true));
    EXPECT_EQ(pool->Live("explosion standard"), 1);
    RunFrame(0.045);
    EXPECT_EQ(pool->Live("explosion standard"), 2);
    RunFrame(0.045);
    EXPECT_EQ(pool->Live("explosion standard"), 3);
    for (const engine::Vec2 o : Offsets("explosion standard", at)) EXPECT_LE(std::hypot(o.x, o.y), 20.0f + 1e-3f);
}

// An explosion over the arm lands on one of its two segments, with its three standard blasts.
TEST_F(BigRidurEffectsTest, ExplosionOverTheArmLandsOnASegment)
{
    engine::SceneObject& root = world.CreateObject("arm");
    InverseKinematicArm& arm = root.AddComponent<InverseKinematicArm>();
    arm.Joint0 = &root.CreateChild("shoulder");
    arm.Joint1 = &root.CreateChild("elbow");
    arm.Hand = &root.CreateChild("hand");
    root.SetPosition(engine::Vec3{0.0f, 300.0f, 0.0f});
    arm.Joint1->SetLocalPosition({0.0f, -150.0f, 0.0f});
    arm.Hand->SetLocalPosition({100.0f, -150.0f, 0.0f});
    for (int i = 0; i < 6; ++i) DK_BigRidur::DoExplosionOverRidur(&arm, nullptr, true);
    const std::vector<engine::Vec2> blasts = Offsets("explosion circle small", engine::Vec3{});
    ASSERT_EQ(blasts.size(), 6u);
    for (const engine::Vec2 b : blasts) {
        const bool upper = std::fabs(b.x) < 1e-3f && b.y >= 150.0f - 1e-3f && b.y <= 300.0f + 1e-3f;
        const bool lower = std::fabs(b.y - 150.0f) < 1e-3f && b.x >= -1e-3f && b.x <= 100.0f + 1e-3f;
        EXPECT_TRUE(upper || lower) << b.x << ", " << b.y;
    }
    EXPECT_EQ(pool->Live("explosion standard"), 6) << "each starts its burst of standard blasts";
}

// The explosion over the arm shakes the view by 12 at the camera, fading to nothing 400 away.
TEST_F(BigRidurEffectsTest, ExplosionOverTheArmShakesLessWithDistanceAndNotAt400)
{
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    engine::SceneObject& root = world.CreateObject("arm");
    InverseKinematicArm& arm = root.AddComponent<InverseKinematicArm>();
    // A folded arm: every point of it is the root's.
    arm.Joint0 = &root;
    arm.Joint1 = &root.CreateChild("elbow");
    arm.Hand = &root.CreateChild("hand");
    struct Row {
        float distance;
        float shake;
    } const rows[] = {{0.0f, 12.0f}, {200.0f, 6.0f}, {399.0f, 0.03f}, {400.0f, 0.0f}, {650.0f, 0.0f}};
    for (const Row& row : rows) {
        camera.StopScreenShake();
        camera.xShake = camera.yShake = 0.0f;
        root.SetPosition(cam.Position() + engine::Vec3{row.distance * 0.6f, row.distance * 0.8f, 0.0f});
        DK_BigRidur::DoExplosionOverRidur(&arm, &camera, false);
        EXPECT_NEAR(camera.xShake, row.shake, 1e-3f) << row.distance;
        EXPECT_NEAR(camera.yShake, row.shake, 1e-3f) << row.distance;
    }
}

// The loose bit's squeak counter stays silent while negative and otherwise counts every step.
TEST_F(BigRidurEffectsTest, LooseBitCounterOnlyRunsFromZero)
{
    int silent = -1;
    for (int i = 0; i < 20; ++i) DK_BigRidur::UpdateLooseRidurBitSFX(silent);
    EXPECT_EQ(silent, -1);
    int timer = 0;
    for (int i = 0; i < 20; ++i) DK_BigRidur::UpdateLooseRidurBitSFX(timer);
    EXPECT_EQ(timer, 20);
}

// The chopping sound plays on every fifth stage step, and its pitch is one draw of the run's
// generator in [0.9, 1.1]; other steps draw nothing.
TEST_F(BigRidurEffectsTest, DigChoppingDrawsItsPitchOnTheRunsGeneratorEveryFifthStep)
{
    for (int timer = 0; timer < 10; ++timer) {
        SCOPED_TRACE(timer);
        stage.m_Timer = timer;
        engine::RandomDrawRecorder draws;
        DK_BigRidur::DigDirtSFX();
        if (timer % 5 != 0) {
            EXPECT_EQ(draws.Count(), 0);
            continue;
        }
        ASSERT_EQ(draws.Count(), 1);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_DOUBLE_EQ(draws.Draws()[0].a, static_cast<double>(0.9f));
        EXPECT_DOUBLE_EQ(draws.Draws()[0].b, static_cast<double>(1.1f));
    }
}

// The blast's shake counts the camera's depth too: the same point 300 behind the view's plane
// shakes by 3, not 12; the strength falls off straight to 0 at 400.
TEST_F(BigRidurEffectsTest, ExplosionOverTheArmShakesByItsDistanceInDepthToo)
{
    EXPECT_FLOAT_EQ(DK_BigRidur::ExplosionShakeStrength(0.0f), 12.0f);
    EXPECT_FLOAT_EQ(DK_BigRidur::ExplosionShakeStrength(300.0f), 3.0f);
    EXPECT_FLOAT_EQ(DK_BigRidur::ExplosionShakeStrength(400.0f), 0.0f);
    EXPECT_FLOAT_EQ(DK_BigRidur::ExplosionShakeStrength(1000.0f), 0.0f);
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    engine::SceneObject& root = world.CreateObject("arm");
    InverseKinematicArm& arm = root.AddComponent<InverseKinematicArm>();
    arm.Joint0 = &root;
    arm.Joint1 = &root.CreateChild("elbow");
    arm.Hand = &root.CreateChild("hand");
    root.SetPosition(cam.Position() + engine::Vec3{0.0f, 0.0f, 300.0f});
    DK_BigRidur::DoExplosionOverRidur(&arm, &camera, false);
    EXPECT_NEAR(camera.xShake, 3.0f, 1e-3f);
    EXPECT_NEAR(camera.yShake, 3.0f, 1e-3f);
}

// The standard blasts after an explosion over the arm run on the stage: all three come even when
// the machine that asked for them is gone before the second.
TEST_F(BigRidurEffectsTest, ExplosionOverTheArmOutlivesTheArm)
{
    engine::SceneObject& root = world.CreateObject("arm");
    InverseKinematicArm& arm = root.AddComponent<InverseKinematicArm>();
    arm.Joint0 = &root;
    arm.Joint1 = &root.CreateChild("elbow");
    arm.Hand = &root.CreateChild("hand");
    DK_BigRidur::DoExplosionOverRidur(&arm, nullptr, false);
    EXPECT_EQ(pool->Live("explosion standard"), 1);
    engine::Destroy(&root);
    RunFrame(0.045);
    RunFrame(0.045);
    EXPECT_EQ(pool->Live("explosion standard"), 3);
}

// The drill's sounds as the sound service plays them: the chop with no gap just above the usual
// priority, the loose bit's squeak at a drawn pitch, the screwdriver's spin loop that nothing
// steals, and the fall just below it.
TEST_F(BigRidurEffectsTest, TheDrillSoundsKeepTheirGapPitchAndPriority)
{
    engine::ToneDescription tone;
    std::vector<SoundManager::SOUND> table;
    for (std::string_view key : {DK_BigRidur::SFX_CHOPPING, DK_BigRidur::SFX_LOOSE_BIT, DK_BigRidur::SFX_SCREWDRIVER_SPIN_LOOP,
                                 DK_BigRidur::SFX_FALL}) {
        table.push_back({std::string(key), {engine::AudioClip::Synthesize(std::string(key), tone, 8000)}});
    }
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(table, std::vector<SoundManager::SOUND>{});
    ASSERT_EQ(SoundManager::Instance(), &sound);
    auto playing = [&](std::string_view key) {
        std::vector<const engine::AudioSource*> out;
        for (const engine::AudioSource* s : sound.AudioSources()) {
            if (s && s->IsPlaying() && s->Clip() && s->Clip()->Name() == key) out.push_back(s);
        }
        return out;
    };
    stage.m_Timer = 5;
    DK_BigRidur::DigDirtSFX();
    DK_BigRidur::DigDirtSFX();
    ASSERT_EQ(playing(DK_BigRidur::SFX_CHOPPING).size(), 2u) << "no gap holds the second chop back";
    EXPECT_EQ(playing(DK_BigRidur::SFX_CHOPPING)[0]->Priority(), 129);
    struct Row {
        std::string_view key;
        void (*play)();
        int priority;
        bool loop, drawnPitch;
    } const rows[] = {
        {DK_BigRidur::SFX_LOOSE_BIT, [] { DK_BigRidur::RidurBitLooseSFX(); }, 128, false, true},
        {DK_BigRidur::SFX_SCREWDRIVER_SPIN_LOOP, [] { DK_BigRidur::PlayScrewdriverSpinLoopSFX(); }, 0, true, false},
        {DK_BigRidur::SFX_FALL, [] { DK_BigRidur::FallSFX(); }, 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key));
        engine::RandomDrawRecorder draws;
        row.play();
        const auto sources = playing(row.key);
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(sources[0]->Priority(), row.priority);
        EXPECT_EQ(sources[0]->Loop(), row.loop);
        if (!row.drawnPitch) {
            EXPECT_FLOAT_EQ(sources[0]->Pitch(), 1.0f);
            continue;
        }
        // The pitch first, then the sound service's own variant draw.
        ASSERT_EQ(draws.Count(), 2);
        EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_DOUBLE_EQ(draws.Draws()[0].a, static_cast<double>(0.9f));
        EXPECT_DOUBLE_EQ(draws.Draws()[0].b, static_cast<double>(1.1f));
        EXPECT_FLOAT_EQ(sources[0]->Pitch(), static_cast<float>(draws.Draws()[0].result));
    }
    sound.StopAllLoops();
}
