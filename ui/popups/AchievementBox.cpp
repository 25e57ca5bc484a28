/*
 * Shows the move challenges that are still locked as a scrolling list, with a line of overall
 * progress above it. Open holds the shared freeze and activates the panel, and OnEnable then
 * builds the rows and locks the player's input. Closing runs the other way: CloseAnim plays the
 * timed events of the closing clip, and Close releases the freeze, hides the panel and tells the
 * listeners. The canvas reaches the current box through routing functions that go by the static
 * instance. Rows, menu options and scroll state are rebuilt together at each enabling, so they
 * stay in step.
 */
#include "ui/popups/AchievementBox.hpp"

#include <cmath>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/util/Utilities.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/endrun/PanelClips.hpp"
#include "ui/popups/SharedFreeze.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "ui/widgets/AchievementBoxItem.hpp"
#include "ui/widgets/CustomMenuScrollRect.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
using MoveMasterChallenges::ACHIEVEMENT;
using MoveMasterChallenges::ACHIEVEMENTS_ID;

// Translation keys are joined from these parts: a challenge's text uses the achievement prefix,
// its id name and the description suffix, while a move's texts use the items prefix, the move's id
// and either suffix.
constexpr std::string_view kChallengeTermPrefix = "Achievements/ACHIEVEMENT_";
constexpr std::string_view kDescriptionSuffix = "_DESCRIPTION";
constexpr std::string_view kNameSuffix = "_NAME";
constexpr std::string_view kItemsTermPrefix = "Items/";
constexpr std::string_view kValueKey = "<value>";
constexpr std::string_view kCloseEvent = "Close";
// Placement: the panel's height, lower on short views.
constexpr float kPanelY = 6.0f;
constexpr float kShortViewHalfHeight = 130.0f;
constexpr float kShortViewPhoneY = 3.0f;
constexpr float kShortViewY = 14.0f;
// The code-built panel.
constexpr engine::Vec2 kPanelSize{300.0f, 236.0f};
constexpr engine::Vec2 kRowsWindowSize{284.0f, 180.0f};
constexpr float kRowsWindowY = -14.0f;
// Must fit the window: five rows of 34 at steps of 36 take 4 * 36 + 34 = 178 of its 180 units.
constexpr int kVisibleRows = 5;
constexpr engine::Vec2 kRowSize{280.0f, 34.0f};
constexpr float kRowGap = 36.0f;
constexpr engine::Color kPanelColour{0.1f, 0.08f, 0.14f, 0.92f};

void ReplaceAll(std::string& s, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // cannot loop forever. The searched text must not be empty.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

bool IsJapanese() { return engine::Localization::CurrentLanguage() == AchievementBoxItem::kJapanese; }
} // namespace

AchievementBox& AchievementBox::Build(engine::SceneObject& canvasRoot)
{
    engine::SceneObject& root = canvasRoot.CreateChild("Achievement box");
    // Switched off before the component is added, so the box stays closed until Open activates it.
    root.SetActive(false);
    engine::RectOf(root).SetSizeDelta(kPanelSize);
    auto& background = root.AddComponent<engine::UiImage>();
    background.SetColor(kPanelColour);
    AchievementBox& box = root.AddComponent<AchievementBox>();
    engine::SceneObject& progress = root.CreateChild("progress");
    engine::RectOf(progress).SetSizeDelta({kPanelSize.x - 20.0f, 16.0f});
    engine::RectOf(progress).SetAnchoredPosition({0.0f, kPanelSize.y / 2.0f - 14.0f});
    auto& progressText = progress.AddComponent<engine::TextLabel>();
    progressText.SetFontSize(10.0f);
    progressText.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    box.m_ProgressText = &progressText;
    // The rows scroll in a masked window that follows the list menu's selection.
    engine::SceneObject& window = root.CreateChild("rows window");
    engine::RectOf(window).SetSizeDelta(kRowsWindowSize);
    engine::RectOf(window).SetAnchoredPosition({0.0f, kRowsWindowY});
    engine::SceneObject& mask = window.CreateChild("mask");
    engine::RectOf(mask).SetSizeDelta(kRowsWindowSize);
    mask.AddComponent<engine::RectMask>();
    engine::SceneObject& rows = mask.CreateChild("rows");
    engine::RectOf(rows).SetSizeDelta(kRowsWindowSize);
    box.m_AchievementItemParent = &rows;
    auto& scroll = window.AddComponent<CustomMenuScrollRect>();
    scroll.m_Mask = &mask;
    scroll.m_Content = &rows;
    scroll.m_VisibleItemsPerPage = kVisibleRows;
    // Must equal the step BuildRows uses to place the rows, or scrolling would drift away from
    // them.
    scroll.m_ItemVerticalDistance = kRowGap;
    box.m_ScrollRect = &scroll;
    box.m_OptionsMenu = &root.CreateChild("menu").AddComponent<OptionsMenu>();
    scroll.m_OptionsMenu = box.m_OptionsMenu;
    // Installed here as well as in OnAwake, so the canvas can query a box that has not been opened
    // yet. Running it twice only stores the same values again.
    box.InstallRouting();
    return box;
}

