/*
 * Runs the special foods of the hero's health bar, from being switched on to being taken back.
 * SetSpecialFood only records that a food is on, or flags a one-shot one; the display work waits
 * until UpdateSpecialFoodUI calls TurnOnUI, which changes pips, health and bar properties.
 * Switching a lasting food off goes through SetActive to OnDeactivate, which undoes what TurnOnUI
 * did. All foods share the one bar, so they also react to each other: the beetle shells change the
 * units per pip, and the fungi pip then picks its size again. The trifle also works every fixed
 * step, measuring how far the hero has fallen.
 */
#include "player/health/SpecialFoods.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "player/health/HealthBarLink.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr int32_t kCleanPlateDelay = 8;
constexpr int32_t kTrifleWarmUpSteps = 25;
constexpr float kTrifleMoveMax = -35.0f;
constexpr float kTrifleMoveDamping = 0.9f;
constexpr float kTrifleMovingDownBelow = -10.0f;
constexpr float kTrifleFadeStep = 0.02f;   // a 1 s fade restarted from where it is every 0.02 s step
constexpr float kTrifleDimAlpha = 0.5f;
constexpr int32_t kTrifleGlowEvery = 30;
// A full charge is 1600 units, so each step is 320 units of falling. Counter values 1 to 5 are the
// steps under way and 6 means the pip is full.
constexpr int32_t kTrifleSteps = 5;
constexpr float kBorschtPuffAhead = 16.0f;
constexpr float kBorschtPuffUp = 4.0f;
constexpr float kBorschtPotionAhead = 8.0f;

// May be null, so every use checks it or falls back to a default.
Player* Hero() { return StageController::CurrentHero(); }
} // namespace

// ---- base ----

HealthBar::SpecialFood::SpecialFood(HealthBar& bar, std::string_view suffix, bool oneShot)
    : healthBar(bar), id(std::string(kIdPrefix) + std::string(suffix)), isOneShot(oneShot)
{
}

void HealthBar::SpecialFood::SetActive(bool active)
{
    if (isOneShot) {
        engine::Log::Error("You should not try to set one shot special foods active");
        return;
    }
    // Setting the state it already has calls no hook. isActive changes before the hook runs, so
    // inside OnDeactivate ActiveFood no longer finds this food; the beetle shells rely on that
    // when they ask the fungi pip to choose its size.
    const bool changed = active != isActive;
    isActive = active;
    if (changed) {
        if (active) OnActivate();
        else OnDeactivate();
    }
    // Cleared only after OnDeactivate, which may still read isUIOn to learn whether the food was
    // ever displayed. Once cleared, a later activation gets a fresh TurnOnUI.
    if (!active) isUIOn = false;
}

void HealthBar::SpecialFood::OnActivate() { engine::Log::Info("Activating: " + id); }
void HealthBar::SpecialFood::OnDeactivate() { engine::Log::Info("Deactivating: " + id); }

// The bar takes ownership of the pip and ExtraPip only borrows it. The end-of-animation callback
// captures this food, so RemoveExtraPip detaches it before the pip goes.
void HealthBar::SpecialFood::AddExtraPip(std::unique_ptr<HealthPipExtraPip> pip, std::string_view templateName)
{
    engine::Log::Info("AddExtraPip");
    pip->m_OnAnimationEnd = [this](std::string_view animation) { OnAnimationEnd(animation); };
    ExtraPip = &healthBar.AddExtraPip(std::move(pip), templateName);
    healthBar.RedistributePipsInGroups();
}

void HealthBar::SpecialFood::RemoveExtraPip()
{
    engine::Log::Info("RemoveExtrapPip");
    // A food switched off before its display came on has no pip, and then the bar is neither
    // regrouped nor flashed.
    if (!ExtraPip) return;
    HealthPipExtraPip* pip = ExtraPip;
    // Cleared before the pip is destroyed, so nothing called on the way can reach a dead pip
    // through this food.
    ExtraPip = nullptr;
    pip->m_OnAnimationEnd = nullptr;
    healthBar.DestroyExtraPip(*pip);
    healthBar.RedistributePipsInGroups();
    healthBar.FlashBarWhite();
}

// ---- one-shot foods ----

