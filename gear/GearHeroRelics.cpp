#include "gear/GearHeroRelics.hpp"

#include "gear/relics/Blitzsharpner.hpp"
#include "gear/relics/CofferRelic.hpp"
#include "gear/relics/MagicScrewdriver.hpp"
#include "gear/relics/PetRock.hpp"
#include "gear/relics/ReverseAxe.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/UpgradeItem.hpp"
#include "items/armour/PlayerBKFireball.hpp"
#include "player/hero/Player.hpp"

namespace {
const RelicCollectible* HeldRelic(const Player& hero)
{
    const Inventory* inventory = hero.PlayerIndex() == 2 ? Inventory::Player2Inventory : Inventory::Player1Inventory;
    return inventory ? inventory->CurrentRelic() : nullptr;
}
} // namespace

std::string GearHeroRelics::RelicId(const Player& hero) const
{
    const RelicCollectible* relic = HeldRelic(hero);
    return relic && relic->Item() ? relic->Item()->m_ID : std::string();
}

int GearHeroRelics::RelicMagicTotal(const Player& hero) const
{
    const RelicCollectible* relic = HeldRelic(hero);
    return relic && relic->Item() ? relic->Item()->m_MagicTotal : 0;
}

int GearHeroRelics::Magic(const Player& hero) const { return Inventory::GetCurrentMagic(hero.PlayerIndex()); }

void GearHeroRelics::ChangeMagic(Player& hero, int difference)
{
    bool changed = false;
    Inventory::ChangeCurrentMagic(difference, changed, hero.PlayerIndex(), true);
}

bool GearHeroRelics::InfiniteMagic(const Player&) const
{
    const ItemsRunState run = ItemsRunLink::Current();
    return (run.hasLevel && run.levelIsInfiniteMagicZone) || run.stageIsInfiniteMagicWell;
}

bool GearHeroRelics::LastRelicUsesGenieMagic(const Player& hero) const
{
    const RelicCollectible* relic = HeldRelic(hero);
    return relic && relic->UseGenieMagic;
}

engine::SceneObject* GearHeroRelics::SpawnBKFireball(Player& /*hero*/, engine::Vec2 at, bool right)
{
    return &PlayerBKFireball::Spawn(at, right).GetObject();
}

engine::SceneObject* GearHeroRelics::SpawnReverseAxe(Player& hero, engine::Vec2 at, bool right)
{
    return ReverseAxe::SpawnFromPlayer(ReverseAxe::kTemplateName, at, right, hero.GetObject().Parent());
}

bool GearHeroRelics::InitPetRock(Player& /*hero*/, engine::SceneObject& rock)
{
    PetRock* pet = rock.GetComponent<PetRock>();
    if (!pet || !pet->m_Projectile) return false;
    pet->InitInLevel();
    return true;
}

bool GearHeroRelics::StartBlitzsharpner(Player& hero)
{
    Blitzsharpner::Ensure(hero).StartBlitzsharpner();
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
    MagicScrewdriver::StartMoveSFX();
    return true;
}
