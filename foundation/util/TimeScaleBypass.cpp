/*
 * Keeps freezes in the current stage's list and lets components fire their events each frame while
 * the list holds one. Freezing adds an entry and stops scaled time, unfreezing only removes
 * entries, and OnUpdate reads the list. Elapsed time comes from the unscaled clock, since the
 * scaled one stands still.
 */
#include "foundation/util/TimeScaleBypass.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"

void TimeScaleBypass::FreezeGame(std::string_view id, CATEGORY category)
{
    IStageLink* stage = StageLink::Current();
    if (!stage) {
        engine::Log::Error("freeze '" + std::string(id) + "' asked with no stage to hold it; the world keeps running");
        return;
    }
    FreezeList& list = stage->FreezeList();
    if (list.find(id) != list.end()) return;
    engine::Time::SetTimeScale(0.0);
    list.emplace(std::string(id), FreezeData{std::string(id), category});
}

void TimeScaleBypass::UnfreezeGame(std::string_view id)
{
    IStageLink* stage = StageLink::Current();
    if (!stage) return;
    FreezeList& list = stage->FreezeList();
    // The keys are copied first because erasing an entry would invalidate the iterator of a loop
    // running over the map itself.
    std::vector<std::string> keys;
    for (const auto& [key, data] : list) keys.push_back(key);
    for (const std::string& key : keys) {
        auto it = list.find(key);
        if (it != list.end() && it->second.id == id) list.erase(it);
    }
}

bool TimeScaleBypass::IsHeld(std::string_view id)
{
    IStageLink* stage = StageLink::Current();
    return stage && stage->FreezeList().find(id) != stage->FreezeList().end();
}

void TimeScaleBypass::OnStart() { m_LastFrameTime = static_cast<float>(engine::Time::UnscaledTime()); }
void TimeScaleBypass::OnEnable() { m_LastFrameTime = static_cast<float>(engine::Time::UnscaledTime()); }

void TimeScaleBypass::OnUpdate()
{
    const float now = static_cast<float>(engine::Time::UnscaledTime());
    IStageLink* stage = StageLink::Current();
    const bool paused = stage && stage->IsPaused();
    if (paused && !m_BypassPaused) {
        // Moving the mark on during a pause keeps the pause out of the next measured delta.
        m_LastFrameTime = now;
        return;
    }
    bool frozen = stage && !stage->FreezeList().empty();
    if (frozen) {
        for (const auto& [key, data] : stage->FreezeList()) {
            // A single UI_ONLY freeze holds back an untagged object, even when an ALL freeze is
            // held beside it.
            if (data.category == CATEGORY::UI_ONLY && !GetObject().CompareTag(kUiTag)) {
                frozen = false;
                break;
            }
        }
    }
    if (frozen || (m_BypassPaused && paused)) {
        m_DeltaTime = now - m_LastFrameTime;
        m_FreezeEvent.Invoke();
        m_FreezeEventWithDeltaTime.Invoke(m_DeltaTime * (m_IgnoreAccessibilitySpeed ? 1.0f : StageLink::GameSpeed()));
    }
    m_LastFrameTime = now;
}
