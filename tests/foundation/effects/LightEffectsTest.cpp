/*
 * Checks the light beam, its dust motes and the magic zone look one fixed step at a time against
 * exact opacities and weights. The fixture registers the effect templates and makes one level
 * current; tests then swap the current level, flip its magic flag or pause the stage to see how
 * the effects respond. Motes belong to a level and only run while it is the current one, so a mote
 * created directly needs its level set before stepping. Service hooks replaced by a test are reset
 * when the fixture is destroyed.
 */
#include <cmath>
#include <vector>

#include "FakeStage.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/effects/EffectTemplates.hpp"
#include "foundation/effects/scenery/GrateWithLightBeam.hpp"
#include "foundation/effects/scenery/InfiniteMagicZoneEffect.hpp"
#include "foundation/effects/particles/LightBeamDustParticle.hpp"
#include "foundation/links/EffectsLinks.hpp"

using engine::Vec3;

namespace {

// Makes the current level a plain field, so a test can leave a level and return to it by assigning
// a pointer.
class LevelStage : public stage_test::FakeStage {
public:
    ILevelLink* CurrentLevel() const override { return current; }
    ILevelLink* current = nullptr;
};

class MagicLevel : public stage_test::FakeLevel {
public:
    bool IsInfiniteMagicZone() const override { return magic; }
    bool magic = false;
};

class LightEffectsTest : public engine::test::WorldTest {
protected:
    LightEffectsTest()
    {
        EffectTemplates::RegisterAll();
        stage.current = &level;
    }
    ~LightEffectsTest() override { EffectsLinks::Reset(); }
    LevelStage stage;
    // The world belongs to the base class and exists before this member is initialized. The world
    // owns the level; the fixture keeps just a reference.
    MagicLevel& level = world.CreateObject("level").AddComponent<MagicLevel>();
};

} // namespace

// Fading in: 0.1, 0.2, 0.3 (past 0.22), then the shimmer around 0.22 and one mote a step up to 50.
TEST_F(LightEffectsTest, AGrateFadesInThenShimmersAndFillsWithFiftyMotes)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate(GrateWithLightBeam::kTemplateName, {0, 100, 0});
    ASSERT_NE(object, nullptr);
    GrateWithLightBeam& grate = *object->GetComponent<GrateWithLightBeam>();
    grate.Init(&level);
    grate.ActivateLightBeam();
    // The third step overshoots to 0.3 instead of stopping at 0.22, and no mote appears until the
    // fade has finished.
    for (float expected : {0.1f, 0.2f, 0.3f}) {
        StepFixed(1);
        EXPECT_NEAR(grate.m_LightRend->GetColor().a, expected, 1e-5);
        EXPECT_EQ(grate.m_TotalDust, 0);
    }
    EXPECT_TRUE(grate.m_FinishedFadeIn);
    StepFixed(1);
    EXPECT_NEAR(grate.m_Opacity, 0.22f, 1e-5) << "sin 0";
    EXPECT_EQ(grate.m_TotalDust, 1);
    StepFixed(1);
    // The phase advances by 0.5 a step, so the second shimmer step gives 0.22 + 0.01 x 0.479,
    // about 0.2248.
    EXPECT_NEAR(grate.m_Opacity, 0.22f + 0.01f * std::sin(0.5f), 1e-5);
    // Two motes exist already, so sixty more steps would make 62 without the limit of 50.
    StepFixed(60);
    EXPECT_EQ(grate.m_TotalDust, GrateWithLightBeam::kMaxDust);
    int motes = 0;
    // Motes are roots of the scene, not children of the grate, and each carries the level that was
    // given to Init.
    for (engine::SceneObject* root : world.ActiveScene().RootObjects()) {
        LightBeamDustParticle* mote = root->GetComponent<LightBeamDustParticle>();
        if (!mote) continue;
        ++motes;
        EXPECT_EQ(mote->m_Level, &level);
    }
    EXPECT_EQ(motes, GrateWithLightBeam::kMaxDust);
}

TEST_F(LightEffectsTest, AGrateWithoutMoteTemplatesOnlyShimmers)
{
    engine::LogCapture log;
    GrateWithLightBeam& grate = world.CreateObject("grate").AddComponent<GrateWithLightBeam>();
    grate.ActivateLightBeam();
    // Three steps fade in and the last two would each spawn a mote, yet the message is logged
    // once.
    StepFixed(5);
    EXPECT_EQ(grate.m_TotalDust, 0);
    EXPECT_EQ(log.Count("without mote templates"), 1);
}

