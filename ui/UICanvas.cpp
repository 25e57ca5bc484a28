/*
 * Ties the HUD canvas to the running game. OnAwake publishes the canvas through link objects and
 * fills the stage's hooks, and OnDestroy takes them back, so stage code can drive the HUD without
 * a pointer to it. OnUpdate follows stage, theme and health, sends the menu keys through
 * RouteMenuKeys to ProcessEscOrOptionsKey, and then handles the pause menu and swipes. Requests to
 * the game go out through s_Routing, whose entries may be empty and are tested before use. The
 * UICanvasDeath and UICanvasHeroHud methods give the death sequence and the hero a narrow way in
 * to the same canvas.
 */
#include "ui/MinigamePauseLink.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/SimpleButton.hpp"
#include "ui/touch/VirtualButtonsPanel.hpp"
#include "ui/touch/VirtualButtonsSettingsMenu.hpp"
#include "ui/settings/GameplaySettings.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "foundation/text/TextComponent.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputPlayer.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/session/GameSessionController.hpp"
#include "items/Inventory.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/input/ButtonBinding.hpp"
#include "player/input/PlayerInput.hpp"
#include "ui/SliderController.hpp"
#include "ui/endrun/DeathSequenceBackground.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/TrailEffectSequence.hpp"
#include "save/RunHistory.hpp"
#include "ui/map/GearMenuMap.hpp"
#include "ui/map/GearMenuMapView.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/pause/GearMenu.hpp"
#include "ui/title/TitleScreen.hpp"

namespace {
constexpr float kStartPlacementDelaySeconds = 0.2f;
constexpr std::string_view kMenuBackSound = "ui_menu_back";
constexpr float kMenuSoundVolume = 0.7f;
// Compared with the sideways distance from the press in canvas units, not with a rate: a slow drag
// of 51 units to the right still counts as a swipe.
constexpr float kSwipeSpeed = 50.0f;
constexpr float kSwipeMinDistance = 10.0f;
constexpr std::string_view kPlusAction = "plus";
constexpr std::string_view kMinusAction = "minus";
constexpr std::string_view kMusicVolumeKey = "MUSIC_VOLUME";
constexpr std::string_view kEffectsVolumeKey = "EFFECTS_VOLUME";

// Null when no world is current; the volume setters then leave the mixer alone but still update
// the mute toggles.
engine::AudioSystem* Audio()
{
    engine::World* w = engine::World::Current();
    return w ? w->GetSystem<engine::AudioSystem>() : nullptr;
}
} // namespace

void UICanvas::OnAwake()
{
    s_UI = this;
    VolumeCanvasLink::Install(this);
    CanvasLink::Install(this);
    ItemsCanvasLink::Install(this);
    HealthBarLink::Install(this);
    DeathCanvasLink::Install(&m_DeathCanvas);
    HeroHudLink::Set(&m_HeroHud);
    // This lambda and the hooks below capture nothing and ask UI() on each call, so a call that
    // finds no canvas does no work instead of reaching a dead one.
    GameSessionController::SetLeftSideFlag = [](GameSessionController::GAME_MODE mode) {
        if (UICanvas* ui = UICanvas::UI()) ui->SetLeftSideFlag(mode);
    };
    // Banked gems change outside a run (bank, shop, end of run): the counter then shows the total.
    GameSessionController::UpdateTotalGoldCounter = [] {
        if (UICanvas* ui = UICanvas::UI()) ui->UpdateTotalGoldCounter();
    };
    // The stage's display hooks: the end-of-stage slide and the screenshot routine's settings.
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    hooks.slideHudOut = [] {
        if (UICanvas* ui = UICanvas::UI()) ui->SlideHud(false);
    };
    hooks.refreshDebugReadouts = [] {
        if (UICanvas* ui = UICanvas::UI()) ui->RefreshDebugReadouts();
    };
    hooks.applyHudSettings = [] {
        UICanvas* ui = UICanvas::UI();
        if (!ui) return;
        // With neither key saved both read 0, so the HUD is shown (0 == 0) and the iOS UI stays
        // off (0 == 1 is false).
        ui->ToggleHUD(SaveManager::GetInt(kHideHudKey, 0) == 0);
        ui->ToggleIOSUI(SaveManager::GetInt(kIosUiKey, 0) == 1);
    };
    hooks.pauseBlocked = [] {
        const UICanvas* ui = UICanvas::UI();
        return ui && ui->IsPauseBlocked();
    };
    hooks.pausedGame = [] {
        if (UICanvas* ui = UICanvas::UI()) ui->OnPauseGame();
    };
    hooks.unpausedGame = [] {
        if (UICanvas* ui = UICanvas::UI()) ui->OnUnpauseGame();
    };
    hooks.messagePopupOpen = [] {
        const UICanvas* ui = UICanvas::UI();
        return ui && ui->m_GenericMessagePopup && ui->m_GenericMessagePopup->IsOpen();
    };
    // A relics well's bottom: the relic shown in the slot is the hero's for good.
    LevelEntryLinks::Get().relicRoomReward = [](Level&) {
        const UICanvas* ui = UICanvas::UI();
        Inventory* inventory = Inventory::Player1Inventory;
        // False tells the caller that nothing was handed over: there is no canvas, the slot is
        // empty or the first player has no inventory.
        if (!ui || !ui->m_CurrentItem || !inventory) return false;
        inventory->AddPermItem(*ui->m_CurrentItem, true, true);
        return true;
    };
    hooks.gemCounterDecayed = [](engine::Color colour, int solidFrames, int flashFrames, int flashFrequency) {
        UICanvas* ui = UICanvas::UI();
        if (!ui) return;
        ui->UpdateGoldCounter(false);
        ui->StartGemCounterFlash(colour, solidFrames, flashFrames, flashFrequency);
    };
}

