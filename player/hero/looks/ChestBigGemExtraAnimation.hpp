#pragma once
// The chest item the hero holds up while collecting a treasure: what it gives, and for a relic
// chest which relic. Its spark background spins and shrinks away; the end of the treasure
// sequence removes whichever item is shown.
#include <cstdint>
#include <string>

#include "engine/core/Object.hpp"

class Animated;

class ChestBigGemExtraAnimation : public engine::Component {
public:
    enum class TYPE : int32_t {
        BIG_GEM = 0, EGG_NORMAL = 1, EGG_GLASS = 2, KEY_METAL = 3, KEY_WOOD = 4, KEY_GLASS = 5, RELIC = 6, BAG = 7,
        FOLLOW_BOMB = 8, KEY_SKELETON = 9, NPC_GEMS = 10, TEMP_HEART_CONTAINER = 11, MAX_MAGIC_CONTAINER = 12, GENIE_GEM = 13,
    };
    static constexpr float kSparkHideScale = 0.15f;

    TYPE m_Type = TYPE::BIG_GEM;
    std::string m_RelicId;
    int m_NPC_GemValueOverride = 0;
    Animated* m_Anim = nullptr;
    engine::SceneObject* m_SparkBackground = nullptr;
    engine::SceneObject* m_SpriteObject = nullptr;
    float m_SpinSpeed = 50.0f;    // degrees per second
    float m_ScaleSpeed = 0.98f;   // factor per frame
    // Shared by every held item: set, whichever is shown goes.
    static inline bool removeMe = false;

    void SetRelicType(std::string relicId) { m_RelicId = std::move(relicId); }
    void SetNPCGemValueOverride(int value) { m_NPC_GemValueOverride = value; }
    void DestroyAnimation();
    // The spark background is hidden once it has shrunk below kSparkHideScale.
    bool SparkBackgroundHidden() const;

protected:
    void OnStart() override;
    void OnUpdate() override;
};
