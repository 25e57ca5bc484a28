// The two-arm rooms' arms: the attacking arm's bolts on the room clock and its sinking back after
// the second, its shot angle held off its axis, its voiding of hits, and the vulnerable arm's key
// on the hit that finishes the room.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bosses/genie_superskeleton/genie/core/GenieBoss.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossAttackingArm.hpp"
#include "bosses/genie_superskeleton/genie/core/GenieBossLevelData.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossPart.hpp"
#include "bosses/genie_superskeleton/genie/parts/GenieBossVulnerableArm.hpp"
#include "engine/testing/WorldTest.hpp"
#include "levelgen/Level.hpp"

namespace {

using Enemies::Genie_Boss::GenieBoss;
using Enemies::Genie_Boss::GenieBossAttackingArm;
using Enemies::Genie_Boss::GenieBossPart;
using Enemies::Genie_Boss::GenieBossPartSlot;
using Enemies::Genie_Boss::GenieBossPartSlotGroup;
using Enemies::Genie_Boss::GenieBossVulnerableArm;
using RoomData = GenieBoss::GenieBossLevelData;
using RT = GenieBoss::ROOM_TYPE;

// At this step the 30 updates MakeArm allows add up to 0.6 seconds of simulated time.
constexpr float kArmsStepSeconds = 0.02f;

class GenieBossArmsTest : public engine::test::WorldTest {
protected:
    // Builds the room before the data that is constructed from it, then hands the genie that data
    // by raw pointer. The slot goes in before the group joins the level, so the group already has
    // its content when it joins.
    void SetUp() override
    {
        engine::SceneObject& o = world.CreateObject("genie_boss_3_alt");
        o.SetPosition(engine::Vec3{-1972.0f, -352.0f, 0.0f});
        room = &o.AddComponent<Level>();
        room->m_LevelName = "genie_boss_3_alt";
        room->m_GenieBossRoomType = static_cast<int>(RT::two_arms);
        room->CreateGrid(33, 22);
        // The data takes the address of the list while the list is still empty, and is added to it
        // on the next line. The fixture and the list then share ownership.
        data = std::make_shared<RoomData>(*room, 0, &list, nullptr);
        list.push_back(data);
        genie = &world.CreateObject("genie").AddComponent<GenieBoss>();
        genie->curLevelData = data.get();
        engine::SceneObject& g = world.CreateObject("slots", &o);
        group = &g.AddComponent<GenieBossPartSlotGroup>();
        GenieBossPartSlot s;
        s.position = {-1900.0f, -500.0f, 0.0f};
        // The entry point lies 16 units below the resting position, so a part comes out along the
        // slot's upward direction.
        s.enterPosition = {-1900.0f, -516.0f, 0.0f};
        s.direction = {0.0f, 1.0f};
        s.partFilter = 1;
        group->partSlots = {s};
        group->JoinLevel(*room);
    }
    // The genie's pointer does not own the data, and the fixture's own members are destroyed
    // before the inherited world, so it is cleared here first. The defeat event is static, and
    // handlers left on it would carry over into the next test.
    void TearDown() override
    {
        genie->curLevelData = nullptr;
        RoomData::OnDefeatedInRoomEvent.Clear();
    }
    // A part at its slot's entry point, brought out and idle.
    template <class Arm>
    Arm& MakeArm(GenieBossPart*& partOut)
    {
        engine::SceneObject& o = world.CreateObject("arm");
        o.SetPosition(engine::Vec3{-1900.0f, -516.0f, 0.0f});
        auto& part = o.AddComponent<GenieBossPart>();
        Arm& arm = o.AddComponent<Arm>();
        arm.Bind(part);
        part.Init(nullptr, genie);
        part.MoveToSlot(group->partSlots[0]);
        for (int i = 0; i < 30 && !part.IsInPartState(GenieBossPart::Idle::Key); ++i) part.OnFixedUpdate(kArmsStepSeconds);
        EXPECT_TRUE(part.IsInPartState(GenieBossPart::Idle::Key));
        partOut = &part;
        return arm;
    }

