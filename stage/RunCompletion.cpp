/*
 * Books a won run and turns a save slot's progress into a percentage, reaching the hero, the
 * inventory and other systems through two static tables of functions that are filled from outside.
 * OnCompleteRun writes the run flags, takes the tally through SaveEndTallyData, calls the reward
 * and clean-up links, and saves last so that the bookings before it are in place by then.
 * CalculateProgressionPercentage adds weighted points from the Sources table, the stage controller
 * and the save, then hands the sum to PercentageFromPoints. An unfilled link reads as false, zero
 * or empty, so both paths also run without the systems behind the links.
 */
#include "stage/RunCompletion.hpp"

#include <algorithm>
#include <cmath>

#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {
constexpr int kThemesCounted = 7;
// Ten quests at half a point each, 5 points together.
constexpr const char* kHalfPointQuests[] = {"GUILD_ENTRY", "DOVOVI_MINIGAME", "LOCKED_CAPSULE", "BLOW_UP_GUILD_WALL",
                                            "RIDDLE_ON_THE_ROOF", "SUPER_SKELETON", "PATH_OF_THE_DEAD",
                                            "MOLE_THIEF", "HARDER_VOLLEYBALL", "HARDER_PIXIES"};

constexpr std::string_view kConjurersCoat = "ARMOUR_CONJURERS_COAT";
constexpr int kLastReportedZirovemareLevel = 9;

bool Ask(const std::function<bool()>& f) { return f && f(); }
template <class T>
T Read(const std::function<T()>& f) { return f ? f() : T{}; }
void Call(const std::function<void()>& f)
{
    if (f) f();
}
bool Ask(const std::function<bool(const std::string&)>& f, const std::string& id) { return f && f(id); }
} // namespace

RunCompletion::Sources& RunCompletion::Links()
{
    static Sources sources;
    return sources;
}

RunCompletion::RunEnd& RunCompletion::EndLinks()
{
    static RunEnd links;
    return links;
}

// Prefixes the armour type, so "ARMOUR_GILDED_MAIL_OFF" gives
// "COMPLETE_GAME_WITH_ARMOUR_GILDED_MAIL". An empty type, which is what an unfilled armourType
// link yields, gives an empty id, and the memento helper in OnCompleteRun drops that.
std::string RunCompletion::ArmourMemento(const std::string& armourType)
{
    if (armourType.empty() || armourType == "ARMOUR_STALWART_PLATE" || armourType == "ARMOUR_RANDOM") return {};
    // The shattered gilded mail still counts as the gilded mail.
    const std::string type = armourType == "ARMOUR_GILDED_MAIL_OFF" ? "ARMOUR_GILDED_MAIL" : armourType;
    return "COMPLETE_GAME_WITH_" + type;
}

void RunCompletion::OnCompleteRun(bool trueEnding)
{
    const RunEnd& links = EndLinks();
    RunHistory* history = RunHistory::Current();
    if (history) history->AddFlag(RunHistory::FLAG::COMPLETED_RUN, true, true);
    DifficultySettings::UnlockFirstZirovemareMode();
    // A win at level 9 is still reported; one at level 10 is not.
    if (GameSessionController::GameMode() == GameSessionController::GAME_MODE::ZIROVEMARE &&
        DifficultySettings::DifficultyLevel() <= kLastReportedZirovemareLevel) {
        DifficultySettings::ReportZirovemareLevelComplete(trueEnding);
    }
    SaveEndTallyData();
    auto feat = [&](const char* id) {
        if (links.unlockFeat) links.unlockFeat(id);
    };
    feat("COMPLETEGAME");
    // Both feats need a current run history to prove the zero; without one neither is given.
    if (history && history->GetInt(RunHistory::INT::ID::RELIC_USES) == 0) feat("NORELICS");
    if (history && history->GetInt(RunHistory::INT::ID::GEMS_SPENT) == 0) feat("NOMONEY");
    if (trueEnding) feat("FULL_ENDING");
    Call(links.storeFamiliars);
    Call(links.uploadLeaderboardScores);
    auto memento = [&](const std::string& id) {
        if (links.unlockMemento && !id.empty()) links.unlockMemento(id);
    };
    memento("COMPLETE_GAME");
    if (trueEnding) memento("COMPLETE_TRUE_ENDING");
    memento(ArmourMemento(Read(links.armourType)));
    Call(links.fadeOutNightmareFilter);
    Call(links.endInvincibility);
    SaveManager::Save();
}

