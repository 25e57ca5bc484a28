/*
 * Plays a conversation line by line: it takes a working copy of a dialogue, types each line, waits
 * for a press and closes after the last. SetDialogue has to come before Open, which activates the
 * object; OnEnable then resets the state and writes the first line. From there StepFrame drives
 * it: it flushes a postponed line, handles skip, answers and fast-forward, and shows the prompt
 * once typing ends. All of this turns on m_IndexLine, a position in a list that overflow pages and
 * choice callbacks can change in mid-conversation.
 */
#include "story/dialogue/DialogueBox.hpp"

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextEffects.hpp"
#include "foundation/text/TypeWriterText.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "story/sequences/SkipButtonPositioning.hpp"
#include "story/sequences/SkippableSequence.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// Layout of the box on the canvas (reference units).
constexpr float kBoxWidth = 300.0f;
constexpr engine::Color kBoxColour{0.06f, 0.05f, 0.09f, 0.92f};
constexpr float kTextFontSize = 8.0f;
constexpr engine::Vec2 kTextInset{16.0f, 12.0f};
constexpr float kTouchButtonSize = 24.0f;

constexpr std::string_view kJapanese = "Japanese";
constexpr std::string_view kArabic = "Arabic";
constexpr std::string_view kRtlFixerLog = "RTL FIXER: ";

// The search resumes after the inserted text, so a replacement that contains the searched string
// cannot loop. The searched string must not be empty, as an empty one matches at every position.
void ReplaceEvery(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
}

bool IsTouch(PlayerInput::CONTROL_TYPE type)
{
    return type == PlayerInput::CONTROL_TYPE::SWIPE_MULTIPLE || type == PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS;
}

bool Pressed(const engine::Handle<SimpleButton>& button)
{
    SimpleButton* b = button.Get();
    // The hierarchy test keeps a hidden button from counting as pressed, whatever state it was
    // left in.
    return b && b->GetObject().ActiveInHierarchy() && b->isPressed();
}

SimpleButton& AddTouchButton(engine::SceneObject& parent, const char* name, engine::Vec2 pos, engine::Vec2 size, std::string_view sprite)
{
    engine::SceneObject& o = parent.CreateChild(name);
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    engine::UiImage& image = o.AddComponent<engine::UiImage>();
    // An empty sprite name gives a fully transparent image that still takes raycasts; this is how
    // the full-screen button stays invisible yet catches touches.
    if (sprite.empty()) image.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    else image.SetSprite(engine::SpriteLibrary::Get(sprite));
    image.SetRaycastTarget(true);
    SimpleButton& button = o.AddComponent<SimpleButton>();
    o.SetActive(false);
    return button;
}
} // namespace

// The function-local static is built on first use, so a listener can subscribe during static
// initialisation without depending on the order of source files. The accessors below work the same
// way.
engine::Event<const std::string&>& DialogueBox::OnStartLineEvent()
{
    static engine::Event<const std::string&> s_Event;
    return s_Event;
}

engine::Event<CharacterCatalogue::CHARACTER_ID>& DialogueBox::OnChangeSpeakerEvent()
{
    static engine::Event<CHARACTER_ID> s_Event;
    return s_Event;
}

engine::Event<int>& DialogueBox::OnLineIndexEvent()
{
    static engine::Event<int> s_Event;
    return s_Event;
}

// May hold no function: callers test it first and fall back to a default ShopState.
std::function<DialogueBox::ShopState()>& DialogueBox::ShopStateQuery()
{
    static std::function<ShopState()> s_Query;
    return s_Query;
}

