#pragma once
// A pattern of bullets: waves, each a ring of clumps spread round the full circle, fired from the
// pattern's position with bullets taken from its owner's pool. Its meta pattern steps it.
#include <functional>
#include <string>

#include "bosses/genie_superskeleton/shared/BulletTrajectory.hpp"
#include "engine/core/Object.hpp"

class Level;
class LocalPool;

struct BulletWave {
    int initialAngle = 0;
    int numClumps = 0;
    float angleWithinClump = 30.0f;
    int numInClump = 0;
};

class BulletPattern : public engine::Component {
public:
    // Each angle of one wave, in order. Clumps that together exceed the circle log "clumps are too
    // big" and are reported all the same.
    static void CalculateBulletAngles(const BulletWave& wave, const std::function<void(float)>& onFindAngle);
    void CalculateBulletAngles(const std::function<void(float)>& onFindAngle) const;

    void Init(LocalPool* pool, std::string key, Level* level);
    // One fixed step of stepSeconds; called by the meta pattern, not by the world.
    void Step(float stepSeconds);
    bool IsDone() const { return isDone; }
    void Remove();
    void SpawnBulletAtAngle(float angle);

    // Authored.
    BulletSections bulletTrajectory;
    BulletWave wave;
    float waveDelaySeconds = 1.0f;
    int numWaves = 0;

    // Progress.
    float timerSeconds = 0.0f;
    int numWavesSpawned = 0;
    bool isDone = false;
    LocalPool* pool = nullptr;
    std::string key;
    Level* level = nullptr;

private:
    bool m_LoggedEmpty = false;
    bool m_Removed = false;
};