void HealthBar::CleanPlate::TurnOnUI()
{
    // Queued behind a running increase, so the bought pip is never lost.
    if (shouldUpdateOneShotUI) healthBar.IncreaseTempPipsBy(1, false, kCleanPlateDelay, {});
    // Without this, UpdateSpecialFoodUI would grant another pip on its next call.
    shouldUpdateOneShotUI = false;
}

void HealthBar::FortifiedRoast::TurnOnUI()
{
    if (shouldUpdateOneShotUI) {
        if (Player* hero = Hero()) hero->FullyHeal(true, true, false, true);
        healthBar.AddVeravas(kShields, true);
    }
    shouldUpdateOneShotUI = false;
}

// ---- prodigious fungi ----

bool HealthBar::ProdigiousFungi::SmallPip() const
{
    // While the shells are active a pip also holds one unit, but the fungi pip keeps its normal
    // size. Only one unit per pip without shells makes it small.
    return healthBar.m_CurHealthPerPip == 1 && !healthBar.ActiveFood<RoastedBeetleShells>();
}

void HealthBar::ProdigiousFungi::TurnOnUI()
{
    SpecialFood::TurnOnUI();
    AddExtraPip(std::make_unique<HealthPipExtraPip>(), healthBar.m_ProdigiousFungiPip_prefab);
    PlaySound(kSound);
    quarterCount = 1;
    engine::Log::Info("Fungi Count: 1");
    UpdateAnim(true, false);
}

void HealthBar::ProdigiousFungi::SetQuarterCount(int32_t count)
{
    quarterCount = std::clamp(count, 0, 4);
    engine::Log::Info("Fungi Count: " + std::to_string(quarterCount));
    UpdateAnim(false, false);
}

// Builds the animation name from up to three parts: "spawn ", "small " and the count. A new food
// gives "spawn 1", or "spawn small 1" with small pips; a count of 0 takes the spawn form too. If
// the size changes while "spawn 1" plays, the name becomes "spawn small 1", so the spawn is not
// cut short.
void HealthBar::ProdigiousFungi::UpdateAnim(bool spawning, bool changingSize)
{
    engine::Log::Info("Fungi: UpdateAnim");
    if (!ExtraPip) return;
    const bool playingSpawn = ExtraPip->m_Animation.rfind("spawn", 0) == 0;
    const bool spawnForm = quarterCount == 0 || (changingSize && playingSpawn) || (!changingSize && spawning);
    std::string name;
    if (spawnForm) name += "spawn ";
    if (SmallPip()) name += "small ";
    name += std::to_string(quarterCount);
    ExtraPip->m_Visible = true;
    // A size change goes on at the same frame in the other size.
    ExtraPip->m_AnimationFrame = changingSize ? HealthPipExtraPip::kSameFrame : -1;
    ExtraPip->Play(name, false);
}

void HealthBar::ProdigiousFungi::OnAnimationEnd(std::string_view animation)
{
    // The pip is granted when the fourth quarter's animation ends, not when the count reaches 4.
    // The count then returns to 0 through OnFillPip.
    if (animation == "4" || animation == "small 4") OnFillPip();
}

void HealthBar::ProdigiousFungi::OnFillPip()
{
    healthBar.AddTempPips(1, false, true);
    SetQuarterCount(0);
}

void HealthBar::ProdigiousFungi::UpdateSize()
{
    if (!ExtraPip) return;
    // The size on display is read back from the animation name, so the pip is replayed only when
    // the size really differs.
    const bool small = ExtraPip->m_Animation.find("small") != std::string::npos;
    if (SmallPip() != small) UpdateAnim(false, true);
}

int32_t HealthBar::ProdigiousFungi::GetExtraPipWidth() const
{
    return SmallPip() ? 10 : 12;
}

void HealthBar::ProdigiousFungi::OnDeactivate()
{
    SpecialFood::OnDeactivate();
    RemoveExtraPip();
}

// ---- eyewatering curry ----

