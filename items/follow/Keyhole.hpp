#pragma once
// What a key of the follow chain opens: locked chests, path doors, cage locks. The key flies to
// the keyhole, plays its unlock there, and the lock opens once no keys are left to arrive.
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "foundation/links/Hook.hpp"

class PathDoor;

class IKeyhole {
public:
    virtual ~IKeyhole() = default;
    // Seen at an angle: the key is mirrored to match and plays "unlock2".
    virtual bool UsePerspective() const = 0;
    virtual engine::SceneObject* Obj() const = 0;
    // The point the key flies to, in world space.
    virtual engine::Vec3 Keyhole() const = 0;
    virtual int KeysRequiredLeft() const = 0;
    virtual void OpenWithKey() = 0;
    virtual std::string GetSortingLayerName() const = 0;
    virtual int GetSortingOrder() const = 0;
};

// A nest an egg of the chain jumps into and hatches in; the familiars' nests answer it.
class INest {
public:
    virtual ~INest() = default;
    // The companion kind it hatches (Familiar::FamiliarType numbers).
    virtual int Kind() const = 0;
    virtual bool IsOccupied() const = 0;
    virtual void SetOccupied(bool occupied) = 0;
    virtual engine::Vec3 NestPosition() const = 0;
    virtual engine::SceneObject* Obj() const = 0;
};

class Player;
class ItemFollow;
// Hatching reaches the hero's companions, and wearing or taking off the combo cuirass its combo
// and bar (the gear folder fills them).
namespace ItemsGearLink {
struct Hooks {
    Hook<void(Player& hero, int kind, ItemFollow& egg, bool spawnedByGenie, int eggSiblingId)> addFamiliar{
        "ItemsGearLink.addFamiliar", LinkOwner::kGear};
    Hook<void(Player& hero, bool worn)> comboCuirassWorn{"ItemsGearLink.comboCuirassWorn", LinkOwner::kGear};
};
Hooks& Get();
// The companions the genie can give, numbered as the familiar manager numbers its kinds.
enum class GeniePet : int { GRIVANE = 0, FRUDDLE = 1, FAIRY = 2, GLUBB = 3, ZUDOZEDA = 10 };
// The genie's pet wishes: a companion made by the genie (with flash, egg sibling 1, no forced power
// or recolour), and the companions taking their places around a shop.
struct GenieHooks {
    Hook<void(Player& hero, GeniePet kind, bool infiniteHealth)> addGeniePet{"ItemsGearLink.addGeniePet", LinkOwner::kGear};
    Hook<void(Player& hero, engine::Vec3 shopPosition)> petsToShop{"ItemsGearLink.petsToShop", LinkOwner::kGear};
    // A hit object is the fishing rod's or a part of it (it breaks a genie orb at once).
    Hook<bool(const engine::SceneObject& object)> belongsToFishingRod{"ItemsGearLink.belongsToFishingRod", LinkOwner::kGear};
};
GenieHooks& Genie();
} // namespace ItemsGearLink

// What the chain asks of the story (the snow-globe sequence holds every key and every drop) and of
// the scrap boss (it hides the chain).
namespace FollowLinks {
struct Hooks {
    Hook<bool()> snowGlobePlaying{"FollowLinks.snowGlobePlaying", LinkOwner::kStory};
    // The current scrap boss asks follow items to hide.
    Hook<bool()> scrapBossHidesFollowItems{"FollowLinks.scrapBossHidesFollowItems", LinkOwner::kBosses};
};
Hooks& Get();
bool SnowGlobePlaying();
bool ScrapBossHidesFollowItems();
} // namespace FollowLinks

// A path door's keyhole: the door's own position, drawn on the default layer.
class PathDoorKeyhole : public engine::Component, public IKeyhole {
public:
    // The door's keyhole, made on first use.
    static PathDoorKeyhole& Of(PathDoor& door);

    bool UsePerspective() const override { return false; }
    engine::SceneObject* Obj() const override { return &const_cast<PathDoorKeyhole*>(this)->GetObject(); }
    engine::Vec3 Keyhole() const override;
    int KeysRequiredLeft() const override;
    void OpenWithKey() override;
    std::string GetSortingLayerName() const override { return "Default"; }
    int GetSortingOrder() const override { return 0; }

    PathDoor* m_Door = nullptr;
};
