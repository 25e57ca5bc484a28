/*
 * Joins the gear code to the hero, items, enemies, terrain, doors, portals and stage flow.
 * GearHeroLink's methods and the tunnel's hero adapter find the gear they need at the moment of
 * the call and forward to it, and a failed lookup becomes a no-op or an empty answer. InstallLinks
 * hands out those adapters and fills the callback slots that other parts of the game call, so
 * control comes in from outside and ends in a relic, the familiars or the combo cuirass. It also
 * subscribes to the building of heroes, to give each one its familiar table and fishing rod.
 * RegisterTemplates is a separate step that registers the object templates by class.
 */
#include "gear/GearInstall.hpp"
#include "gear/GearHeroLink.hpp"
#include "gear/Skull.hpp"

#include <algorithm>
#include <string>

#include "engine/render/SpriteRenderer.hpp"
#include "gear/Familiar.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/FriendlyGlubb.hpp"
#include "gear/Nest.hpp"
#include "gear/GearHeroRelics.hpp"
#include "gear/relics/wands/DropSpark.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "gear/relics/wands/EarthRod.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/relics/wands/FireRod.hpp"
#include "gear/relics/wands/FlareRazerWave.hpp"
#include "gear/relics/wands/IceSpell.hpp"
#include "gear/relics/wands/WindRod.hpp"
#include "enemies/framework/Enemy.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "gear/armour/ArmourItemPickers.hpp"
#include "gear/armour/ComboCuirass.hpp"
#include "foundation/camera/CameraController.hpp"
#include "items/capsule/CapsuleGearLink.hpp"
#include "gear/relics/thrown/DarkMagicHoop.hpp"
#include "gear/relics/thrown/FultonDevice.hpp"
#include "gear/relics/held/FishingRod.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "gear/relics/held/GhostCast.hpp"
#include "gear/relics/thrown/Trowel.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "gear/relics/held/Blitzsharpner.hpp"
#include "gear/relics/held/CofferRelic.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "gear/relics/RelicLinks.hpp"
#include "terrain/TerrainHeroLink.hpp"
#include "gear/relics/thrown/PlayerBubbleFrog.hpp"
#include "gear/relics/SmallRelicTemplates.hpp"
#include "enemies/EnemyGearLink.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "items/armour/ArmourGearLink.hpp"
#include "player/hero/links/HeroGearLink.hpp"
#include "items/ItemsGearLink.hpp"
#include "items/ItemsInstall.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "items/armour/RandomArmourRoulette.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"
#include "items/follow/Keyhole.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "player/input/PlayerInput.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "stage/flow/TunnelLinks.hpp"

