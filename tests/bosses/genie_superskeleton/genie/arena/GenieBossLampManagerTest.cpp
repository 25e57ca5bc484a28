// The genie arena's sky: the storm fade after its wait and green flash, the calm fade back, the
// flash's alphas, the start room that always stays calm, the lightning's timeline and its
// interrupts, the drifting clouds and their tries, the rain's visibility test and the defeat's snap.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "bosses/framework/BossDeathControl.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossArenaTemplates.hpp"
#include "bosses/genie_superskeleton/genie/arena/GenieBossLampManager.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/effects/sprites/RecolourSprite.hpp"
#include "foundation/anim/Animated.hpp"
#include "engine/render/Camera.hpp"
#include "engine/testing/WorldTest.hpp"
#include "foundation/camera/CameraController.hpp"
#include "levelgen/Level.hpp"
#include "player/hero/links/HeroHudLink.hpp"
#include "stage/StageController.hpp"

namespace {

using Enemies::Genie_Boss::GenieBossArenaTemplates;
using Enemies::Genie_Boss::GenieBossLampManager;

class GenieBossLampManagerTest : public engine::test::WorldTest {
protected:
    void SetUp() override
    {
        stage = &world.CreateObject("Stage Controller").AddComponent<StageController>();
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<CameraController>();
        sky = &world.CreateObject("genie lamp manager").AddComponent<GenieBossLampManager>();
    }
    void EnterRoomNamed(const std::string& name)
    {
        Level& level = world.CreateObject(name).AddComponent<Level>();
        level.m_LevelName = name;
        stage->m_CurrentLevel = &level;
    }
    struct Trace {
        std::vector<float> filter;
        std::vector<float> flash;
    };
    Trace Steps(int n)
    {
        Trace t;
        for (int i = 0; i < n; ++i) {
            StepFixed();
            t.filter.push_back(sky->ScreenFilterAlpha());
            t.flash.push_back(sky->GreenFlashAlpha());
        }
        return t;
    }

