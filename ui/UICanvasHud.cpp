// The canvas's heads-up display: building it, showing and hiding it, the slide and the left column.
#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "foundation/effects/sprites/FadeAlpha.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/health/HealthBarObject.hpp"
#include "player/health/SpecialFoods.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/UICanvas.hpp"
#include "ui/widgets/ArabicLayout.hpp"
#include "ui/popups/ArmourPickerScreen.hpp"
#include "ui/popups/NewItem.hpp"
#include "ui/popups/NotificationSystem.hpp"
#include "ui/pause/GearMenu.hpp"
#include "ui/widgets/OptionsMenu.hpp"
#include "ui/settings/ControllerOptions.hpp"
#include "ui/settings/ControllerPrompts.hpp"
#include "ui/touch/MobileControlsPopup.hpp"
#include "ui/touch/MobileTutorialPrompt.hpp"
#include "ui/touch/SwipeControlsPopup.hpp"
#include "ui/touch/VirtualButtonsPanel.hpp"
#include "ui/touch/VirtualButtonsSettingsMenu.hpp"
#include "foundation/text/TextComponent.hpp"
#include "engine/loc/Localization.hpp"
#include "save/FontLocalizationManager.hpp"
#include "save/LanguageMenu.hpp"
#include "ui/endrun/DeathSequenceBackground.hpp"
#include "ui/endrun/EndOfRunPanel.hpp"
#include "ui/hud/ComboCuirassBar.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/MagicUpgradeEffect.hpp"
#include "ui/hud/RelicContainerShake.hpp"
#include "ui/hud/StageName.hpp"
#include "ui/popups/AchievementBox.hpp"
#include "ui/popups/GenericMessagePopup.hpp"
#include "ui/title/TitleScreen.hpp"
#include "ui/hud/UIElementPositionning.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"
#include "ui/pause/PauseMenu.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// Slide: a twentieth of the way per sixtieth of a second of real time.
constexpr float kSlideBlendPerSecond = 0.05f * 60.0f;
// A blend above 0.9999 counts as finished, which saves DoSlideHud one extra frame for a rounding
// error.
constexpr float kSlideBlendSnap = 1e-4f;   // twenty float steps of 0.05 may fall just short of 1

// Left column (canvas units from the left edge); the touch layout makes room for the pause button.
constexpr float kHealthBarLeft = 19.0f;
constexpr float kHealthBarLeftTouch = 56.0f;
constexpr float kGoldLeft = 22.0f;
constexpr float kGoldLeftTouch = 59.0f;
// Equals the touch shift of both left edges, 56 - 19 and 59 - 22, so the three pairs of values
// belong together.
constexpr float kTouchExtraOutside = 37.0f;
constexpr float kHealthBarTop = 18.0f;
constexpr float kColumnGap = 36.0f;
// The boss bar's row sits centred under the top edge (its pips rise from the bar's origin).
constexpr float kBossBarBelowTop = 30.0f;
constexpr float kFlagBelowGold = 14.0f;
constexpr float kPotionSize = 14.0f;
// UICanvasCounters.cpp has its own constant with this value and writes it whenever it redraws the
// potion. Change both, or the potion jumps at the first update.
constexpr float kPotionX = -45.0f;
constexpr engine::Vec2 kFlagSize{14.0f, 14.0f};
constexpr int kZirovemareLevels = 10;
constexpr float kWhiteFlashStep = 0.06f;
constexpr float kFlagSoundVolume = 0.7f;
constexpr int kFlagShakeAfterSteps = 50;   // no shake while the stage is still starting
constexpr float kFlagBelowComboBar = 8.0f;
constexpr float kNarrowBarOutside = 110.0f;
// Below nine pips the bar uses the fixed 110 units. From nine on the distance is 14 a pip less 2,
// so 9 pips give 124 and 10 give 138.
constexpr int kNarrowBarPips = 9;
constexpr float kOutsidePerPip = 14.0f;
constexpr float kOutsidePerPipTrim = 2.0f;

// Right side (relic and magic) and the pause button.
constexpr float kRightSideRight = 30.0f;
constexpr float kRightSideTop = 18.0f;
constexpr engine::Vec2 kRightSideOutside{130.0f, 0.0f};   // the relic box (its left edge 109 in) and the counter both leave the screen
constexpr float kPauseButtonLeft = 18.0f;
constexpr std::string_view kPlayButtonSprite = "ui touch play";
constexpr engine::Vec2 kPlayButtonSize{16.0f, 16.0f};
constexpr float kPauseButtonTop = 18.0f;
constexpr float kPauseButtonGlide = 0.2f;   // of the way left, each frame
// In UpdateAdjustForPauseButton a glide that covers a fifth of the remaining way would never quite
// land, so the last half unit is jumped.
constexpr float kPauseButtonSnap = 0.5f;
constexpr float kPauseButtonNear = 3.0f;
constexpr float kCounterGlyphGap = 1.0f;   // units between the counters' pixel digits
constexpr float kRelicBoxSize = 24.0f;
constexpr float kRelicIconSize = 16.0f;
constexpr engine::Vec2 kRelicBoxPosition{-67.0f, 0.0f};   // left of the potion, clear of the pause panel at 21:9
constexpr engine::Vec2 kRelicLevelPosition{9.0f, -9.0f};
constexpr engine::Vec2 kMagicLetteringPosition{-14.0f, -16.0f};   // under the magic counter, word first
constexpr engine::Vec2 kGearRowPosition{-30.0f, -22.0f};   // under the potion and the magic counter, right of the pause panel
// The gem symbol left of the digits; the combo cuirass's bar stands in its place while the armour is worn.
constexpr engine::Vec2 kComboBarPosition{-14.0f, 0.0f};
constexpr engine::Vec2 kGoldSymbolSize{10.0f, 10.0f};   // the picture's own pixels, one a unit
constexpr engine::Vec2 kGoldSymbolPosition{-8.0f, 5.0f};   // a pixel clear of the first digit, level with the digits' middle
constexpr engine::Vec2 kCoatFrameOffset{-26.0f, 0.0f};
constexpr engine::Vec2 kSwapPromptOffset{0.0f, -18.0f};
constexpr std::string_view kCoatFrameIdle = "idle";
constexpr std::string_view kCoatFrameSprite = "relic container second";
constexpr std::string_view kTouchSwapPromptSprite = "relic swap prompt touch";

// Callers give -1 for the side the element is not placed from. The outside offset is not set here:
// the right side gets its own in Build, the left column in
// UpdateLeftSideHUDHorizontalPositionings.
UIElementPositionning& AddPositioning(engine::SceneObject& object, float left, float right, float top)
{
    auto& p = object.AddComponent<UIElementPositionning>();
    p.left = left;
    p.right = right;
    p.top = top;
    return p;
}

