/*
 * Connects the item code to the enemy, stage, door, side-room, level-generation and hero code by
 * filling their link structs and hooks, so those callers reach items through function objects and
 * small interfaces. RegisterTemplates registers the item prefabs, and InstallLinks sets the hooks,
 * partly itself and partly through the Install helpers in the unnamed namespace. Most hooks look
 * up Inventory::Player1Inventory or StageController when they are called, not when they are
 * installed, and give a neutral answer such as false, zero or an empty string while there is none.
 * Answer objects handed over by address are function statics, because the receiving side is given
 * a pointer.
 */
#include "items/ItemsInstall.hpp"

#include "enemies/framework/Projectile.hpp"

#include <algorithm>

#include "enemies/air/spores/SporeEnemy.hpp"
#include "enemies/framework/EnemyLinks.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/armour/ArmourGearLink.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "items/armour/PlayerGildedMail.hpp"
#include "items/armour/ChanceSuitEffects.hpp"
#include "items/armour/ConjurersCoatEffects.hpp"
#include "items/armour/PlayerArmadillo.hpp"
#include "items/armour/PlayerBKFireball.hpp"
#include "items/armour/RecolourDelvar.hpp"
#include "items/armour/RingEffects.hpp"
#include "player/hero/looks/HeroArmourLook.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "foundation/anim/Animated.hpp"
#include "stage/doors/PathDoor.hpp"
#include "items/follow/Keyhole.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "player/hero/PlayerSorting.hpp"
#include "items/follow/ItemFollow.hpp"
#include "player/health/HealthBarItem.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "items/pickups/AutoGem.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "items/relics/FloatingRelicsChest.hpp"
#include "items/follow/Chest.hpp"
#include "items/follow/ChestItems.hpp"
#include "items/follow/FollowBomb.hpp"
#include "stage/doors/DoorLinks.hpp"
#include "items/blueprints/BlueprintManager.hpp"
#include "levelgen/dressing/MagicLandfillWallObject.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "items/money/MoneyBag.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "items/relics/RelicPedestal.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLamp.hpp"
#include "items/genie/GenieItems.hpp"
#include "items/genie/GenieOrb.hpp"
#include "items/genie/WishesAndCurses.hpp"
#include "items/props/LanternGift.hpp"
#include "items/props/SilverPlate.hpp"
#include "engine/core/Log.hpp"
#include "stage/services/BuffActionLinks.hpp"
#include "items/ItemsLinks.hpp"
#include "items/ItemsServices.hpp"
#include "items/ItemsRunHooks.hpp"
#include "items/Modifiers.hpp"
#include "items/money/MoneyBagOnDeath.hpp"
#include "items/money/MoneyBagManager.hpp"
#include "items/SecretItemsAnswers.hpp"
#include "items/ChaserItemsAnswers.hpp"
#include "items/TerrainObjectAnswers.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/dressing/LevelDressing.hpp"
#include "levelgen/dressing/SideRoomOpening.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "stage/links/LevelEntryLinks.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "player/health/HealthBarLink.hpp"
#include "stage/services/SecretItemLinks.hpp"
#include "terrain/tiles/DiggableTile.hpp"
#include "terrain/hazards/HazardLinks.hpp"
#include "terrain/objects/GroundObjectLinks.hpp"

