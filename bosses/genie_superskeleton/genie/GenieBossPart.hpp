#pragma once
// A separate part of the genie boss (its arms): what the boss and its states ask of one. The part's
// own five-state machine, its trips between slots and its hit reactions are built on top of this
// base; until then a part stays hidden, blocks and cancels nothing, and needs no step.
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"

class Level;

namespace Enemies::Genie_Boss {

class GenieBoss;
class GenieBossPartSlotGroup;

// One emergence point of a slot group (a plain record of the group).
struct GenieBossPartSlot {
    engine::Vec3 position{};
    engine::Vec3 enterPosition{};
    engine::Vec2 direction{};
    bool isActive = true;
    bool isBlockedOnGrid = false;
    bool isBlockedBySticker = false;
    bool occupied = false;
    int partFilter = 0;   // bit i: the part with partIndex i may use the slot
    int groupID = 0;

    bool IsActive() const { return isActive && !isBlockedOnGrid && !isBlockedBySticker; }
};

// A chunk object holding slots; each room keeps its groups in placement order.
class GenieBossPartSlotGroup : public engine::Component {
public:
    GenieBossPartSlotGroup();
    ~GenieBossPartSlotGroup() override;
    std::vector<GenieBossPartSlot> partSlots;
    Level* level = nullptr;

    std::vector<GenieBossPartSlot>& GetSlots() { return partSlots; }
    // Joins the room's list (once) and names every slot with the group's identity.
    void JoinLevel(Level& room);
    // The groups of a room, in the order they joined.
    static std::vector<GenieBossPartSlotGroup*> InLevel(const Level* room);
};

class GenieBossPart : public engine::Component {
public:
    struct PartTakeHitData {
        Enemy::TakeHitData* takeHitData = nullptr;
        bool isBlocked = false;
        bool isCancelled = false;
    };

    std::string id;
    int partIndex = 0;
    std::vector<engine::SceneObject*> solidColliderObjects;
    bool isVisible = false;

    virtual void Init(Enemy* bossEnemy, GenieBoss* boss)
    {
        m_Enemy = bossEnemy;
        m_Boss = boss;
    }
    virtual void OnFixedUpdate(float dt) {}
    virtual void OnHit(PartTakeHitData& data) {}
    virtual void OnDamageDealt() {}
    virtual void Hide(bool releaseCurrentSlot)
    {
        isVisible = false;
        if (releaseCurrentSlot) ReleaseCurrentSlot();
    }
    void ReleaseCurrentSlot()
    {
        if (m_CurrentSlot) m_CurrentSlot->occupied = false;
        m_CurrentSlot = nullptr;
    }
    virtual void CleanUp()
    {
        m_Enemy = nullptr;
        m_Boss = nullptr;
        m_CurrentSlot = nullptr;
    }
    bool IsVisible() const { return isVisible; }
    GenieBossPartSlot* CurrentSlot() const { return m_CurrentSlot; }

protected:
    Enemy* m_Enemy = nullptr;
    GenieBoss* m_Boss = nullptr;
    GenieBossPartSlot* m_CurrentSlot = nullptr;
};

} // namespace Enemies::Genie_Boss
