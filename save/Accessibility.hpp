#pragma once
// Six player assists: game speed, extra damage, extra health pips, gem and food multipliers, and
// screen shake. Any assist but screen shake away from neutral holds back feats and refuses
// leaderboard uploads (IsAnyCheatActivated). During a leaderboard run the assists stay neutral.
#include <cstdint>
#include <string_view>

class Accessibility {
public:
    static constexpr std::string_view kSpeedKey = "access speed";
    static constexpr std::string_view kExtraDamageKey = "access extra damage";
    static constexpr std::string_view kExtraPipsKey = "access extra pips";
    static constexpr std::string_view kGemMultiplierKey = "access gem multiplier";
    static constexpr std::string_view kFoodMultiplierKey = "access food multiplier";
    static constexpr std::string_view kScreenShakeKey = "screenshake";

    static inline int32_t extraDamage = 0;
    static inline int32_t extraPips = 0;
    static inline float gemMultiplier = 1.0f;
    static inline float foodMultiplier = 1.0f;
    static inline bool screenShakeActive = true;

    static void LoadSettings();
    static void SetGameSpeed(int percent, bool save);
    static void SetExtraDamage(int n);
    static void SetExtraPips(int n, bool save);
    static void SetGemMultiplier(int percent);
    static void SetFoodMultiplier(int percent);
    static void SetScreenShakeActive(bool active);
    static bool GetScreenShakeActive();

    static int GetExtraPips() { return extraPips; }
    static int GetExtraDamage() { return extraDamage; }
    static int GetGameSpeedPercent();
    static int GetGemMultiplierPercent();
    static int GetFoodMultiplierPercent();

    static bool IsAnyCheatActivated();
    static bool CanChangeExtraPipsInDirection(int step, int direction);
    static void ResetToDefault();
    static void TurnOffForLeaderboardRun();
    static void ResetGameSpeedTemporarily();

    // Back to the start-up values (tests).
    static void ResetForTests();

private:
    static void ApplyTimeScale();
    static void FeatReCheck();
};
