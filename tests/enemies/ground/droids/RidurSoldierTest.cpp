#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Layers.hpp"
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

// A soldier on a pillar with a ledge either way: each turn that ends starts the next in the same
// step, so it never takes a step off the pillar's middle.
TEST_F(RidurSoldierTest, ASoldierBetweenTwoLedgesTurnsOnTheSpot)
{
    Block({200.0f, 192.0f}, {12.0f, 16.0f});   // under its feet, with both ledge probes over the edges
    RidurSoldier& s = Soldier(200.0f, 200.0f);
    int steps = 0;
    while (s.m_FlipTimer == 0 && steps < 100) {
        StepFixed();
        ++steps;
    }
    ASSERT_LT(steps, 100);
    const float x0 = s.GetObject().Position().x;
    int turns = 0;
    bool right = s.m_Enemy->m_GoingRight;
    for (int i = 0; i < 5 * RidurSoldier::kTurnSteps; ++i) {
        StepFixed();
        ASSERT_NEAR(s.GetObject().Position().x, x0, 0.1f) << "step " << i;
        EXPECT_GE(s.m_FlipTimer, 1) << "step " << i;
        if (s.m_Enemy->m_GoingRight != right) ++turns;
        right = s.m_Enemy->m_GoingRight;
    }
    EXPECT_EQ(turns, 5);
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

namespace {
// A swing box of the hero's, on his attack layer, at a world point.
engine::SceneObject& RidurSoldierAttack(engine::SceneObject& hero, std::string_view kind, engine::Vec2 at)
{
    engine::SceneObject& attack = hero.CreateChild(std::string(kind));
    attack.SetLayer(engine::Layers::NameToLayer("Player Attack"));
    attack.SetPosition(engine::Vec3{at.x, at.y, 0.0f});
    auto& box = attack.AddComponent<engine::BoxCollider>();
    box.SetSize({10.0f, 10.0f});
    box.SetTrigger(true);
    return attack;
}
} // namespace

// What a hero's hit on a lone soldier facing right does: only a frontal hit (or a bop) whose swing
// box lies on the raised shield is blocked; the hard-dirt buff breaks through a frontal hit; a hit
// from behind always lands. The 180 slash counts as frontal by where the hero stands.
TEST_F(RidurSoldierTest, TheShieldBlocksOnlyFrontalSwingsOnIt)
{
    struct Case {
        const char* what;
        std::string_view attack;
        float heroDx;          // hero's x from the soldier's
        bool heroFacesRight;
        bool onShield;         // the swing box overlaps the shield box
        bool bop;
        bool shieldUp;
        bool buff;
        bool blocked;
    };
    const Case cases[] = {
        {"front swing on the shield", Player::kSideAttack, 20.0f, false, true, false, true, false, true},
        {"front swing beside the shield", Player::kSideAttack, 20.0f, false, false, false, true, false, false},
        {"swing from behind on the shield", Player::kSideAttack, -20.0f, true, true, false, true, false, false},
        {"same facing counts as behind", Player::kSideAttack, 20.0f, true, true, false, true, false, false},
        {"bop on the shield", Player::kBopAttack, -20.0f, true, true, true, true, false, true},
        {"bop beside the shield", Player::kBopAttack, 20.0f, false, false, true, true, false, false},
        {"shield down", Player::kSideAttack, 20.0f, false, true, false, false, false, false},
        {"hard-dirt buff breaks through", Player::kSideAttack, 20.0f, false, true, false, true, true, false},
        {"180 slash from the front, both facing right", Player::k180SlashAttack, 20.0f, true, true, false, true, false, true},
        {"180 slash from behind", Player::k180SlashAttack, -20.0f, false, true, false, true, false, false},
    };
    float x = 40.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RidurSoldier& s = Soldier(x, kSoldierFloorTop);
        x += 25.0f;
        StepFixed(3);
        s.m_Speed = 0.0f;
        s.m_Enemy->m_Health = 2.0f;
        s.m_Enemy->m_KnockbackValue = 0.0f;
        // Only the call below may hit: the swing box would reach the hurtbox by contact.
        s.m_Enemy->m_MainColliderObject->SetActive(false);
        const engine::Vec3 p = s.GetObject().Position();
        const engine::Vec3 shield = s.m_VeravaBlockingBox->Position();
        HeroAt({p.x + c.heroDx, p.y});
        hero.m_GoingRight = c.heroFacesRight;
        hero.BUFF_BREAK_HARD_DIRT = c.buff;
        s.m_VeravaBlockingBox->SetActive(c.shieldUp);
        engine::SceneObject& attack =
            RidurSoldierAttack(heroObject, c.attack, c.onShield ? shield.XY() : engine::Vec2{shield.x + 16.0f, shield.y});
        StepFixed();
        s.m_Enemy->TakeHit(c.bop, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
        EXPECT_EQ(s.m_Enemy->data.blocked, c.blocked);
        EXPECT_FALSE(s.m_Enemy->data.canceled);
        EXPECT_FLOAT_EQ(s.m_Enemy->m_Health, c.blocked ? 2.0f : 1.0f);
        if (c.blocked) {
            EXPECT_EQ(s.m_Anim->GetCurrentAnimation(), "block");
            EXPECT_EQ(s.m_LegsAnim->GetCurrentAnimation(), "block");
            EXPECT_NEAR(s.m_Enemy->data.veravaPosition.y, s.m_VeravaBlockingBox->Position().y, 0.01f);
            EXPECT_NEAR(s.m_Enemy->data.veravaPosition.x, s.GetObject().Position().x, 0.01f);
        }
        engine::Destroy(&attack);
        engine::Destroy(&s.GetObject());
        StepFixed();
    }
    hero.BUFF_BREAK_HARD_DIRT = false;
}

// A swing at one soldier's height that also reaches its neighbour is cancelled for the neighbour:
// the attack's height plus 5 lies more than 11 from it, toward a soldier above or below. A lone
// soldier takes any such hit.
TEST_F(RidurSoldierTest, ASwingMeantForANeighbourIsCancelled)
{
    struct Case {
        const char* what;
        int hit;          // which soldier of a stack of two takes the call (-1: a lone soldier)
        float attackY;    // attack height above the floor
        bool canceled;
    };
    const Case cases[] = {
        {"upper height on the lower soldier", 0, 22.0f, true},
        {"lower height on the upper soldier", 1, 0.0f, true},
        {"own height on the lower soldier", 0, 2.0f, false},
        {"just within reach", 0, 5.0f, false},
        {"upper height on a lone soldier", -1, 22.0f, false},
    };
    float x = 40.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RidurSoldier*> s = c.hit < 0 ? std::vector<RidurSoldier*>{&Soldier(x, kSoldierFloorTop)} : Stack(x, 2);
        x += 40.0f;
        StepFixed(3);
        RidurSoldier& target = *s[static_cast<size_t>(std::max(0, c.hit))];
        for (RidurSoldier* r : s) {
            r->m_Speed = 0.0f;
            r->m_Enemy->m_Health = 2.0f;
            r->m_Enemy->m_MainColliderObject->SetActive(false);
        }
        const engine::Vec3 p = s[0]->GetObject().Position();
        HeroAt({p.x - 20.0f, p.y});   // from behind: only the height rule can stop it
        hero.m_GoingRight = true;
        engine::SceneObject& attack = RidurSoldierAttack(heroObject, Player::kSideAttack, {p.x - 6.0f, p.y + c.attackY});
        StepFixed();
        target.m_Enemy->TakeHit(false, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
        EXPECT_EQ(target.m_Enemy->data.canceled, c.canceled);
        EXPECT_FLOAT_EQ(target.m_Enemy->m_Health, c.canceled ? 2.0f : 1.0f);
        engine::Destroy(&attack);
        for (RidurSoldier* r : s) engine::Destroy(&r->GetObject());
        StepFixed();
    }
}

// Knocking back the top soldier moves the whole stack: the holder takes the push over and the top
// stands still in the stack. A killed upper soldier dies only once the holder's push is over; a
// wall touched by an upper soldier ends the push and turns the stack.
TEST_F(RidurSoldierTest, AKnockBackOfAStackedSoldierMovesTheStack)
{
    struct Case {
        const char* what;
        int hit;
        float health;
        bool wall;   // a ledge of wall at the top soldier's height, to the right
    };
    const Case cases[] = {
        {"push on the top", 2, 2.0f, false},
        {"killing push on the middle", 1, 1.0f, false},
        {"push into a wall at the top's height", 2, 2.0f, true},
    };
    float x = 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RidurSoldier*> s = Stack(x, 3);
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = &world.CreateObject("upper wall");
            wall->SetPosition(engine::Vec3{x + 22.0f, kSoldierFloorTop + 55.0f, 0.0f});
            wall->AddComponent<engine::BoxCollider>().SetSize({8.0f, 12.0f});
        }
        StepFixed(3);
        for (RidurSoldier* r : s) {
            r->m_Enemy->Flip(false);   // walks left, pushed right
            r->m_Enemy->m_MainColliderObject->SetActive(false);
        }
        RidurSoldier& holder = *s[0];
        RidurSoldier& hit = *s[static_cast<size_t>(c.hit)];
        hit.m_Enemy->m_Health = c.health;
        const engine::Handle<engine::SceneObject> hitObject(&hit.GetObject());
        HeroAt({x - 30.0f, kSoldierFloorTop - 60.0f});   // out of sight below
        StepFixed();
        const float x0 = holder.GetObject().Position().x;
        hit.m_Enemy->TakeHit(false, 1.0f, nullptr, &hero, false, true, false, nullptr, nullptr);
        StepFixed();
        EXPECT_TRUE(holder.m_Enemy->IsPushed());
        EXPECT_FALSE(hit.m_Enemy->IsPushed());
        EXPECT_EQ(holder.m_StackEnemyToBeHitAfterPush.Get(), &hit);
        int steps = 0;
        while (holder.m_Enemy->IsPushed() && steps < 100) {
            EXPECT_TRUE(hitObject.Get()) << "alive while the holder is pushed, step " << steps;
            StepFixed();
            ++steps;
        }
        ASSERT_LT(steps, 100);
        EXPECT_GT(holder.GetObject().Position().x, x0 + 1.0f) << "the stack went the push's way";
        for (RidurSoldier* r : s) {
            if (r != &hit || c.health > 1.0f) { EXPECT_NEAR(r->GetObject().Position().x, holder.GetObject().Position().x, 3.0f); }
        }
        if (c.wall) { EXPECT_GE(holder.m_FlipTimer, 1) << "the wall turns the stack"; }
        StepFixed(3);
        EXPECT_EQ(hitObject.Get() != nullptr, c.health > 1.0f);
        if (c.health <= 1.0f) {
            EXPECT_EQ(holder.m_Stack.size(), 1u);
        } else {
            EXPECT_EQ(holder.m_Stack.size(), 2u);
        }
        if (wall) engine::Destroy(wall);
        for (RidurSoldier* r : s) {
            if (r != &hit || hitObject.Get()) engine::Destroy(&r->GetObject());
        }
        StepFixed();
        x += 100.0f;
    }
}

