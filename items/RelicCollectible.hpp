#pragma once
// One relic object: carried by the hero (inactive, under the hero) or, with the relic pickup,
// lying in a level. It keeps its own magic, so a relic dropped and picked up again keeps its points.
#include <cstdint>

#include "engine/core/Object.hpp"

struct UpgradeItem;

class RelicCollectible : public engine::Component {
public:
    static constexpr int32_t kMaxMagicPoints = 99;
    static constexpr int32_t MaxGenieMagicPoints = 100;

    const UpgradeItem* Item() const { return m_Item; }
    // The item and its grime (mud cover index below 0 is clean).
    void SetItem(const UpgradeItem* item, int mudCoverIndex);
    bool IsGrimey() const { return m_MudCoverIndex >= 0; }
    int32_t MudCoverIndex() const { return m_MudCoverIndex; }

    int32_t MagicPoints() const { return m_MagicPoints; }
    // Clamped to 0..99.
    void SetMagicPoints(int32_t points);
    int32_t GenieMagicPoints() const { return m_GenieMagicPoints; }
    // Clamped to 0..100.
    void SetGenieMagicPoints(int32_t points);

    bool UseGenieMagic = false;
    bool m_Dropped = false;

private:
    const UpgradeItem* m_Item = nullptr;
    int32_t m_MudCoverIndex = -1;
    int32_t m_MagicPoints = 0;
    int32_t m_GenieMagicPoints = 0;
};
