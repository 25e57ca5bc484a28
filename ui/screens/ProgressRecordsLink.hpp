#pragma once
// The story's feats and compendium records as the compendium and feats screens read them. Until the
// story fills it, the offline source serves empty tables; what was seen is read from the save's bit
// sets either way.
#include <string>
#include <string_view>
#include <vector>

#include "items/UpgradeItem.hpp"

namespace FeatRecords {
// One feat as the feats screen shows it.
struct FEAT {
    int id = 0;
    std::string idName;             // the FEAT_ID name, e.g. "QUICK"
    std::string iosAchievementId;   // empty for a feat without a platform achievement
    int target = 0;
    std::string sprite;             // sprite address; empty shows a placeholder
};
} // namespace FeatRecords

namespace CompendiumRecords {
enum class SignCategory { GOOD = 0, NEUTRAL = 1, HARD = 2 };
std::string_view SignCategoryName(SignCategory category);

struct MementoRecord {
    int id = 0;
    std::string idName;   // the Memento::ID name
    std::string icon;
};
struct EnemyRecord {
    std::string id;
    std::string sprite;
};
struct SignRecord {
    std::string id;
    SignCategory category = SignCategory::NEUTRAL;
    std::string sprite;
};

constexpr std::string_view kSeenEnemiesKey = "seen enemies";
constexpr std::string_view kSeenSignsKey = "seen signs";
constexpr std::string_view kSeenFoodsKey = "seen foods";
} // namespace CompendiumRecords

class IProgressRecords {
public:
    virtual ~IProgressRecords() = default;
    virtual std::vector<FeatRecords::FEAT> Feats() = 0;
    virtual bool IsFeatLocked(int featId) = 0;
    virtual std::vector<CompendiumRecords::MementoRecord> MementoData() = 0;
    virtual bool IsMementoUnlocked(int mementoId) = 0;
    virtual std::vector<CompendiumRecords::EnemyRecord> EnemyData() = 0;
    virtual std::vector<CompendiumRecords::SignRecord> SignData() = 0;
    // The food shop's catalogue.
    virtual std::vector<UpgradeItem> GetAllFoodList() = 0;
};

namespace ProgressRecordsLink {
// The installed source, or the offline one.
IProgressRecords& Current();
// nullptr puts the offline source back.
void Install(IProgressRecords* source);
bool IsInstalled();

// Bits set in the save's bit set among the first count indexes.
int CountSeen(std::string_view bitSetKey, int count);
int TotalSeenEnemies();
int TotalSeenSigns();
int TotalSeenFoods();
} // namespace ProgressRecordsLink
