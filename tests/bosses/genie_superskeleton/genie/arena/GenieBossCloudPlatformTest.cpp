// The genie arena's cloud blocks: the crumble (40 steps, or 120 with the camera's long warning),
// the 100 steps gone, coming back, strikes with and without a boss part inside, electric and storm
// warnings, the bottom-exit, side and corner marks, disabling, and the long warning after an
// upward pan into the room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/framework/BossDeathControl.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/Level.hpp"
#include "stage/StageController.hpp"
#include "terrain/ObjectImporter.hpp"
#include "foundation/effects/sprites/Throb.hpp"

namespace {

using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossArenaTemplates;
using Cloud = Enemies::Genie_Boss::GenieBossCloudPlatform;
using Enemies::Genie_Boss::GenieBossPartSlot;
using Enemies::Genie_Boss::GenieBossPartSlotGroup;
using S = Cloud::STATE;
using RT = GenieBoss::ROOM_TYPE;

// The room stands away from the world origin so that mixing up room-local and world coordinates
// shows. The local point (258, -330), for instance, is (-2242, -682) in the world.
const engine::Vec3 kOrigin{-2500.0f, -352.0f, 0.0f};

// Each test gets one room of 33 by 22 cells. Clouds are placed by room-local points whose y runs
// negative downwards, are driven through their public calls, and are then watched one fixed step
// at a time.
class GenieBossCloudPlatformTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        GenieBossArenaTemplates::Register();
        engine::SceneObject& o = world.CreateObject("genie_boss_2_alt");
        o.SetPosition(kOrigin);
        room = &o.AddComponent<Level>();
        room->m_LevelName = "genie_boss_2_alt";
        room->m_Width = 33;
        room->m_Height = 22;
        room->CreateGrid(33, 22);
    }
    // A cloud of the shipped template at a room-local point, joined to the room.
    Cloud& MakeCloud(engine::Vec2 local, Level* in = nullptr, int width = 16)
    {
        // Without an explicit room the cloud goes into the fixture's own.
        Level& r = in ? *in : *room;
        engine::SceneObject& o = engine::Templates::Instantiate(Cloud::kTemplate, {}, &r.GetObject());
        o.SetPosition(r.GetObject().Position() + engine::Vec3{local.x, local.y, 0.0f});
        Cloud& c = *o.GetComponent<Cloud>();
        // Position and width are both final before the cloud joins, so whatever the join works out
        // from them sees the real values.
        c.width = width;
        c.JoinLevel(r);
        return c;
    }
    // Looks at the collision object's own active flag rather than the cloud's state, so the tests
    // can check the two against each other.
    bool Solid(const Cloud& c) const { return c.solidCollision->ActiveSelf(); }
    std::string Anim(const Cloud& c) const { return c.animated->GetCurrentAnimation(); }

    Level* room = nullptr;
};

