// The cutscene player's developer aids: the console's jump to where a cutscene plays, and the
// preview a test scene runs without the game around it.
#include <algorithm>
#include <cctype>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "player/hero/Player.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "ui/UICanvas.hpp"
#include "ui/title/TitleScreen.hpp"
#include "foundation/util/Utilities.hpp"

namespace cutscene_jump {
// The jump's black fade to the game scene; headless, without a screen transition, at once.
void AfterJumpFade(std::function<void()> onFaded)
{
    TransitionController* transition = TransitionController::Instance();
    // onFaded is passed on without a move, because the lines below still call it when there is no
    // transition or FadeIn returns false.
    if (transition && transition->FadeIn(TransitionController::SCENE::GAME, onFaded)) return;
    engine::Log::Warning("cutscene jump: no screen transition; the move is made at once");
    onFaded();
}
} // namespace cutscene_jump

// The lambda builds the table once, on the first call; later calls return a reference to the same
// vector.
const std::vector<InGameCutscenePlayer::CutsceneConsoleInfo>& InGameCutscenePlayer::AuthoredConsoleInfo()
{
    using ID = CutsceneObject::ID;
    using ROOM = CutsceneObject::ROOM;
    using Info = CutsceneConsoleInfo;
    // "cut 4".."cut 9" are the drill flyby's six legs and "cut 11".."cut 16" the credits flyby's;
    // "cut ent N" are the enchantress's questline scenes.
    static const std::vector<Info> table = [] {
        // Each row holds the command, the cutscene and its place as theme, stage and room.
        // Commands must be lower case, since SkipToCutscene lowers the typed text and then
        // compares it exactly.
        std::vector<Info> t = {
            {"cut 1", ID::CUT_SNOW_1, {ThemeId::MUSHROOM, 3, ROOM::DECISION_ROOM}},
            {"cut 2", ID::CUT_SNOW_2, {ThemeId::SMELT_WORKS, 3, ROOM::DECISION_ROOM}},
            {"cut 3", ID::SCRAP_ZIROVE_INTRO, {ThemeId::HIVE, 3, ROOM::BOSS_ROOM}},
        };
        // All six rows share one cutscene and one place, so a row alone can't tell its leg.
        // FlybyLegPreset gets the leg back from the command text, so a renumbering here must be
        // repeated in its lists.
        for (int leg = 0; leg < 6; ++leg) {
            t.push_back({"cut " + std::to_string(4 + leg), ID::RIDUR_FLYBY, {ThemeId::DK_CASTLE, 3, ROOM::NONE}});
        }
        t.push_back({"cut 10", ID::VAULT_ENTRANCE, {ThemeId::DK_CASTLE, 3, ROOM::TREASURE_VAULT_ENTRANCE}});
        for (int leg = 0; leg < 6; ++leg) {
            t.push_back({"cut " + std::to_string(11 + leg), ID::CREDITS_FLYBY, {ThemeId::CHRYSTAL_CORE, 1, ROOM::NONE}});
        }
        // The places of the two credits rows are only logged: SkipToCutscene answers those jumps
        // with a game reset before it reads a location for a move.
        const std::vector<Info> rest = {
            {"cut 17", ID::CREDITS_PRE, {ThemeId::MUSHROOM, 0, ROOM::OVERWORLD}},
            {"cut 18", ID::CREDITS_POST, {ThemeId::MUSHROOM, 0, ROOM::OVERWORLD}},
            {"cut 19", ID::ZORID_OZAVUV_END, {ThemeId::DK_CASTLE, 3, ROOM::TREASURE_VAULT}},
            {"cut 20", ID::ZORID_OZAVUV_END_TRUE, {ThemeId::DK_CASTLE, 3, ROOM::TREASURE_VAULT}},
            {"cut 21", ID::ZORID_OZAVUV_END_TRUE_FAIL, {ThemeId::DK_CASTLE, 3, ROOM::TREASURE_VAULT}},
            {"cut ent 1", ID::BREAK_COG_MACHINE_SUCCEED, {ThemeId::WATER, 3, ROOM::DECISION_ROOM}},
            {"cut ent 2", ID::PROTECT_SKELETON_KEY_SUCCEED, {ThemeId::MAGIC_LANDFILL, 3, ROOM::DECISION_ROOM}},
            {"cut ent 3", ID::ENCHANTRESS_INTRO, {ThemeId::CHRYSTAL_CORE, 1, ROOM::ENCHANTRESS_TOMB}},
            {"cut ent 4", ID::ENCHANTRESS_END, {ThemeId::CHRYSTAL_CORE, 1, ROOM::ENCHANTRESS_TOMB}},
        };
        t.insert(t.end(), rest.begin(), rest.end());
        return t;
    }();
    return table;
}

