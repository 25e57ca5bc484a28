/*
 * Passes the hero's relic questions and orders on to the inventory, the run state and the relic
 * classes, and keeps no state between calls. Questions about the held relic go through HeldRelic,
 * so they follow the inventory from one call to the next. The spawning methods turn what a relic
 * class returns into a plain scene object, with null for nothing made. The Init methods and
 * SetPlayerInsideCoffer instead take an object the caller already has, look for the relic's
 * component on it and answer false when it is absent.
 */
#include "gear/GearHeroRelics.hpp"

#include "gear/relics/wands/DropSpark.hpp"
#include "gear/relics/wands/EarthRod.hpp"
#include "gear/relics/wands/FireRod.hpp"
#include "gear/relics/wands/FlareRazerWave.hpp"
#include "gear/relics/wands/IceSpell.hpp"
#include "gear/relics/wands/WindRod.hpp"

#include "gear/relics/thrown/DarkMagicHoop.hpp"
#include "gear/relics/thrown/FultonDevice.hpp"
#include "gear/relics/held/FishingRod.hpp"
#include "gear/relics/held/GhostCast.hpp"
#include "gear/relics/thrown/Trowel.hpp"
#include "gear/relics/held/Blitzsharpner.hpp"
#include "gear/relics/held/CofferRelic.hpp"
#include "gear/relics/thrown/MagicScrewdriver.hpp"
#include "gear/relics/thrown/MobileGear.hpp"
#include "gear/relics/thrown/PetRock.hpp"
#include "gear/relics/thrown/ReverseAxe.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "items/armour/PlayerBKFireball.hpp"
#include "player/hero/Player.hpp"

namespace {
// Player index 2 reads the second inventory and any other index the first. Null stands both for an
// inventory that is not there and for an empty slot, so callers must check before use.
const RelicCollectible* HeldRelic(const Player& hero)
{
    const Inventory* inventory = hero.PlayerIndex() == 2 ? Inventory::Player2Inventory : Inventory::Player1Inventory;
    return inventory ? inventory->CurrentRelic() : nullptr;
}
// The offset is added as it comes, with no mirroring for the facing: a hero at (100, 50) with
// offset (-12, 4) gives (88, 54). Depth is set to 0, whatever the hero's own depth is.
engine::Vec3 Ahead(const Player& hero, engine::Vec2 offset)
{
    const engine::Vec3 p = hero.GetObject().Position();
    return {p.x + offset.x, p.y + offset.y, 0.0f};
}
} // namespace

// The empty string covers three cases alike: no inventory, no relic held, or a relic without an
// item.
std::string GearHeroRelics::RelicId(const Player& hero) const
{
    const RelicCollectible* relic = HeldRelic(hero);
    return relic && relic->Item() ? relic->Item()->m_ID : std::string();
}

// 0 is also the answer when no relic or item is found, so it does not prove that a relic is held.
int GearHeroRelics::RelicMagicTotal(const Player& hero) const
{
    const RelicCollectible* relic = HeldRelic(hero);
    return relic && relic->Item() ? relic->Item()->m_MagicTotal : 0;
}

int GearHeroRelics::Magic(const Player& hero) const { return Inventory::GetCurrentMagic(hero.PlayerIndex()); }

void GearHeroRelics::ChangeMagic(Player& hero, int difference)
{
    // The inventory call needs this flag, but it is dropped afterwards: the hero is not told
    // whether his magic changed.
    bool changed = false;
    Inventory::ChangeCurrentMagic(difference, changed, hero.PlayerIndex(), true);
}

// The hero is not looked at, so both players get the same answer. The level's zone flag counts
// only while there is a level; the stage's well flag is enough by itself.
bool GearHeroRelics::InfiniteMagic(const Player&) const
{
    const ItemsRunState run = ItemsRunLink::Current();
    return (run.hasLevel && run.levelIsInfiniteMagicZone) || run.stageIsInfiniteMagicWell;
}

// Reads the relic held at the moment of the call, so a swap after a cast changes the answer.
bool GearHeroRelics::LastRelicUsesGenieMagic(const Player& hero) const
{
    const RelicCollectible* relic = HeldRelic(hero);
    return relic && relic->UseGenieMagic;
}

engine::SceneObject* GearHeroRelics::SpawnBKFireball(Player& hero, engine::Vec2 at, bool right)
{
    PlayerBKFireball* fireball = PlayerBKFireball::Spawn(hero.m_BKFireball_prefab, at, right);
    // The object's address may be taken only from a fireball that was made; a failed spawn has to
    // stay null for the caller.
    return fireball ? &fireball->GetObject() : nullptr;
}

// The genie flag only picks the template; place, direction and number are handled the same for
// both.
engine::SceneObject* GearHeroRelics::SpawnFireRod(Player& hero, bool genie, bool right, engine::Vec2 offset, int number)
{
    return FireRod::Spawn(genie ? FireRod::kGenieTemplate : FireRod::kTemplate, right, Ahead(hero, offset), number);
}

engine::SceneObject* GearHeroRelics::SpawnEarthRod(Player& hero, bool right, engine::Vec2 offset)
{
    return EarthRod::Spawn(EarthRod::kTemplate, right, Ahead(hero, offset));
}

int GearHeroRelics::NumActiveDropSparks() const { return DropSpark::NumActiveDropSparks; }

engine::SceneObject* GearHeroRelics::SpawnDropSpark(Player& hero, engine::Vec3 local, bool travelRight)
{
    // The hero's parent is handed over with the position, not the hero himself, and the position
    // goes in without the hero's added.
    DropSpark* spark = DropSpark::Take(local, travelRight, hero.GetObject().Parent());
    return spark ? &spark->GetObject() : nullptr;
}