    StageController* stage = nullptr;
    CameraController* camera = nullptr;
    GenieBossLampManager* sky = nullptr;
};

using Setting = GenieBossLampManager::CLOUD_SPAWN_POSITION_SETTING;

TEST_F(GenieBossLampManagerTest, TheStormWaits12StepsFlashesGreenThenDarkensTheViewOver20Steps)
{
    EnterRoomNamed("genie_boss_2_alt");
    ASSERT_EQ(GenieBossLampManager::Instance(), sky);
    sky->TurnStormy(true);
    EXPECT_TRUE(sky->IsStormy());
    const Trace t = Steps(45);
    // Steps 1-11 wait; the flash shows from step 12, 1 then 0.15 less each step, gone at step 20.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(t.flash[i], -1.0f) << "step " << i + 1;
    const float alphas[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.1f, 0.0f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(t.flash[11 + i], alphas[i], 1e-4f) << "step " << 12 + i;
    EXPECT_EQ(t.flash[19], -1.0f);
    // The filter stays off until the flash is over and a step has passed; then 20 steps to 0.45.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(t.filter[i], 0.0f) << "step " << i + 1;
    EXPECT_NEAR(t.filter[21], 0.05f * 0.45f, 1e-4f);
    EXPECT_LT(t.filter[39], 0.45f);
    EXPECT_NEAR(t.filter[40], 0.45f, 1e-4f);
    EXPECT_NEAR(t.filter[44], 0.45f, 1e-4f);
    EXPECT_FALSE(sky->IsFading());

    // Calm: a step's pause, then 20 steps back to nothing, the filter switched off.
    sky->TurnNormal(false);
    EXPECT_FALSE(sky->IsStormy());
    const Trace calm = Steps(22);
    EXPECT_NEAR(calm.filter[0], 0.45f, 1e-4f);
    EXPECT_NEAR(calm.filter[1], 0.95f * 0.45f, 1e-4f);
    EXPECT_GT(calm.filter[19], 0.0f);
    EXPECT_EQ(calm.filter[20], 0.0f);
    EXPECT_FALSE(sky->IsFading());
    for (float f : calm.flash) EXPECT_EQ(f, -1.0f);
}

TEST_F(GenieBossLampManagerTest, TheStartRoomStaysCalmAndARequestForTheOtherWeatherStopsARunningFade)
{
    EnterRoomNamed("genie_boss_start_alt");
    sky->TurnStormy(true);
    EXPECT_FALSE(sky->IsStormy());
    const Trace t = Steps(40);
    for (size_t i = 0; i < t.filter.size(); ++i) {
        EXPECT_EQ(t.filter[i], 0.0f) << i;
        EXPECT_EQ(t.flash[i], -1.0f) << i;
    }
    // Half way into a storm fade the hero is back in calm weather: the fade turns round.
    EnterRoomNamed("genie_boss_2_alt");
    sky->TurnStormy(false);
    const Trace half = Steps(23);   // 12 waiting, 1 pausing, 10 darkening
    EXPECT_NEAR(half.filter.back(), 0.5f * 0.45f, 1e-4f);
    sky->TurnNormal(false);
    const Trace back = Steps(22);
    EXPECT_EQ(back.filter.back(), 0.0f);
    EXPECT_FALSE(sky->IsFading());
}

TEST_F(GenieBossLampManagerTest, ANewArenaHandsOutTheConsolesCageKeysFromNumberOneAgain)
{
    GenieBossLampManager::GenieKeyID = 6;
    sky->Init(nullptr, nullptr);
    EXPECT_EQ(GenieBossLampManager::GenieKeyID, 1);
}

TEST_F(GenieBossLampManagerTest, AStrikeDarkensTheCloudsAfter15StepsFlashes104StepsLaterAndFadesBack)
{
    EnterRoomNamed("genie_boss_2_alt");
    GenieBossArenaTemplates::Register();
    sky->m_Cloud_prefabs = {"genie_boss_sky_cloud_b"};
    ASSERT_TRUE(sky->SpawnCloud(Setting::LEFT_OFFSCREEN));
    sky->StartLightning();
    ASSERT_TRUE(sky->IsStriking());
    std::vector<float> strength;
    std::vector<bool> flashing;
    std::vector<float> pulse;
    std::vector<int> overlaySets;
    int endedAt = -1;
    for (int t = 1; t <= 260 && endedAt < 0; ++t) {
        StepFixed();
        if (t == 50) sky->StartLightning();   // one strike at a time
        strength.push_back(sky->LightningStrength());
        flashing.push_back(sky->IsFlashing());
        pulse.push_back(sky->ScreenFilterAlpha());
        const GenieBossLampManager::CLOUD* cloud = sky->Clouds().empty() ? nullptr : &sky->Clouds().front();
        const engine::SpriteRenderer* overlay = cloud ? cloud->Overlay() : nullptr;
        const RecolourSprite* recolour = overlay ? overlay->GetObject().GetComponent<RecolourSprite>() : nullptr;
        overlaySets.push_back(recolour ? recolour->CurrentSubstitutionSet() : -1);
        if (!sky->IsStriking()) endedAt = t;
    }
    // Steps 1-14 wait, 15-34 darken by 0.05 a step.
    EXPECT_EQ(strength[13], 0.0f);
    EXPECT_NEAR(strength[14], 0.05f, 1e-4f);
    EXPECT_NEAR(strength[33], 1.0f, 1e-4f);
    // The flash begins on the 104th step after the darkening's last (the counter reaches 138).
    EXPECT_FALSE(flashing[136]);
    EXPECT_TRUE(flashing[137]);
    EXPECT_EQ(strength[137], 0.0f);
    EXPECT_EQ(strength[143], 1.0f);   // the first bright beat, 6 steps later
    // The flash's beats take 30 steps; its fade-out 13 more; then the last fade to nothing.
    EXPECT_TRUE(flashing[167]);
    EXPECT_EQ(std::count(overlaySets.begin(), overlaySets.end(), 1) > 0, true) << "the clouds lit while it flashes";
    EXPECT_EQ(overlaySets[13], 0) << "their storm colour before";
    EXPECT_EQ(sky->LightningSet(), 0);
    EXPECT_GT(endedAt, 168 + 13);
    EXPECT_LT(endedAt, 168 + 13 + 20);
    EXPECT_EQ(strength.back(), 0.0f);
    // The filter pulses between 0.55 and 0.80 while the strike runs.
    for (int t = 20; t < 160; ++t) {
        EXPECT_GE(pulse[static_cast<size_t>(t)], 0.55f - 1e-3f) << t;
        EXPECT_LE(pulse[static_cast<size_t>(t)], 0.80f + 1e-3f) << t;
    }
    // After the strike the filter eases back to the storm colour and 0.45.
    StepFixed(120);
    EXPECT_FALSE(sky->IsPulsing());
    EXPECT_NEAR(sky->ScreenFilterAlpha(), 0.45f, 1e-4f);
}

TEST_F(GenieBossLampManagerTest, AStormRequestDuringAStrikeCutsItShortThroughTheMatchingInterrupt)
{
    struct Case {
        const char* what;
        int requestAt;
        bool flashing;
    };
    const Case cases[] = {{"while darkening: the lighting interrupt", 25, false}, {"while flashing: the flash interrupt first", 140, true}};
    for (const Case& k : cases) {
        GenieBossLampManager* s = &world.CreateObject("sky").AddComponent<GenieBossLampManager>();
        EnterRoomNamed("genie_boss_2_alt");
        s->TurnStormy(false);
        StepFixed(40);
        s->StartLightning();
        StepFixed(k.requestAt);
        ASSERT_EQ(s->IsFlashing(), k.flashing) << k.what;
        s->TurnStormy(false);
        EXPECT_FALSE(s->IsStriking()) << k.what;
        std::vector<int> sets;
        for (int t = 0; t < 40; ++t) {
            StepFixed();
            sets.push_back(s->LightningSet());
        }
        // The flash interrupt brightens on set 1 first; both end on set 0 at strength 0.
        EXPECT_EQ(sets.front(), k.flashing ? 1 : 0) << k.what;
        EXPECT_EQ(sets.back(), 0) << k.what;
        EXPECT_EQ(s->LightningStrength(), 0.0f) << k.what;
        EXPECT_FALSE(s->IsFlashing()) << k.what;
        engine::DestroyImmediate(&s->GetObject());
    }
}

TEST_F(GenieBossLampManagerTest, CloudsAreTriedFourTimesAndTheSkyStaysEmptyWithoutTemplates)
{
    EnterRoomNamed("genie_boss_2_alt");
    GenieBossArenaTemplates::Register();
    engine::Templates::Register("test huge sky cloud", [](engine::SceneObject& root, const engine::Value&) {
        engine::PlaceholderDesc art;
        art.width = 4000;
        art.height = 4000;
        root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("test huge sky cloud", art));
        root.CreateChild("storm").AddComponent<engine::SpriteRenderer>();
    });
    {
        engine::LogCapture log;
        sky->SpawnInitialClouds();
        EXPECT_TRUE(sky->Clouds().empty());
        EXPECT_EQ(log.Count("no cloud templates"), 1);
        sky->SpawnCloud(Setting::RIGHT_OFFSCREEN);
        EXPECT_EQ(log.Count("no cloud templates"), 1);   // named once
    }
    // Clouds so large that every later try overlaps the first: one cloud only. (With no view to
    // spread over, clouds above the view all fall within each other's width.)
    const float w = camera->WIDTH, h = camera->HEIGHT;
    camera->WIDTH = camera->HEIGHT = 0.0f;
    sky->m_Cloud_prefabs = {"test huge sky cloud"};
    EXPECT_TRUE(sky->SpawnCloud(Setting::UP_OFFSCREEN));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sky->SpawnCloud(Setting::UP_OFFSCREEN));
    EXPECT_EQ(sky->Clouds().size(), 1u);
    camera->WIDTH = w;
    camera->HEIGHT = h;
    // The shipped clouds fill the sky round the camera, and no cloud comes during a fade.
    GenieBossLampManager* fresh = &world.CreateObject("fresh sky").AddComponent<GenieBossLampManager>();
    fresh->m_Cloud_prefabs = {"genie_boss_sky_cloud_a", "genie_boss_sky_cloud_b", "genie_boss_sky_cloud_c"};
    fresh->TurnStormy(false);
    EXPECT_FALSE(fresh->SpawnCloud(Setting::ANYWHERE_ONSCREEN));
    StepFixed(40);
    EXPECT_GT(fresh->Clouds().size(), 1u);
    EXPECT_LE(fresh->Clouds().size(), static_cast<size_t>(GenieBossLampManager::TOTAL_CLOUDS_ON_SCREEN));
}

