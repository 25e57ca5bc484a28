/*
 * Runs the title from the logo's animation to the moment the hero can be played. Build wires the
 * text rows, the cursor and the profile page, and OnEnable resets the run and queues pending
 * messages. OnUpdate advances m_LogoTime and sends a select press to one of the Press methods;
 * OnFixedUpdate opens the queued messages and carries the camera pan to its end. CanInteract gates
 * the Press methods by logo progress, m_Panning and m_ShowingPopups, while m_MenuLocked stops a
 * second choice on top of the first. The game is reached through the s_Services callbacks, each
 * tested before it is called.
 */
#include "ui/title/TitleScreen.hpp"

#include "foundation/text/ArabicHelper.hpp"
#include "foundation/text/Localize.hpp"
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/loc/Languages.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/input/InputSystem.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/Accessibility.hpp"
#include "save/DifficultySettings.hpp"
#include "save/LanguageMenu.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/screens/ProfileSelectMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "engine/ui/UiImage.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
// Passed to panCameraToHero: a player who has seen the intro cutscene gets the quicker pan.
constexpr float kPanSpeedSeenIntro = 1.9f;
constexpr float kPanSpeedFirstTime = 1.65f;
constexpr std::string_view kStartSound = "ui_startgame";
constexpr std::string_view kMobileStartSound = "ui_startgame_mobile";
constexpr std::string_view kLegalLineTerm = "UI_LEGAL_LINE";
constexpr engine::Vec2 kLegalLinePos{0.0f, 8.0f};   // above the screen's bottom edge, at every aspect
constexpr engine::Vec2 kCursorPos{-70.0f, 0.0f};   // left of the start row
constexpr float kCursorGap = 10.0f;                  // between the shovel's centre and its row's text
constexpr std::string_view kCursorIdleClip = "titlescreen shovel idle";
constexpr std::string_view kCursorSelectClip = "titlescreen shovel select";
constexpr float kStartVolume = 0.7f;
constexpr int kStartPriority = 1;   // the start sounds and the jingle
constexpr float kJingleVolume = 0.7f;
constexpr int kJingleGap = 8;

constexpr std::string_view kConfirmSound = "ui_menu_confirm";
constexpr std::string_view kPressStartTerm = "UI_PRESS_START";
constexpr std::string_view kGameTitleTerm = "UI_GAME_TITLE";
constexpr engine::Vec2 kLogoPos{0.0f, 44.0f};
constexpr engine::Vec2 kPromptPos{0.0f, -30.0f};   // the rows under it stay clear of the legal line
constexpr std::string_view kProfileTerm = "UI_PROFILE_SELECT";
constexpr std::string_view kSettingsTerm = "UI_SETTINGS";
constexpr float kRowPitch = 18.0f;
constexpr float kMenuVolume = 0.7f;
constexpr engine::Vec2 kProfileButtonPos{150.0f, 100.0f};

engine::TextLabel& AddText(engine::SceneObject& parent, std::string name, engine::Vec2 pos, float size, engine::Vec2 box)
{
    engine::SceneObject& o = parent.CreateChild(std::move(name));
    engine::RectTransform& r = engine::RectOf(o);
    r.SetSizeDelta(box);
    r.SetAnchoredPosition(pos);
    auto& label = o.AddComponent<engine::TextLabel>();
    label.SetFontSize(size);
    label.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::MIDDLE);
    label.SetRaycastTarget(false);
    return label;
}
// The shovel stands just before the start of its row's text (after its end in Arabic), however long
// the text reads in the language shown.
void PlaceCursor(engine::SceneObject& cursor)
{
    engine::SceneObject* row = cursor.Parent();
    auto* label = row ? row->GetComponent<engine::TextLabel>() : nullptr;
    // Half the text's width, since the label is centred on its row. A text 80 wide gives 40, so
    // the cursor lands at x = -50, or +50 in Arabic. With no label or an empty text the fallback
    // is 70 - 10 = 60, which puts the cursor back at the 70 of kCursorPos.
    const float half = label && !label->GetText().empty() ? label->PreferredWidth() / 2.0f : -kCursorPos.x - kCursorGap;
    const float side = ArabicHelper::IsArabic() ? 1.0f : -1.0f;
    engine::RectOf(cursor).SetAnchoredPosition({side * (half + kCursorGap), kCursorPos.y});
}
} // namespace

