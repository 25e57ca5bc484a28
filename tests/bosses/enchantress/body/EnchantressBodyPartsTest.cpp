// The enchantress's small parts: the diggers' cadence and switch-off, the dirt kept under her head
// (also when its rectangle grows), the hand's claw/drill transitions and hurt areas, and the
// foreground tentacle's height limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "bosses/enchantress/Enchantress.hpp"
#include "bosses/enchantress/body/EnchantressBreath.hpp"
#include "bosses/enchantress/body/EnchantressForegroundTentacle.hpp"
#include "bosses/enchantress/body/EnchantressHand.hpp"
#include "bosses/enchantress/body/EnchantressPreventDiggingUnderHead.hpp"
#include "bosses/enchantress/body/EnchantressSuckDirt.hpp"
#include "bosses/enchantress/crystals/FloatingCrystal.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/assets/PoolTestSupport.hpp"
#include "enemies/air/cannon/DigConstantly.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "player/hero/DigTestSupport.hpp"
#include "stage/LevelTracking.hpp"

namespace {

// WIDTH and HEIGHT are half sizes, so the view reaches 240 to either side of the given point and
// 135 above and below it.
CameraController& CameraAt(engine::World& world, engine::Vec3 at)
{
    engine::SceneObject& cam = world.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>();
    CameraController& camera = cam.AddComponent<CameraController>();
    camera.WIDTH = 240.0f;
    camera.HEIGHT = 135.0f;
    cam.SetPosition(at);
    return camera;
}

class DiggerTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The room comes first: the camera and stage set up below may already have been made along
        // with it, and are then reused.
        room = std::make_unique<digtest::DirtRoom>(world, "dirt_field.xml");
        if (!CameraController::Instance()) CameraAt(world, {96.0f, -80.0f, 0.0f});
        CameraController& cam = *CameraController::Instance();
        cam.WIDTH = 240.0f;
        cam.HEIGHT = 135.0f;
        cam.GetObject().SetPosition({96.0f, -80.0f, 0.0f});
        // The diggers' trackers find the room among the stage's levels.
        StageController& stage = *StageController::Instance();
        // The level is added only if it is not listed yet, so it never stands there twice.
        if (std::find(stage.levels.begin(), stage.levels.end(), room->level) == stage.levels.end()) stage.levels.push_back(room->level);
    }
    // The settings are filled in after the component is added, so a caller must not step the world
    // before this returns. The tracker sits on the same object and is handed over by pointer.
    DigConstantly& Digger(engine::Vec3 at, int frequency, int offset)
    {
        engine::SceneObject& o = room->scene->CreateObject("digger");
        o.SetPosition(at);
        TrackCurrentLevel& track = o.AddComponent<TrackCurrentLevel>();
        DigConstantly& dig = o.AddComponent<DigConstantly>();
        dig.trackCurrentLevel = &track;
        dig.digInACircle = true;
        dig.digRadius = 6.0f;
        dig.digFrequency = frequency;
        dig.digFrequencyOffset = offset;
        return dig;
    }
    int StageStep() const { return StageController::Instance()->Timer(); }
    // Runs until the stage step reaches `until`, noting the steps on which a dig was tried.
    std::vector<int> DigSteps(DigConstantly& dig, int until)
    {
        std::vector<int> steps;
        while (StageStep() < until) {
            const int before = dig.EmptyDigs();
            const bool wasDigging = dig.IsDigging();
            StepFixed(1);
            // A try shows as a change in the miss count or in the digging flag. One that cuts dirt
            // while already digging with no misses would change neither, so this suits a digger in
            // open space, where each try adds a miss.
            if (dig.EmptyDigs() != before || dig.IsDigging() != wasDigging) steps.push_back(StageStep());
        }
        return steps;
    }
    // As a member of the fixture it is destroyed before the base class and the world it was built
    // in.
    std::unique_ptr<digtest::DirtRoom> room;
};

