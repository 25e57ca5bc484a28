/*
 * Shows modal messages one at a time from a queue, each type on its own panel built in advance.
 * Open and OpenQueue append entries and ShowNextPopup displays the front one, which stays in the
 * queue until Close removes it. Close then either starts a countdown that OnUpdate runs before the
 * next message, or, with the queue empty, runs the stored callbacks, hides the box and lifts the
 * pause. While the box is active, OnUpdate sets the stage's pause flag again on each update, so
 * m_OnPauseMenu has to remember whether the game was already paused before the box opened.
 */
#include "ui/popups/GenericMessagePopup.hpp"

#include "foundation/text/Localize.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/ScalePopupEffect.hpp"

namespace {
constexpr std::string_view kMinigameInputLock = "MINIGAME_INPUT_DISABLED";
constexpr std::string_view kBackSound = "ui_menu_back";
constexpr float kSoundVolume = 0.7f;
constexpr engine::Color kBoxColor{0.08f, 0.07f, 0.1f, 1.0f};
constexpr engine::Vec2 kBoxSize{260.0f, 110.0f};

constexpr float kQuestionY = 18.0f;
constexpr float kAnswerTop = -14.0f;
constexpr float kAnswerGap = 16.0f;
constexpr engine::Vec2 kAnswerBox{120.0f, 14.0f};
constexpr float kAnswerTextSize = 10.0f;
constexpr engine::Color kAnswerBar{1.0f, 1.0f, 1.0f, 0.14f};
constexpr std::string_view kYesTerm = "UI_YES";
constexpr std::string_view kNoTerm = "UI_NO";
constexpr std::string_view kOkayTerm = "UI_OKAY";
constexpr std::string_view kTitleTextName = "title text";
constexpr std::string_view kBodyTextName = "body text";
constexpr std::string_view kProgressTitleTerm = "UI_ZIROVEMARE_MODE_PROGRESSION_TITLE";
constexpr std::string_view kProgressBodyTerm = "UI_ZIROVEMARE_MODE_PROGRESSION_BODY";
constexpr std::string_view kCompleteTitleTerm = "UI_ZIROVEMARE_MODE_COMPLETE_TITLE";
constexpr std::string_view kCompleteBodyTerm = "UI_ZIROVEMARE_MODE_COMPLETE_BODY";
// Marks the nightmare pop-up as shown for this run, so the end tally does not ask again.
constexpr int kZirovemarePopupShown = 3;

// The text each panel shows until its authored panel exists.
constexpr std::string_view kPanelTerms[GenericMessagePopup::kTypeCount] = {
    "UI_CONTROLLER_REQUIRED", "UI_QUIT_GAME", "UI_NO_INTERNET", "UI_NORMAL_ENDING_COMPLETE",
    "UI_TRUE_ENDING_COMPLETE", "UI_ZIROVEMARE_MODE_UNLOCK", "UI_ZIROVEMARE_MODE_PROGRESSION_TITLE", "UI_EXIT_MINI_GAME",
};
} // namespace

namespace {
using Type = GenericMessagePopup::TYPE;

// A question's panel answers yes or no (no first selected, so a stray press keeps the game); the others
// are acknowledged.
bool AsksYesOrNo(Type type) { return type == Type::QUIT_GAME || type == Type::EXIT_MINI_GAME; }

// Appends one answer line and its menu option. The row is the option count before the add, which
// places the first answer at y -14 and the second at -14 - 16 = -30.
engine::SceneObject& AddAnswer(OptionsMenu& list, std::string_view term, std::function<void()> activate)
{
    const size_t row = list.options.size();
    engine::SceneObject& o = list.GetObject().CreateChild(std::string(term));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(kAnswerBox);
    r.SetAnchoredPosition({0.0f, kAnswerTop - kAnswerGap * static_cast<float>(row)});
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(kAnswerTextSize);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    Localize::Term(label, term);
    OptionsMenu::OptionsMenuOption option{std::string(term)};
    option.rect = &o;
    option.activateEvent = std::move(activate);
    list.AddOption(std::move(option));
    return o;
}

// The answers under a panel's text: a list that keeps working while the box is open.
void AddAnswers(GenericMessagePopup& popup, engine::SceneObject& panel, Type type)
{
    engine::SceneObject& o = panel.CreateChild("Answers");
    engine::RectOf(o).SetSizeDelta(kBoxSize);
    auto& list = o.AddComponent<OptionsMenu>();
    list.m_IsGenericMessagePopup = true;
    engine::SceneObject& bar = o.CreateChild("Selection rect");
    auto& barImage = bar.AddComponent<engine::UiImage>();
    barImage.SetColor(kAnswerBar);
    barImage.SetRaycastTarget(false);
    list.selectionRect = &bar;
    // The answers hold a handle instead of a reference, so an answer activated after the popup is
    // gone finds null and does nothing.
    const engine::Handle<GenericMessagePopup> self(&popup);
    auto close = [self] {
        if (GenericMessagePopup* p = self.Get()) p->Close();
    };
    // Back does the same as No or Okay, so backing out of a question does not quit.
    list.backEvent = close;
    if (!AsksYesOrNo(type)) {
        AddAnswer(list, kOkayTerm, close);
        return;
    }
    // One handler serves both questions; the captured type chooses between ending the program and
    // leaving the minigame.
    AddAnswer(list, kYesTerm, [self, type] {
        GenericMessagePopup* p = self.Get();
        if (!p) return;
        type == Type::QUIT_GAME ? p->QuitGame() : p->QuitMinigame();
    });
    AddAnswer(list, kNoTerm, close);
    list.m_DefaultSelectionIndex = 1;
}
} // namespace