void UICanvas::OnPauseGame()
{
    const auto& coat = StageFlowLinks::LevelHooks().heroWearsConjurersCoat;
    if (SimpleButton* play = m_PlayButton.Get()) play->setActive(true);
    // An unset hook counts as the coat not being worn.
    UpdateConjurersCoatPrompt(coat && coat());
    UpdateItemState();
    if (NotificationSystem* notices = m_NotificationSystem.Get()) notices->PausedGame();
}

void UICanvas::OnUnpauseGame()
{
    if (SimpleButton* play = m_PlayButton.Get()) play->setActive(false);
    const auto& coat = StageFlowLinks::LevelHooks().heroWearsConjurersCoat;
    UpdateConjurersCoatPrompt(coat && coat());
    UpdateItemState();
}

void UICanvas::SendLargeNotification(const std::string& text, std::string_view sprite)
{
    if (NotificationSystem* notices = m_NotificationSystem.Get())
        notices->SendNotification(text, sprite, nullptr, NotificationSystem::SIZE::LARGE);
}

// The gear page is a component on the same object as the pause menu's gear list, so it is reached
// through that list. Null when any link of the chain is missing, which callers have to test.
GearMenu* UICanvas::GearPage() const
{
    const PauseMenu* pause = m_PauseMenuMenu.Get();
    const OptionsMenu* list = pause ? pause->m_GearMenu.Get() : nullptr;
    return list ? list->GetObject().GetComponent<GearMenu>() : nullptr;
}

void UICanvas::FollowItemsSwapped()
{
    GearMenu* page = GearPage();
    // A page that is not on screen is left alone, even if it exists.
    if (page && page->GetObject().ActiveInHierarchy()) page->SwapFollowItemsInList();
}

bool UICanvasHeroHud::ShopScreenActive() const { return InfoBubbleLinks::Get().shopScreenActive(); }

bool UICanvasHeroHud::DialogueBoxActive() const { return InfoBubbleLinks::Get().dialogueBoxActive(); }

void UICanvasHeroHud::ClearGearMenu()
{
    if (GearMenu* page = m_Canvas.GearPage()) page->Clear();
}

void UICanvasHeroHud::OpenNotification(const std::string& itemId, NotificationSize size)
{
    // The cast relies on NotificationSize and NotificationSystem::SIZE having matching values;
    // reordering one of them alone would show notices in the wrong size.
    if (NotificationSystem* notices = m_Canvas.m_NotificationSystem.Get())
        notices->SendItemNotification(itemId, static_cast<NotificationSystem::SIZE>(size));
}

void UICanvas::OnStart()
{
    // The title shows over the hub at program start and after a return to the title.
    if (m_TitleScreen && StageController::inTitleScreen && StageLink::StageNumber() == 0 && StageController::Instance())
        m_TitleScreen->GetObject().SetActive(true);
    RepositionButtons(kStartPlacementDelaySeconds);
    UpdateDebugCriticalConsoleSettingsInfo();
    InitAudioValues();
    StartVirtualButtons();
}

