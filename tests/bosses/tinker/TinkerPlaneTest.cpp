// The tinker's intro tarp and its plane: the tarp pulled off at the pull's ninth frame, the arm that
// flings phase one's spanners only as its swing ends, and the break-up when the plane is shot down
// (the smack, the arm gone mid-swing, the pieces flying off and leaving the view).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bosses/tinker/TinkerProjectiles.hpp"
#include "bosses/tinker/TinkerZirove.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "tests/foundation/assets/PoolTestSupport.hpp"

namespace {

class TinkerPlaneTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        TinkerZirove::RegisterTemplates();
        engine::Random::InitState(5);
    }
    TinkerZirove& Boss()
    {
        engine::SceneObject& o = engine::Templates::Instantiate(TinkerZirove::kTemplate, {160.0f, 40.0f, 0.0f}, &levelObject);
        TinkerZirove& boss = *o.GetComponent<TinkerZirove>();
        boss.m_Enemy->m_Level = &level;
        world.RunPendingStarts();
        return boss;
    }
    // The plane up and sweeping at 4 health: the jump is done at once (its cruise height is where
    // the boss already is) and the hero is kept straight below it.
    TinkerZirove& FlyingAtFourHealth()
    {
        TinkerZirove& boss = Boss();
        boss.m_PlaneDepth = 320.0f - 94.0f;
        boss.m_IntroPullAnimOver = true;
        boss.OnDialogueEnd();
        Step(3);
        EXPECT_TRUE(boss.IsRunning(boss.m_PhaseOneCor)) << "the plane phase runs";
        boss.m_Enemy->m_Health = 4.0f;
        return boss;
    }
    void StepUnderThePlane(TinkerZirove& boss, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            const engine::Vec3 p = boss.GetObject().Position();
            heroObject.SetPosition(engine::Vec3{p.x, p.y - 100.0f, 0.0f});
            Step();
        }
    }
    std::filesystem::path PoolDir() const { return std::filesystem::temp_directory_path() / "bm_tinker_plane_pool"; }
};

} // namespace

TEST_F(TinkerPlaneTest, TheTarpComesOffAtThePullsNinthFrameAndLiesWhereItWas)
{
    TinkerZirove& boss = Boss();
    engine::SceneObject* tarp = boss.m_IntroTarp;
    ASSERT_NE(tarp, nullptr);
    ASSERT_EQ(tarp->Parent(), &boss.GetObject()) << "it stays with the boss until pulled";
    Animated* tarpAnim = tarp->GetComponent<Animated>();
    ASSERT_NE(tarpAnim, nullptr);
    EXPECT_EQ(tarpAnim->GetCurrentAnimation(), "idle");
    Animated& anim = *boss.m_Enemy->m_Anim;
    anim.PlayAnimation("intro pull", true);
    const engine::Vec3 at = tarp->Position();
    int frameWhenOff = -1;
    for (int i = 0; i < 200 && frameWhenOff < 0; ++i) {
        Step();
        if (tarp->Parent() != &boss.GetObject()) frameWhenOff = anim.GetCurrentFrame();
    }
    EXPECT_EQ(frameWhenOff, 9);
    EXPECT_EQ(tarp->Parent(), &levelObject) << "left lying in the room";
    EXPECT_EQ(tarp->Position(), at) << "where it was in the world";
    EXPECT_EQ(tarpAnim->GetCurrentAnimation(), "pull end");
    // The boss jumps off into its plane and pulls again (a skip replays the pull): the tarp stays put.
    Step(40);
    boss.GetObject().SetPosition(boss.GetObject().Position() + engine::Vec3{-1.0f, 54.0f, 0.0f});
    const int endFrame = tarpAnim->GetCurrentFrame();
    anim.PlayAnimation("intro pull", true);
    Step(40);
    EXPECT_EQ(tarp->Position(), at);
    EXPECT_EQ(tarpAnim->GetCurrentFrame(), endFrame) << "not pulled a second time";
}

