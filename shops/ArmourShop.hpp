#pragma once
// Rireruz, the armour smith. In the hub he stands in his smithy once rescued and sells every armour
// whose blueprint has been found (and, for each one still locked, its blueprint item); buying a new
// one makes him forge it on the spot. He thanks the hero once for each blueprint found in runs. In a
// run he is the captive of an ambush side room, rescued once the ambush is beaten.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"
#include "items/UpgradeItem.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "ui/screens/HubArmourShopLink.hpp"

class Animated;
class InGameShop;
class InfoBubble;
class Inventory;

class ArmourShop : public engine::Component {
public:
    static constexpr std::string_view kTemplateName = "Armour_shop";
    static constexpr std::string_view kAmbushTemplateName = "Armourer";
    static constexpr std::string_view kAlwaysFound = "ARMOUR_STALWART_PLATE";
    static constexpr std::string_view kRandomArmour = "ARMOUR_RANDOM";
    static constexpr std::string_view kThankYouID = "RIRERUZ_THANK_YOU";
    static constexpr std::string_view kThankYouTerm = "Dialogues/RIRERUZ_BLUEPRINT_THANK_YOU_ALT_1";
    static constexpr std::string_view kEarthquakeTerm = "Dialogues/RIRERUZ_INTRO_ALT_DURING_EARTHQUAKE";
    static constexpr std::string_view kGreen = "<color=#6CB856>";
    static constexpr std::string_view kWhite = "<color=#FFFFFF>";
    static constexpr int kForgeLoops = 3;
    static constexpr int kForgeDeliverShowFrame = 9;
    static constexpr int kForgeDeliverEndTimer = 85;
    static constexpr float kAnvilOffsetX = -72.0f;
    static constexpr float kWalkSpeed = 2.0f;   // units a rendered frame
    // Every armour he can sell, in display order.
    static constexpr std::string_view kArmourIds[] = {
        "ARMOUR_STALWART_PLATE", "ARMOUR_FINAL_GUARD", "ARMOUR_CHANCE_SUIT", "ARMOUR_COMBO_CUIRASS",
        "ARMOUR_CONJURERS_COAT", "ARMOUR_GILDED_MAIL", "ARMOUR_WACKY_MOBILITY", "ARMOUR_ORNATE_PLATE",
        "ARMOUR_REGIMENTED_ARMOUR", "ARMOUR_BLACK_ZIROVE", "ARMOUR_RANDOM"};
    // What the profile screen's progress reads (installed once by the shops' wiring).
    static IHubArmourShop& ProfileItems();

    // The hub's smith, when one is built.
    static ArmourShop* Current();
    // The blueprint item's ID of an armour: "BLUEPRINT" + the armour ID without its "ARMOUR".
    static std::string BlueprintIdFor(std::string_view armourId);
    // One thank-you line: the template's text with "<x>"/"<X>" replaced by the green item name.
    static std::string ThankYouLine(std::string_view templateText, std::string_view itemName);
    // The first line's term of the words for the blueprint at index; "" (logged) when there are none.
    std::string BlueprintDialogueLine(int index) const;

    // Authored data, set by the template.
    std::vector<UpgradeItem> m_AllItems;
    std::vector<UpgradeItem> m_BlueprintItems;
    CharacterDialogue m_AmbushRescueDialogue{"ambush rescue"};
    CharacterDialogue m_FirstTimeThankYou{"first thanks"}, m_FirstTimeThankYouDuringEarthQuake{"first thanks earthquake"};
    std::vector<CharacterDialogue> m_BlueprintThankYou;
    // Per blueprint item (by BlueprintManager::GetRireruzDialogueIndex): where its blueprint lies.
    std::vector<CharacterDialogue> m_BlueprintDialogues;
    std::string m_IntroGuildEntry;   // its first line's term
    std::string m_ArmourBoughtLineID, m_ArmourEquipedLineID;
    // Links.
    Animated* m_Anim = nullptr;
    engine::Handle<engine::SceneObject> m_ArmourShowInHandObj;
    Animated* m_ArmourShowInHandAnim = nullptr;
    InGameShop* m_InGameShop = nullptr;
    engine::Handle<InfoBubble> m_InfoBubble;
    // State.
    int m_ScratchBeardCount = 0;
    bool m_IsHoldingVerava = false;
    bool m_IsForgingBeforeInteraction = false;
    int numForgeLoops = 0;
    std::optional<UpgradeItem> armourToForge;
    bool m_AmbushIsActivated = false;
    std::vector<std::string> m_ArmourBoughtBefore;
    bool m_HasVisitedRireruz = false;
    bool m_IsEarthquake = false;
    bool ShouldSayGuildIntroDialogue = false;
    // The opening the vendor speaks this visit (the built thanks, the earthquake line), when any.
    std::optional<CharacterDialogue> m_OpeningDialogue;

    void BindAnimations();
    // Before the first step: the offer in the hub, cowering in a run, the armours owned before.
    void SetUp();
    void SetInitialState();
    void SetInitialState(int forgeRoll);   // a draw in [0, 6): 0 forges
    void ResetItemList();
    void StartInteraction();
    void Open(bool bopping);
    void CloseShop(bool hasBoughtAnyItem);
    void SetThankYouLine(const std::string& id);
    void StartForging(const UpgradeItem& armour);
    void ShowNewArmourInHand();
    void EndForging();
    bool IsWalkingHero() const { return m_WalkingHero; }
    // One rendered frame of the walk to the anvil.
    void PlayerWalkStep();
    void CloseRescueDialogue();
    // One fixed step of the ambush room's watch: rescued once the ambush is over and the hero stands.
    void RescueStep(bool ambushRoom, bool ambushActivated, bool firstDoorOpen, bool heroOnSafeGround);
    void OnEarthquakeStart();
    void OnEarthquakeStop();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override { PlayerWalkStep(); }
    void OnDestroy() override;

private:
    bool InHub() const;
    void BuildThankYou(const std::vector<BlueprintManager::STATE>& waiting, bool seen);

    bool m_SetUp = false;
    bool m_WalkingHero = false;
    float m_WalkTargetX = 0.0f;
    engine::EventToken m_QuakeStartToken = 0, m_QuakeStopToken = 0;
};