TextComponent& AddCounterText(engine::SceneObject& parent, std::string name, std::string text, TextComponent::ALIGN align)
{
    engine::SceneObject& object = parent.CreateChild(std::move(name));
    engine::RectOf(object).SetSizeDelta({60.0f, 18.0f});
    auto& digits = object.AddComponent<TextComponent>();
    digits.align = align;
    digits.regularGap = kCounterGlyphGap;
    digits.stringValue = std::move(text);   // laid out when it starts
    return digits;
}
// The mode flag: the run flag, the zirovemare numerals (level N is child N - 1) and the white filter over both.
void BuildModeFlag(UICanvas& canvas, engine::SceneObject& flag)
{
    const auto addImage = [](engine::SceneObject& parent, std::string name, engine::Vec2 size) -> engine::UiImage& {
        engine::SceneObject& o = parent.CreateChild(std::move(name));
        engine::RectOf(o).SetSizeDelta(size);
        auto& image = o.AddComponent<engine::UiImage>();
        image.SetRaycastTarget(false);
        return image;
    };
    canvas.m_LeaderboardFlag = &addImage(flag, "Leaderboard flag", kFlagSize);
    engine::SceneObject& symbol = flag.CreateChild("Zirovemare symbol");
    canvas.m_ZirovemareSymbol = &symbol;
    // The numerals must stay the sole children of the symbol and in this order, since
    // SetLeftSideFlag picks them by child index: level 3 is child 2.
    for (int level = 1; level <= kZirovemareLevels; ++level) {
        engine::UiImage& numeral = addImage(symbol, "Level " + std::to_string(level), kFlagSize);
        numeral.SetSprite(engine::SpriteLibrary::Get("zirovemare level " + std::to_string(level)));
        numeral.GetObject().SetActive(false);
    }
    canvas.m_WhiteFilter = &addImage(flag, "White filter", kFlagSize);
    canvas.m_WhiteFilter->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    canvas.m_WhiteFilter->SetEnabled(false);
}

// The potion left of the magic digits, and the infinite-magic symbol in a container over them.
void BuildPotion(UICanvas& canvas, engine::SceneObject& rightSide)
{
    const auto addImage = [](engine::SceneObject& parent, std::string name, engine::Vec2 pos) -> engine::UiImage& {
        engine::SceneObject& o = parent.CreateChild(std::move(name));
        engine::RectTransform& r = engine::RectOf(o);
        r.SetSizeDelta({kPotionSize, kPotionSize});
        r.SetAnchoredPosition(pos);
        auto& image = o.AddComponent<engine::UiImage>();
        image.SetRaycastTarget(false);
        return image;
    };
    canvas.m_PotionObject = &addImage(rightSide, "Potion", {kPotionX, 0.0f});
    canvas.m_PotionObject->SetSprite(engine::SpriteLibrary::Get(canvas.m_PotionEmpty));
    // UpdateMagicCounter switches the container and the symbol separately; both have to be active
    // for the symbol to be seen.
    engine::SceneObject& container = rightSide.CreateChild("Infinite magic container");
    canvas.m_InfiniteMagicContainer = &container;
    engine::UiImage& symbol = addImage(container, "Infinite magic symbol", {0.0f, 0.0f});
    symbol.SetSprite(engine::SpriteLibrary::Get("infinite magic symbol"));
    canvas.m_InfiniteMagicSymbol = &symbol.GetObject();
    engine::UiImage& overlay = addImage(symbol.GetObject(), "Overlay", {0.0f, 0.0f});
    overlay.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    auto& popOn = symbol.GetObject().AddComponent<UIOverlayPopOn>();
    popOn.m_Overlay = &overlay;
    canvas.m_InfiniteMagicPopOn = &popOn;
    // The burst hangs on the right side and not in the container, so leaving the infinite zone
    // does not cut it off; it goes when its own half second is over.
    engine::UiImage& burst = addImage(rightSide, "Infinite magic burst", {0.0f, 0.0f});
    burst.SetSprite(engine::SpriteLibrary::Get("infinite magic burst"));
    canvas.m_InfiniteMagicBurst = &burst.GetObject();
    burst.GetObject().SetActive(false);
    container.SetActive(false);
}

// The relic box left of the magic counter: the icon, its mud cover and the level badge.
void BuildRelicSlot(UICanvas& canvas, engine::SceneObject& rightSide)
{
    engine::SceneObject& box = rightSide.CreateChild("Relic container");
    engine::RectTransform& boxRect = engine::RectOf(box);
    boxRect.SetSizeDelta({kRelicBoxSize, kRelicBoxSize});
    boxRect.SetAnchoredPosition(kRelicBoxPosition);
    auto& boxImage = box.AddComponent<engine::UiImage>();
    // The first sprite of the list is the starting look, so the list must not be empty.
    boxImage.SetSprite(engine::SpriteLibrary::Get(canvas.m_RelicContainer_CC_Sprites[0]));   // a framed slot, opaque
    boxImage.SetRaycastTarget(false);
    canvas.m_RelicContainer = &boxImage;
    canvas.m_RelicContainerShake = &box.AddComponent<RelicContainerShake>();
    auto addImage = [&box](const char* name) -> engine::UiImage& {
        engine::SceneObject& o = box.CreateChild(name);
        engine::RectOf(o).SetSizeDelta({kRelicIconSize, kRelicIconSize});
        auto& image = o.AddComponent<engine::UiImage>();
        image.SetRaycastTarget(false);
        return image;
    };
    canvas.m_ItemSymbol = &addImage("Item symbol");
    // Disables just the image and keeps its object active, unlike the mud cover and the level
    // badge, whose whole objects are switched off. Code that shows one of them has to undo the
    // matching switch.
    canvas.m_ItemSymbol->SetEnabled(false);   // no relic yet
    canvas.m_RelicMudCover = &addImage("Relic mud cover");
    canvas.m_RelicMudCover->GetObject().SetActive(false);
    canvas.m_RelicLevel = &addImage("Relic level");
    engine::RectOf(canvas.m_RelicLevel->GetObject()).SetAnchoredPosition(kRelicLevelPosition);
    canvas.m_RelicLevel->GetObject().SetActive(false);
    engine::SceneObject& overlay = box.CreateChild("Relic white overlay");
    engine::RectOf(overlay).SetSizeDelta({kRelicBoxSize, kRelicBoxSize});
    auto& overlayImage = overlay.AddComponent<engine::UiImage>();
    overlayImage.SetRaycastTarget(false);
    auto& popOn = overlay.AddComponent<UIOverlayPopOn>();
    popOn.m_Overlay = &overlayImage;
    canvas.m_RelicWhiteOverlay = &popOn;
    // The white overlay is opaque by default and as large as the box, so it stays inactive until
    // it is wanted.
    overlay.SetActive(false);

    // The conjurer's coat's second-relic frame, left of the box, with the swap prompt under it.
    engine::SceneObject& frame = rightSide.CreateChild("Relic container conjurers coat");
    engine::RectOf(frame).SetSizeDelta({kRelicBoxSize, kRelicBoxSize});
    engine::RectOf(frame).SetAnchoredPosition(kRelicBoxPosition + kCoatFrameOffset);
    auto& frameImage = frame.AddComponent<engine::UiImage>();
    frameImage.SetRaycastTarget(false);
    auto& frameAnimated = frame.AddComponent<Animated>();
    // Both animations use the same single picture. Idle loops, and the swap names idle as its
    // follower, so the frame comes back to rest after a swap without further code.
    for (std::string_view name : {kCoatFrameIdle, UICanvas::kSwapAnimation}) {
        Animated::ANIMATION a;
        a.name = std::string(name);
        a.loop = name == kCoatFrameIdle;
        a.nextAnimation = std::string(kCoatFrameIdle);
        a.sprites = {engine::SpriteLibrary::Get(kCoatFrameSprite)};
        frameAnimated.AddAnimation(std::move(a));
    }
    canvas.m_RelicContainer_ConjurersCoat = &frameAnimated;
    frame.SetActive(false);
    // The prompts and the button are children of the right side, not of the coat frame, so showing
    // or hiding the frame does not carry them along. They share one spot: -67 - 26 = -93 across
    // and 18 down.
    const auto addPrompt = [&rightSide](const char* name) -> engine::UiImage& {
        engine::SceneObject& o = rightSide.CreateChild(name);
        engine::RectOf(o).SetSizeDelta({kRelicIconSize, kRelicIconSize});
        engine::RectOf(o).SetAnchoredPosition(kRelicBoxPosition + kCoatFrameOffset + kSwapPromptOffset);
        auto& image = o.AddComponent<engine::UiImage>();
        image.SetRaycastTarget(false);
        o.SetActive(false);
        return image;
    };
    canvas.m_RelicContainer_SwapPrompt = &addPrompt("Swap prompt");
    ButtonGlyphs::KeyLabel(*canvas.m_RelicContainer_SwapPrompt);
    canvas.m_RelicContainer_SwapPrompt_iOS = &addPrompt("Swap prompt touch");
    canvas.m_RelicContainer_SwapPrompt_iOS->SetSprite(engine::SpriteLibrary::Get(kTouchSwapPromptSprite));
    engine::UiImage& swapButton = addPrompt("Swap item button");
    // addPrompt turns off touch hits for its images, and the button needs them back to be pressed.
    swapButton.SetRaycastTarget(true);
    canvas.m_SwapItemButton_iOS = &swapButton.GetObject().AddComponent<SimpleButton>();
}
// The level and seed read-outs, top left under the tile inspector's line; hidden until the
// developer panel's "show level name" switch.
void BuildDebugReadouts(engine::SceneObject& root, UICanvas& canvas)
{
    engine::SceneObject& chunk = root.CreateChild("Debug chunk name");
    engine::RectTransform& rect = engine::RectOf(chunk);
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    // The tile inspector starts at -24 and is 60 high, so it ends at -84; this line begins two
    // units below it.
    rect.SetAnchoredPosition({4.0f, -86.0f});
    rect.SetSizeDelta({300.0f, 30.0f});
    engine::TextLabel& name = chunk.AddComponent<engine::TextLabel>();
    name.SetFontSize(8.0f);
    name.SetWordWrap(false);
    name.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    canvas.m_DebugChunkName = &name;

    // The seed is a child of the chunk line, so hiding the line hides both. It hangs from the
    // line's bottom edge: -86 - 30 - 2 puts it at -118, and its 10 units end at -128, just above
    // the quest text at -130.
    engine::SceneObject& seed = chunk.CreateChild("Debug seed");
    engine::RectTransform& seedRect = engine::RectOf(seed);
    seedRect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    seedRect.SetPivot({0.0f, 1.0f});
    seedRect.SetAnchoredPosition({0.0f, -2.0f});
    seedRect.SetSizeDelta({300.0f, 10.0f});
    engine::TextLabel& seedLabel = seed.AddComponent<engine::TextLabel>();
    seedLabel.SetFontSize(8.0f);
    seedLabel.SetWordWrap(false);
    seedLabel.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    canvas.m_DebugSeed = &seedLabel;
    chunk.SetActive(false);
}

} // namespace

