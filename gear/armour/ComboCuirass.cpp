/*
 * Keeps the combo value of the combo cuirass and shows it on a linked bar. Hits, kills and digging
 * raise it through IncreaseCombo, Penalty lowers it, and Step lets it drain away once no gain has
 * come for a while. Each of these first asks Counts, which reads the game's situation into a plain
 * struct and applies two rule sets to it. SetCurrentCombo is the common path for changing the
 * value, so the bar follows, and the code runs on without a bar when none is installed.
 */
#include "gear/armour/ComboCuirass.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr std::string_view kIntensity = "_Intensity";
} // namespace

namespace ComboCuirassBarLink {
namespace {
// Returns a reference to the pointer so that Install and Uninstall can write through it. The bar
// is not owned.
IComboCuirassBar*& Linked()
{
    static IComboCuirassBar* bar = nullptr;
    return bar;
}
} // namespace
IComboCuirassBar* Current() { return Linked(); }
void Install(IComboCuirassBar* bar) { Linked() = bar; }
void Uninstall(IComboCuirassBar* bar)
{
    // A bar that has already been replaced does not remove its successor when it uninstalls.
    if (Linked() == bar) Linked() = nullptr;
}
bool IsInstalled() { return Linked() != nullptr; }
} // namespace ComboCuirassBarLink

ComboCuirass::Bonus ComboCuirass::BonusFor(BONUS_TYPE type)
{
    using T = IComboCuirassBar::THROB_STRENGTH;
    switch (type) {
    case BONUS_TYPE::ENEMY_HIT: return {2.5f, true, T::SMALL};
    case BONUS_TYPE::ENEMY_DEAD: return {5.0f, true, T::LARGE};
    case BONUS_TYPE::DIRT_DIG: return {1.5f, true, T::SMALL};
    case BONUS_TYPE::DIRT_DIG_SUPER_DOWNTHRUST: return {0.25f, true, T::SMALL};
    case BONUS_TYPE::ENEMY_DEAD_QUEEN_BEE: return {10.0f, true, T::LARGE};
    }
    return {};
}

float ComboCuirass::PenaltyFor(PENALTY_TYPE type) { return type == PENALTY_TYPE::HURT ? 10.0f : 1.0f; }

// These places also dim the bar in Step, whereas the conditions in CanChangeIn stop the count
// without dimming it. A decision room is frozen on stage 3 alone, yet the count stands still in
// all of them because CanChangeIn refuses that room type.
bool ComboCuirass::FrozenIn(const Situation& s)
{
    using R = SpecialRoomType;
    if (s.sideRoom || s.crystalCoreTheme || s.phasing) return true;
    if (s.room == R::BOSS || s.room == R::POST_BOSS || s.room == R::VAULT_ENTRANCE || s.room == R::VAULT) return true;
    return s.room == R::DECISION_ROOM && s.stage == 3;
}

bool ComboCuirass::CanChangeIn(const Situation& s, bool stopped)
{
    using R = SpecialRoomType;
    if (stopped || s.sideRoom || s.room == R::DECISION_ROOM || s.room == R::BOSS_CONNECTION || s.hub) return false;
    if (s.collectingChest || s.dead || s.cutsceneOrSnowGlobe || s.cameraPanning || s.phasing) return false;
    return !s.dialogueBoxOrShopScreen;
}

// Takes one snapshot of the game's state. Where there is no stage, level, hero or camera, the
// matching fields keep their defaults.
ComboCuirass::Situation ComboCuirass::ReadSituation() const
{
    Situation s;
    s.stage = StageController::Stage;
    s.hub = StageController::Stage == 0;
    s.crystalCoreTheme = StageController::Theme == ThemeId::CHRYSTAL_CORE;
    if (const StageController* stage = StageController::Instance()) {
        if (const Level* level = stage->m_CurrentLevel) {
            s.sideRoom = level->m_IsSideRoom;
            s.room = level->m_SpecialType;
        }
    }
    if (player) {
        s.phasing = player->IsState(Player::PHASING);
        s.collectingChest = player->IsState(Player::CHEST_COLLECT);
        s.dead = player->IsDead();
    }
    const auto& playing = HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying;
    // The hook may be unset, which counts as no cutscene playing.
    s.cutsceneOrSnowGlobe = playing && playing();
    if (const CameraController* camera = CameraController::Instance()) s.cameraPanning = camera->Panning();
    const IHeroHudLink& hud = HeroHudLink::Current();
    s.dialogueBoxOrShopScreen = hud.DialogueBoxActive() || hud.ShopScreenActive();
    return s;
}

ComboCuirass* ComboCuirass::Instance()
{
    Player* hero = StageController::CurrentHero();
    return hero ? Of(*hero) : nullptr;
}

ComboCuirass* ComboCuirass::Of(Player& hero) { return hero.GetObject().GetComponent<ComboCuirass>(); }

ComboCuirass& ComboCuirass::Ensure(Player& hero)
{
    if (ComboCuirass* existing = Of(hero)) return *existing;
    return hero.GetObject().AddComponent<ComboCuirass>();
}