void RunCompletion::SaveEndTallyData()
{
    const RunEnd& links = EndLinks();
    // The panel's copies are taken before the history check, so they are refreshed even when there
    // is no run history to write to.
    m_SavedTempItems = Read(links.heroTempItems);
    m_SavedTotalGold = StageController::totalGold;
    RunHistory* history = RunHistory::Current();
    if (!history) return;
    using STRING = RunHistory::STRING::ID;
    using INT = RunHistory::INT::ID;
    // If entry 0, the newest relic, is gone, neither relic string is written here, even when a
    // second entry still exists.
    const std::vector<std::optional<std::string>> relics = Read(links.lastPickedUpRelics);
    // A relic that no longer exists is skipped; the coat's second relic only with exactly two.
    if (!relics.empty() && relics[0]) {
        history->SetString(STRING::RELIC_1, *relics[0], true);
        if (Read(links.armourType) == kConjurersCoat && relics.size() == 2 && relics[1]) {
            history->SetString(STRING::RELIC_2, *relics[1], true);
        }
    }
    history->SetString(STRING::ARMOUR, Read(links.armourItemId), true);
    history->SetInt(INT::GEMS_TOTAL_AT_END_OF_RUN, StageController::GoldInRun, true);
    if (GameSessionController::LeaderboardState() == GameSessionController::LEADERBOARD_STATE::PLAYING_RUN) {
        history->AddFlag(RunHistory::FLAG::LEADERBOARD_RUN, true);
    }
    history->SetInt(INT::HEALTH_LEVEL_AT_END_OF_RUN, Read(links.tempPipsForUi), true);
    history->SetInt(INT::MAGIC_LEVEL_AT_END_OF_RUN, Read(links.maxMagicLevel), true);
}

float RunCompletion::Share(float total, int divisor)
{
    if (divisor <= 0) return 0.0f;
    const float share = total / static_cast<float>(divisor);
    return std::isfinite(share) ? share : 0.0f;
}

// Below about 13.5 points the result is 0. 50 points give 36.54 x 100 / 86.49 = 42.2, so 42; 100
// points give 100.06, so 100. The added 0.05 absorbs float error in the sum: without it a total a
// hair under 100 would be cut to 99.
int RunCompletion::PercentageFromPoints(float points)
{
    const float percentage = (points + 0.05f - 13.51f) * 100.0f / 86.49f;
    // Checked before the cast, because converting an infinite or NaN float to int is undefined.
    if (!std::isfinite(percentage)) return 0;
    return std::clamp(static_cast<int>(percentage), 0, 100);
}

// The weights are made to reach 100 points: worlds 34, buffs 15, relics 12, armours 9, moves 4,
// hub milestones 4, quests 7, nightmare levels 9 and mementos 6. Changing one of them shifts the
// total that PercentageFromPoints maps to 100 percent.
int RunCompletion::CalculateProgressionPercentage(const std::vector<std::string>& buffList,
                                                  const std::vector<std::string>& relicList,
                                                  const std::vector<std::string>& armour,
                                                  const std::vector<std::string>& moves)
{
    const Sources& s = Links();
    float points = 0.0f;
    for (int theme = 0; theme < kThemesCounted; ++theme) {
        if (StageController::IsWorldComplete(static_cast<StageController::THEME_ID>(theme))) points += 34.0f / 7.0f;
    }
    auto owned = [&](const std::vector<std::string>& list, float share) {
        for (const std::string& id : list) {
            if (Ask(s.ownsPermItem, id)) points += share;
        }
    };
    const int count = static_cast<int>(buffList.size());
    // Dividing by one less than the count gives the full 15 points with one buff still unowned: 16
    // buffs are worth 1 point each, and owning all 16 gives 16. The relics below allow two missing
    // ones in the same way.
    owned(buffList, Share(15.0f, count - 1));
    owned(relicList, Share(12.0f, static_cast<int>(relicList.size()) - 2));
    owned(armour, Share(9.0f, static_cast<int>(armour.size())));
    owned(moves, Share(4.0f, static_cast<int>(moves.size())));
    if (SaveManager::GetInt("has passed tuto") == 1) points += 1.0f;
    if (SaveManager::GetInt("varuzu vevoru grave") >= 3) points += 1.0f;
    if (Ask(s.merchantHasEntered)) points += 1.0f;
    if (Ask(s.armourerInShop)) points += 1.0f;
    for (const char* quest : kHalfPointQuests) {
        if (Ask(s.questComplete, quest)) points += 0.5f;
    }
    if (Ask(s.questComplete, "A_NEW_RADIDI")) points += 2.0f;
    // Nine levels at 5/9 of a point make 5 points; level 1 earns nothing here.
    for (int level = 2; level <= 10; ++level) {
        if (DifficultySettings::IsZirovemareLevelUnlocked(level)) points += 5.0f / 9.0f;
    }
    if (SaveManager::GetInt("zirovemare all complete") == 1) points += 4.0f;
    const float mementoShare = Share(6.0f, static_cast<int>(s.mementos.size()));
    for (const std::string& memento : s.mementos) {
        if (Ask(s.mementoUnlocked, memento)) points += mementoShare;
    }
    return PercentageFromPoints(points);
}