// The hero in front within 300 and between 10 below and 32 above the stack (22 more a soldier) makes
// a soldier hop in surprise; 0.2 s later the shock shows over its top soldier, and after 40 steps it
// charges at twice the speed with its drill arm out.
TEST_F(RidurSoldierTest, TheHeroInSightStartsACharge)
{
    struct Sight {
        const char* what;
        int soldiers;
        float dx, dy;
        bool seen;
    };
    const Sight sights[] = {
        {"in front", 1, 100.0f, 0.0f, true},       {"behind", 1, -100.0f, 0.0f, false},
        {"too far", 1, 300.0f, 0.0f, false},       {"just near enough", 1, 299.0f, 0.0f, true},
        {"31 above a lone one", 1, 50.0f, 31.0f, true}, {"32 above a lone one", 1, 50.0f, 32.0f, false},
        {"53 above a stack of two", 2, 50.0f, 53.0f, true}, {"10 below", 1, 50.0f, -10.0f, false},
    };
    for (const Sight& c : sights) {
        SCOPED_TRACE(c.what);
        std::vector<RidurSoldier*> s = Stack(60.0f, c.soldiers);
        StepFixed(3);
        const engine::Vec3 p = s[0]->GetObject().Position();
        HeroAt({p.x + c.dx, p.y + c.dy});
        EXPECT_EQ(s[0]->IsPlayerInLineOfSight(hero), c.seen);
        for (RidurSoldier* r : s) engine::Destroy(&r->GetObject());
        HeroAt({2000.0f, 2000.0f});
        StepFixed();
    }

    std::vector<engine::Handle<engine::SceneObject>> shocks;
    engine::Templates::Register("t ridur soldier shock", [&shocks](engine::SceneObject& o, const engine::Value&) {
        shocks.emplace_back(&o);
    });
    std::vector<RidurSoldier*> s = Stack(60.0f, 2);
    for (RidurSoldier* r : s) r->m_ShockEffect = "t ridur soldier shock";
    StepFixed(5);
    RidurSoldier& holder = *s[0];
    const engine::Vec3 p = holder.GetObject().Position();
    HeroAt({p.x + 80.0f, p.y});
    StepFixed();
    EXPECT_EQ(holder.GetState(), RidurSoldier::CHARGE_PREPARE);
    StepFixed();
    EXPECT_EQ(holder.m_Anim->GetCurrentAnimation(), "surprise");
    EXPECT_EQ(s[1]->m_Anim->GetCurrentAnimation(), "surprise");
    StepFixed(8);
    EXPECT_TRUE(shocks.empty()) << "not before 0.2 s";
    StepFixed(2);
    ASSERT_EQ(shocks.size(), 1u);
    ASSERT_TRUE(shocks[0].Get());
    const engine::Vec3 shock = shocks[0].Get()->Position();
    const engine::Vec3 top = s[1]->GetObject().Position();
    EXPECT_NEAR(shock.x, top.x + RidurSoldier::kShockOffset, 2.0f);
    EXPECT_NEAR(shock.y, top.y + RidurSoldier::kShockLift, 2.0f);
    int steps = 0;
    while (holder.GetState() != RidurSoldier::CHARGE && steps < 100) {
        StepFixed();
        ++steps;
    }
    ASSERT_LT(steps, 100);
    EXPECT_FLOAT_EQ(holder.m_Speed, RidurSoldier::CHARGE_SPEED);
    StepFixed();
    EXPECT_TRUE(holder.m_ArmAnim->GetObject().ActiveSelf());
    EXPECT_TRUE(s[1]->m_ArmAnim->GetObject().ActiveSelf());
    EXPECT_EQ(holder.m_Anim->GetCurrentAnimation(), "run");
    EXPECT_EQ(s[1]->m_LegsAnim->GetCurrentAnimation(), "idle");
    const float x0 = holder.GetObject().Position().x;
    StepFixed(3);
    EXPECT_NEAR(holder.GetObject().Position().x - x0, 3.0f * RidurSoldier::CHARGE_SPEED, 0.2f);
    engine::Templates::Register("t ridur soldier shock", [](engine::SceneObject&, const engine::Value&) {});

    holder.SetState(RidurSoldier::CHARGE_PREPARE);
    EXPECT_FLOAT_EQ(holder.m_Enemy->m_Body->Velocity().y, 110.0f) << "the hop";
    EXPECT_FLOAT_EQ(holder.m_Enemy->m_Body->Velocity().x, 0.0f);
}

