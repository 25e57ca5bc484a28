/*
 * Checks when OpenSideRooms takes a bombable wall away, how the hero's health need decides chest
 * swaps, and that the plate replacing a walled-in chest ends up in the same wall. The links,
 * difficulty settings and session are shared by the whole process, so the fixture resets them both
 * before and after a test. The tests plug lambdas into SideRoomOpeningLinks to answer for the bomb
 * pairing, the health need and what counts as a chest, then call the Level method and look at
 * which objects are still active.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "foundation/links/LinkLedger.hpp"
#include "engine/core/Random.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "engine/core/Templates.hpp"
#include "levelgen/dressing/SideRoomOpening.hpp"
#include "terrain/tiles/AutoTile.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/objects/InsideWallSecret.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveContext.hpp"

namespace {

// A run stage in the mode where difficulty features count.
class FeatureStage : public ISessionState {
public:
    int Stage() const override { return 1; }
    GameMode GetGameMode() const override { return GameMode::ZIROVEMARE; }
};

class SideRoomOpeningTest : public engine::test::WorldTest {
protected:
    SideRoomOpeningTest()
    {
        SideRoomOpeningLinks::Reset();
        DifficultySettings::ResetForTests();
        SaveContext::SetSession(&session);
        level = &world.CreateObject("Level main(3)").AddComponent<Level>();
    }
    ~SideRoomOpeningTest() override
    {
        // The session is a member of this fixture, so the shared pointer has to be dropped before
        // the member is destroyed.
        SaveContext::SetSession(nullptr);
        SideRoomOpeningLinks::Reset();
        DifficultySettings::ResetForTests();
    }
    FeatureStage session;
    Level* level = nullptr;
};

TEST_F(SideRoomOpeningTest, ABombedSideRoomOpensOnlyWhenItsWallGotNoBomb)
{
    struct Case {
        const char* what;
        bool sideRoom = false;
        SideExitType exitType = SideExitType::BOMBABLE_WALL;
        std::string quest;
        KeyElement element = KeyElement::NONE;
        bool featureOpen = false;
        // Three answers are possible: false is a wall paired without a bomb, true one that got a
        // bomb, and nullopt a wall with no pairing. Only false lets the wall go.
        std::optional<bool> matched;
        bool wallStays;
    };
    // The first row is the one case where the wall goes. The other rows each change a single input
    // of it, so a failing row points to the condition that was missed.
    const Case cases[] = {
        {"no bomb placed", false, SideExitType::BOMBABLE_WALL, "", KeyElement::NONE, false, false, false},
        {"a bomb placed", false, SideExitType::BOMBABLE_WALL, "", KeyElement::NONE, false, true, true},
        {"no pairing", false, SideExitType::BOMBABLE_WALL, "", KeyElement::NONE, false, std::nullopt, true},
        {"super skeleton", false, SideExitType::BOMBABLE_WALL, "", KeyElement::SUPER_SKELETON, false, false, true},
        {"side rooms open feature", false, SideExitType::BOMBABLE_WALL, "", KeyElement::NONE, true, false, true},
        {"blow up wall quest", false, SideExitType::BOMBABLE_WALL, "BLOW_UP_WALL", KeyElement::NONE, false, false, true},
        {"a side room itself", true, SideExitType::BOMBABLE_WALL, "", KeyElement::NONE, false, false, true},
        {"a locked side exit", false, SideExitType::LOCKED, "", KeyElement::NONE, false, false, true},
    };
    for (const Case& c : cases) {
        Level& room = world.CreateObject("Level room(2)").AddComponent<Level>();
        room.m_IsSideRoom = c.sideRoom;
        room.m_SideRoomInfo.exitType = c.exitType;
        room.m_SideRoomInfo.questID = c.quest;
        room.m_SideRoomInfo.element = c.element;
        // Set for both values, since the feature would otherwise stay on for the rows after the
        // one that needs it.
        DifficultySettings::SetFeature("SIDE_ROOMS_OPEN", c.featureOpen);
        engine::SceneObject& wall = world.CreateObject("bombable wall");
        // This exit is given no bombable wall and comes first, so the walk over the exits has to
        // get past it to reach the bombed one.
        auto plain = std::make_shared<RoomExit>();
        auto bombed = std::make_shared<RoomExit>();
        bombed->m_BombableWall = &wall;
        room.m_Exits = {plain, bombed};
        int asked = 0;
        LinkLedger::Reset();   // each case fills the pairing anew
        // The lambda holds references to this pass's locals, so it may be called only within the
        // pass; the next pass replaces it.
        SideRoomOpeningLinks::Get().bombWallMatched = [&](engine::SceneObject& w) -> std::optional<bool> {
            ++asked;
            EXPECT_EQ(&w, &wall);
            return c.matched;
        };
        room.OpenSideRooms();
        // The flag is set even when the wall stays. It records that the room has been dealt with,
        // not that something opened.
        EXPECT_TRUE(room.m_SideRoomsOpen) << c.what;
        EXPECT_EQ(wall.ActiveSelf(), c.wallStays) << c.what;
        // Once open, the room is not looked at again.
        room.OpenSideRooms();
        // Zero is allowed because a row can be settled by another condition before the pairing is
        // asked. A second question would mean the repeated call walked the exits again.
        EXPECT_LE(asked, 1) << c.what;
    }
}

// A chest swaps when the draw is at most 0.9 times the need, with the limit itself included. A
// need of 20 gives a limit of 18, so 18 swaps and 18.01 does not.
TEST(SwapChest, TheChanceIsNineTenthsOfTheHealthNeed)
{
    struct Case {
        float draw, need;
        bool swaps;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true},      // healthy: only a draw of exactly 0
        {0.01f, 0.0f, false},
        {18.0f, 20.0f, true},    // 5 half pips: 18 %
        {18.01f, 20.0f, false},
        {90.0f, 100.0f, true},   // 1 half pip: 90 %
        {90.01f, 100.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Level::SwapsChest(c.draw, c.need), c.swaps) << c.draw << " " << c.need;
}

TEST_F(SideRoomOpeningTest, ASideRoomSwapsItsChestsOnceWhateverTheHeroNeedsLater)
{
    level->m_IsSideRoom = true;
    std::vector<engine::SceneObject*> chests;
    for (int i = 0; i < 50; ++i) {
        chests.push_back(&world.CreateObject("chest"));
        level->m_SwapOnTheGoItems.push_back(chests.back());
    }
    float need = 0.0f;
    // Captured by reference, so the assignment to need further down changes the answer without a
    // new link.
    SideRoomOpeningLinks::Get().healthNeed = [&need] { return need; };
    SideRoomOpeningLinks::Get().isChest = [](engine::SceneObject& o) { return o.Name() == "chest"; };
    engine::Random::InitState(7);
    level->SwapItemsAccordingToPlayerNeeds();
    // Set although no chest was swapped: at a need of 0 only a draw of exactly 0 would do it. This
    // flag is what makes the second call, with a need of 100, leave the chests alone.
    EXPECT_TRUE(level->ItemsHaveBeenSwapped);
    for (engine::SceneObject* c : chests) EXPECT_TRUE(c->ActiveSelf());
    need = 100.0f;
    level->SwapItemsAccordingToPlayerNeeds();
    for (engine::SceneObject* c : chests) EXPECT_TRUE(c->ActiveSelf());

    // A fresh room with the same chests and the same need does swap, which shows that the
    // once-only flag belongs to the room and that the chests could have been swapped.
    Level& hurt = world.CreateObject("Level side(2)").AddComponent<Level>();
    hurt.m_IsSideRoom = true;
    hurt.m_SwapOnTheGoItems = level->m_SwapOnTheGoItems;
    hurt.SwapItemsAccordingToPlayerNeeds();
    int swapped = 0;
    for (engine::SceneObject* c : chests) swapped += c->ActiveSelf() ? 0 : 1;
    // At a need of 100 the limit is 90, so about 45 of the 50 are expected to go. The bounds leave
    // room for the draws while still asking that at least one chest stays.
    EXPECT_GT(swapped, 35);
    EXPECT_LT(swapped, 50);
}

// Every registered template is in the catalogue.
class RegisteredTemplates : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

TEST_F(SideRoomOpeningTest, AChestStillInItsWallLeavesThePlateInThatWall)
{
    RegisteredTemplates context;
    // Clears the context on the way out, also when an ASSERT returns early. It is declared after
    // the context, so it is destroyed first and Level is not left pointing to a dead object.
    struct ContextScope {
        explicit ContextScope(ILevelContext& c) { Level::SetContext(&c); }
        ~ContextScope() { Level::SetContext(nullptr); }
    } scope(context);
    // The plate needs this component so that it can be hidden in a wall; the last check reads its
    // m_InsideWall.
    engine::Templates::Register("SilverPlate", [](engine::SceneObject& root, const engine::Value&) {
        root.AddComponent<InsideWallSecret>();
    });
    level->m_IsSideRoom = true;
    level->m_SourceName = "swap_room.xml";
    level->CreateGrid(16, 8);
    level->CreateObject("t", "Tile_destructible", 3, 2, 0, false);
    engine::SceneObject& chest = world.CreateObject("chest");
    InsideWallSecret& chestSecret = chest.AddComponent<InsideWallSecret>();
    chestSecret.CheckForInsideWall(level, 3, 2);
    // Cell (3, 2) is found at auto tile (6, 4): both numbers double.
    AutoTile* wall = level->FrontGrid()->GetAutoTile(6, 4);
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(chestSecret.m_InsideWall);
    ASSERT_EQ(wall->GetExtras().m_SecretsInside.size(), 1u);
    level->m_SwapOnTheGoItems.push_back(&chest);
    SideRoomOpeningLinks::Get().healthNeed = [] { return 100.0f; };
    SideRoomOpeningLinks::Get().isChest = [](engine::SceneObject& o) { return o.Name() == "chest"; };
    // Even at a need of 100 a draw above 90 leaves the chest, so the seed is fixed to keep the
    // single draw a swapping one.
    engine::Random::InitState(3);
    level->SwapItemsAccordingToPlayerNeeds();
    ASSERT_FALSE(chest.ActiveSelf());
    // Still one entry: the chest has left the wall's list and the plate has taken its place,
    // rather than being added beside it.
    ASSERT_EQ(wall->GetExtras().m_SecretsInside.size(), 1u);
    engine::SceneObject* plate = wall->GetExtras().m_SecretsInside.front().Get();
    ASSERT_NE(plate, nullptr);
    EXPECT_NE(plate, &chest);
    EXPECT_TRUE(plate->GetComponent<InsideWallSecret>()->m_InsideWall);
}

}   // namespace
