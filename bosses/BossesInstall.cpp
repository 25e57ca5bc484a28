#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossAreaGenerator.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/shared/GenericLightningImpact.hpp"
#include "bosses/genie_superskeleton/superskeleton/SuperSkeleton.hpp"
#include "items/genie/GenieLinks.hpp"
#include "bosses/BossesInstall.hpp"

#include "bosses/aquamole/AquaMoleParts.hpp"
#include "bosses/aquamole/AquaMoleZirove.hpp"
#include "bosses/black_zirove/BlackZiroveBoss.hpp"
#include "bosses/enchantress/crystals/CrystalContThreatGenerator.hpp"
#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/EnchantressMoveSettings.hpp"
#include "bosses/enchantress/ally/BossOwl.hpp"
#include "bosses/enchantress/ally/BossRavadaVuzazi.hpp"
#include "bosses/enchantress/tower/TombRoomEvents.hpp"
#include "bosses/enchantress/tower/TowerOfDuskPlatform.hpp"
#include "bosses/enchantress/vines/EnchantressCreepingVines.hpp"
#include "bosses/enchantress/vines/EnchantressFlameLink.hpp"
#include "bosses/framework/BadNewsFallingObject.hpp"
#include "bosses/framework/BossBackgroundBreakup.hpp"
#include "bosses/framework/BossDebris.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/framework/BossRoomEvents.hpp"
#include "bosses/framework/BossRoomScrew.hpp"
#include "bosses/framework/BossStandIns.hpp"
#include "bosses/framework/PlayerJewelCollect.hpp"
#include "bosses/framework/PostBossRoom.hpp"
#include "bosses/framework/TestBoss.hpp"
#include "bosses/hive/ExplodingLantern.hpp"
#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "bosses/molethief/FloatingBankedGemsTally.hpp"
#include "bosses/molethief/MoleThief.hpp"
#include "bosses/ridur/DKCastleBackgroundRise.hpp"
#include "bosses/ridur/DK_BigRidurMachine.hpp"
#include "bosses/ridur/DK_RidurScrew.hpp"
#include "bosses/ridur/VaultRoomEvents.hpp"
#include "bosses/ridur/ZoridOzavuv.hpp"
#include "bosses/framework/DefeatBranchLinks.hpp"
#include "bosses/mushroom/MushroomBoss.hpp"
#include "bosses/mushroom/MushroomBossHats.hpp"
#include "bosses/mushroom/MushroomBossSpores.hpp"
#include "bosses/mushroom/MushroomBossWave.hpp"
#include "bosses/scrap/ScrapZirove.hpp"
#include "bosses/tinker/TinkerDeck.hpp"
#include "bosses/tinker/TinkerLava.hpp"
#include "bosses/tinker/TinkerRidur.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "engine/physics/Collider.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "gear/FamiliarLinks.hpp"
#include "items/follow/ItemFollow.hpp"
#include "items/follow/Keyhole.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "gear/relics/held/FishingRod.hpp"
#include "terrain/objects/FountainHole.hpp"
#include "terrain/objects/SmallLevelObjects.hpp"
#include "levelgen/EnchantressLinks.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroBossLinks.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/links/StageLinks.hpp"
#include "stage/StageController.hpp"
#include "story/cutscenes/CutsceneEnding.hpp"
#include "story/questline/EnchantressQuest.hpp"
#include "story/cutscenes/InGameCutscenePlayer.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "ui/popups/InfoBubbleLinks.hpp"
#include "ui/UICanvas.hpp"
#include "ui/hud/RelicRules.hpp"