// Creates the canvas on root and fills in its handles. Children made later draw over earlier ones,
// so the order of the calls is the layering, and several screens also need one built before them.
// At the end the display is parked off screen and the saved visibility applied.
UICanvas& UICanvas::Build(engine::SceneObject& root)
{
    root.AddComponent<engine::Canvas>().SetSortingOrder(10);
    root.AddComponent<engine::CanvasScaler>();
    engine::RectOf(root);
    UICanvas& canvas = root.AddComponent<UICanvas>();

    // The two Instantiate calls below look these templates up by name, so registration has to come
    // first.
    HealthBarObject::RegisterTemplates();
    engine::SceneObject& bar = engine::Templates::Instantiate(HealthBarObject::kPlayerTemplate, {}, &root);
    canvas.m_HealthBar = bar.GetComponent<HealthBarObject>();
    // The bar is used at once without a test, so the player template must carry a HealthBarObject.
    // The pip count set here also feeds GetHealthBarOutsideDist at the end of Build.
    canvas.m_HealthBar->Bar().SetPermPips(HealthBar::kStartPermPips);
    engine::RectOf(bar).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});   // anchors measure from the centre
    canvas.m_HealthBarPositioning = &AddPositioning(bar, kHealthBarLeft, -1.0f, kHealthBarTop);

    engine::SceneObject& boss = engine::Templates::Instantiate(HealthBarObject::kBossTemplate, {}, &root);
    canvas.m_BossHealthBar = boss.GetComponent<HealthBarObject>();
    // The bar's own anchor is the top-left corner with its origin at its bottom: left there, the row
    // stood above the screen, shown but never seen.
    engine::RectOf(boss).SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    engine::RectOf(boss).SetAnchoredPosition({0.0f, -kBossBarBelowTop});
    // The group lets ToggleHUD and ShowBossHealthBar hide the bar by alpha, apart from whether a
    // boss has made the object active.
    boss.AddComponent<engine::CanvasGroup>();
    boss.SetActive(false);

    engine::SceneObject& gold = root.CreateChild("Gold object");
    canvas.m_GoldObject = &gold;
    canvas.m_GoldObjectPositioning = &AddPositioning(gold, kGoldLeft, -1.0f, kColumnGap);
    TextComponent& goldText = AddCounterText(gold, "Gold text", "0", TextComponent::ALIGN::LEFT);
    engine::RectOf(goldText.GetObject()).SetPivot({0.0f, 0.5f});   // digits grow to the right
    // StartGemCounterFlash looks for the Shake on the text's own object; without it the digits
    // would change colour but not shake.
    goldText.GetObject().AddComponent<Shake>();
    canvas.m_GoldText = &goldText;
    engine::SceneObject& goldSymbol = gold.CreateChild("Gold symbol");
    engine::RectOf(goldSymbol).SetSizeDelta(kGoldSymbolSize);
    engine::RectOf(goldSymbol).SetAnchoredPosition(kGoldSymbolPosition);
    auto& goldSymbolImage = goldSymbol.AddComponent<engine::UiImage>();
    goldSymbolImage.SetRaycastTarget(false);
    goldSymbolImage.SetSprite(engine::SpriteLibrary::Get(UICanvas::kGoldSymbolSprite));
    canvas.m_GoldSymbol = &goldSymbolImage;
    canvas.m_ComboCuirassBar = &ComboCuirassBar::Build(gold);
    // The bar is given the gem symbol because the two take turns in the same place.
    canvas.m_ComboCuirassBar->goldSymbol = &goldSymbol;
    engine::RectOf(canvas.m_ComboCuirassBar->GetObject()).SetAnchoredPosition(kComboBarPosition);
    ComboCuirassBarLink::Install(canvas.m_ComboCuirassBar.Get());

    engine::SceneObject& flag = root.CreateChild("Leaderboard flag container");
    canvas.m_LeaderboardFlagContainer = &flag;
    canvas.m_LeaderboardFlagPositioning = &AddPositioning(flag, kHealthBarLeft, -1.0f, kColumnGap + kFlagBelowGold);
    // The Shake sits on the container, where SetLeftSideFlag looks for it, so the flag, the
    // numerals and the filter move as one.
    flag.AddComponent<Shake>();
    BuildModeFlag(canvas, flag);
    flag.SetActive(false);

    engine::SceneObject& right = root.CreateChild("Player UI right side");
    canvas.m_PlayerUIRightSide = &right;
    auto& rightPos = AddPositioning(right, -1.0f, kRightSideRight, kRightSideTop);
    rightPos.outsideOffset = kRightSideOutside;
    canvas.m_RightSidePositioning = &rightPos;
    canvas.m_MagicText = &AddCounterText(right, "Magic text", "00", TextComponent::ALIGN::CENTER);
    BuildRelicSlot(canvas, right);
    BuildPotion(canvas, right);
    canvas.m_GearCounter = &GearCounter::Build(right, root);
    engine::RectOf(canvas.m_GearCounter->GetObject()).SetAnchoredPosition(kGearRowPosition);
    canvas.m_MagicUpgradeEffect = &MagicUpgradeEffect::Build(canvas.m_MagicText->GetObject());
    engine::RectOf(canvas.m_MagicUpgradeEffect->GetObject()).SetAnchoredPosition(kMagicLetteringPosition);

    engine::SceneObject& pause = root.CreateChild("Pause button");
    canvas.m_PauseButtonObj = &pause;
    auto& pauseGroup = pause.AddComponent<engine::CanvasGroup>();
    auto& pauseFade = pause.AddComponent<FadeAlpha>();
    pauseFade.canvasGroup = &pauseGroup;
    pauseFade.ignorePaused = true;
    const float pauseAlpha = ShouldShowMobilePauseButton() ? 1.0f : 0.0f;
    // With the target alpha set to the present state, the first SetMobilePauseButtonVisible call
    // for that same state returns early instead of starting a fade.
    pauseFade.StartFade(pauseAlpha, pauseAlpha, 0.0f, 0.0f);   // at rest, aimed where it stands
    canvas.m_PauseButtonFade = &pauseFade;
    canvas.m_PauseButtonPositioning = &AddPositioning(pause, kPauseButtonLeft, -1.0f, kPauseButtonTop);
    engine::UiImage& play = pause.CreateChild("Play button").AddComponent<engine::UiImage>();
    play.SetSprite(engine::SpriteLibrary::Get(kPlayButtonSprite));
    engine::RectOf(play.GetObject()).SetSizeDelta(kPlayButtonSize);
    canvas.m_PlayButton = &play.GetObject().AddComponent<SimpleButton>();
    play.GetObject().SetActive(false);

    canvas.m_PauseMenuMenu = &PauseMenu::Build(root);
    canvas.m_PauseMenu = &canvas.m_PauseMenuMenu->GetObject();

    canvas.m_StageName = &StageName::Build(root);
    canvas.m_DeathSequenceBackground = &DeathSequenceBackground::Build(root);   // under the panel it opens
    canvas.m_EndOfRunPanel = &EndOfRunPanel::Build(root);
    canvas.m_EndTally = &EndOfRunPanel::Build(root, true);
    canvas.m_TitleScreen = &TitleScreen::Build(root);
    // Both panels must exist before the settings menu, which takes them by reference.
    canvas.m_ButtonsPanel = &VirtualButtonsPanel::Build(root, "Virtual buttons");
    canvas.m_DummyVirtualButtonsPanel = &VirtualButtonsPanel::Build(root, "Virtual buttons preview");
    canvas.m_VirtualButtonSettingsMenu = &VirtualButtonsSettingsMenu::Build(root, *canvas.m_ButtonsPanel, *canvas.m_DummyVirtualButtonsPanel);
    // Hides the four button groups and not the panels themselves, so showing the controls means
    // activating the groups again.
    for (engine::SceneObject* group : {canvas.m_ButtonsPanel->m_DirectionButtons.Get(), canvas.m_ButtonsPanel->m_ActionButtons.Get(),
                                       canvas.m_DummyVirtualButtonsPanel->m_DirectionButtons.Get(),
                                       canvas.m_DummyVirtualButtonsPanel->m_ActionButtons.Get()}) {
        if (group) group->SetActive(false);   // shown by the touch scheme, the preview by its menu
    }
    canvas.m_SwipeControlsPopup = &SwipeControlsPopup::Build(root);
    canvas.m_MobileTutorialPrompt = &MobileTutorialPrompt::Build(root);
    canvas.m_MobileControlsPopup = &MobileControlsPopup::Build(root);
    // The controls page was made with the pause menu, before this popup existed, so the link
    // between them is filled in here.
    if (ControlOptions* controls = canvas.m_PauseMenuMenu->m_ControlsPage.Get()) {
        controls->m_mobileControlsPopup = &canvas.m_MobileControlsPopup->GetObject();
    }
    // The language pages belong to the pause menu; the canvas keeps handles to them and builds
    // none of its own.
    canvas.m_LanguageMenu = canvas.m_PauseMenuMenu->m_LanguagePage;
    canvas.m_MobileLanguageMenu = canvas.m_PauseMenuMenu->m_MobileLanguagePage;
    FontLocalizationManager& fonts = root.CreateChild("Font localization").AddComponent<FontLocalizationManager>();
    fonts.m_FontPacks = FontLocalizationManager::PacksFromFontTable();
    fonts.SetFontFallback(engine::Localization::CurrentLanguage());
    canvas.m_FontLocalizationManager = &fonts;
    AchievementBox::Build(root);
    canvas.m_NotificationSystem = &NotificationSystem::Build(root);
    // The gear list is typed as an options menu, so the GearMenu component is looked up on its
    // object. Without a gear list the notification system keeps its link unset.
    if (OptionsMenu* gearList = canvas.m_PauseMenuMenu->m_GearMenu.Get())
        canvas.m_NotificationSystem->m_GearMenu = gearList->GetObject().GetComponent<GearMenu>();
    canvas.m_NewItemBox = &NewItem::Build(root);
    // The armour item pickers, over the frozen game.
    canvas.m_RegimentedArmourUI = &ArmourPickerScreen::Build(root, "Regimented armour UI", ArmourPickerLink::Kind::REGIMENTED_ARMOUR);
    canvas.m_FinalGuardUI = &ArmourPickerScreen::Build(root, "Final guard UI", ArmourPickerLink::Kind::FINAL_GUARD);
    // The black frame whose hole grows as a scene opens on the game (the transition drives it).
    engine::SceneObject& iris = root.CreateChild("Iris out image");
    TransitionController::LayoutIrisImage(iris);
    engine::UiImage& irisImage = iris.AddComponent<engine::UiImage>();
    irisImage.SetColor(engine::Color::Black());
    irisImage.SetRaycastTarget(false);
    TransitionController::ResetTransparentCircleMaterial(irisImage);
    iris.SetActive(false);
    canvas.m_IrisOutImage = &irisImage;
    // Outside developer mode none of these read-outs is built and their handles are left as they
    // were, so code that uses them has to test them first.
    if (GameSessionController::DeveloperMode) {
        engine::SceneObject& tileInfo = root.CreateChild("Debug tile info");
        engine::RectTransform& rect = engine::RectOf(tileInfo);
        rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect.SetPivot({0.0f, 1.0f});
        rect.SetAnchoredPosition({4.0f, -24.0f});
        rect.SetSizeDelta({300.0f, 60.0f});
        engine::TextLabel& label = tileInfo.AddComponent<engine::TextLabel>();
        label.SetFontSize(8.0f);
        label.SetWordWrap(false);
        label.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
        canvas.m_DebugTileInfo = &label;
        tileInfo.SetActive(false);
        BuildDebugReadouts(root, canvas);
        engine::SceneObject& questline = root.CreateChild("Enchantress quest debug text");
        engine::RectTransform& questlineRect = engine::RectOf(questline);
        questlineRect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        questlineRect.SetPivot({0.0f, 1.0f});
        questlineRect.SetAnchoredPosition({4.0f, -130.0f});
        questlineRect.SetSizeDelta({300.0f, 200.0f});
        engine::TextLabel& questlineLabel = questline.AddComponent<engine::TextLabel>();
        questlineLabel.SetFontSize(8.0f);
        questlineLabel.SetWordWrap(false);
        questlineLabel.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
        canvas.m_EnchantressQuestDebugText = &questlineLabel;
        questline.SetActive(false);

        // Top middle, over the play: a developer who left a switch on sees it before trusting a test.
        engine::SceneObject& forced = root.CreateChild("Debug forced info");
        engine::RectTransform& forcedRect = engine::RectOf(forced);
        forcedRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        forcedRect.SetPivot({0.5f, 1.0f});
        forcedRect.SetAnchoredPosition({0.0f, -30.0f});   // under the hearts, between the gems and the relics
        forcedRect.SetSizeDelta({360.0f, 12.0f});
        engine::TextLabel& forcedLabel = forced.AddComponent<engine::TextLabel>();
        forcedLabel.SetFontSize(8.0f);
        forcedLabel.SetWordWrap(false);
        forcedLabel.SetAlignment(engine::HorizontalAlignment::CENTER, engine::VerticalAlignment::TOP);
        forcedLabel.SetColor(engine::Color{1.0f, 0.35f, 0.35f, 1.0f});
        // The notice is fixed text, written once; from then on switching the object on or off is
        // enough.
        forcedLabel.SetText(std::string(kCriticalSettingsNotice));
        canvas.m_DebugForcedInfo = &forcedLabel;
        forced.SetActive(false);

        // The gamepad test read-out: the pad's name and its last presses, bottom left.
        engine::SceneObject& pad = root.CreateChild("Gamepad visualization");
        engine::RectTransform& padRect = engine::RectOf(pad);
        padRect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        padRect.SetPivot({0.0f, 0.0f});
        padRect.SetAnchoredPosition({4.0f, 4.0f});
        padRect.SetSizeDelta({160.0f, 72.0f});
        GamepadVisualizationUI& padUi = pad.AddComponent<GamepadVisualizationUI>();
        // Heights count up from the bottom of the pad box. The name at 60 with its 10 units ends
        // at 70, inside the box's 72.
        auto padText = [&pad](const std::string& name, float y) -> engine::TextLabel& {
            engine::SceneObject& line = pad.CreateChild(name);
            engine::RectTransform& r = engine::RectOf(line);
            r.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
            r.SetPivot({0.0f, 0.0f});
            r.SetAnchoredPosition({0.0f, y});
            r.SetSizeDelta({160.0f, 10.0f});
            engine::TextLabel& text = line.AddComponent<engine::TextLabel>();
            text.SetFontSize(8.0f);
            text.SetWordWrap(false);
            text.SetAlignment(engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::BOTTOM);
            return text;
        };
        engine::TextLabel& padName = padText("Controller name", 60.0f);
        padName.SetText("no gamepad");
        padUi.m_ControllerName = &padName;
        for (int i = 0; i < 5; ++i) padUi.m_HistoryTexts.emplace_back(&padText("History " + std::to_string(i), 48.0f - 10.0f * static_cast<float>(i)));
        canvas.m_GamepadVisualization = &pad;
        pad.SetActive(false);
    }
    canvas.m_GenericMessagePopup = &GenericMessagePopup::Build(root);   // last: the box draws over everything
    ArabicLayout::Apply(root);   // once every screen is built

    canvas.SetSize();
    // The display starts off screen until the start-up placement decides.
    canvas.UpdateLeftSideHUDHorizontalPositionings();
    for (UIElementPositionning* p : canvas.GetUIElementPositionings()) {
        if (p) p->Reposition(false);
    }
    // The key stores hidden rather than shown, so a save without it gives 0 and the display
    // appears. ToggleHUD writes the same choice straight back.
    canvas.ToggleHUD(SaveManager::GetInt(kHideHudKey, 0) == 0);
    return canvas;
}

