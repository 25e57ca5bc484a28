#pragma once
// A headless world with fresh save data, a stage controller, the shipped item table in an
// inventory, and (on request) a hero from the "Player" template.
#include <string>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Physics.hpp"
#include "items/pickups/Collectible.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemsLinks.hpp"
#include "levelgen/generator/WellParameters.hpp"
#include "player/health/HealthBar.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"

namespace itemstest {

// The hero's bar, reachable the way item code reaches it.
class BarLink : public IHealthBarLink {
public:
    BarLink() { HealthBarLink::Install(this); }
    ~BarLink() override { HealthBarLink::Uninstall(this); }
    HealthBar* PlayerHealthBar() override { return &bar; }
    HealthBar* BossHealthBar() override { return nullptr; }
    HealthBar bar;
};

// Records what the canvas is asked to show.
class RecordingCanvas : public IItemsCanvas {
public:
    RecordingCanvas() { ItemsCanvasLink::Install(this); }
    ~RecordingCanvas() override { ItemsCanvasLink::Uninstall(this); }
    void UpdateGoldCounter(bool) override { ++goldCounterUpdates; }
    void SpawnGoldText(int value) override { goldTexts.push_back(value); }
    void ShakePotionDisplay() override { ++potionShakes; }
    void StartCogAddingSequence(engine::Vec3 at, int index) override { cogTrails.push_back({at, index}); }
    bool IsSpecialFoodActive(std::string_view food) const override { return food == activeSpecialFood; }
    int goldCounterUpdates = 0;
    int potionShakes = 0;
    std::vector<int> goldTexts;
    std::string activeSpecialFood;
    struct CogTrail {
        engine::Vec3 from;
        int index;
    };
    std::vector<CogTrail> cogTrails;
};

inline void ResetRunState()
{
    StageController::GoldInRun = 0;
    StageController::totalGold = 0;
    StageController::TotalGemsCollectedInRun = 0;
    StageController::SetHealth(StageController::kStartHealth);
    StageController::Stage = 1;
    StageController::Theme = ThemeId::MUSHROOM;
    Collectible::m_GemSpawnsWithoutFood = 0;
    Collectible::m_LastLuckyGemFromChestWasLeft = false;
    Collectible::LastCollectionTime = -1;
    Collectible::TotalCollectEffectInThisFrame = 0;
    ItemsRunLink::SetProvider(nullptr);
    engine::Random::ResetToDefault();
}

class ItemsTest : public savetest::SaveTest {
protected:
    ItemsTest()
    {
        ResetRunState();
        SaveManager::Initialize();
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
    }
    ~ItemsTest() override
    {
        ResetRunState();
        StageController::Stage = 0;
    }

    // An inventory over the shipped table (or a given one), woken at once.
    Inventory& MakeInventory(ItemTable table = ItemTable::LoadShipped())
    {
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        o.SetActive(false);
        Inventory& inv = o.AddComponent<Inventory>();
        inv.SetCatalogue(std::move(table));
        o.SetActive(true);
        return inv;
    }

    Player& MakeHero(engine::Vec2 at = {})
    {
        engine::Physics::Of(world);
        Player::RegisterTemplate();
        engine::SceneObject& o = engine::Templates::Instantiate(Player::kTemplateName, {at.x, at.y, 0.0f});
        Player& hero = *o.GetComponent<Player>();
        hero.m_WillPlayDropLandAnim = false;
        return hero;
    }

    // Sets a run state for the drop rules (a well, the level's kind, health upgrades).
    void SetRun(ItemsRunState state)
    {
        m_Run = state;
        ItemsRunLink::SetProvider([this] { return m_Run; });
    }

    StageController* stage = nullptr;
    ItemsRunState m_Run;
};

} // namespace itemstest
