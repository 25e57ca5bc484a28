/*
 * Checks how sprites change sorting layer and order along with the hero, inside a zone, by
 * handed-out values and by theme. The hero's sorting is a fake that writes to a real renderer and
 * then notifies the relatives, so a change made by a test or by the zone travels the same path.
 * Results are read back from the renderers. The layer list, stage number, stored colliders and the
 * warp counter are shared beyond a single test, so they are set at the start or put back at the
 * end.
 */
#include <string>
#include <vector>

#include "CameraFakes.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/SortRelativeToPlayer.hpp"
#include "foundation/effects/sprites/SortingValueWarp.hpp"
#include "foundation/effects/sprites/SwapQZLayer.hpp"
#include "foundation/effects/sprites/SwapSortingLayerPerTheme.hpp"

using camera_test::FakeHero;
using camera_test::FakeStage;
using engine::SpriteRenderer;
using engine::Vec2;

namespace {
// The hero's sorting as the player folder will build it: sets its renderer and tells relatives.
class FakeSorting : public PlayerSortingLink {
public:
    // The renderer is written before the relatives are told, because they place themselves by the
    // hero's layer and order and would otherwise use the old ones. The last argument has no effect
    // here.
    void SetSortingLayer(std::string_view layer, int order, bool) override
    {
        renderer->SetSortingLayerName(layer);
        renderer->SetSortingOrder(order);
        SortRelativeToPlayer::UpdateAll();
    }
    // Goes through SetSortingLayer, so that a reset reaches the relatives too.
    void ResetSortingLayer(bool changeFollowItems) override { SetSortingLayer("Default", 20, changeFollowItems); }
    Vec2 GetRefPosition() const override { return pos; }
    Vec2 GetRefVelocity() const override { return vel; }
    void SetMatchLandingDustToSortingLayer(bool m) override { matchDust = m; }
    // Has to be set before the first sorting call, which uses it without a check; SetUp does so.
    SpriteRenderer* renderer = nullptr;
    Vec2 pos, vel;
    bool matchDust = false;
};

class SortingTest : public engine::test::WorldTest {
protected:
    FakeStage stage;
    FakeHero hero;
    // Taken while the fixture is constructed, before SetUp replaces the list, so TearDown can put
    // the original back.
    std::vector<std::string> savedLayers = engine::SortingLayers::Names();
    // Members are initialised in the order written, so the object has to stand before the two
    // components added to it.
    engine::SceneObject& heroObject = world.CreateObject("hero");
    SpriteRenderer& heroSprite = heroObject.AddComponent<SpriteRenderer>();
    FakeSorting& sorting = heroObject.AddComponent<FakeSorting>();

