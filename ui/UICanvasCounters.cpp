// The canvas's counters: gems (with the flash), floating gold texts and magic.
#include <optional>
#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "save/DifficultySettings.hpp"
#include "foundation/links/StageLink.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "ui/UICanvas.hpp"
#include "foundation/text/TextComponent.hpp"
#include "ui/hud/GearCounter.hpp"
#include "ui/hud/GoldText.hpp"
#include "foundation/effects/UIOverlayPopOn.hpp"

namespace {
constexpr std::string_view kGemsInRunFeat = "GEMSINRUN";
// Gem-counter shake while it flashes.
constexpr float kFlashShakeX = 2.0f;
constexpr float kFlashShakeSpeed = 1.3f;
constexpr float kFlashShakeDecrease = 0.87f;

// Magic counter tints: full, full under the fewer-magic curse.
constexpr engine::Color kMagicFullColor{0.15f, 0.7f, 1.0f, 1.0f};
constexpr engine::Color kMagicCurseFullColor{201.0f / 255.0f, 127.0f / 255.0f, 1.0f, 1.0f};
constexpr engine::Color kMagicGenieColor{0.0f, 1.0f, 92.0f / 255.0f, 1.0f};
// The potion beside the digits moves left for a three-digit genie count.
constexpr float kPotionX = -45.0f;
// The magic digits are centred, so a third digit reaches further left: a count of 99 keeps the
// potion at -45, while 100 moves it to -52.
constexpr float kPotionXGenieWide = -52.0f;
constexpr int kGenieWideAbove = 99;
constexpr float kBurstSeconds = 0.5f;

// New digits take the colour too.
void SetCounterColor(TextComponent* digits, engine::Color c)
{
    if (!digits) return;
    digits->color = c;
    digits->setTint(c.r, c.g, c.b, c.a);
}

// Pads one digit to two: 7 gives "07", 12 stays "12" and 120 keeps its three digits.
// UpdateMagicCounter deals with negative magic before it calls this.
std::string TwoDigits(int value)
{
    std::string s = std::to_string(value);
    return value <= 9 ? "0" + s : s;
}
} // namespace

// Without instant this just raises a flag, so both the text and the feat check wait until
// DoUpdateGoldCounter runs.
void UICanvas::UpdateGoldCounter(bool instant)
{
    if (instant) DoUpdateGoldCounter();
    else m_ShouldUpdateGoldCounter = true;
}

void UICanvas::DoUpdateGoldCounter()
{
    if (m_GoldText) m_GoldText->setStringValue(std::to_string(StageController::GoldInRun));
    // The run's gem feat, through the stage's feat hooks (empty until the feats exist).
    const StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
    // Outside a numbered stage, or while either hook is not installed, the text above is still
    // written but the feat is left alone.
    if (StageLink::StageNumber() < 1 || !hooks.featTarget || !hooks.unlockFeat) return;
    const std::optional<int> target = hooks.featTarget(std::string(kGemsInRunFeat));
    // An empty target means there is nothing to earn. The unlock hook is called on each update at
    // or above the target, not just on the one that crosses it.
    if (target && StageController::GoldInRun >= *target) hooks.unlockFeat(std::string(kGemsInRunFeat));
}

// Shares its label with the run's count, so the next DoUpdateGoldCounter overwrites this total.
void UICanvas::UpdateTotalGoldCounter()
{
    if (m_GoldText) m_GoldText->setStringValue(std::to_string(StageController::totalGold));
}

void UICanvas::SpawnGoldText(int value) { GoldText::SpawnGoldText(value); }

void UICanvas::SpawnGoldLetter(engine::Vec3 at, const std::string& text, int lifeTime, int hoverTime, float speed)
{
    GoldText::SpawnGoldLetter(at, text, lifeTime, hoverTime, speed);
}

void UICanvas::StartCogAddingSequence(engine::Vec3 startPos, int progressionIndex)
{
    if (m_GearCounter) m_GearCounter->StartAddingSequence(startPos, progressionIndex);
}

void UICanvas::SetGoldTextColor(engine::Color color)
{
    SetCounterColor(m_GoldText.Get(), color);
}

// Stores the settings and restarts the timer; StepGemCounterFlash then plays the flash one call at
// a time. A second start replaces the flash in progress.
void UICanvas::StartGemCounterFlash(engine::Color flashColor, int solidColourTime, int flashTime, int flashFrequency)
{
    // StepGemCounterFlash takes the timer modulo this frequency, so anything below 1 is raised to
    // 1 to avoid a division by zero.
    m_GemFlash = {flashColor, solidColourTime, flashTime, flashFrequency < 1 ? 1 : flashFrequency};
    if (m_GoldText) {
        if (Shake* shake = m_GoldText->GetObject().GetComponent<Shake>())
            shake->StartShake(kFlashShakeX, 0.0f, false, kFlashShakeSpeed, kFlashShakeDecrease);
    }
    m_GemCounterFlashToggle = false;
    m_GemCounterFlashTimerFrames = 1;
}

