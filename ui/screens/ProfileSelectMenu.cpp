/*
 * Builds and drives the save-slot screen, where a slot is picked, erased or left alone. Build
 * makes the widget tree inactive; OnEnable refreshes the figures from the stored values and resets
 * the selection at each opening. From then on OnUpdate samples input and StepFrame routes it, for
 * keys or touch, to ChangeSaveSlot, to the erase confirmation and DeleteSlot, or to
 * GoBackToTitlescreen. Slot indexes start at 0 here while SaveManager's slot numbers start at 1,
 * so crossings add or subtract one. Once a restart has begun, m_Switching makes StepFrame ignore
 * input.
 */
#include "ui/screens/ProfileSelectMenu.hpp"

#include "engine/assets/SpriteLibrary.hpp"

#include <tuple>

#include "foundation/text/Localize.hpp"
#include <array>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/loc/Languages.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/Inventory.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DigResults.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/popups/MoveMasterLink.hpp"
#include "ui/screens/HubArmourShopLink.hpp"
#include "ui/screens/ScreenWidgets.hpp"
#include "ui/widgets/NavigationInfo.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
constexpr float kMenuVolume = 0.7f;

constexpr std::array<std::string_view, 12> kMonthTerms = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE",
                                                          "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::string_view kNoMonth = "MONTH";
constexpr std::string_view kUsRegion = "US";
constexpr std::string_view kEnglishCode = "en";
constexpr std::array<std::string_view, 4> kYearFirstCodes = {"ja", "ko", "zh-CN", "zh-TW"};

// Build names the children with these constants and GetChildByName finds them again by the same
// text, so both sides must keep using them.
constexpr std::string_view kEmptyChild = "Empty";
constexpr std::string_view kSelectedChild = "selected text";
constexpr std::string_view kPipsChild = "Health Pips";
constexpr std::string_view kBankChild = "banked gold";
constexpr std::string_view kBankTextChild = "gold";

// Layout of the built screen.
constexpr int kPipImages = 8;
constexpr engine::Vec2 kSlotSize{300.0f, 56.0f};
// Slot i sits at kSlotTopY - kSlotPitch * i, so the first three are at 70, 6 and -58. The pitch of
// 64 less the slot height of 56 leaves a gap of 8.
constexpr float kSlotTopY = 70.0f;
constexpr float kSlotPitch = 64.0f;
constexpr engine::Color kSlotColour{0.08f, 0.07f, 0.1f, 1.0f};   // opaque: the title's logo stays behind it
constexpr engine::Color kCaptionColour{0.65f, 0.65f, 0.7f, 1.0f};
constexpr float kCaptionFont = 7.0f;
constexpr std::string_view kPipSprite = "pip full";   // the health bar's own heart
constexpr std::string_view kInUseTerm = "UI_PROFILE_IN_USE";
constexpr float kPipSize = 7.0f;
constexpr float kSmallFont = 8.0f;
constexpr engine::Vec2 kConfirmSize{240.0f, 80.0f};

// Tells whether stored text can be read as a number: outer spaces and tabs and one sign are
// allowed around one to ten digits. " -12 " passes; "", "+", "1.5" and "12a" fail.
bool IsWholeNumber(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // The sign goes after the trimming, so "- 5" fails: its inner space is left for the digit
    // test.
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    if (s.empty() || s.size() > 10) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Pads to at least four digits and keeps the sign outside the padding: 1 gives "0001", -5 gives
// "-0005". Longer numbers are not cut.
std::string FourDigits(int value)
{
    std::string s = std::to_string(value < 0 ? -value : value);
    while (s.size() < 4) s.insert(s.begin(), '0');
    return value < 0 ? "-" + s : s;
}

// The whole catalogue of a type: progress counts what is owned of everything there is to own (the
// owned items alone would score each list as nearly complete).
std::vector<std::string> PermIdsOfType(UpgradeItem::TYPE type)
{
    // Stays empty when there is no player inventory, so the progress calculation then gets an
    // empty list for the type.
    std::vector<std::string> ids;
    if (const Inventory* inv = Inventory::Player1Inventory) {
        for (const UpgradeItem& item : inv->Catalogue()) {
            if (item.m_Type == type) ids.push_back(item.m_ID);
        }
    }
    return ids;
}
} // namespace

