/*
 * Declares the companion as a behaviour component sitting beside an NPC, with its authored data
 * public and its running state private. The template builder fills the public dialogues and object
 * handles once. In a run, rows from AppearConditions decide where she may stand, and
 * OnCreateDynamically receives the row that placed her. From then on the state, the landing
 * reaction and the side room type hold what she is doing, while dialogue closings and the fixed
 * update are the hooks that drive it. One static pointer is shared by all instances and gives
 * outside code the side room companion.
 */
#pragma once
// The shield companion: unlocked once by the second snow cutscene, then seated at the campfire, waiting
// by the well after a run that missed a questline step, and appearing in runs at the questline's fixed
// points: landing platforms, the doors and walls the owl must pass, sacrifice rooms and decision rooms.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.hpp"
#include "hub/characters/IAppearsDynamicallyInRun.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/Player.hpp"
#include "save/RunHistory.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

class EnchantressQuest;
class ISacrificeAltar;
class NPC;
class Owl;

// The appearance rows come from a static function, and the interface override merely forwards to
// it. The same rows can therefore be registered with the template, before any companion object
// exists.
class RavadaVuzazi : public NPCBehaviour, public IAppearsDynamicallyInRun {
public:
    // Used for the object template and for the appearance registration alike, so both are found
    // under one name.
    static constexpr std::string_view kTemplateName = "RavadaVuzazi";
    static constexpr std::string_view HAS_UNLOCKED_RAVADA_VUZAZI = "has unlocked ravada vuzazi";
    static constexpr std::string_view kUnlockedLog = "Ravada Vuzazi Unlocked";

    // The text of these names does not always follow the constant: SACRIFICE_ROOM reads "three
    // sacrifices ongoing" and SACRIFICE_ROOM_REWARD reads "three sacrifices succeed". Search for
    // both forms before changing one.
    static constexpr std::string_view FIND_OWL_FAIL = "ravada vuzazi find owl fail";
    static constexpr std::string_view FIND_OWL_SUCCEED = "ravada vuzazi find owl succeed";
    static constexpr std::string_view THREE_SACRIFICES_START = "ravada vuzazi three sacrifices start";
    static constexpr std::string_view PROTECT_SKELETON_KEY_START = "ravada vuzazi protect skeleton key start";
    static constexpr std::string_view SKELETON_DOOR_ENTER = "ravada vuzazi skeleton door";
    static constexpr std::string_view BLOW_UP_WALL_START = "ravada vuzazi blow up wall start";
    static constexpr std::string_view BOMBABLE_WALL_ENTER = "ravada vuzazi bombable wall enter";
    static constexpr std::string_view BLOW_UP_WALL_FAIL = "ravada vuzazi blow up wall fail";
    static constexpr std::string_view SACRIFICE_ROOM = "ravada vuzazi three sacrifices ongoing";
    static constexpr std::string_view SACRIFICE_ROOM_REWARD = "ravada vuzazi three sacrifices succeed";
    static constexpr std::string_view GENIE_LAMP = "genie lamp";
    static constexpr std::string_view kRegimentedArmour = "ARMOUR_REGIMENTED_ARMOUR";
    static constexpr std::string_view kOwlSideRoomLock = "owl enter side room";

    // The two sacrifice exits are not neighbours: 2 and 6, with the side room states 3 to 5
    // between them. Compare states by name, since a range test from 2 to 6 would take in the side
    // room as well.
    enum class STATE : int {
        IDLE = 0, LANDING_PLATFORM = 1, SACRIFICE_LEAVE = 2, SIDE_ROOM_ENTER = 3, SIDE_ROOM_WAIT = 4, SIDE_ROOM_LEAVE = 5,
        SACRIFICE_LEAVE_WITH_KEY = 6,
    };
    // NONE is the resting value and no reaction; the ones to draw from are 1 to 3.
    enum class LANDING_PLATFORM_REACTION : int {
        NONE = 0, LANDING_PLATFORM_STEP_BACK = 1, LANDING_PLATFORM_CROUCH = 2, LANDING_PLATFORM_SIT = 3,
    };
    enum class SIDE_ROOM_ENTER_TYPE : int { NONE = 0, SCREWDRIVER = 1, BOMBABLE_WALL = 2 };

