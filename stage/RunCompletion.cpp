#include "stage/RunCompletion.hpp"

#include <algorithm>
#include <cmath>

#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"

namespace {
constexpr int kThemesCounted = 7;
constexpr const char* kHalfPointQuests[] = {"GUILD_ENTRY", "DOVOVI_MINIGAME", "LOCKED_CAPSULE", "BLOW_UP_GUILD_WALL",
                                            "RIDDLE_ON_THE_ROOF", "SUPER_SKELETON", "PATH_OF_THE_DEAD",
                                            "MOLE_THIEF", "HARDER_VOLLEYBALL", "HARDER_PIXIES"};

bool Ask(const std::function<bool()>& f) { return f && f(); }
bool Ask(const std::function<bool(const std::string&)>& f, const std::string& id) { return f && f(id); }
} // namespace

RunCompletion::Sources& RunCompletion::Links()
{
    static Sources sources;
    return sources;
}

float RunCompletion::Share(float total, int divisor)
{
    if (divisor <= 0) return 0.0f;
    const float share = total / static_cast<float>(divisor);
    return std::isfinite(share) ? share : 0.0f;
}

int RunCompletion::PercentageFromPoints(float points)
{
    const float percentage = (points + 0.05f - 13.51f) * 100.0f / 86.49f;
    if (!std::isfinite(percentage)) return 0;
    return std::clamp(static_cast<int>(percentage), 0, 100);
}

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