DialogueBox& DialogueBox::Build(engine::SceneObject& parent, bool becomeMain)
{
    engine::SceneObject& root = parent.CreateChild("Dialogue box");
    // Activation is what starts a conversation, through OnEnable, so the box stays off while it is
    // put together.
    root.SetActive(false);
    engine::RectTransform& rect = engine::RectOf(root);
    rect.SetSizeDelta({kBoxWidth, kBoxHeight});
    engine::UiImage& background = root.AddComponent<engine::UiImage>();
    background.SetColor(kBoxColour);
    background.SetRaycastTarget(false);
    DialogueBox& box = root.AddComponent<DialogueBox>();
    box.m_background = &background;
    box.m_ScalePopupEffect = &root.AddComponent<ScalePopupEffect>();

    engine::SceneObject& textObject = root.CreateChild("Dialogue text");
    engine::RectTransform& textRect = engine::RectOf(textObject);
    // The inset counts on both sides, which leaves 300 - 2 * 16 = 268 units of text width.
    textRect.SetSizeDelta({kBoxWidth - 2.0f * kTextInset.x, kBoxHeight - 2.0f * kTextInset.y});
    engine::TextLabel& label = textObject.AddComponent<engine::TextLabel>();
    label.SetFontSize(kTextFontSize);
    label.SetWordWrap(true);
    label.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    label.SetRaycastTarget(false);
    // The pictures texts name with <sprite index=N>: the gem, and the gem of raised prices.
    std::vector<engine::SpritePtr> icons(kTextIconCount);
    icons[kGemIcon] = engine::SpriteLibrary::Get(UICanvas::kGoldSymbolSprite);
    icons[kRaisedGemIcon] = engine::SpriteLibrary::Get(kRaisedGemIconSprite);
    label.SetSpriteTable(std::move(icons));
    textObject.AddComponent<TextEffects>();
    box.m_TMP_dialogue_keynav = &label;
    box.m_TypeWriter = &textObject.AddComponent<TypeWriterText>();

    NavigationInfo& nav = NavigationInfo::Build(root, NavigationInfo::NAV_INFO::OK);
    engine::RectOf(nav.GetObject()).SetAnchoredPosition({kBoxWidth * 0.5f - 20.0f, -kNavOffsetY});
    nav.GetObject().SetActive(false);
    box.m_NavInfo = &nav;
    // The two answer buttons sit at x 134 and 106, so with a width of 24 they leave a gap of 4
    // units between them.
    box.m_NavNextTouchscreenButton = &AddTouchButton(root, "Next touch button", {kBoxWidth * 0.5f - 16.0f, -kBoxHeight * 0.5f},
                                                     {kTouchButtonSize, kTouchButtonSize}, "ui touch ok");
    box.m_NavBackTouchscreenButton = &AddTouchButton(root, "Back touch button", {kBoxWidth * 0.5f - 44.0f, -kBoxHeight * 0.5f},
                                                     {kTouchButtonSize, kTouchButtonSize}, "ui touch back");
    // Created under parent rather than root, so it does not vanish with the box; OnDisable has to
    // switch it off itself.
    box.m_NextFullScreenButton = &AddTouchButton(parent, "Dialogue next full screen", {0.0f, 0.0f}, {2000.0f, 2000.0f}, "");
    // The first box built with becomeMain keeps the role until it is destroyed; later ones do not
    // take it over.
    if (becomeMain && !s_Main) s_Main = &box;
    return box;
}

void DialogueBox::OnAwake()
{
    // A source installed beforehand is kept, so presses can be fed from somewhere other than the
    // real input.
    if (!m_InputSource) m_InputSource = [this] { return ReadPresses(); };
}

void DialogueBox::OnDestroy()
{
    // The comparison matters with several boxes: destroying a secondary one must not clear the
    // main one.
    if (s_Main == this) s_Main = nullptr;
}

// A world torn down whole may free the box without its destroy step.
DialogueBox::~DialogueBox()
{
    if (s_Main == this) s_Main = nullptr;
}

PlayerInput::CONTROL_TYPE DialogueBox::ControlType() const
{
    // An installed source wins over the player's input. With neither, the box behaves as for keys,
    // which keeps the touch elements hidden.
    if (m_ControlTypeSource) return m_ControlTypeSource();
    return PlayerInput::instance ? PlayerInput::instance->ControlType() : PlayerInput::CONTROL_TYPE::KEYS;
}

