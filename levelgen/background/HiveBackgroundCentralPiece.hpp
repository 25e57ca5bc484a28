#pragma once
// A hive background piece whose holes let bugs out to wander and crawl back in. The bugs freeze
// and hide while the piece is off screen.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"

class HiveBackgroundBug;

class HiveBackgroundCentralPiece : public engine::Component {
public:
    static constexpr int kSpawnEveryFrames = 50;
    static constexpr int kMaxBugsForSpawn = 4;
    static constexpr int kInitialBugs = 4;
    static constexpr float kOffScreenMargin = 110.0f;

    // Hole mouths and the points inside them, one of each per hole (local to the piece).
    std::vector<engine::Vec3> m_Holes;
    std::vector<engine::Vec3> m_HolesInside;
    std::string m_Bug_prefab;
    std::vector<engine::Handle<HiveBackgroundBug>> m_Bugs;
    int m_Timer = 0;
    bool m_Populated = false;
    bool m_Active = false;

    void SetRandomSeed(int seed) { m_Random = engine::SystemRandom(seed); }
    engine::SystemRandom& Random() { return m_Random; }
    void RemoveBug(HiveBackgroundBug& bug);
    // Enough holes, and a mouth for every inside point.
    bool HasUsableHoles() const;

protected:
    void OnFixedUpdate() override;

private:
    bool IsOnScreen() const;
    void ShowBugs(bool show);
    void SpawnBug(bool flying);

    engine::SystemRandom m_Random;
    bool m_LoggedBadHoles = false;
};
