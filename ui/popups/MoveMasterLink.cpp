#include "ui/popups/MoveMasterLink.hpp"

#include <array>

#include "foundation/links/LinkLedger.hpp"

namespace {
constexpr std::string_view kLinkName = "MoveMasterLink";
// Exists for its initialiser, which declares the link in the ledger during static initialisation.
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kLinkName, LinkOwner::kStory), true);

class NoChallenges : public IMoveMasterChallenges {
public:
    std::vector<MoveMasterChallenges::ACHIEVEMENT> GetAchievementList() override { return {}; }
    bool IsUnlocked(MoveMasterChallenges::ACHIEVEMENTS_ID) override { return false; }
    void LoadAllAchievements() override {}
    void SetVaruzuVevoruUnlocked(bool) override {}
};

NoChallenges s_None;
// Not owned: the source must outlive its installation, or be removed with Install(nullptr) first.
IMoveMasterChallenges* s_Source = nullptr;

constexpr std::array<std::string_view, 8> kIdNames = {
    "AIR_ATTACK_GLIDE", "SPIRAL_SLASH", "SUPER_DOWNTHRUST", "GLIDE_CLOUD",
    "CHARGE_SLASH", "BOOMERANG_VAZOVI", "WHIP", "ONE_EIGHTY_SLASH",
};
} // namespace

namespace MoveMasterLink {
IMoveMasterChallenges& Current() { return s_Source ? *s_Source : s_None; }
void Install(IMoveMasterChallenges* source)
{
    // Only a real source needs the ledger's consent; a null one always goes through and brings
    // back s_None.
    if (source && !LinkLedger::AcceptFill(kLinkName)) return;
    s_Source = source;
    LinkLedger::SetInstalled(kLinkName, source != nullptr);
}
bool IsInstalled() { return s_Source != nullptr; }
} // namespace MoveMasterLink

namespace MoveMasterChallenges {
std::string_view IdName(ACHIEVEMENTS_ID id)
{
    const int i = static_cast<int>(id);
    // An ID outside 0 to 7 gives an empty name instead of reading past the table.
    return i >= 0 && i < static_cast<int>(kIdNames.size()) ? kIdNames[static_cast<size_t>(i)] : std::string_view();
}
std::vector<ACHIEVEMENT> GetAchievementList() { return MoveMasterLink::Current().GetAchievementList(); }
bool IsUnlocked(ACHIEVEMENTS_ID id) { return MoveMasterLink::Current().IsUnlocked(id); }
void LoadAllAchievements() { MoveMasterLink::Current().LoadAllAchievements(); }
void VaruzuVevoruUnlocked(bool met) { MoveMasterLink::Current().SetVaruzuVevoruUnlocked(met); }
} // namespace MoveMasterChallenges