DialogueBox::Presses DialogueBox::ReadPresses() const
{
    Presses p;
    const PlayerInput* input = PlayerInput::instance;
    const engine::InputPlayer* player = input ? input->InputPlayer() : nullptr;
    const engine::InputSystem* keys = engine::InputSystem::Current();
    p.select = input && input->GetSelectButtonDown();
    p.back = input && input->GetBackButtonDown();
    // Each source is tested for null on its own, so the Return key or the on-screen skip button
    // still works when there is no input player.
    p.skip = (player && (player->GetButtonDown(kPlusAction) || player->GetButtonDown(kMinusAction))) ||
             (keys && keys->GetKeyDown(engine::KeyCode::RETURN)) || SkippableSequence::IsSkipDialogueButtonPressed();
    p.next = Pressed(m_NavNextTouchscreenButton) || Pressed(m_NextFullScreenButton);
    p.touchBack = Pressed(m_NavBackTouchscreenButton);
    return p;
}

std::string DialogueBox::GetCurrentText() const
{
    const engine::TextLabel* label = m_TMP_dialogue_keynav.Get();
    return label ? label->GetText() : std::string();
}

float DialogueBox::GetTopPosY()
{
    const CameraController* camera = CameraController::Instance();
    return (camera ? camera->HEIGHT : 0.0f) - kEdgeMargin;
}

float DialogueBox::GetBottomPosY()
{
    const CameraController* camera = CameraController::Instance();
    return kEdgeMargin - (camera ? camera->HEIGHT : 0.0f);
}

// WriteLine measures and fills the label only while this holds; otherwise it parks the line for
// StepFrame to write later.
bool DialogueBox::TextReady() const
{
    const engine::TextLabel* label = m_TMP_dialogue_keynav.Get();
    return label && label->GetObject().ActiveInHierarchy();
}

bool DialogueBox::IsTyping() const
{
    const TypeWriterText* typeWriter = m_TypeWriter.Get();
    return typeWriter && typeWriter->TextIsBeingTyped();
}

// While the box scales out, StepFrame neither shows the prompt nor starts a fast-forward.
bool DialogueBox::IsScalingOut() const
{
    const ScalePopupEffect* effect = m_ScalePopupEffect.Get();
    return effect && effect->IsDisappearing();
}

// Building the working copy

void DialogueBox::SetDialogue(const CharacterDialogue& dialogue, bool disableCloseWhenFinished)
{
    m_DisableCloseWhenFinished = disableCloseWhenFinished;
    const std::string firstLine = dialogue.GetFirstLineID();
    if (firstLine.empty()) {
        // The lines share their choice events with the asset, so callbacks attached at run time survive.
        m_CharacterDialogue = dialogue.Clone();
        for (size_t i = 0; i < m_CharacterDialogue.m_Lines.size(); ++i) {
            LINE& line = m_CharacterDialogue.m_Lines[i];
            // The name is rebuilt from characterID, so a speakerID already present in the source
            // line is overwritten here.
            line.speakerID = std::string(CharacterCatalogue::CharacterIdName(line.characterID));
            // Numbered before any page is inserted. Pages later inherit the number of the line
            // they were cut from, which lets WriteNextLine tell a page from a new authored line.
            line.OriginalIndex = static_cast<int>(i);
        }
        return;
    }
    CharacterDialogue generated = GenerateCharacterDialogueFromFirstLine(firstLine);
    // Generated lines do not come from a clone, so the clone's name is borrowed; both branches
    // then give the working copy the same kind of name and IsEquivalentTo matches it to its
    // source.
    generated.SetName(dialogue.Clone().Name());
    generated.m_TopofScreen = dialogue.m_TopofScreen;
    generated.m_ID = dialogue.m_ID;
    for (size_t i = 0; i < generated.m_Lines.size(); ++i) generated.m_Lines[i].OriginalIndex = static_cast<int>(i);
    m_CharacterDialogue = std::move(generated);
}

// Opening and closing