// These five elements slide and snap together; the boss bar is not among them and stays where it
// is. Any entry may be null, so callers test each one.
std::array<UIElementPositionning*, 5> UICanvas::GetUIElementPositionings() const
{
    return {m_HealthBarPositioning.Get(), m_RightSidePositioning.Get(), m_GoldObjectPositioning.Get(),
            m_LeaderboardFlagPositioning.Get(), m_PauseButtonPositioning.Get()};
}

// Hides or shows the display without moving it, so it is independent of SlideHud, and saves the
// choice for Build and ShowBossHealthBar to read.
void UICanvas::ToggleHUD(bool active)
{
    if (m_HealthBar) m_HealthBar->GetObject().SetActive(active);
    // The parent of the text is the gold object, so the gem symbol and the combo bar are switched
    // along with the digits.
    if (m_GoldText) m_GoldText->GetObject().Parent()->SetActive(active);
    if (m_PlayerUIRightSide) m_PlayerUIRightSide->SetActive(active);
    if (m_PauseButtonObj) {
        // The touch pause button (and the play button in it) shows only where touch is on: a shown
        // HUD on a desktop keeps it clear rather than drawing it over the first heart.
        const float alpha = active && ShouldShowMobilePauseButton() ? 1.0f : 0.0f;
        if (auto* g = m_PauseButtonObj->GetComponent<engine::CanvasGroup>()) g->SetAlpha(alpha);
        // Setting the group alone would leave the fade holding an old alpha, so its value is
        // brought into step. A fade in progress is left to finish.
        if (FadeAlpha* fade = m_PauseButtonFade.Get(); fade && !fade->IsFading()) fade->SetCurAlpha(alpha);
    }
    if (m_BossHealthBar) {
        // Changes alpha and not the active state, because showing the display must not bring up a
        // boss bar when there is no boss.
        if (auto* g = m_BossHealthBar->GetObject().GetComponent<engine::CanvasGroup>()) g->SetAlpha(active ? 1.0f : 0.0f);
    }
    SaveManager::SetInt(kHideHudKey, active ? 0 : 1);
    SaveManager::Save();
}

