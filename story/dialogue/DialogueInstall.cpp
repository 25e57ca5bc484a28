#include "story/dialogue/DialogueInstall.hpp"

#include "stage/maze/MazeLinks.hpp"
#include "story/StoryWiring.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"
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
