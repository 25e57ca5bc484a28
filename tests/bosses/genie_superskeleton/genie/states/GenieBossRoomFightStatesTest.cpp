// The genie's room fights on a headless arena: the two-arm room (slot choice for both arms, the
// hidden arm sent on, the enemy's centre on the vulnerable arm), the perimeter rooms' hold, boost
// and hurt timeline, and the lamp-handle room's waypoints, shots and hit counting.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossPerimeterMovement.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossStates.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossProjectile.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossVulnerableArm.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace {

using namespace Enemies::Genie_Boss;
using Room = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

// These are indices into stage->levels and must keep the order of the AddRoom calls in SetUp.
// StartIn looks rooms up by them, and the log names the lamp-handle room as room 3.
constexpr int kStartRoom = 0;
constexpr int kArmsRoom = 1;
constexpr int kPairsRoom = 2;
constexpr int kHandleRoom = 3;
constexpr int kSpoutRoom = 4;
// Slot points in the two-arm tests are written relative to this and turned into world positions by
// adding it.
const engine::Vec3 kArmsRoomAt{-3028.0f, -352.0f, 0.0f};

// Builds a small arena of five rooms and a genie assembled by hand, with no level or animation
// assets. A test calls MakeBoss, puts the genie into a room with StartIn and advances it with
// Tick, then reads the state machine, the arms and the room's damage pool directly.
class GenieRoomFightTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Random::InitState(5);
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        cam.AddComponent<CameraController>();
        AddRoom("genie_boss_start_alt", RT::lamp_start, {-2500.0f, 0.0f, 0.0f});
        armsRoom = &AddRoom("genie_boss_1_alt", RT::two_arms, kArmsRoomAt);
        AddRoom("genie_boss_2_alt", RT::elec_pair, {-2500.0f, -352.0f, 0.0f});
        AddRoom("genie_boss_8_alt", RT::lamp_handle, {-2500.0f, -1056.0f, 0.0f});
        AddRoom("genie_boss_9_alt", RT::lamp_spout, {-1972.0f, -1056.0f, 0.0f});
        engine::SceneObject& heroObject = world.CreateObject("Hero");
        heroObject.SetActive(false);
        heroObject.SetPosition({5000.0f, 5000.0f, 0.0f});   // far from every slot
        hero = &heroObject.AddComponent<Player>();
        stage->m_Player = hero;
    }
    // The defeat event is static, so handlers from one test's genie would otherwise still be there
    // for the next.
    void TearDown() override { Room::OnDefeatedInRoomEvent.Clear(); }

    // Neighbouring rooms lie 528 apart in x and 352 in y, which for 33 by 22 cells is 16 units a
    // cell. The position is the room's top left corner, so its middle is at (264, -176) from
    // there.
    Level& AddRoom(const std::string& name, RT type, engine::Vec3 at)
    {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(at);
        Level& level = o.AddComponent<Level>();
        level.m_LevelName = name;
        level.m_Width = 33;
        level.m_Height = 22;
        level.CreateGrid(33, 22);
        level.m_SpecialType = SpecialRoomType::GENIE_BOSS;
        level.m_GenieBossRoomType = static_cast<int>(type);
        // Taken before the push, so the index equals the room's place in stage->levels: the first
        // room gets 0. After the push it would be one too high.
        level.m_LevelIndex = static_cast<int>(stage->levels.size());
        stage->levels.push_back(&level);
        return level;
    }
    // The sprites are empty; just their number matters, as it sets the clip's length. At 50 frames
    // a second one sprite lasts 0.02 s, so the 8 of "shoot" last 0.16 s.
    static void AddClip(Animated& anim, const std::string& name, int frames, bool loop)
    {
        Animated::ANIMATION clip;
        clip.name = name;
        clip.loop = loop;
        clip.fps = 50.0f;
        clip.sprites.resize(static_cast<size_t>(frames));
        anim.AddAnimation(std::move(clip));
    }
    // An arm under the genie, as the template builds it; without an animator it comes straight
    // out once it arrives.
    GenieBossPart& AddArm(engine::SceneObject& root, std::string_view id, int index, bool withIdle = true)
    {
        engine::SceneObject& o = root.CreateChild(std::string(id));
        GenieBossPart& part = o.AddComponent<GenieBossPart>();
        part.id = std::string(id);
        part.partIndex = index;
        // With withIdle true the arm gets no animator at all. False gives it one that has "hidden"
        // and "appear" but lacks "idle", which is what makes the arm inert.
        if (!withIdle) {
            Animated& anim = o.AddComponent<Animated>();
            AddClip(anim, "hidden", 1, true);
            AddClip(anim, "appear", 2, false);
            part.animated = &anim;
        }
        return part;
    }
    // Assembles the genie, its body shapes and both arms, and only then initialises the enemy in
    // the start room, so that OnInit finds all the parts. The flag is passed on to the vulnerable
    // arm alone.
    GenieBoss& MakeBoss(bool vulnerableHasIdle = true)
    {
        engine::SceneObject& o = world.CreateObject("genie_boss");
        o.AddComponent<engine::SpriteRenderer>();
        Animated& anim = o.AddComponent<Animated>();
        for (const char* clip : {"hidden", "idle", "laugh", "appear", "hurt", "telegraph_shoot", "genie_tease"}) {
            AddClip(anim, clip, 4, true);
        }
        // These two do not loop, unlike the clips above, so they come to an end.
        AddClip(anim, "disappear", 5, false);
        AddClip(anim, "shoot", 8, false);
        Enemy& e = o.AddComponent<Enemy>();
        e.m_IsBoss = true;
        e.m_Anim = &anim;
        e.m_SpriteRenderer = o.GetComponent<engine::SpriteRenderer>();
        GenieBoss& g = o.AddComponent<GenieBoss>();
        g.enemy = &e;
        g.zOffsetTransform = &o.CreateChild("z offset");
        g.shake = &o.CreateChild("picture").AddComponent<Shake>();
        // Each shape has a collider object of its own but the same centre, 20 above the genie's
        // position. A change of shape therefore does not move the centre, and the tests can add a
        // plain 20.
        for (std::string_view n : {GenieBoss::BODY_SHAPE_DEFAULT, GenieBoss::BODY_SHAPE_NO_BODY,
                                   GenieBoss::BODY_SHAPE_PASS_THROUGH, GenieBoss::BODY_SHAPE_SEPARATE_ARMS}) {
            Enemies::EnemyBodyShape s;
            s.name = std::string(n);
            s.colliderParentObject = &o.CreateChild(s.name + " colliders");
            s.centreOffset = {0.0f, 20.0f};
            g.bodyShapes.push_back(s);
        }
        attacking = &AddArm(o, GenieBoss::SEPARATE_PART_ATTACKING_ARM, 1);
        vulnerable = &AddArm(o, GenieBoss::SEPARATE_PART_VULNERABLE_ARM, 0, vulnerableHasIdle);
        GenieBossVulnerableArm& v = vulnerable->GetObject().AddComponent<GenieBossVulnerableArm>();
        pivot = &vulnerable->GetObject().CreateChild("centre");
        // The pivot is 20 above the arm. The enemy's centre is expected at this point during the
        // two-arm fight, not at the arm's own position.
        pivot->SetLocalPosition({0.0f, 20.0f, 0.0f});
        v.centrePivot = pivot;
        v.Bind(*vulnerable);
        // The list order is not the order of partIndex: the attacking arm comes first here but has
        // index 1.
        g.separateParts = {attacking, vulnerable};
        // Added before Init is called, because the genie's own set-up hangs on the enemy's init
        // event. The lambda holds a reference to the genie component, which belongs to the world
        // and not to this function.
        e.m_InitEvent.Add([&g](Level* l) { g.OnInit(l); });
        e.Init(stage->levels[kStartRoom], false);
        stage->m_CurrentLevel = stage->levels[kStartRoom];
        g.OnPlayerEnterRoom();
        return g;
    }
    // The genie arrived in a room (as the room change leaves it) and starting there in the state.
    void StartIn(GenieBoss& g, int roomIndex, std::string_view state)
    {
        // Room, clock and position are all put in place before ChangeState, since the state
        // entered may act on them at once; the start state of the arms room already sends the arms
        // out from beside the genie.
        Level* level = stage->levels[roomIndex];
        stage->m_CurrentLevel = level;
        g.curLevelData = g.DataForLevel(level);
        // The elec pair room counts its delay before the first shot from this clock, so a new
        // visit has to begin at zero.
        g.timeInCurrentLevelFrames = 0;
        g.enemy->m_Level = level;
        g.GetObject().SetPosition(level->GetObject().Position() + engine::Vec3{264.0f, -176.0f, 0.0f});
        g.genieStateMachine->ChangeState(state);
    }
    // The world takes its fixed step first and the genie's physics update follows by hand, so one
    // tick is one step in the step counts the tests check.
    void Tick(GenieBoss& g, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            StepFixed();
            g.OnPhysicsUpdate();
        }
    }
    static bool In(const GenieBoss& g, std::string_view key) { return g.genieStateMachine->IsInState(key); }
    // A plain hit with no DoDamage source; the spike case clears bopped and adds the source
    // itself.
    static Enemy::TakeHitData Bop(float damage)
    {
        Enemy::TakeHitData hit;
        hit.damage = damage;
        hit.bopped = true;
        return hit;
    }

    // A slot group of the two-arm room, its slots at room-local points, usable by both arms.
    struct SlotAt {
        float x, y;
        engine::Vec2 direction;
    };
    // The group's object sits at its first slot, so slots must not be empty. The group joins the
    // room after its slots have been filled in.
    GenieBossPartSlotGroup& AddGroup(const std::string& name, const std::vector<SlotAt>& slots)
    {
        engine::SceneObject& o = world.CreateObject(name, &armsRoom->GetObject());
        o.SetPosition(kArmsRoomAt + engine::Vec3{slots.front().x, slots.front().y, 0.0f});
        GenieBossPartSlotGroup& group = o.AddComponent<GenieBossPartSlotGroup>();
        for (size_t i = 0; i < slots.size(); ++i) {
            GenieBossPartSlot s;
            s.name = name + std::to_string(i);
            s.position = kArmsRoomAt + engine::Vec3{slots[i].x, slots[i].y, 0.0f};
            // The arm enters from 24 behind the slot, against its direction: a slot at (100, -300)
            // facing up is entered from (100, -324), and one at (250, -150) facing left from (274,
            // -150).
            s.enterPosition = s.position - engine::Vec3{slots[i].direction.x, slots[i].direction.y, 0.0f} * 24.0f;
            s.direction = slots[i].direction;
            s.partFilter = 0b11;
            group.partSlots.push_back(s);
        }
        group.JoinLevel(*armsRoom);
        return group;
    }

    StageController* stage = nullptr;
    Level* armsRoom = nullptr;
    Player* hero = nullptr;
    // The arms and the pivot are set by MakeBoss and are null until it has run. The world owns the
    // objects.
    GenieBossPart* attacking = nullptr;
    GenieBossPart* vulnerable = nullptr;
    engine::SceneObject* pivot = nullptr;
};

