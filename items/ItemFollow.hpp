#pragma once
// A key, egg or bomb that trails the hero in the inventory's follow chain. Only the state the
// chain reads and writes lives here so far: the kind, the lag behind the hero, the transition flag
// and the draw order; following the hero's path, dropping and breaking come with the follow items.
#include <cstdint>

#include "engine/core/Object.hpp"

class ItemFollow : public engine::Component {
public:
    enum class TYPE : int32_t {
        KEY_METAL = 0, KEY_WOOD = 1, KEY_GLASS = 2, EGG = 3, EGG_GLASS = 4, KEY_RELIC = 5, BOMB = 6,
        KEY_SKELETON = 7, KEY_ZIROVEMARE = 8, EGG_ZIROVEMARE = 9, BOMB_WOOD = 10, KEY_GENIE_CAGE = 11,
    };

    static bool IsOrdinaryKey(TYPE type);
    static bool IsEgg(TYPE type);

    // Whether the chain may let it go now.
    bool CanBeDropped() const { return m_CanBeDropped; }
    // Leaves the chain into the level (the fall comes with the follow items).
    void Drop(bool fromHit, bool playSound);

    TYPE m_Type = TYPE::KEY_METAL;
    int32_t m_FrameDelay = 10;
    bool m_InTransition = false;
    bool m_HideForCutscene = false;
    int32_t m_SortingOrder = 0;
    bool m_CanBeDropped = true;
    bool m_Dropped = false;
};
