// The follow bomb: the carried and thrown fuses, the digits and flash table, the throw, the quick
// explosion at a bombable wall, and the blast (enemies only in the decision room; held through a lock).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "enemies/framework/Explosion.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "items/ItemsTestSupport.hpp"
#include "items/follow/FollowBomb.hpp"
#include "items/follow/ItemFollow.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "player/health/HealthBarLink.hpp"
#include "player/input/PlayerInput.hpp"
#include <algorithm>
#include "terrain/objects/SmallLevelObjects.hpp"

namespace {

// Drives a FollowBomb one fixed step at a time and checks what it counts, shows and hurts. This
// fixture keeps the bomb near a hero whose body is not simulated and covers the flash table, the
// two fuses, throwing and taking the bomb back; the second fixture puts a loose bomb in a dirt
// room with an object pool, so that a blast has a level, triggers and a wall to work on. Step
// counts are the measure throughout: 50 steps make a second. The cutscene check is a process-wide
// hook, so a test that installs one has to have it cleared afterwards.
class FollowBombTest : public itemstest::ItemsTest {
protected:
    FollowBombTest()
    {
        inv = &MakeInventory();
        ItemFollow::RegisterTemplates();
        FollowBomb::RegisterTemplates();
        hero = &MakeHero({0.0f, 0.0f});
        stage->m_Player = hero;
        stage->m_HeroLinks[0] = hero;
        // The hero has to stay where it was put: ThrowFacing and the side tests place the bomb
        // relative to its position over many steps.
        if (auto* body = hero->GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    }

    // Spawns a bomb at the hero's starting place and puts it straight into the chain. The
    // reference points into the world's object and dangles once the bomb is destroyed, so a test
    // that waits for that holds a Handle instead.
    FollowBomb& CarriedBomb()
    {
        engine::SceneObject* o = Inventory::SpawnBomb({0.0f, 0.0f, 0.0f}, false);
        EXPECT_NE(o, nullptr);
        ItemFollow& item = *o->GetComponent<ItemFollow>();
        EXPECT_TRUE(item.PickUp(false, true));
        if (auto* body = o->GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        return *o->GetComponent<FollowBomb>();
    }

    void Steps(int n)
    {
        // One frame of exactly one fixed delta, so n frames stand for n steps of fuse and timer.
        for (int i = 0; i < n; ++i) world.RunFrame(engine::Time::FixedDeltaTime());
    }

    // A side attack of the hero, facing the bomb.
    void ThrowFacing(FollowBomb& bomb)
    {
        const engine::Vec3 h = hero->GetObject().Position();
        // The bomb must lie on the side the hero faces, or the throw is refused. A hero at x = 0
        // facing right gets the bomb at x = 10, one facing left at x = -10.
        bomb.GetObject().SetPosition(engine::Vec3{h.x + (hero->IsFacingRight() ? 10.0f : -10.0f), h.y, 0.0f});
        // The name is the side attack's prefix with a tail added, so recognising it cannot depend
        // on the whole name being equal.
        engine::SceneObject& attack = world.CreateObject(std::string(FollowBomb::kSideAttackPrefix) + " 1");
        bomb.Throw(hero, &attack);
        engine::Destroy(&attack);
    }

    Inventory* inv = nullptr;
    Player* hero = nullptr;
};

TEST_F(FollowBombTest, FlashCyclesAndOverlayColoursByPhase)
{
    struct Case {
        int phase;
        float cycle;
        float peak;
    };
    // Entry 4 of a phase's flash holds the peak and entry 1 holds zero. The cycle shortens from
    // 1.2 to 0.24 while the peak climbs from 0.25 to 0.5, so a later phase never flashes slower or
    // weaker.
    for (const Case& c : {Case{1, 1.2f, 0.25f}, Case{2, 0.88f, 0.25f}, Case{3, 0.6f, 0.4f}, Case{4, 0.28f, 0.4f}, Case{5, 0.24f, 0.5f}}) {
        EXPECT_NEAR(FollowBomb::GetCycleDuration(c.phase), c.cycle, 1e-5f) << c.phase;
        EXPECT_FLOAT_EQ(FollowBomb::GetFlashInfo(c.phase, 4).second, c.peak) << c.phase;
        EXPECT_FLOAT_EQ(FollowBomb::GetFlashInfo(c.phase, 1).second, 0.0f) << c.phase;
    }
    // A phase of 0, or entry 7 of a valid phase, yields a pair of zeros, so a caller gets no flash
    // for them.
    EXPECT_EQ(FollowBomb::GetFlashInfo(0, 1), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(FollowBomb::GetFlashInfo(1, 7), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(FollowBomb::GetOverlayColour(5).g, 198.0f / 255.0f);
    EXPECT_FLOAT_EQ(FollowBomb::GetOverlayColour(2).b, 160.0f / 255.0f);
    EXPECT_FLOAT_EQ(FollowBomb::GetOverlayColour(6).b, 1.0f);
}

TEST_F(FollowBombTest, ACarriedBombCountsNinetyDownToOneThenFallsOffAndExplodes)
{
    FollowBomb& bomb = CarriedBomb();
    std::vector<int> digits;
    struct PhaseAt {
        float fuse;
        int phase;
    };
    std::vector<PhaseAt> phases;
    int steps = 0;
    // The cap of 5000 lies above the expected 4510, so a bomb that never goes off fails the
    // assertion below instead of looping for ever.
    for (; steps < 5000 && !bomb.HasStartedExploding(); ++steps) {
        Steps(1);
        // DigitsShown is a running total. Comparing it with the number collected so far records a
        // digit in the step it appears and not again while it stays up.
        if (bomb.DigitsShown() > static_cast<int>(digits.size())) digits.push_back(bomb.LastDigit());
        // The fuse is in float seconds, so it is rounded back to whole steps before comparing. The
        // samples fall at 10, 50, 70, 82 and 86 seconds, one inside each of the five phases: 82 *
        // 50 = 4100, for example.
        const int whole = static_cast<int>(std::lround(bomb.CarriedFuse() * 50.0f));
        if (whole == 500 || whole == 2500 || whole == 3500 || whole == 4100 || whole == 4300) {
            phases.push_back({bomb.CarriedFuse(), bomb.BombPhase()});
        }
    }
    ASSERT_TRUE(bomb.HasStartedExploding());
    // 10 steps of being seen before the fuse burns, then 90 s of 50 steps.
    EXPECT_EQ(steps, 4510);
    // One digit a second from 90 down to 1 makes ninety; a zero is never shown.
    ASSERT_EQ(digits.size(), 90u);
    for (int i = 0; i < 90; ++i) EXPECT_EQ(digits[static_cast<size_t>(i)], 90 - i);
    // Exploding also takes the bomb out of the inventory's chain, with no throw needed.
    EXPECT_TRUE(inv->FollowItems().empty());
    const std::vector<int> expected = {1, 2, 3, 4, 5};
    std::vector<int> got;
    for (const PhaseAt& p : phases) got.push_back(p.phase);
    EXPECT_EQ(got, expected);
}

TEST_F(FollowBombTest, AThrownBombKeepsItsLastCarriedSecondsAndAFreshOneBurnsFive)
{
    // Both counts are fixed steps. The leading 10 in carriedSteps are the steps before the fuse
    // burns: 10 + 87 * 50 leaves 90 - 87 = 3 s, or 150 steps. After 10 s there are 80 s left,
    // which the throw cuts to 5 s, or 250 steps.
    struct Case {
        const char* what;
        int carriedSteps;
        int expectedSteps;
    };
    // 87 carried seconds leave 3; 10 carried seconds give the full 5.
    for (const Case& c : {Case{"3 s left", 10 + 87 * 50, 150}, Case{"fresh", 10 + 10 * 50, 250}}) {
        FollowBomb& bomb = CarriedBomb();
        Steps(c.carriedSteps);
        ASSERT_FALSE(bomb.HasStartedExploding()) << c.what;
        ThrowFacing(bomb);
        EXPECT_EQ(bomb.State(), FollowBomb::STATE::THROWN) << c.what;
        EXPECT_TRUE(inv->FollowItems().empty()) << c.what;
        // Out of the hero's reach, so it is not taken again.
        bomb.GetObject().SetPosition(bomb.GetObject().Position() + engine::Vec3{200.0f, 0.0f, 0.0f});
        int steps = 0;
        // The cap is above the longest expected fuse, so a late explosion shows up as a wrong
        // count and not as a hang.
        while (steps < 400 && !bomb.HasStartedExploding()) {
            Steps(1);
            ++steps;
        }
        EXPECT_EQ(steps, c.expectedSteps) << c.what;
        // The bomb is removed and the world given a frame, so that the next case starts with no
        // bomb left over.
        engine::Destroy(&bomb.GetObject());
        Steps(1);
    }
}

TEST_F(FollowBombTest, OnlyAFacingSideAttackThrows)
{
    FollowBomb& bomb = CarriedBomb();
    Steps(20);
    const engine::Vec3 h = hero->GetObject().Position();
    // Behind the hero.
    bomb.GetObject().SetPosition(engine::Vec3{h.x - 10.0f, h.y, 0.0f});
    engine::SceneObject& side = world.CreateObject("vazovi side attack");
    bomb.Throw(hero, &side);
    EXPECT_NE(bomb.State(), FollowBomb::STATE::THROWN);
    bomb.GetObject().SetPosition(engine::Vec3{h.x + 10.0f, h.y, 0.0f});
    engine::SceneObject& down = world.CreateObject("vazovi down attack");
    bomb.Throw(hero, &down);
    EXPECT_NE(bomb.State(), FollowBomb::STATE::THROWN);
    // The same attack object that was refused above now works. Only the bomb's side has changed
    // since then, and only the attack since the previous call.
    bomb.Throw(hero, &side);
    EXPECT_EQ(bomb.State(), FollowBomb::STATE::THROWN);
    const engine::Vec2 v = bomb.GetObject().GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_GT(v.x, 0.0f);
    // The ratio fixes the direction, 1.5 up for 1 forward, and leaves the speed itself free to be
    // tuned.
    EXPECT_NEAR(v.y / v.x, 1.5f, 1e-3f);
}

TEST_F(FollowBombTest, AThrownBombPickedUpAgainGoesBackToItsCarriedFuse)
{
    FollowBomb& bomb = CarriedBomb();
    // Ten steps of being seen and 100 of burning, so about 2 s are on the carried fuse at the
    // throw.
    Steps(10 + 100);
    const float carried = bomb.CarriedFuse();
    ThrowFacing(bomb);
    // The hero beside it takes it again once it may be picked up.
    int steps = 0;
    // With 88 s left the throw burns the full 5 s, or 250 steps. Stopping at 200 means that the
    // bomb cannot have gone off while the loop waits for the pick-up.
    while (steps < 200 && bomb.State() != FollowBomb::STATE::PICKED_UP) {
        Steps(1);
        ++steps;
    }
    EXPECT_EQ(bomb.State(), FollowBomb::STATE::PICKED_UP);
    EXPECT_GT(bomb.ThrownFuse(), 1.0f);
    // The two fuses are separate counts: time spent thrown is not charged to the carried one,
    // which resumes from the exact value it had at the throw.
    EXPECT_FLOAT_EQ(bomb.CarriedFuse(), carried);
    if (auto* body = bomb.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    Steps(50);
    // Fifty steps add one second; the 0.1 tolerance allows up to five steps of slack around the
    // pick-up.
    EXPECT_NEAR(bomb.CarriedFuse(), carried + 1.0f, 0.1f);
}

TEST_F(FollowBombTest, ACutsceneHoldsTheFuse)
{
    FollowBomb& bomb = CarriedBomb();
    // Sixty steps get past the ten unburnt ones and about a second into the fuse, so the
    // comparison below is not between two zeros.
    Steps(60);
    const float before = bomb.CarriedFuse();
    ASSERT_GT(before, 0.0f);
    bool playing = true;
    // The hook captures a local by reference and is shared by the whole process, so it must be
    // emptied before this test returns.
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [&playing] { return playing; };
    Steps(100);
    EXPECT_FLOAT_EQ(bomb.CarriedFuse(), before);
    playing = false;
    Steps(10);
    EXPECT_GT(bomb.CarriedFuse(), before);
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = {};
}

TEST_F(FollowBombTest, AnExplodingBombCannotBePickedUp)
{
    engine::SceneObject* o = Inventory::SpawnBomb({200.0f, 0.0f, 0.0f}, false);
    FollowBomb& bomb = *o->GetComponent<FollowBomb>();
    ItemFollow& item = *o->GetComponent<ItemFollow>();
    bomb.StartExplode(false);
    // One past the pick-up wait, so the refusal can only come from the explosion and not from the
    // item being too freshly loose.
    item.m_NotAttachedTimer = ItemFollow::m_PickupAgainTime + 1;
    EXPECT_FALSE(item.PickUp(false, true));
}

TEST_F(FollowBombTest, DigitsRiseFadeAndGo)
{
    engine::SceneObject& o = engine::Templates::Instantiate(FollowBomb::kBombTextTemplate, {0.0f, 10.0f, 0.0f});
    engine::Handle<engine::SceneObject> handle(&o);
    BombText& text = *o.GetComponent<BombText>();
    text.SetText(42, engine::Color::White());
    std::vector<float> rise;
    // The text destroys itself, possibly during the frame just run. That is why the handle is
    // asked both before the frame and again before the position is read.
    for (int i = 0; i < 30 && handle.Get(); ++i) {
        world.RunFrame(engine::Time::FixedDeltaTime());
        if (handle.Get()) rise.push_back(handle->LocalPosition().y - 10.0f);
    }
    EXPECT_FALSE(handle.Get());
    // Up to 5, the hold, then up to 7 as it fades.
    ASSERT_GE(rise.size(), 23u);
    // rise[i] is the height after i + 1 frames, measured from the spawn height of 10: 5 after six
    // frames, 4 after thirteen and 7 after twenty-three, hence the minimum of 23 samples.
    EXPECT_FLOAT_EQ(rise[5], 5.0f);
    EXPECT_FLOAT_EQ(rise[12], 4.0f);
    EXPECT_FLOAT_EQ(rise[22], 7.0f);
}

// The blast, in a room with a pool.
class FollowBombBlastTest : public ::testing::Test {
protected:
    // Declared before the pool, which is built on room.world, so the room outlives the pool even
    // if TearDown does not run.
    digtest::DirtRoom room;
    std::unique_ptr<pooltest::PoolScope> pool;
    Inventory* inv = nullptr;

    void SetUp() override
    {
        Explosion::RegisterTemplate();
        ItemFollow::RegisterTemplates();
        FollowBomb::RegisterTemplates();
        BombableWall::RegisterTemplates();
        StageController* stage = StageController::Instance();
        ASSERT_NE(stage, nullptr);
        stage->m_CurrentLevel = room.level;
        // Added only if absent, so the stage never lists this level twice.
        if (std::find(stage->levels.begin(), stage->levels.end(), room.level) == stage->levels.end()) stage->levels.push_back(room.level);
        // Two triggers cover one blast outside the decision room, which makes two explosions; the
        // pool may grow beyond that.
        std::string entries = R"({"name": "explosion trigger", "total": 2, "expandPool": true, "variants": ["explosion trigger"]})";
        // A folder of this process's own: other test programs write their catalogues at the same time.
        poolDir = std::filesystem::temp_directory_path() / ("follow_bomb_pool_" + std::to_string(::getpid()));
        std::filesystem::create_directories(poolDir);
        pool = std::make_unique<pooltest::PoolScope>(pooltest::PoolScope::Entries{entries}, room.world, poolDir);
        StageController::Stage = 1;
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion leaves its hook behind with a reference to a
        // dead local, so the hook is emptied here too.
        HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = {};
        // The pool goes first, before the folder it was given is deleted. The error_code form
        // keeps a failed delete from throwing out of the teardown.
        pool.reset();
        std::error_code ignored;
        std::filesystem::remove_all(poolDir, ignored);
    }
    std::filesystem::path poolDir;

    engine::Vec3 InRoom() const { return room.level->GetObject().Position() + digtest::CellCentre(11, 10); }

    FollowBomb& LooseBomb()
    {
        engine::SceneObject* o = Inventory::SpawnBomb(InRoom(), false);
        EXPECT_NE(o, nullptr);
        if (auto* body = o->GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
        return *o->GetComponent<FollowBomb>();
    }

    struct Blast {
        float radius;
        std::string tag;
    };
    // Copies radius and tag out of the live explosions, so the result stays valid after they have
    // gone. Sorting by radius puts the inner blast at index 0 whatever order the world returns
    // them in.
    std::vector<Blast> Blasts() const
    {
        std::vector<Blast> out;
        for (Explosion* e : room.world.FindComponents<Explosion>(false)) out.push_back({e->Radius(), e->GetObject().Tag()});
        std::sort(out.begin(), out.end(), [](const Blast& a, const Blast& b) { return a.radius < b.radius; });
        return out;
    }
};

TEST_F(FollowBombBlastTest, TheBlastHurtsAllNearItAndEnemiesFarOutsideTheDecisionRoomOnly)
{
    for (bool decision : {false, true}) {
        room.level->m_SpecialType = decision ? ::SpecialRoomType::DECISION_ROOM : ::SpecialRoomType::NONE;
        FollowBomb& bomb = LooseBomb();
        engine::Handle<engine::SceneObject> handle(&bomb.GetObject());
        bomb.StartExplode(false);
        int steps = 0;
        // Stops on the very frame the timer reaches the damage step, which is when the explosions
        // are read. The equality below also fails if the timer should jump past that step.
        while (steps < 100 && bomb.ExplodeTimer() < FollowBomb::kDamageStep) {
            room.Frame();
            ++steps;
        }
        ASSERT_EQ(bomb.ExplodeTimer(), FollowBomb::kDamageStep) << decision;
        const std::vector<Blast> blasts = Blasts();
        // In the decision room the wide blast that kills enemies is the sole one; the inner "kill
        // all" blast is left out.
        if (decision) {
            ASSERT_EQ(blasts.size(), 1u);
            EXPECT_FLOAT_EQ(blasts[0].radius, FollowBomb::kEnemyRadius);
            EXPECT_EQ(blasts[0].tag, "kill enemies");
        } else {
            ASSERT_EQ(blasts.size(), 2u);
            EXPECT_FLOAT_EQ(blasts[0].radius, FollowBomb::kInnerRadius);
            EXPECT_EQ(blasts[0].tag, "kill all");
            EXPECT_FLOAT_EQ(blasts[1].radius, FollowBomb::kEnemyRadius);
        }
        for (int i = 0; i < 20 && handle.Get(); ++i) room.Frame();
        EXPECT_FALSE(handle.Get()) << "the bomb goes at step 16";
        // Ten more frames let this pass's explosions go, or the second pass would count them with
        // its own.
        for (int i = 0; i < 10; ++i) room.Frame();
    }
}

TEST_F(FollowBombBlastTest, EachEffectStepDrawsItsBurstsOnTheRunGeneratorInOrder)
{
    engine::Random::InitState(611);
    FollowBomb& bomb = LooseBomb();
    // Calling Explode directly puts the timer at 1 at once. The recorder is made after that, so it
    // holds the draws of a single effect step.
    bomb.Explode();
    ASSERT_EQ(bomb.ExplodeTimer(), 1);
    engine::RandomDrawRecorder rec;
    room.Frame();
    ASSERT_EQ(bomb.ExplodeTimer(), 2);
    // n in 1..2; per burst: x, y in [-176, 176], then 1..3 puffs, each a point of the unit disc.
    // The bomb's own glow may draw its twinkle chance first.
    const auto& d = rec.Draws();
    // i is a cursor through the recorded draws. Lost twinkle chances are stepped over; a winning 0
    // is not, since it would bring offset draws of its own.
    size_t i = 0;
    while (i < d.size() && d[i].kind == engine::DrawKind::RANGE_INT && d[i].a == 0.0 && d[i].b == 85.0 && d[i].result != 0.0) ++i;
    ASSERT_GE(d.size(), i + 1);
    EXPECT_EQ(d[i].kind, engine::DrawKind::RANGE_INT);
    EXPECT_EQ(d[i].a, 1.0);
    EXPECT_EQ(d[i].b, 3.0);
    // The upper end of an integer range is exclusive, so 1 to 3 gives 1 or 2 bursts. Two bursts
    // with 1 and 3 puffs would make 1 + (3 + 1) + (3 + 3) = 11 draws.
    const int n = static_cast<int>(d[i++].result);
    ASSERT_TRUE(n == 1 || n == 2);
    for (int k = 0; k < n; ++k) {
        ASSERT_GE(d.size(), i + 3) << k;
        for (int axis = 0; axis < 2; ++axis, ++i) {
            EXPECT_EQ(d[i].kind, engine::DrawKind::RANGE_FLOAT) << k << axis;
            EXPECT_EQ(d[i].a, -176.0);
            EXPECT_EQ(d[i].b, 176.0);
        }
        EXPECT_EQ(d[i].kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(d[i].a, 1.0);
        EXPECT_EQ(d[i].b, 4.0);
        const int puffs = static_cast<int>(d[i++].result);
        ASSERT_TRUE(puffs >= 1 && puffs <= 3);
        for (int j = 0; j < puffs; ++j, ++i) {
            ASSERT_LT(i, d.size());
            EXPECT_EQ(d[i].kind, engine::DrawKind::INSIDE_UNIT_CIRCLE) << k << j;
        }
    }
    // The cursor must land exactly on the end: a single extra draw would shift the run generator
    // for everything after it.
    EXPECT_EQ(i, d.size()) << "nothing else draws in an effect step";
}

TEST_F(FollowBombBlastTest, ABlastDuringALockWaitsAtItsDamagingStep)
{
    bool locked = true;
    HealthBarLinks::Poison().cutsceneOrSnowGlobePlaying = [&locked] { return locked; };
    FollowBomb& bomb = LooseBomb();
    engine::Handle<engine::SceneObject> handle(&bomb.GetObject());
    bomb.StartExplode(false);
    // Many more frames than the blast needs, yet the timer stands one below the damage step and no
    // explosion has been made.
    for (int i = 0; i < 80; ++i) room.Frame();
    ASSERT_TRUE(handle.Get());
    EXPECT_EQ(bomb.ExplodeTimer(), FollowBomb::kDamageStep - 1);
    EXPECT_TRUE(Blasts().empty());
    locked = false;
    // One frame after the lock ends is enough: the timer moves on by one and both blasts appear in
    // that same frame.
    room.Frame();
    EXPECT_EQ(bomb.ExplodeTimer(), FollowBomb::kDamageStep);
    EXPECT_EQ(Blasts().size(), 2u);
}

TEST_F(FollowBombBlastTest, AThrownBombTouchingABombableWallQuickExplodesAndBreaksIt)
{
    FollowBomb& bomb = LooseBomb();
    // The wall stands 10 to the right of the bomb and the hero 10 to the left, so the bomb is in
    // front of the hero and within touch of the wall.
    engine::SceneObject& wall = engine::Templates::Instantiate("Bombable_wall_1", InRoom() + engine::Vec3{10.0f, 0.0f, 0.0f});
    room.Frame();
    Player::RegisterTemplate();
    Player& hero = *engine::Templates::Instantiate(Player::kTemplateName, InRoom() - engine::Vec3{10.0f, 0.0f, 0.0f}).GetComponent<Player>();
    if (auto* body = hero.GetObject().GetComponent<engine::Rigidbody>()) body->SetSimulated(false);
    engine::SceneObject& attack = room.world.CreateObject("vazovi side attack");
    bomb.Throw(&hero, &attack);
    // The throw's speed is taken away so that the bomb meets the wall where it is.
    if (auto* body = bomb.GetObject().GetComponent<engine::Rigidbody>()) body->SetVelocity({});
    ASSERT_EQ(bomb.State(), FollowBomb::STATE::THROWN);
    room.Frame();
    EXPECT_TRUE(bomb.HasStartedExploding());
    // The animation's name tells an explosion set off by touching the wall from one at the end of
    // the fuse.
    EXPECT_EQ(bomb.m_Animated->GetCurrentAnimation(), "quick explode");
    for (int i = 0; i < 10; ++i) room.Frame();
    EXPECT_TRUE(wall.GetComponent<BombableWall>()->Broken());
}

} // namespace

namespace {

TEST_F(FollowBombTest, DigitsAppearUnderTheCounterAboveTheCentre)
{
    FollowBomb& bomb = CarriedBomb();
    ASSERT_NE(bomb.m_CounterParent, nullptr);
    // Stops at the first digit, so the counter has exactly one child to look at.
    for (int i = 0; i < 200 && bomb.DigitsShown() == 0; ++i) Steps(1);
    ASSERT_EQ(bomb.DigitsShown(), 1);
    ASSERT_EQ(bomb.m_CounterParent->ChildCount(), 1) << "the digit is made under the counter";
    const engine::SceneObject& digit = *bomb.m_CounterParent->Children().front();
    ASSERT_NE(digit.GetComponent<BombText>(), nullptr);
    const engine::Vec3 centre = bomb.m_BombCentre->Position();
    EXPECT_NEAR(digit.Position().x, centre.x, 0.01f);
    // The digit has already begun to rise when it is read, so y gets a wider tolerance than x.
    EXPECT_NEAR(digit.Position().y, centre.y + 18.0f, 0.5f) << "18 above the centre, rising from there";
}

} // namespace
