/*
 * Checks at what height a falling screwdriver becomes the hero's relic. The fixture builds a small
 * world with a stage, an inventory holding the shipped item table and a hero, and registers the
 * templates the test instantiates. The test then moves one falling screwdriver to chosen heights,
 * runs a fixed step at each and asks both the inventory and the falling object what happened.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "items/ItemsLinks.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveManager.hpp"
#include "stage/SessionFixture.hpp"
#include "stage/StageController.hpp"
#include "story/questline/DroppedMagicScrewdriver.hpp"

namespace {

class DroppedMagicScrewdriverTest : public SessionTest {
protected:
    DroppedMagicScrewdriverTest()
    {
        SaveManager::Initialize();
        StageController::Stage = 1;
        DroppedMagicScrewdriver::InstallLink();
        RelicCollectible::RegisterTemplate();
        stage = &world.CreateObject("stage").AddComponent<StageController>();
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // The object stays inactive until its catalogue is set, so the inventory is activated with
        // the item table already in place.
        o.SetActive(false);
        inventory = &o.AddComponent<Inventory>();
        inventory->SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        Player::RegisterTemplate();
        hero = engine::Templates::Instantiate(Player::kTemplateName, {}).GetComponent<Player>();
        stage->m_Player = hero;
        hero->GetObject().SetPosition({0.0f, -200.0f, 0.0f});
    }
    ~DroppedMagicScrewdriverTest() override
    {
        // This hook and the stage number are shared by the whole process, so they are cleared here
        // or the next test would inherit them.
        PickupStoryLinks::Get().dressDroppedScrewdriver = nullptr;
        StageController::Stage = 0;
    }
    StageController* stage = nullptr;
    Inventory* inventory = nullptr;
    Player* hero = nullptr;
};

// Above the hero's head it only falls; once below it, the hero holds the screwdriver and the falling
// one is gone.
TEST_F(DroppedMagicScrewdriverTest, TheFallingScrewdriverIsTheHerosOnceBelowHisHead)
{
    engine::SceneObject& dropped = engine::Templates::Instantiate(std::string(RelicCollectible::kDroppedScrewdriverTemplate), {0.0f, -150.0f, 0.0f});
    // A handle tests false once its object is gone, which a raw pointer could not show; the loop
    // below relies on this.
    const engine::Handle<DroppedMagicScrewdriver> behaviour(dropped.GetComponent<DroppedMagicScrewdriver>());
    ASSERT_TRUE(behaviour);
    struct Case {
        float aboveHero;
        bool given;
    };
    // The cases share one falling object, so the one that gives it away must come last. With the
    // hero at y -200, they place it at -150, -183 and -185, which puts the hand-over between 17
    // and 15 units above his position.
    for (const Case& c : {Case{50.0f, false}, Case{17.0f, false}, Case{15.0f, true}}) {
        SCOPED_TRACE(c.aboveHero);
        // A hand-over that came too early has already failed an expectation; stopping here keeps
        // the next case from using an object that is gone.
        if (!behaviour) break;
        // Held in place: the test is of where the hand-over happens, not of the fall.
        hero->GetObject().SetPosition({0.0f, -200.0f, 0.0f});
        behaviour->GetObject().SetPosition({0.0f, -200.0f + c.aboveHero, 0.0f});
        StepFixed();
        EXPECT_EQ(static_cast<bool>(behaviour), !c.given);
        EXPECT_EQ(inventory->HasRelicOfID(DroppedMagicScrewdriver::kRelic), c.given);
    }
}

} // namespace