    // One well line tied to the missed step that calls for it. The builder stores an entry only
    // after its trigger matched a known flag, so NONE does not come from the data.
    struct DialoguesForEUnlockPrompts {
        RunHistory::FLAG trigger = RunHistory::FLAG::NONE;
        CharacterDialogue dialogue;
    };
    struct RandomWellDialogue {
        CharacterDialogue dialogue;
        bool preventFirstTime = false;
    };

    // What the appearance rows read of the room being populated and of the run.
    struct RoomFacts {
        // Plain values gathered from the level in one go, so ConditionHolds can judge a row from
        // these and the quest without touching the level itself.
        std::string levelName;
        SpecialRoomType specialType = SpecialRoomType::NONE;
        int stage = 0;
        int tier = 0;
        bool isMushroom = false;
        bool unlocked = false;
        std::optional<Player::ArmourType> armour;   // none: the hero wears no armour
        bool isSideRoom = false;
        std::string sideRoomQuestID;
        int sideRoomElement = 0;
        bool hasBlockade = false;
        bool isSacrificeRoom = false;
        int characterPositions = 0;
        // Starts at -1 so that a value never filled in differs from stage 0.
        int newRadidiStage = -1;
    };
    static RoomFacts FactsOf(Level& level);
    // Whether the named row holds for the room; an unknown name never does.
    static bool ConditionHolds(std::string_view name, const RoomFacts& room, const EnchantressQuest& quest);
    static std::vector<AppearInRunCondition> AppearConditions(Level& level);

    static bool HasUnlockedRavadaVuzazi();
    static void UnlockRavadaVuzazi();
    // Null until a side room companion has been recorded, so test the result before use.
    static RavadaVuzazi* SideRoomInstance() { return m_SideRoomRavadaVuzaziInstance; }
    static RavadaVuzazi* Of(NPC* npc);

    // Draws a reaction not yet shown in the run (all three again once each was), recording it.
    static LANDING_PLATFORM_REACTION DrawLandingReaction(std::vector<int>& performed);

    // Authored on the template.
    NPC* m_Npc = nullptr;
    // These point at child objects made by the builder, which start inactive. The owl handle stays
    // unset when the owl template can't be instantiated, so code that shows her owl must allow for
    // that.
    engine::Handle<engine::SceneObject> owl;
    engine::Handle<engine::SceneObject> altarJumpingVerava;
    engine::Handle<engine::SceneObject> skeletonKey;
    engine::Handle<engine::SceneObject> skeletonKeyAnim;
    engine::Handle<engine::SceneObject> skeletonKeyTwinkle;
    engine::Handle<engine::SceneObject> seatedVerava;
    // Each is empty when the data has no first line for it. Check before dereferencing.
    std::optional<CharacterDialogue> findOwlFail, findOwlSucceed, findOwlSucceedRepeat, threeSacrificesStart,
        threeSacrificesSucceed1, threeSacrificesSucceed2, threeSacrificesNoQuestSucceed1, threeSacrificesNoQuestSucceed2,
        protectSkeletonKeyStartDialogue, protectSkeletonKeyDoorInsideDialogue, blowUpWallStart, blowUpWallStartRepeat,
        blowUpWallFail, blowUpWallSucceed, SacrificeRoomIntro3Fail, SacrificeRoomNoQuestIntro3Fail, SacrificeRoomNoItem,
        SacrificeRoomNoQuestNoItem, aNewRadidiPrompt, aNewRadidiConfessionPost, postSnowGlobeDialogue, eunlockPromptFirstTime;
    // Slots keep the position of the line in the data: with two lines authored, slots 0 and 1 are
    // filled and slot 2 stays empty.
    std::array<std::optional<CharacterDialogue>, 3> SacrificeRoomIntros, SacrificeRoomNoQuestIntros, SacrificeRoomThankYous;
    std::vector<DialoguesForEUnlockPrompts> dialoguesForEUnlockPrompts;
    std::vector<RandomWellDialogue> randomWellDialogues;

    void StartPromptEUnlock(RunHistory::FLAG trigger);
    void FaceLevelCentre(Level& level);
    void EnterSideRoom();
    void LeaveSideRoom();
    void OwlLeaveLandingPlatform(bool isHoldingScrewdriver);
    engine::Routine LeaveSacrificeRoom();
    engine::Routine LeaveSacrificeRoomWithKey();
    engine::Routine AltarFilterCor(bool fadeIn);
    void TryFadeOutFilter();
    static void JumpSFX();