// --- The two-arm room

constexpr engine::Vec2 kUp{0.0f, 1.0f};
constexpr engine::Vec2 kLeft{-1.0f, 0.0f};
constexpr engine::Vec2 kRight{1.0f, 0.0f};

// Adds seven slots in five groups to the arms room. Position, facing and height differ just enough
// that each rule for choosing a slot can be tested apart from the others.
class GenieArmsTest : public GenieRoomFightTest {
protected:
    void SetUp() override
    {
        GenieRoomFightTest::SetUp();
        // Two pairs low on the left and right, one slot high in the middle and one on the right wall
        // (34 apart in height), one a little above the low pairs (35 above them).
        groups["a"] = &AddGroup("a", {{100, -300, kUp}, {140, -300, kUp}});
        groups["b"] = &AddGroup("b", {{400, -300, kUp}, {430, -300, kUp}});
        groups["c"] = &AddGroup("c", {{250, -150, kLeft}});
        groups["d"] = &AddGroup("d", {{450, -184, kRight}});
        groups["e"] = &AddGroup("e", {{300, -265, kUp}});
    }
    // A name is the group's letter and a one-digit index: "b1" is the second slot of group b. The
    // pointer leads into the group's vector, so it stays good only while no slots are added, and
    // none are after SetUp.
    GenieBossPartSlot* Slot(const std::string& name)
    {
        GenieBossPartSlotGroup* g = groups.at(name.substr(0, 1));
        return &g->partSlots[static_cast<size_t>(name[1] - '0')];
    }
    // Compares addresses, not contents. A null slot matches none and gives "-", which the tests
    // use for an arm that has no slot.
    std::string NameOf(const GenieBossPartSlot* slot) const
    {
        for (const auto& [name, g] : groups) {
            for (size_t i = 0; i < g->partSlots.size(); ++i) {
                if (&g->partSlots[i] == slot) return name + std::to_string(i);
            }
        }
        return "-";
    }
    // Fetches the state by key and not as the current one, so its histories can also be read after
    // the fight has been left. A state of the wrong type throws.
    GenieBoss::SeparateArms& Fight(GenieBoss& g) const
    {
        return dynamic_cast<GenieBoss::SeparateArms&>(*g.genieStateMachine->GetState(GenieBoss::SeparateArms::Key));
    }