// Hours are not folded into days. For 3725 seconds, 3725 / 3600 is 1 hour, 62 - 60 is 2 minutes
// and 3725 - 60 * 62 is 5 seconds, giving "01:02:05". A negative count reads as zero.
std::string ProfileSelectMenu::FormatTimePlayed(int seconds)
{
    if (seconds < 0) seconds = 0;
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 - 60 * hours;
    const int rest = seconds - 60 * (seconds / 60);
    return ScreenWidgets::TwoDigits(hours) + ":" + ScreenWidgets::TwoDigits(minutes) + ":" + ScreenWidgets::TwoDigits(rest);
}

// The region picks the clock, and region and language together pick the layout. At hour 15, minute
// 7, a US device in English shows "3:07 PM", a US device in another language "3:07" with no
// suffix, and a device elsewhere "15:07".
std::string ProfileSelectMenu::FormatSlotDate(int month, int day, int year, int hour, int minute, std::string_view region,
                                              std::string_view languageCode)
{
    // The term list is indexed from 0, hence month - 1. A month outside 1 to 12 gives the plain
    // word "MONTH", untranslated, instead of indexing past the list.
    const std::string monthName = month >= 1 && month <= 12
                                      ? SaveContext::Translate(kMonthTerms[static_cast<size_t>(month - 1)])
                                      : std::string(kNoMonth);
    const std::string dayText = ScreenWidgets::TwoDigits(day);
    const std::string yearText = FourDigits(year);
    const std::string minuteText = ScreenWidgets::TwoDigits(minute);
    // A US device counts hours on a 12-hour dial: up to 12 with two digits (midnight's 0 stays "00"),
    // 24 as "00", 13 to 23 less twelve without a leading zero.
    std::string hourText = ScreenWidgets::TwoDigits(hour);
    if (region == kUsRegion) {
        if (hour == 24) hourText = "00";
        else if (hour >= 13 && hour <= 23) hourText = std::to_string(hour - 12);
    }
    const std::string clock = hourText + ":" + minuteText;
    if (region == kUsRegion && languageCode == kEnglishCode) {
        // Hour 12 is already PM, while 0 and 24, both shown as "00", are AM.
        const bool pm = hour >= 12 && hour <= 23;
        return monthName + " " + dayText + ", " + yearText + "\n" + clock + (pm ? " PM" : " AM");
    }
    // Codes are compared whole: "zh-TW" puts the year first, but a bare "zh" would fall through to
    // the day-first layout.
    for (std::string_view code : kYearFirstCodes) {
        if (languageCode == code) return yearText + " " + monthName + " " + dayText + "\n" + clock;
    }
    return dayText + " " + monthName + " " + yearText + "\n" + clock;
}

// Looks at the raw stored text under the slot's prefix before letting GetInt convert it. A missing
// key gives the default silently; text that is no whole number gives it with a warning.
int ProfileSelectMenu::ReadSlotInt(std::string_view key, int defaultValue, int slot)
{
    const std::string full = SaveManager::GetSaveSlotPrefix(slot) + std::string(key);
    const auto& prefs = SaveManager::CustomPrefs();
    auto it = prefs.find(full);
    if (it == prefs.end()) return defaultValue;
    if (!IsWholeNumber(it->second)) {
        // Kept for the life of the program, so a bad value is reported once and not at each
        // refresh. The stored key includes the slot prefix, so the same field in two slots is
        // reported for each.
        static std::set<std::string> s_Reported;
        if (s_Reported.insert(full).second)
            engine::Log::Warning("profile select: \"" + full + "\" holds \"" + it->second + "\", not a number; reading " +
                                 std::to_string(defaultValue));
        return defaultValue;
    }
    return SaveManager::GetInt(key, defaultValue, slot);
}

// Searches direct children only and returns the first match. A null parent gives null, which lets
// callers nest lookups without testing each step.
engine::SceneObject* ProfileSelectMenu::GetChildByName(engine::SceneObject* parent, std::string_view name)
{
    if (!parent) return nullptr;
    for (const auto& child : parent->Children()) {
        if (child->Name() == name) return child.get();
    }
    return nullptr;
}

