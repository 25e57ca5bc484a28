#pragma once
// What item code needs of later folders (the in-game canvas and its counters) and of the run it
// plays in. Each link answers "nothing shown, nothing held" until its owner fills it in.
#include <functional>
#include <string>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "foundation/links/Hook.hpp"

class RelicCollectible;
struct UpgradeItem;
class Level;
namespace engine {
class SceneObject;
}
struct WellParameters;

// The in-game canvas: its counters, the relic slot and the health bar's special foods. The canvas
// installs itself when it wakes.
class IItemsCanvas {
public:
    virtual ~IItemsCanvas() = default;
    virtual void UpdateGoldCounter(bool /*instant*/) {}
    virtual void UpdateTotalGoldCounter() {}
    // The floating gold text: adds to a young one or shows a new one.
    virtual void SpawnGoldText(int /*value*/) {}
    // A golden text at a point that keeps its place (the blitzsharpener's level letter): lifeTime
    // steps, hovering hoverTime, rising at speed, blinking before it goes.
    virtual void SpawnGoldLetter(engine::Vec3 /*at*/, const std::string& /*text*/, int /*lifeTime*/, int /*hoverTime*/,
                                 float /*speed*/)
    {
    }
    // A collected cog flies from its place (relative to the camera) into the gear counter's slot.
    virtual void StartCogAddingSequence(engine::Vec3 /*startPos*/, int /*progressionIndex*/) {}
    virtual void UpdateMagicCounter() {}
    virtual void UpdateItemState() {}
    // Redraws the relic slot for the item (nullptr: empty).
    virtual void UpdateItem(const UpgradeItem* /*item*/) {}
    // The relic slot shows the blitzsharpener's new level: raised, or dropped back to 1.
    virtual void UpdateBlitzsharpnerItem() {}
    virtual void DowngradeBlitzsharpnerItem() {}
    virtual void SetConjurersCoatUIActive(bool /*active*/) {}
    // The conjurer's coat's relic may be swapped now (not while its swap plays or the slot is off).
    virtual bool ShouldItemBeSwappable(bool /*isGearMenu*/) const { return true; }
    // The slot plays its swap to the new current relic, then shows it again and refreshes.
    virtual void StartConjurersCoatSwap(const UpgradeItem* /*newCurrent*/) {}
    // The coat's relic container shakes (a swap refused).
    virtual void ShakeConjurersCoatContainer() {}
    // Shakes the magic potion display (a refused refill).
    virtual void ShakePotionDisplay() {}
    // The potion display beside the magic digits moves to that local x (wider digits).
    virtual void SetPotionObjectX(float /*x*/) {}
    // The collect trail of a relic into the slot; the callback runs on arrival (at once without a canvas).
    virtual void StartAddingSequenceForRelic(engine::Vec3 /*startPos*/, RelicCollectible& /*relic*/,
                                             std::function<void()> callback, bool /*useGenieParticle*/)
    {
        if (callback) callback();
    }
    // The max-magic trail into the magic counter; the canvas applies the item's increase on arrival.
    virtual void StartAddingSequenceForMagicCounter(engine::Vec3 /*startPos*/, const UpgradeItem& /*item*/,
                                                    std::function<void()> callback)
    {
        if (callback) callback();
    }
    // A relic's trail is still flying.
    virtual bool IsCollectingRelic() const { return false; }
    virtual void StopGenieMagicRoulette() {}
    // A large notice in the queue: text and picture.
    virtual void SendLargeNotification(const std::string& /*text*/, std::string_view /*sprite*/) {}
    // The health bar exists and the special food (the ID after "FOOD_SPECIAL_") is active.
    virtual bool IsSpecialFoodActive(std::string_view /*specialFood*/) const { return false; }
    // The new-item box presents the item (a relic chest's relic, a drill-capsule prize) at the
    // bottom of the screen; onClose runs once when it closes (at once when there is no box).
    virtual void OpenNewItemUI(const UpgradeItem& /*item*/, bool /*willFreezeGame*/, std::function<void()> onClose,
                               bool /*playSound*/)
    {
        if (onClose) onClose();
    }
    virtual bool IsNewItemBoxActive() const { return false; }
    // The follow chain turned (its first item went to the end): the gear page's strip follows.
    virtual void FollowItemsSwapped() {}
};

namespace ItemsCanvasLink {
IItemsCanvas* Current();
void Install(IItemsCanvas* canvas);
void Uninstall(IItemsCanvas* canvas);
bool IsInstalled();
} // namespace ItemsCanvasLink

// The current stage's place in its run, as the drop rules read it.
struct ItemsRunState {
    // The stage's well; nullptr while there is no generator (or no stage).
    const WellParameters* well = nullptr;
    // The current level: whether there is one, its special room type number, side room.
    bool hasLevel = false;
    int levelSpecialType = 0;
    bool levelIsSideRoom = false;
    bool levelIsTutorialChunk = false;
    bool levelIsInfiniteMagicZone = false;
    bool stageIsInfiniteMagicWell = false;
    // Health upgrades placed in the run so far.
    int healthUpgradesPlaced = 0;
    // The enchantress subquests the rules read.
    bool blowUpWallComplete = false;
    bool overworldOwlComplete = false;
};

// The snow globe's sequence (the story folder fills it): while it plays, thrown gems stay and are
// sucked toward its gem anchor. Nothing plays until then.
struct PickupStoryLinks {
    Hook<std::optional<engine::Vec3>()> snowGlobeGemAnchor{"PickupStoryLinks.snowGlobeGemAnchor", LinkOwner::kStory};
    // The omega driver's description shut (the first stage of the castle): the owl that dropped it
    // may speak, and the hero turns to it.
    Hook<void()> closeOmegaDriverDescription{"PickupStoryLinks.closeOmegaDriverDescription", LinkOwner::kHub};
    // A chest of the "FIND_OWL" side room: the owl hidden on it (placed from the chest's cell), and
    // what the chest does for it when it opens (nothing without an owl).
    Hook<std::function<void()>(engine::SceneObject& chest, Level* level, int xEditorTile, int yEditorTile)> perchOwlOnChest{
        "PickupStoryLinks.perchOwlOnChest", LinkOwner::kHub};
    // The screwdriver the owl lets fall in the castle: the questline's own behaviour on its body.
    Hook<void(engine::SceneObject& dropped)> dressDroppedScrewdriver{"PickupStoryLinks.dressDroppedScrewdriver", LinkOwner::kStory};
    // The questline's record of the omega driver picked up in this run (the first one opens its
    // description); without the questline the pickup keeps its own record for the program run.
    Hook<bool()> omegaDriverPickedUp{"PickupStoryLinks.omegaDriverPickedUp", LinkOwner::kStory};
    Hook<void()> recordOmegaDriverPickedUp{"PickupStoryLinks.recordOmegaDriverPickedUp", LinkOwner::kStory};
    static PickupStoryLinks& Get();
};

namespace ItemsRunLink {
// The stage controller and the generator fill this; an empty answer until then.
void SetProvider(std::function<ItemsRunState()> provider);
ItemsRunState Current();
} // namespace ItemsRunLink