    std::map<std::string, GenieBossPartSlotGroup*> groups;
};

TEST_F(GenieArmsTest, TheStartSendsBothArmsFromBesideTheGenieToSlotsOfDifferentGroups)
{
    GenieBoss& g = MakeBoss();
    // The slots are drawn at random, so ten seeds are tried on the same genie; each round must
    // therefore leave the histories and slots fit for the next.
    for (int seed = 1; seed <= 10; ++seed) {
        engine::Random::InitState(seed);
        engine::LogCapture log;
        StartIn(g, kArmsRoom, GenieBoss::SeparateArmsStart::Key);
        // No tick has run yet: the start state hands over to the fight within the same change of
        // state.
        ASSERT_TRUE(In(g, GenieBoss::SeparateArms::Key)) << seed;
        EXPECT_TRUE(log.Contains("genie state: SeparateArmsStart")) << seed;
        EXPECT_EQ(g.currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_SEPARATE_ARMS);
        EXPECT_EQ(g.Anim()->GetCurrentAnimation(), "hidden");
        const GenieBossPartSlot* v = vulnerable->CurrentSlot();
        const GenieBossPartSlot* a = attacking->CurrentSlot();
        ASSERT_NE(v, nullptr) << seed;
        ASSERT_NE(a, nullptr) << seed;
        EXPECT_NE(v->groupID, a->groupID) << seed << ": " << NameOf(v) << " " << NameOf(a);
        EXPECT_TRUE(vulnerable->IsInPartState(GenieBossPart::Move::Key));
        EXPECT_TRUE(attacking->IsInPartState(GenieBossPart::Move::Key));
        // Each sets off 32 from the genie's centre, the vulnerable arm on its slot's side of the other.
        const engine::Vec3 centre = g.GetObject().Position() + engine::Vec3{0.0f, 20.0f, 0.0f};
        // The room's middle is at x = -2764. With the vulnerable arm bound for d0 (450) and the
        // other for a0 (100), they start at -2732 and -2796, so their paths do not cross at the
        // start. Slots of different groups never share an x here, so there is no tie.
        const float vSide = v->position.x > a->position.x ? 32.0f : -32.0f;
        EXPECT_FLOAT_EQ(vulnerable->GetObject().Position().x, centre.x + vSide) << seed;
        EXPECT_FLOAT_EQ(attacking->GetObject().Position().x, centre.x - vSide) << seed;
        EXPECT_FLOAT_EQ(vulnerable->GetObject().Position().y, centre.y) << seed;
        // Out in the room they no longer follow the genie.
        const engine::Vec3 armAt = vulnerable->GetObject().Position();
        // The genie is moved to show that the arms are no longer its children; a child would have
        // moved along with it.
        g.GetObject().SetPosition(g.GetObject().Position() + engine::Vec3{100.0f, 50.0f, 0.0f});
        EXPECT_EQ(vulnerable->GetObject().Position(), armAt);
        EXPECT_FALSE(attacking->GetObject().IsChildOf(&g.GetObject()));
        // The next visit starts with empty histories and fresh slots.
        g.genieStateMachine->ChangeState(GenieBoss::LevelCleared::Key);
        EXPECT_TRUE(Fight(g).vulnerableArmSlotHistory.empty());
        EXPECT_TRUE(Fight(g).attackingArmSlotHistory.empty());
    }
}