void AchievementBox::OnAwake() { InstallRouting(); }

void AchievementBox::InstallRouting()
{
    // The latest box to install itself takes over. The routing functions look the instance up at
    // each call instead of capturing it, so they cope with there being none.
    s_Instance = this;
    CanvasRouting& routing = UICanvas::Routing();
    routing.isAchievementBoxActive = [] { return s_Instance && s_Instance->IsOpen(); };
    routing.closeAchievementBox = [] {
        if (s_Instance) s_Instance->CloseAnim();
    };
}

void AchievementBox::OnDestroy()
{
    // A box that has been replaced must leave the routing alone, as it now serves the newer one.
    if (s_Instance != this) return;
    s_Instance = nullptr;
    SharedFreeze::Release(kFreezeName, InstanceId());
    CanvasRouting& routing = UICanvas::Routing();
    routing.isAchievementBoxActive = nullptr;
    routing.closeAchievementBox = nullptr;
}

// Stays true while the closing clip plays, because the object is deactivated only in Close.
bool AchievementBox::IsOpen() const { return GetObject().ActiveInHierarchy(); }

void AchievementBox::Open()
{
    // Held under this instance's id; Close and OnDestroy must release it with the same name and
    // id.
    SharedFreeze::Hold(kFreezeName, InstanceId(), TimeScaleBypass::CATEGORY::ALL);
    m_Closing = false;
    GetObject().SetActive(true);
}

void AchievementBox::CloseAnim()
{
    // Repeated presses during the clip, and requests while hidden, do nothing, so only one clip is
    // started per closing.
    if (m_Closing || !IsOpen()) return;
    m_Closing = true;
    if (const std::vector<PanelClipEvent>* events = PanelClips::Find(kCloseClip)) {
        // The routine takes its own copies by value, so it does not lean on the clip table while
        // it waits.
        std::vector<std::string> names;
        std::vector<float> times;
        for (const PanelClipEvent& e : *events) {
            names.push_back(e.event);
            times.push_back(e.timeSeconds);
        }
        m_ClipCor = StartRoutine(DoClip(std::move(names), std::move(times)));
        return;
    }
    // A missing clip (logged by the clip table) closes at once.
    Close();
}

// Event times count from the clip's start and are expected in ascending order, so each wait is
// only the difference: events at 0.2 and 0.5 wait 0.2 and then 0.3 seconds. The waits use real
// time because the box holds the game frozen.
engine::Routine AchievementBox::DoClip(std::vector<std::string> events, std::vector<float> times)
{
    float elapsed = 0.0f;
    bool closed = false;
    for (size_t i = 0; i < events.size(); ++i) {
        // An event due at or before the time already reached runs without another wait.
        if (times[i] > elapsed) {
            co_await engine::WaitRealSeconds(times[i] - elapsed);
            elapsed = times[i];
        }
        closed = closed || events[i] == kCloseEvent;
        RunClipEvent(events[i]);
    }
    // Cleared before the fallback Close, whose deactivation reaches OnDisable, so that finds no
    // routine to stop.
    m_ClipCor = {};
    // A clip without its closing event still closes the panel.
    if (!closed) Close();
}

void AchievementBox::RunClipEvent(std::string_view event)
{
    if (event == kCloseEvent) Close();
    else engine::Log::Warning("achievement box: unknown clip event '" + std::string(event) + "'");
}

