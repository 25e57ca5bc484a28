/*
 * Checks that the hero has at most one figure companion at a time and that the save data follows
 * it. SummonFigureCompanion replaces the current figure and stores its type under
 * CURRENT_AMIIBO_KEY, while DismissFigureCompanion removes it and stores -1. The last test covers
 * the way from a buff event on the stage to the dismiss link.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/physics/Physics.hpp"
#include "gear/FlyingFamiliarTemplates.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveTestSupport.hpp"
#include "stage/StageController.hpp"
#include "stage/services/BuffActionLinks.hpp"

namespace {

using SummonType = Familiar::FamiliarType;

class FigureSummonTest : public savetest::SaveTest {
protected:
    FigureSummonTest()
    {
        // Summoning and dismissing write to the save data, so it is set up before the manager
        // exists.
        SaveManager::Initialize();
        engine::Physics::Of(world);
        FlyingFamiliarTemplates::Register();
        engine::SceneObject& heroObject = world.CreateObject("hero");
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        manager = &PlayerFamiliarManager::Ensure(*hero);
        manager->m_Familiars_prefabs = {{SummonType::Amiibo_Delvar, std::string(FlyingFamiliarTemplates::kAmiiboDelvar)},
                                        {SummonType::Amiibo_Ostrum, std::string(FlyingFamiliarTemplates::kAmiiboOstrum)},
                                        {SummonType::Grivane, std::string(FlyingFamiliarTemplates::kGrivane)}};
        heroObject.SetActive(true);
        hero->SetEnabled(false);
    }
    // These initialisers run before the constructor body although they stand below it, so they do
    // not undo its assignments.
    Player* hero = nullptr;
    PlayerFamiliarManager* manager = nullptr;
};

TEST_F(FigureSummonTest, ASummonSwapsTheFigureAndADismissSendsItAway)
{
    // An ordinary familiar is present throughout to show that swapping and dismissing affect
    // figures alone.
    manager->AddFamiliar(SummonType::Grivane, false, nullptr, false, false, false, 1, -1, -1);
    Familiar* first = manager->SummonFigureCompanion(SummonType::Amiibo_Delvar);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_AppearType, Familiar::APPEAR_TYPE::AMIIBO_SPAWN);
    // The fallback of -2 tells a key that was never written from the -1 that a dismissal stores.
    EXPECT_EQ(SaveManager::GetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, -2), static_cast<int>(SummonType::Amiibo_Delvar));
    Familiar* second = manager->SummonFigureCompanion(SummonType::Amiibo_Ostrum);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(manager->GetAmiiboFamiliars().size(), 1u) << "the first figure makes room";
    EXPECT_EQ(manager->GetAmiiboFamiliars().front(), second);
    EXPECT_EQ(SaveManager::GetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, -2), static_cast<int>(SummonType::Amiibo_Ostrum));
    // A figure is out at this point and the count is still 1, so GetAllFamiliars does not include
    // figures.
    EXPECT_EQ(manager->GetAllFamiliars().size(), 1u) << "the grivane stays";

    manager->DismissFigureCompanion();
    EXPECT_TRUE(manager->GetAmiiboFamiliars().empty());
    EXPECT_EQ(SaveManager::GetInt(PlayerFamiliarManager::CURRENT_AMIIBO_KEY, -2), -1);
    EXPECT_EQ(manager->GetAllFamiliars().size(), 1u);
    manager->DismissFigureCompanion();   // none left: nothing happens
}

TEST_F(FigureSummonTest, TheDismissItemReachesTheGearAnswer)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    int dismissed = 0;
    // The link is shared beyond this test and captures a local counter, so it is cleared again at
    // the end.
    BuffActionLinks::Current().dismissFigureCompanion = [&dismissed] { ++dismissed; };
    stage.UseBuffEvent("AMIIBO_DISMISS_FAIRY", 0, true);
    stage.UseBuffEvent("AMIIBO_DISMISS_FAIRY", 0, false);
    EXPECT_EQ(dismissed, 1) << "only when the item is added";
    BuffActionLinks::Current().dismissFigureCompanion = nullptr;
}

} // namespace
