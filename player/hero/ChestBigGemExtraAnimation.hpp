#pragma once
// The chest item the hero holds up while collecting a treasure: what it gives, and for a relic
// chest which relic.
#include <cstdint>
#include <string>

#include "engine/core/Object.hpp"

class ChestBigGemExtraAnimation : public engine::Component {
public:
    enum class TYPE : int32_t {
        BIG_GEM = 0, EGG_NORMAL = 1, EGG_GLASS = 2, KEY_METAL = 3, KEY_WOOD = 4, KEY_GLASS = 5, RELIC = 6, BAG = 7,
        FOLLOW_BOMB = 8, KEY_SKELETON = 9, NPC_GEMS = 10, TEMP_HEART_CONTAINER = 11, MAX_MAGIC_CONTAINER = 12, GENIE_GEM = 13,
    };
    TYPE m_Type = TYPE::BIG_GEM;
    std::string m_RelicId;
    int m_NPC_GemValueOverride = 0;

    void SetRelicType(std::string relicId) { m_RelicId = std::move(relicId); }
    void DestroyAnimation();
};
