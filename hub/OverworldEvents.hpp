#pragma once
// Named questions and setters over the hub's progress keys, so every folder asks them the same way.
// Setters change the store only; writing the file is the caller's.
#include <string>
#include <string_view>

#include "bosses/framework/BossId.hpp"
#include "save/RunHistory.hpp"

class Overworld;

class OverworldEvents {
public:
    static constexpr std::string_view kTotalRunsKey = "total runs";
    static constexpr std::string_view kHasPassedTutoKey = "has passed tuto";
    static constexpr std::string_view kShopsSeenKey = "SHOPS SEEN";
    static constexpr std::string_view kHasUnlockedRavadaVuzaziKey = "has unlocked ravada vuzazi";
    static constexpr std::string_view kDefeatedSuffix = BossId::kDefeatedSuffix;
    static constexpr std::string_view kPromptedPrefix = "PROMPTED_";
    static constexpr std::string_view PROMPTED_CAMPFIRE = "PROMPTED_CAMPFIRE";
    static constexpr std::string_view HAS_RIRERUZ_APPEARED_ONCE = "has rireruz appeared once";
    static constexpr std::string_view HAS_SMUGGLER_APPEARED_ONCE = "has smuggler appeared once";
    static constexpr std::string_view HAS_TOD_FALLEN = "has tower of dusk falled";
    static constexpr std::string_view HAS_TOD_RISEN = "has tower of dusk risen";
    static constexpr std::string_view HAS_SEEN_DIDAROD_ENTER = "has seen didarod enter";
    static constexpr std::string_view HAS_SHOWN_NORMAL_ENDING_COMPLETE_POPUP = "has shown normal ending complete popup";
    static constexpr std::string_view HAS_SHOWN_TRUE_ENDING_COMPLETE_POPUP = "has shown true ending complete popup";
    static constexpr std::string_view HAS_SHOWN_ZIROVEMARE_MODE_POPUP = "has shown zirovemare mode popup";
    static constexpr std::string_view HAS_VERAVA_PROMPTED_EUNLOCK_ONCE = "has shield prompted eunlock once";

    // Thresholds on "total runs".
    static constexpr int NUM_DEATHS_FOR_CAMPFIRE_MISSING = 0;
    static constexpr int NUM_DEATHS_FOR_CAMPFIRE_BUILDING = 1;
    static constexpr int NUM_DEATHS_FOR_CAMPFIRE_BUILT = 2;
    static constexpr int MIN_DEATHS_FOR_WALKONS = 2;
    static constexpr int MIN_DEATHS_FOR_DIDAROD = 1;
    static constexpr int MIN_DEATHS_FOR_MUSIC_LEFT = 2;

    // The bell's vendor's bit of "SHOPS SEEN".
    static constexpr int kVurezuvarShopBit = 0;

    // The bosses as the boss rooms number them; the member name + "_DEFEATED" is the save key.
    using BOSS = BossId::BOSS;
    static std::string_view BossName(BOSS boss);
    // "" for NONE.
    static std::string DefeatedKey(BOSS boss);
    static bool IsBossDefeated(BOSS boss);

    static bool WillPlayCutsceneInCentre();
    static bool HasCompletedGame();
    static void AdvanceEventsForGameComplete();
    static bool ShouldShowCampfireMissing();
    static bool ShouldShowCampfireBuilding();
    static bool ShouldShowCampfireJustBuilt();
    static bool ShouldShowCampfireBuildingPrompt();
    static bool IsCampfireBuilt();
    static bool ShouldShowWalkons();
    static bool ShouldShowDidarod();
    static bool HasDidarodEntered();
    static bool HasSmugglerAppearedBefore();
    static bool ShouldShowSmuggler();
    static bool ShouldShowBlackZirove();
    static bool HasRireruzAppearedBefore();
    static bool ShouldOwlSignalDidarod() { return false; }
    static bool ShouldOwlSignalSmuggler();
    static bool ShouldOwlSignalRireruz();
    static bool ShouldOwlSignalLeaderboard();
    static bool HasProgressedEnoughForEarthquake();
    static bool ShouldPlayNewMusicLeftSide();
    static bool PlayerShouldSleepByLog(const Overworld* overworld);
    static bool CanRequestNotificationPermission(const Overworld* overworld);
    static bool HasPlayerDoneNormalEnding();
    static bool HasPlayerDoneTrueEnding();
    static bool IsRavadaVuzaziUnlocked();

    static bool ShouldRavadaVuzaziSitByWell(const Overworld* overworld, RunHistory::FLAG& trigger);
    static bool ShouldVeravaPrompt(RunHistory::FLAG flag, RunHistory::FLAG& trigger);
    static bool ShouldVeravaSitWithRandomDialogue(const Overworld* overworld, RunHistory::FLAG& trigger);
    static bool HasRavadaVuzaziPrompted(RunHistory::FLAG flag);
    static void SetRavadaVuzaziPrompted(RunHistory::FLAG flag);
    static void SetRavadaVuzaziPromptedEQOnce();
    static bool HasRavadaVuzaziPromptedEQOnce();

    static void SetShownNormalEndingCompletePopup();
    static bool HasShownNormalEndingCompletePopup();
    static void SetShownTrueEndingCompletePopup();
    static bool HasShownTrueEndingCompletePopup();
    static void SetShownZirovemareModePopup();
    static bool HasShownZirovemareModePopup();

    // shopSeenBit: the bit in "SHOPS SEEN" of the vendor on the shop's bell.
    static bool CanStartGuildEntry(int shopSeenBit);
    static void DebugUnlockGuildEntry();

    // Hooks for neighbours not built yet, neutral until their folders fill them: the smuggler's
    // showing and the hub earthquake being a tower fall.
    static inline bool (*s_ShouldShowSmugglerInOverworld)() = nullptr;
    static inline bool (*s_IsEarthquakeFallingTowerOfDusk)() = nullptr;
};
