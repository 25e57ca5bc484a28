/*
 * Checks the teleportable component without any portal in the room: when it tracks its own motion,
 * how it is looked up from a collider's object, how its sprite layers are swapped and restored,
 * and how it takes a velocity on arrival or from a push. The layer tests call the toggle directly
 * with their own store and hand it a step number, so the rules about equal and later steps are
 * tested without a running timer. Elsewhere a fixed step is needed first, because the component
 * sets itself up when it starts.
 */
#include <gtest/gtest.h>

#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "stage/portals/PortalBehind.hpp"
#include "stage/portals/SavedLayerStore.hpp"
#include "stage/portals/PortalFixture.hpp"

namespace {

using TeleportableTest = PortalTest;

// Each case starts the component with one step, moves the object by hand and steps again. A
// tracked object must report that move; an untracked one must have switched itself off and kept
// the values it was made with.
TEST_F(TeleportableTest, TracksMotionOnlyInTheMagicLandfillUnlessItIsTheHeros)
{
    struct Case {
        const char* name;
        ThemeId theme;
        bool hero;
        bool tracks;
    };
    const Case cases[] = {
        {"pickup in the landfill", ThemeId::MAGIC_LANDFILL, false, true},
        {"pickup in the mushroom caves", ThemeId::MUSHROOM, false, false},
        {"pickup in the hive", ThemeId::HIVE, false, false},
        {"hero in the mushroom caves", ThemeId::MUSHROOM, true, true},
        {"hero in the crystal core", ThemeId::CHRYSTAL_CORE, true, true},
        {"hero in the landfill", ThemeId::MAGIC_LANDFILL, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::Theme = c.theme;
        Teleportable& t = Mover({10.0f, 20.0f, 0.0f});
        t.isDelvar = c.hero;
        StepFixed(1);   // starts it
        t.GetObject().SetPosition(engine::Vec3{13.0f, 16.0f, 0.0f});
        StepFixed(1);
        if (c.tracks) {
            // The velocity is the distance covered in one step, not divided by time: 13 - 10 = 3
            // and 16 - 20 = -4.
            EXPECT_EQ(t.DefaultVelocity.x, 3.0f);
            EXPECT_EQ(t.DefaultVelocity.y, -4.0f);
            EXPECT_EQ(t.LastPosition.x, 13.0f);
            // Counts up once per step while no portal touches the object, hence 2 after two steps.
            EXPECT_EQ(t.TimeSinceMovingIntoPortal(), 2);
        } else {
            EXPECT_FALSE(t.IsEnabled());
            EXPECT_EQ(t.DefaultVelocity.x, 0.0f);
            EXPECT_EQ(t.LastPosition.x, 10.0f);
            EXPECT_EQ(t.TimeSinceMovingIntoPortal(), 0);
        }
        // Destroyed and stepped within the case, so the next one starts without this object.
        engine::Destroy(&t.GetObject());
        StepFixed(1);
    }
}

// The lookup climbs from the given object to its parents, so the collider child finds the hero's
// component. A rod on the way ends the search with no result, although the hero above it does own
// one.
TEST_F(TeleportableTest, NothingUnderAFishingRodIsTeleportable)
{
    PortalLinks::Get().isFishingRod = [](const engine::SceneObject& o) { return o.Name() == "fishing rod"; };
    engine::SceneObject& owner = world.CreateObject("hero");
    owner.AddComponent<Teleportable>();
    engine::SceneObject& rod = owner.CreateChild("fishing rod");
    engine::SceneObject& hooked = rod.CreateChild("hooked gem");
    engine::SceneObject& body = owner.CreateChild("colliders");
    engine::SceneObject& loose = world.CreateObject("loose");
    loose.AddComponent<Teleportable>();
    // The lookup must also find components on inactive objects.
    loose.SetActive(false);
    struct Case {
        const char* name;
        engine::SceneObject* object;
        bool teleportable;
    };
    const Case cases[] = {
        {"the hero's own collider object", &body, true},
        {"the rod", &rod, false},
        {"a gem on the rod", &hooked, false},
        {"an inactive object's own teleportable", &loose, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Teleportable* found = nullptr;
        EXPECT_EQ(Teleportable::TryGetTeleportable(*c.object, found), c.teleportable);
        EXPECT_EQ(found != nullptr, c.teleportable);
    }
}

// Gives the object one swap entry: in front it shows on Gems with order 7, behind a portal on
// Background with order 3.
class BehindLayersTest : public TeleportableTest {
protected:
    BehindLayersTest()
    {
        t = &Mover({0.0f, 0.0f, 0.0f}, "gem");
        renderer = &t->GetObject().AddComponent<engine::SpriteRenderer>();
        renderer->SetSortingLayerName("Gems");
        renderer->SetSortingOrder(7);
        t->renderersToChangeBehindPortal.emplace_back(renderer, "Background", 3);
    }
    Teleportable* t = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
    SavedLayerStore store;
};

TEST_F(BehindLayersTest, BehindTwiceThenFrontRestoresTheLayersBeforeTheFirstSwap)
{
    PortalBehind::ToggleTeleportableLayers(store, *t, true, 10);
    renderer->SetSortingOrder(99);   // changed while behind: not what is restored
    // A second swap behind must not save again, or the 99 would come back at the end instead of
    // the 7.
    PortalBehind::ToggleTeleportableLayers(store, *t, true, 11);
    EXPECT_EQ(renderer->SortingLayerName(), "Background");
    EXPECT_TRUE(t->IsUsingBehindPortalInteraction);
    PortalBehind::ToggleTeleportableLayers(store, *t, false, 12);
    EXPECT_EQ(renderer->SortingLayerName(), "Gems");
    EXPECT_EQ(renderer->SortingOrder(), 7);
    EXPECT_FALSE(t->IsUsingBehindPortalInteraction);
    // Restoring keeps the saved entry in the store; it isn't removed on the way to the front.
    EXPECT_EQ(store.Size(), 1u);
}

// Covers two refusals: nothing was saved to restore, and the restore came in step 5, the very step
// of the swap behind. Within one step, behind wins.
TEST_F(BehindLayersTest, FrontInTheSameStepOrWithoutABehindSwapDoesNothing)
{
    PortalBehind::ToggleTeleportableLayers(store, *t, false, 3);   // never swapped behind
    EXPECT_EQ(renderer->SortingLayerName(), "Gems");
    EXPECT_EQ(store.Size(), 0u);
    PortalBehind::ToggleTeleportableLayers(store, *t, true, 5);
    PortalBehind::ToggleTeleportableLayers(store, *t, false, 5);
    EXPECT_EQ(renderer->SortingLayerName(), "Background");
    EXPECT_TRUE(t->IsUsingBehindPortalInteraction);
}

TEST_F(BehindLayersTest, TheHeroSwapsItsFirstEntryThroughItsSortingService)
{
    FakePortalHero hero;
    t->isDelvar = true;
    t->player = &hero;
    // An entry with no renderer, which the swap has to pass over.
    t->renderersToChangeBehindPortal.emplace_back(nullptr, "Foreground", 40);
    PortalBehind::ToggleTeleportableLayers(store, *t, true, 1);
    EXPECT_EQ(hero.sortingLayer, "Background");
    EXPECT_EQ(hero.sortingOrder, 3);
    EXPECT_EQ(renderer->SortingLayerName(), "Gems");   // not set directly
    PortalBehind::ToggleTeleportableLayers(store, *t, false, 2);
    EXPECT_EQ(hero.sortingLayer, "Gems");
    EXPECT_EQ(hero.sortingOrder, 7);
}

TEST_F(BehindLayersTest, TheStoreDropsDestroyedTeleportables)
{
    PortalBehind::ToggleTeleportableLayers(store, *t, true, 1);
    ASSERT_EQ(store.Size(), 1u);
    engine::Destroy(&t->GetObject());
    StepFixed(1);
    // The store holds its entry until it is told to drop dead ones, so this call must follow the
    // step that completes the destruction.
    store.DropDestroyed();
    EXPECT_EQ(store.Size(), 0u);
}

TEST_F(TeleportableTest, DefaultArrivalTakesExactlyTheExitVelocity)
{
    Teleportable& t = Mover({0.0f, 0.0f, 0.0f});
    t.useDefaultTeleportBehaviour = true;
    int authored = 0;
    // Added before the first step on purpose: starting the component with the default behaviour on
    // clears listeners added earlier.
    t.onTeleport.Add([&authored](const Teleportable::OnTeleportData&) { ++authored; });
    StepFixed(1);
    // The default arrival needs only the velocity, so both teleporters may be null here.
    t.onTeleport.Invoke(Teleportable::OnTeleportData(nullptr, nullptr, {12.5f, -550.0f}));
    EXPECT_EQ(t.Body()->Velocity().x, 12.5f);
    EXPECT_EQ(t.Body()->Velocity().y, -550.0f);
    EXPECT_EQ(t.DefaultVelocity.y, -550.0f);
    EXPECT_EQ(authored, 0);   // the default replaced the authored listeners
}

TEST_F(TeleportableTest, APushOverridesTheVelocityAndLettingGoRestoresTheFlags)
{
    Teleportable& t = Mover({0.0f, 0.0f, 0.0f});
    t.useDefaultTeleportBehaviour = true;
    // The flags are stored at the moment of enabling, so the component is switched off and on
    // again after the default behaviour was chosen.
    t.SetEnabled(false);
    t.SetEnabled(true);   // enabling stores the flags
    // A push forces both flags off, so neither the body nor the default arrival can replace the
    // pushed velocity.
    t.ProcessOverrideTeleportableVel(true, {30.0f, 4.0f});
    EXPECT_EQ(t.CurrentVelocity.x, 30.0f);
    EXPECT_FALSE(t.GetVelocityFromBody());
    EXPECT_FALSE(t.UseDefaultTeleportBehaviour());
    t.ProcessOverrideTeleportableVel(false, {0.0f, 0.0f});
    EXPECT_TRUE(t.GetVelocityFromBody());
    EXPECT_TRUE(t.UseDefaultTeleportBehaviour());
}

}   // namespace
