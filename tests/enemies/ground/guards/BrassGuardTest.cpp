#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/GuardTestSupport.hpp"
#include "enemies/framework/DoDamage.hpp"
#include "enemies/framework/VeravaDeflectable.hpp"
#include "enemies/ground/guards/BrassGuard.hpp"
#include "enemies/threats/LanceManager.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/Player.hpp"

namespace {
constexpr float kBrassFloorTop = 100.0f;
constexpr float kBrassShieldLift = 14.0f;    // the shield circle's height above the feet
constexpr float kBrassLanceLine = 13.0f + 6.0f;   // centre offset + 6
constexpr int kBrassTurnSpacing = 26;
constexpr int kBrassShieldHold = 35;

class BrassGuardTestDrill : public engine::Component, public IVeravaDeflectable {
public:
    engine::Vec3 direction{0.0f, -1.0f, 0.0f};
    int deflects = 0;
    engine::Vec3 FlightDirection() const override { return direction; }
    void DeflectFromVerava() override { ++deflects; }
};

// Guards on a long floor in view, the hero far off; a pool that hands out anchors.
class BrassGuardTest : public GuardViewTest {
protected:
    std::unique_ptr<pooltest::PoolScope> poolScope;

    void SetUp() override
    {
        EnemyTest::SetUp();
        BrassGuard::RegisterTemplates();
        SetUpGuardView();
        Floor(kBrassFloorTop);
        poolScope = std::make_unique<pooltest::PoolScope>(
            pooltest::PoolScope::Entries{R"({"name": "anchor", "total": 1, "expandPool": true, "variants": ["anchor"]})"}, world,
            ::testing::TempDir());
        LanceManager::blockLanceData.clear();
    }
    void TearDown() override
    {
        LanceManager::blockLanceData.clear();
        BrassGuard::curRidurData.clear();
        StageController::Theme = ThemeId::MUSHROOM;
        EnemyTest::TearDown();
    }
    BrassGuard& Guard(std::string_view kind = BrassGuard::kTemplate, float x = 200.0f)
    {
        engine::SceneObject& o = engine::Templates::Instantiate(kind, {x, kBrassFloorTop, 0.0f});
        BrassGuard& g = *o.GetComponent<BrassGuard>();
        g.m_Enemy->Init(&level, false);
        StepFixed(3);
        return g;
    }
    // The hero's attack (a box on "Player Attack") at a world point; every other attack is put away.
    engine::SceneObject& Attack(std::string_view name, engine::Vec2 at)
    {
        for (std::string_view other : {Player::kSideAttack, Player::k180SlashAttack, Player::kDownAttack, Player::kBopAttack}) {
            if (engine::SceneObject* o = heroObject.FindChild(other)) o->SetActive(false);
        }
        engine::SceneObject* attack = heroObject.FindChild(name);
        if (!attack) {
            attack = &heroObject.CreateChild(std::string(name));
            attack->SetLayer(engine::Layers::NameToLayer("Player Attack"));
            auto& box = attack->AddComponent<engine::BoxCollider>();
            box.SetSize({6.0f, 6.0f});
            box.SetTrigger(true);
        }
        attack->SetActive(true);
        attack->SetPosition(engine::Vec3{at.x, at.y, 0.0f});
        StepFixed();   // the physics world sees the box where it now is
        return *attack;
    }
    engine::Vec2 Shield(const BrassGuard& g) const
    {
        return g.m_VeravaBlockingCircle->GetObject().Position2D() + g.m_VeravaBlockingCircle->Offset();
    }
    static void Pose(BrassGuard& g, std::string_view animation, int frame)
    {
        g.m_Enemy->m_Anim->PlayAnimation(animation, true);
        g.m_Enemy->m_Anim->SetCurrentFrame(frame);
    }
    Enemy::TakeHitData HeroHit(bool bopped)
    {
        Enemy::TakeHitData d;
        d.player = &hero;
        d.bopped = bopped;
        d.damage = 1.0f;
        return d;
    }
    static std::string Anim(BrassGuard& g) { return g.m_Enemy->m_Anim->GetCurrentAnimation(); }
};
} // namespace