TEST_F(GenieArmsTest, AMovedArmAvoidsTheOtherArmsGroupAndFacingItsOwnSlotAndGroupAndARepeatedHeight)
{
    GenieBoss& g = MakeBoss();
    StartIn(g, kArmsRoom, GenieBoss::SeparateArmsStart::Key);
    GenieBoss::SeparateArms& fight = Fight(g);
    // One row sets up both arms, the history and the closed slots, then asks for a single move. An
    // arm whose allowed set is empty must report false and keep what it had.
    struct Case {
        const char* what;
        std::string own, other;                 // the moving (vulnerable) arm's slot and the other's; "" none
        std::vector<std::string> history;       // the moving arm's last slots
        std::vector<std::string> closed;        // slots out of use
        std::set<std::string> allowed;          // where it may go; empty: it stays
    };
    // The heights decide the last two rows. a and b both lie at -300, so after a0 and b0 that
    // height is barred, while e0 at -265 is 35 away and still open. c0 at -150 and d0 at -184 are
    // 34 apart and count as one height. In the first row e0 is allowed although it faces up like
    // b0; in the fourth, where the arm has no slot, it is not.
    const Case cases[] = {
        {"its own group and slot, the other arm's group", "a0", "b0", {}, {}, {"c0", "d0", "e0"}},
        {"its own group when nothing else is left", "a0", "b0", {}, {"c0", "d0", "e0"}, {"a1"}},
        {"never the other arm's group, even when nothing else is left", "a0", "b0", {}, {"a1", "c0", "d0", "e0"}, {}},
        {"the other arm's facing", "", "b0", {}, {}, {"c0", "d0"}},
        {"two slots in a row at one height (35 off is another)", "", "", {"a0", "b0"}, {}, {"c0", "d0", "e0"}},
        {"two slots 34 apart are one height", "", "", {"c0", "d0"}, {}, {"a0", "a1", "b0", "b1", "e0"}},
    };
    for (const Case& k : cases) {
        for (int seed = 1; seed <= 8; ++seed) {
            engine::Random::InitState(seed);
            // The groups are shared by all rows and seeds, so slots closed or taken in the run
            // before must be opened again first.
            for (auto& [name, group] : groups) {
                for (GenieBossPartSlot& s : group->partSlots) {
                    s.isActive = true;
                    s.occupied = false;
                }
            }
            vulnerable->ReleaseCurrentSlot();
            attacking->ReleaseCurrentSlot();
            // Both arms are placed while every slot is still open; the row's slots are closed
            // afterwards.
            if (!k.own.empty()) vulnerable->MoveToSlot(*Slot(k.own));
            if (!k.other.empty()) attacking->MoveToSlot(*Slot(k.other));
            fight.vulnerableArmSlotHistory.clear();
            for (const std::string& h : k.history) fight.vulnerableArmSlotHistory.push_back(Slot(h));
            for (const std::string& c : k.closed) Slot(c)->isActive = false;
            // Called directly and not through ticks, so that exactly one choice is made and the
            // arm's own timing plays no part.
            const bool moved = fight.TryRepositionVulnerableArm();
            EXPECT_EQ(moved, !k.allowed.empty()) << k.what << ", seed " << seed;
            const std::string to = NameOf(vulnerable->CurrentSlot());
            if (k.allowed.empty()) {
                // A refused move leaves the arm in its slot, or without one if it had none.
                EXPECT_EQ(to, k.own.empty() ? "-" : k.own) << k.what << ", seed " << seed;
                continue;
            }
            // The seeds sample the choice: a run passes on any allowed slot, and the test does not
            // demand that each of them is reached.
            EXPECT_TRUE(k.allowed.count(to)) << k.what << ", seed " << seed << ": went to " << to;
            // The history keeps the last two, oldest first.
            std::vector<const GenieBossPartSlot*> expect;
            for (const std::string& h : k.history) expect.push_back(Slot(h));
            expect.push_back(vulnerable->CurrentSlot());
            // With a history of a0, b0 and a move to c0, the list of three loses a0 and must read
            // b0, c0.
            if (expect.size() > 2) expect.erase(expect.begin());
            EXPECT_EQ(fight.vulnerableArmSlotHistory, expect) << k.what;
        }
    }
}

TEST_F(GenieArmsTest, AnArmHiddenFifteenStepsIsSentOnAndOneWithNoSlotIsOfferedOneEveryStep)
{
    GenieBoss& g = MakeBoss();
    StartIn(g, kArmsRoom, GenieBoss::SeparateArmsStart::Key);
    // The waits in these tests are capped, so a genie or arm that never gets there fails the check
    // after the loop instead of hanging the run.
    for (int i = 0; i < 60 && !vulnerable->IsInPartState(GenieBossPart::Idle::Key); ++i) Tick(g);
    ASSERT_TRUE(vulnerable->IsInPartState(GenieBossPart::Idle::Key));
    // A visible arm stays where it is.
    const GenieBossPartSlot* first = vulnerable->CurrentSlot();
    // Far longer than the 15 steps that send a hidden arm on, so it is being visible that keeps
    // the arm in place.
    Tick(g, 100);
    EXPECT_EQ(vulnerable->CurrentSlot(), first);
    // Hidden, it keeps its slot for 14 steps and is sent on at the 15th.
    vulnerable->Hide(false);
    // Going in takes some steps of its own. The loop stops on the step that reaches Hidden, which
    // is not counted among the 15.
    for (int i = 0; i < 40 && !vulnerable->IsInPartState(GenieBossPart::Hidden::Key); ++i) Tick(g);
    ASSERT_TRUE(vulnerable->IsInPartState(GenieBossPart::Hidden::Key));
    int hiddenSteps = 0;
    // The count rises after each tick, including the one that leaves Hidden: 14 ticks still find
    // the arm hidden, and the 15th gives the final count.
    while (vulnerable->IsInPartState(GenieBossPart::Hidden::Key) && hiddenSteps < 40) {
        Tick(g);
        ++hiddenSteps;
    }
    EXPECT_EQ(hiddenSteps, 15);
    EXPECT_TRUE(vulnerable->IsInPartState(GenieBossPart::Move::Key));
    EXPECT_NE(vulnerable->CurrentSlot(), first);
    EXPECT_NE(vulnerable->CurrentSlot()->groupID, attacking->CurrentSlot()->groupID);
    // With every slot closed a hidden arm waits, and goes the step one opens.
    for (int i = 0; i < 60 && !vulnerable->IsInPartState(GenieBossPart::Idle::Key); ++i) Tick(g);
    for (auto& [name, group] : groups) {
        for (GenieBossPartSlot& s : group->partSlots) s.isActive = false;
    }
    // Hide is not called this time. The arm sat through 100 steps above, so here it is the closing
    // of its slot that sends it in.
    for (int i = 0; i < 60 && !vulnerable->IsInPartState(GenieBossPart::Hidden::Key); ++i) Tick(g);
    ASSERT_TRUE(vulnerable->IsInPartState(GenieBossPart::Hidden::Key));
    // Well past the 15 steps, so what holds the arm back now is the lack of a slot and not its
    // wait.
    Tick(g, 40);
    EXPECT_TRUE(vulnerable->IsInPartState(GenieBossPart::Hidden::Key));
    // Two slots in different groups are opened because the other arm's group is barred: should
    // that arm hold one of c and d, the other remains.
    Slot("c0")->isActive = true;
    Slot("d0")->isActive = true;
    Tick(g);
    EXPECT_TRUE(vulnerable->IsInPartState(GenieBossPart::Move::Key));
}