// One match is enough: a forced exit from the list, "editor shops" above 0, or a switch that is
// on.
bool UICanvas::CriticalConsoleSettingsActive()
{
    // The console's critical settings (devtools' list; the canvas cannot see that folder).
    static constexpr std::array<std::string_view, 7> kForcedExits = {"tiny", "secret", "warpdoor", "none", "locked", "open", "bombable"};
    static constexpr std::array<std::string_view, 5> kSwitches = {"DEBUG_DISABLE_CUTSCENES", "SKIP_SEEN_CUTSCENES", "SKIP_FALLING_TOD",
                                                                  "DISABLE_BIG_RIDUR", "debug_force_mole_thief"};
    const std::string exits = SaveManager::GetString("exits");
    if (std::find(kForcedExits.begin(), kForcedExits.end(), exits) != kForcedExits.end()) return true;
    if (SaveManager::GetInt("editor shops", 0) > 0) return true;
    // A switch counts as on only at exactly 1, whereas "editor shops" above counts from 1 upward.
    return std::any_of(kSwitches.begin(), kSwitches.end(), [](std::string_view key) { return SaveManager::GetInt(key, 0) == 1; });
}

void UICanvas::UpdateDebugCriticalConsoleSettingsInfo()
{
    // Only a developer run builds the line; a release run's save may hold the keys, unread.
    engine::TextLabel* line = m_DebugForcedInfo.Get();
    if (!line) return;
    // The warning line goes away together with the pause menu when that is hidden for debugging,
    // even while a critical setting is active.
    line->GetObject().SetActive(!m_HidePauseMenuForDebug && CriticalConsoleSettingsActive());
}

void UICanvas::StartVirtualButtons()
{
    // Both panels load their settings first, so the live one is already set up when it is handed
    // to PlayerInput below. Either may be missing.
    for (VirtualButtonsPanel* panel : {m_ButtonsPanel.Get(), m_DummyVirtualButtonsPanel.Get()}) {
        if (panel) panel->InitSettings();
    }
    if (m_VirtualButtonSettingsMenu) m_VirtualButtonSettingsMenu->UpdateTexts();
    PlayerInput* input = PlayerInput::instance;
    VirtualButtonsPanel* live = m_ButtonsPanel.Get();
    // Without a PlayerInput there is no control type to go by, so the button groups keep the
    // visibility they have.
    if (!input || !live) return;
    input->SetButtonsPanel(&live->Input());
    // The panel is attached for every control type; the type decides only whether the direction
    // and action buttons are shown.
    const bool shown = input->ControlType() == PlayerInput::CONTROL_TYPE::VIRTUAL_BUTTONS;
    if (live->m_DirectionButtons) live->m_DirectionButtons->SetActive(shown);
    if (live->m_ActionButtons) live->m_ActionButtons->SetActive(shown);
}

void UICanvas::OnDestroy()
{
    VolumeCanvasLink::Uninstall(this);
    CanvasLink::Uninstall(this);
    ItemsCanvasLink::Uninstall(this);
    HealthBarLink::Uninstall(this);
    DeathCanvasLink::Uninstall(&m_DeathCanvas);
    // Set takes no owner, so this test keeps a dying canvas from clearing the link that a newer
    // one has put in place.
    if (&HeroHudLink::Current() == &m_HeroHud) HeroHudLink::Set(nullptr);
    // If a newer canvas woke before this one was destroyed, s_UI and the hooks belong to it and
    // must stay. A hook added in OnAwake needs its reset in this block.
    if (s_UI == this) {
        s_UI = nullptr;
        GameSessionController::SetLeftSideFlag = nullptr;
        GameSessionController::UpdateTotalGoldCounter = nullptr;
        StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
        hooks.slideHudOut = nullptr;
        hooks.applyHudSettings = nullptr;
        hooks.refreshDebugReadouts = nullptr;
        hooks.pauseBlocked = nullptr;
        hooks.pausedGame = nullptr;
        hooks.unpausedGame = nullptr;
        hooks.messagePopupOpen = nullptr;
        hooks.gemCounterDecayed = nullptr;
        LevelEntryLinks::Get().relicRoomReward = nullptr;
    }
}

// The stage asks this through the pauseBlocked hook. An unset routing entry counts as that screen
// being closed.
bool UICanvas::IsPauseBlocked() const
{
    // Tests the whole parent chain, so a panel that is active itself under a hidden parent does
    // not block the pause.
    auto shown = [](const auto& panel) { return panel && panel->GetObject().ActiveInHierarchy(); };
    if (shown(m_EndOfRunPanel) || shown(m_EndTally)) return true;
    if (s_Routing.isAchievementBoxActive && s_Routing.isAchievementBoxActive()) return true;
    if (s_Routing.isDeveloperPanelOpen && s_Routing.isDeveloperPanelOpen()) return true;
    if (s_Routing.isTombolaScreenShown && s_Routing.isTombolaScreenShown()) return true;
    // The title over the hub owns the keys, unless a developer wants the pause menu there.
    if (StageLink::StageNumber() < 1 && IsTitleScreenActive() && !GameSessionController::EditorMode &&
        !m_HidePauseMenuForDebug) {
        return true;
    }
    if (m_GenericMessagePopup && m_GenericMessagePopup->IsOpen()) return true;
    return SwipeObject() != nullptr;
}

