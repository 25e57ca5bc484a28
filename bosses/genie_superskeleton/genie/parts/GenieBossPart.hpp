#pragma once
// A separate part of the genie boss (its arms): a limb that travels underground to a slot of its
// room, pushes out of the surface there, stays a while and sinks back. What a part does while out is
// left to handlers bound to its events; the part itself only runs its five-state machine.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "enemies/framework/Enemy.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "terrain/ObjectImporter.hpp"

class Animated;
class Level;

namespace engine {
class SortingGroup;
class SpriteRenderer;
} // namespace engine

namespace Enemies::Genie_Boss {

class GenieBoss;
class GenieBossPartSlotGroup;

// One emergence point of a slot group (a plain record of the group).
struct GenieBossPartSlot {
    // Walls, water stoppers and cloud blocks in front of a slot wall it in.
    static constexpr uint32_t BlockedProperties = 1048579u;

    std::string name;
    engine::Vec3 position{};        // where an emerged part stands (world)
    engine::Vec3 enterPosition{};   // behind the surface, where a part waits before emerging (world)
    engine::Vec2 direction{};
    std::string sortingLayer;       // the surface around the slot
    int sortingOrder = 0;
    engine::Event<bool> onGenieEnterEffects;   // a part arrived from another group; arg: vertically
    bool isActive = true;
    bool isBlockedOnGrid = false;
    bool isBlockedBySticker = false;
    bool occupied = false;
    int partFilter = 0;   // bit i: the part with partIndex i may use the slot
    int groupID = 0;
    // Set by a chunk's slot: both points relative to the group's object, made world points once the
    // room stands where the arena puts it (rooms are built first and moved after).
    bool placedOnGroup = false;
    engine::Vec3 localPosition{};
    engine::Vec3 localEnterPosition{};

    bool IsActive() const { return isActive && !isBlockedOnGrid && !isBlockedBySticker; }
    // The facing, made unit length on first use; a zero facing stays zero.
    engine::Vec2 Direction();
    void OnGenieEnterEffects(bool vertically) { onGenieEnterEffects.Invoke(vertically); }
    void BlockFromSticker() { isBlockedBySticker = true; }
    // Samples a 4 x 4 lattice in front of the slot; any cell off the grid or filled walls it in for good.
    void CheckBlockedOnGrid(const Level& room);

private:
    bool m_NormalizedDirection = false;
};

// A chunk object holding slots; each room keeps its groups in placement order.
class GenieBossPartSlotGroup : public engine::Component {
public:
    static constexpr float kMarkerReach = 16.0f;   // a marker this close on both axes belongs to the group
    static constexpr int kGridCheckFrame = 2;

    GenieBossPartSlotGroup();
    ~GenieBossPartSlotGroup() override;
    std::vector<GenieBossPartSlot> partSlots;
    Level* level = nullptr;
    bool hasInit = false;
    int timerFrames = 0;

    std::vector<GenieBossPartSlot>& GetSlots() { return partSlots; }
    // The builder's initialisation of the chunk object: joins that room.
    void OnInit(const ObjectImporter::INIT_DATA& data);
    // Joins the room's list (once) and names every slot with the group's identity.
    void JoinLevel(Level& room);
    // The groups of a room, in the order they joined.
    static std::vector<GenieBossPartSlotGroup*> InLevel(const Level* room);
    // Reads the room's arm markers once (on the first step at the latest): their priorities become
    // filter bits, no-arm stickers block.
    void SetUp();
    bool ContainsMarkerPos(engine::Vec3 markerPos) const;
    // World points of the slots placed on the group, from where the group's object now stands.
    void PlaceSlots();
    void BlockSlots();
    void UnblockSlots();

protected:
    void OnFixedUpdate() override;

private:
    bool m_HasSetUp = false;
};

class GenieBossPart : public engine::Component {
public:
    struct PartTakeHitData {
        Enemy::TakeHitData* takeHitData = nullptr;
        bool isBlocked = false;
        bool isCancelled = false;
    };

    // Base of the part's states: counts its steps and hides the part when its slot goes inactive.
    class PartState : public State {
    public:
        explicit PartState(GenieBossPart& owner) : part(&owner) {}
        void OnStateEnter() override;
        void OnStateExit() override;
        void CallFixedUpdateEvents(float dt);
        virtual void OnPartStateEnter() {}
        virtual void OnPartStateFixedUpdate(float dt) {}
        virtual void OnPartStateExit() {}
        virtual bool CheckCurrentSlotActive() const { return false; }

        GenieBossPart* part = nullptr;
        int stateTimerFrames = 0;

