// The hive boss's net: the three-frame catch window, the angry net, the brake near a wall, the
// escape presses, one partner hit per swoop pass, the gilded mail's own hit, and every way out of
// the hold giving the hero back his body (an escape, his death in any clip, the boss's defeat).
#include <gtest/gtest.h>

#include <cmath>

#include "HiveFightTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/anim/Animated.hpp"
#include "gear/FamiliarLinks.hpp"
#include "gear/GearHeroLink.hpp"
#include "stage/StageController.hpp"
#include "story/feats/FeatLinks.hpp"
#include "story/feats/FeatsManager.hpp"

namespace {

// Fixture for the net tests. It starts the hero at full health, from which losses are counted, and
// installs the boss's links. IntoNet and Away put the hero inside or outside the catch area by
// hand, and Caught uses them to bring about the hold that most of the tests begin from.
class HiveNetTest : public HiveFightTest {
protected:
    void SetUp() override
    {
        HiveFightTest::SetUp();
        StageController::SetHealth(hero.MaxHealth());
        // InstallLinks writes to hooks that outlive the test, so the old ones are copied first and
        // put back in TearDown.
        savedBosses = FamiliarLinks::Bosses();
        HiveZirove::InstallLinks();
    }
    void TearDown() override
    {
        FamiliarLinks::Bosses() = savedBosses;
        HiveFightTest::TearDown();
    }