void AchievementBox::Close()
{
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->SaveSelectionRect();
    SharedFreeze::Release(kFreezeName, InstanceId());
    m_Closing = false;
    // Leads to OnDisable, which destroys the rows, so the selection is saved before this point.
    GetObject().SetActive(false);
    // Lifts the lock taken in OnEnable under the same name; on the title screen Close leaves input
    // as it is.
    if (!StageController::inTitleScreen) {
        if (PlayerInput* in = PlayerInput::instance) in->EnableInput(kInputLock);
    }
    // Invoked last, so listeners find the box already hidden and its freeze released.
    if (!OnCloseUIEvent.Empty()) OnCloseUIEvent.Invoke();
}

// The number shown in a challenge's text. The listed challenges show a fixed number in place of
// their stored target, so a change to one of those targets does not reach the text; the others
// follow the target.
int AchievementBox::DisplayValue(const ACHIEVEMENT& record)
{
    switch (record.ID) {
    case ACHIEVEMENTS_ID::SPIRAL_SLASH: return 60;
    case ACHIEVEMENTS_ID::GLIDE_CLOUD:
    case ACHIEVEMENTS_ID::BOOMERANG_VAZOVI: return 0;
    case ACHIEVEMENTS_ID::WHIP: return 5;
    case ACHIEVEMENTS_ID::ONE_EIGHTY_SLASH: return 100;
    default: return record.targetValue;
    }
}

// Fills every value marker in the translated text: for SPIRAL_SLASH the marker becomes 60. A text
// without a marker passes through unchanged.
std::string AchievementBox::ChallengeText(const ACHIEVEMENT& record)
{
    std::string text = engine::Localization::Translate(std::string(kChallengeTermPrefix) +
                                                       std::string(MoveMasterChallenges::IdName(record.ID)) +
                                                       std::string(kDescriptionSuffix));
    std::string value = std::to_string(DisplayValue(record));
    // Converted before insertion, so only the number changes and the rest of the translation stays
    // as written.
    if (IsJapanese()) value = Utilities::ToFullWidthNumbers(value);
    ReplaceAll(text, kValueKey, value);
    return text;
}

// The percentage is rounded to the nearest whole number, halves upward: 1 of 8 is 12.5 and reads
// "1/8", then "(13%)" in the given colour.
std::string AchievementBox::ProgressText(int unlocked, int total, engine::Color colour)
{
    // No challenge at all reads 0 %, not a division by zero.
    const double percent = total > 0 ? static_cast<double>(unlocked) / static_cast<double>(total) * 100.0 : 0.0;
    return std::to_string(unlocked) + "/" + std::to_string(total) + " - <color=#" + AchievementBoxItem::HexDigits(colour) +
           ">(" + std::to_string(static_cast<long long>(std::round(percent))) + "%)</color>";
}

AchievementBoxItem& AchievementBox::MakeRow(engine::SceneObject& parent)
{
    // An installed row factory replaces the built-in layout entirely and must set up the item's
    // parts itself.
    if (m_AchievementItemPrefab) return m_AchievementItemPrefab(parent);
    engine::SceneObject& row = parent.CreateChild("achievement row");
    engine::RectOf(row).SetSizeDelta(kRowSize);
    auto& item = row.AddComponent<AchievementBoxItem>();
    engine::SceneObject& border = row.CreateChild("border");
    engine::RectOf(border).SetSizeDelta({30.0f, 30.0f});
    // With centred pivots the border spans x -138 to -108 in the 280-wide row, and the 240-wide
    // texts centred at 18 span -102 to 138, leaving a gap of 6.
    engine::RectOf(border).SetAnchoredPosition({-kRowSize.x / 2.0f + 17.0f, 0.0f});
    item.m_Border = &border.AddComponent<engine::UiImage>();
    engine::SceneObject& icon = border.CreateChild("icon");
    engine::RectOf(icon).SetSizeDelta({24.0f, 24.0f});
    item.m_Icon = &icon.AddComponent<engine::UiImage>();
    engine::SceneObject& title = row.CreateChild("title");
    engine::RectOf(title).SetSizeDelta({kRowSize.x - 40.0f, 14.0f});
    engine::RectOf(title).SetAnchoredPosition({18.0f, 8.0f});
    item.m_Title = &title.AddComponent<engine::TextLabel>();
    item.m_Title->SetFontSize(9.0f);
    engine::SceneObject& description = row.CreateChild("description");
    engine::RectOf(description).SetSizeDelta({kRowSize.x - 40.0f, 14.0f});
    engine::RectOf(description).SetAnchoredPosition({18.0f, -8.0f});
    item.m_Description = &description.AddComponent<engine::TextLabel>();
    item.m_Description->SetFontSize(8.0f);
    item.m_UnlockedSprite = engine::SpriteLibrary::Get("achievement border unlocked");
    item.m_LockedSprite = engine::SpriteLibrary::Get("achievement border locked");
    return item;
}