// Both warnings run through the same two loops: one counts steps from the warning to the cloud
// being gone, the other from there until it is back. Events are recorded at the first step on
// which they are seen; -1 means not yet, and fails the comparison if it is never replaced.
TEST_F(GenieBossCloudPlatformTest, ACloudCrumbles40StepsAfterItsWarningOr120WithTheLongWarningAndComesBack100Later)
{
    struct Case {
        const char* what;
        bool increased;
        // Steps counted from the start of the warning. The shake step is compared only for the
        // long warning.
        int blockSlotsAt, hideAt, shakeAt;
        const char* warningAnim;
    };
    const Case cases[] = {
        {"ordinary warning", false, 20, 40, 1, "telegraph_disappear"},
        {"the camera's long warning: no warning picture, a late shake", true, 100, 120, 80, "idle"},
    };
    for (const Case& k : cases) {
        Cloud& c = MakeCloud({258.0f, -330.0f});   // over the bottom exit
        ASSERT_TRUE(c.IsAtLevelBottomExit()) << k.what;
        // A single slot is attached by hand so that its closing and reopening can be followed
        // along with the cloud.
        engine::SceneObject& g = world.CreateObject("slots", &c.GetObject());
        auto& group = g.AddComponent<GenieBossPartSlotGroup>();
        group.partSlots = {GenieBossPartSlot{}};
        c.slotGroup = &group;
        // The long warning is set on the room, not on the cloud. The cloud has to be one over the
        // bottom exit to receive it, which is why that mark is asserted first.
        if (k.increased) Cloud::SetCrumbleTimeToBlocksAtBottom(*room, true);
        c.TelegraphHidden(c.IncreasedTelegraphTime());
        EXPECT_EQ(Anim(c), k.warningAnim) << k.what;
        int blockedAt = -1, hiddenAt = -1, shakeAt = -1;
        // The limit of 130 leaves ten steps beyond the longest warning, so a late crumble is
        // reported with its actual step instead of as -1.
        for (int t = 1; t <= 130 && hiddenAt < 0; ++t) {
            StepFixed();
            // The slot closes 20 steps before the cloud goes in both cases: 20 against 40, and 100
            // against 120.
            if (blockedAt < 0 && !group.partSlots[0].IsActive()) blockedAt = t;
            if (shakeAt < 0 && c.shake->IsShaking()) shakeAt = t;
            if (c.State() == S::HIDDEN) hiddenAt = t;
        }
        EXPECT_EQ(blockedAt, k.blockSlotsAt) << k.what;
        EXPECT_EQ(hiddenAt, k.hideAt) << k.what;
        if (k.increased) {
            EXPECT_EQ(shakeAt, k.shakeAt) << k.what;
        }
        EXPECT_FALSE(Solid(c)) << k.what;
        // The first bottom cloud to go ends the long warning for all of them.
        EXPECT_FALSE(c.IncreasedTelegraphTime()) << k.what;
        int backAt = -1;
        // Counting restarts at the step the cloud vanished. Reappearing is due after 100 steps,
        // and the limit of 160 leaves up to 60 more for the appearing state to end in idle.
        for (int t = 1; t <= 160 && c.State() != S::IDLE; ++t) {
            StepFixed();
            if (backAt < 0 && c.State() == S::APPEAR) backAt = t;
        }
        EXPECT_EQ(backAt, Cloud::HiddenTimeFrames) << k.what;
        EXPECT_EQ(c.State(), S::IDLE) << k.what;
        EXPECT_TRUE(Solid(c)) << k.what;
        // The slot that closed during the warning has to open again with the cloud, or parts could
        // no longer use it.
        EXPECT_TRUE(group.partSlots[0].IsActive()) << k.what;
        // Removed at once because the next case puts its cloud at the same point, and the
        // room-wide warning would reach a leftover one too.
        engine::DestroyImmediate(&c.GetObject());
    }
}

// The outcome of a strike depends on the state and on whether a slot is occupied. Empty idle or
// crumbling clouds vanish immediately, an occupied one gets the crumble warning first, and the
// electrified, gone and disabled states stay as they are.
TEST_F(GenieBossCloudPlatformTest, AStrikeVanishesACloudAtOnceWarnsOneHoldingAPartAndNeverBreaksAnElectrifiedOrGoneOne)
{
    struct Case {
        const char* what;
        S from;
        bool partInside;
        S after;
    };
    const Case cases[] = {
        {"idle, empty", S::IDLE, false, S::HIDDEN},
        {"idle, a part inside", S::IDLE, true, S::TELEGRAPH_HIDDEN},
        {"crumbling, empty", S::TELEGRAPH_HIDDEN, false, S::HIDDEN},
        {"crumbling, a part inside: the warning runs on", S::TELEGRAPH_HIDDEN, true, S::TELEGRAPH_HIDDEN},
        {"electrified", S::ELECTROCUTE, false, S::ELECTROCUTE},
        {"gone", S::HIDDEN, false, S::HIDDEN},
        {"disabled", S::DISABLED, false, S::DISABLED},
    };
    for (const Case& k : cases) {
        Cloud& c = MakeCloud({100.0f, -100.0f});
        engine::SceneObject& g = world.CreateObject("slots", &c.GetObject());
        auto& group = g.AddComponent<GenieBossPartSlotGroup>();
        group.partSlots = {GenieBossPartSlot{}};
        // The occupied flag on the slot is all that stands for a boss part here; no part object is
        // created.
        group.partSlots[0].occupied = k.partInside;
        c.slotGroup = &group;
        switch (k.from) {
        case S::TELEGRAPH_HIDDEN: c.TelegraphHidden(false); break;
        // A warning of one step followed by a strike of 500 puts the cloud in the electrified
        // state well before the hit and keeps it there.
        case S::ELECTROCUTE: c.TelegraphElectrocute(1, 500); break;
        case S::HIDDEN: c.Hidden(false); break;
        case S::DISABLED: c.Disable(false); break;
        default: break;
        }
        // Five steps are enough to get past the one-step electric warning, yet few enough to stay
        // inside the 40-step crumble and the 100 steps gone.
        StepFixed(5);
        const int timerBefore = c.StateTimerFrames();
        c.OnHit(Destructible::HitData{});
        EXPECT_EQ(c.State(), k.after) << k.what;
        // The state alone cannot tell a continuing warning from a restarted one, so the timer is
        // compared as well. A restart would let repeated strikes keep an occupied cloud from ever
        // crumbling.
        if (k.from == k.after && k.from == S::TELEGRAPH_HIDDEN) {
            EXPECT_EQ(c.StateTimerFrames(), timerBefore) << k.what;
        }
        engine::DestroyImmediate(&c.GetObject());
    }
}

