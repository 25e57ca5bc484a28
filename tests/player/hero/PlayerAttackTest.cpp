/*
 * Follows the hero's swing from the press to its effects: a press is buffered or charged, the hit
 * object comes on for part of the swing, and damage, fireballs, knock-back and the dig move depend
 * on what the swing was and met. Some tests go through LaunchDig and fixed steps, while others set
 * the hero's fields and call a single stage of the swing directly. The manual downthrust setting,
 * the instant-kill flag and the installed relic handler are shared by the whole process, so
 * whoever changes one also resets it. Looping tests use a new hero per row, destroy him and run
 * one step before the next is made.
 */
#include <gtest/gtest.h>

#include <functional>

#include "HeroDigTestSupport.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "player/hero/links/IDigDestructible.hpp"

using digtest::HeroDigTest;

namespace {

class PlayerAttackTest : public HeroDigTest {};

TEST_F(PlayerAttackTest, ThePressBufferStartsTheNextSwingOrDropsAStalePress)
{
    struct Case {
        const char* name;
        int pressAtStep;   // of the first swing
        bool dug;
        bool launches;
    };
    // Ages run from the press to the step on which the window opens, step 11 by these labels: 11 -
    // 3 = 8 is still taken and 11 - 2 = 9 is dropped. The press at step 1 is older than both, yet
    // it swings because the first swing dug.
    const Case cases[] = {
        {"a swing that dug takes even an old press", 1, true, true},
        {"after nothing dug a press 8 steps old still swings", 3, false, true},
        {"after nothing dug a press 9 steps old is dropped", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        StageController& stage = *StageController::Instance();
        p.LaunchDig(false, false);
        // Read after the first LaunchDig and once per row, so the comparison below sees only the
        // buffered swing.
        const int swings = stage.TotalVazoviSwings;
        int launchedAt = -1;
        for (int step = 0; step < 20; ++step) {
            StepFixed();
            // From the step after the hit time the flag is rewritten every step, so the row
            // decides whether the swing dug, not the ground in front of the hero.
            if (step >= p.m_CurrentAttack.hitTime + 1) p.m_DigginInLastMove = c.dug;
            if (step == c.pressAtStep) {
                p.LaunchDig(false, false);
                EXPECT_EQ(p.m_DigBufferTimer, 1) << "inside the window the press waits";
                EXPECT_EQ(stage.TotalVazoviSwings, swings);
            }
            // Keeps the first launch only; later steps must not overwrite it.
            if (launchedAt < 0 && stage.TotalVazoviSwings > swings) launchedAt = step;
        }
        EXPECT_EQ(launchedAt >= 0, c.launches);
        if (c.launches) { EXPECT_EQ(launchedAt, p.m_CurrentAttack.minAttackFrames + 1) << "as soon as the window opens"; }
        // Zero in every row: a press that swung has been used up, and a stale one has been thrown
        // away.
        EXPECT_EQ(p.m_DigBufferTimer, 0);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(PlayerAttackTest, ABufferThatNeverFindsAWindowEmptiesAtFourteen)
{
    Player& p = MakeHero();
    p.m_DigBufferTimer = 1;   // a press while no swing can start (the swing window stays shut)
    // Set by hand together with the DIG state, without LaunchDig, so that no real swing fills in
    // its own minimum and opens the window.
    p.m_CurrentAttack.minAttackFrames = 1000;
    p.SetState(Player::DIG, false);
    std::vector<int> ages;
    for (int i = 0; i < 16; ++i) {
        p.ProcessDigBuffer();
        ages.push_back(p.m_DigBufferTimer);
    }
    // The timer starts at 1 and each call adds one, so index i holds i + 2. Index 11 is 13, and
    // index 12 would be 14 but reads 0.
    EXPECT_EQ(ages[11], 13);
    EXPECT_EQ(ages[12], 0) << "emptied on reaching 14";
}

TEST_F(PlayerAttackTest, ReleasingAfter31HeldStepsSwingsNormallyAfter32Charged)
{
    struct Case {
        int heldSteps;
        bool charged;
    };
    for (const Case& c : {Case{31, false}, Case{32, true}}) {
        SCOPED_TRACE(c.heldSteps);
        Player& p = MakeHero();
        p.SPECIAL_MOVE_ATTACK_CHARGE = true;
        // The button has to be held before LaunchDig, as that call already counts the first
        // charging step.
        service->m_HoldingAction = true;
        p.LaunchDig(false, false);
        EXPECT_EQ(p.m_AttackChargingTimer, 1);
        // One step is on the timer already, so heldSteps - 1 more bring it to exactly 31 or 32.
        // Charged flips between those two.
        StepFixed(c.heldSteps - 1);
        EXPECT_EQ(p.m_AttackChargingTimer, c.heldSteps);
        EXPECT_EQ(p.m_AttackCharged, c.charged);
        EXPECT_TRUE(p.m_AttackCharging) << "visible after 4";
        // Emptied just before the release, so the attack sound counted below belongs to the swing
        // that the release starts.
        sounds.clear();
        service->m_HoldingAction = false;
        StepFixed();
        EXPECT_EQ(p.RawAnimation() == "dig side charge", c.charged);
        EXPECT_EQ(p.m_CurrentAttack.isChargeAttack, c.charged);
        EXPECT_EQ(SoundCount("player_smm_attack"), c.charged ? 1 : 0);
        EXPECT_EQ(p.m_AttackChargingTimer, 0);
        EXPECT_FALSE(p.m_AttackCharged);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Records where the hero asks for black zirove fireballs.
class PlayerAttackFireballRelics : public IHeroRelics {
public:
    // Installs itself as the handler the hero's relic calls go to, and the destructor removes it.
    // The object therefore has to live as long as a hero may still swing, and each row's own
    // instance starts with an empty list.
    PlayerAttackFireballRelics() { HeroRelicLink::Install(this); }
    ~PlayerAttackFireballRelics() override { HeroRelicLink::Install(nullptr); }
    engine::SceneObject* SpawnBKFireball(Player& hero, engine::Vec2 at, bool right) override
    {
        spawns.push_back({at, right, hero.Position()});
        // No fireball is made. The request alone is under test, and the hero has to cope with
        // getting none back.
        return nullptr;
    }
    struct Spawn {
        engine::Vec2 at;
        bool right;
        // Where the hero stood when he asked. He may move during the steps that follow, so the
        // offset is measured from this and not from his later position.
        engine::Vec2 hero;
    };
    std::vector<Spawn> spawns;
};

TEST_F(PlayerAttackTest, AChargedSwingInTheBlackZiroveArmourThrowsOneFireballAhead)
{
    struct Case {
        const char* name;
        Player::ArmourType armour;
        bool charged;
        bool facingRight;
        int fireballs;
    };
    const Case cases[] = {
        {"charged, facing right", Player::ArmourType::ARMOUR_BLACK_ZIROVE, true, true, 1},
        {"charged, facing left", Player::ArmourType::ARMOUR_BLACK_ZIROVE, true, false, 1},
        {"an ordinary swing", Player::ArmourType::ARMOUR_BLACK_ZIROVE, false, true, 0},
        {"another armour", Player::ArmourType::ARMOUR_STALWART_PLATE, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerAttackFireballRelics relics;
        Player& p = MakeHero();
        p.CurrentArmourType = c.armour;
        p.SPECIAL_MOVE_ATTACK_CHARGE = true;
        p.FlipImmediate(c.facingRight);
        StepFixed();
        // 40 held steps are past the 32 a charge needs and 10 are well short of it.
        const int held = c.charged ? 40 : 10;
        service->m_HoldingAction = true;
        p.LaunchDig(false, false);
        StepFixed(held - 1);
        service->m_HoldingAction = false;
        // Long enough for the released swing to run on, so a second fireball from the same swing
        // would be recorded and fail the count.
        StepFixed(30);
        ASSERT_EQ(static_cast<int>(relics.spawns.size()), c.fireballs);
        if (c.fireballs > 0) {
            const PlayerAttackFireballRelics::Spawn& s = relics.spawns[0];
            // 54 units ahead, mirrored when he faces left.
            EXPECT_FLOAT_EQ(s.at.x - s.hero.x, c.facingRight ? 54.0f : -54.0f);
            EXPECT_FLOAT_EQ(s.at.y, s.hero.y) << "at his height";
            EXPECT_EQ(relics.spawns[0].right, c.facingRight);
        }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(PlayerAttackTest, DamageDealt)
{
    Player& p = MakeHero();
    // The small charged row plays this animation, so it has to be in the hero's set before the
    // loop.
    p.Anim()->AddAnimationFromLibrary("tiny dig side charge");
    struct Case {
        const char* name;
        bool small;
        bool charge;
        bool dynamo;
        float damage;
    };
    // A charge triples the base of 1 and being small halves it, so small and charged gives 3 * 0.5
    // = 1.5. The gauntlets add 1 to the normal swing.
    const Case cases[] = {
        {"normal", false, false, false, 1.0f},
        {"small", true, false, false, 0.5f},
        {"small charged", true, true, false, 1.5f},
        {"charged", false, true, false, 3.0f},
        {"dynamo gauntlets add one", false, false, true, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.m_IsSmall = c.small;
        p.SPECIAL_MOVE_ATTACK_CHARGE = c.charge;
        p.Anim()->PlayAnimation(c.charge ? (c.small ? "tiny dig side charge" : "dig side charge") : "dig side", true);
        p.m_CurrentAttack.m_DynamoGauntletCharged = c.dynamo;
        EXPECT_FLOAT_EQ(p.DamageForEnemy(), c.damage);
    }
    // Beats the dynamo row's leftover 2.0, which shows that the flag overrides the usual sum. It
    // is static and would make later tests one-hit kills if left on.
    Player::DEBUG_INSTANT_KILL = true;
    EXPECT_FLOAT_EQ(p.DamageForEnemy(), 1000.0f);
    Player::DEBUG_INSTANT_KILL = false;
}

TEST_F(PlayerAttackTest, TheSwingSwitchesItsHitObjectOnAtItsHitTime)
{
    Player& p = MakeHero();
    p.LaunchDig(false, false);
    ASSERT_EQ(p.m_CurrentAttack.animName, "dig side");
    std::vector<std::string> active;
    // The 12 steps have to reach past hitTime + hitDuration, since active is indexed there below.
    for (int step = 0; step < 12; ++step) {
        StepFixed();
        engine::SceneObject* hit = p.GetCurrentAttack();
        active.push_back(hit ? hit->Name() : "-");
    }
    const int h = p.m_CurrentAttack.hitTime;
    EXPECT_EQ(active[h - 1], "-");
    EXPECT_EQ(active[h], Player::kSideAttack);
    // The hit object is live from step h up to, but not including, h + hitDuration.
    EXPECT_EQ(active[h + p.m_CurrentAttack.hitDuration], "-");
}

TEST_F(PlayerAttackTest, TheBurstMoveCarriesAGroundSwingThatHitNothing)
{
    Player& p = MakeHero();
    p.m_AttackBurstMoveTimer = 1;
    const float x0 = p.Position().x;
    std::vector<float> moved;
    for (int i = 0; i < 4; ++i) {
        const float before = p.Position().x;
        p.ApplyAttackBurstMove();
        moved.push_back(p.Position().x - before);
    }
    // One push per call: 8 + 8 + 2 = 18 units, after which the timer is back at 0 and a fourth
    // call moves nothing.
    EXPECT_EQ(moved, (std::vector<float>{8.0f, 8.0f, 2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(p.Position().x, x0 + 18.0f);
    EXPECT_EQ(p.m_AttackBurstMoveTimer, 0);
}

} // namespace

namespace {

// An enemy whose answers are set per row. It counts knock-backs, so a strike that asks twice is
// noticed too.
class FakeDigEnemy : public engine::Component, public IDigEnemy {
public:
    bool stops = false;
    bool allowsMove = true;
    bool pushes = false;
    int knockBacks = 0;
    float HalfWidth() const override { return 8.0f; }
    bool StopsPlayerDownwardsDigMoveWhenHittingEnemy() const override { return stops; }
    bool AllowPlayerDigMoveWhenBeingHit() const override { return allowsMove; }
    bool PushPlayerWhenHit() const override { return pushes; }
    void SetLongKnockBack() override { ++knockBacks; }
};

class PlayerStrikeTest : public HeroDigTest {};

TEST_F(PlayerStrikeTest, StrikesOnEnemies)
{
    struct Case {
        const char* name;
        const char* swing;
        float enemyDx;
        bool stops;
        bool listed;
        bool sideAttack;
        int knockBacks;
        bool moveBlocked;
    };
    // A down swing goes by sideways distance: at 30 the enemy is in reach and knocked back, at 60
    // it is left alone. It is listed as being hit only if it also stops the dig, whereas a side
    // swing lists it regardless and cuts the burst move to 0.
    const Case cases[] = {
        {"a side swing lists the enemy and ends the burst", "dig side", 20.0f, false, true, true, 0, true},
        {"a down swing near an enemy that stops the dig", "dig down", 30.0f, true, true, false, 1, true},
        {"a down swing near one that does not", "dig down", 30.0f, false, false, false, 1, false},
        {"a down swing far from it", "dig down", 60.0f, true, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        engine::SceneObject& obj = world.CreateObject("enemy");
        obj.SetPosition(engine::Vec2{p.Position().x + c.enemyDx, p.Position().y});
        FakeDigEnemy& enemy = obj.AddComponent<FakeDigEnemy>();
        enemy.stops = c.stops;
        // Refused in every row, so whether the dig move is held depends on the enemy having been
        // listed by the strike.
        enemy.allowsMove = false;
        p.PlayAnimation(c.swing, true);
        p.m_AttackBurstMoveTimer = 2;
        p.VazoviHitEffect(&obj, nullptr, &enemy, false);
        EXPECT_EQ(p.m_EnemiesBeingHit.size(), c.listed ? 1u : 0u);
        EXPECT_EQ(p.m_SideWayAttackInThisMove, c.sideAttack);
        EXPECT_EQ(p.m_AttackBurstMoveTimer, c.sideAttack ? 0 : 2);
        EXPECT_EQ(enemy.knockBacks, c.knockBacks);
        const engine::Vec3 moved = p.DigMove({0.0f, -28.0f, 0.0f});
        EXPECT_EQ(moved.y == 0.0f, c.moveBlocked) << "an enemy being hit may hold the dig move";
        // Reset while the enemy still exists, as the hero may have it listed.
        p.ResetDigFlags();
        engine::Destroy(&obj);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

} // namespace

// The bop hit box follows the fall each step: the enemies and breakables below look for it.
TEST_F(PlayerAttackTest, TheBopBoxIsLiveExactlyWhileFallingShovelFirst)
{
    struct Case {
        const char* name;
        bool manualDownthrust;
        const char* anim;
        float vy;
        std::function<void(Player&)> setUp;
        bool live;
    };
    auto none = [](Player&) {};
    // The first row is the one that strikes. Most of the others change one thing from it, so a
    // failure points at a single condition. In manual mode the animation decides instead of the
    // speed: "fall" strikes at -5, while "fall normal" does not at -100.
    const Case cases[] = {
        {"a fall faster than 10 strikes", false, "fall", -100.0f, none, true},
        {"a slow fall does not", false, "fall", -5.0f, none, false},
        {"a rise does not", false, "jump", 200.0f, none, false},
        {"not while bops are held off", false, "fall", -100.0f, [](Player& p) { p.m_DisableBopTimer = 3; }, false},
        {"not while a swing charges", false, "fall", -100.0f, [](Player& p) { p.m_AttackCharging = true; }, false},
        {"not without the shovel", false, "fall", -100.0f, [](Player& p) { p.m_NoVazovi = true; }, false},
        {"not about to die", false, "fall", -100.0f, [](Player& p) { p.m_WillDie = true; }, false},
        {"not hurt", false, "hurt", -100.0f, none, false},
        {"not thrown by lava", false, "fall", -100.0f,
         [](Player& p) {
             p.SetState(Player::LAVA_HIT, true);
             p.Body()->SetGravityScale(20.0f);   // still recovering from the throw
         },
         false},
        {"not waiting for a shop", false, "fall", -100.0f, [](Player& p) { p.WaitingForShopToOpen = true; }, false},
        {"not early in a swing", false, "fall", -100.0f, [](Player& p) { p.SetState(Player::DIG, false); }, false},
        {"manual: the downthrust pose strikes even slowly", true, "fall", -5.0f, none, true},
        {"manual: the plain fall passes over", true, "fall normal", -100.0f, none, false},
        {"manual: not while charged", true, "fall", -100.0f, [](Player& p) { p.m_AttackCharged = true; }, false},
    };
    const bool manualBefore = Player::ManualDownthrust();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player::SetManualDownthrust(c.manualDownthrust);
        Player& p = MakeHero(88.0f, 400.0f);   // far above the room: in the air
        engine::SceneObject* bop = p.HitObject(Player::kBopAttack);
        ASSERT_NE(bop, nullptr);
        p.PlayAnimation(c.anim, true);
        // Runs after the animation starts, so the row's state isn't replaced by it. The speed is
        // set last, right before the one PhysicsStep that judges it.
        c.setUp(p);
        p.Body()->SetVelocity({0.0f, c.vy});
        p.PhysicsStep();
        EXPECT_EQ(bop->ActiveSelf(), c.live);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    Player::SetManualDownthrust(manualBefore);
}

TEST_F(PlayerAttackTest, TheBopBoxGoesOffAgainOnTheGround)
{
    const bool manualBefore = Player::ManualDownthrust();
    Player::SetManualDownthrust(false);
    Player& p = MakeHero(88.0f, 400.0f);
    p.PlayAnimation("fall", true);
    p.Body()->SetVelocity({0.0f, -100.0f});
    p.PhysicsStep();
    ASSERT_TRUE(p.HitObject(Player::kBopAttack)->ActiveSelf());
    engine::Destroy(&p.GetObject());
    StepFixed();
    Player& standing = MakeHero();   // settled on the dirt
    EXPECT_FALSE(standing.HitObject(Player::kBopAttack)->ActiveSelf());
    Player::SetManualDownthrust(manualBefore);
}
