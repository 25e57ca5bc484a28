/*
 * Keeps a hub character and its scenes in runs in one object, where three values change side by
 * side: STATE for the scene step, MOVE_STATE for the way it travels and INTERRUPT_TYPE for the hit
 * reaction. Scenes chain through Action callbacks, handed over with a move, an animation or an
 * interrupt to say what follows. More than one owl can exist, so static pointers mark those with a
 * special role. InitInOverworld has to run before the world-space perch and loop points are used.
 * OwlRunBehaviour passes the character's run hooks on to its owl.
 */
#pragma once
// The owl that guides the hero. In the hub it perches on a sign, pulls the sign out to point at a
// newcomer, looks round in earthquakes, can be struck, bopped and petted, and once bopped down the well
// it dives after the hero into the tunnel on every later descent. One state machine over a movement
// layer of its own (OwlMovement.cpp) and an interrupt layer (hit reactions).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "foundation/anim/AnimationCurve.hpp"
#include "hub/EarthquakeManager.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "hub/owl/OwlMovementParameters.hpp"
#include "items/relics/RelicCollectible.hpp"

// Forward declarations are enough because these types appear here just as pointers, references or
// handle arguments. An inline method in this header that called into one of them would need its
// full header.
class Animated;
class Destructible;
class RidurCapsule;
class Player;
class Shake;
namespace engine {
class Collider;
}

// The static pointers below hold addresses of particular owls, so they do not keep an owl alive
// and must be cleared or replaced when its role ends.
class Owl : public NPC {
public:
    // The name prefixes group the steps by scene. An owl holds one value at a time, so it can't be
    // in two scenes at once, and starting a scene gives up the step of the one before. The numbers
    // are written out, so a new step can be appended without shifting the others.
    enum class STATE : int {
        NONE = 0,
        OVERWORLD_IDLE_SIGN = 1,
        OVERWORLD_LOOP = 2,
        OVERWORLD_LOOP_START_DIVE = 3,
        OVERWORLD_LOOP_FLY_DOWN_WELL = 4,
        OVERWORLD_FLY_TO_SIGN = 5,
        OVERWORLD_SIGN_LEFT = 6,
        OVERWORLD_SIGN_RIGHT = 7,
        OVERWORLD_PET = 8,
        FIND_OWL_WAIT_FOR_PLAYER = 9,
        FIND_OWL_IDLE = 10,
        FIND_OWL_FLY_AWAY = 11,
        BREAK_COG_MACHINE_HOVER_DIDAROD = 12,
        BREAK_COG_MACHINE_HOVER_DIDAROD_LEAVE = 13,
        BREAK_COG_MACHINE_IDLE_COG_MACHINE = 14,
        BREAK_COG_MACHINE_HOVER_COG_MACHINE = 15,
        BREAK_COG_MACHINE_FLY_OFF_COG_MACHINE = 16,
        SKELETON_KEY_PICKUP_SCREWDRIVER = 17,
        BOMB_WALL_FLY_TO_PIPE = 18,
        BOMB_WALL_USE_PIPE = 19,
        DROP_SCREWDRIVER_WAIT = 20,
        DROP_SCREWDRIVER_ENTER = 21,
        DROP_SCREWDRIVER_DROP = 22,
        DROP_SCREWDRIVER_HAPPY = 23,
        DROP_SCREWDRIVER_DIALOGUE = 24,
        DROP_SCREWDRIVER_LEAVE = 25,
        SIDE_ROOM_WAIT_OUTSIDE_DOOR = 26,
        SIDE_ROOM_ENTER_ROOM = 27,
        SIDE_ROOM_WAIT_FOR_PLAYER = 28,
        WITH_RAVADA_VUZAZI = 29,
        GENIE_CONFESSION_STARTLE = 30,
        GENIE_CONFESSION_SLEEP = 31,
        GENIE_CONFESSION_WAKE_UP = 32,
    };
    // Separate from STATE, so that a hit reaction can run without losing the scene step underneath
    // it. NONE means that no reaction is running.
    enum class INTERRUPT_TYPE : int { NONE = 0, BLOCK = 1, BOP_DOWN_WELL = 2, BOP = 3, STARTLE = 4 };
    // Says how the owl travels, whatever its STATE. StartMove also takes one of these as
    // nextState, so the caller decides in the same call whether arrival leads to idling, waiting
    // or flying on.
    enum class MOVE_STATE : int {
        NONE = 0,
        MOVE_TO_TARGET = 1,
        IDLE_AT_TARGET = 2,
        WAIT_AT_TARGET = 3,
        LOOP_DE_LOOP = 4,
        FIGURE_OF_EIGHT = 5,
        CONTINUE_MOVING_AND_REMOVE_OFFSCREEN = 6,
    };
    // Names a flying look, not a single animation. FLY, for example, has the strings "fly", "fly
    // slow" and "fly blink" below, while the slow and blink choices depend on flags kept apart
    // from this value.
    enum class MOVE_ANIM : int { NONE = 0, FLY = 1, FLY_WITH_SCREWDRIVER = 2, FLY_HAPPY = 3, FLY_PEEK = 4 };
    using Action = std::function<void()>;

