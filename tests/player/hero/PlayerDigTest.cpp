#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "HeroDigTestSupport.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/links/IDigDestructible.hpp"
#include "stage/maze/BoneBlock.hpp"
#include "terrain/CircularFloodFill.hpp"
#include "terrain/TerrainDig.hpp"
#include "terrain/tiles/DiggableBigTile.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"

using digtest::HeroDigTest;

namespace {

// Something the hero bops off when landing on it.
class PlayerDigTestBopPad : public engine::Component, public IDigDestructible {
public:
    bool DirtBehaviour() const override { return false; }
    bool Boppable() const override { return true; }
    void SetPlayer(Player*) override {}
    void TriggerEventForDirtBehaviour(Player*, engine::SceneObject*) override {}
};

class PlayerDigTest : public HeroDigTest {
protected:
    // Puts the hero into a swing as the press would, then digs once.
    bool SwingAndDig(const char* swing)
    {
        hero->SetCurrentAttack(swing, false);
        hero->SetState(Player::DIG, false);
        return hero->Dig(false, false, false, false, false);
    }
};

TEST_F(PlayerDigTest, DigDownMovesTwentyEightDownAtMinusForty)
{
    Player& p = MakeHero();
    ASSERT_TRUE(p.IsGrounded());
    const engine::Vec2 start = p.Position();
    int digEvents = 0;
    const engine::EventToken token = Player::OnDigEvent.Add([&] { ++digEvents; });
    EXPECT_TRUE(SwingAndDig("dig down"));
    Player::OnDigEvent.Remove(token);
    EXPECT_FLOAT_EQ(p.Position().y, start.y - 28.0f);
    EXPECT_FLOAT_EQ(p.Velocity().y, -40.0f);
    EXPECT_EQ(digEvents, 1);
    EXPECT_TRUE(p.m_CurrentAttack.m_HasDug);
    EXPECT_EQ(SoundCount(Player::kDigSound), 1);
    // 24 x 36 under the shovel point (0, -15): columns 9..12, rows down to 10 go; 13 and row 11 stay.
    EXPECT_FALSE(room->IsDirt(10, 6));
    EXPECT_FALSE(room->IsDirt(11, 9));
    EXPECT_TRUE(room->IsDirt(13, 7));
    EXPECT_TRUE(room->IsDirt(10, 11));
    EXPECT_EQ(p.ConsecutiveDigs, 1);
}

struct SideCase {
    const char* name;
    bool whip;
    float move;
    int reachColumn;   // the farthest column the box takes in the dirt's top row
};

class PlayerSideDigTest : public PlayerDigTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(PlayerSideDigTest, MovesForwardAndBoosts)
{
    const SideCase& c = GetParam();
    Player& p = MakeHero();
    p.SPECIAL_MOVE_ATTACK_WHIP = c.whip;
    Hold("right");
    StepFixed();
    const engine::Vec2 start = p.Position();
    EXPECT_TRUE(SwingAndDig(c.whip ? "dig side whip" : "dig side"));
    EXPECT_FLOAT_EQ(p.Position().x, start.x + c.move);
    EXPECT_TRUE(p.m_SideWayDiggingInThisMove);
    EXPECT_TRUE(p.m_SidewayDigBoost);
    EXPECT_FLOAT_EQ(p.m_CurrentSidewayVelocity, 200.0f);
    EXPECT_FALSE(room->IsDirt(c.reachColumn, 6));
    EXPECT_TRUE(room->IsDirt(c.reachColumn + 2, 6));
    EXPECT_TRUE(room->IsDirt(10, 8)) << "two rows below the feet stay";
}

INSTANTIATE_TEST_SUITE_P(Swings, PlayerSideDigTest,
                         ::testing::Values(SideCase{"side", false, 32.0f, 16}, SideCase{"whip", true, 60.0f, 19}),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerDigTest, SmallHeroBoxes)
{
    Player& p = MakeHero();
    struct Case {
        bool small;
        const char* animation;
        engine::Vec2 box;
    };
    const Case cases[] = {
        {false, "dig down", {24, 36}},       {false, "dig side", {36, 24}},     {false, "air attack side", {36, 24}},
        {true, "tiny dig down", {18, 16}},   {true, "tiny dig side", {18, 16}}, {true, "tiny air attack side", {18, 12}},
        {true, "tiny idle", {0, 0}},
    };
    for (const Case& c : cases) {
        if (!p.Anim()->HasAnimation(c.animation)) p.Anim()->AddAnimationFromLibrary(c.animation);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        p.m_IsSmall = c.small;
        p.Anim()->PlayAnimation(c.animation, true);
        p.m_CurrentAttack.animName = p.GetCurrentAnimation();
        EXPECT_EQ(p.DigBoxSize().x, c.box.x);
        EXPECT_EQ(p.DigBoxSize().y, c.box.y);
    }
    const int before = room->DirtCount();
    EXPECT_FALSE(p.Dig(false, false, false, false, false)) << "a small hero digs nothing outside its swings";
    EXPECT_EQ(room->DirtCount(), before);
}

TEST_F(PlayerDigTest, DiggingDownOffAWallLedgeSlidesOffItByAtMostFourteen)
{
    // A wall block (cells 10..11, rows 6..9) sits level with the dirt; the hero stands with its left
    // ground point on the block's right end.
    BuildRoom("dirt_ledge.xml");
    Player& p = MakeHero(98.0f);
    const float x0 = p.Position().x;
    ASSERT_LT(p.Ground()->GroundPoint(0).x, 96.0f);
    SwingAndDig("dig down");
    const float slid = p.Position().x - x0;
    EXPECT_GT(slid, 0.0f);
    EXPECT_LE(slid, 14.0f);
    EXPECT_FLOAT_EQ(std::fmod(slid, 2.0f), 0.0f) << "in steps of 2";
    EXPECT_GE(p.Ground()->GroundPoint(0).x - 1.0f, 96.0f) << "the left ground point is off the ledge";
    EXPECT_NEAR(p.Position().y, -48.0f - 56.0f, 0.5f) << "the second pass moved down again";
}

TEST_F(PlayerDigTest, DiggingDownInTheOpenDoesNotSlide)
{
    Player& p = MakeHero(88.0f);
    const float x0 = p.Position().x;
    SwingAndDig("dig down");
    EXPECT_FLOAT_EQ(p.Position().x, x0);
}

TEST_F(PlayerDigTest, ASideDigIntoAWallStepRaisesTheHeroOntoIt)
{
    // A one-tile wall block (x 128..144, y -48..-32) stands on the dirt ahead.
    BuildRoom("dirt_step.xml");
    Player& p = MakeHero(70.0f);
    Hold("right");
    StepFixed();
    const engine::Vec2 start = p.Position();
    EXPECT_FALSE(SwingAndDig("dig side")) << "the step-up digs again as its own pass";
    EXPECT_FLOAT_EQ(p.Position().x, start.x + 64.0f) << "32 forward, and 32 more in the second pass";
    const float raised = p.Position().y - start.y;
    EXPECT_GT(raised, 0.0f);
    EXPECT_LE(raised, 21.0f);
    EXPECT_FLOAT_EQ(std::fmod(raised, 3.0f), 0.0f) << "in raises of 3";
}

// A side dig climbs a block ahead of the hero's feet, but never a maze's bone block.
TEST_F(PlayerDigTest, ASideDigClimbsABlockAheadButNotABoneBlock)
{
    struct Case {
        const char* name;
        bool bone;
        bool raised;
        const char* toward;   // each case digs its own side of the field
    };
    const Case cases[] = {{"plain block", false, true, "right"}, {"bone block", true, false, "left"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero();
        Hold(c.toward);
        StepFixed(3);
        const float forward = std::string_view(c.toward) == "right" ? 1.0f : -1.0f;
        ASSERT_EQ(p.m_GoingRight, forward > 0.0f);
        const engine::Vec2 start = p.Position();
        const engine::Vec2 foot = p.Ground()->GroundPoint(2);
        // 8 high (below the head: no ceiling nudge), on the dirt 30 ahead of where the swing's move
        // takes the feet.
        engine::SceneObject& block = world.CreateObject(c.bone ? "Bone_block" : "block");
        block.AddComponent<engine::BoxCollider>().SetSize({16.0f, 8.0f});
        if (c.bone) block.AddComponent<BoneBlock>();
        block.SetPosition(engine::Vec2{foot.x + forward * (32.0f + 30.0f), foot.y + 4.0f});
        engine::Physics::Of(world).SyncTransforms();
        EXPECT_EQ(SwingAndDig("dig side"), !c.raised) << "a climb digs again as its own pass";
        const float raised = p.Position().y - start.y;
        if (c.raised) {
            EXPECT_FLOAT_EQ(raised, 6.0f) << "two raises of 3 clear an 8-high block";
        } else {
            EXPECT_FLOAT_EQ(raised, 0.0f);
        }
        Release(c.toward);
        engine::Destroy(&block);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// Something to bop within reach below keeps an air swing's hover; anything else solid ends it.
TEST_F(PlayerDigTest, AnAirSwingHoversOverAPitOrSomethingToBop)
{
    struct Case {
        const char* name;
        int below;   // 0 nothing, 1 a solid block, 2 a boppable one
        bool hover;
    };
    const Case cases[] = {{"open pit", 0, true}, {"solid below", 1, false}, {"boppable below", 2, true}};
    float x = 40.0f;   // each case swings into dirt the others leave alone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = MakeHero(x);
        // A pit under the hero; the dirt ahead stays for the swing to take.
        TerrainDig::Dig(room->level->TerrainLink(), DigShape::Box({x - 4.0f, -64.0f}, {16.0f, 16.0f}));
        p.SPECIAL_MOVE_AIR_SPIN_ATTACK = true;   // no snap to the grid
        p.Body()->SetKinematic(true);
        p.Body()->SetPosition({x, -37.0f});
        p.Body()->SetVelocity({0.0f, 0.0f});
        engine::SceneObject& under = world.CreateObject("under");
        if (c.below != 0) {
            under.AddComponent<engine::BoxCollider>().SetSize({24.0f, 8.0f});
            under.SetPosition(engine::Vec2{x, -52.0f});
        }
        if (c.below == 2) {
            under.SetTag("destructible");
            under.AddComponent<PlayerDigTestBopPad>();
        }
        StepFixed(2);
        p.m_HoverDig = false;
        p.m_DownToDigDown = false;   // touch controls: no held direction needed
        EXPECT_TRUE(SwingAndDig("air attack side"));
        EXPECT_EQ(p.m_HoverDig, c.hover);
        engine::Destroy(&under);
        engine::Destroy(&p.GetObject());
        StepFixed();
        x += 48.0f;
    }
}

TEST_F(PlayerDigTest, AnAirSwingOverDirtSnapsTheHeroToTheSixteenGrid)
{
    Player& p = MakeHero(88.0f, -37.0f);
    p.Body()->SetKinematic(true);   // hold it in the air
    p.Body()->SetPosition({88.0f, -37.0f});
    p.Body()->SetVelocity({0.0f, 0.0f});
    StepFixed(4);
    ASSERT_GT(p.StateTimer(Player::AIR), 2);
    EXPECT_TRUE(SwingAndDig("air attack side"));
    EXPECT_FLOAT_EQ(p.Position().y, -48.0f);
    EXPECT_FALSE(room->IsDirt(13, 6));
}

TEST_F(PlayerDigTest, MagicDirtStaysAWallForTheShovel)
{
    DiggableTileSet magic;
    magic.m_Id = DiggableTileSet::MAGIC;
    MakeHero();
    for (int x = 2; x <= 21; ++x) {
        for (int y = 6; y <= 17; ++y) {
            if (DiggableTile* cell = room->Cell(x, y)) cell->m_DiggableTileSet = &magic;
        }
    }
    for (int x = 2; x <= 20; x += 2) {
        for (int y = 6; y <= 16; y += 2) {
            if (DiggableTile* cell = room->Cell(x, y); cell && cell->m_BigTile) cell->m_BigTile->m_DiggableTileSet = &magic;
        }
    }
    const int before = room->DirtCount();
    engine::LogCapture log;
    SwingAndDig("dig down");
    SwingAndDig("dig down");
    EXPECT_EQ(room->DirtCount(), before);
    EXPECT_EQ(log.Count("\"PhasingDelvar\" is not built"), 0) << "the phasing form takes over from the shovel";
}

TEST_F(PlayerDigTest, AWhipStopsTenBeforeAPortalInTheMagicLandfill)
{
    Player& p = MakeHero();
    engine::SceneObject& portal = world.CreateObject("portal end");
    portal.SetTag(std::string(StageController::PORTAL));
    portal.SetPosition(engine::Vec2{p.Position().x + 44.0f, p.Position().y});
    auto& box = portal.AddComponent<engine::BoxCollider>();
    box.SetSize({8.0f, 32.0f});
    box.SetTrigger(true);
    StepFixed();
    struct Case {
        ThemeId theme;
        float move;
    };
    for (const Case& c : {Case{ThemeId::MUSHROOM, 60.0f}, Case{ThemeId::MAGIC_LANDFILL, 30.0f}}) {
        SCOPED_TRACE(ThemeIdName(c.theme));
        StageLink::Theme() = c.theme;
        EXPECT_NEAR(p.ClampXMoveIntoPortal(60.0f, {1.0f, 0.0f}), c.move, 0.01f);
    }
    StageLink::Theme() = ThemeId::MUSHROOM;
}

// A dig's sound pitch is one run draw, 0.9 plus [0, 0.2]: one such draw per dig, none for a probe.
TEST_F(PlayerDigTest, TheDigSoundsPitchDrawsOnTheRunGenerator)
{
    Player& p = MakeHero();
    const auto isPitch = [](const engine::DrawRecord& d) {
        return d.kind == engine::DrawKind::RANGE_FLOAT && d.a == 0.0 && static_cast<float>(d.b) == 0.2f;
    };
    hero->SetCurrentAttack("dig down", false);
    hero->SetState(Player::DIG, false);
    pitches.clear();
    {
        engine::RandomDrawRecorder probe;
        ASSERT_TRUE(p.Dig(false, false, false, false, true));
        EXPECT_TRUE(pitches.empty());
        EXPECT_EQ(std::count_if(probe.Draws().begin(), probe.Draws().end(), isPitch), 0);
    }
    engine::RandomDrawRecorder draws;
    ASSERT_TRUE(p.Dig(false, false, false, false, false));
    ASSERT_EQ(pitches.size(), 1u);
    const auto pitch = std::find_if(draws.Draws().begin(), draws.Draws().end(), isPitch);
    ASSERT_NE(pitch, draws.Draws().end());
    EXPECT_EQ(std::count_if(draws.Draws().begin(), draws.Draws().end(), isPitch), 1);
    EXPECT_FLOAT_EQ(pitches[0], 0.9f + static_cast<float>(pitch->result));
    draws.Clear();
    p.DigSFX();
    ASSERT_EQ(draws.Count(), 1);
    EXPECT_TRUE(isPitch(draws.Draws()[0]));
    EXPECT_FLOAT_EQ(pitches[1], 0.9f + static_cast<float>(draws.Draws()[0].result));
}

// Through the sound service the dig's pitch is drawn first and the service's clip variant after it,
// from the same generator; muted effects skip only the variant. A run's later draws rest on that order.
TEST_F(PlayerDigTest, TheDigPitchIsDrawnBeforeTheSoundServicesVariant)
{
    engine::ToneDescription tone;
    const std::string key(Player::kDigSound);
    std::vector<SoundManager::SOUND> table{{key, {engine::AudioClip::Synthesize(key + "_a", tone, 8000),
                                                  engine::AudioClip::Synthesize(key + "_b", tone, 8000)}}};
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(table, std::vector<SoundManager::SOUND>{});
    Player& p = MakeHero();
    p.m_Effects = Player::DefaultEffects();
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "sounding");
        sound.StopSound(key);
        sound.m_SfxEnabled = muted ? 0 : 1;
        engine::RandomDrawRecorder draws;
        p.DigSFX();
        ASSERT_EQ(draws.Count(), muted ? 1 : 2);
        const engine::DrawRecord& pitch = draws.Draws()[0];
        EXPECT_EQ(pitch.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_FLOAT_EQ(static_cast<float>(pitch.b), 0.2f);
        if (muted) continue;
        const engine::DrawRecord& variant = draws.Draws()[1];
        EXPECT_EQ(variant.kind, engine::DrawKind::RANGE_INT);
        EXPECT_EQ(variant.b, 2.0);
        ASSERT_TRUE(sound.IsSoundPlaying(key));
        const std::string clip = key + (variant.result == 0.0 ? "_a" : "_b");
        const auto& sources = sound.AudioSources();
        const auto source = std::find_if(sources.begin(), sources.end(), [&](const engine::AudioSource* s) {
            return s && s->IsPlaying() && s->Clip() && s->Clip()->Name() == clip;
        });
        ASSERT_NE(source, sources.end());
        EXPECT_FLOAT_EQ((*source)->Pitch(), 0.9f + static_cast<float>(pitch.result));
    }
    sound.m_SfxEnabled = 1;
}

TEST_F(PlayerDigTest, TheSwingDigsOnceAtItsHitTimePlusOne)
{
    Player& p = MakeHero();
    Hold("down");
    StepFixed();
    int digEvents = 0;
    const engine::EventToken token = Player::OnDigEvent.Add([&] { ++digEvents; });
    p.LaunchDig(false, false);
    ASSERT_EQ(p.GetCurrentAnimation(), "dig down");
    const int hit = p.m_CurrentAttack.hitTime;
    std::vector<int> digSteps;
    for (int step = 0; step < 12; ++step) {
        const int before = digEvents;
        StepFixed();
        if (digEvents != before) digSteps.push_back(step);
    }
    Player::OnDigEvent.Remove(token);
    ASSERT_EQ(digSteps.size(), 1u);
    EXPECT_EQ(digSteps[0], hit + 1);
    EXPECT_EQ(SoundCount("player_air_swoosh"), 1) << "the swing sound at step 2";
}

// Dirt that holds (a locked room's floor) is not dug, and the hero is not carried down into its
// blocks either: cutting a block into its cells is no dig when none of them may go.
TEST_F(PlayerDigTest, DirtThatHoldsIsNeitherDugNorSunkInto)
{
    Player& p = MakeHero();
    ASSERT_TRUE(p.IsGrounded());
    for (DiggableTile* tile : room->level->m_DiggableTilesForInitialBorders) tile->m_Indestructible = true;
    const int before = room->DirtCount();
    const engine::Vec2 start = p.Position();
    int digEvents = 0;
    const engine::EventToken token = Player::OnDigEvent.Add([&] { ++digEvents; });
    EXPECT_FALSE(SwingAndDig("dig down"));
    EXPECT_FALSE(SwingAndDig("dig down"));
    Player::OnDigEvent.Remove(token);
    StepFixed(12);
    EXPECT_EQ(room->DirtCount(), before);
    EXPECT_EQ(digEvents, 0);
    EXPECT_NEAR(p.Position().y, start.y, 0.5f);
    EXPECT_FALSE(p.m_CurrentAttack.m_HasDug);
}

TEST_F(PlayerDigTest, ASwingWithoutARecordDigsNothing)
{
    Player& p = MakeHero();
    p.m_AttackDictionary.erase("dig down");
    engine::LogCapture log;
    Hold("down");
    StepFixed();
    const int before = room->DirtCount();
    p.LaunchDig(false, false);
    StepFixed(12);
    EXPECT_EQ(room->DirtCount(), before);
    EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "\"dig down\" has no record"));
}

} // namespace

