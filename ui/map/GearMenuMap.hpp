#pragma once
// The path of the current run on the world maps (pause menu and end-of-run panel): the surface,
// then every world completed or skipped, then the world the hero is in. Only the shared path is
// built so far; the maps that draw it come with the gear menu.
#include <vector>

class GearMenuMap {
public:
    // Map worlds: 0 the surface, theme + 1 for the seven themes, then the skipped-world marker.
    static constexpr int kMapWorldCount = 9;
    static constexpr int kSkippedWorldIndex = kMapWorldCount - 1;

    static inline int m_CurrentWorldIndex = 0;
    static inline std::vector<int> m_WorldsCompleted;

    // Appends a world once. A deeper start (skippedCount of 1 or more) shows one skipped marker per
    // skipped tier; asking again for the same start adds no more markers.
    static void UnlockWorld(int index, int skippedCount);
    static void EnterOverworld();
    static void LeftOverworld();
    // Theme 0 to 6; other values leave the current world.
    static void SetCurrentWorld(int theme);
    // The world of theme 0 to 6 joins the path as completed; other values change nothing.
    static void CompleteWorld(int theme);
    static void ResetPath();
};