    static constexpr std::string_view kTemplateName = "Owl";
    static constexpr std::string_view FIND_OWL_START = "owl find owl start";
    static constexpr std::string_view SKELETON_DOOR_WAIT = "owl skeleton door";
    static constexpr std::string_view BOMBABLE_WALL_WAIT = "owl bombable wall";
    static constexpr std::string_view DESTROY_RIDUR_MACHINE_START = "owl destroy drill machine start";
    static constexpr std::string_view HAS_BOPPED_DOWN_WELL_ONCE = "has bopped down well once";
    static constexpr int ANIM_STATE_LAND_SIGN = 5;
    static constexpr int ANIM_STATE_EARTHQUAKE = 6;
    static constexpr std::string_view kDivesLog = "owl: dives after the hero";
    static constexpr std::string_view kTunnelLoopCreateLog = "TryCreateInstanceForTunnelLoop";

    // Animation names.
    static constexpr std::string_view ANIM_IDLE = "idle";
    // Animations are chosen by string at run time, so the compiler can't catch a misspelt name.
    // Use these constants both for playing an animation and for setting a delegate on it, or the
    // name waited for may differ from the name played.
    static constexpr std::string_view ANIM_IDLE_BLINK = "idle blink";
    static constexpr std::string_view ANIM_IDLE_HOP = "idle hop";
    static constexpr std::string_view ANIM_FLY = "fly";
    static constexpr std::string_view ANIM_FLY_SLOW = "fly slow";
    static constexpr std::string_view ANIM_FLY_BLINK = "fly blink";
    static constexpr std::string_view ANIM_FLY_SCREWDRIVER = "fly with screwdriver";
    static constexpr std::string_view ANIM_FLY_SCREWDRIVER_SLOW = "fly with screwdriver slow";
    static constexpr std::string_view ANIM_FLY_SCREWDRIVER_BLINK = "fly with screwdriver blink";
    static constexpr std::string_view ANIM_FLY_SCREWDRIVER_DROP = "fly with screwdriver drop";
    static constexpr std::string_view ANIM_FLY_SCREWDRIVER_PICKUP = "fly with screwdriver pickup";
    static constexpr std::string_view ANIM_FLY_HAPPY = "fly happy";
    static constexpr std::string_view ANIM_FLY_PEEK = "fly peek";
    static constexpr std::string_view ANIM_FLY_PEEK_BLINK = "fly peek blink";
    static constexpr std::string_view ANIM_FLY_PEEK_LEFT = "fly peek alt 1";
    static constexpr std::string_view ANIM_FLY_PEEK_RIGHT = "fly peek alt 2";
    // The sign gestures come in threes for each side: a way in, a held pose and a way out. A
    // change to one side usually needs its mirror on the other.
    static constexpr std::string_view ANIM_FLY_SIGN_LEFT_INTO = "fly sign left into";
    static constexpr std::string_view ANIM_FLY_SIGN_LEFT = "fly sign left";
    static constexpr std::string_view ANIM_FLY_SIGN_LEFT_OUT = "fly sign left out";
    static constexpr std::string_view ANIM_FLY_SIGN_RIGHT_INTO = "fly sign right into";
    static constexpr std::string_view ANIM_FLY_SIGN_RIGHT = "fly sign right";
    static constexpr std::string_view ANIM_FLY_SIGN_RIGHT_OUT = "fly sign right out";
    static constexpr std::string_view ANIM_FLY_STARTLE = "fly startle";
    static constexpr std::string_view ANIM_FLY_STARTLE_LOOP = "fly startle loop";
    static constexpr std::string_view ANIM_GRANDRADIDI_REVEAL = "grandmaster reveal";
    static constexpr std::string_view ANIM_LAND_SIGN = "land sign";
    static constexpr std::string_view ANIM_EARTHQUAKE_START = "earthquake start";
    static constexpr std::string_view ANIM_EARTHQUAKE_LOOK = "earthquake look";
    static constexpr std::string_view ANIM_EARTHQUAKE_LOOP = "earthquake loop";
    static constexpr std::string_view ANIM_INTERRUPT_BLOCK = "interrupt block";
    // The interrupt animations come in pairs, plain and with the screwdriver. A new reaction that
    // can happen while the tool is carried needs both, or the tool would vanish from the picture
    // during the reaction.
    static constexpr std::string_view ANIM_INTERRUPT_BLOCK_SCREWDRIVER = "interrupt block screwdriver";
    static constexpr std::string_view ANIM_INTERRUPT_BOP_DOWN = "interrupt bop down";
    static constexpr std::string_view ANIM_INTERRUPT_BOP_DOWN_SCREWDRIVER = "interrupt bop down screwdriver";
    static constexpr std::string_view ANIM_INTERRUPT_BOP_UP = "interrupt bop up";
    static constexpr std::string_view ANIM_INTERRUPT_BOP_UP_SCREWDRIVER = "interrupt bop up screwdriver";
    static constexpr std::string_view ANIM_INTERRUPT_STARTLE = "interrupt startle";
    static constexpr std::string_view ANIM_INTERRUPT_STARTLE_SCREWDRIVER = "interrupt startle screwdriver";
    static constexpr std::string_view ANIM_START_DIVE = "start dive";
    static constexpr std::string_view ANIM_DIVE = "dive";
    static constexpr std::string_view ANIM_THUMBS_UP = "thumbs up";
    static constexpr std::string_view ANIM_THUMBS_UP_SCREWDRIVER = "thumbs up screwdriver";
    static constexpr std::string_view ANIM_FLY_HAPPY_TO_THUMBS_UP = "fly happy to thumbs up";
    static constexpr std::string_view ANIM_COG_SAD = "cog sad";
    static constexpr std::string_view ANIM_COG_CATCH = "cog catch";
    static constexpr std::string_view ANIM_COG_SMASH_INTO = "cog smash into";
    static constexpr std::string_view ANIM_COG_SMASH = "cog smash";
    static constexpr std::string_view ANIM_COG_SMASH_OUT = "cog smash out";

