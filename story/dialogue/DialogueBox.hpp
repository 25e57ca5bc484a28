#pragma once
// The one window in which characters speak. It takes a CharacterDialogue, builds a working copy
// of its lines and shows them one by one: the speaker's coloured name, the text typed out, pages
// cut from lines longer than three rendered lines without breaking rich-text tags, an answer
// prompt once typed, and skip and full-screen "next" controls on touch screens. The in-game
// canvas holds the main one (Main()); drive it with SetDialogue, then Open.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "player/input/PlayerInput.hpp"
#include "story/dialogue/CharacterDialogue.hpp"

namespace engine {
class TextLabel;
class UiImage;
} // namespace engine

class NavigationInfo;
class ScalePopupEffect;
class SimpleButton;
class TypeWriterText;

class DialogueBox : public engine::Component {
public:
    using LINE = CharacterDialogue::LINE;
    using NAV_INFO = CharacterDialogue::NAV_INFO;
    using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;

    static constexpr std::string_view kDialoguesPrefix = "Dialogues/";
    static constexpr std::string_view kDialoguesCategory = "Dialogues";
    static constexpr std::string_view kSpeakersPrefix = "Speakers/";
    // Texts' icons by their <sprite index=N>.
    static constexpr int kGemIcon = 1;
    static constexpr int kRaisedGemIcon = 7;
    static constexpr int kTextIconCount = 8;
    static constexpr std::string_view kRaisedGemIconSprite = "ui gem counter raised";
    static constexpr std::string_view kSpeakerColumn = "Speaker";
    static constexpr std::string_view kColorTagStart = "<color";
    static constexpr std::string_view kWhiteTag = "<color=#FFFFFF>";
    static constexpr int kColorTagLength = 15;   // "<color=#RRGGBB>"
    static constexpr int kMaxLines = 3;
    static constexpr std::string_view kConfirmSound = "ui_menu_confirm";
    static constexpr float kConfirmVolume = 0.7f;
    static constexpr std::string_view kTextBipSound = "text_bip";
    static constexpr std::string_view kPlusAction = "plus";
    static constexpr std::string_view kMinusAction = "minus";
    static constexpr std::string_view kLineLogPrefix = "dialogue line: ";
    // Answers wait this many frames into a line before a press may hurry it, and that many after.
    static constexpr int kFastForwardAfterFrames = 3;
    static constexpr int kFastForwardBufferFrames = 4;
    static constexpr float kBoxHeight = 64.0f;
    static constexpr float kExtendedBoxHeight = 80.0f;
    static constexpr float kEdgeMargin = 33.0f;
    static constexpr float kNavOffsetY = 45.0f;

    // What the player gave this frame; the live read unless a test sets m_InputSource.
    struct Presses {
        bool select = false;
        bool back = false;
        bool skip = false;       // "plus", "minus", Return or the on-screen skip button
        bool next = false;       // the touch "next" button or the full-screen area
        bool touchBack = false;
    };

    // Makes the box (inactive) under the canvas; the first one made is Main(), unless it is a
    // screen's own box (becomeMain false), which the story's notices and links never read.
    static DialogueBox& Build(engine::SceneObject& parent, bool becomeMain = true);
    ~DialogueBox() override;
    static DialogueBox* Main() { return s_Main; }
    // Opens of any box in the program run (the harness's end line tells "never" from "closed").
    static int OpenCount() { return s_OpenCount; }

    // --- Parts --------------------------------------------------------------------------------
    engine::Handle<engine::TextLabel> m_TMP_dialogue_keynav;
    engine::Handle<TypeWriterText> m_TypeWriter;
    engine::Handle<NavigationInfo> m_NavInfo;
    engine::Handle<SimpleButton> m_NavNextTouchscreenButton;
    engine::Handle<SimpleButton> m_NavBackTouchscreenButton;
    engine::Handle<SimpleButton> m_NextFullScreenButton;
    engine::Handle<engine::UiImage> m_background;
    engine::Handle<ScalePopupEffect> m_ScalePopupEffect;
    std::function<Presses()> m_InputSource;
    std::function<PlayerInput::CONTROL_TYPE()> m_ControlTypeSource;

    // --- State --------------------------------------------------------------------------------
    bool m_NavDisplayed = false;
    CharacterDialogue m_CharacterDialogue;   // the working copy
    int m_IndexLine = -1;
    bool m_LastChoice = true;
    engine::Event<> m_CloseEvent;
    engine::Event<> m_OverflowEvent;
    bool m_TopScreen = false;
    bool m_DisableCloseWhenFinished = false;
    bool m_CanSkip = true;
    bool Paused = false;
    int m_TimeSinceLineStart = 0;   // rendered frames
    int m_FastForwardBuffer = 0;    // rendered frames
    bool m_PendingWriteLine = false;
    LINE m_PendingLine;
    bool m_PendingShowName = false;
    bool m_PendingUseTypeWriter = false;

