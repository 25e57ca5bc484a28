/*
 * Runs the seed field and the two toggles of the gameplay page. `OnEnable` copies the current
 * settings into the widgets and hooks up the listeners that `OnDisable` removes. Choosing the seed
 * row or selecting the field's text starts editing; `OnUpdate` then empties the field, counts
 * frames, passes a select press to `ConfirmSeedValue` and keeps the list's lock in step. The
 * result lives in `GameSessionController::DebugSeed`, where 0 means no custom seed. The edit flag
 * and `NonEditModeTimer` are static, so other classes can ask `SeedEditMode` without an instance.
 */
#include "ui/settings/GameplaySettings.hpp"

#include "foundation/text/Localize.hpp"
#include <charconv>

#include "engine/core/Log.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/Toggle.hpp"
#include "player/hero/Player.hpp"
#include "save/SettingsMenuLinks.hpp"
#include "stage/objects/CutsceneRooms.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/OptionsMenu.hpp"

namespace {
// Anything from 4 up makes `SeedEditMode` false, so a page just opened or closed does not count as
// editing.
constexpr int kDisabledNonEditFrames = 20;
constexpr int kEditModeFrames = 4;        // the mode holds on the two frames after editing
constexpr int kConfirmAfterFrames = 4;    // select confirms only after this many editing frames
constexpr int kShownTextFrames = 4;       // text shown this briefly is no seed yet
constexpr engine::Color kSeedGrey{190.0f / 255.0f, 190.0f / 255.0f, 190.0f / 255.0f, 1.0f};
constexpr engine::Color kSeedBlue{76.0f / 255.0f, 151.0f / 255.0f, 1.0f, 1.0f};
constexpr std::string_view kCaretChild = "Caret";

const char* TrueFalse(bool on) { return on ? "True" : "False"; }
} // namespace

bool GameplaySettings::FeedbackShown() const
{
    const engine::SceneObject* panel = m_EmailUsPanel.Get();
    return panel && panel->ActiveInHierarchy();
}

void GameplaySettings::OnEnable()
{
    const engine::Handle<GameplaySettings> self(this);
    if (engine::Toggle* skip = m_SkipSeenCutscenesToggle.Get()) {
        m_SkipToken = skip->OnValueChanged().Add([self](bool on) {
            if (GameplaySettings* g = self.Get()) g->SetSkipSeenCutscenes(on);
        });
    }
    if (engine::Toggle* auto_ = m_AutoDownthrustToggle.Get()) {
        m_DownthrustToken = auto_->OnValueChanged().Add([self](bool on) {
            if (GameplaySettings* g = self.Get()) g->SetAutoDownthrust(on);
        });
        // The toggle shows automatic downthrust while `Player` stores the manual setting, hence
        // the inversion. The listener is already attached, so the value is set without notifying;
        // otherwise opening the page would write the setting back.
        auto_->SetIsOnWithoutNotify(!Player::ManualDownthrust());
        auto_->GetObject().SetActive(true);
    }
    if (engine::SceneObject* fake = m_AutoDownthrustFakeGreyedOutToggle.Get()) fake->SetActive(false);
    if (OptionsMenu* menu = m_OptionsMenu.Get()) {
        if (static_cast<int>(menu->options.size()) > kDownthrustRow) menu->options[kDownthrustRow].m_ForceGreyOut = false;
        menu->UpdateGreyedOutOptions(true);
    }
    if (engine::Toggle* skip = m_SkipSeenCutscenesToggle.Get()) skip->SetIsOnWithoutNotify(CutsceneRooms::IsSkippingSeenCutscenes());

    m_NotShowingPlaceHolderTimer = 0;
    m_WillEraseSeedFieldTimer = 0;
    DisplayCurrentSeed();
    if (engine::InputField* field = m_SeedInputField.Get()) {
        field->SetCharacterLimit(kSeedCharacters);
        if (auto* placeholder = dynamic_cast<engine::TextLabel*>(field->Placeholder())) placeholder->SetText({});
    }
    SetSeedFieldActive(false);
    NonEditModeTimer = kDisabledNonEditFrames;

    if (StageController::Stage > 0) {
        if (engine::InputField* field = m_SeedInputField.Get()) field->SetReadOnly(true);
        if (OptionsMenu* menu = m_OptionsMenu.Get()) {
            if (static_cast<int>(menu->options.size()) > kSeedRow) menu->options[kSeedRow].m_ForceGreyOut = true;
            menu->UpdateGreyedOutOptions(true);
        }
    }
    if (engine::InputField* field = m_SeedInputField.Get()) {
        m_SelectionToken = field->OnTextSelection().Add([self](const std::string&, int, int) {
            if (GameplaySettings* g = self.Get()) g->OnSelectTextField();
        });
    }
}