    STATE State() const { return state; }
    LANDING_PLATFORM_REACTION CurLandingPlatformReaction() const { return curLandingPlatformReaction; }
    SIDE_ROOM_ENTER_TYPE CurSideRoomType() const { return m_CurSideRoomType; }
    int DialogueIndex() const { return dialogueIndex; }
    RunHistory::FLAG PromptTrigger() const { return promptTrigger; }
    // Points into the optional held by this companion, so the pointer goes stale once that
    // optional is reassigned or the companion is destroyed. Null means no prompt is set.
    const CharacterDialogue* EunlockPromptDialogue() const { return eunlockPromptDialogue ? &*eunlockPromptDialogue : nullptr; }
    const CharacterDialogue* EunlockPromptRepeatDialogue() const { return eunlockPromptRepeatDialogue ? &*eunlockPromptRepeatDialogue : nullptr; }
    // Not owned. It is null until the altar's link hands it over, which happens from outside and
    // not in the builder.
    ISacrificeAltar* AltarInstance = nullptr;
    Owl* OwlOf() const;
    bool HasFadeInFilter() const { return hasFadeInFilter; }
    bool HasFadeOutFilter() const { return hasFadeOutFilter; }

    // IAppearsDynamicallyInRun
    std::vector<AppearInRunCondition> GetAppearInRunConditions(Level& level) override { return AppearConditions(level); }

    // NPCBehaviour
    const CharacterDialogue* GetDialogueOverride() override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void OnCreateDynamically(Level& level, const AppearInRunCondition& condition) override;
    // At the campfire the seated shield shows beside her.
    void OnInitSitting(bool goingRight) override;

protected:
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    const CharacterDialogue* SacrificeRoomLine() const;
    std::string_view ConditionName() const;
    void DoLandingPlatformReaction();
    void UpdateLandingReaction();
    void SetUpSideRoom(Level& level, SIDE_ROOM_ENTER_TYPE type);
    void UpdateSideRoom();
    void ShowOwl(bool show, float side, float raise, bool holdingScrewdriver, bool happy, Level& level);
    bool EffectsOn() const;
    void Animate(std::string_view name);
    engine::Routine ExplosionBurst();
    engine::Routine DebrisRain();
    engine::Routine KeyBounce(float floorY);
    static bool Matches(const std::optional<CharacterDialogue>& mine, const CharacterDialogue& closing);

    // A single slot for the whole program, not one per room: storing a second companion here
    // replaces the first.
    static inline RavadaVuzazi* m_SideRoomRavadaVuzaziInstance = nullptr;

    int dialogueIndex = 0;
    STATE state = STATE::IDLE;
    LANDING_PLATFORM_REACTION curLandingPlatformReaction = LANDING_PLATFORM_REACTION::NONE;
    bool isPlayerCloseToLandingPlatform = false;
    bool isPlayerOnLandingPlatform = false;
    int playerLandedTimer = 0;
    bool hasOwlLeftLandingPlatform = false;
    bool checkForOwlAutoLeave = false;
    bool m_SideRoomOnLeftSide = false;
    SIDE_ROOM_ENTER_TYPE m_CurSideRoomType = SIDE_ROOM_ENTER_TYPE::NONE;
    // May be empty, and calling an empty std::function throws, so test it before the call.
    std::function<void()> onSideRoomActionComplete;
    int sideRoomTimer = 0;
    bool m_SideRoomTalked = false;
    engine::RoutineHandle SacrificeRoomFilterCor{};
    bool hasFadeInFilter = false;
    bool hasFadeOutFilter = false;
    bool m_DebrisRaining = false;
    bool m_KeyFalling = false;
    RunHistory::FLAG promptTrigger = RunHistory::FLAG::NONE;
    std::optional<CharacterDialogue> eunlockPromptDialogue;
    std::optional<CharacterDialogue> eunlockPromptRepeatDialogue;
};

namespace RavadaVuzaziInstall {
// The "RavadaVuzazi" template and the links that reach the companion (unlock, well prompt, altar).
void RegisterTemplate();
// Assigns global hooks owned by other modules, which can then reach the companion without knowing
// this class.
void InstallLinks();
} // namespace RavadaVuzaziInstall