TEST_F(GenieBossLampManagerTest, CloudsDriftUpLeftAndOneLeavingTheViewIsReplacedAtTheOppositeEdge)
{
    EnterRoomNamed("genie_boss_2_alt");
    GenieBossArenaTemplates::Register();
    sky->m_Cloud_prefabs = {"genie_boss_sky_cloud_b"};
    ASSERT_TRUE(sky->SpawnCloud(Setting::LEFT_OFFSCREEN));
    const engine::Vec3 cam = camera->GetObject().Position();
    engine::SceneObject* first = sky->Clouds()[0].go.Get();
    const float startX = first->Position().x;
    EXPECT_LT(startX, cam.x - camera->WIDTH);
    // It is made just off the left edge: its first drift takes it past and it comes back on the right.
    sky->StepSky();
    bool rightSide = false;
    for (const auto& c : sky->Clouds()) rightSide = rightSide || (c.go.Get() && c.go->Position().x > cam.x + camera->WIDTH);
    EXPECT_TRUE(rightSide);
    const engine::SceneObject* tracked = sky->Clouds().front().go.Get();
    const engine::Vec3 before = sky->Clouds().front().positionWithoutWave;
    sky->StepSky();   // (a cloud is added on the right too: fewer than 8 are in the sky)
    const GenieBossLampManager::CLOUD* after = nullptr;
    for (const auto& c : sky->Clouds()) {
        if (c.go.Get() == tracked) after = &c;
    }
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->positionWithoutWave.x - before.x, -0.25f, 1e-4f);
    EXPECT_NEAR(after->positionWithoutWave.y - before.y, 0.25f, 1e-4f);
}

