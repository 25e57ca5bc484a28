/*
 * Exercises components that remove their object when a shared static event names their type. Some
 * types react at once, some depend on the level the object is in, and one also waits for the hero
 * to come near. The fixture supplies levels and hero through StageLink locators and counts
 * removals through m_DestroyEvent. It also builds a small asset catalogue so that the generic
 * removals can take a puff from the object pool.
 */
#include "CatalogueFixture.hpp"
#include "FakeStage.hpp"
#include "foundation/util/DestroyMeEvents.hpp"
#include "foundation/assets/ObjectPool.hpp"

using namespace catalogue_test;
using engine::Vec2;
using engine::Vec3;
using TYPE = DestroyMeEvents::DESTROY_EVENT_TYPE;

namespace {
// Three levels stacked: top (plain), middle (plain), bottom (decision room).
class DestroyMeEventsTest : public CatalogueFixture {
protected:
    stage_test::FakeStage stage;
    engine::SceneObject& levels = world.CreateObject("levels");
    stage_test::FakeLevel& top = levels.CreateChild("top").AddComponent<stage_test::FakeLevel>();
    stage_test::FakeLevel& middle = levels.CreateChild("middle").AddComponent<stage_test::FakeLevel>();
    stage_test::FakeLevel& bottom = levels.CreateChild("bottom").AddComponent<stage_test::FakeLevel>();
    Vec2 hero{0, 0};
    int removed = 0;

    void SetUp() override
    {
        // This value is what makes the bottom level the decision room; the below links then let a
        // level find out that the room lies directly under it.
        bottom.specialType = 1;
        top.below = &middle;
        middle.below = &bottom;
        // Only y matters: 0 and up is top, -100 up to 0 is middle, -200 up to -100 is bottom, and
        // anything lower is in no level. A border value belongs to the upper level.
        StageLink::SetLevelLocator([this](Vec2 p) -> ILevelLink* {
            if (p.y >= 0) return &top;
            if (p.y >= -100) return &middle;
            if (p.y >= -200) return &bottom;
            return nullptr;
        });
        // Reads the fixture's hero at each call, so a test moves the hero by assigning to it.
        StageLink::SetHeroLocator([this]() -> std::optional<Vec2> { return hero; });

        RegisterPlain("t death puff");
        // The templates are registered before InitialiseAssetCatalogue, as the catalogue refers to
        // them by name.
        ObjectPool::RegisterTemplate();
        WriteCatalogue(ASSET_ID::BUNDLE_SHARED, R"({"version":1,"themeSpecific":false,
            "categories":[{"id":"Objects","templates":["Object Pool"]},{"id":"Enemies","templates":[]}],
            "pooledObjects":[{"name":"death puff","total":1,"expandPool":true,"variants":["t death puff"]}]})");
        WriteEmptyDownloadableCatalogues();
        WriteCatalogue(ASSET_ID::BUNDLE_MUSHROOM, EmptySharedCatalogue("BUNDLE_MUSHROOM"));
        InitialiseAssetCatalogue();
    }
    void TearDown() override
    {
        // Both locators capture the fixture, so they must not stay installed after it is
        // destroyed.
        StageLink::SetLevelLocator(nullptr);
        StageLink::SetHeroLocator(nullptr);
    }

    DestroyMeEvents& Make(TYPE type, Vec3 pos)
    {
        engine::SceneObject& o = world.CreateObject("remover");
        o.SetPosition(pos);
        DestroyMeEvents& d = o.AddComponent<DestroyMeEvents>();
        d.m_Type = type;
        // removed counts runs of this event, so a component that fired twice would show up as an
        // extra count.
        d.m_DestroyEvent.Add([this] { ++removed; });
        return d;
    }
};
} // namespace

