/*
 * Connects the enemy code to the rest of the game in two passes: RegisterTemplates has the enemy
 * types and their managers register themselves, and InstallLinks fills the hook tables through
 * which the stage, the terrain, the level dressing and the hero reach enemy code. A hook is a
 * stored lambda or link object, so control arrives here later, when the other side calls it, and
 * passes on to Player, DoDamage, Explosion or an enemy class. Hooks that need the hero fetch him
 * from StageController at the moment they run and keep no pointer to him. Without a hero they do
 * nothing or give a neutral answer.
 */
#include "enemies/EnemiesInstall.hpp"

#include "enemies/EnemyGearLink.hpp"
#include "enemies/EnemyHeroLink.hpp"
#include "enemies/GroundHits.hpp"
#include "enemies/HazardHeroLinks.hpp"
#include "enemies/SecondPlayer.hpp"
#include "enemies/SkippedEnemies.hpp"
#include "enemies/TerrainObjectAnswers.hpp"
#include "enemies/air/FlyingRat.hpp"
#include "enemies/air/FuzzFly.hpp"
#include "enemies/air/spores/Spore.hpp"
#include "enemies/air/spores/SporeEnemy.hpp"
#include "enemies/air/ContinuousEnemySpawning.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "enemies/threats/PersistentChasing.hpp"
#include "enemies/threats/PersistentRidur.hpp"
#include "enemies/threats/SideRidur.hpp"
#include "enemies/air/spores/SporeEnemyGenerator.hpp"
#include "enemies/maze/BoneBlockHits.hpp"
#include "enemies/SignPostHits.hpp"
#include "enemies/ground/diggers/Cloddle.hpp"
#include "enemies/ground/diggers/GrubEnemy.hpp"
#include "enemies/ground/worms/SnakePart.hpp"
#include "enemies/ground/walkers/TrashGoon.hpp"
#include "enemies/ground/walkers/TrashGoonManager.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "enemies/ground/diggers/GrubNest.hpp"
#include "enemies/ground/diggers/MillBug.hpp"
#include "enemies/ground/diggers/TrashBadger.hpp"
#include "enemies/ground/diggers/TrashBadgerNew.hpp"
#include "enemies/ground/diggers/Bolthoof.hpp"
#include "enemies/ground/walkers/Glubb.hpp"
#include "enemies/ground/worms/MushDoom.hpp"
#include "enemies/air/fire/Dragon.hpp"
#include "enemies/air/water/Driftlet.hpp"
#include "enemies/air/books/MagicBookPage.hpp"
#include "enemies/air/books/MagicBookCircle.hpp"
#include "enemies/air/books/MagicBookFalling.hpp"
#include "enemies/air/books/Zanzim.hpp"
#include "terrain/objects/DirtPile.hpp"
#include "enemies/air/fire/Firedrake.hpp"
#include "enemies/air/cannon/RidurCannon.hpp"
#include "enemies/air/water/Fish.hpp"
#include "enemies/air/water/FishInStreams.hpp"
#include "enemies/ground/water/SpongeGlubb.hpp"
#include "enemies/ground/water/Tadvolt.hpp"
#include "enemies/ground/walkers/MushroomSpitter.hpp"
#include "enemies/ground/walkers/ShroomGoon.hpp"
#include "enemies/ground/walkers/Skeleton.hpp"
#include "enemies/ground/walkers/SpitterBullet.hpp"
#include "enemies/hive/BugSpitterManager.hpp"
#include "enemies/air/smelt/SineDagger.hpp"
#include "enemies/air/smelt/SinedaggerSpawner.hpp"
#include "enemies/air/crossbows/Crossbow.hpp"
#include "enemies/air/cauldron/MagicCauldron.hpp"
#include "enemies/air/cauldron/MagicCauldronManager.hpp"
#include "enemies/air/crossbows/CrossbowManager.hpp"
#include "enemies/air/smelt/CursedLanternSign.hpp"
#include "enemies/air/Pecklet.hpp"
#include "enemies/hive/BugSpitter.hpp"
#include "enemies/hive/BugSwarm.hpp"
#include "enemies/hive/QueenBeeManager.hpp"
#include "levelgen/dressing/LevelDressing.hpp"
#include "enemies/air/smelt/TeleportingWizardManager.hpp"
#include "enemies/hive/SwarmEnemy.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "enemies/framework/Mine.hpp"
#include "enemies/framework/SpitProjectile.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "enemies/framework/Bomb.hpp"
#include "enemies/framework/BombVortex.hpp"
#include "enemies/threats/BigLaser.hpp"
#include "enemies/threats/BigLaserManager.hpp"
#include "enemies/threats/Bubble.hpp"
#include "enemies/threats/BubbleBlock.hpp"
#include "enemies/threats/BubbleSpawner.hpp"
#include "enemies/threats/LavaTide.hpp"
#include "enemies/ground/droids/SmallRidur.hpp"
#include "enemies/ground/droids/SploDroidExplosion.hpp"
#include "enemies/ground/droids/SploDroid.hpp"
#include "enemies/ground/droids/Torpeeto.hpp"
#include "enemies/ground/diggers/OutHoleScript.hpp"
#include "enemies/ground/walkers/DungBeetle.hpp"
#include "enemies/ground/guards/BrassGuard.hpp"
#include "enemies/ground/guards/EliteGuard.hpp"
#include "enemies/ground/water/GiantCrab.hpp"
#include "enemies/ground/droids/RidurSoldier.hpp"
#include "enemies/ground/worms/LullWyrm.hpp"
#include "levelgen/Level.hpp"
#include "terrain/moving/ProductionLine.hpp"
#include "stage/links/StageLinks.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/Enemy.hpp"
#include "enemies/framework/Explosion.hpp"
#include "enemies/framework/Catalyst.hpp"
#include "enemies/framework/Projectile.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "engine/core/Log.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/Player.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/doors/LanternElectricField.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/moving/MovingHeroLink.hpp"

