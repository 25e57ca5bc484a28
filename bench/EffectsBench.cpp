// A busy moment of falling and rising effects: one fixed step of 300 debris fragments, 40 warning
// grits, 150 smoke puffs (plume and lava), 50 light-beam motes and an 8-link gloop string.
// Budget: bench/budgets.json.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/particles/Debris.hpp"
#include "foundation/effects/scenery/GloopString.hpp"
#include "foundation/effects/particles/LavaSmokeParticle.hpp"
#include "foundation/effects/particles/LightBeamDustParticle.hpp"
#include "foundation/effects/sprites/Shape.hpp"
#include "foundation/effects/particles/SmokePlumeParticle.hpp"
#include "foundation/effects/particles/WarningDebris.hpp"

namespace {

// Fills a headless world with hand-placed effects around or below the camera and times the fixed
// step that updates them together. Everything is created before the loop, and one untimed step
// follows so that start-up work is not measured. Debris gravity and the fall rates of the grits
// are set to zero, which keeps them from dropping away during the run. The screen size override is
// static state, so it is set before the camera exists and cleared at the end.
void BM_EffectsFixedStep(benchmark::State& state)
{
    engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.AddComponent<engine::Camera>();
    CameraController& camera = cameraObject.AddComponent<CameraController>();
    env.StepFixed(1);
    // Read after a step has run, so the effects are placed around the position the camera has
    // settled on.
    const engine::Vec3 c = camera.GetObject().Position();

    for (int i = 0; i < 300; ++i) {
        engine::SceneObject& o = world.CreateObject("debris");
        // Forty fragments a row, 8 apart, from 160 left of the camera to 152 right of it. Fragment
        // 299 lands in row 7, column 19, so the last row is half full.
        o.SetPosition(engine::Vec3{c.x + static_cast<float>(i % 40) * 8.0f - 160.0f, c.y + static_cast<float>(i / 40) * 8.0f, 0.0f});
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        body.SetGravityScale(0.0f);
        Debris& d = o.AddComponent<Debris>();
        d.m_LifeTime = 0;
        d.m_HasMaxFallingSpeed = true;
        d.m_DestroyWhenOffscreen = true;
    }
    for (int i = 0; i < 40; ++i) {
        engine::SceneObject& o = world.CreateObject("grit");
        o.SetPosition(engine::Vec3{c.x + static_cast<float>(i) * 4.0f, c.y + 40.0f, 0.0f});
        // The object stays inactive while the component is added and its fall values are zeroed,
        // so activation already finds those values in place.
        o.SetActive(false);
        WarningDebris& w = o.AddComponent<WarningDebris>();
        w.SetFallRate(0.0f);
        w.m_FallAccel = 0.0f;
        o.SetActive(true);
    }
    for (int i = 0; i < 150; ++i) {
        engine::SceneObject& o = world.CreateObject("smoke");
        // The position repeats every 50 puffs, so three share each spot. Even numbers are plumes
        // and odd ones lava smoke, 75 of each.
        o.SetPosition(engine::Vec3{c.x + static_cast<float>(i % 50) * 4.0f - 100.0f, c.y - 3000.0f, 0.0f});
        if (i % 2 == 0) o.AddComponent<SmokePlumeParticle>();
        else o.AddComponent<LavaSmokeParticle>();
    }
    for (int i = 0; i < 50; ++i) {
        engine::SceneObject& o = world.CreateObject("mote");
        o.SetPosition(engine::Vec3{c.x + static_cast<float>(i) * 2.0f, c.y, 0.0f});
        o.AddComponent<LightBeamDustParticle>();
    }
    // The string needs a template name for its links; this one adds nothing, so the links bring no
    // components from it.
    engine::Templates::Register("bench gloop link", [](engine::SceneObject&, const engine::Value&) {});
    engine::SceneObject& holder = world.CreateObject("holder");
    engine::SceneObject& end = world.CreateObject("gloop end");
    end.SetPosition(engine::Vec3{c.x + 40.0f, c.y, 0.0f});
    GloopString& gloop = holder.CreateChild("gloop").AddComponent<GloopString>();
    gloop.m_Link_prefabs = {"bench gloop link"};
    gloop.m_Length = 8;
    // Looping over the addresses of the two pointer members gives the main and outline shapes
    // separate child objects, each pointing back to the string.
    for (Shape** shape : {&gloop.m_MainShape, &gloop.m_OutlineShape}) {
        *shape = &gloop.GetObject().CreateChild("ribbon").AddComponent<Shape>();
        (*shape)->m_GloopString = &gloop;
    }
    // Init comes after the link template, length and shapes are set.
    gloop.Init(c, &end);
    env.StepFixed(1);

    for (auto _ : state) env.StepFixed(1);
    // Reports the real link count, so a string that did not build shows up in the results.
    state.counters["gloop links"] = static_cast<double>(gloop.sections_go.size());
    engine::Camera::SetTargetScreenSizeOverride(std::nullopt);
}
// A fixed 2000 steps makes every run cover the same stretch of the effects' lives.
BENCHMARK(BM_EffectsFixedStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