TEST_F(DestroyMeEventsTest, DecisionRoomEventReachesTheRoomAndTheLevelJustAbove)
{
    Make(TYPE::ENTERING_VERAVA_ROOM, Vec3{0, -150, 0});   // in the decision room
    Make(TYPE::ENTERING_VERAVA_ROOM, Vec3{0, -50, 0});    // one level above it
    Make(TYPE::ENTERING_VERAVA_ROOM, Vec3{0, 50, 0});     // two levels above
    Make(TYPE::ENTERING_VERAVA_ROOM, Vec3{0, -500, 0});   // in no level
    Make(TYPE::PLAYER_RELIC, Vec3{0, -150, 0});           // another type
    DestroyMeEvents::OnDestroyElementEvent().Invoke(TYPE::ENTERING_VERAVA_ROOM);
    EXPECT_EQ(removed, 2);
}

TEST_F(DestroyMeEventsTest, SequenceEventsRemoveAtOnceAndDisabledComponentsDoNotListen)
{
    Make(TYPE::PLAYER_RELIC, Vec3{});
    Make(TYPE::PLAYER_BUFF, Vec3{});
    DestroyMeEvents& globe = Make(TYPE::SNOW_GLOBE, Vec3{});
    // A disabled component misses the event for good: enabling it later does not replay it, and a
    // new Invoke is needed.
    globe.SetEnabled(false);
    for (TYPE t : {TYPE::PLAYER_RELIC, TYPE::PLAYER_BUFF, TYPE::SNOW_GLOBE}) DestroyMeEvents::OnDestroyElementEvent().Invoke(t);
    EXPECT_EQ(removed, 2);
    globe.SetEnabled(true);
    DestroyMeEvents::OnDestroyElementEvent().Invoke(TYPE::SNOW_GLOBE);
    EXPECT_EQ(removed, 3);
}

TEST_F(DestroyMeEventsTest, TunnelRemovalWaitsForTheHeroToComeWithinReach)
{
    hero = Vec2{0, -120};
    Make(TYPE::ENTERING_TUNNEL, Vec3{100, -130, 0});
    // It lies exactly 70 units from the hero, nearer than the other one will ever be, so it is its
    // level and not its distance that keeps it out.
    Make(TYPE::ENTERING_TUNNEL, Vec3{0, -50, 0});   // not in the decision room: ignored
    StepFixed(1);
    DestroyMeEvents::OnDestroyElementEvent().Invoke(TYPE::ENTERING_TUNNEL);
    StepFixed(5);
    // The event has arrived, but the hero is about 100 units off (100 across, 10 down), so the
    // removal stays pending.
    EXPECT_EQ(removed, 0);
    hero.x = 30;   // 70 units away
    StepFixed(1);
    EXPECT_EQ(removed, 1);
    // More steps within reach must not fire the event a second time.
    StepFixed(5);
    EXPECT_EQ(removed, 1);
}

TEST_F(DestroyMeEventsTest, GenericRemovalsLeaveADeathPuff)
{
    DestroyMeEvents& a = Make(TYPE::PLAYER_RELIC, Vec3{40, 8, 0});
    // A handle can still be tested once the object is gone, which a plain pointer could not.
    engine::Handle<engine::SceneObject> aObj(&a.GetObject());
    a.GenericDestroy();
    DestroyMeEvents& b = Make(TYPE::PLAYER_RELIC, Vec3{-4, 2, 0});
    // Disabling leaves the same puff but keeps the object, merely inactive.
    b.GenericDisable();
    EXPECT_FALSE(b.GetObject().ActiveSelf());
    StepFixed(1);
    EXPECT_FALSE(aObj);
    ObjectPool* pool = ObjectPool::Instance();
    ASSERT_NE(pool, nullptr);
    // The key is the pooled name followed by the variant's index, here 0.
    const auto& puffs = pool->objNames.at("death puff0").objs;
    ASSERT_EQ(puffs.size(), 2u);
    EXPECT_EQ(puffs[0]->Position(), Vec3(40, 8, 0));
    EXPECT_EQ(puffs[1]->Position(), Vec3(-4, 2, 0));
    // The pool starts with one puff, so the second request makes it grow, and the new object
    // carries the suffix.
    EXPECT_EQ(puffs[1]->Name(), "death puff0(added)");
}