TEST_F(GenieBossCloudPlatformTest, AnElectricWarningBringsAGoneCloudBackAndElectrifiesItForItsLength)
{
    Cloud& c = MakeCloud({100.0f, -100.0f});
    // Starting from a gone cloud shows that the electric warning overrides the hidden time instead
    // of waiting for it to run out.
    c.Hidden(true);
    ASSERT_FALSE(Solid(c));
    // The first number is the warning's length and the second the strike's: electrified at step
    // 70, idle again at 70 + 50 = 120.
    c.TelegraphElectrocute(70, 50);
    EXPECT_EQ(c.State(), S::TELEGRAPH_ELECTROCUTE);
    EXPECT_TRUE(Solid(c));
    EXPECT_TRUE(c.shake->IsShaking());
    int electrifiedAt = -1, idleAt = -1;
    for (int t = 1; t <= 200 && idleAt < 0; ++t) {
        StepFixed();
        // The inner checks run once, on the step the strike begins. The cloud is solid during the
        // warning, but during the strike the solid collision is off and the attack trigger is on.
        if (electrifiedAt < 0 && c.State() == S::ELECTROCUTE) {
            electrifiedAt = t;
            EXPECT_FALSE(Solid(c));
            EXPECT_TRUE(c.electrocuteAttackTrigger->ActiveSelf());
            EXPECT_TRUE(c.electricityOverlay->GetSpriteRenderer()->IsEnabled());
        }
        // Idle counts only after the strike has been seen, so falling back to idle during the
        // warning would not pass as its end.
        if (electrifiedAt > 0 && c.State() == S::IDLE) idleAt = t;
    }
    EXPECT_EQ(electrifiedAt, 70);
    EXPECT_EQ(idleAt, 120);
    EXPECT_TRUE(Solid(c));
    EXPECT_FALSE(c.electrocuteAttackTrigger->ActiveSelf());
}

// The room type passed with the storm decides two things: whether a cloud over the bottom exit is
// warned at all, and how long the strike lasts. The warning's length is the same in all the warned
// cases.
TEST_F(GenieBossCloudPlatformTest, TheStormElectrifiesAt138AndSparesTheBottomExitOutsideTheCageRooms)
{
    struct Case {
        const char* what;
        engine::Vec2 at;
        RT room;
        bool warned;
        int electrocuteFrames;
    };
    const Case cases[] = {
        {"an ordinary cloud", {100.0f, -100.0f}, RT::two_arms, true, 50},
        {"over the bottom exit, ordinary room", {258.0f, -330.0f}, RT::two_arms, false, 0},
        {"over the bottom exit, locked cage room", {258.0f, -330.0f}, RT::cage_locked, true, 50},
        {"the unlocked cage room's shorter strike", {100.0f, -100.0f}, RT::cage_unlocked, true, 40},
    };
    for (const Case& k : cases) {
        Cloud& c = MakeCloud(k.at);
        c.TelegraphStorm(k.room);
        EXPECT_EQ(c.State() == S::TELEGRAPH_STORM, k.warned) << k.what;
        // A spared cloud has no countdown to follow, so its strike length of 0 is never compared.
        // It is still destroyed before moving on, as the warned ones are.
        if (!k.warned) {
            engine::DestroyImmediate(&c.GetObject());
            continue;
        }
        // The strike's length is already fixed when the warning starts, so it can be read before
        // any step has run.
        EXPECT_EQ(c.CurElectrocuteDurationFrames(), k.electrocuteFrames) << k.what;
        int at = -1;
        bool barShownEarly = false;
        for (int t = 1; t <= 140 && at < 0; ++t) {
            StepFixed();
            // The bar must stay hidden through step 89. Whether it shows from step 90 on is not
            // checked here.
            if (t < 90 && c.TelegraphStormShowsBar()) barShownEarly = true;
            if (c.State() == S::ELECTROCUTE) at = t;
        }
        EXPECT_EQ(at, Cloud::StormTelegraphDurationFrames) << k.what;
        EXPECT_FALSE(barShownEarly) << k.what;
        engine::DestroyImmediate(&c.GetObject());
    }
}