namespace BossesInstall {

void InstallLinks()
{
    // What a defeat books in the run's questline: the boss gem and the two final bosses.
    BossStandIns::Calls& booked = BossStandIns::Get();
    booked.setBossGemGot = [](int theme) {
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) quest->SetBossGemGot(theme);
    };
    booked.setZoridOzavuvDefeated = [] {
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) quest->IsZoridOzavuvDefeated = true;
    };
    booked.setEnchantressDefeated = [] {
        if (EnchantressQuest* quest = EnchantressQuest::Instance()) quest->IsEnchantressDefeated = true;
    };
    booked.isEnchantressDefeated = [] { return EnchantressQuest::Instance() && EnchantressQuest::Instance()->IsEnchantressDefeated; };
    // The follow items hide while the scrap boss pulls the hero into its bag, and come back with
    // the hero out of it.
    FollowLinks::Get().scrapBossHidesFollowItems = [] { return ScrapZirove::Instance && ScrapZirove::Instance->FollowItemsShouldHide; };
    ScrapZirove::OnPlayerLeaveMagicBagEvent.Clear();
    ScrapZirove::OnPlayerLeaveMagicBagEvent.Add([] { ItemFollow::PlayerLeftMagicBag(); });
    // The genie's arena: in through the genie's lamp, out after the defeat sequence, and the bad news
    // that falls on the genie.
    GenieLinks::Get().teleportToLamp = [] { return Enemies::Genie_Boss::GenieBossAreaGenerator::TeleportToLamp(); };
    StageLinks::StageHooks().editorGenieArena = [](StageController&) { Enemies::Genie_Boss::GenieBossAreaGenerator::StartForDeveloper(); };
    DefeatBranchLinks::Get().genieTeleportBack = [] { Enemies::Genie_Boss::GenieBossAreaGenerator::TeleportBack(); };
    DefeatBranchLinks::Get().genieHitByBadNews = [](float damage) {
        if (auto* genie = Enemies::Genie_Boss::GenieBoss::Instance()) genie->OnHitByBadNews(damage);
    };
    // A room builds no second enchantress; her defeat stops her crystals.
    EnchantressLinks::Get().enchantressExists = [] { return Enchantress::Instance() != nullptr; };
    DefeatBranchLinks::Get().enchantressStopThreat = [] {
        if (Enchantress* body = Enchantress::Instance()) body->StopContinuousThreat();
    };
    // Her end scene starts: the ally and its boss owls step out of it.
    DefeatBranchLinks::Get().enchantressAlliesStandDown = [] {
        if (BossRavadaVuzazi* ally = BossRavadaVuzazi::Instance()) ally->GetObject().SetActive(false);
        BossOwl::SwitchOffAll();
    };
    DefeatBranchLinks::Get().creepingVinesEnchantressDefeated = [] {
        if (EnchantressCreepingVines* vines = EnchantressCreepingVines::Instance()) vines->OnDefeatEnchantress();
    };
    // A cutscene's flames are the screen filter's.
    InstallEnchantressFlameLink();
    // The final fight's developer switches force the tower's next chunk kind.
    EnchantressLinks::Get().forceBopStage = [] {
        const EnchantressMoveSettings* settings = EnchantressMoveSettings::Instance();
        return settings && settings->m_DEBUG_ForceBopStage;
    };
    EnchantressLinks::Get().forceVeravaBopStage = [] {
        const EnchantressMoveSettings* settings = EnchantressMoveSettings::Instance();
        return settings && settings->m_DEBUG_ForceVeravaBopStage;
    };
    // What the cutscenes ask of the bosses: the scrap boss's bag and the hive partner (hidden for the
    // scrap intro, shown after it), the drill boss on its wall and gone after the true ending.
    CutsceneEnding::Answers& cutscenes = CutsceneEnding::Stand();
    cutscenes.scrapBossBag = [](Level* level) -> engine::SceneObject* {
        engine::SceneObject* boss = level ? level->m_Boss.Get() : nullptr;
        // The bag lies in the room on its own before the fight: the boss keeps its picture's handle.
        const ScrapZirove* scrap = boss ? boss->GetComponent<ScrapZirove>() : nullptr;
        return scrap ? scrap->BagObject() : nullptr;
    };
    cutscenes.hiveBossPartner = []() -> engine::SceneObject* {
        ZerarScript* partner = ZerarScript::Instance();
        return partner ? &partner->GetObject() : nullptr;
    };
    cutscenes.drillBossOnWall = [] { return Enemies::ZoridOzavuv::ZoridOzavuv::m_IsOnWall; };
    cutscenes.listenForDrillBossLanding = [](std::function<void()> fn) { return BossDeathControl::OnDKLandEvent.AddListener(std::move(fn)); };
    cutscenes.stopListeningForDrillBossLanding = [](uint64_t token) { BossDeathControl::OnDKLandEvent.RemoveListener(token); };
    cutscenes.bossDefeatSequence = []() -> engine::SceneObject* {
        return BossDeathControl::Instance ? &BossDeathControl::Instance->GetObject() : nullptr;
    };
    cutscenes.deactivateDrillBoss = [] {
        if (auto* boss = Enemies::ZoridOzavuv::ZoridOzavuv::Instance) boss->GetObject().SetActive(false);
    };
    LevelEntryLinks::Get().bossRoomEntered = [](Level& level) {
        // A boss waits switched off until its room is entered.
        if (engine::SceneObject* boss = level.m_Boss.Get(); boss && !boss->ActiveSelf()) boss->SetActive(true);
        if (BossRoomEvents* room = BossRoomEvents::Of(&level)) room->OnPlayerEnterRoom(level);
    };
    // A boss level without room events (a broken chunk) holds nothing back.
    StageFlowLinks::LevelHooks().bossMusicReady = [] {
        const BossRoomEvents* room = BossRoomEvents::Current();
        return room && room->IntroHasEnded && !room->m_Defeated;
    };
    StageFlowLinks::LevelHooks().bossDefeatFadesMusic = [] { return BossDeathControl::ShouldFadeOutMusic(); };
    HeroBossLinks::Get().showJewelCollect = [](Player& hero) { PlayerJewelCollect::ShowJewelCollectAnimation(hero); };
    HeroBossLinks::Get().listenOwlCelebrate = [](std::function<void()> onCelebrate) {
        return BossDeathControl::Genie_OnOwlCelebrateEvent.AddListener(std::move(onCelebrate));
    };
    HeroBossLinks::Get().stopListeningOwlCelebrate = [](uint64_t token) {
        BossDeathControl::Genie_OnOwlCelebrateEvent.RemoveListener(token);
    };
    FamiliarLinks::Bosses().bossIntroRunning = [] {
        const BossRoomEvents* room = BossRoomEvents::Current();
        return room && !room->IntroHasEnded;
    };
    // The drill boss's phase (its screwdriver phase holds familiars back) and its place on the wall.
    FamiliarLinks::Bosses().drillBossAttackPhase = [] {
        const auto* boss = Enemies::ZoridOzavuv::ZoridOzavuv::Instance;
        return boss ? boss->CurrentAttackPhase : 0;
    };
    // The tinker's kill earns the blitzsharpener feat only in its second phase.
    RelicLinks::Get().tinkerBeforeSecondPhase = [](const Enemy& enemy) {
        const TinkerZirove* boss = enemy.GetObject().GetComponent<TinkerZirove>();
        return boss && !boss->PhaseTwo;
    };
    // Gusts in the tinker's room: the ship's floor and its colliders, and the pipes they pass by.
    RelicLinks::Get().tinkerShipFloorY = []() -> std::optional<float> {
        const TinkerRidurScript* ship = TinkerRidurScript::Instance;
        if (!ship || !ship->FloorMarker()) return std::nullopt;
        return ship->FloorMarker()->Position().y;
    };
    RelicLinks::Get().partOfTinkerShip = [](const engine::Collider& collider) {
        return collider.GetObject().GetComponentInParent<TinkerRidurScript>(true) != nullptr;
    };
    RelicLinks::Get().partOfTinkerPipe = [](const engine::Collider& collider) {
        return collider.GetObject().GetComponentInParent<TinkerPipeScript>(true) != nullptr;
    };
    // Lava balls in the tinker's room splash on its sea; once the sea is gone they go too.
    EnemyBossHooks::Get().bossLava = [](float& surface, engine::SceneObject*& parent) {
        const TinkerLava* lava = TinkerLava::Instance;
        if (!lava || !lava->GetObject().ActiveInHierarchy()) return false;
        surface = lava->GetObject().Position().y;
        parent = lava->GetObject().Parent();
        return true;
    };
    Enemies::ZoridOzavuv::VaultRoomEvents::InstallLinks();
    DefeatBranchLinks::Get().drillBossOnWall = [] { return Enemies::ZoridOzavuv::ZoridOzavuv::m_IsOnWall; };
    Enemies::ZoridOzavuv::ZoridOzavuv::InstallEndingAnswers();
    DefeatBranchLinks::Get().drillBossIntroTurnAround = [](bool isSkippingDialogue) {
        if (Enemies::ZoridOzavuv::ZoridOzavuv* boss = Enemies::ZoridOzavuv::ZoridOzavuv::Instance) boss->IntroTurnAround(isSkippingDialogue);
    };
    FamiliarLinks::Bosses().isLightBossProjectile = [](const engine::SceneObject& object) {
        return object.GetComponent<MushroomBossOddJobProjectile>() || object.GetComponent<MushroomBossProjectile>() ||
               object.GetComponent<MushroomZiroveSpore>() || object.GetComponent<MushroomBossWave>();
    };
    // The generator marks the stage the mole thief robs the hero in (the harness may force it).
    StageLinks::StageHooks().moleThief = [](StageController& stage) {
        const bool due = stage.m_LevelGenerator && stage.m_LevelGenerator->MoleThiedShouldAppearInStage;
        if (due || Enemies::Mole_Thief::MoleThief::ForcedAppearance()) Enemies::Mole_Thief::MoleThief::Create(stage);
    };
    InfoBubbleLinks::Get().moleThiefPreventsBubbles = [] {
        const Level* current = Enemies::Mole_Thief::MoleThief::CurrentLevel();
        return Enemies::Mole_Thief::MoleThief::IsPreventingInfoBubble && current &&
               Enemies::Mole_Thief::MoleThief::IsEndOfChainLevel(*current);
    };
    // A spike ball a fountain hole throws out goes when its level resets.
    FountainHole::s_DestroyOnReset = [](engine::SceneObject& object) {
        if (SpikeBall* ball = object.GetComponentInChildren<SpikeBall>(true)) ball->DestroyOnReset = true;
    };
    // Below a drawbridge of the water boss's room the ghost cast may not land.
    RelicLinks::Get().belowWaterBossDrawbridge = [](engine::Vec2 point) { return AquaMoleZirove::BelowDrawbridge(point); };
    // The rod's hook on the aqua mole's fish takes a goldfish catch in its place; on the boss while
    // only its fin shows, it beats the boss at once.
    EnemyBossHooks::Get().rodHookTouches = [](Enemy& enemy, DoDamage& hook) {
        if (AMKFish* fish = enemy.GetObject().GetComponent<AMKFish>()) {
            if (!fish->IsOnScreen()) return false;
            const auto& food = EnemyGearHooks::Get().hookFishAsFood;
            if (!food || !food(hook.GetObject(), FishingRod::kGoldfishFood, enemy.m_Level, enemy.GetObject().Position())) return false;
            enemy.RemoveSafely();
            return true;
        }
        AquaMoleZirove* boss = enemy.GetObject().GetComponent<AquaMoleZirove>();
        if (!boss || boss->CurrentAnimation() != "sharkfin" || enemy.IsDead()) return false;
        enemy.m_Health = 0.0f;
        enemy.Die(false, nullptr, &hook, false);
        return true;
    };
    // The drill boss's giant drill: the screwdriver homes on its screw, stops once the boss is beaten,
    // and hands itself over when it lodges (the machine sends it back when the screw is out).
    RelicLinks::Get().drillMachine = []() -> std::optional<ScrewdriverDrill> {
        Enemies::ZoridOzavuv::DK_BigRidur* machine = Enemies::ZoridOzavuv::DK_BigRidur::Instance;
        engine::SceneObject* screw = machine ? machine->m_MagicScrewDriverTargetPosition : nullptr;
        if (!screw || machine->m_HasBeenHitByMagicScrewdriver) return std::nullopt;
        return ScrewdriverDrill{&machine->GetObject(), screw->Position2D(), false};
    };
    RelicLinks::Get().drillMachineDefeated = [] {
        const Enemies::ZoridOzavuv::DK_BigRidur* machine = Enemies::ZoridOzavuv::DK_BigRidur::Instance;
        return machine && machine->m_DKDefeated;
    };
    RelicLinks::Get().drillMachineScrewdriverStart = [](MagicScrewdriver& screwdriver) {
        if (Enemies::ZoridOzavuv::DK_BigRidur* machine = Enemies::ZoridOzavuv::DK_BigRidur::Instance) machine->OnScrewdriverStart(screwdriver);
    };
    // The relic waits while the room's boss has not finished talking.
    UICanvas::RelicFactsHook() = [](RelicUseFacts& facts) {
        const BossRoomEvents* room = BossRoomEvents::Current();
        if (room && room->m_Entered && !room->DialogueHasEnded) facts.bossDialoguePending = true;
        if (HiveZirove::Instance && HiveZirove::Instance->IsPlayerInNet()) facts.heroInHiveNet = true;
    };
    HiveZirove::InstallLinks();
    TombRoomEvents::InstallLinks();
    BossOwl::InstallHooks();
}