TEST_F(GenieArmsTest, TheEnemysCentreAndTheHoopFollowTheVulnerableArmAndFreezeShowsOnlyWhileItIsOut)
{
    GenieBoss& g = MakeBoss();
    StartIn(g, kArmsRoom, GenieBoss::SeparateArmsStart::Key);
    Enemy& e = *g.enemy;
    EXPECT_EQ(e.m_DarkMagicHoopTargetOverride.Get(), pivot);
    // The checks in the loop compare two values and would also pass if the arm never changed.
    // These flags make sure that both the hidden and the visible side were really tested.
    bool sawHidden = false, sawShown = false;
    for (int i = 0; i < 80; ++i) {
        Tick(g);
        // The offset is relative to the genie, so it has to be worked out again as the arm moves.
        // Reading it straight after the tick also shows that it does not lag a step behind.
        const engine::Vec3 d = pivot->Position() - g.GetObject().Position();
        ASSERT_FLOAT_EQ(e.m_CenterOffset.x, d.x) << i;
        ASSERT_FLOAT_EQ(e.m_CenterOffset.y, d.y) << i;
        ASSERT_EQ(e.PlayFreezeEffects, vulnerable->IsVisible()) << i;
        (vulnerable->IsVisible() ? sawShown : sawHidden) = true;
    }
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(sawShown);
    // Leaving the fight gives the enemy back its own aim and freeze.
    g.genieStateMachine->ChangeState(GenieBoss::LevelCleared::Key);
    // Both are settings on the enemy that outlast the state, so leaving the fight has to put them
    // back.
    EXPECT_EQ(e.m_DarkMagicHoopTargetOverride.Get(), nullptr);
    EXPECT_TRUE(e.PlayFreezeEffects);
}

TEST_F(GenieArmsTest, TheRoomsDefeatFliesBothArmsToTheMiddleAndTheGeniesPlacementLeavesThemThere)
{
    GenieBoss& g = MakeBoss();
    StartIn(g, kArmsRoom, GenieBoss::SeparateArmsStart::Key);
    Tick(g, 40);
    // Empties the room's pool without a hit, so the fight has to notice it on a step of its own.
    g.curLevelData->SetDamageLeftToTake(0.0f);
    for (int i = 0; i < 300 && !In(g, GenieBoss::LevelTurnOnStorm::Key); ++i) Tick(g);
    ASSERT_TRUE(In(g, GenieBoss::LevelTurnOnStorm::Key));
    // This is (-2764, -528), the genie's position in the room and not its centre, which is 20
    // higher.
    const engine::Vec3 middle = kArmsRoomAt + engine::Vec3{264.0f, -176.0f, 0.0f};
    for (GenieBossPart* arm : {vulnerable, attacking}) {
        const engine::Vec3 at = arm->GetObject().Position();
        // The arms need only end within 8 of the middle on each axis, not exactly on it.
        EXPECT_NEAR(at.x, middle.x, 8.0f) << arm->ID();
        EXPECT_NEAR(at.y, middle.y, 8.0f) << arm->ID();
    }
}

TEST_F(GenieArmsTest, AnArmWithoutIdleIsNamedAndStaysHiddenWhileTheOtherFights)
{
    engine::LogCapture log;
    // The log is captured before the genie is built, because the complaint about the clip comes
    // during its set-up.
    GenieBoss& g = MakeBoss(false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "genie part 'vulnerable arm' has no \"idle\""));
    EXPECT_TRUE(vulnerable->IsInert());
    StartIn(g, kArmsRoom, GenieBoss::SeparateArmsStart::Key);
    // An arm without a slot is offered one every step, so 100 steps show that an inert arm turns
    // them all down while the other arm still gets its slot.
    Tick(g, 100);
    EXPECT_TRUE(vulnerable->IsInPartState(GenieBossPart::Hidden::Key));
    EXPECT_EQ(vulnerable->CurrentSlot(), nullptr);
    EXPECT_NE(attacking->CurrentSlot(), nullptr);
    // Asked straight, it still will not go.
    vulnerable->MoveToSlot(*Slot("d0"));
    EXPECT_EQ(vulnerable->CurrentSlot(), nullptr);
}

// --- The perimeter rooms

TEST_F(GenieRoomFightTest, TheElecPairGenieHoldsTwentyStepsShootsAfter200InTheRoomAndEachHitBoostsItFifty)
{
    GenieBoss& g = MakeBoss();
    StartIn(g, kPairsRoom, GenieBoss::ElectricPairsStart::Key);
    for (int i = 0; i < 300 && !In(g, GenieBoss::ElectricPairs::Key); ++i) Tick(g);
    ASSERT_TRUE(In(g, GenieBoss::ElectricPairs::Key));
    auto& fight = dynamic_cast<GenieBoss::ElectricPairs&>(*g.genieStateMachine->GetCurrentState());
    auto& movement = *fight.perimeterMovement;
    // Checked on the very step that enters the fight, so the timer still has its full value.
    EXPECT_EQ(movement.stopMovingTimerFrames, GenieBoss::ElectricPairs::kHoldStillFrames);
    // The boost: 50 steps from a hit, a hit during it starting the 50 again.
    struct Boost {
        int stepsBefore;   // steps since the last hit (or the entry)
        int leftBefore;    // boost steps left when the hit lands
    };
    // A hit sets the timer to 50: after 20 steps 30 are left, after 49 one, after 50 none, and
    // after 70 it is still 0 and not below. In the first row there has been no hit yet, only 5
    // steps since the entry.
    const Boost boosts[] = {{5, 0}, {20, 30}, {49, 1}, {50, 0}, {70, 0}};
    // Large enough that the five hits of 1 cannot defeat the room halfway through the table.
    g.curLevelData->SetDamageLeftToTake(100.0f);
    for (const Boost& b : boosts) {
        Tick(g, b.stepsBefore);
        EXPECT_EQ(movement.speedUpTimerTimerFrames, b.leftBefore) << b.stepsBefore;
        Enemy::TakeHitData hit = Bop(1);
        g.OnHit(&hit);
        EXPECT_EQ(movement.speedUpTimerTimerFrames, GenieBoss::ElectricPairs::kSpeedUpOnHitFrames) << b.stepsBefore;
    }
    // Leaving and coming back: the count starts again and no shot is drawn for 200 steps.
    StartIn(g, kPairsRoom, GenieBoss::ElectricPairsStart::Key);
    for (int i = 0; i < 300 && !In(g, GenieBoss::ElectricPairs::Key); ++i) Tick(g);
    // Looked up afresh after the second entry, since the earlier reference belongs to the first
    // visit.
    auto& again = *dynamic_cast<GenieBoss::ElectricPairs&>(*g.genieStateMachine->GetCurrentState()).perimeterMovement;
    // The clock runs from the arrival in the room, so the steps spent getting to the fight count
    // towards the delay. The loop ends one step short of it, and the two ticks after it carry the
    // genie across.
    while (g.TimeInCurrentLevelFrames() < GenieBoss::ElectricPairs::delayShootingTimeFrames - 1) {
        Tick(g);
        ASSERT_EQ(again.shootProjectileCooldownFrames, 0) << g.TimeInCurrentLevelFrames();
    }
    Tick(g, 2);
    // A cooldown above 0 shows that a shot has now been drawn; until then it stood at 0.
    EXPECT_GT(again.shootProjectileCooldownFrames, 0);
}