TitleScreen& TitleScreen::Build(engine::SceneObject& canvasRoot)
{
    engine::SceneObject& root = canvasRoot.CreateChild("Title screen");
    // The root is still inactive when Build returns; the title begins its run when the caller
    // activates it.
    root.SetActive(false);
    engine::RectOf(root).Stretch();   // the screen's edges are the canvas's
    TitleScreen& title = root.AddComponent<TitleScreen>();
    title.m_Logo = &AddText(root, "Logo", kLogoPos, 36.0f, {400.0f, 48.0f}).GetObject();
    Localize::Term(*title.m_Logo->GetComponent<engine::TextLabel>(), kGameTitleTerm);
    title.m_PressStar = &AddText(root, "Press start", kPromptPos, 14.0f, {300.0f, 20.0f}).GetObject();
    Localize::Term(*title.m_PressStar->GetComponent<engine::TextLabel>(), kPressStartTerm);

    // The rows under the start prompt; the title dispatches the select press by the row.
    auto& menu = title.m_PressStar->AddComponent<OptionsMenu>();
    menu.preventClose = true;
    menu.m_LoopSelection = true;
    OptionsMenu::OptionsMenuOption start("start");
    // The prompt is both the first row and the parent of the other rows, so deactivating it at the
    // start of the pan takes the whole list and the cursor with it.
    start.rect = title.m_PressStar;
    menu.AddOption(std::move(start));
    engine::SceneObject& profileRow = AddText(*title.m_PressStar, "profile", {0.0f, -kRowPitch}, 12.0f, {300.0f, 16.0f}).GetObject();
    Localize::Term(*profileRow.GetComponent<engine::TextLabel>(), kProfileTerm);
    OptionsMenu::OptionsMenuOption profile("profile");
    profile.rect = &profileRow;
    menu.AddOption(std::move(profile));
    engine::SceneObject& settingsRow = AddText(*title.m_PressStar, "settings", {0.0f, -2.0f * kRowPitch}, 12.0f, {300.0f, 16.0f}).GetObject();
    Localize::Term(*settingsRow.GetComponent<engine::TextLabel>(), kSettingsTerm);
    // The title has no settings screen of its own: the row stays hidden on every platform (the list
    // would show it again otherwise) and the pause menu's options hold the settings.
    settingsRow.SetActive(false);
    OptionsMenu::OptionsMenuOption settings("settings");
    settings.rect = &settingsRow;
    settings.pc = false;
    settings.touch = false;
    settings.controller = false;
    menu.AddOption(std::move(settings));
    title.m_Menu = &menu;
    // Same order as the options added above, because the row constants serve both as menu indices
    // in OnUpdate and as indices into m_TextAnim in TextHitAnim. A new row has to be added to both
    // lists at the same place.
    for (engine::SceneObject* text : {title.m_PressStar.Get(), &profileRow, &settingsRow})
        title.m_TextAnim.push_back(&text->AddComponent<TitleClipPlayer>());

    engine::SceneObject& cursor = title.m_PressStar->CreateChild("Shovel cursor");
    engine::RectOf(cursor).SetAnchoredPosition(kCursorPos);
    engine::RectOf(cursor).SetSizeDelta({12.0f, 12.0f});
    cursor.AddComponent<engine::UiImage>().SetRaycastTarget(false);
    auto& shovel = cursor.AddComponent<Animated>();
    // The library clips are renamed to the names the rest of the class plays and tests for;
    // PressStart looks for kCursorSelect and leaves without the animation if it is absent.
    shovel.AddAnimationFromLibrary(kCursorIdleClip).name = std::string(kCursorIdle);
    shovel.AddAnimationFromLibrary(kCursorSelectClip).name = std::string(kCursorSelect);
    shovel.SetIgnoreGameSpeed(true);
    title.m_VazoviIndicator = &shovel;
    // The shovel points at the selected row.
    const engine::Handle<engine::SceneObject> cursorHandle(&cursor);
    // Runs after the last AddOption, so that each stored option gets its event. A row added below
    // this loop would not pull the cursor to itself.
    for (OptionsMenu::OptionsMenuOption& row : menu.options) {
        const engine::Handle<engine::SceneObject> rowHandle = row.rect;
        // The event outlives this function, so it holds handles and checks both when it fires
        // instead of keeping raw references to the cursor and the row.
        row.selectEvent = [cursorHandle, rowHandle] {
            engine::SceneObject* c = cursorHandle.Get();
            engine::SceneObject* r = rowHandle.Get();
            if (!c || !r) return;
            // PlaceCursor measures the label of the cursor's parent, so the cursor has to move
            // under the new row before it is placed.
            c->SetParent(r, false);
            PlaceCursor(*c);
        };
    }

    engine::TextLabel& legal = AddText(root, "Legal line", kLegalLinePos, 9.0f, {400.0f, 14.0f});
    // Anchored to the middle of the bottom edge, so the 8 units of kLegalLinePos count up from
    // that edge and not from the screen's centre.
    engine::RectOf(legal.GetObject()).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    Localize::Term(legal, kLegalLineTerm);
    title.m_LegalLine = &legal.GetObject();
    title.m_LegalLineAnim = &title.m_LegalLine->AddComponent<TitleClipPlayer>();

    engine::SceneObject& phoneButton = root.CreateChild("Profile button");
    engine::RectOf(phoneButton).SetAnchoredPosition(kProfileButtonPos);
    engine::RectOf(phoneButton).SetSizeDelta({24.0f, 24.0f});
    phoneButton.AddComponent<engine::UiImage>().SetColor({0.2f, 0.2f, 0.3f, 0.9f});
    title.m_ProfileButton = &phoneButton.AddComponent<SimpleButton>();
    // Hidden until OnEnable, which shows it on mobile platforms only.
    phoneButton.SetActive(false);

    ProfileSelectMenu& profileScreen = ProfileSelectMenu::Build(canvasRoot);
    profileScreen.backToTitlesreen.push_back([handle = engine::Handle<TitleScreen>(&title)] {
        if (TitleScreen* t = handle.Get()) t->CloseProfileSelect();
    });
    title.m_ProfileSelect = &profileScreen;
    return title;
}

