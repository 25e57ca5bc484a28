#pragma once
// The travelling merchant in the hub: Didarod's wagon, drawn by a beetle, in the left part of the
// overworld. It rolls in the first time the hero comes there after a first run and stays from then
// on; it may hold one free buff a genie's wish granted (InGameShop, DIDAROD_OVERWORLD).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"

namespace engine {
class Collider;
}
class Animated;
class InGameShop;
class InfoBubble;

class DidarodShop : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Didarod_wagon";
    static constexpr std::string_view FREE_BUFF = "free buff";
    static constexpr std::string_view SCHEDULED = "scheduled";
    static constexpr std::string_view HAS_SEEN_DIDAROD_ENTER = "has seen didarod enter";
    static constexpr std::string_view kLevelLeft = "lvl_overworld_left";
    // The entry: the wagon rolls one unit per step of presence from off screen to its rest.
    static constexpr float kEntryStartX = -450.0f;
    static constexpr float kEntrySeenX = -260.0f;
    static constexpr float kEntryRestX = -70.0f;
    static constexpr float kBopVelocity = 520.0f;
    // The roof springs: a hero coming down leaves as fast as he landed, and never slower than this.
    static constexpr float kRoofMinSpring = 300.0f;

    // "free buff" holds "scheduled" or an item ID (absent counts as empty).
    static bool HasFreeItemBeenScheduledOrAssigned();
    static bool FreeItemIsScheduled();
    static std::string GetFreeItemId();
    // The first offer built while the buff is scheduled gives it to one of the shown items, drawn at
    // random, and saves its ID; the same item stays free across program runs until bought. "" when
    // nothing was scheduled or nothing is shown.
    static std::string AssignScheduledFreeBuff(const std::vector<UpgradeItem>& shown);
    // The current wagon in the hub, when one is built.
    static DidarodShop* Current();
    // The hub's set-up: the current wagon takes its state and its free buff.
    static void InitCurrent();

    // Links, set by the template.
    Animated* m_Anim = nullptr;          // the wagon's
    Animated* m_DidarodAnim = nullptr;
    Animated* m_BeetleAnim = nullptr;
    engine::Handle<engine::SceneObject> m_Wagon;
    engine::Handle<engine::SceneObject> m_Didarod;
    engine::Handle<engine::SceneObject> m_Beetle;
    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Collider* m_BouncyCollider = nullptr;
    engine::Collider* m_BoxCollider = nullptr;
    InGameShop* m_InGameShop = nullptr;
    // State.
    bool m_HasThrownParticles = false;
    // Reset by the entry and never advanced: the step sound stays at its quietest.
    int m_StepCount = 0;
    bool ShouldOfferFreeBuff = false;

    void Init();
    void SetWagonState();
    void SetWagonPresent(bool present);
    void SetWagonBouncyCollision(bool enabled);
    void WagonEnters();
    bool IsMoving() const { return m_Moving; }
    bool IsWaitingToEnter() const { return m_WaitingToEnter; }
    float WagonX() const;
    // One fixed step of the entry: the wagon moves only while the hero is in the left part and the
    // camera is still.
    void MoveStep();
    // One rendered frame of the wait for the hero to come to the left part.
    void WaitForEnterSceneStep();
    float BeetleStepVolume() const;

    void Open(bool bopping);
    void Close(bool hasBoughtAnyItem);
    void OnBopBeetle(bool bopped);
    void OnBootBounceOnBeetle();
    // The upward speed the roof gives a hero moving down at verticalVelocity; 0 (no spring) while he rises.
    static float RoofSpring(float verticalVelocity);
    // A hero's body has touched the roof: he springs off it while its bouncy collision is on.
    void OnHeroTouchesRoof();
    // Whether the free-buff sparkle shows this frame: a 1 in 40 draw or every 40th stage step.
    static bool SparklesThisFrame(int draw, int stageTimer) { return draw == 0 || stageTimer % 40 == 0; }

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void AttachAnimationHandlers();
    void Sparkle();
    bool HeroInLeftPartAndCameraStill() const;

    bool m_Moving = false;
    bool m_WaitingToEnter = false;
    bool m_Initialised = false;
};

// The wagon's roof: a hero's body touching it is sprung back up by the wagon.
class DidarodWagonRoof : public engine::Component {
public:
    DidarodShop* m_Wagon = nullptr;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

// The strip of small item icons over the merchant's shop screen.
class DidarodUITopItems : public engine::Component {
public:
    static constexpr float kIconSpacing = 18.0f;
    static constexpr std::string_view kMissingIconError = "No Didarod UI item corresponding to ID: ";

    // The icon template (a child is made per item when empty).
    std::string m_Item_pefab;
    std::vector<UpgradeItem> m_UpgradeItems;
    std::vector<engine::Handle<engine::SceneObject>> m_Items;
    std::vector<std::pair<std::string, engine::Handle<engine::SceneObject>>> m_ItemsByID;

    void AddItem(const UpgradeItem* item, bool effect);
    void RemoveItem(const UpgradeItem& item);
    void RemoveAllItems();
    // False (and the error logged) when no icon shows the ID.
    bool ToggleItemGreyOut(std::string_view id, bool on);
    engine::SceneObject* IconFor(std::string_view id) const;
    // The strip follows a list: icons of items no longer in it go, new ones come (shaking when effect).
    void ShowItems(const std::vector<const UpgradeItem*>& items, bool effect);
};
