#pragma once
// The component every speaking character carries, in the hub and in runs: identity, facing and seat,
// its place in a room's character list, the "met" bits, and the dialogue rotation it talks through the
// dialogue box with.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/links/FamiliarTarget.hpp"
#include "foundation/util/Int2.hpp"
#include "hub/characters/IAppearsDynamicallyInRun.hpp"
#include "story/dialogue/CharacterDialogue.hpp"
#include "story/dialogue/IDialogueHolder.hpp"

class Animated;
class InfoBubble;
namespace Quests {
class ConditionedDialogue;
}
class Level;
class NPCBehaviour;
namespace engine {
class SpriteRenderer;
}

class NPC : public engine::Component, public IFamiliarTarget, public IDialogueHolder {
public:
    using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;
    using OnUpdateNPCsInLevel = engine::Event<Level&>;

    static constexpr std::string_view DISABLE_INPUT_KEY = "npc dialogue";
    static constexpr std::string_view kNpcsMetKey = "NPCS MET";
    static constexpr std::string_view kNpcsMetInGuildKey = "NPCS MET IN GUILD";
    static constexpr std::string_view kOldMetInGuildPrefix = "HAS MET NPC IN GUILD: ";
    static constexpr std::string_view kGuildLevelName = "lvl_overworld_guild";
    static constexpr std::string_view kCampfireLevelName = "lvl_overworld_left";
    static constexpr std::string_view kIdleAnim = "idle";
    static constexpr std::string_view kWalkAnim = "walk";
    static constexpr std::string_view kSitIdleAnim = "sit idle";
    // Steps after a top-of-screen dialogue closed at which the heads-up display slides back.
    static constexpr int kFinishClosingSteps = 5;

    // Raised whenever a character joins or leaves a room's character list.
    static OnUpdateNPCsInLevel& OnUpdateNPCsInLevelEvent();
    // The character among a room's list entries (none for a gone or foreign entry).
    static NPC* FromEntry(const engine::Handle<engine::Component>& entry);

    CHARACTER_ID ID() const { return m_Id; }
    void SetID(CHARACTER_ID id) { m_Id = id; }

    // Links, set by the template.
    Animated* m_Animated = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    // The sign of its x scale is the facing; the object itself when not set.
    engine::SceneObject* m_FlipPivot = nullptr;
    engine::Vec2 m_SeatOffset{};
    engine::Vec2 m_CentreOffset{};
    bool m_CustomAnimControl = false;
    bool m_SaveHasMetNPC = false;
    // The standing and the seated interaction bubble, either may be missing; their action calls OnInteract.
    engine::Handle<InfoBubble> m_InfoBubble;
    engine::Handle<InfoBubble> m_SeatedInfoBubble;

    void Init(Level* level);
    void InitSitting(bool goingRight);
    // Seated at the campfire of the hub's left room: seats 0 and 1 face right, the others left. The
    // character's behaviours then add their own seat work.
    virtual void InitAtCampfire(int campfireSeatIndex);
    int CampfireSeatIndex() const { return m_CampfireSeatIndex; }
    void SetLevel(Level* level);
    Level* CurrentLevel() const { return m_CurrentLevel.Get(); }
    bool InGuild() const { return m_InGuild; }
    // Leaves the room's list and tells the listeners; the room stays the current one.
    void RemoveFromLevel();
    void RemoveSafely();

    // +1 facing right, -1 facing left.
    float Facing() const;
    void Flip(bool goingRight, bool flipInfoBubble);
    bool IsSitting() const { return m_IsSitting; }
    // Seated with a seated bubble, that one is shown instead of the standing one.
    void SetSitting(bool value);
    bool IsTalking() const { return m_IsTalking; }
    // Also holds both bubbles' interaction while talking.
    void SetIsTalking(bool talking);
    bool HasSpokenToPlayerAtLeastOnce() const { return m_HasSpokenToPlayerAtLeastOnce; }
    // Plays an animation unless other code owns them (not restarted when already playing).
    void PlayAnimation(std::string_view name);

    void SaveHasMetNPC() const;
    bool HasMetNPC() const;
    void SaveHasMetNPCInGuild() const;
    bool GetHasMetNPCInGuild() const;
    // The older per-character key, read only.
    static bool GetHasMetNPCInGuild(CHARACTER_ID id);

