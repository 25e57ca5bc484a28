/*
 * Checks a boulder that wobbles when its support goes, falls, lands and cracks under hits. Cases
 * place small tagged blocks under its three probes, run fixed steps and read its state; where hits
 * are the subject, blocks under all three keep it from falling. The broken state counts from 0 for
 * a whole boulder through 1 and 2, and the next hero hit destroys it. Services for gems, digging
 * and levels are replaced by recorders or fakes, which must be unhooked before the locals they
 * refer to end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HazardTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/motion/Shake.hpp"
#include "foundation/links/StageLink.hpp"
#include "terrain/hazards/BoulderWithGravity.hpp"
#include "terrain/objects/AddTileProperty.hpp"
#include "foundation/links/LinkLedger.hpp"

namespace {

constexpr float kProbeY = -17.0f;   // the probes' height under the boulder's centre
// Left, middle and right. The blocks are 6 wide and the probes 12 apart, so one block serves one
// probe and cases can choose probes by index.
constexpr float kProbeX[] = {-12.0f, 0.0f, 12.0f};

class BoulderTest : public HazardTest {
protected:
    // The template is placed at the origin and moved afterwards, then given its level by hand. The
    // flag picks the template with gems.
    BoulderWithGravity& Boulder(engine::Vec2 at, bool gems = false)
    {
        engine::SceneObject& o = Place(gems ? BoulderWithGravity::kGemTemplateName : BoulderWithGravity::kTemplateName, 0, 0);
        o.SetPosition(at);
        BoulderWithGravity& b = *o.GetComponent<BoulderWithGravity>();
        b.SetLevel(&level.terrain);
        return b;
    }
    // A small block of ground centred on a point.
    engine::SceneObject& Ground(engine::Vec2 at, const char* tag)
    {
        // The tag doubles as the object's name; \"wall\" and \"dirt\" are what the probes tell
        // apart.
        engine::SceneObject& o = world.CreateObject(tag);
        o.SetTag(tag);
        o.SetPosition(at);
        o.AddComponent<engine::BoxCollider>().SetSize({6.0f, 6.0f});
        return o;
    }
    static GroundHit HeroHit()
    {
        GroundHit hit;
        hit.byHero = true;
        return hit;
    }
    static constexpr engine::Vec2 kAt{64.0f, -48.0f};
};

// One wall is enough to hold the boulder, while dirt has to be under two probes. Dirt under a
// single probe lets it fall as if nothing were there.
TEST_F(BoulderTest, ProbesDecideWhetherItFalls)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> ground;   // probe index, tag
        bool falls;
    };
    const Case cases[] = {
        {"nothing under it", {}, true},
        {"dirt at one probe", {{1, "dirt"}}, true},
        {"dirt at two probes", {{0, "dirt"}, {2, "dirt"}}, false},
        {"a wall at one probe", {{2, "wall"}}, false},
        {"dirt and a wall", {{0, "dirt"}, {1, "wall"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::SceneObject*> made;
        for (auto [probe, tag] : c.ground) made.push_back(&Ground({kAt.x + kProbeX[probe], kAt.y + kProbeY}, tag));
        BoulderWithGravity& b = Boulder(kAt);
        // One step more than the wobble, so a boulder that can fall has begun to.
        StepFixed(BoulderWithGravity::kWobbleFrames + 1);
        EXPECT_EQ(b.IsFalling(), c.falls);
        engine::Destroy(&b.GetObject());
        for (engine::SceneObject* o : made) engine::Destroy(o);
        // Lets the destroyed boulder and blocks go before the next case uses the same place.
        StepFixed(1);
    }
}

// The six steps with the wall present (five, then the one in which it is removed) don't count: 10
// + 19 + 1 = 30. Losing support again resumes the count and does not restart it.
TEST_F(BoulderTest, WobblesThirtyStepsAndKeepsTheCountWhileHeld)
{
    BoulderWithGravity& b = Boulder(kAt);
    StepFixed(10);
    EXPECT_EQ(b.WarningTimer(), 10);
    EXPECT_NE(b.GetObject().Position().x, kAt.x) << "it wobbles";
    engine::SceneObject& wall = Ground({kAt.x, kAt.y + kProbeY}, "wall");
    StepFixed(5);
    EXPECT_EQ(b.WarningTimer(), 10) << "held again: the count waits";
    // While held, the boulder returns to its exact resting x and keeps no wobble offset.
    EXPECT_FLOAT_EQ(b.GetObject().Position().x, kAt.x);
    engine::Destroy(&wall);
    StepFixed(1);   // the wall goes at the end of this frame
    EXPECT_EQ(b.WarningTimer(), 10);
    StepFixed(19);
    EXPECT_EQ(b.WarningTimer(), 29);
    EXPECT_FALSE(b.IsFalling());
    StepFixed(1);
    EXPECT_TRUE(b.IsFalling()) << "thirty wobble steps in all";
}

// Checked on both sides of the limit: below it after 13 steps, equal to it after 14, and still
// equal after five more, so the speed is capped.
TEST_F(BoulderTest, FallReachesTopSpeedAfterFourteenSteps)
{
    BoulderWithGravity& b = Boulder(kAt);
    StepFixed(BoulderWithGravity::kWobbleFrames);
    ASSERT_TRUE(b.IsFalling());
    StepFixed(13);
    EXPECT_LT(b.FallSpeed(), BoulderWithGravity::kMaxFallSpeed);
    StepFixed(1);
    EXPECT_FLOAT_EQ(b.FallSpeed(), BoulderWithGravity::kMaxFallSpeed);
    StepFixed(5);
    EXPECT_FLOAT_EQ(b.FallSpeed(), BoulderWithGravity::kMaxFallSpeed);
}

TEST_F(BoulderTest, LandingSnapsDownOntoTheEightUnitGridAndCracks)
{
    BoulderWithGravity& b = Boulder({kAt.x, 0.0f});
    StepFixed(BoulderWithGravity::kWobbleFrames + 2);
    ASSERT_TRUE(b.IsFalling());
    // Moved by hand to a height off the grid, so the result doesn't depend on how far it has
    // fallen. From -37 it settles 3 units lower at -40, which is 5 * 8.
    b.GetObject().SetPosition(engine::Vec2{kAt.x, -37.0f});
    Ground({kAt.x, -37.0f + kProbeY}, "wall");
    StepFixed(1);
    EXPECT_FALSE(b.IsFalling());
    EXPECT_FLOAT_EQ(b.RestingHeight(), -40.0f);
    EXPECT_FLOAT_EQ(b.GetObject().Position().y, -40.0f);
    EXPECT_EQ(b.BrokenState(), 1) << "a whole boulder cracks as it lands";
}

// The hits of a case all arrive between two steps, so each counts without any waiting time. Two
// leave the boulder cracked, the third breaks it, and with the buff the first one does.
TEST_F(BoulderTest, ThreeHeroHitsBreakItAndTheBuffBreaksItAtOnce)
{
    struct Case {
        bool breaksHardDirt;
        int hits;
        bool gone;
    };
    const Case cases[] = {{false, 2, false}, {false, 3, true}, {true, 1, true}};
    int column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hits << " hits" << (c.breaksHardDirt ? " with the buff" : ""));
        // Boulders stand 48 apart. Their blocks reach 15 to either side of the centre (12 + 3), so
        // a survivor or its blocks can't disturb the next case.
        const engine::Vec2 at{kAt.x + 48.0f * column++, kAt.y};
        for (float x : kProbeX) Ground({at.x + x, at.y + kProbeY}, "wall");
        BoulderWithGravity& b = Boulder(at);
        StepFixed(1);
        // A handle is used because the object may be gone after the steps below; it then gives
        // null where a plain reference would dangle.
        engine::Handle<engine::SceneObject> object(&b.GetObject());
        GroundHit hit = HeroHit();
        hit.heroBreaksHardDirt = c.breaksHardDirt;
        for (int i = 0; i < c.hits; ++i) b.Hit(hit);
        EXPECT_TRUE(object.Get()) << "it breaks on the next step";
        StepFixed(2);
        EXPECT_EQ(!object.Get(), c.gone);
    }
}

// A crack throws 5 debris pieces on the run's generator, five draws each: the variant (0 to 4), x and
// y in [-16, 16], speed x in [-50, 50] and speed y in [90, 250].
TEST_F(BoulderTest, CrackDebrisDrawsOnTheRunGenerator)
{
    for (float x : kProbeX) Ground({kAt.x + x, kAt.y + kProbeY}, "wall");
    BoulderWithGravity& b = Boulder(kAt);
    // Runs before the recorder exists, so draws made while the boulder settles are not counted.
    StepFixed(1);
    struct Range {
        engine::DrawKind kind;
        double lo, hi;
    };
    // One piece's draws in order. The upper end of the integer range is excluded, so 0 to 5 yields
    // the variants 0 to 4.
    const Range piece[] = {
        {engine::DrawKind::RANGE_INT, 0, 5},        {engine::DrawKind::RANGE_FLOAT, -16, 16},
        {engine::DrawKind::RANGE_FLOAT, -16, 16},   {engine::DrawKind::RANGE_FLOAT, -50, 50},
        {engine::DrawKind::RANGE_FLOAT, 90, 250},
    };
    engine::RandomDrawRecorder draws;
    b.Hit(HeroHit());
    ASSERT_EQ(b.BrokenState(), 1);
    ASSERT_EQ(draws.Count(), 5 * 5);
    // Draw i belongs to piece i / 5 and is that piece's entry i % 5; draw 7, for instance, is the
    // second piece's y. An added, missing or reordered draw would shift the shared random sequence
    // for whatever draws next.
    for (int i = 0; i < draws.Count(); ++i) {
        const engine::DrawRecord& d = draws.Draws()[static_cast<size_t>(i)];
        EXPECT_EQ(d.kind, piece[i % 5].kind) << i;
        EXPECT_EQ(d.a, piece[i % 5].lo) << i;
        EXPECT_EQ(d.b, piece[i % 5].hi) << i;
    }
}

// No pay on the first hit, 6 to 9 on the second and 12 to 19 on the third, times the tier. At tier
// 2 that is 12 to 18 and then 24 to 38.
TEST_F(BoulderTest, GemBoulderPaysOnTheSecondHitAndOnBreakingScaledByTier)
{
    for (float tier : {1.0f, 2.0f}) {
        LinkLedger::Reset();   // each case fills the links again
        SCOPED_TRACE(tier);
        gems.clear();
        RecordGems();
        GroundObjectLinks::Services().simpleGemModFromTier = [tier] { return tier; };
        for (float x : kProbeX) Ground({kAt.x + x, kAt.y + kProbeY}, "wall");
        BoulderWithGravity& b = Boulder(kAt, true);
        StepFixed(1);
        b.Hit(HeroHit());
        EXPECT_TRUE(gems.empty());
        b.Hit(HeroHit());
        ASSERT_EQ(gems.size(), 1u);
        EXPECT_GE(gems[0].value, static_cast<int>(6 * tier));
        EXPECT_LE(gems[0].value, static_cast<int>(9 * tier));
        // The gem appears 20 units above the boulder's centre.
        EXPECT_FLOAT_EQ(gems[0].position.y, b.GetObject().Position().y + 20.0f);
        // The breaking hit pays at once, before the steps in which the boulder goes away.
        b.Hit(HeroHit());
        ASSERT_EQ(gems.size(), 2u);
        EXPECT_GE(gems[1].value, static_cast<int>(12 * tier));
        EXPECT_LE(gems[1].value, static_cast<int>(19 * tier));
        // Gives the broken boulder time to disappear before the next tier places one on the same
        // spot.
        StepFixed(2);
    }
}

TEST_F(BoulderTest, ItsOwnFallingDigAndEnemyKillersLeaveItWhole)
{
    for (float x : kProbeX) Ground({kAt.x + x, kAt.y + kProbeY}, "wall");
    BoulderWithGravity& b = Boulder(kAt);
    StepFixed(1);
    GroundHit own;
    own.fromDigging = true;
    // Digging that names the boulder itself as its source is ignored; otherwise the dig under its
    // own fall would crack it.
    own.hitObject = &b.GetObject();
    b.Hit(own);
    engine::SceneObject& killer = world.CreateObject("saw");
    killer.SetTag("kill enemies");
    GroundHit enemyHit;
    enemyHit.hitObject = &killer;
    b.Hit(enemyHit);
    EXPECT_EQ(b.BrokenState(), 0);
    // The object and its tag stay the same, so the name alone turns an ignored hit into one that
    // counts. That hit moves the state from 0 straight to 2, where a hero's plain hit gives 1.
    killer.SetName("explosion trigger 1");
    b.Hit(enemyHit);
    EXPECT_EQ(b.BrokenState(), 2) << "an explosion breaks it at once";
}

// The hero's phasing form wears it down a crack at a time, as the shovel does, even when its
// touch carries an enemy killer's tag.
TEST_F(BoulderTest, ThePhasingFormCracksItAStepAtATime)
{
    for (float x : kProbeX) Ground({kAt.x + x, kAt.y + kProbeY}, "wall");
    BoulderWithGravity& b = Boulder(kAt);
    StepFixed(1);
    engine::SceneObject& form = world.CreateObject("PhasingDelvar");
    form.SetTag("kill enemies");
    GroundHit touch;
    touch.hitObject = &form;
    // This flag decides over the tag: the same tag without it leaves the boulder whole, as the
    // case above shows, while here each touch adds one crack.
    touch.phasingForm = true;
    b.Hit(touch);
    EXPECT_EQ(b.BrokenState(), 1) << "one crack, not broken at once";
    b.Hit(touch);
    EXPECT_EQ(b.BrokenState(), 2);
}

// The stage's view: its current level.
class CurrentLevelStage final : public IStageLink {
public:
    TimeScaleBypass::FreezeList& FreezeList() override { return freezes; }
    bool IsPaused() const override { return false; }
    void AddContinuousResetObject(engine::SceneObject&) override {}
    void RemoveContinuousResetObject(engine::SceneObject&) override {}
    ILevelLink* CurrentLevel() const override { return current; }
    TimeScaleBypass::FreezeList freezes;
    // Not owned. The level set here has to outlive the time the stage is installed.
    ILevelLink* current = nullptr;
};

// One recorded call of the dig service. The pointers are kept to be compared with the expected
// level and boulder.
struct BoulderDig {
    const ITerrainLevel* level;
    engine::Vec2 centre;
    engine::Vec2 size;
    uint32_t mask;
    int puffs;
    const engine::SceneObject* by;
};

// Its hollow and the strip under its fall are dug as a hazard digs (dust puffs, hits on what lies
// in the dirt, buried pickups freed), by the boulder itself; the strip in the stage's current level.
TEST_F(BoulderTest, ItDigsItsHollowAndItsFallAsAHazardInTheStagesLevel)
{
    std::vector<BoulderDig> digs;
    // Records the request and returns a blank outcome without digging, so the level's cells stay
    // as they are.
    HazardLinks::Services().digBoxBy = [&](ITerrainLevel& l, engine::Vec2 c, engine::Vec2 size, uint32_t mask, int puffs,
                                           engine::SceneObject& by) {
        digs.push_back({&l, c, size, mask, puffs, &by});
        return HazardServices::DigOutcome{};
    };
    FakeTerrainLevel below(world, 12, 8, {0.0f, -128.0f});
    CurrentLevelStage stage;
    stage.current = &below;
    StageLink::Install(&stage);
    BoulderWithGravity& b = Boulder(kAt);
    // The first step digs the hollow, a square of 28, even before the boulder has started to fall.
    StepFixed(1);
    ASSERT_EQ(digs.size(), 1u);
    EXPECT_EQ(digs[0].level, &level.terrain) << "the hollow, in its own level";
    EXPECT_FLOAT_EQ(digs[0].size.x, 28.0f);
    EXPECT_FLOAT_EQ(digs[0].size.y, 28.0f);
    StepFixed(BoulderWithGravity::kWobbleFrames);
    ASSERT_TRUE(b.IsFalling());
    ASSERT_GE(digs.size(), 2u);
    // The latest dig is the strip. The boulder still lies in its own level at this height, so only
    // the stage's current level can explain the target.
    const BoulderDig& fall = digs.back();
    EXPECT_EQ(fall.level, &below) << "the strip, in the stage's current level";
    EXPECT_FLOAT_EQ(fall.size.x, 24.0f);
    EXPECT_FLOAT_EQ(fall.size.y, 2.0f);
    // The strip lies at the boulder's height plus its present fall speed, then 14 lower, which is
    // half the hollow's 28.
    EXPECT_FLOAT_EQ(fall.centre.y, b.GetObject().Position().y + b.FallSpeed() - 14.0f);
    for (const BoulderDig& d : digs) {
        EXPECT_EQ(d.mask, 0u);
        EXPECT_GE(d.puffs, 3);
        EXPECT_EQ(d.by, &b.GetObject());
    }
    // The stage is a local, so it is uninstalled before it goes out of scope.
    StageLink::Uninstall(&stage);
}

// Landing in the level below, its stamp takes that level, where it lies now.
TEST_F(BoulderTest, LandingStampsTheLevelItLiesIn)
{
    FakeTerrainLevel below(world, 12, 8, {0.0f, -128.0f});
    // Heights down to -128 have no level here and those under it give the lower one, so the stamp
    // can match it only if looked up at the landing place.
    StageLink::SetLevelLocator([&](engine::Vec2 p) -> ILevelLink* { return p.y < -128.0f ? &below : nullptr; });
    BoulderWithGravity& b = Boulder({kAt.x, 0.0f});
    StepFixed(BoulderWithGravity::kWobbleFrames + 2);
    ASSERT_TRUE(b.IsFalling());
    // Puts the boulder 37 units below the top of the lower level, with a wall under its middle
    // probe so that the next step lands it.
    b.GetObject().SetPosition(engine::Vec2{kAt.x, -165.0f});
    Ground({kAt.x, -165.0f + kProbeY}, "wall");
    StepFixed(1);
    ASSERT_FALSE(b.IsFalling());
    ASSERT_NE(b.m_AddTileProperty, nullptr);
    EXPECT_EQ(b.m_AddTileProperty->m_Level, &below) << "the stamp goes to the level below";
    // The locator refers to a local level, so it is removed before that level ends.
    StageLink::SetLevelLocator(nullptr);
    engine::Destroy(&b.GetObject());   // its stamp leaves the level below before that goes
    StepFixed(1);
}

// The second crack shakes its picture (6 across, 1 up, speed 1.4, decay 0.87); the boulder stays put.
TEST_F(BoulderTest, TheSecondCrackShakesItsPicture)
{
    for (float x : kProbeX) Ground({kAt.x + x, kAt.y + kProbeY}, "wall");
    BoulderWithGravity& b = Boulder(kAt);
    StepFixed(1);
    // The shake sits on the picture's object, so shaking moves the picture and leaves the
    // boulder's own position, which its probes depend on, alone.
    const Shake* shake = b.m_SpriteRenderer->GetObject().GetComponent<Shake>();
    ASSERT_NE(shake, nullptr);
    ASSERT_NE(&b.m_SpriteRenderer->GetObject(), &b.GetObject()) << "the picture is an object of its own";
    b.Hit(HeroHit());
    EXPECT_FALSE(shake->IsShaking()) << "not on the first crack";
    b.Hit(HeroHit());
    EXPECT_TRUE(shake->IsShaking());
    // Six across to one up, at most its first size (the shake may have ticked once already).
    EXPECT_FLOAT_EQ(shake->XShake() / shake->YShake(), 6.0f);
    // The lower bound allows for one decay: 6 * 0.87 = 5.22.
    EXPECT_LE(shake->XShake(), 6.0f);
    EXPECT_GE(shake->XShake(), 6.0f * 0.87f);
    EXPECT_FLOAT_EQ(shake->GetSpeed(), 1.4f);
    // Taken once the shake is running; after three more steps the boulder's x must be the same.
    const engine::Vec3 at = b.GetObject().Position();
    StepFixed(3);
    EXPECT_FLOAT_EQ(b.GetObject().Position().x, at.x);
}

} // namespace
