/*
 * Sets up process-wide state for one test, runs a world frame by frame, and puts the user folder
 * path back at the end. Each frame runs the callbacks scheduled for its number, then the
 * BeforeFrame event, then the world itself; the other stepping helpers all go through RunFrame.
 */
#include "engine/testing/HeadlessWorld.hpp"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "engine/core/Files.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Layers.hpp"

namespace engine::test {
namespace {
// The global generator as the program started, before any test drew from or seeded it.
const RandomState s_StartRandom = Random::GetState();
} // namespace

HeadlessWorld::HeadlessWorld(TimeConfig config)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/burrowmere-test-XXXXXX";
    if (char* dir = ::mkdtemp(pattern)) m_UserDir = dir;
    m_PreviousUserDir = Paths::PersistentDataPath();
    Paths::SetPersistentDataPath(m_UserDir);
    if (const char* data = std::getenv("BM_TEST_DATA_DIR"); data && *data) Paths::SetDataPath(data);
    Templates::ReloadValues();
    // Process-wide settings a previous test may have changed.
    Layers::ResetToDefaults();
    Random::SetState(s_StartRandom);
    // Built last, so the world starts under the paths, layers and random state set above.
    m_World = std::make_unique<World>(config);
}

HeadlessWorld::~HeadlessWorld()
{
    // The world goes first, while its user folder still exists and the path still points there.
    m_World.reset();
    Paths::SetPersistentDataPath(m_PreviousUserDir);
    // Errors in the removal are ignored, as a destructor must not throw.
    std::error_code ec;
    if (!m_UserDir.empty()) std::filesystem::remove_all(m_UserDir, ec);
}

void HeadlessWorld::RunFrame(double seconds)
{
    m_World->MakeCurrent();
    uint64_t next = m_World->TimeNow().frameCount + 1;
    auto range = m_Scheduled.equal_range(next);
    // Copied out and erased before any runs, so a callback may call At without disturbing the
    // loop. One added now for this same frame does not run in it. Callbacks of one frame run in
    // the order they were scheduled.
    std::vector<std::function<void()>> due;
    for (auto it = range.first; it != range.second; ++it) due.push_back(it->second);
    m_Scheduled.erase(range.first, range.second);
    for (auto& fn : due) fn();
    m_BeforeFrame.Invoke(next);
    m_World->RunFrame(seconds);
}

void HeadlessWorld::RunFrames(int frames, double seconds)
{
    for (int i = 0; i < frames; ++i) RunFrame(seconds);
}

void HeadlessWorld::StepFixed(int steps)
{
    for (int i = 0; i < steps; ++i) RunFrame(m_World->Config().fixedDeltaSeconds);
}

void HeadlessWorld::At(uint64_t frame, std::function<void()> fn) { m_Scheduled.emplace(frame, std::move(fn)); }

} // namespace engine::test
