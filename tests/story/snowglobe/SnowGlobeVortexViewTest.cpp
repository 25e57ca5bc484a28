// The vortex view: the two extra cameras draw into the pictures the effects canvas shows, each
// picture with its own shader values; the tentacles come out step by step and take their tints;
// the text line above the arena flickers to other lines and back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/testing/WorldTest.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "foundation/text/TextEffects.hpp"
#include "player/hero/Player.hpp"
#include "save/SaveContext.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "story/snowglobe/SnowGlobe.hpp"
#include "story/snowglobe/SnowGlobeEffects.hpp"
#include "story/snowglobe/SnowGlobeParticle.hpp"
#include "story/snowglobe/SnowGlobeSequencePlayer.hpp"
#include "story/snowglobe/SnowGlobeShader.hpp"
#include "ui/hud/StageName.hpp"

namespace snow_globe_vortex_view_test {

using Sequence = SnowGlobeSequencePlayer;
using LAYER = SnowGlobeEffects::LAYER;

// Checks what the sequence player puts on screen: two camera pictures on a canvas, vortex, mist,
// tentacles, text line, flakes and the jewel's flash. Each test starts with a new player whose
// canvas is made but whose cameras are not; a test either creates those itself or calls something
// that does. The view size is shared state: the tests write it on the camera controller, and layer
// positions, viewports and mist width follow from it. Globe and flakes advance by fixed steps,
// while text and flash are run by whole frames at 60 a second.
class SnowGlobeVortexViewTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        engine::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.AddComponent<engine::Camera>();
        camera = &cameraObject.AddComponent<CameraController>();
        // The controller is there for its WIDTH and HEIGHT; disabled, it does not run its own
        // updates while the tests set those by hand.
        camera->SetEnabled(false);
        // These are half extents: 320 by 180 means a view 640 units wide and 360 high.
        camera->WIDTH = 320.0f;
        camera->HEIGHT = 180.0f;
        player = &Sequence::Create();
        // The canvas must exist before its instance is fetched; the tests use the effects pointer
        // without checking it again.
        player->CreateCanvas();
        effects = player->SnowGlobeCanvasInstance();
        ASSERT_NE(effects, nullptr);
    }
    void TearDown() override
    {
        // The sequence is ended while the player still exists, then the player is destroyed and
        // the world gets one more step.
        player->Abort();
        engine::Destroy(&player->GetObject());
        StepFixed();
    }
    // The banner's label shows that line's words (with or without its effect tags).
    static bool Shows(const StageName& text, int line)
    {
        const std::string words = SaveContext::Translate("SNOW_GLOBE_" + std::to_string(line));
        return text.m_TxtObj.Get() && text.m_TxtObj.Get()->GetText().find(words) != std::string::npos;
    }
    // Gives -1 when the layer has no image or no material. The tests expect values of 0 or more,
    // so a missing picture fails the comparison instead of crashing.
    float Param(LAYER layer, std::string_view name) const
    {
        engine::RawImage* image = effects->GetImage(layer);
        return image && image->GetMaterial() ? image->GetMaterial()->GetFloat(name) : -1.0f;
    }

    CameraController* camera = nullptr;
    Sequence* player = nullptr;
    SnowGlobeEffects* effects = nullptr;
};