    private:
        bool SlotWentInactive() const;
    };
    class Hidden;
    class Move;
    class Appear;
    class Idle;
    class Disappear;

    static constexpr float kMoveSpeed = 800.0f;           // units per second underground
    static constexpr float kArrivedSqrDistance = 256.0f;  // within 16 units of the entry point
    static constexpr int kArrivalWaitFrames = 10;
    static constexpr int kDamagingFromIdleFrame = 10;
    static constexpr int kDisappearDelayFrames = 1;
    static constexpr int kDisappearDelayWhenHitFrames = 12;
    static constexpr int kUnhittableAfterDelayFrames = 8;
    static constexpr float kPointingDot = 0.95f;

    GenieBossPart();
    ~GenieBossPart() override;

    // Tuning and links set in the part's template.
    std::string id;
    int partIndex = 0;
    engine::SceneObject* toggleObject = nullptr;
    std::vector<engine::SceneObject*> attackTriggerObjects;
    std::vector<engine::SceneObject*> solidColliderObjects;
    std::vector<engine::SpriteRenderer*> renderers;
    Animated* animated = nullptr;
    engine::SortingGroup* sortingGroup = nullptr;
    bool delayDisappearWhenHitAndNotDefeated = false;

    engine::Event<GenieBoss*> onInit;
    engine::Event<> onStartAppear, onStartDisappear, onStartDisappearAnim, onStartIdle, onUpdateIdle, onStopIdle,
        onStartHidden;
    engine::Event<PartTakeHitData&> onHurt;
    engine::Event<> onDamageDealt;

    // State.
    bool isVisible = false;
    bool hasBeenHit = false;
    bool isMovingWithinSameGroup = false;

    virtual void Init(Enemy* bossEnemy, GenieBoss* boss);
    virtual void OnFixedUpdate(float dt);
    virtual void OnHit(PartTakeHitData& data);
    virtual void OnDamageDealt();
    void MoveToSlot(GenieBossPartSlot& slot);
    virtual void Hide(bool releaseCurrentSlot);
    void ReleaseCurrentSlot();
    void SetHittable(bool on);
    void SetDamaging(bool on);
    bool IsPointingInDirection(engine::Vec3 direction) const;
    virtual void CleanUp();

    bool IsVisible() const { return isVisible; }
    bool IsInitialised() const { return m_Init; }
    // A part built without an "idle" clip: named at Init and left hidden, never sent to a slot.
    bool IsInert() const { return m_Inert; }
    GenieBossPartSlot* CurrentSlot() const { return m_CurrentSlot; }
    StateMachine* GetStateMachine() const { return m_Machine.get(); }
    // The current state's key; empty before Init.
    bool IsInPartState(std::string_view key) const;
    PartState* CurrentPartState() const;
    const std::string& ID() const { return id; }
    int PartIndex() const { return partIndex; }

protected:
    Enemy* m_Enemy = nullptr;
    GenieBoss* m_Boss = nullptr;
    GenieBossPartSlot* m_CurrentSlot = nullptr;

private:
    void ChangePartState(std::string_view key);
    bool m_Init = false;
    bool m_Inert = false;
    std::unique_ptr<StateMachine> m_Machine;
};

class GenieBossPart::Hidden : public PartState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBossPart.Hidden";
    using PartState::PartState;
    void OnPartStateEnter() override;
    void OnPartStateExit() override;
};

class GenieBossPart::Move : public PartState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBossPart.Move";
    using PartState::PartState;
    void OnPartStateEnter() override;
    void OnPartStateFixedUpdate(float dt) override;
    void OnPartStateExit() override;

    int endDelayFrames = 0;
    bool isEnteringVertically = false;
};

class GenieBossPart::Appear : public PartState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBossPart.Appear";
    using PartState::PartState;
    void OnPartStateEnter() override;
    void OnPartStateFixedUpdate(float dt) override;
    bool CheckCurrentSlotActive() const override { return true; }
};

class GenieBossPart::Idle : public PartState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBossPart.Idle";
    using PartState::PartState;
    void OnPartStateEnter() override;
    void OnPartStateFixedUpdate(float dt) override;
    void OnPartStateExit() override;
    bool CheckCurrentSlotActive() const override { return true; }
};

class GenieBossPart::Disappear : public PartState {
public:
    static constexpr std::string_view Key = "Enemies.Genie_Boss.GenieBossPart.Disappear";
    using PartState::PartState;
    void OnPartStateEnter() override;
    void OnPartStateFixedUpdate(float dt) override;

    int delay = kDisappearDelayFrames;
};

} // namespace Enemies::Genie_Boss