ProfileSelectMenu& ProfileSelectMenu::Build(engine::SceneObject& canvasRoot)
{
    engine::SceneObject& root = canvasRoot.CreateChild("Profile select");
    // Inactive before the menu component is added, because OnEnable relies on the handles that the
    // rest of Build fills in.
    root.SetActive(false);
    engine::RectOf(root).Stretch();
    auto& menu = root.AddComponent<ProfileSelectMenu>();

    // The dark sheet over the whole screen doubles as a button: StepFrame answers a press on it
    // with GoBackToTitlescreen.
    engine::SceneObject& outside = root.CreateChild("outside close");
    engine::RectOf(outside).Stretch();
    outside.AddComponent<engine::UiImage>().SetColor({0.0f, 0.0f, 0.0f, 0.85f});
    menu.m_OutsideCloseButton = &outside.AddComponent<SimpleButton>();

    auto& list = root.CreateChild("slot list").AddComponent<OptionsMenu>();
    list.preventClose = true;   // back erases here; leaving goes through the title's Escape
    menu.m_SlotOptions = &list;
    for (int i = 0; i < kSlots; ++i) {
        engine::SceneObject& slot = ScreenWidgets::AddBox(root, "slot " + std::to_string(i + 1),
                                                          {0.0f, kSlotTopY - kSlotPitch * i}, kSlotSize);
        slot.AddComponent<engine::UiImage>().SetColor(kSlotColour);
        menu.m_SaveSlots[static_cast<size_t>(i)] = &slot;
        // The closure owns its copy of the term, so the text can be translated again after Build
        // has returned.
        Localize::Compose(ScreenWidgets::AddText(slot, std::string(kEmptyChild), {}, kSlotSize, 12.0f), [term = std::string("UI_EMPTY_SLOT")] { return SaveContext::Translate(term); });
        Localize::Compose(ScreenWidgets::AddText(slot, std::string(kSelectedChild), {-126.0f, -16.0f}, {44.0f, 12.0f}, kSmallFont),
                          [term = std::string(kInUseTerm)] { return SaveContext::Translate(term); });
        engine::SceneObject& pips = ScreenWidgets::AddBox(slot, std::string(kPipsChild), {-60.0f, -16.0f}, {100.0f, 10.0f});
        // Pips run from x = -40 to 30 in steps of 10. All are created here, and FillInSlotInfo
        // later shows the first few of them.
        for (int p = 0; p < kPipImages; ++p) {
            ScreenWidgets::AddBox(pips, "pip " + std::to_string(p), {-40.0f + 10.0f * p, 0.0f}, {kPipSize, kPipSize})
                .AddComponent<engine::UiImage>()
                .SetSprite(engine::SpriteLibrary::Get(kPipSprite));
        }
        engine::SceneObject& bank = ScreenWidgets::AddBox(slot, std::string(kBankChild), {90.0f, -16.0f}, {80.0f, 12.0f});
        ScreenWidgets::AddText(bank, std::string(kBankTextChild), {}, {80.0f, 12.0f}, kSmallFont);
        menu.m_DateTexts[static_cast<size_t>(i)] = &ScreenWidgets::AddText(slot, "date", {90.0f, 10.0f}, {110.0f, 24.0f}, kSmallFont);
        menu.m_ProgressionTexts[static_cast<size_t>(i)] = &ScreenWidgets::AddText(slot, "progress", {-100.0f, 6.0f}, {60.0f, 12.0f}, 10.0f);
        menu.m_TimePlayedTexts[static_cast<size_t>(i)] = &ScreenWidgets::AddText(slot, "time played", {-30.0f, 6.0f}, {70.0f, 12.0f}, 10.0f);
        // What each figure is: the completion, the time played and the banked gems.
        for (const auto& [name, pos, term] : {std::tuple{"progress caption", engine::Vec2{-100.0f, 18.0f}, "UI_COMPLETED"},
                                              std::tuple{"time played caption", engine::Vec2{-30.0f, 18.0f}, "UI_DIGGING_LOG_TIME_PLAYED"},
                                              std::tuple{"bank caption", engine::Vec2{40.0f, -16.0f}, "UI_TOTAL_GEMS"}}) {
            // LoadSlotData hides and shows these captions by the same literal names, so a rename
            // has to be made in both places.
            engine::TextLabel& caption = ScreenWidgets::AddText(slot, name, pos, {70.0f, 9.0f}, kCaptionFont);
            caption.SetColor(kCaptionColour);
            Localize::Compose(caption, [t = std::string(term)] { return SaveContext::Translate(t); });
        }
        // Starts hidden; SelectSlot and UpdateUIForControlType show it on the selected slot alone.
        engine::SceneObject& confirm = ScreenWidgets::AddBox(slot, "touch confirm", {135.0f, 0.0f}, {24.0f, 24.0f});
        confirm.AddComponent<engine::UiImage>().SetColor({0.3f, 0.7f, 0.3f, 1.0f});
        menu.m_SelectSlotButtons[static_cast<size_t>(i)] = &confirm.AddComponent<SimpleButton>();
        confirm.SetActive(false);
        // This red bar is what m_SelectedTexts holds. It marks the slot about to be erased,
        // whereas the "selected text" child marks the slot in use.
        engine::SceneObject& marker = ScreenWidgets::AddBox(slot, "erase marker", {-145.0f, 0.0f}, {6.0f, kSlotSize.y});
        marker.AddComponent<engine::UiImage>().SetColor({0.9f, 0.2f, 0.2f, 1.0f});
        marker.SetActive(false);
        menu.m_SelectedTexts[static_cast<size_t>(i)] = &marker;

        OptionsMenu::OptionsMenuOption row("slot " + std::to_string(i + 1));
        row.rect = &slot;
        // Captures a handle and the index by value, so an event that fires after the menu is gone
        // finds an empty handle and does nothing.
        row.selectEvent = [handle = engine::Handle<ProfileSelectMenu>(&menu), i] {
            if (ProfileSelectMenu* m = handle.Get()) m->SelectSlot(i);
        };
        list.AddOption(std::move(row));
    }

    engine::SceneObject& erase = ScreenWidgets::AddBox(root, "touch erase", {0.0f, -130.0f}, {60.0f, 16.0f});
    erase.AddComponent<engine::UiImage>().SetColor({0.6f, 0.15f, 0.15f, 1.0f});
    menu.m_EraseButtonForTouchScreen = &erase.AddComponent<SimpleButton>();

    engine::SceneObject& confirm = ScreenWidgets::AddBox(root, "erase confirm", {}, kConfirmSize);
    confirm.AddComponent<engine::UiImage>().SetColor({0.12f, 0.05f, 0.05f, 0.97f});
    menu.m_EraseDataText = &ScreenWidgets::AddText(confirm, "text", {0.0f, 14.0f}, {220.0f, 40.0f}, 10.0f);
    // Both buttons differ only in name, side and term; yes sits at x = -40 and no at 40.
    for (bool yes : {true, false}) {
        engine::SceneObject& b = ScreenWidgets::AddBox(confirm, yes ? "yes" : "no", {yes ? -40.0f : 40.0f, -24.0f}, {50.0f, 16.0f});
        b.AddComponent<engine::UiImage>().SetColor({0.25f, 0.25f, 0.3f, 1.0f});
        Localize::Compose(ScreenWidgets::AddText(b, "label", {}, {50.0f, 16.0f}, kSmallFont), [term = std::string(yes ? "UI_YES" : "UI_NO")] { return SaveContext::Translate(term); });
        (yes ? menu.m_DeleteYesButton : menu.m_DeleteNoButton) = &b.AddComponent<SimpleButton>();
    }
    confirm.SetActive(false);
    menu.m_EraseDataConfirm = &confirm;
    return menu;
}