TEST_F(SnowGlobeVortexViewTest, TheCanvasShowsWhatTheTwoCamerasDraw)
{
    player->CreateCameras();
    engine::Camera* foreground = player->ForegroundCamera();
    engine::Camera* hero = player->PlayerCamera();
    ASSERT_NE(foreground, nullptr);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(effects->GetImage(LAYER::FOREGROUND), nullptr);
    ASSERT_NE(effects->GetImage(LAYER::PLAYER), nullptr);
    // Camera and picture must hold the very same texture: what one draws is what the other shows.
    EXPECT_EQ(effects->GetImage(LAYER::FOREGROUND)->GetTexture(), foreground->TargetTexture());
    EXPECT_EQ(effects->GetImage(LAYER::PLAYER)->GetTexture(), hero->TargetTexture());
    EXPECT_NE(foreground->TargetTexture(), hero->TargetTexture());
    // The hero and the globe are drawn by one camera only.
    const int playerLayer = engine::Layers::NameToLayer("Player");
    const int defaultLayer = engine::Layers::NameToLayer("Default");
    // The two layer masks are complementary for these layers. If both cameras saw the hero, he
    // would appear in both pictures, one over the other.
    EXPECT_FALSE(foreground->Sees(playerLayer));
    EXPECT_TRUE(foreground->Sees(defaultLayer));
    EXPECT_TRUE(hero->Sees(playerLayer));
    EXPECT_FALSE(hero->Sees(defaultLayer));
    // A view wider than the player's picture: its viewport runs past it and is drawn cut to it.
    EXPECT_FLOAT_EQ(hero->ViewportRect().width, 640.0f / 512.0f);
    // The view is 640 units wide and the picture 512, so the full viewport is 1.25 and the drawn
    // part stops at 1. The foreground's picture is 1024 wide, so its 0.625 fits without a cut.
    EXPECT_FLOAT_EQ(hero->DrawnViewport().width, 1.0f);
    EXPECT_FLOAT_EQ(foreground->ViewportRect().width, 640.0f / 1024.0f);
    // Each picture has a material of its own, on the globe's shader.
    const engine::MaterialPtr& a = effects->GetImage(LAYER::FOREGROUND)->GetMaterial();
    const engine::MaterialPtr& b = effects->GetImage(LAYER::PLAYER)->GetMaterial();
    ASSERT_TRUE(a && b);
    // The pointers are compared, not the contents: with one shared material, a tint set for the
    // hero's layer would colour the room as well.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->ShaderName(), SnowGlobeShader::kName);
    for (std::string_view name : {SnowGlobeShader::kTint, SnowGlobeShader::kTintIntensity, SnowGlobeShader::kInverseIntensity})
        EXPECT_TRUE(a->HasProperty(name)) << name;
}