// Marks depend on position, cloud width and room height together. The point (258, -330) is the
// exit for a 16-wide cloud in a room 22 high, but a width of 24 or a height of 20 takes the mark
// away.
TEST_F(GenieBossCloudPlatformTest, OnlyNarrowCloudsOfTheArenasRoomHeightAreMarkedAsExitSideOrCorner)
{
    struct Case {
        const char* what;
        engine::Vec2 at;
        int width;
        int roomHeight;
        // At most one of the three is expected for a cloud; all false means an ordinary one.
        bool exit, side, corner;
    };
    const Case cases[] = {
        {"over the exit", {258.0f, -330.0f}, 16, 22, true, false, false},
        {"beside the exit, left", {216.0f, -330.0f}, 16, 22, false, true, false},
        {"beside the exit, right", {312.0f, -330.0f}, 16, 22, false, true, false},
        {"bottom left corner", {88.0f, -300.0f}, 16, 22, false, false, true},
        {"top right corner", {440.0f, -100.0f}, 16, 22, false, false, true},
        {"middle of the room", {258.0f, -180.0f}, 16, 22, false, false, false},
        {"a wide cloud over the exit", {258.0f, -330.0f}, 24, 22, false, false, false},
        {"a room of another height", {258.0f, -330.0f}, 16, 20, false, false, false},
    };
    for (const Case& k : cases) {
        // Each case builds its own room because the height is part of what is tested. It shares
        // the fixture's origin, so the local points mean the same in both.
        engine::SceneObject& o = world.CreateObject("other room");
        o.SetPosition(kOrigin);
        Level& r = o.AddComponent<Level>();
        r.m_LevelName = "genie_boss_4_alt";
        r.m_Height = k.roomHeight;
        Cloud& c = MakeCloud(k.at, &r, k.width);
        EXPECT_EQ(c.IsAtLevelBottomExit(), k.exit) << k.what;
        EXPECT_EQ(c.IsAtLevelBottomExitSides(), k.side) << k.what;
        EXPECT_EQ(c.IsAtLevelCorner(), k.corner) << k.what;
        // The cloud was instantiated under this room's object, so the two are removed together.
        engine::DestroyImmediate(&o);
    }
}

// Disabled is a state that only Enable leaves. The four requests in between would each lead to a
// different state, so any one getting through would show.
TEST_F(GenieBossCloudPlatformTest, ADisabledCloudIgnoresEverythingButEnableAndTheDefeatFlashDisablesArenaClouds)
{
    Cloud& c = MakeCloud({100.0f, -100.0f});
    c.Disable(true);
    EXPECT_FALSE(Solid(c));
    c.TelegraphElectrocute(70, 50);
    c.TelegraphStorm(RT::cage_locked);
    c.Idle();
    c.Hidden(false);
    EXPECT_EQ(c.State(), S::DISABLED);
    c.Enable();
    // Enabling goes through the appearing state instead of straight to idle, and the cloud is
    // solid from that moment.
    EXPECT_EQ(c.State(), S::APPEAR);
    EXPECT_TRUE(Solid(c));

    // The defeat's flash clears the clouds only while the hero is in a genie arena room.
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    // The flash handler judges by the stage's current level, so the room is made current before
    // the event is raised.
    stage.m_CurrentLevel = room;
    // The ordinary room has to come first: once a flash has disabled the cloud it stays so, and a
    // later check that a flash leaves it alone would prove nothing.
    room->m_SpecialType = ::SpecialRoomType::NONE;
    BossDeathControl::OnFlashEvent.Invoke();
    EXPECT_EQ(c.State(), S::APPEAR);
    room->m_SpecialType = ::SpecialRoomType::GENIE_BOSS;
    BossDeathControl::OnFlashEvent.Invoke();
    EXPECT_EQ(c.State(), S::DISABLED);
}