    // The hub owl, and the owl that dives after the hero into the tunnel.
    static Owl* OverworldInstance() { return s_OverworldInstance; }
    // Both instance getters hand back the stored pointer unchecked. It starts as null, so callers
    // have to test it before use.
    static Owl* InstanceInTunnelLoop() { return s_InstanceInTunnelLoop; }

    // --- Hub ---------------------------------------------------------------------------------------
    void Init();
    void InitInOverworld();
    void SetForIntroCutscene();
    void OnIntroCutsceneEnd();
    void ReturnToSign();
    void FlyToSign();
    void WillGoDownWell();
    // The petting calls from here to OnPlayerEndPetAnim are static, so the hero's code can make
    // them without holding an owl. PlayerReachedPetPosition below is an instance method and does
    // need one.
    static bool CanPetOwl();
    static void OnPetStart();
    static void OnPlayerEndPetAnim();
    void PlayerReachedPetPosition();
    // The pet area: whether the hero's pet-detection box overlaps it this step (what the trigger reports).
    void UpdatePetTrigger(bool heroInside);
    void OnEarthquakeStart(EarthquakeManager::EARTHQUAKE_TYPE type) { m_CurEarthquakeType = type; }
    // The type passed in is ignored. Quakes are not counted: if two starts arrive and then one
    // stop, the owl is back at NONE and EarthquakeRunning returns false.
    void OnEarthquakeStop(EarthquakeManager::EARTHQUAKE_TYPE) { m_CurEarthquakeType = EarthquakeManager::EARTHQUAKE_TYPE::NONE; }

    // --- The screwdriver drop ------------------------------------------------------------------------
    // The hero closed the omega driver's description: the notice is gone, and he faces the owl that dropped it.
    static void OnCloseOmegaDriverDescription();
    static bool HasNewItemUIForScrewdriverClosed() { return s_HasNewItemUIForScrewdriverClosed; }
    static Owl* DropScrewdriverInstance() { return s_DropScrewdriverInstance; }
    // There is one slot, so the last owl to call this takes the role from any earlier one without
    // that owl being told.
    void BecomeDropScrewdriverInstance() { s_DropScrewdriverInstance = this; }
    // Clears the pointer and the flag together, because statics outlive the owl and the run. If
    // just the pointer were reset, a flag left true would make the next drop look as if its notice
    // had already been closed.
    static void ResetScrewdriverDrop()
    {
        s_DropScrewdriverInstance = nullptr;
        s_HasNewItemUIForScrewdriverClosed = false;
    }