// Starts a slide in or out and replaces one that is running. m_HudShouldBeInside changes at once,
// while m_HudIsInside changes when the slide ends, so the two differ during a slide.
void UICanvas::SlideHud(bool inside, std::function<void()> callback, bool force)
{
    // During a slide m_HudIsInside still names the side being left, so turning back halfway needs
    // force. A request dropped here does not run its callback.
    if (!force && inside == m_HudIsInside) return;
    if (m_slideHudCor) {
        StopRoutine(m_slideHudCor);   // its callback goes with it
        m_slideHudCor = {};
    }
    m_HudShouldBeInside = inside;
    m_slideHudCor = StartRoutine(DoSlideHud(inside, std::move(callback)));
}

engine::Routine UICanvas::DoSlideHud(bool inside, std::function<void()> callback)
{
    UpdateLeftSideHUDHorizontalPositionings();
    // The list is fetched once, but the positions are read again each frame in the loop, so a row
    // added to the health bar during a slide still shifts the targets.
    const std::array<UIElementPositionning*, 5> elements = GetUIElementPositionings();
    float blend = 0.0f;
    while (blend < 1.0f) {
        // Uses unscaled time, so the slide also runs while game time is stopped. At 60 frames a
        // second the blend grows by 0.05 and takes 20 frames; at 30 it grows by 0.1 and takes 10,
        // a third of a second either way.
        blend += static_cast<float>(engine::Time::UnscaledDeltaTime()) * kSlideBlendPerSecond;
        if (blend > 1.0f - kSlideBlendSnap) blend = 1.0f;
        for (UIElementPositionning* p : elements) {
            if (!p) continue;
            // The start is the resting place on the other side, not where the element stands now.
            // From -100 to 20 at a blend of 0.25 gives -70.
            const engine::Vec2 from = p->GetPosition(!inside);
            const engine::Vec2 to = p->GetPosition(inside);
            engine::RectOf(p->GetObject()).SetAnchoredPosition({from.x + (to.x - from.x) * blend, from.y + (to.y - from.y) * blend});
        }
        co_await engine::NextFrame();
    }
    m_HudIsInside = inside;
    // Cleared before the callback so that the callback may start another slide; with the old
    // handle still there, SlideHud would try to stop the routine that is calling it.
    m_slideHudCor = {};
    if (callback) callback();
}

