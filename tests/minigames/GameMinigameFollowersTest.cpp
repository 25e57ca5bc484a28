// The frame's world hides the hero's followers for a game and brings them back at his side, where
// the game has put him, not where they were hidden (his carried items are player 1's inventory's).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "gear/Familiar.hpp"
#include "gear/PlayerFamiliarManager.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/follow/ItemFollow.hpp"
#include "minigames/GameMinigameWorld.hpp"

namespace {

// A companion that notes where the hero stood when it was snapped to him.
class SnapNotingFamiliar : public Familiar {
public:
    // Counts the call before looking for the hero, so with no current hero snaps still rises and
    // snappedTo keeps its last value. The position is read during the call, so it shows where he
    // stood at that moment, not where he ends up.
    void SnapToPlayer() override
    {
        ++snaps;
        if (const Player* hero = StageController::CurrentHero()) snappedTo = hero->GetObject().Position2D();
    }
    int snaps = 0;
    engine::Vec2 snappedTo{};
};

class GameMinigameFollowersTest : public itemstest::ItemsTest {
protected:
    GameMinigameFollowersTest()
    {
        inv = &MakeInventory();
        ItemFollow::RegisterTemplates();
        // AddFamiliar finds its prefab by name, so this name has to match the one the test puts
        // into m_Familiars_prefabs.
        engine::Templates::Register("snap noting familiar", [](engine::SceneObject& root, const engine::Value&) {
            root.AddComponent<SnapNotingFamiliar>();
        });
        hero = &MakeHero({0.0f, 9.0f});
        stage->m_Player = hero;
        // Out of the simulation, his body is not pulled down while the world steps, so he stays
        // where the fixture or PutHero sets him.
        if (auto* body = hero->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    }
    // Runs before the base fixture's destructor, so the stage has let go of the hero by the time
    // the base tears down.
    ~GameMinigameFollowersTest() override { stage->m_Player = nullptr; }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    Inventory* inv = nullptr;
    Player* hero = nullptr;
};

TEST_F(GameMinigameFollowersTest, PutHeroThenShowFollowersBringsThemToHisNewSide)
{
    PlayerFamiliarManager& familiars = PlayerFamiliarManager::Ensure(*hero);
    familiars.m_Familiars_prefabs.push_back({Familiar::FamiliarType::Grivane, "snap noting familiar"});
    ASSERT_NE(familiars.AddFamiliar(Familiar::FamiliarType::Grivane, false, nullptr, false, false, false, 1, -1, -1), nullptr);
    // The key starts at y 3, six units below the hero at y 9, near enough for his touch to take it
    // within the three steps.
    engine::SceneObject* keyObject = Inventory::SpawnKey("key_metal", {0.0f, 3.0f, 0.0f}, false);
    ASSERT_NE(keyObject, nullptr);
    ItemFollow& key = *keyObject->GetComponent<ItemFollow>();
    Steps(3);
    ASSERT_EQ(key.m_NotAttachedTimer, 0) << "the hero's touch took it";
    ASSERT_EQ(Inventory::GetInventory(1), inv);
    ASSERT_EQ(inv->FollowItems().size(), 1u) << "he carries it";

    GameMinigameWorld game;
    game.HideFollowers();
    Steps(2);
    const engine::Vec2 hiddenAt = key.GetObject().Position2D();
    EXPECT_TRUE(key.m_HideForCutscene) << "the carried key is hidden for the game";
    EXPECT_TRUE(familiars.GetAllFamiliarsAndAmiiboFamiliars().empty()) << "the companion is away for the game";
    // PutHero has to come before ShowFollowers: the companion snaps to wherever the hero stands
    // when it is shown, so the other order would bring it back at x 0.
    game.PutHero({600.0f, 9.0f}, true);
    game.ShowFollowers();
    const std::vector<Familiar*> back = familiars.GetAllFamiliarsAndAmiiboFamiliars();
    ASSERT_EQ(back.size(), 1u);
    const auto* companion = dynamic_cast<const SnapNotingFamiliar*>(back.front());
    ASSERT_NE(companion, nullptr);
    // The number of snaps is left open; the last recorded position is what matters.
    EXPECT_GE(companion->snaps, 1);
    EXPECT_FLOAT_EQ(companion->snappedTo.x, 600.0f) << "snapped to where he was put";
    const engine::Vec2 keyAt = key.GetObject().Position2D();
    // The key may settle a little to either side, so x from 560 to 640 passes, while its old place
    // near x 0 fails.
    EXPECT_LT(std::fabs(keyAt.x - 600.0f), 40.0f) << "the key comes back beside him, not at " << hiddenAt.x;
    EXPECT_TRUE(key.m_Spreading) << "it spreads out from his side";
    EXPECT_FALSE(key.m_HideForCutscene);
}

} // namespace