void GameplaySettings::OnDisable()
{
    if (engine::Toggle* skip = m_SkipSeenCutscenesToggle.Get()) skip->OnValueChanged().RemoveListener(m_SkipToken);
    if (engine::Toggle* auto_ = m_AutoDownthrustToggle.Get()) auto_->OnValueChanged().RemoveListener(m_DownthrustToken);
    if (engine::InputField* field = m_SeedInputField.Get()) field->OnTextSelection().Remove(m_SelectionToken);
    // The edit flag and the frame counter are static, so they are put back by hand; a page closed
    // while typing would otherwise leave `SeedEditMode` true.
    SetSeedFieldActive(false);
    NonEditModeTimer = kDisabledNonEditFrames;
    m_EditModeTimer = 0;
}

void GameplaySettings::OnSelectSeedOption()
{
    const engine::InputField* field = m_SeedInputField.Get();
    if (field && !field->IsReadOnly()) SetSeedFieldActive(true);
}

void GameplaySettings::OnSelectTextField()
{
    if (FeedbackShown()) return;
    if (engine::RectTransform* area = m_TextArea.Get()) {
        if (engine::SceneObject* caret = area->GetObject().FindInDescendants(kCaretChild)) {
            engine::RectOf(*caret).SetAnchoredPosition({0.0f, 0.0f});
            caret->SetSiblingIndex(1);
        }
    }
    engine::InputField* field = m_SeedInputField.Get();
    if (!field || field->IsReadOnly()) return;
    if (OptionsMenu* menu = m_OptionsMenu.Get()) menu->SetSelectionIndex(kSeedRow);
    SetSeedFieldActive(true);
}

// A custom seed is shown in blue with the lock, the random one in grey without it. `OnUpdate`
// calls this whenever the field is not being edited, so text put there by other code is soon
// replaced.
void GameplaySettings::DisplayCurrentSeed()
{
    const bool custom = GameSessionController::DebugSeed >= 1;
    if (engine::InputField* field = m_SeedInputField.Get()) {
        field->SetTextWithoutNotify(std::to_string(custom ? GameSessionController::DebugSeed : GameSessionController::RandomSeed));
        if (engine::TextLabel* text = field->TextComponent()) text->SetColor(custom ? kSeedBlue : kSeedGrey);
    }
    if (engine::SceneObject* lock = m_SeedLock.Get()) lock->SetActive(GameSessionController::DebugSeed > 0);
}

void GameplaySettings::SetSeedFieldActive(bool active)
{
    m_SeedEditMode = active;
    engine::InputField* field = m_SeedInputField.Get();
    if (!field) return;
    if (!active) {
        field->DeactivateInputField();
        return;
    }
    field->ActivateInputField();
    // The erasing is left to the next `OnUpdate`. Once the field is empty that method also sets
    // `DebugSeed` to 0, so starting to edit drops the custom seed in force.
    m_WillEraseSeedFieldTimer = 1;
    if (engine::TextLabel* text = field->TextComponent()) text->SetColor(kSeedGrey);
}

