/*
 * Puts a real hero into a small world and checks what harms him and how he recovers: hits, lava,
 * shocks, ice, pushes, tints, death and revival. A test sets the stage number and the health,
 * calls the hero directly, advances the world in fixed steps and reads back his state, the sounds
 * played and the random draws made. Stage, health and the hooks on Player are static, so they
 * outlive a hero and have to be set before a hit and cleared after use. Tests that run through a
 * table make a new hero for most cases and destroy him with one more step, so that no
 * invincibility, ice or pending death reaches the next case. The draw tests pin the number and
 * order of the draws, because one draw more or less would shift every later result of the same
 * generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/assets/PoolTestSupport.hpp"

#include "HeroDigTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "player/PlayerDeathSequence.hpp"
#include "player/PlayerReviveEffects.hpp"
#include "player/hero/links/IDamageSource.hpp"
#include "HeroGearTestSupport.hpp"
#include "player/DeathCanvasLink.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/StageController.hpp"
#include "stage/StageMaterials.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "stage/links/StageEnemy.hpp"
#include "foundation/camera/CameraController.hpp"

using digtest::HeroDigTest;

namespace {

// A damage source that always electrocutes. With useDefault false its own points replace the
// damage given to GetHurt: the source of 5 below takes 8 down to 3 although the call says 1.
class ElectricSource : public IDamageSource {
public:
    explicit ElectricSource(int points, bool useDefault) : m_Points(points), m_Default(useDefault) {}
    int DamagePoints() const override { return m_Points; }
    bool UseDefaultElectrocutionDamage() const override { return m_Default; }
    bool Electrocutes() const override { return true; }

private:
    int m_Points;
    bool m_Default;
};

// Resets only the stage number at the end, since that is static and would otherwise put a later
// test on stage 1.
class PlayerHarmTest : public HeroDigTest {
protected:
    ~PlayerHarmTest() override { StageController::Stage = 0; }
    // Invincibility moves the hero's normal collider to another layer, so the tests read the layer
    // from that child and not from the hero's root object.
    int ColliderLayer() const { return hero->GetObject().FindChild("colliders")->FindChild("normal")->Layer(); }
};

// Sends one hit at a new hero per case and checks the return value, the health and the whole
// reaction. A hit can land without costing health, as on the hub, so the two are separate columns.
TEST_F(PlayerHarmTest, GetHurtCases)
{
    engine::SceneObject* lava = nullptr;
    struct Case {
        const char* name;
        int stage;
        int health;
        int damage;
        bool electric;
        const IDamageSource* source;
        // Runs after the stage and the health are set and right before the hit. It may lock the
        // input, change the hero or be null.
        std::function<void(PlayerInput&, Player&)> before;
        bool lands;
        int healthAfter;
        bool dying;
    };
    const ElectricSource strong(5, false);
    // Worked through from 8 health: ice adds 3 to a hit of 2, leaving 3; the coat raises 1 to 2,
    // leaving 6; the guard lowers 3 to 2, also leaving 6. An electric hit without a source takes 2
    // whatever number is passed, which is why the hub case passes 7.
    const Case cases[] = {
        {"a plain hit", 1, 8, 2, false, nullptr, nullptr, true, 6, false},
        {"locked input swallows it", 1, 8, 2, false, nullptr,
         [](PlayerInput& input, Player&) { input.DisableInput("cutscene"); }, false, 8, false},
        {"invincible swallows it", 1, 8, 2, false, nullptr, [](PlayerInput&, Player& p) { p.SetInvincible(90, true); },
         false, 8, false},
        {"already hurt swallows it", 1, 8, 2, false, nullptr, [](PlayerInput&, Player& p) { p.PlayAnimation("hurt", true); },
         false, 8, false},
        {"the hub does no damage", 0, 8, 2, false, nullptr, nullptr, true, 8, false},
        {"but an electric hit still does 2 there", 0, 8, 7, true, nullptr, nullptr, true, 6, false},
        {"an electric source gives its own points", 1, 8, 1, true, &strong, nullptr, true, 3, false},
        {"a frozen hero takes 3 more and thaws", 1, 8, 2, false, nullptr, [](PlayerInput&, Player& p) { p.Freeze(); }, true,
         3, false},
        {"the conjurer's coat rounds a hit up to whole pips", 1, 8, 1, false, nullptr,
         [](PlayerInput&, Player& p) { p.CurrentArmourType = Player::ArmourType::ARMOUR_CONJURERS_COAT; }, true, 6, false},
        {"the final guard takes one off a hit above 2", 1, 8, 3, false, nullptr,
         [](PlayerInput&, Player& p) { p.CurrentArmourType = Player::ArmourType::ARMOUR_FINAL_GUARD; }, true, 6, false},
        {"the last pips: death is pending", 1, 2, 2, false, nullptr, nullptr, true, 0, true},
    };
    // Every hit that lands costs follow items, whatever its damage.
    int followDrops = 0;
    // The hook is static and captures a local by reference, so it must be cleared before the test
    // returns.
    Player::DropFollowItemsOnHit = [&followDrops](engine::SceneObject*) { ++followDrops; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        StageController::Stage = c.stage;
        StageController::SetHealth(c.health);
        if (c.before) c.before(*service, p);
        // Cleared after the preparation, since freezing or the hurt animation may make sounds that
        // do not belong to the hit.
        sounds.clear();
        followDrops = 0;
        const bool landed = p.GetHurt(nullptr, c.damage, c.electric, c.source);
        EXPECT_EQ(landed, c.lands);
        EXPECT_EQ(followDrops, c.lands ? 1 : 0);
        EXPECT_EQ(StageController::Health(), c.healthAfter);
        EXPECT_EQ(p.m_WillDie, c.dying);
        if (c.lands) {
            EXPECT_EQ(p.GetCurrentAnimation(), "hurt");
            EXPECT_TRUE(p.IsInvincible());
            // While he is invincible his collider sits on its own layer, so the layer must change
            // together with the flag.
            EXPECT_EQ(ColliderLayer(), engine::Layers::NameToLayer("Invincible"));
            EXPECT_FALSE(p.Frozen());
            // A shocked hero is first held and only thrown later, so the speed right after the hit
            // is checked for plain hits alone.
            if (!c.electric) {
                EXPECT_FLOAT_EQ(p.Velocity().x, -110.0f) << "knocked away from its facing";
                EXPECT_FLOAT_EQ(p.Velocity().y, 241.0f);
            }
            EXPECT_EQ(SoundCount(Player::kHurtSound), 1);
        }
        // When the last health goes, the hit itself takes the death lock and starts the death
        // sequence. The hero is not dead yet, but the lock already refuses further hits.
        if (c.dying) {
            EXPECT_TRUE(service->IsLockHeld(Player::kDeathLock));
            EXPECT_TRUE(p.DeathSequence()->IsEnabled());
            EXPECT_EQ(SoundCount("player_land_slam"), 1);
            EXPECT_FALSE(p.GetHurt(nullptr, 2, false, nullptr)) << "the death lock takes further hits";
        }
        // The input service is shared by all cases, so the lock from the cutscene case would
        // otherwise swallow every later hit.
        service->EnableInput("cutscene");
        // Stopped before the hero is destroyed, so that a death sequence begun by the case does
        // not run on during the step below.
        p.DeathSequence()->SetEnabled(false);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    Player::DropFollowItemsOnHit = nullptr;
    (void)lava;
}

// A hurt hero back on the ground stands up again (and can swing and jump), dying ones excepted;
// an electrocuted one is let go 13 steps in.
TEST_F(PlayerHarmTest, AHurtHeroOnTheGroundStandsUpAgain)
{
    struct Case {
        const char* name;
        int health;
        bool electric;
        bool recovers;
    };
    const Case cases[] = {
        {"a plain hit", 8, false, true},
        {"an electric hit", 8, true, true},
        {"the last pips: no getting up", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        StageController::Stage = 1;
        StageController::SetHealth(c.health);
        // Each hit takes 2, so the case with 2 health ends at 0 with death pending and the others
        // go on at 6.
        ASSERT_TRUE(p.GetHurt(nullptr, 2, c.electric, nullptr));
        bool up = false;
        for (int step = 0; step < 120 && !up; ++step) {
            StepFixed();
            // Leaving the hurt animation is not enough: the shock must be over as well, and a
            // dying hero never counts as up. The dying case therefore runs through all 120 steps.
            up = p.GetCurrentAnimation() != "hurt" && !p.IsState(Player::ELECTROCUTED_HIT) && !p.m_WillDie;
        }
        EXPECT_EQ(up, c.recovers);
        if (c.recovers) {
            // A shock makes the body kinematic while it holds the hero. If that were not undone,
            // no jump or gravity could move him again.
            EXPECT_FALSE(p.GetObject().GetComponent<engine::Rigidbody>()->IsKinematic());
            Hold("jump");
            StepFixed(3);
            Release("jump");
            EXPECT_GT(p.Velocity().y, 0.0f) << "the hero can jump again";
        }
        p.DeathSequence()->SetEnabled(false);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Lava works apart from the ordinary damage path: GetHurt returns false and no health is lost, yet
// the hero is thrown up, enters the lava state and makes his hurt sound.
TEST_F(PlayerHarmTest, ALavaTileThrowsTheHeroUpEvenWhileInvincible)
{
    Player& p = MakeHero();
    StageController::Stage = 1;
    // Both objects are bare, so their names and the parent link are all the hero can tell the lava
    // and the boss room by.
    engine::SceneObject& boss = world.CreateObject("Boss room");
    engine::SceneObject& tile = boss.CreateChild("lava_tile 3");
    p.SetInvincible(90, true);
    EXPECT_FALSE(p.GetHurt(&tile, 2, false, nullptr));
    EXPECT_EQ(StageController::Health(), 8);
    EXPECT_FLOAT_EQ(p.Velocity().y, 420.0f) << "higher in a boss room";
    EXPECT_TRUE(p.IsState(Player::LAVA_HIT));
    EXPECT_EQ(SoundCount(Player::kHurtSound), 1);
}

// Follows a timer of 9 through its flashing and past its end, and checks that the sprite and the
// collider layer both return to normal.
TEST_F(PlayerHarmTest, InvincibilityFlashesAndEndsAfterItsTimer)
{
    Player& p = MakeHero();
    p.SetInvincible(9, true);
    std::string shown;
    for (int i = 0; i < 8; ++i) {
        StepFixed();
        shown += p.SpriteRenderer()->IsEnabled() ? 'x' : '.';
    }
    EXPECT_TRUE(p.IsInvincible());
    // The sprite is shown for two steps and hidden for two. Where in this cycle of four the
    // flashing starts is left open, so all four shifts of the pattern are accepted.
    EXPECT_TRUE(shown == "..xx..xx" || shown == ".xx..xx." || shown == "xx..xx.." || shown == "x..xx..x") << shown;
    // Eight steps are done and these two make ten, one more than the timer.
    StepFixed(2);
    EXPECT_FALSE(p.IsInvincible());
    EXPECT_TRUE(p.SpriteRenderer()->IsEnabled()) << "shown again at the end";
    EXPECT_EQ(ColliderLayer(), engine::Layers::NameToLayer("Player"));
}

// Checks the limits of a heal: it stops at the maximum (7 + 5 gives 8, not 12), zero changes
// nothing, and a dying hero cannot be healed.
TEST_F(PlayerHarmTest, ChangeHealthCases)
{
    struct Case {
        const char* name;
        int health;
        int dif;
        bool dead;
        int after;
    };
    const Case cases[] = {
        {"heal", 4, 2, false, 6},       {"capped at the maximum", 7, 5, false, 8}, {"a full heal", 1, 1000, false, 8},
        {"zero does nothing", 5, 0, false, 5}, {"nothing while dead", 0, 4, true, 0},
    };
    Player& p = MakeHero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageController::SetHealth(c.health);
        // Set by hand to stand for a death. One hero serves all the cases here, so it is cleared
        // again at the end of each.
        p.m_WillDie = c.dead;
        p.ChangeHealth(c.dif, true, false, false, false, false);
        EXPECT_EQ(StageController::Health(), c.after);
        p.m_WillDie = false;
    }
}

// Every round pushes the body, steps and expects both speeds back at zero, so the ice has to
// cancel motion on each step and not only when it forms. Seven mashes leave it whole and the
// eighth breaks it.
TEST_F(PlayerHarmTest, TheIceHoldKeepsTheHeroStillUntilTheEighthMash)
{
    Player& p = MakeHero();
    p.Freeze();
    ASSERT_TRUE(p.Frozen());
    for (int mash = 1; mash <= 8; ++mash) {
        p.Body()->SetVelocity({5.0f, 3.0f});   // small pushes: together under the one unit that breaks the ice
        StepFixed();
        EXPECT_FLOAT_EQ(p.Velocity().x, 0.0f) << mash;
        EXPECT_FLOAT_EQ(p.Velocity().y, 0.0f) << mash;
        p.ActionPressedDown();
        EXPECT_EQ(p.Frozen(), mash < 8) << mash;
    }
    // The ice must give the body back to the physics, or the thawed hero would hang where he was.
    EXPECT_FALSE(p.Body()->IsKinematic());
    EXPECT_EQ(SoundCount("capsule_glass_destroy"), 1);
}

// The ice greys the sprite with the stage's grey, stops its animator and puts a shake on it that each
// mash sets off; every way out of the ice gives back the sprite's own look, its animator and its rest.
TEST_F(PlayerHarmTest, TheIceGreysTheSpriteAndShakesItOnEachMash)
{
    // Each way out of the ice is a plain function on the hero, so the same checks run after all of
    // them.
    struct Case {
        const char* what;
        void (*thaw)(Player&);
    };
    const Case cases[] = {
        {"the eighth mash", [](Player& p) { while (p.Frozen()) p.FreezeMash(); }},
        {"removed", [](Player& p) { p.RemoveFreeze(); }},
        {"carried away", [](Player& p) { p.Body()->SetPosition(p.Position() + engine::Vec2{2.0f, 0.0f}); }},
    };
    // A colour unlike the default. Finding its blue of 0.75 again after the thaw shows that the
    // hero's own material came back and not merely some material that is not grey.
    const engine::Color tint{0.25f, 0.5f, 0.75f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = MakeHero();
        ASSERT_NE(p.SpriteObject(), nullptr);
        ASSERT_NE(p.Anim(), nullptr);
        p.SpriteRenderer()->GetMaterial()->SetColor("_Color", tint);
        p.Freeze();
        ASSERT_TRUE(p.Frozen());
        // Compared with the stage's own grey material, so the freeze has to use that shared one
        // and not a copy of it.
        EXPECT_EQ(p.SpriteRenderer()->SharedMaterial(), StageMaterials::Grayscale());
        EXPECT_EQ(p.SpriteRenderer()->SharedMaterial()->Shader().name, engine::Shaders::kGreyscale);
        EXPECT_FALSE(p.Anim()->IsEnabled());
        Shake* shake = p.SpriteObject()->GetComponent<Shake>();
        ASSERT_NE(shake, nullptr);
        // Freezing only attaches the shake; it stays at rest until a mash starts it.
        EXPECT_FALSE(shake->IsShaking());
        p.FreezeMash();
        // Only ranges are pinned: up to 1 sideways and between 3 and 4 up and down, so the shake
        // is mainly vertical.
        EXPECT_GT(shake->XShake(), 0.7f);
        EXPECT_LE(shake->XShake(), 1.0f);
        EXPECT_GT(shake->YShake(), 3.0f);
        EXPECT_LE(shake->YShake(), 4.0f);
        c.thaw(p);
        // Being carried away is noticed in a fixed step, so every way out gets one step before the
        // checks.
        StepFixed();
        ASSERT_FALSE(p.Frozen());
        EXPECT_NE(p.SpriteRenderer()->SharedMaterial()->Shader().name, engine::Shaders::kGreyscale);
        EXPECT_FLOAT_EQ(p.SpriteRenderer()->GetMaterial()->GetColor("_Color").b, tint.b) << "the hero's own look is back";
        EXPECT_TRUE(p.Anim()->IsEnabled());
        EXPECT_EQ(p.SpriteObject()->GetComponent<Shake>(), nullptr);
        // A shake moves the sprite relative to the body. Removed in mid-swing without a reset, it
        // would leave the sprite drawn beside the hero for good.
        EXPECT_FLOAT_EQ(p.SpriteObject()->LocalPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(p.SpriteObject()->LocalPosition().y, 0.0f);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A move of 2 units in one go is beyond the one unit the ice allows, so the next step frees the
// hero without any mash.
TEST_F(PlayerHarmTest, BeingCarriedAwayBreaksTheIce)
{
    Player& p = MakeHero();
    p.Freeze();
    p.Body()->SetPosition(p.Position() + engine::Vec2{2.0f, 0.0f});
    StepFixed();
    EXPECT_FALSE(p.Frozen());
}

// Freezing mirrors the ice impact on one run draw; thawing puts an unmirrored impact at the hero and
// throws 8 ice pieces, six run draws each (variant, x, y, spin, speed x, speed y), placed and flung
// by exactly those numbers. Without a pool the draws are the same.
TEST_F(PlayerHarmTest, TheIceDrawsOnTheRunGeneratorInOrder)
{
    // Two templates serve as the two variants of an ice piece. Their gravity is off, so the speeds
    // read later are exactly the ones the thaw gave.
    for (const char* name : {"t hero ice a", "t hero ice b"}) {
        engine::Templates::Register(name, [](engine::SceneObject& o, const engine::Value&) {
            o.AddComponent<engine::Rigidbody>().SetGravityScale(0.0f);
        });
    }
    engine::Templates::Register("t hero ice impact", [](engine::SceneObject&, const engine::Value&) {});
    struct Range {
        engine::DrawKind kind;
        double lo, hi;
    };
    // The six draws of one ice piece in their required order. Swapping two of them would keep the
    // count right but give every piece other numbers.
    const Range piece[] = {
        {engine::DrawKind::RANGE_INT, 0, 2},         {engine::DrawKind::RANGE_FLOAT, -15, 15},
        {engine::DrawKind::RANGE_FLOAT, -15, 15},    {engine::DrawKind::RANGE_FLOAT, -200, 200},
        {engine::DrawKind::RANGE_FLOAT, -100, 100},  {engine::DrawKind::RANGE_FLOAT, 150, 250},
    };
    for (const bool pooled : {false, true}) {   // the pool, once built, outlives its case
        SCOPED_TRACE(pooled ? "with a pool" : "without a pool");
        std::unique_ptr<pooltest::PoolScope> scope;
        if (pooled) {
            scope = std::make_unique<pooltest::PoolScope>(
                pooltest::PoolScope::Entries{
                    R"({"name": "ice impact", "total": 2, "expandPool": true, "variants": ["t hero ice impact"]},
                       {"name": "ice particle", "total": 8, "expandPool": true, "variants": ["t hero ice a", "t hero ice b"]})"},
                world, env.UserDir());
            ASSERT_NE(scope->pool, nullptr);
        }
        Player& p = MakeHero();
        // Seeded after the hero is made, so that draws during his creation cannot shift the ones
        // recorded here.
        engine::Random::InitState(515);
        {
            // This block ends the first recorder before the thaw starts its own, so the freeze's
            // single draw is not mixed with the thaw's.
            engine::RandomDrawRecorder draws;
            p.Freeze();
            ASSERT_EQ(draws.Count(), 1);
            EXPECT_EQ(draws.Draws()[0].kind, engine::DrawKind::RANGE_INT);
            EXPECT_EQ(draws.Draws()[0].a, 0.0);
            EXPECT_EQ(draws.Draws()[0].b, 2.0);
            if (pooled) {
                ASSERT_EQ(scope->Live("ice impact"), 1);
                for (const auto& h : scope->pool->objNames.at("ice impact0").objs) {
                    // The draw gives 0 or 1, and 0 mirrors the impact by a negative x scale.
                    if (h && h->ActiveSelf()) { EXPECT_EQ(h->LocalScale().x < 0.0f, draws.Draws()[0].result == 0.0); }
                }
            }
        }
        // Read before the thaw, because the pieces are placed relative to where the hero is at
        // that moment.
        const engine::Vec2 at = p.Position();
        engine::RandomDrawRecorder draws;
        p.Unfreeze();
        ASSERT_EQ(draws.Count(), 8 * 6);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            // Each piece owns six draws in a row, so piece 3 starts at draw 18.
            const engine::DrawRecord* d = &draws.Draws()[static_cast<size_t>(i * 6)];
            for (int k = 0; k < 6; ++k) {
                EXPECT_EQ(d[k].kind, piece[k].kind) << k;
                EXPECT_EQ(d[k].a, piece[k].lo) << k;
                // Without a pool there are no variants to choose from, so the first draw runs from
                // 0 to 0. It is still made, which keeps the rest of the sequence in step.
                EXPECT_EQ(d[k].b, pooled || k > 0 ? piece[k].hi : 0.0) << k;
            }
            if (!pooled) continue;
            // The pool does not say which object belongs to which piece. Each is looked up by its
            // variant and its drawn offset from the hero, and exactly one must fit before its spin
            // and speed are compared.
            int matched = 0;
            for (const auto& h : scope->pool->objNames.at("ice particle" + std::to_string(static_cast<int>(d[0].result))).objs) {
                if (!h || !h->ActiveSelf()) continue;
                const engine::Vec3 o = h->Position();
                if (std::abs(o.x - (at.x + static_cast<float>(d[1].result))) > 1e-3f ||
                    std::abs(o.y - (at.y + static_cast<float>(d[2].result))) > 1e-3f) {
                    continue;
                }
                const engine::Rigidbody* body = h->GetComponent<engine::Rigidbody>();
                EXPECT_NEAR(body->AngularVelocity(), d[3].result, 1e-3);
                EXPECT_NEAR(body->Velocity().x, d[4].result, 1e-3);
                EXPECT_NEAR(body->Velocity().y, d[5].result, 1e-3);
                ++matched;
            }
            EXPECT_EQ(matched, 1);
        }
        if (pooled) { EXPECT_EQ(scope->Live("ice impact"), 2) << "the thaw's impact joins the freeze's"; }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Kills the same hero again and again to check the order in which revives are spent: genie three
// times, then the vial, then none. The vial shows up as the phoenix effect and restores all 8
// health, while the genie gives back 1.
TEST_F(PlayerHarmTest, RevivesUseTheGenieThriceThenTheVialThenEndTheRun)
{
    Player& p = MakeHero();
    p.m_GenieRevivesLeft = 3;
    p.BUFF_VIAL_OF_REVIVAL = true;
    int bagRequests = 0;
    // Counts requests in place of making bags. It captures a local, so it is cleared once the loop
    // is over.
    Player::CreateDeathBags = [&] {
        ++bagRequests;
        return std::vector<int>{};
    };
    std::vector<Player::REVIVE_EFFECT_TYPE> kinds;
    std::vector<int> healthAfter;
    for (int death = 0; death < 5; ++death) {
        StageController::SetHealth(0);
        p.m_WillDie = true;
        p.Die();
        Player::REVIVE_EFFECT_TYPE type = Player::REVIVE_EFFECT_TYPE::NONE;
        const bool revives = p.WillRevive(type);
        kinds.push_back(type);
        // Leaves before a revive is used, so the fifth death adds an entry to the kinds but none
        // to the health values.
        if (!revives) break;
        p.UseReviveEffect(type);
        healthAfter.push_back(StageController::Health());
        EXPECT_FALSE(p.IsDead());
        EXPECT_TRUE(p.ReviveEffects()->IsSequenceRunning());
    }
    Player::CreateDeathBags = nullptr;
    using T = Player::REVIVE_EFFECT_TYPE;
    EXPECT_EQ(kinds, (std::vector<T>{T::GENIE, T::GENIE, T::GENIE, T::PHOENIX, T::NONE}));
    EXPECT_EQ(healthAfter, (std::vector<int>{1, 1, 1, 8}));
    EXPECT_TRUE(StageController::m_PlayerUsedVialOfRevival);
    EXPECT_EQ(bagRequests, 1) << "bags only for the death without a revive";
    EXPECT_TRUE(p.IsDeadAndWontRevive());
}

// A death reports the running bop and dig streaks to the move master before clearing them, and saves
// the end tally; a death in a teleporter does the same once.
TEST_F(PlayerHarmTest, ADeathReportsTheStreaksAndSavesTheEndTally)
{
    for (const bool teleporter : {false, true}) {
        SCOPED_TRACE(teleporter ? "in a teleporter" : "plain death");
        geartest::GearScope scope;
        Player& p = MakeHero();
        // The hero settles first and the streaks are set afterwards, so nothing in these steps can
        // change them before the death.
        StepFixed(5);
        p.ConsecutiveBops = 3;
        p.ConsecutiveDigs = 5;
        // The saved total starts at 0 and the running one at 321, so finding 321 in the saved one
        // proves that the death copied it.
        StageController::totalGold = 321;
        RunCompletion::m_SavedTotalGold = 0;
        StageController::SetHealth(0);
        p.m_WillDie = true;
        if (teleporter) {
            p.DieInTeleporter();
        } else {
            p.Die();
        }
        // The whole list is compared, so a second report fails, and so does one made after the
        // streaks were cleared, since it would carry 0. Bops are reported under the first name and
        // digs under the second.
        EXPECT_EQ(scope.gear.challenges,
                  (std::vector<std::pair<std::string, int>>{{"WHIP", 3}, {"ONE_EIGHTY_SLASH", 5}}));
        EXPECT_EQ(p.ConsecutiveBops, 0);
        EXPECT_EQ(p.ConsecutiveDigs, 0);
        EXPECT_EQ(RunCompletion::m_SavedTotalGold, 321);
        // Both totals are static and are put back for the next case and for later tests.
        StageController::totalGold = 0;
        RunCompletion::m_SavedTotalGold = 0;
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A hit that leaves death pending has the relic slot show that nothing can be used any more.
TEST_F(PlayerHarmTest, DeathBecomingPendingRefreshesTheRelicSlot)
{
    Player& p = MakeHero();
    StageController::Stage = 1;
    StageController::SetHealth(2);
    // The recorder keeps counting across tests, so only the difference made by this hit is
    // checked.
    const int before = DeathCanvasLink::Recorder().itemStateUpdates;
    ASSERT_TRUE(p.GetHurt(nullptr, 2, false, nullptr));
    ASSERT_TRUE(p.m_WillDie);
    EXPECT_EQ(DeathCanvasLink::Recorder().itemStateUpdates, before + 1);
    p.DeathSequence()->SetEnabled(false);
}

// A hero who never lands must still die in the end. The test keeps him hanging in a teleporter
// with death pending and waits for the time limit to finish him.
TEST_F(PlayerHarmTest, AHeroLostInATeleporterDies150StepsAfterDeathBecamePending)
{
    Player& p = MakeHero(88.0f, 20.0f);
    p.Body()->SetKinematic(true);   // carried, never landing
    p.Body()->SetPosition({88.0f, 20.0f});
    StageController::Stage = 1;
    StageController::SetHealth(2);
    ASSERT_TRUE(p.GetHurt(nullptr, 2, false, nullptr));
    p.DeathSequence()->SetEnabled(false);   // the presentation is not under test here
    // Set again because the hit gave the hero a knock, which would otherwise carry him off and let
    // him land.
    p.Body()->SetKinematic(true);
    p.Body()->SetVelocity({0.0f, 0.0f});
    int diedAt = -1;
    for (int step = 1; step <= 200 && diedAt < 0; ++step) {
        // Put back to 0 before every step, so the hero looks as if he had only just teleported for
        // the whole wait.
        p.m_TimeSinceLastTeleport = 0;
        StepFixed();
        // Takes the hero's own count since death became pending and not the loop's step, because
        // that count is what the limit is measured on.
        if (p.IsState(Player::DEAD)) diedAt = p.m_TimeSinceWillDie;
    }
    EXPECT_EQ(diedAt, 151) << "the first step more than 150 after death became pending";
    EXPECT_TRUE(p.Anim()->Stopped());
    EXPECT_TRUE(p.Body()->IsKinematic());
    EXPECT_EQ(SoundCount(Player::kDieSound), 1);
    EXPECT_FALSE(p.IsDeadAndPreventingBossDeath()) << "not yet 40 steps dead";
    // Forty more steps take him past the point from which his death also holds back a boss's
    // death.
    StepFixed(40);
    EXPECT_TRUE(p.IsDeadAndPreventingBossDeath());
}

// Runs the phoenix sequence step by step: four blasts at fixed steps, then at step 106 the input
// lock is released and the hero is left invincible.
TEST_F(PlayerHarmTest, ThePhoenixBlastsAt24_32_42_52AndGivesTheHeroBackAt106)
{
    Player& p = MakeHero();
    // The sequence is started here without a death, so the lock a death would have taken is taken
    // by hand. Its release at the end is part of what is checked.
    service->DisableInput(std::string(Player::kDeathLock));
    PlayerReviveEffects& effects = *p.ReviveEffects();
    effects.StartSequence(Player::REVIVE_EFFECT_TYPE::PHOENIX);
    std::vector<float> widths;
    int lastCount = 0;
    for (int step = 1; step <= 106; ++step) {
        StepFixed();
        // A rise in the count marks a blast, and the width is read in that same step, before a
        // later blast can change it.
        if (effects.m_PhoenixExplosionCount > lastCount) {
            lastCount = effects.m_PhoenixExplosionCount;
            widths.push_back(effects.m_PhoenixExplosionWidth);
        }
        if (step < 106) { EXPECT_TRUE(service->IsLockHeld(Player::kDeathLock)) << step; }
    }
    EXPECT_EQ(effects.m_ExplosionSteps, (std::vector<int>{24, 32, 42, 52}));
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_FLOAT_EQ(widths[1], 232.0f);
    EXPECT_FLOAT_EQ(widths[2], 312.0f);
    EXPECT_EQ(SoundCount("explode"), 3) << "the first blast is silent";
    EXPECT_FALSE(effects.IsSequenceRunning());
    EXPECT_FALSE(service->IsLockHeld(Player::kDeathLock));
    EXPECT_TRUE(p.IsInvincible());
}

namespace {
// An enemy that notes every sweep hit and does nothing else. It is not a boss, not hidden and not
// immune, so nothing about it gives a blast reason to pass it over, and a missing hit can only
// come from its distance.
class SweptEnemy : public engine::Component, public IStageEnemy {
public:
    std::vector<float> hits;
    engine::Component& EnemyComponent() override { return *this; }
    Level* OwnLevel() const override { return nullptr; }
    Level* CurrentLevel() const override { return nullptr; }
    bool IsBoss() const override { return false; }
    bool IsHidden() const override { return false; }
    bool IsImmuneToKillAll() const override { return false; }
    bool WorksInAmbush() const override { return true; }
    engine::Vec2 CenterOffset() const override { return {}; }
    void SetKnockbackValueOnDeath(float) override {}
    void TakeSweepHit(float damage, bool) override { hits.push_back(damage); }
    void RemoveSafely() override {}
};
} // namespace

// The phoenix's first three blasts kill the enemies within their rings; the fourth clears the screen.
TEST_F(PlayerHarmTest, ThePhoenixBlastsKillTheEnemiesAround)
{
    Player& p = MakeHero();   // with the stage around it
    ASSERT_NE(StageController::Instance(), nullptr);
    StageController& stage = *StageController::Instance();
    CameraController& camera = world.CreateObject("Main Camera").AddComponent<CameraController>();
    stage.m_Camera = &camera;   // its view spans 232 either side of the hero
    // Centred on the hero, so that the distances chosen below can be compared with the view's half
    // width.
    camera.GetObject().SetPosition(engine::Vec3{p.Position().x, p.Position().y, -10.0f});
    // Places an enemy relative to the hero and enters it in the stage's list, which is where it
    // must also be taken out again before the test ends.
    const auto add = [&](const char* name, float dx, float dy) -> SweptEnemy& {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetPosition(engine::Vec2{p.Position().x + dx, p.Position().y + dy});
        SweptEnemy& e = o.AddComponent<SweptEnemy>();
        stage.AddEnemyToList(e);
        return e;
    };
    SweptEnemy& near = add("near", 10.0f, 20.0f);
    SweptEnemy& far = add("far", 220.0f, 0.0f);   // on screen, beyond the third ring
    service->DisableInput(std::string(Player::kDeathLock));
    PlayerReviveEffects& effects = *p.ReviveEffects();
    effects.StartSequence(Player::REVIVE_EFFECT_TYPE::PHOENIX);
    // One step past the first blast at 24, so near must have been hit and far must not.
    StepFixed(25);
    EXPECT_FALSE(near.hits.empty()) << "inside the first ring";
    EXPECT_TRUE(far.hits.empty()) << "beyond the first rings";
    // Now at step 55, beyond the last blast at 52. That one ignores the rings, so far is hit
    // although no ring reached it.
    StepFixed(30);
    EXPECT_FALSE(far.hits.empty()) << "the last blast clears the screen";
    stage.RemoveEnemyFromList(near);
    stage.RemoveEnemyFromList(far);
}

// Each point takes three draws, so 9 points make 27. Asking for no points gives an empty list.
TEST_F(PlayerHarmTest, OvalPositionsUseTheGlobalGeneratorInOrder)
{
    Player& p = MakeHero();
    engine::RandomDrawRecorder recorder;
    const std::vector<engine::Vec3> points = p.ReviveEffects()->GetOvalPositions(9, 160.0f, 75.0f, 0.9f);
    EXPECT_EQ(points.size(), 9u);
    EXPECT_EQ(recorder.Draws().size(), 27u) << "angle, width and height for each point";
    EXPECT_TRUE(p.ReviveEffects()->GetOvalPositions(0, 160.0f, 75.0f, 0.9f).empty());
}

} // namespace

namespace {
class PlayerShockAndPushTest : public HeroDigTest {};

// A shock in mid-air holds the hero twelve steps, then throws him away from where he faces (or
// only hops him when no throw was asked for) and lets gravity have him again.
TEST_F(PlayerShockAndPushTest, AShockInTheAirHoldsTwelveStepsThenThrowsTheHeroOff)
{
    struct Case {
        const char* name;
        bool facingRight;
        bool throwBack;
        // The speed expected at the moment the hold ends. Without a throw the hero only drifts 1
        // to the left and hops at 160 in place of 241.
        engine::Vec2 release;
    };
    const Case cases[] = {
        {"thrown back to the left", true, true, {-110.0f, 241.0f}},
        {"thrown back to the right", false, true, {110.0f, 241.0f}},
        {"only a hop", true, false, {-1.0f, 160.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // High enough that he cannot touch the ground while he is held or thrown, which would end
        // the shock in another way.
        Player& p = MakeHero(88.0f, 400.0f);   // high above the room
        p.m_GoingRight = c.facingRight;
        ElectricSource shock(2, true);
        ASSERT_TRUE(p.GetHurt(nullptr, 2, true, &shock));
        // The hit decides this flag itself from its source, so the case has to overrule it
        // afterwards.
        p.WillJumpBackWithElectricityHit = c.throwBack;
        const float heldAt = p.Position().y;
        while (p.StateTimer(Player::ELECTROCUTED_HIT) < 12) StepFixed();
        EXPECT_TRUE(p.Body()->IsKinematic());
        EXPECT_NEAR(p.Position().y, heldAt, 0.01f) << "held where the shock struck";
        StepFixed();   // timer 12: the release
        EXPECT_FALSE(p.Body()->IsKinematic());
        EXPECT_NEAR(p.Velocity().x, c.release.x, 0.01f);
        // Gravity may already have acted in the release step, so the upward speed can be a little
        // below the given one but never above it.
        EXPECT_LE(p.Velocity().y, c.release.y);
        EXPECT_GT(p.Velocity().y, c.release.y - 30.0f) << "gravity has had one step at most";
        // The flag returns to true after the release, even in the case that turned it off, so the
        // next shock throws again unless its source says otherwise.
        EXPECT_TRUE(p.WillJumpBackWithElectricityHit);
        // Thirteen steps are done, so up to forty more reach past step 50, where the state must
        // have ended. The bound keeps a shock that never ends from hanging the test.
        for (int i = 0; i < 40 && p.IsState(Player::ELECTROCUTED_HIT); ++i) StepFixed();
        EXPECT_FALSE(p.IsState(Player::ELECTROCUTED_HIT)) << "the shock ends at step 50";
        EXPECT_LT(p.Position().y, heldAt + 200.0f);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A push slides the hero and ends by itself: after 8 steps, or 6 for the wind, which then hurts.
TEST_F(PlayerShockAndPushTest, APushSlidesTheHeroAndEnds)
{
    struct Case {
        const char* name;
        bool wind;
        int endsAfter;
        int healthLost;
        float firstSpeed;
    };
    // The first speeds work out to 50 * 0.16 * 13 = 104 for the ordinary push and 50 * 0.16 * 100
    // = 800 for the wind.
    const Case cases[] = {
        {"an ordinary push", false, 8, 0, 50.0f * 0.16f * 13.0f},
        {"the wind", true, 6, 2, 50.0f * 0.16f * 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Full health for each case, so the loss can be measured from the start value.
        StageController::SetHealth(StageController::kStartHealth);
        Player& p = MakeHero();
        p.SetKnockBack(static_cast<int>(PlayerInput::HOR_DIRECTION::RIGHT), c.wind);
        std::vector<float> speeds;
        int steps = 0;
        while (p.IsState(Player::PUSHED) && steps < 20) {
            StepFixed();
            ++steps;
            speeds.push_back(p.Velocity().x);
        }
        // The state is left on the step after its last one: 8 steps of pushing are seen as 9 here,
        // and the wind's 6 as 7.
        EXPECT_EQ(steps, c.endsAfter + 1);
        ASSERT_FALSE(speeds.empty());
        EXPECT_NEAR(speeds.front(), c.firstSpeed, 0.5f);
        if (!c.wind) { EXPECT_LT(speeds[3], speeds[0]) << "an ordinary push slows"; }
        EXPECT_EQ(StageController::kStartHealth - StageController::Health(), c.healthLost);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}
} // namespace

namespace {
class PlayerTintAndZapTest : public HeroDigTest {};

// The tint reaches the sprite's material: full in the given colour, fading over the last steps.
TEST_F(PlayerTintAndZapTest, TheTintColoursTheSpriteAndFades)
{
    Player& p = MakeHero();
    const engine::Color curse{0.678f, 0.0f, 1.0f, 1.0f};
    p.ParticleEffect("curse spark generic", 25, curse);
    const engine::MaterialPtr& material = p.SpriteRenderer()->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->GetColor("_Color").r, curse.r);
    EXPECT_FLOAT_EQ(material->GetColor("_Color").g, curse.g);
    EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), 1.0f);
    std::vector<float> intensities;
    // After step i the timer stands at 25 - i. A timer of 25 gives full intensity, 20 gives a half
    // and 15 gives none, and the last reading at timer 0 is still none.
    for (int i = 0; i < 26; ++i) {
        StepFixed();
        intensities.push_back(material->GetFloat("_Intensity"));
    }
    EXPECT_FLOAT_EQ(intensities[0], 1.0f) << "timer 25: still full";
    EXPECT_NEAR(intensities[5], 0.5f, 0.001f) << "timer 20 fades to a half";
    EXPECT_FLOAT_EQ(intensities[10], 0.0f);
    EXPECT_FLOAT_EQ(intensities.back(), 0.0f);
}

// Every fourth step of a tint (timer 9, 5, 1) puts its effect at the hero plus an x then a y offset,
// each a run draw in [-22, 22]; without the effect in the pool the draws are the same.
TEST_F(PlayerTintAndZapTest, TheTintEffectsDrawTheirOffsetsOnTheRunGenerator)
{
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "with a pool" : "without a pool");
        std::unique_ptr<pooltest::PoolScope> scope;
        if (pooled) scope = std::make_unique<pooltest::PoolScope>(world, env.UserDir(), std::vector<std::string>{"tint sparkle"});
        Player& p = MakeHero();
        // A timer of 9 gives three effects, at 9, 5 and 1, and so six offset draws. The ten steps
        // below cover the whole of it.
        p.ParticleEffect("tint sparkle", 9, engine::Color::White());
        engine::Random::InitState(2024);
        std::vector<engine::DrawRecord> offsets;
        std::vector<engine::Vec2> heroAt;
        for (int step = 0; step < 10; ++step) {
            // Read before the step, because the effect is placed from where the hero stood when
            // the step began.
            const engine::Vec2 at = p.Position();
            engine::RandomDrawRecorder draws;
            StepFixed();
            for (const engine::DrawRecord& d : draws.Draws()) {
                // Other code may draw in the same step, so the offsets are picked out by their
                // range.
                if (d.a == -22.0 && d.b == 22.0) {
                    offsets.push_back(d);
                    heroAt.push_back(at);
                }
            }
        }
        ASSERT_EQ(offsets.size(), 6u);
        for (const engine::DrawRecord& d : offsets) EXPECT_EQ(d.kind, engine::DrawKind::RANGE_FLOAT);
        if (!pooled) {
            engine::Destroy(&p.GetObject());
            StepFixed();
            continue;
        }
        ASSERT_EQ(scope->Live("tint sparkle"), 3);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // The draws come in pairs: effect i takes its x from draw 2i and its y from draw 2i +
            // 1, both added to the same hero position.
            const float x = heroAt[2 * i].x + static_cast<float>(offsets[2 * i].result);
            const float y = heroAt[2 * i].y + static_cast<float>(offsets[2 * i + 1].result);
            int matched = 0;
            for (const auto& h : scope->pool->objNames.at("tint sparkle0").objs) {
                if (h && h->ActiveSelf() && std::abs(h->Position().x - x) < 1e-3f && std::abs(h->Position().y - y) < 1e-3f) ++matched;
            }
            EXPECT_EQ(matched, 1);
        }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A shock zaps the camera; a lantern's field shocks without throwing the hero back.
TEST_F(PlayerTintAndZapTest, AShockZapsTheCameraAndALanternFieldDoesNotThrow)
{
    struct Case {
        const char* name;
        const char* sourceParent;
        bool throwBack;
    };
    const Case cases[] = {
        {"an eel's shock throws", "Electric eel", true},
        {"a lantern field's does not", "Lantern_electric_field(Clone)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        std::vector<int> zaps;
        // Takes the place of the camera's zap and notes its length. It captures a local of this
        // case, and the hero holding it is destroyed before the case ends.
        p.m_Effects.zap = [&zaps](int frames) { zaps.push_back(frames); };
        engine::SceneObject& parent = world.CreateObject(c.sourceParent);
        // The hit comes from a child with the same name in both cases. Only the parent's name
        // differs, so the hero has to look above the object that struck him.
        engine::SceneObject& part = parent.CreateChild("field");
        ElectricSource shock(2, true);
        ASSERT_TRUE(p.GetHurt(&part, 2, true, &shock));
        // Exactly one zap of 65 in both cases: the lantern's field drops the throw but not the
        // camera effect.
        EXPECT_EQ(zaps, std::vector<int>{65});
        EXPECT_EQ(p.WillJumpBackWithElectricityHit, c.throwBack);
        engine::Destroy(&parent);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}
} // namespace
