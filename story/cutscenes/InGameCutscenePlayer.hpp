#pragma once
// The one player of the game's authored cutscenes: starts a cutscene in its level, runs its step
// list, lets the player skip it, ends it, applies what it changes and remembers that it was seen.
// One instance lives for the whole program run (re-made when the session resets).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/cutscenes/CutsceneStepRunner.hpp"
#include "story/cutscenes/CutsceneTemplate.hpp"
#include "story/cutscenes/CutsceneObject.hpp"
#include "story/cutscenes/CutsceneTriggers.hpp"
#include "story/sequences/ISkippableSequence.hpp"

class Level;
namespace engine {
class InputSystem;
}

namespace CutsceneObject {
// Where a cutscene plays: the theme, the stage and the room the stage starts in.
struct LOCATION {
    ThemeId theme = ThemeId::MUSHROOM;
    int stage = 0;
    ROOM room = ROOM::NONE;
};
} // namespace CutsceneObject

class InGameCutscenePlayer : public engine::Component, public ISkippableSequence, private ICutsceneStepHost {
public:
    enum FLAGS : int32_t {
        NONE = 0,
        HAS_QZ_LANDED_FOR_VAULT_ENTRANCE = 1,
        HAS_QZ_LANDED_FOR_ENCHANTRESS_INTRO = 2,
        HAS_TRIGGERED_DK_ENDING = 4,
        HAS_PLAYED_SCRAP_ZIROVE_INTRO = 8,
        HAS_SEEN_SCROLLING_CREDITS = 16,
        IS_SCROLLING_CREDITS = 32,
    };
    // The extra actors of the final cutscenes.
    enum CUTSCENE_ADDITIONAL_OBJECT_ID : int32_t {
        ADDITIONAL_OBJECT_DELVAR = 0,
        ADDITIONAL_OBJECT_RAVADA_VUZAZI = 1,
        ADDITIONAL_OBJECT_AMULET = 2,
        ADDITIONAL_OBJECT_ENCHANTRESS = 3,
        ADDITIONAL_OBJECT_THE_END_TEXT = 4,
    };
    struct AdditionalObject {
        CutsceneObject::ID cutscene = CutsceneObject::ID::NONE;
        CUTSCENE_ADDITIONAL_OBJECT_ID kind = ADDITIONAL_OBJECT_DELVAR;
        engine::Handle<engine::SceneObject> object;
    };
    static constexpr std::string_view SEEN_CUTSCENE_KEY_PREFIX = "PLAYER_HAS_SEEN_";
    static constexpr std::string_view kDisableCutscenesKey = "DEBUG_DISABLE_CUTSCENES";
    static constexpr std::string_view kFreezeId = "cutscene";

    // The live player, or nullptr before the session made one.
    static InGameCutscenePlayer* Instance();
    // Makes the player on a persistent object, replacing an older one.
    static InGameCutscenePlayer& Create();

    void ResetRunParams();

    // The cutscene a level starts (the current level without one). With isEnteringLevel the level
    // is marked checked and the entry-only rules apply; without it, a pure query. A rule that
    // picks the vault entrance marks it made for this run.
    static bool CheckForCutscene(CutsceneObject::ID& id, Level*& outLevel, bool isEnteringLevel, Level* level);
    // The rules' view of the game now.
    CutsceneTriggers::Facts CurrentFacts() const;