GenericMessagePopup& GenericMessagePopup::Build(engine::SceneObject& canvasRoot)
{
    engine::SceneObject& root = canvasRoot.CreateChild("Generic message popup");
    root.SetActive(false);
    engine::RectOf(root).SetSizeDelta(kBoxSize);
    GenericMessagePopup& popup = root.AddComponent<GenericMessagePopup>();
    auto& background = root.AddComponent<engine::UiImage>();
    background.SetColor(kBoxColor);
    background.SetEnabled(false);
    popup.m_BackgroundImage = &background;
    // Scales only when a message asks for it.
    root.AddComponent<ScalePopupEffect>().m_ScaleOnEnable = false;
    // The loop index is at once the TYPE value, the index into kPanelTerms and the slot in
    // m_Pannels, so a new type must take the same place in the enum and in the terms.
    for (int i = 0; i < kTypeCount; ++i) {
        engine::SceneObject& panel = root.CreateChild("Panel " + std::to_string(i));
        engine::RectOf(panel).SetSizeDelta(kBoxSize);
        const bool progress = static_cast<Type>(i) == Type::ZIROVEMARE_MODE_PROGRESS;
        // The progress panel's two labels get fixed names because ShowZirovemareProgress finds
        // them again by name.
        engine::SceneObject& question = panel.CreateChild(progress ? std::string(kTitleTextName) : std::string("Text"));
        engine::RectOf(question).SetSizeDelta({kBoxSize.x - 20.0f, 40.0f});
        engine::RectOf(question).SetAnchoredPosition({0.0f, kQuestionY});
        auto& text = question.AddComponent<engine::TextLabel>();
        text.SetFontSize(12.0f);
        text.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
        text.SetRaycastTarget(false);
        Localize::Term(text, kPanelTerms[i]);
        if (progress) {
            engine::SceneObject& bodyObject = panel.CreateChild(std::string(kBodyTextName));
            engine::RectOf(bodyObject).SetSizeDelta({kBoxSize.x - 20.0f, 30.0f});
            auto& body = bodyObject.AddComponent<engine::TextLabel>();
            body.SetFontSize(9.0f);
            body.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
            body.SetRaycastTarget(false);
        }
        AddAnswers(popup, panel, static_cast<Type>(i));
        // The hook runs once the panel has its text and answers, so it can change or replace them.
        if (s_DecoratePanel) s_DecoratePanel(popup, panel, static_cast<Type>(i));
        panel.SetActive(false);
        popup.m_Pannels[static_cast<size_t>(i)] = &panel;
    }
    return popup;
}

bool GenericMessagePopup::IsOpen() const
{
    // Still reads open for kStillOpenSeconds after closing, so code that asks just afterwards does
    // not treat the box as gone at once. Real time is used because the game's time scale may be
    // zero.
    return m_IsOpen || engine::Time::RealtimeSinceStartup() - m_TimeWhenClosing < kStillOpenSeconds;
}

