#pragma once
// The statue altar of a sacrifice room. The hero gives up one buff or move of the run: chosen on the
// sacrifice screen, it flies into the statue's beak and is accepted; the room's doors then open, the
// beam lights (or, in the tier's last room short of three sacrifices, fails to) and the Ravada
// Vuzazi standing by speaks. One sacrifice per altar. Its doors hear it through three static
// events, each with the altar's level, and react only to their own room.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "story/questline/ISacrificeAltar.hpp"
#include "terrain/ObjectImporter.hpp"

namespace engine {
class SpriteRenderer;
}
class Animated;
class InfoBubble;
class Level;
struct UpgradeItem;

class Altar : public engine::Component, public ISacrificeAltar {
public:
    using OnOpenDoor = engine::Event<Level*>;
    using OnCloseDoor = engine::Event<Level*>;
    using OnIntruderAlert = engine::Event<Level*>;
    static inline OnOpenDoor OnOpenDoorEvent;
    static inline OnCloseDoor OnCloseTopDoorEvent;
    static inline OnIntruderAlert OnIntruderAlertEvent;

    static constexpr std::string_view kTemplateName = "Altar";
    static constexpr std::string_view kSacrificedItemTemplate = "altar sacrificed item";
    static constexpr std::string_view kItemTrailTemplate = "altar item trail";
    static constexpr std::string_view kCloseMouthAnim = "close mouth";
    static constexpr std::string_view kInputLock = "altar";
    // The list ignores choices this many fixed steps after opening (counted from 1).
    static constexpr int kFirstChoiceStep = 12;
    // The flight, in fixed steps since it started.
    static constexpr int kGlassSoundStep = 40;
    static constexpr int kGrowSoundStep = 110;
    static constexpr int kEarliestAcceptStep = 151;
    static constexpr int kLatestFlightStep = 250;
    static constexpr float kAcceptDistance = 1.0f;
    static constexpr int kMaxDust = 50;

    // Links, set by the template.
    engine::SpriteRenderer* m_Sr = nullptr;
    Animated* m_Anim = nullptr;   // the statue's, on the same object as m_Sr
    std::string m_SacrificedItem_prefab{kSacrificedItemTemplate};
    std::string m_ItemTrail_prefab{kItemTrailTemplate};
    engine::Handle<engine::SceneObject> m_LightBeam;
    engine::Handle<engine::SceneObject> m_Explosion;
    engine::Handle<engine::SceneObject> m_RavadaVuzazi;
    engine::Handle<engine::SceneObject> m_BeakPosition;
    std::vector<std::string> m_LightParticle_prefabs;
    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Handle<InfoBubble> m_NoItemInfoBubble;

    // State.
    int m_TotalDust = 0;
    Level* m_PreviousPlayerLevel = nullptr;
    int m_OpenUITimer = 0;
    int SpawnItemTimer = 0;
    bool lightBeamCor = false;   // the beam routine runs
    Level* m_Level = nullptr;
    engine::Handle<engine::SceneObject> m_SacrificedItem;
    std::string m_SacrificedItemId;
    bool ItemHasBeenUsed = false;
    bool m_TopDoorClosed = false;

    // --- What the rules read, without a scene.
    // Buffs and moves among the IDs, in order (an ID the item table lacks is left out).
    static std::vector<const UpgradeItem*> OfferableItems(const std::vector<std::string>& tempItemIds);
    // The hero's offerable temporary items.
    static std::vector<const UpgradeItem*> GetItemCatalogue();
    static bool PlayerHasAnyItem() { return !GetItemCatalogue().empty(); }
    // The flight's step length before the frame-time scale.
    static float FlightStepLength(int spawnItemTimer);
    static bool ShouldAccept(int spawnItemTimer, float distanceToBeak);
    // The tier's last room (stage 3, two altars or more in the run) fails the beam short of three.
    static bool BeamFails(int numAltarsSpawned, int stage, int sacrificeCount);
    // The altar standing in the level, if any.
    static Altar* InLevel(const Level& level);

    void Init(const ObjectImporter::INIT_DATA& data);
    void Init(Level* level);
    // The Ravada Vuzazi of the room, if it stands there, faces the hero and learns this altar.
    void SetRavadaVuzaziInLevel();
    // What the room's companion asks of its altar.
    Level* AltarLevel() const override { return m_Level; }
    engine::Vec3 AltarPosition() const override { return GetObject().Position(); }
    bool HasTakenSacrifice() const override { return ItemHasBeenUsed; }
    bool SaysNothingToOffer() const override { return ShouldRavadaVuzaziSayNoItemDialogue(); }
    void RaiseIntruderAlarm() override { IntruderAlert(); }
    void SwitchOnExplosion() override;
    bool ShouldRavadaVuzaziSayNoItemDialogue() const;
    // The bubble's action: the list opens (after 0.2 s) when there is something to give.
    void OnOpenUI();
    void OnBubbleInteraction() { OnOpenUI(); }
    void CloseUIBeforeItemSelection();
    void OnItemClicked(const UpgradeItem* item);
    void SetLayers(bool front);
    // The Ravada Vuzazi's exit with the key.
    void CloseTopDoor() override;
    void IntruderAlert();
    // Runs a delayed step by its name; an unknown name is logged.
    void RunDelayedStep(std::string_view name);
    // Schedules a delayed step this many fixed steps ahead.
    void Schedule(std::string_view name, int steps);
    void AcceptSacrifice();
    // One fixed step of the flight with the real frame time given.
    void FlightStep(float realSeconds);
    void LightBeamStep();
    bool ListOpen() const { return m_ListOpen; }
    bool ItemFlying() const { return static_cast<bool>(m_SacrificedItem) && !ItemHasBeenUsed; }
    float BeamAlpha() const { return m_BeamAlpha; }
    engine::SceneObject* RavadaVuzazi() const;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    struct Delayed {
        std::string name;
        int stepsLeft = 0;
    };
    void ListenToItemClicks(bool on);
    void SetBubbles();
    void OpenList();
    void SetDarkFilter(bool on) const;
    void SlideHud(bool inside) const;
    void SetHeroInput(bool enabled) const;
    void StartRavadaVuzaziInteraction() const;
    void MakeMote();

    std::vector<Delayed> m_Delayed;
    // The room this altar was handed to; told when the altar goes, if the room still stands.
    engine::Handle<Level> m_CompanionRoom;
    std::vector<const UpgradeItem*> m_Offer;
    engine::EventToken m_ClickToken = 0;
    bool m_ListOpen = false;
    float m_BeamAlpha = 0.0f;
    float m_BeamTime = 0.0f;
    bool m_BeamSettled = false;
    engine::Vec3 m_LastFlightMove{};
};