// Any control type other than KEYS counts as touch; with no PlayerInput the screen behaves as for
// keys.
bool ProfileSelectMenu::TouchControls()
{
    const PlayerInput* in = PlayerInput::instance;
    return in && in->ControlType() != PlayerInput::CONTROL_TYPE::KEYS;
}

void ProfileSelectMenu::PlayMenuSound(std::string_view key)
{
    SoundManager::Play(key, kMenuVolume);
}

// The panel's own active flag is the state, so no second flag has to be kept in step with it.
bool ProfileSelectMenu::IsEraseConfirmOpen() const
{
    const engine::SceneObject* c = m_EraseDataConfirm.Get();
    return c && c->ActiveSelf();
}

void ProfileSelectMenu::OnEnable()
{
    LoadSlotData();
    if (OptionsMenu* list = m_SlotOptions.Get()) {
        // Save slot 2 is list row 1.
        const int current = SaveManager::SaveSlot() - 1;
        list->SetDefaultSelectionIndex(current);
        list->SetSelectionIndex(current, true, true);
    }
    // Set directly as well, because the list's select event arrives only at the end of the frame
    // and m_SelectedIndex is read before that.
    m_SelectedIndex = SaveManager::SaveSlot() - 1;
    m_Switching = false;
    m_SkipInputFrame = true;   // the press that opened the screen is not one of its own
    IsOpen = true;
    Instance = this;
    // Comes after m_SelectedIndex is set, since that index decides which slot shows its confirm
    // button.
    UpdateUIForControlType(TouchControls());
}