    // --- Questline steps in runs (OwlRunSteps.cpp) ---------------------------------------------------
    static constexpr std::string_view kEnterSideRoomLock = "owl enter side room";
    static constexpr std::string_view kSubquestFindOwl = "find owl";
    static constexpr std::string_view kSubquestBreakCogMachine = "break cog machine";
    static constexpr std::string_view kSubquestProtectSkeletonKey = "protect skeleton key";
    static constexpr std::string_view kSubquestBlowUpWall = "blow up wall";
    static constexpr std::string_view kSubquestDestroyDrillMachine = "destroy drill machine";
    static constexpr std::string_view kCogString = "COG_STRING";
    // Taken from RelicCollectible instead of being spelt again, so the owl and the relic code
    // can't come to disagree about the template's name.
    static constexpr std::string_view kDroppedScrewdriverTemplate = RelicCollectible::kDroppedScrewdriverTemplate;
    // Lists the conditions under which the owl can appear in a level. One such condition comes
    // back through OnCreateDynamically, which is how the new owl learns which scene it was created
    // for.
    static std::vector<AppearInRunCondition> GetAppearInRunConditions(Level& level);
    void OnCreateDynamically(Level& level, const AppearInRunCondition& appearCondition);
    // The chest of a "FIND_OWL" side room: the owl hides on it and is startled out when it opens.
    static Owl* CreateOnChest(engine::SceneObject& chest, Level* level, int xEditorTile, int yEditorTile);
    void InitOnChest(Level* level, int xEditorTile, int yEditorTile);
    void OnChestOpen();
    static Owl* CreateForFindOwlOffChest(Level& level, int xT, int yT);
    void OnFindOwl();
    void InitInDidarodShop();
    void OnCloseDidarodShop();
    void InitOnCogMachine(RidurCapsule* capsule, std::string_view machineTopSortingLayerName, int machineTopSortingOrder);
    void OnComboCuirassAwardStart();
    void OnComboCuirassAwardEnd(Action callback);
    void OnCatchCog();
    void OnCogFail(Action callback);
    // True for the seated step alone. The two hovering steps and the step of flying off count as
    // not sitting, even though they belong to the same scene.
    bool IsSittingOnCogMachine() const { return m_State == STATE::BREAK_COG_MACHINE_IDLE_COG_MACHINE; }
    void StopHoverCogMachine();
    void FlyOffCogMachine(MOVE_ANIM moveAnim);
    RidurCapsule* CogMachine() const;
    void InitWithRavadaVuzazi(bool hasScrewdriver, bool onLandingPlatform, bool isHappy);
    void ResetWithRavadaVuzazi();
    void LeaveLandingPlatform(bool isHoldingScrewdriver);
    void GenieConfession_Startle();
    void GenieConfession_Sleep(engine::Vec3 position);
    void GenieConfession_WakeUp(engine::Vec3 position, engine::Vec3 backwardsDir);
    void CheckForInsideWallSecret(Level* level, int xTile, int yTile);
    // The drill capsule's owl: seated on the first stage while the cog machine is to be broken.
    static void SeatOnCogMachine(RidurCapsule& capsule, Level& level);
    static Owl* CogMachineOwl(const RidurCapsule& capsule);
    // The screwdriver drop waits in this stage: the hero's first landing does not start play yet.
    static bool DrillSceneStartsHere();
    void DropScrewdriverObject();
    engine::Vec3 m_CogMachinePerch{0.0f, 40.0f, 0.0f};   // on the capsule, authored
    // The screwdriver drop's dialogue starts closing: the owl leaves below and hands the hero back his input.
    void OnScrewdriverDialogueStartClosing();
    // Set by the shield companion when its side-room talk lets the owl act.
    static inline bool s_CanOwlPerformSideRoomAction = false;
    // Read by tests.
    int HoverCogMachineTimer() const { return m_HoverCogMachineTimer; }
    int LoopDeLoopTotalLoops() const { return m_LoopDeLoopTotalLoops; }
    int DropScrewdriverLeaveTimer() const { return m_DropScrewdriverLeaveTimer; }
    int DropScrewdriverDialogueTimer() const { return m_DropScrewdriverDialogueTimer; }
    bool SideRoomOnLeftSide() const { return m_SideRoomOnLeftSide; }
    // Goes through the handle on every call instead of keeping a raw pointer to the room, so ask
    // again when the room is needed in a later step.
    Level* SideRoom() const { return m_SideRoomInstance.Get(); }
    bool HasDisabledInputForSideRoom() const { return m_HasDisabledInputForSideRoom; }
    engine::Vec3 DropScrewdriverPos() const { return m_DropScrewdriverPos; }

    // --- The tunnel ----------------------------------------------------------------------------------
    static void TryCreateInstanceForTunnelLoopAfterDigAgain();
    void SetSortingLayerInTunnelLoop();
    void OnTunnelLoopStart(float difX, float difY);
    void SnapInTunnelLoop(float difX, float difY);
    bool IsDiving() const;
    bool HasFinishedTunnelLoopMovement() const;

    // --- Hits and interrupts -------------------------------------------------------------------------
    struct HitInfo {
        // A default HitInfo is a plain hit with no known striker. Since player starts as null,
        // code that uses it must test it first.
        bool bopped = false;
        Player* player = nullptr;
    };
    void Hit(HitInfo hitData);
    // storeState separates a lasting wish from a passing change. Pass false for a temporary
    // switch, so that the remembered wish is still there for RestoreHittableState.
    void SetHittable(bool hittable, bool storeState);
    // Applies the remembered wish again, with storeState false because that value is the stored
    // one already. The wish starts as true, so a restore before anything was stored asks for a
    // hittable owl.
    void RestoreHittableState() { SetHittable(m_ShouldBeHittable, false); }
    bool IsHittable() const;
    // Only sets the flag. A reaction that is already running is not ended by passing false; that
    // is the job of EndInterruptState.
    void SetInterruptable(bool interruptable) { m_Interruptable = interruptable; }
    // endInterruptAction is what should follow the reaction. Pending end actions are kept in a
    // list, not in a single slot, so a second interrupt need not drop the first one's follow-up.
    void StartInterruptState(INTERRUPT_TYPE interruptType, Action endInterruptAction);
    void EndInterruptState();
    void UpdateBop();

