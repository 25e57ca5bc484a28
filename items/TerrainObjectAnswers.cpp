/*
 * Fills the terrain classes' static callback slots with functions that make pickups or set them
 * up. Terrain objects get these answers only once the installer has run, so it belongs before any
 * of them uses a slot. The functions capture nothing and ask the drop rules when called, not when
 * installed, so the results follow the current run.
 */
#include "items/TerrainObjectAnswers.hpp"

#include <string>

#include "engine/core/Templates.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/Modifiers.hpp"
#include "levelgen/Level.hpp"
#include "terrain/moving/PDirt.hpp"
#include "terrain/objects/FountainHole.hpp"
#include "terrain/objects/GemDirtShape.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

namespace {

constexpr float kFountainFoodMinHeight = 70.0f;
constexpr float kFountainFoodMaxHeight = 100.0f;
constexpr int kFountainFoodCollectDelay = 5;
constexpr int kFountainFoodActiveFrames = 100;
constexpr int kReleasedFoodTrailGround = 4;
constexpr int kReleasedFoodTrailAir = 12;

// The catalogue's gem template at index, or none.
engine::SceneObject* MakeCatalogueGem(int index, engine::SceneObject* parent)
{
    const AssetCatalogue* catalogue = AssetCatalogue::Instance();
    // No catalogue or an index outside the list means no gem: with 3 prefabs, 0 to 2 pass and 3 is
    // refused. The negative test also protects the cast below, where -1 would become a huge index.
    if (!catalogue || index < 0 || index >= static_cast<int>(catalogue->m_Gems_prefabs.size())) return nullptr;
    return engine::Templates::TryInstantiate(catalogue->m_Gems_prefabs[static_cast<size_t>(index)], {}, parent);
}

} // namespace

void InstallTerrainObjectAnswers()
{
    PDirt::s_MakeGem = [](PDirt& spot) -> engine::SceneObject* {
        engine::SceneObject& self = spot.GetObject();
        // The gem joins the spot's own parent, so the local x and y copied below mean the same
        // place for both; z is set to 0.
        engine::SceneObject* gem = MakeCatalogueGem(Modifiers::GetSecretGemIndex(), self.Parent());
        if (!gem) return nullptr;
        const engine::Vec3 at = self.LocalPosition();
        gem->SetLocalPosition(engine::Vec3{at.x, at.y, 0.0f});
        // The spot's own data initialises the pickup. A gem without one is still placed and
        // returned.
        if (Collectible* pickup = gem->GetComponent<Collectible>()) pickup->Init(spot.m_Data);
        return gem;
    };
    // A dug-out gem picture pays out the run's secret gems, set up where each tile was, and they
    // fly to the hero.
    GemDirtShape::s_SecretGemIndex = [] { return Modifiers::GetSecretGemIndex(); };
    GemDirtShape::s_InitGem = [](engine::SceneObject& gem, const ObjectImporter::INIT_DATA& data) {
        if (Collectible* pickup = gem.GetComponent<Collectible>()) pickup->Init(data);
    };
    GemDirtShape::s_EnableMagnet = [](engine::SceneObject& gem) {
        if (Collectible* pickup = gem.GetComponent<Collectible>()) pickup->EnableMagnet();
    };
    FountainHole::s_SpawnFood = [](int foodType, engine::Vec3 position, float horSpeed) {
        // The caller chooses the food type, position and horizontal speed; the heights, collect
        // delay and active frames are the same for every fountain.
        Collectible::SpawnFood(foodType, position, HorDirection::NONE, kFountainFoodMinHeight, kFountainFoodMaxHeight,
                               kFountainFoodCollectDelay, horSpeed, kFountainFoodActiveFrames, false, false);
    };
    InsideWallSecret::s_InitUpgradedGem = [](engine::SceneObject& gem, IGroundLevel* level, int xEditorTile, int yEditorTile) {
        Collectible* pickup = gem.GetComponent<Collectible>();
        if (!pickup) return;
        // The cast yields null when the ground level is not a Level, and Init runs either way.
        pickup->m_Level = dynamic_cast<Level*>(level);
        pickup->Init(xEditorTile, yEditorTile);
    };
    // Food a wall gives up on a food-rewarding run shimmers as it comes out.
    InsideWallSecret::s_OnReleased = [](engine::SceneObject& object) {
        Collectible* pickup = object.GetComponent<Collectible>();
        // The tests run left to right: the type is read only once a pickup is known, and the run's
        // flag is asked only for food.
        if (!pickup || pickup->m_Type != Collectible::TYPE::FOOD || !Modifiers::MORE_FOOD_AS_REWARD()) return;
        pickup->LuckyTrail(kReleasedFoodTrailGround, kReleasedFoodTrailAir);
    };
}