// A bop outside the raised shield is blocked with "verava pushed" (or "parried" mid-swing) when an
// attack box touches the shield circle, whichever way the guard faces, except in the poses whose
// front cannot block; then it is not blocked.
TEST_F(BrassGuardTest, BopsAreBlockedOnlyWhereTheFrontCanBlock)
{
    BrassGuard& g = Guard();
    struct Case {
        const char* animation;
        int frame;
        bool blocked;
        const char* after;
    };
    const Case cases[] = {
        {"idle", 0, true, "verava pushed"},          {"walk", 2, true, "verava pushed"},
        {"walk back", 0, true, "verava pushed"},     {"prepare attack", 1, true, "verava pushed"},
        {"prepare attack", 2, false, "prepare attack"}, {"attack", 0, false, "attack"},
        {"attack", 1, true, "parried"},               {"attack", 5, true, "parried"},
        {"attack", 6, false, "attack"},               {"parried", 0, false, "parried"},
        {"prepare anchor", 0, false, "prepare anchor"}, {"anchor", 2, false, "anchor"},
        {"verava pushed", 1, true, "verava pushed"},
    };
    for (bool right : {true, false}) {
        g.m_Enemy->Flip(right);
        g.m_Enemy->m_Body->SetVelocity({});
        HeroAt({g.GetObject().Position().x + (right ? 20.0f : -20.0f), kBrassFloorTop + 40.0f});
        Attack(Player::kBopAttack, Shield(g));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.animation) + " " + std::to_string(c.frame) + (right ? " facing right" : " facing left"));
            Pose(g, c.animation, c.frame);
            Enemy::TakeHitData d = HeroHit(true);
            g.OnTakeHit(&d);
            EXPECT_EQ(d.blocked, c.blocked);
            EXPECT_EQ(Anim(g), c.after);
        }
    }
}

