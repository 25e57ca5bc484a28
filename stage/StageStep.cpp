#include "stage/StageController.hpp"

#include "engine/core/World.hpp"
#include "save/DifficultySettings.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "stage/StageFlowLinks.hpp"

namespace {
constexpr int kRegimentedHealEvery = 10000;   // gems collected in the run
constexpr int kRegimentedHealHalfPips = 2;
constexpr int kGemDecayEvery = 100;   // steps
constexpr int kGemDecay = 3;
constexpr std::array<std::string_view, 3> kScreenshotFolders = {"HUD", "NO_HUD", "IOS_HUD"};
} // namespace

void StageController::UpdateGoldInRun(int dif)
{
    if (dif > 0) {
        StageFlowLinks::Hooks& hooks = StageFlowLinks::LevelHooks();
        const bool crossed = TotalGemsCollectedInRun / kRegimentedHealEvery !=
                             (TotalGemsCollectedInRun + dif) / kRegimentedHealEvery;
        if (crossed && hooks.heroWearsRegimentedArmour && hooks.heroWearsRegimentedArmour() && hooks.healHero) {
            hooks.healHero(kRegimentedHealHalfPips);
        }
    }
    GoldInRun += dif;
    if (GoldInRun < 0) GoldInRun = 0;
    if (dif > 0) TotalGemsCollectedInRun += dif;
}

void StageController::DecayGems()
{
    if (!DifficultySettings::IsOn(DifficultySettings::ID::GEMS_REDUCE_OVER_TIME) || m_Timer % kGemDecayEvery != 0) return;
    // Not while the hero cannot act: dead, between levels, in the tunnel, in a shop, dialogue or cutscene.
    const auto& held = StageFlowLinks::LevelHooks().gemDecayHeld;
    const auto& dead = StageFlowLinks::LevelHooks().heroIsDead;
    if ((dead && dead()) || (held && held()) || m_TunnelLocked) return;
    UpdateGoldInRun(-kGemDecay);
}

bool StageController::CanPauseGame() const
{
    const auto& blocked = StageFlowLinks::LevelHooks().pauseBlocked;
    return !(blocked && blocked());
}

void StageController::PauseGame(bool /*allowTimeBypass*/)
{
    const auto& dead = StageFlowLinks::LevelHooks().heroIsDead;
    if (m_PauseDisabled || (dead && dead())) return;
    if (m_TimeScaleIsTemporary) m_LastTimeScale = static_cast<float>(engine::Time::TimeScale());
    engine::Time::SetTimeScale(0.0);
    m_IsPaused = true;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("ui_pause", 0.7f, false, 8);
    UpdateMusic(true);
}

void StageController::UnpauseGame()
{
    if (m_FreezeList.empty()) {
        engine::Time::SetTimeScale(m_TimeScaleIsTemporary ? m_LastTimeScale : StageLink::GameSpeed());
    }
    m_IsPaused = false;
    UpdateMusic(true);
}

void StageController::AdjustTimeScale(float newTimeScale)
{
    engine::Time::SetTimeScale(newTimeScale);
    m_TimeScaleIsTemporary = newTimeScale != 1.0f;
}

std::filesystem::path StageController::ScreenshotFolder(const std::filesystem::path& userDir, int hudMode)
{
    const size_t mode = hudMode >= 0 && hudMode < static_cast<int>(kScreenshotFolders.size()) ? static_cast<size_t>(hudMode) : 0;
    return userDir / "screenshots" / std::string(kScreenshotFolders[mode]);
}