void ProfileSelectMenu::OnDisable() { IsOpen = false; }

void ProfileSelectMenu::OnDestroy()
{
    // Another menu may have taken over Instance by now. Only the owner clears it, and IsOpen drops
    // only when no instance is left, so destroying an old menu does not mark a newer one as
    // closed.
    if (Instance == this) Instance = nullptr;
    if (Instance == nullptr) IsOpen = false;
}

// Refreshes all slots from storage, but writes first: the used mark if it is missing, and the
// progress of the slot in use. slotJustErased therefore concerns the slot in use, not just any
// erased slot.
void ProfileSelectMenu::LoadSlotData(bool slotJustErased)
{
    const int current = SaveManager::SaveSlot();
    // Written before the loop below tests the same key for each slot, so the fresh mark already
    // counts there.
    if (!SaveManager::HasKey(kUsedSlotKey)) {
        SaveManager::SetInt(kUsedSlotKey, 1);
        SaveManager::Save();
    }
    // Right after an erase the result is 0 without running the calculation. Other slots are not
    // recalculated; they show the percentage last stored for them.
    const int progress =
        slotJustErased ? 0
                       : RunCompletion::CalculateProgressionPercentage(PermIdsOfType(UpgradeItem::TYPE::BUFF),
                                                                       PermIdsOfType(UpgradeItem::TYPE::RELIC),
                                                                       HubArmourShopLink::Current().ArmourShopItemIds(),
                                                                       PermIdsOfType(UpgradeItem::TYPE::MOVE));
    SaveManager::SetInt(kProgressKey, progress, current);
    SaveManager::Save();
    SaveContext::Progress().LoadUnlockedFeats(false);
    MoveMasterChallenges::LoadAllAchievements();

    for (int i = 0; i < kSlots; ++i) {
        engine::SceneObject* slot = m_SaveSlots[static_cast<size_t>(i)].Get();
        // Presence of the key decides, not its value.
        const bool used = SaveManager::HasKey(kUsedSlotKey, i + 1);
        if (engine::SceneObject* empty = GetChildByName(slot, kEmptyChild)) empty->SetActive(!used);
        // An empty slot shows its "Empty" alone.
        for (std::string_view part : {kPipsChild, kBankChild, std::string_view("progress caption"), std::string_view("time played caption"),
                                      std::string_view("bank caption")}) {
            if (engine::SceneObject* o = GetChildByName(slot, part)) o->SetActive(used);
        }
        for (const auto* texts : {&m_DateTexts, &m_ProgressionTexts, &m_TimePlayedTexts}) {
            if (engine::TextLabel* t = (*texts)[static_cast<size_t>(i)].Get()) t->GetObject().SetActive(used);
        }
        // An unused slot is skipped: its labels are hidden, so whatever text they still hold does
        // not show.
        if (used) FillInSlotInfo(i);
        if (engine::SceneObject* marker = GetChildByName(slot, kSelectedChild)) marker->SetActive(i + 1 == current);
    }
}