void DialogueBox::Open(bool topScreen, std::function<void()> closeAction, bool canSkip, bool reposition,
                       std::function<void()> overflowAction)
{
    m_IsOpenScheduled = false;
    ++s_OpenCount;
    m_TopScreen = topScreen;
    // Actions are added, not replaced, so those registered earlier through AddCloseEvent also run
    // when the conversation closes.
    if (closeAction) m_CloseEvent.Add(std::move(closeAction));
    if (overflowAction) m_OverflowEvent.Add(std::move(overflowAction));
    m_CanSkip = canSkip;
    if (m_CharacterDialogue.m_Lines.empty()) {
        // Nothing to say: the caller still hears the close it waits for.
        engine::Log::Warning("dialogue box: dialogue '" + m_CharacterDialogue.Name() + "' has no lines; closed at once");
        // Close returns at once on an inactive box, so the flag is raised first to let the close
        // event fire.
        m_Active = true;
        Close();
        return;
    }
    if (reposition) Reposition();
    // A box still scaling out from the last conversation starts over as a fresh one.
    if (GetObject().ActiveSelf() && !m_Active) GetObject().SetActive(false);
    // OnEnable runs from here and writes the first line, so the dialogue, m_TopScreen and the
    // position have to be in place by now.
    GetObject().SetActive(true);
    HideNav();
    // Both button updates read m_Active, which OnEnable has just set; called before activation
    // they would hide the buttons.
    UpdateSkipButton();
    UpdateFullScreenButton();
}

void DialogueBox::Reposition()
{
    engine::RectTransform& rect = engine::RectOf(GetObject());
    const engine::Vec2 at = rect.AnchoredPosition();
    rect.SetAnchoredPosition({at.x, m_TopScreen ? GetTopPosY() : GetBottomPosY()});
}

void DialogueBox::OnEnable()
{
    if (StageController* stage = StageController::Instance(); stage && stage->m_Player) stage->m_Player->StopArmadillo();
    // The choice starts as accepted, so a conversation that never asks anything ends with true.
    m_LastChoice = true;
    m_Active = true;
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItemState();
    // -1 means that no line has been shown yet: WriteNextLine steps it to 0 and treats that line
    // as new whatever its number.
    m_IndexLine = -1;
    if (TypeWriterText* typeWriter = m_TypeWriter.Get()) {
        typeWriter->FastForward = false;
        // Leftover typing must be reset, or WriteNextLine would merely finish the old text instead
        // of writing the first line.
        if (typeWriter->TextIsBeingTyped()) typeWriter->Reset();
    }
    m_TimeSinceLineStart = 0;
    m_FastForwardBuffer = 0;
    Paused = false;
    // Switched on without a line (not through Open): the first step closes it.
    if (m_CharacterDialogue.m_Lines.empty()) return;
    WriteNextLine();
}

void DialogueBox::OnDisable()
{
    m_IsOpenScheduled = false;
    // A line still waiting for the label belongs to the conversation that ends here and must not
    // appear when the box is switched on again.
    m_PendingWriteLine = false;
    if (SimpleButton* full = m_NextFullScreenButton.Get()) full->GetObject().SetActive(false);
}

void DialogueBox::Close()
{
    if (!m_Active) return;
    // Cleared before the close event runs, so an action that calls Close again returns at once and
    // the event does not fire twice.
    m_Active = false;
    UpdateSkipButton();
    const ShopState shop = ShopStateQuery() ? ShopStateQuery()() : ShopState{};
    ScalePopupEffect* effect = m_ScalePopupEffect.Get();
    // The animated exit needs an effect and a visible box. While a shop is open the box disappears
    // at once, except during the shop's outro or a smuggler skip.
    if (effect && GetObject().ActiveInHierarchy() && (!shop.open || shop.showingOutro || shop.smugglerSkip)) effect->Disappear();
    else GetObject().SetActive(false);
    m_CloseEvent.Invoke();
    // Close and overflow actions last for one conversation; kept, they would fire again at the end
    // of the next.
    m_CloseEvent.Clear();
    m_OverflowEvent.Clear();
    if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItemState();
}

void DialogueBox::ResumeAfterLine(int index)
{
    ScalePopupEffect* effect = m_ScalePopupEffect.Get();
    if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
    else if (effect && effect->IsDisappearing()) effect->AppearScaling();   // back before it had gone
    // Switching the box on above runs OnEnable, which may already have parked or begun its first
    // line; both are dropped before the index is set.
    m_PendingWriteLine = false;
    if (TypeWriterText* typeWriter = m_TypeWriter.Get(); typeWriter && typeWriter->TextIsBeingTyped()) typeWriter->Reset();
    m_IndexLine = index;
    Paused = false;
    WriteNextLine();
}