    // --- Animation, sorting, sounds ------------------------------------------------------------------
    void PlayAnimation(std::string_view name, bool restart);
    std::string CurrentAnimation() const;
    void Blink(bool sound);
    void SetEndOfAnimDelegate(std::string_view anim, Action action);
    // Differs from SetEndOfAnimDelegate in taking a number of loops, which suits looping
    // animations that have no natural last frame to wait for.
    void SetDelegateAfterLoops(std::string_view anim, int numLoops, Action action);
    // Passing false for the last argument locks the order against other changes, which
    // SortingLocked then reports. Whoever locks it has to think of the unlock too, or later
    // sorting changes stay shut out.
    void SetSortingLayer(std::string_view sortingLayerName, int sortingOrder, bool allowOtherChangesToSortingOrder);
    void ResetSortingLayer();
    void StoreDefaultSortingLayer();
    void SetDefaultSortingLayer(std::string_view sortingLayerName, int sortingOrder);
    void ThumbsUp(Action callback, bool withScrewdriver);
    void ThumbsUpAndLeave();
    void DropFeathers(int num, float forceXMin, float forceXMax, float forceYMin, float forceYMax);
    static void HappySFX();
    static void SwooshSFX();
    void DiveSFX();
    // Pulling the sign in or out of view this way shares the dive sound, so a change to DiveSFX is
    // heard here as well.
    void SignTeleSFX() { DiveSFX(); }
    void WakeUpSFX();
    void PullOutSignSFX();
    void PutBackSignSFX();

    // --- Movement (OwlMovement.cpp) ------------------------------------------------------------------
    void StartMove(engine::Vec3 target, MOVE_ANIM moveAnim, Action callback, MOVE_STATE nextState,
                   const OwlMovementParameters* parameters);
    // Shorthand for a plain FLY move. Note the order: the parameters come second here but last in
    // the full version. The callback is moved, not copied, so whatever it captured is handed on
    // once.
    void StartMove(engine::Vec3 target, const OwlMovementParameters* parameters, Action callback, MOVE_STATE nextState)
    {
        StartMove(target, MOVE_ANIM::FLY, std::move(callback), nextState, parameters);
    }
    void StartIdleAtPosition(MOVE_ANIM moveAnim);
    void StartCircuitMovement(std::vector<engine::Vec3> loopPoints, MOVE_ANIM moveAnim, const OwlMovementParameters* parameters);
    void StartLoopDeLoopMovement(MOVE_ANIM moveAnim, int numLoops, Action callback, float radius, float loopTime);
    void StartFigureOfEightMovement(MOVE_ANIM moveAnim);
    void StartContinueMovingAndRemoveOffscreen(engine::Vec3 dir);
    void LeaveInDirection(engine::Vec3 dir, MOVE_ANIM anim);
    // Up is positive y, so this one flies along (0, -1, 0) and LeaveOffTop along (0, 1, 0). Pass
    // another MOVE_ANIM when the owl carries the screwdriver, because the default is the
    // empty-handed picture.
    void LeaveOffBottom(MOVE_ANIM anim = MOVE_ANIM::FLY) { LeaveInDirection({0.0f, -1.0f, 0.0f}, anim); }
    void LeaveOffTop(MOVE_ANIM anim = MOVE_ANIM::FLY) { LeaveInDirection({0.0f, 1.0f, 0.0f}, anim); }
    // Changes the move state and nothing else. Speed, direction, path and the arrival callback
    // keep their values, and the callback is not run, so a scene that was waiting for the arrival
    // has to be continued by other means.
    void StopMovement() { m_CurMoveState = MOVE_STATE::NONE; }
    // Replaces any earlier list instead of adding to it, so passing an empty list removes the
    // wait. It holds back the arrival callback until the animation is on a suitable frame, which
    // avoids a visible jump into the next animation.
    void WaitForAnimFrameBeforeCallback(std::vector<int> animFrames) { m_AnimFramesBeforeEnd = std::move(animFrames); }
    void ForceBend(int bendSign) { m_ForcedBendSign = bendSign; }
    // The vector is stored as given, without being normalised, so pass a unit vector if just a
    // direction is meant.
    void SetCurMoveDir(engine::Vec3 curMoveDir) { m_CurMoveDir = curMoveDir; }
    engine::Vec3 GetMoveTarget() const { return m_MoveTarget; }
    // Takes 3D points but returns a 2D path, so depth is lost and has to come from elsewhere.
    // GetPathLength and GetPointAlongPath are static and work from the returned points alone.
    std::vector<engine::Vec2> GetPath(engine::Vec3 start, engine::Vec3 end, float weighting, int numSteps);
    static float GetPathLength(const std::vector<engine::Vec2>& path);
    static engine::Vec2 GetPointAlongPath(const std::vector<engine::Vec2>& path, float distance);
    void UpdateMovement();
    void UpdateMovingAnim();

