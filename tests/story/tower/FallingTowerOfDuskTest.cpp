// The falling tower of dusk: where it falls, and its sequence stepped for real (slow motion and
// its ramp back, the debris periods, control back at step 75, the saved flag, its end).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "save/SaveManager.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/tower/FallingTowerOfDusk.hpp"

namespace falling_tower_of_dusk_test {

using Tower = FallingTowerOfDusk;

// Counted from the first step after CanStart is set, so step 1 is the step that leaves Timer() at
// 1.
constexpr int kControlBackStep = 75;
constexpr int kSequenceEndStep = 800;

TEST(FallingTowerOfDuskTest, WhereTheTowerFalls)
{
    struct Case {
        const char* what;
        Tower::CheckFacts facts;
        bool falls;
    };
    // The two flags in the middle are the start level and the tomb room ahead, in that order, and
    // the last one is the suppress key.
    auto facts = [](ThemeId theme, int stage, bool start, bool tombNext, bool skip) {
        Tower::CheckFacts f;
        f.theme = theme;
        f.stage = stage;
        f.levelIsStart = start;
        f.nextIsTombRoom = tombNext;
        f.skipSet = skip;
        return f;
    };
    // Each row that must not fall differs from one of the two falling rows in a single fact, so a
    // failing row points at the fact that is read wrongly.
    const Case cases[] = {
        {"castle stage 2 start", facts(ThemeId::DK_CASTLE, 2, true, false, false), true},
        {"castle stage 2, not the start level", facts(ThemeId::DK_CASTLE, 2, false, false, false), false},
        {"castle stage 1", facts(ThemeId::DK_CASTLE, 1, true, false, false), false},
        {"castle stage 3", facts(ThemeId::DK_CASTLE, 3, true, false, false), false},
        {"crystal core stage 1", facts(ThemeId::CHRYSTAL_CORE, 1, true, false, false), true},
        {"crystal core stage 1 into the tomb room", facts(ThemeId::CHRYSTAL_CORE, 1, true, true, false), false},
        {"crystal core stage 2", facts(ThemeId::CHRYSTAL_CORE, 2, true, false, false), false},
        {"the hub", facts(ThemeId::DK_CASTLE, 0, true, false, false), false},
        {"the mushroom mines", facts(ThemeId::MUSHROOM, 2, true, false, false), false},
        {"suppressed", facts(ThemeId::DK_CASTLE, 2, true, false, true), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Tower::CheckForFallingTowerOfDusk(c.facts), c.falls) << c.what;
}

TEST(FallingTowerOfDuskTest, TheSuppressKeyCountsInDeveloperRunsOnly)
{
    // The mode is static and outlives the test, so it is put back at the end. The checks between
    // are EXPECT and not ASSERT, because a fatal one would return before the restore.
    const bool developer = GameSessionController::DeveloperMode;
    SaveManager::SetInt(Tower::kSkipKey, 1);
    GameSessionController::DeveloperMode = false;
    EXPECT_FALSE(Tower::SkipRequested());
    GameSessionController::DeveloperMode = true;
    EXPECT_TRUE(Tower::SkipRequested());
    SaveManager::SetInt(Tower::kSkipKey, 0);
    EXPECT_FALSE(Tower::SkipRequested());
    GameSessionController::DeveloperMode = developer;
}

// Each test starts with a tower made from its template and still waiting: nothing runs until a
// test sets CanStart.
class FallingTowerSequenceTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        Tower::RegisterTemplate();
        // Cleared first, so that a 1 read later can only come from the sequence under test.
        SaveManager::SetInt(Tower::kFallenKey, 0);
        engine::SceneObject* object = engine::Templates::TryInstantiate(Tower::kTemplateName);
        ASSERT_NE(object, nullptr);
        tower = object->GetComponent<Tower>();
        ASSERT_NE(tower, nullptr);
        handle = engine::Handle<Tower>(tower);
    }
    Tower* tower = nullptr;
    // The tower destroys itself at the end of its sequence. The handle then reads null, while the
    // plain pointer would dangle, so tests that run that far ask the handle first.
    engine::Handle<Tower> handle;
};

TEST_F(FallingTowerSequenceTest, NothingMovesUntilTheHeroHasLanded)
{
    StepFixed(20);
    EXPECT_EQ(tower->Timer(), 0);
    EXPECT_EQ(SaveManager::GetInt(Tower::kFallenKey), 0);
    // The tower is already the current instance while it waits, before its sequence has begun.
    EXPECT_EQ(Tower::Instance(), tower);
}

