/*
 * Checks what touches do to the hero: damage by tag and by damage source, grace periods, corner
 * snapping, knockbacks, head butts and crushing. Most tests build a box near the hero, make a
 * collision by hand with Touch and pass it to ProcessOnCollision2D, or pass a trigger's collider
 * to ProcessOnTrigger2D; others let StepFixed deliver the contact. Lost() is then compared with
 * the expected damage. Table tests reuse one hero or make a new one per row, so health, flags and
 * old boxes must be cleared between rows.
 */
#include <gtest/gtest.h>

#include "ContactTestSupport.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "HeroGearTestSupport.hpp"

using herotest::ContactTest;
using herotest::TestDamage;

namespace {
constexpr float kContactsHigh = herotest::kHigh;
}

class PlayerContactsTest : public ContactTest {};

TEST_F(PlayerContactsTest, TagsDecideWhetherATouchHurtsAsASolidOrAsATrigger)
{
    struct Case {
        const char* tag;
        bool trigger;
        int lost;
    };
    // The tag "deadly" hurts only as a solid, "kill player" hurts both ways, and an untagged box
    // hurts in neither.
    const Case kCases[] = {
        {"deadly", false, 2},     {"deadly", true, 0},   {"kill player", false, 2}, {"kill player", true, 2},
        {"kill all", true, 2},    {"Untagged", false, 0}, {"Untagged", true, 0},
    };
    Player& p = MakeHero();
    Settle();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.tag) + (c.trigger ? " trigger" : " solid"));
        // Health is refilled and the hero recovered for each row, so Lost() counts this touch
        // alone and an earlier hit cannot shield him.
        StageController::SetHealth(kHealth);
        Recover(p);
        engine::SceneObject& o = Box(p.Position() + engine::Vec2{0.0f, 10.0f}, {20.0f, 20.0f}, "Default", c.tag);
        engine::Collider& collider = *o.GetComponent<engine::Collider>();
        collider.SetTrigger(c.trigger);
        if (c.trigger) {
            p.ProcessOnTrigger2D(collider);
        } else {
            const engine::Collision touch = Touch(p, o);
            p.ProcessOnCollision2D(&touch, nullptr);
        }
        EXPECT_EQ(Lost(), c.lost);
        // The boxes all go to the same place, so the old one is switched off before the next row
        // adds its own.
        o.SetActive(false);
    }
}

TEST_F(PlayerContactsTest, ATriggerHurtsOnlyWhileItTouchesTheHero)
{
    Player& p = MakeHero();
    Settle();
    // Centred 60 to the side and only 10 wide, this trigger is out of the hero's reach, while the
    // second one below overlaps him.
    engine::SceneObject& far = Box(p.Position() + engine::Vec2{60.0f, 10.0f}, {10.0f, 10.0f}, "Default", "kill player");
    far.GetComponent<engine::Collider>()->SetTrigger(true);
    engine::SceneObject& near = Box(p.Position() + engine::Vec2{0.0f, 10.0f}, {10.0f, 10.0f}, "Default", "kill player");
    near.GetComponent<engine::Collider>()->SetTrigger(true);
    EXPECT_FALSE(p.DoesTriggerCollideWithPlayer(*far.GetComponent<engine::Collider>()));
    EXPECT_TRUE(p.DoesTriggerCollideWithPlayer(*near.GetComponent<engine::Collider>()));
    // Called by hand although nothing overlaps, which shows that the handler tests the overlap
    // itself. It has to come before the physics step, since that step lets the near trigger hurt.
    p.ProcessOnTrigger2D(*far.GetComponent<engine::Collider>());
    EXPECT_EQ(Lost(), 0);
    StepFixed();
    EXPECT_GE(Lost(), 2) << "the touching one hurts through the physics step's trigger notices";
}

