/*
 * Answers the stage's secret-item pass by passing its questions to the drop rules, the inventory,
 * the story link and the live hero, and by setting up the objects it hands over. It keeps no
 * state, so each answer reflects the run at the moment of the call. The set-up methods first look
 * for the component they need; when it is missing they log an error and leave the object
 * untouched. Pickups are given their level before Init receives the editor tile.
 */
#include "items/SecretItemsAnswers.hpp"

#include "engine/core/Log.hpp"
#include "items/capsule/GearCollectible.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/Inventory.hpp"
#include "items/Modifiers.hpp"
#include "items/relics/FloatingRelicsChest.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"
#include "stage/links/DeveloperSwitchLinks.hpp"
#include "stage/session/GameSessionController.hpp"

namespace {

constexpr std::string_view kBlowUpWallSubquest = "blow up wall";

// A grimey relic wears the first mud cover; a clean one none.
constexpr int kGrimeyMudCover = 0;
constexpr int kCleanMudCover = -1;

// Returns null after logging, so callers must check before writing to the pickup. The text in what
// only names the object's role in the message.
Collectible* PickupOf(engine::SceneObject& object, std::string_view what)
{
    Collectible* pickup = object.GetComponent<Collectible>();
    if (!pickup) engine::Log::Error("secret items: " + std::string(what) + " '" + object.Name() + "' is no pickup");
    return pickup;
}

} // namespace

SecretGemInfo SecretItemsAnswers::BigGem(engine::SceneObject& gem)
{
    const Collectible* pickup = gem.GetComponent<Collectible>();
    // An object without a pickup gets the default info. isPickup is set only past this point, so
    // read the other fields only when it is true.
    if (!pickup) return {};
    SecretGemInfo info;
    info.isPickup = true;
    info.level = pickup->m_Level;
    info.xt = pickup->m_XT;
    info.yt = pickup->m_YT;
    info.hasOffsetPosition = pickup->m_HasOffsetPosition;
    info.isInsideDirt = pickup->m_IsInsideDirt;
    info.value = pickup->VALUE;
    return info;
}

bool SecretItemsAnswers::HeroWearsRegimentedArmour()
{
    const StageController* stage = StageController::Instance();
    // With no stage or no hero the answer is false, the same as wearing another armour.
    const Player* hero = stage ? stage->m_Player : nullptr;
    return hero && hero->CurrentArmourType == Player::ArmourType::ARMOUR_REGIMENTED_ARMOUR;
}

float SecretItemsAnswers::RelicChestSwapChance() { return Modifiers::GetChestReplacedByRelicChestSwap(); }

int SecretItemsAnswers::BigGemSwap() { return Modifiers::GetBigGemSwapWithAddedBuff(); }

std::string SecretItemsAnswers::RandomKeySpawn() { return std::string(Modifiers::GetRandomKeySpawn()); }

bool SecretItemsAnswers::GrimeyRelic() { return Modifiers::GetGrimeyForRelicCollectible(); }

bool SecretItemsAnswers::OfferRandomBuff()
{
    const Inventory* inventory = Inventory::Player1Inventory;
    // Only whether a buff comes back counts. The buff itself is discarded, so the caller learns
    // that one can be offered, not which one.
    return inventory && inventory->GetRandomBuffFromUnlocked(true) != nullptr;
}

bool SecretItemsAnswers::BlowUpWallQuestActive()
{
    return GeneratorLinks::IsEnchantressSubquestActive(kBlowUpWallSubquest);
}

// A switch left on by a developer run is not carried into a release run's stages.
bool SecretItemsAnswers::ForceBuffBags() { return GameSessionController::DeveloperMode && DeveloperSwitchLinks::Get().forceBuffBags(); }

void SecretItemsAnswers::InitCog(engine::SceneObject& cog, Level& level, bool hasOffsetPosition, int xEditorTile,
                                 int yEditorTile)
{
    Collectible* pickup = PickupOf(cog, "cog");
    if (!pickup) return;
    // The level and the offset flag are written before Init, so both are already in place while it
    // runs.
    pickup->m_Level = &level;
    pickup->m_HasOffsetPosition = hasOffsetPosition;
    pickup->Init(xEditorTile, yEditorTile);
}

// The cog's place in the stage's row of three gold gears.
void SecretItemsAnswers::SetCogProgressionIndex(engine::SceneObject& cog, int index)
{
    Collectible* pickup = PickupOf(cog, "cog");
    if (!pickup) return;
    pickup->m_CogProgressionIndex = index;
    // The gear component is optional: without it the index still stays on the pickup. Without a
    // pickup the method has already returned, and the gear gets no index either.
    if (GearCollectible* gear = cog.GetComponent<GearCollectible>()) gear->SetProgressionIndex(index);
}

void SecretItemsAnswers::InitPickup(engine::SceneObject& made, Level& level, int xEditorTile, int yEditorTile)
{
    Collectible* pickup = PickupOf(made, "pickup");
    if (!pickup) return;
    // Unlike InitCog, this leaves the pickup's offset flag as it was.
    pickup->m_Level = &level;
    pickup->Init(xEditorTile, yEditorTile);
}

void SecretItemsAnswers::InitRelicPickup(engine::SceneObject& relic, bool grimey)
{
    // The search reaches into children, so the relic need not sit on the pickup's own object.
    RelicCollectible* collectible = relic.GetComponentInChildren<RelicCollectible>(true);
    if (!collectible) {
        engine::Log::Error("secret items: relic pickup '" + relic.Name() + "' carries no relic");
        return;
    }
    // Passing null clears any item set earlier; only the grime is decided here. True gives index
    // 0, which IsGrimey accepts as 0 or more, and false gives -1.
    collectible->SetItem(nullptr, grimey ? kGrimeyMudCover : kCleanMudCover);
}

void SecretItemsAnswers::InitRelicChest(engine::SceneObject& chest, Level& level)
{
    FloatingRelicsChest* relicChest = chest.GetComponentInChildren<FloatingRelicsChest>(true);
    if (!relicChest) {
        engine::Log::Error("secret items: relic chest '" + chest.Name() + "' carries no relic chest");
        return;
    }
    // It lies where the pass put it.
    const engine::Vec3 at = chest.Position();
    // The position is read before Init and written back after it, so the chest keeps its place
    // even if Init moves it. Reading it after Init would lose that place.
    relicChest->Init(&level, false);
    chest.SetPosition(at);
}
