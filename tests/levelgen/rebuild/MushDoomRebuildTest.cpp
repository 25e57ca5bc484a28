/*
 * Checks that RebuildMushDooms puts a room's worms back at their start while their health and path
 * carry over. The tests fill a level through CreateObject from registered templates, call the
 * rebuild and look at the children once a frame has run. FakeWorm is enemy, worm and path follower
 * in one component, so it shows both what the room takes from an old worm and what it writes into
 * a new one. The level context is static, so it is installed and cleared around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/ILevelEnemy.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/rebuild/MushDoomRebuild.hpp"
#include "terrain/IPathFollower.hpp"

namespace {

// A worm as its room sees it; counts what the room did to it.
class FakeWorm : public engine::Component, public ILevelEnemy, public ILevelWorm, public IPathFollower {
public:
    IPathFollower* Worm() override { return this; }
    // Turns a position into an editor tile of 16 units, with tile y growing downwards: 32, -48
    // gives tile (2, 3). The cast drops the fraction, so a point inside a tile gives that same
    // tile.
    void InitWorm(float x, float y, std::string_view name) override
    {
        m_Prefab = std::string(name);
        m_Start = {static_cast<int>(x / 16.0f), static_cast<int>(-y / 16.0f)};
    }
    Int2 PathEditorTile() const override { return m_Start; }
    void AddPathPoint(Int2 point) override { m_Points.push_back(point); }

    float WormHealth() const override { return m_Health; }
    void SetWormHealth(float health) override { m_Health = health; }
    const std::string& PrefabName() const override { return m_Prefab; }
    Int2 StartTile() const override { return m_Start; }
    std::vector<Int2> PathPoints() const override { return m_Points; }
    void SetPathPoints(const std::vector<Int2>& points) override { m_Points = points; }
    void ResetAndDestroyBody() override { ++m_BodyResets; }
    // The object goes at the end of the frame, which is why the tests run one before they count
    // worms.
    void RemoveSafely() override { engine::Destroy(&GetObject()); }

    // The rebuild test gives its worms other values than this, so a health that was not carried
    // over is noticed.
    float m_Health = 10.0f;
    std::string m_Prefab;
    Int2 m_Start{};
    std::vector<Int2> m_Points;
    int m_BodyResets = 0;
};

class WormContext : public DefaultLevelContext {
public:
    std::optional<std::string> FindObjectTemplate(std::string_view name) const override
    {
        if (engine::Templates::Has(name)) return std::string(name);
        return std::nullopt;
    }
};

class MushDoomRebuildTest : public engine::test::WorldTest {
protected:
    // Runs once for the suite, not before each test, and leaves a name alone that is already
    // registered. The rock gets no FakeWorm, which makes it the object a rebuild must pass over.
    static void SetUpTestSuite()
    {
        for (const char* name : {"MushDoomTest_red", "MushDoomTest_blue"}) {
            if (engine::Templates::Has(name)) continue;
            engine::Templates::Register(name, [](engine::SceneObject& root, const engine::Value&) {
                root.AddComponent<FakeWorm>();
            });
        }
        if (!engine::Templates::Has("MushDoomTest_rock")) {
            engine::Templates::Register("MushDoomTest_rock", [](engine::SceneObject&, const engine::Value&) {});
        }
    }
    void SetUp() override
    {
        Level::SetContext(&context);
        // No room text is read here, so the size is set by hand, large enough for the tiles used
        // below.
        level.m_Width = 20;
        level.m_Height = 10;
    }
    void TearDown() override { Level::SetContext(nullptr); }

    // Keeps the order of the room's children, which the rebuild test relies on. The pointers
    // belong to those children and are valid no longer than they are.
    std::vector<FakeWorm*> LiveWorms()
    {
        std::vector<FakeWorm*> worms;
        for (const auto& child : level.GetObject().Children()) {
            if (child->IsDestroyed()) continue;
            if (FakeWorm* worm = child->GetComponent<FakeWorm>()) worms.push_back(worm);
        }
        return worms;
    }

    WormContext context;
    // Made while the fixture is constructed, so before SetUp installs the context.
    Level& level = world.CreateObject("Level worms(0)").AddComponent<Level>();
};

TEST_F(MushDoomRebuildTest, LeftWormsReformAtTheirStartWithTheirHealthAndPath)
{
    struct Placed {
        const char* name;
        Int2 start;
        Int2 movedTo;   // world tile the worm crawled to before the hero left
        float health;
        std::vector<Int2> path;
    };
    // Start and present place differ on purpose. The red worm has to come back at 32, -48, from
    // its start tile (2, 3), and not at 112, -16, where it had crawled to.
    const Placed placed[] = {
        {"MushDoomTest_red", {2, 3}, {7, 1}, 4.0f, {{2, 3}, {6, 3}, {6, 1}}},
        {"MushDoomTest_blue", {9, 5}, {12, 8}, 1.5f, {{9, 5}, {9, 8}}},
    };
    std::vector<FakeWorm*> old;
    for (const Placed& p : placed) {
        engine::SceneObject* object = level.CreateObject("a", p.name, p.start.x, p.start.y, 0, false);
        ASSERT_NE(object, nullptr);
        FakeWorm* worm = object->GetComponent<FakeWorm>();
        worm->m_Health = p.health;
        for (Int2 point : p.path) worm->AddPathPoint(point);
        object->SetLocalPosition({16.0f * p.movedTo.x, -16.0f * p.movedTo.y, 0.0f});
        old.push_back(worm);
    }
    ASSERT_NE(level.CreateObject("a", "MushDoomTest_rock", 4, 4, 0, false), nullptr);
    // Three objects were made, but the rock does not count as a worm.
    ASSERT_EQ(level.m_Mushdooms.size(), 2u);

    // The camera reaches it through the level link when it has panned away.
    static_cast<ILevelLink&>(level).RebuildMushDooms();
    // Has to be read before the frame runs, since the old worms go with it and these pointers
    // would then lead nowhere.
    for (FakeWorm* worm : old) EXPECT_EQ(worm->m_BodyResets, 1);
    RunFrame(0.02);

    const std::vector<FakeWorm*> worms = LiveWorms();
    ASSERT_EQ(worms.size(), 2u);
    // Walked from last to first, so the blue worm is made again first.
    const Placed* expected[] = {&placed[1], &placed[0]};
    for (size_t i = 0; i < worms.size(); ++i) {
        SCOPED_TRACE(expected[i]->name);
        EXPECT_EQ(worms[i]->m_Prefab, expected[i]->name);
        EXPECT_EQ(worms[i]->m_Start, expected[i]->start);
        EXPECT_EQ(worms[i]->m_Health, expected[i]->health);
        EXPECT_EQ(worms[i]->m_Points, expected[i]->path);
        EXPECT_EQ(worms[i]->GetObject().LocalPosition().x, 16.0f * expected[i]->start.x);
        EXPECT_EQ(worms[i]->GetObject().LocalPosition().y, -16.0f * expected[i]->start.y);
        // The old worms were reset once, so a count of 0 shows that these are new components.
        EXPECT_EQ(worms[i]->m_BodyResets, 0);
    }
    // The room's worm list holds the new worms only; the rock is left alone.
    ASSERT_EQ(level.m_Mushdooms.size(), 2u);
    // FakeWorm has several bases; the cast picks the address of the one that the list holds.
    EXPECT_EQ(level.m_Mushdooms[0], static_cast<IPathFollower*>(worms[0]));
    EXPECT_EQ(level.m_Mushdooms[1], static_cast<IPathFollower*>(worms[1]));
    int rocks = 0;
    for (const auto& child : level.GetObject().Children()) rocks += child->Name().starts_with("MushDoomTest_rock");
    EXPECT_EQ(rocks, 1);
}

TEST_F(MushDoomRebuildTest, ARoomWithoutWormsKeepsItsChildren)
{
    ASSERT_NE(level.CreateObject("a", "MushDoomTest_rock", 4, 4, 0, false), nullptr);
    level.RebuildMushDooms();
    // Lets a removal that waits for the end of the frame take effect, so that it would show in the
    // count.
    RunFrame(0.02);
    EXPECT_EQ(level.GetObject().Children().size(), 1u);
    EXPECT_TRUE(level.m_Mushdooms.empty());
}

}   // namespace
