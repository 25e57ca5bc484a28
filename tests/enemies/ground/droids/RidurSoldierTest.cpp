#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/droids/RidurSoldier.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"

namespace {
constexpr float kSoldierFloorTop = 100.0f;
constexpr float kSoldierTile = 16.0f;

// Soldiers on a long floor in a level with a grid; the hero far away.
class RidurSoldierTest : public EnemyTest {
protected:
    engine::SceneObject& heroObject = world.CreateObject("Player");
    Animated& heroAnim = heroObject.AddComponent<Animated>();
    Player& hero = heroObject.AddComponent<Player>();
    TileGrid grid;

    void SetUp() override
    {
        EnemyTest::SetUp();
        RidurSoldier::RegisterTemplate();
        grid.CreateGrid(40, 40);
        level.m_TileGrid = &grid;
        StepFixed();
        stage.m_Player = &hero;
        stage.m_CurrentLevel = &level;
        HeroAt({2000.0f, 2000.0f});
        Block({150.0f, kSoldierFloorTop - 8.0f}, {300.0f, 16.0f});
    }
    void HeroAt(engine::Vec2 at) { heroObject.SetPosition(engine::Vec3{at.x, at.y, 0.0f}); }
    void Block(engine::Vec2 centre, engine::Vec2 size)
    {
        engine::SceneObject& o = world.CreateObject("block");
        o.SetPosition(engine::Vec3{centre.x, centre.y, 0.0f});
        o.AddComponent<engine::BoxCollider>().SetSize(size);
    }
    RidurSoldier& Soldier(float x, float y)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(RidurSoldier::kTemplate, {x, y, 0.0f});
        RidurSoldier& s = *o.GetComponent<RidurSoldier>();
        s.m_Enemy->Init(&level, false);
        return s;
    }
    // Soldiers one tile apart from the floor up, set up top first so the top one steps first too.
    std::vector<RidurSoldier*> Stack(float x, int count)
    {
        std::vector<RidurSoldier*> out(static_cast<size_t>(count));
        for (int i = count - 1; i >= 0; --i) out[static_cast<size_t>(i)] = &Soldier(x, kSoldierFloorTop + kSoldierTile * static_cast<float>(i));
        return out;
    }
};
} // namespace

// Three soldiers placed a tile apart become one stack, whichever steps first: the bottom holds the
// other two in order, they rest 22 apart on kinematic bodies, and only the top can be bopped.
TEST_F(RidurSoldierTest, SoldiersPlacedATileApartStackOnTheBottomOne)
{
    std::vector<RidurSoldier*> s = Stack(60.0f, 3);
    StepFixed(3);
    RidurSoldier& holder = *s[0];
    ASSERT_TRUE(holder.m_IsStackHolder);
    ASSERT_EQ(holder.m_Stack.size(), 2u);
    EXPECT_EQ(holder.m_Stack[0].Get(), s[1]);
    EXPECT_EQ(holder.m_Stack[1].Get(), s[2]);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        RidurSoldier& up = *s[static_cast<size_t>(i)];
        EXPECT_FALSE(up.m_IsStackHolder);
        EXPECT_EQ(up.m_StackHolder.Get(), &holder);
        EXPECT_TRUE(up.m_Enemy->m_Body->IsKinematic());
        EXPECT_NEAR(up.GetObject().Position().y - s[static_cast<size_t>(i - 1)]->GetObject().Position().y, RidurSoldier::HEIGHT_GAP, 0.1f);   // a slight lean
    }
    EXPECT_FALSE(holder.m_Enemy->m_Boppable);
    EXPECT_FALSE(s[1]->m_Enemy->m_Boppable);
    EXPECT_TRUE(s[2]->m_Enemy->m_Boppable);
    EXPECT_FALSE(holder.m_Enemy->m_Body->IsKinematic());
    EXPECT_FLOAT_EQ(holder.m_Enemy->m_Body->GravityScale(), RidurSoldier::kHolderGravity);
}

// A lone soldier walks a unit a step; at the wall it stands 19 steps and then faces the other way.
// Its stack walks with it.
TEST_F(RidurSoldierTest, AStackWalksAndTurnsAtAWall)
{
    Block({140.0f, kSoldierFloorTop + 30.0f}, {8.0f, 60.0f});   // wall face at x = 136
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        std::vector<RidurSoldier*> s = Stack(90.0f, count);
        RidurSoldier& holder = *s[0];
        StepFixed(10);   // settle and assemble
        const float x0 = holder.GetObject().Position().x;
        StepFixed(5);
        EXPECT_NEAR(holder.GetObject().Position().x - x0, 5.0f * RidurSoldier::CRUISE_SPEED, 0.1f);
        int steps = 0;
        while (holder.m_FlipTimer == 0 && steps < 100) {
            StepFixed();
            ++steps;
        }
        ASSERT_LT(steps, 100);
        const float stoppedAt = holder.GetObject().Position().x;
        EXPECT_LT(stoppedAt, 136.0f);
        StepFixed(RidurSoldier::kTurnSteps - 2);
        EXPECT_TRUE(holder.m_Enemy->m_GoingRight);
        EXPECT_NEAR(holder.GetObject().Position().x, stoppedAt, 0.1f);   // contacts only, no walking
        StepFixed();
        EXPECT_FALSE(holder.m_Enemy->m_GoingRight);
        StepFixed(3);
        EXPECT_LT(holder.GetObject().Position().x, stoppedAt);
        for (RidurSoldier* up : s) {
            EXPECT_FALSE(up->m_Enemy->m_GoingRight);
            EXPECT_NEAR(up->GetObject().Position().x, holder.GetObject().Position().x, 3.0f);
        }
        for (RidurSoldier* up : s) engine::Destroy(&up->GetObject());
        StepFixed();
    }
}

