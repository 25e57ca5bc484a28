/*
 * Checks the answers that InstallTerrainObjectAnswers assigns to the static hooks of dirt spots,
 * gem pictures, fountains and wall secrets. The tests call the hooks directly instead of running
 * the terrain objects that own them. Each hook makes or sets up a Collectible, or picks which gem
 * to make, and the tests read the outcome from the pickup's tile, magnet, velocity or sparkle
 * fields. Tests that need the gem list load the asset catalogue first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ItemsTestSupport.hpp"
#include "engine/audio/SoundLibrary.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/AssetCatalogue.hpp"
#include "items/Modifiers.hpp"
#include "items/TerrainObjectAnswers.hpp"
#include "terrain/moving/PDirt.hpp"
#include "terrain/objects/FountainHole.hpp"
#include "terrain/objects/GemDirtShape.hpp"
#include "terrain/objects/InsideWallSecret.hpp"

namespace {

using itemstest::ItemsTest;

class TerrainObjectAnswersTest : public ItemsTest {
protected:
    TerrainObjectAnswersTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
        InstallTerrainObjectAnswers();
    }
    // The hooks and the catalogue instance are static, so anything left set here would still be in
    // place for the next test.
    ~TerrainObjectAnswersTest() override
    {
        PDirt::s_MakeGem = {};
        GemDirtShape::s_SecretGemIndex = nullptr;
        GemDirtShape::s_InitGem = nullptr;
        GemDirtShape::s_EnableMagnet = nullptr;
        FountainHole::s_SpawnFood = nullptr;
        InsideWallSecret::s_InitUpgradedGem = nullptr;
        InsideWallSecret::s_OnReleased = nullptr;
        AssetCatalogue::ClearInstance();
    }
    // The catalogue's gem list, as the shipped catalogue names them.
    void MakeCatalogue()
    {
        m_Catalogue = AssetCatalogue::LoadAsset(engine::Paths::DataPath() / AssetCatalogue::kAssetPath);
        ASSERT_NE(m_Catalogue, nullptr);
        m_Catalogue->Initialise();
        ASSERT_EQ(AssetCatalogue::Instance(), m_Catalogue.get());
        // Gives each entry the template name of the same index, so that an index into the prefab
        // list and one into kGemTemplates mean the same gem.
        for (size_t i = 0; i < m_Catalogue->m_Gems_prefabs.size(); ++i) {
            m_Catalogue->m_Gems_prefabs[i] = std::string(AssetCatalogue::kGemTemplates[i]);
        }
    }
    // Keeps the catalogue alive while Instance() refers to it; the destructor body clears the
    // instance before this member is released.
    std::shared_ptr<AssetCatalogue> m_Catalogue;
};

TEST_F(TerrainObjectAnswersTest, APDirtSpotMakesTheCataloguesSecretGemUnderItsParent)
{
    MakeCatalogue();
    ASSERT_TRUE(PDirt::s_MakeGem);
    engine::SceneObject& room = world.CreateObject("room");
    room.SetPosition(engine::Vec3{100.0f, 50.0f, 0.0f});
    engine::SceneObject& spotObject = room.CreateChild("p dirt spot");
    // The room sits away from the origin and the spot has a depth of 3, so the test can tell local
    // from world coordinates. The gem must land at the same local x and y under the room, with its
    // depth set to 0.
    spotObject.SetLocalPosition(engine::Vec3{40.0f, -24.0f, 3.0f});
    PDirt& spot = spotObject.AddComponent<PDirt>();
    spot.m_Data.xEditorTile = 2;
    spot.m_Data.yEditorTile = 1;
    engine::SceneObject* gem = PDirt::s_MakeGem(spot);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->Parent(), &room);
    EXPECT_EQ(gem->LocalPosition(), (engine::Vec3{40.0f, -24.0f, 0.0f}));
    ASSERT_NE(gem->GetComponent<Collectible>(), nullptr);
    // The pickup's tile is twice the editor tile: 2 becomes 4.
    EXPECT_EQ(gem->GetComponent<Collectible>()->m_XT, 4) << "set up at the spot's editor tile";
    bool secretGem = false;
    // A name that begins with one of the first three gem templates is accepted, which allows for
    // text added after the template's name.
    for (int i = 0; i < 3; ++i) secretGem |= gem->Name().find(AssetCatalogue::kGemTemplates[static_cast<size_t>(i)]) == 0;
    EXPECT_TRUE(secretGem) << gem->Name();
}

// A gem picture's pay-out: the run's secret gem index (one draw, as the drop rules make it), the
// gem set up at the shape's editor tile, and its magnet on.
TEST_F(TerrainObjectAnswersTest, AGemPictureMakesTheRunsSecretGemsAndSendsThemToTheHero)
{
    engine::Random::InitState(21);
    const int expected = Modifiers::GetSecretGemIndex();
    // The seed is set again so that the hook starts from the same generator state as the direct
    // call; an extra draw in the hook could then change its index.
    engine::Random::InitState(21);
    EXPECT_EQ(GemDirtShape::s_SecretGemIndex(), expected);

    MakeCatalogue();
    engine::SceneObject* gem = engine::Templates::TryInstantiate(m_Catalogue->m_Gems_prefabs[0]);
    ASSERT_NE(gem, nullptr);
    Collectible* pickup = gem->GetComponent<Collectible>();
    ASSERT_NE(pickup, nullptr);
    ObjectImporter::INIT_DATA data;
    data.xEditorTile = 3;
    data.yEditorTile = 2;
    GemDirtShape::s_InitGem(*gem, data);
    EXPECT_EQ(pickup->m_XT, 6);
    EXPECT_EQ(pickup->m_YT, 4);
    // The magnet is still off after the set-up, so the later speed above 0 can only come from
    // s_EnableMagnet.
    EXPECT_EQ(pickup->m_MagnetLerpSpeed, 0.0f);
    GemDirtShape::s_EnableMagnet(*gem);
    EXPECT_GT(pickup->m_MagnetLerpSpeed, 0.0f) << "the magnet is on";
}

TEST_F(TerrainObjectAnswersTest, AFountainThrowsFoodOfItsKindAtItsSpeed)
{
    ASSERT_TRUE(FountainHole::s_SpawnFood);
    FountainHole::s_SpawnFood(static_cast<int>(Collectible::FoodType::Carrot), {30.0f, 40.0f, 0.0f}, 25.0f);
    Collectible* food = nullptr;
    // The test looks for the food among the scene's root objects, since it takes no result from
    // the hook.
    for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
        if (Collectible* c = root->GetComponent<Collectible>(); c && c->m_Type == Collectible::TYPE::FOOD) food = c;
    }
    ASSERT_NE(food, nullptr);
    // With a start position of 0, rfind can match only at the front, so this is a prefix test.
    EXPECT_EQ(food->GetObject().Name().rfind("food carrot", 0), 0u) << food->GetObject().Name();
    ASSERT_NE(food->Body(), nullptr);
    // Only the size of the sideways speed is bounded, as the direction may be left or right.
    EXPECT_LE(std::abs(food->Body()->Velocity().x), 25.0f) << "thrown either way, no faster than the hole's speed";
}

TEST_F(TerrainObjectAnswersTest, FoodFromAWallShimmersOnlyOnAFoodRewardingRun)
{
    ASSERT_TRUE(InsideWallSecret::s_OnReleased);
    MakeInventory();
    Player& hero = MakeHero();
    stage->m_Player = &hero;
    for (const bool chanceSuit : {false, true}) {
        SCOPED_TRACE(chanceSuit ? "chance suit worn" : "plain run");
        hero.CurrentArmourType = chanceSuit ? Player::ArmourType::ARMOUR_CHANCE_SUIT : Player::ArmourType::ARMOUR_STALWART_PLATE;
        // Confirms that the armour really switches the rule, so a failure further down points at
        // the hook and not at the set-up.
        ASSERT_EQ(Modifiers::MORE_FOOD_AS_REWARD(), chanceSuit);
        for (const char* name : {"food apple", "Gem_new1"}) {
            engine::SceneObject* o = engine::Templates::TryInstantiate(name, {});
            ASSERT_NE(o, nullptr) << name;
            Collectible& pickup = *o->GetComponent<Collectible>();
            InsideWallSecret::s_OnReleased(*o);
            // Both conditions are needed: of the four combinations only the apple under the chance
            // suit gets 4 and 12, and the other three keep -1.
            const bool trail = chanceSuit && pickup.m_Type == Collectible::TYPE::FOOD;
            EXPECT_EQ(pickup.m_LuckySparkleGroundedFreq, trail ? 4 : -1) << name;
            EXPECT_EQ(pickup.m_LuckySparkleAirFreq, trail ? 12 : -1) << name;
            engine::Destroy(o);
        }
    }
    stage->m_Player = nullptr;
}

} // namespace