TEST_F(GenieRoomFightTest, TheSpoutGenieHurtIsHittable35StepsHiddenAt43AndTeleportsAt63)
{
    GenieBoss& g = MakeBoss();
    StartIn(g, kSpoutRoom, GenieBoss::SpoutStart::Key);
    for (int i = 0; i < 300 && !In(g, GenieBoss::Spout::Key); ++i) Tick(g);
    ASSERT_TRUE(In(g, GenieBoss::Spout::Key));
    // The hit lands between ticks and changes the state at once, so the first tick after it is
    // step 1 of the table.
    Enemy::TakeHitData hit = Bop(1);
    g.OnHit(&hit);
    ASSERT_TRUE(In(g, GenieBoss::HurtOnPerimeter::Key));
    struct Row {
        int step;
        std::string_view body, anim, state;
        bool shaking;
    };
    const std::string_view D = GenieBoss::BODY_SHAPE_DEFAULT, P = GenieBoss::BODY_SHAPE_PASS_THROUGH;
    const std::string_view H = GenieBoss::HurtOnPerimeter::Key;
    // The rows sit on both sides of each change: 34 and 35 for the body and the shaking, 42 and 43
    // for the clip, 62 and 63 for the teleport. A timer that is off by one step fails one row of a
    // pair.
    const Row rows[] = {
        {1, D, "hurt", H, true},     {34, D, "hurt", H, true},     {35, P, "hurt", H, false},
        {42, P, "hurt", H, false},   {43, P, "hidden", H, false},  {62, P, "hidden", H, false},
        {63, P, "hidden", GenieBoss::Teleport::Key, false},
    };
    int step = 0;
    for (const Row& r : rows) {
        // The step count runs on from row to row: after the row for 1, the row for 34 needs 33
        // more ticks.
        for (; step < r.step; ++step) {
            Tick(g);
            // A second hit while it is hittable counts but does not start the hurt again.
            if (step + 1 == 10) {
                const float before = g.curLevelData->DamageLeftToTake();
                Enemy::TakeHitData again = Bop(1);
                g.OnHit(&again);
                // The tenth step is before 35, so the second hit still lands. The rows that follow
                // keep their numbers, which shows that the hurt was not started again.
                EXPECT_FLOAT_EQ(g.curLevelData->DamageLeftToTake(), before - 1.0f);
            }
        }
        EXPECT_TRUE(In(g, r.state)) << "step " << r.step;
        EXPECT_EQ(g.currentBodyShape->GetName(), r.body) << "step " << r.step;
        EXPECT_EQ(g.Anim()->GetCurrentAnimation(), r.anim) << "step " << r.step;
        EXPECT_EQ(g.shake->IsShaking(), r.shaking) << "step " << r.step;
    }
    for (int i = 0; i < 300 && !In(g, GenieBoss::Spout::Key); ++i) Tick(g);
    EXPECT_TRUE(In(g, GenieBoss::Spout::Key));
}

TEST_F(GenieRoomFightTest, TheHitThatSpendsTheSpoutRoomOrComesDuringTheTelegraphEndsTheShot)
{
    // The projectile template is registered so that a bolt could be fired; without it the absence
    // of one at the end would prove little.
    GenieBossProjectile::RegisterTemplate();
    GenieBoss& g = MakeBoss();
    StartIn(g, kSpoutRoom, GenieBoss::SpoutStart::Key);
    for (int i = 0; i < 300 && !In(g, GenieBoss::Spout::Key); ++i) Tick(g);
    auto* fight = dynamic_cast<GenieBoss::Spout*>(g.genieStateMachine->GetCurrentState());
    ASSERT_NE(fight, nullptr);
    // Waits until the cooldown is 2 below the length of the telegraph, so the hit comes while the
    // telegraph is already under way.
    for (int i = 0; i < 400 && fight->perimeterMovement->shootProjectileCooldownFrames !=
                                   GenieBoss::GenieBossState::PerimeterMovement::shootProjectileTelegraphTimeFrames - 2; ++i) {
        Tick(g);
    }
    ASSERT_EQ(g.Anim()->GetCurrentAnimation(), "telegraph_shoot");
    engine::LogCapture log;
    // With 1 left, the hit of 1 empties the pool exactly.
    g.curLevelData->SetDamageLeftToTake(1.0f);
    Enemy::TakeHitData hit = Bop(1);
    g.OnHit(&hit);
    // Even the hit that empties the pool first leads to the hurt state; the defeat follows on the
    // next tick.
    EXPECT_TRUE(In(g, GenieBoss::HurtOnPerimeter::Key));
    Tick(g);
    EXPECT_TRUE(In(g, GenieBoss::LevelDefeat::Key));
    Tick(g, 40);
    EXPECT_FALSE(log.Contains("genie: bolt fired"));
}

// --- The lamp-handle room

class GenieHandleTest : public GenieRoomFightTest {
protected:
    void SetUp() override
    {
        GenieRoomFightTest::SetUp();
        g = &MakeBoss();
        // The genie holds the room data, so it has to be built before the room can be looked up.
        room = g->DataForLevel(stage->levels[kHandleRoom]);
        // The waypoints are keyed by priority, and each list may hold several. One for each of 1
        // to 6 leaves no choice open, so the tests know where the genie must be.
        room->waypoints.clear();
        for (int p = 1; p <= 6; ++p) room->waypoints[p].push_back({p, Waypoint(p)});
    }
    // The points run from (110, -130) for 1 to (460, -180) for 6 within the room. They differ in x
    // and y alike, so a match within 0.01 tells which one it is.
    engine::Vec3 Waypoint(int p) const
    {
        return stage->levels[kHandleRoom]->GetObject().Position() + engine::Vec3{40.0f + 70.0f * p, -120.0f - 10.0f * p, 0.0f};
    }
    // Waypoints are compared with the genie's centre, 20 above its position, and not with the
    // position itself.
    engine::Vec3 Centre() const { return g->GetObject().Position() + engine::Vec3{0.0f, 20.0f, 0.0f}; }
    // Looked up by key, so that the waypoint index can be read or set while the genie is hurt,
    // teleporting or in another room.
    GenieBoss::Handle& HandleState() const
    {
        return dynamic_cast<GenieBoss::Handle&>(*g->genieStateMachine->GetState(GenieBoss::Handle::Key));
    }
    void ReachHandle()
    {
        for (int i = 0; i < 400 && !In(*g, GenieBoss::Handle::Key); ++i) Tick(*g);
        ASSERT_TRUE(In(*g, GenieBoss::Handle::Key));
    }
    static void ExpectAt(engine::Vec3 got, engine::Vec3 want, const std::string& what)
    {
        EXPECT_NEAR(got.x, want.x, 0.01f) << what;
        EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    }

