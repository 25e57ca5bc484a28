// One fixed step of an electrified genie room: 24 cloud blocks (a group of 12 warned and electrified
// in turn, with its 10 bars), both of the genie's arms out of their slots, 3 bolts in flight, and
// the lamp manager's drifting clouds, rain (in a storm) and lightning over it.
// Budget: under 0.25 ms (1.25 % of the 20 ms step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/GameWiring.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "bosses/genie_superskeleton/genie/states/GenieBossEnvironmentState.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/camera/CameraController.hpp"
#include "GenieArenaRoom.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"

namespace {

using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossEnvironmentState;
using Enemies::Genie_Boss::GenieBossLampManager;
using Enemies::Genie_Boss::GenieBossPart;
using Enemies::Genie_Boss::GenieBossPartSlot;
using Enemies::Genie_Boss::GenieBossPartSlotGroup;
using Cloud = Enemies::Genie_Boss::GenieBossCloudPlatform;

// Length in seconds handed to the arms when they are stepped by hand; it has to match the 20 ms
// step the budget is reckoned in.
constexpr float kStep = 0.02f;
constexpr int kRewarnEvery = 100;   // a group's warning and electrocution take 120 steps: keep one going
constexpr int kBolts = 3;
constexpr int kBoltsEvery = 150;
// The three intervals all fire at step 0 and next fall together at step 1200, the least common
// multiple of 100, 150 and 240.
constexpr int kLightningEvery = 240;

// Builds the room, clouds, arms and sky once, then measures single steps. Each pass first renews
// whatever has run out, outside the clock, so the reported time holds only the stepping between
// the two clock readings.
void BM_GenieRoomElectrifiedStep(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    engine::World& world = env.GetWorld();
    StageController& stage = GenieArenaRoom::MakeStage(world);
    const engine::Vec3 origin{-2500.0f, -352.0f, 0.0f};
    const GenieArenaRoom arena = GenieArenaRoom::Make(world, stage, "genie_boss_2_alt", origin);
    engine::SceneObject& roomObject = *arena.object;
    Level& room = *arena.level;
    CameraController& camera = *arena.camera;

    // 24 clouds: a row of 8 and 4 more below it, offset (group 1: 7 + 3 bars, no diagonals), and 12 others.
    std::vector<Cloud*> clouds;
    // Places a cloud at an offset from the room's origin and enrols it in the room. The groups
    // value is a bit mask, so 1 << 2 puts the cloud in group 2 alone.
    const auto cloudAt = [&](float x, float y, int groups) {
        engine::SceneObject& o = engine::Templates::Instantiate(Cloud::kTemplate, {}, &roomObject);
        o.SetPosition(origin + engine::Vec3{x, y, 0.0f});
        Cloud& c = *o.GetComponent<Cloud>();
        c.JoinLevel(room);
        c.SetWaypointFilter(groups);
        clouds.push_back(&c);
    };
    // x runs from 40 to 432 in steps of 56; 8 clouds leave 7 gaps, hence 7 bars.
    for (int i = 0; i < 8; ++i) cloudAt(40.0f + 56.0f * static_cast<float>(i), -100.0f, 1 << 1);
    // Four clouds at x 68 to 236 give the other 3 bars. The row lies 160 below the first and is
    // shifted by 28, half a spacing.
    for (int i = 0; i < 4; ++i) cloudAt(68.0f + 56.0f * static_cast<float>(i), -260.0f, 1 << 1);
    for (int i = 0; i < 8; ++i) cloudAt(40.0f + 56.0f * static_cast<float>(i), -180.0f, 1 << 2);
    // Starting at i = 4 carries on the lower row at x 292, one spacing after 236, so no two clouds
    // overlap.
    for (int i = 4; i < 8; ++i) cloudAt(68.0f + 56.0f * static_cast<float>(i), -260.0f, 1 << 3);

    // The genie's two arms, out of two slots on the room's floor.
    engine::SceneObject* genieObject = engine::Templates::TryInstantiate(GenieBoss::kTemplate, origin);
    GenieBoss* genie = genieObject ? genieObject->GetComponent<GenieBoss>() : nullptr;
    // Two parts are required because the copy of the first two pointers below would otherwise run
    // past the end of the list.
    if (!genie || genie->separateParts.size() < 2) {
        state.SkipWithError("the genie or its arms were not built");
        return;
    }
    engine::SceneObject& slotsObject = world.CreateObject("slots", &roomObject);
    GenieBossPartSlotGroup& group = slotsObject.AddComponent<GenieBossPartSlotGroup>();
    for (int i = 0; i < 2; ++i) {
        GenieBossPartSlot slot;
        // The slots stand at x 150 and 350 from the origin, each entered from 24 below and facing
        // up.
        slot.position = origin + engine::Vec3{150.0f + 200.0f * static_cast<float>(i), -288.0f, 0.0f};
        slot.enterPosition = slot.position + engine::Vec3{0.0f, -24.0f, 0.0f};
        slot.direction = {0.0f, 1.0f};
        slot.partFilter = 3;
        group.partSlots.push_back(slot);
    }
    // Both slots are in the vector by now. Adding another after the arms have been given theirs
    // could reallocate it and invalidate references to its elements.
    group.JoinLevel(room);
    std::vector<GenieBossPart*> arms(genie->separateParts.begin(), genie->separateParts.begin() + 2);
    for (size_t i = 0; i < arms.size(); ++i) {
        arms[i]->Init(nullptr, genie);
        arms[i]->MoveToSlot(group.partSlots[i]);
    }

    // The sky over it, in a storm.
    engine::SceneObject* skyObject = engine::Templates::TryInstantiate(Enemies::Genie_Boss::GenieBossAreaGenerator::kLampManagerTemplate,
                                                                      engine::Vec3{-2500.0f, 0.0f, 0.0f});
    GenieBossLampManager* sky = skyObject ? skyObject->GetComponent<GenieBossLampManager>() : nullptr;
    if (!sky) {
        state.SkipWithError("no lamp manager");
        return;
    }
    sky->SetUpSky();
    sky->TurnStormy(false);
    // 40 untimed steps, 0.8 s, let the new objects start up before measuring.
    env.StepFixed(40);

    int steps = 0;
    int barsLaid = 0;
    for (auto _ : state) {
        // Untimed: keep a group electrified, the bolts flying, the arms out and the lightning coming.
        if (steps % kRewarnEvery == 0) {
            // 70 + 50 makes the 120 steps, so a call at step 100 comes 20 steps before the one
            // from step 0 has run out.
            GenieBossEnvironmentState::ElectrocuteNextWaypointGroup(room, 1, 70, 50, false);
            barsLaid += 10;
        }
        if (steps % kBoltsEvery == 0) {
            for (int b = 0; b < kBolts; ++b) {
                // The bolts leave one point in three directions: b = 0 goes right (1, 0), b = 1
                // left (-1, 0), b = 2 up and left, about (-0.71, 0.71).
                GenieBoss::ShootProjectile(origin + engine::Vec3{264.0f, -176.0f, 0.0f},
                                           engine::Vec2{b == 0 ? 1.0f : -1.0f, b == 2 ? 1.0f : 0.0f}.Normalized(), 1);
            }
        }
        if (steps % kLightningEvery == 0) sky->StartLightning();
        for (size_t i = 0; i < arms.size(); ++i) {
            // Tested on every pass, not at an interval, since the arm's own state tells when it
            // has gone back. Arm i keeps slot i, so the two never compete for one.
            if (arms[i]->IsInPartState(GenieBossPart::Hidden::Key)) arms[i]->MoveToSlot(group.partSlots[i]);
        }
        ++steps;
        const auto start = std::chrono::steady_clock::now();
        env.StepFixed(1);
        for (GenieBossPart* arm : arms) arm->OnFixedUpdate(kStep);
        // Read after the world's step, so the rain is laid around the camera's present position.
        const engine::Vec3 c = camera.GetObject().Position();
        sky->UpdateRain(engine::Vec2{c.x, c.y}, camera.WIDTH, camera.HEIGHT, false);
        const auto end = std::chrono::steady_clock::now();
        // Manual time is given in seconds; the microsecond unit below only changes how it is
        // printed.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // The counters are read once after the loop and show the final state; clouds should be 8 + 4 +
    // 8 + 4 = 24.
    state.counters["clouds"] = static_cast<double>(clouds.size());
    state.counters["sky clouds"] = static_cast<double>(sky->Clouds().size());
    state.counters["rain tiles"] = static_cast<double>(sky->RainTiles().size());
    (void)barsLaid;
}
BENCHMARK(BM_GenieRoomElectrifiedStep)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
