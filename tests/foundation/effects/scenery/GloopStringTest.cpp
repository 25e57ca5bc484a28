/*
 * Hangs a strand of links between an anchor and a movable end, then checks its link count, sag,
 * ribbon shape and snapping. MakeString fills in the fields and calls Init, which builds the links
 * before any step runs. Tests stretch the strand by moving m_End and stepping. Destruction is
 * observed through handles, which turn false once their object is gone.
 */
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/scenery/GloopString.hpp"
#include "foundation/effects/sprites/Shape.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

class GloopStringTest : public engine::test::WorldTest {
protected:
    // The builder adds nothing, so a link carries only what the strand itself gives it. The name
    // must match the one put in m_Link_prefabs.
    GloopStringTest() { engine::Templates::Register("t gloop link", [](engine::SceneObject&, const engine::Value&) {}); }

    // An anchor under a holder, its two ribbons, and an end at distance.
    GloopString& MakeString(int length, float distance)
    {
        // Each call makes a new anchor but reuses the same holder and end, so a test that calls it
        // repeatedly has to remove the previous strand.
        engine::SceneObject& anchor = m_Holder.CreateChild("gloop");
        GloopString& gloop = anchor.AddComponent<GloopString>();
        gloop.m_Link_prefabs = {"t gloop link"};
        gloop.m_Length = length;
        for (Shape** shape : {&gloop.m_MainShape, &gloop.m_OutlineShape}) {
            *shape = &anchor.CreateChild("ribbon").AddComponent<Shape>();
            (*shape)->m_GloopString = &gloop;
        }
        // Placed before Init because the starting distance decides the section length.
        m_End.SetPosition(Vec3{distance, 0, 0});
        gloop.Init(Vec3{0, 0, 0}, &m_End);
        return gloop;
    }
    engine::SceneObject& m_Holder = world.CreateObject("holder");
    engine::SceneObject& m_End = world.CreateObject("end");
};

} // namespace

TEST_F(GloopStringTest, AtLeastFourLinksUnderTheAnchorsParentTheLastOnTheEnd)
{
    struct Case {
        int length, links;
    };
    // Lengths below four are raised to four; 5 and 6 pass unchanged. Over 40 units, four links
    // give sections of 10.
    for (const Case& c : {Case{2, 4}, Case{4, 4}, Case{5, 5}, Case{6, 6}}) {
        SCOPED_TRACE(c.length);
        GloopString& gloop = MakeString(c.length, 40.0f);
        ASSERT_EQ(static_cast<int>(gloop.sections_go.size()), c.links);
        EXPECT_EQ(static_cast<int>(gloop.sections.size()), c.links);
        EXPECT_FLOAT_EQ(gloop.SECTION_LENGTH, 40.0f / c.links);
        // Links are siblings of the anchor, not its children, so removing them with it takes more
        // than the object hierarchy.
        for (const auto& link : gloop.sections_go) EXPECT_EQ(link->Parent(), &m_Holder);
        EXPECT_NEAR(gloop.sections_go.back()->Position().x, 40.0f, 1e-4);
        EXPECT_FLOAT_EQ(gloop.GetObject().Position().z, -1.0f);
        const engine::MeshRenderer* ribbon = gloop.m_MainShape->GetObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(ribbon, nullptr);
        // One vertex pair per link plus a closing pair, and two triangles per link: four links
        // give 10 vertices and 24 indices.
        EXPECT_EQ(ribbon->GetMesh()->Vertices().size(), static_cast<size_t>(2 * c.links + 2));
        EXPECT_EQ(ribbon->GetMesh()->Triangles().size(), static_cast<size_t>(6 * c.links));
        engine::DestroyImmediate(&gloop.GetObject());
        RunFrame(0.0);
    }
}

// 40 units: it sags while its last link keeps near the end; pulled past 55 it snaps, links and all.
TEST_F(GloopStringTest, ItSagsThenSnapsWithItsLinksBeyondFiftyFive)
{
    GloopString& gloop = MakeString(6, 40.0f);
    // Copied out because sections_go belongs to the component and goes away with it.
    std::vector<engine::Handle<engine::SceneObject>> links(gloop.sections_go.begin(), gloop.sections_go.end());
    engine::Handle<engine::SceneObject> anchor(&gloop.GetObject());
    StepFixed(60);
    ASSERT_TRUE(anchor);
    // Anchor and end both lie at y = 0, so a negative result means some link hangs below them.
    float lowest = 0.0f;
    for (const auto& link : links) lowest = std::min(lowest, link->Position().y);
    EXPECT_LT(lowest, -0.5f) << "the strand sags under gravity";
    EXPECT_LT(Vec2::Distance(links.back()->Position2D(), m_End.Position2D()), 2.0f);

    // The ribbons thin with the stretch and taper by 0.5 a point.
    const std::vector<Vec3>& v = gloop.m_MainShape->vertices3D;
    // This is a half-width: a total length of 40 gives 5, so the first pair is 10 apart and the
    // second 9. The seventh pair has lost 3, leaving 2 and a gap of 4; the half-width is floored
    // at 0.5.
    const float w0 = 7.0f - gloop.m_TotalLength / 20.0f;
    EXPECT_NEAR((v[0] - v[1]).Length(), 2.0f * w0, 1e-3);
    EXPECT_NEAR((v[2] - v[3]).Length(), 2.0f * (w0 - 0.5f), 1e-3);
    EXPECT_NEAR((v[12] - v[13]).Length(), 2.0f * std::max(w0 - 3.0f, 0.5f), 1e-3);

    m_End.SetPosition(Vec3{56, 0, 0});
    StepFixed(1);
    EXPECT_FALSE(anchor);
    for (const auto& link : links) EXPECT_FALSE(link) << "no link is left hanging";
}

TEST_F(GloopStringTest, StretchedAtItsStartItSnapsAtTheFirstStep)
{
    GloopString& gloop = MakeString(4, 60.0f);
    // Taken after Init, which leaves even an overstretched strand alive; the snap comes with the
    // step.
    engine::Handle<engine::SceneObject> anchor(&gloop.GetObject());
    StepFixed(1);
    EXPECT_FALSE(anchor);
}

TEST_F(GloopStringTest, WithoutLinksOrAnEndItStaysInert)
{
    engine::LogCapture log;
    GloopString& gloop = m_Holder.CreateChild("gloop").AddComponent<GloopString>();
    gloop.m_Link_prefabs = {"t gloop link"};
    // First a link without an end, then an end without a link: both calls build nothing, and
    // together they log one matching line.
    gloop.Init(Vec3{0, 0, 0}, nullptr);
    gloop.m_Link_prefabs.clear();
    gloop.Init(Vec3{0, 0, 0}, &m_End);
    StepFixed(3);
    EXPECT_TRUE(gloop.sections_go.empty());
    EXPECT_EQ(log.Count("gloop string without"), 1);
}