    // The behaviour the character consults, while it is active: the one its marker added when there is
    // one (a quest scene's, over the template's own), else the first on the object.
    NPCBehaviour* ActiveBehaviour() const;
    void SetSceneBehaviour(NPCBehaviour* behaviour);

    // The level-reset component's calls: a character in a switched-off level is paused until it is
    // switched on again. Characters that pause do their own step only while not paused.
    virtual void OnDeactivate() { m_IsPaused = true; }
    virtual void OnReset() {}
    virtual void OnReactivate() { m_IsPaused = false; }
    bool IsPaused() const { return m_IsPaused; }

    // --- Characters created in run rooms --------------------------------------------------------
    using AppearConditionsOfTemplate = std::function<std::vector<AppearInRunCondition>(Level&)>;
    // A template's answer as the character it makes would give it.
    static void RegisterAppearingTemplate(std::string templateName, AppearConditionsOfTemplate conditions);
    static void ClearAppearingTemplatesForTests();
    // Once-only conditions already performed in this run (the run's enchantress questline holds them).
    static std::vector<std::string>& OnceOnlyAppearConditionsPerformed();
    // Nothing on the hub; the companion and the owl not in relic or bonus wells nor rooms with a cutscene.
    static void CheckForDynamicNPCInLevel(Level& level, bool isCutsceneInLevel);
    static std::optional<AppearInRunCondition> WillDynamicallySpawnInLevel(CHARACTER_ID id, Level& level,
                                                                           std::string templateName = {});
    static NPC* SpawnDynamicNPCInRun(CHARACTER_ID id, Level& level, Int2 coords, const AppearInRunCondition& condition,
                                     std::string templateName = {});
    void InitInRun(Level* level);
    void OnCreateDynamically(Level& level, const AppearInRunCondition& condition);
    bool InRun() const { return m_InRun; }
    const std::optional<AppearInRunCondition>& CurrentAppearInRunCondition() const { return m_CurrentAppearInRunCondition; }

    // --- Dialogue ---------------------------------------------------------------------------------
    // What the character does when a line it knows starts: lineID is the term without "Dialogues/".
    struct DialogueLineReaction {
        std::string lineID;
        std::string anim;   // none when empty
        bool restartAnim = false;
        std::optional<bool> goingRight;
        bool facePlayer = false;
        bool stopShake = false;
        std::optional<std::string> sfxName;
    };
    std::vector<DialogueLineReaction> dialogueLineReactions;
    bool AllowDialogueLineReactionsWhenNotTalking = false;
    // The first reaction naming the line, while talking (or when allowed without).
    void OnStartLine(const std::string& lineText);
    // A bottom-of-screen dialogue keeps the character this far under the box: the camera pans down
    // first when it would not.
    std::optional<float> BottomOfScreenDialogueMaxYOffset;
    bool IsPanningCameraBeforeDialogue() const { return m_IsPanningCameraBeforeDialogue; }
    // A guild member's line from the generic pool: the one drawn before while its condition holds,
    // else one drawn among those met; none met assigns nothing.
    static constexpr std::string_view kGenericGuildDialoguePackage = "generic_guild_dialogue";
    void ChooseGenericGuildDialogue(const std::vector<Quests::ConditionedDialogue>& genericDialogues);
    int GenericGuildDialogueIndex() const { return m_GenericGuildDialogueIndex; }
    // The next dialogue of the rotation (see the .cpp); none, logged once, when there is nothing to say.
    const CharacterDialogue* GetDialogue();
    // Talks: locks the hero's input under "npc dialogue", faces the hero and opens the chosen dialogue.
    void OnInteract();
    void StopTalking();
    // Characters of their own (the campfire's prompter) add to the closing.
    virtual void OnDialogueStartClosing(const CharacterDialogue& dialogue);
    virtual void OnDialogueFinishClosing(bool dialogueWasTopOfScreen);
    void AddCloseDialogueDelegate(const CharacterDialogue& dialogue, std::function<void()> action);
    void ResetDialogueIndex() { m_LastDialogueIndex = -1; }
    void RemoveRepeatDialogue() { m_RepeatDialogue.reset(); }
    const std::vector<std::shared_ptr<CharacterDialogue>>& Dialogues() const { return m_Dialogues; }
    int LastDialogueIndex() const { return m_LastDialogueIndex; }
    void SetFirstTimeInGuildDialogue(std::optional<CharacterDialogue> dialogue) { m_FirstTimeInGuildDialogue = std::move(dialogue); }
    bool HasSpawnedAsGenericNPCInGuild = false;
    bool m_IsTransforming = false;
    bool m_PlayerLookAtNPCDuringDialogue = true;
    bool m_LookAtPlayerDuringDialogue = true;
    bool m_DoSlideHUDBackInAfterDialogue = true;
    std::optional<bool> DialogueAtTopOfScreenControl;
    int OnDialogueFinishClosingTimer() const { return m_OnDialogueFinishClosingTimer; }

