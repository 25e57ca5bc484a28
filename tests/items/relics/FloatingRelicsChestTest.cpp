#include <gtest/gtest.h>

#include "items/ItemsTestSupport.hpp"
#include "items/pickups/AutoGem.hpp"
#include "items/relics/FloatingRelicsChest.hpp"
#include "items/Modifiers.hpp"
#include "items/relics/RelicCollectible.hpp"
#include "levelgen/Level.hpp"

using itemstest::ItemsTest;
using itemstest::RecordingCanvas;

namespace {

class FloatingRelicsChestTest : public ItemsTest {
protected:
    FloatingRelicsChestTest()
    {
        engine::Physics::Of(world);
        AutoGem::RegisterTemplates();
        AutoPotion::RegisterTemplate();
        FloatingRelicsChest::RegisterTemplate();
        StageController::Stage = 1;
    }
    RecordingCanvas canvas;
    Inventory* inv = &MakeInventory();
};

TEST_F(FloatingRelicsChestTest, TheSpoutGivesFivePlusExtraItemsThenTheBigGem)
{
    struct Case {
        int extra;
        int lastStep;
    };
    for (const Case& c : {Case{0, 20}, Case{2, 30}}) {
        SCOPED_TRACE(c.extra);
        // The theme whose tier gives that many extra items.
        bool found = false;
        for (int theme = 0; theme <= 8 && !found; ++theme) {
            StageController::Theme = static_cast<ThemeId>(theme);
            found = Modifiers::GetNumExtraSmallGemsFromRelicChest() == c.extra;
        }
        ASSERT_TRUE(found);
        for (int seed = 0; seed < 6; ++seed) {
            engine::Random::InitState(seed + 11 * c.extra);
            FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
            chest.StartSpout();
            StepFixed(70);
            const auto& spouts = chest.Spouts();
            ASSERT_EQ(spouts.size(), static_cast<size_t>(5 + c.extra));
            int potions = 0;
            int chance = 50;
            for (size_t i = 0; i < spouts.size(); ++i) {
                EXPECT_EQ(spouts[i].step, static_cast<int>(5 * i));
                // The chance rises by 25 per gem until a potion, then falls by 10 from at most 50.
                if (spouts[i].potion) {
                    chance = std::min(chance, 50) - 10;
                    ++potions;
                } else if (potions == 0) {
                    chance += 25;
                }
            }
            EXPECT_EQ(spouts.back().step, c.lastStep);
            EXPECT_LE(potions, FloatingRelicsChest::m_MaxPotions);
            EXPECT_EQ(chest.NumPotionsSpawned(), potions);
            EXPECT_EQ(chest.PotionChance(), chance);
            EXPECT_TRUE(chest.BigGemSpawned());
            engine::Destroy(&chest.GetObject());
            StepFixed(30);
        }
    }
}

TEST_F(FloatingRelicsChestTest, AKillAllBlastLeavesItShutAndAnOpeningWithoutRelicsSpouts)
{
    FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
    engine::SceneObject& blast = world.CreateObject("blast");
    blast.SetTag(std::string(StageController::KILL_ALL));
    chest.OnHit(&blast);
    EXPECT_FALSE(chest.Opened());
    // No hero and no relic owned: the roll cannot give a relic, so it spouts.
    chest.OnHit(nullptr);
    EXPECT_TRUE(chest.Opened());
    EXPECT_FALSE(chest.GaveRelic());
}

TEST_F(FloatingRelicsChestTest, ARelicOpeningGivesTheRelicAndNeverSpouts)
{
    Player& hero = MakeHero();
    (void)hero;
    RelicCollectible::RegisterTemplate();
    inv->WearArmour(inv->GetItemByID("ARMOUR_REGIMENTED_ARMOUR"), false, false);   // the relic is certain
    FloatingRelicsChest& chest = *FloatingRelicsChest::SpawnRelic(nullptr, false);
    chest.OnHit(nullptr);
    EXPECT_TRUE(chest.GaveRelic());
    EXPECT_NE(inv->CurrentRelic(), nullptr);
    // The chest despawns once its relic is out: asked while it lives.
    const engine::Handle<FloatingRelicsChest> opened(&chest);
    for (int i = 0; i < 100 && opened.Get(); ++i) {
        EXPECT_TRUE(opened.Get()->Spouts().empty());
        StepFixed();
    }
}

TEST_F(FloatingRelicsChestTest, NoChestFloatsInARelicWellStage)
{
    Level& level = world.CreateObject("level").AddComponent<Level>();
    level.m_Width = 20;
    level.m_Height = 30;
    stage->levels.push_back(&level);
    WellParameters well;
    well.wellType = WellType::RELICS;
    ItemsRunState run;
    run.well = &well;
    SetRun(run);
    FloatingRelicsChest::SpawnInRandomLevels(3);
    EXPECT_TRUE(world.FindComponents<FloatingRelicsChest>().empty());
}

} // namespace