// Turns a flyby command into its zero-based leg. Both lists are indexed alike, so "cut 6" and "cut
// 13" each give 2, while "cut 10" is in neither and gives no value. The command must be complete,
// with the "cut " in front.
std::optional<int> InGameCutscenePlayer::FlybyLegPreset(std::string_view command)
{
    // The two flybys' jump commands, leg by leg.
    static constexpr std::string_view kDrill[6] = {"cut 4", "cut 5", "cut 6", "cut 7", "cut 8", "cut 9"};
    static constexpr std::string_view kCredits[6] = {"cut 11", "cut 12", "cut 13", "cut 14", "cut 15", "cut 16"};
    for (int leg = 0; leg < 6; ++leg) {
        if (command == kDrill[leg] || command == kCredits[leg]) return leg;
    }
    return std::nullopt;
}

// Clears states that would otherwise carry over into the jump: a paused stage, an open title
// screen, a hidden hero sprite and blocked input. Each part is skipped when its object does not
// exist, so a jump also works from a scene without a hero or a canvas.
void InGameCutscenePlayer::PreJumpTransition()
{
    if (StageController* stage = StageController::Instance(); stage && stage->IsPaused()) stage->UnpauseGame();
    if (UICanvas* canvas = UICanvas::UI()) {
        if (TitleScreen* title = canvas->m_TitleScreen.Get(); title && title->GetObject().ActiveSelf()) title->GetObject().SetActive(false);
    }
    if (Player* hero = StageController::CurrentHero()) {
        if (engine::SceneObject* sprite = hero->SpriteObject()) sprite->SetActive(true);
        hero->ReEnablePlayerInput();
    }
}

// Takes the console text without its leading "cut ": "Ent 3" becomes "cut ent 3". False means that
// a cutscene is playing or the command is unknown, and nothing was changed. True means that the
// jump was started; the move itself may still be waiting for the fade.
bool InGameCutscenePlayer::SkipToCutscene(std::string_view consoleInput)
{
    using ID = CutsceneObject::ID;
    using cutscene_jump::AfterJumpFade;
    if (m_IsPlaying) return false;
    const std::string command = "cut " + Utilities::AsciiLower(std::string(consoleInput));
    const auto entry = std::find_if(consoleInfo.begin(), consoleInfo.end(),
                                    [&command](const CutsceneConsoleInfo& info) { return info.consoleCommand == command; });
    if (entry == consoleInfo.end()) return false;
    // Stopped only after the lookup succeeded, so a mistyped command leaves running routines
    // alone.
    StopAllRoutines();
    const CutsceneConsoleInfo info = *entry;
    // Written before any move is requested below. "cut 12" stores 1; commands outside the flybys
    // leave the stored leg as it was.
    if (const std::optional<int> leg = FlybyLegPreset(command)) GameSessionController::FLYBY_LEVEL_INDEX = *leg;
    DebugCutsceneID = info.ID;
    engine::Log::Info("cutscene jump: " + command + " -> " + std::string(CutsceneObject::IdName(info.ID)) + ", " +
                      std::string(ThemeIdName(info.location.theme)) + " stage " + std::to_string(info.location.stage) +
                      ", room " + std::string(CutsceneObject::RoomName(info.location.room)));

    if (info.ID == ID::CREDITS_PRE || info.ID == ID::CREDITS_POST) {
        // Saved now, before the fade, so the end card shows the run as it stands.
        RunCompletion::SaveEndTallyData();
        StageController::DEBUG_SKIP_TO_LEVEL_TYPE = static_cast<int32_t>(CutsceneObject::ROOM::NONE);
        // Both flags are assigned on each credits jump, so one left set by an earlier jump to the
        // other credits scene is cleared.
        willPlayPreCreditsCutscene = info.ID == ID::CREDITS_PRE;
        willPlayPostCreditsCutscene = info.ID == ID::CREDITS_POST;
        AfterJumpFade([] { StageController::ResetGameFromStart(false, true, false, false, false); });
        return true;
    }
    // Flyby jumps call the world move directly instead of going through AfterJumpFade. The
    // argument is true for the drill flyby and false for the credits flyby.
    if (info.ID == ID::RIDUR_FLYBY || info.ID == ID::CREDITS_FLYBY) {
        PreJumpTransition();
        StageController::MoveToNextWorldForFlyby(info.ID == ID::RIDUR_FLYBY);
        return true;
    }
    // This and the quest state below must be set before AfterJumpFade, which may run the move at
    // once when there is no transition.
    StageController::DEBUG_SKIP_TO_LEVEL_TYPE = static_cast<int32_t>(info.location.room);
    // These two scenes belong to a questline outcome, so the quest is put at the matching stage
    // with its success flag set. Without a quest the error is logged and the jump still goes
    // ahead.
    if (info.ID == ID::PROTECT_SKELETON_KEY_SUCCEED || info.ID == ID::BREAK_COG_MACHINE_SUCCEED) {
        const bool key = info.ID == ID::PROTECT_SKELETON_KEY_SUCCEED;
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) {
            quest->SetStage(key ? EnchantressQuest::PROTECT_SKELETON_KEY : EnchantressQuest::BREAK_COG_MACHINE);
            if (key) quest->SetHasOwlFlownOffWithScrewdriver(true);
            else quest->SetHasBrokenCogMachine(true);
        } else {
            engine::Log::Error("cutscene jump: no enchantress questline to set up for " + std::string(CutsceneObject::IdName(info.ID)));
        }
    }
    PreJumpTransition();
    // The callback can run after this function has returned, so it captures its own copy of the
    // location and asks for the stage again at that moment. If no stage exists by then, no move is
    // made.
    const CutsceneObject::LOCATION at = info.location;
    AfterJumpFade([at] {
        if (StageController* stage = StageController::Instance()) stage->MoveToNextStage(at.theme, at.stage, false, false, false);
    });
    return true;
}

