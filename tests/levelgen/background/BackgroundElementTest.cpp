/*
 * Tests how background elements are chosen, placed and moved, mostly by calling the generator's
 * steps directly on small rooms with templates of known length. The placing tests compare counts
 * and exact positions that follow from tile sizes, element lengths and gaps. The later ones run
 * frames to watch elements follow the camera, fade and be reused. The last test leaves the world
 * aside and checks the theme catalogues against the registered templates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/RoomExit.hpp"
#include "levelgen/background/BackgroundElement.hpp"
#include "levelgen/background/BackgroundElementGenerator.hpp"
#include "levelgen/background/BackgroundElementRecycle.hpp"

using engine::Vec3;
using Geometry = RoomExit::GEOMETRY;
using Generator = BackgroundElementGenerator;

namespace {

// An element template of a given length along its line (no sprite needed: its size is authored).
Generator::ElementTemplate Element(const std::string& name, float length)
{
    Generator::ElementTemplate t;
    t.name = name;
    t.length = length;
    t.minSpacing = 10.0f;
    t.maxAddedSpacing = 0.0f;   // gaps of exactly 10 unless a case says otherwise
    engine::Value v = engine::Value::MakeObject();
    v.Set("autoSize", engine::Value(false));
    // The same name goes into the returned settings and into the registry, so that an element
    // chosen by its settings can also be built.
    Generator::RegisterElementTemplate(name, v);
    return t;
}

class BackgroundElementTest : public engine::test::WorldTest {
protected:
    BackgroundElementTest()
    {
        Level::SetContext(&context);
        generator = &world.CreateObject("generator").AddComponent<Generator>();
        generator->m_LayerPasses.resize(1);
        generator->m_LayerPasses[0].paralaxValue = 0.0f;   // no start or end buffers
    }
    ~BackgroundElementTest() override { Level::SetContext(nullptr); }

    // Sizes are in tiles of 16 units, so a width of 33 makes a room 528 units wide. The entrance
    // and exits carry only a geometry. The room starts without background elements; each test asks
    // for the placing it wants.
    Level& MakeRoom(int widthTiles, int heightTiles, Geometry entrance, std::vector<Geometry> exits)
    {
        Level& level = world.CreateObject("Level room(" + std::to_string(rooms++) + ")").AddComponent<Level>();
        level.m_Width = widthTiles;
        level.m_Height = heightTiles;
        level.m_Entrance = std::make_shared<RoomExit>();
        level.m_Entrance->m_Geometry = entrance;
        for (Geometry g : exits) {
            auto exit = std::make_shared<RoomExit>();
            exit->m_Geometry = g;
            level.m_Exits.push_back(exit);
        }
        return level;
    }
    // Looks at direct children only and keeps their order. Tests rely on that order to find the
    // first element of a line and to tell a second line from the one placed before it.
    static std::vector<BackgroundElement*> PinnedIn(Level& level)
    {
        std::vector<BackgroundElement*> out;
        for (const auto& child : level.GetObject().Children()) {
            if (auto* e = child->GetComponent<BackgroundElement>()) out.push_back(e);
        }
        return out;
    }

    DefaultLevelContext context;
    Generator* generator = nullptr;
    int rooms = 0;
};

} // namespace

TEST_F(BackgroundElementTest, ListsFollowEachTemplatesAllowedSidesAndLayer)
{
    generator->m_Elements.push_back(Element("bet walls only", 20));
    generator->m_Elements.back().allowTop = generator->m_Elements.back().allowBottom = false;
    generator->m_Elements.push_back(Element("bet nowhere", 20));
    // This reference is used up before the next push_back, which may move the vector's elements
    // and leave it dangling.
    Generator::ElementTemplate& nowhere = generator->m_Elements.back();
    nowhere.allowLeft = nowhere.allowRight = nowhere.allowTop = nowhere.allowBottom = false;
    generator->m_Elements.push_back(Element("bet world", 20));
    generator->m_Elements.back().generateInWorld = true;
    generator->m_WorldLayerPasses.resize(1);
    // Called once all templates and passes exist, since it fills the lists of the passes present
    // at that moment. "bet world" is allowed on all sides, yet it shows up only in the world pass
    // because of generateInWorld.
    generator->CreateLists();
    const Generator::LAYER_PASS& room = generator->m_LayerPasses[0];
    const Generator::LAYER_PASS& worldPass = generator->m_WorldLayerPasses[0];
    struct Case {
        const char* what;
        const Generator::TemplateList& list;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"room left", room.left_prefabs, {"bet walls only"}},   {"room right", room.right_prefabs, {"bet walls only"}},
        {"room top", room.top_prefabs, {}},                       {"room bottom", room.bottom_prefabs, {}},
        {"world left", worldPass.left_prefabs, {"bet world"}},   {"world bottom", worldPass.bottom_prefabs, {"bet world"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (const auto* t : c.list) names.push_back(t->name);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(BackgroundElementTest, EmptyListsAndCameraLockedRoomsPlaceNothingAndDrawNothing)
{
    Level& vertical = MakeRoom(33, 30, Geometry::TOP_WIDE, {Geometry::BOTTOM_WIDE});
    // One recorder spans the whole test, so the second check for 0 draws covers the calls made
    // with empty lists as well as the one for the locked room.
    engine::RandomDrawRecorder draws;
    generator->PopulateLevel(vertical);   // every list empty
    generator->BuildElementsIntoArea(generator->m_LayerPasses[0], {}, vertical, 5000.0f, false);
    EXPECT_EQ(draws.Count(), 0);
    EXPECT_TRUE(PinnedIn(vertical).empty());
    EXPECT_TRUE(generator->m_AreaList.empty());

    generator->m_Elements.push_back(Element("bet wall", 30));
    generator->CreateLists();
    // The wall lists now have a template to offer, so it is the camera lock that must keep the
    // room empty.
    vertical.m_LockCameraToCenter = true;
    generator->PopulateLevel(vertical);
    EXPECT_EQ(draws.Count(), 0);
    EXPECT_TRUE(PinnedIn(vertical).empty());
}

TEST_F(BackgroundElementTest, AWallWithAnExitEndsTheLinesOfTemplatesNotAllowedThere)
{
    struct Case {
        const char* what;
        std::vector<Geometry> exits;
        // With an exit on the right wall, a template that sets this loses its line on the left
        // wall too (0 and 0), where otherwise only the right line is dropped (12 and 0).
        // allowOnWallWithExit overrides both.
        bool wallToWall;
        bool allowOnExitWall;
        int expectLeft, expectRight;
    };
    // A 30-tile wall (480 units) takes 12 elements of 30 with gaps of 10 (s + 30 <= 480).
    const Case cases[] = {
        {"closed walls", {Geometry::BOTTOM_WIDE}, false, false, 12, 12},
        {"right exit", {Geometry::RIGHT_WIDE}, false, false, 12, 0},
        {"right exit, wall to wall", {Geometry::RIGHT_WIDE}, true, false, 0, 0},
        {"left exit", {Geometry::LEFT_WIDE}, false, false, 0, 12},
        {"both exits: the right-exit rule", {Geometry::LEFT_WIDE, Geometry::RIGHT_WIDE}, false, false, 12, 0},
        {"allowed on exit walls", {Geometry::RIGHT_WIDE}, true, true, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Generator::ElementTemplate t = Element("bet wall", 30);
        t.wallToWall = c.wallToWall;
        t.allowOnWallWithExit = c.allowOnExitWall;
        Level& room = MakeRoom(33, 30, Geometry::TOP_WIDE, c.exits);
        generator->PinVerticalElements({&t}, 0.0f, room, 0, true, true);
        const size_t left = PinnedIn(room).size();
        // Side 0 is the left wall and side 1 the right. The elements of both calls gather in the
        // same room, so the earlier count is subtracted to get the right wall's share.
        generator->PinVerticalElements({&t}, 0.0f, room, 1, true, true);
        const auto all = PinnedIn(room);
        // The first element starts at 10 and each next one 40 further on. The twelfth starts at
        // 450 and ends exactly at 480, which still fits; a thirteenth would start at 490.
        EXPECT_EQ(static_cast<int>(left), c.expectLeft);
        EXPECT_EQ(static_cast<int>(all.size() - left), c.expectRight);
        if (left > 0) {
            EXPECT_EQ(all.front()->GetObject().LocalPosition(), (Vec3{80, -10, 100}));
            EXPECT_EQ(all.front()->m_Level, &room);
        }
        if (all.size() > left) {
            // Both lines keep 80 units from their wall: x is 80 on the left and 528 - 80 = 448 on
            // the right, with the same first step of 10 down from the top.
            EXPECT_EQ(all[left]->GetObject().LocalPosition(), (Vec3{33 * 16 - 80, -10, 100}));
            EXPECT_FLOAT_EQ(all[left]->GetObject().LocalScale().x, -1.0f);   // mirrored
        }
    }
}

TEST_F(BackgroundElementTest, FloorsAreLaidFromTheRoomsStartAndCeilingsRotatedTheOtherWay)
{
    struct Case {
        const char* what;
        bool leftToRight;
        int side;
        Vec3 expectFirst;
        float expectRotation;
    };
    // L = 512; s = 10 for the first element of length 40.
    const Case cases[] = {
        {"floor left to right", true, 1, {10, -20 * 16 + 64, 100}, 90.0f},
        {"floor right to left", false, 1, {512 - 10 - 40, -20 * 16 + 64, 100}, 90.0f},
        {"ceiling left to right", true, 0, {10 + 40, -64, 100}, -90.0f},
        {"ceiling right to left", false, 0, {512 - 10, -64, 100}, -90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Generator::ElementTemplate t = Element("bet floor", 40);
        Level& room = MakeRoom(32, 20, Geometry::LEFT_WIDE, {Geometry::RIGHT_WIDE});
        generator->PinHorizontalElements({&t}, c.leftToRight, 0.0f, room, c.side, false, false, 0.0f, false);
        const auto placed = PinnedIn(room);
        ASSERT_FALSE(placed.empty());
        // The rotation decides which end of the element its position marks. On the floor it is the
        // left end: 10, or 462 for an element that spans 462 to 502. On the ceiling it is the
        // right end: 50, or 502.
        EXPECT_EQ(placed.front()->GetObject().LocalPosition(), c.expectFirst);
        EXPECT_FLOAT_EQ(placed.front()->GetObject().LocalRotation(), c.expectRotation);
        // The cursor moves by 40 + 10 each time: 10, 60 and so on up to 510. As 510 is below 512
        // the eleventh element is placed, although it reaches to 550.
        EXPECT_EQ(placed.size(), 11u);   // a cursor below L still places one; only floor connectors keep to L
    }
}

TEST_F(BackgroundElementTest, AWorldColumnStopsAtAHundredElementsAndWaitsHidden)
{
    Generator::LAYER_PASS pass;
    pass.paralaxValue = 0.5f;
    Generator::ElementTemplate t = Element("bet column", 10);
    // The minimum and the maximum are both 10, so the drawn gap is 10 whatever the random state,
    // and the counts below are fixed.
    t.maxAddedSpacing = 10.0f;   // world gaps are drawn in [min, max]
    Level& top = MakeRoom(33, 22, Geometry::TOP_WIDE, {Geometry::BOTTOM_WIDE});
    // The key under which the column is filed in m_AreaList, read back below as 4.
    top.m_LocationId = 4;
    struct Case {
        const char* what;
        float areaLength;
        size_t expect;
    };
    const Case cases[] = {
        {"short area", 200.0f, 19},   // (1 - 0.5) x 200 + 2 x 130.5 in steps of 20
        {"very long area", 1.0e6f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases file their column under the same key, so the list is emptied to keep the
        // first case's 19 out of the second count.
        generator->m_AreaList.clear();
        generator->BuildElementsIntoArea(pass, {&t}, top, c.areaLength, true);
        const auto& area = generator->m_AreaList[4];
        // The short area gives a line of 100 + 261 = 361 units, which holds 18 whole steps of 20
        // and gets 19 elements. The very long one has room for some 25,000 and so shows the limit
        // of 100.
        EXPECT_EQ(area.size(), c.expect);
        ASSERT_FALSE(area.empty());
        const engine::SceneObject& first = *area.front().Get();
        // Elements of an area are created inactive. This one stands at x = 528 - 80 = 448 and is
        // mirrored, as on a right wall.
        EXPECT_FALSE(first.ActiveSelf());
        EXPECT_EQ(first.Position(), (Vec3{448, -250, 100}));
        EXPECT_FLOAT_EQ(first.LocalScale().x, -1.0f);
        EXPECT_FLOAT_EQ(first.GetComponent<BackgroundElement>()->ParalaxValue(), 0.5f);
    }
}

TEST_F(BackgroundElementTest, ElementsFollowTheCameraByTheirFactorAndFadeNoHigherThanSevenTenths)
{
    // Without a game camera the camera stands at the origin, here the room's centre.
    Level& room = MakeRoom(40, 22, Geometry::LEFT_WIDE, {Geometry::RIGHT_WIDE});
    // A room's position is its top left corner. At 40 x 22 tiles it measures 640 x 352, so (-320,
    // 176) puts its centre on the origin.
    room.GetObject().SetPosition(Vec3{-320, 176, 0});
    engine::SceneObject& object = room.GetObject().CreateChild("element");
    object.SetLocalPosition(Vec3{100, -50, 100});
    object.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("bet element"));
    auto& element = object.AddComponent<BackgroundElement>();
    element.m_Level = &room;
    element.SetParalaxValue(0.5f);
    element.m_OnlyActivateWhenEntirelyInRoom = true;
    // Forty frames of 0.02 leave time for the fade to finish. The limit is checked in every frame,
    // because a value that overshot and came back would not show at the end; the small margin
    // allows for float rounding.
    for (int frame = 0; frame < 40; ++frame) {
        RunFrame(0.02);
        EXPECT_LE(element.opacity, BackgroundElement::kMaxFadedAlpha + 1e-6f);
    }
    EXPECT_FLOAT_EQ(element.opacity, 0.7f);
    EXPECT_FLOAT_EQ(object.GetComponent<engine::SpriteRenderer>()->GetColor().a, 0.7f);
    EXPECT_EQ(element.m_CenterRoomPosition, (Vec3{0, 0, 0}));
    EXPECT_EQ(object.LocalPosition(), (Vec3{100, -50, 100}));
    // The room moves 400 right: the camera is 400 left of its centre, the element 200 left of its
    // place, and its sprite leaves the room's left edge.
    room.GetObject().SetPosition(Vec3{80, 176, 0});
    // The stored centre is moved by hand together with the room, whose new centre is 80 + 320 =
    // 400. With a factor of 0.5 the element shifts by 200, from 100 to -100, and so lies beyond
    // the left edge.
    element.m_CenterRoomPosition = Vec3{400, 0, 0};
    for (int frame = 0; frame < 20; ++frame) RunFrame(0.02);
    EXPECT_NEAR(object.LocalPosition().x, 100 - 400 * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(element.opacity, 0.0f);
}

TEST_F(BackgroundElementTest, ACustomFactorReplacesThePassesOnlyOutsideItsDeadBand)
{
    struct Case {
        float custom;
        float expect;
    };
    // Zero and -0.005 leave the pass's 0.3 in force, while 0.6 and -0.2 replace it. A negative
    // factor is thus a valid setting and must not be taken for an unset one.
    for (const Case c : {Case{0.0f, 0.3f}, Case{-0.005f, 0.3f}, Case{0.6f, 0.6f}, Case{-0.2f, -0.2f}}) {
        SCOPED_TRACE(c.custom);
        engine::SceneObject& object = world.CreateObject("world element");
        auto& element = object.AddComponent<BackgroundElement>();
        element.SetParalaxValue(0.3f);
        element.m_CustomParalaxValue = c.custom;
        // The custom factor is read back after a frame has run, not straight after it was set.
        RunFrame(0.02);
        EXPECT_FLOAT_EQ(element.ParalaxValue(), c.expect);
    }
}

// Three walls stand at y = 0, -200 and -400 and reach 100 up and down, so the lowest spans -300 to
// -500. The hero at -250 is still above its top and nothing moves; at -301 the highest wall goes
// below it, to -500 - 100 = -600.
TEST_F(BackgroundElementTest, TheHighestTowerWallMovesBelowTheLowestOnceTheHeroPassesItsTop)
{
    float heroY = 0.0f;
    // Captures the local by reference, so assigning heroY later in the test moves the hero without
    // touching the generator again.
    generator->m_HeroY = [&heroY] { return heroY; };
    std::vector<BackgroundElementRecycle*> walls;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& object = world.CreateObject("wall " + std::to_string(i));
        object.SetPosition(Vec3{0, -200.0f * i, 100});
        auto& element = object.AddComponent<BackgroundElement>();
        // The reference position is set by hand on the next line, so the element must not work out
        // one of its own.
        element.m_SetReferencePositionAutomatically = false;
        element.m_RefPosition = object.Position();
        auto& recycle = object.AddComponent<BackgroundElementRecycle>();
        recycle.m_DistToTop = 100.0f;
        recycle.m_DistToBottom = 100.0f;
        walls.push_back(&recycle);
    }
    RunFrame(0.02);
    // The test never adds the walls itself: after one frame the list holds all three, with the
    // highest in front.
    auto& list = generator->m_TowerOfDuskWalls;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front(), walls[0]);
    heroY = -250.0f;   // above the lowest's top (-300)
    RunFrame(0.02);
    EXPECT_EQ(list.front(), walls[0]);
    heroY = -301.0f;
    RunFrame(0.02);
    EXPECT_FLOAT_EQ(walls[0]->GetObject().Position().y, -600.0f);   // lowest bottom -500, minus 100
    // The reference position has to move along with the object, since it is kept separately from
    // the object's own position.
    EXPECT_EQ(walls[0]->GetObject().GetComponent<BackgroundElement>()->m_RefPosition, (Vec3{0, -600, 100}));
    // The list stays ordered from highest to lowest: the moved wall goes to the back, and the next
    // highest becomes the front and the next one to be moved.
    EXPECT_EQ(list.back(), walls[0]);
    EXPECT_EQ(list.front(), walls[1]);
}

TEST_F(BackgroundElementTest, TheHiveCeilingIsAChainOfGroups)
{
    generator->m_Theme = ThemeId::HIVE;
    // The last character of each name is the template's index, which the check below reads back,
    // so there must be no more than ten of them.
    for (int k = 0; k < 9; ++k) {
        generator->m_Elements.push_back(Element("bet hive " + std::to_string(k), 8));
        Generator::ElementTemplate& t = generator->m_Elements.back();
        t.allowLeft = t.allowRight = t.allowBottom = false;
        // Without gaps an element takes 8 units of a ceiling of 200 x 16 = 3200. That gives a line
        // of several hundred, long enough for the chain to go round many times.
        t.minSpacing = 0.0f;
    }
    generator->CreateLists();
    engine::Random::InitState(7);
    Level& room = MakeRoom(200, 22, Geometry::LEFT_WIDE, {Geometry::RIGHT_WIDE});
    const Generator::LAYER_PASS& pass = generator->m_LayerPasses[0];
    generator->PinHorizontalElements(pass.top_prefabs, true, 0.0f, room, 0, false, false, 0.0f, false);
    std::vector<int> ks;
    for (BackgroundElement* e : PinnedIn(room)) {
        const std::string name = e->GetObject().TemplateName();
        ks.push_back(name.back() - '0');
    }
    ASSERT_GT(ks.size(), 20u);
    // Group order: 0–1, then one or more of 2–5, one of 6–7, any number of 8, again 0–1.
    EXPECT_LE(ks.front(), 1);
    // The picks are random, so the test checks each neighbouring pair and not a fixed sequence.
    // For example, 3 may be followed by 5 or 6 but not by 8, and after 7 comes either 8 or a new
    // start with 0 or 1.
    for (size_t i = 1; i < ks.size(); ++i) {
        const int a = ks[i - 1], b = ks[i];
        SCOPED_TRACE(std::to_string(a) + " then " + std::to_string(b));
        if (a <= 1) EXPECT_TRUE(b >= 2 && b <= 5);
        else if (a <= 5) EXPECT_TRUE((b >= 2 && b <= 7));
        else EXPECT_TRUE(b == 8 || b <= 1);
    }
}

namespace {

// Every theme's catalogue names an element generator whose template is registered and carries
// elements (each registered too) and at least one pass.
TEST(BackgroundElementThemes, EveryThemeCatalogueNamesARegisteredGenerator)
{
    // Must come first: the lookups below ask the template registry, which this call fills with the
    // generators and their elements.
    BackgroundElementGenerator::RegisterTemplates();
    const char* bundles[] = {"mushroom", "hive", "smelt_works", "water", "magic_landfill", "dk_castle", "chrystal_core"};
    for (const char* bundle : bundles) {
        SCOPED_TRACE(bundle);
        const std::optional<std::string> text = engine::Files::ReadText(
            engine::Paths::DataPath() / "catalogues" / ("bundle_" + std::string(bundle) + ".json"));
        ASSERT_TRUE(text.has_value());
        const std::optional<engine::Value> catalogue = engine::Value::Parse(*text);
        ASSERT_TRUE(catalogue.has_value());
        const std::string name = (*catalogue)["themeTileSet"]["backgroundElements"].AsString();
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(engine::Templates::Has(name));
        const engine::Value& values = engine::Templates::Values(name);
        // Asserted and not merely expected, because with no elements the loop below would have
        // nothing to check and would pass.
        ASSERT_GT(values["elements"].Size(), 0u);
        EXPECT_GT(values["layerPasses"].Size(), 0u);
        for (size_t i = 0; i < values["elements"].Size(); ++i) {
            EXPECT_TRUE(engine::Templates::Has(values["elements"][i]["name"].AsString()));
        }
    }
}

} // namespace
