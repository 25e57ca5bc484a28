// The genie in the cage room: hidden while the cage is shut, its entrance after the cage opens and a
// zudozeda gets out (storm, doors, phase two), the second phase's visit rhythm, and the spin.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossCloudPlatform.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCage.hpp"
#include "bosses/genie_superskeleton/genie/cage/GenieBossCageZudozeda.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

using namespace Enemies::Genie_Boss;
using Room = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

// Runs the boss in a stage of two rooms, a start room and a locked cage room, with the hero
// already in the cage room when a test begins. Control passes through static events: opening the
// cage unlocks the room, and an escape lets the entrance go on to phase two. Tick advances the
// world and then the boss, and the tests watch the state machine, the current animation and the
// room data, which holds the storm flags and the cloud ring. The decisions on corner changes, spin
// aim and rebounds are static functions and are also checked alone with plain numbers.
class GenieCageStatesTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Random::InitState(7);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        // Inactive before Player is added, and left so: these tests need the hero only as a
        // position.
        heroObject.SetActive(false);
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
        // The stage must exist first, because AddRoom appends to its list. Both rooms must be
        // listed before the boss is made and looks up its room data.
        AddRoom("genie_boss_start_alt", RT::lamp_start, {-2500.0f, 0.0f, 0.0f});
        cageRoom = &AddRoom("genie_boss_5_alt", RT::cage_locked, {-1972.0f, -704.0f, 0.0f});
        g = &MakeBoss(*stage->levels[0]);
        // The current level and the hero's position are set before OnPlayerEnterRoom, which picks
        // the room data that curLevelData points to afterwards.
        stage->m_CurrentLevel = cageRoom;
        hero->GetObject().SetPosition(cageRoom->GetObject().Position() + engine::Vec3{100.0f, -300.0f, 0.0f});
        g->OnPlayerEnterRoom();
        room = g->curLevelData;
    }
    void TearDown() override
    {
        // Static events keep their listeners between tests. The door counter below is a local
        // captured by reference, so a listener left here would write to a variable that no longer
        // exists.
        GenieBoss::OnCageRoomDoorsAppear.Clear();
        Room::OnDefeatedInRoomEvent.Clear();
    }
    Level& AddRoom(const std::string& name, RT type, engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(at);
        Level& level = o.AddComponent<Level>();
        level.m_LevelName = name;
        level.m_Width = 33;
        level.m_Height = 22;
        level.m_SpecialType = SpecialRoomType::GENIE_BOSS;
        level.m_GenieBossRoomType = static_cast<int>(type);
        // Taken before the push, so the index equals the room's place in the list: 0 for the start
        // room, 1 for the cage room and 2 for the one a later test adds.
        level.m_LevelIndex = static_cast<int>(stage->levels.size());
        stage->levels.push_back(&level);
        return level;
    }
    static void AddClip(Animated& anim, const std::string& name, int frames, bool loop, const std::string& next = {})
    {
        Animated::ANIMATION clip;
        clip.name = name;
        clip.loop = loop;
        // At 50 frames a second a frame lasts 0.02 s, so the 12-frame storm clip runs 0.24 s. The
        // sprites are empty entries, since only their number matters for the timing.
        clip.fps = 50.0f;
        clip.sprites.resize(static_cast<size_t>(frames));
        clip.nextAnimation = next;
        anim.AddAnimation(std::move(clip));
    }
    GenieBoss& MakeBoss(Level& startRoom)
    {
        engine::SceneObject& o = world.CreateObject("genie_boss");
        o.AddComponent<engine::SpriteRenderer>();
        Animated& anim = o.AddComponent<Animated>();
        AddClip(anim, "hidden", 1, true);
        AddClip(anim, "idle", 4, true);
        AddClip(anim, "laugh", 4, true);
        // A clip with a follow-up passes on by itself when it ends; this one turns into "idle".
        AddClip(anim, "appear", 4, false, "idle");
        AddClip(anim, "disappear", 5, false);
        AddClip(anim, "genie_storm", 12, false);
        AddClip(anim, "telegraph_shoot", 4, false);
        AddClip(anim, "shoot", 8, false, "idle");
        AddClip(anim, "genie_spin_tel", 8, true);
        AddClip(anim, "genie_spin_idle", 8, true);
        AddClip(anim, "genie_spin_stop", 8, false);
        Enemy& e = o.AddComponent<Enemy>();
        e.m_IsBoss = true;
        e.m_HasCharacterID = true;
        e.m_CharacterID = CharacterCatalogue::CHARACTER_ID::GENIE;
        e.m_Anim = &anim;
        e.m_SpriteRenderer = o.GetComponent<engine::SpriteRenderer>();
        engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, so the body moves by the velocity the genie gives it and
        // does not fall between steps.
        body.SetKinematic(true);
        body.SetGravityScale(0.0f);
        e.m_Body = &body;
        GenieBoss& boss = o.AddComponent<GenieBoss>();
        boss.enemy = &e;
        boss.zOffsetTransform = &o.CreateChild("z offset");
        // The shapes get empty collider parents: switching between them by name works, but nothing
        // in them can collide.
        for (std::string_view n : {GenieBoss::BODY_SHAPE_DEFAULT, GenieBoss::BODY_SHAPE_NO_BODY, GenieBoss::BODY_SHAPE_PASS_THROUGH,
                                   GenieBoss::BODY_SHAPE_SPIN}) {
            Enemies::EnemyBodyShape s;
            s.name = std::string(n);
            s.colliderParentObject = &o.CreateChild(s.name + " colliders");
            s.centreOffset = {0.0f, 20.0f};
            boss.bodyShapes.push_back(s);
        }
        // The boss is initialised through the enemy's init event, so the handler has to be
        // attached before the Init call below. Clips, body and shapes are set up earlier for the
        // same reason.
        e.m_InitEvent.Add([&boss](Level* l) { boss.OnInit(l); });
        e.Init(&startRoom, false);
        return boss;
    }
    // One tick is a world step followed by the boss's physics update, called by hand. It goes
    // through g, so g must point to a living boss.
    void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            StepFixed();
            g->OnPhysicsUpdate();
        }
    }
    bool In(std::string_view key) const { return g->genieStateMachine->IsInState(key); }
    // Looks before it ticks, so a state already reached costs no tick. The result is the final
    // check, which also covers a state reached on the very last tick.
    template <class S>
    bool TickUntil(int most)
    {
        for (int i = 0; i < most && !In(S::Key); ++i) Tick();
        return In(S::Key);
    }
    std::string Anim() const { return g->Anim()->GetCurrentAnimation(); }
    // The cage opens with the hero in the room and a zudozeda gets out: the genie is in phase two.
    void OpenAndEscape()
    {
        // Both events take effect at once, on the room type and on the escape flag, but the state
        // machine follows only with the next ticks. Tests that need the entrance state therefore
        // tick after this call.
        GenieBossCage::OnOpenEvent.Invoke();
        GenieBossCageZudozeda::OnEscapedEvent.Invoke();
    }
    template <class S>
    S* State() const
    {
        // The machine hands out a state even when it is not the current one, so a test can prepare
        // it before entering it or read its counters after it has ended. The cast gives null if
        // the key belongs to another type.
        return dynamic_cast<S*>(g->genieStateMachine->GetState(S::Key));
    }
    engine::Vec3 Centre() const
    {
        const engine::Vec2 off = g->enemy->m_CenterOffset;
        return g->GetObject().Position() + engine::Vec3{off.x, off.y, 0.0f};
    }

    StageController* stage = nullptr;
    CameraController* camera = nullptr;
    Player* hero = nullptr;
    Level* cageRoom = nullptr;
    GenieBoss* g = nullptr;
    // Belongs to the boss made in SetUp and is not updated when a test replaces g; such a test
    // reads g->curLevelData instead.
    Room* room = nullptr;
};