TEST_F(PlayerContactsTest, DamageSourcesTable)
{
    struct Case {
        const char* name;
        float rotation;
        bool spike, ice, ironBoots, onSpikeGround, iceRing, invincible;
        int points;
        int lost;
        int events;
    };
    // An upright spike hurts only on spike ground and without iron boots, and it raises no player
    // event. Once rotated it counts as a plain source, boots or not. Ice ignores its 4 points and
    // costs 1, unless a ready ring takes the hit, which still raises the event, or the hero is
    // invincible, which raises none.
    const Case kCases[] = {
        {"plain source", 0.0f, false, false, false, false, false, false, 3, 3, 1},
        {"upright spike, no spike ground", 0.0f, true, false, false, false, false, false, 2, 0, 0},
        {"upright spike on spike ground", 0.0f, true, false, false, true, false, false, 2, 2, 0},
        {"upright spike, iron boots", 0.0f, true, false, true, true, false, false, 2, 0, 0},
        {"spike at 359.5 is upright", 359.5f, true, false, true, true, false, false, 2, 0, 0},
        {"spike at -0.5 is upright", -0.5f, true, false, true, true, false, false, 2, 0, 0},
        {"rotated spike hurts as any source", 90.0f, true, false, false, false, false, false, 2, 2, 1},
        {"rotated spike also through iron boots", 90.0f, true, false, true, false, false, false, 2, 2, 1},
        {"ice without the ring costs half a pip", 0.0f, false, true, false, false, false, false, 4, 1, 1},
        {"ice with a ready ring is a hit the ring swallows", 0.0f, false, true, false, false, true, false, 4, 0, 1},
        {"ice on an invincible hero", 0.0f, false, true, false, false, false, true, 4, 0, 0},
    };
    Player& p = MakeHero();
    Settle();
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StageController::SetHealth(kHealth);
        Recover(p);
        // Each row gets its own spot 100 further on, away from the spike ground an earlier row may
        // have left behind.
        x += 100.0f;
        p.Body()->SetPosition({x, kContactsHigh});
        // Centred 1.5 below the feet and 3 high, so its top is level with them.
        if (c.onSpikeGround) Box({x, kContactsHigh - 1.5f}, {40.0f, 3.0f}, "Spike");
        engine::SceneObject& o = Box({x + 9.0f, kContactsHigh + 8.0f}, {4.0f, 4.0f}, "Spike", "kill player", c.rotation);
        auto& damage = o.AddComponent<TestDamage>();
        damage.points = c.points;
        damage.spike = c.spike;
        damage.ice = c.ice;
        // Buffs are written in every row, including the false ones, so nothing carries over from
        // the row before.
        p.BUFF_IRON_BOOTS = c.ironBoots;
        p.BUFF_ICE_RING = c.iceRing;
        p.iceRingReady = c.iceRing;
        if (c.invincible) p.SetState(Player::INVINCIBLE, true);
        const engine::Collision touch = Touch(p, o);
        p.ProcessOnCollision2D(&touch, nullptr);
        EXPECT_EQ(Lost(), c.lost);
        EXPECT_EQ(damage.playerEvents, c.events);
        if (c.iceRing) {
            EXPECT_FALSE(p.iceRingReady);   // spent on this hit
        }
        // Ends invincibility so that the next row starts with a hero who can be hurt.
        p.StopState(Player::INVINCIBLE);
        o.SetActive(false);
    }
}

// The ice ring's readiness is the ring's own: a ready ring held by the gear turns an ice touch into a
// hit the ring swallows, instead of the half pip the ice takes.
TEST_F(PlayerContactsTest, IceMeetsTheGearsReadyIceRing)
{
    geartest::GearScope scope;
    scope.gear.ringReady = true;
    Player& p = MakeHero();
    Settle();
    StageController::SetHealth(kHealth);
    // Only the buff is set on the hero; his own iceRingReady is left alone, so the readiness has
    // to come from the gear.
    p.BUFF_ICE_RING = true;
    engine::SceneObject& o = Box(p.Position() + engine::Vec2{9.0f, 8.0f}, {4.0f, 4.0f}, "Spike", "kill player");
    auto& damage = o.AddComponent<TestDamage>();
    damage.points = 4;
    damage.ice = true;
    const engine::Collision touch = Touch(p, o);
    p.ProcessOnCollision2D(&touch, nullptr);
    EXPECT_EQ(Lost(), 0);
    ASSERT_EQ(scope.gear.ringHits.size(), 1u);
    EXPECT_EQ(scope.gear.ringHits[0], IHeroGearLink::Ring::ICE);
}

