/*
 * Checks what a shovel swing brings about besides the hole: the heavy swing effect, the dig sound
 * and count, the gem and its spark, and the limited digs of a fall. Most tests choose an attack by
 * name, enter DIG and call Dig directly, so one swing can be judged without input or timing. The
 * spark test also records the random draws, which lets it compare a placed object with the very
 * numbers drawn for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "HeroDigTestSupport.hpp"
#include "HeroGearTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "save/DigResults.hpp"

using digtest::HeroDigTest;

namespace {

class PlayerSwingEffectsTest : public HeroDigTest {
protected:
    geartest::GearScope scope;

    PlayerSwingEffectsTest()
    {
        // The builder gives the effect the four animations a swing can choose from, so the tests
        // can read the chosen form back as the current animation. It captures nothing and may
        // therefore stay registered after the fixture is gone.
        engine::Templates::Register(std::string(Player::kSwingPlusEffect), [](engine::SceneObject& root, const engine::Value&) {
            Animated& anim = root.AddComponent<Animated>();
            for (const char* form : {"normal", "spiral", "whip", "tiny"}) anim.AddAnimationFromLibrary(form);
        });
    }
    ~PlayerSwingEffectsTest() override { StageController::GoldInRun = 0; }

    // Works on the fixture's hero, so MakeHero has to come first. The attack is chosen before Dig
    // runs because the swing's name decides where it digs; the result tells whether it dug.
    bool SwingAndDig(const char* swing)
    {
        hero->SetCurrentAttack(swing, false);
        hero->SetState(Player::DIG, false);
        return hero->Dig(false, false, false, false, false);
    }
};

// The form depends on the swing, the whip move and the size together: the whip changes a side
// swing on the ground but not one in the air. Facing left mirrors only x, from 55 to -55, and
// flips the scale.
TEST_F(PlayerSwingEffectsTest, TheHeavySwingEffectTakesTheFormOfTheSwing)
{
    struct Case {
        const char* name;
        const char* swing;
        bool whip, small, right;
        const char* form;   // null: no effect
        engine::Vec2 offset;
    };
    const Case kCases[] = {
        {"a side swing", "dig side", false, false, true, "normal", {55.0f, -1.0f}},
        {"a side swing with the whip move", "dig side", true, false, true, "whip", {55.0f, -1.0f}},
        {"facing left", "dig side", false, false, false, "normal", {-55.0f, -1.0f}},
        {"the full air spin", "air attack full", true, false, true, "spiral", {3.0f, -2.0f}},
        {"an air side swing stays normal with the whip", "air attack side", true, false, true, "normal", {55.0f, -1.0f}},
        {"a small hero", "dig side", false, true, true, "tiny", {36.0f, -6.0f}},
        {"a swing down has none", "dig down", false, false, true, nullptr, {}},
    };
    Player& p = MakeHero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Emptied first, so that an effect found afterwards was made by this case; the swing down
        // relies on it to show that nothing was made.
        p.m_VazoviSwingEffect = {};
        p.SPECIAL_MOVE_ATTACK_WHIP = c.whip;
        p.m_IsSmall = c.small;
        p.FlipImmediate(c.right);
        p.SetCurrentAttack(c.swing, false);
        p.TriggerForVazoviSwingPlusEffect();
        engine::SceneObject* effect = p.m_VazoviSwingEffect.Get();
        ASSERT_EQ(effect != nullptr, c.form != nullptr);
        if (!effect) continue;
        // The effect hangs on the hero, so it moves along with the swing; its place is compared
        // relative to the hero for the same reason.
        EXPECT_EQ(effect->Parent(), &p.GetObject());
        EXPECT_EQ(effect->GetComponent<Animated>()->GetCurrentAnimation(), c.form);
        const engine::Vec3 at = effect->Position();
        EXPECT_NEAR(at.x - p.Position().x, c.offset.x, 0.01f);
        EXPECT_NEAR(at.y - p.Position().y, c.offset.y, 0.01f);
        EXPECT_FLOAT_EQ(effect->LocalScale().x, c.right ? 1.0f : -1.0f);
        engine::Destroy(effect);
    }
    p.m_IsSmall = false;
}

TEST_F(PlayerSwingEffectsTest, OnlyTheHeavySwingBuffMakesTheEffectWhenTheShovelDigs)
{
    Player& p = MakeHero();
    EXPECT_TRUE(SwingAndDig("dig side"));
    EXPECT_FALSE(p.m_VazoviSwingEffect.Get());
    p.BUFF_VAZOVI_SWING = true;
    // Leaves the first swing's DIG state, so the second is a new swing and differs only by the
    // buff.
    p.SetState(Player::DEFAULT, false);
    SwingAndDig("dig side");   // dug or not, the swing shows the effect
    EXPECT_TRUE(p.m_VazoviSwingEffect.Get());
}

// The count is compared with its value before the swing, so digs already in the statistics do not
// matter. The first two swings really dig and the third only probes, which is the last argument of
// Dig.
TEST_F(PlayerSwingEffectsTest, TheDigSoundsWithinItsPitchRangeAndCountsForTheStatistics)
{
    engine::SceneObject& statsObject = world.CreateObject("Stats");
    DigResults& stats = statsObject.AddComponent<DigResults>();
    Player& p = MakeHero();
    const int before = stats.TotalDirtDug();
    ASSERT_TRUE(SwingAndDig("dig down"));
    EXPECT_EQ(stats.TotalDirtDug() - before, 1);
    ASSERT_EQ(SoundCount(Player::kDigSound), 1);
    // Asserted because the next line reads the first pitch.
    ASSERT_GE(pitches.size(), 1u);
    EXPECT_GE(pitches[0], 0.9f);
    EXPECT_LE(pitches[0], 1.1f);
    ASSERT_TRUE(SwingAndDig("dig down"));   // the hero moved down onto fresh dirt: one more
    EXPECT_EQ(stats.TotalDirtDug() - before, 2);
    // A probe tells that the swing would dig, and changes nothing: no count, sound or move.
    const engine::Vec2 at = p.Position();
    p.SetCurrentAttack("dig down", false);
    EXPECT_TRUE(p.Dig(false, false, false, false, true));
    EXPECT_EQ(stats.TotalDirtDug() - before, 2);
    EXPECT_EQ(SoundCount(Player::kDigSound), 2);
    EXPECT_FLOAT_EQ(p.Position().y, at.y);
}

// The first argument of Dig marks a second pass. It may not pay again, so one swing gives at most
// one gem however often it is carried out.
TEST_F(PlayerSwingEffectsTest, UnderTheGenieEveryDigAddsAGem)
{
    struct Case {
        const char* name;
        bool feature;
        bool secondPass;
        int gems;
    };
    const Case kCases[] = {
        {"the feature off", false, false, 0},
        {"a dig", true, false, 1},
        {"a second pass of the same swing", true, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        DifficultySettings::SetFeature(DifficultySettings::ID::EVERY_DIG_ADDS_ONE_GEM, c.feature);
        Player& p = MakeHero();
        StageController::GoldInRun = 0;
        p.SetCurrentAttack("dig down", false);
        p.SetState(Player::DIG, false);
        p.Dig(c.secondPass, false, false, false, false);
        EXPECT_EQ(StageController::GoldInRun, c.gems);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// The genie's gem for a dig throws a spark: three run draws, the variant (1 or 2) then x and y in
// [-12, 12], placed at the shovel point plus those numbers; the draws do not hang on the pool.
TEST_F(PlayerSwingEffectsTest, TheGenieSparkOfADigDrawsOnTheRunGenerator)
{
    DifficultySettings::SetFeature(DifficultySettings::ID::EVERY_DIG_ADDS_ONE_GEM, true);
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "with a pool" : "without a pool");
        // Declared outside the branch so that the pool lives until the end of the pass, through
        // the dig and the checks on it.
        std::unique_ptr<pooltest::PoolScope> pool;
        if (pooled) {
            for (const char* name : {"t swing spark 0", "t swing spark 1", "t swing spark 2"}) {
                engine::Templates::Register(name, [](engine::SceneObject&, const engine::Value&) {});
            }
            pool = std::make_unique<pooltest::PoolScope>(
                pooltest::PoolScope::Entries{R"({"name": "genie spark generic", "total": 1, "expandPool": true,
                                                 "variants": ["t swing spark 0", "t swing spark 1", "t swing spark 2"]})"},
                world, env.UserDir());
            ASSERT_NE(pool->pool, nullptr);
        }
        Player& p = MakeHero();
        p.SetCurrentAttack("dig down", false);
        p.SetState(Player::DIG, false);
        // Seeding and recording start only now, so draws made while the hero was being built are
        // not in the list.
        engine::Random::InitState(99);
        engine::RandomDrawRecorder draws;
        ASSERT_TRUE(p.Dig(false, false, false, false, false));
        int first = -1;
        // Stops two short of the end, because the x and y draws are read from the two records
        // after the match.
        for (int i = 0; i + 2 < draws.Count(); ++i) {
            const engine::DrawRecord& d = draws.Draws()[static_cast<size_t>(i)];
            // The upper end of an integer range is exclusive, so 1 to 3 yields 1 or 2. This range
            // is what picks the spark's draws out from any others made by the dig.
            if (d.kind == engine::DrawKind::RANGE_INT && d.a == 1.0 && d.b == 3.0) {
                EXPECT_EQ(first, -1) << "one spark";
                first = i;
            }
        }
        ASSERT_GE(first, 0);
        const engine::DrawRecord* d = &draws.Draws()[static_cast<size_t>(first)];
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(d[k].kind, engine::DrawKind::RANGE_FLOAT) << k;
            EXPECT_EQ(d[k].a, -12.0) << k;
            EXPECT_EQ(d[k].b, 12.0) << k;
        }
        if (pooled) {
            const int variant = static_cast<int>(d[0].result);
            ASSERT_EQ(pool->Live("genie spark generic", variant), 1);
            // Variant 0 is in the pool but can never be drawn, so none of it may be live.
            EXPECT_EQ(pool->Live("genie spark generic", 0), 0);
            // The pool's key is the name with the variant's number appended: variant 2 is looked
            // up as "genie spark generic2".
            for (const auto& h : pool->pool->objNames.at("genie spark generic" + std::to_string(variant)).objs) {
                // Pooled objects that are not in use are inactive and have no meaningful place, so
                // only the live spark is measured.
                if (!h || !h->ActiveSelf()) continue;
                EXPECT_NEAR(h->Position().x, p.m_VazoviDigPos.x + d[1].result, 1e-3);
                EXPECT_NEAR(h->Position().y, p.m_VazoviDigPos.y + d[2].result, 1e-3);
            }
        }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
    DifficultySettings::SetFeature(DifficultySettings::ID::EVERY_DIG_ADDS_ONE_GEM, false);
}

} // namespace

namespace {

// Counts the digs of one fall from outside, by watching the hero's own counter over 40 steps. The
// limit is 2, or 1 for a small hero.
TEST_F(PlayerSwingEffectsTest, TheFallingDirtWreckerDigsAtMostTwicePerFall)
{
    struct Case {
        const char* name;
        bool buff, small;
        int digs;
    };
    const Case kCases[] = {
        {"without the buff the hero lands on the dirt", false, false, 0},
        {"with it twice", true, false, 2},
        {"once when small", true, true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        p.BUFF_DIRTWRECKER = c.buff;
        p.m_IsSmall = c.small;
        // A long fall met just above the dirt: the fall speed is kept up until the hero stands.
        p.Body()->SetPosition({88.0f, -40.0f});
        p.Body()->SetVelocity({0.0f, -240.0f});
        StepFixed();
        int most = 0, digs = 0, last = 0;
        for (int step = 0; step < 40; ++step) {
            // Meeting the dirt would slow the hero, so the speed is set again before each step
            // until he stands; a slower fall could end the digging early.
            if (!p.IsGrounded()) p.Body()->SetVelocity({0.0f, -240.0f});
            StepFixed();
            const int count = p.m_ConsequetiveFallingDirtWreckerDigs;
            // Adds only the rises, since the counter may drop back at the landing: 0, 1, 2, 0
            // gives 2 digs and a peak of 2. The total would show digging that went on after such a
            // drop, which the peak alone would miss.
            if (count > last) digs += count - last;
            last = count;
            most = std::max(most, count);
        }
        EXPECT_EQ(digs, c.digs);
        EXPECT_LE(most, c.small ? 1 : 2);
        p.m_IsSmall = false;
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

} // namespace