TEST_F(GenieCageStatesTest, TheLockedCageRoomHidesTheGenieUntilTheCageOpensThenItsEntranceWaitsForAnEscape)
{
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(In(GenieBoss::CageLocked::Key));
    Tick(200);
    EXPECT_TRUE(In(GenieBoss::CageLocked::Key));
    EXPECT_EQ(Anim(), "hidden");
    GenieBossCage::OnOpenEvent.Invoke();
    // The room changes type inside the event, while the genie stays in its old state until the
    // next tick.
    EXPECT_EQ(room->roomType, RT::cage_unlocked);
    Tick();
    EXPECT_TRUE(In(GenieBoss::AppearInCageRoom::Key)) << "through the room entry at the next step";
    // The entrance state alone does not show the genie: a hundred ticks pass and it still waits
    // for the escape.
    Tick(100);
    EXPECT_EQ(Anim(), "hidden") << "no zudozeda out yet";
    EXPECT_FALSE(State<GenieBoss::AppearInCageRoom>()->hasAppeared);
    GenieBossCageZudozeda::OnEscapedEvent.Invoke();
    EXPECT_TRUE(g->cageZudozedasHaveEscaped);
    Tick();
    EXPECT_EQ(Anim(), "laugh");
    EXPECT_TRUE(State<GenieBoss::AppearInCageRoom>()->hasAppeared);
}