void UICanvas::OnUpdate()
{
    TrackRunPath(StageLink::StageNumber(), static_cast<int>(StageLink::Theme()));
    // The title belongs over the hub: a run stage never starts under it.
    if (m_TitleScreen && m_TitleScreen->GetObject().ActiveSelf() && StageLink::StageNumber() != 0) {
        m_TitleScreen->GetObject().SetActive(false);
        // OnStart reads this flag, so leaving it set would bring the title up again on the next
        // canvas that starts in the hub.
        StageController::inTitleScreen = false;
    }
    // A new stage starts with an empty gear row, and a run stage with the run's gems on the counter
    // (the scene start shows the banked total, which is the hub's figure).
    if (StageController* stage = StageController::Instance(); stage && m_GearsStage.Get() != stage) {
        // Remembers which stage object the row was cleared for, so the block runs once for each
        // stage and not on every frame.
        m_GearsStage = stage;
        if (m_GearCounter) m_GearCounter->HideAllGoldGears();
        if (StageLink::StageNumber() >= 1) {
            DoUpdateGoldCounter();
            // The counter has just been drawn, so a redraw requested earlier is dropped.
            m_ShouldUpdateGoldCounter = false;
            if (m_GoldText) {
                engine::Log::Info("gem counter: " + m_GoldText->getStringValue() + " (the run's " + std::to_string(StageController::GoldInRun) +
                                  ") at the start of stage " + std::to_string(StageLink::StageNumber()));
            }
        }
    }
    // A flag and not a count: however many changes came in since the last update, the counter is
    // redrawn once.
    if (m_ShouldUpdateGoldCounter) {
        DoUpdateGoldCounter();
        m_ShouldUpdateGoldCounter = false;
    }
    // Nothing else redraws the bar when the health changes yet.
    if (m_HealthBar && StageController::Health() != m_DrawnHealth) {
        // Noted only when there is a bar to draw, so a bar that appears later still sees the
        // difference and gets drawn.
        m_DrawnHealth = StageController::Health();
        m_HealthBar->Bar().UpdatePipSprites(-1);
    }
    // Everything below, menu keys included, needs a stage; the title, counter and health steps
    // above run without one.
    if (!StageController::Instance()) return;
    if (engine::InputSystem* in = engine::InputSystem::Current()) {
        const PlayerInput* input = PlayerInput::instance;
        // With no input player, plus and minus read as not pressed, while Escape and P still work
        // from the keyboard.
        const engine::InputPlayer* player = input ? input->InputPlayer() : nullptr;
        RouteMenuKeys(in->GetKeyDown(engine::KeyCode::ESCAPE), player && player->GetButtonDown(kPlusAction),
                      player && player->GetButtonDown(kMinusAction), in->GetKeyDown(engine::KeyCode::P));
        // Return skips a sequence too; it never pauses (the dialogue box keeps it while open).
        if (in->GetKeyDown(engine::KeyCode::RETURN) && s_Routing.skippableSequenceKey && !ButtonBinding::Polling() &&
            !GameplaySettings::SeedEditMode() && !GameplaySettings::WritingFeedbackMode && !GameSessionController::DebugConsoleOpen)
            s_Routing.skippableSequenceKey(true);
    }
    // The keys were routed above, so Escape can still reach an open popup; the pause menu, swipes
    // and play button wait until it closes.
    if (m_GenericMessagePopup && m_GenericMessagePopup->IsOpen()) return;
    if (m_PauseMenu) {
        // Shown while paused; an unpause while it shows starts its closing.
        const bool paused = s_Routing.isPaused && s_Routing.isPaused();
        if (paused) {
            // Equal means the state is wrong: shown although hidden for debugging (both true), or
            // not shown although it should be (both false). SetActive is therefore called on a
            // change and not on every frame.
            if (m_PauseMenu->ActiveSelf() == m_HidePauseMenuForDebug) m_PauseMenu->SetActive(!m_HidePauseMenuForDebug);
        } else if (m_PauseMenu->ActiveSelf()) {
            // This branch runs again on each frame while the menu object stays active, so
            // CloseAnim has to stand repeated calls during its animation.
            if (m_PauseMenuMenu) m_PauseMenuMenu->CloseAnim();
            else m_PauseMenu->SetActive(false);
            UpdateItemState();   // the relic may be usable again
        }
    }
    UpdateSwipe();
    // isPressed uses up the click, so a second poller of this button would take clicks away from
    // this line.
    if (SimpleButton* play = m_PlayButton.Get(); play && play->isPressed() && s_Routing.unpause) s_Routing.unpause();
    UpdateAdjustForPauseButton();
    UpdateLeftSideHUDVerticalPositionings(true);
}