    bool IsActive() const { return m_Active; }
    bool IsOpenScheduled() const { return m_IsOpenScheduled; }
    const CharacterDialogue& CurrentDialogue() const { return m_CharacterDialogue; }
    CharacterDialogue& CurrentDialogue() { return m_CharacterDialogue; }
    int IndexLine() const { return m_IndexLine; }
    void SetIndexLine(int index) { m_IndexLine = index; }
    std::string GetCurrentText() const;
    bool TopScreen() const { return m_TopScreen; }
    static float GetTopPosY();
    static float GetBottomPosY();

    // Builds the working copy; does not open the box.
    void SetDialogue(const CharacterDialogue& dialogue, bool disableCloseWhenFinished = false);
    // Shows the box and writes the first line.
    void Open(bool topScreen, std::function<void()> closeAction = {}, bool canSkip = true, bool reposition = true,
              std::function<void()> overflowAction = {});
    // Closes and runs the close actions; an inactive box ignores it.
    void Close();
    void WriteNextLine();
    // Shown again after a pause that shrank it away (the genie's wish trail): unpaused, it goes on
    // with the line after `index`, not with the first line its enabling would write.
    void ResumeAfterLine(int index);
    void WriteLine(const LINE& line, bool showName, bool useTypeWriter);
    void AddCloseEvent(std::function<void()> action);
    void RemoveCloseEvents();
    void SetOpenScheduled() { m_IsOpenScheduled = true; }
    void Reposition();
    void ShowNav();
    void HideNav();
    void UpdateSkipButton();
    void UpdateFullScreenButton();
    void OnControllerUpdated();
    // Every OK_BACK line with a choice event from the current one on hears "no".
    void CallAllLineEvents();
    void ExtendBoxHeight();
    void ResetBoxHeight();
    // The per-frame step (public so tests can step it alone).
    void StepFrame();

    // --- Text operations ------------------------------------------------------------------------
    // Rendered lines of the text without colour and effect tags.
    static int GetLineCount(engine::TextLabel& label, std::string_view text);
    // Removes the 15 characters from each "<color" on.
    static std::string RemoveColorTags(std::string_view text);
    static std::string RemoveTextEffectTags(std::string_view text);
    static std::string RemoveAllTags(std::string_view text);
    // Drops trailing digits and underscores: "NPC_A_LINE_12" -> "NPC_A_LINE".
    static std::string GetIdWithoutNumber(std::string_view id);
    // The run of terms that starts with firstTerm, each a line with its "Speaker" column. A term
    // the table lacks gives one line showing the term (logged).
    static CharacterDialogue GenerateCharacterDialogueFromFirstLine(std::string_view firstTerm);
    // The same run held as an authored dialogue holds it: each line's character is the one its
    // speaker names, so the box's copy (which names a line by its character) keeps the speakers.
    // For dialogues built from data that callers edit or hand over as lines.
    static CharacterDialogue GenerateAuthoredDialogueFromFirstLine(std::string_view firstTerm);

    struct PageCut {
        std::string page;
        std::string rest;
    };
    // Cuts s into a page that renders in at most kMaxLines lines and the rest, at a break that is
    // outside every tag and between colour pairs; open text effects are closed on the page and
    // reopened on the rest. Without such a break (texts without spaces) the cut falls at the last
    // tag-safe character that fits. nullopt when not even one character fits.
    static std::optional<PageCut> CutPage(std::string_view s, const std::function<int(std::string_view)>& linesOf);

    // Raised with the line's text when an authored line starts, and when the speaker changes.
    static engine::Event<const std::string&>& OnStartLineEvent();
    static engine::Event<CHARACTER_ID>& OnChangeSpeakerEvent();
    // The authored index of each line written (the cutscene player keeps it).
    static engine::Event<int>& OnLineIndexEvent();

    // Whether the shop screen is open and showing its outro (the shop screen fills it).
    struct ShopState {
        bool open = false;
        bool showingOutro = false;
        bool smugglerSkip = false;
    };
    static std::function<ShopState()>& ShopStateQuery();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override { StepFrame(); }
    void OnDestroy() override;

private:
    Presses ReadPresses() const;
    PlayerInput::CONTROL_TYPE ControlType() const;
    bool TextReady() const;
    bool IsTyping() const;
    bool IsScalingOut() const;
    std::string SpeakerName(const LINE& line) const;
    // The touch yes and no buttons, for choices on a touch screen.
    void ShowTouchAnswers(bool shown);

    bool m_Active = false;
    bool m_IsOpenScheduled = false;

    static inline DialogueBox* s_Main = nullptr;
    static inline int s_OpenCount = 0;
};
