#pragma once
// The hub's campfire in the left room: its look follows the player's progress ("total runs"), it
// seats a company of characters (fixed while the fire is built, then a weighted random group), leaves
// free seats to a figure companion, points at whoever of the company speaks, brings in the character
// who asks the hero over while the fire is being built, and schedules the characters who stroll
// across the room (the walk-ons).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/util/OverlappingRequest.hpp"
#include "hub/AppearInOverworldCondition.hpp"
#include "hub/campfire/CampfireGroup.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class CampfireSpeakerPointer;
class Level;
class NPC;
class PromptFire;
class WalkOn;

class CampfireManager : public engine::Component {
public:
    using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;
    using Group = ::CampfireGroup;

    static constexpr std::string_view kTemplateName = "Campfire";
    static constexpr std::string_view kTinkSound = "tink";
    static constexpr float kTinkVolume = 0.4f;
    static constexpr float kTinkMinPitch = 1.0f;
    static constexpr float kTinkMaxPitch = 1.2f;
    static constexpr int kTinkPriority = 128;
    static constexpr float kTinkScreenMargin = 48.0f;
    static constexpr int kSwordSortingOrder = 9;
    // The frames of the sword's "sit idle" on which it strikes the fire's flint.
    static constexpr int kTinkFrames[] = {147, 231, 249, 267, 327, 331, 335, 339, 343, 347, 356, 360};
    static constexpr int kSeatCount = 4;
    // Walk-on schedule.
    static constexpr int kSpawnStepFrames = 50;
    static constexpr int kRetryFrames = 25;
    static constexpr int kRestFrames = 150;
    static constexpr std::string_view kNumberOfWalkOnsLog = "Number of walk ons to spawn: ";
    static constexpr std::string_view kAllWalkOnsInPlay = "All WalkOns are currently in play!";

    // One candidate walk-on: the character, its pace and when it may be cast, and what it says.
    struct WalkOnTemplate {
        CHARACTER_ID character = CHARACTER_ID::MINER_GREEN;
        float walkSpeed = 10.0f;
        AppearInOverworldCondition condition;
        std::vector<CharacterDialogue> dialogues;
    };

    static CampfireManager* Instance() { return s_Instance; }
    // The sword's strike is heard from within this reach of the screen's edges (both ends included).
    static bool IsTinkHeard(float x, float screenLeft, float screenRight)
    {
        return x >= screenLeft - kTinkScreenMargin && x <= screenRight + kTinkScreenMargin;
    }
    // Developer switch: every visit casts as many walk-ons as there are candidates.
    static inline bool AlwaysSpawnMaxWalkOns = false;

    // Authored.
    bool DEBUG = false;
    std::vector<Group> campfireGroups;
    std::vector<engine::Handle<engine::SceneObject>> campfireSeatPositions;
    // The figure companion's seat under each seat position.
    std::vector<engine::Handle<engine::SceneObject>> amiiboSeats;
    engine::Handle<CampfireSpeakerPointer> campfireSpeakerPointer;
    std::vector<WalkOnTemplate> walkOns;
    float walkOnSpawnHeight = 0.0f;
    float walkOnBoundsMin = 0.0f;
    float walkOnBoundsMax = 0.0f;
    float walkOnInteractMin = 0.0f;
    float walkOnInteractMax = 0.0f;
    Group npcsBuildingFireGroup;
    Group npcsBuiltFireGroup;
    engine::Handle<engine::SceneObject> npcPromptingCampfirePosition;
    std::string npcPromptingCampfirePrefab;
    engine::Handle<engine::SceneObject> tunnelCentre;
    // Where the well's centre lies in its room (authored in another room than the campfire's).
    std::string tunnelCentreRoom;
    engine::Vec3 tunnelCentreInRoom{};
    // The walk-on area is authored from the campfire's spot; it becomes world units once placed.
    bool walkOnAreaIsLocal = false;
    std::vector<engine::Handle<engine::SceneObject>> m_ObjectsToHideWhenCampfireNotPresent;
    std::vector<engine::Handle<engine::SceneObject>> m_ObjectsToShowWhenCampfireNotPresent;
    std::vector<engine::Handle<engine::SceneObject>> m_FireflyLights;
    std::vector<engine::Handle<engine::SceneObject>> m_UnlitCampfireObjects;