namespace {

// The stage step's questions about the hero, the display's slide out at a well's end, and what the
// moving terrain reads of the hero's feet.
void HeroStageLinksInstall()
{
    StageFlowLinks::Hooks& flow = StageFlowLinks::LevelHooks();
    // No hero counts as not dead, so the stage gets true only for a hero who exists and says he is
    // dead.
    flow.heroIsDead = [] {
        const Player* hero = StageController::CurrentHero();
        return hero && hero->IsDead();
    };
    flow.healHero = [](int halfPips) {
        // The amount counts half pips, so 2 stands for one whole pip. Without a hero the call is
        // dropped and not kept for a later one.
        if (Player* hero = StageController::CurrentHero()) hero->ChangeHealth(halfPips, true, true, true, false, false);
    };
    LevelEntryLinks::Get().adjustHeroForBossRoom = [](Level&) {
        if (Player* hero = StageController::CurrentHero()) hero->SetAdjustPosForBossRoomState();
    };
    LevelEntryLinks::Get().setPipsVisible = [](bool shown) {
        // The link and its bar are looked up on each call, and either may be absent. Then the
        // request is dropped, so a bar that appears afterwards does not learn of it.
        IHealthBarLink* link = HealthBarLink::Current();
        HealthBar* bar = link ? link->PlayerHealthBar() : nullptr;
        if (!bar) return;
        if (shown) bar->TryMakePipsVisible();
        else bar->TryMakePipsInvisible();
    };
    // Gives the moving terrain a copy of what it needs and no Player pointer. An empty optional
    // means there is no hero, which differs from a hero with no ground points: he yields a filled
    // struct with an empty list.
    MovingHeroLink::SetSource([]() -> std::optional<MovingHeroLink::Hero> {
        const Player* player = StageController::CurrentHero();
        if (!player) return std::nullopt;
        MovingHeroLink::Hero hero;
        hero.position = player->GetObject().Position2D();
        if (const GroundDetection* ground = player->Ground()) {
            // The points are copied in index order through the GroundPoint accessor, so entry i of
            // the copy is the detector's point i. Without a detector both the list and the layer
            // mask keep the struct's defaults.
            for (size_t i = 0; i < ground->m_GroundPoints.size(); ++i) hero.groundPoints.push_back(ground->GroundPoint(i));
            hero.groundLayers = ground->m_GroundLayer.value;
        }
        if (const Animated* anim = player->Anim()) hero.animationState = anim->GetCurrentUniqueState();
        return hero;
    });
}

// The war horn's blast: enemies only, no fire, gems shaken loose; the hero counts what it kills.
void WarHornInstall()
{
    // The horn does not build its blast. It receives a trigger object that must already carry an
    // Explosion with its DoDamage, and overwrites the settings of both with the values in the
    // WarHornBlast.
    BuffActionLinks::Current().setUpWarHorn = [](engine::SceneObject& trigger, const WarHornBlast& horn) {
        Explosion* blast = trigger.GetComponent<Explosion>();
        // Checked before the first setting is written, so an unsuitable trigger is left exactly as
        // it was and the log names it.
        if (!blast || !blast->Damage()) {
            engine::Log::Error("war horn: \"" + trigger.Name() + "\" is no explosion trigger; the horn's blast does nothing");
            return;
        }
        DoDamage& damage = *blast->Damage();
        blast->SetRadius(horn.radius);
        blast->m_DigTime = horn.digTime;
        // Two damage figures travel side by side. With horn.damage 2 and horn.bigEnemyDamage 6,
        // the ordinary points become 2 and the big enemies' figure 6; the flag between them turns
        // the second figure on.
        damage.m_DamagePoints = horn.damage;
        damage.m_UseAlternateDamageForBigEnemies = true;
        damage.m_DamageForBigEnemies = horn.bigEnemyDamage;
        // The flags are written out one by one, the false ones too, so the horn's blast does not
        // depend on what the trigger's own set-up left in them.
        damage.m_DestroyCollectibles = false;
        damage.m_IsFire = false;
        damage.m_IsExplosion = false;
        damage.m_MakesGemsFall = true;
        damage.m_ApplyForceToGems = true;
        damage.m_IsFromPlayer = horn.fromPlayer;
        damage.m_RelicId = horn.relicId;
        // The listener runs at the hit, long after this set-up has returned, so it captures
        // nothing and looks the hero up afresh. He is given the enemy's m_Health as it stands when
        // the event fires; a null enemy or an absent hero ends the call.
        damage.m_EnemyEvent.Add([](Enemy* enemy) {
            Player* hero = StageController::CurrentHero();
            if (hero && enemy) hero->OnWarHornHitEnemy(enemy->m_Health);
        });
        // The flag and the number belong together: the flag enables the cooldown for enemies, and
        // the next line gives its length in frames.
        damage.m_UseEnemyHitCooldown = true;
        damage.m_EnemyHitCooldown = horn.enemyHitCooldownFrames;
        blast->SetTargetElements(Explosion::TARGET_ELEMENT::ENEMIES, true);
        // The blast's life also comes from the horn and is counted in frames, like the hit
        // cooldown above; keep the two in the same unit when tuning one against the other.
        blast->m_ExplodeTime = horn.lifeFrames;
    };
}

} // namespace