void ComboCuirass::OnAwake() { player = GetObject().GetComponent<Player>(); }

void ComboCuirass::SetCurrentCombo(float value)
{
    // Gains and losses need no range check of their own: 4 minus a HURT penalty of 10 becomes 0,
    // and a gain past maxCombo stops there.
    currentCombo = std::clamp(value, 0.0f, maxCombo);
    if (IComboCuirassBar* bar = ComboCuirassBarLink::Current()) bar->SlideBar(currentCombo);
}

void ComboCuirass::SetIsDraining(bool draining)
{
    isDraining = draining;
    IComboCuirassBar* bar = ComboCuirassBarLink::Current();
    if (!bar) return;
    if (draining) {
        bar->StartShake();
    } else {
        bar->StopShake();
    }
}

void ComboCuirass::Reset()
{
    isDraining = false;
    SetCurrentCombo(0.0f);
    timer_startDecrease = 0;
    // Nothing counts after a reset until isStopped is cleared. That holds after Init too, which
    // shows the bar but leaves it stopped.
    isStopped = true;
    PlayerTinted = false;
    engine::SpriteRenderer* sprite = player ? player->SpriteRenderer() : nullptr;
    // Clears the tint on the sprite's own material and leaves a sprite without one alone.
    if (sprite && sprite->HasOwnMaterial()) sprite->GetMaterial()->SetFloat(kIntensity, 0.0f);
}

void ComboCuirass::Init()
{
    Reset();
    if (IComboCuirassBar* bar = ComboCuirassBarLink::Current()) bar->Show();
}

void ComboCuirass::Hide()
{
    Reset();
    if (IComboCuirassBar* bar = ComboCuirassBarLink::Current()) bar->Hide();
}

bool ComboCuirass::WearsCuirass() const
{
    return player && player->CurrentArmourType == Player::ArmourType::ARMOUR_COMBO_CUIRASS;
}

bool ComboCuirass::CounterFrozen() const { return FrozenIn(ReadSituation()); }

bool ComboCuirass::CounterCanChange() const { return CanChangeIn(ReadSituation(), isStopped); }

bool ComboCuirass::Counts() const
{
    if (!WearsCuirass() || isStopped) return false;
    // Both rule sets judge the same snapshot, so they cannot disagree about the moment.
    const Situation s = ReadSituation();
    return !FrozenIn(s) && CanChangeIn(s, isStopped);
}

void ComboCuirass::Step()
{
    IComboCuirassBar* bar = ComboCuirassBarLink::Current();
    if (bar) bar->SetTargetAlpha(CounterFrozen() ? kFrozenAlpha : 1.0f);
    // Draining replaces the ordinary decrease. The bar's alpha is set before this, so it stays
    // current while draining.
    if (isDraining) {
        UpdateDrainBar();
        return;
    }
    UpdateDecreaseCombo();
}

void ComboCuirass::UpdateDecreaseCombo()
{
    // Returning here also holds the timer, so time spent in a frozen or blocked situation does not
    // use up the wait.
    if (!Counts()) return;
    IComboCuirassBar* bar = ComboCuirassBarLink::Current();
    // Once the wait is over the timer stays put and the combo falls on each counted step, by the
    // rate per second times the step's length, until a gain or a penalty sets the timer again.
    if (timer_startDecrease >= startDecreaseTime) {
        if (bar) bar->SetFlashTimer(kGainFlashSteps);
        SetCurrentCombo(currentCombo - comboDecreaseRate * static_cast<float>(engine::Time::FixedDeltaTime()));
        return;
    }
    ++timer_startDecrease;
    // Tested for equality so the red flash starts on one step of the countdown and not on each
    // later one. An empty combo gives no warning.
    if (timer_startDecrease == kRedWarningAfter + 1 && currentCombo > 0.0f && bar) bar->StartRedFlash();
}

void ComboCuirass::IncreaseCombo(BONUS_TYPE type)
{
    if (!Counts()) return;
    const Bonus bonus = BonusFor(type);
    IComboCuirassBar* bar = ComboCuirassBarLink::Current();
    if (bar && bonus.throbs) bar->Throb(bonus.throb);
    SetCurrentCombo(currentCombo + bonus.gain);
    // A gain restarts the whole wait: ENEMY_HIT at 40 gives 42.5, if maxCombo allows it, and the
    // countdown begins again from zero.
    timer_startDecrease = 0;
    if (bar) bar->SetFlashTimer(kGainFlashSteps);
}

void ComboCuirass::Penalty(PENALTY_TYPE type)
{
    if (!Counts()) return;
    IComboCuirassBar* bar = ComboCuirassBarLink::Current();
    if (type == PENALTY_TYPE::HURT && bar) bar->LoseComboShake();
    SetCurrentCombo(currentCombo - PenaltyFor(type));
    // Puts the timer right at the edge of the warning, so while the wait is still running the next
    // counted step reaches kRedWarningAfter + 1 and starts the red flash if any combo is left.
    timer_startDecrease = kRedWarningAfter;
}
