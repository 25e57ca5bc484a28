#pragma once
// A stage level with a wall floor, a still hero standing on it, the object pool with the capsule's
// effects and flying cog, and the capsule's templates; the capsule's links back to neutral after.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/capsule/CapsuleGearLink.hpp"
#include "items/capsule/CapsuleLinks.hpp"
#include "items/capsule/AutoGear.hpp"
#include "items/capsule/CogOnStringReturn.hpp"
#include "items/capsule/GearCollected.hpp"
#include "items/capsule/RidurCapsule.hpp"
#include "levelgen/Level.hpp"
#include "save/DifficultySettings.hpp"
#include "save/RunHistory.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"

namespace capsuletest {

// The wall's top row: the capsule comes to rest 20 above it.
constexpr int kFloorRow = 40;
constexpr float kFloorTop = -8.0f * kFloorRow;
constexpr float kRestY = kFloorTop + 20.0f;

class CapsuleTest : public itemstest::ItemsTest {
protected:
    CapsuleTest()
    {
        engine::Physics::Of(world);
        Collectible::RegisterTemplates();
        RidurCapsule::RegisterTemplates();
        const std::string stand = R"("total": 1, "expandPool": true, "variants": )";
        pool = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{R"({"name": "gear collected", )" + stand + R"(["gear collected"]},)" +
                                         R"({"name": "ridur fart", )" + stand + R"(["ridur fart"]},)" +
                                         R"({"name": "pink ping", )" + stand + R"(["pink ping"]})"},
            world, ::testing::TempDir());
        level = &world.CreateObject("level").AddComponent<Level>();
        level->m_Width = 20;
        level->m_Height = 30;
        grid.CreateGrid(40, 60);
        level->m_TileGrid = &grid;
        walls.resize(40 * 20);
        size_t used = 0;
        for (int row = kFloorRow; row < 60; ++row) {
            for (int column = 0; column < 40; ++column) grid.AddTile(&walls[used++ % walls.size()], column, row, false);
        }
        // The wall's body, for the capsule's ground sensor: its top at the top row's upper edge.
        engine::SceneObject& floor = world.CreateObject("CapsuleTest floor");
        floor.SetPosition({160.0f, kFloorTop + 16.0f - 80.0f, 0.0f});
        floor.AddComponent<engine::BoxCollider>().SetSize({320.0f, 160.0f});
        stage->levels = {level};
        stage->m_CurrentLevel = level;
        inventory = &MakeInventory();
        hero = &MakeHero({-40.0f, kFloorTop + 12.0f});
        if (engine::Rigidbody* body = hero->Body()) body->SetKinematic(true);
        stage->m_Player = hero;
        CapsuleLinks::Reset();
        CapsuleGearLink::Reset();
    }
    ~CapsuleTest() override
    {
        CapsuleLinks::Reset();
        CapsuleGearLink::Reset();
        DifficultySettings::SetFeature(DifficultySettings::ID::RIDUR_CAPSULE_HEALTH, false);
        DifficultySettings::SetFeature(DifficultySettings::ID::HP_DROP_AMOUNT, false);
        stage->m_Player = nullptr;
        RunHistory::ResetForTests();
    }

    RidurCapsule& Spawn(int cogs)
    {
        stage->m_TotalGearsCollectedInStage = cogs;
        RidurCapsule* capsule = RidurCapsule::Spawn(*level);
        EXPECT_NE(capsule, nullptr);
        return *capsule;
    }
    // Steps until the condition holds: the steps taken, or -1 after the limit.
    int StepUntil(const std::function<bool()>& done, int limit = 1500)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed();
            if (done()) return i;
        }
        return -1;
    }
    void GiveStringCog() { HeroItemBuffs::Ensure(*hero).AddTempItem("COG_STRING"); }

    std::unique_ptr<pooltest::PoolScope> pool;
    Level* level = nullptr;
    TileGrid grid;
    std::vector<AutoTile> walls;
    Inventory* inventory = nullptr;
    Player* hero = nullptr;
    itemstest::RecordingCanvas canvas;
};

} // namespace capsuletest
