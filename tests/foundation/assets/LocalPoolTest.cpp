/*
 * Checks that a LocalPool hands out an inactive instance before making a new one, and that it
 * resets position, scale and active state on each reuse.
 */
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/assets/LocalPool.hpp"

using engine::Vec3;

namespace {
class LocalPoolTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::Templates::Register("t bullet", [](engine::SceneObject&, const engine::Value&) {});
    }
};
} // namespace

TEST_F(LocalPoolTest, ReusesInactiveInstancesAndGrowsWhenAllAreBusy)
{
    engine::LogCapture log;
    // The repeated name is logged as an error, but the pool still serves it.
    LocalPool pool({"t bullet", "t bullet"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'t bullet'"));
    engine::SceneObject* a = pool.Create("t bullet", Vec3{1, 2, 0}, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Position(), Vec3(1, 2, 0));
    // The final true argument mirrors the instance by giving it an x scale of -1.
    EXPECT_EQ(a->LocalScale(), Vec3(-1, 1, 1));
    engine::SceneObject* b = pool.Create("t bullet", Vec3{3, 4, 0});
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.InstanceCount("t bullet"), 2);

    a->SetActive(false);   // bullets switch themselves off
    // b is still active, so a is the only candidate.
    EXPECT_EQ(pool.Create("t bullet", Vec3{7, 7, 0}), a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->Position(), Vec3(7, 7, 0));
    // Without a reset, a would still carry the -1 from its first use.
    EXPECT_EQ(a->LocalScale(), Vec3(1, 1, 1));
    EXPECT_EQ(pool.InstanceCount("t bullet"), 2);

    EXPECT_EQ(pool.Create("t meteor", Vec3{}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "'t meteor'"));
}