    // Preloads the groups of the stage's cutscenes; unloads one cutscene's groups (after its
    // sounds end) or, with all, every group and every kept instance at once.
    std::vector<CutsceneObject::ID> GetCutscenesToLoadForStage(ThemeId theme, int stage) const;
    void LoadCutscenesForStage(ThemeId theme, int stage);
    void UnloadCutscenes(bool all, CutsceneObject::ID id);
    // The group of a cutscene; the flybys by the session's leg when convertFlyby.
    static std::optional<TemporaryAssetLoader::ASSET_ID> IDToAssetID(CutsceneObject::ID id, bool convertFlyby);
    static TemporaryAssetLoader::ASSET_ID IDToAssetID(CUTSCENE_ADDITIONAL_OBJECT_ID kind);
    // The end text, preloaded in the hub while the post-credits cutscene is due.
    std::vector<CUTSCENE_ADDITIONAL_OBJECT_ID> GetAdditionalObjectsToLoadForStage(ThemeId theme, int stage) const;
    // The extra actors of a cutscene (the end text for CREDITS_POST; the figures of the true
    // ending for ENCHANTRESS_END, which hide the real hero, his companions and the enchantress).
    void CreateAdditionalObjects(CutsceneObject::ID id);
    // Every actor when interrupted, else those of id (none for NONE).
    void DestroyAdditionalObjects(bool isInterrupted, CutsceneObject::ID id);
    // A cutscene that will not play after all: its actors go, and what they stood in for comes back
    // (for ENCHANTRESS_END the hero where he stood, his companions and follow items, the enchantress).
    void CancelAdditionalObjects(CutsceneObject::ID id);
    // The actors made for id, in the order they were made.
    std::vector<engine::SceneObject*> AdditionalObjectsOf(CutsceneObject::ID id) const;

    // The stage's music asks: fade out now; the cutscene's own track.
    bool ShouldFadeOutMusic() const;
    bool ShouldPlayCutsceneMusic(std::string& bgm, bool& loops) const;

    // The vault entrance's scripted hit: a source under a cutscene in a vault entrance level.
    static bool IsHitFromVaultEntranceCutscene(const engine::SceneObject* source);
    // A press this frame that moves a cutscene or the wake-up on: a touch, the left mouse button or
    // any button of the first player; never P, Escape, "plus" or "minus" (they pause), nor while
    // the developer console is open.
    static bool IsAnyInputDown();
    // What moves the end text on: any key, any button of the first player, or with the touch
    // controls the left mouse button or a tap, going down.
    static bool IsEndTextPress();
    // The heroes' objects are switched off (the developer jump to the enchantress's end).
    void DisablePlayer() override;

    // True when the cutscene starts. Refused (logged, false) while another plays. When the
    // cutscene may not play (switched off in a developer run, a seen cutscene the option skips,
    // a template that does not read) its after-state is applied at once and the answer is false.
    bool PlayCutscene(CutsceneObject::ID id, Level* level);
    void StopCutscene(bool isInterrupted);
    void SkipCutscene();
    // A skipped ENCHANTRESS_INTRO leaves its tomb room without the floor; other skips change nothing.
    void OnSkip();
    // Ends the credits roll at once: its columns hidden, IS_SCROLLING_CREDITS cleared.
    void StopScrollingCredits();
    // The canvas's cutscene screen fade: its colour at that opacity, shown or hidden.
    static void SetCutsceneScreenFade(engine::Color color, float alpha, bool active);
    // Switches off the cutscenes' screen effects: their fade and swipe, the credits roll's columns
    // and digging log, and with skipSequenceFade the skip service's fade as well.
    static void ClearScreenEffects(bool skipSequenceFade);
    // The cutscenes' swipe covers the screen at once.
    static void FillScreenWithSwipe();
    // The end tally panel was left: a black fade over a second, then the cutscene ends.
    void OnTallyHidden();
    // The unlock pause ends the cutscene.
    void OnUnlocksHidden();
    void Advance() { m_Runner.shouldAdvance = true; }
    // The playing cutscene's own track changes (its object's music steps and events): the stage's
    // music asks read it from here.
    void SetCutsceneMusic(std::string_view music, bool none);

    bool IsPlaying() const { return m_IsPlaying; }
    bool GetIsPlayingRidurFlyby() const;
    // NONE without a cutscene.
    CutsceneObject::ID GetCurrentCutsceneID() const;
    const CutsceneObject::CutsceneTemplate* CurrentCutscene() const { return m_Current ? &*m_Current : nullptr; }
    // The playing cutscene's object, or nullptr.
    CutsceneObject::Component* CurrentInstance() const { return m_Instance.Get(); }
    int GetInt(std::string_view name) const;

    bool HasFlag(int32_t flag) const { return (m_Runner.flags & flag) > 0; }
    void AddFlag(int32_t flag) { m_Runner.flags |= flag; }
    void RemoveFlag(int32_t flag) { m_Runner.flags &= ~flag; }