namespace {
// How high the borscht potion is tossed (as a magic refill from the inventory) and when it can be taken.
constexpr int kBorschtPotionCollectDelay = 20;
// Enemy drops, as the pickups throw them.
constexpr float kEnemyDropMinHeight = 180.0f;
constexpr float kEnemyDropMaxHeight = 280.0f;
// Passed as the collect delay of ordinary enemy drops, three times the 5 that gush gems get, so
// gushed gems can be picked up sooner.
constexpr int kEnemyDropCollectDelayFrames = 15;
constexpr float kEnemyDropHorizontalSpeed = 70.0f;
constexpr int kGushCollectDelayFrames = 5;

// The enemy code's view of item drops. Chances and multipliers are read from Modifiers on each
// call, so a change in the run's modifiers counts from the next drop. The single instance lives in
// InstallLinks, so its log flag lasts for the whole program.
class EnemyDrops : public IEnemyDropLink {
public:
    float EnemyGemMultiplier() const override { return Modifiers::GetEnemyGemSpawn(); }
    bool MoreFoodAsNecessity() const override { return Modifiers::MORE_FOOD_AS_NECESSITY(); }
    bool PotionAvailable() const override
    {
        // Potions need an inventory with at least one permanent item, and they are withheld while
        // the stage's well is a RELICS well. A stage without a well passes the last test, so there
        // the permanent items alone decide.
        const Inventory* inventory = Inventory::Player1Inventory;
        if (!inventory || inventory->PermItems().empty()) return false;
        const ItemsRunState run = ItemsRunLink::Current();
        return !run.well || run.well->wellType != WellType::RELICS;
    }
    void SpawnGems(int gems, engine::Vec3 position, PlayerInput::HOR_DIRECTION direction, int maxFood,
                   bool potion) override
    {
        // The caller chooses direction, food limit and potion. Heights, delay and speed are the
        // shared enemy values, and the -1 stands in the place where InstallGroundLinks passes its
        // active timer.
        Collectible::SpawnGems(gems, position, direction, kEnemyDropMinHeight, kEnemyDropMaxHeight,
                               kEnemyDropCollectDelayFrames, maxFood, potion, kEnemyDropHorizontalSpeed, -1, true, false);
    }
    void SpawnGushGems(int gems, engine::Vec3 position) override
    {
        // Unlike SpawnGems above, a gush has no direction and a food limit of 0, and it clears the
        // flag that ordinary enemy drops set, the one InstallGroundLinks fills from fromEnemy.
        Collectible::SpawnGems(gems, position, PlayerInput::HOR_DIRECTION::NONE, kEnemyDropMinHeight, kEnemyDropMaxHeight,
                               kGushCollectDelayFrames, 0, true, kEnemyDropHorizontalSpeed, -1, false, false);
    }
    float TrashGoonRareTrashChance() const override { return Modifiers::GetTrashGoonRareTrashSpawn(); }
    float BombCurseChance(const Player& hero, int chainNumber) const override
    {
        return Modifiers::GetBombCurseChance(&hero, chainNumber);
    }
    float RelicChance(int startingHealth, int damage, float overrideChance) const override
    {
        return Modifiers::GetEnemyRelicSpawn(startingHealth, damage, overrideChance);
    }
    bool HasRelicsToDrop() const override
    {
        // No inventory counts as no relics, so a caller can ask before the hero's inventory
        // exists.
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory && inventory->GetTotalRelicsUnlocked() > 0;
    }
    std::string RandomKeySpawn() const override { return std::string(Modifiers::GetRandomKeySpawn()); }
    std::string RandomEggSpawn() const override { return std::string(Modifiers::GetRandomEggSpawn()); }
    void SpawnAutoGem(int value, engine::Vec3 position) override
    {
        engine::SceneObject* made = nullptr;
        // The pool lists its entries under the name followed by an index, so entry 0 is looked up
        // as kPool with "0" appended. Only when that entry is absent is the gem made from the
        // template. A pool that has the entry but returns null does not fall back to the template.
        if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(AutoGem::kPool) + "0")) {
            made = pool->Create(AutoGem::kPool, 0, position);
        } else {
            made = engine::Templates::TryInstantiate(AutoGem::kPool, position);
        }
        // Both a null object and an object without an AutoGem component end here as null, so Init
        // is only called on a real gem. The flag limits the log to one error however many gems are
        // skipped.
        if (AutoGem* gem = made ? made->GetComponent<AutoGem>() : nullptr) {
            gem->Init(value);
        } else if (!m_LoggedNoAutoGem) {
            // A used-up pool entry or a missing template: the gem is skipped, said once.
            engine::Log::Error("auto gem: the pool gave none; the gem of value " + std::to_string(value) + " is skipped");
            m_LoggedNoAutoGem = true;
        }
    }
    engine::SceneObject* ThrowAutoGem(int value, engine::Vec3 position, engine::Vec2 velocity, bool applyGravity,
                                      int holdTime, bool awardsGems, bool regimentedArmourCancelsGem) override
    {
        // The stage's pool hands gems out; a room or test without its entry makes one from the template.
        engine::SceneObject* made = nullptr;
        if (ObjectPool* pool = ObjectPool::Instance(); pool && pool->objNames.count(std::string(AutoGem::kPool) + "0")) {
            made = pool->Create(AutoGem::kPool, 0, position);
        } else {
            made = engine::Templates::TryInstantiate(AutoGem::kPool, position);
        }
        AutoGem* gem = made ? made->GetComponent<AutoGem>() : nullptr;
        // The caller gets null and has to cope with it. The static flag is separate from
        // m_LoggedNoAutoGem, so a failed throw and a failed spawn can each log once.
        if (!gem) {
            // A used-up entry throws nothing rather than failing later; said once.
            static bool s_Said = false;
            if (!s_Said) engine::Log::Warning("pool \"auto gem\" handed out no gem; thrown gems are skipped");
            s_Said = true;
            return nullptr;
        }
        // Init may already deactivate the gem, which is why ActiveSelf is read after it and not
        // before. Reading it earlier would hand out an object that the pool can give to someone
        // else.
        gem->Init(value, velocity, applyGravity, holdTime, awardsGems, regimentedArmourCancelsGem);
        // A gem the regimented armour cancelled is back in the pool already: nothing to hand out.
        return made->ActiveSelf() ? made : nullptr;
    }

private:
    bool m_LoggedNoAutoGem = false;
};
// What the objects in the ground throw out and the run rules they read.
void InstallGroundLinks()
{
    // The struct is taken by reference and filled in place. The lambdas below capture nothing and
    // ask Modifiers or the inventory when called, so they can be set before a run starts and still
    // give current values.
    GroundObjectServices& ground = GroundObjectLinks::Services();
    ground.spawnGems = [](const GroundGemSpawn& s) {
        // The two direction enums share their numbers (none, left, right).
        Collectible::SpawnGems(s.allowWithRegimentedArmour, s.value, s.position, static_cast<HorDirection>(s.direction),
                               s.minHeight, s.maxHeight, s.collectDelay, s.maxFood, s.potions, s.horSpeed, s.activeTimer,
                               s.fromEnemy, s.lucky);
    };
    ground.dirtGemRockExtraGemChance = [] { return Modifiers::GetDirtGemRockExtraGemChance(); };
    ground.simpleGemModFromTier = [] { return Modifiers::GetSimpleGemModFromTier(); };
    ground.moreGems = [] { return Modifiers::MORE_GEMS(); };
    ground.healthPercentageNeed = [] { return Modifiers::CheckHealthPercentageNeed(); };
    ground.moreFoodAsReward = [] { return Modifiers::MORE_FOOD_AS_REWARD(); };
    ground.moreFoodAsNecessity = [] { return Modifiers::MORE_FOOD_AS_NECESSITY(); };
    ground.randomKeySpawn = [] { return std::string(Modifiers::GetRandomKeySpawn()); };
    // A dirt pile's key or egg hops out loose.
    ground.spawnFollowItem = [](std::string_view name, engine::Vec3 position, engine::SceneObject* parent,
                                engine::Vec2 hop) -> engine::SceneObject* {
        // The third argument is true only when there is no parent. The parent is attached before
        // the hop starts, and the hop's vertical part goes first: a hop of (x 30, y 200) becomes
        // HopWhenSpawned(200, 30).
        engine::SceneObject* made = Inventory::SpawnFollowItem(name, position, parent == nullptr);
        if (!made) return nullptr;
        if (parent) made->SetParent(parent);
        if (ItemFollow* item = made->GetComponent<ItemFollow>()) item->HopWhenSpawned(hop.y, hop.x);
        return made;
    };
    ground.relicsFromChallengesLeft = [] {
        // Without an inventory the answer is 0, so the ground objects see no challenge relics left
        // to hand out.
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory ? inventory->NumberOfRelicsFromChallengesLeft() : 0;
    };
}