// Presses count once the logo has come far enough, and not during the pan or while title messages
// are waiting or shown. m_ShowingPopups is set as soon as a message is queued, so input is already
// held before the box opens.
bool TitleScreen::CanInteract() const { return m_LogoTime >= kInteractFrom && !m_Panning && !m_ShowingPopups; }

// A returning player's press during the logo's animation only finishes that animation; choosing a
// row takes another press. A first-time player cannot skip, and m_MenuLocked holds the row choices
// until FinishedAnim.
bool TitleScreen::ShouldSkipStartAnim() const { return m_PlayerSeenIntroCutscene && m_LogoTime < kSkipBefore; }

// Pairs with Accessibility::LoadSettings at the end of the pan, which brings the stored settings
// back.
void TitleScreen::OnAwake() { Accessibility::ResetGameSpeedTemporarily(); }

void TitleScreen::OnEnable()
{
    if (s_Services.cameraOnTitle) s_Services.cameraOnTitle();
    if (s_Services.disableHeroInput) s_Services.disableHeroInput();
    // Read once per run. It decides whether the logo can be skipped, how fast the camera pans and
    // whether LeaveAfterStart waits.
    m_PlayerSeenIntroCutscene = SaveManager::HasKey(kSeenIntroKey);
    // Stays set until FinishedAnim releases it, either when the logo is complete or when it is
    // skipped.
    m_MenuLocked = true;
    if (m_ProfileButton) m_ProfileButton->GetObject().SetActive(GameSessionController::MobilePlatform);
    if (m_LegalLine) m_LegalLine->SetActive(true);
    m_Started = false;
    m_EnabledPlayerInputEarly = false;
    m_PlayedTitleJingle = false;
    m_Panning = false;
    m_LogoTime = 0.0f;
    std::string code = LanguageMenu::GetSavedLanguageCode();
    if (!engine::FindLanguageByCode(code)) {
        // A damaged stored code: the title speaks the device's language rather than keeping none.
        engine::Log::Warning("title: the saved language \"" + code + "\" is not a language of the game; the device's is used");
        code = LanguageMenu::SystemLanguageCode();
    }
    if (s_Services.setLanguage) s_Services.setLanguage(code);
    QueueTitleMessages();
}

