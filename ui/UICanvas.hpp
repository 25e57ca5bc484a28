#pragma once
// The single in-game canvas: the heads-up display of a run (health bar, gem and magic counters,
// stage-name banner) and, later, every in-game menu as a child. Kept across scenes until the session
// resets the game; reached through UI().
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/CanvasLink.hpp"
#include "foundation/links/VolumeCanvasLink.hpp"
#include "items/ItemsLinks.hpp"
#include "player/DeathCanvasLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/health/HealthBarLink.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/hud/RelicRules.hpp"

namespace engine {
class CanvasGroup;
class Slider;
class TextLabel;
class Toggle;
class UiImage;
} // namespace engine

class DeathSequenceBackground;
class HealthBarObject;
class PauseMenu;
class RelicCollectible;
class RelicContainerShake;
class TrailEffectSequence;
class Shake;
class Animated;
class EndOfRunPanel;
class FadeAlpha;
class LavaHintUI;
class GearCounter;
class ArmourPickerScreen;
class ComboCuirassBar;
class LanguageMenu;
class TextComponent;
class FontLocalizationManager;
class GenericMessagePopup;
class NewItem;
class NotificationSystem;
class GearMenu;
class SwipeControlsPopup;
class MobileControlsPopup;
class MobileTutorialPrompt;
class VirtualButtonsPanel;
class VirtualButtonsSettingsMenu;
class MagicUpgradeEffect;
class SimpleButton;
class StageName;
class TitleScreen;
class Credits;   // the story's end-credits column
class CutsceneUIElement;   // the story's cutscene title cards
class DiggingLogUI;
class UIElementPositionning;
class UIOverlayPopOn;

// What the canvas asks of the pause and pop-up owners (stage flow, message pop-up, title screen,
// achievement box). Neutral until they install theirs: nothing open, never paused.
struct CanvasRouting {
    std::function<bool()> hasStage;   // default: a stage controller exists
    std::function<bool()> isPaused;
    std::function<bool()> canPause;
    std::function<void()> pause;
    std::function<void()> unpause;
    // The quit or leave-minigame pop-up is open; closing it is the Escape key's first use.
    std::function<bool()> isQuitPopupOpen;
    std::function<void()> closeQuitPopup;
    std::function<bool()> isTitleScreenActive;
    std::function<void()> titleScreenEscape;
    std::function<bool()> isAchievementBoxActive;
    std::function<void()> closeAchievementBox;
    // A skippable sequence is offered Escape, the options keys and Return (returnKey) before the
    // pause; true when one took the key. Unset: the keys pause as always.
    std::function<bool(bool returnKey)> skippableSequenceKey;
    // A developer panel over the game (the localisation review) is open: it refuses the pause and
    // takes Escape, which closes it.
    std::function<bool()> isDeveloperPanelOpen;
    // The tombola's screen is up, from its offer to its close (the shops fill it): no pause meanwhile.
    std::function<bool()> isTombolaScreenShown;
    std::function<void()> closeDeveloperPanel;
    // A playing cutscene wants the display off screen (the flybys and credits): placing the buttons
    // again, as a resize does, leaves it out.
    std::function<bool()> cutsceneKeepsHudOutside;
};

class UICanvas;

// The canvas as the hero's death sequence sees it: the death background, the end-of-run panel and
// the boss bar are the canvas's own.
class UICanvasDeath : public IDeathCanvas {
public:
    explicit UICanvasDeath(UICanvas& canvas) : m_Canvas(canvas) {}
    void SetBackgroundActive(bool active) override;
    void SetBigCircle(bool shown, float size, float size2, float centerX, float centerY) override;
    void SetSmallCircle(bool shown, engine::Vec2 localPosition, float scale) override;
    void SetFillAlpha(float alpha) override;
    void ShowEndOfRunPanel() override;
    void FlashAndHideBossHealthBar() override;
    bool IsEndOfRunPanelOpen() const override;
    void UpdateItemState() override;

private:
    UICanvas& m_Canvas;
};