namespace {
// Read afresh at each use and tested for null by LockInput, which takes no lock when there is no
// instance.
PlayerInput* Input() { return PlayerInput::instance; }

// The hero as the tunnel carries it.
class PlayerTunnelHero : public ITunnelHero {
public:
    // Looked up at each call, so the adapter keeps no hero of its own. An object without a Player
    // gives null, which turns the setters that use it into no-ops and the queries into false.
    static Player* Of(engine::SceneObject& hero) { return hero.GetComponent<Player>(); }
    void SetInTunnelTransition(engine::SceneObject& hero, bool in) override
    {
        if (Player* p = Of(hero)) p->InTunnelTransition = in;
    }
    void ResetForStageTransition(engine::SceneObject& hero) override
    {
        if (Player* p = Of(hero)) p->ResetForStageTransition();
    }
    void DropBody(engine::SceneObject& hero, float maxFallSpeed, float fallSpeed) override
    {
        // The sprite object is switched on first, so a hero whose sprite was hidden is visible by
        // the time the body drops.
        if (Player* p = Of(hero); p && p->SpriteObject()) p->SpriteObject()->SetActive(true);
        // Goes through this class's override, so the Player's own fall limit is already in place
        // when the base class drops the body with the same limit.
        SetMaxFallSpeed(hero, maxFallSpeed);
        ITunnelHero::DropBody(hero, maxFallSpeed, fallSpeed);
    }
    void SetMaxFallSpeed(engine::SceneObject& hero, float speed) override
    {
        if (Player* p = Of(hero)) p->SetMaxFallingSpeed(speed);
    }
    void SetSpriteLayer(engine::SceneObject& hero, std::string_view layer) override
    {
        Player* p = Of(hero);
        // Falls through to null both without a Player and without a sprite renderer; in either
        // case the layer stays as it was.
        if (engine::SpriteRenderer* sprite = p ? p->SpriteRenderer() : nullptr) sprite->SetSortingLayerName(std::string(layer));
    }
    bool Grounded(engine::SceneObject& hero) const override
    {
        const Player* p = Of(hero);
        // A hero with no ground detection counts as not grounded, so a false answer does not prove
        // that he is in the air.
        return p && p->Ground() && p->Ground()->m_Grounded;
    }
    bool GroundedLast(engine::SceneObject& hero) const override
    {
        const Player* p = Of(hero);
        return p && p->Ground() && p->Ground()->m_Grounded_last;
    }
    bool ManualDownthrust() const override { return Player::ManualDownthrust(); }
    void StartDownthrust(engine::SceneObject& hero) override
    {
        if (Player* p = Of(hero)) p->m_Downthrusting = true;
    }
    void LockInput(std::string_view name) override
    {
        // Released by the first landing; kept over the stage change.
        if (Input()) Input()->DisableInput(std::string(name), true, false);
    }
    // The flag is a static of RandomArmourRoulette, so the answer does not depend on the hero
    // passed in.
    bool ShouldStartRoulette(engine::SceneObject& /*hero*/) const override { return RandomArmourRoulette::ShouldStartRoulette; }
    void StartRoulette(engine::SceneObject& hero) override
    {
        if (Player* p = Of(hero)) RandomArmourRoulette::Of(*p).StartRoulette();
    }
    bool RouletteActive(engine::SceneObject& hero) const override
    {
        const Player* p = Of(hero);
        // Find may return null, unlike Of in StartRoulette, which yields a reference. A hero for
        // whom nothing is found has no active roulette.
        const RandomArmourRoulette* roulette = p ? RandomArmourRoulette::Find(*p) : nullptr;
        return roulette && roulette->IsActive();
    }
    void StoreFamiliars(engine::SceneObject& hero) override
    {
        // Same call as the warp door's in InstallLinks except for the first argument, which is
        // false here and true there. Keep the two apart when changing either.
        if (auto* familiars = hero.GetComponent<PlayerFamiliarManager>()) familiars->DisableAllFamiliars(false, true, false);
    }
    void FamiliarsReappearFromTunnel(engine::SceneObject& hero) override
    {
        if (auto* familiars = hero.GetComponent<PlayerFamiliarManager>()) {
            familiars->StartFamiliarsReappearFromTunnel(Familiar::ReappearType::TUNNEL_LOOP, 0);
        }
    }
};

// The coffer the hero rides in, if any.
CofferRelic* Coffer(const Player& hero)
{
    // Folds two cases into one null: no object behind the hero's handle, and an object that is not
    // a CofferRelic. The coffer methods of GearHeroLink therefore have a single pointer to test.
    engine::SceneObject* object = hero.m_Coffer.Get();
    return object ? object->GetComponent<CofferRelic>() : nullptr;
}


// For callbacks that bring no Player with them, such as dirt objects and enemy hits. They reach
// the cuirass through its instance, while the GearHeroLink methods ask for the one belonging to
// the hero they are given. Without an instance the bonus is dropped.
void IncreaseStageHeroCombo(ComboCuirass::BONUS_TYPE type)
{
    if (ComboCuirass* combo = ComboCuirass::Instance()) combo->IncreaseCombo(type);
}

} // namespace

bool GearHeroLink::IsLightBossProjectile(const engine::SceneObject& object) const
{
    return FamiliarLinks::Bosses().isLightBossProjectile(object);
}

// The net is known to the boss links, not to the hero, so the argument plays no part in the
// answer.
bool GearHeroLink::HeroCaughtInNet(const Player& /*hero*/) const { return FamiliarLinks::Bosses().heroCaughtInNet(); }

void GearHeroLink::MashNet(Player& /*hero*/) { FamiliarLinks::Bosses().mashNet(); }

bool GearHeroLink::MoleThiefStage() const
{
    const StageController* stage = StageController::Instance();
    // Without a stage controller the answer is false, the same as for any other stage.
    return stage && stage->IsMoleThiefStage();
}

void GearHeroLink::GiveRelicPickup(Player& hero, std::string_view itemId)
{
    ItemsInstall::GiveRelic(hero, itemId);
}

