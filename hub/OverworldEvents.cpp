#include "hub/OverworldEvents.hpp"

#include <array>

#include "hub/Overworld.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/session/SessionServices.hpp"

namespace {
// Flags read as set only when they hold exactly 1.
bool IsOne(std::string_view key) { return SaveManager::GetInt(key) == 1; }
int TotalRuns() { return SaveManager::GetInt(OverworldEvents::kTotalRunsKey); }

// Missed enchantress-quest steps in the order the shield companion prompts about them.
constexpr std::array kPromptOrder = {
    RunHistory::FLAG::EQ_MISSED_BREAK_BIG_RIDUR,          RunHistory::FLAG::EQ_MISSED_OPEN_BOMBABLE_WALL_FOR_OWL,
    RunHistory::FLAG::EQ_MISSED_OPEN_SKELETON_DOOR_FOR_OWL, RunHistory::FLAG::EQ_MISSED_THREE_SACRIFICES,
    RunHistory::FLAG::EQ_MISSED_BREAK_RIDUR_CAPSULE,      RunHistory::FLAG::EQ_MISSED_COG_ON_A_STRING,
};
} // namespace

std::string_view OverworldEvents::BossName(BOSS boss) { return BossId::BossName(boss); }

std::string OverworldEvents::DefeatedKey(BOSS boss) { return BossId::DefeatKey(boss); }

bool OverworldEvents::IsBossDefeated(BOSS boss)
{
    const std::string key = DefeatedKey(boss);
    return !key.empty() && IsOne(key);
}

// The post-credits cutscene and a cutscene playing are asked of the cutscene player once it is built.
bool OverworldEvents::WillPlayCutsceneInCentre()
{
    const InGameCutscenePlayer* player = InGameCutscenePlayer::Instance();
    if (!player) return SessionServices::Story().WillPlayPreCreditsCutscene();
    return player->willPlayPreCreditsCutscene || player->willPlayPostCreditsCutscene || player->IsPlaying();
}

bool OverworldEvents::HasCompletedGame() { return IsBossDefeated(BOSS::ZORID_OZAVUV) || IsBossDefeated(BOSS::ENCHANTRESS); }

void OverworldEvents::AdvanceEventsForGameComplete()
{
    SaveManager::SetInt(HAS_SEEN_DIDAROD_ENTER, 1);
    SaveManager::SetInt(PROMPTED_CAMPFIRE, 1);
}

bool OverworldEvents::ShouldShowCampfireMissing() { return TotalRuns() == NUM_DEATHS_FOR_CAMPFIRE_MISSING && !HasCompletedGame(); }
bool OverworldEvents::ShouldShowCampfireBuilding() { return TotalRuns() == NUM_DEATHS_FOR_CAMPFIRE_BUILDING && !HasCompletedGame(); }
bool OverworldEvents::ShouldShowCampfireJustBuilt() { return TotalRuns() == NUM_DEATHS_FOR_CAMPFIRE_BUILT && !HasCompletedGame(); }

bool OverworldEvents::ShouldShowCampfireBuildingPrompt()
{
    return ShouldShowCampfireBuilding() && SaveManager::GetInt(PROMPTED_CAMPFIRE) == 0 && !WillPlayCutsceneInCentre();
}

bool OverworldEvents::IsCampfireBuilt() { return TotalRuns() > NUM_DEATHS_FOR_CAMPFIRE_BUILDING; }
bool OverworldEvents::ShouldShowWalkons() { return TotalRuns() >= MIN_DEATHS_FOR_WALKONS || HasCompletedGame(); }
bool OverworldEvents::ShouldShowDidarod() { return TotalRuns() >= MIN_DEATHS_FOR_DIDAROD || HasCompletedGame(); }
bool OverworldEvents::HasDidarodEntered() { return IsOne(HAS_SEEN_DIDAROD_ENTER) || HasCompletedGame(); }
bool OverworldEvents::HasSmugglerAppearedBefore() { return IsOne(HAS_SMUGGLER_APPEARED_ONCE); }
bool OverworldEvents::ShouldShowSmuggler() { return s_ShouldShowSmugglerInOverworld && s_ShouldShowSmugglerInOverworld(); }
bool OverworldEvents::ShouldShowBlackZirove() { return DifficultySettings::IsZirovemareLevelUnlocked(1); }
bool OverworldEvents::HasRireruzAppearedBefore() { return IsOne(HAS_RIRERUZ_APPEARED_ONCE); }

bool OverworldEvents::ShouldOwlSignalSmuggler()
{
    return ShouldShowSmuggler() && !HasSmugglerAppearedBefore() && !WillPlayCutsceneInCentre();
}

bool OverworldEvents::ShouldOwlSignalRireruz()
{
    return BlueprintManager::IsArmourerInShop() && !HasRireruzAppearedBefore() && !WillPlayCutsceneInCentre();
}

bool OverworldEvents::ShouldOwlSignalLeaderboard()
{
    return GameSessionController::LeaderboardState() == GameSessionController::LEADERBOARD_STATE::HAS_COMPLETED_RUN &&
           !WillPlayCutsceneInCentre();
}

bool OverworldEvents::HasProgressedEnoughForEarthquake()
{
    return IsBossDefeated(BOSS::TINKER_ZIROVE) || IsBossDefeated(BOSS::AQUA_MOLE_ZIROVE);
}