// The canvas as the hero's landing sees it: the stage-name banner and the slide of the display. The
// potion object comes with the potions' display; until then its calls are kept by the recorder.
class UICanvasHeroHud : public IHeroHudLink {
public:
    explicit UICanvasHeroHud(UICanvas& canvas) : m_Canvas(canvas) {}
    // The poison pulse and the combo cuirass hold while either is up; their owners fill the links.
    bool ShopScreenActive() const override;
    bool DialogueBoxActive() const override;
    void DisplayStageNameWithDelay(const std::string& text, float delaySeconds, BannerStyle style) override;
    void ShowPotionObject() override { HeroHudLink::Recorder().ShowPotionObject(); }
    void SlideHud(bool inside, bool forced, std::function<void()> completed) override;
    // The relic slot, the magic counter's adding sequence and the trails are the canvas's own; the
    // genie roulette, the item notices and the gear page's clearing come with their displays (until
    // then the recorder keeps their calls).
    void RefreshRelicSlot() override;
    void RelicCannotBeUsed() override;
    bool ShouldItemBeUseable() const override;
    int MudCoverIndex() const override;
    void ClearMudCover() override;
    void StartGenieMagicRoulette() override { HeroHudLink::Recorder().StartGenieMagicRoulette(); }
    void StartAddingSequenceForMagicCounter(engine::Vec2 screenPosition) override;
    void OpenNotification(const std::string& itemId, NotificationSize size) override;
    void LaunchTrail(engine::Vec2 start, engine::Vec2 target, engine::Vec2 direction, float speed, float smoothing,
                     std::function<void()> arrived) override;
    void ClearGearMenu() override;

private:
    UICanvas& m_Canvas;
};