void DialogueBox::AddCloseEvent(std::function<void()> action)
{
    if (action) m_CloseEvent.Add(std::move(action));
}

void DialogueBox::RemoveCloseEvents() { m_CloseEvent.Clear(); }

// Advancing

void DialogueBox::WriteNextLine()
{
    // Returns before the index moves, so the conversation stays on the same line while paused.
    if (Paused) return;
    const int oldIndex = m_IndexLine;
    m_TimeSinceLineStart = 0;
    ++m_IndexLine;
    std::vector<LINE>& lines = m_CharacterDialogue.m_Lines;
    const int count = static_cast<int>(lines.size());
    const bool inside = m_IndexLine >= 0 && m_IndexLine < count;
    const bool oldInside = oldIndex >= 0 && oldIndex < count;
    // Pages of one authored line share its index, so they raise nothing.
    const bool newAuthoredLine =
        inside && (oldIndex == -1 || (oldInside && lines[static_cast<size_t>(m_IndexLine)].OriginalIndex != lines[static_cast<size_t>(oldIndex)].OriginalIndex));
    if (newAuthoredLine) {
        const LINE& line = lines[static_cast<size_t>(m_IndexLine)];
        const std::string_view shown = std::string_view(line.text).starts_with(kDialoguesPrefix) ? std::string_view(line.text).substr(kDialoguesPrefix.size())
                                                                               : std::string_view(line.text);
        engine::Log::Info(std::string(kLineLogPrefix) + std::string(shown));
        // Listeners get the text as authored, with any prefix; only the log shows it stripped.
        OnStartLineEvent().Invoke(line.text);
        const bool speakerChanged = !line.speakerID.empty() &&
                                    (!oldInside || lines[static_cast<size_t>(oldIndex)].speakerID != line.speakerID);
        if (speakerChanged) {
            if (const auto id = CharacterCatalogue::CharacterIdFromName(line.speakerID)) OnChangeSpeakerEvent().Invoke(*id);
            else engine::Log::Error("dialogue box: speaker '" + line.speakerID + "' of line '" + line.text + "' is no character");
        }
    }
    // Raised for pages as well, with the authored number rather than the list position, so
    // listeners are not thrown off by inserted pages.
    if (inside) OnLineIndexEvent().Invoke(lines[static_cast<size_t>(m_IndexLine)].OriginalIndex);
    if (m_IndexLine >= count) {
        // Stepping back to the last line keeps the index valid for later lookups; an empty list
        // gives -1.
        m_IndexLine = count - 1;
        if (!m_DisableCloseWhenFinished) Close();
        return;
    }
    if (IsTyping()) {
        m_TypeWriter->SkipToEnd();
        return;
    }
    // A copy is needed: WriteLine may insert a page into this list, and the reallocation would
    // leave a reference dangling.
    const LINE line = lines[static_cast<size_t>(m_IndexLine)];
    bool showName = !line.hideName;
    if (showName && oldInside) {
        const LINE& previous = lines[static_cast<size_t>(oldIndex)];
        // The name appears only when the speaker changes, so a page, which carries its line's
        // speakerID, does not repeat it. characterID decides only when the previous line has no
        // speakerID.
        showName = !previous.speakerID.empty() ? previous.speakerID != line.speakerID : previous.characterID != line.characterID;
    }
    if (TypeWriterText* typeWriter = m_TypeWriter.Get()) typeWriter->FastForward = false;
    WriteLine(line, showName, !line.showAllAtOnce);
}

std::string DialogueBox::SpeakerName(const LINE& line) const
{
    const auto id = CharacterCatalogue::CharacterIdFromName(line.speakerID);
    const CharacterCatalogue* catalogue = CharacterCatalogue::Instance();
    const CharacterCatalogue::CharacterData* data = nullptr;
    if (id && catalogue) {
        for (const CharacterCatalogue::CharacterData& c : catalogue->Characters()) {
            if (c.ID() == *id) {
                data = &c;
                break;
            }
        }
    }
    // A name needs both a known character and a record for its colour. Failing either, the line is
    // still shown, just without a name.
    if (!id || !data) {
        engine::Log::Error("dialogue box: speaker '" + line.speakerID + "' of line '" + line.text +
                           (id ? "' has no character record" : "' is no character") + "; no name shown");
        return {};
    }
    const std::string name = engine::Localization::Translate(std::string(kSpeakersPrefix) + line.speakerID);
    std::string prefix = "<color=" + data->DisplayColour() + ">" + name + std::string(kWhiteTag);
    prefix += engine::Localization::CurrentLanguage() == kJapanese ? " " : ": ";
    return prefix;
}