bool OverworldEvents::ShouldPlayNewMusicLeftSide() { return TotalRuns() >= MIN_DEATHS_FOR_MUSIC_LEFT || HasCompletedGame(); }

bool OverworldEvents::PlayerShouldSleepByLog(const Overworld* overworld)
{
    if (WillPlayCutsceneInCentre() || ShouldShowCampfireBuildingPrompt()) return false;
    if (overworld && overworld->HasPlayedIntroCutscene) return false;
    return !(s_IsEarthquakeFallingTowerOfDusk && s_IsEarthquakeFallingTowerOfDusk());
}

bool OverworldEvents::CanRequestNotificationPermission(const Overworld*) { return TotalRuns() > 2; }
bool OverworldEvents::HasPlayerDoneNormalEnding() { return IsBossDefeated(BOSS::ZORID_OZAVUV); }
bool OverworldEvents::HasPlayerDoneTrueEnding() { return IsBossDefeated(BOSS::ENCHANTRESS); }
bool OverworldEvents::IsRavadaVuzaziUnlocked() { return IsOne(kHasUnlockedRavadaVuzaziKey); }

bool OverworldEvents::ShouldRavadaVuzaziSitByWell(const Overworld* overworld, RunHistory::FLAG& trigger)
{
    trigger = RunHistory::FLAG::NONE;
    if (!IsRavadaVuzaziUnlocked() || !PlayerShouldSleepByLog(overworld)) return false;
    for (RunHistory::FLAG flag : kPromptOrder) {
        if (ShouldVeravaPrompt(flag, trigger)) return true;
    }
    trigger = RunHistory::FLAG::NONE;
    return overworld && overworld->m_RavadaVuzaziShouldSitByWellWithRandomDialogue;
}

bool OverworldEvents::ShouldVeravaPrompt(RunHistory::FLAG flag, RunHistory::FLAG& trigger)
{
    trigger = flag;
    const RunHistory* previous = RunHistory::Previous();
    return previous && previous->HasFlag(flag) && !HasRavadaVuzaziPrompted(flag);
}

bool OverworldEvents::ShouldVeravaSitWithRandomDialogue(const Overworld* overworld, RunHistory::FLAG& trigger)
{
    trigger = RunHistory::FLAG::NONE;
    return overworld && overworld->m_RavadaVuzaziShouldSitByWellWithRandomDialogue;
}

bool OverworldEvents::HasRavadaVuzaziPrompted(RunHistory::FLAG flag)
{
    return IsOne(std::string(kPromptedPrefix) + std::string(RunHistory::FlagName(flag)));
}

void OverworldEvents::SetRavadaVuzaziPrompted(RunHistory::FLAG flag)
{
    SaveManager::SetInt(std::string(kPromptedPrefix) + std::string(RunHistory::FlagName(flag)), 1);
}

void OverworldEvents::SetRavadaVuzaziPromptedEQOnce() { SaveManager::SetInt(HAS_VERAVA_PROMPTED_EUNLOCK_ONCE, 1); }
bool OverworldEvents::HasRavadaVuzaziPromptedEQOnce() { return IsOne(HAS_VERAVA_PROMPTED_EUNLOCK_ONCE); }
void OverworldEvents::SetShownNormalEndingCompletePopup() { SaveManager::SetInt(HAS_SHOWN_NORMAL_ENDING_COMPLETE_POPUP, 1); }
bool OverworldEvents::HasShownNormalEndingCompletePopup() { return IsOne(HAS_SHOWN_NORMAL_ENDING_COMPLETE_POPUP); }
void OverworldEvents::SetShownTrueEndingCompletePopup() { SaveManager::SetInt(HAS_SHOWN_TRUE_ENDING_COMPLETE_POPUP, 1); }
bool OverworldEvents::HasShownTrueEndingCompletePopup() { return IsOne(HAS_SHOWN_TRUE_ENDING_COMPLETE_POPUP); }
void OverworldEvents::SetShownZirovemareModePopup() { SaveManager::SetInt(HAS_SHOWN_ZIROVEMARE_MODE_POPUP, 1); }
bool OverworldEvents::HasShownZirovemareModePopup() { return IsOne(HAS_SHOWN_ZIROVEMARE_MODE_POPUP); }

bool OverworldEvents::CanStartGuildEntry(int shopSeenBit)
{
    return IsCampfireBuilt() && HasDidarodEntered() && IsOne(kHasPassedTutoKey) &&
           shopSeenBit >= 0 && SaveManager::GetBitValue(kShopsSeenKey, shopSeenBit);
}

void OverworldEvents::DebugUnlockGuildEntry()
{
    SaveManager::SetInt(PROMPTED_CAMPFIRE, 1);
    if (!IsCampfireBuilt()) SaveManager::SetInt(kTotalRunsKey, NUM_DEATHS_FOR_CAMPFIRE_BUILT);
    SaveManager::SetInt(HAS_SEEN_DIDAROD_ENTER, 1);
    SaveManager::SetInt(kHasPassedTutoKey, 1);
    SaveManager::SetBitValue(kShopsSeenKey, kVurezuvarShopBit, true);
}
