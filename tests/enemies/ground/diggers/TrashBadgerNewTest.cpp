#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "enemies/EnemyTestSupport.hpp"
#include "enemies/ground/diggers/BadgerTestSupport.hpp"
#include "enemies/ground/diggers/TrashBadgerNew.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "terrain/TileGrid.hpp"
#include "terrain/tiles/DiggableTile.hpp"

namespace {
using engine::Vec2;
using engine::Vec3;

// An 80 x 40-cell level at the origin; the view is 400 x 240 around (160, -160). A badger placed
// at (8c, -8r - 11) has its centre on cell (c, r).
class TrashBadgerNewTest : public BadgerLevelTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        TrashBadgerNew::RegisterTemplate();
        SetUpBadgerLevel(80, 40);
    }
    static Vec3 OnCell(int c, int r) { return {8.0f * c, -8.0f * r - 11.0f, 0.0f}; }

    TrashBadgerNew& Make(Vec3 at, bool grounded = true, bool right = true)
    {
        engine::SceneObject& object = engine::Templates::Instantiate(TrashBadgerNew::kTemplate, at);
        TrashBadgerNew& b = *object.GetComponent<TrashBadgerNew>();
        b.groundDetection->SetEnabled(false);
        b.groundDetection->m_Grounded = grounded;
        b.enemy->m_Body->SetGravityScale(0.0f);   // no floor under it: its ground is set by hand
        b.enemy->Init(&level, false);
        b.enemy->Flip(right);
        StepFixed();   // its start
        return b;
    }
    static bool In(const TrashBadgerNew& b, std::string_view state) { return b.stateMachine->IsInState(state); }
    int StepsUntil(const TrashBadgerNew& b, std::string_view state, int limit = 300)
    {
        int n = 0;
        while (!In(b, state) && n < limit) {
            StepFixed();
            ++n;
        }
        return n;
    }
};
} // namespace

