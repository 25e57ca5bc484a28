// A rendered frame of swipe reading with five fingers on the screen: the touches latched, the
// gestures read and the held touches timed.
#include <benchmark/benchmark.h>

#include "engine/input/InputSystem.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "player/input/PlayerInput.hpp"
#include "player/input/PlayerInputHandlers.hpp"
#include "save/SaveManager.hpp"

namespace {

// Pushes five simulated fingers through the input system and times each frame: the moves are
// latched by OnBeginFrame, turned into gestures by ReadInput and timed as holds by StepTouchHolds.
// Gestures end in a hero that only counts its calls, so next to no handler work enters the result.
class BenchHero : public IPlayerInputHandlers {
public:
    int calls = 0;
    void ActionPressedDown() override { ++calls; }
    void ActionReleased() override { ++calls; }
    void RelicPressedDown() override { ++calls; }
    void OnJumpInput() override { ++calls; }
    void DirectionUp() override { ++calls; }
    void DirectionDown() override { ++calls; }
    void DirectionLeft() override { ++calls; }
    void DirectionRight() override { ++calls; }
    bool VirtualDownUsable() const override { return true; }
};

void BM_SwipeFrameFiveTouches(benchmark::State& state)
{
    engine::test::HeadlessWorld env;
    // Save state is shared across the process, so it is reset here and again at the end.
    SaveManager::ResetForTests();
    SaveManager::Initialize();
    engine::InputConfig config;
    // Touches come only from the calls below, not from real devices.
    config.listenToSdl = false;
    engine::InputSystem& input = env.GetWorld().AddSystem<engine::InputSystem>(config);
    input.SetScreenSize(2272, 1280);
    PlayerInput& service = env.GetWorld().CreateObject("PlayerInput").AddComponent<PlayerInput>();
    BenchHero hero;
    service.m_InGame = true;
    service.SetPlayerRef(&hero);
    service.SetControlType(PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE);
    // Two steering fingers on the left, three acting on the right.
    const engine::Vec2 starts[] = {{300, 300}, {500, 600}, {1500, 300}, {1800, 500}, {2000, 800}};
    // Presses are latched and read once off the clock, so the loop sees only moves.
    for (int f = 0; f < 5; ++f) input.TouchDown(f, starts[f]);
    input.OnBeginFrame();
    service.ReadInput();
    float offset = 0.0f;
    for (auto _ : state) {
        // Runs 0, 7, 14 up to 203, then back to 0: a cycle of 30 frames.
        offset = offset > 200.0f ? 0.0f : offset + 7.0f;
        for (int f = 0; f < 5; ++f) {
            // At offset 70, finger 0 is at (370, 300), finger 2 at (1500, 370) and finger 3 at
            // (1800, 430).
            const engine::Vec2 delta = f < 2 ? engine::Vec2{offset, 0.0f} : engine::Vec2{0.0f, f == 2 ? offset : -offset};
            input.TouchMove(f, starts[f] + delta);
        }
        input.OnBeginFrame();
        service.ReadInput();
        service.StepTouchHolds();
        benchmark::DoNotOptimize(hero.calls);
    }
    SaveManager::ResetForTests();
}
BENCHMARK(BM_SwipeFrameFiveTouches);

} // namespace