engine::SceneObject* GearHeroRelics::SpawnIceSpell(Player& hero, bool right, engine::Vec2 offset, int number, bool doubled)
{
    return IceSpell::Spawn(IceSpell::kTemplate, right, Ahead(hero, offset), number, doubled);
}

// The lift is added to y on top of the caller's offset, so callers should not include it
// themselves.
engine::SceneObject* GearHeroRelics::SpawnWindRod(Player& hero, bool right, engine::Vec2 offset, int number)
{
    // The hero stands on his feet's height; the gust rides its probes' reach above the ground, so it
    // is made that much higher or it would start inside the floor and stop at once.
    return WindRod::Spawn(WindRod::kTemplate, right, Ahead(hero, offset + engine::Vec2{0.0f, WindRod::kCastLift}), nullptr, number);
}

engine::SceneObject* GearHeroRelics::SpawnFlareRazerWave(Player& /*hero*/, engine::Vec2 at, bool right)
{
    // The point is used as given, not added to the hero's position, and the wave is put at depth
    // 2, where Ahead would give 0. The direction has length 1, to the right or left.
    FlareRazerWave* wave = FlareRazerWave::Spawn({at.x, at.y, 2.0f}, {right ? 1.0f : -1.0f, 0.0f});
    return wave ? &wave->GetObject() : nullptr;
}

engine::SceneObject* GearHeroRelics::SpawnTrowel(Player& hero, bool right)
{
    Trowel* trowel = Trowel::SpawnFromPlayer(hero, right);
    return trowel ? &trowel->GetObject() : nullptr;
}

engine::SceneObject* GearHeroRelics::CreateDarkMagicHoop(Player& hero) { return DarkMagicHoop::Create(hero); }

engine::SceneObject* GearHeroRelics::SpawnFultonDevice(Player& hero, bool right, engine::Vec2 offset)
{
    return FultonDeviceProjectile::Spawn(FultonDeviceProjectile::kTemplateName, right, hero.GetObject().Position2D() + offset);
}

bool GearHeroRelics::StartGhostCast(Player& hero) { return GhostCast::Of(hero).StartGhostCast(); }

// Needs a rod that Find already knows: without one the answer is no. A rod that is out is refused
// before its own test runs.
bool GearHeroRelics::CanStartFishingRod(const Player& hero) const
{
    const FishingRod* rod = FishingRod::Find(hero);
    return rod && !rod->IsOut() && rod->CanStartFishingRod();
}

bool GearHeroRelics::StartFishingRod(Player& hero) { return FishingRod::Ensure(hero).StartCast(); }

bool GearHeroRelics::GhostCastOut(const Player& hero) const
{
    const GhostCast* cast = GhostCast::Find(hero);
    return cast && cast->IsCast();
}

bool GearHeroRelics::GhostCastMoving(const Player& hero) const
{
    const GhostCast* cast = GhostCast::Find(hero);
    return cast && cast->IsMoving();
}

bool GearHeroRelics::GhostCastSucceeded(const Player& hero) const
{
    const GhostCast* cast = GhostCast::Find(hero);
    // The end state counts only while the cast is enabled, so a SUCCESS still held by a disabled
    // one is not reported.
    return cast && cast->IsEnabled() && cast->GetCurrentEndState() == GhostCast::END_STATE::SUCCESS;
}

engine::SceneObject* GearHeroRelics::SpawnReverseAxe(Player& hero, engine::Vec2 at, bool right)
{
    return ReverseAxe::SpawnFromPlayer(ReverseAxe::kTemplateName, at, right, hero.GetObject().Parent());
}

bool GearHeroRelics::InitPetRock(Player& /*hero*/, engine::SceneObject& rock)
{
    PetRock* pet = rock.GetComponent<PetRock>();
    // Both the component and its projectile must be there before InitInLevel runs; on false the
    // rock has not been set up here.
    if (!pet || !pet->m_Projectile) return false;
    pet->InitInLevel();
    return true;
}

bool GearHeroRelics::BlitzsharpnerActive(const Player& hero) const
{
    const Blitzsharpner* strike = Blitzsharpner::Of(hero);
    return strike && strike->GetObject().ActiveSelf();
}

bool GearHeroRelics::StartBlitzsharpner(Player& hero)
{
    Blitzsharpner::Ensure(hero).StartBlitzsharpner();
    // There is no refusal here, so the hero can take every call as a started strike.
    return true;
}

bool GearHeroRelics::InitMobileGear(Player& hero, engine::SceneObject& gear, bool right)
{
    MobileGear* mobile = gear.GetComponent<MobileGear>();
    if (!mobile) return false;
    mobile->Init(right, &hero);
    return true;
}

bool GearHeroRelics::SetPlayerInsideCoffer(Player& hero, engine::SceneObject& coffer)
{
    CofferRelic* relic = coffer.GetComponent<CofferRelic>();
    if (!relic) return false;
    relic->SetPlayerInside(hero);
    return true;
}

bool GearHeroRelics::InitMagicScrewdriver(Player& hero, engine::SceneObject& screwdriver, bool right)
{
    MagicScrewdriver* thrown = screwdriver.GetComponent<MagicScrewdriver>();
    if (!thrown) return false;
    thrown->Init(right, &hero);
    // The sound belongs to the class, not to this one screwdriver, and starts only once Init has
    // run.
    MagicScrewdriver::StartMoveSFX();
    return true;
}
