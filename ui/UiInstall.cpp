#include "ui/UiInstall.hpp"

#include "items/genie/GenieLinks.hpp"

#include "foundation/camera/CameraController.hpp"
#include "gear/FamiliarLinks.hpp"
#include "items/Inventory.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "ui/hud/FamiliarLevelUpEffect.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/TrailEffectSequence.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/hero/Player.hpp"
#include "player/TutorialPromptLink.hpp"
#include "ui/touch/MobileTutorialPrompt.hpp"
#include "player/input/InputCanvasLink.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/LavaTideLink.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/maze/MazeLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "ui/popups/InfoBubble.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/LavaHintUI.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"
#include "save/LanguageMenu.hpp"
#include "ui/title/TitleScreen.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/endrun/RunEndReport.hpp"
#include "ui/map/GearMenuMap.hpp"
#include "ui/map/GearMenuMapView.hpp"

namespace {
PlayerInput* Input() { return PlayerInput::instance; }

// The end-of-run panel's way back: the stage's levels, the death sequence's closing picture and the run reset.
void InstallEndOfRunServices()
{
    EndOfRunServices& s = EndOfRunPanel::Services();
    s.deactivateAllLevels = [] {
        if (StageController* stage = StageController::Instance()) stage->DeactivateAllLevels();
    };
    s.goToEnd = [](bool backToSurface) {
        StageController* stage = StageController::Instance();
        PlayerDeathSequence* sequence = stage && stage->m_Player ? stage->m_Player->DeathSequence() : nullptr;
        if (sequence) sequence->GoToEnd(backToSurface);
    };
    s.resetGameFromStart = [] { StageController::ResetGameFromStart(false, true, true, false, false); };
    s.moveToStageOne = [](int theme) {
        if (StageController* stage = StageController::Instance())
            stage->MoveToNextStage(static_cast<ThemeId>(theme), 1, true, false, false);
    };
}

// A stage end and the run reset reach the hero's health bar and input.
void InstallStageFlowHooks()
{
    StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    auto heroBar = []() -> HealthBar* {
        UICanvas* canvas = UICanvas::UI();
        return canvas && canvas->m_HealthBar ? &canvas->m_HealthBar->Bar() : nullptr;
    };
    hooks.resetHealthBarForNextStage = [heroBar] {
        if (HealthBar* bar = heroBar()) {
            bar->ResetHealthPerPip(0);
            bar->UpdateNumberOfPips(-1, -1, true, bar->TOTAL_PERM_PIPS_WITHOUT_KNGHTMARE);
            bar->UpdatePipSprites();
        }
    };
    hooks.resetHealthPerPip = [heroBar] {
        if (HealthBar* bar = heroBar()) bar->ResetHealthPerPip(0);
    };
    hooks.releaseStageInputLocks = [] {
        if (Input()) Input()->ResetDisableEvents(true);
    };
    hooks.resetWorldMaps = [](bool emptyCompletedWorlds) {
        if (emptyCompletedWorlds) GearMenuMap::m_WorldsCompleted.clear();
        if (UICanvas* canvas = UICanvas::UI()) {
            for (GearMenuMapView* map : canvas->GetObject().GetComponentsInChildren<GearMenuMapView>(true)) map->ResetMap();
        }
    };
}

// The canvas's Escape and pause keys reach the stage controller's pause.
void InstallCanvasRouting()
{
    CanvasRouting& r = UICanvas::Routing();
    r.isPaused = [] { return StageController::Instance() && StageController::Instance()->IsPaused(); };
    r.canPause = [] { return StageController::Instance() && StageController::Instance()->CanPauseGame(); };
    r.pause = [] {
        if (StageController* stage = StageController::Instance()) stage->PauseGame(false);
    };
    r.unpause = [] {
        if (StageController* stage = StageController::Instance()) stage->UnpauseGame();
    };
}

// The maze's white-out hangs under the in-game canvas, and its respawn slides the display out and back.
void InstallMazeCanvas()
{
    MazeLinks& maze = MazeLinksAccess::Links();
    maze.canvasObject = []() -> engine::SceneObject* {
        UICanvas* canvas = UICanvas::UI();
        return canvas ? &canvas->GetObject() : nullptr;
    };
    maze.slideHud = [](bool in) {
        if (UICanvas* canvas = UICanvas::UI()) canvas->SlideHud(in);
    };
}

// A run's first stage reports "start_run": the version, the seed, the armour worn, the follow chain's
// length and its capacity.
AnalyticsEvent StartRunEvent()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    AnalyticsEvent e{"start_run", {}};
    e.values.emplace_back("version number", std::string(RunAnalytics::kVersionNumber));
    e.values.emplace_back("seed", std::to_string(GameSessionController::Seed));
    e.values.emplace_back("armour", RunEndReport::CurrentFacts().armour);
    e.values.emplace_back("relic keys", std::to_string(inventory ? inventory->FollowItems().size() : 0));
    e.values.emplace_back("follow slots", std::to_string(inventory ? inventory->MaxFollowItems() : 0));
    return e;
}

