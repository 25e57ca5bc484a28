#pragma once
// A headless world for tests: a temporary user folder, the source data folder, and stepping helpers.
// Each one starts from the default layer names and matrix and the global generator's first state.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/World.hpp"

namespace engine::test {

class HeadlessWorld {
public:
    explicit HeadlessWorld(TimeConfig config = {});
    ~HeadlessWorld();
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    World& GetWorld() { return *m_World; }
    const std::filesystem::path& UserDir() const { return m_UserDir; }

    // Runs frames of exactly one fixed step each (at time scale 1).
    void StepFixed(int steps = 1);
    // Runs one frame, or several, of the given length in seconds.
    void RunFrame(double seconds);
    void RunFrames(int frames, double seconds);
    // Calls fn just before the given frame number runs (scripted input and events).
    void At(uint64_t frame, std::function<void()> fn);
    // Called before every frame (input modules hook in here).
    Event<uint64_t>& BeforeFrame() { return m_BeforeFrame; }

private:
    std::filesystem::path m_UserDir;
    std::filesystem::path m_PreviousUserDir;
    std::unique_ptr<World> m_World;
    std::multimap<uint64_t, std::function<void()>> m_Scheduled;
    Event<uint64_t> m_BeforeFrame;
};

} // namespace engine::test