    GenieBoss* g = nullptr;
    Room* room = nullptr;
};

TEST_F(GenieHandleTest, EachHitSendsTheGenieOnToTheNextWaypointTakingOneFromThePoolAndTheEnemyAlike)
{
    StartIn(*g, kHandleRoom, GenieBoss::HandleStart::Key);
    ASSERT_TRUE(In(*g, GenieBoss::Teleport::Key));
    ReachHandle();
    ExpectAt(Centre(), Waypoint(1), "the first waypoint");
    EXPECT_EQ(g->currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_DEFAULT);
    EXPECT_TRUE(g->isBobbingY);
    EXPECT_FALSE(g->isBobbingX);
    // True while the centre is left of the room's middle: at the first waypoint that is 110
    // against 264.
    EXPECT_EQ(g->enemy->m_GoingRight, Centre().x < stage->levels[kHandleRoom]->GetObject().Position().x + 264.0f);
    DoDamage& spike = world.CreateObject("spike").AddComponent<DoDamage>();
    spike.m_IsSpike = true;
    struct Hit {
        const char* what;
        float damage;
        bool isSpike;
        float taken;        // from the pool, and left in the hit for the enemy
        int waypointAfter;  // where the genie sits next
    };
    // A hit takes the smaller of its damage and 1 from the pool, so 3 counts 1 and 0.5 counts 0.5.
    // The spike takes nothing and still advances the index, so the waypoint follows the number of
    // hits and not the damage done.
    const Hit hits[] = {
        {"a bop of 1", 1, false, 1, 2},
        {"a strong hit counts 1", 3, false, 1, 3},
        {"a spike is cancelled but moves it on", 1, true, 0, 4},
        {"a weak hit counts what it carries", 0.5f, false, 0.5f, 5},
        {"a strong hit again", 4, false, 1, 6},
    };
    for (const Hit& h : hits) {
        const float before = room->DamageLeftToTake();
        Enemy::TakeHitData hit = Bop(h.damage);
        if (h.isSpike) {
            hit.bopped = false;
            hit.doDamage = &spike;
        }
        g->OnHit(&hit);
        const float taken = before - room->DamageLeftToTake();
        EXPECT_FLOAT_EQ(taken, h.taken) << h.what;
        // A cancelled hit costs the enemy nothing, so the damage left in it is not compared.
        if (!hit.canceled) {
            EXPECT_FLOAT_EQ(hit.damage, taken) << h.what << ": the enemy loses what the pool lost";
        }
        ASSERT_TRUE(In(*g, GenieBoss::HandleHurt::Key)) << h.what;
        // The index moves on with the hit itself, before the hurt and the teleport that act on it.
        EXPECT_EQ(HandleState().currentWaypointIndex, h.waypointAfter) << h.what;
        // Hurt for 30 steps: still solid, and a hit then counts in full without moving it on.
        EXPECT_EQ(g->Anim()->GetCurrentAnimation(), "idle");
        Tick(*g, 10);
        // Tried in one row only. Outside the Handle state the limit of 1 does not hold, so all 3
        // are taken; the pool is then put back so that the later rows do not run it dry.
        if (h.waypointAfter == 3) {
            const float left = room->DamageLeftToTake();
            Enemy::TakeHitData during = Bop(3);
            g->OnHit(&during);
            EXPECT_FLOAT_EQ(room->DamageLeftToTake(), left - 3.0f);
            room->SetDamageLeftToTake(left);
            EXPECT_EQ(HandleState().currentWaypointIndex, 3);
        }
        EXPECT_EQ(g->currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_DEFAULT) << h.what;
        // 10 and 19 make 29 steps, still hurt; the single tick after them is the 30th and starts
        // the teleport.
        Tick(*g, 19);
        EXPECT_TRUE(In(*g, GenieBoss::HandleHurt::Key)) << h.what;
        Tick(*g);
        EXPECT_TRUE(In(*g, GenieBoss::Teleport::Key)) << h.what;
        ReachHandle();
        ExpectAt(Centre(), Waypoint(h.waypointAfter), h.what);
    }
    // The sixth hit empties the pool: it stays put, index 7, and the room is defeated next step.
    room->SetDamageLeftToTake(1.0f);
    Enemy::TakeHitData last = Bop(2);
    g->OnHit(&last);
    // The pool had just 1 left, so the hit of 2 is cut to 1 and the enemy again loses what the
    // pool lost.
    EXPECT_FLOAT_EQ(last.damage, 1.0f);
    EXPECT_FLOAT_EQ(room->DamageLeftToTake(), 0.0f);
    // 7 is one past the last waypoint. There is no hurt and no teleport for it; the genie stays in
    // Handle until the next step finds the pool empty.
    EXPECT_EQ(HandleState().currentWaypointIndex, 7);
    EXPECT_TRUE(In(*g, GenieBoss::Handle::Key));
    Tick(*g);
    EXPECT_TRUE(In(*g, GenieBoss::LevelDefeat::Key));
}