TEST_F(DiggerTest, ACircleDiggerTriesOnlyOnItsStepsOfTheCycle)
{
    ASSERT_NE(StageController::Instance(), nullptr);
    // In the open row: every try finds nothing and counts a miss.
    DigConstantly& dig = Digger(digtest::CellCentre(10, 2), 10, 5);
    // One step runs before the counting starts, so the digger's first step lies outside the range
    // compared.
    StepFixed(1);
    const int start = StageStep();
    std::vector<int> expected;
    for (int s = start + 1; s <= start + 30; ++s) {
        // With an offset of 5, step 15 qualifies because 15 + 5 = 20 divides by 10, while step 10
        // gives 15 and does not.
        if ((s + 5) % 10 == 0) expected.push_back(s);
    }
    EXPECT_EQ(DigSteps(dig, start + 30), expected);
    // Any 30 steps in a row hold exactly three tries at a frequency of 10, wherever the count
    // began.
    EXPECT_EQ(expected.size(), 3u);
    for (int s : expected) EXPECT_EQ(s % 10, 5) << "an offset of 5 digs on steps 5, 15, 25";
}

TEST_F(DiggerTest, DiggingLastsThroughTwoEmptyTriesAndEndsOnTheThird)
{
    DigConstantly& dig = Digger(digtest::CellCentre(10, 10), 10, 0);
    const int dirtBefore = room->DirtCount();
    std::vector<bool> digging;
    std::vector<int> misses;
    // The header has no increment: tries goes up only on steps that divide by 10, and the steps
    // between are used to check that nothing changes.
    for (int tries = 0; tries < 5;) {
        const int before = dig.EmptyDigs();
        const bool was = dig.IsDigging();
        StepFixed(1);
        if (StageStep() % 10 != 0) {
            EXPECT_EQ(dig.EmptyDigs(), before);
            EXPECT_EQ(dig.IsDigging(), was);
            continue;
        }
        ++tries;
        digging.push_back(dig.IsDigging());
        misses.push_back(dig.EmptyDigs());
    }
    EXPECT_LT(room->DirtCount(), dirtBefore);
    // The first try cuts the hole; then the same spot holds nothing.
    EXPECT_EQ(digging, (std::vector<bool>{true, true, true, false, false}));
    // The cut leaves the count at 0. Misses 1 and 2 keep the digging flag up and miss 3 drops it,
    // while the count itself goes on to 4.
    EXPECT_EQ(misses, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(DiggerTest, SwitchedOffItDigsOnceMoreThenGoesInactiveOnTheNextStep)
{
    DigConstantly& dig = Digger(digtest::CellCentre(10, 2), 10, 0);
    while (StageStep() % 10 != 5) StepFixed(1);
    // Asked for in the middle of a cycle, five steps before the next dig, so that a switch-off
    // that did not wait for the dig would show.
    dig.DisableAfterNextDigStep();
    while (StageStep() % 10 != 9) StepFixed(1);
    const int misses = dig.EmptyDigs();
    StepFixed(1);   // the dig step
    EXPECT_EQ(dig.EmptyDigs(), misses + 1) << "the step it was switched off still digs";
    // The dig step itself leaves the object active. It goes inactive one step later, so both steps
    // have to be checked.
    EXPECT_TRUE(dig.GetObject().ActiveSelf());
    StepFixed(1);
    EXPECT_FALSE(dig.GetObject().ActiveSelf());
    // Enabled again, no switch-off is pending.
    dig.GetObject().SetActive(true);
    // Enabling must clear both stages of the switch-off. A leftover flag would turn the digger off
    // again soon after it came back.
    EXPECT_FALSE(dig.disableNextFrame);
    EXPECT_FALSE(dig.disableAfterNextDigStep);
    EXPECT_FALSE(dig.IsDigging());
}

TEST_F(DiggerTest, OutOfViewNothingIsDug)
{
    CameraController::Instance()->GetObject().SetPosition({2000.0f, 2000.0f, 0.0f});
    // At frequency 1 every step is a dig step, so the five steps below would be five tries if the
    // view did not matter.
    DigConstantly& dig = Digger(digtest::CellCentre(10, 10), 1, 0);
    const int dirt = room->DirtCount();
    StepFixed(5);
    EXPECT_EQ(room->DirtCount(), dirt);
    EXPECT_FALSE(dig.IsDigging());
    CameraController::Instance()->GetObject().SetPosition({96.0f, -80.0f, 0.0f});
    // The same digger cuts on its first step back in view, which shows that the view alone had
    // held it.
    StepFixed(1);
    EXPECT_LT(room->DirtCount(), dirt) << "back in view it digs";
}

class DirtProtectionTest : public DiggerTest {
protected:
    // The x range is centred on the guard's own object and rangeX is its full width, so 28 reaches
    // 14 to each side. The height comes from two child markers, which move along with the guard.
    EnchantressPreventDiggingUnderHead& Protector(float x, float rangeX, float top, float bottom)
    {
        engine::SceneObject& o = room->scene->CreateObject("guard");
        o.SetPosition({x, 0.0f, 0.0f});
        engine::SceneObject& t = o.CreateChild("top");
        t.SetPosition({x, top, 0.0f});
        engine::SceneObject& b = o.CreateChild("bottom");
        b.SetPosition({x, bottom, 0.0f});
        EnchantressPreventDiggingUnderHead& p = o.AddComponent<EnchantressPreventDiggingUnderHead>();
        p.m_Origin = &o;
        p.m_MaxHeightMustBeCovered = &t;
        p.m_MinHeightMustBeCovered = &b;
        p.m_RangeX = rangeX;
        return p;
    }
    // Reads the marks from the grid itself and not from the protector's own list, so a mark left
    // behind by mistake would be found too.
    std::set<std::pair<int, int>> Marked() const
    {
        std::set<std::pair<int, int>> out;
        TileGrid& g = room->Grid();
        for (int y = 0; y < g.Height(); ++y) {
            for (int x = 0; x < g.Width(); ++x) {
                const DiggableTile* c = g.GetDiggableTile(x, y, true);
                if (c && c->m_Indestructible) out.insert({x, y});
            }
        }
        return out;
    }
    // Both ends are included: 2 to 6 by 5 to 8 is 5 * 4 = 20 cells.
    static std::set<std::pair<int, int>> Cells(int x0, int x1, int y0, int y1)
    {
        std::set<std::pair<int, int>> out;
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) out.insert({x, y});
        }
        return out;
    }
};