TEST_F(FallingTowerSequenceTest, SlowMotionDebrisAndControlFollowTheirSteps)
{
    tower->CanStart = true;
    std::vector<float> scales;   // by step, from 1
    std::vector<int> debrisSteps;
    int controlStep = 0;
    // One fixed step per turn, with the handle asked again each time, since the tower may go
    // before the bound is reached.
    for (int t = 1; t <= kSequenceEndStep && handle.Get(); ++t) {
        StepFixed();
        if (!handle.Get()) break;   // the tower goes at its last step: nothing of it is left to read
        // The timer counts fixed steps and not scaled time: it still goes up by one in the steps
        // where the time scale is 0.3.
        ASSERT_EQ(tower->Timer(), t);
        scales.push_back(tower->TimeScale());
        if (tower->DebrisBurstThisStep()) debrisSteps.push_back(t);
        // Only the first step with control back is kept; 0 means it has not been seen yet.
        if (!controlStep && tower->HasGivenControlBack()) controlStep = t;
    }
    EXPECT_EQ(SaveManager::GetInt(Tower::kFallenKey), 1);
    EXPECT_EQ(controlStep, kControlBackStep);
    // 0.3 from step 5 to 19, then up by a tenth a step to 1 at step 26.
    for (int t = 5; t <= 19; ++t) EXPECT_FLOAT_EQ(scales[t - 1], 0.3f) << t;
    const float ramp[] = {0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    // scales[t - 1] belongs to step t, so index 19 is step 20 with 0.4, and index 25 is step 26
    // with 1.0.
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(scales[19 + i], ramp[i]) << 20 + i;
    // The last entry is the last step the tower lived through, so slow motion must not come back
    // before it goes.
    EXPECT_FLOAT_EQ(scales.back(), 1.0f);
    // Steps 10 and 20, every 5 from 30 to 495, every 10 from 500 to 590, every 20 from 600 to 680.
    std::vector<int> expected = {10, 20};
    // Both ends of each range count: the three loops add 94, 10 and 5 steps to the first two, 111
    // bursts in all. The whole list is compared, so a burst too many fails as well as a missing
    // one.
    for (int t = 30; t <= 495; t += 5) expected.push_back(t);
    for (int t = 500; t <= 590; t += 10) expected.push_back(t);
    for (int t = 600; t <= 680; t += 20) expected.push_back(t);
    EXPECT_EQ(debrisSteps, expected);
}

TEST_F(FallingTowerSequenceTest, TheFlashFadesOverThreeStepsAndTheShakeWeakens)
{
    tower->CanStart = true;
    // The flash is still full after step 4; the fade begins with the next step.
    StepFixed(4);
    EXPECT_FLOAT_EQ(tower->Intensity(), 1.0f);
    EXPECT_FLOAT_EQ(tower->ShakeStrength(), 8.0f);
    // Each step takes 0.34 off: 1, 0.66, 0.32. A third full drop would give -0.02, so the last
    // value is held at 0.
    const float intensities[] = {0.66f, 0.32f, 0.0f};
    for (float expected : intensities) {
        StepFixed();
        EXPECT_NEAR(tower->Intensity(), expected, 1e-5f);
    }
    // 4 + 3 + 98 steps. The shake goes from 8 down to 2, and 5 is the middle.
    StepFixed(98);   // step 105: half way down the ramp
    EXPECT_FLOAT_EQ(tower->ShakeStrength(), 5.0f);
    // Step 305, long after the ramp: the shake stays at 2 and does not die out.
    StepFixed(200);
    EXPECT_FLOAT_EQ(tower->ShakeStrength(), 2.0f);
}

// The silhouette lights with the flash: shown at step 1 in the flash colour, washed white at step
// 3, then fading with the flash over steps 5 to 7.
TEST_F(FallingTowerSequenceTest, TheSilhouetteLightsWithTheFlashAndFadesWithIt)
{
    ASSERT_FALSE(tower->silhouetteSpriteRenderers.empty());
    engine::SpriteRenderer* outline = tower->silhouetteSpriteRenderers.front().Get();
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(outline->GetObject().ActiveInHierarchy()) << "nothing lit before the flash";
    const engine::Color flash{51.0f / 255.0f, 65.0f / 255.0f, 147.0f / 255.0f, 1.0f};
    const engine::Color white{1, 1, 1, 1};
    struct Row {
        int step;
        engine::Color wash;
        float washIntensity;
        float alpha;
    };
    // The fade is in the alpha of the sprite's own colour, with the same numbers as the flash
    // intensity. The wash in the material stays at full strength, so both are checked in every
    // row.
    const Row rows[] = {
        {1, flash, 1.0f, 1.0f}, {2, flash, 1.0f, 1.0f}, {3, white, 1.0f, 1.0f}, {4, white, 1.0f, 1.0f},
        {5, white, 1.0f, 0.66f}, {6, white, 1.0f, 0.32f}, {7, white, 1.0f, 0.0f},
    };
    tower->CanStart = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        StepFixed();
        ASSERT_EQ(tower->Timer(), r.step);
        EXPECT_TRUE(outline->GetObject().ActiveInHierarchy());
        const engine::MaterialPtr& material = outline->GetMaterial();
        EXPECT_EQ(material->GetColor("_Color"), r.wash);
        EXPECT_FLOAT_EQ(material->GetFloat("_Intensity"), r.washIntensity);
        EXPECT_NEAR(outline->GetColor().a, r.alpha, 1e-5f);
    }
    // Colour and strength both differ from the white at 1.0 that the sequence left, so a call that
    // changed nothing would fail.
    tower->SetSilhouetteColor(flash, 0.25f);
    EXPECT_EQ(outline->GetMaterial()->GetColor("_Color"), flash);
    EXPECT_FLOAT_EQ(outline->GetMaterial()->GetFloat("_Intensity"), 0.25f);
}

TEST_F(FallingTowerSequenceTest, WithoutACameraTheTowerGoesAtStep800)
{
    tower->CanStart = true;
    // After 799 steps the tower must still be there, which guards against an end that comes too
    // early.
    StepFixed(kSequenceEndStep - 1);
    EXPECT_NE(handle.Get(), nullptr);
    // One step more than the end needs, so the test does not depend on whether the handle clears
    // within step 800 or just after it.
    StepFixed(2);
    EXPECT_EQ(handle.Get(), nullptr);
    // The static instance must be cleared too, or later callers would be handed a destroyed tower.
    EXPECT_EQ(Tower::Instance(), nullptr);
}

} // namespace falling_tower_of_dusk_test