// --- preview ----------------------------------------------------------------------------------

bool InGameCutscenePlayer::RunsInPreview(CutsceneObject::STEP::TYPE kind)
{
    using T = CutsceneObject::STEP::TYPE;
    // PreviewCutsceneCor passes over steps of any other kind without waiting, so a kind added here
    // must be one that PreviewStep can run without the game around it.
    return kind == T::WAIT || kind == T::PLAY_DIALOGUE || kind == T::SET_INT || kind == T::WAIT_FOR_ADVANCE ||
           kind == T::MOVE_QZ_TO_POINT;
}

void InGameCutscenePlayer::OnStart()
{
    if (PREVIEW_MODE) PreviewCutscene();
}

// Fills m_Current and resets the runner before the routine starts, because the routine reads both.
// A template that can't be fetched leaves the player's state untouched.
void InGameCutscenePlayer::PreviewCutscene()
{
    std::optional<CutsceneObject::CutsceneTemplate> loaded = FetchTemplate(PREVIEW_CUTSCENE);
    if (!loaded) {
        engine::Log::Error("cutscene preview: no cutscene " + std::string(CutsceneObject::IdName(PREVIEW_CUTSCENE)) + " to preview");
        return;
    }
    m_Current = std::move(loaded);
    m_IsPlaying = true;
    // PreviewDialogue increments before it reads, so -1 makes the first dialogue index 0.
    m_Runner.curDialogueIndex = -1;
    m_Runner.shouldAdvance = false;
    StartRoutine(PreviewCutsceneCor());
}

engine::Routine InGameCutscenePlayer::PreviewCutsceneCor()
{
    if (m_Current->startDelay > 0.0f) co_await engine::WaitSeconds(m_Current->startDelay);
    for (size_t i = 0; i < m_Current->sequence.size(); ++i) {
        const CutsceneObject::STEP& step = m_Current->sequence[i];
        if (!RunsInPreview(step.stepType)) continue;
        // Records the position in the full sequence, skipped steps included: if step 0 is skipped,
        // the first step run is recorded as 1.
        m_Runner.currentStep = static_cast<int>(i);
        // Dialogue is written to the log by this class; the runner handles the other kinds. Either
        // way the step is awaited, so steps never overlap.
        if (step.stepType == CutsceneObject::STEP::TYPE::PLAY_DIALOGUE) co_await PreviewDialogue();
        else co_await m_Runner.PreviewStep(step);
    }
    // A preview ends where its steps do: nothing is stopped, unloaded or applied.
}

engine::Routine InGameCutscenePlayer::PreviewDialogue()
{
    // The index is used up and published even when the dialogue turns out empty, so later
    // dialogues keep their numbers. The published value counts from 1: the first dialogue has
    // index 0 and sets 1.
    const int index = ++m_Runner.curDialogueIndex;
    SetInt(CutsceneStepRunner::kDialogueIndexParam, index + 1);
    const std::string firstLine = DialogueFor(index);
    if (firstLine.empty()) co_return;
    const CharacterDialogue dialogue = DialogueBox::GenerateCharacterDialogueFromFirstLine(firstLine);
    for (size_t line = 0; line < dialogue.m_Lines.size(); ++line) {
        const CharacterDialogue::LINE& l = dialogue.m_Lines[line];
        // The term table names the speaker; lines made in code only by their character.
        const std::string speaker = l.speakerID.empty() ? std::string(CharacterCatalogue::CharacterIdName(l.characterID)) : l.speakerID;
        engine::Log::Info(speaker + ": " + l.text);
        // Unlike the dialogue parameter, the line parameter counts from 0.
        SetInt(CutsceneStepRunner::kDialogueLineIndexParam, static_cast<int>(line));
        // A fixed wait stands in for the player's advance, so three lines take three times
        // kPreviewLineSeconds.
        co_await engine::WaitSeconds(kPreviewLineSeconds);
    }
}
