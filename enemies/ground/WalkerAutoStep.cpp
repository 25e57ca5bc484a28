/*
 * Lets a walker climb a ledge of 8 or 16 units. Probe tests small circles above a point to find
 * the ledge's height, and returns nothing when there is no usable step, it is too high or headroom
 * is lacking. StepUp then moves the walker up by a given height over several fixed steps.
 */
#include "enemies/ground/WalkerAutoStep.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"

namespace WalkerAutoStep {
namespace {
constexpr float kStepLow = 8.0f;     // half a tile
constexpr float kStepHigh = 16.0f;   // a tile: anything higher is a wall
constexpr float kHeadroomLow = 32.0f;    // room the walker needs above a low step
constexpr float kHeadroomHigh = 40.0f;   // and above a high one
constexpr float kProbeRadius = 1.0f;
} // namespace

std::optional<float> Probe(const engine::Physics& physics, const engine::QueryFilter& filter, engine::Vec2 at,
                           const std::function<bool(const engine::Collider&)>& canStepOn)
{
    const engine::Collider* step = physics.OverlapCircle(at, kProbeRadius, filter);
    if (!step || !canStepOn(*step)) return std::nullopt;
    float height = kStepLow;
    float headroom = kHeadroomLow;
    // With the circle at 8 free the step is low and needs 32 free as well. With 8 filled and 16
    // free it is high and needs 40 free.
    if (physics.OverlapCircle(at + engine::Vec2{0.0f, kStepLow}, kProbeRadius, filter)) {
        if (physics.OverlapCircle(at + engine::Vec2{0.0f, kStepHigh}, kProbeRadius, filter)) return std::nullopt;
        height = kStepHigh;
        headroom = kHeadroomHigh;
    }
    if (physics.OverlapCircle(at + engine::Vec2{0.0f, headroom}, kProbeRadius, filter)) return std::nullopt;
    return height;
}

engine::Routine StepUp(engine::SceneObject& walker, bool right, float height,
                       std::function<void(engine::Vec3 at, float forward)> landed)
{
    engine::Log::Info(std::string("DoAutStep: ") + (right ? "True" : "False"));
    co_await engine::NextFixedStep{};
    const engine::Vec3 start = walker.Position();
    const float forward = right ? 1.0f : -1.0f;
    // Each position is worked out from start, so other movement of the walker during these steps
    // is overwritten. With height 16 it rises 8, then 16, and goes forward 1.5 and 3 only after
    // that, so it clears the edge first.
    walker.SetPosition(engine::Vec3{start.x, start.y + height * 0.5f, start.z});
    co_await engine::NextFixedStep{};
    walker.SetPosition(engine::Vec3{start.x, start.y + height, start.z});
    co_await engine::NextFixedStep{};
    walker.SetPosition(engine::Vec3{start.x + 1.5f * forward, start.y + height, start.z});
    co_await engine::NextFixedStep{};
    const engine::Vec3 end{start.x + 3.0f * forward, start.y + height, start.z};
    walker.SetPosition(end);
    if (landed) landed(end, forward);
}
} // namespace WalkerAutoStep
