/*
 * Checks ray, line and shape casts and overlap tests against small scenes whose distances can be
 * worked out by hand. Many results are reduced to a string of object names, so one comparison
 * covers both which colliders were found and their order. Casts are expected in order along their
 * path, overlaps in order of creation, which makes the order of the set-up calls part of the
 * tests. A second fixture adds crowded and tied shapes to the first one's scene and compares the
 * single-result and buffer forms of a query with its list form.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "PhysicsTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/EdgeCollider.hpp"
#include "engine/physics/PolygonCollider.hpp"

namespace engine::test {
namespace {

// A row of shapes on the x axis and one above the first:
//   A box 16 at (0,0) "Solid", B box 16 at (40,0) Default, T trigger circle r 8 at (80,0),
//   C circle r 8 at (0,40) "Spike".
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        // Must come first: it restores the default layers before their names are looked up below.
        // The creation order A, B, T, C that follows is the order the overlap tests expect.
        PhysicsTest::SetUp();
        solid = Layers::NameToLayer("Solid");
        spike = Layers::NameToLayer("Spike");
        StaticBox("A", {0.0f, 0.0f}, {16.0f, 16.0f}, solid);
        StaticBox("B", {40.0f, 0.0f}, {16.0f, 16.0f});
        auto& t = world.CreateObject("T");
        t.SetPosition(Vec2{80.0f, 0.0f});
        auto& tc = t.AddComponent<CircleCollider>();
        tc.SetRadius(8.0f);
        tc.SetTrigger(true);
        auto& c = world.CreateObject("C");
        c.SetPosition(Vec2{0.0f, 40.0f});
        c.SetLayer(spike);
        c.AddComponent<CircleCollider>().SetRadius(8.0f);
    }

    // Joins names without a separator, which stays readable because the names used here are single
    // letters. An empty result gives an empty string; entries must not be null.
    static std::string Names(const std::vector<Collider*>& cs)
    {
        std::string s;
        for (Collider* c : cs) s += c->Name();
        return s;
    }
    static std::string Names(const std::vector<RayHit>& hs)
    {
        std::string s;
        for (const RayHit& h : hs) s += h.object->Name();
        return s;
    }

    // Layer indices, looked up again in SetUp after the layer reset.
    int solid = 0;
    int spike = 0;
};

TEST_F(QueryTest, RayAndLineCastsReturnHitsInOrder)
{
    Physics& p = physics();
    const QueryFilter all{};
    // Solid here means colliders that are not triggers, not the layer named "Solid": B on the
    // default layer still passes and T does not.
    const QueryFilter solidOnly = QueryFilter::Solid(LayerMask::Everything());

    auto first = p.RayCast({-50.0f, 0.0f}, {1.0f, 0.0f}, 200.0f, all);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->object->Name(), "A");
    // A's left face is at 0 - 8 = -8, so from -50 the ray travels 42, and the fraction is 42 / 200
    // = 0.21.
    EXPECT_NEAR(first->point.x, -8.0f, 1e-3f);
    EXPECT_NEAR(first->normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(first->distance, 42.0f, 1e-3f);
    EXPECT_NEAR(first->fraction, 42.0f / 200.0f, 1e-5f);

    EXPECT_EQ(Names(p.RayCastAll({-50.0f, 0.0f}, {1.0f, 0.0f}, 200.0f, all)), "ABT");
    EXPECT_EQ(Names(p.RayCastAll({-50.0f, 0.0f}, {1.0f, 0.0f}, 200.0f, solidOnly)), "AB");
    // The mask drops A's layer, and the true lets triggers in, so T stays in the result.
    EXPECT_EQ(Names(p.RayCastAll({-50.0f, 0.0f}, {1.0f, 0.0f}, 200.0f, QueryFilter{~LayerMask::Of(solid), true})), "BT");
    EXPECT_EQ(Names(p.RayCastAll({-50.0f, 0.0f}, {1.0f, 0.0f}, 60.0f, all)), "A");   // B starts at 82 along

    std::array<RayHit, 2> buf;
    // Three colliders lie on the ray but the buffer holds two, so the farthest, T, is left out.
    EXPECT_EQ(p.RayCast({-50.0f, 0.0f}, {1.0f, 0.0f}, 200.0f, all, buf), 2);
    EXPECT_EQ(buf[0].object->Name(), "A");
    EXPECT_EQ(buf[1].object->Name(), "B");
    std::array<RayHit, 1> one;
    // C's top is at 40 + 8 = 48, which is 52 below the start; a length of 30 ends at y 70.
    EXPECT_EQ(p.RayCast({0.0f, 100.0f}, {0.0f, -1.0f}, 30.0f, all, one), 0);   // stops short of C
    // The longer ray also runs on through A, but the one-element buffer keeps the nearer C.
    EXPECT_EQ(p.RayCast({0.0f, 100.0f}, {0.0f, -1.0f}, 300.0f, all, one), 1);
    EXPECT_EQ(one[0].object->Name(), "C");
    EXPECT_NEAR(one[0].point.y, 48.0f, 1e-3f);
    EXPECT_TRUE(!one[0].IsTrigger());

    // Starting inside a collider hits it where the ray starts.
    auto inside = p.RayCast({2.0f, 2.0f}, {1.0f, 0.0f}, 100.0f, all);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->object->Name(), "A");
    EXPECT_EQ(inside->distance, 0.0f);

    EXPECT_EQ(Names(p.LineCastAll({-50.0f, 0.0f}, {100.0f, 0.0f}, all)), "ABT");
    // Cast from right to left: T is filtered out, so the first surface is B's right face at 40 + 8
    // = 48. The line ends at 20, before A.
    auto line = p.LineCast({100.0f, 0.0f}, {20.0f, 0.0f}, solidOnly);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->object->Name(), "B");
    EXPECT_NEAR(line->point.x, 48.0f, 1e-3f);
    EXPECT_EQ(p.LineCast({-50.0f, 0.0f}, {100.0f, 0.0f}, solidOnly, buf), 2);
    // The line at y 20 passes between A's top at 8 and C's bottom at 32.
    EXPECT_FALSE(p.LineCast({-50.0f, 20.0f}, {100.0f, 20.0f}, all).has_value());
}

TEST_F(QueryTest, OverlapsReturnTheExpectedCollidersAndCounts)
{
    Physics& p = physics();
    // The queries run while the table is being built, before the loop; the loop only compares
    // their results.
    struct Case {
        const char* what;
        std::vector<Collider*> got;
        const char* expected;
    };
    const QueryFilter all{};
    const QueryFilter solidOnly = QueryFilter::Solid(LayerMask::Everything());
    // The gap between A and B runs from x 8 to 32, so a circle at 20 needs a radius of 12 to reach
    // them: 13 finds both, 11 neither. The 30 by 4 box covers x 5 to 35 when flat but only 18 to
    // 22 when turned by 90 degrees. The two area cases give their corners in opposite orders, and
    // both must work.
    const Case kCases[] = {
        {"circle between A and B", p.OverlapCircleAll({20.0f, 0.0f}, 13.0f, all), "AB"},
        {"circle too small", p.OverlapCircleAll({20.0f, 0.0f}, 11.0f, all), ""},
        {"circle on trigger", p.OverlapCircleAll({70.0f, 0.0f}, 3.0f, all), "T"},
        {"circle on trigger, no triggers", p.OverlapCircleAll({70.0f, 0.0f}, 3.0f, solidOnly), ""},
        {"circle, Spike only", p.OverlapCircleAll({0.0f, 20.0f}, 20.0f, QueryFilter{LayerMask::Of(spike), true}), "C"},
        {"circle, A and C", p.OverlapCircleAll({0.0f, 20.0f}, 20.0f, all), "AC"},
        {"box wide", p.OverlapBoxAll({20.0f, 0.0f}, {30.0f, 4.0f}, 0.0f, all), "AB"},
        {"box turned upright", p.OverlapBoxAll({20.0f, 0.0f}, {30.0f, 4.0f}, 90.0f, all), ""},
        {"box 15 inside a cell", p.OverlapBoxAll({40.0f, 0.0f}, {15.0f, 15.0f}, 0.0f, all), "B"},
        {"area over everything", p.OverlapAreaAll({100.0f, 60.0f}, {-20.0f, -20.0f}, all), "ABTC"},
        {"area, no triggers", p.OverlapAreaAll({-20.0f, -20.0f}, {100.0f, 60.0f}, solidOnly), "ABC"},
        {"point in A", p.OverlapPointAll({0.0f, 0.0f}, all), "A"},
        {"point in T", p.OverlapPointAll({80.0f, 0.0f}, all), "T"},
        {"point in T, no triggers", p.OverlapPointAll({80.0f, 0.0f}, solidOnly), ""},
        {"point in the gap", p.OverlapPointAll({20.0f, 0.0f}, all), ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(c.got), c.expected);
    }

    // Fixed buffers: the count is capped and the buffer keeps the oldest colliders.
    std::array<Collider*, 2> buf{};
    EXPECT_EQ(p.OverlapArea({-20.0f, -20.0f}, {100.0f, 60.0f}, all, buf), 2);
    EXPECT_EQ(buf[0]->Name(), "A");
    EXPECT_EQ(buf[1]->Name(), "B");
    // A and B both overlap, but the span exposes a single element, so the count is 1.
    EXPECT_EQ(p.OverlapCircle({20.0f, 0.0f}, 13.0f, all, std::span<Collider*>(buf.data(), 1)), 1);
    EXPECT_EQ(p.OverlapBox({20.0f, 0.0f}, {30.0f, 4.0f}, 0.0f, all, buf), 2);
    EXPECT_EQ(p.OverlapPoint({80.0f, 0.0f}, solidOnly, buf), 0);
    // Without a buffer the call returns one collider, or null when nothing matches. A overlaps
    // this circle too and is excluded by the mask.
    EXPECT_EQ(p.OverlapCircle({0.0f, 20.0f}, 20.0f, QueryFilter{LayerMask::Of(spike), true}), world.Find("C")->GetComponent<Collider>());
    EXPECT_EQ(p.OverlapPoint({200.0f, 0.0f}), nullptr);

    // A collider's own overlap test and touching.
    Collider* a = world.Find("A")->GetComponent<Collider>();
    Collider* b = world.Find("B")->GetComponent<Collider>();
    // A reaches 8 units from its centre, so 7 is inside and 9 is outside.
    EXPECT_TRUE(a->OverlapPoint({7.0f, 7.0f}));
    EXPECT_FALSE(a->OverlapPoint({9.0f, 0.0f}));
    EXPECT_FALSE(p.IsTouching(*a, *b));
    Rect bounds = b->Bounds();
    // The rectangle's x is its left edge, 40 - 8 = 32, not its centre.
    EXPECT_NEAR(bounds.x, 32.0f, 1e-3f);
    EXPECT_NEAR(bounds.width, 16.0f, 1e-3f);
    // B now covers x 8 to 24, so its left face meets A's right face at 8. Sharing just an edge has
    // to count as touching.
    world.Find("B")->SetPosition(Vec2{16.0f, 0.0f});
    // Brings the moved transform into physics without running a simulation step.
    p.SyncTransforms();
    EXPECT_TRUE(p.IsTouching(*a, *b));
    // The collider itself is not part of its own overlap result.
    EXPECT_EQ(Names(a->Overlap(all)), "B");
}

// Sweeps boxes and circles through the base scene. The distance is how far the shape's centre
// travels, so the shape's own half size is subtracted, while the hit point lies on the surface
// that was struck.
TEST_F(QueryTest, ShapeCastsFindTheNearestSurface)
{
    Physics& p = physics();
    const QueryFilter all{};
    auto box = p.BoxCast({0.0f, 100.0f}, {8.0f, 8.0f}, 0.0f, {0.0f, -1.0f}, 200.0f, all);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->object->Name(), "C");
    // The box's lower face starts at 100 - 4 = 96 and C's top is at 48, so the sweep is 48 long
    // and the box's centre stops at 52.
    EXPECT_NEAR(box->distance, 100.0f - 4.0f - 48.0f, 0.01f);
    EXPECT_NEAR(box->point.y, 48.0f, 0.01f);
    EXPECT_NEAR(box->normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(box->centroid.y, 52.0f, 0.01f);
    // The list form carries on past C and reaches A's top at y 8 after 88 units.
    EXPECT_EQ(Names(p.BoxCastAll({0.0f, 100.0f}, {8.0f, 8.0f}, 0.0f, {0.0f, -1.0f}, 200.0f, all)), "CA");
    std::array<RayHit, 8> buf;
    // A length of 60 covers the 48 to C but not the 88 to A, hence one hit although the buffer has
    // room for eight.
    EXPECT_EQ(p.BoxCast({0.0f, 100.0f}, {8.0f, 8.0f}, 0.0f, {0.0f, -1.0f}, 60.0f, all, buf), 1);

    // Distance 0: what the box overlaps where it stands.
    EXPECT_EQ(p.BoxCast({4.0f, 4.0f}, {2.0f, 2.0f}, 0.0f, {1.0f, 0.0f}, 0.0f, all, buf), 1);
    EXPECT_EQ(buf[0].object->Name(), "A");
    // This box covers x 19 to 21, inside the gap between A and B.
    EXPECT_EQ(p.BoxCast({20.0f, 0.0f}, {2.0f, 2.0f}, 0.0f, {1.0f, 0.0f}, 0.0f, all, buf), 0);

    auto circle = p.CircleCast({-60.0f, 0.0f}, 4.0f, {1.0f, 0.0f}, 300.0f, QueryFilter::Solid(LayerMask::Everything()));
    ASSERT_TRUE(circle.has_value());
    EXPECT_EQ(circle->object->Name(), "A");
    // The circle's centre stops one radius short of A's left face, at x -12, which is 48 from the
    // start.
    EXPECT_NEAR(circle->distance, 60.0f - 8.0f - 4.0f, 0.01f);
    EXPECT_NEAR(circle->point.x, -8.0f, 0.01f);
    EXPECT_NEAR(circle->normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(Names(p.CircleCastAll({-60.0f, 0.0f}, 4.0f, {1.0f, 0.0f}, 300.0f, all)), "ABT");
    EXPECT_EQ(Names(p.CircleCastAll({-60.0f, 0.0f}, 4.0f, {1.0f, 0.0f}, 300.0f, QueryFilter::Solid(LayerMask::Everything()))), "AB");
}

// Places new shapes far below the base row, so queries around them meet nothing else, then changes
// A while the world is live.
TEST_F(QueryTest, PolygonEdgeAndSizeChangesAreQueried)
{
    Physics& p = physics();
    // An L-shaped (concave) polygon: the notch stays empty.
    auto& l = world.CreateObject("L");
    l.SetPosition(Vec2{0.0f, -100.0f});
    // The points are relative to the object, so the outline's (0, 0) lies at (0, -100) in the
    // world.
    l.AddComponent<PolygonCollider>().SetPoints({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
    // In the outline's own coordinates the three probes are (5, 15) in the upright arm, (15, 5) in
    // the foot and (15, 15) in the notch. A test against the bounding box alone would wrongly
    // accept the last one.
    EXPECT_EQ(p.OverlapPoint({5.0f, -85.0f}), l.GetComponent<Collider>());
    EXPECT_EQ(p.OverlapPoint({15.0f, -95.0f}), l.GetComponent<Collider>());
    EXPECT_EQ(p.OverlapPoint({15.0f, -85.0f}), nullptr);

    auto& e = world.CreateObject("E");
    e.SetPosition(Vec2{0.0f, -200.0f});
    e.AddComponent<EdgeCollider>().SetPoints({{-50, 0}, {0, 10}, {50, 0}});
    // The ray comes down exactly on the peak where the two segments meet, at -200 + 10 = -190.
    auto hit = p.RayCast({0.0f, -150.0f}, {0.0f, -1.0f}, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &e);
    EXPECT_NEAR(hit->point.y, -190.0f, 1e-3f);

    // A capsule is a box with round caps: its top is inside, the box corner is not.
    auto& cap = world.CreateObject("capsule");
    cap.SetPosition(Vec2{0.0f, -300.0f});
    auto& capsule = cap.AddComponent<CapsuleCollider>();
    capsule.SetSize({8.0f, 20.0f});
    EXPECT_EQ(capsule.Shape(), ColliderShape::CAPSULE);
    // With a width of 8 the caps have radius 4, and the upper one is centred at y -294. The first
    // probe is 3.5 from that centre, so inside. The second is 3.8 away on both axes, about 5.4 in
    // all, so outside the cap though still within the 8 by 20 rectangle. The third lies beside the
    // straight middle part.
    EXPECT_EQ(p.OverlapPoint({0.0f, -290.5f}), &capsule);
    EXPECT_EQ(p.OverlapPoint({3.8f, -290.2f}), nullptr);
    EXPECT_EQ(p.OverlapPoint({3.8f, -300.0f}), &capsule);
    // The height given to SetSize includes both caps.
    EXPECT_NEAR(capsule.Bounds().height, 20.0f, 1e-3f);

    // Resizing and offsetting a box at run time moves what queries see.
    auto* a = world.Find("A")->GetComponent<BoxCollider>();
    // With the offset set as well, A covers x -8 to 24 and y -24 to 8. The two probes sit one unit
    // inside opposite corners, so they fail if either the size or the offset is ignored.
    a->SetSize({32.0f, 32.0f});
    a->SetOffset({8.0f, -8.0f});
    EXPECT_EQ(p.OverlapPoint({23.0f, -23.0f}), a);
    EXPECT_EQ(p.OverlapPoint({-7.0f, 7.0f}), a);
    // A disabled collider leaves the queries and reports bounds of zero width, yet the component
    // stays attached and can be enabled again.
    a->SetEnabled(false);
    EXPECT_EQ(p.OverlapPoint({0.0f, 0.0f}), nullptr);
    EXPECT_EQ(a->Bounds().width, 0.0f);
    a->SetEnabled(true);
    EXPECT_EQ(p.OverlapPoint({0.0f, 0.0f}), a);
}

} // namespace
} // namespace engine::test

namespace engine::test {
namespace {

// Checks buffer capping and creation order on 900 colliders, then removal of a single tile and of
// the whole block.
TEST_F(PhysicsTest, LargeOverlapsFillABigBufferOldestFirst)
{
    // A 30 × 30 block of 8-unit tiles under one level object, as a stage chunk is built.
    SceneObject& level = world.CreateObject("level");
    level.SetPosition(Vec2{1000.0f, 1000.0f});
    std::vector<Collider*> tiles;
    // Tiles are created row by row, so tile (x, y) has index y * 30 + x; index 799 is column 19 of
    // row 26.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            SceneObject& t = world.CreateObject("tile", &level);
            // Adding 4 moves the centre by half a tile, so the first tile covers 0 to 8 and the
            // block 0 to 240 from the level's corner.
            t.SetLocalPosition(Vec2{x * 8.0f + 4.0f, y * 8.0f + 4.0f});
            auto& box = t.AddComponent<BoxCollider>();
            box.SetSize({8.0f, 8.0f});
            tiles.push_back(&box);
        }
    }
    // Smaller than the 900 matches, so that the query has to stop at a full buffer.
    std::vector<Collider*> buffer(800, nullptr);
    const QueryFilter all{};
    // The query box covers 1002 to 1238 on both axes. The block covers 1000 to 1240, so even the
    // outermost tiles overlap it by 6 units.
    EXPECT_EQ(physics().OverlapBox({1120.0f, 1120.0f}, {236.0f, 236.0f}, 0.0f, all, buffer), 800);
    EXPECT_EQ(buffer.front(), tiles.front());
    EXPECT_EQ(buffer.back(), tiles[799]);
    EXPECT_EQ(physics().OverlapBoxAll({1120.0f, 1120.0f}, {236.0f, 236.0f}, 0.0f, all).size(), 900u);

    // Digging one out: it is gone from queries at once, the neighbours stay.
    Destroy(tiles[0]);
    // The step lets the destruction take effect before the queries. From here on tiles[0] must not
    // be dereferenced.
    StepFixed(1);
    // The probes are the centres of the first two tiles, 1000 + 4 and 1000 + 12.
    EXPECT_EQ(physics().OverlapPoint({1004.0f, 1004.0f}), nullptr);
    EXPECT_EQ(physics().OverlapPoint({1012.0f, 1004.0f}), tiles[1]);
    // Destroying the parent takes the remaining tiles with it, and no step runs before the query.
    // The level reference and the pointers in tiles are dead afterwards.
    DestroyImmediate(&level);
    EXPECT_TRUE(physics().OverlapBoxAll({1120.0f, 1120.0f}, {236.0f, 236.0f}, 0.0f, all).empty());
}

// Every single-result and buffer form answers exactly what the front of its "All" form holds.
class QueryFormsTest : public QueryTest {
protected:
    void SetUp() override
    {
        // The base row is created first, so its colliders stay older than those added below.
        QueryTest::SetUp();
        // A stack of tiles (rays through many colliders), two side by side sharing an edge (ties),
        // a body with a child collider, and a trigger wide enough to contain ray origins.
        SceneObject& column = world.CreateObject("column");
        // Tile y is centred at -8y - 4, so the twelve tiles fill y 0 to -96 without gaps and
        // neighbours share a face.
        for (int y = 0; y < 12; ++y) {
            SceneObject& t = world.CreateObject("t" + std::to_string(y), &column);
            t.SetLocalPosition(Vec2{200.0f, -y * 8.0f - 4.0f});
            t.AddComponent<BoxCollider>().SetSize({16.0f, 8.0f});
        }
        // The boxes cover x 288 to 296 and 296 to 304. A ray straight down at 296 meets both at
        // the same distance; the tests don't fix which comes first, only that the forms agree.
        StaticBox("left", {292.0f, 0.0f}, {8.0f, 8.0f});
        StaticBox("right", {300.0f, 0.0f}, {8.0f, 8.0f});
        Rigidbody& body = DynamicBox("body", {120.0f, 0.0f}, {10.0f, 10.0f}, 0.0f);
        // Kinematic and without gravity, so the step below does not make the body fall.
        body.SetKinematic(true);
        // The arm gets a collider but no Rigidbody of its own. Its circle covers y 8 to 16, above
        // the body's top at 5, so a ray from above meets the arm first.
        SceneObject& arm = body.GetObject().CreateChild("arm");
        arm.SetLocalPosition(Vec2{0.0f, 12.0f});
        arm.AddComponent<CircleCollider>().SetRadius(4.0f);
        auto& fog = world.CreateObject("fog");
        // Covers x 180 to 220 and y -60 to -20, overlapping the middle of the column.
        fog.SetPosition(Vec2{200.0f, -40.0f});
        auto& fc = fog.AddComponent<BoxCollider>();
        fc.SetSize({40.0f, 40.0f});
        fc.SetTrigger(true);
        StepFixed(1);
    }

    // Compares without a tolerance: the forms must deliver equal values, not merely close ones.
    static void ExpectSameHit(const RayHit& a, const RayHit& b)
    {
        EXPECT_EQ(a.collider, b.collider);
        EXPECT_EQ(a.object, b.object);
        EXPECT_EQ(a.rigidbody, b.rigidbody);
        EXPECT_EQ(a.point, b.point);
        EXPECT_EQ(a.normal, b.normal);
        EXPECT_EQ(a.centroid, b.centroid);
        EXPECT_EQ(a.distance, b.distance);
        EXPECT_EQ(a.fraction, b.fraction);
    }

    // Takes the list form's result as the reference and calls the other two forms through the
    // callables. A failed ASSERT returns from this helper only, so the caller goes on with its
    // next query.
    template <class Single, class Buffer>
    static void ExpectForms(const std::vector<RayHit>& all, Single single, Buffer buffer)
    {
        std::optional<RayHit> one = single();
        ASSERT_EQ(one.has_value(), !all.empty());
        // The check above makes sure the list is not empty whenever a single hit exists, so
        // front() has an element.
        if (one) ExpectSameHit(*one, all.front());
        // Tries a buffer of one, of three and one with two places to spare. With five hits the
        // counts must be 1, 3 and 5; with none they must be 0 for the sizes 1, 3 and 2.
        for (size_t size : {size_t{1}, size_t{3}, all.size() + 2}) {
            std::vector<RayHit> out(size);
            const int n = buffer(std::span<RayHit>(out));
            // Has to stop here on a wrong count, since the loop below indexes both lists up to n.
            ASSERT_EQ(n, static_cast<int>(std::min(size, all.size())));
            for (int i = 0; i < n; ++i) ExpectSameHit(out[static_cast<size_t>(i)], all[static_cast<size_t>(i)]);
        }
    }

    // The same comparison for overlaps, where a missing result is a null pointer instead of an
    // empty optional.
    template <class Single, class Buffer>
    static void ExpectForms(const std::vector<Collider*>& all, Single single, Buffer buffer)
    {
        EXPECT_EQ(single(), all.empty() ? nullptr : all.front());
        for (size_t size : {size_t{1}, size_t{3}, all.size() + 2}) {
            std::vector<Collider*> out(size, nullptr);
            const int n = buffer(std::span<Collider*>(out));
            ASSERT_EQ(n, static_cast<int>(std::min(size, all.size())));
            // Cuts off the unused tail, so only the entries that were counted are compared.
            out.resize(static_cast<size_t>(n));
            EXPECT_EQ(out, std::vector<Collider*>(all.begin(), all.begin() + n));
        }
    }
};

// Runs the query kinds with each filter and ray, using the ray's origin as the centre for the
// overlaps. Expected hits are not written down; only agreement between the forms is checked.
TEST_F(QueryFormsTest, SingleAndBufferFormsMatchTheAllForms)
{
    Physics& p = physics();
    // The default filter, one without triggers, and one that keeps layer 0 with triggers, which
    // drops A and C.
    const QueryFilter filters[] = {QueryFilter{}, QueryFilter::Solid(LayerMask::Everything()),
                                   QueryFilter{LayerMask::Of(0), true}};
    struct Ray {
        Vec2 origin, dir;
        float distance;
    };
    const Ray rays[] = {
        {{200.0f, 10.0f}, {0.0f, -1.0f}, 200.0f},     // down the column, through the fog
        {{200.0f, -40.0f}, {0.0f, -1.0f}, 100.0f},    // starting inside a tile and the fog
        {{296.0f, 20.0f}, {0.0f, -1.0f}, 40.0f},      // down the shared edge of two boxes
        {{-50.0f, 0.0f}, {1.0f, 0.0f}, 400.0f},       // along the row, through the body
        {{120.0f, 40.0f}, {0.0f, -1.0f}, 60.0f},      // the body's child collider first
        {{-50.0f, 100.0f}, {1.0f, 0.0f}, 400.0f},     // nothing
        {{0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f},           // zero length, inside A
    };
    int rayHits = 0;
    for (const QueryFilter& f : filters) {
        for (const Ray& r : rays) {
            SCOPED_TRACE(testing::Message() << "ray from " << r.origin.x << "," << r.origin.y);
            auto all = p.RayCastAll(r.origin, r.dir, r.distance, f);
            rayHits += static_cast<int>(all.size());
            ExpectForms(all, [&] { return p.RayCast(r.origin, r.dir, r.distance, f); },
                        [&](std::span<RayHit> out) { return p.RayCast(r.origin, r.dir, r.distance, f, out); });
            // The same segment given by its end point. For the zero-length ray this equals the
            // origin, so the line and the area shrink to a point.
            const Vec2 to = r.origin + r.dir.Normalized() * r.distance;
            ExpectForms(p.LineCastAll(r.origin, to, f), [&] { return p.LineCast(r.origin, to, f); },
                        [&](std::span<RayHit> out) { return p.LineCast(r.origin, to, f, out); });
            // The box is turned by 30 degrees, so the sweep is also tried with a shape that is not
            // aligned to the axes.
            ExpectForms(p.BoxCastAll(r.origin, {6.0f, 6.0f}, 30.0f, r.dir, r.distance, f),
                        [&] { return p.BoxCast(r.origin, {6.0f, 6.0f}, 30.0f, r.dir, r.distance, f); },
                        [&](std::span<RayHit> out) {
                            return p.BoxCast(r.origin, {6.0f, 6.0f}, 30.0f, r.dir, r.distance, f, out);
                        });
            ExpectForms(p.CircleCastAll(r.origin, 3.0f, r.dir, r.distance, f),
                        [&] { return p.CircleCast(r.origin, 3.0f, r.dir, r.distance, f); },
                        [&](std::span<RayHit> out) { return p.CircleCast(r.origin, 3.0f, r.dir, r.distance, f, out); });
            ExpectForms(p.OverlapCircleAll(r.origin, 30.0f, f), [&] { return p.OverlapCircle(r.origin, 30.0f, f); },
                        [&](std::span<Collider*> out) { return p.OverlapCircle(r.origin, 30.0f, f, out); });
            ExpectForms(p.OverlapBoxAll(r.origin, {50.0f, 30.0f}, 20.0f, f),
                        [&] { return p.OverlapBox(r.origin, {50.0f, 30.0f}, 20.0f, f); },
                        [&](std::span<Collider*> out) { return p.OverlapBox(r.origin, {50.0f, 30.0f}, 20.0f, f, out); });
            // Most rays run along an axis, so their area has no width or no height: the first one
            // spans x 200 to 200. The forms must agree on such flat areas too.
            ExpectForms(p.OverlapAreaAll(r.origin, to, f), [&] { return p.OverlapArea(r.origin, to, f); },
                        [&](std::span<Collider*> out) { return p.OverlapArea(r.origin, to, f, out); });
            ExpectForms(p.OverlapPointAll(r.origin, f), [&] { return p.OverlapPoint(r.origin, f); },
                        [&](std::span<Collider*> out) { return p.OverlapPoint(r.origin, f, out); });
        }
    }
    // With the default filter the first ray alone gives 13 hits, twelve tiles and the fog. Without
    // this check, queries that found nothing would pass all the comparisons above.
    EXPECT_GT(rayHits, 20);   // the table exercises long hit lists, not only empty ones

    // A collider's own overlap query, whole and into a buffer.
    Collider* fog = world.Find("fog")->GetComponent<Collider>();
    auto touching = fog->Overlap(QueryFilter{});
    // At least four are needed so that the buffer of three is really cut short. The fog reaches
    // six tiles, those covering y -16 to -64.
    ASSERT_GE(touching.size(), 4u);
    std::array<Collider*, 3> three{};
    ASSERT_EQ(fog->Overlap(QueryFilter{}, three), 3);
    EXPECT_EQ(std::vector<Collider*>(three.begin(), three.end()),
              std::vector<Collider*>(touching.begin(), touching.begin() + 3));
    EXPECT_TRUE(fog->IsTouchingLayers());
    // C is the only collider on this layer, and it lies at (0, 40), far from the fog.
    EXPECT_FALSE(fog->IsTouchingLayers(LayerMask::Of(spike)));
}

} // namespace
} // namespace engine::test