TEST_F(PlayerContactsTest, ASpikeDetectionSourceReachedThroughATriggerIsRefused)
{
    Player& p = MakeHero();
    Settle();
    engine::SceneObject& o = Box(p.Position() + engine::Vec2{0.0f, 8.0f}, {16.0f, 16.0f}, "Spike", "kill player");
    o.GetComponent<engine::Collider>()->SetTrigger(true);
    auto& damage = o.AddComponent<TestDamage>();
    // The 2 points would show up in Lost() if the source were let through. It is offered both by
    // the physics steps and by a direct call, and neither may hurt or mark a spike hit.
    damage.spikeDetection = true;
    damage.points = 2;
    StepFixed();
    p.ProcessOnTrigger2D(*o.GetComponent<engine::Collider>());
    StepFixed(2);
    EXPECT_EQ(Lost(), 0);
    EXPECT_FALSE(p.Spikes()->hasHitSpikes);
}

TEST_F(PlayerContactsTest, ASpawningSecretIsHarmlessForTwentySixStepsThenHurtsAgain)
{
    Player& p = MakeHero();
    Settle();
    // The box is 40 above the hero and does not reach him; the collision made by hand stands for
    // the contact, so only the grace decides the result.
    engine::SceneObject& secret = Box(p.Position() + engine::Vec2{0.0f, 40.0f}, {4.0f, 4.0f}, "Default", "kill all");
    p.AddSecretWallGrace(secret);
    const engine::Collision touch = Touch(p, secret);
    // The touch is repeated after each of the 26 steps, because one hit anywhere within the grace
    // would be wrong. The 27th step costs 2 and drops the entry from the list.
    for (int step = 1; step <= 26; ++step) {
        StepFixed();
        p.ProcessOnCollision2D(&touch, nullptr);
        ASSERT_EQ(Lost(), 0) << "step " << step;
    }
    StepFixed();
    p.ProcessOnCollision2D(&touch, nullptr);
    EXPECT_EQ(Lost(), 2);
    EXPECT_TRUE(p.invicibleFromSecretWall.empty());
}

TEST_F(PlayerContactsTest, ASecretListedAgainKeepsItsCountAndIsNotListedTwice)
{
    Player& p = MakeHero();
    Settle();
    engine::SceneObject& secret = Box(p.Position() + engine::Vec2{0.0f, 40.0f}, {4.0f, 4.0f}, "Default", "kill all");
    p.AddSecretWallGrace(secret);
    StepFixed(10);
    p.AddSecretWallGrace(secret);
    ASSERT_EQ(p.invicibleFromSecretWall.size(), 1u);
    EXPECT_EQ(p.invicibleFromSecretWall.front().second, 10);
    const engine::Collision touch = Touch(p, secret);
    // 10 steps before the second listing and 17 after it make 27, one past the grace. Had the
    // count started over it would be 17, and the touch would still be harmless.
    StepFixed(17);
    p.ProcessOnCollision2D(&touch, nullptr);
    EXPECT_EQ(Lost(), 2);
    EXPECT_TRUE(p.invicibleFromSecretWall.empty());
}