TEST_F(SnowGlobeVortexViewTest, LayersTakeTheirSizesAndThePlayerLayerCentresOnAWideView)
{
    struct Case {
        float width;   // half the view, in world units
        float shift;
    };
    // The shift is how far half the view goes beyond 256, half the player's picture, and never
    // below 0. So 320 gives 64 and 347 gives 91, while 256 and 200 both give 0.
    const Case cases[] = {{320.0f, 64.0f}, {256.0f, 0.0f}, {200.0f, 0.0f}, {347.0f, 91.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        camera->WIDTH = c.width;
        // Values other than 0 are set first, so that the zeros read after SetLayersActive prove
        // that it clears them.
        effects->SetLayerTintIntensity(LAYER::PLAYER, 0.7f);
        effects->SetLayerInverseIntensity(LAYER::FOREGROUND, 0.4f);
        // The argument decides about the mist only: with false both layers come on and the mist
        // stays hidden.
        effects->SetLayersActive(false);
        EXPECT_TRUE(effects->GetImage(LAYER::FOREGROUND)->GetObject().ActiveSelf());
        EXPECT_TRUE(effects->GetImage(LAYER::PLAYER)->GetObject().ActiveSelf());
        EXPECT_FALSE(effects->MistShown());
        EXPECT_EQ(Param(LAYER::PLAYER, SnowGlobeShader::kTintIntensity), 0.0f) << "intensities start again";
        EXPECT_EQ(Param(LAYER::FOREGROUND, SnowGlobeShader::kInverseIntensity), 0.0f);
        const engine::RectTransform& fg = engine::RectOf(effects->GetImage(LAYER::FOREGROUND)->GetObject());
        const engine::RectTransform& pl = engine::RectOf(effects->GetImage(LAYER::PLAYER)->GetObject());
        EXPECT_EQ(fg.SizeDelta().x, 1024.0f);
        EXPECT_EQ(fg.SizeDelta().y, 512.0f);
        EXPECT_EQ(pl.SizeDelta().x, 512.0f);
        EXPECT_EQ(pl.AnchoredPosition().x, c.shift);
        // Hiding the layers at the end of each round means the next one has to turn them on again
        // itself.
        effects->SetLayersInactive();
        EXPECT_FALSE(effects->GetImage(LAYER::FOREGROUND)->GetObject().ActiveSelf());
        EXPECT_FALSE(effects->GetImage(LAYER::PLAYER)->GetObject().ActiveSelf());
    }
}

TEST_F(SnowGlobeVortexViewTest, TheVortexTurnsTheRoomNegativeAndLeavesThePlayerLayerPlain)
{
    effects->SetLayersActive(true);
    // The player layer gets a tint and an inversion beforehand, so the zeros below show that
    // turning on the vortex removes them.
    effects->SetLayerTintIntensity(LAYER::PLAYER, 0.5f);
    effects->SetLayerInverseIntensity(LAYER::PLAYER, 0.5f);
    effects->TurnOnVortex({100.0f, 50.0f, 0.0f});
    EXPECT_TRUE(effects->VortexShown());
    EXPECT_TRUE(effects->vortex.Get()->ActiveSelf());
    EXPECT_EQ(Param(LAYER::FOREGROUND, SnowGlobeShader::kInverseIntensity), 1.0f);
    EXPECT_EQ(Param(LAYER::PLAYER, SnowGlobeShader::kTintIntensity), 0.0f);
    EXPECT_EQ(Param(LAYER::PLAYER, SnowGlobeShader::kInverseIntensity), 0.0f);
    // Two positions 40 world units apart land 40 canvas units apart, the second 30 up from its point.
    const engine::Vec2 a = effects->GetVortexPos({100.0f, 50.0f, 0.0f});
    const engine::Vec2 b = effects->GetVortexPos({140.0f, 50.0f, 0.0f});
    EXPECT_GT(b.x, a.x);
    // The vortex picture was placed for the point (100, 50), so its height must match what
    // GetVortexPos gives for that same point.
    EXPECT_FLOAT_EQ(engine::RectOf(*effects->vortex.Get()).AnchoredPosition().y, a.y);
    effects->TurnOffVortex();
    EXPECT_FALSE(effects->vortex.Get()->ActiveSelf());
    // The mist and its solid foot: shown together, the flash count's alpha, as wide as the view and 64 more.
    for (engine::SceneObject* band : {effects->mist.Get(), effects->mistSolid.Get()}) {
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(band->ActiveSelf()) << band->Name();
        // With the fixture's half width of 320 this is 704.
        EXPECT_FLOAT_EQ(engine::RectOf(*band).SizeDelta().x, 2.0f * camera->WIDTH + 64.0f) << band->Name();
    }
    effects->SetMistAlphaFromFlashCount();
    // No flash has been played in this test, so 0.5 is the alpha that goes with the starting
    // count; both bands take it.
    EXPECT_FLOAT_EQ(effects->MistAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(effects->mistSolid.Get()->GetComponent<engine::UiImage>()->GetColor().a, 0.5f);
    effects->SetLayersInactive();
    EXPECT_FALSE(effects->mistSolid.Get()->ActiveSelf());
}

// The end flash puts the globe's silhouette away before it fades the screen to white.
TEST_F(SnowGlobeVortexViewTest, TheEndFlashHidesTheSilhouette)
{
    engine::SceneObject* silhouette = effects->snowGlobeSilhouette.Get();
    ASSERT_NE(silhouette, nullptr);
    // Switched on by hand, since a silhouette that was already hidden would prove nothing about
    // the flash.
    silhouette->SetActive(true);
    effects->StartRoutine(effects->EndFlash());
    // One step is enough: the hiding comes at the start of the routine, before its fade has had
    // time to run.
    StepFixed(1);
    EXPECT_FALSE(silhouette->ActiveSelf());
}

TEST_F(SnowGlobeVortexViewTest, TentaclesComeOutStepByStepAndTakeTheirTints)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    // A disabled hero does not run his own updates, so he stays where the test puts him.
    hero.SetEnabled(false);
    // The hero is given to the stage controller and not to the globe, which is how his position
    // can reach the pulse check.
    stage.m_Player = &hero;
    SnowGlobe::RegisterTemplate();
    engine::SceneObject* object = engine::Templates::TryInstantiate(SnowGlobe::kTemplateName, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(object, nullptr);
    SnowGlobe& globe = *object->GetComponent<SnowGlobe>();
    // The full list is the background and the front tentacles together. The minimum sizes below
    // keep the later loops from passing on empty lists.
    ASSERT_EQ(globe.allTentacleRenderers.size(), globe.backgroundTentacleRenderers.size() + globe.nonBackgroundTentacleRenderers.size());
    ASSERT_GE(globe.backgroundTentacleRenderers.size(), 1u);
    ASSERT_GE(globe.nonBackgroundTentacleRenderers.size(), 2u);
    EXPECT_EQ(globe.VisibleTentacles(), 0) << "all hidden in the sack";

    // The globe stands at x 0 here, so a marker's startX is also its world x, and one unit more
    // puts the hero past it.
    globe.StartIntro();
    // The hero walks past the first two pulse markers; the second pulse lets the tentacles out.
    hero.GetObject().SetPosition({globe.pulseDatas[0].startX + 1.0f, 0.0f, 0.0f});
    // Waits for the pulse itself instead of a fixed number of steps; the limit of 200 ends the
    // wait if none comes, and the assertion on the count then fails.
    for (int i = 0; i < 200 && globe.PulseCount() < 1; ++i) StepFixed();
    hero.GetObject().SetPosition({globe.pulseDatas[1].startX + 1.0f, 0.0f, 0.0f});
    for (int i = 0; i < 200 && globe.PulseCount() < 2; ++i) StepFixed();
    ASSERT_EQ(globe.PulseCount(), 2);
    hero.GetObject().SetPosition({-1000.0f, 0.0f, 0.0f});   // well back: no third pulse
    struct Step {
        int frame;
        int visible;
    };
    // Frames are counted from the second pulse. Pairs such as 19 and 20, or 34 and 35, pin the
    // exact step: two tentacles come out at 20 and the third at 35. All six are out by 80, and 120
    // shows that no more follow.
    const Step steps[] = {{19, 0}, {20, 2}, {34, 2}, {35, 3}, {55, 4}, {65, 5}, {80, 6}, {120, 6}};
    int at = 0;
    for (const Step& s : steps) {
        StepFixed(s.frame - at);
        at = s.frame;
        EXPECT_EQ(globe.VisibleTentacles(), s.visible) << "step " << s.frame;
    }

    // The two setters reach different groups: the tint goes to the front tentacles and the
    // inversion to the background ones. Both are set before either group is read, so each loop
    // also checks that the other value stayed at 0.
    globe.SetTentacleTint(0.4f);
    globe.SetTentacleInverseIntensity(1.0f);
    for (const auto& h : globe.nonBackgroundTentacleRenderers) {
        const engine::MaterialPtr& m = h.Get()->GetMaterial();
        EXPECT_FLOAT_EQ(m->GetFloat(SnowGlobeShader::kTintIntensity), 0.4f);
        EXPECT_EQ(m->GetColor(SnowGlobeShader::kTint), engine::Color::White());
        EXPECT_FLOAT_EQ(m->GetFloat(SnowGlobeShader::kInverseIntensity), 0.0f) << "front tentacles are not turned";
    }
    for (const auto& h : globe.backgroundTentacleRenderers) {
        const engine::MaterialPtr& m = h.Get()->GetMaterial();
        EXPECT_FLOAT_EQ(m->GetFloat(SnowGlobeShader::kInverseIntensity), 1.0f);
        EXPECT_FLOAT_EQ(m->GetFloat(SnowGlobeShader::kTintIntensity), 0.0f) << "background tentacles are not washed";
    }
    // With the vortex the globe and its front tentacles go to the player camera's layer.
    globe.OnVortexAppear();
    const int playerLayer = engine::Layers::NameToLayer("Player");
    EXPECT_EQ(globe.snowGlobeSprite.Get()->GetObject().Layer(), playerLayer);
    for (const auto& h : globe.nonBackgroundTentacleRenderers) EXPECT_EQ(h.Get()->GetObject().Layer(), playerLayer);
    // Background tentacles keep off the player layer, so the camera that draws the room still has
    // them and they turn negative with it.
    for (const auto& h : globe.backgroundTentacleRenderers) EXPECT_NE(h.Get()->GetObject().Layer(), playerLayer);
    engine::Destroy(object);
}

TEST_F(SnowGlobeVortexViewTest, TheTextLineFlickersToOtherLinesAndBack)
{
    StageName* text = effects->SnowGlobeText();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->GetObject().ActiveSelf());
    player->ShowText();
    EXPECT_TRUE(text->GetObject().ActiveSelf());
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the tag.
    EXPECT_EQ(text->m_Text.rfind("<w>", 0), 0u);
    EXPECT_FALSE(text->m_WillHideAutomatically);
    EXPECT_TRUE(Shows(*text, 1));
    player->FlickerText();
    EXPECT_EQ(player->flickerCount, 1);
    // The call is counted even while the line is not yet visible, but no other line is picked and
    // lastLineNum keeps its -1.
    EXPECT_EQ(player->lastLineNum, -1) << "no flicker before the line has been shown";
    // Allows up to 600 frames, ten seconds at 60 a second, for the line to finish appearing.
    for (int i = 0; i < 600 && !player->isTextVisible; ++i) RunFrame(1.0 / 60.0);
    ASSERT_TRUE(player->isTextVisible);

    TextEffects* waves = text->m_TxtObj.Get()->GetObject().GetComponent<TextEffects>();
    ASSERT_NE(waves, nullptr);
    EXPECT_FLOAT_EQ(waves->waveFrequency, 2.5f);
    struct Flicker {
        float freqAfter, ampAfter;
        bool restored;
    };
    const Flicker flickers[] = {{10.0f, 1.65f, true}, {15.0f, 2.0f, true}, {15.0f, 2.0f, false}};
    // The early call above already raised the count to 1; without this reset the first row would
    // be tested against the second flicker.
    player->flickerCount = 0;
    int last = -1;
    for (const Flicker& f : flickers) {
        player->FlickerText();
        const int line = player->lastLineNum;
        // last begins at -1, which is no line number, so the first round passes and each later one
        // compares with the line before it.
        EXPECT_NE(line, last) << "never the same line twice";
        EXPECT_GE(line, 2);
        EXPECT_LE(line, 10);
        EXPECT_TRUE(Shows(*text, line));
        EXPECT_NE(text->m_TxtObj.Get()->GetColor(), engine::Color::White()) << "a flicker line is pink";
        last = line;
        // Waits 45 frames, three quarters of a second, by which time a flicker that returns has
        // done so. The third gets the same wait before it is found still on its line.
        for (int i = 0; i < 45; ++i) RunFrame(1.0 / 60.0);
        if (f.restored) {
            EXPECT_TRUE(Shows(*text, 1));
            EXPECT_FLOAT_EQ(waves->waveFrequency, f.freqAfter);
            EXPECT_FLOAT_EQ(waves->waveAmplitude, f.ampAfter);
        } else {
            EXPECT_TRUE(Shows(*text, line)) << "the third flicker keeps its line";
        }
    }
    player->HideText();
    // The flag drops as soon as HideText is called, but the object goes inactive later, within the
    // 60 frames run next.
    EXPECT_FALSE(player->isTextVisible);
    for (int i = 0; i < 60; ++i) RunFrame(1.0 / 60.0);
    EXPECT_FALSE(text->GetObject().ActiveSelf());
}

TEST_F(SnowGlobeVortexViewTest, AFlakeRisesFadesAndGoesBack)
{
    SnowGlobeParticle::RegisterTemplates();
    // Templates are registered under the pool's name with a number after it; this takes the first.
    engine::SceneObject& flake = engine::Templates::Instantiate(std::string(SnowGlobeParticle::kPoolName) + " 1", {10.0f, 0.0f, 0.0f});
    SnowGlobeParticle* particle = flake.GetComponent<SnowGlobeParticle>();
    ASSERT_NE(particle, nullptr);
    StepFixed(SnowGlobeParticle::kLifeSteps / 2);
    EXPECT_GT(flake.Position().y, 20.0f);
    // The flake may sway up to 6 units to either side of the x it started from; the extra 0.01 is
    // for rounding.
    EXPECT_NEAR(flake.Position().x, 10.0f, 6.01f);
    EXPECT_GT(particle->m_Renderer->GetColor().a, 0.0f);
    StepFixed(SnowGlobeParticle::kLifeSteps / 2);
    // The flake is switched off, not destroyed, at the end of its life, so the reference can still
    // be read here.
    EXPECT_FALSE(flake.ActiveSelf());
}

TEST_F(SnowGlobeVortexViewTest, TheDeveloperJumpWritesTheSlotAndStartsInTheCooldownRoom)
{
    // Valid numbers run from 0 to 2: -1 lies just below, 3 just above and 17 well outside.
    for (int bad : {-1, 3, 17}) {
        SCOPED_TRACE(bad);
        // A 1 is stored first, so a rejected number that still wrote to the slot would be noticed.
        SaveManager::SetInt(Sequence::kSequenceKey, 1);
        // Each round captures its own log, so an earlier round's message cannot satisfy the check.
        engine::LogCapture log;
        player->SkipToSequence(bad);
        EXPECT_EQ(SaveManager::GetInt(Sequence::kSequenceKey), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "no sequence " + std::to_string(bad)));
    }
    for (int n : {0, 1, 2}) {
        SCOPED_TRACE(n);
        // Both switches start at the opposite of what is expected, so the call has to write them
        // itself.
        StageController::DEBUG_BOSS = true;
        StageController::DEBUG_SKIP_TO_LEVEL_TYPE = 0;
        player->SkipToSequence(n);
        EXPECT_EQ(SaveManager::GetInt(Sequence::kSequenceKey), n);
        EXPECT_EQ(StageController::DEBUG_SKIP_TO_LEVEL_TYPE, 3);
        EXPECT_FALSE(StageController::DEBUG_BOSS);
    }
    // These switches are static and outlive the test, so the level type is put back to 0.
    StageController::DEBUG_SKIP_TO_LEVEL_TYPE = 0;
    struct Case {
        ThemeId from;
        int stage;
        ThemeId to;
    };
    // Theme and stage both matter: the hive leads to the mushroom theme at stage 0 but stays the
    // hive at stage 2, while the castle at stage 2 goes to the mushroom theme.
    const Case cases[] = {{ThemeId::HIVE, 0, ThemeId::MUSHROOM},
                          {ThemeId::DK_CASTLE, 2, ThemeId::MUSHROOM},
                          {ThemeId::HIVE, 2, ThemeId::HIVE},
                          {ThemeId::MAGIC_LANDFILL, 3, ThemeId::MAGIC_LANDFILL},
                          {ThemeId::CHRYSTAL_CORE, 1, ThemeId::MUSHROOM}};
    for (const Case& c : cases) EXPECT_EQ(Sequence::SkipToSequenceTheme(c.from, c.stage), c.to) << ThemeIdName(c.from) << " " << c.stage;
}

} // namespace snow_globe_vortex_view_test