// The tunnel moves the chain with the hero.
// A side room's chest swap weighs the hero's health; the genie's gem wish reads the big gems.
void InstallDressingLinks()
{
    SideRoomOpeningLinks::Get().healthNeed = [] { return Modifiers::CheckHealthPercentageNeed(); };
    SideRoomOpeningLinks::Get().isChest = [](engine::SceneObject& object) { return object.GetComponent<Chest>() != nullptr; };
    // An object that is not a Collectible gives nullopt, which keeps "no gem here" apart from a
    // pickup whose VALUE is 0. The result is a copy of the pickup's value, size flag and tile
    // position and does not follow later changes.
    LevelDressingLinks::Get().gemOf = [](engine::SceneObject& object) -> std::optional<LevelDressingLinks::GEM> {
        const Collectible* pickup = object.GetComponent<Collectible>();
        if (!pickup) return std::nullopt;
        return LevelDressingLinks::GEM{pickup->VALUE, pickup->m_IsBigGem, {pickup->m_XT, pickup->m_YT}};
    };
}

// The keys of the chain, front first, as path doors see them.
std::vector<ItemFollow*> ChainKeys()
{
    // Positions in this list are the indices that chainKeys and travelToKeyhole share, so both
    // must use this one filter. The genie cage key is left out: a chain of wood key, genie cage
    // key and relic key gives wood index 0 and relic index 1. The pointers are borrowed from the
    // inventory and are gathered afresh on each call rather than stored.
    std::vector<ItemFollow*> keys;
    if (Inventory* inventory = Inventory::Player1Inventory) {
        for (ItemFollow* item : inventory->FollowItems()) {
            if (ItemFollow::IsTypeKey(item->m_Type) && item->m_Type != ItemFollow::TYPE::KEY_GENIE_CAGE) keys.push_back(item);
        }
    }
    return keys;
}

// Translates a chain key's type into the door's own enum. A type without a case is reported as
// METAL, so a newly added key type needs a case here unless it is meant to count as metal.
PathDoor::KEY DoorKeyOf(ItemFollow::TYPE type)
{
    using T = ItemFollow::TYPE;
    switch (type) {
    case T::KEY_WOOD: return PathDoor::KEY::WOOD;
    case T::KEY_GLASS: return PathDoor::KEY::GLASS;
    case T::KEY_SKELETON: return PathDoor::KEY::SKELETON;
    case T::KEY_ZIROVEMARE: return PathDoor::KEY::ZIROVEMARE;
    case T::KEY_RELIC: return PathDoor::KEY::RELIC;
    default: return PathDoor::KEY::METAL;
    }
}

// Lets a path door inspect the chain, send one of its keys to the keyhole and open itself, without
// the door code knowing ItemFollow or Animated.
void InstallPathDoorLinks()
{
    PathDoorLinks::Hooks& doors = PathDoorLinks::Get();
    doors.chainKeys = [] {
        std::vector<PathDoor::CHAIN_KEY> chain;
        // No key leaves the chain while the snow globe plays.
        if (FollowLinks::SnowGlobePlaying()) return chain;
        // The second value tells whether the key already has a keyhole to travel to, so the door
        // can tell a key that is spoken for from a free one. Such keys stay in the list, which
        // keeps the indices in step with ChainKeys.
        for (const ItemFollow* key : ChainKeys()) chain.push_back({DoorKeyOf(key->m_Type), key->TargetKeyhole() != nullptr});
        return chain;
    };
    doors.travelToKeyhole = [](size_t index, PathDoor& door) {
        const std::vector<ItemFollow*> keys = ChainKeys();
        // The chain may have become shorter since the door picked its index. An index past the end
        // is ignored instead of reading beyond the vector.
        if (index >= keys.size()) return;
        PathDoorKeyhole& keyhole = PathDoorKeyhole::Of(door);
        keys[index]->TravelToKeyhole(keyhole, keyhole.Keyhole());
    };
    // A door with an "open" animation opens on its frame 8; one without opens at once.
    doors.playOpen = [](PathDoor& door) {
        Animated* anim = door.GetObject().GetComponentInChildren<Animated>();
        // A door without an Animated child, or whose child lacks "open", has no frame that could
        // report back. OnOpened is called directly, as the door would otherwise wait for a
        // callback that never comes.
        if (!anim || !anim->HasAnimation("open")) {
            door.OnOpened();
            return;
        }
        // The frame delegate is set before the animation is started, so it is in place when frame
        // 8 is reached. The capture refers to the door object itself and not to this hook's
        // parameter, so it still holds after the hook has returned.
        anim->SetAnimFrameDelegate("open", 8, [&door] { door.OnOpened(); });
        anim->PlayAnimation("open", true);
    };
}