void DialogueBox::WriteLine(const LINE& line, bool showName, bool useTypeWriter)
{
    // There is one slot for a postponed line, so a second call before the label is ready replaces
    // the first.
    if (!TextReady()) {
        m_PendingWriteLine = true;
        m_PendingLine = line;
        m_PendingShowName = showName;
        m_PendingUseTypeWriter = useTypeWriter;
        return;
    }
    engine::TextLabel& label = *m_TMP_dialogue_keynav.Get();
    label.SetText({});
    if (ScalePopupEffect* effect = m_ScalePopupEffect.Get()) effect->Wobble();
    const bool arabic = engine::Localization::CurrentLanguage() == kArabic;
    label.SetRightToLeft(arabic);
    label.SetAlignment(arabic ? engine::HorizontalAlignment::RIGHT : engine::HorizontalAlignment::LEFT, label.GetVerticalAlignment());
    HideNav();

    const std::string prefix = showName ? SpeakerName(line) : std::string();
    std::string body;
    // A page is cut from text that is already translated, and looking it up as a term would find
    // nothing useful.
    if (line.isOverflowLine || line.m_AlreadyTranslated) {
        body = line.text;
    } else {
        const std::string term = std::string_view(line.text).starts_with(kDialoguesPrefix) ? line.text : std::string(kDialoguesPrefix) + line.text;
        body = engine::Localization::Translate(term);
        engine::Log::Debug(std::string(kRtlFixerLog) + body);
        // An empty translation falls back to the line's own text, so the box does not stay blank.
        if (body.empty()) body = line.text;
    }
    std::string shown = prefix + body;
    // Line breaks change the line count, so these replacements have to precede the measuring
    // below. The first turns a written backslash and n into a real break.
    ReplaceEvery(shown, "\\n", "\n");
    ReplaceEvery(shown, "<br>", "\n");
    ReplaceEvery(shown, "\xE2\x80\xA6", "...");

    label.SetMaxVisibleLines(kMaxLines);
    // The measured text includes the speaker prefix, since the name takes up room on the first
    // line.
    if (GetLineCount(label, shown) > kMaxLines) {
        const auto cut = CutPage(shown, [&label](std::string_view text) { return GetLineCount(label, text); });
        if (cut) {
            LINE page;
            page.text = cut->rest;
            page.characterID = line.characterID;
            page.speakerID = line.speakerID;
            page.OriginalIndex = line.OriginalIndex;
            page.isOverflowLine = true;
            auto& lines = m_CharacterDialogue.m_Lines;
            // The clamps keep the insert position inside the list even when no line is current or
            // a callback has shortened the list.
            const size_t after = static_cast<size_t>(std::max(m_IndexLine, -1) + 1);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(std::min(after, lines.size())), std::move(page));
            shown = cut->page;
            m_OverflowEvent.Invoke();
        }
    }
    if (TypeWriterText* typeWriter = m_TypeWriter.Get()) {
        if (useTypeWriter) typeWriter->DisplayText(shown);
        else typeWriter->DisplayTextAtonce(shown);
    } else {
        // Without a typewriter the text appears whole, and IsTyping stays false, so the prompt
        // follows on the next step.
        label.SetText(shown);
    }
}

// The per-frame step