namespace snow_globe_vortex_view_test {

// The boss jewel's black-and-white flash: the jewel's own actions run once each, in order, the
// vortex and the glow show between them, and afterwards only the persistent snow and mist stay.
TEST_F(SnowGlobeVortexViewTest, TheJewelFlashShowsTheVortexBetweenItsTwoActionsAndLeavesTheSnow)
{
    StageController& stage = world.CreateObject("Stage Controller").AddComponent<StageController>();
    Player& hero = world.CreateObject("hero").AddComponent<Player>();
    hero.SetEnabled(false);
    stage.m_Player = &hero;
    std::vector<std::string> order;
    bool glowSeen = false, vortexSeen = false;
    effects->OnPlayerCollectGem([&] { order.push_back("white"); }, [&] { order.push_back("black"); });
    for (int i = 0; i < 120; ++i) {
        RunFrame(1.0 / 60.0);
        // Glow and vortex are gone again by the end, so they are sampled after each frame and
        // remembered once seen.
        glowSeen = glowSeen || effects->radialGradient.Get()->ActiveSelf();
        vortexSeen = vortexSeen || effects->VortexShown();
    }
    // Comparing the whole list catches an action that is missing, repeated or out of order.
    EXPECT_EQ(order, (std::vector<std::string>{"white", "black"}));
    EXPECT_TRUE(glowSeen);
    EXPECT_TRUE(vortexSeen);
    EXPECT_FALSE(effects->radialGradient.Get()->ActiveSelf());
    EXPECT_FALSE(effects->VortexShown());
    EXPECT_FALSE(effects->LayersActive());
    // This test never calls CreateCameras, so the flash must have made the cameras itself.
    ASSERT_NE(player->ForegroundCamera(), nullptr);
    EXPECT_FALSE(player->ForegroundCamera()->GetObject().ActiveSelf()) << "the cameras rest until the sequence";
    EXPECT_TRUE(player->doParticles);
    EXPECT_TRUE(effects->MistShown());
    EXPECT_FLOAT_EQ(effects->MistAlpha(), 0.5f);
}

// The boss's victory jingle is silent while the jewel's flash shows the vortex and comes back to
// its level as the flash turns black; the globe's two notes play as cutscene sounds.
TEST_F(SnowGlobeVortexViewTest, TheVictoryJingleStepsAsideForTheJewelFlash)
{
    engine::ToneDescription tone;
    std::vector<SoundManager::SOUND> table;
    for (const char* key : {"victory new", "snow globe gem collect 1", "snow globe gem collect 2"}) {
        table.push_back({key, {engine::AudioClip::Synthesize(key, tone, 8000)}});
    }
    SoundManager& sound = world.CreateObject("Sound Manager").AddComponent<SoundManager>(table, std::vector<SoundManager::SOUND>{});
    ASSERT_EQ(SoundManager::Instance(), &sound);
    // Finds the playing source by its clip's name, or gives null; a sound that was stopped instead
    // of muted would therefore not be found.
    auto source = [&](std::string_view key) -> const engine::AudioSource* {
        for (const engine::AudioSource* s : sound.AudioSources()) {
            if (s && s->IsPlaying() && s->Clip() && s->Clip()->Name() == key) return s;
        }
        return nullptr;
    };
    SoundManager::Play("victory new", 1.0f, true);
    ASSERT_NE(source("victory new"), nullptr);
    // No volume is -1, so an action that never ran fails the comparisons at the end.
    float atWhite = -1.0f, atBlack = -1.0f;
    bool notesPlaying = false;
    effects->OnPlayerCollectGem(
        [&] {
            // Volumes are read inside the actions because the levels hold only around those
            // moments; after the loop the silence is already over.
            atWhite = source("victory new")->Volume();
            notesPlaying = source("snow globe gem collect 1") && source("snow globe gem collect 2");
        },
        [&] { atBlack = source("victory new")->Volume(); });
    for (int i = 0; i < 120; ++i) RunFrame(1.0 / 60.0);
    // The jingle is still found playing at volume 0, so it is muted and carries on from where it
    // is instead of starting again.
    EXPECT_FLOAT_EQ(atWhite, 0.0f);
    EXPECT_TRUE(notesPlaying);
    // The level it comes back to is 0.85, although Play was given 1.0.
    EXPECT_FLOAT_EQ(atBlack, 0.85f);
    sound.StopAllLoops();
    engine::Destroy(&sound.GetObject());
}

} // namespace snow_globe_vortex_view_test