TEST_F(TinkerPlaneTest, ThePlanesArmFlingsTheSpannerOnlyAsItsSwingEnds)
{
    pooltest::PoolScope pool(world, PoolDir(),
                             {std::string(TinkerSpanner::kPoolName), std::string(TinkerMissile::kPoolName), "smack effect"});
    ASSERT_NE(pool.pool, nullptr);
    TinkerZirove& boss = FlyingAtFourHealth();
    ASSERT_NE(boss.m_PlaneThrowOverlay, nullptr);
    engine::SceneObject& arm = boss.m_PlaneThrowOverlay->GetObject();
    EXPECT_FALSE(arm.ActiveSelf()) << "out of sight until a throw";
    const std::string spanner(TinkerSpanner::kPoolName);
    // Two throws: each swing is seen before its spanner, and the spanner leaves as the swing ends.
    for (int throwNo = 1; throwNo <= 2; ++throwNo) {
        SCOPED_TRACE(throwNo);
        int steps = 0;
        while (!arm.ActiveSelf() && steps++ < 600) StepUnderThePlane(boss);
        ASSERT_TRUE(arm.ActiveSelf());
        EXPECT_EQ(boss.m_PlaneThrowOverlay->GetCurrentAnimation(), "throw");
        EXPECT_EQ(pool.Live(spanner), throwNo - 1) << "nothing thrown as the swing starts";
        int swing = 0;
        while (arm.ActiveSelf() && swing < 200) {
            StepUnderThePlane(boss);
            ++swing;
        }
        // Five frames at 12 a second.
        EXPECT_NEAR(swing, 21, 1);
        EXPECT_EQ(pool.Live(spanner), throwNo);
        EXPECT_EQ(boss.m_SpannersThrown, throwNo);
    }
}

TEST_F(TinkerPlaneTest, ShotDownThePlaneSmacksBreaksUpAndItsArmThrowsNothingMore)
{
    pooltest::PoolScope pool(world, PoolDir(),
                             {std::string(TinkerSpanner::kPoolName), std::string(TinkerMissile::kPoolName), "smack effect"});
    TinkerZirove& boss = FlyingAtFourHealth();
    ASSERT_FALSE(boss.m_PlaneBits.empty()) << "the template gives the plane its pieces";
    std::vector<engine::Handle<engine::SceneObject>> bits;
    for (engine::SceneObject* bit : boss.m_PlaneBits) {
        EXPECT_FALSE(bit->ActiveInHierarchy()) << "hidden on the whole plane";
        bits.emplace_back(bit);
    }
    engine::SceneObject& arm = boss.m_PlaneThrowOverlay->GetObject();
    for (int steps = 0; !arm.ActiveSelf() && steps < 600; ++steps) StepUnderThePlane(boss);
    ASSERT_TRUE(arm.ActiveSelf());
    StepUnderThePlane(boss, 5);
    const engine::Vec3 at = boss.GetObject().Position();
    boss.FinalHitForPhaseOne();
    EXPECT_FALSE(arm.ActiveSelf()) << "the arm goes with the plane";
    EXPECT_EQ(pool.Live("smack effect"), 1);
    EXPECT_TRUE(boss.m_PlaneBits.empty()) << "handed to the room, which clears them";
    for (const auto& handle : bits) {
        engine::SceneObject* bit = handle.Get();
        ASSERT_NE(bit, nullptr);
        EXPECT_TRUE(bit->ActiveInHierarchy());
        EXPECT_EQ(bit->Parent(), &levelObject) << "off the plane, into the room";
        const engine::Vec2 v = bit->GetComponent<engine::Rigidbody>()->Velocity();
        EXPECT_GE(v.x, -90.0f);
        EXPECT_LE(v.x, 89.0f);
        EXPECT_GE(v.y, 280.0f);
        EXPECT_LE(v.y, 419.0f);
        EXPECT_NEAR(bit->Position().x, at.x, 40.0f) << "they start on the plane";
    }
    StepUnderThePlane(boss, 60);
    EXPECT_EQ(pool.Live(std::string(TinkerSpanner::kPoolName)), 0) << "the swing under way threw nothing";
    // Up, then down and out of the view, where they are cleared away.
    Step(500);
    for (const auto& bit : bits) EXPECT_FALSE(bit) << "gone once out of the view";
}