TEST_F(GenieBossLampManagerTest, TheRainTestsOneTileInFivePerFrameAndEveryTileWithinFiveFrames)
{
    EnterRoomNamed("genie_boss_2_alt");
    GenieBossArenaTemplates::Register();
    sky->m_Rain_prefab = std::string(GenieBossArenaTemplates::kRainTemplate);
    sky->GetObject().SetPosition(engine::Vec3{-2500.0f, 0.0f, 0.0f});
    sky->SetUpSky();
    ASSERT_EQ(sky->RainTiles().size(), 56u);
    EXPECT_EQ(sky->RainTiles().front()->Position().x, -2500.0f - 2.0f * 288.0f);
    EXPECT_EQ(sky->RainTiles().front()->Position().y, -7.0f * 224.0f);
    GenieBossLampManager::RaintTilUpdateCount = 0;
    // The view round the arena's start room: the tile over it and its neighbours are in view.
    const engine::Vec2 view{-2500.0f + 264.0f, -176.0f};
    std::vector<int> counts;
    for (int frame = 0; frame < 5; ++frame) {
        sky->UpdateRain(view, 240.0f, 135.0f, false);
        counts.push_back(GenieBossLampManager::RaintTilUpdateCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 0}));
    int animating = 0;
    for (const auto& h : sky->RainTiles()) {
        const engine::Vec3 p = h->Position();
        const bool inView = !(p.x + 144.0f < view.x - 240.0f || p.x - 144.0f > view.x + 240.0f || p.y + 112.0f < view.y - 135.0f ||
                              p.y - 112.0f > view.y + 135.0f);
        EXPECT_EQ(GenieBossLampManager::RainTileAnimating(*h), inView) << p.x << "," << p.y;
        animating += inView ? 1 : 0;
    }
    EXPECT_GT(animating, 0);
    EXPECT_LT(animating, 56);
    // During a pan every tile is tested in the one frame.
    const engine::Vec2 far{100000.0f, 0.0f};
    sky->UpdateRain(far, 240.0f, 135.0f, true);
    for (const auto& h : sky->RainTiles()) EXPECT_FALSE(GenieBossLampManager::RainTileAnimating(*h));
}