void RegisterTemplates()
{
    TestBoss::RegisterTemplate();
    MushroomBoss::RegisterTemplates();
    FloatingBankedGemsTally::RegisterTemplate();
    Enemies::Mole_Thief::RegisterMoleThiefTemplates();
    BadNewsFallingObject::RegisterTemplate();
    BossDeathControl::RegisterTemplate();
    HKReboundBall::RegisterTemplates();
    ExplodingLantern::RegisterTemplates();
    HiveZirove::RegisterTemplates();   // with its partner and its ending
    AquaMoleZirove::RegisterTemplates();   // its ending joins the sequence's branches
    TinkerLavaParts::RegisterTemplates();
    TinkerZirove::RegisterTemplates();
    ScrapZirove::RegisterTemplates();
    BlackZiroveParts::RegisterTemplates();
    Enchantress::RegisterTemplate();
    FloatingCrystal::RegisterTemplate();
    BossRavadaVuzazi::RegisterTemplate();
    TowerOfDuskPlatform::RegisterTemplates();
    BossOwl::RegisterTemplate();
    TombRoomEvents::RegisterTemplate();
    CrystalContThreatGenerator::RegisterOnStage();
    BossDebris::RegisterTemplates();
    BossBackgroundBreakup::RegisterTemplate();
    PlayerJewelCollect::RegisterTemplate();
    DK_RidurScrew::RegisterTemplate();
    Enemies::ZoridOzavuv::ZoridOzavuv::RegisterTemplates();
    Enemies::ZoridOzavuv::VaultRoomEvents::RegisterTemplates();
    Enemies::Genie_Boss::GenieBoss::RegisterTemplates();
    Enemies::Genie_Boss::GenieBossLampManager::RegisterTemplate();
    Enemies::Super_Skeleton::SuperSkeleton::RegisterTemplates();
    GenericLightningImpact::RegisterTemplate();
    DKCastleBackgroundRise::RegisterElementPart();
    // Over the level builder's picture of the same name: the cooldown room keeps its picture and
    // gains its debris and skip anchor.
    PostBossRoom::RegisterTemplate();
    BossRoomScrew::RegisterTemplate();
}

} // namespace BossesInstall