// Fills one slot from its stored numbers, falling back to a default for each missing one. An index
// outside the slots is ignored.
void ProfileSelectMenu::FillInSlotInfo(int index)
{
    if (index < 0 || index >= kSlots) return;
    const int n = index + 1;
    const auto i = static_cast<size_t>(index);
    if (engine::TextLabel* t = m_TimePlayedTexts[i].Get()) t->SetText(FormatTimePlayed(ReadSlotInt(kTimePlayedKey, 0, n)));
    if (engine::TextLabel* t = m_ProgressionTexts[i].Get()) t->SetText(std::to_string(ReadSlotInt(kProgressKey, 0, n)) + "%");

    engine::SceneObject* slot = m_SaveSlots[i].Get();
    if (engine::SceneObject* pips = GetChildByName(slot, kPipsChild)) {
        // Pip k is lit while k < shown: with 5 shown, pips 0 to 4 are lit. A total above the eight
        // images lights all eight.
        const int shown = kBasePips + ReadSlotInt(kExtraPipsKey, 0, n);
        int k = 0;
        for (const auto& pip : pips->Children()) pip->SetActive(k++ < shown);
    }
    // If the slot or the bank box is missing, the inner lookup gives null and the outer one passes
    // it on.
    if (engine::SceneObject* gold = GetChildByName(GetChildByName(slot, kBankChild), kBankTextChild)) {
        if (auto* t = gold->GetComponent<engine::TextLabel>()) t->SetText(std::to_string(ReadSlotInt(kBankKey, 0, n)));
    }
    if (engine::TextLabel* t = m_DateTexts[i].Get()) {
        const std::string region = m_RegionOverride.empty() ? engine::SystemRegion() : m_RegionOverride;
        // The numbers and the region are fixed when the closure is made, but the language is asked
        // for inside it, so composing the text again yields the date in the language current then.
        Localize::Compose(*t, [month = ReadSlotInt("month", 1, n), day = ReadSlotInt("day", 1, n), year = ReadSlotInt("year", 1, n),
                               hour = ReadSlotInt("hour", 0, n), minute = ReadSlotInt("minute", 0, n), region] {
            return FormatSlotDate(month, day, year, hour, minute, region, engine::Localization::CurrentLanguageCode());
        });
    }
}

// Runs from the list's select event. Besides remembering the index it moves the confirm button,
// which needs touch controls, a mobile platform and the selected slot all at once.
void ProfileSelectMenu::SelectSlot(int index)
{
    m_SelectedIndex = index;
    const bool touch = TouchControls();
    for (int i = 0; i < kSlots; ++i) {
        if (SimpleButton* b = m_SelectSlotButtons[static_cast<size_t>(i)].Get())
            b->GetObject().SetActive(touch && GameSessionController::MobilePlatform && i == index);
    }
}

void ProfileSelectMenu::ActivateSlot() { ChangeSaveSlot(m_SelectedIndex); }

// Starts the restart through a fade when one is available and directly otherwise. It may return
// before the restart has run, so callers must not count on the reset being done.
void ProfileSelectMenu::RestartAtTitle(bool saveStatistics)
{
    // Set before any fade starts, so a second press during it cannot pick or erase another slot.
    // OnEnable clears it at the next opening.
    m_Switching = true;
    GameSessionController::GameSessionReset = true;
    // Captures only the flag and not the menu, since a fade may call it later, when this object
    // could be gone.
    auto restart = [saveStatistics] {
        if (s_Services.restartAtTitle) {
            s_Services.restartAtTitle(saveStatistics);
            return;
        }
        StageController::ResetGameFromStart(true, saveStatistics, true, false, false);
    };
    // A service that is set takes the place of the real transition and gets the same restart
    // closure.
    if (s_Services.fadeToGame) {
        s_Services.fadeToGame(restart);
        return;
    }
    TransitionController* t = TransitionController::Instance();
    // A false return falls through to the direct restart, so the switch still takes place.
    if (t && t->FadeIn(TransitionController::SCENE::GAME, restart, false, TransitionController::TRANSITION_COLOR::BLACK, false))
        return;
    restart();   // no transition: restart at once
}