TEST_F(GenieBossLampManagerTest, TheDefeatsSnapOfTheFingersClearsAGenieRoomsSkyWithAGreenFlash)
{
    EnterRoomNamed("genie_boss_2_alt");
    sky->TurnStormy(false);
    StepFixed(40);
    stage->m_CurrentLevel->m_SpecialType = ::SpecialRoomType::NONE;
    BossDeathControl::Genie_OnSnapFingersEvent.Invoke();
    EXPECT_TRUE(sky->IsStormy());
    stage->m_CurrentLevel->m_SpecialType = ::SpecialRoomType::GENIE_BOSS;
    BossDeathControl::Genie_OnSnapFingersEvent.Invoke();
    EXPECT_FALSE(sky->IsStormy());
    StepFixed();
    EXPECT_GT(sky->GreenFlashAlpha(), 0.0f);
}

// A display whose dialogue box is up.
struct TalkingHud : RecordedHeroHud {
    bool DialogueBoxActive() const override { return true; }
};

TEST_F(GenieBossLampManagerTest, CloudsHoldStillWhileTheDialogueBoxIsUpOutsideAShop)
{
    EnterRoomNamed("genie_boss_2_alt");
    GenieBossArenaTemplates::Register();
    sky->m_Cloud_prefabs = {"genie_boss_sky_cloud_b"};
    ASSERT_TRUE(sky->SpawnCloud(Setting::ANYWHERE_ONSCREEN));
    const engine::Vec3 start = sky->Clouds().front().positionWithoutWave;
    TalkingHud talking;
    HeroHudLink::Set(&talking);
    sky->StepSky();
    EXPECT_EQ(sky->Clouds().front().positionWithoutWave.x, start.x);
    EXPECT_EQ(sky->Clouds().size(), 1u);   // nor does a new one come
    // In a shop the sky goes on under the talk.
    stage->m_CurrentLevel->m_ShopTypes.push_back("Didarod_chest");
    sky->StepSky();
    HeroHudLink::Set(nullptr);
    EXPECT_NEAR(sky->Clouds().front().positionWithoutWave.x, start.x - 0.25f, 1e-4f);
}

TEST_F(GenieBossLampManagerTest, ACalmRequestDuringAStrikeStopsItAndTheCloudsTurnCalmOnlyAsTheFadeEnds)
{
    EnterRoomNamed("genie_boss_2_alt");
    sky->TurnStormy(false);
    StepFixed(40);
    sky->StartLightning();
    StepFixed(30);   // the clouds darkening purple
    const float strength = sky->LightningStrength();
    ASSERT_GT(strength, 0.0f);
    sky->TurnNormal(false);
    EXPECT_FALSE(sky->IsStriking());
    StepFixed(5);
    EXPECT_EQ(sky->LightningStrength(), strength);   // left as it was during the fade
    StepFixed(20);
    EXPECT_FALSE(sky->IsFading());
    EXPECT_EQ(sky->ScreenFilterAlpha(), 0.0f);
}

} // namespace
