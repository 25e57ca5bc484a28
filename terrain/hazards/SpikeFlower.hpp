#pragma once
// The harmless flower a difficulty option puts in place of a spike: it bends while the hero stands
// on it and gives a hero wearing the iron boots one gem.
#include <vector>
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"
#include "engine/core/Routine.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class ITerrainLevel;

class SpikeFlower : public engine::Component {
public:
    SpikeFlower();
    ~SpikeFlower() override;
    // Every flower that exists, woken or not, in creation order.
    static const std::vector<SpikeFlower*>& Instances();
    static constexpr std::string_view kStepped = " stepped";
    static constexpr std::string_view kGemPool = "auto gem";
    static constexpr std::string_view kSparkPool = "genie spark generic";
    static constexpr int kNotSquishedFrames = 3;
    static constexpr int kAppearWaitFrames = 8;

    void Init(const ObjectImporter::INIT_DATA& data);
    void Setup(ITerrainLevel* level, const ObjectImporter::INIT_DATA& data);
    void SetAnimationType();
    void AppearParticles();
    // The hero's body touched the flower this step.
    void Squish();
    const std::string& AnimationName() const { return m_AnimName; }
    bool HasSpawnedGem() const { return m_HasSpawnedGem; }

    Animated* m_Anim = nullptr;
    engine::SpriteRenderer* m_Sr = nullptr;
    bool m_IsBig = false;
    engine::Handle<engine::SceneObject> m_Sandblock;
    engine::SceneObject* m_Spike = nullptr;
    int m_NotSquishedTimer = 0;

protected:
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void PlayBase(bool stepped, bool restart);
    void SpawnSpark(int variant, float dyMin, float dyMax);
    engine::Routine AppearRoutine();
    std::string m_AnimName = "single";
    bool m_HasSpawnedGem = false;
    bool m_HasInit = false;
    ITerrainLevel* m_Level = nullptr;
    ObjectImporter::INIT_DATA m_Data;
};
