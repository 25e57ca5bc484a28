/*
 * Parses the bytes as an input script and, when that succeeds, schedules its lines in a temporary
 * world and fires frames 1 to 4 at them.
 */
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/InputSystem.hpp"
#include "fuzz/FuzzInputs.hpp"

namespace fuzzinputs {

void RunInputScript(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto lines = engine::ParseInputScript(text, engine::DefaultInputActions(), error);
    if (!lines) return;
    engine::World* previous = engine::World::Current();
    {
        engine::World world;
        engine::InputSystem& input = world.AddSystem<engine::InputSystem>();
        engine::Event<uint64_t> beforeFrame;
        engine::InputScript script(input, beforeFrame);
        engine::ScheduleInputScript(script, input, *lines);
        // The first frames the script names run, as a scripted run would reach them.
        for (uint64_t frame = 1; frame <= 4; ++frame) beforeFrame.Invoke(frame);
    }
    // Runs after the block has destroyed the temporary world, so the caller gets back the world
    // that was current before, if there was one.
    if (previous) previous->MakeCurrent();
}

} // namespace fuzzinputs
