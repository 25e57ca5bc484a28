// The final guard's kept item as the game's inventory answers hand it over: taken into the hero's
// temporary items by the next stage set-up, and used on the first run stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/SessionAnswers.hpp"
#include "engine/core/Log.hpp"
#include "items/HeroItemBuffs.hpp"
#include "items/Inventory.hpp"
#include "items/ItemTable.hpp"
#include "player/hero/Player.hpp"
#include "stage/SessionFixture.hpp"

namespace {

// The hero service's keeping of the item (the player folder's own is tested with it).
class SessionAnswersKeepingHero : public ISessionHero {
public:
    // Both methods ignore which hero object is passed: there is one kept item for the whole test.
    std::string FinalGuardItem(engine::SceneObject&) const override { return item; }
    void SetFinalGuardItem(engine::SceneObject&, std::string_view id) override { item = std::string(id); }
    std::string item;
};

class SessionAnswersTest : public SessionTest {
protected:
    SessionAnswersTest()
    {
        SaveManager::Initialize();
        InstallSessionAnswers();
        // Set after the install, so the keeper is the hero service in force whatever the install
        // sets.
        SessionServices::SetHero(&keeper);
        engine::SceneObject& o = world.CreateObject("Inventory Player 1");
        // Inactive while the component is added, so that Inventory already has its catalogue when
        // the object is activated.
        o.SetActive(false);
        o.AddComponent<Inventory>().SetCatalogue(ItemTable::LoadShipped());
        o.SetActive(true);
        engine::SceneObject& heroObject = world.CreateObject("hero");
        hero = &heroObject.AddComponent<Player>();
        GameSessionController::player1 = &heroObject;
    }
    // A stage controller whose first frame runs the scene start.
    void StartStage(int stage)
    {
        // The stage number and the hero must both be in place before the frame below, since that
        // frame runs the scene start.
        StageController::Stage = stage;
        StageController& controller = world.CreateObject("Stage Controller").AddComponent<StageController>();
        controller.m_Player = hero;
        RunFrame(0.02);
        // The hero outlives each controller, so the link is cut before the controller is
        // destroyed; the extra frame lets the destroy take effect before another StartStage builds
        // a new one.
        controller.m_Player = nullptr;
        engine::Destroy(&controller.GetObject());
        RunFrame(0.02);
    }
    int Held(std::string_view id) const
    {
        // Counts copies rather than mere presence, so an item given twice shows as 2. A hero
        // without buffs holds 0.
        const HeroItemBuffs* buffs = HeroItemBuffs::Of(hero);
        return buffs ? static_cast<int>(std::count(buffs->m_TempItems.begin(), buffs->m_TempItems.end(), id)) : 0;
    }
    // Asks through SessionServices, the route game code takes, instead of reading the keeper's
    // field.
    std::string Kept() { return SessionServices::Hero().FinalGuardItem(hero->GetObject()); }

    Player* hero = nullptr;
    SessionAnswersKeepingHero keeper;
};

TEST_F(SessionAnswersTest, TheFinalGuardItemWaitsInTheHubAndIsUsedOnTheFirstRunStage)
{
    SaveManager::SetString("final guard item", "POTION_BOOST");
    StartStage(0);
    EXPECT_EQ(SaveManager::GetString("final guard item"), "");
    EXPECT_EQ(Held("POTION_BOOST"), 1);
    EXPECT_EQ(Kept(), "POTION_BOOST") << "the hub keeps it for the run";
    // The second start empties the keeper, yet the count stays at 1: the item was handed over in
    // the hub and is not added again.
    StartStage(1);
    EXPECT_EQ(Kept(), "");
    EXPECT_EQ(Held("POTION_BOOST"), 1);
}

TEST_F(SessionAnswersTest, AnItemTheHeroHoldsIsNotGivenTwice)
{
    HeroItemBuffs::Ensure(*hero).AddTempItem("HORSESHOE");
    SaveManager::SetString("final guard item", "HORSESHOE");
    // The saved item is used up even though the hero gains nothing from it.
    StartStage(1);
    EXPECT_EQ(Held("HORSESHOE"), 1);
    EXPECT_EQ(SaveManager::GetString("final guard item"), "");
}

TEST_F(SessionAnswersTest, AFinalGuardItemNamingNoItemIsClearedAndLogged)
{
    SaveManager::SetString("final guard item", "NOT_AN_ITEM");
    // Capturing starts before the stage does, so the error logged during the scene start is
    // caught.
    engine::LogCapture log;
    StartStage(1);
    EXPECT_EQ(SaveManager::GetString("final guard item"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "names no item (\"NOT_AN_ITEM\")"));
    EXPECT_EQ(Held("NOT_AN_ITEM"), 0);
    EXPECT_EQ(Kept(), "");
}

} // namespace