TEST_F(DirtProtectionTest, TheRectangleRunsFromItsTopLeftCellAndIsLaidAgainEachTime)
{
    // x 36 ± 14 snaps out to 16..56 (cells 2..6); y -44..-68 snaps to -40..-72 (rows 5..8).
    EnchantressPreventDiggingUnderHead& p = Protector(36.0f, 28.0f, -44.0f, -68.0f);
    EXPECT_EQ(p.GetMinX(), 16);
    EXPECT_EQ(p.GetMaxX(), 56);
    EXPECT_EQ(p.GetMaxY(), -40);
    EXPECT_EQ(p.GetMinY(), -72);
    // Without Init this call must leave the grid as it is; the same call marks the cells once Init
    // has run.
    p.UpdateIndestructibleTiles(&room->Grid());
    EXPECT_TRUE(Marked().empty()) << "nothing before Init";
    p.Init();
    p.UpdateIndestructibleTiles(&room->Grid());
    EXPECT_EQ(Marked(), Cells(2, 6, 5, 8));
    p.UpdateIndestructibleTiles(&room->Grid());
    // The second call in a row adds nothing: the count stays at 5 * 4 = 20 instead of becoming 40.
    EXPECT_EQ(p.NumTilesBeingModified(), 20) << "marks are laid only after a reset";
    p.GetObject().SetPosition({100.0f, 0.0f, 0.0f});
    // The reset takes the old marks away and lets the next update lay new ones. The move of 64 is
    // eight cells of 8, so columns 2 to 6 become 10 to 14.
    p.ResetTiles();
    p.UpdateIndestructibleTiles(&room->Grid());
    EXPECT_EQ(Marked(), Cells(10, 14, 5, 8)) << "the rectangle follows its origin";
    p.SetEnabled(false);
    EXPECT_TRUE(Marked().empty()) << "disabling clears the marks";
}

