/*
 * Checks how a level turns off-screen pebbles into stones, how its stones turn into catalysts and
 * back, and which created cells join its stone list. SetUp registers two stone templates, offers
 * them through the tile set of the test context and replaces the off-screen question with a
 * lambda. Most tests then fill m_Stones by hand, call one Level method and look at the list again.
 * The number and order of random draws are part of what is checked, so the order in which entries
 * are added matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/State.hpp"
#include "foundation/anim/StateMachine.hpp"
#include "foundation/assets/ThemeTileSet.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/dressing/Stones.hpp"
#include "terrain/TileGrid.hpp"

namespace {

class StoneContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
    // The same tile set whatever the theme, and by address, so a test can still change its lists
    // after SetUp has installed the context.
    const ThemeTileSet* GetThemeTileSet(ThemeId) const override { return &tileSet; }
    ThemeTileSet tileSet;
};

// A stone that is a catalyst and a projectile; counts what it was told.
class FakeStone : public engine::Component, public ILevelCatalyst, public ILevelStoneProjectile {
public:
    void TurnIntoCatalyst() override { ++m_Turned; }
    void RevertToNormal() override { ++m_Reverted; }
    // Keeps what it was given, so a test can check which level and cell the new stone was started
    // with.
    void Init(Level& level, int xT, int yT) override
    {
        m_Level = &level;
        m_Tile = {xT, yT};
    }
    int m_Turned = 0;
    int m_Reverted = 0;
    Level* m_Level = nullptr;
    // Stays at (-1, -1), outside the room, if Init is not called.
    Int2 m_Tile{-1, -1};
};

void RegisterStone(const char* name)
{
    // SetUp runs before each test while the templates stay registered, so a name that is already
    // there is left alone.
    if (engine::Templates::Has(name)) return;
    engine::Templates::Register(name, [](engine::SceneObject& root, const engine::Value&) { root.AddComponent<FakeStone>(); });
}

class StonesTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        RegisterStone("StonesTest_stone_a");
        RegisterStone("StonesTest_stone_b");
        context.tileSet.m_DirtObjects.stones = {"StonesTest_stone_a", "StonesTest_stone_b"};
        Level::SetContext(&context);
        level.m_Width = 10;
        level.m_Height = 6;
        // Everything is off screen except an object whose x equals onScreenX exactly; the starting
        // value of -1000 matches none of the pebbles here. The box of each question is kept for
        // the test to look at. The lambda captures the fixture, so TearDown has to reset the link.
        StonesLinks::Get().isOffScreen = [this](engine::Vec3 position, engine::Vec2 box) {
            boxes.push_back(box);
            return !(position.x == onScreenX);
        };
    }
    void TearDown() override
    {
        StonesLinks::Reset();
        Level::SetContext(nullptr);
    }
    // Adds a child of the level with the given name, pebble or not, to the end of m_Stones.
    // Positions use 16 units to a cell with y going down as negative, so (32, -48) lies on cell
    // (2, 3).
    engine::SceneObject& AddPebble(const std::string& name, engine::Vec3 local)
    {
        engine::SceneObject& object = world.CreateObject(name);
        object.SetParent(&level.GetObject());
        object.SetLocalPosition(local);
        level.m_Stones.emplace_back(&object);
        return object;
    }
    std::vector<std::string> StoneNames() const
    {
        std::vector<std::string> names;
        // A gone entry still yields a name, so the indexes stay in step with m_Stones.
        for (const auto& handle : level.m_Stones) names.push_back(handle ? handle->Name() : "<gone>");
        return names;
    }

    StoneContext context;
    Level& level = world.CreateObject("Level stones(0)").AddComponent<Level>();
    float onScreenX = -1000.0f;
    std::vector<engine::Vec2> boxes;
};

// Finds a seed whose Range(0, 5) draws give the wanted zeros (the pebble odds); the first pebble
// then also draws its stone template.
int SeedWithOddsDraws(const std::vector<bool>& zeros)
{
    for (int seed = 1; seed < 100000; ++seed) {
        engine::Random::InitState(seed);
        bool ok = true;
        for (size_t i = 0; i < zeros.size(); ++i) {
            const bool drew = engine::Random::Range(0, 5) == 0;
            // Matches the template pick that follows a pebble's win, with 2 for the two stone
            // templates. It is made once, after the first odds draw, so the first wanted value
            // should be true and later wins must be pebbles that do not become stones.
            if (i == 0) engine::Random::Range(0, 2);
            if (drew != zeros[i]) {
                ok = false;
                break;
            }
        }
        if (ok) return seed;
    }
    // No seed fits; the caller checks for a negative result.
    return -1;
}

TEST_F(StonesTest, OffScreenPebblesWinningTheirDrawBecomeStones)
{
    // Only pebbles draw; coal pebbles and other objects take no draw.
    AddPebble("Dirt_pebble_1", {32.0f, -48.0f, 0.0f});       // wins its draw: becomes a stone on (2, 3)
    AddPebble("Dirt_pebble_coal", {48.0f, -16.0f, 0.0f});    // never changes, no draw
    AddPebble("Dirt_pebble_2", {64.0f, -16.0f, 0.0f});       // loses its draw
    AddPebble("Dirt_pebble_3", {80.0f, -32.0f, 0.0f});       // wins, but it is on screen
    AddPebble("Dirt_pebble_4", {-32.0f, -16.0f, 0.0f});      // wins, but lies left of the room
    AddPebble("Lump_of_rock", {16.0f, -16.0f, 0.0f});        // not a pebble, no draw
    // Puts Dirt_pebble_3, at local x 80, on screen. The link compares world positions, so the
    // level's own x is added.
    onScreenX = level.GetObject().Position().x + 80.0f;
    // One value for each pebble that draws, in list order: Dirt_pebble_1, 2, 3 and 4.
    const int seed = SeedWithOddsDraws({true, false, true, true});
    ASSERT_GE(seed, 0);
    // The search has already drawn from this seed, so the generator is put back to its start.
    engine::Random::InitState(seed);

    engine::RandomDrawRecorder draws;
    level.TurnSomePebblesIntoStones();
    // Four odds draws and the one template draw.
    ASSERT_EQ(draws.Count(), 5);
    EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(draws.Draws()[0].b, 5.0);
    EXPECT_EQ(draws.Draws()[1].b, 2.0);   // the template draw right after the first win
    for (int i : {2, 3, 4}) EXPECT_EQ(draws.Draws()[static_cast<size_t>(i)].b, 5.0) << i;
    // Asked about the first and fourth pebble only, with a 20 by 20 box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x, 20.0f);
    EXPECT_EQ(boxes[0].y, 20.0f);

    // The stone takes over the slot of its pebble, so the list keeps its length and order.
    ASSERT_EQ(level.m_Stones.size(), 6u);
    engine::SceneObject* stone = level.m_Stones[0].Get();
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->Name().starts_with("StonesTest_stone_")) << stone->Name();
    EXPECT_EQ(stone->Parent(), &level.GetObject());
    EXPECT_EQ(stone->LocalPosition().x, 32.0f);
    EXPECT_EQ(stone->LocalPosition().y, -48.0f);
    const FakeStone* projectile = stone->GetComponent<FakeStone>();
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->m_Level, &level);
    EXPECT_EQ(projectile->m_Tile, (Int2{2, 3}));
    const std::vector<std::string> names = StoneNames();
    for (size_t i = 1; i < names.size(); ++i) EXPECT_FALSE(names[i].starts_with("StonesTest_stone_")) << names[i];

    // A frame is run first so that a destruction put off until later has happened. Five children
    // had "pebble" in their names and one became a stone, which leaves four.
    RunFrame(0.02);
    int pebblesLeft = 0;
    for (const auto& child : level.GetObject().Children()) pebblesLeft += child->Name().find("pebble") != std::string::npos;
    EXPECT_EQ(pebblesLeft, 4);
}

TEST_F(StonesTest, GoneEntriesAreDroppedBeforeTheWalk)
{
    engine::SceneObject& gone = AddPebble("Dirt_pebble_gone", {16.0f, -16.0f, 0.0f});
    AddPebble("Coal_lump", {16.0f, -16.0f, 0.0f});
    // The list still has its entry for this object, but the handle in it is now empty.
    engine::DestroyImmediate(&gone);
    engine::RandomDrawRecorder draws;
    level.TurnSomePebblesIntoStones();
    // Neither entry draws: the first is gone and the second is not a pebble.
    EXPECT_EQ(draws.Count(), 0);
    ASSERT_EQ(level.m_Stones.size(), 1u);
    EXPECT_EQ(level.m_Stones[0]->Name(), "Coal_lump");
}

TEST_F(StonesTest, CatalystsTurnAndRevertWithTheirEvents)
{
    engine::SceneObject& stone = *engine::Templates::TryInstantiate("StonesTest_stone_a", {}, &level.GetObject());
    level.m_Stones.emplace_back(&stone);
    AddPebble("Dirt_pebble_1", {16.0f, -16.0f, 0.0f});   // no catalyst part: skipped
    int turned = 0;
    int reverted = 0;
    // These events are static and the listeners refer to locals, so both are removed before the
    // test ends.
    const auto t = Level::OnTurnStonesIntoCatalystsEvent.Add([&] { ++turned; });
    const auto r = Level::OnRevertStonesToNormalEvent.Add([&] { ++reverted; });
    level.TurnStonesIntoCatalysts();
    // Reverting twice is harmless: each revert runs again and the event is raised again.
    level.RevertStonesToNormal();
    level.RevertStonesToNormal();
    Level::OnTurnStonesIntoCatalystsEvent.Remove(t);
    Level::OnRevertStonesToNormalEvent.Remove(r);
    const FakeStone* catalyst = stone.GetComponent<FakeStone>();
    EXPECT_EQ(catalyst->m_Turned, 1);
    EXPECT_EQ(catalyst->m_Reverted, 2);
    EXPECT_EQ(turned, 1);
    EXPECT_EQ(reverted, 2);
}

TEST_F(StonesTest, PebbleAndLumpCellsJoinTheStoneList)
{
    for (const char* name : {"PebbleTest_plain", "StonesTest_stone_a", "LampTest_plain"}) {
        // These templates build bare objects. StonesTest_stone_a is registered by SetUp already
        // and keeps its FakeStone.
        if (!engine::Templates::Has(name)) engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
    }
    // Both lists hold the same single name, so the result does not depend on which list the cell
    // picks from or on what it draws.
    context.tileSet.m_DirtObjects.pebbles = {"PebbleTest_plain"};
    context.tileSet.m_DirtObjects.objects = {"PebbleTest_plain"};
    level.CreateObject("a", "Stone_1", 1, 1, 0, false);
    // This cell is built from a known template too, but its object must not join the list.
    level.CreateObject("a", "LampTest_plain", 2, 1, 0, false);
    ASSERT_EQ(level.m_Stones.size(), 1u);
    EXPECT_TRUE(level.m_Stones[0]->Name().starts_with("PebbleTest_plain")) << level.m_Stones[0]->Name();
}

}   // namespace