void InstallTunnelLinks()
{
    TunnelLinks::Hooks& tunnel = TunnelLinks::Get();
    tunnel.snapFollowItems = [] {
        Inventory* inventory = Inventory::Player1Inventory;
        // Snapping places the items by the player, so a current hero is needed as well as an
        // inventory. The other two tunnel hooks only need the inventory.
        if (!inventory || !StageController::CurrentHero()) return;
        for (ItemFollow* item : inventory->FollowItems()) item->SnapToPlayer();
    };
    tunnel.setFollowItemState = [](bool inTransition) {
        if (Inventory* inventory = Inventory::Player1Inventory) inventory->SetFollowItemState(inTransition);
    };
    tunnel.shiftFollowItems = [](engine::Vec3 offset) {
        if (Inventory* inventory = Inventory::Player1Inventory) {
            // The same offset goes to both calls, RepositionFollowItems and ShiftPositions. Giving
            // it to only one would move part of the chain's state and leave the rest at the old
            // place.
            inventory->RepositionFollowItems(offset.x, offset.y, offset.z);
            inventory->ShiftPositions(offset.x, offset.y, offset.z);
        }
    };
}

// What a won run and its tally read of the hero's items and the inventory.
void InstallRunEndLinks()
{
    RunCompletion::Links().ownsPermItem = [](const std::string& id) {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory && inventory->DoesPlayerHavePermItem(id);
    };
    // These hooks return strings and vectors by value, so the run's tally holds copies and does
    // not depend on the inventory or the hero's buffs staying alive.
    RunCompletion::RunEnd& end = RunCompletion::EndLinks();
    end.heroTempItems = [] {
        const HeroItemBuffs* buffs = HeroItemBuffs::Of(StageController::CurrentHero());
        return buffs ? buffs->m_TempItems : std::vector<std::string>();
    };
    end.lastPickedUpRelics = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory ? inventory->LastPickedUpRelicIds() : std::vector<std::optional<std::string>>();
    };
    end.armourItemId = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        // Null stands both for no inventory and for no armour worn, and either gives an empty id.
        const UpgradeItem* armour = inventory ? inventory->GetCurrentArmour() : nullptr;
        return armour ? armour->m_ID : std::string();
    };
    end.armourType = [] {
        const Player* hero = StageController::CurrentHero();
        // The hero's armour enum is turned into its name through the inventory's table. No hero
        // gives an empty string, as armourItemId does for no armour.
        return hero ? std::string(Inventory::ArmourTypeName(static_cast<int>(hero->CurrentArmourType))) : std::string();
    };
    end.maxMagicLevel = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory ? inventory->MaxMagicLevel() : 0;
    };
}
} // namespace