// Built and started in "Idle" with the idle animation; aggroed, it telegraphs; the telegraph
// charges after 70 steps on screen and after 30 off it; the recoil likewise after 50 and 30.
TEST_F(TrashBadgerNewTest, TelegraphAndRecoilLastLongerOnScreen)
{
    struct Case {
        const char* what;
        Vec2 view;
        int telegraph, recoil;
    };
    const Case cases[] = {
        {"on screen", {160.0f, -160.0f}, 70, 50},
        {"off screen", {1400.0f, -160.0f}, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewAt(c.view);
        HeroAt({5000.0f, 5000.0f, 0.0f});
        TrashBadgerNew& b = Make(OnCell(20, 20));
        ASSERT_TRUE(In(b, "Idle"));
        EXPECT_EQ(b.CurrentAnim(), "idle");
        HeroAt(OnCell(22, 20) + Vec3{0.0f, 11.0f, 0.0f});
        b.isAggroed = true;
        StepFixed();
        ASSERT_TRUE(In(b, "Telegraph"));
        EXPECT_EQ(StepsUntil(b, "Charge"), c.telegraph);
        b.stateMachine->ChangeState("Recoil");
        b.enemy->m_Body->SetGravityScale(0.0f);   // the charge's end gave it back
        EXPECT_EQ(StepsUntil(b, "Telegraph"), c.recoil);
        engine::Destroy(&b.GetObject());
        StepFixed();
    }
}

// A hit while it telegraphs outside dirt brings the charge 10 steps later; while it telegraphs
// inside dirt or falls, the hit is blocked and only makes it aggressive.
TEST_F(TrashBadgerNewTest, HitsDuringTheTelegraphAndTheFall)
{
    Dirt(40, 0, 79, 39);
    struct Case {
        const char* what;
        Vec3 at;
        bool grounded;
        std::string_view state;
        bool blocked;
    };
    const Case cases[] = {
        {"telegraph outside dirt", OnCell(10, 20), true, "Telegraph", false},
        {"telegraph inside dirt", OnCell(60, 20), true, "Telegraph", true},
        {"falling", OnCell(10, 20), false, "Fall", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrashBadgerNew& b = Make(c.at, c.grounded);
        b.enemy->m_Body->SetGravityScale(0.0f);
        b.enemy->m_Body->SetVelocity({});
        if (c.state == "Telegraph") {
            b.isAggroed = true;
            StepFixed(6);
        } else {
            StepFixed(2);
        }
        ASSERT_TRUE(In(b, c.state));
        const float health = b.enemy->m_Health;
        b.enemy->m_KnockbackValue = 0.0f;   // a push would hold its steps
        b.isAggroed = false;
        Hit(*b.enemy, 1.0f);
        EXPECT_TRUE(b.isAggroed);
        if (c.blocked) {
            EXPECT_FLOAT_EQ(b.enemy->m_Health, health);
        } else {
            EXPECT_LT(b.enemy->m_Health, health);
            EXPECT_EQ(StepsUntil(b, "Charge"), 10);
        }
        engine::Destroy(&b.GetObject());
        StepFixed();
    }
}

// A charge through dirt toward STOP_BADGER cells turns back to "Telegraph" once they are within
// four cells ahead, without a recoil.
TEST_F(TrashBadgerNewTest, StopBadgerCellsAheadEndTheChargeWithoutARecoil)
{
    Dirt(0, 10, 79, 30);
    for (int r = 18; r <= 22; ++r) grid.SetProperty(34, r, TileGrid::STOP_BADGER);
    TrashBadgerNew& b = Make(OnCell(16, 20));
    HeroAt(OnCell(60, 20));
    b.isAggroed = true;
    ASSERT_EQ(StepsUntil(b, "Charge"), 71);
    ASSERT_TRUE(b.isInDirt);
    EXPECT_GT(b.moveDir.x, 0.5f) << "toward the hero, the only good direction";
    bool recoiled = false;
    int steps = 0;
    while (!In(b, "Telegraph") && steps < 200) {
        StepFixed();
        recoiled = recoiled || In(b, "Recoil");
        ++steps;
    }
    ASSERT_TRUE(In(b, "Telegraph"));
    EXPECT_FALSE(recoiled);
    const int column = b.GetCurGridPos().x;
    EXPECT_GE(column, 34 - 4);
    EXPECT_LT(column, 34);
}

// Outside dirt, once the charge has 45 counted steps, each step away from the hero counts: the
// speed falls 10 % a step from the 6th such step to no less than 25, and the 25th ends the charge.
TEST_F(TrashBadgerNewTest, AChargeAwayFromTheHeroSlowsAndEndsOnThe25thStep)
{
    TrashBadgerNew& b = Make(OnCell(6, 20), true, true);
    b.enemy->m_Body->SetGravityScale(0.0f);
    HeroAt(OnCell(2, 20));
    b.stateMachine->ChangeState("Charge");
    ASSERT_GT(b.moveDir.x, 0.5f) << "the way it faces";
    std::vector<float> speeds;
    int steps = 0;
    while (In(b, "Charge") && steps < 200) {
        StepFixed();
        speeds.push_back(b.enemy->m_Body->Velocity().x);
        ++steps;
    }
    EXPECT_TRUE(In(b, "Telegraph"));
    EXPECT_EQ(steps, 44 + 25);
    ASSERT_GE(speeds.size(), 52u);
    EXPECT_FLOAT_EQ(speeds[44 + 4], 200.0f) << "the 5th away step is still at full speed";
    EXPECT_NEAR(speeds[44 + 6], 180.0f, 0.01f) << "the 6th set it to 180, used from the next step";
    EXPECT_NEAR(speeds[44 + 7], 162.0f, 0.01f);
}

// With the hero exactly diagonal and nothing in the way, the earlier of the tied directions in
// left, right, up, down order wins.
TEST_F(TrashBadgerNewTest, DiagonalTieGoesTheListOrder)
{
    Dirt(0, 0, 79, 39);
    TrashBadgerNew& b = Make(OnCell(20, 20));
    const Vec3 centre = b.GetCurPos();
    struct Case {
        Vec2 hero;
        Vec2 best;
    };
    const Case cases[] = {{{40, 40}, {1, 0}}, {{-40, -40}, {-1, 0}}, {{-40, 40}, {-1, 0}}, {{40, -40}, {1, 0}}};
    for (const Case& c : cases) {
        HeroAt(centre + Vec3{c.hero.x, c.hero.y, 0.0f});
        const Vec2 best = b.GetBestDirtDir();
        EXPECT_EQ(best.x, c.best.x) << c.hero.x << ", " << c.hero.y;
        EXPECT_EQ(best.y, c.best.y);
    }
}

// A freeze stops the body and makes it kinematic; the thaw gives back its velocity and kind.
TEST_F(TrashBadgerNewTest, FreezeStoresAndRestoresTheBody)
{
    TrashBadgerNew& b = Make(OnCell(20, 20));
    engine::Rigidbody& body = *b.enemy->m_Body;
    body.SetKinematic(false);
    body.SetVelocity({120.0f, -30.0f});
    b.OnFreeze();
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_EQ(body.Velocity().x, 0.0f);
    b.OnUnfreeze();
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_FLOAT_EQ(body.Velocity().x, 120.0f);
    EXPECT_FLOAT_EQ(body.Velocity().y, -30.0f);
}

// Windows reaching past the grid's sides or the chain's ends read no record there: such cells
// count as no dirt and as STOP_BADGER.
TEST_F(TrashBadgerNewTest, WindowCellsWithoutARecordStopAndHoldNoDirt)
{
    Dirt(0, 0, 3, 39);
    struct Case {
        const char* what;
        Vec3 at;
        int xMin, xMax, yMin, yMax;
        bool dirt, stop;
    };
    const Case cases[] = {
        {"inside, on dirt", OnCell(2, 20), -2, 1, -2, 1, true, false},
        {"past the left side", OnCell(1, 20), -4, -2, -2, 1, false, true},
        {"partly past the left side", OnCell(1, 20), -2, 1, -2, 1, true, true},
        {"above the top of the chain", OnCell(2, 2), -2, 1, -8, -4, false, true},
        {"below the bottom of the chain", OnCell(10, 38), -2, 1, 2, 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrashBadgerNew& b = Make(c.at);
        const TrashBadgerNew::DirtResult r = b.CheckForDirt(c.xMin, c.xMax, c.yMin, c.yMax);
        EXPECT_EQ(r.dirt, c.dirt);
        EXPECT_EQ(r.stop, c.stop);
        engine::Destroy(&b.GetObject());
        StepFixed();
    }
}

// A charge from outside into dirt plays "charge dirt in" at 30 with "badger dig in"; from a
// telegraph inside dirt ("badger turn") it goes straight to "charge dirt" at 250, without it.
TEST_F(TrashBadgerNewTest, ChargesIntoDirtSlowlyAndFromInsideAtFullSpeed)
{
    engine::ToneDescription tone;
    std::vector<SoundManager::SOUND> sounds;
    for (std::string_view key : {TrashBadgerNew::kSoundDigIn, TrashBadgerNew::kSoundTurn}) {
        sounds.push_back({std::string(key), {engine::AudioClip::Synthesize(std::string(key), tone, 8000)}});
    }
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(sounds, std::vector<SoundManager::SOUND>{});
    Dirt(24, 0, 35, 39);
    HeroAt(OnCell(38, 20));
    {
        TrashBadgerNew& b = Make(OnCell(18, 20), true, true);
        b.stateMachine->ChangeState("Charge");
        EXPECT_TRUE(b.isInDirt) << "the dirt within reach ahead counts";
        EXPECT_EQ(b.CurrentAnim(), "charge dirt in");
        EXPECT_FLOAT_EQ(b.enemy->m_Body->Velocity().x, TrashBadgerNew::kEnterSpeed);
        EXPECT_TRUE(sound.IsSoundPlaying(TrashBadgerNew::kSoundDigIn));
        // While the entry goes on the dig-in sound is asked for every step; its gap of 8 spaces it.
        sound.StopSound(TrashBadgerNew::kSoundDigIn);
        int heardAgainAfter = 0;
        while (!sound.IsSoundPlaying(TrashBadgerNew::kSoundDigIn) && heardAgainAfter < 20) {
            StepFixed();
            ++heardAgainAfter;
        }
        ASSERT_EQ(b.CurrentAnim(), "charge dirt in") << "the entry must outlast the sound's gap for this check";
        EXPECT_GE(heardAgainAfter, 1);
        EXPECT_LE(heardAgainAfter, 9);
        engine::Destroy(&b.GetObject());
        StepFixed();
    }
    sound.StopSound(TrashBadgerNew::kSoundDigIn);
    HeroAt({5000.0f, 5000.0f, 0.0f});
    TrashBadgerNew& b = Make(OnCell(29, 20));
    ASSERT_TRUE(In(b, "Idle"));
    HeroAt(OnCell(38, 20));
    b.isAggroed = true;
    StepFixed();
    ASSERT_TRUE(In(b, "Telegraph"));
    EXPECT_EQ(b.CurrentAnim(), "telegraph dirt");
    EXPECT_TRUE(b.enemy->m_Invincible);
    EXPECT_TRUE(sound.IsSoundPlaying(TrashBadgerNew::kSoundTurn));
    ASSERT_EQ(StepsUntil(b, "Charge"), 70);
    EXPECT_EQ(b.CurrentAnim(), "charge dirt");
    EXPECT_FALSE(sound.IsSoundPlaying(TrashBadgerNew::kSoundDigIn));
    EXPECT_FLOAT_EQ(b.enemy->m_Body->Velocity().x, TrashBadgerNew::kDirtSpeed);
}
