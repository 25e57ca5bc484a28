/*
 * Drives built portal pairs by handing colliders straight to the teleporter, masker and behind
 * triggers, with no physics overlap needed. A contact that passes moves the object at once and
 * marks it as teleporting; the arrival, which sets the exit velocity, follows some fixed steps
 * later. The stage timer is set by hand because teleports, masks and layer swaps compare step
 * numbers with it. Tests that loop over cases destroy their objects and step before the next case,
 * so a pending arrival can't leak into it.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "stage/portals/PortalBehind.hpp"
#include "stage/portals/PortalFixture.hpp"
#include "stage/portals/PortalLinks.hpp"
#include "foundation/assets/PoolTestSupport.hpp"

namespace {

class TeleporterTest : public PortalTest {
protected:
    // Supplies the timer that teleports are stamped with and the store in which swapped layers are
    // saved.
    TeleporterTest() { stage = &world.CreateObject("Stage Controller").AddComponent<StageController>(); }

    // Floor portal A (ends at editor tiles 2 and 2 + width), paired with portal B of the given turn.
    Pair FloorInto(Level& level, int outRotation, int inWidth = 4, int outWidth = 4)
    {
        PortalEnd& a1 = End(level, 2, 4, 0);
        PortalEnd& a2 = End(level, 2 + inWidth, 4, 0);
        // A ceiling walks left and a floor right: start each from the end its walk leaves.
        const bool left = outRotation == 180;
        // With a width of 4, a ceiling starts at tile 16 and ends at 12, while the other turns
        // start at 12 and end at 16.
        PortalEnd& b1 = End(level, left ? 12 + outWidth : 12, 4, outRotation);
        PortalEnd& b2 = End(level, left ? 12 : 12 + outWidth, 4, outRotation);
        return Connect(level, a1, a2, b1, b2);
    }

    // The object's offset from a teleporter, placed there.
    Teleportable& At(Teleporter& tp, engine::Vec2 offset, engine::Vec2 velocity)
    {
        const engine::Vec3 p = tp.GetObject().Position();
        Teleportable& t = Mover({p.x + offset.x, p.y + offset.y, 0.0f});
        // Makes the teleporter read the velocity given here; the body's own is still zero.
        t.getVelocityFromBody = false;
        t.CurrentVelocity = engine::Vec3{velocity.x, velocity.y, 0.0f};
        return t;
    }

    engine::Vec2 OffsetFrom(const Teleporter& tp, const Teleportable& t) const
    {
        const engine::Vec3 a = t.GetObject().Position();
        const engine::Vec3 b = tp.GetObject().Position();
        return {a.x - b.x, a.y - b.y};
    }

    StageController* stage = nullptr;
};

// The depth below the teleporter must be greater than the threshold: with a threshold of 4, a
// depth of 4 stays and 4.01 passes. A negative depth means above the teleporter, where even a fast
// fall doesn't pass yet.
TEST_F(TeleporterTest, AnObjectExactlyAtItsThresholdDoesNotPass)
{
    Level& level = Room();
    Pair pair = FloorInto(level, 0);
    struct Case {
        const char* name;
        float below;
        bool passes;
    };
    const Case cases[] = {{"at the threshold", 4.0f, false}, {"just past it", 4.01f, true}, {"above the teleporter", -1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Teleportable& t = At(pair.In(), {0.0f, -c.below}, {0.0f, -100.0f});
        t.entranceThresholdDown = 4;
        pair.In().ProcessContact(ColliderOf(t));
        EXPECT_EQ(t.IsTeleporting, c.passes);
        // The count is cleared by the movement towards the portal, before the threshold decides
        // anything.
        EXPECT_EQ(t.TimeSinceMovingIntoPortal(), 0);   // moving in, whether or not it passed
        engine::Destroy(&t.GetObject());
        StepFixed(3);
    }
}

// With no velocity at all, the hero's facing stands in for movement. The entry wall faces left, so
// a hero facing right looks into it and passes, while one facing left stays.
TEST_F(TeleporterTest, AHeroFacingIntoAWallPortalPassesStandingStill)
{
    Level& level = Room();
    PortalEnd& a1 = End(level, 10, 8, 90);   // a wall facing left walks up
    PortalEnd& a2 = End(level, 10, 4, 90);
    PortalEnd& b1 = End(level, 2, 4, 270);   // a wall facing right walks down
    PortalEnd& b2 = End(level, 2, 8, 270);
    Pair pair = Connect(level, a1, a2, b1, b2);
    for (bool facingRight : {true, false}) {
        SCOPED_TRACE(facingRight ? "facing in" : "facing away");
        FakePortalHero hero;
        hero.facingLeft = !facingRight;
        Teleportable& t = At(pair.In(), {1.0f, 0.0f}, {0.0f, 0.0f});
        t.isDelvar = true;
        t.player = &hero;
        // Keeps the measured motion at zero, so only the facing can decide.
        t.LastPosition = t.GetObject().Position();
        pair.In().ProcessContact(ColliderOf(t));
        EXPECT_EQ(t.IsTeleporting, facingRight);
        // The object goes first and the steps follow while the hero is still in scope, since the
        // object holds a plain pointer to it.
        engine::Destroy(&t.GetObject());
        StepFixed(3);
    }
}

// A fall into a floor leaves another floor upwards, and a slow one is raised to a minimum: 100
// becomes 550, while 700 stays 700. Out of a ceiling the fall goes on downwards, and 100 is raised
// to 150. The sideways speed is kept in each of these turns.
TEST_F(TeleporterTest, ExitVelocitiesAndOffsetsFollowThePairsTurn)
{
    struct Case {
        const char* name;
        int outRotation;
        int inWidth;
        int outWidth;
        engine::Vec2 offset;     // from the in teleporter
        engine::Vec2 velocity;
        engine::Vec2 exitOffset; // from the out teleporter
        engine::Vec2 exitVelocity;
    };
    const Case cases[] = {
        {"floor to floor, slow fall", 0, 4, 4, {10.0f, -2.0f}, {0.0f, -100.0f}, {10.0f, -2.0f}, {0.0f, 550.0f}},
        {"floor to floor, fast fall", 0, 4, 4, {0.0f, -2.0f}, {3.0f, -700.0f}, {0.0f, -2.0f}, {3.0f, 700.0f}},
        {"floor to ceiling keeps the offset and falls on", 180, 4, 4, {10.0f, -2.0f}, {5.0f, -100.0f}, {10.0f, 2.0f}, {5.0f, -150.0f}},
        {"wide floor into a narrow one", 0, 8, 4, {28.0f, -2.0f}, {0.0f, -100.0f}, {12.0f, -2.0f}, {0.0f, 550.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level& level = Room();
        Pair pair = FloorInto(level, c.outRotation, c.inWidth, c.outWidth);
        // Started away from the portal; the default arrival takes the exit velocity.
        Teleportable& t = Mover({1000.0f, 1000.0f, 0.0f});
        // Chosen before the step below, because the default arrival is hooked up when the
        // component starts.
        t.useDefaultTeleportBehaviour = true;
        StepFixed(1);
        t.getVelocityFromBody = false;
        // Set after the start step, so that step can't overwrite it.
        t.CurrentVelocity = engine::Vec3{c.velocity.x, c.velocity.y, 0.0f};
        t.GetObject().SetPosition(engine::Vec3{pair.In().GetObject().Position().x + c.offset.x,
                                               pair.In().GetObject().Position().y + c.offset.y, 0.0f});
        pair.In().ProcessContact(ColliderOf(t));
        ASSERT_TRUE(t.IsTeleporting);
        // Read before any step: the object has already been moved when the contact returns.
        const engine::Vec2 q = OffsetFrom(pair.Out(), t);
        EXPECT_NEAR(q.x, c.exitOffset.x, 1e-3f);
        // In the wide case 28 comes out as 12. That is not a scaling by the widths, which would
        // give 14.
        EXPECT_NEAR(q.y, c.exitOffset.y, 1e-3f);
        // Lets the arrival happen; only then does the body take the exit velocity.
        StepFixed(3);
        EXPECT_FALSE(t.IsTeleporting);
        EXPECT_NEAR(t.Body()->Velocity().x, c.exitVelocity.x, 1e-3f);
        EXPECT_NEAR(t.Body()->Velocity().y, c.exitVelocity.y, 1e-3f);
        engine::Destroy(&t.GetObject());
        // Takes the portals along with the room, because the next case builds its own in the same
        // place.
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

TEST_F(TeleporterTest, TheArrivalFollowsTwoFixedStepsAfterTheMove)
{
    Level& level = Room();
    Pair pair = FloorInto(level, 0);
    Teleportable& t = At(pair.In(), {0.0f, -2.0f}, {0.0f, -100.0f});
    std::vector<std::string> events;
    t.onTeleportMove.Add([&](const Teleportable::OnTeleportData&) { events.push_back("move"); });
    t.onTeleport.Add([&](const Teleportable::OnTeleportData& d) {
        events.push_back("arrive");
        EXPECT_EQ(d.inTeleporter, &pair.In());
        EXPECT_EQ(d.outTeleporter, &pair.Out());
    });
    // Any recognisable number would do; it has to show up as the time of the teleport.
    stage->m_Timer = 40;
    pair.In().ProcessContact(ColliderOf(t));
    // The move listeners run inside the contact call, before any fixed step.
    EXPECT_EQ(events, std::vector<std::string>{"move"});
    EXPECT_EQ(t.TimeLastTeleported, 40);
    StepFixed(1);
    // One step is too early for the arrival.
    EXPECT_EQ(events.size(), 1u);
    StepFixed(2);
    ASSERT_GE(events.size(), 2u);   // still falling in at the exit, it may pass again
    EXPECT_EQ(events[1], "arrive");
}

// The hero's fall is stopped only when leaving by a ceiling. The grant of invincibility depends on
// the hero instead: one who is already invincible gets no new one, so the recorded steps stay 0.
// The jump release, the reset of the teleport time and the dig happen in each case.
TEST_F(TeleporterTest, TheHerosRulesDependOnTheExit)
{
    struct Case {
        const char* name;
        int outRotation;
        bool alreadyInvincible;
        int verticalStops;
        int invincibleSteps;
        float digWidth;
    };
    const Case cases[] = {
        {"out of a ceiling", 180, false, 1, Teleporter::kHeroInvincibleSteps, 24.0f},
        {"out of a ceiling while invincible", 180, true, 1, 0, 24.0f},
        {"out of a floor", 0, false, 0, Teleporter::kHeroInvincibleSteps, 24.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level& level = Room();
        Pair pair = FloorInto(level, c.outRotation);
        FakePortalHero hero;
        hero.invincible = c.alreadyInvincible;
        Teleportable& t = At(pair.In(), {0.0f, -2.0f}, {0.0f, -100.0f});
        t.isDelvar = true;
        t.player = &hero;
        pair.In().ProcessContact(ColliderOf(t));
        ASSERT_TRUE(t.IsTeleporting);
        EXPECT_TRUE(hero.jumpReleased);
        EXPECT_TRUE(hero.teleportReset);
        EXPECT_EQ(hero.verticalStops, c.verticalStops);
        EXPECT_EQ(hero.invincibleSteps, c.invincibleSteps);
        if (c.invincibleSteps) { EXPECT_FALSE(hero.invincibleFlash); }
        ASSERT_EQ(hero.digs.size(), 1u);
        // One square of 24 by 24 is dug, whichever way the exit faces.
        EXPECT_EQ(hero.digs[0].x, c.digWidth);
        EXPECT_EQ(hero.digs[0].y, 24.0f);
        StepFixed(3);
        engine::Destroy(&t.GetObject());
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
}

// Uses the same offset and fall with which the hero passes in the rules test above, so the gear
// alone explains why nothing happens.
TEST_F(TeleporterTest, TheHeroOnAMobileGearIsLeftToTheGear)
{
    Level& level = Room();
    Pair pair = FloorInto(level, 0);
    FakePortalHero hero;
    hero.onMobileGear = true;
    Teleportable& t = At(pair.In(), {0.0f, -2.0f}, {0.0f, -100.0f});
    t.isDelvar = true;
    t.player = &hero;
    const engine::Vec3 before = t.GetObject().Position();
    pair.In().ProcessContact(ColliderOf(t));
    EXPECT_FALSE(t.IsTeleporting);
    EXPECT_EQ(t.GetObject().Position().x, before.x);
    EXPECT_EQ(t.GetObject().Position().y, before.y);
}

// A trash goon leaves a portal turned a right angle from its entry without the exit splash; out of
// a pair facing the same way, or for anything else, the splash comes.
TEST_F(TeleporterTest, ATrashGoonLeavesARightAngledPortalWithoutASplash)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bm_teleporter_splashes";
    std::filesystem::create_directories(dir);
    const std::vector<std::string> splashes = {"portal fx red small", "portal fx red big", "portal fx blue small",
                                               "portal fx blue big"};
    pooltest::PoolScope pool(world, dir, {"spark"});   // the theme's catalogue holds the splashes
    ASSERT_NE(pool.pool, nullptr);
    // Sums all four splashes, so the checks don't depend on which colour or size a portal picks.
    auto live = [&] {
        int n = 0;
        for (const std::string& name : splashes) n += pool.Live(name);
        return n;
    };
    // Goons are recognised through this hook; here the name of the object decides.
    PortalLinks::Get().isTrashGoon = [](const engine::SceneObject& object) { return object.Name() == "trash goon"; };
    struct Case {
        const char* name;
        const char* mover;
        int outRotation;
        int exitSplashes;
    };
    const Case cases[] = {
        {"a goon out of a wall", "trash goon", 90, 0},
        {"a goon floor to floor", "trash goon", 0, 1},
        {"a crate out of a wall", "crate", 90, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level& level = Room();
        PortalEnd& a1 = End(level, 2, 4, 0);
        PortalEnd& a2 = End(level, 6, 4, 0);
        const bool wall = c.outRotation == 90;
        // The wall exit runs from tile (14, 8) up to (14, 4), the floor exit from (12, 4) to (16,
        // 4).
        PortalEnd& b1 = End(level, wall ? 14 : 12, wall ? 8 : 4, c.outRotation);   // a wall facing left walks up
        PortalEnd& b2 = End(level, wall ? 14 : 16, 4, c.outRotation);
        Pair pair = Connect(level, a1, a2, b1, b2);
        const engine::Vec3 p = pair.In().GetObject().Position();
        Teleportable& t = Mover({p.x, p.y - 2.0f, 0.0f}, c.mover);
        t.getVelocityFromBody = false;
        t.CurrentVelocity = engine::Vec3{0.0f, -100.0f, 0.0f};
        int atArrival = -1;   // the first arrival's count (still falling in, it may pass again)
        // Counted inside the arrival, because a second pass during the later steps would add
        // splashes of its own. The exit splash must therefore be live before the listeners run.
        t.onTeleport.Add([&](const Teleportable::OnTeleportData&) {
            if (atArrival < 0) atArrival = live();
        });
        const int before = live();
        pair.In().ProcessContact(ColliderOf(t));
        ASSERT_TRUE(t.IsTeleporting);
        // Taken before any step, so it holds the entry splash but not yet the exit's.
        const int afterEntry = live();
        EXPECT_EQ(afterEntry, before + 1) << "the entry splashes for everyone";
        StepFixed(3);
        ASSERT_GE(atArrival, 0) << "arrived";
        EXPECT_EQ(atArrival - afterEntry, c.exitSplashes);
        engine::Destroy(&t.GetObject());
        engine::Destroy(&level.GetObject());
        StepFixed(1);
    }
    PortalLinks::Reset();
}

// A random exit is drawn from the level's other portals. One candidate still costs a draw; with
// none, no random number is used and the teleporter falls back on its own link.
TEST_F(TeleporterTest, ARandomExitWithNoOtherPortalKeepsThePairAndDrawsNothing)
{
    Level& level = Room();
    Pair pair = FloorInto(level, 0);
    // Only the pair's own two portals: the other one is a candidate, so there is one draw.
    Teleportable& t = At(pair.In(), {0.0f, -2.0f}, {0.0f, -100.0f});
    t.exitRandomPortalInLevel = true;
    {
        // Lives in its own block, so draws made by the steps that follow are not counted.
        engine::RandomDrawRecorder draws;
        pair.In().ProcessContact(ColliderOf(t));
        EXPECT_EQ(draws.Count(), 1);
    }
    StepFixed(3);
    // A level whose only portal is this one: the exit is the paired teleporter (none here), no draw.
    Level& lone = Room(20, 12, {0.0f, -400.0f}, "Level lone(0)");
    PortalEnd& c1 = End(lone, 2, 4, 0);
    End(lone, 6, 4, 0);
    lone.BuildPortals();
    Teleporter& single = *c1.DATA.teleporter;
    Teleportable& u = At(single, {0.0f, -2.0f}, {0.0f, -100.0f});
    u.exitRandomPortalInLevel = true;
    engine::RandomDrawRecorder draws;
    single.ProcessContact(ColliderOf(u));
    EXPECT_EQ(draws.Count(), 0);
    // Offset and speed are those that pass elsewhere; only the missing partner holds the object
    // back.
    EXPECT_FALSE(u.IsTeleporting);   // no connection: it never passes
}

// Sets up an object at rest 20 above the entry floor portal, so it isn't moving in and may be
// masked or swapped behind. The timer starts at 100, which leaves room to date a teleport a few
// steps back.
class PortalMaskTest : public TeleporterTest {
protected:
    PortalMaskTest()
    {
        Level& level = Room();
        pair = FloorInto(level, 0);
        t = &At(pair.In(), {0.0f, 20.0f}, {0.0f, 0.0f});
        sprite = &t->GetObject().AddComponent<engine::SpriteRenderer>();
        sprite->SetSortingLayerName("Gems");
        t->mainMaskedSprite = sprite;
        t->isDynamicallyMasked = true;
        t->renderersToChangeBehindPortal.emplace_back(sprite, "Background", 2);
        stage->m_Timer = 100;
    }
    PortalMasker& MaskerIn() { return *pair.In().m_PortalMasker; }
    PortalMasker& MaskerOut() { return *pair.Out().m_PortalMasker; }
    PortalBehind& Entrance()
    {
        // The trigger is a child of the portal's first end and is found by name, so this works
        // only once the portals are built.
        return *pair.a1->GetObject().FindChild(PortalEnd::kBehindEntranceName)->GetComponent<PortalBehind>();
    }
    int CountChildren(const engine::SceneObject& o, std::string_view name)
    {
        int n = 0;
        // Looks at direct children only.
        for (int i = 0; i < o.ChildCount(); ++i) n += o.Child(i)->Name() == name ? 1 : 0;
        return n;
    }
    Pair pair{};
    Teleportable* t = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
};

// The masker marks the object for the current step, and the behind trigger refuses a swap while
// that mark is fresh. Without the mark the same call swaps the layers and leaves the sprite
// unmasked.
TEST_F(PortalMaskTest, TheMaskZoneBlocksABehindSwapInTheSameStep)
{
    for (bool inZone : {true, false}) {
        SCOPED_TRACE(inZone ? "in the mask zone" : "outside it");
        sprite->SetSortingLayerName("Gems");
        // A new step for each case, so a mark from the previous one no longer counts.
        ++stage->m_Timer;
        if (inZone) MaskerIn().ProcessTeleportableInTrigger(ColliderOf(*t));
        Entrance().ProcessTeleportableInTrigger(ColliderOf(*t), true);
        EXPECT_EQ(sprite->SortingLayerName(), inZone ? "Gems" : "Background");
        EXPECT_EQ(sprite->GetMaskInteraction(), inZone ? engine::MaskInteraction::VISIBLE_OUTSIDE_MASK : engine::MaskInteraction::NONE);
        if (inZone) {
            // Leaving has to come in a later step: a switch-off in the step of the switch-on would
            // keep the sprite masked and spoil the second case.
            ++stage->m_Timer;
            MaskerIn().ProcessTeleportableExit(ColliderOf(*t));
        }
    }
}

// The teleport is dated 98 with the timer at 100, so 2 steps have passed. That must be more than
// the delay: 3 and 2 still block the swap, 1 allows it.
TEST_F(PortalMaskTest, BehindSwapsWaitOutThePostTeleportDelay)
{
    struct Case {
        int delay;
        bool swapped;
    };
    // The case that swaps comes last, so its saved layers can't affect the ones that are refused.
    for (const Case& c : {Case{3, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.delay);
        sprite->SetSortingLayerName("Gems");
        t->TimeLastTeleported = stage->m_Timer - 2;
        t->postTeleportDelay = c.delay;
        Entrance().Queue(ColliderOf(*t), true);
        Entrance().ProcessQueue();
        EXPECT_EQ(sprite->SortingLayerName(), c.swapped ? "Background" : "Gems");
        // The queue is emptied even when the swap was refused; a refused entry is not retried.
        EXPECT_EQ(Entrance().QueuedCount(), 0u);
    }
}

TEST_F(PortalMaskTest, AnObjectMovingIntoThePortalIsNotSwappedBehind)
{
    // Downwards is into a floor portal. At rest, the same call would swap the object.
    t->CurrentVelocity = engine::Vec3{0.0f, -50.0f, 0.0f};
    Entrance().ProcessTeleportableInTrigger(ColliderOf(*t), true);
    EXPECT_EQ(sprite->SortingLayerName(), "Gems");
}

TEST_F(PortalMaskTest, AnObjectWithoutBehindRenderersIsNeverSwapped)
{
    t->renderersToChangeBehindPortal.clear();
    Entrance().ProcessTeleportableInTrigger(ColliderOf(*t), true);
    EXPECT_FALSE(t->IsUsingBehindPortalInteraction);
    // Nothing may be saved either, or the store would hold an entry with no layers to restore.
    EXPECT_EQ(stage->SavedLayerDatasPerTeleportable().Size(), 0u);
}

// Only the entry masker is called, yet its partner must get the mask too. The second call must
// find the existing masks and add none.
TEST_F(PortalMaskTest, PermanentMasksAreMadeOnceInBothPortals)
{
    t->additionalPermanentMasks.push_back({"glow", "Gems", {1, 5}});
    MaskerIn().ProcessTeleportableInTrigger(ColliderOf(*t));
    MaskerIn().ProcessTeleportableInTrigger(ColliderOf(*t));
    for (PortalMasker* m : {&MaskerIn(), &MaskerOut()}) {
        EXPECT_EQ(m->PermanentMaskNames(), std::vector<std::string>{"glow"});
        EXPECT_EQ(CountChildren(m->GetObject(), "glow permanent mask"), 1);
    }
}

// While a ring is set on the teleporter, switching off has no effect: the sprite stays masked and
// the object's own mask stays active.
TEST_F(PortalMaskTest, ABookRingKeepsItsPortalsMasked)
{
    engine::SceneObject& ring = world.CreateObject("magic book ring");
    pair.In().MagicBookCircle = &ring;
    t->hasDynamicMask = true;
    MaskerIn().ToggleMask(*t, true);
    engine::SceneObject* mask = MaskerIn().DynamicMaskFor(*t);
    ASSERT_NE(mask, nullptr);
    // The mask is named after the object it belongs to, here the default name of Mover.
    EXPECT_EQ(mask->Name(), "mover mask");
    // Without a new step the sprite would stay masked anyway, and the check would say nothing
    // about the ring.
    ++stage->m_Timer;
    MaskerIn().ToggleMask(*t, false);
    EXPECT_EQ(sprite->GetMaskInteraction(), engine::MaskInteraction::VISIBLE_OUTSIDE_MASK);
    EXPECT_TRUE(mask->ActiveSelf());
    // Without the ring the same switch-off unmasks.
    MaskerOut().ToggleMask(*t, true);
    ++stage->m_Timer;
    MaskerOut().ToggleMask(*t, false);
    EXPECT_EQ(sprite->GetMaskInteraction(), engine::MaskInteraction::NONE);
}

// Follows an object seen by both portals in one step. The sprite's masking is shared, so the late
// switch-off must not undo it, but each masker owns a separate mask and hides just its own.
TEST_F(PortalMaskTest, ASwitchOffInTheSameStepKeepsTheSpritesMaskedButHidesTheOwnMask)
{
    t->hasDynamicMask = true;
    MaskerOut().ToggleMask(*t, true);
    MaskerIn().ToggleMask(*t, true);
    MaskerIn().ToggleMask(*t, false);
    EXPECT_EQ(sprite->GetMaskInteraction(), engine::MaskInteraction::VISIBLE_OUTSIDE_MASK);
    EXPECT_FALSE(MaskerIn().DynamicMaskFor(*t)->ActiveSelf());
    EXPECT_TRUE(MaskerOut().DynamicMaskFor(*t)->ActiveSelf());
}

// A template that can't be found yields no mask object and no child, and a repeated switch-on must
// get through the same way.
TEST_F(PortalMaskTest, AMissingMaskTemplateLeavesMaskingOff)
{
    MaskerIn().SpriteMask_prefab = "no such mask";
    // Asks for an own mask; without this the template would not be needed at all.
    t->hasDynamicMask = true;
    MaskerIn().ToggleMask(*t, true);
    EXPECT_EQ(MaskerIn().DynamicMaskFor(*t), nullptr);
    MaskerIn().ToggleMask(*t, true);   // logged once, never built
    EXPECT_EQ(MaskerIn().GetObject().ChildCount(), 0);
}

}   // namespace
