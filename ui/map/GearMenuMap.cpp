/*
 * Keeps one static path and current index for the whole program, so ResetPath or EnterOverworld
 * must run before a new run adds to it.
 */
#include "ui/map/GearMenuMap.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace {
constexpr int kThemeCount = 7;
}

void GearMenuMap::UnlockWorld(int index, int skippedCount)
{
    auto& path = m_WorldsCompleted;
    if (std::find(path.begin(), path.end(), index) != path.end()) return;
    if (skippedCount < 1) {
        path.push_back(index);
        return;
    }
    // Tops the markers up to skippedCount: {0} asked for 2 becomes {0, 8, 8}, and asked for 3
    // afterwards gains one more. The index itself is not appended here.
    const auto markers = std::count(path.begin(), path.end(), kSkippedWorldIndex);
    for (auto i = markers; i < skippedCount; ++i) path.push_back(kSkippedWorldIndex);
}

void GearMenuMap::EnterOverworld()
{
    m_CurrentWorldIndex = 0;
    m_WorldsCompleted = {0};
    engine::Log::Info("EnterOverworld");
}

void GearMenuMap::LeftOverworld() { UnlockWorld(0, 0); }

void GearMenuMap::SetCurrentWorld(int theme)
{
    if (theme >= 0 && theme < kThemeCount) m_CurrentWorldIndex = theme + 1;
}

void GearMenuMap::CompleteWorld(int theme)
{
    if (theme >= 0 && theme < kThemeCount) UnlockWorld(theme + 1, 0);
}

void GearMenuMap::ResetPath()
{
    m_CurrentWorldIndex = 0;
    m_WorldsCompleted.clear();
}
