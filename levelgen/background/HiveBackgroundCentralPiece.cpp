/*
 * Keeps a small population of bugs alive around one background piece, step by step. While the
 * piece is near the camera, a step first shows the bugs again, then on the first visit spawns a
 * batch already in flight, and on later visits counts a timer that lets single bugs out of the
 * holes. Off screen the step returns early, so the timer stands still. The list holds handles, so
 * bugs that are gone are swept out before the rest are counted.
 */
#include "levelgen/background/HiveBackgroundCentralPiece.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/background/HiveBackgroundBug.hpp"

bool HiveBackgroundCentralPiece::HasUsableHoles() const
{
    return m_Holes.size() >= 2 && m_Holes.size() == m_HolesInside.size();
}

bool HiveBackgroundCentralPiece::IsOnScreen() const
{
    const CameraController* camera = CameraController::Instance();
    // With no camera to measure against, the piece counts as visible, so its bugs still run.
    if (!camera) return true;
    const engine::Vec3 c = camera->GetObject().Position();
    const engine::Vec3 p = GetObject().Position();
    return std::abs(p.x - c.x) <= camera->WIDTH + kOffScreenMargin && std::abs(p.y - c.y) <= camera->HEIGHT + kOffScreenMargin;
}

void HiveBackgroundCentralPiece::ShowBugs(bool show)
{
    for (auto& bug : m_Bugs) {
        if (HiveBackgroundBug* b = bug.Get()) b->GetObject().SetActive(show);
    }
}

void HiveBackgroundCentralPiece::OnFixedUpdate()
{
    if (!IsOnScreen()) {
        if (m_Active) ShowBugs(false);
        m_Active = false;
        return;
    }
    if (!m_Active) {
        ShowBugs(true);
        m_Active = true;
    }
    if (!m_Populated) {
        for (int i = 0; i < kInitialBugs; ++i) SpawnBug(true);
        m_Populated = true;
        // The batch step leaves the timer alone, and the flag is up even if no bug could be made,
        // so the batch is not tried again.
        return;
    }
    ++m_Timer;
    std::erase_if(m_Bugs, [](const engine::Handle<HiveBackgroundBug>& bug) { return !bug; });
    // The limit is inclusive: with four bugs at timer 50 a fifth comes out, with five the turn
    // passes until timer 100.
    if (m_Timer % kSpawnEveryFrames == 0 && static_cast<int>(m_Bugs.size()) <= kMaxBugsForSpawn) SpawnBug(false);
}

void HiveBackgroundCentralPiece::SpawnBug(bool flying)
{
    // A bug needs a hole to leave and another to reach, and each mouth its inside point.
    if (!HasUsableHoles()) {
        if (!m_LoggedBadHoles) {
            engine::Log::Error("hive background '" + GetObject().Name() + "': " + std::to_string(m_Holes.size()) +
                               " hole mouths and " + std::to_string(m_HolesInside.size()) +
                               " inside points; it needs two or more of each, as many of one as of the other; no bugs");
            m_LoggedBadHoles = true;
        }
        return;
    }
    engine::SceneObject* object = engine::Templates::TryInstantiate(m_Bug_prefab);
    if (!object) return;
    HiveBackgroundBug* bug = object->GetComponent<HiveBackgroundBug>();
    if (!bug) bug = &object->AddComponent<HiveBackgroundBug>();
    bug->Init(*this, m_Random.Next(0, static_cast<int>(m_HolesInside.size())), flying);
    m_Bugs.emplace_back(bug);
}

void HiveBackgroundCentralPiece::RemoveBug(HiveBackgroundBug& bug)
{
    std::erase_if(m_Bugs, [&bug](const engine::Handle<HiveBackgroundBug>& h) { return h.Get() == &bug || !h; });
}
