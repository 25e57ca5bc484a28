#include "enemies/EnemiesInstall.hpp"

#include "enemies/EnemyGearLink.hpp"
#include "enemies/EnemyHeroLink.hpp"
#include "enemies/GroundHits.hpp"
#include "enemies/HazardHeroLinks.hpp"
#include "enemies/SecondPlayer.hpp"
#include "enemies/SkippedEnemies.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "enemies/air/Spore.hpp"
#include "enemies/air/SporeEnemy.hpp"
#include "enemies/air/SporeEnemyGenerator.hpp"
#include "enemies/maze/BoneBlockHits.hpp"
#include "enemies/ground/Cloddle.hpp"
#include "enemies/ground/MushroomSpitter.hpp"
#include "enemies/ground/ShroomGoon.hpp"
#include "enemies/ground/Skeleton.hpp"
#include "enemies/ground/SpitterBullet.hpp"
#include "enemies/hive/BugSpitterManager.hpp"

namespace EnemiesInstall {

void RegisterTemplates()
{
    ShroomGoon::RegisterTemplate();
    Cloddle::RegisterTemplate();
    Skeleton::RegisterTemplate();
    MushroomSpitter::RegisterTemplate();
    SpitterBullet::RegisterTemplate();
    FlyingRat::RegisterTemplate();
    FuzzFly::RegisterTemplate();
    SporeEnemy::RegisterTemplate();
    Spore::RegisterTemplates();
    SporeEnemyGenerator::RegisterOnStage();
    BugSpitterManager::RegisterOnStage();
    SkippedEnemies::RegisterTemplates();
}

void InstallLinks()
{
    static EnemyHeroLink s_Hero;
    EnemyLinks::SetHero(&s_Hero);
    static EnemyGearLink s_Gear;
    HeroGearLink::Set(&s_Gear);
    SecondPlayer::InstallLinks();
    GroundHits::Install();
    BoneBlockHitsInstall();
    HazardHeroLinksInstall();
}

} // namespace EnemiesInstall