// A death throws debris pieces 0 and 1 and one drawn from the rest, up and away from the hero who
// killed it; a template with only two pieces throws those two and draws no pick.
TEST_F(RidurSoldierTest, DeathThrowsDebrisAwayFromTheKiller)
{
    struct Case {
        const char* what;
        size_t pieces;
        bool byHero;
        int draws;   // pick, then up and side per piece
    };
    const Case cases[] = {
        {"three pieces, killed by the hero on the left", 3, true, 7},
        {"five pieces, no killer", 5, false, 7},
        {"only two pieces", 2, true, 4},
    };
    float x = 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RidurSoldier& s = Soldier(x, kSoldierFloorTop);
        x += 40.0f;
        StepFixed(3);
        while (s.m_Debris.size() > c.pieces) {
            engine::Destroy(s.m_Debris.back());
            s.m_Debris.pop_back();
        }
        while (s.m_Debris.size() < c.pieces) {
            engine::SceneObject& extra = s.GetObject().CreateChild("extra debris");
            extra.AddComponent<engine::Rigidbody>();
            extra.SetActive(false);
            s.m_Debris.push_back(&extra);
        }
        std::vector<engine::Handle<engine::SceneObject>> pieces;
        for (engine::SceneObject* d : s.m_Debris) pieces.emplace_back(d);
        HeroAt({s.GetObject().Position().x - 30.0f, kSoldierFloorTop});
        engine::RandomDrawRecorder draws;
        Enemy::DeathData death;
        death.playerCausingDeath = c.byHero ? &hero : nullptr;
        s.OnDeath(&death);
        ASSERT_EQ(draws.Count(), c.draws);
        int flying = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            engine::SceneObject* d = pieces[i].Get();
            ASSERT_TRUE(d);
            if (!d->ActiveSelf()) {
                EXPECT_GE(i, 2u) << "pieces 0 and 1 always fly";
                continue;
            }
            ++flying;
            EXPECT_FALSE(d->IsChildOf(&s.GetObject()));
            const engine::Vec2 v = d->GetComponent<engine::Rigidbody>()->Velocity();
            EXPECT_GE(v.y, 180.0f);
            EXPECT_LE(v.y, 300.0f);
            if (c.byHero) {
                EXPECT_GE(v.x, 60.0f);
                EXPECT_LE(v.x, 150.0f);
            } else {
                EXPECT_LE(std::fabs(v.x), 80.0f);
            }
        }
        EXPECT_EQ(flying, static_cast<int>(std::min<size_t>(3, c.pieces)));
        engine::Destroy(&s.GetObject());
        for (auto& h : pieces) {
            if (h.Get()) engine::Destroy(h.Get());
        }
        StepFixed();
    }
}