// A new request replaces the one still waiting, so the last delay given is the one that counts.
void UICanvas::RepositionButtons(float delaySeconds)
{
    if (m_repositionButtonsCor) StopRoutine(m_repositionButtonsCor);
    m_repositionButtonsCor = StartRoutine(DoRepositionButtons(delaySeconds));
}

engine::Routine UICanvas::DoRepositionButtons(float delaySeconds)
{
    co_await engine::WaitSeconds(delaySeconds);
    // The title and cutscene states are read after the wait, so the display is placed by what is
    // true then and not when the request was made.
    const bool titleActive = IsTitleScreenActive();
    // With no cutscene hook installed, the title screen alone decides.
    const bool cutsceneKeepsOut = s_Routing.cutsceneKeepsHudOutside && s_Routing.cutsceneKeepsHudOutside();
    const bool inside = !titleActive && !cutsceneKeepsOut;
    UpdateLeftSideHUDHorizontalPositionings();
    for (UIElementPositionning* p : GetUIElementPositionings()) {
        if (p) p->Reposition(inside);
    }
    // The elements were snapped without a slide, so both flags take the new side at once and a
    // later SlideHud compares against the right one.
    m_HudIsInside = inside;
    m_HudShouldBeInside = inside;
    m_repositionButtonsCor = {};
}

void UICanvas::SetMobilePauseButtonVisible(bool visible)
{
    FadeAlpha* fade = m_PauseButtonFade.Get();
    if (!fade) return;
    const float target = visible ? 1.0f : 0.0f;
    // Callers may ask for the same state many frames in a row; without this test each call would
    // start the fade over.
    if (fade->TargetAlpha() == target) return;
    const engine::CanvasGroup* group = m_PauseButtonObj ? m_PauseButtonObj->GetComponent<engine::CanvasGroup>() : nullptr;
    // The group's alpha is what is on screen, since ToggleHUD can set it directly. The fade's own
    // value stands in when there is no group.
    const float current = group ? group->Alpha() : fade->CurAlpha();
    if (visible) {
        fade->StopFade();
        // The time shrinks with the distance left, which keeps the speed the same: from an alpha
        // of 0.25 the fade takes three quarters of the full fade-in time. Fading out from 0.4
        // takes 0.4 of its full time.
        fade->StartFade(current, 1.0f, (1.0f - current) * kPauseButtonFadeInSeconds, 0.0f);
    } else {
        fade->StartFade(current, 0.0f, current * kPauseButtonFadeOutSeconds, 0.0f);
    }
}

void UICanvas::InitAdjustForPauseButtonElements()
{
    // The list is filled once, on first use. It holds the three elements that make room for the
    // pause button, and neither the button itself nor the right side.
    if (m_HasInitAdjustForPauseButtonElements) return;
    m_HasInitAdjustForPauseButtonElements = true;
    m_AdjustForPauseButtonElements = {m_HealthBarPositioning, m_GoldObjectPositioning, m_LeaderboardFlagPositioning};
}

// Glides the left column to its new edge after the touch layout changes, one step a call, until
// the request flag is cleared. A gap of 37 units falls below 3 on the 12th step and below 0.5 on
// the 20th, where it snaps.
void UICanvas::UpdateAdjustForPauseButton()
{
    // A slide moves the same elements, so the glide waits. The request stays set and is taken up
    // when the slide is over.
    if (!m_ShouldAdjustForPauseButton || IsSliding()) return;
    InitAdjustForPauseButtonElements();
    UpdateLeftSideHUDHorizontalPositionings();
    bool allNear = true;
    bool allArrived = true;
    for (const auto& handle : m_AdjustForPauseButtonElements) {
        UIElementPositionning* p = handle.Get();
        if (!p) continue;
        engine::RectTransform& rect = engine::RectOf(p->GetObject());
        const float target = p->GetPosition(m_HudIsInside).x;
        float x = rect.AnchoredPosition().x;
        x += (target - x) * kPauseButtonGlide;
        const bool arrived = std::abs(target - x) < kPauseButtonSnap;
        if (arrived) x = target;
        // One element still on its way keeps the request alive for the whole column; those already
        // there simply stay at their target.
        allArrived = allArrived && arrived;
        allNear = allNear && std::abs(target - x) < kPauseButtonNear;
        // Just x is changed, so the height set by UpdateLeftSideHUDVerticalPositionings is kept.
        rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
    }
    // Runs on several steps between near and arrived; the target test in
    // SetMobilePauseButtonVisible makes the repeats harmless.
    if (allNear) SetMobilePauseButtonVisible(ShouldShowMobilePauseButton());
    if (allArrived) m_ShouldAdjustForPauseButton = false;
}

// The setting is stored first because ShouldShowMobilePauseButton reads it back from the save, and
// the button and the left edges both depend on that answer. The column is not moved here; the flag
// lets it glide.
void UICanvas::ToggleIOSUI(bool active)
{
    SaveManager::SetInt(kIosUiKey, active ? 1 : 0);
    SaveManager::Save();
    SetMobilePauseButtonVisible(ShouldShowMobilePauseButton());
    UpdateLeftSideHUDHorizontalPositionings();
    m_ShouldAdjustForPauseButton = true;
}

// Saves nothing, unlike ToggleIOSUI: it looks at the touch state again, asks for the glide and
// tells the listeners of ControlsChanged.
void UICanvas::UpdateControllerPluggedIn()
{
    SetMobilePauseButtonVisible(ShouldShowMobilePauseButton());
    m_ShouldAdjustForPauseButton = true;
    ControlsChanged().Invoke();
}

engine::Event<>& UICanvas::ControlsChanged()
{
    // A local static is made on the first call, so listeners can subscribe before any canvas
    // exists, and one event serves them all.
    static engine::Event<> s_Event;
    return s_Event;
}

// A mobile platform shows the button whatever the save says; elsewhere the stored switch decides,
// and it counts as off when missing.
bool UICanvas::ShouldShowMobilePauseButton()
{
    return GameSessionController::MobilePlatform || SaveManager::GetInt(kIosUiKey, 0) == 1;
}

// Gives how far left the column must go to clear the screen, which grows with the health bar. A
// missing bar counts as 0 pips and gets the narrow distance.
float UICanvas::GetHealthBarOutsideDist() const
{
    const HealthBarObject* bar = m_HealthBar.Get();
    const int pips = bar ? bar->Bar().GetTotalPipsIncludingVeravas() : 0;
    if (pips < kNarrowBarPips) return kNarrowBarOutside;
    return kOutsidePerPip * static_cast<float>(pips) - kOutsidePerPipTrim;
}

