/*
 * Drives UseRelic against a recording relic slot and a recorded HUD, then checks which objects
 * were asked for, what was paid and which animation plays. The fixture hands both fakes to static
 * links, so the hero reaches them without being told about them. A test sets the fakes' fields,
 * calls the hero and reads back the call list and the payment. The war horn, rising dagger and
 * flare razer tests also run fixed steps or call motion methods directly, because their timing is
 * counted in steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HeroGearTestSupport.hpp"
#include "HeroTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "save/DifficultySettings.hpp"

namespace {

// A relic slot that records every relic object asked for, and makes it unless told not to.
class RecordingRelics : public IHeroRelics {
public:
    // Holds the world by reference for Made, so the world has to outlive this slot.
    explicit RecordingRelics(engine::World& world) : m_World(world) {}
    std::string relic;
    int magic = 5;
    int magicTotal = 6;
    bool infinite = false;
    // False makes the spawn methods return null after noting the call, which is how a row plays a
    // relic whose object cannot be made.
    bool answers = true;
    // Net magic taken since a test last zeroed it; a gain would lower it.
    int paid = 0;
    std::vector<std::string> calls;

    std::string RelicId(const Player&) const override { return relic; }
    int RelicMagicTotal(const Player&) const override { return magicTotal; }
    int Magic(const Player&) const override { return magic; }
    // A cost arrives as a negative difference: -1 at magic 3 leaves magic 2 and paid 1. Nothing is
    // clamped, so magic can drop below zero.
    void ChangeMagic(Player&, int difference) override
    {
        magic += difference;
        paid -= difference;
    }
    bool InfiniteMagic(const Player&) const override { return infinite; }

    engine::SceneObject* SpawnFireRod(Player&, bool genie, bool right, engine::Vec2 offset, int number) override
    {
        // A genie shot to the right at offset (5, 0) with number 1 is noted as "genie rod R 5,0
        // #1", the exact text the tables compare with.
        return Made(std::string(genie ? "genie rod " : "fire rod ") + At(right, offset) + " #" + std::to_string(number));
    }
    engine::SceneObject* SpawnIceSpell(Player&, bool right, engine::Vec2 offset, int number, bool) override
    {
        return Made("ice " + At(right, offset) + " #" + std::to_string(number));
    }
    engine::SceneObject* SpawnWindRod(Player&, bool right, engine::Vec2 offset, int number) override
    {
        return Made("wind " + At(right, offset) + " #" + std::to_string(number));
    }
    engine::SceneObject* SpawnEarthRod(Player&, bool right, engine::Vec2 offset) override { return Made("earth " + At(right, offset)); }
    engine::SceneObject* SpawnTrowel(Player&, bool right) override { return Made(std::string("trowel ") + (right ? "R" : "L")); }
    // The offset is ignored here, so a recorded axe tells its side and nothing about its place.
    engine::SceneObject* SpawnReverseAxe(Player&, engine::Vec2, bool right) override
    {
        return Made(std::string("axe ") + (right ? "R" : "L"));
    }
    engine::SceneObject* SpawnFultonDevice(Player&, bool right, engine::Vec2 offset) override
    {
        return Made("fulton " + At(right, offset));
    }
    engine::SceneObject* CreateDarkMagicHoop(Player&) override { return Made("hoop"); }
    engine::SceneObject* SpawnFriendlyGlubb(Player&) override { return Made("glubb"); }
    // Makes no object whatever answers says, which is why the frog's row keeps 0 spawned objects
    // although it is used and paid.
    void BubbleFrogStarted(Player&) override { calls.emplace_back("bubble frog"); }

private:
    // The casts cut fractions off, so 38.0 reads "38" and -5.0 reads "-5"; std::to_string on the
    // floats themselves would add six decimals.
    static std::string At(bool right, engine::Vec2 offset)
    {
        return std::string(right ? "R " : "L ") + std::to_string(static_cast<int>(offset.x)) + "," +
               std::to_string(static_cast<int>(offset.y));
    }
    // The call is noted before the answer is chosen, so a refused spawn still shows in the list.
    engine::SceneObject* Made(std::string call)
    {
        calls.push_back(std::move(call));
        return answers ? &m_World.CreateObject("relic object") : nullptr;
    }
    engine::World& m_World;
};

// GoogleTest builds a new fixture for each test, so the fakes start fresh. The static links and
// the dud feature outlive a fixture and have to be undone by the destructor.
class PlayerRelicsTest : public herotest::HeroTest {
protected:
    geartest::GearScope scope;
    RecordedHeroHud hud;
    RecordingRelics relics{world};

    PlayerRelicsTest()
    {
        HeroHudLink::Set(&hud);
        HeroRelicLink::Install(&relics);
    }
    // This body runs before the members are destroyed, so the links are cleared while hud and
    // relics still exist and never point at dead fakes.
    ~PlayerRelicsTest() override
    {
        // Switched off after each test, so a dud test that stops early cannot leave random
        // refusals to the next one.
        DifficultySettings::SetFeature(DifficultySettings::ID::SOME_RELICS_ARE_DUDS, false);
        HeroRelicLink::Install(nullptr);
        HeroHudLink::Set(nullptr);
    }
    Player& StandingHero()
    {
        Player& p = MakeHero();
        Settle();
        return p;
    }
    // Back to standing between two uses.
    void Stand(Player& p)
    {
        // Ends the last use's state; a hero still in RELIC would refuse the next relic.
        p.ResetStates(true, true, true, true);
        // A horn press while this timer runs counts as used and costs nothing, which would spoil
        // the next payment check.
        p.m_WarhornBufferTimer = 0;
    }
};

TEST_F(PlayerRelicsTest, EachRelicPlaysItsAnimationMakesItsObjectAndPays)
{
    struct Case {
        const char* relic;
        bool right;
        bool objectsAnswer;
        bool doubled;
        bool used;
        const char* animation;   // "" when the animation is left alone
        std::vector<std::string> calls;
        int paid;
        size_t kept;   // objects the hero keeps among his spawned relic objects
    };
    // Facing left mirrors the fire rod's offset to -5, and the doubled buff asks for a second
    // object numbered 2. The wind rod sends its second one to the other side with the offset still
    // at 38. The level 99 rod pays 6, the same figure the fake gives as magic total, while the
    // other used rows pay 1.
    const Case kCases[] = {
        {"FIRE_ROD", true, true, false, true, "fire wand", {"fire rod R 5,0 #1"}, 1, 1},
        {"FIRE_ROD", false, true, false, true, "fire wand", {"fire rod L -5,0 #1"}, 1, 1},
        {"FIRE_ROD", true, true, true, true, "fire wand", {"fire rod R 5,0 #1", "fire rod R 5,0 #2"}, 1, 2},
        {"FIRE_ROD_LVL_99", true, true, false, true, "genie wand", {"genie rod R 5,0 #1"}, 6, 1},
        {"ICE_WAND", true, true, false, true, "ice wand", {"ice R 38,0 #1"}, 1, 1},
        {"WIND_ROD", true, true, true, true, "wind wand", {"wind R 38,0 #1", "wind L 38,0 #2"}, 1, 2},
        {"EARTH_ROD", false, true, false, true, "earth wand", {"earth L -38,0"}, 1, 1},
        {"TROWEL", true, true, false, true, "relic side", {"trowel R"}, 1, 1},
        {"REVERSE_AXE", false, true, false, true, "relic side", {"axe L"}, 1, 1},
        {"FULTON_DEVICE", true, true, false, true, "fulton device", {"fulton R 38,0"}, 1, 1},
        {"DARK_MAGIC_HOOP", true, true, false, true, "relic side", {"hoop"}, 1, 1},
        {"BUBBLE_FROG", true, true, false, true, "bubble frog start", {"bubble frog"}, 1, 0},
        {"RISING_DAGGER", true, true, false, true, "rising dagger", {}, 1, 0},
        {"WAR_HORN", true, true, false, true, "war horn", {}, 1, 0},
        // The object is not there: refused, nothing paid, nothing played.
        {"FIRE_ROD", true, false, false, false, "", {"fire rod R 5,0 #1"}, 0, 0},
        {"FRIENDLY_GLUBB", true, false, false, false, "", {"glubb"}, 0, 0},
        {"NO_SUCH_RELIC", true, true, false, false, "", {}, 0, 0},
        {"", true, true, false, false, "", {}, 0, 0},
    };
    Player& p = StandingHero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.relic) + (c.right ? " right" : " left") + (c.doubled ? " doubled" : ""));
        Stand(p);
        p.Flip(c.right);
        p.BUFF_DOUBLE_WAND_PROJECTILES = c.doubled;
        relics.relic = c.relic;
        relics.answers = c.objectsAnswer;
        // Refilled for each row: the genie rod takes 6 from 3 and leaves -3, and a hero below zero
        // is refused.
        relics.magic = 3;
        relics.paid = 0;
        relics.calls.clear();
        // Emptied so that the size checked below counts this use's objects alone.
        p.m_CurrentSpawnedItems.clear();
        EXPECT_EQ(p.UseRelic(), c.used);
        EXPECT_EQ(p.m_CurrentSpawnedItems.size(), c.kept);
        // Comparing whole vectors checks the number of calls, their order and their text at once.
        EXPECT_EQ(relics.calls, c.calls);
        EXPECT_EQ(relics.paid, c.paid);
        if (*c.animation) {
            EXPECT_EQ(p.RawAnimation(), c.animation);
        } else {
            EXPECT_EQ(p.RawAnimation(), "idle");
        }
    }
}

TEST_F(PlayerRelicsTest, MudMagicAndRefusals)
{
    struct Case {
        const char* name;
        // -1 stands for a hero without mud; from 0 up he is covered, so the row with 0 grimes too.
        int mud;
        int magic;
        bool infinite;
        bool useable;
        bool used;
        int paid;
        const char* animation;
    };
    // Mud wins over the magic check: at magic 0 the grimed use still takes 1 and leaves -1.
    // Without mud, 0 magic passes in an infinite zone but -1 does not.
    const Case kCases[] = {
        {"mud always grimes for one magic", 1, 3, false, true, true, 1, "grimey relic"},
        {"mud grimes even at no magic", 0, 0, false, true, true, 1, "grimey relic"},
        {"no magic", -1, 0, false, true, false, 0, "idle"},
        {"no magic in an infinite magic zone", -1, 0, true, true, true, 1, "rising dagger"},
        {"below zero even there", -1, -1, true, true, false, 0, "idle"},
        {"the display says no", -1, 3, false, false, false, 0, "idle"},
    };
    Player& p = StandingHero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Stand(p);
        relics.relic = "RISING_DAGGER";
        relics.magic = c.magic;
        relics.infinite = c.infinite;
        relics.paid = 0;
        hud.mudCoverIndex = c.mud;
        hud.relicUseable = c.useable;
        EXPECT_EQ(p.UseRelic(), c.used);
        EXPECT_EQ(relics.paid, c.paid);
        EXPECT_EQ(p.RawAnimation(), c.animation);
    }
}

TEST_F(PlayerRelicsTest, ASecondHornWithinFiftyStepsIsFree)
{
    Player& p = StandingHero();
    relics.relic = "WAR_HORN";
    ASSERT_TRUE(p.UseRelic());
    EXPECT_EQ(relics.paid, 1);
    EXPECT_EQ(p.m_WarhornBufferTimer, Player::kWarHornBufferFrames);
    env.StepFixed(10);
    EXPECT_TRUE(p.IsState(Player::RELIC)) << "the horn is still blowing";
    // The running RELIC state refuses the press even though the buffer is running too, so the free
    // press exists only after the horn has ended.
    EXPECT_FALSE(p.UseRelic()) << "no relic while one is in use";
    EXPECT_EQ(relics.paid, 1);
    // 10 + 35 = 45 steps are past the horn's 40th but still inside the buffer, the short window in
    // which a press is free.
    env.StepFixed(35);   // the horn ends at its 40th step
    ASSERT_FALSE(p.IsState(Player::RELIC));
    ASSERT_GT(p.m_WarhornBufferTimer, 0);
    EXPECT_TRUE(p.UseRelic()) << "a press within the buffer counts as used";
    EXPECT_EQ(relics.paid, 1) << "and costs nothing";
    // A full buffer length runs the timer out wherever it stood, so the next horn has to be paid
    // for again.
    env.StepFixed(Player::kWarHornBufferFrames);
    EXPECT_EQ(p.m_WarhornBufferTimer, 0);
    EXPECT_FALSE(p.IsState(Player::RELIC));
    EXPECT_TRUE(p.UseRelic());
    EXPECT_EQ(relics.paid, 2);
}

TEST_F(PlayerRelicsTest, TheHornsEndProbesPushTheHeroOutOfTheGround)
{
    // The floor's top is at y 0; the probes (radius 1) sit 13, 7 and 1 below and 5 above the hero.
    struct Case {
        float y;
        float push;
    };
    // At y 10 the lowest probe is centred at -3, inside the floor, and gives 3. At y 6 the second
    // is at -1 as well and gives 13. At y 0 the third reaches -1 and the push is 3 again, so it
    // does not grow with depth. At y 16 the lowest probe ends at 2, clear of the floor, and
    // nothing is pushed.
    const Case kCases[] = {{0.0f, 3.0f}, {6.0f, 13.0f}, {10.0f, 3.0f}, {16.0f, 0.0f}, {-2.0f, 3.0f}};
    Player& p = StandingHero();
    for (const Case& c : kCases) {
        // No step runs between placing and probing, so physics cannot move the hero off the tested
        // height.
        p.SetPositionY(c.y);
        EXPECT_FLOAT_EQ(p.WarHornProbePush(), c.push) << "hero at y " << c.y;
    }
}

TEST_F(PlayerRelicsTest, OneUseInThreeIsADudWithOneDrawPerUse)
{
    constexpr int kUses = 30;
    engine::Random::InitState(1234);
    std::vector<bool> duds;
    // Predicts the duds by making the draws in advance: 0 out of 0, 1, 2 is a dud.
    for (int i = 0; i < kUses; ++i) duds.push_back(engine::Random::Range(0, 3) == 0);
    // The same seed replays the same numbers for the real uses. Any extra draw from here on, even
    // while the hero is made, would shift the sequence against the prediction.
    engine::Random::InitState(1234);
    DifficultySettings::SetFeature(DifficultySettings::ID::SOME_RELICS_ARE_DUDS, true);
    Player& p = StandingHero();
    relics.relic = "RISING_DAGGER";
    // Started after the hero is standing, so the count covers the uses alone.
    engine::RandomDrawRecorder recorder;
    int dudCount = 0;
    for (int i = 0; i < kUses; ++i) {
        Stand(p);
        relics.magic = 3;
        relics.paid = 0;
        const bool used = p.UseRelic();
        // A dud returns false like a refusal, but unlike one it has paid and played an animation.
        EXPECT_EQ(!used, duds[i]) << "use " << i;
        EXPECT_EQ(relics.paid, 1) << "a dud costs its magic too";
        EXPECT_EQ(p.m_PlayingRelicDudAnimation, duds[i]);
        EXPECT_EQ(p.RawAnimation(), duds[i] ? "relic dud" : "rising dagger");
        // Cleared by hand so that the next pass reads a flag set by its own use.
        p.m_PlayingRelicDudAnimation = false;
        dudCount += duds[i];
    }
    EXPECT_EQ(recorder.Count(), kUses) << "one draw per use";
    // Both kinds have to occur, or the comparisons above would have tested just one outcome.
    EXPECT_GT(dudCount, 0);
    EXPECT_LT(dudCount, kUses);
}

TEST_F(PlayerRelicsTest, TheRisingDaggerRisesFasterAndEndsAfterThirtyFiveSteps)
{
    Player& p = StandingHero();
    p.StartRisingDagger();
    EXPECT_TRUE(p.IsState(Player::RISING_DAGGER));
    int steps = 0;
    float lastY = p.Position().y;
    while (p.RawAnimation() == "rising dagger" && steps < 100) {
        env.StepFixed(1);
        ++steps;
        // The step that ends the rise already shows the next animation and is left out. The lift
        // grows by 4 a step: a timer of 1 expects a gravity scale of -20, a timer of 11 expects
        // -60.
        if (p.RawAnimation() == "rising dagger") {
            EXPECT_GE(p.Position().y, lastY) << "step " << steps;
            // Set in the step, by the state's timer before it counted this step.
            EXPECT_FLOAT_EQ(p.Body()->GravityScale(), -(20.0f + 4.0f * (p.StateTimer(Player::RISING_DAGGER) - 1)));
        }
        lastY = p.Position().y;
    }
    EXPECT_EQ(steps, 35) << "open air: nothing to dig, the dagger comes out at its time";
    EXPECT_EQ(p.RawAnimation(), "rising dagger out");
    EXPECT_TRUE(p.HitObject(Player::kRisingDaggerAttack)->ActiveSelf());
}

TEST_F(PlayerRelicsTest, TheFlareRazerRisesSlowerEachStepThenLandsInItsFall)
{
    Player& p = StandingHero();
    p.StartFlareRazer();
    ASSERT_EQ(p.RawAnimation(), "flare razer prepare");
    for (int i = 0; i < 6 && p.RawAnimation() == "flare razer prepare"; ++i) {
        p.FlareRazerMotionStep();
        const float t = static_cast<float>(p.Anim()->AnimationTimer());
        // The speed falls by 30 a step down to a floor of 65: timer 1 gives 160, timer 4 gives 70,
        // and timer 5 would give 40 but is held at 65.
        EXPECT_FLOAT_EQ(p.Body()->Velocity().y, std::max(65.0f, 190.0f - 30.0f * t)) << "step " << t;
        env.StepFixed(1);
    }
    // On the ground in the fall: it lands once the fall has run more than two steps.
    p.PlayAnimation("flare razer", true);
    Settle();
    ASSERT_TRUE(p.IsGrounded());
    // Played again after settling, so the fall's timer starts over with the hero already on the
    // ground.
    p.PlayAnimation("flare razer", true);
    int landedAt = -1;
    for (int i = 0; i < 6 && landedAt < 0; ++i) {
        // Read before the motion step, because a landing switches to another animation and this
        // one's timer would be lost.
        const int before = p.Anim()->AnimationTimer();
        p.FlareRazerMotionStep();
        if (p.RawAnimation() == "flare razer end") landedAt = before;
        env.StepFixed(1);
        // Takes away any speed from the motion step, so the hero stays on the floor until the
        // landing is due.
        if (p.RawAnimation() == "flare razer") p.Body()->SetVelocity({0.0f, 0.0f});
    }
    EXPECT_EQ(landedAt, 3);
}

} // namespace