    // What the end of a cutscene changes in the game, with the later cutscenes of its chain that the
    // option to skip seen cutscenes passes; answers the last one applied, whose scene change follows.
    CutsceneObject::ID AdvanceGameStateFromCutscene(CutsceneObject::ID id, bool skipped = false);
    // The after-state of one cutscene (its seen key, the log line, what it changes).
    void SetGameStateToAfterCutscene(CutsceneObject::ID id);
    // The scene change after id; may set the session's flyby leg counter.
    CutsceneEnding::SceneChangeData GetSceneChangeData(CutsceneObject::ID id, bool skipped = false) const;
    static void ProcessSceneChange(const CutsceneEnding::SceneChangeData& change);
    // The chain rules' view of the game now.
    CutsceneEnding::ChainFacts ChainFactsNow(bool skipped) const;

    static bool HasPlayerSeenCutscene(CutsceneObject::ID id);
    static void SavePlayerSeenCutscene(CutsceneObject::ID id);
    static bool IsSkippingSeenCutscenes();
    static void SetSkippingSeenCutscenes(bool skip);
    static bool SkippingSeenCutscenesPreventsCutscenePlaying(CutsceneObject::ID id);

    // The skip service.
    bool IsSkippable() const override;
    bool IsUsingSkipInput() const override;

    bool willPlayPreCreditsCutscene = false;
    bool willPlayPostCreditsCutscene = false;
    bool isEndOfGameSequence = false;
    bool trueCutscenes = false;
    // Dialogues the player puts in place of a cutscene's own, each named by its first line's term:
    // the scrap intro speaks by the theme it plays in, and the true ending rewrites two post-credits dialogues.
    static constexpr std::string_view kScrapIntroHiveDialogue = "CUT_SCRAP_ZIROVE_INTRO_HIVE_1";
    static constexpr std::string_view kScrapIntroLandfillDialogue = "CUT_SCRAP_ZIROVE_INTRO_ML_1";
    static constexpr std::string_view kCreditsPostPart0TrueDialogue = "CUT_CREDITS_POST_PART_0_TRUE_1";
    static constexpr std::string_view kCreditsPostPart3TrueDialogue = "CUT_CREDITS_POST_PART_3_TRUE_1";
    std::string Dialogue_Cut_Scrap_Zirove_Intro_Hive{kScrapIntroHiveDialogue};
    std::string Dialogue_Cut_Scrap_Zirove_Intro_ML{kScrapIntroLandfillDialogue};
    std::string Dialogue_Cut_Credits_Post_Part_0_True{kCreditsPostPart0TrueDialogue};
    std::string Dialogue_Cut_Credits_Post_Part_3_True{kCreditsPostPart3TrueDialogue};
    // The first line of the dialogue a PLAY_DIALOGUE at index opens; empty when there is none.
    std::string DialogueFor(int index) const;
    // The timeline's "dialogue line index" and "dialogue index"; nothing while no cutscene plays.
    // The box reports each line it starts writing to the first.
    void SetDialogueLineIndex(int index);
    void SetDialogueNumber(int index);
    bool hasCreatedVaultEntrance = false;
    bool shouldFadeOutMusic = false;
    // While a flyby or credits cutscene plays the canvas keeps its side buttons off screen.
    bool ShouldSnapHUDOutside = false;
    // The extra actors made so far, in the order they were made.
    std::vector<AdditionalObject> createdAdditionalObjects;
    // Cutscene objects kept after their end; the next stage's unload destroys them.
    std::vector<engine::Handle<engine::SceneObject>> persistentCutsceneInstances;
    // The developer jump's choice; cleared when a cutscene starts.
    CutsceneObject::ID DebugCutsceneID = CutsceneObject::ID::NONE;
    // The bag in the vault's background, made by the drill boss: its ending cutscenes act on it.
    static inline engine::Handle<engine::SceneObject> DKBagInstance;