void GameplaySettings::ShowRefusal()
{
    // The field is cleared: its placeholder says why.
    engine::InputField* field = m_SeedInputField.Get();
    if (!field) return;
    field->SetTextWithoutNotify({});
    if (auto* placeholder = dynamic_cast<engine::TextLabel*>(field->Placeholder()))
        Localize::Term(*placeholder, INVALID_SEED);
}

void GameplaySettings::ConfirmSeedValue(const std::string& text)
{
    engine::InputField* field = m_SeedInputField.Get();
    if (field && field->IsReadOnly()) return;
    engine::Log::Info("SetSeed: " + text);
    engine::Log::Info(std::to_string(m_NotShowingPlaceHolderTimer));
    // These cases mean no custom seed rather than a mistake: nothing typed, text present for 4
    // updates or fewer, or the random seed itself entered.
    if (text.empty() || m_NotShowingPlaceHolderTimer <= kShownTextFrames || text == std::to_string(GameSessionController::RandomSeed)) {
        GameSessionController::DebugSeed = 0;
        SetSeedFieldActive(false);
        return;
    }
    int value = 0;
    // `from_chars` must use up the whole text and fit an int: "12a" stops at the a and 9999999999
    // is out of range, so both are refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        ShowRefusal();
        GameSessionController::DebugSeed = 0;
        return;   // editing goes on
    }
    // 0, negative numbers and the largest int parse but are refused, the same range as
    // `CheckForValidSeed`: 1 to 2147483646. Here editing ends, unlike after unreadable text.
    if (value < 1 || value == 2147483647) {
        ShowRefusal();
        GameSessionController::DebugSeed = 0;
        SetSeedFieldActive(false);
        return;
    }
    GameSessionController::DebugSeed = value;
    SetSeedFieldActive(false);
}

void GameplaySettings::SetSkipSeenCutscenes(bool on)
{
    engine::Log::Info(std::string("SetSkipSeenCutscenes: ") + TrueFalse(on));
    CutsceneRooms::SetSkippingSeenCutscenes(on);
}

void GameplaySettings::SetAutoDownthrust(bool on)
{
    engine::Log::Info(std::string("SetAutoDownthrust: ") + TrueFalse(on));
    Player::SetManualDownthrust(!on);
}

void GameplaySettings::OnUpdate()
{
    engine::InputField* field = m_SeedInputField.Get();
    // Erasing comes before the count below, so the old seed's text does not count as typed and the
    // timer restarts from 0.
    if (m_WillEraseSeedFieldTimer != 0) {
        if (field) field->SetTextWithoutNotify({});
        m_WillEraseSeedFieldTimer = 0;
    }
    if (!field || field->GetText().empty()) {
        GameSessionController::DebugSeed = 0;
        m_NotShowingPlaceHolderTimer = 0;
    } else {
        ++m_NotShowingPlaceHolderTimer;
    }
    if (!m_SeedEditMode) DisplayCurrentSeed();
    // An editing update leaves this at 1. After editing the next updates give 2 and 3, still below
    // 4, and the third gives 4, when `SeedEditMode` turns false.
    if (m_SeedEditMode) NonEditModeTimer = 0;
    ++NonEditModeTimer;
    m_EditModeTimer = m_SeedEditMode ? m_EditModeTimer + 1 : 0;
    // The press that opened the field cannot also confirm it: the timer must reach 5.
    if (SettingsMenuLinks::Get().selectPressed() && m_EditModeTimer > kConfirmAfterFrames && field) ConfirmSeedValue(field->GetText());

    OptionsMenu* menu = m_OptionsMenu.Get();
    // The feedback panel keeps the list locked and ends any seed editing. Otherwise the lock
    // follows `SeedEditMode`, so it is released a little after the typing ends, and it is touched
    // only when the two differ.
    if (FeedbackShown()) {
        if (menu && !menu->Locked()) menu->LockInput(true);
        if (m_SeedEditMode) SetSeedFieldActive(false);
    } else if (menu && menu->Locked() != SeedEditMode()) {
        menu->LockInput(SeedEditMode());
    }
}