namespace ItemsInstall {

void GiveRelic(Player& hero, std::string_view relicId)
{
    // The id must exist in the catalogue and be of type RELIC. An unknown id or, say, a buff's id
    // is logged and nothing is given, so a wrong id from a chest leaves the hero as he was.
    const UpgradeItem* item = Inventory::FindItemByID(relicId);
    if (!item || item->m_Type != UpgradeItem::TYPE::RELIC) {
        engine::Log::Error("items: '" + std::string(relicId) + "' is no relic to give");
        return;
    }
    Inventory::CreateAndGiveRelicPickup(hero, *item, true, true, {}, false, false, true, false, false);
}

// Makes the item prefabs known by name. Code that instantiates by name, such as the auto gem's
// fallback when the pool has no entry, depends on this having run. The ItemFollow templates are
// not in this list: InstallArmourLookLinks registers them.
void RegisterTemplates()
{
    Inventory::RegisterTemplate();
    MoneyBagManager::RegisterTemplate();
    MoneyBagOnDeath::RegisterTemplate();
    Collectible::RegisterTemplates();
    RelicCollectible::RegisterTemplate();
    RelicPedestal::RegisterTemplate();
    AutoGem::RegisterTemplates();
    AutoPotion::RegisterTemplate();
    MoneyBag::RegisterTemplate();
    BlueprintAutoCollect::RegisterTemplate();
    FloatingRelicsChest::RegisterTemplate();
    PlayerArmadillo::RegisterTemplate();
    PlayerBKFireball::RegisterTemplate();
    RidurCapsule::RegisterTemplates();
    Chest::RegisterTemplates();
    ChestNpcGemRing::RegisterTemplates();
    FollowBomb::RegisterTemplates();
    GenieLamp::RegisterTemplate();
    GenieOrb::RegisterTemplate();
    GenieItems::RegisterTemplates();
    SilverPlate::RegisterTemplate();
    LanternGift::RegisterTemplate();
}

// The hero's palette for his armour, on him and on the figures that draw him.
void InstallArmourLookLinks()
{
    // HeroGearLink is given the address, so the object is a static that outlives this function.
    static ArmourGearLink s_ArmourGear;
    HeroGearLink::Install(&s_ArmourGear);
    // Equip attaches the recolouring and DoUpdate runs it once right away, so the door does not
    // have to wait for its next update to get the palette. Figures are handled the same way.
    DoorLinks::Get().recolourForArmour = [](engine::SceneObject& door) { RecolourDelvar::Equip(door, true).DoUpdate(); };
    HeroArmourLook::Get().recolourFigure = [](engine::SceneObject& figure) { RecolourDelvar::Equip(figure, true).DoUpdate(); };
    static bool s_HeroHooked = false;
    // OnHeroBuilt collects handlers, so a second install without this guard would add another one
    // and equip each new hero twice. Everything below the guard runs once per program, including
    // the ItemFollow templates at the end.
    if (s_HeroHooked) return;
    s_HeroHooked = true;
    Player::OnHeroBuilt.Add([](Player& hero) {
        // Built but not woken yet: the sprite child is found by name.
        engine::SceneObject* figure = hero.SpriteObject() ? hero.SpriteObject() : hero.GetObject().FindChild("Sprite");
        if (figure) RecolourDelvar::Equip(*figure, true);
        // The effects are set up for each hero built, whether or not a sprite child was found.
        // Only the recolouring depends on the figure.
        RingEffects::EquipHero(hero);
        ChanceSuitEffects::Of(hero);
        ConjurersCoatEffects::Of(hero);
    });
    ItemFollow::RegisterTemplates();
}

// Sets the hooks of the item code in the other systems. Most lines assign a function object or
// pointer, so running them again merely replaces the old value; the one handler list, OnHeroBuilt,
// has its own guard.
void InstallLinks()
{
    InstallArmourLookLinks();
    RidurCapsule::InstallLinks();
    // The enemy code receives a plain pointer, so the object must live as long as enemies can drop
    // things. The same holds for the other statics installed further down.
    static EnemyDrops s_EnemyDrops;
    EnemyLinks::SetDrops(&s_EnemyDrops);
    static ItemsSessionInventory s_SessionInventory;
    SessionServices::SetInventory(&s_SessionInventory);
    // What the side-room plans ask of the hero's chain, buffs and armour.
    SideRoomLinks::Items& sideItems = SideRoomLinks::ItemsLink();
    // The inventory is tested first in each of these, as it can be null before a run. The found
    // item's pointer is then reduced to a yes or no, so the side-room plans never hold on to a
    // chain item.
    sideItems.holdsNonRelicKey = [] { return Inventory::Player1Inventory && Inventory::Player1Inventory->FindNonRelicFirstKey(); };
    sideItems.holdsBomb = [] { return Inventory::Player1Inventory && Inventory::Player1Inventory->FindBomb(); };
    sideItems.holdsSkeletonKey = [] { return Inventory::Player1Inventory && Inventory::Player1Inventory->FindSkeletonKey(); };
    sideItems.lockedRoomTempHealthOrMagic = [] { return static_cast<int>(Modifiers::GetLockedRoomTempHealthOrMagic()); };
    SideRoomLinks::Hero& sideHero = SideRoomLinks::HeroLink();
    sideHero.hasLuckyFoodCharm = [] {
        const Player* hero = StageController::CurrentHero();
        return hero && hero->BUFF_LUCKY_FOOD_CHARM;
    };
    sideHero.wearsFinalGuardArmour = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        // The armour is recognised by its catalogue id. No inventory and no armour both answer
        // false, as in the other armour questions below.
        const UpgradeItem* armour = inventory ? inventory->GetCurrentArmour() : nullptr;
        return armour && armour->m_ID == SideRoomLinks::kFinalGuardArmour;
    };
    // The convenience keys: the conjurer's coat's relic swap and the follow items' swap.
    StageFlowLinks::LevelHooks().heroWearsConjurersCoat = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        const UpgradeItem* armour = inventory ? inventory->GetCurrentArmour() : nullptr;
        return armour && armour->m_ID == Inventory::kConjurersCoat;
    };
    StageFlowLinks::LevelHooks().swapConjurersCoatRelic = [] {
        if (Inventory* inventory = Inventory::Player1Inventory) inventory->SwapConjurersCoatRelic(false);
    };
    StageFlowLinks::LevelHooks().swapFollowItemPositions = [] {
        if (Inventory* inventory = Inventory::Player1Inventory) inventory->SwapFollowItemPositions();
    };
    // The run's gems heal a hero in the regimented armour.
    StageFlowLinks::LevelHooks().heroWearsRegimentedArmour = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        const UpgradeItem* armour = inventory ? inventory->GetCurrentArmour() : nullptr;
        // Besides the armour this asks for a current hero, because the answer is used to heal him.
        // An inventory alone is not enough.
        return StageController::CurrentHero() && armour && armour->m_ID == GeneratorLinks::kRegimentedArmour;
    };
    // A level entered redraws the magic counter and the relic slot.
    LevelEntryLinks::Get().refreshMagicCounter = [] {
        // A level can be entered while no items canvas exists, and then there is nothing to
        // redraw.
        if (IItemsCanvas* canvas = ItemsCanvasLink::Current()) {
            canvas->UpdateMagicCounter();
            canvas->UpdateItemState();
        }
    };
    // What the hero's chests ask of the inventory.
    HeroChestLinks::Hooks& chests = HeroChestLinks::Current();
    chests.canGiveRandomBuff = [] {
        // This only finds out whether a buff can be drawn. The drawn buff is dropped, and
        // giveRandomBuff draws again, so the two calls may pick different ones.
        return Inventory::Player1Inventory && Inventory::Player1Inventory->GetRandomBuffFromUnlocked(true) != nullptr;
    };
    // A chest's key, egg or bomb goes to the chain at once.
    chests.spawnFollowItem = [](Player&, std::string_view name, float x, float y) {
        engine::SceneObject* made = Inventory::SpawnFollowItem(name, {x, y, 0.0f}, true);
        ItemFollow* item = made ? made->GetComponent<ItemFollow>() : nullptr;
        // The item is picked up in the same call that makes it, so it does not lie about loose
        // first. If nothing was made, or it has no ItemFollow, the hook does nothing.
        if (item) item->PickUp(true, true);
    };
    chests.reduceRelicsWithOmegaDriver = [] { return Modifiers::REDUCE_RELICS_WITH_OMEGA_DRIVER(); };
    chests.randomUnlockedRelic = [] {
        const UpgradeItem* relic = Inventory::Player1Inventory ? Inventory::Player1Inventory->GetRandomRelicFromUnlocked() : nullptr;
        return relic ? relic->m_ID : std::string();
    };
    chests.giveRandomBuff = [](Player& hero) {
        // Buff and stage are both checked before anything changes. The result is therefore either
        // an empty string with the hero untouched, or the id of a buff that was both switched on
        // and recorded.
        const UpgradeItem* buff = Inventory::Player1Inventory ? Inventory::Player1Inventory->GetRandomBuffFromUnlocked(true) : nullptr;
        StageController* stage = StageController::Instance();
        if (!buff || !stage) return std::string();
        // The event switches the buff on for the stage, and AddTempItem records it with the hero.
        // Both halves are needed: the record is what tempBuffsAndMoves lists and what loseTempItem
        // removes later.
        stage->UseBuffEvent(buff->m_ID, static_cast<int>(buff->m_MoveType), true);
        HeroItemBuffs::Ensure(hero).AddTempItem(buff->m_ID, buff->m_Type);
        return buff->m_ID;
    };
    // The item actions items builds: a blueprint used as an item marks the blueprint of its place.
    BuffActionLinks::Current().itemAction = [](std::string_view itemId) {
        if (itemId == "BLUEPRINT") {
            BlueprintManager::SetBlueprintFound();
            return true;
        }
        // The leaderboard runs: the next run is the day's or the week's challenge.
        if (itemId == "LEADERBOARD_DAILY_RUN" || itemId == "LEADERBOARD_WEEKLY_RUN") {
            using Session = GameSessionController;
            Session::LeaderboardChallenge = itemId == "LEADERBOARD_DAILY_RUN" ? Session::LEADERBOARD_CHALLENGE::DAILY_RUN
                                                                                : Session::LEADERBOARD_CHALLENGE::WEEKLY_RUN;
            // The kind of challenge is stored before the state becomes RUN_SCHEDULED, so whoever
            // sees the scheduled state also finds the right kind.
            Session::SetLeaderboardState(Session::LEADERBOARD_STATE::RUN_SCHEDULED);
            engine::Log::Info("leaderboard: " + std::string(itemId == "LEADERBOARD_DAILY_RUN" ? "daily" : "weekly") + " run scheduled");
            return true;
        }
        // The spelunker's bets: the run remembers which was taken; he pays out later in the run.
        if (itemId == "SKIP_CAPSULE_1" || itemId == "SKIP_CAPSULE_2") {
            // The last character selects the bet: SKIP_CAPSULE_1 stores 1 and SKIP_CAPSULE_2
            // stores 2. Without a current run nothing is stored, but the action still counts as
            // handled.
            if (RunHistory* run = RunHistory::Current()) run->SetInt(RunHistory::INT::ID::SPELUNKER_BET, itemId.back() == '1' ? 1 : 2, true);
            engine::Log::Info("spelunker bet: " + std::string(itemId));
            return true;
        }
        // An id that none of the tests above claimed goes to the genie's items, and their answer
        // becomes this hook's answer. A new item action has to be tested before this line.
        return GenieItems::UseGenieItem(itemId);
    };
    // The genie's wishes and curses run their one-shot effects when switched on; the floating
    // orb wish makes orbs.
    WishesAndCurses::Install();
    StageFlowLinks::LevelHooks().genieOrbPresent = [] { return GenieOrb::AnyOrbIsPresent; };
    StageFlowLinks::LevelHooks().spawnGenieOrb = [] { GenieOrb::Create(); };
    // A side room's door reward: a relic chest that homes in on the hero.
    DoorLinks::Get().spawnChestReward = [] {
        const StageController* stage = StageController::Instance();
        // Without a stage the level passed is null.
        FloatingRelicsChest::SpawnRelic(stage ? stage->m_CurrentLevel : nullptr, true);
    };
    chests.giveRelicPickup = [](Player& hero, std::string_view relicId) { GiveRelic(hero, relicId); };
    chests.catalogueIndexOf = [](std::string_view id) { return Inventory::GetIndexByID(id); };
    chests.healthBarItem = [](std::string_view id) {
        // An id that is not in the catalogue still gives an item carrying that id, with the other
        // fields at their defaults.
        HealthBarItem out;
        out.m_ID = std::string(id);
        if (const UpgradeItem* item = Inventory::FindItemByID(id)) {
            out.m_AddsTempHealth = item->m_AddsTempHealth;
            out.m_TempHealthIncrease = item->m_TempHealthIncrease;
            out.m_AddsMaxMagic = item->m_AddsMaxMagic;
        }
        return out;
    };
    chests.tempBuffsAndMoves = [](Player& hero) {
        std::vector<std::string> out;
        const HeroItemBuffs* buffs = HeroItemBuffs::Of(&hero);
        if (!buffs) return out;
        for (const std::string& id : buffs->m_TempItems) {
            const UpgradeItem* item = Inventory::FindItemByID(id);
            // Only buffs and moves count. Temporary items of another type, and ids the catalogue
            // does not know, are left out; the rest keep the order of m_TempItems.
            if (item && (item->m_Type == UpgradeItem::TYPE::BUFF || item->m_Type == UpgradeItem::TYPE::MOVE)) out.push_back(id);
        }
        return out;
    };
    chests.loseTempItem = [](Player& hero, std::string_view id) {
        const UpgradeItem* item = Inventory::FindItemByID(id);
        if (StageController* stage = StageController::Instance()) {
            // The reverse of giveRandomBuff: false switches the effect off. An id unknown to the
            // catalogue still sends the event, with move type 0.
            stage->UseBuffEvent(id, item ? static_cast<int>(item->m_MoveType) : 0, false);
        }
        if (HeroItemBuffs* buffs = HeroItemBuffs::Of(&hero)) {
            auto it = std::find(buffs->m_TempItems.begin(), buffs->m_TempItems.end(), id);
            // Just the first match is removed. If the hero holds A, B, A and loses A, then B, A
            // remain, so a doubled item is lost one at a time.
            if (it != buffs->m_TempItems.end()) buffs->m_TempItems.erase(it);
        }
    };
    // A newer move takes the place of the held move of its kind.
    BuffActionLinks::Current().takeTempItemsOfMoveType = [](int moveType, std::string_view keptId) {
        std::vector<std::string> taken;
        HeroItemBuffs* buffs = HeroItemBuffs::Of(StageController::CurrentHero());
        const Inventory* inventory = Inventory::Player1Inventory;
        if (!buffs || !inventory) return taken;
        // Removes the held moves of this kind except the kept one and collects their ids. With A,
        // B and C held as move types 1, 2 and 1, a call for type 1 keeping C takes A and leaves B
        // and C. The predicate runs once per element, so each removed id is noted once. No buff
        // event is sent here: the effects of the returned ids are left to the caller.
        std::erase_if(buffs->m_TempItems, [&](const std::string& id) {
            const UpgradeItem* item = inventory->GetItemByID(id);
            // An id the catalogue does not know has no move type to compare, so it stays.
            if (id == keptId || !item || static_cast<int>(item->m_MoveType) != moveType) return false;
            taken.push_back(id);
            return true;
        });
        return taken;
    };
    static SecretItemsAnswers s_SecretItems;
    SecretItemLinks::Install(&s_SecretItems);
    static ChaserItemsAnswers s_ChaserItems;
    ChaserNeighboursLink::Install(&s_ChaserItems);
    static ItemsStageHooks s_StageHooks;
    StageItemsHooks::Set(&s_StageHooks);
    Player::CreateDeathBags = [] { return ItemsRunHooks::OnHeroDeath(); };
    // A hit costs the hero the last follow item, or all of them under the difficulty feature; a
    // spore's hit costs none.
    PlayerSorting::ResortFollowItems = [] {
        if (Inventory* inventory = Inventory::Player1Inventory) inventory->ResetFollowItemGaps();
    };
    // A secret carries a bomb when a bomb pickup or a follow bomb is in it.
    InsideWallSecret::s_CarriesBomb = [](engine::SceneObject& object) {
        for (const Collectible* c : object.GetComponentsInChildren<Collectible>(true)) {
            if (c->m_Type == Collectible::TYPE::BOMB) return true;
        }
        for (const ItemFollow* f : object.GetComponentsInChildren<ItemFollow>(true)) {
            if (f->m_Type == ItemFollow::TYPE::BOMB || f->m_Type == ItemFollow::TYPE::BOMB_WOOD) return true;
        }
        return false;
    };
    InstallPathDoorLinks();
    Player::DropFollowItemsOnHit = [](engine::SceneObject* source) {
        // Walks from the object that hit up through its parents, so a hit from a child part of a
        // spore counts as the spore's. A null source skips the loop, and the drop goes ahead.
        for (const engine::SceneObject* o = source; o; o = o->Parent()) {
            if (o->GetComponent<SporeEnemy>()) return;
        }
        Inventory* inventory = Inventory::Player1Inventory;
        // The chain is also left alone while the snow globe plays, the same rule that makes
        // chainKeys show a path door an empty chain.
        if (!inventory || FollowLinks::SnowGlobePlaying()) return;
        if (DifficultySettings::IsOn(DifficultySettings::ID::DROP_ALL_FOLLOW_ITEMS)) {
            inventory->DropAllFollowItems();
        } else {
            inventory->DropLastFollowItem(true);
        }
    };
    // The borscht's potion: thrown toward the hero's facing side, collectable after 20 steps.
    HealthBarHooks::Current().spawnBorschtPotion = [](engine::Vec3 at, bool facingRight, int value) {
        Collectible::SpawnBorschtPotion(at, facingRight ? HorDirection::RIGHT : HorDirection::LEFT, kBorschtPotionCollectDelay,
                                        value);
    };
    HealthBarHooks::Current().breakGildedMail = [] { PlayerGildedMail::BreakWithoutPipLoss(); };
    Player::InitDeathBag = [](engine::SceneObject& bag, engine::Vec3 heroPosition, int value) {
        // A bag object without a MoneyBagOnDeath component is left as it is.
        if (MoneyBagOnDeath* flying = bag.GetComponent<MoneyBagOnDeath>()) flying->Init(heroPosition, value);
    };
    DiggableTile::s_FreeBuriedPickup = [](Collectible& pickup) { pickup.FreeFromDirt(); };
    DiggableTile::s_RemoveBuriedPickup = [](Collectible& pickup) { pickup.RemoveFromDirt(); };
    HazardServices& hazards = HazardLinks::Services();
    // Reports what is buried in a tile as an object and a flag: true for a pickup, false for a
    // projectile. The pickup is looked at first, so it wins if a tile has both, and an empty tile
    // gives a default HazardCellContent.
    hazards.contentIn = [](const DiggableTile& tile) {
        HazardCellContent content;
        if (tile.m_CollectibleInside) {
            content = {&tile.m_CollectibleInside->GetObject(), true};
        } else if (tile.m_ProjectileInside) {
            content = {&tile.m_ProjectileInside->GetObject(), false};
        }
        return content;
    };
    hazards.collectPickup = [](engine::SceneObject& object) {
        // The hazards hold pickups as plain scene objects, as contentIn hands them out, so the
        // Collectible is looked up again here. Any other object is ignored.
        if (Collectible* pickup = object.GetComponent<Collectible>()) pickup->Collect();
    };
    InstallGroundLinks();
    InstallDressingLinks();
    InstallTerrainObjectAnswers();
    InstallTunnelLinks();
    InstallRunEndLinks();
    GeneratorLinks::Items& items = GeneratorLinks::ItemsLink();
    items.isBlueprintInGame = [](std::string_view blueprint) {
        const std::optional<BlueprintManager::STATE> state = BlueprintManager::StateFromName(blueprint);
        // A name that matches no blueprint state gives false, so the generator treats an unknown
        // blueprint as not in the game.
        return state && BlueprintManager::IsBlueprinInGame(*state);
    };
    // The landfill's wall decorations: the stage's blueprint flag and the blueprint they free.
    MagicLandfillWallLinks& wall = MagicLandfillWallLinks::Get();
    wall.noteBlueprintActive = [] { BlueprintManager::NoteStageStartedWithMLBlueprintActive(); };
    wall.blueprintActive = [] { return BlueprintManager::StageStartedWithMLBlueprintActive(); };
    wall.spawnBlueprint = [](engine::Vec3 at) { BlueprintManager::SpawnBlueprintFromWall(at); };
    items.holdsRelicKey = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        return inventory && inventory->FindRelicKey() != nullptr;
    };
    items.unownedThemeRelics = [](ThemeId theme) {
        std::vector<const UpgradeItem*> out;
        const Inventory* inventory = Inventory::Player1Inventory;
        // Without a hero's catalogue yet (a stage generated headless, a room's well chosen before the
        // inventory has read its table) the shipped table stands for it, nothing owned.
        if (inventory && inventory->Catalogue().empty()) inventory = nullptr;
        // Loaded once, on the first call, even if the hero's catalogue is used then. Being static,
        // it also keeps its entries in place for the pointers handed out below.
        static const ItemTable shipped = ItemTable::LoadShipped();
        for (const UpgradeItem& item : inventory ? inventory->Catalogue() : shipped.items) {
            // A relic has to be bound to a theme and to this very one, so a relic without
            // ThemeSpecific is left out even if its m_ThemeId happens to match. Relics the hero
            // already owns are skipped.
            if (item.m_Type == UpgradeItem::TYPE::RELIC && item.m_ThemeSpecific && item.m_ThemeId == theme &&
                !(inventory && inventory->DoesPlayerHavePermItem(item.m_ID))) {
                out.push_back(&item);
            }
        }
        return out;
    };
    // The generator passes the item pointers back to learn their ids. Null is allowed and gives an
    // empty id.
    items.itemId = [](const UpgradeItem* item) { return item ? item->m_ID : std::string(); };
    items.wornArmourId = [] {
        const Inventory* inventory = Inventory::Player1Inventory;
        const UpgradeItem* armour = inventory ? inventory->GetCurrentArmour() : nullptr;
        return armour ? armour->m_ID : std::string();
    };

    // The level in view and the stage generator's well, its infinite magic and the run's health upgrades.
    ItemsRunLink::SetProvider([] {
        // Each call builds a new state from whatever exists at that moment. Fields whose source is
        // absent keep the defaults of ItemsRunState.
        ItemsRunState run;
        if (const LevelGenerator* generator = LevelGenerator::Current()) {
            // A borrowed pointer: the generator keeps owning the parameters. It can be null, as
            // PotionAvailable expects, and should be read at once rather than stored beyond the
            // generator's life.
            run.well = generator->m_WellParameters.get();
            run.stageIsInfiniteMagicWell = generator->m_IsInfiniteMagicWell;
        }
        // Read from LevelGenerator itself and not from the current generator, so the count is
        // filled in even when there is none.
        run.healthUpgradesPlaced = LevelGenerator::RunInfo.totalHealthUpgrades;
        const StageController* stage = StageController::Instance();
        // The level needs both a stage and a current level on it. If either is absent, hasLevel is
        // not set here and the level fields say nothing, so check hasLevel before trusting them.
        if (const Level* level = stage ? stage->m_CurrentLevel : nullptr) {
            run.hasLevel = true;
            run.levelSpecialType = level->SpecialRoomType();
            run.levelIsSideRoom = level->m_IsSideRoom;
            run.levelIsTutorialChunk = level->m_IsTutorialChunk;
            run.levelIsInfiniteMagicZone = level->m_IsInfiniteMagicZone;
        }
        return run;
    });
}

} // namespace ItemsInstall