    // --- The campfire ---------------------------------------------------------------------------
    void InitCampfire();
    void ResetCampfire();
    void HideCampfire();
    void ShowUnlitCampfire();
    // A given group sits without any test; none draws among the eligible groups.
    void ChooseCampfireGroup(const Group* forcedGroup);
    void UpdateAmiiboSeats();
    void HideNPCs(bool hide);
    void OnStartDialogueWithCampfireGroup();
    void ListenForChangeSpeaker();
    void StopListeningForChangeSpeaker();
    void OnChangeSpeaker(CHARACTER_ID characterID);
    NPC* GetNPCInSeat(int seatIndex) const;
    bool IsAtCampfire(const NPC& npc) const;

    const std::vector<engine::Handle<NPC>>& curCampfireNPCs() const { return m_CurCampfireNPCs; }
    const Group* CurGroup() const { return m_CurGroup; }
    bool CampfireHidden() const { return m_CampfireHidden; }
    bool UnlitCampfireHidden() const { return m_UnlitCampfireHidden; }
    bool IsHidingNPCs() const { return m_HideNPCRequests.IsRequested(); }
    bool IsListeningForChangeSpeaker() const { return m_IsListeningForChangeSpeaker; }
    bool IsAmiiboSeatOn(int seatIndex) const;
    PromptFire* Prompter() const { return m_Prompter.Get(); }
    const std::vector<engine::Handle<engine::SceneObject>>& CampfireSeatPositions() const { return campfireSeatPositions; }
    std::optional<float> TunnelCentreX() const;

    // --- Walk-ons -------------------------------------------------------------------------------
    void InitWalkons();
    void ResetWalkons();
    void ChooseWalkOns();
    void SetNextWalkonSpawnTime();
    bool HasWalkon(const WalkOn& walkOn) const;
    bool HasWalkonCharacter(const NPC& npc) const;
    bool CanSpawnWalkon() const;
    void TrySpawnWalkOn();
    std::vector<WalkOn*> GetWalkonsNotWalking() const;
    std::vector<WalkOn*> GetFreeWalkons() const;
    std::vector<WalkOn*> CurWalkOns() const;
    void OnDeactivate();
    void OnReactivate();
    // A change of the stage's room without a pan (the hub's rooms open into each other) counts as a
    // pan that has just ended.
    void FollowRoomChange();
    // Developer: walk-on i (counted from 1) walks now; 0 the first one not cast.
    void AddWalkOn(int i);

    float SpawnHeight() const { return walkOnSpawnHeight; }
    float BoundsMin() const { return walkOnBoundsMin; }
    float BoundsMax() const { return walkOnBoundsMax; }
    float InteractMin() const { return walkOnInteractMin; }
    float InteractMax() const { return walkOnInteractMax; }
    bool WalkOnsActive() const { return m_WalkOnsActive; }
    bool Transitioning() const { return m_Transitioning; }
    bool HasEnteredOverworldLeft() const { return m_HasEnteredOverworldLeft; }
    int SpawnTimer() const { return m_SpawnTimer; }
    int NextSpawnTime() const { return m_NextSpawnTime; }

    // --- Developer ------------------------------------------------------------------------------
    // Group i (counted from 1) sits without any test; 0 the group after the seated one.
    void CampfireGroup(int i);
    void DebugCycleCampfire();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    Level* CampfireLevel() const;
    void PlaceAuthoredPoints();
    void SeatGroup(const Group& group);
    void StrikeSwordOnFrames(NPC& sword);
    void CreatePrompter();
    WalkOn* CreateWalkOn(const WalkOnTemplate& candidate);
    bool IsEligible(const Group& group) const;
    void ConsoleLine(const std::string& line) const;

    static inline CampfireManager* s_Instance = nullptr;

    const Group* m_CurGroup = nullptr;
    std::vector<engine::Handle<NPC>> m_CurCampfireNPCs;
    bool m_CampfireHidden = false;
    bool m_UnlitCampfireHidden = true;
    OverlappingRequest m_HideNPCRequests;
    bool m_IsListeningForChangeSpeaker = false;
    bool m_SawDialogueBoxOpen = false;
    engine::EventToken m_SpeakerToken = 0;
    bool m_AmiiboSeatOn[kSeatCount] = {false, false, false, false};
    engine::Handle<PromptFire> m_Prompter;
    bool m_LoggedNoSword = false;
    bool m_Initialised = false;

    std::vector<engine::Handle<WalkOn>> m_CurWalkOns;
    int m_SpawnTimer = 0;
    int m_NextSpawnTime = 0;
    bool m_HasEnteredOverworldLeft = false;
    bool m_WalkOnsActive = false;
    bool m_Transitioning = false;
    engine::Handle<engine::SceneObject> m_ResetObject;
    // The stage's room at the last step: the hub's open sides change rooms without a pan.
    engine::Handle<Level> m_LastLevel;
};