TEST_F(GenieCageStatesTest, TheEntranceStormsAfterStep51RaisesTheDoorsAndAt110StartsPhaseTwo)
{
    int doors = 0;
    GenieBoss::OnCageRoomDoorsAppear.Add([&] { ++doors; });
    OpenAndEscape();
    Tick(2);
    ASSERT_TRUE(In(GenieBoss::AppearInCageRoom::Key));
    auto* entrance = State<GenieBoss::AppearInCageRoom>();
    int stormAt = -1;
    int gestureAt = -1;
    // The limit of 200 lies well past the expected 110, so a late phase change shows up as a wrong
    // number and not as a cut-off loop.
    while (In(GenieBoss::AppearInCageRoom::Key) && entrance->visibleTimer < 200) {
        Tick();
        // Both marks keep the first value only, read after the tick, so they name the timer value
        // at which the change became visible.
        if (gestureAt < 0 && Anim() == "genie_storm") gestureAt = entrance->visibleTimer;
        if (stormAt < 0 && room->isStormActivated) stormAt = entrance->visibleTimer;
    }
    EXPECT_EQ(gestureAt, 50);
    EXPECT_GT(stormAt, 51);
    EXPECT_LT(stormAt, 110);
    EXPECT_EQ(doors, 1);
    // The state object keeps its timer after the state has been left, so the value at the change
    // can still be read here.
    EXPECT_EQ(entrance->visibleTimer, 110);
    EXPECT_TRUE(In(GenieBoss::Disappear::Key));
    // A room built without an environment has no such state machine; where there is one, it must
    // have gone over to the storm.
    EXPECT_TRUE(room->environmentStateMachine == nullptr ||
                room->environmentStateMachine->IsInState(room->stormEnvironmentStateName));
    EXPECT_TRUE(TickUntil<GenieBoss::CageUnlocked>(400));
    EXPECT_EQ(g->phase, 2);
    EXPECT_TRUE(g->isShowingGlobalHealthBar);
}

TEST_F(GenieCageStatesTest, EachVisitEndsInACornerChangeOrASpinByTheCountOfVisitsWithoutOne)
{
    // DecideTeleport takes a plain function, and a lambda turned into one cannot capture anything,
    // so the outcome of the draw is passed through a static.
    static bool draw = false;
    auto percent = +[] { return draw; };
    struct Case {
        int timesBefore;
        bool draw50;
        bool teleport;
        int timesAfter;
    };
    // At 0 the genie stays even if the draw says change; at 1 and 2 the draw decides; at 3 it
    // changes whatever the draw. With the draw always against it the count runs 1, 2, 3, so it
    // stays at most three visits in a row before changing corner.
    const Case cases[] = {
        {0, true, false, 1},    // the first visit and the one after a corner change stay
        {1, true, true, 0},     {1, false, false, 2}, {2, true, true, 0},
        {2, false, false, 3},   {3, false, true, 0},  // after three in a row it always changes
        {3, true, true, 0},
    };
    for (const Case& k : cases) {
        // A copy, because the count is updated in place: a corner change sets it to 0, staying
        // adds 1.
        int times = k.timesBefore;
        draw = k.draw50;
        EXPECT_EQ(GenieBoss::CageUnlocked::DecideTeleport(times, percent), k.teleport) << k.timesBefore << " " << k.draw50;
        EXPECT_EQ(times, k.timesAfter) << k.timesBefore << " " << k.draw50;
    }
}

