#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HeroDigTestSupport.hpp"
#include "engine/core/World.hpp"
#include "player/hero/links/HeroRelicLink.hpp"
#include "stage/StageController.hpp"

using digtest::HeroDigTest;

namespace {

// Records the sparks the hero asks for, relative to where the hero stands at that moment.
class PlayerDropSparkTestRelics : public IHeroRelics {
public:
    struct Spark {
        engine::Vec2 offset;
        bool right;
        int step;
    };
    std::vector<Spark> sparks;
    int active = 0;
    int step = 0;
    int NumActiveDropSparks() const override { return active; }
    engine::SceneObject* SpawnDropSpark(Player& hero, engine::Vec3 local, bool travelRight) override
    {
        const engine::Vec3 at = hero.GetObject().LocalPosition();
        sparks.push_back({{local.x - at.x, local.y - at.y}, travelRight, step});
        return nullptr;
    }
};

class PlayerDropSparkTest : public HeroDigTest {
protected:
    PlayerDropSparkTestRelics relics;
    PlayerDropSparkTest() { HeroRelicLink::Install(&relics); }
    ~PlayerDropSparkTest() override { HeroRelicLink::Install(nullptr); }
};

} // namespace

// A ground side swing at full health with the buff sends its sparks 0.15 s later, 10 ahead and 16
// down: one forward, or one each way after the 180 slash. Anything else sends none.
TEST_F(PlayerDropSparkTest, AGroundSideSwingSendsItsSparksAMomentLater)
{
    struct Case {
        const char* name;
        bool buff = true;
        bool right = true;
        bool slash = false;
        bool horizontal = true;   // a side swing, else a swing down
        bool hurt = false;
        int active = 0;
        bool dug = false;   // the swing dug dirt before the sparks were due
        std::vector<bool> expected;   // the sparks' directions (true: right)
    };
    const Case kCases[] = {
        {.name = "forward, facing right", .expected = {true}},
        {.name = "forward, facing left", .right = false, .expected = {false}},
        {.name = "the 180 slash goes both ways", .slash = true, .expected = {true, false}},
        {.name = "the 180 slash facing left", .right = false, .slash = true, .expected = {true, false}},
        {.name = "without the buff", .buff = false, .expected = {}},
        {.name = "a swing down", .horizontal = false, .expected = {}},
        {.name = "short of full health", .hurt = true, .expected = {}},
        {.name = "a spark is already out", .active = 1, .expected = {}},
        {.name = "the swing dug dirt", .dug = true, .expected = {}},
    };
    const double dt = engine::Time::FixedDeltaTime();
    const int due = static_cast<int>(std::ceil(Player::kDropSparkDelaySeconds / dt - 1e-6));
    Player& p = MakeHero();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        relics.sparks.clear();
        relics.active = c.active;
        StageController::SetHealth(c.hurt ? p.MaxHealth() - 1 : p.MaxHealth());
        p.BUFF_DROP_SPARK = c.buff;
        p.SPECIAL_MOVE_ATTACK_180_SLASH = c.slash;
        p.FlipImmediate(c.right);
        p.m_GoingRight = c.right;
        ASSERT_TRUE(p.IsGrounded());
        service->SetHorDirection(!c.horizontal ? PlayerInput::HOR_DIRECTION::NONE
                                   : c.right    ? PlayerInput::HOR_DIRECTION::RIGHT
                                                : PlayerInput::HOR_DIRECTION::LEFT);
        p.m_DownToDigDown = false;   // no horizontal input swings down
        p.LaunchDig(true, false);
        EXPECT_EQ(p.m_CurrentAttack.animName.rfind("dig side", 0) == 0, c.horizontal) << p.m_CurrentAttack.animName;
        service->SetHorDirection(PlayerInput::HOR_DIRECTION::NONE);
        for (relics.step = 1; relics.step <= due + 5; ++relics.step) {
            p.m_DigginInLastMove = c.dug;   // the test decides what the swing met
            StepFixed();
        }
        ASSERT_EQ(relics.sparks.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const auto& s = relics.sparks[i];
            EXPECT_EQ(s.right, c.expected[i]);
            EXPECT_EQ(s.step, due) << "0.15 s after the swing";
            EXPECT_FLOAT_EQ(s.offset.x, c.right ? 10.0f : -10.0f) << "ahead of the hero";
            EXPECT_FLOAT_EQ(s.offset.y, -16.0f);
        }
        p.m_DigginInLastMove = false;
        StepFixed(40);
    }
}

// Two quick swings each wait for their own moment; the second finds the first spark out.
TEST_F(PlayerDropSparkTest, EachSwingWaitsForItsOwnMoment)
{
    Player& p = MakeHero();
    StageController::SetHealth(p.MaxHealth());
    p.BUFF_DROP_SPARK = true;
    service->SetHorDirection(PlayerInput::HOR_DIRECTION::RIGHT);
    p.LaunchDig(true, false);
    p.m_DigginInLastMove = false;
    StepFixed(2);
    p.LaunchDig(true, false);
    service->SetHorDirection(PlayerInput::HOR_DIRECTION::NONE);
    ASSERT_EQ(p.m_PendingDropSparks.size(), 2u);
    for (int i = 0; i < 30 && relics.sparks.empty(); ++i) {
        p.m_DigginInLastMove = false;
        StepFixed();
    }
    ASSERT_EQ(relics.sparks.size(), 1u);
    relics.active = 1;
    StepFixed(10);
    EXPECT_EQ(relics.sparks.size(), 1u) << "the second swing's spark is refused while the first is out";
    EXPECT_TRUE(p.m_PendingDropSparks.empty());
}