void AchievementBox::BuildRows()
{
    // Rows and options from an earlier build go first; otherwise the new ones would be added after
    // them.
    ClearRows();
    const std::vector<ACHIEVEMENT> list = MoveMasterChallenges::GetAchievementList();
    int unlocked = 0;
    // Counted over the whole list, because the loop below skips unlocked challenges and the
    // progress text needs both numbers.
    for (const ACHIEVEMENT& record : list) unlocked += MoveMasterChallenges::IsUnlocked(record.ID) ? 1 : 0;
    engine::SceneObject* parent = m_AchievementItemParent.Get();
    if (!parent) parent = &GetObject();
    for (const ACHIEVEMENT& record : list) {
        if (MoveMasterChallenges::IsUnlocked(record.ID)) continue;
        AchievementBoxItem& row = MakeRow(*parent);
        // From the top of the window down.
        const float top = engine::RectOf(*parent).Height() / 2.0f - kRowSize.y / 2.0f;
        // The row is not in the list yet, so the size is its own index. In the 180-high window the
        // first centre is 90 - 17 = 73, and the next ones are 37, 1, -35 and -71.
        engine::RectOf(row.GetObject()).SetAnchoredPosition({0.0f, top - kRowGap * static_cast<float>(m_Rows.size())});
        const UpgradeItem& move = record.varuzuVevoruMove;
        const std::string name = engine::Localization::Translate(std::string(kItemsTermPrefix) + move.m_ID + std::string(kNameSuffix));
        const std::string description =
            engine::Localization::Translate(std::string(kItemsTermPrefix) + move.m_ID + std::string(kDescriptionSuffix));
        row.SetContent(name, description, ChallengeText(record), record.bestValue, record.bestAttemptFormat,
                       engine::SpriteLibrary::Get(move.m_ItemSprite), move.m_MoveType, false, true, record.numPadding, true);
        m_Rows.emplace_back(&row);
        if (OptionsMenu* menu = m_OptionsMenu.Get()) {
            // Each row adds one option in the same order, so option and row indices match.
            OptionsMenu::OptionsMenuOption option{name};
            option.rect = &row.GetObject();
            option.pc = option.touch = option.controller = true;
            // The callback keeps a handle, not a pointer, so selecting a row after the scroll view
            // is gone does nothing.
            engine::Handle<CustomMenuScrollRect> scroll = m_ScrollRect;
            option.selectEvent = [scroll] {
                if (CustomMenuScrollRect* s = scroll.Get()) s->UpdateScrollContent();
            };
            menu->AddOption(std::move(option));
        }
    }
    // The window starts at the top of the new rows.
    if (CustomMenuScrollRect* scroll = m_ScrollRect.Get()) {
        // The old item list is emptied before the new rows are gathered, then the page is set to
        // the first rows: top index 0 and, with five visible, bottom index 4.
        scroll->m_Items.clear();
        scroll->GetItems();
        scroll->m_TopIndex = scroll->m_ContentPos = 0;
        scroll->m_BottomIndex = scroll->m_VisibleItemsPerPage - 1;
        scroll->m_ContentTargetPos = {};
        if (scroll->m_Content) engine::RectOf(*scroll->m_Content).SetAnchoredPosition({});
    }
    if (engine::TextLabel* text = m_ProgressText.Get())
        text->SetText(ProgressText(unlocked, static_cast<int>(list.size()), m_ProgressTextColor));
}

