// The collect trail from its template: the particles it is launched with, and a destination given
// in the world that stays put while the view moves under it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "ui/hud/TrailEffectSequence.hpp"

namespace {

class TrailEffectSequenceTest : public engine::test::WorldTest {
protected:
    TrailEffectSequenceTest()
    {
        TrailEffectSequence::RegisterTemplate();
        engine::SceneObject& camera = world.CreateObject("Main Camera");
        camera.AddComponent<engine::Camera>();
        camera.AddComponent<CameraController>();
        m_Camera = &camera;
    }
    engine::SceneObject& m_Canvas = world.CreateObject("canvas");
    engine::SceneObject* m_Camera = nullptr;
};

} // namespace

TEST_F(TrailEffectSequenceTest, TheTemplateCarriesTheParticlesCallersLaunchWith)
{
    TrailEffectSequence& trail = TrailEffectSequence::Create(m_Canvas);
    EXPECT_EQ(trail.GetObject().Parent(), &m_Canvas);
    EXPECT_EQ(trail.GetObject().TemplateName(), TrailEffectSequence::kTemplateName);
    for (const std::string& particle : {trail.m_DefaultTrail_prefab, trail.m_GenieTrail_prefab}) {
        EXPECT_TRUE(engine::Templates::Has(particle)) << particle;
    }
    trail.Launch(trail.m_GenieTrail_prefab, {}, {500, 0, 0}, {1, 0, 0}, 10.0f, 11.0f, {});
    trail.Advance(TrailEffectSequence::kSubStepSeconds * 3.5f);
    int particles = 0;
    for (int i = 0; i < m_Canvas.ChildCount(); ++i) {
        particles += m_Canvas.Child(i)->TemplateName() == TrailEffectSequence::kGenieParticle;
    }
    EXPECT_EQ(particles, 3);
}

// The drill capsule's trail: the destination is a world point, so as the camera moves the trail's
// target (relative to the camera) follows, and it arrives where the point is now on screen.
TEST_F(TrailEffectSequenceTest, ATrailToAWorldPositionFollowsAMovingCamera)
{
    struct Case {
        const char* name;
        engine::Vec3 cameraStep;   // world units per sub-step
    };
    const Case kCases[] = {{"still camera", {0, 0, 0}}, {"camera moving right", {3, 0, 0}}, {"camera moving down", {0, -4, 0}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_Camera->SetPosition(engine::Vec3{100, 50, -10});
        const engine::Vec3 worldTarget{400, -150, 0};
        bool arrived = false;
        TrailEffectSequence& trail = TrailEffectSequence::Create(m_Canvas);
        trail.Launch("", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 6.0f, 4.0f, [&arrived] { arrived = true; });
        trail.RecalculateToWorldPosition(worldTarget);
        engine::Vec3 cameraAt = m_Camera->Position();
        for (int i = 0; i < 400 && !arrived; ++i) {
            cameraAt += c.cameraStep;
            m_Camera->SetPosition(cameraAt);
            trail.Advance(TrailEffectSequence::kSubStepSeconds);
            const engine::Vec3 expected = worldTarget - cameraAt;
            EXPECT_FLOAT_EQ(trail.m_TrailTarget.x, expected.x);
            EXPECT_FLOAT_EQ(trail.m_TrailTarget.y, expected.y);
        }
        ASSERT_TRUE(arrived);
        const engine::Vec3 miss = trail.m_TrailTarget - trail.m_TrailCurrentPosition;
        EXPECT_LT(std::sqrt(miss.x * miss.x + miss.y * miss.y), TrailEffectSequence::kArrivalDistance);
        RunFrame(1.0 / 60.0);
    }
}

// The particles the trail leaves on real time take their offsets from the system generator, never
// the run's.
TEST_F(TrailEffectSequenceTest, ParticlesDrawNothingFromTheRunsGenerator)
{
    TrailEffectSequence& trail = TrailEffectSequence::Create(m_Canvas);
    trail.Launch(trail.m_DefaultTrail_prefab, {}, {500, 0, 0}, {1, 0, 0}, 10.0f, 11.0f, {});
    engine::RandomDrawRecorder draws;
    trail.Advance(TrailEffectSequence::kSubStepSeconds * 3.5f);
    EXPECT_EQ(trail.m_ParticlesMade, 3);
    EXPECT_EQ(draws.Count(), 0);
}