void DialogueBox::StepFrame()
{
    if (m_PendingWriteLine && TextReady()) {
        m_PendingWriteLine = false;
        WriteLine(m_PendingLine, m_PendingShowName, m_PendingUseTypeWriter);
    }
    if (!m_Active) return;
    if (m_CharacterDialogue.m_Lines.empty()) {
        Close();
        return;
    }
    const Presses in = m_InputSource ? m_InputSource() : Presses{};
    // Tested before Paused, so a paused conversation can still be skipped.
    if (m_CanSkip && in.skip) {
        // Open choices are answered before Close, while the conversation is still active and its
        // close actions have yet to run.
        CallAllLineEvents();
        Close();
        return;
    }
    if (Paused) return;
    // Counts down after a fast-forward, so the press that sped up the text cannot also answer the
    // prompt a moment later.
    if (m_FastForwardBuffer > 0) --m_FastForwardBuffer;
    // Looks the line up afresh on each call, because callbacks and WriteNextLine change both the
    // index and the list; the pointer is good only until the next such change.
    auto current = [this]() -> LINE* {
        auto& lines = m_CharacterDialogue.m_Lines;
        return m_IndexLine >= 0 && m_IndexLine < static_cast<int>(lines.size()) ? &lines[static_cast<size_t>(m_IndexLine)] : nullptr;
    };
    if (m_NavDisplayed && m_FastForwardBuffer == 0) {
        if (LINE* line = current(); line && (line->navInfo == NAV_INFO::OK || line->navInfo == NAV_INFO::OK_BACK) && (in.select || in.next)) {
            if (line->navInfo == NAV_INFO::OK_BACK) SoundManager::Play(kConfirmSound, kConfirmVolume);
            m_LastChoice = true;
            const auto event = line->choiceEvent;   // the callback may edit the lines
            if (event) event->Invoke(m_CharacterDialogue, m_IndexLine, true);
            WriteNextLine();
        }
        // The accept branch may have advanced or closed the conversation, hence the new lookup and
        // the m_Active test.
        if (LINE* line = current(); m_Active && line && (line->navInfo == NAV_INFO::BACK || line->navInfo == NAV_INFO::OK_BACK) &&
                                    (in.back || in.touchBack)) {
            m_LastChoice = false;
            // Holding the pointer keeps the event alive if its callback replaces it through
            // AddEventToLine.
            const auto event = line->choiceEvent;
            // Back on a line without a choice event ends the conversation; with one, the callback
            // hears false and the next line follows, which may be a reply it has just added.
            if (!event) {
                Close();
            } else {
                event->Invoke(m_CharacterDialogue, m_IndexLine, false);
                WriteNextLine();
            }
            return;
        }
    }
    if (!m_Active) return;
    if (IsTyping()) {
        ++m_TimeSinceLineStart;
        const LINE* line = current();
        // The frame threshold keeps the press that brought up this line from speeding it up as
        // well.
        if ((!line || !line->preventFastForward) && m_TimeSinceLineStart > kFastForwardAfterFrames && !IsScalingOut() &&
            (in.select || in.back || in.next)) {
            if (TypeWriterText* typeWriter = m_TypeWriter.Get()) typeWriter->FastForward = true;
            m_FastForwardBuffer = kFastForwardBufferFrames;
            SoundManager::Stop(kTextBipSound);
        }
        if (m_NavDisplayed) HideNav();
        return;
    }
    if (TypeWriterText* typeWriter = m_TypeWriter.Get()) typeWriter->FastForward = false;
    if (!m_NavDisplayed && !IsScalingOut()) ShowNav();
}

// Skipping counts as declining: each remaining OK_BACK line with an event, from the current one
// on, is told false. Plain lines are passed over.
void DialogueBox::CallAllLineEvents()
{
    const int index = m_IndexLine;
    // The size is read again on every pass, since a callback may cut or append lines.
    for (int i = std::max(index, 0); i < static_cast<int>(m_CharacterDialogue.m_Lines.size()); ++i) {
        const LINE& line = m_CharacterDialogue.m_Lines[static_cast<size_t>(i)];
        if (line.navInfo != NAV_INFO::OK_BACK || !line.choiceEvent) continue;
        const auto event = line.choiceEvent;
        event->Invoke(m_CharacterDialogue, index, false);
    }
}

// Prompt and buttons