void InstallStageStart()
{
    StageLinks::StageHooks().applySavedLanguage = [](StageController&) {
        UICanvas* canvas = UICanvas::UI();
        if (!canvas) return;
        const std::string code = LanguageMenu::GetSavedLanguageCode();
        for (LanguageMenu* menu : {canvas->m_LanguageMenu.Get(), canvas->m_MobileLanguageMenu.Get()})
            if (menu) menu->SetLanguage(code);
    };
    TitleScreen::Services().setLanguage = [](std::string_view code) {
        UICanvas* canvas = UICanvas::UI();
        if (LanguageMenu* menu = canvas ? canvas->m_LanguageMenu.Get() : nullptr) menu->SetLanguage(code);
    };
    StageLinks::StageHooks().afterGeneration = [](StageController&) {
        if (StageLinks::SessionRecord().stageCountInRun == 1) RunAnalytics::SendCustomEvent(StartRunEvent());
    };
}

// The potion boost changes what the magic counter and the relic slot show.
void InstallBuffDisplay()
{
    // The relic slot follows the hero into a warp door and out again.
    DoorLinks::Get().refreshItemDisplay = [] {
        if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateItemState();
    };
    BuffActionLinks::Current().refreshMagicCounter = [] {
        if (UICanvas* canvas = UICanvas::UI()) {
            canvas->UpdateMagicCounter();
            canvas->UpdateItemState();
        }
    };
    // A buff's first pickup: the large notice with the buff's badge and picture.
    BuffActionLinks::Current().largeNotification = [](const std::string& text, std::string_view itemId) {
        UICanvas* canvas = UICanvas::UI();
        NotificationSystem* notices = canvas ? canvas->m_NotificationSystem.Get() : nullptr;
        if (!notices) return;
        const UpgradeItem* item = Inventory::FindItemByID(itemId);
        notices->SendNotification(text, item ? std::string_view(item->m_ItemSprite) : std::string_view{}, item,
                                  NotificationSystem::SIZE::LARGE);
    };
}
// Button pictures are drawn with the glyph art.
void InstallButtonPictures()
{
    ButtonBinding::PictureDrawing().drawPicture = [](engine::UiImage& image, const ButtonBinding::PictureChoice& choice) {
        ButtonGlyphs::DrawPicture(image, choice);
    };
}

// A level's tutorial object shows and hides the canvas's tutorial prompt.
void InstallTutorialPrompt()
{
    auto prompt = []() -> MobileTutorialPrompt* {
        UICanvas* canvas = UICanvas::UI();
        return canvas ? canvas->m_MobileTutorialPrompt.Get() : nullptr;
    };
    TutorialPromptLink::Hooks& hooks = TutorialPromptLink::Get();
    hooks.isPromptActive = [prompt] { return prompt() && prompt()->GetObject().ActiveSelf(); };
    hooks.activatePrompt = [prompt] {
        if (MobileTutorialPrompt* p = prompt()) p->GetObject().SetActive(true);
    };
    hooks.onAction = [prompt] {
        if (MobileTutorialPrompt* p = prompt()) p->OnAction();
    };
}
} // namespace

