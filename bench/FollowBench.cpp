// The follow chain behind the hero, loose keys and eggs lying about, and a chest spraying its gems.
// A fixed step of a 3-item chain, 40 loose follow items and a spraying chest (budget: bench/budgets.json).
#include <benchmark/benchmark.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/follow/Chest.hpp"
#include "items/follow/ChestItems.hpp"
#include "items/follow/FollowBomb.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/pickups/Collectible.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

// Times a fixed step of a world in which a hero leads a full chain of items, loose items lie on a
// long floor and a chest sprays gems. The struct builds that world in its constructor, where
// templates are registered before the hero is made from one, and its destructor clears the global
// screen size. The benchmark fills the chain, drops the loose items, and swaps in a newly opened
// chest with the timer paused whenever the old one has finished, so that the timed steps fall
// within a spray.
struct FollowScene {
    engine::test::HeadlessWorld env;
    // Bound to env's world, so env has to stay declared above it: members are initialised in order
    // of declaration.
    engine::World& world = env.GetWorld();
    StageController* stage = nullptr;
    Inventory* inventory = nullptr;
    Player* hero = nullptr;

    FollowScene()
    {
        engine::Camera::SetTargetScreenSizeOverride(engine::Vec2{1920, 1080});
        engine::Physics::Of(world);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        StageController::Stage = 1;
        auto& camObj = world.CreateObject("Main Camera");
        camObj.AddComponent<engine::Camera>();
        camObj.AddComponent<CameraController>().ResetCamera();
        Collectible::RegisterTemplates();
        ItemFollow::RegisterTemplates();
        FollowBomb::RegisterTemplates();
        Chest::RegisterTemplates();
        ChestNpcGemRing::RegisterTemplates();
        Player::RegisterTemplate();
        engine::SceneObject& inv = world.CreateObject("Inventory Player 1");
        // The object is inactive while the component is added and given its catalogue, and is
        // switched on once the table is in place.
        inv.SetActive(false);
        inventory = &inv.AddComponent<Inventory>();
        inventory->SetCatalogue(ItemTable::LoadShipped());
        inv.SetActive(true);
        // Room for exactly the three items that the benchmark picks up.
        inventory->SetMaxFollowItems(3);
        auto& floor = world.CreateObject("floor");
        floor.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        // Centred at y -8 and 16 high, so the top is at y 0; it reaches from x -1200 to 1200, well
        // past the loose items.
        floor.AddComponent<engine::BoxCollider>().SetSize({2400.0f, 16.0f});
        floor.SetPosition(engine::Vec2{0.0f, -8.0f});
        hero = engine::Templates::Instantiate(Player::kTemplateName, {0.0f, 16.0f, 0.0f}).GetComponent<Player>();
        stage->m_Player = hero;
        stage->m_HeroLinks[0] = hero;
        // Physics no longer moves the hero, who stays where the benchmark puts him.
        if (auto* body = hero->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    }
    ~FollowScene() { engine::Camera::SetTargetScreenSizeOverride(std::nullopt); }
};

void BM_FixedStepOfAChainFortyLooseItemsAndASprayingChest(benchmark::State& state)
{
    FollowScene scene;
    for (const char* key : {"key_metal", "key_wood", "egg"}) {
        engine::SceneObject* o = Inventory::SpawnFollowItem(key, {0.0f, 16.0f, 0.0f}, false);
        o->GetComponent<ItemFollow>()->PickUp(false, true);
    }
    for (int i = 0; i < 40; ++i) {
        // Of the 40 items 14 are eggs, 13 glass keys and 13 wooden keys, laid from x -600 to 570.
        const char* name = i % 3 == 0 ? "egg" : (i % 3 == 1 ? "key_glass" : "key_wood");
        Inventory::SpawnFollowItem(name, {-600.0f + static_cast<float>(i) * 30.0f, 40.0f, 0.0f}, false);
    }
    Chest* chest = nullptr;
    auto freshChest = [&] {
        // There is no chest to remove on the first call.
        if (chest) engine::Destroy(&chest->GetObject());
        // The last spray's gems go, so each spray lands on a clear floor.
        for (Collectible* gem : scene.world.FindComponents<Collectible>(true)) engine::Destroy(&gem->GetObject());
        // The hero's collecting from the last chest is ended before he is moved back and opens the
        // next.
        scene.hero->CollectTreasureEnd();
        scene.hero->GetObject().SetPosition(engine::Vec3{0.0f, 16.0f, 0.0f});
        chest = engine::Templates::Instantiate(Chest::kNormalTemplate, {0.0f, 0.0f, 0.0f}).GetComponent<Chest>();
        chest->Open(scene.hero);
        // Shine long enough for the spray to start.
        scene.env.StepFixed(24);
    };
    scene.env.StepFixed(30);
    freshChest();
    for (auto _ : state) {
        // Zero means that this chest is done. Opening a new one and its 24 steps must leave the
        // timer running, or every iteration would build a chest.
        if (chest->CollectTimer() == 0) {
            state.PauseTiming();
            freshChest();
            state.ResumeTiming();
        }
        scene.env.StepFixed(1);
    }
    // Shows in the output whether the chain kept its three items.
    state.counters["chain"] = static_cast<double>(scene.inventory->FollowItems().size());
}
BENCHMARK(BM_FixedStepOfAChainFortyLooseItemsAndASprayingChest)->Unit(benchmark::kMicrosecond);


} // namespace