void AchievementBox::UpdateContent()
{
    const std::vector<ACHIEVEMENT> list = MoveMasterChallenges::GetAchievementList();
    int unlocked = 0;
    size_t row = 0;
    for (const ACHIEVEMENT& record : list) {
        const bool isUnlocked = MoveMasterChallenges::IsUnlocked(record.ID);
        unlocked += isUnlocked ? 1 : 0;
        // Goes on instead of stopping, so the unlocked count still covers the whole list once the
        // rows run out.
        if (row >= m_Rows.size()) continue;
        AchievementBoxItem* item = m_Rows[row++].Get();
        if (!item) continue;
        const UpgradeItem& move = record.varuzuVevoruMove;
        item->SetContent(engine::Localization::Translate(std::string(kItemsTermPrefix) + move.m_ID + std::string(kNameSuffix)),
                         engine::Localization::Translate(std::string(kItemsTermPrefix) + move.m_ID + std::string(kDescriptionSuffix)),
                         ChallengeText(record), record.bestValue, record.bestAttemptFormat,
                         engine::SpriteLibrary::Get(move.m_ItemSprite), move.m_MoveType, isUnlocked, true, record.numPadding, true);
    }
    if (engine::TextLabel* text = m_ProgressText.Get())
        text->SetText(ProgressText(unlocked, static_cast<int>(list.size()), m_ProgressTextColor));
}

void AchievementBox::ClearRows()
{
    if (OptionsMenu* menu = m_OptionsMenu.Get()) {
        menu->SaveSelectionRect();
        // The options refer to the row objects, so they are dropped before those are destroyed.
        menu->options.clear();
    }
    for (const auto& row : m_Rows) {
        if (AchievementBoxItem* item = row.Get()) engine::Destroy(&item->GetObject());
    }
    m_Rows.clear();
}

// Sets only the height and keeps the current x. A camera HEIGHT of 120 gives 3 on a phone and 14
// elsewhere, while 130 or more, 0, or no camera keeps the usual 6.
void AchievementBox::Place()
{
    float y = kPanelY;
    const CameraController* camera = CameraController::Instance();
    if (camera && camera->HEIGHT > 0.0f && camera->HEIGHT < kShortViewHalfHeight) {
        const PlayerInput* in = PlayerInput::instance;
        // A mobile platform with a controller plugged in does not count as a phone; a missing
        // input object counts as no controller.
        const bool phone = GameSessionController::MobilePlatform && !(in && in->m_ControllerIsPluggedIn);
        y = phone ? kShortViewPhoneY : kShortViewY;
    }
    engine::RectTransform& rect = engine::RectOf(GetObject());
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
}

void AchievementBox::OnEnable()
{
    BuildRows();
    // Restarts the count that StepFrame uses to ignore early close presses.
    m_Timer = 0;
    if (PlayerInput* in = PlayerInput::instance) in->DisableInput(std::string(kInputLock));
    MoveMasterChallenges::VaruzuVevoruUnlocked(true);
    Place();
}

// Drops the rows and stops a clip still waiting, so it cannot close the box later. The freeze and
// the input lock are not undone here, so an open box should be closed through CloseAnim or Close,
// not by deactivating its object.
void AchievementBox::OnDisable()
{
    ClearRows();
    if (m_ClipCor) {
        StopRoutine(m_ClipCor);
        m_ClipCor = {};
    }
}

void AchievementBox::StepFrame(bool touchControls, bool closePressed)
{
    ++m_Timer;
    for (const auto& b : m_TouchCloseButtons) {
        if (SimpleButton* button = b.Get()) button->GetObject().SetActive(touchControls);
    }
    // Touch buttons and navigation hints are never wanted together, so one shows when the other
    // hides.
    if (NavigationInfo* nav = m_NavInfo.Get()) nav->GetObject().SetActive(!touchControls);
    // The count is raised first, so the opening frames up to and including kCloseAfterFrames
    // ignore the press, which may be the one that opened the box.
    if (m_Timer > kCloseAfterFrames && closePressed) CloseAnim();
    // The selection frame does not pulse here.
    if (OptionsMenu* menu = m_OptionsMenu.Get()) {
        if (engine::SceneObject* frame = menu->selectionRect.Get()) frame->SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
    }
}

void AchievementBox::OnUpdate()
{
    const PlayerInput* in = PlayerInput::instance;
    // Any control type other than keys counts as touch; without an input object the keyboard
    // layout is used.
    const bool touch = in && in->ControlType() != PlayerInput::CONTROL_TYPE::KEYS;
    // Select closes the box just as back does, since the rows are given a select event but no
    // action of their own.
    bool close = in && (in->GetSelectButtonDown() || in->GetBackButtonDown());
    for (const auto& b : m_TouchCloseButtons) {
        if (SimpleButton* button = b.Get(); button && button->isDown()) close = true;
    }
    StepFrame(touch, close);
}