void ProfileSelectMenu::ChangeSaveSlot(int index)
{
    // The list's select event lands at the end of the frame; an index from before it is no slot.
    if (index < 0 || index >= kSlots) {
        engine::Log::Warning("profile select: slot index " + std::to_string(index) + " is no slot; the slot in use is kept");
        index = SaveManager::SaveSlot() - 1;
    }
    PlayMenuSound(kConfirmSound);
    // Must come before the slot changes: the statistics in memory still belong to the old slot.
    // The loads at the end come after the change for the same reason.
    if (DigResults* stats = DigResults::Instance()) stats->SavePlayerStats();
    SaveManager::ChangeSaveSlot(index + 1);
    RestartAtTitle(false);
    // Runs as soon as RestartAtTitle returns, even if its fade is still going, so statistics,
    // challenges and feats are taken from the new slot.
    if (DigResults* stats = DigResults::Instance()) stats->LoadPlayerStats();
    MoveMasterChallenges::LoadAllAchievements();
    SaveContext::Progress().LoadUnlockedFeats(false);
}

// Back means erase on this screen: it opens the confirmation for the slot the list has selected,
// falling back to m_SelectedIndex without a list.
void ProfileSelectMenu::ActivateBackButton()
{
    OptionsMenu* list = m_SlotOptions.Get();
    const int selection = list ? list->SelectionIndex() : m_SelectedIndex;
    if (selection < 0 || selection >= kSlots) return;
    m_SelectedIndex = selection;
    // A missing or zero mark means there is nothing to erase, so the confirmation does not open.
    if (ReadSlotInt(kUsedSlotKey, 0, selection + 1) == 0) return;
    if (list) list->SetDefaultSelectionIndex(selection);
    TryDeleteSlot();
    for (int i = 0; i < kSlots; ++i) {
        if (engine::SceneObject* m = m_SelectedTexts[static_cast<size_t>(i)].Get()) m->SetActive(i == selection);
    }
}

// Only asks the question; the erasing is done by DeleteSlot. The list is locked meanwhile, so the
// selection cannot move off the slot that the text names.
void ProfileSelectMenu::TryDeleteSlot()
{
    PlayMenuSound(kConfirmSound);
    if (OptionsMenu* list = m_SlotOptions.Get()) list->LockInput(true);
    if (engine::SceneObject* c = m_EraseDataConfirm.Get()) c->SetActive(true);
    if (engine::TextLabel* t = m_EraseDataText.Get()) {
        std::string text = SaveContext::Translate(kEraseConfirmTerm);
        const std::string slot = std::to_string(m_SelectedIndex + 1);
        // Replaces each "{x}" with the slot number counted from 1, so index 1 writes "2". The
        // search goes on behind the inserted number and does not scan it again.
        for (size_t at = text.find("{x}"); at != std::string::npos; at = text.find("{x}", at + slot.size()))
            text.replace(at, 3, slot);
        t->SetText(text);
    }
}

// Undoes what opening the confirmation did: panel, list lock and markers. The interface update
// comes last because it reads whether the panel is open.
void ProfileSelectMenu::CloseEraseConfirm()
{
    if (engine::SceneObject* c = m_EraseDataConfirm.Get()) c->SetActive(false);
    if (OptionsMenu* list = m_SlotOptions.Get()) list->LockInput(false);
    for (const auto& m : m_SelectedTexts) {
        if (engine::SceneObject* o = m.Get()) o->SetActive(false);
    }
    UpdateUIForControlType(TouchControls());
}

void ProfileSelectMenu::DeleteSlot()
{
    if (m_SelectedIndex < 0 || m_SelectedIndex >= kSlots) return;
    PlayMenuSound(kErrorSound);
    const int n = m_SelectedIndex + 1;
    // Noted once up front, because the reload, the stored progress and the restart below all
    // depend on it.
    const bool inUse = n == SaveManager::SaveSlot();
    SaveManager::ClearSaveSlot("", n);
    if (inUse) {
        // Replaces the statistics in memory, which still describe the erased game, with what the
        // emptied slot now gives.
        if (DigResults* stats = DigResults::Instance()) stats->LoadPlayerStats();
    }
    LoadSlotData(inUse);
    CloseEraseConfirm();
    // Erasing the slot in use ends the running game. Erasing another one only refreshes the list,
    // and the screen stays open.
    if (inUse) RestartAtTitle(true);
}