int UICanvas::ThemeTier(int theme)
{
    // MUSHROOM, SMELT_WORKS, WATER, HIVE, MAGIC_LANDFILL, DK_CASTLE, CHRYSTAL_CORE
    static constexpr int kTiers[] = {0, 1, 1, 2, 2, 3, 4};
    // A theme outside the table, negative or too large, falls back to tier 0: theme 6 gives 4,
    // theme 7 gives 0.
    return theme >= 0 && theme < static_cast<int>(std::size(kTiers)) ? kTiers[theme] : 0;
}

void UICanvas::TrackRunPath(int stage, int theme)
{
    // Called on every update, so the work below must happen only when the stage or the theme has
    // changed.
    if (stage == m_TrackedStage && theme == m_TrackedTheme) return;
    const int lastStage = m_TrackedStage;
    const int lastTheme = m_TrackedTheme;
    m_TrackedStage = stage;
    m_TrackedTheme = theme;
    if (stage == 0) {
        GearMenuMap::EnterOverworld();
        return;
    }
    if (lastStage <= 0) {
        // A run may begin beyond the first theme: one that starts in HIVE, theme 3, gets tier 2
        // here.
        const int tier = ThemeTier(theme);
        GearMenuMap::LeftOverworld();
        GearMenuMap::UnlockWorld(tier, tier);
    } else if (theme != lastTheme && lastTheme >= 0) {
        GearMenuMap::UnlockWorld(lastTheme + 1, 0);
    }
    // Every map shows the stage pips reached; the run keeps the stage for maps opened later.
    const std::vector<GearMenuMapView*> maps = GetObject().GetComponentsInChildren<GearMenuMapView>(true);
    for (GearMenuMapView* map : maps) map->SetStage(stage);
    if (maps.empty()) {
        if (RunHistory* history = RunHistory::Current()) history->SetInt(RunHistory::INT::ID::LAST_STAGE_REACHED, stage);
    }
    GearMenuMap::SetCurrentWorld(theme);
}

void UICanvas::OnFixedUpdate()
{
    // Counted in fixed steps, so the length of the flash does not depend on the frame rate.
    if (m_GemCounterFlashTimerFrames > 0) StepGemCounterFlash();
}

// Sends at most one request a frame, however many of the keys went down together. Any press that
// includes plus passes false for canCloseConsole; Escape or minus without plus passes true.
void UICanvas::RouteMenuKeys(bool escape, bool plus, bool minus, bool pKey)
{
    // A binding capture takes the keys for itself (its Escape cancels it).
    if (ButtonBinding::Polling()) return;
    // Typing a seed or a feedback message takes the keys.
    if (GameplaySettings::SeedEditMode() || GameplaySettings::WritingFeedbackMode) return;
    // P is bound to "plus" by default: routing both would pause and unpause on the same press.
    if (escape || plus || minus) ProcessEscOrOptionsKey(!plus, true);
    else if (pKey && !IsTitleScreenActive() && !GameSessionController::DebugConsoleOpen) ProcessEscOrOptionsKey(true, true);
}