void HealthBar::EyewateringCurry::TurnOnUI()
{
    SpecialFood::TurnOnUI();
    int32_t total = healthBar.TOTAL_PIPS();
    const Player* hero = Hero();
    // With the gilded mail off, the pips lost with it still count towards the total.
    if (hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_GILDED_MAIL_OFF) {
        total += healthBar.m_GildedMailNumPermLost + healthBar.m_GildedMailNumTempLost;
    }
    // Half the pips, rounded up: 5 pips ask for 3 more, and 6 also ask for 3.
    const int32_t wanted = (total + 1) / 2;
    // Only the pips the increase really adds are counted: it may wait behind another one.
    amountTempAdded = 0;
    // Each callback carries this number, because IsActive alone cannot tell two activations apart.
    // If activation 1 is switched off the number becomes 2, and switching on again makes it 3, so
    // late callbacks of the first increase no longer match.
    const int32_t activation = ++m_Activation;
    healthBar.IncreaseTempPipsBy(
        wanted, true, kDelay,
        [this, activation] {
            if (activation == m_Activation && IsActive()) healthBar.MakePipsInvisible();
        },
        [this, activation] {
            if (activation == m_Activation && IsActive()) ++amountTempAdded;
        },
        // Switched off meanwhile: the rest of its pips do not come.
        [this, activation] { return activation == m_Activation && IsActive(); });
}

void HealthBar::EyewateringCurry::OnDeactivate()
{
    SpecialFood::OnDeactivate();
    ++m_Activation;
    // Takes back only what this curry added: 4 temporary pips with 3 added leave 1. If hits have
    // already cut them to 2, the result stops at 0.
    const int32_t temps = std::max(healthBar.TOTAL_TEMP_PIPS - amountTempAdded, 0);
    amountTempAdded = 0;
    healthBar.UpdateNumberOfPips(healthBar.TOTAL_PERM_PIPS, temps, true, 0);
    // The pips are removed first, so health is limited by the reduced maximum.
    StageController::SetHealth(std::min(StageController::Health(), healthBar.GetMaxHealth()));
    healthBar.UpdatePipSprites(-1);
    healthBar.MakePipsVisible(false);
    healthBar.FlashBarWhite();
}

// ---- roasted beetle shells ----

void HealthBar::RoastedBeetleShells::TurnOnUI()
{
    SpecialFood::TurnOnUI();
    const int32_t perPip = std::max(healthBar.m_CurHealthPerPip, 1);
    // Converts health to one unit per pip, rounding a half pip up, and adds the units for the new
    // shells. At two units per pip, 5 health becomes 3, plus 5 makes 8. It must run before
    // m_CurHealthPerPip changes, since it divides by the old value.
    StageController::SetHealth((StageController::Health() + perPip - 1) / perPip + amountPipsAdded);
    healthBar.m_CurHealthPerPip = 1;
    healthBar.m_HadHalfPipBeforeSmallPips = false;
    // Empty: the added units above fill them.
    healthBar.AddPermPips(amountPipsAdded, true, false);
    healthBar.SetProperty(PROPERTY::SHELL);
    PlaySound(kSound);
    if (ProdigiousFungi* fungi = healthBar.ActiveFood<ProdigiousFungi>()) fungi->UpdateSize();
}

void HealthBar::RoastedBeetleShells::OnDeactivate()
{
    SpecialFood::OnDeactivate();
    // Only a displayed shell food added its pips.
    const bool shown = isUIOn;
    const Player* hero = Hero();
    healthBar.m_CurHealthPerPip = hero && hero->m_IsSmall ? 1 : 2;
    if (shown) healthBar.AddPermPips(-amountPipsAdded, true, true);
    StageController::SetHealth(std::min(StageController::Health(), healthBar.GetMaxHealth()));
    healthBar.UpdatePipSprites(-1);
    healthBar.RemoveProperty(PROPERTY::SHELL);
    healthBar.FlashBarWhite();
    if (ProdigiousFungi* fungi = healthBar.ActiveFood<ProdigiousFungi>()) fungi->UpdateSize();
}

// ---- blue borscht ----

void HealthBar::BlueBorscht::TurnOnUI()
{
    SpecialFood::TurnOnUI();
    healthBar.SetProperty(PROPERTY::BLUE);
    PlaySound(ProdigiousFungi::kSound);
}

void HealthBar::BlueBorscht::OnDeactivate()
{
    SpecialFood::OnDeactivate();
    healthBar.RemoveProperty(PROPERTY::BLUE);
    healthBar.FlashBarWhite();
}

