/*
 * Answers reads of feats, mementos, enemies, signs and foods from one replaceable source, falling
 * back to an offline one that holds nothing. Current makes that choice again on each call, so a
 * reference kept across an Install can point at the wrong source. The totals take a table's size
 * from Current and then count bits in the save. The installed pointer is not owned here, so the
 * source must outlive its installation.
 */
#include "ui/screens/ProgressRecordsLink.hpp"

#include "foundation/links/LinkLedger.hpp"
#include "save/SaveManager.hpp"

namespace {
constexpr std::string_view kLinkName = "ProgressRecordsLink";
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kStory), true);

class OfflineRecords : public IProgressRecords {
public:
    std::vector<FeatRecords::FEAT> Feats() override { return {}; }
    bool IsFeatLocked(int) override { return true; }
    std::vector<CompendiumRecords::MementoRecord> MementoData() override { return {}; }
    bool IsMementoUnlocked(int) override { return false; }
    std::vector<CompendiumRecords::EnemyRecord> EnemyData() override { return {}; }
    std::vector<CompendiumRecords::SignRecord> SignData() override { return {}; }
    std::vector<UpgradeItem> GetAllFoodList() override { return {}; }
};
OfflineRecords s_Offline;
IProgressRecords* s_Source = nullptr;
} // namespace

namespace CompendiumRecords {
std::string_view SignCategoryName(SignCategory category)
{
    switch (category) {
    case SignCategory::GOOD: return "GOOD";
    case SignCategory::HARD: return "HARD";
    default: return "NEUTRAL";
    }
}
} // namespace CompendiumRecords

namespace ProgressRecordsLink {
IProgressRecords& Current() { return s_Source ? *s_Source : s_Offline; }
void Install(IProgressRecords* source)
{
    // A refused source leaves the earlier one and the ledger as they were. Clearing with nullptr
    // skips the question, so it goes through regardless.
    if (source && !LinkLedger::AcceptFill(kLinkName)) return;
    s_Source = source;
    LinkLedger::SetInstalled(kLinkName, source != nullptr);
}
bool IsInstalled() { return s_Source != nullptr; }

int CountSeen(std::string_view bitSetKey, int count)
{
    int seen = 0;
    // Bits at or past count are ignored, so the offline source's empty tables give 0 even when the
    // save has bits set.
    for (int i = 0; i < count; ++i) seen += SaveManager::GetBitValue(bitSetKey, i) ? 1 : 0;
    return seen;
}
int TotalSeenEnemies() { return CountSeen(CompendiumRecords::kSeenEnemiesKey, static_cast<int>(Current().EnemyData().size())); }
int TotalSeenSigns() { return CountSeen(CompendiumRecords::kSeenSignsKey, static_cast<int>(Current().SignData().size())); }
int TotalSeenFoods() { return CountSeen(CompendiumRecords::kSeenFoodsKey, static_cast<int>(Current().GetAllFoodList().size())); }
} // namespace ProgressRecordsLink