TEST_F(GenieHandleTest, TheIndexSurvivesAVisitAndPastTheSixthOrMissingListsItSitsAtOneThatIsThere)
{
    struct Case {
        const char* what;
        std::vector<int> lists;   // the room's waypoint priorities
        int index;
        int at;                   // the waypoint it sits at; 0: where the teleport left it
        const char* logged;       // "" nothing
    };
    // The index counts the lists that are there, in order, and stops at the last. With 1, 2, 4, 5,
    // 6 the third is 4; with 1, 2, 4 an index of 5 ends at 4; with all six an index of 7 ends at
    // 6.
    const Case cases[] = {
        {"a later visit resumes at 4", {1, 2, 3, 4, 5, 6}, 4, 4, ""},
        {"index 7 sits at the sixth", {1, 2, 3, 4, 5, 6}, 7, 6, ""},
        {"with 3 missing the third present is 4", {1, 2, 4, 5, 6}, 3, 4, "has no waypoint 3; the genie uses those it has"},
        {"with 1 2 4 only, index 5 sits at 4", {1, 2, 4}, 5, 4, "has no waypoint 3, 5, 6; the genie uses those it has"},
        {"none at all", {}, 2, 0, "has no waypoint 1, 2, 3, 4, 5, 6; the genie stays where it is"},
    };
    for (const Case& k : cases) {
        room->waypoints.clear();
        for (int p : k.lists) room->waypoints[p].push_back({p, Waypoint(p)});
        auto& start = dynamic_cast<GenieBoss::HandleStart&>(*g->genieStateMachine->GetState(GenieBoss::HandleStart::Key));
        // The start state remembers which rooms it has complained about. All rows use the same
        // room, so without this the later ones would log nothing.
        start.namedRooms.clear();
        HandleState().currentWaypointIndex = k.index;
        engine::LogCapture log;
        StartIn(*g, kHandleRoom, GenieBoss::HandleStart::Key);
        // Taken before any tick, so it is where StartIn put the genie; with no waypoints it must
        // still be there at the end.
        const engine::Vec3 from = Centre();
        auto& teleport = dynamic_cast<GenieBoss::Teleport&>(*g->genieStateMachine->GetState(GenieBoss::Teleport::Key));
        // The entry goes to the lowest waypoint whatever the index says: a visit with index 4
        // first aims at 1, and the genie is at 4 once the Handle state is reached.
        ExpectAt(teleport.targetPos, k.lists.empty() ? from : Waypoint(k.lists.front()), std::string(k.what) + ": first to the lowest");
        ReachHandle();
        ExpectAt(Centre(), k.at ? Waypoint(k.at) : from, k.what);
        // Falling back to another waypoint must not change the index: with 1, 2, 4 it stays 5
        // while the genie sits at 4.
        EXPECT_EQ(HandleState().currentWaypointIndex, k.index) << k.what;
        if (*k.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, std::string("genie_boss_8_alt ") + k.logged)) << k.what;
        } else {
            EXPECT_FALSE(log.Contains("lamp_handle room")) << k.what;
        }
        EXPECT_FALSE(log.Contains("no genie waypoints of priority")) << k.what;
        // Named once per room.
        StartIn(*g, kHandleRoom, GenieBoss::HandleStart::Key);
        // The log has been open since the first entry, so this covers both: one complaint for a
        // room with gaps, none for a complete one.
        EXPECT_LE(log.Count("lamp_handle room"), 1) << k.what;
    }
}

TEST_F(GenieHandleTest, ItShootsStraightAtTheHero50To199StepsApartShakingFromStep25)
{
    GenieBossProjectile::RegisterTemplate();
    StartIn(*g, kHandleRoom, GenieBoss::HandleStart::Key);
    ReachHandle();
    GenieBoss::Handle& handle = HandleState();
    engine::LogCapture log;
    std::vector<int> gaps;
    int drawnAt = -1, step = 0;
    // A round is at most 199 steps of cooldown and one to draw the next, so 12 rounds take no more
    // than 2400 steps and the cap of 4000 is reached only if the shooting stalls.
    while (gaps.size() < 12 && step < 4000) {
        const int before = handle.shootProjectileCooldownFrames;
        Tick(*g);
        ++step;
        // The cooldown had run out before this tick, so the tick draws a new one. The bolt count
        // still equals the gaps recorded so far, as drawing does not fire.
        if (before < 1) {
            EXPECT_GE(handle.shootProjectileCooldownFrames, 50);
            EXPECT_LE(handle.shootProjectileCooldownFrames, 199);
            EXPECT_EQ(log.Count("genie: bolt fired from room 3"), static_cast<int>(gaps.size()));
            drawnAt = step;
            gaps.push_back(handle.shootProjectileCooldownFrames);
            continue;
        }
        const int now = handle.shootProjectileCooldownFrames;
        // The shaking covers 25 down to 1 and has stopped when the cooldown reaches 0, the step of
        // the shot.
        EXPECT_EQ(g->shake->IsShaking(), now <= 25 && now > 0) << "cooldown " << now;
        if (now == 0) {
            // A cooldown of 60 drawn on step 10 must reach 0 on step 70, so it loses exactly one a
            // step. The new gap is already in the list, which is why the bolt count now matches
            // its size.
            EXPECT_EQ(step - drawnAt, gaps.back());
            EXPECT_EQ(log.Count("genie: bolt fired from room 3"), static_cast<int>(gaps.size()));
        }
    }
    EXPECT_EQ(gaps.size(), 12u);
}

TEST_F(GenieRoomFightTest, TheSpoutEntryStatesThatNoRoomStartsInDoNothing)
{
    GenieBoss& g = MakeBoss();
    StartIn(g, kSpoutRoom, GenieBoss::LevelCleared::Key);
    const engine::Vec3 at = g.GetObject().Position();
    for (std::string_view key : {GenieBoss::EnterSpoutStart::Key, GenieBoss::EnterSpout::Key}) {
        g.genieStateMachine->ChangeState(key);
        // The shape and clip are set after the state has been entered, so anything the state did
        // to them in its steps would show.
        g.SetBodyShape(GenieBoss::BODY_SHAPE_PASS_THROUGH);
        g.PlayAnim("laugh");
        Tick(g, 20);
        EXPECT_TRUE(In(g, key));
        EXPECT_EQ(g.currentBodyShape->GetName(), GenieBoss::BODY_SHAPE_PASS_THROUGH) << key;
        EXPECT_EQ(g.Anim()->GetCurrentAnimation(), "laugh") << key;
        // The position was taken before either state was entered, so this covers the entry as well
        // as the 20 steps.
        EXPECT_EQ(g.GetObject().Position(), at) << key;
    }
}

} // namespace