TEST_F(GenieCageStatesTest, AVisitWithoutACornerChangeSpinsOnlyOnceAStormStrikeHasComeAndGone)
{
    OpenAndEscape();
    ASSERT_TRUE(TickUntil<GenieBoss::CageUnlocked>(600));
    auto* visit = State<GenieBoss::CageUnlocked>();
    EXPECT_FALSE(visit->firstTimeInState);
    EXPECT_FALSE(visit->willTeleport) << "the first visit never changes corner";
    // Far longer than the wait after a strike, so it shows that time alone does not start the
    // spin.
    Tick(400);
    EXPECT_TRUE(In(GenieBoss::CageUnlocked::Key)) << "no strike yet: it keeps circling";
    // The flag is raised and lowered by hand, with ten ticks between for the state to see the
    // strike. The count below starts when the strike ends.
    room->IsStormStriking = true;
    Tick(10);
    room->IsStormStriking = false;
    int steps = 0;
    while (steps < 400 && !In(GenieBoss::SpinTel::Key)) {
        Tick();
        ++steps;
    }
    ASSERT_TRUE(In(GenieBoss::SpinTel::Key));
    const float dt = GenieStepSeconds();
    // The margin of one and a half steps allows for the tick on which the end of the strike is
    // noticed. With steps of 0.02 s the limit is 1.25 - 0.03 = 1.22 s, so 61 steps are the fewest
    // accepted.
    EXPECT_GE(static_cast<float>(steps) * dt, GenieBoss::CageUnlocked::kSpinAfterStormSeconds - 1.5f * dt)
        << "not before the storm has been quiet for 1.25 s";
    EXPECT_LE(static_cast<float>(steps) * dt, GenieBoss::CageUnlocked::kSpinAfterStormSeconds + 2.0f)
        << "and soon after, once the genie idles";
    EXPECT_FALSE(room->IsStormStrikeAllowed) << "the spin holds the storm's strikes";
}

TEST_F(GenieCageStatesTest, TheSpinIsAimedAtTheHeroAndPushedSidewaysWhenHeIsStraightAboveOrBeside)
{
    const engine::Vec3 centre{0.0f, 0.0f, 0.0f};
    struct Case {
        const char* what;
        engine::Vec3 genie, hero;
        float x, y;
    };
    // A flight along one axis gets 0.4 added on the other before it is normalised: (0.4, 1)
    // becomes about (0.371, 0.928). Without the push a vertical flight would rebound along its own
    // line, as a horizontal side only turns y round.
    const float slant = 0.4f / std::sqrt(1.0f + 0.16f);
    const float rest = 1.0f / std::sqrt(1.0f + 0.16f);
    const Case cases[] = {
        {"straight above, right of the middle", {50.0f, -20.0f, 0.0f}, {50.0f, 80.0f, 0.0f}, slant, rest},
        {"straight below, left of the middle", {-50.0f, 20.0f, 0.0f}, {-50.0f, -80.0f, 0.0f}, -slant, -rest},
        {"level with him, above the middle", {-50.0f, 20.0f, 0.0f}, {100.0f, 20.0f, 0.0f}, rest, slant},
        {"at the middle itself: pushed right and up", {0.0f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}, slant, rest},
        {"on a slant: as aimed", {0.0f, 0.0f, 0.0f}, {30.0f, 40.0f, 0.0f}, 0.6f, 0.8f},
    };
    for (const Case& k : cases) {
        // The sign of the push depends on which side of the middle the genie is: at x = 50 it goes
        // right, at x = -50 left, and exactly at the middle it counts as right or up.
        const engine::Vec3 d = GenieBoss::SpinTel::FlightDirection(k.genie, k.hero, centre);
        EXPECT_NEAR(d.x, k.x, 1e-4f) << k.what;
        EXPECT_NEAR(d.y, k.y, 1e-4f) << k.what;
    }
}

