#pragma once
// Rewards credited without a touch. An auto gem ("auto gem", "auto gem npc gift") rises, flashes
// white, is credited once, holds at the top of its rise and vanishes into the counter; an auto
// potion ("auto potion") bursts out and is drunk at once (+1 magic). Both are pooled.
#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class Rigidbody;
class SpriteRenderer;
} // namespace engine

class AutoGem : public engine::Component {
public:
    static constexpr std::string_view kPool = "auto gem";
    static constexpr std::string_view kNpcGiftPool = "auto gem npc gift";
    static constexpr float kRiseSpeed = 180.0f;
    static constexpr float kFlashStep = 0.05f;

    // Registers "auto gem" and "auto gem npc gift".
    static void RegisterTemplates();

    // Returns what the gem will credit: 0 when the regimented armour cancels it (it is back in
    // the pool at once) or when it awards nothing.
    int Init(int value, engine::Vec2 vel, bool applyGrav, int holdTime, bool awardsGems, bool regimentedArmourCancelsGem);
    // The common enemy drop: a forced value below 1 draws the value from the drop rules.
    int Init(int forcedValue);
    void StartLuckySparkle() { m_LuckySparkleTimer = 1; }
    void SetSortingLayer(std::string_view sortingLayerName, int sortingOrder);
    // One step while the game is frozen (the NPC gift ring keeps moving).
    void OnNPCGiftTimeScaleBypass() { Step(); }

    int32_t Value() const { return m_Value; }
    int32_t ValueStore() const { return m_ValueStore; }
    bool ShouldCollect() const { return m_ShouldCollect; }
    float Intensity() const { return m_Intensity; }
    bool AwardsGems() const { return m_AwardsGems; }
    engine::Rigidbody* Body() const { return m_Body; }
    std::string_view SpriteName() const { return m_SpriteName; }

    bool m_IsNPCGift = false;
    int32_t m_HoldCount = 5;
    // The hub's gems are banked and saved (the shell is the bank there).
    static bool IsHubCredit();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override { Step(); }

private:
    // Run statistics: the gem's value picked up (a big one counted again).
    static void CountCollected(int value);
    static constexpr int kBigGemValue = 50;
    void Step();
    void SetValueSprite(int value);
    void Release();
    bool CancelledByRegimentedArmour() const;

    int32_t m_Value = 1;
    int32_t m_ValueStore = 0;
    float m_Intensity = 0.0f;
    bool m_ShouldCollect = false;
    bool m_ApplyGravity = false;
    bool m_AwardsGems = true;
    int32_t m_LuckySparkleTimer = 0;
    std::string_view m_SpriteName;
    engine::Rigidbody* m_Body = nullptr;
    engine::SpriteRenderer* m_Display = nullptr;
};

class AutoPotion : public engine::Component {
public:
    static constexpr std::string_view kPool = "auto potion";
    static void RegisterTemplate();
    void SetSortingLayer(std::string_view sortingLayerName, int sortingOrder);
    int32_t m_CollectTimer = 5;
    float Intensity() const { return m_Intensity; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFixedUpdate() override;

private:
    float m_Intensity = 0.0f;
    engine::Rigidbody* m_Body = nullptr;
    engine::SpriteRenderer* m_Display = nullptr;
};