TEST_F(GenieBossCloudPlatformTest, TheCamerasUpwardPanIntoTheRoomGivesOnlyItsBottomExitCloudsTheLongWarning)
{
    Cloud& exit = MakeCloud({258.0f, -330.0f});
    // Shares its x with the exit cloud and differs only in height, so it is the distance from the
    // room's bottom that keeps the long warning from it.
    Cloud& middle = MakeCloud({258.0f, -180.0f});
    // The call goes through the link interface that Level implements, not through Level itself.
    // Both clouds must have joined beforehand for the room to reach them.
    ILevelLink& link = *room;
    link.SetLongCloudWarning();
    EXPECT_TRUE(exit.IncreasedTelegraphTime());
    EXPECT_FALSE(middle.IncreasedTelegraphTime());
    // Standing on it now gives the long, silent warning.
    exit.TelegraphHidden(exit.IncreasedTelegraphTime());
    // Step 119 is the last of the long warning and step 120 the first with the cloud gone, which
    // pins the length from both sides.
    StepFixed(119);
    EXPECT_EQ(exit.State(), S::TELEGRAPH_HIDDEN);
    StepFixed();
    EXPECT_EQ(exit.State(), S::HIDDEN);
}

// A cloud component on a bare object lacks the collision child the template supplies. Joining must
// then report the object by name, leave the cloud uninitialised and keep it out of the room's
// list, so nothing later drives a half-built cloud.
TEST_F(GenieBossCloudPlatformTest, ACloudWithoutSolidCollisionIsNamedAndLeftInert)
{
    // Capturing has to start before the join, since that is when the message is written.
    engine::LogCapture log;
    engine::SceneObject& o = world.CreateObject("bare cloud", &room->GetObject());
    Cloud& c = o.AddComponent<Cloud>();
    c.JoinLevel(*room);
    EXPECT_TRUE(log.Contains("genie cloud platform 'bare cloud'"));
    EXPECT_FALSE(c.HasInit());
    EXPECT_TRUE(room->m_GenieBossCloudPlatforms.empty());
}

TEST_F(GenieBossCloudPlatformTest, ACloudWithASlotOnTopThrobsAsAPartArrivesAndClosesTheSlotWhileGone)
{
    engine::SceneObject& o = engine::Templates::Instantiate(GenieBossArenaTemplates::kCloudWithSlotTemplate, {}, &room->GetObject());
    // The centre of the 16-unit cell at column 15, row 10: 16 * 15 + 8 = 248 across and 168 down,
    // which from the room's origin is (-2252, -520).
    const engine::Vec3 at = kOrigin + engine::Vec3{16.0f * 15 + 8.0f, -16.0f * 10 - 8.0f, 0.0f};
    o.SetPosition(at);
    // Raising the importer's event by hand takes the place of loading a level. This test never
    // calls JoinLevel itself, so the event must both initialise the cloud and make its slot group
    // findable in the room.
    o.GetComponent<ObjectImporter>()->m_InitEvent.Invoke(ObjectImporter::INIT_DATA{"cloud", room, 15, 10, 0, false});
    Cloud& c = *o.GetComponent<Cloud>();
    ASSERT_TRUE(c.HasInit());
    ASSERT_EQ(GenieBossPartSlotGroup::InLevel(room).size(), 1u);
    GenieBossPartSlot& slot = c.slotGroup->partSlots[0];
    // The slot sits 8 units above the centre, half a cell, which is the cloud's top edge. The
    // entering part starts from the centre itself.
    EXPECT_NEAR((slot.position - (at + engine::Vec3{0.0f, 8.0f, 0.0f})).Length(), 0.0f, 1e-4f);
    EXPECT_NEAR((slot.enterPosition - at).Length(), 0.0f, 1e-4f);
    // A part arriving from another group makes the cloud throb.
    const engine::Vec3 before = c.throb->GetObject().LocalScale();
    slot.OnGenieEnterEffects(true);
    StepFixed(3);
    EXPECT_NE(c.throb->GetObject().LocalScale().x, before.x);
    // Struck with the part inside: the warning, the slot shut from step 20, the cloud gone at 40.
    slot.occupied = true;
    c.OnHit(Destructible::HitData{});
    EXPECT_EQ(c.State(), S::TELEGRAPH_HIDDEN);
    // 19 steps leave the slot open, the 20th closes it, and 20 more complete the 40 of the
    // crumble.
    StepFixed(19);
    EXPECT_TRUE(slot.IsActive());
    StepFixed();
    EXPECT_FALSE(slot.IsActive());
    StepFixed(20);
    EXPECT_EQ(c.State(), S::HIDDEN);
    // The slot must still be closed once the cloud is gone, so that no part can come out where
    // there is no cloud.
    EXPECT_FALSE(slot.IsActive());
}

} // namespace
