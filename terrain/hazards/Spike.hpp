#pragma once
// A spike tile whose picture follows its spiky neighbours. The flower that may replace it waits,
// switched off, inside the same template.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Value.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class ITerrainLevel;

// Marks the cursed particle effect a spike carries, switched on with the cursed spike damage.
class CursedSpikeEffect : public engine::Component {};

// The neighbour picture shared by spikes and small flowers.
struct SpikeNeighbours {
    bool previous = false;
    bool next = false;
    // "middle", "right", "left" or "single" for the rotation.
    std::string_view Picture(int rotation) const;
    static SpikeNeighbours Find(const ITerrainLevel& level, int xT, int yT, int rotation);
};

class Spike : public engine::Component {
public:
    static constexpr std::string_view kParticlePool = "spike particle";
    static constexpr int kSpecialRoomGenieBoss = 18;
    static constexpr int kParticleForcedFrames = 110;
    static constexpr int kParticleEarliestFrames = 20;
    static constexpr int kParticleOdds = 70;

    // Adds the spike, its flower (under a switched-off holder) and the import hook to a spike template;
    // values are the template's authored values ("flowerIsBig").
    static void Build(engine::SceneObject& root, std::string_view templateName = "Spike", const engine::Value& values = {});

    void Init(const ObjectImporter::INIT_DATA& data);
    void Setup(ITerrainLevel* level, const ObjectImporter::INIT_DATA& data);
    void SetAnimationType();
    const std::string& AnimationName() const { return m_AnimName; }

    engine::SpriteRenderer* m_Sr = nullptr;
    Animated* m_Anim = nullptr;
    ITerrainLevel* m_Level = nullptr;
    int m_XT = 0;
    int m_YT = 0;
    int m_Rotation = 0;
    engine::SceneObject* m_SpikeFlower = nullptr;   // the flower's holder
    int m_LastParticleTimer = 0;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    std::string m_AnimName;
};