    // The hero at the centre of the boss's (current) catch area.
    void IntoNet(HiveZirove& boss)
    {
        // The angry boss has a catch area of its own, so the hero has to be centred on the one
        // that counts at the moment.
        const engine::Collider* area = boss.IsAngry() ? boss.m_AngryNetTrigger : boss.m_NetTrigger;
        const engine::Rect r = area->Bounds();
        heroObject.SetPosition(engine::Vec3{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    }
    void Away() { heroObject.SetPosition(engine::Vec3{-150.0f, 0.0f, 0.0f}); }

    // Starts the net move and steps until the hero is caught (he waits in the area from the start).
    HiveZirove& Caught()
    {
        // The hero is put back into the area before each step, because the area moves along with
        // the lunging boss. The loop gives up after 60 steps without failing, so callers check
        // IsPlayerInNet themselves.
        HiveZirove& boss = Boss();
        Step(20);
        boss.m_Enemy->Flip(true);
        StartOnly(boss, "NetCatchCor");
        for (int i = 0; i < 60 && !boss.IsPlayerInNet(); ++i) {
            IntoNet(boss);
            Step();
        }
        return boss;
    }

    FamiliarLinks::BossHooks savedBosses;
};

} // namespace

TEST_F(HiveNetTest, OnlyFramesEightToTenOfTheLungeCatch)
{
    for (int frame : {6, 7, 8, 9, 10, 11}) {
        HiveZirove& boss = Boss();
        Step(20);
        boss.m_Enemy->Flip(true);
        Away();
        // In the area only while the clip shows that frame: moved as the clip turns its frames.
        Animated& anim = *boss.m_Enemy->m_Anim;
        // The hero enters as the clip turns to the tested frame and leaves as it turns to the
        // next, so he is in reach for that one frame only. With 7 he is gone again when the window
        // opens at 8; with 11 he comes after it has closed at the end of 10.
        anim.SetAnimFrameDelegate("net", frame, [this, &boss] { IntoNet(boss); });
        anim.SetAnimFrameDelegate("net", frame + 1, [this] { Away(); });
        StartOnly(boss, "NetCatchCor");
        int steps = 0;
        while (boss.MoveRunning() && !boss.IsPlayerInNet() && steps++ < 200) Step();
        EXPECT_EQ(boss.IsPlayerInNet(), frame >= 8 && frame <= 10) << "frame " << frame;
        // Freed before the boss is destroyed, so the next pass doesn't begin with the hero still
        // held. In the passes without a catch there is nothing to free.
        boss.FreeHeroFromNet();
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
}

TEST_F(HiveNetTest, AnAngryBossNetsWiderFasterAndLungesHarder)
{
    struct Case {
        bool angry;
        float fps;
        float lunge;
    };
    for (const Case c : {Case{false, 20.0f, 700.0f}, Case{true, 35.0f, 1200.0f}}) {
        HiveZirove& boss = Boss();
        Step(20);
        boss.m_Enemy->Flip(true);
        // Anger has to be set before the move starts, since the clip's speed is checked right
        // after the start, before any step.
        boss.m_Cycle.m_Angry = c.angry;
        // With the hero out of reach no catch can cut the lunge short.
        Away();
        StartOnly(boss, "NetCatchCor");
        Animated& anim = *boss.m_Enemy->m_Anim;
        EXPECT_FLOAT_EQ(anim.GetAnimation("net")->fps, c.fps) << c.angry;
        float fastest = 0.0f;
        for (int i = 0; i < 40 && boss.MoveRunning(); ++i) {
            Step();
            // The lunge is brief and braked at once, so the highest speed over the steps is kept:
            // about 630 when calm and 1080 when angry.
            fastest = std::max(fastest, boss.m_Enemy->m_Body->Velocity().x);
        }
        // Braked by 0.9 on the lunge's own step.
        EXPECT_NEAR(fastest, c.lunge * 0.9f, c.lunge * 0.05f) << c.angry;
        // The angry area reaches where the calm one does not.
        const engine::Rect calm = boss.m_NetTrigger->Bounds(), wide = boss.m_AngryNetTrigger->Bounds();
        // This spot is 2 units past the calm area's right edge, or 2 inside the wide area's left
        // edge if that lies further right. The ASSERT makes sure it hasn't gone out of the wide
        // area on the other side.
        heroObject.SetPosition(engine::Vec3{std::max(calm.x + calm.width, wide.x) + 2.0f, wide.y + 2.0f, 0.0f});
        ASSERT_LT(heroObject.Position().x, wide.x + wide.width);
        EXPECT_EQ(boss.IsPlayerInNetRange(), c.angry);
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
}

TEST_F(HiveNetTest, AWallWithinFiftyTwoAheadBrakesTheLunge)
{
    HiveZirove& boss = Boss();
    boss.m_Enemy->Flip(true);
    struct Case {
        const char* what;
        float wallX;   // the face of a wall ahead of the boss (at x 160, rays 17 and 4 up)
        float bottom, top;
        bool far;
    };
    // Distances count from the boss's x of 160: a face at 211 is 51 ahead and brakes, one at 213
    // is 53 ahead and doesn't. The last two try each ray alone: a step with its top at 5 meets
    // only the ray at 4, and a block starting at 18 passes over the one at 17.
    const Case cases[] = {
        {"none near", 260.0f, 0.0f, 40.0f, true},
        {"51 ahead", 211.0f, 0.0f, 40.0f, false},
        {"53 ahead", 213.0f, 0.0f, 40.0f, true},
        {"a step only 5 high", 200.0f, -20.0f, 5.0f, false},
        {"above the upper ray", 200.0f, 18.0f, 60.0f, true},
    };
    for (const Case& c : cases) {
        // The wall is 40 wide and placed by its centre, so a face at 211 needs a centre at 231.
        engine::SceneObject& wall = Floor(c.wallX + 20.0f, 40.0f, c.top - c.bottom, (c.top + c.bottom) * 0.5f);
        world.RunPendingStarts();
        EXPECT_EQ(boss.IsFarFromWallForNet(), c.far) << c.what;
        engine::Destroy(&wall);
        Step();
    }
}

TEST_F(HiveNetTest, EightPressesFreeTheHeroWhoGetsHisBodyBackAndThrowsTheBossBack)
{
    HiveZirove& boss = Caught();
    ASSERT_TRUE(boss.IsPlayerInNet());
    EXPECT_TRUE(hero.IsInvincible());
    EXPECT_TRUE(GearInstall::HeroLink().HeroCaughtInNet(hero)) << "the hero's presses mash";
    // Sets a known count: seven presses leave 1, and the hold must survive a step with that.
    boss.m_NetHealth = 8;
    for (int i = 0; i < 7; ++i) GearInstall::HeroLink().MashNet(hero);
    Step();
    EXPECT_TRUE(boss.IsPlayerInNet()) << "one press short";
    // Capturing starts only now, so just the messages of the release are counted. One of each
    // shows that the extra press below didn't run the release twice.
    engine::LogCapture log;
    GearInstall::HeroLink().MashNet(hero);
    GearInstall::HeroLink().MashNet(hero);   // before the check: only lowers the count
    EXPECT_EQ(boss.m_NetHealth, -1);
    // A press only lowers the count; the boss notices the spent net in its own steps, so the
    // release needs some.
    Step(3);
    EXPECT_FALSE(boss.IsPlayerInNet());
    EXPECT_FALSE(GearInstall::HeroLink().HeroCaughtInNet(hero));
    EXPECT_TRUE(hero.IsInvincible()) << "90 steps of flashing after the release";
    // The boss was turned to the right in Caught, so backwards is a negative x speed.
    EXPECT_EQ(boss.m_Enemy->m_Body->Velocity().x < 0.0f, true) << "thrown back against its facing";
    for (const char* line : {"MovePlayerOutOfNet", "Hive Zirove X: ", "Player Start Y: ", "Player Target X: ",
                             "Player Target Y: ", "ResetPlayerFromNet", "Player Reset X: ", "Player Velocity: ",
                             "Player Below Screen: "}) {
        EXPECT_EQ(log.Count(line), 1) << line;
    }
    int steps = 0;
    while (boss.MoveRunning() && steps++ < 400) Step();
    EXPECT_FALSE(boss.MoveRunning());
    // Once the net move is over the boss has to be walking again, or it would stand idle after an
    // escape.
    EXPECT_TRUE(boss.IsRunning(boss.m_WalkCor));
}

TEST_F(HiveNetTest, EachSwoopPassOverTheNetHitsTheCaughtHeroOnce)
{
    HiveZirove& boss = Caught();
    ASSERT_TRUE(boss.IsPlayerInNet());
    boss.m_NetHealth = 1000;
    const float netX = boss.m_NetTrigger->GetObject().Position().x;
    int passes = 0, lost = 0;
    int side = 0;
    for (int i = 0; i < 600 && boss.IsPlayerInNet(); ++i) {
        // Health is refilled before each step, so the hero doesn't die of the hits and each step's
        // loss can be added up on its own.
        StageController::SetHealth(hero.MaxHealth());
        Step();
        lost += hero.MaxHealth() - StageController::Health();
        if (!zerar->m_Net_IsSwooping) continue;
        const float x = zerar->GetObject().Position().x;
        // The 16 units on either side of the net belong to neither side. A pass counts once the
        // partner has come out beyond the band opposite the side he was last seen on, so turning
        // round inside it adds nothing.
        if (std::fabs(x - netX) < 16.0f) {
            continue;
        }
        const int now = x < netX ? -1 : 1;
        if (side != 0 && now != side) ++passes;
        side = now;
    }
    EXPECT_GE(passes, 3);
    // The run may stop after a hit but before the partner has left the band, so the two counts can
    // differ by one.
    EXPECT_NEAR(boss.m_NetHits, passes, 1);
    EXPECT_EQ(lost, boss.m_NetHits) << "a point a pass";
}

TEST_F(HiveNetTest, TheGildedMailTakesThePartnersHitItself)
{
    struct Case {
        Player::ArmourType armour;
        int healthLost;
    };
    for (const Case c : {Case{Player::ArmourType::ARMOUR_STALWART_PLATE, 1}, Case{Player::ArmourType::ARMOUR_GILDED_MAIL, 0}}) {
        hero.CurrentArmourType = c.armour;
        HiveZirove& boss = Caught();
        ASSERT_TRUE(boss.IsPlayerInNet());
        const int before = StageController::Health();
        boss.OnZerarHitNet(1);
        // The hit goes into m_NetHits with either armour; the gilded mail only keeps it from the
        // hero's health.
        EXPECT_EQ(before - StageController::Health(), c.healthLost) << static_cast<int>(c.armour);
        EXPECT_EQ(boss.m_NetHits, 1);
        boss.FreeHeroFromNet();
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
}

TEST_F(HiveNetTest, EveryWayOutOfTheHoldGivesTheHeroBack)
{
    enum class Way { HeroDiesInAnyClip, BossDefeated };
    for (Way way : {Way::HeroDiesInAnyClip, Way::BossDefeated}) {
        HiveZirove& boss = Caught();
        ASSERT_TRUE(boss.IsPlayerInNet());
        if (way == Way::HeroDiesInAnyClip) {
            heroAnim.PlayAnimation("idle");   // not "hurt"
            hero.m_WillDie = true;
            // The boss finds out about the death in its own steps, whereas OnDeath below frees the
            // hero at once, without a step.
            Step(3);
            EXPECT_GE(boss.m_Enemy->m_Body->Velocity().x, -3.0f) << "no throw back after a death";
        } else {
            boss.OnDeath(nullptr);
        }
        EXPECT_FALSE(boss.IsPlayerInNet()) << static_cast<int>(way);
        EXPECT_TRUE(hero.IsInvincible()) << "the timed invincibility replaces the endless one";
        // Both passes use the same hero, so the mark of death is taken off before the next catch.
        hero.m_WillDie = false;
        engine::Destroy(&boss.GetObject());
        engine::Destroy(&zerar->GetObject());
        Step();
    }
}

TEST_F(HiveNetTest, ADefeatInTheHoldFreesTheHeroBeforeTheFeatIsGranted)
{
    FeatsManager::ResetAllFeats();
    HiveZirove& boss = Caught();
    ASSERT_TRUE(boss.IsPlayerInNet());
    ASSERT_TRUE(boss.m_Feat_BugLover) << "the partner was never hurt";
    // Apart from granted, the fields start with the values the checks reject, so nothing passes
    // unless the hook has really looked at the hero.
    struct Seen {
        bool granted = false;
        bool inNet = true;
        bool kinematic = true;
        bool hidden = true;
    } seen;
    // The feat's report to the store is the moment it is granted: look at the hero right then.
    FeatLinks::Get().storeUnlock = [&](const std::string&) {
        seen.granted = true;
        seen.inNet = boss.IsPlayerInNet();
        seen.kinematic = hero.Body() && hero.Body()->IsKinematic();
        seen.hidden = hero.SpriteObject() && !hero.SpriteObject()->ActiveSelf();
    };
    boss.OnDeath(nullptr);
    // The hook holds references to locals of this test and has to go before they do.
    FeatLinks::Get().storeUnlock = nullptr;
    ASSERT_TRUE(seen.granted);
    EXPECT_FALSE(seen.inNet);
    EXPECT_FALSE(seen.kinematic) << "his body is his own again when the feat comes";
    EXPECT_FALSE(seen.hidden);
    engine::Destroy(&boss.GetObject());
    engine::Destroy(&zerar->GetObject());
    Step();
}

TEST_F(HiveNetTest, MashesAndHitsOutsideTheHoldDoNothing)
{
    HiveZirove& boss = Boss();
    const int health = StageController::Health();
    boss.PlayerMashNet();
    boss.OnZerarHitNet(1);
    EXPECT_EQ(boss.m_NetMashes, 0);
    EXPECT_EQ(boss.m_NetHits, 0);
    EXPECT_EQ(StageController::Health(), health);
    EXPECT_FALSE(GearInstall::HeroLink().HeroCaughtInNet(hero));
    // Caught, but the boss already shows its release: the partner's late pass misses.
    HiveZirove& caught = *HiveZirove::Instance;
    StartOnly(caught, "NetCatchCor");
    for (int i = 0; i < 60 && !caught.IsPlayerInNet(); ++i) {
        IntoNet(caught);
        Step();
    }
    ASSERT_TRUE(caught.IsPlayerInNet());
    // The release clip is played by hand while the hero still counts as caught, which shows that
    // the clip alone is enough to turn the hit away.
    caught.m_Enemy->m_Anim->PlayAnimation("netfree", true);
    caught.OnZerarHitNet(1);
    EXPECT_EQ(caught.m_NetHits, 0);
    caught.FreeHeroFromNet();
}