// Queues a single message with no close delegate. A controller warning jumps the queue: with A on
// screen and B waiting, the new order is warning, A, B, and A is shown again from the start once
// the warning closes.
void GenericMessagePopup::Open(TYPE type, std::string sfxName, bool scalePopupEffect)
{
    std::deque<QueuedPopup> local;
    local.push_back({type, {}, std::move(sfxName), scalePopupEffect});
    if (type == TYPE::CONTROLLER_REQUIRED) {
        // The warning goes first; the message on screen comes back after it.
        for (auto& p : m_PopupQueue) local.push_back(std::move(p));
        m_PopupQueue.clear();
        if (m_IsOpen) {
            // Cancels a pending countdown, since OpenQueue shows the warning right away and the
            // timer would otherwise show the front message a second time.
            m_OpenNextInQueueTimer = 0;
            if (m_BackgroundImage) m_BackgroundImage->SetEnabled(false);
            CloseAllPanels();
        }
    }
    OpenQueue(std::move(local), {});
}

void GenericMessagePopup::OpenQueue(std::deque<QueuedPopup> popupQueue, std::function<void()> callback)
{
    // Read only on the change from closed to open. Later the pause flag may have been set by this
    // box itself, and reading it then would leave the game paused after the last Close.
    if (!m_IsOpen) {
        const StageController* stage = StageController::Instance();
        m_OnPauseMenu = stage && stage->m_IsPaused;
    }
    m_IsOpen = true;
    GetObject().SetActive(true);
    for (auto& p : popupQueue) m_PopupQueue.push_back(std::move(p));
    if (callback) m_QueueCloseCallback.push_back(std::move(callback));
    // Shows the front of the queue, not the entry just added: a message opened over another one
    // waits behind it.
    ShowNextPopup();
}

// Displays the front entry without removing it; Close needs it there to find its delegate.
void GenericMessagePopup::ShowNextPopup()
{
    if (m_PopupQueue.empty()) return;
    const QueuedPopup& head = m_PopupQueue.front();
    ActivePopupType = head.m_Type;
    const int type = static_cast<int>(head.m_Type);
    SoundManager* sm = SoundManager::Instance();
    // Relies on the order of TYPE: NORMAL_ENDING_COMPLETE and the types after it play this sound,
    // in addition to any sound the entry names itself.
    if (sm && type >= static_cast<int>(TYPE::NORMAL_ENDING_COMPLETE)) sm->PlaySound(kBackSound, kSoundVolume, false, 8, false, 0.7f);
    for (int i = 0; i < kTypeCount; ++i) {
        if (auto* panel = m_Pannels[static_cast<size_t>(i)].Get()) panel->SetActive(i == type);
    }
    if (head.m_ScalePopupEffect) {
        if (auto* scaling = GetObject().GetComponent<ScalePopupEffect>()) scaling->AppearScaling();
    }
    if (sm && !head.m_SFXName.empty()) sm->PlaySound(head.m_SFXName, kSoundVolume);
    if (m_BackgroundImage) m_BackgroundImage->SetEnabled(true);
    if (head.m_Type == TYPE::EXIT_MINI_GAME) {
        engine::Time::SetTimeScale(0.0);
        SetStagePaused();
        // Close lifts this lock under the same name, so both places must keep using the one
        // constant.
        if (PlayerInput* in = PlayerInput::instance) in->DisableInput(std::string(kMinigameInputLock), true, true);
    }
    if (head.m_Type == TYPE::ZIROVEMARE_MODE_PROGRESS) ShowZirovemareProgress();
}