    // --- The developer jump and preview (CutsceneDeveloperTools.cpp).
    // A console jump: the lower-case command, the cutscene and where it plays.
    struct CutsceneConsoleInfo {
        std::string consoleCommand;
        CutsceneObject::ID ID = CutsceneObject::ID::NONE;
        CutsceneObject::LOCATION location;
    };
    static const std::vector<CutsceneConsoleInfo>& AuthoredConsoleInfo();
    std::vector<CutsceneConsoleInfo> consoleInfo = AuthoredConsoleInfo();
    // The flyby leg a jump command starts from; none for the commands that leave the counter alone.
    static std::optional<int> FlybyLegPreset(std::string_view command);
    // Goes to where the console's cutscene plays ("cut " + the input, any case), with the game state
    // it needs. Nothing while a cutscene plays or for a command the table lacks: the answer is false.
    bool SkipToCutscene(std::string_view consoleInput);
    // A test scene's player runs one cutscene's steps without the game around it: waits, dialogue
    // (written to the log), the timeline's integers, advances and walks; every other step is passed.
    bool PREVIEW_MODE = false;
    CutsceneObject::ID PREVIEW_CUTSCENE = CutsceneObject::ID::NONE;
    void PreviewCutscene();
    static bool RunsInPreview(CutsceneObject::STEP::TYPE kind);
    static constexpr float kPreviewLineSeconds = 3.0f;
    // Flipped by the console for recording trailers; nothing reads it yet.
    static inline bool DEBUG_TRAILER_CUTSCENE = false;

protected:
    void OnDestroy() override;
    void OnStart() override;

public:
    // The hero's object is switched back on (his states reset); with reenableInput his input lock
    // is released. The timeline's ReenableDelvarWithoutInput asks for it too.
    void ReenablePlayer(bool reenableInput);

private:
    engine::Routine PreviewCutsceneCor();
    engine::Routine PreviewDialogue();
    // The game unpaused, the title gone, the hero shown and given his input back.
    static void PreJumpTransition();
    engine::Routine PlayRoutine(Level* level);
    engine::Routine UnloadRoutine(CutsceneObject::ID id);
    engine::Routine StopRoutine(bool isInterrupted);
    void FinishStop(CutsceneObject::ID id, bool isInterrupted);
    // A cutscene that does not play: its end and its scene change at once.
    void ApplyEndAtOnce(CutsceneObject::ID id);
    void SlideHudIn();
    void MakeInstance();
    void OnBeforeCreateCutscene(CutsceneObject::ID id);
    void OnAfterCreateCutscene();
    // The credits cutscenes play in the hub without its owl.
    static void HideOverworldOwl();
    // The state a skipped cutscene leaves, made from its template where the cutscene stood and kept
    // to the next stage's unload.
    void MakeSkippedState(const std::string& templateName, engine::Vec3 at);
    // The scrap intro's boss objects: the level boss's picture and the hive partner; the scrap
    // boss's bag. Each is logged when it changes.
    static void SetBossFiguresShown(Level* level, bool shown);
    static void SetScrapBagShown(Level* level, bool shown);
    std::optional<CutsceneObject::CutsceneTemplate> FetchTemplate(CutsceneObject::ID id) const;