class UICanvas : public engine::Component,
                 public IVolumeCanvas,
                 public IGameCanvas,
                 public IItemsCanvas,
                 public IHealthBarLink {
public:
    // A fresh save plays at the same 70 % the options screens show.
    static constexpr int kDefaultVolumePercent = 70;
    static constexpr std::string_view kHideHudKey = "DEBUG_HIDE_HUD";
    static constexpr std::string_view kIosUiKey = "DEBUG_IOS_UI";

    static UICanvas* UI() { return s_UI; }

    // Makes the canvas and its heads-up pieces on a template root ("Canvas game").
    static UICanvas& Build(engine::SceneObject& root);

    // --- Sound settings ---------------------------------------------------------------------
    // The three music and effects controls: pause menu, touch variant, title screen (authored).
    std::array<engine::Handle<engine::Slider>, 3> m_MusicSliders;
    std::array<engine::Handle<engine::Slider>, 3> m_EffectsSliders;
    std::array<engine::Handle<engine::Toggle>, 3> m_MusicToggles;
    std::array<engine::Handle<engine::Toggle>, 3> m_EffectsToggles;

    // Mixer "MusicVolume" = clamp(20 log10(volume), -80, 20) dB; above 0 the music switches turn off quietly.
    void SetMusicVolume(float volume) override;
    void SetEffectsVolume(float volume) override;
    void ToggleMusic(bool mute) override;
    void ToggleEffects(bool mute) override;
    void IncreaseSlider(engine::Slider& slider) override;
    // Routes the sound service's sources to the two groups and sets the group volumes.
    void InitAudioValues();
    void InitVolumes();
    // What a lifted mute restores.
    float PrevMusicVolume() const { return m_PreviousMusicVolume; }
    float PrevEffectsVolume() const { return m_PreviousEffectsVolume; }

    // Full-screen image whose material draws black outside a circle ("_CenterX", "_CenterY" in canvas
    // units, "_Size" inner and "_Size2" outer radius); off except during an iris-out.
    engine::Handle<engine::UiImage> m_IrisOutImage;

    // IGameCanvas
    engine::UiImage* IrisOutImage() const override { return m_IrisOutImage.Get(); }
    engine::Vec2 ReferenceResolution() const override;
    // Reference resolution = the camera's view in world units, scale factor = its pixel ratio.
    void SetSize() override;
    void RepositionButtons(float delaySeconds) override;

    // --- Heads-up display -------------------------------------------------------------------
    engine::Handle<HealthBarObject> m_HealthBar;
    // The lava well's hint that lava lies below (made on first use).
    engine::Handle<LavaHintUI> m_LavaHintUI;
    engine::Handle<HealthBarObject> m_BossHealthBar;
    engine::Handle<engine::SceneObject> m_PlayerUIRightSide;
    engine::Handle<engine::SceneObject> m_GoldObject;
    engine::Handle<TextComponent> m_GoldText;    // pixel digits
    // The gem left of the digits, hidden while the combo cuirass's bar stands there.
    static constexpr std::string_view kGoldSymbolSprite = "ui gem counter";
    engine::Handle<engine::UiImage> m_GoldSymbol;
    engine::Handle<TextComponent> m_MagicText;
    // The potion beside the digits, and what shows instead of them in an infinite-magic zone.
    engine::Handle<engine::UiImage> m_PotionObject;
    std::string m_PotionFull = "potion full";
    std::string m_PotionEmpty = "potion empty";
    std::string m_PotionGenie = "potion genie";
    std::string m_PotionLessMagicCurse = "potion less magic curse";
    engine::Handle<engine::SceneObject> m_InfiniteMagicContainer;
    engine::Handle<engine::SceneObject> m_InfiniteMagicSymbol;
    engine::Handle<UIOverlayPopOn> m_InfiniteMagicPopOn;
    engine::Handle<engine::SceneObject> m_InfiniteMagicBurst;
    engine::RoutineHandle m_InfiniteMagicBurstCor;
    int m_InfiniteMagicBursts = 0;
    engine::Handle<engine::SceneObject> m_PauseButtonObj;
    // Resumes the game; shown only while it is paused.
    engine::Handle<SimpleButton> m_PlayButton;
    // The stage's three gold gears, under the relic slot; emptied when a new stage starts.
    engine::Handle<GearCounter> m_GearCounter;
    // The combo cuirass's bar beside the gem digits, shown while the armour is worn.
    engine::Handle<ComboCuirassBar> m_ComboCuirassBar;
    engine::Handle<engine::SceneObject> m_LeaderboardFlagContainer;
    engine::Handle<engine::SceneObject> m_PauseMenu;
    engine::Handle<PauseMenu> m_PauseMenuMenu;
    engine::Handle<StageName> m_StageName;
    engine::Handle<DeathSequenceBackground> m_DeathSequenceBackground;
    engine::Handle<EndOfRunPanel> m_EndOfRunPanel;
    engine::Handle<EndOfRunPanel> m_EndTally;   // the victory edition, after the final cutscene
    // The end credits' column and thank-you panel (built by the story on this canvas).
    engine::Handle<Credits> m_ScrollingCredits;
    engine::Handle<Credits> m_ScrollingThankyou;
    // The credits edition of the digging log, between the column and the thank-you.
    engine::Handle<DiggingLogUI> m_ScrollingDiggingLog;
    // The cutscenes' own full-screen fade (built by the story on this canvas).
    engine::Handle<engine::UiImage> m_CutsceneScreenFade;
    // The cutscenes' own swipe, under their fade.
    engine::Handle<engine::UiImage> m_CutsceneScreenSwipe;
    // The credits cutscenes' cards: the logo, a flyby leg's title and its credits overlay.
    engine::Handle<CutsceneUIElement> m_CreditsLogo;
    engine::Handle<CutsceneUIElement> m_CreditsFlybyTitle;
    engine::Handle<CutsceneUIElement> m_CreditsOverlay;
    UICanvasDeath m_DeathCanvas{*this};
    UICanvasHeroHud m_HeroHud{*this};
    engine::Handle<GenericMessagePopup> m_GenericMessagePopup;
    // The queue of corner notices.
    engine::Handle<NotificationSystem> m_NotificationSystem;
    void SendLargeNotification(const std::string& text, std::string_view sprite) override;
    // The pause menu's gear page, and the follow chain's turn it shows while open.
    GearMenu* GearPage() const;
    void FollowItemsSwapped() override;
    // The new-item box (relic chests, drill-capsule prizes, quest rewards, signs' texts).
    engine::Handle<NewItem> m_NewItemBox;
    // The regimented armour's and the final guard's item pickers.
    engine::Handle<ArmourPickerScreen> m_RegimentedArmourUI;
    engine::Handle<ArmourPickerScreen> m_FinalGuardUI;
    void OpenNewItemUI(const UpgradeItem& item, bool willFreezeGame, std::function<void()> onClose, bool playSound) override;
    // The box's placement and the item's type line, as a quest reward asks (the items' link opens
    // it at the bottom without the type line).
    struct NewItemBoxLook {
        bool topScreen = false;
        bool showTypeInfo = false;
        bool inOverworld = false;
        bool showTypeAsUnlock = false;
    };
    void OpenNewItemUI(const UpgradeItem& item, bool willFreezeGame, std::function<void()> onClose, bool playSound,
                       const NewItemBoxLook& look);
    bool IsNewItemBoxActive() const override;
    // The touch scheme's buttons: the live panel the input reads, its preview in the settings menu.
    engine::Handle<VirtualButtonsPanel> m_ButtonsPanel;
    engine::Handle<VirtualButtonsPanel> m_DummyVirtualButtonsPanel;
    engine::Handle<VirtualButtonsSettingsMenu> m_VirtualButtonSettingsMenu;
    engine::Handle<SwipeControlsPopup> m_SwipeControlsPopup;
    // The touch players' choice of controls, opened from the touch options list.
    engine::Handle<MobileControlsPopup> m_MobileControlsPopup;
    // Shown for the levels' tutorial objects; it hides itself when the tutorial is left.
    engine::Handle<MobileTutorialPrompt> m_MobileTutorialPrompt;
    engine::Handle<TitleScreen> m_TitleScreen;
    // The language pages (the mobile one for touch screens) and the fonts' per-language fallbacks.
    engine::Handle<LanguageMenu> m_LanguageMenu;
    engine::Handle<LanguageMenu> m_MobileLanguageMenu;
    engine::Handle<FontLocalizationManager> m_FontLocalizationManager;
    bool IsTitleScreenActive() const;
    // The canvas's screens that refuse a pause: the end-of-run panel or tally, the achievement box,
    // the title over the hub, a message pop-up, a screen swipe.
    bool IsPauseBlocked() const;
    // The stage's pause and its end: the coat's prompt and the relic button refreshed.
    void OnPauseGame();
    void OnUnpauseGame();
    // The death sequence's hand-over: opens the tally of the run.
    void ShowEndOfRunPanel();

    // The five slid elements, in slide order: health bar, right side, gem counter, flag, pause button.
    engine::Handle<UIElementPositionning> m_HealthBarPositioning;
    engine::Handle<UIElementPositionning> m_RightSidePositioning;
    engine::Handle<UIElementPositionning> m_GoldObjectPositioning;
    engine::Handle<UIElementPositionning> m_LeaderboardFlagPositioning;
    engine::Handle<UIElementPositionning> m_PauseButtonPositioning;
    std::array<UIElementPositionning*, 5> GetUIElementPositionings() const;

    bool m_HudIsInside = false;
    bool m_HudShouldBeInside = false;
    bool IsSliding() const { return static_cast<bool>(m_slideHudCor); }

    // Shows or hides the display and remembers the choice under "DEBUG_HIDE_HUD".
    void ToggleHUD(bool active);
    // Slides the display on or off over a third of a second of real time, then runs the callback.
    // Unless forced, a request for the side it is on does nothing. A new slide drops the running
    // one's callback.
    void SlideHud(bool inside, std::function<void()> callback = {}, bool force = false);

    // Left-side column: the health bar's width decides how far it goes off screen.
    static bool ShouldShowMobilePauseButton();
    float GetHealthBarOutsideDist() const;
    void UpdateLeftSideHUDHorizontalPositionings();
    void UpdateLeftSideHUDVerticalPositionings(bool updateInstantly);

    // The touch pause button: it fades in or out while the left column glides to make room for it
    // (a fifth of the way each frame, paused by a slide), once the column is nearly there.
    static constexpr float kPauseButtonFadeInSeconds = 0.3f;
    static constexpr float kPauseButtonFadeOutSeconds = 0.1f;
    void SetMobilePauseButtonVisible(bool visible);
    void InitAdjustForPauseButtonElements();
    void UpdateAdjustForPauseButton();
    // The developer switch that shows the touch layout on any platform ("DEBUG_IOS_UI").
    void ToggleIOSUI(bool active);
    // A controller came or went, or the touch control mode changed.
    void UpdateControllerPluggedIn();
    // Raised at the end of UpdateControllerPluggedIn, for the prompts of later folders (the dialogue box).
    static engine::Event<>& ControlsChanged();
    // Both button panels read their saved presets; the live one goes to the input service.
    void StartVirtualButtons();
    engine::Handle<FadeAlpha> m_PauseButtonFade;
    std::vector<engine::Handle<UIElementPositionning>> m_AdjustForPauseButtonElements;
    bool m_ShouldAdjustForPauseButton = false;
    bool m_HasInitAdjustForPauseButtonElements = false;

    // The left-side mode flag: the zirovemare level's numeral, or the daily or weekly run flag with a
    // white flash, a sound and (once the stage has run a second) a shake; nothing in a normal run.
    static constexpr std::string_view kFlagAppearSound = "ui_icon_appear";
    void SetLeftSideFlag(GameSessionController::GAME_MODE gameMode);
    void UpdateLeaderboardFlagPosition();
    engine::Handle<engine::UiImage> m_LeaderboardFlag;
    engine::Handle<engine::SceneObject> m_ZirovemareSymbol;   // one child per level, the level's numeral
    engine::Handle<engine::UiImage> m_WhiteFilter;
    std::string m_DailyRunFlagSprite = "leaderboard flag daily";
    std::string m_WeeklyRunFlagSprite = "leaderboard flag weekly";
    int m_WhiteFlashFrames = 0;   // rendered frames the last flash has shown

    // --- Pause key and pointer ----------------------------------------------------------------
    static CanvasRouting& Routing() { return s_Routing; }
    void ProcessEscOrOptionsKey(bool canCloseConsole, bool canCloseAnyMenu);
    // Pauses with the pause menu set to open its mementos page.
    void OpenMementosDirectly();
    // Keeps the pause menu hidden while paused (for screenshots).
    void ToggleHidePauseMenuForDebug() { m_HidePauseMenuForDebug = !m_HidePauseMenuForDebug; }
    bool m_HidePauseMenuForDebug = false;
    // The tile inspector's text, top left (developer runs only; absent otherwise). Hidden until the
    // inspector is switched on.
    engine::Handle<engine::TextLabel> m_DebugTileInfo;
    // The developer read-outs: the current level's name, its stage's must-have elements and the
    // well (`m_DebugChunkName`, hidden until "show level name"), and below it the seed line
    // (`m_DebugSeed`, a child, shown with it). Developer runs only.
    engine::Handle<engine::TextLabel> m_DebugChunkName;
    engine::Handle<engine::TextLabel> m_DebugSeed;
    std::string GetDebugInfo() const;
    std::string GetDebugSeedInfo() const;
    // Refills both read-outs from the stage (nothing outside a stage or without a level).
    void RefreshDebugReadouts();
    // The enchantress questline's state, below it (developer runs only); the questline writes it
    // while shown.
    engine::Handle<engine::TextLabel> m_EnchantressQuestDebugText;
    // The warning line of developer runs: some developer switch kept in the save is on (built in
    // developer runs only; hidden otherwise and while the pause menu is hidden for debugging).
    static constexpr std::string_view kCriticalSettingsNotice = "critical console settings active: command 'criticalsettings' to view";
    engine::Handle<engine::TextLabel> m_DebugForcedInfo;
    // Shows the notice exactly when a critical key is set; the console calls it after each change.
    void UpdateDebugCriticalConsoleSettingsInfo();
    // Whether the save holds a critical developer setting that changes play.
    static bool CriticalConsoleSettingsActive();
    // The gamepad test read-out the console shows and hides (developer runs only).
    engine::Handle<engine::SceneObject> m_GamepadVisualization;
    // The frame's menu keys, exposed for tests: Escape, the "plus" and "minus" actions (P and M, a
    // gamepad's Start and Back), and the raw P key. One press routes once, however many of them it is.
    void RouteMenuKeys(bool escape, bool plus, bool minus, bool pKey);
    bool m_SwipeRight = false;
    bool m_SwipeLeft = false;

    // --- Counters (IItemsCanvas) --------------------------------------------------------------
    void UpdateGoldCounter(bool instant) override;
    void UpdateTotalGoldCounter() override;
    void SpawnGoldText(int value) override;
    void SpawnGoldLetter(engine::Vec3 at, const std::string& text, int lifeTime, int hoverTime, float speed) override;
    void StartCogAddingSequence(engine::Vec3 startPos, int progressionIndex) override;
    void UpdateMagicCounter() override;
    void SetPotionObjectX(float x) override;
    void SetGoldTextColor(engine::Color color);
    void StartGemCounterFlash(engine::Color flashColor, int solidColourTime, int flashTime, int flashFrequency);
    static void ResetGoldCounter();
    int GemCounterFlashTimerFrames() const { return m_GemCounterFlashTimerFrames; }
    // Run every fixed step by the canvas; exposed for the step-exact flash.
    void StepGemCounterFlash();

    struct GEM_FASH {
        engine::Color flashColor{1, 1, 1, 1};
        int solidColourTime = 0;
        int flashTime = 0;
        int flashFrequency = 1;
    };

    // The max-magic trail: flies from startPos (canvas units from the camera centre) into the magic
    // counter, then runs the callback, applies the item's max-magic increase and redraws.
    void StartAddingSequenceForMagicCounter(engine::Vec3 startPos, const UpgradeItem& item, std::function<void()> callback) override;
    void ApplyMaxMagicItem(const UpgradeItem& item);
    // The level-up lettering of the inventory's max-magic level.
    void MaxMagicEffect();
    engine::Handle<MagicUpgradeEffect> m_MagicUpgradeEffect;
    engine::Handle<TrailEffectSequence> m_TrailForMagicCounter;
    std::string m_TrailImageForMagicCounter;
    engine::Vec2 MagicCounterTarget();

    // --- Relic slot -------------------------------------------------------------------------
    static constexpr std::string_view kUsedItemsKey = "USED ITEMS";
    static constexpr std::string_view kCantUseSound = "ui_menu_error";
    static constexpr std::string_view kGrimeRevealSound = "player_grime_reveal";
    const UpgradeItem* m_CurrentItem = nullptr;
    engine::Handle<engine::UiImage> m_ItemSymbol;
    engine::Handle<engine::UiImage> m_RelicContainer;
    engine::Handle<RelicContainerShake> m_RelicContainerShake;
    engine::Handle<engine::UiImage> m_RelicMudCover;
    // The white flash over the relic box; pops twice as a grimey relic is revealed, with nine twinkles.
    engine::Handle<UIOverlayPopOn> m_RelicWhiteOverlay;
    static constexpr int kGrimeyTwinkles = 9;
    int m_GrimeyTwinklesMade = 0;
    engine::Handle<engine::UiImage> m_RelicLevel;
    int m_MudCoverIndex = -1;
    bool m_ItemShopState = false;
    bool m_ShowingRoulette = false;
    bool m_ItemButtonInteractable = false;   // the touch relic button
    std::set<std::string> runUsedRelicIDs;
    engine::Handle<TrailEffectSequence> m_TrailForRelic;
    std::string m_TrailImageForRelic;

    // IItemsCanvas
    void UpdateItem(const UpgradeItem* item) override;
    void UpdateBlitzsharpnerItem() override;
    void DowngradeBlitzsharpnerItem() override;
    bool IsSpecialFoodActive(std::string_view specialFood) const override;
    void UpdateItemState() override;
    void SetItemButton();
    bool ShouldItemBeUseable() const;
    bool ShouldItemBeSwappable(bool ignorePause) const;
    bool ShouldItemBeActiveBase(bool ignorePause) const;
    // A refused use: the box shakes and the error sound plays.
    void CantUseItemFeedback();
    void SetItemShopState(bool inShop);
    bool CurrentItemShouldShowEmpty() const;
    void SetRelicLevelImage(int lvl);
    // The wielded-relic statistics of a relic shown in the slot.
    void CountRelicWielded(const UpgradeItem& item);
    // Scrubs one layer of mud off a grimey relic, or all of them.
    void ClearMudCover(bool clearAllAtOnce);
    engine::Routine GrimeyRevealEffect();
    void SpawnGrimeyTwinkle();
    // The collect trail into the slot; on arrival the callback runs and the slot shows the relic
    // when it is still the first one held.
    void StartAddingSequenceForRelic(engine::Vec3 startPos, RelicCollectible& relic, std::function<void()> callback,
                                     bool useGenieParticle) override;
    bool IsCollectingRelic() const override;
    // Everything the usability rules read, as things stand now.
    RelicUseFacts RelicFacts() const;

    // The conjurer's coat: the relic box with the coat, a second-relic frame beside it and the swap
    // prompt (the controller's glyph, or the touch prompt and swap button), dimmed while no swap can
    // be made.
    static constexpr std::string_view kSwapAnimation = "swap";
    static constexpr std::string_view kSwapAction = "ZR";
    static constexpr float kCantSwapAlpha = 0.4f;
    std::array<std::string, 2> m_RelicContainer_CC_Sprites{"relic container", "relic container conjurers coat"};
    engine::Handle<Animated> m_RelicContainer_ConjurersCoat;
    engine::Handle<engine::UiImage> m_RelicContainer_SwapPrompt;
    engine::Handle<engine::UiImage> m_RelicContainer_SwapPrompt_iOS;
    engine::Handle<SimpleButton> m_SwapItemButton_iOS;
    void SetConjurersCoatUIActive(bool isActive) override;
    void UpdateConjurersCoatPrompt(bool isActive);
    void UpdateConjurersCoatUIColors();
    bool SwapAnimationPlaying() const;
    bool GamePaused() const;
    // Later owners (rods, bosses, shops, dialogue) add what they know to the gathered record.
    static std::function<void(RelicUseFacts&)>& RelicFactsHook() { return s_RelicFactsHook; }

    // --- Banner -----------------------------------------------------------------------------
    void DisplayStageNameWithDelay(std::string text, float delaySeconds, bool zirovemareStyle, bool bonusStageStyle);

    // --- Run path on the world maps ----------------------------------------------------------
    // Follows the stage and theme: the hub resets the path, leaving it starts the run (with a
    // skipped node per skipped tier), a change of theme completes the one left.
    void TrackRunPath(int stage, int theme);
    static int ThemeTier(int theme);

    // --- Screen swipe -------------------------------------------------------------------------
    // A black cover slides over the screen, holds pauseSeconds of real time, runs the callback and
    // slides away. A new swipe stops the running one: its cover goes and its callback is dropped.
    void SwipeScreen(std::function<void()> callback, bool movingUp, float speed, float pauseSeconds);
    engine::SceneObject* SwipeObject() const { return m_SwipeObject.Get(); }

    // --- Boss bar ---------------------------------------------------------------------------
    void ShowBossHealthBar();
    void HideBossHealthBar();
    void FlashAndHideBossHealthBar();
    void UpdateBossHealthTotalSlots(int totalPerm, int totalTemp, int totalPermWithoutZirovemare);
    // Health in half pips; a negative health shows an empty bar.
    void UpdateBossHealthBar(int health);

    // IHealthBarLink
    HealthBar* PlayerHealthBar() override;
    HealthBar* BossHealthBar() override;

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine DoSlideHud(bool inside, std::function<void()> callback);
    engine::Routine WhiteFlash();
    engine::RoutineHandle m_WhiteFlashCor;
    engine::Routine DoRepositionButtons(float delaySeconds);
    void DoUpdateGoldCounter();
    void UpdateSwipe();
    bool IsQuitPopupOpen() const;
    void CloseQuitPopup();

    float m_PreviousMusicVolume = 1.0f;
    float m_PreviousEffectsVolume = 1.0f;

    engine::RoutineHandle m_slideHudCor;
    engine::RoutineHandle m_repositionButtonsCor;
    engine::RoutineHandle m_SwipeCor;
    engine::Handle<engine::SceneObject> m_SwipeObject;
    engine::Routine DoSwipeScreen(std::function<void()> callback, bool movingUp, float speed, float pauseSeconds);

    bool m_Dragging = false;
    engine::Vec2 m_DragStartPos{};
    float m_DragSpeed = 0.0f;

    int32_t m_DrawnHealth = -1;
    int m_TrackedStage = -1;
    int m_TrackedTheme = -1;
    engine::Handle<engine::Component> m_GearsStage;   // the stage the gear row was last emptied for
    bool m_ShouldUpdateGoldCounter = false;
    int m_GemCounterFlashTimerFrames = 0;
    bool m_GemCounterFlashToggle = false;
    GEM_FASH m_GemFlash;

    static inline UICanvas* s_UI = nullptr;
    static inline CanvasRouting s_Routing;
    static inline std::function<void(RelicUseFacts&)> s_RelicFactsHook;
};