// The step-up, when called: a ledge 8 high (headroom 32) or 16 high (headroom 40) is climbed in four
// steps ending 3 units forward; a taller one, a spike or a low ceiling stops it.
TEST_F(RidurSoldierTest, TheStepUpClimbsLowLedgesOnly)
{
    struct Case {
        const char* what;
        float ledge;          // height of the block in front
        float ceiling;        // height above the probe of a ceiling block (0: none)
        bool spike;
        float climbed;        // 0: no step
    };
    const Case cases[] = {
        {"8 high", 7.0f, 0.0f, false, 8.0f},
        {"16 high", 15.0f, 0.0f, false, 16.0f},
        {"24 high", 23.0f, 0.0f, false, 0.0f},
        {"spikes", 7.0f, 0.0f, true, 0.0f},
        {"ceiling over an 8 step", 7.0f, 32.0f, false, 0.0f},
        {"room over an 8 step, not a 16 one", 15.0f, 40.0f, false, 0.0f},
    };
    float x = 40.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RidurSoldier& s = Soldier(x, kSoldierFloorTop);
        x += 45.0f;
        StepFixed(3);
        s.m_Speed = 0.0f;
        const engine::Vec2 point = s.m_AutoStepPointRight->Position2D();
        std::vector<engine::SceneObject*> blocks;
        engine::SceneObject& ledge = world.CreateObject("ledge");
        ledge.SetPosition(engine::Vec3{point.x + 5.0f, kSoldierFloorTop + c.ledge * 0.5f, 0.0f});
        ledge.AddComponent<engine::BoxCollider>().SetSize({12.0f, c.ledge});
        if (c.spike) ledge.SetLayer(engine::Layers::NameToLayer("Spike"));
        blocks.push_back(&ledge);
        if (c.ceiling > 0.0f) {
            engine::SceneObject& top = world.CreateObject("ceiling");
            top.SetPosition(engine::Vec3{point.x, point.y + c.ceiling, 0.0f});
            top.AddComponent<engine::BoxCollider>().SetSize({6.0f, 2.0f});
            blocks.push_back(&top);
        }
        StepFixed();
        const engine::Vec3 start = s.GetObject().Position();
        ASSERT_TRUE(s.IsGrounded());
        s.CheckForAutoStep(true);
        EXPECT_EQ(s.IsAutoStepping(), c.climbed > 0.0f);
        StepFixed(5);
        EXPECT_FALSE(s.IsAutoStepping());
        if (c.climbed > 0.0f) {
            EXPECT_NEAR(s.GetObject().Position().y - start.y, c.climbed, 1.0f);
            EXPECT_NEAR(s.GetObject().Position().x - start.x, 3.0f, 0.5f);
        } else {
            EXPECT_NEAR(s.GetObject().Position().y, start.y, 1.0f);
        }
        for (engine::SceneObject* b : blocks) engine::Destroy(b);
        engine::Destroy(&s.GetObject());
        StepFixed();
    }
}