// Collects the messages still owed to the player. At most one ending message and one mode message
// are queued, so the list holds zero, one or two entries. Each carries a callback that records it
// as shown, which keeps it out of the queue next time.
void TitleScreen::QueueTitleMessages()
{
    using Type = GenericMessagePopup::TYPE;
    m_PopupsToQueue.clear();
    m_HasStartedPopupQueue = false;
    // Without a progress service, values from NORMAL_ENDING_SHOWN upward count as reached and
    // lower ones do not.
    const auto has = [](TitleProgress p) { return s_Services.hasProgress ? s_Services.hasProgress(p) : p >= TitleProgress::NORMAL_ENDING_SHOWN; };
    const auto mark = [](std::initializer_list<TitleProgress> marks) {
        // The marks are copied into a vector because the callback runs later, and the array behind
        // an initializer_list is gone once the calling statement ends.
        return [marks = std::vector<TitleProgress>(marks)] {
            if (!s_Services.markProgress) return;
            for (TitleProgress p : marks) s_Services.markProgress(p);
        };
    };
    const bool trueEnding = has(TitleProgress::TRUE_ENDING_PLAYED);
    // The true ending takes precedence: once it has been played the normal ending's message is not
    // queued, and showing the true one marks both as shown.
    if (trueEnding && !has(TitleProgress::TRUE_ENDING_SHOWN)) {
        m_PopupsToQueue.push_back({Type::TRUE_ENDING_COMPLETE, mark({TitleProgress::TRUE_ENDING_SHOWN, TitleProgress::NORMAL_ENDING_SHOWN}), "", true});
    } else if (has(TitleProgress::NORMAL_ENDING_PLAYED) && !trueEnding && !has(TitleProgress::NORMAL_ENDING_SHOWN)) {
        m_PopupsToQueue.push_back({Type::NORMAL_ENDING_COMPLETE, mark({TitleProgress::NORMAL_ENDING_SHOWN}), "", true});
    }
    // Exactly level 1 queues this message; a level of 0 or 2 does not, even if the message was
    // never shown.
    if (DifficultySettings::GetZirovemareLevelUnlocked() == 1 && !has(TitleProgress::ZIROVEMARE_MODE_SHOWN))
        m_PopupsToQueue.push_back({Type::ZIROVEMARE_MODE_UNLOCK, mark({TitleProgress::ZIROVEMARE_MODE_SHOWN}), "", true});
    m_ShowingPopups = !m_PopupsToQueue.empty();
}

