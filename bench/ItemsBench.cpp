// Pickups lie in every level of a stage, most of them out of view. A fixed step of 500
// lying pickups, half of them off screen (budget: bench/budgets.json).
#include <benchmark/benchmark.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/ItemTable.hpp"
#include "items/money/MoneyBag.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "stage/StageController.hpp"

namespace {

// Times one fixed step of a world full of pickups. The benchmarks share this scene, which sets up
// the camera, gives out positions in and out of view, and reports the physics counts at the end.
// Each one places its items, runs some steps off the clock and then times a single step per
// iteration. The world reference is taken from env, so env has to stay declared first.
struct Scene {
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    engine::Vec2 view;
    float h = 0.0f;

    Scene()
    {
        // Set before the camera exists, so that the view doesn't depend on the machine. The
        // override is static and would carry over into later benchmarks if the destructor didn't
        // clear it.
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        engine::Physics::Of(world);
        world.CreateObject("Stage Controller").AddComponent<StageController>();
        auto& camObj = world.CreateObject("Main Camera");
        camObj.AddComponent<engine::Camera>();
        camObj.AddComponent<CameraController>().ResetCamera();
        Collectible::RegisterTemplates();
        // Read only after ResetCamera, since every position is worked out from this height and the
        // camera's place.
        h = CameraController::Instance()->HEIGHT;
        view = camObj.Position2D();
    }
    ~Scene() { engine::Camera::SetTargetScreenSizeOverride(std::nullopt); }

    // What the physics holds at the end: bodies awake and touching pairs.
    void Count(benchmark::State& state)
    {
        // A single reading after the last step, not an average over the run.
        const engine::PhysicsStats st = engine::Physics::Of(world).Stats();
        state.counters["awake"] = st.awakeBodies;
        state.counters["pairs"] = st.pairs;
    }

    // Every other pickup lies a screen below the view.
    engine::Vec2 Spot(int i) const
    {
        // Ten rows 16 apart and 25 columns 40 apart, with odd indices three camera heights lower
        // and 12 to the right. Spot(0) is (-480, -80) from the view's centre and Spot(499) is
        // (492, 64 - 3h). Spots repeat from index 500 on.
        const float y = view.y + (i % 2 == 0 ? 0.0f : -3.0f * h) + static_cast<float>((i / 2) % 10) * 16.0f - 80.0f;
        const float x = view.x - 480.0f + static_cast<float>((i / 20) % 25) * 40.0f + static_cast<float>(i % 2) * 12.0f;
        return {x, y};
    }
};

// Placed by the level: still, floating, the body kinematic.
void BM_FixedStepOfFiveHundredPlacedPickups(benchmark::State& state)
{
    Scene scene;
    for (int i = 0; i < 500; ++i) {
        const engine::Vec2 at = scene.Spot(i);
        // Indices divisible by three become "gem 5": 167 of the 500.
        engine::SceneObject& o = engine::Templates::Instantiate(i % 3 == 0 ? "gem 5" : "gem 1", {at.x, at.y, 0.0f});
        o.GetComponent<engine::Rigidbody>()->SetType(engine::BodyType::KINEMATIC);
    }
    scene.env.StepFixed(2);
    for (auto _ : state) scene.env.StepFixed(1);
    scene.Count(state);
}
BENCHMARK(BM_FixedStepOfFiveHundredPlacedPickups)->Unit(benchmark::kMicrosecond);

// Thrown and come to rest on a floor.
void BM_FixedStepOfFiveHundredRestingPickups(benchmark::State& state)
{
    Scene scene;
    for (int i = 0; i < 2; ++i) {
        auto& floor = scene.world.CreateObject("floor");
        floor.AddComponent<engine::BoxCollider>().SetSize({2400.0f, 16.0f});
        // The floor's top is 48 - 8 = 40 below the view's centre, which floorY below has to match.
        floor.SetPosition(engine::Vec2{scene.view.x, scene.view.y - 48.0f - static_cast<float>(i) * 3.0f * scene.h});
    }
    for (int i = 0; i < 500; ++i) {
        const float floorY = scene.view.y - 40.0f - static_cast<float>(i % 2) * 3.0f * scene.h;
        // Neighbours on one floor are 8 apart, from -1000 to 992 about the view's centre, well
        // inside the floor's 1200 to each side.
        const float x = scene.view.x - 1000.0f + static_cast<float>(i / 2) * 8.0f;
        engine::SceneObject& o = engine::Templates::Instantiate("gem 1", {x, floorY + 3.0f, 0.0f});
        Collectible& c = *o.GetComponent<Collectible>();
        c.Body()->SetType(engine::BodyType::DYNAMIC);
        // Keeps all 500 in place through the long settling and the timed run.
        c.m_WillDisappear = false;
    }
    // Gives the gems time to drop the last 3 units and come to rest, so the loop doesn't time the
    // fall.
    scene.env.StepFixed(200);
    for (auto _ : state) scene.env.StepFixed(1);
    scene.Count(state);
}
BENCHMARK(BM_FixedStepOfFiveHundredRestingPickups)->Unit(benchmark::kMicrosecond);

// Rewards credited by themselves and relics lying about. A step of 100 auto gems, 3 caught
// bags with their rings and 20 lying relics (budget: bench/budgets.json).
void BM_FixedStepOfAutoGemsBagsAndRelics(benchmark::State& state)
{
    Scene scene;
    AutoGem::RegisterTemplates();
    MoneyBag::RegisterTemplate();
    RelicCollectible::RegisterTemplate();
    StageController::Stage = 1;
    for (int i = 0; i < 100; ++i) {
        const engine::Vec2 at = scene.Spot(i);
        AutoGem& gem = *engine::Templates::Instantiate(AutoGem::kPool, {at.x, at.y, 0.0f}).GetComponent<AutoGem>();
        gem.Init(1, {0.0f, 1.0f}, false, 1 << 30, false, false);   // held for the whole run
    }
    for (int i = 0; i < 3; ++i) {
        MoneyBag& bag = *engine::Templates::Instantiate(MoneyBag::kTemplateName, {scene.view.x, scene.view.y, 0.0f}).GetComponent<MoneyBag>();
        bag.Init(1000, nullptr, nullptr);
        bag.Collect(&scene.world.CreateObject("catcher"));
    }
    // Static, so the table loads once and the item pointer handed to the relics outlives each
    // scene.
    static const ItemTable table = ItemTable::LoadShipped();
    const UpgradeItem* rod = nullptr;
    for (const UpgradeItem& item : table.items) {
        if (item.m_ID == "FIRE_ROD") rod = &item;
    }
    for (int i = 0; i < 20; ++i) {
        // Spots 200 to 219 fill column 10, clear of the gems in columns 0 to 4; half of them lie
        // out of view.
        const engine::Vec2 at = scene.Spot(200 + i);
        engine::Templates::Instantiate(RelicCollectible::kTemplateName, {at.x, at.y, 0.0f})
            .GetComponent<RelicCollectible>()
            ->SetItem(rod, -1);
    }
    scene.env.StepFixed(2);
    for (auto _ : state) scene.env.StepFixed(1);
    scene.Count(state);
}
BENCHMARK(BM_FixedStepOfAutoGemsBagsAndRelics)->Unit(benchmark::kMicrosecond);

} // namespace