    void SetUp() override
    {
        // The position in this list is the rank of a layer: Above2 is two above Default, which the
        // relative sorting test counts on.
        engine::SortingLayers::Define({"Below", "Default", "Above1", "Above2"});
        hero.sprite = &heroSprite;
        stage.hero = &hero;
        sorting.renderer = &heroSprite;
        heroSprite.SetSortingOrder(20);
        StageLink::StageNumber() = 1;
    }
    void TearDown() override
    {
        engine::SortingLayers::Define(savedLayers);
        StageLink::StageNumber() = 0;
        // This container is static and would carry its entries into the next test.
        SwapQZLayer::storedColliderInstances.clear();
    }
    SpriteRenderer& Renderer(const char* name, const char* layer, int order)
    {
        auto& r = world.CreateObject(name).AddComponent<SpriteRenderer>();
        r.SetSortingLayerName(layer);
        r.SetSortingOrder(order);
        return r;
    }
};

TEST_F(SortingTest, RelativeRenderersFollowTheHerosLayerAndOrder)
{
    struct Entry {
        const char* layer;
        int order;
    };
    // These orders are meant for a hero at Default 20. An entry on Default keeps its distance: 18
    // is two below, so a hero at 25 gives 23 and one at 5 gives 3.
    const Entry kEntries[] = {{"Default", 18}, {"Above1", 3}, {"Above2", 3}, {"Below", 3}};
    auto& rel = world.CreateObject("relatives").AddComponent<SortRelativeToPlayer>();
    std::vector<SpriteRenderer*> renderers;
    for (const Entry& e : kEntries) {
        SpriteRenderer& r = Renderer(e.layer, "Below", 99);   // shows something else at first
        renderers.push_back(&r);
        rel.sortingData.push_back({&r, e.layer, e.order});
    }
    struct Case {
        const char* heroLayer;
        int heroOrder;
        Entry expected[4];
    };
    // For the hero on Above2 at 5 the sums are 3 + 5 + 1000 = 1008 for the layer between and 3 + 5
    // + 2000 = 2008 for the hero's own, which keeps the groups in their old order within a single
    // layer.
    const Case kCases[] = {
        {"Default", 20, {{"Default", 18}, {"Above1", 3}, {"Above2", 3}, {"Below", 3}}},
        {"Default", 25, {{"Default", 23}, {"Above1", 3}, {"Above2", 3}, {"Below", 3}}},
        // Two layers above Default at order 5: the layer between moves in with 1008, the hero's own
        // with 2008, the one below keeps what it showed.
        {"Above2", 5, {{"Above2", 3}, {"Above2", 1008}, {"Above2", 2008}, {"Below", 3}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.heroLayer << " " << c.heroOrder);
        // The relatives are never updated directly; the change has to reach them through
        // UpdateAll.
        sorting.SetSortingLayer(c.heroLayer, c.heroOrder, false);
        for (size_t i = 0; i < renderers.size(); ++i) {
            EXPECT_EQ(renderers[i]->SortingLayerName(), c.expected[i].layer) << i;
            EXPECT_EQ(renderers[i]->SortingOrder(), c.expected[i].order) << i;
        }
    }
    // Disabled relatives stop listening.
    rel.SetEnabled(false);
    sorting.SetSortingLayer("Default", 20, false);
    // Had it still been listening, the return to Default would have given 3 again.
    EXPECT_EQ(renderers[1]->SortingOrder(), 1008);
}

TEST_F(SortingTest, ZoneTakesAFallingHeroAndSwitchesOrderAboveTheSecondHeight)
{
    auto& col = heroObject.AddComponent<engine::BoxCollider>();
    StepFixed(1);
    engine::SceneObject& zoneObject = world.CreateObject("zone");
    engine::SceneObject& low = world.CreateObject("threshold");
    low.SetPosition(Vec2{100, 0});
    engine::SceneObject& high = world.CreateObject("threshold 2");
    high.SetPosition(Vec2{100, 40});
    auto& zone = zoneObject.AddComponent<SwapQZLayer>();
    zone.sortingLayerName = "Below";
    zone.sortingOrder = 4;
    zone.sortingOrder2 = 9;
    // Centred on the threshold at x = 100, the zone runs from 70 to 130. With 10 units of slack
    // the hero is let go beyond 140, hence the step at 141.
    zone.width = 60;
    zone.heightThreshold = &low;

    struct Step {
        Vec2 pos, vel;
        const char* layer;
        int order;
    };
    // The steps build on each other: the first and third both rise, but in the third the hero is
    // already tracked and so stays in.
    const Step kJumpThrough[] = {
        {{100, 5}, {0, 4}, "Default", 20},    // rising from below: not taken in
        {{100, 10}, {0, -2}, "Below", 4},     // falling onto it: taken in
        {{100, 12}, {0, 3}, "Below", 4},      // tracked heroes may rise again
        {{141, 12}, {0, 0}, "Default", 20},   // more than 10 past the right end: out
    };
    for (const Step& s : kJumpThrough) {
        sorting.pos = s.pos;
        sorting.vel = s.vel;
        zone.OnPlayerStayInTrigger(col);
        EXPECT_EQ(heroSprite.SortingLayerName(), s.layer) << s.pos.x << ", " << s.pos.y;
        EXPECT_EQ(heroSprite.SortingOrder(), s.order) << s.pos.x << ", " << s.pos.y;
    }

    zone.heightThreshold2 = &high;
    sorting.pos = {100, 30};
    // The last step let the hero go, so it has to be falling to be taken in again.
    sorting.vel = {0, -1};
    zone.OnPlayerStayInTrigger(col);
    EXPECT_EQ(heroSprite.SortingOrder(), 4);
    // Above the second height at 40 the order changes from 4 to 9 while the layer stays the same.
    sorting.pos = {100, 45};
    zone.OnPlayerStayInTrigger(col);
    EXPECT_EQ(heroSprite.SortingLayerName(), "Below");
    EXPECT_EQ(heroSprite.SortingOrder(), 9);
    zone.OnPlayerExitTrigger(col);
    EXPECT_EQ(heroSprite.SortingLayerName(), "Default");
    EXPECT_EQ(heroSprite.SortingOrder(), 20);
    EXPECT_FALSE(sorting.matchDust);
}

TEST_F(SortingTest, WarpHandsOutTwelveToTwentyAndWraps)
{
    // The counter is static, so it is set to its low end first; otherwise the numbers would depend
    // on what ran earlier.
    SortingValueWarp::value = SortingValueWarp::lowValue;
    std::vector<int> orders;
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject& o = world.CreateObject("warped");
        // The object is kept inactive until both components are on it, so the value is handed out
        // on activation, when the renderer is there to receive it.
        o.SetActive(false);
        auto& r = o.AddComponent<SpriteRenderer>();
        o.AddComponent<SortingValueWarp>();
        o.SetActive(true);
        orders.push_back(r.SortingOrder());
    }
    // Both ends are included, which makes nine values; the tenth object starts over at 12.
    const std::vector<int> expected{12, 13, 14, 15, 16, 17, 18, 19, 20, 12};
    EXPECT_EQ(orders, expected);
}

TEST_F(SortingTest, PerThemeLayerAppliesTheThemesRowOnly)
{
    SpriteRenderer& r = Renderer("filter", "Default", 1);
    auto& swap = world.CreateObject("swap").AddComponent<SwapSortingLayerPerTheme>();
    // Two rows for one renderer: with WATER as the theme the second has to win, and the HIVE row
    // must leave no trace.
    swap.swapLayerData.push_back({&r, {{ThemeId::HIVE, "Above1", 7}, {ThemeId::WATER, "Below", 2}}});
    StageLink::Theme() = ThemeId::WATER;
    swap.UpdateLayer();
    EXPECT_EQ(r.SortingLayerName(), "Below");
    EXPECT_EQ(r.SortingOrder(), 2);
    StageLink::Theme() = ThemeId::MUSHROOM;   // no row: unchanged
    swap.UpdateLayer();
    EXPECT_EQ(r.SortingLayerName(), "Below");
}
} // namespace