void TitleScreen::OnUpdate()
{
    if (Animated* cursor = m_VazoviIndicator.Get()) PlaceCursor(cursor->GetObject());   // texts change with the language

    // The message box takes the keys while it is open, and for a moment after, so that answering it
    // does not also start the game.
    const UICanvas* ui = UICanvas::UI();
    const GenericMessagePopup* popup = ui ? ui->m_GenericMessagePopup.Get() : nullptr;
    const bool popupOpen = popup && popup->IsOpen();
    if (m_LogoTime < 1.0f) {
        // Progress runs from 0 to 1 over kLogoSeconds of unscaled time, so game speed does not
        // affect it: a frame lasting a tenth of kLogoSeconds adds 0.1. Clamping to 1 makes the
        // completion test below succeed once, after which the outer condition skips the block.
        m_LogoTime = std::min(1.0f, m_LogoTime + static_cast<float>(engine::Time::UnscaledDeltaTime()) / kLogoSeconds);
        if (m_LogoTime >= 1.0f) {
            TitleScreenJingle();
            FinishedAnim();
        }
    }
    // Placed after the logo step, so the logo still finishes behind an open message while presses
    // are ignored.
    if (popupOpen || m_Panning) return;
    // Polled before the sub-screen test on purpose: if this press opens the profile page, the next
    // test ends the frame and the same press cannot also act on a menu row.
    if (m_ProfileButton && m_ProfileButton->GetObject().ActiveSelf() && m_ProfileButton->isPressed()) PressProfileSelect();
    // A sub-screen takes the keys while it is open.
    if (IsProfileSelectOpen() || IsSettingsOpen() || (m_Menu && m_Menu->Locked())) return;
    PlayerInput* in = PlayerInput::instance;
    if (!in || !in->GetSelectButtonDown()) return;
    // With no menu the press counts as start, and so does any index that is neither the profile
    // nor the settings row.
    const int row = m_Menu ? m_Menu->SelectionIndex() : kStartRow;
    if (row == kProfileRow) {
        PressProfileSelect();
    } else if (row == kSettingsRow) {
        PressSettings();
    } else {
        PressStart();
    }
}

void TitleScreen::TitleScreenJingle()
{
    // Both the natural end of the logo and a skip come through here; the flag lets the jingle
    // sound once per enable.
    if (m_PlayedTitleJingle) return;
    m_PlayedTitleJingle = true;
    SoundManager::Play(kJingle, kJingleVolume, false, kJingleGap, true, 1.0f, kStartPriority);
}

void TitleScreen::SkipStartAnim()
{
    TitleScreenJingle();
    // Setting progress to 1 also keeps OnUpdate from running its own completion step afterwards.
    m_LogoTime = 1.0f;
    FinishedAnim();
}

void TitleScreen::FinishedAnim()
{
    m_MenuLocked = false;
    if (m_Menu) m_Menu->LockInput(false);
}

void TitleScreen::ResetTitlescreen()
{
    // Phones show no menu texts or cursor to bring back.
    if (!GameSessionController::MobilePlatform) {
        for (const engine::Handle<TitleClipPlayer>& text : m_TextAnim) {
            if (TitleClipPlayer* p = text.Get()) p->Play(kTextIdle);
        }
        if (Animated* cursor = m_VazoviIndicator.Get()) cursor->PlayAnimation(kCursorIdle);
        if (TitleClipPlayer* legal = m_LegalLineAnim.Get()) legal->Play(kLegalLineIdle);
    }
    // Done on phones too, outside the platform test, so the lock is released whichever way the
    // title is restored.
    m_MenuLocked = false;
}

void TitleScreen::TextHitAnim(int index)
{
    // The range is checked while the index is still signed; a negative value cast to size_t would
    // become a huge index.
    if (index < 0 || index >= static_cast<int>(m_TextAnim.size())) return;
    if (TitleClipPlayer* p = m_TextAnim[static_cast<size_t>(index)].Get()) p->Play(kTextSelect);
}

void TitleScreen::ExitAnims()
{
    for (const engine::Handle<TitleClipPlayer>& text : m_TextAnim) {
        if (TitleClipPlayer* p = text.Get()) p->Play(kTextExit);
    }
    if (TitleClipPlayer* legal = m_LegalLineAnim.Get()) legal->Play(kLegalLineExit);
    if (TitleClipPlayer* tag = gamerTag.Get()) tag->Play(kGamerTagClose);
    // The cursor's start callbacks must not fire a second time once the title is leaving.
    if (Animated* cursor = m_VazoviIndicator.Get()) {
        for (const Animated::AnimationPtr& a : cursor->Animations()) {
            a->m_FrameDelegates.clear();
            a->m_TimerDelegates.clear();
            a->m_EndOfAnimationDelegate.Clear();
        }
    }
}