// Holds the flash colour first, then swaps between white and the colour. With solid 10, flash 20
// and frequency 4, steps 2 to 9 are solid, 12 turns white, 16 coloured, 20 white, 24 coloured, 28
// white, and step 30 ends it.
void UICanvas::StepGemCounterFlash()
{
    ++m_GemCounterFlashTimerFrames;
    const int t = m_GemCounterFlashTimerFrames;
    if (t < m_GemFlash.solidColourTime) {
        SetGoldTextColor(m_GemFlash.flashColor);
    } else if (t % m_GemFlash.flashFrequency == 0) {
        SetGoldTextColor(m_GemCounterFlashToggle ? m_GemFlash.flashColor : engine::Color::White());
        m_GemCounterFlashToggle = !m_GemCounterFlashToggle;
    }
    // The toggle is true just after a white swap, so the flash waits for white before it ends,
    // even if that takes it past its set length.
    if (t >= m_GemFlash.solidColourTime + m_GemFlash.flashTime && m_GemCounterFlashToggle) {
        m_GemCounterFlashTimerFrames = 0;
        ResetGoldCounter();
    }
}

// Works on the canvas that UI() returns, not on this one, and does nothing when there is none.
void UICanvas::ResetGoldCounter()
{
    UICanvas* ui = UI();
    if (!ui || !ui->m_GoldText) return;
    if (Shake* shake = ui->m_GoldText->GetObject().GetComponent<Shake>()) shake->StopShake();
    ui->SetGoldTextColor(engine::Color::White());
}

void UICanvas::UpdateMagicCounter()
{
    if (!m_MagicText) return;
    // Must be read before the symbol is hidden below; it tells entering the infinite zone from a
    // refresh inside it, which must not replay the burst.
    const bool symbolWasShowing = m_InfiniteMagicSymbol && m_InfiniteMagicSymbol->ActiveSelf();
    m_MagicText->GetObject().SetActive(false);
    if (m_InfiniteMagicSymbol) m_InfiniteMagicSymbol->SetActive(false);
    if (m_InfiniteMagicContainer) m_InfiniteMagicContainer->SetActive(false);
    const ItemsRunState run = ItemsRunLink::Current();
    if ((run.hasLevel && run.levelIsInfiniteMagicZone) || run.stageIsInfiniteMagicWell) {
        if (m_InfiniteMagicContainer) m_InfiniteMagicContainer->SetActive(true);
        if (m_InfiniteMagicSymbol) m_InfiniteMagicSymbol->SetActive(true);
        if (symbolWasShowing) return;
        // Entering the zone: the burst, once.
        ++m_InfiniteMagicBursts;
        if (m_InfiniteMagicBurst) {
            m_InfiniteMagicBurst->SetActive(true);
            if (IsRunning(m_InfiniteMagicBurstCor)) StopRoutine(m_InfiniteMagicBurstCor);
            // The lambda captures nothing and takes the handle as a parameter, because the
            // coroutine frame keeps its parameters while captures would die with the temporary
            // lambda. The handle is tested again after the wait in case the burst has been
            // destroyed.
            m_InfiniteMagicBurstCor = StartRoutine([](engine::Handle<engine::SceneObject> burst) -> engine::Routine {
                co_await engine::WaitRealSeconds(kBurstSeconds);
                if (burst) burst->SetActive(false);
            }(m_InfiniteMagicBurst));
        }
        if (m_InfiniteMagicPopOn) m_InfiniteMagicPopOn->StartPopOn();
        return;
    }
    m_MagicText->GetObject().SetActive(true);
    const int magic = Inventory::Player1Inventory ? Inventory::GetCurrentMagic(1) : -1;
    const auto showPotion = [this](const std::string& sprite, float x) {
        if (!m_PotionObject) return;
        m_PotionObject->SetSprite(engine::SpriteLibrary::Get(sprite));
        engine::RectTransform& r = engine::RectOf(m_PotionObject->GetObject());
        r.SetAnchoredPosition({x, r.AnchoredPosition().y});
    };
    // Reached without a player 1 inventory, which gives -1, or when the inventory itself reports a
    // negative amount.
    if (magic < 0) {
        m_MagicText->setStringValue("00");
        SetCounterColor(m_MagicText.Get(), engine::Color::White());
        showPotion(m_PotionEmpty, kPotionX);
        return;
    }
    m_MagicText->setStringValue(TwoDigits(magic));
    const RelicCollectible* relic = Inventory::Player1Inventory ? Inventory::Player1Inventory->CurrentRelic() : nullptr;
    // Genie magic has its own tint and potion at any amount, so the full and curse rules below do
    // not apply to it.
    if (relic && relic->UseGenieMagic) {
        SetCounterColor(m_MagicText.Get(), kMagicGenieColor);
        showPotion(m_PotionGenie, relic->GenieMagicPoints() > kGenieWideAbove ? kPotionXGenieWide : kPotionX);
        return;
    }
    // The digits are tinted at full magic, the potion follows the curse at any amount above zero:
    // 3 of 5 under the curse gives white digits beside the curse potion.
    const bool full = magic >= Inventory::GetCurrentMaxMagic(1);
    const bool curse = DifficultySettings::IsOn(DifficultySettings::ID::LESS_MAGIC_POINTS);
    SetCounterColor(m_MagicText.Get(), full ? (curse ? kMagicCurseFullColor : kMagicFullColor) : engine::Color::White());
    // An empty relic shows the empty potion, cursed or not.
    showPotion(magic == 0 ? m_PotionEmpty : curse ? m_PotionLessMagicCurse : m_PotionFull, kPotionX);
}

void UICanvas::SetPotionObjectX(float x)
{
    if (!m_PotionObject) return;
    engine::RectTransform& r = engine::RectOf(m_PotionObject->GetObject());
    r.SetAnchoredPosition({x, r.AnchoredPosition().y});
}