TEST_F(DirtProtectionTest, ARectangleThatGrowsAfterInitIsMarkedInFull)
{
    // The first size is small: x 44 to 52 snaps out to 40 to 56, two columns, and y -40 to -48 is
    // a single row.
    EnchantressPreventDiggingUnderHead& p = Protector(48.0f, 8.0f, -40.0f, -48.0f);
    p.Init();
    const size_t small = p.Capacity();
    // Far more than the two spare cells per side the first size allowed for.
    p.m_RangeX = 96.0f;
    // The rectangle now spans x 0 to 96 and y -40 to -120, which is 12 columns by 10 rows: 120
    // cells instead of 2. Of these, 100 are dirt and can be marked.
    p.m_MinHeightMustBeCovered->SetPosition({48.0f, -120.0f, 0.0f});
    p.ResetTiles();
    p.UpdateIndestructibleTiles(&room->Grid());
    EXPECT_EQ(Marked(), Cells(2, 11, 5, 14)) << "columns 0 and 1 are wall, not dirt";
    EXPECT_GT(p.Capacity(), small);
    // However far the rectangle grows, the number of tiles in use must stay within the storage set
    // aside for them.
    EXPECT_LE(static_cast<size_t>(p.NumTilesBeingModified()), p.Capacity());
    p.ResetTiles();
    EXPECT_TRUE(Marked().empty()) << "every mark, also those past the first size, is cleared";
}

TEST_F(DirtProtectionTest, AProtectedCellResistsADiggerInTheSameStep)
{
    // x 72 to 96 and y -72 to -96 are cells 9 to 11 both ways. The guarded digger stands on the
    // middle cell, the other one three columns outside.
    EnchantressPreventDiggingUnderHead& p = Protector(84.0f, 24.0f, -72.0f, -96.0f);
    p.Init();
    p.UpdateIndestructibleTiles(&room->Grid());
    DigConstantly& guarded = Digger(digtest::CellCentre(10, 10), 1, 0);
    DigConstantly& open = Digger(digtest::CellCentre(14, 10), 1, 0);
    StepFixed(2);
    // Rules out that the dirt survived merely because its digger had been switched off.
    ASSERT_TRUE(guarded.GetObject().ActiveSelf());
    EXPECT_TRUE(room->IsDirt(10, 10));
    EXPECT_FALSE(room->IsDirt(14, 10)) << "outside the rectangle the same dig cuts";
    EXPECT_TRUE(open.IsDigging());
}

class HandTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        // The template has to be registered before it can be instantiated two lines further down.
        Enchantress::RegisterTemplate();
        CameraAt(world, {264.0f, -200.0f, 0.0f});
        root = &engine::Templates::Instantiate(Enchantress::kTemplate, {264.0f, -200.0f, 0.0f});
        RunFrame(0.02);
    }
    EnchantressHand& Hand(const char* arm)
    {
        // Both hands are called "hand", so the arm's name is what tells them apart.
        EnchantressHand* h = root->FindChild(arm)->FindChild("hand")->GetComponent<EnchantressHand>();
        EXPECT_NE(h, nullptr);
        return *h;
    }
    // Points to an object that belongs to the world; the fixture does not own it.
    engine::SceneObject* root = nullptr;
};

