#include "story/dialogue/DialogueInstall.hpp"

#include "items/genie/Genie.hpp"
#include "items/genie/GenieLinks.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "story/StoryWiring.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"
#include "ui/popups/NotificationSystem.hpp"

namespace DialogueInstall {
namespace {
constexpr std::string_view kMazeWrongPathFirstLine = "MAZE_WRONG_PATH_LINE_1";

bool BoxActive()
{
    const DialogueBox* box = DialogueBox::Main();
    return box && box->IsActive();
}

// The genie's lines as a dialogue of its own: each line's event runs as the player reads past it,
// and only while the genie is still there (a level change may take it while the box is open).
CharacterDialogue GenieDialogue(Genie& genie, const std::vector<GenieLinks::DialogueLine>& lines)
{
    CharacterDialogue dialogue("GenieOutro");
    const engine::Handle<Genie> alive(&genie);
    for (const GenieLinks::DialogueLine& line : lines) {
        CharacterDialogue::ChoiceCallback onRead;
        if (line.event) {
            onRead = [alive, event = line.event](CharacterDialogue&, int, bool) {
                if (alive.Get()) event();
            };
        }
        dialogue.m_Lines.emplace_back(line.text, CharacterCatalogue::CHARACTER_ID::GENIE, line.hideName,
                                      CharacterDialogue::NAV_INFO::OK, line.alreadyTranslated, std::move(onRead),
                                      line.showAllAtOnce);
    }
    return dialogue;
}

bool PlayGenieDialogue(Genie& genie, const std::vector<GenieLinks::DialogueLine>& lines, std::function<void()> closed)
{
    DialogueBox* box = DialogueBox::Main();
    if (!box) return false;
    box->SetDialogue(GenieDialogue(genie, lines));
    // The wish is granted by reading it: the genie's words cannot be skipped.
    box->Open(false, std::move(closed), false, true);
    return true;
}

void PauseGenieDialogue(bool paused)
{
    DialogueBox* box = DialogueBox::Main();
    if (!box || !box->IsActive()) return;
    if (!paused) {
        box->ResumeAfterLine(0);
        return;
    }
    box->Paused = true;
    if (ScalePopupEffect* effect = box->m_ScalePopupEffect.Get()) effect->Disappear();
}
} // namespace

void BuildCanvasParts(engine::SceneObject& canvasRoot)
{
    DialogueBox::Build(canvasRoot);
    SkippableSequence::BuildCanvasParts(canvasRoot);
}

const CharacterDialogue& MazeWrongPathDialogue()
{
    static const CharacterDialogue s_Dialogue = [] {
        CharacterDialogue d("MazeWrongPath");
        d.m_FirstLineID = std::string(kMazeWrongPathFirstLine);
        d.m_TopofScreen = true;
        return d;
    }();
    return s_Dialogue;
}

bool IsHoldingGemDecay() { return BoxActive(); }

void InstallLinks()
{
    InfoBubbleLinks::Hooks& bubbles = InfoBubbleLinks::Get();
    bubbles.dialogueBoxActive = [] { return BoxActive(); };
    bubbles.dialogueOpenScheduled = [] {
        const DialogueBox* box = DialogueBox::Main();
        return box && box->IsOpenScheduled();
    };
    NotificationLinks::Get().dialogueBoxAtTopOfScreen = [] {
        const DialogueBox* box = DialogueBox::Main();
        return box && box->IsActive() && box->TopScreen();
    };

    MazeLinks& maze = MazeLinksAccess::Links();
    maze.openDialogue = [](std::function<void()> onClose) {
        DialogueBox* box = DialogueBox::Main();
        if (!box) {
            // No canvas (a bare stage): the dead end goes on as if the line had been read.
            if (onClose) onClose();
            return;
        }
        box->SetDialogue(MazeWrongPathDialogue(), false);
        box->Open(true, std::move(onClose), true, true);
    };
    maze.dialogueShown = [] { return BoxActive(); };

    GenieLinks::Hooks& genie = GenieLinks::Get();
    genie.playDialogue = [](Genie& g, const std::vector<GenieLinks::DialogueLine>& lines, std::function<void()> closed) {
        return PlayGenieDialogue(g, lines, std::move(closed));
    };
    genie.pauseDialogue = [](bool paused) { PauseGenieDialogue(paused); };

    // The prompt and touch buttons follow a controller plugged in or out (subscribed once).
    static const engine::EventToken s_ControlsToken = UICanvas::ControlsChanged().Add([] {
        if (DialogueBox* box = DialogueBox::Main(); box && box->IsActive()) box->OnControllerUpdated();
    });
    (void)s_ControlsToken;
    // One of the gem decay's holds (the story fills the stage's hook once).
    static const bool s_HoldAdded = (StoryWiring::AddGemDecayHold([] { return IsHoldingGemDecay(); }), true);
    (void)s_HoldAdded;

    UICanvas::Routing().skippableSequenceKey = [](bool returnKey) {
        // Return is the open dialogue box's own skip.
        if (returnKey && BoxActive()) return false;
        return SkippableSequence::ProcessEscOptionsOrReturnKey();
    };
}
} // namespace DialogueInstall