// Sets the numbers and moves nothing: the new values show at the next slide, glide or Reposition.
// Call it after the pip count or the touch layout changes.
void UICanvas::UpdateLeftSideHUDHorizontalPositionings()
{
    const bool touch = ShouldShowMobilePauseButton();
    // Negative because the column leaves to the left. Ten pips with touch on give -138 - 37 =
    // -175.
    const float outsideX = -GetHealthBarOutsideDist() - (touch ? kTouchExtraOutside : 0.0f);
    if (UIElementPositionning* p = m_HealthBarPositioning.Get()) {
        p->left = touch ? kHealthBarLeftTouch : kHealthBarLeft;
        p->outsideOffset.x = outsideX;
    }
    if (UIElementPositionning* p = m_GoldObjectPositioning.Get()) {
        p->left = touch ? kGoldLeftTouch : kGoldLeft;
        p->outsideOffset.x = outsideX;
    }
    if (UIElementPositionning* p = m_LeaderboardFlagPositioning.Get()) {
        p->left = touch ? kHealthBarLeftTouch : kHealthBarLeft;
        p->outsideOffset.x = outsideX;
    }
    if (UIElementPositionning* p = m_PauseButtonPositioning.Get()) {
        // The pause button takes the health bar's whole offset, so the two travel the same
        // distance and leave together.
        if (UIElementPositionning* h = m_HealthBarPositioning.Get()) p->outsideOffset = h->outsideOffset;
    }
}

// Keeps the gem counter and the mode flag below the health bar's lowest row. Without
// updateInstantly the new heights are stored and wait for the next placement.
void UICanvas::UpdateLeftSideHUDVerticalPositionings(bool updateInstantly)
{
    const HealthBarObject* bar = m_HealthBar.Get();
    const float lowest = bar ? static_cast<float>(bar->Bar().GetLowestGroupLocalY()) : 0.0f;
    const bool comboBar = false;   // no combo bar until the armour effects
    if (UIElementPositionning* p = m_GoldObjectPositioning.Get()) {
        // Rows below the first have a negative y, so subtracting pushes the counter down: a lowest
        // row at -12 gives 36 + 12 = 48, and the flag 14 further at 62.
        p->top = kColumnGap - lowest;
        // During a slide the write is skipped, because DoSlideHud reads the new top itself and
        // sets the height on its next frame.
        if (updateInstantly && !IsSliding()) p->RepositionYOnly(m_HudIsInside);
    }
    if (UIElementPositionning* p = m_LeaderboardFlagPositioning.Get()) {
        p->top = kColumnGap - lowest + kFlagBelowGold + (comboBar ? kFlagBelowComboBar : 0.0f);
        if (updateInstantly && !IsSliding()) p->RepositionYOnly(m_HudIsInside);
    }
}

// Shows the numeral, the run flag or nothing for the given mode, then places the container again.
// The numeral and the flag share one spot, so each of the two cases hides the other's picture.
void UICanvas::SetLeftSideFlag(GameSessionController::GAME_MODE gameMode)
{
    using Mode = GameSessionController::GAME_MODE;
    engine::SceneObject* container = m_LeaderboardFlagContainer.Get();
    switch (gameMode) {
    case Mode::ZIROVEMARE: {
        if (container) container->SetActive(true);
        if (m_LeaderboardFlag) m_LeaderboardFlag->GetObject().SetActive(false);
        if (m_WhiteFilter) m_WhiteFilter->SetEnabled(false);
        if (engine::SceneObject* symbol = m_ZirovemareSymbol.Get()) {
            symbol->SetActive(true);
            const int level = DifficultySettings::DifficultyLevel();
            // Turns on one numeral and off the rest. A level outside 1 to 10 matches no child, so
            // no numeral is shown.
            for (int i = 0; i < symbol->ChildCount(); ++i) symbol->Child(i)->SetActive(i + 1 == level);
        }
        break;
    }
    case Mode::LEADERBOARD_RUN: {
        if (container) container->SetActive(true);
        if (m_ZirovemareSymbol) m_ZirovemareSymbol->SetActive(false);
        if (engine::UiImage* flag = m_LeaderboardFlag.Get()) {
            flag->GetObject().SetActive(true);
            const bool weekly = GameSessionController::LeaderboardChallenge == GameSessionController::LEADERBOARD_CHALLENGE::WEEKLY_RUN;
            flag->SetSprite(engine::SpriteLibrary::Get(weekly ? m_WeeklyRunFlagSprite : m_DailyRunFlagSprite));
            // The size is taken from the picture just set, so this must follow SetSprite; it
            // replaces the 14 by 14 given when the flag was built.
            flag->SetNativeSize();
            engine::Log::Info(std::string("hud: the leaderboard flag shows the ") + (weekly ? "weekly" : "daily") + " run");
        }
        SoundManager::Play(kFlagAppearSound, kFlagSoundVolume);
        // Two flashes at once would both write the filter's alpha, so the old one is stopped
        // before the new one starts at full white.
        if (IsRunning(m_WhiteFlashCor)) StopRoutine(m_WhiteFlashCor);
        m_WhiteFlashCor = StartRoutine(WhiteFlash());
        const CameraController* cam = CameraController::Instance();
        const StageController* stage = StageController::Instance();
        // WIDTH is half the view, as DoSwipeScreen doubles it to cover the screen. A container at
        // or left of -WIDTH is parked outside, and shaking it would show nothing.
        if (container && cam && engine::RectOf(*container).AnchoredPosition().x > -cam->WIDTH && stage &&
            stage->Timer() > kFlagShakeAfterSteps) {
            if (Shake* shake = container->GetComponent<Shake>()) shake->StartShake(4.0f, 4.0f, false, 1.3f, 0.87f);
        }
        break;
    }
    case Mode::NORMAL:
        if (container) container->SetActive(false);
        break;
    }
    // Placed after every mode change, since the touch layout or the health bar rows may have
    // changed while the container was hidden.
    UpdateLeaderboardFlagPosition();
}

// Both sets of numbers are brought up to date before Reposition uses them. The instant vertical
// update also moves the gem counter, not just the flag.
void UICanvas::UpdateLeaderboardFlagPosition()
{
    UpdateLeftSideHUDHorizontalPositionings();
    UpdateLeftSideHUDVerticalPositionings(true);
    if (UIElementPositionning* p = m_LeaderboardFlagPositioning.Get()) p->Reposition(m_HudIsInside);
}

engine::Routine UICanvas::WhiteFlash()
{
    engine::UiImage* filter = m_WhiteFilter.Get();
    if (!filter) co_return;
    filter->SetEnabled(true);
    m_WhiteFlashFrames = 0;
    // Falls by 0.06 a frame from 1, so it draws 17 frames, the last at 0.04. The next value would
    // be -0.02, and the lines after the loop leave the filter clear and disabled instead.
    for (float alpha = 1.0f; alpha > 0.0f; alpha -= kWhiteFlashStep) {
        filter->SetColor({1.0f, 1.0f, 1.0f, alpha});
        ++m_WhiteFlashFrames;
        co_await engine::NextFrame{};
    }
    filter->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    filter->SetEnabled(false);
}

// The pointer belongs to the bar's object and should not be kept past it; null means there is no
// bar.
HealthBar* UICanvas::PlayerHealthBar() { return m_HealthBar ? &m_HealthBar->Bar() : nullptr; }
// Not null while the boss bar is merely hidden, since hiding it deactivates the object and leaves
// it in place.
HealthBar* UICanvas::BossHealthBar() { return m_BossHealthBar ? &m_BossHealthBar->Bar() : nullptr; }