void GearHeroLink::ComboDirtDig(Player& hero, bool superDownthrust)
{
    using B = ComboCuirass::BONUS_TYPE;
    // One dig scores one bonus: with superDownthrust true it counts as DIRT_DIG_SUPER_DOWNTHRUST
    // alone, not as DIRT_DIG on top.
    if (ComboCuirass* combo = ComboCuirass::Of(hero)) combo->IncreaseCombo(superDownthrust ? B::DIRT_DIG_SUPER_DOWNTHRUST : B::DIRT_DIG);
}

void GearHeroLink::ComboHurt(Player& hero)
{
    if (ComboCuirass* combo = ComboCuirass::Of(hero)) combo->Penalty(ComboCuirass::PENALTY_TYPE::HURT);
}

void GearHeroLink::FamiliarsHurt(Player& hero)
{
    // Of may return null, and a hero without a manager is simply passed over. Where a manager has
    // to exist, InstallLinks uses Ensure instead.
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(&hero)) familiars->OnPlayerDamaged();
}

void GearHeroLink::FamiliarsHealed(Player& hero, bool isFullHeal)
{
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(&hero)) familiars->OnPlayerHealed(isFullHeal);
}

void GearHeroLink::FigureCompanionsLaugh(Player& hero, float chance)
{
    if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(&hero)) familiars->Amiibo_Laugh(chance);
}

void GearHeroLink::StartComboCounter(Player& hero)
{
    if (ComboCuirass* combo = ComboCuirass::Of(hero)) combo->StartCounter();
}

bool GearHeroLink::OpenFinalGuardPicker(Player& hero)
{
    return FinalGuardUI::Instance().Open(hero);
}

bool GearHeroLink::FinalGuardPickerOpen() const
{
    return FinalGuardUI::Instance().IsOpen();
}

// Asks about movement alone. Unlike GhostCastOut it does not check that the cast is enabled or has
// been cast.
bool GearHeroLink::GhostCastMoving(const Player& hero) const
{
    const GhostCast* cast = GhostCast::Find(hero);
    return cast && cast->IsMoving();
}

bool GearHeroLink::GhostCastOut(const Player& hero) const
{
    const GhostCast* cast = GhostCast::Find(hero);
    // The component can be present while disabled or not yet cast, so finding it is not enough.
    // InterruptGhostCast and the ghostCastActive callback use the same pair of tests; change them
    // together.
    return cast && cast->IsEnabled() && cast->IsCast();
}

void GearHeroLink::GhostCastTeleportPressed(Player& hero)
{
    // Passes the press on without checking that the ghost is out, which leaves that decision to
    // TryTeleport.
    if (GhostCast* cast = GhostCast::Find(hero)) cast->TryTeleport(true);
}

bool GearHeroLink::FishingRodCanRetract(const Player& hero) const
{
    const FishingRod* rod = FishingRod::Find(hero);
    return rod && rod->CanRetract();
}

void GearHeroLink::FishingRodRetractInput(Player& hero)
{
    // The press reaches the rod only while it is out. The hero is given a rod when he is built, so
    // its mere presence says nothing about its use.
    if (FishingRod* rod = FishingRod::Find(hero); rod && rod->IsOut()) rod->RetractInput();
}

void GearHeroLink::InterruptFishingRod(Player& hero)
{
    if (FishingRod* rod = FishingRod::Find(hero); rod && rod->IsOut()) rod->InterruptFishingRod();
}

void GearHeroLink::DestroyFishingRodAndObjectsImmediate(Player& hero)
{
    if (FishingRod* rod = FishingRod::Find(hero); rod && rod->IsOut()) rod->DestroyFishingRodAndObjectsImmediate();
}

// Ends the hero's link to his mobile gear, whether or not the gear still exists.
void GearHeroLink::DestroyMobileGear(Player& hero)
{
    engine::SceneObject* object = hero.m_MobileGear.Get();
    if (MobileGear* gear = object ? object->GetComponent<MobileGear>() : nullptr) gear->DestroyGear();
    // Cleared last, because the gear is reached through this handle, and cleared unconditionally,
    // so a handle to a missing object or to one without MobileGear does not linger on the hero.
    hero.m_MobileGear = {};
}

void GearHeroLink::InterruptGhostCast(Player& hero)
{
    if (GhostCast* cast = GhostCast::Find(hero); cast && cast->IsEnabled() && cast->IsCast()) cast->Interrupt();
}