TEST_F(GenieCageStatesTest, TheSpinReboundsSevenTimesOnTheCloudRingThenStopsAtThePerimeterAndReturns)
{
    OpenAndEscape();
    ASSERT_TRUE(TickUntil<GenieBoss::CageUnlocked>(600));
    // The rebounds need the four sides of the cloud ring, so the test stops here if the room data
    // has not built them.
    ASSERT_EQ(room->cageCloudSides.size(), 4u);
    // From the middle of the room on a slant.
    g->GetObject().SetPosition(room->perimeterCentre - engine::Vec3{g->enemy->m_CenterOffset.x, g->enemy->m_CenterOffset.y, 0.0f});
    auto* spin = State<GenieBoss::Spin>();
    // The aiming state is skipped, so the direction has to be set before the change of state.
    spin->SetInitialDir({3.0f, 1.0f, 0.0f});
    g->genieStateMachine->ChangeState(GenieBoss::Spin::Key);
    std::vector<int> bounces;
    for (int i = 0; i < 3000 && In(GenieBoss::Spin::Key); ++i) {
        const int before = spin->bounceCount;
        Tick();
        // Records at most one rebound per tick. The size of 7 below, next to a bounceCount of 7,
        // therefore also shows that no two rebounds fell on the same tick, as in a corner.
        if (spin->bounceCount != before) bounces.push_back(i);
    }
    ASSERT_TRUE(In(GenieBoss::SpinStop::Key));
    EXPECT_EQ(spin->bounceCount, 7);
    EXPECT_EQ(bounces.size(), 7u);
    // It ends beyond the cloud ring, against the perimeter.
    const engine::Vec3 c = Centre();
    const engine::Vec2 ringTL = room->cageCloudCorners[Room::PERIMETER_INDEX_TL].position;
    const engine::Vec2 ringBR = room->cageCloudCorners[Room::PERIMETER_INDEX_BR].position;
    // The y axis points up, so the top-left corner has the larger y. Being past one side is
    // enough, since the genie leaves the ring on one side at a time or through a corner.
    const bool outsideRing = c.x < ringTL.x || c.x > ringBR.x || c.y > ringTL.y || c.y < ringBR.y;
    EXPECT_TRUE(outsideRing) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(g->enemy->m_Body->Velocity().x, 0.0f) << "still once it stops";
    EXPECT_TRUE(TickUntil<GenieBoss::CageUnlocked>(80)) << "back after a second";
    // The other half of the hold that the aiming state puts on the strikes: if it were not
    // released, no strike could come to start a later spin.
    EXPECT_TRUE(room->IsStormStrikeAllowed);
}