TEST_F(HandTest, TheHandGoesThroughItsTransitionsAndArmsTheMatchingHurtArea)
{
    struct Case {
        const char* from;
        const char* asked;
        const char* plays;
        bool claw;
        bool drill;
    };
    // The in-between animation plays only on the way to the opposite idle: "suck open" counts as
    // open and "attack drill" as drill. Charging, launching and sucking start at once, even from
    // the other shape, and "charge drill" to "idle drill" stays within one shape.
    const Case cases[] = {
        {"idle open", "idle drill", "open to drill", false, true},
        {"suck open", "idle drill", "open to drill", false, true},
        {"idle drill", "idle open", "ridur to open", true, false},
        {"attack drill", "idle open", "ridur to open", true, false},
        {"charge drill", "idle drill", "idle drill", false, true},
        {"idle open", "idle open", "idle open", true, false},
        {"idle open", "charge drill", "charge drill", false, true},
        {"idle drill", "launch open", "launch open", true, false},
        {"idle open", "suck open", "suck open", true, false},
    };
    EnchantressHand& hand = Hand("left arm");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.asked);
        hand.m_Animated->PlayAnimation(c.from, true);
        hand.UpdateHandAnim(c.asked, false, E_ClawAttack::ATTACK::LEFT_SIDE);
        EXPECT_EQ(hand.m_Animated->GetCurrentAnimation(), c.plays);
        // The hurt area follows the shape asked for, not the one on screen: it has already
        // switched while "open to drill" is still playing.
        EXPECT_EQ(hand.m_AttackTriggerOpen->ActiveSelf(), c.claw);
        EXPECT_EQ(hand.m_AttackTriggerRidur->ActiveSelf(), c.drill);
        // Comparing two truth values also checks that the timer stays at 0 for the other rows. The
        // sucking row comes last, so its timer does not run on into another row.
        EXPECT_EQ(hand.m_SuckDirtTimer > 0.0f, std::string(c.asked) == "suck open");
    }
}

TEST_F(HandTest, RandomStartsOfEitherHandNeverRepeatAFrame)
{
    // The hands take turns because the last random frame is shared between them: neither may start
    // on the frame the other one has just used.
    EnchantressHand* hands[] = {&Hand("left arm"), &Hand("right arm")};
    int last = -1;
    for (int i = 0; i < 200; ++i) {
        EnchantressHand& h = *hands[i % 2];
        h.UpdateHandAnim("idle open", true, E_ClawAttack::ATTACK::None);
        const int f = h.m_Animated->GetCurrentFrame();
        // An assert and not an expect, so a broken rule stops at the first repeat instead of
        // failing up to 200 times.
        ASSERT_NE(f, last) << "start " << i;
        ASSERT_GE(f, 0);
        ASSERT_LT(f, h.m_Animated->CurrentAnimation().FrameCount());
        EXPECT_EQ(EnchantressHand::lastRandomFrame, f);
        last = f;
    }
}

TEST_F(HandTest, ATentacleHangingFromHerNeverRisesAboveItsLimit)
{
    // On its first step it went to hang from the camera, in the view's bottom corner of its side.
    EnchantressForegroundTentacle* t = nullptr;
    // The search starts at the camera, not at the body, because that is where the tentacles hang
    // by now.
    for (EnchantressForegroundTentacle* each : CameraController::Instance()->GetObject().GetComponentsInChildren<EnchantressForegroundTentacle>()) {
        if (each->m_Side == EnchantressArm::Side::LEFT) t = each;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->GetObject().LocalPosition().x, -CameraController::Instance()->WIDTH);
    t->PinToEnchantress(-30.0f);
    ASSERT_EQ(t->GetParentType(), EnchantressForegroundTentacle::PARENT_TYPE::ENCHANTRESS);
    // A fraction of 1 would go the whole way to 100 at once, so ending at -30 shows the limit at
    // work and not a lerp that is still under way.
    t->LerpLocalHeight(100.0f, 1.0f);
    EXPECT_FLOAT_EQ(t->GetObject().LocalPosition().y, -30.0f);
    t->PinToCamera();
    ASSERT_EQ(t->GetParentType(), EnchantressForegroundTentacle::PARENT_TYPE::CAMERA);
    t->LerpLocalHeight(100.0f, 1.0f);
    EXPECT_FLOAT_EQ(t->GetObject().LocalPosition().y, 100.0f) << "pinned to the camera it is not limited";
    // Out: its top 43 below the view's bottom edge, eased towards by the step's fraction.
    t->curMoveType = EnchantressForegroundTentacle::MOVE_TYPE::OUT;
    // The view's bottom edge is 135 below the camera, so out is -135 - 43 = -178 and in is the
    // edge itself.
    EXPECT_FLOAT_EQ(t->GetLocalYFromMoveType(EnchantressForegroundTentacle::MOVE_TYPE::OUT), -135.0f - 43.0f);
    EXPECT_FLOAT_EQ(t->GetLocalYFromMoveType(EnchantressForegroundTentacle::MOVE_TYPE::IN), -135.0f);
}