bool GearHeroLink::CofferCanJumpOut(const Player& hero) const
{
    const CofferRelic* coffer = Coffer(hero);
    return coffer && coffer->CanJumpOut();
}

bool GearHeroLink::CofferIsBouncing(const Player& hero) const
{
    const CofferRelic* coffer = Coffer(hero);
    return coffer && coffer->IsBouncing();
}

std::optional<float> GearHeroLink::CofferCameraCeiling(const Player& hero) const
{
    const CofferRelic* coffer = Coffer(hero);
    // An empty result means the coffer sets no ceiling, either because the hero is in none or
    // because its flag is off. The height is read only while the flag is on, so a caller never
    // takes a stale value for a limit.
    if (!coffer || !coffer->CameraCannotMoveup) return std::nullopt;
    return coffer->CameraHighestPoint;
}

void GearHeroLink::CofferSetPlayerOutside(Player& hero, bool waitForNextFrame, bool fromTransition, float jumpStrength)
{
    if (CofferRelic* coffer = Coffer(hero)) coffer->SetPlayerOutside(waitForNextFrame, fromTransition, jumpStrength);
}

void GearHeroLink::ReleaseBubble(engine::SceneObject& bubble, engine::Vec2 velocity, bool popAtOnce)
{
    // The component decides who handles the bubble: one without PlayerBubbleFrog goes to the
    // armour link with all its arguments. For a frog bubble the velocity matters only when it is
    // released, since ForcePop takes none.
    PlayerBubbleFrog* frog = bubble.GetComponent<PlayerBubbleFrog>();
    if (!frog) {
        ArmourGearLink::ReleaseBubble(bubble, velocity, popAtOnce);
    } else if (popAtOnce) {
        frog->ForcePop();
    } else {
        frog->Init(velocity.x, velocity.y);
    }
}

