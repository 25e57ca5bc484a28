#pragma once
// The gem suck: gems spawned one by one from each origin spiral into a target, the spawned and the
// caught gems reported to the owner, which steps the effect once per fixed step.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bosses/molethief/RandomGemSequence.hpp"
#include "engine/core/Object.hpp"

class Animated;

namespace Enemies::Mole_Thief {

class HooverGem : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "mole_thief_gem";
    Animated* animated = nullptr;
    engine::Vec3 orbitCentre;
    float radius = 0.0f;
    float angle = 0.0f;
    float radiusAcceleration = 9.0f;
    int Value = 0;

    void Init(engine::Vec3 origin, engine::Vec3 target, int value);
    void UpdatePosition();
    // One step of the spiral; the effect calls it.
    void Step();
    bool IsFinished() const { return radius == 0.0f; }
    void DestroyMe();
};

class HooverGemEffect {
public:
    struct GemSpawnData {
        engine::Vec3 origin;
        RandomGemSequence gemSequence;
        GemSpawnData(engine::Vec3 o, RandomGemSequence s) : origin(o), gemSequence(std::move(s)) {}
    };
    static constexpr int gemSpawnInterval = 2;
    static constexpr float kSecondsPerGem = 0.04f;

    std::string hooverGemPrefab{HooverGem::kTemplate};
    std::vector<GemSpawnData> spawnData;
    engine::Vec3 target;
    int timerFrames = 0;
    std::vector<engine::Handle<HooverGem>> activeGems;
    std::function<void(int)> onSpawnGem;
    std::function<void(int)> onCatchGem;

    // Returns how long the spawning takes: the longest sequence's length x 0.04 s.
    float Init(const std::vector<engine::Vec3>& origins, engine::Vec3 target, const std::vector<int>& totalValues,
               const RandomGemSequence::ValueWeights& valueWeights, std::function<void(int)> onSpawn,
               std::function<void(int)> onCatch);
    void OnFixedUpdate();
    bool IsFinished() const;

private:
    std::vector<int> m_InFlightValues;   // values of gems whose object could not be made
};

} // namespace Enemies::Mole_Thief