// Leaves at once, with no start sound, cursor animation or delay. It does not ask CanInteract, so
// that decision rests with the caller.
void TitleScreen::LaunchActivity()
{
    ExitAnims();
    PanCameraToGame();
}

bool TitleScreen::IsProfileSelectOpen() const { return m_ProfileSelect && m_ProfileSelect->GetObject().ActiveSelf(); }

bool TitleScreen::IsSettingsOpen() const { return m_Settings && m_Settings->ActiveSelf(); }

void TitleScreen::ProfileSelect()
{
    if (!m_ProfileSelect) return;
    m_ProfileSelect->GetObject().SetActive(true);
    // Locking the list makes OnUpdate stop reading select presses for the rows; CloseProfileSelect
    // unlocks it.
    if (m_Menu) m_Menu->LockInput(true);
}

void TitleScreen::Settings()
{
    if (!m_Settings) return;
    m_Settings->SetActive(true);
    if (m_Menu) m_Menu->LockInput(true);
}

// Undoes PressProfileSelect and ProfileSelect together: ResetTitlescreen clears m_MenuLocked and
// restores the idle clips, then the list takes input again. Leaving out either unlock would leave
// the title deaf to row presses.
void TitleScreen::CloseProfileSelect()
{
    if (m_ProfileSelect) m_ProfileSelect->GetObject().SetActive(false);
    ResetTitlescreen();
    if (m_Menu) m_Menu->LockInput(false);
}

void TitleScreen::PressProfileSelect()
{
    if (!CanInteract()) return;
    if (ShouldSkipStartAnim()) {
        SkipStartAnim();
        return;
    }
    if (GameSessionController::MobilePlatform) {
        SoundManager::Play(kConfirmSound, kMenuVolume);
        ProfileSelect();
        return;
    }
    if (m_MenuLocked) return;
    // Held while the page is open, and released through ResetTitlescreen when the page closes.
    m_MenuLocked = true;
    TextHitAnim(kProfileRow);
    ProfileSelect();
    SoundManager::Play(kConfirmSound, kMenuVolume);
}

void TitleScreen::PressSettings()
{
    if (!CanInteract()) return;
    if (ShouldSkipStartAnim()) {
        SkipStartAnim();
        return;
    }
    if (GameSessionController::MobilePlatform) {
        Settings();
        return;
    }
    // The settings object is tested before the lock is taken, so a press with no screen to open
    // cannot leave the menu locked.
    if (m_MenuLocked || !m_Settings) return;
    m_MenuLocked = true;
    TextHitAnim(kSettingsRow);
    Settings();
    SoundManager::Play(kConfirmSound, kMenuVolume);
}

void TitleScreen::PressStart()
{
    if (!CanInteract()) return;
    if (ShouldSkipStartAnim()) {
        SkipStartAnim();
        return;
    }
    // A phone's tap-anywhere start (the start menu is hidden there) leaves at once.
    if (m_PressStar && !m_PressStar->ActiveSelf()) {
        // This path sets neither m_Started nor m_MenuLocked; it is m_Panning, set by
        // PanCameraToGame, that makes CanInteract refuse a second tap.
        ExitAnims();
        PanCameraToGame();
        SoundManager::Play(kMobileStartSound, kStartVolume, false, 8, false, 1.0f, kStartPriority);
        return;
    }
    if (m_MenuLocked || m_Started) return;
    m_Started = true;
    m_MenuLocked = true;
    Animated* cursor = m_VazoviIndicator.Get();
    if (cursor && cursor->HasAnimation(kCursorSelect)) {
        const engine::Handle<TitleScreen> self(this);
        // The cursor's select animation times the departure: on its hit frame the start text
        // reacts, and on its leave frame the title begins to go. The callbacks are attached before
        // the animation is played, and they hold a handle because they fire later.
        cursor->SetAnimFrameDelegate(kCursorSelect, kCursorHitFrame, [self] {
            if (TitleScreen* t = self.Get()) t->TextHitAnim(kStartRow);
        });
        cursor->SetAnimFrameDelegate(kCursorSelect, kCursorLeaveFrame, [self] {
            if (TitleScreen* t = self.Get()) t->LeaveAfterStart();
        });
        cursor->PlayAnimation(kCursorSelect, true);
    } else {
        // Without a cursor the title leaves as its last frame would.
        LeaveAfterStart();
    }
    // The sound waits in its own routine, so its delay does not hold back the cursor animation or
    // the leaving.
    StartRoutine([]() -> engine::Routine {
        co_await engine::WaitSeconds(kStartSoundDelaySeconds);
        SoundManager::Play(kStartSound, kStartVolume, false, 8, false, 1.0f, kStartPriority);
    }());
}