// A soldier set up after the one under it has already taken its first step still joins that stack
// (a level builds its objects in batches).
TEST_F(RidurSoldierTest, ASoldierBuiltLateJoinsTheStackBelow)
{
    RidurSoldier& bottom = Soldier(60.0f, kSoldierFloorTop);
    StepFixed(3);
    ASSERT_TRUE(bottom.m_Stack.empty());
    RidurSoldier& late = Soldier(60.0f, kSoldierFloorTop + kSoldierTile);
    StepFixed(3);
    ASSERT_EQ(bottom.m_Stack.size(), 1u);
    EXPECT_EQ(bottom.m_Stack[0].Get(), &late);
    EXPECT_EQ(late.m_StackHolder.Get(), &bottom);
    EXPECT_FALSE(late.m_IsStackHolder);
    const float x0 = bottom.GetObject().Position().x;
    StepFixed(10);
    EXPECT_GT(bottom.GetObject().Position().x, x0 + 5.0f);
    EXPECT_NEAR(late.GetObject().Position().x, bottom.GetObject().Position().x, 3.0f) << "carried along";
    EXPECT_NEAR(late.GetObject().Position().y - bottom.GetObject().Position().y, RidurSoldier::HEIGHT_GAP, 0.5f);
}

// A level sets its enemies up before it places them: soldiers set up at the level's origin and only
// then put one tile apart still form one stack.
TEST_F(RidurSoldierTest, SoldiersPlacedAfterTheirSetUpStillStack)
{
    std::vector<RidurSoldier*> s;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& o = engine::Templates::Instantiate(RidurSoldier::kTemplate, levelObject.Position());
        RidurSoldier& r = *o.GetComponent<RidurSoldier>();
        r.m_Enemy->Init(&level, false);
        s.push_back(&r);
    }
    for (int i = 0; i < 3; ++i) s[static_cast<size_t>(i)]->GetObject().SetPosition(engine::Vec3{70.0f, kSoldierFloorTop + kSoldierTile * static_cast<float>(i), 0.0f});
    StepFixed(3);
    ASSERT_TRUE(s[0]->m_IsStackHolder);
    ASSERT_EQ(s[0]->m_Stack.size(), 2u);
    EXPECT_EQ(s[0]->m_Stack[0].Get(), s[1]);
    EXPECT_EQ(s[0]->m_Stack[1].Get(), s[2]);
    EXPECT_NEAR(s[2]->GetObject().Position().y - s[0]->GetObject().Position().y, 2.0f * RidurSoldier::HEIGHT_GAP, 0.5f);
}