// Works down from the screen that has first claim on the key. An open console, developer panel or
// quit popup takes the key and returns, even when canCloseAnyMenu is false and it therefore stays
// open. The order decides which screen one press reaches.
void UICanvas::ProcessEscOrOptionsKey(bool canCloseConsole, bool canCloseAnyMenu)
{
    const CanvasRouting& r = s_Routing;
    // An open developer console takes the key for itself.
    if (GameSessionController::DebugConsoleOpen) {
        if (canCloseAnyMenu) GameSessionController::OpenDebugConsole(canCloseConsole);
        return;
    }
    if (r.isDeveloperPanelOpen && r.isDeveloperPanelOpen()) {
        if (canCloseAnyMenu && r.closeDeveloperPanel) r.closeDeveloperPanel();
        return;
    }
    if (IsQuitPopupOpen()) {
        if (!canCloseAnyMenu) return;
        SoundManager::Play(kMenuBackSound, kMenuSoundVolume);
        CloseQuitPopup();
        return;
    }
    // There is no return after this, so the pause branch below has to test for the title itself.
    if (canCloseAnyMenu && IsTitleScreenActive()) {
        if (r.titleScreenEscape) r.titleScreenEscape();
        else if (m_TitleScreen) m_TitleScreen->OnEscOrOptionsButtonDown();
    }
    // A running cutscene or scripted scene takes the key as its skip instead of a pause (an open
    // pause menu keeps it for closing).
    const bool pausedNow = r.isPaused && r.isPaused();
    // The argument tells the hook which key asked: false for the menu keys here, true for Return
    // in OnUpdate. A true result means the sequence has taken the key.
    if (!pausedNow && r.skippableSequenceKey && r.skippableSequenceKey(false)) return;
    // A routing entry may answer in place of the real stage; without one, the StageController
    // instance decides.
    const bool stageExists = r.hasStage ? r.hasStage() : StageController::Instance() != nullptr;
    if (stageExists) {
        const bool paused = r.isPaused && r.isPaused();
        // The title holds the game: its keys start the run or ask to quit, and never pause under it.
        GenericMessagePopup* popup = m_GenericMessagePopup.Get();
        if (paused) {
            if (canCloseAnyMenu && r.unpause) r.unpause();
        } else if (MinigamePauseLink::Get().quitPopupOnPause()) {
            // A minigame with its own exit asks to leave it rather than pausing.
            if (popup && !popup->IsOpen()) popup->Open(GenericMessagePopup::TYPE::EXIT_MINI_GAME, "", true);
        } else if (!IsTitleScreenActive() && r.canPause && r.canPause() && r.pause) {
            r.pause();
        }
    }
    // Not tied to the pause above: a press that got past the early returns closes the box whether
    // or not it also changed the pause.
    if (canCloseAnyMenu && r.isAchievementBoxActive && r.isAchievementBoxActive() && r.closeAchievementBox)
        r.closeAchievementBox();
}

void UICanvas::OpenMementosDirectly()
{
    // Raised before the pause request, so it is already set when the pause brings the menu up.
    if (PauseMenu* menu = m_PauseMenuMenu.Get()) menu->openMementosOnEnable = true;
    if (s_Routing.pause) s_Routing.pause();
}

void UICanvas::UpdateSwipe()
{
    engine::InputSystem* in = engine::InputSystem::Current();
    CameraController* cam = CameraController::Instance();
    // A screen width of zero would divide by zero in the next step.
    if (!in || !cam || in->ScreenWidth() <= 0) return;
    // Canvas units per pixel. With WIDTH 200 on a screen 1600 pixels wide this is 400 / 1600 =
    // 0.25, so a swipe of 50 units takes 200 pixels. Both axes use the same factor, which keeps
    // distances true.
    const float toCanvas = (cam->WIDTH * 2.0f) / static_cast<float>(in->ScreenWidth());
    const engine::Vec2 m = in->MousePosition();
    const engine::Vec2 pos{(m.x - in->ScreenWidth() * 0.5f) * toCanvas, (m.y - in->ScreenHeight() * 0.5f) * toCanvas};
    if (in->GetMouseButtonDown(0)) {
        m_Dragging = true;
        m_DragStartPos = pos;
    } else if (in->GetMouseButtonUp(0)) {
        m_Dragging = false;
        // Letting go before the limit is reached ends the drag without a swipe.
        m_SwipeLeft = m_SwipeRight = false;
    } else if (m_Dragging) {
        m_DragSpeed = pos.x - m_DragStartPos.x;
        const float dx = pos.x - m_DragStartPos.x;
        const float dy = pos.y - m_DragStartPos.y;
        const bool far = dx * dx + dy * dy > kSwipeMinDistance * kSwipeMinDistance;
        if (m_DragSpeed > kSwipeSpeed && far) {
            m_SwipeRight = true;
            // Ending the drag here means one press gives at most one swipe. The flag stays up
            // until a later UpdateSwipe finds the button released or no drag running.
            m_Dragging = false;
        } else if (m_DragSpeed < -kSwipeSpeed && far) {
            m_SwipeLeft = true;
            m_Dragging = false;
        }
    } else {
        m_SwipeLeft = m_SwipeRight = false;
    }
}

void UICanvas::SetMusicVolume(float volume)
{
    if (engine::AudioSystem* a = Audio()) a->SetFloat(engine::kMusicVolumeParameter, engine::LinearToDecibels(volume));
    // An audible volume lifts the mute. The toggles change without notifying, so no mute handler
    // runs from here and moves the sliders again. At zero they are left as they are.
    if (volume > 0.0f) {
        for (auto& t : m_MusicToggles) {
            if (t) t->SetIsOnWithoutNotify(false);
        }
    }
}