// A returning player leaves immediately. For a first-time player the exit clips and the pan each
// wait in a separate routine, and both delays count from this call: with delays of 1 and 3 seconds
// the pan would begin at 3, not 4.
void TitleScreen::LeaveAfterStart()
{
    if (m_PlayerSeenIntroCutscene) {
        ExitAnims();
        PanCameraToGame();
        return;
    }
    const engine::Handle<TitleScreen> self(this);
    // The handle goes in as a parameter because a coroutine keeps its own copy of parameters,
    // whereas captures would vanish with this temporary lambda before the wait is over.
    StartRoutine([](engine::Handle<TitleScreen> title) -> engine::Routine {
        co_await engine::WaitSeconds(kExitAnimsDelaySeconds);
        if (TitleScreen* t = title.Get()) t->ExitAnims();
    }(self));
    StartRoutine([](engine::Handle<TitleScreen> title) -> engine::Routine {
        co_await engine::WaitSeconds(kPanDelaySeconds);
        if (TitleScreen* t = title.Get()) t->PanCameraToGame();
    }(self));
}

void TitleScreen::PanCameraToGame()
{
    if (s_Services.panCameraToHero) s_Services.panCameraToHero(m_PlayerSeenIntroCutscene ? kPanSpeedSeenIntro : kPanSpeedFirstTime);
    // From here OnUpdate ignores input and OnFixedUpdate does the work until the camera arrives.
    m_Panning = true;
    // Unlike the message queue, a missing progress service here means the ending was not played,
    // so no quest is started.
    const bool normalEnding = s_Services.hasProgress && s_Services.hasProgress(TitleProgress::NORMAL_ENDING_PLAYED);
    if (normalEnding && s_Services.startQuest) s_Services.startQuest(kEnchantressQuest);
}

void TitleScreen::OnEscOrOptionsButtonDown()
{
    if (!CanInteract()) return;
    engine::InputSystem* in = engine::InputSystem::Current();
    if (in && in->GetKeyDown(engine::KeyCode::ESCAPE)) {
        if (IsProfileSelectOpen()) {
            // Escape inside the profile page goes through that page's own way back instead of
            // offering to quit.
            m_ProfileSelect->GoBackToTitlescreen();
            return;
        }
        if (IsSettingsOpen()) return;
        UICanvas* ui = UICanvas::UI();
        if (GenericMessagePopup* popup = ui ? ui->m_GenericMessagePopup.Get() : nullptr)
            popup->Open(GenericMessagePopup::TYPE::QUIT_GAME, std::string(kConfirmSound), false);
        return;
    }
    // A controller's Options button starts from the first row.
    if (IsProfileSelectOpen() || IsSettingsOpen()) return;
    // PressStart does not look at the selection, so the first row is selected beforehand;
    // otherwise the cursor would play its start animation beside whichever row it last pointed at.
    if (m_Menu) m_Menu->SetSelectionIndex(kStartRow, true, true);
    PressStart();
}