// A snap needs a fast fall, no ground on the last step, a single contact and a contact on the
// outer part of the circle; each row after the first breaks one of these.
TEST_F(PlayerContactsTest, AFastFallOntoTheOuterPartOfAFootCircleSnapsOntoTheCorner)
{
    struct Case {
        const char* name;
        float fall;        // m_Y_velocity_last
        bool groundedLast;
        int contacts;
        float pointDx;     // contact x from the foot circle's centre
        bool snaps;
    };
    // The left foot circle: offset (-3, 5), radius 5; its outer part is from -4.95 to -0.05.
    const Case kCases[] = {
        {"outer part, fast", -30.0f, false, 1, -2.0f, true},
        {"inner half", -30.0f, false, 1, 2.0f, false},
        {"slow fall", -19.0f, false, 1, -2.0f, false},
        {"grounded before", -30.0f, true, 1, -2.0f, false},
        {"two contacts", -30.0f, false, 2, -2.0f, false},
        {"right at the rim", -30.0f, false, 1, -4.96f, false},
    };
    Player& p = MakeHero({0.0f, kContactsHigh});
    StepFixed();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Position, last position, fall speed and last grounded state are all written again, since
        // a snap in an earlier row has moved the hero.
        p.Body()->SetPosition({0.0f, kContactsHigh});
        p.m_PositionLast = {0.0f, kContactsHigh};
        p.m_Y_velocity_last = c.fall;
        p.Ground()->m_Grounded_last = c.groundedLast;
        engine::SceneObject& corner = Box({-10.0f, kContactsHigh - 10.0f}, {10.0f, 10.0f});
        engine::Collision touch = Touch(p, corner, engine::ColliderShape::CIRCLE);
        const float centre = -3.0f;
        // The generated contact is overwritten so that each row controls the contact count and the
        // exact point on the circle.
        touch.contactCount = c.contacts;
        touch.contacts[0].point = {centre + c.pointDx, kContactsHigh - 1.0f};
        p.ProcessOnCollision2D(&touch, nullptr);
        const engine::Vec2 at = p.Body()->Position();
        if (c.snaps) {
            // For the outer row the contact is at x -5, so the hero ends at -2.1 and his circle's
            // centre at -5.1. In height, the radius and the circle's offset are both 5 and cancel
            // out, which leaves him level with the contact.
            EXPECT_NEAR(at.x, centre + c.pointDx + 3.0f - 0.1f, 1e-4f) << "the circle's centre 0.1 past the corner";
            EXPECT_NEAR(at.y, kContactsHigh - 1.0f - 5.0f + 5.0f, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(at.x, 0.0f);
            EXPECT_FLOAT_EQ(at.y, kContactsHigh);
        }
        corner.SetActive(false);
    }
}

TEST_F(PlayerContactsTest, ImpulsesSetTheirStatesAndSpeeds)
{
    Player& p = MakeHero();
    Settle();
    p.SetKnockBack(1, false);
    EXPECT_TRUE(p.IsState(Player::PUSHED));
    EXPECT_EQ(p.m_PushedDirection, PlayerInput::HOR_DIRECTION::LEFT);

    // Facing right makes the knockback of 6 go left, which the position check relies on.
    p.m_CurrentSidewayVelocity = 80.0f;
    p.m_GoingRight = true;
    const float x = p.Position().x;
    p.InstantKnockBack(6.0f);
    StepFixed();
    EXPECT_TRUE(p.IsState(Player::INSTANT_KNOCKBACK));
    EXPECT_NEAR(p.Position().x, x - 6.0f, 0.5f) << "moved back, away from the facing";

    p.GiveAirBoost(-150.0f, 200.0f, 12, true);
    EXPECT_EQ(p.m_BouncedTimer, 12);
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, -150.0f);
    EXPECT_FALSE(p.IsGrounded());
    EXPECT_TRUE(p.IsState(Player::AIR));
    // Cleared so that the 12 from the fast boost cannot be mistaken for a result of the slow one.
    p.m_BouncedTimer = 0;
    p.GiveAirBoost(8.0f, 200.0f, 12, false);
    EXPECT_EQ(p.m_BouncedTimer, 0) << "a slow boost leaves bounce friction off";

    p.SPECIAL_MOVE_AIR_ATTACK_GLIDE = true;
    // Starts at 0, so the 20 can only come from the bounce giving the glide its time back.
    p.m_AirFloatAvailableTime = 0;
    p.ChangeStatesForBounce(true);
    EXPECT_EQ(p.m_AirFloatAvailableTime, 20);
    EXPECT_TRUE(p.IsState(Player::BOP));
    EXPECT_TRUE(p.m_HasLetGoJumpButton);
}