void UICanvas::SetEffectsVolume(float volume)
{
    if (engine::AudioSystem* a = Audio()) a->SetFloat(engine::kEffectsVolumeParameter, engine::LinearToDecibels(volume));
    if (volume > 0.0f) {
        for (auto& t : m_EffectsToggles) {
            if (t) t->SetIsOnWithoutNotify(false);
        }
    }
}

void UICanvas::ToggleMusic(bool mute)
{
    // Read before the sliders drop to 0, so whatever their change sets off cannot replace the
    // remembered value. A saved 70 becomes 0.7.
    if (mute) m_PreviousMusicVolume = static_cast<float>(SaveManager::GetInt(kMusicVolumeKey, 0)) / 100.0f;
    for (auto& s : m_MusicSliders) {
        if (s) s->SetValue(mute ? 0.0f : m_PreviousMusicVolume);
    }
}

void UICanvas::ToggleEffects(bool mute)
{
    if (mute) m_PreviousEffectsVolume = static_cast<float>(SaveManager::GetInt(kEffectsVolumeKey, 0)) / 100.0f;
    for (auto& s : m_EffectsSliders) {
        // Unmuting uses the value remembered at the last mute or, without one in this session, the
        // one loaded by InitVolumes.
        if (s) s->SetValue(mute ? 0.0f : m_PreviousEffectsVolume);
    }
}

void UICanvas::IncreaseSlider(engine::Slider& slider)
{
    // A slider with its own step control uses that step and its sound. A plain one moves silently
    // by 0.1 and stops at 1, so 0.95 ends at 1.0.
    if (auto* step = slider.GetObject().GetComponent<SliderController>()) {
        step->Increase();
    } else {
        slider.SetValue(std::min(1.0f, slider.Value() + 0.1f));
    }
}

void UICanvas::InitAudioValues()
{
    if (SoundManager* sm = SoundManager::Instance()) {
        // The volume setters act on mixer parameters and not on single sources, so each source
        // needs its group before the sliders can reach it. Cutscene sources join the same two
        // groups.
        for (engine::AudioSource* s : sm->MusicAudioSources()) if (s) s->SetGroup(engine::MixerGroup::MUSIC);
        for (engine::AudioSource* s : sm->CutsceneMusicAudioSources()) if (s) s->SetGroup(engine::MixerGroup::MUSIC);
        for (engine::AudioSource* s : sm->AudioSources()) if (s) s->SetGroup(engine::MixerGroup::EFFECTS);
        for (engine::AudioSource* s : sm->CutsceneAudioSources()) if (s) s->SetGroup(engine::MixerGroup::EFFECTS);
    }
    // Runs without a SoundManager too, since the mixer volumes and remembered values do not depend
    // on it.
    InitVolumes();
}

void UICanvas::InitVolumes()
{
    // Volumes are saved as whole percents, so 55 becomes 0.55. Going through the setter also
    // clears the mute toggles when the volume is above 0.
    SetMusicVolume(static_cast<float>(SaveManager::GetInt(kMusicVolumeKey, kDefaultVolumePercent)) / 100.0f);
    SetEffectsVolume(static_cast<float>(SaveManager::GetInt(kEffectsVolumeKey, kDefaultVolumePercent)) / 100.0f);
    // A mute carried over from an earlier session lifts to the saved volume; with none saved, to silence.
    m_PreviousMusicVolume = static_cast<float>(SaveManager::GetInt(kMusicVolumeKey, 0)) / 100.0f;
    m_PreviousEffectsVolume = static_cast<float>(SaveManager::GetInt(kEffectsVolumeKey, 0)) / 100.0f;
}

engine::Vec2 UICanvas::ReferenceResolution() const
{
    auto* scaler = GetObject().GetComponent<engine::CanvasScaler>();
    return scaler ? scaler->ReferenceResolution() : engine::Vec2{};
}

void UICanvas::SetSize()
{
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    if (auto* scaler = GetObject().GetComponent<engine::CanvasScaler>()) {
        // The canvas spans twice WIDTH and HEIGHT, the same units UpdateSwipe converts into: 200
        // by 112.5 gives a reference of 400 by 225. Changing one place alone would shift the swipe
        // distances.
        scaler->SetReferenceResolution({2.0f * cam->WIDTH, 2.0f * cam->HEIGHT});
        scaler->SetScaleFactor(cam->m_PixelRatio);
    }
}

bool UICanvas::IsQuitPopupOpen() const
{
    // A routing entry replaces the popup test entirely and is not combined with it.
    if (s_Routing.isQuitPopupOpen) return s_Routing.isQuitPopupOpen();
    const GenericMessagePopup* p = m_GenericMessagePopup.Get();
    using T = GenericMessagePopup::TYPE;
    // Other message types do not count, so the menu key passes them by instead of closing them as
    // a quit question.
    return p && p->IsShowing() && (p->ActivePopupType == T::QUIT_GAME || p->ActivePopupType == T::EXIT_MINI_GAME);
}