    // IDialogueHolder
    void ClearDialogues() override;
    void AddDialogue(const CharacterDialogue& dialogue) override;
    void SetRepeatDialogue(const CharacterDialogue& dialogue) override;
    void SetFirstTimeCloseAction(const CharacterDialogue& dialogue, std::function<void(bool topOfScreen)> action) override;
    void AllowFirstTimeMeetingDialogue() override { m_ConditionedDialogueAllowsFirstTimeMeetingDialogue = true; }
    bool LetsConditionedDialogueUpdateBubble() const override { return m_ConditionedDialogueCanUpdateImportantDialogueState; }
    void SetImportantDialogueBubble(bool important) override { m_ImportantDialogueBubble = important; }
    const DialogueEquivalence& CurrentEquivalence() const override { return m_CurrentEquivalence; }
    void SetCurrentEquivalence(const DialogueEquivalence& data) override { m_CurrentEquivalence = data; }
    engine::Vec3 Position() const override { return GetObject().Position(); }
    std::function<void(bool slideBack)> SlideHudBackSetter() override;
    bool ImportantDialogueBubble() const { return m_ImportantDialogueBubble; }

    // IFamiliarTarget
    engine::Vec3 GetOffsetForFamiliar(int familiarType, int familiarFacing) const override;
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override;
    int FamiliarGetSortingOrder() const override;
    int FamiliarGetFacing() const override { return Facing() >= 0.0f ? 1 : -1; }
    bool FamiliarCanTarget(bool isAttack) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { RemoveFromLevel(); }
    void OnFixedUpdate() override;

private:
    engine::SceneObject& FlipPivot() const { return m_FlipPivot ? *m_FlipPivot : GetObject(); }
    void OpenDialogue(bool topOfScreen, std::shared_ptr<const CharacterDialogue> chosen);
    void OnDialogueClosed(bool topOfScreen, const CharacterDialogue& chosen);
    void ReleaseInput() const;

    std::vector<std::shared_ptr<CharacterDialogue>> m_Dialogues;
    std::shared_ptr<CharacterDialogue> m_RepeatDialogue;
    std::optional<CharacterDialogue> m_FirstTimeInGuildDialogue;
    // Keyed by the dialogue's base name: copies and the asset share it.
    std::map<std::string, std::vector<std::function<void()>>> m_CloseDialogueDelegates;
    std::map<std::string, std::vector<std::function<void(bool topOfScreen)>>> m_FirstTimeCloseDialogueDelegates;
    int m_LastDialogueIndex = -1;
    int m_OnDialogueFinishClosingTimer = 0;
    bool m_ConditionedDialogueAllowsFirstTimeMeetingDialogue = false;
    bool m_ConditionedDialogueCanUpdateImportantDialogueState = true;
    bool m_ImportantDialogueBubble = false;
    bool m_LoggedNothingToSay = false;
    DialogueEquivalence m_CurrentEquivalence;
    // Shared with the setter handed out, which must stay safe once the character is gone.
    std::shared_ptr<bool> m_SlideHudBackToggle = std::make_shared<bool>(true);

    CHARACTER_ID m_Id = CHARACTER_ID::DELVAR;
    bool m_InRun = false;
    int m_CampfireSeatIndex = 0;
    std::optional<AppearInRunCondition> m_CurrentAppearInRunCondition;
    engine::Handle<Level> m_CurrentLevel;
    bool m_InGuild = false;
    bool m_IsSitting = false;
    bool m_IsTalking = false;
    bool m_HasSpokenToPlayerAtLeastOnce = false;
protected:
    bool m_IsPaused = false;
private:
    bool m_BubblesBound = false;
    bool m_IsPanningCameraBeforeDialogue = false;
    std::function<void()> m_PanCameraBeforeDialogueCallback;
    int m_GenericGuildDialogueIndex = -1;
    engine::Handle<NPCBehaviour> m_SceneBehaviour;
    engine::EventToken m_StartLineToken = 0;
};