// A holder falling fast sweeps its body, but never in its first 30 steps; once landed, or once it
// is no holder, it goes back to discrete contacts.
TEST_F(RidurSoldierTest, AFastFallingHolderSweepsOnlyFromItsThirtyFirstStep)
{
    RidurSoldier& s = Soldier(60.0f, kSoldierFloorTop + 400.0f);
    int firstSweep = 0;
    bool landedDiscrete = false;
    for (int step = 1; step <= 200; ++step) {
        StepFixed();
        const bool sweeping = s.m_Enemy->m_Body->CollisionDetectionMode() == engine::CollisionDetection::CONTINUOUS;
        EXPECT_EQ(sweeping, s.m_ContinuousCollisionDetection);
        if (sweeping && firstSweep == 0) firstSweep = s.m_Timer;
        if (firstSweep && s.IsGrounded() && !sweeping) landedDiscrete = true;
    }
    EXPECT_EQ(firstSweep, RidurSoldier::kDetectionFromStep);
    EXPECT_TRUE(landedDiscrete);
    EXPECT_NEAR(s.GetObject().Position().y, kSoldierFloorTop, 1.0f);
}

// Killing one soldier of a stack of three. The top: nothing falls and the middle one can be bopped.
// The middle: the top falls on a light body and is caught 22 above the holder, which waits meanwhile.
// The holder: the middle one takes the stack over and holds the top.
TEST_F(RidurSoldierTest, KillingASoldierRestacksTheOthers)
{
    struct Case {
        const char* what;
        int killed;
        int holder;        // who holds the stack afterwards
        int stackSize;     // soldiers it holds
        bool topFalls;     // a soldier above the killed one drops onto the stack
    };
    const Case cases[] = {
        {"top", 2, 0, 1, false},
        {"middle", 1, 0, 1, true},
        {"holder", 0, 1, 1, false},
    };
    float x = 40.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RidurSoldier*> s = Stack(x, 3);
        x += 90.0f;
        StepFixed(10);
        engine::Destroy(&s[static_cast<size_t>(c.killed)]->GetObject());
        std::vector<RidurSoldier*> alive;
        for (int i = 0; i < 3; ++i) {
            if (i != c.killed) alive.push_back(s[static_cast<size_t>(i)]);
        }
        RidurSoldier& holder = *s[static_cast<size_t>(c.holder)];
        RidurSoldier& top = *alive.back();
        StepFixed(2);
        if (c.topFalls) {
            EXPECT_FALSE(top.m_Enemy->m_Body->IsKinematic());
            EXPECT_FLOAT_EQ(top.m_Enemy->m_Body->GravityScale(), RidurSoldier::kRestackGravity);
            const float heldAt = holder.GetObject().Position().x;
            int steps = 0;
            while (holder.m_RestackingTimer != 0 && steps < 200) {
                StepFixed();
                ++steps;
            }
            ASSERT_LT(steps, 200);
            EXPECT_NEAR(holder.GetObject().Position().x, heldAt, 0.1f);   // waited while the top fell
        }
        StepFixed(30);
        EXPECT_TRUE(holder.m_IsStackHolder);
        EXPECT_FALSE(holder.m_Enemy->m_Body->IsKinematic());
        EXPECT_FLOAT_EQ(holder.m_Enemy->m_Body->GravityScale(), RidurSoldier::kHolderGravity);
        EXPECT_EQ(holder.m_Stack.size(), static_cast<size_t>(c.stackSize));
        EXPECT_EQ(top.m_StackHolder.Get(), &holder);
        EXPECT_TRUE(top.m_Enemy->m_Body->IsKinematic());
        EXPECT_NEAR(top.GetObject().Position().y - holder.GetObject().Position().y, RidurSoldier::HEIGHT_GAP, 0.25f);   // placed before the holder settles in the step
        EXPECT_TRUE(top.m_Enemy->m_Boppable);
        EXPECT_FALSE(holder.m_Enemy->m_Boppable);
        EXPECT_NEAR(holder.GetObject().Position().y, kSoldierFloorTop, 1.0f);
        for (RidurSoldier* a : alive) engine::Destroy(&a->GetObject());
        StepFixed();
    }
}