TEST_F(GenieCageStatesTest, AReboundReflectsAboutTheSideAndAContactNeedsTheFlightHeadingOut)
{
    // A ring 200 x 100 round the origin, sides top, right, bottom, left with inward normals.
    const std::vector<LineSegment> sides = {
        LineSegment({-100.0f, 50.0f, 0.0f}, {100.0f, 50.0f, 0.0f}), LineSegment({100.0f, 50.0f, 0.0f}, {100.0f, -50.0f, 0.0f}),
        LineSegment({100.0f, -50.0f, 0.0f}, {-100.0f, -50.0f, 0.0f}), LineSegment({-100.0f, -50.0f, 0.0f}, {-100.0f, 50.0f, 0.0f})};
    // In the same order as the sides, since the returned index stands for both.
    const std::array<engine::Vec3, 4> normals = {engine::Vec3{0.0f, -1.0f, 0.0f}, engine::Vec3{-1.0f, 0.0f, 0.0f},
                                                 engine::Vec3{0.0f, 1.0f, 0.0f}, engine::Vec3{1.0f, 0.0f, 0.0f}};
    struct Case {
        const char* what;
        engine::Vec3 p, dir;
        int side;
    };
    // A contact needs a point past the side and a direction against its inward normal. At x = 101
    // heading right, (1, 0) times (-1, 0) is -1 and counts; heading left gives +1 and does not, so
    // a genie still outside just after a rebound is not turned round again.
    const Case cases[] = {
        {"past the right side heading out", {101.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1},
        {"past the right side heading back in", {101.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, -1},
        {"past the top", {0.0f, 51.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0},
        {"inside", {50.0f, 20.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, -1},
        {"outside the ring coming in from the left", {-150.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GenieBoss::Spin::ContactSide(sides, normals, {}, k.p, k.dir), k.side) << k.what;
    }
    // The part along the normal is reversed: (0.6, 0.8) times (0, -1) is -0.8, and taking away
    // twice that along the normal leaves (0.6, -0.8).
    const engine::Vec3 r = GenieBoss::Spin::Reflect(engine::Vec3{0.6f, 0.8f, 0.0f}, normals[0]);
    EXPECT_NEAR(r.x, 0.6f, 1e-5f);
    EXPECT_NEAR(r.y, -0.8f, 1e-5f);
}

TEST_F(GenieCageStatesTest, TheCageRoomsCornerCloudsComeWithPhaseTwoAndTheFloorOverTheWayDownGoes)
{
    using Cloud = GenieBossCloudPlatform;
    GenieBossArenaTemplates::Register();
    Level& other = AddRoom("genie_boss_5_alt", RT::cage_locked, {0.0f, -2000.0f, 0.0f});
    other.CreateGrid(33, 22);
    struct Case {
        const char* what;
        engine::Vec2 at;
        bool lockedOn, phaseTwoOn;
    };
    // The cells the room plan gives them: corners at columns 5 and 27, rows 7 and 17; the floor over
    // the way down on row 17, its sides at columns 13 and 19; another cloud stays as it is.
    const Case cases[] = {
        {"top-left corner", {88.0f, -120.0f}, false, true},
        {"bottom-right corner", {440.0f, -280.0f}, false, true},
        {"over the way down", {248.0f, -280.0f}, true, false},
        {"beside the way down", {312.0f, -280.0f}, true, false},
        {"elsewhere", {200.0f, -200.0f}, true, true},
    };
    std::vector<Cloud*> clouds;
    for (const Case& k : cases) {
        engine::SceneObject& o = engine::Templates::Instantiate(Cloud::kTemplate, {}, &other.GetObject());
        // The table gives the middles of 16-unit cells: column 5 is 5 * 16 + 8 = 88 and row 7 is
        // -(7 * 16 + 8) = -120. The floor piece at x = 248 is column 15, between the sides at 13
        // and 19.
        o.SetPosition(other.GetObject().Position() + engine::Vec3{k.at.x, k.at.y, 0.0f});
        Cloud& c = *o.GetComponent<Cloud>();
        c.width = 16;
        c.JoinLevel(other);
        clouds.push_back(&c);
    }
    std::vector<std::shared_ptr<Room>> list;
    // Made after the clouds have joined the room, because the constructor already switches them:
    // the first check follows with no step between. The index is that of the room just added, the
    // last in the list.
    auto data = std::make_shared<Room>(other, static_cast<int>(stage->levels.size()) - 1, &list, g);
    for (size_t i = 0; i < clouds.size(); ++i) {
        EXPECT_EQ(clouds[i]->State() != Cloud::STATE::DISABLED, cases[i].lockedOn) << cases[i].what;
    }
    // This room data is not the boss's current one, so the two calls that lead to phase two are
    // made directly.
    data->OnCageOpen();
    data->SetPlatformsInCageRoomForPhaseTwo();
    StepFixed(3);
    for (size_t i = 0; i < clouds.size(); ++i) {
        EXPECT_EQ(clouds[i]->State() != Cloud::STATE::DISABLED, cases[i].phaseTwoOn) << cases[i].what;
    }
}

TEST_F(GenieCageStatesTest, ThePhaseSkipOpensTheCageFoundThroughTheLampManagerAndIsLoggedWithoutOne)
{
    {
        engine::LogCapture log;
        g->OnAdvancePhase();
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no cage in the arena to open"));
    }
    // A fresh boss: the skip acts once per fight.
    engine::Destroy(&g->GetObject());
    // Destroy takes effect with the step. Tick is not used here, because it would call the old
    // boss through g.
    StepFixed();
    g = &MakeBoss(*stage->levels[0]);
    g->OnPlayerEnterRoom();
    GenieBossCage::RegisterTemplates();
    engine::SceneObject& cageObject = engine::Templates::Instantiate(GenieBossCage::kTemplate, cageRoom->GetObject().Position());
    GenieBossCage& cage = *cageObject.GetComponent<GenieBossCage>();
    GenieBossLampManager& sky = world.CreateObject("lamp manager").AddComponent<GenieBossLampManager>();
    sky.Init(&cageObject, nullptr);
    cage.Init(cageRoom);
    // The skip reaches the cage through this instance, so a manager other than the one just set up
    // would make the checks below meaningless.
    ASSERT_EQ(GenieBossLampManager::Instance(), &sky);
    g->OnAdvancePhase();
    for (const GenieBossLock* lock : cage.m_Locks) EXPECT_TRUE(lock->Unlocked());
    EXPECT_TRUE(cage.ShouldBreakAllLocks());
    // Read through g, since the room member still refers to the first boss's data.
    EXPECT_EQ(g->enemy->m_Health, g->curLevelData->DamageLeftToTake()) << "only the cage room's pool is left";
    // Also static, and not covered by TearDown, so the listeners that this cage and boss may have
    // left are removed here.
    GenieBossCage::OnOpenEvent.Clear();
    GenieBossCage::OnPixiesEscape.Clear();
    GenieBossCage::OnCageOpenFlash.Clear();
}

} // namespace