    // Step host.
    void SetInt(std::string_view name, int value) override;
    void FreezeGame() override;
    void UnfreezeGame() override;
    std::optional<float> TargetX(std::string_view point) const override;
    // One actor hidden and another shown where it stood; in the drill boss's true endings "DK" waits
    // for the boss to land first.
    engine::Routine SwapActor(CutsceneObject::STEP step) override;
    // An actor of the playing cutscene by its object's name (nullptr for an empty name; a missing one is logged).
    engine::SceneObject* CutsceneActorObject(std::string_view name) const;
    bool AnyInputWentDown() const override { return IsAnyInputDown(); }
    // The hero's input is taken under "player input" (his invincibility ends, his states reset);
    // a second hero too.
    bool DisablePlayerInput() override;
    void ReEnablePlayerInput() override;
    engine::Routine OtherScreenEffect(const CutsceneObject::STEP& step) override;
    // The hero, his level and the cutscene's actors as the walk and the waits see them; a missing
    // hero, level or actor is logged once per step and answered so that nothing waits on it.
    bool HasHero() const override;
    void FlipHero(bool right) override;
    bool IsHeroGrounded() const override;
    engine::Vec2 HeroPosition() const override;
    std::string HeroAnimation() const override;
    float LevelY(bool previous) const override;
    std::optional<engine::Vec2> ActorPosition(std::string_view actor) const override;
    void SetActorPosition(std::string_view actor, engine::Vec2 position) override;
    void SetActorFacing(std::string_view actor, bool right) override;
    // A step's callbacks are operations of the cutscene's object, by name.
    void RunCallbacks(const std::vector<std::string>& names) override;
    // The canvas's display; without a canvas the slide counts as done.
    void SlideHud(bool inside) override;
    bool IsHudInside() const override;
    // Music through the cutscene's object; sounds through its CutsceneSounds.
    void UpdateMusic(std::string_view music, bool stop) override;
    void FadeOutMusic() override;
    void FadeOutAllCutsceneSounds() override;
    void PlayGameSound(std::string_view key) override;
    void FadeInGameSound(std::string_view key) override;
    void FadeOutGameSound(std::string_view key) override;
    CutsceneSounds* StepSounds(std::string_view key) const;
    // Logs a missing piece once for the running step.
    void LogMissingOnce(std::string_view what) const;
    // The canvas's dialogue box takes the cutscene's dialogue at index (its first line's term) and
    // opens, not skippable by itself; false when the cutscene has none there or no box is up.
    bool OpenDialogue(int index, bool atTop) override;
    bool IsDialogueOpen() const override;
    int DialogueLineCount(int index) const override;
    // A skip or the end takes the cutscene's dialogue away.
    static void CloseDialogue();
    // The credits column, then the thank-you panel, each until it stops; then the roll counts as seen.
    engine::Routine ScrollCreditsAndDiggingLog();
    // A skip during the roll: the roll goes, and after 1 s the steps go on past it.
    engine::Routine OnSkipScrollingCredits();
    bool IsSkippingScrollingCredits() const;
    // The unlock pause: not skippable, half a second, then the end.
    engine::Routine ShowUnlocks();
    engine::Routine TallyHiddenRoutine();
    // The cutscenes' swipe in or out; the cutscene cannot be skipped while its swipe comes in.
    engine::Routine SwipeRoutine(bool swipeIn);
    // The end text: shown over everything but the fade; after its clip, the first press fades to
    // black and the effect ends.
    engine::Routine TheEndEffectCor();
    // A touch began or the left mouse button went down this frame.
    static bool TapOrClickWentDown(const engine::InputSystem& input);
    // The red lines naming the actors still alive when their cutscene's groups go.
    void ReportLeftActors() const;
    void SetScreenFade(engine::Color color, float alpha, bool active) override { SetCutsceneScreenFade(color, alpha, active); }
    bool FadesByFrame() const override { return m_IsPlaying && GetCurrentCutsceneID() == CutsceneObject::ID::CREDITS_FLYBY; }

    CutsceneStepRunner m_Runner{*this, *this};
    std::optional<CutsceneObject::CutsceneTemplate> m_Current;
    std::map<std::string, int, std::less<>> m_Ints;   // the timeline's integer parameters
    bool m_IsPlaying = false;
    bool m_HasEnded = false;
    bool m_StopRunning = false;
    Level* m_Level = nullptr;   // the level the cutscene plays in
    engine::Handle<CutsceneObject::Component> m_Instance;
    CutsceneEnding::SceneChangeData m_PendingSceneChange;
    engine::EventToken m_LineIndexToken = 0;   // the box's line reports
    bool m_PendingUnload = true;   // false: the stop leaves the cutscene's groups loaded
    bool m_GameSpeedHeld = false;   // the cutscene set the assists' game speed aside
    std::optional<engine::Vec3> m_HeroBeforeActors;   // where the true ending's figures took the hero from
    engine::RoutineHandle m_ScrollCreditsAndDiggingLogCor{};
    bool m_HudRequestedInside = true;   // what the last slide step asked, for a game without a canvas
    mutable int m_MissingLoggedStep = -1;
    mutable std::string m_MissingLogged;
    bool m_HasScrollCor = false;
};