namespace UiInstall {

// A controller's coming and going reaches the canvas's pause button, prompts and pause.
void InstallInputCanvas()
{
    InputCanvasLink::Hooks& hooks = InputCanvasLink::Get();
    hooks.updateControllerPluggedIn = [] {
        if (UICanvas* canvas = UICanvas::UI()) canvas->UpdateControllerPluggedIn();
    };
    hooks.refreshControllerPrompts = [] {
        UICanvas* canvas = UICanvas::UI();
        StageController* stage = StageController::Instance();
        if (!canvas || !stage || !stage->m_Player || !PlayerInput::instance) return;
        const auto& coat = StageFlowLinks::LevelHooks().heroWearsConjurersCoat;
        canvas->UpdateConjurersCoatPrompt(coat && coat());
        canvas->UpdateItemState();
    };
    hooks.pauseForUnpluggedController = [] {
        if (UICanvas* canvas = UICanvas::UI()) canvas->ProcessEscOrOptionsKey(false, false);
    };
}

// The lava tide's hint sits on the in-game canvas.
void InstallLavaHint()
{
    LavaTideLink::Get().showLavaHint = [](bool shown) {
        UICanvas* ui = UICanvas::UI();
        if (!ui) return;
        LavaHintUI& hint = LavaHintUI::For(*ui);
        if (shown) {
            hint.Show();
        } else {
            hint.Hide();
        }
    };
}

// The drill capsule's cogs leave the gear counter, and its trails fly over the canvas.
void InstallCapsuleCanvas()
{
    auto& hooks = CapsuleLinks::Get();
    hooks.hideLatestCog = [] {
        UICanvas* ui = UICanvas::UI();
        if (GearCounter* gears = ui ? ui->m_GearCounter.Get() : nullptr) gears->HideLatestGear();
    };
    hooks.launchTrail = [](const CapsuleLinks::Trail& t, std::function<void()> onArrive) {
        UICanvas* ui = UICanvas::UI();
        const CameraController* camera = CameraController::Instance();
        if (!ui || !camera) {
            if (onArrive) onArrive();
            return;
        }
        const engine::Vec3 c = camera->GetObject().Position();
        TrailEffectSequence& trail = TrailEffectSequence::Create(ui->GetObject());
        const std::string particle = t.particle.empty() ? trail.m_DefaultTrail_prefab : t.particle;
        trail.Launch(particle, {t.fromWorld.x - c.x, t.fromWorld.y - c.y, 0.0f}, {t.toWorld.x - c.x, t.toWorld.y - c.y, 0.0f},
                     t.initialDirection, t.speed, t.smoothing, std::move(onArrive));
    };
    hooks.setItemShopState = [](bool inShop) {
        if (UICanvas* ui = UICanvas::UI()) ui->SetItemShopState(inShop);
    };
}

// Familiars' questions: the canvas and its HUD. The dialogue box is not built yet, so it never
// shows; a room without a canvas counts the HUD as in.
void InstallFamiliarCanvas()
{
    FamiliarLinks::CanvasHooks& hooks = FamiliarLinks::Canvas();
    hooks.canvasPresent = [] { return true; };
    hooks.dialogueShowing = [] { return false; };
    hooks.hudShouldBeInside = [] {
        const UICanvas* canvas = UICanvas::UI();
        return !canvas || canvas->m_HudShouldBeInside;
    };
    FamiliarLevelUpEffect::RegisterTemplate();
    hooks.playLevelUpEffect = [](engine::SceneObject& familiar, const std::string& prefab, engine::Vec2 offset, int powerLevel) {
        FamiliarLevelUpEffect::Play(familiar, prefab, offset, powerLevel);
    };
}

void InstallLinks()
{
    InstallFamiliarCanvas();
    InstallLavaHint();
    InstallCapsuleCanvas();
    InstallEndOfRunServices();
    InstallStageFlowHooks();
    InstallCanvasRouting();
    InstallMazeCanvas();
    InstallStageStart();
    InstallBuffDisplay();
    InstallInputCanvas();
    InstallTutorialPrompt();
    InstallButtonPictures();
    // The genie's way into its boss swipes the screen.
    GenieLinks::Get().swipeScreen = [](std::function<void()> callback, bool movingUp, float speed, float pause) {
        if (UICanvas* canvas = UICanvas::UI()) {
            canvas->SwipeScreen(std::move(callback), movingUp, speed, pause);
        } else if (callback) {
            callback();
        }
    };
    // The lamp's strike prompt: a bubble over the lamp, its area centred on the lamp; pressing
    // action at it opens the lamp as a strike does.
    GenieLinks::Get().buildPromptBubble = [](engine::SceneObject& at, std::function<void()> use) {
        InfoBubble& bubble = InfoBubble::Build(at);
        bubble.m_DetectionPointOffset = {0.0f, -at.LocalPosition().y};
        bubble.m_InfoBubbleRange = 40.0f;
        bubble.m_OverridePlayerAttack = true;
        bubble.m_ActionButtonEvent.Add([use = std::move(use)](bool used) {
            if (used && use) use();
        });
        return true;
    };
    GenieLinks::Get().setPromptBubbleEnabled = [](engine::SceneObject& at, bool on) {
        if (InfoBubble* bubble = at.GetComponent<InfoBubble>()) bubble->SetEnabled(on);
    };
}

} // namespace UiInstall