// In the ray the mote rises by 0.1 to half glow; out of it, it keeps glowing 3 steps, then fades
// by 0.25 a step.
TEST_F(LightEffectsTest, AMoteLosesItsLightThreeStepsAfterLeavingTheRay)
{
    engine::SceneObject& ray = world.CreateObject("light_ray");
    engine::BoxCollider& box = ray.AddComponent<engine::BoxCollider>();
    // Large enough that the mote cannot drift out during the first ten steps.
    box.SetSize({100, 100});
    box.SetTrigger(true);
    engine::SceneObject* object = engine::Templates::TryInstantiate("light beam dust 1", {0, 0, 0});
    ASSERT_NE(object, nullptr);
    LightBeamDustParticle& mote = *object->GetComponent<LightBeamDustParticle>();
    mote.m_Level = &level;
    for (float expected : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}) {
        StepFixed(1);
        EXPECT_TRUE(mote.InLight());
        EXPECT_NEAR(mote.opacity, expected, 1e-5);
    }
    StepFixed(5);   // twinkling now
    ray.SetActive(false);   // the light goes; the mote stays where it drifts
    std::vector<bool> lit;
    for (int i = 0; i < 4; ++i) {
        StepFixed(1);
        lit.push_back(mote.InLight());
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false}));
    // Twinkling makes the exact opacity hard to predict, so the fade is measured from the value
    // just before it, with a floor of 0.
    const float before = mote.opacity;
    StepFixed(1);
    EXPECT_NEAR(mote.opacity, std::max(before - 0.25f, 0.0f), 1e-5);
    // Together with the step above this removes up to 1.25, which brings an opacity of up to 1
    // down to 0.
    StepFixed(4);
    EXPECT_FLOAT_EQ(mote.opacity, 0.0f);
    EXPECT_FLOAT_EQ(mote.m_Sr->GetColor().a, 0.0f);
}

TEST_F(LightEffectsTest, MotesOfAnotherLevelFreezeAndStartOverWhenItComesBack)
{
    engine::SceneObject* object = engine::Templates::TryInstantiate("light beam dust 2", {5, 5, 0});
    ASSERT_NE(object, nullptr);
    LightBeamDustParticle& mote = *object->GetComponent<LightBeamDustParticle>();
    mote.m_Level = &level;
    StepFixed(3);
    MagicLevel& other = world.CreateObject("other").AddComponent<MagicLevel>();
    stage.current = &other;
    const Vec3 frozen = object->Position();
    const float timer = mote.m_Timer;
    StepFixed(5);
    EXPECT_EQ(object->Position(), frozen);
    EXPECT_FLOAT_EQ(mote.m_Timer, timer);
    // The loop is stopped, not merely paused, so coming back has to start a new one.
    EXPECT_FALSE(mote.m_MainCor);
    stage.current = &level;
    StepFixed(1);
    EXPECT_TRUE(mote.m_MainCor);
    // The new loop takes the place where the mote froze as its centre, not the original (5, 5), so
    // the mote does not jump.
    EXPECT_EQ(mote.startPos, frozen) << "the loop centres where it is";
}

// Entering the zone the weight approaches 1 by a tenth of the gap a step; leaving, it falls by x 0.9.
TEST_F(LightEffectsTest, TheMagicZoneLookBlendsInAndOutGeometrically)
{
    engine::SceneObject& camera = world.CreateObject("camera");
    engine::SceneObject& overlay = camera.CreateChild("rainbow");
    engine::SpriteRenderer& rainbow = overlay.AddComponent<engine::SpriteRenderer>();
    // This alpha of 0.4 counts as the full strength and is scaled by the weight: at weight 0.1 the
    // overlay shows 0.04.
    rainbow.SetColor({1.0f, 0.5f, 1.0f, 0.4f});
    overlay.SetActive(false);
    InfiniteMagicZoneEffect& effect = camera.AddComponent<InfiniteMagicZoneEffect>();
    effect.m_Volume = &camera.CreateChild("volume").AddComponent<engine::PostProcessVolume>();
    effect.m_RainbowEffect = &rainbow;
    StepFixed(1);
    EXPECT_TRUE(overlay.ActiveSelf());
    EXPECT_FLOAT_EQ(effect.m_Volume->Weight(), 0.0f);
    EXPECT_FLOAT_EQ(rainbow.GetColor().a, 0.0f);

    level.magic = true;
    StepFixed(1);
    EXPECT_NEAR(effect.m_Volume->Weight(), 0.1f, 1e-6);
    EXPECT_NEAR(rainbow.GetColor().a, 0.04f, 1e-6);
    StepFixed(1);
    // From 0.1 the gap is 0.9, and a tenth of it gives 0.1 + 0.09 = 0.19.
    EXPECT_NEAR(effect.m_Volume->Weight(), 0.19f, 1e-6);
    // After 42 steps in the zone the weight is 1 - 0.9^42, about 0.988, so it approaches 1 without
    // reaching it.
    StepFixed(40);
    level.magic = false;
    float weight = effect.m_Volume->Weight();
    for (int i = 0; i < 3; ++i) {
        StepFixed(1);
        EXPECT_NEAR(effect.m_Volume->Weight(), weight * 0.9f, 1e-5);
        weight = effect.m_Volume->Weight();
    }
    // The level's own flag is still false, so the rise below can come only from this service.
    EffectsLinks::Services().isInfiniteMagicWell = [] { return true; };
    StepFixed(1);
    EXPECT_GT(effect.m_Volume->Weight(), weight) << "an infinite-magic well counts as well";
    stage.paused = true;
    StepFixed(1);
    EXPECT_FALSE(effect.m_Volume->IsEnabled());
}