// Two phases share this step: first the queued messages are opened once the logo is far enough
// along, then, with those answered and a pan under way, the title is moved off and control is
// handed over when the camera arrives.
void TitleScreen::OnFixedUpdate()
{
    if (m_ShowingPopups && !m_HasStartedPopupQueue && m_LogoTime >= kQueueFrom) {
        // m_ShowingPopups stays true until the queue has been answered, so this second flag is
        // what keeps the queue from being opened again on the next step.
        m_HasStartedPopupQueue = true;
        UICanvas* ui = UICanvas::UI();
        GenericMessagePopup* popup = ui ? ui->m_GenericMessagePopup.Get() : nullptr;
        if (popup) {
            engine::Handle<TitleScreen> self(this);
            // The callback at the end of the queue clears m_ShowingPopups, which is what lets
            // CanInteract accept presses again.
            popup->OpenQueue(std::move(m_PopupsToQueue), [self] {
                if (TitleScreen* t = self.Get()) t->m_ShowingPopups = false;
            });
        } else {
            // No box to show them in: the title must not wait for them forever.
            engine::Log::Error("title screen: no message box for the title messages");
            m_ShowingPopups = false;
        }
        // A moved-from vector has unspecified contents; clearing it leaves it empty on both
        // branches.
        m_PopupsToQueue.clear();
    }
    if (m_ShowingPopups || !m_Panning) return;
    if (m_PressStar) m_PressStar->SetActive(false);
    if (m_ProfileButton) {
        engine::RectTransform& r = engine::RectOf(m_ProfileButton->GetObject());
        r.SetAnchoredPosition({r.AnchoredPosition().x, r.AnchoredPosition().y + m_LogoSpeed});
    }
    if (m_Logo) {
        engine::RectTransform& r = engine::RectOf(*m_Logo);
        r.SetAnchoredPosition({r.AnchoredPosition().x, r.AnchoredPosition().y + m_LogoSpeed});
    }
    // The speed grows by 1 each fixed step after it is used, so from 2 the logo and button rise by
    // 2, 3, then 4 units, up to kMaxLogoSpeed.
    m_LogoSpeed = std::min(kMaxLogoSpeed, m_LogoSpeed + 1.0f);
    // The hero may move as soon as he shows above the screen's bottom.
    if (!m_CutScene && !m_EnabledPlayerInputEarly && s_Services.heroHeight && s_Services.screenBottom &&
        s_Services.heroHeight() > s_Services.screenBottom() - kHandBackAboveBottom) {
        // Limits the early hand-back to one call per enable; the camera's arrival makes its own
        // call below. With a cutscene set, control is not handed back early.
        m_EnabledPlayerInputEarly = true;
        OnCameraPannedToPlayer();
    }
    // Without this service the pan counts as finished on its first fixed step, so the title cannot
    // wait for a camera that never reports.
    const bool reached = s_Services.cameraReachedTarget ? s_Services.cameraReachedTarget() : true;
    if (!reached) return;
    m_Panning = false;
    GetObject().SetActive(false);
    StageController::inTitleScreen = false;
    // With a cutscene, the hero's input and the HUD are not handed back here; only the branch
    // without one does that.
    if (engine::SceneObject* cutscene = m_CutScene.Get()) {
        cutscene->SetActive(true);
        if (s_Services.introCutsceneStarted) s_Services.introCutsceneStarted();
    } else {
        OnCameraPannedToPlayer();
    }
    if (s_Services.releaseCamera) s_Services.releaseCamera();
    if (StageController* stage = StageController::Instance()) stage->UpdateMusic(false);
    // The title ran at normal speed; the player's own speed comes back with the hub.
    Accessibility::LoadSettings();
}

// Counterpart of OnEnable, which turned the hero's input off: it gives the input back and slides
// the HUD in.
void TitleScreen::OnCameraPannedToPlayer()
{
    if (s_Services.enableHeroInput) s_Services.enableHeroInput();
    if (UICanvas* ui = UICanvas::UI()) ui->SlideHud(true);
}