    // --- Authored (the template) ---------------------------------------------------------------------
    engine::Vec3 m_FeetToPivotOffset{};
    // These are plain pointers that stay null until the template is wired up. This class expresses
    // no ownership of what they point to.
    Destructible* m_Destructible = nullptr;
    engine::Collider* m_Collider = nullptr;
    Shake* m_Shake = nullptr;
    // The optional parameter sets, here and below, tell "not authored" apart from "authored with
    // default values". Reading an empty one through * or -> is undefined behaviour, so check it
    // first.
    std::optional<OwlMovementParameters> m_OverworldLoopParameters;
    std::vector<engine::Vec3> m_OverworldLoopPoints;   // world points, fixed by InitInOverworld
    engine::Vec3 m_OverworldSignPerch{};                // world point, fixed by InitInOverworld
    engine::Vec3 m_OverworldSignPerchLocal{};           // within the owl's room, as authored
    // The authored partner of m_OverworldLoopPoints. Edits made here after InitInOverworld do not
    // move the world points, which are fixed by then.
    std::vector<engine::Vec3> m_OverworldLoopPointsLocal;
    Animated* m_SignAnim = nullptr;
    // The pet area around the perch (centre offset and size) and the hero's pet-detection box.
    engine::Vec2 m_PetTriggerOffset{-26.0f, -16.0f};
    // With the offset above, the area reaches from 50 to 2 units left of the perch (-26 minus and
    // plus 24) and from 36 below to 4 above it (-16 minus and plus 20). The hero is therefore
    // expected on the left.
    engine::Vec2 m_PetTriggerSize{48.0f, 40.0f};
    // Added to the area above, this lets the two boxes overlap while their centres are less than
    // 28 units apart on both axes: 24 + 4 across and 20 + 8 up.
    engine::Vec2 m_PetDetectionSize{8.0f, 16.0f};
    // Off by default, so the area has to be enabled before petting can start.
    bool m_PetTriggerEnabled = false;
    std::optional<OwlMovementParameters> m_StartleParameters;
    std::optional<OwlMovementParameters> m_StopHoverCogMachineParamaters;
    std::optional<OwlMovementParameters> m_LeaveScrewdriverRoomParameters;
    std::optional<OwlMovementParameters> m_DestroyRidurMachineStartParameters;
    std::optional<OwlMovementParameters> m_DefaultMovementParameters;
    std::optional<OwlMovementParameters> m_LeaveMovementParameters;
    std::optional<OwlMovementParameters> m_EnterSideRoomParameters;
    // What the owl says after dropping the screwdriver; its only dialogue in that run.
    std::optional<CharacterDialogue> m_DestroyRidurMachineStart;
    // The three loop curves go from 0 to 1 as their input goes from 0 to 1, so they describe
    // progress and not distance. The eased ones start and end gently, while the linear middle one
    // keeps an even pace, giving 0.25 at 0.25, so that repeated loops join without a pause.
    AnimationCurve m_LoopDeLoopInCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    AnimationCurve m_LoopDeLoopCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    AnimationCurve m_LoopDeLoopOutCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // Where the tunnel's centre is when no earthquake manager stands in the hub (a world point).
    std::optional<engine::Vec3> m_TunnelCentreFallback;

    // --- Read by tests and other folders -------------------------------------------------------------
    STATE State() const { return m_State; }
    // A bare assignment: it starts no move or animation and resets no timer. Code that sets a
    // state from outside must also prepare what that step relies on.
    void SetState(STATE state) { m_State = state; }
    INTERRUPT_TYPE CurrentInterrupt() const { return m_CurInterruptType; }
    INTERRUPT_TYPE PreviousInterrupt() const { return m_PrevInterruptType; }
    int BopTimer() const { return m_BopTimer; }
    MOVE_STATE MoveState() const { return m_CurMoveState; }
    int CircuitCount() const { return m_CircuitCount; }
    int SignalTimer() const { return m_SignalTimer; }
    int BlinkForTunnelLoopTimer() const { return m_BlinkForTunnelLoopTimer; }
    bool PlayerCanPet() const { return m_PlayerCanPet; }
    bool PlayerAtPetPos() const { return m_PlayerAtPetPos; }
    bool CanBlink() const { return m_CanBlink; }
    bool Interruptable() const { return m_Interruptable; }
    // Returns the opposite of the stored flag. The flag starts as true, so a new owl is not
    // locked.
    bool SortingLocked() const { return !m_AllowOtherChangesToSortingOrder; }
    bool HasStartedTunnelLoop() const { return m_HasStartedTunnelLoop; }
    float CurSpeed() const { return m_CurSpeed; }
    engine::Vec3 CurMoveDir() const { return m_CurMoveDir; }
    bool SlowFly() const { return m_SlowFly; }
    bool HasMadePath() const { return m_HasMadePath; }
    int DecelTimer() const { return m_DecelTimer; }
    const std::vector<engine::Vec2>& Path() const { return m_Path; }
    EarthquakeManager::EARTHQUAKE_TYPE CurEarthquakeType() const { return m_CurEarthquakeType; }
    // Which flying picture the movement layer keeps up.
    MOVE_ANIM CurMoveAnim() const { return m_CurMoveAnim; }
    const OwlMovementParameters& MoveParams() const;
    static float FixedStep();