namespace GearInstall {

GearHeroLink& HeroLink()
{
    // Built on the first call and kept until the program ends. InstallLinks passes its address to
    // HeroGearLink, so it must not be a temporary or a local of that function.
    static GearHeroLink link;
    return link;
}

// Registers by class, creating no relic or familiar for a hero. The template names that
// InstallLinks writes into each hero's familiar table come from FlyingFamiliarTemplates and
// FriendlyGlubb, which are among those registered here.
void RegisterTemplates()
{
    FlyingFamiliarTemplates::Register();
    Nest::RegisterTemplate();
    FriendlyGlubb::RegisterTemplate();
    FireRod::RegisterTemplates();
    EarthRod::RegisterTemplates();
    IceSpell::RegisterTemplates();
    DropSpark::RegisterTemplates();
    WindRod::RegisterTemplates();
    FlareRazerWave::RegisterTemplates();
    Trowel::RegisterTemplate();
    DarkMagicHoop::RegisterTemplate();
    FultonDeviceProjectile::RegisterTemplates();
    GhostCastTemplates::Register();
    SmallRelicTemplates::RegisterAll();
}

// The drill capsule's rewards read the combo cuirass and open the regimented armour's picker.
static void InstallCapsuleLink()
{
    // Held by reference so that the assignments below land in the shared link; a plain auto would
    // fill a copy that is lost on return.
    auto& capsule = CapsuleGearLink::Get();
    // An instance alone does not mean the cuirass is worn: taking it off disables the component
    // and leaves it in place, as comboCuirassWorn shows. Hence the second test.
    capsule.heroWearsComboCuirass = [] {
        const ComboCuirass* combo = ComboCuirass::Instance();
        return combo && combo->IsEnabled();
    };
    // Reads the combo whether or not the cuirass is enabled; zero stands for having no instance.
    capsule.comboValue = [] {
        const ComboCuirass* combo = ComboCuirass::Instance();
        return combo ? combo->CurrentCombo() : 0.0f;
    };
    capsule.comboDraining = [] {
        const ComboCuirass* combo = ComboCuirass::Instance();
        return combo && combo->IsDraining();
    };
    capsule.setComboDraining = [](bool drain) {
        if (ComboCuirass* combo = ComboCuirass::Instance()) combo->SetIsDraining(drain);
    };
    // The bar's world place: the camera plus its place on the canvas; without a bar on a canvas the
    // view's top-left corner, where the bar sits beside the gem digits.
    capsule.comboTrailStart = [] {
        const CameraController* camera = CameraController::Instance();
        // Both places below are measured from the camera, so without one there is nothing to
        // compute and a default vector is returned.
        if (!camera) return engine::Vec3{};
        const engine::Vec3 c = camera->GetObject().Position();
        const IComboCuirassBar* bar = ComboCuirassBarLink::Current();
        // No bar and a bar without a canvas position both give an empty optional and fall to the
        // corner below. With the camera at (100, 50) and the bar at (-30, 20), the trail starts at
        // (70, 70).
        if (const std::optional<engine::Vec2> at = bar ? bar->CanvasPosition() : std::nullopt) {
            return engine::Vec3{c.x + at->x, c.y + at->y, 0.0f};
        }
        // WIDTH and HEIGHT serve here as distances from the camera's position to the edges of the
        // view. With the camera at (100, 50), a WIDTH of 200 and a HEIGHT of 120, the corner is
        // (-100, 170).
        return engine::Vec3{c.x - camera->WIDTH, c.y + camera->HEIGHT, 0.0f};
    };
    capsule.throbComboBar = [] {
        if (IComboCuirassBar* bar = ComboCuirassBarLink::Current()) bar->Throb(IComboCuirassBar::THROB_STRENGTH::LARGE);
    };
    capsule.setHeroComboTinted = [](bool tinted) {
        if (ComboCuirass* combo = ComboCuirass::Instance()) combo->PlayerTinted = tinted;
    };
    // The capsule locked the hero's own input before the list; the picker frees only its lock, so
    // the pick gives the hero back before the capsule closes.
    capsule.openRegimentedArmourUI = [](std::function<void()> onPicked) {
        // The callback is moved into the inner function so that it lives on with the picker after
        // this one has returned. It may be empty, and calling an empty std::function throws, so it
        // is tested before the call.
        return RegimentedArmourUI::Instance().Open([onPicked = std::move(onPicked)] {
            if (Player* hero = StageController::CurrentHero()) hero->ReEnablePlayerInput();
            if (onPicked) onPicked();
        });
    };
}

void InstallLinks()
{
    // The tunnel carries the hero with its familiars.
    static PlayerTunnelHero tunnelHero;
    // Only the address is handed over, so the adapter has to outlive this function; that is why it
    // is static.
    TunnelLinks::SetHero(&tunnelHero);
    // A hatched egg gives the hero a companion of its nest's kind.
    ItemsGearLink::Get().addFamiliar = [](Player& hero, int kind, ItemFollow& egg, bool spawnedByGenie, int sibling) {
        // The kind arrives as a plain int and is cast unchecked, so the caller must pass a
        // FamiliarType value. Ensure creates the link to a manager that AddFamiliar needs, even
        // for a hero's first companion.
        PlayerFamiliarManager::Ensure(hero).AddFamiliar(static_cast<Familiar::FamiliarType>(kind), true, &egg, false,
                                                        spawnedByGenie, false, sibling, -1, -1);
    };
    // The genie's pet wishes: companions made by the genie, then placed around its shop.
    using Pet = ItemsGearLink::GeniePet;
    using Kind = Familiar::FamiliarType;
    // addGeniePet casts a Pet straight to a Kind, which holds only while the numbers agree. If
    // either enum is reordered, the build stops here instead of the genie granting the wrong
    // companion. A new Pet value needs its own line in this check.
    static_assert(static_cast<int>(Pet::GRIVANE) == static_cast<int>(Kind::Grivane) &&
                  static_cast<int>(Pet::FRUDDLE) == static_cast<int>(Kind::Fruddle) &&
                  static_cast<int>(Pet::FAIRY) == static_cast<int>(Kind::Fairy) &&
                  static_cast<int>(Pet::GLUBB) == static_cast<int>(Kind::Glubb) &&
                  static_cast<int>(Pet::ZUDOZEDA) == static_cast<int>(Kind::Zudozeda));
    ItemsGearLink::Genie().addGeniePet = [](Player& hero, Pet kind, bool infiniteHealth) {
        // Unlike an egg's companion, this one has no item to come from, is marked as the genie's,
        // takes infiniteHealth from the wish and has a fixed sibling number of 1.
        PlayerFamiliarManager::Ensure(hero).AddFamiliar(static_cast<Kind>(kind), true, nullptr, false, true,
                                                        infiniteHealth, 1, -1, -1);
    };
    ItemsGearLink::Genie().petsToShop = [](Player& hero, engine::Vec3 shop) {
        if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(&hero)) familiars->SetInShop(true, shop, true);
    };
    ItemsGearLink::Genie().belongsToFishingRod = [](const engine::SceneObject& object) {
        // Either route is enough: a rod found by the parent search, or one that OfHook names as
        // the owner of this hook.
        return object.GetComponentInParent<FishingRod>(true) != nullptr || FishingRod::OfHook(object) != nullptr;
    };
    // The figure companions cheer at a cog.
    ItemsGearLink::Pickups().familiarsCheer = [](float chance) {
        // The callback brings only a chance, so the hero is asked for when the cog is taken. With
        // no current hero or no manager, nobody cheers.
        if (Player* hero = StageController::CurrentHero()) {
            if (PlayerFamiliarManager* familiars = PlayerFamiliarManager::Of(hero)) familiars->Amiibo_Cheer(chance);
        }
    };
    // Each stage of a NORMAL well allows the rod a fresh number of catches of value.
    GeneratorLinks::GearLink().initFishingRodPoolForStage = [] { FishingRod::InitOffscreenPoolForStage(); };
    BuffActionLinks::Current().dismissFigureCompanion = [] {
        const StageController* stage = StageController::Instance();
        if (PlayerFamiliarManager* manager = stage ? PlayerFamiliarManager::Of(stage->m_Player) : nullptr) manager->DismissFigureCompanion();
    };
    // A loose object the rod's hook touches hangs on the line of the rod that hook belongs to.
    ItemsGearLink::Pickups().hookToFishingRod = [](engine::SceneObject& hook, engine::SceneObject& caught,
                                                  IHookableToFishingRod&, engine::SpriteRenderer* sprite) {
        FishingRod* rod = FishingRod::OfHook(hook);
        // The tests run left to right, so HookObject is reached only with a rod that is out. Its
        // own answer is then the result, and the caller learns whether the object really hangs on
        // the line.
        return rod && rod->IsOut() && rod->HookObject(caught, false, false, -1, sprite);
    };
    // The hero's ghost is out: his cast is under way and has cast its ghost.
    ItemsGearLink::Pickups().ghostCastActive = [] {
        // Repeats the test of GhostCastOut for callers that have no hero to pass, with the current
        // hero in his place.
        const Player* hero = StageController::CurrentHero();
        const GhostCast* cast = hero ? GhostCast::Find(*hero) : nullptr;
        return cast && cast->IsEnabled() && cast->IsCast();
    };
    // The hero's relic slot reads the inventory's relic and magic.
    HeroGearLink::Install(&HeroLink());
    // A hit through a gust's collider pushes by wind.
    Enemy::s_BelongsToWindRod = [](const engine::SceneObject& object) { return WindRod::BelongsToWindRod(object); };
    // Static for the same reason as the tunnel hero: its address is what gets installed.
    static GearHeroRelics heroRelics;
    HeroRelicLink::Install(&heroRelics);
    // A warp door puts the hero's companions away for the spin (kept) and brings them back after.
    DoorLinks::Get().switchCompanions = [](engine::SceneObject& hero, bool on) {
        // The door knows its hero as a scene object, so the manager is looked up on it directly. A
        // hero without one needs nothing put away or brought back.
        PlayerFamiliarManager* familiars = hero.GetComponent<PlayerFamiliarManager>();
        if (!familiars) return;
        if (on) {
            familiars->ReenableAllFamiliars(true);
        } else {
            familiars->DisableAllFamiliars(true, true, false);
        }
    };
    // A chance bonus that pays out sparkles on a hero in the chance suit.
    GroundObjectLinks::Services().startChanceSuitEffects = [](int steps) {
        if (Player* hero = StageController::CurrentHero()) ChanceSuitEffects::Of(*hero).StartEffects(steps, true);
    };
    // The combo cuirass: worn and taken off, the stage's dirt objects and the hero's hits on
    // enemies, and the next stage's fresh start.
    ItemsGearLink::Get().comboCuirassWorn = [](Player& hero, bool worn) {
        // Ensure is used for both directions, so taking the cuirass off works even if no component
        // was there before. Init comes before enabling, so the combo is set up before it runs;
        // Hide comes before disabling. The disabled component stays on the hero.
        ComboCuirass& combo = ComboCuirass::Ensure(hero);
        if (worn) {
            combo.Init();
            combo.SetEnabled(true);
        } else {
            combo.Hide();
            combo.SetEnabled(false);
        }
    };
    GroundObjectLinks::Services().increaseDirtDigCombo = [] { IncreaseStageHeroCombo(ComboCuirass::BONUS_TYPE::DIRT_DIG); };
    EnemyGearHooks::Get().heroHitEnemy = [](bool killed) {
        // A hit scores once: the blow that kills gives ENEMY_DEAD in place of ENEMY_HIT, not both.
        IncreaseStageHeroCombo(killed ? ComboCuirass::BONUS_TYPE::ENEMY_DEAD : ComboCuirass::BONUS_TYPE::ENEMY_HIT);
    };
    EnemyGearHooks::Get().isMobileGear = [](const engine::SceneObject& object) { return MobileGear::FindFrom(object) != nullptr; };
    EnemyGearHooks::Get().isBlitzsharpner = [](const engine::SceneObject& object) {
        return object.GetComponentInParent<Blitzsharpner>(true) != nullptr;
    };
    // The queen bee's sacs tell the relics that struck them apart.
    EnemyGearHooks::Get().hookFishAsFood = [](engine::SceneObject& hook, int fishKind, Level* level, engine::Vec3 at) {
        FishingRod* rod = FishingRod::OfHook(hook);
        // False covers a hook with no rod as well as a fish the rod refused, so the caller cannot
        // tell the two apart.
        return rod && rod->HookFishAsFood(fishKind, level, at);
    };
    EnemyGearHooks::Get().isMagicScrewdriver = [](const engine::SceneObject& object) {
        return object.GetComponentInParent<MagicScrewdriver>(true) != nullptr;
    };
    EnemyGearHooks::Get().iceSpellHit = [](engine::SceneObject& object, Enemy* freeze) {
        // The result says whether the object belongs to an ice spell, not whether anything froze.
        // A null freeze asks that question alone; with an enemy given, the spell also handles the
        // hit before true is returned.
        IceSpell* spell = object.GetComponentInParent<IceSpell>(true);
        if (!spell) return false;
        if (freeze) spell->OnHitEnemy(freeze);
        return true;
    };
    EnemyGearHooks::Get().darkMagicHoopImpact = [](engine::SceneObject& object, Enemy& enemy) {
        if (DarkMagicHoop* hoop = object.GetComponentInParent<DarkMagicHoop>(true)) hoop->OnHitEnemy(&enemy);
    };
    EnemyGearHooks::Get().blitzsharpenerHit = [](engine::SceneObject& object) {
        // Reads the count and writes it back one higher, so 4 becomes 5. The DoDamage callback
        // further down raises the same count.
        if (Blitzsharpner* strike = object.GetComponentInParent<Blitzsharpner>(true))
            strike->SetBlitzsharperHitEnemies(strike->BlitzsharperHitEnemies() + 1);
    };
    // The queen bee has a bonus of her own, apart from the ENEMY_DEAD that heroHitEnemy gives for
    // a kill.
    EnemyGearHooks::Get().queenBeeKilled = [] { IncreaseStageHeroCombo(ComboCuirass::BONUS_TYPE::ENEMY_DEAD_QUEEN_BEE); };
    EnemyGearHooks::Get().heroPoppedBubble = [] { IncreaseStageHeroCombo(ComboCuirass::BONUS_TYPE::DIRT_DIG); };
    EnemyGearHooks::Get().makeSkullTarget = [](engine::SceneObject& root, Projectile& throwable) { Skull::AddTo(root, throwable); };
    // A caster's spell is one of the hero's own relic projectiles, one at a time.
    EnemyGearHooks::Get().castRelicSpell = [](int spell, std::string_view name, bool right, engine::Vec3 at,
                                              engine::SceneObject* caster) -> engine::SceneObject* {
        // The numbers are the contract with the caster: 0 is fire, 1 ice, 2 wind, and any other
        // value yields null, which the caller must expect. Only the wind spell is told who cast
        // it.
        switch (spell) {
        case 0: return FireRod::Spawn(name, right, at, 1);
        case 1: return IceSpell::Spawn(name, right, at, 1, false);
        case 2: return WindRod::Spawn(name, right, at, caster, 1);
        default: return nullptr;
        }
    };
    StageFlowLinks::LevelHooks().resetComboForNextStage = [] {
        if (ComboCuirass* combo = ComboCuirass::Instance()) combo->Reset();
    };
    InstallCapsuleLink();
    // Nothing hanging on the fishing rod (its line, hook and slots are its children) rides a portal.
    PortalLinks::Get().isFishingRod = [](const engine::SceneObject& object) {
        // Looks on the object itself, whereas belongsToFishingRod also searches its parents.
        return object.GetComponent<FishingRod>() != nullptr;
    };
    // A mobile gear the hero rides makes its own pass through a portal.
    PortalLinks::Get().isMobileGearCarryingHero = [](const engine::SceneObject& object) {
        const MobileGear* gear = MobileGear::FindFrom(object);
        return gear && gear->CarriesHero();
    };
    // Bounce pads launch the coffer with the hero inside.
    TerrainHeroLink::Services().cofferBody = [](engine::SceneObject& contact) -> engine::Rigidbody* {
        CofferRelic* coffer = CofferRelic::FindFrom(contact);
        // Null tells the pad that the contact is no coffer. Otherwise the pointer is to the
        // coffer's own body, which the caller borrows and does not own.
        return coffer ? coffer->Body() : nullptr;
    };
    MagicScrewdriver::InstallChasingDrillLinks();
    // A hit by the blitzsharpener's strike counts for its next level.
    DoDamage::s_StruckHittable = [](DoDamage& source) {
        // Climbs from the object that dealt the damage through its parents, since the strike's
        // component may sit above the collider's object. The return at the first match makes one
        // hit count once, even if another Blitzsharpner sits higher up.
        for (engine::SceneObject* at = &source.GetObject(); at; at = at->Parent()) {
            if (Blitzsharpner* strike = at->GetComponent<Blitzsharpner>()) {
                strike->SetBlitzsharperHitEnemies(strike->BlitzsharperHitEnemies() + 1);
                return;
            }
        }
    };
    // Assigning a callback again merely replaces it, but Add appends a listener. Without this flag
    // a second call of InstallLinks would run the block below twice for each hero built.
    static bool s_Installed = false;
    if (s_Installed) return;
    s_Installed = true;
    Player::OnHeroBuilt.Add([](Player& hero) {
        // The hero's table of familiar templates, for the kinds built so far.
        PlayerFamiliarManager& familiars = PlayerFamiliarManager::Ensure(hero);
        const PlayerFamiliarManager::FamiliarReference builtIn[] = {
            {Familiar::FamiliarType::Grivane, std::string(FlyingFamiliarTemplates::kGrivane)},
            {Familiar::FamiliarType::Fairy, std::string(FlyingFamiliarTemplates::kFairy)},
            {Familiar::FamiliarType::Fruddle, std::string(FlyingFamiliarTemplates::kFruddle)},
            {Familiar::FamiliarType::Zudozeda, std::string(FlyingFamiliarTemplates::kZudozeda)},
            {Familiar::FamiliarType::Glubb, std::string(FriendlyGlubb::kTemplateName)},
            {Familiar::FamiliarType::Amiibo_Delvar, std::string(FlyingFamiliarTemplates::kAmiiboDelvar)},
            {Familiar::FamiliarType::Amiibo_Gold_Delvar, std::string(FlyingFamiliarTemplates::kAmiiboGoldDelvar)},
            {Familiar::FamiliarType::Amiibo_Kelbrin, std::string(FlyingFamiliarTemplates::kAmiiboKelbrin)},
            {Familiar::FamiliarType::Amiibo_Zaphet, std::string(FlyingFamiliarTemplates::kAmiiboZaphet)},
            {Familiar::FamiliarType::Amiibo_Ostrum, std::string(FlyingFamiliarTemplates::kAmiiboOstrum)},
        };
        for (const auto& ref : builtIn) {
            // Entries already in the hero's list win over the built-in ones. If it already names a
            // template for Fairy, that one stays and the other nine kinds are appended; a second
            // pass over the same hero would add nothing.
            const bool listed = std::any_of(familiars.m_Familiars_prefabs.begin(), familiars.m_Familiars_prefabs.end(),
                                            [&](const auto& r) { return r.m_Type == ref.m_Type; });
            if (!listed) familiars.m_Familiars_prefabs.push_back(ref);
        }
        // The rod is attached at building time, whether or not the hero ever uses it, so the links
        // above test IsOut before acting on it.
        FishingRod::Ensure(hero);
    });
}

} // namespace GearInstall