void DialogueBox::ShowNav()
{
    m_NavDisplayed = true;
    const LINE* line = m_IndexLine >= 0 && m_IndexLine < static_cast<int>(m_CharacterDialogue.m_Lines.size())
                           ? &m_CharacterDialogue.m_Lines[static_cast<size_t>(m_IndexLine)]
                           : nullptr;
    const NAV_INFO navInfo = line ? line->navInfo : NAV_INFO::OK;
    if (NavigationInfo* nav = m_NavInfo.Get()) {
        engine::RectTransform& rect = engine::RectOf(nav->GetObject());
        // The offset changes sign so that the prompt sits on the box's inner side: under a box at
        // the top, over one at the bottom.
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, m_TopScreen ? -kNavOffsetY : kNavOffsetY});
        // The cast relies on both enums using the same numbers: OK 0, BACK 1 and OK_BACK 2.
        nav->Setup(static_cast<NavigationInfo::NAV_INFO>(navInfo),
                   m_TopScreen ? NavigationInfo::ALIGN_VERTICAL::BOTTOM : NavigationInfo::ALIGN_VERTICAL::TOP);
        // Touch players advance plain lines through the full-screen area; only choices get a prompt.
        nav->GetObject().SetActive(!IsTouch(ControlType()) || navInfo == NAV_INFO::OK_BACK);
    }
    ShowTouchAnswers(IsTouch(ControlType()) && navInfo == NAV_INFO::OK_BACK);
    UpdateFullScreenButton();
}

void DialogueBox::ShowTouchAnswers(bool shown)
{
    for (const engine::Handle<SimpleButton>* b : {&m_NavNextTouchscreenButton, &m_NavBackTouchscreenButton}) {
        if (SimpleButton* button = b->Get()) button->GetObject().SetActive(shown);
    }
}

void DialogueBox::HideNav()
{
    // The flag is cleared first because UpdateFullScreenButton reads it; in the other order the
    // full-screen area could stay off while a new line types.
    m_NavDisplayed = false;
    if (NavigationInfo* nav = m_NavInfo.Get()) nav->GetObject().SetActive(false);
    ShowTouchAnswers(false);
    UpdateFullScreenButton();
}

void DialogueBox::OnControllerUpdated()
{
    // Running ShowNav again chooses anew between prompt and touch buttons when the player changes
    // control type in mid-line.
    if (m_NavDisplayed) ShowNav();
    UpdateFullScreenButton();
    UpdateSkipButton();
}

void DialogueBox::UpdateFullScreenButton()
{
    SimpleButton* full = m_NextFullScreenButton.Get();
    if (!full) return;
    // Touch players advance plain lines here: the prompt shows only for choices.
    const NavigationInfo* nav = m_NavInfo.Get();
    // The flag alone is not enough: on touch a plain line sets m_NavDisplayed while the prompt
    // itself stays hidden, and the full-screen area has to remain on then.
    const bool promptShown = m_NavDisplayed && nav && nav->GetObject().ActiveSelf();
    // Switched off while a prompt shows, so that a tap anywhere on the screen cannot accept a
    // choice.
    full->GetObject().SetActive(m_Active && ControlType() != PlayerInput::CONTROL_TYPE::KEYS && !promptShown);
}

void DialogueBox::UpdateSkipButton()
{
    SkipButtonPositioning* skip = SkippableSequence::Canvas().m_SkipDialogueButton.Get();
    if (!skip) return;
    const ShopState shop = ShopStateQuery() ? ShopStateQuery()() : ShopState{};
    // Needs a conversation that is running and allows skipping, a control type other than keys,
    // and no open shop.
    const bool shown = m_Active && ControlType() != PlayerInput::CONTROL_TYPE::KEYS && m_CanSkip && !shop.open;
    skip->GetObject().SetActive(shown);
    // The argument is inverted, so the position depends on the box being at the bottom.
    if (shown) skip->UpdatePosition(!m_TopScreen);
}

// The extra height stays until ResetBoxHeight is called; neither Open nor Close restores it. The
// width is left as it is.
void DialogueBox::ExtendBoxHeight()
{
    engine::RectTransform& rect = engine::RectOf(GetObject());
    rect.SetSizeDelta({rect.SizeDelta().x, kExtendedBoxHeight});
}

void DialogueBox::ResetBoxHeight()
{
    engine::RectTransform& rect = engine::RectOf(GetObject());
    rect.SetSizeDelta({rect.SizeDelta().x, kBoxHeight});
}