    // Switched off with its level: the hit collider goes too. Switched on or reset: hittable as it should be.
    void OnDeactivate() override;
    void OnReset() override;
    void OnReactivate() override;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void SetAnimDelegates();
    void UpdateOverworld();
    void UpdateRunSteps();
    void UpdateSideRoomLock();
    void UpdateFindOwlWait();
    void UpdateSideRoomWaitOutsideDoor();
    void UpdateSideRoomWaitForPlayer();
    void SideRoomEnter();
    void SideRoomAction();
    void UpdateDropScrewdriver();
    void UpdateScrewdriverTrail();
    void FindOwlReward(const HitInfo& hit);
    void ReleaseSideRoomLock();
    void UpdateOverworldIdleSign();
    void UpdateSignalling();
    void UpdatePetWalk();
    void StartWellDive();
    void SignAnim(std::string_view name);
    void SignShake();
    engine::Vec3 TunnelCentre() const;
    Player* Hero() const;
    bool CameraPanning() const;
    bool EarthquakeRunning() const { return m_CurEarthquakeType != EarthquakeManager::EARTHQUAKE_TYPE::NONE; }
    void Sound(std::string_view key, float volume, int priority) const;
    // Movement steps.
    void UpdateMoveToTarget();
    void UpdateIdleAtTarget();
    void UpdateLoopDeLoop();
    void UpdateFigureOfEight();
    void UpdateContinueMovingAndRemoveOffscreen();
    void NextCircuitPoint();
    bool WaitsForAnimFrame() const;

    // As inline statics, these are defined here and need no line in a .cpp file. They are shared
    // by the whole program and survive a scene change, so they need clearing explicitly.
    static inline Owl* s_OverworldInstance = nullptr;
    static inline Owl* s_InstanceInTunnelLoop = nullptr;
    static inline Owl* s_DropScrewdriverInstance = nullptr;
    static inline bool s_HasNewItemUIForScrewdriverClosed = false;

    bool m_HasInit = false;
    EarthquakeManager::EARTHQUAKE_TYPE m_CurEarthquakeType = EarthquakeManager::EARTHQUAKE_TYPE::NONE;
    STATE m_State = STATE::NONE;
    // What the owl should be, as opposed to what its collider is at the moment. The two may differ
    // while it is switched off or in a scene that protects it for a while.
    bool m_ShouldBeHittable = true;
    INTERRUPT_TYPE m_CurInterruptType = INTERRUPT_TYPE::NONE;
    INTERRUPT_TYPE m_PrevInterruptType = INTERRUPT_TYPE::NONE;
    // Holds std::function objects, and whatever they captured by pointer or reference must still
    // exist when they run. An action that starts another interrupt could change this list while it
    // is being walked.
    std::vector<Action> m_EndInterruptAction;
    // An integer count, like most timers here, whereas m_IdleTimer and m_LoopDeLoopTimer are
    // floats. Adding a step in seconds to it would do nothing: 0 + 0.02 is cut back to 0.
    int m_BopTimer = 0;
    engine::Vec3 m_BopStartPos{};
    bool m_Interruptable = true;
    int m_SignalTimer = 0;
    int m_BlinkForTunnelLoopTimer = 0;
    bool m_PlayerCanPet = false;
    bool m_PlayerAtPetPos = false;
    bool m_PlayerMoveToPetGoingRight = false;
    bool m_HeroInPetTrigger = false;
    engine::Vec3 m_PlayerMoveToPetOwlTarget{};
    int m_TunnelLoopTimer = 0;
    bool m_HasStartedTunnelLoop = false;
    bool m_CanBlink = true;
    // The layer name and the order below belong together as one stored default. Update both at
    // once, or a reset would combine a new layer with an old order.
    std::string m_SortingLayerNameStore;
    int m_SortingLayerOrderStore = 0;
    bool m_AllowOtherChangesToSortingOrder = true;
    bool m_SlowFly = false;
    int m_AnimLoopCount = 0;
    bool m_Flipped = false;