// A value of zero or less throws nothing and makes no sound. Offsets are mirrored by the hero's
// facing: at x = 100 facing left, the puff appears at 84 and the potion at 92.
void HealthBar::BlueBorscht::SpawnPotion(int32_t value)
{
    if (value <= 0) return;
    PlaySound(kSpitSound);
    BorschtPotion potion;
    potion.value = value;
    if (const Player* hero = Hero()) {
        const engine::Vec2 at = hero->Position();
        potion.facingRight = hero->m_GoingRight;
        const float d = potion.facingRight ? 1.0f : -1.0f;
        potion.puffAt = {at.x + kBorschtPuffAhead * d, at.y + kBorschtPuffUp, 0.0f};
        potion.potionAt = {at.x + kBorschtPotionAhead * d, at.y, 0.0f};
    }
    // When set, this callback replaces both the puff and the potion spawned below.
    if (healthBar.m_SpawnBorschtPotion) {
        healthBar.m_SpawnBorschtPotion(potion);
        return;
    }
    if (ObjectPool* pool = healthBar.Pool()) {
        if (engine::SceneObject* puff = pool->Create(kBorschtPotionSpawn, 0, potion.puffAt)) {
            puff->SetLocalScale(engine::Vec2{potion.facingRight ? 1.0f : -1.0f, 1.0f});
        }
    }
    HealthBarHooks::Current().spawnBorschtPotion(potion.potionAt, potion.facingRight, value);
}

// ---- tortile trifle ----

float HealthBar::TortileTrifle::HeroY() const
{
    if (m_HeroY) return m_HeroY();
    const Player* hero = Hero();
    return hero ? hero->Position().y : 0.0f;
}

// Decides where falling counts. With no current level it does; side rooms, tunnel loops and the
// special rooms listed here stop it.
bool HealthBar::TortileTrifle::CanGrow() const
{
    if (m_CanGrow) return m_CanGrow();
    if (GameSessionController::TunnelLoopIsPresent()) return false;
    const StageController* stage = StageController::Instance();
    const Level* level = stage ? stage->m_CurrentLevel : nullptr;
    if (!level) return true;
    if (level->m_IsSideRoom) return false;
    switch (level->m_SpecialType) {
    case SpecialRoomType::DECISION_ROOM:
    case SpecialRoomType::BOSS_CONNECTION:
    case SpecialRoomType::BOSS:
    case SpecialRoomType::VAULT_ENTRANCE:
    case SpecialRoomType::VAULT:
    case SpecialRoomType::TOMB_ROOM:
    case SpecialRoomType::ENDLESS_TOWER: return false;
    default: return true;
    }
}

void HealthBar::TortileTrifle::TurnOnUI()
{
    SpecialFood::TurnOnUI();
    AddExtraPip(std::make_unique<HealthPipExtraPip>(), healthBar.m_TortileTriflePip_prefab);
    PlaySound(ProdigiousFungi::kSound);
    if (ExtraPip) ExtraPip->m_Alpha = 1.0f;
    // Comes after AddExtraPip, because it draws the first step on the new pip.
    SetStartingValues(true);
    healthBar.SetProperty(PROPERTY::TRIFLE_PULSE);
    UpdatePulseState();
}

void HealthBar::TortileTrifle::SetStartingValues(bool reset)
{
    if (reset) {
        const float y = HeroY();
        startingPlayerY = y;
        prevY = y;
        nextY = y;
    }
    SetNextY(reset);
}

// With reset, the next charge begins at the old target and ends 1600 units below it. Without it,
// the target is placed the remaining steps below the hero: from 0 to -1600 at step 3, a hero at
// -700 gets -700 - 3 * 320 = -1660.
void HealthBar::TortileTrifle::SetNextY(bool reset)
{
    if (reset) {
        prevY = nextY;
        nextY -= kUnitsPerPip;
        SetProgressCounter(1);
        return;
    }
    // The steps made stay; the rest is measured again from where the hero is.
    const float y = HeroY();
    const float stepLength = std::fabs(nextY - prevY) / static_cast<float>(kTrifleSteps);
    startingPlayerY = y;
    prevY = y;
    nextY = y - stepLength * static_cast<float>(6 - progressCounter);
}

void HealthBar::TortileTrifle::SetProgressCounter(int32_t progress)
{
    progressCounter = std::clamp(progress, 1, 6);
    Redraw();
}