TEST_F(PlayerContactsTest, TheGearWallProbeLooksUpJustBeyondTheFoot)
{
    Player& p = MakeHero();
    Settle();
    // The wall spans 10 to 12 to the right of the hero and 10 to 20 above his feet, so the probe
    // finds it for true, the right side, and not for false.
    Box(p.Position() + engine::Vec2{11.0f, 15.0f}, {2.0f, 10.0f});
    EXPECT_TRUE(p.ExtraWallCollisionResult(true));
    EXPECT_FALSE(p.ExtraWallCollisionResult(false));
}

TEST_F(PlayerContactsTest, AHeadButtOnAnEnemyCapsTheRiseAtNinety)
{
    Player& p = MakeHero({0.0f, kContactsHigh});
    StepFixed();
    engine::SceneObject& enemy = Box({0.0f, kContactsHigh + 30.0f}, {8.0f, 8.0f});
    p.Body()->SetVelocity({20.0f, 200.0f});
    // Cleared first, so that finding it set later proves the head butt ends the jump's hold.
    p.m_HasLetGoJumpButton = false;
    p.OnHeadButtEnemyEvent(nullptr);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 200.0f) << "no enemy, no effect";
    // Only the upward speed is cut, from 200 to 90; the sideways 20 stays.
    p.OnHeadButtEnemyEvent(&enemy);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 90.0f);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().x, 20.0f);
    EXPECT_TRUE(p.m_HasLetGoJumpButton);
    p.Body()->SetVelocity({0.0f, 40.0f});
    p.OnHeadButtEnemyEvent(&enemy);
    EXPECT_FLOAT_EQ(p.Body()->Velocity().y, 40.0f) << "a slower rise is kept";
}

TEST_F(PlayerContactsTest, ASqueezeBetweenAWallAndSolidsMovingInHurtsOnlyByTheCastlesDirt)
{
    struct Case {
        const char* name;
        ThemeId theme;
        const char* tag;   // of the solid moving in; none for two still walls
        bool crushed;
        int lost;
    };
    // Being crushed and being hurt are separate results: a moving solid always crushes here, but
    // only dirt in the castle costs health.
    const Case kCases[] = {
        {"castle dirt", ThemeId::DK_CASTLE, "dirt", true, 2},
        {"dirt elsewhere", ThemeId::MUSHROOM, "dirt", true, 0},
        {"a castle block that is not dirt", ThemeId::DK_CASTLE, "Untagged", true, 0},
        {"two still walls", ThemeId::DK_CASTLE, nullptr, false, 0},
    };
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StageLink::Theme() = c.theme;
        x += 200.0f;
        Player& p = MakeHero({x, 0.0f});
        Settle();
        StageController::SetHealth(kHealth);
        // The hero's crush box spans x +-5 and y 0..17.
        Box({x - 8.0f, 10.0f}, {6.0f, 20.0f});
        engine::SceneObject& in = Box({x + 8.0f, 10.0f}, {6.0f, 20.0f}, "Default", c.tag ? c.tag : "Untagged");
        // Only a row with a tag marks the solid as moving left, towards the hero; without that
        // mark the same squeeze between two walls does not count.
        if (c.tag) Moving(in, {}, MovingProperty::DIRECTION::LEFT);
        StepFixed();
        // The timer at 0 is the sign of a crush, also in the rows where no health is lost.
        EXPECT_EQ(p.m_NotBeingCrushedTimer == 0, c.crushed);
        EXPECT_EQ(Lost(), c.lost);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    // The theme is static and would otherwise stay set for later tests.
    StageLink::Theme() = ThemeId::MUSHROOM;
}
