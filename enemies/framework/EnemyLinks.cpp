/*
 * Holds the three links enemies ask through, each a pointer that starts at a neutral object and is
 * never null, so callers need no check. Hero and drop links pass the ledger when they are
 * installed, while the difficulty link is swapped without it. The hook tables are built on the
 * first Get and shared from then on.
 */
#include "enemies/framework/EnemyLinks.hpp"

#include "foundation/links/LinkLedger.hpp"

namespace {
IEnemyHeroLink s_NeutralHero;
IEnemyDropLink s_NeutralDrops;
IEnemyDifficulty s_NeutralDifficulty;
// The links are borrowed, not owned: an installed object must outlive its use here or be taken out
// with nullptr.
IEnemyDifficulty* s_Difficulty = &s_NeutralDifficulty;
IEnemyHeroLink* s_Hero = &s_NeutralHero;
IEnemyDropLink* s_Drops = &s_NeutralDrops;

constexpr std::string_view kHeroLink = "EnemyLinks.Hero";
constexpr std::string_view kDropLink = "EnemyLinks.Drops";
// The hero's answers come from the enemy framework's own reading of the player; the drops from the items.
[[maybe_unused]] const bool kInLedger = (LinkLedger::Declare(kHeroLink, LinkOwner::kEnemies),
                                         LinkLedger::Declare(kDropLink, LinkOwner::kItems), true);
} // namespace

namespace EnemyLinks {
IEnemyHeroLink& Hero() { return *s_Hero; }
IEnemyDropLink& Drops() { return *s_Drops; }
IEnemyDifficulty& Difficulty() { return *s_Difficulty; }
void SetDifficulty(IEnemyDifficulty* link) { s_Difficulty = link ? link : &s_NeutralDifficulty; }
void SetHero(IEnemyHeroLink* link)
{
    // A refused link leaves the current one in place; nullptr skips this question, so going back
    // to neutral cannot be refused.
    if (link && !LinkLedger::AcceptFill(kHeroLink)) return;
    s_Hero = link ? link : &s_NeutralHero;
    LinkLedger::SetInstalled(kHeroLink, link != nullptr);
}
void SetDrops(IEnemyDropLink* link)
{
    if (link && !LinkLedger::AcceptFill(kDropLink)) return;
    s_Drops = link ? link : &s_NeutralDrops;
    LinkLedger::SetInstalled(kDropLink, link != nullptr);
}
} // namespace EnemyLinks

namespace EnemyGearHooks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace EnemyGearHooks

namespace EnemyStoryHooks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace EnemyStoryHooks

namespace EnemyBossHooks {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace EnemyBossHooks