void ProfileSelectMenu::GoBackToTitlescreen()
{
    PlayMenuSound(kBackSound);
    for (const auto& e : backToTitlesreen) {
        if (e) e();
    }
}

// Works out visibility from the current state alone, so it can be called at any time and as often
// as needed. Key hints show only without touch, one for the list and the other for the open
// confirmation.
void ProfileSelectMenu::UpdateUIForControlType(bool touch)
{
    const bool confirmOpen = IsEraseConfirmOpen();
    if (NavigationInfo* nav = m_NavInfo.Get()) nav->GetObject().SetActive(!touch && !confirmOpen);
    if (NavigationInfo* nav = m_DeleteNavInfo.Get()) nav->GetObject().SetActive(!touch && confirmOpen);
    for (int i = 0; i < kSlots; ++i) {
        if (SimpleButton* b = m_SelectSlotButtons[static_cast<size_t>(i)].Get())
            b->GetObject().SetActive(touch && GameSessionController::MobilePlatform && i == m_SelectedIndex);
    }
    if (SimpleButton* b = m_EraseButtonForTouchScreen.Get()) b->GetObject().SetActive(touch);
}

void ProfileSelectMenu::StepFrame(const FrameInput& in)
{
    OptionsMenu* list = m_SlotOptions.Get();
    // Selecting with keys uses the list's current row. The touch path uses m_SelectedIndex
    // instead, as the confirm button is shown for that slot.
    const int selection = list ? list->SelectionIndex() : m_SelectedIndex;
    if (m_Switching) return;   // the fade to the title is running
    if (!in.touchControls) {
        // With the confirmation open, select erases and back keeps the slot.
        if (IsEraseConfirmOpen()) {
            if (in.selectDown) {
                DeleteSlot();
            } else if (in.backDown) {
                CloseEraseConfirm();
            }
            // Returns even when nothing was pressed, so while the question is open no press
            // reaches slot selection or the back handling below.
            return;
        }
        if (selection >= 0 && selection < kSlots && in.selectDown) {
            ChangeSaveSlot(selection);
            // Leaves at once, so the press that changes the slot cannot also open the erase
            // question in the same frame.
            return;
        }
    } else {
        for (const auto& b : m_SelectSlotButtons) {
            // Hidden buttons are passed over, so only a confirm button that is really on show can
            // answer.
            if (SimpleButton* button = b.Get(); button && button->GetObject().ActiveInHierarchy() && button->isDown()) {
                ChangeSaveSlot(m_SelectedIndex);
                return;
            }
        }
        SimpleButton* yes = m_DeleteYesButton.Get();
        SimpleButton* no = m_DeleteNoButton.Get();
        SimpleButton* erase = m_EraseButtonForTouchScreen.Get();
        // One chain, so a frame takes at most one of the three actions; a press that closes the
        // question cannot reopen it through the erase button.
        if (IsEraseConfirmOpen() && yes && yes->isDown()) {
            DeleteSlot();
        } else if (IsEraseConfirmOpen() && no && no->isDown()) {
            CloseEraseConfirm();
        } else if (erase && !IsEraseConfirmOpen() && erase->isPressed()) {
            ActivateBackButton();
        }
    }
    // Key input gets here only with the question closed, but touch input can arrive with it open,
    // perhaps opened just above, so it is tested again.
    if (in.backDown && !IsEraseConfirmOpen()) ActivateBackButton();
    if (SimpleButton* outside = m_OutsideCloseButton.Get(); outside && outside->isDown()) GoBackToTitlescreen();
}

void ProfileSelectMenu::OnUpdate()
{
    // Swallows the whole first update after opening, touch buttons included, because StepFrame is
    // not called at all.
    if (m_SkipInputFrame) {
        m_SkipInputFrame = false;
        return;
    }
    FrameInput in;
    in.touchControls = TouchControls();
    if (const PlayerInput* pi = PlayerInput::instance) {
        in.selectDown = pi->GetSelectButtonDown();
        in.backDown = pi->GetBackButtonDown();
    }
    StepFrame(in);
}

// Repeated at each fixed step, so a change between keys and touch shows up without waiting for a
// press or a new selection.
void ProfileSelectMenu::OnFixedUpdate() { UpdateUIForControlType(TouchControls()); }
