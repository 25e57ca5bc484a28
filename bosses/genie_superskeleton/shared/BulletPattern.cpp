/*
 * Counts time up to the wave delay, turns the wave into angles and fires one pooled bullet per
 * angle. Init must hand over the pool first: without one, waves are still counted but no bullet
 * appears. After the last wave isDone stops further steps, and the object stays until Remove
 * destroys it.
 */
#include "bosses/genie_superskeleton/shared/BulletPattern.hpp"

#include "bosses/genie_superskeleton/shared/Bullet.hpp"
#include "engine/core/Log.hpp"
#include "foundation/assets/LocalPool.hpp"

void BulletPattern::CalculateBulletAngles(const BulletWave& w, const std::function<void(float)>& onFindAngle)
{
    if (w.numClumps <= 0 || w.numInClump <= 0) return;
    // Degrees left over once the clumps have taken their share, split evenly between them. Four
    // clumps of 3 bullets 10 degrees apart take 10 * 2 * 4 = 80, so 280 / 4 = 70 follows each
    // clump: 0, 10, 20, then 90, 100, 110 and so on.
    const float gap = 360.0f - w.angleWithinClump * static_cast<float>(w.numInClump - 1) * static_cast<float>(w.numClumps);
    if (gap < 0.0f) engine::Log::Error("bullet pattern: clumps are too big");
    float a = static_cast<float>(w.initialAngle);
    for (int c = 0; c < w.numClumps; ++c) {
        for (int b = 0; b < w.numInClump; ++b) {
            onFindAngle(a);
            if (b + 1 < w.numInClump) a += w.angleWithinClump;
        }
        a += gap / static_cast<float>(w.numClumps);
    }
}

void BulletPattern::CalculateBulletAngles(const std::function<void(float)>& onFindAngle) const
{
    CalculateBulletAngles(wave, onFindAngle);
}

void BulletPattern::Init(LocalPool* p, std::string k, Level* l)
{
    pool = p;
    key = std::move(k);
    level = l;
}

void BulletPattern::Step(float stepSeconds)
{
    if (isDone) return;
    timerSeconds += stepSeconds;
    if (timerSeconds < waveDelaySeconds) return;
    // Zeroed rather than reduced by the delay, so a long step fires one wave and drops the surplus
    // time.
    timerSeconds = 0.0f;
    ++numWavesSpawned;
    if ((wave.numClumps <= 0 || wave.numInClump <= 0) && !m_LoggedEmpty) {
        m_LoggedEmpty = true;
        engine::Log::Warning("bullet pattern '" + GetObject().Name() + "': a wave of no bullets; nothing fired");
    }
    CalculateBulletAngles([this](float angle) { SpawnBulletAtAngle(angle); });
    if (numWavesSpawned >= numWaves) isDone = true;
}

void BulletPattern::SpawnBulletAtAngle(float angle)
{
    if (!pool) return;
    engine::SceneObject* object = pool->Create(key, GetObject().Position());
    if (!object) return;
    if (Bullet* bullet = object->GetComponent<Bullet>()) bullet->Fire(angle, bulletTrajectory, level);
}

void BulletPattern::Remove()
{
    if (m_Removed) return;
    m_Removed = true;
    pool = nullptr;
    level = nullptr;
    bulletTrajectory.reset();
    engine::Destroy(&GetObject());
}