bool UICanvas::IsSpecialFoodActive(std::string_view specialFood) const
{
    const HealthBarObject* bar = m_HealthBar.Get();
    if (!bar) return false;
    // Asked by the food's suffix; a whole item id is taken as it is.
    constexpr std::string_view kPrefix = HealthBar::SpecialFood::kIdPrefix;
    // substr cuts the length to fit, so a name shorter than the prefix is fine here; it fails the
    // comparison and gets the prefix added.
    if (specialFood.substr(0, kPrefix.size()) == kPrefix) return bar->Bar().IsSpecialFoodActive(specialFood);
    return bar->Bar().IsSpecialFoodActive(std::string(kPrefix) + std::string(specialFood));
}

// Each call starts its own routine and cancels none, so two calls give two banners at their own
// times.
void UICanvas::DisplayStageNameWithDelay(std::string text, float delaySeconds, bool zirovemareStyle, bool bonusStageStyle)
{
    // Everything is passed as a parameter, so the routine owns its copy of the text after this
    // call has returned. The banner is looked up after the wait, and a missing one is skipped.
    StartRoutine([](UICanvas* self, std::string t, float d, bool z, bool b) -> engine::Routine {
        co_await engine::WaitSeconds(d);
        if (StageName* banner = self->m_StageName.Get()) banner->DisplayName(t, z, b);
    }(this, std::move(text), delaySeconds, zirovemareStyle, bonusStageStyle));
}

void UICanvas::ShowEndOfRunPanel()
{
    if (EndOfRunPanel* panel = m_EndOfRunPanel.Get()) panel->ShowPanel();
}

void UICanvas::ShowBossHealthBar()
{
    HealthBarObject* boss = m_BossHealthBar.Get();
    if (!boss) return;
    boss->GetObject().SetActive(true);
    // A boss that arrives while the display is hidden gets an active but clear bar, which
    // ToggleHUD can then make visible.
    if (auto* g = boss->GetObject().GetComponent<engine::CanvasGroup>()) g->SetAlpha(SaveManager::GetInt(kHideHudKey, 0) == 1 ? 0.0f : 1.0f);
}

// Hides the bar at once; FlashAndHideBossHealthBar leaves the ending to the bar's own flash.
void UICanvas::HideBossHealthBar()
{
    if (HealthBarObject* boss = m_BossHealthBar.Get()) boss->GetObject().SetActive(false);
}

void UICanvas::FlashAndHideBossHealthBar()
{
    if (HealthBarObject* boss = m_BossHealthBar.Get()) boss->Bar().FlashAndHideBossHealthBar();
}

void UICanvas::UpdateBossHealthTotalSlots(int totalPerm, int totalTemp, int totalPermWithoutZirovemare)
{
    if (HealthBarObject* boss = m_BossHealthBar.Get()) boss->Bar().UpdateNumberOfPips(totalPerm, totalTemp, true, totalPermWithoutZirovemare);
}

void UICanvas::UpdateBossHealthBar(int health)
{
    // A last blow can take health below zero, so -3 is drawn as 0 pips.
    if (HealthBarObject* boss = m_BossHealthBar.Get()) boss->Bar().UpdatePipSprites(std::max(health, 0));
}

// Covers the screen in black, runs the callback while nothing can be seen, then moves the cover
// off on the far side. speed is in canvas units a fixed step and must be above zero, or the cover
// never arrives.
void UICanvas::SwipeScreen(std::function<void()> callback, bool movingUp, float speed, float pauseSeconds)
{
    if (m_SwipeCor) {
        StopRoutine(m_SwipeCor);
        m_SwipeCor = {};
    }
    // A stopped routine does not reach its own clean-up, so its cover has to be destroyed here or
    // it would stay on screen. The old callback is lost if it had not run yet.
    if (engine::SceneObject* old = m_SwipeObject.Get()) engine::Destroy(old);
    m_SwipeObject = {};
    m_SwipeCor = StartRoutine(DoSwipeScreen(std::move(callback), movingUp, speed, pauseSeconds));
}

engine::Routine UICanvas::DoSwipeScreen(std::function<void()> callback, bool movingUp, float speed, float pauseSeconds)
{
    CameraController* cam = CameraController::Instance();
    // WIDTH and HEIGHT are half sizes, hence the doubling. Without a camera both are 0, so the
    // movement loops are skipped but the pause and the callback still happen.
    const float width = cam ? cam->WIDTH * 2.0f : 0.0f;
    const float height = cam ? cam->HEIGHT * 2.0f : 0.0f;
    // Added as the newest child, so it draws over the screens that Build made.
    engine::SceneObject& cover = GetObject().CreateChild("Screen swipe");
    m_SwipeObject = &cover;
    engine::RectTransform& rect = engine::RectOf(cover);
    rect.SetSizeDelta({width, height});
    cover.AddComponent<engine::UiImage>().SetColor(engine::Color::Black());
    const float dir = movingUp ? 1.0f : -1.0f;
    float y = -dir * height;
    rect.SetAnchoredPosition({0.0f, y});
    // Multiplying by dir lets one test serve both directions, as dir * y climbs from -height to 0
    // either way. With a height of 270 and a speed of 30 that takes 9 steps.
    while (dir * y < 0.0f) {
        co_await engine::NextFixedStep();
        y += dir * speed;
        rect.SetAnchoredPosition({0.0f, y});
    }
    // Removes any overshoot so the cover fits exactly: at a speed of 40 the seventh step from -270
    // lands on 10, which would leave a strip open.
    y = 0.0f;
    rect.SetAnchoredPosition({0.0f, y});
    co_await engine::WaitRealSeconds(pauseSeconds);
    if (callback) callback();
    // Gives the callback's changes one frame under the cover before it starts to move away.
    co_await engine::NextFrame();
    const float target = dir * height;
    while (dir * y < dir * target) {
        co_await engine::NextFixedStep();
        y += dir * speed;
        rect.SetAnchoredPosition({0.0f, y});
    }
    engine::Destroy(&cover);
    // Cleared so that the next SwipeScreen does not destroy this cover again or stop a routine
    // that has ended.
    m_SwipeObject = {};
    m_SwipeCor = {};
}

bool UICanvas::IsTitleScreenActive() const
{
    // An installed routing hook overrules the canvas's own title screen, whatever state that
    // screen is in.
    if (s_Routing.isTitleScreenActive) return s_Routing.isTitleScreenActive();
    return m_TitleScreen && m_TitleScreen->GetObject().ActiveSelf();
}

void UICanvas::OpenNewItemUI(const UpgradeItem& item, bool willFreezeGame, std::function<void()> onClose, bool playSound)
{
    OpenNewItemUI(item, willFreezeGame, std::move(onClose), playSound, NewItemBoxLook{});
}

void UICanvas::OpenNewItemUI(const UpgradeItem& item, bool willFreezeGame, std::function<void()> onClose, bool playSound,
                             const NewItemBoxLook& look)
{
    NewItem* box = m_NewItemBox.Get();
    if (!box) {
        engine::Log::Error("canvas: no new-item box for item '" + item.m_ID + "'");
        // The caller may be waiting for the box to close before it goes on, so a missing box
        // counts as closed at once.
        if (onClose) onClose();
        return;
    }
    box->Open(item, willFreezeGame, std::move(onClose), playSound, look.topScreen, look.showTypeInfo, look.inOverworld,
              look.showTypeAsUnlock);
}

bool UICanvas::IsNewItemBoxActive() const
{
    const NewItem* box = m_NewItemBox.Get();
    // Looks at the parents too, so a box that is switched on under a hidden parent does not count
    // as open.
    return box && box->GetObject().ActiveInHierarchy();
}
