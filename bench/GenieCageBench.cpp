// One fixed step of the genie's cage room: the cage with its 20 zudozedas flitting about inside, six
// cage keys flying to their locks, the arena's owl carrying the hero over the cage, and the lamp
// manager's clouds and rain over it.
// Budget: under 0.2 ms (1 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/GameWiring.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCageZudozeda.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/Inventory.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/FlappingOwl.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "GenieArenaRoom.hpp"

namespace {

using Enemies::Genie_Boss::GenieBossCage;
using Enemies::Genie_Boss::GenieBossCageZudozeda;
using Enemies::Genie_Boss::GenieBossLampManager;

constexpr int kKeys = 6;
constexpr int kResendEvery = 60;   // the keys are put back and sent again so six are always flying
// The carried hero is put back over the cage as often; held from the owl's tiring on, so the timed
// steps also pay for its flicker, and let go again before it would drop him.
constexpr int kCarriedFrom = FlappingOwl::kTiredFromFrames;
static_assert(kCarriedFrom + kResendEvery < FlappingOwl::MaxAttachTime);

void BM_GenieCageRoomStep(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController& stage = GenieArenaRoom::MakeStage(world);
    const engine::Vec3 origin{-2500.0f, -704.0f, 0.0f};
    const GenieArenaRoom arena = GenieArenaRoom::Make(world, stage, "genie_boss_5_alt", origin);
    Level& room = *arena.level;
    CameraController& camera = *arena.camera;
    const engine::Vec3 centre = arena.centre;

    engine::SceneObject* skyObject =
        engine::Templates::TryInstantiate(Enemies::Genie_Boss::GenieBossAreaGenerator::kLampManagerTemplate, {-2500.0f, 0.0f, 0.0f});
    GenieBossLampManager* sky = skyObject ? skyObject->GetComponent<GenieBossLampManager>() : nullptr;
    engine::SceneObject* cageObject = engine::Templates::TryInstantiate(GenieBossCage::kTemplate, centre + engine::Vec3{0.0f, 12.0f, 0.0f});
    GenieBossCage* cage = cageObject ? cageObject->GetComponent<GenieBossCage>() : nullptr;
    if (!sky || !cage || cage->m_Locks.size() < static_cast<size_t>(kKeys)) {
        state.SkipWithError("no lamp manager or no cage with six locks");
        return;
    }
    sky->Init(cageObject, nullptr);
    sky->SetUpSky();
    cage->Init(&room);

    std::vector<ItemFollow*> keys;
    for (int i = 0; i < kKeys; ++i) {
        engine::SceneObject* o = Inventory::SpawnKey("key_genie_cage", centre + engine::Vec3{-120.0f + 10.0f * i, -60.0f, 0.0f}, true);
        ItemFollow* key = o ? o->GetComponent<ItemFollow>() : nullptr;
        if (!key) {
            state.SkipWithError("no cage key template");
            return;
        }
        key->GenieRoomID = i + 1;
        keys.push_back(key);
    }
    const engine::Vec3 heroAt = centre + engine::Vec3{0.0f, 40.0f, 0.0f};
    engine::SceneObject* heroObject = engine::Templates::TryInstantiate(Player::kTemplateName, heroAt);
    Player* hero = heroObject ? heroObject->GetComponent<Player>() : nullptr;
    FlappingOwl* owl = hero ? hero->m_FlappingOwl.Get() : nullptr;
    if (!owl) {
        state.SkipWithError("no hero with an owl");
        return;
    }
    hero->m_WillPlayDropLandAnim = false;
    stage.m_Player = hero;
    stage.m_HeroLinks[0] = hero;
    owl->EnterArena();
    env.StepFixed(20);

    int steps = 0;
    for (auto _ : state) {
        // Untimed: the keys go back to the bank and set off again.
        if (steps % kResendEvery == 0) {
            for (size_t i = 0; i < keys.size(); ++i) {
                keys[i]->GetObject().SetPosition(centre + engine::Vec3{-120.0f + 10.0f * static_cast<float>(i), -60.0f, 0.0f});
                cage->m_Locks[i]->TriggerKeyTravel(*keys[i]);
            }
            hero->GetObject().SetPosition(heroAt);
            if (!owl->m_Attached) owl->Attach();
            owl->m_AttachedTimer = kCarriedFrom;
            owl->Flap();
        }
        ++steps;
        const auto start = std::chrono::steady_clock::now();
        env.StepFixed(1);
        for (ItemFollow* key : keys) key->CheckForTarget();
        const engine::Vec3 c = camera.GetObject().Position();
        sky->UpdateRain(engine::Vec2{c.x, c.y}, camera.WIDTH, camera.HEIGHT, false);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["zudozedas"] = static_cast<double>(world.FindComponents<GenieBossCageZudozeda>(true).size());
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["owl carrying"] = owl->IsAttached() && hero->IsCarriedByFlappingOwl() ? 1.0 : 0.0;
}
BENCHMARK(BM_GenieCageRoomStep)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