TEST_F(HandTest, BreathWaitsTwentyStepsThenReadsTheCurveAfterAdvancingAndStopsWhileSheIsPaused)
{
    Enchantress* body = root->GetComponent<Enchantress>();
    ASSERT_NE(body, nullptr);
    engine::SceneObject& part = root->CreateChild("breathing part");
    part.SetLocalPosition({0.0f, 10.0f, 0.0f});
    EnchantressBreath& breath = part.AddComponent<EnchantressBreath>();
    breath.m_Enchantress = body;
    // A straight curve from 0 to 1 makes each of the four steps worth a quarter of the amount: 8 /
    // 4 = 2.
    breath.m_BreathCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    breath.m_BreathTime = 4;
    breath.m_BreathAmount = 8.0f;
    std::vector<float> ys;
    for (int i = 0; i < 25; ++i) {
        StepFixed(1);
        ys.push_back(part.LocalPosition().y);
    }
    std::vector<float> expected(20, 10.0f);
    // The timer moves on before the curve is read, so the first value is 10 + 8 * 0.25 = 12 and
    // not 10. On the fourth step it wraps to 0, which gives 10 again; the full 18 is never
    // reached.
    for (float y : {12.0f, 14.0f, 16.0f, 10.0f, 12.0f}) expected.push_back(y);
    // The floats can be compared exactly because whole numbers of this size and quarters have no
    // rounding error in binary.
    EXPECT_EQ(ys, expected);
    body->Paused = true;
    StepFixed(3);
    EXPECT_FLOAT_EQ(part.LocalPosition().y, 12.0f);
    // The pause stops the timer itself as well as the movement, so the breath goes on later from
    // the point where it stopped.
    EXPECT_EQ(breath.m_Timer, 1);
}

TEST_F(HandTest, ASuckingHandDrawsPooledDirtThatFliesInAndGoesBack)
{
    FloatingCrystal::RegisterTemplate();   // with the dirt piece
    // The stage's shared pool, with no entry for the dirt: the hand adds it.
    pooltest::PoolScope pool(pooltest::PoolScope::Entries{""}, world, testing::TempDir());
    world.CreateObject("Stage Controller").AddComponent<StageController>();
    ASSERT_NE(ObjectPool::Instance(), nullptr);
    EnchantressHand& hand = Hand("left arm");
    hand.UpdateHandAnim("suck open", false, E_ClawAttack::ATTACK::None);
    // A piece given back to the pool still exists but is inactive, so only active ones count as
    // flying.
    auto live = [&] {
        std::vector<EnchantressSuckDirt*> out;
        for (EnchantressSuckDirt* d : world.FindComponents<EnchantressSuckDirt>()) {
            if (d->GetObject().ActiveInHierarchy()) out.push_back(d);
        }
        return out;
    };
    StepFixed(36);   // 0.2 s of emitting steps: every third step, ten or (by rounding) eleven of them
    const std::vector<EnchantressSuckDirt*> stream = live();
    // The bound is low because early pieces may be home already: 160 at 250 a second takes 0.64 s,
    // 32 of the 36 steps.
    EXPECT_GE(stream.size(), 3u);
    EXPECT_LE(hand.m_SuckDirtTimer, 0.0f);
    for (EnchantressSuckDirt* d : stream) {
        EXPECT_NEAR((d->destination - hand.GetObject().Position()).Length(), 0.0f, 20.0f) << "each flies to the hand";
        // Distances run from 160 to 480, with 1 of slack at either end for rounding.
        EXPECT_GE(d->distToTravel, 159.0f);
        EXPECT_LE(d->distToTravel, 481.0f);
    }
    // The emitting is over by now, so no new piece starts. The longest flight takes 480 / 250 =
    // 1.92 s, or 96 steps, and 150 leave room to spare.
    StepFixed(150);   // 480 at 250 a second is under two seconds
    EXPECT_TRUE(live().empty()) << "every piece went back to the pool";
}

} // namespace