    Level* room = nullptr;
    std::vector<std::shared_ptr<RoomData>> list;
    std::shared_ptr<RoomData> data;
    GenieBoss* genie = nullptr;
    GenieBossPartSlotGroup* group = nullptr;
};

TEST_F(GenieBossArmsTest, TheAttackingArmFiresOnTheRoomClocksMultiplesOf225AndSinksBack45StepsAfterItsSecond)
{
    struct Case {
        const char* what;
        int idleFrom;                  // room clock when the arm becomes idle
        std::vector<int> shots;        // room clock of each bolt
        int hideAt;                    // room clock on which it starts to sink
    };
    // From 400 the next multiples of 225 are 450 and 675, and 675 + 45 gives 720. From 100 they
    // are 225 and 450, and 450 + 45 gives 495.
    const Case cases[] = {
        {"idle at 400", 400, {450, 675}, 720},
        {"idle at 100: nothing before 150", 100, {225, 450}, 495},
    };
    for (const Case& k : cases) {
        GenieBossPart* part = nullptr;
        // One short of the start, so the first measured update is the first to see idleFrom.
        genie->timeInCurrentLevelFrames = k.idleFrom - 1;
        auto& arm = MakeArm<GenieBossAttackingArm>(part);
        std::vector<int> shots;
        int hideAt = -1;
        // The 800-step limit only stops a run in which the arm never sinks; hideAt then stays -1
        // and the comparison below fails.
        for (int clock = k.idleFrom; clock < k.idleFrom + 800 && hideAt < 0; ++clock) {
            genie->timeInCurrentLevelFrames = clock;
            const int before = arm.numProjectilesShot;
            part->OnFixedUpdate(kArmsStepSeconds);
            if (arm.numProjectilesShot > before) shots.push_back(clock);
            if (part->IsInPartState(GenieBossPart::Disappear::Key)) hideAt = clock;
        }
        EXPECT_EQ(shots, k.shots) << k.what;
        EXPECT_EQ(hideAt, k.hideAt) << k.what;
    }
}

TEST_F(GenieBossArmsTest, TheShotIsHeldWithin75DegreesOfTheArmsAxisAndNeverBehindIt)
{
    struct Case {
        const char* what;
        engine::Vec2 toHero;
        float angle;
    };
    // The hero vectors need not be unit length. Straight up is 90 degrees and is cut to 75; the
    // one just behind is about 179.4 degrees and is also cut to 75, keeping its sign. A zero
    // vector gives 0.
    const Case cases[] = {
        {"on the axis", {5.0f, 0.0f}, 0.0f},
        {"30 degrees up", {0.8660254f, 0.5f}, 30.0f},
        {"straight up", {0.0f, 3.0f}, 75.0f},
        {"straight down", {0.0f, -3.0f}, -75.0f},
        {"just behind, above", {-1.0f, 0.01f}, 75.0f},
        {"no hero direction", {0.0f, 0.0f}, 0.0f},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(GenieBossAttackingArm::ClampedShotAngle({1.0f, 0.0f}, k.toHero), k.angle, 1e-3f) << k.what;
    }
    // A zero axis has no direction to measure from, and also yields 0.
    EXPECT_FLOAT_EQ(GenieBossAttackingArm::ClampedShotAngle({0.0f, 0.0f}, {1.0f, 0.0f}), 0.0f);
}

TEST_F(GenieBossArmsTest, TheAttackingArmVoidsEveryHitWhileTheVulnerableArmLetsThemThrough)
{
    GenieBossPart* attacking = nullptr;
    MakeArm<GenieBossAttackingArm>(attacking);
    GenieBossPart* vulnerable = nullptr;
    MakeArm<GenieBossVulnerableArm>(vulnerable);
    struct Case {
        const char* what;
        bool bopped;
    };
    for (const Case& k : {Case{"a strike", false}, Case{"a bop", true}}) {
        Enemy::TakeHitData hit;
        hit.bopped = k.bopped;
        // Each arm gets its own record with both flags false, so the attacking arm's cancellation
        // cannot show up in the vulnerable arm's result. The hit must be cancelled without being
        // marked as blocked.
        GenieBossPart::PartTakeHitData onAttacking{&hit, false, false};
        attacking->OnHit(onAttacking);
        EXPECT_TRUE(onAttacking.isCancelled) << k.what;
        EXPECT_FALSE(onAttacking.isBlocked) << k.what;
        GenieBossPart::PartTakeHitData onVulnerable{&hit, false, false};
        vulnerable->OnHit(onVulnerable);
        EXPECT_FALSE(onVulnerable.isCancelled) << k.what;
    }
}

TEST_F(GenieBossArmsTest, TheVulnerableArmDropsTheKeyOnlyOnTheHitThatFinishesTheRoom)
{
    // Without a key to reward, the checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(data->rewardsCageKey);
    GenieBossPart* part = nullptr;
    auto& arm = MakeArm<GenieBossVulnerableArm>(part);
    // OnDamageDealt takes no amount, so the damage still left is set by hand beforehand. With 3
    // left the arm sinks but no key drops.
    data->SetDamageLeftToTake(3.0f);
    part->OnDamageDealt();
    EXPECT_FALSE(data->rewardedCageKey);
    EXPECT_TRUE(part->IsInPartState(GenieBossPart::Disappear::Key));
    data->SetDamageLeftToTake(0.0f);
    // Called on the arm directly, as the part is already in Disappear from the first hit. With 0
    // left, this one rewards the key.
    arm.OnDamageDealt();
    EXPECT_TRUE(data->rewardedCageKey);
}

} // namespace