    // Movement.
    float m_IdleSpeed = 10.0f;
    float m_IdleDecel = 0.97f;
    float m_IdleRange = 16.0f;
    float m_IdleTurn = 0.06f;
    float m_IdleFreqX = 10.0f;
    float m_IdleFreqY = 6.0f;
    float m_IdleAmpX = 3.0f;
    float m_IdleAmpY = 12.0f;
    MOVE_STATE m_CurMoveState = MOVE_STATE::NONE;
    MOVE_ANIM m_CurMoveAnim = MOVE_ANIM::NONE;
    // Held by value, apart from the authored optionals, so a later edit of an authored set does
    // not by itself alter the move under way.
    OwlMovementParameters m_MoveParams;
    engine::Vec3 m_MoveTarget{};
    engine::Vec3 m_CurMoveDir{};
    // Goes with the path, its length and the distance covered below. A new target makes all of
    // them stale, so they have to be renewed together.
    bool m_HasMadePath = false;
    std::vector<engine::Vec2> m_Path;
    float m_PathLength = 0.0f;
    float m_DistAlongPath = 0.0f;
    float m_CurSpeed = 0.0f;
    bool m_ShouldDecel = false;
    int m_DecelTimer = 0;
    // May be empty when a move needs no follow-up. Calling an empty std::function throws
    // std::bad_function_call, so test it first. A callback may start the next move, which writes
    // to this same member.
    Action m_ReachTargetCallback;
    float m_IdleTimer = 0.0f;
    engine::Vec3 m_IdleTarget{};
    // Starts at 0, which is neither sign, so no side is forced until ForceBend is called.
    int m_ForcedBendSign = 0;
    std::vector<engine::Vec3> m_CircuitPoints;
    // Starts at -1, one before the first valid index, so stepping forward once lands on point 0.
    // It must not be used as an index before that step.
    int m_CircuitIndex = -1;
    int m_CircuitCount = 0;
    std::optional<OwlMovementParameters> m_CircuitParameters;
    MOVE_ANIM m_CircuitAnim = MOVE_ANIM::FLY;
    bool m_LoopDeLoopFinished = false;
    int m_LoopDeLoopTotalLoops = 0;
    int m_LoopDeLoopCounter = 0;
    Action m_LoopDeLoopCallback;
    float m_LoopDeLoopTimer = 0.0f;
    // A radius of 32 makes one full circle about 201 units long (2 times pi times 32). Changing
    // the radius without the loop time therefore also changes how fast the owl appears to fly.
    float m_LoopDeLoopRadius = 32.0f;
    engine::Vec3 m_LoopDeLoopOrigin{};
    float m_LoopDeLoopTime = 1.0f;
    std::vector<int> m_AnimFramesBeforeEnd;
    float m_FigureOfEightTimer = 0.0f;
    engine::Vec3 m_FigureOfEightOrigin{};
    engine::Vec3 m_ContinueMovingAndRemoveOffscreenDir{};

public:
    // Public, unlike the other movement fields, so that outside code can keep an owl that has left
    // the screen. It starts as true, so removal is the normal outcome.
    bool m_ContinueMovingAndRemoveOffscreenAllowRemove = true;

private:
    // Questline steps.
    bool m_HasInitInDidarodShop = false;
    bool m_HasStartedLeavingDidarodShop = false;
    bool m_HasInitOnCogMachine = false;
    // A handle and not a raw pointer, since the capsule is a separate object whose lifetime the
    // owl does not control.
    engine::Handle<RidurCapsule> m_RidurCapsuleInstance;
    engine::Vec3 m_CogMachinePerchLocalPos{};
    int m_HoverCogMachineTimer = 0;
    bool m_CanStopHoverCogMachine = false;
    Action m_StopHoverCogMachineCallback;
    bool m_SideRoomOnLeftSide = false;
    engine::Handle<Level> m_SideRoomInstance;
    bool m_SideRoomIsBombableWall = false;
    // Records that this owl took the hero's input away, so that it can be given back exactly when
    // it was taken. Leaving it true without a release would leave the hero stuck.
    bool m_HasDisabledInputForSideRoom = false;
    bool m_HasRavadaVuzaziEntered = false;
    int m_UsePipeTimer = 0;
    int m_FlyToPipeTimer = 0;
    engine::Vec3 m_DropScrewdriverPos{};
    int m_DropScrewdriverHappyTimer = 0;
    int m_DropScrewdriverDialogueTimer = 0;
    int m_DropScrewdriverLeaveTimer = 0;
    bool m_ScrewdriverDropped = false;
    // These four are members in spite of the missing prefix, so a local variable or parameter with
    // the same name would hide them inside a method.
    int genieConfessionWakeUpTimer = 0;
    int genieConfessionStartleTimerFrames = 0;
    engine::Vec3 genieConfessionWakeUpTargetPosition{};
    engine::Vec3 genieConfessionWakeUpBackwardsDir{};

    // Start and stop are separate events, so each has a token of its own. Both begin at 0, before
    // anything has been stored in them.
    engine::EventToken m_QuakeStartToken = 0;
    engine::EventToken m_QuakeStopToken = 0;
};

// The owl's part in the character's run hooks: its set-up when created in a run room, and the
// screwdriver dialogue's closing.
class OwlRunBehaviour : public NPCBehaviour {
public:
    // Set from outside and not owned. Both hooks test it, so a behaviour without an owl quietly
    // does nothing.
    Owl* m_Owl = nullptr;
    // Does not look at which dialogue is closing. That works because the owl has a single dialogue
    // in that run; a second one would also trigger the leaving and would need a check here.
    void OnDialogueStartClosing(const CharacterDialogue&) override
    {
        if (m_Owl) m_Owl->OnScrewdriverDialogueStartClosing();
    }
    // Passes the level and the condition on unchanged, so the choice of scene is made in Owl and
    // not in this adapter.
    void OnCreateDynamically(Level& level, const AppearInRunCondition& condition) override
    {
        if (m_Owl) m_Owl->OnCreateDynamically(level, condition);
    }
};