// Fills the progress panel from the current difficulty level each time it is shown. Below the top
// level the title carries the number; at the top level it switches to the completion texts and
// records that they were shown.
void GenericMessagePopup::ShowZirovemareProgress()
{
    const engine::SceneObject* panel = m_Pannels[static_cast<size_t>(TYPE::ZIROVEMARE_MODE_PROGRESS)].Get();
    if (!panel) return;
    engine::SceneObject* titleObject = Utilities::GetChildByName(*panel, kTitleTextName);
    engine::SceneObject* bodyObject = Utilities::GetChildByName(*panel, kBodyTextName);
    engine::TextLabel* title = titleObject ? titleObject->GetComponent<engine::TextLabel>() : nullptr;
    engine::TextLabel* body = bodyObject ? bodyObject->GetComponent<engine::TextLabel>() : nullptr;
    const int level = DifficultySettings::DifficultyLevel();
    if (level == DifficultySettings::kMaxLevel) {
        if (title) Localize::Term(*title, kCompleteTitleTerm);
        if (body) Localize::Term(*body, kCompleteBodyTerm);
        // The run's mark needs a current run, while the save key below is written and saved with
        // or without one. Both happen on showing the message, not on closing it.
        if (RunHistory* run = RunHistory::Current()) {
            run->SetInt(RunHistory::INT::ID::SHOULD_SHOW_ZIROVEMARE_POPUP_ON_END_TALLY, kZirovemarePopupShown, true);
        }
        SaveManager::SetInt(DifficultySettings::kPopupKey, 1);
        SaveManager::Save();
        return;
    }
    const std::string number = engine::Localization::CurrentLanguage() == "Japanese"
                                   ? Utilities::ToFullWidthNumbers(std::to_string(level))
                                   : std::to_string(level);
    std::string text = engine::Localization::Translate(kProgressTitleTerm);
    for (std::string_view mark : {std::string_view("<x>"), std::string_view("<X>")}) {
        // The search resumes after the inserted number, so replaced text is not scanned again. At
        // level 4, "<x> / <X>" becomes "4 / 4", the first pass taking the small mark and the
        // second the capital one. Sizes are in bytes, which also fits the wider Japanese digits.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + number.size()))
            text.replace(at, mark.size(), number);
    }
    if (title) title->SetText(text);
    if (body) Localize::Term(*body, kProgressBodyTerm);
}

// Ends the message on screen, and the whole box once nothing is queued. A call while the box is
// inactive does nothing, so a second Close cannot run the callbacks again.
void GenericMessagePopup::Close()
{
    if (!GetObject().ActiveInHierarchy()) return;
    if (m_BackgroundImage) m_BackgroundImage->SetEnabled(false);
    CloseAllPanels();
    if (!m_PopupQueue.empty()) {
        // Moved out before the pop, which destroys the entry, and called after it, so the delegate
        // sees a queue without its own message.
        std::function<void()> closed = std::move(m_PopupQueue.front().m_CloseDelegate);
        m_PopupQueue.pop_front();
        if (closed) closed();
    }
    // Done at each close whatever the type, so the lock does not last into the next message.
    if (PlayerInput* in = PlayerInput::instance) in->EnableInput(kMinigameInputLock);
    if (!m_PopupQueue.empty()) {
        m_OpenNextInQueueTimer = kNextInQueueFrames;
        return;
    }
    // The list is taken over and cleared before the calls, so a callback that registers another
    // one does not change the vector being walked. Callbacks wait for the whole queue, including
    // messages added after theirs.
    const auto callbacks = std::move(m_QueueCloseCallback);
    m_QueueCloseCallback.clear();
    for (const auto& c : callbacks) {
        if (c) c();
    }
    GetObject().SetActive(false);
    m_IsOpen = false;
    // A box opened over the pause menu leaves the pause in place. Otherwise the canvas's own
    // unpause is preferred, and clearing the flag directly is the fallback when none is set.
    if (!m_OnPauseMenu) {
        const CanvasRouting& r = UICanvas::Routing();
        if (r.unpause) r.unpause();
        else if (StageController* stage = StageController::Instance()) stage->m_IsPaused = false;
    }
    m_TimeWhenClosing = engine::Time::RealtimeSinceStartup();
}

void GenericMessagePopup::QuitGame()
{
    // The main loop's normal end raises the quit notice, which writes the save buffer.
    if (engine::World* w = engine::World::Current()) w->RequestQuit();
}

void GenericMessagePopup::QuitMinigame()
{
    // Closing comes first, so the input lock is lifted and the message removed from the queue
    // before the listener acts on the quit.
    Close();
    if (OnQuitMinigameEvent) OnQuitMinigameEvent();
}

void GenericMessagePopup::CloseAllPanels()
{
    for (auto& p : m_Pannels) {
        if (p) p->SetActive(false);
    }
}

// Only sets the flag; Close is where it is cleared again.
void GenericMessagePopup::SetStagePaused()
{
    if (StageController* stage = StageController::Instance()) stage->m_IsPaused = true;
}

void GenericMessagePopup::OnUpdate()
{
    // Repeated on each update, so the stage stays paused even if other code clears the flag while
    // the box is up.
    SetStagePaused();
    if (m_OpenNextInQueueTimer >= 1) {
        // Zero means no message is waiting on the timer. A count of 2 drops to 1 on the first
        // update and to 0 on the second, which shows the message.
        if (--m_OpenNextInQueueTimer == 0) ShowNextPopup();
    }
}
