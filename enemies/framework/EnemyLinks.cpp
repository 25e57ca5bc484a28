#include "enemies/framework/EnemyLinks.hpp"

namespace {
IEnemyHeroLink s_NeutralHero;
IEnemyDropLink s_NeutralDrops;
IEnemyDifficulty s_NeutralDifficulty;
IEnemyDifficulty* s_Difficulty = &s_NeutralDifficulty;
IEnemyHeroLink* s_Hero = &s_NeutralHero;
IEnemyDropLink* s_Drops = &s_NeutralDrops;
} // namespace

namespace EnemyLinks {
IEnemyHeroLink& Hero() { return *s_Hero; }
IEnemyDropLink& Drops() { return *s_Drops; }
IEnemyDifficulty& Difficulty() { return *s_Difficulty; }
void SetDifficulty(IEnemyDifficulty* link) { s_Difficulty = link ? link : &s_NeutralDifficulty; }
void SetHero(IEnemyHeroLink* link) { s_Hero = link ? link : &s_NeutralHero; }
void SetDrops(IEnemyDropLink* link) { s_Drops = link ? link : &s_NeutralDrops; }
} // namespace EnemyLinks