namespace EnemiesInstall {

// Each class does its own registering, and this list decides which of them take part.
// RegisterTemplate and RegisterTemplates cover things that can be spawned, RegisterOnStage the
// managers that belong to a stage. A class may need both: TeleportingWizardManager,
// QueenBeeManager and LanceManager appear twice for that reason. An enemy with a separate manager,
// such as Crossbow with CrossbowManager, needs a line for each, so add or remove such pairs
// together.
void RegisterTemplates()
{
    ShroomGoon::RegisterTemplate();
    TrashGoon::RegisterTemplate();
    Cloddle::RegisterTemplate();
    GrubEnemy::RegisterTemplate();
    SnakePart::RegisterTemplate();
    GrubNestEnemy::RegisterTemplate();
    GrubBurrow::RegisterTemplate();
    GrubBurrowTrigger::RegisterTemplate();
    MillBug::RegisterTemplate();
    TrashBadger::RegisterTemplate();
    TrashBadgerNew::RegisterTemplate();
    Bolthoof::RegisterTemplate();
    Glubb::RegisterTemplates();
    MushDoom::RegisterTemplates();
    Tadvolt::RegisterTemplate();
    SpongeGlubb::RegisterTemplate();
    Skeleton::RegisterTemplate();
    MushroomSpitter::RegisterTemplate();
    SpitterBullet::RegisterTemplate();
    FlyingRat::RegisterTemplate();
    FuzzFly::RegisterTemplate();
    Driftlet::RegisterTemplates();
    MagicBookPage::RegisterTemplates();
    MagicBookCircle::RegisterTemplate();
    MagicBookSnaptrap::RegisterTemplates();
    MagicBookFalling::RegisterTemplate();
    Zanzim::RegisterTemplates();
    Fish::RegisterTemplate();
    Dragon::RegisterTemplate();
    Firedrake::RegisterTemplates();
    RidurCannon::RegisterTemplates();
    SporeEnemy::RegisterTemplate();
    Spore::RegisterTemplates();
    ContinuousEnemySpawning::RegisterOnStage();
    FishInStreams::RegisterOnStage();
    SporeEnemyGenerator::RegisterOnStage();
    BugSpitterManager::RegisterOnStage();
    SineDagger::RegisterTemplate();
    SinedaggerSpawner::RegisterOnStage();
    TeleportingWizardManager::RegisterOnStage();
    TeleportingWizardManager::RegisterTemplates();
    TrashGoonManager::RegisterOnStage();
    MagicCauldron::RegisterTemplates();
    MagicCauldronManager::RegisterOnStage();
    BugSpitter::RegisterTemplates();
    CursedLanternSign::RegisterTemplates();
    Pecklet::RegisterTemplate();
    BugSwarm::RegisterOnStage();
    SwarmEnemy::RegisterTemplate();
    QueenBeeManager::RegisterOnStage();
    QueenBeeManager::RegisterTemplates();
    SkippedEnemies::RegisterTemplates();
    Explosion::RegisterTemplate();
    Bomb::RegisterTemplate();
    BombCell::RegisterTemplate();
    BombVortex::RegisterTemplate();
    Mine::RegisterTemplate();
    SpitProjectile::RegisterTemplates();
    LanceManager::RegisterTemplates();
    LanceManager::RegisterOnStage();
    SideRidur::RegisterTemplate();
    SideRidurManager::RegisterOnStage();
    Projectile::RegisterTemplates();
    LavaTemplates::Register();
    BigLaser::RegisterTemplates();
    BigLaserManager::RegisterOnStage();
    Crossbow::RegisterTemplates();
    CrossbowManager::RegisterOnStage();
    Bubble::RegisterTemplate();
    BubbleBlock::RegisterTemplate();
    BubbleSpawner::RegisterOnStage();
    PersistentRidur::RegisterTemplate();
    PersistentChasing::RegisterOnStage();
    SmallRidur::RegisterTemplates();
    SploDroidExplosion::RegisterTemplates();
    SploDroid::RegisterTemplates();
    Torpeeto::RegisterTemplate();
    OutHoleScript::RegisterTemplate();
    DungBeetle::RegisterTemplates();
    GiantCrab::RegisterTemplate();
    RidurSoldier::RegisterTemplate();
    LullWyrm::RegisterTemplate();
    BrassGuard::RegisterTemplates();
    EliteGuard::RegisterTemplates();
}

// Fills hooks by plain assignment, so a later assignment to the same hook would replace the
// earlier one. Some tables are filled from several places: HazardLinks gets makeThrowable here and
// its damage, dig and hero hooks from HazardHeroLinksInstall, while the StageFlowLinks table gets
// deleteSwarm here and the hero's hooks from HeroStageLinksInstall. Before adding a hook, check
// that no other installer sets the same field.
void InstallLinks()
{
    // The cursed lanterns curse's side-exit signs shoot.
    LevelDressingLinks::Get().armCursedSign = [](engine::SceneObject& sign) { CursedLanternSign::ArmSign(sign); };
    // SetHero receives the address, so the object has to outlive this function. A static local
    // does, and it is built only once even if the function runs again. The gear link below follows
    // the same rule.
    static EnemyHeroLink s_Hero;
    EnemyLinks::SetHero(&s_Hero);
    static EnemyGearLink s_Gear;
    HeroGearLink::Install(&s_Gear);
    SecondPlayer::InstallLinks();
    GroundHits::Install();
    BoneBlockHitsInstall();
    SignPostHitsInstall();
    HazardHeroLinksInstall();
    HeroStageLinksInstall();
    TerrainObjectAnswersInstall();
    WarHornInstall();
    // The tile code calls through this pointer, and the call into Projectile is made here, on the
    // enemy side.
    DiggableTile::s_FreeBuriedProjectile = [](Projectile& throwable) { throwable.FreeFromDirt(); };
    HazardLinks::Services().makeThrowable = [](engine::SceneObject& lump, const engine::Value& values) {
        Projectile::AddToCoalLump(lump, values);
    };
    // The charged stone's big blast and the splodroid's death spread fire as the fire blob does.
    Catalyst::s_LaunchFireSpread = [](ITerrainLevel& level, engine::Vec3 from, int size, bool circle) {
        // The one size fills both size parameters: a size of 3 arrives as 3 and 3. The level is
        // passed on by address, not copied.
        Glubb::LaunchFireSpread(from, &level, size, size, circle);
    };
    // The stage argument goes unused, because the vortex is switched through a static function
    // that takes only the on or off value.
    StageLinks::StageHooks().bombVortex = [](StageController&, bool on) { BombVortex::Toggle(on); };
    StageLinks::StageHooks().hubBuilt = [](StageController&) { TrashGoon::ResetRareTrash(); };
    // The answer rests on the component, not on the object's name or tag, so an object without a
    // TrashGoon on it gives false.
    PortalLinks::Get().isTrashGoon = [](const engine::SceneObject& object) { return object.GetComponent<TrashGoon>() != nullptr; };
    LavaTide::InstallLinks();
    MagicBookCircle::ListenForEditorParameters();
    EnemyStoryHooks::Get();   // the snow globe's hook stays neutral until the story folder fills it
    StageFlowLinks::LevelHooks().deleteSwarm = [] { BugSwarm::DeleteAllOfInstance(); };
    // A page pile in the dirt throws one torn page per hit, lower and narrower on the last.
    DirtPile::s_SpawnPilePage = [](DirtPile& pile, bool finalHit) {
        // Only the last argument depends on the hit: 12 for the final one, 16 for those before it.
        // The page count of 1 and the other values are the same for every hit.
        MagicBookSnaptrap::SpawnPilePages(pile.GetObject(), 1, true, false, 0.0f, 0.9f, finalHit ? 12.0f : 16.0f);
    };
    // A bopped production-line drill drops a falling drill that digs in the line's level.
    ProductionLineRidur::s_SpawnFallingRidur = [](engine::Vec3 at, IMovingLevel* level) {
        // The drill needs a Level, while the line only knows an IMovingLevel. The cast yields null
        // for a null pointer or for a moving level of another type, and Spawn is then handed that
        // null.
        SmallRidur::Spawn(SmallRidur::kTemplate, at, dynamic_cast<Level*>(level), true);
    };
    // A lantern field's electricity shocks the hero once; the field then goes.
    LanternFieldLinks::Get().addShock = [](LanternElectricField& field) {
        // The collider and the damage sit on a child object, so the tag and the box set below
        // belong to the child and the field's own object keeps its settings.
        engine::SceneObject& shock = field.GetObject().CreateChild("electricity");
        shock.SetTag("kill player");   // the hero's contacts read damage only from tagged colliders
        engine::BoxCollider& box = shock.AddComponent<engine::BoxCollider>();
        // The offset is half the height, which stands the box on the field's origin: 48 high and
        // raised by 24, it reaches from 0 to 48 upwards and from -8 to 8 across. Change the height
        // and the offset together, or the box sinks below the origin or floats above it.
        box.SetSize({16.0f, 48.0f});
        box.SetOffset({0.0f, 24.0f});
        // As a trigger the box reports the hero's overlap without blocking his way.
        box.SetTrigger(true);
        DoDamage& damage = shock.AddComponent<DoDamage>();
        damage.m_Electrocutes = true;
        damage.m_DamagePoints = 1;
        // The listener belongs to the damage component and may be called when the field no longer
        // exists. It therefore holds a handle, not the reference, and asks for the field at each
        // hit; a null answer skips the call.
        engine::Handle<LanternElectricField> handle(&field);
        damage.m_PlayerEvent.Add([handle](Player*) {
            if (LanternElectricField* f = handle.Get()) f->OnElectrocutePlayer();
        });
    };
}

} // namespace EnemiesInstall