void HealthBar::TortileTrifle::Redraw()
{
    if (!ExtraPip) return;
    ExtraPip->m_Visible = progressCounter != 0;
    if (progressCounter != 0) ExtraPip->Play(std::to_string(progressCounter), false);
}

void HealthBar::TortileTrifle::UpdatePulseState()
{
    for (HealthPipBase* pip : healthBar.m_AllPips) pip->UpdateGraphics();
}

void HealthBar::TortileTrifle::OnFixedUpdate()
{
    if (!IsActive()) {
        tortileTrifleActiveTimer = 0;
        return;
    }
    // Counts from activation, even before the display is on.
    ++tortileTrifleActiveTimer;
    if (!isUIOn) return;
    const float y = HeroY();
    if (tortileTrifleActiveTimer < kTrifleWarmUpSteps) {
        PlayerMovingDownScale = 0.0f;
    } else {
        // A decaying sum of downward movement; rising adds nothing. Falling 4 units a step gives
        // -3.6, -6.84, -9.76 and then -12.38, which passes the -10 threshold on the fourth step. A
        // slow fall of 1 unit a step settles near -9 and never counts as moving down.
        PlayerMovingDownScale =
            std::min(std::max(PlayerMovingDownScale + std::min(y - LastPlayerY, 0.0f), kTrifleMoveMax), 0.0f) *
            kTrifleMoveDamping;
        MoveDownTimer = PlayerMovingDownScale < kTrifleMovingDownBelow ? MoveDownTimer + 1 : 0;
    }
    LastPlayerY = y;
    const bool canGrow = CanGrow();
    const HealthPipPulse::PULSE_STATE state =
        MovingDown() && canGrow ? HealthPipPulse::PULSE_STATE::PULSE : HealthPipPulse::PULSE_STATE::OUT;
    // Pips are refreshed only when the state flips, not on every step.
    if (state != PulseState) {
        PulseState = state;
        UpdatePulseState();
    }
    if (ExtraPip) {
        const float target = canGrow ? 1.0f : kTrifleDimAlpha;
        // Covers 2% of the remaining distance each step, so it never overshoots: from 1 towards
        // 0.5 it goes 0.99, then 0.9802.
        ExtraPip->m_Alpha += (target - ExtraPip->m_Alpha) * kTrifleFadeStep;
    }
    // The dimming and the pulse above must still run where the trifle cannot grow; progress and
    // glow must not.
    if (!canGrow) return;
    if (y < prevY) {
        const float range = std::fabs(nextY - prevY);
        // SetNextY without reset at step 6 puts the target on the hero, which leaves a range of 0
        // and would divide by zero below.
        if (range > 0.0f) {
            // For a range of 1600, a fall of 700 gives floor(700 / 320) + 1 = 3, and 1600 or more
            // gives 6. The counter only rises here, so climbing back up loses nothing.
            const int32_t d =
                static_cast<int32_t>(std::floor(std::min(range, std::fabs(y - prevY)) / (range / kTrifleSteps))) + 1;
            if (progressCounter < d) {
                progressCounter = std::clamp(d, 1, 6);
                if (ExtraPip) ExtraPip->Play(std::to_string(progressCounter), true);
            }
        }
    }
    const int32_t counter = healthBar.Counter().Count();
    // Several fixed steps can see the same clock count, so the last one used is remembered to keep
    // it to one glow.
    if (counter % kTrifleGlowEvery == 0 && counter != lastGlowCounter && MovingDown()) {
        lastGlowCounter = counter;
        const int32_t total = healthBar.TOTAL_PIPS();
        if (total > 0) {
            // Which pip glows is cosmetic.
            int32_t index = static_cast<int32_t>(healthBar.m_CosmeticRandom.Next(0, total));
            // Moves on to the next pip rather than glowing the same one twice running; with a
            // single pip it stays on that one.
            if (index == lastGlowIndex) index = (index + 1) % total;
            if (HealthPip* pip = healthBar.PipAt(index)) healthBar.CreateGlow(*pip);
            lastGlowIndex = index;
        }
    }
}