void UICanvas::CloseQuitPopup()
{
    // Has to go with isQuitPopupOpen: if only that entry were filled, the key would see the routed
    // popup but close the canvas's own one.
    if (s_Routing.closeQuitPopup) s_Routing.closeQuitPopup();
    else if (GenericMessagePopup* p = m_GenericMessagePopup.Get()) p->Close();
}

// This and the three calls after it do nothing without a background, so the death sequence can run
// without testing for one.
void UICanvasDeath::SetBackgroundActive(bool active)
{
    if (DeathSequenceBackground* b = m_Canvas.m_DeathSequenceBackground.Get()) b->SetActive(active);
}

void UICanvasDeath::SetBigCircle(bool shown, float size, float size2, float centerX, float centerY)
{
    if (DeathSequenceBackground* b = m_Canvas.m_DeathSequenceBackground.Get()) b->SetBigCircle(shown, size, size2, centerX, centerY);
}

void UICanvasDeath::SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale)
{
    if (DeathSequenceBackground* b = m_Canvas.m_DeathSequenceBackground.Get()) b->SetSmallCircle(shown, localPosition, scale);
}

void UICanvasDeath::SetFillAlpha(float alpha)
{
    if (DeathSequenceBackground* b = m_Canvas.m_DeathSequenceBackground.Get()) b->SetFillAlpha(alpha);
}

void UICanvasDeath::ShowEndOfRunPanel() { m_Canvas.ShowEndOfRunPanel(); }

void UICanvasDeath::FlashAndHideBossHealthBar() { m_Canvas.FlashAndHideBossHealthBar(); }

bool UICanvasDeath::IsEndOfRunPanelOpen() const
{
    const EndOfRunPanel* panel = m_Canvas.m_EndOfRunPanel.Get();
    // A panel under a hidden parent counts as closed.
    return panel && panel->GetObject().ActiveInHierarchy();
}

void UICanvasHeroHud::DisplayStageNameWithDelay(const std::string& text, float delaySeconds, BannerStyle style)
{
    // The banner style is passed on as two flags; any style other than these two gives false for
    // both.
    m_Canvas.DisplayStageNameWithDelay(text, delaySeconds, style == BannerStyle::ZIROVEMARE, style == BannerStyle::BONUS);
}

void UICanvasHeroHud::RefreshRelicSlot() { m_Canvas.UpdateItemState(); }
void UICanvasHeroHud::RelicCannotBeUsed() { m_Canvas.CantUseItemFeedback(); }
bool UICanvasHeroHud::ShouldItemBeUseable() const { return m_Canvas.ShouldItemBeUseable(); }
int UICanvasHeroHud::MudCoverIndex() const { return m_Canvas.m_MudCoverIndex; }
void UICanvasHeroHud::ClearMudCover() { m_Canvas.ClearMudCover(true); }

void UICanvasHeroHud::SlideHud(bool inside, bool forced, std::function<void()> completed)
{
    // The callback and the forced flag change places between the two signatures, so the arguments
    // cannot simply be passed through in order.
    m_Canvas.SlideHud(inside, std::move(completed), forced);
}

void UICanvasHeroHud::StartAddingSequenceForMagicCounter(engine::Vec2 screenPosition)
{
    const UpgradeItem* container = Inventory::Player1Inventory ? Inventory::Player1Inventory->GetItemByID("MAX_MAGIC_CONTAINER") : nullptr;
    // A missing inventory and an unknown id both end here, with the same message in the log.
    if (!container) {
        engine::Log::Error("canvas: no \"MAX_MAGIC_CONTAINER\" in the item table; the magic counter does not grow");
        return;
    }
    m_Canvas.StartAddingSequenceForMagicCounter({screenPosition.x, screenPosition.y, 0.0f}, *container, nullptr);
}

void UICanvasHeroHud::LaunchTrail(engine::Vec2 start, engine::Vec2 target, engine::Vec2 direction, float speed, float smoothing,
                                  std::function<void()> arrived)
{
    TrailEffectSequence& trail = TrailEffectSequence::Create(m_Canvas.GetObject());
    // The flat positions get a z of 0, and arrived is moved on to the trail, so it must not be
    // used after this call.
    trail.Launch(trail.m_DefaultTrail_prefab, {start.x, start.y, 0.0f}, {target.x, target.y, 0.0f}, {direction.x, direction.y, 0.0f},
                 speed, smoothing, std::move(arrived));
}
