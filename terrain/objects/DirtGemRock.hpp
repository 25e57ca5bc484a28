#pragma once
// A gem-studded rock thrown out of a wall dirt pile: it sprays gems on every hit and breaks on the
// third. It ignores hits for its first few steps, so the hit that threw it out does not count.
#include <string_view>

#include "engine/core/Object.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "foundation/links/Hook.hpp"

namespace engine {
class SpriteRenderer;
}

class DirtGemRock : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Dirt_gem_rock";
    static constexpr std::string_view kDebrisPool = "dirtpile debris";
    static constexpr int kDebrisVariants = 5;
    static constexpr int kImmuneSteps = 5;
    static constexpr int kHitsToBreak = 3;
    static constexpr int kFlashSteps = 10;
    static void RegisterTemplate();

    void OnHitEvent(const GroundHit& hit);
    void SpawnGems(int gemValue);
    void SpawnExtraGems();
    void SpawnDebris(int num);
    // The flash's shader parameters as last written (the material is shared by the rock alone).
    float Intensity() const { return m_Intensity; }

    int m_NumHits = 0;
    int timer = 0;
    int m_FlashTimer = 0;
    engine::SpriteRenderer* m_Renderer = nullptr;
    // Thrown out in the guild's special dirt-pile room (set by the pile that threw it).
    bool m_InGuildRoom = false;
    // The current level is the guild's special dirt-pile room (gems count four times).
    static inline Hook<bool()> s_IsSpecialGuildLevel{"DirtGemRock.s_IsSpecialGuildLevel", LinkOwner::kHub};

protected:
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    void SetIntensity(float intensity, bool red);
    float m_Intensity = 0.0f;
};
