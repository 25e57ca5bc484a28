/*
 * Follows screw platforms as hits move them one slot along their row, and as a wall, a mirrored
 * room or another platform changes that. A push takes effect inside OnHitScrew, whereas a bop is
 * held until ScrewPlatform::ProcessHits, so platforms bopped in the same step can be settled
 * together. The tests therefore place their platforms, step once, deliver the hits, and call
 * ProcessHits themselves after bops.
 */
#include <gtest/gtest.h>

#include "HazardTestSupport.hpp"
#include "foundation/anim/Animated.hpp"
#include "terrain/hazards/ScrewPlatform.hpp"

namespace {

class ScrewPlatformTest : public HazardTest {
protected:
    ScrewPlatformTest() : HazardTest(20, 12) {}
    ScrewPlatform& Platform(std::string_view name, engine::Vec2 local, FakeGroundLevel* room = nullptr)
    {
        FakeGroundLevel& in = room ? *room : level;
        engine::SceneObject* o = engine::Templates::TryInstantiate(name, {}, &in.terrain.LevelObject());
        o->SetLocalPosition(local);
        ScrewPlatform& p = *o->GetComponent<ScrewPlatform>();
        // Must be the same terrain the platform was parented to, since its position is local to
        // that level.
        p.SetLevel(&in.terrain);
        return p;
    }
    static GroundHit Push()
    {
        // Left at its defaults: without the two flags set in Bop, the hit is handled at once.
        GroundHit hit;
        return hit;
    }
    static GroundHit Bop()
    {
        GroundHit hit;
        hit.byHero = true;
        hit.bopped = true;
        return hit;
    }
    // Steps until the platform stops (at most a limit).
    int StepsToStop(const ScrewPlatform& p, int limit = 100)
    {
        for (int i = 1; i <= limit; ++i) {
            StepFixed(1);
            if (!p.IsMoving()) return i;
        }
        // Reached when the platform was still moving after the last allowed step.
        return limit;
    }
};

TEST_F(ScrewPlatformTest, PushMovesOneSlotInAboutTwentyFourSteps)
{
    ScrewPlatform& p = Platform(ScrewPlatform::kTemplateRight, {48.0f, -40.0f});
    StepFixed(1);
    p.OnHitScrew(Push());
    ASSERT_TRUE(p.IsMoving());
    // One slot is 32 units, from x 48 to 80.
    EXPECT_NEAR(StepsToStop(p), 24, 1);
    EXPECT_FLOAT_EQ(p.GetObject().LocalPosition().x, 80.0f) << "exactly on the next slot";
    EXPECT_FLOAT_EQ(p.GetObject().LocalPosition().y, -40.0f);
}

TEST_F(ScrewPlatformTest, WallAheadHoldsItFlushAgainstTheWall)
{
    // Its centre at 50: the probe 17 units right lands in cell 8, the wall's.
    level.terrain.AddWall(8, 5, nullptr, 1);
    ScrewPlatform& p = Platform(ScrewPlatform::kTemplateRight, {50.0f, -40.0f});
    StepFixed(1);
    // Cells are 8 units wide, so 50 + 17 = 67 falls in cell 8, which starts at x 64. Half the
    // platform's width, 16, taken from 64 gives 48. This happens in the step, before any hit.
    EXPECT_FLOAT_EQ(p.GetObject().LocalPosition().x, 48.0f) << "its right edge on the wall's left edge";
    p.OnHitScrew(Push());
    EXPECT_FALSE(p.IsMoving());
    EXPECT_EQ(p.m_Anim->GetCurrentAnimation(), "hit block");
}

TEST_F(ScrewPlatformTest, MirroredRoomTurnsItsDirection)
{
    // Set before the platform is placed, so its first step already sees a mirrored room.
    level.terrain.m_Mirrored = true;
    ScrewPlatform& p = Platform(ScrewPlatform::kTemplateRight, {96.0f, -40.0f});
    StepFixed(1);
    EXPECT_EQ(p.Direction(), MovingProperty::DIRECTION::LEFT);
    p.OnHitScrew(Push());
    StepsToStop(p);
    EXPECT_FLOAT_EQ(p.GetObject().LocalPosition().x, 64.0f);
}

TEST_F(ScrewPlatformTest, TwoBoppedTogetherMoveAsAPairWithoutOvertaking)
{
    ScrewPlatform& rear = Platform(ScrewPlatform::kTemplateRight, {48.0f, -40.0f});
    // Starts 32 units ahead, one slot, so the two touch and the rear one can move just as far as
    // this one does.
    ScrewPlatform& front = Platform(ScrewPlatform::kTemplateRight, {80.0f, -40.0f});
    StepFixed(1);
    rear.OnHitScrew(Bop());
    front.OnHitScrew(Bop());
    EXPECT_FALSE(rear.IsMoving()) << "bops wait for the end of the step";
    ScrewPlatform::ProcessHits();
    EXPECT_EQ(rear.Leader(), &front);
    EXPECT_TRUE(rear.IsMoving());
    EXPECT_TRUE(front.IsMoving());
    for (int i = 0; i < 40; ++i) {
        StepFixed(1);
        EXPECT_LE(rear.GetObject().Position().x + ScrewPlatform::kSlot, front.GetObject().Position().x + 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(rear.GetObject().LocalPosition().x, 80.0f);
    EXPECT_FLOAT_EQ(front.GetObject().LocalPosition().x, 112.0f);
}

TEST_F(ScrewPlatformTest, RearPlatformAloneIsHeldByTheOneInFront)
{
    ScrewPlatform& rear = Platform(ScrewPlatform::kTemplateRight, {48.0f, -40.0f});
    ScrewPlatform& front = Platform(ScrewPlatform::kTemplateRight, {80.0f, -40.0f});
    StepFixed(1);
    rear.OnHitScrew(Bop());
    ScrewPlatform::ProcessHits();
    // The front platform was not hit and stays put, so it blocks the rear one as a wall would,
    // with the same "hit block" animation.
    EXPECT_FALSE(rear.IsMoving());
    EXPECT_FALSE(front.IsMoving());
    EXPECT_EQ(rear.m_Anim->GetCurrentAnimation(), "hit block");
}

} // namespace
