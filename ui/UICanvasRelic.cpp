// The canvas's relic slot: what it shows, when the relic may be used, the refusal feedback, the mud
// cover of a grimey relic and the collect trails into the slot and the magic counter.
#include <algorithm>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Templates.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/util/Utilities.hpp"
#include "gear/relics/wands/FireRod.hpp"
#include "gear/relics/held/FishingRod.hpp"
#include "gear/relics/wands/WindRod.hpp"
#include "gear/relics/thrown/Trowel.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "levelgen/generator/SpecialRoomType.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "save/DigResults.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "ui/UICanvas.hpp"
#include "foundation/text/TextComponent.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/MagicUpgradeEffect.hpp"
#include "ui/hud/RelicContainerShake.hpp"
#include "ui/hud/TrailEffectSequence.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"
#include "ui/widgets/ButtonGlyphs.hpp"
#include "ui/widgets/SimpleButton.hpp"

namespace {
// Compared with m_ID in UpdateItem, so it must match the item data letter for letter.
// SetRelicLevelImage spells the same ID again inside its sprite name.
constexpr std::string_view kBlitzsharpner = "BLITZSHARPER";
// Mud indices 0, 1 and 2 each have a picture. Reaching 3 means the relic is clean, and the canvas
// then stores -1 for "no mud".
constexpr int kMudLayers = 3;
constexpr std::string_view kGrimeyFeat = "GRIMEY";
constexpr int kBlitzLevels = 5;
constexpr engine::Color kGreyIcon{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::Color kGreyMud{0.75f, 0.75f, 0.75f, 1.0f};
constexpr float kMenuVolume = 0.7f;
// Direction, speed and smoothing are shared by the relic trail and the magic counter trail, so a
// change here alters both flights.
constexpr engine::Vec3 kTrailDirection{-1.0f, -1.0f, 0.0f};
constexpr float kTrailSpeed = 20.0f;
constexpr float kTrailSmoothing = 11.0f;
constexpr engine::Vec2 kMagicTargetOffset{-22.0f, -7.0f};
// The reveal of a grimey relic: two white pops, then twinkles three steps apart around the box.
constexpr int kRevealPops = 2;
constexpr int kTwinkleGapSteps = 3;
constexpr float kTwinkleSpreadX = 32.0f;
constexpr float kTwinkleSpreadY = 28.0f;
constexpr float kTwinkleSize = 3.0f;

// Picks the sprite name in order: the fishing rod's own in or out picture, then the item's
// m_ItemButtonSprite, then a name built from the ID. Without a hero, or with no rod found on him,
// the fishing rod takes the same path as other items.
std::string IconSprite(const UpgradeItem& item)
{
    // The rod's icon tells whether it is out.
    if (item.m_ID == FishingRod::kRelicId) {
        const Player* hero = StageController::CurrentHero();
        if (const FishingRod* rod = hero ? FishingRod::Find(*hero) : nullptr) return rod->m_IconSprites[rod->IsOut() ? 1 : 0];
    }
    return item.m_ItemButtonSprite.empty() ? "relic icon " + item.m_ID : item.m_ItemButtonSprite;
}

std::string MudSprite(int index) { return "relic mud " + std::to_string(index); }

// An element's pivot in the canvas root's frame (from the root's centre, as the trails fly).
engine::Vec2 CanvasPosition(engine::SceneObject& object, engine::SceneObject& root)
{
    // Both positions are taken in canvas space and subtracted, so the result stays right wherever
    // the root itself sits.
    return engine::RectOf(object).CanvasPosition() - engine::RectOf(root).CanvasPosition();
}

// Gives null without a player 1 inventory, so callers test the result before using it. Even a held
// relic may have no Item(), which is tested separately.
RelicCollectible* HeldRelic()
{
    return Inventory::Player1Inventory ? Inventory::Player1Inventory->CurrentRelic() : nullptr;
}
} // namespace

void UICanvasDeath::UpdateItemState() { m_Canvas.UpdateItemState(); }

// Takes one snapshot of the game for RelicRules, which the three Should... methods below put their
// questions to. Facts whose source is absent, such as a stage without a hero, keep the defaults of
// RelicUseFacts.
RelicUseFacts UICanvas::RelicFacts() const
{
    RelicUseFacts f;
    f.itemShopState = m_ItemShopState;
    f.shopOrDialogueOrNewItemBoxOpen = IsNewItemBoxActive();
    f.paused = GamePaused();
    f.rouletteRunning = m_ShowingRoulette;
    if (const CameraController* camera = CameraController::Instance()) f.cameraPanning = camera->Panning();
    f.stageNumber = StageLink::StageNumber();
    const StageController* stage = StageController::Instance();
    if (const Player* hero = stage ? stage->m_Player : nullptr) {
        f.insideWarpDoor = hero->m_InsideWarpDoor;
        f.heroInBlockingState = hero->IsState(Player::INSIDE_CELL) || hero->IsState(Player::PHASING) ||
                                hero->IsState(Player::SMALL) || hero->IsState(Player::SHRINK) ||
                                hero->IsState(Player::INSIDE_COFFER) || hero->HasGroundCallback();
        f.heroesDead = hero->IsDead();
        f.heroInsideCoffer = hero->IsState(Player::INSIDE_COFFER);
        f.heroHasMobileGear = hero->m_MobileGear.Get() != nullptr;
        f.heroPlaysRelicDud = hero->GetCurrentAnimation() == "relic dud";
    }
    // -1 marks a missing inventory and keeps it distinct from a relic that has run down to 0
    // magic.
    f.magic = Inventory::Player1Inventory ? Inventory::GetCurrentMagic(1) : -1;
    if (const RelicCollectible* relic = HeldRelic(); relic && relic->Item()) {
        f.relicId = relic->Item()->m_ID;
        f.magicTotal = relic->Item()->m_MagicTotal;
    }
    const ItemsRunState run = ItemsRunLink::Current();
    const auto type = static_cast<SpecialRoomType>(run.levelSpecialType);
    // The room type is only meaningful when hasLevel is set, so that is tested first.
    f.blockedRoom = run.hasLevel && (type == SpecialRoomType::BOSS_CONNECTION || type == SpecialRoomType::VAULT_ENTRANCE ||
                                     type == SpecialRoomType::TOMB_ROOM);
    // A level's magic zone counts only while there is a level; the stage's well counts on its own.
    f.infiniteMagic = (run.hasLevel && run.levelIsInfiniteMagicZone) || run.stageIsInfiniteMagicWell;
    f.swapAnimationPlaying = SwapAnimationPlaying();
    f.fireRodsOut = FireRod::TotalPlayerFireRods;
    f.windRodsOut = WindRod::TotalPlayerWindRods;
    f.trowelsOut = Trowel::TotalTrowels;
    // The hook runs last and gets the filled facts by reference, so whatever it writes overrides
    // the values gathered above.
    if (s_RelicFactsHook) s_RelicFactsHook(f);
    return f;
}

bool UICanvas::ShouldItemBeActiveBase(bool ignorePause) const { return RelicRules::ActiveBase(RelicFacts(), ignorePause); }
bool UICanvas::ShouldItemBeUseable() const { return RelicRules::Useable(RelicFacts()); }
bool UICanvas::ShouldItemBeSwappable(bool ignorePause) const { return RelicRules::Swappable(RelicFacts(), ignorePause); }

bool UICanvas::CurrentItemShouldShowEmpty() const
{
    // A relic still flying into the slot shows after its trail.
    return !m_CurrentItem || IsCollectingRelic();
}

// Makes the slot match the given item; null empties it. The mud index is read again from the held
// relic on each call, so a change of mud must reach the relic before this runs.
void UICanvas::UpdateItem(const UpgradeItem* item)
{
    // Mud is hidden and its index dropped before anything else, so the early return for an empty
    // slot can't leave the last relic's mud on screen.
    if (m_RelicMudCover) m_RelicMudCover->GetObject().SetActive(false);
    m_MudCoverIndex = -1;
    m_CurrentItem = item;
    RelicCollectible* held = HeldRelic();
    if (item && held && held->IsGrimey()) m_MudCoverIndex = held->MudCoverIndex();
    // This test also covers a null item, which is why the code after the return can dereference
    // item freely. A relic still in flight leaves here too and so isn't counted as wielded until
    // the trail's landing calls UpdateItem again.
    if (CurrentItemShouldShowEmpty()) {
        if (m_ItemSymbol) m_ItemSymbol->SetEnabled(false);
        if (m_RelicLevel) m_RelicLevel->GetObject().SetActive(false);
        UpdateMagicCounter();
        UpdateItemState();
        return;
    }
    if (m_MudCoverIndex >= 0 && m_RelicMudCover) {
        m_RelicMudCover->SetSprite(engine::SpriteLibrary::Get(MudSprite(m_MudCoverIndex)));
        m_RelicMudCover->GetObject().SetActive(true);
    }
    if (m_ItemSymbol) {
        m_ItemSymbol->SetSprite(engine::SpriteLibrary::Get(IconSprite(*item)));
        m_ItemSymbol->GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
        m_ItemSymbol->SetNativeSize();
        m_ItemSymbol->SetEnabled(true);
    }
    const bool blitz = item->m_ID == kBlitzsharpner;
    // The level badge stays hidden under mud, so a grimey relic doesn't give its level away.
    if (m_RelicLevel) m_RelicLevel->GetObject().SetActive(blitz && m_MudCoverIndex < 0);
    if (blitz) {
        // An unset level on the held relic starts at 1.
        int level = 1;
        if (held) {
            // The starting level is written back to the relic, not just shown, so later readers of
            // the multiplier find 1 instead of 0.
            if (held->m_BlitzSharpnerMultiplier == 0) held->m_BlitzSharpnerMultiplier = 1;
            level = held->m_BlitzSharpnerMultiplier;
        }
        // Runs after the general icon was set, because it replaces that icon with the one for the
        // level.
        SetRelicLevelImage(level);
    }
    UpdateMagicCounter();
    UpdateItemState();
    CountRelicWielded(*item);
}

// Safe to call on every slot refresh: the saved bit and the run's set of IDs make repeats count
// nothing. A relic without an index in the inventory gets -1 and skips the lifetime part, but
// still counts for the run.
void UICanvas::CountRelicWielded(const UpgradeItem& item)
{
    // Lifetime once per relic and save slot, the run once per relic and canvas.
    const int bit = Inventory::Player1Inventory ? Inventory::Player1Inventory->GetItemIndex(item) : -1;
    DigResults* stats = DigResults::Instance();
    if (bit >= 0 && !SaveManager::GetBitValue(kUsedItemsKey, bit) && stats) stats->OnRelicsWielded(1);
    // The insert comes first in the condition, so the ID is recorded for the run even when there
    // is no DigResults to count it.
    if (runUsedRelicIDs.insert(item.m_ID).second && stats) stats->OnRelicsWieldedRun(1);
    // The bit is set only after the lifetime test above has read it; set earlier, a first use
    // would look like a repeat.
    if (bit >= 0) SaveManager::SetBitValue(kUsedItemsKey, bit, true);
}

// The slot shows the blitzsharpener's new level at once; the badge's pop and shake are not drawn yet.
void UICanvas::UpdateBlitzsharpnerItem() { UpdateItem(m_CurrentItem); }

// UpdateItem reads the multiplier from the held relic, so the level must already be lowered there
// when this is called.
void UICanvas::DowngradeBlitzsharpnerItem() { UpdateItem(m_CurrentItem); }

// Levels outside 1 to 5 are pulled to the nearest end: 0 shows level 1 and 7 shows level 5. Level
// 3 gives "relic level 3" for the badge and "relic icon BLITZSHARPER 3" for the icon.
void UICanvas::SetRelicLevelImage(int lvl)
{
    lvl = std::clamp(lvl, 1, kBlitzLevels);
    if (m_RelicLevel) m_RelicLevel->SetSprite(engine::SpriteLibrary::Get("relic level " + std::to_string(lvl)));
    if (m_ItemSymbol) {
        m_ItemSymbol->SetSprite(engine::SpriteLibrary::Get("relic icon BLITZSHARPER " + std::to_string(lvl)));
        m_ItemSymbol->SetNativeSize();
    }
}

bool UICanvas::GamePaused() const
{
    // An installed routing hook decides alone. Without one the stage controller is asked, and with
    // no stage the game counts as running.
    return s_Routing.isPaused ? s_Routing.isPaused() : (StageController::Instance() && StageController::Instance()->IsPaused());
}

// The light refresh for when the item is the same but its surroundings changed: it redoes the
// tints and the fishing rod's picture, and leaves mud, level and wield counts alone.
void UICanvas::UpdateItemState()
{
    if (m_CurrentItem && m_CurrentItem->m_ID == FishingRod::kRelicId && m_ItemSymbol && !CurrentItemShouldShowEmpty()) {
        m_ItemSymbol->SetSprite(engine::SpriteLibrary::Get(IconSprite(*m_CurrentItem)));
    }
    SetItemButton();
    UpdateConjurersCoatUIColors();
}

bool UICanvas::SwapAnimationPlaying() const
{
    Animated* frame = m_RelicContainer_ConjurersCoat.Get();
    // The frame must be visible as well as unfinished; otherwise a frame hidden halfway through
    // its swap would report a swap that never ends.
    return frame && frame->GetObject().ActiveInHierarchy() && frame->GetCurrentAnimation() == kSwapAnimation && !frame->HasFinished();
}

void UICanvas::SetConjurersCoatUIActive(bool isActive)
{
    if (engine::UiImage* box = m_RelicContainer.Get()) {
        const std::string& sprite = m_RelicContainer_CC_Sprites[isActive ? 1 : 0];
        box->SetSprite(sprite.empty() ? nullptr : engine::SpriteLibrary::Get(sprite));
    }
    if (Animated* frame = m_RelicContainer_ConjurersCoat.Get()) frame->GetObject().SetActive(isActive);
    UpdateConjurersCoatPrompt(isActive);
    // Comes after the frame was switched, because the swap fact behind the tints depends on
    // whether the frame is active.
    UpdateItemState();
}

// Turns all three prompt elements off first and then on again only for the control scheme in use,
// so key and touch prompts never show together after a change of device.
void UICanvas::UpdateConjurersCoatPrompt(bool isActive)
{
    engine::UiImage* prompt = m_RelicContainer_SwapPrompt.Get();
    engine::UiImage* touchPrompt = m_RelicContainer_SwapPrompt_iOS.Get();
    SimpleButton* touchButton = m_SwapItemButton_iOS.Get();
    if (prompt) prompt->GetObject().SetActive(false);
    if (touchPrompt) touchPrompt->GetObject().SetActive(false);
    if (touchButton) touchButton->setActive(false);
    if (!isActive) return;
    PlayerInput* input = PlayerInput::instance;
    // Touch is chosen when the input service reports something other than KEYS, or when the saved
    // setting is 1. Without an input service the setting alone decides.
    const bool touch = (input && input->ControlType() != PlayerInput::CONTROL_TYPE::KEYS) || SaveManager::GetInt(kIosUiKey, 0) == 1;
    if (touch) {
        if (touchPrompt) touchPrompt->GetObject().SetActive(true);
        if (touchButton) touchButton->setActive(!GamePaused());
    } else if (prompt) {
        prompt->GetObject().SetActive(true);
        ButtonGlyphs::SetSpriteForAction(input ? input->InputPlayer() : nullptr, kSwapAction, *prompt, 0, true);
    }
}

// The frame fades only for want of relics, while the prompt also fades when swapping is blocked
// right now. With enough relics but a blocked swap, the frame has alpha 1 and the prompt
// kCantSwapAlpha.
void UICanvas::UpdateConjurersCoatUIColors()
{
    const bool enough = Inventory::Player1Inventory && Inventory::Player1Inventory->HasEnoughRelicsToSwap();
    const engine::Color frameColor{1.0f, 1.0f, 1.0f, enough ? 1.0f : kCantSwapAlpha};
    const engine::Color promptColor{1.0f, 1.0f, 1.0f, enough && ShouldItemBeSwappable(false) ? 1.0f : kCantSwapAlpha};
    if (Animated* frame = m_RelicContainer_ConjurersCoat.Get()) {
        if (auto* image = frame->GetObject().GetComponent<engine::UiImage>()) image->SetColor(frameColor);
    }
    for (engine::UiImage* prompt : {m_RelicContainer_SwapPrompt.Get(), m_RelicContainer_SwapPrompt_iOS.Get()}) {
        if (!prompt) continue;
        prompt->SetColor(promptColor);
        // Only the key prompt carries a key label, which is a separate element and needs the same
        // tint.
        if (prompt == m_RelicContainer_SwapPrompt.Get()) ButtonGlyphs::KeyLabel(*prompt).SetColor(promptColor);
    }
}

void UICanvas::SetItemButton()
{
    const bool usable = ShouldItemBeUseable();
    m_ItemButtonInteractable = usable;
    // During the roulette the pictures stay white although the button may be unusable, so the tint
    // can't stand in for m_ItemButtonInteractable.
    const bool white = usable || m_ShowingRoulette;
    if (m_ItemSymbol) m_ItemSymbol->SetColor(white ? engine::Color::White() : kGreyIcon);
    if (m_RelicMudCover) m_RelicMudCover->SetColor(white ? engine::Color::White() : kGreyMud);
}

void UICanvas::CantUseItemFeedback()
{
    if (m_RelicContainerShake) m_RelicContainerShake->Shake();
    if (SoundManager* sm = SoundManager::Instance()) {
        // Stopping the sound first makes a quick second refusal start it afresh.
        sm->StopSound(kCantUseSound);
        sm->PlaySound(kCantUseSound, kMenuVolume);
    }
}

void UICanvas::SetItemShopState(bool inShop)
{
    // Stored before the refresh, since RelicFacts reads this member when the button is worked out
    // again.
    m_ItemShopState = inShop;
    UpdateItemState();
}

// Scrubs one layer, or all of them. From index 0, single calls give 1, then 2, then 3, which
// reaches kMudLayers and reveals the relic; clearing all at once jumps from 0 to 100 and reveals
// it immediately.
void UICanvas::ClearMudCover(bool clearAllAtOnce)
{
    if (m_MudCoverIndex < 0) return;   // nothing to scrub
    m_MudCoverIndex += clearAllAtOnce ? 100 : 1;
    RelicCollectible* held = HeldRelic();
    if (m_MudCoverIndex >= kMudLayers) {
        m_MudCoverIndex = -1;
        if (m_RelicMudCover) m_RelicMudCover->GetObject().SetActive(false);
        SoundManager::Play(kGrimeRevealSound, kMenuVolume);
        StartRoutine(GrimeyRevealEffect());
        if (held && held->Item()) {
            // A revealed relic comes with full magic.
            bool changed = false;
            // Asks for the gap between the relic's maximum and the current magic: with a maximum
            // of 8 and 3 left, the change is 5.
            Inventory::ChangeCurrentMagic(Inventory::GetMaxMagicForItem(*held->Item(), 1) - Inventory::GetCurrentMagic(1), changed, 1,
                                          true);
            if (Inventory::Player1Inventory) Inventory::Player1Inventory->CheckForPickupRelicFirstTime(*held->Item(), true);
        }
        // Washing it clean in one go earns the feat.
        const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
        if (clearAllAtOnce && hooks.unlockFeat) hooks.unlockFeat(std::string(kGrimeyFeat));
    } else if (m_RelicMudCover) {
        m_RelicMudCover->SetSprite(engine::SpriteLibrary::Get(MudSprite(m_MudCoverIndex)));
    }
    // The relic must get the new index before UpdateItem, which resets the canvas's copy and reads
    // it back from the relic. In the other order the scrubbed layer would return.
    if (held) held->SetItem(held->Item(), m_MudCoverIndex);
    UpdateItem(m_CurrentItem);
}

// Runs over fixed steps beside the game, so the overlay may vanish between steps; its handle is
// tested again on every pass. With no overlay the pops are skipped and the twinkles still come.
engine::Routine UICanvas::GrimeyRevealEffect()
{
    SpawnGrimeyTwinkle();
    for (int pop = 0; pop < kRevealPops; ++pop) {
        UIOverlayPopOn* overlay = m_RelicWhiteOverlay.Get();
        if (!overlay) break;
        overlay->StartPopOn();
        // Waits at least one step before asking whether the pop is finished, so each pop gets time
        // to run.
        do {
            co_await engine::NextFixedStep{};
        } while (m_RelicWhiteOverlay && !m_RelicWhiteOverlay->IsFinished());
    }
    SpawnGrimeyTwinkle();
    // Starts at 2 because one twinkle was made before the pops and one after them; the total comes
    // to kGrimeyTwinkles.
    for (int i = 2; i < kGrimeyTwinkles; ++i) {
        for (int step = 0; step < kTwinkleGapSteps; ++step) co_await engine::NextFixedStep{};
        SpawnGrimeyTwinkle();
    }
}

void UICanvas::SpawnGrimeyTwinkle()
{
    engine::SceneObject& root = GetObject();
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive to the end of the method.
    const std::string& name = m_GearCounter ? m_GearCounter->m_TrailImage : std::string();
    engine::SceneObject* twinkle = name.empty() ? nullptr : engine::Templates::TryInstantiate(name, {}, &root);
    if (!twinkle) {
        // No twinkle art yet: the trail's own small fading spark.
        twinkle = &root.CreateChild("grimey twinkle");
        engine::RectOf(*twinkle).SetSizeDelta({kTwinkleSize, kTwinkleSize});
        auto& image = twinkle->AddComponent<engine::UiImage>();
        // The spark is decoration and must not catch pointer input meant for the elements beneath
        // it.
        image.SetRaycastTarget(false);
        twinkle->AddComponent<TrailParticle>();
    } else if (auto* image = twinkle->GetComponent<engine::UiImage>()) {
        image->SetNativeSize();
    }
    engine::Vec2 at{};
    // Without the overlay the twinkles scatter around the root's centre. With it at (100, 50), x
    // falls between 68 and 132 and y between 22 and 78.
    if (m_RelicWhiteOverlay) at = CanvasPosition(m_RelicWhiteOverlay->GetObject(), root);
    // Cosmetic: the system generator, never the run's.
    at.x += Utilities::srand(-kTwinkleSpreadX, kTwinkleSpreadX);
    at.y += Utilities::srand(-kTwinkleSpreadY, kTwinkleSpreadY);
    engine::RectOf(*twinkle).SetAnchoredPosition(at);
    ++m_GrimeyTwinklesMade;
}

// startPos is in the canvas root's frame, like the target worked out here. While the trail moves,
// IsCollectingRelic can keep the slot empty; the landing then fills it.
void UICanvas::StartAddingSequenceForRelic(engine::Vec3 startPos, RelicCollectible& relic, std::function<void()> callback,
                                           bool useGenieParticle)
{
    engine::Vec2 target{};
    if (m_RelicContainer) target = CanvasPosition(m_RelicContainer->GetObject(), GetObject());
    TrailEffectSequence& trail = TrailEffectSequence::Create(GetObject());
    m_TrailForRelic = &trail;
    // The landing comes later, when the relic or the canvas may be gone, so the closure holds
    // handles and not references.
    engine::Handle<RelicCollectible> relicHandle(&relic);
    engine::Handle<UICanvas> self(this);
    trail.Launch(useGenieParticle ? "genie trail particle" : m_TrailImageForRelic, startPos, {target.x, target.y, 0.0f}, kTrailDirection,
                 kTrailSpeed, kTrailSmoothing, [callback = std::move(callback), relicHandle, self] {
                     // The caller's callback goes first, and only then are the handles resolved,
                     // so anything it does to the relic or the canvas is taken into account.
                     if (callback) callback();
                     UICanvas* canvas = self.Get();
                     RelicCollectible* r = relicHandle.Get();
                     // The slot is filled only if this relic is still the held one; a swap during
                     // the flight must not bring the old picture back.
                     if (!canvas || !r || HeldRelic() != r) return;
                     // Cleared before UpdateItem, which would otherwise still see a relic on its
                     // way and could leave the slot empty.
                     canvas->m_TrailForRelic = {};
                     canvas->UpdateItem(r->Item());
                 });
}

bool UICanvas::IsCollectingRelic() const { return static_cast<bool>(m_TrailForRelic) && m_TrailForRelic->m_MoveTimer >= 1; }

// Aims beside the magic text: a text at (100, 40) gives the target (78, 33). Without the text the
// trail ends at the root's centre.
engine::Vec2 UICanvas::MagicCounterTarget()
{
    if (!m_MagicText) return {};
    return CanvasPosition(m_MagicText->GetObject(), GetObject()) + kMagicTargetOffset;
}

void UICanvas::StartAddingSequenceForMagicCounter(engine::Vec3 startPos, const UpgradeItem& item, std::function<void()> callback)
{
    const engine::Vec2 target = MagicCounterTarget();
    TrailEffectSequence& trail = TrailEffectSequence::Create(GetObject());
    m_TrailForMagicCounter = &trail;
    // The closure keeps a plain pointer, so the item must stay alive until the trail lands.
    const UpgradeItem* itemPtr = &item;
    engine::Handle<UICanvas> self(this);
    trail.Launch(m_TrailImageForMagicCounter, startPos, {target.x, target.y, 0.0f}, kTrailDirection, kTrailSpeed, kTrailSmoothing,
                 [callback = std::move(callback), itemPtr, self] {
                     if (callback) callback();
                     if (UICanvas* canvas = self.Get()) {
                         // The new maximum is applied before the effect starts, because
                         // MaxMagicEffect reads the level it announces from the inventory.
                         canvas->ApplyMaxMagicItem(*itemPtr);
                         canvas->MaxMagicEffect();
                     }
                 });
}

void UICanvas::MaxMagicEffect()
{
    if (!m_MagicUpgradeEffect || !Inventory::Player1Inventory) return;
    const auto [word, number] = MagicUpgradeEffect::GetLocalisedText(Inventory::Player1Inventory->MaxMagicLevel());
    m_MagicUpgradeEffect->DoEffect(word, number, "");
}

// Raises the inventory's maximum level and tops up the held relic by its own share. Items that
// don't add maximum magic change nothing; with no relic held, only the level and the display
// change.
void UICanvas::ApplyMaxMagicItem(const UpgradeItem& item)
{
    if (!item.m_AddsMaxMagic || !Inventory::Player1Inventory) return;
    Inventory::Player1Inventory->IncrementMaxMagicLevel(item.m_MaxMagicIncrease);
    if (RelicCollectible* held = HeldRelic(); held && held->Item()) {
        int points = held->MagicPoints() + Inventory::GetMagicTotalIncreasePerItem(*held->Item());
        // A limit of 0 means no limit; clamping to it would empty the relic. With 6 points, an
        // increase of 2 and a limit of 7, the relic ends at 7.
        if (held->Item()->m_MaxModifiedMagicTotal > 0) points = std::clamp(points, 0, held->Item()->m_MaxModifiedMagicTotal);
        held->SetMagicPoints(points);
    }
    // Both refreshes follow the change of points, as the counter and the relic's usability depend
    // on the current magic.
    UpdateMagicCounter();
    UpdateItemState();
}