// Shovel hits must come from the front (the 180-degree slash by standing on the facing side, any
// other by facing the guard) and touch the shield; otherwise the guard turns, once 26 steps have
// passed since its last turn. The hard-dirt buff breaks through.
TEST_F(BrassGuardTest, ShovelHitsFromTheFrontAreBlockedAndOthersTurnTheGuardAfterTwentySixSteps)
{
    BrassGuard& g = Guard();
    const float x = g.GetObject().Position().x;
    struct Case {
        const char* what;
        std::string_view attack;
        float heroDx;
        bool heroRight;
        bool onShield;
        int sinceTurn;
        bool buff;
        bool blocked;
        bool turned;
    };
    const Case cases[] = {
        {"side swing facing it", Player::kSideAttack, 30.0f, false, true, 0, false, true, false},
        {"side swing facing away", Player::kSideAttack, 30.0f, true, true, 40, false, false, false},
        {"side swing missing the shield", Player::kSideAttack, 30.0f, false, false, 40, false, false, false},
        {"180 slash on the facing side", Player::k180SlashAttack, 30.0f, true, true, 0, false, true, false},
        {"from behind, 25 steps after a turn", Player::kSideAttack, -30.0f, true, true, kBrassTurnSpacing - 1, false, false, false},
        {"from behind, 26 steps after a turn", Player::kSideAttack, -30.0f, true, true, kBrassTurnSpacing, false, false, true},
        {"180 slash from behind", Player::k180SlashAttack, -30.0f, false, true, kBrassTurnSpacing, false, false, true},
        {"the hard-dirt buff", Player::kSideAttack, 30.0f, false, true, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.m_Enemy->Flip(true);
        g.GetObject().SetPosition(engine::Vec3{x, kBrassFloorTop, 0.0f});
        HeroAt({x + c.heroDx, kBrassFloorTop + 10.0f});
        hero.m_GoingRight = c.heroRight;
        hero.BUFF_BREAK_HARD_DIRT = c.buff;
        g.m_ChangedDirectionTimer = 0;
        Attack(c.attack, c.onShield ? Shield(g) : engine::Vec2{x + 60.0f, kBrassFloorTop + 60.0f});
        g.m_Enemy->Flip(true);
        Pose(g, "idle", 0);
        g.m_ChangedDirectionTimer = c.sinceTurn;
        Enemy::TakeHitData d = HeroHit(false);
        g.OnTakeHit(&d);
        EXPECT_EQ(d.blocked, c.blocked);
        EXPECT_EQ(g.FacingRight(), !c.turned);
        if (c.blocked) { EXPECT_EQ(Anim(g), "verava pushed"); }
    }
    hero.BUFF_BREAK_HARD_DIRT = false;
}

// Mid-swing a blocked front hit parries a sword or anchor guard; a hammer guard is pushed instead.
TEST_F(BrassGuardTest, AFrontHitMidSwingParriesSwordsAndAnchorsButPushesHammers)
{
    const std::pair<std::string_view, const char*> kinds[] = {
        {BrassGuard::kTemplate, "parried"}, {BrassGuard::kAnchorsTemplate, "parried"}, {BrassGuard::kHammerTemplate, "verava pushed"}};
    float x = 150.0f;
    for (auto [kind, after] : kinds) {
        SCOPED_TRACE(std::string(kind));
        BrassGuard& g = Guard(kind, x);
        Pose(g, "attack", 2);
        HeroAt({x + 30.0f, kBrassFloorTop + 10.0f});
        hero.m_GoingRight = false;
        Attack(Player::kSideAttack, Shield(g));
        Pose(g, "attack", 2);
        Enemy::TakeHitData d = HeroHit(false);
        g.OnTakeHit(&d);
        EXPECT_TRUE(d.blocked);
        EXPECT_EQ(Anim(g), after);
        engine::Destroy(&g.GetObject());
        StepFixed();
        x += 100.0f;
    }
}

// On the raised shield a bop, or a downward thrust from more than 14 above, is blocked with "verava
// bop"; a thrust from 14 counts as a shovel hit, which the raised shield's front cannot block; the
// hard-dirt buff breaks the shield.
TEST_F(BrassGuardTest, TheRaisedShieldTakesBopsAndThrustsFromMoreThanFourteenAbove)
{
    BrassGuard& g = Guard();
    const engine::Vec2 p = g.GetObject().Position2D();
    struct Case {
        const char* what;
        std::string_view attack;
        float above;
        bool buff;
        bool blocked;
        const char* after;
    };
    const Case cases[] = {
        {"bop", Player::kBopAttack, 30.0f, false, true, "verava bop"},
        {"thrust from 15", Player::kDownAttack, 15.0f, false, true, "verava bop"},
        {"thrust from 14", Player::kDownAttack, 14.0f, false, false, "verava up"},
        {"bop with the buff", Player::kBopAttack, 30.0f, true, false, "verava up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pose(g, "verava up", 0);
        HeroAt({p.x + 2.0f, p.y + c.above});
        hero.BUFF_BREAK_HARD_DIRT = c.buff;
        Attack(c.attack, {p.x, p.y + c.above - 4.0f});
        Pose(g, "verava up", 0);
        Enemy::TakeHitData d = HeroHit(c.attack == Player::kBopAttack);
        g.OnTakeHit(&d);
        EXPECT_EQ(d.blocked, c.blocked);
        EXPECT_EQ(Anim(g), c.after);
        EXPECT_EQ(g.State(), BrassGuard::VERAVA_UP);
    }
    hero.BUFF_BREAK_HARD_DIRT = false;
}

// In the castle a struck-back drill is blocked and rebounded: from above only while the shield is
// up, from the side only flying at its front within 80 by 40 of its centre. Outside the castle a
// drill is an ordinary hit, left to the framework.
TEST_F(BrassGuardTest, DrillsAreRebouncedByTheShieldOnlyInTheCastle)
{
    BrassGuard& g = Guard();
    const engine::Vec3 centre = g.GetObject().Position() + engine::Vec3{0.0f, 13.0f, 0.0f};
    engine::SceneObject& drillObject = world.CreateObject("drill");
    BrassGuardTestDrill& drill = drillObject.AddComponent<BrassGuardTestDrill>();
    engine::SceneObject& damageObject = drillObject.CreateChild("damage");
    DoDamage& damage = damageObject.AddComponent<DoDamage>();
    struct Case {
        const char* what;
        ThemeId theme;
        engine::Vec3 direction;
        engine::Vec3 offset;
        const char* pose;
        bool blocked;
        const char* after;
    };
    const Case cases[] = {
        {"falling on the raised shield", ThemeId::DK_CASTLE, {0.0f, -1.0f, 0.0f}, {0.0f, 30.0f, 0.0f}, "verava up", true, "verava up"},
        {"falling on a walking guard", ThemeId::DK_CASTLE, {0.0f, -1.0f, 0.0f}, {0.0f, 30.0f, 0.0f}, "walk", false, "walk"},
        {"at its front", ThemeId::DK_CASTLE, {-1.0f, 0.0f, 0.0f}, {60.0f, 10.0f, 0.0f}, "walk", true, "verava pushed"},
        {"at its front, 79.5 along", ThemeId::DK_CASTLE, {-1.0f, 0.0f, 0.0f}, {79.5f, 39.5f, 0.0f}, "walk", true, "verava pushed"},
        {"at its front, 81 along", ThemeId::DK_CASTLE, {-1.0f, 0.0f, 0.0f}, {81.0f, 0.0f, 0.0f}, "walk", false, "walk"},
        {"at its back", ThemeId::DK_CASTLE, {1.0f, 0.0f, 0.0f}, {-40.0f, 0.0f, 0.0f}, "walk", false, "walk"},
        {"outside the castle", ThemeId::MUSHROOM, {0.0f, -1.0f, 0.0f}, {0.0f, 30.0f, 0.0f}, "verava up", false, "verava up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageController::Theme = c.theme;
        drill.direction = c.direction;
        drill.deflects = 0;
        drillObject.SetPosition(centre + c.offset);
        Pose(g, c.pose, 0);
        Enemy::TakeHitData d;
        d.doDamage = &damage;
        d.damage = 1.0f;
        g.OnTakeHit(&d);
        EXPECT_EQ(d.blocked, c.blocked);
        EXPECT_EQ(drill.deflects, c.blocked ? 1 : 0);
        EXPECT_EQ(Anim(g), c.after);
    }
}

// The drills answer the guard's call with where they are and fly; one falling within 24 across and
// from 16 below to 80 above its centre raises the shield in the castle. The list is emptied after.
TEST_F(BrassGuardTest, AStruckBackDrillFallingTowardItRaisesTheShieldInTheCastle)
{
    StageController::Theme = ThemeId::DK_CASTLE;
    BrassGuard& g = Guard();
    const engine::Vec3 centre = g.GetObject().Position() + engine::Vec3{0.0f, 13.0f, 0.0f};
    BrassGuard::RidurData answer{};
    const uint64_t token = BrassGuard::GetRidurDataEvent.AddListener([&answer] { BrassGuard::curRidurData.push_back(answer); });
    struct Case {
        const char* what;
        engine::Vec3 offset;
        engine::Vec3 direction;
        bool above;
    };
    const Case cases[] = {
        {"falling, 40 above", {0.0f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true},
        {"falling, 24 across", {24.0f, 80.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true},
        {"falling, 16 below", {0.0f, -16.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, true},
        {"falling, 25 across", {25.0f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false},
        {"falling, 81 above", {0.0f, 81.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, false},
        {"rising", {0.0f, 40.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer = {centre + c.offset, c.direction};
        EXPECT_EQ(g.IsBlockingRidurAbove(), c.above);
        EXPECT_TRUE(BrassGuard::curRidurData.empty());
    }
    answer = {centre + engine::Vec3{0.0f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    StepFixed();
    EXPECT_EQ(g.State(), BrassGuard::VERAVA_UP);
    EXPECT_TRUE(g.IsInBlockPose());
    BrassGuard::GetRidurDataEvent.RemoveListener(token);
}

// A hero standing on it raises the shield; once nobody has stood there for 35 steps it comes down.
TEST_F(BrassGuardTest, TheShieldStaysUpThirtyFiveStepsAfterTheHeroLeaves)
{
    BrassGuard& g = Guard();
    const engine::Vec2 p = g.GetObject().Position2D();
    HeroAt({p.x + 10.0f, p.y + 60.0f});
    StepFixed();
    ASSERT_EQ(g.State(), BrassGuard::VERAVA_UP);
    StepFixed(20);
    HeroAt({p.x + 100.0f, p.y + 60.0f});
    int steps = 0;
    while (g.m_PlayerNotOnTopTimer < kBrassShieldHold - 1 && steps < 100) StepFixed(), ++steps;
    EXPECT_EQ(g.State(), BrassGuard::VERAVA_UP) << "34 steps with nobody on it";
    StepFixed();
    EXPECT_EQ(g.State(), BrassGuard::IDLE) << "the 35th";
}

// An anchor thrower stops for an anchor with the hero 80 to 140 ahead (not within its reach); the
// first anchor leaves on the fifth step of "anchor". Farther off it walks on.
TEST_F(BrassGuardTest, AnAnchorThrowerThrowsAtEightyToOneFortyAndTheFirstAnchorLeavesOnTheFifthStep)
{
    struct Case {
        float ahead;
        bool throws;
    };
    const Case cases[] = {{100.0f, true}, {139.0f, true}, {150.0f, false}};
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        BrassGuard& g = Guard(BrassGuard::kAnchorsTemplate, x);
        HeroAt({x + c.ahead, kBrassFloorTop});
        int steps = 0;
        while (g.State() != BrassGuard::THROW_ANCHOR && g.State() != BrassGuard::WALK_FORWARD && steps < 60) StepFixed(), ++steps;
        if (g.State() == BrassGuard::WALK_FORWARD) StepFixed();
        EXPECT_EQ(g.State() == BrassGuard::THROW_ANCHOR, c.throws);
        if (c.throws) {
            steps = 0;
            while (Anim(g) != "anchor" && steps < 60) StepFixed(), ++steps;
            ASSERT_EQ(Anim(g), "anchor");
            const int before = poolScope->Live("anchor");
            StepFixed(3);
            EXPECT_EQ(poolScope->Live("anchor"), before) << "four steps in";
            StepFixed();
            EXPECT_EQ(poolScope->Live("anchor"), before + 1) << "the fifth step";
        }
        engine::Destroy(&g.GetObject());
        HeroAt({2000.0f, 2000.0f});
        StepFixed();
        x += 60.0f;
    }
}

// Walking back it stops and idles where its ledge probe finds no ground.
TEST_F(BrassGuardTest, TheWalkBackStopsAtALedge)
{
    for (bool ledge : {false, true}) {
        SCOPED_TRACE(ledge ? "a ledge behind" : "ground behind");
        BrassGuard& g = Guard();
        if (ledge) g.m_LedgeDetection->SetLocalPosition(engine::Vec3{-500.0f, -2.0f, 0.0f});
        HeroAt({230.0f, kBrassFloorTop});
        g.m_Enemy->m_WithinReactingZone = true;
        Pose(g, "walk back", 0);
        g.PhysicsUpdate();
        EXPECT_EQ(g.State(), ledge ? BrassGuard::IDLE : BrassGuard::WALK_BACKWARD);
        EXPECT_FLOAT_EQ(g.m_Enemy->m_Body->Velocity().x, ledge ? 0.0f : -g.Velocity);
        engine::Destroy(&g.GetObject());
        StepFixed();
    }
}

// Dying more than 32 beyond the view it throws off no debris; nearer, each piece flies off.
TEST_F(BrassGuardTest, NoDebrisMoreThanThirtyTwoOffScreen)
{
    const float right = camera.GetScreenRight();
    for (float beyond : {31.0f, 33.0f}) {
        SCOPED_TRACE(beyond);
        BrassGuard& g = Guard(BrassGuard::kTemplate, right + beyond);
        const std::vector<engine::SceneObject*> pieces = g.m_Debris;
        ASSERT_FALSE(pieces.empty());
        g.OnDeath();
        for (engine::SceneObject* piece : pieces) {
            EXPECT_EQ(piece->ActiveSelf(), beyond < 32.0f);
            EXPECT_EQ(piece->Parent() == nullptr, beyond < 32.0f);
            if (beyond < 32.0f) {
                const engine::Vec2 v = piece->GetComponent<engine::Rigidbody>()->Velocity();
                EXPECT_GE(v.y, 150.0f);
                EXPECT_LE(v.y, 260.0f);
                engine::Destroy(piece);
            }
        }
        engine::Destroy(&g.GetObject());
        StepFixed();
    }
}

// The lance cycle: asked at slam start it offers its blocking line; a lance ending on its span
// makes it hold the shield up, the impact plays the recoil, slam end and retraction clear the
// flags, and once the shield comes down its entry goes. A lance elsewhere takes its entry away.
TEST_F(BrassGuardTest, TheLanceCycleHoldsTheShieldUpAndThenDropsTheBlockEntry)
{
    StageController::Theme = ThemeId::DK_CASTLE;
    BrassGuard& g = Guard();
    const engine::Vec3 p = g.GetObject().Position();
    const float line = p.y + kBrassLanceLine;
    struct EndCase {
        engine::Vec3 end;
        bool hits;
    };
    const EndCase ends[] = {{{p.x, line, 0.0f}, true},           {{p.x + 15.9f, line, 0.0f}, true},
                            {{p.x + 16.0f, line, 0.0f}, false},  {{p.x, line + 3.9f, 0.0f}, true},
                            {{p.x, line + 4.0f, 0.0f}, false},   {{p.x, line - 63.9f, 0.0f}, true},
                            {{p.x, line - 64.0f, 0.0f}, false}};
    for (const EndCase& e : ends) EXPECT_EQ(g.IsLanceGoingToHitMe(e.end), e.hits) << e.end.x - p.x << ", " << e.end.y - line;

    LanceManager::GetLanceBlockDataEvent.Invoke();
    ASSERT_EQ(LanceManager::blockLanceData.size(), 1u);
    EXPECT_FLOAT_EQ(LanceManager::blockLanceData[0].yOffset, kBrassLanceLine);
    EXPECT_FLOAT_EQ(LanceManager::blockLanceData[0].width, 28.0f);
    LanceManager::OnSlamStartEvent.Invoke({{p.x + 100.0f, line, 0.0f}, {p.x, line, 0.0f}});
    EXPECT_TRUE(g.m_IsLanceSlamming);
    EXPECT_TRUE(g.m_IsBlockingLance);
    StepFixed();
    EXPECT_TRUE(g.IsInBlockPose());
    EXPECT_TRUE(g.m_HasStartedBlockLanceAnim);
    LanceManager::OnLanceHitObstacleEvent.Invoke({p.x, line, 0.0f});
    EXPECT_TRUE(g.m_HasBeenHitByLance);
    EXPECT_EQ(Anim(g), "verava recoil impact");
    StepFixed(15);
    EXPECT_EQ(Anim(g), "verava recoil loop");
    LanceManager::OnSlamEndEvent.Invoke();
    EXPECT_FALSE(g.m_IsBlockingLance);
    EXPECT_FALSE(g.m_HasBeenHitByLance);
    LanceManager::OnRetractedEvent.Invoke();
    EXPECT_FALSE(g.m_IsLanceSlamming);
    EXPECT_EQ(LanceManager::blockLanceData.size(), 1u) << "the shield is still up";
    StepFixed(kBrassShieldHold + 1);
    EXPECT_EQ(g.State(), BrassGuard::IDLE);
    EXPECT_TRUE(LanceManager::blockLanceData.empty());

    LanceManager::GetLanceBlockDataEvent.Invoke();
    ASSERT_EQ(LanceManager::blockLanceData.size(), 1u);
    LanceManager::OnSlamStartEvent.Invoke({{p.x + 100.0f, line, 0.0f}});
    EXPECT_FALSE(g.m_IsBlockingLance);
    EXPECT_TRUE(LanceManager::blockLanceData.empty());
    LanceManager::OnSlamEndEvent.Invoke();
    LanceManager::OnRetractedEvent.Invoke();

    // Off screen it offers nothing; deactivated it blocks no lance.
    g.GetObject().SetPosition(engine::Vec3{camera.GetScreenRight() + 100.0f, p.y, 0.0f});
    LanceManager::GetLanceBlockDataEvent.Invoke();
    EXPECT_TRUE(LanceManager::blockLanceData.empty());
    g.GetObject().SetPosition(p);
    g.OnDeactivate();
    LanceManager::GetLanceBlockDataEvent.Invoke();
    LanceManager::OnSlamStartEvent.Invoke({{p.x, line, 0.0f}});
    EXPECT_TRUE(LanceManager::blockLanceData.empty());
    EXPECT_FALSE(g.m_IsBlockingLance);

    // A guard removed leaves no entry and no listener behind.
    g.OnReactivate();
    LanceManager::GetLanceBlockDataEvent.Invoke();
    ASSERT_EQ(LanceManager::blockLanceData.size(), 1u);
    engine::Destroy(&g.GetObject());
    StepFixed();
    EXPECT_TRUE(LanceManager::blockLanceData.empty());
    LanceManager::GetLanceBlockDataEvent.Invoke();
    EXPECT_TRUE(LanceManager::blockLanceData.empty());
}

// An authored animation without its state number, or with another one, is named at registration;
// the guard still enters the state its behaviour relies on.
TEST_F(BrassGuardTest, AnAnimationWithoutItsStateNumberIsNamedAndTheBehavioursNumberKept)
{
    const std::filesystem::path data = engine::Paths::DataPath();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("brass_guard_states_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "animations");
    std::ofstream(dir / "animations" / "brass_guard.json")
        << R"({"version": 1, "animations": [{"name": "brass guard idle", "frames": 4, "state": 1},
              {"name": "brass guard walk", "frames": 4}, {"name": "brass guard fall", "frames": 2, "state": 3}]})";
    engine::LogCapture log;
    engine::Paths::SetDataPath(dir);
    BrassGuard::RegisterTemplates();
    engine::Paths::SetDataPath(data);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"brass guard walk\" has no state number; it enters state 2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"brass guard fall\" has state 3, the behaviour needs 7"));
    EXPECT_FALSE(log.Contains("\"brass guard idle\""));
    BrassGuard& g = Guard();
    Pose(g, "walk", 0);
    EXPECT_EQ(g.State(), BrassGuard::WALK_FORWARD);
    Pose(g, "fall", 0);
    EXPECT_EQ(g.State(), BrassGuard::FALLING);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    BrassGuard::RegisterTemplates();
}

// The run's generator: one reach draw when a guard starts; per debris piece its two speeds, its spin
// and the spin's sign, in that order.
TEST_F(BrassGuardTest, TheSetUpAndTheDebrisDrawInOrder)
{
    struct Range {
        engine::DrawKind kind;
        double a;
        double b;
    };
    auto expectDraws = [](const engine::RandomDrawRecorder& draws, const std::vector<Range>& expected) {
        ASSERT_EQ(draws.Count(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(draws.Draws()[i].kind, expected[i].kind);
            EXPECT_DOUBLE_EQ(draws.Draws()[i].a, expected[i].a);
            EXPECT_DOUBLE_EQ(draws.Draws()[i].b, expected[i].b);
        }
    };
    engine::RandomDrawRecorder start;
    engine::SceneObject& o = engine::Templates::Instantiate(BrassGuard::kTemplate, {200.0f, kBrassFloorTop, 0.0f});
    BrassGuard& g = *o.GetComponent<BrassGuard>();
    g.m_Enemy->Init(&level, false);
    world.RunPendingStarts();
    expectDraws(start, {{engine::DrawKind::RANGE_FLOAT, 0.0, 10.0}});
    EXPECT_GE(g.AttackRange, 70.0f);
    EXPECT_LE(g.AttackRange, 80.0f);

    engine::RandomDrawRecorder death;
    const std::vector<engine::SceneObject*> pieces = g.m_Debris;
    g.OnDeath();
    std::vector<Range> perPiece;
    for (size_t i = 0; i < pieces.size(); ++i) {
        perPiece.insert(perPiece.end(), {{engine::DrawKind::RANGE_FLOAT, -100.0, 100.0},
                                         {engine::DrawKind::RANGE_FLOAT, 150.0, 260.0},
                                         {engine::DrawKind::RANGE_FLOAT, 300.0, 800.0},
                                         {engine::DrawKind::RANGE_INT, 0.0, 2.0}});
    }
    expectDraws(death, perPiece);
    for (engine::SceneObject* piece : pieces) engine::Destroy(piece);
}

// The hammer's slam box comes on at frame 2 of "attack" and goes off once the attack has lasted 7
// steps.
TEST_F(BrassGuardTest, TheHammerSlamBoxLivesFromFrameTwoUntilTheSeventhAttackStep)
{
    BrassGuard& g = Guard(BrassGuard::kHammerTemplate);
    ASSERT_NE(g.m_HammerSlam, nullptr);
    Pose(g, "attack", 0);
    bool slammed = false;
    for (int i = 0; i < 20 && g.State() == BrassGuard::ATTACK; ++i) {
        StepFixed();
        if (g.m_HammerSlam->ActiveSelf()) {
            slammed = true;
            EXPECT_GE(g.m_Enemy->m_Anim->GetCurrentFrame(), 2);
            EXPECT_LT(g.StateTimer(), 7);
        }
    }
    EXPECT_TRUE(slammed);
    EXPECT_FALSE(g.m_HammerSlam->ActiveSelf());
}

// A step of 8 or 16 ahead is climbed in four steps, ending 3 along on top; a taller one is not.
TEST_F(BrassGuardTest, AStepUpClimbsEightOrSixteenButNoHigher)
{
    struct Case {
        float height;
        bool climbs;
    };
    const Case cases[] = {{8.0f, true}, {16.0f, true}, {24.0f, false}};
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        BrassGuard& g = Guard(BrassGuard::kTemplate, x);
        engine::SceneObject& block = world.CreateObject("step");
        block.SetPosition(engine::Vec3{x + 30.0f, kBrassFloorTop + c.height * 0.5f, 0.0f});
        block.AddComponent<engine::Rigidbody>().SetType(engine::BodyType::STATIC);
        block.AddComponent<engine::BoxCollider>().SetSize({36.0f, c.height});
        StepFixed();
        engine::LogCapture log;
        const engine::Vec3 before = g.GetObject().Position();
        g.CheckForAutoStep(true);
        EXPECT_EQ(log.Contains("DoAutStep: True"), c.climbs);
        StepFixed(5);
        const engine::Vec3 after = g.GetObject().Position();
        if (c.climbs) {
            EXPECT_NEAR(after.y - before.y, c.height, 0.5f);
            EXPECT_NEAR(after.x - before.x, 3.0f, 0.5f);
        } else {
            EXPECT_NEAR(after.y, before.y, 0.5f);
        }
        engine::Destroy(&block);
        engine::Destroy(&g.GetObject());
        StepFixed();
        x += 120.0f;
    }
}

// Electrocuted it neither moves nor decides; at the end it idles.
TEST_F(BrassGuardTest, AnElectrocutedGuardNeitherMovesNorDecides)
{
    BrassGuard& g = Guard();
    HeroAt({g.GetObject().Position().x + 60.0f, kBrassFloorTop});
    g.m_Enemy->m_Body->SetVelocity({50.0f, 0.0f});
    g.OnElectorcute();
    EXPECT_EQ(Anim(g), "electrocute");
    EXPECT_FLOAT_EQ(g.m_Enemy->m_Body->Velocity().x, 0.0f);
    const int sinceTurn = g.m_ChangedDirectionTimer;
    for (int i = 0; i < 10; ++i) g.PhysicsUpdate();
    EXPECT_EQ(g.m_ChangedDirectionTimer, sinceTurn);
    EXPECT_EQ(Anim(g), "electrocute");
    EXPECT_FALSE(g.IsInBlockPose());
    g.OnElectorcuteEnd();
    EXPECT_EQ(g.State(), BrassGuard::IDLE);
}