void HealthBar::TortileTrifle::OnAnimationEnd(std::string_view animation)
{
    if (animation != "6") return;
    // The new fill starts at the old target.
    SetNextY(true);
    healthBar.AddTempPips(1, false, true);
    UpdatePulseState();
}

// Unlike a completed charge, a failed one restarts from the hero's current height at step 1.
void HealthBar::TortileTrifle::Fail()
{
    if (ExtraPip) ++ExtraPip->m_FailEffects;
    SetStartingValues(true);
}

void HealthBar::TortileTrifle::OnDeactivate()
{
    SpecialFood::OnDeactivate();
    RemoveExtraPip();
    healthBar.RemoveProperty(PROPERTY::TRIFLE_PULSE);
}

// ---- the bar's side ----

void HealthBar::InitSpecialFood()
{
    // A second call must not register the foods again. The lookup list holds plain pointers to
    // foods owned by m_FoodList, so entries must not leave that list while the lookup is in use.
    if (!m_FoodList.empty()) return;
    m_FoodList.push_back(std::make_unique<CleanPlate>(*this));
    m_FoodList.push_back(std::make_unique<FortifiedRoast>(*this));
    m_FoodList.push_back(std::make_unique<ProdigiousFungi>(*this));
    m_FoodList.push_back(std::make_unique<EyewateringCurry>(*this));
    m_FoodList.push_back(std::make_unique<Tears>(*this));
    m_FoodList.push_back(std::make_unique<RoastedBeetleShells>(*this));
    m_FoodList.push_back(std::make_unique<BlueBorscht>(*this));
    m_FoodList.push_back(std::make_unique<TortileTrifle>(*this));
    for (const auto& food : m_FoodList) specialFoodDict.emplace_back(food->ID(), food.get());
}

HealthBar::SpecialFood* HealthBar::GetSpecialFood(std::string_view foodId) const
{
    for (const auto& [id, food] : specialFoodDict) {
        if (id == foodId) return food;
    }
    return nullptr;
}

// A one-shot food is never reported as active, and bars other than the player's answer false for
// any id.
bool HealthBar::IsSpecialFoodActive(std::string_view foodId) const
{
    if (!m_IsPlayer || specialFoodDict.empty()) return false;
    const SpecialFood* food = GetSpecialFood(foodId);
    if (!food) {
        engine::Log::Error("Invalid special food ID " + std::string(foodId));
        return false;
    }
    return !food->IsOneShot() && food->IsActive();
}

void HealthBar::SetSpecialFood(std::string_view foodId, bool on)
{
    SpecialFood* food = GetSpecialFood(foodId);
    if (!food) return;
    // SetActive refuses one-shot foods, so they are flagged for the next UpdateSpecialFoodUI
    // instead.
    if (food->IsOneShot()) food->shouldUpdateOneShotUI = true;
    else food->SetActive(on);
}

void HealthBar::UpdateSpecialFoodUI()
{
    for (const auto& food : m_FoodList) {
        // Each TurnOnUI must end this condition itself, by calling the base version or clearing
        // the one-shot flag; otherwise it would run again on every update.
        if ((food->IsActive() && !food->IsUIOn()) || food->shouldUpdateOneShotUI) food->TurnOnUI();
    }
}

void HealthBar::TryRefillBeetleVeravas()
{
    if (!ActiveFood<RoastedBeetleShells>()) return;
    if (Player* hero = Hero()) hero->FullyHeal(true, true, true, true);
}

void HealthBar::TrySpawnBorschtPotion(int32_t value, bool overrideValue)
{
    BlueBorscht* borscht = ActiveFood<BlueBorscht>();
    if (!borscht) return;
    // With overrideValue the given value is used as it is; otherwise GetBorschtPotionValue turns
    // it into the potion's value.
    borscht->SpawnPotion(overrideValue ? value : GetBorschtPotionValue(value));
}

void HealthBar::TryResetTortileTrifle(bool resetProgress)
{
    if (TortileTrifle* trifle = ActiveFood<TortileTrifle>()) trifle->SetStartingValues(resetProgress);
}

void HealthBar::TryFailTortileTrifle()
{
    TortileTrifle* trifle = ActiveFood<TortileTrifle>();
    // Where the trifle cannot grow, a failure is ignored and the charge made so far stays.
    if (trifle && trifle->CanGrow()) trifle->Fail();
}
