/*
 * Keeps the assist values, writes them to the save and pushes them into the running session. Game
 * speed lives in the session, the other assists in static fields. The setters update the live
 * value first and then check whether feats may load again, since that check reads the live values.
 */
#include "save/Accessibility.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr int kNeutralPercent = 100;
constexpr float kPercent = 100.0f;
// The slack around 1.0 absorbs float rounding, so a neutral value never counts as an assist, while
// a speed of 90 percent does.
constexpr float kSlowestNeutralSpeed = 0.99f;
constexpr float kHighestNeutralFactor = 1.01f;

// Factor x 100, halves to the even neighbour.
int ToPercent(float factor) { return static_cast<int>(std::nearbyint(factor * kPercent)); }
float FromPercent(int percent) { return static_cast<float>(percent) / kPercent; }
} // namespace

void Accessibility::ApplyTimeScale()
{
    const ISessionState& session = SaveContext::Session();
    // While a stage is paused its time scale is left alone. The new speed is already in the
    // session by then.
    if (session.HasStageController() && session.IsPaused()) return;
    engine::Time::SetTimeScale(session.GameSpeed());
}

void Accessibility::FeatReCheck()
{
    IProgressState& progress = SaveContext::Progress();
    if (!IsAnyCheatActivated() && progress.HasFeatsManager()) progress.LoadUnlockedFeats(true);
}

void Accessibility::LoadSettings()
{
    ISessionState& session = SaveContext::Session();
    screenShakeActive = SaveManager::GetInt(kScreenShakeKey, 1) == 1;
    // This branch writes nothing to the save.
    if (session.LeaderboardActive()) {
        // The stored assists come back after the run; an upload needs them off all the way.
        session.SetGameSpeed(1.0f);
        extraDamage = 0;
        extraPips = 0;
        gemMultiplier = 1.0f;
        foodMultiplier = 1.0f;
    } else {
        session.SetGameSpeed(FromPercent(SaveManager::GetInt(kSpeedKey, kNeutralPercent)));
        extraDamage = SaveManager::GetInt(kExtraDamageKey, 0);
        extraPips = SaveManager::GetInt(kExtraPipsKey, 0);
        gemMultiplier = FromPercent(SaveManager::GetInt(kGemMultiplierKey, kNeutralPercent));
        foodMultiplier = FromPercent(SaveManager::GetInt(kFoodMultiplierKey, kNeutralPercent));
    }
    ApplyTimeScale();
}

void Accessibility::SetGameSpeed(int percent, bool save)
{
    SaveContext::Session().SetGameSpeed(FromPercent(percent));
    if (save) SaveManager::SetInt(kSpeedKey, percent);
    ApplyTimeScale();
    FeatReCheck();
}

void Accessibility::SetExtraDamage(int n)
{
    extraDamage = n;
    SaveManager::SetInt(kExtraDamageKey, n);
    FeatReCheck();
}

void Accessibility::SetExtraPips(int n, bool save)
{
    ISessionState& session = SaveContext::Session();
    if (session.HasHealthBar()) {
        // The session's total already includes the old extra pips, so only the difference is
        // added: a total of 6 with 2 extra, set to 0 extra, becomes 4.
        const int newPermPips = session.TotalPermPips() + n - extraPips;
        // Refusing leaves the field and the save untouched, so a caller can notice it by reading
        // the value back.
        if (newPermPips < 1) return;
        const int oldHealth = session.HealthHalfPips();
        const int oldMax = session.MaxHealthHalfPips();
        session.SetPermPips(newPermPips);
        const int newMax = session.MaxHealthHalfPips();
        // Full health stays full only at stage 0. With 8 of 8 and a new maximum of 10, health
        // becomes 10 there but stays 8 in later stages; a maximum of 6 cuts it to 6 in both cases.
        if (oldHealth == oldMax && session.Stage() == 0) {
            session.SetHealthHalfPips(newMax);
        } else {
            session.SetHealthHalfPips(std::min(oldHealth, newMax));
        }
        session.UpdatePipSprites(-1);
    }
    extraPips = n;
    if (save) SaveManager::SetInt(kExtraPipsKey, n);
    FeatReCheck();
}

void Accessibility::SetGemMultiplier(int percent)
{
    gemMultiplier = FromPercent(percent);
    SaveManager::SetInt(kGemMultiplierKey, percent);
    FeatReCheck();
}

void Accessibility::SetFoodMultiplier(int percent)
{
    foodMultiplier = FromPercent(percent);
    SaveManager::SetInt(kFoodMultiplierKey, percent);
    FeatReCheck();
}

void Accessibility::SetScreenShakeActive(bool active)
{
    screenShakeActive = active;
    SaveManager::SetInt(kScreenShakeKey, active ? 1 : 0);
}

// Reads the save, not the live field; a missing entry counts as on.
bool Accessibility::GetScreenShakeActive() { return SaveManager::GetInt(kScreenShakeKey, 1) == 1; }

int Accessibility::GetGameSpeedPercent() { return ToPercent(SaveContext::Session().GameSpeed()); }
int Accessibility::GetGemMultiplierPercent() { return ToPercent(gemMultiplier); }
int Accessibility::GetFoodMultiplierPercent() { return ToPercent(foodMultiplier); }

bool Accessibility::IsAnyCheatActivated()
{
    return extraPips > 0 || extraDamage > 0 || SaveContext::Session().GameSpeed() < kSlowestNeutralSpeed ||
           gemMultiplier > kHighestNeutralFactor || foodMultiplier > kHighestNeutralFactor;
}

bool Accessibility::CanChangeExtraPipsInDirection(int step, int direction)
{
    // The same limit as in SetExtraPips: with one pip in total, a step of 1 downwards would leave
    // 0 and is not allowed.
    return SaveContext::Session().TotalPermPips() + step * direction > 0;
}

void Accessibility::ResetToDefault()
{
    SetExtraPips(0, true);
    SetGameSpeed(kNeutralPercent, true);
    SetExtraDamage(0);
    SetGemMultiplier(kNeutralPercent);
    SetFoodMultiplier(kNeutralPercent);
    SetScreenShakeActive(true);
}

void Accessibility::TurnOffForLeaderboardRun()
{
    SetGameSpeed(kNeutralPercent, false);
    // Pips must go through the setter, which takes them out of the session's total. The plain
    // fields below are set directly because their setters would overwrite the stored choices.
    SetExtraPips(0, false);
    extraDamage = 0;
    gemMultiplier = 1.0f;
    foodMultiplier = 1.0f;
}

// The stored speed is kept and returns with the next LoadSettings outside a leaderboard run.
void Accessibility::ResetGameSpeedTemporarily() { SetGameSpeed(kNeutralPercent, false); }

void Accessibility::ResetForTests()
{
    extraDamage = 0;
    extraPips = 0;
    gemMultiplier = 1.0f;
    foodMultiplier = 1.0f;
    screenShakeActive = true;
}
