#pragma once
// What the secret-item pass asks of the pickups, relics, inventory and quests built after the
// stage: a big gem's placement, the run rules that decide swaps, and the set-up of what it makes.
// Until the items folder installs its own, every answer is neutral: no gem is read as a pickup, no
// relic chest, a big gem stays a gem, the metal key, no buff to offer, no grime, no quest.
#include <string>

namespace engine {
class SceneObject;
}
class Level;

// A big gem's pickup fields the pass reads.
struct SecretGemInfo {
    bool isPickup = false;
    Level* level = nullptr;
    // Grid cells (twice the editor tile).
    int xt = 0;
    int yt = 0;
    bool hasOffsetPosition = false;
    bool isInsideDirt = false;
    int value = 0;
};

class ISecretItems {
public:
    virtual ~ISecretItems() = default;

    virtual SecretGemInfo BigGem(engine::SceneObject& /*gem*/) { return {}; }
    // Run rules (each may draw from the global generator, as the items folder's rules do).
    virtual bool HeroWearsRegimentedArmour() { return false; }
    virtual float RelicChestSwapChance() { return 0.0f; }
    // 0 gem, 1 relic, 2 key, 3 buff, 4 bomb.
    virtual int BigGemSwap() { return 0; }
    virtual std::string RandomKeySpawn() { return "Key_metal"; }
    virtual bool GrimeyRelic() { return false; }
    // An unlocked buff not already held as a temporary item exists (it is picked here).
    virtual bool OfferRandomBuff() { return false; }
    // The enchantress's "blow up wall" side quest is running.
    virtual bool BlowUpWallQuestActive() { return false; }
    // Developer switch: every big gem becomes a buff bag, none a cog.
    virtual bool ForceBuffBags() { return false; }

    // Set-up of what the pass made, at editor tiles of the level.
    virtual void InitCog(engine::SceneObject& /*cog*/, Level& /*level*/, bool /*hasOffsetPosition*/, int /*xEditorTile*/,
                         int /*yEditorTile*/)
    {
    }
    virtual void SetCogProgressionIndex(engine::SceneObject& /*cog*/, int /*index*/) {}
    // A key, bomb or buff bag.
    virtual void InitPickup(engine::SceneObject& /*pickup*/, Level& /*level*/, int /*xEditorTile*/, int /*yEditorTile*/) {}
    virtual void InitRelicPickup(engine::SceneObject& /*relic*/, bool /*grimey*/) {}
    // A floating relic chest of the level (not a side-room reward).
    virtual void InitRelicChest(engine::SceneObject& /*chest*/, Level& /*level*/) {}
};

namespace SecretItemLinks {
ISecretItems& Current();
// nullptr puts the neutral answers back.
void Install(ISecretItems* items);
bool IsInstalled();
} // namespace SecretItemLinks