namespace {
class PlayerSlamTest : public HeroDigTest {};

// The power dig cuts its way down through the dirt, slowed to the digging speed, and ends with the
// landing shake and sound on the room's floor, which it cannot dig.
TEST_F(PlayerSlamTest, ThePowerDigDigsDownThroughTheDirtAndEndsOnTheFloor)
{
    struct Case {
        bool superDownthrust;
        float digSpeed;
        float x;   // a fresh column of dirt each
    };
    for (const Case& c : {Case{false, -250.0f, 56.0f}, Case{true, -350.0f, 136.0f}}) {
        SCOPED_TRACE(c.superDownthrust);
        Player& p = MakeHero(c.x);
        sounds.clear();
        shakes.clear();
        const int dirtBefore = room->DirtCount();
        p.SPECIAL_MOVE_SUPER_DOWNTHRUST = c.superDownthrust;
        p.PlayAnimation("slam", true);
        ASSERT_EQ(p.UniqueState(), Player::SPECIAL_SLAM);
        std::vector<float> speeds;
        int steps = 0;
        for (; steps < 40 && p.UniqueState() == Player::SPECIAL_SLAM; ++steps) {
            StepFixed();
            speeds.push_back(p.m_Y_velocity_last);
        }
        EXPECT_EQ(p.UniqueState(), Player::DEFAULT) << "the floor ended it";
        EXPECT_LT(room->DirtCount(), dirtBefore - 5) << "a shaft was dug";
        EXPECT_LT(p.Position().y, -120.0f) << "the hero went down the shaft";
        EXPECT_NE(std::find(speeds.begin(), speeds.end(), c.digSpeed), speeds.end());
        EXPECT_GE(SoundCount("dig_dirt"), 3);
        EXPECT_EQ(SoundCount("player_land_slam"), 1);
        ASSERT_FALSE(shakes.empty());
        EXPECT_FLOAT_EQ(shakes.back().x, 0.0f);
        EXPECT_FLOAT_EQ(shakes.back().y, 14.0f);
        // Every fourth step of the digging shakes a little.
        const size_t digShakes = std::count_if(shakes.begin(), shakes.end(), [](engine::Vec2 s) { return s.y == 8.0f; });
        EXPECT_GE(digShakes, 2u);
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

// A slam step that digs ends its draws with the shake's x (every fourth step: 0 gives -1, 1 gives 0)
// and then the dig sound's pitch, 0.9 plus [0, 0.2], on the run's generator.
TEST_F(PlayerSlamTest, ItsShakeAndDigPitchDrawOnTheRunGenerator)
{
    struct Case {
        int timer;
        bool shakes;
        float x;   // a fresh column of dirt each
    };
    for (const Case& c : {Case{2, true, 56.0f}, Case{3, false, 136.0f}}) {
        SCOPED_TRACE(c.timer);
        Player& p = MakeHero(c.x);
        p.PlayAnimation("slam", true);
        ASSERT_EQ(p.UniqueState(), Player::SPECIAL_SLAM);
        p.Anim()->SetUniqueStateTimer(Player::SPECIAL_SLAM, c.timer);
        shakes.clear();
        pitches.clear();
        engine::RandomDrawRecorder draws;
        p.SlamStep();
        ASSERT_EQ(pitches.size(), 1u) << "it dug";
        const std::vector<engine::DrawRecord>& d = draws.Draws();
        ASSERT_GE(d.size(), c.shakes ? 2u : 1u);
        const engine::DrawRecord& pitch = d.back();
        EXPECT_EQ(pitch.kind, engine::DrawKind::RANGE_FLOAT);
        EXPECT_FLOAT_EQ(static_cast<float>(pitch.a), 0.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(pitch.b), 0.2f);
        EXPECT_FLOAT_EQ(pitches[0], 0.9f + static_cast<float>(pitch.result));
        const size_t digShakes = std::count_if(shakes.begin(), shakes.end(), [](engine::Vec2 s) { return s.y == 8.0f; });
        ASSERT_EQ(digShakes, c.shakes ? 1u : 0u);
        if (c.shakes) {
            const engine::DrawRecord& shake = d[d.size() - 2];
            EXPECT_EQ(shake.kind, engine::DrawKind::RANGE_INT);
            EXPECT_EQ(shake.a, 0.0);
            EXPECT_EQ(shake.b, 2.0);
            EXPECT_FLOAT_EQ(shakes.front().x, shake.result == 0.0 ? -1.0f : 0.0f);
        }
        engine::Destroy(&p.GetObject());
        StepFixed();
    }
}

TEST_F(PlayerSlamTest, WhilePreparingTheHeroHangsStill)
{
    Player& p = MakeHero();
    p.PlayAnimation("slam prepare", true);
    ASSERT_EQ(p.UniqueState(), Player::SPECIAL_SLAM);
    const int dirtBefore = room->DirtCount();
    StepFixed();
    EXPECT_EQ(p.Velocity().y, 0.0f);
    EXPECT_EQ(room->DirtCount(), dirtBefore);
    EXPECT_FLOAT_EQ(p.m_VazoviDigPos.y, p.Position().y - 15.0f);
}
} // namespace

namespace {
class PlayerDigMoveTest : public HeroDigTest {};

// A dig move carries the hero itself: neither ground detection may move him with the ground too.
TEST_F(PlayerDigMoveTest, ADigMoveSwitchesOffTheGroundCarry)
{
    Player& p = MakeHero();
    ASSERT_NE(p.PushDetection(), nullptr);
    p.Ground()->SetDisableMovingWithGround(false);
    p.PushDetection()->SetDisableMovingWithGround(false);
    const engine::Vec3 moved = p.DigMove({4.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(moved.x, 4.0f);
    EXPECT_TRUE(p.Ground()->DisableMovingWithGround());
    EXPECT_TRUE(p.PushDetection()->DisableMovingWithGround());
}

// Inside cell dirt a swing digs nothing but counts as digging, so a press soon after is kept.
TEST_F(PlayerDigMoveTest, InsideACellASwingCountsAsDigging)
{
    Player& p = MakeHero();
    p.SetState(Player::INSIDE_CELL, true);
    p.m_DigginInLastMove = false;
    EXPECT_FALSE(p.Dig(false, false, false, false, false));
    EXPECT_TRUE(p.m_DigginInLastMove);
}
} // namespace

namespace {
std::vector<engine::SceneObject*> s_FireSpreads;
} // namespace

// A flare razer landing on dry dirt sets the ground alight: the fire spread looks for burnable dirt
// from 20 below the landing effect (14 over the hero's feet), a cell either side and three up and
// down.
TEST_F(PlayerDigTest, AFlareRazerLandingOnDirtSpreadsFireUnderTheHero)
{
    Player& p = MakeHero();
    // After the room, whose terrain registers the plain fill.
    engine::Templates::Register(std::string(CircularFloodFill::kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        s_FireSpreads.push_back(&root);
        root.AddComponent<CircularFloodFill>();
    });
    s_FireSpreads.clear();
    p.FlareRazerLand();
    // Read before the frame ends: a fill that finds nothing to burn goes then.
    ASSERT_FALSE(s_FireSpreads.empty()) << "the dirt under the hero was looked at";
    const engine::Vec2 feet = p.Position();
    for (const engine::SceneObject* spread : s_FireSpreads) {
        const engine::Vec2 at = spread->Position2D();
        EXPECT_FLOAT_EQ(at.x, feet.x);
        EXPECT_FLOAT_EQ(at.y, feet.y + 14.0f - 20.0f);
    }
}
