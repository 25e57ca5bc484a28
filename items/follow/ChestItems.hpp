#pragma once
// The items the hero holds up out of a chest ("chest big gem collect", "chest key metal collect",
// ...), and the ring of gems a character's gift spins around its held item.
#include <vector>

#include "engine/core/Object.hpp"

class AutoGem;
class ChestBigGemExtraAnimation;

class ChestNpcGemRing : public engine::Component {
public:
    static constexpr int kRingGems = 8;
    static constexpr int kRingGemValue = 10;
    static constexpr int kCentreGemValue = 100;
    static constexpr int kCentreHold = 5;
    static constexpr float kTargetRadius = 24.0f;

    static void RegisterTemplates();

    struct RingGem {
        engine::Handle<AutoGem> gem;
        int index = 0;
    };
    const std::vector<RingGem>& Ring() const { return m_NPC_RingGems; }
    float Radius() const { return m_NPC_Radius; }

    float m_NPC_Delta = 0.0f;
    float m_NPC_RotVel = 18.0f;
    float m_NPC_Radius = 6.0f;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void InitNPCGems();
    ChestBigGemExtraAnimation* m_Item = nullptr;
    std::vector<RingGem> m_NPC_RingGems;
};
